#ifndef ZEVUDE_CORE_MODEL_INTERNAL_KFBXPROPERTYVALUES_H
#define ZEVUDE_CORE_MODEL_INTERNAL_KFBXPROPERTYVALUES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kstaticvalueaccess.h"
#include "core/model/kfbxstreamvalue.h"
#include "core/model/kfbxtypehandle.h"

namespace zevude_2006_11_1 {

class KDataType;

namespace fbxvalues {

// The bytes of a value of each value type whose buffer holds a fixed number of bytes;
// 0 for the others (none, string, reference, stream).
size_t FixedSizeBytes(int32_t pType);
// The number of doubles of the vector and matrix value types; 0 otherwise.
int DoubleCount(int32_t pType);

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

// The public data type of a core property of data type pDataType (null:
// none) and type code pTypeCode: the registered one of the data type's
// name, else by the type code.
KFbxTypeHandle DataTypeOfCore(const KDataType* pDataType, int32_t pTypeCode);
// What the public layer works out once of each static property of a
// layout.
struct KFbxStaticSlot {
  // The public data type.
  KFbxTypeHandle mType;
  // Whether a number, vector or matrix (a fixed-size value type other than time)
  // may be stored straight into the block when nobody listens: the value
  // type is such a type and the property has no hooks.
  bool mDirect = false;
  // How a fixed-size value of the data type's value type lands in the block.
  KStaticDirectWrite mWrite;
  // mType's value type (an EFbxType), in the room the members above leave.
  int8_t mValueType = eFbxUndefined;
  // The public flag bits whose core mirrors do not show the layout's public
  // flags: a ModifyFlags of those bits changes something even when it
  // leaves the public flags as they are.
  uint32_t mUnsteadyFlags = 0;
};
// The slots of a layout's static properties, by layout index: made by
// MakeStaticSlots on the first call for the layout, freed by
// FreeStaticSlots with it.
void* MakeStaticSlots(const KPropertyLayout& pLayout);
void FreeStaticSlots(void* pSlots);
inline const KFbxStaticSlot* StaticSlots(const KPropertyLayout* pLayout) {
  return static_cast<const KFbxStaticSlot*>(pLayout->GetModelData(MakeStaticSlots, FreeStaticSlots));
}

// A fixed-size value of value type pType at pValue as the number a core write
// takes: bools as 0 and 1, vectors and matrices by their first double.
inline double FixedSizeNumber(int32_t pType, const void* pValue) {
  switch (pType) {
    case eFbxBool:
      return *static_cast<const bool*>(pValue) ? 1.0 : 0.0;
    case eFbxInt:
    case eFbxEnum: {
      int32_t lInt;
      std::memcpy(&lInt, pValue, sizeof(lInt));
      return lInt;
    }
    case eFbxFloat: {
      float lFloat;
      std::memcpy(&lFloat, pValue, sizeof(lFloat));
      return lFloat;
    }
    default: {
      double lDouble;
      std::memcpy(&lDouble, pValue, sizeof(lDouble));
      return lDouble;
    }
  }
}

// Stores pValue, a value of pType, static property pIndex's own fixed-size value
// type, as pSlot says (see KFbxStaticSlot), into pCore's block.
inline void StoreFixedSizeValue(KObject* pCore, int pIndex, const KFbxStaticSlot& pSlot,
                            int32_t pType, const void* pValue) {
  const uint8_t lOperation = pSlot.mWrite.mOperation;
  const bool lNumber =
      lOperation != KStaticDirectWrite::eRaw && lOperation != KStaticDirectWrite::eNothing;
  pCore->StoreStaticDirect(pIndex, pSlot.mWrite, lNumber ? FixedSizeNumber(pType, pValue) : 0.0,
                          pValue);
}

// Whether ModifyFlags(pMask, pValues) would change anything of a static
// property that has no body and no plug (its flags are the layout's
// pDescriptor's).
bool LayoutFlagsChange(const KPropertyDescriptor& pDescriptor, uint32_t pMask, uint32_t pValues);

// Reads a core value into pBuffer, a value of public value type pType, as
// the public layer reads its bound core property: numbers through
// GetDouble, vectors and matrices through GetAsDouble, strings, texts and
// times through GetValue. False when nothing could be read (pBuffer
// untouched). C is a KProperty or a KStaticValueAccess.
template <typename C>
bool ReadCore(C& pCore, int32_t pType, void* pBuffer) {
  switch (pType) {
    case eFbxBool:
      *static_cast<bool*>(pBuffer) = pCore.GetDouble() != 0.0;
      return true;
    case eFbxInt:
    case eFbxEnum: {
      const int32_t lInt = static_cast<int32_t>(pCore.GetDouble());
      std::memcpy(pBuffer, &lInt, sizeof(lInt));
      return true;
    }
    case eFbxFloat: {
      const float lFloat = static_cast<float>(pCore.GetDouble());
      std::memcpy(pBuffer, &lFloat, sizeof(lFloat));
      return true;
    }
    case eFbxDouble: {
      const double lDouble = pCore.GetDouble();
      std::memcpy(pBuffer, &lDouble, sizeof(lDouble));
      return true;
    }
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      double lDoubles[16];
      if (!pCore.GetAsDouble(lDoubles, DoubleCount(pType))) return false;
      std::memcpy(pBuffer, lDoubles, static_cast<size_t>(DoubleCount(pType)) * sizeof(double));
      return true;
    }
    case eFbxString:
      if (pCore.GetValueStorage() == eStorageString) return pCore.GetValue(pBuffer);
      if (pCore.GetValueStorage() == eStorageText) {
        const char* lText = nullptr;
        if (!pCore.GetValue(&lText)) return false;
        *static_cast<KString*>(pBuffer) = lText ? lText : "";
        return true;
      }
      return false;
    case eFbxTime:
      return pCore.GetValueStorage() == eStorageTime && pCore.GetValue(pBuffer);
    default:
      return false;
  }
}

// Writes pValue, a value of public value type pType, into the core value as
// the public layer writes its bound core property: numbers through
// SetDouble, vectors and matrices through SetAsDouble, strings from their
// text, times through SetValue.
template <typename C>
void WriteCore(C& pCore, int32_t pType, const void* pValue) {
  switch (pType) {
    case eFbxBool:
      pCore.SetDouble(*static_cast<const bool*>(pValue) ? 1.0 : 0.0);
      break;
    case eFbxInt:
    case eFbxEnum: {
      int32_t lInt;
      std::memcpy(&lInt, pValue, sizeof(lInt));
      pCore.SetDouble(lInt);
      break;
    }
    case eFbxFloat: {
      float lFloat;
      std::memcpy(&lFloat, pValue, sizeof(lFloat));
      pCore.SetDouble(lFloat);
      break;
    }
    case eFbxDouble: {
      double lDouble;
      std::memcpy(&lDouble, pValue, sizeof(lDouble));
      pCore.SetDouble(lDouble);
      break;
    }
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44: {
      double lDoubles[16];
      std::memcpy(lDoubles, pValue, static_cast<size_t>(DoubleCount(pType)) * sizeof(double));
      pCore.SetAsDouble(lDoubles, DoubleCount(pType));
      break;
    }
    case eFbxString:
      pCore.SetFromString(static_cast<const KString*>(pValue)->Buffer());
      break;
    case eFbxTime:
      if (pCore.GetValueStorage() == eStorageTime) pCore.SetValue(pValue);
      break;
    default:
      break;
  }
}

// Whether a value of type pGiven may be read or written as a property of
// value type pProperty: the same type, or int32 and enum either way.
inline bool TypesAgree(int32_t pProperty, int32_t pGiven) {
  const bool lIntegers =
      (pProperty == eFbxInt || pProperty == eFbxEnum) && (pGiven == eFbxInt || pGiven == eFbxEnum);
  return pProperty == pGiven || lIntegers;
}

}  // namespace fbxvalues

}  // namespace zevude_2006_11_1

#endif
