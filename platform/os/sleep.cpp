/*
 * Sleeps through a wait given in milliseconds, resuming after signals.
 */
#include "os/sleep.h"

#include <cerrno>
#include <ctime>

namespace zevude_2006_11_1 {
namespace os {

void Sleep(std::uint32_t milliseconds) {
  timespec remaining{};
  remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
  remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // nanosleep stores the time left in remaining, so a retry waits only for the rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace os
}  // namespace zevude_2006_11_1
