/*
 * Turns a node's local translation, rotation and scaling into its global placement, and clamps or
 * recovers local values. One predicate decides whether angles go through the rotation record or
 * plain XYZ order; the matrix and angle conversions share it so that one undoes the other.
 * ComputeGlobalTransform applies no limits, so a caller clamps with ApplyLocalLimits first. It
 * also reads the parent's finished placement, so parents have to be computed before their
 * children.
 */
#include "scene/nodes/kfbxnodetransformmath.h"

#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

namespace {
bool UsesRotationRecord(const KFbxNodeTransformData& pData) {
  return pData.mRotation.mRotationLimits.IsActive() && !pData.mRotationSpaceForLimitOnly;
}

void AnglesToMatrix(KgeMatrix& pOut, const KFbxNodeRotation& pRotation, bool pFull,
                    const double pAngles[3]) {
  if (pFull) {
    pRotation.EulerToMatrix(pOut, pAngles);
  } else {
    EulerXYZToMatrix(pOut, pAngles[0], pAngles[1], pAngles[2]);
  }
}

void MatrixToAngles(double pAngles[3], const KFbxNodeRotation& pRotation, bool pFull,
                    const KgeMatrix& pM) {
  if (pFull) {
    pRotation.MatrixToEuler(pAngles, pM);
  } else {
    KgeTVector lAngles;
    KgeMatrixToEuler(lAngles, pM);
    pAngles[0] = lAngles.x;
    pAngles[1] = lAngles.y;
    pAngles[2] = lAngles.z;
  }
}

// Only the diagonal is written, so the result depends on a new KgeMatrix having zeros off it.
KgeMatrix Diagonal(double pX, double pY, double pZ) {
  KgeMatrix lM;
  lM.m[0] = pX;
  lM.m[5] = pY;
  lM.m[10] = pZ;
  return lM;
}
}  // namespace

void ComputeLocalRotationMatrix(KgeMatrix& pOut, const KFbxNodeTransformData& pData,
                                const double pAngles[3]) {
  pOut.SetIdentity();
  AnglesToMatrix(pOut, pData.mRotation, UsesRotationRecord(pData), pAngles);
}

void ComputeLocalRotationAngles(double pAngles[3], const KFbxNodeTransformData& pData,
                                const KgeMatrix& pRotation, const double* pReference) {
  const bool lFull = UsesRotationRecord(pData);
  MatrixToAngles(pAngles, pData.mRotation, lFull, pRotation);
  if (!pReference) return;
  // This must be the order the angles were just extracted with, or the equivalent angles would
  // describe another rotation; the default order goes with the XYZ branch.
  const KFbxEulerOrder lOrder = lFull ? pData.mRotation.mOrder : KFbxEulerOrder();
  lOrder.ChooseClosestEulerSolution(pAngles, pAngles, pReference);
}

void ApplyRotationLimits(double pAngles[3], const KFbxNodeTransformData& pData,
                         bool pLimitOnlySpace) {
  const KFbxNodeRotation& lRotation = pData.mRotation;
  if (!pLimitOnlySpace) {
    ApplyLimits(lRotation.mRotationLimits, pAngles);
    return;
  }
  const bool lActive = lRotation.mRotationLimits.IsActive();
  const bool lOuter = UsesRotationRecord(pData);
  KgeMatrix lM;
  // With active limits and pData's own flag set, lOuter is false and lActive true: XYZ angles
  // become a matrix, are read back as the record's angles, clamped, and return as XYZ. The matrix
  // does not keep whole turns, so 370 degrees about X comes out as 10 would.
  AnglesToMatrix(lM, lRotation, lOuter, pAngles);
  double lInner[3];
  MatrixToAngles(lInner, lRotation, lActive, lM);
  ApplyLimits(lRotation.mRotationLimits, lInner);
  AnglesToMatrix(lM, lRotation, lActive, lInner);
  MatrixToAngles(pAngles, lRotation, lOuter, lM);
}

void ApplyLocalLimits(double pT[3], double pR[3], double pS[3], const KFbxNodeTransformData& pData,
                      bool pLimitOnlySpace) {
  ApplyLimits(pData.mTranslationLimits, pT);
  ApplyRotationLimits(pR, pData, pLimitOnlySpace);
  ApplyLimits(pData.mScalingLimits, pS);
}

