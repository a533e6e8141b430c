#include "fbx/internal/kfbxmatrixfields.h"

#include <algorithm>
#include <cmath>

#include "core/base/kgematrixops.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

namespace {

double LargestElement(const KgeMatrix& pMatrix) {
  double lLargest = 0.0;
  for (double lValue : pMatrix.m) lLargest = std::max(lLargest, std::fabs(lValue));
  return lLargest;
}

}  // namespace

KgeMatrix RebuiltFromTRS(const KgeMatrix& pMatrix) {
  KgeMatrix lResult;
  KgeMatrixSetTRS(lResult, pMatrix.GetT(), pMatrix.GetR(), pMatrix.GetS());
  const double lTolerance = 1e-9 * std::max(1.0, LargestElement(pMatrix));
  for (int i = 0; i < 16; ++i) {
    if (!(std::fabs(lResult.m[i] - pMatrix.m[i]) <= lTolerance)) return lResult;
  }
  return pMatrix;
}

KgeMatrix RoundedForFile(const KgeMatrix& pMatrix) {
  const double lLargest = LargestElement(pMatrix);
  if (!(lLargest > 0.0) || !std::isfinite(lLargest)) return pMatrix;
  // 2^-40 is about 1e-12.
  const int lExponent = std::ilogb(lLargest) - 40;
  KgeMatrix lResult;
  for (int i = 0; i < 16; ++i) {
    // Adding 0 makes a rounded -0 a 0.
    lResult.m[i] =
        std::ldexp(std::nearbyint(std::ldexp(pMatrix.m[i], -lExponent)), lExponent) + 0.0;
  }
  return lResult;
}

void WriteMatrixField(KFbx& pFile, const char* pName, const KgeMatrix& pMatrix) {
  pFile.FieldWriteBegin(pName);
  for (double lValue : pMatrix.m) pFile.FieldWriteDouble(lValue);
  pFile.FieldWriteEnd();
}

bool ReadMatrixField(KFbx& pFile, const char* pName, KgeMatrix& pMatrix) {
  if (!pFile.FieldReadBegin(pName)) return false;
  for (double& lValue : pMatrix.m) lValue = pFile.FieldReadDouble();
  pFile.FieldReadEnd();
  return true;
}

}  // namespace zevude_2006_11_1
