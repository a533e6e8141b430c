/*
 * Checks a node's translation, rotation and scaling limits through two routes: the limit set
 * reached from the node, and the KFbxNodeLimitsIO accessor built on such a set. Both write into
 * the node's transform data, so a value set by one route is often read back by another. Further
 * tests cover how the limits clamp evaluated values and how a set behaves when there is no node
 * behind it.
 */
#include "scene/nodes/kfbxnodelimits.h"

#include <gtest/gtest.h>

#include "scene/nodes/kfbxnode.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using NodeLimitsTest = testing_scene::SceneTest;

TEST_F(NodeLimitsTest, ANewNodeHasNoLimits) {
  KFbxNode* lNode = Node("node");
  KFbxNodeLimitSet* lSet = lNode->GetLimits();
  ASSERT_NE(lSet, nullptr);
  EXPECT_EQ(lSet->mNode, lNode);
  // Kinds 0 to 2 are the three limits; 3 is already out of range and gives null.
  for (int lKind = 0; lKind < 3; ++lKind) {
    EXPECT_FALSE(lSet->GetLimits(lKind)->IsLimitActive()) << lKind;
    EXPECT_EQ(lSet->GetLimits(lKind)->GetKind(), lKind);
    EXPECT_EQ(lSet->GetLimits(lKind)->GetTransformData(), &lNode->GetTransformData());
  }
  EXPECT_EQ(lSet->GetLimits(3), nullptr);
  EXPECT_FALSE(lSet->GetTranslationLimitActive());
  EXPECT_FALSE(lSet->GetRotationLimitActive());
  EXPECT_FALSE(lSet->GetScalingLimitActive());
  EXPECT_EQ(lSet->mScalingLimits.GetLimitMin().x, 1.0);

  // The views write the node's transform data: the rotation limits are the
  // rotation record's.
  lSet->SetRotationLimitActive(true);
  lSet->mRotationLimits.SetLimitMinActive(false, true, false);
  // Bit 1 is the active flag and bit 4 the minimum on Y, the only one of the three passed as true.
  EXPECT_EQ(lNode->GetTransformData().mRotation.mRotationLimits.mFlags, 1 | 4);
  lSet->SetScalingLimitActive(true);
  EXPECT_TRUE(lNode->GetTransformData().mScalingLimits.IsActive());
}

TEST_F(NodeLimitsTest, AccessorOfTheFileFormats) {
  KFbxNode* lNode = Node("node");
  KFbxNodeLimitsIO lIO(lNode->GetLimits());
  EXPECT_EQ(lIO.GetScale(), 1.0);
  lIO.SetScale(2.54);
  EXPECT_EQ(lIO.GetScale(), 2.54);

  // Enabling sets all six bound flags, disabling clears them.
  lIO.SetEnable(eFbxLimitRotation, true);
  // 126 is 2 + 4 + 8 + 16 + 32 + 64, the six bounds without the active bit 1. Enabling the bounds
  // therefore does not activate the limit.
  EXPECT_EQ(lNode->GetTransformData().mRotation.mRotationLimits.mFlags, 126);
  EXPECT_TRUE(lIO.GetEnable(eFbxLimitRotation));
  lIO.SetEnable(eFbxLimitRotation, false);
  EXPECT_EQ(lNode->GetTransformData().mRotation.mRotationLimits.mFlags, 0);
  EXPECT_FALSE(lIO.GetEnable(eFbxLimitRotation));

  // Not automatic: the limits are active; for rotation the limit-only space
  // of pivot set 0 follows.
  EXPECT_TRUE(lIO.IsAuto(eFbxLimitRotation));
  // The argument works in reverse: false makes the limits active and ends the automatic state,
  // true returns to it.
  lIO.SetLimitActive(eFbxLimitRotation, false);
  EXPECT_FALSE(lIO.IsAuto(eFbxLimitRotation));
  EXPECT_TRUE(lNode->GetLimits()->GetRotationLimitActive());
  EXPECT_TRUE(lNode->GetRotationSpaceForLimitOnly(0));
  EXPECT_TRUE(lNode->GetTransformData().mRotationSpaceForLimitOnly);
  lIO.SetLimitActive(eFbxLimitTranslation, false);
  EXPECT_TRUE(lNode->GetLimits()->GetTranslationLimitActive());
  lIO.SetLimitActive(eFbxLimitTranslation, true);
  EXPECT_TRUE(lIO.IsAuto(eFbxLimitTranslation));

  // Defaults: both translation bounds; the rotation's is the pre-rotation.
  lIO.SetDefault(eFbxLimitTranslation, KgeTVector(1, 2, 3, 0));
  EXPECT_EQ(lIO.GetMin(eFbxLimitTranslation).y, 2.0);
  EXPECT_EQ(lIO.GetMax(eFbxLimitTranslation).z, 3.0);
  EXPECT_EQ(lIO.GetDefault(eFbxLimitTranslation).x, 1.0);
  // For rotation the default goes to the pre-rotation of pivot set 0, which also raises the flag
  // checked below.
  lIO.SetDefault(eFbxLimitRotation, KgeTVector(0, 0, 45, 1));
  EXPECT_EQ(lNode->GetPreRotation(0).z, 45.0);
  EXPECT_EQ(lIO.GetDefault(eFbxLimitRotation).z, 45.0);
  EXPECT_EQ(lNode->GetTransformData().mRotation.mFlags, KFbxNodeRotation::ePreRotationFlag);
  lIO.SetMax(eFbxLimitScaling, KgeTVector(4, 4, 4, 0));
  EXPECT_EQ(lIO.GetMax(eFbxLimitScaling).x, 4.0);

  // Rotation order and post-rotation of pivot set 0.
  EXPECT_TRUE(lIO.IsEulerRotation());
  lIO.SetEulerRotation(false);
  EXPECT_TRUE(lIO.IsSphericRotation());
  // The non-Euler choice is stored as rotation order 12.
  EXPECT_EQ(lNode->GetTransformData().mRotation.mOrder.mOrder, 12);
  lIO.SetEulerRotation(true);
  EXPECT_FALSE(lIO.IsSphericRotation());
  lIO.SetPostRotation(KgeTVector(10, 0, 0, 1));
  EXPECT_EQ(lNode->GetPostRotation(0).x, 10.0);
  EXPECT_EQ(lIO.GetPostRotation().x, 10.0);

  // Another kind does nothing.
  lIO.SetEnable(7, true);
  lIO.SetLimitActive(7, false);
  EXPECT_FALSE(lIO.GetEnable(7));
  EXPECT_TRUE(lIO.IsAuto(7));
  EXPECT_EQ(lIO.GetDefault(7).x, 0.0);
}

