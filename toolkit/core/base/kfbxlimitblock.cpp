/*
 * Packs a block's switches into one integer and clamps three doubles by the bounds whose bits are
 * set. The setters and getters touch only the bits, so a bound's value and its switch change
 * independently. The vector form of ApplyLimits goes through the array form.
 */
#include "core/base/kfbxlimitblock.h"

namespace zevude_2006_11_1 {

KFbxLimitBlock::KFbxLimitBlock()
    : mFlags(0),
      mMinimum(0.0, 0.0, 0.0, 1.0),
      mMaximum(0.0, 0.0, 0.0, 1.0),
      mSpare(0.0, 0.0, 0.0, 1.0) {}

KFbxLimitBlock::KFbxLimitBlock(double pBound)
    : mFlags(0),
      mMinimum(pBound, pBound, pBound, 1.0),
      mMaximum(pBound, pBound, pBound, 1.0),
      mSpare(0.0, 0.0, 0.0, 1.0) {}

void KFbxLimitBlock::SetMinimumActive(bool pX, bool pY, bool pZ) {
  SetFlags(eMinXFlag, pX);
  SetFlags(eMinYFlag, pY);
  SetFlags(eMinZFlag, pZ);
}

void KFbxLimitBlock::SetMaximumActive(bool pX, bool pY, bool pZ) {
  SetFlags(eMaxXFlag, pX);
  SetFlags(eMaxYFlag, pY);
  SetFlags(eMaxZFlag, pZ);
}

void KFbxLimitBlock::GetMinimumActive(bool& pX, bool& pY, bool& pZ) const {
  pX = (mFlags & eMinXFlag) != 0;
  pY = (mFlags & eMinYFlag) != 0;
  pZ = (mFlags & eMinZFlag) != 0;
}

void KFbxLimitBlock::GetMaximumActive(bool& pX, bool& pY, bool& pZ) const {
  pX = (mFlags & eMaxXFlag) != 0;
  pY = (mFlags & eMaxYFlag) != 0;
  pZ = (mFlags & eMaxZFlag) != 0;
}

void ApplyLimits(const KFbxLimitBlock& pBlock, double pValue[3]) {
  if (!pBlock.HasBounds()) return;
  for (int i = 0; i < 3; ++i) {
    // The three minimum flags lie on adjacent bits in axis order, as do the maximum flags, so
    // shifting the X flag by i selects the axis: 2 << 2 is 8, the Z minimum.
    if ((pBlock.mFlags & (KFbxLimitBlock::eMinXFlag << i)) && pValue[i] < pBlock.mMinimum[i]) {
      pValue[i] = pBlock.mMinimum[i];
    }
    // Tests the value as the minimum left it: with minimum 5 and maximum 3, an input of 1 becomes
    // 5, then 3.
    if ((pBlock.mFlags & (KFbxLimitBlock::eMaxXFlag << i)) && pValue[i] > pBlock.mMaximum[i]) {
      pValue[i] = pBlock.mMaximum[i];
    }
  }
}

KgeTVector ApplyLimits(const KFbxLimitBlock& pBlock, const KgeTVector& pValue) {
  double lValue[3] = {pValue.x, pValue.y, pValue.z};
  ApplyLimits(pBlock, lValue);
  return KgeTVector(lValue[0], lValue[1], lValue[2], pValue.w);
}

}  // namespace zevude_2006_11_1
