/*
 * Replaces the part of a curve inside the filter's span by evenly spaced samples of that same
 * curve. Apply first settles the span: infinite ends become the first and last key, and the start
 * may be aligned to the period. It then checks the span, samples a copy of the curve into a second
 * one and splices the result back. Because the checks and allocations come before the splice, a
 * failed call leaves the curve as it was.
 */
#include "animation/filters/kfcurvefilterresample.h"

#include <cstdint>
#include <memory>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterResample, "KFCurveFilterResample", KFCurveFilter)

namespace {

// The order matters: Apply passes these positions, 0 and 1, as error numbers.
const char* const kResampleMessages[] = {"Bad Period", "Bad Interval"};
// The most keys a resampled span gets.
constexpr int64_t kMaxResampleSamples = int64_t(1) << 20;

}  // namespace

KFCurveFilterResample::KFCurveFilterResample() : KFCurveFilter("FCurve Resample", kResampleMessages, 2) {
  mPeriod = KTime(0);
  Reset();
}

KFCurveFilterResample::~KFCurveFilterResample() = default;

void KFCurveFilterResample::Reset() {
  mAlignToPeriod = false;
  mPeriod.SetTime(0, 0, 0, 1, 0, 0);
  mKeepKeyTypes = false;
  KFCurveFilter::Reset();
}

void KFCurveFilterResample::SetAlignToPeriod(bool pAlign) { mAlignToPeriod = pAlign; }

bool KFCurveFilterResample::GetAlignToPeriod() const { return mAlignToPeriod; }

KTime KFCurveFilterResample::GetPeriod() const { return mPeriod; }

void KFCurveFilterResample::SetPeriod(KTime pPeriod) { mPeriod = pPeriod; }

bool KFCurveFilterResample::Apply(KFCurve* pCurve) {
  if (mPeriod <= KTime(0)) return Fail(0, "Bad Period");
  if (!pCurve) return Fail(1, "Bad Interval");
  KTime lStart = GetStartTime();
  KTime lStop = GetStopTime();
  const int lCount = pCurve->KeyGetCount();
  // A curve without keys cannot replace an infinite end, so such a span is refused two lines
  // below.
  if (lStart == KTIME_MINUS_INFINITE && lCount > 0) lStart = pCurve->KeyGetTime(0);
  if (lStop == KTIME_INFINITE && lCount > 0) lStop = pCurve->KeyGetTime(lCount - 1);
  if (lStart == KTIME_MINUS_INFINITE || lStop == KTIME_INFINITE) return Fail(1, "Bad Interval");
  const int64_t lPeriod = mPeriod.Get();
  // With a period of 10, a start of 25 truncates to 20 and moves up to 30. The move needs a
  // truncated multiple above 0, so starts of 5 or -25 stay. The sum is saturated because it can
  // pass the end of the time line.
  if (mAlignToPeriod && lStart.Get() % lPeriod != 0) {
    const int64_t lMultiple = lStart.Get() / lPeriod * lPeriod;
    if (lMultiple > 0) {
      lStart = KTime(kfcurve_internal::Saturate(static_cast<kfcurve_internal::Wide>(lMultiple) +
                                                lPeriod));
    }
  }
  // Tested after the alignment, which can push the start past the stop: 25 .. 28 with a period of
  // 10 becomes 30 .. 28.
  if (!(lStart < lStop)) return Fail(1, "Bad Interval");
  const kfcurve_internal::Wide lSamples =
      (static_cast<kfcurve_internal::Wide>(lStop.Get()) - lStart.Get()) / lPeriod;
  // The span's length must be a time itself.
  if (lSamples > kMaxResampleSamples ||
      static_cast<kfcurve_internal::Wide>(lStop.Get()) - lStart.Get() > INT64_MAX) {
    return Fail(1, "Bad Interval");
  }

  // lCopy is the unchanging source for both the sampling and the splice, while pCurve is being
  // rewritten.
  std::unique_ptr<KFCurve> lCopy(KFCurveCreate());
  std::unique_ptr<KFCurve> lResampled(KFCurveCreate());
  if (!lCopy || !lResampled) return false;
  lCopy->CopyFrom(*pCurve, true);
  lResampled->CopyFrom(*pCurve, false);
  if (mKeepKeyTypes) {
    ResampleCurveSpanKeepKeyTypes(*lCopy, *lResampled, lStart, lStop, mPeriod, true);
  } else {
    ResampleCurveSpan(*lCopy, *lResampled, lStart, lStop, mPeriod, KFCURVE_INTERPOLATION_CUBIC,
                      KFCURVE_TANGENT_AUTO, true);
  }
  ReplaceCurveSpan(*lCopy, *lResampled, *pCurve);
  return true;
}

}  // namespace zevude_2006_11_1
