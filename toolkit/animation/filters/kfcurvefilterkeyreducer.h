#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERKEYREDUCER_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERKEYREDUCER_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "Bezier Fit/Key Reducer": replaces the keys of a curve inside the span by
// as few cubic keys as keep the curve within the precision at the source key
// times: from the span's two end keys it inserts the worst-fitting source key
// (with its value and derivatives) into each interval until every source key
// fits. With key sync the curves of one array or node apply are synchronised
// afterwards.
class KFCurveFilterKeyReducer : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterKeyReducer();
  ~KFCurveFilterKeyReducer() override;

  // Fewer than two keys: "KeyReducer, No key were changed by filter."; an
  // empty span: "KeyReducer, Invalid Time Span. No key were changed by
  // filter." (both error 1).
  bool Apply(KFCurve* pCurve) override;
  bool Apply(KFCurve** pCurves, int pCount) override;
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;
  // Key sync off, precision 1, then the infinite span.
  void Reset() override;

  void SetPrecision(double pPrecision) { mPrecision = pPrecision; }
  double GetPrecision() const { return mPrecision; }
  void SetKeySync(bool pKeySync) { mKeySync = pKeySync; }
  bool GetKeySync() const { return mKeySync; }

  // Fills pReduced (empty) with the two end keys of [pStart, pStop] of
  // pSource and refines it with ReduceInterval; true.
  bool ReduceSpan(KFCurve* pSource, KFCurve* pReduced, KTime pStart, KTime pStop);
  // Inserts the worst-fitting source keys of pFirst .. pLast into pReduced
  // until all fit, interval by interval (each interval before its right
  // neighbour, OnIntervalReduced after each refined one while fewer than ten
  // levels deep). False when the interval already fits.
  bool ReduceInterval(KFCurve* pSource, KFCurve* pReduced, int pFirst, int pLast);
  // The largest squared difference between pReduced and the source keys
  // pFirst .. pLast - 1 (0 when pFirst >= pLast); pWorst gets the first key
  // reaching it.
  double FindMaxDeviation(KFCurve* pSource, KFCurve* pReduced, int pFirst, int pLast,
                          int& pWorst);

 private:
  // Inserts source key pIndex into pReduced with its value and derivatives.
  void InsertSourceKey(KFCurve* pSource, KFCurve* pReduced, int pIndex);

  double mPrecision = 1.0;
  int mDepth = 0;
  bool mKeySync = false;
};

}  // namespace zevude_2006_11_1

#endif
