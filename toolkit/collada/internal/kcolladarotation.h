// Rotations as Collada transform elements compose them: 3x3 matrices acting
// on column vectors (the document's first element is the outermost factor),
// angles in degrees. Private to the Collada subsystem, shared by the reader
// and the writer so that both read a node's transform stack alike.
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAROTATION_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAROTATION_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

struct ColladaRotation {
  // Row r, column c; the identity at first.
  double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

  // This rotation applied after pOther (this . pOther).
  ColladaRotation operator*(const ColladaRotation& pOther) const;
  // The inverse of a rotation.
  ColladaRotation Transposed() const;
  // pVector (x, y, z) turned; w of the result is 0.
  KgeTVector Apply(const KgeTVector& pVector) const;
  // Whether every element is within pTolerance of the identity's.
  bool IsIdentity(double pTolerance = 1e-9) const;
  bool IsNear(const ColladaRotation& pOther, double pTolerance = 1e-6) const;
};

// pDegrees about axis pAxis (0 X, 1 Y, 2 Z).
ColladaRotation ColladaAxisRotation(int pAxis, double pDegrees);
// pDegrees about (pX, pY, pZ), normalised; the identity for a zero axis.
ColladaRotation ColladaAxisAngleRotation(double pX, double pY, double pZ, double pDegrees);
// The rotation of a node's Euler angles in order XYZ (X applied first), as
// the toolkit keeps pre- and post-rotations: Rz . Ry . Rx.
ColladaRotation ColladaEulerXYZ(const KgeTVector& pAngles);
// The angles (x, y, z) that ColladaEulerXYZ turns into pRotation.
KgeTVector ColladaToEulerXYZ(const ColladaRotation& pRotation);
// The angles of three rotations about pAxes[0], pAxes[1], pAxes[2] (the
// three axes, each once) listed in that document order, whose product is
// pRotation; pAngles[i] goes with pAxes[i].
void ColladaToAxisAngles(const ColladaRotation& pRotation, const int pAxes[3], double pAngles[3]);
// The toolkit's stored form (row vectors: the transpose) and back; the
// other elements of pMatrix are kept by ColladaStoreRotation.
void ColladaStoreRotation(KgeMatrix& pMatrix, const ColladaRotation& pRotation);
ColladaRotation ColladaLoadRotation(const KgeMatrix& pMatrix);

// The turn between the view axis of a Collada camera or light (-Z) and the
// toolkit's (a camera looks along +X, a spot or directional light along -Y):
// a Collada node whose matrix is the toolkit node's matrix times this
// rotation shows the same view. pCamera selects the camera's; the lights'
// otherwise.
ColladaRotation ColladaViewTurn(bool pCamera);

// The sids of the rotate elements that carry view turns where they cannot
// join a node's post-rotation: the one closing a camera's or light's list
// (the turn itself), and the one opening each of its children's (the turn
// undone, so that the children stay where the toolkit has them).
extern const char kColladaViewTurnSid[];    // "viewOrientation"
extern const char kColladaParentTurnSid[];  // "parentViewOrientation"

}  // namespace zevude_2006_11_1

#endif
