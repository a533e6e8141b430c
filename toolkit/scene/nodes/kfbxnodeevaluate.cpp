#include <new>
#include <unordered_set>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrixops.h"
#include "core/base/ktransformcache.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};
// Ancestors a chain evaluation holds without allocating; deeper chains take
// the general path.
constexpr int kChainRoom = 64;

}  // namespace

void KFbxNode::ReadThree(KProperty* pProperty, double pFallback, double pOut[3]) {
  pOut[0] = pOut[1] = pOut[2] = pFallback;
  KgeTVector lValue;
  if (pProperty && pProperty->GetValueStorage() == eStorageVector && pProperty->GetValue(&lValue)) {
    pOut[0] = lValue.x;
    pOut[1] = lValue.y;
    pOut[2] = lValue.z;
  }
}

void KFbxNode::ReadChannel(KFbxTakeNode* pTake, const char* pChannel, const KTime* pTime,
                           KFbxNode_internal* pBody, int pStaticIndex, double pFallback,
                           double pOut[3]) const {
  if (pTake && pTake->IsTreePending()) {
    // The tree, once made, holds key-less curves with the kept defaults: a
    // curve's value at any time is its default.
    const int lChannel = pChannel[0] == 'T' ? 0 : pChannel[0] == 'R' ? 1 : 2;
    for (int i = 0; i < 3; ++i) pOut[i] = mDeferredValues[3 * lChannel + i];
    return;
  }
  KFCurveNode* lRoot = pTake ? pTake->GetKFCurveNode() : nullptr;
  KFCurveNode* lTransform = lRoot ? lRoot->Get(lRoot->FindChildIndexByName("Transform")) : nullptr;
  KFCurveNode* lNode = lTransform ? lTransform->Get(lTransform->FindChildIndexByName(pChannel))
                                  : nullptr;
  if (!lNode) {
    // No channel: the property's value, from its property when it has one,
    // else where the node keeps it (a read makes no property).
    if (KProperty* lProperty = pBody ? pBody->PeekStaticProperty(pStaticIndex) : nullptr) {
      ReadThree(lProperty, pFallback, pOut);
      return;
    }
    pOut[0] = pOut[1] = pOut[2] = pFallback;
    if (!pBody || pStaticIndex < 0 || pStaticIndex >= pBody->GetStaticPropertyCount()) return;
    const KPropertyDescriptor& lDescriptor = pBody->GetStaticDescriptor(pStaticIndex);
    // A removed property the node made is gone with its value.
    if (!pBody->IsStaticPropertyListed(pStaticIndex) &&
        (lDescriptor.mDataFlags & kPropertyCreatedByObject)) {
      return;
    }
    if (lDescriptor.mStorage != eStorageVector) return;
    KgeTVector lValue;
    pBody->ReadStaticValue(pStaticIndex, &lValue);
    pOut[0] = lValue.x;
    pOut[1] = lValue.y;
    pOut[2] = lValue.z;
    return;
  }
  if (pTime) {
    // The whole channel, layers included; room for whatever it writes. The
    // evaluation caches are bypassed: a result never comes from before a
    // change of the curves.
    std::vector<double> lValues(static_cast<size_t>(lNode->GetValueCount()) + 3, pFallback);
    lNode->EvaluateInternal(lValues.data(), *pTime, nullptr, false);
    for (int i = 0; i < 3; ++i) pOut[i] = lValues[static_cast<size_t>(i)];
    return;
  }
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = lNode->Get(lNode->FindChildIndexByName(kAxes[i]));
    KFCurve* lCurve = lAxis ? lAxis->GetKFCurve() : nullptr;
    pOut[i] = lCurve ? lCurve->GetValue() : pFallback;
  }
}

bool KFbxNode::GetPendingTransformValues(const KFbxTakeNode* pTake, double pOut[9]) const {
  if (!pTake || !pTake->IsTreePending()) return false;
  for (int i = 0; i < 9; ++i) pOut[i] = mDeferredValues[i];
  return true;
}

