/*
 * Checks the curve utilities in three groups: mappings between an auto tangent value and the left
 * or right derivative, the conversion of derivatives to TCB values, and functions that resample a
 * curve or splice a span of keys into it. The mapping tests pin the forward direction to worked
 * numbers, then send its results back through the inverse. The span tests build small curves, call
 * the utility and compare key times, values and tangent data. Some of them reuse one destination
 * curve across calls and rely on what the previous call left there, so their statements cannot be
 * reordered freely.
 */
#include "animation/curves/kfcurveutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::AppendTCB;
using testing_curves::Sec;

// From -500 to 500 the mapping is linear: the left derivative is (L + R) / 2 + auto / 100 * (L -
// R) / 2, and the right one swaps L and R. With L = 1, R = 3 and auto 500 this gives 2 - 5 = -3 on
// the left and 2 + 5 = 7 on the right. Past that range a further term pushes the two sides apart;
// at 600 it is 40 for both slope pairs in the table.
TEST(KFCurveAutoTangent, ForwardMappingAtItsBoundaries) {
  struct Case {
    double mAuto, mLeft, mRight, mLeftDerivative, mRightDerivative;
  };
  const Case lCases[] = {
      {100, 1, 3, 1, 3},
      {-100, 1, 3, 3, 1},
      {0, 1, 3, 2, 2},
      {500, 1, 3, -3, 7},        // 3L - 2R and 3R - 2L
      {-500, 1, 3, 7, -3},
      {600, 1, 3, -44, 8 + 40},  // blend -4 - 1000 * 0.04; blend 8 + 1000 * 0.04
      {-600, 1, 3, 8 + 40, -4 - 40},
      {600, 2, 2, 2 - 40, 2 + 40},   // equal slopes
      {-600, 2, 2, 2 + 40, 2 - 40},
  };
  for (const Case& lCase : lCases) {
    EXPECT_NEAR(AutoToLeftDerivative(lCase.mAuto, lCase.mLeft, lCase.mRight), lCase.mLeftDerivative,
                1e-9)
        << lCase.mAuto << " " << lCase.mLeft << " " << lCase.mRight;
    EXPECT_NEAR(AutoToRightDerivative(lCase.mAuto, lCase.mLeft, lCase.mRight),
                lCase.mRightDerivative, 1e-9)
        << lCase.mAuto << " " << lCase.mLeft << " " << lCase.mRight;
  }
  // Exactly L and R at +/-100.
  EXPECT_EQ(AutoToLeftDerivative(100.0, 0.1, 0.7), 0.1);
  // Compared with EXPECT_EQ because 0.1 and 0.7 have no exact binary form: a result computed
  // through the midpoint could differ in the last bit, while a key at +/-100 must give back the
  // slope itself.
  EXPECT_EQ(AutoToLeftDerivative(-100.0, 0.1, 0.7), 0.7);
  // A full bias of 100 yields the first slope alone, with nothing of the 8 mixed in.
  EXPECT_EQ(TCBBiasBlend(100, 4, 8), 4.0);
}

TEST(KFCurveAutoTangent, InverseMappingReturnsTheAutoValue) {
  for (double lLeft : {1.0, -2.0, 0.5}) {
    for (double lRight : {3.0, -1.0, 4.0}) {
      // Equal slopes make the linear part constant, so no auto value could be recovered from the
      // derivative.
      if (lLeft == lRight) continue;
      for (double lAuto : {-500.0, -250.0, -37.5, 0.0, 12.0, 100.0, 499.0, 500.0}) {
        double lDerivative = AutoToLeftDerivative(lAuto, lLeft, lRight);
        // The inverse snaps derivatives this close to zero, which would shift the auto value it
        // returns. Slopes 1 and -1 with auto 0 end up here, since their midpoint is 0.
        if (std::fabs(lDerivative) < 1e-5) continue;
        EXPECT_NEAR(LeftDerivativeToAuto(lDerivative, lLeft, lRight), lAuto, 1e-6)
            << lLeft << " " << lRight << " " << lAuto;
        lDerivative = AutoToRightDerivative(lAuto, lLeft, lRight);
        if (std::fabs(lDerivative) < 1e-5) continue;
        EXPECT_NEAR(RightDerivativeToAuto(lDerivative, lLeft, lRight), lAuto, 1e-6)
            << lLeft << " " << lRight << " " << lAuto;
      }
      // Beyond the linear range the quadratic pieces invert as well.
      for (double lAuto : {-900.0, -650.0, 650.0, 900.0}) {
        double lDerivative = AutoToLeftDerivative(lAuto, lLeft, lRight);
        EXPECT_NEAR(LeftDerivativeToAuto(lDerivative, lLeft, lRight), lAuto, 1e-6)
            << lLeft << " " << lRight << " " << lAuto;
      }
    }
  }
}

