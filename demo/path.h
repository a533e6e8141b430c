#pragma once
// A list of timed control points in 3D, evaluated at a time as a cardinal spline.
#include <cstddef>
#include <vector>

#include "point3.h"

namespace zevude_2006_11_1 {

struct ControlPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  double time = 0.0;  // seconds on the demo clock
};

class Path {
 public:
  // An empty path; tension c gives the spline's scale s = (1 - c) / 2 (c = 0 is a
  // Catmull-Rom spline).
  explicit Path(float tension);

  // Appends a point; points may come in any time order.
  void AddControlPoint(float x, float y, float z, double time);

  // The position at a time (seconds). Sorts the points by time first when points were
  // appended since the last sort. Exactly at a point's time: that point. Between two
  // points: the spline segment between them. Before the first point: the first point;
  // after the last: the last point; the result is finite for any time. With fewer than
  // two points prints an error line and returns the origin.
  Point3 Evaluate(double time);

  std::size_t GetPointCount() const { return points_.size(); }
  // The point at index, clamped to the first and the last point; an empty path gives
  // the origin at time 0.
  const ControlPoint& GetPointClamped(long index) const;

  // The spline position at u (0 gives P1, 1 gives P2) between P1 and P2, with P0 and P3
  // shaping the tangents.
  Point3 InterpolateCardinal(float u, const ControlPoint& p0, const ControlPoint& p1,
                             const ControlPoint& p2, const ControlPoint& p3) const;

 private:
  std::vector<ControlPoint> points_;
  float scale_;
  bool sorted_ = false;
};

}  // namespace zevude_2006_11_1
