/*
 * Builds the demo's scene and the camera's flight from tables of timed points. SetUpScene makes
 * the toolkit manager, the toolkit scene and the model loader in that order, since each needs the
 * one before, then fills a demo scene and puts it in the process-wide state. BuildCameraScript is
 * a separate step that fills paths reached through that same state. Each light gets its path in
 * AttachPath, which hands both over to the scene.
 */
#include "scenesetup.h"

#include <cstdio>
#include <cstdlib>

#include "core/model/kzevudemanager.h"
#include "demostate.h"
#include "exitcodes.h"
#include "modelloader.h"
#include "renderer.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// The light's position stays at its default and its path null until AttachPath adds a path; the
// position then follows from the first Scene::UpdateLights.
std::unique_ptr<SceneLight> NewLight(Point3 colour, float radius) {
  auto light = std::make_unique<SceneLight>();
  light->colour = colour;
  light->radius = radius;
  return light;
}

void AttachPath(Scene& scene, std::unique_ptr<SceneLight> light, std::unique_ptr<Path> path) {
  light->path = std::move(path);
  light->moving = true;
  scene.AddLight(std::move(light));
}

// A light that runs back and forth between two points, one point every step seconds.
void AddShuttleLight(Scene& scene, Point3 colour, float radius, int first, int last,
                     double step, Point3 even, Point3 odd) {
  auto path = std::make_unique<Path>(0.0f);
  for (int n = first; n <= last; ++n) {
    // The parity of n picks the end and step * n the time, so a first other than 0 delays the
    // start without changing the rhythm: first 4 with step 5.5 puts the first point at 22 s, at
    // the even end.
    Point3 p = n % 2 == 0 ? even : odd;
    path->AddControlPoint(p.x, p.y, p.z, step * n);
  }
  AttachPath(scene, NewLight(colour, radius), std::move(path));
}

// A light that circles four corners, one corner every step seconds.
void AddLoopLight(Scene& scene, Point3 colour, float radius, int last, double step,
                  const Point3 (&corners)[4]) {
  auto path = std::make_unique<Path>(0.0f);
  for (int n = 0; n <= last; ++n) {
    // Corners repeat every four points. With step 2.0 a lap takes 8 s, and last 51 ends the path
    // at 102 s on corner 51 % 4 = 3.
    const Point3& p = corners[n % 4];
    path->AddControlPoint(p.x, p.y, p.z, step * n);
  }
  AttachPath(scene, NewLight(colour, radius), std::move(path));
}

// A row of the tables below. The time comes first here but last in AddControlPoint, so AddPoints
// reorders the values.
struct TimedPoint {
  double time;
  float x, y, z;
};

void AddPoints(Path& path, std::initializer_list<TimedPoint> points) {
  for (const TimedPoint& p : points) path.AddControlPoint(p.x, p.y, p.z, p.time);
}

}  // namespace

void AddMovingLights(Scene& scene) {
  AddShuttleLight(scene, {1.0f, 0.5f, 0.4f}, 35.0f, 0, 199, 5.5, {0, 4.5f, 300}, {0, 4.5f, -200});
  AddShuttleLight(scene, {0.5f, 0.4f, 1.0f}, 35.0f, 4, 199, 5.5, {200, 4.5f, 0}, {-200, 4.5f, 0});
  AddLoopLight(scene, {1, 1, 1}, 35.0f, 51, 2.0,
               {{-15, 2.5f, 265}, {-15, 15, 235}, {15, 15, 235}, {15, 2.5f, 265}});
  AddLoopLight(scene, {1, 1, 1}, 25.0f, 67, 2.0,
               {{-28, 0.75f, 8}, {-28, 0.75f, -8}, {-12, 0.75f, -8}, {-12, 0.75f, 8}});
  AddLoopLight(scene, {0.9f, 0.9f, 0.9f}, 35.0f, 35, 6.0,
               {{10, 1, 10}, {10, 20, 10}, {-10, 20, -10}, {-10, 1, -10}});
  AddShuttleLight(scene, {0.9f, 0.9f, 0.9f}, 35.0f, 0, 33, 5.0, {30, 25, 0}, {-30, 20, 10});
  // The high light circles a square, starting again at the first corner every 30 s.
  const Point3 square[4] = {{250, 250, 250}, {-250, 250, 250}, {-250, 250, -250}, {250, 250, -250}};
  auto path = std::make_unique<Path>(0.0f);
  for (int k = 0; k <= 6; ++k) {
    for (int j = 0; j <= 3; ++j) {
      // Corners come at 0, 6, 12 and 18 s of each round, so the way back from the fourth to the
      // first takes 12 s, twice as long as the other sides. The last point is at 30 * 6 + 6 * 3 =
      // 198 s.
      path->AddControlPoint(square[j].x, square[j].y, square[j].z, 30.0 * k + 6.0 * j);
    }
  }
  AttachPath(scene, NewLight({0.9f, 0.9f, 1.0f}, 600.0f), std::move(path));
}

