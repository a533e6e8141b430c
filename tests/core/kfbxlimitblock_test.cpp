/*
 * Checks how a limit block keeps its switches as bits of mFlags and how ApplyLimits reads those
 * bits to clamp a vector. The switch tests compare the raw flag word, while the clamping test
 * writes flags and bounds directly and runs the vector and array forms of ApplyLimits on the same
 * input.
 */
#include "core/base/kfbxlimitblock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/kfbxnoderotation.h"

using namespace zevude_2006_11_1;

TEST(KFbxLimitBlock, StartsInactiveWithoutBounds) {
  const KFbxLimitBlock lBlock;
  EXPECT_EQ(lBlock.mFlags, 0);
  EXPECT_FALSE(lBlock.IsActive());
  EXPECT_FALSE(lBlock.HasBounds());
  EXPECT_EQ(lBlock.mMinimum.w, 1.0);
  EXPECT_EQ(lBlock.mMaximum.x, 0.0);
  // The constructor argument fills x, y and z of both bounds, while the spare vector stays at
  // zero.
  const KFbxLimitBlock lScaling(1.0);
  EXPECT_EQ(lScaling.mMinimum.x, 1.0);
  EXPECT_EQ(lScaling.mMaximum.z, 1.0);
  EXPECT_EQ(lScaling.mSpare.x, 0.0);

  // The rotation record carries the rotation limits.
  const KFbxNodeRotation lRotation;
  EXPECT_EQ(lRotation.mRotationLimits.mFlags, 0);
}

TEST(KFbxLimitBlock, AxisSwitchesSetTheirFlags) {
  KFbxLimitBlock lBlock;
  lBlock.SetMinimumActive(true, false, true);
  EXPECT_EQ(lBlock.mFlags, 2 | 8);
  lBlock.SetMaximumActive(false, true, false);
  EXPECT_EQ(lBlock.mFlags, 2 | 8 | 32);
  lBlock.SetActive(true);
  EXPECT_EQ(lBlock.mFlags, 1 | 2 | 8 | 32);
  bool x, y, z;
  lBlock.GetMinimumActive(x, y, z);
  EXPECT_TRUE(x && !y && z);
  lBlock.GetMaximumActive(x, y, z);
  EXPECT_TRUE(!x && y && !z);
  // Clearing the six axis switches leaves bit 1 set, so HasBounds depends on the axis bits and
  // IsActive on bit 1 alone.
  lBlock.SetMinimumActive(false, false, false);
  lBlock.SetMaximumActive(false, false, false);
  EXPECT_FALSE(lBlock.HasBounds());
  EXPECT_TRUE(lBlock.IsActive());
}

TEST(KFbxLimitBlock, ClampsByTheSetBoundsWhetherActiveOrNot) {
  struct Case {
    int flags;
    KgeTVector minimum, maximum, value, expected;
  } kCases[] = {
      // x minimum only, inactive: still clamped.
      {2, {0, 0, 0, 1}, {0, 0, 0, 1}, {-5, 3, 2, 9}, {0, 3, 2, 9}},
      // The same with the active flag.
      {3, {0, 0, 0, 1}, {0, 0, 0, 1}, {-5, 3, 2, 9}, {0, 3, 2, 9}},
      // A minimum above the maximum yields the maximum.
      {2 | 16, {10, 0, 0, 1}, {5, 0, 0, 1}, {7, 1, 1, 1}, {5, 1, 1, 1}},
      // Every bound on every axis.
      {126, {-1, -2, -3, 1}, {1, 2, 3, 1}, {-9, 9, 0.5, 1}, {-1, 2, 0.5, 1}},
      // Only the active flag: nothing is clamped.
      {1, {1, 1, 1, 1}, {1, 1, 1, 1}, {-9, 9, 0, 1}, {-9, 9, 0, 1}},
  };
  for (const Case& c : kCases) {
    KFbxLimitBlock lBlock;
    lBlock.mFlags = c.flags;
    lBlock.mMinimum = c.minimum;
    lBlock.mMaximum = c.maximum;
    // The minimum must act before the maximum: 7 with bounds 10 and 5 goes up to 10, then down to
    // 5. The reverse order would end at 10. The fourth component passes through, so 9 stays 9.
    const KgeTVector lOut = ApplyLimits(lBlock, c.value);
    EXPECT_EQ(lOut.x, c.expected.x) << c.flags;
    EXPECT_EQ(lOut.y, c.expected.y) << c.flags;
    EXPECT_EQ(lOut.z, c.expected.z) << c.flags;
    EXPECT_EQ(lOut.w, c.expected.w) << c.flags;
    double lArray[3] = {c.value.x, c.value.y, c.value.z};
    ApplyLimits(lBlock, lArray);
    EXPECT_EQ(lArray[0], c.expected.x);
    EXPECT_EQ(lArray[2], c.expected.z);
  }
}
