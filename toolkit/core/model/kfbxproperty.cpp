#include "core/model/kfbxproperty.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/base/kalloc.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxstreamvalue.h"
#include "core/engine/kproperty.h"
#include "core/base/kstringlist.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxPropertyInternalTypeId = 0;

const bool gRegistered = [] {
  RegisterPlugType(&KFbxProperty_internal::ClassTypeInfo());
  return true;
}();

// The bytes of a value of each value type whose buffer holds plain bytes;
// 0 for the others (none, string, reference, stream).
size_t PlainValueSize(int32_t pType) {
  switch (pType) {
    case eFbxBool:
      return 1;
    case eFbxInt:
    case eFbxEnum:
      return sizeof(int32_t);
    case eFbxFloat:
      return sizeof(float);
    case eFbxDouble:
      return sizeof(double);
    case eFbxDouble3:
      return 3 * sizeof(double);
    case eFbxDouble4:
      return 4 * sizeof(double);
    case eFbxDouble44:
      return 16 * sizeof(double);
    case eFbxTime:
      return sizeof(KTime);
    default:
      return 0;
  }
}

// The number of doubles of the vector and matrix value types; 0 otherwise.
int DoubleCount(int32_t pType) {
  switch (pType) {
    case eFbxDouble3:
      return 3;
    case eFbxDouble4:
      return 4;
    case eFbxDouble44:
      return 16;
    default:
      return 0;
  }
}

// Room for one value of any type, for reads and copies.
struct AnyValue {
  double mDoubles[16] = {};
  KString mString;
  KTime mTime;
  KFbxStreamValue mStream;

  void* For(int32_t pType) {
    switch (pType) {
      case eFbxString:
        return &mString;
      case eFbxTime:
        return &mTime;
      case eFbxStream:
        return &mStream;
      default:
        return mDoubles;
    }
  }
};

// The data type of a core property: the registered one of the same name as
// its data type, else by its type code.
KFbxTypeHandle DataTypeOfKProperty(KProperty* pKProperty) {
  if (const KDataType* lType = pKProperty->GetDataType()) {
    return KZevUdeManager::FindDataTypeHandle(lType->GetName());
  }
  static const char* const kNames[] = {nullptr,      "Integer",  "Bool",   "Float",  "Number",
                                       "charptr",    "Enum",     "Time",   "KString", "object",
                                       "event",      "stringlist", "Vector4", "Vector", "Color",
                                       "ColorAndAlpha", "Action", "Reference"};
  const int32_t lCode = pKProperty->GetType();
  if (lCode <= 0 || lCode >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]))) {
    return KFbxTypeHandle();
  }
  return KZevUdeManager::FindDataTypeHandle(kNames[lCode]);
}

// Sets or clears the core flags that mirror the public bits of pFlags.
void MirrorFlags(KProperty* pKProperty, uint32_t pFlags, bool pSet, bool pAnimatedFromFlag1) {
  uint32_t lData = 0;
  if (pFlags & eFbxPropertyAnimatable) lData |= kPropertyAnimatable;
  if (pFlags & eFbxPropertyUser) lData |= kPropertyDynamic;
  if (pFlags & eFbxPropertyFlag4) lData |= kPropertyPublicFlag4;
  if (lData) pKProperty->GetData().ModifyFlag(lData, pSet);
  if ((pFlags & eFbxPropertyAnimated) ||
      (pAnimatedFromFlag1 && (pFlags & eFbxPropertyAnimatable))) {
    pKProperty->ModifyKFlag(eFbxPropertyAnimated, pSet);
  }
}

}  // namespace

KFbxClassId KFbxProperty::ClassId;

// --- the body -------------------------------------------------------------------

KPlugTypeInfo& KFbxProperty_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxPropertyInternalTypeId, "KFbxProperty_internal",
                             &KFbxPlug_internal::ClassTypeInfo());
  return sInfo;
}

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
      mValueSet(false),
      mPushing(false) {
  (void)gRegistered;
}

