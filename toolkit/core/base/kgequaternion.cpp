/*
 * Converts rotations between Euler degrees, quaternions and matrices, in the row layout where each
 * matrix row is the image of an axis. SetEuler builds one quaternion per axis and chains them with
 * KgeQuaternionMultiply. KgeQuaternionToMatrix accepts a quaternion of another length, while the
 * two axis functions need a unit one.
 */
#include "core/base/kgequaternion.h"

#include <cmath>

namespace zevude_2006_11_1 {

KgeQuaternion::KgeQuaternion() : KgeTVector() {}

KgeQuaternion::KgeQuaternion(double pX, double pY, double pZ, double pW)
    : KgeTVector(pX, pY, pZ, pW) {}

KgeQuaternion::KgeQuaternion(const KgeTVector& pVector) : KgeTVector(pVector) {}

void KgeQuaternion::SetEuler(double pX, double pY, double pZ) {
  // pi / 360: degrees to radians and halved, as a quaternion holds half the angle. X = 90 gives
  // (0.7071, 0, 0, 0.7071).
  const double lHalf = 0.008726646259971648;
  const double lHx = pX * lHalf, lHy = pY * lHalf, lHz = pZ * lHalf;
  const KgeQuaternion lQx(std::sin(lHx), 0.0, 0.0, std::cos(lHx));
  const KgeQuaternion lQy(0.0, std::sin(lHy), 0.0, std::cos(lHy));
  const KgeQuaternion lQz(0.0, 0.0, std::sin(lHz), std::cos(lHz));
  // X is applied first, so it is the rightmost factor.
  KgeQuaternion lResult;
  KgeQuaternionMultiply(lResult, lQy, lQx);
  KgeQuaternionMultiply(lResult, lQz, lResult);
  KgeQuaternionNormalize(*this, lResult);
}

void KgeQuaternionToMatrix(KgeMatrix& pM, const KgeQuaternion& pQ) {
  const double x = pQ.x, y = pQ.y, z = pQ.z, w = pQ.w;
  const double lNorm = x * x + y * y + z * z + w * w;
  // For (0, 0, 2, 0) the squared length is 4 and s is 0.5, so m[0] and m[5] become 1 - 0.5 * 4 =
  // -1 and m[10] stays 1, a half turn about Z.
  const double s = lNorm == 0.0 ? 0.0 : 2.0 / lNorm;
  double* m = pM.m;
  m[0] = 1.0 - s * (y * y + z * z);
  m[1] = s * (x * y + z * w);
  m[2] = s * (x * z - y * w);
  m[4] = s * (x * y - z * w);
  m[5] = 1.0 - s * (x * x + z * z);
  m[6] = s * (y * z + x * w);
  m[8] = s * (x * z + y * w);
  m[9] = s * (y * z - x * w);
  m[10] = 1.0 - s * (x * x + y * y);
}

void KgeMatrixToQuaternion(KgeQuaternion& pQ, const KgeMatrix& pM) {
  const double* m = pM.m;
  const double lThreshold = 1e-10;
  // For a unit quaternion this is w squared, and m[6] - m[9] is 4xw, hence the 0.25 / w below.
  // Scaling in the rows would distort both, so it has to be divided out beforehand. The root makes
  // w positive, which picks one of the two quaternions of the rotation.
  double t = (m[0] + m[5] + m[10] + 1.0) * 0.25;
  if (t > lThreshold) {
    const double w = std::sqrt(t);
    pQ.Set((m[6] - m[9]) * 0.25 / w, (m[8] - m[2]) * 0.25 / w, (m[1] - m[4]) * 0.25 / w, w);
    return;
  }
  // Half turns: w = 0 and the axis is read from the diagonal.
  t = -(m[5] + m[10]) * 0.5;
  // With w = 0, t is x squared and m[1] is 2xy, so halving and dividing by x gives y.
  if (t > lThreshold) {
    const double x = std::sqrt(t);
    pQ.Set(x, m[1] * 0.5 / x, m[2] * 0.5 / x, 0.0);
    return;
  }
  // Here x is taken as 0, which leaves m[10] = 1 - 2y^2.
  t = (1.0 - m[10]) * 0.5;
  if (t > lThreshold) {
    const double y = std::sqrt(t);
    pQ.Set(0.0, y, m[6] * 0.5 / y, 0.0);
    return;
  }
  pQ.Set(0.0, 0.0, 1.0, 0.0);
}

void KgeQuaternionMultiply(KgeQuaternion& pDst, const KgeQuaternion& pA, const KgeQuaternion& pB) {
  // All four components are computed before pDst is set; SetEuler relies on this when it passes
  // lResult as both factor and result.
  const double w = pA.w * pB.w - pA.x * pB.x - pA.y * pB.y - pA.z * pB.z;
  const double x = pA.w * pB.x + pB.w * pA.x + pA.y * pB.z - pA.z * pB.y;
  const double y = pA.w * pB.y + pB.w * pA.y + pA.z * pB.x - pA.x * pB.z;
  const double z = pA.w * pB.z + pB.w * pA.z + pA.x * pB.y - pA.y * pB.x;
  pDst.Set(x, y, z, w);
}

void KgeQuaternionNormalize(KgeQuaternion& pDst, const KgeQuaternion& pQ) {
  const double lLength = std::sqrt(pQ.x * pQ.x + pQ.y * pQ.y + pQ.z * pQ.z + pQ.w * pQ.w);
  // Without this test the divisions would be 0 / 0 and give NaN.
  if (lLength == 0.0) {
    pDst.Set(0.0, 0.0, 0.0, 0.0);
    return;
  }
  pDst.Set(pQ.x / lLength, pQ.y / lLength, pQ.z / lLength, pQ.w / lLength);
}

void KgeQuaternionGetYAxis(KgeTVector& pOut, const KgeQuaternion& pQ) {
  const double x = pQ.x, y = pQ.y, z = pQ.z, w = pQ.w;
  pOut.x = 2.0 * (x * y - z * w);
  // The factor is a fixed 2, not 2 / |pQ|^2: (0, 0, 2, 0) would give -7 here instead of -1.
  pOut.y = 1.0 - 2.0 * (x * x + z * z);
  pOut.z = 2.0 * (y * z + x * w);
}

void KgeQuaternionToAxisZ(KgeTVector& pOut, const KgeQuaternion& pQ) {
  const double x = pQ.x, y = pQ.y, z = pQ.z, w = pQ.w;
  // A 90 degree turn about X, (0.7071, 0, 0, 0.7071), takes the Z axis to (0, -1, 0).
  pOut.x = 2.0 * (x * z + y * w);
  pOut.y = 2.0 * (y * z - x * w);
  pOut.z = 1.0 - 2.0 * (x * x + y * y);
}

}  // namespace zevude_2006_11_1
