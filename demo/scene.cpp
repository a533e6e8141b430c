/*
 * Draws a list of elements the scene does not own and moves the lights it does own. Draw itself
 * leaves the lights alone, so a caller that wants them in step with the demo time calls
 * UpdateLights too.
 */
#include "scene.h"

#include <GL/gl.h>

#include <iostream>

#include "demostate.h"

namespace zevude_2006_11_1 {

std::vector<SceneLight*> Scene::GetLights() const {
  std::vector<SceneLight*> lights;
  for (const auto& light : lights_) lights.push_back(light.get());
  return lights;
}

void Scene::Draw() {
  if (elements_.empty()) {
    std::cout << "[ERROR] [Scene] No elements in scene list\n";
    return;
  }
  for (SceneElement* element : elements_) {
    glPushMatrix();
    element->Draw();
    glPopMatrix();
  }
}

void Scene::UpdateLights() { UpdateLights(Demo().demoTime); }

void Scene::UpdateLights(double time) {
  for (const auto& light : lights_) {
    if (light->moving && light->path) light->position = light->path->Evaluate(time);
  }
}

}  // namespace zevude_2006_11_1
