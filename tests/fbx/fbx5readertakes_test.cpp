// FBX 5 files: takes (selection, take files, import offsets, the camera
// switcher's channels) and the scene-wide settings.

#include <gtest/gtest.h>

#include <filesystem>

#ifdef __unix__
#include <sys/stat.h>
#endif

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktimemode.h"
#include "core/model/kzevudemanager.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx5readertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Takes "Run" (its content inline, behind a "FileName" naming no file) and
// "Walk", current "Walk"; each animates the model "Cube" and "Run" also the
// scene's camera switcher.
void WriteFbx5Takes(KFbx& pFbx) {
  BeginBlock(pFbx, "Takes");
  pFbx.FieldWriteStringField("Current", "Walk");
  // Run's local span is 1 to 2 s and its reference span 0 to 3 s; the span checks and the offset
  // cases build on these numbers.
  BeginTakeBlock(pFbx, "Run", 1.0, 2.0, 0.0, 3.0);
  pFbx.FieldWriteStringField("Comments", "running");
  BeginBlock(pFbx, "Model", "Model::Cube");
  WriteTranslationXChannel(pFbx, {{1.0, 5.0f}, {2.0, 7.0f}});
  EndBlock(pFbx);
  // The switcher goes by its reserved name, without the "Model::" prefix, and its block is empty.
  // That is enough for the reader to give the switcher node a take "Run".
  BeginBlock(pFbx, "Model", "Camera Switcher");
  EndBlock(pFbx);
  // No model of the scene has this name, so the reader has to pass over the block. Its key at 0 s
  // is earlier than Cube's, and an offset measured from it would put Cube's first key at 11 s
  // instead of the 10 s that ImportOffsetsMoveTheKeysAndTheLocalSpan expects.
  BeginBlock(pFbx, "Model", "Model::Nobody");
  WriteTranslationXChannel(pFbx, {{0.0, 1.0f}});
  EndBlock(pFbx);
  EndBlock(pFbx);
  // Walk is written field by field and names no take file, so its content comes from this block
  // alone. Its single key, 3 at 0.5 s, tells it apart from Run.
  BeginBlock(pFbx, "Take", "Walk");
  WriteSpan(pFbx, "LocalTime", 0.0, 1.0);
  WriteSpan(pFbx, "ReferenceTime", 0.0, 1.0);
  BeginBlock(pFbx, "Model", "Model::Cube");
  WriteTranslationXChannel(pFbx, {{0.5, 3.0f}});
  EndBlock(pFbx);
  EndBlock(pFbx);
  EndBlock(pFbx);
}

std::vector<TField> CubeScene() { return {Block("Model", {S("Model::Cube")}, {})}; }

// Looks the take up by name and yields null for a null node as well as for an absent take, so
// tests can also use it to show that a take was not read.
KFCurve* TranslationX(KFbxNode* pNode, const char* pTake) {
  for (int i = 0; pNode && i < pNode->GetTakeNodeCount(); ++i) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(i);
    if (KString(lTake->GetName()) == pTake) return lTake->GetTransformTranslationX();
  }
  return nullptr;
}

// The parameter chooses the file's form, true for binary and false for ASCII, and is handed on as
// the second argument of WriteFbx5File.
class Fbx5Takes : public Fbx5ReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Fbx5Takes, SelectedTakesAreReadInlineAndTheCurrentOneIsSet) {
  const std::string lPath = PathOf("takes.fbx");
  WriteFbx5File(lPath, GetParam(), 5000, CubeScene(), WriteFbx5Takes);
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  EXPECT_TRUE(lBefore.Unchanged());
  EXPECT_EQ(mScene->GetTakeInfoCount(), 2);
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "Walk");
  KFbxTakeInfo* lRun = mScene->GetTakeInfo(KString("Run"));
  ASSERT_NE(lRun, nullptr);
  EXPECT_EQ(lRun->mDescription, "running");
  // Local start 1 s and reference stop 3 s differ from the other span's 0 s and 2 s, so mixed-up
  // spans would be noticed.
  EXPECT_EQ(lRun->mLocalTimeSpan.GetStart(), Seconds(1.0));
  EXPECT_EQ(lRun->mReferenceTimeSpan.GetStop(), Seconds(3.0));
  KFCurve* lCurve = TranslationX(Child("Cube"), "Run");
  ASSERT_NE(lCurve, nullptr);
  ASSERT_EQ(lCurve->KeyGetCount(), 2);
  EXPECT_EQ(lCurve->KeyGetTime(0), Seconds(1.0));
  EXPECT_FLOAT_EQ(lCurve->KeyGetValue(1), 7.0f);
  // The camera switcher was named only by its reserved name.
  KFbxNode* lSwitcher = mScene->GetCameraSwitcherNode();
  ASSERT_NE(lSwitcher, nullptr);
  bool lHasRun = false;
  for (int i = 0; i < lSwitcher->GetTakeNodeCount(); ++i) {
    lHasRun = lHasRun || KString(lSwitcher->GetTakeNodeName(i)) == "Run";
  }
  EXPECT_TRUE(lHasRun);
  // The scene's current take is the nodes' current take.
  ASSERT_NE(Child("Cube")->GetCurrentTakeNode(), nullptr);
  EXPECT_STREQ(Child("Cube")->GetCurrentTakeNode()->GetName(), "Walk");
}

