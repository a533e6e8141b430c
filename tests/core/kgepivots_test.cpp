/*
 * Checks how pivots and offsets turn into a translation, how translation, rotation and scaling are
 * composed into one matrix, and what a fresh or reset pivot set holds. The setters keep a flag bit
 * per non-zero vector, and ComputePivotTranslation goes by those bits, not by the fields alone.
 * ComposeMatrix branches on mMode, which the tests set by hand before calling it. Several outputs
 * are filled with marker values first, so that an element the code must leave alone shows up if it
 * is written.
 */
#include "core/base/kfbxnodepivotset.h"
#include "core/base/kgepivots.h"

#include <gtest/gtest.h>

#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"
#include "kgereference.h"

using namespace zevude_2006_11_1;

namespace {
// The tolerance absorbs what a 90 degree turn leaves behind, as its cosine is not exactly 0 in
// doubles. The w component is compared exactly because it is carried over, not computed.
void ExpectXYZW(const KgeTVector& pV, double pX, double pY, double pZ, double pW) {
  EXPECT_NEAR(pV.x, pX, 1e-12);
  EXPECT_NEAR(pV.y, pY, 1e-12);
  EXPECT_NEAR(pV.z, pZ, 1e-12);
  EXPECT_EQ(pV.w, pW);
}

KgeMatrix Scaling(double pX, double pY, double pZ) {
  KgeMatrix s;
  s.m[0] = pX;
  s.m[5] = pY;
  s.m[10] = pZ;
  return s;
}
}  // namespace

TEST(KgePivots, SettersKeepFlagsInStep) {
  KgePivots p;
  EXPECT_EQ(p.mFlags, 0);
  EXPECT_EQ(p.mMode, 0);
  ExpectXYZW(p.mRotationPivot, 0, 0, 0, 1);

  p.SetRotationOffset({1, 0, 0, 5});
  p.SetRotationPivot({0, 1e-300, 0, 5});  // tiny but not zero
  p.SetScalingOffset({0, 0, -2, 5});
  p.SetScalingPivot({3, 0, 0, 5});
  EXPECT_EQ(p.mFlags, 15);
  ExpectXYZW(p.mRotationOffset, 1, 0, 0, 1);  // w of the field kept
  EXPECT_EQ(p.mRotationPivot.y, 1e-300);

  p.SetRotationPivot({0, 0, 0, 0});
  // 15 - 2 = 13: only the rotation pivot's bit goes. Zeroing the scaling offset below takes 4 more
  // and leaves 9.
  EXPECT_EQ(p.mFlags, 13);
  p.SetScalingOffset({0, -0.0, 0, 0});  // -0.0 counts as zero
  EXPECT_EQ(p.mFlags, 9);
  p.SetRotationOffset({0, 0, 0, 0});
  p.SetScalingPivot({0, 0, 0, 0});
  EXPECT_EQ(p.mFlags, 0);
}

