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
      fbxDouble3 lValue;
      for (int i = 0; i < 3; ++i) lValue[i] = pFbx.FieldReadGetRemain() > 0 ? pFbx.FieldReadDouble() : 0.0;
      pProperty.Set(&lValue, eFbxDouble3);
      break;
    }
    case eFbxDouble4: {
      fbxDouble4 lValue;
      for (int i = 0; i < 4; ++i) lValue[i] = pFbx.FieldReadGetRemain() > 0 ? pFbx.FieldReadDouble() : 0.0;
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

}  // namespace fbxfields
}  // namespace zevude_2006_11_1