KFbxProperty_internal::~KFbxProperty_internal() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  delete mEnumNames;
  FreeValue();
}

const KPlugTypeInfo* KFbxProperty_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxProperty* KFbxProperty_internal::GetCreatingHandle() const {
  return static_cast<KFbxProperty*>(GetFbxPlug());
}

bool KFbxProperty_internal::AllocateValue() {
  FreeValue();
  const int32_t lType = GetValueType();
  switch (lType) {
    case eFbxUndefined:
      return true;
    case eFbxString: {
      void* lMemory = KMalloc(sizeof(KString));
      if (!lMemory) return false;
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
      const size_t lSize = lType == eFbxReference ? 1 : PlainValueSize(lType);
      if (lSize == 0) return true;
      mValue = KCalloc(1, lSize);
      return mValue != nullptr;
    }
  }
}

void KFbxProperty_internal::FreeValue() {
  if (!mValue) return;
  if (GetValueType() == eFbxString) static_cast<KString*>(mValue)->~KString();
  if (GetValueType() == eFbxStream) static_cast<KFbxStreamValue*>(mValue)->~KFbxStreamValue();
  KFree(mValue);
  mValue = nullptr;
}

// --- handles --------------------------------------------------------------------

KFbxProperty::KFbxProperty() : mBody(nullptr) {}

KFbxProperty::KFbxProperty(KFbxProperty_internal* pBody) : mBody(pBody) {}

KFbxProperty::KFbxProperty(const KFbxProperty& pOther) : KFbxPlug(), mBody(pOther.mBody) {}

KFbxProperty& KFbxProperty::operator=(const KFbxProperty& pOther) {
  mBody = pOther.mBody;
  return *this;
}

