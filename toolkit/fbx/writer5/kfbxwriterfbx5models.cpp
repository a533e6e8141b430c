// The FBX 5 writer's model tree and the fields of a "Model" block: header,
// version, limits, targets, animated and user properties, default-take
// channels, children and the object-layout property block.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/nodes/kfbxnodedeferredtakestore.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {

namespace {

// Deletes a curve node copy made for the file.
struct CurveNodeDeleter {
  // Lets a unique_ptr own such a copy, so that it is freed on each way out of the method that
  // asked for it.
  void operator()(KFCurveNode* pNode) const { DeleteCurveObject(pNode); }
};

// The model block version the FBX 5 layout writes.
constexpr int kModelVersion = 194;
// Rotations closer than this to zero are not written.
constexpr double kRotationTolerance = 1e-6;

// The limit fields of one kind of vector (defaults, minima or maxima): the
// components of each kind that is not automatic and that differ from the
// kind's neutral value (1 for scaling, 0 otherwise). The rotation's default
// is the node's pre-rotation, which is not written there (pWithRotation
// false).
void WriteLimitComponents(KFbx& pFile, const KFbxNodeLimitsIO& pLimits, const bool (&pAuto)[3],
                          const char* pSuffix, KgeTVector (KFbxNodeLimitsIO::*pGet)(int) const,
                          bool pWithRotation) {
  // The place of a letter is the index of its kind in pAuto and in the getter: 0 translation, 1
  // rotation, 2 scaling.
  static const char kKinds[] = "TRS";
  static const char kAxes[] = "XYZ";
  for (int lKind = 0; lKind < 3; ++lKind) {
    // An automatic kind gets no components at all. Its "TAuto", "RAuto" or "SAuto" field, written
    // earlier by WriteLimits, is then 1.
    if (pAuto[lKind] || (lKind == 1 && !pWithRotation)) continue;
    const KgeTVector lValue = (pLimits.*pGet)(lKind);
    const double lNeutral = lKind == 2 ? 1.0 : 0.0;
    for (int c = 0; c < 3; ++c) {
      // The comparison is exact and made for each component: scaling minima of (1, 0.5, 1) give
      // the single field "SYMin" with 0.5.
      if (lValue[c] == lNeutral) continue;
      char lName[16] = {kKinds[lKind], kAxes[c], '\0'};
      // Two letters and the terminator take 3 of the 16 bytes, so at most 13 characters of the
      // suffix fit. "Default" gives names of 9 characters, such as "TXDefault".
      std::strncat(lName, pSuffix, sizeof(lName) - 3);
      WriteDoubleField(pFile, lName, lValue[c]);
    }
  }
}

// One channel name in both lists: the internal and the public name.
struct AnimatedName {
  // Holds the pointer alone, so the text must outlive the entry. The entries made below point to
  // string literals.
  const char* mInternal;
  KString mPublic;
};

// The names of user-defined property pProperty as the file stores it: its
// name without the type suffix the reader adds back.
KString UserPropertyFileName(const KFbxProperty& pProperty) {
  // The suffix is taken off a copy; the property in the scene keeps its full name.
  KString lName(pProperty.GetName());
  StripPropertyTypeSuffix(lName, pProperty.GetPropertyDataType().GetName());
  return lName;
}

// The validity test comes first, so the flag is asked of valid properties only. Both passes of
// WriteAnimatedAndUserProperties must use this same test, as the second one pairs properties with
// names by position.
bool IsUserProperty(const KFbxProperty& pProperty) {
  return pProperty.IsValid() && pProperty.GetFlag(eFbxPropertyUser);
}

}  // namespace

// Writes the models below pNode, not pNode itself. Each child's block is closed before the blocks
// of its own children begin, so the blocks lie side by side and the hierarchy is held by their
// "Children" fields. For children A and B, the order is A, everything below A, then B. WriteMedia
// walks the nodes in this same order to list the textures, so a change here needs one there.
bool KFbxWriterFbx::WriteModelTree(KFbxNode& pNode) {
  ReportProgressStep(nullptr);
  ++mProgressCounter;
  // The recursion passes through here for each node; the parent test keeps the axes model to the
  // top of the tree, ahead of the other models.
  if (mAxesNode && !pNode.GetParent()) WriteAxesModel(pNode);
  for (int i = 0; i < pNode.GetChildCount(); ++i) {
    KFbxNode* lChild = pNode.GetChild(i);
    if (!lChild) continue;
    WriteModel(*lChild);
    WriteModelTree(*lChild);
  }
  return true;
}

