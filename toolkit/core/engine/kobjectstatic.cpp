// The static properties of core objects: the values in the object's block,
// the plugs made on request, and the list positions they take.
#include <cstring>
#include <new>

#include "core/base/kalloc.h"
#include "core/base/kcompilersettings.h"
#include "core/base/ktransformcache.h"
#include "core/engine/internal/kpropertyconvert.h"
#include "core/engine/internal/kstaticproperty.h"
#include "core/engine/internal/kstaticvalue.h"
#include "core/engine/kobject.h"
#include "core/base/kstringlist.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kstaticvalueaccess.h"

namespace zevude_2006_11_1 {

namespace {

// Room for one value of any static storage, constructed as a copy of a
// value and destroyed with it (texts and strings own memory).
class ValueCopy {
 public:
  ValueCopy(EKValueStorage pStorage, const void* pValue) {
    if (kstaticvalue::OwnsMemory(pStorage)) {
      // A text arrives as a const char*, a string as a KString.
      if (pStorage == eStorageText) {
        // For a text just the pointer is held. The characters stay the caller's and must last
        // until the value has been stored.
        mPointer = *static_cast<const char* const*>(pValue);
        mValue = &mPointer;
      } else {
        new (mBytes) KString(*static_cast<const KString*>(pValue));
        mValue = mBytes;
        mConstructed = true;
      }
    } else {
      // A plain value is copied byte by byte, so its storage size must fit mBytes, which has room
      // for at least 16 doubles.
      std::memcpy(mBytes, pValue, kstaticvalue::SizeOf(pStorage));
      mValue = mBytes;
    }
  }
  ~ValueCopy() {
    // Only the KString case built an object in mBytes; the plain bytes and the text pointer need
    // no destruction.
    if (mConstructed) reinterpret_cast<KString*>(mBytes)->~KString();
  }
  ValueCopy(const ValueCopy&) = delete;
  ValueCopy& operator=(const ValueCopy&) = delete;

  void* Get() { return mValue; }

