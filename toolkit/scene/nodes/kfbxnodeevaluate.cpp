#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrixops.h"
#include "core/base/ktransformcache.h"
#include "scene/internal/kfbxnodechannels.h"
#include "scene/internal/kfbxnodeevaluation.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodedeferredtake.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

using kfbxnode_internal::kAxes;

namespace {

// Ancestors a chain evaluation holds without allocating; deeper chains take
// the general path.
constexpr int kChainRoom = 64;
// Values of a transform channel evaluated without allocating.
constexpr size_t kSmallChannel = 16;

// The first three values of transform channel pNode at pTime into pOut: the
// whole channel, layers included, with room for whatever it writes (on the
// stack for the usual few values), pFallback where it writes nothing. The
// evaluation caches are bypassed: a result never comes from before a change
// of the curves.
void EvaluateTransformChannel(KFCurveNode& pNode, KTime pTime, double pFallback, double pOut[3]) {
  const size_t lCount = static_cast<size_t>(std::max(pNode.GetValueCount(), 0)) + 3;
  double lSmall[kSmallChannel];
  std::vector<double> lLarge;
  double* lValues = lSmall;
  if (lCount <= kSmallChannel) {
    std::fill(lSmall, lSmall + lCount, pFallback);
  } else {
    lLarge.assign(lCount, pFallback);
    lValues = lLarge.data();
  }
  pNode.EvaluateInternal(lValues, pTime, nullptr, false);
  for (int i = 0; i < 3; ++i) pOut[i] = lValues[i];
}

// The three curves whose values at a time are EvaluateTransformChannel's
// there, when pNode has that simple shape: no time warp, curve of its own nor
// layer after it, no quaternion evaluation, and three children that are each
// a curve alone (no time warp, children, layer after it nor quaternion base
// of their own). False, pOut unspecified, otherwise.
bool SimpleChannelCurves(const KFCurveNode& pNode, KFCurve* pOut[3]) {
  if (pNode.GetTimeWarp() || pNode.GetKFCurve() || pNode.GetNextLayer() || pNode.GetCount() != 3) return false;
  const auto lQuaternionBase = [](const KFCurveNode& pCurveNode) {
    return pCurveNode.GetLayerType() == eKFCurveNodeLayerQuaternion && pCurveNode.GetLayerID() == 0;
  };
  if (lQuaternionBase(pNode) || pNode.GetQuaternionInterpolate()) return false;
  for (int i = 0; i < 3; ++i) {
    const KFCurveNode* lChild = pNode.Get(i);
    if (!lChild || !lChild->GetKFCurve() || lChild->GetTimeWarp() || lChild->GetNextLayer() ||
        lChild->GetCount() != 0 || lQuaternionBase(*lChild)) {
      return false;
    }
    pOut[i] = lChild->GetKFCurve();
  }
  return true;
}

// Whether pNode's values are the same at every time: no time warp, no layer
// after it, curves of fewer than two keys (one without keys gives its
// default, one with a key that key's value, at any time) and children alike.
// A tree deeper than pDepth counts as moving.
bool IsConstantChannel(const KFCurveNode& pNode, int pDepth) {
  if (pDepth <= 0 || pNode.GetTimeWarp() || pNode.GetNextLayer()) return false;
  if (const KFCurve* lCurve = pNode.GetKFCurve()) {
    if (lCurve->KeyGetCount() >= 2) return false;
  }
  for (int i = 0; i < pNode.GetCount(); ++i) {
    const KFCurveNode* lChild = pNode.Get(i);
    if (lChild && !IsConstantChannel(*lChild, pDepth - 1)) return false;
  }
  return true;
}

// The depth of curve-node tree a constant channel is looked for in.
constexpr int kConstantChannelDepth = 8;

// The three values of a vector property into pOut; pFallback when it is
// missing.
void ReadThree(KProperty* pProperty, double pFallback, double pOut[3]) {
  pOut[0] = pOut[1] = pOut[2] = pFallback;
  KgeTVector lValue;
  if (pProperty && pProperty->GetValueStorage() == eStorageVector && pProperty->GetValue(&lValue)) {
    pOut[0] = lValue.x;
    pOut[1] = lValue.y;
    pOut[2] = lValue.z;
  }
}

// The curve node of transform channel pChannel ("T", "R" or "S") of pTake;
// null when pTake is null, waits for its tree or has no such channel.
KFCurveNode* FindTransformChannel(KFbxTakeNode* pTake, const char* pChannel) {
  if (!pTake || pTake->IsTreePending()) return nullptr;
  KFCurveNode* lRoot = pTake->GetKFCurveNode();
  KFCurveNode* lTransform = lRoot ? lRoot->Get(lRoot->FindChildIndexByName("Transform")) : nullptr;
  return lTransform ? lTransform->Get(lTransform->FindChildIndexByName(pChannel)) : nullptr;
}

// FindTransformChannel, null too for a channel whose values are the same
// at every time.
KFCurveNode* FindMovingTransformChannel(KFbxTakeNode* pTake, const char* pChannel) {
  KFCurveNode* lNode = FindTransformChannel(pTake, pChannel);
  return lNode && !IsConstantChannel(*lNode, kConstantChannelDepth) ? lNode : nullptr;
}

// Whether a timed evaluation of pNode's local values in the current take
// depends on the time (a transform channel whose values move).
bool HasTimedTransform(KFbxNode& pNode, const char* pTakeName) {
  KFbxTakeNode* lTake = pNode.GetTakeNodeForEvaluation(pTakeName);
  return FindMovingTransformChannel(lTake, "T") || FindMovingTransformChannel(lTake, "R") ||
         FindMovingTransformChannel(lTake, "S");
}

// Reads the three curve defaults (pTime null) or values at *pTime of the
// transform channel pChannel ("T", "R" or "S") of pTake, a take of pNode,
// into pOut; the value of pBody's static vector property pStaticIndex (else
// pFallback) when the channel is absent, read without making its property;
// the kept values when pTake waits for its tree.
void ReadChannel(const KFbxNode& pNode, KFbxTakeNode* pTake, const char* pChannel,
                 const KTime* pTime, KFbxNode_internal* pBody, int pStaticIndex, double pFallback,
                 double pOut[3]) {
  if (pTake && pTake->IsTreePending()) {
    // The tree, once made, holds key-less curves with the kept defaults: a
    // curve's value at any time is its default.
    const int lChannel = pChannel[0] == 'T' ? 0 : pChannel[0] == 'R' ? 1 : 2;
    const KFbxNodeDeferredTake& lKept = pNode.GetDeferredTake();
    for (int i = 0; i < 3; ++i) pOut[i] = lKept.GetValue(3 * lChannel + i);
    return;
  }
  KFCurveNode* lNode = FindTransformChannel(pTake, pChannel);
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
    EvaluateTransformChannel(*lNode, *pTime, pFallback, pOut);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = lNode->Get(lNode->FindChildIndexByName(kAxes[i]));
    KFCurve* lCurve = lAxis ? lAxis->GetKFCurve() : nullptr;
    pOut[i] = lCurve ? lCurve->GetValue() : pFallback;
  }
}

}  // namespace

