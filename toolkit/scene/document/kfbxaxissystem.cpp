#include "scene/document/kfbxaxissystem.h"

namespace zevude_2006_11_1 {

namespace {

// The handedness terms shared by construction and IsLeftHanded: s1 is +1
// when the up and front axes are two apart, -1 when they are neighbours; s2
// is -1 when the up axis comes before the front axis.
// Axes outside 0 .. 2 give some sign, never an overflow.
int AxisOrderSign(int pUpAxis, int pFrontAxis) {
  const long long lDistance = pUpAxis > pFrontAxis
                                  ? static_cast<long long>(pUpAxis) - pFrontAxis
                                  : static_cast<long long>(pFrontAxis) - pUpAxis;
  const int lS1 = lDistance == 2 ? 1 : -1;
  const int lS2 = pUpAxis < pFrontAxis ? -1 : 1;
  return lS1 * lS2;
}

// Unit factors as constant expressions, so the table never waits on the
// order in which static objects are built.
// -1, 0 or +1 as pValue is below, at or above 0.
int SignOf(int pValue) { return pValue < 0 ? -1 : pValue > 0 ? 1 : 0; }

bool IsAxis(int pAxis) { return pAxis >= 0 && pAxis <= 2; }
bool IsSign(int pSign) { return pSign == 1 || pSign == -1; }

constexpr double kMillimeter = 0.1;
constexpr double kCentimeter = 1.0;
constexpr double kMeter = 100.0;
constexpr double kKilometer = 100000.0;
constexpr double kInch = 2.54;
constexpr double kFoot = 30.48;
constexpr double kMile = 160934.721869444;
constexpr double kYard = 91.44;

constexpr double kUnitTable[] = {kMillimeter, kCentimeter, kMeter, kKilometer,
                                 kInch,       kFoot,       kYard,  kMile};
constexpr int kUnitTableCount = static_cast<int>(sizeof(kUnitTable) / sizeof(kUnitTable[0]));

}  // namespace

KFbxAxisSystem::KFbxAxisSystem(int pUp, int pFront, bool pLeftHanded) {
  // Magnitudes in a wider type: -INT_MIN has no int.
  const long long lUp = pUp < 0 ? -static_cast<long long>(pUp) : pUp;
  const long long lFront = pFront < 0 ? -static_cast<long long>(pFront) : pFront;
  mUpAxis = static_cast<int>(lUp - 1);
  mUpSign = pUp < 0 ? -1 : 1;
  // The two axes other than the up axis, in X, Y, Z order.
  int lCandidates[2];
  int lCount = 0;
  for (int lAxis = 0; lAxis < 3 && lCount < 2; ++lAxis) {
    if (lAxis != mUpAxis) lCandidates[lCount++] = lAxis;
  }
  if (lFront == 2) {
    mFrontAxis = lCandidates[1];
    mCoordAxis = lCandidates[0];
  } else {
    mFrontAxis = lCandidates[0];
    mCoordAxis = lCandidates[1];
  }
  mFrontSign = pFront < 0 ? -1 : 1;
  const int lHanded = pLeftHanded ? -1 : 1;
  mCoordSign = mUpSign * mFrontSign * AxisOrderSign(mUpAxis, mFrontAxis) * lHanded;
}

KFbxAxisSystem::KFbxAxisSystem(const KFbxAxisSystem& pOther) { Copy(pOther); }

KFbxAxisSystem& KFbxAxisSystem::operator=(const KFbxAxisSystem& pOther) {
  Copy(pOther);
  return *this;
}

KFbxAxisSystem::~KFbxAxisSystem() = default;

void KFbxAxisSystem::Copy(const KFbxAxisSystem& pOther) {
  SetFields(pOther.mUpAxis, pOther.mUpSign, pOther.mFrontAxis, pOther.mFrontSign,
            pOther.mCoordAxis, pOther.mCoordSign);
}

void KFbxAxisSystem::SetFields(int pUpAxis, int pUpSign, int pFrontAxis, int pFrontSign,
                               int pCoordAxis, int pCoordSign) {
  mUpAxis = pUpAxis;
  mUpSign = pUpSign;
  mFrontAxis = pFrontAxis;
  mFrontSign = pFrontSign;
  mCoordAxis = pCoordAxis;
  mCoordSign = pCoordSign;
}

int KFbxAxisSystem::GetUpAxis(int& pSign) const {
  pSign = mUpSign;
  return IsAxis(mUpAxis) ? mUpAxis + 1 : 0;
}

bool KFbxAxisSystem::IsLeftHanded() const {
  // The signs as -1, 0 or +1: stored fields of any value multiply without
  // overflow.
  const int lProduct = SignOf(mCoordSign) * SignOf(mFrontSign) * SignOf(mUpSign) *
                       AxisOrderSign(mUpAxis, mFrontAxis);
  return lProduct != 1;
}

bool KFbxAxisSystem::IsValid() const {
  return IsAxis(mUpAxis) && IsAxis(mFrontAxis) && IsAxis(mCoordAxis) && mUpAxis != mFrontAxis &&
         mUpAxis != mCoordAxis && mFrontAxis != mCoordAxis && IsSign(mUpSign) &&
         IsSign(mFrontSign) && IsSign(mCoordSign);
}

const KFbxAxisSystem& KFbxAxisSystem::GetPredefined(int pNumber) {
  static const KFbxAxisSystem sSystems[7] = {
      KFbxAxisSystem(3, -2, false), KFbxAxisSystem(2, 2, false), KFbxAxisSystem(3, -2, false),
      KFbxAxisSystem(2, 2, false),  KFbxAxisSystem(2, 2, false), KFbxAxisSystem(2, 2, true),
      KFbxAxisSystem(2, 2, true)};
  if (pNumber < 1 || pNumber > 7) pNumber = 4;
  return sSystems[pNumber - 1];
}

const KFbxUnitScale KFbxUnitScale::Millimeter(kMillimeter);
const KFbxUnitScale KFbxUnitScale::Centimeter(kCentimeter);
const KFbxUnitScale KFbxUnitScale::Meter(kMeter);
const KFbxUnitScale KFbxUnitScale::Kilometer(kKilometer);
const KFbxUnitScale KFbxUnitScale::Inch(kInch);
const KFbxUnitScale KFbxUnitScale::Foot(kFoot);
const KFbxUnitScale KFbxUnitScale::Mile(kMile);
const KFbxUnitScale KFbxUnitScale::Yard(kYard);

int GetFbxUnitScaleTableCount() { return kUnitTableCount; }

KFbxUnitScale GetFbxUnitScaleTableEntry(int pIndex) {
  if (pIndex < 0 || pIndex >= kUnitTableCount) return KFbxUnitScale(kCentimeter);
  return KFbxUnitScale(kUnitTable[pIndex]);
}

}  // namespace zevude_2006_11_1