 private:
  alignas(16) unsigned char mBytes[sizeof(double) * 16 > sizeof(KString) ? sizeof(double) * 16
                                                                          : sizeof(KString)];
  const char* mPointer = nullptr;
  void* mValue = nullptr;
  bool mConstructed = false;
};

// Sets up a new plug from its description.
void SetUpPlug(KProperty* pPlug, KObject* pOwner, const KPropertyDescriptor& pDescriptor) {
  pPlug->Init(pOwner, pDescriptor.mName);
  KPropertyData& lData = pPlug->GetData();
  // A name the object owned is owned by the plug too.
  if (pDescriptor.mDataFlags & kPropertyOwnsName) lData.SetOwnedName(pDescriptor.mName);
  // The ownership bit is taken from the plug, since it says whether the plug itself has a name to
  // free. The descriptor's bit speaks of the object's copy, and its enum callback bit is not
  // handed on.
  lData.mFlags = (lData.mFlags & kPropertyOwnsName) |
                 (pDescriptor.mDataFlags & ~(kPropertyOwnsName | kPropertyEnumCallback));
  lData.mTypeCode = pDescriptor.mTypeCode;
  lData.mDataType = pDescriptor.mDataType;
  lData.mMin = pDescriptor.mMin;
  lData.mMax = pDescriptor.mMax;
  if (pDescriptor.mEnumNames) lData.SetEnumList(pDescriptor.mEnumNames);
  if (pDescriptor.mLabel) pPlug->SetLabel(pDescriptor.mLabel);
  if (pDescriptor.mEnumList) {
    if (KStringList* lList = pPlug->GetEnumList(true)) {
      for (int i = 0; i < pDescriptor.mEnumCount; ++i) lList->Add(pDescriptor.mEnumList[i]);
    }
  }
}

}  // namespace

// --- the plugs ----------------------------------------------------------------------------

KStaticProperty::KStaticProperty(KObject* pObject, int pIndex) : mObject(pObject), mIndex(pIndex) {
  const KPropertyDescriptor& lDescriptor = pObject->GetStaticDescriptor(pIndex);
  SetUpPlug(this, pObject, lDescriptor);
  SetKFlagsQuietly(lDescriptor.mKFlags);
}

KStaticProperty::~KStaticProperty() {
  // What the base destructor does, while the object still knows the plug.
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  // Takes the property out of the object's list if it is still there and clears the slot, so that
  // GetStaticProperty does not return a destroyed plug.
  mObject->ForgetListedStatic(mIndex, this);
}

bool KStaticProperty::GetValue(void* pValue) {
  if (!pValue) return false;
  kstaticvalue::ReadOut(GetValueStorage(), mObject->GetStaticValue(mIndex), pValue);
  return true;
}

bool KStaticProperty::SetValue(const void* pValue) {
  if (!pValue) return false;
  const KPropertyDescriptor& lDescriptor = mObject->GetStaticDescriptor(mIndex);
  const KStaticPropertyHooks* lHooks = lDescriptor.mHooks;
  // The hooks and events work on this copy, so an adjusting hook changes what is stored and leaves
  // the caller's value as it was.
  ValueCopy lNew(lDescriptor.mStorage, pValue);
  if (lHooks && lHooks->mAdjust) lHooks->mAdjust(mObject, mIndex, lNew.Get());
  // Fetched after the adjusting hook, and before the events so that a failed allocation ends the
  // write without an announcement.
  void* lSlot = mObject->GetStaticSlotForWrite(mIndex);
  if (!lSlot) return false;
  // The slot still holds the old value here and is passed along with the new one; after the store
  // the old value is gone and null is passed.
  SendEvent(eValueChanging, this, lNew.Get(), lSlot);
  kstaticvalue::Store(lDescriptor.mStorage, lSlot, lNew.Get());
  SendEvent(eValueChanged, this, lNew.Get(), nullptr);
  if (lHooks && lHooks->mWritten) lHooks->mWritten(mObject, mIndex, lNew.Get());
  return true;
}

EKValueStorage KStaticProperty::GetValueStorage() const {
  return mObject->GetStaticDescriptor(mIndex).mStorage;
}

bool KStaticProperty::SetName(const char* pName, bool pMakeUnique) {
  if (!KProperty::SetName(pName, pMakeUnique)) return false;
  // From now on the names in the layout may differ from those of the plugs, so look-ups by name
  // compare the current names instead of using the layout's index.
  mObject->mStaticNamesChanged = true;
  return true;
}

int KStaticProperty::GetRawDoubleCount() const {
  return kstaticvalue::RawDoubleCount(GetValueStorage());
}

void KStaticProperty::ReadRawDoubles(double* pValues, int pCount) const {
  kstaticvalue::ReadRaw(GetValueStorage(), mObject->GetStaticValue(mIndex), pValues, pCount);
}

// Writes without hooks and without value events. Fetching the slot still invalidates the kept
// transform results.
void KStaticProperty::WriteRawDoubles(const double* pValues, int pCount) {
  if (void* lSlot = mObject->GetStaticSlotForWrite(mIndex)) {
    kstaticvalue::WriteRaw(GetValueStorage(), lSlot, pValues, pCount);
  }
}

KStaticObjectList::KStaticObjectList(KObject* pObject, int pIndex)
    : mObject(pObject), mIndex(pIndex) {
  const KPropertyDescriptor& lDescriptor = pObject->GetStaticDescriptor(pIndex);
  SetUpPlug(this, pObject, lDescriptor);
  // The descriptor's set-up function runs once the plug has its name, type and flags, and before
  // the K flags are set.
  if (lDescriptor.mSetUpList) lDescriptor.mSetUpList(this);
  SetKFlagsQuietly(lDescriptor.mKFlags);
}

KStaticObjectList::~KStaticObjectList() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  mObject->ForgetListedStatic(mIndex, this);
}

bool KStaticObjectList::SetName(const char* pName, bool pMakeUnique) {
  if (!KProperty::SetName(pName, pMakeUnique)) return false;
  mObject->mStaticNamesChanged = true;
  return true;
}

// --- the object's side ----------------------------------------------------------------------

