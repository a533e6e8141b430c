/*
 * Runs the curve filters on small hand-made curves and checks the keys, return values and error
 * strings they leave behind. The matrix converter takes a whole "Transform" node: period, flags
 * and matrices are set first, then Apply samples the curves and writes the result back into the
 * same tree. Because filters edit in place, tests build a fresh tree wherever they need untouched
 * keys. The later tests reach filters through wrapper objects made by a manager, through the
 * rotation filter function and through type queries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "animation/filters/kfbxkfcurvefilters.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefiltergimblekiller.h"
#include "animation/filters/kfcurvefiltermatrixconverter.h"
#include "animation/filters/kfcurvefilterresample.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/kgematrix.h"
#include "core/base/krotation.h"
#include "core/engine/kplugtype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

// Owns the root of a test tree, so the tree is released even when a failed ASSERT leaves the test
// early.
typedef std::unique_ptr<KFCurveNode> Node;

// "Transform" with translation X keys 0 -> 4 over one second.
Node Animated() {
  // Children are reached by position: the first Get picks T, R or S (0, 1, 2) and the second picks
  // X, Y or Z.
  Node lTransform(Transform());
  AddKey(lTransform->Get(0)->Get(0)->GetKFCurve(), Sec(0), 0);
  AddKey(lTransform->Get(0)->Get(0)->GetKFCurve(), Sec(1), 4);
  return lTransform;
}

// The converter with the clean-up steps off, forced, period 0.25 s.
void Quiet(KFCurveFilterMatrixConverter& pFilter) {
  // mForceApply stays as the caller left it, so a test that needs a forced run sets it separately.
  pFilter.SetApplyUnroll(false);
  pFilter.SetApplyConstantKeyReducer(false);
  pFilter.SetResamplingPeriod(Sec(0.25));
}

TEST(MatrixConverter, NoChangeMessageAndRefusals) {
  KFCurveFilterMatrixConverter lFilter;
  Node lNode = Animated();
  lFilter.SetResamplingPeriod(Sec(0.25));
  // Not forced and with default matrices and rotation orders, the converter has nothing to
  // convert, which it reports as false plus a message.
  EXPECT_FALSE(lFilter.Apply(lNode.get(), true));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "MatrixConverter, No key were changed by filter.");
  KFCurve lCurve;
  // One curve is not enough for a matrix, so the single-curve overload refuses.
  EXPECT_FALSE(lFilter.Apply(&lCurve));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "MatrixConverter, invalid apply method.");

  // A zero period is refused before any sampling, nothing written.
  KFCurveFilterMatrixConverter lZero;
  // Forcing gets past the no-change exit seen above, leaving the default period of zero as the
  // reason for the refusal.
  lZero.mForceApply = true;
  EXPECT_EQ(lZero.GetResamplingPeriod(), KTime(0));
  EXPECT_FALSE(lZero.Apply(lNode.get(), true));
  EXPECT_EQ(lZero.GetLastErrorID(), 1);
  EXPECT_STREQ(lZero.GetLastErrorString(), "Left unchanged");
  EXPECT_EQ(lNode->Get(0)->Get(0)->GetKFCurve()->KeyGetCount(), 2);

  // Without "S": a missing curve.
  Node lNoScaling = Animated();
  // Child 2 is "S". All three of translation, rotation and scaling are needed to build a matrix,
  // even though only translation X has keys.
  lNoScaling->Delete(2);
  KFCurveFilterMatrixConverter lForced;
  Quiet(lForced);
  lForced.mForceApply = true;
  EXPECT_FALSE(lForced.Apply(lNoScaling.get(), true));
  EXPECT_STREQ(lForced.GetLastErrorString(), "MatrixConverter, Missing curve.");
}

TEST(MatrixConverter, KeysEveryPeriodWithAndWithoutAKeyAtTheStop) {
  // Both settings give the same five keys here because the stop lies on the grid. With no key at
  // the stop, the limit is 1 - 0.025 * 0.25 = 0.99375 s: 0.75 falls short and 1.0 is the first
  // step past it.
  for (bool lKeyAtStop : {true, false}) {
    SCOPED_TRACE(lKeyAtStop);
    Node lNode = Animated();
    KFCurveFilterMatrixConverter lFilter;
    Quiet(lFilter);
    lFilter.mForceApply = true;
    lFilter.SetKeyAtStop(lKeyAtStop);
    EXPECT_TRUE(lFilter.Apply(lNode.get(), true));
    KFCurve* lX = lNode->Get(0)->Get(0)->GetKFCurve();
    // An ASSERT, since the loop below indexes keys 0 to 4 and must not run on a shorter curve.
    ASSERT_EQ(lX->KeyGetCount(), 5);
    for (int i = 0; i < 5; ++i) {
      const double lAt = i * 0.25;
      EXPECT_NEAR(lX->KeyGetTime(i).GetSecondDouble(), lAt, 1e-9) << i;
      EXPECT_NEAR(lX->KeyGetValue(i), 4 * lAt, 1e-4) << i;
    }
    // Every curve got keys; the source key types come along.
    EXPECT_EQ(lNode->Get(2)->Get(1)->GetKFCurve()->KeyGetCount(), 5);
    // Key 1 sits at 0.25 s, where the source had no key, so its linear type can only come from the
    // source segment around it.
    EXPECT_EQ(lX->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
  }
  // Without a key at the stop and a stop off the grid, the last key is the
  // first step at or after the stop minus 0.025 of the period.
  Node lNode = Animated();
  // The limit becomes 0.9 - 0.00625 = 0.89375 s. The step at 0.75 is below it, so sampling goes on
  // to 1.0, beyond the source's last key.
  lNode->Get(0)->Get(0)->GetKFCurve()->KeySetTime(1, Sec(0.9));
  KFCurveFilterMatrixConverter lFilter;
  Quiet(lFilter);
  lFilter.mForceApply = true;
  lFilter.SetKeyAtStop(false);
  lFilter.Apply(lNode.get(), true);
  KFCurve* lX = lNode->Get(0)->Get(0)->GetKFCurve();
  EXPECT_NEAR(lX->KeyGetTime(lX->KeyGetCount() - 1).GetSecondDouble(), 1.0, 1e-9);
}

TEST(MatrixConverter, APivotMatrixWritesTheTranslation) {
  Node lNode = Animated();
  KFCurveFilterMatrixConverter lFilter;
  Quiet(lFilter);
  // Switched off on purpose, to show that Apply turns it back on when a pivot is set.
  lFilter.SetWriteTranslation(false);
  KgeMatrix lPivot;
  lPivot.m[12] = 1.0;
  // mForceApply is not set in this test: a changed matrix in this slot is reason enough for the
  // converter to run.
  lFilter.SetSourceMatrix(11, lPivot);
  EXPECT_TRUE(lFilter.Apply(lNode.get(), true));
  // The override is stored in the filter itself, so it is still visible after Apply and would
  // carry over to a later call.
  EXPECT_TRUE(lFilter.GetWriteTranslation());
  EXPECT_EQ(lNode->Get(0)->Get(0)->GetKFCurve()->KeyGetCount(), 5);
}

TEST(MatrixConverter, EveryRotationOrderKeepsTheOrientation) {
  for (int lOrder = 0; lOrder <= 10; lOrder += 2) {
    SCOPED_TRACE(lOrder);
    Node lNode(Transform());
    KFCurve* lR[3];
    const float kAngles[3] = {30, 45, 60};
    for (int c = 0; c < 3; ++c) {
      lR[c] = lNode->Get(1)->Get(c)->GetKFCurve();
      AddKey(lR[c], Sec(0), kAngles[c]);
      // The second key gives the curve a span to sample; only the first key is compared below.
      AddKey(lR[c], Sec(0.5), kAngles[c] / 2);
    }
    KFCurveFilterMatrixConverter lFilter;
    Quiet(lFilter);
    lFilter.mSourceRotationOrder = lOrder;
    lFilter.mDestinationRotationOrder = lOrder;
    lFilter.mForceApply = true;
    EXPECT_TRUE(lFilter.Apply(lNode.get(), true));
    const double lSource[3] = {30, 45, 60};
    // These curve pointers were taken before Apply, so the test relies on the converter rewriting
    // the existing curves rather than replacing them.
    const double lWritten[3] = {lR[0]->KeyGetValue(0), lR[1]->KeyGetValue(0), lR[2]->KeyGetValue(0)};
    KgeMatrix lA;
    KgeMatrix lB;
    // Matrices are compared instead of angles because different triples can describe one
    // orientation. In XYZ order, for example, (30, 45, 60) and (210, 135, 240) are the same
    // rotation.
    KFbxEulerOrder(lOrder).EulerToMatrix(lA, lSource);
    KFbxEulerOrder(lOrder).EulerToMatrix(lB, lWritten);
    EXPECT_EQ(KgeMatrixCompare(lA, lB, 1e-4), 0);
  }
}

TEST(CurveFilterObjects, WrappersThroughTheManager) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KFbxKFCurveFilterResample* lResample = KFbxKFCurveFilterResample::Create(lManager, "r");
  ASSERT_NE(lResample, nullptr);
  EXPECT_TRUE(lResample->Is(GetFbxBuiltInClassId(eFbxClassKFCurveFilters)));
  EXPECT_STREQ(lResample->GetFilterName(), "FCurve Resample");
  // A new resample wrapper covers the whole time line until a start or stop is set.
  EXPECT_EQ(lResample->GetStartTime(), KTIME_MINUS_INFINITE);
  EXPECT_EQ(lResample->GetStopTime(), KTIME_INFINITE);
  KFCurve lCurve;
  for (int i = 0; i < 3; ++i) AddKey(&lCurve, Sec(i), 0);
  lResample->SetStartTime(Sec(1.5));
  EXPECT_EQ(lResample->GetFilter()->GetStartTime(), Sec(1.5));
  // The keys are at 0, 1 and 2 s, so a start of 1.5 s falls between two of them and gives the
  // earlier one, index 1.
  EXPECT_EQ(lResample->GetStartKeyIndex(&lCurve), 1);
  // Start and stop are now both 1.5 s. Such an empty interval makes Apply fail.
  lResample->SetStopTime(Sec(1.5));
  EXPECT_FALSE(lResample->Apply(&lCurve));
  EXPECT_EQ(lResample->GetLastErrorID(), 1);
  EXPECT_STREQ(lResample->GetLastErrorString(), "Bad Interval");
  lResample->Reset();
  EXPECT_EQ(lResample->GetStartTime(), KTIME_MINUS_INFINITE);

  struct Named {
    KFbxKFCurveFilters* mObject;
    const char* mName;
  };
  // The wrappers are held by their common base type, so the name has to come from the concrete
  // filter behind each.
  for (const Named& lNamed :
       {Named{KFbxKFCurveFilterConstantKeyReducer::Create(lManager, "c"), "Constant Key Reducer"},
        Named{KFbxKFCurveFilterMatrixConverter::Create(lManager, "m"), "FCurve Matrix Converter"},
        Named{KFbxKFCurveFilterUnroll::Create(lManager, "u"), "Unroll Filter"}}) {
    ASSERT_NE(lNamed.mObject, nullptr);
    EXPECT_STREQ(lNamed.mObject->GetFilterName(), lNamed.mName);
  }

  // The base class can be created without any filter behind it. Its calls must then return neutral
  // values rather than reach for a filter.
  KFbxKFCurveFilters* lBare = KFbxKFCurveFilters::Create(lManager, "plain");
  ASSERT_NE(lBare, nullptr);
  EXPECT_EQ(lBare->GetFilterName(), nullptr);
  EXPECT_EQ(lBare->GetStartTime(), KTime(0));
  EXPECT_EQ(lBare->GetStopTime(), KTime(0));
  EXPECT_EQ(lBare->GetStartKeyIndex(&lCurve), 0);
  EXPECT_FALSE(lBare->Apply(&lCurve));
  EXPECT_FALSE(lBare->NeedApply(&lCurve));
  EXPECT_EQ(lBare->GetLastErrorID(), -1);
  // The two error paths differ: the wrapper's own call gives null without a filter, while its
  // error object gives an empty string.
  EXPECT_EQ(lBare->GetLastErrorString(), nullptr);
  EXPECT_EQ(lBare->GetError().GetLastErrorID(), -1);
  EXPECT_STREQ(lBare->GetError().GetLastErrorString(), "");
  // Destroying a wrapper deletes its filter (the sanitizer sees a second
  // deletion or a leak).
  lResample->Destroy();
  // Comes last because the wrappers were created through this manager and are not used after it.
  lManager->Destroy();
}

TEST(CurveFilterObjects, RotationFilterModes) {
  // Builds a new node per mode, since each run changes the keys. X steps from 20 to -170, a jump
  // of 190 degrees, which is more than half a turn.
  auto lMake = [] {
    Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
    const float kX[] = {0, 20, -170};
    for (int f = 0; f < 3; ++f) {
      AddKey(lR->Get(0)->GetKFCurve(), Sec(f), kX[f], KFCURVE_INTERPOLATION_CUBIC);
      AddKey(lR->Get(1)->GetKFCurve(), Sec(f), 0, KFCURVE_INTERPOLATION_CUBIC);
      AddKey(lR->Get(2)->GetKFCurve(), Sec(f), 0, KFCURVE_INTERPOLATION_CUBIC);
    }
    return lR;
  };
  Node lUnrolled = lMake();
  ApplyRotationFilter(lUnrolled.get(), KTIME_MINUS_INFINITE, KTIME_INFINITE);
  // Without a mode argument the function unrolls: -170 + 360 = 190, only 170 degrees from the
  // previous key. Values change, but the key count does not.
  EXPECT_NEAR(lUnrolled->Get(0)->GetKFCurve()->KeyGetValue(2), 190, 1e-3);
  EXPECT_EQ(lUnrolled->Get(0)->GetKFCurve()->KeyGetCount(), 3);
  Node lKilled = lMake();
  ApplyRotationFilter(lKilled.get(), KTIME_MINUS_INFINITE, KTIME_INFINITE, 1);
  // Mode 1 may insert keys, so only growth is checked, not an exact count.
  EXPECT_GT(lKilled->Get(0)->GetKFCurve()->KeyGetCount(), 3);
  Node lLeft = lMake();
  // A mode the function does not handle leaves the curves alone instead of falling back to
  // unrolling.
  ApplyRotationFilter(lLeft.get(), KTIME_MINUS_INFINITE, KTIME_INFINITE, 7);
  EXPECT_FLOAT_EQ(lLeft->Get(0)->GetKFCurve()->KeyGetValue(2), -170);
}

TEST(CurveFilterObjects, TypeQueriesOfEveryFilter) {
  KFCurveFilterGimbleKiller lGimble;
  KFCurveFilterMatrixConverter lMatrix;
  const int32_t lFilter = KFCurveFilter::GetTypeId();
  const int32_t lObject = KObject::ClassTypeInfo().GetTypeId();
  // IsA accepts the class itself and its ancestors up to the plug root, but not a sibling filter.
  EXPECT_TRUE(lMatrix.IsA(KFCurveFilterMatrixConverter::GetTypeId()));
  EXPECT_TRUE(lMatrix.IsA(lFilter));
  EXPECT_TRUE(lMatrix.IsA(lObject));
  EXPECT_TRUE(lMatrix.IsA(GetKPlugTypeInfo().GetTypeId()));
  EXPECT_FALSE(lMatrix.IsA(KFCurveFilterGimbleKiller::GetTypeId()));
  EXPECT_STREQ(KFCurveFilterMatrixConverter::GetTypeInfo()->GetName(),
               "KFCurveFilterMatrixConverter");
  EXPECT_STREQ(lGimble.GetPlugTypeName(), "KFCurveFilterGimbleKiller");
  EXPECT_NE(KFCurveFilterMatrixConverter::GetTypeId(), KFCurveFilterGimbleKiller::GetTypeId());
}

}  // namespace

namespace {

TEST(MatrixConverter, KeysAtTheEndsOfTheTimeLine) {
  // With a single key, start and stop are the same extreme time, which tests the period alignment
  // at both limits.
  for (KTime lAt : {KTIME_MINUS_INFINITE, KTIME_INFINITE}) {
    Node lNode(Transform());
    AddKey(lNode->Get(0)->Get(0)->GetKFCurve(), lAt, 2);
    KFCurveFilterMatrixConverter lFilter;
    Quiet(lFilter);
    lFilter.mForceApply = true;
    lFilter.SetKeyAtStop(false);
    EXPECT_TRUE(lFilter.Apply(lNode.get(), true));
    // The aligned start may add a key before the last one.
    const int lKeys = lNode->Get(0)->Get(0)->GetKFCurve()->KeyGetCount();
    EXPECT_GE(lKeys, 1);
    EXPECT_LE(lKeys, 2);
  }
  // A span of more samples than a curve takes is refused.
  Node lWide(Transform());
  AddKey(lWide->Get(0)->Get(0)->GetKFCurve(), KTIME_MINUS_INFINITE, 0);
  AddKey(lWide->Get(0)->Get(0)->GetKFCurve(), KTIME_INFINITE, 1);
  KFCurveFilterMatrixConverter lFilter;
  Quiet(lFilter);
  lFilter.mForceApply = true;
  // The refusal has to come before anything is written, so the two original keys are still there
  // afterwards.
  EXPECT_FALSE(lFilter.Apply(lWide.get(), true));
  EXPECT_EQ(lWide->Get(0)->Get(0)->GetKFCurve()->KeyGetCount(), 2);
}

}  // namespace
