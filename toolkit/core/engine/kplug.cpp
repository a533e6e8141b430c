#include "core/engine/kplug.h"

#include <new>

#include "core/engine/internal/kplughandletable.h"
#include "core/engine/internal/kplugconnector.h"

namespace zevude_2006_11_1 {

KPlug::KPlug()
    : mHandleEntry(nullptr),
      mOwner(nullptr),
      mConnections(nullptr),
      mSrcCount(0),
      mDstCount(0),
      mCapacity(0),
      mFrontRoom(0),
      mSubLists(16),
      mFlags(kPlugInitialFlags),
      mFilter(GetNonePlugTypeInfo().GetFilter()),
      mCallbacks(nullptr),
      mDispatchDepth(0),
      mOneWayDsts(16),
      mLifeGuards(nullptr),
      mSourceIndex(nullptr) {
  // A plug's lists live where the plug itself was drawn from.
  KObjectArena* lArena = KObjectArena::GetCurrent();
  mSubLists.SetArena(lArena);
  mOneWayDsts.SetArena(lArena);
}

KPlug::~KPlug() {
  // Walks running on this plug further up the stack learn that it is gone.
  for (LifeGuard* lGuard = mLifeGuards; lGuard; lGuard = lGuard->mPrevious) {
    lGuard->mPlug = nullptr;
  }
  mLifeGuards = nullptr;
  ReleaseConnections();
  ForgetAllConnections();
  // A sub-list destroyed by anyone but its owner leaves the owner's list.
  if ((mFlags & kPlugSubList) && mOwner) mOwner->RemoveSubList(this);
  if (mHandleEntry) {
    if (KPlugHandleTable* lTable = GetPlugHandleTable()) lTable->Release(mHandleEntry, this);
    mHandleEntry = nullptr;
  }
  if (mCallbacks) {
    for (int i = 0; i < mCallbacks->GetCount(); ++i) delete mCallbacks->GetAt(i);
    delete mCallbacks;
    mCallbacks = nullptr;
  }
  KPlugConnector::FreeConnections(*this);
}

void* KPlug::QueryInterface(uint32_t pId) {
  switch (pId) {
    case eIKObjectId:
      return static_cast<IKObject*>(this);
    case eICallbackId:
      return static_cast<ICallback*>(this);
    case eKPlugId:
      return this;
    default:
      return nullptr;
  }
}

void KPlug::Destroy(int) { delete this; }

void KPlug::Init(KWorld*) {}

void KPlug::Dispose() {
  SendObjectEvent(nullptr, eObjectEventDispose, this);
  mFlags |= kPlugDisposed;
  ReleaseConnections();
}

void KPlug::UnselectIfTracked() {}

bool KPlug::IsPlugTypeOf(int32_t pId) const {
  const KPlugTypeInfo* lInfo = GetPlugTypeInfo();
  return lInfo && lInfo->IsTypeOf(pId);
}

int32_t KPlug::GetPlugTypeId() const { return GetPlugTypeInfo()->GetTypeId(); }

const char* KPlug::GetPlugTypeName() const { return GetPlugTypeInfo()->GetName(); }

const KPlugTypeInfo* KPlug::GetPlugTypeInfo() const { return &GetKPlugTypeInfo(); }

int32_t KPlug::GetPlugClassNumber() const { return 2; }

const char* KPlug::GetPlugClassText() const { return ""; }

KPlug* KPlug::CreatePlug(KPlugFilter*) { return NewKPlug(); }

KFbxPlug* KPlug::GetBackedFbxPlug() const { return nullptr; }

bool KPlug::IsConnectionPairLogged(KPlug* pA, KPlug* pB) {
  return mOwner ? mOwner->IsConnectionPairLogged(pA, pB) : false;
}

bool KPlug::SendEvent(int pCode, KPlug* pPlug, const void* pNewValue, const void* pCurrentValue,
                      const void* pA, const void* pB) {
  if (ForwardsEvents()) return mOwner->SendEvent(pCode, pPlug, pNewValue, pCurrentValue, pA, pB);
  KPlugEvent lEvent{16, nullptr, pCode, pPlug, -1, nullptr, 0, nullptr, pNewValue, pCurrentValue,
                    pA, pB};
  DispatchLocally(lEvent);
  return true;
}

bool KPlug::SendObjectEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, const void* pData,
                            const void* pA, const void* pB) {
  if (ForwardsEvents()) return mOwner->SendObjectEvent(pChain, pCode, pPlug, pData, pA, pB);
  KPlugEvent lEvent{17, pChain, pCode, pPlug, -1, nullptr, 0, nullptr, pData, pA, pB, nullptr};
  DispatchLocally(lEvent);
  return true;
}

