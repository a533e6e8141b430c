// Property values read from the values of a field.

#include "fbx/internal/kfbxpropertyfields.h"

#include <new>

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/fields/ifbxobject.h"

namespace zevude_2006_11_1 {
namespace fbxfields {

// Tries the fixed-size types first, then the two whose values are class objects, string and time.
void ReadValue(KFbx& pFbx, KFbxProperty& pProperty, int32_t pValueType) {
  FixedSizeValue lFixedSize;
  const EFbxType lFixedSizeType = ReadFixedSizeValue(pFbx, pValueType, lFixedSize);
  // eFbxUndefined also means no value was consumed, so the switch below still starts at the same
  // value.
  if (lFixedSizeType != eFbxUndefined) {
    // All union members share one address, so this pointer suits whichever member was filled; an
    // enum arrives here as eFbxInt.
    pProperty.Set(&lFixedSize, lFixedSizeType);
    return;
  }
  switch (pValueType) {
    case eFbxString: {
      const KString lValue(pFbx.FieldReadString());
      pProperty.Set(&lValue, eFbxString);
      break;
    }
    case eFbxTime: {
      const KTime lValue = pFbx.FieldReadTime();
      pProperty.Set(&lValue, eFbxTime);
      break;
    }
    default:
      break;
  }
}

void WriteValue(KFbx& pFbx, const KFbxProperty& pProperty) {
  // The property's own type picks the layout, and no type code is written here, so the reader must
  // be given a matching one.
  const int32_t lType = pProperty.GetPropertyDataType().GetType();
  switch (lType) {
    case eFbxBool: {
      bool lValue = false;
      pProperty.Get(&lValue, eFbxBool);
      pFbx.FieldWriteInt(lValue ? 1 : 0);
      break;
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      // Asked for as eFbxInt for enums too, matching how ReadValue stores them.
      pProperty.Get(&lValue, eFbxInt);
      pFbx.FieldWriteInt(lValue);
      break;
    }
    case eFbxFloat: {
      float lValue = 0.0f;
      pProperty.Get(&lValue, eFbxFloat);
      pFbx.FieldWriteFloat(lValue);
      break;
    }
    case eFbxDouble:
    case eFbxDouble3:
    case eFbxDouble4: {
      double lValues[4] = {};
      // Sized for the largest case: eFbxDouble3 gives lCount 3, so lValues[3] is never written
      // out.
      const int lCount = lType == eFbxDouble ? 1 : lType == eFbxDouble3 ? 3 : 4;
      pProperty.Get(lValues, static_cast<EFbxType>(lType));
      for (int i = 0; i < lCount; ++i) pFbx.FieldWriteDouble(lValues[i]);
      break;
    }
    case eFbxDouble44: {
      // Row by row, as ReadValue reads it.
      fbxDouble44 lValue;
      pProperty.Get(&lValue, eFbxDouble44);
      // Element [r][c] becomes value 4 * r + c counted from 0, so [1][2] is value 6.
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) pFbx.FieldWriteDouble(lValue[r][c]);
      }
      break;
    }
    case eFbxString: {
      KString lValue;
      pProperty.Get(&lValue, eFbxString);
      pFbx.FieldWriteString(lValue.Buffer());
      break;
    }
    case eFbxTime: {
      KTime lValue;
      pProperty.Get(&lValue, eFbxTime);
      pFbx.FieldWriteTime(lValue);
      break;
    }
    // The open field gets no value, and ending it is left to the caller.
    default:
      break;
  }
}

}  // namespace fbxfields
}  // namespace zevude_2006_11_1
