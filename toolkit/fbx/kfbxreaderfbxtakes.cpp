// The takes of FBX 5 files: the channel blocks of one take, time warps, and
// the flattening of animation layers and time warps while reading.

#include <cstring>
#include <vector>

#include "animation/kfbxtakenode.h"
#include "animation/kfbxtakenodecontainer.h"
#include "animation/kfcurve.h"
#include "animation/kfcurvefilterconstantkeyreducer.h"
#include "animation/kfcurvekey.h"
#include "animation/kfcurvenode.h"
#include "animation/kfcurvenodemerge.h"
#include "animation/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "core/model/kfbxobject.h"
#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx.h"
#include "fbx/kfbxsceneinfofields.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Object type code of nodes.
constexpr int kNodeTypeCode = 1;
// Growth step of the time-warp map.
constexpr int kTimeWarpMapStep = 16;
// The most samples a time warp is baked with: a warp spanning more time than
// this many resampling periods is left as it is.

// The time warps of one take. While the take is read each warp is held by a
// pin node of its own, so that no channel letting go of a warp deletes it
// under the map; the pins go with the set, and with them every warp no
// channel kept.
class TimeWarpSet {
 public:
  TimeWarpSet() : mMap(kTimeWarpMapStep) {}
  ~TimeWarpSet() {
    SetCurrentTimeWarpSet(nullptr);
    for (KFCurveNode* lPin : mPins) DeleteCurveObject(lPin);
  }
  TimeWarpSet(const TimeWarpSet&) = delete;
  TimeWarpSet& operator=(const TimeWarpSet&) = delete;

  // Reads the warps of the current block and holds each; an unheld warp is
  // deleted at once.
  void Read(KFbx& pFbx) {
    ReadTimeWarps(pFbx, mMap);
    mPins.reserve(static_cast<size_t>(mMap.GetCount()));
    for (int i = 0; i < mMap.GetCount(); ++i) {
      KFCurveNode* lWarp = reinterpret_cast<KFCurveNode*>(mMap.GetAt(i));
      KFCurveNode* lPin = KFCurveNodeCreate("", static_cast<KDataType*>(nullptr));
      if (lPin && lPin->SetTimeWarp(lWarp)) {
        mPins.push_back(lPin);
      } else {
        DeleteCurveObject(lPin);
        DeleteCurveObject(lWarp);
        mMap.GetPairs()[i].mValue = 0;
      }
    }
  }
  KSortedPointerMap& Map() { return mMap; }

 private:
  KSortedPointerMap mMap;
  std::vector<KFCurveNode*> mPins;
};

}  // namespace

void KFbxReaderFbx::MergeLayersAndTimeWarps(KFCurveNode* pNode, KFCurveNode* pTimeWarp) {
  if (!pNode) return;
  KFCurveNode* lWarp = pNode->GetTimeWarp() ? pNode->GetTimeWarp() : pTimeWarp;
  if (pNode->GetNextLayer()) {
    ResampleCurveNodeOverInterval(pNode, lWarp);
  } else {
    const bool lFlattened = pTimeWarp != nullptr;
    if (lFlattened) ApplyTimeWarpToCurveNode(pNode, pTimeWarp);
    for (int i = 0; i < pNode->GetCount(); ++i) MergeLayersAndTimeWarps(pNode->Get(i), lWarp);
    if (!lFlattened) return;
  }
  ApplyRotationFilter(pNode, KTIME_MINUS_INFINITE, KTIME_INFINITE);
  if (IsConstantKeyReductionOnLoad()) {
    KFCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(pNode, true);
  }
}

void KFbxReaderFbx::ReadObjectTake(KFbxObject* pObject, const char* pTakeName, bool pMerge,
                                   bool pShapes) {
  KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(pObject);
  if (!lContainer) return;
  lContainer->AddTakeNode(pTakeName);
  if (lContainer->SetCurrentTakeNode(pTakeName) && mFbx->FieldReadBlockBegin()) {
    KFbxTakeNode* lTake = lContainer->GetCurrentTakeNode();
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    if (lRoot) {
      while (FbxRetrieveCurveNodeChannel(mFbx, lRoot, false, true)) {
      }
      if (pShapes) {
        KFbxNode* lNode = dynamic_cast<KFbxNode*>(pObject);
        if (KFbxGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr) {
          lGeometry->ConvertShapeChannelNames(lTake);
        }
      }
      if (pMerge) MergeLayersAndTimeWarps(lRoot, nullptr);
    }
    mFbx->FieldReadBlockEnd();
  }
  lContainer->SetCurrentTakeNode(0);
}

bool KFbxReaderFbx::ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene,
                                    KFbxTakeInfo& pTakeInfo) {
  // Channel blocks are read from pFbx; the objects they name are those this
  // read registered in the reader's own field file.
  IFbxObject* lMain = mFbx;
  const bool lFbx5 = IsFbx5Layout();
  mFbx = &pFbx;
  const char* lTakeName = pTakeInfo.mImportName.Buffer();
  const bool lMerge = IsOptionOn("MERGE LAYER AND TIMEWARP");

  TimeWarpSet lWarps;
  lWarps.Read(pFbx);
  SetCurrentTimeWarpSet(&lWarps.Map());

  const int lModels = pFbx.FieldGetInstanceCount("Model");
  const float lDenominator = static_cast<float>(lModels > 0 ? 3 * lModels : 1);
  int lDone = 0;
  KString lText("Retrieving take ");
  lText += pTakeInfo.mImportName;
  ReportProgress(lText.Buffer(), 0.0f);
  pTakeInfo.SetTakeThumbnail(ReadThumbnail(pFbx, mManager));

  while (pFbx.FieldReadBegin("Model")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    const char* lValue = pFbx.FieldReadString();
    KFbxObject* lObject = nullptr;
    if (std::strcmp(lValue, "Camera Switcher") == 0 ||
        std::strcmp(lValue, "Model::Camera Switcher") == 0) {
      lObject = pScene.GetCameraSwitcherNode();
    } else {
      lObject = lMain->FindObject(StripNameSpacePrefix(lValue).Buffer());
      if (lObject && lObject->GetObjectTypeCode() != kNodeTypeCode) lObject = nullptr;
    }
    ReadObjectTake(lObject, lTakeName, lMerge, lFbx5);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("GenericNode")) {
    ReadObjectTake(pScene.FindGenericNodeByName(pFbx.FieldReadString()), lTakeName, false, false);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("Texture")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    ReadObjectTake(pScene.FindTextureByName(pFbx.FieldReadString()), lTakeName, lMerge, false);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("Material")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    ReadObjectTake(pScene.FindMaterialByName(pFbx.FieldReadString()), lTakeName, lMerge, false);
    pFbx.FieldReadEnd();
  }
  // The channels of "Constraint" blocks are read here once constraints are.
  mFbx = lMain;
  return true;
}

}  // namespace zevude_2006_11_1
