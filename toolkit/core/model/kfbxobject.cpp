#include "core/model/kfbxobject.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxObjectInternalTypeId = 0;

const bool gRegistered = [] {
  RegisterPlugType(&KFbxObject_internal::ClassTypeInfo());
  return true;
}();

// ASCII comparison ignoring case (independent of the C locale).
bool EqualNoCase(const char* pA, const char* pB) {
  for (;; ++pA, ++pB) {
    char lA = *pA;
    char lB = *pB;
    if (lA >= 'A' && lA <= 'Z') lA = static_cast<char>(lA - 'A' + 'a');
    if (lB >= 'A' && lB <= 'Z') lB = static_cast<char>(lB - 'A' + 'a');
    if (lA != lB) return false;
    if (lA == '\0') return true;
  }
}

bool NameMatches(const char* pName, const char* pWanted, bool pCaseSensitive) {
  return pCaseSensitive ? std::strcmp(pName, pWanted) == 0 : EqualNoCase(pName, pWanted);
}

// The name-space prefix of each object type code; "" for the others.
const char* PrefixOfTypeCode(int pCode) {
  switch (pCode) {
    case eFbxObjectTypeModel:
      return "Model::";
    case eFbxObjectTypeTexture:
      return "Texture::";
    case eFbxObjectTypeMaterial:
      return "Material::";
    case eFbxObjectTypeVideo4:
    case eFbxObjectTypeVideo:
      return "Video::";
    case eFbxObjectTypeConstraint6:
    case eFbxObjectTypeCharacter:
    case eFbxObjectTypeConstraint:
      return "Constraint::";
    case eFbxObjectTypeMarkerSet:
      return "MarkerSet::";
    case eFbxObjectTypeCharacterPose:
    case eFbxObjectTypePose:
      return "Pose::";
    case eFbxObjectTypeControlSetPlug:
      return "ControlSetPlug::";
    case eFbxObjectTypeNodeAttribute:
      return "Geometry::";
    case eFbxObjectTypeGeometryWeightedMap:
      return "GeometryWeightedMap::";
    case eFbxObjectTypeScene:
      return "Scene::";
    case eFbxObjectTypeDeformer:
      return "Deformer::";
    case eFbxObjectTypeSubDeformer:
      return "SubDeformer::";
    case eFbxObjectTypeCache:
      return "Cache::";
    default:
      return "";
  }
}

}  // namespace

KFbxClassId KFbxObject::ClassId;

// --- the core body ----------------------------------------------------------------

KPlugTypeInfo& KFbxObject_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxObjectInternalTypeId, "KFbxObject_internal",
                             &GetKObjectTypeInfo());
  return sInfo;
}

KFbxObject_internal::KFbxObject_internal(KFbxObject* pFbxObject) : mFbxObject(pFbxObject) {
  (void)gRegistered;
  InstallFbxClassTest();
}

KFbxObject_internal::~KFbxObject_internal() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
}

const KPlugTypeInfo* KFbxObject_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KProperty* KFbxObject_internal::AddNamedProperty(const char* pName, const char* pDataTypeName) {
  KDataType* lDataType = FindDataTypeByName(pDataTypeName);
  if (!lDataType) return nullptr;
  KProperty* lProperty = CreateProperty(pName, GetKTypeOfDataType(lDataType), lDataType,
                                        /*pAnimatable=*/false, /*pDynamic=*/false);
  if (!lProperty) return nullptr;
  lProperty->GetData().ModifyFlag(0x2, true);
  lProperty->ModifyKFlag(0x8, true);
  return lProperty;
}

bool KFbxObject_internal::SendEvent(int pCode, KPlug* pPlug, const void* pNewValue,
                                    const void* pCurrentValue, const void* pA, const void* pB) {
  if (pCode == eValueChanged && mFbxObject && pPlug && pPlug->GetOwner() == this &&
      pPlug->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) {
    KFbxProperty* lHandle = mFbxObject->FindPropertyHandleOf(static_cast<KProperty*>(pPlug));
    if (lHandle && lHandle->GetBody() && !lHandle->GetBody()->mPushing) {
      mFbxObject->ForwardPropertyToTakeNodes(*lHandle);
    }
  }
  return KObject::SendEvent(pCode, pPlug, pNewValue, pCurrentValue, pA, pB);
}

