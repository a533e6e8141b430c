#include <new>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/ktransformcache.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {

namespace {

const KFbxNodePivotSet& DefaultPivotSet() {
  static const KFbxNodePivotSet sDefaults;
  return sDefaults;
}

// x, y, z of pValue differ from pReference by more than 1e-6 somewhere.
bool Differs(const KgeTVector& pValue, double pReference) {
  return KgeTVector::CompareXYZ(pValue, KgeTVector(pReference, pReference, pReference, 0.0),
                                1e-6) != 0;
}

// Writes a stored value without events (the exchange with the pivot sets
// bypasses the property events).
template <typename T>
void Store(KStoredProperty<T>& pProperty, const T& pValue) {
  pProperty.StoreValue(pValue);
}

// The limit properties of one kind, in the node's implementation object.
struct LimitProperties {
  KStoredProperty<bool>* mActive;
  KStoredProperty<KgeTVector>* mMin;
  KStoredProperty<KgeTVector>* mMax;
  KStoredProperty<bool>* mMinFlags[3];
  KStoredProperty<bool>* mMaxFlags[3];
};

LimitProperties LimitPropertiesOf(KFbxNode_internal& pBody, int pKind) {
  switch (pKind) {
    case eFbxLimitTranslation:
      return {&pBody.mTranslationActive,
              &pBody.mTranslationMin,
              &pBody.mTranslationMax,
              {&pBody.mTranslationMinX, &pBody.mTranslationMinY, &pBody.mTranslationMinZ},
              {&pBody.mTranslationMaxX, &pBody.mTranslationMaxY, &pBody.mTranslationMaxZ}};
    case eFbxLimitRotation:
      return {&pBody.mRotationActive,
              &pBody.mRotationMin,
              &pBody.mRotationMax,
              {&pBody.mRotationMinX, &pBody.mRotationMinY, &pBody.mRotationMinZ},
              {&pBody.mRotationMaxX, &pBody.mRotationMaxY, &pBody.mRotationMaxZ}};
    default:
      return {&pBody.mScalingActive,
              &pBody.mScalingMin,
              &pBody.mScalingMax,
              {&pBody.mScalingMinX, &pBody.mScalingMinY, &pBody.mScalingMinZ},
              {&pBody.mScalingMaxX, &pBody.mScalingMaxY, &pBody.mScalingMaxZ}};
  }
}

// The block a kind's limit properties describe.
KFbxLimitBlock BlockFromProperties(const LimitProperties& pProperties,
                                   const KFbxLimitBlock& pCurrent) {
  KFbxLimitBlock lBlock(pCurrent);
  lBlock.SetActive(pProperties.mActive->GetStoredValue());
  lBlock.SetMinimumActive(pProperties.mMinFlags[0]->GetStoredValue(),
                          pProperties.mMinFlags[1]->GetStoredValue(),
                          pProperties.mMinFlags[2]->GetStoredValue());
  lBlock.SetMaximumActive(pProperties.mMaxFlags[0]->GetStoredValue(),
                          pProperties.mMaxFlags[1]->GetStoredValue(),
                          pProperties.mMaxFlags[2]->GetStoredValue());
  const KgeTVector& lMin = pProperties.mMin->GetStoredValue();
  const KgeTVector& lMax = pProperties.mMax->GetStoredValue();
  lBlock.mMinimum.Set(lMin.x, lMin.y, lMin.z, lBlock.mMinimum.w);
  lBlock.mMaximum.Set(lMax.x, lMax.y, lMax.z, lBlock.mMaximum.w);
  return lBlock;
}

}  // namespace

// --- pivot sets -----------------------------------------------------------------------

KFbxNodePivotSet* KFbxNode::GetPivotSet(int pPivotSet) {
  // Every caller of the writable form writes the set: kept placements made
  // with the old values go.
  InvalidateTransformCaches();
  if (pPivotSet == 0) return &mPivotSet0;
  if (pPivotSet != 1) return nullptr;
  if (!mPivotSet1) mPivotSet1.reset(new (std::nothrow) KFbxNodePivotSet());
  return mPivotSet1.get();
}

const KFbxNodePivotSet* KFbxNode::GetPivotSet(int pPivotSet) const {
  if (pPivotSet == 0) return &mPivotSet0;
  if (pPivotSet != 1) return nullptr;
  return mPivotSet1 ? mPivotSet1.get() : &DefaultPivotSet();
}

KFbxNodeTransformData& KFbxNode::GetTransformData() {
  mTransformDataShared = true;
  InvalidateTransformCaches();
  return mTransformData;
}

void KFbxNode::SetPivotState(int pPivotSet, int pState) {
  if (KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet)) lSet->mPivotState = pState;
}

int KFbxNode::GetPivotState(int pPivotSet) const {
  const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  return (lSet ? *lSet : DefaultPivotSet()).mPivotState;
}

