// Copying properties between core objects and handing connections over from
// one object to another.
#include "core/engine/kobjectcopy.h"

#include <cstring>

#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/ktime.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylayout.h"

namespace zevude_2006_11_1 {

namespace {

// The object at the top of pPlug's owner chain; null when it is no object.
KObject* RootObject(KPlug* pPlug) {
  // A null plug gives null, so callers may pass a connection partner without testing it first. An
  // object without an owner is its own root, while a property leads up through its owners to the
  // object that holds it.
  if (!pPlug) return nullptr;
  while (pPlug->GetOwner()) pPlug = pPlug->GetOwner();
  return KPlugToKObject(pPlug);
}

// The next index of a walk from the last entry to the first, clamped when
// the list shrank meanwhile.
int Previous(int pIndex, int pCount) { return pIndex - 1 < pCount - 1 ? pIndex - 1 : pCount - 1; }

// Without a clone map nothing counts as listed, so the hand-over functions then drop no connection
// for this reason.
bool IsListed(KObjectCloneMap* pCloneMap, KObject* pObject) {
  return pCloneMap && pCloneMap->IsListed(pObject);
}

// Hands the sources of pFrom over to pTo (see KObject::TransferConnections).
void HandOverSources(KPlug* pFrom, KPlug* pTo, KObjectCloneMap* pCloneMap) {
  KObject* lRoot = RootObject(pFrom);
  KObject* lToObject = KPlugToKObject(pTo);
  // The end of pTo's list is fixed before the walk. Since the walk runs from last to first and
  // passes this same index each time, order is kept: with X on pTo and A, B, C on pFrom, the list
  // grows from X C to X B C to X A B C.
  const int lInsertAt = pTo->GetSrcCount();
  // A reference property that hands over its last source is destroyed.
  const KPlug::LifeGuard lGuard(pFrom);
  // Entries leave pFrom during the walk, so it runs backwards and clamps its index. If i is 4 and
  // only 2 entries remain, Previous gives 1, the new last entry. The guard is asked before pFrom
  // is read again, and -1 ends the walk once it is gone.
  for (int i = pFrom->GetSrcCount() - 1; i >= 0 && lGuard.IsAlive();
       i = lGuard.IsAlive() ? Previous(i, pFrom->GetSrcCount()) : -1) {
    KPlug* lSource = pFrom->GetSrcAt(i);
    // A source that the root object of pFrom does not accept is passed over and stays connected to
    // pFrom; it is neither moved nor dropped.
    if (!lSource || (lRoot && !lRoot->AcceptsPlug(lSource))) continue;
    // The connection is dropped instead of moved in three cases: the source's object is being
    // copied as well, pTo already has this source and would get it twice, or pTo is an object that
    // refuses it. A pTo that is no object has no such veto.
    if (IsListed(pCloneMap, RootObject(lSource)) || pTo->IsConnectedSrc(lSource) ||
        (lToObject && !lToObject->AcceptsSourceTransfer(lSource))) {
      pFrom->DisconnectSrcAt(i);
    } else {
      // The swap is made from the partner's side: the source exchanges its destination pFrom for
      // pTo.
      lSource->ReplaceDst(pFrom, pTo, lInsertAt);
    }
  }
}

// Hands the destinations of pFrom over to pTo, KEntity destinations aside.
void HandOverDestinations(KPlug* pFrom, KPlug* pTo, KObjectCloneMap* pCloneMap) {
  KObject* lToObject = KPlugToKObject(pTo);
  const int32_t lEntityType = GetKEntityTypeId();
  const int lInsertAt = pTo->GetDstCount();
  const KPlug::LifeGuard lGuard(pFrom);
  for (int i = pFrom->GetDstCount() - 1; i >= 0 && lGuard.IsAlive();
       i = lGuard.IsAlive() ? Previous(i, pFrom->GetDstCount()) : -1) {
    KPlug* lDestination = pFrom->GetDstAt(i);
    // This test comes before the one for dropping, so a KEntity destination stays on pFrom even
    // when its object is listed in the clone map.
    if (!lDestination || lDestination->IsPlugTypeOf(lEntityType)) continue;
    if (IsListed(pCloneMap, RootObject(lDestination)) || pTo->IsConnectedDst(lDestination) ||
        (lToObject && !lToObject->AcceptsDestinationTransfer(lDestination))) {
      pFrom->DisconnectDstAt(i);
    } else {
      lDestination->ReplaceSrc(pFrom, pTo, lInsertAt);
    }
  }
}

// Calls pAction(receiving index, source index) for the pairs of the index
// walk: by index where the names agree, else by the source's name;
// animatable properties take no part. No plug is made for the walk.
template <typename F>
void ForMatchedPairs(KObject* pTarget, KObject* pSource, F pAction) {
  // The index i is used on both objects, so the smaller count bounds it.
  const int lCount = pTarget->GetPropertyCount() < pSource->GetPropertyCount()
                         ? pTarget->GetPropertyCount()
                         : pSource->GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    if (pSource->GetPropertyDataFlagsAt(i) & kPropertyAnimatable) continue;
    const char* lName = pSource->GetPropertyNameAt(i);
    int lTarget = i;
    // Objects with the same layout agree on the name at each index and need no search. Where they
    // differ, say "Size" at source index 5 but at target index 7, the action receives 7 and 5.
    if (std::strcmp(pTarget->GetPropertyNameAt(i), lName) != 0) {
      lTarget = pTarget->FindPropertyIndex(lName);
    }
    // A negative index means the target has no property of that name. The flag is tested again
    // here because a static source property may share its name with an animatable one of the
    // target.
    if (lTarget >= 0 && !(pTarget->GetPropertyDataFlagsAt(lTarget) & kPropertyAnimatable)) {
      pAction(lTarget, i);
    }
  }
}

// Reads static property pSourceSlot of pSource as a T and writes it into
// pTargetSlot of pTarget, as KProperty::CopyValue does between plugs.
template <typename T>
void TransferStatic(KObject* pTarget, int pTargetSlot, KObject* pSource, int pSourceSlot) {
  // Both calls below receive only the address of lValue, so T has to be the type that both slots
  // store. The switch in CopyStaticValue ensures this.
  T lValue{};
  pSource->ReadStaticValue(pSourceSlot, &lValue);
  pTarget->WriteStaticValue(pTargetSlot, &lValue);
}

// KProperty::CopyValueFrom between the properties at the two indexes;
// between two static properties without making their plugs.
void CopyValueAt(KObject* pTarget, int pTargetIndex, KObject* pSource, int pSourceIndex) {
  const int lTargetSlot = pTarget->GetStaticIndexAt(pTargetIndex);
  const int lSourceSlot = pSource->GetStaticIndexAt(pSourceIndex);
  // A negative slot marks a property that is not static. One such side is enough to need real
  // plugs for both, and the copy is then left to KProperty::CopyValueFrom.
  if (lTargetSlot < 0 || lSourceSlot < 0) {
    KProperty* lTarget = pTarget->GetPropertyAt(pTargetIndex);
    KProperty* lSource = pSource->GetPropertyAt(pSourceIndex);
    if (lTarget && lSource) lTarget->CopyValueFrom(lSource);
    return;
  }
  pTarget->CopyStaticValue(lTargetSlot, pSource, lSourceSlot);
}

}  // namespace

