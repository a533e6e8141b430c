#ifndef ZEVUDE_SCENE_INTERNAL_KFBXNODEEVALUATION_H
#define ZEVUDE_SCENE_INTERNAL_KFBXNODEEVALUATION_H

#include <cstdint>

#include "core/base/ktime.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformdata.h"
#include "scene/nodes/kfbxnodetransformmath.h"

namespace zevude_2006_11_1 {

class KTransformCacheClock;

// One set of evaluated local values and global placements (per pivot set).
struct KFbxNodeEvaluationRecord {
  double mTranslation[3];
  double mRotation[3];
  double mScaling[3];
  KFbxNodeGlobalTransform mGlobal[2];
};

// What evaluating a node keeps, made on its first evaluation: the records
// the evaluation functions fill and return, and per pivot set the untimed
// global placement last computed, the generation of the manager's clock it
// was computed at (0: none) and the limited local scaling its children
// inherit with it.
struct KFbxNodeEvaluationState {
  KFbxNodeEvaluationRecord mDefault;
  KFbxNodeEvaluationRecord mTimed;
  KFbxNodeGlobalTransform mKept[2];
  double mKeptScaling[2][3];
  uint64_t mKeptGeneration[2];
};

// The steps KFbxNode's evaluation functions rest on, over the node's
// transform data, pivot sets, channels and evaluation state.
class KFbxNodeEvaluation {
 public:
  // pNode's evaluation state, made on first use (a scratch state of the
  // thread, nothing kept, when memory runs out).
  static KFbxNodeEvaluationState& State(KFbxNode& pNode);
  // The storage of pNode's default-take or timed values.
  static KFbxNodeEvaluationRecord& Record(KFbxNode& pNode, bool pTimed) {
    return pTimed ? State(pNode).mTimed : State(pNode).mDefault;
  }
  // Whether the untimed placement of pivot set pSet pNode kept at generation
  // pGeneration of pClock (the manager's clock) can be given again: never
  // for a node of another manager, whose changes move another clock.
  static bool HasKeptGlobal(const KFbxNode& pNode, int pSet, const KTransformCacheClock* pClock,
                            uint64_t pGeneration) {
    return pNode.mEvaluation && pNode.mEvaluation->mKeptGeneration[pSet] == pGeneration &&
           pNode.GetTransformCacheClock() == pClock;
  }
  // The transform data evaluation uses: pivot set 1 loaded when asked, the
  // inherit type of "InheritType".
  static KFbxNodeTransformData EvaluationData(const KFbxNode& pNode, int pPivotSet);
  // pNode's local values of the default take (pTime null) or of the current
  // take at *pTime into pRecord, limited with pData when asked. With pTake
  // (not null) that take of pNode is read instead of the current one.
  static void ComputeLocal(KFbxNode& pNode, const KTime* pTime, bool pApplyLimits,
                           const KFbxNodeTransformData& pData, KFbxNodeEvaluationRecord& pRecord,
                           KFbxTakeNode* pTake = nullptr);
  // pNode's local values and global placement with pivot set pSet in the
  // default take (pTime null) or at *pTime, under a parent placed at
  // pParentGlobal with local scaling pParentScaling (both null for a root),
  // into its record; the record.
  static KFbxNodeEvaluationRecord& ComputeLink(KFbxNode& pNode, const KTime* pTime, int pSet,
                                               const KFbxNodeGlobalTransform* pParentGlobal,
                                               const double* pParentScaling);
  // The global placement of pNode (and, on the way, its ancestors) with
  // pivot set pPivotSet, in the default take (pTime null) or at *pTime.
  static const KFbxNodeGlobalTransform& ComputeGlobal(KFbxNode& pNode, const KTime* pTime,
                                                      int pPivotSet);
  // The chain-building fallback for chains deeper than the fixed room:
  // every node of the chain visited once, nothing kept.
  static const KFbxNodeGlobalTransform& ComputeGlobalDeep(KFbxNode& pNode, const KTime* pTime,
                                                          int pSet);
};

}  // namespace zevude_2006_11_1

#endif
