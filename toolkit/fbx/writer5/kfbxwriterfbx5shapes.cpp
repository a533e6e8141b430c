// The FBX 5 writer's shape channels: renamed to the FBX 5 naming before the
// file is written and back afterwards, and the changed points of a shape.
#include <vector>

#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// pVisit(geometry, node) for every node below pNode whose attribute is a
// geometry, children before their parent. Without recursion: a scene may
// nest its nodes deeply.
template <typename F>
void ForEachGeometryBelow(KFbxNode& pNode, F& pVisit) {
  // Parents come before their children in lOrder, so it is walked backwards.
  std::vector<KFbxNode*> lOrder;
  std::vector<KFbxNode*> lPending(1, &pNode);
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    if (lNode != &pNode) lOrder.push_back(lNode);
    for (int i = 0; i < lNode->GetChildCount(); ++i) {
      if (KFbxNode* lChild = lNode->GetChild(i)) lPending.push_back(lChild);
    }
  }
  for (auto lNode = lOrder.rbegin(); lNode != lOrder.rend(); ++lNode) {
    if (auto* lGeometry = dynamic_cast<KFbxGeometry*>((*lNode)->GetNodeAttribute())) {
      pVisit(*lGeometry, **lNode);
    }
  }
}

}  // namespace

void KFbxWriterFbx::ConvertShapeChannels(KFbxNode& pRoot) {
  auto lConvert = [](KFbxGeometry& pGeometry, KFbxNode& pNode) {
    pGeometry.ClearShapeNameArrays();
    for (int i = 0; i < pNode.GetTakeNodeCount(); ++i) {
      pGeometry.ConvertShapeChannelsToFbx5(pNode.GetTakeNode(i));
    }
  };
  ForEachGeometryBelow(pRoot, lConvert);
}

void KFbxWriterFbx::RestoreShapeChannels(KFbxNode& pRoot) {
  auto lRestore = [](KFbxGeometry& pGeometry, KFbxNode& pNode) {
    for (int i = 0; i < pNode.GetTakeNodeCount(); ++i) {
      pGeometry.RestoreShapeChannels(pNode.GetTakeNode(i));
    }
    pGeometry.ClearShapeNameArrays();
  };
  ForEachGeometryBelow(pRoot, lRestore);
}

void CollectChangedControlPoints(const KgeTVector* pFirst, const KgeTVector* pSecond, int pCount,
                                 std::vector<int>& pIndices) {
  if (!pFirst || !pSecond) return;
  for (int i = 0; i < pCount; ++i) {
    if (pFirst[i].x != pSecond[i].x || pFirst[i].y != pSecond[i].y || pFirst[i].z != pSecond[i].z) {
      pIndices.push_back(i);
    }
  }
}

}  // namespace zevude_2006_11_1
