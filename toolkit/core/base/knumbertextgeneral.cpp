#include "core/base/knumbertextgeneral.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "core/base/internal/kdigitpairs.h"
#include "core/base/knumbertextint.h"

namespace zevude_2006_11_1 {

namespace {

using internal::WriteEightDigits;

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
  WriteEightDigits(lText, static_cast<uint32_t>(lDigits / 100000000u));
  WriteEightDigits(lText + 8, static_cast<uint32_t>(lDigits % 100000000u));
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

size_t FormatGeneral15Text(double pValue, char* pBuffer) {
  // A whole number below 10^15 has at most 15 digits: "%.15g" writes them
  // all, without a point or an exponent, as "%lld" does. Zeros are the most
  // common of them (the general writing takes the slow way for them); a
  // negative zero keeps its sign through the general writing.
  if (std::fabs(pValue) < 1e15) {
    const long long lWhole = static_cast<long long>(pValue);
    if (static_cast<double>(lWhole) == pValue && (lWhole != 0 || !std::signbit(pValue))) {
      return FormatLongLongText(lWhole, pBuffer);
    }
  }
  if (const size_t lLength = FormatGeneral15(pValue, pBuffer)) return lLength;
  const std::to_chars_result lResult = std::to_chars(
      pBuffer, pBuffer + kNumberTextSize, pValue, std::chars_format::general, 15);
  return lResult.ec == std::errc() ? static_cast<size_t>(lResult.ptr - pBuffer) : 0;
}

}  // namespace zevude_2006_11_1