void KFbxNode::SetRotationOrder(int pPivotSet, int pOrder) {
  KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  if (!lSet || pOrder < eEULER_XYZ || pOrder > eSPHERIC_XYZ) return;
  lSet->mRotationOrder = pOrder;
  if (pPivotSet == 0) mTransformData.mRotation.mOrder.mOrder = 2 * pOrder;
}

void KFbxNode::GetRotationOrder(int pPivotSet, int& pOrder) const {
  const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  pOrder = (lSet ? *lSet : DefaultPivotSet()).mRotationOrder;
}

void KFbxNode::SetRotationSpaceForLimitOnly(int pPivotSet, bool pLimitOnly) {
  KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  if (!lSet) return;
  lSet->mRotationSpaceForLimitOnly = pLimitOnly;
  if (pPivotSet == 0) mTransformData.mRotationSpaceForLimitOnly = pLimitOnly;
}

bool KFbxNode::GetRotationSpaceForLimitOnly(int pPivotSet) const {
  const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  return (lSet ? *lSet : DefaultPivotSet()).mRotationSpaceForLimitOnly;
}

void KFbxNode::SetQuaternionInterpolate(int pPivotSet, bool pQuaternion) {
  if (KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet)) lSet->mQuaternionInterpolation = pQuaternion;
}

bool KFbxNode::GetQuaternionInterpolate(int pPivotSet) const {
  const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  return (lSet ? *lSet : DefaultPivotSet()).mQuaternionInterpolation;
}

// The vector setters: the set's field, and for set 0 the transform data.
#define ZEVUDE_PIVOT_VECTOR(NAME, FIELD, SET0)                                  \
  void KFbxNode::Set##NAME(int pPivotSet, const KgeTVector& pVector) {         \
    KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);                            \
    if (!lSet) return;                                                          \
    lSet->FIELD = pVector;                                                      \
    if (pPivotSet == 0) SET0;                                                   \
  }                                                                             \
  const KgeTVector& KFbxNode::Get##NAME(int pPivotSet) const {                 \
    const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);                      \
    return (lSet ? *lSet : DefaultPivotSet()).FIELD;                            \
  }
ZEVUDE_PIVOT_VECTOR(RotationOffset, mRotationOffset, mTransformData.SetRotationOffset(pVector))
ZEVUDE_PIVOT_VECTOR(RotationPivot, mRotationPivot, mTransformData.SetRotationPivot(pVector))
ZEVUDE_PIVOT_VECTOR(ScalingOffset, mScalingOffset, mTransformData.SetScalingOffset(pVector))
ZEVUDE_PIVOT_VECTOR(ScalingPivot, mScalingPivot, mTransformData.SetScalingPivot(pVector))
ZEVUDE_PIVOT_VECTOR(PreRotation, mPreRotation, mTransformData.mRotation.SetPreRotation(pVector))
ZEVUDE_PIVOT_VECTOR(PostRotation, mPostRotation,
                    mTransformData.mRotation.SetPostRotation(pVector))
#undef ZEVUDE_PIVOT_VECTOR

#define ZEVUDE_GEOMETRIC_VECTOR(NAME, FIELD)                                 \
  void KFbxNode::Set##NAME(int pPivotSet, const KgeTVector& pVector) {      \
    if (KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet)) lSet->FIELD = pVector; \
  }                                                                          \
  KgeTVector KFbxNode::Get##NAME(int pPivotSet) const {                     \
    const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);                   \
    return (lSet ? *lSet : DefaultPivotSet()).FIELD;                         \
  }
ZEVUDE_GEOMETRIC_VECTOR(GeometricTranslation, mGeometricTranslation)
ZEVUDE_GEOMETRIC_VECTOR(GeometricRotation, mGeometricRotation)
ZEVUDE_GEOMETRIC_VECTOR(GeometricScaling, mGeometricScaling)
#undef ZEVUDE_GEOMETRIC_VECTOR

void KFbxNode::SelectPivotSet(int pPivotSet) {
  InvalidateTransformCaches();
  const KFbxNode* lThis = this;
  if (const KFbxNodePivotSet* lSet = lThis->GetPivotSet(pPivotSet)) {
    LoadPivotSet(mTransformData, *lSet);
  }
}

