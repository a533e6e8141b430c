/*
 * Composes, inverts, decomposes and compares transforms held as rows times matrix. Functions that
 * mix elements gather their result in local arrays and write the output last, which is what lets
 * an output be one of the inputs. Because points are row vectors, applying pB first and pA second
 * is the array product pB.pA, so the helpers take pB as the left factor. Store3x3 leaves
 * translation and column 3 alone, so a caller needing a complete affine matrix must start from one
 * whose column 3 is already set. Building runs from Euler angles or a quaternion through a
 * rotation matrix into KgeMatrixFromRST.
 */
#include "core/base/kgematrixops.h"

#include <algorithm>
#include <cmath>

#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

namespace {
// Degrees per radian, 180 / pi.
const double kRadToDeg = 57.29577951308232;

double RowLength(const KgeMatrix& pM, int pRow) {
  const double* r = pM.m + 4 * pRow;
  return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// The sign tells whether the three axes mirror space: the identity gives 1, and with m[0] = -1 it
// gives -1. Zero means the rows lie in one plane, so no inverse exists.
double Determinant3x3(const KgeMatrix& pM) {
  const double* a = pM.m;
  return a[0] * (a[5] * a[10] - a[6] * a[9]) - a[1] * (a[4] * a[10] - a[6] * a[8]) +
         a[2] * (a[4] * a[9] - a[5] * a[8]);
}

// Writes the 3x3 product pLeft3 . pRight3 (row-major) into pOut.
void Product3x3(double pOut[9], const KgeMatrix& pLeft, const KgeMatrix& pRight) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      pOut[3 * i + j] = pLeft.m[4 * i] * pRight.m[j] + pLeft.m[4 * i + 1] * pRight.m[4 + j] +
                        pLeft.m[4 * i + 2] * pRight.m[8 + j];
    }
  }
}

void Store3x3(KgeMatrix& pDst, const double pValues[9]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) pDst.m[4 * i + j] = pValues[3 * i + j];
  }
}
}  // namespace

void KgeMatrixMultiply(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB) {
  double lResult[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double lSum = 0.0;
      for (int k = 0; k < 4; ++k) lSum += pB.m[4 * i + k] * pA.m[4 * k + j];
      lResult[4 * i + j] = lSum;
    }
  }
  for (int i = 0; i < 16; ++i) pDst.m[i] = lResult[i];
}

void KgeMatrixMultiplyAffine(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB) {
  double lRotation[9];
  Product3x3(lRotation, pB, pA);
  double lTranslation[3];
  for (int j = 0; j < 3; ++j) {
    // From (p * B3 + B.T) * A3 + A.T, the part without p is B.T * A3 + A.T. With pB moving x by 1
    // and pA scaling by 2 and moving x by 3, the result is 1 * 2 + 3 = 5.
    lTranslation[j] = pB.m[12] * pA.m[j] + pB.m[13] * pA.m[4 + j] + pB.m[14] * pA.m[8 + j] +
                      pA.m[12 + j];
  }
  // Must follow the translation loop: when pDst is pA, this overwrites the 3x3 part that loop
  // reads.
  Store3x3(pDst, lRotation);
  for (int j = 0; j < 3; ++j) pDst.m[12 + j] = lTranslation[j];
}

void KgeMatrixMultiplyRotation(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB) {
  double lRotation[9];
  Product3x3(lRotation, pB, pA);
  Store3x3(pDst, lRotation);
}

void KgeMatrixMultiplyRotation2(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB) {
  double lRotation[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Row i of pB dotted with row j of pA, which is the product with pA transposed. For a pure
      // rotation the transpose is the inverse, so this undoes pA's turn after pB's.
      lRotation[3 * i + j] = pB.m[4 * i] * pA.m[4 * j] + pB.m[4 * i + 1] * pA.m[4 * j + 1] +
                             pB.m[4 * i + 2] * pA.m[4 * j + 2];
    }
  }
  Store3x3(pDst, lRotation);
}

void KgeMatrixTranspose3x3(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  double lRotation[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) lRotation[3 * i + j] = pSrc.m[4 * j + i];
  }
  Store3x3(pDst, lRotation);
}

void KgeMatrixCopy(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  for (int i = 0; i < 16; ++i) pDst.m[i] = pSrc.m[i];
}

void KgeMatrixCopyAffine(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) pDst.m[4 * i + j] = pSrc.m[4 * i + j];
  }
}

void KgeMatrixScaleRows(KgeMatrix& pDst, const KgeMatrix& pSrc, const KgeTVector& pScale) {
  for (int i = 0; i < 3; ++i) {
    const double lScale = pScale.GetAt(i);
    for (int j = 0; j < 3; ++j) pDst.m[4 * i + j] = lScale * pSrc.m[4 * i + j];
  }
}

void KgeMatrixFromRST(KgeMatrix& pOut, const KgeTVector& pT, const KgeMatrix& pR,
                      const KgeTVector& pS) {
  const double lT[3] = {pT.x, pT.y, pT.z};
  KgeMatrixScaleRows(pOut, pR, pS);
  for (int j = 0; j < 3; ++j) pOut.m[12 + j] = lT[j];
}

