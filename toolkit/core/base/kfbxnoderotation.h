#ifndef ZEVUDE_CORE_KFBXNODEROTATION_H
#define ZEVUDE_CORE_KFBXNODEROTATION_H

#include "core/base/kfbxlimitblock.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

// The rotation part of a node's transform: a rotation order framed by an
// optional pre-rotation and post-rotation. In the column-vector reading the
// node's rotation is Pre . R(order, angles) . inverse(Post); each frame counts
// only while its flag is set. The record also carries the node's rotation
// limits, which are expressed in the angle space of this order (the node
// decides when they apply).
class KFbxNodeRotation {
 public:
  enum { ePreRotationFlag = 1, ePostRotationFlag = 2 };

  // ePreRotationFlag and ePostRotationFlag bits.
  int mFlags;
  // Rotation of the pre-rotation angles, always in order XYZ.
  KgeMatrix mPreRotation;
  // Rotation of the post-rotation angles, always in order XYZ.
  KgeMatrix mPostRotation;
  KFbxEulerOrder mOrder;
  // The rotation limits (degrees); inactive, without bounds at first.
  KFbxLimitBlock mRotationLimits;

  // No pre- or post-rotation (identity matrices, no flags), order XYZ,
  // inactive limits.
  KFbxNodeRotation();

  // Store the XYZ rotation of pAngles (degrees; w ignored) and set the
  // matching flag when any of x, y, z is not exactly 0, clear it otherwise.
  void SetPreRotation(const KgeTVector& pAngles);
  void SetPostRotation(const KgeTVector& pAngles);

  // Writes the 3x3 part of pM with Pre . R(order, pAngles) . inverse(Post);
  // the other elements of pM keep their values.
  void EulerToMatrix(KgeMatrix& pM, const double pAngles[3]) const;
  // The angles (degrees about X, Y, Z) of the order's conversion of
  // inverse(Pre) . M . Post, so that EulerToMatrix of them gives back pM's
  // 3x3 part, which must be a pure rotation.
  void MatrixToEuler(double pAngles[3], const KgeMatrix& pM) const;
};

}  // namespace zevude_2006_11_1

#endif
