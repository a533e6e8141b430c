#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVEMATH_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVEMATH_H

#include <cstdint>
#include <limits>

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {
namespace kfcurve_internal {

// Tick arithmetic that cannot overflow: sums and products are formed in 128
// bits and saturated to the 64-bit range.
__extension__ typedef __int128 Wide;

inline int64_t Saturate(Wide pValue) {
  if (pValue > static_cast<Wide>(std::numeric_limits<int64_t>::max()))
    return std::numeric_limits<int64_t>::max();
  if (pValue < static_cast<Wide>(std::numeric_limits<int64_t>::min()))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(pValue);
}

// pA - pB in seconds, exact for differences that fit in 64 bits.
inline double SecondsBetween(KTime pA, KTime pB) {
  Wide lDiff = static_cast<Wide>(pA.Get()) - static_cast<Wide>(pB.Get());
  return static_cast<double>(lDiff) / static_cast<double>(KTIME_TICKS_PER_SECOND);
}

// The cubic Bezier of four control values at pU by repeated linear
// interpolation, every step stored as a float.
inline float BezierValue(float pP0, float pP1, float pP2, float pP3, float pU) {
  float lA = pP0 + pU * (pP1 - pP0);
  float lB = pP1 + pU * (pP2 - pP1);
  float lC = pP2 + pU * (pP3 - pP2);
  float lD = lA + pU * (lB - lA);
  float lE = lB + pU * (lC - lB);
  return lD + pU * (lE - lD);
}

// The derivative of that Bezier divided by 3: the first differences of the
// control values reduced to one value at pU.
inline float BezierSlope(float pP0, float pP1, float pP2, float pP3, float pU) {
  float lD0 = pP1 - pP0;
  float lD1 = pP2 - pP1;
  float lD2 = pP3 - pP2;
  float lA = lD0 + pU * (lD1 - lD0);
  float lB = lD1 + pU * (lD2 - lD1);
  return lA + pU * (lB - lA);
}

}  // namespace kfcurve_internal
}  // namespace zevude_2006_11_1

#endif
