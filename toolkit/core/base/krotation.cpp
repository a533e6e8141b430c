#include "core/base/krotation.h"

#include <cmath>

#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"

namespace zevude_2006_11_1 {

namespace {
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
const double kHalfDegToRad = 0.008726646259971648;
const double kTwiceRadToDeg = 114.59155902616465;

// First, second and third axis of the six axis orders, by order code / 2.
const int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

bool IsAxisOrder(int pCode) { return pCode >= 0 && pCode <= 10 && (pCode & 1) == 0; }

// Odd orders (bit 1 of the code) permute the axes by a reflection.
bool IsOddOrder(int pCode) { return (pCode & 2) != 0; }

double ClampUnit(double pValue) { return pValue > 1.0 ? 1.0 : (pValue < -1.0 ? -1.0 : pValue); }

// The six axis orders. An order (i, j, k) is order XYZ seen through the axis
// relabelling X->i, Y->j, Z->k; for a relabelling that mirrors (odd orders)
// every rotation angle changes sign.
void AxisOrderToMatrix(KgeMatrix& pM, int pCode, const double pAngles[3]) {
  const int* lAxes = kOrderAxes[pCode / 2];
  const double lSign = IsOddOrder(pCode) ? -1.0 : 1.0;
  KgeMatrix lXYZ;
  EulerXYZToMatrix(lXYZ, lSign * pAngles[lAxes[0]], lSign * pAngles[lAxes[1]],
                   lSign * pAngles[lAxes[2]]);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) pM.m[4 * lAxes[r] + lAxes[c]] = lXYZ.m[4 * r + c];
  }
}

void MatrixToAxisOrder(double pAngles[3], int pCode, const KgeMatrix& pM) {
  const int* lAxes = kOrderAxes[pCode / 2];
  // R[a][b] is the column-vector rotation (stored element 4b + a); p[a][b] is
  // R seen through the relabelling, i.e. R[axis a][axis b].
  double p[3][3];
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) p[a][b] = pM.m[4 * lAxes[b] + lAxes[a]];
  }
  const double lCy = std::sqrt(p[0][0] * p[0][0] + p[1][0] * p[1][0]);
  double lFirst, lSecond, lThird;
  if (lCy > 1.6e-9) {
    lFirst = std::atan2(p[2][1], p[2][2]);
    lSecond = std::atan2(-p[2][0], lCy);
    lThird = std::atan2(p[1][0], p[0][0]);
  } else {
    lFirst = std::atan2(-p[1][2], p[1][1]);
    lSecond = std::atan2(-p[2][0], lCy);
    lThird = 0.0;
  }
  const double lSign = IsOddOrder(pCode) ? -kRadToDeg : kRadToDeg;
  pAngles[lAxes[0]] = lSign * lFirst;
  pAngles[lAxes[1]] = lSign * lSecond;
  pAngles[lAxes[2]] = lThird == 0.0 ? 0.0 : lSign * lThird;
}

// Spheric XYZ: the twist of x degrees about X, then the swing of the y and z
// half angles that carries the X axis to its place.
void SphericToMatrix(KgeMatrix& pM, const double pAngles[3]) {
  const double lHx = pAngles[0] * kHalfDegToRad;
  const double lHy = pAngles[1] * kHalfDegToRad;
  const double lHz = pAngles[2] * kHalfDegToRad;
  const double sx = std::sin(lHx), cx = std::cos(lHx);
  const double sy = std::sin(lHy), cy = std::cos(lHy);
  const double sz = std::sin(lHz), cz = std::cos(lHz);
  const KgeQuaternion lQ(sx * cy * cz, sx * sz + cx * sy, cx * sz - sx * sy, cx * cy * cz);
  KgeQuaternionToMatrix(pM, lQ);
}

