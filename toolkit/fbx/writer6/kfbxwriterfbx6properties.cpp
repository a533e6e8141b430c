// The FBX 6 writer's property lists: one "Properties60" block per object.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/ktime.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

namespace {

// pProperty as a "Property" field. With pNumber, a property written with
// those pCount numbers instead of its own value, animated when pAnimated
// (its curve is in the takes).
void WriteProperty(KFbx& pFile, const KFbxProperty& pProperty, const double* pNumber = nullptr,
                   bool pAnimated = false, int pCount = 1) {
  const KFbxTypeHandle lType = pProperty.GetPropertyDataType();
  const uint32_t lPropertyFlags = pProperty.GetFlags();
  const bool lAnimatable = (lPropertyFlags & eFbxPropertyAnimatable) != 0;
  const bool lUser = (lPropertyFlags & eFbxPropertyUser) != 0;
  char lFlags[4];
  size_t lFlagCount = 0;
  if (lAnimatable) lFlags[lFlagCount++] = 'A';
  if (lAnimatable && (pAnimated || (lPropertyFlags & eFbxPropertyAnimated) != 0)) lFlags[lFlagCount++] = '+';
  if (lUser) lFlags[lFlagCount++] = 'U';
  lFlags[lFlagCount] = '\0';

  pFile.FieldWriteBegin("Property");
  pFile.FieldWriteString(pProperty.GetName());
  pFile.FieldWriteString(lAnimatable ? lType.GetName() : GetDataTypeName(lType));
  pFile.FieldWriteString(lFlags);
  if (pNumber && !lUser) {
    for (int i = 0; i < pCount; ++i) pFile.FieldWriteDouble(pNumber[i]);
    pFile.FieldWriteEnd();
    return;
  }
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

// The warning for pProperty of node pNode, named pNodeName in the file (of
// its attribute pAttribute when pOnAttribute) that another property of its
// name keeps out of the file.
void WarnNotWritten(KFbxWriter& pWriter, const KFbxProperty& pProperty, const char* pNodeName,
                    const KFbxObject& pAttribute, bool pOnAttribute) {
  KString lText("property \"");
  lText += pProperty.GetName();
  lText += "\" of ";
  if (pOnAttribute) {
    lText += "the ";
    lText += pAttribute.GetTypeName();
    lText += " of ";
  }
  lText += "\"";
  lText += pNodeName;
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

// A property the file holds with a value of its own.
void WritePropertyForFile(KFbx& pFile, const KFbxWriterFbx6::PropertyForFile& pEntry) {
  pFile.FieldWriteBegin("Property");
  pFile.FieldWriteString(pEntry.mName);
  pFile.FieldWriteString(pEntry.mType);
  pFile.FieldWriteString("");
  for (int i = 0; i < pEntry.mCount; ++i) pFile.FieldWriteDouble(pEntry.mValues[i]);
  pFile.FieldWriteEnd();
}

// A node's vector properties that its pivot set 0 holds: the pivot-set
// setters store their values there alone, and the scene is placed by them.
// Each is known by its index in the node's layout, not looked up by name.
struct PivotVector {
  int mIndex;
  const KgeTVector& (KFbxNode::*mGet)(int) const;
};
const PivotVector kPivotVectors[] = {
    {KFbxNode_internal::kRotationOffset, &KFbxNode::GetRotationOffset},
    {KFbxNode_internal::kRotationPivot, &KFbxNode::GetRotationPivot},
    {KFbxNode_internal::kScalingOffset, &KFbxNode::GetScalingOffset},
    {KFbxNode_internal::kScalingPivot, &KFbxNode::GetScalingPivot},
    {KFbxNode_internal::kPreRotation, &KFbxNode::GetPreRotation},
    {KFbxNode_internal::kPostRotation, &KFbxNode::GetPostRotation}};

// The layout indices of pNode's pivot-set properties and the values the
// file holds for them (x, y, z each).
struct PivotValues {
  int mIndex[9];
  double mValues[9][3];
};

PivotValues PivotValuesOf(const KFbxNode& pNode) {
  PivotValues lPivots{};
  int lAt = 0;
  auto Put = [&](int pIndex, const KgeTVector& pValue) {
    lPivots.mIndex[lAt] = pIndex;
    for (int c = 0; c < 3; ++c) lPivots.mValues[lAt][c] = pValue[c];
    ++lAt;
  };
  for (const PivotVector& lVector : kPivotVectors) Put(lVector.mIndex, (pNode.*lVector.mGet)(0));
  Put(KFbxNode_internal::kGeometricTranslation, pNode.GetGeometricTranslation(0));
  Put(KFbxNode_internal::kGeometricRotation, pNode.GetGeometricRotation(0));
  Put(KFbxNode_internal::kGeometricScaling, pNode.GetGeometricScaling(0));
  return lPivots;
}

}  // namespace

bool KFbxWriterFbx6::WriteObjectProperties(KFbxObject& pObject, const PropertyForFile* pForFile,
                                           int pCount) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Properties60");
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const PropertyForFile* lEntry = nullptr;
    for (int k = 0; k < pCount && !lEntry; ++k) {
      if (pForFile[k].mIndex == i) lEntry = &pForFile[k];
    }
    if (lEntry) {
      WritePropertyForFile(lFile, *lEntry);
    } else {
      WriteProperty(lFile, pObject.GetProperty(i));
    }
  }
  for (int k = 0; k < pCount; ++k) {
    if (pForFile[k].mIndex < 0) WritePropertyForFile(lFile, pForFile[k]);
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx6::WriteObjectProperties(KFbxObject& pObject) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Properties60");
  KFbxPlug* lPlug = pObject.GetSrcObject(KFbxNodeAttribute::ClassId, 0);
  KFbxObject* lAttribute = lPlug ? static_cast<KFbxObject*>(lPlug) : nullptr;
  const KFbxNode* lNode = dynamic_cast<const KFbxNode*>(&pObject);
  // A node without attribute is written as a null, which a reader gives
  // back with a null's properties: the file holds them as a new null has
  // them.
  if (lNode && !lAttribute) {
    if (!mDefaultNull) mDefaultNull = KFbxNull::Create(&mManager, "");
    lAttribute = mDefaultNull;
  }
  // A node's properties and its attribute's share the block, and a reader
  // gives each name's value to the node's built-in property, else to the
  // attribute's, else to a property it adds to the node: of two properties
  // of one name only that one is written. Only added properties can share a
  // built-in one's name, so only they are looked up. A node's pivot-set
  // properties are written as its pivot set 0 holds them.
  const PivotValues lPivots = lNode ? PivotValuesOf(*lNode) : PivotValues{};
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    if (lAttribute && !lProperty.IsStatic() && HasBuiltIn(*lAttribute, lProperty)) {
      WarnNotWritten(*this, lProperty, mFileNames.NameOf(pObject), *lAttribute, false);
      continue;
    }
    const double* lPivot = nullptr;
    // The node's built-in property (an added one may share its name).
    const bool lOwnStatic = lNode && lProperty.IsStatic();
    for (int k = 0; lOwnStatic && k < 9 && !lPivot; ++k) {
      if (lPivots.mIndex[k] == lProperty.GetStaticIndex()) lPivot = lPivots.mValues[k];
    }
    WriteProperty(lFile, lProperty, lPivot, false, 3);
  }
  // A camera's lens goes to the file with its field of view and focal
  // length agreeing (the camera keeps them apart until asked): the one that
  // follows the other in its aperture mode is written as the lens gives it.
  int lFieldOfViewIndex = -1;
  int lFocalLengthIndex = -1;
  double lLens[2] = {0.0, 0.0};
  if (const KFbxCamera* lCamera = dynamic_cast<const KFbxCamera*>(lAttribute)) {
    ComputeFileLens(lFile, *lCamera, lLens[0], lLens[1]);
    if (lCamera->GetApertureMode() == KFbxCamera::eFOCAL_LENGTH) {
      lFieldOfViewIndex = lAttribute->FindPropertyIndex("FieldOfView");
    } else {
      lFocalLengthIndex = lAttribute->FindPropertyIndex("FocalLength");
    }
  }
  // A geometry's shape channels: each one's property holds the channel's
  // weight (its default in the default take) and is animated, its curve
  // being in the takes, as real files hold them.
  KFbxGeometry* lGeometry = dynamic_cast<KFbxGeometry*>(lAttribute);
  const int lShapes = lGeometry ? lGeometry->GetShapeCount() : 0;
  std::vector<std::pair<int, double>> lWeights;
  lWeights.reserve(static_cast<size_t>(lShapes));
  for (int s = 0; s < lShapes; ++s) {
    const int lIndex = lAttribute->FindPropertyIndex(lGeometry->GetShapeName(s));
    if (lIndex >= 0) lWeights.emplace_back(lIndex, lGeometry->GetShapeChannelDefaultValue(s));
  }
  for (int i = 0; lAttribute && i < lAttribute->GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = lAttribute->GetProperty(i);
    if (!lProperty.IsStatic() && pObject.FindPropertyIndex(lProperty.GetName()) >= 0) {
      WarnNotWritten(*this, lProperty, mFileNames.NameOf(pObject), *lAttribute, true);
      continue;
    }
    const double* lNumber = i == lFieldOfViewIndex   ? &lLens[0]
                            : i == lFocalLengthIndex ? &lLens[1]
                                                     : nullptr;
    bool lAnimated = false;
    for (const auto& lWeight : lWeights) {
      if (lWeight.first != i) continue;
      lNumber = &lWeight.second;
      lAnimated = true;
    }
    WriteProperty(lFile, lProperty, lNumber, lAnimated);
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx6::WriteModelProperties(KFbxNode& pNode) {
  // The properties are what the file holds, with the pivot-set vectors as
  // pivot set 0 gives them (the pivot-set setters leave their properties
  // as they were); the node is not changed (a write never changes the
  // scene).
  return WriteObjectProperties(pNode);
}

}  // namespace zevude_2006_11_1
