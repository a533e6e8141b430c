#ifndef ZEVUDE_CORE_KSTATICSLOT_H
#define ZEVUDE_CORE_KSTATICSLOT_H

#include "core/engine/kobject.h"

namespace zevude_2006_11_1 {

// One static property of an object seen as a typed value, for the classes
// that declare static properties: a handle (object, layout index) made on
// request, costing nothing. T is the value of the property's storage (an
// enumeration of 32 bits for an int).
template <typename T>
class KStaticSlot {
 public:
  KStaticSlot(KObject* pObject, int pIndex) : mObject(pObject), mIndex(pIndex) {}

  // The stored value, as the class's accessor pairs see it (a vector's w
  // included).
  const T& GetStoredValue() const { return mObject->GetStaticValueAs<T>(mIndex); }
  // Stores without events or hooks (a vector's x, y, z), as the accessor
  // pairs do.
  void StoreValue(const T& pValue) const { mObject->StoreStaticValue(mIndex, &pValue); }
  // Writes pValue (a T) as the property's plug would: events and hooks
  // when someone hears them.
  bool SetValue(const void* pValue) const { return mObject->WriteStaticValue(mIndex, pValue); }
  // The plug (made on request).
  KProperty* GetProperty() const { return mObject->GetStaticProperty(mIndex); }
  int GetIndex() const { return mIndex; }

 private:
  KObject* mObject;
  int mIndex;
};

// The accessors a body class gives each of its typed static properties
// (index k<NAME> in its layout): the pair Set<NAME> / Get<NAME>, which store
// and return the value unchecked, and the slot handle <NAME>().
#define ZEVUDE_STATIC_ACCESSORS(TYPE, NAME)                                           \
  virtual void Set##NAME(const TYPE& pValue) { StoreStaticValue(k##NAME, &pValue); } \
  virtual TYPE Get##NAME() { return GetStaticValueAs<TYPE>(k##NAME); }               \
  KStaticSlot<TYPE> NAME() { return KStaticSlot<TYPE>(this, k##NAME); }

}  // namespace zevude_2006_11_1

#endif