KFbxProperty::KFbxProperty(KFbxObject* pObject, const char* pName,
                           const KFbxTypeHandle& pDataType, const char* pLabel)
    : mBody(nullptr) {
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
    : mBody(nullptr) {
  CreateInternal(pManager, pName, pDataType, pLabel);
}

KFbxProperty::KFbxProperty(KZevUdeManager* pManager, KProperty* pKProperty) : mBody(nullptr) {
  if (!pKProperty) return;
  KFbxProperty* lCreating = new (std::nothrow) KFbxProperty();
  if (!lCreating) return;
  KFbxProperty_internal* lBody = new (std::nothrow) KFbxProperty_internal(lCreating, pManager);
  if (!lBody) {
    delete lCreating;
    return;
  }
  lBody->mKProperty = pKProperty;
  lBody->mDataType = DataTypeOfKProperty(pKProperty);
  lBody->mName = pKProperty->GetName();
  lBody->mLabel = pKProperty->GetLabel() ? pKProperty->GetLabel() : "";
  lBody->mMin = pKProperty->GetMin();
  lBody->mMax = pKProperty->GetMax();
  const uint32_t lData = pKProperty->GetData().mFlags;
  if (lData & kPropertyAnimatable) lBody->mFlags |= eFbxPropertyAnimatable;
  if (lData & kPropertyDynamic) lBody->mFlags |= eFbxPropertyUser;
  if (lData & kPropertyPublicFlag4) lBody->mFlags |= eFbxPropertyFlag4;
  if (pKProperty->GetKFlag(eFbxPropertyAnimated)) lBody->mFlags |= eFbxPropertyAnimated;
  if (!lBody->AllocateValue()) {
    lBody->Destroy();
    delete lCreating;
    return;
  }
  if (KStringList* lNames = pKProperty->GetEnumList(false)) {
    lBody->mEnumNames = new (std::nothrow) KStringList(*lNames);
  }
  lCreating->mBody = lBody;
  mBody = lBody;
}

KFbxProperty::~KFbxProperty() { mBody = nullptr; }

void KFbxProperty::Build(KZevUdeManager* pManager, const char* pName,
                         const KFbxTypeHandle& pDataType, const char* pLabel,
                         bool pSelfIsCreating) {
  mBody = nullptr;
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

KFbxProperty& KFbxProperty::Create(KFbxObject* pObject, const char* pName,
                                   const KFbxTypeHandle& pDataType, const char* pLabel) {
  if (!pObject) return *this;
  KFbxProperty lFound = pObject->FindProperty(pName, true);
  if (lFound.IsValid()) {
    mBody = lFound.mBody;
    return *this;
  }
  if (KFbxProperty* lNew = NewOwnedProperty(pObject, pName, pDataType, pLabel)) {
    mBody = lNew->mBody;
    mBody->mFlags |= eFbxPropertyCreatedByCreate;
  }
  return *this;
}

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
  KFbxProperty lTemporary(pManager, pKProperty);
  return lTemporary.mBody ? lTemporary.mBody->GetCreatingHandle() : nullptr;
}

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

// --- plug operations --------------------------------------------------------------

KFbxClassId KFbxProperty::GetClassId() const { return ClassId; }

void KFbxProperty::Destroy(bool, bool) {
  KFbxProperty_internal* lBody = mBody;
  if (!lBody) return;
  if (lBody->mOwner) lBody->mOwner->RemoveProperty(*this);
  // Still bound after that only when the owner left without unbinding.
  if (lBody->mKProperty) DisconnectFromKObject();
  KFbxProperty* lCreating = lBody->GetCreatingHandle();
  mBody = nullptr;
  if (lCreating) lCreating->mBody = nullptr;
  lBody->Destroy();
  // The body's own heap handle goes with it (possibly this very handle).
  delete lCreating;
}

KZevUdeManager* KFbxProperty::GetZevUdeManager() const {
  return mBody ? mBody->mManager : nullptr;
}

bool KFbxProperty::SetRuntimeClassId(const KFbxClassId&) { return false; }

void KFbxProperty::SetUserTag(int pTag) {
  if (mBody) mBody->mUserTag = pTag;
}

int KFbxProperty::GetUserTag() const { return mBody ? mBody->mUserTag : 0; }

bool KFbxProperty::ConnectNotify(const KFbxConnectEvent& pEvent) {
  return mBody && mBody->mOwner && mBody->mOwner->ConnectNotify(pEvent);
}

void KFbxProperty::CreateKObject() {}

void KFbxProperty::Destruct(bool, bool) {}

KPlug* KFbxProperty::GetKPlug(int) const { return mBody; }

KPlug* KFbxProperty::GetKPlugForConnect(int) const { return mBody; }

// --- description ------------------------------------------------------------------

const char* KFbxProperty::GetName() const { return mBody ? mBody->mName.Buffer() : ""; }

KString KFbxProperty::GetLabel() const {
  if (!mBody) return KString();
  return mBody->mLabel.IsEmpty() ? mBody->mName : mBody->mLabel;
}

KFbxTypeHandle KFbxProperty::GetPropertyDataType() const {
  return mBody ? mBody->mDataType : KFbxTypeHandle();
}

void KFbxProperty::SetMinLimit(double pMin) {
  if (!mBody) return;
  mBody->mMin = pMin;
  if (mBody->mKProperty) mBody->mKProperty->SetMin(pMin);
}

void KFbxProperty::SetMaxLimit(double pMax) {
  if (!mBody) return;
  mBody->mMax = pMax;
  if (mBody->mKProperty) mBody->mKProperty->SetMax(pMax);
}

double KFbxProperty::GetMinLimit() const { return mBody ? mBody->mMin : 0.0; }

double KFbxProperty::GetMaxLimit() const { return mBody ? mBody->mMax : 0.0; }

void KFbxProperty::ModifyFlag(uint32_t pFlags, bool pSet) {
  if (!mBody) return;
  mBody->mFlags = pSet ? (mBody->mFlags | pFlags) : (mBody->mFlags & ~pFlags);
  if (mBody->mKProperty) MirrorFlags(mBody->mKProperty, pFlags, pSet, false);
}

bool KFbxProperty::GetFlag(uint32_t pFlags) const {
  return mBody && (mBody->mFlags & pFlags) != 0;
}

void KFbxProperty::SetUserData(void* pData) {
  if (mBody) mBody->mUserData = pData;
}

void* KFbxProperty::GetUserData() const { return mBody ? mBody->mUserData : nullptr; }

KFbxObject* KFbxProperty::GetFbxObject() const { return mBody ? mBody->mOwner : nullptr; }

KProperty* KFbxProperty::GetKProperty() const { return mBody ? mBody->mKProperty : nullptr; }

bool KFbxProperty::IsBoundTo(const KProperty* pKProperty) const {
  return pKProperty && mBody && mBody->mKProperty == pKProperty;
}

// --- values ---------------------------------------------------------------------

void KFbxProperty::Refresh() const {
  KProperty* lCore = mBody->mKProperty;
  if (!lCore || !mBody->mValue) return;
  void* lValue = mBody->mValue;
  const int32_t lType = mBody->GetValueType();
  switch (lType) {
    case eFbxBool:
      *static_cast<bool*>(lValue) = lCore->GetDouble() != 0.0;
      break;
    case eFbxInt:
    case eFbxEnum: {
      const int32_t lInt = static_cast<int32_t>(lCore->GetDouble());
      std::memcpy(lValue, &lInt, sizeof(lInt));
      break;
    }
    case eFbxFloat: {
      const float lFloat = static_cast<float>(lCore->GetDouble());
      std::memcpy(lValue, &lFloat, sizeof(lFloat));
      break;
    }
    case eFbxDouble: {
      const double lDouble = lCore->GetDouble();
      std::memcpy(lValue, &lDouble, sizeof(lDouble));
      break;
    }
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      double lDoubles[16];
      if (lCore->GetAsDouble(lDoubles, DoubleCount(lType))) {
        std::memcpy(lValue, lDoubles, DoubleCount(lType) * sizeof(double));
      }
      break;
    }
    case eFbxString:
      if (lCore->GetValueStorage() == eStorageString) {
        lCore->GetValue(lValue);
      } else if (lCore->GetValueStorage() == eStorageText) {
        const char* lText = nullptr;
        if (lCore->GetValue(&lText)) *static_cast<KString*>(lValue) = lText ? lText : "";
      }
      break;
    case eFbxTime:
      if (lCore->GetValueStorage() == eStorageTime) lCore->GetValue(lValue);
      break;
    default:
      break;
  }
}

