/*
 * Evaluates small curve node trees at given times and compares the doubles they write with values
 * worked out by hand. A tree comes from the shared helpers, may get a layer, a time warp or
 * quaternion interpolation, and is then read through Evaluate, which returns the position just
 * past the last value written. Evaluation keeps its results per node, so a test that changes a
 * curve directly and reads the same time again has to call ResetEvaluationCache first, unless the
 * stale answer is what it is after. Rotations are compared as matrices where several angle triples
 * could describe one orientation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrix.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

// Checks only as many values as pExpected lists, so pValues must hold at least that many. Elements
// after them go unchecked, as with the four-element arrays used for rotations.
void ExpectValues(const double* pValues, std::initializer_list<double> pExpected,
                  double pTolerance = 1e-9) {
  int i = 0;
  for (double lExpected : pExpected) {
    EXPECT_NEAR(pValues[i], lExpected, pTolerance) << "value " << i;
    ++i;
  }
}

// Sets the defaults of the three children of a layer.
void SetLayer(KFCurveNode* pLayer, float pX, float pY, float pZ) {
  // Needs three children that each have a curve. A fourth child, as quaternion layers have, keeps
  // its value, and no cache is reset here.
  pLayer->Get(0)->GetKFCurve()->SetValue(pX);
  pLayer->Get(1)->GetKFCurve()->SetValue(pY);
  pLayer->Get(2)->GetKFCurve()->SetValue(pZ);
}

TEST(CurveNodeEvaluate, TranslationAndScalingLayers) {
  Node lT(Vector("T", Type("Lcl Translation"), 1, 1, 2, 3));
  double lValues[3];
  // The returned pointer is one past the last value written, so a three-value node must advance it
  // by exactly three.
  EXPECT_EQ(lT->Evaluate(lValues, Sec(0)), lValues + 3);
  ExpectValues(lValues, {1, 2, 3});
  KFCurveNode* lLayer = lT->CreateLayer(1);
  lT->ResetEvaluationCache();
  // A layer that was just created must be neutral: the sum still reads 1, 2, 3.
  lT->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {1, 2, 3});
  SetLayer(lLayer, 10, 20, 30);
  // Second 0 has been evaluated already, so without this reset the old 1, 2, 3 would come back
  // instead of 1+10, 2+20, 3+30.
  lT->ResetEvaluationCache();
  lT->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {11, 22, 33});

  Node lS(Vector("S", Type("Lcl Scaling"), 3, 1, 2, 3));
  KFCurveNode* lScale = lS->CreateLayer(1);
  // For scaling, neutral means 1 rather than 0; a new layer of zeros would turn the result into 0,
  // 0, 0.
  lS->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {1, 2, 3});
  SetLayer(lScale, 2, 2, 2);
  lS->ResetEvaluationCache();
  lS->Evaluate(lValues, Sec(0));
  // The layer multiplies: 1*2, 2*2, 3*2.
  ExpectValues(lValues, {2, 4, 6});
  // A single curve with a layer of its own.
  Node lSingle(Leaf("Intensity", 5.0f));
  lSingle->SetLayerType(eKFCurveNodeLayerScaling);
  lSingle->CreateLayer(2)->GetKFCurve()->SetValue(3.0f);
  lSingle->Evaluate(lValues, Sec(0));
  // 5 * 3 = 15, where an additive layer would have given 8. The leaf writes one value, so only the
  // first element counts.
  EXPECT_DOUBLE_EQ(lValues[0], 15.0);
}

TEST(CurveNodeEvaluate, RotationLayerAndQuaternionNode) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  SetLayer(lR->CreateLayer(1), 0, 0, 90);
  double lValues[4];
  lR->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {0, 0, 90}, 1e-6);

  Node lQ(Vector("Q", nullptr, 0, 0, 0, 0));
  lQ->SetLayerType(eKFCurveNodeLayerQuaternion);
  // X, Y, Z of 0 with W of 1 is the identity quaternion, which the angles 0, 0, 0 below rely on.
  // Child 3 exists only once the node has the quaternion layer type.
  lQ->Get(3)->GetKFCurve()->SetValue(1.0f);
  // Four curves yield three values, because a quaternion node reports its orientation as Euler
  // angles.
  EXPECT_EQ(lQ->GetValueCount(), 3);
  EXPECT_EQ(lQ->Evaluate(lValues, Sec(0)), lValues + 3);
  ExpectValues(lValues, {0, 0, 0});
  // A quarter turn about Z as a quaternion, and a layer adding another one.
  const double lHalf = std::sqrt(0.5);
  // A turn by 90 degrees has the half angle 45, whose sine and cosine are both sqrt(0.5), so Z and
  // W get the same number. Storing it as a float costs precision, hence the wider tolerance.
  lQ->Get(2)->GetKFCurve()->SetValue(static_cast<float>(lHalf));
  lQ->Get(3)->GetKFCurve()->SetValue(static_cast<float>(lHalf));
  lQ->ResetEvaluationCache();
  lQ->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {0, 0, 90}, 1e-4);
  KFCurveNode* lLayer = lQ->CreateLayer(1);
  ASSERT_EQ(lLayer->GetCount(), 4);
  // W starts at 1 in the new layer, which makes it the identity and leaves the base unchanged
  // until its curves are set.
  EXPECT_FLOAT_EQ(lLayer->Get(3)->GetKFCurve()->GetValue(), 1.0f);
  lLayer->Get(2)->GetKFCurve()->SetValue(static_cast<float>(lHalf));
  lLayer->Get(3)->GetKFCurve()->SetValue(static_cast<float>(lHalf));
  lQ->ResetEvaluationCache();
  lQ->Evaluate(lValues, Sec(0));
  // Two quarter turns add up to 180 degrees. +180 and -180 are the same orientation, so the sign
  // is left open.
  EXPECT_NEAR(std::fabs(lValues[2]), 180.0, 1e-3);
}

TEST(CurveNodeEvaluate, TimeWarpReadsTheCurvesAtTheWarpedTime) {
  Node lNode(Leaf("Value"));
  // The curve's value equals its time in seconds, and the warp below is a constant 2, so whatever
  // time is asked for, the value read is the one at second 2.
  Keys(lNode->GetKFCurve(), {{0.0, 0.0f}, {4.0, 4.0f}});
  KFCurveNode* lWarp = Leaf("Warp", 2.0f, Type("TimeWarp"));
  ASSERT_TRUE(lNode->SetTimeWarp(lWarp));
  double lValue = 0;
  for (double lAt : {0.0, 1.0, 3.5}) {
    lNode->ResetEvaluationCache();
    lNode->Evaluate(&lValue, Sec(lAt));
    EXPECT_DOUBLE_EQ(lValue, 2.0) << lAt;
  }
  Node lNamed(KFCurveNodeCreate("tw", Type("TimeWarp")));
  EXPECT_STREQ(lNamed->GetUserName(), "");
}

TEST(CurveNodeEvaluate, CacheAnswersUntilReset) {
  Node lNode(Vector("T", Type("Lcl Translation"), 1, 1, 2, 3));
  double lValues[3];
  lNode->Evaluate(lValues, Sec(1));
  // Change a curve behind the cache: the cached values still come back.
  lNode->Get(0)->GetKFCurve()->SetValue(7.0f);
  // Same time as the call before, so the kept 1 is returned although the curve now holds 7.
  lNode->Evaluate(lValues, Sec(1));
  EXPECT_DOUBLE_EQ(lValues[0], 1.0);
  // Without the cache the curves are read.
  lNode->EvaluateInternal(lValues, Sec(1), nullptr, false);
  EXPECT_DOUBLE_EQ(lValues[0], 7.0);
  EXPECT_TRUE(lNode->ResetEvaluationCache(0, true));
  lNode->Evaluate(lValues, Sec(1));
  EXPECT_DOUBLE_EQ(lValues[0], 7.0);
  // A layer id that is not the node's passes to the chain only.
  lNode->Get(0)->GetKFCurve()->SetValue(8.0f);
  // The node's own id is 0. With id 5 its cache stays, and the read below still gives 7 while the
  // curve already holds 8.
  lNode->ResetEvaluationCache(5, false);
  lNode->Evaluate(lValues, Sec(1));
  EXPECT_DOUBLE_EQ(lValues[0], 7.0);
}

TEST(CurveNodeEvaluate, QuaternionInterpolationHalfway) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  Keys(lR->Get(0)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 90.0f}});
  Keys(lR->Get(1)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 90.0f}});
  Keys(lR->Get(2)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 0.0f}});
  lR->SetQuaternionInterpolate(true);
  double lValues[3];
  lR->Evaluate(lValues, Sec(0.5));
  // The normalised average of the two key orientations.
  KgeQuaternion lA;
  lA.SetEuler(0, 0, 0);
  KgeQuaternion lB;
  lB.SetEuler(90, 90, 0);
  // Halfway between the keys both have equal weight, so a plain average points the same way as a
  // spherical blend.
  KgeQuaternion lMid((lA.x + lB.x) / 2, (lA.y + lB.y) / 2, (lA.z + lB.z) / 2, (lA.w + lB.w) / 2);
  KgeMatrix lExpected;
  KgeQuaternionToMatrix(lExpected, lMid);
  KgeMatrix lGot;
  // Different angle triples can give one orientation, so the comparison is made on matrices;
  // KgeMatrixCompare returns 0 for equal ones.
  EulerXYZToMatrix(lGot, lValues[0], lValues[1], lValues[2]);
  EXPECT_EQ(KgeMatrixCompare(lGot, lExpected, 1e-6), 0);
  // Plain Euler interpolation would give (45, 45, 0), another orientation.
  KgeMatrix lEuler;
  EulerXYZToMatrix(lEuler, 45, 45, 0);
  EXPECT_NE(KgeMatrixCompare(lGot, lEuler, 1e-3), 0);
  // The children's caches hold the values written.
  double lChild = 0;
  // Read alone, the Y curve would give 45 here. Getting the parent's value shows that the parent's
  // evaluation filled the child's cache.
  lR->Get(1)->Evaluate(&lChild, Sec(0.5));
  EXPECT_DOUBLE_EQ(lChild, lValues[1]);

  // On a key the curves' values come back as they are.
  lR->ResetEvaluationCache();
  lR->Evaluate(lValues, Sec(0));
  ExpectValues(lValues, {0, 0, 0});
  // At Y = 90 many X and Z pairs describe the same orientation, so a trip through a quaternion
  // could return other angles. The exact 90, 90, 0 has to come from the curves.
  lR->Evaluate(lValues, Sec(1));
  ExpectValues(lValues, {90, 90, 0});
}

TEST(CurveNodeEvaluate, QuaternionInterpolationIgnoresOtherCurvesKeysBetween) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  Keys(lR->Get(0)->GetKFCurve(), {{0.0, 0.0f}, {2.0, 0.0f}});
  Keys(lR->Get(1)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 80.0f}, {2.0, 0.0f}});
  lR->SetQuaternionInterpolate(true);
  double lValues[3];
  lR->Evaluate(lValues, Sec(1));
  // The interpolation runs between the X curve's keys at 0 and 2, both with angles 0, 0, 0, so the
  // 80 that Y has at second 1 does not show.
  ExpectValues(lValues, {0, 0, 0}, 1e-6);
  lR->SetQuaternionInterpolate(false);
  // No reset is called between the two reads at second 1, so switching the mode must itself keep
  // the earlier zeros from coming back.
  lR->Evaluate(lValues, Sec(1));
  ExpectValues(lValues, {0, 80, 0}, 1e-6);
}

TEST(CurveNodeEvaluate, CubicQuaternionInterpolationStaysOnTheKeys) {
  // Cubic keys of every tangent kind: between the keys the result is a
  // finite orientation; on the keys it is the keys' angles.
  for (uint32_t lMode : {KFCURVE_TANGENT_AUTO, KFCURVE_TANGENT_USER, KFCURVE_TANGENT_TCB}) {
    Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
    for (int c = 0; c < 3; ++c) {
      KFCurve* lCurve = lR->Get(c)->GetKFCurve();
      Append(*lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, lMode);
      // The middle keys are 30, 60 and 90 for X, Y and Z, which is what the check at second 1
      // expects.
      Append(*lCurve, 1, 30.0f * (c + 1), KFCURVE_INTERPOLATION_CUBIC, lMode);
      Append(*lCurve, 2, 10.0f, KFCURVE_INTERPOLATION_CUBIC, lMode);
    }
    lR->SetQuaternionInterpolate(true);
    double lValues[3];
    for (double lAt : {0.25, 0.5, 1.5, 1.9}) {
      lR->ResetEvaluationCache();
      lR->Evaluate(lValues, Sec(lAt));
      for (double lValue : lValues) EXPECT_TRUE(std::isfinite(lValue)) << lMode << " " << lAt;
    }
    lR->ResetEvaluationCache();
    lR->Evaluate(lValues, Sec(1));
    ExpectValues(lValues, {30, 60, 90}, 1e-4);
  }
}

TEST(CurveNodeEvaluate, NineValuesUnderTransformAndLargeNodesBypassTheCache) {
  Node lTransform(Transform());
  lTransform->Get(0)->Get(1)->GetKFCurve()->SetValue(5.0f);
  lTransform->Get(1)->Get(2)->GetKFCurve()->SetValue(45.0f);
  EXPECT_EQ(lTransform->GetValueCount(), 9);
  double lValues[9];
  EXPECT_EQ(lTransform->Evaluate(lValues, Sec(0)), lValues + 9);
  // Values follow the children's order: translation, rotation, scaling. Translation Y is therefore
  // index 1, rotation Z index 5, and scaling starts at 1.
  ExpectValues(lValues, {0, 5, 0, 0, 0, 45, 1, 1, 1});
  // A layer on the nine-value node combines value by value.
  KFCurveNode* lLayer = lTransform->CreateLayer(1);
  lLayer->Get(0)->Get(0)->GetKFCurve()->SetValue(2.0f);
  // There is no reset between this read and the first one at second 0, and the layer's 2 must show
  // all the same.
  lTransform->Evaluate(lValues, Sec(0));
  EXPECT_DOUBLE_EQ(lValues[0], 2.0);
  // Index 6 is the X scaling: the untouched layer must leave it at 1.
  EXPECT_DOUBLE_EQ(lValues[6], 1.0);
  lTransform->Get(0)->Get(0)->GetKFCurve()->SetValue(1.0f);
  lTransform->ResetEvaluationCache();
  lTransform->Evaluate(lValues, Sec(0));
  EXPECT_DOUBLE_EQ(lValues[0], 3.0);
}

TEST(CurveNodeEvaluate, SingleLayers) {
  Node lT(Vector("T", Type("Lcl Translation"), 1, 1, 2, 3));
  SetLayer(lT->CreateLayer(4), 10, 20, 30);
  double lValues[3] = {-1, -1, -1};
  // Gives the layer's own values, not the stack: 10 rather than 1+10. Id 0 below selects the base
  // alone.
  EXPECT_EQ(lT->EvaluateLayer(lValues, Sec(0), 4), lValues + 3);
  ExpectValues(lValues, {10, 20, 30});
  EXPECT_EQ(lT->EvaluateLayer(lValues, Sec(0), 0), lValues + 3);
  ExpectValues(lValues, {1, 2, 3});
  // No layer has id 2 or 9, one below and one above the existing 4. Nothing is written, which
  // shows as an unmoved pointer.
  EXPECT_EQ(lT->EvaluateLayer(lValues, Sec(0), 2), lValues);
  EXPECT_EQ(lT->EvaluateLayer(lValues, Sec(0), 9), lValues);
}

}  // namespace

namespace {

TEST(CurveNodeEvaluate, QuaternionInterpolationOfARotationNodeWithItsOwnCurve) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  lR->SetKFCurve(KFCurveCreate());
  lR->GetKFCurve()->SetValue(7.0f);
  for (int c = 0; c < 3; ++c) Keys(lR->Get(c)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 40.0f}});
  lR->SetQuaternionInterpolate(true);
  // Own curve plus three children make four values; the assertion also guards the size of the
  // array below.
  ASSERT_EQ(lR->GetValueCount(), 4);
  double lValues[4];
  EXPECT_EQ(lR->Evaluate(lValues, Sec(0.5)), lValues + 4);
  // The node's own curve comes first, so the interpolated rotation has to land at indices 1 to 3
  // and must not overwrite the 7.
  EXPECT_DOUBLE_EQ(lValues[0], 7.0);
  for (int c = 1; c < 4; ++c) EXPECT_TRUE(std::isfinite(lValues[c]));
}

}  // namespace
