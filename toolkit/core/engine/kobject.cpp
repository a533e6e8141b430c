/*
 * Implements an object that sits in a graph of plugs, lists properties, belongs to a world and
 * reports what happens to it. Connection events enter through SendConnectionEvent, which asks the
 * object's own handlers, then the event target, then the base class, and stops at the first
 * refusal. Selection and source changes go out through Broadcast to the event target and the
 * destination objects. The property list shows static properties first, whose plugs are made on
 * demand, then the added ones. Dispose cuts connections, removes properties and leaves the world,
 * in that order; the destructor runs it when nobody has.
 */
#include "core/engine/kobject.h"

#include <atomic>
#include <new>

#include "core/engine/kobjecteventtarget.h"
#include "core/engine/kproperty.h"
#include "core/engine/kworld.h"

namespace zevude_2006_11_1 {

namespace {

// The process-wide selection counter; the first selection gives order 2.
// Objects of every manager and thread draw from it, each order once.
std::atomic<int32_t> gSelectionCounter{1};

// A null plug gives null here, as does a plug without the interface, so callers need a single test
// for "nobody to tell".
IKObjectEventTarget* AsEventTarget(KPlug* pPlug) {
  return dynamic_cast<IKObjectEventTarget*>(pPlug);
}

}  // namespace

// Names, world and callback list start out null. A selection order of 0 means never selected,
// since the counter hands out orders from 2 upwards.
KObject::KObject()
    : mWorld(nullptr),
      mWorldId(-2),
      mTransformClock(nullptr),
      mName(nullptr),
      mNameScratch(nullptr),
      mNameSpace(nullptr),
      mInitialNameSpace(nullptr),
      mFullName(nullptr),
      mFullNameDirty(true),
      mNameWalkRunning(false),
      mShortFullName(nullptr),
      mCallbackList(nullptr),
      mObjectFlags(kObjectInitialFlags),
      mStateFlags(0),
      mSelectionFlags(0),
      mSelectionOrder(0),
      mPairLog(16),
      mProperties(16) {}

KObject::~KObject() {
  // Disposal leaves the world and frees the properties the object made; an
  // object destroyed without it would leave both behind.
  if (!(GetFlags() & kPlugDisposed)) {
    // Unselecting comes before disposal so that the event target and the destinations, which
    // Dispose disconnects, still hear of it.
    UnselectIfTracked();
    Dispose();
  }
  // The plugs of the static properties go as the members of the classes
  // that declare them would.
  DestroyStaticProperties();
  delete mCallbackList;
  // OnConnectionRequest tests this pointer, so an event raised by the disconnects below finds no
  // list instead of a deleted one.
  mCallbackList = nullptr;
  // One disconnect may take several sources away, so the next index is the smaller of i - 1 and
  // the new last index: from i = 5 with 3 sources left, the walk goes on at 2.
  for (int i = GetSrcCount() - 1; i >= 0; i = i - 1 < GetSrcCount() - 1 ? i - 1 : GetSrcCount() - 1) {
    KPlug* lSrc = GetSrcAt(i);
    if (KPlugToKObject(lSrc)) KPlugDisconnect(lSrc, this);
  }
  // DisconnectAll leaves the connection to the event target in place, so it is cut here, at the
  // very end.
  if (KObject* lTarget = GetEventTarget()) lTarget->DisconnectSrc(this);
  if (mWorld) mWorld->UnregisterObject(this);
  // The object owns these texts. Those that were never made are null, which delete accepts.
  delete mName;
  delete mNameScratch;
  delete mNameSpace;
  delete mInitialNameSpace;
  delete mFullName;
  delete mShortFullName;
}

void* KObject::QueryInterface(uint32_t pId) {
  if (pId == eKObjectId) return this;
  return KPlug::QueryInterface(pId);
}

void KObject::Init(KWorld* pWorld) {
  if (pWorld) {
    // The old world is left before the new one is joined, so the object is not registered with
    // both. Calling Init again with the same world registers nothing, and a null world keeps the
    // present membership.
    if (mWorld && mWorld != pWorld) mWorld->UnregisterObject(this);
    if (mWorld != pWorld) pWorld->RegisterObject(this);
  }
  KPlug::Init(pWorld);
}

void KObject::Dispose() {
  // The flag goes up first because the steps below read it: ConnectionRemoved returns at once,
  // removed sources of properties are no longer reported to OnConnectionRequest, and
  // DestroyPropertyAt releases ownership of properties that live on.
  mStateFlags |= kObjectStateDisposing;
  // The broadcast must precede DisconnectAll, as it reaches the destinations through the
  // connections. Without an event target plug no dispose broadcast is sent at all.
  if (GetEventTargetPlug()) Broadcast(eBroadcastDispose);
  DisconnectAll();
  // Properties go while mWorld is still set, because RemovePropertyAt uses it to take each of them
  // out of the world.
  RemoveAllProperties();
  if (mWorld) mWorld->UnregisterObject(this);
  KPlug::Dispose();
}

void KObject::UnselectIfTracked() {
  if (GetEventTargetPlug()) SetSelectionFlags(mSelectionFlags & ~kSelectionSelected);
}

const KPlugTypeInfo* KObject::GetPlugTypeInfo() const { return &GetKObjectTypeInfo(); }

int32_t KObject::GetPlugClassNumber() const { return 1; }

// Tells whether a replacement of the connection between the two plugs is under way, given in
// either order. SendConnectionEvent logs a pair at the begin event and drops it at the end event.
bool KObject::IsConnectionPairLogged(KPlug* pA, KPlug* pB) {
  for (int i = 0; i < mPairLog.GetCount(); ++i) {
    const PairRecord lRecord = mPairLog.GetAt(i);
    if ((lRecord.mFirst == pA && lRecord.mSecond == pB) ||
        (lRecord.mFirst == pB && lRecord.mSecond == pA)) {
      return true;
    }
  }
  return false;
}

bool KObject::IsFree(int pArgument) {
  if (pArgument != 0) return false;
  if (GetSrcCount() > 0 || GetDstCount() > 1) return false;
  // A single destination is tolerated only when an event target plug is set; with two or more the
  // object is never free, target or not.
  if (GetDstCount() == 1 && !GetEventTargetPlug()) return false;
  // A property whose plug was never made has no connection.
  for (int i = 0; i < GetPropertyCount(); ++i) {
    KProperty* lProperty = PeekPropertyAt(i);
    if (lProperty && (lProperty->GetSrcCount() > 0 || lProperty->GetDstCount() > 0)) return false;
  }
  return true;
}

bool KObject::SendEvent(int pCode, KPlug* pPlug, const void* pNewValue, const void* pCurrentValue,
                        const void* pA, const void* pB) {
  // The event target hears the change before the base class does and has no say in the result,
  // which comes from the base class alone.
  if (IKObjectEventTarget* lTarget = AsEventTarget(GetEventTargetPlug())) {
    lTarget->OnValueEvent(this, pCode, pPlug, pNewValue, pCurrentValue);
  }
  return KPlug::SendEvent(pCode, pPlug, pNewValue, pCurrentValue, pA, pB);
}

bool KObject::SendObjectEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, const void* pData,
                              const void* pA, const void* pB) {
  if (IKObjectEventTarget* lTarget = AsEventTarget(GetEventTargetPlug())) {
    lTarget->OnObjectEvent(this, pCode, pPlug, pData, pA, pB);
  }
  return KPlug::SendObjectEvent(pChain, pCode, pPlug, pData, pA, pB);
}

