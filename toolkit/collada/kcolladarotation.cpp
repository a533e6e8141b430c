// Rotation matrices of Collada transform elements.
#include "collada/internal/kcolladarotation.h"

#include <cmath>

#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

namespace {

const double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

const char kColladaViewTurnSid[] = "viewOrientation";
const char kColladaParentTurnSid[] = "parentViewOrientation";

// Row by column, so with Apply's column vectors the right operand acts first: (A * B).Apply(v) is
// A.Apply(B.Apply(v)). ColladaEulerXYZ depends on this order.
ColladaRotation ColladaRotation::operator*(const ColladaRotation& pOther) const {
  ColladaRotation lResult;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      lResult.m[r][c] = m[r][0] * pOther.m[0][c] + m[r][1] * pOther.m[1][c] + m[r][2] * pOther.m[2][c];
    }
  }
  return lResult;
}

ColladaRotation ColladaRotation::Transposed() const {
  ColladaRotation lResult;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) lResult.m[r][c] = m[c][r];
  }
  return lResult;
}

KgeTVector ColladaRotation::Apply(const KgeTVector& pVector) const {
  KgeTVector lResult(0.0, 0.0, 0.0, 0.0);
  for (int r = 0; r < 3; ++r) lResult[r] = m[r][0] * pVector[0] + m[r][1] * pVector[1] + m[r][2] * pVector[2];
  return lResult;
}

bool ColladaRotation::IsIdentity(double pTolerance) const { return IsNear(ColladaRotation(), pTolerance); }

bool ColladaRotation::IsNear(const ColladaRotation& pOther, double pTolerance) const {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The negated comparison makes a NaN element fail, where a plain > test would let it pass as
      // near.
      if (!(std::fabs(m[r][c] - pOther.m[r][c]) <= pTolerance)) return false;
    }
  }
  return true;
}

ColladaRotation ColladaAxisRotation(int pAxis, double pDegrees) {
  ColladaRotation lResult;
  // Relies on the default rotation being the identity, as do the entries of the turning axis,
  // which are not written below.
  if (pAxis < 0 || pAxis > 2) return lResult;
  // Quarter turns exactly, so that turning a view by 90 degrees leaves no
  // rounding behind.
  double lCos, lSin;
  const double lTurns = pDegrees / 90.0;
  // The 1e6 bound keeps the conversion to an integer in range; NaN fails the comparison and takes
  // the cos and sin branch.
  if (std::fabs(lTurns - std::round(lTurns)) < 1e-12 && std::fabs(lTurns) < 1e6) {
    // Brings the count into 0..3 for negative turns too, whose remainder is negative: -90 degrees
    // gives -1, then 3, so cos 0 and sin -1.
    const long long lQuarter = ((static_cast<long long>(std::llround(lTurns)) % 4) + 4) % 4;
    static const double kCos[4] = {1.0, 0.0, -1.0, 0.0};
    static const double kSin[4] = {0.0, 1.0, 0.0, -1.0};
    lCos = kCos[lQuarter];
    lSin = kSin[lQuarter];
  } else {
    lCos = std::cos(pDegrees * kRadiansPerDegree);
    lSin = std::sin(pDegrees * kRadiansPerDegree);
  }
  // Taking the other two axes in cyclic order keeps the turn right-handed: for Y (1), a is 2 and b
  // is 0, so +sin lands in m[0][2].
  const int a = (pAxis + 1) % 3;
  const int b = (pAxis + 2) % 3;
  lResult.m[a][a] = lCos;
  lResult.m[a][b] = -lSin;
  lResult.m[b][a] = lSin;
  lResult.m[b][b] = lCos;
  return lResult;
}