TEST_P(Fbx5Takes, OnlySelectedTakesAreRead) {
  const std::string lPath = PathOf("takes.fbx");
  WriteFbx5File(lPath, GetParam(), 5000, CubeScene(), WriteFbx5Takes);
  // FileOptions fills the take list from the file, in file order, so entry 0 is Run and entry 1 is
  // Walk. The selection has to be changed between this call and the import.
  KFbxStreamOptionsFbxReader* lOptions = FileOptions(lPath);
  ASSERT_NE(lOptions, nullptr);
  ASSERT_EQ(lOptions->mTakeInfo.GetCount(), 2);
  lOptions->mTakeInfo.GetAt(0)->mSelect = false;
  ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
  EXPECT_EQ(mScene->GetTakeInfo(KString("Run")), nullptr);
  EXPECT_NE(mScene->GetTakeInfo(KString("Walk")), nullptr);
  EXPECT_EQ(TranslationX(Child("Cube"), "Run"), nullptr);
}

TEST_P(Fbx5Takes, ImportOffsetsMoveTheKeysAndTheLocalSpan) {
  struct Case {
    int mType;
    double mOffset;
    double mFirstKey;
    double mLocalStart;
  };
  // Type 1 shifts by the offset; any other type moves the earliest key of
  // the take ("Run": 1 s) to the offset.
  for (const Case& lCase : {Case{1, 0.0, 1.0, 1.0}, Case{1, 2.0, 3.0, 3.0}, Case{0, 10.0, 10.0, 10.0}}) {
    SCOPED_TRACE(lCase.mType * 100 + lCase.mOffset);
    const std::string lPath = PathOf("offset.fbx");
    WriteFbx5File(lPath, GetParam(), 5000, CubeScene(), WriteFbx5Takes);
    KFbxStreamOptionsFbxReader* lOptions = FileOptions(lPath);
    ASSERT_NE(lOptions, nullptr);
    // Only entry 0, Run, gets an offset, which is what lets Walk serve as the unmoved take below.
    lOptions->mTakeInfo.GetAt(0)->mImportOffsetType = lCase.mType;
    lOptions->mTakeInfo.GetAt(0)->mImportOffset = Seconds(lCase.mOffset);
    ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
    KFCurve* lCurve = TranslationX(Child("Cube"), "Run");
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 2);
    // Keys and local span move by the same amount. With type 1 and 2 s the key goes from 1 to 3 s;
    // with type 0 and 10 s the shift is 10 - 1 = 9 s, and the local start of 1 s becomes 10 s.
    EXPECT_EQ(lCurve->KeyGetTime(0), Seconds(lCase.mFirstKey));
    EXPECT_EQ(mScene->GetTakeInfo(KString("Run"))->mLocalTimeSpan.GetStart(),
              Seconds(lCase.mLocalStart));
    // The other take and the default take stay where they were.
    KFCurve* lWalk = TranslationX(Child("Cube"), "Walk");
    ASSERT_NE(lWalk, nullptr);
    EXPECT_EQ(lWalk->KeyGetTime(0), Seconds(0.5));
  }
}

