// The FBX 6 writer's property lists: one "Properties60" block per object.
#include <cmath>
#include <cstdint>

#include "core/base/ktime.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxwriterfiles.h"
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

// Whether pOwner has a built-in property named like pProperty.
bool HasBuiltIn(const KFbxObject& pOwner, const KFbxProperty& pProperty) {
  const int lIndex = pOwner.FindPropertyIndex(pProperty.GetName());
  return lIndex >= 0 && pOwner.GetProperty(lIndex).IsStatic();
}

// The warning for pProperty of node pNode (of its attribute pAttribute
// when pOnAttribute) that another property of its name keeps out of the
// file.
void WarnNotWritten(KFbxWriter& pWriter, const KFbxProperty& pProperty,
                    const KFbxObject& pNode, const KFbxObject& pAttribute, bool pOnAttribute) {
  KString lText("property \"");
  lText += pProperty.GetName();
  lText += "\" of ";
  if (pOnAttribute) {
    lText += "the ";
    lText += pAttribute.GetTypeName();
    lText += " of ";
  }
  lText += "\"";
  lText += pNode.GetNameWithNameSpacePrefix();
  lText += "\" is not written: ";
  if (pOnAttribute) {
    lText += "the node";
  } else {
    lText += "its ";
    lText += pAttribute.GetTypeName();
  }
  lText += " has a property of that name, and a property list holds one value per name";
  ReportWriterWarning(pWriter, lText);
}

}  // namespace

bool KFbxWriterFbx6::WriteObjectProperties(KFbxObject& pObject) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Properties60");
  KFbxPlug* lPlug = pObject.GetSrcObject(KFbxNodeAttribute::ClassId, 0);
  KFbxObject* lAttribute = lPlug ? static_cast<KFbxObject*>(lPlug) : nullptr;
  // A node's properties and its attribute's share the block, and a reader
  // gives each name's value to the node's built-in property, else to the
  // attribute's, else to a property it adds to the node: of two properties
  // of one name only that one is written. Only added properties can share a
  // built-in one's name, so only they are looked up.
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    if (lAttribute && !lProperty.IsStatic() && HasBuiltIn(*lAttribute, lProperty)) {
      WarnNotWritten(*this, lProperty, pObject, *lAttribute, false);
      continue;
    }
    WriteProperty(lFile, lProperty);
  }
  for (int i = 0; lAttribute && i < lAttribute->GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = lAttribute->GetProperty(i);
    if (!lProperty.IsStatic() && pObject.FindPropertyIndex(lProperty.GetName()) >= 0) {
      WarnNotWritten(*this, lProperty, pObject, *lAttribute, true);
      continue;
    }
    WriteProperty(lFile, lProperty);
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx6::WriteModelProperties(KFbxNode& pNode) {
  pNode.UpdatePivotsAndLimitsFromProperties();
  return WriteObjectProperties(pNode);
}

}  // namespace zevude_2006_11_1