bool KObject::SetPropertyLayout(const KPropertyLayout* pLayout) {
  // Setting the layout already in use succeeds without doing anything; null is refused.
  if (!pLayout || pLayout == mLayout) return pLayout != nullptr;
  // A layout can only grow from the present one, and only while the list has no dynamic and no
  // removed properties. Dynamic properties follow the static ones, so added slots would shift
  // their positions.
  if (!pLayout->Extends(mLayout) || mProperties.GetCount() > 0 || mRemovedCount > 0) return false;
  const int lOldCount = GetStaticPropertyCount();
  if (mStaticPlugs) {
    // The zeroed array leaves the added slots null, meaning that no plug has been made for them.
    auto** lPlugs =
        static_cast<KProperty**>(KCalloc(static_cast<size_t>(pLayout->GetCount()), sizeof(KProperty*)));
    if (!lPlugs) return false;
    std::memcpy(lPlugs, mStaticPlugs, static_cast<size_t>(lOldCount) * sizeof(KProperty*));
    KFree(mStaticPlugs);
    mStaticPlugs = lPlugs;
  }
  if (mBlock) {
    // The base's values keep their places in the derived layout's block.
    uint8_t* lBlock = pLayout->NewBlock();
    // The object stays on its old layout with its values untouched. The plug array may already be
    // the longer one, its extra entries null.
    if (!lBlock) return false;
    for (int i = 0; i < lOldCount; ++i) {
      const KPropertyDescriptor& lDescriptor = pLayout->Get(i);
      kstaticvalue::Transfer(lDescriptor.mStorage, lBlock + lDescriptor.mOffset,
                             mBlock + lDescriptor.mOffset);
    }
    // Freed through the old layout, which knows the block's values, and therefore before mLayout
    // changes.
    mLayout->FreeBlock(mBlock);
    mBlock = lBlock;
  }
  mLayout = pLayout;
  mStaticCount = pLayout->GetCount();
  // Runs after the layout and the count are in place, because GetStaticProperty checks its index
  // against the count. Slots of the old layout were dealt with when that layout was set.
  for (int32_t lIndex : pLayout->GetMadeAtOnce()) {
    if (lIndex >= lOldCount) GetStaticProperty(lIndex);
  }
  return true;
}

const KPropertyDescriptor& KObject::GetStaticDescriptor(int pIndex) const {
  return mLayout->Get(pIndex);
}

const char* KObject::GetStaticName(int pIndex) const {
  const KProperty* lPlug = PeekStaticProperty(pIndex);
  // A plug may have been renamed, so its name goes before the one in the layout.
  return lPlug ? lPlug->GetName() : mLayout->Get(pIndex).mName;
}

int KObject::StaticListCount() const { return mStaticCount - mRemovedCount; }

namespace {

// The words of the removed-slot bits of a layout of pCount slots; one more
// word after them holds the lowest slot removed.
size_t RemovedWords(int pCount) { return static_cast<size_t>(pCount + 63) / 64; }

// The lowest slot removed of a layout of pCount slots whose removed-slot
// bits are pRemoved (null: none removed); INT32_MAX when none is.
int FirstRemovedSlot(const uint64_t* pRemoved, int pRemovedCount, int pCount) {
  if (pRemovedCount == 0 || !pRemoved) return INT32_MAX;
  return static_cast<int>(pRemoved[RemovedWords(pCount)]);
}

}  // namespace

int KObject::StaticSlotAt(int pIndex) const {
  // Every slot below the first removed one is listed: list index and slot
  // agree there (properties removed from the end of the list, as an object
  // going does, keep every look-up here).
  if (mRemovedCount == 0) return pIndex;
  const int lFirst = FirstRemovedSlot(mRemovedStatics, mRemovedCount, mLayout->GetCount());
  if (pIndex < lFirst) return pIndex;
  pIndex -= lFirst;
  for (int lSlot = lFirst; lSlot < mLayout->GetCount(); ++lSlot) {
    // The index counts down on listed slots alone. With slots 2 and 4 of 6 removed, list index 3
    // becomes 1 after subtracting 2; slot 3 brings it to 0 and slot 5 is the answer.
    if (IsStaticPropertyListed(lSlot) && pIndex-- == 0) return lSlot;
  }
  return -1;
}

// Gives -1 for a position outside the static part, which callers take as the sign to look among
// the dynamic properties.
int KObject::GetStaticIndexAt(int pIndex) const {
  return pIndex >= 0 && pIndex < StaticListCount() ? StaticSlotAt(pIndex) : -1;
}

int KObject::GetListIndexOfStatic(int pIndex) const {
  if (!IsStaticPropertyListed(pIndex)) return -1;
  if (mRemovedCount == 0 ||
      pIndex < FirstRemovedSlot(mRemovedStatics, mRemovedCount, mLayout->GetCount())) {
    return pIndex;
  }
  // The position is the number of listed slots before this one. With slots 2 and 4 removed, slot 5
  // has slots 0, 1 and 3 before it and sits at 3.
  int lPosition = 0;
  for (int lSlot = 0; lSlot < pIndex; ++lSlot) {
    if (IsStaticPropertyListed(lSlot)) ++lPosition;
  }
  return lPosition;
}

