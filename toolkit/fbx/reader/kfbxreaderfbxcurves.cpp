// Curve reading both FBX readers share: the time warps of a take and the
// flattening of layers and time warps while curves are read.

#include <cstdint>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curvenodes/kfcurvenodemerge.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

namespace {

// The most samples one baking writes: past it the interval is refused.
constexpr uint64_t kMaxBakedSamples = uint64_t(1) << 20;
// The tangent weight of the baked keys.
constexpr float kBakedWeight = 0.3333333f;

// The ticks from pStart to pStop (pStart <= pStop), without overflow.
uint64_t Span(KTime pStart, KTime pStop) {
  return static_cast<uint64_t>(pStop.Get()) - static_cast<uint64_t>(pStart.Get());
}

// The first value of pNode at pTime (0 for a node without values).
double FirstValue(KFCurveNode& pNode, KTime pTime) {
  const int lCount = pNode.GetValueCount();
  if (lCount <= 0) return 0.0;
  std::vector<double> lValues(static_cast<size_t>(lCount), 0.0);
  pNode.Evaluate(lValues.data(), pTime);
  return lValues[0];
}

}  // namespace

void ReadTimeWarps(KFbx& pFbx, KSortedPointerMap& pTimeWarps) {
  if (!pFbx.FieldReadBegin("TimeWarps")) return;
  if (pFbx.FieldReadBlockBegin()) {
    pFbx.FieldReadInt("Version", 0);
    while (pFbx.FieldReadBegin("TW")) {
      const int lId = pFbx.FieldReadInt();
      if (pFbx.FieldReadBlockBegin()) {
        if (KFCurveNode* lNode = FbxRetrieveCurveNode(&pFbx)) {
          const uintptr_t lKey = static_cast<uintptr_t>(static_cast<intptr_t>(lId));
          int lIndex = -1;
          pTimeWarps.Find(lKey, &lIndex);
          // An id met again keeps its first node.
          if (lIndex >= 0 || !pTimeWarps.Add(lKey, reinterpret_cast<uintptr_t>(lNode))) {
            DeleteCurveObject(lNode);
          }
        }
        pFbx.FieldReadBlockEnd();
      }
      pFbx.FieldReadEnd();
    }
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

bool ResampleCurveNodeOverInterval(KFCurveNode* pNode, KFCurveNode* pReference) {
  if (!pNode) return false;
  const KTime lPeriod = GetCurveResamplingPeriod();
  if (lPeriod <= KTime(0)) return false;
  KTime lStart = KTIME_INFINITE;
  KTime lStop = KTIME_MINUS_INFINITE;
  (pReference ? pReference : pNode)->GetAnimationInterval(lStart, lStop);
  if (lStop < lStart) return false;
  // Every layer through the node's time warp into the base layer's curves.
  return ResampleCurveNode(pNode, nullptr, 0,
                           kResampleNeutraliseLayers | kResampleReplaceLayerCurves, lStart,
                           lStop, lPeriod, nullptr, nullptr, true);
}

bool ApplyTimeWarpToCurveNode(KFCurveNode* pNode, KFCurveNode* pTimeWarp) {
  if (!pNode) return false;
  bool lBaked = false;
  KFCurve* lCurve = pNode->GetKFCurve();
  KFCurve* lWarpCurve = pTimeWarp ? pTimeWarp->GetKFCurve() : nullptr;
  const KTime lPeriod = GetCurveResamplingPeriod();
  KTime lStart = KTIME_INFINITE;
  KTime lStop = KTIME_MINUS_INFINITE;
  if (lCurve && lWarpCurve && lCurve->KeyGetCount() > 1 && lWarpCurve->KeyGetCount() > 1 &&
      lPeriod > KTime(0) && pTimeWarp->GetAnimationInterval(lStart, lStop) &&
      Span(lStart, lStop) / static_cast<uint64_t>(lPeriod.Get()) < kMaxBakedSamples) {
    KFCurve* lBakedCurve = KFCurveCreate();
    if (lBakedCurve) {
      lBakedCurve->SetColor(lCurve->GetColor());
      KFCurveKey lKey;
      int lLast = 0;
      for (KTime lTime = lStart; lTime <= lStop; lTime += lPeriod) {
        KTime lWarped;
        lWarped.SetSecondDouble(FirstValue(*pTimeWarp, lTime));
        const float lValue = static_cast<float>(FirstValue(*pNode, lWarped));
        lKey.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, 0.0f, 0.0f,
                 KFCURVE_WEIGHTED_NONE, kBakedWeight, kBakedWeight, 0.0f, 0.0f);
        if (lBakedCurve->KeyAdd(lTime, lKey, &lLast) < 0) break;
        if (Span(lTime, lStop) < static_cast<uint64_t>(lPeriod.Get())) break;
      }
      lCurve->CopyFrom(*lBakedCurve, true);
      DeleteCurveObject(lBakedCurve);
      lBaked = true;
    }
  }
  pNode->SetTimeWarp(nullptr);
  return lBaked;
}

}  // namespace zevude_2006_11_1
