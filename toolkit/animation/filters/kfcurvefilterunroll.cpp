/*
 * Rewrites the Euler angles at the keys of a rotation node so that each key stays close to a
 * running reference triplet. The Apply overloads check their input and hand it on; for a node, the
 * work is done in ApplyToRotationNode. That method clones the node, synchronises the keys of the
 * clone's three curves, walks them by index, and copies the span back with Replace as its last
 * step. A failure on the way therefore leaves the caller's node as it was.
 */
#include "animation/filters/kfcurvefilterunroll.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterkeysync.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterUnroll, "KFCurveFilterUnroll", KFCurveFilter)

namespace {

const char* const kUnrollMessages[] = {"No key", "Left unchanged", "Need rotation curvenode",
                                 "Unexepected"};
const char* const kNeedRotation = "Unroll Filter, Works only on rotation CurveNodes.";
const char* const kNoKey = "Unroll Filter, No key to be filtered.";

// The curves of the children "X", "Y", "Z" (by name); false when one is
// missing.
bool AxisCurves(KFCurveNode* pNode, KFCurve* pCurves[3]) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lChild = pNode->Get(pNode->FindChildIndexByName(kAxes[i]));
    pCurves[i] = lChild ? lChild->GetKFCurve() : nullptr;
    if (!pCurves[i]) return false;
  }
  return true;
}

}  // namespace

double RotationPathMetric(const double* pA, const double* pB) {
  double lDistance = 0.0;
  for (int i = 0; i < 3; ++i) lDistance += (pA[i] - pB[i]) * (pA[i] - pB[i]);
  // Equal triplets would divide by zero below. The value 100 lies far above the default tolerance
  // of 0.25, so such a key passes the path check.
  if (lDistance <= 2.220446049250313e-16) return 100.0;
  KgeMatrix lA;
  KgeMatrix lB;
  EulerXYZToMatrix(lA, pA[0], pA[1], pA[2]);
  EulerXYZToMatrix(lB, pB[0], pB[1], pB[2]);
  KgeMatrix lRelative;
  KgeMatrixMultiplyRotation2(lRelative, lA, lB);
  KgeQuaternion lQ;
  KgeMatrixToQuaternion(lQ, lRelative);
  // Rounding can push w slightly past 1, where acos gives NaN, hence the clamp. A turn from 0 to
  // 90 degrees about one axis gives 90 * 90 / 8100 = 1.
  const double lAngle = 2.0 * std::acos(std::max(-1.0, std::min(1.0, lQ.w))) * 57.29577951308232;
  return lAngle * lAngle / lDistance;
}

KFCurveFilterUnroll::KFCurveFilterUnroll() : KFCurveFilter("Unroll Filter", kUnrollMessages, 4) {
  Reset();
}

KFCurveFilterUnroll::~KFCurveFilterUnroll() = default;

void KFCurveFilterUnroll::Reset() {
  mTolerance = GetUnrollDefaultTolerance();
  mPathCheck = GetUnrollDefaultPathCheck();
  KFCurveFilter::Reset();
}

bool KFCurveFilterUnroll::Apply(KFCurve*) { return Fail(2, kNeedRotation); }

bool KFCurveFilterUnroll::Apply(KFCurve** pCurves, int pCount) {
  if (pCount != 3 || !pCurves || !pCurves[0] || !pCurves[1] || !pCurves[2]) {
    return Fail(2, kNeedRotation);
  }
  return ApplyAsRotationNode(pCurves);
}

bool KFCurveFilterUnroll::Apply(KFCurveNode* pNode, bool) {
  KFCurve* lCurves[3];
  // The curves found here serve only as a check; ApplyToRotationNode looks them up again.
  if (!pNode || pNode->GetLayerType() != eKFCurveNodeLayerRotation || !AxisCurves(pNode, lCurves)) {
    return Fail(2, kNeedRotation);
  }
  return ApplyToRotationNode(pNode);
}

