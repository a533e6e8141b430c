/*
 * Checks the scene's light handling and the scripted data of the flight without a renderer. Lights
 * carry a Path of timed control points, and UpdateLights moves the flagged ones to where their
 * path is at the current demo time. The scripts that create the seven lights and the three flight
 * paths are compared with known points at given times. The demo time is process-wide, so tests
 * that change it set it back to 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "demostate.h"
#include "scene.h"
#include "scenesetup.h"

namespace zevude_2006_11_1 {
namespace {

// The tolerance of 1e-4 absorbs float rounding in the spline evaluation, yet is far smaller than
// the distances between control points.
void ExpectScenePoint(Point3 actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 1e-4f);
  EXPECT_NEAR(actual.y, y, 1e-4f);
  EXPECT_NEAR(actual.z, z, 1e-4f);
}

// An empty scene must not fail silently: the exact line on stdout is the only sign that nothing
// was drawn.
TEST(Scene, EmptySceneReportsInsteadOfDrawing) {
  Scene scene;
  testing::internal::CaptureStdout();
  scene.Draw();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] [Scene] No elements in scene list\n");
}

// The returned vector is the caller's own, so clearing it must not empty the scene. The pointers
// in it still refer to lights owned by the scene.
TEST(Scene, LightListCopiesAreIndependent) {
  Scene scene;
  scene.AddLight(std::make_unique<SceneLight>());
  std::vector<SceneLight*> copy = scene.GetLights();
  copy.clear();
  EXPECT_EQ(scene.GetLights().size(), 1u);
}

// Three lights separate the two conditions for movement. One has no path, one has a path without
// the moving flag, and one has both. Only the last may change position.
TEST(Scene, OnlyMovingLightsFollowTheirPaths) {
  Scene scene;
  auto still = std::make_unique<SceneLight>();
  still->position = {1, 2, 3};
  auto parked = std::make_unique<SceneLight>();  // has a path but is not moving
  parked->position = {4, 5, 6};
  parked->path = std::make_unique<Path>(0.0f);
  parked->path->AddControlPoint(0, 0, 0, 0);
  parked->path->AddControlPoint(9, 9, 9, 1);
  auto moving = std::make_unique<SceneLight>();
  moving->path = std::make_unique<Path>(0.0f);
  moving->path->AddControlPoint(0, 0, 0, 0);
  moving->path->AddControlPoint(8, 8, 8, 1);
  moving->moving = true;
  scene.AddLight(std::move(still));
  scene.AddLight(std::move(parked));
  scene.AddLight(std::move(moving));
  // UpdateLights without an argument takes its time from the demo state. At 1 s the moving light
  // has reached its second control point, (8, 8, 8).
  Demo().demoTime = 1.0;
  scene.UpdateLights();
  Demo().demoTime = 0.0;
  std::vector<SceneLight*> lights = scene.GetLights();
  ExpectScenePoint(lights[0]->position, 1, 2, 3);
  ExpectScenePoint(lights[1]->position, 4, 5, 6);
  ExpectScenePoint(lights[2]->position, 8, 8, 8);
}

// The order is part of what is checked, since other code can reach the lights only by their place
// in the list. The point counts catch an entry lost from or added to a path.
TEST(MovingLights, SevenLightsInOrder) {
  Scene scene;
  AddMovingLights(scene);
  std::vector<SceneLight*> lights = scene.GetLights();
  ASSERT_EQ(lights.size(), 7u);
  const struct {
    Point3 colour;
    float radius;
    std::size_t points;
  } expected[] = {{{1, 0.5f, 0.4f}, 35, 200},  {{0.5f, 0.4f, 1}, 35, 196},
                  {{1, 1, 1}, 35, 52},         {{1, 1, 1}, 25, 68},
                  {{0.9f, 0.9f, 0.9f}, 35, 36}, {{0.9f, 0.9f, 0.9f}, 35, 34},
                  {{0.9f, 0.9f, 1}, 600, 28}};
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    ExpectScenePoint(lights[i]->colour, expected[i].colour.x, expected[i].colour.y,
                expected[i].colour.z);
    EXPECT_EQ(lights[i]->radius, expected[i].radius);
    EXPECT_TRUE(lights[i]->moving);
    // Has to be an ASSERT, because the next line dereferences the path.
    ASSERT_NE(lights[i]->path, nullptr);
    EXPECT_EQ(lights[i]->path->GetPointCount(), expected[i].points);
    // Creating the lights does not place them; they stay at the origin until the first update.
    ExpectScenePoint(lights[i]->position, 0, 0, 0);
  }
}

TEST(MovingLights, PositionsOverTheFlight) {
  Scene scene;
  AddMovingLights(scene);
  std::vector<SceneLight*> lights = scene.GetLights();
  const struct {
    std::size_t light;
    double time;
    Point3 position;
  } cases[] = {
      {0, 0.0, {0, 4.5f, 300}},     {0, 5.5, {0, 4.5f, -200}},  {1, 22.0, {200, 4.5f, 0}},
      {1, 27.5, {-200, 4.5f, 0}},   {1, 0.0, {200, 4.5f, 0}},   {1, 10.0, {200, 4.5f, 0}},
      {2, 2.0, {-15, 15, 235}},     {2, 8.0, {-15, 2.5f, 265}}, {3, 6.0, {-12, 0.75f, 8}},
      {4, 12.0, {-10, 20, -10}},    {5, 5.0, {-30, 20, 10}},    {6, 6.0, {-250, 250, 250}},
      {6, 30.0, {250, 250, 250}},   {6, 18.0, {250, 250, -250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "light " << c.light + 1 << " at " << c.time);
    ExpectScenePoint(lights[c.light]->path->Evaluate(c.time), c.position.x, c.position.y,
                c.position.z);
  }
  // Every light has a finite position over the whole flight; the high light stays high.
  for (double t = 0.0; t <= 120.0; t += 0.5) {
    Demo().demoTime = t;
    scene.UpdateLights();
    for (SceneLight* light : lights) {
      EXPECT_TRUE(std::isfinite(light->position.x) && std::isfinite(light->position.y) &&
                  std::isfinite(light->position.z))
          << t;
    }
    EXPECT_NEAR(lights[6]->position.y, 250.0f, 1e-3f);
  }
  Demo().demoTime = 0.0;
}

TEST(FlightScript, PositionsAtGivenTimes) {
  // The paths are built with the same arguments as those of the main loop fixture, so the
  // positions below apply to that flight as well.
  Path eye(0.0f), target(0.0f), focus(2.0f);
  AddFlightScript(eye, target, focus);
  EXPECT_EQ(eye.GetPointCount(), 22u);
  EXPECT_EQ(target.GetPointCount(), 23u);
  EXPECT_EQ(focus.GetPointCount(), 15u);
  ExpectScenePoint(eye.Evaluate(0), 10, 25, 260);
  ExpectScenePoint(target.Evaluate(0), 0, 40, 280);
  ExpectScenePoint(eye.Evaluate(120), 0, 60, -60);
  ExpectScenePoint(target.Evaluate(120), 0, 80, -60);
  // After its last control point a path stays there: 150 s gives the same eye position as 120 s.
  ExpectScenePoint(eye.Evaluate(150), 0, 60, -60);
  // The camera target rests from 32 to 37 s. Sampling between whole seconds shows that the spline
  // does not swing away between equal points.
  for (double t : {32.0, 33.0, 34.5, 36.0, 37.0}) ExpectScenePoint(target.Evaluate(t), 0, 10, 20);
  // The focus changes abruptly here: distance 15 at 24 s, 250 at 24.5 and 25.5 s, and 15 again at
  // 32 s.
  for (double t : {24.5, 25.5}) ExpectScenePoint(focus.Evaluate(t), 250, 150, 0);
  for (double t : {24.0, 32.0}) ExpectScenePoint(focus.Evaluate(t), 15, 20, 0);
  ExpectScenePoint(focus.Evaluate(100), 80, 100, 0);
  // Control points across the flight, each reached exactly at its time.
  const struct {
    Path* path;
    const char* name;
    double time;
    Point3 position;
  } points[] = {
      {&eye, "eye", 15, {-10, 25, 240}},     {&eye, "eye", 53, {-30, 1, 10}},
      {&eye, "eye", 58, {-30, 1, -10}},      {&eye, "eye", 74, {-10, 22, -15}},
      {&eye, "eye", 94, {30, 6, 10}},        {&eye, "eye", 116, {0, 50, -50}},
      {&target, "target", 25, {0, 15, 240}}, {&target, "target", 48, {-20, 10, 0}},
      {&target, "target", 64, {0, 10, -20}}, {&target, "target", 79, {20, 10, 0}},
      {&target, "target", 100, {0, 0, 0}},   {&target, "target", 116, {0, 0, 50}},
      {&focus, "focus", 15, {30, 28, 0}},    {&focus, "focus", 37, {12, 20, 0}},
      {&focus, "focus", 49, {12, 20, 0}},    {&focus, "focus", 69, {12, 20, 0}},
      {&focus, "focus", 94, {15, 20, 0}},    {&focus, "focus", 130, {80, 100, 0}},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.name << " at " << p.time);
    ExpectScenePoint(p.path->Evaluate(p.time), p.position.x, p.position.y, p.position.z);
  }
  // Between points the eye moves on the spline: halfway between 0 s and 5 s it swings
  // out to x = 11.25, away from the point at 10 s (x = -10).
  ExpectScenePoint(eye.Evaluate(2.5), 11.25f, 20, 260);
}

}  // namespace
}  // namespace zevude_2006_11_1
