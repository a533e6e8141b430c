/*
 * Moves all keys of a curve in time by first adding a shift and then multiplying by a scale. Apply
 * rejects settings that change nothing before it looks at the curve, then rewrites the key times
 * in one pass.
 */
#include "animation/filters/kfcurvefiltertimeshiftandscale.h"

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterTimeShiftAndScale, "KFCurveFilterTimeShiftAndScale",
                                KFCurveFilter)

namespace {

const char* const kTimeShiftAndScaleMessages[] = {"No key", "Left unchanged"};

}  // namespace

KFCurveFilterTimeShiftAndScale::KFCurveFilterTimeShiftAndScale()
    : KFCurveFilter("TimeShiftAndScaleFilter", kTimeShiftAndScaleMessages, 2), mShift(0), mScale(1.0) {}

KFCurveFilterTimeShiftAndScale::~KFCurveFilterTimeShiftAndScale() = default;

KTime& KFCurveFilterTimeShiftAndScale::GetShift() { return mShift; }

void KFCurveFilterTimeShiftAndScale::SetShift(KTime pShift) { mShift = pShift; }

double KFCurveFilterTimeShiftAndScale::GetScale() { return mScale; }

void KFCurveFilterTimeShiftAndScale::SetScale(double pScale) { mScale = pScale; }

bool KFCurveFilterTimeShiftAndScale::Apply(KFCurve* pCurve) {
  // A scale of 0, a negative one or NaN counts as no scaling, so the order of the keys is never
  // reversed.
  const bool lScales = mScale > 0.0 && mScale != 1.0;
  if (!lScales && mShift == KTime(0)) {
    return Fail(1, "TimeShiftAndScaleFilter, No key were changed by filter.");
  }
  if (!pCurve || pCurve->KeyGetCount() == 0) {
    return Fail(0, "TimeShiftAndScaleFilter, No key to be filtered.");
  }
  using kfcurve_internal::Wide;
  pCurve->KeyModifyBegin();
  for (int i = 0; i < pCurve->KeyGetCount(); ++i) {
    // The sum is formed in the wide type and clamped, so it cannot wrap around.
    KTime lTime(kfcurve_internal::Saturate(static_cast<Wide>(pCurve->KeyGetTime(i).Get()) +
                                           mShift.Get()));
    // A key at 4 s with shift 2 s and scale 0.5 lands at 3 s. Without scaling, the time skips the
    // detour through double seconds and stays exact.
    if (lScales) lTime.SetSecondDouble(lTime.GetSecondDouble() * mScale);
    pCurve->KeySetTime(i, lTime);
  }
  pCurve->KeyModifyEnd();
  return true;
}

}  // namespace zevude_2006_11_1
