#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/engine/internal/kplugconnector.h"
#include "core/base/kalloc.h"
#include "core/base/kobjectarena.h"

namespace zevude_2006_11_1 {

namespace {

// Owner chains are short; the bound only stops a chain that loops.
const int kMaxOwnerClimb = 4096;

bool IsSubListOfOwner(const KPlug* pPlug) {
  return (pPlug->GetFlags() & kPlugSubList) && pPlug->GetOwner();
}

// A short list kept on the stack while a connection changes (a plug's
// sub-lists, their positions): most plugs have a few sub-lists, so most
// connections allocate nothing for them. Past kInline entries it moves to
// the toolkit's heap; Add fails (-1) only when that memory runs out.
template <typename T>
class ShortList {
 public:
  static constexpr int kInline = 16;

  ShortList() = default;
  ~ShortList() {
    if (mItems != mInline) KFree(mItems);
  }
  ShortList(const ShortList&) = delete;
  ShortList& operator=(const ShortList&) = delete;

  int Add(T pItem) {
    if (mCount == mCapacity) {
      if (mCapacity > INT_MAX / 2) return -1;
      T* lItems = static_cast<T*>(KMalloc(sizeof(T) * static_cast<size_t>(mCapacity) * 2));
      if (!lItems) return -1;
      std::memcpy(lItems, mItems, sizeof(T) * static_cast<size_t>(mCount));
      if (mItems != mInline) KFree(mItems);
      mItems = lItems;
      mCapacity *= 2;
    }
    mItems[mCount] = pItem;
    return mCount++;
  }
  void RemoveAt(int pIndex) {
    std::memmove(mItems + pIndex, mItems + pIndex + 1,
                 sizeof(T) * static_cast<size_t>(mCount - pIndex - 1));
    --mCount;
  }
  void Empty() { mCount = 0; }
  int GetCount() const { return mCount; }
  T GetAt(int pIndex) const { return mItems[pIndex]; }