TEST_F(NodeLimitsTest, LimitsClampTheEvaluatedValues) {
  KFbxNode* lNode = Node("node");
  KFbxLimits& lTranslation = lNode->GetLimits()->mTranslationLimits;
  lTranslation.SetLimitMinActive(true, false, false);
  lNode->SetLclTranslation(fbxDouble3(-5, 3, 2));
  // Clamped while inactive.
  EXPECT_FALSE(lNode->GetLimits()->GetTranslationLimitActive());
  const double* lT = lNode->GetDefaultLocalTranslation();
  // The minimum on X still has its default of 0, so -5 is raised to 0. Y passes unchanged because
  // its bound is off.
  EXPECT_EQ(lT[0], 0.0);
  EXPECT_EQ(lT[1], 3.0);
  // Passing false skips the limits and shows the stored value.
  EXPECT_EQ(lNode->GetDefaultLocalTranslation(false)[0], -5.0);
  // A minimum above the maximum gives the maximum.
  lTranslation.SetLimitMaxActive(true, false, false);
  lTranslation.SetLimitMin(KgeTVector(10, 0, 0, 0));
  lTranslation.SetLimitMax(KgeTVector(5, 0, 0, 0));
  lNode->SetLclTranslation(fbxDouble3(7, 0, 0));
  // 7 is first raised to the minimum 10 and then cut to the maximum 5, so the maximum has the last
  // word. The global matrix shows the same 5 in its X translation.
  EXPECT_EQ(lNode->GetDefaultLocalTranslation()[0], 5.0);
  EXPECT_EQ(lNode->GetGlobalMatrix().m[12], 5.0);

  // Rotation limits clamp the angles directly outside the limit-only space.
  KFbxLimits& lRotation = lNode->GetLimits()->mRotationLimits;
  lRotation.SetLimitMaxActive(false, false, true);
  lRotation.SetLimitMax(KgeTVector(0, 0, 30, 0));
  lNode->SetLclRotation(fbxDouble3(0, 0, 60));
  EXPECT_EQ(lNode->GetDefaultLocalRotation()[2], 30.0);
  EXPECT_EQ(lNode->GetLocalRotation(KTime(0))[2], 30.0);
}

TEST_F(NodeLimitsTest, ALimitSetWithoutNode) {
  KFbxNodeLimitSet lSet(nullptr);
  // Without a node there is no transform data to share, so the limits hold their own.
  EXPECT_TRUE(lSet.mTranslationLimits.OwnsTransformData());
  lSet.SetRotationLimitActive(true);
  EXPECT_TRUE(lSet.GetRotationLimitActive());
  KFbxNodeLimitsIO lIO(&lSet);
  lIO.SetDefault(eFbxLimitRotation, KgeTVector(1, 1, 1, 1));  // no pivot set: nothing
  EXPECT_EQ(lIO.GetDefault(eFbxLimitRotation).x, 0.0);
  // An accessor without a set ignores writes and reads as disabled.
  KFbxNodeLimitsIO lNone(nullptr);
  lNone.SetEnable(eFbxLimitTranslation, true);
  EXPECT_FALSE(lNone.GetEnable(eFbxLimitTranslation));
}
