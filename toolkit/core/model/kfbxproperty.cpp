/*
 * Gives callers light handles to an object's properties, each bound either to a heap body or to a
 * numbered static slot of an object. Reads on a static slot use the body if one has been made and
 * otherwise the object's layout descriptor, so that untouched properties cost no allocation.
 * Limits and flags are written twice, to the body and to the core KProperty, and static slots skip
 * each write that would change nothing unless the core plug is observed. A body owns its value,
 * its enum names and one heap handle, the creating handle, and all of them go when Destroy runs. A
 * property without a static slot needs a data type and an owner before it can be bound to the
 * core.
 */
#include "core/model/kfbxproperty.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/base/kalloc.h"
#include "core/base/kstringlist.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/internal/kfbxpropertyvalues.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxstreamvalue.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

using namespace fbxvalues;

namespace {

int32_t gKFbxPropertyInternalTypeId = 0;

// Registers the type while static objects are initialised. ClassTypeInfo builds its record on
// first call, so this works whatever the order of initialisation across translation units.
const bool gKFbxPropertyRegistered = [] {
  RegisterPlugType(&KFbxProperty_internal::ClassTypeInfo());
  return true;
}();

// The core data flags that mirror the public bits of pFlags, and whether
// the second-word flag 8 mirrors with them.
uint32_t MirroredDataFlags(uint32_t pFlags) {
  // Public bits with no counterpart here add nothing, and the result may be 0. The animated bit is
  // left out because it lives in the K flags and goes through ModifyKFlag instead.
  uint32_t lData = 0;
  if (pFlags & eFbxPropertyAnimatable) lData |= kPropertyAnimatable;
  if (pFlags & eFbxPropertyUser) lData |= kPropertyDynamic;
  if (pFlags & eFbxPropertyFlag4) lData |= kPropertyPublicFlag4;
  return lData;
}

// With pAnimatedFromFlag1 the animatable bit alone is enough, which is how ConnectToKObject sets
// up a new core property. ModifyFlag passes false, so toggling animatable later leaves the core's
// animated flag as it was.
bool MirrorsAnimated(uint32_t pFlags, bool pAnimatedFromFlag1) {
  return (pFlags & eFbxPropertyAnimated) ||
         (pAnimatedFromFlag1 && (pFlags & eFbxPropertyAnimatable));
}

// Sets or clears the core flags that mirror the public bits of pFlags.
void MirrorFlags(KProperty* pKProperty, uint32_t pFlags, bool pSet, bool pAnimatedFromFlag1) {
  const uint32_t lData = MirroredDataFlags(pFlags);
  if (lData) pKProperty->GetData().ModifyFlag(lData, pSet);
  if (MirrorsAnimated(pFlags, pAnimatedFromFlag1)) {
    pKProperty->ModifyKFlag(eFbxPropertyAnimated, pSet);
  }
}

}  // namespace

namespace fbxvalues {

// For any bit of pMask, all bits at once: a public bit that differs, a core
// flag mirroring a bit of pMask that differs from it (each public bit has a
// core flag of its own), or the animated bit that differs from the core's.
bool LayoutFlagsChange(const KPropertyDescriptor& pDescriptor, uint32_t pMask, uint32_t pValues) {
  const uint32_t lAnimated =
      (pDescriptor.mKFlags & eFbxPropertyAnimated) != 0 ? eFbxPropertyAnimated : 0u;
  // Example for the second test: with a mask of animatable and user and a value of user alone, the
  // core must have kPropertyDynamic set and kPropertyAnimatable clear, or a change is reported.
  // Bits outside pMask are ignored in all three tests.
  return ((pDescriptor.mPublicFlags ^ pValues) & pMask) != 0 ||
         (pDescriptor.mDataFlags & MirroredDataFlags(pMask)) !=
             MirroredDataFlags(pMask & pValues) ||
         (pMask & eFbxPropertyAnimated & (pValues ^ lAnimated)) != 0;
}

}  // namespace fbxvalues

KFbxClassId KFbxProperty::ClassId;

// --- the body -------------------------------------------------------------------

KPlugTypeInfo& KFbxProperty_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxPropertyInternalTypeId, "KFbxProperty_internal",
                             &KFbxPlug_internal::ClassTypeInfo());
  return sInfo;
}

// The limits start as infinite, meaning no limit. No value is allocated here because the data type
// is not known yet; whoever creates the body sets mDataType and then calls AllocateValue.
KFbxProperty_internal::KFbxProperty_internal(KFbxProperty* pCreatingHandle,
                                             KZevUdeManager* pManager)
    : KFbxPlug_internal(pCreatingHandle),
      mMin(-HUGE_VAL),
      mMax(HUGE_VAL),
      mFlags(0),
      mValue(nullptr),
      mUserTag(0),
      mEnumNames(nullptr),
      mUserData(nullptr),
      mOwner(nullptr),
      mKProperty(nullptr),
      mManager(pManager),
      mStaticIndex(-1),
      mValueSet(false),
      mPushing(false) {
  (void)gKFbxPropertyRegistered;
}