bool KPlug::SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                                KPlug* pOther, int pConnectionFlags, KPlug* pExtra) {
  if (ForwardsEvents()) {
    const KPlugChain lChain{pChain, this};
    return mOwner->SendConnectionEvent(&lChain, pCode, pPlug, pIndex, pOther, pConnectionFlags,
                                       pExtra);
  }
  // Most plugs have no local callback: nothing to build the record for.
  if (!mCallbacks) return true;
  KPlugEvent lEvent{18,     pChain,  pCode,   pPlug,   pIndex, pOther, pConnectionFlags,
                    pExtra, nullptr, nullptr, nullptr, nullptr};
  DispatchLocally(lEvent);
  return true;
}

void KPlug::ConnectionRemoved(KPlug* pPlug) {
  if (mOwner) mOwner->ConnectionRemoved(pPlug);
}

bool KPlug::SetOwner(KPlug* pOwner) {
  if (pOwner == mOwner) return false;
  if (pOwner) {
    // Refuse an owner chain that would come back to this plug.
    for (KPlug* lUp = pOwner; lUp; lUp = lUp->mOwner) {
      if (lUp == this) return false;
    }
    if (mOwner) SetOwner(nullptr);
    mOwner = pOwner;
    if (mFlags & kPlugSubList) pOwner->AddSubList(this);
    return true;
  }
  if ((mFlags & kPlugSubList) && mOwner) mOwner->RemoveSubList(this);
  mOwner = nullptr;
  return true;
}

int KPlug::GetPropertyCount() const { return 0; }

KProperty* KPlug::GetPropertyAt(int) const { return nullptr; }

bool KPlug::AdoptChild(KPlug* pChild) {
  if (!pChild || pChild == this || pChild->mOwner == this) return false;
  return pChild->SetOwner(this);
}

bool KPlug::ReleaseChild(KPlug* pChild) {
  if (!pChild || pChild->mOwner != this) return false;
  return pChild->SetOwner(nullptr);
}

bool KPlug::SendCode16() {
  return SendConnectionEvent(nullptr, eConnectionCode16, this, -1, nullptr, 0, nullptr);
}

bool KPlug::SendCode17() {
  return SendConnectionEvent(nullptr, eConnectionCode17, this, -1, nullptr, 0, nullptr);
}

void KPlug::BeginConnectionChange() {}

void KPlug::EndConnectionChange() {}

bool KPlug::ConnectSrc(KPlug* pSrc, int pConnectionFlags) {
  return KPlugConnect(pSrc, nullptr, this, nullptr, pConnectionFlags);
}

bool KPlug::ConnectDst(KPlug* pDst, int pConnectionFlags) {
  return KPlugConnect(this, nullptr, pDst, nullptr, pConnectionFlags);
}

bool KPlug::ConnectSrcAt(int pIndex, KPlug* pSrc, int pConnectionFlags) {
  return KPlugConnect(pSrc, nullptr, this, GetSrcAt(pIndex), pConnectionFlags);
}

bool KPlug::ConnectDstAt(int pIndex, KPlug* pDst, int pConnectionFlags) {
  return KPlugConnect(this, GetDstAt(pIndex), pDst, nullptr, pConnectionFlags);
}

bool KPlug::DisconnectSrc(KPlug* pSrc) { return KPlugDisconnect(pSrc, this); }

bool KPlug::DisconnectDst(KPlug* pDst) { return KPlugDisconnect(this, pDst); }

bool KPlug::DisconnectSrcAt(int pIndex) {
  KPlug* lSrc = GetSrcAt(pIndex);
  return lSrc && KPlugDisconnect(lSrc, this);
}

bool KPlug::DisconnectDstAt(int pIndex) {
  KPlug* lDst = GetDstAt(pIndex);
  return lDst && KPlugDisconnect(this, lDst);
}

void KPlug::DisconnectAllSrc() {
  const LifeGuard lGuard(this);
  for (int i = mSrcCount - 1; i >= 0;) {
    KPlugDisconnect(mConnections[i].mPlug, this);
    if (!lGuard.IsAlive()) return;
    i = i - 1 < mSrcCount - 1 ? i - 1 : mSrcCount - 1;
  }
}

