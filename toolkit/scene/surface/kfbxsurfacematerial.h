#ifndef ZEVUDE_SCENE_KFBXSURFACEMATERIAL_H
#define ZEVUDE_SCENE_KFBXSURFACEMATERIAL_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbxTexture;

// The core body of every material; its plug type "KFbxSurfaceMaterial_internal"
// sits under the take-node container's. No properties of its own.
class KFbxSurfaceMaterial_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxSurfaceMaterial_internal(KFbxObject* pFbxObject);
  ~KFbxSurfaceMaterial_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// How a surface answers light: the base of the Lambert and Phong materials,
// naming its shading model ("ShadingModel", "unknown" here) and carrying a
// multi-layer flag ("MultiLayer", false). Every value is a named property of
// the object, reached through the handles below or by name. A material is
// animatable and has the take "Default" from its creation; its object type
// code is 3 ("Material::" in files).
//
// Made by Create (through the SDK manager) and destroyed with Destroy.
class KFbxSurfaceMaterial : public KFbxTakeNodeContainer {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new material made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxSurfaceMaterial* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new material with its core body,
  // take and properties; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the material's core body, then (once) the take "Default" and the
  // static properties "ShadingModel" ("KString", "unknown") and
  // "MultiLayer" ("Bool", false), properties of the public layer's making.
  void CreateKObject() override;
  // 3.
  int GetObjectTypeCode() const override;
  // Clone type 2: a new material made by the same manager under this one's
  // current name and filled by Copy; null for any other type or when it
  // cannot be made.
  KFbxObject* Clone(int pCloneType) override;
  // Empty.
  KString GetTypeName() const override;

  // Handles sharing the properties.
  KFbxTypedProperty<KString> GetShadingModel() const { return mShadingModel; }
  KFbxTypedProperty<bool> GetMultiLayer() const { return mMultiLayer; }

  // "ShadingModel" "unknown", "MultiLayer" false.
  void SetDefaultValues();

  // Copies a material of any class into this one: the take-node container
  // part (every take of pSource deep-copied, with its current take), then,
  // in pSource's order, each property's value into this object's property of
  // the same name and data type, created (with an empty label) when missing
  // (an existing property of that name is reused). Returns this material.
  KFbxSurfaceMaterial& Copy(const KFbxSurfaceMaterial& pSource);
  // True when every property of this material has, in pOther, a property of
  // the same name and data type with an equal value (exact). One direction
  // only: properties that only pOther has are not looked at.
  bool HasSamePropertyValues(const KFbxSurfaceMaterial& pOther) const;

  KErrorState& GetError() { return mError; }

 protected:
  KFbxSurfaceMaterial(KZevUdeManager* pManager, const char* pName);
  ~KFbxSurfaceMaterial() override;

  // A new property of this object named pName with pDataType and an empty
  // label, without flags.
  KFbxProperty AddMaterialProperty(const char* pName, const KFbxTypeHandle& pDataType);
  // The layout of the material's static properties ("ShadingModel",
  // "MultiLayer"), which the Lambert and Phong layouts extend.
  static const KPropertyLayout& GetMaterialLayout();
  // An object of this object's class made by the same manager under its
  // current name; null when it cannot be made.
  KFbxObject* NewOfSameClass() const;

 private:
  KErrorState mError;
  KFbxTypedProperty<KString> mShadingModel;
  KFbxTypedProperty<bool> mMultiLayer;
};

// The pIndex-th source object of class KFbxSurfaceMaterial of pObject; null
// when pObject is null or pIndex is out of range.
KFbxSurfaceMaterial* GetConnectedMaterial(const KFbxObject* pObject, int pIndex);
// The pIndex-th source object of class KFbxTexture of pObject; null when
// pObject is null or pIndex is out of range.
KFbxTexture* GetConnectedTexture(const KFbxObject* pObject, int pIndex);

}  // namespace zevude_2006_11_1

#endif
