#ifndef ZEVUDE_SCENE_KFBXSURFACEPHONG_H
#define ZEVUDE_SCENE_KFBXSURFACEPHONG_H

#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {

// The Phong material: the Lambert terms plus specular, shininess and
// reflection terms. "ShadingModel" is "Phong".
//
// The class registry files it under KFbxSurfaceMaterial, not under
// KFbxSurfaceLambert: a class test of a Phong material for the Lambert class
// is false, although it has every Lambert property and operation. Callers
// that test for Lambert first and Phong second rely on that.
class KFbxSurfacePhong : public KFbxSurfaceLambert {
 public:
  // A new Phong material made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxSurfacePhong* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The class's own id, so that a class test names this class and not a
  // base class's id by inheritance.
  static KFbxClassId& ClassId;
  KFbxClassId GetClassId() const override;
  // The Lambert part, then (once) "SpecularColor", "SpecularFactor",
  // "ShininessExponent", "ReflectionColor", "ReflectionFactor" and the Phong
  // defaults.
  void CreateKObject() override;
  // Clone type 2: a new Phong material filled by Copy; else null.
  KFbxObject* Clone(int pCloneType) override;

  KFbxTypedProperty<fbxDouble3> GetSpecularColor() const { return mSpecularColor; }
  KFbxTypedProperty<double> GetSpecularFactor() const { return mSpecularFactor; }
  KFbxTypedProperty<double> GetShininessExponent() const { return mShininessExponent; }
  KFbxTypedProperty<fbxDouble3> GetReflectionColor() const { return mReflectionColor; }
  KFbxTypedProperty<double> GetReflectionFactor() const { return mReflectionFactor; }

  // The material defaults, then specular (0.2, 0.2, 0.2) with factor 1.0,
  // shininess exponent 20.0, reflection (0, 0, 0) with factor 1.0 and
  // "ShadingModel" "Phong". The Lambert values are left as they are (a new
  // Phong material has them from its Lambert part).
  void SetDefaultValues();

  // The Lambert copy, then the five Phong values. Returns this material.
  KFbxSurfacePhong& Copy(const KFbxSurfacePhong& pSource);

 protected:
  KFbxSurfacePhong(KZevUdeManager* pManager, const char* pName);
  ~KFbxSurfacePhong() override;

 private:
  KFbxTypedProperty<fbxDouble3> mSpecularColor;
  KFbxTypedProperty<double> mSpecularFactor;
  KFbxTypedProperty<double> mShininessExponent;
  KFbxTypedProperty<fbxDouble3> mReflectionColor;
  KFbxTypedProperty<double> mReflectionFactor;
};

}  // namespace zevude_2006_11_1

#endif