void KPlug::DisconnectAllDst() {
  const LifeGuard lGuard(this);
  for (int i = mDstCount - 1; i >= 0;) {
    KPlugDisconnect(this, mConnections[mSrcCount + i].mPlug);
    if (!lGuard.IsAlive()) return;
    i = i - 1 < mDstCount - 1 ? i - 1 : mDstCount - 1;
  }
}

bool KPlug::SetSrcAt(int pIndex, KPlug* pPlug) {
  if (pIndex >= 0 && pIndex < mSrcCount) return ReplaceSrc(mConnections[pIndex].mPlug, pPlug, -1);
  return ConnectSrc(pPlug);
}

bool KPlug::SetDstAt(int pIndex, KPlug* pPlug) {
  if (pIndex >= 0 && pIndex < mDstCount) {
    return ReplaceDst(mConnections[mSrcCount + pIndex].mPlug, pPlug, -1);
  }
  return ConnectDst(pPlug);
}

KPlug* KPlug::ListForQuery(KPlugFilter* pFilter, int pSideCount) {
  if (!pFilter) return this;
  if (KPlug* lFound = FindSubList(pFilter)) return lFound;
  // With nothing on that side the filtered answer is empty: no sub-list is
  // made for it (reading a new object's empty lists would otherwise make one
  // per class asked about). A later query, once there are connections, makes
  // it and fills it from this plug's lists.
  return pSideCount > 0 ? GetSubList(pFilter) : nullptr;
}

int KPlug::FilteredSrcCount(KPlugFilter* pFilter) {
  KPlug* lList = ListForQuery(pFilter, mSrcCount);
  return lList ? lList->mSrcCount : 0;
}

int KPlug::FilteredDstCount(KPlugFilter* pFilter) {
  KPlug* lList = ListForQuery(pFilter, mDstCount);
  return lList ? lList->mDstCount : 0;
}

KPlug* KPlug::FilteredSrcAt(int pIndex, KPlugFilter* pFilter) {
  KPlug* lList = ListForQuery(pFilter, mSrcCount);
  if (!lList || pIndex < 0 || pIndex >= lList->mSrcCount) return nullptr;
  return lList->mConnections[pIndex].mPlug;
}

KPlug* KPlug::FilteredDstAt(int pIndex, KPlugFilter* pFilter) {
  KPlug* lList = ListForQuery(pFilter, mDstCount);
  if (!lList || pIndex < 0 || pIndex >= lList->mDstCount) return nullptr;
  return lList->mConnections[lList->mSrcCount + pIndex].mPlug;
}

int KPlug::GetSrcConnectionFlags(int pIndex) const {
  if (pIndex < 0 || pIndex >= mSrcCount) return -1;
  return mConnections[pIndex].mFlags;
}

int KPlug::GetDstConnectionFlags(int pIndex) const {
  if (pIndex < 0 || pIndex >= mDstCount) return -1;
  return mConnections[mSrcCount + pIndex].mFlags;
}

int KPlug::FindSrcIndex(const KPlug* pPlug) const {
  if (mSourceIndex) {
    int lHint = 0;
    const int lCount = mSourceIndex->Count(pPlug, lHint);
    if (lCount == 0) return -1;
    if (lCount == 1) {
      // Its only entry is looked for around where it was last known to
      // stand (below first: entries before it going is what moves it most
      // often) and from both ends of the list at once: one in the middle of
      // a long list (a scene's, as its objects go one by one) costs no walk
      // of half the list, nor one near an end (lists are emptied from the
      // front when a scene goes).
      if (lHint >= mSrcCount) lHint = mSrcCount - 1;
      if (lHint < 0) lHint = 0;
      for (int d = 0, lLast = mSrcCount - 1; d <= lLast - d; ++d) {
        const int lAt[4] = {lHint - d, lHint + 1 + d, d, lLast - d};
        for (int lPosition : lAt) {
          if (lPosition >= 0 && lPosition <= lLast && mConnections[lPosition].mPlug == pPlug) {
            if (lPosition != lHint) mSourceIndex->SetHint(pPlug, lPosition);
            return lPosition;
          }
        }
      }
      return -1;
    }
  }
  for (int i = mSrcCount - 1; i >= 0; --i) {
    if (mConnections[i].mPlug == pPlug) return i;
  }
  return -1;
}