void KObject::MarkStaticRemoved(int pIndex) {
  // A slot already removed is not counted a second time; StaticListCount rests on mRemovedCount
  // matching the bits.
  if (!IsStaticPropertyListed(pIndex)) return;
  const size_t lWords = RemovedWords(mLayout->GetCount());
  if (!mRemovedStatics) {
    mRemovedStatics = static_cast<uint64_t*>(KCalloc(lWords + 1, sizeof(uint64_t)));
    // Without memory the property stays listed (its value stays readable).
    if (!mRemovedStatics) return;
    // The zeroed word would name slot 0 as the lowest removed, so it starts with the first slot
    // that really is.
    mRemovedStatics[lWords] = static_cast<uint64_t>(pIndex);
  }
  // Slot 70, for instance, is bit 6 of word 1.
  mRemovedStatics[pIndex / 64] |= uint64_t{1} << (pIndex % 64);
  ++mRemovedCount;
  if (static_cast<uint64_t>(pIndex) < mRemovedStatics[lWords]) {
    mRemovedStatics[lWords] = static_cast<uint64_t>(pIndex);
  }
}

void KObject::RemoveListEntry(int pIndex) {
  const int lStatics = StaticListCount();
  if (pIndex < lStatics) {
    // A static property keeps its slot and is just marked, so the slots of the others do not move.
    // List positions after it drop by one, those of dynamic properties included.
    MarkStaticRemoved(StaticSlotAt(pIndex));
  } else {
    // Dynamic properties come after the listed static ones: with 4 of those, list index 6 is entry
    // 2 here.
    mProperties.RemoveAt(pIndex - lStatics);
  }
}

// Makes the plug on first request and returns the same one afterwards. Null means a bad index, a
// removed property the object made, or no memory; in the last case the slot stays null and a later
// call tries again.
KProperty* KObject::GetStaticProperty(int pIndex) {
  if (pIndex < 0 || pIndex >= GetStaticPropertyCount()) return nullptr;
  if (mStaticPlugs && mStaticPlugs[pIndex]) return mStaticPlugs[pIndex];
  const KPropertyDescriptor& lDescriptor = mLayout->Get(pIndex);
  // A removed property the object made was destroyed with its removal.
  if (!IsStaticPropertyListed(pIndex) && (lDescriptor.mDataFlags & kPropertyCreatedByObject)) {
    return nullptr;
  }
  if (!mStaticPlugs) {
    mStaticPlugs = static_cast<KProperty**>(
        KCalloc(static_cast<size_t>(mLayout->GetCount()), sizeof(KProperty*)));
    if (!mStaticPlugs) return nullptr;
  }
  KProperty* lPlug = nullptr;
  if (lDescriptor.mKind == eStaticObjectList) {
    lPlug = new (std::nothrow) KStaticObjectList(this, pIndex);
  } else {
    lPlug = new (std::nothrow) KStaticProperty(this, pIndex);
  }
  mStaticPlugs[pIndex] = lPlug;
  return lPlug;
}

// Finds the plug a write has to go through. Null tells the caller that it may write the block
// directly, because no plug exists and nobody listens, or because the plug could not be had.
KProperty* KObject::GetObservedStaticProperty(int pIndex) {
  if (KProperty* lPlug = PeekStaticProperty(pIndex)) return lPlug;
  if (!HasValueListeners()) return nullptr;
  // One listener is enough to make the plugs of all listed static properties, not just the one
  // asked for.
  MakeAllStaticProperties();
  return PeekStaticProperty(pIndex);
}

// Kept out of its callers: the asks for an observed plug, once per value
// written, stay a few instructions when nobody listens.
ZEVUDE_NOINLINE void KObject::MakeAllStaticProperties() {
  for (int i = 0; i < GetStaticPropertyCount(); ++i) {
    if (IsStaticPropertyListed(i)) GetStaticProperty(i);
  }
}

