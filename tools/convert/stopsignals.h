// Stopping zevude-convert with Ctrl-C (SIGINT), SIGTERM, a hang-up (SIGHUP)
// or Ctrl-\ (SIGQUIT) while it writes: the files the write staged are
// removed, the program says that the write was stopped and the old file
// kept (or, for an output written directly, that it may hold part of the
// new content), and it ends as the signal ends a program. A commit is never
// cut: a stop that comes while the staged files are put in place waits
// until they all are (or all targets are as they were).
#ifndef ZEVUDE_TOOLS_CONVERT_STOPSIGNALS_H
#define ZEVUDE_TOOLS_CONVERT_STOPSIGNALS_H

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/files/kfilecalls.h"

namespace zevude_2006_11_1 {
namespace convert {

// Keeps the stop signals waiting in the calling thread, the mask it had in
// pBefore; ReleaseStops gives it back.
void HoldStops(sigset_t& pBefore);
void ReleaseStops(const sigset_t& pBefore);

// Installs the program's handlers of the stop signals; once, at the start.
// While no StoppableWrite lives, a stop ends the program at once, as
// without them.
void InstallStopHandlers();

// Keeps the stop signals waiting in the calling thread while it lives (a
// thread started meanwhile keeps them waiting for good, so that they reach
// the thread that writes).
class HeldStops {
 public:
  HeldStops();
  ~HeldStops();
  HeldStops(const HeldStops&) = delete;
  HeldStops& operator=(const HeldStops&) = delete;

 private:
  sigset_t mBefore;
};

// The calls an exporter writing OUT is given (KFbxExporter::SetFileCalls):
// the system's own, which also list every temporary file the write makes,
// so that a stop removes them, and hold the stop signals during the commit.
// One at a time, in the thread that writes; the stop signals go to it.
class StoppableWrite : public KFileCalls {
 public:
  // pOutput: OUT as the command line gives it. pProgressShown: a progress
  // line is on standard error, which the message replaces.
  StoppableWrite(const std::string& pOutput, bool pProgressShown);
  // A stop after this ends the program at once.
  ~StoppableWrite() override;
  StoppableWrite(const StoppableWrite&) = delete;
  StoppableWrite& operator=(const StoppableWrite&) = delete;

  // Listed as soon as it is made, before the commit (never the old content
  // a commit keeps aside).
  int CreateExclusive(const char* pPath, std::uint32_t pMode) override;
  void BeginCommit() override;
  void EndCommit(bool pPlaced) override;

  // What the handler does on a stop, with async-signal-safe calls only:
  // removes the files listed (unless the commit placed them) and writes the
  // message.
  void Stop() const;

 private:
  std::vector<std::string> mStaged;
  std::string mStoppedText;  // the write stopped, the old file kept
  std::string mWrittenText;  // the stop came once the write was done
  bool mCommitting = false;
  bool mWritten = false;
  sigset_t mBeforeCommit;  // the signals held before the commit
};

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
