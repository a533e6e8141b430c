#pragma once
// The single viewing camera: a perspective view from an eye point towards a target.
#include "point3.h"

namespace zevude_2006_11_1 {

class Camera {
 public:
  Camera(Point3 eye, Point3 target, Point3 up, int width, int height, float nearPlane,
         float farPlane);
  virtual ~Camera() = default;

  // Loads the projection (75 degrees vertical field of view, width / height aspect)
  // and the view into OpenGL; needs a current OpenGL context.
  void ApplyView();

  // Translates eye and target together by one step. Only the signs of forward (zero
  // counts as positive) and side count: the step is one unit along the horizontal view
  // direction (reversed for negative forward), or across it (side > 0 to the left,
  // side < 0 to the right, of that direction); its height is the up argument. When the
  // view has no horizontal direction, only the height changes.
  void Move(float forward, float up, float side);

  Point3 eye;
  Point3 target;
  Point3 up;
  int width;
  int height;
  float nearPlane;
  float farPlane;
};

}  // namespace zevude_2006_11_1
