#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERUNROLL_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERUNROLL_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "Unroll Filter": removes the whole-turn jumps of the three Euler curves of
// a rotation node (layer type 2, children "X", "Y", "Z" with curves): after
// synchronising their keys it replaces each key's angles by the equivalent
// solution of the node's rotation order nearest the previous key.
class KFCurveFilterUnroll : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterUnroll();
  ~KFCurveFilterUnroll() override;

  // Refused: error 2 "Unroll Filter, Works only on rotation CurveNodes.".
  bool Apply(KFCurve* pCurve) override;
  // Three curves as the X, Y, Z of a rotation node of order XYZ; any other
  // count (or a null curve) is refused with error 2.
  bool Apply(KFCurve** pCurves, int pCount) override;
  // A rotation node whose "X", "Y" and "Z" children have curves; else error
  // 2. pRecursive is not used.
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;
  // Tolerance 0.25 and path check off (the global unroll defaults), then the
  // infinite span.
  void Reset() override;

  bool ApplyToRotationNode(KFCurveNode* pNode);
  void SetTolerance(double pTolerance) { mTolerance = pTolerance; }
  // The same under the name other parts use.
  void SetPrecision(double pTolerance) { mTolerance = pTolerance; }
  double GetTolerance() const { return mTolerance; }
  void SetPathCheck(bool pPathCheck) { mPathCheck = pPathCheck; }
  bool GetPathCheck() const { return mPathCheck; }

 private:
  double mTolerance = 0.25;
  bool mPathCheck = false;
};

// The squared rotation angle (degrees) between the XYZ Euler triplets pA and
// pB divided by their squared distance; 100 when the triplets are (nearly)
// equal.
double RotationPathMetric(const double* pA, const double* pB);

}  // namespace zevude_2006_11_1

#endif