void KObject::ForgetListedStatic(int pIndex, KProperty* pPlug) {
  // A plug destroyed while its property is listed takes it out of the list,
  // as any property does.
  if (PeekStaticProperty(pIndex) == pPlug && IsStaticPropertyListed(pIndex) &&
      pPlug->GetOwner() == this) {
    // The list entry goes while the slot still holds the plug; the slot is cleared afterwards. An
    // unlisted property skips this and has its slot cleared alone.
    RemovePropertyAt(GetListIndexOfStatic(pIndex));
  }
  ForgetStaticProperty(pIndex, pPlug);
}

// Clears the slot only if it holds this very plug, so a different plug in the same place is kept.
void KObject::ForgetStaticProperty(int pIndex, const KProperty* pPlug) {
  if (mStaticPlugs && pIndex >= 0 && pIndex < GetStaticPropertyCount() &&
      mStaticPlugs[pIndex] == pPlug) {
    mStaticPlugs[pIndex] = nullptr;
  }
}

// Destroys the plugs that one level of the layout added and leaves those of its base. For a level
// with a base count of 10 and a count of 14, these are slots 10 to 13.
void KObject::DestroyStaticPropertiesOf(const KPropertyLayout* pLevel) {
  if (!mStaticPlugs || !pLevel || !mLayout || !mLayout->Extends(pLevel)) return;
  const int lFirst = pLevel->GetBaseCount();
  const int lEnd = pLevel->GetCount();
  // Plugs in the dispose order go first and the rest follow from last to first. A destroyed plug
  // clears its own slot, so the second loop does not meet it again.
  for (int32_t lIndex : pLevel->GetDisposeOrder()) {
    if (lIndex < lFirst || lIndex >= lEnd) continue;
    if (KProperty* lPlug = mStaticPlugs[lIndex]) lPlug->Destroy();
  }
  for (int i = lEnd - 1; i >= lFirst; --i) {
    if (KProperty* lPlug = mStaticPlugs[i]) lPlug->Destroy();
  }
}

void KObject::DestroyStaticProperties() {
  if (mStaticPlugs) {
    for (int32_t lIndex : mLayout->GetDisposeOrder()) {
      if (KProperty* lPlug = mStaticPlugs[lIndex]) lPlug->Destroy();
    }
    for (int i = mLayout->GetCount() - 1; i >= 0; --i) {
      if (KProperty* lPlug = mStaticPlugs[i]) lPlug->Destroy();
    }
    // The array must outlast both loops, since each plug's destructor looks into it and clears its
    // entry.
    KFree(mStaticPlugs);
    mStaticPlugs = nullptr;
  }
  // The values go after the plugs, which read them from this block.
  if (mLayout) mLayout->FreeBlock(mBlock);
  mBlock = nullptr;
  // Comes last because a plug destroyed while still listed marks its slot as removed, and that can
  // allocate these bits.
  KFree(mRemovedStatics);
  mRemovedStatics = nullptr;
}

const void* KObject::GetStaticValue(int pIndex) const {
  // Until the first write the object has no block of its own and reads the layout's defaults. A
  // pointer obtained then keeps pointing at the defaults once the object has its own block, so it
  // should not be held across a write.
  const uint8_t* lBlock = mBlock ? mBlock : mLayout->GetDefaultBlock();
  return lBlock + mLayout->Get(pIndex).mOffset;
}

uint8_t* KObject::MutableStaticSlot(int pIndex) {
  // Every write of a static value passes here, events or not: a node's kept
  // transform results may rest on it.
  InvalidateTransformCaches(mTransformClock);
  if (!mBlock) {
    // The block is made by the first write to any static value and then serves all of them. Null
    // means no memory, and nothing was written.
    mBlock = mLayout->NewBlock();
    if (!mBlock) return nullptr;
  }
  return mBlock + mLayout->Get(pIndex).mOffset;
}

ZEVUDE_NOINLINE
uint8_t* KObject::FirstStaticSlot(int pIndex) {
  return MutableStaticSlot(pIndex);
}

// Asking for a slot already invalidates the kept transform results, so it is meant for callers
// about to write; GetStaticValue is the one for reading.
void* KObject::GetStaticSlotForWrite(int pIndex) {
  if (pIndex < 0 || pIndex >= GetStaticPropertyCount()) return nullptr;
  return MutableStaticSlot(pIndex);
}

void KObject::ReadStaticValue(int pIndex, void* pValue) const {
  kstaticvalue::ReadOut(mLayout->Get(pIndex).mStorage, GetStaticValue(pIndex), pValue);
}

