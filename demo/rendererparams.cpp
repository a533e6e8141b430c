// The post-effect parameters that keys change.
#include <iostream>

#include "renderer.h"

namespace zevude_2006_11_1 {

namespace {

// Adds step, keeps the value at lower or above and prints it when it changed.
void StepClamped(float* value, float step, float lower, const char* label) {
  float before = *value;
  *value += step;
  if (*value < lower) *value = lower;
  if (*value != before) std::cout << label << *value << std::endl;
}

}  // namespace

void DeferredRenderer::ChangeAaWeight(float step) {
  StepClamped(&aaWeight, step, 0.0f, "changed AA weight to ");
}

void DeferredRenderer::ChangeBloomFactor(float step) {
  StepClamped(&bloomFactor, step, 0.0f, "changed bloom factor to ");
}

void DeferredRenderer::ChangeFocusDistance(float step) {
  focusDistance += step;
  std::cout << "focus distance: " << focusDistance << std::endl;
}

void DeferredRenderer::ChangeFocusRange(float step) {
  focusRange += step;
  if (focusRange < 0.0f) focusRange = 0.0f;
  std::cout << "focus range: " << focusRange << std::endl;
}

void DeferredRenderer::ChangeReliefDepth(float step) {
  reliefDepth += step;
  if (static_cast<double>(reliefDepth) <= 0.001) reliefDepth = 0.001f;
  std::cout << "relief depth: " << reliefDepth << std::endl;
}

}  // namespace zevude_2006_11_1
