// zevude-convert's options and what it shows: the password of protected FBX
// files, embedded media, the readers' and writers' messages, and the progress
// line on a terminal.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "converthelpers.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

size_t OptionOccurrences(const std::string& pText, const std::string& pPart) {
  size_t lCount = 0;
  for (size_t i = pText.find(pPart); i != std::string::npos; i = pText.find(pPart, i + 1)) ++lCount;
  return lCount;
}

TEST_F(ConvertTest, PasswordProtectsTheOutputAndOpensTheInput) {
  const std::string lSource = WriteSource();
  const std::string lProtected = PathOf("protected.fbx");
  RunResult lRun = RunConvert({"--password", "s3cret", lSource, lProtected});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;

  // The toolkit refuses the file without its password and reads it with it.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lError;
  EXPECT_FALSE(ReadFile(*mManager, lProtected, *lScene, lError));
  EXPECT_TRUE(ReadFile(*mManager, lProtected, *lScene, lError, "s3cret")) << lError;
  EXPECT_EQ(CollectMeshes(*lScene).size(), 3u);

  const std::string lWrongPassword =
      "zevude-convert: cannot read '" + lProtected +
      "': File is password protected and the provided password is wrong.";
  // Without a password the file needs one: not a wrong one.
  lRun = RunConvert({lProtected, PathOf("a.obj")});
  EXPECT_EQ(lRun.mExitCode, 1);
  EXPECT_EQ(LastLine(lRun.mErr), "zevude-convert: cannot read '" + lProtected +
                                     "': File is password protected: give its password with "
                                     "--password");
  lRun = RunConvert({"--password", "guess", lProtected, PathOf("a.obj")});
  EXPECT_EQ(lRun.mExitCode, 1);
  EXPECT_EQ(LastLine(lRun.mErr), lWrongPassword);

  // With the password the file converts, into a file without protection;
  // the password served the input only, so nothing is said about the
  // output's protection.
  lRun = RunConvert({"--password", "s3cret", lProtected, PathOf("open.obj")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_EQ(lRun.mErr.find("not protected"), std::string::npos) << lRun.mErr;
  lScene->Clear();
  EXPECT_TRUE(ReadFile(*mManager, PathOf("open.obj"), *lScene, lError)) << lError;
  EXPECT_EQ(CollectMeshes(*lScene).size(), 3u);
}

TEST_F(ConvertTest, EmbedMediaStoresTheTextureImageInTheFile) {
  const std::string lMedium = PathOf("brick.raw");
  const std::string lBytes = "MEDIUM-BYTES-0123456789-unique";
  WriteText(lMedium, lBytes);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  AddMedium(*mManager, *lScene, lMedium);
  const std::string lSource = PathOf("source.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  ASSERT_EQ(OptionOccurrences(FileText(lSource), lBytes), 0u);

  RunResult lRun = RunConvert({"--embed-media", lSource, PathOf("embedded.fbx")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_EQ(OptionOccurrences(FileText(PathOf("embedded.fbx")), lBytes), 1u);
  lRun = RunConvert({"--embed-media", "--fbx-version", "5", lSource, PathOf("embedded5.fbx")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_EQ(OptionOccurrences(FileText(PathOf("embedded5.fbx")), lBytes), 1u);
  lRun = RunConvert({lSource, PathOf("plain.fbx")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_EQ(OptionOccurrences(FileText(PathOf("plain.fbx")), lBytes), 0u);
}

// A medium to embed that is not there fails nothing: the write warns, as
// one without embedding does, naming it with the reason, and the file names
// it as such a write does.
TEST_F(ConvertTest, AMissingMediumToEmbedIsWarnedAboutAndNamed) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "gone");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "gonetex");
  const std::string lMissing = PathOf("missing.raw");
  lVideo->SetFileName(lMissing.c_str());
  lTexture->ConnectSrcObject(lVideo);
  lScene->ConnectSrcObject(lVideo);
  lScene->ConnectSrcObject(lTexture);
  const std::string lSource = PathOf("source.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  for (const char* lVersion : {"6", "5"}) {
    SCOPED_TRACE(lVersion);
    const std::string lOut = PathOf(std::string("embedded") + lVersion + ".fbx");
    const RunResult lRun = RunConvert({"--embed-media", "--fbx-version", lVersion, lSource, lOut});
    EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    const std::string lWarning =
        lOut + ": Warning: media file \"" + lMissing + "\" not embedded: No such file or directory\n";
    EXPECT_NE(lRun.mErr.find(lWarning), std::string::npos) << lRun.mErr;
    EXPECT_EQ(lRun.mErr.find(lWarning), lRun.mErr.rfind(lWarning)) << lRun.mErr;
    EXPECT_NE(FileText(lOut).find("missing.raw"), std::string::npos);
  }
}

// A password that the output cannot hold does not stop the conversion: the
// output is written without protection and a warning says so.
struct PasswordCase {
  const char* mLabel;
  std::vector<std::string> mOptions;
  const char* mOutput;
  // The warning after "OUT: ", or "" for an output that holds the password.
  const char* mWarning;
};

const PasswordCase kPasswords[] = {
    {"BinaryFbx", {}, "out.fbx", ""},
    {"BinaryFbx5", {"--fbx-version", "5"}, "out.fbx", ""},
    {"AsciiFbx", {"--ascii"}, "out.fbx",
     "Warning: the output is not protected: an ASCII FBX file holds no password"},
    {"Collada", {}, "out.dae", "Warning: the output is not protected: a Collada file holds no password"},
    {"Obj", {}, "out.obj", "Warning: the output is not protected: an OBJ file holds no password"},
    {"ThreeDs", {}, "out.3ds", "Warning: the output is not protected: a 3DS file holds no password"},
    {"Dxf", {}, "out.dxf", "Warning: the output is not protected: a DXF file holds no password"},
};

class ConvertPassword : public ConvertTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(ConvertPassword, AnOutputThatCannotHoldItIsWrittenWithAWarning) {
  const PasswordCase& lCase = GetParam();
  const std::string lOut = PathOf(lCase.mOutput);
  std::vector<std::string> lArguments = lCase.mOptions;
  for (const std::string& lArgument : {std::string("--password"), std::string("s3cret"),
                                       std::string(ZEVUDE_TEST_DATA_DIR) + "/formats/small.obj",
                                       lOut}) {
    lArguments.push_back(lArgument);
  }
  const RunResult lRun = RunConvert(lArguments);
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  const std::string lWarning = *lCase.mWarning ? lOut + ": " + lCase.mWarning + "\n" : "";
  EXPECT_EQ(lRun.mErr.find("not protected") == std::string::npos, lWarning.empty()) << lRun.mErr;
  if (!lWarning.empty()) {
    EXPECT_NE(lRun.mErr.find(lWarning), std::string::npos) << lRun.mErr;
  }
  // What was written reads back, without the password for an unprotected one.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lError;
  EXPECT_EQ(ReadFile(*mManager, lOut, *lScene, lError), !lWarning.empty()) << lError;
  EXPECT_TRUE(ReadFile(*mManager, lOut, *lScene, lError, "s3cret")) << lError;
}

INSTANTIATE_TEST_SUITE_P(Outputs, ConvertPassword, ::testing::ValuesIn(kPasswords),
                         [](const ::testing::TestParamInfo<PasswordCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

// An OBJ file whose material library is missing gets one warning for the
// library and one for the materials it names, however often each is used.
TEST_F(ConvertTest, AMissingMaterialLibraryIsReportedOncePerName) {
  std::string lText = "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int i = 0; i < 200; ++i) lText += i % 2 ? "usemtl red\nf 1 2 3\n" : "usemtl blue\nf 1 2 3\n";
  const std::string lInput = PathOf("uses.obj");
  WriteText(lInput, lText);
  const RunResult lRun = RunConvert({lInput, PathOf("out.fbx")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_EQ(lRun.mErr, lInput + ": Warning: Unable to load material library\n" + lInput +
                           ": Warning: Unable to read material \"blue\" in .mtl file: no material "
                           "library the file names could be read, so the faces that use it have "
                           "no material (and 1 more like it)\n");
}

// Converting a fixture prints what its reader or the writer reported, each
// line after the name of the file it is about.
struct MessageCase {
  const char* mLabel;
  const char* mFixture;
  const char* mOutput;
  // The line expected, after "FILE: " (the input's name for the reader's
  // messages, the output's for the writer's).
  const char* mLine;
  bool mFromWriter;
};

const MessageCase kMessages[] = {
    {"ObjReaderMessage", "formats/small.obj", "out.dae",
     "Warning: Object not supported : l, first in group \"floor_tiles\": polylines are not kept, as "
     "the meshes read hold faces only",
     false},
    {"ColladaReaderReport", "collada/scene.dae", "out.fbx",
     "Warning: Material parameter not supported: reflective", false},
    // What is not kept, and why, in words: one small fixture each.
    {"ObjMaterialWithoutLibrary", "formats/usemtl_nolibrary.obj", "out.fbx",
     "Warning: Unable to read material \"Default\" in .mtl file: the file names no material "
     "library (mtllib) before it, so the faces that use it have no material",
     false},
    {"ColladaMorphWithoutMethod", "collada/morph_no_method.dae", "out.fbx",
     "Warning: Morph Low-morph has method NORMALIZED (the default: it gives none), which is not "
     "supported. Morph will be read as RELATIVE: its targets become shapes of the mesh with their "
     "weights, and the toolkit's shapes keep no blending method",
     false},
    {"ColladaExtraOfAnotherProgram", "collada/extra_technique.dae", "out.fbx",
     "Warning: Extra node is not supported in node \"Lamp\": its <extra> holds data for other "
     "programs (technique profile \"MAX3D\"), which the toolkit does not read",
     false},
    {"ColladaWriterLinkMode", "fbx/fbx5_scene.fbx", "out.dae",
     "Warning: link \"Hips\"'s mode Additive is not written: Collada skins hold no link mode, and the "
     "skin of mesh \"Box\" is written with its weights as they stand",
     true},
    {"ColladaWriterReport", "3ds/scene.3ds", "out.dae",
     // Two markers, one kind of line: the first names its node, the count
     // the other.
     "Warning: Marker not supported by COLLADA. Node \"spot_Target\" will lose its geometric "
     "information. The node transforms will be saved (and 1 more like it).",
     true},
};

class ConvertMessages : public ConvertTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ConvertMessages, PrintsTheReportsOfTheReaderAndTheWriter) {
  const MessageCase& lCase = GetParam();
  const std::string lInput = std::string(ZEVUDE_TEST_DATA_DIR) + "/" + lCase.mFixture;
  const std::string lOutput = PathOf(lCase.mOutput);
  const RunResult lRun = RunConvert({lInput, lOutput});
  EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  const std::string lLine = (lCase.mFromWriter ? lOutput : lInput) + ": " + lCase.mLine + "\n";
  const size_t lAt = lRun.mErr.find(lLine);
  EXPECT_NE(lAt, std::string::npos) << lRun.mErr;
  // Once, though the report reaches both the message and the notification.
  if (lAt != std::string::npos) {
    EXPECT_EQ(lRun.mErr.find(lLine, lAt + 1), std::string::npos) << lRun.mErr;
  }
  EXPECT_EQ(lRun.mErr.find("zevude-convert:"), std::string::npos) << lRun.mErr;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConvertMessages, ::testing::ValuesIn(kMessages),
                         [](const ::testing::TestParamInfo<MessageCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

TEST_F(ConvertTest, ShowsProgressOnlyOnATerminal) {
  const std::string lSource = WriteSource();
  const std::string lOutput = PathOf("out.fbx");
  const RunResult lTerminal = RunConvert({lSource, lOutput}, true);
  ASSERT_EQ(lTerminal.mExitCode, 0) << lTerminal.mErr;
  // The FBX reader and writer say what each step does; a single step is not
  // counted ("step 1 of 1" says nothing); each phase's line is cleared when
  // it ends.
  for (const std::string& lPart :
       {"\rzevude-convert: reading " + lSource, "\rzevude-convert: writing " + lOutput,
        std::string(": Reading objects"), std::string(": Storing models"), std::string("\r\033[K")}) {
    EXPECT_NE(lTerminal.mErr.find(lPart), std::string::npos) << lPart << " in " << lTerminal.mErr;
  }
  EXPECT_EQ(lTerminal.mErr.find("step 1 of 1"), std::string::npos) << lTerminal.mErr;
  EXPECT_EQ(lTerminal.mErr.rfind("\r\033[K"), lTerminal.mErr.size() - 4) << lTerminal.mErr;

  // Standard error a file: no progress line.
  const RunResult lPipe = RunConvertProgram({lSource, PathOf("again.fbx")});
  ASSERT_EQ(lPipe.mExitCode, 0) << lPipe.mErr;
  EXPECT_EQ(lPipe.mErr, "");
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
