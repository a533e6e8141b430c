// FBX 5 files: the model block (node fields, limits, pivots, user
// properties, the per-property block, default-take channels) and the node
// attribute it names.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kasciitext.h"
#include "core/base/kgecolor.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {

namespace {

// The oldest model version whose skeletons need no inherit-type fix.
constexpr int kCurrentModelVersion = 232;
constexpr uint32_t kFlagAnimatable = 1;
constexpr uint32_t kFlagUserDefined = 2;


// Three doubles of field pField, each pDefault when absent or short.
KgeTVector ReadVector(KFbx& pFbx, const char* pField, double pDefault = 0.0) {
  double lValues[3] = {pDefault, pDefault, pDefault};
  const double lDefaults[3] = {pDefault, pDefault, pDefault};
  pFbx.FieldReadDoubleArray(pField, lValues, lDefaults, 3);
  return KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
}

// Three fields pX, pY, pZ of one double each (pDefault when absent).
KgeTVector ReadComponents(KFbx& pFbx, const char* pX, const char* pY, const char* pZ,
                          double pDefault) {
  return KgeTVector(pFbx.FieldReadDouble(pX, pDefault), pFbx.FieldReadDouble(pY, pDefault),
                    pFbx.FieldReadDouble(pZ, pDefault), 0.0);
}

// Opens field pField and its block; false (nothing open) when either is
// missing.
bool BeginBlock(KFbx& pFbx, const char* pField) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  if (pFbx.FieldReadBlockBegin()) return true;
  pFbx.FieldReadEnd();
  return false;
}

void EndBlock(KFbx& pFbx) {
  pFbx.FieldReadBlockEnd();
  pFbx.FieldReadEnd();
}

KgeRGBAVector ReadColor(KFbx& pFbx, const char* pField, const KgeRGBAVector& pDefault) {
  double lValues[3] = {pDefault.red, pDefault.green, pDefault.blue};
  const double lDefaults[3] = {pDefault.red, pDefault.green, pDefault.blue};
  pFbx.FieldReadDoubleArray(pField, lValues, lDefaults, 3);
  return KgeRGBAVector(lValues[0], lValues[1], lValues[2], 1.0);
}

// The attribute blocks read the same way in both FBX layouts of version 5
// (nulls and lights share the FBX 6 reader's).
void ReadSkeletonFields(KFbx& pFbx, KFbxSkeleton& pSkeleton) {
  const KFbxSkeleton::ESkeletonType lType = pSkeleton.GetSkeletonType();
  if (lType == KFbxSkeleton::eEFFECTOR) return;
  if (lType == KFbxSkeleton::eLIMB) {
    pSkeleton.SetLimbLength(pFbx.FieldReadDouble("LimbLength", pSkeleton.GetLimbLength()));
  }
  if (BeginBlock(pFbx, "Properties")) {
    pSkeleton.SetSize(pFbx.FieldReadDouble("Size", pSkeleton.GetSize()));
    if (lType != KFbxSkeleton::eROOT) {
      pSkeleton.SetLimbNodeColor(ReadColor(pFbx, "Color", pSkeleton.GetLimbNodeColor()));
    }
    EndBlock(pFbx);
  } else if (lType == KFbxSkeleton::eLIMB_NODE && pFbx.FieldReadBegin("Size")) {
    // Older limb nodes give their size in hundredths.
    pSkeleton.SetSize(pFbx.FieldReadDouble() * 100.0);
    pFbx.FieldReadEnd();
  }
}

