/*
 * Keeps a node's pivot values, limits and inherit type in step across three places: the two pivot
 * sets, the transform data that placements are computed from, and the node's properties. Setters
 * write the chosen pivot set, and for set 0 most of them copy the value into the transform data at
 * once; set 1 gets there through SelectPivotSet. Two update methods carry pivot set 0 and the
 * limit blocks to the properties and back. Writes also invalidate the transform caches, because
 * placements kept from old values would otherwise still be used.
 */
#include <cmath>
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

// One shared read-only set, built on first use. Getters fall back on it for a set 1 that was never
// written and for a pivot set number other than 0 or 1.
const KFbxNodePivotSet& DefaultPivotSet() {
  static const KFbxNodePivotSet sDefaults;
  return sDefaults;
}

// pA and pB differ by more than 1e-6 (a NaN difference counts as equal, as
// in KgeTVector::CompareXYZ). Written out here: every node read asks it some
// forty times.
inline bool Apart(double pA, double pB) { return std::fabs(pA - pB) > 1e-6; }

// x, y, z of pValue differ from pReference by more than 1e-6 somewhere.
bool Differs(const KgeTVector& pValue, double pReference) {
  // The fourth component, w, takes no part in the test.
  return Apart(pValue.x, pReference) || Apart(pValue.y, pReference) ||
         Apart(pValue.z, pReference);
}

// x, y, z of pA and pB differ by more than 1e-6 somewhere (what
// KgeTVector::CompareXYZ with that tolerance tells apart).
bool DiffersXYZ(const KgeTVector& pA, const KgeTVector& pB) {
  return Apart(pA.x, pB.x) || Apart(pA.y, pB.y) || Apart(pA.z, pB.z);
}

// Writes a stored value without events (the exchange with the pivot sets
// bypasses the property events).
template <typename T>
void Store(const KStaticSlot<T>& pProperty, const T& pValue) {
  pProperty.StoreValue(pValue);
}

// The limit properties of one kind, in the node's implementation object.
struct LimitProperties {
  // The two flag arrays are indexed by axis: 0 for X, 1 for Y, 2 for Z.
  KStaticSlot<bool> mActive;
  KStaticSlot<KgeTVector> mMin;
  KStaticSlot<KgeTVector> mMax;
  KStaticSlot<bool> mMinFlags[3];
  KStaticSlot<bool> mMaxFlags[3];
};

// Gathers the slots of one kind so that the copy loops can treat the three kinds alike. Scaling is
// the default branch, so a number outside the three kinds would also get the scaling slots; the
// loops here pass just the three.
LimitProperties LimitPropertiesOf(KFbxNode_internal& pBody, int pKind) {
  switch (pKind) {
    case eFbxLimitTranslation:
      return {pBody.TranslationActive(),
              pBody.TranslationMin(),
              pBody.TranslationMax(),
              {pBody.TranslationMinX(), pBody.TranslationMinY(), pBody.TranslationMinZ()},
              {pBody.TranslationMaxX(), pBody.TranslationMaxY(), pBody.TranslationMaxZ()}};
    case eFbxLimitRotation:
      return {pBody.RotationActive(),
              pBody.RotationMin(),
              pBody.RotationMax(),
              {pBody.RotationMinX(), pBody.RotationMinY(), pBody.RotationMinZ()},
              {pBody.RotationMaxX(), pBody.RotationMaxY(), pBody.RotationMaxZ()}};
    default:
      return {pBody.ScalingActive(),
              pBody.ScalingMin(),
              pBody.ScalingMax(),
              {pBody.ScalingMinX(), pBody.ScalingMinY(), pBody.ScalingMinZ()},
              {pBody.ScalingMaxX(), pBody.ScalingMaxY(), pBody.ScalingMaxZ()}};
  }
}

