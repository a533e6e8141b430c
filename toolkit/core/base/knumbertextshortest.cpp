// The shortest text of a real, computed as Raffaello Giulietti's
// "Schubfach" method does: the value's rounding interval (the reals that
// read back as it) is scaled by a power of ten taken from a table, one
// length shorter than the scaled value and the scaled value's own length are
// tried, and the digits are then laid out as std::to_chars lays them out.
// Values from 2^53 (floats: 2^24) up, whose plain notation to_chars writes
// with every digit of the exact integer, and NaN and infinities go to
// std::to_chars itself.
#include "core/base/knumbertextshortest.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "core/base/internal/kdigitpairs.h"
#include "core/base/internal/kshortestpowers.h"
#include "core/base/knumbertextint.h"

namespace zevude_2006_11_1 {

namespace {

using internal::WriteDigitPair;
using internal::WriteEightDigits;

constexpr internal::KScalePowers kPowers;

// floor(pExponent * log10(2)), floor(pExponent * log10(2) + log10(3/4)) and
// floor(pExponent * log2(10)), exact over the exponents of doubles.
int FloorLog10Pow2(int pExponent) {
  return static_cast<int>((static_cast<int64_t>(pExponent) * 661971961083) >> 41);
}
int FloorLog10ThreeQuartersPow2(int pExponent) {
  return static_cast<int>((static_cast<int64_t>(pExponent) * 661971961083 - 274743187321) >> 41);
}
int FloorLog2Pow10(int pExponent) { return (pExponent * 1741647) >> 19; }

uint64_t MultiplyHigh(uint64_t pA, uint64_t pB) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(pA) * pB) >> 64);
}

// pPower's g times pScaled over 2^127, rounded to odd (the lowest bit set
// when any bit below was).
uint64_t RoundToOdd(const internal::KScalePower& pPower, uint64_t pScaled) {
  const unsigned __int128 lUpper = static_cast<unsigned __int128>(pPower.upper) * pScaled;
  const uint64_t lLowPart = MultiplyHigh(pPower.lower, pScaled);
  const uint64_t lMiddle = (static_cast<uint64_t>(lUpper) >> 1) + lLowPart;
  const uint64_t lHigh = static_cast<uint64_t>(lUpper >> 64) + (lMiddle >> 63);
  const uint64_t kMask63 = (uint64_t(1) << 63) - 1;
  return lHigh | (((lMiddle & kMask63) + kMask63) >> 63);
}

// The same for a float's scaled value with the upper bits of g, plus one,
// over 2^95.
uint32_t RoundToOdd32(uint64_t pG, uint64_t pScaled) {
  const uint64_t lProduct = MultiplyHigh(pG, pScaled);
  const uint64_t kMask32 = (uint64_t(1) << 32) - 1;
  return static_cast<uint32_t>((lProduct >> 31) | (((lProduct & kMask32) + kMask32) >> 32));
}

