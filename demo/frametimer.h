#pragma once
// Seconds between two ticks, measured with the performance counter.
#include <cstdint>

namespace zevude_2006_11_1 {

class FrameTimer {
 public:
  // Reads the counter frequency. Call Restart before the first Tick.
  FrameTimer();
  // Starts the next measurement now.
  void Restart();
  // The seconds since the previous tick or restart; the next measurement starts at a
  // second read of the counter, so the time spent in here is not counted.
  double Tick();

 private:
  std::int64_t frequency_ = 1;
  std::int64_t previous_ = 0;
};

}  // namespace zevude_2006_11_1
