// The takes of FBX 5 files: the channel blocks of one take, time warps, and
// the flattening of animation layers and time warps while reading.

#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"
#include "animation/curves/kfcurvekey.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curvenodes/kfcurvenodemerge.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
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

// Flattens pNode and what lies below it. A node with layers is resampled as a whole; one without
// gets the inherited warp applied, and its children are visited in turn. Null nodes are skipped.
void KFbxReaderFbx::MergeLayersAndTimeWarps(KFCurveNode* pNode, KFCurveNode* pTimeWarp) {
  if (!pNode) return;
  // A warp of the node's own takes precedence over the inherited one for resampling and for the
  // children.
  KFCurveNode* lWarp = pNode->GetTimeWarp() ? pNode->GetTimeWarp() : pTimeWarp;
  if (pNode->GetNextLayer()) {
    ResampleCurveNodeOverInterval(pNode, lWarp);
  } else {
    const bool lFlattened = pTimeWarp != nullptr;
    if (lFlattened) ApplyTimeWarpToCurveNode(pNode, pTimeWarp);
    for (int i = 0; i < pNode->GetCount(); ++i) MergeLayersAndTimeWarps(pNode->Get(i), lWarp);
    // With no inherited warp and no layers this node's keys were not changed here, so filtering
    // and reduction are skipped. Its children may still have been flattened through the node's own
    // warp.
    if (!lFlattened) return;
  }
  // Both steps work on the keys the flattening has produced, so they come last, and the reduction
  // follows the rotation filter.
  ApplyRotationFilter(pNode, KTIME_MINUS_INFINITE, KTIME_INFINITE);
  if (IsConstantKeyReductionOnLoad()) {
    KFCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(pNode, true);
  }
}

bool KFbxReaderFbx::ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene,
                                    KFbxTakeInfo& pTakeInfo) {
  return ReadTakeChannels(pFbx, pScene, pTakeInfo, false, IsFbx5Layout());
}

}  // namespace zevude_2006_11_1
