#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::AppendTCB;
using testing_curves::Sec;

// Keys at 0 s (value 0) and 1 s (value 10), linear.
void MakeRamp(KFCurve& pCurve) {
  Append(pCurve, 0, 0.0f);
  Append(pCurve, 1, 10.0f);
}

TEST(KFCurveEvaluate, LinearSegmentAndSearchHint) {
  KFCurve lCurve;
  MakeRamp(lCurve);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(0.25)), 2.5f);
  int lHint = 0;
  EXPECT_DOUBLE_EQ(lCurve.KeyFind(Sec(0.25), &lHint), 0.25);
  EXPECT_EQ(lHint, 1);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(2)), 10.0f);
  EXPECT_DOUBLE_EQ(lCurve.KeyFindWithExtrapolation(Sec(2), &lHint), 1.0);
  EXPECT_EQ(lHint, 1);
}

TEST(KFCurveEvaluate, SearchOutsideTheKeys) {
  KFCurve lCurve;
  EXPECT_EQ(lCurve.KeyFind(Sec(1)), -1.0);
  EXPECT_EQ(lCurve.Evaluate(Sec(1)), 0.0f);
  lCurve.SetValue(4.0f);
  EXPECT_EQ(lCurve.Evaluate(Sec(1)), 4.0f);
  Append(lCurve, 0, 0.0f);
  Append(lCurve, 1, 1.0f);
  Append(lCurve, 2, 2.0f);
  int lHint = 2;
  EXPECT_EQ(lCurve.KeyFind(Sec(-1), &lHint), -0.5);
  EXPECT_EQ(lHint, 0);
  EXPECT_EQ(lCurve.KeyFind(Sec(5), &lHint), 2.5);
  EXPECT_EQ(lHint, 3);
  // A backward search stops on the key before the time.
  EXPECT_DOUBLE_EQ(lCurve.KeyFind(Sec(0.5), &lHint), 0.5);
  EXPECT_EQ(lHint, 0);
  // Exactly on a key.
  EXPECT_EQ(lCurve.KeyFind(Sec(1), &lHint), 1.0);
  EXPECT_EQ(lHint, 1);
}

struct ExtrapolationCase {
  int mMode;
  int mCount;
  double mTime;
  double mExpectedAt;  // the in-span time whose value is expected, or NaN
  float mExpected;     // used when mExpectedAt is NaN
};

// On a curve that is not symmetric in time (0 at 0 s, cubic to 1 at 1 s),
// the value at mTime under one extrapolation setting equals the curve's
// value at mExpectedAt, or mExpected when mExpectedAt is NaN.
void CheckExtrapolation(const ExtrapolationCase& pCase, bool pBefore) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 0.0f, 3.0f);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  if (pBefore) {
    lCurve.SetPreExtrapolation(pCase.mMode);
    lCurve.SetPreExtrapolationCount(pCase.mCount);
  } else {
    lCurve.SetPostExtrapolation(pCase.mMode);
    lCurve.SetPostExtrapolationCount(pCase.mCount);
  }
  const float lExpected =
      std::isnan(pCase.mExpectedAt) ? pCase.mExpected : lCurve.Evaluate(Sec(pCase.mExpectedAt));
  EXPECT_NEAR(lCurve.Evaluate(Sec(pCase.mTime)), lExpected, 1e-5)
      << (pBefore ? "pre" : "post") << " mode " << pCase.mMode << " count " << pCase.mCount
      << " at " << pCase.mTime;
}

TEST(KFCurveEvaluate, PostExtrapolationModesAndCounts) {
  const double kNone = std::nan("");
  const ExtrapolationCase lCases[] = {
      {KFCURVE_EXTRAPOLATION_CONST, 0, 3.0, kNone, 1.0f},
      {KFCURVE_EXTRAPOLATION_REPETITION, -1, 1.25, 0.25, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, -1, 7.75, 0.75, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, -1, 1.25, 0.75, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, -1, 2.25, 0.25, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, 1, 1.5, 0.5, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, 1, 2.5, kNone, 1.0f},
      {KFCURVE_EXTRAPOLATION_REPETITION, 0, 1.5, kNone, 1.0f},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 2, 2.5, 0.5, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 2, 3.5, kNone, 1.0f},
      // Modes without a defined mapping hold the last key.
      {0, -1, 1.5, kNone, 1.0f},
      {9, -1, 1.5, kNone, 1.0f},
  };
  for (const ExtrapolationCase& lCase : lCases) CheckExtrapolation(lCase, false);
}

