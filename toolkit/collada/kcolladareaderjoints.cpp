// The joints of skins: each cluster an instance_controller made linked to
// the node of the visual scene its joint names.
#include <string>
#include <unordered_map>
#include <vector>

#include "collada/internal/kcolladareaderimpl.h"
#include "geometry/deformers/kfbxcluster.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

using NodeIndex = std::unordered_map<std::string, const xmlNode*>;

// The "node" elements at and under pElement, in document order, by the
// value of their attribute pAttribute (the first of each value kept; empty
// values left out). Below pElement only "node" children are followed.
void IndexNodes(const xmlNode* pElement, const char* pAttribute, NodeIndex& pIndex) {
  std::vector<const xmlNode*> lPending{pElement};
  KString lValue;
  while (!lPending.empty()) {
    const xmlNode* lElement = lPending.back();
    lPending.pop_back();
    if (ColladaIsElement(lElement, "node")) {
      lValue = ColladaGetAttribute(lElement, pAttribute);
      if (!lValue.IsEmpty()) pIndex.emplace(lValue.Buffer(), lElement);
    }
    std::vector<const xmlNode*> lChildren;
    for (xmlNode* lChild = ColladaNextElement(lElement->children); lChild; lChild = ColladaNextElement(lChild->next)) {
      if (ColladaIsElement(lChild, "node")) lChildren.push_back(lChild);
    }
    lPending.insert(lPending.end(), lChildren.rbegin(), lChildren.rend());
  }
}

const xmlNode* Find(const NodeIndex& pIndex, const KString& pKey) {
  auto lFound = pIndex.find(pKey.Buffer());
  return lFound == pIndex.end() ? nullptr : lFound->second;
}

// pBinding's cluster linked to pNode, its bind pose's entry of the link it
// had passed to pNode.
void Relink(const ColladaJointBinding& pBinding, KFbxNode* pNode) {
  KFbxNode* lOld = pBinding.cluster->GetLink();
  if (lOld == pNode) return;
  if (lOld) pBinding.cluster->DisconnectSrcObject(lOld);
  pBinding.cluster->SetLink(pNode);
  KFbxPose* lPose = pBinding.pose;
  const int lIndex = lPose && lOld ? lPose->Find(lOld) : -1;
  if (lIndex < 0) return;
  const KgeMatrix lMatrix = lPose->GetMatrix(lIndex);
  const bool lLocal = lPose->IsLocalMatrix(lIndex);
  lPose->Remove(lIndex);
  if (lPose->Find(pNode) < 0) lPose->Add(pNode, lMatrix, lLocal);
}

}  // namespace

void KFbxReaderColladaImpl::ResolveJoints(xmlNode* pScene) {
  if (mJointBindings.empty()) return;
  NodeIndex lById;
  NodeIndex lByName;
  IndexNodes(pScene, "id", lById);
  IndexNodes(pScene, "name", lByName);
  // The sids under each root, made on first need.
  std::unordered_map<const xmlNode*, NodeIndex> lBySid;
  auto SidsUnder = [&lBySid](const xmlNode* pRoot) -> const NodeIndex& {
    auto lFound = lBySid.find(pRoot);
    if (lFound == lBySid.end()) {
      lFound = lBySid.emplace(pRoot, NodeIndex()).first;
      IndexNodes(pRoot, "sid", lFound->second);
    }
    return lFound->second;
  };
  const xmlNode* lRootsOf = nullptr;
  std::vector<const xmlNode*> lRoots;
  for (const ColladaJointBinding& lBinding : mJointBindings) {
    if (lBinding.instance != lRootsOf) {
      lRootsOf = lBinding.instance;
      lRoots.clear();
      std::vector<xmlNode*> lSkeletons;
      ColladaFindChildrenByName(lBinding.instance, "skeleton", lSkeletons);
      for (const xmlNode* lSkeleton : lSkeletons) {
        KString lText = ColladaGetContent(lSkeleton);
        const char* lCursor = lText.Buffer();
        KString lUrl = ColladaNextToken(&lCursor);
        const int lHash = lUrl.Find('#');
        if (const xmlNode* lRoot = Find(lById, lHash >= 0 ? lUrl.Mid(lHash + 1) : lUrl)) lRoots.push_back(lRoot);
      }
      // Without roots the sids of the whole visual scene.
      if (lRoots.empty()) lRoots.push_back(pScene);
    }
    const xmlNode* lFound = nullptr;
    for (const xmlNode* lRoot : lRoots) {
      if ((lFound = Find(SidsUnder(lRoot), lBinding.joint)) != nullptr) break;
    }
    if (!lFound) lFound = Find(lById, lBinding.joint);
    if (!lFound) lFound = Find(lByName, lBinding.joint);
    auto lNode = lFound ? mNodeOfElement.find(lFound) : mNodeOfElement.end();
    if (lNode == mNodeOfElement.end() || !lNode->second) {
      mUnresolvedJoints.push_back(lBinding);
      continue;
    }
    Relink(lBinding, lNode->second);
  }
  mJointBindings.clear();
}

}  // namespace zevude_2006_11_1
