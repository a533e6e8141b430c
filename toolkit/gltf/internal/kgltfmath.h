// The arithmetic of glTF placements, shared by the glTF writer and reader:
// 4x4 affine matrices stored column-major as glTF keeps them (which is also
// the order of a KgeMatrix's sixteen doubles: the toolkit's row-vector
// matrix is the transpose of the column-vector one), unit quaternions
// (x, y, z, w), and the split of a matrix into translation, rotation and
// scale. Private to the glTF subsystem.
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFMATH_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFMATH_H

namespace zevude_2006_11_1 {

class KgeMatrix;

// A column-vector affine matrix: element (row r, column c) at m[4c + r].
struct GltfMatrix {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  double& At(int pRow, int pColumn) { return m[4 * pColumn + pRow]; }
  double At(int pRow, int pColumn) const { return m[4 * pColumn + pRow]; }
  // The product applying pOther first, then this matrix (affine parts).
  GltfMatrix operator*(const GltfMatrix& pOther) const;
  // The inverse of the affine part (a general 3x3 inverse); the identity's
  // 3x3 part where the matrix is singular.
  GltfMatrix Inverse() const;
  // The largest absolute element of the affine part.
  double Magnitude() const;
};

// The toolkit's matrix as a column-vector one (the same sixteen doubles).
GltfMatrix GltfFromKge(const KgeMatrix& pMatrix);
void GltfToKge(const GltfMatrix& pMatrix, KgeMatrix& pOut);

// A unit quaternion (x, y, z, w), w the scalar part.
struct GltfQuaternion {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

// The rotation of pQuaternion (which need not be unit: it is normalised).
GltfMatrix GltfRotationMatrix(const GltfQuaternion& pQuaternion);
// The unit quaternion of the rotation in pMatrix's 3x3 part, which must be a
// rotation (orthonormal, determinant 1).
GltfQuaternion GltfQuaternionOf(const GltfMatrix& pMatrix);
// pQuaternion scaled to unit length ((0, 0, 0, 1) for a zero one).
GltfQuaternion GltfNormalized(const GltfQuaternion& pQuaternion);
// pA then pB: the Hamilton product pB * pA.
GltfQuaternion GltfCompose(const GltfQuaternion& pA, const GltfQuaternion& pB);
double GltfDot(const GltfQuaternion& pA, const GltfQuaternion& pB);
// Spherical interpolation along the shorter arc between pA and pB at
// pFraction in [0, 1], as glTF's LINEAR rotation samplers interpolate.
GltfQuaternion GltfSlerp(const GltfQuaternion& pA, const GltfQuaternion& pB, double pFraction);

// A placement as glTF's node TRS: matrix = T * R * S.
struct GltfTrs {
  double t[3] = {0.0, 0.0, 0.0};
  GltfQuaternion r;
  double s[3] = {1.0, 1.0, 1.0};
};

// The matrix T * R * S of pTrs.
GltfMatrix GltfMatrixOf(const GltfTrs& pTrs);
// Whether the columns of pMatrix's 3x3 part are orthogonal within
// pTolerance relative to their lengths: the part is a rotation times a
// diagonal scale, which TRS holds. Zero columns count as orthogonal.
bool GltfIsShearFree(const GltfMatrix& pMatrix, double pTolerance);
// Splits a shear-free pMatrix into pOut: the lengths of its columns as the
// scale (the first negated when the determinant is negative), the rotation
// that is left, the translation. A zero column gets an axis orthogonal to
// the others. pSigns (may be null): scale signs wanted (a negative entry
// asks for that axis negated); when the determinant is negative and a sign
// is asked for, the first negative one is used instead of the first axis.
void GltfSplit(const GltfMatrix& pMatrix, GltfTrs& pOut, const double* pSigns = nullptr);
// The three column lengths of pMatrix's 3x3 part.
void GltfColumnLengths(const GltfMatrix& pMatrix, double pOut[3]);
// Singular value split of pMatrix's 3x3 part, A = U * diag(pSigma) * V^T,
// with U and V rotations (determinant 1; a mirror goes into a negative
// pSigma[0]).
void GltfSingularSplit(const GltfMatrix& pMatrix, GltfMatrix& pU, double pSigma[3], GltfMatrix& pV);

// Relative difference of two affine matrices: the largest element
// difference over the larger of 1 and the matrices' magnitude.
double GltfRelativeDifference(const GltfMatrix& pA, const GltfMatrix& pB);

}  // namespace zevude_2006_11_1

#endif
