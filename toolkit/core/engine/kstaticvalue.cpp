// The values of static properties in their objects' value blocks.
#include "core/engine/internal/kstaticvalue.h"

#include <cstring>
#include <new>

#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/engine/kobject.h"

namespace zevude_2006_11_1 {
namespace kstaticvalue {

namespace {

// Unchecked view of a slot as T: the caller's storage kind must match what was constructed there.
template <typename T>
T& As(void* pSlot) {
  return *static_cast<T*>(pSlot);
}

template <typename T>
const T& As(const void* pSlot) {
  return *static_cast<const T*>(pSlot);
}

// What each kind of storage takes in a value block, in the order of
// EKValueStorage: its size, its alignment and the number of doubles of its
// raw form (0: it has none).
struct Shape {
  size_t mSize;
  size_t mAlign;
  int mRawDoubles;
};

// Rows are looked up by the enumeration's value, so a new kind needs its row at the same position.
// The assertion below compares the number of rows only; two swapped rows would still compile.
constexpr Shape kShapes[] = {
    {0, 1, 0},                                                     // eStorageNone
    {sizeof(bool), alignof(bool), 0},                              // eStorageBool
    {sizeof(int32_t), alignof(int32_t), 0},                        // eStorageInt
    {sizeof(double), alignof(double), 1},                          // eStorageDouble
    {sizeof(KTime), alignof(double), 0},                           // eStorageTime
    {sizeof(KString), alignof(KString), 0},                        // eStorageText
    {sizeof(KString), alignof(KString), 0},                        // eStorageString
    {sizeof(KStaticObjectValue), alignof(KStaticObjectValue), 0},  // eStorageObject
    {0, 1, 0},                                                     // eStorageProperty
    {sizeof(KgeTVector), alignof(double), 4},                      // eStorageVector
    {sizeof(KgeRGBVector), alignof(double), 3},                    // eStorageColorRGB
    {sizeof(KgeRGBAVector), alignof(double), 4},                   // eStorageColorRGBA
    {sizeof(KgeMatrix), alignof(double), 16},                      // eStorageMatrix
};
static_assert(sizeof(kShapes) / sizeof(kShapes[0]) == eStorageMatrix + 1,
              "one shape for each kind of storage");

const Shape& ShapeOf(EKValueStorage pStorage) {
  const size_t lKind = static_cast<size_t>(pStorage);
  // A negative kind becomes a huge size_t, so it also falls back to the empty shape, with size 0
  // and no raw doubles.
  return lKind < sizeof(kShapes) / sizeof(kShapes[0]) ? kShapes[lKind] : kShapes[eStorageNone];
}

}  // namespace

size_t SizeOf(EKValueStorage pStorage) { return ShapeOf(pStorage).mSize; }

size_t AlignOf(EKValueStorage pStorage) { return ShapeOf(pStorage).mAlign; }

// Both kinds keep a KString in the slot, which has to be constructed, assigned and destroyed as an
// object; CopyConstruct copies the other kinds as bytes.
bool OwnsMemory(EKValueStorage pStorage) {
  return pStorage == eStorageText || pStorage == eStorageString;
}

// pSlot is raw memory of at least SizeOf bytes, aligned to AlignOf. This or CopyConstruct must run
// before Store, which assigns to a KString that has to exist already.
void Construct(EKValueStorage pStorage, void* pSlot) {
  switch (pStorage) {
    case eStorageBool:
      new (pSlot) bool(false);
      break;
    case eStorageInt:
      new (pSlot) int32_t(0);
      break;
    case eStorageDouble:
      new (pSlot) double(0.0);
      break;
    case eStorageTime:
      new (pSlot) KTime();
      break;
    case eStorageText:
    case eStorageString:
      new (pSlot) KString();
      break;
    case eStorageObject:
      new (pSlot) KStaticObjectValue{nullptr, HdlKObject()};
      break;
    case eStorageVector:
      // w starts at 1.0 and stays so through Store, which writes x, y and z only.
      new (pSlot) KgeTVector(0.0, 0.0, 0.0, 1.0);
      break;
    case eStorageColorRGB:
      new (pSlot) KgeRGBVector();
      break;
    case eStorageColorRGBA:
      new (pSlot) KgeRGBAVector();
      break;
    case eStorageMatrix:
      new (pSlot) KgeMatrix();
      break;
    case eStorageNone:
    case eStorageProperty:
      break;
  }
}

// pSlot must be raw memory here too: a KString already living in it would be overwritten without
// its destructor running. A vector's w is copied along, unlike in Store.
void CopyConstruct(EKValueStorage pStorage, void* pSlot, const void* pFrom) {
  if (OwnsMemory(pStorage)) {
    new (pSlot) KString(As<KString>(pFrom));
  } else {
    std::memcpy(pSlot, pFrom, SizeOf(pStorage));
  }
}

void Destroy(EKValueStorage pStorage, void* pSlot) {
  if (OwnsMemory(pStorage)) As<KString>(pSlot).~KString();
}

// What pOut points to depends on the kind: a const char* for text, a constructed KString for a
// string, a KObject* for an object, otherwise the stored type itself.
void ReadOut(EKValueStorage pStorage, const void* pSlot, void* pOut) {
  switch (pStorage) {
    case eStorageText:
      // Text goes out as the pointer from the slot's string, not as a copy, so it should not be
      // kept past a change to the slot.
      As<const char*>(pOut) = As<KString>(pSlot).Buffer();
      break;
    case eStorageString:
      As<KString>(pOut) = As<KString>(pSlot);
      break;
    case eStorageObject: {
      const KStaticObjectValue& lValue = As<KStaticObjectValue>(pSlot);
      // The handle decides whenever it has an entry; the plain pointer counts only without one.
      As<KObject*>(pOut) = lValue.mHandle.mEntry ? KPlugToKObject(lValue.mHandle.Get())
                                                 : lValue.mValue;
      break;
    }
    case eStorageVector: {
      const KgeTVector& lFrom = As<KgeTVector>(pSlot);
      KgeTVector& lTo = As<KgeTVector>(pOut);
      // The caller's w is left as it was.
      lTo.x = lFrom.x;
      lTo.y = lFrom.y;
      lTo.z = lFrom.z;
      break;
    }
    case eStorageNone:
    case eStorageProperty:
      break;
    default:
      std::memcpy(pOut, pSlot, SizeOf(pStorage));
      break;
  }
}

// Takes values in the forms ReadOut gives out, so text arrives as a const char* though the slot
// holds a KString.
void Store(EKValueStorage pStorage, void* pSlot, const void* pValue) {
  switch (pStorage) {
    case eStorageText: {
      const char* lText = As<const char*>(pValue);
      As<KString>(pSlot) = lText ? lText : "";
      break;
    }
    case eStorageString:
      As<KString>(pSlot) = As<KString>(pValue);
      break;
    case eStorageObject: {
      KStaticObjectValue& lValue = As<KStaticObjectValue>(pSlot);
      lValue.mValue = As<KObject*>(pValue);
      // Pointer and handle have to change together: ReadOut prefers the handle, so an old one
      // would bring back the previous object.
      lValue.mHandle = HdlKObject(lValue.mValue);
      break;
    }
    case eStorageVector: {
      const KgeTVector& lFrom = As<KgeTVector>(pValue);
      KgeTVector& lTo = As<KgeTVector>(pSlot);
      lTo.x = lFrom.x;
      lTo.y = lFrom.y;
      lTo.z = lFrom.z;
      break;
    }
    case eStorageNone:
    case eStorageProperty:
      break;
    default:
      // memmove, unlike memcpy, also allows pValue to be the slot itself.
      std::memmove(pSlot, pValue, SizeOf(pStorage));
      break;
  }
}

// Copies between two constructed slots of the same kind. Strings are assigned directly, since
// Store would take a text slot's KString for a const char*.
void Transfer(EKValueStorage pStorage, void* pTo, const void* pFrom) {
  switch (pStorage) {
    case eStorageText:
    case eStorageString:
      As<KString>(pTo) = As<KString>(pFrom);
      break;
    case eStorageObject: {
      KObject* lObject = nullptr;
      // An object passes through its plain pointer, so the target builds its own handle from the
      // object the source currently yields.
      ReadOut(pStorage, pFrom, &lObject);
      Store(pStorage, pTo, &lObject);
      break;
    }
    default:
      Store(pStorage, pTo, pFrom);
      break;
  }
}

int RawDoubleCount(EKValueStorage pStorage) { return ShapeOf(pStorage).mRawDoubles; }

// Copies the smaller of the two counts: asking for 4 from an RGB colour fills three values and
// leaves pValues[3] untouched. Kinds without a raw form copy nothing.
void ReadRaw(EKValueStorage pStorage, const void* pSlot, double* pValues, int pCount) {
  const int lCount = RawDoubleCount(pStorage);
  const double* lFrom = static_cast<const double*>(pSlot);
  for (int i = 0; i < pCount && i < lCount; ++i) pValues[i] = lFrom[i];
}

// Unlike Store, this reaches a vector's w: a count of 4 overwrites it, a count of 3 keeps it.
void WriteRaw(EKValueStorage pStorage, void* pSlot, const double* pValues, int pCount) {
  const int lCount = RawDoubleCount(pStorage);
  double* lTo = static_cast<double*>(pSlot);
  for (int i = 0; i < pCount && i < lCount; ++i) lTo[i] = pValues[i];
}

}  // namespace kstaticvalue
}  // namespace zevude_2006_11_1
