// The "Properties60" block of an object block.

#include <cmath>

#include "core/engine/kproperty.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// Flag bits of a property read from its flags text.
constexpr uint32_t kFlagAnimatable = 1;
constexpr uint32_t kFlagUserDefined = 2;
constexpr uint32_t kFlagAnimated = 8;

bool HasLetter(const char* pText, char pLetter) {
  for (; *pText; ++pText) {
    if (*pText == pLetter) return true;
  }
  return false;
}

// Splits an enum text at each "~": "a~b" gives two names, a trailing "~"
// adds none, an empty text gives one empty name.
void AddEnumNames(KFbxProperty& pProperty, const char* pText) {
  const char* lStart = pText;
  for (;;) {
    const char* lEnd = lStart;
    while (*lEnd && *lEnd != '~') ++lEnd;
    const KString lName(lStart, static_cast<int>(lEnd - lStart));
    pProperty.AddEnumValue(lName.Buffer());
    if (!*lEnd || !*(lEnd + 1)) break;
    lStart = lEnd + 1;
  }
}

// The limits of a user-defined number: they come only as a pair; both equal
// to the value is how a property without limits is written.
void ReadLimits(KFbx& pFbx, KFbxProperty& pProperty) {
  if (pFbx.FieldReadGetRemain() < 2) return;
  const double lMin = pFbx.FieldReadDouble();
  const double lMax = pFbx.FieldReadDouble();
  double lValue = 0.0;
  if (pProperty.Get(&lValue, eFbxDouble) && lMin == lValue && lMax == lValue) {
    pProperty.SetMinLimit(-HUGE_VAL);
    pProperty.SetMaxLimit(HUGE_VAL);
  } else {
    pProperty.SetMinLimit(lMin);
    pProperty.SetMaxLimit(lMax);
  }
}

using fbxfields::ReadValue;

}  // namespace

bool KFbxReaderFbx6::ReadObjectProperties(KFbxObject& pObject) {
  if (!mFbx->FieldReadBegin("Properties60")) return false;
  if (!mFbx->FieldReadBlockBegin()) {
    mFbx->FieldReadEnd();
    return true;
  }
  const int lEntries = mFbx->FieldGetInstanceCount("Property");
  const int lCount = pObject.GetPropertyCount();
  KFbxNode* lNode = dynamic_cast<KFbxNode*>(&pObject);
  KFbxNodeAttribute* lAttribute = lNode ? lNode->GetNodeAttribute() : nullptr;
  const int lAttributeCount = lAttribute ? lAttribute->GetPropertyCount() : 0;
  int lCursor = 0;
  for (int k = 0; k < lEntries; ++k) {
    if (!mFbx->FieldReadBeginInstance("Property", k)) break;
    // A text read stays valid until the next one: the name is kept, the type
    // name is used before the flags are read, and the type looked up only
    // for a property to be made.
    const KString lName(mFbx->FieldReadString());
    const char* lTypeName = mFbx->FieldReadString();

    KFbxProperty lProperty = pObject.FindPropertyFrom(lName.Buffer(), lCursor, lCount);
    if (!lProperty.IsValid() && lAttribute) {
      lProperty = lAttribute->FindPropertyFrom(lName.Buffer(), lCursor, lAttributeCount);
    }
    if (lProperty.IsValid()) {
      if (++lCursor == lCount) lCursor = 0;
    } else {
      KFbxTypeHandle lType = mManager.GetDataTypeByName(lTypeName);
      if (lType.IsNull()) lType = GetDataTypeFromName(lTypeName);
      lProperty = KFbxProperty::CreateOrReuse(&pObject, lName.Buffer(), lType, "", false);
    }
    const char* lFlags = mFbx->FieldReadString();
    if (lProperty.IsValid()) {
      lProperty.ModifyFlag(kFlagAnimatable, HasLetter(lFlags, 'A'));
      const bool lUser = HasLetter(lFlags, 'U');
      lProperty.ModifyFlag(kFlagUserDefined, lUser);
      lProperty.ModifyFlag(kFlagAnimated, HasLetter(lFlags, '+'));
      const KFbxTypeHandle lDataType = lProperty.GetPropertyDataType();
      int32_t lEnumValue = 0;
      if (lDataType != DTAction && lDataType != DTEvent) {
        if (lDataType.GetType() == eFbxEnum && mFbx->FieldReadGetRemain() > 0) {
          lEnumValue = mFbx->FieldReadInt();
          lProperty.Set(&lEnumValue, eFbxInt);
        } else {
          ReadValue(*mFbx, lProperty, lDataType.GetType());
        }
      }
      if (lUser) {
        switch (DataTypeToPropertyType(lDataType)) {
          case eKTypeBool:
          case eKTypeInt:
          case eKTypeFloat:
          case eKTypeDouble:
            ReadLimits(*mFbx, lProperty);
            break;
          case eKTypeEnum:
            if (mFbx->FieldReadGetRemain() > 0) AddEnumNames(lProperty, mFbx->FieldReadString());
            lProperty.Set(&lEnumValue, eFbxInt);
            break;
          default:
            break;
        }
      }
    }
    mFbx->FieldReadEnd();
  }
  mFbx->FieldReadBlockEnd();
  mFbx->FieldReadEnd();
  return true;
}

}  // namespace zevude_2006_11_1
