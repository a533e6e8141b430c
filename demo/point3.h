#pragma once
// Three floats: a position, a direction or an RGB colour.

namespace zevude_2006_11_1 {

struct Point3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

}  // namespace zevude_2006_11_1
