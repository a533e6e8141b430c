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

}  // namespace
}  // namespace zevude_2006_11_1
