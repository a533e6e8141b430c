#pragma once
// Suspending the calling thread.
#include <cstdint>

namespace zevude_2006_11_1 {
namespace os {

// Blocks the calling thread for at least the given number of milliseconds; a signal
// that interrupts the wait does not shorten it. 0 returns at once.
void Sleep(std::uint32_t milliseconds);

}  // namespace os
}  // namespace zevude_2006_11_1