// Returns false when a handler, the event target or the base class refuses the event. The
// replacement log is kept up to date first, whatever the later answer is.
bool KObject::SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                                  KPlug* pOther, int pConnectionFlags, KPlug* pExtra) {
  // Pairs whose connection is being replaced.
  switch (pCode) {
    case eReplaceSourceSideBegin:
    case eReplaceDestinationSideBegin: {
      const PairRecord lRecord{pPlug, pOther, pExtra,
                               static_cast<uint8_t>(pCode == eReplaceSourceSideBegin ? 1 : 0)};
      mPairLog.Add(lRecord);
      break;
    }
    case eReplaceSourceSideEnd:
    case eReplaceDestinationSideEnd: {
      // The end event removes the record its begin event logged.
      const bool lSourceSide = pCode == eReplaceSourceSideEnd;
      // Only the first match goes, and order and side must agree with the begin event. If the same
      // replacement was begun twice, one end event leaves one record, and the pair still counts as
      // logged.
      for (int i = 0; i < mPairLog.GetCount(); ++i) {
        const PairRecord lRecord = mPairLog.GetAt(i);
        if (lRecord.mFirst == pPlug && lRecord.mSecond == pOther &&
            (lRecord.mDirection != 0) == lSourceSide) {
          mPairLog.RemoveAt(i);
          break;
        }
      }
      break;
    }
    default:
      break;
  }

  bool lResult = true;
  // Requests and replacement events reach no handler below: the other end's
  // object is asked for only by the codes that use it.
  const bool lHandled = (pCode >= eSourceAdding && pCode <= eDestinationRemoved) ||
                        (pCode >= 14 && pCode <= eConnectionCode17);
  KObject* lOtherObject = lHandled ? KPlugToKObject(pOther) : nullptr;
  // The connection is the object's own when pPlug is the object itself. Otherwise it belongs to
  // another plug, such as a property, and only the request handler is asked in the branch further
  // down.
  if (lOtherObject && pPlug == this) {
    switch (pCode) {
      case eSourceAdding:
        // A refused request keeps OnConnectionChanged from running, so its broadcasts are not sent
        // for that event. The other three source codes work the same way.
        lResult = OnConnectionRequest(pPlug, eConnectionAdding, pOther, pIndex) &&
                  OnConnectionChanged(pPlug, eConnectionAdding, pOther, pIndex);
        break;
      case eSourceAdded:
        lResult = OnConnectionRequest(pPlug, eConnectionAdded, pOther, pIndex) &&
                  OnConnectionChanged(pPlug, eConnectionAdded, pOther, pIndex);
        break;
      case eSourceRemoving:
        lResult = OnConnectionRequest(pPlug, eConnectionRemoving, pOther, pIndex) &&
                  OnConnectionChanged(pPlug, eConnectionRemoving, pOther, pIndex);
        break;
      case eSourceRemoved:
        lResult = OnConnectionRequest(pPlug, eConnectionRemoved, pOther, pIndex) &&
                  OnConnectionChanged(pPlug, eConnectionRemoved, pOther, pIndex);
        break;
      case eDestinationAdding:
        lResult = OnDestinationChanged(pPlug, eConnectionAdding, pOther, pIndex);
        break;
      case eDestinationAdded:
        lResult = OnDestinationChanged(pPlug, eConnectionAdded, pOther, pIndex);
        break;
      case eDestinationRemoving:
        lResult = OnDestinationChanged(pPlug, eConnectionRemoving, pOther, pIndex);
        break;
      case eDestinationRemoved:
        lResult = OnDestinationChanged(pPlug, eConnectionRemoved, pOther, pIndex);
        break;
      case 14:
        lResult = OnConnectionChanged(pPlug, eConnectionKind14, pOther, pIndex);
        break;
      case 15:
        lResult = OnConnectionChanged(pPlug, eConnectionKind15, pOther, pIndex);
        break;
      default:
        break;
    }
  } else if (lOtherObject) {
    // Connections on other plugs cause no source broadcasts and no name-space step; destination
    // codes and codes 14 and 15 pass through with lResult still true.
    switch (pCode) {
      case eSourceAdding:
        lResult = OnConnectionRequest(pPlug, eConnectionAdding, pOther, pIndex);
        break;
      case eSourceAdded:
        lResult = OnConnectionRequest(pPlug, eConnectionAdded, pOther, pIndex);
        break;
      case eSourceRemoving:
        lResult = OnConnectionRequest(pPlug, eConnectionRemoving, pOther, pIndex);
        break;
      case eSourceRemoved:
        // During disposal the handler is skipped, but the event still goes on to the event target
        // and the base class.
        if (!(mStateFlags & kObjectStateDisposing)) {
          lResult = OnConnectionRequest(pPlug, eConnectionRemoved, pOther, pIndex);
        }
        break;
      default:
        break;
    }
  } else if (pCode == eConnectionCode16) {
    // Reached only when the other end is not an object, so the handler gets null for it. With an
    // object at the other end, codes 16 and 17 fall into the default cases above.
    lResult = OnConnectionRequest(pPlug, eConnectionCode16Kind, nullptr, pIndex);
  } else if (pCode == eConnectionCode17) {
    lResult = OnConnectionRequest(pPlug, eConnectionCode17Kind, nullptr, pIndex);
  }
  // A refusal by the object's own handlers ends the event here: neither the event target nor the
  // base class hears of it.
  if (!lResult) return false;

  if (IKObjectEventTarget* lTarget = AsEventTarget(GetEventTargetPlug())) {
    // Unlike value and object events, a connection event can be refused by the event target.
    if (!lTarget->OnConnectionEvent(this, pChain, pCode, pPlug, pIndex, pOther, pConnectionFlags,
                                    pExtra)) {
      return false;
    }
  }
  return KPlug::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pConnectionFlags,
                                    pExtra);
}

