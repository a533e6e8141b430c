#include "io/plugins/kfbxpointtransform.h"

#include <gtest/gtest.h>

#include <random>

namespace zevude_2006_11_1 {
namespace {

TEST(PointTransform, GivesTheDoublesOfMultT) {
  // Written points must not change by a bit against the matrix's own
  // product: random affine matrices (rotation, scaling, translation of
  // every size) and points.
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
    double lPlaced[3];
    TransformPoint(lMatrix, lPoint, lPlaced);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lPlaced[k], lExpected[k]) << i << " " << k;
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