// The colour of the first "Channel" named "Color" (name-space prefix
// ignored): its "X", "Y", "Z" channels' "Default" values.
void ReadMarkerChannelColor(KFbx& pFbx, KgeRGBAVector& pColor) {
  while (pFbx.FieldReadBegin("Channel")) {
    const bool lColor = Same(StripNameSpacePrefix(pFbx.FieldReadString()).Buffer(), "Color");
    if (lColor && pFbx.FieldReadBlockBegin()) {
      while (pFbx.FieldReadBegin("Channel")) {
        const KString lName(pFbx.FieldReadString());
        double* lComponent = lName == "X"   ? &pColor.red
                             : lName == "Y" ? &pColor.green
                             : lName == "Z" ? &pColor.blue
                                            : nullptr;
        if (lComponent && pFbx.FieldReadBlockBegin()) {
          *lComponent = pFbx.FieldReadDouble("Default", *lComponent);
          pFbx.FieldReadBlockEnd();
        }
        pFbx.FieldReadEnd();
      }
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
    if (lColor) break;
  }
}

// pValue of type pType stored in pProperty converted to the property's own
// numeric value type; nothing for other value types.
void ConvertAndSet(KFbxProperty& pProperty, const void* pValue, EFbxType pType) {
  switch (pProperty.GetPropertyDataType().GetType()) {
    case eFbxBool: {
      bool lValue = false;
      if (ConvertPropertyValue(&lValue, eFbxBool, pValue, pType)) pProperty.Set(&lValue, eFbxBool);
      break;
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      if (ConvertPropertyValue(&lValue, eFbxInt, pValue, pType)) pProperty.Set(&lValue, eFbxInt);
      break;
    }
    case eFbxFloat: {
      float lValue = 0.0f;
      if (ConvertPropertyValue(&lValue, eFbxFloat, pValue, pType)) {
        pProperty.Set(&lValue, eFbxFloat);
      }
      break;
    }
    case eFbxDouble: {
      double lValue = 0.0;
      if (ConvertPropertyValue(&lValue, eFbxDouble, pValue, pType)) {
        pProperty.Set(&lValue, eFbxDouble);
      }
      break;
    }
    case eFbxDouble3: {
      fbxDouble3 lValue;
      if (ConvertPropertyValue(&lValue, eFbxDouble3, pValue, pType)) {
        pProperty.Set(&lValue, eFbxDouble3);
      }
      break;
    }
    case eFbxDouble4: {
      fbxDouble4 lValue;
      if (ConvertPropertyValue(&lValue, eFbxDouble4, pValue, pType)) {
        pProperty.Set(&lValue, eFbxDouble4);
      }
      break;
    }
    default:
      break;
  }
}

// "Value" (three doubles, when present) into a property of three or four
// doubles; pFourth completes a four-double value.
void ReadVectorValue(KFbx& pFbx, KFbxProperty& pProperty, double pFourth) {
  if (!pFbx.FieldReadBegin("Value")) return;
  fbxDouble4 lValue;
  for (int i = 0; i < 3; ++i) lValue[i] = pFbx.FieldReadGetRemain() > 0 ? pFbx.FieldReadDouble() : 0.0;
  lValue[3] = pFourth;
  pFbx.FieldReadEnd();
  if (pProperty.GetPropertyDataType().GetType() == eFbxDouble3) {
    fbxDouble3 lTriple;
    for (int i = 0; i < 3; ++i) lTriple[i] = lValue[i];
    pProperty.Set(&lTriple, eFbxDouble3);
  } else {
    ConvertAndSet(pProperty, &lValue, eFbxDouble4);
  }
}

// The properties of pObject in index order whose field exists.
void ReadPropertyFields(KFbx& pFbx, KFbxObject& pObject) {
  // Core properties get their handles first, so that every one can be read.
  pObject.RebuildPropertyHandles();
  const int lCount = pObject.GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxProperty lProperty = pObject.GetProperty(i);
    if (!lProperty.IsValid() || lProperty.GetFlag(kFlagAnimatable)) continue;
    if (!pFbx.FieldReadBegin(lProperty.GetName())) continue;
    fbxfields::ReadValue(pFbx, lProperty, lProperty.GetPropertyDataType().GetType());
    pFbx.FieldReadEnd();
  }
}

// The double3 of the default values of pNode's three children's curves
// (a child without curve gives pMissing).
bool ChannelTriple(const KFCurveNode* pNode, fbxDouble3& pValue, double pMissing) {
  if (!pNode || pNode->GetCount() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    const KFCurve* lCurve = pNode->Get(i)->GetKFCurve();
    pValue[i] = lCurve ? static_cast<double>(lCurve->GetValue()) : pMissing;
  }
  return true;
}

// The channels below a take's root, to find for many names what FindByName
// finds: the first channel, each child before its subtree, whose name equals
// the name ignoring case. Collected once and sorted by name (equal names in
// that order). Stays right while channels are added only with one-letter
// names, as setting a property adds them.
class ChannelsByName {
 public:
  explicit ChannelsByName(KFCurveNode& pRoot) : mRoot(pRoot) {
    Collect(pRoot);
    std::stable_sort(mEntries.begin(), mEntries.end(), [](const Entry& pA, const Entry& pB) {
      return CompareNoCase(pA.mName, pB.mName) < 0;
    });
  }

  KFCurveNode* Find(const char* pName) const {
    // A one-letter name also finds a transform channel by its type, and a
    // path goes down step by step: FindByName itself.
    if (!pName || (pName[0] != '\0' && pName[1] == '\0') || std::strchr(pName, '/')) {
      return mRoot.FindByName(pName);
    }
    const std::string_view lName(pName);
    const auto lAt = std::lower_bound(
        mEntries.begin(), mEntries.end(), lName,
        [](const Entry& pEntry, std::string_view pKey) { return CompareNoCase(pEntry.mName, pKey) < 0; });
    return lAt != mEntries.end() && CompareNoCase(lAt->mName, lName) == 0 ? lAt->mNode : nullptr;
  }