// Removes and destroys a reference property once its last source property is gone, since it has
// nothing left to refer to. During disposal it does nothing, because RemoveAllProperties empties
// the list anyway.
void KObject::ConnectionRemoved(KPlug* pPlug) {
  if (mStateFlags & kObjectStateDisposing) return;
  if (!pPlug || !pPlug->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) return;
  KProperty* lProperty = static_cast<KProperty*>(pPlug);
  const int lIndex = IndexOfProperty(lProperty);
  if (lIndex < 0) return;
  // A property being disposed or destroyed is on its way out already.
  if (!lProperty->IsReference() || (lProperty->GetFlags() & kPlugDisposed)) return;
  for (int j = 0; j < lProperty->GetSrcCount(); ++j) {
    KPlug* lSrc = lProperty->GetSrcAt(j);
    // One remaining source that is a property is enough to keep the reference; sources of other
    // types don't count.
    if (lSrc && lSrc->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) return;
  }
  if (RemovePropertyAt(lIndex)) lProperty->Destroy();
}

int KObject::GetPropertyCount() const { return StaticListCount() + mProperties.GetCount(); }

// Indices run over the listed static properties and then over mProperties: with 3 statics listed,
// index 4 is entry 1 of mProperties. For a static property this call makes the plug if needed,
// which PeekPropertyAt avoids.
KProperty* KObject::GetPropertyAt(int pIndex) const {
  if (pIndex < 0) return nullptr;
  const int lStatics = StaticListCount();
  // Making a static property's plug does not change what the object shows.
  if (pIndex < lStatics) return const_cast<KObject*>(this)->GetStaticProperty(StaticSlotAt(pIndex));
  return mProperties.GetAt(pIndex - lStatics);
}

