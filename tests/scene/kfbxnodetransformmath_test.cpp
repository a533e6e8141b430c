#include "scene/nodes/kfbxnodetransformmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"

using namespace zevude_2006_11_1;

namespace {
void ExpectMathMatrixNear(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance = 1e-9) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(pA.m[i], pB.m[i], pTolerance) << "element " << i;
}

// The local matrix T . R . S of plain values (no pivots), order XYZ.
KgeMatrix Local(const double pT[3], const double pR[3], const double pS[3]) {
  KgeMatrix lM;
  KgeMatrixSetTRS(lM, KgeTVector(pT[0], pT[1], pT[2], 0), KgeTVector(pR[0], pR[1], pR[2], 0),
                  KgeTVector(pS[0], pS[1], pS[2], 0));
  return lM;
}

const double kZero[3] = {0, 0, 0};
}  // namespace

TEST(NodeTransformMath, RotationOrderCountsOnlyWhileRotationLimitsAreActive) {
  KFbxNodeTransformData lData;
  lData.mRotation.mOrder.mOrder = KFbxEulerOrder::eOrderZYX;
  const double kAngles[3] = {10, 20, 30};
  KgeMatrix lXYZ, lZYX, lOut;
  EulerXYZToMatrix(lXYZ, 10, 20, 30);
  lData.mRotation.mOrder.EulerToMatrix(lZYX, kAngles);
  ASSERT_NE(KgeMatrix::Compare(lXYZ, lZYX, 1e-6), 0);

  ComputeLocalRotationMatrix(lOut, lData, kAngles);
  ExpectMathMatrixNear(lOut, lXYZ);
  lData.mRotation.mRotationLimits.SetActive(true);
  ComputeLocalRotationMatrix(lOut, lData, kAngles);
  ExpectMathMatrixNear(lOut, lZYX);
  // The limit-only space switches the order off again.
  lData.mRotationSpaceForLimitOnly = true;
  ComputeLocalRotationMatrix(lOut, lData, kAngles);
  ExpectMathMatrixNear(lOut, lXYZ);
}

TEST(NodeTransformMath, LocalRotationAnglesGiveTheMatrixBackNearTheReference) {
  KFbxNodeTransformData lData;
  lData.mRotation.mOrder.mOrder = KFbxEulerOrder::eOrderZYX;
  lData.mRotation.SetPreRotation(KgeTVector(10, 0, -20, 0));
  lData.mRotation.SetPostRotation(KgeTVector(0, 30, 0, 0));
  const double kAngles[3] = {170, 20, -100};
  // Without active limits the order, pre- and post-rotation do not count;
  // with them they do. Near a reference a whole turn away, the angles follow
  // it.
  for (bool lActive : {false, true}) {
    lData.mRotation.mRotationLimits.SetActive(lActive);
    KgeMatrix lRotation, lBack;
    ComputeLocalRotationMatrix(lRotation, lData, kAngles);
    double lAngles[3];
    ComputeLocalRotationAngles(lAngles, lData, lRotation, nullptr);
    ComputeLocalRotationMatrix(lBack, lData, lAngles);
    ExpectMathMatrixNear(lBack, lRotation);
    const double kReference[3] = {kAngles[0] + 355, kAngles[1] - 2, kAngles[2] + 361};
    ComputeLocalRotationAngles(lAngles, lData, lRotation, kReference);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lAngles[i], kAngles[i] + (i == 1 ? 0 : 360), 1e-9) << lActive << i;
  }
}

TEST(NodeTransformMath, RootWithScalingPivot) {
  KFbxNodeTransformData lData;
  lData.SetScalingPivot(KgeTVector(1, 0, 0, 1));
  const double kT[3] = {1, 2, 3}, kS[3] = {2, 2, 2};
  KFbxNodeGlobalTransform lGlobal;
  ComputeGlobalTransform(lGlobal, lData, kT, kZero, kS, nullptr, nullptr);
  EXPECT_EQ(lGlobal.mTranslation.x, 0.0);
  EXPECT_EQ(lGlobal.mTranslation.y, 2.0);
  EXPECT_EQ(lGlobal.mTranslation.z, 3.0);
  EXPECT_EQ(lGlobal.mMatrix.m[12], 0.0);
  EXPECT_EQ(lGlobal.mMatrix.m[0], 2.0);
}

