/*
 * Checks how a take finds curves in its node tree, reports a missing curve through its last error,
 * and copies itself together with its keys. The first test builds one tree and changes it step by
 * step, so its later checks depend on the earlier steps. The second sends shape channel requests
 * through an installed hook, which has to be taken out again at the end.
 */
#include "animation/curvenodes/kfbxtakenode.h"

#include <gtest/gtest.h>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

TEST(TakeNode, NamedChannelsAndCurveNotFound) {
  KFbxTakeNode lTake("Take 001");
  EXPECT_STREQ(lTake.GetName(), "Take 001");
  KFCurveNode* lRoot = lTake.GetKFCurveNode();
  ASSERT_NE(lRoot, nullptr);
  EXPECT_STREQ(lRoot->GetName(), "Defaults");
  lRoot->Add(Transform());
  KFCurveNode* lLight = KFCurveNodeCreate("Light", static_cast<KDataType*>(nullptr));
  lLight->Add(Leaf("Intensity", 100.0f));
  lLight->Add(Leaf("Shown", 1.0f, Type("Visibility")));
  lRoot->Add(lLight);

  EXPECT_EQ(lTake.GetTransformRotationY(), lRoot->FindByName("Transform/R/Y")->GetKFCurve());
  // The search descends below intermediate nodes.
  ASSERT_NE(lTake.GetIntensity(), nullptr);
  EXPECT_FLOAT_EQ(lTake.GetIntensity()->GetValue(), 100.0f);
  // The node is named "Shown", so it can be found by its data type "Visibility" but not by its
  // name.
  EXPECT_EQ(lTake.GetVisibility(), lLight->Get(1)->GetKFCurve());
  EXPECT_EQ(lTake.GetLastErrorID(), -1);

  // The node stays in the tree without a curve, which must be reported in the same way as a
  // missing channel.
  lRoot->FindByName("Transform/R/Y")->SetKFCurve(nullptr);
  EXPECT_EQ(lTake.GetTransformRotationY(), nullptr);
  EXPECT_STREQ(lTake.GetLastErrorString(), "Curve not found");
  EXPECT_EQ(lTake.GetKFCurve(nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(lTake.HasKeys("Transform", "T", "X"));
  EXPECT_EQ(lTake.GetFieldOfView(), nullptr);
  EXPECT_EQ(lTake.GetShapeChannel(nullptr, 0), nullptr);

  Keys(lTake.GetTransformTranslationZ(), {{0.0, 1.0f}});
  EXPECT_TRUE(lTake.HasKeys("Transform", "T", "Z"));
  // Both times start at 3 seconds, so a start of 0 afterwards proves that the call wrote it from
  // the key at 0.
  KTime lStart = Sec(3);
  KTime lStop = Sec(3);
  EXPECT_TRUE(lTake.GetAnimationInterval(lStart, lStop));
  EXPECT_EQ(lStart, Sec(0));

  // A copy has its own tree with the keys.
  KFbxTakeNode lCopy(lTake);
  EXPECT_STREQ(lCopy.GetName(), "Take 001");
  EXPECT_TRUE(lCopy.HasKeys("Transform", "T", "Z"));
  EXPECT_NE(lCopy.GetTransformTranslationZ(), lTake.GetTransformTranslationZ());
  const KFbxTakeNode& lConst = lCopy;
  // The copied tree has a curve at Transform/T/X, yet GetTranslationX() looks for another channel
  // and finds none.
  EXPECT_EQ(lConst.GetTranslationX(), nullptr);
}

KFbxTakeNode* gHookTake = nullptr;
KFCurve gShapeCurve;

KFCurve* ShapeHook(KFbxGeometry*, KFbxTakeNode* pTake, int pIndex) {
  gHookTake = pTake;
  return pIndex == 2 ? &gShapeCurve : nullptr;
}

TEST(TakeNode, ShapeChannelsAskTheInstalledHook) {
  KFbxTakeNode lTake("t");
  // The pointer just has to be non-null. ShapeHook ignores it, and it must not be used as a
  // geometry.
  KFbxGeometry* lGeometry = reinterpret_cast<KFbxGeometry*>(&lTake);
  SetTakeNodeShapeChannelHook(&ShapeHook);
  EXPECT_EQ(lTake.GetShapeChannel(lGeometry, 2), &gShapeCurve);
  EXPECT_EQ(gHookTake, &lTake);
  EXPECT_EQ(lTake.GetShapeChannel(lGeometry, 1), nullptr);
  EXPECT_STREQ(lTake.GetLastErrorString(), "Curve not found");
  SetTakeNodeShapeChannelHook(nullptr);
}

}  // namespace
