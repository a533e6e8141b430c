/*
 * Table-driven tests of the demo's command line and key handlers. The first part hands argument
 * arrays to the parser and compares its return value and the request it fills in. The second part
 * calls the keyboard callbacks directly, with no window, and reads the result from the state
 * behind Demo(). That state is shared by the whole process, so the fixture replaces it with a
 * fresh one around each test. The quit keys end the process and therefore run as death tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commandline.h"
#include "demostate.h"
#include "program.h"

namespace zevude_2006_11_1 {
namespace {

TEST(CommandLine, ReadsModeAndSizeOnlyWithThreeArguments) {
  const struct {
    std::vector<const char*> args;
    bool ok;
    int width, height;
    bool fullScreen;
  } cases[] = {
      {{"demo"}, true, 800, 600, false},
      {{"demo", "fullscreen"}, true, 800, 600, false},
      {{"demo", "fullscreen", "1024"}, true, 800, 600, false},
      {{"demo", "fullscreen", "1024", "768", "x"}, true, 800, 600, false},
      {{"demo", "fullscreen", "1024", "768"}, true, 1024, 768, true},
      {{"demo", "FULLSCREEN", "1024", "768"}, true, 1024, 768, false},
      {{"demo", "window", "640", "480"}, true, 640, 480, false},
      {{"demo", "window", "0", "480"}, false, 800, 600, false},
      {{"demo", "window", "640", "-480"}, false, 800, 600, false},
      {{"demo", "window", "wide", "480"}, false, 800, 600, false},
      {{"demo", "window", "640px", "480"}, false, 800, 600, false},
      {{"demo", "window", "", "480"}, false, 800, 600, false},
      {{"demo", "window", "640", "99999999999"}, false, 800, 600, false},
      // Read as a stream extraction reads a number.
      {{"demo", "window", "+640", " 480"}, true, 640, 480, false},
      {{"demo", "window", "640 ", "0x1E0"}, false, 800, 600, false},
      {{"demo", "window", "6.4e2", "480"}, false, 800, 600, false},
  };
  for (const auto& c : cases) {
    // A fresh request for each row, so a row expecting 800 by 600 proves that the parser left the
    // defaults alone. That holds for rejected sizes too: "640" with "-480" must not leave a width
    // of 640 behind.
    WindowRequest request;
    bool ok = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), &request);
    SCOPED_TRACE(testing::Message() << c.args.size() << " args, " << c.args.back());
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(request.width, c.width);
    EXPECT_EQ(request.height, c.height);
    EXPECT_EQ(request.fullScreen, c.fullScreen);
  }
}

TEST(CommandLine, GameModeString) {
  EXPECT_EQ(GameModeString(1024, 768), "1024x768:32@60");
  EXPECT_EQ(GameModeString(800, 600), "800x600:32@60");
}

// The time and pause keys and the held movement keys touch only the demo state.
class Keys : public testing::Test {
 protected:
  // Reset before and after, so neither an earlier test's leftovers nor this test's changes reach
  // another one.
  void SetUp() override { Demo() = DemoState(); }
  void TearDown() override { Demo() = DemoState(); }
};

TEST_F(Keys, TimeSteps) {
  const struct {
    double before;
    unsigned char key;
    double after;
  } cases[] = {{3.2, 'w', 3.2}, {7.0, 'w', 2.0}, {5.0, 'w', 0.0}, {118.0, 'e', 123.0},
               {0.0, 'e', 5.0}, {64.5, 'r', 0.0}, {10.0, 'Q', 10.0}, {10.0, 'a', 10.0}};
  for (const auto& c : cases) {
    // Set anew for every row, since the handler steps from the current time. A step back that
    // would pass zero is refused, not clamped: 7.0 becomes 2.0 and 5.0 becomes 0.0, but 3.2 stays
    // 3.2.
    Demo().demoTime = c.before;
    OnKeyDown(c.key, 0, 0);
    EXPECT_DOUBLE_EQ(Demo().demoTime, c.after) << c.key << " at " << c.before;
  }
}

TEST_F(Keys, SpaceTogglesPause) {
  OnKeyDown(' ', 10, 20);
  EXPECT_TRUE(Demo().paused);
  OnKeyDown(' ', 10, 20);
  EXPECT_FALSE(Demo().paused);
}

TEST_F(Keys, SpecialKeysHoldMovementFlags) {
  const struct {
    int key;
    bool DemoState::*flag;
  } cases[] = {{100, &DemoState::moveLeft},    {101, &DemoState::moveForward},
               {102, &DemoState::moveRight},   {103, &DemoState::moveBack},
               {104, &DemoState::moveUp},      {105, &DemoState::moveDown}};
  for (const auto& c : cases) {
    OnSpecialKeyDown(c.key, 0, 0);
    EXPECT_TRUE(Demo().*c.flag) << c.key;
    OnSpecialKeyUp(c.key, 0, 0);
    EXPECT_FALSE(Demo().*c.flag) << c.key;
  }
  OnSpecialKeyDown(1, 0, 0);  // F1: not a movement key
  DemoState untouched;
  // The loop above has released each movement flag, so the six joined with "or" are true if F1 set
  // one of them. The right side is the default flag of a new state.
  EXPECT_EQ(Demo().moveLeft || Demo().moveRight || Demo().moveUp || Demo().moveDown ||
                Demo().moveForward || Demo().moveBack,
            untouched.moveLeft);
}

TEST_F(Keys, QuitKeysEndWithCodeOne) {
  // A forked child that exits would close the X connection it shares with this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OnKeyDown('q', 0, 0), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(OnKeyDown(27, 0, 0), testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace zevude_2006_11_1