// The header opens the block and CloseObjectBlock ends it, so the steps between them must leave
// closed any block they open. The results of the steps are not looked at.
bool KFbxWriterFbx::WriteModel(KFbxNode& pNode) {
  WriteModelHeader(pNode);
  WriteModelBody(pNode);
  WriteDefaultTakeChannels(pNode);
  WriteChildren(pNode);
  CloseObjectBlock(*mCurrent);
  return true;
}

// Takes the same steps as WriteModel, but the "Children" field lists the children of pRoot: in the
// file the axes model becomes the parent of the scene's top models.
void KFbxWriterFbx::WriteAxesModel(KFbxNode& pRoot) {
  WriteModelHeader(*mAxesNode);
  WriteModelBody(*mAxesNode);
  WriteDefaultTakeChannels(*mAxesNode);
  WriteChildren(pRoot);
  CloseObjectBlock(*mCurrent);
}

bool KFbxWriterFbx::WriteModelHeader(KFbxObject& pObject) {
  // The "Children", "LookAtModel" and "UpVectorModel" fields take their names from the same
  // mFileNames call. A block named in another way would no longer match the fields that refer to
  // it.
  BeginBlockField(*mCurrent, "Model", mFileNames.PrefixedNameOf(pObject).Buffer());
  return true;
}

bool KFbxWriterFbx::WriteModelBody(KFbxNode& pNode) {
  KFbx& lFile = *mCurrent;
  WriteModelVersion(pNode);
  WriteMultiLayerAndMultiTake(lFile, pNode);
  WriteHiddenAndShading(lFile, pNode);
  WriteCulling(lFile, pNode);
  WriteLimits(pNode);
  WriteTargets(pNode);
  WriteAnimatedAndUserProperties(pNode);
  WriteNodeAttribute(pNode);
  WriteNodePropertiesInObjectLayout(pNode);
  return true;
}

bool KFbxWriterFbx::WriteModelVersion(KFbxNode&) {
  WriteIntField(*mCurrent, "Version", kModelVersion);
  return true;
}

bool KFbxWriterFbx::WriteLimits(KFbxNode& pNode) {
  KFbx& lFile = *mCurrent;
  // The kinds are numbered as in WriteLimitComponents, and lAuto, kAuto and kEnable follow that
  // numbering.
  const KFbxNodeLimitsIO lLimits(pNode.GetLimits());
  const bool lAuto[3] = {lLimits.IsAuto(0), lLimits.IsAuto(1), lLimits.IsAuto(2)};
  BeginBlockField(lFile, "Limits");
  static const char* const kAuto[] = {"TAuto", "RAuto", "SAuto"};
  static const char* const kEnable[] = {"TEnable", "REnable", "SEnable"};
  for (int i = 0; i < 3; ++i) WriteIntField(lFile, kAuto[i], lAuto[i] ? 1 : 0);
  for (int i = 0; i < 3; ++i) {
    // A kind has an enable field only when its automatic field is 0.
    if (!lAuto[i]) WriteIntField(lFile, kEnable[i], lLimits.GetEnable(i) ? 1 : 0);
  }
  // The pre-rotation ("RDefault") and post-rotation ("RAxis") fields are
  // applied by no FBX 5 reader: an applied offset goes into the rotation
  // (FoldedChannels), one the transform does not apply is named.
  WriteLimitComponents(lFile, lLimits, lAuto, "Default", &KFbxNodeLimitsIO::GetDefault, false);
  WriteLimitComponents(lFile, lLimits, lAuto, "Min", &KFbxNodeLimitsIO::GetMin, true);
  WriteLimitComponents(lFile, lLimits, lAuto, "Max", &KFbxNodeLimitsIO::GetMax, true);
  if (!lAuto[1]) {
    if (lLimits.IsSphericRotation()) {
      WriteIntField(lFile, "RType", 0);
      WriteIntField(lFile, "RClampType", 1);
    }
    if (lLimits.GetScale() != 1.0) WriteDoubleField(lFile, "AxisLen", lLimits.GetScale());
  }
  EndBlockField(lFile);
  // With folding, the offsets end up in the angles WriteDefaultTakeChannels stores, so there is
  // nothing to report. Without it they are lost from the file, and each one that is not zero gets
  // its own warning.
  if (!NeedsRotationFold(pNode)) {
    const struct {
      KgeTVector mValue;
      const char* mName;
    } lOffsets[] = {{pNode.GetPreRotation(0), "pre-rotation"},
                    {pNode.GetPostRotation(0), "post-rotation"}};
    for (const auto& lOffset : lOffsets) {
      const KgeTVector& lValue = lOffset.mValue;
      // Exact zeros count as no offset: (0, 0, 0) passes silently, (0, 90, 0) is reported.
      if (lValue[0] == 0.0 && lValue[1] == 0.0 && lValue[2] == 0.0) continue;
      KString lText(lOffset.mName);
      lText += " of \"";
      lText += mFileNames.NameOf(pNode);
      lText += "\" not written: FBX 5 files hold no rotation offset, and the node's transform "
               "does not apply it";
      ReportWriterWarning(*this, lText);
    }
  }
  return true;
}