void KObject::RemoveAllProperties() {
  // Listeners hear each property go: every plug is made first.
  if (mLayout && HasValueListeners()) MakeAllStaticProperties();
  // Destroying a property can take references to it out of this same list, so the index is pulled
  // back to the new end. It drops by at least one each round, so a failed removal can't keep the
  // loop running.
  for (int i = GetPropertyCount() - 1; i >= 0;
       i = i - 1 < GetPropertyCount() - 1 ? i - 1 : GetPropertyCount() - 1) {
    DestroyPropertyAt(i);
  }
}

void KObject::DisconnectAll() {
  for (int i = GetPropertyCount() - 1; i >= 0; --i) {
    // Disconnecting may destroy reference properties and shorten the list, so an index that now
    // lies past the end is skipped.
    if (i >= GetPropertyCount()) continue;
    // A property whose plug was never made has no connection.
    KProperty* lProperty = PeekPropertyAt(i);
    if (!lProperty) continue;
    // A reference property left without source is destroyed on the way.
    const LifeGuard lGuard(lProperty);
    lProperty->DisconnectAllSrc();
    if (lGuard.IsAlive()) lProperty->DisconnectAllDst();
  }
  DisconnectAllSrc();
  KPlug* lTargetPlug = GetEventTargetPlug();
  for (int i = GetDstCount() - 1; i >= 0; i = i - 1 < GetDstCount() - 1 ? i - 1 : GetDstCount() - 1) {
    KPlug* lDst = GetDstAt(i);
    // The event target stays connected so that it can still be told of what follows, such as the
    // removal of the properties in Dispose.
    if (lTargetPlug && lDst == lTargetPlug) continue;
    KPlugDisconnect(this, lDst);
  }
}

