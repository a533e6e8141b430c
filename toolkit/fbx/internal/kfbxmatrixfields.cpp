/*
 * Stores a matrix as one named field of 16 doubles and reads it back in the same element order, so
 * the two loops must stay in step.
 */
#include "fbx/internal/kfbxmatrixfields.h"

#include "core/base/kgematrixops.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

void WriteMatrixField(KFbx& pFile, const char* pName, const KgeMatrix& pMatrix) {
  pFile.FieldWriteBegin(pName);
  for (double lValue : pMatrix.m) pFile.FieldWriteDouble(lValue);
  pFile.FieldWriteEnd();
}

bool ReadMatrixField(KFbx& pFile, const char* pName, KgeMatrix& pMatrix) {
  // Nothing was begun here, so FieldReadEnd must not run.
  if (!pFile.FieldReadBegin(pName)) return false;
  for (double& lValue : pMatrix.m) lValue = pFile.FieldReadDouble();
  pFile.FieldReadEnd();
  return true;
}

}  // namespace zevude_2006_11_1