// Every branch of both forward mappings inverts, equal slopes included
// (the first and last keys of a curve always have equal slopes, since the
// missing one takes the other).
TEST(KFCurveAutoTangent, InverseMappingOfBothSidesBeyondTheLinearRange) {
  // The pairs cover a rising and a falling order of slopes, since the sign of L - R decides which
  // way the linear part runs, and equal slopes that are positive, zero and negative.
  const double lSlopePairs[][2] = {{1, 3}, {3, 1}, {2, 2}, {0, 0}, {-1.5, -1.5}};
  for (const auto& lPair : lSlopePairs) {
    // The values stay outside +/-500 because equal slopes cannot be inverted inside it. 501 lies
    // just past the boundary, where the added term is still small and the inverse must already
    // pick the outer branch.
    for (double lAuto : {-900.0, -650.0, -501.0, 501.0, 650.0, 900.0}) {
      double lDerivative = AutoToLeftDerivative(lAuto, lPair[0], lPair[1]);
      EXPECT_NEAR(LeftDerivativeToAuto(lDerivative, lPair[0], lPair[1]), lAuto, 1e-6)
          << "left " << lPair[0] << " " << lPair[1] << " " << lAuto;
      // Computed anew for the right side; the inverse takes its first argument by reference and
      // may have changed it.
      lDerivative = AutoToRightDerivative(lAuto, lPair[0], lPair[1]);
      EXPECT_NEAR(RightDerivativeToAuto(lDerivative, lPair[0], lPair[1]), lAuto, 1e-6)
          << "right " << lPair[0] << " " << lPair[1] << " " << lAuto;
    }
  }
}

// Setting a derivative on an auto key has to go through the inverse mapping, and reading it goes
// through the forward one. With both slopes equal to 1 the linear range can give only 1, so a
// right derivative of 3 needs an auto value above 500 and 0 needs one below -500.
TEST(KFCurveAutoTangent, DerivativeSetOnAnEndKeyReadsBack) {
  // Two auto keys: at either key both slopes are 1.
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  for (float lDerivative : {0.0f, 0.25f, 3.0f, -2.0f}) {
    lCurve.KeySetRightDerivative(0, lDerivative);
    EXPECT_NEAR(lCurve.KeyGetRightDerivative(0), lDerivative, 1e-4) << lDerivative;
  }
  // A key between two equal values: flat slopes on both sides.
  KFCurve lFlat;
  Append(lFlat, 0, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lFlat, 1, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO_BREAK);
  Append(lFlat, 2, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  for (float lDerivative : {0.5f, -0.5f, 10.0f}) {
    lFlat.KeySetRightDerivative(1, lDerivative);
    EXPECT_NEAR(lFlat.KeyGetRightDerivative(1), lDerivative, 1e-4) << lDerivative;
    // Around flat slopes one auto value gives mirrored derivatives (600 gives -40 on the left and
    // 40 on the right), so the negated left derivative matches the auto value just used for the
    // right.
    lFlat.KeySetLeftDerivative(1, -lDerivative);
    EXPECT_NEAR(lFlat.KeyGetLeftDerivative(1), -lDerivative, 1e-4) << lDerivative;
  }
}

// The inverse mappings write the snapped derivative back through their first argument, so the
// caller's variable is what gets checked here and the returned auto value is ignored.
TEST(KFCurveAutoTangent, TinyDerivativesSnapToZero) {
  double lDerivative = 4e-6;
  LeftDerivativeToAuto(lDerivative, 1.0, 3.0);
  EXPECT_EQ(lDerivative, 0.0);
  lDerivative = -9e-6;
  RightDerivativeToAuto(lDerivative, 1.0, 3.0);
  EXPECT_EQ(lDerivative, 0.0);
  // Equal slopes invert to 0 inside the linear range, and every result is a
  // number.
  lDerivative = 2.0;
  // Inside the linear range equal slopes fit any auto value, so the inverse settles on 0 instead
  // of dividing by L - R = 0.
  EXPECT_EQ(LeftDerivativeToAuto(lDerivative, 2.0, 2.0), 0.0);
  for (double d : {-1e6, -5.0, 5.0, 1e6}) {
    lDerivative = d;
    EXPECT_TRUE(std::isfinite(LeftDerivativeToAuto(lDerivative, 2.0, 2.0)));
    lDerivative = d;
    EXPECT_TRUE(std::isfinite(RightDerivativeToAuto(lDerivative, 1.0, 3.0)));
  }
}

TEST(KFCurveAutoTangent, KeyFormsUseTheKeySlopes) {
  KFCurve lCurve;
  // The curve has no keys yet, so index 0 is out of range and the result is 0.
  EXPECT_EQ(KeyAutoToLeftDerivative(50.0f, lCurve, 0), 0.0f);
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC);
  Append(lCurve, 2, 4.0f, KFCURVE_INTERPOLATION_CUBIC);
  // Values 0, 1 and 4 one second apart give key 1 a left slope of 1 and a right slope of 3, the
  // same pair as in the boundary table.
  EXPECT_FLOAT_EQ(KeyAutoToLeftDerivative(100.0f, lCurve, 1), 1.0f);
  EXPECT_FLOAT_EQ(KeyAutoToRightDerivative(100.0f, lCurve, 1), 3.0f);
  // At the ends the missing slope takes the other one.
  EXPECT_FLOAT_EQ(KeyAutoToLeftDerivative(-100.0f, lCurve, 0), 1.0f);
  // Key 2 has no right neighbour, so both slopes are 3 and their midpoint at auto 0 is 3 too.
  EXPECT_FLOAT_EQ(KeyAutoToRightDerivative(0.0f, lCurve, 2), 3.0f);
  float lLeftAuto, lRightAuto;
  KeyDerivativesToAuto(1.0f, 3.0f, lCurve, 1, lLeftAuto, lRightAuto);
  EXPECT_FLOAT_EQ(lLeftAuto, 100.0f);
  EXPECT_FLOAT_EQ(lRightAuto, 100.0f);
  // Index 7 is past the last key, which gives 0 like the empty curve does.
  EXPECT_EQ(KeyRightDerivativeToAuto(1.0f, lCurve, 7), 0.0f);
}