// The block a kind's limit properties describe.
KFbxLimitBlock BlockFromProperties(const LimitProperties& pProperties,
                                   const KFbxLimitBlock& pCurrent) {
  // Starting from a copy of the current block keeps what the properties do not supply, such as the
  // w of both bounds. The caller can then compare the result with the block field by field.
  KFbxLimitBlock lBlock(pCurrent);
  lBlock.SetActive(pProperties.mActive.GetStoredValue());
  lBlock.SetMinimumActive(pProperties.mMinFlags[0].GetStoredValue(),
                          pProperties.mMinFlags[1].GetStoredValue(),
                          pProperties.mMinFlags[2].GetStoredValue());
  lBlock.SetMaximumActive(pProperties.mMaxFlags[0].GetStoredValue(),
                          pProperties.mMaxFlags[1].GetStoredValue(),
                          pProperties.mMaxFlags[2].GetStoredValue());
  const KgeTVector& lMin = pProperties.mMin.GetStoredValue();
  const KgeTVector& lMax = pProperties.mMax.GetStoredValue();
  lBlock.mMinimum.Set(lMin.x, lMin.y, lMin.z, lBlock.mMinimum.w);
  lBlock.mMaximum.Set(lMax.x, lMax.y, lMax.z, lBlock.mMaximum.w);
  return lBlock;
}

}  // namespace

// --- pivot sets -----------------------------------------------------------------------

KFbxNodePivotSet* KFbxNode::GetPivotSet(int pPivotSet) {
  // Every caller of the writable form writes the set: kept placements made
  // with the old values go.
  InvalidateTransformCaches(GetTransformCacheClock());
  // Set 0 is a member and so is there at once, while set 1 is allocated on its first writable
  // access. That allocation does not throw, so null can mean a bad number or lack of memory, and
  // the setters check for it before writing.
  if (pPivotSet == 0) return &mPivotSet0;
  if (pPivotSet != 1) return nullptr;
  if (!mPivotSet1) mPivotSet1.reset(new (std::nothrow) KFbxNodePivotSet());
  return mPivotSet1.get();
}

const KFbxNodePivotSet* KFbxNode::GetPivotSet(int pPivotSet) const {
  if (pPivotSet == 0) return &mPivotSet0;
  if (pPivotSet != 1) return nullptr;
  // Reading a set 1 that does not exist yet yields the shared defaults and allocates nothing.
  return mPivotSet1 ? mPivotSet1.get() : &DefaultPivotSet();
}

KFbxNodeTransformData& KFbxNode::GetTransformData() {
  // The caller may keep the returned reference and write through it later, when no invalidation
  // here would run. The mark records that possibility; the invalidation below covers placements
  // kept up to this call.
  mTransformDataShared = true;
  InvalidateTransformCaches(GetTransformCacheClock());
  return mTransformData;
}

void KFbxNode::SetPivotState(int pPivotSet, int pState) {
  if (KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet)) lSet->mPivotState = pState;
}

int KFbxNode::GetPivotState(int pPivotSet) const {
  // The const form of GetPivotSet is chosen here, so a getter neither creates set 1 nor drops kept
  // placements. The other getters work the same way.
  const KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  return (lSet ? *lSet : DefaultPivotSet()).mPivotState;
}

void KFbxNode::SetRotationOrder(int pPivotSet, int pOrder) {
  KFbxNodePivotSet* lSet = GetPivotSet(pPivotSet);
  // An order outside eEULER_XYZ to eSPHERIC_XYZ is dropped and the stored one stays.
  if (!lSet || pOrder < eEULER_XYZ || pOrder > eSPHERIC_XYZ) return;
  lSet->mRotationOrder = pOrder;
  // The transform data holds the order times two, so order 6 is written as 12. An order set on
  // pivot set 1 is not copied from here.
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
  // The flag exists twice for set 0, and both copies must change together or placements would
  // follow the old one.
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
// Each use makes a setter and a getter. The getter returns a reference into the pivot set, or into
// the shared defaults, so a later write to that set shows through a reference the caller has kept.
// For set 0 the last argument repeats the write in the transform data. The geometric vectors
// further down have no such copy, and their getters return by value.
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
  // Needed explicitly, since the read-only lookup below does not invalidate anything, yet the
  // transform data is about to change.
  InvalidateTransformCaches(GetTransformCacheClock());
  // Going through a const pointer picks the read-only GetPivotSet. Selecting a set 1 that was
  // never written thus loads the defaults without allocating it, and a number other than 0 or 1
  // loads nothing.
  const KFbxNode* lThis = this;
  if (const KFbxNodePivotSet* lSet = lThis->GetPivotSet(pPivotSet)) {
    LoadPivotSet(mTransformData, *lSet);
  }
}