void MatrixToSpheric(double pAngles[3], const KgeMatrix& pM) {
  const double* m = pM.m;
  if (m[0] <= -0.9999999999) {
    // The X axis turned onto -X: no single swing, reported as all half turns.
    pAngles[0] = pAngles[1] = pAngles[2] = 180.0;
    return;
  }
  // The shortest swing that carries X onto row 0 of the matrix.
  KgeQuaternion lSwing(0.0, -m[2], m[1], m[0] + 1.0);
  KgeQuaternionNormalize(lSwing, lSwing);
  // The swing is (0, sin hy, sin hz, cos hy cos hz) / d with
  // d^2 = 1 + sin^2 hy sin^2 hz; p = qy^2 qz^2 gives d^2 = (1 - e) / 2p with
  // e = sqrt(1 - 4p), computed as 2 / (1 + e) to avoid the cancellation.
  const double lP = lSwing.y * lSwing.y * lSwing.z * lSwing.z;
  double lD = 1.0;
  if (lP > 1e-10) {
    const double lE = std::sqrt(1.0 - 4.0 * lP);
    lD = std::sqrt(2.0 / (1.0 + lE));
  }
  pAngles[2] = std::asin(ClampUnit(lSwing.z * lD)) * kTwiceRadToDeg;
  pAngles[1] = std::asin(ClampUnit(lSwing.y * lD)) * kTwiceRadToDeg;

  // What remains after undoing the swing is the twist about X.
  KgeQuaternion lWhole;
  KgeMatrixToQuaternion(lWhole, pM);
  const KgeQuaternion lInverseSwing(-lSwing.x, -lSwing.y, -lSwing.z, lSwing.w);
  KgeQuaternion lTwist;
  KgeQuaternionMultiply(lTwist, lInverseSwing, lWhole);
  KgeQuaternionNormalize(lTwist, lTwist);
  KgeTVector lAxisZ;
  KgeQuaternionToAxisZ(lAxisZ, lTwist);
  // A twist of x about X carries Z to (0, -sin x, cos x).
  pAngles[0] = std::atan2(-lAxisZ.y, lAxisZ.z) * kRadToDeg;
}
}  // namespace

void EulerXYZToMatrix(KgeMatrix& pM, double pX, double pY, double pZ) {
  const double lX = pX * kDegToRad, lY = pY * kDegToRad, lZ = pZ * kDegToRad;
  const double cx = std::cos(lX), sx = std::sin(lX);
  const double cy = std::cos(lY), sy = std::sin(lY);
  const double cz = std::cos(lZ), sz = std::sin(lZ);
  double* m = pM.m;
  m[0] = cz * cy;
  m[1] = sz * cy;
  m[2] = -sy;
  m[4] = sy * sx * cz - cx * sz;
  m[5] = sy * sx * sz + cx * cz;
  m[6] = sx * cy;
  m[8] = sx * sz + cz * sy * cx;
  m[9] = sz * sy * cx - sx * cz;
  m[10] = cx * cy;
}

KgeTVector& MatrixToEulerNoScale(KgeTVector& pAngles, const KgeMatrix& pM) {
  // Signed row lengths: a left-handed matrix has all three rows negated.
  KgeTVector lScaling;
  KgeMatrixGetScaling(lScaling, pM);
  KgeMatrix lRotation;
  int lZeroRow = -1;
  int lZeroRows = 0;
  for (int i = 0; i < 3; ++i) {
    if (lScaling[i] == 0.0) {
      // A scaling of 0 flattens the axis: the row stays zero here and is
      // rebuilt below when the other two rows still say where it points.
      for (int j = 0; j < 3; ++j) lRotation.m[4 * i + j] = 0.0;
      lZeroRow = i;
      ++lZeroRows;
      continue;
    }
    for (int j = 0; j < 3; ++j) lRotation.m[4 * i + j] = pM.m[4 * i + j] / lScaling[i];
  }
  if (lZeroRows == 1) {
    // The missing axis of a right-handed frame: the cross product of the two
    // others in cyclic order (row i = row i+1 x row i+2).
    const int a = (lZeroRow + 1) % 3, b = (lZeroRow + 2) % 3;
    const KgeTVector lA(lRotation.m[4 * a], lRotation.m[4 * a + 1], lRotation.m[4 * a + 2], 0.0);
    const KgeTVector lB(lRotation.m[4 * b], lRotation.m[4 * b + 1], lRotation.m[4 * b + 2], 0.0);
    KgeTVector lAxis = lA.CrossProduct(lB);
    KgeVectorNormalize3(lAxis, lAxis);
    for (int j = 0; j < 3; ++j) lRotation.m[4 * lZeroRow + j] = lAxis[j];
  }
  KgeTVector lAngles;
  KgeMatrixToEuler(lAngles, lRotation);
  pAngles.x = lAngles.x;
  pAngles.y = lAngles.y;
  pAngles.z = lAngles.z;
  return pAngles;
}

void MatrixToEulerNoScale(double pAngles[3], const KgeMatrix& pM) {
  KgeTVector lAngles;
  MatrixToEulerNoScale(lAngles, pM);
  pAngles[0] = lAngles.x;
  pAngles[1] = lAngles.y;
  pAngles[2] = lAngles.z;
}

KFbxEulerOrder::KFbxEulerOrder(int pOrder) : mOrder(pOrder) {}