TEST(KFCurveEvaluate, PreExtrapolationModesAndCounts) {
  const double kNone = std::nan("");
  const ExtrapolationCase lCases[] = {
      {KFCURVE_EXTRAPOLATION_CONST, 0, -3.0, kNone, 0.0f},
      {KFCURVE_EXTRAPOLATION_REPETITION, -1, -0.25, 0.75, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, -1, -5.75, 0.25, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, -1, -0.25, 0.25, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, -1, -1.25, 0.75, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, 1, -0.5, 0.5, 0},
      {KFCURVE_EXTRAPOLATION_REPETITION, 1, -1.5, kNone, 0.0f},
      // The second copy before the first key runs forward again.
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 2, -1.25, 0.75, 0},
      {KFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 2, -2.5, kNone, 0.0f},
      {0, -1, -0.5, kNone, 0.0f},
      {7, 3, -0.5, kNone, 0.0f},
  };
  for (const ExtrapolationCase& lCase : lCases) CheckExtrapolation(lCase, true);
}

// Far from the keys the copy a time falls in is counted exactly: one tick
// after a copy starts is still the start of the span, not its end.
TEST(KFCurveEvaluate, RepetitionIsExactFarFromTheKeys) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f);
  Append(lCurve, 1, 1.0f);  // linear, span one second
  const int64_t lSpan = Sec(1).Get();
  for (int lMode : {KFCURVE_EXTRAPOLATION_REPETITION, KFCURVE_EXTRAPOLATION_MIRROR_REPETITION}) {
    lCurve.SetPreExtrapolation(lMode);
    lCurve.SetPreExtrapolationCount(-1);
    lCurve.SetPostExtrapolation(lMode);
    lCurve.SetPostExtrapolationCount(-1);
    for (int64_t lCopies : {1000000LL, 100000000LL}) {
      SCOPED_TRACE(lCopies);
      // Before the keys: copy lCopies + 1 runs forward in both modes (an
      // even copy counted from the keys), its first tick is 1 tick past 0.
      const KTime lBefore(-(lCopies * lSpan) - (lSpan - 1));
      EXPECT_NEAR(lCurve.Evaluate(lBefore), lMode == KFCURVE_EXTRAPOLATION_REPETITION ? 0.0 : 1.0,
                  1e-6)
          << lMode;
      // After the keys: one tick before copy lCopies + 1 ends.
      const KTime lAfter(lSpan + lCopies * lSpan + (lSpan - 1));
      EXPECT_NEAR(lCurve.Evaluate(lAfter), lMode == KFCURVE_EXTRAPOLATION_REPETITION ? 1.0 : 0.0,
                  1e-6)
          << lMode;
    }
  }
}

TEST(KFCurveEvaluate, KeepSlopeRunsForCountSpans) {
  KFCurve lCurve;
  MakeRamp(lCurve);  // slope 10 per second, span 1 s
  lCurve.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
  lCurve.SetPostExtrapolationCount(-1);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(101)), 1010.0f);
  lCurve.SetPostExtrapolationCount(2);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(2.5)), 25.0f);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(3)), 30.0f);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(7)), 30.0f);

  lCurve.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
  lCurve.SetPreExtrapolationCount(1);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(-0.5)), -5.0f);
  EXPECT_FLOAT_EQ(lCurve.Evaluate(Sec(-4)), -10.0f);
  // Times at the ends of the tick range neither overflow nor wrap.
  lCurve.SetPreExtrapolationCount(-1);
  EXPECT_LT(lCurve.Evaluate(KTIME_MINUS_INFINITE), -1e9f);
  lCurve.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  EXPECT_TRUE(std::isfinite(lCurve.Evaluate(KTIME_INFINITE)));
}

