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
#include "fbx/internal/kfbxwriterfiles.h"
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

// The key times of the three curves, merged in one pass (each curve's keys
// are sorted), without repeats.
std::vector<KTime> MergedKeyTimes(KFCurve* const pCurves[3]) {
  std::vector<KTime> lTimes;
  int lNext[3] = {0, 0, 0};
  size_t lTotal = 0;
  for (int i = 0; i < 3; ++i) lTotal += static_cast<size_t>(pCurves[i]->KeyGetCount());
  lTimes.reserve(lTotal);
  for (;;) {
    int lEarliest = -1;
    for (int i = 0; i < 3; ++i) {
      if (lNext[i] >= pCurves[i]->KeyGetCount()) continue;
      if (lEarliest < 0 ||
          pCurves[i]->KeyGetTime(lNext[i]) < pCurves[lEarliest]->KeyGetTime(lNext[lEarliest])) {
        lEarliest = i;
      }
    }
    if (lEarliest < 0) break;
    const KTime lTime = pCurves[lEarliest]->KeyGetTime(lNext[lEarliest]++);
    if (lTimes.empty() || lTimes.back() != lTime) lTimes.push_back(lTime);
  }
  return lTimes;
}

// The folded angles at each of pTimes into pValues (three a time), each the
// solution nearest the one before it.
void FoldAtTimes(const KFbxNodeRotation& pSource, KFCurve* const pCurves[3],
                 const std::vector<KTime>& pTimes, std::vector<double>& pValues) {
  pValues.resize(pTimes.size() * 3);
  int lLast[3] = {0, 0, 0};
  const double* lPrevious = nullptr;
  for (size_t t = 0; t < pTimes.size(); ++t) {
    double lAngles[3];
    for (int i = 0; i < 3; ++i) lAngles[i] = pCurves[i]->Evaluate(pTimes[t], &lLast[i]);
    Fold(pSource, lAngles, lPrevious, &pValues[3 * t]);
    lPrevious = &pValues[3 * t];
  }
}

// The frames, one pFrame apart, from the first to the last of pTimes (both
// ends kept), merged with pTimes; empty when pFrame is not positive or they
// would pass pLimit.
std::vector<KTime> FramesThrough(const std::vector<KTime>& pTimes, KTime pFrame, size_t pLimit) {
  std::vector<KTime> lFrames;
  if (pTimes.size() < 2 || pFrame.Get() <= 0) return lFrames;
  const KTime lFirst = pTimes.front();
  const KTime lLast = pTimes.back();
  const double lCount = (static_cast<double>(lLast.Get()) - static_cast<double>(lFirst.Get())) /
                        static_cast<double>(pFrame.Get());
  if (!(lCount + static_cast<double>(pTimes.size()) < static_cast<double>(pLimit))) return lFrames;
  lFrames.reserve(static_cast<size_t>(lCount) + pTimes.size() + 1);
  size_t k = 0;
  for (KTime lTime = lFirst; lTime < lLast; lTime += pFrame) {
    while (k < pTimes.size() && pTimes[k] < lTime) lFrames.push_back(pTimes[k++]);
    if (k < pTimes.size() && pTimes[k] == lTime) ++k;
    lFrames.push_back(lTime);
  }
  while (k < pTimes.size()) lFrames.push_back(pTimes[k++]);
  return lFrames;
}

// Whether pFolded (XYZ angles) gives the rotation pSource gives pOriginal at
// every one of pTimes.
bool SameRotationAt(const KFbxNodeRotation& pSource, KFCurve* const pOriginal[3],
                    KFCurve* const pFolded[3], const std::vector<KTime>& pTimes) {
  const KFbxEulerOrder lXYZ(KFbxEulerOrder::eOrderXYZ);
  int lOriginalLast[3] = {0, 0, 0};
  int lFoldedLast[3] = {0, 0, 0};
  for (KTime lTime : pTimes) {
    double lAngles[3];
    double lFoldedAngles[3];
    for (int i = 0; i < 3; ++i) {
      lAngles[i] = pOriginal[i]->Evaluate(lTime, &lOriginalLast[i]);
      lFoldedAngles[i] = pFolded[i]->Evaluate(lTime, &lFoldedLast[i]);
    }
    KgeMatrix lExpected, lWritten;
    pSource.EulerToMatrix(lExpected, lAngles);
    lXYZ.EulerToMatrix(lWritten, lFoldedAngles);
    for (int e = 0; e < 16; ++e) {
      // Angles are kept as floats: a few millionths of a degree.
      if (std::fabs(lExpected.m[e] - lWritten.m[e]) > 1e-5) return false;
    }
  }
  return true;
}

// The most keys a resampled rotation gets: beyond it the rotation is
// folded at its keys only.
const size_t kMostResampledKeys = size_t(1) << 20;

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

