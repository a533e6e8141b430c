#ifndef ZEVUDE_CORE_KGEPIVOTS_H
#define ZEVUDE_CORE_KGEPIVOTS_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// The pivot record of a node's transform: offsets and pivots of rotation and
// scaling, with a flag per value that tells whether it is non-zero, and the
// mode in which ComposeMatrix combines translation, rotation and scaling.
// Only x, y, z of the four vectors are used.
class KgePivots {
 public:
  enum {
    eRotationOffsetFlag = 1,
    eRotationPivotFlag = 2,
    eScalingOffsetFlag = 4,
    eScalingPivotFlag = 8
  };

  int mFlags;
  // 0, 1 or 2 (see ComposeMatrix).
  int mMode;
  KgeTVector mRotationOffset;
  KgeTVector mRotationPivot;
  KgeTVector mScalingOffset;
  KgeTVector mScalingPivot;
  // Whether the node's rotation space serves only its rotation limits; kept
  // here for the node transform, not read by the functions below.
  bool mRotationSpaceForLimitOnly;

  // No flags, mode 0, all vectors (0, 0, 0, 1), limit-only flag false.
  KgePivots();

  // Each setter stores x, y, z of pValue (w of the field is kept) and sets its
  // flag when any of them is not exactly 0.0, clears it otherwise.
  void SetRotationOffset(const KgeTVector& pValue);
  void SetRotationPivot(const KgeTVector& pValue);
  void SetScalingOffset(const KgeTVector& pValue);
  void SetScalingPivot(const KgeTVector& pValue);

  // The translation that the flagged offsets and pivots add to a node with
  // rotation matrix pR and scaling matrix pS (only the diagonal of pS is
  // read): the scaling pivot's shift, plus the scaling offset, turned by pR
  // about the rotation pivot, plus the rotation offset. Writes pOut.x, y, z;
  // pOut.w is not written.
  void ComputePivotTranslation(KgeTVector& pOut, const KgeMatrix& pR, const KgeMatrix& pS) const;
  // The same as a new vector with w = 0.
  KgeTVector ComputePivotTranslation(const KgeMatrix& pR, const KgeMatrix& pS) const;
  // The node matrix from translation pT, rotation matrix pR and scaling
  // matrix pS. Mode 0: KgeMatrixFromRST with the diagonal of pS (elements 3,
  // 7, 11, 15 of pOut not written). Modes 1 and 2: translation pT with the 3x3
  // part S3.R3 (the whole 3x3 of pS, so scaling in the parent's space
  // included). Any other mode leaves pOut unchanged.
  void ComposeMatrix(KgeMatrix& pOut, const KgeTVector& pT, const KgeMatrix& pR,
                     const KgeMatrix& pS) const;

 private:
  void SetField(KgeTVector& pField, int pFlag, const KgeTVector& pValue);
};

}  // namespace zevude_2006_11_1

#endif
