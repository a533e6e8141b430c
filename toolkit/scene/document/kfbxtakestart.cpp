/*
 * Works out a scene's key span and the time its current take starts at, by running the node-level
 * span search on the camera switcher and then on the root. Both calls widen the same pair of
 * times, so the result covers the two hierarchies together.
 */
#include "scene/document/kfbxtakestart.h"

#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxtakelookup.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

bool GetTakeKeySpan(KFbxScene& pScene, const char* pTakeName, KTime& pStart, KTime& pStop) {
  bool lFound = false;
  if (KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode()) {
    lFound = GetNodeTakeKeySpan(*lSwitcher, pTakeName, pStart, pStop) || lFound;
  }
  if (KFbxNode* lRoot = pScene.GetRootNode()) {
    // The call stands left of ||, since the other order would skip the root whenever the switcher
    // had keys.
    lFound = GetNodeTakeKeySpan(*lRoot, pTakeName, pStart, pStop) || lFound;
  }
  return lFound;
}

bool GetCurrentTakeKeySpan(KFbxScene& pScene, KTime& pStart, KTime& pStop) {
  return GetTakeKeySpan(pScene, nullptr, pStart, pStop);
}

KTime GetCurrentTakeStartTime(KFbxScene& pScene) {
  const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(KString(pScene.GetCurrentTakeName()));
  // A span of 0 to 100 returns its start, 0; only 0 to 0 falls through to the keys.
  if (lInfo && (lInfo->mLocalTimeSpan.GetStart() != KTime() || lInfo->mLocalTimeSpan.GetStop() != KTime())) {
    return lInfo->mLocalTimeSpan.GetStart();
  }
  KTime lStart(KTIME_INFINITE);
  KTime lStop(-KTIME_INFINITE.Get());
  return GetCurrentTakeKeySpan(pScene, lStart, lStop) ? lStart : KTime();
}

}  // namespace zevude_2006_11_1
