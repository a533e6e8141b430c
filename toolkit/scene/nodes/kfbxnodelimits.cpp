/*
 * Lays three limit views, for translation, rotation and scaling, over a node's own transform data
 * and lets a caller drive them by kind number. The accessor keeps no limit values itself: a call
 * picks the view for its kind, or goes to the node where the value lives in pivot set 0, as
 * pre-rotation, post-rotation and rotation order do. A null limit set, an unknown kind or a
 * missing node leads to no action or a neutral result.
 */
#include "scene/nodes/kfbxnodelimits.h"

#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

// --- limit set ---------------------------------------------------------------------------

KFbxNodeLimitSet::KFbxNodeLimitSet(KFbxNode* pNode)
    : mTranslationLimits(pNode ? &pNode->mTransformData : nullptr, eFbxLimitTranslation),
      mRotationLimits(pNode ? &pNode->mTransformData : nullptr, eFbxLimitRotation),
      mScalingLimits(pNode ? &pNode->mTransformData : nullptr, eFbxLimitScaling),
      mNode(pNode) {
  KZevUdeManager* const lManager = pNode ? pNode->GetZevUdeManager() : nullptr;
  for (int lKind = eFbxLimitTranslation; lKind <= eFbxLimitScaling; ++lKind) {
    KFbxLimits* lLimits = GetLimits(lKind);
    // The views write the node's data as the node's own setters do; only
    // handing it out makes it shared.
    if (pNode) {
      lLimits->SetSharedMark(&pNode->mTransformDataShared);
      if (lManager) lLimits->SetTransformCacheClock(&lManager->GetTransformCacheClock());
    }
    lLimits->Deactivate();
  }
}

KFbxLimits* KFbxNodeLimitSet::GetLimits(int pKind) {
  switch (pKind) {
    case eFbxLimitTranslation:
      return &mTranslationLimits;
    case eFbxLimitRotation:
      return &mRotationLimits;
    case eFbxLimitScaling:
      return &mScalingLimits;
    default:
      return nullptr;
  }
}

// --- accessor ---------------------------------------------------------------------------

KFbxNodeLimitsIO::KFbxNodeLimitsIO(KFbxNodeLimitSet* pLimitSet)
    : mLimitSet(pLimitSet), mScale(1.0) {}

KFbxLimits* KFbxNodeLimitsIO::GetLimits(int pKind) const {
  return mLimitSet ? mLimitSet->GetLimits(pKind) : nullptr;
}

KFbxNode* KFbxNodeLimitsIO::GetNode() const { return mLimitSet ? mLimitSet->mNode : nullptr; }

void KFbxNodeLimitsIO::SetLimitActive(int pKind, bool pAuto) {
  KFbxLimits* lLimits = GetLimits(pKind);
  if (!lLimits) return;
  lLimits->SetActive(!pAuto);
  // An active rotation limit also turns on the node's rotation-space-for-limit-only flag.
  // Switching back to auto clears the active flag alone and leaves that node flag as it was.
  if (pKind == eFbxLimitRotation && !pAuto) {
    if (KFbxNode* lNode = GetNode()) lNode->SetRotationSpaceForLimitOnly(0, true);
  }
}

bool KFbxNodeLimitsIO::IsAuto(int pKind) const {
  const KFbxLimits* lLimits = GetLimits(pKind);
  return !lLimits || !lLimits->GetActive();
}

void KFbxNodeLimitsIO::SetEnable(int pKind, bool pEnable) {
  KFbxLimits* lLimits = GetLimits(pKind);
  // The test is against any of the six bound flags. With just minimum X set, enabling changes
  // nothing and the partial choice survives, while disabling clears all six.
  if (!lLimits || lLimits->IsLimitActive() == pEnable) return;
  lLimits->SetLimitMinActive(pEnable, pEnable, pEnable);
  lLimits->SetLimitMaxActive(pEnable, pEnable, pEnable);
}

bool KFbxNodeLimitsIO::GetEnable(int pKind) const {
  const KFbxLimits* lLimits = GetLimits(pKind);
  return lLimits && lLimits->IsLimitActive();
}

void KFbxNodeLimitsIO::SetDefault(int pKind, const KgeTVector& pValue) {
  // Rotation keeps its default in the pre-rotation, so its minimum and maximum stay untouched
  // here. For the other kinds both bounds collapse onto pValue, which is why GetDefault can answer
  // with the minimum.
  if (pKind == eFbxLimitRotation) {
    if (KFbxNode* lNode = GetNode()) lNode->SetPreRotation(0, pValue);
    return;
  }
  if (KFbxLimits* lLimits = GetLimits(pKind)) {
    lLimits->SetLimitMin(pValue);
    lLimits->SetLimitMax(pValue);
  }
}

KgeTVector KFbxNodeLimitsIO::GetDefault(int pKind) const {
  if (pKind == eFbxLimitRotation) {
    KFbxNode* lNode = GetNode();
    return lNode ? lNode->GetPreRotation(0) : KgeTVector();
  }
  return GetMin(pKind);
}

KgeTVector KFbxNodeLimitsIO::GetMin(int pKind) const {
  const KFbxLimits* lLimits = GetLimits(pKind);
  return lLimits ? lLimits->GetLimitMin() : KgeTVector();
}

void KFbxNodeLimitsIO::SetMax(int pKind, const KgeTVector& pValue) {
  if (KFbxLimits* lLimits = GetLimits(pKind)) lLimits->SetLimitMax(pValue);
}

KgeTVector KFbxNodeLimitsIO::GetMax(int pKind) const {
  const KFbxLimits* lLimits = GetLimits(pKind);
  return lLimits ? lLimits->GetLimitMax() : KgeTVector();
}

void KFbxNodeLimitsIO::SetEulerRotation(bool pEuler) {
  // The node setter also updates the transform data, where the order is held doubled: 6 becomes
  // 12.
  if (KFbxNode* lNode = GetNode()) lNode->SetRotationOrder(0, pEuler ? 0 : 6);
}

bool KFbxNodeLimitsIO::IsEulerRotation() const { return !IsSphericRotation(); }

bool KFbxNodeLimitsIO::IsSphericRotation() const {
  KFbxNode* lNode = GetNode();
  // Without a node this is false, so IsEulerRotation gives true. Any order other than 6, such as
  // 3, also counts as Euler.
  if (!lNode) return false;
  int lOrder = 0;
  lNode->GetRotationOrder(0, lOrder);
  return lOrder == 6;
}

void KFbxNodeLimitsIO::SetPostRotation(const KgeTVector& pValue) {
  if (KFbxNode* lNode = GetNode()) lNode->SetPostRotation(0, pValue);
}

KgeTVector KFbxNodeLimitsIO::GetPostRotation() const {
  KFbxNode* lNode = GetNode();
  return lNode ? lNode->GetPostRotation(0) : KgeTVector();
}

}  // namespace zevude_2006_11_1
