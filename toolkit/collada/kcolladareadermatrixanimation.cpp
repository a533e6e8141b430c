// Animations of whole matrices: each sample of a matrix channel keyed as the
// translation, rotation and scaling that give the node the sampled local
// matrix.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformmath.h"

namespace zevude_2006_11_1 {

namespace {

const int kMatrixNumbers = 16;
// Translation X, Y, Z, rotation X, Y, Z, scaling X, Y, Z.
const int kCurveCount = 9;

// pValue in single precision; values beyond its range saturate.
float Saturated(double pValue) {
  return static_cast<float>(std::max(-double(FLT_MAX), std::min(double(FLT_MAX), pValue)));
}

bool AllFinite(const double* pValues, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    if (!std::isfinite(pValues[i])) return false;
  }
  return true;
}

// The matrix of a rotation, as the toolkit stores it.
KgeMatrix StoredRotation(const ColladaRotation& pRotation) {
  KgeMatrix lMatrix;
  ColladaStoreRotation(lMatrix, pRotation);
  return lMatrix;
}

// A rotation one of whose axes (columns) lost its length to a scaling of 0
// (pScaling) gets it back from the two others; false when more than one
// axis is lost.
bool CompleteRotation(ColladaRotation& pRotation, const KgeTVector& pScaling) {
  int lLost = -1;
  for (int i = 0; i < 3; ++i) {
    if (pScaling[i] != 0.0) continue;
    if (lLost >= 0) return false;
    lLost = i;
  }
  if (lLost < 0) return true;
  const int lA = (lLost + 1) % 3;
  const int lB = (lLost + 2) % 3;
  auto& lM = pRotation.m;
  for (int r = 0; r < 3; ++r) {
    const int lNext = (r + 1) % 3;
    const int lLast = (r + 2) % 3;
    lM[r][lLost] = lM[lNext][lA] * lM[lLast][lB] - lM[lLast][lA] * lM[lNext][lB];
  }
  return true;
}

}  // namespace