KFbxProperty_internal::~KFbxProperty_internal() {
  // Dispose is skipped when the plug was already disposed, so it does not run twice.
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  delete mEnumNames;
  FreeValue();
}

const KPlugTypeInfo* KFbxProperty_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxProperty* KFbxProperty_internal::GetCreatingHandle() const {
  return static_cast<KFbxProperty*>(GetFbxPlug());
}

// Allocates storage to suit the current value type, which must therefore be set first. False means
// that memory ran out. True does not promise storage: undefined types and types of size 0 succeed
// with mValue still null.
bool KFbxProperty_internal::AllocateValue() {
  FreeValue();
  const int32_t lType = GetValueType();
  switch (lType) {
    case eFbxUndefined:
      return true;
    case eFbxString: {
      void* lMemory = KMalloc(sizeof(KString));
      if (!lMemory) return false;
      // The string is constructed in place in KMalloc memory, so it must be released through
      // FreeValue and not with delete.
      mValue = new (lMemory) KString();
      return true;
    }
    case eFbxStream: {
      void* lMemory = KMalloc(sizeof(KFbxStreamValue));
      if (!lMemory) return false;
      mValue = new (lMemory) KFbxStreamValue();
      return true;
    }
    default: {
      // A reference is given one byte, so that it has a non-null mValue without asking
      // FixedSizeBytes.
      const size_t lSize = lType == eFbxReference ? 1 : FixedSizeBytes(lType);
      if (lSize == 0) return true;
      mValue = KCalloc(1, lSize);
      return mValue != nullptr;
    }
  }
}

void KFbxProperty_internal::FreeValue() {
  if (!mValue) return;
  // The type must still be the one the value was allocated with, since it selects the destructor.
  // The destructor runs before KFree because placement new built the object in raw memory.
  if (GetValueType() == eFbxString) static_cast<KString*>(mValue)->~KString();
  if (GetValueType() == eFbxStream) static_cast<KFbxStreamValue*>(mValue)->~KFbxStreamValue();
  KFree(mValue);
  mValue = nullptr;
}

// --- handles --------------------------------------------------------------------

KFbxProperty::KFbxProperty() : mObject(nullptr), mBody(nullptr), mIndex(-1) {}

// Wraps an existing body without taking ownership; the property lives on when this handle goes.
KFbxProperty::KFbxProperty(KFbxProperty_internal* pBody)
    : mObject(nullptr), mBody(pBody), mIndex(-1) {}

// Refers to a static slot. mBody stays null even after the slot's body has been made, since that
// body is fetched through the object at each use. A non-null mObject is thus the test for a static
// handle throughout.
KFbxProperty::KFbxProperty(KFbxObject* pObject, int pIndex)
    : mObject(pObject), mBody(nullptr), mIndex(pIndex) {}

// Copies share one body and there is no reference count. Destroy clears only the handle it is
// called on and the creating handle, so other copies must not be used afterwards.
KFbxProperty::KFbxProperty(const KFbxProperty& pOther)
    : KFbxPlug(), mObject(pOther.mObject), mBody(pOther.mBody), mIndex(pOther.mIndex) {}

KFbxProperty& KFbxProperty::operator=(const KFbxProperty& pOther) {
  mObject = pOther.mObject;
  mBody = pOther.mBody;
  mIndex = pOther.mIndex;
  return *this;
}

// A null pObject gives a property with neither owner nor manager.
KFbxProperty::KFbxProperty(KFbxObject* pObject, const char* pName,
                           const KFbxTypeHandle& pDataType, const char* pLabel)
    : mObject(nullptr), mBody(nullptr), mIndex(-1) {
  CreateInternal(pObject ? pObject->GetZevUdeManager() : nullptr, pName, pDataType, pLabel);
  if (pObject && mBody) {
    pObject->AddProperty(*this);
    // A property the object could not list (memory ran out) would be
    // nobody's: it goes, and this handle is left invalid.
    if (mBody && mBody->mOwner != pObject) {
      Destroy();
      mBody = nullptr;
    }
  }
}

KFbxProperty::KFbxProperty(KZevUdeManager* pManager, const char* pName,
                           const KFbxTypeHandle& pDataType, const char* pLabel)
    : mObject(nullptr), mBody(nullptr), mIndex(-1) {
  CreateInternal(pManager, pName, pDataType, pLabel);
}

