// The content of one take, shared by both FBX readers: time warps, the
// thumbnail, and the channel blocks of each object the take animates.

#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "character/constraints/kfbxconstraint.h"
#include "core/base/ksortedmap.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The type prefix of models in object names.
constexpr const char* kModelPrefix = "Model::";
// Growth step of the time-warp map.
constexpr int kTimeWarpMapStep = 16;

// The time warps of one take. While the take is read each warp is held by a
// pin node of its own, so that no channel letting go of a warp deletes it
// under the map; the pins go with the set, and with them every warp no
// channel kept. The set made current for the take goes back to the one
// current before when the take is read.
class TimeWarpSet {
 public:
  TimeWarpSet() : mMap(kTimeWarpMapStep), mPrevious(GetCurrentTimeWarpSet()) {}
  ~TimeWarpSet() {
    SetCurrentTimeWarpSet(mPrevious);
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
  KSortedPointerMap* mPrevious;
  std::vector<KFCurveNode*> mPins;
};

// The node a take's "Model" field names, registered in pFbx under the name
// as given, without its type prefix, or with "Model::" before it; null when
// none of them names a node.
KFbxNode* FindTakeModel(IFbxObject& pFbx, const char* pName) {
  KFbxNode* lNode = dynamic_cast<KFbxNode*>(pFbx.FindObject(pName));
  if (lNode) return lNode;
  const KString lUnprefixed = StripNameSpacePrefix(pName);
  lNode = dynamic_cast<KFbxNode*>(pFbx.FindObject(lUnprefixed.Buffer()));
  if (lNode) return lNode;
  KString lFull(kModelPrefix);
  lFull += lUnprefixed;
  return dynamic_cast<KFbxNode*>(pFbx.FindObject(lFull.Buffer()));
}

}  // namespace

void ReadChannels(KFbx& pFbx, KFCurveNode& pNode) {
  while (FbxRetrieveCurveNodeChannel(&pFbx, &pNode, false, true)) {
  }
}

void ReadDefaultTakeChannels(KFbx& pFbx, KFbxObject& pObject) {
  // Without a channel the default take is left as it is (a tree that waits
  // to be made keeps waiting).
  if (pFbx.FieldGetInstanceCount("Channel") == 0) return;
  KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(&pObject);
  KFbxTakeNode* lTake = lContainer ? lContainer->GetDefaultTakeNode() : nullptr;
  if (KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr) ReadChannels(pFbx, *lRoot);
}

void KFbxReaderFbxCommon::ReadObjectTake(KFbxObject* pObject, const char* pTakeName, bool pMerge,
                                         bool pShapes) {
  KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(pObject);
  if (!lContainer) return;
  lContainer->AddTakeNode(pTakeName);
  if (!lContainer->SetCurrentTakeNode(pTakeName)) {
    lContainer->SetCurrentTakeNode(0);
    return;
  }
  mTakeHasObjects = true;
  if (mFbx->FieldReadBlockBegin()) {
    KFbxTakeNode* lTake = lContainer->GetCurrentTakeNode();
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    if (lRoot) {
      ReadChannels(*mFbx, *lRoot);
      if (pShapes) {
        KFbxNode* lNode = dynamic_cast<KFbxNode*>(pObject);
        if (KFbxGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr) {
          lGeometry->ConvertShapeChannelNames(lTake);
        }
      }
      if (pMerge) KFbxReaderFbx::MergeLayersAndTimeWarps(lRoot, nullptr);
    }
    mFbx->FieldReadBlockEnd();
  }
  lContainer->SetCurrentTakeNode(0);
}

bool KFbxReaderFbxCommon::ReadTakeChannels(IFbxObject& pFbx, KFbxScene& pScene,
                                           KFbxTakeInfo& pTakeInfo, bool pCountEachKind,
                                           bool pShapes) {
  // Channel blocks are read from pFbx; the objects they name are those this
  // read registered in the reader's own field file.
  IFbxObject* lMain = mFbx;
  mFbx = &pFbx;
  const char* lTakeName = pTakeInfo.mImportName.Buffer();
  const bool lMerge = IsOptionOn("MERGE LAYER AND TIMEWARP");

  TimeWarpSet lWarps;
  lWarps.Read(pFbx);
  SetCurrentTimeWarpSet(&lWarps.Map());

  const int lModels = pFbx.FieldGetInstanceCount("Model");
  const int lSteps = pCountEachKind ? lModels + pFbx.FieldGetInstanceCount("Texture") +
                                         pFbx.FieldGetInstanceCount("Material")
                                   : 3 * lModels;
  const float lDenominator = static_cast<float>(lSteps > 0 ? lSteps : 1);
  int lDone = 0;
  KString lText("Retrieving take ");
  lText += pTakeInfo.mImportName;
  ReportProgress(lText.Buffer(), 0.0f);
  pTakeInfo.SetTakeThumbnail(ReadThumbnail(pFbx, mManager));

  // Takes name their objects with the type prefix ("Model::Cube") or
  // without it ("Cube"), whichever layout registered the objects.
  const auto lFind = [&pFbx](auto pFindByName) {
    const char* lValue = pFbx.FieldReadString();
    const KString lUnprefixed = StripNameSpacePrefix(lValue);
    KFbxObject* lObject = pFindByName(lUnprefixed.Buffer());
    return lObject || lUnprefixed == lValue ? lObject : pFindByName(lValue);
  };
  BeginTakeModels();
  while (pFbx.FieldReadBegin("Model")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    const char* lModel = pFbx.FieldReadString();
    KFbxObject* lObject = nullptr;
    if (std::strcmp(lModel, "Camera Switcher") == 0 ||
        std::strcmp(lModel, "Model::Camera Switcher") == 0) {
      lObject = pScene.GetCameraSwitcherNode();
    } else {
      lObject = TakeModel(FindTakeModel(*lMain, lModel));
    }
    ReadObjectTake(lObject, lTakeName, lMerge, pShapes);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("GenericNode")) {
    KFbxObject* lNode = lFind([&pScene](const char* pName) -> KFbxObject* {
      return pScene.FindGenericNodeByName(pName);
    });
    ReadObjectTake(lNode, lTakeName, false, false);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("Texture")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    KFbxObject* lTexture = lFind([&pScene](const char* pName) -> KFbxObject* {
      return pScene.FindTextureByName(pName);
    });
    ReadObjectTake(lTexture, lTakeName, lMerge, false);
    pFbx.FieldReadEnd();
  }
  while (pFbx.FieldReadBegin("Material")) {
    ReportProgress(nullptr, static_cast<float>(++lDone) * 100.0f / lDenominator);
    KFbxObject* lMaterial = lFind([&pScene](const char* pName) -> KFbxObject* {
      return pScene.FindMaterialByName(pName);
    });
    ReadObjectTake(lMaterial, lTakeName, lMerge, false);
    pFbx.FieldReadEnd();
  }
  const KFbxClassId lConstraintClass = KFbxConstraint::ClassId;
  while (pFbx.FieldReadBegin("Constraint")) {
    KFbxObject* lConstraint = lFind([&pScene, &lConstraintClass](const char* pName) {
      return static_cast<KFbxObject*>(pScene.FindSrcObject(lConstraintClass, pName));
    });
    ReadObjectTake(lConstraint, lTakeName, false, false);
    pFbx.FieldReadEnd();
  }
  mFbx = lMain;
  return true;
}

}  // namespace zevude_2006_11_1