// Puts the value straight into the block: no plug, no hooks, no events and no call of
// OnStaticValueWritten. WriteStaticValue is the way that includes them.
bool KObject::StoreStaticValue(int pIndex, const void* pValue) {
  void* lSlot = GetStaticSlotForWrite(pIndex);
  if (!lSlot || !pValue) return false;
  kstaticvalue::Store(mLayout->Get(pIndex).mStorage, lSlot, pValue);
  return true;
}

// Carries out a write worked out beforehand by KStaticDirectWrite::Of, which must have been given
// the descriptor of this same property, as the number of bytes copied depends on it. False means
// that nothing was stored. Like StoreStaticValue it runs no hooks and sends no events.
bool KObject::StoreStaticDirect(int pIndex, const KStaticDirectWrite& pWrite, double pNumber,
                               const void* pDoubles) {
  if (pWrite.mOperation == KStaticDirectWrite::eNothing || pIndex < 0 ||
      pIndex >= GetStaticPropertyCount()) {
    return false;
  }
  // The block is there but for the first write: its making stays out of
  // the way of the others.
  uint8_t* lSlot = nullptr;
  if (mBlock) {
    InvalidateTransformCaches(mTransformClock);
    lSlot = mBlock + mLayout->Get(pIndex).mOffset;
  } else {
    lSlot = FirstStaticSlot(pIndex);
    if (!lSlot) return false;
  }
  switch (pWrite.mOperation) {
    case KStaticDirectWrite::eInt: {
      const int32_t lValue = kconvert::TruncateToInt(pNumber);
      std::memcpy(lSlot, &lValue, sizeof(lValue));
      break;
    }
    case KStaticDirectWrite::eBool: {
      // The number is cut to an int before the test, so a fraction such as 0.4 stores false.
      const bool lValue = kconvert::TruncateToInt(pNumber) != 0;
      std::memcpy(lSlot, &lValue, sizeof(lValue));
      break;
    }
    case KStaticDirectWrite::eDouble:
      std::memcpy(lSlot, &pNumber, sizeof(pNumber));
      break;
    default:
      // The raw case, which ignores pNumber. pDoubles must hold at least mRawCount values.
      std::memcpy(lSlot, pDoubles, sizeof(double) * pWrite.mRawCount);
      break;
  }
  return true;
}

bool KObject::WriteStaticValue(int pIndex, const void* pValue) {
  if (pIndex < 0 || pIndex >= GetStaticPropertyCount() || !pValue) return false;
  // With a plug, its SetValue does the whole write including hooks and events; the steps below are
  // for a property without one.
  if (KProperty* lPlug = GetObservedStaticProperty(pIndex)) return lPlug->SetValue(pValue);
  const KPropertyDescriptor& lDescriptor = mLayout->Get(pIndex);
  const KStaticPropertyHooks* lHooks = lDescriptor.mHooks;
  if (!lHooks && !kstaticvalue::OwnsMemory(lDescriptor.mStorage)) {
    // No hook can change the value or look at it: nothing runs between the
    // read of pValue and the store, which copies as a move would.
    void* lSlot = MutableStaticSlot(pIndex);
    if (!lSlot) return false;
    kstaticvalue::Store(lDescriptor.mStorage, lSlot, pValue);
    OnStaticValueWritten(pIndex);
    return true;
  }
  // Taken when a hook wants to see or change the value, or when the storage owns memory.
  ValueCopy lNew(lDescriptor.mStorage, pValue);
  if (lHooks && lHooks->mAdjust) lHooks->mAdjust(this, pIndex, lNew.Get());
  // Fetched after the adjusting hook has run, as in KStaticProperty::SetValue. Without memory for
  // the block the write ends here and mWritten does not run.
  void* lSlot = MutableStaticSlot(pIndex);
  if (!lSlot) return false;
  kstaticvalue::Store(lDescriptor.mStorage, lSlot, lNew.Get());
  OnStaticValueWritten(pIndex);
  if (lHooks && lHooks->mWritten) lHooks->mWritten(this, pIndex, lNew.Get());
  return true;
}

// Does nothing here. WriteStaticValue calls it right after the store and before the mWritten hook.
void KObject::OnStaticValueWritten(int) {}

// --- list look-ups without plugs ------------------------------------------------------------

KProperty* KObject::PeekPropertyAt(int pIndex) const {
  if (pIndex < 0) return nullptr;
  const int lStatics = StaticListCount();
  if (pIndex < lStatics) return PeekStaticProperty(StaticSlotAt(pIndex));
  return mProperties.GetAt(pIndex - lStatics);
}

