/*
 * Reads the monotonic clock as a single count of nanoseconds; a difference of two counts divided
 * by the frequency gives seconds.
 */
#include "os/perfcounter.h"

#include <ctime>

namespace zevude_2006_11_1 {
namespace os {

namespace {
// At this rate a signed 64-bit count lasts about 292 years.
constexpr std::int64_t kTicksPerSecond = 1000000000;  // one tick per nanosecond
}

bool QueryPerformanceCounter(std::int64_t* count) {
  if (count == nullptr) return false;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  *count = static_cast<std::int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
  return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) {
  if (frequency == nullptr) return false;
  *frequency = kTicksPerSecond;
  return true;
}

}  // namespace os
}  // namespace zevude_2006_11_1
