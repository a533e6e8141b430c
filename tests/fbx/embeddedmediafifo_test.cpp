// Embedding a medium that another program swaps for a FIFO while the file
// is written: the medium is opened once, without waiting, and its kind is
// checked on the descriptor, so a FIFO is refused at once instead of
// blocking the write until some program opens it for writing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "fbx/fields/kfbxfieldfile.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace embeddedfifo {
namespace {

// Embeddings tried while the medium and the FIFO swap names.
constexpr int kAttempts = 20000;
// How long the write may take before it counts as blocked.
constexpr auto kPatience = std::chrono::seconds(60);

// In a child process (a blocked open would never return): writes a binary
// file that embeds pMedium kAttempts times while another thread keeps
// exchanging the names pMedium and pFifo. Exits 0 when every attempt
// returned.
[[noreturn]] void EmbedWhileSwapping(const std::string& pFile, const std::string& pMedium,
                                     const std::string& pFifo) {
  std::atomic<bool> lDone{false};
  std::thread lSwapper([&]() {
    while (!lDone.load()) {
      renameat2(AT_FDCWD, pMedium.c_str(), AT_FDCWD, pFifo.c_str(), RENAME_EXCHANGE);
    }
  });
  KFbxFieldFile lFile;
  bool lCreated = lFile.ProjectCreate(pFile.c_str(), true, false, nullptr);
  for (int i = 0; lCreated && i < kAttempts; ++i) {
    lFile.FieldWriteBegin("Content");
    lFile.FieldWriteEmbeddedFile(pMedium.c_str(), nullptr);
    lFile.FieldWriteEnd();
  }
  lDone = true;
  lSwapper.join();
  if (lCreated) lFile.ProjectClose();
  _exit(lCreated ? 0 : 2);
}

using EmbeddedMedia = ProjectFolderTest;

TEST_F(EmbeddedMedia, AFifoSwappedInForAMediumNeverBlocksTheWrite) {
  const std::string lMedium = PathOf("brick.png");
  const std::string lFifo = PathOf("swap");
  WriteFileBytes(lMedium, FileBytes{'P', 'N', 'G', '!'});
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  std::fflush(nullptr);
  const pid_t lChild = fork();
  ASSERT_GE(lChild, 0);
  if (lChild == 0) EmbedWhileSwapping(PathOf("out.fbx"), lMedium, lFifo);
  int lStatus = 0;
  const auto lGiveUp = std::chrono::steady_clock::now() + kPatience;
  pid_t lEnded = 0;
  while ((lEnded = waitpid(lChild, &lStatus, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < lGiveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (lEnded == 0) {
    kill(lChild, SIGKILL);
    waitpid(lChild, &lStatus, 0);
    FAIL() << "the write blocked on the FIFO";
  }
  ASSERT_TRUE(WIFEXITED(lStatus));
  EXPECT_EQ(WEXITSTATUS(lStatus), 0);
}

}  // namespace
}  // namespace embeddedfifo
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