// Wraps a core property that already exists, copying its name, label, limits, flags and enum names
// into a new body. The body has its own heap creating handle, so this handle may be a temporary.
// No owner is set, and on failure the handle stays invalid.
KFbxProperty::KFbxProperty(KZevUdeManager* pManager, KProperty* pKProperty)
    : mObject(nullptr), mBody(nullptr), mIndex(-1) {
  if (!pKProperty) return;
  KFbxProperty* lCreating = new (std::nothrow) KFbxProperty();
  if (!lCreating) return;
  KFbxProperty_internal* lBody = new (std::nothrow) KFbxProperty_internal(lCreating, pManager);
  if (!lBody) {
    delete lCreating;
    return;
  }
  lBody->mKProperty = pKProperty;
  lBody->mDataType = DataTypeOfCore(pKProperty->GetDataType(), pKProperty->GetType());
  lBody->mName = pKProperty->GetName();
  lBody->mLabel = pKProperty->GetLabel() ? pKProperty->GetLabel() : "";
  lBody->mMin = pKProperty->GetMin();
  lBody->mMax = pKProperty->GetMax();
  const uint32_t lData = pKProperty->GetData().mFlags;
  // The reverse of MirroredDataFlags, with the animated bit taken from the K flags.
  if (lData & kPropertyAnimatable) lBody->mFlags |= eFbxPropertyAnimatable;
  if (lData & kPropertyDynamic) lBody->mFlags |= eFbxPropertyUser;
  if (lData & kPropertyPublicFlag4) lBody->mFlags |= eFbxPropertyFlag4;
  if (pKProperty->GetKFlag(eFbxPropertyAnimated)) lBody->mFlags |= eFbxPropertyAnimated;
  if (!lBody->AllocateValue()) {
    lBody->Destroy();
    delete lCreating;
    return;
  }
  // The body keeps a copy of its own, which its destructor deletes; the core's list is not shared.
  if (KStringList* lNames = pKProperty->GetEnumList(false)) {
    lBody->mEnumNames = new (std::nothrow) KStringList(*lNames);
  }
  lCreating->mBody = lBody;
  mBody = lBody;
}

// Only lets go of the property. Removing it takes a call to Destroy.
KFbxProperty::~KFbxProperty() {
  mBody = nullptr;
  mObject = nullptr;
}

// Makes a body and ties it to its creating handle. With pSelfIsCreating this handle takes that
// role and must be on the heap, because Destroy deletes it; otherwise a separate heap handle is
// made and this one is just another reference. On failure mBody is null.
void KFbxProperty::Build(KZevUdeManager* pManager, const char* pName,
                         const KFbxTypeHandle& pDataType, const char* pLabel,
                         bool pSelfIsCreating) {
  mBody = nullptr;
  mObject = nullptr;
  mIndex = -1;
  KFbxProperty* lCreating = pSelfIsCreating ? this : new (std::nothrow) KFbxProperty();
  if (!lCreating) return;
  KFbxProperty_internal* lBody = new (std::nothrow) KFbxProperty_internal(lCreating, pManager);
  if (lBody) {
    lBody->mName = pName ? pName : "";
    lBody->mLabel = pLabel ? pLabel : "";
    lBody->mDataType = pDataType;
    if (!lBody->AllocateValue()) {
      lBody->Destroy();
      lBody = nullptr;
    }
  }
  if (!lBody) {
    // A creating handle made here is removed here; when it is this very handle, the caller deletes
    // it.
    if (!pSelfIsCreating) delete lCreating;
    return;
  }
  lCreating->mBody = lBody;
  mBody = lBody;
}

void KFbxProperty::CreateInternal(KZevUdeManager* pManager, const char* pName,
                                  const KFbxTypeHandle& pDataType, const char* pLabel) {
  Build(pManager, pName, pDataType, pLabel, false);
}

// The returned handle is the body's creating handle, so callers must not delete it themselves:
// Destroy does that. They keep it or copy its body into a handle of their own.
KFbxProperty* KFbxProperty::NewOwnedProperty(KFbxObject* pObject, const char* pName,
                                             const KFbxTypeHandle& pDataType,
                                             const char* pLabel) {
  KFbxProperty* lHandle = new (std::nothrow) KFbxProperty();
  if (!lHandle) return nullptr;
  lHandle->Build(pObject ? pObject->GetZevUdeManager() : nullptr, pName, pDataType, pLabel, true);
  if (!lHandle->mBody) {
    delete lHandle;
    return nullptr;
  }
  if (pObject) pObject->AddProperty(*lHandle);
  return lHandle;
}

// An existing property of that name is reused as it is, and pDataType and pLabel are then ignored.
// With a null object, or when creation fails, this handle keeps what it referred to before.
KFbxProperty& KFbxProperty::Create(KFbxObject* pObject, const char* pName,
                                   const KFbxTypeHandle& pDataType, const char* pLabel) {
  if (!pObject) return *this;
  KFbxProperty lFound = pObject->FindProperty(pName, true);
  if (lFound.IsValid()) {
    *this = lFound;
    return *this;
  }
  if (KFbxProperty* lNew = NewOwnedProperty(pObject, pName, pDataType, pLabel)) {
    *this = KFbxProperty(lNew->mBody);
    // Marks new properties only, not ones that were found.
    mBody->mFlags |= eFbxPropertyCreatedByCreate;
  }
  return *this;
}