 private:
  struct Entry {
    std::string_view mName;
    KFCurveNode* mNode;
  };

  void Collect(const KFCurveNode& pNode) {
    for (int i = 0; i < pNode.GetCount(); ++i) {
      KFCurveNode* lChild = pNode.Get(i);
      mEntries.push_back({lChild->GetName(), lChild});
      Collect(*lChild);
    }
  }

  KFCurveNode& mRoot;
  std::vector<Entry> mEntries;
};

// The channels of a default take as a node's waiting tree makes them:
// "Transform" with "T", "R" and "S" (layer types 1, 2, 3), each with "X",
// "Y" and "Z", then "Visibility"; each curve's default and colour.
constexpr const char* kChannelAxes[3] = {"X", "Y", "Z"};
constexpr const char* kChannelVectors[3] = {"T", "R", "S"};
constexpr float kChannelAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
constexpr float kChannelVisibilityColor[3] = {0.75f, 0.0f, 0.0f};

// Whether the selected field's block holds exactly "Default" (one value)
// and "Color" (pColor as floats, as a curve keeps it), each once; the
// default into pValue, as the curve keeps it. The block is left.
bool ReadWaitingTreeCurve(KFbx& pFbx, const float pColor[3], double& pValue) {
  if (!pFbx.FieldReadBlockBegin()) return false;
  bool lAsWaitingTree = pFbx.FieldGetCount() == 2 && pFbx.FieldGetInstanceCount("Default") == 1 &&
                pFbx.FieldGetInstanceCount("Color") == 1;
  if (lAsWaitingTree && pFbx.FieldReadBegin("Default")) {
    lAsWaitingTree = pFbx.FieldReadGetCount() == 1;
    pValue = static_cast<float>(pFbx.FieldReadDouble());
    pFbx.FieldReadEnd();
  }
  if (lAsWaitingTree && pFbx.FieldReadBegin("Color")) {
    lAsWaitingTree = pFbx.FieldReadGetCount() == 3;
    for (int i = 0; i < 3 && lAsWaitingTree; ++i) {
      lAsWaitingTree = static_cast<float>(pFbx.FieldReadDouble()) == pColor[i];
    }
    pFbx.FieldReadEnd();
  }
  pFbx.FieldReadBlockEnd();
  return lAsWaitingTree;
}

// Whether the selected field's block holds exactly three "Channel" fields
// named pNames in that order and, when pLayerType > 0, "LayerType"
// pLayerType; each channel read by pReadChild(index). The block is left.
template <typename ReadChild>
bool ReadWaitingTreeChannelSet(KFbx& pFbx, const char* const pNames[3], int pLayerType,
                       ReadChild pReadChild) {
  if (!pFbx.FieldReadBlockBegin()) return false;
  bool lAsWaitingTree = pFbx.FieldGetCount() == (pLayerType > 0 ? 2 : 1) &&
                pFbx.FieldGetInstanceCount("Channel") == 3 &&
                (pLayerType == 0 || (pFbx.FieldGetInstanceCount("LayerType") == 1 &&
                                     pFbx.FieldReadInt("LayerType", 0) == pLayerType));
  for (int i = 0; i < 3 && lAsWaitingTree; ++i) {
    lAsWaitingTree = pFbx.FieldReadBegin("Channel") && Same(pFbx.FieldReadString(), pNames[i]) &&
             pReadChild(i);
    pFbx.FieldReadEnd();
  }
  pFbx.FieldReadBlockEnd();
  return lAsWaitingTree;
}

// Each component of pNode's translation that its channel gave as the float
// of pPosition's (a camera block's "Position", which holds it in full)
// becomes pPosition's again.
void KeepFullPosition(KFbxNode& pNode, const fbxDouble3& pPosition) {
  fbxDouble3 lTranslation = pNode.GetLclTranslation();
  bool lKept = false;
  for (int i = 0; i < 3; ++i) {
    if (lTranslation[i] == pPosition[i] ||
        static_cast<double>(static_cast<float>(pPosition[i])) != lTranslation[i]) {
      continue;
    }
    lTranslation[i] = pPosition[i];
    lKept = true;
  }
  if (lKept) pNode.SetLclTranslation(lTranslation);
}

}  // namespace

// Default-take channels ---------------------------------------------------------

