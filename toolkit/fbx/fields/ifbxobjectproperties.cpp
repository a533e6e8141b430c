// The property blocks of FBX objects: "Properties60" (FBX 6) and
// "Properties" (FBX 5 layout).

#include <cmath>
#include <cstdio>

#include "core/base/kstringlist.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "fbx/fields/ifbxobject.h"

namespace zevude_2006_11_1 {

namespace {

// Property flags of the second flag word.
constexpr uint32_t kKFlagAnimated = 8;
// The flags are single bits of one word, so a new one takes the next free power of two.
// ReadProperties and FieldReadProperty both skip a property that has this bit.
constexpr uint32_t kKFlagNotInFbx5Block = 16;
// Data flag of the properties a property block creates that are not
// user-defined.
constexpr uint32_t kDataFlagCreatedByReader = 0x80;

// Find gives a position, so a letter at position 0 counts as found; only a negative result means
// it is absent.
bool HasLetter(const KString& pText, char pLetter) { return pText.Find(pLetter) >= 0; }

// Either the property's own type or the type of its data type makes it an enum. ReadPropertyEntry
// uses this to tell whether the values after a user property's value are enum names or limits.
bool IsEnumProperty(KProperty& pProperty) {
  return pProperty.GetType() == eKTypeEnum ||
         GetKTypeOfDataType(pProperty.GetDataType()) == eKTypeEnum;
}

}  // namespace

// The result is true on every path, also when the block is absent, so it does not tell whether
// anything was read. Entries are matched against pProperties first and pAlso second; pCreateOn
// receives the properties found on neither.
bool IFbxObject::ReadProperties(KObject* pProperties, KObject* pCreateOn, KObject* pAlso) {
  // Here the object's properties drive the read, not the file's fields: a field with no matching
  // property is passed over, nothing is created, and pCreateOn and pAlso play no part.
  if (mFbx5Layout) {
    if (FieldReadBegin("Properties")) {
      if (FieldReadBlockBegin()) {
        if (FieldReadInt("Version", 0) >= 100 && pProperties) {
          for (int i = 0; i < pProperties->GetPropertyCount(); ++i) {
            KProperty* lProperty = pProperties->GetPropertyAt(i);
            if (lProperty && !lProperty->GetKFlag(kKFlagNotInFbx5Block)) {
              FieldReadProperty(lProperty);
            }
          }
        }
        FieldReadBlockEnd();
      }
      FieldReadEnd();
    }
    return true;
  }
  if (!FieldReadBegin("Properties60")) return true;
  if (FieldReadBlockBegin()) {
    // The "Property" fields, by their index among the block's names so that
    // the loop looks nothing up by name.
    const int lPropertyIndex = FieldFindIndex("Property");
    // A negative index gives a count of 0, which selects the older form below.
    const int lEntries = lPropertyIndex < 0 ? 0 : FieldGetInstanceCount("Property");
    if (lEntries > 0) {
      for (int i = 0; i < lEntries; ++i) {
        // An instance that did not begin must not be ended, so the loop is left before
        // FieldReadEnd.
        if (!FieldReadBeginIndex(lPropertyIndex, i)) break;
        // The name is the entry's first value and has to be taken here: ReadPropertyEntry goes on
        // with the type name.
        const KString lName(FieldReadString());
        ReadPropertyEntry(lName.Buffer(), pProperties, pCreateOn, pAlso);
        FieldReadEnd();
      }
    } else {
      // The older form: each field is an entry named by the field.
      const int lNames = FieldGetCount();
      for (int n = 0; n < lNames; ++n) {
        const KString lName(FieldGetName(n));
        const int lInstances = FieldGetInstanceCount(lName.Buffer());
        for (int i = 0; i < lInstances; ++i) {
          if (!FieldReadBeginIndex(n, i)) break;
          ReadPropertyEntry(lName.Buffer(), pProperties, pCreateOn, pAlso);
          FieldReadEnd();
        }
      }
    }
    FieldReadBlockEnd();
  }
  FieldReadEnd();
  return true;
}

// Takes the values of the selected field in file order: type name, flags, value, then for user
// properties the enum names or limits. Each read moves on to the next value, so the reads cannot
// be reordered. The caller begins and ends the field, which is why the early returns may leave
// values unread.
void IFbxObject::ReadPropertyEntry(const char* pName, KObject* pProperties, KObject* pCreateOn,
                                   KObject* pAlso) {
  const KString lTypeName(FieldReadString());
  const KString lFlags(FieldReadString());
  const bool lAnimatable = HasLetter(lFlags, 'A');
  const bool lAnimated = HasLetter(lFlags, '+');
  const bool lUser = HasLetter(lFlags, 'U');
  KDataType* lDataType = nullptr;
  int32_t lCode = 0;
  // An animatable entry names a data type, from which the type code is derived; any other entry
  // names the type itself, and CreateProperty then gets a null data type.
  if (lAnimatable) {
    lDataType = FindDataTypeByName(lTypeName.Buffer());
    lCode = GetKTypeOfDataType(lDataType);
  } else {
    lCode = GetKTypeFromName(lTypeName.Buffer());
  }

  KProperty* lProperty = pProperties ? pProperties->FindPropertyByName(pName) : nullptr;
  if (!lProperty && pAlso) lProperty = pAlso->FindPropertyByName(pName);
  if (!lProperty) {
    if (!pCreateOn) return;
    lProperty = pCreateOn->CreateProperty(pName, lCode, lDataType, lAnimatable, lUser);
    // When an animatable property is refused, it is tried once more as a plain one with the same
    // data type, so that its value is still kept.
    if (!lProperty && lAnimatable) {
      lProperty = pCreateOn->CreateProperty(pName, lCode, lDataType, false, lUser);
    }
    if (!lProperty) return;
    // Reached only for a property created just now; one that was found keeps its data flags.
    if (!lUser) lProperty->GetData().ModifyFlag(kDataFlagCreatedByReader, true);
  }
  // The flag is only ever set here: an entry without "+" does not clear it on a property that has
  // it.
  if (lAnimated) lProperty->ModifyKFlag(kKFlagAnimated, true);

  // The value, by the type the file gives.
  bool lHaveNumber = false;
  double lNumber = 0.0;
  switch (lCode) {
    case eKTypeInt:
    case eKTypeEnum:
      // A double holds every 32-bit integer exactly, so one variable serves all the numeric types
      // and the comparison with the limits below.
      lNumber = FieldReadInt();
      lHaveNumber = true;
      break;
    case eKTypeBool:
    case eKTypeAction:
      lNumber = FieldReadInt() != 0 ? 1.0 : 0.0;
      lHaveNumber = true;
      break;
    case eKTypeDouble:
      lNumber = FieldReadDouble();
      lHaveNumber = true;
      break;
    case eKTypeCharPtr:
    case eKTypeString:
      lProperty->SetFromString(FieldReadString());
      break;
    case eKTypeTime: {
      // The time is read before the storage is checked, so that the value is consumed even when
      // the property cannot take it.
      KTime lTime = FieldReadTime();
      if (lProperty->GetValueStorage() == eStorageTime) lProperty->SetValue(&lTime);
      break;
    }
    case eKTypeVector3D:
    case eKTypeColorRGB:
    case eKTypeColorRGBA: {
      const int lCount = lCode == eKTypeColorRGBA ? 4 : 3;
      double lValues[4] = {};
      FieldReadDoubleArray(lValues, lCount);
      lProperty->SetAsDouble(lValues, lCount);
      break;
    }
    default:
      break;  // no value stored for the other types
  }
  if (lHaveNumber) lProperty->SetDouble(lNumber);

  if (lUser) {
    if (IsEnumProperty(*lProperty)) {
      if (FieldReadGetRemain() > 0) {
        const KString lNames(FieldReadString());
        if (KStringList* lList = lProperty->GetEnumList(true)) lList->SetText(lNames.Buffer());
      }
    } else if (FieldReadGetRemain() >= 2) {
      // Limits come only as a pair; both equal to the value is how a
      // property without limits is written.
      const double lMin = FieldReadDouble();
      const double lMax = FieldReadDouble();
      // A value of 5 with limits 5 and 5 becomes unlimited; 5 with 0 and 10 keeps the range 0 to
      // 10. Without a number to compare, the pair is taken as it stands.
      if (lHaveNumber && lMin == lNumber && lMax == lNumber) {
        lProperty->SetMinMax(-HUGE_VAL, HUGE_VAL);
      } else {
        lProperty->SetMinMax(lMin, lMax);
      }
    }
  }
}

// Unlike ReadPropertyEntry, this picks the read by the property's own type, as the field holds
// values only. False means the property is null, excluded or user-defined, has no field, or has an
// unsupported type; a field without values still gives true.
bool IFbxObject::FieldReadProperty(KProperty* pProperty) {
  if (!pProperty || pProperty->GetKFlag(kKFlagNotInFbx5Block) || pProperty->IsUserProperty()) {
    return false;
  }
  if (!FieldReadBegin(pProperty->GetName())) return false;
  // A field without values leaves the property as it is.
  const bool lHasValue = FieldReadGetRemain() > 0;
  bool lRead = true;
  switch (pProperty->GetType()) {
    case eKTypeInt:
    case eKTypeBool:
    case eKTypeEnum:
      if (lHasValue) pProperty->SetInt(FieldReadInt());
      break;
    case eKTypeDouble:
      if (lHasValue) pProperty->SetDouble(FieldReadDouble());
      break;
    case eKTypeTime:
      if (lHasValue) {
        KTime lTime = FieldReadTime();
        if (pProperty->GetValueStorage() == eStorageTime) pProperty->SetValue(&lTime);
      }
      break;
    case eKTypeString:
      if (lHasValue) pProperty->SetFromString(FieldReadString());
      break;
    case eKTypeVector4D:
    case eKTypeColorRGBA:
    case eKTypeVector3D:
    case eKTypeColorRGB: {
      const int lCount =
          pProperty->GetType() == eKTypeVector3D || pProperty->GetType() == eKTypeColorRGB ? 3 : 4;
      double lValues[4] = {};
      // Starting from the present values lets a short field change only the leading ones: a colour
      // with alpha 1 and a field of three numbers gets new red, green and blue and keeps its
      // alpha.
      pProperty->GetAsDouble(lValues, lCount);
      for (int i = 0; i < lCount && FieldReadGetRemain() > 0; ++i) lValues[i] = FieldReadDouble();
      pProperty->SetAsDouble(lValues, lCount);
      break;
    }
    // These types have no value to take here, yet they count as read and leave no message.
    case eKTypeObject:
    case eKTypeReference:
      break;
    default: {
      char lText[64];
      std::snprintf(lText, sizeof(lText), "%d", static_cast<int>(pProperty->GetType()));
      mPropertyMessage = "FieldReadProperty(): (";
      mPropertyMessage += pProperty->GetName();
      mPropertyMessage += ") Unsupported property type: ";
      mPropertyMessage += lText;
      lRead = false;
      break;
    }
  }
  // The unsupported case also comes through here, so every field begun above is ended.
  FieldReadEnd();
  return lRead;
}

}  // namespace zevude_2006_11_1