void KObject::CopyStaticValue(int pIndex, KObject* pSource, int pSourceIndex) {
  // A null source or an index outside either object's static range leaves the target unchanged,
  // without any report to the caller.
  if (!pSource || pIndex < 0 || pIndex >= GetStaticPropertyCount() || pSourceIndex < 0 ||
      pSourceIndex >= pSource->GetStaticPropertyCount()) {
    return;
  }
  if (pSource == this && pSourceIndex == pIndex) return;
  const KProperty* lPlug = PeekStaticProperty(pIndex);
  const KProperty* lSourcePlug = pSource->PeekStaticProperty(pSourceIndex);
  // A plug that already exists is asked for its type; the descriptor answers only when no plug was
  // made. Peeking keeps the lookup from making one.
  const int32_t lType = lPlug ? lPlug->GetType() : GetStaticDescriptor(pIndex).mTypeCode;
  const int32_t lSourceType =
      lSourcePlug ? lSourcePlug->GetType() : pSource->GetStaticDescriptor(pSourceIndex).mTypeCode;
  const EKValueStorage lStorage = GetStaticDescriptor(pIndex).mStorage;
  // Type and storage must both agree, because a single T serves for reading and writing. Equal
  // types are refused if one side stores eStorageText and the other eStorageString. Event
  // properties are never copied.
  if (lType == eKTypeEvent || lSourceType != lType ||
      pSource->GetStaticDescriptor(pSourceIndex).mStorage != lStorage) {
    return;
  }
  switch (lStorage) {
    case eStorageBool:
      return TransferStatic<bool>(this, pIndex, pSource, pSourceIndex);
    case eStorageInt:
      return TransferStatic<int32_t>(this, pIndex, pSource, pSourceIndex);
    case eStorageDouble:
      return TransferStatic<double>(this, pIndex, pSource, pSourceIndex);
    case eStorageTime:
      return TransferStatic<KTime>(this, pIndex, pSource, pSourceIndex);
    case eStorageText:
      return TransferStatic<const char*>(this, pIndex, pSource, pSourceIndex);
    case eStorageString:
      return TransferStatic<KString>(this, pIndex, pSource, pSourceIndex);
    case eStorageObject:
      return TransferStatic<KObject*>(this, pIndex, pSource, pSourceIndex);
    case eStorageVector:
      return TransferStatic<KgeTVector>(this, pIndex, pSource, pSourceIndex);
    case eStorageColorRGB:
      return TransferStatic<KgeRGBVector>(this, pIndex, pSource, pSourceIndex);
    case eStorageColorRGBA:
      return TransferStatic<KgeRGBAVector>(this, pIndex, pSource, pSourceIndex);
    case eStorageMatrix:
      return TransferStatic<KgeMatrix>(this, pIndex, pSource, pSourceIndex);
    case eStorageNone:
    case eStorageProperty:
      return;
  }
}

