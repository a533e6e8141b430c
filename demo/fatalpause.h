#pragma once
// The wait before a fatal set-up error ends the process, which leaves its message on
// the console long enough to be read.
#include <cstdint>

namespace zevude_2006_11_1 {

// Turns the waits on (the default) or off; tests that drive the fatal paths turn them
// off.
void SetFatalErrorPauses(bool on);
// Waits the given number of milliseconds, or returns at once when the waits are off.
void FatalErrorPause(std::uint32_t milliseconds);

}  // namespace zevude_2006_11_1
