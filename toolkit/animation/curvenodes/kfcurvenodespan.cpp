// Curve-node span editing for the filters and the resampling: span
// replacement that keeps rotations continuous, previous and next key times,
// the closest Euler solution to the previous key and key appending.
#include <cmath>

#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;

namespace {

// The curves of children 0 .. pCount - 1 of pNode; false when one is
// missing.
bool ChildCurves(const KFCurveNode* pNode, int pCount, KFCurve** pCurves) {
  if (!pNode || pNode->GetCount() != pCount) return false;
  for (int i = 0; i < pCount; ++i) {
    pCurves[i] = pNode->Get(i)->GetKFCurve();
    if (!pCurves[i]) return false;
  }
  return true;
}

void EvaluateAll(KFCurve* const* pCurves, int pCount, KTime pTime, double* pValues) {
  for (int i = 0; i < pCount; ++i) pValues[i] = pCurves[i]->Evaluate(pTime);
}

// The mask a child sees: the four flags from pMask[pFirst] on, flags past the
// caller's four counting as set.
void ChildMask(const bool* pMask, int pFirst, bool pOut[4]) {
  for (int i = 0; i < 4; ++i) pOut[i] = pFirst + i < 4 ? pMask[pFirst + i] : true;
}

bool FlagSet(const bool* pMask, int pIndex) { return !pMask || pIndex >= 4 || pMask[pIndex]; }

// Asks each child whose flag is set (with its own four flags) for a key
// time; pAsk gives KTIME_INFINITE for no answer, pBetter picks between two.
template <typename Ask, typename Better>
void AskChildren(KFCurveNode* pNode, const bool* pMask, bool& pFound, KTime& pResult, Ask pAsk,
                 Better pBetter) {
  for (int i = 0; i < pNode->GetCount(); ++i) {
    if (!FlagSet(pMask, i)) continue;
    bool lMask[4] = {true, true, true, true};
    if (pMask) ChildMask(pMask, i, lMask);
    const KTime lKey = pAsk(pNode->Get(i), lMask);
    if (lKey == KTIME_INFINITE) continue;
    if (!pFound || pBetter(lKey, pResult)) {
      pResult = lKey;
      pFound = true;
    }
  }
}

}  // namespace

bool KFCurveNode::GetEulerContinuityOffsets(double* pOffsets, const double* pV,
                                            const double* pR) const {
  bool lAlternative = false;
  if (mRotationOrder != KFbxEulerOrder::eOrderSphericXYZ) {
    double lChosen[3];
    lAlternative = KFbxEulerOrder(mRotationOrder).ChooseClosestEulerSolution(lChosen, pV, pR);
  }
  const double lBase[3] = {lAlternative ? pV[0] + 180.0 : pV[0],
                           lAlternative ? 180.0 - pV[1] : pV[1],
                           lAlternative ? pV[2] + 180.0 : pV[2]};
  for (int i = 0; i < 3; ++i) {
    double lWhole = 0.0;
    const double lFraction = std::modf((pR[i] - lBase[i]) / 360.0, &lWhole);
    double lTurns = lWhole;
    if (lFraction > 0.5000000000000002) {
      lTurns = lWhole + 1.0;
    } else if (lFraction < -0.5000000000000002) {
      lTurns = lWhole - 1.0;
    }
    pOffsets[i] = 360.0 * lTurns + (lAlternative ? 180.0 : 0.0);
  }
  return lAlternative;
}

void KFCurveNode::Replace(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                          bool pPlateau, KTime pOffset) {
  if (!pSource || pSource == this) return;
  const KTime lStart = pStart + pOffset;
  const KTime lStop = pStop + pOffset;
  if (mLayerType == eKFCurveNodeLayerRotation) {
    KFCurve* lMine[3];
    KFCurve* lTheirs[3];
    if (!ChildCurves(this, 3, lMine) || !ChildCurves(pSource, 3, lTheirs)) return;
    double lIndex = -1.0;
    for (KFCurve* lCurve : lMine) lIndex = std::fmax(lIndex, lCurve->KeyFind(lStart));
    double lMineStart[3];
    double lMineStop[3];
    double lTheirStart[3];
    double lTheirStop[3];
    EvaluateAll(lMine, 3, lStart, lMineStart);
    EvaluateAll(lMine, 3, lStop, lMineStop);
    EvaluateAll(lTheirs, 3, pStart, lTheirStart);
    EvaluateAll(lTheirs, 3, pStop, lTheirStop);
    double lStartOffsets[3] = {0.0, 0.0, 0.0};
    bool lStartMirror = false;
    if (lIndex > 0) {
      lStartMirror = GetEulerContinuityOffsets(lStartOffsets, lTheirStart, lMineStart);
      lTheirStop[0] += lStartOffsets[0];
      lTheirStop[1] = lStartMirror ? lStartOffsets[1] - lTheirStop[1]
                                   : lTheirStop[1] + lStartOffsets[1];
      lTheirStop[2] += lStartOffsets[2];
    }
    double lStopOffsets[3];
    const bool lStopMirror = GetEulerContinuityOffsets(lStopOffsets, lMineStop, lTheirStop);
    for (int k = 0; k < 3; ++k) {
      lMine[k]->ReplaceRotationComponent(
          lTheirs[k], pStart, pStop, static_cast<float>(lStartOffsets[k]),
          static_cast<float>(lStopOffsets[k]), k == 1 && lStartMirror, k == 1 && lStopMirror,
          pExactSpan, pPlateau, pOffset);
    }
    return;
  }
  if (mLayerType == eKFCurveNodeLayerQuaternion) {
    KFCurve* lMine[4];
    if (!ChildCurves(this, 4, lMine) || pSource->GetCount() != GetCount()) return;
    double lValues[4];
    EvaluateAll(lMine, 4, lStart, lValues);
    const double lStartLength = QuaternionLength(lValues);
    EvaluateAll(lMine, 4, lStop, lValues);
    const double lStopLength = QuaternionLength(lValues);
    ReplaceQuaternionComponents(pSource, pStart, pStop, pExactSpan, pPlateau, lStartLength,
                                lStopLength, pOffset);
    return;
  }
  if (mCurve && pSource->mCurve) {
    mCurve->Replace(pSource->mCurve, pStart, pStop, pExactSpan, pPlateau, pOffset);
  }
  if (GetCount() == pSource->GetCount()) {
    for (int i = 0; i < GetCount(); ++i) {
      Get(i)->Replace(pSource->Get(i), pStart, pStop, pExactSpan, pPlateau, pOffset);
    }
  }
}

