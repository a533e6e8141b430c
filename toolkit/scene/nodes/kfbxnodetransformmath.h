#ifndef ZEVUDE_SCENE_KFBXNODETRANSFORMMATH_H
#define ZEVUDE_SCENE_KFBXNODETRANSFORMMATH_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "scene/nodes/kfbxnodetransformdata.h"

namespace zevude_2006_11_1 {

// The transform arithmetic of nodes, on plain values. Matrices are stored as
// everywhere in the toolkit (row vectors, translation in m[12..14]); angles
// are degrees about X, Y, Z.

// The global placement of a node: translation, rotation matrix, scaling
// matrix (a full 3x3 for inherit types 1 and 2, which can carry the parent's
// scaling along rotated axes) and the composed matrix.
struct KFbxNodeGlobalTransform {
  KgeTVector mTranslation;
  KgeMatrix mRotation;
  KgeMatrix mScaling;
  KgeMatrix mMatrix;
};

// The local rotation matrix of angles pAngles (identity, then the 3x3 part):
// the rotation record's conversion (order, pre- and post-rotation) when the
// rotation limits are active and the limit-only flag of pData is false;
// otherwise order XYZ without pre- or post-rotation.
void ComputeLocalRotationMatrix(KgeMatrix& pOut, const KFbxNodeTransformData& pData,
                                const double pAngles[3]);

// The angles (degrees about X, Y, Z) whose ComputeLocalRotationMatrix is
// pRotation's 3x3 part, which must be a pure rotation: the rotation record's
// conversion (pre- and post-rotation divided out) where that function uses
// it, order XYZ otherwise. With pReference (may be null) the equivalent
// angles of the conversion's order nearest pReference (ChooseClosestEulerSolution),
// so that angles read one after another do not jump by whole turns.
void ComputeLocalRotationAngles(double pAngles[3], const KFbxNodeTransformData& pData,
                                const KgeMatrix& pRotation, const double* pReference);

// Clamps rotation angles with pData's rotation limits. Without
// pLimitOnlySpace (the limit-only flag of the node's pivot set 0) the angles
// are clamped directly. With it, they are clamped in the space of the rotation
// record: the angles go to a matrix and back into that space, are clamped,
// and return the same way (the record's conversions where the rotation limits
// are active, order XYZ elsewhere; the outer conversions use the record only
// while pData's own limit-only flag is false).
void ApplyRotationLimits(double pAngles[3], const KFbxNodeTransformData& pData,
                         bool pLimitOnlySpace);

// Clamps local translation, rotation and scaling with pData's limits (the
// rotation as ApplyRotationLimits).
void ApplyLocalLimits(double pT[3], double pR[3], double pS[3], const KFbxNodeTransformData& pData,
                      bool pLimitOnlySpace);

// The global placement of a node with local values pT, pR, pS (limits
// already applied) under pParent (null for a root; pParentScaling then
// unused, else the parent's own local scaling). The local rotation is
// ComputeLocalRotationMatrix; the translation with pivots comes from pData's
// pivot record; the scaling follows pData's inherit type (mMode): 0 multiplies
// the diagonals (no shear), 1 carries the parent's global scaling into the
// node's rotated axes, 2 does the same after removing the parent's own
// scaling (a zero component of it stays in). An inherit type outside 0 to 2
// counts as 0.
void ComputeGlobalTransform(KFbxNodeGlobalTransform& pOut, const KFbxNodeTransformData& pData,
                            const double pT[3], const double pR[3], const double pS[3],
                            const KFbxNodeGlobalTransform* pParent, const double* pParentScaling);

}  // namespace zevude_2006_11_1

#endif
