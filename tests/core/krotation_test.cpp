/*
 * Checks conversions between Euler angles in degrees and rotation matrices. Each axis order is
 * compared with a reference product of single-axis rotations, then run backwards to recover the
 * angles, with special attention to the poles, where the angles are not unique. The spheric order
 * is checked against a quaternion formula, and the last tests extract angles from matrices that
 * also carry scale, mirroring or flattened axes. Matrices keep the images of the X, Y and Z axes
 * in their rows.
 */
#include "core/base/krotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/base/kgematrixops.h"
#include "kgereference.h"

using namespace zevude_2006_11_1;
using kgetest::Expect3x3Near;

namespace {
// One axis order: its code, a name for failure messages, and the axis indices (0 for X, 1 for Y, 2
// for Z) in the order they are applied.
struct OrderRow {
  int code;
  const char* name;
  int first, second, third;
};
const OrderRow kOrders[] = {
    {0, "XYZ", 0, 1, 2}, {2, "XZY", 0, 2, 1}, {4, "YZX", 1, 2, 0},
    {6, "YXZ", 1, 0, 2}, {8, "ZXY", 2, 0, 1}, {10, "ZYX", 2, 1, 0},
};

// Gives every element its own value, pStart plus its index, so an element that a conversion should
// leave alone can be recognised afterwards.
KgeMatrix Sequence(double pStart) {
  KgeMatrix m;
  for (int i = 0; i < 16; ++i) m.m[i] = pStart + i;
  return m;
}
}  // namespace

TEST(EulerXYZToMatrix, WorkedFormulaAndUntouchedElements) {
  KgeMatrix m = Sequence(100);
  EulerXYZToMatrix(m, 10, 20, 30);
  const double a[3] = {10, 20, 30};
  Expect3x3Near(m, kgetest::OrderedRotation(a, 0, 1, 2), 1e-15);
  // These indices lie outside the 3x3 rotation block, in the fourth column and the last row, and
  // must still hold their starting values.
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(m.m[i], 100.0 + i);

  // X first: the Y axis turned 90 about X lands on Z, then 90 about Z leaves
  // it there; the X axis goes straight to Y under Z.
  EulerXYZToMatrix(m, 90, 0, 90);
  EXPECT_NEAR(m.m[1], 1, 1e-15);   // row 0 (X axis) = (0, 1, 0)
  EXPECT_NEAR(m.m[6], 1, 1e-15);   // row 1 (Y axis) = (0, 0, 1)
  EXPECT_NEAR(m.m[8], 1, 1e-15);   // row 2 (Z axis) = (1, 0, 0)
}

TEST(KFbxEulerOrder, EveryOrderAppliesItsAxesInSequence) {
  const double kAngles[][3] = {{10, 20, 30}, {-75, 40, 160}, {0, -89, 5}, {120, 0, -35}};
  for (const OrderRow& o : kOrders) {
    for (const auto& a : kAngles) {
      KgeMatrix m = Sequence(100);
      KFbxEulerOrder(o.code).EulerToMatrix(m, a);
      Expect3x3Near(m, kgetest::OrderedRotation(a, o.first, o.second, o.third), 1e-14);
      EXPECT_EQ(m.m[12], 112) << o.name;
      EXPECT_EQ(m.m[3], 103) << o.name;
    }
  }
  // XZY (10, 20, 30) is the transpose of Ry(20).Rz(30).Rx(10).
  const double a[3] = {10, 20, 30};
  // The matrix holds axis images in rows while R holds them in columns, hence the swapped indices
  // R.a[c][r] in the comparison.
  KgeMatrix m;
  KFbxEulerOrder(2).EulerToMatrix(m, a);
  const kgetest::Mat3 R = kgetest::Mul(
      kgetest::AxisRotation(1, 20), kgetest::Mul(kgetest::AxisRotation(2, 30),
                                                 kgetest::AxisRotation(0, 10)));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[4 * r + c], R.a[c][r], 1e-15);
}

TEST(KFbxEulerOrder, RandomAnglesRoundTripInEveryOrder) {
  std::mt19937 lRandom(2006);
  // The middle angle stays clear of 90 degrees, where the outer two cannot be told apart, and the
  // outer ones stay clear of 180, where the sign could flip. Within these ranges the very same
  // angles must come back, not merely an equivalent set.
  std::uniform_real_distribution<double> lOuter(-179.9, 179.9), lMiddle(-89, 89);
  for (const OrderRow& o : kOrders) {
    const KFbxEulerOrder lOrder(o.code);
    for (int i = 0; i < 500; ++i) {
      double a[3];
      a[o.first] = lOuter(lRandom);
      a[o.second] = lMiddle(lRandom);
      a[o.third] = lOuter(lRandom);
      KgeMatrix m;
      lOrder.EulerToMatrix(m, a);
      // Values no conversion would give, so an angle left unwritten fails the comparison.
      double b[3] = {1e9, 1e9, 1e9};
      lOrder.MatrixToEuler(b, m);
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(b[k], a[k], 1e-9) << o.name << " axis " << k;
    }
  }
}