void KFbxNodeEvaluation::ComputeLocal(KFbxNode& pNode, const KTime* pTime, bool pApplyLimits,
                                      const KFbxNodeTransformData& pData,
                                      KFbxNodeEvaluationRecord& pRecord, KFbxTakeNode* pTake) {
  KFbxTakeNode* lTake = pTake ? pTake : pTime ? pNode.GetCurrentTakeNode() : pNode.GetDefaultTakeNode();
  KFbxNode_internal* lBody = pNode.mNodeInternal;
  ReadChannel(pNode, lTake, "T", pTime, lBody, KFbxNode_internal::kLclTranslation, 0.0,
              pRecord.mTranslation);
  ReadChannel(pNode, lTake, "R", pTime, lBody, KFbxNode_internal::kLclRotation, 0.0,
              pRecord.mRotation);
  ReadChannel(pNode, lTake, "S", pTime, lBody, KFbxNode_internal::kLclScaling, 1.0,
              pRecord.mScaling);
  if (pApplyLimits) {
    ApplyLocalLimits(pRecord.mTranslation, pRecord.mRotation, pRecord.mScaling, pData,
                     pNode.mPivotSet0.mRotationSpaceForLimitOnly);
  }
}

KFbxNodeTransformData KFbxNodeEvaluation::EvaluationData(const KFbxNode& pNode, int pPivotSet) {
  KFbxNodeTransformData lData(pNode.mTransformData);
  if (pPivotSet == 1) LoadPivotSet(lData, *pNode.GetPivotSet(1));
  int lInheritType = lData.mMode;
  pNode.GetTransformInheritType(lInheritType);
  lData.mMode = lInheritType >= eINHERIT_RrSs && lInheritType <= eINHERIT_Rrs ? lInheritType : 0;
  return lData;
}

