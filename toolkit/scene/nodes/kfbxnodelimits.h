#ifndef ZEVUDE_SCENE_KFBXNODELIMITS_H
#define ZEVUDE_SCENE_KFBXNODELIMITS_H

#include "core/base/kgevector.h"
#include "scene/nodes/kfbxlimits.h"

namespace zevude_2006_11_1 {

class KFbxNode;

// A node's three limit views (translation, rotation, scaling) over its own
// transform data. The node owns its limit set and makes it when it is made.
class KFbxNodeLimitSet {
 public:
  // The three views over pNode's transform data, kinds 0, 1, 2, with every
  // active and bound flag cleared. With a null node each view owns fresh
  // data of its own.
  explicit KFbxNodeLimitSet(KFbxNode* pNode);

  KFbxNodeLimitSet(const KFbxNodeLimitSet&) = delete;
  KFbxNodeLimitSet& operator=(const KFbxNodeLimitSet&) = delete;

  // Flag 1 (active) of each kind's block.
  void SetTranslationLimitActive(bool pActive) { mTranslationLimits.SetActive(pActive); }
  bool GetTranslationLimitActive() const { return mTranslationLimits.GetActive(); }
  void SetRotationLimitActive(bool pActive) { mRotationLimits.SetActive(pActive); }
  bool GetRotationLimitActive() const { return mRotationLimits.GetActive(); }
  void SetScalingLimitActive(bool pActive) { mScalingLimits.SetActive(pActive); }
  bool GetScalingLimitActive() const { return mScalingLimits.GetActive(); }
  // The view of a kind (EFbxLimitKind); null for another kind.
  KFbxLimits* GetLimits(int pKind);

  KFbxLimits mTranslationLimits;
  KFbxLimits mRotationLimits;
  KFbxLimits mScalingLimits;
  KFbxNode* mNode;
};

// The accessor the FBX reader and writer move a node's "Limits" data with
// (kinds: 0 translation, 1 rotation, 2 scaling). Operations on another kind
// do nothing and read as false, true for IsAuto, or zero; those that reach
// the node's pivot set 0 do nothing for a limit set without node.
class KFbxNodeLimitsIO {
 public:
  // pLimitSet is not owned (may be null: everything then does nothing);
  // scale 1.0.
  explicit KFbxNodeLimitsIO(KFbxNodeLimitSet* pLimitSet);

  // The kind's active flag becomes !pAuto; for rotation, a false pAuto also
  // sets the rotation-space-for-limit-only flag of pivot set 0.
  void SetLimitActive(int pKind, bool pAuto);
  // True when the kind's active flag is clear (and for another kind).
  bool IsAuto(int pKind) const;
  // When the kind's bounds (any of the six flags) differ from pEnable, all
  // six bound flags become pEnable.
  void SetEnable(int pKind, bool pEnable);
  bool GetEnable(int pKind) const;
  // Translation and scaling: both bounds become pValue (x, y, z); rotation:
  // pivot set 0's pre-rotation.
  void SetDefault(int pKind, const KgeTVector& pValue);
  // Translation and scaling: the minimum; rotation: pivot set 0's
  // pre-rotation.
  KgeTVector GetDefault(int pKind) const;
  KgeTVector GetMin(int pKind) const;
  void SetMax(int pKind, const KgeTVector& pValue);
  KgeTVector GetMax(int pKind) const;
  // Pivot set 0's rotation order: 0 "Euler XYZ" for true, 6 "Spheric XYZ"
  // for false.
  void SetEulerRotation(bool pEuler);
  bool IsEulerRotation() const;
  bool IsSphericRotation() const;
  // Pivot set 0's post-rotation.
  void SetPostRotation(const KgeTVector& pValue);
  KgeTVector GetPostRotation() const;
  // A factor kept for the reader and writer; the accessor does not use it.
  void SetScale(double pScale) { mScale = pScale; }
  double GetScale() const { return mScale; }

 private:
  KFbxLimits* GetLimits(int pKind) const;
  KFbxNode* GetNode() const;

  KFbxNodeLimitSet* mLimitSet;
  double mScale;
};

}  // namespace zevude_2006_11_1

#endif
