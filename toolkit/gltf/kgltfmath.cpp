/*
 * Affine matrix and quaternion arithmetic in double precision, including ways to take a matrix
 * apart. GltfSplit yields translation, rotation and scale, and GltfMatrixOf builds the matrix
 * again; this is exact up to rounding only where the columns are perpendicular, which
 * GltfIsShearFree tests. For a matrix with shear, GltfSingularSplit gives two rotations with a
 * scale between them. Both splits turn mirroring into a negative scale, so that what remains is a
 * true rotation, and both use CompleteFrame where a zero scale leaves an axis undefined.
 */
#include "gltf/internal/kgltfmath.h"

#include <algorithm>
#include <cmath>

#include "core/base/kgematrix.h"

namespace zevude_2006_11_1 {

// The product applies pOther first, then this matrix. The bottom row of both is taken as 0 0 0 1:
// it is never read, only written into the result.
GltfMatrix GltfMatrix::operator*(const GltfMatrix& pOther) const {
  GltfMatrix lResult;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      // The translation of this matrix enters only the last column, in place of a product with the
      // bottom row's 1.
      double lSum = c == 3 ? At(r, 3) : 0.0;
      for (int k = 0; k < 3; ++k) lSum += At(r, k) * pOther.At(k, c);
      lResult.At(r, c) = lSum;
    }
    lResult.At(3, c) = c == 3 ? 1.0 : 0.0;
  }
  return lResult;
}

// Divides the cofactors by the determinant, then carries the translation back through the inverted
// 3x3 part. A scale of 2 with a translation of 6 gives a scale of 0.5 and a translation of -3.
GltfMatrix GltfMatrix::Inverse() const {
  const double a = At(0, 0), b = At(0, 1), c = At(0, 2);
  const double d = At(1, 0), e = At(1, 1), f = At(1, 2);
  const double g = At(2, 0), h = At(2, 1), i = At(2, 2);
  const double lA = e * i - f * h, lB = -(d * i - f * g), lC = d * h - e * g;
  const double lDeterminant = a * lA + b * lB + c * lC;
  GltfMatrix lResult;
  // A flattened or non-finite matrix has no inverse; the result then only takes the translation
  // back, without a division by zero.
  if (lDeterminant == 0.0 || !std::isfinite(lDeterminant)) {
    for (int r = 0; r < 3; ++r) lResult.At(r, 3) = -At(r, 3);
    return lResult;
  }
  const double lInverse = 1.0 / lDeterminant;
  lResult.At(0, 0) = lA * lInverse;
  lResult.At(1, 0) = lB * lInverse;
  lResult.At(2, 0) = lC * lInverse;
  lResult.At(0, 1) = -(b * i - c * h) * lInverse;
  lResult.At(1, 1) = (a * i - c * g) * lInverse;
  lResult.At(2, 1) = -(a * h - b * g) * lInverse;
  lResult.At(0, 2) = (b * f - c * e) * lInverse;
  lResult.At(1, 2) = -(a * f - c * d) * lInverse;
  lResult.At(2, 2) = (a * e - b * d) * lInverse;
  // Uses the inverted 3x3 entries, so it must come after all nine are set.
  for (int r = 0; r < 3; ++r) {
    lResult.At(r, 3) = -(lResult.At(r, 0) * At(0, 3) + lResult.At(r, 1) * At(1, 3) + lResult.At(r, 2) * At(2, 3));
  }
  return lResult;
}

// The largest absolute entry of the upper three rows, translation included; GltfRelativeDifference
// uses it as its scale.
double GltfMatrix::Magnitude() const {
  double lLargest = 0.0;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) lLargest = std::max(lLargest, std::fabs(At(r, c)));
  }
  return lLargest;
}

GltfMatrix GltfFromKge(const KgeMatrix& pMatrix) {
  GltfMatrix lResult;
  for (int i = 0; i < 16; ++i) lResult.m[i] = pMatrix.m[i];
  // Forces the affine bottom row that the other operations take for granted.
  lResult.m[3] = lResult.m[7] = lResult.m[11] = 0.0;
  lResult.m[15] = 1.0;
  return lResult;
}

void GltfToKge(const GltfMatrix& pMatrix, KgeMatrix& pOut) {
  for (int i = 0; i < 16; ++i) pOut.m[i] = pMatrix.m[i];
}

