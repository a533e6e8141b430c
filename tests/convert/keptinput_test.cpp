// zevude-convert never writes a file of its input: an output whose
// material library is the input's (the name differs in case only, or the
// library is named like the output, or a link leads to it) and an FBX
// output whose project data folder, removed with the old file, holds the
// input are refused before anything is written (a folder of that name that
// holds no project file is not removed, and keeps nothing from being
// written: keptinputcheck_test).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converthelpers.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
const char kLibrary[] = "newmtl red\nKd 1 0 0\n";

struct KeptCase {
  const char* mLabel;
  // The input and output, in the scratch folder.
  const char* mInput;
  const char* mOutput;
  // Made before the run: the input's library, a link, a folder.
  void (*mMake)(const std::string& pFolder);
  // The reason after "zevude-convert: ", "{dir}" the scratch folder; null
  // when the conversion is taken.
  const char* mReason;
  // Taken: a text the output holds.
  const char* mOutputHolds = nullptr;
};

void WriteInput(const std::string& pPath, const std::string& pLibrary) {
  WriteText(pPath, "mtllib " + pLibrary + "\n" + kTriangle);
}

const KeptCase kCases[] = {
    {"NameDiffersInCaseOnly", "spider.obj", "spider.OBJ",
     [](const std::string& pFolder) {
       WriteInput(pFolder + "/spider.obj", "spider.mtl");
       WriteText(pFolder + "/spider.mtl", kLibrary);
     },
     "cannot write '{dir}/spider.OBJ': it would replace '{dir}/spider.mtl', the input's file "
     "'{dir}/spider.mtl'; the input is never overwritten"},
    {"LibraryNamedLikeTheOutput", "model.obj", "shared.obj",
     [](const std::string& pFolder) {
       WriteInput(pFolder + "/model.obj", "shared.mtl");
       WriteText(pFolder + "/shared.mtl", kLibrary);
     },
     "cannot write '{dir}/shared.obj': it would replace '{dir}/shared.mtl', the input's file "
     "'{dir}/shared.mtl'; the input is never overwritten"},
    {"OutputLibraryLinkedToTheInputs", "model.obj", "copy.obj",
     [](const std::string& pFolder) {
       WriteInput(pFolder + "/model.obj", "model.mtl");
       WriteText(pFolder + "/model.mtl", kLibrary);
       ASSERT_EQ(symlink("model.mtl", (pFolder + "/copy.mtl").c_str()), 0);
     },
     "cannot write '{dir}/copy.obj': it would replace '{dir}/copy.mtl', the input's file "
     "'{dir}/model.mtl'; the input is never overwritten"},
    {"InputInTheProjectFolderOfTheOutput", "out.fbd/model.obj", "out.fbx",
     [](const std::string& pFolder) {
       std::filesystem::create_directories(pFolder + "/out.fbd");
       WriteInput(pFolder + "/out.fbd/model.obj", "model.mtl");
       WriteText(pFolder + "/out.fbd/model.mtl", kLibrary);
       WriteText(pFolder + "/out.fbd/Project.txt", "; FBX 6.1.0 project file\n");
     },
     "cannot write '{dir}/out.fbx': it would remove '{dir}/out.fbd', which holds the input's "
     "file '{dir}/out.fbd/model.obj'; the input is never overwritten"},
    {"OutputOfItsOwn", "model.obj", "copy.obj",
     [](const std::string& pFolder) {
       WriteInput(pFolder + "/model.obj", "model.mtl");
       WriteText(pFolder + "/model.mtl", kLibrary);
     },
     nullptr, "mtllib copy.mtl\n"},
};

std::string FolderPut(std::string pText, const std::string& pFrom, const std::string& pTo) {
  for (size_t i = pText.find(pFrom); i != std::string::npos;
       i = pText.find(pFrom, i + pTo.size())) {
    pText.replace(i, pFrom.size(), pTo);
  }
  return pText;
}

// Every regular file below pFolder (links not followed) with its bytes.
std::vector<std::pair<std::string, std::string>> FilesBelow(const std::string& pFolder) {
  std::vector<std::pair<std::string, std::string>> lFiles;
  for (const auto& lEntry : std::filesystem::recursive_directory_iterator(pFolder)) {
    if (lEntry.is_regular_file() && !lEntry.is_symlink())
      lFiles.emplace_back(lEntry.path().string(), FileText(lEntry.path().string()));
  }
  std::sort(lFiles.begin(), lFiles.end());
  return lFiles;
}

class KeptInput : public ConvertTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptInput, NoFileOfTheInputIsWritten) {
  const KeptCase& lCase = GetParam();
  lCase.mMake(mFolder);
  const auto lBefore = FilesBelow(mFolder);
  const RunResult lRun = RunConvert({PathOf(lCase.mInput), PathOf(lCase.mOutput)});
  struct stat lStatus;
  if (!lCase.mReason) {
    // Taken: the output and its own library are new files.
    EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    EXPECT_NE(FileText(PathOf(lCase.mOutput)).find(lCase.mOutputHolds), std::string::npos);
    for (const auto& lFile : lBefore) EXPECT_EQ(FileText(lFile.first), lFile.second) << lFile.first;
    return;
  }
  EXPECT_EQ(lRun.mExitCode, 3) << lRun.mErr;
  EXPECT_EQ(LastLine(lRun.mErr), "zevude-convert: " + FolderPut(lCase.mReason, "{dir}", mFolder));
  // Every file as it was, and no output made.
  EXPECT_EQ(FilesBelow(mFolder), lBefore);
  EXPECT_NE(lstat(PathOf(lCase.mOutput).c_str(), &lStatus), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeptCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
