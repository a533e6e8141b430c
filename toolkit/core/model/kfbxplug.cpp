#include "core/model/kfbxplug.h"

#include <cstring>

#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxPlugInternalTypeId = 0;

const bool gKFbxPlugRegistered = [] {
  RegisterPlugType(&KFbxPlug_internal::ClassTypeInfo());
  return true;
}();

bool FbxClassTest(KPlug* pPlug, const KFbxClassId& pClassId) {
  KFbxPlug* lFbxPlug = KPlugToFbxPlug(pPlug);
  return lFbxPlug && lFbxPlug->IsRuntime(pClassId);
}

// The class id queries use: a null id stands for KFbxObject's.
KFbxClassIdInfo* QueryClass(const KFbxClassId& pClassId) {
  return (pClassId.IsValid() ? pClassId : KFbxObject::ClassId).GetClassIdInfo();
}

// A class query on a side of at most this many connections, for which the
// plug has no sub-list yet, reads that side itself: making the sub-list, and
// keeping it up to date at every later connection of the plug, costs more
// than the few class tests of the walk (most objects have a handful of
// connections and are asked about several classes).
constexpr int kWalkedSide = 8;

// The number of connections on one side of pPlug (kSources: its sources,
// else its destinations) that pFilter accepts when pIndex is -1; otherwise
// the public plug of the pIndex-th of them (from 0), null when there are not
// that many. The answer a sub-list with that filter would give.
struct SideWalk {
  int mCount;
  KFbxPlug* mPlug;
};

// The walk asking the filter itself, for a class test other than this file's.
SideWalk WalkSideThroughFilter(KPlug& pPlug, const KClassIdInfoFilter& pFilter, bool pSources,
                               int pIndex) {
  const int lSide = pSources ? pPlug.GetSrcCount() : pPlug.GetDstCount();
  int lCount = 0;
  for (int i = 0; i < lSide; ++i) {
    KPlug* lOther = pSources ? pPlug.GetSrcAt(i) : pPlug.GetDstAt(i);
    if (!pFilter.Accepts(lOther)) continue;
    if (lCount == pIndex) return {lCount, KPlugToFbxPlug(lOther)};
    ++lCount;
  }
  return {lCount, nullptr};
}

template <bool kSources>
SideWalk WalkSide(KPlug& pPlug, const KClassIdInfoFilter& pFilter, int pIndex) {
  // The filter's own test, made here without going through the filter for
  // each plug, when it is the one installed.
  if (GetFbxClassTest() != &FbxClassTest) {
    return WalkSideThroughFilter(pPlug, pFilter, kSources, pIndex);
  }
  const int lSide = kSources ? pPlug.GetSrcCount() : pPlug.GetDstCount();
  const KFbxClassId lClass(pFilter.GetClassIdInfo());
  int lCount = 0;
  for (int i = 0; i < lSide; ++i) {
    KFbxPlug* lOther = KPlugToFbxPlug(kSources ? pPlug.GetSrcAt(i) : pPlug.GetDstAt(i));
    if (!lOther || !lOther->IsRuntime(lClass)) continue;
    if (lCount == pIndex) return {lCount, lOther};
    ++lCount;
  }
  return {lCount, nullptr};
}

// Whether a query with pInfo's filter on the side of pPlug holding pSide
// connections walks that side (see kWalkedSide); otherwise pPlug's filtered
// query answers (it finds or makes the sub-list).
bool WalksSide(KPlug& pPlug, KFbxClassIdInfo& pInfo, int pSide) {
  // A class filter equals only itself: without sub-lists there is none for it.
  return pSide <= kWalkedSide &&
         (pPlug.GetSubListCount() == 0 || !pPlug.FindSubList(&pInfo.mFilter));
}

}  // namespace

KFbxClassId KFbxPlug::ClassId;

// --- KFbxPlug_internal ---------------------------------------------------------

KPlugTypeInfo& KFbxPlug_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxPlugInternalTypeId, "KFbxPlug_internal", &GetKPlugTypeInfo());
  return sInfo;
}

KFbxPlug_internal::KFbxPlug_internal(KFbxPlug* pFbxPlug) : mFbxPlug(pFbxPlug) {
  (void)gKFbxPlugRegistered;
  InstallFbxClassTest();
}

KFbxPlug_internal::~KFbxPlug_internal() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
}

const KPlugTypeInfo* KFbxPlug_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxPlug* KFbxPlug_internal::GetBackedFbxPlug() const { return mFbxPlug; }

