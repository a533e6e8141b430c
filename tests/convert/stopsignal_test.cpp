// Ctrl-C (SIGINT), SIGTERM, a hang-up (SIGHUP) or Ctrl-\ (SIGQUIT) while
// zevude-convert writes a large scene: the program removes the hidden file
// it staged, keeps the file that was at OUT (or makes none), says so on its
// last line, and ends as the signal ends a program. A stop while the staged
// file is put in place waits until it is; an output written directly is
// not said to be kept.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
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

// Sends pSignal to the conversion as soon as pBegun tells that its write got
// far enough; the status it ended with (-1 when it could not be started).
// pSent tells whether the signal went before the program ended.
int StopWhen(const std::vector<std::string>& pArguments, const std::string& pErrors, int pSignal,
             const std::function<bool()>& pBegun, bool& pSent) {
  pSent = false;
  const int lChild = StartConvert(pArguments, pErrors);
  if (lChild < 0) return -1;
  const auto lGiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int lStatus = 0;
  while (!pSent && std::chrono::steady_clock::now() < lGiveUp) {
    if (waitpid(lChild, &lStatus, WNOHANG) == lChild) return lStatus;  // done before
    pSent = pBegun();
    if (!pSent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(lChild, pSent ? pSignal : SIGKILL);
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  return lStatus;
}

// The number of hidden files beside pOutput named after it: the staged
// file, and while a file written in place is committed, its old content.
size_t StagedBeside(const std::string& pOutput) {
  const std::string lStaged = "." + fs::path(pOutput).filename().string() + ".";
  size_t lCount = 0;
  std::error_code lError;
  for (const auto& lEntry : fs::directory_iterator(fs::path(pOutput).parent_path(), lError)) {
    if (lEntry.path().filename().string().rfind(lStaged, 0) == 0) ++lCount;
  }
  return lCount;
}

// Sends pSignal to the conversion into pOutput as soon as its write has
// staged a file; the status it ended with (-1 when it never got there).
int StopWhileWriting(const std::vector<std::string>& pArguments, const std::string& pOutput,
                     const std::string& pErrors, int pSignal, bool& pSent) {
  return StopWhen(pArguments, pErrors, pSignal, [&] { return StagedBeside(pOutput) > 0; }, pSent);
}

// No core file for the signals that leave one (SIGQUIT) while it lives.
class NoCoreFiles {
 public:
  NoCoreFiles() {
    getrlimit(RLIMIT_CORE, &mBefore);
    const struct rlimit lNone = {0, mBefore.rlim_max};
    setrlimit(RLIMIT_CORE, &lNone);
  }
  ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &mBefore); }

 private:
  struct rlimit mBefore;
};

