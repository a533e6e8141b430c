#ifndef ZEVUDE_CORE_KGEMATRIXOPS_H
#define ZEVUDE_CORE_KGEMATRIXOPS_H

#include "core/base/kgematrix.h"
#include "core/base/kgequaternion.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// Transform arithmetic over KgeMatrix (row vector times matrix, axes in rows 0
// to 2, translation in m[12..14]). "B.A" is the product of the row-major
// arrays, which applies B first, then A. Every function may be given the same
// object as output and input unless its comment says otherwise; none of them
// checks for zero lengths (the IEEE results follow) unless it says so.

// pOut.x, y, z = pVector * pM without translation; pOut.w is not written.
// pOut may be pVector. Inline: the writers place every point of a mesh.
inline void KgeMatrixRotateVector(KgeTVector& pOut, const KgeMatrix& pM, const KgeTVector& pVector) {
  const double lX = pVector.x, lY = pVector.y, lZ = pVector.z;
  pOut.x = lX * pM.m[0] + lY * pM.m[4] + lZ * pM.m[8];
  pOut.y = lX * pM.m[1] + lY * pM.m[5] + lZ * pM.m[9];
  pOut.z = lX * pM.m[2] + lY * pM.m[6] + lZ * pM.m[10];
}
// The same with translation (pPoint * pM); pOut.w is not written. pOut may
// be pPoint.
inline void KgeMatrixMultiplyPoint(KgeTVector& pOut, const KgeMatrix& pM, const KgeTVector& pPoint) {
  const double lX = pPoint.x, lY = pPoint.y, lZ = pPoint.z;
  pOut.x = (lX * pM.m[0] + lY * pM.m[4] + lZ * pM.m[8]) + pM.m[12];
  pOut.y = (lX * pM.m[1] + lY * pM.m[5] + lZ * pM.m[9]) + pM.m[13];
  pOut.z = (lX * pM.m[2] + lY * pM.m[6] + lZ * pM.m[10]) + pM.m[14];
}

// pDst = pB.pA over all sixteen elements.
void KgeMatrixMultiply(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB);
// Affine product pB.pA: the 3x3 parts multiplied, translation
// pB.T * pA3 + pA.T; elements 3, 7, 11, 15 of pDst are not written.
void KgeMatrixMultiplyAffine(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB);
// The 3x3 part of pDst = pB3.pA3; every other element of pDst is kept.
void KgeMatrixMultiplyRotation(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB);
// The 3x3 part of pDst = pB3 times the transpose of pA3; others kept.
void KgeMatrixMultiplyRotation2(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB);
// The 3x3 part of pDst = transpose of pSrc's 3x3 part; others kept.
void KgeMatrixTranspose3x3(KgeMatrix& pDst, const KgeMatrix& pSrc);
// All sixteen elements.
void KgeMatrixCopy(KgeMatrix& pDst, const KgeMatrix& pSrc);
// Elements 0-2, 4-6, 8-10, 12-14; the others are kept.
void KgeMatrixCopyAffine(KgeMatrix& pDst, const KgeMatrix& pSrc);
// pDst[4i + j] = pScale[i] * pSrc[4i + j] for i, j < 3; others kept.
void KgeMatrixScaleRows(KgeMatrix& pDst, const KgeMatrix& pSrc, const KgeTVector& pScale);
// Rows 0-2 of pOut's 3x3 part = pR's rows scaled by pS.x, y, z; pOut[12..14] =
// pT.x, y, z; elements 3, 7, 11, 15 are not written.
void KgeMatrixFromRST(KgeMatrix& pOut, const KgeTVector& pT, const KgeMatrix& pR,
                      const KgeTVector& pS);