// Works like Create but returns the handle and leaves eFbxPropertyCreatedByCreate unset. pForceNew
// skips the search by name.
KFbxProperty KFbxProperty::CreateOrReuse(KFbxObject* pObject, const char* pName,
                                         const KFbxTypeHandle& pDataType, const char* pLabel,
                                         bool pForceNew) {
  if (!pObject) return KFbxProperty();
  if (!pForceNew) {
    KFbxProperty lFound = pObject->FindProperty(pName, true);
    if (lFound.IsValid()) return lFound;
  }
  KFbxProperty* lNew = NewOwnedProperty(pObject, pName, pDataType, pLabel);
  return lNew ? KFbxProperty(lNew->mBody) : KFbxProperty();
}

KFbxProperty* KFbxProperty::CreateFromKProperty(KZevUdeManager* pManager, KProperty* pKProperty) {
  // The temporary may go out of scope because the body and its creating handle are on the heap,
  // and it is the creating handle that is returned.
  KFbxProperty lTemporary(pManager, pKProperty);
  return lTemporary.mBody ? lTemporary.mBody->GetCreatingHandle() : nullptr;
}

// Makes a property with no owner and an empty data type handle. The result is its creating handle,
// to be ended with Destroy.
KFbxPlug* KFbxProperty::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxProperty* lHandle = new (std::nothrow) KFbxProperty();
  if (!lHandle) return nullptr;
  lHandle->Build(pManager, pName, KFbxTypeHandle(), "", true);
  if (!lHandle->mBody) {
    delete lHandle;
    return nullptr;
  }
  lHandle->CreateKObject();
  return lHandle;
}

bool KFbxProperty::IsValid() const {
  if (mBody) return true;
  // Asked of the object each time, so a static handle turns invalid as soon as its slot is no
  // longer listed.
  return mObject && mObject->IsStaticListed(mIndex);
}

// --- static properties ---------------------------------------------------------------

KFbxProperty_internal* KFbxProperty::PeekStaticBody() const {
  // Looks without creating: null means that the slot has no body yet and that the layout still
  // holds its description.
  return mObject ? mObject->PeekStaticBody(mIndex) : nullptr;
}

KFbxProperty_internal* KFbxProperty::MakeStaticBody() const {
  return mObject ? mObject->MakeStaticBody(mIndex) : nullptr;
}

// Calling this on a valid static handle makes the body if there is none, so pure reads should use
// PeekStaticBody.
KFbxProperty_internal* KFbxProperty::GetBody() const {
  if (mObject) return IsValid() ? MakeStaticBody() : nullptr;
  return mBody;
}

int32_t KFbxProperty::GetValueType() const {
  // The type comes from the object, so asking for it makes no body.
  if (mObject) return mObject->GetStaticDataType(mIndex).GetType();
  return mBody ? mBody->GetValueType() : eFbxUndefined;
}

// --- plug operations --------------------------------------------------------------

KFbxClassId KFbxProperty::GetClassId() const { return ClassId; }

void KFbxProperty::Destroy(bool, bool) {
  if (mObject) {
    if (!IsValid()) return;
    KFbxObject* lObject = mObject;
    const int lIndex = mIndex;
    // This handle is cleared before the removal starts, and a local one stands for the slot while
    // the object works on it. The static body goes last, after the property has been removed.
    mObject = nullptr;
    mIndex = -1;
    KFbxProperty lProperty(lObject, lIndex);
    lObject->RemoveProperty(lProperty);
    lObject->DestroyStaticBody(lIndex);
    return;
  }
  KFbxProperty_internal* lBody = mBody;
  if (!lBody) return;
  if (lBody->mOwner) lBody->mOwner->RemoveProperty(*this);
  // Still bound after that only when the owner left without unbinding.
  if (lBody->mKProperty) DisconnectFromKObject();
  // Fetched while the body is still there. Both handles are then cleared before the body is
  // destroyed, and the delete comes last because this may be the creating handle: no member may be
  // touched after it.
  KFbxProperty* lCreating = lBody->GetCreatingHandle();
  mBody = nullptr;
  if (lCreating) lCreating->mBody = nullptr;
  lBody->Destroy();
  // The body's own heap handle goes with it (possibly this very handle).
  delete lCreating;
}

KZevUdeManager* KFbxProperty::GetZevUdeManager() const {
  if (mObject) return IsValid() ? mObject->GetZevUdeManager() : nullptr;
  return mBody ? mBody->mManager : nullptr;
}

bool KFbxProperty::SetRuntimeClassId(const KFbxClassId&) { return false; }

void KFbxProperty::SetUserTag(int pTag) {
  if (mObject && !IsValid()) return;
  // Unlike a limit, a tag makes the static body even when the tag equals the current one, since
  // the layout is not compared.
  if (KFbxProperty_internal* lBody = mObject ? MakeStaticBody() : mBody) lBody->mUserTag = pTag;
}

int KFbxProperty::GetUserTag() const {
  // Without a body the tag is 0, the same value a new body starts with, so reading needs no
  // allocation.
  const KFbxProperty_internal* lBody = mObject ? PeekStaticBody() : mBody;
  return lBody ? lBody->mUserTag : 0;
}