 private:
  T mInline[kInline];
  T* mItems = mInline;
  int mCount = 0;
  int mCapacity = kInline;
};

using PlugList = ShortList<KPlug*>;
using PositionList = ShortList<int>;

// A copy of pPlug's sub-lists, so that handlers changing them do not disturb
// a walk.
void CopySubLists(KPlug& pPlug, PlugList& pOut) {
  for (int i = 0; i < pPlug.GetSubListCount(); ++i) pOut.Add(pPlug.GetSubListAt(i));
}

bool StillSubListOf(KPlug& pOwner, KPlug* pList) {
  for (int i = 0; i < pOwner.GetSubListCount(); ++i) {
    if (pOwner.GetSubListAt(i) == pList) return true;
  }
  return false;
}

}  // namespace

bool KPlugConnect(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore,
                  int pConnectionFlags) {
  return KPlugConnector::Connect(pSrc, pDstBefore, pDst, pSrcBefore, pConnectionFlags);
}

bool KPlugConnectAppend(KPlug* pSrc, KPlug* pDst, int pConnectionFlags) {
  return KPlugConnector::Connect(pSrc, nullptr, pDst, nullptr, pConnectionFlags);
}

bool KPlugConnectAt(KPlug* pSrc, int pDstIndex, KPlug* pDst, int pSrcIndex,
                    int pConnectionFlags) {
  KPlug* lDstBefore = pSrc ? pSrc->GetDstAt(pDstIndex) : nullptr;
  KPlug* lSrcBefore = pDst ? pDst->GetSrcAt(pSrcIndex) : nullptr;
  return KPlugConnector::Connect(pSrc, lDstBefore, pDst, lSrcBefore, pConnectionFlags);
}

bool KPlugDisconnect(KPlug* pSrc, KPlug* pDst) { return KPlugConnector::Disconnect(pSrc, pDst); }

bool KPlug::ReplaceSrc(KPlug* pOld, KPlug* pNew, int pDstIndex) {
  return KPlugConnector::Replace(this, true, pOld, pNew, pDstIndex);
}

bool KPlug::ReplaceDst(KPlug* pOld, KPlug* pNew, int pSrcIndex) {
  return KPlugConnector::Replace(this, false, pOld, pNew, pSrcIndex);
}

bool KPlugConnector::Resolve(KPlug*& pSrc, KPlug*& pDst, int& pFlags) {
  for (int lLevel = 0; lLevel < kMaxOwnerClimb; ++lLevel) {
    if (!pSrc || !pDst || pSrc == pDst) return false;
    if (pDst->mFlags & kPlugOneWayDestination) pFlags |= kConnectionOneWay;
    // A plug destroyed by a handler of the requests cannot be connected.
    const KPlug::LifeGuard lSrcGuard(pSrc);
    const KPlug::LifeGuard lDstGuard(pDst);
    if (!pDst->RequestSource(pSrc, 0) || !lSrcGuard.IsAlive() || !lDstGuard.IsAlive()) {
      return false;
    }
    if (!(pFlags & kConnectionOneWay) &&
        (!pSrc->RequestDestination(pDst, 0) || !lSrcGuard.IsAlive() || !lDstGuard.IsAlive())) {
      return false;
    }
    const bool lSrcUp = IsSubListOfOwner(pSrc);
    const bool lDstUp = IsSubListOfOwner(pDst);
    if (!lSrcUp && !lDstUp) return true;
    if (lSrcUp) pSrc = pSrc->mOwner;
    if (lDstUp) pDst = pDst->mOwner;
  }
  return false;
}

bool KPlugConnector::Connect(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore,
                             int pConnectionFlags) {
  int lFlags = pConnectionFlags;
  if (!Resolve(pSrc, pDst, lFlags)) return false;
  return Insert(pSrc, pDstBefore, pDst, pSrcBefore, lFlags);
}

int KPlugConnector::SubListPosition(const KPlug& pOwner, const KPlug& pList, int pOwnerPosition,
                                    bool pSources) {
  const int lOwnerCount = pSources ? pOwner.mSrcCount : pOwner.mDstCount;
  const int lListCount = pSources ? pList.mSrcCount : pList.mDstCount;
  if (pOwnerPosition >= lOwnerCount || lListCount == 0) return lListCount;
  const KPlugConnection* lOwner = pOwner.mConnections + (pSources ? 0 : pOwner.mSrcCount);
  const KPlugConnection* lList = pList.mConnections + (pSources ? 0 : pList.mSrcCount);
  // The sub-list's entries appear in the owner's list in the same order:
  // match them one after the other.
  int k = 0;
  for (int j = 0; j < lListCount; ++j) {
    while (k < lOwnerCount && lOwner[k].mPlug != lList[j].mPlug) ++k;
    if (k >= lOwnerCount) return lListCount;
    if (k >= pOwnerPosition) return j;
    ++k;
  }
  return lListCount;
}

int KPlugConnector::SourcePosition(const KPlug& pDst, const KPlug* pSrcBefore) {
  const int lPos = pSrcBefore ? pDst.FindSrcIndex(pSrcBefore) : -1;
  return lPos < 0 ? pDst.mSrcCount : lPos;
}

int KPlugConnector::DestinationPosition(const KPlug& pSrc, const KPlug* pDstBefore) {
  const int lPos = pDstBefore ? pSrc.FindDstIndex(pDstBefore) : -1;
  return lPos < 0 ? pSrc.mDstCount : lPos;
}

bool KPlugConnector::ReserveEnds(KPlug& pSrc, KPlug& pDst, bool pOneWay) {
  if (Reserve(pDst) && (pOneWay || Reserve(pSrc)) &&
      (!pOneWay || pSrc.mOneWayDsts.Add(&pDst) >= 0)) {
    return true;
  }
  if (pOneWay) ForgetOneWay(pSrc, &pDst);
  return false;
}

void KPlugConnector::InsertEnds(KPlug& pSrc, int pDstPos, KPlug& pDst, int pSrcPos, int pFlags) {
  PlaceSource(pDst, pSrcPos, KPlugConnection{&pSrc, static_cast<uint8_t>(pFlags)});
  if (!(pFlags & kConnectionOneWay)) {
    PlaceDestination(pSrc, pDstPos, KPlugConnection{&pDst, static_cast<uint8_t>(pFlags)});
  }
}

bool KPlugConnector::Insert(KPlug* pSrc, KPlug* pDstBefore, KPlug* pDst, KPlug* pSrcBefore,
                            int pFlags) {
  const bool lOneWay = (pFlags & kConnectionOneWay) != 0;
  // Handlers may destroy either plug while they hear about the connection:
  // before the insertion that cancels it, after it the destroyed plug has
  // taken the connection away again.
  const KPlug::LifeGuard lSrcGuard(pSrc);
  const KPlug::LifeGuard lDstGuard(pDst);
  auto lAlive = [&] { return lSrcGuard.IsAlive() && lDstGuard.IsAlive(); };

  // The announcements before the change may still refuse it.
  if (!pDst->SendConnectionEvent(nullptr, eSourceAdding, pDst, -1, pSrc, pFlags, nullptr) ||
      !lAlive()) {
    return false;
  }
  if (!lOneWay &&
      (!pSrc->SendConnectionEvent(nullptr, eDestinationAdding, pSrc, -1, pDst, pFlags, nullptr) ||
       !lAlive())) {
    return false;
  }

  // Most plugs have no sub-list: the connection is then its two entries and
  // their announcements alone.
  if (pDst->GetSubListCount() == 0 && (lOneWay || pSrc->GetSubListCount() == 0)) {
    const int lSrcPos = SourcePosition(*pDst, pSrcBefore);
    const int lDstPos = DestinationPosition(*pSrc, pDstBefore);
    if (!ReserveEnds(*pSrc, *pDst, lOneWay)) return false;
    InsertEnds(*pSrc, lDstPos, *pDst, lSrcPos, pFlags);
    pDst->SendConnectionEvent(nullptr, eSourceAdded, pDst, lSrcPos, pSrc, pFlags, nullptr);
    if (!lAlive() || lOneWay) return true;
    pSrc->SendConnectionEvent(nullptr, eDestinationAdded, pSrc, lDstPos, pDst, pFlags, nullptr);
    return true;
  }

  PlugList lDstLists, lSrcLists, lCandidates;
  CopySubLists(*pDst, lCandidates);
  for (int i = 0; i < lCandidates.GetCount(); ++i) {
    KPlug* lList = lCandidates.GetAt(i);
    if (StillSubListOf(*pDst, lList) && lList->RequestSource(pSrc, 0)) lDstLists.Add(lList);
    if (!lAlive()) return false;
  }
  if (!lOneWay) {
    lCandidates.Empty();
    CopySubLists(*pSrc, lCandidates);
    for (int i = 0; i < lCandidates.GetCount(); ++i) {
      KPlug* lList = lCandidates.GetAt(i);
      if (StillSubListOf(*pSrc, lList) && lList->RequestDestination(pDst, 0)) lSrcLists.Add(lList);
      if (!lAlive()) return false;
    }
  }
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    KPlug* lList = lDstLists.GetAt(i);
    if (!StillSubListOf(*pDst, lList)) continue;
    lList->SendConnectionEvent(nullptr, eSourceAdding, lList, -1, pSrc, pFlags, nullptr);
    if (!lAlive()) return false;
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    KPlug* lList = lSrcLists.GetAt(i);
    if (!StillSubListOf(*pSrc, lList)) continue;
    lList->SendConnectionEvent(nullptr, eDestinationAdding, lList, -1, pDst, pFlags, nullptr);
    if (!lAlive()) return false;
  }
  // Handlers may have dropped sub-lists meanwhile.
  for (int i = lDstLists.GetCount() - 1; i >= 0; --i) {
    if (!StillSubListOf(*pDst, lDstLists.GetAt(i))) lDstLists.RemoveAt(i);
  }
  for (int i = lSrcLists.GetCount() - 1; i >= 0; --i) {
    if (!StillSubListOf(*pSrc, lSrcLists.GetAt(i))) lSrcLists.RemoveAt(i);
  }