KFbxObject_internal* KObjectToFbxObjectInternal(KObject* pObject) {
  if (!pObject || !pObject->IsPlugTypeOf(KFbxObject_internal::ClassTypeInfo().GetTypeId())) {
    return nullptr;
  }
  return static_cast<KFbxObject_internal*>(pObject);
}

// --- construction -----------------------------------------------------------------

KFbxObject::KFbxObject(KZevUdeManager* pManager, const char* pName)
    : mKObject(nullptr), mName(pName), mProperties(16), mUserTag(0), mManager(pManager) {}

KFbxObject::~KFbxObject() {
  // Normally Destruct has run. An object deleted without it still takes its
  // properties and core body along, so that nothing keeps pointing at it.
  DestroyPropertiesAndBody();
}

KFbxObject* KFbxObject::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? pManager->CreateClass(ClassId, pName) : nullptr;
}

KFbxPlug* KFbxObject::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxObject* lObject = new (std::nothrow) KFbxObject(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

// --- plug operations --------------------------------------------------------------

KFbxClassId KFbxObject::GetClassId() const { return ClassId; }

KZevUdeManager* KFbxObject::GetZevUdeManager() const { return mManager; }

bool KFbxObject::SetRuntimeClassId(const KFbxClassId& pClassId) {
  mRuntimeClassId = pClassId;
  return true;
}

KFbxClassId KFbxObject::GetRuntimeClassId() const {
  return mRuntimeClassId.IsValid() ? mRuntimeClassId : GetClassId();
}

void KFbxObject::SetUserTag(int pTag) { mUserTag = pTag; }

int KFbxObject::GetUserTag() const { return mUserTag; }

bool KFbxObject::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // Only once the connection really exists: a refused connection also
  // sends "connect done", and joining the scene again would repeat it.
  if (pEvent.mType != eFbxConnectedSrc || pEvent.mSrc != this || !pEvent.mDst ||
      !pEvent.mDst->IsConnectedSrcObject(this)) {
    return true;
  }
  KFbxPlug* lDst = pEvent.mDst;
  if (lDst->Is(ClassId)) {
    if (KFbxObject* lScene = static_cast<KFbxObject*>(lDst)->GetScene()) {
      ConnectToScene(lScene);
      return true;
    }
  }
  const KFbxClassId& lSceneClass = GetFbxBuiltInClassId(eFbxClassScene);
  if (lSceneClass.IsValid() && lDst->IsRuntime(lSceneClass)) {
    ConnectToScene(static_cast<KFbxObject*>(lDst));
  }
  return true;
}

void KFbxObject::CreateKObject() {
  if (mKObject) return;
  mKObject = new (std::nothrow) KFbxObject_internal(this);
}

bool KFbxObject::AdoptKObject(KFbxObject_internal* pBody) {
  if (mKObject || !pBody) return false;
  mKObject = pBody;
  return true;
}

void KFbxObject::Destruct(bool pRecursive, bool pDependents) {
  if (mManager) {
    int lIndex = 0;
    while (lIndex < GetSrcObjectCount(ClassId)) {
      KFbxPlug* lSource = GetSrcObject(ClassId, lIndex);
      const int lCount = GetSrcObjectCount(ClassId);
      if (lSource && mManager->ShouldDestroySource(this, static_cast<KFbxObject*>(lSource),
                                                   pRecursive)) {
        lSource->Destroy(pRecursive, pDependents);
        // A source that stays connected is passed over.
        if (GetSrcObjectCount(ClassId) < lCount) continue;
      }
      ++lIndex;
    }
  }
  DestroyPropertiesAndBody();
}