void AddFlightScript(Path& eye, Path& target, Path& focus) {
  // Rows are time, x, y, z, in rising time. Eye and target both end at 120 s, the eye at (0, 60,
  // -60) and the target 20 units straight above it, so the last view looks vertically up.
  AddPoints(eye, {{0, 10, 25, 260},   {5, 10, 15, 260},  {10, -10, 15, 260}, {15, -10, 25, 240},
                  {20, 10, 15, 240},  {25, 10, 15, 260}, {32, -10, 15, 30},  {37, -10, 15, 10},
                  {42, 10, 15, 10},   {48, -10, 20, 10}, {53, -30, 1, 10},   {58, -30, 1, -10},
                  {64, 0, 6, 0},      {69, 5, 20, -15},  {74, -10, 22, -15}, {79, 0, 20, 0},
                  {84, 30, 20, -10},  {89, 35, 15, 10},  {94, 30, 6, 10},    {100, 15, 40, 0},
                  {116, 0, 50, -50},  {120, 0, 60, -60}});
  AddPoints(target, {{0, 0, 40, 280},  {5, 0, 10, 250},   {10, 0, 10, 250},  {15, 0, 10, 250},
                     {20, 0, 10, 250}, {25, 0, 15, 240},  {32, 0, 10, 20},   {32, 0, 10, 20},
                     {37, 0, 10, 20},  {42, 0, 10, 20},   {48, -20, 10, 0},  {53, -20, 10, 0},
                     {58, -20, 10, 0}, {64, 0, 10, -20},  {69, 0, 10, -20},  {74, 0, 10, -20},
                     {79, 20, 10, 0},  {84, 20, 10, 0},   {89, 20, 10, 0},   {94, 20, 10, 0},
                     {100, 0, 0, 0},   {116, 0, 0, 50},   {120, 0, 80, -60}});
  // Only x and y carry values here; z stays 0. The distance jumps from 15 at 24 s to 250 at 24.5
  // s, holds until 25.5 s and is back at 15 by 32 s, while the eye travels from z 260 to z 30.
  AddPoints(focus, {{0, 15, 20, 0},      {15, 30, 28, 0},     {20, 15, 20, 0},  {24, 15, 20, 0},
                    {24.5, 250, 150, 0}, {25.5, 250, 150, 0}, {32, 15, 20, 0},  {37, 12, 20, 0},
                    {42, 15, 20, 0},     {49, 12, 20, 0},     {58, 15, 20, 0},  {69, 12, 20, 0},
                    {74, 15, 20, 0},     {94, 15, 20, 0},     {100, 80, 100, 0}});
}

void SetUpScene() {
  DemoState& demo = Demo();
  demo.manager = nullptr;
  demo.toolkitScene = nullptr;
  demo.manager = CreateKZevUdeManager();
  if (demo.manager == nullptr) {
    std::printf("Unable to create the ZEV UDE manager\n");
    std::fflush(stdout);
    std::exit(kExitNoManager);
  }
  demo.toolkitScene = KFbxScene::Create(demo.manager, "");
  auto* scene = new Scene;
  demo.loader = new ModelLoader(demo.manager, demo.toolkitScene);
  // SetElements copies pointers only, so the loaded elements have to stay alive for as long as the
  // scene draws them.
  scene->SetElements(demo.loader->Load());
  scene->ambient = {0.1f, 0.1f, 0.1f};
  AddMovingLights(*scene);
  // The scene is stored only once its elements, ambient colour and lights are in place.
  demo.scene = scene;
}

void BuildCameraScript() {
  auto* focus = new Path(2.0f);
  // The renderer gets the pointer before the points are added; both refer to the same object, so
  // it sees the filled path.
  Demo().renderer->focusPath = focus;
  AddFlightScript(*Demo().eyePath, *Demo().targetPath, *focus);
}

}  // namespace zevude_2006_11_1
