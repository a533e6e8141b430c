/*
 * The tests cover replacing a span of one curve's keys with those of another, in the plain,
 * rotation and quaternion forms. Each one builds a small target and source, replaces, and compares
 * the complete list of key times before looking at values or slopes by index. The span's ends are
 * inclusive, and keys outside it keep their times, though the rotation form also changes the
 * values of those after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "animation/curves/kfcurve.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::Sec;

// Comparing all times as one list checks count, order and position together, and makes the indices
// used afterwards meaningful.
std::vector<KTime> Times(const KFCurve& pCurve) {
  std::vector<KTime> lTimes;
  for (int i = 0; i < pCurve.KeyGetCount(); ++i) lTimes.push_back(pCurve.KeyGetTime(i));
  return lTimes;
}

// Keys every 0.5 s from 0.5 s to 2.5 s.
void MakeTarget(KFCurve& pCurve) {
  for (int i = 1; i <= 5; ++i) {
    Append(pCurve, i * 0.5, static_cast<float>(i), KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  }
}

TEST(KFCurveReplace, SpanKeysGiveWayToTheSourceKeys) {
  KFCurve lTarget;
  MakeTarget(lTarget);
  KFCurve lSource;
  Append(lSource, 1.2, 10.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lSource, 1.6, 20.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  // The target's keys at 1.0, 1.5 and 2.0 s go, those on the span's ends included; 0.5 and 2.5 s
  // stay.
  lTarget.Replace(&lSource, Sec(1), Sec(2));
  EXPECT_EQ(Times(lTarget), (std::vector<KTime>{Sec(0.5), Sec(1.2), Sec(1.6), Sec(2.5)}));
  EXPECT_EQ(lTarget.KeyGetValue(1), 10.0f);
  EXPECT_EQ(lTarget.KeyGetValue(2), 20.0f);
}

TEST(KFCurveReplace, OffsetShiftsTheCopies) {
  KFCurve lTarget;
  Append(lTarget, 0, 0.0f);
  Append(lTarget, 20, 0.0f);
  KFCurve lSource;
  Append(lSource, 1, 5.0f);
  Append(lSource, 2, 6.0f);
  // Infinite limits do not empty the target: its keys at 0 and 20 s survive around the copies,
  // which move from 1 and 2 s to 11 and 12 s.
  lTarget.Replace(&lSource, KTIME_MINUS_INFINITE, KTIME_INFINITE, false, false, Sec(10));
  EXPECT_EQ(Times(lTarget), (std::vector<KTime>{Sec(0), Sec(11), Sec(12), Sec(20)}));
  EXPECT_EQ(lTarget.KeyGetValue(2), 6.0f);
  // The curve itself is no source.
  lTarget.Replace(&lTarget, Sec(0), Sec(30));
  lTarget.Replace(nullptr, Sec(0), Sec(30));
  EXPECT_EQ(lTarget.KeyGetCount(), 4);
}

TEST(KFCurveReplace, PlateauFromASourceWithoutKeys) {
  KFCurve lTarget;
  // The target is a straight line of slope 2, so it passes through 2 at 1 s and 6 at 3 s, the
  // values expected just outside the plateau.
  Append(lTarget, 0, 0.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lTarget, 4, 8.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  KFCurve lSource;
  lSource.SetValue(3.0f);
  lTarget.Replace(&lSource, Sec(1), Sec(3), false, true);
  const KTime lTick(1);
  // An ASSERT, since the checks below index these six keys.
  ASSERT_EQ(Times(lTarget), (std::vector<KTime>{Sec(0), Sec(1) - lTick, Sec(1), Sec(3),
                                                 Sec(3) + lTick, Sec(4)}));
  // One tick outside the span the old shape, on the span the default value.
  EXPECT_NEAR(lTarget.KeyGetValue(1), 2.0f, 1e-5);
  EXPECT_NEAR(lTarget.KeyGetValue(4), 6.0f, 1e-5);
  EXPECT_EQ(lTarget.KeyGetValue(2), 3.0f);
  EXPECT_EQ(lTarget.KeyGetValue(3), 3.0f);
  EXPECT_EQ(lTarget.KeyGetRightDerivative(2), 0.0f);
  // The value jumps from 2 to 3 within one tick, yet the slope on that side is expected to be 0
  // and not that of the jump.
  EXPECT_EQ(lTarget.KeyGetLeftDerivative(2), 0.0f);
  EXPECT_EQ(lTarget.KeyGetLeftDerivative(3), 0.0f);
  EXPECT_EQ(lTarget.KeyGetRightDerivative(3), 0.0f);
  EXPECT_NEAR(lTarget.Evaluate(Sec(2)), 3.0f, 1e-5);

  // Without plateau the span is only emptied.
  KFCurve lEmptied;
  MakeTarget(lEmptied);
  lEmptied.Replace(&lSource, Sec(1), Sec(2));
  EXPECT_EQ(Times(lEmptied), (std::vector<KTime>{Sec(0.5), Sec(2.5)}));
}

TEST(KFCurveReplace, RotationOffsetsAndMirrors) {
  KFCurve lSource;
  // The slopes all differ, so a swapped side or a lost sign would show in the mirrored case.
  Append(lSource, 1, 10.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 2.0f, 3.0f);
  Append(lSource, 2, 20.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 4.0f, 5.0f);

  KFCurve lShifted;
  Append(lShifted, 0, 0.0f);
  Append(lShifted, 5, 50.0f);
  // The first offset applies inside the span, 10 + 360 = 370, and the second to the keys after it,
  // 50 + 360 = 410. The key before the span stays at 0.
  lShifted.ReplaceRotationComponent(&lSource, KTIME_MINUS_INFINITE, KTIME_INFINITE, 360.0f,
                                    360.0f, false, false);
  ASSERT_EQ(lShifted.KeyGetCount(), 4);
  EXPECT_EQ(lShifted.KeyGetValue(0), 0.0f);
  EXPECT_EQ(lShifted.KeyGetValue(1), 370.0f);
  EXPECT_EQ(lShifted.KeyGetValue(2), 380.0f);
  EXPECT_EQ(lShifted.KeyGetValue(3), 410.0f);  // after the span: end offset

  KFCurve lMirrored;
  Append(lMirrored, 0, 0.0f);
  Append(lMirrored, 5, 50.0f);
  // Mirroring gives offset minus value, 180 - 10 = 170 and 180 - 20 = 160, so the slopes change
  // sign as well.
  lMirrored.ReplaceRotationComponent(&lSource, KTIME_MINUS_INFINITE, KTIME_INFINITE, 180.0f,
                                     90.0f, true, true);
  ASSERT_EQ(lMirrored.KeyGetCount(), 4);
  EXPECT_EQ(lMirrored.KeyGetValue(1), 170.0f);
  EXPECT_EQ(lMirrored.KeyGetValue(2), 160.0f);
  EXPECT_EQ(lMirrored.KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), -2.0f);
  EXPECT_EQ(lMirrored.KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE), -3.0f);
  EXPECT_EQ(lMirrored.KeyGetValue(3), 40.0f);  // 90 - 50
}

TEST(KFCurveReplace, QuaternionScaleGoesFromStartToEnd) {
  KFCurve lSource;
  Append(lSource, 0, 1.0f);
  Append(lSource, 1, 1.0f);
  Append(lSource, 2, 1.0f);
  KFCurve lTarget;
  // The scale runs linearly over the span from 1 to -1. Halfway, at 1 s, it is 0, so a source of
  // constant 1 yields 1, 0, -1.
  lTarget.ReplaceQuaternionComponent(&lSource, Sec(0), Sec(2), 1.0f, -1.0f, true);
  ASSERT_EQ(lTarget.KeyGetCount(), 3);
  EXPECT_FLOAT_EQ(lTarget.KeyGetValue(0), 1.0f);
  EXPECT_NEAR(lTarget.KeyGetValue(1), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(lTarget.KeyGetValue(2), -1.0f);

  // A span of one instant does not divide by zero.
  KFCurve lSingle;
  // Start and stop coincide, so there is no length to interpolate over and the start scale is
  // used: 1 * 2 = 2, not 4.
  lSingle.ReplaceQuaternionComponent(&lSource, Sec(1), Sec(1), 2.0f, 4.0f, true);
  ASSERT_EQ(lSingle.KeyGetCount(), 1);
  EXPECT_EQ(lSingle.KeyGetValue(0), 2.0f);
}

}  // namespace
}  // namespace zevude_2006_11_1
