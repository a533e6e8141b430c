/*
 * Supplies the shared behaviour of curve filters: walking arrays and node trees down to single
 * curves, turning the time span into key indices, and recording errors. The array and node forms
 * of Apply go through ApplyEach and ApplyTree, which call Apply for each curve found. The span
 * starts as 0 to 0, and Reset opens it to all times.
 */
#include "animation/filters/kfcurvefilter.h"

#include <memory>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilter, "KFCurveFilter", KObject)

int32_t KFCurveFilter::GetTypeId() { return ClassTypeInfo().GetTypeId(); }

const KPlugTypeInfo* KFCurveFilter::GetTypeInfo() { return &ClassTypeInfo(); }

KFCurveFilter::KFCurveFilter(const char* pName, const char* const* pMessages, int pMessageCount)
    : mName(pName), mStart(0), mStop(0), mError(pMessages, pMessageCount) {}

KFCurveFilter::~KFCurveFilter() {
  // The flag keeps disposal from running twice when the object was disposed before its destructor.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
}

// Returns false so that a caller can record the error and leave in one statement.
bool KFCurveFilter::Fail(int pId, const char* pText) {
  mError.SetLastError(pId, pText);
  return false;
}

bool KFCurveFilter::NeedApply(KFCurve*) { return true; }

bool KFCurveFilter::NeedApply(KFCurve** pCurves, int pCount) {
  // The single results do not affect the answer, which is true even for a null or empty array.
  for (int i = 0; pCurves && i < pCount; ++i) NeedApply(pCurves[i]);
  return true;
}

bool KFCurveFilter::NeedApply(KFCurveNode* pNode, bool pRecursive) {
  if (!pNode) return true;
  if (pRecursive) {
    for (int i = 0; i < pNode->GetCount(); ++i) NeedApply(pNode->Get(i), pRecursive);
  }
  if (KFCurve* lCurve = pNode->GetKFCurve()) NeedApply(&lCurve, 1);
  return true;
}

bool KFCurveFilter::Apply(KFCurve** pCurves, int pCount) { return ApplyEach(pCurves, pCount); }

bool KFCurveFilter::Apply(KFCurveNode* pNode, bool pRecursive) {
  return ApplyTree(pNode, pRecursive);
}

// Null entries are skipped and the single results dropped, so true does not say that each curve
// succeeded.
bool KFCurveFilter::ApplyEach(KFCurve** pCurves, int pCount) {
  for (int i = 0; pCurves && i < pCount; ++i) {
    if (pCurves[i]) Apply(pCurves[i]);
  }
  return true;
}

bool KFCurveFilter::ApplyTree(KFCurveNode* pNode, bool pRecursive) {
  if (!pNode) return true;
  if (pRecursive) {
    // Children come before the node's own curve; without pRecursive the children are left alone.
    for (int i = 0; i < pNode->GetCount(); ++i) Apply(pNode->Get(i), pRecursive);
  }
  if (KFCurve* lCurve = pNode->GetKFCurve()) Apply(lCurve);
  return true;
}

// Builds a temporary rotation node with X, Y and Z children around the three curves, so that a
// filter working on nodes can process them together.
bool KFCurveFilter::ApplyAsRotationNode(KFCurve* const pCurves[3]) {
  std::unique_ptr<KFCurveNode> lNode(new KFCurveNode("R", "R", nullptr, 0, 0));
  lNode->SetLayerType(eKFCurveNodeLayerRotation);
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = KFCurveNodeCreate(kAxes[i], kfcurvenode_internal::NumberType());
    if (!lAxis) return false;
    lNode->Add(lAxis);
    lAxis->SetKFCurve(pCurves[i], false);
  }
  const bool lResult = Apply(lNode.get(), true);
  // Detach the curves before lNode is destroyed, so the temporary tree no longer refers to them.
  for (int i = 0; i < 3; ++i) lNode->Get(i)->SetKFCurve(nullptr, false);
  return lResult;
}

void KFCurveFilter::Reset() {
  mStart = KTIME_MINUS_INFINITE;
  mStop = KTIME_INFINITE;
}

void KFCurveFilter::OnIntervalReduced(int64_t, int64_t) {}

int KFCurveFilter::GetStartKeyIndex(KFCurve* pCurve) {
  if (!pCurve || pCurve->KeyGetCount() == 0) return -1;
  KTime lTime = pCurve->KeyGetTime(0);
  // Take the later of the span start and the first key. The cast below drops a fraction, so a
  // position of 2.5 becomes 2.
  if (mStart > lTime) lTime = mStart;
  const int lIndex = static_cast<int>(pCurve->KeyFind(lTime));
  return lIndex < 0 ? 0 : lIndex;
}

int KFCurveFilter::GetStopKeyIndex(KFCurve* pCurve) {
  if (!pCurve || pCurve->KeyGetCount() == 0) return -1;
  const int lLast = pCurve->KeyGetCount() - 1;
  KTime lTime = pCurve->KeyGetTime(lLast);
  // Take the earlier of the span stop and the last key; the index is then held within 0 to lLast.
  if (mStop < lTime) lTime = mStop;
  const int lIndex = static_cast<int>(pCurve->KeyFind(lTime));
  if (lIndex < 0) return 0;
  return lIndex < lLast ? lIndex : lLast;
}

// Each element is read before it is written, so pOut may be the same array as pA or pB.
void SubtractDoubleArrays(double* pOut, const double* pA, const double* pB, int pCount) {
  for (int i = 0; i < pCount; ++i) pOut[i] = pA[i] - pB[i];
}

}  // namespace zevude_2006_11_1
