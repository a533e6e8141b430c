#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERGIMBLEKILLER_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERGIMBLEKILLER_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "Gimble Killer": rewrites the three Euler curves of a rotation node so
// that consecutive keys never jump far: each key takes the solution of the
// node's rotation order nearest the previous key, and where two keys still
// differ by 75 squared degrees or more, intermediate cubic auto keys follow
// the shortest rotation between them (never closer than 1/1200 s).
class KFCurveFilterGimbleKiller : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterGimbleKiller();
  ~KFCurveFilterGimbleKiller() override;

  // Refused: error 2 "Not 3 curve".
  bool Apply(KFCurve* pCurve) override;
  // Three curves as the X, Y, Z of a rotation node of order XYZ; another
  // count (or a null curve): error 2 "Need 3 KFCurve to apply a gimble
  // killer filter.".
  bool Apply(KFCurve** pCurves, int pCount) override;
  // Not three children: error 2; not a rotation node, or an axis child or
  // curve missing: error 3; no key: error 0. pRecursive is not used.
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;
  // Synchronise keys first, the infinite span.
  void Reset() override;

  void SetKeySync(bool pSync) { mKeySync = pSync; }
  bool GetKeySync() const { return mKeySync; }

 private:
  bool mKeySync = true;
};

// The sum of the squares of pCount doubles.
double SumOfSquares(const double* pValues, int pCount);

}  // namespace zevude_2006_11_1

#endif
