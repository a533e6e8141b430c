#include "frametimer.h"

#include "os/perfcounter.h"

namespace zevude_2006_11_1 {

FrameTimer::FrameTimer() { QueryPerformanceFrequency(&frequency_); }

void FrameTimer::Restart() { QueryPerformanceCounter(&previous_); }

double FrameTimer::Tick() {
  std::int64_t now = 0;
  QueryPerformanceCounter(&now);
  double seconds = static_cast<double>(now - previous_) / static_cast<double>(frequency_);
  QueryPerformanceCounter(&previous_);
  return seconds;
}

}  // namespace zevude_2006_11_1
