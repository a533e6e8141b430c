// Hand-made "Version5" blocks read by the FBX 6 reader: defaults of absent
// fields, time markers and producer cameras.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/ktime.h"
#include "fbx6readertesthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/ktimespan.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// One second in the time units of KTime. It does not fit in 32 bits, which is why the times below
// are written as 64-bit fields.
constexpr long long kSecond = 46186158000LL;

TEST_F(Fbx6ReaderTest, Version5SettingsTakeTheirDefaultsAndReadMarkers) {
  // The "Version5" block goes at the top level, after the parts made by TriangleScene. It leaves
  // out several settings on purpose, so what the test expects for those are the reader's defaults.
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
  // The block has no field for this setting, so the 2 has to be replaced by the default 0 and must
  // not survive from before the import.
  mScene->GetGlobalTimeSettings().SetSnapOnFrameMode(2);
  ASSERT_TRUE(Import(lPath)) << mErrorText;

  KFbxGlobalTimeSettings& lTime = mScene->GetGlobalTimeSettings();
  // A frame rate of "0.0" and a format of 0 select no mode, so the default 6 is set in place of
  // the 3 from above.
  EXPECT_EQ(lTime.GetTimeMode(), 6);
  EXPECT_EQ(lTime.GetTimeProtocol(), 0);
  EXPECT_EQ(lTime.GetSnapOnFrameMode(), 0);
  KTimeSpan lSpan;
  lTime.GetTimelineDefaultTimeSpan(lSpan);
  // The start is read from the file and the stop is a default, and neither is adjusted to the
  // other. The span therefore runs from two seconds to one second, with its stop before its start.
  EXPECT_EQ(lSpan.GetStart().Get(), 2 * kSecond);
  // Without "TimeLineStopTime" the span ends at one second.
  EXPECT_EQ(lSpan.GetStop().Get(), kSecond);
  ASSERT_EQ(lTime.GetTimeMarkerCount(), 2);
  // The "Marker::" prefix is dropped from the first name, while "B" has none and is taken as it
  // is.
  EXPECT_EQ(lTime.GetTimeMarker(0)->mName, KString("A"));
  EXPECT_EQ(lTime.GetTimeMarker(0)->mTime.Get(), kSecond);
  EXPECT_EQ(lTime.GetTimeMarker(1)->mName, KString("B"));
  EXPECT_TRUE(lTime.GetTimeMarker(1)->mLoop);
  // The "ReferenceTimeIndex" counts from 0, so 1 selects "B", the second of the two markers.
  EXPECT_EQ(lTime.GetCurrentTimeMarker(), 1);

  // The camera is stored as "Model::Producer Front" and kept without the prefix.
  EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Front");
  EXPECT_EQ(mScene->GetGlobalCameraSettings().GetDefaultViewingMode(), 1);
}

// Axis fields outside the axes and directions (a 32-bit field holds any
// number): the read keeps the nearest valid system and says which fields
// it did not keep; a Collada document written from the scene gets the up
// axis of that system.
TEST_F(Fbx6ReaderTest, AxisFieldsOutOfRangeGiveTheNearestSystemWithAWarning) {
  // Axes are numbered 0, 1, 2 for X, Y, Z and signs are 1 or -1. A bad axis becomes the one the
  // other two leave free: with up Z and coord X, the front becomes Y. A bad sign becomes 1, while
  // valid ones stay, as the -1 of up and coord in the last row. The warning lists only the fields
  // that were replaced.
  const struct {
    const char* mName;
    int mFields[6];  // UpAxis, UpAxisSign, FrontAxis, FrontAxisSign, CoordAxis, CoordAxisSign
    const char* mLine;
    int mKept[6];
    const char* mUp;
  } kCases[] = {
      {"front axis INT_MIN", {2, 1, INT_MIN, 1, 0, 1},
       "Warning: The axis system of the file is not valid (FrontAxis -2147483648): read as up +Z, "
       "front +Y, coord +X\n",
       {2, 1, 1, 1, 0, 1}, "Z_UP"},
      {"up axis INT_MAX", {INT_MAX, 1, 2, 1, 0, 1},
       "Warning: The axis system of the file is not valid (UpAxis 2147483647): read as up +Y, front "
       "+Z, coord +X\n",
       {1, 1, 2, 1, 0, 1}, "Y_UP"},
      {"signs out of range", {0, INT_MIN, 1, 0, 2, 5},
       "Warning: The axis system of the file is not valid (UpAxisSign -2147483648, FrontAxisSign 0, "
       "CoordAxisSign 5): read as up +X, front +Y, coord +Z\n",
       {0, 1, 1, 1, 2, 1}, "X_UP"},
      {"front along the up axis", {1, -1, 1, 1, 0, -1},
       "Warning: The axis system of the file is not valid (FrontAxis 1): read as up -Y, front +Z, "
       "coord -X\n",
       {1, -1, 2, 1, 0, -1}, "Y_UP"},
  };
  // The order has to match mFields and mKept, because one index runs through all three.
  const char* const kNames[6] = {"UpAxis",        "UpAxisSign", "FrontAxis",
                                 "FrontAxisSign", "CoordAxis",  "CoordAxisSign"};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    std::vector<TField> lProperties;
    for (int i = 0; i < 6; ++i) {
      lProperties.push_back(Field("Property", {S(kNames[i]), S("int"), S(""), I(lCase.mFields[i])}));
    }
    // The distance from the start of the array is the case number, so the files are "axes0.fbx" to
    // "axes3.fbx". This works only while lCase is a reference into kCases and not a copy.
    const std::string lPath = PathOf(std::string("axes") + std::to_string(&lCase - kCases) + ".fbx");
    WriteFbxFile(lPath, false,
                 TriangleScene({},
                               {Block("GlobalSettings", {},
                                      {Field("Version", {I(1000)}), Block("Properties60", {}, lProperties)})},
                               {}, {"GlobalSettings"}));
    // Each case gets a scene of its own, so the axes of one case cannot pass for the result of the
    // next.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    ASSERT_TRUE(lImporter->Import(*lScene)) << lImporter->GetLastErrorString();
    // The import succeeds and the warning is the whole message, so any further line would fail
    // here.
    EXPECT_STREQ(lImporter->GetMessage().Buffer(), lCase.mLine);
    lImporter->Destroy();
    const KFbxAxisSystem lAxes = lScene->GetGlobalSettings()->GetAxisSystem();
    EXPECT_TRUE(lAxes.IsValid());
    // The values are collected in the order of mFields, so that they can be compared with mKept by
    // index.
    const int lRead[6] = {lAxes.GetUpAxisIndex(),    lAxes.GetUpSign(),
                          lAxes.GetFrontAxisIndex(), lAxes.GetFrontSign(),
                          lAxes.GetCoordAxisIndex(), lAxes.GetCoordSign()};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lRead[i], lCase.mKept[i]) << kNames[i];

    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    const std::string lDocument = lPath + ".dae";
    lExporter->SetFileFormat(eFbxWriterCollada);
    ASSERT_TRUE(lExporter->Initialize(lDocument.c_str()) && lExporter->Export(*lScene))
        << lExporter->GetLastErrorString();
    lExporter->Destroy();
    std::ifstream lStream(lDocument);
    const std::string lText((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    // The Collada element holds an axis without a sign, so the last case, whose up axis is -Y, is
    // written as "Y_UP" as well.
    EXPECT_NE(lText.find(std::string("<up_axis>") + lCase.mUp + "</up_axis>"), std::string::npos);
    lScene->Destroy();
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