void InstallFbxClassTest() { SetFbxClassTest(&FbxClassTest); }

// --- KFbxPlug: class and life --------------------------------------------------

KFbxPlug::KFbxPlug() = default;

KFbxPlug::~KFbxPlug() = default;

KFbxClassId KFbxPlug::GetClassId() const { return ClassId; }

void KFbxPlug::Destroy(bool pRecursive, bool pDependents) {
  // Sources destroyed with this plug may lead back to it (a scene that is a
  // source of its own source): the outer call finishes the job.
  if (mDestroying) return;
  mDestroying = true;
  if (KZevUdeManager* lManager = GetZevUdeManager()) lManager->UnregisterObject(this);
  Destruct(pRecursive, pDependents);
  delete this;
}

KZevUdeManager* KFbxPlug::GetZevUdeManager() const { return nullptr; }

bool KFbxPlug::Is(const KFbxClassId& pClassId) const { return GetClassId().Is(pClassId); }

bool KFbxPlug::IsRuntime(const KFbxClassId& pClassId) const {
  return GetRuntimeClassId().Is(pClassId);
}

bool KFbxPlug::SetRuntimeClassId(const KFbxClassId&) { return false; }

KFbxClassId KFbxPlug::GetRuntimeClassId() const { return GetClassId(); }

void KFbxPlug::SetUserTag(int) {}

int KFbxPlug::GetUserTag() const { return 0; }

bool KFbxPlug::ConnectNotify(const KFbxConnectEvent&) { return true; }

void KFbxPlug::CreateKObject() {}

void KFbxPlug::Destruct(bool, bool) {}

KPlug* KFbxPlug::GetKPlug(int) const { return nullptr; }

KPlug* KFbxPlug::GetKPlugForConnect(int) const { return nullptr; }

// --- KFbxPlug: connections -----------------------------------------------------

bool KFbxPlug::ConnectSrcObject(KFbxPlug* pObject) {
  if (!pObject) return false;
  if (!ConnectNotify({eFbxConnectRequestDst, pObject, this})) return false;
  if (!pObject->ConnectNotify({eFbxConnectRequestSrc, pObject, this})) return false;
  KPlug* lDst = GetKPlugForConnect(0);
  KPlug* lSrc = pObject->GetKPlugForConnect(0);
  ConnectNotify({eFbxConnectingDst, pObject, this});
  pObject->ConnectNotify({eFbxConnectingSrc, pObject, this});
  const bool lResult = lDst && lSrc && lDst->ConnectSrc(lSrc, 0);
  ConnectNotify({eFbxConnectedDst, pObject, this});
  pObject->ConnectNotify({eFbxConnectedSrc, pObject, this});
  return lResult;
}

bool KFbxPlug::ConnectDstObject(KFbxPlug* pObject) {
  return pObject && pObject->ConnectSrcObject(this);
}

bool KFbxPlug::DisconnectSrcObject(KFbxPlug* pObject) {
  if (!pObject) return false;
  if (!ConnectNotify({eFbxDisconnectRequestDst, pObject, this})) return false;
  if (!pObject->ConnectNotify({eFbxDisconnectRequestSrc, pObject, this})) return false;
  KPlug* lDst = GetKPlugForConnect(0);
  KPlug* lSrc = pObject->GetKPlugForConnect(0);
  ConnectNotify({eFbxDisconnectingDst, pObject, this});
  pObject->ConnectNotify({eFbxDisconnectingSrc, pObject, this});
  const bool lResult = lDst && lSrc && lDst->DisconnectSrc(lSrc);
  ConnectNotify({eFbxDisconnectedDst, pObject, this});
  pObject->ConnectNotify({eFbxDisconnectedSrc, pObject, this});
  return lResult;
}

bool KFbxPlug::DisconnectDstObject(KFbxPlug* pObject) {
  return pObject && pObject->DisconnectSrcObject(this);
}

bool KFbxPlug::IsConnectedSrcObject(KFbxPlug* pObject) const {
  if (!pObject) return false;
  KPlug* lDst = GetKPlug(0);
  KPlug* lSrc = pObject->GetKPlug(0);
  return lDst && lSrc && lDst->IsConnectedLiveSrc(*lSrc);
}

bool KFbxPlug::IsConnectedDstObject(KFbxPlug* pObject) const {
  return pObject && pObject->IsConnectedSrcObject(const_cast<KFbxPlug*>(this));
}

bool KFbxPlug::ConnectSrcProperty(KFbxProperty& pProperty) { return ConnectSrcObject(&pProperty); }

