#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "frametimer.h"
#include "path.h"

namespace zevude_2006_11_1 {
namespace {

void ExpectPoint(Point3 actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 1e-5f);
  EXPECT_NEAR(actual.y, y, 1e-5f);
  EXPECT_NEAR(actual.z, z, 1e-5f);
}

Path StraightLine() {
  Path path(0.0f);
  for (int i = 0; i < 4; ++i) path.AddControlPoint(static_cast<float>(i), 0, 0, i);
  return path;
}

TEST(Path, InterpolatesCatmullRomBetweenPoints) {
  Path path = StraightLine();
  ExpectPoint(path.Evaluate(1.5), 1.5f, 0, 0);
  ExpectPoint(path.Evaluate(0.5), 0.4375f, 0, 0);  // first segment repeats its start point
}

TEST(Path, ReturnsPointsExactlyAtTheirTimes) {
  Path path(0.0f);
  path.AddControlPoint(1.25f, -2.5f, 3.75f, 0.1);
  path.AddControlPoint(7.0f, 8.0f, 9.0f, 0.3);
  path.AddControlPoint(-1.0f, 0.5f, 2.0f, 0.7);
  Point3 p = path.Evaluate(0.3);
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(p.y, 8.0f);
  EXPECT_EQ(p.z, 9.0f);
  p = path.Evaluate(0.1);
  EXPECT_EQ(p.x, 1.25f);
}

TEST(Path, HoldsTheEndsOutsideItsTimes) {
  Path path(0.0f);
  path.AddControlPoint(1, 2, 3, 22.0);
  path.AddControlPoint(4, 5, 6, 27.5);
  for (double t : {27.6, 100.0, 1e12, double(INFINITY)}) ExpectPoint(path.Evaluate(t), 4, 5, 6);
  // Before the first point the start is held instead of dividing by a zero span.
  for (double t : {0.0, 21.999, -5.0, -double(INFINITY)}) ExpectPoint(path.Evaluate(t), 1, 2, 3);
}

TEST(Path, SortsAgainAfterAppending) {
  Path path(0.0f);
  path.AddControlPoint(10, 0, 0, 10);
  path.AddControlPoint(0, 0, 0, 0);
  ExpectPoint(path.Evaluate(10), 10, 0, 0);
  path.AddControlPoint(5, 5, 5, 5);  // between the others
  ExpectPoint(path.Evaluate(5), 5, 5, 5);
  EXPECT_EQ(path.GetPointCount(), 3u);
}

TEST(Path, NeedsTwoPoints) {
  Path path(0.0f);
  path.AddControlPoint(3, 3, 3, 1);
  testing::internal::CaptureStdout();
  Point3 p = path.Evaluate(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: not enough control points in this Path (min: 2)\n");
  ExpectPoint(p, 0, 0, 0);
}

TEST(Path, EqualNeighboursGiveAFlatStart) {
  // Two identical points at 32 s: the segment after them starts with a zero tangent.
  Path path(0.0f);
  path.AddControlPoint(0, 40, 0, 25);
  path.AddControlPoint(0, 10, 20, 32);
  path.AddControlPoint(0, 10, 20, 32);
  path.AddControlPoint(0, 10, 20, 37);
  path.AddControlPoint(0, 10, 20, 42);
  for (double t : {32.0, 33.0, 35.5, 36.99}) ExpectPoint(path.Evaluate(t), 0, 10, 20);
}

TEST(Path, ClampsIndices) {
  Path path = StraightLine();
  path.Evaluate(0);  // sorts
  EXPECT_EQ(path.GetPointClamped(-2).x, 0.0f);
  EXPECT_EQ(path.GetPointClamped(2).x, 2.0f);
  EXPECT_EQ(path.GetPointClamped(9).x, 3.0f);
  Path empty(0.0f);
  const ControlPoint& none = empty.GetPointClamped(0);
  EXPECT_EQ(none.x + none.y + none.z, 0.0f);
  EXPECT_EQ(none.time, 0.0);
}

TEST(Path, CardinalEndsAndTension) {
  ControlPoint p0{0, 0, 0, 0}, p1{1, 2, 3, 1}, p2{4, 5, 6, 2}, p3{9, 9, 9, 3};
  Path catmullRom(0.0f);
  ExpectPoint(catmullRom.InterpolateCardinal(0, p0, p1, p2, p3), 1, 2, 3);
  ExpectPoint(catmullRom.InterpolateCardinal(1, p0, p1, p2, p3), 4, 5, 6);
  // Tension 2 (scale -0.5) pulls the middle of a straight segment the other way.
  ControlPoint q0{0, 0, 0, 0}, q1{1, 0, 0, 1}, q2{2, 0, 0, 2}, q3{3, 0, 0, 3};
  Path tense(2.0f);
  ExpectPoint(tense.InterpolateCardinal(0.25f, q0, q1, q2, q3), 1.0625f, 0, 0);
  ExpectPoint(catmullRom.InterpolateCardinal(0.25f, q0, q1, q2, q3), 1.25f, 0, 0);
}

TEST(Path, EveryTimeGivesAFinitePosition) {
  Path path(0.0f);
  path.AddControlPoint(1, 1, 1, 10.0);
  path.AddControlPoint(2, 2, 2, 10.0 + 1e-9);  // closer than float can tell apart
  path.AddControlPoint(3, 3, 3, 20.0);
  for (double t = -5.0; t <= 25.0; t += 0.25) {
    Point3 p = path.Evaluate(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
  }
  Point3 p = path.Evaluate(10.0 + 5e-10);
  EXPECT_TRUE(std::isfinite(p.x));
}

// Each tick measures the time since the restart or the tick before: at
// least the sleep between them, and at most what the steady clock (the same
// monotonic clock) saw around the measurement, however long a busy machine
// makes it. The second tick, right after the first, measures from the end
// of the first: it lies within the clock's reading around the two ticks,
// which holds no sleep of 30 ms while the machine is not stalled there.
TEST(FrameTimer, MeasuresSecondsBetweenTicks) {
  using Clock = std::chrono::steady_clock;
  const auto Seconds = [](Clock::duration pSpan) { return std::chrono::duration<double>(pSpan).count(); };
  FrameTimer timer;
  const Clock::time_point beforeRestart = Clock::now();
  timer.Restart();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const Clock::time_point beforeTicks = Clock::now();
  double first = timer.Tick();
  double second = timer.Tick();
  const Clock::time_point afterTicks = Clock::now();
  EXPECT_GE(first, 0.029);
  EXPECT_LE(first, Seconds(afterTicks - beforeRestart) + 1e-6);
  EXPECT_GE(second, 0.0);
  EXPECT_LE(second, Seconds(afterTicks - beforeTicks) + 1e-6);
}

}  // namespace
}  // namespace zevude_2006_11_1