void KObject::Unselect() { SetSelectionFlags(mSelectionFlags & ~kSelectionSelected); }

void KObject::SetTrackerRecord(KPlug* pPlug) {
  mEventTarget = pPlug ? HdlKObject(pPlug) : HdlKObject();
}

// Tells the event target first, then every destination that is an object. pC reaches the event
// target only, and the answers of the receivers are ignored: the result is true in all cases.
bool KObject::Broadcast(int pCode, const void* pA, intptr_t pB, intptr_t pC) {
  if (pCode == eBroadcastDispose) SendObjectEvent(nullptr, eObjectEventDispose, this);
  if (IKObjectEventTarget* lTarget = AsEventTarget(GetEventTargetPlug())) {
    lTarget->OnBroadcast(this, pCode, pA, pB, pC);
  }
  for (int i = 0; i < GetDstCount(); ++i) {
    // The count is read again each round because a receiver may change the connections; a null
    // entry ends the walk.
    KPlug* lDst = GetDstAt(i);
    if (!lDst) break;
    if (KObject* lObject = KPlugToKObject(lDst)) lObject->OnBroadcast(pCode, this, pA, pB);
  }
  return true;
}

bool KObject::OnBroadcast(int, KObject*, const void*, intptr_t) { return false; }

bool KObject::BroadcastCode25() { return Broadcast(eBroadcastCode25); }

bool KObject::BroadcastCode26() { return Broadcast(eBroadcastCode26); }

// Returns whether the flags changed. Setting the same flags on a selected object returns false,
// yet it is still announced as a reselection, without a new selection order.
bool KObject::SetSelectionFlags(uint32_t pFlags) {
  if (pFlags == mSelectionFlags) {
    if (pFlags & kSelectionSelected) {
      Broadcast(eBroadcastReselected);
      SendObjectEvent(nullptr, eObjectEventReselected, this);
    }
    return false;
  }
  const uint32_t lOld = mSelectionFlags;
  // The new flags are stored before anything is sent, so a receiver that reads them sees the new
  // state.
  mSelectionFlags = pFlags;
  const bool lWasSelected = (lOld & kSelectionSelected) != 0;
  const bool lSelected = (pFlags & kSelectionSelected) != 0;
  if (lSelected && !lWasSelected) {
    // fetch_add returns the value before the addition, hence the + 1. Relaxed ordering is enough,
    // as the counter only has to give distinct numbers and guards no other data.
    mSelectionOrder = gSelectionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    Broadcast(eBroadcastSelected);
    SendObjectEvent(nullptr, eObjectEventSelected, this);
  } else if (!lSelected && lWasSelected) {
    Broadcast(eBroadcastUnselected);
    SendObjectEvent(nullptr, eObjectEventUnselected, this);
  } else if (lSelected) {
    // The object stays selected while another flag changes. It still moves to the newest order, so
    // turning on the second flag sends the reselected broadcast and then the one for that flag.
    mSelectionOrder = gSelectionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    Broadcast(eBroadcastReselected);
    SendObjectEvent(nullptr, eObjectEventReselected, this);
  }
  // The exclusive or leaves the bits that differ, so this part runs only when the second flag
  // really changed, whatever happened to the selection.
  if ((lOld ^ pFlags) & kSelectionSecondFlag) {
    Broadcast((pFlags & kSelectionSecondFlag) ? eBroadcastSecondFlagSet
                                              : eBroadcastSecondFlagCleared);
  }
  return true;
}