void KgeMatrixInverseAffine(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  double lInverse[9];
  for (int i = 0; i < 3; ++i) {
    const double* r = pSrc.m + 4 * i;
    // A row is its scale s times a unit axis, so dividing by s squared leaves the axis over s, the
    // matching column of the inverse. Row (2, 0, 0) gives 0.25 and an inverse element of 0.5; a
    // translation of x = 6 then becomes -3.
    const double lInvSquared = 1.0 / (r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (int j = 0; j < 3; ++j) lInverse[3 * j + i] = r[j] * lInvSquared;
  }
  double lTranslation[3];
  for (int j = 0; j < 3; ++j) {
    lTranslation[j] = -(pSrc.m[12] * lInverse[j] + pSrc.m[13] * lInverse[3 + j] +
                        pSrc.m[14] * lInverse[6 + j]);
  }
  Store3x3(pDst, lInverse);
  for (int j = 0; j < 3; ++j) pDst.m[12 + j] = lTranslation[j];
}

void KgeMatrixInverseAnyAffine(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  const double* a = pSrc.m;
  const double lDeterminant = Determinant3x3(pSrc);
  // The first test catches a zero determinant, the second NaN and infinity, since NaN != 0.0 is
  // true.
  if (!(lDeterminant != 0.0) || !std::isfinite(lDeterminant)) {
    KgeMatrixInverseAffine(pDst, pSrc);
    return;
  }
  // The transposed cofactors, already in the row and column order of the inverse. They make no use
  // of orthogonal rows, which is why shear is handled here.
  const double lAdjugate[9] = {
      a[5] * a[10] - a[6] * a[9], a[2] * a[9] - a[1] * a[10], a[1] * a[6] - a[2] * a[5],
      a[6] * a[8] - a[4] * a[10], a[0] * a[10] - a[2] * a[8], a[2] * a[4] - a[0] * a[6],
      a[4] * a[9] - a[5] * a[8], a[1] * a[8] - a[0] * a[9], a[0] * a[5] - a[1] * a[4]};
  double lInverse[9];
  for (int i = 0; i < 9; ++i) lInverse[i] = lAdjugate[i] / lDeterminant;
  double lTranslation[3];
  for (int j = 0; j < 3; ++j) {
    lTranslation[j] = -(a[12] * lInverse[j] + a[13] * lInverse[3 + j] + a[14] * lInverse[6 + j]);
  }
  Store3x3(pDst, lInverse);
  for (int j = 0; j < 3; ++j) pDst.m[12 + j] = lTranslation[j];
}

void KgeMatrixNormalMatrix(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  const double* a = pSrc.m;
  // Row i, column j of the cofactor matrix: the transposed adjugate.
  const double lCofactors[9] = {
      a[5] * a[10] - a[6] * a[9], a[6] * a[8] - a[4] * a[10], a[4] * a[9] - a[5] * a[8],
      a[2] * a[9] - a[1] * a[10], a[0] * a[10] - a[2] * a[8], a[1] * a[8] - a[0] * a[9],
      a[1] * a[6] - a[2] * a[5], a[2] * a[4] - a[0] * a[6], a[0] * a[5] - a[1] * a[4]};
  // The cofactor matrix is the determinant times the inverse transpose, so a negative determinant
  // would flip the normals. Scaling (2, 1, 1) gives the diagonal (1, 2, 2), which is twice (0.5,
  // 1, 1).
  const double lSign = Determinant3x3(pSrc) < 0.0 ? -1.0 : 1.0;
  // Comes after the cofactors and the sign are computed, because it would wipe pSrc when both are
  // the same object.
  pDst.SetIdentity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) pDst.m[4 * i + j] = lSign * lCofactors[3 * i + j];
  }
}

// Expresses pB relative to pA: pB is applied first, then pA is undone. If pB = L.pA, the result is
// L, provided pA has no shear.
void KgeMatrixMultiplyByAffineInverse(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB) {
  KgeMatrix lInverse;
  KgeMatrixInverseAffine(lInverse, pA);
  KgeMatrixMultiplyAffine(pDst, lInverse, pB);
}

bool KgeMatrixIsRightHanded(const KgeMatrix& pM) { return Determinant3x3(pM) >= 0.0; }

void KgeMatrixGetScaling(KgeTVector& pOut, const KgeMatrix& pM) {
  // One sign for all three axes turns a mirror into a proper rotation once the rows are divided by
  // it. The diagonal (-2, 3, 4) gives (-2, -3, -4), leaving the rotation diagonal (1, -1, -1).
  const double lSign = KgeMatrixIsRightHanded(pM) ? 1.0 : -1.0;
  pOut.x = lSign * RowLength(pM, 0);
  pOut.y = lSign * RowLength(pM, 1);
  pOut.z = lSign * RowLength(pM, 2);
}

