#include "core/base/kfbxnoderotation.h"

#include "core/base/kgematrixops.h"

namespace zevude_2006_11_1 {

namespace {
// Stores the XYZ rotation of pAngles in pMatrix; true when an angle is not 0.
bool SetFrame(KgeMatrix& pMatrix, const KgeTVector& pAngles) {
  pMatrix.SetRotationEulerXYZ(pAngles);
  return pAngles.x != 0.0 || pAngles.y != 0.0 || pAngles.z != 0.0;
}
}  // namespace

KFbxNodeRotation::KFbxNodeRotation() : mFlags(0), mOrder(KFbxEulerOrder::eOrderXYZ) {}

void KFbxNodeRotation::SetPreRotation(const KgeTVector& pAngles) {
  if (SetFrame(mPreRotation, pAngles)) {
    mFlags |= ePreRotationFlag;
  } else {
    mFlags &= ~ePreRotationFlag;
  }
}

void KFbxNodeRotation::SetPostRotation(const KgeTVector& pAngles) {
  if (SetFrame(mPostRotation, pAngles)) {
    mFlags |= ePostRotationFlag;
  } else {
    mFlags &= ~ePostRotationFlag;
  }
}

// Stored matrices are the transposes of the column-vector ones, so
// Pre . R . inverse(Post) is stored as transpose(Post) . R . Pre (products of
// the stored arrays); the inverse of a rotation is its transpose.
void KFbxNodeRotation::EulerToMatrix(KgeMatrix& pM, const double pAngles[3]) const {
  KgeMatrix lResult;
  mOrder.EulerToMatrix(lResult, pAngles);
  if (mFlags & ePreRotationFlag) KgeMatrixMultiplyRotation(lResult, mPreRotation, lResult);
  if (mFlags & ePostRotationFlag) {
    KgeMatrix lPostInverse;
    KgeMatrixTranspose3x3(lPostInverse, mPostRotation);
    KgeMatrixMultiplyRotation(lResult, lResult, lPostInverse);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) pM.m[4 * i + j] = lResult.m[4 * i + j];
  }
}

// inverse(Pre) . M . Post is stored as Post . M . transpose(Pre).
void KFbxNodeRotation::MatrixToEuler(double pAngles[3], const KgeMatrix& pM) const {
  KgeMatrix lRotation;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) lRotation.m[4 * i + j] = pM.m[4 * i + j];
  }
  if (mFlags & ePostRotationFlag) KgeMatrixMultiplyRotation(lRotation, lRotation, mPostRotation);
  if (mFlags & ePreRotationFlag) KgeMatrixMultiplyRotation2(lRotation, mPreRotation, lRotation);
  mOrder.MatrixToEuler(pAngles, lRotation);
}

}  // namespace zevude_2006_11_1