TEST(KFCurveEvaluate, CubicUnweightedAndWeightedAgree) {
  // Flat cubic keys between 0 and 1: the middle is 0.5.
  KFCurve lFlat;
  Append(lFlat, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lFlat, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  EXPECT_FLOAT_EQ(lFlat.Evaluate(Sec(0.5)), 0.5f);

  KFCurve lWeighted;
  Append(lWeighted, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lWeighted, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  lWeighted.KeySetRightTangentWeight(0, 1.0f / 3);
  lWeighted.KeySetLeftTangentWeight(1, 1.0f / 3);
  ASSERT_TRUE(lWeighted.KeyIsRightTangentWeighted(0));
  ASSERT_TRUE(lWeighted.KeyIsLeftTangentWeighted(1));
  for (double t : {0.1, 0.25, 0.5, 0.8}) {
    EXPECT_NEAR(lWeighted.Evaluate(Sec(t)), lFlat.Evaluate(Sec(t)), 2e-4) << t;
  }

  // Unweighted with slopes: the Bezier with handles at one third.
  KFCurve lSloped;
  Append(lSloped, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 3.0f, 3.0f);
  Append(lSloped, 1, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  EXPECT_FLOAT_EQ(lSloped.Evaluate(Sec(0.5)), 1.5f);  // the straight line
  EXPECT_NEAR(lSloped.EvaluateLeftDerivative(Sec(0.3)), 3.0f, 1e-4);

  // Heavier weights pull the value toward the handles.
  lWeighted.KeySetRightDerivative(0, 4.0f);
  const float lLight = lWeighted.Evaluate(Sec(0.25));
  lWeighted.KeySetRightTangentWeight(0, 0.9f);
  EXPECT_GT(lWeighted.Evaluate(Sec(0.25)), lLight);
  EXPECT_FLOAT_EQ(lWeighted.KeyGetRightTangentWeight(0), 8999 / 9999.0f);
}

// The weighted Bezier of a segment 0 -> 1 s evaluated the long way: the
// parameter whose time coordinate is u found by bisection in double
// precision, then the value coordinate there.
struct WeightedReference {
  double mX[4], mY[4];
  static double Bezier(const double* pP, double s) {
    const double q = 1.0 - s;
    return q * q * q * pP[0] + 3 * q * q * s * pP[1] + 3 * q * s * s * pP[2] + s * s * s * pP[3];
  }
  static double Slope(const double* pP, double s) {
    const double q = 1.0 - s;
    return 3 * (q * q * (pP[1] - pP[0]) + 2 * q * s * (pP[2] - pP[1]) + s * s * (pP[3] - pP[2]));
  }
  double Parameter(double pU) const {
    double lLow = 0.0, lHigh = 1.0;
    for (int i = 0; i < 100; ++i) {
      const double lMiddle = (lLow + lHigh) / 2;
      (Bezier(mX, lMiddle) < pU ? lLow : lHigh) = lMiddle;
    }
    return (lLow + lHigh) / 2;
  }
  double Value(double pU) const { return Bezier(mY, Parameter(pU)); }
  double Derivative(double pU) const {
    const double s = Parameter(pU);
    return Slope(mY, s) / Slope(mX, s);
  }
};

TEST(KFCurveEvaluate, WeightedCubicFollowsItsHandles) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 2.0f, -1.0f);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  lCurve.KeySetRightTangentWeight(0, 0.6f);
  lCurve.KeySetLeftTangentWeight(1, 0.2f);
  const double wR = lCurve.KeyGetRightTangentWeight(0);  // 5999 / 9999
  const double wL = lCurve.KeyGetLeftTangentWeight(1);   // 1999 / 9999
  EXPECT_FLOAT_EQ(static_cast<float>(wR), 5999 / 9999.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(wL), 1999 / 9999.0f);
  // Handles: right derivative 2 over a weight of the 1 s segment, left
  // derivative -1 likewise.
  const WeightedReference lReference = {{0.0, wR, 1.0 - wL, 1.0},
                                        {0.0, 2.0 * wR, 1.0 - (-1.0) * wL, 1.0}};
  for (double u : {0.05, 0.2, 0.4, 0.5, 0.7, 0.95}) {
    EXPECT_NEAR(lCurve.Evaluate(Sec(u)), lReference.Value(u), 1e-4) << u;
    EXPECT_NEAR(lCurve.EvaluateLeftDerivative(Sec(u)), lReference.Derivative(u), 1e-3) << u;
  }

  // A 2.5 s segment: the handles reach the derivative times the segment's
  // length times the weight, and slopes are per second.
  KFCurve lLong;
  Append(lLong, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 2.0f, -1.0f);
  Append(lLong, 4.5, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  lLong.KeySetRightTangentWeight(0, 0.6f);
  lLong.KeySetLeftTangentWeight(1, 0.2f);
  const double dt = 2.5;
  const WeightedReference lLongReference = {{0.0, wR, 1.0 - wL, 1.0},
                                            {1.0, 1.0 + 2.0 * dt * wR, 3.0 + dt * wL, 3.0}};
  for (double u : {0.05, 0.3, 0.5, 0.9}) {
    const KTime lAt = Sec(2 + u * dt);
    EXPECT_NEAR(lLong.Evaluate(lAt), lLongReference.Value(u), 1e-4) << u;
    EXPECT_NEAR(lLong.EvaluateLeftDerivative(lAt), lLongReference.Derivative(u) / dt, 1e-3) << u;
  }
}

// The cubic Hermite segment between (t0, v0) and (t1, v1) with derivatives
// d0 and d1 (value per second), evaluated directly at time t.
double Hermite(double t0, double v0, double d0, double t1, double v1, double d1, double t) {
  const double h = t1 - t0;
  const double u = (t - t0) / h;
  return (2 * u * u * u - 3 * u * u + 1) * v0 + (u * u * u - 2 * u * u + u) * h * d0 +
         (-2 * u * u * u + 3 * u * u) * v1 + (u * u * u - u * u) * h * d1;
}

double HermiteSlope(double t0, double v0, double d0, double t1, double v1, double d1, double t) {
  const double h = t1 - t0;
  const double u = (t - t0) / h;
  return ((6 * u * u - 6 * u) * v0 + (3 * u * u - 4 * u + 1) * h * d0 +
          (-6 * u * u + 6 * u) * v1 + (3 * u * u - 2 * u) * h * d1) / h;
}

// Unweighted cubic segments of unequal lengths against the Hermite form,
// with the tangents of user, TCB and auto keys worked out here from the
// slopes of the neighbouring segments.
TEST(KFCurveEvaluate, CubicSegmentsMatchAnIndependentHermite) {
  const double t[] = {0.0, 1.5, 2.0, 4.5};
  const double v[] = {1.0, 4.0, 2.0, 3.0};
  const double sIn = (v[1] - v[0]) / (t[1] - t[0]);   // 2
  const double sOut = (v[2] - v[1]) / (t[2] - t[1]);  // -4
  const double T = 0.25, C = -0.5, B = 0.5;
  struct Case {
    const char* mName;
    uint32_t mMode;     // tangent mode of key 1
    float mData0, mData1;
    double mLeft, mRight;  // expected derivatives of key 1
  };
  const Case lCases[] = {
      {"user break", KFCURVE_TANGENT_USER_BREAK, 3.0f, 0.0f, -1.5, 3.0},
      {"tcb", KFCURVE_TANGENT_TCB, 0, 0,
       (1 - T) / 2 * ((1 - C) * (1 + B) * sIn + (1 + C) * (1 - B) * sOut),
       (1 - T) / 2 * ((1 + C) * (1 + B) * sIn + (1 - C) * (1 - B) * sOut)},
      // Right auto 50: three quarters of the right slope and one of the left;
      // left auto -20 (kept in key 0): 0.4 of the left slope, 0.6 of the
      // right.
      {"auto", KFCURVE_TANGENT_AUTO_BREAK, 50.0f, 0.0f, 0.4 * sIn + 0.6 * sOut,
       0.75 * sOut + 0.25 * sIn},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    KFCurve lCurve;
    Append(lCurve, t[0], v[0], KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 0.5f,
           lCase.mMode == KFCURVE_TANGENT_USER_BREAK ? -1.5f : -20.0f);
    if (lCase.mMode == KFCURVE_TANGENT_TCB) {
      AppendTCB(lCurve, t[1], v[1], T, C, B);
    } else {
      Append(lCurve, t[1], v[1], KFCURVE_INTERPOLATION_CUBIC, lCase.mMode, lCase.mData0,
             lCase.mData1);
    }
    Append(lCurve, t[2], v[2], KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, -1.0f, 2.0f);
    Append(lCurve, t[3], v[3], KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
    EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), lCase.mLeft, 1e-5);
    EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), lCase.mRight, 1e-5);
    // Every segment: key 0 leaves at 0.5, key 2 arrives at 2 and leaves at
    // -1, key 3 arrives at the slope its key before stores (2).
    const double d[][2] = {{0.5, lCase.mLeft}, {lCase.mRight, -1.5}, {-1.0, 2.0}};
    if (lCase.mMode == KFCURVE_TANGENT_USER_BREAK) {
      // Key 1 stores its own next left slope 0: key 2 arrives flat.
      EXPECT_EQ(lCurve.KeyGetLeftDerivative(2), 0.0f);
    }
    for (int lSegment = 0; lSegment < 3; ++lSegment) {
      const double lArrive = lSegment == 1 ? lCurve.KeyGetLeftDerivative(2) : d[lSegment][1];
      for (double f : {0.1, 0.35, 0.5, 0.8}) {
        const double lAt = t[lSegment] + f * (t[lSegment + 1] - t[lSegment]);
        const double lValue = Hermite(t[lSegment], v[lSegment], d[lSegment][0], t[lSegment + 1],
                                      v[lSegment + 1], lArrive, lAt);
        const double lSlope = HermiteSlope(t[lSegment], v[lSegment], d[lSegment][0],
                                           t[lSegment + 1], v[lSegment + 1], lArrive, lAt);
        EXPECT_NEAR(lCurve.Evaluate(Sec(lAt)), lValue, 2e-5) << lSegment << " " << f;
        EXPECT_NEAR(lCurve.EvaluateLeftDerivative(Sec(lAt)), lSlope, 2e-4) << lSegment << " " << f;
      }
    }
  }
}

