/*
 * Turns differences between performance counter readings into seconds.
 */
#include "frametimer.h"

#include "os/perfcounter.h"

namespace zevude_2006_11_1 {

FrameTimer::FrameTimer() { os::QueryPerformanceFrequency(&frequency_); }

void FrameTimer::Restart() { os::QueryPerformanceCounter(&previous_); }

double FrameTimer::Tick() {
  std::int64_t now = 0;
  os::QueryPerformanceCounter(&now);
  // Subtracting as integers first keeps small intervals exact even when the counter is large.
  double seconds = static_cast<double>(now - previous_) / static_cast<double>(frequency_);
  os::QueryPerformanceCounter(&previous_);
  return seconds;
}

}  // namespace zevude_2006_11_1
