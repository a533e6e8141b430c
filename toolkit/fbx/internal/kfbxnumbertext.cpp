#include "fbx/internal/kfbxnumbertext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "io/files/ktextscan.h"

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

// The eight decimal digits of pValue (below 10^8, leading zeros included)
// into pOut, two at a time: pValue / 10^6 as a fixed-point number with 57
// fraction bits, its integer part the first pair and the fraction times 100
// the next (exact for every value below 10^8).
void WriteEightDigits(uint32_t pValue, char* pOut) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  constexpr uint64_t kFraction = (uint64_t(1) << 57) - 1;
  const uint64_t lFixed0 = uint64_t(pValue) * 144115188076u;  // 2^57 / 10^6, rounded up
  const uint64_t lFixed1 = (lFixed0 & kFraction) * 100u;
  const uint64_t lFixed2 = (lFixed1 & kFraction) * 100u;
  const uint64_t lFixed3 = (lFixed2 & kFraction) * 100u;
  std::memcpy(pOut, kPairs + 2 * (lFixed0 >> 57), 2);
  std::memcpy(pOut + 2, kPairs + 2 * (lFixed1 >> 57), 2);
  std::memcpy(pOut + 4, kPairs + 2 * (lFixed2 >> 57), 2);
  std::memcpy(pOut + 6, kPairs + 2 * (lFixed3 >> 57), 2);
}

// "%.15g" of pValue when 1e-7 <= |pValue| < 1e15, written in exact integer
// arithmetic: the binary value times 10^(14 - its decimal place), rounded to
// an integer, halves to even, as the C library and to_chars round. The length
// written, or 0 (nothing written) for other values, which to_chars writes.
size_t FormatGeneral15(double pValue, char* pBuffer) {
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 Wide;
  // 5^k for k = 0 to 22.
  static constexpr uint64_t kPowersOf5[] = {
      1ull,           5ull,            25ull,            125ull,            625ull,
      3125ull,        15625ull,        78125ull,         390625ull,         1953125ull,
      9765625ull,     48828125ull,     244140625ull,     1220703125ull,     6103515625ull,
      30517578125ull, 152587890625ull, 762939453125ull,  3814697265625ull,  19073486328125ull,
      95367431640625ull, 476837158203125ull, 2384185791015625ull};
  constexpr uint64_t kDigitLimit = 1000000000000000ull;  // 10^15
  const double lMagnitude = std::fabs(pValue);
  if (!(lMagnitude >= 1e-7 && lMagnitude < 1e15)) return 0;
  uint64_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  const uint64_t lMantissa = (lBits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int lExponent = static_cast<int>((lBits >> 52) & 0x7ff) - 1075;
  // |value| = lMantissa x 2^lExponent, in [2^lBinary, 2^(lBinary + 1)).
  // floor(lBinary x log10(2)) is its decimal place or one below it.
  const int lBinary = lExponent + 52;
  int lPlace = lBinary >= 0 ? (lBinary * 78913) >> 18
                            : -((-lBinary * 78913 + (1 << 18) - 1) >> 18);
  uint64_t lDigits = 0;
  for (;;) {
    // |value| x 10^lScale = lMantissa x 5^lScale / 2^lShift.
    const int lScale = 14 - lPlace;
    const int lShift = -(lExponent + lScale);
    if (lScale < 0 || lScale > 22 || lShift < 1 || lShift > 120) return 0;
    const Wide lScaled = static_cast<Wide>(lMantissa) * kPowersOf5[lScale];
    // Rounded to the nearest, halves to even, without a branch on the part
    // rounded away (which half it falls in is as good as random): half less
    // one, and one more when the whole part is odd, added below the whole
    // part carry into it exactly when it rounds up.
    const uint64_t lOdd = static_cast<uint64_t>(lScaled >> lShift) & 1u;
    const Wide lRounded = (lScaled + ((static_cast<Wide>(1) << (lShift - 1)) - 1u) + lOdd) >> lShift;
    // 15 digits or more: the place was one too low, or the value rounds up
    // to the next place (999...9.5 to 10^15); written one place up, either
    // way the right digits come.
    if (lRounded >= kDigitLimit) {
      ++lPlace;
      continue;
    }
    lDigits = static_cast<uint64_t>(lRounded);
    break;
  }
  // The 15 digits at lText + 1 (after a leading 0), then without their
  // trailing zeros. The copies below have fixed sizes: they take and leave
  // bytes past the text, inside lText and pBuffer.
  char lText[32] = {};
  WriteEightDigits(static_cast<uint32_t>(lDigits / 100000000u), lText);
  WriteEightDigits(static_cast<uint32_t>(lDigits % 100000000u), lText + 8);
  const char* const lFigures = lText + 1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  // The last figure other than '0' from the two words of the text: the
  // highest byte that differs from '0' (lText[1] does: lDigits >= 10^14).
  uint64_t lWords[2];
  std::memcpy(lWords, lText, sizeof lWords);
  const uint64_t lHigh = lWords[1] ^ 0x3030303030303030ull;
  const uint64_t lLow = lWords[0] ^ 0x3030303030303030ull;
  const int lCount = lHigh != 0 ? 8 + ((63 - __builtin_clzll(lHigh)) >> 3)
                                : (63 - __builtin_clzll(lLow)) >> 3;
#else
  int lCount = 15;
  while (lCount > 1 && lFigures[lCount - 1] == '0') --lCount;
#endif
  char* lAt = pBuffer;
  if (lBits >> 63) *lAt++ = '-';
  if (lPlace < -4 || lPlace >= 15) {
    *lAt++ = lFigures[0];
    if (lCount > 1) {
      *lAt++ = '.';
      std::memcpy(lAt, lFigures + 1, 16);
      lAt += lCount - 1;
    }
    *lAt++ = 'e';
    *lAt++ = lPlace < 0 ? '-' : '+';
    const int lPower = lPlace < 0 ? -lPlace : lPlace;
    *lAt++ = static_cast<char>('0' + lPower / 10);
    *lAt++ = static_cast<char>('0' + lPower % 10);
  } else if (lPlace >= 0) {
    std::memcpy(lAt, lFigures, 16);
    if (lCount > lPlace + 1) {
      lAt[lPlace + 1] = '.';
      std::memcpy(lAt + lPlace + 2, lFigures + lPlace + 1, 16);
      lAt += lCount + 1;
    } else {
      lAt += lPlace + 1;
    }
  } else {
    // "0." and -lPlace - 1 zeros (at most 3) before the digits.
    std::memcpy(lAt, "0.000", 5);
    lAt += 1 - lPlace;
    std::memcpy(lAt, lFigures, 16);
    lAt += lCount;
  }
  return static_cast<size_t>(lAt - pBuffer);
#else
  (void)pValue, (void)pBuffer;
  return 0;
#endif
}

}  // namespace