// Solves for tension, continuity and bias, stores them on the middle key and reads the derivatives
// back through the curve. That key has slopes 2 and 4, so the cases cover equal derivatives at
// their mean, derivatives spread around it, and a pair whose left one lies below both slopes.
TEST(KFCurveTCB, DerivativesToTCBReproducesTheDerivatives) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC);
  AppendTCB(lCurve, 1, 2.0f);
  Append(lCurve, 2, 6.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  struct Case {
    float mLeft, mRight;
  };
  for (const Case& lCase : {Case{3.0f, 3.0f}, Case{2.5f, 3.5f}, Case{1.0f, 2.0f}}) {
    double t = 0.0, c = 0.0, b = 0.0;
    DerivativesToTCB(t, lCase.mLeft, lCase.mRight, lCurve, 1, c, b);
    // The key stores floats, so the values lose precision here; that is why the comparison below
    // allows 1e-4.
    lCurve.KeySetDataRaw(1, KFCURVEKEY_TCB_TENSION, static_cast<float>(t));
    lCurve.KeySetDataRaw(1, KFCURVEKEY_TCB_CONTINUITY, static_cast<float>(c));
    lCurve.KeySetDataRaw(1, KFCURVEKEY_TCB_BIAS, static_cast<float>(b));
    EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), lCase.mLeft, 1e-4) << lCase.mLeft;
    EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), lCase.mRight, 1e-4) << lCase.mRight;
  }
  // Degenerate slopes give numbers, never a division by zero.
  KFCurve lFlat;
  Append(lFlat, 0, 1.0f, KFCURVE_INTERPOLATION_CUBIC);
  Append(lFlat, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC);
  Append(lFlat, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC);
  double t = 0.0, c = 0.0, b = 0.0;
  // TCB tangents are weighted sums of the two slopes, so with both slopes 0 no settings can
  // produce 1 and 2. Only finite results are asked for.
  DerivativesToTCB(t, 1.0, 2.0, lFlat, 1, c, b);
  EXPECT_TRUE(std::isfinite(t) && std::isfinite(c) && std::isfinite(b));
  // Starting from 1 shows that tension is overwritten as well, not just continuity and bias.
  t = 1.0;
  DerivativesToTCB(t, 0.0, 0.0, lFlat, 1, c, b);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(b, 0.0);
}

// Collects the key times in index order, so one comparison covers the number of keys, their times
// and their order.
std::vector<KTime> KeyTimes(const KFCurve& pCurve) {
  std::vector<KTime> lTimes;
  for (int i = 0; i < pCurve.KeyGetCount(); ++i) lTimes.push_back(pCurve.KeyGetTime(i));
  return lTimes;
}