// Both extra rotations belong to the look-at target: a node with an up-vector target alone gets
// "UpVectorModel" and neither rotation.
bool KFbxWriterFbx::WriteTargets(KFbxNode& pNode) {
  KFbx& lFile = *mCurrent;
  const KgeTVector kZero(0.0, 0.0, 0.0, 0.0);
  if (KFbxNode* lLookAt = pNode.GetLookAtTarget()) {
    lFile.FieldWriteStringField("LookAtModel", mFileNames.PrefixedNameOf(*lLookAt).Buffer());
    const KgeTVector lPost = pNode.GetPostTargetRotation();
    if (RotationsDiffer(lPost, kZero, kRotationTolerance)) {
      lFile.FieldWriteDouble3Field("PostTargetRotation", lPost[0], lPost[1], lPost[2]);
    }
    const KgeTVector lUp = pNode.GetUpTargetRotation();
    if (RotationsDiffer(lUp, kZero, kRotationTolerance)) {
      lFile.FieldWriteDouble3Field("UpTargetRotation", lUp[0], lUp[1], lUp[2]);
    }
  }
  if (KFbxNode* lUpVector = pNode.GetUpVectorTarget()) {
    lFile.FieldWriteStringField("UpVectorModel", mFileNames.PrefixedNameOf(*lUpVector).Buffer());
  }
  return true;
}