bool KObject::OnObjectListChange(KGenericObjectList*, int, KObject*, int) { return true; }

bool KObject::OnConnectionRequest(KPlug* pPlug, int pKind, KPlug* pOther, int) {
  // Callbacks hear only of connections of the object itself, not of those of its properties. This
  // implementation grants every request; the callbacks have no influence on that.
  if (pPlug != this || !mCallbackList) return true;
  KObjectConnectionRecord lRecord;
  lRecord.mEventId = kObjectConnectionEventId;
  lRecord.mObject = this;
  lRecord.mKind = pKind;
  lRecord.mObjectHandle = HdlKObject(this);
  lRecord.mOtherHandle = pOther ? HdlKObject(pOther) : HdlKObject();
  mCallbackList->Dispatch(nullptr, &lRecord);
  return true;
}

bool KObject::OnConnectionChanged(KPlug*, int pKind, KPlug* pOther, int pIndex) {
  KObject* lOther = KPlugToKObject(pOther);
  switch (pKind) {
    case eConnectionAdding:
      if (lOther) Broadcast(eBroadcastSourceConnecting, lOther);
      break;
    case eConnectionRemoving:
      Broadcast(eBroadcastSourceDisconnecting, lOther);
      break;
    case eConnectionAdded:
      Broadcast(eBroadcastSourceConnected, lOther, pIndex);
      // The name-space step runs between the two broadcasts, so receivers of the sources-changed
      // broadcast act after it is done.
      if (lOther) FixSourceNameSpace(lOther);
      Broadcast(eBroadcastSourcesChanged);
      break;
    case eConnectionRemoved:
      Broadcast(eBroadcastSourceDisconnected, lOther, pIndex);
      Broadcast(eBroadcastSourcesChanged);
      break;
    case eConnectionKind14:
      Broadcast(eBroadcastConnectionKind14);
      break;
    case eConnectionKind15:
      Broadcast(eBroadcastConnectionKind15);
      break;
    default:
      break;
  }
  return true;
}

bool KObject::OnDestinationChanged(KPlug*, int, KPlug*, int) { return true; }

bool KObject::OnPropertyListChange(int, KProperty*, uint32_t, int) { return true; }

int KObject::AddProperty(KProperty* pProperty) {
  if (!pProperty) return -1;
  const uint32_t lCreated = pProperty->GetData().mFlags & kPropertyCreatedByObject;
  // The hook is called with 8 before the property is listed and 11 after; RemovePropertyAt calls
  // it with 9 and 12 in the same way.
  OnPropertyListChange(8, pProperty, lCreated, 0);
  mProperties.Add(pProperty);
  OnPropertyListChange(11, pProperty, lCreated, 0);
  return -1;
}

// Takes the property out of the list and the world but does not destroy it; the caller decides
// what becomes of it.
bool KObject::RemovePropertyAt(int pIndex) {
  if (pIndex < 0 || pIndex >= GetPropertyCount()) return false;
  KProperty* lProperty = GetPropertyAt(pIndex);
  if (!lProperty) return false;
  const uint32_t lCreated = lProperty->GetData().mFlags & kPropertyCreatedByObject;
  OnPropertyListChange(9, lProperty, lCreated, 0);
  ReleaseReferencesTo(lProperty);
  // Releasing references may have changed the list.
  if (PeekPropertyAt(pIndex) != lProperty) {
    // If the property was at index 5 and a reference at index 2 of this object went with the
    // release, it is now at 4. Using the old index would remove its neighbour.
    pIndex = IndexOfProperty(lProperty);
    if (pIndex < 0) return false;
  }
  RemoveListEntry(pIndex);
  // A property that leaves its object leaves the object's world too (the
  // world would otherwise keep its address).
  if (mWorld) mWorld->UnregisterProperty(lProperty);
  OnPropertyListChange(12, lProperty, lCreated, 0);
  return true;
}

