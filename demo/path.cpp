/*
 * Turns timed points into a position at a given time by a cardinal spline. AddControlPoint appends
 * and marks the list unsorted; the next Evaluate sorts it, finds the first later point and blends
 * the four points around that span. Sorting reorders the stored list, so an index given to
 * GetPointClamped may mean another point afterwards.
 */
#include "path.h"

#include <algorithm>
#include <iostream>

namespace zevude_2006_11_1 {

namespace {
Point3 PositionOf(const ControlPoint& point) { return {point.x, point.y, point.z}; }
}  // namespace

Path::Path(float tension) : scale_((1.0f - tension) / 2.0f) {}

void Path::AddControlPoint(float x, float y, float z, double time) {
  points_.push_back({x, y, z, time});
  sorted_ = false;
}

const ControlPoint& Path::GetPointClamped(long index) const {
  static const ControlPoint kOrigin;
  if (points_.empty()) return kOrigin;
  long last = static_cast<long>(points_.size()) - 1;
  return points_[static_cast<std::size_t>(std::clamp(index, 0L, last))];
}

Point3 Path::Evaluate(double time) {
  if (points_.size() < 2) {
    std::cout << "Error: not enough control points in this Path (min: 2)\n";
    return {};
  }
  if (!sorted_) {
    std::sort(points_.begin(), points_.end(),
              [](const ControlPoint& a, const ControlPoint& b) { return a.time < b.time; });
    sorted_ = true;
  }
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const ControlPoint& point = points_[i];
    if (time == point.time) return PositionOf(point);
    if (point.time > time) {
      // Before the first point there is no segment to interpolate: hold the start.
      if (i == 0) return PositionOf(point);
      long index = static_cast<long>(i);
      const ControlPoint& p1 = GetPointClamped(index - 1);
      const ControlPoint& p2 = GetPointClamped(index);
      float t1 = static_cast<float>(p1.time);
      float t2 = static_cast<float>(p2.time);
      // Times that differ only beyond float precision leave no span to divide by.
      if (t2 == t1) return PositionOf(p1);
      // For times 2 and 6, a time of 3 gives u = 0.25. In the first and last span the clamped
      // lookup repeats the end point as the missing neighbour.
      float u = (static_cast<float>(time) - t1) / (t2 - t1);
      return InterpolateCardinal(u, GetPointClamped(index - 2), p1, p2,
                                 GetPointClamped(index + 1));
    }
  }
  // A NaN time fails both comparisons in the loop and also ends here.
  return PositionOf(points_.back());
}

Point3 Path::InterpolateCardinal(float u, const ControlPoint& p0, const ControlPoint& p1,
                                 const ControlPoint& p2, const ControlPoint& p3) const {
  const float s = scale_;
  const float u2 = u * u;
  const float u3 = u2 * u;
  // The four weights sum to 1 for any u; with s = 0.5 and u = 0.5 they are -0.0625, 0.5625, 0.5625
  // and -0.0625.
  const float c0 = -s * u3 + 2.0f * s * u2 - s * u;
  const float c1 = (2.0f - s) * u3 + (s - 3.0f) * u2 + 1.0f;
  const float c2 = (s - 2.0f) * u3 + (3.0f - 2.0f * s) * u2 + s * u;
  const float c3 = s * u3 - s * u2;
  auto blend = [&](float a, float b, float c, float d) {
    return ((c0 * a + c1 * b) + c2 * c) + c3 * d;
  };
  return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y),
          blend(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace zevude_2006_11_1
