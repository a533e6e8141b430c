// Text forms of core property values.
#include <cstring>

#include "core/base/knumbertextfixed.h"
#include "core/base/kgematrix.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

namespace {

// "%f" of each value, in braces, separated by ",".
KString BracedFixed(const double* pValues, int pCount) {
  // A count of 0 gives "{}"; the values 1.0 and 0.5 give "{1.000000,0.500000}".
  KString lText("{");
  for (int i = 0; i < pCount; ++i) {
    if (i > 0) lText += ',';
    AppendFixed(lText, pValues[i], 6);
  }
  lText += '}';
  return lText;
}

}  // namespace

// The type code picks the text form. Most cases first check that the storage fits it, because the
// getters are chosen by type code alone; a mismatch breaks out to the "?" at the end, as an
// unlisted type code does.
KString KProperty::GetValueAsString() {
  switch (mData.mTypeCode) {
    case eKTypeInt: {
      if (GetValueStorage() != eStorageInt) break;
      KString lText;
      lText += GetInt();
      return lText;
    }
    case eKTypeBool:
    case eKTypeAction:
      if (GetValueStorage() != eStorageBool) break;
      return KString(GetInt() ? "True" : "False");
    case eKTypeFloat:
    case eKTypeDouble: {
      if (GetValueStorage() != eStorageDouble) break;
      KString lText;
      AppendFixed(lText, GetDouble(), 6);
      return lText;
    }
    case eKTypeCharPtr: {
      const char* lText = nullptr;
      if (!ReadAs(eStorageText, lText)) break;
      // A null text prints as an empty string, so "?" keeps its meaning of an unreadable value.
      return KString(lText ? lText : "");
    }
    case eKTypeEnum: {
      const char* lName = GetEnumValue(GetInt());
      return KString(lName ? lName : "");
    }
    case eKTypeTime: {
      KTime lTime;
      if (!ReadAs(eStorageTime, lTime)) break;
      return KString(lTime.GetTimeString(5, 0, 2).c_str());
    }
    case eKTypeString: {
      KString lText;
      if (!ReadAs(eStorageString, lText)) break;
      return lText;
    }
    case eKTypeObject: {
      if (IsObjectList()) return KString("ObjectList!");
      KObject* lObject = nullptr;
      // The result is not checked: a failed read leaves the pointer null, which prints "Object!"
      // like an empty value.
      ReadAs(eStorageObject, lObject);
      return KString(lObject ? lObject->GetFullName() : "Object!");
    }
    case eKTypeVector4D:
    case eKTypeVector3D:
    case eKTypeColorRGB:
    case eKTypeColorRGBA: {
      // The fourth value is preset to 1.0 for storage that holds three doubles, so a four-value
      // type still prints four numbers.
      double lValues[4] = {0.0, 0.0, 0.0, 1.0};
      const int lStored = GetRawDoubleCount();
      if (lStored < 3) break;
      ReadRawDoubles(lValues, lStored < 4 ? lStored : 4);
      // Over four stored doubles the fourth was just read, so it is set back: a ColorRGB prints
      // 1.000000 last whatever is stored there.
      if (mData.mTypeCode == eKTypeColorRGB) lValues[3] = 1.0;
      return BracedFixed(lValues, mData.mTypeCode == eKTypeVector3D ? 3 : 4);
    }
    default:
      break;
  }
  return KString("?");
}

}  // namespace zevude_2006_11_1