KFbxNodeEvaluationState& KFbxNodeEvaluation::State(KFbxNode& pNode) {
  if (!pNode.mEvaluation) pNode.mEvaluation.reset(new (std::nothrow) KFbxNodeEvaluationState());
  if (pNode.mEvaluation) return *pNode.mEvaluation;
  // Out of memory: results go through a scratch state of the thread and
  // nothing is kept.
  thread_local KFbxNodeEvaluationState tScratch;
  return tScratch;
}

const KFbxNode::CachedLocalMatrix& KFbxNode::CachedLocal() const {
  static const CachedLocalMatrix sNone;
  return mCachedLocal ? *mCachedLocal : sNone;
}

KFbxNodeEvaluationRecord& KFbxNodeEvaluation::ComputeLink(
    KFbxNode& pNode, const KTime* pTime, int pSet, const KFbxNodeGlobalTransform* pParentGlobal,
    const double* pParentScaling) {
  KFbxNodeEvaluationRecord& lRecord = Record(pNode, pTime != nullptr);
  const KFbxNodeTransformData lData = EvaluationData(pNode, pSet);
  ComputeLocal(pNode, pTime, true, lData, lRecord);
  ComputeGlobalTransform(lRecord.mGlobal[pSet], lData, lRecord.mTranslation, lRecord.mRotation,
                         lRecord.mScaling, pParentGlobal, pParentScaling);
  return lRecord;
}

const KFbxNodeGlobalTransform& KFbxNodeEvaluation::ComputeGlobal(KFbxNode& pNode,
                                                                 const KTime* pTime,
                                                                 int pPivotSet) {
  const int lSet = pPivotSet == 1 ? 1 : 0;
  const bool lTimed = pTime != nullptr;
  // Untimed, a placement kept since the last change that could touch it is
  // given again, and serves as the parent of the nodes computed below it.
  KTransformCacheClock* const lClock = lTimed ? nullptr : pNode.GetTransformCacheClock();
  const uint64_t lGeneration = lClock ? lClock->Generation() : 0;
  // This node and its ancestors up to the nearest one whose kept placement
  // holds (that one excluded), root last.
  KFbxNode* lChain[kChainRoom];
  int lCount = 0;
  KFbxNode* lAnchor = nullptr;
  for (KFbxNode* lNode = &pNode; lNode; lNode = lNode->GetParent()) {
    if (lClock && HasKeptGlobal(*lNode, lSet, lClock, lGeneration)) {
      lAnchor = lNode;
      break;
    }
    if (lCount == kChainRoom) return ComputeGlobalDeep(pNode, pTime, lSet);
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
    KFbxNodeEvaluationRecord& lRecord =
        ComputeLink(*lNode, pTime, lSet, lParentGlobal, lParentScaling);
    lParentGlobal = &lRecord.mGlobal[lSet];
    lParentScaling = lRecord.mScaling;
    if (lTimed || !lNode->mEvaluation) continue;
    // A node whose data was handed out (its values may change unseen) keeps
    // nothing, and neither does anything below it; nor does a node of
    // another manager (its changes move its own manager's clock).
    lKeep = lKeep && !lNode->mTransformDataShared && lNode->GetTransformCacheClock() == lClock;
    KFbxNodeEvaluationState& lState = *lNode->mEvaluation;
    lState.mKeptGeneration[lSet] = lKeep ? lGeneration : 0;
    if (!lKeep) continue;
    lState.mKept[lSet] = lRecord.mGlobal[lSet];
    for (int k = 0; k < 3; ++k) lState.mKeptScaling[lSet][k] = lRecord.mScaling[k];
  }
  KFbxNodeEvaluationRecord& lRecord = Record(pNode, lTimed);
  // The node's own placement was kept: the returned storage gets a copy.
  if (lCount == 0) lRecord.mGlobal[lSet] = pNode.mEvaluation->mKept[lSet];
  return lRecord.mGlobal[lSet];
}

