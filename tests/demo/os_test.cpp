#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>

#include <chrono>

#include "os/perfcounter.h"
#include "os/sleep.h"

namespace zevude_2006_11_1 {
namespace {

TEST(PerformanceCounter, NanosecondTicksThatNeverGoBack) {
  std::int64_t frequency = 0;
  ASSERT_TRUE(os::QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 1000000000);
  std::int64_t previous = 0;
  ASSERT_TRUE(os::QueryPerformanceCounter(&previous));
  for (int i = 0; i < 1000; ++i) {
    std::int64_t now = 0;
    ASSERT_TRUE(os::QueryPerformanceCounter(&now));
    EXPECT_GE(now, previous);
    previous = now;
  }
  EXPECT_FALSE(os::QueryPerformanceCounter(nullptr));
  EXPECT_FALSE(os::QueryPerformanceFrequency(nullptr));
}

void IgnoreAlarm(int) {}

// A sleep a signal interrupts goes on for the rest of its time: it lasts at
// least what it was asked to, however busy the machine (which only makes it
// longer: no bound above is judged). A sleep of 0 returns.
TEST(Sleep, WaitsTheWholeTimeDespiteSignals) {
  struct sigaction action = {};
  action.sa_handler = IgnoreAlarm;
  struct sigaction previous = {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  itimerval timer = {};
  timer.it_value.tv_usec = 10000;  // interrupts the sleep after 10 ms
  setitimer(ITIMER_REAL, &timer, nullptr);
  auto start = std::chrono::steady_clock::now();
  os::Sleep(60);
  auto elapsed = std::chrono::steady_clock::now() - start;
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_GE(elapsed, std::chrono::milliseconds(60));
  os::Sleep(0);
}

}  // namespace
}  // namespace zevude_2006_11_1