TEST_F(ConvertStop, AStopDuringTheWriteRemovesWhatItStagedAndKeepsTheOldFile) {
  struct Case {
    const char* mLabel;
    int mSignal;
    bool mOldFile;  // OUT holds a file before the conversion
  };
  const Case kCases[] = {{"SIGINT over a file", SIGINT, true},
                         {"SIGTERM over a file", SIGTERM, true},
                         {"SIGHUP over a file", SIGHUP, true},
                         {"SIGQUIT over a file", SIGQUIT, true},
                         {"SIGINT, no file before", SIGINT, false}};
  const NoCoreFiles lNoCores;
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

// A hang-up while the staged file is put in place over a file with a second
// hard link, which is written in place (its old content copied aside
// first): the stop waits until the commit is over, so both names hold the
// whole new file and nothing hidden stays; then the program says that the
// output had been written and ends as the signal ends it. The signal is
// sent once the copy of the old content shows beside the output; a try in
// which the program ended before it came is made again.
TEST_F(ConvertStop, AHangUpDuringTheCommitWaitsForIt) {
  const std::string lOutput = PathOf("target.dae");
  const std::string lErrors = PathOf("errors.txt");
  // Old content large enough that its copy takes a while.
  const std::string lOld(32 << 20, 'o');
  int lStatus = 0;
  bool lSignalled = false;
  for (int lTry = 0; lTry < 3 && !lSignalled; ++lTry) {
    fs::remove(lOutput);
    fs::remove(PathOf("second-name.dae"));
    WriteText(lOutput, lOld);
    ASSERT_EQ(link(lOutput.c_str(), PathOf("second-name.dae").c_str()), 0);
    bool lSent = false;
    lStatus = StopWhen({mSource, lOutput}, lErrors, SIGHUP,
                       [&] { return StagedBeside(lOutput) > 1; }, lSent);
    ASSERT_TRUE(lSent) << "the commit was never seen";
    lSignalled = WIFSIGNALED(lStatus);
  }
  ASSERT_TRUE(lSignalled) << "the program always ended before the signal came";
  EXPECT_EQ(WTERMSIG(lStatus), SIGHUP);
  EXPECT_TRUE(Hidden().empty()) << Hidden().front();
  EXPECT_EQ(LastLine(FileText(lErrors)),
            "zevude-convert: stopped: '" + lOutput + "' had been written already");
  const std::string lNew = FileText(lOutput);
  EXPECT_NE(lNew.find("</COLLADA>"), std::string::npos);
  EXPECT_EQ(FileText(PathOf("second-name.dae")), lNew);
  struct stat lFirst;
  struct stat lSecond;
  ASSERT_EQ(stat(lOutput.c_str(), &lFirst), 0);
  ASSERT_EQ(stat(PathOf("second-name.dae").c_str(), &lSecond), 0);
  EXPECT_EQ(lFirst.st_ino, lSecond.st_ino);
}

// A stop while an output that is written directly (a link to a descriptor
// the program was given, whose file is emptied first) is written: the last
// line does not say that the old file is kept.
TEST_F(ConvertStop, AStopWhileAnOutputIsWrittenDirectlySaysWhatItMayHold) {
  const std::string lOld = "what OUT held before\n";
  WriteText(PathOf("direct.dae"), lOld);
  const int lFile = open(PathOf("direct.dae").c_str(), O_RDWR);
  ASSERT_GE(lFile, 0);
  const std::string lOutput = PathOf("out.dae");
  ASSERT_EQ(symlink(("/dev/fd/" + std::to_string(lFile)).c_str(), lOutput.c_str()), 0);
  const std::string lErrors = PathOf("errors.txt");
  bool lSent = false;
  // Begun once the file no longer holds what it held.
  const int lStatus = StopWhen({mSource, lOutput}, lErrors, SIGINT, [&] {
    struct stat lStatus;
    return fstat(lFile, &lStatus) == 0 && lStatus.st_size != static_cast<off_t>(lOld.size());
  }, lSent);
  close(lFile);
  ASSERT_TRUE(lSent) << "the write never began, or ended first";
  ASSERT_TRUE(WIFSIGNALED(lStatus)) << "exit " << WEXITSTATUS(lStatus);
  EXPECT_EQ(WTERMSIG(lStatus), SIGINT);
  EXPECT_EQ(LastLine(FileText(lErrors)),
            "zevude-convert: stopped: the write of '" + lOutput +
                "' was stopped; it was written directly, not through a staged file, so it may "
                "hold part of the new content and not what it held before");
  EXPECT_TRUE(Hidden().empty()) << Hidden().front();
}

// A SIGPIPE (as a pipe whose reader went away sends) while the staged file
// is put in place over a file with a second hard link, which is written in
// place: the program does not end; the commit completes, both names hold
// the whole new file, nothing hidden stays, and the conversion succeeds.
// Before, the signal ended the program in the middle of the copy, leaving
// both names a cut file. The signal is sent as for the hang-up above.
TEST_F(ConvertStop, ASigpipeDuringTheCommitEndsNothing) {
  const std::string lOutput = PathOf("target.dae");
  const std::string lErrors = PathOf("errors.txt");
  const std::string lOld(32 << 20, 'o');
  int lStatus = 0;
  bool lSent = false;
  for (int lTry = 0; lTry < 3 && !lSent; ++lTry) {
    fs::remove(lOutput);
    fs::remove(PathOf("second-name.dae"));
    WriteText(lOutput, lOld);
    ASSERT_EQ(link(lOutput.c_str(), PathOf("second-name.dae").c_str()), 0);
    lStatus = StopWhen({mSource, lOutput}, lErrors, SIGPIPE,
                       [&] { return StagedBeside(lOutput) > 1; }, lSent);
  }
  ASSERT_TRUE(lSent) << "the commit was never seen";
  ASSERT_TRUE(WIFEXITED(lStatus)) << "ended by signal " << WTERMSIG(lStatus);
  EXPECT_EQ(WEXITSTATUS(lStatus), 0) << FileText(lErrors);
  EXPECT_TRUE(Hidden().empty()) << Hidden().front();
  const std::string lNew = FileText(lOutput);
  EXPECT_NE(lNew.find("</COLLADA>"), std::string::npos);
  EXPECT_EQ(FileText(PathOf("second-name.dae")), lNew);
}

// OUT a link to standard output, which is a pipe whose reader is gone (the
// output piped into "head", which ended): the write fails with its reason,
// the program ends with the exit code of a failed write, and the material
// library it staged beside OUT is removed. Before, SIGPIPE ended the
// program with no word, and the staged library stayed.
TEST_F(ConvertStop, AClosedPipeIsAWriteFailureWithItsReason) {
  const std::string lInput = PathOf("in.obj");
  WriteText(PathOf("in.mtl"), "newmtl paint\nKd 0.5 0.25 1\n");
  WriteText(lInput, "mtllib in.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
  const std::string lOutput = PathOf("link-to-stdout.obj");
  ASSERT_EQ(symlink("/dev/stdout", lOutput.c_str()), 0);
  const std::string lErrors = PathOf("errors.txt");
  int lPipe[2];
  ASSERT_EQ(pipe(lPipe), 0);
  // The reader is gone before the program starts.
  close(lPipe[0]);
  std::string lProgram = ZEVUDE_CONVERT_PROGRAM;
  std::vector<std::string> lCopies{lProgram, lInput, lOutput};
  std::vector<char*> lArguments;
  for (std::string& lArgument : lCopies) lArguments.push_back(&lArgument[0]);
  lArguments.push_back(nullptr);
  const pid_t lChild = fork();
  ASSERT_GE(lChild, 0);
  if (lChild == 0) {
    const int lNull = open("/dev/null", O_RDONLY);
    const int lErrorFile = open(lErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(lNull, STDIN_FILENO);
    dup2(lPipe[1], STDOUT_FILENO);
    dup2(lErrorFile, STDERR_FILENO);
    // The program's own disposition of the signal is what is shown.
    signal(SIGPIPE, SIG_DFL);
    execv(lArguments[0], lArguments.data());
    _exit(127);
  }
  close(lPipe[1]);
  int lStatus = 0;
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(lStatus)) << "ended by signal " << WTERMSIG(lStatus);
  EXPECT_EQ(WEXITSTATUS(lStatus), 2);
  EXPECT_EQ(LastLine(FileText(lErrors)),
            "zevude-convert: cannot write '" + lOutput + "': Unable to write the file: " +
                std::strerror(EPIPE));
  EXPECT_TRUE(Hidden().empty()) << Hidden().front();
  EXPECT_FALSE(fs::exists(PathOf("link-to-stdout.mtl")));
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