TEST(KFCurveEvaluate, ConstantKeysAndConstantNext) {
  KFCurve lCurve;
  Append(lCurve, 0, 1.0f, KFCURVE_INTERPOLATION_CONSTANT, 0);
  Append(lCurve, 1, 5.0f, KFCURVE_INTERPOLATION_CONSTANT, 0);
  EXPECT_EQ(lCurve.Evaluate(Sec(0.99)), 1.0f);
  lCurve.KeySetConstantMode(0, KFCURVE_CONSTANT_NEXT);
  EXPECT_EQ(lCurve.Evaluate(Sec(0.01)), 5.0f);
  EXPECT_EQ(lCurve.Evaluate(Sec(0)), 1.0f);
  EXPECT_EQ(lCurve.EvaluateLeftDerivative(Sec(0.5)), 0.0f);
}

TEST(KFCurveEvaluate, TCBWithZeroParametersAveragesTheSlopes) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  AppendTCB(lCurve, 1, 2.0f);   // slope in 2
  Append(lCurve, 2, 6.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);  // slope out 4
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), 3.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(1), 3.0f);
  // Tension 1 flattens both sides.
  lCurve.KeySetDataRaw(1, KFCURVEKEY_TCB_TENSION, 1.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), 0.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(1), 0.0f);
}

