// Conversion of node animation between the two pivot sets.
#include <gtest/gtest.h>

#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgematrix.h"
#include "core/base/ktime.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene_test_util.h"

namespace zevude_2006_11_1 {
namespace {

// The keys span two seconds, or 60 frames at this rate, so a resampled curve is easily told from
// one with its three original keys.
const double kFrameRate = 30.0;

KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// Each test prepares pivot set 0, runs a conversion, and then looks at key counts, key values or
// matrices to see whether curves were resampled, shifted or left alone.
class PivotConversionTest : public test::SceneTest {
 protected:
  // A node with a take "Walk" whose translation and rotation curves have
  // keys at 0, 1 and 2 seconds.
  KFbxNode* AnimatedNode(const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    KFbxTakeNode* lTake = lNode->AddTakeNode("Walk");
    EXPECT_NE(lTake, nullptr);
    KFCurve* lCurves[] = {lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY(),
                          lTake->GetTransformTranslationZ(), lTake->GetTransformRotationX(),
                          lTake->GetTransformRotationY(),    lTake->GetTransformRotationZ()};
    for (int c = 0; c < 6; ++c) {
      for (int k = 0; k < 3; ++k) {
        // Each curve starts at 10 * c and moves by 7 per key, up for odd c and down for even c.
        // Curve 1 gets 10, 17, 24 and curve 2 gets 20, 13, 6, so mixed-up curves would be noticed.
        lCurves[c]->KeyAppendFast(Seconds(k), static_cast<float>(10 * c + 7 * k * (c % 2 ? 1 : -1)));
      }
    }
    lNode->SetCurrentTakeNode("Walk");
    return lNode;
  }

  static KFCurve* WalkCurve(KFbxNode* pNode, KFCurve* (KFbxTakeNode::*pGet)()) {
    // Index 0 is the default take, so the first take added, Walk, is at 1.
    return (pNode->GetTakeNode(1)->*pGet)();
  }

  static std::vector<float> Keys(KFCurve* pCurve) {
    std::vector<float> lValues;
    for (int i = 0; i < pCurve->KeyGetCount(); ++i) lValues.push_back(pCurve->KeyGetValue(i));
    return lValues;
  }