// A property handles no connection events itself; they go to the object that holds it, and false
// is returned when there is none.
bool KFbxProperty::ConnectNotify(const KFbxConnectEvent& pEvent) {
  if (mObject) return IsValid() && mObject->ConnectNotify(pEvent);
  return mBody && mBody->mOwner && mBody->mOwner->ConnectNotify(pEvent);
}

// Nothing to do here: a core property needs an owner, and ConnectToKObject makes it.
void KFbxProperty::CreateKObject() {}

void KFbxProperty::Destruct(bool, bool) {}

KPlug* KFbxProperty::GetKPlug(int) const { return mObject ? PeekStaticBody() : mBody; }

// A connection needs a real plug, so this makes the static body where GetKPlug would return null.
KPlug* KFbxProperty::GetKPlugForConnect(int) const {
  if (mObject) return IsValid() ? MakeStaticBody() : nullptr;
  return mBody;
}

// --- description ------------------------------------------------------------------

const char* KFbxProperty::GetName() const {
  // The text belongs to the body or the object, not to the caller. An invalid handle gives an
  // empty string, never null.
  if (mObject) {
    if (!IsValid()) return "";
    return mObject->GetKObject()->GetStaticName(mIndex);
  }
  return mBody ? mBody->mName.Buffer() : "";
}

KString KFbxProperty::GetLabel() const {
  if (mObject) {
    if (!IsValid()) return KString();
    const KFbxProperty_internal* lBody = PeekStaticBody();
    const char* lLabel = lBody ? lBody->mLabel.Buffer()
                               : mObject->GetKObject()->GetStaticDescriptor(mIndex).mPublicLabel;
    // A missing or empty label falls back to the name: a property named Size with no label is
    // labelled Size.
    return KString(lLabel && *lLabel ? lLabel : GetName());
  }
  if (!mBody) return KString();
  return mBody->mLabel.IsEmpty() ? mBody->mName : mBody->mLabel;
}

KFbxTypeHandle KFbxProperty::GetPropertyDataType() const {
  if (mObject) return IsValid() ? mObject->GetStaticDataType(mIndex) : KFbxTypeHandle();
  return mBody ? mBody->mDataType : KFbxTypeHandle();
}

namespace {

// Stores a core limit of static property pIndex: through its plug, made
// unless nothing would change and nobody listens.
void SetStaticCoreLimit(KFbxObject_internal* pBody, int pIndex, double pValue, bool pMin) {
  KProperty* lPlug = pBody->GetObservedStaticProperty(pIndex);
  if (!lPlug) {
    const KPropertyDescriptor& lDescriptor = pBody->GetStaticDescriptor(pIndex);
    // Compares with the core limits mMin and mMax, not with mPublicMin and mPublicMax, because the
    // public side and the core keep separate values that can differ.
    if (pValue == (pMin ? lDescriptor.mMin : lDescriptor.mMax)) return;
    lPlug = pBody->GetStaticProperty(pIndex);
    if (!lPlug) return;
  }
  if (pMin) {
    lPlug->SetMin(pValue);
  } else {
    lPlug->SetMax(pValue);
  }
}

}  // namespace

void KFbxProperty::SetMinLimit(double pMin) {
  if (mObject) {
    if (!IsValid()) return;
    // A body that exists is written in any case; a missing one is made only if the limit differs
    // from the layout's. The core side is decided separately just below, so one side may change
    // without the other.
    if (PeekStaticBody() || pMin != GetMinLimit()) {
      if (KFbxProperty_internal* lBody = MakeStaticBody()) lBody->mMin = pMin;
    }
    SetStaticCoreLimit(mObject->GetKObject(), mIndex, pMin, true);
    return;
  }
  if (!mBody) return;
  mBody->mMin = pMin;
  if (mBody->mKProperty) mBody->mKProperty->SetMin(pMin);
}

void KFbxProperty::SetMaxLimit(double pMax) {
  if (mObject) {
    if (!IsValid()) return;
    if (PeekStaticBody() || pMax != GetMaxLimit()) {
      if (KFbxProperty_internal* lBody = MakeStaticBody()) lBody->mMax = pMax;
    }
    SetStaticCoreLimit(mObject->GetKObject(), mIndex, pMax, false);
    return;
  }
  if (!mBody) return;
  mBody->mMax = pMax;
  if (mBody->mKProperty) mBody->mKProperty->SetMax(pMax);
}

double KFbxProperty::GetMinLimit() const {
  if (mObject) {
    // An invalid handle reports 0, while a body without a limit reports minus infinity, so 0 alone
    // does not show that a limit was set.
    if (!IsValid()) return 0.0;
    const KFbxProperty_internal* lBody = PeekStaticBody();
    return lBody ? lBody->mMin : mObject->GetKObject()->GetStaticDescriptor(mIndex).mPublicMin;
  }
  return mBody ? mBody->mMin : 0.0;
}