// Removes the property and destroys it when the object created it. One that came from elsewhere
// survives and only loses its connections.
bool KObject::DestroyPropertyAt(int pIndex) {
  // A static property nobody made a plug for, on an object nobody listens
  // to, leaves without a trace: it has no connection and no reference.
  const int lSlot = GetStaticIndexAt(pIndex);
  if (lSlot >= 0 && !PeekStaticProperty(lSlot) && !HasValueListeners()) {
    MarkStaticRemoved(lSlot);
    return true;
  }
  KProperty* lProperty = GetPropertyAt(pIndex);
  if (!lProperty || !RemovePropertyAt(pIndex)) return false;
  if (lProperty->IsCreatedByObject()) {
    lProperty->Destroy();
  } else {
    lProperty->DisconnectAllSrc();
    lProperty->DisconnectAllDst();
    // A disposed object must not stay the owner of what outlives it.
    if (mStateFlags & kObjectStateDisposing) ReleaseChild(lProperty);
  }
  return true;
}

// Takes properties that are destinations of pProperty out of the objects that list them and
// destroys them. A reference property passed in ends the call at once, which also stops the
// recursion through RemovePropertyAt.
void KObject::ReleaseReferencesTo(KProperty* pProperty) {
  if (!pProperty || pProperty->IsReference()) return;
  const int32_t lPropertyType = KProperty::ClassTypeInfo().GetTypeId();
  for (int i = pProperty->GetDstCount() - 1; i >= 0;
       i = i - 1 < pProperty->GetDstCount() - 1 ? i - 1 : pProperty->GetDstCount() - 1) {
    KPlug* lDst = pProperty->GetDstAt(i);
    if (!lDst || !lDst->IsPlugTypeOf(lPropertyType)) continue;
    auto* lReference = static_cast<KProperty*>(lDst);
    KObject* lOwner = lReference->GetOwnerObject();
    if (!lOwner) continue;
    const int lIndex = lOwner->IndexOfProperty(lReference);
    if (lIndex >= 0 && lOwner->RemovePropertyAt(lIndex)) lReference->Destroy();
  }
}

KProperty* KObject::FindPropertyByName(const char* pName) const {
  const int lIndex = FindPropertyIndex(pName);
  return lIndex < 0 ? nullptr : GetPropertyAt(lIndex);
}

int KObject::GetDynamicPropertyCount() const {
  int lCount = 0;
  for (int i = 0; i < GetPropertyCount(); ++i) {
    if (GetPropertyDataFlagsAt(i) & kPropertyDynamic) ++lCount;
  }
  return lCount;
}

KProperty* KObject::GetDynamicProperty(int pIndex) const {
  if (pIndex < 0) return nullptr;
  for (int i = 0; i < GetPropertyCount(); ++i) {
    // The decrement runs only for dynamic properties. With pIndex 1 and the list static, dynamic,
    // dynamic, the first dynamic one lowers it to 0 and the second one is returned.
    if ((GetPropertyDataFlagsAt(i) & kPropertyDynamic) && pIndex-- == 0) return GetPropertyAt(i);
  }
  return nullptr;
}

// A property created by the object is destroyed by this call, so the pointer must not be used
// after success.
bool KObject::RemoveProperty(KProperty* pProperty) {
  const int lIndex = IndexOfProperty(pProperty);
  return lIndex >= 0 && DestroyPropertyAt(lIndex);
}

