#include "core/base/knumberconvert.h"

#include <cmath>
#include <limits>

namespace zevude_2006_11_1 {

double FlushTiny(double pValue, int pMinExponent) {
  // The common case without frexp: a magnitude of 2^-100 or more has an
  // exponent of -99 or more, above the limits the readers use.
  if (pMinExponent <= -99 && std::fabs(pValue) >= 0x1p-100) return pValue;
  if (pValue == 0.0 || !std::isfinite(pValue)) return pValue;
  int lExponent = 0;
  std::frexp(pValue, &lExponent);
  return lExponent < pMinExponent ? 0.0 : pValue;
}

int DoubleToInt(double pValue) {
  if (std::isnan(pValue)) return 0;
  if (pValue <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (pValue >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(pValue);
}

long long DoubleToLongLong(double pValue) {
  if (std::isnan(pValue)) return 0;
  // 2^63 is exact as a double; every double below it converts.
  constexpr double lLimit = 9223372036854775808.0;
  if (pValue >= lLimit) return std::numeric_limits<long long>::max();
  if (pValue <= -lLimit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(pValue);
}

float DoubleToFloat(double pValue) {
  if (std::isnan(pValue)) return std::numeric_limits<float>::quiet_NaN();
  constexpr double lMax = static_cast<double>(std::numeric_limits<float>::max());
  if (pValue > lMax) {
    // Values that round to the largest float still do so; beyond, infinity.
    return pValue < lMax * (1.0 + 0x1p-25) ? std::numeric_limits<float>::max()
                                            : std::numeric_limits<float>::infinity();
  }
  if (pValue < -lMax) {
    return pValue > -lMax * (1.0 + 0x1p-25) ? -std::numeric_limits<float>::max()
                                             : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(pValue);
}

}  // namespace zevude_2006_11_1
