#ifndef ZEVUDE_FBX_INTERNAL_KFBXMATRIXFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXMATRIXFIELDS_H

#include "core/base/kgematrix.h"

namespace zevude_2006_11_1 {

class KFbx;

// pMatrix rebuilt from its translation, Euler rotation and scaling: shear
// and projective parts are dropped. A matrix its rebuild gives back (to
// 1e-9 of its largest element) is returned as it is, so that rebuilding
// again changes nothing.
KgeMatrix RebuiltFromTRS(const KgeMatrix& pMatrix);

// pMatrix with each element rounded to a power-of-two step of about 1e-12
// of its largest element: a product the file holds (a transform relative to
// another) comes out the same after a read and a write, however the
// arithmetic of the two rounded its last bits.
KgeMatrix RoundedForFile(const KgeMatrix& pMatrix);

// A field pName with the 16 elements of pMatrix in element order.
void WriteMatrixField(KFbx& pFile, const char* pName, const KgeMatrix& pMatrix);

// The field pName of the current block into pMatrix (16 values; missing
// values read as 0). False, pMatrix unchanged, when there is no such field.
bool ReadMatrixField(KFbx& pFile, const char* pName, KgeMatrix& pMatrix);

}  // namespace zevude_2006_11_1

#endif