double KFbxProperty::GetMaxLimit() const {
  if (mObject) {
    if (!IsValid()) return 0.0;
    const KFbxProperty_internal* lBody = PeekStaticBody();
    return lBody ? lBody->mMax : mObject->GetKObject()->GetStaticDescriptor(mIndex).mPublicMax;
  }
  return mBody ? mBody->mMax : 0.0;
}

void KFbxProperty::ModifyFlag(uint32_t pFlags, bool pSet) {
  if (!mObject) {
    if (!mBody) return;
    // Several bits may be passed at once. With flags 5 and pFlags 4, clearing gives 5 & ~4 = 1 and
    // setting leaves 5.
    mBody->mFlags = pSet ? (mBody->mFlags | pFlags) : (mBody->mFlags & ~pFlags);
    if (mBody->mKProperty) MirrorFlags(mBody->mKProperty, pFlags, pSet, false);
    return;
  }
  if (!IsValid()) return;
  // The public flags: the body's once made, the layout's until then.
  KFbxObject_internal* lCore = mObject->GetKObject();
  const KPropertyDescriptor& lDescriptor = lCore->GetStaticDescriptor(mIndex);
  KFbxProperty_internal* lBody = PeekStaticBody();
  const uint32_t lOld = lBody ? lBody->mFlags : lDescriptor.mPublicFlags;
  const uint32_t lNew = pSet ? (lOld | pFlags) : (lOld & ~pFlags);
  if (lNew != lOld) {
    lBody = MakeStaticBody();
    if (lBody) lBody->mFlags = lNew;
  }
  // The core flags, through the plug: made when they change or someone
  // listens (the second-word change is an event).
  KProperty* lPlug = lCore->GetObservedStaticProperty(mIndex);
  if (!lPlug) {
    const uint32_t lData = MirroredDataFlags(pFlags);
    const uint32_t lFlags = lDescriptor.mDataFlags;
    // Checks whether the layout's core flags would really move. If they hold 1, setting 3 gives 3
    // and is a change, while clearing 2 leaves 1 and is none. When neither word changes, no plug
    // is made.
    const bool lDataChanges = lData && ((pSet ? (lFlags | lData) : (lFlags & ~lData)) != lFlags);
    const bool lAnimated = (lDescriptor.mKFlags & eFbxPropertyAnimated) != 0;
    const bool lKFlagChanges = MirrorsAnimated(pFlags, false) && lAnimated != pSet;
    if (!lDataChanges && !lKFlagChanges) return;
    lPlug = lCore->GetStaticProperty(mIndex);
    if (!lPlug) return;
  }
  MirrorFlags(lPlug, pFlags, pSet, false);
}

void KFbxProperty::ModifyFlags(uint32_t pMask, uint32_t pValues) {
  // Tests the whole mask in one go, so that a static property with no body and no observer costs
  // nothing when it already matches. Otherwise each bit goes through ModifyFlag, which updates
  // body and core.
  if (mObject && IsValid() && !PeekStaticBody()) {
    KFbxObject_internal* lCore = mObject->GetKObject();
    if (!lCore->GetObservedStaticProperty(mIndex) &&
        !LayoutFlagsChange(lCore->GetStaticDescriptor(mIndex), pMask, pValues)) {
      return;
    }
  }
  // Runs from the lowest bit up. A mask of 5 with values 4 clears bit 1, skips bit 2 and sets bit
  // 4. If the mask holds the top bit, the last shift turns lBit into 0, and the first test is what
  // ends the loop.
  for (uint32_t lBit = 1; lBit && lBit <= pMask; lBit <<= 1) {
    if (pMask & lBit) ModifyFlag(lBit, (pValues & lBit) != 0);
  }
}

bool KFbxProperty::SetFlagsAndValue(uint32_t pMask, uint32_t pValues, const void* pValue,
                                    EFbxType pType) {
  // The object may store flags and value together for a static slot. If it declines, or there is
  // no value, the flags are applied first and then the value. The result is that of Set alone, so
  // flags may have changed even when false is returned.
  if (mObject && pValue && mObject->StoreStaticDirect(mIndex, pMask, pValues, pValue, pType)) {
    return true;
  }
  ModifyFlags(pMask, pValues);
  return Set(pValue, pType);
}

// True if at least one of the given bits is set, not only if all are.
bool KFbxProperty::GetFlag(uint32_t pFlags) const { return (GetFlags() & pFlags) != 0; }

uint32_t KFbxProperty::GetFlags() const {
  if (mObject) {
    if (!IsValid()) return 0;
    const KFbxProperty_internal* lBody = PeekStaticBody();
    return lBody ? lBody->mFlags : mObject->GetKObject()->GetStaticDescriptor(mIndex).mPublicFlags;
  }
  return mBody ? mBody->mFlags : 0;
}

