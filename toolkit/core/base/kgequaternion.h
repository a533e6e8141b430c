#ifndef ZEVUDE_CORE_KGEQUATERNION_H
#define ZEVUDE_CORE_KGEQUATERNION_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// A quaternion x, y, z, w with w the scalar part, stored like a KgeTVector.
class KgeQuaternion : public KgeTVector {
 public:
  // (0, 0, 0, 0).
  KgeQuaternion();
  KgeQuaternion(double pX, double pY, double pZ, double pW);
  explicit KgeQuaternion(const KgeTVector& pVector);

  // The unit quaternion of Euler degrees (X applied first, then Y, then Z):
  // its rotation equals EulerXYZToMatrix of the same angles.
  void SetEuler(double pX, double pY, double pZ);
};

// Writes elements 0-2, 4-6 and 8-10 of pM with the rotation of pQ, scaled by
// 2 / |pQ|^2 so that pQ need not be a unit quaternion; the zero quaternion
// gives the identity 3x3 part. The other elements are kept.
void KgeQuaternionToMatrix(KgeMatrix& pM, const KgeQuaternion& pQ);
// The unit quaternion of the pure rotation in pM's 3x3 part (trace test
// against 1e-10, then the fall-backs for half turns).
void KgeMatrixToQuaternion(KgeQuaternion& pQ, const KgeMatrix& pM);
// Hamilton product pA * pB (the rotation of pB applied first); pDst may be pA
// or pB.
void KgeQuaternionMultiply(KgeQuaternion& pDst, const KgeQuaternion& pA, const KgeQuaternion& pB);
// The four components divided by the quaternion's length. The zero
// quaternion gives the zero quaternion.
void KgeQuaternionNormalize(KgeQuaternion& pDst, const KgeQuaternion& pQ);
// Image of the Y axis under the rotation of the unit quaternion pQ (row 1 of
// KgeQuaternionToMatrix); pOut.w is not written.
void KgeQuaternionGetYAxis(KgeTVector& pOut, const KgeQuaternion& pQ);
// Image of the Z axis under the rotation of the unit quaternion pQ (row 2 of
// KgeQuaternionToMatrix); pOut.w is not written.
void KgeQuaternionToAxisZ(KgeTVector& pOut, const KgeQuaternion& pQ);

}  // namespace zevude_2006_11_1

#endif
