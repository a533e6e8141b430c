/*
 * Holds a viewpoint and loads it into OpenGL's fixed-function matrices. Move changes only eye and
 * target, so a step shows up once ApplyView runs again with a current GL context.
 */
#include "camera.h"

#include <GL/glu.h>

#include <cmath>

namespace zevude_2006_11_1 {

Camera::Camera(Point3 eyeIn, Point3 targetIn, Point3 upIn, int widthIn, int heightIn,
               float nearIn, float farIn)
    : eye(eyeIn),
      target(targetIn),
      up(upIn),
      width(widthIn),
      height(heightIn),
      nearPlane(nearIn),
      farPlane(farIn) {}

void Camera::ApplyView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glViewport(0, 0, width, height);
  gluPerspective(75.0, static_cast<double>(width) / static_cast<double>(height), nearPlane,
                 farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

void Camera::Move(float forward, float upStep, float side) {
  // Leaving out y and normalizing keeps the step one unit long at any tilt short of vertical.
  Point3 d{target.x - eye.x, 0.0f, target.z - eye.z};
  float length = std::sqrt(d.x * d.x + d.z * d.z);
  if (length > 0.0f) {
    float inverse = 1.0f / length;
    d = {d.x * inverse, 0.0f, d.z * inverse};
  } else {
    d = {};  // looking straight up or down: no horizontal direction to move along
  }
  if (forward < 0.0f) d = {-d.x, -d.y, -d.z};
  // With d (0, 0, -1) and up (0, 1, 0), cross is (1, 0, 0), the viewer's right, so positive side
  // steps left.
  Point3 cross{d.y * up.z - d.z * up.y, d.z * up.x - d.x * up.z, d.x * up.y - d.y * up.x};
  Point3 t = d;
  if (side > 0.0f) t = {-cross.x, -cross.y, -cross.z};
  if (side < 0.0f) t = cross;
  t.y = upStep;
  // Shifting both points by the same t keeps the viewing direction.
  eye = {eye.x + t.x, eye.y + t.y, eye.z + t.z};
  target = {target.x + t.x, target.y + t.y, target.z + t.z};
}

}  // namespace zevude_2006_11_1