GltfQuaternion GltfNormalized(const GltfQuaternion& pQuaternion) {
  const double lLength = std::sqrt(pQuaternion.x * pQuaternion.x + pQuaternion.y * pQuaternion.y +
                                   pQuaternion.z * pQuaternion.z + pQuaternion.w * pQuaternion.w);
  // A zero or non-finite quaternion has no direction, so a default one is returned instead of
  // dividing.
  if (!(lLength > 0.0) || !std::isfinite(lLength)) return GltfQuaternion();
  return {pQuaternion.x / lLength, pQuaternion.y / lLength, pQuaternion.z / lLength, pQuaternion.w / lLength};
}

GltfMatrix GltfRotationMatrix(const GltfQuaternion& pQuaternion) {
  // The formulas below hold for unit length only, so callers may pass a quaternion of another
  // length.
  const GltfQuaternion q = GltfNormalized(pQuaternion);
  GltfMatrix lResult;
  lResult.At(0, 0) = 1 - 2 * (q.y * q.y + q.z * q.z);
  lResult.At(0, 1) = 2 * (q.x * q.y - q.z * q.w);
  lResult.At(0, 2) = 2 * (q.x * q.z + q.y * q.w);
  lResult.At(1, 0) = 2 * (q.x * q.y + q.z * q.w);
  lResult.At(1, 1) = 1 - 2 * (q.x * q.x + q.z * q.z);
  lResult.At(1, 2) = 2 * (q.y * q.z - q.x * q.w);
  lResult.At(2, 0) = 2 * (q.x * q.z - q.y * q.w);
  lResult.At(2, 1) = 2 * (q.y * q.z + q.x * q.w);
  lResult.At(2, 2) = 1 - 2 * (q.x * q.x + q.y * q.y);
  return lResult;
}

// Expects a pure rotation; scale or mirroring must be removed first, as GltfSplit does.
GltfQuaternion GltfQuaternionOf(const GltfMatrix& pMatrix) {
  // The largest of the four squared components is found first, so that
  // the one division is by a large number.
  const double m00 = pMatrix.At(0, 0), m11 = pMatrix.At(1, 1), m22 = pMatrix.At(2, 2);
  const double lTrace = m00 + m11 + m22;
  GltfQuaternion q;
  // The trace exceeds m00 exactly when m11 + m22 > 0, which means w squared is larger than x
  // squared; the other two tests compare w with y and z.
  if (lTrace > m00 && lTrace > m11 && lTrace > m22) {
    // Here s is four times the component being found. In the branches below, a half turn about X
    // (diagonal 1, -1, -1) has trace -1 and gives s = 4, x = 1.
    const double s = std::sqrt(1.0 + lTrace) * 2.0;
    q.w = 0.25 * s;
    q.x = (pMatrix.At(2, 1) - pMatrix.At(1, 2)) / s;
    q.y = (pMatrix.At(0, 2) - pMatrix.At(2, 0)) / s;
    q.z = (pMatrix.At(1, 0) - pMatrix.At(0, 1)) / s;
  } else if (m00 >= m11 && m00 >= m22) {
    // Rounding can push the sum slightly below zero, which would make the root NaN.
    const double s = std::sqrt(std::max(0.0, 1.0 + m00 - m11 - m22)) * 2.0;
    q.w = (pMatrix.At(2, 1) - pMatrix.At(1, 2)) / s;
    q.x = 0.25 * s;
    q.y = (pMatrix.At(0, 1) + pMatrix.At(1, 0)) / s;
    q.z = (pMatrix.At(0, 2) + pMatrix.At(2, 0)) / s;
  } else if (m11 >= m22) {
    const double s = std::sqrt(std::max(0.0, 1.0 + m11 - m00 - m22)) * 2.0;
    q.w = (pMatrix.At(0, 2) - pMatrix.At(2, 0)) / s;
    q.x = (pMatrix.At(0, 1) + pMatrix.At(1, 0)) / s;
    q.y = 0.25 * s;
    q.z = (pMatrix.At(1, 2) + pMatrix.At(2, 1)) / s;
  } else {
    const double s = std::sqrt(std::max(0.0, 1.0 + m22 - m00 - m11)) * 2.0;
    q.w = (pMatrix.At(1, 0) - pMatrix.At(0, 1)) / s;
    q.x = (pMatrix.At(0, 2) + pMatrix.At(2, 0)) / s;
    q.y = (pMatrix.At(1, 2) + pMatrix.At(2, 1)) / s;
    q.z = 0.25 * s;
  }
  q = GltfNormalized(q);
  // One of the two signs, the one with w >= 0, for a steady result.
  if (q.w < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
  return q;
}

// The combined turn that applies pA first and pB second; swapping the arguments gives a different
// result in general.
GltfQuaternion GltfCompose(const GltfQuaternion& pA, const GltfQuaternion& pB) {
  // pB * pA.
  const GltfQuaternion& a = pB;
  const GltfQuaternion& b = pA;
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double GltfDot(const GltfQuaternion& pA, const GltfQuaternion& pB) {
  return pA.x * pB.x + pA.y * pB.y + pA.z * pB.z + pA.w * pB.w;
}

GltfQuaternion GltfSlerp(const GltfQuaternion& pA, const GltfQuaternion& pB, double pFraction) {
  double lDot = GltfDot(pA, pB);
  // q and -q are the same rotation, so a negative dot product means that the shorter way leads to
  // -pB.
  const double lSign = lDot < 0.0 ? -1.0 : 1.0;
  lDot = std::fabs(lDot);
  double lWeightA = 1.0 - pFraction;
  double lWeightB = pFraction;
  // For nearly equal rotations the sine approaches zero and the division would lose its meaning;
  // the linear weights set above are accurate there.
  if (lDot < 1.0 - 1e-12) {
    const double lAngle = std::acos(std::min(1.0, lDot));
    const double lSine = std::sin(lAngle);
    lWeightA = std::sin(lAngle * (1.0 - pFraction)) / lSine;
    lWeightB = std::sin(lAngle * pFraction) / lSine;
  }
  lWeightB *= lSign;
  return GltfNormalized({lWeightA * pA.x + lWeightB * pB.x, lWeightA * pA.y + lWeightB * pB.y,
                         lWeightA * pA.z + lWeightB * pB.z, lWeightA * pA.w + lWeightB * pB.w});
}

// Scales each column of the rotation, so scale acts first, then rotation, then translation. A
// negative scale mirrors that axis.
GltfMatrix GltfMatrixOf(const GltfTrs& pTrs) {
  GltfMatrix lResult = GltfRotationMatrix(pTrs.r);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) lResult.At(r, c) *= pTrs.s[c];
  }
  for (int r = 0; r < 3; ++r) lResult.At(r, 3) = pTrs.t[r];
  return lResult;
}