void KFbxProperty::SetUserData(void* pData) {
  if (mObject && !IsValid()) return;
  if (KFbxProperty_internal* lBody = mObject ? MakeStaticBody() : mBody) lBody->mUserData = pData;
}

void* KFbxProperty::GetUserData() const {
  if (mObject) {
    if (!IsValid()) return nullptr;
    // Until a body exists the pointer comes from the layout.
    if (const KFbxProperty_internal* lBody = PeekStaticBody()) return lBody->mUserData;
    return mObject->GetKObject()->GetStaticDescriptor(mIndex).mPublicUserData;
  }
  return mBody ? mBody->mUserData : nullptr;
}

KFbxObject* KFbxProperty::GetFbxObject() const {
  if (mObject) return IsValid() ? mObject : nullptr;
  return mBody ? mBody->mOwner : nullptr;
}

KProperty* KFbxProperty::GetKProperty() const {
  // May make the core plug of a static slot. Use FindKProperty to look without that effect.
  if (mObject) return IsValid() ? mObject->GetKObject()->GetStaticProperty(mIndex) : nullptr;
  return mBody ? mBody->mKProperty : nullptr;
}

KProperty* KFbxProperty::FindKProperty() const {
  if (mObject) return IsValid() ? mObject->GetKObject()->PeekStaticProperty(mIndex) : nullptr;
  return mBody ? mBody->mKProperty : nullptr;
}

bool KFbxProperty::IsBoundTo(const KProperty* pKProperty) const {
  // The null check matters: an unbound property also yields null from FindKProperty and would
  // otherwise count as bound to null.
  return pKProperty && FindKProperty() == pKProperty;
}

// --- enumerations ---------------------------------------------------------------

int KFbxProperty::AddEnumValue(const char* pName) {
  // Returns the index of the new name, or -1 for a null name, an invalid handle, a type other than
  // enum, or a lack of memory.
  if (!pName || !IsValid() || GetValueType() != eFbxEnum) return -1;
  KFbxProperty_internal* lBody = mObject ? MakeStaticBody() : mBody;
  if (!lBody) return -1;
  if (!lBody->mEnumNames) {
    lBody->mEnumNames = new (std::nothrow) KStringList();
    if (!lBody->mEnumNames) return -1;
  }
  const int lIndex = lBody->mEnumNames->Add(pName);
  if (lIndex < 0) return -1;
  // The core has its own list, so the name is added there too. A property not yet bound has no
  // core list; ConnectToKObject copies the names over later.
  if (KProperty* lCore = GetKProperty()) {
    if (KStringList* lCoreNames = lCore->GetEnumList(true)) lCoreNames->Add(pName);
  }
  return lIndex;
}

int KFbxProperty::GetEnumCount() const {
  if (mObject) {
    if (!IsValid()) return 0;
    if (const KFbxProperty_internal* lBody = PeekStaticBody()) {
      return lBody->mEnumNames ? lBody->mEnumNames->GetCount() : 0;
    }
    return mObject->GetKObject()->GetStaticDescriptor(mIndex).mEnumCount;
  }
  return mBody && mBody->mEnumNames ? mBody->mEnumNames->GetCount() : 0;
}

const char* KFbxProperty::GetEnumValue(int pIndex) const {
  if (!IsValid() || GetValueType() != eFbxEnum || pIndex < 0 || pIndex >= GetEnumCount()) {
    return nullptr;
  }
  const KFbxProperty_internal* lBody = mObject ? PeekStaticBody() : mBody;
  // mEnumNames cannot be null here: the check above let pIndex through only because the count is
  // greater than it.
  if (lBody) return lBody->mEnumNames->GetStringAt(pIndex);
  return mObject->GetKObject()->GetStaticDescriptor(mIndex).mEnumList[pIndex];
}

// --- binding ----------------------------------------------------------------------

bool KFbxProperty::ConnectToKObject() {
  // Static handles fail here since their mBody is null. The property must have an owner and a data
  // type and must not be bound already, so a second call returns false and changes nothing.
  if (!mBody || mBody->mKProperty || !mBody->mOwner || mBody->mDataType.IsNull()) return false;
  if (mBody->GetValueType() == eFbxStream) return false;
  const char* lTypeName = mBody->mDataType.GetName();
  KDataType* lCoreType = FindDataTypeByName(lTypeName);
  // A type known by name supplies its own code; otherwise the code is derived from the name alone,
  // and lCoreType is passed on as null.
  int32_t lCode = lCoreType ? GetKTypeOfDataType(lCoreType) : GetKTypeFromName(lTypeName);
  if (lCode == eKTypeUnknown) return false;
  if (lCode == eKTypeCharPtr) lCode = eKTypeString;
  KFbxObject_internal* lObject = mBody->mOwner->GetKObject();
  if (!lObject) return false;
  // The qualified name calls the KObject version directly, even if KFbxObject_internal overrides
  // it.
  KProperty* lCore = lObject->KObject::CreateProperty(mBody->mName.Buffer(), lCode, lCoreType,
                                                      false, false, nullptr, false);
  if (!lCore) return false;
  // The last argument also sets the core's animated flag when the property is animatable; the
  // body's public flags are not touched.
  MirrorFlags(lCore, mBody->mFlags & (eFbxPropertyAnimatable | eFbxPropertyUser |
                                      eFbxPropertyFlag4),
              true, true);
  const KString lLabel = GetLabel();
  if (!lLabel.IsEmpty()) lCore->SetLabel(lLabel.Buffer());
  if (mBody->mEnumNames && mBody->mEnumNames->GetCount() > 0) {
    if (KStringList* lCoreNames = lCore->GetEnumList(true)) {
      for (int i = 0; i < mBody->mEnumNames->GetCount(); ++i) {
        lCoreNames->Add(mBody->mEnumNames->GetStringAt(i));
      }
    }
  }
  // Bound before the value is written, so that code run by the write already finds the core
  // property. mPushing is up just for that write, marking it as coming from the body.
  mBody->mKProperty = lCore;
  // A value set before the property joined its object is kept.
  if (mBody->mValueSet && mBody->mValue) {
    mBody->mPushing = true;
    WriteCore(*lCore, mBody->GetValueType(), mBody->mValue);
    mBody->mPushing = false;
  }
  return true;
}

