#include "core/base/knumbertextparse.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "core/base/kasciitext.h"
#include "core/base/knumbertextplain.h"

namespace zevude_2006_11_1 {

namespace {

bool IsDigit(char pChar) { return static_cast<unsigned char>(pChar - '0') < 10; }

// The up to eight bytes from pText to pEnd (at least one) as a little-endian
// word, zeros after the last. pBase is the lowest address known to be
// readable: when eight bytes ending at pEnd lie after it they are loaded at
// once (a short text near the end of memory is gathered byte by byte), so
// that no narrow store is ever read back wide.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline uint64_t LoadUpToEight(const char* pText, const char* pEnd, const char* pBase) {
  const size_t lCount = static_cast<size_t>(pEnd - pText);
  uint64_t lWord = 0;
  if (lCount >= 8) {
    std::memcpy(&lWord, pText, 8);
  } else if (pEnd - pBase >= 8) {
    std::memcpy(&lWord, pEnd - 8, 8);
    lWord >>= 8 * (8 - lCount);
  } else {
    for (size_t i = 0; i < lCount; ++i) {
      lWord |= static_cast<uint64_t>(static_cast<unsigned char>(pText[i])) << (8 * i);
    }
  }
  return lWord;
}

// Appends to pValue the run of decimal digits at pText (pText moves past
// it) while pCount, the digits taken so far, stays at most 19, so that
// pValue cannot wrap. Eight bytes at a time where the text has them; pBase
// as for LoadUpToEight.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void TakeDigits(const char*& pText, const char* pEnd, const char* pBase, uint64_t& pValue,
                       int& pCount) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  static const uint64_t kPowers[] = {1,      10,      100,      1000,     10000,
                                     100000, 1000000, 10000000, 100000000};
  while (pCount <= 11 && pText < pEnd) {
    // The next eight bytes, or those left with zeros (no digits) after them.
    const uint64_t lWord = LoadUpToEight(pText, pEnd, pBase);
    uint64_t lValue = 0;
    const int lDigits = LeadingDigitsOfWord(lWord, lValue);
    if (lDigits == 0) return;
    pValue = pValue * kPowers[lDigits] + lValue;
    pText += lDigits;
    pCount += lDigits;
    if (lDigits < 8) return;
  }
#else
  (void)pBase;
#endif
  for (; pText < pEnd && IsDigit(*pText) && pCount < 19; ++pText, ++pCount)
    pValue = pValue * 10 + static_cast<unsigned>(*pText - '0');
}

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

bool DecimalToDoubleWide(uint64_t pDigits, int pDecimals, double& pValue) {
  return DecimalToDoubleWideInline(pDigits, pDecimals, pValue);
}

// At most 19 digits: their integer over a power of ten, rounded once by
// DecimalToDouble, to the double from_chars gives.
const char* ScanPlainDecimal(const char* pText, const char* pEnd, double& pValue) {
#if FLT_EVAL_METHOD == 0
  const char* lAt = pText;
  // The sign is taken without a branch: the signs of coordinates follow no
  // pattern a branch could predict.
  const bool lNegative = lAt < pEnd && *lAt == '-';
  lAt += lNegative;
  uint64_t lMantissa = 0;
  int lCount = 0;
  TakeDigits(lAt, pEnd, pText, lMantissa, lCount);
  if (lCount == 0) return nullptr;
  int lFraction = 0;
  if (lAt < pEnd && *lAt == '.') {
    ++lAt;
    int lTotal = lCount;
    TakeDigits(lAt, pEnd, pText, lMantissa, lTotal);
    lFraction = lTotal - lCount;
    if (lFraction == 0) return nullptr;
  }
  // More digits than were taken, or an exponent.
  if (lAt < pEnd && (IsDigit(*lAt) || *lAt == 'e' || *lAt == 'E' || *lAt == '.')) return nullptr;
  // At most 19 digits: no more than 19 decimals, which a double's power of
  // ten holds exactly.
  double lValue;
  if (lMantissa <= (uint64_t(1) << 53)) {
    lValue = static_cast<double>(lMantissa);
    if (lFraction) lValue /= kExactPowersOf10[lFraction];
  } else if (!DecimalToDoubleWide(lMantissa, lFraction, lValue)) {
    return nullptr;
  }
  uint64_t lBits;
  std::memcpy(&lBits, &lValue, sizeof(lBits));
  lBits |= static_cast<uint64_t>(lNegative) << 63;
  std::memcpy(&pValue, &lBits, sizeof(lBits));
  return lAt;
#else
  // Extended intermediate precision would round twice.
  (void)pText, (void)pEnd, (void)pValue;
  return nullptr;
#endif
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
  const char* lStop = ScanPlainDecimal(lStart, lEnd, pValue);
  if (!lStop) lStop = ScanRealText(lStart, lEnd, pValue);
  if (!lStop) return false;
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return true;
}

int ScanDoubles(std::string_view pText, double* pValues, int pMax) {
  int lCount = 0;
  while (lCount < pMax && ScanDouble(pText, pValues[lCount])) ++lCount;
  return lCount;
}

int ParseIntText(const char* pText, size_t pLength) {
  // The common text, an optional minus and one to nine digits, without the
  // checks for blanks, a plus and overflow.
  // Nine digits always fit; a tenth is left to the saturating reading.
  if (pText && pLength > 0 && pLength <= 10) {
    const size_t lStart = pText[0] == '-' ? 1 : 0;
    const size_t lStop = lStart + 9 < pLength ? lStart + 9 : pLength;
    int lValue = 0;
    size_t i = lStart;
    for (; i < lStop && static_cast<unsigned>(pText[i] - '0') < 10u; ++i) {
      lValue = lValue * 10 + (pText[i] - '0');
    }
    if (i == pLength && i > lStart) return lStart ? -lValue : lValue;
  }
  return ParseDigits<int>(pText, pLength);
}

long long ParseLongLongText(const char* pText, size_t pLength) {
  return ParseDigits<long long>(pText, pLength);
}

double ParseDoubleText(const char* pText, size_t pLength) {
  if (!pText) return 0.0;
  double lPlain;
  size_t lUsed;
  if (ParsePlainDouble(pText, pLength, lPlain, lUsed)) return lPlain;
  bool lNegative = false;
  const size_t lStart = SkipBlanksAndSign(pText, pLength, lNegative);
  const char* lBegin = pText + lStart;
  const char* lEnd = pText + pLength;
  if (lBegin == lEnd || *lBegin == '+' || *lBegin == '-') return 0.0;
  double lValue = 0.0;
  if (!ScanRealText(lBegin, lEnd, lValue)) return 0.0;
  return lNegative ? -lValue : lValue;
}

}  // namespace zevude_2006_11_1
