// Hand-made "Version5" blocks read by the FBX 6 reader: defaults of absent
// fields, time markers and producer cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/ktime.h"
#include "fbx6readertesthelpers.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/ktimespan.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

constexpr long long kSecond = 46186158000LL;

TEST_F(Fbx6ReaderTest, Version5SettingsTakeTheirDefaultsAndReadMarkers) {
  std::vector<TField> lTree = TriangleScene();
  lTree.push_back(Block(
      "Version5", {},
      {Block("Settings", {},
             {Field("FrameRate", {S("0.0")}), Field("TimeFormat", {I(0)}),
              Field("TimeLineStartTime", {L(2 * kSecond)}),
              Block("TimeMarker", {S("Marker::A")}, {Field("Time", {L(kSecond)})}),
              Block("TimeMarker", {S("B")}, {Field("Time", {L(3 * kSecond)}), Field("Loop", {I(1)})}),
              Field("ReferenceTimeIndex", {I(1)})}),
       Block("RendererSetting", {},
             {Field("DefaultCamera", {S("Model::Producer Front")}),
              Field("DefaultViewingMode", {I(1)})})}));
  const std::string lPath = PathOf("settings.fbx");
  WriteFbxFile(lPath, true, lTree);
  // Values the read must replace: the mode goes back to its default, since
  // the file names it by neither a frame rate nor a file code.
  mScene->GetGlobalTimeSettings().SetTimeMode(3);
  mScene->GetGlobalTimeSettings().SetSnapOnFrameMode(2);
  ASSERT_TRUE(Import(lPath)) << mErrorText;

  KFbxGlobalTimeSettings& lTime = mScene->GetGlobalTimeSettings();
  EXPECT_EQ(lTime.GetTimeMode(), 6);
  EXPECT_EQ(lTime.GetTimeProtocol(), 0);
  EXPECT_EQ(lTime.GetSnapOnFrameMode(), 0);
  KTimeSpan lSpan;
  lTime.GetTimelineDefaultTimeSpan(lSpan);
  EXPECT_EQ(lSpan.GetStart().Get(), 2 * kSecond);
  // Without "TimeLineStopTime" the span ends at one second.
  EXPECT_EQ(lSpan.GetStop().Get(), kSecond);
  ASSERT_EQ(lTime.GetTimeMarkerCount(), 2);
  EXPECT_EQ(lTime.GetTimeMarker(0)->mName, KString("A"));
  EXPECT_EQ(lTime.GetTimeMarker(0)->mTime.Get(), kSecond);
  EXPECT_EQ(lTime.GetTimeMarker(1)->mName, KString("B"));
  EXPECT_TRUE(lTime.GetTimeMarker(1)->mLoop);
  EXPECT_EQ(lTime.GetCurrentTimeMarker(), 1);

  EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Front");
  EXPECT_EQ(mScene->GetGlobalCameraSettings().GetDefaultViewingMode(), 1);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