  // Whether a conversion resampled the "Walk" take (3 keys become one per
  // frame).
  static bool Resampled(KFbxNode* pNode) {
    return WalkCurve(pNode, &KFbxTakeNode::GetTransformRotationY)->KeyGetCount() > 3;
  }
};

TEST_F(PivotConversionTest, DisabledSetsChangeNothing) {
  KFbxNode* lNode = AnimatedNode("node");
  lNode->SetRotationPivot(0, KgeTVector(1, 2, 3, 1));
  lNode->SetRotationOffset(0, KgeTVector(0, 5, 0, 1));
  // State 1 takes a set out of the conversion. With both sets in that state, the pivot and offset
  // above must have no effect.
  lNode->SetPivotState(0, 1);
  lNode->SetPivotState(1, 1);
  const std::vector<float> lBefore = Keys(WalkCurve(lNode, &KFbxTakeNode::GetTransformTranslationY));
  lNode->ConvertPivotAnimation(1, kFrameRate, false);
  EXPECT_FALSE(Resampled(lNode));
  EXPECT_EQ(Keys(WalkCurve(lNode, &KFbxTakeNode::GetTransformTranslationY)), lBefore);
  EXPECT_EQ(lNode->GetLclTranslation()[1], 0.0);
  lNode->Destroy();
}

TEST_F(PivotConversionTest, RotationPivotConvertsEveryTake) {
  KFbxNode* lNode = AnimatedNode("node");
  KFbxTakeNode* lRun = lNode->AddTakeNode("Run");
  // Only rotation about Z is keyed in this take, so translation keys found there later must come
  // from the conversion.
  lRun->GetTransformRotationZ()->KeyAppendFast(Seconds(0), 0.0f);
  lRun->GetTransformRotationZ()->KeyAppendFast(Seconds(1), 90.0f);
  lNode->SetPivotState(0, 0);
  lNode->SetPivotState(1, 1);
  lNode->SetRotationPivot(0, KgeTVector(1, 0, 0, 1));
  // Walk is the current take, but the change in Run shows that the conversion is not limited to
  // it.
  lNode->ConvertPivotAnimation(1, kFrameRate, false);
  EXPECT_TRUE(Resampled(lNode));
  KFCurve* lRunY = lRun->GetTransformTranslationY();
  // Turning about the pivot at x = 1 moves the node: the translation is
  // rewritten per frame.
  ASSERT_GT(lRunY->KeyGetCount(), 2);
  // At 90 degrees the pivot (1, 0, 0) turns to (0, 1, 0). Keeping it in place takes a translation
  // of (1, 0, 0) - (0, 1, 0) = (1, -1, 0), hence -1 on Y.
  EXPECT_NEAR(lRunY->KeyGetValue(lRunY->KeyGetCount() - 1), -1.0, 1e-4);
  lNode->Destroy();
}

TEST_F(PivotConversionTest, RotationOffsetRaisesTranslationKeysWithoutConversion) {
  KFbxNode* lNode = AnimatedNode("node");
  KFbxNode* lChild = AnimatedNode("child");
  lNode->AddChild(lChild);
  for (KFbxNode* lEach : {lNode, lChild}) {
    lEach->SetPivotState(0, 0);
    lEach->SetPivotState(1, 0);
    lEach->SetRotationOffset(0, KgeTVector(0, 5, 0, 1));
  }
  // Taken before the conversion, when the keys are 10, 17 and 24; adding the offset of 5 gives 15,
  // 22 and 29.
  std::vector<float> lExpected = Keys(WalkCurve(lNode, &KFbxTakeNode::GetTransformTranslationY));
  for (float& lValue : lExpected) lValue += 5.0f;
  // Passing true extends the conversion to the child, which is checked in the same way as its
  // parent.
  lNode->ConvertPivotAnimation(1, kFrameRate, true);
  for (KFbxNode* lEach : {lNode, lChild}) {
    // An offset does not depend on the rotation, so shifting the existing keys is enough and no
    // resampling is needed.
    EXPECT_FALSE(Resampled(lEach));
    EXPECT_EQ(Keys(WalkCurve(lEach, &KFbxTakeNode::GetTransformTranslationY)), lExpected);
    // The default take and "Lcl Translation" carry the offset once.
    EXPECT_EQ(lEach->GetDefaultTakeNode()->GetTransformTranslationY()->GetValue(), 5.0f);
    // The property and the default take's curve are linked, so applying the offset to each
    // separately would give 10 here.
    EXPECT_EQ(lEach->GetLclTranslation()[1], 5.0);
    EXPECT_EQ(lEach->GetLclTranslation()[0], 0.0);
  }
  lNode->Destroy(true);
}

TEST_F(PivotConversionTest, DifferentRotationOrdersConvert) {
  KFbxNode* lNode = AnimatedNode("node");
  lNode->SetPivotState(0, 0);
  lNode->SetPivotState(1, 0);
  // Set 1 keeps its own order, so the two sets now differ and the same angles would mean different
  // rotations. The curves have to be recomputed.
  lNode->SetRotationOrder(0, 1);
  lNode->ConvertPivotAnimation(1, kFrameRate, false);
  EXPECT_TRUE(Resampled(lNode));

  // A limit-only rotation space counts as order 0.
  KFbxNode* lLimited = AnimatedNode("limited");
  lLimited->SetRotationOrder(0, 1);
  lLimited->SetRotationSpaceForLimitOnly(0, true);
  lLimited->ConvertPivotAnimation(1, kFrameRate, false);
  // The order is still 1 in set 0, but it is counted as 0 and so matches the other set; the three
  // keys stay.
  EXPECT_FALSE(Resampled(lLimited));
  lNode->Destroy();
  lLimited->Destroy();
}

TEST_F(PivotConversionTest, RotationActiveGatesPreAndPostRotation) {
  // All four combinations run: pre-rotation or post-rotation, each with rotation active and
  // inactive. Only the active ones may lead to resampling.
  for (bool lActive : {false, true}) {
    for (bool lPost : {false, true}) {
      KFbxNode* lNode = AnimatedNode("node");
      lNode->SetPivotState(0, 0);
      lNode->SetPivotState(1, 0);
      if (lPost) {
        lNode->SetPostRotation(0, KgeTVector(0, 0, 30, 1));
      } else {
        lNode->SetPreRotation(0, KgeTVector(30, 0, 0, 1));
      }
      // Set after the angles, so a non-zero pre- or post-rotation is present in both cases and
      // this flag alone decides.
      lNode->SetRotationActive(lActive);
      lNode->ConvertPivotAnimation(1, kFrameRate, false);
      EXPECT_EQ(Resampled(lNode), lActive) << lActive << lPost;
      lNode->Destroy();
    }
  }
}

TEST_F(PivotConversionTest, GeometricTransformGoesIntoThePoints) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lNode->SetNodeAttribute(lMesh);
  lMesh->InitControlPoints(1);
  lMesh->GetControlPoints()[0] = KgeTVector(1, 0, 0, 1);
  lNode->SetPivotState(0, 0);
  lNode->SetGeometricTranslation(0, KgeTVector(0, 0, 4, 1));
  lNode->SetGeometricScaling(0, KgeTVector(2, 2, 2, 1));
  lNode->ConvertPivotAnimationRecursive(kFrameRate, false);
  const KgeTVector& lPoint = lMesh->GetControlPoints()[0];
  // Scaling comes before translation: (1, 0, 0) doubles to (2, 0, 0) and then moves to (2, 0, 4).
  EXPECT_NEAR(lPoint[0], 2.0, 1e-9);
  EXPECT_NEAR(lPoint[1], 0.0, 1e-9);
  EXPECT_NEAR(lPoint[2], 4.0, 1e-9);
  // The node's geometric transform is back to neutral, since keeping it would apply it a second
  // time to the changed points.
  EXPECT_EQ(lNode->GetGeometricTranslation(0)[2], 0.0);
  EXPECT_EQ(lNode->GetGeometricScaling(0)[0], 1.0);
  lNode->Destroy();
}

TEST_F(PivotConversionTest, BakedPivotsKeepTheGlobalMatrices) {
  KFbxNode* lParent = AnimatedNode("parent");
  KFbxNode* lChild = AnimatedNode("child");
  lParent->AddChild(lChild);
  struct Setup {
    KFbxNode* mNode;
    KgeTVector mRotationPivot, mRotationOffset, mScalingPivot, mPreRotation;
  };
  // The parent has only a rotation pivot and offset, while the child adds a scaling pivot and a
  // pre-rotation, so the different kinds are baked together.
  const Setup kSetups[] = {
      {lParent, KgeTVector(1, 2, 0, 1), KgeTVector(0, 3, 0, 1), KgeTVector(0, 0, 0, 1),
       KgeTVector(0, 0, 0, 1)},
      {lChild, KgeTVector(0, 1, 2, 1), KgeTVector(4, 0, 0, 1), KgeTVector(1, 1, 0, 1),
       KgeTVector(20, 0, 10, 1)},
  };
  for (const Setup& lSetup : kSetups) {
    lSetup.mNode->SetPivotState(0, 0);
    // Without this the child's pre-rotation would not take part.
    lSetup.mNode->SetRotationActive(true);
    lSetup.mNode->SetRotationPivot(0, lSetup.mRotationPivot);
    lSetup.mNode->SetRotationOffset(0, lSetup.mRotationOffset);
    lSetup.mNode->SetScalingPivot(0, lSetup.mScalingPivot);
    lSetup.mNode->SetPreRotation(0, lSetup.mPreRotation);
  }
  const double kTimes[] = {0.0, 1.0, 2.0};
  std::vector<KgeMatrix> lBefore;
  // Recorded before baking, at the times of the keys. The child's global matrix includes the
  // parent's motion, so an error in either node would show.
  for (double lTime : kTimes) lBefore.push_back(lChild->GetGlobalMatrixAtTime(Seconds(lTime)));
  // Called on the parent alone; the child's cleared pivot and pre-rotation show that it works down
  // the hierarchy.
  lParent->BakePivotsIntoAnimation(kFrameRate, false);
  EXPECT_EQ(lChild->GetRotationPivot(0)[1], 0.0);
  EXPECT_EQ(lChild->GetPreRotation(0)[0], 0.0);
  for (size_t t = 0; t < lBefore.size(); ++t) {
    const KgeMatrix& lAfter = lChild->GetGlobalMatrixAtTime(Seconds(kTimes[t]));
    for (int i = 0; i < 16; ++i) {
      // The tolerance leaves room for curve values being stored as floats.
      EXPECT_NEAR(lAfter.m[i], lBefore[t].m[i], 1e-3) << "time " << kTimes[t] << " element " << i;
    }
  }
  lParent->Destroy(true);
}

}  // namespace
}  // namespace zevude_2006_11_1