KFCurveNode* KFbxWriterFbx::FoldedChannels(const KFbxNode& pNode, KFCurveNode& pRoot, KTime pFrame,
                                           FoldResult* pResult) {
  if (pResult) *pResult = eFoldedExactly;
  if (!NeedsRotationFold(pNode)) return nullptr;
  KFCurveNode* lRotation = Child(Child(&pRoot, "Transform"), "R");
  if (!lRotation) return nullptr;
  KFCurveNode* lCopy = pRoot.Copy();
  if (!lCopy) return nullptr;
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  KFCurve* lOriginal[3];
  KFCurve* lCurves[3];
  KFCurveNode* lCopyRotation = Child(Child(lCopy, "Transform"), "R");
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = Child(lRotation, kAxes[i]);
    KFCurveNode* lCopyAxis = Child(lCopyRotation, kAxes[i]);
    lOriginal[i] = lAxis ? lAxis->GetKFCurve() : nullptr;
    lCurves[i] = lCopyAxis ? lCopyAxis->GetKFCurve() : nullptr;
    if (!lOriginal[i] || !lCurves[i]) return lCopy;
  }
  const KFbxNodeRotation& lSource = pNode.GetTransformData().mRotation;

  // The default values (set once the keys are read: a curve without keys
  // gives its default at every time).
  double lAngles[3];
  double lFolded[3];
  for (int i = 0; i < 3; ++i) lAngles[i] = lCurves[i]->GetValue();
  Fold(lSource, lAngles, nullptr, lFolded);
  for (int i = 0; i < 3; ++i) lCurves[i]->SetValue(static_cast<float>(lFolded[i]));

  // Every key time of the three curves: each curve gets a key there with
  // the folded angle, the nearest solution to the angles before it.
  const std::vector<KTime> lTimes = MergedKeyTimes(lOriginal);
  if (lTimes.empty()) return lCopy;
  std::vector<double> lValues;
  FoldAtTimes(lSource, lOriginal, lTimes, lValues);
  // The keys are laid anew, in time order: a key of the curve keeps its
  // interpolation, a time it has no key at gets a cubic auto one.
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve = lCurves[i];
    const KFCurve& lKeys = *lOriginal[i];
    lCurve->KeyModifyBegin();
    lCurve->KeyClear();
    if (!lCurve->KeyPreallocate(static_cast<int>(lTimes.size()))) {
      lCurve->KeyModifyEnd();
      DeleteCurveObject(lCopy);
      return nullptr;
    }
    int lKey = 0;
    for (size_t t = 0; t < lTimes.size(); ++t) {
      const int lIndex = static_cast<int>(t);
      const float lValue = static_cast<float>(lValues[3 * t + static_cast<size_t>(i)]);
      // (Keys of one time after the first are passed over.)
      while (lKey < lKeys.KeyGetCount() && lKeys.KeyGetTime(lKey) < lTimes[t]) ++lKey;
      if (lKey < lKeys.KeyGetCount() && lKeys.KeyGetTime(lKey) == lTimes[t]) {
        lCurve->KeySet(lIndex, lKeys, lKey++);
        lCurve->KeySetValue(lIndex, lValue);
      } else {
        lCurve->KeySet(lIndex, lTimes[t], lValue);
      }
    }
    lCurve->KeyModifyEnd();
  }

  // Folding changes the angles' course between keys unless the rotation
  // moves in a way the XYZ angles follow: checked at every frame between
  // the first and the last key. Where they do not, the rotation is
  // resampled: a linear key at every frame and at every key time.
  const std::vector<KTime> lFrames = FramesThrough(lTimes, pFrame, kMostResampledKeys);
  if (lTimes.size() < 2) return lCopy;
  if (lFrames.empty()) {
    if (pResult) *pResult = eFoldedAtKeys;
    return lCopy;
  }
  if (SameRotationAt(lSource, lOriginal, lCurves, lFrames)) return lCopy;
  FoldAtTimes(lSource, lOriginal, lFrames, lValues);
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve = lCurves[i];
    lCurve->KeyModifyBegin();
    lCurve->KeyClear();
    if (!lCurve->KeyPreallocate(static_cast<int>(lFrames.size()))) {
      lCurve->KeyModifyEnd();
      if (pResult) *pResult = eFoldedAtKeys;
      return lCopy;
    }
    for (size_t t = 0; t < lFrames.size(); ++t) {
      lCurve->KeySet(static_cast<int>(t), lFrames[t],
                     static_cast<float>(lValues[3 * t + static_cast<size_t>(i)]),
                     KFCURVE_INTERPOLATION_LINEAR);
    }
    lCurve->KeyModifyEnd();
  }
  if (pResult) *pResult = eResampled;
  return lCopy;
}

KFCurveNode* KFbxWriterFbx::FoldedChannelsForFile(const KFbxNode& pNode, KFCurveNode& pRoot) {
  FoldResult lResult = eFoldedExactly;
  KFCurveNode* lFolded = FoldedChannels(pNode, pRoot, mFoldFrame, &lResult);
  if (lResult != eFoldedExactly && mFoldWarned.insert(&pNode).second) {
    KString lText("rotation of \"");
    lText += mFileNames.NameOf(pNode);
    lText += lResult == eResampled ? "\" resampled at every frame" : "\" exact at its keys only";
    lText += ": FBX 5 files hold no pre-rotation, post-rotation or rotation order";
    ReportWriterWarning(*this, lText);
  }
  return lFolded;
}

}  // namespace zevude_2006_11_1