bool KPlug::IsConnectedLiveSrc(const KPlug& pSource) const {
  // Between two plugs that are not sub-lists, a connection is listed on both
  // sides (a one-way one among the source's one-way destinations), so the
  // shorter side answers: a plug with thousands of sources, a scene, is not
  // searched through for every new one. Sub-lists list what their owner's
  // connections are, not their own.
  const int lSourceSide = pSource.mDstCount + pSource.mOneWayDsts.GetCount();
  if (!((mFlags | pSource.mFlags) & kPlugSubList) && lSourceSide < mSrcCount) {
    if (pSource.FindDstIndex(this) >= 0) return true;
    for (int i = 0; i < pSource.mOneWayDsts.GetCount(); ++i) {
      if (pSource.mOneWayDsts.GetAt(i) == this) return true;
    }
    return false;
  }
  return FindSrcIndex(&pSource) >= 0;
}

int KPlug::FindDstIndex(const KPlug* pPlug) const {
  for (int i = mDstCount - 1; i >= 0; --i) {
    if (mConnections[mSrcCount + i].mPlug == pPlug) return i;
  }
  return -1;
}

void KPlug::ModifyFlags(uint32_t pFlags, bool pOn) {
  if (pOn) {
    mFlags |= pFlags;
  } else {
    mFlags &= ~pFlags;
  }
}

void KPlug::SetFilter(KPlugFilter* pFilter, uint32_t pSubListFlag) {
  mFilter = pFilter ? pFilter : GetNonePlugTypeInfo().GetFilter();
  pSubListFlag &= kPlugSubList;
  if (pSubListFlag == (mFlags & kPlugSubList)) return;
  mFlags = (mFlags & ~kPlugSubList) | pSubListFlag;
  if (pSubListFlag && mOwner) mOwner->AddSubList(this);
}

bool KPlug::AcceptsSource(KPlug* pPlug) const {
  return (mFlags & kPlugAcceptsSources) && mFilter->Accepts(pPlug);
}

bool KPlug::AcceptsDestination(KPlug* pPlug) const {
  return (mFlags & kPlugAcceptsDestinations) && mFilter->Accepts(pPlug);
}

bool KPlug::RequestSource(KPlug* pPlug, int pConnectionFlags) {
  return AcceptsSource(pPlug) &&
         SendConnectionEvent(nullptr, eRequestSource, this, -1, pPlug, pConnectionFlags, nullptr);
}

bool KPlug::RequestDestination(KPlug* pPlug, int pConnectionFlags) {
  return AcceptsDestination(pPlug) &&
         SendConnectionEvent(nullptr, eRequestDestination, this, -1, pPlug, pConnectionFlags,
                             nullptr);
}

KPlug* KPlug::FindSubList(KPlugFilter* pFilter) {
  if (!pFilter || pFilter->IsEqual(GetNonePlugTypeInfo().GetFilter()) ||
      pFilter->IsEqual(GetKPlugTypeInfo().GetFilter())) {
    return this;
  }
  for (int i = mSubLists.GetCount() - 1; i >= 0; --i) {
    KPlug* lList = mSubLists.GetAt(i);
    if (pFilter->IsEqual(lList->mFilter)) return lList;
  }
  return nullptr;
}

KPlug* KPlug::GetSubList(KPlugFilter* pFilter) {
  if (KPlug* lFound = FindSubList(pFilter)) return lFound;
  KPlug* lList = CreatePlug(pFilter);
  if (!lList) return nullptr;
  AdoptChild(lList);
  lList->mFlags |= kPlugAutoSubList;
  lList->SetFilter(pFilter, kPlugSubList);
  if (FindSubList(pFilter) != lList) {
    // It could not join the sub-lists (no memory): do not leak it.
    lList->mFlags &= ~kPlugSubList;
    lList->Destroy();
    return nullptr;
  }
  return lList;
}

bool KPlug::AddSubList(KPlug* pPlug) {
  if (!pPlug || pPlug == this) return false;
  if (mSubLists.Add(pPlug) < 0) return false;
  for (int i = 0; i < mSrcCount; ++i) {
    if (pPlug->AcceptsSource(mConnections[i].mPlug)) {
      KPlugConnector::InsertSource(*pPlug, pPlug->mSrcCount, mConnections[i]);
    }
  }
  for (int i = 0; i < mDstCount; ++i) {
    const KPlugConnection lEntry = mConnections[mSrcCount + i];
    if (pPlug->AcceptsDestination(lEntry.mPlug)) {
      KPlugConnector::InsertDestination(*pPlug, pPlug->mDstCount, lEntry);
    }
  }
  return true;
}

