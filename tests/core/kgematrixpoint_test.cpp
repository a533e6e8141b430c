#include "core/base/kgematrixops.h"

#include <gtest/gtest.h>

#include <random>

namespace zevude_2006_11_1 {
namespace {

TEST(PointTransform, GivesTheDoublesOfMultT) {
  // The writers place every point through KgeMatrixMultiplyPoint, in place:
  // placed points must not change by a bit against the matrix's own product,
  // also when the result is written over the point. Random affine matrices
  // (rotation, scaling, translation of every size) and points.
  std::mt19937_64 lRandom(17);
  std::uniform_real_distribution<double> lAngle(-180.0, 180.0);
  std::uniform_real_distribution<double> lValue(-1e4, 1e4);
  std::uniform_real_distribution<double> lScale(1e-3, 1e3);
  for (int i = 0; i < 2000; ++i) {
    KgeMatrix lMatrix;
    lMatrix.SetTRS(KgeTVector(lValue(lRandom), lValue(lRandom), lValue(lRandom), 0.0),
                   KgeTVector(lAngle(lRandom), lAngle(lRandom), lAngle(lRandom), 0.0),
                   KgeTVector(lScale(lRandom), lScale(lRandom), lScale(lRandom), 0.0));
    const KgeTVector lPoint(lValue(lRandom) * 1e-3, lValue(lRandom), lValue(lRandom) * 1e3, 1.0);
    const KgeTVector lExpected = lMatrix.MultT(lPoint);
    const double* const m = lMatrix.m;
    const double lByHand[3] = {(lPoint.x * m[0] + lPoint.y * m[4] + lPoint.z * m[8]) + m[12],
                               (lPoint.x * m[1] + lPoint.y * m[5] + lPoint.z * m[9]) + m[13],
                               (lPoint.x * m[2] + lPoint.y * m[6] + lPoint.z * m[10]) + m[14]};
    KgeTVector lPlaced(0.0, 0.0, 0.0, 7.0);
    KgeMatrixMultiplyPoint(lPlaced, lMatrix, lPoint);
    KgeTVector lInPlace = lPoint;
    KgeMatrixMultiplyPoint(lInPlace, lMatrix, lInPlace);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(lPlaced[k], lExpected[k]) << i << " " << k;
      EXPECT_EQ(lPlaced[k], lByHand[k]) << i << " " << k;
      EXPECT_EQ(lInPlace[k], lExpected[k]) << i << " " << k;
    }
    EXPECT_EQ(lPlaced.w, 7.0) << "w is not written";
    EXPECT_EQ(lInPlace.w, 1.0) << "w is not written";
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