void KFbxReaderColladaImpl::KeyMatrixChannel(KFbxNode* pNode, const ColladaChannel& pChannel, const KString& pTarget,
                                             KFCurve* const pCurves[9], const std::vector<double>& pTimes,
                                             const std::vector<double>& pValues, int64_t pStride,
                                             const std::vector<KString>& pInterpolations, bool pTangents) {
  const KString lOf = "The matrix animation " + pTarget;
  if (pStride != kMatrixNumbers) {
    ReportWarning(lOf + " has outputs of stride " + KString(static_cast<int>(std::min<int64_t>(pStride, INT32_MAX))) +
                  " where a matrix takes 16: it is not read");
    return;
  }
  const size_t lMatrices = pValues.size() / kMatrixNumbers;
  const size_t lCount = std::min(pTimes.size(), lMatrices);
  if (pTimes.size() != lMatrices) {
    ReportWarning(lOf + " has " + KString(static_cast<int>(pTimes.size())) + " times and " +
                  KString(static_cast<int>(lMatrices)) + " matrices: only the first " +
                  KString(static_cast<int>(lCount)) + " are keyed");
  }
  const bool lNamed = !pInterpolations.empty() && pInterpolations.size() == pTimes.size();
  if (!pInterpolations.empty() && !lNamed) {
    ReportWarning(lOf + " has " + KString(static_cast<int>(pInterpolations.size())) + " interpolations for " +
                  KString(static_cast<int>(pTimes.size())) + " times: its keys are linear");
  }
  if (pTangents) {
    ReportWarning(lOf +
                  " has tangents, which a matrix's translation, rotation and scaling cannot take: its "
                  "smooth keys get automatic tangents");
  }

  // The toolkit's local matrix is the document's behind the turn of the
  // parent's view (with the undoing the node's list may open with) and
  // before the turn of the node's own view; the node's other elements stand
  // around the sampled matrix.
  ColladaRotation lParentTurn;
  NodeViewTurn(pNode->GetParent(), lParentTurn);
  const auto lOpening = mOpeningTurns.find(pNode);
  if (lOpening != mOpeningTurns.end()) lParentTurn = lParentTurn * lOpening->second;
  ColladaRotation lOwnTurn;
  NodeViewTurn(pNode, lOwnTurn);
  const KgeMatrix lBefore = StoredRotation(lParentTurn) * pChannel.before;
  const KgeMatrix lAfter = pChannel.after * StoredRotation(lOwnTurn.Transposed());

  // The node's pivots, offsets, pre- and post-rotation and rotation order
  // stay: the keys are the values that make its local matrix the sample's.
  const KFbxNodeTransformData& lData = static_cast<const KFbxNode*>(pNode)->GetTransformData();
  const fbxDouble3 lRest = pNode->GetLclRotation();
  double lPrevious[3] = {lRest[0], lRest[1], lRest[2]};

  for (int c = 0; c < kCurveCount; ++c) {
    pCurves[c]->KeyModifyBegin();
    pCurves[c]->KeyPreallocate(pCurves[c]->KeyGetCount() + static_cast<int>(std::min<size_t>(lCount, INT32_MAX / 2)));
  }
  int lLast[kCurveCount] = {};
  size_t lSkipped = 0;
  bool lSheared = false;
  bool lUnknownName = false;
  for (size_t i = 0; i < lCount; ++i) {
    const double* lNumbers = pValues.data() + kMatrixNumbers * i;
    if (!std::isfinite(pTimes[i]) || !AllFinite(lNumbers, kMatrixNumbers)) {
      ++lSkipped;
      continue;
    }
    // Row-major with the translation in the last column: the toolkit's
    // storage is its transpose.
    KgeMatrix lSample;
    for (int k = 0; k < kMatrixNumbers; ++k) lSample.m[4 * (k % 4) + k / 4] = lNumbers[k];
    lSample.m[3] = lSample.m[7] = lSample.m[11] = 0.0;
    lSample.m[15] = 1.0;
    const KgeMatrix lLocal = lBefore * lSample * lAfter;
    KgeTVector lTranslation;
    ColladaRotation lRotation;
    KgeTVector lScaling;
    if (!ColladaDecomposeTransform(lLocal, lTranslation, lRotation, lScaling)) lSheared = true;
    double lAngles[3] = {lPrevious[0], lPrevious[1], lPrevious[2]};
    // A flattened matrix keeps the angles of the sample before it when no
    // axis shows them.
    if (CompleteRotation(lRotation, lScaling)) {
      ComputeLocalRotationAngles(lAngles, lData, StoredRotation(lRotation), lPrevious);
    }
    // The pivots and offsets move the node by what its rotation and scaling
    // make of them.
    KgeMatrix lEvaluated;
    ComputeLocalRotationMatrix(lEvaluated, lData, lAngles);
    KgeMatrix lScalingMatrix;
    for (int a = 0; a < 3; ++a) lScalingMatrix.m[5 * a] = lScaling[a];
    KgeTVector lShift;
    lData.ComputePivotTranslation(lShift, lEvaluated, lScalingMatrix);
    const double lValues[kCurveCount] = {lTranslation[0] - lShift[0],
                                         lTranslation[1] - lShift[1],
                                         lTranslation[2] - lShift[2],
                                         lAngles[0],
                                         lAngles[1],
                                         lAngles[2],
                                         lScaling[0],
                                         lScaling[1],
                                         lScaling[2]};
    if (!AllFinite(lValues, kCurveCount)) {
      ++lSkipped;
      continue;
    }
    uint32_t lInterpolation = KFCURVE_INTERPOLATION_LINEAR;
    bool lStep = false;
    if (lNamed) {
      const KString& lName = pInterpolations[i];
      lStep = lName == "STEP";
      if (lStep) {
        lInterpolation = KFCURVE_INTERPOLATION_CONSTANT;
      } else if (lName != "LINEAR") {
        lInterpolation = KFCURVE_INTERPOLATION_CUBIC;
        if (lName != "BEZIER") lUnknownName = true;
      }
    }
    const KTime lTime = ColladaTimeOfSeconds(pTimes[i]);
    for (int c = 0; c < kCurveCount; ++c) {
      KFCurveKey lKey{};
      lKey.Set(lTime, Saturated(lValues[c]), lInterpolation, KFCURVE_TANGENT_AUTO);
      // Collada's step holds the key's value to the next key.
      if (lStep) lKey.SetConstantMode(KFCURVE_CONSTANT_STANDARD);
      pCurves[c]->KeyAdd(lTime, lKey, &lLast[c]);
    }
    WidenTakeSpan(lTime);
    for (int a = 0; a < 3; ++a) lPrevious[a] = lAngles[a];
  }
  for (int c = 0; c < kCurveCount; ++c) pCurves[c]->KeyModifyEnd();

  if (lSkipped > 0) {
    ReportWarning(lOf + " has " + KString(static_cast<int>(lSkipped)) +
                  " samples whose time or matrix is not finite or cannot be placed: they are not keyed");
  }
  if (lSheared) {
    ReportWarning(lOf + " shears, which FBX cannot hold: it is kept without the shear");
  }
  if (lUnknownName) {
    ReportWarning(lOf + " has interpolations other than LINEAR, STEP and BEZIER: those keys are smooth");
  }
}

}  // namespace zevude_2006_11_1