// Resets one pivot set on this node and on its whole subtree. It walks with its own stack of
// pending nodes instead of recursion, so a deep hierarchy does not use up the call stack. The
// pivot state and the limits are left alone.
void KFbxNode::ResetPivotSet(int pPivotSet) {
  if (pPivotSet != 0 && pPivotSet != 1) return;
  const KgeTVector lZero(0.0, 0.0, 0.0, 0.0);
  std::vector<KFbxNode*> lPending(1, this);
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    // Using the setters rather than KFbxNodePivotSet::Reset means that for set 0 the transform
    // data follows along.
    lNode->SetRotationOrder(pPivotSet, eEULER_XYZ);
    lNode->SetRotationOffset(pPivotSet, lZero);
    lNode->SetRotationPivot(pPivotSet, lZero);
    lNode->SetPreRotation(pPivotSet, lZero);
    lNode->SetPostRotation(pPivotSet, lZero);
    lNode->SetScalingOffset(pPivotSet, lZero);
    lNode->SetScalingPivot(pPivotSet, lZero);
    lNode->SetGeometricTranslation(pPivotSet, lZero);
    lNode->SetGeometricRotation(pPivotSet, lZero);
    // Scaling is neutral at one, not zero, which is why it does not share lZero.
    lNode->SetGeometricScaling(pPivotSet, KgeTVector(1.0, 1.0, 1.0, 1.0));
    lNode->SetRotationSpaceForLimitOnly(pPivotSet, false);
    lNode->SetQuaternionInterpolate(pPivotSet, false);
    // Children are pushed last to first, so the first child is popped next. With children A, B, C
    // the stack receives C, B, A and A is handled first, followed by its own descendants before B.
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
}

// --- inherit type and rotation activity ------------------------------------------------

void KFbxNode::SetTransformInheritType(int pInheritType) {
  // The call gives up before any write when the type is out of range or the node has no
  // implementation object, so the property and the transform data cannot end up with different
  // types.
  if (pInheritType < eINHERIT_RrSs || pInheritType > eINHERIT_Rrs || !mNodeInternal) return;
  const ETransformInheritType lType = static_cast<ETransformInheritType>(pInheritType);
  // SetValue takes the address of the value, hence the typed local copy. Caches are invalidated
  // last, once both the property and the transform data hold the new type.
  mNodeInternal->InheritType().SetValue(&lType);
  mTransformData.mMode = pInheritType;
  InvalidateTransformCaches(GetTransformCacheClock());
}

void KFbxNode::GetTransformInheritType(int& pInheritType) const {
  pInheritType = mNodeInternal ? mNodeInternal->InheritType().GetStoredValue() : 0;
}

void KFbxNode::SetRotationActive(bool pActive) {
  InvalidateTransformCaches(GetTransformCacheClock());
  // The active state is held in the rotation limit block and in a property. GetRotationActive
  // answers from the property, so both are written here to agree.
  if (mLimitSet) mLimitSet->SetRotationLimitActive(pActive);
  if (mNodeInternal) mNodeInternal->RotationActive().SetValue(&pActive);
}

bool KFbxNode::GetRotationActive() const {
  return mNodeInternal && mNodeInternal->RotationActive().GetStoredValue();
}

// --- defaults and the exchange with the properties ----------------------------------------