TEST(KFCurveEvaluate, AutoKeysAndClamp) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 1, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 2, 6.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  // Auto value 0 on both sides: the mean of the neighbouring slopes.
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), 3.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(1), 3.0f);
  EXPECT_TRUE(lCurve.KeyHasDefaultAutoTangent(1));
  // Right auto value 100: the right segment's slope.
  lCurve.KeySetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE, 100.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), 4.0f);
  EXPECT_FALSE(lCurve.KeyHasDefaultAutoTangent(1));

  // Clamp: a neighbour with the same value flattens the key.
  KFCurve lClamped;
  Append(lClamped, 0, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lClamped, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC,
         KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  Append(lClamped, 2, 5.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  bool lLeftFlat, lRightFlat;
  lClamped.KeyTestAutoClamp(1, lLeftFlat, lRightFlat);
  EXPECT_TRUE(lLeftFlat);
  EXPECT_TRUE(lRightFlat);
  EXPECT_EQ(lClamped.KeyGetLeftDerivative(1), 0.0f);
  EXPECT_EQ(lClamped.KeyGetRightDerivative(1), 0.0f);
  // With the break bit only the side of the equal neighbour is flat.
  lClamped.KeySetTangentMode(1, KFCURVE_TANGENT_AUTO_BREAK | KFCURVE_TANGENT_CLAMP);
  lClamped.KeyTestAutoClamp(1, lLeftFlat, lRightFlat);
  EXPECT_TRUE(lLeftFlat);
  EXPECT_FALSE(lRightFlat);
  EXPECT_EQ(lClamped.KeyGetLeftDerivative(1), 0.0f);
  EXPECT_FLOAT_EQ(lClamped.KeyGetRightDerivative(1), 2.0f);
  // Without the clamp bit nothing is flat.
  lClamped.KeySetTangentMode(1, KFCURVE_TANGENT_AUTO);
  lClamped.KeyTestAutoClamp(1, lLeftFlat, lRightFlat);
  EXPECT_FALSE(lLeftFlat || lRightFlat);
}

TEST(KFCurveEvaluate, BreakKeysAndBezierHandles) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, -2.0f);
  Append(lCurve, 3, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER_BREAK, 5.0f, 0.0f);
  Append(lCurve, 6, 3.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  // The left side of key 1 lives in key 0.
  EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), -2.0f);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 5.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightBezierTangent(0), 1.0f);   // 0 + 1 * 3 / 3
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftBezierTangent(1), 5.0f);    // 3 - (-2) * 3 / 3
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftBezierTangent(0), 0.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightBezierTangent(2), 3.0f);
  // The last key's right derivative is its left derivative.
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(2), lCurve.KeyGetLeftDerivative(2));
  // Derivatives of the curve at a key and inside a segment.
  EXPECT_EQ(lCurve.EvaluateRightDerivative(Sec(3)), 5.0f);
  EXPECT_EQ(lCurve.EvaluateLeftDerivative(Sec(3)), -2.0f);
  EXPECT_NEAR(lCurve.EvaluateRightDerivative(Sec(0.0001)), 1.0f, 1e-2);
}

