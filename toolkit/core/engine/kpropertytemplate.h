#ifndef ZEVUDE_CORE_KPROPERTYTEMPLATE_H
#define ZEVUDE_CORE_KPROPERTYTEMPLATE_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/engine/kobject.h"
#include "core/engine/kplughandle.h"
#include "core/engine/kproperty.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// How each value type is stored in a property: the storage kind (what
// GetT and SetT expect), the type code a property made by its object
// starts with and the initial value. Enumerations of 32 bits are stored as
// ints with type code 0 (their object sets 6 and a name callback).
template <typename T, typename Enable = void>
struct KPropertyValueTraits;

#define ZEVUDE_PROPERTY_TRAITS(TYPE, STORAGE, CODE)     \
  template <>                                           \
  struct KPropertyValueTraits<TYPE> {                   \
    static constexpr EKValueStorage kStorage = STORAGE; \
    static constexpr int32_t kTypeCode = CODE;          \
  };
ZEVUDE_PROPERTY_TRAITS(bool, eStorageBool, eKTypeBool)
ZEVUDE_PROPERTY_TRAITS(int32_t, eStorageInt, eKTypeInt)
ZEVUDE_PROPERTY_TRAITS(double, eStorageDouble, eKTypeDouble)
ZEVUDE_PROPERTY_TRAITS(KTime, eStorageTime, eKTypeTime)
ZEVUDE_PROPERTY_TRAITS(KString, eStorageString, eKTypeString)
ZEVUDE_PROPERTY_TRAITS(KProperty*, eStorageProperty, eKTypeReference)
ZEVUDE_PROPERTY_TRAITS(KgeMatrix, eStorageMatrix, eKTypeMatrix4x4)
#undef ZEVUDE_PROPERTY_TRAITS

template <typename T>
struct KPropertyValueTraits<T, typename std::enable_if<std::is_enum<T>::value>::type> {
  static_assert(sizeof(T) == sizeof(int32_t), "enumeration properties hold 32-bit values");
  static constexpr EKValueStorage kStorage = eStorageInt;
  static constexpr int32_t kTypeCode = eKTypeUnknown;
};

// The part every template shares: the value, its get and set callbacks and
// the typed read and write with their events.
//
// The callbacks are member functions of the owner (a class derived from
// KPlug), bound with static_cast to the types below; a property calls them
// on its owner plug. A get callback returns the value the owner keeps, which
// the property stores before handing it out; a set callback receives the new
// value in place of the property storing it.
template <typename T>
class KPropertyTemplateBase : public KProperty {
 public:
  typedef T (KPlug::*GetCallback)();
  typedef void (KPlug::*SetCallback)(const T& pValue);

  using KProperty::Init;
  // KProperty::Init, then stores the callbacks (either may be null).
  void Init(KPlug* pOwner, const char* pName, GetCallback pGet, SetCallback pSet) {
    KProperty::Init(pOwner, pName);
    mGet = pGet;
    mSet = pSet;
  }
  void SetCallbacks(GetCallback pGet, SetCallback pSet) {
    mGet = pGet;
    mSet = pSet;
  }

  // Refreshes the stored value from the get callback when there is one, then
  // copies it to pValue (a T).
  bool GetValue(void* pValue) override {
    if (!pValue) return false;
    Refresh();
    Store(*static_cast<T*>(pValue), mValue);
    return true;
  }
  // Event 20 (new value, stored value); the set callback or the store; event
  // 21 (new value).
  bool SetValue(const void* pValue) override {
    if (!pValue) return false;
    const T& lNew = *static_cast<const T*>(pValue);
    SendEvent(eValueChanging, this, &lNew, &mValue);
    if (mSet && GetOwner()) {
      (GetOwner()->*mSet)(ForCallback(lNew));
    } else {
      Store(mValue, lNew);
    }
    SendEvent(eValueChanged, this, &lNew, nullptr);
    return true;
  }

