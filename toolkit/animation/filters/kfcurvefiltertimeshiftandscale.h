#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERTIMESHIFTANDSCALE_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERTIMESHIFTANDSCALE_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "TimeShiftAndScaleFilter": moves every key of a curve, whatever the span:
// the shift is added, then the time is multiplied by the scale (about time
// 0). A scale that is not above 0, or exactly 1, is ignored. The span stays
// 0 .. 0 until Reset (which leaves shift and scale alone).
class KFCurveFilterTimeShiftAndScale : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterTimeShiftAndScale();
  ~KFCurveFilterTimeShiftAndScale() override;

  // Nothing to do: "TimeShiftAndScaleFilter, No key were changed by
  // filter." (error 1); no keys: "TimeShiftAndScaleFilter, No key to be
  // filtered." (error 0). Shifted times saturate at the ends of the time
  // line.
  bool Apply(KFCurve* pCurve) override;
  using KFCurveFilter::Apply;

  virtual KTime& GetShift();
  virtual void SetShift(KTime pShift);
  virtual double GetScale();
  virtual void SetScale(double pScale);

 private:
  KTime mShift;
  double mScale = 1.0;
};

}  // namespace zevude_2006_11_1

#endif