TEST(KFbxEulerOrder, GimbalLockReproducesTheRotation) {
  for (const OrderRow& o : kOrders) {
    // With the middle angle at 90 degrees either way, the first and third turns act about the same
    // line and only their combination is fixed. For XYZ with 25, 90, -40 that is a turn of 65
    // about X, so 25 and -40 cannot be recovered and the test compares the rebuilt matrices
    // instead.
    for (double lMiddle : {90.0, -90.0}) {
      double a[3];
      a[o.first] = 25;
      a[o.second] = lMiddle;
      a[o.third] = -40;
      const KFbxEulerOrder lOrder(o.code);
      KgeMatrix m;
      lOrder.EulerToMatrix(m, a);
      double b[3];
      lOrder.MatrixToEuler(b, m);
      EXPECT_NEAR(b[o.second], lMiddle, 1e-6) << o.name;
      EXPECT_EQ(b[o.third], 0.0) << o.name;  // the third angle is folded into the first
      KgeMatrix lBack;
      lOrder.EulerToMatrix(lBack, b);
      Expect3x3Near(lBack, m, 1e-6);
    }
  }
}

TEST(KFbxEulerOrder, SphericOrder) {
  const KFbxEulerOrder lSpheric(12);
  // Angles to matrix follow the half-angle quaternion of the twist about X
  // followed by the swing.
  const double a[3] = {30, 40, 50};
  KgeMatrix m = Sequence(100);
  lSpheric.EulerToMatrix(m, a);
  EXPECT_EQ(m.m[12], 112);
  // Read at run time: a compiler may fold the sines and cosines of constants
  // correctly rounded, where the library's are not always, and the test
  // compares with no tolerance.
  volatile double lHalfDegree = 0.008726646259971648;
  // Multiplying by h converts degrees to radians and halves them in one step: 30 * h is 15
  // degrees, about 0.2618 radians.
  const double h = lHalfDegree;
  const double sx = std::sin(30 * h), cx = std::cos(30 * h), sy = std::sin(40 * h),
               cy = std::cos(40 * h), sz = std::sin(50 * h), cz = std::cos(50 * h);
  KgeMatrix lExpected;
  // This is the product of the swing (0, sy, sz, cy * cz) and the twist (sx, 0, 0, cx), written
  // out with w last. The cross product of their vector parts supplies the terms sx * sz and -sx *
  // sy.
  KgeQuaternionToMatrix(lExpected,
                        KgeQuaternion(sx * cy * cz, sx * sz + cx * sy, cx * sz - sx * sy, cx * cy * cz));
  Expect3x3Near(m, lExpected, 0);

  // Pure twists and pure swings.
  struct Case {
    double x, y, z;
  } kCases[] = {{0, 0, 0}, {45, 0, 0}, {0, 60, 0}, {0, 0, -60}, {-170, 30, 20}, {90, -120, 150}};
  for (const Case& c : kCases) {
    const double lIn[3] = {c.x, c.y, c.z};
    lSpheric.EulerToMatrix(m, lIn);
    double lOut[3];
    lSpheric.MatrixToEuler(lOut, m);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lOut[k], lIn[k], 1e-7) << c.x << " " << c.y << " " << c.z;
  }

  std::mt19937 lRandom(12);
  // Unlike the axis orders above, the middle angle needs no narrower range here: all three angles
  // come back even beyond 90 degrees.
  std::uniform_real_distribution<double> lAngle(-179, 179);
  for (int i = 0; i < 500; ++i) {
    const double lIn[3] = {lAngle(lRandom), lAngle(lRandom), lAngle(lRandom)};
    lSpheric.EulerToMatrix(m, lIn);
    double lOut[3];
    lSpheric.MatrixToEuler(lOut, m);
    KgeMatrix lBack;
    lSpheric.EulerToMatrix(lBack, lOut);
    Expect3x3Near(lBack, m, 1e-9);
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(lOut[k], lIn[k], 1e-6) << i << " axis " << k;
  }

  // The X axis turned onto -X has no single swing.
  KgeMatrix lFlip;
  lFlip.m[0] = -1;
  lFlip.m[5] = -1;
  double lOut[3];
  lSpheric.MatrixToEuler(lOut, lFlip);
  // Many swings would carry X onto -X, so the conversion answers this case with fixed angles,
  // which the test compares exactly.
  EXPECT_EQ(lOut[0], 180);
  EXPECT_EQ(lOut[1], 180);
  EXPECT_EQ(lOut[2], 180);
}