ColladaRotation ColladaAxisAngleRotation(double pX, double pY, double pZ, double pDegrees) {
  ColladaRotation lResult;
  const double lLength = std::sqrt(pX * pX + pY * pY + pZ * pZ);
  // A zero, NaN or infinite length gives no direction to divide by, so the identity is returned.
  if (!(lLength > 0.0) || !std::isfinite(lLength)) return lResult;
  const double x = pX / lLength, y = pY / lLength, z = pZ / lLength;
  const double c = std::cos(pDegrees * kRadiansPerDegree);
  const double s = std::sin(pDegrees * kRadiansPerDegree);
  const double t = 1.0 - c;
  const double lValues[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                                {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                                {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) lResult.m[r][k] = lValues[r][k];
  }
  return lResult;
}

ColladaRotation ColladaEulerXYZ(const KgeTVector& pAngles) {
  return ColladaAxisRotation(2, pAngles[2]) * ColladaAxisRotation(1, pAngles[1]) * ColladaAxisRotation(0, pAngles[0]);
}

KgeTVector ColladaToEulerXYZ(const ColladaRotation& pRotation) {
  static const int kAxes[3] = {2, 1, 0};
  double lAngles[3];
  ColladaToAxisAngles(pRotation, kAxes, lAngles);
  // The angles come back in the order of kAxes, Z first, and are put back into X, Y, Z.
  return KgeTVector(lAngles[2], lAngles[1], lAngles[0], 0.0);
}

void ColladaToAxisAngles(const ColladaRotation& pRotation, const int pAxes[3], double pAngles[3]) {
  // The toolkit names an order by the axis applied first, which is the last
  // one listed.
  static const int kTriples[6][4] = {{0, 1, 2, KFbxEulerOrder::eOrderXYZ}, {0, 2, 1, KFbxEulerOrder::eOrderXZY},
                                     {1, 2, 0, KFbxEulerOrder::eOrderYZX}, {1, 0, 2, KFbxEulerOrder::eOrderYXZ},
                                     {2, 0, 1, KFbxEulerOrder::eOrderZXY}, {2, 1, 0, KFbxEulerOrder::eOrderZYX}};
  int lCode = KFbxEulerOrder::eOrderXYZ;
  for (const auto& lTriple : kTriples) {
    // pAxes is compared back to front: {2, 1, 0} matches {0, 1, 2} and gives eOrderXYZ. Axes that
    // are no permutation leave eOrderXYZ.
    if (lTriple[0] == pAxes[2] && lTriple[1] == pAxes[1] && lTriple[2] == pAxes[0]) lCode = lTriple[3];
  }
  KgeMatrix lStored;
  ColladaStoreRotation(lStored, pRotation);
  double lAngles[3] = {0.0, 0.0, 0.0};
  KFbxEulerOrder(lCode).MatrixToEuler(lAngles, lStored);
  // Adding 0 makes a -0 (from an angle of no turn) a 0: a file written
  // from it and read again would not keep the sign everywhere.
  for (int i = 0; i < 3; ++i) {
    // lAngles is read by axis, while pAngles is filled by position in pAxes; a bad axis falls back
    // to the position, which keeps the index within lAngles.
    const int lAxis = pAxes[i] >= 0 && pAxes[i] <= 2 ? pAxes[i] : i;
    pAngles[i] = lAngles[lAxis] + 0.0;
  }
}

void ColladaStoreRotation(KgeMatrix& pMatrix, const ColladaRotation& pRotation) {
  for (int r = 0; r < 3; ++r) {
    // Element (r, c) goes to 4 * c + r, so a column's elements are adjacent: row 0, column 1 is
    // element 4. The other seven elements keep their values.
    for (int c = 0; c < 3; ++c) pMatrix.m[4 * c + r] = pRotation.m[r][c];
  }
}

ColladaRotation ColladaLoadRotation(const KgeMatrix& pMatrix) {
  ColladaRotation lResult;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) lResult.m[r][c] = pMatrix.m[4 * c + r];
  }
  return lResult;
}

// For a camera m[0][2] is -1, so Apply takes (0, 0, -1) to (1, 0, 0).
ColladaRotation ColladaViewTurn(bool pCamera) {
  // -Z to +X: a quarter turn about Y backwards; -Z to -Y: about X.
  return pCamera ? ColladaAxisRotation(1, -90.0) : ColladaAxisRotation(0, -90.0);
}

}  // namespace zevude_2006_11_1