void KFbxNode::ResetTransformDefaults() {
  InvalidateTransformCaches(GetTransformCacheClock());
  mPivotSet0.Reset();
  // A set 1 never written holds the defaults already.
  if (mPivotSet1) mPivotSet1->Reset();
  // Assigned in place, so the object keeps its address. The limit views were built with a pointer
  // to it and go on seeing the node's data, now with default limits.
  mTransformData = KFbxNodeTransformData();
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  // These zeros carry a w of 1, while those in ResetPivotSet carry 0. The comparisons here look at
  // x, y and z, so the two count as equal.
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  const KgeTVector lOnes(1.0, 1.0, 1.0, 1.0);
  for (const KStaticSlot<KgeTVector>& lVector :
       {lBody.RotationOffset(), lBody.RotationPivot(), lBody.ScalingOffset(),
        lBody.ScalingPivot(), lBody.TranslationMin(), lBody.TranslationMax(),
        lBody.PreRotation(), lBody.PostRotation(), lBody.RotationMin(), lBody.RotationMax(),
        lBody.ScalingMin(), lBody.ScalingMax(), lBody.GeometricTranslation(),
        lBody.GeometricRotation()}) {
    Store(lVector, lZero);
  }
  // Geometric scaling is kept out of the list above because its neutral value is one.
  Store(lBody.GeometricScaling(), lOnes);
  for (const KStaticSlot<bool>& lFlag :
       {lBody.TranslationActive(), lBody.TranslationMinX(), lBody.TranslationMinY(),
        lBody.TranslationMinZ(), lBody.TranslationMaxX(), lBody.TranslationMaxY(),
        lBody.TranslationMaxZ(), lBody.RotationSpaceForLimitOnly(), lBody.RotationActive(),
        lBody.RotationMinX(), lBody.RotationMinY(), lBody.RotationMinZ(), lBody.RotationMaxX(),
        lBody.RotationMaxY(), lBody.RotationMaxZ(), lBody.ScalingActive(), lBody.ScalingMinX(),
        lBody.ScalingMinY(), lBody.ScalingMinZ(), lBody.ScalingMaxX(), lBody.ScalingMaxY(),
        lBody.ScalingMaxZ()}) {
    Store(lFlag, false);
  }
  Store(lBody.RotationOrder(), eEULER_XYZ);
  Store(lBody.InheritType(), eINHERIT_RrSs);
  Store(lBody.AxisLen(), 10.0);
  // These go through the value operations (with their change events).
  const bool lFalse = false;
  lBody.QuaternionInterpolate().SetValue(&lFalse);
  const double lZeroStiffness = 0.0;
  lBody.RotationStiffnessX().SetValue(&lZeroStiffness);
  lBody.RotationStiffnessY().SetValue(&lZeroStiffness);
  lBody.RotationStiffnessZ().SetValue(&lZeroStiffness);
}

// Copies pivot set 0 and the three limit blocks out to the properties, overwriting what is stored
// there. Pivot set 1 is not consulted, and the values go in through Store, so no change events
// result.
void KFbxNode::UpdatePropertiesFromPivotsAndLimits() {
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  const KFbxNodePivotSet& lSet = mPivotSet0;
  Store(lBody.RotationOffset(), lSet.mRotationOffset);
  Store(lBody.RotationPivot(), lSet.mRotationPivot);
  Store(lBody.PreRotation(), lSet.mPreRotation);
  Store(lBody.PostRotation(), lSet.mPostRotation);
  Store(lBody.ScalingOffset(), lSet.mScalingOffset);
  Store(lBody.ScalingPivot(), lSet.mScalingPivot);
  Store(lBody.GeometricTranslation(), lSet.mGeometricTranslation);
  Store(lBody.GeometricRotation(), lSet.mGeometricRotation);
  Store(lBody.GeometricScaling(), lSet.mGeometricScaling);
  Store(lBody.RotationOrder(), static_cast<ERotationOrder>(lSet.mRotationOrder));
  Store(lBody.RotationSpaceForLimitOnly(), lSet.mRotationSpaceForLimitOnly);
  Store(lBody.QuaternionInterpolate(), lSet.mQuaternionInterpolation);
  for (int lKind = eFbxLimitTranslation; lKind <= eFbxLimitScaling; ++lKind) {
    const LimitProperties lProperties = LimitPropertiesOf(lBody, lKind);
    // The block is read straight from the transform data, which the limit views also write, so
    // changes made through a view are picked up here.
    const KFbxLimitBlock& lBlock = *mTransformData.GetLimitBlock(lKind);
    Store(lProperties.mActive, lBlock.IsActive());
    // The block hands out its bound flags three at a time, whereas the properties hold one flag
    // per axis and side; the loop spreads them over six slots.
    bool lMin[3], lMax[3];
    lBlock.GetMinimumActive(lMin[0], lMin[1], lMin[2]);
    lBlock.GetMaximumActive(lMax[0], lMax[1], lMax[2]);
    for (int i = 0; i < 3; ++i) {
      Store(lProperties.mMinFlags[i], lMin[i]);
      Store(lProperties.mMaxFlags[i], lMax[i]);
    }
    Store(lProperties.mMin, lBlock.mMinimum);
    Store(lProperties.mMax, lBlock.mMaximum);
  }
}

