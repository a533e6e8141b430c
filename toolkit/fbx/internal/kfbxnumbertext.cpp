#include "fbx/internal/kfbxnumbertext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zevude_2006_11_1 {

namespace {

bool IsBlank(char pChar) {
  return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r' || pChar == '\v' ||
         pChar == '\f';
}

// Skips blanks and reads an optional sign; the position after them.
size_t SkipBlanksAndSign(const char* pText, size_t pLength, bool& pNegative) {
  size_t i = 0;
  while (i < pLength && IsBlank(pText[i])) ++i;
  pNegative = false;
  if (i < pLength && (pText[i] == '+' || pText[i] == '-')) {
    pNegative = pText[i] == '-';
    ++i;
  }
  return i;
}

// Decimal digits from pStart, saturated at pLimit (the magnitude of the
// type's minimum for a negative number).
template <typename T>
T ParseDigits(const char* pText, size_t pLength) {
  if (!pText) return 0;
  bool lNegative = false;
  size_t i = SkipBlanksAndSign(pText, pLength, lNegative);
  using U = typename std::make_unsigned<T>::type;
  const U lLimit = lNegative ? static_cast<U>(std::numeric_limits<T>::max()) + 1u
                             : static_cast<U>(std::numeric_limits<T>::max());
  U lValue = 0;
  for (; i < pLength && pText[i] >= '0' && pText[i] <= '9'; ++i) {
    const U lDigit = static_cast<U>(pText[i] - '0');
    if (lValue > (lLimit - lDigit) / 10u) {
      lValue = lLimit;
      break;
    }
    lValue = lValue * 10u + lDigit;
  }
  if (!lNegative) return static_cast<T>(lValue);
  if (lValue == lLimit) return std::numeric_limits<T>::min();
  return static_cast<T>(-static_cast<T>(lValue));
}

// Whether a decimal text that from_chars found out of range is too large
// rather than too small: the place of its first significant digit relative
// to the decimal point, plus its exponent, is above 0.
bool IsTooLarge(const char* pBegin, const char* pEnd) {
  const char* p = pBegin;
  while (p < pEnd && *p == '0') ++p;
  long long lPlace = 0;
  while (p < pEnd && *p >= '0' && *p <= '9') {
    ++lPlace;
    ++p;
  }
  if (lPlace == 0 && p < pEnd && *p == '.') {
    for (++p; p < pEnd && *p == '0'; ++p) --lPlace;
  }
  while (p < pEnd && *p != 'e' && *p != 'E') ++p;
  long long lExponent = 0;
  if (p < pEnd) lExponent = ParseDigits<int>(p + 1, static_cast<size_t>(pEnd - p - 1));
  return lPlace + lExponent > 0;
}

}  // namespace

size_t FbxFormatInt(kLongLong pValue, char* pBuffer) {
  const std::to_chars_result lResult =
      std::to_chars(pBuffer, pBuffer + kFbxNumberTextSize, pValue);
  return static_cast<size_t>(lResult.ptr - pBuffer);
}

size_t FbxFormatDouble(double pValue, char* pBuffer) {
  const std::to_chars_result lResult = std::to_chars(
      pBuffer, pBuffer + kFbxNumberTextSize, pValue, std::chars_format::general, 15);
  return lResult.ec == std::errc() ? static_cast<size_t>(lResult.ptr - pBuffer) : 0;
}

size_t FbxFormatFloat(float pValue, char* pBuffer) {
  const std::to_chars_result lResult =
      std::to_chars(pBuffer, pBuffer + kFbxNumberTextSize, static_cast<double>(pValue),
                    std::chars_format::fixed, 6);
  if (lResult.ec != std::errc()) return 0;
  size_t lLength = static_cast<size_t>(lResult.ptr - pBuffer);
  bool lHasPoint = false;
  for (size_t i = 0; i < lLength; ++i) lHasPoint = lHasPoint || pBuffer[i] == '.';
  if (!lHasPoint) return lLength;  // "inf", "nan"
  while (lLength > 0 && pBuffer[lLength - 1] == '0') --lLength;
  if (lLength > 0 && pBuffer[lLength - 1] == '.') --lLength;
  return lLength;
}

int FbxParseInt(const char* pText, size_t pLength) { return ParseDigits<int>(pText, pLength); }

kLongLong FbxParseLongLong(const char* pText, size_t pLength) {
  return ParseDigits<kLongLong>(pText, pLength);
}

double FbxParseDouble(const char* pText, size_t pLength) {
  if (!pText) return 0.0;
  bool lNegative = false;
  const size_t lStart = SkipBlanksAndSign(pText, pLength, lNegative);
  const char* lBegin = pText + lStart;
  const char* lEnd = pText + pLength;
  if (lBegin == lEnd || *lBegin == '+' || *lBegin == '-') return 0.0;
  double lValue = 0.0;
  const std::from_chars_result lResult =
      std::from_chars(lBegin, lEnd, lValue, std::chars_format::general);
  if (lResult.ec == std::errc::result_out_of_range) {
    lValue = IsTooLarge(lBegin, lResult.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (lResult.ec != std::errc()) {
    return 0.0;
  }
  return lNegative ? -lValue : lValue;
}

double FbxFlushTiny(double pValue, int pMinExponent) {
  // The common case without frexp: a magnitude of 2^-100 or more has an
  // exponent of -99 or more, above the limits the readers use.
  if (pMinExponent <= -99 && std::fabs(pValue) >= 0x1p-100) return pValue;
  if (pValue == 0.0 || !std::isfinite(pValue)) return pValue;
  int lExponent = 0;
  std::frexp(pValue, &lExponent);
  return lExponent < pMinExponent ? 0.0 : pValue;
}

int FbxDoubleToInt(double pValue) {
  if (std::isnan(pValue)) return 0;
  if (pValue <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (pValue >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(pValue);
}

kLongLong FbxDoubleToLongLong(double pValue) {
  if (std::isnan(pValue)) return 0;
  // 2^63 is exact as a double; every double below it converts.
  constexpr double lLimit = 9223372036854775808.0;
  if (pValue >= lLimit) return std::numeric_limits<kLongLong>::max();
  if (pValue <= -lLimit) return std::numeric_limits<kLongLong>::min();
  return static_cast<kLongLong>(pValue);
}

float FbxDoubleToFloat(double pValue) {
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
