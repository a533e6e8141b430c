#ifndef ZEVUDE_CORE_KFBXNODEPIVOTSET_H
#define ZEVUDE_CORE_KFBXNODEPIVOTSET_H

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// One of the two pivot sets a node keeps (set 0 the one the node evaluates,
// set 1 the target arrangement of its pivot conversion).
class KFbxNodePivotSet {
 public:
  KgeTVector mRotationOffset;
  KgeTVector mRotationPivot;
  KgeTVector mPreRotation;
  KgeTVector mPostRotation;
  KgeTVector mScalingOffset;
  KgeTVector mScalingPivot;
  KgeTVector mGeometricTranslation;
  KgeTVector mGeometricRotation;
  KgeTVector mGeometricScaling;
  // Rotation-order enumeration value of nodes (0 Euler XYZ).
  int mRotationOrder;
  bool mRotationSpaceForLimitOnly;
  bool mQuaternionInterpolation;
  // 0 enabled, 1 (the initial value) disabled.
  int mPivotState;

  // The defaults, as Reset gives them.
  KFbxNodePivotSet();

  // Every vector (0, 0, 0, 1) except the geometric scaling (1, 1, 1, 1);
  // rotation order 0, both flags false, pivot state 1.
  void Reset();
};

}  // namespace zevude_2006_11_1

#endif
