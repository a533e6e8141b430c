#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVENODEUTIL_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVENODEUTIL_H

#include <cmath>
#include <vector>

namespace zevude_2006_11_1 {

class KDataType;

namespace kfcurvenode_internal {

// The data types the curve nodes compare against by identity, found once in
// the core's table.
KDataType* LclTranslationType();
KDataType* LclRotationType();
KDataType* LclScalingType();
KDataType* NumberType();
KDataType* TimeWarpType();
KDataType* VisibilityType();
KDataType* MatrixType();
KDataType* IKReachTranslationType();
KDataType* IKReachRotationType();

// Room for pCount doubles: four on the stack, more from the heap.
class ValueBuffer {
 public:
  explicit ValueBuffer(int pCount) {
    if (pCount > 4) mHeap.assign(static_cast<size_t>(pCount), 0.0);
  }
  double* Data() { return mHeap.empty() ? mLocal : mHeap.data(); }

 private:
  double mLocal[4] = {0.0, 0.0, 0.0, 0.0};
  std::vector<double> mHeap;
};

// Vector functions over arrays of pCount doubles.
inline void VectorAdd(double* pOut, const double* pA, const double* pB, int pCount) {
  for (int i = 0; i < pCount; ++i) pOut[i] = pA[i] + pB[i];
}
inline void VectorScale(double* pOut, const double* pA, double pFactor, int pCount) {
  for (int i = 0; i < pCount; ++i) pOut[i] = pA[i] * pFactor;
}
// (1 - t) a + t b.
inline void VectorLerp(double* pOut, const double* pA, const double* pB, double pT, int pCount) {
  for (int i = 0; i < pCount; ++i) pOut[i] = (1.0 - pT) * pA[i] + pT * pB[i];
}
// The cubic Bezier of four points at t by repeated linear interpolation.
inline void VectorBezier(double* pOut, const double* pP0, const double* pP1, const double* pP2,
                         const double* pP3, double pT, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    const double lA = (1.0 - pT) * pP0[i] + pT * pP1[i];
    const double lB = (1.0 - pT) * pP1[i] + pT * pP2[i];
    const double lC = (1.0 - pT) * pP2[i] + pT * pP3[i];
    const double lD = (1.0 - pT) * lA + pT * lB;
    const double lE = (1.0 - pT) * lB + pT * lC;
    pOut[i] = (1.0 - pT) * lD + pT * lE;
  }
}
inline double QuaternionDot(const double* pA, const double* pB) {
  return pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2] + pA[3] * pB[3];
}
inline double QuaternionLength(const double* pQ) { return std::sqrt(QuaternionDot(pQ, pQ)); }
inline void QuaternionScale(double* pOut, const double* pQ, double pFactor) {
  VectorScale(pOut, pQ, pFactor, 4);
}
inline void QuaternionAdd(double* pOut, const double* pA, const double* pB) {
  VectorAdd(pOut, pA, pB, 4);
}

}  // namespace kfcurvenode_internal
}  // namespace zevude_2006_11_1

#endif