// Each test of Fbx5Takes runs twice, once per file form. The Fbx5TakeFiles and Fbx5Settings tests
// are outside this and choose the form themselves.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx5Takes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

using Fbx5TakeFiles = Fbx5ReaderTest;

// Binary files name the models of a take as real files of their version
// do: FBX 5.0 plainly ("Cube"), FBX 5.8 in the object-name form ("Cube",
// 0x00, 0x01, "Model"); earlier writes of ours held "Model::Cube" as text.
// Each form finds its model.
TEST_F(Fbx5TakeFiles, TakeModelsOfEveryFormFindTheirModels) {
  struct Case {
    int mVersion;
    const char* mName;
    // True when the writer may turn the name into the object-name form, false when the text goes
    // into the file as given.
    bool mObjectForm;
    std::string mStored;
  };
  // The object-name form holds a zero byte, so the expected text is built with a length; taken
  // from the plain literal it would end after "Cube".
  for (const Case& lCase : {Case{5000, "Cube", false, "Cube"},
                            Case{5800, "Model::Cube", true, std::string("Cube\0\1Model", 10)},
                            Case{5800, "Model::Cube", false, "Model::Cube"},
                            Case{5800, "Cube", false, "Cube"}}) {
    SCOPED_TRACE(std::to_string(lCase.mVersion) + " " + lCase.mName);
    const std::string lPath = PathOf("forms.fbx");
    WriteFbx5File(lPath, true, lCase.mVersion, CubeScene(), [&lCase](KFbx& pFbx) {
      BeginBlock(pFbx, "Takes");
      pFbx.FieldWriteStringField("Current", "Walk");
      BeginBlock(pFbx, "Take", "Walk");
      WriteSpan(pFbx, "LocalTime", 0.0, 1.0);
      WriteSpan(pFbx, "ReferenceTime", 0.0, 1.0);
      pFbx.FieldWriteBegin("Model");
      if (lCase.mObjectForm) {
        pFbx.FieldWriteString(lCase.mName);
      } else {
        pFbx.FieldWriteVerbatimString(lCase.mName);
      }
      pFbx.FieldWriteBlockBegin();
      WriteTranslationXChannel(pFbx, {{0.5, 3.0f}});
      EndBlock(pFbx);
      EndBlock(pFbx);
      EndBlock(pFbx);
    });
    // The take's model is stored in the form of the case.
    const FileBytes lBytes = ReadFileBytes(lPath);
    const std::string lText(lBytes.begin(), lBytes.end());
    // The search begins at the take's name, so that a Cube written before it cannot stand in for
    // the take's model.
    const size_t lTake = lText.find("Walk");
    ASSERT_NE(lTake, std::string::npos);
    EXPECT_NE(lText.find(lCase.mStored, lTake), std::string::npos);
    ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
    KFCurve* lCurve = TranslationX(Child("Cube"), "Walk");
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 1);
    EXPECT_EQ(lCurve->KeyGetTime(0), Seconds(0.5));
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(0), 3.0f);
  }
}

TEST_F(Fbx5TakeFiles, AMissingTakeFileFailsOnlyFilesBeforeVersion2000) {
  // Run names a take file that is not there. From version 2000 on the reader falls back on the
  // take's inline block; for an older file the import fails.
  for (int lVersion : {5000, 1000}) {
    SCOPED_TRACE(lVersion);
    const std::string lPath = PathOf("old.fbx");
    // Version 1000 stands for an ASCII file of the oldest kind.
    WriteFbx5File(lPath, false, lVersion, CubeScene(), WriteFbx5Takes);
    const bool lOk = ImportWithFileOptions(lPath);
    EXPECT_EQ(lOk, lVersion >= 2000) << mErrorText;
  }
}

#ifdef __unix__
// The pipe is called Run.tak, the name under which ATakeFileBesideTheMainFileIsRead shows the
// reader to look for Run's content.
TEST_F(Fbx5TakeFiles, ATakeFileNameNamingAPipeIsNotOpened) {
  // Opening a pipe for reading would wait for a writer for ever.
  ASSERT_EQ(mkfifo(PathOf("Run.tak").c_str(), 0600), 0);
  const std::string lPath = PathOf("main.fbx");
  WriteFbx5File(lPath, true, 5000, CubeScene(), WriteFbx5Takes);
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  KFCurve* lCurve = TranslationX(Child("Cube"), "Run");
  ASSERT_NE(lCurve, nullptr);
  // Two keys are those of the inline block: the pipe is passed over as if no take file were there.
  EXPECT_EQ(lCurve->KeyGetCount(), 2);
}
#endif

