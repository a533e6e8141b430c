// Conversion of a node's animation between its two pivot sets. It lives with
// the geometry because the geometric transforms go into the node's geometry.
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefiltermatrixconverter.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"
#include "core/base/ktime.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The matrix numbers of the converter's source set that the conversion fills.
enum {
  kPreRotationMatrix = 3,
  kPostRotationMatrix = 4,
  kScalingOffsetMatrix = 8,
  kPreRotationOnlyMatrix = 9,
  kPostRotationOnlyMatrix = 10,
  kRotationPivotMatrix = 11,
  kScalingPivotMatrix = 12,
};

const double kTolerance = 1e-6;

KgeTVector Difference(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA[0] - pB[0], pA[1] - pB[1], pA[2] - pB[2], 0.0);
}

bool IsZero(const KgeTVector& pV) { return pV[0] == 0.0 && pV[1] == 0.0 && pV[2] == 0.0; }

bool IsNearZero(const KgeTVector& pV) {
  return std::fabs(pV[0]) <= kTolerance && std::fabs(pV[1]) <= kTolerance &&
         std::fabs(pV[2]) <= kTolerance;
}

KgeMatrix Translation(const KgeTVector& pT) {
  KgeMatrix lMatrix;
  lMatrix.SetTranslationOnly(pT);
  return lMatrix;
}

KgeMatrix RotationXYZ(const KgeTVector& pAngles) {
  KgeMatrix lMatrix;
  EulerXYZToMatrix(lMatrix, pAngles[0], pAngles[1], pAngles[2]);
  return lMatrix;
}

// Whether the rotation of pMatrix, taken as XYZ angles without scale and
// turned back into a matrix, differs from the identity beyond the tolerance.
bool HasRotation(const KgeMatrix& pMatrix) {
  KgeTVector lAngles;
  MatrixToEulerNoScale(lAngles, pMatrix);
  const KgeMatrix lRotation = RotationXYZ(lAngles);
  const KgeMatrix lIdentity;
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(lRotation.m[i] - lIdentity.m[i]) > kTolerance) return true;
  }
  return false;
}

// The "T" curves X, Y and Z below a take's root curve node (null where
// missing).
void TranslationCurves(KFCurveNode* pRoot, KFCurve* pCurves[3]) {
  static const char* const kAxes[] = {"X", "Y", "Z"};
  KFCurveNode* lT = pRoot ? pRoot->FindByName("T") : nullptr;
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lAxis = lT ? lT->FindByName(kAxes[i]) : nullptr;
    pCurves[i] = lAxis ? lAxis->GetKFCurve() : nullptr;
  }
}

// Adds pOffset to the default and every key of each curve.
void OffsetCurves(KFCurve* pCurves[3], const KgeTVector& pOffset) {
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve = pCurves[i];
    if (!lCurve || pOffset[i] == 0.0) continue;
    const float lDelta = static_cast<float>(pOffset[i]);
    lCurve->SetValue(lCurve->GetValue() + lDelta);
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) lCurve->KeyIncValue(k, lDelta);
  }
}

}  // namespace