bool KFbxPlug::IsConnectedSrcProperty(KFbxProperty& pProperty) const {
  return IsConnectedSrcObject(&pProperty);
}

int KFbxPlug::GetSrcObjectCount(const KFbxClassId& pClassId) const {
  return GetSrcObjectCountByFilter(QueryClass(pClassId));
}

KFbxPlug* KFbxPlug::GetSrcObject(const KFbxClassId& pClassId, int pIndex) const {
  return GetSrcObjectByFilter(QueryClass(pClassId), pIndex);
}

KFbxObject* KFbxPlug::FindSrcObject(const KFbxClassId& pClassId, const char* pName,
                                    int pStart) const {
  return FindSrcObjectByName(QueryClass(pClassId), pName, pStart);
}

KFbxPlug* KFbxPlug::GetDstObject(const KFbxClassId& pClassId, int pIndex) const {
  return GetDstObjectByFilter(QueryClass(pClassId), pIndex);
}

bool KFbxPlug::DisconnectAllSrcObject(const KFbxClassId& pClassId) {
  for (int i = GetSrcObjectCount(pClassId) - 1; i >= 0; --i) {
    DisconnectSrcObject(GetSrcObject(pClassId, i));
  }
  return true;
}

bool KFbxPlug::ReleaseAllSrcObjects(const KFbxClassId& pClassId) {
  return DisconnectAllSrcObject(pClassId);
}

bool KFbxPlug::ReleaseAllSrcObjectsDefault() { return DisconnectAllSrcObject(KFbxClassId()); }

int KFbxPlug::GetSrcPlugCount() const {
  KPlug* lPlug = GetKPlug(0);
  return lPlug ? lPlug->GetSrcCount() : 0;
}

KFbxPlug* KFbxPlug::GetSrcPlugAt(int pIndex) const {
  KPlug* lPlug = GetKPlug(0);
  if (!lPlug || pIndex < 0) return nullptr;
  return KPlugToFbxPlug(lPlug->GetSrcAt(pIndex));
}

int KFbxPlug::GetSrcObjectCountByFilter(KFbxClassIdInfo* pInfo) const {
  KPlug* lPlug = GetKPlug(0);
  if (!pInfo || !lPlug) return 0;
  if (WalksSide(*lPlug, *pInfo, lPlug->GetSrcCount())) {
    return WalkSide<true>(*lPlug, pInfo->mFilter, -1).mCount;
  }
  return lPlug->GetSrcCount(&pInfo->mFilter);
}

KFbxPlug* KFbxPlug::GetSrcObjectByFilter(KFbxClassIdInfo* pInfo, int pIndex) const {
  KPlug* lPlug = GetKPlug(0);
  if (!pInfo || !lPlug || pIndex < 0) return nullptr;
  if (WalksSide(*lPlug, *pInfo, lPlug->GetSrcCount())) {
    return WalkSide<true>(*lPlug, pInfo->mFilter, pIndex).mPlug;
  }
  return KPlugToFbxPlug(lPlug->GetSrcAt(pIndex, &pInfo->mFilter));
}

KFbxPlug* KFbxPlug::GetDstObjectByFilter(KFbxClassIdInfo* pInfo, int pIndex) const {
  KPlug* lPlug = GetKPlug(0);
  if (!pInfo || !lPlug || pIndex < 0) return nullptr;
  if (WalksSide(*lPlug, *pInfo, lPlug->GetDstCount())) {
    return WalkSide<false>(*lPlug, pInfo->mFilter, pIndex).mPlug;
  }
  return KPlugToFbxPlug(lPlug->GetDstAt(pIndex, &pInfo->mFilter));
}

KFbxObject* KFbxPlug::FindSrcObjectByName(KFbxClassIdInfo* pInfo, const char* pName,
                                          int pStart) const {
  if (!pInfo || !pName) return nullptr;
  const int lCount = GetSrcObjectCountByFilter(pInfo);
  for (int i = pStart < 0 ? 0 : pStart; i < lCount; ++i) {
    KFbxPlug* lSrc = GetSrcObjectByFilter(pInfo, i);
    if (!lSrc || !lSrc->Is(KFbxObject::ClassId)) continue;
    KFbxObject* lObject = static_cast<KFbxObject*>(lSrc);
    if (std::strcmp(lObject->GetName(), pName) == 0) return lObject;
  }
  return nullptr;
}

}  // namespace zevude_2006_11_1
