/*
 * Gives a pivot set its defaults; the constructor only calls Reset, so a new set and a reset one
 * hold the same values.
 */
#include "core/base/kfbxnodepivotset.h"

namespace zevude_2006_11_1 {

KFbxNodePivotSet::KFbxNodePivotSet() { Reset(); }

void KFbxNodePivotSet::Reset() {
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  mRotationOffset = lZero;
  mRotationPivot = lZero;
  mPreRotation = lZero;
  mPostRotation = lZero;
  mScalingOffset = lZero;
  mScalingPivot = lZero;
  mGeometricTranslation = lZero;
  mGeometricRotation = lZero;
  // Scaling is neutral at 1, where the other vectors are neutral at 0.
  mGeometricScaling.SetOnes();
  mRotationOrder = 0;
  mRotationSpaceForLimitOnly = false;
  mQuaternionInterpolation = false;
  mPivotState = 1;
}

}  // namespace zevude_2006_11_1
