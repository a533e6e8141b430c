/*
 * Finds the take description by the scene's current take name and returns its local start, or a
 * default-constructed KTime when either lookup fails.
 */
#include "scene/document/kfbxcurrenttake.h"

#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

KTime GetCurrentTakeStart(const KFbxScene& pScene) {
  const char* lName = pScene.GetCurrentTakeName();
  if (!lName || !*lName) return KTime();
  const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(KString(lName));
  return lInfo ? lInfo->mLocalTimeSpan.GetStart() : KTime();
}

}  // namespace zevude_2006_11_1
