// A write that fails is a failure that loses nothing: whatever the output
// format, a file-size limit (a full disk) or a read-only folder ends
// zevude-convert with exit code 2 and the reason once, on the last line,
// while the file at OUT (or the link at OUT and the file it names) keeps
// every byte it had.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converthelpers.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

struct LimitCase {
  const char* mLabel;
  const char* mOutput;  // the name of OUT in the scratch folder
  std::vector<std::string> mOptions;
};

const LimitCase kLimits[] = {
    {"Fbx6Binary", "out.fbx", {}},
    {"Fbx6Ascii", "out.fbx", {"--ascii"}},
    {"Fbx5Binary", "out.fbx", {"--fbx-version", "5"}},
    {"Fbx5Ascii", "out.fbx", {"--fbx-version", "5", "--ascii"}},
    {"Collada", "out.dae", {}},
    {"Obj", "out.obj", {}},
    {"ThreeDs", "out.3ds", {}},
    {"Dxf", "out.dxf", {}},
};

const char kOldBytes[] = "what OUT held before\n";

size_t Occurrences(const std::string& pText, const std::string& pPart) {
  size_t lCount = 0;
  for (size_t i = pText.find(pPart); i != std::string::npos; i = pText.find(pPart, i + 1)) ++lCount;
  return lCount;
}

class ConvertLimit : public ConvertTest, public ::testing::WithParamInterface<LimitCase> {
 protected:
  // The source: a grid of 30 by 30 quads, written in every format far past
  // the limit.
  void SetUp() override {
    ConvertTest::SetUp();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    AddGrid(*mManager, *lScene, 31);
    mSource = PathOf("grid.fbx");
    ASSERT_TRUE(WriteFbx(*mManager, *lScene, mSource));
  }

  // Converts the source into pOut under a 2 KiB file-size limit
  // and checks the failure it reports.
  void ExpectFailure(const std::string& pOut) {
    EXPECT_EQ(ExpectFailure(pOut, 2048, false, "Out of disk space: File too large"),
              "zevude-convert: cannot write '" + pOut + "': Out of disk space: File too large");
  }
  // Converts the source into pOut (under pLimit, without root's rights when
  // pNoAccessOverride is set) and checks that it fails once with a last line
  // that names pOut and ends with pReason; the last line.
  std::string ExpectFailure(const std::string& pOut, long pLimit, bool pNoAccessOverride,
                            const std::string& pReason) {
    std::vector<std::string> lArguments = GetParam().mOptions;
    lArguments.push_back(mSource);
    lArguments.push_back(pOut);
    const RunResult lRun = RunConvert(lArguments, false, pLimit, pNoAccessOverride);
    EXPECT_EQ(lRun.mExitCode, 2) << lRun.mErr;
    const std::string lLine = LastLine(lRun.mErr);
    const std::string lStart = "zevude-convert: cannot write '" + pOut + "': ";
    EXPECT_EQ(lLine.rfind(lStart, 0), 0u) << lRun.mErr;
    EXPECT_EQ(lLine.size() >= pReason.size() ? lLine.substr(lLine.size() - pReason.size()) : lLine,
              pReason)
        << lRun.mErr;
    const std::string lSystemText = pReason.substr(pReason.rfind(": ") + 2);
    EXPECT_EQ(Occurrences(lRun.mErr, lSystemText), 1u) << lRun.mErr;
    return lLine;
  }

  // The names in pFolder.
  static std::vector<std::string> Names(const std::string& pFolder) {
    std::vector<std::string> lNames;
    for (const auto& lEntry : std::filesystem::directory_iterator(pFolder)) {
      lNames.push_back(lEntry.path().filename().string());
    }
    std::sort(lNames.begin(), lNames.end());
    return lNames;
  }

  std::string mSource;
};

TEST_P(ConvertLimit, AFullDiskLeavesTheOldFile) {
  const std::string lOut = PathOf(GetParam().mOutput);
  WriteText(lOut, kOldBytes);
  ASSERT_EQ(chmod(lOut.c_str(), 0604), 0);
  ExpectFailure(lOut);
  EXPECT_EQ(FileText(lOut), kOldBytes);
  struct stat lStatus;
  ASSERT_EQ(stat(lOut.c_str(), &lStatus), 0);
  EXPECT_EQ(lStatus.st_mode & 07777, 0604u);
  // Nothing is left beside it.
  size_t lEntries = 0;
  for (const auto& lEntry : std::filesystem::directory_iterator(mFolder)) {
    (void)lEntry;
    ++lEntries;
  }
  EXPECT_EQ(lEntries, 2u);  // the source and OUT
}

TEST_P(ConvertLimit, AFullDiskLeavesALinkAndItsFile) {
  ASSERT_EQ(mkdir(PathOf("kept").c_str(), 0755), 0);
  const std::string lTarget = PathOf(std::string("kept/") + GetParam().mOutput);
  WriteText(lTarget, kOldBytes);
  const std::string lLink = PathOf(GetParam().mOutput);
  ASSERT_EQ(symlink(lTarget.c_str(), lLink.c_str()), 0);
  ExpectFailure(lLink);
  EXPECT_TRUE(std::filesystem::is_symlink(lLink));
  EXPECT_EQ(std::filesystem::read_symlink(lLink).string(), lTarget);
  EXPECT_EQ(FileText(lTarget), kOldBytes);

  // Without the limit the file the link names is replaced; the link stays.
  std::vector<std::string> lArguments = GetParam().mOptions;
  lArguments.push_back(mSource);
  lArguments.push_back(lLink);
  const RunResult lRun = RunConvert(lArguments);
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_TRUE(std::filesystem::is_symlink(lLink));
  EXPECT_GT(FileText(lTarget).size(), 2048u);
}

// A read-only file in a read-only folder (for root too: the program runs
// without root's rights) stops the write: the file at OUT, or the link at
// OUT and the file it names in the read-only folder, keep their bytes, and
// nothing is added beside. (A file that can be written there is written in
// place.)
TEST_P(ConvertLimit, AReadOnlyFolderLeavesTheOldFileAndALink) {
  const std::string lLocked = PathOf("locked");
  ASSERT_EQ(mkdir(lLocked.c_str(), 0755), 0);
  const std::string lOut = lLocked + "/" + GetParam().mOutput;
  WriteText(lOut, kOldBytes);
  ASSERT_EQ(chmod(lOut.c_str(), 0444), 0);
  const std::string lLink = PathOf(GetParam().mOutput);
  ASSERT_EQ(symlink(lOut.c_str(), lLink.c_str()), 0);
  const std::vector<std::string> lBefore = Names(lLocked);
  ASSERT_EQ(chmod(lLocked.c_str(), 0555), 0);
  for (const std::string& lTarget : {lOut, lLink}) {
    ExpectFailure(lTarget, -1, true, ": Permission denied");
    EXPECT_EQ(FileText(lOut), kOldBytes);
    EXPECT_EQ(Names(lLocked), lBefore);
    EXPECT_TRUE(std::filesystem::is_symlink(lLink));
    EXPECT_EQ(std::filesystem::read_symlink(lLink).string(), lOut);
  }
  chmod(lLocked.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertLimit, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<LimitCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