  // The stored value, without callback.
  const T& GetStoredValue() const { return mValue; }

 protected:
  explicit KPropertyTemplateBase(const T& pInitial)
      : mValue(pInitial), mGet(nullptr), mSet(nullptr) {}

  void Refresh() {
    if (mGet && GetOwner()) Store(mValue, (GetOwner()->*mGet)());
  }
  // Moves what a value of this type carries from pFrom to pTo.
  virtual void Store(T& pTo, const T& pFrom) const { pTo = pFrom; }
  // The value a set callback receives for pNew.
  virtual T ForCallback(const T& pNew) const { return pNew; }

  T mValue;

 private:
  GetCallback mGet;
  SetCallback mSet;
};

// A property holding one value of type T: bool, int32_t, double, KTime,
// KString, KProperty* (a reference: its constructor connects the referenced
// property as a source), KgeMatrix (type code 18) and 32-bit enumerations;
// KObject*, KgeTVector, KgeRGBVector, KgeRGBAVector and const char* have
// their own forms below.
//
// The plain constructor is for member properties, bound with Init; it gives
// the property the type code of its value type (0 for an enumeration, whose
// object sets 6 and a name callback). The owner constructor makes a property
// of its object: it sets the property up with KProperty::SetUp (owned name,
// flags 0x1 and the dynamic flag, data type, reference source, type code) and
// appends it to the owner's properties; the object destroys it when it
// removes it.
template <typename T>
class KPropertyTemplate : public KPropertyTemplateBase<T> {
 public:
  typedef KPropertyValueTraits<T> Traits;

  KPropertyTemplate() : KPropertyTemplateBase<T>(T()) { this->SetType(Traits::kTypeCode); }
  KPropertyTemplate(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                    KProperty* pReferenceSource, uint32_t pKFlags)
      : KPropertyTemplateBase<T>(T()) {
    if constexpr (std::is_same<T, KProperty*>::value) this->mValue = pReferenceSource;
    this->SetUp(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags, Traits::kTypeCode);
  }

  EKValueStorage GetValueStorage() const override { return Traits::kStorage; }

 protected:
  void Store(T& pTo, const T& pFrom) const override {
    if constexpr (std::is_trivially_copyable<T>::value) {
      std::memcpy(static_cast<void*>(&pTo), &pFrom, sizeof(T));
    } else {
      pTo = pFrom;
    }
  }
  int GetRawDoubleCount() const override {
    if constexpr (std::is_same<T, double>::value) return 1;
    if constexpr (std::is_same<T, KgeMatrix>::value) return 16;
    return 0;
  }
  void ReadRawDoubles(double* pTs, int pCount) const override {
    if constexpr (std::is_same<T, double>::value) {
      if (pCount > 0) pTs[0] = this->mValue;
    } else if constexpr (std::is_same<T, KgeMatrix>::value) {
      for (int i = 0; i < pCount && i < 16; ++i) pTs[i] = this->mValue.m[i];
    } else {
      (void)pTs;
      (void)pCount;
    }
  }
  void WriteRawDoubles(const double* pTs, int pCount) override {
    if constexpr (std::is_same<T, double>::value) {
      if (pCount > 0) this->mValue = pTs[0];
    } else if constexpr (std::is_same<T, KgeMatrix>::value) {
      for (int i = 0; i < pCount && i < 16; ++i) this->mValue.m[i] = pTs[i];
    } else {
      (void)pTs;
      (void)pCount;
    }
  }
};