const KFbxNodeGlobalTransform& KFbxNodeEvaluation::ComputeGlobalDeep(KFbxNode& pNode,
                                                                     const KTime* pTime,
                                                                     int pSet) {
  const bool lTimed = pTime != nullptr;
  // This node and its ancestors, root last, each once.
  std::vector<KFbxNode*> lChain;
  std::unordered_set<KFbxNode*> lSeen;
  for (KFbxNode* lNode = &pNode; lNode && lSeen.insert(lNode).second; lNode = lNode->GetParent()) {
    lChain.push_back(lNode);
  }
  const KFbxNodeGlobalTransform* lParentGlobal = nullptr;
  const double* lParentScaling = nullptr;
  for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt) {
    KFbxNodeEvaluationRecord& lRecord =
        ComputeLink(**lIt, pTime, pSet, lParentGlobal, lParentScaling);
    lParentGlobal = &lRecord.mGlobal[pSet];
    lParentScaling = lRecord.mScaling;
  }
  return Record(pNode, lTimed).mGlobal[pSet];
}

const double* KFbxNode::GetDefaultLocalTranslation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mDefault.mTranslation;
}

const double* KFbxNode::GetDefaultLocalRotation(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mDefault.mRotation;
}

const double* KFbxNode::GetDefaultLocalScaling(bool pApplyLimits) {
  GetDefaultLocalTRS(pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mDefault.mScaling;
}

void KFbxNode::GetDefaultLocalTRS(bool pApplyLimits) {
  KFbxNodeEvaluation::ComputeLocal(*this, nullptr, pApplyLimits, mTransformData,
                                   KFbxNodeEvaluation::State(*this).mDefault);
}

const double* KFbxNode::GetLocalTranslation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mTimed.mTranslation;
}

const double* KFbxNode::GetLocalRotation(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mTimed.mRotation;
}

const double* KFbxNode::GetLocalScaling(KTime pTime, bool pApplyLimits) {
  GetLocalTRS(pTime, pApplyLimits);
  return KFbxNodeEvaluation::State(*this).mTimed.mScaling;
}

void KFbxNode::GetLocalTRS(KTime pTime, bool pApplyLimits) {
  KFbxNodeEvaluation::ComputeLocal(*this, &pTime, pApplyLimits, mTransformData,
                                   KFbxNodeEvaluation::State(*this).mTimed);
}

void KFbxNode::GetLocalTRSValues(KTime pTime, double pOut[9], bool pApplyLimits) {
  if (!pOut) return;
  KFbxNodeEvaluationRecord lRecord;
  KFbxNodeEvaluation::ComputeLocal(*this, &pTime, pApplyLimits, mTransformData, lRecord);
  for (int k = 0; k < 3; ++k) {
    pOut[k] = lRecord.mTranslation[k];
    pOut[3 + k] = lRecord.mRotation[k];
    pOut[6 + k] = lRecord.mScaling[k];
  }
}

KgeMatrix& KFbxNode::GetGlobalMatrix(int pPivotSet) {
  return const_cast<KgeMatrix&>(KFbxNodeEvaluation::ComputeGlobal(*this, nullptr, pPivotSet).mMatrix);
}

KgeMatrix& KFbxNode::GetGlobalMatrixAtTime(KTime pTime, int pPivotSet) {
  // The timed evaluation takes the inherit type from "InheritType".
  GetTransformInheritType(mTransformData.mMode);
  return const_cast<KgeMatrix&>(KFbxNodeEvaluation::ComputeGlobal(*this, &pTime, pPivotSet).mMatrix);
}

KFbxTakeNode* KFbxNode::GetTakeNodeForEvaluation(const char* pTakeName) {
  if (!pTakeName) return GetCurrentTakeNode();
  const int lCount = GetTakeNodeCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxTakeNode* lTake = GetTakeNode(i);
    if (lTake && std::strcmp(lTake->GetName(), pTakeName) == 0) return lTake;
  }
  return GetDefaultTakeNode();
}

void KFbxNode::GetGlobalMatricesAtTimes(const KTime* pTimes, int pCount, KgeMatrix* pOut,
                                        int pPivotSet) {
  GetGlobalMatricesInTake(nullptr, pTimes, pCount, pOut, pPivotSet);
}