TEST(KFCurveEvaluate, KeysAtOneTimeMakeAStep) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 2, 5.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_TCB);
  Append(lCurve, 3, 2.0f, KFCURVE_INTERPOLATION_LINEAR);
  lCurve.KeySetTime(2, Sec(1));  // order not enforced: keys 1 and 2 share a time
  for (double t : {0.5, 1.0, 1.5, 2.0, 2.5}) {
    EXPECT_TRUE(std::isfinite(lCurve.Evaluate(Sec(t)))) << t;
    EXPECT_TRUE(std::isfinite(lCurve.EvaluateLeftDerivative(Sec(t)))) << t;
    EXPECT_TRUE(std::isfinite(lCurve.EvaluateRightDerivative(Sec(t)))) << t;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(lCurve.KeyGetLeftDerivative(i)));
    EXPECT_TRUE(std::isfinite(lCurve.KeyGetRightAuto(i)));
  }
  // On the shared time the curve jumps from one key's value to the other's.
  const float lAt = lCurve.Evaluate(Sec(1));
  EXPECT_TRUE(lAt == 1.0f || lAt == 5.0f) << lAt;
}

TEST(KFCurveEvaluate, CacheHoldsOneTime) {
  KFCurve lCurve;
  MakeRamp(lCurve);
  EXPECT_FLOAT_EQ(lCurve.EvaluateCached(Sec(0.5)), 5.0f);
  EXPECT_TRUE(lCurve.HasEvaluationCache());
  lCurve.KeySetValue(1, 20.0f);  // setters leave the cache alone
  EXPECT_FLOAT_EQ(lCurve.EvaluateCached(Sec(0.5)), 5.0f);
  EXPECT_FLOAT_EQ(lCurve.EvaluateCached(Sec(0.25)), 5.0f);
  lCurve.KeyModifyBegin();
  lCurve.KeyModifyEnd();  // the end of a bracket clears it
  EXPECT_FALSE(lCurve.HasEvaluationCache());
}

TEST(KFCurveEvaluate, SecantRootOfTheWeightedComponent) {
  // With weights 1/3 the time coordinate is the parameter itself.
  for (float u : {0.0f, 0.2f, 0.5f, 0.9f}) {
    const float r = FindRootSecant(WeightedBezierComponent, 0.0f, 1.0f, u, 1.0f / 3, 1.0f / 3);
    EXPECT_NEAR(1.0f - r, u, 1e-5) << u;
  }
  // A flat function does not divide by zero.
  auto lFlat = [](float, float, float, float) { return 1.0f; };
  EXPECT_EQ(FindRootSecant(lFlat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
}

}  // namespace
}  // namespace zevude_2006_11_1