void KFbxEulerOrder::EulerToMatrix(KgeMatrix& pM, const double pAngles[3]) const {
  if (mOrder == eOrderXYZ) {
    EulerXYZToMatrix(pM, pAngles[0], pAngles[1], pAngles[2]);
  } else if (IsAxisOrder(mOrder)) {
    AxisOrderToMatrix(pM, mOrder, pAngles);
  } else if (mOrder == eOrderSphericXYZ) {
    SphericToMatrix(pM, pAngles);
  }
}

void KFbxEulerOrder::MatrixToEuler(double pAngles[3], const KgeMatrix& pM) const {
  if (mOrder == eOrderXYZ) {
    KgeTVector lAngles;
    KgeMatrixToEuler(lAngles, pM);
    pAngles[0] = lAngles.x;
    pAngles[1] = lAngles.y;
    pAngles[2] = lAngles.z;
  } else if (IsAxisOrder(mOrder)) {
    MatrixToAxisOrder(pAngles, mOrder, pM);
  } else if (mOrder == eOrderSphericXYZ) {
    MatrixToSpheric(pAngles, pM);
  } else {
    pAngles[0] = pAngles[1] = pAngles[2] = 0.0;
  }
}

bool KFbxEulerOrder::GetAxisTriple(int pAxes[3]) const {
  // First, middle and last axis of the orders XYZ, XZY, YZX, YXZ, ZXY, ZYX.
  static const int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0},
                                  {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
  if (mOrder < 0 || mOrder > 11) return false;
  for (int i = 0; i < 3; ++i) pAxes[i] = kAxes[mOrder / 2][i];
  return true;
}

bool KFbxEulerOrder::ChooseClosestEulerSolution(double pOut[3], const double pNew[3],
                                                const double pReference[3]) const {
  int lAxes[3];
  if (!GetAxisTriple(lAxes)) {
    for (int i = 0; i < 3; ++i) pOut[i] = pNew[i];
    return false;
  }
  return zevude_2006_11_1::ChooseClosestEulerSolution(pOut, pNew, pReference, lAxes);
}

double NearestEquivalentAngle(double pAngle, double pReference) {
  double lWhole = 0.0;
  const double lFraction = std::modf((pReference - pAngle) / 360.0, &lWhole);
  double lTurns = lWhole;
  if (lFraction > 0.5) {
    lTurns = lWhole + 1.0;
  } else if (lFraction < -0.5) {
    lTurns = lWhole - 1.0;
  }
  return pAngle + 360.0 * lTurns;
}

bool ChooseClosestEulerSolution(double pOut[3], const double pNew[3], const double pReference[3],
                                const int pAxes[3]) {
  const int lF = pAxes[0];
  const int lM = pAxes[1];
  const int lL = pAxes[2];
  double lDirect[3];
  double lAlternative[3];
  for (int i = 0; i < 3; ++i) lDirect[i] = NearestEquivalentAngle(pNew[i], pReference[i]);
  lAlternative[lF] = NearestEquivalentAngle(pNew[lF] + 180.0, pReference[lF]);
  lAlternative[lM] = NearestEquivalentAngle(180.0 - pNew[lM], pReference[lM]);
  lAlternative[lL] = NearestEquivalentAngle(pNew[lL] + 180.0, pReference[lL]);
  double lDirectDistance = 0.0;
  double lAlternativeDistance = 0.0;
  for (int i = 0; i < 3; ++i) {
    lDirectDistance += (lDirect[i] - pReference[i]) * (lDirect[i] - pReference[i]);
    lAlternativeDistance +=
        (lAlternative[i] - pReference[i]) * (lAlternative[i] - pReference[i]);
  }
  const bool lTookAlternative = lAlternativeDistance <= lDirectDistance;
  const double* lChosen = lTookAlternative ? lAlternative : lDirect;
  for (int i = 0; i < 3; ++i) pOut[i] = lChosen[i];

  // Gimbal lock: only the sum (middle at 90) or the difference (at 270) of
  // the first and last angles matters; split the correction between them.
  const double lMiddle = std::fmod(std::fmod(pOut[lM], 360.0) + 360.0, 360.0);
  if (std::fabs(lMiddle - 90.0) <= 1e-6) {
    const double lShift = ((pReference[lL] - pOut[lL]) + (pReference[lF] - pOut[lF])) / 2.0;
    pOut[lF] += lShift;
    pOut[lL] += lShift;
  } else if (std::fabs(lMiddle - 270.0) <= 1e-6) {
    const double lShift = ((pReference[lF] - pOut[lF]) - (pReference[lL] - pOut[lL])) / 2.0;
    pOut[lF] += lShift;
    pOut[lL] -= lShift;
  }
  return lTookAlternative;
}

}  // namespace zevude_2006_11_1