TEST(KFCurveSpan, ResampleAtAFixedPeriod) {
  const KTime lFrame(1539538600);  // one frame at 30 frames a second
  KFCurve lSource;
  Append(lSource, 0, 0.0f);
  Append(lSource, 1, 30.0f);
  KFCurve lDestination;
  // The stop time, frame 10, is not a multiple of the 3-frame period, so a closing key is added
  // after frame 9. The source climbs 30 units over 30 frames, hence the value 10 at that key.
  ResampleCurveSpan(lSource, lDestination, KTime(0), lFrame * 10, lFrame * 3,
                    KFCURVE_INTERPOLATION_LINEAR, 0, true);
  EXPECT_EQ(KeyTimes(lDestination), (std::vector<KTime>{KTime(0), lFrame * 3, lFrame * 6,
                                                      lFrame * 9, lFrame * 10}));
  EXPECT_FLOAT_EQ(lDestination.KeyGetValue(4), 10.0f);
  EXPECT_EQ(lDestination.KeyGetInterpolation(2), KFCURVE_INTERPOLATION_LINEAR);
  // Here the stop time falls on a period step and must not produce a second key at frame 9. Four
  // keys also show that the five from the previous call were replaced.
  ResampleCurveSpan(lSource, lDestination, KTime(0), lFrame * 9, lFrame * 3,
                    KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, true);
  EXPECT_EQ(KeyTimes(lDestination), (std::vector<KTime>{KTime(0), lFrame * 3, lFrame * 6, lFrame * 9}));
  // Nothing for an empty span or a period that is not positive.
  ResampleCurveSpan(lSource, lDestination, lFrame, lFrame, lFrame, KFCURVE_INTERPOLATION_LINEAR, 0,
                    true);
  ResampleCurveSpan(lSource, lDestination, KTime(0), lFrame, KTime(0),
                    KFCURVE_INTERPOLATION_LINEAR, 0, true);
  // The count is still that of the cubic resample above: both rejected calls left the destination
  // untouched.
  EXPECT_EQ(lDestination.KeyGetCount(), 4);
}

