#pragma once
// High-resolution performance counter over the POSIX monotonic clock.
#include <cstdint>

namespace zevude_2006_11_1 {
namespace os {

// Stores the current counter value (ticks since an arbitrary fixed point; never goes
// backwards) in *count. Returns false and stores nothing when count is null.
bool QueryPerformanceCounter(std::int64_t* count);

// Stores the number of counter ticks per second (always the same, greater than 0) in
// *frequency. Returns false and stores nothing when frequency is null.
bool QueryPerformanceFrequency(std::int64_t* frequency);

}  // namespace os
}  // namespace zevude_2006_11_1