TEST_F(Fbx5TakeFiles, ATakeFileBesideTheMainFileIsRead) {
  // The take file holds the take's content at its top level.
  WriteFbx5File(PathOf("Run.fbx"), true, 5800, {}, [](KFbx& pFbx) {
    pFbx.FieldWriteStringField("Comments", "from the take file");
    BeginBlock(pFbx, "Model", "Model::Cube");
    WriteTranslationXChannel(pFbx, {{4.0, 9.0f}});
    EndBlock(pFbx);
  });
  // Written under an .fbx name and then renamed, as the reader looks for the take file as Run.tak
  // beside the main file.
  std::filesystem::rename(PathOf("Run.fbx"), PathOf("Run.tak"));
  const std::string lPath = PathOf("main.fbx");
  WriteFbx5File(lPath, true, 5000, CubeScene(), WriteFbx5Takes);
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  EXPECT_EQ(mScene->GetTakeInfo(KString("Run"))->mDescription, "from the take file");
  KFCurve* lCurve = TranslationX(Child("Cube"), "Run");
  ASSERT_NE(lCurve, nullptr);
  // One key, not three: the take file replaces the inline block and is not merged with it.
  ASSERT_EQ(lCurve->KeyGetCount(), 1);
  EXPECT_EQ(lCurve->KeyGetTime(0), Seconds(4.0));
}

TEST_F(Fbx5TakeFiles, AnEncipheredTakeFileIsOpenedAsTheMainFileIs) {
  // The take file as the field file writer makes an enciphered file, with
  // the take's content at its top level; the main file's own "Run" block
  // holds other keys. Both readers take the content from the take file.
  {
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectCreate(PathOf("Run.fbx").c_str(), true, true, nullptr));
    lFile.FieldWriteStringField("Comments", "from the take file");
    BeginBlock(lFile, "Model", "Model::Cube");
    WriteTranslationXChannel(lFile, {{4.0, 9.0f}});
    EndBlock(lFile);
    // A negative id means that no error was recorded. It is checked before closing, so that a
    // failed write shows up here and not as a failed read.
    ASSERT_LT(lFile.GetLastErrorID(), 0) << lFile.GetLastErrorString();
    lFile.ProjectClose();
  }
  std::filesystem::rename(PathOf("Run.fbx"), PathOf("Run.tak"));
  // The same scene in the FBX 6 layout, where the model is declared among the objects and joined
  // to the scene by a connection instead of standing at the top level.
  const std::vector<TField> lFbx6Scene = {
      Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
      Block("Objects", {}, {Block("Model", {S("Model::Cube"), S("Null")}, {})}),
      Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::Cube"), S("Model::Scene")})})};
  for (const int lVersion : {5000, 6100}) {
    SCOPED_TRACE(lVersion);
    const std::string lPath = PathOf("main.fbx");
    WriteFbx5File(lPath, true, lVersion, lVersion < 6000 ? CubeScene() : lFbx6Scene, WriteFbx5Takes);
    // Without this the second round could pass on the Cube and the Run that the first round left
    // in the scene.
    mScene->Clear();
    ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
    const KFbxTakeInfo* lRun = mScene->GetTakeInfo(KString("Run"));
    ASSERT_NE(lRun, nullptr);
    EXPECT_EQ(lRun->mDescription, "from the take file");
    KFCurve* lCurve = TranslationX(Child("Cube"), "Run");
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 1);
    EXPECT_EQ(lCurve->KeyGetTime(0), Seconds(4.0));
  }
}

// Settings ----------------------------------------------------------------------

using Fbx5Settings = Fbx5ReaderTest;