// Collects the names first, then writes them as two parallel lists, "AnimatedProperty" and
// "Animated", and last a block for each user property. Entry n of one list belongs to entry n of
// the other, so both must be written from the same names in the same order. A node with animated
// visibility and one user property has 3 + 1 + 1 = 5 entries in each.
bool KFbxWriterFbx::WriteAnimatedAndUserProperties(KFbxNode& pNode) {
  KFbx& lFile = *mCurrent;
  // The transform's three names are listed whether or not the node animates them; the names added
  // further down depend on a test.
  std::vector<AnimatedName> lNames = {{"mTranslationProperty", KString("Lcl Translation")},
                                      {"mRotationProperty", KString("Lcl Rotation")},
                                      {"mScalingProperty", KString("Lcl Scaling")}};
  const auto lByType = [&pNode](const char* pType) {
    return pNode.IsAnimatedByDataType(nullptr, nullptr, FindDataTypeByName(pType));
  };
  if (lByType("Visibility")) lNames.push_back({"mVisibilityProperty", KString("Visibility")});
  // The animated channels of the attribute: the first matching kind.
  KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute();
  const int lType = lAttribute ? lAttribute->GetAttributeType() : 0;
  // One animated component is enough to list the whole color.
  const auto lAnimated3 = [&pNode](const char* pName) {
    return pNode.IsAnimated(pName, "X") || pNode.IsAnimated(pName, "Y") ||
           pNode.IsAnimated(pName, "Z");
  };
  if (lType == KFbxNodeAttribute::eLIGHT) {
    if (lAnimated3("Color")) lNames.push_back({"mLightColor", KString("Color")});
    if (pNode.IsAnimated("Intensity")) lNames.push_back({"mIntensity", KString("Intensity")});
    if (pNode.IsAnimated("Cone angle")) lNames.push_back({"mConeAngle", KString("Cone angle")});
    if (pNode.IsAnimated("Fog")) lNames.push_back({"mFog", KString("Fog")});
  } else if (lType == KFbxNodeAttribute::eCAMERA_SWITCHER) {
    if (pNode.IsAnimated("Camera Index")) {
      lNames.push_back({"mCameraIndexProperty", KString("Camera Index")});
    }
  } else if (lType == KFbxNodeAttribute::eCAMERA) {
    // The public name serves twice: as the channel looked up on the node and as the name written.
    static const AnimatedName kCamera[] = {{"mRollProperty", KString("Roll")},
                                           {"mApertureProperty", KString("FieldOfView")},
                                           {"mFieldOfViewXProperty", KString("FieldOfViewX")},
                                           {"mFieldOfViewYProperty", KString("FieldOfViewY")},
                                           {"mOpticalCenterXProperty", KString("OpticalCenterX")},
                                           {"mOpticalCenterYProperty", KString("OpticalCenterY")},
                                           {"mTurnTableProperty", KString("TurnTable")}};
    for (const AnimatedName& lName : kCamera) {
      if (pNode.IsAnimated(lName.mPublic.Buffer())) lNames.push_back(lName);
    }
    if (lAnimated3("BackgroundColor")) {
      lNames.push_back({"mBackColorProperty", KString("BackgroundColor")});
    }
  } else if (lType == KFbxNodeAttribute::eMARKER) {
    // The type test of this branch is what makes the cast valid.
    const int lMarker = static_cast<KFbxMarker*>(lAttribute)->GetType();
    if (lMarker == KFbxMarker::eOPTICAL && lByType("Occlusion")) {
      lNames.push_back({"Occlusion", KString("Occlusion")});
    } else if (lMarker == KFbxMarker::eIK_EFFECTOR) {
      if (lByType("IK Reach Translation")) {
        lNames.push_back({"IK Reach Translation", KString("IK Reach Translation")});
      }
      if (lByType("IK Reach Rotation")) {
        lNames.push_back({"IK Reach Rotation", KString("IK Reach Rotation")});
      }
    }
  }
  // Taken once for both passes over the properties; they must meet the same user properties in the
  // same order.
  const int lCount = pNode.GetPropertyCount();
  std::vector<KString> lUserNames;
  for (int i = 0; i < lCount; ++i) {
    const KFbxProperty lProperty = pNode.GetProperty(i);
    if (IsUserProperty(lProperty)) lUserNames.push_back(UserPropertyFileName(lProperty));
  }

  lFile.FieldWriteBegin("AnimatedProperty");
  for (const AnimatedName& lName : lNames) lFile.FieldWriteString(lName.mInternal);
  for (const KString& lName : lUserNames) lFile.FieldWriteString(lName.Buffer());
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("Animated");
  for (const AnimatedName& lName : lNames) lFile.FieldWriteString(lName.mPublic.Buffer());
  for (const KString& lName : lUserNames) lFile.FieldWriteString(lName.Buffer());
  lFile.FieldWriteEnd();

  // The same properties again, up to the last user property (most nodes
  // have none: no second pass over their properties).
  size_t lUser = 0;
  // Ends as soon as each collected name has its block: with user properties at 3 and 7 of 40, the
  // loop stops after 7.
  for (int i = 0; i < lCount && lUser < lUserNames.size(); ++i) {
    const KFbxProperty lProperty = pNode.GetProperty(i);
    if (!IsUserProperty(lProperty)) continue;
    BeginBlockField(lFile, "UserProperty");
    // Moves on by one for each user property, which keeps the name in step with the property it
    // was made from.
    lFile.FieldWriteStringField("Name", lUserNames[lUser++].Buffer());
    lFile.FieldWriteStringField("Type", lProperty.GetPropertyDataType().GetName());
    const KString lLabel = lProperty.GetLabel();
    // The fallback is the property's full name, type suffix included, unlike the shortened one in
    // "Name".
    lFile.FieldWriteStringField("Label", lLabel.IsEmpty() ? lProperty.GetName() : lLabel.Buffer());
    // An infinite limit means there is no bound on that side, and its field is left out.
    if (lProperty.GetMinLimit() > -HUGE_VAL) WriteDoubleField(lFile, "Min", lProperty.GetMinLimit());
    if (lProperty.GetMaxLimit() < HUGE_VAL) WriteDoubleField(lFile, "Max", lProperty.GetMaxLimit());
    EndBlockField(lFile);
  }
  return true;
}

