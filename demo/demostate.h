#pragma once
// The demo's process-wide state. The objects are created once during start-up and live
// until the process ends; the pointers are null until then.
#include "point3.h"

struct FSoundSampleRecord;

namespace zevude_2006_11_1 {

class Camera;
class DeferredRenderer;
class FrameTimer;
class KFbxScene;
class KZevUdeManager;
class ModelLoader;
class Path;
class Scene;

struct DemoState {
  int width = 800;  // window size from the command line
  int height = 600;
  bool fullScreen = false;
  Camera* camera = nullptr;
  DeferredRenderer* renderer = nullptr;
  Scene* scene = nullptr;
  KZevUdeManager* manager = nullptr;   // the scene-file toolkit's object factory
  KFbxScene* toolkitScene = nullptr;   // the toolkit scene the model file is read into
  ModelLoader* loader = nullptr;       // owns the models of the scene's element list
  Path* eyePath = nullptr;     // where the camera is, over the demo time
  Path* targetPath = nullptr;  // where it looks
  FrameTimer* frameTimer = nullptr;
  double demoTime = 0.0;       // seconds on the flight, 0 to 120
  double fpsAccumulator = 0.0; // seconds since the last frame-rate line
  bool paused = false;
  // Held movement keys.
  bool moveUp = false;
  bool moveDown = false;
  bool moveForward = false;
  bool moveBack = false;
  bool moveLeft = false;
  bool moveRight = false;
  FSoundSampleRecord* music = nullptr;
};

// The one state of the process.
DemoState& Demo();

}  // namespace zevude_2006_11_1
