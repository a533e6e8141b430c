/*
 * Writes a node's default-take channels to a file straight from the floats the node keeps, so that
 * storing does not build the curve tree. The output nests three vector channels inside
 * "Transform", with "Visibility" following as its sibling. Each begin must be matched by an end in
 * that order.
 */
#include "scene/nodes/kfbxnodedeferredtakestore.h"

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "scene/internal/kfbxnodechannels.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodedeferredtake.h"

namespace zevude_2006_11_1 {

using namespace kfbxnode_internal;

bool StorePendingDefaultTakeChannels(const KFbxNode& pNode, KFbx& pFbx) {
  const KFbxTakeNode* lTake = pNode.GetDefaultTakeNode();
  if (!lTake || !lTake->IsTreePending()) return false;
  const KFbxNodeDeferredTake& lKept = pNode.GetDeferredTake();
  // The tree the node would make from the kept values.
  static const char* const kVectors[3] = {"T", "R", "S"};
  const int kLayerTypes[3] = {kTranslationLayer, kRotationLayer, kScalingLayer};
  KFCurveNode::FbxStoreBegin(pFbx, "Channel", "Transform");
  for (int c = 0; c < 3; ++c) {
    KFCurveNode::FbxStoreBegin(pFbx, "Channel", kVectors[c]);
    for (int i = 0; i < 3; ++i) {
      // The kept values lie three to a vector: for "R" (c = 1) and the second axis (i = 1) the
      // index is 3 * 1 + 1 = 4.
      KFCurveNode::FbxStoreKeylessChannel(pFbx, kAxes[i], lKept.GetValue(3 * c + i),
                                          kAxisColors[i]);
    }
    KFCurveNode::FbxStoreLayer(pFbx, 0, kLayerTypes[c]);
    KFCurveNode::FbxStoreEnd(pFbx);
  }
  KFCurveNode::FbxStoreEnd(pFbx);
  KFCurveNode::FbxStoreKeylessChannel(pFbx, "Visibility",
                                      lKept.GetValue(KFbxNodeDeferredTake::kVisibility),
                                      kVisibilityColor);
  return true;
}

}  // namespace zevude_2006_11_1
