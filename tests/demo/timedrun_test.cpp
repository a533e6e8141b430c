#include <gtest/gtest.h>

#include <vector>

#include "timedrun.h"

namespace zevude_2006_11_1 {
namespace {

TEST(TimedRun, BlankPictureIsOneColourThroughout) {
  struct Case {
    std::vector<unsigned char> rgb;
    bool uniform;
  };
  const Case kCases[] = {
      {{}, true},
      {{7, 8, 9}, true},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {{0, 0, 0, 0, 0, 0, 0, 0, 1}, false},  // the last pixel's blue alone differs
      {{5, 5, 5, 6, 5, 5}, false},
      {{5, 5, 5, 5, 6, 5}, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsUniform(c.rgb), c.uniform) << c.rgb.size() << " bytes";
}

TEST(TimedRun, ReadsSecondsAndPicturePath) {
  EXPECT_EQ(ReadTimedRun(nullptr, "x.png").seconds, 0.0);
  EXPECT_EQ(ReadTimedRun("-3", "x.png").seconds, 0.0);
  EXPECT_EQ(ReadTimedRun("many", nullptr).seconds, 0.0);
  const TimedRun run = ReadTimedRun("2.5", "x.png");
  EXPECT_EQ(run.seconds, 2.5);
  EXPECT_EQ(run.framePath, "x.png");
}

TEST(TimedRun, EndsOnceItsTimeIsUp) {
  TimedRun run;
  run.elapsed = 500.0;
  EXPECT_FALSE(EndsRun(run));  // no timed run
  run.seconds = 2.0;
  run.elapsed = 1.99;
  EXPECT_FALSE(EndsRun(run));
  run.elapsed = 2.0;
  EXPECT_TRUE(EndsRun(run));
  run.elapsed = 2.5;
  EXPECT_TRUE(EndsRun(run));
}

// The frame that ends a run never goes past the end of the flight: it stays on the
// flight's last frame. Every other step moves on, to the end and past it.
TEST(TimedRun, LastFrameStaysOnTheFlight) {
  const struct {
    double time, step;
    bool endsRun;
    double next;
  } cases[] = {
      {119.95, 0.13, true, 119.95},  {119.95, 0.13, false, 119.95 + 0.13},
      {119.9, 0.05, true, 119.95},   {119.9, 0.1, true, 119.9},
      {50.0, 0.5, true, 50.5},       {0.0, 0.0, true, 0.0},
      {kFlightSeconds, 0.1, true, kFlightSeconds + 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextFlightTime(c.time, c.step, c.endsRun), c.next)
        << c.time << " + " << c.step << (c.endsRun ? ", ending the run" : "");
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
