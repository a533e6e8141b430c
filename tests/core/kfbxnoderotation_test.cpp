/*
 * Checks that a node rotation wraps its Euler order conversion in an optional pre-rotation and an
 * inverse post-rotation, and that MatrixToEuler takes both off again. The setters derive the flags
 * from the angles, and the flags decide which frames take part. Expected matrices are built
 * separately from single-axis rotations.
 */
#include "core/base/kfbxnoderotation.h"

#include <gtest/gtest.h>

#include <random>

#include "kgereference.h"

using namespace zevude_2006_11_1;
using kgetest::AxisRotation;
using kgetest::Expect3x3Near;
using kgetest::Mat3;
using kgetest::Mul;

namespace {
// The transpose of a rotation is its inverse, which is how the expected post-rotation gets undone.
Mat3 Transpose(const Mat3& pR) {
  Mat3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.a[i][j] = pR.a[j][i];
  return t;
}

// Column-vector XYZ rotation of three angles: Rz . Ry . Rx.
Mat3 XYZ(double pX, double pY, double pZ) {
  return Mul(AxisRotation(2, pZ), Mul(AxisRotation(1, pY), AxisRotation(0, pX)));
}
}  // namespace

TEST(KFbxNodeRotation, FramesFollowTheirFlags) {
  KFbxNodeRotation lRotation;
  EXPECT_EQ(lRotation.mFlags, 0);
  EXPECT_EQ(lRotation.mOrder.mOrder, KFbxEulerOrder::eOrderXYZ);

  const double kAngles[3] = {10, 20, 30};
  KgeMatrix lBare;
  EulerXYZToMatrix(lBare, 10, 20, 30);

  // Zero angles clear the flag, so the plain order conversion results.
  lRotation.SetPreRotation(KgeTVector(0, 0, 0, 5));
  // The fourth component, 5, is not an angle and must not set the flag.
  EXPECT_EQ(lRotation.mFlags, 0);
  KgeMatrix lM;
  lRotation.EulerToMatrix(lM, kAngles);
  // Tolerance 0 asks for identical numbers, so a cleared frame may not even add rounding.
  Expect3x3Near(lM, lBare, 0);

  // Any non-zero angle, however small, sets it.
  lRotation.SetPreRotation(KgeTVector(0, 0, 1e-12, 0));
  EXPECT_EQ(lRotation.mFlags, KFbxNodeRotation::ePreRotationFlag);
  lRotation.SetPostRotation(KgeTVector(0, -1e-300, 0, 0));
  EXPECT_EQ(lRotation.mFlags,
            KFbxNodeRotation::ePreRotationFlag | KFbxNodeRotation::ePostRotationFlag);
  lRotation.SetPreRotation(KgeTVector());
  lRotation.SetPostRotation(KgeTVector());
  EXPECT_EQ(lRotation.mFlags, 0);
}

TEST(KFbxNodeRotation, PreOrderAndInversePostCompose) {
  KFbxNodeRotation lRotation;
  lRotation.mOrder = KFbxEulerOrder(KFbxEulerOrder::eOrderZYX);
  lRotation.SetPreRotation(KgeTVector(15, -40, 70, 0));
  lRotation.SetPostRotation(KgeTVector(-25, 5, 110, 0));

  const double kAngles[3] = {30, -20, 45};
  KgeMatrix lM;
  // The filler 7 shows which elements EulerToMatrix writes: outside the 3x3 part it must survive.
  for (double& lValue : lM.m) lValue = 7;
  lRotation.EulerToMatrix(lM, kAngles);

  // Pre . R(ZYX) . inverse(Post) in the column-vector reading.
  const Mat3 lOrder =
      Mul(AxisRotation(0, 30), Mul(AxisRotation(1, -20), AxisRotation(2, 45)));
  const Mat3 lExpected = Mul(XYZ(15, -40, 70), Mul(lOrder, Transpose(XYZ(-25, 5, 110))));
  Expect3x3Near(lM, kgetest::Stored(lExpected), 1e-14);
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(lM.m[i], 7) << "element " << i;
}

TEST(KFbxNodeRotation, MatrixToEulerUndoesTheFramesInEveryOrder) {
  std::mt19937 lRandom(11);
  std::uniform_real_distribution<double> lAngle(-170, 170), lMiddle(-80, 80);
  for (int lCode : {0, 2, 4, 6, 8, 10}) {
    KFbxNodeRotation lRotation;
    lRotation.mOrder = KFbxEulerOrder(lCode);
    lRotation.SetPreRotation(KgeTVector(lAngle(lRandom), lMiddle(lRandom), lAngle(lRandom), 0));
    lRotation.SetPostRotation(KgeTVector(lAngle(lRandom), lMiddle(lRandom), lAngle(lRandom), 0));
    for (int i = 0; i < 20; ++i) {
      const double lIn[3] = {lAngle(lRandom), lAngle(lRandom), lAngle(lRandom)};
      KgeMatrix lM;
      lRotation.EulerToMatrix(lM, lIn);
      double lOut[3];
      lRotation.MatrixToEuler(lOut, lM);
      // Different angle triples can describe one rotation, and the middle input angle reaches 170
      // degrees, so lOut need not equal lIn. Converting back and comparing matrices avoids that
      // ambiguity.
      KgeMatrix lBack;
      lRotation.EulerToMatrix(lBack, lOut);
      Expect3x3Near(lBack, lM, 1e-12);
    }
  }
}