void KFbxObject::DestroyPropertiesAndBody() {
  while (GetPropertyCount() > 0) {
    const int lLast = GetPropertyCount() - 1;
    mProperties.GetAt(lLast)->Destroy();
    // Destroy removes it from the list; make sure the walk moves on.
    if (GetPropertyCount() > lLast) mProperties.RemoveAt(lLast);
  }
  if (mKObject) {
    mKObject->Dispose();
    mKObject->Destroy();
    mKObject = nullptr;
  }
}

KPlug* KFbxObject::GetKPlug(int) const { return GetKObject(); }

KPlug* KFbxObject::GetKPlugForConnect(int) const { return GetKObjectForConnect(); }

// --- added operations ---------------------------------------------------------------

int KFbxObject::GetObjectTypeCode() const { return eFbxObjectTypePlain; }

void KFbxObject::ForwardPropertyToTakeNodes(KFbxProperty& pProperty) {
  KFbxObject* lContainer = GetTakeNodeContainer();
  if (lContainer && lContainer != this) lContainer->ForwardPropertyToTakeNodes(pProperty);
}

KFbxObject* KFbxObject::Clone(int) { return nullptr; }

KFbxObject_internal* KFbxObject::GetKObject() const { return mKObject; }

KFbxObject_internal* KFbxObject::GetKObjectForConnect() const { return mKObject; }

KFbxObject* KFbxObject::GetTakeNodeContainer() { return nullptr; }

KString KFbxObject::GetTypeName() const { return KString(); }

KStringList KFbxObject::GetTypeFlags() const { return KStringList(); }

void KFbxObject::PropertyAdded(KFbxProperty& pProperty) {
  if (!pProperty.IsValid()) return;
  pProperty.GetBody()->mOwner = this;
  pProperty.ConnectToKObject();
}

void KFbxObject::PropertyRemoved(KFbxProperty& pProperty) {
  if (!pProperty.IsValid()) return;
  pProperty.DisconnectFromKObject();
  pProperty.GetBody()->mOwner = nullptr;
}

void KFbxObject::AddDefaultTakeChannels(KFbxTakeNode*) {}

int KFbxObject::BindPropertiesToTakeNode(KFbxTakeNode* pTakeNode) {
  KFbxObject* lContainer = GetTakeNodeContainer();
  if (!lContainer) return 0;
  const int lCount = GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxProperty lProperty = GetProperty(i);
    lContainer->BindPropertyToTakeNode(lProperty, pTakeNode);
  }
  return lCount;
}

bool KFbxObject::BindPropertyToTakeNode(KFbxProperty&, KFbxTakeNode*) { return false; }

void KFbxObject::ConnectToScene(KFbxObject* pScene) {
  KFbxObject* lCurrent = GetScene();
  if (!pScene) {
    if (lCurrent) DisconnectDstObject(lCurrent);
    return;
  }
  if (lCurrent && lCurrent != pScene) return;
  if (!lCurrent) {
    ConnectDstObject(pScene);
    // Refused: the object is not in the scene, and neither go its sources.
    if (GetScene() != pScene) return;
  }
  for (int i = 0; i < GetSrcObjectCount(ClassId); ++i) {
    KFbxObject* lSource = static_cast<KFbxObject*>(GetSrcObject(ClassId, i));
    if (lSource && lSource != pScene && !lSource->GetScene()) lSource->ConnectToScene(pScene);
  }
}

KFbxObject& KFbxObject::operator=(const KFbxObject& pOther) {
  if (this != &pOther && GetObjectTypeCode() == pOther.GetObjectTypeCode()) {
    mName = pOther.mName;
  }
  return *this;
}

// --- names ----------------------------------------------------------------------

void KFbxObject::SetName(const char* pName, bool pWithPrefix) {
  if (!pWithPrefix) {
    mName.SetCurrentName(pName ? pName : "");
    return;
  }
  KString lName;
  ReplaceNameSpacePrefix(lName, pName, PrefixOfTypeCode(GetObjectTypeCode()));
  mName.SetCurrentName(lName.Buffer());
}

