#include "scene/document/kfbxtakestart.h"

#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

bool GetCurrentTakeKeySpan(KFbxScene& pScene, KTime& pStart, KTime& pStop) {
  bool lFound = false;
  if (KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode()) {
    lFound = lSwitcher->GetAnimationInterval(pStart, pStop) || lFound;
  }
  if (KFbxNode* lRoot = pScene.GetRootNode()) lFound = lRoot->GetAnimationInterval(pStart, pStop) || lFound;
  return lFound;
}

KTime GetCurrentTakeStartTime(KFbxScene& pScene) {
  const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(KString(pScene.GetCurrentTakeName()));
  if (lInfo && (lInfo->mLocalTimeSpan.GetStart() != KTime() || lInfo->mLocalTimeSpan.GetStop() != KTime())) {
    return lInfo->mLocalTimeSpan.GetStart();
  }
  KTime lStart(KTIME_INFINITE);
  KTime lStop(-KTIME_INFINITE.Get());
  return GetCurrentTakeKeySpan(pScene, lStart, lStop) ? lStart : KTime();
}

}  // namespace zevude_2006_11_1