void KFbxProperty::Push() const {
  KProperty* lCore = mBody->mKProperty;
  if (!lCore || !mBody->mValue) return;
  const void* lValue = mBody->mValue;
  const int32_t lType = mBody->GetValueType();
  mBody->mPushing = true;
  switch (lType) {
    case eFbxBool:
      lCore->SetDouble(*static_cast<const bool*>(lValue) ? 1.0 : 0.0);
      break;
    case eFbxInt:
    case eFbxEnum: {
      int32_t lInt;
      std::memcpy(&lInt, lValue, sizeof(lInt));
      lCore->SetDouble(lInt);
      break;
    }
    case eFbxFloat: {
      float lFloat;
      std::memcpy(&lFloat, lValue, sizeof(lFloat));
      lCore->SetDouble(lFloat);
      break;
    }
    case eFbxDouble: {
      double lDouble;
      std::memcpy(&lDouble, lValue, sizeof(lDouble));
      lCore->SetDouble(lDouble);
      break;
    }
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      double lDoubles[16];
      std::memcpy(lDoubles, lValue, DoubleCount(lType) * sizeof(double));
      lCore->SetAsDouble(lDoubles, DoubleCount(lType));
      break;
    }
    case eFbxString:
      lCore->SetFromString(static_cast<const KString*>(lValue)->Buffer());
      break;
    case eFbxTime:
      if (lCore->GetValueStorage() == eStorageTime) lCore->SetValue(lValue);
      break;
    default:
      break;
  }
  mBody->mPushing = false;
}