// An object reference (type code 9), null at first. The property holds the
// object weakly: once the object is destroyed the value reads null. (While
// the object system is not running no weak handle can be had, and the
// pointer is kept as given.)
template <>
class KPropertyTemplate<KObject*> : public KPropertyTemplateBase<KObject*> {
 public:
  KPropertyTemplate() : KPropertyTemplateBase<KObject*>(nullptr) { SetType(eKTypeObject); }
  KPropertyTemplate(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                    KProperty* pReferenceSource, uint32_t pKFlags)
      : KPropertyTemplateBase<KObject*>(nullptr) {
    SetUp(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags, eKTypeObject);
  }
  bool GetValue(void* pValue) override {
    if (!KPropertyTemplateBase<KObject*>::GetValue(pValue)) return false;
    *static_cast<KObject**>(pValue) = mHandle.mEntry ? KPlugToKObject(mHandle.Get()) : mValue;
    return true;
  }
  EKValueStorage GetValueStorage() const override { return eStorageObject; }

 protected:
  void Store(KObject*& pTo, KObject* const& pFrom) const override {
    pTo = pFrom;
    if (&pTo == &mValue) mHandle = HdlKObject(pFrom);
  }

 private:
  mutable HdlKObject mHandle;
};

// A vector: four doubles, (0, 0, 0, 1) at first, type code 13. Reads and
// writes move x, y and z; w stays as stored. The set callback receives the
// vector with w = 1.
template <>
class KPropertyTemplate<KgeTVector> : public KPropertyTemplateBase<KgeTVector> {
 public:
  KPropertyTemplate() : KPropertyTemplateBase<KgeTVector>(KgeTVector(0.0, 0.0, 0.0, 1.0)) {
    SetType(eKTypeVector3D);
  }
  KPropertyTemplate(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                    KProperty* pReferenceSource, uint32_t pKFlags)
      : KPropertyTemplateBase<KgeTVector>(KgeTVector(0.0, 0.0, 0.0, 1.0)) {
    SetUp(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags, eKTypeVector3D);
  }
  EKValueStorage GetValueStorage() const override { return eStorageVector; }

 protected:
  void Store(KgeTVector& pTo, const KgeTVector& pFrom) const override {
    pTo.x = pFrom.x;
    pTo.y = pFrom.y;
    pTo.z = pFrom.z;
  }
  KgeTVector ForCallback(const KgeTVector& pNew) const override {
    return KgeTVector(pNew.x, pNew.y, pNew.z, 1.0);
  }
  int GetRawDoubleCount() const override { return 4; }
  void ReadRawDoubles(double* pTs, int pCount) const override {
    for (int i = 0; i < pCount && i < 4; ++i) pTs[i] = mValue[i];
  }
  void WriteRawDoubles(const double* pTs, int pCount) override {
    for (int i = 0; i < pCount && i < 4; ++i) mValue[i] = pTs[i];
  }
};

// A colour: red, green and blue, 0 at first, type code 14; its text and
// four-double forms add 1 as the fourth value.
template <>
class KPropertyTemplate<KgeRGBVector> : public KPropertyTemplateBase<KgeRGBVector> {
 public:
  KPropertyTemplate() : KPropertyTemplateBase<KgeRGBVector>(KgeRGBVector()) {
    SetType(eKTypeColorRGB);
  }
  KPropertyTemplate(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                    KProperty* pReferenceSource, uint32_t pKFlags)
      : KPropertyTemplateBase<KgeRGBVector>(KgeRGBVector()) {
    SetUp(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags, eKTypeColorRGB);
  }
  EKValueStorage GetValueStorage() const override { return eStorageColorRGB; }

 protected:
  int GetRawDoubleCount() const override { return 3; }
  void ReadRawDoubles(double* pTs, int pCount) const override {
    const double lTs[3] = {mValue.red, mValue.green, mValue.blue};
    for (int i = 0; i < pCount && i < 3; ++i) pTs[i] = lTs[i];
  }
  void WriteRawDoubles(const double* pTs, int pCount) override {
    double* const lTs[3] = {&mValue.red, &mValue.green, &mValue.blue};
    for (int i = 0; i < pCount && i < 3; ++i) *lTs[i] = pTs[i];
  }
};

