/*
 * Moves a camera with signed forward, up and side inputs and compares where its eye and target end
 * up. The table test builds a fresh camera for each row, so rows can be added or reordered freely.
 * The second test makes two moves on one camera, because it is about the state left by the first.
 */
#include <gtest/gtest.h>

#include "camera.h"

namespace zevude_2006_11_1 {
namespace {

// The three inputs are passed to Move in this order, and the last two points are the positions
// expected after that single call.
struct MoveCase {
  const char* name;
  Point3 eye, target;
  float forward, up, side;
  Point3 eyeAfter, targetAfter;
};

TEST(Camera, MovesOneStepBySigns) {
  // In the "height ignored" row the target lies 3 away in x and 4 in z, a length of 5, so the step
  // is (0.6, 0, 0.8) and x goes from 1 to 1.6.
  const MoveCase cases[] = {
      {"vertical also goes forward", {0, 0, 0}, {0, 0, -1}, 0, 1, 0, {0, 1, -1}, {0, 1, -2}},
      {"down", {0, 0, 0}, {0, 0, -1}, 0, -1, 0, {0, -1, -1}, {0, -1, -2}},
      {"only the sign of forward", {0, 0, 0}, {0, 0, -1}, 5, 0, 0, {0, 0, -1}, {0, 0, -2}},
      {"back", {0, 0, 0}, {0, 0, -1}, -1, 0, 0, {0, 0, 1}, {0, 0, 0}},
      {"side 1 is left", {0, 0, 0}, {0, 0, -1}, 0, 0, 1, {-1, 0, 0}, {-1, 0, -1}},
      {"side -1 is right", {0, 0, 0}, {0, 0, -1}, 0, 0, -1, {1, 0, 0}, {1, 0, -1}},
      {"reversed side", {0, 0, 0}, {0, 0, -1}, -1, 0, 1, {1, 0, 0}, {1, 0, -1}},
      {"height ignored, length 1", {1, 5, 1}, {4, -7, 5}, 1, 0, 0, {1.6f, 5, 1.8f}, {4.6f, -7, 5.8f}},
      {"straight down: only height", {2, 9, 3}, {2, 0, 3}, 1, 1, 0, {2, 10, 3}, {2, 1, 3}},
      {"straight down, sideways", {2, 9, 3}, {2, 0, 3}, 0, 0, 1, {2, 9, 3}, {2, 0, 3}},
  };
  for (const MoveCase& c : cases) {
    Camera camera(c.eye, c.target, {0, 1, 0}, 800, 600, 0.5f, 4000.0f);
    camera.Move(c.forward, c.up, c.side);
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(camera.eye.x, c.eyeAfter.x, 1e-5f);
    EXPECT_NEAR(camera.eye.y, c.eyeAfter.y, 1e-5f);
    EXPECT_NEAR(camera.eye.z, c.eyeAfter.z, 1e-5f);
    EXPECT_NEAR(camera.target.x, c.targetAfter.x, 1e-5f);
    EXPECT_NEAR(camera.target.y, c.targetAfter.y, 1e-5f);
    EXPECT_NEAR(camera.target.z, c.targetAfter.z, 1e-5f);
  }
}

TEST(Camera, OppositeSideMovesCancel) {
  Camera camera({3, 1, 2}, {7, 1, -1}, {0, 1, 0}, 800, 600, 0.5f, 4000.0f);
  camera.Move(0, 0, 1);
  camera.Move(0, 0, -1);
  EXPECT_NEAR(camera.eye.x, 3, 1e-5f);
  EXPECT_NEAR(camera.eye.z, 2, 1e-5f);
}

}  // namespace
}  // namespace zevude_2006_11_1