bool KObjectCloneMap::IsListed(KObject* pObject) const {
  if (!pObject) return false;
  const char* lName = pObject->GetFullName();
  return mFirst.FindByFullName(lName).IsValid() || mSecond.FindByFullName(lName).IsValid();
}

// Creates a dynamic reference property on this object with pSource as its source. The result is
// null for a null source, for a source of type eKTypeObject, and when the property or its
// connection could not be made.
KProperty* KObject::CloneProperty(KProperty* pSource, const char* pName) {
  if (!pSource || pSource->GetType() == eKTypeObject) return nullptr;
  KString lName;
  if (pName) {
    lName = pName;
  } else {
    // The default name joins owner and property: "Size" of an object named "Cube" becomes
    // "Cube.Size", and without an owner object it becomes ".Size".
    KObject* lOwner = pSource->GetOwnerObject();
    lName = lOwner ? lOwner->GetName() : "";
    lName += ".";
    lName += pSource->GetName();
  }
  KProperty* lReference = CreateProperty(lName.Buffer(), eKTypeReference, nullptr,
                                         pSource->IsAnimatable(), true, pSource, false);
  if (!lReference) return nullptr;
  // Creation can succeed while the connection does not. A reference without its source is removed
  // again, so a caller gets either a connected property or null.
  if (!lReference->IsConnectedSrc(pSource)) {
    RemoveDynamicProperty(lReference);
    return nullptr;
  }
  if (pName) lReference->GetData().ModifyFlag(kPropertyClonedWithName, true);
  lReference->SetMinMax(pSource->GetMin(), pSource->GetMax());
  return lReference;
}

// Reproduces name, type, animatable and dynamic state, and limits, but not the value. A copied
// reference property refers to the same property as pSource does.
KProperty* KObject::CreatePropertyLike(KProperty* pSource) {
  if (!pSource) return nullptr;
  KProperty* lReferenced = pSource->IsReference() ? pSource->GetReferencedProperty() : nullptr;
  KProperty* lProperty = nullptr;
  if (pSource->IsAnimatable()) {
    KDataType* lDataType = pSource->GetDataType();
    lProperty = CreateProperty(pSource->GetName(), GetKTypeOfDataType(lDataType), lDataType, true,
                               pSource->IsDynamic(), lReferenced, false);
  } else {
    lProperty = CreateProperty(pSource->GetName(), pSource->GetType(), nullptr, false,
                               pSource->IsDynamic(), lReferenced, false);
  }
  if (lProperty) lProperty->SetMinMax(pSource->GetMin(), pSource->GetMax());
  return lProperty;
}

void KObject::CopyFrom(KObject* pSource, uint32_t pFlags) {
  if (pFlags & kCopyFromPropertyValues) CopyPropertyValues(pSource);
  if (pFlags & kCopyFromPropertyConnections) CopyPropertyConnections(pSource);
  // Creation has to precede the next step, which writes only to dynamic properties already found
  // on this object.
  if (pFlags & kCopyFromDynamicProperties) CreateDynamicPropertiesLike(pSource);
  if (pFlags & kCopyFromDynamicPropertyValues) CopyDynamicPropertyValues(pSource);
}

void KObject::CopyPropertyValues(KObject* pSource) {
  // This object must be of the source's type or of one derived from it; otherwise the call does
  // nothing.
  if (!pSource || pSource == this || !IsPlugTypeOf(pSource->GetPlugTypeId())) return;
  ForMatchedPairs(this, pSource, [this, pSource](int pTarget, int pFrom) {
    CopyValueAt(this, pTarget, pSource, pFrom);
  });
}

void KObject::CopyPropertyConnections(KObject* pSource) {
  if (!pSource || pSource == this || !IsPlugTypeOf(pSource->GetPlugTypeId())) return;
  ForMatchedPairs(this, pSource, [this, pSource](int pTarget, int pFrom) {
    KProperty* lTarget = GetPropertyAt(pTarget);
    KProperty* lFrom = pSource->GetPropertyAt(pFrom);
    if (lTarget && lFrom) lTarget->CopyConnections(lFrom);
  });
}

