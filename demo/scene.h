#pragma once
// The demo's own scene: the drawable elements and the point lights.
#include <memory>
#include <vector>

#include "path.h"
#include "point3.h"

namespace zevude_2006_11_1 {

// Something the scene draws.
class SceneElement {
 public:
  SceneElement() = default;
  virtual ~SceneElement() = default;
  // Draws the element with the current OpenGL state.
  virtual void Draw() = 0;
};

// One point light, optionally following a path.
struct SceneLight {
  Point3 position;
  Point3 colour;  // red, green, blue
  float radius = 0.0f;
  std::unique_ptr<Path> path;  // may be null
  bool moving = false;         // when set, the position follows the path
};

class Scene {
 public:
  Scene() = default;

  // Replaces the element list by a copy of the given list. The elements are not owned
  // and must outlive the scene's use of them.
  void SetElements(const std::vector<SceneElement*>& elements) { elements_ = elements; }
  // Appends a light, which the scene owns from then on.
  void AddLight(std::unique_ptr<SceneLight> light) { lights_.push_back(std::move(light)); }
  // A new list of the lights, in the order added; the scene keeps ownership.
  std::vector<SceneLight*> GetLights() const;

  // Draws every element in list order, each between a push and a pop of the modelview
  // matrix. With no elements prints an error line instead.
  void Draw();
  // Moves each moving light to its path's position at the demo time.
  void UpdateLights();
  // Likewise at the given time (seconds).
  void UpdateLights(double time);

  Point3 ambient;

 private:
  std::vector<SceneElement*> elements_;
  std::vector<std::unique_ptr<SceneLight>> lights_;
};

}  // namespace zevude_2006_11_1
