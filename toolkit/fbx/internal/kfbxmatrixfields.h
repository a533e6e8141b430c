#ifndef ZEVUDE_FBX_INTERNAL_KFBXMATRIXFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXMATRIXFIELDS_H

#include "core/base/kgematrix.h"

namespace zevude_2006_11_1 {

class KFbx;

// A field pName with the 16 elements of pMatrix in element order.
void WriteMatrixField(KFbx& pFile, const char* pName, const KgeMatrix& pMatrix);

// The field pName of the current block into pMatrix (16 values; missing
// values read as 0). False, pMatrix unchanged, when there is no such field.
bool ReadMatrixField(KFbx& pFile, const char* pName, KgeMatrix& pMatrix);

}  // namespace zevude_2006_11_1

#endif
