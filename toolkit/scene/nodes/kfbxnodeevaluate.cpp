#include <unordered_set>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrixops.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};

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
                           KProperty* pProperty, double pFallback, double pOut[3]) const {
  if (pTake && pTake->IsTreePending()) {
    // The tree, once made, holds key-less curves bound to the property: a
    // curve's default (and its value at any time) is the value as a float.
    ReadThree(pProperty, pFallback, pOut);
    for (int i = 0; i < 3; ++i) pOut[i] = static_cast<float>(pOut[i]);
    return;
  }
  KFCurveNode* lRoot = pTake ? pTake->GetKFCurveNode() : nullptr;
  KFCurveNode* lTransform = lRoot ? lRoot->Get(lRoot->FindChildIndexByName("Transform")) : nullptr;
  KFCurveNode* lNode = lTransform ? lTransform->Get(lTransform->FindChildIndexByName(pChannel))
                                  : nullptr;
  if (!lNode) {
    // No channel: the property's value.
    ReadThree(pProperty, pFallback, pOut);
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

void KFbxNode::ComputeLocal(const KTime* pTime, bool pApplyLimits,
                            const KFbxNodeTransformData& pData, EvaluationRecord& pRecord) {
  KFbxTakeNode* lTake = pTime ? GetCurrentTakeNode() : GetDefaultTakeNode();
  KFbxNode_internal* lBody = mNodeInternal;
  ReadChannel(lTake, "T", pTime, lBody ? lBody->mLclTranslation : nullptr, 0.0,
              pRecord.mTranslation);
  ReadChannel(lTake, "R", pTime, lBody ? lBody->mLclRotation : nullptr, 0.0, pRecord.mRotation);
  ReadChannel(lTake, "S", pTime, lBody ? lBody->mLclScaling : nullptr, 1.0, pRecord.mScaling);
  if (pApplyLimits) {
    ApplyLocalLimits(pRecord.mTranslation, pRecord.mRotation, pRecord.mScaling, pData,
                     mPivotSets[0].mRotationSpaceForLimitOnly);
  }
}

KFbxNodeTransformData KFbxNode::EvaluationData(int pPivotSet) const {
  KFbxNodeTransformData lData(mTransformData);
  if (pPivotSet == 1) LoadPivotSet(lData, mPivotSets[1]);
  int lInheritType = lData.mMode;
  GetTransformInheritType(lInheritType);
  lData.mMode = lInheritType >= eINHERIT_RrSs && lInheritType <= eINHERIT_Rrs ? lInheritType : 0;
  return lData;
}

const KFbxNodeGlobalTransform& KFbxNode::ComputeGlobal(const KTime* pTime, int pPivotSet) {
  const int lSet = pPivotSet == 1 ? 1 : 0;
  const bool lTimed = pTime != nullptr;
  // This node and its ancestors, root last.
  std::vector<KFbxNode*> lChain;
  std::unordered_set<KFbxNode*> lSeen;
  for (KFbxNode* lNode = this; lNode && lSeen.insert(lNode).second; lNode = lNode->GetParent()) {
    lChain.push_back(lNode);
  }
  const KFbxNodeGlobalTransform* lParentGlobal = nullptr;
  const double* lParentScaling = nullptr;
  for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt) {
    KFbxNode* lNode = *lIt;
    EvaluationRecord& lRecord = lNode->Record(lTimed);
    const KFbxNodeTransformData lData = lNode->EvaluationData(lSet);
    lNode->ComputeLocal(pTime, true, lData, lRecord);
    ComputeGlobalTransform(lRecord.mGlobal[lSet], lData, lRecord.mTranslation,
                           lRecord.mRotation, lRecord.mScaling, lParentGlobal, lParentScaling);
    lParentGlobal = &lRecord.mGlobal[lSet];
    lParentScaling = lRecord.mScaling;
  }
  return Record(lTimed).mGlobal[lSet];
}

const double* KFbxNode::GetDefaultLocalTranslation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return mDefaultRecord.mTranslation;
}

const double* KFbxNode::GetDefaultLocalRotation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return mDefaultRecord.mRotation;
}

const double* KFbxNode::GetDefaultLocalScaling(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return mDefaultRecord.mScaling;
}

void KFbxNode::GetDefaultLocalTRS(bool pApplyLimits) {
  ComputeLocal(nullptr, pApplyLimits, mTransformData, mDefaultRecord);
}

const double* KFbxNode::GetLocalTranslation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return mTimedRecord.mTranslation;
}

const double* KFbxNode::GetLocalRotation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return mTimedRecord.mRotation;
}

const double* KFbxNode::GetLocalScaling(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return mTimedRecord.mScaling;
}

void KFbxNode::GetLocalTRS(KTime pTime, bool pApplyLimits) {
  ComputeLocal(&pTime, pApplyLimits, mTransformData, mTimedRecord);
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
  mCachedLocal.mMatrix.SetAffine(pMatrix);
  KgeTVector lScaling;
  mCachedLocal.mRotation.SetIdentity();
  KgeMatrixDecompose(mCachedLocal.mTranslation, mCachedLocal.mRotation, lScaling, pMatrix);
  mCachedLocal.mScaling.SetIdentity();
  mCachedLocal.mScaling.m[0] = lScaling.x;
  mCachedLocal.mScaling.m[5] = lScaling.y;
  mCachedLocal.mScaling.m[10] = lScaling.z;
}

}  // namespace zevude_2006_11_1