const char* KFbxObject::GetName() const { return mName.GetCurrentName(); }

KString KFbxObject::GetNameAsString() const { return KString(mName.GetCurrentName()); }

const char* KFbxObject::GetInitialName() const { return mName.GetInitialName(); }

void KFbxObject::SetInitialAndCurrentName(const char* pName) { mName.SetName(pName); }

void KFbxObject::SetNameSpace(const KString& pNameSpace) {
  mName.SetNameSpace(pNameSpace.Buffer());
}

const char* KFbxObject::GetNameSpace() const { return mName.GetNameSpace(); }

KString KFbxObject::GetNameSpacePrefix() const {
  return KString(PrefixOfTypeCode(GetObjectTypeCode()));
}

KString KFbxObject::GetNameWithNameSpacePrefix() const {
  return GetNameSpacePrefix() + GetName();
}

KString StripNameSpacePrefix(const char* pText) {
  const KString lText(pText ? pText : "");
  const int lSeparator = lText.Find("::");
  return lSeparator < 0 ? lText : lText.Mid(lSeparator + 2);
}

KString StripNameSpacePrefixFromString(const KString& pText) {
  return StripNameSpacePrefix(pText.Buffer());
}

// --- properties -------------------------------------------------------------------

int KFbxObject::GetPropertyCount() const { return mProperties.GetCount(); }

KFbxProperty KFbxObject::GetProperty(int pIndex) const {
  const KFbxProperty* lHandle = mProperties.GetAt(pIndex);
  return lHandle ? *lHandle : KFbxProperty();
}

