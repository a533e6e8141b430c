#include "animation/curves/kfcurvekey.h"

#include <cmath>
#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// Slots 2 to 5 live in bytes 8 to 15, two bytes each.
size_t ScaledSlotOffset(int pSlot) { return 8 + static_cast<size_t>(pSlot - 2) * 2; }

// pValue times 9999 truncated toward zero, saturated to the 16-bit range. A
// product within float precision of a whole step is that step: a value read
// back from a slot (a float near n / 9999) then stores n again instead of
// slipping one step down every time it is copied.
int16_t ToScaled(float pValue) {
  const double lProduct = static_cast<double>(pValue) * 9999.0;
  if (std::isnan(lProduct)) return 0;
  const double lNearest = std::round(lProduct);
  double lScaled = std::fabs(lProduct - lNearest) <= std::fabs(lProduct) * 2.5e-7
                       ? lNearest
                       : std::trunc(lProduct);
  if (lScaled > 32767.0) return 32767;
  if (lScaled < -32768.0) return -32768;
  return static_cast<int16_t>(lScaled);
}

// ToScaled of a constant whose product is positive and within the 16-bit
// range, worked out when compiled (std::round is not constexpr).
constexpr int16_t ToScaledConstant(float pValue) {
  const double lProduct = static_cast<double>(pValue) * 9999.0;
  const double lNearest = static_cast<double>(static_cast<int64_t>(lProduct + 0.5));
  const double lOff = lProduct > lNearest ? lProduct - lNearest : lNearest - lProduct;
  return static_cast<int16_t>(lOff <= lProduct * 2.5e-7
                                  ? lNearest
                                  : static_cast<double>(static_cast<int64_t>(lProduct)));
}

// The default weight as a weight slot stores it.
constexpr int16_t kScaledDefaultWeight = ToScaledConstant(KFCURVE_DEFAULT_WEIGHT);

}  // namespace

void KFCurveKey::Init() {
  mValue = 0.0f;
  mTime = KTime(0);
  mFlags = 0;
}

void KFCurveKey::Set(KTime pTime, float pValue, uint32_t pInterpolation, uint32_t pTangentMode,
                     float pData0, float pData1, uint32_t pTangentWeightMode, float pWeight0,
                     float pWeight1, float pVelocity0, float pVelocity1) {
  mTime = pTime;
  mValue = pValue;
  SetInterpolation(pInterpolation);
  SetTangentMode(pTangentMode);
  SetDataFloat(0, pData0);
  SetDataFloat(1, pData1);
  SetTangentWeightMode(pTangentWeightMode, KFCURVE_WEIGHTED_ALL);
  SetDataFloat(2, pWeight0);
  SetDataFloat(3, pWeight1);
  SetDataFloat(4, pVelocity0);
  SetDataFloat(5, pVelocity1);
  mFlags &= ~KFCURVE_MARKED_ALL;
}

void KFCurveKey::SetTCB(KTime pTime, float pValue, float pData0, float pData1, float pData2) {
  mTime = pTime;
  mValue = pValue;
  SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
  SetTangentMode(KFCURVE_TANGENT_TCB);
  SetDataRaw(0, pData0);
  SetDataRaw(1, pData1);
  SetDataRaw(2, pData2);
  mFlags &= ~KFCURVE_MARKED_ALL;
}

void KFCurveKey::SetInterpolation(uint32_t pInterpolation) {
  if (GetInterpolation() != KFCURVE_INTERPOLATION_CUBIC &&
      (pInterpolation & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC) {
    // The default weights and no velocities (SetDataFloat of constants).
    SetTangentWeightMode(KFCURVE_WEIGHTED_NONE, KFCURVE_WEIGHTED_ALL);
    const int16_t lSlots[4] = {kScaledDefaultWeight, kScaledDefaultWeight, 0, 0};
    std::memcpy(mData + ScaledSlotOffset(2), lSlots, sizeof(lSlots));
    SetTangentVelocityMode(KFCURVE_VELOCITY_NONE, KFCURVE_VELOCITY_ALL);
  }
  mFlags = (mFlags & ~KFCURVE_INTERPOLATION_ALL) | (pInterpolation & KFCURVE_INTERPOLATION_ALL);
}

void KFCurveKey::SetTangentVelocityMode(uint32_t pMode, uint32_t pMask) {
  pMask &= KFCURVE_VELOCITY_ALL;
  mFlags = (mFlags & ~pMask) | (pMode & pMask);
}

void KFCurveKey::SetSelected(bool pSelected) {
  mFlags &= ~KFCURVE_SELECT_ALL;
  if (pSelected) mFlags |= KFCURVE_SELECT_POINT;
}

void KFCurveKey::SetBreak(bool pBreak) {
  if (pBreak) {
    mFlags |= KFCURVE_TANGENT_BREAK;
  } else {
    mFlags &= ~KFCURVE_TANGENT_BREAK;
  }
}

void KFCurveKey::MultDerivative(float pFactor) {
  uint32_t lMode = GetTangentMode();
  if (GetInterpolation() == KFCURVE_INTERPOLATION_CUBIC &&
      (lMode == KFCURVE_TANGENT_USER || lMode == KFCURVE_TANGENT_USER_BREAK)) {
    SetDataFloat(0, GetDataFloat(0) * pFactor);
    SetDataFloat(1, GetDataFloat(1) * pFactor);
  }
}

float KFCurveKey::GetScaledData(int pSlot) const {
  if (pSlot < 2 || pSlot > 5) return 0.0f;
  int16_t lScaled;
  std::memcpy(&lScaled, mData + ScaledSlotOffset(pSlot), sizeof(lScaled));
  return static_cast<float>(lScaled / 9999.0);
}

void KFCurveKey::SetScaledData(int pSlot, float pValue) {
  if (pSlot < 2 || pSlot > 5) return;
  if (pSlot <= 3) {
    if (static_cast<double>(pValue) > KFCURVE_MAX_WEIGHT) pValue = static_cast<float>(KFCURVE_MAX_WEIGHT);
    if (static_cast<double>(pValue) < KFCURVE_MIN_WEIGHT || std::isnan(pValue))
      pValue = static_cast<float>(KFCURVE_MIN_WEIGHT);
  }
  int16_t lScaled = ToScaled(pValue);
  std::memcpy(mData + ScaledSlotOffset(pSlot), &lScaled, sizeof(lScaled));
}

}  // namespace zevude_2006_11_1