TEST(KgePivots, PivotTranslation) {
  KgeMatrix lRot90Z;
  EulerXYZToMatrix(lRot90Z, 0, 0, 90);  // (x, y) -> (-y, x)
  const KgeMatrix lScale = Scaling(2, 3, 4);

  // The expected values follow ro + rp + R((so - rp) + (1 - s) * sp). The rotation pivot therefore
  // cancels out when R is identity, and the scaling pivot when the scale is 1.
  struct Case {
    const char* name;
    KgeTVector rotationOffset, rotationPivot, scalingOffset, scalingPivot;
    KgeTVector expected;
  } kCases[] = {
      {"none", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"rotation offset only", {1, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0}},
      // R(-rp) + rp: (-1,0,0) turns to (0,-1,0), plus (1,0,0).
      {"rotation pivot", {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, -1, 0, 0}},
      // (1 - s) * sp = (-1, -2, -3), turned: (2, -1, -3).
      {"scaling pivot", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}, {2, -1, -3, 0}},
      // so = (1, 0, 0) turned to (0, 1, 0).
      {"scaling offset", {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}},
      // (so - rp) = (1, -1, 0) turned (1, 1, 0) plus rp (0, 1, 0), plus ro (0, 0, 5).
      {"all", {0, 0, 5, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 5, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KgePivots p;
    p.SetRotationOffset(c.rotationOffset);
    p.SetRotationPivot(c.rotationPivot);
    p.SetScalingOffset(c.scalingOffset);
    p.SetScalingPivot(c.scalingPivot);
    // The 42 must survive, as this overload writes x, y and z only; the one that returns a vector
    // gives w = 0.
    KgeTVector lOut(9, 9, 9, 42);
    p.ComputePivotTranslation(lOut, lRot90Z, lScale);
    ExpectXYZW(lOut, c.expected.x, c.expected.y, c.expected.z, 42);
    const KgeTVector lReturned = p.ComputePivotTranslation(lRot90Z, lScale);
    ExpectXYZW(lReturned, c.expected.x, c.expected.y, c.expected.z, 0);
  }

  // Values whose flag is clear play no part, whatever the field holds.
  KgePivots p;
  // Writing the field directly skips the setter, so mFlags stays 0 and the offset of 7 is ignored.
  p.mRotationOffset.Set(7, 7, 7, 0);
  KgeTVector lOut;
  p.ComputePivotTranslation(lOut, lRot90Z, lScale);
  ExpectXYZW(lOut, 0, 0, 0, 0);
}

TEST(KgePivots, ComposeMatrixByMode) {
  KgeMatrix R;
  EulerXYZToMatrix(R, 10, 20, 30);
  const KgeTVector T(1, 2, 3, 0);

  KgePivots p;
  KgeMatrix lMode0, lMode1;
  lMode0.m[15] = 777;
  p.mMode = 0;
  p.ComposeMatrix(lMode0, T, R, Scaling(2, 3, 4));
  EXPECT_EQ(lMode0.m[15], 777);  // column 3 not written in mode 0
  // The comparison below covers all 16 elements, so the marker has to go first.
  lMode0.m[15] = 1;
  p.mMode = 1;
  p.ComposeMatrix(lMode1, T, R, Scaling(2, 3, 4));
  kgetest::ExpectMatrixNear(lMode0, lMode1, 1e-15);
  KgeMatrix lMode2;
  p.mMode = 2;
  p.ComposeMatrix(lMode2, T, R, Scaling(2, 3, 4));
  kgetest::ExpectMatrixNear(lMode2, lMode1, 0);

  // Modes 1 and 2 use the whole 3x3 of S; mode 0 only its diagonal.
  KgeMatrix lShear = Scaling(2, 3, 4);
  lShear.m[1] = 0.5;
  KgeMatrix lExpected;
  KgeMatrixMultiplyRotation(lExpected, R, lShear);
  p.mMode = 1;
  p.ComposeMatrix(lMode1, T, R, lShear);
  kgetest::Expect3x3Near(lMode1, lExpected, 1e-15);
  EXPECT_EQ(lMode1.m[12], 1);
  p.mMode = 0;
  p.ComposeMatrix(lMode0, T, R, lShear);
  // lMode2 was composed from the plain scaling, so a match means the 0.5 off the diagonal was
  // dropped.
  kgetest::ExpectMatrixNear(lMode0, lMode2, 1e-15);

  // The output may be the rotation or scaling matrix itself.
  KgeMatrix lInR = R;
  p.mMode = 1;
  // lInR is read as the rotation and written as the result: storing elements before they have been
  // used for the whole product would spoil the later ones.
  p.ComposeMatrix(lInR, T, lInR, lShear);
  kgetest::ExpectMatrixNear(lInR, lMode1, 0);

  // Unknown modes leave the output alone.
  KgeMatrix lUntouched;
  lUntouched.m[4] = 9;
  p.mMode = 3;
  p.ComposeMatrix(lUntouched, T, R, lShear);
  EXPECT_EQ(lUntouched.m[4], 9);
  // T.x is 1, so a 0 here shows that the translation was not written either.
  EXPECT_EQ(lUntouched.m[12], 0);
}

TEST(KFbxNodePivotSet, DefaultsAndReset) {
  KFbxNodePivotSet s;
  const KgeTVector* kZeroOne[] = {&s.mRotationOffset,       &s.mRotationPivot, &s.mPreRotation,
                                  &s.mPostRotation,         &s.mScalingOffset, &s.mScalingPivot,
                                  &s.mGeometricTranslation, &s.mGeometricRotation};
  for (const KgeTVector* v : kZeroOne) ExpectXYZW(*v, 0, 0, 0, 1);
  ExpectXYZW(s.mGeometricScaling, 1, 1, 1, 1);
  EXPECT_EQ(s.mRotationOrder, 0);
  EXPECT_FALSE(s.mRotationSpaceForLimitOnly);
  EXPECT_FALSE(s.mQuaternionInterpolation);
  EXPECT_EQ(s.mPivotState, 1);

  s.mPreRotation.Set(1, 2, 3, 4);
  s.mGeometricScaling.Set(2, 2, 2, 2);
  s.mRotationOrder = 5;
  s.mQuaternionInterpolation = true;
  s.mPivotState = 0;
  s.Reset();
  ExpectXYZW(s.mPreRotation, 0, 0, 0, 1);
  ExpectXYZW(s.mGeometricScaling, 1, 1, 1, 1);
  EXPECT_EQ(s.mRotationOrder, 0);
  EXPECT_FALSE(s.mQuaternionInterpolation);
  EXPECT_EQ(s.mPivotState, 1);
}
