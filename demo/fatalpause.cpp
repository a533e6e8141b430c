/*
 * Keeps one process-wide switch that decides whether a requested wait sleeps or returns
 * immediately.
 */
#include "fatalpause.h"

#include "os/sleep.h"

namespace zevude_2006_11_1 {

namespace {
bool gPausesOn = true;
}

void SetFatalErrorPauses(bool on) { gPausesOn = on; }

void FatalErrorPause(std::uint32_t milliseconds) {
  if (gPausesOn) os::Sleep(milliseconds);
}

}  // namespace zevude_2006_11_1
