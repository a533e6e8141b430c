/*
 * Keeps the offsets and pivots of a node and turns them into an extra translation, and separately
 * combines translation, rotation and scaling into one matrix. The setters go through SetField,
 * which keeps mFlags in step with the values; ComputePivotTranslation reads only flagged vectors,
 * so a vector written directly without its flag has no effect. ComposeMatrix does not add the
 * pivot translation, so a caller that wants it must include it in pT.
 */
#include "core/base/kgepivots.h"

#include "core/base/kgematrixops.h"

namespace zevude_2006_11_1 {

KgePivots::KgePivots()
    : mFlags(0),
      mMode(0),
      mRotationOffset(0.0, 0.0, 0.0, 1.0),
      mRotationPivot(0.0, 0.0, 0.0, 1.0),
      mScalingOffset(0.0, 0.0, 0.0, 1.0),
      mScalingPivot(0.0, 0.0, 0.0, 1.0),
      mRotationSpaceForLimitOnly(false) {}

void KgePivots::SetField(KgeTVector& pField, int pFlag, const KgeTVector& pValue) {
  pField.x = pValue.x;
  pField.y = pValue.y;
  pField.z = pValue.z;
  // The comparison is exact, so -0.0 clears the flag while a tiny value or NaN sets it.
  if (pValue.x != 0.0 || pValue.y != 0.0 || pValue.z != 0.0) {
    mFlags |= pFlag;
  } else {
    mFlags &= ~pFlag;
  }
}

void KgePivots::SetRotationOffset(const KgeTVector& pValue) {
  SetField(mRotationOffset, eRotationOffsetFlag, pValue);
}

void KgePivots::SetRotationPivot(const KgeTVector& pValue) {
  SetField(mRotationPivot, eRotationPivotFlag, pValue);
}

void KgePivots::SetScalingOffset(const KgeTVector& pValue) {
  SetField(mScalingOffset, eScalingOffsetFlag, pValue);
}

void KgePivots::SetScalingPivot(const KgeTVector& pValue) {
  SetField(mScalingPivot, eScalingPivotFlag, pValue);
}

void KgePivots::ComputePivotTranslation(KgeTVector& pOut, const KgeMatrix& pR,
                                        const KgeMatrix& pS) const {
  KgeTVector v(0.0, 0.0, 0.0, 0.0);
  if (mFlags & eScalingPivotFlag) {
    // Shift that holds the pivot still under scaling: a pivot at x = 3 scaled by 2 would land at
    // 6, and (1 - 2) * 3 = -3 brings it back.
    v.x = (1.0 - pS.m[0]) * mScalingPivot.x;
    v.y = (1.0 - pS.m[5]) * mScalingPivot.y;
    v.z = (1.0 - pS.m[10]) * mScalingPivot.z;
  }
  if (mFlags & eScalingOffsetFlag) v += mScalingOffset;
  if (mFlags & eRotationPivotFlag) {
    // Turning about a pivot means moving it to the origin, rotating and moving back. With v = 0,
    // pivot (1, 0, 0) and 90 degrees about Z, v becomes (-1, 0, 0), then (0, -1, 0), then (1, -1,
    // 0).
    v = v - mRotationPivot;
    KgeMatrixRotateVector(v, pR, v);
    v += mRotationPivot;
  } else if (mFlags & (eScalingOffsetFlag | eScalingPivotFlag)) {
    KgeMatrixRotateVector(v, pR, v);
  }
  if (mFlags & eRotationOffsetFlag) v += mRotationOffset;
  pOut.x = v.x;
  pOut.y = v.y;
  pOut.z = v.z;
}

KgeTVector KgePivots::ComputePivotTranslation(const KgeMatrix& pR, const KgeMatrix& pS) const {
  KgeTVector lResult;
  ComputePivotTranslation(lResult, pR, pS);
  return lResult;
}

void KgePivots::ComposeMatrix(KgeMatrix& pOut, const KgeTVector& pT, const KgeMatrix& pR,
                              const KgeMatrix& pS) const {
  switch (mMode) {
    case 0:
      KgeMatrixFromRST(pOut, pT, pR, KgeTVector(pS.m[0], pS.m[5], pS.m[10], 0.0));
      break;
    case 1:
    case 2: {
      // Copies, since pOut may be pR or pS.
      const KgeMatrix lR(pR), lS(pS);
      // This also makes the 3x3 part the identity, so the first product below yields R3 and the
      // second puts S3 on its left. Swapping the two would give R3.S3, which scales after turning.
      pOut.SetTranslationOnly(pT);
      KgeMatrixMultiplyRotation(pOut, pOut, lR);
      KgeMatrixMultiplyRotation(pOut, pOut, lS);
      break;
    }
    default:
      break;
  }
}

}  // namespace zevude_2006_11_1