bool KFbxProperty::Set(const void* pValue, EFbxType pType) {
  if (!mBody || !pValue) return false;
  if (!ConvertPropertyValue(mBody->mValue, static_cast<EFbxType>(mBody->GetValueType()), pValue,
                            pType)) {
    return false;
  }
  if (mBody->mKProperty) {
    Push();
  } else {
    mBody->mValueSet = true;
  }
  if (mBody->mOwner) mBody->mOwner->ForwardPropertyToTakeNodes(*this);
  return true;
}

bool KFbxProperty::Get(void* pBuffer, EFbxType pType) const {
  if (!mBody || !pBuffer) return false;
  Refresh();
  return ConvertPropertyValue(pBuffer, pType, mBody->mValue,
                              static_cast<EFbxType>(mBody->GetValueType()));
}

double KFbxProperty::GetDouble() const {
  double lValue = 0.0;
  Get(&lValue, eFbxDouble);
  return lValue;
}

fbxDouble3 KFbxProperty::GetDouble3() const {
  fbxDouble3 lValue;
  Get(&lValue, eFbxDouble3);
  return lValue;
}

fbxDouble4 KFbxProperty::GetDouble4() const {
  fbxDouble4 lValue;
  Get(&lValue, eFbxDouble4);
  return lValue;
}

fbxDouble44 KFbxProperty::GetDouble44() const {
  fbxDouble44 lValue;
  Get(&lValue, eFbxDouble44);
  return lValue;
}

KString KFbxProperty::GetString() const {
  KString lValue;
  Get(&lValue, eFbxString);
  return lValue;
}

KTime KFbxProperty::GetTime() const {
  KTime lValue;
  Get(&lValue, eFbxTime);
  return lValue;
}

// --- enumerations ---------------------------------------------------------------

int KFbxProperty::AddEnumValue(const char* pName) {
  if (!mBody || !pName || mBody->GetValueType() != eFbxEnum) return -1;
  if (!mBody->mEnumNames) {
    mBody->mEnumNames = new (std::nothrow) KStringList();
    if (!mBody->mEnumNames) return -1;
  }
  const int lIndex = mBody->mEnumNames->Add(pName);
  if (lIndex < 0) return -1;
  if (mBody->mKProperty) {
    if (KStringList* lCoreNames = mBody->mKProperty->GetEnumList(true)) lCoreNames->Add(pName);
  }
  return lIndex;
}

int KFbxProperty::GetEnumCount() const {
  return mBody && mBody->mEnumNames ? mBody->mEnumNames->GetCount() : 0;
}

const char* KFbxProperty::GetEnumValue(int pIndex) const {
  if (!mBody || mBody->GetValueType() != eFbxEnum || pIndex < 0 || pIndex >= GetEnumCount()) {
    return nullptr;
  }
  return mBody->mEnumNames->GetStringAt(pIndex);
}

// --- comparing and copying --------------------------------------------------------

bool KFbxProperty::IsEqual(const KFbxProperty& pOther) const {
  if (!mBody || !pOther.mBody) return false;
  const EFbxType lType = static_cast<EFbxType>(mBody->GetValueType());
  AnyValue lMine;
  AnyValue lTheirs;
  if (!Get(lMine.For(lType), lType) || !pOther.Get(lTheirs.For(lType), lType)) return false;
  switch (lType) {
    case eFbxBool:
    case eFbxInt:
    case eFbxEnum:
    case eFbxFloat:
    case eFbxDouble:
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      // Values compared as their own type (exact comparison of doubles).
      if (lType == eFbxBool) {
        bool lA, lB;
        std::memcpy(&lA, lMine.mDoubles, sizeof(lA));
        std::memcpy(&lB, lTheirs.mDoubles, sizeof(lB));
        return lA == lB;
      }
      if (lType == eFbxInt || lType == eFbxEnum) {
        int32_t lA, lB;
        std::memcpy(&lA, lMine.mDoubles, sizeof(lA));
        std::memcpy(&lB, lTheirs.mDoubles, sizeof(lB));
        return lA == lB;
      }
      if (lType == eFbxFloat) {
        float lA, lB;
        std::memcpy(&lA, lMine.mDoubles, sizeof(lA));
        std::memcpy(&lB, lTheirs.mDoubles, sizeof(lB));
        return lA == lB;
      }
      const int lCount = lType == eFbxDouble ? 1 : DoubleCount(lType);
      for (int i = 0; i < lCount; ++i) {
        if (!(lMine.mDoubles[i] == lTheirs.mDoubles[i])) return false;
      }
      return true;
    }
    case eFbxString:
      return lMine.mString == lTheirs.mString;
    case eFbxTime:
      return lMine.mTime.Get() == lTheirs.mTime.Get();
    default:
      return false;
  }
}

