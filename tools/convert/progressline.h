#ifndef ZEVUDE_TOOLS_CONVERT_PROGRESSLINE_H
#define ZEVUDE_TOOLS_CONVERT_PROGRESSLINE_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/kinterfaces.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {
namespace convert {

// A progress object that shows the read or write under way as one line on a
// terminal: what is done to which file, the steps the reader or writer
// reported ("step 1 of 3") and the seconds passed, redrawn on every step and
// a few times a second. Installed as the toolkit's progress object
// (SetGlobalProgress) while a phase runs; its owner keeps it.
class ProgressLine : public IProgress {
 public:
  // Draws on pTerminal (a terminal stream).
  explicit ProgressLine(std::FILE* pTerminal);
  ~ProgressLine() override;

  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Starts a phase: pAction ("reading", "writing") of pFile. Installs the
  // object as the toolkit's progress object, draws the line and starts the
  // clock that redraws it.
  void Begin(const char* pAction, const std::string& pFile);
  // Ends the phase: stops the clock, clears the line and gives the toolkit its
  // own progress object back. Nothing when no phase runs.
  void End();

  // IProgress: the steps and texts the readers and writers report.
  void* QueryInterface(uint32_t pId) override;
  // The object belongs to its owner: nothing.
  void Destroy(int pLocal = 0) override;
  bool Attach(void* pOwner, void* pContext, int pFlags) override;
  bool SetMode(int pMode) override;
  bool SetMinimum(int pMinimum) override;
  bool SetMaximum(int pMaximum) override;
  const char* GetMainText() override;
  const char* GetDetailText() override;
  // The steps done as a percentage of the steps announced; 0 before any.
  int GetPercent() override;
  void Update() override;
  void SetVisible(bool pVisible) override;
  const char* GetTitle() override;
  void SetTitle(const char* pTitle) override;
  void SetDelay(int pMilliseconds) override;
  void Reset() override;
  bool TakeCancelRequest() override;
  bool IsCancelSeen() override;
  void RequestCancel() override;
  void StartOperation() override;
  void FinishOperation() override;
  void SetText(const char* pText) override;
  void AdvanceStep() override;
  void SetText(const KString& pText) override;
  void ClearText() override;
  void SetStepCount(int pCount) override;
  void SetStepRange(int pFirst, int pLast) override;
  void EndOperation() override;

 private:
  // Draws the line; the caller holds mMutex.
  void DrawLocked();
  // The clock's thread: redraws until the phase ends.
  void Tick();

  std::FILE* mTerminal;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::thread mClock;
  bool mRunning = false;
  std::string mAction;
  std::string mFile;
  std::chrono::steady_clock::time_point mStart;
  int mStepCount = 0;
  int mStepsDone = 0;
  KString mMainText;
  bool mCancelRequested = false;
  bool mCancelSeen = false;
};

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
