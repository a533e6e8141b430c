#include "core/base/knumbertextparse.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "core/base/kasciitext.h"
#include "core/base/knumbertextdecimal.h"

namespace zevude_2006_11_1 {

namespace {

bool IsDigit(char pChar) { return static_cast<unsigned char>(pChar - '0') < 10; }

// Reads an optionally signed decimal int at pText the way from_chars does,
// all the digits taken, saturated at the int range (false when there is no
// digit). pEnd bounds the text; on success pStop is the end of the digits.
bool ScanDecimalInt(const char* pText, const char* pEnd, int& pValue, const char*& pStop) {
  const char* lAt = pText;
  const bool lNegative = lAt < pEnd && *lAt == '-';
  if (lNegative) ++lAt;
  const char* const lDigits = lAt;
  uint64_t lMagnitude = 0;
  const uint64_t lLimit = lNegative ? uint64_t(2147483648u) : uint64_t(2147483647u);
  for (; lAt < pEnd && IsDigit(*lAt); ++lAt) {
    lMagnitude = lMagnitude * 10 + static_cast<unsigned>(*lAt - '0');
    if (lMagnitude > lLimit) lMagnitude = lLimit;  // saturated, never wraps
  }
  if (lAt == lDigits) return false;
  pValue = lNegative ? static_cast<int>(-static_cast<int64_t>(lMagnitude))
                     : static_cast<int>(lMagnitude);
  pStop = lAt;
  return true;
}

// Whether a decimal text that from_chars found out of range is too large
// rather than too small: the place of its first significant digit relative
// to the decimal point, plus its exponent, is above 0.
bool IsTooLarge(const char* pBegin, const char* pEnd) {
  const char* p = pBegin;
  while (p < pEnd && *p == '0') ++p;
  long long lPlace = 0;
  while (p < pEnd && IsDigit(*p)) {
    ++lPlace;
    ++p;
  }
  if (lPlace == 0 && p < pEnd && *p == '.') {
    for (++p; p < pEnd && *p == '0'; ++p) --lPlace;
  }
  while (p < pEnd && *p != 'e' && *p != 'E') ++p;
  if (p == pEnd) return lPlace > 0;
  ++p;
  const bool lNegative = p < pEnd && *p == '-';
  if (p < pEnd && (*p == '-' || *p == '+')) ++p;
  // A place beyond any double's is as good as the exact one.
  long long lExponent = 0;
  for (; p < pEnd && IsDigit(*p); ++p) {
    if (lExponent < 100000) lExponent = lExponent * 10 + (*p - '0');
  }
  return lPlace + (lNegative ? -lExponent : lExponent) > 0;
}

// Whether pText .. pEnd starts with the letters of pWord (lower case), in
// any letter case.
bool StartsWithNoCase(const char* pText, const char* pEnd, const char* pWord) {
  for (; *pWord; ++pText, ++pWord) {
    if (pText >= pEnd || ToAsciiLower(*pText) != *pWord) return false;
  }
  return true;
}

// Skips blanks and reads an optional sign; the position after them.
size_t SkipBlanksAndSign(const char* pText, size_t pLength, bool& pNegative) {
  size_t i = 0;
  while (i < pLength && IsAsciiSpace(pText[i])) ++i;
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

}  // namespace

int TextToInt(const char* pText) {
  if (!pText) return 0;
  return ParseDigits<int>(pText, std::strlen(pText));
}

const char* TextToDouble(const char* pText, double& pValue) {
  pValue = 0.0;
  if (!pText) return nullptr;
  while (IsAsciiSpace(*pText)) ++pText;
  bool lNegative = false;
  const char* lStart = pText;
  if (*lStart == '+' || *lStart == '-') lNegative = *lStart++ == '-';
  // from_chars takes no sign of its own beyond a minus, so it reads the
  // unsigned part.
  if (*lStart == '-' || *lStart == '+') return nullptr;
  double lValue = 0.0;
  const char* lEnd = lStart + std::strlen(lStart);
  const std::from_chars_result lResult = std::from_chars(lStart, lEnd, lValue);
  if (lResult.ptr == lStart) return nullptr;
  if (lResult.ec == std::errc::result_out_of_range) {
    lValue = IsTooLarge(lStart, lResult.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  pValue = lNegative ? -lValue : lValue;
  return lResult.ptr;
}

double TextToDoubleOrZero(const char* pText) {
  double lValue = 0.0;
  TextToDouble(pText, lValue);
  return lValue;
}

size_t MatchNonFiniteText(const char* pText, const char* pEnd, bool& pInfinity) {
  if (!pText || pText >= pEnd) return 0;
  if (StartsWithNoCase(pText, pEnd, "inf")) {
    pInfinity = true;
    return StartsWithNoCase(pText, pEnd, "infinity") ? 8 : 3;
  }
  if (StartsWithNoCase(pText, pEnd, "nan")) {
    pInfinity = false;
    return 3;
  }
  if (!StartsWithNoCase(pText, pEnd, "1.#")) return 0;
  size_t lLength = 0;
  if (StartsWithNoCase(pText + 3, pEnd, "inf")) {
    pInfinity = true;
    lLength = 6;
  } else if (StartsWithNoCase(pText + 3, pEnd, "ind")) {
    pInfinity = false;
    lLength = 6;
  } else if (StartsWithNoCase(pText + 3, pEnd, "qnan") || StartsWithNoCase(pText + 3, pEnd, "snan")) {
    pInfinity = false;
    lLength = 7;
  } else {
    return 0;
  }
  while (pText + lLength < pEnd && IsDigit(pText[lLength])) ++lLength;
  return lLength;
}

const char* ScanRealText(const char* pText, const char* pEnd, double& pValue) {
  if (!pText || pText >= pEnd) return nullptr;
  const bool lNegative = *pText == '-';
  const char* const lStart = lNegative ? pText + 1 : pText;
  if (lStart >= pEnd || *lStart == '-' || *lStart == '+') return nullptr;
  bool lInfinity = false;
  if (const size_t lSpelled = MatchNonFiniteText(lStart, pEnd, lInfinity)) {
    if (!lInfinity) return nullptr;
    pValue = lNegative ? -DBL_MAX : DBL_MAX;
    return lStart + lSpelled;
  }
  double lValue = 0.0;
  const std::from_chars_result lResult =
      std::from_chars(lStart, pEnd, lValue, std::chars_format::general);
  if (lResult.ec == std::errc::result_out_of_range) {
    lValue = IsTooLarge(lStart, lResult.ptr) ? DBL_MAX : 0.0;
  } else if (lResult.ec != std::errc()) {
    return nullptr;
  }
  pValue = lNegative ? -lValue : lValue;
  return lResult.ptr;
}

namespace {

// The start of the number ScanInt and ScanDouble read in pText: past white
// space and a "+" sign (which from_chars does not take); null for "+-",
// which is no number.
const char* NumberStart(std::string_view pText) {
  const char* lAt = pText.data();
  const char* const lEnd = lAt + pText.size();
  while (lAt < lEnd && IsAsciiSpace(*lAt)) ++lAt;
  if (lAt < lEnd && *lAt == '+') {
    if (lEnd - lAt > 1 && lAt[1] == '-') return nullptr;
    ++lAt;
  }
  return lAt;
}

}  // namespace

bool ScanInt(std::string_view& pText, int& pValue) {
  const char* const lStart = NumberStart(pText);
  const char* const lEnd = pText.data() + pText.size();
  const char* lStop = nullptr;
  if (!lStart || !ScanDecimalInt(lStart, lEnd, pValue, lStop)) return false;
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return true;
}

bool ScanDouble(std::string_view& pText, double& pValue) {
  const char* const lStart = NumberStart(pText);
  const char* const lEnd = pText.data() + pText.size();
  if (!lStart || lStart == lEnd) return false;
  const char* const lStop = ScanRealText(lStart, lEnd, pValue);
  if (!lStop) return false;
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return true;
}

int ScanDoubles(std::string_view pText, double* pValues, int pMax) {
  int lCount = 0;
  while (lCount < pMax && ScanDouble(pText, pValues[lCount])) ++lCount;
  return lCount;
}

int ParseIntText(const char* pText, size_t pLength) { return ParseDigits<int>(pText, pLength); }

long long ParseLongLongText(const char* pText, size_t pLength) {
  return ParseDigits<long long>(pText, pLength);
}

double ParseDoubleText(const char* pText, size_t pLength) {
  if (!pText) return 0.0;
  bool lNegative = false;
  const size_t lStart = SkipBlanksAndSign(pText, pLength, lNegative);
  const char* lBegin = pText + lStart;
  const char* lEnd = pText + pLength;
  if (lBegin == lEnd || *lBegin == '+' || *lBegin == '-') return 0.0;
  double lValue = 0.0;
  if (!ScanRealText(lBegin, lEnd, lValue)) return 0.0;
  return lNegative ? -lValue : lValue;
}

// ---- The steps of knumbertextdecimal.h out of line -----------------------------

namespace {

template <typename T>
size_t ReadInCopy(const char* pText, size_t pLength, T& pValue) {
  char lCopy[kNumberRoom] = {};
  if (pLength > 0) std::memcpy(lCopy, pText, pLength < kNumberRoom ? pLength : kNumberRoom - 1);
  return ReadCommonNumberInRoom(lCopy, pValue);
}

template <typename T>
size_t ReadAfterPlus(const char* pText, T& pValue) {
  // A second sign makes no number.
  if (pText[1] == '-' || pText[1] == '+') return 0;
  const size_t lLength = ReadCommonNumberInRoom(pText + 1, pValue);
  return lLength > 0 ? lLength + 1 : 0;
}

}  // namespace

bool DecimalToDoubleWide(uint64_t pDigits, int pDecimals, double& pValue) {
  return DecimalToDoubleWideInline(pDigits, pDecimals, pValue);
}

size_t ReadCommonNumberInCopy(const char* pText, size_t pLength, double& pValue) {
  return ReadInCopy(pText, pLength, pValue);
}

size_t ReadCommonNumberInCopy(const char* pText, size_t pLength, int& pValue) {
  return ReadInCopy(pText, pLength, pValue);
}

size_t ReadCommonNumberAfterPlus(const char* pText, double& pValue) { return ReadAfterPlus(pText, pValue); }

size_t ReadCommonNumberAfterPlus(const char* pText, int& pValue) { return ReadAfterPlus(pText, pValue); }

}  // namespace zevude_2006_11_1