void GltfColumnLengths(const GltfMatrix& pMatrix, double pOut[3]) {
  for (int c = 0; c < 3; ++c) {
    pOut[c] = std::sqrt(pMatrix.At(0, c) * pMatrix.At(0, c) + pMatrix.At(1, c) * pMatrix.At(1, c) +
                        pMatrix.At(2, c) * pMatrix.At(2, c));
  }
}

bool GltfIsShearFree(const GltfMatrix& pMatrix, double pTolerance) {
  double lLength[3];
  GltfColumnLengths(pMatrix, lLength);
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const double lDot = pMatrix.At(0, a) * pMatrix.At(0, b) + pMatrix.At(1, a) * pMatrix.At(1, b) +
                          pMatrix.At(2, a) * pMatrix.At(2, b);
      // The product of the lengths makes pTolerance a bound on the cosine between two columns,
      // whatever their scale. A zero column gives 0 > 0 and passes.
      if (std::fabs(lDot) > pTolerance * lLength[a] * lLength[b]) return false;
    }
  }
  return true;
}

namespace {

double Determinant3(const GltfMatrix& m) {
  return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
         m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
         m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Leaves v untouched and returns false when its length is zero or too small to divide by.
bool Normalize(double v[3]) {
  const double lLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(lLength > 1e-300)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= lLength;
  return true;
}

// Unit columns pAxes (rows: axis index, then component) completed into an
// orthonormal right-handed frame where some are missing (pHave false).
void CompleteFrame(double pAxes[3][3], bool pHave[3]) {
  int lCount = pHave[0] + pHave[1] + pHave[2];
  if (lCount == 0) {
    for (int a = 0; a < 3; ++a) {
      for (int k = 0; k < 3; ++k) pAxes[a][k] = a == k ? 1.0 : 0.0;
      pHave[a] = true;
    }
    return;
  }
  if (lCount == 1) {
    const int lKnown = pHave[0] ? 0 : pHave[1] ? 1 : 2;
    // Any axis not along the known one.
    double lHelper[3] = {0.0, 0.0, 0.0};
    // Crossing with the coordinate axis where the known one is smallest keeps the product well
    // away from zero. For a known X axis that is Y: axis 1 becomes X x Y = Z, and axis 2 below
    // becomes X x Z = -Y.
    int lSmallest = 0;
    for (int k = 1; k < 3; ++k) {
      if (std::fabs(pAxes[lKnown][k]) < std::fabs(pAxes[lKnown][lSmallest])) lSmallest = k;
    }
    lHelper[lSmallest] = 1.0;
    const int lNext = (lKnown + 1) % 3;
    Cross(pAxes[lKnown], lHelper, pAxes[lNext]);
    Normalize(pAxes[lNext]);
    pHave[lNext] = true;
  }
  for (int a = 0; a < 3; ++a) {
    if (pHave[a]) continue;
    // The cyclic order (next axis times the one after) is what makes the frame right-handed.
    Cross(pAxes[(a + 1) % 3], pAxes[(a + 2) % 3], pAxes[a]);
    Normalize(pAxes[a]);
    pHave[a] = true;
  }
}

}  // namespace

// The column lengths become the scale and the unit columns the rotation. pSigns may be null;
// otherwise its first negative entry names the axis that carries a mirroring, and without one X
// does. A scale of (2, -3, 4) with no signs gives (-2, 3, 4) and a half turn about Z; with signs
// (1, -1, 1) it gives (2, -3, 4) and no turn.
void GltfSplit(const GltfMatrix& pMatrix, GltfTrs& pOut, const double* pSigns) {
  for (int r = 0; r < 3; ++r) pOut.t[r] = pMatrix.At(r, 3);
  double lAxes[3][3];
  bool lHave[3];
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) lAxes[c][k] = pMatrix.At(k, c);
    const double lLength = std::sqrt(lAxes[c][0] * lAxes[c][0] + lAxes[c][1] * lAxes[c][1] + lAxes[c][2] * lAxes[c][2]);
    pOut.s[c] = lLength;
    lHave[c] = Normalize(lAxes[c]);
    // A vanishing column has exactly zero scale, and CompleteFrame supplies its direction.
    if (!lHave[c]) pOut.s[c] = 0.0;
  }
  // Lengths are never negative, so mirroring shows only in the determinant. Scale and axis are
  // negated together, which leaves their product, the matrix column, as it was.
  if (Determinant3(pMatrix) < 0.0) {
    int lFlip = 0;
    for (int c = 0; pSigns && c < 3; ++c) {
      if (pSigns[c] < 0.0) {
        lFlip = c;
        break;
      }
    }
    pOut.s[lFlip] = -pOut.s[lFlip];
    for (int k = 0; k < 3; ++k) lAxes[lFlip][k] = -lAxes[lFlip][k];
  }
  CompleteFrame(lAxes, lHave);
  // A frame made of measured axes can still be left-handed when an axis was
  // completed from a degenerate matrix: the completed axis is turned over.
  GltfMatrix lRotation;
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) lRotation.At(k, c) = lAxes[c][k];
  }
  if (Determinant3(lRotation) < 0.0) {
    for (int k = 0; k < 3; ++k) lRotation.At(k, 2) = -lRotation.At(k, 2);
    pOut.s[2] = -pOut.s[2];
  }
  pOut.r = GltfQuaternionOf(lRotation);
}