void KFbxNode::ComputeLocal(const KTime* pTime, bool pApplyLimits,
                            const KFbxNodeTransformData& pData, EvaluationRecord& pRecord) {
  KFbxTakeNode* lTake = pTime ? GetCurrentTakeNode() : GetDefaultTakeNode();
  KFbxNode_internal* lBody = mNodeInternal;
  ReadChannel(lTake, "T", pTime, lBody, KFbxNode_internal::kLclTranslation, 0.0,
              pRecord.mTranslation);
  ReadChannel(lTake, "R", pTime, lBody, KFbxNode_internal::kLclRotation, 0.0, pRecord.mRotation);
  ReadChannel(lTake, "S", pTime, lBody, KFbxNode_internal::kLclScaling, 1.0, pRecord.mScaling);
  if (pApplyLimits) {
    ApplyLocalLimits(pRecord.mTranslation, pRecord.mRotation, pRecord.mScaling, pData,
                     mPivotSet0.mRotationSpaceForLimitOnly);
  }
}

KFbxNodeTransformData KFbxNode::EvaluationData(int pPivotSet) const {
  KFbxNodeTransformData lData(mTransformData);
  if (pPivotSet == 1) LoadPivotSet(lData, *GetPivotSet(1));
  int lInheritType = lData.mMode;
  GetTransformInheritType(lInheritType);
  lData.mMode = lInheritType >= eINHERIT_RrSs && lInheritType <= eINHERIT_Rrs ? lInheritType : 0;
  return lData;
}

KFbxNode::EvaluationState& KFbxNode::Evaluation() {
  if (!mEvaluation) mEvaluation.reset(new (std::nothrow) EvaluationState());
  if (mEvaluation) return *mEvaluation;
  // Out of memory: results go through a scratch state of the thread and
  // nothing is kept.
  thread_local EvaluationState tScratch;
  return tScratch;
}

const KFbxNode::CachedLocalMatrix& KFbxNode::CachedLocal() const {
  static const CachedLocalMatrix sNone;
  return mCachedLocal ? *mCachedLocal : sNone;
}

KFbxNode::EvaluationRecord& KFbxNode::ComputeLink(const KTime* pTime, int pSet,
                                                  const KFbxNodeGlobalTransform* pParentGlobal,
                                                  const double* pParentScaling) {
  EvaluationRecord& lRecord = Record(pTime != nullptr);
  const KFbxNodeTransformData lData = EvaluationData(pSet);
  ComputeLocal(pTime, true, lData, lRecord);
  ComputeGlobalTransform(lRecord.mGlobal[pSet], lData, lRecord.mTranslation, lRecord.mRotation,
                         lRecord.mScaling, pParentGlobal, pParentScaling);
  return lRecord;
}

const KFbxNodeGlobalTransform& KFbxNode::ComputeGlobal(const KTime* pTime, int pPivotSet) {
  const int lSet = pPivotSet == 1 ? 1 : 0;
  const bool lTimed = pTime != nullptr;
  // Untimed, a placement kept since the last change that could touch it is
  // given again, and serves as the parent of the nodes computed below it.
  KTransformCacheClock* const lClock = lTimed ? nullptr : GetTransformCacheClock();
  const uint64_t lGeneration = lClock ? lClock->Generation() : 0;
  // This node and its ancestors up to the nearest one whose kept placement
  // holds (that one excluded), root last.
  KFbxNode* lChain[kChainRoom];
  int lCount = 0;
  KFbxNode* lAnchor = nullptr;
  for (KFbxNode* lNode = this; lNode; lNode = lNode->GetParent()) {
    if (lClock && lNode->HasKeptGlobal(lSet, lClock, lGeneration)) {
      lAnchor = lNode;
      break;
    }
    if (lCount == kChainRoom) return ComputeGlobalDeep(pTime, lSet);
    lChain[lCount++] = lNode;
  }
  const KFbxNodeGlobalTransform* lParentGlobal = nullptr;
  const double* lParentScaling = nullptr;
  if (lAnchor) {
    lParentGlobal = &lAnchor->mEvaluation->mKept[lSet];
    lParentScaling = lAnchor->mEvaluation->mKeptScaling[lSet];
  }
  bool lKeep = lClock != nullptr;
  for (int i = lCount - 1; i >= 0; --i) {
    KFbxNode* lNode = lChain[i];
    EvaluationRecord& lRecord = lNode->ComputeLink(pTime, lSet, lParentGlobal, lParentScaling);
    lParentGlobal = &lRecord.mGlobal[lSet];
    lParentScaling = lRecord.mScaling;
    if (lTimed || !lNode->mEvaluation) continue;
    // A node whose data was handed out (its values may change unseen) keeps
    // nothing, and neither does anything below it; nor does a node of
    // another manager (its changes move its own manager's clock).
    lKeep = lKeep && !lNode->mTransformDataShared && lNode->GetTransformCacheClock() == lClock;
    EvaluationState& lState = *lNode->mEvaluation;
    lState.mKeptGeneration[lSet] = lKeep ? lGeneration : 0;
    if (!lKeep) continue;
    lState.mKept[lSet] = lRecord.mGlobal[lSet];
    for (int k = 0; k < 3; ++k) lState.mKeptScaling[lSet][k] = lRecord.mScaling[k];
  }
  EvaluationRecord& lRecord = Record(lTimed);
  // The node's own placement was kept: the returned storage gets a copy.
  if (lCount == 0) lRecord.mGlobal[lSet] = mEvaluation->mKept[lSet];
  return lRecord.mGlobal[lSet];
}

