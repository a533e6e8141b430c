// The values of public properties: reads and writes converted in one step
// between the property's value type and the core value that holds it.
#include <cstring>
#include <new>

#include "core/engine/kdatatype.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kstaticvalueaccess.h"
#include "core/model/internal/kfbxpropertyvalues.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

using namespace fbxvalues;

namespace fbxvalues {

size_t FixedSizeBytes(int32_t pType) {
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

KFbxTypeHandle DataTypeOfCore(const KDataType* pDataType, int32_t pTypeCode) {
  if (!pDataType) pDataType = GetDefaultDataTypeOfKType(pTypeCode);
  if (pDataType) return KZevUdeManager::FindDataTypeHandle(pDataType->GetName());
  static const char* const kNames[] = {nullptr,      "Integer",  "Bool",   "Float",  "Number",
                                       "charptr",    "Enum",     "Time",   "KString", "object",
                                       "event",      "stringlist", "Vector4", "Vector", "Color",
                                       "ColorAndAlpha", "Action", "Reference"};
  if (pTypeCode <= 0 || pTypeCode >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]))) {
    return KFbxTypeHandle();
  }
  return KZevUdeManager::FindDataTypeHandle(kNames[pTypeCode]);
}

void* MakeStaticSlots(const KPropertyLayout& pLayout) {
  const int lCount = pLayout.GetCount();
  KFbxStaticSlot* lSlots = new KFbxStaticSlot[static_cast<size_t>(lCount > 0 ? lCount : 1)];
  for (int i = 0; i < lCount; ++i) {
    const KPropertyDescriptor& lDescriptor = pLayout.Get(i);
    KFbxStaticSlot& lSlot = lSlots[i];
    lSlot.mType = lDescriptor.mPublicType
                      ? KZevUdeManager::FindDataTypeHandle(lDescriptor.mPublicType)
                      : DataTypeOfCore(lDescriptor.mDataType, lDescriptor.mTypeCode);
    const int32_t lType = lSlot.mType.GetType();
    lSlot.mValueType = static_cast<int8_t>(lType);
    lSlot.mDirect = lType != eFbxTime && FixedSizeBytes(lType) > 0 && !lDescriptor.mHooks;
    lSlot.mWrite = KStaticDirectWrite::Of(lDescriptor, DoubleCount(lType));
    // Each bit on its own: the mirrors of the bits are independent.
    for (uint32_t lBit = 1; lBit; lBit <<= 1) {
      if (LayoutFlagsChange(lDescriptor, lBit, lDescriptor.mPublicFlags & lBit)) {
        lSlot.mUnsteadyFlags |= lBit;
      }
    }
  }
  return lSlots;
}

void FreeStaticSlots(void* pSlots) { delete[] static_cast<KFbxStaticSlot*>(pSlots); }

}  // namespace fbxvalues

// --- reads and writes -------------------------------------------------------------

bool KFbxProperty::Set(const void* pValue, EFbxType pType) {
  if (!pValue || !IsValid()) return false;
  const int32_t lType = GetValueType();
  if (mObject) {
    // Numbers, vectors and matrices are written from pValue itself: the
    // write takes them into locals before anything is stored, as a copy
    // would.
    if (lType != eFbxTime && FixedSizeBytes(lType) > 0) {
      return TypesAgree(lType, pType) && WriteStatic(lType, pValue);
    }
    // The value in the property's own type first.
    AnyValue lValue;
    if (!ConvertPropertyValue(lValue.For(lType), static_cast<EFbxType>(lType), pValue, pType)) {
      return false;
    }
    return WriteStatic(lType, lValue.For(lType));
  }
  // A property made at run time keeps its value in its body too: the core
  // property takes what it can hold of it (a matrix it cannot read back,
  // say, stays the body's).
  if (!mBody) return false;
  if (!ConvertPropertyValue(mBody->mValue, static_cast<EFbxType>(lType), pValue, pType)) {
    return false;
  }
  if (KProperty* lCore = mBody->mKProperty) {
    mBody->mPushing = true;
    WriteCore(*lCore, lType, mBody->mValue);
    mBody->mPushing = false;
  } else {
    mBody->mValueSet = true;
  }
  if (mBody->mOwner) mBody->mOwner->ForwardPropertyToTakeNodes(*this);
  return true;
}

bool KFbxProperty::WriteStatic(int32_t pType, const void* pValue) {
  KFbxObject_internal* lCore = mObject->GetKObject();
  KProperty* lPlug = lCore->GetObservedStaticProperty(mIndex);
  const KFbxStaticSlot& lSlot = StaticSlots(lCore->GetPropertyLayout())[mIndex];
  if (!lPlug && lSlot.mDirect && lSlot.mValueType == pType) {
    // Nobody listens and no hook runs: the value goes straight into the
    // block, then to the take nodes, as the write through the value access
    // below would store and hand it.
    StoreFixedSizeValue(lCore, mIndex, lSlot, pType, pValue);
    KFbxProperty lProperty(mObject, mIndex);
    mObject->ForwardPropertyToTakeNodes(lProperty);
    return true;
  }
  WriteStaticThrough(lCore, lPlug, pType, pValue, true);
  return true;
}

