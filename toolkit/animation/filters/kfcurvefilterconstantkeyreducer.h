#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERCONSTANTKEYREDUCER_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERCONSTANTKEYREDUCER_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "Constant Key Reducer": removes keys whose neighbourhood of two keys on
// each side stays within a band of the value tolerance around their value
// (cubic keys other than flat auto keys always stay). A curve constant
// throughout loses all its keys and keeps its level as its default value.
// On curve nodes the tolerance is chosen per node by its own or its parent's
// name: rotation ("R", "Lcl Rotation") 0.009, scaling 0.004, translation
// 0.00009, others 0.009.
class KFCurveFilterConstantKeyReducer : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterConstantKeyReducer();
  ~KFCurveFilterConstantKeyReducer() override;

  using KFCurveFilter::Apply;
  // "ConstantKeyReducer, No key to be filtered." (error 0) for a curve
  // without keys; true otherwise.
  bool Apply(KFCurve* pCurve) override;
  // False, untouched, for a node with quaternion interpolation or whose keys
  // are all constant-interpolated; else the tree with each node's threshold.
  bool Apply(KFCurveNode* pNode, bool pRecursive = true) override;
  void Reset() override;

  bool GetKeepFirstAndLast() const { return mKeepFirstAndLast; }
  void SetKeepFirstAndLast(bool pKeep) { mKeepFirstAndLast = pKeep; }
  bool GetKeepOneKey() const { return mKeepOneKey; }
  void SetKeepOneKey(bool pKeep) { mKeepOneKey = pKeep; }
  double GetValueTolerance() const { return mValueTolerance; }
  void SetValueTolerance(double pTolerance) { mValueTolerance = mDerivativeTolerance = pTolerance; }

 private:
  double mDerivativeTolerance = 0.009;
  double mValueTolerance = 0.009;
  double mTranslationThreshold = 0.00009;
  double mRotationThreshold = 0.009;
  double mScalingThreshold = 0.004;
  double mOtherThreshold = 0.009;
  bool mKeepFirstAndLast = false;
  bool mKeepOneKey = false;
};

}  // namespace zevude_2006_11_1

#endif