bool KFbxProperty::CopyValue(const KFbxProperty& pOther) {
  if (!mBody || !pOther.mBody || mBody->mDataType != pOther.mBody->mDataType) return false;
  const EFbxType lType = static_cast<EFbxType>(mBody->GetValueType());
  if (lType < eFbxBool || lType > eFbxTime) return false;
  AnyValue lValue;
  if (!pOther.Get(lValue.For(lType), lType)) return false;
  return Set(lValue.For(lType), lType);
}

// --- binding ----------------------------------------------------------------------

bool KFbxProperty::ConnectToKObject() {
  if (!mBody || mBody->mKProperty || !mBody->mOwner || mBody->mDataType.IsNull()) return false;
  if (mBody->GetValueType() == eFbxStream) return false;
  const char* lTypeName = mBody->mDataType.GetName();
  KDataType* lCoreType = FindDataTypeByName(lTypeName);
  int32_t lCode = lCoreType ? GetKTypeOfDataType(lCoreType) : GetKTypeFromName(lTypeName);
  if (lCode == eKTypeUnknown) return false;
  if (lCode == eKTypeCharPtr) lCode = eKTypeString;
  KFbxObject_internal* lObject = mBody->mOwner->GetKObject();
  if (!lObject) return false;
  KProperty* lCore = lObject->KObject::CreateProperty(mBody->mName.Buffer(), lCode, lCoreType,
                                                      false, false, nullptr, false);
  if (!lCore) return false;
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
  mBody->mKProperty = lCore;
  // A value set before the property joined its object is kept.
  if (mBody->mValueSet) Push();
  return true;
}

bool KFbxProperty::DisconnectFromKObject() {
  if (!mBody || !mBody->mKProperty) return false;
  KProperty* lCore = mBody->mKProperty;
  mBody->mKProperty = nullptr;
  KFbxObject_internal* lObject = mBody->mOwner ? mBody->mOwner->GetKObject() : nullptr;
  if (!lObject) return false;
  lObject->RemoveProperty(lCore);
  return true;
}

// --- free functions --------------------------------------------------------------

bool ConvertPropertyValue(void* pDestination, EFbxType pDestinationType, const void* pSource,
                          EFbxType pSourceType) {
  if (!pDestination || !pSource) return false;
  const bool lIntegers = (pDestinationType == eFbxInt || pDestinationType == eFbxEnum) &&
                         (pSourceType == eFbxInt || pSourceType == eFbxEnum);
  if (pDestinationType != pSourceType && !lIntegers) return false;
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
      const size_t lSize = PlainValueSize(pDestinationType);
      if (lSize == 0) return false;
      std::memmove(pDestination, pSource, lSize);
      return true;
    }
  }
}

const char* GetPropertyTypeName(int pCode) {
  static const char* const kNames[] = {"Unidentified", "Bool",    "Real", "Color",
                                       "Integer",      "Vector",  "Enum"};
  return pCode >= 0 && pCode < 7 ? kNames[pCode] : nullptr;
}

int DataTypeToPropertyType(const KFbxTypeHandle& pDataType) {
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
