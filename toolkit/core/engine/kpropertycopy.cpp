// Copying property values, cloning properties into other objects and making
// the property of a type code.
#include <new>
#include <string>

#include "core/base/internal/kcatchoutofmemory.h"
#include "core/engine/kobject.h"
#include "core/engine/kpropertytemplate.h"

namespace zevude_2006_11_1 {

namespace {

// Reads pSource's value as a T and writes it to pTarget.
template <typename T>
void Transfer(KProperty* pSource, KProperty* pTarget) {
  // The target is written only after a successful read, so a failed GetValue leaves its old value
  // in place.
  T lValue{};
  if (pSource->GetValue(&lValue)) pTarget->SetValue(&lValue);
}

// Each T gives a function of the same signature, which lets NewPropertyOfType hold the chosen one
// in a single pointer. The nothrow form turns a failed allocation of the property into null.
template <typename T>
KProperty* MakeProperty(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                        KProperty* pReferenceSource, uint32_t pKFlags) {
  return new (std::nothrow)
      KPropertyTemplate<T>(pOwner, pName, pDataType, pDynamic, pReferenceSource, pKFlags);
}

}  // namespace

// Copies only between properties of equal type code and equal storage; every other pairing returns
// without a change or an error. The storage then selects the C++ type that both GetValue and
// SetValue work on through an untyped address.
void KProperty::CopyValue(KProperty* pSource) {
  if (!pSource || pSource == this || GetType() == eKTypeEvent) return;
  // Equal storage is not enough: an integer and an enumeration are both held as int32_t but differ
  // in type code, so neither is copied into the other.
  if (pSource->GetType() != GetType() || pSource->GetValueStorage() != GetValueStorage()) return;
  switch (GetValueStorage()) {
    case eStorageBool:
      return Transfer<bool>(pSource, this);
    case eStorageInt:
      return Transfer<int32_t>(pSource, this);
    case eStorageDouble:
      return Transfer<double>(pSource, this);
    case eStorageTime:
      return Transfer<KTime>(pSource, this);
    case eStorageText: {
      // The source's text stays valid while this property copies it.
      const char* lText = nullptr;
      if (pSource->GetValue(&lText)) SetValue(&lText);
      return;
    }
    case eStorageString:
      return Transfer<KString>(pSource, this);
    case eStorageObject:
      return Transfer<KObject*>(pSource, this);
    case eStorageProperty:
      return Transfer<KProperty*>(pSource, this);
    case eStorageVector:
      return Transfer<KgeTVector>(pSource, this);
    case eStorageColorRGB:
      return Transfer<KgeRGBVector>(pSource, this);
    case eStorageColorRGBA:
      return Transfer<KgeRGBAVector>(pSource, this);
    case eStorageMatrix:
      return Transfer<KgeMatrix>(pSource, this);
    case eStorageNone:
      return;
  }
}

// Makes a property of the same kind in pObject, with a free name and the same limits, and returns
// null when it can't. The value is not copied here.
KProperty* KProperty::CloneInto(KObject* pObject) {
  if (!pObject || IsAnimatable()) return nullptr;
  // Four-component vectors and matrices have no clone form.
  if (GetType() == eKTypeVector4D || GetType() == eKTypeMatrix4x4) return nullptr;
  std::string lName;
  const bool lNamed = CatchOutOfMemory(false, [&] {
    lName = GetName();
    // Counts up until the name is free in pObject: if "Speed" is taken it tries "Speed 0", then
    // "Speed 1". Each try starts again from GetName(), so suffixes don't pile up.
    for (unsigned long lCounter = 0; pObject->FindPropertyIndex(lName.c_str()) >= 0; ++lCounter) {
      lName = std::string(GetName()) + " " + std::to_string(lCounter);
    }
    return true;
  });
  if (!lNamed) return nullptr;
  // NewPropertyOfType has no case for eKTypeCharPtr and would return null, so such a property is
  // cloned as a string. The type codes then differ, and CopyValue does not copy between the two.
  const int32_t lTypeCode = GetType() == eKTypeCharPtr ? eKTypeString : GetType();
  KProperty* lReference = IsReference() ? GetReferencedProperty() : nullptr;
  KProperty* lClone =
      NewPropertyOfType(pObject, lName.c_str(), lTypeCode, nullptr, IsDynamic(), lReference);
  if (lClone) lClone->SetMinMax(GetMin(), GetMax());
  return lClone;
}

// Picks the template instance for the type code, constructs it with its owner, checks that the
// owner lists it and then sets the exact code. Null means an unhandled code, a failed allocation
// or an owner that did not list the property.
KProperty* NewPropertyOfType(KObject* pOwner, const char* pName, int32_t pTypeCode,
                             KDataType* pDataType, bool pDynamic, KProperty* pReferenceSource,
                             uint32_t pKFlags) {
  KProperty* (*lMake)(KObject*, const char*, KDataType*, bool, KProperty*, uint32_t) = nullptr;
  switch (pTypeCode) {
    case eKTypeInt:
    case eKTypeEnum:
      lMake = MakeProperty<int32_t>;
      break;
    case eKTypeBool:
    case eKTypeAction:
      lMake = MakeProperty<bool>;
      break;
    case eKTypeDouble:
      lMake = MakeProperty<double>;
      break;
    case eKTypeTime:
      lMake = MakeProperty<KTime>;
      break;
    case eKTypeString:
      lMake = MakeProperty<KString>;
      break;
    case eKTypeObject:
      lMake = MakeProperty<KObject*>;
      break;
    case eKTypeVector4D:
    case eKTypeVector3D:
      lMake = MakeProperty<KgeTVector>;
      break;
    case eKTypeColorRGB:
      lMake = MakeProperty<KgeRGBVector>;
      break;
    case eKTypeColorRGBA:
      lMake = MakeProperty<KgeRGBAVector>;
      break;
    case eKTypeReference:
      lMake = MakeProperty<KProperty*>;
      break;
    case eKTypeMatrix4x4:
      lMake = MakeProperty<KgeMatrix>;
      break;
    // Codes without a case, such as eKTypeCharPtr and eKTypeEvent, end here before anything is
    // allocated.
    default:
      return nullptr;
  }
  // Only a reference property is connected to a source.
  KProperty* lProperty = lMake(pOwner, pName, pDataType, pDynamic,
                               pTypeCode == eKTypeReference ? pReferenceSource : nullptr, pKFlags);
  if (!lProperty) return nullptr;
  // A property its owner could not list (memory ran out) would be nobody's.
  if (pOwner && (pOwner->GetPropertyCount() == 0 ||
                 pOwner->GetPropertyAt(pOwner->GetPropertyCount() - 1) != lProperty)) {
    // The check looks only at the owner's last entry, so it relies on new properties being
    // appended. Without an owner there is no list to check and the property is kept.
    lProperty->Destroy(0);
    return nullptr;
  }
  // Enumerations, actions and four-component vectors keep their own codes.
  lProperty->SetType(pTypeCode);
  return lProperty;
}

}  // namespace zevude_2006_11_1