bool KFbxReaderFbx::CanKeepDefaultTakePending(KFbxNode& pNode) {
  KFbxTakeNode* lTake = pNode.GetDefaultTakeNode();
  if (!lTake || !lTake->IsTreePending() || pNode.GetCurrentTakeNode() != lTake) return false;
  // Attributes that read "Channel" fields of their own (markers) leave the
  // channels to the full read.
  if (KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute()) {
    const int lType = lAttribute->GetAttributeType();
    if (lType != KFbxNodeAttribute::eMESH && lType != KFbxNodeAttribute::eNULL &&
        lType != KFbxNodeAttribute::eSKELETON) {
      return false;
    }
  }
  // Only "Visibility" names a channel of the waiting tree (by name, as a path
  // or as a one-letter channel type): any other such property leaves the
  // channels to the full read.
  int lVisibility = 0;
  const int lCount = pNode.GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    const char* lName = pNode.GetProperty(i).GetName();
    if (!lName || lName[0] == '\0' || lName[1] == '\0' || std::strchr(lName, '/')) return false;
    // The names compared only when their first letter agrees.
    const char lFirst = static_cast<char>(lName[0] | 0x20);
    if (lFirst == 't' && CompareNoCase(lName, "Transform") == 0) return false;
    if (lFirst == 'v' && CompareNoCase(lName, "Visibility") == 0 && ++lVisibility > 1) return false;
  }
  return true;
}

bool KFbxReaderFbx::ReadWaitingTreeChannels(KFbx& pFbx, double pValues[kWaitingTreeChannelValues]) {
  if (pFbx.FieldGetInstanceCount("Channel") != 2) return false;
  // The two channels are selected by their place and closed only once both
  // are found as the waiting tree makes them: otherwise the full read finds them unread.
  bool lAsWaitingTree = pFbx.FieldReadBeginInstance("Channel", 0) &&
                Same(pFbx.FieldReadString(), "Transform") &&
                ReadWaitingTreeChannelSet(pFbx, kChannelVectors, 0, [&](int pVector) {
                  return ReadWaitingTreeChannelSet(pFbx, kChannelAxes, pVector + 1, [&](int pAxis) {
                    return ReadWaitingTreeCurve(pFbx, kChannelAxisColors[pAxis],
                                          pValues[3 * pVector + pAxis]);
                  });
                });
  lAsWaitingTree = lAsWaitingTree && pFbx.FieldReadBeginInstance("Channel", 1) &&
           Same(pFbx.FieldReadString(), "Visibility") &&
           ReadWaitingTreeCurve(pFbx, kChannelVisibilityColor, pValues[9]);
  if (!lAsWaitingTree) {
    pFbx.FieldReadBeginInstance("Channel", 0);
    return false;
  }
  pFbx.FieldReadEnd();
  return true;
}

void KFbxReaderFbx::SetPropertiesFromWaitingTreeChannels(KFbxNode& pNode,
                                                   const double pValues[kWaitingTreeChannelValues]) {
  // As SetPropertiesFromChannels over the waiting tree: the properties in
  // index order ("Visibility" the only one naming a channel), then the
  // transform.
  const int lCount = pNode.GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxProperty lProperty = pNode.GetProperty(i);
    if (CompareNoCase(lProperty.GetName(), "Visibility") != 0) continue;
    ConvertAndSet(lProperty, &pValues[9], eFbxDouble);
    break;
  }
  static const char* const kProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
  for (int i = 0; i < 3; ++i) {
    KFbxProperty lProperty = pNode.FindProperty(kProperties[i]);
    if (!lProperty.IsValid()) continue;
    fbxDouble3 lTriple;
    for (int k = 0; k < 3; ++k) lTriple[k] = pValues[3 * i + k];
    ConvertAndSet(lProperty, &lTriple, eFbxDouble3);
  }
}

// Shared model fields ---------------------------------------------------------

void KFbxReaderFbx::ReadHidden(KFbx& pFbx, KFbxNode& pNode) {
  pNode.SetVisibility(true);
  if (pFbx.FieldReadBegin("Hidden")) {
    if (EqualNoCase(pFbx.FieldReadString(), "True")) pNode.SetVisibility(false);
    pFbx.FieldReadEnd();
  }
}

void KFbxReaderFbx::ReadHiddenAndShading(KFbx& pFbx, KFbxNode& pNode) {
  ReadHidden(pFbx, pNode);
  pNode.SetShadingMode(0);
  if (pFbx.FieldReadBegin("Shading")) {
    static const char kLetters[] = "WFYTU";
    const char lLetter = pFbx.FieldReadChar();
    const char* lFound = lLetter ? std::strchr(kLetters, lLetter) : nullptr;
    if (lFound) pNode.SetShadingMode(static_cast<int>(lFound - kLetters) + 1);
    pFbx.FieldReadEnd();
  }
}

