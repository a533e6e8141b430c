/*
 * Bakes stacks of curve node layers into keys and checks the keys or the values they evaluate to.
 * ResampleCurveNode samples a node from a start to a stop time at a fixed period; its flags and
 * optional target decide whether the keys go into the node, another node or one layer, and what
 * becomes of the layers that were read. The smaller functions for splitting, stacking and
 * inverting layers are checked with numbers that can be followed by hand. Layers combine by the
 * node's layer type: 1 adds, 2 rotates, 3 multiplies.
 */
#include "animation/curvenodes/kfcurvenodemerge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

// Divides before multiplying, so Frames(n) is n whole steps of Frames(1) and key times can be
// compared exactly.
KTime Frames(int pFrames) { return KTime(KTIME_TICKS_PER_SECOND / 30 * pFrames); }

void SetMergeLayer(KFCurveNode* pLayer, float pX, float pY, float pZ) {
  // Needs three children with curves; a fourth one keeps its value.
  pLayer->Get(0)->GetKFCurve()->SetValue(pX);
  pLayer->Get(1)->GetKFCurve()->SetValue(pY);
  pLayer->Get(2)->GetKFCurve()->SetValue(pZ);
}

TEST(CurveNodeMerge, AllKeysHaveInterpolation) {
  Node lT(Vector("T", nullptr, 1, 0, 0, 0));
  // A node without any keys gives false, not true for want of a counterexample.
  EXPECT_FALSE(AllKeysHaveInterpolation(lT.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
  Keys(lT->Get(1)->GetKFCurve(), {{0.0, 1.0f}}, KFCURVE_INTERPOLATION_CONSTANT);
  // X and Z have no keys and do not count against the single constant key on Y.
  EXPECT_TRUE(AllKeysHaveInterpolation(lT.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
  lT->InsertLayer(1);
  Keys(lT->GetNextLayer()->Get(0)->GetKFCurve(), {{0.0, 1.0f}});
  // The layer's key is not constant. The last argument decides whether layers are looked at, hence
  // true here and false in the next check.
  EXPECT_TRUE(AllKeysHaveInterpolation(lT.get(), KFCURVE_INTERPOLATION_CONSTANT, false));
  EXPECT_FALSE(AllKeysHaveInterpolation(lT.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
  EXPECT_FALSE(AllKeysHaveInterpolation(nullptr, 2, true));
}

TEST(CurveNodeMerge, BakingANodeWithoutLayersOverTenFrames) {
  Node lT(Vector("T", Type("Lcl Translation"), 1, 0, 5, 0));
  // 30 units over one second is one unit per frame, so the key at frame i must hold i.
  Keys(lT->Get(0)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 30.0f}});
  EXPECT_TRUE(ResampleCurveNode(lT.get(), nullptr, 0, kResampleReplaceLayerCurves, Frames(0),
                                Frames(10), Frames(1)));
  KFCurve* lX = lT->Get(0)->GetKFCurve();
  // Frames 0 to 10 are eleven samples, and one more is taken past the stop time, at frame 11.
  ASSERT_EQ(lX->KeyGetCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(lX->KeyGetTime(i), Frames(i)) << i;
    EXPECT_NEAR(lX->KeyGetValue(i), i, 1e-4) << i;
  }
  // Y has no keys, yet it is baked as well: its default of 5 becomes twelve keys.
  EXPECT_EQ(lT->Get(1)->GetKFCurve()->KeyGetCount(), 12);
  EXPECT_FLOAT_EQ(lT->Get(1)->GetKFCurve()->KeyGetValue(11), 5.0f);

  // A period that is not positive never ends: refused.
  EXPECT_FALSE(ResampleCurveNode(lT.get(), nullptr, 0, kResampleReplaceLayerCurves, Frames(0),
                                 Frames(10), KTime(0)));
  EXPECT_FALSE(ResampleCurveNode(lT.get(), nullptr, 0, kResampleReplaceLayerCurves, Frames(0),
                                 Frames(10), KTime(-5)));
  // So is a span of more samples than a curve takes.
  EXPECT_FALSE(ResampleCurveNode(lT.get(), nullptr, 0, kResampleReplaceLayerCurves,
                                 KTIME_MINUS_INFINITE, KTIME_INFINITE, Frames(1)));
  // The refused calls must leave the earlier keys in place.
  EXPECT_EQ(lX->KeyGetCount(), 12);
}

TEST(CurveNodeMerge, ScalingAdditiveAndRotationLayersBakeWhatEvaluationShows) {
  Node lS(Vector("S", Type("Lcl Scaling"), 3, 2, 2, 2));
  SetMergeLayer(lS->CreateLayer(1), 3, 3, 3);
  Node lTarget(Vector("S", Type("Lcl Scaling"), 3, 0, 0, 0));
  ResampleCurveNode(lS.get(), nullptr, 0, 0, Frames(0), Frames(2), Frames(1), lTarget.get());
  // 2 * 3 = 6, written to the separate target because no flag asks for a change to the source.
  EXPECT_FLOAT_EQ(lTarget->Get(0)->GetKFCurve()->KeyGetValue(0), 6.0f);

  Node lT(Vector("T", Type("Lcl Translation"), 1, 2, 2, 2));
  SetMergeLayer(lT->CreateLayer(1), 3, 3, 3);
  ResampleCurveNode(lT.get(), nullptr, 0, kResampleReplaceLayerCurves, Frames(0), Frames(2),
                    Frames(1));
  // 2 + 3 = 5, this time written back into the node itself.
  EXPECT_FLOAT_EQ(lT->Get(2)->GetKFCurve()->KeyGetValue(1), 5.0f);

  for (int lOrder : {0, 4, 10}) {
    SCOPED_TRACE(lOrder);
    Node lR(Vector("R", Type("Lcl Rotation"), 2, 30, 0, 0));
    lR->SetRotationOrder(lOrder);
    SetMergeLayer(lR->CreateLayer(1), 0, 30, 0);
    double lShown[3];
    // Rotations do not simply add, so the expected angles are taken from Evaluate on the same
    // node. That keeps the check valid for each rotation order in the loop.
    lR->Evaluate(lShown, Frames(0));
    Node lBaked(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
    ResampleCurveNode(lR.get(), nullptr, 0, 0, Frames(0), Frames(1), Frames(1), lBaked.get());
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(lBaked->Get(c)->GetKFCurve()->KeyGetValue(0), lShown[c], 1e-4) << c;
    }
  }
}

TEST(CurveNodeMerge, TimeWarpSamplesAtTheWarpedTime) {
  Node lNode(Leaf("Value"));
  Keys(lNode->GetKFCurve(), {{0.0, 0.0f}, {10.0, 100.0f}});
  KFCurveNode* lWarp = Leaf("Warp", 0.0f, Type("TimeWarp"));
  // The warp maps second t to 2t and the curve holds 10 per second, so sample i reads 10 * 2i =
  // 20i.
  Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {10.0, 20.0f}});
  lNode->SetTimeWarp(lWarp);
  Node lTarget(Leaf("Value"));
  ASSERT_TRUE(ResampleCurveNode(lNode.get(), nullptr, 0, 0, Sec(0), Sec(3), Sec(1), lTarget.get(),
                                nullptr, true));
  KFCurve* lCurve = lTarget->GetKFCurve();
  // Seconds 0 to 3 are four samples, plus one past the stop. The last is read at warped second 8,
  // still inside the curve's keys.
  ASSERT_EQ(lCurve->KeyGetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(lCurve->KeyGetValue(i), 20.0 * i, 1e-3) << i;
}

TEST(CurveNodeMerge, FlagFourNeutralisesTheListedLayers) {
  KTypedArray<int> lOne;
  lOne.Add(1);
  struct Case {
    const char* mName;
    int mType;
    double mNeutral;
  };
  // The neutral value depends on the layer type: 0 where layers add, 1 where they multiply.
  for (const Case& lCase : {Case{"T", 1, 0.0}, Case{"S", 3, 1.0}}) {
    SCOPED_TRACE(lCase.mName);
    Node lNode(Vector(lCase.mName, nullptr, lCase.mType, 2, 2, 2));
    KFCurveNode* lLayer = lNode->CreateLayer(1);
    SetMergeLayer(lLayer, 7, 7, 7);
    // Only layer 1 is listed. Its 7s must give way to the neutral value, so that it no longer
    // changes the stack.
    ResampleCurveNode(lNode.get(), &lOne, 0, kResampleNeutraliseLayers, Frames(0), Frames(3),
                      Frames(1));
    EXPECT_NEAR(lLayer->Get(0)->GetKFCurve()->Evaluate(Frames(1)), lCase.mNeutral, 1e-6);
  }
  Node lQ(Vector("Q", nullptr, 0, 0, 0, 0));
  lQ->SetLayerType(eKFCurveNodeLayerQuaternion);
  lQ->Get(3)->GetKFCurve()->SetValue(1.0f);
  KFCurveNode* lLayer = lQ->CreateLayer(1);
  // Four times 0.5 is a unit quaternion but not the identity, so the change to 0, 0, 0, 1 can be
  // seen.
  for (int c = 0; c < 4; ++c) lLayer->Get(c)->GetKFCurve()->SetValue(0.5f);
  ResampleCurveNode(lQ.get(), &lOne, 0, kResampleNeutraliseLayers, Frames(0), Frames(3),
                    Frames(1));
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(lLayer->Get(c)->GetKFCurve()->Evaluate(Frames(2)), c == 3 ? 1.0 : 0.0, 1e-6) << c;
  }
}

TEST(CurveNodeMerge, RemovingWritingIntoLayersAndTheLayerAlgebra) {
  Node lT(Vector("T", nullptr, 1, 1, 1, 1));
  SetMergeLayer(lT->CreateLayer(2), 4, 4, 4);
  KTypedArray<int> lIds;
  lIds.Add(0);
  lIds.Add(2);
  // The stack of layers 0 and 2 written into a new layer 5, the two removed.
  ResampleCurveNode(lT.get(), &lIds, 5, kResampleRemoveLayers | kResampleWriteIntoLayer,
                    Frames(0), Frames(2), Frames(1));
  EXPECT_EQ(lT->FindLayer(2), nullptr);
  KFCurveNode* lFive = lT->FindLayer(5);
  ASSERT_EQ(lFive, nullptr);  // 5 lies above every id left: nothing is written

  Node lU(Vector("T", nullptr, 1, 1, 1, 1));
  // Layer 9 lies above the new id 3, so unlike the case before, layer 3 is created and written.
  SetMergeLayer(lU->CreateLayer(9), 4, 4, 4);
  ResampleCurveNode(lU.get(), nullptr, 3, kResampleWriteIntoLayer, Frames(0), Frames(2),
                    Frames(1));
  KFCurveNode* lThree = lU->FindLayer(3);
  ASSERT_NE(lThree, nullptr);
  // With no id list the whole stack is taken: 1 + 4 = 5.
  EXPECT_NEAR(lThree->Get(0)->GetKFCurve()->Evaluate(Frames(1)), 5.0, 1e-5);

  // Adjusted values: what layer 1 must hold for the stack to equal a base.
  Node lS(Vector("S", nullptr, 3, 2, 2, 2));
  SetMergeLayer(lS->CreateLayer(1), 1, 1, 1);
  lS->InsertLayer(4);
  SetMergeLayer(lS->FindLayer(4), 5, 5, 5);
  KTypedArray<int> lBefore;
  KTypedArray<int> lAfter;
  // Around id 1 this leaves the base in lBefore and layer 4 in lAfter; layer 1 itself is in
  // neither.
  SplitLayersAroundId(lS.get(), nullptr, 1, lBefore, lAfter);
  ASSERT_EQ(lBefore.GetCount(), 1);
  ASSERT_EQ(lAfter.GetCount(), 1);
  const double lBase[3] = {20, 20, 20};
  double lOut[3];
  EvaluateLayerAdjusted(lS.get(), lOut, lBase, Frames(0), lBefore, lAfter, 1, nullptr, nullptr);
  // The layers around it multiply to 2 * 5 = 10, so layer 1 must hold 20 / 10 = 2 for the stack to
  // reach 20.
  EXPECT_DOUBLE_EQ(lOut[0], 2.0);

  double lValues[3] = {1, 1, 1};
  EvaluateLayerStack(lS.get(), lValues, Frames(0), nullptr, 0);
  // All three layers together: 2 * 1 * 5 = 10.
  EXPECT_DOUBLE_EQ(lValues[1], 10.0);
  double lInverse[3];
  InverseLayerValues(lS.get(), lInverse, lValues);
  // For a scaling node the inverse is the reciprocal, 1 / 10.
  EXPECT_DOUBLE_EQ(lInverse[2], 0.1);
}

TEST(CurveNodeMerge, SmartKeysAndConstantLayers) {
  // Constant keys only: the constant shortcut keeps the steps.
  Node lT(Vector("T", nullptr, 1, 0, 0, 0));
  const uint32_t kConstant = KFCURVE_INTERPOLATION_CONSTANT;
  Append(*lT->Get(0)->GetKFCurve(), 0.0, 1.0f, kConstant, KFCURVE_CONSTANT_STANDARD);
  Append(*lT->Get(0)->GetKFCurve(), 1.0, 2.0f, kConstant, KFCURVE_CONSTANT_STANDARD);
  KFCurveNode* lLayer = lT->CreateLayer(1);
  Append(*lLayer->Get(0)->GetKFCurve(), 0.5, 10.0f, kConstant, KFCURVE_CONSTANT_STANDARD);
  CurveMergeOptions lOptions;
  lOptions.mSmartKeys = true;
  Node lTarget(Vector("T", nullptr, 1, 0, 0, 0));
  ASSERT_TRUE(ResampleCurveNode(lT.get(), nullptr, 0, 0, Sec(0), Sec(2), Frames(1), lTarget.get(),
                                nullptr, false, &lOptions));
  KFCurve* lX = lTarget->Get(0)->GetKFCurve();
  // Keys stand only at the times where some layer has one, 0, 0.5 and 1, rather than at each frame
  // of the two seconds.
  ASSERT_EQ(lX->KeyGetCount(), 3);
  // The layer's one key holds its value before it too.
  EXPECT_FLOAT_EQ(lX->KeyGetValue(0), 11.0f);
  EXPECT_EQ(lX->KeyGetTime(1), Sec(0.5));
  EXPECT_FLOAT_EQ(lX->KeyGetValue(1), 11.0f);
  // From second 1 the base holds 2, and the layer adds its 10.
  EXPECT_FLOAT_EQ(lX->KeyGetValue(2), 12.0f);
  EXPECT_EQ(lX->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_CONSTANT);
  // A constant-next key where not every layer has a key needs a second key
  // just after it.
  lLayer->Get(0)->GetKFCurve()->KeySetConstantMode(0, KFCURVE_CONSTANT_NEXT);
  Node lNext(Vector("T", nullptr, 1, 0, 0, 0));
  ResampleCurveNode(lT.get(), nullptr, 0, 0, Sec(0), Sec(2), Frames(1), lNext.get(), nullptr,
                    false, &lOptions);
  // Keys at 0, 0.5, just after 0.5, and 1.
  EXPECT_EQ(lNext->Get(0)->GetKFCurve()->KeyGetCount(), 4);

  // Linear keys: keys at the layers' key times, refined where they differ.
  Node lU(Vector("T", nullptr, 1, 0, 0, 0));
  Keys(lU->Get(0)->GetKFCurve(), {{0.0, 0.0f}, {2.0, 2.0f}});
  // The base equals the time in seconds and the layer peaks at second 1, so the stack gives 1 + 5
  // = 6 there and 2 + 0 = 2 at the end.
  Keys(lU->CreateLayer(1)->Get(0)->GetKFCurve(), {{0.0, 0.0f}, {1.0, 5.0f}, {2.0, 0.0f}});
  // Smart keys stay switched on from above; these options are added to them.
  lOptions.mRefine = true;
  lOptions.mRefineTolerance = 0.01;
  lOptions.mSubdivisions = 4;
  lOptions.mMatchTangents = true;
  lOptions.mTangentTolerance = 0.01;
  lOptions.mKeyWindow = Frames(1);
  Node lKeyed(Vector("T", nullptr, 1, 0, 0, 0));
  ASSERT_TRUE(ResampleCurveNode(lU.get(), nullptr, 0, 0, Sec(0), Sec(2), Frames(5), lKeyed.get(),
                                nullptr, false, &lOptions));
  KFCurve* lKeyedX = lKeyed->Get(0)->GetKFCurve();
  // Only a lower bound, since refinement may put further keys between the three the layers have.
  ASSERT_GE(lKeyedX->KeyGetCount(), 3);
  EXPECT_NEAR(lKeyedX->Evaluate(Sec(1)), 6.0, 1e-3);
  EXPECT_NEAR(lKeyedX->Evaluate(Sec(2)), 2.0, 1e-3);
}

}  // namespace

namespace {

TEST(CurveNodeMerge, AdjustedValuesMakeTheStackEqualAnotherNode) {
  Node lT(Vector("T", nullptr, 1, 1, 1, 1));
  SetMergeLayer(lT->CreateLayer(2), 3, 3, 3);
  // Inserted between the base and layer 2, so the value solved for has to allow for layers on both
  // sides.
  lT->InsertLayer(1);
  // The stack must show what this node shows: layer 1 holds the difference.
  Node lGoal(Transform());
  Node lShown(Vector("T", nullptr, 1, 10, 20, 30));
  ASSERT_TRUE(ResampleCurveNode(lT.get(), nullptr, 1, kResampleReplaceLayerCurves, Frames(0),
                                Frames(2), Frames(1), nullptr, lShown.get()));
  KFCurveNode* lOne = lT->FindLayer(1);
  ASSERT_NE(lOne, nullptr);
  // 10 - 1 - 3 = 6 for X, and likewise 30 - 1 - 3 = 26 for Z.
  EXPECT_NEAR(lOne->Get(0)->GetKFCurve()->Evaluate(Frames(1)), 6.0, 1e-5);
  EXPECT_NEAR(lOne->Get(2)->GetKFCurve()->Evaluate(Frames(1)), 26.0, 1e-5);
  double lValues[3];
  lT->Evaluate(lValues, Frames(1));
  // Full circle: 1 + 16 + 3 gives back the 20 of the node to be matched.
  EXPECT_NEAR(lValues[1], 20.0, 1e-5);
  // An evaluation node with more curves than the node still fits.
  EXPECT_TRUE(ResampleCurveNode(lT.get(), nullptr, 1, 0, Frames(0), Frames(1), Frames(1),
                                nullptr, lGoal.get()));
}

}  // namespace
