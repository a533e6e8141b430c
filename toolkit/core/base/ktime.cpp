/*
 * Converts between seconds and ticks and does the tick arithmetic. Sums, differences and products
 * go through the Wrap helpers, because plain signed overflow is undefined in C++. The operators
 * give the infinities no special treatment: they are ordinary counts there, so KTIME_INFINITE plus
 * one tick wraps to the smallest value.
 */
#include "core/base/ktime.h"

#include <cmath>

#include "core/base/internal/kint64.h"

namespace zevude_2006_11_1 {

using internal::WrapAdd;
using internal::WrapMul;
using internal::WrapSub;

void KTime::SetSecondDouble(double pSeconds) {
  const double ticks = pSeconds * static_cast<double>(KTIME_TICKS_PER_SECOND);
  // 2^63 is exactly representable; anything at or beyond it cannot be held.
  constexpr double kLimit = 9223372036854775808.0;
  // NaN fails both range tests below, so without this branch it would reach the cast, which is
  // undefined for it.
  if (std::isnan(ticks)) {
    mTime = 0;
  } else if (ticks >= kLimit) {
    mTime = KTIME_INFINITE.Get();
  } else if (ticks <= -kLimit) {
    mTime = KTIME_MINUS_INFINITE.Get();
  } else {
    mTime = static_cast<kLongLong>(ticks);  // truncates toward zero
  }
}

double KTime::GetSecondDouble() const {
  return static_cast<double>(mTime) / static_cast<double>(KTIME_TICKS_PER_SECOND);
}

KTime& KTime::operator+=(const KTime& pTime) {
  mTime = WrapAdd(mTime, pTime.mTime);
  return *this;
}

KTime& KTime::operator-=(const KTime& pTime) {
  mTime = WrapSub(mTime, pTime.mTime);
  return *this;
}

KTime KTime::operator+(const KTime& pTime) const { return KTime(WrapAdd(mTime, pTime.mTime)); }

KTime KTime::operator-(const KTime& pTime) const { return KTime(WrapSub(mTime, pTime.mTime)); }

KTime KTime::operator*(int pFactor) const { return KTime(WrapMul(mTime, pFactor)); }

KTime KTime::operator/(const KTime& pTime) const {
  if (pTime.mTime == 0) return KTime(0);
  // The one quotient that does not fit wraps back to the smallest value.
  if (pTime.mTime == -1) return KTime(WrapSub(0, mTime));
  // The divisor is neither 0 nor -1 here, so the division cannot overflow. One second over one
  // frame of mode 6 is 46186158000 / 1539538600 = 30.
  return KTime(mTime / pTime.mTime);
}

KTime KTime::Multiply(const KTime& pTime) const { return KTime(WrapMul(mTime, pTime.mTime)); }

}  // namespace zevude_2006_11_1