// Unlike KgeMatrixGetScaling, a mirror stays in pR: the diagonal (-2, 3, 4) gives lengths (2, 3,
// 4) and a first row of (-1, 0, 0).
void KgeMatrixDecompose(KgeTVector& pT, KgeMatrix& pR, KgeTVector& pS, const KgeMatrix& pM) {
  const double lT[3] = {pM.m[12], pM.m[13], pM.m[14]};
  double lLength[3];
  double lRotation[9];
  for (int i = 0; i < 3; ++i) {
    lLength[i] = RowLength(pM, i);
    // A zero row has no direction: it stays zero rather than becoming NaN.
    const double lInv = lLength[i] != 0.0 ? 1.0 / lLength[i] : 0.0;
    for (int j = 0; j < 3; ++j) lRotation[3 * i + j] = pM.m[4 * i + j] * lInv;
  }
  pT.x = lT[0];
  pT.y = lT[1];
  pT.z = lT[2];
  pS.x = lLength[0];
  pS.y = lLength[1];
  pS.z = lLength[2];
  Store3x3(pR, lRotation);
}

void KgeMatrixToEuler(KgeTVector& pOut, const KgeMatrix& pM) {
  const double* m = pM.m;
  double lX, lY, lZ;
  // m[2] is -sin(Y), and the elements used for X and Z in the general case carry a factor cos(Y)
  // that vanishes near 90 degrees. The limit snaps Y when it is within about 0.08 degrees of that,
  // and also keeps rounding from pushing asin out of its domain. At Y = -90, X = 10 and Z = 20
  // come back as X = 30; at Y = 90 they come back as X = -10.
  if (m[2] >= 0.999999) {
    lX = std::atan2(-m[9], -m[8]) * kRadToDeg;
    lY = -90.0;
    lZ = 0.0;
  } else if (m[2] <= -0.999999) {
    lX = std::atan2(m[4], m[5]) * kRadToDeg;
    lY = 90.0;
    lZ = 0.0;
  } else {
    lX = std::atan2(m[6], m[10]) * kRadToDeg;
    lY = -std::asin(m[2]) * kRadToDeg;
    lZ = std::atan2(m[1], m[0]) * kRadToDeg;
  }
  pOut.x = lX;
  pOut.y = lY;
  pOut.z = lZ;
}

void KgeMatrixToEulerViaQuaternion(KgeTVector& pEuler, const KgeQuaternion& pRotation) {
  KgeMatrix lRotation;
  KgeQuaternionToMatrix(lRotation, pRotation);
  KgeMatrixToEuler(pEuler, lRotation);
}

void KgeMatrixSetTRS(KgeMatrix& pM, const KgeTVector& pT, const KgeTVector& pR,
                     const KgeTVector& pS) {
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, pR.x, pR.y, pR.z);
  KgeMatrixFromRST(pM, pT, lRotation, pS);
}

void KgeMatrixSetRS(KgeMatrix& pM, const KgeTVector& pT, const KgeQuaternion& pQ,
                    const KgeTVector& pS) {
  KgeMatrix lRotation;
  KgeQuaternionToMatrix(lRotation, pQ);
  KgeMatrixFromRST(pM, pT, lRotation, pS);
}

KgeMatrix KgeMatrixRebuiltFromTRS(const KgeMatrix& pMatrix) {
  KgeMatrix lResult;
  KgeMatrixSetTRS(lResult, pMatrix.GetT(), pMatrix.GetR(), pMatrix.GetS());
  // Starting at 1 keeps the tolerance at 1e-9 or more for matrices of small elements. A
  // translation of 5000 raises it to 5e-6.
  double lLargest = 1.0;
  for (double lValue : pMatrix.m) lLargest = std::max(lLargest, std::fabs(lValue));
  const double lTolerance = 1e-9 * lLargest;
  for (int i = 0; i < 16; ++i) {
    // lResult began as the identity, so a source with a non-zero m[3], m[7] or m[11] beyond the
    // tolerance fails here and gets the rebuild. The negated test also sends NaN that way.
    if (!(std::fabs(lResult.m[i] - pMatrix.m[i]) <= lTolerance)) return lResult;
  }
  return pMatrix;
}

KgeMatrix KgeMatrixRoundedForFile(const KgeMatrix& pMatrix) {
  double lLargest = 0.0;
  for (double lValue : pMatrix.m) lLargest = std::max(lLargest, std::fabs(lValue));
  // Neither zero nor infinity has an exponent from which a step could be derived.
  if (!(lLargest > 0.0) || !std::isfinite(lLargest)) return pMatrix;
  // 2^-40 is about 1e-12.
  const int lExponent = std::ilogb(lLargest) - 40;
  KgeMatrix lResult;
  // Each element is expressed in steps, rounded to a whole number and scaled back. With a largest
  // element of 5, ilogb gives 2 and the step is 2^-38, about 3.6e-12. Counts stay within 2^41,
  // well inside the 53 bits of a double, so the scaling adds no error of its own in the normal
  // range.
  for (int i = 0; i < 16; ++i) {
    // Adding 0 makes a rounded -0 a 0.
    lResult.m[i] =
        std::ldexp(std::nearbyint(std::ldexp(pMatrix.m[i], -lExponent)), lExponent) + 0.0;
  }
  return lResult;
}

}  // namespace zevude_2006_11_1