void KFbxReaderFbx::ReadCulling(KFbx& pFbx, KFbxNode& pNode) {
  const char* lCulling = pFbx.FieldReadString("Culling", "");
  pNode.CullingMode = Same(lCulling, "CullingOnCCW") ? 1 : Same(lCulling, "CullingOnCW") ? 2 : 0;
}

void KFbxReaderFbx::ReadMultiLayerAndMultiTake(KFbx& pFbx, KFbxNode& pNode) {
  pNode.SetMultiLayer(pFbx.FieldReadInt("MultiLayer", 1) != 0);
  pNode.SetMultiTake(pFbx.FieldReadInt("MultiTake", 0));
}

// Model blocks ------------------------------------------------------------------

const char* KFbxReaderFbx::CurrentModelName() const {
  return mCurrentModel ? mCurrentModel->GetName() : "";
}

bool KFbxReaderFbx::ReadModel(KFbxNode& pNode, const char* pSubType) {
  mCurrentModel = &pNode;
  if (mFbx->FieldReadInt("Version", 100) < kCurrentModelVersion) pNode.OldModelVersion = true;
  ReadHiddenAndShading(*mFbx, pNode);
  ReadCulling(*mFbx, pNode);
  ReadTargets(pNode);
  ReadModelChildren(pNode);
  ReadNodeAttribute(pNode, pSubType);
  if (IsFbx5Layout()) {
    ReadLimits(pNode);
    if (IsOptionOn("PIVOT")) ReadPivots(pNode);
  } else {
    ReadNodeProperties(pNode);
  }
  ReadMultiLayerAndMultiTake(*mFbx, pNode);
  double lWaitingTreeValues[kWaitingTreeChannelValues];
  if (IsFbx5Layout() && CanKeepDefaultTakePending(pNode) &&
      ReadWaitingTreeChannels(*mFbx, lWaitingTreeValues)) {
    // The waiting tree would be made and read into only to give the
    // properties these values: they go to the properties, and the tree,
    // made when asked for, takes them from there.
    SetPropertiesFromWaitingTreeChannels(pNode, lWaitingTreeValues);
  } else {
    KFbxCamera* lCamera = pNode.GetCamera();
    // A camera block's "Position" holds the translation in full, which the
    // channels hold as floats.
    const fbxDouble3 lPosition = lCamera ? pNode.GetLclTranslation() : fbxDouble3();
    ReadDefaultTakeChannels(*mFbx, pNode);
    if (lCamera) MatchCameraLens(*lCamera);
    if (IsFbx5Layout()) {
      SetPropertiesFromChannels(pNode);
      if (lCamera) KeepFullPosition(pNode, lPosition);
    }
  }
  RebuildPropertyHandles(pNode);
  if (IsFbx5Layout()) {
    if (KFbxGeometry* lGeometry = pNode.GetGeometry()) {
      lGeometry->ConvertShapeChannelNames(pNode.GetDefaultTakeNode());
    }
  }
  mCurrentModel = nullptr;
  return mError.GetLastErrorID() != eFileCorrupted;
}

