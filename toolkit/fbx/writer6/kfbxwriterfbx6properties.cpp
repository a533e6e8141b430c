// The FBX 6 writer's property lists: one "Properties60" block per object.
#include <cmath>
#include <cstdint>

#include "core/base/ktime.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

void WriteProperty(KFbx& pFile, const KFbxProperty& pProperty) {
  const KFbxTypeHandle lType = pProperty.GetPropertyDataType();
  const bool lAnimatable = pProperty.GetFlag(eFbxPropertyAnimatable);
  const bool lUser = pProperty.GetFlag(eFbxPropertyUser);
  KString lFlags;
  if (lAnimatable) lFlags += "A";
  if (lAnimatable && pProperty.GetFlag(eFbxPropertyAnimated)) lFlags += "+";
  if (lUser) lFlags += "U";

  pFile.FieldWriteBegin("Property");
  pFile.FieldWriteString(pProperty.GetName());
  pFile.FieldWriteString(lAnimatable ? lType.GetName() : GetDataTypeName(lType));
  pFile.FieldWriteString(lFlags.Buffer());
  switch (lType.GetType()) {
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      pProperty.Get(&lValue, static_cast<EFbxType>(lType.GetType()));
      pFile.FieldWriteInt(lValue);
      if (lType.GetType() == eFbxInt && lAnimatable && lUser) {
        // Unset limits are written as the value itself; the property keeps
        // its own limits.
        const bool lUnset = pProperty.GetMinLimit() == -HUGE_VAL && pProperty.GetMaxLimit() == HUGE_VAL;
        pFile.FieldWriteInt(lUnset ? lValue : static_cast<int>(pProperty.GetMinLimit()));
        pFile.FieldWriteInt(lUnset ? lValue : static_cast<int>(pProperty.GetMaxLimit()));
      }
      if (lType.GetType() == eFbxEnum && lUser) {
        KString lNames;
        for (int i = 0; i < pProperty.GetEnumCount(); ++i) {
          if (i > 0) lNames += "~";
          lNames += pProperty.GetEnumValue(i);
        }
        pFile.FieldWriteString(lNames.Buffer());
      }
      break;
    }
    case eFbxDouble: {
      double lValue = 0.0;
      pProperty.Get(&lValue, eFbxDouble);
      pFile.FieldWriteDouble(lValue);
      if (lAnimatable && lUser) {
        const bool lUnset = pProperty.GetMinLimit() == -HUGE_VAL && pProperty.GetMaxLimit() == HUGE_VAL;
        pFile.FieldWriteDouble(lUnset ? lValue : pProperty.GetMinLimit());
        pFile.FieldWriteDouble(lUnset ? lValue : pProperty.GetMaxLimit());
      }
      break;
    }
    default:
      fbxfields::WriteValue(pFile, pProperty);
      break;
  }
  pFile.FieldWriteEnd();
}

}  // namespace

bool KFbxWriterFbx6::WriteObjectProperties(KFbxObject& pObject) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Properties60");
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) WriteProperty(lFile, pObject.GetProperty(i));
  KFbxPlug* lAttribute = pObject.GetSrcObject(KFbxNodeAttribute::ClassId, 0);
  if (lAttribute) {
    KFbxObject& lObject = static_cast<KFbxObject&>(*lAttribute);
    for (int i = 0; i < lObject.GetPropertyCount(); ++i) WriteProperty(lFile, lObject.GetProperty(i));
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx6::WriteModelProperties(KFbxNode& pNode) {
  pNode.UpdatePivotsAndLimitsFromProperties();
  return WriteObjectProperties(pNode);
}

}  // namespace zevude_2006_11_1