TEST(KFbxEulerOrder, UnknownCodesWriteNothing) {
  // Takes in a negative code, odd codes between the valid even ones, and codes above the spheric
  // 12.
  for (int lCode : {-2, 1, 3, 14, 99}) {
    const KFbxEulerOrder lOrder(lCode);
    const double a[3] = {10, 20, 30};
    KgeMatrix m = Sequence(1);
    lOrder.EulerToMatrix(m, a);
    EXPECT_EQ(KgeMatrixCompare(m, Sequence(1), 0.0), 0) << lCode;
    double b[3] = {5, 5, 5};
    lOrder.MatrixToEuler(b, m);
    // The two directions differ for an unknown code: the matrix is left as it was, whereas the
    // angles are set to zero, replacing the fives.
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0);
  }
  EXPECT_EQ(KFbxEulerOrder().mOrder, 0);
}

TEST(MatrixToEulerNoScale, ScaleAndMirrorAreDividedOut) {
  const KgeTVector lAngles(15, -35, 120, 0);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, lAngles.x, lAngles.y, lAngles.z);

  struct Case {
    // The factors are all positive or all negative. Three negative ones mirror the matrix, which
    // its determinant reveals, but two negative ones would amount to a half turn and could not be
    // told from a rotation.
    KgeTVector scale;
  } kCases[] = {{{1, 1, 1, 0}}, {{2, 3, 4, 0}}, {{0.01, 100, 1, 0}}, {{-1, -1, -1, 0}},
                {{-2, -3, -4, 0}}};
  for (const Case& c : kCases) {
    KgeMatrix m = lRotation;
    KgeMatrixScaleRows(m, lRotation, c.scale);
    m.m[12] = 50;  // translation plays no part
    KgeTVector lOut(0, 0, 0, 7);
    const KgeTVector& lReturned = MatrixToEulerNoScale(lOut, m);
    EXPECT_EQ(&lReturned, &lOut);
    EXPECT_NEAR(lOut.x, lAngles.x, 1e-9);
    EXPECT_NEAR(lOut.y, lAngles.y, 1e-9);
    EXPECT_NEAR(lOut.z, lAngles.z, 1e-9);
    EXPECT_EQ(lOut.w, 7);  // w untouched
    double lArray[3];
    MatrixToEulerNoScale(lArray, m);
    // The array overload must agree to the last bit with the vector one, so no tolerance is
    // allowed.
    EXPECT_EQ(lArray[0], lOut.x);
    EXPECT_EQ(lArray[1], lOut.y);
    EXPECT_EQ(lArray[2], lOut.z);
  }

}

TEST(MatrixToEulerNoScale, ZeroScalingGivesFiniteAngles) {
  const KgeTVector lAngles(15, -35, 120, 0);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, lAngles.x, lAngles.y, lAngles.z);

  // One flattened axis: the two others still fix the rotation.
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    KgeTVector lScale(2, 3, 4, 0);
    // A zero factor wipes out one row. The other two are still perpendicular, so their cross
    // product gives the missing direction and the original angles can be expected back.
    lScale[lAxis] = 0;
    KgeMatrix lFlat;
    KgeMatrixScaleRows(lFlat, lRotation, lScale);
    KgeTVector lOut;
    MatrixToEulerNoScale(lOut, lFlat);
    EXPECT_NEAR(lOut.x, lAngles.x, 1e-9) << lAxis;
    EXPECT_NEAR(lOut.y, lAngles.y, 1e-9) << lAxis;
    EXPECT_NEAR(lOut.z, lAngles.z, 1e-9) << lAxis;
    EXPECT_TRUE(std::isfinite(lFlat.GetR().x));
  }

  // Two or three flattened axes leave the rotation open, but the angles stay
  // finite.
  const KgeTVector kScales[] = {{0, 0, 1, 0}, {0, 2, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}};
  for (const KgeTVector& lScale : kScales) {
    KgeMatrix lFlat;
    KgeMatrixScaleRows(lFlat, lRotation, lScale);
    KgeTVector lOut;
    MatrixToEulerNoScale(lOut, lFlat);
    EXPECT_TRUE(std::isfinite(lOut.x) && std::isfinite(lOut.y) && std::isfinite(lOut.z));
  }
}
