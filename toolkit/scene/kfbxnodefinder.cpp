/*
 * Walks a node hierarchy depth first, asking CheckNode about a parent before its children and
 * gathering the nodes that pass in mResults. The duplicate-name finder decides by comparing a
 * node's name with the scene's tree and with the nodes recorded by earlier checks. Its answers
 * therefore depend on what was checked since the last Reset.
 */
#include "scene/kfbxnodefinder.h"

#include <cstring>

#include "scene/kfbxnode.h"
#include "scene/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// Whether a descendant of pRoot other than pNode is named pName.
bool HasOtherDescendantNamed(const KFbxNode* pRoot, const KFbxNode* pNode, const char* pName) {
  // The search starts below pRoot, so the name of the starting node itself is not compared.
  const int lCount = pRoot->GetChildCount();
  for (int i = 0; i < lCount; ++i) {
    const KFbxNode* lChild = pRoot->GetChild(i);
    if (lChild != pNode && std::strcmp(lChild->GetName(), pName) == 0) return true;
    if (HasOtherDescendantNamed(lChild, pNode, pName)) return true;
  }
  return false;
}

}  // namespace

KFbxNodeFinder::KFbxNodeFinder() : mStartNode(nullptr) {}

KFbxNodeFinder::~KFbxNodeFinder() = default;

// The reference is to the finder's own list, and a later Find appends to that same list. With null
// nothing is walked and the list comes back as it stands.
KTypedArray<KFbxNode*>& KFbxNodeFinder::Find(KFbxNode* pNode) {
  mStartNode = pNode;
  if (pNode) Walk(pNode);
  return mResults;
}

void KFbxNodeFinder::Walk(KFbxNode* pNode) {
  if (CheckNode(pNode)) mResults.Add(pNode);
  const int lCount = pNode->GetChildCount();
  for (int i = 0; i < lCount; ++i) Walk(pNode->GetChild(i));
}

KFbxNodeFinderDuplicateName::KFbxNodeFinderDuplicateName(KFbxScene* pScene)
    : mCheckFlags{true, false, false, false, true}, mScene(pScene) {}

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
  ClearResults();
}

bool KFbxNodeFinderDuplicateName::CheckNodeName(KFbxNode* pNode) {
  if (!mCheckFlags[eCHECK_NODE_NAME]) {
    // The node is still recorded, so a check switched on later can compare other nodes with it.
    mSeenNodes.Add(pNode);
    return false;
  }
  const char* lName = pNode->GetName();
  bool lClash = false;
  if (mScene && mScene->GetRootNode()) lClash = HasOtherDescendantNamed(mScene->GetRootNode(), pNode, lName);
  // This catches clashes with recorded nodes that are not in the scene's tree, and is skipped once
  // a clash is known.
  for (int i = 0; !lClash && i < mSeenNodes.GetCount(); ++i) {
    KFbxNode* lSeen = mSeenNodes.GetAt(i);
    lClash = lSeen != pNode && std::strcmp(lSeen->GetName(), lName) == 0;
  }
  if (lClash) mClashingNodes.Add(pNode);
  // A negative index means not recorded yet, so checking a node twice does not add it again here.
  if (mSeenNodes.Find(-1, pNode) < 0) mSeenNodes.Add(pNode);
  return lClash;
}

}  // namespace zevude_2006_11_1
