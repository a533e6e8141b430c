// Property values read from the values of a field.

#include "fbx/internal/kfbxpropertyfields.h"

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/fields/ifbxobject.h"

namespace zevude_2006_11_1 {
namespace fbxfields {

void ReadValue(KFbx& pFbx, KFbxProperty& pProperty, int32_t pValueType) {
  switch (pValueType) {
    case eFbxBool: {
      const bool lValue = pFbx.FieldReadInt() != 0;
      pProperty.Set(&lValue, eFbxBool);
      break;
    }
    case eFbxInt:
    case eFbxEnum: {
      const int32_t lValue = pFbx.FieldReadInt();
      pProperty.Set(&lValue, eFbxInt);
      break;
    }
    case eFbxFloat: {
      const float lValue = pFbx.FieldReadFloat();
      pProperty.Set(&lValue, eFbxFloat);
      break;
    }
    case eFbxDouble: {
      const double lValue = pFbx.FieldReadDouble();
      pProperty.Set(&lValue, eFbxDouble);
      break;
    }
    case eFbxDouble3: {
      // Values past the last read as 0.
      fbxDouble3 lValue;
      pFbx.FieldReadDoubleArray(lValue.mData, 3);
      pProperty.Set(&lValue, eFbxDouble3);
      break;
    }
    case eFbxDouble4: {
      fbxDouble4 lValue;
      pFbx.FieldReadDoubleArray(lValue.mData, 4);
      pProperty.Set(&lValue, eFbxDouble4);
      break;
    }
    case eFbxDouble44: {
      fbxDouble44 lValue;
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) lValue[r][c] = pFbx.FieldReadDouble();
      }
      pProperty.Set(&lValue, eFbxDouble44);
      break;
    }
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
      const int lCount = lType == eFbxDouble ? 1 : lType == eFbxDouble3 ? 3 : 4;
      pProperty.Get(lValues, static_cast<EFbxType>(lType));
      for (int i = 0; i < lCount; ++i) pFbx.FieldWriteDouble(lValues[i]);
      break;
    }
    case eFbxDouble44: {
      // Row by row, as ReadValue reads it.
      fbxDouble44 lValue;
      pProperty.Get(&lValue, eFbxDouble44);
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
    default:
      break;
  }
}

}  // namespace fbxfields
}  // namespace zevude_2006_11_1