KFbxProperty KFbxObject::FindProperty(const char* pName, bool pCaseSensitive) const {
  if (!pName) return KFbxProperty();
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty* lHandle = mProperties.GetAt(i);
    if (NameMatches(lHandle->GetName(), pName, pCaseSensitive)) return *lHandle;
  }
  return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyOfType(const char* pName, const KFbxTypeHandle& pDataType,
                                            bool pCaseSensitive) const {
  if (!pName) return KFbxProperty();
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty* lHandle = mProperties.GetAt(i);
    if (lHandle->GetPropertyDataType() == pDataType &&
        NameMatches(lHandle->GetName(), pName, pCaseSensitive)) {
      return *lHandle;
    }
  }
  return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyFrom(const char* pName, int pStart, int pCount,
                                          int* pIndex) const {
  if (pIndex) *pIndex = -1;
  if (pCount > GetPropertyCount()) pCount = GetPropertyCount();
  if (!pName || pStart < 0 || pStart >= pCount) return KFbxProperty();
  for (int k = 0; k < pCount; ++k) {
    const int lIndex = (pStart + k) % pCount;
    const KFbxProperty* lHandle = mProperties.GetAt(lIndex);
    if (std::strcmp(lHandle->GetName(), pName) == 0) {
      if (pIndex) *pIndex = lIndex;
      return *lHandle;
    }
  }
  return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyFrom(const char* pName, int pStart, int* pIndex) const {
  return FindPropertyFrom(pName, pStart, GetPropertyCount(), pIndex);
}

KFbxProperty* KFbxObject::FindPropertyHandleOf(const KProperty* pKProperty) const {
  if (!pKProperty) return nullptr;
  // Properties are mostly set in list order (a reader walks them as they
  // were written): the search starts after the last one found.
  const int lCount = GetPropertyCount();
  int lIndex = mPropertySearchHint < lCount ? mPropertySearchHint : 0;
  for (int k = 0; k < lCount; ++k) {
    KFbxProperty* lHandle = mProperties.GetAt(lIndex);
    if (lHandle->IsBoundTo(pKProperty)) {
      mPropertySearchHint = lIndex + 1;
      return lHandle;
    }
    if (++lIndex == lCount) lIndex = 0;
  }
  return nullptr;
}

void KFbxObject::AddProperty(KFbxProperty& pProperty) {
  KFbxProperty_internal* lBody = pProperty.GetBody();
  if (!lBody) return;
  // A property belongs to one object at most: the other's list would keep a
  // handle the property's destruction frees.
  if (lBody->mOwner && lBody->mOwner != this) return;
  // Only a body this object owns can be listed already (PropertyAdded sets
  // the owner, PropertyRemoved clears it).
  if (lBody->mOwner == this) {
    for (int i = 0; i < GetPropertyCount(); ++i) {
      if (mProperties.GetAt(i)->GetBody() == lBody) return;
    }
  }
  AppendPropertyHandle(lBody);
}

bool KFbxObject::AppendPropertyHandle(KFbxProperty_internal* pBody) {
  KFbxProperty* lHandle = pBody->GetCreatingHandle();
  if (!lHandle || mProperties.Add(lHandle) < 0) return false;
  PropertyAdded(*lHandle);
  return true;
}

void KFbxObject::RemoveProperty(KFbxProperty& pProperty) {
  KFbxProperty_internal* lBody = pProperty.GetBody();
  if (!lBody) return;
  // From the end: objects are torn down last property first.
  for (int i = GetPropertyCount() - 1; i >= 0; --i) {
    KFbxProperty* lHandle = mProperties.GetAt(i);
    if (lHandle->GetBody() == lBody) {
      mProperties.RemoveAt(i);
      PropertyRemoved(*lHandle);
      return;
    }
  }
}

void KFbxObject::RebuildPropertyHandles() {
  if (!mKObject) return;
  // The core properties that have a handle, sorted, so that each is looked
  // up once rather than against every handle.
  std::vector<const KProperty*> lBound;
  lBound.reserve(static_cast<size_t>(GetPropertyCount() + mKObject->GetPropertyCount()));
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty_internal* lBody = mProperties.GetAt(i)->GetBody();
    if (lBody && lBody->mKProperty) lBound.push_back(lBody->mKProperty);
  }
  std::sort(lBound.begin(), lBound.end());
  for (int i = 0; i < mKObject->GetPropertyCount(); ++i) {
    KProperty* lCore = mKObject->GetPropertyAt(i);
    if (!lCore) continue;
    const auto lAt = std::lower_bound(lBound.begin(), lBound.end(), lCore);
    if (lAt != lBound.end() && *lAt == lCore) continue;
    KFbxProperty* lHandle = KFbxProperty::CreateFromKProperty(mManager, lCore);
    if (!lHandle) continue;
    // A new handle: its body is no other object's and none of ours.
    if (lHandle->GetBody()->mOwner || !AppendPropertyHandle(lHandle->GetBody())) {
      // Not taken (out of memory): the handle and its body go again.
      lHandle->GetBody()->mKProperty = nullptr;
      lHandle->Destroy();
      continue;
    }
    lBound.insert(lAt, lCore);
  }
}

// --- scenes and nodes ----------------------------------------------------------------

KFbxObject* KFbxObject::GetScene() const {
  const KFbxClassId& lSceneClass = GetFbxBuiltInClassId(eFbxClassScene);
  if (!lSceneClass.IsValid()) return nullptr;
  return static_cast<KFbxObject*>(GetDstObject(lSceneClass, 0));
}

int KFbxObject::GetSrcNodeCount() const {
  const KFbxClassId& lNodeClass = GetFbxBuiltInClassId(eFbxClassNode);
  return lNodeClass.IsValid() ? GetSrcObjectCount(lNodeClass) : 0;
}

KFbxObject* KFbxObject::GetSrcNode(int pIndex) const {
  const KFbxClassId& lNodeClass = GetFbxBuiltInClassId(eFbxClassNode);
  if (!lNodeClass.IsValid()) return nullptr;
  return static_cast<KFbxObject*>(GetSrcObject(lNodeClass, pIndex));
}

}  // namespace zevude_2006_11_1
