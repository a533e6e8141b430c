#include "scene/surface/kfbxsurfacelambert.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

KFbxSurfaceLambert::KFbxSurfaceLambert(KZevUdeManager* pManager, const char* pName)
    : KFbxSurfaceMaterial(pManager, pName) {}

KFbxSurfaceLambert::~KFbxSurfaceLambert() = default;

KFbxSurfaceLambert* KFbxSurfaceLambert::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxSurfaceLambert*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxSurfaceLambert::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSurfaceLambert* lMaterial = new (std::nothrow) KFbxSurfaceLambert(pManager, pName);
  if (lMaterial) lMaterial->CreateKObject();
  return lMaterial;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxSurfaceLambert, eFbxClassSurfaceLambert);

KFbxClassId KFbxSurfaceLambert::GetClassId() const { return ClassId; }

void KFbxSurfaceLambert::CreateKObject() {
  KFbxSurfaceMaterial::CreateKObject();
  if (mEmissiveColor.IsValid()) return;
  mEmissiveColor = AddMaterialProperty("EmissiveColor", DTColor);
  mEmissiveFactor = AddMaterialProperty("EmissiveFactor", GetBuiltInTypeHandle(eFbxDouble));
  mAmbientColor = AddMaterialProperty("AmbientColor", DTColor);
  mAmbientFactor = AddMaterialProperty("AmbientFactor", GetBuiltInTypeHandle(eFbxDouble));
  mDiffuseColor = AddMaterialProperty("DiffuseColor", DTColor);
  mDiffuseFactor = AddMaterialProperty("DiffuseFactor", GetBuiltInTypeHandle(eFbxDouble));
  mBump = AddMaterialProperty("Bump", GetBuiltInTypeHandle(eFbxDouble3));
  mTransparentColor = AddMaterialProperty("TransparentColor", DTColor);
  mTransparencyFactor =
      AddMaterialProperty("TransparencyFactor", GetBuiltInTypeHandle(eFbxDouble));
  KFbxSurfaceLambert::SetDefaultValues();
}

void KFbxSurfaceLambert::SetDefaultValues() {
  KFbxSurfaceMaterial::SetDefaultValues();
  mEmissiveColor.Set(fbxDouble3(0.0, 0.0, 0.0));
  mEmissiveFactor.Set(1.0);
  mAmbientColor.Set(fbxDouble3(0.2, 0.2, 0.2));
  mAmbientFactor.Set(1.0);
  mDiffuseColor.Set(fbxDouble3(0.8, 0.8, 0.8));
  mDiffuseFactor.Set(1.0);
  mBump.Set(fbxDouble3(0.0, 0.0, 0.0));
  mTransparentColor.Set(fbxDouble3(0.0, 0.0, 0.0));
  mTransparencyFactor.Set(0.0);
  GetShadingModel().Set(KString("Lambert"));
}

KFbxObject* KFbxSurfaceLambert::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxSurfaceLambert* lClone = static_cast<KFbxSurfaceLambert*>(NewOfSameClass());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxSurfaceLambert& KFbxSurfaceLambert::Copy(const KFbxSurfaceLambert& pSource) {
  if (this == &pSource) return *this;
  KFbxSurfaceMaterial::Copy(pSource);
  mEmissiveColor.Set(pSource.mEmissiveColor.Get());
  mEmissiveFactor.Set(pSource.mEmissiveFactor.Get());
  mAmbientColor.Set(pSource.mAmbientColor.Get());
  mAmbientFactor.Set(pSource.mAmbientFactor.Get());
  mDiffuseColor.Set(pSource.mDiffuseColor.Get());
  mDiffuseFactor.Set(pSource.mDiffuseFactor.Get());
  mBump.Set(pSource.mBump.Get());
  mTransparentColor.Set(pSource.mTransparentColor.Get());
  mTransparencyFactor.Set(pSource.mTransparencyFactor.Get());
  return *this;
}

}  // namespace zevude_2006_11_1
