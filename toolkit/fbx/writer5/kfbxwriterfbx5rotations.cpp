// The FBX 5 writer's rotation folding: FBX 5 files hold a model's rotation
// as three XYZ angles and nothing around them, so a pre-rotation, a
// post-rotation or another rotation order that the node's transform applies
// goes into the angles the file holds, on copies of the node's channels.
#include <cmath>
#include <vector>

#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kfbxnoderotation.h"
#include "core/base/kgematrix.h"
#include "core/base/krotation.h"
#include "core/base/ktime.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformdata.h"

namespace zevude_2006_11_1 {

namespace {

// The child of pNode named pName; null when none.
KFCurveNode* Child(KFCurveNode* pNode, const char* pName) {
  if (!pNode) return nullptr;
  const int lIndex = pNode->FindChildIndexByName(pName);
  return lIndex >= 0 ? pNode->Get(lIndex) : nullptr;
}

// The XYZ angles, without offsets, of the rotation pSource gives pAngles;
// among their equivalent solutions the one nearest pReference when given.
void Fold(const KFbxNodeRotation& pSource, const double pAngles[3], const double* pReference,
          double pOut[3]) {
  KgeMatrix lMatrix;
  pSource.EulerToMatrix(lMatrix, pAngles);
  const KFbxEulerOrder lXYZ(KFbxEulerOrder::eOrderXYZ);
  double lAngles[3];
  lXYZ.MatrixToEuler(lAngles, lMatrix);
  if (!pReference || !lXYZ.ChooseClosestEulerSolution(pOut, lAngles, pReference)) {
    for (int i = 0; i < 3; ++i) pOut[i] = lAngles[i];
  }
}

// Adds pTime to pTimes (sorted, without repeats).
void AddTime(std::vector<KTime>& pTimes, KTime pTime) {
  auto lAt = pTimes.begin();
  while (lAt != pTimes.end() && *lAt < pTime) ++lAt;
  if (lAt == pTimes.end() || *lAt != pTime) pTimes.insert(lAt, pTime);
}

}  // namespace

bool KFbxWriterFbx::NeedsRotationFold(const KFbxNode& pNode) {
  const KFbxNodeTransformData& lData = pNode.GetTransformData();
  // The transform uses the node's rotation record only while its rotation
  // is active outside the limits' own space.
  if (!lData.mRotation.mRotationLimits.IsActive() || lData.mRotationSpaceForLimitOnly) return false;
  const int lOrder = lData.mRotation.mOrder.mOrder;
  return lData.mRotation.mFlags != 0 ||
         (lOrder != KFbxEulerOrder::eOrderXYZ && lOrder != KFbxEulerOrder::eOrderSphericXYZ);
}

KFCurveNode* KFbxWriterFbx::FoldedChannels(const KFbxNode& pNode, KFCurveNode& pRoot) {
  if (!NeedsRotationFold(pNode)) return nullptr;
  KFCurveNode* lRotation = Child(Child(&pRoot, "Transform"), "R");
  if (!lRotation) return nullptr;
  KFCurveNode* lCopy = pRoot.Copy();
  if (!lCopy) return nullptr;
  lRotation = Child(Child(lCopy, "Transform"), "R");
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  KFCurve* lCurves[3];
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = Child(lRotation, kAxes[i]);
    lCurves[i] = lAxis ? lAxis->GetKFCurve() : nullptr;
    if (!lCurves[i]) return lCopy;
  }
  const KFbxNodeRotation& lSource = pNode.GetTransformData().mRotation;

  // The default values (set once the keys are read: a curve without keys
  // gives its default at every time).
  double lAngles[3];
  double lFolded[3];
  for (int i = 0; i < 3; ++i) lAngles[i] = lCurves[i]->GetValue();
  Fold(lSource, lAngles, nullptr, lFolded);

  // Every key time of the three curves: each curve gets a key there with
  // the folded angle, the nearest solution to the angles before it.
  std::vector<KTime> lTimes;
  for (KFCurve* lCurve : lCurves) {
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) AddTime(lTimes, lCurve->KeyGetTime(k));
  }
  std::vector<double> lValues(lTimes.size() * 3);
  const double* lPrevious = nullptr;
  for (size_t t = 0; t < lTimes.size(); ++t) {
    for (int i = 0; i < 3; ++i) lAngles[i] = lCurves[i]->Evaluate(lTimes[t]);
    Fold(lSource, lAngles, lPrevious, &lValues[3 * t]);
    lPrevious = &lValues[3 * t];
  }
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve = lCurves[i];
    lCurve->SetValue(static_cast<float>(lFolded[i]));
    if (lTimes.empty()) continue;
    lCurve->KeyModifyBegin();
    // A key of the curve keeps its interpolation; a time it has no key at
    // gets a cubic auto one.
    int lKey = 0;
    for (size_t t = 0; t < lTimes.size(); ++t) {
      const float lValue = static_cast<float>(lValues[3 * t + static_cast<size_t>(i)]);
      while (lKey < lCurve->KeyGetCount() && lCurve->KeyGetTime(lKey) < lTimes[t]) ++lKey;
      if (lKey >= lCurve->KeyGetCount() || lCurve->KeyGetTime(lKey) != lTimes[t]) {
        int lLast = lKey;
        lKey = lCurve->KeyAddAtCurrentValue(lTimes[t], &lLast);
        if (lKey < 0) break;
      }
      lCurve->KeySetValue(lKey, lValue);
    }
    lCurve->KeyModifyEnd();
  }
  return lCopy;
}

}  // namespace zevude_2006_11_1
