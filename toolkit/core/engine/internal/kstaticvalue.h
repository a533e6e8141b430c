#ifndef ZEVUDE_CORE_INTERNAL_KSTATICVALUE_H
#define ZEVUDE_CORE_INTERNAL_KSTATICVALUE_H

#include <cstddef>

#include "core/engine/kplughandle.h"
#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

// The value of a static object-reference property in its object's block:
// the object as given and a weak handle on it, as the object-reference
// property template keeps them.
struct KStaticObjectValue {
  KObject* mValue;
  HdlKObject mHandle;
};

// What the values of static properties are, by storage, in a value block:
// bool, int32_t, double, KTime, KString (texts and strings),
// KStaticObjectValue, KgeTVector, KgeRGBVector, KgeRGBAVector, KgeMatrix.
// Each operation does to a slot what the property template of that storage
// does to its own value (core/engine/kpropertytemplate.h).
namespace kstaticvalue {

// Size and alignment of a slot; 0 for the storages static properties do not
// hold (none, property).
size_t SizeOf(EKValueStorage pStorage);
size_t AlignOf(EKValueStorage pStorage);
// Whether the value owns memory (a KString): such slots are constructed,
// copied and destroyed as objects.
bool OwnsMemory(EKValueStorage pStorage);
// Constructs the storage's first value in pSlot (zeros, a vector
// (0, 0, 0, 1), an empty string, a null object).
void Construct(EKValueStorage pStorage, void* pSlot);
// Constructs pSlot as a copy of the slot pFrom.
void CopyConstruct(EKValueStorage pStorage, void* pSlot, const void* pFrom);
void Destroy(EKValueStorage pStorage, void* pSlot);
// GetValue: copies the slot into pOut, a value of the storage (a vector's
// x, y, z only; a text as its buffer; an object resolved through its
// handle).
void ReadOut(EKValueStorage pStorage, const void* pSlot, void* pOut);
// Store: writes pValue, a value of the storage, into the slot (a vector's
// x, y, z only; a null text as "").
void Store(EKValueStorage pStorage, void* pSlot, const void* pValue);
// Copies slot pFrom into slot pTo as a read and a store would (vector
// w kept).
void Transfer(EKValueStorage pStorage, void* pTo, const void* pFrom);
// The stored doubles (see KProperty::GetAsDouble): how many, and copies of
// at most pCount of them.
int RawDoubleCount(EKValueStorage pStorage);
void ReadRaw(EKValueStorage pStorage, const void* pSlot, double* pValues, int pCount);
void WriteRaw(EKValueStorage pStorage, void* pSlot, const double* pValues, int pCount);

}  // namespace kstaticvalue

}  // namespace zevude_2006_11_1

#endif
