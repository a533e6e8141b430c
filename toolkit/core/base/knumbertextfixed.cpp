#include "core/base/knumbertextfixed.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "core/base/internal/kdigitpairs.h"
#include "core/base/knumbertextint.h"

namespace zevude_2006_11_1 {

namespace {

using internal::WriteDigitPair;

// Writes "-" when pNegative, pWhole, "." and the six digits of pFraction
// (below 10^6) at pOut; the end of the text.
char* WriteFixedParts(char* pOut, bool pNegative, uint64_t pWhole, uint32_t pFraction) {
  char* lAt = pOut;
  if (pNegative) *lAt++ = '-';
  lAt = WriteUnsigned(lAt, pWhole);
  *lAt++ = '.';
  const uint32_t lHigh = pFraction / 10000;
  const uint32_t lLow = pFraction - lHigh * 10000;
  const uint32_t lMiddle = lLow / 100;
  WriteDigitPair(lAt, lHigh);
  WriteDigitPair(lAt + 2, lMiddle);
  WriteDigitPair(lAt + 4, lLow - lMiddle * 100);
  return lAt + 6;
}

// Writes pValue as "%.6f" does into pOut (room for 48 characters) when its
// integer part fits 64 bits; the end of the text, or null for other values
// (infinities, NaN, huge values), which to_chars then writes. The exact
// binary value times 10^6 is rounded to an integer, halves to even, as the
// C library and to_chars round.
char* FormatFixed6(double pValue, char* pOut) {
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 Wide;
  uint64_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  const int lBiased = static_cast<int>((lBits >> 52) & 0x7ff);
  if (lBiased == 0x7ff) return nullptr;
  uint64_t lMantissa = lBits & ((uint64_t(1) << 52) - 1);
  int lExponent = -1074;
  if (lBiased) {
    lMantissa |= uint64_t(1) << 52;
    lExponent = lBiased - 1075;
  }
  // |value| = lMantissa x 2^lExponent.
  const Wide lScaled = static_cast<Wide>(lMantissa) * 1000000u;
  uint64_t lWhole;
  uint32_t lFraction;
  Wide lRounded;
  if (lExponent < 0 && lExponent > -64 && !(static_cast<uint64_t>(lScaled >> 64) >> -lExponent)) {
    // The common case (0.0005 <= |value| < 2^64 / 10^6 or so): the shift and
    // its rest in 64 bits.
    const int lShift = -lExponent;
    const uint64_t lHigh = static_cast<uint64_t>(lScaled >> 64);
    const uint64_t lLow = static_cast<uint64_t>(lScaled);
    uint64_t lNarrow = (lHigh << (64 - lShift)) | (lLow >> lShift);
    const uint64_t lRest = lLow & ((uint64_t(1) << lShift) - 1);
    const uint64_t lHalf = uint64_t(1) << (lShift - 1);
    // Rounded without a branch on the rest (which half it falls in is as
    // good as random): the rest, half less one, and one more when the whole
    // part is odd, carry into the whole part exactly when it rounds up. The
    // sum is below 2^64 for every shift up to 63.
    lNarrow += (lRest + (lHalf - 1) + (lNarrow & 1)) >> lShift;
    lWhole = lNarrow / 1000000u;
    lFraction = static_cast<uint32_t>(lNarrow - lWhole * 1000000u);
    return WriteFixedParts(pOut, lBits >> 63, lWhole, lFraction);
  }
  if (lExponent >= 0) {
    if (lExponent > 11) return nullptr;  // integer part past 2^64
    lRounded = lScaled << lExponent;
  } else if (lExponent <= -127) {
    lRounded = 0;  // below 2^-74: rounds to 0
  } else {
    const int lShift = -lExponent;
    lRounded = lScaled >> lShift;
    const Wide lRest = lScaled - (lRounded << lShift);
    const Wide lHalf = static_cast<Wide>(1) << (lShift - 1);
    if (lRest > lHalf || (lRest == lHalf && (lRounded & 1))) ++lRounded;
  }
  if (!(lRounded >> 64)) {
    // The common case, in 64 bits.
    const uint64_t lNarrow = static_cast<uint64_t>(lRounded);
    lWhole = lNarrow / 1000000u;
    lFraction = static_cast<uint32_t>(lNarrow - lWhole * 1000000u);
  } else {
    const Wide lWide = lRounded / 1000000u;
    if (lWide >> 64) return nullptr;
    lWhole = static_cast<uint64_t>(lWide);
    lFraction = static_cast<uint32_t>(lRounded - lWide * 1000000u);
  }
  return WriteFixedParts(pOut, lBits >> 63, lWhole, lFraction);
#else
  (void)pValue, (void)pOut;
  return nullptr;
#endif
}

}  // namespace

char* WriteFixed(char* pOut, double pValue) {
  if (char* lEnd = FormatFixed6(pValue, pOut)) return lEnd;
  const std::to_chars_result lResult =
      std::to_chars(pOut, pOut + kFixedTextSize, pValue, std::chars_format::fixed, 6);
  return lResult.ec == std::errc() ? lResult.ptr : pOut;
}

void AppendFixed(std::string& pText, double pValue) {
  char lBuffer[kFixedTextSize];
  pText.append(lBuffer, static_cast<size_t>(WriteFixed(lBuffer, pValue) - lBuffer));
}

void AppendFixed(KString& pText, double pValue, int pDecimals) {
  if (pDecimals < 0) pDecimals = 0;
  if (pDecimals > 20) pDecimals = 20;
  // 309 integer digits, a sign, a point and 20 decimals fit.
  char lBuffer[400];
  const std::to_chars_result lResult = std::to_chars(
      lBuffer, lBuffer + sizeof(lBuffer) - 1, pValue, std::chars_format::fixed, pDecimals);
  *lResult.ptr = '\0';
  pText += lBuffer;
}

size_t FormatFloatTrimmedText(float pValue, char* pBuffer) {
  // A float's "%f" has at most 47 characters: room in kNumberTextSize.
  size_t lLength = static_cast<size_t>(WriteFixed(pBuffer, static_cast<double>(pValue)) - pBuffer);
  bool lHasPoint = false;
  for (size_t i = 0; i < lLength; ++i) lHasPoint = lHasPoint || pBuffer[i] == '.';
  if (!lHasPoint) return lLength;  // "inf", "nan"
  while (lLength > 0 && pBuffer[lLength - 1] == '0') --lLength;
  if (lLength > 0 && pBuffer[lLength - 1] == '.') --lLength;
  return lLength;
}

}  // namespace zevude_2006_11_1