namespace {

// The eigenvectors (columns of pVectors) and eigenvalues of the symmetric
// 3x3 matrix pA, by Jacobi rotations.
void SymmetricEigen(double pA[3][3], double pValues[3], double pVectors[3][3]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) pVectors[r][c] = r == c ? 1.0 : 0.0;
  }
  // Each rotation clears one off-diagonal entry but may disturb the others, so sweeps repeat until
  // they are negligible; the count of 64 guarantees an end.
  for (int lSweep = 0; lSweep < 64; ++lSweep) {
    const double lOff = std::fabs(pA[0][1]) + std::fabs(pA[0][2]) + std::fabs(pA[1][2]);
    if (lOff < 1e-300) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        // Skips an entry that is already zero, which would otherwise be a divisor in lTheta.
        if (std::fabs(pA[p][q]) < 1e-300) continue;
        const double lTheta = (pA[q][q] - pA[p][p]) / (2.0 * pA[p][q]);
        // Takes the smaller of the two possible angles, at most 45 degrees. For the diagonal 2, 2
        // and off-diagonal 1, lTheta is 0, lT is 1, and the diagonal becomes 1 and 3.
        const double lT = (lTheta >= 0 ? 1.0 : -1.0) / (std::fabs(lTheta) + std::sqrt(lTheta * lTheta + 1.0));
        const double lC = 1.0 / std::sqrt(lT * lT + 1.0);
        const double lS = lT * lC;
        // Columns first, then rows, so that the matrix stays symmetric; pVectors gets the column
        // step alone and so gathers the product of the rotations. pA is overwritten.
        for (int k = 0; k < 3; ++k) {
          const double lKp = pA[k][p], lKq = pA[k][q];
          pA[k][p] = lC * lKp - lS * lKq;
          pA[k][q] = lS * lKp + lC * lKq;
        }
        for (int k = 0; k < 3; ++k) {
          const double lPk = pA[p][k], lQk = pA[q][k];
          pA[p][k] = lC * lPk - lS * lQk;
          pA[q][k] = lS * lPk + lC * lQk;
        }
        for (int k = 0; k < 3; ++k) {
          const double lKp = pVectors[k][p], lKq = pVectors[k][q];
          pVectors[k][p] = lC * lKp - lS * lKq;
          pVectors[k][q] = lS * lKp + lC * lKq;
        }
      }
    }
  }
  for (int i = 0; i < 3; ++i) pValues[i] = pA[i][i];
}

}  // namespace

