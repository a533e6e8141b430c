/*
 * Provides the common base of the surface materials: a core body with its registered plug type,
 * two static properties, and copying and comparison that work on property lists instead of fixed
 * members. CreateInstance constructs the object and CreateKObject then gives it its body, default
 * take and property handles, in that order. Because properties are matched by name and data type,
 * materials of different classes can be copied into or compared with one another. Two free
 * functions at the end fetch the materials and textures connected to an object.
 */
#include "scene/surface/kfbxsurfacematerial.h"

#include <new>

#include "core/engine/kplugtype.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The constructor hands this table to mError with a count of 1, so that count must change along
// with the number of entries.
const char* const kMaterialErrors[] = {"Take node error"};

// The material's static properties.
enum { kShadingModel, kMultiLayer };

int32_t gSurfaceMaterialInternalTypeId = 0;

// Registration happens during static initialization, before any material needs the type.
// ClassTypeInfo builds its object on first use, so this does not depend on the order in which
// source files are initialized.
const bool gKFbxSurfaceMaterialRegistered = [] {
  RegisterPlugType(&KFbxSurfaceMaterial_internal::ClassTypeInfo());
  return true;
}();

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxSurfaceMaterial_internal::ClassTypeInfo() {
  // Evaluating the last argument builds the parent's type info first, so the parent link refers to
  // a finished object.
  static KPlugTypeInfo sInfo(&gSurfaceMaterialInternalTypeId, "KFbxSurfaceMaterial_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

KFbxSurfaceMaterial_internal::KFbxSurfaceMaterial_internal(KFbxObject* pFbxObject)
    : KFbxTakeNodeContainer_internal(pFbxObject) {
  (void)gKFbxSurfaceMaterialRegistered;
}

KFbxSurfaceMaterial_internal::~KFbxSurfaceMaterial_internal() = default;

const KPlugTypeInfo* KFbxSurfaceMaterial_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

// --- construction ---------------------------------------------------------------------------

KFbxSurfaceMaterial::KFbxSurfaceMaterial(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kMaterialErrors, 1) {}

KFbxSurfaceMaterial::~KFbxSurfaceMaterial() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxSurfaceMaterial, eFbxClassSurfaceMaterial);

KFbxSurfaceMaterial* KFbxSurfaceMaterial::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxSurfaceMaterial*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxSurfaceMaterial::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSurfaceMaterial* lMaterial = new (std::nothrow) KFbxSurfaceMaterial(pManager, pName);
  if (lMaterial) lMaterial->CreateKObject();
  return lMaterial;
}

KFbxClassId KFbxSurfaceMaterial::GetClassId() const { return ClassId; }

const KPropertyLayout& KFbxSurfaceMaterial::GetMaterialLayout() {
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder;
    // The order of the AddPublic calls gives the places named by kShadingModel (0) and kMultiLayer
    // (1). Extending layouts count on from 2, so a property added here shifts all of theirs.
    lBuilder.SetDefaultText(lBuilder.AddPublic("ShadingModel", "KString"), "unknown");
    lBuilder.AddPublic("MultiLayer", "Bool");
    return lBuilder.Build();
  }();
  return *sLayout;
}

void KFbxSurfaceMaterial::CreateKObject() {
  // The material's own body is adopted before the base call, so that call runs with this body in
  // place. An existing body is kept.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxSurfaceMaterial_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
  // Without this check a second call would add the default take again and attach the layout anew.
  if (mShadingModel.IsValid()) return;
  AddDefaultTakeNode();
  // The layout holds the properties with the material defaults.
  UseStaticLayout(GetMaterialLayout());
  mShadingModel = GetStaticPropertyHandle(kShadingModel);
  mMultiLayer = GetStaticPropertyHandle(kMultiLayer);
}

KFbxProperty KFbxSurfaceMaterial::AddMaterialProperty(const char* pName,
                                                      const KFbxTypeHandle& pDataType) {
  return KFbxProperty(this, pName, pDataType, "");
}

