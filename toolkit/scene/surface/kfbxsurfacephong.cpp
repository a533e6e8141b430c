/*
 * Extends the Lambert material with five more properties by appending them to the Lambert layout
 * and binding a handle to each. CreateInstance allocates the object and then runs CreateKObject,
 * which does the Lambert step, switches to the extended layout and fetches the handles.
 * SetDefaultValues, Copy and the getters work through those handles, so CreateKObject has to come
 * first. The extended layout is built on first use and shared by later materials.
 */
#include "scene/surface/kfbxsurfacephong.h"

#include <new>

#include "core/base/kgecolor.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

KFbxSurfacePhong::KFbxSurfacePhong(KZevUdeManager* pManager, const char* pName)
    : KFbxSurfaceLambert(pManager, pName) {}

KFbxSurfacePhong::~KFbxSurfacePhong() = default;

KFbxSurfacePhong* KFbxSurfacePhong::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxSurfacePhong*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxSurfacePhong::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSurfacePhong* lMaterial = new (std::nothrow) KFbxSurfacePhong(pManager, pName);
  if (lMaterial) lMaterial->CreateKObject();
  return lMaterial;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxSurfacePhong, eFbxClassSurfacePhong);

KFbxClassId KFbxSurfacePhong::GetClassId() const { return ClassId; }

namespace {

// The Phong properties after the Lambert ones.
enum {
  // These are positions in the built layout, so they must follow the AddPublic order in
  // BuildPhongLayout. Starting at 11 requires the Lambert layout to hold exactly entries 0 to 10;
  // the last Phong entry is then 15.
  kSpecularColor = 11,
  kSpecularFactor,
  kShininessExponent,
  kReflectionColor,
  kReflectionFactor
};

// The Lambert layout extended by the five Phong properties, with the Phong
// defaults.
const KPropertyLayout* BuildPhongLayout(const KPropertyLayout& pLambert) {
  KPropertyLayoutBuilder lBuilder(&pLambert);
  lBuilder.SetDefaultValue(lBuilder.AddPublic("SpecularColor", "Color"),
                           KgeRGBVector(0.2, 0.2, 0.2));
  lBuilder.SetDefaultValue(lBuilder.AddPublic("SpecularFactor", "Number"), 1.0);
  lBuilder.SetDefaultValue(lBuilder.AddPublic("ShininessExponent", "Number"), 20.0);
  lBuilder.AddPublic("ReflectionColor", "Color");
  lBuilder.SetDefaultValue(lBuilder.AddPublic("ReflectionFactor", "Number"), 1.0);
  // Entry 0 is inherited from the Lambert layout, so this replaces its text and leaves the five
  // appended entries alone.
  lBuilder.SetDefaultText(0, "Phong");
  return lBuilder.Build();
}

}  // namespace

void KFbxSurfacePhong::CreateKObject() {
  KFbxSurfaceLambert::CreateKObject();
  // The specular handle doubles as the mark that binding is done. A repeated call stops here and
  // keeps the current values.
  if (mSpecularColor.IsValid()) return;
  // The layout holds the properties with the Phong defaults.
  static const KPropertyLayout* const sLayout = BuildPhongLayout(GetLambertLayout());
  // The layout must be in use before the handles are fetched, because positions 11 to 15 come from
  // the extension.
  UseStaticLayout(*sLayout);
  mSpecularColor = GetStaticPropertyHandle(kSpecularColor);
  mSpecularFactor = GetStaticPropertyHandle(kSpecularFactor);
  mShininessExponent = GetStaticPropertyHandle(kShininessExponent);
  mReflectionColor = GetStaticPropertyHandle(kReflectionColor);
  mReflectionFactor = GetStaticPropertyHandle(kReflectionFactor);
}

void KFbxSurfacePhong::SetDefaultValues() {
  KFbxSurfaceMaterial::SetDefaultValues();
  mSpecularColor.Set(fbxDouble3(0.2, 0.2, 0.2));
  mSpecularFactor.Set(1.0);
  mShininessExponent.Set(20.0);
  mReflectionColor.Set(fbxDouble3(0.0, 0.0, 0.0));
  mReflectionFactor.Set(1.0);
  GetShadingModel().Set(KString("Phong"));
}

KFbxObject* KFbxSurfacePhong::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxSurfacePhong* lClone = static_cast<KFbxSurfacePhong*>(NewOfSameClass());
  // Copy needs the clone's handles already bound, and a failed creation simply returns null.
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxSurfacePhong& KFbxSurfacePhong::Copy(const KFbxSurfacePhong& pSource) {
  if (this == &pSource) return *this;
  KFbxSurfaceLambert::Copy(pSource);
  mSpecularColor.Set(pSource.mSpecularColor.Get());
  mSpecularFactor.Set(pSource.mSpecularFactor.Get());
  mShininessExponent.Set(pSource.mShininessExponent.Get());
  mReflectionColor.Set(pSource.mReflectionColor.Get());
  mReflectionFactor.Set(pSource.mReflectionFactor.Get());
  return *this;
}

}  // namespace zevude_2006_11_1