void KFbxNode::ConvertPivotAnimation(int pDestinationSet, double pFrameRate, bool pReduceKeys) {
  const int lDst = pDestinationSet == 0 ? 0 : 1;
  const int lSrc = 1 - lDst;
  const bool lSrcOn = GetPivotState(lSrc) == 0;
  const bool lDstOn = GetPivotState(lDst) == 0;
  const KgeTVector lZero(0.0, 0.0, 0.0, 0.0);
  // A set's vector, zero while the set is disabled.
  auto Counted = [&](bool pOn, const KgeTVector& pValue) { return pOn ? pValue : lZero; };

  KFCurveFilterMatrixConverter lConverter;
  bool lNeeded = false;

  const KgeTVector lRotationPivot = Difference(Counted(lSrcOn, GetRotationPivot(lSrc)),
                                               Counted(lDstOn, GetRotationPivot(lDst)));
  if (!IsZero(lRotationPivot)) {
    lConverter.SetSourceMatrix(kRotationPivotMatrix, Translation(lRotationPivot));
    lNeeded = true;
  }

  if (KFbxGeometry* lGeometry = GetGeometry()) {
    auto Geometric = [this](bool pOn, int pSet) {
      KgeMatrix lMatrix;
      if (pOn) {
        KgeMatrixSetTRS(lMatrix, GetGeometricTranslation(pSet), GetGeometricRotation(pSet),
                        GetGeometricScaling(pSet));
      }
      return lMatrix;
    };
    KgeMatrix lPivot;
    lGeometry->GetPivot(lPivot);
    const KgeMatrix lNew = Geometric(lDstOn, lDst).Inverse() * (Geometric(lSrcOn, lSrc) * lPivot);
    lGeometry->SetPivot(lNew);
    lGeometry->ApplyPivot();
  }

  const KgeTVector lScalingPivot = Difference(Counted(lSrcOn, GetScalingPivot(lSrc)),
                                              Counted(lDstOn, GetScalingPivot(lDst)));
  if (!IsNearZero(lScalingPivot)) {
    lConverter.SetSourceMatrix(kScalingPivotMatrix, Translation(lScalingPivot));
    lNeeded = true;
  }

  const KgeTVector lRotationOffset = Difference(Counted(lSrcOn, GetRotationOffset(lSrc)),
                                                Counted(lDstOn, GetRotationOffset(lDst)));
  const KgeTVector lScalingOffset = Difference(Counted(lSrcOn, GetScalingOffset(lSrc)),
                                               Counted(lDstOn, GetScalingOffset(lDst)));
  if (!IsNearZero(lScalingOffset)) {
    lConverter.SetSourceMatrix(kScalingOffsetMatrix, Translation(lScalingOffset));
    lNeeded = true;
  }

  if (GetRotationActive()) {
    // A pre- or post-rotation counts only in an enabled set whose rotation
    // space is not for limits only.
    auto Rotation = [&](int pSet, bool pOn, const KgeTVector& pValue) {
      return Counted(pOn && !GetRotationSpaceForLimitOnly(pSet), pValue);
    };
    // J = D^-1 P takes the destination rotation D to the source one P: a
    // real rotation goes into pJMatrix, else P alone into pOnlyMatrix
    // (inverted for a post-rotation).
    auto Convert = [&](const KgeTVector& pSrc, const KgeTVector& pDst, int pJMatrix,
                       int pOnlyMatrix, bool pInvertOnly) {
      if (IsZero(pSrc) && IsZero(pDst)) return;
      const KgeMatrix lP = RotationXYZ(pSrc);
      const KgeMatrix lJ = RotationXYZ(pDst).Inverse() * lP;
      if (HasRotation(lJ)) {
        lConverter.SetSourceMatrix(pJMatrix, lJ);
        lNeeded = true;
      } else {
        lConverter.SetSourceMatrix(pOnlyMatrix, pInvertOnly ? lP.Inverse() : lP);
      }
    };
    Convert(Rotation(lSrc, lSrcOn, GetPreRotation(lSrc)), Rotation(lDst, lDstOn, GetPreRotation(lDst)),
            kPreRotationMatrix, kPreRotationOnlyMatrix, false);
    Convert(Rotation(lSrc, lSrcOn, GetPostRotation(lSrc)),
            Rotation(lDst, lDstOn, GetPostRotation(lDst)), kPostRotationMatrix,
            kPostRotationOnlyMatrix, true);
  }

  KTime lPeriod;
  lPeriod.SetSecondDouble(pFrameRate > 0.0 ? 1.0 / pFrameRate : 0.0);
  lConverter.SetResamplingPeriod(lPeriod);
  lConverter.SetApplyUnroll(true);
  lConverter.SetApplyConstantKeyReducer(pReduceKeys);
  lConverter.SetKeyAtStop(true);
  lConverter.SetWriteTranslation(false);

  int lOrders[2] = {0, 0};
  for (int lSet = 0; lSet < 2; ++lSet) {
    if (!GetRotationSpaceForLimitOnly(lSet)) GetRotationOrder(lSet, lOrders[lSet]);
  }
  lConverter.mSourceRotationOrder = 2 * lOrders[lSrc];
  lConverter.mDestinationRotationOrder = 2 * lOrders[lDst];
  if (lOrders[lSrc] != lOrders[lDst] ||
      GetQuaternionInterpolate(lSrc) != GetQuaternionInterpolate(lDst)) {
    lConverter.mForceApply = true;
    lNeeded = true;
  }

  const int lTakeCount = GetTakeNodeCount();
  for (int i = 0; i < lTakeCount; ++i) {
    KFbxTakeNode* lTake = GetTakeNode(i);
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    if (!lRoot) continue;
    KFCurve* lCurves[3];
    TranslationCurves(lRoot, lCurves);
    OffsetCurves(lCurves, lRotationOffset);
    lRoot->ResetEvaluationCache();
    if (lNeeded) lConverter.Apply(lRoot, true);
  }

  // "Lcl Translation" follows the default take's "T" curves, which carry the
  // offset now; without them the offset goes into the property itself.
  KFbxTakeNode* lDefault = GetDefaultTakeNode();
  KFCurve* lDefaultCurves[3] = {nullptr, nullptr, nullptr};
  if (lDefault) TranslationCurves(lDefault->GetKFCurveNode(), lDefaultCurves);
  if (lDefaultCurves[0] && lDefaultCurves[1] && lDefaultCurves[2]) {
    SetLclTranslation(fbxDouble3(lDefaultCurves[0]->GetValue(), lDefaultCurves[1]->GetValue(),
                                 lDefaultCurves[2]->GetValue()));
  } else if (!lNeeded) {
    const fbxDouble3 lT = GetLclTranslation();
    SetLclTranslation(fbxDouble3(lT[0] + lRotationOffset[0], lT[1] + lRotationOffset[1],
                                 lT[2] + lRotationOffset[2]));
  }

  const int lChildCount = GetChildCount();
  for (int i = 0; i < lChildCount; ++i) {
    GetChild(i)->ConvertPivotAnimation(pDestinationSet, pFrameRate, pReduceKeys);
  }
}

void KFbxNode::ConvertPivotAnimationRecursive(double pFrameRate, bool pReduceKeys) {
  ResetPivotSet(1);
  ConvertPivotAnimation(1, pFrameRate, pReduceKeys);
  ResetPivotSet(0);
}

}  // namespace zevude_2006_11_1
