/*
 * Collects the nodes of a hierarchy that pass a check, and supplies the check for names that are
 * already taken. A node's name is compared with the scene's nodes first, then with the nodes seen
 * so far, and the node is then recorded as seen. Seen nodes last from one Find to the next until
 * Reset, so clashes between separately walked hierarchies are found too. The node set and the name
 * counts index that list and have to change with it.
 */
#include "scene/passes/kfbxnodefinder.h"

#include <cstring>

#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Whether a descendant of pRoot other than pNode is named pName.
bool HasOtherDescendantNamed(const KFbxNode* pRoot, const KFbxNode* pNode, const char* pName) {
  const int lCount = pRoot->GetChildCount();
  for (int i = 0; i < lCount; ++i) {
    const KFbxNode* lChild = pRoot->GetChild(i);
    // pNode is passed over, but its children are still searched. The scene root's own name is
    // never compared.
    if (lChild != pNode && std::strcmp(lChild->GetName(), pName) == 0) return true;
    if (HasOtherDescendantNamed(lChild, pNode, pName)) return true;
  }
  return false;
}

}  // namespace

KFbxNodeFinder::KFbxNodeFinder() : mStartNode(nullptr) {}

KFbxNodeFinder::~KFbxNodeFinder() = default;

KTypedArray<KFbxNode*>& KFbxNodeFinder::Find(KFbxNode* pNode) {
  mStartNode = pNode;
  if (pNode) Walk(pNode);
  return mResults;
}

void KFbxNodeFinder::Walk(KFbxNode* pNode) {
  if (CheckNode(pNode)) mResults.Add(pNode);
  // The count is taken once, so no check further down may add or remove children of pNode during
  // the walk.
  const int lCount = pNode->GetChildCount();
  for (int i = 0; i < lCount; ++i) Walk(pNode->GetChild(i));
}

KFbxNodeFinderDuplicateName::KFbxNodeFinderDuplicateName(KFbxScene* pScene)
    : mCheckFlags{true, false, false, false, true},
      mScene(pScene),
      mSeenNodeSet(16),
      mSeenNodeNames(16) {
  // Matches the strcmp of the scene search: Arm and arm are different names.
  mSeenNodeNames.SetCaseSensitive(true);
}

KFbxNodeFinderDuplicateName::~KFbxNodeFinderDuplicateName() = default;

void KFbxNodeFinderDuplicateName::SetCheckFlag(int pIndex, bool pValue) {
  if (pIndex >= 0 && pIndex < eCHECK_FLAG_COUNT) mCheckFlags[pIndex] = pValue;
}

bool KFbxNodeFinderDuplicateName::GetCheckFlag(int pIndex) const {
  return pIndex >= 0 && pIndex < eCHECK_FLAG_COUNT && mCheckFlags[pIndex];
}

void KFbxNodeFinderDuplicateName::Reset() {
  mSeenNodes.Clear();
  mClashingNodes.Clear();
  mSeenMaterials.Clear();
  mClashingMaterials.Clear();
  mSeenTextures.Clear();
  mClashingTextures.Clear();
  mSeenVideos.Clear();
  mClashingVideos.Clear();
  mSeenNodeSet.Clear();
  mSeenNodeNames.Clear();
  ClearResults();
}

void KFbxNodeFinderDuplicateName::IndexSeenNodes() {
  mSeenNodeSet.Clear();
  mSeenNodeNames.Clear();
  for (int i = 0; i < mSeenNodes.GetCount(); ++i) IndexNode(mSeenNodes.GetAt(i));
}

bool KFbxNodeFinderDuplicateName::IndexNode(KFbxNode* pNode) {
  if (mSeenNodeSet.Find(reinterpret_cast<uintptr_t>(pNode))) return false;
  mSeenNodeSet.Add(reinterpret_cast<uintptr_t>(pNode), 1);
  int lIndex = -1;
  mSeenNodeNames.Find(pNode->GetName(), &lIndex);
  if (lIndex >= 0) {
    // Seen nodes named A, B, A leave A at 2 and B at 1.
    ++*mSeenNodeNames.GetValueRefAt(lIndex);
  } else {
    mSeenNodeNames.Add(pNode->GetName(), 1);
  }
  return true;
}

void KFbxNodeFinderDuplicateName::AddSeenNode(KFbxNode* pNode) {
  if (IndexNode(pNode)) mSeenNodes.Add(pNode);
}

bool KFbxNodeFinderDuplicateName::CheckNodeName(KFbxNode* pNode) {
  // A walk starts at the start node: the seen nodes may have been renamed
  // since the last walk, so their index is rebuilt from their current names.
  if (pNode == GetStartNode()) IndexSeenNodes();
  if (!mCheckFlags[eCHECK_NODE_NAME]) {
    // Recorded even with the check off, so that a later walk with it on can clash with this node.
    AddSeenNode(pNode);
    return false;
  }
  const char* lName = pNode->GetName();
  bool lClash = false;
  if (mScene && mScene->GetRootNode()) lClash = HasOtherDescendantNamed(mScene->GetRootNode(), pNode, lName);
  if (!lClash) {
    // Seen nodes of that name, the node itself not counted.
    uintptr_t lCount = mSeenNodeNames.Find(lName);
    // A node walked again must not clash with itself: if it alone is named A, the count 1 drops to
    // 0. This holds only while the node is counted under its current name, hence the rebuild
    // above. The test for more than 0 keeps the unsigned count from wrapping.
    if (lCount > 0 && mSeenNodeSet.Find(reinterpret_cast<uintptr_t>(pNode))) --lCount;
    lClash = lCount > 0;
  }
  if (lClash) mClashingNodes.Add(pNode);
  // Recorded after the comparison: without a scene, the first of two new nodes named A passes and
  // the second clashes.
  AddSeenNode(pNode);
  return lClash;
}

}  // namespace zevude_2006_11_1