bool KPlug::RemoveSubList(KPlug* pPlug) {
  for (int i = 0; i < mSubLists.GetCount(); ++i) {
    if (mSubLists.GetAt(i) == pPlug) return mSubLists.RemoveAt(i);
  }
  return false;
}

void KPlug::ReleaseSubLists() {
  while (mSubLists.GetCount() > 0) {
    const int i = mSubLists.GetCount() - 1;
    KPlug* lList = mSubLists.GetAt(i);
    mSubLists.RemoveAt(i);
    if (lList->mFlags & kPlugAutoSubList) {
      lList->mFlags |= kPlugDisposed;
      lList->Destroy();
    }
  }
}

KPlugHandleEntry* KPlug::GetHandleEntry() {
  KPlugHandleTable* lTable = GetPlugHandleTable();
  if (!lTable) return nullptr;
  // An entry of a table that has been destroyed since, or one handed to
  // another plug since, is not ours any more.
  if (mHandleEntry && lTable->Owns(mHandleEntry) && mHandleEntry->mPlug == this &&
      mHandleEntry->mSerial != kFreeHandleSerial) {
    return mHandleEntry;
  }
  mHandleEntry = lTable->Acquire(NextPlugHandleSerial(), this);
  return mHandleEntry;
}

bool KPlug::AddCallback(ICallback* pReceiver, KCallbackFunction pFunction) {
  if (!pReceiver || !pFunction) return false;
  if (!mCallbacks) {
    mCallbacks = new (std::nothrow) KTypedArray<CallbackRecord*>(16);
    if (!mCallbacks) return false;
  }
  auto* lRecord = new (std::nothrow) CallbackRecord{pReceiver, pFunction, 1};
  if (!lRecord) return false;
  if (mCallbacks->Add(lRecord) < 0) {
    delete lRecord;
    return false;
  }
  return true;
}

bool KPlug::RemoveCallback(ICallback* pReceiver, KCallbackFunction pFunction) {
  if (!mCallbacks) return false;
  for (int i = 0; i < mCallbacks->GetCount(); ++i) {
    CallbackRecord* lRecord = mCallbacks->GetAt(i);
    if (lRecord->mState == 1 && lRecord->mReceiver == pReceiver && lRecord->mFunction == pFunction) {
      lRecord->mState = 0;
      PruneCallbacks();
      return true;
    }
  }
  return false;
}

void KPlug::DispatchLocally(KPlugEvent& pEvent) {
  if (!mCallbacks) return;
  const LifeGuard lGuard(this);
  ++mDispatchDepth;
  // Records added meanwhile are appended and called too; removed ones are
  // only marked, so indexes stay put until the outermost dispatch ends.
  for (int i = 0; i < mCallbacks->GetCount(); ++i) {
    CallbackRecord* lRecord = mCallbacks->GetAt(i);
    if (lRecord->mState == 1 && lRecord->mFunction) {
      (lRecord->mReceiver->*(lRecord->mFunction))(this, &pEvent);
      // A receiver destroyed the plug: its records are gone with it.
      if (!lGuard.IsAlive()) return;
    }
  }
  --mDispatchDepth;
  PruneCallbacks();
}

void KPlug::PruneCallbacks() {
  if (!mCallbacks || mDispatchDepth > 0) return;
  for (int i = mCallbacks->GetCount() - 1; i >= 0; --i) {
    CallbackRecord* lRecord = mCallbacks->GetAt(i);
    if (lRecord->mState == 0) {
      mCallbacks->RemoveAt(i);
      delete lRecord;
    }
  }
}

void KPlug::ReleaseConnections() {
  if (!(mFlags & kPlugSubList)) {
    DisconnectAllSrc();
    DisconnectAllDst();
    // One-way connections have no destination entry here; leave them too.
    for (int i = mOneWayDsts.GetCount() - 1; i >= 0;) {
      KPlugDisconnect(this, mOneWayDsts.GetAt(i));
      i = i - 1 < mOneWayDsts.GetCount() - 1 ? i - 1 : mOneWayDsts.GetCount() - 1;
    }
  }
  ReleaseSubLists();
}

void KPlug::ForgetAllConnections() { KPlugConnector::ForgetAll(*this); }

KPlug* NewKPlug() {
  KPlug* lPlug = new (std::nothrow) KPlug();
  if (lPlug) lPlug->Init(nullptr);
  return lPlug;
}

}  // namespace zevude_2006_11_1