void KFbxReaderFbx::ReadNodeAttribute(KFbxNode& pNode, const char* pSubType) {
  KFbx& lFbx = *mFbx;
  bool lTyped = lFbx.FieldReadBegin("Type");
  KString lType(lTyped ? lFbx.FieldReadString() : "");
  if (lTyped) lFbx.FieldReadEnd();

  static const char* const kMarkers[] = {"Marker", "OpticalMarker", "IKEffector", "FKEffector"};
  static const char* const kSkeletons[] = {"Root", "Limb", "LimbNode", "Effector"};
  if (!lTyped && pSubType && !IsFbx5Layout()) {
    // The kinds of the table below but the mesh, which needs no "Type".
    static const char* const kKinds[] = {
        "Null",   "Light",         "Camera",     "CameraSwitcher", "Optical",
        "Nurb",   "Patch",         "Marker",     "OpticalMarker",  "IKEffector",
        "FKEffector", "Root",      "Limb",       "LimbNode",       "Effector"};
    for (const char* lKind : kKinds) {
      if (std::strcmp(pSubType, lKind) != 0) continue;
      lType = lKind;
      lTyped = true;
      break;
    }
  }

  bool lUserProperties = true;
  if (!lTyped) {
    if (KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "")) {
      ReadMesh(*lMesh);
      pNode.SetNodeAttribute(lMesh);
    }
  } else if (lType == "Null") {
    if (KFbxNull* lNull = KFbxNull::Create(&mManager, "")) {
      ReadNullProperties(lFbx, *lNull);
      pNode.SetNodeAttribute(lNull);
    }
  } else if (lType == "Light") {
    if (KFbxLight* lLight = KFbxLight::Create(&mManager, "")) {
      pNode.SetNodeAttribute(lLight);
      ReadLight(lFbx, *lLight);
    }
  } else if (lType == "Camera") {
    // Attached first, so that the values the block holds reach the default
    // take's curves as well as the properties.
    if (KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "")) {
      pNode.SetNodeAttribute(lCamera);
      ReadCamera(*lCamera);
    }
  } else if (lType == "CameraSwitcher") {
    lUserProperties = false;
    if (KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::Create(&mManager, "")) {
      pNode.SetNodeAttribute(lSwitcher);
      ReadCameraSwitcher(lFbx, *lSwitcher);
    }
  } else if (lType == "Optical") {
    if (KFbxOpticalReference* lOptical = KFbxOpticalReference::Create(&mManager, "")) {
      pNode.SetNodeAttribute(lOptical);
    }
  } else if (lType == "Nurb") {
    if (KFbxNurb* lNurb = KFbxNurb::Create(&mManager, "")) {
      ReadNurb(*lNurb);
      pNode.SetNodeAttribute(lNurb);
    }
  } else if (lType == "Patch") {
    if (KFbxPatch* lPatch = KFbxPatch::Create(&mManager, "")) {
      ReadPatch(*lPatch);
      pNode.SetNodeAttribute(lPatch);
    }
  } else {
    lUserProperties = false;
    for (int i = 0; i < 4; ++i) {
      if (lType == kMarkers[i]) {
        if (KFbxMarker* lMarker = KFbxMarker::Create(&mManager, "")) {
          lMarker->SetType(static_cast<KFbxMarker::EType>(i));
          pNode.SetNodeAttribute(lMarker);
          ReadMarker(pNode, *lMarker);
          lUserProperties = true;
        }
      } else if (lType == kSkeletons[i]) {
        if (KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, "")) {
          lSkeleton->SetSkeletonType(static_cast<KFbxSkeleton::ESkeletonType>(i));
          ReadSkeletonFields(lFbx, *lSkeleton);
          pNode.SetNodeAttribute(lSkeleton);
          lUserProperties = true;
        }
      }
    }
  }
  if (lUserProperties && IsFbx5Layout()) ReadUserProperties(pNode);
  ReleaseModelTextures(pNode);
}

void KFbxReaderFbx::ReadMarker(KFbxNode& pNode, KFbxMarker& pMarker) {
  KFbx& lFbx = *mFbx;
  KgeRGBAVector lColor = pMarker.GetDefaultColor();
  if (BeginBlock(lFbx, "Properties")) {
    pMarker.SetLook(static_cast<KFbxMarker::ELook>(lFbx.FieldReadInt("Look", pMarker.GetLook())));
    pMarker.SetSize(lFbx.FieldReadDouble("Size", pMarker.GetSize()));
    lColor = ReadColor(lFbx, "Color", lColor);
    pMarker.SetIKPivot(ReadVector(lFbx, "IKPivot"));
    pMarker.SetShowLabel(lFbx.FieldReadInt("ShowLabel", pMarker.GetShowLabel() ? 1 : 0) != 0);
    EndBlock(lFbx);
  } else {
    ReadMarkerChannelColor(lFbx, lColor);
    // The channels are read again as the default take's.
    lFbx.FieldReadResetPosition();
  }
  pMarker.SetDefaultColor(lColor);
  if (pMarker.GetType() != KFbxMarker::eIK_EFFECTOR) return;
  pMarker.SetDefaultIKReachTranslation(lFbx.FieldReadDouble("IKReachTranslation", 0.0));
  pMarker.SetDefaultIKReachRotation(lFbx.FieldReadDouble("IKReachRotation", 0.0));
  for (const char* lName : {"IK Reach Translation", "IK Reach Rotation"}) {
    if (pNode.FindProperty(lName).IsValid()) continue;
    KFbxTypeHandle lType = mManager.GetDataTypeByName(lName);
    if (lType.IsNull()) lType = GetDataTypeFromName(lName);
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(&pNode, lName, lType, "", false);
    if (lProperty.IsValid()) lProperty.ModifyFlag(kFlagAnimatable, true);
  }
}

// Limits and pivots -------------------------------------------------------------

