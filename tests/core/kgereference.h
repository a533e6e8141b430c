#ifndef ZEVUDE_TESTS_CORE_KGEREFERENCE_H
#define ZEVUDE_TESTS_CORE_KGEREFERENCE_H

// Independent reference arithmetic for the matrix tests: rotations built in
// the textbook column-vector convention (p' = R p) from elementary rotations,
// then stored transposed as the toolkit's row-vector matrices.

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/kgematrix.h"

namespace kgetest {

using zevude_2006_11_1::KgeMatrix;

struct Mat3 {
  double a[3][3];
};

inline Mat3 AxisRotation(int pAxis, double pDegrees) {
  const double r = pDegrees * 3.14159265358979323846 / 180.0, c = std::cos(r), s = std::sin(r);
  Mat3 m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const int i = (pAxis + 1) % 3, j = (pAxis + 2) % 3;
  m.a[i][i] = c;
  m.a[i][j] = -s;
  m.a[j][i] = s;
  m.a[j][j] = c;
  return m;
}

inline Mat3 Mul(const Mat3& pA, const Mat3& pB) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.a[i][j] += pA.a[i][k] * pB.a[k][j];
  return r;
}

// Column-vector rotation stored as the toolkit matrix (its transpose).
inline KgeMatrix Stored(const Mat3& pR) {
  KgeMatrix m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[4 * r + c] = pR.a[c][r];
  return m;
}

// The rotation of pAngles (degrees about X, Y, Z) applied in the axis
// sequence pFirst, pSecond, pThird.
inline KgeMatrix OrderedRotation(const double pAngles[3], int pFirst, int pSecond, int pThird) {
  return Stored(Mul(AxisRotation(pThird, pAngles[pThird]),
                    Mul(AxisRotation(pSecond, pAngles[pSecond]),
                        AxisRotation(pFirst, pAngles[pFirst]))));
}

inline void ExpectMatrixNear(const KgeMatrix& pActual, const KgeMatrix& pExpected,
                             double pTolerance) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(pActual.m[i], pExpected.m[i], pTolerance) << "element " << i;
}

inline void Expect3x3Near(const KgeMatrix& pActual, const KgeMatrix& pExpected,
                          double pTolerance) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(pActual.m[4 * r + c], pExpected.m[4 * r + c], pTolerance)
          << "element " << 4 * r + c;
}

}  // namespace kgetest

#endif