// A colour with alpha: four doubles, all 0 at first, type code 15. The
// property stores the components as given (it does not clamp them).
template <>
class KPropertyTemplate<KgeRGBAVector> : public KPropertyTemplateBase<KgeRGBAVector> {
 public:
  KPropertyTemplate() : KPropertyTemplateBase<KgeRGBAVector>(KgeRGBAVector()) {
    SetType(eKTypeColorRGBA);
  }
  KPropertyTemplate(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                    KProperty* pReferenceSource, uint32_t pKFlags)
      : KPropertyTemplateBase<KgeRGBAVector>(KgeRGBAVector()) {
    SetUp(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags, eKTypeColorRGBA);
  }
  EKValueStorage GetValueStorage() const override { return eStorageColorRGBA; }

 protected:
  void Store(KgeRGBAVector& pTo, const KgeRGBAVector& pFrom) const override {
    pTo.red = pFrom.red;
    pTo.green = pFrom.green;
    pTo.blue = pFrom.blue;
    pTo.alpha = pFrom.alpha;
  }
  int GetRawDoubleCount() const override { return 4; }
  void ReadRawDoubles(double* pTs, int pCount) const override {
    const double lTs[4] = {mValue.red, mValue.green, mValue.blue, mValue.alpha};
    for (int i = 0; i < pCount && i < 4; ++i) pTs[i] = lTs[i];
  }
  void WriteRawDoubles(const double* pTs, int pCount) override {
    double* const lTs[4] = {&mValue.red, &mValue.green, &mValue.blue, &mValue.alpha};
    for (int i = 0; i < pCount && i < 4; ++i) *lTs[i] = pTs[i];
  }
};

// A text (type code 5): the property keeps its own copy
// of every text it is given, so the text it hands out (a const char*) stays
// valid until the next change. Null reads back as "". Member properties only.
template <>
class KPropertyTemplate<const char*> : public KProperty {
 public:
  typedef const char* (KPlug::*GetCallback)();
  typedef void (KPlug::*SetCallback)(const char* const& pValue);

  KPropertyTemplate() : mGet(nullptr), mSet(nullptr) { SetType(eKTypeCharPtr); }

  using KProperty::Init;
  void Init(KPlug* pOwner, const char* pName, GetCallback pGet, SetCallback pSet) {
    KProperty::Init(pOwner, pName);
    mGet = pGet;
    mSet = pSet;
  }

  bool GetValue(void* pValue) override {
    if (!pValue) return false;
    if (mGet && GetOwner()) mText = (GetOwner()->*mGet)();
    *static_cast<const char**>(pValue) = mText.Buffer();
    return true;
  }
  bool SetValue(const void* pValue) override {
    if (!pValue) return false;
    const char* const& lNew = *static_cast<const char* const*>(pValue);
    SendEvent(eValueChanging, this, &lNew, &mText);
    if (mSet && GetOwner()) {
      (GetOwner()->*mSet)(lNew);
    } else {
      mText = lNew ? lNew : "";
    }
    SendEvent(eValueChanged, this, &lNew, nullptr);
    return true;
  }
  EKValueStorage GetValueStorage() const override { return eStorageText; }

 private:
  KString mText;
  GetCallback mGet;
  SetCallback mSet;
};

// The template of each type code that objects make properties of (1 int,
// 2 bool, 4 double, 6 int as enumeration, 7 KTime, 8 KString, 9 KObject*,
// 12 and 13 KgeTVector, 14 KgeRGBVector, 15 KgeRGBAVector, 16 bool as
// action, 17 KProperty*, 18 KgeMatrix), set up on pOwner (appended to its
// properties) and given pTypeCode. Null for other codes or when memory runs
// out. Owned by pOwner.
KProperty* NewPropertyOfType(KObject* pOwner, const char* pName, int32_t pTypeCode,
                             KDataType* pDataType, bool pDynamic, KProperty* pReferenceSource,
                             uint32_t pKFlags = 0);

}  // namespace zevude_2006_11_1

#endif