void KFbxNode::ResetPivotSet(int pPivotSet) {
  if (pPivotSet != 0 && pPivotSet != 1) return;
  const KgeTVector lZero(0.0, 0.0, 0.0, 0.0);
  std::vector<KFbxNode*> lPending(1, this);
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    lNode->SetRotationOrder(pPivotSet, eEULER_XYZ);
    lNode->SetRotationOffset(pPivotSet, lZero);
    lNode->SetRotationPivot(pPivotSet, lZero);
    lNode->SetPreRotation(pPivotSet, lZero);
    lNode->SetPostRotation(pPivotSet, lZero);
    lNode->SetScalingOffset(pPivotSet, lZero);
    lNode->SetScalingPivot(pPivotSet, lZero);
    lNode->SetGeometricTranslation(pPivotSet, lZero);
    lNode->SetGeometricRotation(pPivotSet, lZero);
    lNode->SetGeometricScaling(pPivotSet, KgeTVector(1.0, 1.0, 1.0, 1.0));
    lNode->SetRotationSpaceForLimitOnly(pPivotSet, false);
    lNode->SetQuaternionInterpolate(pPivotSet, false);
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
}

// --- inherit type and rotation activity ------------------------------------------------

void KFbxNode::SetTransformInheritType(int pInheritType) {
  if (pInheritType < eINHERIT_RrSs || pInheritType > eINHERIT_Rrs || !mNodeInternal) return;
  const ETransformInheritType lType = static_cast<ETransformInheritType>(pInheritType);
  mNodeInternal->mInheritType.SetValue(&lType);
  mTransformData.mMode = pInheritType;
  InvalidateTransformCaches();
}

void KFbxNode::GetTransformInheritType(int& pInheritType) const {
  pInheritType = mNodeInternal ? mNodeInternal->mInheritType.GetStoredValue() : 0;
}

void KFbxNode::SetRotationActive(bool pActive) {
  InvalidateTransformCaches();
  if (mLimitSet) mLimitSet->SetRotationLimitActive(pActive);
  if (mNodeInternal) mNodeInternal->mRotationActive.SetValue(&pActive);
}

bool KFbxNode::GetRotationActive() const {
  return mNodeInternal && mNodeInternal->mRotationActive.GetStoredValue();
}

// --- defaults and the exchange with the properties ----------------------------------------

void KFbxNode::ResetTransformDefaults() {
  InvalidateTransformCaches();
  mPivotSet0.Reset();
  // A set 1 never written holds the defaults already.
  if (mPivotSet1) mPivotSet1->Reset();
  mTransformData = KFbxNodeTransformData();
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  const KgeTVector lOnes(1.0, 1.0, 1.0, 1.0);
  for (KStoredProperty<KgeTVector>* lVector :
       {&lBody.mRotationOffset, &lBody.mRotationPivot, &lBody.mScalingOffset,
        &lBody.mScalingPivot, &lBody.mTranslationMin, &lBody.mTranslationMax,
        &lBody.mPreRotation, &lBody.mPostRotation, &lBody.mRotationMin, &lBody.mRotationMax,
        &lBody.mScalingMin, &lBody.mScalingMax, &lBody.mGeometricTranslation,
        &lBody.mGeometricRotation}) {
    Store(*lVector, lZero);
  }
  Store(lBody.mGeometricScaling, lOnes);
  for (KStoredProperty<bool>* lFlag :
       {&lBody.mTranslationActive, &lBody.mTranslationMinX, &lBody.mTranslationMinY,
        &lBody.mTranslationMinZ, &lBody.mTranslationMaxX, &lBody.mTranslationMaxY,
        &lBody.mTranslationMaxZ, &lBody.mRotationSpaceForLimitOnly, &lBody.mRotationActive,
        &lBody.mRotationMinX, &lBody.mRotationMinY, &lBody.mRotationMinZ, &lBody.mRotationMaxX,
        &lBody.mRotationMaxY, &lBody.mRotationMaxZ, &lBody.mScalingActive, &lBody.mScalingMinX,
        &lBody.mScalingMinY, &lBody.mScalingMinZ, &lBody.mScalingMaxX, &lBody.mScalingMaxY,
        &lBody.mScalingMaxZ}) {
    Store(*lFlag, false);
  }
  Store(lBody.mRotationOrder, eEULER_XYZ);
  Store(lBody.mInheritType, eINHERIT_RrSs);
  Store(lBody.mAxisLen, 10.0);
  // These go through the value operations (with their change events).
  const bool lFalse = false;
  lBody.mQuaternionInterpolate.SetValue(&lFalse);
  const double lZeroStiffness = 0.0;
  lBody.mRotationStiffnessX.SetValue(&lZeroStiffness);
  lBody.mRotationStiffnessY.SetValue(&lZeroStiffness);
  lBody.mRotationStiffnessZ.SetValue(&lZeroStiffness);
}