size_t FbxFormatInt(kLongLong pValue, char* pBuffer) {
  const std::to_chars_result lResult =
      std::to_chars(pBuffer, pBuffer + kFbxNumberTextSize, pValue);
  return static_cast<size_t>(lResult.ptr - pBuffer);
}

size_t FbxFormatDouble(double pValue, char* pBuffer) {
  // A whole number below 10^15 has at most 15 digits: "%.15g" writes them
  // all, without a point or an exponent, as "%lld" does. Zeros are the most
  // common of them (the general writing takes the slow way for them); a
  // negative zero keeps its sign through the general writing.
  if (std::fabs(pValue) < 1e15) {
    const kLongLong lWhole = static_cast<kLongLong>(pValue);
    if (static_cast<double>(lWhole) == pValue && (lWhole != 0 || !std::signbit(pValue))) {
      return FbxFormatInt(lWhole, pBuffer);
    }
  }
  if (const size_t lLength = FormatGeneral15(pValue, pBuffer)) return lLength;
  const std::to_chars_result lResult = std::to_chars(
      pBuffer, pBuffer + kFbxNumberTextSize, pValue, std::chars_format::general, 15);
  return lResult.ec == std::errc() ? static_cast<size_t>(lResult.ptr - pBuffer) : 0;
}

size_t FbxFormatSingle(float pValue, char* pBuffer) {
  // Whole numbers up to 2^24 (where every whole number is a float, so all
  // their digits are needed; negative zero aside) as FbxFormatDouble writes
  // them: the general form's shortest text would give "1e+02" for 100.
  // Larger ones take the shortest form below ("1.2345679e+14" where the
  // float's digits are "123456788103168").
  if (std::fabs(pValue) <= 16777216.0f) {
    const kLongLong lWhole = static_cast<kLongLong>(pValue);
    if (static_cast<float>(lWhole) == pValue && (lWhole != 0 || !std::signbit(pValue))) {
      return FbxFormatInt(lWhole, pBuffer);
    }
  }
  // Laid out as "%.15g" lays out the same digits: below 1 the general form
  // (a point down to 10^-4, then an exponent); from 1 on, the shorter of the
  // two forms, which for a number with decimals is always the one without an
  // exponent (the general form would give "1.2345675e+06"), and for a large
  // whole number the one with an exponent once its digits end in zeros.
  const std::to_chars_result lResult =
      std::fabs(pValue) < 1.0f
          ? std::to_chars(pBuffer, pBuffer + kFbxNumberTextSize, pValue, std::chars_format::general)
          : std::to_chars(pBuffer, pBuffer + kFbxNumberTextSize, pValue);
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

int FbxParseInt(const char* pText, size_t pLength) {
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

kLongLong FbxParseLongLong(const char* pText, size_t pLength) {
  return ParseDigits<kLongLong>(pText, pLength);
}

double FbxParseDouble(const char* pText, size_t pLength) {
  if (!pText) return 0.0;
  double lPlain;
  size_t lUsed;
  if (FbxParsePlainDouble(pText, pLength, lPlain, lUsed)) return lPlain;
  bool lNegative = false;
  const size_t lStart = SkipBlanksAndSign(pText, pLength, lNegative);
  const char* lBegin = pText + lStart;
  const char* lEnd = pText + pLength;
  if (lBegin == lEnd || *lBegin == '+' || *lBegin == '-') return 0.0;
  double lValue = 0.0;
  if (!ScanRealText(lBegin, lEnd, lValue)) return 0.0;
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
