/*
 * These tests pin exact results of the node operations that work on times and spans: continuity
 * offsets between Euler triples, key searches with masks and layers, appending, and Replace() on
 * rotation, plain and quaternion nodes. The last test covers the curve option defaults, tangent
 * matching and value arithmetic. Nodes come from the shared helpers, and AppendAt() writes keys
 * straight into their child curves at frame times from SpanFrames(). The triple (190, 160, 210),
 * another form of (10, 20, 30), recurs wherever rotations are brought next to each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

// Dividing first makes each frame time an exact multiple of one frame, so the tests can compare
// times with EXPECT_EQ.
KTime SpanFrames(int pFrames) { return KTime(KTIME_TICKS_PER_SECOND / 30 * pFrames); }

// Writes the new key at the index just past the last one, after making room for it. Nothing here
// sorts, so callers must add keys in rising time order.
void AppendAt(KFCurve* pCurve, KTime pTime, float pValue,
              uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR) {
  const int lIndex = pCurve->KeyGetCount();
  pCurve->KeyPreallocate(lIndex + 1);
  pCurve->KeySet(lIndex, pTime, pValue, pInterpolation);
}

TEST(CurveNodeSpan, EulerContinuityOffsets) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  double lOffsets[3];
  const double lV1[3] = {10, 20, 30};
  const double lR1[3] = {370, 20, 30};
  // False means the offsets are simply added to the first triple: 10 + 360 = 370, and the other
  // two angles already agree.
  EXPECT_FALSE(lR->GetEulerContinuityOffsets(lOffsets, lV1, lR1));
  EXPECT_DOUBLE_EQ(lOffsets[0], 360);
  EXPECT_DOUBLE_EQ(lOffsets[1], 0);
  EXPECT_DOUBLE_EQ(lOffsets[2], 0);
  const double lV2[3] = {190, 160, 210};
  const double lR2[3] = {10, 20, 30};
  // True means the half-turn form was chosen: x and z are offset by a half turn, and y is mirrored
  // as offset minus value. So 190 - 180 = 10, 180 - 160 = 20 and 210 - 180 = 30.
  EXPECT_TRUE(lR->GetEulerContinuityOffsets(lOffsets, lV2, lR2));
  EXPECT_DOUBLE_EQ(lOffsets[0], -180);
  EXPECT_DOUBLE_EQ(lOffsets[1], 180);
  EXPECT_DOUBLE_EQ(lOffsets[2], -180);
  EXPECT_DOUBLE_EQ(lV2[0] + lOffsets[0], 10);
  EXPECT_DOUBLE_EQ(lOffsets[1] - lV2[1], 20);
  EXPECT_DOUBLE_EQ(lV2[2] + lOffsets[2], 30);
}

TEST(CurveNodeSpan, KeyTimesWithMasks) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  AppendAt(lR->Get(0)->GetKFCurve(), SpanFrames(0), 0);
  AppendAt(lR->Get(0)->GetKFCurve(), SpanFrames(10), 0);
  AppendAt(lR->Get(1)->GetKFCurve(), SpanFrames(5), 0);
  // The search runs over the children's curves together: x has keys at frames 0 and 10, y at 5, so
  // the latest one before frame 8 is y's.
  EXPECT_EQ(lR->GetPreviousKeyTime(SpanFrames(8)), SpanFrames(5));
  EXPECT_EQ(lR->GetPreviousKeyTime(SpanFrames(0)), SpanFrames(0));
  EXPECT_EQ(lR->GetNextKeyTime(SpanFrames(1)), SpanFrames(5));
  // Masking out child 1 hides the key at frame 5, so the searches go on to x's keys at 10 and 0.
  const bool lMask[4] = {true, false, true, true};
  EXPECT_EQ(lR->GetNextKeyTime(SpanFrames(1), lMask), SpanFrames(10));
  EXPECT_EQ(lR->GetPreviousKeyTime(SpanFrames(8), lMask), SpanFrames(0));
  // No key lies after frame 10, and the answer is the time asked for, just as for frame 0 in the
  // backward search above.
  EXPECT_EQ(lR->GetNextKeyTime(SpanFrames(10)), SpanFrames(10));

  // Children past the fourth count as unmasked; the mask is never read past
  // its four flags.
  Node lWide(KFCurveNodeCreate("Wide", static_cast<KDataType*>(nullptr)));
  for (int i = 0; i < 6; ++i) lWide->Add(Leaf("c"));
  AppendAt(lWide->Get(5)->GetKFCurve(), SpanFrames(3), 0);
  // The flags sit in a heap block of exactly four, so a read for child 5 would fall outside it,
  // where an address sanitizer can report it.
  const std::unique_ptr<bool[]> lFour(new bool[4]{false, false, false, false});
  EXPECT_EQ(lWide->GetNextKeyTime(SpanFrames(0), lFour.get()), SpanFrames(3));

  // Layers count when asked.
  lR->InsertLayer(1);
  // The layer's key at frame 2 is earlier than the base node's at frame 5, so the two results
  // below show whether layers were searched.
  AppendAt(lR->GetNextLayer()->Get(2)->GetKFCurve(), SpanFrames(2), 0);
  EXPECT_EQ(lR->GetNextKeyTime(SpanFrames(1), nullptr, false), SpanFrames(5));
  EXPECT_EQ(lR->GetNextKeyTime(SpanFrames(1), nullptr, true), SpanFrames(2));
}

TEST(CurveNodeSpan, KeyAppendFastAndClosestEulerToPreviousKey) {
  Node lT(Vector("T", Type("Lcl Translation"), 1, 0, 0, 0));
  AppendAt(lT->Get(0)->GetKFCurve(), SpanFrames(0), 0);
  const double lValues[3] = {1, 2, 3};
  // One value is consumed per child curve and the pointer past the last one comes back, so calls
  // can be chained over a longer array.
  EXPECT_EQ(lT->KeyAppendFast(SpanFrames(4), lValues), lValues + 3);
  EXPECT_EQ(lT->Get(0)->GetKFCurve()->KeyGetCount(), 2);
  EXPECT_FLOAT_EQ(lT->Get(1)->GetKFCurve()->KeyGetValue(0), 2.0f);
  EXPECT_FLOAT_EQ(lT->Get(2)->GetKFCurve()->KeyGetValue(0), 3.0f);

  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  for (int c = 0; c < 3; ++c) AppendAt(lR->Get(c)->GetKFCurve(), SpanFrames(0), 10.0f * (c + 1));
  const double lNew[3] = {190, 160, 210};
  // The -1 fill shows whether the call wrote anything; the untouched case below relies on the same
  // mark.
  double lOut[3] = {-1, -1, -1};
  // The keys at frame 0 hold (10, 20, 30), so the new triple is expected in the form that equals
  // them, not as passed in.
  lR->ChooseClosestEulerToPreviousKey(lOut, lNew, SpanFrames(5));
  EXPECT_NEAR(lOut[0], 10, 1e-9);
  EXPECT_NEAR(lOut[1], 20, 1e-9);
  EXPECT_NEAR(lOut[2], 30, 1e-9);
  // Not a three-angle node: nothing written.
  double lUntouched[3] = {-1, -1, -1};
  // The node now has a curve of its own beside its children.
  lT->SetKFCurve(KFCurveCreate());
  lT->ChooseClosestEulerToPreviousKey(lUntouched, lNew, SpanFrames(5));
  EXPECT_EQ(lUntouched[0], -1);
}

TEST(CurveNodeSpan, RotationSpanStaysContinuousAtItsStart) {
  Node lTarget(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  Node lSource(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  const float kSource[3] = {190, 160, 210};
  for (int c = 0; c < 3; ++c) {
    AppendAt(lTarget->Get(c)->GetKFCurve(), SpanFrames(0), 0);
    AppendAt(lTarget->Get(c)->GetKFCurve(), SpanFrames(10), 0);
    AppendAt(lSource->Get(c)->GetKFCurve(), SpanFrames(3), kSource[c]);
    AppendAt(lSource->Get(c)->GetKFCurve(), SpanFrames(6), kSource[c]);
  }
  // The target at the span's start is (3, 0, 0): the half-turn form of the
  // source is brought next to it.
  lTarget->Get(0)->GetKFCurve()->KeySetValue(0, 10.0f);
  // With both x keys at 10 the target reads (10, 0, 0) at frame 3. The form (10, 20, 30) is closer
  // to that than (190, 160, 210).
  lTarget->Get(0)->GetKFCurve()->KeySetValue(1, 10.0f);
  lTarget->Replace(lSource.get(), SpanFrames(3), SpanFrames(6), true);
  double lValues[3];
  // Frame 4 lies between the source keys at 3 and 6, which hold equal values, so the result shows
  // the converted angles without interpolation effects.
  lTarget->EvaluateCurves(lValues, SpanFrames(4));
  EXPECT_NEAR(lValues[0], 10, 1e-4);
  EXPECT_NEAR(lValues[1], 20, 1e-4);
  EXPECT_NEAR(lValues[2], 30, 1e-4);

  // A plain node replaces its curves and its children's.
  Node lBare(Vector("T", nullptr, 1, 0, 0, 0));
  Node lFrom(Vector("T", nullptr, 1, 0, 0, 0));
  AppendAt(lFrom->Get(1)->GetKFCurve(), SpanFrames(1), 7);
  AppendAt(lFrom->Get(1)->GetKFCurve(), SpanFrames(2), 8);
  // Both source keys lie exactly on the span's ends and both are copied, so the ends belong to the
  // span.
  lBare->Replace(lFrom.get(), SpanFrames(1), SpanFrames(2));
  EXPECT_EQ(lBare->Get(1)->GetKFCurve()->KeyGetCount(), 2);

  // A quaternion node scales its four components.
  Node lQ(Vector("Q", nullptr, 0, 0, 0, 0));
  lQ->SetLayerType(eKFCurveNodeLayerQuaternion);
  Node lQSource(Vector("Q", nullptr, 0, 0, 0, 0));
  lQSource->SetLayerType(eKFCurveNodeLayerQuaternion);
  for (int c = 0; c < 4; ++c) {
    AppendAt(lQ->Get(c)->GetKFCurve(), SpanFrames(0), c == 3 ? 2.0f : 0.0f);
    AppendAt(lQ->Get(c)->GetKFCurve(), SpanFrames(10), c == 3 ? 2.0f : 0.0f);
    AppendAt(lQSource->Get(c)->GetKFCurve(), SpanFrames(4), c == 3 ? 1.0f : 0.0f);
  }
  // The span is the single frame 4. The target's fourth component is 2 there and the source's is
  // 1, so the copied key is scaled by 2 to keep the target's value.
  lQ->Replace(lQSource.get(), SpanFrames(4), SpanFrames(4), true);
  EXPECT_NEAR(lQ->Get(3)->GetKFCurve()->Evaluate(SpanFrames(4)), 2.0, 1e-5);
}

TEST(CurveOptions, ConstantsAndTangentMatching) {
  // These checks fix the defaults as literals, so changing one in the library fails here on
  // purpose.
  EXPECT_EQ(GetCurveResamplingPeriod().Get(), 1539538600);
  EXPECT_EQ(GetRotationFilterMode(), 2);
  EXPECT_DOUBLE_EQ(GetUnrollDefaultTolerance(), 0.25);
  EXPECT_FALSE(GetUnrollDefaultPathCheck());
  EXPECT_TRUE(IsConstantKeyReductionOnLoad());

  KFCurve lCurve;
  KFCurve lReference;
  Keys(&lCurve, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 0.0f}}, KFCURVE_INTERPOLATION_CUBIC);
  Keys(&lReference, {{0.0, 0.0f}, {2.0, 4.0f}});
  // A step of 0 changes nothing.
  const uint32_t lMode = lCurve.KeyGetTangentMode(0);
  MatchKeyTangentsToCurve(0, &lCurve, &lReference, KTime(0), 0.01);
  EXPECT_EQ(lCurve.KeyGetTangentMode(0), lMode);
  // The first key compares only its right side; its left slope becomes 0.
  MatchKeyTangentsToCurve(0, &lCurve, &lReference, Sec(0.5), 0.01);
  EXPECT_EQ(lCurve.KeyGetTangentMode(0), KFCURVE_TANGENT_USER_BREAK);
  // The reference rises by 4 over 2 s, hence the slope of 2. The two sides now differ, which is
  // why the mode is the broken one.
  EXPECT_NEAR(lCurve.KeyGetRightDerivative(0), 2.0, 1e-5);
  // Index 7 is past the last of the three keys; the call only has to return.
  MatchKeyTangentsToCurve(7, &lCurve, &lReference, Sec(0.5), 0.01);

  // The time falls between the keys at 1 s and 2 s, so the new key gets index 2. The value 9 is
  // above the keys of both curves and can only come from the argument.
  InsertKeyWithValue(Sec(1.5), 9.0, &lCurve, &lReference, false, Sec(0.5), 0.01);
  EXPECT_EQ(lCurve.KeyGetCount(), 4);
  EXPECT_FLOAT_EQ(lCurve.KeyGetValue(2), 9.0f);

  Node lNode(Vector("T", nullptr, 0, 0, 0, 0));
  const double lA[3] = {1, 2, 3};
  const double lB[3] = {4, 5, 6};
  double lOut[3];
  // Both helpers work component by component on this untyped node: 3 + 6 = 9 here, and 2 * 5 = 10
  // below.
  AddCurveNodeValues(lNode.get(), lOut, lA, lB);
  EXPECT_DOUBLE_EQ(lOut[2], 9);
  MultiplyCurveNodeValues(lNode.get(), lOut, lA, lB);
  EXPECT_DOUBLE_EQ(lOut[1], 10);
}

}  // namespace