const char* KObject::GetPropertyNameAt(int pIndex) const {
  const int lSlot = GetStaticIndexAt(pIndex);
  if (lSlot < 0) {
    KProperty* lProperty = PeekPropertyAt(pIndex);
    return lProperty ? lProperty->GetName() : "";
  }
  return GetStaticName(lSlot);
}

uint32_t KObject::GetPropertyDataFlagsAt(int pIndex) const {
  const int lSlot = GetStaticIndexAt(pIndex);
  const KProperty* lPlug = lSlot < 0 ? PeekPropertyAt(pIndex) : PeekStaticProperty(lSlot);
  // A plug's flags can have changed since it was made, so the descriptor's flags count only while
  // there is no plug.
  if (lPlug) return lPlug->GetData().mFlags;
  return lSlot < 0 ? 0 : mLayout->Get(lSlot).mDataFlags;
}

int32_t KObject::GetPropertyTypeAt(int pIndex) const {
  const int lSlot = GetStaticIndexAt(pIndex);
  const KProperty* lPlug = lSlot < 0 ? PeekPropertyAt(pIndex) : PeekStaticProperty(lSlot);
  if (lPlug) return lPlug->GetType();
  return lSlot < 0 ? 0 : mLayout->Get(lSlot).mTypeCode;
}

int KObject::FindPropertyIndex(const char* pName) const {
  if (!pName) pName = "";
  const int lStatics = StaticListCount();
  if (mLayout && !mStaticNamesChanged) {
    for (int lSlot = mLayout->Find(pName); lSlot >= 0; lSlot = mLayout->Get(lSlot).mNextSameName) {
      // Properties of the same name are chained, so a removed one does not hide a later one that
      // is still listed.
      if (IsStaticPropertyListed(lSlot)) return GetListIndexOfStatic(lSlot);
    }
  } else {
    for (int i = 0; i < lStatics; ++i) {
      if (std::strcmp(GetPropertyNameAt(i), pName) == 0) return i;
    }
  }
  // Dynamic properties are searched last, so a static property wins over a dynamic one of the same
  // name.
  for (int i = 0; i < mProperties.GetCount(); ++i) {
    if (std::strcmp(mProperties.GetAt(i)->GetName(), pName) == 0) return lStatics + i;
  }
  return -1;
}

int KObject::IndexOfProperty(const KProperty* pProperty) const {
  if (!pProperty) return -1;
  if (mStaticPlugs) {
    // Compares pointers, so a static property can be found only once its plug exists. A plug whose
    // property was removed is passed over and ends in -1.
    for (int i = 0; i < mLayout->GetCount(); ++i) {
      if (mStaticPlugs[i] == pProperty && IsStaticPropertyListed(i)) {
        return GetListIndexOfStatic(i);
      }
    }
  }
  for (int i = 0; i < mProperties.GetCount(); ++i) {
    if (mProperties.GetAt(i) == pProperty) return StaticListCount() + i;
  }
  return -1;
}

// --- typed access without a plug -------------------------------------------------------------

namespace {

// An accessor (see kconvert) that stores nothing: it notes what the
// conversions of a property of its descriptor would write, and how.
class DirectWriteRecorder {
 public:
  explicit DirectWriteRecorder(const KPropertyDescriptor& pDescriptor) : mDescriptor(pDescriptor) {}

  int32_t Type() const { return mDescriptor.mTypeCode; }
  bool IsAnimatable() const { return (mDescriptor.mDataFlags & kPropertyAnimatable) != 0; }
  EKValueStorage Storage() const { return mDescriptor.mStorage; }
  int RawCount() const { return kstaticvalue::RawDoubleCount(Storage()); }
  // The value is ignored, as the storage alone decides the operation. Returning true tells the
  // conversion that its write went through.
  bool Write(const void*) {
    switch (Storage()) {
      case eStorageInt:
        mWrite.mOperation = KStaticDirectWrite::eInt;
        break;
      case eStorageBool:
        mWrite.mOperation = KStaticDirectWrite::eBool;
        break;
      case eStorageDouble:
        mWrite.mOperation = KStaticDirectWrite::eDouble;
        break;
      default:
        // Other storages have no direct form, and StoreStaticDirect refuses this operation.
        mWrite.mOperation = KStaticDirectWrite::eNothing;
        break;
    }
    return true;
  }
  void WriteRaw(const double*, int pCount) {
    const int lStored = RawCount();
    mWrite.mOperation = KStaticDirectWrite::eRaw;
    // Limited to what the storage holds: 4 doubles given for a storage of 3 record 3, while 2
    // given record 2 and leave the third value alone.
    mWrite.mRawCount = static_cast<uint8_t>(pCount < lStored ? pCount : lStored);
  }

