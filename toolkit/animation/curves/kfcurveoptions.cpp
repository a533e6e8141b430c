/*
 * Keeps a per-thread pointer to the time-warp map in use and searches it in both directions,
 * returns a handful of fixed settings, and edits curves and value arrays. The searches walk the
 * map entry by entry and depend on SetCurrentTimeWarpSet having been called earlier on the same
 * thread; without a set they find nothing. InsertKeyWithValue and MatchCurveNodeTangents both hand
 * the tangent work to MatchKeyTangentsToCurve, which compares a key's derivatives with slopes
 * measured against a reference curve.
 */
#include "animation/curves/kfcurveoptions.h"

#include <cmath>

#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/ksortedmap.h"

namespace zevude_2006_11_1 {

namespace {

// The current set of each thread: a read or a write makes its set current
// on the thread it runs on, for as long as it reads or writes one take, so
// reads and writes on other threads never see it.
thread_local KSortedPointerMap* tTimeWarpSet = nullptr;

// The node's value count for the value functions: one per child, plus its
// own curve's.
int NodeValueCount(const KFCurveNode* pNode) {
  // A node with three children and a curve of its own counts 4, and a null node counts 0, so the
  // loops over values do nothing for it. The arrays passed in must hold at least this many
  // doubles.
  return pNode ? pNode->GetCount() + (pNode->GetKFCurve() ? 1 : 0) : 0;
}

}  // namespace

void SetCurrentTimeWarpSet(KSortedPointerMap* pSet) { tTimeWarpSet = pSet; }

KSortedPointerMap* GetCurrentTimeWarpSet() { return tTimeWarpSet; }

KFCurveNode* FindTimeWarpById(int pId) {
  if (!tTimeWarpSet) return nullptr;
  for (int i = 0; i < tTimeWarpSet->GetCount(); ++i) {
    uintptr_t lKey = 0;
    const uintptr_t lValue = tTimeWarpSet->GetAt(i, &lKey);
    // The key is narrowed to int before the comparison, so an id of -1 matches a key with all bits
    // set.
    if (static_cast<int>(static_cast<intptr_t>(lKey)) == pId) {
      return reinterpret_cast<KFCurveNode*>(lValue);
    }
  }
  return nullptr;
}

bool FindTimeWarpId(const KFCurveNode* pNode, int& pId) {
  if (!tTimeWarpSet || !pNode) return false;
  for (int i = 0; i < tTimeWarpSet->GetCount(); ++i) {
    uintptr_t lKey = 0;
    if (tTimeWarpSet->GetAt(i, &lKey) == reinterpret_cast<uintptr_t>(pNode)) {
      // Written only on success: after a failed search pId still holds what the caller put there.
      pId = static_cast<int>(static_cast<intptr_t>(lKey));
      return true;
    }
  }
  return false;
}

KTime GetCurveResamplingPeriod() { return KTime(KTIME_TICKS_PER_SECOND / 30); }

int GetRotationFilterMode() { return 2; }

double GetUnrollDefaultTolerance() { return 0.25; }

bool GetUnrollDefaultPathCheck() { return false; }

bool IsConstantKeyReductionOnLoad() { return true; }

void MatchKeyTangentsToCurve(int pIndex, KFCurve* pCurve, KFCurve* pReference, KTime pStep,
                             double pTolerance) {
  if (!pCurve || !pReference || pStep <= KTime(0)) return;
  const int lCount = pCurve->KeyGetCount();
  if (pIndex < 0 || pIndex >= lCount) return;
  const KTime lTime = pCurve->KeyGetTime(pIndex);
  const double lValue = pCurve->KeyGetValue(pIndex);
  const double lSeconds = pStep.GetSecondDouble();
  double lLeft = 0.0;
  double lRight = 0.0;
  bool lMatches = true;
  if (pIndex > 0) {
    // Slopes are in value units per second. With a step of 0.5 s, a key value of 10 and a
    // reference value of 9 one step earlier, lLeft is (10 - 9) / 0.5 = 2. The key's own value is
    // used here, so a value offset between the two curves enters the slope.
    lLeft = (lValue - pReference->Evaluate(lTime - pStep)) / lSeconds;
    if (std::fabs(lLeft - pCurve->KeyGetLeftDerivative(pIndex)) > pTolerance) lMatches = false;
  }
  if (pIndex < lCount - 1) {
    lRight = (pReference->Evaluate(lTime + pStep) - lValue) / lSeconds;
    if (std::fabs(lRight - pCurve->KeyGetRightDerivative(pIndex)) > pTolerance) lMatches = false;
  }
  // One side out of tolerance is enough to rewrite both sides; the break mode lets them keep
  // different slopes.
  if (lMatches) return;
  pCurve->KeySetTangentMode(pIndex, KFCURVE_TANGENT_USER_BREAK);
  pCurve->KeySetLeftDerivative(pIndex, static_cast<float>(lLeft));
  pCurve->KeySetRightDerivative(pIndex, static_cast<float>(lRight));
}

void MatchCurveNodeTangents(KFCurveNode* pNode, KFCurveNode* pReference, KTime pStep,
                            double pTolerance) {
  if (!pNode || !pReference || pStep <= KTime(0)) return;
  if (pNode->GetCount() != pReference->GetCount()) return;
  if (KFCurve* lCurve = pNode->GetKFCurve()) {
    if (KFCurve* lReference = pReference->GetKFCurve()) {
      for (int i = 0; i < lCurve->KeyGetCount(); ++i) {
        MatchKeyTangentsToCurve(i, lCurve, lReference, pStep, pTolerance);
      }
    }
    // A node with its own curve ends here, even when the reference has none, and its children are
    // not visited.
    return;
  }
  for (int c = 0; c < pNode->GetCount(); ++c) {
    KFCurve* lCurve = pNode->Get(c)->GetKFCurve();
    KFCurve* lReference = pReference->Get(c)->GetKFCurve();
    if (!lCurve || !lReference) continue;
    for (int i = 0; i < lCurve->KeyGetCount(); ++i) {
      MatchKeyTangentsToCurve(i, lCurve, lReference, pStep, pTolerance);
    }
  }
}

void InsertKeyWithValue(KTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference,
                        bool pMatch, KTime pStep, double pTolerance) {
  if (!pCurve) return;
  int lIndex = -1;
  pCurve->KeyInsert(pTime, &lIndex);
  // The index is used only if it names a key at exactly pTime; otherwise the value would overwrite
  // some other key.
  if (lIndex < 0 || lIndex >= pCurve->KeyGetCount() || pCurve->KeyGetTime(lIndex) != pTime) {
    return;
  }
  pCurve->KeySetValue(lIndex, static_cast<float>(pValue));
  if (pMatch) MatchKeyTangentsToCurve(lIndex, pCurve, pReference, pStep, pTolerance);
}

void AddCurveNodeValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                        const double* pB) {
  const int lCount = NodeValueCount(pNode);
  // Each element depends only on its own index, so pOut may be the same array as pA or pB.
  for (int i = 0; i < lCount; ++i) pOut[i] = pA[i] + pB[i];
}

void MultiplyCurveNodeValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                             const double* pB) {
  const int lCount = NodeValueCount(pNode);
  for (int i = 0; i < lCount; ++i) pOut[i] = pA[i] * pB[i];
}

}  // namespace zevude_2006_11_1
