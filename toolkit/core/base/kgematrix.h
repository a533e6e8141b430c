#ifndef ZEVUDE_CORE_KGEMATRIX_H
#define ZEVUDE_CORE_KGEMATRIX_H

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

class KgeQuaternion;

// A 4 by 4 matrix of doubles, m[4r + c] being row r, column c. Rows 0, 1 and 2
// are the images of the X, Y and Z axes (rotation times scaling), row 3 holds
// the translation in m[12], m[13], m[14] with m[15] = 1; column 3 (m[3], m[7],
// m[11]) is 0 in every affine matrix the toolkit builds. A point is a row
// vector multiplied by the matrix: p'c = x*m[c] + y*m[4+c] + z*m[8+c] + m[12+c]
// (the same memory layout as OpenGL's column-major layout of the transform).
// Euler angles are degrees (X, Y, Z), applied X first, then Y, then Z.
// The free functions over matrices are in core/base/kgematrixops.h.
class KgeMatrix {
 public:
  double m[16];

  // The identity.
  KgeMatrix() { SetIdentity(); }
  KgeMatrix(const KgeMatrix& pOther) = default;
  KgeMatrix& operator=(const KgeMatrix& pOther) = default;

  void SetIdentity() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
  }
  // Copies elements 0-2, 4-6, 8-10 and 12-14 of pOther; the others keep their
  // values.
  void CopyAffine(const KgeMatrix& pOther);
  // Identity, then CopyAffine(pOther).
  void SetAffine(const KgeMatrix& pOther);
  // pDst = transpose of pSrc over all sixteen elements; pDst may be pSrc.
  static void Transpose(KgeMatrix& pDst, const KgeMatrix& pSrc);
  KgeMatrix GetTransposed() const;

  // Translation (m[12], m[13], m[14], 0).
  KgeTVector GetT() const;
  // Euler degrees of the rotation with the scaling divided out
  // (MatrixToEulerNoScale), w = 0; finite for a finite matrix, also with a
  // scaling of 0.
  KgeTVector GetR() const;
  // The three row lengths, all three negated when the matrix is left-handed
  // (KgeMatrixGetScaling), w = 0.
  KgeTVector GetS() const;

  // Affine comparison: 0 when the twelve affine elements (0-2, 4-6, 8-10,
  // 12-14) of pA and pB count as equal, non-zero otherwise. A non-zero
  // pTolerance compares absolute differences (equal to the tolerance or NaN
  // counts as equal); exactly 0 compares the bytes of elements 0 to 14 like
  // memcmp (-1 or 1 by the first differing byte; m[15] is ignored, m[3], m[7],
  // m[11] are not).
  static int Compare(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance);
  // Compare(*this, pOther, pTolerance): non-zero when they differ.
  int Compare(const KgeMatrix& pOther, double pTolerance) const;
  // Compare with tolerance 1e-6 gives 0 (looks at the affine elements only).
  bool operator==(const KgeMatrix& pOther) const;
  // KgeMatrixCompare with tolerance 1e-6 gives non-zero (looks at all
  // sixteen elements). Hence not the negation of operator==: matrices that
  // differ only in m[3] are both == and !=.
  bool operator!=(const KgeMatrix& pOther) const;

  // Identity with the translation pT.x, y, z.
  void SetTranslationOnly(const KgeTVector& pT);
  // The affine product that applies pOther first, then this matrix (identity,
  // then KgeMatrixMultiplyAffine(result, *this, pOther)).
  KgeMatrix operator*(const KgeMatrix& pOther) const;
  // Identity, then KgeMatrixInverseAffine: exact for matrices without shear.
  KgeMatrix Inverse() const;
  // pPoint * M with translation, w = 0.
  KgeTVector MultT(const KgeTVector& pPoint) const;

  // KgeMatrixSetTRS(pT, pR degrees, pS) into a temporary, then its twelve
  // affine elements copied here (3, 7, 11, 15 keep their values).
  void SetTRS(const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pS);
  // The setters below rebuild the affine part from translation, Euler rotation
  // and scaling (GetT, GetR, GetS for the parts not replaced): shear is
  // dropped and a left-handed matrix keeps its sign in three negative
  // scalings. Only the affine elements are written.
  void SetT(const KgeTVector& pT);
  void SetR(const KgeTVector& pR);
  void SetQ(const KgeQuaternion& pQ);
  void SetS(const KgeTVector& pS);
  // Identity, then the rotation part from pAngles (degrees, order XYZ).
  void SetRotationEulerXYZ(const KgeTVector& pAngles);
};

// Full comparison of all sixteen elements, with the same rules as
// KgeMatrix::Compare (tolerance 0 compares all 128 bytes).
int KgeMatrixCompare(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance);

}  // namespace zevude_2006_11_1

#endif