// Factors the 3x3 part as U * Sigma * transpose(V), ignoring the translation. The squared singular
// values are the eigenvalues of transpose(A) * A, and its eigenvectors are V's columns. U and V
// come out as rotations, so pSigma[2] may be negative: the diagonal 3, 2, -1 gives U and V without
// a turn and sigma 3, 2, -1.
void GltfSingularSplit(const GltfMatrix& pMatrix, GltfMatrix& pU, double pSigma[3], GltfMatrix& pV) {
  double lAtA[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      lAtA[r][c] = 0.0;
      for (int k = 0; k < 3; ++k) lAtA[r][c] += pMatrix.At(k, r) * pMatrix.At(k, c);
    }
  }
  double lValues[3];
  double lVectors[3][3];
  SymmetricEigen(lAtA, lValues, lVectors);
  // Largest singular value first, for a steady order.
  int lOrder[3] = {0, 1, 2};
  std::sort(lOrder, lOrder + 3, [&](int a, int b) { return lValues[a] > lValues[b]; });
  double lV[3][3];
  for (int c = 0; c < 3; ++c) {
    // lV and lU hold one axis per row, the layout CompleteFrame expects, while lVectors has them
    // in columns.
    for (int k = 0; k < 3; ++k) lV[c][k] = lVectors[k][lOrder[c]];
    // Rounding can make a zero eigenvalue slightly negative.
    pSigma[c] = std::sqrt(std::max(0.0, lValues[lOrder[c]]));
  }
  // V a rotation.
  double lCross[3];
  Cross(lV[0], lV[1], lCross);
  // Turning over an eigenvector leaves it an eigenvector, so V can be made right-handed freely. U
  // is derived from it afterwards and takes up the change.
  if (lCross[0] * lV[2][0] + lCross[1] * lV[2][1] + lCross[2] * lV[2][2] < 0.0) {
    for (int k = 0; k < 3; ++k) lV[2][k] = -lV[2][k];
  }
  // U's columns: A v / sigma, completed where sigma is zero.
  double lU[3][3];
  bool lHave[3];
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) {
      lU[c][k] = pMatrix.At(k, 0) * lV[c][0] + pMatrix.At(k, 1) * lV[c][1] + pMatrix.At(k, 2) * lV[c][2];
    }
    lHave[c] = pSigma[c] > 1e-300 && Normalize(lU[c]);
  }
  CompleteFrame(lU, lHave);
  Cross(lU[0], lU[1], lCross);
  // A left-handed U means that the matrix mirrors; the sign moves into the smallest singular value
  // and U's third axis turns with it, so the product is unchanged.
  if (lCross[0] * lU[2][0] + lCross[1] * lU[2][1] + lCross[2] * lU[2][2] < 0.0) {
    for (int k = 0; k < 3; ++k) lU[2][k] = -lU[2][k];
    pSigma[2] = -pSigma[2];
  }
  pU = GltfMatrix();
  pV = GltfMatrix();
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) {
      pU.At(k, c) = lU[c][k];
      pV.At(k, c) = lV[c][k];
    }
  }
}

double GltfRelativeDifference(const GltfMatrix& pA, const GltfMatrix& pB) {
  double lLargest = 0.0;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) lLargest = std::max(lLargest, std::fabs(pA.At(r, c) - pB.At(r, c)));
  }
  // The larger magnitude serves both matrices, so the order of arguments doesn't matter. A
  // difference of 0.001 where the largest entry is 100 gives 0.00001, so a large translation makes
  // differences in rotation count for less.
  const double lScale = std::max(pA.Magnitude(), pB.Magnitude());
  // A scale of zero means that both matrices have only zeros in these rows, and the difference is
  // zero as well.
  return lScale > 0.0 ? lLargest / lScale : lLargest;
}

}  // namespace zevude_2006_11_1
