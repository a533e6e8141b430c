/*
 * Shows a phase of the conversion as one terminal line, redrawn in place. Begin registers the
 * object as the global progress and starts a clock thread; End stops that thread, unregisters the
 * object and clears the line. In between, calls through the progress interface change the text and
 * step counts and redraw at once, while the clock keeps the elapsed time moving. Both threads
 * draw, so mMutex guards the state and the drawing.
 */
#include "progressline.h"

#include "core/files/kprogress.h"
#include "stopsignals.h"

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// How often the clock redraws the line.
const std::chrono::milliseconds kRedrawPeriod(250);

}  // namespace

ProgressLine::ProgressLine(std::FILE* pTerminal) : mTerminal(pTerminal) {}

ProgressLine::~ProgressLine() { End(); }

void ProgressLine::Begin(const char* pAction, const std::string& pFile) {
  // A phase still running is ended first, since assigning to a std::thread that is still joinable
  // would terminate the program.
  End();
  {
    std::lock_guard<std::mutex> lLock(mMutex);
    mAction = pAction;
    mFile = pFile;
    mStart = std::chrono::steady_clock::now();
    mStepCount = 0;
    mStepsDone = 0;
    mMainText = "";
    mRunning = true;
    DrawLocked();
  }
  SetGlobalProgress(this);
  // The clock's thread never takes a stop signal: it goes to the thread
  // that writes, which holds it while files are put in place.
  HeldStops lHeld;
  mClock = std::thread(&ProgressLine::Tick, this);
}

void ProgressLine::End() {
  {
    std::lock_guard<std::mutex> lLock(mMutex);
    // A second End does nothing, such as the destructor's after an explicit one.
    if (!mRunning) return;
    mRunning = false;
  }
  // The lock is already released here: Tick needs it to wake, see mRunning false and return, so
  // joining while holding it would deadlock.
  mWake.notify_all();
  if (mClock.joinable()) mClock.join();
  SetGlobalProgress(nullptr);
  // Back to the start of the line, which is cleared.
  std::fputs("\r\033[K", mTerminal);
  std::fflush(mTerminal);
}

void ProgressLine::Tick() {
  std::unique_lock<std::mutex> lLock(mMutex);
  while (mRunning) {
    // The wait releases the mutex while it sleeps. It returns false when the period runs out,
    // which redraws, and true once End clears mRunning, which leaves the loop without another
    // draw.
    if (!mWake.wait_for(lLock, kRedrawPeriod, [this] { return !mRunning; })) DrawLocked();
  }
}

// The caller must hold mMutex.
void ProgressLine::DrawLocked() {
  const double lSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
  std::string lLine = "\rzevude-convert: " + mAction + " " + mFile;
  if (!mMainText.IsEmpty()) lLine += std::string(": ") + mMainText.Buffer();
  // A single step says nothing more than the text.
  if (mStepCount > 1) {
    // The step shown is the one under way: with 1 of 4 done it reads "step 2 of 4", and with all 4
    // done it stays at "step 4 of 4".
    lLine += ", step " + std::to_string(mStepsDone < mStepCount ? mStepsDone + 1 : mStepCount) +
             " of " + std::to_string(mStepCount);
  }
  char lTime[32];
  std::snprintf(lTime, sizeof lTime, ", %.1f s", lSeconds);
  lLine += lTime;
  // Whatever an earlier, longer line left to the right is cleared.
  lLine += "\033[K";
  std::fputs(lLine.c_str(), mTerminal);
  std::fflush(mTerminal);
}

void* ProgressLine::QueryInterface(uint32_t pId) {
  return pId == eIProgressId || pId == eIKObjectId ? static_cast<IProgress*>(this) : nullptr;
}

void ProgressLine::Destroy(int) {}
bool ProgressLine::Attach(void*, void*, int) { return true; }
bool ProgressLine::SetMode(int) { return true; }
bool ProgressLine::SetMinimum(int) { return true; }
bool ProgressLine::SetMaximum(int) { return true; }

const char* ProgressLine::GetMainText() { return mMainText.Buffer(); }
const char* ProgressLine::GetDetailText() { return ""; }

int ProgressLine::GetPercent() {
  std::lock_guard<std::mutex> lLock(mMutex);
  // Integer division rounds down, so 1 of 3 gives 33; a count of zero gives 0 instead of dividing
  // by it.
  return mStepCount > 0 ? mStepsDone * 100 / mStepCount : 0;
}

void ProgressLine::Update() {}
void ProgressLine::SetVisible(bool) {}
const char* ProgressLine::GetTitle() { return ""; }
void ProgressLine::SetTitle(const char*) {}
void ProgressLine::SetDelay(int) {}

void ProgressLine::Reset() {
  std::lock_guard<std::mutex> lLock(mMutex);
  mStepsDone = 0;
  mCancelRequested = false;
  mCancelSeen = false;
}

bool ProgressLine::TakeCancelRequest() {
  // Asking marks the request as seen but does not clear it; Reset does.
  mCancelSeen = true;
  return mCancelRequested;
}

bool ProgressLine::IsCancelSeen() { return mCancelSeen; }
void ProgressLine::RequestCancel() { mCancelRequested = true; }

void ProgressLine::StartOperation() {
  std::lock_guard<std::mutex> lLock(mMutex);
  mStepCount = 0;
  mStepsDone = 0;
}

void ProgressLine::FinishOperation() {}

void ProgressLine::SetText(const char* pText) { SetText(KString(pText ? pText : "")); }

void ProgressLine::AdvanceStep() {
  std::lock_guard<std::mutex> lLock(mMutex);
  // Advances beyond the announced count are ignored, so the done steps never exceed it.
  if (mStepsDone < mStepCount) ++mStepsDone;
  if (mRunning) DrawLocked();
}

void ProgressLine::SetText(const KString& pText) {
  std::lock_guard<std::mutex> lLock(mMutex);
  mMainText = pText;
  if (mRunning) DrawLocked();
}

void ProgressLine::ClearText() { SetText(KString("")); }

void ProgressLine::SetStepCount(int pCount) {
  std::lock_guard<std::mutex> lLock(mMutex);
  // A negative count becomes 0, which hides the step part of the line.
  mStepCount = pCount > 0 ? pCount : 0;
  mStepsDone = 0;
  if (mRunning) DrawLocked();
}

void ProgressLine::SetStepRange(int, int) {}
void ProgressLine::EndOperation() {}

}  // namespace convert
}  // namespace zevude_2006_11_1