void KFbxNode::GetGlobalMatricesInTake(const char* pTakeName, const KTime* pTimes, int pCount,
                                       KgeMatrix* pOut, int pPivotSet) {
  if (!pTimes || !pOut || pCount <= 0) return;
  // As GetGlobalMatrixAtTime: the inherit type from "InheritType" (read
  // again by EvaluationData; a named take's evaluation stores nothing).
  if (!pTakeName) GetTransformInheritType(mTransformData.mMode);
  const int lSet = pPivotSet == 1 ? 1 : 0;
  // This node and its ancestors, root last; a deeper chain (or a cycle)
  // takes the general path a time at a time.
  KFbxNode* lChain[kChainRoom];
  int lCount = 0;
  for (KFbxNode* lNode = this; lNode; lNode = lNode->GetParent()) {
    if (lCount == kChainRoom && pTakeName) {
      // A named take: the chain is evaluated a time at a time, each node
      // from the root down, without the fixed room.
      std::vector<KFbxNode*> lDeep;
      std::unordered_set<KFbxNode*> lSeen;
      for (KFbxNode* lAt = this; lAt && lSeen.insert(lAt).second; lAt = lAt->GetParent()) lDeep.push_back(lAt);
      for (int t = 0; t < pCount; ++t) {
        KFbxNodeGlobalTransform lParent;
        double lParentScaling[3] = {1.0, 1.0, 1.0};
        for (size_t i = lDeep.size(); i-- > 0;) {
          KFbxNode* lAt = lDeep[i];
          const KFbxNodeTransformData lData = KFbxNodeEvaluation::EvaluationData(*lAt, lSet);
          KFbxNodeEvaluationRecord lScratch;
          KFbxNodeEvaluation::ComputeLocal(*lAt, &pTimes[t], true, lData, lScratch,
                                           lAt->GetTakeNodeForEvaluation(pTakeName));
          const bool lRoot = i + 1 == lDeep.size();
          KFbxNodeGlobalTransform lGlobal;
          ComputeGlobalTransform(lGlobal, lData, lScratch.mTranslation, lScratch.mRotation, lScratch.mScaling,
                                 lRoot ? nullptr : &lParent, lRoot ? nullptr : lParentScaling);
          lParent = lGlobal;
          for (int k = 0; k < 3; ++k) lParentScaling[k] = lScratch.mScaling[k];
        }
        pOut[t] = lParent.mMatrix;
      }
      return;
    }
    if (lCount == kChainRoom) {
      for (int t = 0; t < pCount; ++t) {
        pOut[t] = KFbxNodeEvaluation::ComputeGlobal(*this, &pTimes[t], lSet).mMatrix;
      }
      return;
    }
    lChain[lCount++] = lNode;
  }
  // The part of the chain from the root whose local values do not depend on
  // the time (no transform channel, or only channels whose values do not
  // move): its placement is the same at every time, computed once. Nothing
  // is kept in the nodes: the values go through this call's own storage, so
  // that sampling a scene does not make every node's evaluation records.
  KFbxNodeGlobalTransform lFixedGlobal;
  double lFixedScaling[3] = {1.0, 1.0, 1.0};
  bool lHasFixed = false;
  int lMoving = lCount - 1;
  if (lMoving >= 0 && !HasTimedTransform(*lChain[lMoving], pTakeName)) {
    KFbxNodeEvaluationRecord lScratch;
    for (; lMoving >= 0 && !HasTimedTransform(*lChain[lMoving], pTakeName); --lMoving) {
      KFbxNode* lNode = lChain[lMoving];
      const KFbxNodeTransformData lData = KFbxNodeEvaluation::EvaluationData(*lNode, lSet);
      KFbxNodeEvaluation::ComputeLocal(*lNode, &pTimes[0], true, lData, lScratch,
                                       pTakeName ? lNode->GetTakeNodeForEvaluation(pTakeName) : nullptr);
      ComputeGlobalTransform(lScratch.mGlobal[lSet], lData, lScratch.mTranslation, lScratch.mRotation,
                             lScratch.mScaling, lHasFixed ? &lFixedGlobal : nullptr,
                             lHasFixed ? lFixedScaling : nullptr);
      lFixedGlobal = lScratch.mGlobal[lSet];
      for (int k = 0; k < 3; ++k) lFixedScaling[k] = lScratch.mScaling[k];
      lHasFixed = true;
    }
  }
  // The nodes below: what ComputeLink reads that does not change with the
  // time (the transform data, the channels of the current take, the values
  // of the channels it lacks) found once; then ComputeLink's steps a time
  // at a time.
  struct MovingLink {
    KFbxNode* mNode;
    KFbxNodeTransformData mData;
    KFCurveNode* mChannels[3];
    // Per channel, its curves when it has the simple shape (else null).
    KFCurve* mCurves[3][3];
    double mFallback[3];
    double mStatic[3][3];
    double mValues[3][3];  // translation, rotation, scaling at the time
    KFbxNodeGlobalTransform mGlobal;
  };
  std::vector<MovingLink> lLinks(static_cast<size_t>(lMoving + 1));
  static const char* const kChannels[3] = {"T", "R", "S"};
  static const int kStaticIndexes[3] = {KFbxNode_internal::kLclTranslation, KFbxNode_internal::kLclRotation,
                                        KFbxNode_internal::kLclScaling};
  for (int i = lMoving; i >= 0; --i) {
    MovingLink& lLink = lLinks[static_cast<size_t>(lMoving - i)];
    KFbxNode* lNode = lChain[i];
    lLink.mNode = lNode;
    lLink.mData = KFbxNodeEvaluation::EvaluationData(*lNode, lSet);
    KFbxTakeNode* lTake = lNode->GetTakeNodeForEvaluation(pTakeName);
    for (int c = 0; c < 3; ++c) {
      lLink.mFallback[c] = c == 2 ? 1.0 : 0.0;
      // A channel whose values do not move is read once, as the rest.
      lLink.mChannels[c] = FindMovingTransformChannel(lTake, kChannels[c]);
      if (!lLink.mChannels[c] || !SimpleChannelCurves(*lLink.mChannels[c], lLink.mCurves[c])) {
        lLink.mCurves[c][0] = nullptr;
      }
      if (!lLink.mChannels[c]) {
        ReadChannel(*lNode, lTake, kChannels[c], &pTimes[0], lNode->mNodeInternal, kStaticIndexes[c],
                    lLink.mFallback[c], lLink.mStatic[c]);
      }
    }
  }
  for (int t = 0; t < pCount; ++t) {
    const KFbxNodeGlobalTransform* lParentGlobal = lHasFixed ? &lFixedGlobal : nullptr;
    const double* lParentScaling = lHasFixed ? lFixedScaling : nullptr;
    for (MovingLink& lLink : lLinks) {
      for (int c = 0; c < 3; ++c) {
        if (KFCurve* const* lCurves = lLink.mCurves[c][0] ? lLink.mCurves[c] : nullptr) {
          for (int k = 0; k < 3; ++k) lLink.mValues[c][k] = lCurves[k]->Evaluate(pTimes[t], nullptr);
        } else if (lLink.mChannels[c]) {
          EvaluateTransformChannel(*lLink.mChannels[c], pTimes[t], lLink.mFallback[c], lLink.mValues[c]);
        } else {
          for (int k = 0; k < 3; ++k) lLink.mValues[c][k] = lLink.mStatic[c][k];
        }
      }
      ApplyLocalLimits(lLink.mValues[0], lLink.mValues[1], lLink.mValues[2], lLink.mData,
                       lLink.mNode->mPivotSet0.mRotationSpaceForLimitOnly);
      ComputeGlobalTransform(lLink.mGlobal, lLink.mData, lLink.mValues[0], lLink.mValues[1], lLink.mValues[2],
                             lParentGlobal, lParentScaling);
      lParentGlobal = &lLink.mGlobal;
      lParentScaling = lLink.mValues[2];
    }
    pOut[t] = lParentGlobal->mMatrix;
  }
}

const KFbxNodeGlobalTransform& KFbxNode::GetGlobalTransform(int pPivotSet) {
  return KFbxNodeEvaluation::ComputeGlobal(*this, nullptr, pPivotSet);
}

const KFbxNodeGlobalTransform& KFbxNode::GetGlobalTransformAtTime(KTime pTime, int pPivotSet) {
  return KFbxNodeEvaluation::ComputeGlobal(*this, &pTime, pPivotSet);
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
