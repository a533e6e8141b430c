// Ctrl-C (SIGINT) or SIGTERM while zevude-convert writes a large scene: the
// program removes the hidden file it staged, keeps the file that was at OUT
// (or makes none), says so on its last line, and ends as the signal ends a
// program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "converthelpers.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

namespace fs = std::filesystem;

// The grid's side in points: large enough that its Collada file takes a
// while to write.
constexpr int kSide = 400;

class ConvertStop : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    AddGrid(*mManager, *lScene, kSide);
    mSource = PathOf("grid.fbx");
    ASSERT_TRUE(WriteFbx(*mManager, *lScene, mSource));
  }

  // The hidden files in the scratch folder (what a write stages).
  std::vector<std::string> Hidden() const {
    std::vector<std::string> lNames;
    for (const auto& lEntry : fs::directory_iterator(mFolder)) {
      const std::string lName = lEntry.path().filename().string();
      if (!lName.empty() && lName[0] == '.') lNames.push_back(lName);
    }
    return lNames;
  }

  std::string mSource;
};

// Sends pSignal to the conversion into pOutput as soon as its write has
// staged a file; the status it ended with (-1 when it never got there).
int StopWhileWriting(const std::vector<std::string>& pArguments, const std::string& pOutput,
                     const std::string& pErrors, int pSignal, bool& pSent) {
  pSent = false;
  const int lChild = StartConvert(pArguments, pErrors);
  if (lChild < 0) return -1;
  const std::string lStaged = "." + fs::path(pOutput).filename().string() + ".";
  const auto lGiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int lStatus = 0;
  while (!pSent && std::chrono::steady_clock::now() < lGiveUp) {
    if (waitpid(lChild, &lStatus, WNOHANG) == lChild) return lStatus;  // done before
    for (const auto& lEntry : fs::directory_iterator(fs::path(pOutput).parent_path())) {
      if (lEntry.path().filename().string().rfind(lStaged, 0) == 0) pSent = true;
    }
    if (!pSent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(lChild, pSent ? pSignal : SIGKILL);
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  return lStatus;
}

TEST_F(ConvertStop, AStopDuringTheWriteRemovesWhatItStagedAndKeepsTheOldFile) {
  struct Case {
    const char* mLabel;
    int mSignal;
    bool mOldFile;  // OUT holds a file before the conversion
  };
  const Case kCases[] = {{"SIGINT over a file", SIGINT, true},
                         {"SIGTERM over a file", SIGTERM, true},
                         {"SIGINT, no file before", SIGINT, false}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    const std::string lOutput = PathOf("target.dae");
    fs::remove(lOutput);
    if (lCase.mOldFile) WriteText(lOutput, "what OUT held before\n");
    const std::string lErrors = PathOf("errors.txt");
    bool lSent = false;
    const int lStatus = StopWhileWriting({mSource, lOutput}, lOutput, lErrors, lCase.mSignal, lSent);
    ASSERT_TRUE(lSent) << "the write never began, or ended first";
    ASSERT_TRUE(WIFSIGNALED(lStatus)) << "exit " << WEXITSTATUS(lStatus);
    EXPECT_EQ(WTERMSIG(lStatus), lCase.mSignal);
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    const std::string lSaid =
        "zevude-convert: stopped: the write of '" + lOutput + "' was stopped" +
        (lCase.mOldFile ? " and the file that was there is kept as it was" : "; no file was made");
    EXPECT_EQ(LastLine(FileText(lErrors)), lSaid);
    if (lCase.mOldFile) {
      EXPECT_EQ(FileText(lOutput), "what OUT held before\n");
    } else {
      EXPECT_FALSE(fs::exists(lOutput));
    }
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