namespace {

// The vectors of a pivot set by their "Pivots" field.
struct PivotVector {
  const char* mField;
  const KgeTVector& (KFbxNode::*mGet)(int) const;
  void (KFbxNode::*mSet)(int, const KgeTVector&);
};
const PivotVector kPivotVectors[] = {
    {"TranslationOffset", &KFbxNode::GetRotationOffset, &KFbxNode::SetRotationOffset},
    {"RotationPivot", &KFbxNode::GetRotationPivot, &KFbxNode::SetRotationPivot},
    {"PreRotation", &KFbxNode::GetPreRotation, &KFbxNode::SetPreRotation},
    {"PostRotation", &KFbxNode::GetPostRotation, &KFbxNode::SetPostRotation},
    {"ScalingPivot", &KFbxNode::GetScalingPivot, &KFbxNode::SetScalingPivot},
};

}  // namespace

void KFbxReaderFbx::ReadLimits(KFbxNode& pNode) {
  KFbx& lFbx = *mFbx;
  if (!BeginBlock(lFbx, "Limits")) return;
  KFbxNodeLimitsIO lLimits(pNode.GetLimits());
  static const char* const kAuto[] = {"TAuto", "RAuto", "SAuto"};
  static const char* const kEnable[] = {"TEnable", "REnable", "SEnable"};
  for (int i = 0; i < 3; ++i) lLimits.SetLimitActive(i, lFbx.FieldReadInt(kAuto[i], 1) != 0);
  for (int i = 0; i < 3; ++i) lLimits.SetEnable(i, lFbx.FieldReadInt(kEnable[i], 0) != 0);
  lLimits.SetDefault(0, ReadComponents(lFbx, "TXDefault", "TYDefault", "TZDefault", 0.0));
  lLimits.SetDefault(1, ReadComponents(lFbx, "RXDefault", "RYDefault", "RZDefault", 0.0));
  const KgeTVector lScaling = ReadComponents(lFbx, "SXDefault", "SYDefault", "SZDefault", 1.0);
  lLimits.SetDefault(2, lScaling);
  lLimits.SetMax(2, lScaling);
  lLimits.SetEulerRotation(lFbx.FieldReadInt("RType", 1) != 0);
  lFbx.FieldReadInt("RClampType", 0);
  lLimits.SetPostRotation(ReadComponents(lFbx, "RXAxis", "RYAxis", "RZAxis", 0.0));
  lLimits.SetScale(lFbx.FieldReadDouble("AxisLen", 1.0));
  EndBlock(lFbx);
}

void KFbxReaderFbx::ReadPivots(KFbxNode& pNode) {
  KFbx& lFbx = *mFbx;
  if (!BeginBlock(lFbx, "Pivots")) return;
  lFbx.FieldReadInt("Version", 0);
  static const char* const kSets[] = {"Package", "File"};
  for (int lSet = 0; lSet < 2; ++lSet) {
    if (!BeginBlock(lFbx, kSets[lSet])) continue;
    if (lFbx.FieldReadBegin("PivotEnabled")) {
      pNode.SetPivotState(lSet, lFbx.FieldReadInt() == 0 ? 1 : 0);
      lFbx.FieldReadEnd();
    }
    for (const PivotVector& lVector : kPivotVectors) {
      if (!lFbx.FieldReadBegin(lVector.mField)) continue;
      KgeTVector lValue = (pNode.*lVector.mGet)(lSet);
      lFbx.FieldReadDouble3(lValue);
      lFbx.FieldReadEnd();
      (pNode.*lVector.mSet)(lSet, lValue);
    }
    EndBlock(lFbx);
  }
  EndBlock(lFbx);
}

// Properties --------------------------------------------------------------------

