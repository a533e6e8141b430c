#ifndef ZEVUDE_CORE_KROTATION_H
#define ZEVUDE_CORE_KROTATION_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// Conversions between Euler angle triples and rotation matrices. An angle
// triple is always (x, y, z) in degrees about X, Y and Z; the rotation order
// only says in which sequence the three rotations apply.

// Writes elements 0-2, 4-6 and 8-10 of pM with the rotation of pX, pY, pZ
// degrees in order XYZ (X applied first, then Y, then Z); the other elements
// keep their values. Cannot fail.
void EulerXYZToMatrix(KgeMatrix& pM, double pX, double pY, double pZ);

// XYZ Euler degrees of pM's 3x3 part with the scaling divided out: each row
// is divided by its length (by minus its length when the determinant is
// negative), then converted by KgeMatrixToEuler. A row of length 0 (a
// scaling of 0) is not divided: when it is the only one, it is replaced by
// the unit axis the two other rows imply (their cross product), so a
// flattened rotation keeps its angles; two or three zero rows stay zero.
// Finite rows always give finite angles. Writes pAngles.x, y, z (w is kept)
// and returns pAngles.
KgeTVector& MatrixToEulerNoScale(KgeTVector& pAngles, const KgeMatrix& pM);
// The same into three doubles (x, y, z).
void MatrixToEulerNoScale(double pAngles[3], const KgeMatrix& pM);

// A rotation order as an order code: twice the rotation-order enumeration
// value of nodes.
//   0 XYZ, 2 XZY, 4 YZX, 6 YXZ, 8 ZXY, 10 ZYX: the three rotations about the
//     named axes in that sequence (first named applied first);
//   12 spheric XYZ: a twist about X followed by a swing that carries the X
//     axis to its place.
// Any other code names no order: the conversions then write nothing into the
// matrix and give the angles (0, 0, 0).
class KFbxEulerOrder {
 public:
  enum {
    eOrderXYZ = 0,
    eOrderXZY = 2,
    eOrderYZX = 4,
    eOrderYXZ = 6,
    eOrderZXY = 8,
    eOrderZYX = 10,
    eOrderSphericXYZ = 12
  };

  int mOrder;

  explicit KFbxEulerOrder(int pOrder = eOrderXYZ);

  // Writes the 3x3 part of pM with the rotation of pAngles (degrees about X,
  // Y, Z) in this order; the other elements keep their values.
  void EulerToMatrix(KgeMatrix& pM, const double pAngles[3]) const;
  // The angles (degrees about X, Y, Z) whose rotation in this order equals
  // pM's 3x3 part, which must be a pure rotation. For the six axis orders the
  // middle angle lies in [-90, 90]; at the gimbal lock the third angle is 0.
  void MatrixToEuler(double pAngles[3], const KgeMatrix& pM) const;
  // ChooseClosestEulerSolution with the axis triple of this order (the odd
  // codes 1 to 11 use the axes of the even code below them). Spheric (12)
  // and unknown codes copy pNew into pOut and return false.
  bool ChooseClosestEulerSolution(double pOut[3], const double pNew[3],
                                  const double pReference[3]) const;
  // The axis triple (first, middle, last rotation axis; 0 X, 1 Y, 2 Z) of
  // the order; false for spheric and unknown codes.
  bool GetAxisTriple(int pAxes[3]) const;
};

// pAngle shifted by whole turns (360 degrees) to lie nearest pReference; a
// difference of exactly half a turn keeps the turns of the truncated
// quotient.
double NearestEquivalentAngle(double pAngle, double pReference);

// The rotation of the Euler angles pNew (degrees about X, Y, Z) applied in
// the axis order pAxes (first, middle, last) is also given by the
// alternative angles (n_f + 180, 180 - n_m, n_l + 180). pOut = the form
// nearest pReference (the alternative when its squared distance is not
// greater), each angle moved by whole turns toward its reference; at the
// gimbal lock (middle angle 90 or 270 degrees) the first and last angles are
// then moved halfway toward their references, keeping their sum (90) or
// difference (270). True when the alternative was taken. pOut may be pNew.
bool ChooseClosestEulerSolution(double pOut[3], const double pNew[3], const double pReference[3],
                                const int pAxes[3]);

}  // namespace zevude_2006_11_1

#endif