bool KObject::RemoveDynamicProperty(KProperty* pProperty) {
  return pProperty && pProperty->IsDynamic() && RemoveProperty(pProperty);
}

bool KObject::AcceptsPlug(KPlug*) { return true; }

bool KObject::AllDestinationsAccept() {
  for (int i = 0; i < GetDstCount(); ++i) {
    KPlug* lDst = GetDstAt(i);
    KObject* lObject = KPlugToKObject(lDst);
    // A destination that is not an object, such as a property, is judged by its owner. Where there
    // is no owner object either, it has no say.
    if (!lObject && lDst) lObject = KPlugToKObject(lDst->GetOwner());
    if (lObject && !lObject->AcceptsPlug(this)) return false;
  }
  return true;
}

namespace {

bool OfType(KPlug* pPlug, int32_t pTypeId) {
  // The two general type ids match every plug, without a look at the plug itself.
  return pTypeId == kPlugTypeNone || pTypeId == kPlugTypeKPlug || pPlug->IsPlugTypeOf(pTypeId);
}

}  // namespace

int KObject::GetSrcCountOfType(int32_t pTypeId) const {
  auto* lSelf = const_cast<KObject*>(this);
  int lCount = 0;
  for (int i = 0; i < lSelf->GetSrcCount(); ++i) {
    if (OfType(lSelf->GetSrcAt(i), pTypeId)) ++lCount;
  }
  return lCount;
}

int KObject::GetDstCountOfType(int32_t pTypeId) const {
  auto* lSelf = const_cast<KObject*>(this);
  int lCount = 0;
  for (int i = 0; i < lSelf->GetDstCount(); ++i) {
    if (OfType(lSelf->GetDstAt(i), pTypeId)) ++lCount;
  }
  return lCount;
}

KPlug* KObject::GetSrcOfType(int32_t pTypeId, int pIndex) const {
  auto* lSelf = const_cast<KObject*>(this);
  if (pIndex < 0) return nullptr;
  for (int i = 0; i < lSelf->GetSrcCount(); ++i) {
    KPlug* lSrc = lSelf->GetSrcAt(i);
    // pIndex counts matching sources only, because the type test comes first and guards the
    // decrement.
    if (OfType(lSrc, pTypeId) && pIndex-- == 0) return lSrc;
  }
  return nullptr;
}

KPlug* KObject::GetDstOfType(int32_t pTypeId, int pIndex) const {
  auto* lSelf = const_cast<KObject*>(this);
  if (pIndex < 0) return nullptr;
  for (int i = 0; i < lSelf->GetDstCount(); ++i) {
    KPlug* lDst = lSelf->GetDstAt(i);
    if (OfType(lDst, pTypeId) && pIndex-- == 0) return lDst;
  }
  return nullptr;
}

KObject* KObject::GetSrcObject(int32_t pTypeId, int pIndex) const {
  // The index counts plugs of the type, not objects: if the match found is not an object the
  // result is null, even when a later source would be one.
  return KPlugToKObject(GetSrcOfType(pTypeId, pIndex));
}

KObject* KObject::GetDstObject(int32_t pTypeId, int pIndex) const {
  return KPlugToKObject(GetDstOfType(pTypeId, pIndex));
}

KObject* KObject::GetEventTarget() const { return KPlugToKObject(GetEventTargetPlug()); }

void KObject::ModifyObjectFlags(uint32_t pFlags, bool pOn) {
  mObjectFlags = pOn ? (mObjectFlags | pFlags) : (mObjectFlags & ~pFlags);
}

KCallbackList* KObject::GetCallbackList(bool pCreate) {
  // The list is made on first demand and belongs to the object, whose destructor deletes it. A
  // failed allocation gives null, so callers must test the result even with pCreate set.
  if (!mCallbackList && pCreate) mCallbackList = new (std::nothrow) KCallbackList();
  return mCallbackList;
}

}  // namespace zevude_2006_11_1
