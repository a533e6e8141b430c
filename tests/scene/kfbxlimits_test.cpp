/*
 * Checks the limits object, a view on one kind of limits, translation, rotation or scaling, inside
 * a transform data record. Views on the same record share its storage, so the tests write through
 * a view and read the record directly. Without a record the view makes its own and frees it, and a
 * kind it does not know turns it into a view that does nothing.
 */
#include "scene/nodes/kfbxlimits.h"

#include <gtest/gtest.h>

using namespace zevude_2006_11_1;

TEST(KFbxLimits, ViewsOneKindOfTheTransformData) {
  KFbxNodeTransformData lData;
  KFbxLimits lTranslation(&lData, eFbxLimitTranslation);
  KFbxLimits lRotation(&lData, eFbxLimitRotation);
  KFbxLimits lScaling(&lData, eFbxLimitScaling);
  EXPECT_FALSE(lTranslation.OwnsTransformData());
  EXPECT_FALSE(lTranslation.IsLimitActive());
  EXPECT_EQ(lScaling.GetLimitMin().x, 1.0);
  EXPECT_EQ(lScaling.GetLimitMin().w, 0.0);

  lRotation.SetLimitMinActive(true, false, false);
  lRotation.SetLimitMaxActive(false, false, true);
  // Minimum X contributes 2 and maximum Z contributes 64, so both calls add to one flag word and
  // the second keeps what the first set.
  EXPECT_EQ(lData.mRotation.mRotationLimits.mFlags, 2 | 64);
  EXPECT_TRUE(lRotation.IsLimitActive());
  EXPECT_FALSE(lTranslation.IsLimitActive());
  bool x, y, z;
  lRotation.GetLimitMaxActive(x, y, z);
  EXPECT_TRUE(!x && !y && z);

  // The 7 in w is dropped: the record keeps 1.0 there, and the getter reports 0.0.
  lTranslation.SetLimitMin(KgeTVector(1, 2, 3, 7));
  lTranslation.SetLimitMax(KgeTVector(4, 5, 6, 7));
  EXPECT_EQ(lData.mTranslationLimits.mMinimum.y, 2.0);
  EXPECT_EQ(lData.mTranslationLimits.mMinimum.w, 1.0);  // w is not stored
  const KgeTVector lMax = lTranslation.GetLimitMax();
  EXPECT_EQ(lMax.z, 6.0);
  EXPECT_EQ(lMax.w, 0.0);

  // The active flag alone does not count as limits.
  lScaling.SetActive(true);
  EXPECT_TRUE(lScaling.GetActive());
  EXPECT_FALSE(lScaling.IsLimitActive());
}

TEST(KFbxLimits, AnotherKindDoesNothing) {
  KFbxNodeTransformData lData;
  // 3 is none of the three kinds, so writes are dropped and reads give false or zero.
  KFbxLimits lLimits(&lData, 3);
  lLimits.SetLimitMinActive(true, true, true);
  lLimits.SetLimitMin(KgeTVector(5, 5, 5, 5));
  lLimits.SetActive(true);
  EXPECT_FALSE(lLimits.IsLimitActive());
  EXPECT_FALSE(lLimits.GetActive());
  // They start as true so that a getter which left them untouched would be noticed.
  bool x = true, y = true, z = true;
  lLimits.GetLimitMinActive(x, y, z);
  EXPECT_FALSE(x || y || z);
  EXPECT_EQ(lLimits.GetLimitMin().x, 0.0);
  EXPECT_EQ(lData.mTranslationLimits.mFlags, 0);
  EXPECT_EQ(lData.mScalingLimits.mFlags, 0);
}

TEST(KFbxLimits, OwnsFreshDataWithoutTarget) {
  KFbxLimits* lLimits = new KFbxLimits(nullptr, eFbxLimitScaling);
  ASSERT_NE(lLimits->GetTransformData(), nullptr);
  EXPECT_TRUE(lLimits->OwnsTransformData());
  EXPECT_EQ(lLimits->GetLimitMin().x, 1.0);
  EXPECT_EQ(lLimits->GetLimitMax().z, 1.0);
  delete lLimits;  // the sanitizer sees the owned data freed
}

TEST(KFbxLimits, AssignmentCopiesTheWholeTransformData) {
  KFbxNodeTransformData lSource, lTarget;
  lSource.mScalingLimits.SetMinimumActive(true, true, true);
  lSource.mTranslationLimits.mMaximum.x = 9;
  lSource.mRotation.SetPreRotation(KgeTVector(0, 0, 30, 1));
  lSource.SetRotationPivot(KgeTVector(1, 2, 3, 1));
  KFbxLimits lFrom(&lSource, eFbxLimitTranslation);
  KFbxLimits lTo(&lTarget, eFbxLimitRotation);
  lTo = lFrom;
  // The kind belongs to the view and is not assigned, yet the scaling and translation data below
  // arrive too, although neither is the kind of the target.
  EXPECT_EQ(lTo.GetKind(), eFbxLimitRotation);
  EXPECT_EQ(lTarget.mScalingLimits.mFlags, lSource.mScalingLimits.mFlags);
  EXPECT_EQ(lTarget.mTranslationLimits.mMaximum.x, 9.0);
  EXPECT_EQ(lTarget.mRotation.mFlags, 1);
  EXPECT_EQ(lTarget.mRotationPivot.y, 2.0);
  EXPECT_EQ(lTarget.mFlags, lSource.mFlags);
}
