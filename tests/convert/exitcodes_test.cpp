// zevude-convert's exit codes and the one-line reasons of its failures, a
// table of cases: 3 for a command line it does not take (an output no writer
// takes among them), 1 when the read fails, 2 when the write fails, 0 for
// --help. Each reason is printed once, on the last line, and names the file.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "converthelpers.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

struct FailureCase {
  const char* mLabel;
  // "{in}" stands for the source file, "{dir}" for the scratch folder and
  // "{obj}" for an OBJ fixture.
  std::vector<std::string> mArguments;
  int mExitCode;
  // The reason: the last line of standard error, after "zevude-convert: ".
  const char* mReason;
  // Run by the program too, which must end with the same status and print
  // the same as the run in this process (one case of each exit code).
  bool mThroughProgram = false;
};

const FailureCase kFailures[] = {
    {"NoFile", {}, 3, "an input and an output file are needed (see zevude-convert --help)", true},
    {"OneFile", {"{in}"}, 3, "an input and an output file are needed (see zevude-convert --help)"},
    {"ThreeFiles", {"{in}", "{dir}/a.obj", "{dir}/b.obj"}, 3,
     "only one input and one output file are taken (see zevude-convert --help)"},
    {"UnknownOption", {"--triangulate", "{in}", "{dir}/a.obj"}, 3,
     "unknown option --triangulate (see zevude-convert --help)"},
    {"OptionWithoutValue", {"{in}", "{dir}/a.fbx", "--password"}, 3,
     "option --password needs a value (see zevude-convert --help)"},
    {"VersionOtherThan5Or6", {"--fbx-version", "7", "{in}", "{dir}/a.fbx"}, 3,
     "--fbx-version takes 5 or 6, not \"7\" (see zevude-convert --help)"},
    {"OptionTwice", {"--ascii", "{in}", "--ascii", "{dir}/a.fbx"}, 3,
     "option --ascii is given twice (see zevude-convert --help)"},
    {"AsciiForObj", {"--ascii", "{in}", "{dir}/a.obj"}, 3, "--ascii applies to FBX output only"},
    {"VersionForCollada", {"--fbx-version", "5", "{in}", "{dir}/a.dae"}, 3,
     "--fbx-version applies to FBX output only"},
    {"EmbeddingInAscii", {"--embed-media", "--ascii", "{in}", "{dir}/a.fbx"}, 3,
     "--embed-media needs a binary FBX output (an ASCII file stores no media)"},
    {"InputAsOutput", {"{in}", "{in}"}, 3,
     "'{in}' and '{in}' are the same file; the input is never overwritten"},
    {"MissingInput", {"{dir}/missing.fbx", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/missing.fbx': No such file or directory", true},
    {"FolderAsInput", {"{dir}/folder.fbx", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/folder.fbx': it is a folder"},
    // A folder, and an empty file, get one reason whatever the name.
    {"FolderAsObjInput", {"{dir}/folder.obj", "{dir}/a.fbx"}, 1,
     "cannot read '{dir}/folder.obj': it is a folder"},
    {"FolderWithoutExtensionAsInput", {"{dir}/folder", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/folder': it is a folder"},
    {"EmptyFbx", {"{dir}/empty.fbx", "{dir}/a.obj"}, 1, "cannot read '{dir}/empty.fbx': The file is empty"},
    {"EmptyCollada", {"{dir}/empty.dae", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/empty.dae': The file is empty"},
    {"Empty3ds", {"{dir}/empty.3ds", "{dir}/a.obj"}, 1, "cannot read '{dir}/empty.3ds': The file is empty"},
    {"EmptyDxf", {"{dir}/empty.dxf", "{dir}/a.obj"}, 1, "cannot read '{dir}/empty.dxf': The file is empty"},
    {"EmptyObj", {"{dir}/empty.obj", "{dir}/a.fbx"}, 1, "cannot read '{dir}/empty.obj': The file is empty"},
    // An empty file under a name no reader takes: the same answer, not its name's.
    {"EmptyWithoutExtension", {"{dir}/empty", "{dir}/a.obj"}, 1, "cannot read '{dir}/empty': The file is empty"},
    {"EmptyOfUnknownFormat", {"{dir}/empty.xyz", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/empty.xyz': The file is empty"},
    {"UnknownInputFormat", {"{dir}/scene.xyz", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/scene.xyz': no reader for '.xyz' files (readable: fbx, dxf, 3ds, obj, "
     "dae)"},
    {"InputWithoutExtension", {"{dir}/scene", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/scene': no reader for files without an extension (readable: fbx, dxf, "
     "3ds, obj, dae)"},
    // A name without extension that leads to no file: no content to tell a
    // format by, the system's reason.
    {"MissingInputWithoutExtension", {"{dir}/missing", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/missing': No such file or directory"},
    {"TruncatedFbx", {"{dir}/truncated.fbx", "{dir}/a.obj"}, 1,
     "cannot read '{dir}/truncated.fbx': File is corrupted: section 0, record \"Objects\" at "
     "offset 974: an end offset past the end of its block (88481)"},
    {"NotXmlCollada", {"{dir}/garbage.dae", "{dir}/a.fbx"}, 1,
     "cannot read '{dir}/garbage.dae': Unable to parse xml/dae file: XML error at line 1: Start "
     "tag expected, '<' not found", true},
    {"UnknownShapeInANestedAnimation", {"{dir}/nested.dae", "{dir}/a.fbx"}, 1,
     "cannot read '{dir}/nested.dae': Unable to parse xml/dae file: shape not found for animation: "
     "nothing(0)"},
    {"BinaryObj", {"{dir}/noise.obj", "{dir}/a.fbx"}, 1,
     "cannot read '{dir}/noise.obj': not an OBJ file: it holds binary data"},
    {"BinaryDxf", {"{dir}/noise.dxf", "{dir}/a.fbx"}, 1,
     "cannot read '{dir}/noise.dxf': not a DXF file: it holds binary data"},
    // An output no writer takes is refused as a command line, before the
    // input is even looked at.
    {"UnknownOutputFormat", {"{in}", "{dir}/a.xyz"}, 3,
     "cannot write '{dir}/a.xyz': no writer for '.xyz' files (writable: fbx, dxf, 3ds, obj, dae, "
     "gltf, glb)", true},
    {"OutputWithoutExtension", {"{in}", "{dir}/a"}, 3,
     "cannot write '{dir}/a': no writer for files without an extension (writable: fbx, dxf, 3ds, "
     "obj, dae, gltf, glb)"},
    {"UnknownOutputBeforeMissingInput", {"{dir}/missing.fbx", "{dir}/a.xyz"}, 3,
     "cannot write '{dir}/a.xyz': no writer for '.xyz' files (writable: fbx, dxf, 3ds, obj, dae, "
     "gltf, glb)"},
    {"OutputInMissingFolder", {"{in}", "{dir}/missing/a.fbx"}, 2,
     "cannot write '{dir}/missing/a.fbx': File not created: No such file or directory", true},
    {"FbxOutputIsAFolder", {"{in}", "{dir}/folder.fbx"}, 2,
     "cannot write '{dir}/folder.fbx': File not created: Is a directory"},
    {"ObjOutputIsAFolder", {"{in}", "{dir}/folder.obj"}, 2,
     "cannot write '{dir}/folder.obj': File not opened: Is a directory"},
    {"OutputFolderIsAFile", {"{in}", "{dir}/scene.xyz/a.dae"}, 2,
     "cannot write '{dir}/scene.xyz/a.dae': File not opened: Not a directory"},
    {"ThreeDsOutputIsAFolder", {"{in}", "{dir}/folder.3ds"}, 2,
     "cannot write '{dir}/folder.3ds': File not opened: Is a directory"},
};

std::string Replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
  for (size_t i = pText.find(pFrom); i != std::string::npos; i = pText.find(pFrom, i + pTo.size())) {
    pText.replace(i, pFrom.size(), pTo);
  }
  return pText;
}

class ConvertFailure : public ConvertTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  std::string Expand(const std::string& pText) const {
    std::string lText = Replaced(pText, "{in}", mSource);
    lText = Replaced(lText, "{dir}", mFolder);
    return Replaced(lText, "{obj}", std::string(ZEVUDE_TEST_DATA_DIR) + "/formats/small.obj");
  }
  std::string mSource;
};

TEST_P(ConvertFailure, ExitsWithItsCodeAndOneLineReason) {
  const FailureCase& lCase = GetParam();
  mSource = WriteSource();
  const std::string lSourceBytes = FileText(mSource);
  for (const char* lFolder : {"folder.fbx", "folder.obj", "folder.3ds", "folder"}) {
    ASSERT_EQ(mkdir(PathOf(lFolder).c_str(), 0755), 0);
  }
  for (const char* lEmpty :
       {"empty.fbx", "empty.dae", "empty.3ds", "empty.dxf", "empty.obj", "empty", "empty.xyz"}) {
    WriteText(PathOf(lEmpty), "");
  }
  std::string lNoise;
  for (int i = 0; i < 2048; ++i) lNoise += static_cast<char>((i * 7919 + 13) % 256);
  WriteText(PathOf("noise.obj"), lNoise);
  WriteText(PathOf("noise.dxf"), lNoise);
  WriteText(PathOf("garbage.dae"), "garbage");
  // A channel of a shape the document does not have, in an animation
  // nested in another.
  WriteText(PathOf("nested.dae"),
            "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
            "version=\"1.4.1\"><asset><up_axis>Y_UP</up_axis></asset><library_animations>"
            "<animation id=\"outer\"><animation id=\"inner\">"
            "<source id=\"t\"><float_array id=\"ta\" count=\"1\">0</float_array><technique_common>"
            "<accessor source=\"#ta\" count=\"1\"/></technique_common></source>"
            "<source id=\"v\"><float_array id=\"va\" count=\"1\">0</float_array><technique_common>"
            "<accessor source=\"#va\" count=\"1\"/></technique_common></source>"
            "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/>"
            "<input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
            "<channel source=\"#s\" target=\"nothing(0)\"/></animation></animation></library_animations>"
            "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\" name=\"n\">"
            "<translate sid=\"t\">0 0 0</translate></node></visual_scene></library_visual_scenes>"
            "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n");
  WriteText(PathOf("scene.xyz"), "not a scene");
  WriteText(PathOf("scene"), "not a scene");
  WriteText(PathOf("truncated.fbx"), lSourceBytes.substr(0, lSourceBytes.size() / 2));

  std::vector<std::string> lArguments;
  for (const std::string& lArgument : lCase.mArguments) lArguments.push_back(Expand(lArgument));
  const RunResult lRun = RunConvert(lArguments);
  EXPECT_EQ(lRun.mExitCode, lCase.mExitCode) << lRun.mErr;
  if (lCase.mThroughProgram) {
    const RunResult lProgram = RunConvertProgram(lArguments);
    EXPECT_EQ(lProgram.mExitCode, lRun.mExitCode);
    EXPECT_EQ(lProgram.mOut, lRun.mOut);
    EXPECT_EQ(lProgram.mErr, lRun.mErr);
  }
  EXPECT_EQ(LastLine(lRun.mErr), "zevude-convert: " + Expand(lCase.mReason));
  // One reason, on the last line, and said there only: no line before it
  // repeats it.
  EXPECT_EQ(lRun.mErr.find("zevude-convert: "), lRun.mErr.rfind("zevude-convert: ")) << lRun.mErr;
  const std::string lReason = LastLine(lRun.mErr);
  std::istringstream lLines(lRun.mErr);
  for (std::string lLine; std::getline(lLines, lLine) && lLine != lReason;) {
    std::string lText = lLine.substr(lLine.find(": ") + 2);
    if (lText.rfind("ERROR: ", 0) == 0) lText = lText.substr(7);
    EXPECT_EQ(lReason.find(lText), std::string::npos) << lLine;
  }
  EXPECT_EQ(lRun.mOut, "");
  // The input is never touched, and a failed read writes nothing.
  EXPECT_EQ(FileText(mSource), lSourceBytes);
  struct stat lStatus;
  if (lCase.mExitCode != 2) {
    for (const char* lOut : {"a.obj", "a.fbx", "a.dae", "a.xyz", "a"}) {
      EXPECT_NE(stat(PathOf(lOut).c_str(), &lStatus), 0) << lOut;
    }
  }
  // A folder in the output's place stays, and nothing is left beside it.
  for (const char* lFolder : {"folder.fbx", "folder.obj", "folder.3ds"}) {
    EXPECT_EQ(stat(PathOf(lFolder).c_str(), &lStatus), 0);
    EXPECT_TRUE(S_ISDIR(lStatus.st_mode));
  }
  size_t lEntries = 0;
  for (const auto& lEntry : std::filesystem::directory_iterator(mFolder)) {
    (void)lEntry;
    ++lEntries;
  }
  // source.fbx, the four folders, the seven empty files, the two noises,
  // garbage.dae, nested.dae, scene.xyz, scene and truncated.fbx.
  EXPECT_EQ(lEntries, 19u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

// The program prints and ends as its command line's run in this process
// does, for a conversion and for --help and --version.
TEST_F(ConvertTest, TheProgramEndsAsItsRunInThisProcess) {
  const std::string lSource = WriteSource();
  const std::vector<std::vector<std::string>> kCommandLines = {
      {"--help"}, {"--version"}, {lSource, PathOf("out.dae")}, {"--fbx-version", "5", lSource, PathOf("out.fbx")}};
  for (const std::vector<std::string>& lArguments : kCommandLines) {
    SCOPED_TRACE(lArguments.front());
    const RunResult lHere = RunConvert(lArguments);
    const RunResult lProgram = RunConvertProgram(lArguments);
    EXPECT_EQ(lHere.mExitCode, 0) << lHere.mErr;
    EXPECT_EQ(lProgram.mExitCode, 0) << lProgram.mErr;
    EXPECT_EQ(lProgram.mOut, lHere.mOut);
    EXPECT_EQ(lProgram.mErr, lHere.mErr);
  }
}

TEST_F(ConvertTest, HelpListsOptionsFormatsAndExitCodes) {
  const RunResult lRun = RunConvert({"--help"});
  EXPECT_EQ(lRun.mExitCode, 0);
  EXPECT_EQ(lRun.mErr, "");
  EXPECT_EQ(lRun.mOut.rfind("usage: zevude-convert [OPTIONS] IN OUT\n", 0), 0u) << lRun.mOut;
  // The reader is the one the content shows, as the importer chooses it.
  for (const char* lPart : {"the format its content shows",
                            "or of its extension when the content shows none",
                            "--fbx-version 5|6", "--ascii", "--password TEXT", "--embed-media",
                            "(fbx, dxf, 3ds, obj, dae)", "Exit status: 0 done, 1 the read failed, "
                                                         "2 the write failed, 3 usage error."}) {
    EXPECT_NE(lRun.mOut.find(lPart), std::string::npos) << lPart;
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