bool KFbxProperty::DisconnectFromKObject() {
  if (mObject) {
    KFbxObject_internal* lCore = mObject->GetKObject();
    if (!lCore || !lCore->IsStaticPropertyListed(mIndex)) return false;
    KProperty* lPlug = lCore->PeekStaticProperty(mIndex);
    if (!lPlug && !lCore->HasValueListeners()) {
      // Nothing can be connected to a property whose plug was never made.
      return lCore->DestroyPropertyAt(lCore->GetListIndexOfStatic(mIndex));
    }
    // With listeners present the plug is made if need be, because RemoveProperty works on a plug.
    lPlug = lCore->GetStaticProperty(mIndex);
    return lPlug && lCore->RemoveProperty(lPlug);
  }
  if (!mBody || !mBody->mKProperty) return false;
  KProperty* lCore = mBody->mKProperty;
  // Cleared before the removal, so the body no longer appears bound while the core object works.
  // If the owner or its core object is gone, the binding is dropped all the same but the result is
  // false.
  mBody->mKProperty = nullptr;
  KFbxObject_internal* lObject = mBody->mOwner ? mBody->mOwner->GetKObject() : nullptr;
  if (!lObject) return false;
  lObject->RemoveProperty(lCore);
  return true;
}

// --- free functions --------------------------------------------------------------

bool ConvertPropertyValue(void* pDestination, EFbxType pDestinationType, const void* pSource,
                          EFbxType pSourceType) {
  // Copies between types that TypesAgree accepts; the destination's type selects the way of
  // copying. For strings, streams and times the destination must already be a constructed object,
  // since it is assigned to.
  if (!pDestination || !pSource) return false;
  if (!TypesAgree(pDestinationType, pSourceType)) return false;
  switch (pDestinationType) {
    case eFbxString:
      *static_cast<KString*>(pDestination) = *static_cast<const KString*>(pSource);
      return true;
    case eFbxStream:
      *static_cast<KFbxStreamValue*>(pDestination) =
          *static_cast<const KFbxStreamValue*>(pSource);
      return true;
    case eFbxTime:
      *static_cast<KTime*>(pDestination) = *static_cast<const KTime*>(pSource);
      return true;
    default: {
      const size_t lSize = FixedSizeBytes(pDestinationType);
      if (lSize == 0) return false;
      // memmove permits source and destination to overlap or be the same. The size is that of the
      // destination type, so the source must hold at least as many bytes.
      std::memmove(pDestination, pSource, lSize);
      return true;
    }
  }
}

const char* GetPropertyTypeName(int pCode) {
  static const char* const kNames[] = {"Unidentified", "Bool",    "Real", "Color",
                                       "Integer",      "Vector",  "Enum"};
  // The table covers codes 0 to 6, so 3 gives Color, while -1 and 7 give null.
  return pCode >= 0 && pCode < 7 ? kNames[pCode] : nullptr;
}

int DataTypeToPropertyType(const KFbxTypeHandle& pDataType) {
  // Colours are recognised by data type before the switch, which sees only the value type and
  // could not tell them from plain numbers of the same shape. Types with no case below give 0,
  // which GetPropertyTypeName calls Unidentified.
  if (!pDataType.IsNull() && (pDataType == DTColor || pDataType == DTColorAndAlpha)) return 3;
  switch (pDataType.GetType()) {
    case eFbxBool:
      return 1;
    case eFbxInt:
      return 4;
    case eFbxFloat:
    case eFbxDouble:
      return 2;
    case eFbxDouble3:
    case eFbxDouble4:
      return 5;
    case eFbxDouble44:
      return 7;
    case eFbxEnum:
      return 6;
    default:
      return 0;
  }
}

}  // namespace zevude_2006_11_1