  KStaticDirectWrite mWrite;

 private:
  const KPropertyDescriptor& mDescriptor;
};

}  // namespace

// Runs the ordinary conversion once with zeros and keeps what it tried to write, so the direct way
// follows the same rules. This holds as long as the conversion chooses its write by type and count
// and not by the value. A count of 0 or less stands for a single number set through SetDouble.
KStaticDirectWrite KStaticDirectWrite::Of(const KPropertyDescriptor& pDescriptor, int pDoubleCount) {
  DirectWriteRecorder lRecorder(pDescriptor);
  if (pDoubleCount <= 0) {
    kconvert::SetDouble(lRecorder, 0.0);
  } else {
    const double lZeros[16] = {};
    // Larger counts are cut to 16, the number of zeros there are to read.
    kconvert::SetAsDouble(lRecorder, lZeros, pDoubleCount < 16 ? pDoubleCount : 16);
  }
  return lRecorder.mWrite;
}

// Keeps a pointer to the object's descriptor, so the access must not outlive the object or a
// change of its layout. The index has to be a valid slot, as it is not checked here.
KStaticValueAccess::KStaticValueAccess(KObject* pObject, int pIndex)
    : mObject(pObject), mIndex(pIndex), mDescriptor(&pObject->GetStaticDescriptor(pIndex)) {}

int32_t KStaticValueAccess::GetType() const { return mDescriptor->mTypeCode; }

EKValueStorage KStaticValueAccess::GetValueStorage() const { return mDescriptor->mStorage; }

bool KStaticValueAccess::IsNumeric() const { return kconvert::IsNumericType(GetType()); }

bool KStaticValueAccess::IsAnimatable() const {
  return (mDescriptor->mDataFlags & kPropertyAnimatable) != 0;
}

// The typed getters and setters pass this object to kconvert as the accessor, so conversion rules
// belong there and not here.
int KStaticValueAccess::GetInt() { return kconvert::GetInt(*this); }

bool KStaticValueAccess::SetInt(int pValue) { return kconvert::SetInt(*this, pValue); }

double KStaticValueAccess::GetDouble() { return kconvert::GetDouble(*this); }

bool KStaticValueAccess::SetDouble(double pValue) { return kconvert::SetDouble(*this, pValue); }

bool KStaticValueAccess::GetAsDouble(double* pValues, int pCount) {
  return kconvert::GetAsDouble(*this, pValues, pCount);
}

bool KStaticValueAccess::SetAsDouble(const double* pValues, int pCount) {
  return kconvert::SetAsDouble(*this, pValues, pCount);
}

bool KStaticValueAccess::SetFromString(const char* pText) {
  return kconvert::SetFromString(*this, pText);
}

bool KStaticValueAccess::GetValue(void* pValue) {
  if (!pValue) return false;
  mObject->ReadStaticValue(mIndex, pValue);
  return true;
}

bool KStaticValueAccess::SetValue(const void* pValue) {
  // Goes through the object's full write, so hooks run and a plug, if one is there or listeners
  // call for one, sends its events.
  return mObject->WriteStaticValue(mIndex, pValue);
}

int KStaticValueAccess::RawCount() const { return kstaticvalue::RawDoubleCount(GetValueStorage()); }

void KStaticValueAccess::ReadRaw(double* pValues, int pCount) const {
  kstaticvalue::ReadRaw(GetValueStorage(), mObject->GetStaticValue(mIndex), pValues, pCount);
}

void KStaticValueAccess::WriteRaw(const double* pValues, int pCount) {
  // Unlike SetValue this writes the block directly, without hooks, events or OnStaticValueWritten.
  // If no slot can be had, the values are dropped without a sign to the caller.
  if (void* lSlot = mObject->GetStaticSlotForWrite(mIndex)) {
    kstaticvalue::WriteRaw(GetValueStorage(), lSlot, pValues, pCount);
  }
}

}  // namespace zevude_2006_11_1