  // Positions, worked out after every announcement.
  const int lSrcPos = SourcePosition(*pDst, pSrcBefore);
  const int lDstPos = DestinationPosition(*pSrc, pDstBefore);
  PositionList lDstListPos, lSrcListPos;
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    lDstListPos.Add(SubListPosition(*pDst, *lDstLists.GetAt(i), lSrcPos, true));
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    lSrcListPos.Add(SubListPosition(*pSrc, *lSrcLists.GetAt(i), lDstPos, false));
  }
  if (lDstListPos.GetCount() != lDstLists.GetCount() ||
      lSrcListPos.GetCount() != lSrcLists.GetCount()) {
    return false;
  }

  // Room first, so that the insertion cannot stop half-way.
  if (!ReserveEnds(*pSrc, *pDst, lOneWay)) return false;
  bool lRoom = true;
  for (int i = 0; lRoom && i < lDstLists.GetCount(); ++i) lRoom = Reserve(*lDstLists.GetAt(i));
  for (int i = 0; lRoom && i < lSrcLists.GetCount(); ++i) lRoom = Reserve(*lSrcLists.GetAt(i));
  if (!lRoom) {
    if (lOneWay) ForgetOneWay(*pSrc, pDst);
    return false;
  }

  const KPlugConnection lToSrc{pSrc, static_cast<uint8_t>(pFlags)};
  const KPlugConnection lToDst{pDst, static_cast<uint8_t>(pFlags)};
  InsertEnds(*pSrc, lDstPos, *pDst, lSrcPos, pFlags);
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    InsertSource(*lDstLists.GetAt(i), lDstListPos.GetAt(i), lToSrc);
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    InsertDestination(*lSrcLists.GetAt(i), lSrcListPos.GetAt(i), lToDst);
  }

  pDst->SendConnectionEvent(nullptr, eSourceAdded, pDst, lSrcPos, pSrc, pFlags, nullptr);
  if (!lAlive()) return true;
  if (!lOneWay) {
    pSrc->SendConnectionEvent(nullptr, eDestinationAdded, pSrc, lDstPos, pDst, pFlags, nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    KPlug* lList = lDstLists.GetAt(i);
    if (!StillSubListOf(*pDst, lList)) continue;
    lList->SendConnectionEvent(nullptr, eSourceAdded, lList, lDstListPos.GetAt(i), pSrc, pFlags,
                               nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    KPlug* lList = lSrcLists.GetAt(i);
    if (!StillSubListOf(*pSrc, lList)) continue;
    lList->SendConnectionEvent(nullptr, eDestinationAdded, lList, lSrcListPos.GetAt(i), pDst,
                               pFlags, nullptr);
    if (!lAlive()) return true;
  }
  return true;
}

KPlug* KPlugConnector::TopOwner(KPlug* pPlug) {
  for (int lLevel = 0; lLevel < kMaxOwnerClimb && IsSubListOfOwner(pPlug); ++lLevel) {
    pPlug = pPlug->mOwner;
  }
  return pPlug;
}

bool KPlugConnector::Disconnect(KPlug* pSrc, KPlug* pDst) {
  if (!pSrc || !pDst) return false;
  pSrc = TopOwner(pSrc);
  pDst = TopOwner(pDst);
  if (!pDst->AcceptsSource(pSrc) || !pSrc->AcceptsDestination(pDst)) return false;
  int a = pDst->FindSrcIndex(pSrc);
  int b = pSrc->FindDstIndex(pDst);
  if (a == -1 && b == -1) return false;

  // The sub-lists that hear about the removal. When memory for these lists
  // runs out, the connection still goes: the sub-lists that could not be
  // listed lose it at the end without hearing of it (lListsShort).
  PlugList lDstLists, lSrcLists, lCandidates;
  bool lListsShort = false;
  if (a != -1) {
    CopySubLists(*pDst, lCandidates);
    lListsShort |= lCandidates.GetCount() != pDst->GetSubListCount();
    for (int i = 0; i < lCandidates.GetCount(); ++i) {
      if (lCandidates.GetAt(i)->AcceptsSource(pSrc)) {
        lListsShort |= lDstLists.Add(lCandidates.GetAt(i)) < 0;
      }
    }
  }
  if (b != -1) {
    lCandidates.Empty();
    CopySubLists(*pSrc, lCandidates);
    lListsShort |= lCandidates.GetCount() != pSrc->GetSubListCount();
    for (int i = 0; i < lCandidates.GetCount(); ++i) {
      if (lCandidates.GetAt(i)->AcceptsDestination(pDst)) {
        lListsShort |= lSrcLists.Add(lCandidates.GetAt(i)) < 0;
      }
    }
  }

  // Handlers may destroy either plug while they hear about the removal; the
  // destroyed plug takes the connection with it, and the rest is skipped.
  const KPlug::LifeGuard lSrcGuard(pSrc);
  const KPlug::LifeGuard lDstGuard(pDst);
  auto lAlive = [&] { return lSrcGuard.IsAlive() && lDstGuard.IsAlive(); };

  pDst->BeginConnectionChange();
  if (!lAlive()) return true;
  pSrc->BeginConnectionChange();
  if (!lAlive()) return true;
  if (a != -1) {
    pDst->SendConnectionEvent(nullptr, eSourceRemoving, pDst, a, pSrc,
                              pDst->mConnections[a].mFlags, nullptr);
    if (!lAlive()) return true;
  }
  if (b != -1 && b < pSrc->mDstCount) {
    pSrc->SendConnectionEvent(nullptr, eDestinationRemoving, pSrc, b, pDst,
                              pSrc->mConnections[pSrc->mSrcCount + b].mFlags, nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    KPlug* lList = lDstLists.GetAt(i);
    if (!StillSubListOf(*pDst, lList)) continue;
    lList->SendConnectionEvent(nullptr, eSourceRemoving, lList, -1, pSrc, 0, nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    KPlug* lList = lSrcLists.GetAt(i);
    if (!StillSubListOf(*pSrc, lList)) continue;
    lList->SendConnectionEvent(nullptr, eDestinationRemoving, lList, -1, pDst, 0, nullptr);
    if (!lAlive()) return true;
  }

  // Indexes again: the announcements may have changed the lists. A source
  // listed once that still stands where it was found is found there again,
  // without a walk of a long list (a scene's).
  const bool lSourceStays = a != -1 && a < pDst->mSrcCount && pDst->mConnections[a].mPlug == pSrc &&
                            pDst->mSourceIndex && pDst->mSourceIndex->Count(pSrc) == 1;
  if (!lSourceStays) a = pDst->FindSrcIndex(pSrc);
  b = pSrc->FindDstIndex(pDst);
  const int lFlags = a != -1 ? pDst->mConnections[a].mFlags
                             : (b != -1 ? pSrc->mConnections[pSrc->mSrcCount + b].mFlags : 0);
  PositionList lDstListPos, lSrcListPos;
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    KPlug* lList = lDstLists.GetAt(i);
    lListsShort |=
        lDstListPos.Add(StillSubListOf(*pDst, lList) ? lList->FindSrcIndex(pSrc) : -1) < 0;
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    KPlug* lList = lSrcLists.GetAt(i);
    lListsShort |=
        lSrcListPos.Add(StillSubListOf(*pSrc, lList) ? lList->FindDstIndex(pDst) : -1) < 0;
  }
  // A position that could not be stored reads as -1: that list is left to
  // the sweep below.
  auto lPosition = [](const PositionList& pPositions, int pIndex) {
    return pIndex < pPositions.GetCount() ? pPositions.GetAt(pIndex) : -1;
  };
  if (a != -1) RemoveSource(*pDst, a);
  if (b != -1) RemoveDestination(*pSrc, b);
  if (a != -1 && b == -1) ForgetOneWay(*pSrc, pDst);
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    if (lPosition(lDstListPos, i) >= 0) RemoveSource(*lDstLists.GetAt(i), lDstListPos.GetAt(i));
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    if (lPosition(lSrcListPos, i) >= 0) {
      RemoveDestination(*lSrcLists.GetAt(i), lSrcListPos.GetAt(i));
    }
  }
  if (lListsShort) {
    // No sub-list may keep a plug that may be destroyed next.
    for (int i = 0; i < pDst->GetSubListCount(); ++i) {
      KPlug* lList = pDst->GetSubListAt(i);
      const int lAt = lList->FindSrcIndex(pSrc);
      if (lAt >= 0) RemoveSource(*lList, lAt);
    }
    for (int i = 0; i < pSrc->GetSubListCount(); ++i) {
      KPlug* lList = pSrc->GetSubListAt(i);
      const int lAt = lList->FindDstIndex(pDst);
      if (lAt >= 0) RemoveDestination(*lList, lAt);
    }
  }

  if (a != -1) {
    pDst->SendConnectionEvent(nullptr, eSourceRemoved, pDst, a, pSrc, lFlags, nullptr);
    if (!lAlive()) return true;
  }
  if (b != -1) {
    pSrc->SendConnectionEvent(nullptr, eDestinationRemoved, pSrc, b, pDst, lFlags, nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lDstLists.GetCount(); ++i) {
    KPlug* lList = lDstLists.GetAt(i);
    if (lPosition(lDstListPos, i) < 0 || !StillSubListOf(*pDst, lList)) continue;
    lList->SendConnectionEvent(nullptr, eSourceRemoved, lList, lDstListPos.GetAt(i), pSrc, lFlags,
                               nullptr);
    if (!lAlive()) return true;
  }
  for (int i = 0; i < lSrcLists.GetCount(); ++i) {
    KPlug* lList = lSrcLists.GetAt(i);
    if (lPosition(lSrcListPos, i) < 0 || !StillSubListOf(*pSrc, lList)) continue;
    lList->SendConnectionEvent(nullptr, eDestinationRemoved, lList, lSrcListPos.GetAt(i), pDst,
                               lFlags, nullptr);
    if (!lAlive()) return true;
  }
  pDst->EndConnectionChange();
  if (!lAlive()) return true;
  pSrc->EndConnectionChange();
  if (!lAlive()) return true;

  if (!pSrc->IsConnectionPairLogged(pDst, pSrc)) {
    pDst->ConnectionRemoved(pDst);
    if (lSrcGuard.IsAlive()) pSrc->ConnectionRemoved(pSrc);
  }
  // False when the announcements' handlers had removed it already.
  return a != -1 || b != -1;
}

bool KPlugConnector::NotifyReplace(KPlug* pDstSide, KPlug* pSrcSide, KPlug* pNew, bool pBegin) {
  const int lDstCode = pBegin ? eReplaceDestinationSideBegin : eReplaceDestinationSideEnd;
  const int lSrcCode = pBegin ? eReplaceSourceSideBegin : eReplaceSourceSideEnd;
  const KPlug::LifeGuard lDstGuard(pDstSide);
  const KPlug::LifeGuard lSrcGuard(pSrcSide);
  auto lAlive = [&] { return lSrcGuard.IsAlive() && lDstGuard.IsAlive(); };
  pDstSide->SendConnectionEvent(nullptr, lDstCode, pDstSide, -1, pSrcSide, 0, pNew);
  if (!lAlive()) return false;
  pSrcSide->SendConnectionEvent(nullptr, lSrcCode, pSrcSide, -1, pDstSide, 0, pNew);
  if (!lAlive()) return false;
  PlugList lLists;
  CopySubLists(*pDstSide, lLists);
  for (int i = 0; i < lLists.GetCount(); ++i) {
    if (!StillSubListOf(*pDstSide, lLists.GetAt(i))) continue;
    lLists.GetAt(i)->SendConnectionEvent(nullptr, lDstCode, pDstSide, -1, pSrcSide, 0, pNew);
    if (!lAlive()) return false;
  }
  lLists.Empty();
  CopySubLists(*pSrcSide, lLists);
  for (int i = 0; i < lLists.GetCount(); ++i) {
    if (!StillSubListOf(*pSrcSide, lLists.GetAt(i))) continue;
    lLists.GetAt(i)->SendConnectionEvent(nullptr, lSrcCode, pSrcSide, -1, pDstSide, 0, pNew);
    if (!lAlive()) return false;
  }
  return true;
}

bool KPlugConnector::Replace(KPlug* pPlug, bool pReplaceSource, KPlug* pOld, KPlug* pNew,
                             int pOtherIndex) {
  if (!pPlug || !pOld) return false;
  const int lPos = pReplaceSource ? pPlug->FindSrcIndex(pOld) : pPlug->FindDstIndex(pOld);
  if (lPos < 0) return false;
  KPlug* lDstSide = pReplaceSource ? pPlug : pOld;
  KPlug* lSrcSide = pReplaceSource ? pOld : pPlug;
  // A side destroyed by a handler on the way ends the replacement; a new
  // plug destroyed on the way makes it a refused one.
  const KPlug::LifeGuard lPlugGuard(pPlug);
  const KPlug::LifeGuard lOldGuard(pOld);
  const KPlug::LifeGuard lNewGuard(pNew);
  auto lSidesAlive = [&] { return lPlugGuard.IsAlive() && lOldGuard.IsAlive(); };
  if (!NotifyReplace(lDstSide, lSrcSide, pNew, true)) return false;

  // The new connection is asked for before the old one goes, so that a
  // refusal keeps the old connection.
  KPlug* lNewSrc = pReplaceSource ? pNew : pPlug;
  KPlug* lNewDst = pReplaceSource ? pPlug : pNew;
  int lFlags = 0;
  bool lResult = lNewGuard.IsAlive() && Resolve(lNewSrc, lNewDst, lFlags);
  if (!lSidesAlive()) return false;
  bool lRemoved = false;
  if (lResult && lNewGuard.IsAlive()) {
    // What restoring the old connection would need.
    const int lOldFlags = pReplaceSource ? pPlug->GetSrcConnectionFlags(lPos)
                                         : pPlug->GetDstConnectionFlags(lPos);
    const int lOldOtherPos =
        pReplaceSource ? pOld->FindDstIndex(pPlug) : pOld->FindSrcIndex(pPlug);
    lResult = Disconnect(lSrcSide, lDstSide);
    if (!lSidesAlive()) return false;
    if (lResult) {
      lRemoved = true;
      lResult = lNewGuard.IsAlive();
      if (lResult) {
        KPlug* lSameSideMarker = pReplaceSource ? pPlug->GetSrcAt(lPos) : pPlug->GetDstAt(lPos);
        KPlug* lOtherMarker =
            pReplaceSource ? pNew->GetDstAt(pOtherIndex) : pNew->GetSrcAt(pOtherIndex);
        if (pReplaceSource) {
          lResult = Insert(lNewSrc, lOtherMarker, lNewDst, lSameSideMarker, lFlags);
        } else {
          lResult = Insert(lNewSrc, lSameSideMarker, lNewDst, lOtherMarker, lFlags);
        }
        if (!lSidesAlive()) return false;
      }
      if (!lResult) {
        // Put the old connection back where it was.
        KPlug* lPlugMarker = pReplaceSource ? pPlug->GetSrcAt(lPos) : pPlug->GetDstAt(lPos);
        KPlug* lOldMarker =
            pReplaceSource ? pOld->GetDstAt(lOldOtherPos) : pOld->GetSrcAt(lOldOtherPos);
        if (pReplaceSource) {
          lRemoved = !Insert(pOld, lOldMarker, pPlug, lPlugMarker, lOldFlags);
        } else {
          lRemoved = !Insert(pPlug, lPlugMarker, pOld, lOldMarker, lOldFlags);
        }
        if (!lSidesAlive()) return false;
      }
    }
  } else {
    lResult = false;
  }

  if (!NotifyReplace(lDstSide, lSrcSide, pNew, false)) return lResult;
  if (lRemoved) {
    const KPlug::LifeGuard lDstSideGuard(lDstSide);
    lSrcSide->ConnectionRemoved(lSrcSide);
    if (lDstSideGuard.IsAlive()) lDstSide->ConnectionRemoved(lDstSide);
  }
  return lResult;
}

bool KPlugConnector::Grow(KPlug& pPlug) {
  const int lCount = pPlug.mSrcCount + pPlug.mDstCount;
  const int lNeeded = lCount + 1;
  KPlugConnection* lStorage = pPlug.mConnections - pPlug.mFrontRoom;
  // Room left at the front by removals is taken back by moving the entries
  // down, when it is large enough that a list used as a queue is not moved
  // for each entry (or the list is short); otherwise the storage grows.
  if (pPlug.mFrontRoom > 0 && lNeeded <= pPlug.mCapacity &&
      (pPlug.mFrontRoom * 4 >= pPlug.mCapacity || lCount <= 32)) {
    std::memmove(lStorage, pPlug.mConnections, sizeof(KPlugConnection) * static_cast<size_t>(lCount));
    pPlug.mConnections = lStorage;
    pPlug.mFrontRoom = 0;
    return true;
  }
  // Most plugs hold a few connections: they get room for two, then four
  // (an object, its scene and a parent or an attribute take one or two
  // steps, not one a connection); past that the room grows by half, so that
  // a plug gathering many connections (a scene, a shared material) is not
  // copied for each one.
  const int kSmallRoom = 4;
  int lCapacity = lNeeded;
  if (lNeeded <= kSmallRoom) {
    lCapacity = lNeeded <= 2 ? 2 : kSmallRoom;
  } else if (pPlug.mCapacity <= INT_MAX / 3 * 2) {
    lCapacity = std::max(lNeeded, pPlug.mCapacity + pPlug.mCapacity / 2);
  }
  // The storage comes from the arena of the manager making or reading the
  // plug's objects, when there is one.
  void* lNew = KObjectArena::AllocateTagged(KObjectArena::GetCurrent(),
                                            sizeof(KPlugConnection) * static_cast<size_t>(lCapacity));
  if (!lNew) return false;
  KPlugConnection* lEntries = static_cast<KPlugConnection*>(lNew);
  if (lCount > 0)
    std::memcpy(lEntries, pPlug.mConnections, sizeof(KPlugConnection) * static_cast<size_t>(lCount));
  if (pPlug.mConnections) KObjectArena::FreeTagged(lStorage);
  pPlug.mConnections = lEntries;
  pPlug.mFrontRoom = 0;
  pPlug.mCapacity = lCapacity;
  return true;
}

void KPlugConnector::DropSourceIndex(KPlug& pPlug) {
  KPlugSourceIndex::Destroy(pPlug.mSourceIndex);
  pPlug.mSourceIndex = nullptr;
}

bool KPlugConnector::InsertSource(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry) {
  if (!Reserve(pPlug)) return false;
  PlaceSource(pPlug, pIndex, pEntry);
  return true;
}

void KPlugConnector::PlaceSource(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry) {
  if (pIndex < 0 || pIndex > pPlug.mSrcCount) pIndex = pPlug.mSrcCount;
  KPlugConnection* lAt = pPlug.mConnections + pIndex;
  const int lMoved = pPlug.mSrcCount + pPlug.mDstCount - pIndex;
  if (lMoved > 0) std::memmove(lAt + 1, lAt, sizeof(KPlugConnection) * static_cast<size_t>(lMoved));
  *lAt = pEntry;
  ++pPlug.mSrcCount;
  if (pPlug.mSourceIndex) {
    if (!pPlug.mSourceIndex->Add(pEntry.mPlug, pIndex)) DropSourceIndex(pPlug);
  } else if (pPlug.mSrcCount > KPlugSourceIndex::kIndexedSources) {
    // Sized for twice the sources it starts with, so that a growing list
    // does not rehash soon.
    pPlug.mSourceIndex = KPlugSourceIndex::Create(pPlug.mSrcCount * 2);
    for (int i = 0; pPlug.mSourceIndex && i < pPlug.mSrcCount; ++i) {
      if (!pPlug.mSourceIndex->Add(pPlug.mConnections[i].mPlug, i)) DropSourceIndex(pPlug);
    }
  }
}

bool KPlugConnector::InsertDestination(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry) {
  if (!Reserve(pPlug)) return false;
  PlaceDestination(pPlug, pIndex, pEntry);
  return true;
}

void KPlugConnector::PlaceDestination(KPlug& pPlug, int pIndex, const KPlugConnection& pEntry) {
  if (pIndex < 0 || pIndex > pPlug.mDstCount) pIndex = pPlug.mDstCount;
  KPlugConnection* lAt = pPlug.mConnections + pPlug.mSrcCount + pIndex;
  const int lMoved = pPlug.mDstCount - pIndex;
  if (lMoved > 0) std::memmove(lAt + 1, lAt, sizeof(KPlugConnection) * static_cast<size_t>(lMoved));
  *lAt = pEntry;
  ++pPlug.mDstCount;
}

void KPlugConnector::RemoveEntry(KPlug& pPlug, int pPosition) {
  const int lBefore = pPosition;
  const int lAfter = pPlug.mSrcCount + pPlug.mDstCount - pPosition - 1;
  KPlugConnection* lAt = pPlug.mConnections + pPosition;
  if (lBefore < lAfter) {
    // The entries before it move up one; the first slot becomes free room.
    if (lBefore > 0) {
      std::memmove(pPlug.mConnections + 1, pPlug.mConnections,
                   sizeof(KPlugConnection) * static_cast<size_t>(lBefore));
    }
    ++pPlug.mConnections;
    ++pPlug.mFrontRoom;
  } else if (lAfter > 0) {
    std::memmove(lAt, lAt + 1, sizeof(KPlugConnection) * static_cast<size_t>(lAfter));
  }
}

void KPlugConnector::RemoveSource(KPlug& pPlug, int pIndex) {
  if (pPlug.mSourceIndex) pPlug.mSourceIndex->Remove(pPlug.mConnections[pIndex].mPlug);
  RemoveEntry(pPlug, pIndex);
  --pPlug.mSrcCount;
}

void KPlugConnector::RemoveDestination(KPlug& pPlug, int pIndex) {
  RemoveEntry(pPlug, pPlug.mSrcCount + pIndex);
  --pPlug.mDstCount;
}

void KPlugConnector::FreeConnections(KPlug& pPlug) {
  DropSourceIndex(pPlug);
  if (pPlug.mConnections) KObjectArena::FreeTagged(pPlug.mConnections - pPlug.mFrontRoom);
  pPlug.mConnections = nullptr;
  pPlug.mSrcCount = pPlug.mDstCount = pPlug.mCapacity = pPlug.mFrontRoom = 0;
}

void KPlugConnector::ForgetOneWay(KPlug& pSrc, KPlug* pDst) {
  for (int i = pSrc.mOneWayDsts.GetCount() - 1; i >= 0; --i) {
    if (pSrc.mOneWayDsts.GetAt(i) == pDst) {
      pSrc.mOneWayDsts.RemoveAt(i);
      return;
    }
  }
}

void KPlugConnector::ForgetAll(KPlug& pPlug) {
  // Entries of a sub-list only mirror its owner's; nobody refers to it.
  auto lScrub = [&pPlug](KPlug& pOther) {
    for (int i = pOther.mSrcCount - 1; i >= 0; --i) {
      if (pOther.mConnections[i].mPlug == &pPlug) RemoveSource(pOther, i);
    }
    for (int i = pOther.mDstCount - 1; i >= 0; --i) {
      if (pOther.mConnections[pOther.mSrcCount + i].mPlug == &pPlug) RemoveDestination(pOther, i);
    }
    while (pOther.mOneWayDsts.GetCount() > 0) {
      const int lBefore = pOther.mOneWayDsts.GetCount();
      ForgetOneWay(pOther, &pPlug);
      if (pOther.mOneWayDsts.GetCount() == lBefore) break;
    }
    for (int i = 0; i < pOther.mSubLists.GetCount(); ++i) {
      KPlug* lList = pOther.mSubLists.GetAt(i);
      for (int j = lList->mSrcCount - 1; j >= 0; --j) {
        if (lList->mConnections[j].mPlug == &pPlug) RemoveSource(*lList, j);
      }
      for (int j = lList->mDstCount - 1; j >= 0; --j) {
        if (lList->mConnections[lList->mSrcCount + j].mPlug == &pPlug) RemoveDestination(*lList, j);
      }
    }
  };
  if (!(pPlug.mFlags & kPlugSubList) || !pPlug.mOwner) {
    for (int i = 0; i < pPlug.mSrcCount + pPlug.mDstCount; ++i) {
      KPlug* lOther = pPlug.mConnections[i].mPlug;
      if (lOther && lOther != &pPlug) lScrub(*lOther);
    }
    for (int i = 0; i < pPlug.mOneWayDsts.GetCount(); ++i) lScrub(*pPlug.mOneWayDsts.GetAt(i));
  }
  pPlug.mOneWayDsts.Clear();
  pPlug.mSrcCount = pPlug.mDstCount = 0;
}

}  // namespace zevude_2006_11_1
