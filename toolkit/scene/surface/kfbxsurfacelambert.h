#ifndef ZEVUDE_SCENE_KFBXSURFACELAMBERT_H
#define ZEVUDE_SCENE_KFBXSURFACELAMBERT_H

#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

// The Lambert material: a material with emissive, ambient, diffuse, bump and
// transparency terms, each a named property (colours of data type "Color",
// "Bump" of "Vector", factors of "Number"; none clamped). "ShadingModel" is
// "Lambert".
class KFbxSurfaceLambert : public KFbxSurfaceMaterial {
 public:
  // A new Lambert material made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxSurfaceLambert* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The class's own id, so that a class test names this class and not a
  // base class's id by inheritance.
  static KFbxClassId& ClassId;
  KFbxClassId GetClassId() const override;
  // The material part, then (once) the nine Lambert properties in order
  // ("EmissiveColor", "EmissiveFactor", "AmbientColor", "AmbientFactor",
  // "DiffuseColor", "DiffuseFactor", "Bump", "TransparentColor",
  // "TransparencyFactor") and the Lambert defaults.
  void CreateKObject() override;
  // Clone type 2: a new Lambert material filled by Copy; else null.
  KFbxObject* Clone(int pCloneType) override;

  // Handles sharing the properties. "Bump" has none: it is reached by name.
  KFbxTypedProperty<fbxDouble3> GetEmissiveColor() const { return mEmissiveColor; }
  KFbxTypedProperty<double> GetEmissiveFactor() const { return mEmissiveFactor; }
  KFbxTypedProperty<fbxDouble3> GetAmbientColor() const { return mAmbientColor; }
  KFbxTypedProperty<double> GetAmbientFactor() const { return mAmbientFactor; }
  KFbxTypedProperty<fbxDouble3> GetDiffuseColor() const { return mDiffuseColor; }
  KFbxTypedProperty<double> GetDiffuseFactor() const { return mDiffuseFactor; }
  KFbxTypedProperty<fbxDouble3> GetTransparentColor() const { return mTransparentColor; }
  KFbxTypedProperty<double> GetTransparencyFactor() const { return mTransparencyFactor; }

  // The material defaults, then emissive (0, 0, 0), ambient (0.2, 0.2, 0.2),
  // diffuse (0.8, 0.8, 0.8), bump and transparent colour (0, 0, 0), the
  // emissive, ambient and diffuse factors 1.0, transparency factor 0.0, and
  // "ShadingModel" "Lambert".
  void SetDefaultValues();

  // The material copy, then the nine Lambert values from pSource's handles.
  // Returns this material.
  KFbxSurfaceLambert& Copy(const KFbxSurfaceLambert& pSource);

 protected:
  // The material's layout extended by the nine Lambert properties, with the
  // Lambert defaults; the Phong layout extends it.
  static const KPropertyLayout& GetLambertLayout();
  KFbxSurfaceLambert(KZevUdeManager* pManager, const char* pName);
  ~KFbxSurfaceLambert() override;

 private:
  KFbxTypedProperty<fbxDouble3> mEmissiveColor;
  KFbxTypedProperty<double> mEmissiveFactor;
  KFbxTypedProperty<fbxDouble3> mAmbientColor;
  KFbxTypedProperty<double> mAmbientFactor;
  KFbxTypedProperty<fbxDouble3> mDiffuseColor;
  KFbxTypedProperty<double> mDiffuseFactor;
  KFbxTypedProperty<fbxDouble3> mBump;
  KFbxTypedProperty<fbxDouble3> mTransparentColor;
  KFbxTypedProperty<double> mTransparencyFactor;
};

}  // namespace zevude_2006_11_1

#endif
