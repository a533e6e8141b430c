#ifndef ZEVUDE_CORE_KSTATICVALUEACCESS_H
#define ZEVUDE_CORE_KSTATICVALUEACCESS_H

#include <cstdint>

#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

class KObject;
struct KPropertyDescriptor;

// What SetDouble (a number) or SetAsDouble (a row of doubles) of a
// KStaticValueAccess does to the value of one static property: worked out
// once per property and count of doubles, so that a writer that knows no
// plug, listener or hook is involved stores straight into the block
// (KObject::StoreStaticDirect) and the value ends up the same.
struct KStaticDirectWrite {
  enum EOperation : uint8_t {
    eNothing,  // the property takes no such value: nothing is written
    eInt,      // the number truncated into an int32
    eBool,     // the number truncated, as "not 0"
    eDouble,   // the number itself
    eRaw,      // the first mRawCount doubles, as the stored doubles
  };
  uint8_t mOperation = eNothing;
  uint8_t mRawCount = 0;

  // The write of a property described by pDescriptor: SetDouble for
  // pDoubleCount 0, SetAsDouble of pDoubleCount doubles otherwise.
  static KStaticDirectWrite Of(const KPropertyDescriptor& pDescriptor, int pDoubleCount);
};

// The typed operations of a core property (KProperty::GetInt ...
// SetFromString, GetValue, SetValue) on the value of a static property
// whose plug was never made: each converts exactly as the plug would, reads
// the object's block and writes through KObject::WriteStaticValue (raw
// doubles straight into the block, without events, as the plug writes
// them). The type code and flags are the layout's. Lives on the stack for
// one operation; the object must have a layout and pIndex be one of its
// static properties.
class KStaticValueAccess {
 public:
  KStaticValueAccess(KObject* pObject, int pIndex);

  int32_t GetType() const;
  EKValueStorage GetValueStorage() const;
  bool IsNumeric() const;
  bool IsAnimatable() const;

  int GetInt();
  bool SetInt(int pValue);
  double GetDouble();
  bool SetDouble(double pValue);
  bool GetAsDouble(double* pValues, int pCount);
  bool SetAsDouble(const double* pValues, int pCount);
  bool SetFromString(const char* pText);
  bool GetValue(void* pValue);
  bool SetValue(const void* pValue);

  // The accessor the conversions read and write through.
  int32_t Type() const { return GetType(); }
  EKValueStorage Storage() const { return GetValueStorage(); }
  bool Read(void* pValue) { return GetValue(pValue); }
  bool Write(const void* pValue) { return SetValue(pValue); }
  int RawCount() const;
  void ReadRaw(double* pValues, int pCount) const;
  void WriteRaw(const double* pValues, int pCount);

 private:
  KObject* mObject;
  int mIndex;
  // The layout's description of the property, looked up once.
  const KPropertyDescriptor* mDescriptor;
};

}  // namespace zevude_2006_11_1

#endif
