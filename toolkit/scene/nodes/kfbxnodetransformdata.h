#ifndef ZEVUDE_SCENE_KFBXNODETRANSFORMDATA_H
#define ZEVUDE_SCENE_KFBXNODETRANSFORMDATA_H

#include "core/base/kfbxlimitblock.h"
#include "core/base/kfbxnodepivotset.h"
#include "core/base/kfbxnoderotation.h"
#include "core/base/kgepivots.h"

namespace zevude_2006_11_1 {

// The limit kinds of a node (KFbxLimits, KFbxNodeLimitsIO).
enum EFbxLimitKind {
  eFbxLimitTranslation = 0,
  eFbxLimitRotation = 1,
  eFbxLimitScaling = 2,
};

// The working copy of a node's transform setting that evaluation reads: the
// pivot record (flags, inherit type in mMode, offsets and pivots, the
// rotation-space-for-limit-only flag), the rotation record (order, pre- and
// post-rotation, rotation limits) and the translation and scaling limits.
// The node's pivot set 0 and this record change together; evaluating with
// pivot set 1 loads that set here for the time of the computation.
// A plain value record, copied by value.
class KFbxNodeTransformData : public KgePivots {
 public:
  KFbxNodeRotation mRotation;
  // Inactive, bounds (0, 0, 0).
  KFbxLimitBlock mTranslationLimits;
  // Inactive, bounds (1, 1, 1).
  KFbxLimitBlock mScalingLimits;

  // Every default: no pivot flags, inherit type 0, order XYZ without pre- or
  // post-rotation, all limits inactive and without bounds.
  KFbxNodeTransformData();

  // The limit block of a kind (EFbxLimitKind); null for another kind.
  KFbxLimitBlock* GetLimitBlock(int pKind);
  const KFbxLimitBlock* GetLimitBlock(int pKind) const;
};

// Loads a pivot set into pData: the order code (twice the set's order), the
// limit-only flag, the offsets and pivots with their flags, the pre- and
// post-rotation. The geometric values, the quaternion flag, the state, the
// inherit type and the limits are left alone.
void LoadPivotSet(KFbxNodeTransformData& pData, const KFbxNodePivotSet& pSet);

}  // namespace zevude_2006_11_1

#endif
