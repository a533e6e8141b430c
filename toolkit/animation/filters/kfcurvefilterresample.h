#ifndef ZEVUDE_ANIMATION_KFCURVEFILTERRESAMPLE_H
#define ZEVUDE_ANIMATION_KFCURVEFILTERRESAMPLE_H

#include "animation/filters/kfcurvefilter.h"

namespace zevude_2006_11_1 {

// "FCurve Resample": replaces the keys of a curve inside the span by keys
// every period sampled from the curve itself (cubic auto keys, or the key
// types of the source with keep key types), the last one at the span's stop;
// the keys outside the span stay. An infinite end of the span stands for the
// curve's first or last key.
class KFCurveFilterResample : public KFCurveFilter {
  ZEVUDE_CURVE_FILTER_TYPE()

 public:
  KFCurveFilterResample();
  ~KFCurveFilterResample() override;

  // "Bad Period" (error 0) for a period that is not positive; "Bad Interval"
  // (error 1) for an empty, reversed or still infinite span, or one of more
  // samples than a curve takes. The curve is unchanged then.
  bool Apply(KFCurve* pCurve) override;
  using KFCurveFilter::Apply;
  // Align off, one frame of the default time mode, keep key types off, then
  // the infinite span.
  void Reset() override;

  // With align, a start that is not a multiple of the period moves up to the
  // next multiple (when that lies above 0).
  virtual void SetAlignToPeriod(bool pAlign);
  virtual bool GetAlignToPeriod() const;
  virtual KTime GetPeriod() const;
  virtual void SetPeriod(KTime pPeriod);
  void SetKeepKeyTypes(bool pKeep) { mKeepKeyTypes = pKeep; }
  bool GetKeepKeyTypes() const { return mKeepKeyTypes; }

 private:
  bool mAlignToPeriod = false;
  KTime mPeriod;
  bool mKeepKeyTypes = false;
};

}  // namespace zevude_2006_11_1

#endif
