#include "core/model/kfbxobject.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "core/base/kalloc.h"
#include "core/base/kasciitext.h"
#include "core/base/kcompilersettings.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/internal/kfbxpropertyvalues.h"
#include "core/model/kfbxclassregistry.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxObjectInternalTypeId = 0;

const bool gKFbxObjectRegistered = [] {
  RegisterPlugType(&KFbxObject_internal::ClassTypeInfo());
  return true;
}();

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
  (void)gKFbxObjectRegistered;
  InstallFbxClassTest();
  KZevUdeManager* lManager = pFbxObject ? pFbxObject->GetZevUdeManager() : nullptr;
  if (lManager) SetTransformCacheClock(&lManager->GetTransformCacheClock());
}

KFbxObject_internal::~KFbxObject_internal() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
}

const KPlugTypeInfo* KFbxObject_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxPlug* KFbxObject_internal::GetBackedFbxPlug() const { return mFbxObject; }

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
    KProperty* lProperty = static_cast<KProperty*>(pPlug);
    const int lStatic = lProperty->GetStaticIndex();
    if (lStatic >= 0 && PeekStaticProperty(lStatic) == lProperty) {
      mFbxObject->OnStaticValueWritten(lStatic);
    } else {
      KFbxProperty* lHandle = mFbxObject->FindPropertyHandleOf(lProperty);
      if (lHandle && !lHandle->IsStatic() && lHandle->GetBody() &&
          !lHandle->GetBody()->mPushing) {
        mFbxObject->ForwardPropertyToTakeNodes(*lHandle);
      }
    }
  }
  return KObject::SendEvent(pCode, pPlug, pNewValue, pCurrentValue, pA, pB);
}

void KFbxObject_internal::OnStaticValueWritten(int pIndex) {
  if (mFbxObject) mFbxObject->OnStaticValueWritten(pIndex);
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

KTransformCacheClock* KFbxObject::GetTransformCacheClock() const {
  return mManager ? &mManager->GetTransformCacheClock() : nullptr;
}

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
  while (mProperties.GetCount() > 0) {
    const int lLast = mProperties.GetCount() - 1;
    mProperties.GetAt(lLast)->Destroy();
    // Destroy removes it from the list; make sure the walk moves on.
    if (mProperties.GetCount() > lLast) mProperties.RemoveAt(lLast);
  }
  // The static properties, last first. One whose plug and body were never
  // made, of an object nobody listens to, has nothing to take down: it goes
  // with the body. Listeners hear each go as it always went.
  if (mKObject && StaticCount() > 0) {
    const bool lListeners = mKObject->HasValueListeners();
    if (lListeners) mKObject->MakeAllStaticProperties();
    for (int i = StaticCount() - 1; i >= 0; --i) {
      if (!IsStaticListed(i)) continue;
      if (lListeners || PeekStaticBody(i) || mKObject->PeekStaticProperty(i)) {
        KFbxProperty(this, i).Destroy();
      } else {
        MarkStaticRemoved(i);
      }
    }
  }
  FreeStaticState();
  if (mKObject) {
    mKObject->Dispose();
    mKObject->Destroy();
    mKObject = nullptr;
  }
}

KPlug* KFbxObject::GetKPlug(int) const { return GetKObject(); }

KPlug* KFbxObject::GetKPlugForConnect(int) const { return GetKObjectForConnect(); }

// --- added operations ---------------------------------------------------------------

int KFbxObject::GetObjectTypeCode() const { return eFbxObjectTypeUnprefixed; }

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
  // A static property is its object's and bound from the start.
  if (!pProperty.IsValid() || pProperty.IsStatic()) return;
  pProperty.GetBody()->mOwner = this;
  pProperty.ConnectToKObject();
}