// Inverse of an affine matrix whose first three rows are mutually orthogonal
// (rotation times per-axis scaling, no shear): the transposed 3x3 part with
// each source row divided by its squared length, and the translation carried
// through. Elements 3, 7, 11, 15 of pDst are not written. A zero row gives
// non-finite elements.
void KgeMatrixInverseAffine(KgeMatrix& pDst, const KgeMatrix& pSrc);
// Inverse of any affine matrix, sheared or not (an inverse bind matrix scales
// after it turns, so its rows are not orthogonal where the scaling is
// uneven): the 3x3 part's adjugate over its determinant, and the translation
// carried through. A singular or non-finite 3x3 part is inverted as by
// KgeMatrixInverseAffine. Elements 3, 7, 11, 15 of pDst are not written.
void KgeMatrixInverseAnyAffine(KgeMatrix& pDst, const KgeMatrix& pSrc);
// The matrix that turns normals as pSrc turns the surfaces they stand on:
// the inverse transpose of pSrc's 3x3 part, up to a positive factor (its
// cofactor matrix, negated when pSrc mirrors, so a normal keeps facing out
// of the same side). Exact for sheared and non-uniformly scaled matrices,
// finite for singular ones. pDst's translation is 0 and its other elements
// are the identity's: KgeMatrixRotateVector(n, pDst, normal) turns a normal,
// which the caller normalises. pDst may be pSrc.
void KgeMatrixNormalMatrix(KgeMatrix& pDst, const KgeMatrix& pSrc);
// pDst = pB.inverse(pA), pA inverted as by KgeMatrixInverseAffine; elements 3,
// 7, 11, 15 are not written.
void KgeMatrixMultiplyByAffineInverse(KgeMatrix& pDst, const KgeMatrix& pA, const KgeMatrix& pB);

// True when the determinant of the 3x3 part is >= 0.
bool KgeMatrixIsRightHanded(const KgeMatrix& pM);
// pOut.x, y, z = lengths of rows 0, 1, 2, all three negated when the matrix is
// not right-handed; pOut.w is not written.
void KgeMatrixGetScaling(KgeTVector& pOut, const KgeMatrix& pM);
// pT.x, y, z = translation; pS.x, y, z = the three row lengths (never
// negative); pR's rows 0-2 = pM's rows divided by their lengths (a zero row
// stays a zero row); the other elements of pR and the w of pT and pS are not
// written. pR may be pM.
void KgeMatrixDecompose(KgeTVector& pT, KgeMatrix& pR, KgeTVector& pS, const KgeMatrix& pM);
// Euler degrees (X, Y, Z) of a pure rotation with unit rows into pOut.x, y, z
// (pOut.w not written). |m[2]| >= 0.999999 is the gimbal lock: Y = -90 or
// 90, Z = 0 and X carries the remaining rotation.
void KgeMatrixToEuler(KgeTVector& pOut, const KgeMatrix& pM);
// Euler degrees (X, Y, Z) of the rotation of quaternion pRotation (need not be
// a unit quaternion; the zero quaternion gives (0, 0, 0)) into pEuler.x, y, z;
// pEuler.w is not written.
void KgeMatrixToEulerViaQuaternion(KgeTVector& pEuler, const KgeQuaternion& pRotation);
// The 3x3 part from Euler degrees pR (order XYZ), rows scaled by pS.x, y, z;
// m[12..14] = pT; elements 3, 7, 11, 15 are not written.
void KgeMatrixSetTRS(KgeMatrix& pM, const KgeTVector& pT, const KgeTVector& pR,
                     const KgeTVector& pS);
// The same with the rotation of quaternion pQ.
void KgeMatrixSetRS(KgeMatrix& pM, const KgeTVector& pT, const KgeQuaternion& pQ,
                    const KgeTVector& pS);
// pMatrix rebuilt from its translation, Euler rotation and scaling: shear
// and projective parts are dropped. A matrix its rebuild gives back (to
// 1e-9 of its largest element) is returned as it is, so that rebuilding
// again changes nothing.
KgeMatrix KgeMatrixRebuiltFromTRS(const KgeMatrix& pMatrix);
// pMatrix with each element rounded to a power-of-two step of about 1e-12
// of its largest element: a product a file holds (a transform relative to
// another, an inverse) comes out the same after a read and a write, however
// the arithmetic of the two rounded its last bits.
KgeMatrix KgeMatrixRoundedForFile(const KgeMatrix& pMatrix);

}  // namespace zevude_2006_11_1

#endif