// The opposite direction: takes stored property values into pivot set 0 and the limit blocks,
// writing a part only when it passes its own test below. A node without an implementation object
// is left as it is.
void KFbxNode::UpdatePivotsAndLimitsFromProperties() {
  if (!mNodeInternal) return;
  KFbxNode_internal& lBody = *mNodeInternal;
  const bool lQuaternion = lBody.QuaternionInterpolate().GetStoredValue();
  const int lOrder = lBody.RotationOrder().GetStoredValue();
  // The pivot values are copied only if at least one tested property is away from its default,
  // with a tolerance of 1e-6 for vectors. When all are at their defaults, pivot set 0 keeps its
  // contents. The rotation-space flag is copied along with the rest but does not start a copy by
  // itself.
  bool lChanged = lOrder != eEULER_XYZ || lQuaternion ||
                  Differs(lBody.GeometricScaling().GetStoredValue(), 1.0);
  for (const KStaticSlot<KgeTVector>& lVector :
       {lBody.RotationOffset(), lBody.RotationPivot(), lBody.ScalingOffset(),
        lBody.ScalingPivot(), lBody.PreRotation(), lBody.PostRotation(),
        lBody.GeometricTranslation(), lBody.GeometricRotation()}) {
    // Checked at the top so the loop also ends at once when the order, the quaternion flag or the
    // geometric scaling has already settled the answer.
    if (lChanged) break;
    lChanged = Differs(lVector.GetStoredValue(), 0.0);
  }
  if (lChanged) {
    // The values go through the setters so that the transform data is updated and the caches are
    // invalidated along with pivot set 0.
    SetRotationOrder(0, lOrder);
    SetRotationOffset(0, lBody.RotationOffset().GetStoredValue());
    SetRotationPivot(0, lBody.RotationPivot().GetStoredValue());
    SetPreRotation(0, lBody.PreRotation().GetStoredValue());
    SetPostRotation(0, lBody.PostRotation().GetStoredValue());
    SetScalingOffset(0, lBody.ScalingOffset().GetStoredValue());
    SetScalingPivot(0, lBody.ScalingPivot().GetStoredValue());
    SetGeometricTranslation(0, lBody.GeometricTranslation().GetStoredValue());
    SetGeometricRotation(0, lBody.GeometricRotation().GetStoredValue());
    SetGeometricScaling(0, lBody.GeometricScaling().GetStoredValue());
    SetRotationSpaceForLimitOnly(0, lBody.RotationSpaceForLimitOnly().GetStoredValue());
    SetQuaternionInterpolate(0, lQuaternion);
    // After a copy the pivot state returns to 0 and an existing set 1 goes back to defaults, so
    // values from before the copy do not linger there.
    SetPivotState(0, 0);
    if (mPivotSet1) mPivotSet1->Reset();
  }

  for (int lKind = eFbxLimitTranslation; lKind <= eFbxLimitScaling; ++lKind) {
    KFbxLimitBlock& lBlock = *mTransformData.GetLimitBlock(lKind);
    const KFbxLimitBlock lRead = BlockFromProperties(LimitPropertiesOf(lBody, lKind), lBlock);
    // Flags must match exactly, but bounds may differ by up to 1e-6. A maximum of 10.0000005
    // against 10 counts as agreeing, so the block keeps its 10.
    const bool lAgree = lRead.mFlags == lBlock.mFlags &&
                        !DiffersXYZ(lRead.mMinimum, lBlock.mMinimum) &&
                        !DiffersXYZ(lRead.mMaximum, lBlock.mMaximum);
    if (!lAgree) {
      lBlock = lRead;
      // Invalidating only after a real difference lets placements survive this step when the
      // limits already agree.
      InvalidateTransformCaches(GetTransformCacheClock());
    }
  }

  // Passes the quaternion setting on to the "R" curve node of each take, skipping takes without a
  // root or such a node. It only switches the setting on; a false property leaves the curve nodes
  // as they are.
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