bool KFCurveFilterUnroll::ApplyToRotationNode(KFCurveNode* pNode) {
  KFCurve* lSource[3];
  if (!pNode || pNode->GetCount() != 3 || pNode->GetLayerType() != eKFCurveNodeLayerRotation ||
      !AxisCurves(pNode, lSource)) {
    return Fail(2, kNeedRotation);
  }
  if (pNode->KeyGetCount() == 0) return Fail(0, kNoKey);

  // The work span: the filter's span inside the keys.
  KTime lStart = GetStartTime();
  KTime lStop = GetStopTime();
  bool lAny = false;
  // The bounds start reversed, so the first curve that has keys replaces both. Empty curves are
  // skipped because they have no key 0 to ask.
  KTime lFirstKey = KTIME_INFINITE;
  KTime lLastKey = KTIME_MINUS_INFINITE;
  for (KFCurve* lCurve : lSource) {
    if (lCurve->KeyGetCount() == 0) continue;
    lAny = true;
    lFirstKey = std::min(lFirstKey, lCurve->KeyGetTime(0));
    lLastKey = std::max(lLastKey, lCurve->KeyGetTime(lCurve->KeyGetCount() - 1));
  }
  if (!lAny) return Fail(0, kNoKey);
  lStart = std::max(lStart, lFirstKey);
  lStop = std::min(lStop, lLastKey);

  std::unique_ptr<KFCurveNode> lCopy(pNode->Clone(false));
  KFCurve* lCurves[3];
  if (!lCopy || !AxisCurves(lCopy.get(), lCurves)) return Fail(2, kNeedRotation);
  // The loop below uses one index k for all three curves, so key k must stand at the same time on
  // each of them.
  KFCurveFilterKeySync lSync;
  lSync.SetStartTime(GetStartTime());
  lSync.SetStopTime(GetStopTime());
  if (lSync.NeedApply(lCurves, 3)) lSync.Apply(lCurves, 3);

  int lHint = 0;
  const int lFirst = static_cast<int>(lCurves[0]->KeyFind(lStart, &lHint));
  const int lLast = static_cast<int>(lCurves[0]->KeyFind(lStop, &lHint));
  if (lFirst == -1) return Fail(0, kNoKey);
  int lCount = lCurves[0]->KeyGetCount();
  // The smallest key count bounds the walk, so k is valid on all three curves.
  for (KFCurve* lCurve : lCurves) lCount = std::min(lCount, lCurve->KeyGetCount());

  // From key 0 the reference is zero, which pulls the first key towards (0, 0, 0). When the span
  // starts at a later key, that key is its own reference.
  double lReference[3] = {0.0, 0.0, 0.0};
  if (lFirst > 0 && lFirst < lCount) {
    for (int c = 0; c < 3; ++c) lReference[c] = lCurves[c]->KeyGetValue(lFirst);
  }
  const KFbxEulerOrder lOrder(pNode->GetRotationOrder());
  for (int k = std::max(lFirst, 0); k <= lLast && k < lCount; ++k) {
    double lValues[3];
    for (int c = 0; c < 3; ++c) lValues[c] = lCurves[c]->KeyGetValue(k);
    double lResult[3] = {lValues[0], lValues[1], lValues[2]};
    // For the spheric order no other solution is sought, and the values pass through as they are.
    if (pNode->GetRotationOrder() != KFbxEulerOrder::eOrderSphericXYZ) {
      lOrder.ChooseClosestEulerSolution(lResult, lValues, lReference);
    }
    for (int c = 0; c < 3; ++c) lCurves[c]->KeySetValue(k, static_cast<float>(lResult[c]));
    // Without the path check each key becomes the next reference. With it, a key whose angles
    // moved a lot for little real rotation is passed over: 5 degrees of turn over an angle
    // distance of 20 gives 25 / 400 = 0.0625, below 0.25, so the older reference stays.
    if (!mPathCheck || RotationPathMetric(lReference, lResult) >= mTolerance) {
      for (int c = 0; c < 3; ++c) lReference[c] = lResult[c];
    }
  }
  // A span of a single key counts as success, and the clone is dropped without being copied back.
  if (lFirst == lLast) return true;
  pNode->Replace(lCopy.get(), GetStartTime(), GetStopTime(), false, true, KTime(0));
  return true;
}

}  // namespace zevude_2006_11_1