void ComputeGlobalTransform(KFbxNodeGlobalTransform& pOut, const KFbxNodeTransformData& pData,
                            const double pT[3], const double pR[3], const double pS[3],
                            const KFbxNodeGlobalTransform* pParent, const double* pParentScaling) {
  // A copy of the pivot part, so that an inherit type out of range can be replaced without
  // touching pData.
  KgePivots lPivots(pData);
  if (lPivots.mMode < 0 || lPivots.mMode > 2) lPivots.mMode = 0;

  KgeMatrix lLocalRotation;
  ComputeLocalRotationMatrix(lLocalRotation, pData, pR);
  const KgeMatrix lLocalScaling = Diagonal(pS[0], pS[1], pS[2]);
  KgeTVector lLocalTranslation;
  lPivots.ComputePivotTranslation(lLocalTranslation, lLocalRotation, lLocalScaling);
  lLocalTranslation.x += pT[0];
  lLocalTranslation.y += pT[1];
  lLocalTranslation.z += pT[2];
  lLocalTranslation.w = 0.0;

  KgeTVector lTranslation;
  KgeMatrix lRotation, lScaling;
  if (!pParent) {
    lTranslation = lLocalTranslation;
    lRotation = lLocalRotation;
    lScaling = lLocalScaling;
  } else {
    // Column-vector reading: global rotation = parent rotation . local one;
    // as stored (transposes) the product runs the other way.
    KgeMatrixMultiplyRotation(lRotation, pParent->mRotation, lLocalRotation);
    const KgeMatrix& lParentScaling = pParent->mScaling;
    if (lPivots.mMode == 0) {
      // Parent factors (2, 1, 1) and local ones (3, 1, 1) give (6, 1, 1) however the node is
      // turned; terms off the parent's diagonal are not carried on.
      lScaling = Diagonal(lParentScaling.m[0] * pS[0], lParentScaling.m[5] * pS[1],
                          lParentScaling.m[10] * pS[2]);
    } else {
      KgeMatrix lInherited(lParentScaling);
      if (lPivots.mMode == 2 && pParentScaling) {
        // Starting from 1 leaves an axis with zero scaling undivided: (2, 0, 4) gives (0.5, 1,
        // 0.25). Without pParentScaling, type 2 works like type 1.
        KgeTVector lReciprocal(1.0, 1.0, 1.0, 0.0);
        for (int i = 0; i < 3; ++i) {
          if (pParentScaling[i] != 0.0) lReciprocal[i] = 1.0 / pParentScaling[i];
        }
        KgeMatrixScaleRows(lInherited, lParentScaling, lReciprocal);
      }
      // Column-vector reading: inverse(Rl) . Sp . Rl . s; stored as
      // s . Rl . Sp . transpose(Rl).
      KgeMatrix lLocalInverse;
      // For a pure rotation the transpose is the inverse.
      KgeMatrixTranspose3x3(lLocalInverse, lLocalRotation);
      KgeMatrix lProduct;
      // With parent scaling (2, 1, 1) and a node turned 90 degrees about Z, the product is the
      // diagonal (1, 2, 1): the parent's stretch along X falls on the node's Y.
      KgeMatrixMultiplyRotation(lProduct, lLocalInverse, lInherited);
      KgeMatrixMultiplyRotation(lProduct, lProduct, lLocalRotation);
      KgeMatrixScaleRows(lScaling, lProduct, KgeTVector(pS[0], pS[1], pS[2], 0.0));
    }
    KgeMatrixMultiplyPoint(lTranslation, pParent->mMatrix, lLocalTranslation);
    lTranslation.w = 0.0;
  }

  KgeMatrix lMatrix;
  lPivots.ComposeMatrix(lMatrix, lTranslation, lRotation, lScaling);
  // pOut is written only after the last read of pParent.
  pOut.mTranslation = lTranslation;
  pOut.mRotation = lRotation;
  pOut.mScaling = lScaling;
  pOut.mMatrix = lMatrix;
}

}  // namespace zevude_2006_11_1
