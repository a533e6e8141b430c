#ifndef ZEVUDE_IO_KFBXPOINTTRANSFORM_H
#define ZEVUDE_IO_KFBXPOINTTRANSFORM_H

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// pPoint placed by pMatrix into pOut (x, y, z): the values KgeMatrix::MultT
// gives (the same operations in the same order, so the same doubles), made in
// place for the writers' loops over every point of a mesh.
inline void TransformPoint(const KgeMatrix& pMatrix, const KgeTVector& pPoint, double pOut[3]) {
  const double lX = pPoint.x, lY = pPoint.y, lZ = pPoint.z;
  const double* const m = pMatrix.m;
  pOut[0] = (lX * m[0] + lY * m[4] + lZ * m[8]) + m[12];
  pOut[1] = (lX * m[1] + lY * m[5] + lZ * m[9]) + m[13];
  pOut[2] = (lX * m[2] + lY * m[6] + lZ * m[10]) + m[14];
}

}  // namespace zevude_2006_11_1

#endif
