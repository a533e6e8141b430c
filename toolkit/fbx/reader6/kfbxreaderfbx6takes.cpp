// The FBX 6 reader's takes and the scene-wide settings of the "Version5"
// block.

#include "core/base/ktime.h"
#include "core/model/kfbxobject.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/ktimespan.h"

namespace zevude_2006_11_1 {

namespace {

// One second in ticks: the end of a timeline span the file leaves out.
constexpr kLongLong kOneSecond = 46186158000LL;

}  // namespace

bool KFbxReaderFbx6::ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene,
                                     KFbxTakeInfo& pTakeInfo) {
  return ReadTakeChannels(pFbx, pScene, pTakeInfo, true, false);
}

// The defaults are restored before the block is looked for, so a file without "Settings" leaves
// default time settings and not those of an earlier scene.
void KFbxReaderFbx6::ReadTimeSettings(KFbxScene& pScene) {
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  lTime.RestoreDefaultSettings();
  if (!mFbx->FieldReadBegin("Settings")) return;
  if (mFbx->FieldReadBlockBegin()) {
    KFbxReaderFbx::ReadTimeSettingsFields(*mFbx, pScene);
    KTime lStart;
    KTime lStop;
    // Each missing field takes its own fallback: with both absent the span runs from 0 to
    // 46186158000 ticks, one second. With only the start given, the stop is still that one-second
    // mark, not one second after the start.
    lStart.Set(mFbx->FieldReadLongLong("TimeLineStartTime", 0));
    lStop.Set(mFbx->FieldReadLongLong("TimeLineStopTime", kOneSecond));
    lTime.SetTimelineDefaultTimeSpan(KTimeSpan(lStart, lStop));
    mFbx->FieldReadBlockEnd();
  }
  // Closes the field opened by FieldReadBegin, which is needed even when its block did not open.
  mFbx->FieldReadEnd();
}

void KFbxReaderFbx6::ReadRendererSetting(KFbxScene& pScene) {
  KFbxReaderFbx::ReadRendererSetting(*mFbx, pScene);
}

void KFbxReaderFbx6::ReadGlobalToolsSettings(KFbxScene& pScene) {
  KFbxObject* lTools = KFbxObject::Create(&mManager, "GlobalToolsSettings");
  if (!lTools) return;
  // The section is copied into the new object before it joins the scene, and the connection is
  // made whatever the copy found.
  KeepSectionCopy(lTools, "MBVersion60", nullptr, nullptr);
  pScene.ConnectSrcObject(lTools);
}

}  // namespace zevude_2006_11_1