void KFCurveNode::ReplaceQuaternionComponents(KFCurveNode* pSource, KTime pStart, KTime pStop,
                                              bool pExactSpan, bool pPlateau,
                                              double pStartLength, double pStopLength,
                                              KTime pOffset) {
  if (!pSource) return;
  for (int k = 0; k < 4 && k < GetCount() && k < pSource->GetCount(); ++k) {
    KFCurve* lMine = Get(k)->mCurve;
    KFCurve* lTheirs = pSource->Get(k)->mCurve;
    if (!lMine || !lTheirs) continue;
    lMine->ReplaceQuaternionComponent(lTheirs, pStart, pStop, static_cast<float>(pStartLength),
                                      static_cast<float>(pStopLength), pExactSpan, pPlateau,
                                      pOffset);
  }
}

KTime KFCurveNode::GetPreviousKeyTime(KTime pTime, const bool* pMask) {
  bool lFound = false;
  KTime lResult = KTIME_MINUS_INFINITE;
  if (mCurve && FlagSet(pMask, 0)) {
    const double lIndex = std::floor(mCurve->KeyFind(pTime) - 0.000001);
    if (lIndex >= 0 && lIndex < mCurve->KeyGetCount()) {
      const KTime lKey = mCurve->KeyGetTime(static_cast<int>(lIndex));
      if (lKey < pTime) {
        lResult = lKey;
        lFound = true;
      }
    }
  }
  AskChildren(this, pMask, lFound, lResult, [&](KFCurveNode* pChild, const bool* pChildMask) {
    const KTime lKey = pChild->GetPreviousKeyTime(pTime, pChildMask);
    return lKey < pTime ? lKey : KTIME_INFINITE;
  }, [](KTime pA, KTime pB) { return pA > pB; });
  return lFound ? lResult : pTime;
}

KTime KFCurveNode::GetNextKeyTime(KTime pTime, const bool* pMask, bool pIncludeLayers) {
  bool lFound = false;
  KTime lResult = KTIME_INFINITE;
  if (mCurve && FlagSet(pMask, 0)) {
    const double lIndex = std::ceil(mCurve->KeyFind(pTime) + 0.000001);
    if (lIndex >= 0 && lIndex < mCurve->KeyGetCount()) {
      const KTime lKey = mCurve->KeyGetTime(static_cast<int>(lIndex));
      if (lKey > pTime) {
        lResult = lKey;
        lFound = true;
      }
    }
  }
  AskChildren(this, pMask, lFound, lResult, [&](KFCurveNode* pChild, const bool* pChildMask) {
    const KTime lKey = pChild->GetNextKeyTime(pTime, pChildMask, false);
    return lKey > pTime ? lKey : KTIME_INFINITE;
  }, [](KTime pA, KTime pB) { return pA < pB; });
  if (pIncludeLayers && mNextLayer) {
    const KTime lKey = mNextLayer->GetNextKeyTime(pTime, pMask, true);
    if (lKey > pTime && (!lFound || lKey < lResult)) {
      lResult = lKey;
      lFound = true;
    }
  }
  return lFound ? lResult : pTime;
}

void KFCurveNode::ChooseClosestEulerToPreviousKey(double* pOut, const double* pNew, KTime pTime) {
  KFCurve* lCurves[3];
  if (mCurve || !ChildCurves(this, 3, lCurves)) return;
  const KTime lPrevious = GetPreviousKeyTime(pTime, nullptr);
  double lReference[3];
  EvaluateAll(lCurves, 3, lPrevious, lReference);
  KFbxEulerOrder(mRotationOrder).ChooseClosestEulerSolution(pOut, pNew, lReference);
}

const double* KFCurveNode::KeyAppendFast(KTime pTime, const double* pValues) {
  if (mCurve) mCurve->KeyAppendFast(pTime, static_cast<float>(*pValues++));
  for (int i = 0; i < GetCount(); ++i) pValues = Get(i)->KeyAppendFast(pTime, pValues);
  return pValues;
}

}  // namespace zevude_2006_11_1