constexpr uint64_t kPowersOfTen[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

// The number of decimal digits of pValue (not 0, below 10^18).
int DigitCount(uint64_t pValue) {
  // log10(2) is about 1233 / 4096: a first guess from the bit length, at
  // most one short.
  const int lBits = 64 - __builtin_clzll(pValue);
  const int lGuess = (lBits * 1233) >> 12;
  return lGuess + (pValue >= kPowersOfTen[lGuess] ? 1 : 0);
}

// Writes the digits of pDigits (not 0) so that the last is at pEnd - 1.
void WriteDigits(char* pEnd, uint64_t pDigits) {
  while (pDigits >= 100000000) {
    pEnd -= 8;
    WriteEightDigits(pEnd, static_cast<uint32_t>(pDigits % 100000000));
    pDigits /= 100000000;
  }
  uint32_t lRest = static_cast<uint32_t>(pDigits);
  while (lRest >= 100) {
    pEnd -= 2;
    WriteDigitPair(pEnd, lRest % 100);
    lRest /= 100;
  }
  if (lRest >= 10) {
    WriteDigitPair(pEnd - 2, lRest);
  } else {
    pEnd[-1] = static_cast<char>('0' + lRest);
  }
}

// pDigits * 10^pExponent (pDigits not 0, below 10^18) as to_chars lays it
// out: plain when that is no longer than with an exponent ("e", a sign and
// at least two digits).
char* Layout(char* pOut, uint64_t pDigits, int pExponent) {
  while (pDigits % 10 == 0) {
    pDigits /= 10;
    ++pExponent;
  }
  const int lCount = DigitCount(pDigits);
  // The exponent of the first digit.
  const int lScientific = pExponent + lCount - 1;
  const int lMagnitude = lScientific < 0 ? -lScientific : lScientific;
  const int lScientificLength = lCount + (lCount > 1 ? 1 : 0) + 2 + (lMagnitude >= 100 ? 3 : 2);
  if (pExponent >= 0) {
    // A whole number: its digits and zeros.
    if (lCount + pExponent <= lScientificLength) {
      WriteDigits(pOut + lCount, pDigits);
      std::memset(pOut + lCount, '0', static_cast<size_t>(pExponent));
      return pOut + lCount + pExponent;
    }
  } else if (lScientific >= 0) {
    // A point among the digits: they are written one place on, then the
    // whole part moved back before the point.
    if (lCount + 1 <= lScientificLength) {
      WriteDigits(pOut + 1 + lCount, pDigits);
      for (int i = 0; i <= lScientific; ++i) pOut[i] = pOut[i + 1];
      pOut[lScientific + 1] = '.';
      return pOut + lCount + 1;
    }
  } else if (lCount + 1 - lScientific <= lScientificLength) {
    // "0.", zeros, the digits.
    const int lZeros = -lScientific - 1;
    pOut[0] = '0';
    pOut[1] = '.';
    for (int i = 0; i < lZeros; ++i) pOut[2 + i] = '0';
    WriteDigits(pOut + 2 + lZeros + lCount, pDigits);
    return pOut + 2 + lZeros + lCount;
  }
  // The first digit, the point and the others, the exponent.
  WriteDigits(pOut + 1 + lCount, pDigits);
  pOut[0] = pOut[1];
  if (lCount > 1) {
    pOut[1] = '.';
    pOut += lCount + 1;
  } else {
    pOut += 1;
  }
  *pOut++ = 'e';
  *pOut++ = lScientific < 0 ? '-' : '+';
  if (lMagnitude >= 100) {
    *pOut++ = static_cast<char>('0' + lMagnitude / 100);
    std::memcpy(pOut, internal::kDigitPairs.mText + 2 * (lMagnitude % 100), 2);
  } else {
    std::memcpy(pOut, internal::kDigitPairs.mText + 2 * lMagnitude, 2);
  }
  return pOut + 2;
}

// The shortest decimal of c * 2^q (c > 0, pC) in the interval of a real
// whose significand is c: its digits and exponent. UInt is the real's bits
// type; pLeastNormal the significand of a power of two, pLeastQ the exponent
// of the subnormals; pRound (k, scaled bound) gives a bound of the interval
// scaled by 10^-k, times 4, rounded to odd (pShift the scaling's extra
// exponent).
template <typename UInt, typename Round>
void ShortestOf(int pQ, UInt pC, UInt pLeastNormal, int pLeastQ, int pShift, Round pRound, uint64_t& pDigits,
                int& pExponent) {
  const UInt lOut = pC & 1;
  const uint64_t lScaled = static_cast<uint64_t>(pC) << 2;
  const uint64_t lRight = lScaled + 2;
  uint64_t lLeft;
  int k;
  // At a power of two the real below is half as far as the one above.
  if (pC != pLeastNormal || pQ == pLeastQ) {
    lLeft = lScaled - 2;
    k = FloorLog10Pow2(pQ);
  } else {
    lLeft = lScaled - 1;
    k = FloorLog10ThreeQuartersPow2(pQ);
  }
  const int h = pQ + FloorLog2Pow10(-k) + pShift;
  const UInt lValue = pRound(k, lScaled << h);
  const UInt lLow = pRound(k, lLeft << h);
  const UInt lHigh = pRound(k, lRight << h);
  const UInt s = lValue >> 2;
  pExponent = k;
  if (s >= 10) {
    // One digit fewer: the two multiples of ten around the value, of which
    // at most one lies in the interval.
    const UInt lDown = s / 10 * 10;
    const UInt lUp = lDown + 10;
    const bool lDownIn = lLow + lOut <= lDown << 2;
    const bool lUpIn = (lUp << 2) + lOut <= lHigh;
    if (lDownIn != lUpIn) {
      pDigits = lDownIn ? lDown : lUp;
      return;
    }
  }
  const UInt t = s + 1;
  const bool lSIn = lLow + lOut <= s << 2;
  const bool lTIn = (t << 2) + lOut <= lHigh;
  if (lSIn != lTIn) {
    pDigits = lSIn ? s : t;
    return;
  }
  // Both: the closer, ties to the even one.
  const auto lCompare = static_cast<std::make_signed_t<UInt>>(lValue - ((s + t) << 1));
  pDigits = lCompare < 0 || (lCompare == 0 && (s & 1) == 0) ? s : t;
}

void ShortestOfDouble(int pQ, uint64_t pC, uint64_t& pDigits, int& pExponent) {
  ShortestOf<uint64_t>(pQ, pC, uint64_t(1) << 52, -1074, 2,
                       [](int k, uint64_t pScaled) { return RoundToOdd(kPowers[k], pScaled); }, pDigits,
                       pExponent);
}

void ShortestOfFloat(int pQ, uint32_t pC, uint64_t& pDigits, int& pExponent) {
  ShortestOf<uint32_t>(pQ, pC, uint32_t(1) << 23, -149, 33,
                       [](int k, uint64_t pScaled) { return RoundToOdd32(kPowers[k].upper + 1, pScaled); },
                       pDigits, pExponent);
}

// The text of pValue, a real of kFractionBits stored significand bits and
// an exponent biased by kBias, whose bits are a UInt; pShortest finds the
// shortest decimal of a finite non-zero value below 2^(kFractionBits + 1).
template <typename Real, typename UInt, int kFractionBits, int kBias>
char* WriteShortest(char* pOut, Real pValue, void (*pShortest)(int, UInt, uint64_t&, int&)) {
  constexpr int kSignBit = static_cast<int>(sizeof(UInt)) * 8 - 1;
  // The biased exponent from which every real is a whole number.
  constexpr int kWhole = kBias + kFractionBits;
  UInt lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  const int lBiased = static_cast<int>((lBits >> kFractionBits) & ((UInt(1) << (kSignBit - kFractionBits)) - 1));
  const UInt lFraction = lBits & ((UInt(1) << kFractionBits) - 1);
  // NaN, infinities and values from 2^(kFractionBits + 1) up.
  if (lBiased >= kWhole + 1) return std::to_chars(pOut, pOut + kShortestTextSize, pValue).ptr;
  if (lBits >> kSignBit) *pOut++ = '-';
  if (lBiased == 0 && lFraction == 0) {
    *pOut = '0';
    return pOut + 1;
  }
  uint64_t lDigits;
  int lExponent;
  if (lBiased == 0) {
    pShortest(1 - kWhole, lFraction, lDigits, lExponent);
  } else {
    const UInt c = lFraction | (UInt(1) << kFractionBits);
    const int lShift = kWhole - lBiased;
    // A whole number below 2^(kFractionBits + 1) is its own shortest text.
    if (lShift <= kFractionBits && ((c >> lShift) << lShift) == c) {
      lDigits = c >> lShift;
      lExponent = 0;
    } else {
      pShortest(-lShift, c, lDigits, lExponent);
    }
  }
  return Layout(pOut, lDigits, lExponent);
}

}  // namespace