TEST(KFCurveSpan, ResampleKeepsTheKeyTypes) {
  KFCurve lSource;
  Append(lSource, 0, 0.0f, KFCURVE_INTERPOLATION_CONSTANT, 0);
  AppendTCB(lSource, 1, 1.0f);
  Append(lSource, 2, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 5.0f, 5.0f);
  Append(lSource, 3, 3.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  KFCurve lDestination;
  // Sample i lands at i * 0.5 seconds and takes its type from the source key that starts the
  // segment there: sample 1 at 0.5 s from key 0, sample 3 at 1.5 s from key 1, sample 5 at 2.5 s
  // from key 2.
  ResampleCurveSpanKeepKeyTypes(lSource, lDestination, Sec(0), Sec(4), Sec(0.5), false);
  ASSERT_EQ(lDestination.KeyGetCount(), 9);
  EXPECT_EQ(lDestination.KeyGetInterpolation(1), KFCURVE_INTERPOLATION_CONSTANT);
  EXPECT_EQ(lDestination.KeyGetTangentMode(3), KFCURVE_TANGENT_AUTO);  // from the TCB key
  EXPECT_EQ(lDestination.KeyGetTangentMode(5), KFCURVE_TANGENT_USER);
  // A user tangent needs an explicit slope, and it has to be the source's derivative at the sample
  // time, not the 5 stored on the source key.
  EXPECT_FLOAT_EQ(lDestination.KeyGetDataFloat(5, KFCURVEKEY_RIGHT_SLOPE),
                  lSource.EvaluateRightDerivative(Sec(2.5)));
  EXPECT_EQ(lDestination.KeyGetInterpolation(6), KFCURVE_INTERPOLATION_LINEAR);
  // Past the source's keys: cubic auto.
  for (int i : {7, 8}) {
    EXPECT_EQ(lDestination.KeyGetInterpolation(i), KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lDestination.KeyGetTangentMode(i), KFCURVE_TANGENT_AUTO);
  }
}

TEST(KFCurveSpan, ReplaceCurveSpanSplicesTheFilteredKeys) {
  KFCurve lA;
  for (int t : {0, 10, 20, 30}) Append(lA, t, static_cast<float>(t));
  KFCurve lInside;
  Append(lInside, 12, 100.0f);
  Append(lInside, 18, 200.0f);
  KFCurve lResult;
  // The replacement covers 12 to 18, where the original has no key, so all four original keys stay
  // and two are added.
  ReplaceCurveSpan(lA, lInside, lResult);
  EXPECT_EQ(KeyTimes(lResult), (std::vector<KTime>{Sec(0), Sec(10), Sec(12), Sec(18), Sec(20), Sec(30)}));

  // Span ends that coincide with original keys replace them: 10 and 20 take the new values instead
  // of appearing twice.
  KFCurve lOnKeys;
  Append(lOnKeys, 10, 100.0f);
  Append(lOnKeys, 20, 200.0f);
  ReplaceCurveSpan(lA, lOnKeys, lResult);
  EXPECT_EQ(KeyTimes(lResult), (std::vector<KTime>{Sec(0), Sec(10), Sec(20), Sec(30)}));
  EXPECT_EQ(lResult.KeyGetValue(0), 0.0f);
  EXPECT_EQ(lResult.KeyGetValue(1), 100.0f);
  EXPECT_EQ(lResult.KeyGetValue(2), 200.0f);
  EXPECT_EQ(lResult.KeyGetValue(3), 30.0f);

  // Covering, empty and aliased inputs.
  KFCurve lCover;
  Append(lCover, -5, 1.0f);
  Append(lCover, 40, 2.0f);
  ReplaceCurveSpan(lA, lCover, lResult);
  EXPECT_EQ(lResult.KeyGetCount(), 2);
  KFCurve lEmpty;
  ReplaceCurveSpan(lA, lEmpty, lResult);
  EXPECT_EQ(lResult.KeyGetCount(), 4);
  // With both inputs empty the result keeps the four keys of the call before.
  ReplaceCurveSpan(lEmpty, lEmpty, lResult);
  EXPECT_EQ(lResult.KeyGetCount(), 4);
  // The output is also the first input, so its keys must be read before they are overwritten; 4 +
  // 2 = 6 keys survive.
  ReplaceCurveSpan(lA, lInside, lA);
  EXPECT_EQ(lA.KeyGetCount(), 6);
}

// A replacement key that would break the time order (two keys at one
// time) is left out; the keys after it still come.
TEST(KFCurveSpan, ReplaceCurveSpanSkipsKeysOutOfOrder) {
  KFCurve lUnfiltered, lReplacement, lResult;
  for (int i = 0; i < 4; ++i) Append(lUnfiltered, i * 10, static_cast<float>(i));
  Append(lReplacement, 12, 5.0f);
  Append(lReplacement, 14, 6.0f);
  Append(lReplacement, 18, 7.0f);
  lReplacement.KeySetTime(1, Sec(12));  // keys 0 and 1 share a time
  ReplaceCurveSpan(lUnfiltered, lReplacement, lResult);
  EXPECT_EQ(KeyTimes(lResult), (std::vector<KTime>{Sec(0), Sec(10), Sec(12), Sec(18), Sec(20),
                                                Sec(30)}));
  // Index 3 is the key at 18 seconds, which shows that skipping the duplicate did not end the
  // copy.
  EXPECT_EQ(lResult.KeyGetValue(3), 7.0f);
}

// Splicing cuts the original segments at 12 and 15, so the tangents beside the cuts must take the
// original curve's derivatives there to keep its shape outside the span.
TEST(KFCurveSpan, ReplaceCurveSpanSmoothsUserSeams) {
  KFCurve lA;
  Append(lA, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 1.0f);
  Append(lA, 10, 10.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 1.0f);
  Append(lA, 20, 20.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 1.0f);
  KFCurve lB;
  Append(lB, 12, 50.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lB, 15, 60.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  KFCurve lC;
  ReplaceCurveSpan(lA, lB, lC);
  ASSERT_EQ(lC.KeyGetCount(), 5);
  // The left slope of a following key is stored on the key before it. Key 1, at 10 seconds, now
  // leads to the key at 12, so it needs the original derivative at 12.
  EXPECT_FLOAT_EQ(lC.KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE), lA.EvaluateRightDerivative(Sec(12)));
  // The last replacement key was linear, but it now starts the remainder of an original cubic
  // segment. It becomes a broken user tangent so that its right side can follow the original
  // without tying the left side to it.
  EXPECT_EQ(lC.KeyGetInterpolation(3), KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lC.KeyGetTangentMode(3), KFCURVE_TANGENT_USER_BREAK);
  EXPECT_FLOAT_EQ(lC.KeyGetDataFloat(3, KFCURVEKEY_RIGHT_SLOPE), lA.EvaluateLeftDerivative(Sec(15)));
  // The segment still ends at the original key at 20 seconds, so the arriving slope of 1 is
  // carried over.
  EXPECT_EQ(lC.KeyGetDataFloat(3, KFCURVEKEY_NEXT_LEFT_SLOPE), 1.0f);
}

}  // namespace
}  // namespace zevude_2006_11_1