int KFbxSurfaceMaterial::GetObjectTypeCode() const { return eFbxObjectTypeMaterial; }

KString KFbxSurfaceMaterial::GetTypeName() const { return KString(); }

void KFbxSurfaceMaterial::SetDefaultValues() {
  mShadingModel.Set(KString("unknown"));
  mMultiLayer.Set(false);
}

// --- copies -----------------------------------------------------------------------------------

KFbxObject* KFbxSurfaceMaterial::NewOfSameClass() const {
  KZevUdeManager* lManager = GetZevUdeManager();
  // GetClassId is virtual, so cloning through a base pointer still asks the factory for the
  // object's actual class: a Lambert material yields a Lambert material.
  return lManager ? lManager->CreateClass(GetClassId(), GetName()) : nullptr;
}

KFbxObject* KFbxSurfaceMaterial::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxSurfaceMaterial* lClone = static_cast<KFbxSurfaceMaterial*>(NewOfSameClass());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxSurfaceMaterial& KFbxSurfaceMaterial::Copy(const KFbxSurfaceMaterial& pSource) {
  if (this == &pSource) return *this;
  KFbxTakeNodeContainer::operator=(pSource);
  // Properties found only in this material keep their values. For example, a plain material that
  // copies a Lambert one finds its own ShadingModel, which turns from "unknown" to "Lambert", but
  // has no DiffuseColor and gets one created before the value is copied.
  for (int i = 0; i < pSource.GetPropertyCount(); ++i) {
    const KFbxProperty lSource = pSource.GetProperty(i);
    const KFbxTypeHandle lDataType = lSource.GetPropertyDataType();
    KFbxProperty lTarget = FindPropertyOfType(lSource.GetName(), lDataType);
    if (!lTarget.IsValid()) lTarget.Create(this, lSource.GetName(), lDataType, "");
    lTarget.CopyValue(lSource);
  }
  return *this;
}

// The result can depend on which side is asked. A plain material whose properties all match a
// Lambert one gives true, while the reverse call gives false as soon as it looks for
// EmissiveColor. The first missing or different property ends the loop.
bool KFbxSurfaceMaterial::HasSamePropertyValues(const KFbxSurfaceMaterial& pOther) const {
  const int lOtherCount = pOther.GetPropertyCount();
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty lMine = GetProperty(i);
    const char* lName = lMine.GetName();
    const KFbxTypeHandle lType = lMine.GetPropertyDataType();
    // Materials of one class list their properties in one order: pOther's
    // property at the same place is the one of the name when no property
    // before it has that name (a hashed look-up, no walk of the list).
    KFbxProperty lTheirs;
    if (i < lOtherCount && pOther.FindPropertyIndex(lName) == i) {
      lTheirs = pOther.GetProperty(i);
      // A property with the right name but another data type is dropped here, so the search by
      // name and type below still gets its turn.
      if (lTheirs.GetPropertyDataType() != lType) lTheirs = KFbxProperty();
    }
    if (!lTheirs.IsValid()) lTheirs = pOther.FindPropertyOfType(lName, lType);
    if (!lTheirs.IsValid() || !lMine.IsEqual(lTheirs)) return false;
  }
  return true;
}

// --- connected materials and textures -----------------------------------------------------

KFbxSurfaceMaterial* GetConnectedMaterial(const KFbxObject* pObject, int pIndex) {
  if (!pObject) return nullptr;
  // The cast relies on the class id filter. The index counts matching sources only: with sources
  // material A, texture T and material B, index 1 gives B here, and index 0 gives T in
  // GetConnectedTexture.
  return static_cast<KFbxSurfaceMaterial*>(
      pObject->GetSrcObject(KFbxSurfaceMaterial::ClassId, pIndex));
}

KFbxTexture* GetConnectedTexture(const KFbxObject* pObject, int pIndex) {
  if (!pObject) return nullptr;
  return static_cast<KFbxTexture*>(
      pObject->GetSrcObject(KFbxTexture::ClassId, pIndex));
}

}  // namespace zevude_2006_11_1
