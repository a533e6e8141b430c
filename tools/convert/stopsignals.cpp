#include "stopsignals.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// Ctrl-C, a kill, a hang-up of the terminal and Ctrl-\ all end the program
// the same way.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The write a stop concerns; null when none. Changed only while the stop
// signals are held, so that the handler sees it whole.
const StoppableWrite* gWrite = nullptr;

void WriteAll(const std::string& pText) {
  const char* lAt = pText.data();
  size_t lLeft = pText.size();
  while (lLeft > 0) {
    const ssize_t lWritten = write(STDERR_FILENO, lAt, lLeft);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) return;
    lAt += lWritten;
    lLeft -= static_cast<size_t>(lWritten);
  }
}

extern "C" void OnStop(int pSignal) {
  const int lError = errno;
  if (gWrite) gWrite->Stop();
  // The signal's own action ends the program once the handler returns (the
  // signal waits until then).
  signal(pSignal, SIG_DFL);
  raise(pSignal);
  errno = lError;
}

}  // namespace

void InstallStopHandlers() {
  struct sigaction lAction;
  std::memset(&lAction, 0, sizeof lAction);
  lAction.sa_handler = OnStop;
  sigemptyset(&lAction.sa_mask);
  for (const int lSignal : kStopSignals) sigaddset(&lAction.sa_mask, lSignal);
  for (const int lSignal : kStopSignals) {
    // A signal ignored when the program started (a background job of a
    // shell without job control) stays ignored.
    struct sigaction lBefore;
    if (sigaction(lSignal, nullptr, &lBefore) == 0 && lBefore.sa_handler == SIG_IGN) continue;
    sigaction(lSignal, &lAction, nullptr);
  }
}

void HoldStops(sigset_t& pBefore) {
  sigset_t lStops;
  sigemptyset(&lStops);
  for (const int lSignal : kStopSignals) sigaddset(&lStops, lSignal);
  pthread_sigmask(SIG_BLOCK, &lStops, &pBefore);
}

void ReleaseStops(const sigset_t& pBefore) { pthread_sigmask(SIG_SETMASK, &pBefore, nullptr); }

HeldStops::HeldStops() { HoldStops(mBefore); }

HeldStops::~HeldStops() { ReleaseStops(mBefore); }

StoppableWrite::StoppableWrite(const std::string& pOutput, bool pProgressShown) {
  const std::string lStart = pProgressShown ? "\r\033[K" : "";
  struct stat lStatus;
  const bool lExisted = stat(pOutput.c_str(), &lStatus) == 0;
  // A target written directly (a device, a pipe, a file behind /dev/stdout,
  // emptied first) keeps nothing of what it held.
  const char* lOutcome = IsWrittenDirectly(pOutput.c_str())
                             ? "; it was written directly, not through a staged file, so it may "
                               "hold part of the new content and not what it held before\n"
                         : lExisted ? " and the file that was there is kept as it was\n"
                                    : "; no file was made\n";
  mStoppedText =
      lStart + "zevude-convert: stopped: the write of '" + pOutput + "' was stopped" + lOutcome;
  mWrittenText =
      lStart + "zevude-convert: stopped: '" + pOutput + "' had been written already\n";
  HeldStops lHeld;
  gWrite = this;
}

StoppableWrite::~StoppableWrite() {
  if (mCommitting) ReleaseStops(mBeforeCommit);
  HeldStops lHeld;
  if (gWrite == this) gWrite = nullptr;
}

int StoppableWrite::CreateExclusive(const char* pPath, std::uint32_t pMode) {
  if (mCommitting) return KFileCalls::CreateExclusive(pPath, pMode);
  // Listed in the same breath as it is made: a stop finds every file made,
  // and no name that another file holds.
  HeldStops lHeld;
  const int lFile = KFileCalls::CreateExclusive(pPath, pMode);
  if (lFile >= 0) {
    try {
      mStaged.emplace_back(pPath);
    } catch (...) {
      close(lFile);
      unlink(pPath);
      errno = ENOMEM;
      return -1;
    }
  }
  return lFile;
}

void StoppableWrite::BeginCommit() {
  if (mCommitting) return;
  HoldStops(mBeforeCommit);
  mCommitting = true;
}

void StoppableWrite::EndCommit(bool pPlaced) {
  if (!mCommitting) return;
  // The commit removed what it staged, or left it where a file now lives:
  // nothing listed is the stop's to remove any more.
  mStaged.clear();
  mWritten = pPlaced;
  mCommitting = false;
  // A stop that came meanwhile is handled now, the outcome known.
  ReleaseStops(mBeforeCommit);
}

void StoppableWrite::Stop() const {
  if (mWritten) {
    WriteAll(mWrittenText);
    return;
  }
  for (const std::string& lPath : mStaged) unlink(lPath.c_str());
  WriteAll(mStoppedText);
}

}  // namespace convert
}  // namespace zevude_2006_11_1
