/*
 * Implements the matrix class mostly by handing the arithmetic to free functions and the Euler
 * conversions. The translation stands in elements 12 to 14. The setters for a single part read the
 * other two back from the matrix and rebuild it from all three, so those parts go through a
 * decomposition on each call. Several methods work on a local copy, so that an argument may be the
 * matrix itself.
 */
#include "core/base/kgematrix.h"

#include "core/base/internal/kgecompare.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

namespace {
// Indices of the first three elements in each group of four; 3, 7, 11 and 15 are left out.
const int kAffineElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
}  // namespace

void KgeMatrix::CopyAffine(const KgeMatrix& pOther) { KgeMatrixCopyAffine(*this, pOther); }

void KgeMatrix::SetAffine(const KgeMatrix& pOther) {
  // Copied before SetIdentity, which would otherwise wipe the source when pOther is this matrix.
  const KgeMatrix lOther(pOther);
  SetIdentity();
  CopyAffine(lOther);
}

void KgeMatrix::Transpose(KgeMatrix& pDst, const KgeMatrix& pSrc) {
  // Collected apart so that pDst and pSrc may be the same matrix: source element 1 goes to 4,
  // which written in place would be lost before it was read.
  double lResult[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) lResult[4 * c + r] = pSrc.m[4 * r + c];
  }
  for (int i = 0; i < 16; ++i) pDst.m[i] = lResult[i];
}

KgeMatrix KgeMatrix::GetTransposed() const {
  KgeMatrix lResult;
  Transpose(lResult, *this);
  return lResult;
}

KgeTVector KgeMatrix::GetT() const { return KgeTVector(m[12], m[13], m[14], 0.0); }

KgeTVector KgeMatrix::GetR() const {
  KgeTVector lAngles;
  return MatrixToEulerNoScale(lAngles, *this);
}

KgeTVector KgeMatrix::GetS() const {
  KgeTVector lScaling;
  KgeMatrixGetScaling(lScaling, *this);
  return lScaling;
}

int KgeMatrix::Compare(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance) {
  // Bytes of elements 0 to 14: everything but m[15].
  return KgeCompareDoubles(pA.m, pB.m, kAffineElements, 12, 15 * sizeof(double), pTolerance);
}

int KgeMatrix::Compare(const KgeMatrix& pOther, double pTolerance) const {
  return Compare(*this, pOther, pTolerance);
}

bool KgeMatrix::operator==(const KgeMatrix& pOther) const {
  return Compare(*this, pOther, 1e-6) == 0;
}

bool KgeMatrix::operator!=(const KgeMatrix& pOther) const {
  return KgeMatrixCompare(*this, pOther, 1e-6) != 0;
}

void KgeMatrix::SetTranslationOnly(const KgeTVector& pT) {
  const KgeTVector lT(pT);
  SetIdentity();
  m[12] = lT.x;
  m[13] = lT.y;
  m[14] = lT.z;
}

KgeMatrix KgeMatrix::operator*(const KgeMatrix& pOther) const {
  KgeMatrix lResult;
  KgeMatrixMultiplyAffine(lResult, *this, pOther);
  return lResult;
}

KgeMatrix KgeMatrix::Inverse() const {
  KgeMatrix lResult;
  KgeMatrixInverseAffine(lResult, *this);
  return lResult;
}

KgeTVector KgeMatrix::MultT(const KgeTVector& pPoint) const {
  KgeTVector lResult;
  KgeMatrixMultiplyPoint(lResult, *this, pPoint);
  return lResult;
}

void KgeMatrix::SetTRS(const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pS) {
  KgeMatrix lResult;
  KgeMatrixSetTRS(lResult, pT, pR, pS);
  CopyAffine(lResult);
}

// Both getters run before SetTRS is entered, so the rotation and scaling are those the matrix had
// before the change.
void KgeMatrix::SetT(const KgeTVector& pT) { SetTRS(pT, GetR(), GetS()); }

void KgeMatrix::SetR(const KgeTVector& pR) { SetTRS(GetT(), pR, GetS()); }

void KgeMatrix::SetQ(const KgeQuaternion& pQ) {
  KgeMatrix lResult;
  // The quaternion is passed on as it is, with no detour through Euler angles; translation and
  // scaling are read before CopyAffine changes this matrix.
  KgeMatrixSetRS(lResult, GetT(), pQ, GetS());
  CopyAffine(lResult);
}

void KgeMatrix::SetS(const KgeTVector& pS) { SetTRS(GetT(), GetR(), pS); }

void KgeMatrix::SetRotationEulerXYZ(const KgeTVector& pAngles) {
  // Taken by value before SetIdentity writes, so the angles hold even if pAngles refers to storage
  // inside this matrix.
  const KgeTVector lAngles(pAngles);
  SetIdentity();
  EulerXYZToMatrix(*this, lAngles.x, lAngles.y, lAngles.z);
}

int KgeMatrixCompare(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance) {
  return KgeCompareDoubles(pA.m, pB.m, nullptr, 16, 16 * sizeof(double), pTolerance);
}

}  // namespace zevude_2006_11_1