void KFbxObject::PropertyRemoved(KFbxProperty& pProperty) {
  if (!pProperty.IsValid() && !pProperty.IsStatic()) return;
  pProperty.DisconnectFromKObject();
  if (!pProperty.IsStatic()) pProperty.GetBody()->mOwner = nullptr;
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

void KFbxObject::ConnectToScene(KFbxObject* pScene) { ConnectToSceneFrom(pScene, GetScene()); }

void KFbxObject::ConnectToSceneFrom(KFbxObject* pScene, KFbxObject* pCurrent) {
  KFbxObject* lCurrent = pCurrent;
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
  // The object sources, in order, picked from all the sources as the class
  // query would: no list of this object's object sources is made for the
  // walk (it would be kept up to date at each later connection). The
  // sources can change only when one of them joins the scene: the count is
  // asked at each step.
  KPlug* lPlug = GetKPlug(0);
  for (int i = 0; lPlug && i < lPlug->GetSrcCount(); ++i) {
    KFbxPlug* lSource = KPlugToFbxPlug(lPlug->GetSrcAt(i));
    if (!lSource || !lSource->IsRuntime(ClassId)) continue;
    KFbxObject* lObject = static_cast<KFbxObject*>(lSource);
    if (lObject != pScene && !lObject->GetScene()) lObject->ConnectToScene(pScene);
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

// The public side of the static properties, made on first need: the bodies
// made for some, the ones taken out of the public list, and stable handles
// for FindPropertyHandleOf.
struct KFbxObject::StaticState {
  int mCount = 0;
  KFbxProperty_internal** mBodies = nullptr;
  uint64_t* mRemoved = nullptr;
  int mRemovedCount = 0;
  KFbxProperty* mHandles = nullptr;

  ~StaticState() {
    if (mHandles) {
      for (int i = 0; i < mCount; ++i) mHandles[i].~KFbxProperty();
      KFree(mHandles);
    }
    KFree(mBodies);
    KFree(mRemoved);
  }
  bool IsRemoved(int pIndex) const {
    return mRemoved && (mRemoved[pIndex / 64] & (uint64_t{1} << (pIndex % 64)));
  }
  bool MakeHandles(KFbxObject* pObject) {
    if (mHandles) return true;
    mHandles = static_cast<KFbxProperty*>(KMalloc(sizeof(KFbxProperty) * static_cast<size_t>(mCount)));
    if (!mHandles) return false;
    for (int i = 0; i < mCount; ++i) new (&mHandles[i]) KFbxProperty(pObject, i);
    return true;
  }
};

int KFbxObject::GetPropertyCount() const { return StaticListCount() + mProperties.GetCount(); }

KFbxProperty KFbxObject::GetProperty(int pIndex) const {
  if (pIndex < 0) return KFbxProperty();
  const int lStatics = StaticListCount();
  if (pIndex < lStatics) return KFbxProperty(const_cast<KFbxObject*>(this), StaticIndexAt(pIndex));
  const KFbxProperty* lHandle = mProperties.GetAt(pIndex - lStatics);
  return lHandle ? *lHandle : KFbxProperty();
}

namespace {

// The name and data type of the property at pIndex of pObject, without
// making anything.
const char* NameAt(const KFbxObject& pObject, int pIndex) {
  return pObject.GetProperty(pIndex).GetName();
}

// KPropertyLayout::NameIs by one call of memcmp: a look-up by name here most
// often meets a name of another length or first bytes, and keeps its frame
// small.
bool LayoutNameIs(const KPropertyLayout& pLayout, int pIndex, const char* pName, size_t pLength) {
  const KPropertyDescriptor& lDescriptor = pLayout.Get(pIndex);
  return lDescriptor.mNameLength == pLength && std::memcmp(lDescriptor.mName, pName, pLength) == 0;
}

}  // namespace

KFbxProperty KFbxObject::FindProperty(const char* pName, bool pCaseSensitive) const {
  if (!pName) return KFbxProperty();
  if (pCaseSensitive) {
    const int lIndex = FindPropertyIndex(pName);
    return lIndex < 0 ? KFbxProperty() : GetProperty(lIndex);
  }
  for (int i = 0; i < GetPropertyCount(); ++i) {
    if (NameMatches(NameAt(*this, i), pName, false)) return GetProperty(i);
  }
  return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyOfType(const char* pName, const KFbxTypeHandle& pDataType,
                                            bool pCaseSensitive) const {
  if (!pName) return KFbxProperty();
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = GetProperty(i);
    if (lProperty.GetPropertyDataType() == pDataType &&
        NameMatches(lProperty.GetName(), pName, pCaseSensitive)) {
      return lProperty;
    }
  }
  return KFbxProperty();
}

int KFbxObject::FindPropertyIndex(const char* pName, int pStart, int pCount) const {
  return pName ? FindPropertyIndex(pName, std::strlen(pName), pStart, pCount) : -1;
}

int KFbxObject::FindPropertyIndex(const char* pName, size_t pLength, int pStart,
                                  int pCount) const {
  if (!pName || pStart < 0) return -1;
  const KPropertyLayout* lLayout = mKObject ? mKObject->GetPropertyLayout() : nullptr;
  const bool lByLayout = lLayout && !mKObject->AreStaticNamesChanged();
  const int lStaticCount = StaticCount();
  const int lRemoved = mStatic ? mStatic->mRemovedCount : 0;
  // Readers ask for the properties in list order: while every static
  // property is listed under its layout's name, the one at pStart is looked
  // at first, before anything else is counted (a match there is the first
  // from pStart on).
  bool lStartSeen = false;
  if (lByLayout && lRemoved == 0 && pStart < lStaticCount && pStart < pCount) {
    if (LayoutNameIs(*lLayout, pStart, pName, pLength)) return pStart;
    lStartSeen = true;
  }
  const int lStatics = lStaticCount - lRemoved;
  const int lTotal = lStatics + mProperties.GetCount();
  if (pCount > lTotal) pCount = lTotal;
  if (pStart >= pCount) return -1;
  // The first match from pStart on, else the first one before it.
  int lFirst = -1;
  int lFound = -1;
  if (lByLayout) {
    // The property at pStart first, unless looked at above.
    if (!lStartSeen && pStart < lStatics) {
      const int lSlot = StaticIndexAt(pStart);
      if (lSlot >= 0 && LayoutNameIs(*lLayout, lSlot, pName, pLength)) return pStart;
    }
    for (int lSlot = lLayout->Find(pName, pLength); lSlot >= 0 && lFound < 0;
         lSlot = lLayout->Get(lSlot).mNextSameName) {
      // Every slot keeps its place in the list while none is removed.
      const int lAt = lRemoved == 0 ? lSlot : ListIndexOfStatic(lSlot);
      if (lAt < 0) continue;
      if (lAt >= pCount) break;
      if (lFirst < 0) lFirst = lAt;
      if (lAt >= pStart) lFound = lAt;
    }
  } else {
    for (int i = 0; i < lStatics && i < pCount && lFound < 0; ++i) {
      if (!PropertyNameIs(NameAt(*this, i), pName, pLength)) continue;
      if (lFirst < 0) lFirst = i;
      if (i >= pStart) lFound = i;
    }
  }
  for (int i = lStatics; i < pCount && lFound < 0; ++i) {
    if (!PropertyNameIs(mProperties.GetAt(i - lStatics)->GetName(), pName, pLength)) continue;
    if (lFirst < 0) lFirst = i;
    if (i >= pStart) lFound = i;
  }
  return lFound >= 0 ? lFound : lFirst;
}

const KPropertyLayout* KFbxObject::GetListedStaticLayout(int& pStaticCount) const {
  pStaticCount = 0;
  const KPropertyLayout* lLayout = mKObject ? mKObject->GetPropertyLayout() : nullptr;
  if (!lLayout || mKObject->AreStaticNamesChanged() || (mStatic && mStatic->mRemovedCount != 0)) {
    return nullptr;
  }
  pStaticCount = StaticCount();
  return lLayout;
}

KFbxProperty KFbxObject::FindPropertyFrom(const char* pName, int pStart, int pCount,
                                          int* pIndex) const {
  const int lIndex = FindPropertyIndex(pName, pStart, pCount);
  if (pIndex) *pIndex = lIndex;
  return lIndex < 0 ? KFbxProperty() : GetProperty(lIndex);
}

KFbxProperty KFbxObject::FindPropertyFrom(const char* pName, size_t pLength, int pStart,
                                          int pCount, int* pIndex) const {
  const int lIndex = FindPropertyIndex(pName, pLength, pStart, pCount);
  if (pIndex) *pIndex = lIndex;
  return lIndex < 0 ? KFbxProperty() : GetProperty(lIndex);
}

KFbxProperty KFbxObject::FindPropertyFrom(const char* pName, int pStart, int* pIndex) const {
  return FindPropertyFrom(pName, pStart, GetPropertyCount(), pIndex);
}

KFbxProperty* KFbxObject::FindPropertyHandleOf(const KProperty* pKProperty) const {
  if (!pKProperty) return nullptr;
  const int lStatic = pKProperty->GetStaticIndex();
  if (lStatic >= 0 && mKObject && mKObject->PeekStaticProperty(lStatic) == pKProperty) {
    if (!IsStaticListed(lStatic)) return nullptr;
    StaticState* lState = const_cast<KFbxObject*>(this)->GetStaticState();
    if (!lState || !lState->MakeHandles(const_cast<KFbxObject*>(this))) return nullptr;
    return &lState->mHandles[lStatic];
  }
  // Properties are mostly set in list order (a reader walks them as they
  // were written): the search starts after the last one found.
  const int lCount = mProperties.GetCount();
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
  // A static property is listed by its object from the start.
  if (pProperty.IsStatic()) return;
  KFbxProperty_internal* lBody = pProperty.GetBody();
  if (!lBody) return;
  // A property belongs to one object at most: the other's list would keep a
  // handle the property's destruction frees.
  if (lBody->mOwner && lBody->mOwner != this) return;
  // Only a body this object owns can be listed already (PropertyAdded sets
  // the owner, PropertyRemoved clears it).
  if (lBody->mOwner == this) {
    for (int i = 0; i < mProperties.GetCount(); ++i) {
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
  if (pProperty.IsStatic()) {
    const int lIndex = pProperty.GetStaticIndex();
    if (pProperty.mObject != this || !IsStaticListed(lIndex)) return;
    MarkStaticRemoved(lIndex);
    KFbxProperty lProperty(this, lIndex);
    PropertyRemoved(lProperty);
    return;
  }
  KFbxProperty_internal* lBody = pProperty.GetBody();
  if (!lBody) return;
  // From the end: objects are torn down last property first.
  for (int i = mProperties.GetCount() - 1; i >= 0; --i) {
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
  PublishStaticProperties();
  // The core properties after the static ones that have a handle, sorted,
  // so that each is looked up once rather than against every handle.
  std::vector<const KProperty*> lBound;
  lBound.reserve(static_cast<size_t>(mProperties.GetCount()));
  for (int i = 0; i < mProperties.GetCount(); ++i) {
    const KFbxProperty_internal* lBody = mProperties.GetAt(i)->GetBody();
    if (lBody && lBody->mKProperty) lBound.push_back(lBody->mKProperty);
  }
  std::sort(lBound.begin(), lBound.end());
  for (int i = mKObject->GetStaticListCount(); i < mKObject->GetPropertyCount(); ++i) {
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

void KFbxObject::PublishStaticProperties() {
  if (mStaticsPublished || !mKObject) return;
  mStaticsPublished = true;
  const KPropertyLayout* lLayout = mKObject->GetPropertyLayout();
  if (!lLayout) return;
  for (int32_t lIndex : lLayout->GetPublicAnimatable()) {
    if (!IsStaticListed(lIndex)) continue;
    KFbxProperty lProperty(this, lIndex);
    PropertyAdded(lProperty);
  }
}

bool KFbxObject::UseStaticLayout(const KPropertyLayout& pLayout) {
  if (!mKObject || !mKObject->SetPropertyLayout(&pLayout)) return false;
  PublishStaticProperties();
  return true;
}

void KFbxObject::OnStaticValueWritten(int pIndex) {
  if (!mStaticsPublished || pIndex == mPushingStatic || !IsStaticListed(pIndex)) return;
  KFbxProperty lProperty(this, pIndex);
  ForwardPropertyToTakeNodes(lProperty);
}

// --- static properties ---------------------------------------------------------------

KFbxProperty KFbxObject::GetStaticPropertyHandle(int pIndex) const {
  if (!IsStaticListed(pIndex)) return KFbxProperty();
  return KFbxProperty(const_cast<KFbxObject*>(this), pIndex);
}

int KFbxObject::StaticCount() const { return mKObject ? mKObject->GetStaticPropertyCount() : 0; }

KFbxObject::StaticState* KFbxObject::GetStaticState() {
  const int lCount = StaticCount();
  if (mStatic && mStatic->mCount == lCount) return mStatic;
  if (!mStatic) {
    mStatic = new (std::nothrow) StaticState();
    if (!mStatic) return nullptr;
  }
  // Made before the layout grew (a derived class's): the arrays grow with it.
  auto** lBodies = static_cast<KFbxProperty_internal**>(
      KCalloc(static_cast<size_t>(lCount > 0 ? lCount : 1), sizeof(KFbxProperty_internal*)));
  auto* lRemoved = static_cast<uint64_t*>(
      KCalloc(static_cast<size_t>(lCount + 63) / 64 + 1, sizeof(uint64_t)));
  if (!lBodies || !lRemoved) {
    KFree(lBodies);
    KFree(lRemoved);
    return nullptr;
  }
  if (mStatic->mBodies) {
    std::memcpy(lBodies, mStatic->mBodies, sizeof(KFbxProperty_internal*) * static_cast<size_t>(mStatic->mCount));
  }
  if (mStatic->mRemoved) {
    std::memcpy(lRemoved, mStatic->mRemoved,
                sizeof(uint64_t) * (static_cast<size_t>(mStatic->mCount + 63) / 64));
  }
  KFree(mStatic->mBodies);
  KFree(mStatic->mRemoved);
  if (mStatic->mHandles) {
    for (int i = 0; i < mStatic->mCount; ++i) mStatic->mHandles[i].~KFbxProperty();
    KFree(mStatic->mHandles);
    mStatic->mHandles = nullptr;
  }
  mStatic->mBodies = lBodies;
  mStatic->mRemoved = lRemoved;
  mStatic->mCount = lCount;
  return mStatic;
}

int KFbxObject::StaticListCount() const {
  return StaticCount() - (mStatic ? mStatic->mRemovedCount : 0);
}

bool KFbxObject::IsStaticListed(int pIndex) const {
  if (pIndex < 0 || pIndex >= StaticCount()) return false;
  return !mStatic || pIndex >= mStatic->mCount || !mStatic->IsRemoved(pIndex);
}

int KFbxObject::StaticIndexAt(int pIndex) const {
  if (!mStatic || mStatic->mRemovedCount == 0) return pIndex;
  for (int lSlot = 0; lSlot < StaticCount(); ++lSlot) {
    if (IsStaticListed(lSlot) && pIndex-- == 0) return lSlot;
  }
  return -1;
}

int KFbxObject::ListIndexOfStatic(int pIndex) const {
  if (!IsStaticListed(pIndex)) return -1;
  if (!mStatic || mStatic->mRemovedCount == 0) return pIndex;
  int lPosition = 0;
  for (int lSlot = 0; lSlot < pIndex; ++lSlot) {
    if (IsStaticListed(lSlot)) ++lPosition;
  }
  return lPosition;
}

void KFbxObject::MarkStaticRemoved(int pIndex) {
  if (!IsStaticListed(pIndex)) return;
  StaticState* lState = GetStaticState();
  if (!lState) return;
  lState->mRemoved[pIndex / 64] |= uint64_t{1} << (pIndex % 64);
  ++lState->mRemovedCount;
}

KFbxProperty_internal* KFbxObject::PeekStaticBody(int pIndex) const {
  if (!mStatic || pIndex < 0 || pIndex >= mStatic->mCount) return nullptr;
  return mStatic->mBodies[pIndex];
}

KFbxProperty_internal* KFbxObject::MakeStaticBody(int pIndex) {
  if (pIndex < 0 || pIndex >= StaticCount()) return nullptr;
  if (KFbxProperty_internal* lBody = PeekStaticBody(pIndex)) return lBody;
  StaticState* lState = GetStaticState();
  if (!lState) return nullptr;
  KFbxProperty* lHandle = new (std::nothrow) KFbxProperty(this, pIndex);
  if (!lHandle) return nullptr;
  KFbxProperty_internal* lBody = new (std::nothrow) KFbxProperty_internal(lHandle, mManager);
  if (!lBody) {
    delete lHandle;
    return nullptr;
  }
  // The public state the property showed so far: its layout's.
  const KPropertyDescriptor& lDescriptor = mKObject->GetStaticDescriptor(pIndex);
  lBody->mStaticIndex = pIndex;
  lBody->mOwner = this;
  lBody->mDataType = GetStaticDataType(pIndex);
  lBody->mLabel = lDescriptor.mPublicLabel;
  lBody->mMin = lDescriptor.mPublicMin;
  lBody->mMax = lDescriptor.mPublicMax;
  lBody->mFlags = lDescriptor.mPublicFlags;
  lBody->mUserData = lDescriptor.mPublicUserData;
  if (lDescriptor.mEnumList) {
    lBody->mEnumNames = new (std::nothrow) KStringList();
    if (lBody->mEnumNames) {
      for (int i = 0; i < lDescriptor.mEnumCount; ++i) lBody->mEnumNames->Add(lDescriptor.mEnumList[i]);
    }
  }
  lState->mBodies[pIndex] = lBody;
  return lBody;
}

void KFbxObject::DestroyStaticBody(int pIndex) {
  KFbxProperty_internal* lBody = PeekStaticBody(pIndex);
  if (!lBody) return;
  mStatic->mBodies[pIndex] = nullptr;
  KFbxProperty* lHandle = lBody->GetCreatingHandle();
  lBody->Destroy();
  delete lHandle;
}

const KFbxTypeHandle& KFbxObject::GetStaticDataType(int pIndex) const {
  return fbxvalues::StaticSlots(mKObject->GetPropertyLayout())[pIndex].mType;
}

// Inline in both stores, the run's and the object's: one chain of checks
// and one hand-over to the take nodes.
#if defined(__GNUC__)
ZEVUDE_ALWAYS_INLINE
#endif
inline bool KFbxObject::StoreStaticInSlot(int pIndex, const void* pSlots, uint32_t pMask,
                                          uint32_t pFlags, const void* pValue, EFbxType pType) {
  // The slot's state in one look: listed, and no body of its own (whose
  // flags and value would be the body's business).
  const StaticState* const lState = mStatic;
  if (lState && pIndex < lState->mCount &&
      (lState->IsRemoved(pIndex) || lState->mBodies[pIndex])) {
    return false;
  }
  const fbxvalues::KFbxStaticSlot& lSlot =
      static_cast<const fbxvalues::KFbxStaticSlot*>(pSlots)[pIndex];
  KFbxObject_internal* const lCore = mKObject;
  // A plug of the property, or anything listening, sees the write: it goes
  // the general way (which makes the plugs a listener needs).
  if (!lSlot.mDirect || !fbxvalues::TypesAgree(lSlot.mValueType, pType) ||
      (pMask & lSlot.mUnsteadyFlags) != 0 || lCore->PeekStaticProperty(pIndex) ||
      lCore->HasValueListeners()) {
    return false;
  }
  // The flags must stay the layout's on both layers.
  const uint32_t lPublicFlags = lCore->GetPropertyLayout()->Get(pIndex).mPublicFlags;
  if (((pFlags ^ lPublicFlags) & pMask) != 0) return false;
  fbxvalues::StoreFixedSizeValue(lCore, pIndex, lSlot, lSlot.mValueType, pValue);
  // The object's own notice of the write would hand nothing on while the
  // write is being made: the property goes to the take nodes once, here,
  // when they may bind it (the flags are the layout's).
  if (lPublicFlags & eFbxPropertyAnimatable) ForwardStaticToTakeNodes(pIndex);
  return true;
}

#if defined(__GNUC__)
ZEVUDE_NOINLINE
#endif
void KFbxObject::ForwardStaticToTakeNodes(int pIndex) {
  KFbxProperty lProperty(this, pIndex);
  ForwardPropertyToTakeNodes(lProperty);
}

bool KFbxObject::StoreStaticDirect(int pIndex, uint32_t pMask, uint32_t pFlags, const void* pValue,
                                   EFbxType pType) {
  if (pIndex < 0 || pIndex >= StaticCount()) return false;
  return StoreStaticInSlot(pIndex, fbxvalues::StaticSlots(mKObject->GetPropertyLayout()), pMask,
                           pFlags, pValue, pType);
}

KFbxTypeHandle KFbxObject::GetPropertyDataTypeAt(int pIndex) const {
  if (pIndex < 0) return KFbxTypeHandle();
  // While none is removed, the list index of a static property is its
  // layout index.
  if ((!mStatic || mStatic->mRemovedCount == 0) && pIndex < StaticCount()) {
    return GetStaticDataType(pIndex);
  }
  const int lStatics = StaticListCount();
  if (pIndex < lStatics) {
    const int lSlot = StaticIndexAt(pIndex);
    return lSlot < 0 ? KFbxTypeHandle() : GetStaticDataType(lSlot);
  }
  const KFbxProperty* lHandle = mProperties.GetAt(pIndex - lStatics);
  return lHandle ? lHandle->GetPropertyDataType() : KFbxTypeHandle();
}

bool KFbxObject::SetFlagsAndValueAt(int pIndex, uint32_t pMask, uint32_t pFlags,
                                    const void* pValue, EFbxType pType) {
  if (pValue && pIndex >= 0) {
    // While none is removed, the list index of a static property is its
    // layout index (StoreStaticDirect refuses an index past the statics).
    const int lSlot = !mStatic || mStatic->mRemovedCount == 0 ? pIndex
                      : pIndex < StaticListCount()             ? StaticIndexAt(pIndex)
                                                               : -1;
    if (lSlot >= 0 && StoreStaticDirect(lSlot, pMask, pFlags, pValue, pType)) return true;
  }
  // What SetFlagsAndValue does once the direct store is ruled out (a
  // property made at run time never has one).
  KFbxProperty lProperty = GetProperty(pIndex);
  lProperty.ModifyFlags(pMask, pFlags);
  return lProperty.Set(pValue, pType);
}

KFbxObject::StaticValueRun::StaticValueRun(KFbxObject& pObject) : mObject(pObject) {
  if (const KPropertyLayout* lLayout = pObject.mKObject ? pObject.mKObject->GetPropertyLayout() : nullptr) {
    mSlots = fbxvalues::StaticSlots(lLayout);
    mStaticCount = mSlots ? pObject.StaticCount() : 0;
  }
}

bool KFbxObject::StaticValueRun::SetFlagsAndValueAt(int pIndex, uint32_t pMask, uint32_t pFlags,
                                                    const void* pValue, EFbxType pType) {
  // The object's store with the slots of the run (what a slot holds is its
  // layout's and never changes): while none is removed, the list index of
  // a static property is its layout index. mStaticCount is 0 without slots.
  const StaticState* const lState = mObject.mStatic;
  if (pValue && static_cast<uint32_t>(pIndex) < static_cast<uint32_t>(mStaticCount) &&
      (!lState || lState->mRemovedCount == 0) &&
      mObject.StoreStaticInSlot(pIndex, mSlots, pMask, pFlags, pValue, pType)) {
    return true;
  }
  return SetFlagsAndValueAnyWay(pIndex, pMask, pFlags, pValue, pType);
}

ZEVUDE_NOINLINE
bool KFbxObject::StaticValueRun::SetFlagsAndValueAnyWay(int pIndex, uint32_t pMask, uint32_t pFlags,
                                                        const void* pValue, EFbxType pType) {
  return mObject.SetFlagsAndValueAt(pIndex, pMask, pFlags, pValue, pType);
}

KFbxTypeHandle KFbxObject::StaticValueRun::GetDataTypeAt(int pIndex) const {
  const StaticState* const lState = mObject.mStatic;
  if (mSlots && pIndex >= 0 && pIndex < mStaticCount && (!lState || lState->mRemovedCount == 0)) {
    return static_cast<const fbxvalues::KFbxStaticSlot*>(mSlots)[pIndex].mType;
  }
  return mObject.GetPropertyDataTypeAt(pIndex);
}

int32_t KFbxObject::StaticValueRun::GetValueTypeAt(int pIndex) const {
  const StaticState* const lState = mObject.mStatic;
  if (static_cast<uint32_t>(pIndex) < static_cast<uint32_t>(mStaticCount) &&
      (!lState || lState->mRemovedCount == 0)) {
    return static_cast<const fbxvalues::KFbxStaticSlot*>(mSlots)[pIndex].mValueType;
  }
  return mObject.GetPropertyDataTypeAt(pIndex).GetType();
}

bool KFbxObject::AreStaticNamesChanged() const {
  return mKObject && mKObject->AreStaticNamesChanged();
}

void KFbxObject::FreeStaticState() {
  if (!mStatic) return;
  for (int i = 0; i < mStatic->mCount; ++i) DestroyStaticBody(i);
  delete mStatic;
  mStatic = nullptr;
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
