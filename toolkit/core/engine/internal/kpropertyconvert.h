#ifndef ZEVUDE_CORE_INTERNAL_KPROPERTYCONVERT_H
#define ZEVUDE_CORE_INTERNAL_KPROPERTYCONVERT_H

#include <cmath>
#include <cstdint>

#include "core/base/kasciitext.h"
#include "core/base/knumbertextparse.h"
#include "core/base/internal/ktimetext.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

// The typed operations of core properties (KProperty::GetInt ...
// SetFromString), written once over a value accessor so that a property's
// plug and an object's value block convert alike. An accessor A offers:
//   int32_t Type() const;               the type code
//   bool IsAnimatable() const;          data flag 0x2
//   EKValueStorage Storage() const;
//   bool Read(void* pValue);            GetValue
//   bool Write(const void* pValue);     SetValue (events and callbacks)
//   int RawCount() const;               the stored doubles
//   void ReadRaw(double* pValues, int pCount) const;
//   void WriteRaw(const double* pValues, int pCount);   no events
namespace kconvert {

// pValue truncated toward zero into the int range; NaN gives 0.
inline int TruncateToInt(double pValue) {
  if (std::isnan(pValue)) return 0;
  if (pValue >= 2147483647.0) return 2147483647;
  if (pValue <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(pValue);
}

inline bool IsNumericType(int32_t pTypeCode) {
  switch (pTypeCode) {
    case eKTypeInt:
    case eKTypeBool:
    case eKTypeFloat:
    case eKTypeDouble:
    case eKTypeEnum:
    case eKTypeAction:
      return true;
    default:
      return false;
  }
}

inline bool IsVectorType(int32_t pTypeCode) {
  return pTypeCode >= eKTypeVector4D && pTypeCode <= eKTypeColorRGBA;
}

inline int RawDoubleCountOfType(int32_t pTypeCode) {
  switch (pTypeCode) {
    case eKTypeVector3D:
    case eKTypeColorRGB:
      return 3;
    case eKTypeVector4D:
    case eKTypeColorRGBA:
      return 4;
    default:
      return 0;
  }
}

template <typename A, typename T>
bool ReadAs(A& pAccess, EKValueStorage pStorage, T& pValue) {
  return pAccess.Storage() == pStorage && pAccess.Read(&pValue);
}

template <typename A, typename T>
bool WriteAs(A& pAccess, EKValueStorage pStorage, const T& pValue) {
  return pAccess.Storage() == pStorage && pAccess.Write(&pValue);
}

template <typename A>
int GetInt(A& pAccess) {
  switch (pAccess.Type()) {
    case eKTypeInt:
    case eKTypeEnum: {
      int32_t lValue = 0;
      return ReadAs(pAccess, eStorageInt, lValue) ? lValue : 0;
    }
    case eKTypeBool:
    case eKTypeAction: {
      bool lValue = false;
      return ReadAs(pAccess, eStorageBool, lValue) && lValue ? 1 : 0;
    }
    default:
      return 0;
  }
}

template <typename A>
bool SetInt(A& pAccess, int pValue) {
  switch (pAccess.Type()) {
    case eKTypeInt:
    case eKTypeEnum:
      return WriteAs(pAccess, eStorageInt, static_cast<int32_t>(pValue));
    case eKTypeBool:
    case eKTypeAction:
      return WriteAs(pAccess, eStorageBool, pValue != 0);
    default:
      return false;
  }
}

template <typename A>
double GetDouble(A& pAccess) {
  switch (pAccess.Type()) {
    case eKTypeInt:
    case eKTypeBool:
    case eKTypeEnum:
    case eKTypeAction:
      return GetInt(pAccess);
    case eKTypeFloat:
    case eKTypeDouble: {
      double lValue = 0.0;
      return ReadAs(pAccess, eStorageDouble, lValue) ? lValue : 0.0;
    }
    default:
      return 0.0;
  }
}

template <typename A>
bool SetDouble(A& pAccess, double pValue) {
  switch (pAccess.Type()) {
    case eKTypeInt:
    case eKTypeBool:
    case eKTypeEnum:
    case eKTypeAction:
      return SetInt(pAccess, TruncateToInt(pValue));
    case eKTypeFloat:
    case eKTypeDouble:
      return WriteAs(pAccess, eStorageDouble, pValue);
    default:
      return false;
  }
}

template <typename A>
bool GetAsDouble(A& pAccess, double* pValues, int pCount) {
  if (!pValues) return false;
  const int32_t lType = pAccess.Type();
  const int lStored = pAccess.RawCount();
  if (pAccess.IsAnimatable() && lStored > 0 && !IsVectorType(lType)) {
    if (pCount < lStored) return false;
    pAccess.ReadRaw(pValues, lStored);
    return true;
  }
  if (IsNumericType(lType)) {
    if (pCount < 1) return false;
    pValues[0] = GetDouble(pAccess);
    return true;
  }
  const int lWanted = RawDoubleCountOfType(lType);
  if (lWanted == 0 || lStored == 0 || pCount < lWanted) return false;
  // A storage with fewer doubles than the type (a colour read as four)
  // fills in 0 and a fourth component of 1.
  for (int i = lStored; i < lWanted; ++i) pValues[i] = i == 3 ? 1.0 : 0.0;
  pAccess.ReadRaw(pValues, lStored < lWanted ? lStored : lWanted);
  return true;
}

template <typename A>
bool SetAsDouble(A& pAccess, const double* pValues, int pCount) {
  if (!pValues) return false;
  const int32_t lType = pAccess.Type();
  const int lStored = pAccess.RawCount();
  if (pAccess.IsAnimatable() && lStored > 0 && !IsVectorType(lType)) {
    if (pCount < lStored) return false;
    pAccess.WriteRaw(pValues, lStored);
    return true;
  }
  if (IsNumericType(lType)) return pCount >= 1 && SetDouble(pAccess, pValues[0]);
  const int lWanted = RawDoubleCountOfType(lType);
  if (lWanted == 0 || lStored == 0 || pCount < lWanted) return false;
  pAccess.WriteRaw(pValues, lStored < lWanted ? lStored : lWanted);
  return true;
}

template <typename A>
bool SetFromString(A& pAccess, const char* pText) {
  if (!pText) return false;
  switch (pAccess.Type()) {
    case eKTypeInt:
      return SetInt(pAccess, TextToInt(pText));
    case eKTypeBool:
      if (EqualNoCase(pText, "true")) return SetInt(pAccess, 1);
      if (EqualNoCase(pText, "false")) return SetInt(pAccess, 0);
      return false;
    case eKTypeFloat:
    case eKTypeDouble:
      return SetDouble(pAccess, TextToDoubleOrZero(pText));
    case eKTypeCharPtr:
      // The text property keeps its own copy of the text.
      return WriteAs(pAccess, eStorageText, pText);
    case eKTypeTime: {
      KTime lTime;
      if (pAccess.Storage() != eStorageTime || !ReadTimeText(pText, lTime)) return false;
      return pAccess.Write(&lTime);
    }
    case eKTypeString:
      return WriteAs(pAccess, eStorageString, KString(pText));
    default:
      return false;
  }
}

}  // namespace kconvert

}  // namespace zevude_2006_11_1

#endif