void KFbxReaderFbx::ReadUserProperties(KFbxNode& pNode) {
  KFbx& lFbx = *mFbx;
  const int lCount = lFbx.FieldGetInstanceCount("UserProperty");
  for (int k = 0; k < lCount; ++k) {
    if (!lFbx.FieldReadBeginInstance("UserProperty", k)) break;
    if (!lFbx.FieldReadBlockBegin()) {
      lFbx.FieldReadEnd();
      continue;
    }
    KString lName(lFbx.FieldReadString("Name", "UserProp"));
    const KString lTypeName(lFbx.FieldReadString("Type", ""));
    const KString lLabel(lFbx.FieldReadString("Label", ""));
    if (lTypeName.CompareNoCase("Vector") != 0) lName += " (" + lTypeName + ")";
    KFbxTypeHandle lType = mManager.GetDataTypeByName(lTypeName.Buffer());
    if (lType.IsNull()) lType = GetDataTypeFromName(lTypeName.Buffer());
    KFbxProperty lProperty =
        KFbxProperty::CreateOrReuse(&pNode, lName.Buffer(), lType, lLabel.Buffer(), false);
    if (lProperty.IsValid()) {
      lProperty.ModifyFlag(kFlagUserDefined, true);
      lProperty.ModifyFlag(kFlagAnimatable, true);
      switch (DataTypeToPropertyType(lProperty.GetPropertyDataType())) {
        case 1: {
          const bool lValue = lFbx.FieldReadInt("Value", 0) != 0;
          lProperty.Set(&lValue, eFbxBool);
          break;
        }
        case 2: {
          const double lValue = lFbx.FieldReadDouble("Value", 0.0);
          ConvertAndSet(lProperty, &lValue, eFbxDouble);
          break;
        }
        case 3:
          ReadVectorValue(lFbx, lProperty, 1.0);
          break;
        case 4: {
          const int32_t lValue = lFbx.FieldReadInt("Value", 0);
          lProperty.Set(&lValue, eFbxInt);
          break;
        }
        case 5:
          ReadVectorValue(lFbx, lProperty, 0.0);
          break;
        default:
          break;
      }
      lProperty.SetMinLimit(lFbx.FieldReadDouble("Min", -HUGE_VAL));
      lProperty.SetMaxLimit(lFbx.FieldReadDouble("Max", HUGE_VAL));
    }
    lFbx.FieldReadBlockEnd();
    lFbx.FieldReadEnd();
  }
}

bool KFbxReaderFbx::ReadGenericNode(KFbxGenericNode& pNode) {
  mFbx->FieldReadInt("Version", 100);
  mFbx->ReadProperties(pNode.GetKObject(), pNode.GetKObject());
  RebuildPropertyHandles(pNode);
  return true;
}

bool KFbxReaderFbx::ReadObjectProperties(KFbxObject& pObject) {
  if (IsFbx5Layout()) return true;
  KFbx& lFbx = *mFbx;
  KFbxObject* lAttribute =
      dynamic_cast<KFbxObject*>(pObject.GetSrcObject(KFbxNodeAttribute::ClassId));
  // The first "Properties" field, also when the attribute's reader has
  // already read it (nulls, markers and skeletons share the block).
  if (!lFbx.FieldReadBeginInstance("Properties", 0)) {
    // Blocks written by the object layout's own writers (the scenes of
    // character poses inside FBX 6 files among them) carry the property
    // list "Properties60": the object's properties, then its attribute's.
    mFbx->ReadProperties(pObject.GetKObject(), pObject.GetKObject(),
                         lAttribute ? lAttribute->GetKObject() : nullptr);
    RebuildPropertyHandles(pObject);
    return true;
  }
  if (!lFbx.FieldReadBlockBegin()) {
    lFbx.FieldReadEnd();
    return true;
  }
  if (lFbx.FieldReadInt("Version", 0) >= 100) {
    ReadPropertyFields(lFbx, pObject);
    if (lAttribute) ReadPropertyFields(lFbx, *lAttribute);
  }
  EndBlock(lFbx);
  return true;
}

void KFbxReaderFbx::SetPropertiesFromChannels(KFbxNode& pNode) {
  KFbxTakeNode* lTake = pNode.GetCurrentTakeNode();
  KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
  if (!lRoot) return;
  const int lCount = pNode.GetPropertyCount();
  const ChannelsByName lChannels(*lRoot);
  for (int i = 0; i < lCount; ++i) {
    KFbxProperty lProperty = pNode.GetProperty(i);
    KFCurveNode* lChannel = lChannels.Find(lProperty.GetName());
    if (!lChannel) continue;
    fbxDouble3 lTriple;
    if (ChannelTriple(lChannel, lTriple, 0.0)) {
      ConvertAndSet(lProperty, &lTriple, eFbxDouble3);
    } else if (const KFCurve* lCurve = lChannel->GetKFCurve()) {
      const double lValue = lCurve->GetValue();
      ConvertAndSet(lProperty, &lValue, eFbxDouble);
    }
  }
  KFCurveNode* lTransform = lRoot->FindByName("Transform");
  if (!lTransform) return;
  static const char* const kProperties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
  static const char* const kChannels[] = {"T", "R", "S"};
  for (int i = 0; i < 3; ++i) {
    KFbxProperty lProperty = pNode.FindProperty(kProperties[i]);
    if (!lProperty.IsValid()) continue;
    fbxDouble3 lTriple;
    // A scaling component without a curve is neutral.
    if (ChannelTriple(lTransform->FindByName(kChannels[i]), lTriple, i == 2 ? 1.0 : 0.0)) {
      ConvertAndSet(lProperty, &lTriple, eFbxDouble3);
    }
  }
}

}  // namespace zevude_2006_11_1