void KObject::CopyDynamicPropertyValues(KObject* pSource) {
  if (!pSource || pSource == this || !IsPlugTypeOf(pSource->GetPlugTypeId())) return;
  for (int i = 0; i < pSource->GetDynamicPropertyCount(); ++i) {
    KProperty* lSource = pSource->GetDynamicProperty(i);
    // Dynamic properties are paired by name, as their positions may differ between the objects. A
    // static property with the same name is left alone.
    KProperty* lTarget = FindPropertyByName(lSource->GetName());
    if (lTarget && lTarget->IsDynamic()) lTarget->CopyValueFrom(lSource);
  }
}

void KObject::CreateDynamicPropertiesLike(KObject* pSource) {
  if (!pSource) return;
  // Counted first: copying an object's own properties adds to the list.
  const int lCount = pSource->GetDynamicPropertyCount();
  for (int i = 0; i < lCount; ++i) CreatePropertyLike(pSource->GetDynamicProperty(i));
}

// Works in the opposite direction to CopyFrom: this object is the source and pOther receives.
// Handing over connections alone still returns false; asking for values or taking the place gives
// true.
bool KObject::Copy(KObject* pOther, uint32_t pFlags, IKObjectCopyReceiver* pReceiver,
                   KObjectCloneMap* pCloneMap) {
  if (!pOther || pOther == this) return false;
  bool lResult = false;
  if (pFlags & kCopyPropertyValues) {
    pOther->CopyPropertyValues(this);
    lResult = true;
  }
  if ((pFlags & (kCopyDestinations | kCopySources | kCopyConnections)) &&
      (mSelectionFlags & kSelectionSelected)) {
    SetSelectionFlags(0);
  }
  if (pFlags & kCopyDestinations)
    TransferConnections(eTransferDestinations, this, pOther, pCloneMap);
  if (pFlags & kCopySources) TransferConnections(eTransferSources, this, pOther, pCloneMap);
  if (!(pFlags & kCopyTakePlace)) return lResult;

  // Both names are taken before the receiver runs, since it may release pOther. From that call on,
  // pOther is not touched.
  const KString lName(pOther->GetName());
  const KString lNameSpace(pOther->GetNameSpace());
  pOther->OnReplacing(pReceiver);
  pOther->ModifyObjectFlags(kObjectReplaced, true);
  if (pReceiver) {
    KObjectList lReplaced;
    lReplaced.Add(HdlKObject(pOther));
    pReceiver->ReceiveReplaced(lReplaced, 0, 0);
  }
  SetNameSpace(lNameSpace.Buffer());
  Rename(lName.Buffer());
  return true;
}

bool KObject::AcceptsSourceTransfer(KPlug*) { return true; }

// HandOverDestinations skips KEntity destinations before asking, so this default refuses nothing
// there; it matters to other callers and to overrides that build on it.
bool KObject::AcceptsDestinationTransfer(KPlug* pPlug) {
  return !(pPlug && pPlug->IsPlugTypeOf(GetKEntityTypeId()));
}

// Moves the object's own connections first, then those of its properties. Each path returns true,
// including an unknown pKind, which moves nothing.
bool KObject::TransferConnections(int pKind, KObject* pFrom, KObject* pTo,
                                  KObjectCloneMap* pCloneMap) {
  if (!pFrom || !pTo || pFrom == pTo) return true;
  void (*lHandOver)(KPlug*, KPlug*, KObjectCloneMap*) = nullptr;
  if (pKind == eTransferSources) lHandOver = HandOverSources;
  if (pKind == eTransferDestinations) lHandOver = HandOverDestinations;
  if (!lHandOver) return true;
  lHandOver(pFrom, pTo, pCloneMap);
  for (int i = 0; i < pFrom->GetPropertyCount();) {
    // A property whose plug was never made has no connection to hand over.
    KProperty* lProperty = pFrom->PeekPropertyAt(i);
    if (lProperty && !(lProperty->GetFlags() & kPlugSubList) &&
        lProperty->GetSrcCount() + lProperty->GetDstCount() > 0) {
      // Connections of a property whose name pTo lacks stay where they are.
      if (KProperty* lTarget = pTo->FindPropertyByName(lProperty->GetName())) {
        lHandOver(lProperty, lTarget, pCloneMap);
      }
    }
    // A reference property that gave its source away has left the list: the
    // next one now stands at this index.
    if (pFrom->GetPropertyAt(i) == lProperty) ++i;
  }
  return true;
}

// Hook for derived classes, empty by default. Copy calls it before setting kObjectReplaced and
// before the receiver gets the object; the receiver passed in may be null.
void KObject::OnReplacing(IKObjectCopyReceiver*) {}

}  // namespace zevude_2006_11_1