TEST(NodeTransformMath, InheritTypesUnderAScaledRotatedParent) {
  KFbxNodeTransformData lParentData;
  const double kParentT[3] = {5, 0, 0}, kParentR[3] = {0, 0, 90}, kParentS[3] = {2, 1, 1};
  KFbxNodeGlobalTransform lParent;
  ComputeGlobalTransform(lParent, lParentData, kParentT, kParentR, kParentS, nullptr, nullptr);

  const double kT[3] = {1, 0, 0}, kR[3] = {0, 0, 45}, kS[3] = {1, 3, 1};
  KFbxNodeTransformData lChildData;

  // Type 0: the diagonals multiply, no shear.
  lChildData.mMode = 0;
  KFbxNodeGlobalTransform lChild;
  ComputeGlobalTransform(lChild, lChildData, kT, kR, kS, &lParent, kParentS);
  KgeMatrix lExpected;
  lExpected.m[0] = 2;
  lExpected.m[5] = 3;
  ExpectMathMatrixNear(lChild.mScaling, lExpected);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, 0, 0, 135);
  ExpectMathMatrixNear(lChild.mRotation, lRotation);
  // The translation is the parent matrix applied to the local one: (1, 0, 0)
  // scaled by 2 along the parent's X, turned onto Y, moved by (5, 0, 0).
  EXPECT_NEAR(lChild.mTranslation.x, 5, 1e-12);
  EXPECT_NEAR(lChild.mTranslation.y, 2, 1e-12);

  // Type 1: the parent's scaling acts along the child's rotated axes, so the
  // global matrix is the plain product of the local and parent matrices.
  lChildData.mMode = 1;
  ComputeGlobalTransform(lChild, lChildData, kT, kR, kS, &lParent, kParentS);
  KgeMatrix lProduct;
  KgeMatrixMultiplyAffine(lProduct, lParent.mMatrix, Local(kT, kR, kS));
  ExpectMathMatrixNear(lChild.mMatrix, lProduct);

  // Type 2: the parent's own scaling is left out, the grandparent's kept.
  KFbxNodeGlobalTransform lRoot;
  const double kRootS[3] = {3, 3, 3};
  ComputeGlobalTransform(lRoot, lParentData, kZero, kZero, kRootS, nullptr, nullptr);
  KFbxNodeTransformData lType1;
  lType1.mMode = 1;
  KFbxNodeGlobalTransform lMiddle;
  ComputeGlobalTransform(lMiddle, lType1, kZero, kZero, kParentS, &lRoot, kRootS);
  lChildData.mMode = 2;
  ComputeGlobalTransform(lChild, lChildData, kZero, kZero, kS, &lMiddle, kParentS);
  lExpected.SetIdentity();
  lExpected.m[0] = 3;
  lExpected.m[5] = 9;
  lExpected.m[10] = 3;
  ExpectMathMatrixNear(lChild.mScaling, lExpected);

  // A zero scaling in the parent gives finite values.
  const double kFlat[3] = {0, 1, 1};
  ComputeGlobalTransform(lMiddle, lType1, kZero, kZero, kFlat, &lRoot, kRootS);
  ComputeGlobalTransform(lChild, lChildData, kZero, kR, kS, &lMiddle, kFlat);
  for (double lValue : lChild.mMatrix.m) EXPECT_TRUE(std::isfinite(lValue));
}

TEST(NodeTransformMath, RotationLimitsClampInTheirSpace) {
  KFbxNodeTransformData lData;
  KFbxLimitBlock& lLimits = lData.mRotation.mRotationLimits;
  lLimits.SetMaximumActive(true, false, false);
  lLimits.mMaximum.x = 10;

  // Direct clamping, inactive or not.
  double lAngles[3] = {40, 5, 5};
  ApplyRotationLimits(lAngles, lData, false);
  EXPECT_EQ(lAngles[0], 10);
  EXPECT_EQ(lAngles[1], 5);

  // In the limit-only space with inactive limits, the clamp runs on XYZ
  // angles taken from the matrix: the same as direct for plain angles.
  double lBare[3] = {40, 5, 5};
  ApplyRotationLimits(lBare, lData, true);
  EXPECT_NEAR(lBare[0], 10, 1e-9);
  EXPECT_NEAR(lBare[1], 5, 1e-9);
  EXPECT_NEAR(lBare[2], 5, 1e-9);

  // Active limits in the limit-only space clamp the ZYX angles of the XYZ
  // rotation, and give back XYZ angles of the clamped rotation.
  lLimits.SetActive(true);
  lData.mRotationSpaceForLimitOnly = true;
  lData.mRotation.mOrder.mOrder = KFbxEulerOrder::eOrderZYX;
  double lSpaced[3] = {40, 20, 30};
  ApplyRotationLimits(lSpaced, lData, true);
  KgeMatrix lIn, lOrdered;
  EulerXYZToMatrix(lIn, 40, 20, 30);
  double lInner[3];
  lData.mRotation.MatrixToEuler(lInner, lIn);
  lInner[0] = std::min(lInner[0], 10.0);
  lData.mRotation.EulerToMatrix(lOrdered, lInner);
  KgeMatrix lOut;
  EulerXYZToMatrix(lOut, lSpaced[0], lSpaced[1], lSpaced[2]);
  ExpectMathMatrixNear(lOut, lOrdered);
}

TEST(NodeTransformMath, LocalLimitsClampEachKind) {
  KFbxNodeTransformData lData;
  lData.mTranslationLimits.SetMinimumActive(true, false, false);
  lData.mScalingLimits.SetMaximumActive(false, false, true);  // maximum (1, 1, 1)
  double lT[3] = {-5, 3, 2}, lR[3] = {1, 2, 3}, lS[3] = {2, 2, 2};
  ApplyLocalLimits(lT, lR, lS, lData, false);
  EXPECT_EQ(lT[0], 0);
  EXPECT_EQ(lT[1], 3);
  EXPECT_EQ(lR[2], 3);
  EXPECT_EQ(lS[1], 2);
  EXPECT_EQ(lS[2], 1);
}