bool KFbxWriterFbx::WriteDefaultTakeChannels(KFbxNode& pNode) {
  KFbxTakeNode* lTake = pNode.GetDefaultTakeNode();
  // A tree not made yet holds only the transform and visibility channels at
  // their kept values: written from those, without making it, unless its
  // rotation is to be folded.
  if (lTake && lTake->IsTreePending() && !NeedsRotationFold(pNode) &&
      StorePendingDefaultTakeChannels(pNode, *mCurrent)) {
    // Reached only when the kept values were stored. If the store declines, the tree is asked for
    // below and written channel by channel. The fold test stands before the store call so that a
    // node to be folded has nothing written here and then again from its folded copy.
    return true;
  }
  KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
  if (!lRoot) return true;
  // What the file holds differently from the scene is written from copies.
  std::unique_ptr<KFCurveNode, CurveNodeDeleter> lFolded(FoldedChannelsForFile(pNode, *lRoot));
  // Without a folded copy this is the scene's own tree, so nothing below may change it in place.
  // lFolded has to live until the loop is done, as lWritten and lLensChannel may point into it.
  KFCurveNode* lWritten = lFolded ? lFolded.get() : lRoot;
  KFCurveNode* lLensChannel = nullptr;
  std::unique_ptr<KFCurveNode, CurveNodeDeleter> lLens;
  if (const KFbxCamera* lCamera = pNode.GetCamera()) {
    double lFieldOfView = 0.0;
    double lFocalLength = 0.0;
    ComputeFileLens(*mCurrent, *lCamera, lFieldOfView, lFocalLength);
    const bool lFocalMode = lCamera->GetApertureMode() == KFbxCamera::eFOCAL_LENGTH;
    // The channel to correct is the one the aperture mode does not go by: the field of view in
    // focal length mode, the focal length in the other modes. It gets the value ComputeFileLens
    // works out for this file.
    lLensChannel = lWritten->FindByName(lFocalMode ? "FieldOfView" : "FocalLength");
    if (lLensChannel && lLensChannel->GetKFCurve()) {
      // Only this channel is copied, since it may belong to the scene. The copy is handed to the
      // file in its place.
      lLens.reset(lLensChannel->Copy());
      KFCurve* lCurve = lLens ? lLens->GetKFCurve() : nullptr;
      if (lCurve) lCurve->SetValue(static_cast<float>(lFocalMode ? lFieldOfView : lFocalLength));
    }
  }
  const bool lDerivativeForm = UsesDerivativeForm(*mCurrent);
  for (int i = 0; i < lWritten->GetCount(); ++i) {
    KFCurveNode* lChild = lWritten->Get(i);
    // The exchange is made by position, so the channels keep their order in the file.
    if (lChild && lChild == lLensChannel && lLens) lChild = lLens.get();
    if (lChild && IsRestatedMarkerColor(pNode, *lChild)) continue;
    if (lChild) lChild->FbxStore(mCurrent, false, true, false, "Channel", true, lDerivativeForm);
  }
  return true;
}

// Lists the direct children only, by the names their own blocks carry. A node without children
// gets no "Children" field.
bool KFbxWriterFbx::WriteChildren(KFbxNode& pNode) {
  const int lCount = pNode.GetChildCount();
  if (lCount <= 0) return true;
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteBegin("Children");
  for (int i = 0; i < lCount; ++i) {
    if (KFbxNode* lChild = pNode.GetChild(i)) {
      lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lChild).Buffer());
    }
  }
  lFile.FieldWriteEnd();
  return true;
}

bool KFbxWriterFbx::WriteNodePropertiesInObjectLayout(KFbxNode& pNode) {
  const IFbxObject* lObject = dynamic_cast<const IFbxObject*>(mCurrent);
  // The block is for files that offer the object interface and are not in the FBX 5 layout; for
  // others this is a success with nothing written.
  if (!lObject || lObject->IsFbx5Layout()) return true;
  return WriteObjectProperties(pNode);
}

// Puts the properties of the object and then those of its node attribute into one block, with no
// mark where the second set begins.
bool KFbxWriterFbx::WriteObjectProperties(KFbxObject& pObject) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Properties");
  WriteIntField(lFile, "Version", 100);
  KFbxObject* lObjects[2] = {&pObject, nullptr};
  // Null when the object has no attribute as a source; the loop passes over it.
  lObjects[1] = dynamic_cast<KFbxObject*>(pObject.GetSrcObject(KFbxNodeAttribute::ClassId));
  for (KFbxObject* lObject : lObjects) {
    if (!lObject) continue;
    for (int i = 0; i < lObject->GetPropertyCount(); ++i) {
      const KFbxProperty lProperty = lObject->GetProperty(i);
      // Properties with the animatable flag are left out, whether or not they have any animation.
      if (!lProperty.IsValid() || lProperty.GetFlag(eFbxPropertyAnimatable)) continue;
      lFile.FieldWriteBegin(lProperty.GetName());
      fbxfields::WriteValue(lFile, lProperty);
      lFile.FieldWriteEnd();
    }
  }
  EndBlockField(lFile);
  return true;
}

}  // namespace zevude_2006_11_1
