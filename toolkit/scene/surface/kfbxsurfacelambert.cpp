/*
 * Builds the Lambert shading material on top of the general one by adding nine named properties
 * and keeping a typed handle to each. Creation runs from the manager's class factory to
 * CreateInstance, whose CreateKObject call attaches the property layout and binds the handles.
 * Resetting and copying go through those handles, so they count on that step having run. The
 * layout is built once and shared by every Lambert material, while the values are set per object.
 */
#include "scene/surface/kfbxsurfacelambert.h"

#include <new>

#include "core/base/kgecolor.h"
#include "core/engine/kpropertylayout.h"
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

// CreateKObject runs after the constructor because a virtual call made inside a constructor would
// not reach a derived class's override. When memory runs out the result is null and nothing is set
// up.
KFbxPlug* KFbxSurfaceLambert::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSurfaceLambert* lMaterial = new (std::nothrow) KFbxSurfaceLambert(pManager, pName);
  if (lMaterial) lMaterial->CreateKObject();
  return lMaterial;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxSurfaceLambert, eFbxClassSurfaceLambert);

KFbxClassId KFbxSurfaceLambert::GetClassId() const { return ClassId; }

namespace {

// The Lambert properties after the material's two.
enum {
  // Numbering starts at 2 because the inherited layout already fills places 0 (ShadingModel) and 1
  // (MultiLayer). The order must match the AddPublic calls in GetLambertLayout: Bump, for example,
  // is the seventh added and so has place 8. A mismatch would bind handles to the wrong
  // properties.
  kEmissiveColor = 2,
  kEmissiveFactor,
  kAmbientColor,
  kAmbientFactor,
  kDiffuseColor,
  kDiffuseFactor,
  kBump,
  kTransparentColor,
  kTransparencyFactor
};

}  // namespace

const KPropertyLayout& KFbxSurfaceLambert::GetLambertLayout() {
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder(&GetMaterialLayout());
    lBuilder.AddPublic("EmissiveColor", "Color");
    lBuilder.SetDefaultValue(lBuilder.AddPublic("EmissiveFactor", "Number"), 1.0);
    lBuilder.SetDefaultValue(lBuilder.AddPublic("AmbientColor", "Color"),
                             KgeRGBVector(0.2, 0.2, 0.2));
    lBuilder.SetDefaultValue(lBuilder.AddPublic("AmbientFactor", "Number"), 1.0);
    lBuilder.SetDefaultValue(lBuilder.AddPublic("DiffuseColor", "Color"),
                             KgeRGBVector(0.8, 0.8, 0.8));
    lBuilder.SetDefaultValue(lBuilder.AddPublic("DiffuseFactor", "Number"), 1.0);
    lBuilder.AddPublic("Bump", "Vector");
    lBuilder.AddPublic("TransparentColor", "Color");
    lBuilder.AddPublic("TransparencyFactor", "Number");
    // Place 0 is the inherited ShadingModel, so this replaces the material layout's "unknown" for
    // Lambert materials only.
    lBuilder.SetDefaultText(0, "Lambert");
    return lBuilder.Build();
  }();
  return *sLayout;
}

void KFbxSurfaceLambert::CreateKObject() {
  KFbxSurfaceMaterial::CreateKObject();
  // A valid first handle shows that the layout is already attached, so a repeated call leaves the
  // properties alone.
  if (mEmissiveColor.IsValid()) return;
  // The layout holds the properties with the Lambert defaults.
  UseStaticLayout(GetLambertLayout());
  mEmissiveColor = GetStaticPropertyHandle(kEmissiveColor);
  mEmissiveFactor = GetStaticPropertyHandle(kEmissiveFactor);
  mAmbientColor = GetStaticPropertyHandle(kAmbientColor);
  mAmbientFactor = GetStaticPropertyHandle(kAmbientFactor);
  mDiffuseColor = GetStaticPropertyHandle(kDiffuseColor);
  mDiffuseFactor = GetStaticPropertyHandle(kDiffuseFactor);
  mBump = GetStaticPropertyHandle(kBump);
  mTransparentColor = GetStaticPropertyHandle(kTransparentColor);
  mTransparencyFactor = GetStaticPropertyHandle(kTransparencyFactor);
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
  // This has to follow the base call, which writes "unknown" into the same property. The returned
  // handle shares the property, so setting it changes this material.
  GetShadingModel().Set(KString("Lambert"));
}

KFbxObject* KFbxSurfaceLambert::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxSurfaceLambert* lClone = static_cast<KFbxSurfaceLambert*>(NewOfSameClass());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

// The parameter type differs from the base Copy, so this does not override it: a call through a
// KFbxSurfaceMaterial reference runs the base version alone.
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
