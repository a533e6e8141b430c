/*
 * Looks up takes by name in a container and measures the time span their keys cover over a node
 * hierarchy. GetNodeTakeKeySpan asks TakeNodeAsSelected for one take per node, and that in turn
 * relies on FindTakeNode's name search. Nothing here selects a take.
 */
#include "scene/document/kfbxtakelookup.h"

#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

KFbxTakeNode* FindTakeNode(KFbxTakeNodeContainer& pContainer, const char* pTakeName) {
  if (!pTakeName) return nullptr;
  const int lCount = pContainer.GetTakeNodeCount();
  for (int i = 0; i < lCount; ++i) {
    const char* lName = pContainer.GetTakeNodeName(i);
    if (lName && std::strcmp(lName, pTakeName) == 0) return pContainer.GetTakeNode(i);
  }
  return nullptr;
}

KFbxTakeNode* TakeNodeAsSelected(KFbxTakeNodeContainer& pContainer, const char* pTakeName) {
  const int lCount = pContainer.GetTakeNodeCount();
  if (!pTakeName) {
    const int lCurrent = pContainer.GetCurrentTakeNodeIndex();
    return lCurrent >= 0 && lCurrent < lCount ? pContainer.GetTakeNode(lCurrent) : nullptr;
  }
  KFbxTakeNode* lTake = FindTakeNode(pContainer, pTakeName);
  // With takes "Default" and "Walk", asking for "Run" gives "Default"; the count test keeps index
  // 0 from being read in an empty container.
  return lTake || lCount == 0 ? lTake : pContainer.GetTakeNode(0);
}

bool GetNodeTakeKeySpan(KFbxNode& pNode, const char* pTakeName, KTime& pStart, KTime& pStop) {
  // The interval starts inverted, so the first keys found set both ends.
  KTime lStart(KTIME_INFINITE), lStop(-KTIME_INFINITE.Get());
  bool lFound = false;
  std::vector<KFbxNode*> lPending(1, &pNode);
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    KFbxTakeNode* lTake = TakeNodeAsSelected(*lNode, pTakeName);
    if (lTake && lTake->GetAnimationInterval(lStart, lStop)) lFound = true;
    // Children are pushed last to first, so the first child is visited next.
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
  if (!lFound) return false;
  if (lStart < pStart) pStart = lStart;
  if (lStop > pStop) pStop = lStop;
  return true;
}

}  // namespace zevude_2006_11_1