char* WriteShortestDouble(char* pOut, double pValue) {
  return WriteShortest<double, uint64_t, 52, 1023>(pOut, pValue, &ShortestOfDouble);
}

char* WriteShortestFloat(char* pOut, float pValue) {
  return WriteShortest<float, uint32_t, 23, 127>(pOut, pValue, &ShortestOfFloat);
}

size_t FormatSingleText(float pValue, char* pBuffer) {
  // Whole numbers up to 2^24 (where every whole number is a float, so all
  // their digits are needed; negative zero aside) as "%.15g" writes them:
  // the general form's shortest text would give "1e+02" for 100. Larger
  // ones take the shortest form below ("1.2345679e+14" where the float's
  // digits are "123456788103168").
  if (std::fabs(pValue) <= 16777216.0f) {
    const long long lWhole = static_cast<long long>(pValue);
    if (static_cast<float>(lWhole) == pValue && (lWhole != 0 || !std::signbit(pValue))) {
      return FormatLongLongText(lWhole, pBuffer);
    }
  }
  // Laid out as "%.15g" lays out the same digits: below 1 the general form
  // (a point down to 10^-4, then an exponent); from 1 on, the shorter of the
  // two forms, which for a number with decimals is always the one without an
  // exponent (the general form would give "1.2345675e+06"), and for a large
  // whole number the one with an exponent once its digits end in zeros.
  if (std::fabs(pValue) < 1.0f) {
    const std::to_chars_result lResult =
        std::to_chars(pBuffer, pBuffer + kNumberTextSize, pValue, std::chars_format::general);
    return lResult.ec == std::errc() ? static_cast<size_t>(lResult.ptr - pBuffer) : 0;
  }
  return static_cast<size_t>(WriteShortestFloat(pBuffer, pValue) - pBuffer);
}

}  // namespace zevude_2006_11_1