void KFbxProperty::WriteStaticThrough(KFbxObject_internal* pCore, KProperty* pPlug,
                                      int32_t pType, const void* pValue, bool pForward) {
  KFbxObject* lObject = mObject;
  const int lIndex = mIndex;
  const int32_t lPushing = lObject->mPushingStatic;
  lObject->mPushingStatic = lIndex;
  if (pPlug) {
    WriteCore(*pPlug, pType, pValue);
  } else {
    KStaticValueAccess lAccess(pCore, lIndex);
    WriteCore(lAccess, pType, pValue);
  }
  lObject->mPushingStatic = lPushing;
  if (!pForward) return;
  KFbxProperty lProperty(lObject, lIndex);
  lObject->ForwardPropertyToTakeNodes(lProperty);
}

bool KFbxProperty::Get(void* pBuffer, EFbxType pType) const {
  if (!pBuffer || !IsValid()) return false;
  const int32_t lType = GetValueType();
  if (!mObject) {
    // The body's value, refreshed from the core property where it can be.
    if (mBody->mKProperty && mBody->mValue) ReadCore(*mBody->mKProperty, lType, mBody->mValue);
    return ConvertPropertyValue(pBuffer, pType, mBody->mValue, static_cast<EFbxType>(lType));
  }
  KProperty* lPlug = mObject->GetKObject()->PeekStaticProperty(mIndex);
  if (!TypesAgree(lType, pType)) return false;
  if (lType != eFbxTime && FixedSizeBytes(lType) > 0) {
    // Numbers, vectors and matrices through fixed-size room: nothing to make or
    // free for them.
    double lFixedSize[16] = {};
    if (lPlug) {
      ReadCore(*lPlug, lType, lFixedSize);
    } else {
      KStaticValueAccess lAccess(mObject->GetKObject(), mIndex);
      ReadCore(lAccess, lType, lFixedSize);
    }
    return ConvertPropertyValue(pBuffer, pType, lFixedSize, static_cast<EFbxType>(lType));
  }
  AnyValue lValue;
  if (lPlug) {
    ReadCore(*lPlug, lType, lValue.For(lType));
  } else {
    KStaticValueAccess lAccess(mObject->GetKObject(), mIndex);
    ReadCore(lAccess, lType, lValue.For(lType));
  }
  return ConvertPropertyValue(pBuffer, pType, lValue.For(lType), static_cast<EFbxType>(lType));
}

bool KFbxProperty::GetCoreNumber(double& pValue) const {
  if (!IsValid()) return false;
  KProperty* lPlug = mObject ? mObject->GetKObject()->PeekStaticProperty(mIndex) : mBody->mKProperty;
  if (lPlug) {
    if (!lPlug->IsNumeric()) return false;
    pValue = lPlug->GetDouble();
    return true;
  }
  if (!mObject) return false;
  KStaticValueAccess lAccess(mObject->GetKObject(), mIndex);
  if (!lAccess.IsNumeric()) return false;
  pValue = lAccess.GetDouble();
  return true;
}

bool KFbxObject::SetPropertyValueAt(int pIndex, const void* pValue, EFbxType pType) {
  return GetProperty(pIndex).Set(pValue, pType);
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

// --- comparing and copying --------------------------------------------------------

namespace {

// Whether two values of fixed-size value type pType (see FixedSizeBytes), each
// at the start of its room, are equal as values of that type (doubles
// compared exactly).
bool FixedSizeValuesEqual(int32_t pType, const double* pMine, const double* pTheirs) {
  switch (pType) {
    case eFbxBool: {
      bool lA, lB;
      std::memcpy(&lA, pMine, sizeof(lA));
      std::memcpy(&lB, pTheirs, sizeof(lB));
      return lA == lB;
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lA, lB;
      std::memcpy(&lA, pMine, sizeof(lA));
      std::memcpy(&lB, pTheirs, sizeof(lB));
      return lA == lB;
    }
    case eFbxFloat: {
      float lA, lB;
      std::memcpy(&lA, pMine, sizeof(lA));
      std::memcpy(&lB, pTheirs, sizeof(lB));
      return lA == lB;
    }
    case eFbxDouble:
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      const int lCount = pType == eFbxDouble ? 1 : DoubleCount(pType);
      for (int i = 0; i < lCount; ++i) {
        if (!(pMine[i] == pTheirs[i])) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool KFbxProperty::IsEqual(const KFbxProperty& pOther) const {
  if (!IsValid() || !pOther.IsValid()) return false;
  const EFbxType lType = static_cast<EFbxType>(GetValueType());
  if (lType != eFbxTime && FixedSizeBytes(lType) > 0) {
    // Numbers, vectors and matrices read into fixed-size room.
    double lMine[16] = {};
    double lTheirs[16] = {};
    return Get(lMine, lType) && pOther.Get(lTheirs, lType) &&
           FixedSizeValuesEqual(lType, lMine, lTheirs);
  }
  AnyValue lMine;
  AnyValue lTheirs;
  if (!Get(lMine.For(lType), lType) || !pOther.Get(lTheirs.For(lType), lType)) return false;
  switch (lType) {
    case eFbxString:
      return lMine.mString == lTheirs.mString;
    case eFbxTime:
      return lMine.mTime.Get() == lTheirs.mTime.Get();
    default:
      return false;
  }
}

bool KFbxProperty::CopyValue(const KFbxProperty& pOther) {
  if (!IsValid() || !pOther.IsValid() || GetPropertyDataType() != pOther.GetPropertyDataType()) {
    return false;
  }
  const EFbxType lType = static_cast<EFbxType>(GetValueType());
  if (lType < eFbxBool || lType > eFbxTime) return false;
  AnyValue lValue;
  if (!pOther.Get(lValue.For(lType), lType)) return false;
  return Set(lValue.For(lType), lType);
}

}  // namespace zevude_2006_11_1