const KFbxNodeGlobalTransform& KFbxNode::ComputeGlobalDeep(const KTime* pTime, int pSet) {
  const bool lTimed = pTime != nullptr;
  // This node and its ancestors, root last, each once.
  std::vector<KFbxNode*> lChain;
  std::unordered_set<KFbxNode*> lSeen;
  for (KFbxNode* lNode = this; lNode && lSeen.insert(lNode).second; lNode = lNode->GetParent()) {
    lChain.push_back(lNode);
  }
  const KFbxNodeGlobalTransform* lParentGlobal = nullptr;
  const double* lParentScaling = nullptr;
  for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt) {
    EvaluationRecord& lRecord = (*lIt)->ComputeLink(pTime, pSet, lParentGlobal, lParentScaling);
    lParentGlobal = &lRecord.mGlobal[pSet];
    lParentScaling = lRecord.mScaling;
  }
  return Record(lTimed).mGlobal[pSet];
}

const double* KFbxNode::GetDefaultLocalTranslation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return Evaluation().mDefault.mTranslation;
}

const double* KFbxNode::GetDefaultLocalRotation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return Evaluation().mDefault.mRotation;
}

const double* KFbxNode::GetDefaultLocalScaling(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return Evaluation().mDefault.mScaling;
}

void KFbxNode::GetDefaultLocalTRS(bool pApplyLimits) {
  ComputeLocal(nullptr, pApplyLimits, mTransformData, Evaluation().mDefault);
}

const double* KFbxNode::GetLocalTranslation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return Evaluation().mTimed.mTranslation;
}

const double* KFbxNode::GetLocalRotation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return Evaluation().mTimed.mRotation;
}

const double* KFbxNode::GetLocalScaling(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return Evaluation().mTimed.mScaling;
}

void KFbxNode::GetLocalTRS(KTime pTime, bool pApplyLimits) {
  ComputeLocal(&pTime, pApplyLimits, mTransformData, Evaluation().mTimed);
}

KgeMatrix& KFbxNode::GetGlobalMatrix(int pPivotSet) {
  return const_cast<KgeMatrix&>(ComputeGlobal(nullptr, pPivotSet).mMatrix);
}

KgeMatrix& KFbxNode::GetGlobalMatrixAtTime(KTime pTime, int pPivotSet) {
  // The timed evaluation takes the inherit type from "InheritType".
  GetTransformInheritType(mTransformData.mMode);
  return const_cast<KgeMatrix&>(ComputeGlobal(&pTime, pPivotSet).mMatrix);
}

const KFbxNodeGlobalTransform& KFbxNode::GetGlobalTransform(int pPivotSet) {
  return ComputeGlobal(nullptr, pPivotSet);
}

const KFbxNodeGlobalTransform& KFbxNode::GetGlobalTransformAtTime(KTime pTime, int pPivotSet) {
  return ComputeGlobal(&pTime, pPivotSet);
}

void KFbxNode::SetCachedLocalMatrix(const KgeMatrix& pMatrix) {
  if (!mCachedLocal) mCachedLocal.reset(new (std::nothrow) CachedLocalMatrix());
  if (!mCachedLocal) return;
  CachedLocalMatrix& lCached = *mCachedLocal;
  lCached.mMatrix.SetAffine(pMatrix);
  KgeTVector lScaling;
  lCached.mRotation.SetIdentity();
  KgeMatrixDecompose(lCached.mTranslation, lCached.mRotation, lScaling, pMatrix);
  lCached.mScaling.SetIdentity();
  lCached.mScaling.m[0] = lScaling.x;
  lCached.mScaling.m[5] = lScaling.y;
  lCached.mScaling.m[10] = lScaling.z;
}

}  // namespace zevude_2006_11_1