TEST_F(Fbx5Settings, LightSettingsOfTheFbx5Layout) {
  const std::string lPath = PathOf("light.fbx");
  WriteFbx5File(lPath, true, 5000,
                {Block("AmbientRenderSettings", {}, {Field("AmbientLightColor", {D(0.1), D(0.2), D(0.3), D(0.5)})}),
                 Block("FogOptions", {}, {Field("FlogEnable", {I(1)}), Field("FogMode", {I(2)}),
                                          Field("FogColor", {D(0.5), D(0.25), D(0.125), D(0.0)})}),
                 Block("ShadowPlanes", {}, {Field("Count", {I(3)}),
                                            Field("Plane", {D(1), D(2), D(3), D(0), D(0), D(1), I(0)}),
                                            Field("Plane", {D(4), D(5), D(6), D(1), D(0), D(0), I(1)}),
                                            Field("UseShadow", {I(1)}),
                                            Field("ShadowIntensity", {D(500.0)})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
  EXPECT_DOUBLE_EQ(lLight.GetAmbientColor().blue, 0.3);
  EXPECT_TRUE(lLight.GetFogEnable());
  EXPECT_EQ(lLight.GetFogMode(), 2);
  // Fields a present block lacks take the block's defaults.
  EXPECT_DOUBLE_EQ(lLight.GetFogEnd(), 0.0);
  EXPECT_DOUBLE_EQ(lLight.GetFogColor().green, 0.25);
  // The file's fourth value is 0, yet alpha is 1: the fog colour's alpha does not follow the file.
  EXPECT_DOUBLE_EQ(lLight.GetFogColor().alpha, 1.0);
  // Three planes announced, two present: two read.
  ASSERT_EQ(lLight.GetShadowPlaneCount(), 2);
  // The last of a plane's seven values is its enable flag, 0 for the first plane, and the first
  // three are its origin, so the second plane's z is 6.
  EXPECT_FALSE(lLight.GetShadowPlane(0)->mEnable);
  EXPECT_DOUBLE_EQ(lLight.GetShadowPlane(1)->mOrigin[2], 6.0);
  EXPECT_TRUE(lLight.GetShadowEnable());
  // The 500 of the file is cut to an upper limit of 300.
  EXPECT_DOUBLE_EQ(lLight.GetShadowIntensity(), 300.0);
}

TEST_F(Fbx5Settings, FogIsSwitchedByFlogEnableAndNoShadowPlaneCountReadsNothing) {
  const std::string lPath = PathOf("fog.fbx");
  WriteFbx5File(lPath, true, 5000,
                {Block("AmbientRenderSettings", {}, {}),
                 Block("FogOptions", {}, {Field("FogEnable", {I(1)})}),
                 Block("ShadowPlanes", {}, {Field("Count", {I(0)}),
                                            Field("Plane", {D(1), D(2), D(3), D(0), D(0), D(1), I(1)}),
                                            Field("UseShadow", {I(1)}), Field("ShadowIntensity", {D(5.0)})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
  // The reader takes the switch from FlogEnable, as the test above shows, so FogEnable at 1 leaves
  // fog off. The odd spelling belongs to the files being read and has to stay.
  EXPECT_FALSE(lLight.GetFogEnable());
  // Present blocks without their colours keep the default colours.
  EXPECT_DOUBLE_EQ(lLight.GetAmbientColor().red, 0.4);
  EXPECT_DOUBLE_EQ(lLight.GetFogColor().red, 1.0);
  // A count of 0 ends the matter: the plane that follows, UseShadow 1 and the intensity 5 all have
  // no effect.
  EXPECT_EQ(lLight.GetShadowPlaneCount(), 0);
  EXPECT_FALSE(lLight.GetShadowEnable());
  EXPECT_DOUBLE_EQ(lLight.GetShadowIntensity(), 0.0);
}

TEST_F(Fbx5Settings, TimeModeFromFrameRateOrFileCode) {
  struct Case {
    std::vector<TField> mFields;
    int mMode;
  };
  // A FrameRate other than zero decides: 24 gives mode 11 although TimeMode is 2. A zero or absent
  // rate leaves it to TimeMode, where 2 gives mode 10 and 1 gives mode 11. With neither the mode
  // is 6, the one the scene keeps when settings are not read.
  const Case kCases[] = {
      {{Field("FrameRate", {S("0.0")}), Field("TimeMode", {I(2)})}, 10},
      {{Field("FrameRate", {S("24")}), Field("TimeMode", {I(2)})}, 11},
      {{Field("TimeMode", {I(1)})}, 11},
      {{Field("FrameRate", {S("0.0")})}, 6},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mMode);
    std::vector<TField> lSettings = lCase.mFields;
    lSettings.push_back(Field("TimeFormat", {I(0)}));
    // Three entries are named TimeMarker: a full block, a field with no block and an empty block.
    // The middle one makes no marker, so there are two, and ReferenceTimeIndex 1 picks the one
    // from the empty block.
    lSettings.push_back(Block("TimeMarker", {S("Marker::First")}, {Field("Time", {L(KTIME_TICKS_PER_SECOND)}), Field("Loop", {I(1)})}));
    lSettings.push_back(Field("TimeMarker", {S("NoBlock")}));
    lSettings.push_back(Block("TimeMarker", {S("Second")}, {}));
    lSettings.push_back(Field("ReferenceTimeIndex", {I(1)}));
    const std::string lPath = PathOf("time.fbx");
    WriteFbx5File(lPath, true, 5000,
                  {Block("Settings", {}, lSettings),
                   Block("RendererSetting", {}, {Field("DefaultCamera", {S("Model::Producer Top")}),
                                                 Field("DefaultViewingMode", {I(2)})})});
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxGlobalTimeSettings& lTime = mScene->GetGlobalTimeSettings();
    EXPECT_EQ(lTime.GetTimeMode(), lCase.mMode);
    EXPECT_EQ(lTime.GetTimeProtocol(), 0);
    ASSERT_EQ(lTime.GetTimeMarkerCount(), 2);
    EXPECT_EQ(lTime.GetTimeMarker(0)->mName, "First");
    EXPECT_TRUE(lTime.GetTimeMarker(0)->mLoop);
    EXPECT_EQ(lTime.GetTimeMarker(0)->mTime, Seconds(1.0));
    EXPECT_EQ(lTime.GetCurrentTimeMarker(), 1);
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetDefaultViewingMode(), 2);
  }
}

TEST_F(Fbx5Settings, ProducerCamerasOfTheSettings) {
  const std::string lPath = PathOf("producers.fbx");
  WriteFbx5File(lPath, true, 5000,
                {Block("Settings", {},
                       {Block("Camera", {S("Model::Producer Top")},
                              {Field("Version", {I(232)}), Block("Limits", {}, {Field("TAuto", {I(1)})}),
                               Field("Version", {I(220)}), Field("Type", {I(1)}),
                               Field("NearPlane", {D(2.0)}), Field("FocalLength", {D(80.0)})}),
                        Block("Camera", {S("Producer Bottom")}, {Field("FarPlane", {D(900.0)})}),
                        Block("Camera", {S("Model::Elsewhere")}, {Field("NearPlane", {D(7.0)})}),
                        Field("Camera", {S("Producer Left")}),
                        Field("FrameRate", {S("25")})})});
  KFbxGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
  const double lDefaultNear = lCameras.GetCameraProducerLeft()->GetNearPlane();
  // Elsewhere's near plane is 7, so the default has to differ from it, or a value put into the
  // wrong camera would not be seen.
  ASSERT_NE(lDefaultNear, 7.0);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // Type 1 is found behind a second Version field and a Limits block, and the camera by its name
  // with the "Model::" prefix; Producer Bottom is found without one.
  EXPECT_EQ(lCameras.GetCameraProducerTop()->GetCameraProjectionType(), 1);
  EXPECT_DOUBLE_EQ(lCameras.GetCameraProducerTop()->GetNearPlane(), 2.0);
  EXPECT_NEAR(lCameras.GetCameraProducerTop()->GetDefaultFocalLength(), 80.0, 1e-9);
  EXPECT_DOUBLE_EQ(lCameras.GetCameraProducerBottom()->GetFarPlane(), 900.0);
  // Other names and a camera without a block leave the defaults.
  for (KFbxCamera* lOther : {lCameras.GetCameraProducerLeft(), lCameras.GetCameraProducerFront()}) {
    EXPECT_DOUBLE_EQ(lOther->GetNearPlane(), lDefaultNear);
  }
  EXPECT_EQ(mScene->GetGlobalTimeSettings().GetTimeMode(), 10);
}

TEST_F(Fbx5Settings, GlobalSettingsOffKeepsTheDefaults) {
  const std::string lPath = PathOf("off.fbx");
  WriteFbx5File(lPath, true, 5000,
                {Block("FogOptions", {}, {Field("FlogEnable", {I(1)})}),
                 Block("Settings", {}, {Field("FrameRate", {S("24")})})});
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // Both blocks in the file differ from the defaults, so the checks below would fail if either
  // were read: fog would be on, and a rate of 24 would give mode 11.
  lOptions->SetBoolOption("GLOBAL SETTINGS", false);
  ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
  EXPECT_FALSE(mScene->GetGlobalLightSettings().GetFogEnable());
  EXPECT_EQ(mScene->GetGlobalTimeSettings().GetTimeMode(), 6);
}

TEST_F(Fbx5Settings, TheObjectLayoutReadsItsSettingsInsideVersion5) {
  const std::string lPath = PathOf("v5.fbx");
  WriteFbx5File(lPath, true, 5800,
                {Block("Definitions", {}, {}), Block("FogOptions", {}, {Field("FogMode", {I(3)})}),
                 Block("Version5", {}, {Block("FogOptions", {}, {Field("FlogEnable", {I(1)})}),
                                        Block("Settings", {}, {Block("Camera", {S("Producer Top")}, {Field("NearPlane", {D(2.0)})}),
                                                               Field("FrameRate", {S("25")})})})});
  const double lDefaultNear = mScene->GetGlobalCameraSettings().GetCameraProducerTop()->GetNearPlane();
  // The default must differ from the 2 that the file's camera holds, as the comparison after the
  // import would otherwise prove nothing.
  ASSERT_NE(lDefaultNear, 2.0);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // The object layout keeps its producer cameras among the models.
  EXPECT_DOUBLE_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerTop()->GetNearPlane(), lDefaultNear);
  EXPECT_TRUE(mScene->GetGlobalLightSettings().GetFogEnable());
  // Mode 3 stands in the FogOptions outside Version5, which is not used; the block inside has no
  // FogMode and so takes the default 0.
  EXPECT_EQ(mScene->GetGlobalLightSettings().GetFogMode(), 0);
  EXPECT_EQ(mScene->GetGlobalTimeSettings().GetTimeMode(), 10);
}

// Camera switcher numbers ----------------------------------------------------------

TEST_F(Fbx5Settings, CameraSwitcherNumbersBecomeCameraPositions) {
  KFbxNode* lRoot = mScene->GetRootNode();
  // The nodes go under the root as A, then B, and this order gives the cameras their positions, 1
  // and 2.
  for (const char* lName : {"A", "B"}) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lName);
    lNode->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    lRoot->AddChild(lNode);
  }
  KFbxNode* lSwitcherNode = mScene->GetCameraSwitcherNode();
  ASSERT_NE(lSwitcherNode, nullptr);
  KFbxCameraSwitcher* lSwitcher = lSwitcherNode->GetCameraSwitcher();
  ASSERT_NE(lSwitcher, nullptr);
  // The names say what the switcher's numbers mean, counted from 1: 1 is B, 2 is A and 3 is Gone,
  // for which the scene has no camera.
  lSwitcher->ClearCameraNames();
  lSwitcher->AddCameraName("B");
  lSwitcher->AddCameraName("A");
  lSwitcher->AddCameraName("Gone");
  KFCurve* lCurve = lSwitcherNode->GetDefaultTakeNode()->GetCameraIndex();
  ASSERT_NE(lCurve, nullptr);
  const float kValues[] = {1.0f, 2.0f, 0.0f, 3.0f, 4.0f};
  lCurve->KeyPreallocate(5);
  for (int i = 0; i < 5; ++i) lCurve->KeySet(i, Seconds(i), kValues[i]);
  // The curve's own value is separate from its keys and has to be remapped too: 2 means A, which
  // is camera 1.
  lCurve->SetValue(2.0f);
  KFbxReaderFbx::RemapCameraSwitcherIndices(*mScene);
  // B, A over cameras A, B: 1 and 2 swap; 0, a name without camera (3) and
  // n + 1 keep their numbers.
  const float kExpected[] = {2.0f, 1.0f, 0.0f, 3.0f, 4.0f};
  // Key 0 holds 1, which is B, the second camera, and becomes 2. Each number has to be translated
  // from its old value, since replacing 1 by 2 and then 2 by 1 over the whole curve would undo the
  // swap.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(lCurve->KeyGetValue(i), kExpected[i]) << i;
  EXPECT_FLOAT_EQ(lCurve->GetValue(), 1.0f);
}


// A take whose "Transform" channel of "Cube" runs through the time warp 1:
// T/X goes from 0 to 8 over 4 s, the warp from 0 to 4 s over 2 s.
void WriteWarpedTake(KFbx& pFbx) {
  BeginBlock(pFbx, "Takes");
  BeginBlock(pFbx, "Take", "Run");
  WriteWarpedCubeTake(pFbx);
  EndBlock(pFbx);
  EndBlock(pFbx);
}

TEST_F(Fbx5TakeFiles, TimeWarpsStayOrAreBakedIntoTheCurves) {
  const std::string lPath = PathOf("warp.fbx");
  WriteFbx5File(lPath, true, 5000, CubeScene(), WriteWarpedTake);
  for (bool lMerge : {false, true}) {
    SCOPED_TRACE(lMerge);
    KFbxStreamOptionsFbxReader* lOptions = FileOptions(lPath);
    ASSERT_NE(lOptions, nullptr);
    lOptions->SetBoolOption("MERGE LAYER AND TIMEWARP", lMerge);
    ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
    KFbxTakeNode* lTake = nullptr;
    for (int i = 0; i < Child("Cube")->GetTakeNodeCount(); ++i) {
      if (KString(Child("Cube")->GetTakeNodeName(i)) == "Run") lTake = Child("Cube")->GetTakeNode(i);
    }
    ASSERT_NE(lTake, nullptr);
    KFCurveNode* lT = lTake->GetKFCurveNode()->FindByName("Transform/T");
    ASSERT_NE(lT, nullptr);
    // The warp stays with its channel, which keeps it alive.
    ASSERT_NE(lT->GetTimeWarp(), nullptr);
    KFCurve* lX = lTake->GetTransformTranslationX();
    ASSERT_NE(lX, nullptr);
    if (!lMerge) {
      EXPECT_EQ(lX->KeyGetCount(), 2);
      continue;
    }
    // Baked over the warp's two seconds: at 1 s the warp gives 2 s, where
    // T/X is 4.
    ASSERT_GT(lX->KeyGetCount(), 2);
    // The spacing of the baked keys is not assumed. The loop looks for a key at exactly 1 s, and
    // lFound keeps the test from passing when there is none.
    bool lFound = false;
    for (int k = 0; k < lX->KeyGetCount(); ++k) {
      if (lX->KeyGetTime(k) == Seconds(1.0)) {
        lFound = true;
        // T/X rises by 8 / 4 = 2 a second, so at the warped time of 2 s it is 4; without the warp
        // it would be 2.
        EXPECT_NEAR(lX->KeyGetValue(k), 4.0f, 1e-3);
      }
    }
    EXPECT_TRUE(lFound);
  }
}

TEST_F(Fbx5TakeFiles, ACurveOfOneKeyKeepsItsKeyAndLosesItsWarp) {
  KFCurveNode* lWarp = testing_curves::Leaf("TimeWarp");
  testing_curves::AddKey(lWarp->GetKFCurve(), Seconds(0.0), 0.0f);
  testing_curves::AddKey(lWarp->GetKFCurve(), Seconds(1.0), 2.0f);
  KFCurveNode* lNode = testing_curves::Leaf("X");
  testing_curves::AddKey(lNode->GetKFCurve(), Seconds(0.5), 3.0f);
  ASSERT_TRUE(lNode->SetTimeWarp(lWarp));
  ApplyTimeWarpToCurveNode(lNode, lWarp);
  // The warp is released even though nothing was baked. lWarp points to a deleted node from here
  // on and must not be used again.
  EXPECT_EQ(lNode->GetTimeWarp(), nullptr);
  // With a single key there is no stretch of curve to bake, so the key stays at its time and is
  // not moved to a warped one.
  ASSERT_EQ(lNode->GetKFCurve()->KeyGetCount(), 1);
  EXPECT_EQ(lNode->GetKFCurve()->KeyGetTime(0), Seconds(0.5));
  // Letting go of the warp deleted it: it had no other user.
  DeleteCurveObject(lNode);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