void KFbxNode::UpdatePropertiesFromPivotsAndLimits() {
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  const KFbxNodePivotSet& lSet = mPivotSet0;
  Store(lBody.mRotationOffset, lSet.mRotationOffset);
  Store(lBody.mRotationPivot, lSet.mRotationPivot);
  Store(lBody.mPreRotation, lSet.mPreRotation);
  Store(lBody.mPostRotation, lSet.mPostRotation);
  Store(lBody.mScalingOffset, lSet.mScalingOffset);
  Store(lBody.mScalingPivot, lSet.mScalingPivot);
  Store(lBody.mGeometricTranslation, lSet.mGeometricTranslation);
  Store(lBody.mGeometricRotation, lSet.mGeometricRotation);
  Store(lBody.mGeometricScaling, lSet.mGeometricScaling);
  Store(lBody.mRotationOrder, static_cast<ERotationOrder>(lSet.mRotationOrder));
  Store(lBody.mRotationSpaceForLimitOnly, lSet.mRotationSpaceForLimitOnly);
  Store(lBody.mQuaternionInterpolate, lSet.mQuaternionInterpolation);
  for (int lKind = eFbxLimitTranslation; lKind <= eFbxLimitScaling; ++lKind) {
    const LimitProperties lProperties = LimitPropertiesOf(lBody, lKind);
    const KFbxLimitBlock& lBlock = *mTransformData.GetLimitBlock(lKind);
    Store(*lProperties.mActive, lBlock.IsActive());
    bool lMin[3], lMax[3];
    lBlock.GetMinimumActive(lMin[0], lMin[1], lMin[2]);
    lBlock.GetMaximumActive(lMax[0], lMax[1], lMax[2]);
    for (int i = 0; i < 3; ++i) {
      Store(*lProperties.mMinFlags[i], lMin[i]);
      Store(*lProperties.mMaxFlags[i], lMax[i]);
    }
    Store(*lProperties.mMin, lBlock.mMinimum);
    Store(*lProperties.mMax, lBlock.mMaximum);
  }
}

void KFbxNode::UpdatePivotsAndLimitsFromProperties() {
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  const bool lQuaternion = lBody.mQuaternionInterpolate.GetStoredValue();
  const int lOrder = lBody.mRotationOrder.GetStoredValue();
  bool lChanged = lOrder != eEULER_XYZ || lQuaternion ||
                  Differs(lBody.mGeometricScaling.GetStoredValue(), 1.0);
  for (const KStoredProperty<KgeTVector>* lVector :
       {&lBody.mRotationOffset, &lBody.mRotationPivot, &lBody.mScalingOffset,
        &lBody.mScalingPivot, &lBody.mPreRotation, &lBody.mPostRotation,
        &lBody.mGeometricTranslation, &lBody.mGeometricRotation}) {
    if (Differs(lVector->GetStoredValue(), 0.0)) lChanged = true;
  }
  if (lChanged) {
    SetRotationOrder(0, lOrder);
    SetRotationOffset(0, lBody.mRotationOffset.GetStoredValue());
    SetRotationPivot(0, lBody.mRotationPivot.GetStoredValue());
    SetPreRotation(0, lBody.mPreRotation.GetStoredValue());
    SetPostRotation(0, lBody.mPostRotation.GetStoredValue());
    SetScalingOffset(0, lBody.mScalingOffset.GetStoredValue());
    SetScalingPivot(0, lBody.mScalingPivot.GetStoredValue());
    SetGeometricTranslation(0, lBody.mGeometricTranslation.GetStoredValue());
    SetGeometricRotation(0, lBody.mGeometricRotation.GetStoredValue());
    SetGeometricScaling(0, lBody.mGeometricScaling.GetStoredValue());
    SetRotationSpaceForLimitOnly(0, lBody.mRotationSpaceForLimitOnly.GetStoredValue());
    SetQuaternionInterpolate(0, lQuaternion);
    SetPivotState(0, 0);
    if (mPivotSet1) mPivotSet1->Reset();
  }

  for (int lKind = eFbxLimitTranslation; lKind <= eFbxLimitScaling; ++lKind) {
    KFbxLimitBlock& lBlock = *mTransformData.GetLimitBlock(lKind);
    const KFbxLimitBlock lRead = BlockFromProperties(LimitPropertiesOf(lBody, lKind), lBlock);
    const bool lAgree = lRead.mFlags == lBlock.mFlags &&
                        KgeTVector::CompareXYZ(lRead.mMinimum, lBlock.mMinimum, 1e-6) == 0 &&
                        KgeTVector::CompareXYZ(lRead.mMaximum, lBlock.mMaximum, 1e-6) == 0;
    if (!lAgree) {
      lBlock = lRead;
      InvalidateTransformCaches();
    }
  }

  if (lQuaternion) {
    for (int i = 0; i < GetTakeNodeCount(); ++i) {
      KFbxTakeNode* lTake = GetTakeNode(i);
      KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
      KFCurveNode* lRotation = lRoot ? lRoot->FindByName("R") : nullptr;
      if (lRotation) lRotation->SetQuaternionInterpolate(true);
    }
  }
}

}  // namespace zevude_2006_11_1
