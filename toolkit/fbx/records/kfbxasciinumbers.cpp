// ASCII number runs read in bulk: the plain decimals and small integers of
// vertex, UV and index lists, found with 16-byte vector steps.

#include "fbx/internal/kfbxasciinumbers.h"

#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <emmintrin.h>
#define ZEVUDE_FBX_COMMON_NUMBERS 1
#else
#define ZEVUDE_FBX_COMMON_NUMBERS 0
#endif

#include "core/base/knumbertextplain.h"
#include "fbx/internal/kfbxasciiscan.h"

namespace zevude_2006_11_1 {
namespace fbxascii {

namespace {

#if ZEVUDE_FBX_COMMON_NUMBERS
// Thirty-two bytes of 0xFF then sixteen of zero: the sixteen from 32 - n on
// keep the first n bytes of a vector (all of them for n of 16 to 32).
struct KeepBytes {
  alignas(16) unsigned char mOf[48];
  constexpr KeepBytes() : mOf() {
    for (int i = 0; i < 32; ++i) mOf[i] = 255;
  }
};
constexpr KeepBytes kKeepBytes;

inline __m128i KeepFirst(uint32_t pCount) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes.mOf + 32 - pCount));
}

// The start of the token after the one that ends at pAt: past a lone comma,
// or past every separator there.
inline uint32_t NextTokenStart(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  if (pEnd - pAt >= 2 && pText[pAt] == ',' && !Is(pText[pAt + 1], kRunBreak)) return pAt + 1;
  return EndOfRunBreaks(pText, pAt, pEnd);
}

// The plain decimal at pText (digits with an optional point, at least one
// digit, no sign), 40 bytes readable: its value into pValue and its length
// into pLength, when it is found exactly. False otherwise. The byte after
// the number is not looked at.
//
// The bytes are classed 32 at a time (two 16-byte loads). The digits among
// the first sixteen are taken from the first load: those before the point
// are moved one byte up over it, which leaves the digits of the number one
// after the other behind a zero byte, fifteen places at most. Their value,
// V, is found by pairs, fours and eights; the number is V / 10^(15 - whole
// digits), both exact doubles (V is below 10^15), so the one division
// rounds as the general reading does. Up to four more decimals after the
// sixteen bytes are joined to V.
// The value V of the sixteen digits of pDigits (bytes of 0 to 9), the
// first the highest: pairs, fours and eights joined.
inline uint64_t SixteenDigits(__m128i pDigits) {
  // Pairs (the first byte of each is the higher digit), fours, eights.
  const __m128i lPairs = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(pDigits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
      _mm_srli_epi16(pDigits, 8));
  const __m128i lFours = _mm_madd_epi16(lPairs, _mm_set1_epi32(100 | (1 << 16)));
  const __m128i lEights =
      _mm_madd_epi16(_mm_packs_epi32(lFours, lFours), _mm_set1_epi32(10000 | (1 << 16)));
  const uint64_t lBoth = static_cast<uint64_t>(_mm_cvtsi128_si64(lEights));
  return (lBoth & 0xFFFFFFFFu) * 100000000u + (lBoth >> 32);
}

// The inverses of the powers of five 5^0 to 5^16 in the arithmetic of
// 64-bit integers: a multiple of 10^k shifted right by k and multiplied by
// the k-th is divided by 10^k exactly.
struct FiveInverses {
  uint64_t mOf[17];
  constexpr FiveInverses() : mOf() {
    uint64_t lPower = 1;
    for (uint64_t& lInverse : mOf) {
      lInverse = OddInverse(lPower);
      lPower *= 5;
    }
  }
};
constexpr FiveInverses kFiveInverses;

// CommonDecimal for one digit, a point and one to sixteen decimals, the
// form of most numbers below 10 in magnitude: the decimals' sixteen places,
// zeros after them, make their value times 10^(16 - decimals), divided
// exactly; with the digit before the point, the number's digits N, at most
// 2^53, over 10^decimals (both exact, one rounding). False otherwise (the
// general steps then read it).
inline bool CommonOneDigitPoint(const unsigned char* pText, double& pValue, uint32_t& pLength) {
  const __m128i lValues = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + 2)),
                                       _mm_set1_epi8('0'));
  const __m128i lIsDigit =
      _mm_cmpeq_epi8(_mm_min_epu8(lValues, _mm_set1_epi8(9)), lValues);
  const uint32_t lCount =
      static_cast<uint32_t>(__builtin_ctz(~static_cast<uint32_t>(_mm_movemask_epi8(lIsDigit))));
  if (lCount == 0 || (lCount == 16 && static_cast<unsigned>(pText[18] - '0') < 10u)) return false;
  const uint32_t lZeros = 16 - lCount;
  const uint64_t lDecimals = (SixteenDigits(_mm_and_si128(lValues, KeepFirst(lCount))) >> lZeros) *
                             kFiveInverses.mOf[lZeros];
  const uint64_t lNumber = (pText[0] - '0') * kIntPowersOf10[lCount] + lDecimals;
  if (lNumber > (uint64_t(1) << 53)) return false;
  pValue = static_cast<double>(lNumber) / kExactPowersOf10[lCount];
  pLength = 2 + lCount;
  return true;
}

inline bool CommonDecimal(const unsigned char* pText, double& pValue, uint32_t& pLength) {
  if (static_cast<unsigned>(pText[0] - '0') < 10u && pText[1] == '.' &&
      CommonOneDigitPoint(pText, pValue, pLength)) {
    return true;
  }
  const __m128i lZero = _mm_set1_epi8('0');
  const __m128i lNine = _mm_set1_epi8(9);
  const __m128i lValues = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pText)), lZero);
  const __m128i lMore =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + 16)), lZero);
  // A digit is 0 to 9 now; every other byte above 9 (unsigned).
  const __m128i lIsDigit = _mm_cmpeq_epi8(_mm_min_epu8(lValues, lNine), lValues);
  const uint64_t lDigitBits =
      static_cast<uint32_t>(_mm_movemask_epi8(lIsDigit)) |
      (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(lMore, lNine), lMore)))
       << 16);
  const uint32_t lWhole = static_cast<uint32_t>(__builtin_ctzll(~lDigitBits));
  if (lWhole >= 16) return false;
  const uint32_t lPoint = pText[lWhole] == '.' ? 1u : 0u;
  // The digits and the point (0 to 32 bytes), then the first other byte.
  const uint32_t lSpan =
      static_cast<uint32_t>(__builtin_ctzll(~(lDigitBits | (uint64_t(lPoint) << lWhole))));
  if (lSpan == lPoint || lSpan > 20) return false;  // no digit, or too many
  const __m128i lDigits = _mm_and_si128(_mm_and_si128(lValues, lIsDigit), KeepFirst(lSpan));
  const __m128i lWholeKeep = KeepFirst(lWhole);
  const __m128i lJoined = _mm_or_si128(_mm_slli_si128(_mm_and_si128(lDigits, lWholeKeep), 1),
                                       _mm_andnot_si128(lWholeKeep, lDigits));
  uint64_t lNumber = SixteenDigits(lJoined);
  uint32_t lScale = 15 - lWhole;
  if (lSpan > 16) {
    // One to four decimals past the sixteen bytes (a point among them),
    // which keep the number below 10^19: moved to the top of a word, then
    // joined by pairs.
    const uint32_t lTail = lSpan - 16;
    uint32_t lWord;
    std::memcpy(&lWord, pText + 16, sizeof lWord);
    lWord = (lWord - 0x30303030u) << (8 * (4 - lTail));
    lWord = (lWord * 10 + (lWord >> 8)) & 0x00FF00FFu;
    lWord = (lWord * 100 + (lWord >> 16)) & 0xFFFFu;
    lNumber = lNumber * kIntPowersOf10[lTail] + lWord;
    lScale += lTail;
    if (lNumber > (uint64_t(1) << 53)) {
      if (!DecimalToDoubleWide(lNumber, static_cast<int>(lScale), pValue)) return false;
      pLength = lSpan;
      return true;
    }
  }
  pValue = static_cast<double>(lNumber) / kExactPowersOf10[lScale];
  pLength = lSpan;
  return true;
}
#endif

}  // namespace

#if ZEVUDE_FBX_COMMON_NUMBERS
namespace {

// The numbers of a run read while they take the common form, as
// TakeCommonDoubles says, each token with pRoom bytes readable from its
// start: pNumber(text after the minus, 1 when there is one, value, length)
// reads one number and its length, false where it cannot.
template <uint32_t pRoom, typename T, typename Number>
inline uint32_t TakeCommon(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd, T* pValues,
                           uint32_t pCount, Number pNumber) {
  uint32_t lAt = pAt;
  uint32_t lStart = NextTokenStart(pText, lAt, pEnd);
  uint32_t i = 0;
  for (; i < pCount; ++i) {
    if (pEnd - lStart < pRoom) break;
    const uint32_t lMinus = pText[lStart] == '-' ? 1u : 0u;
    uint32_t lLength;
    if (!pNumber(pText + lStart + lMinus, lMinus, pValues[i], lLength)) break;
    // The token ends at a separator: most often a lone comma, which the
    // next token follows (a token that is not a number stops the next
    // step). A value stored for a token that ends otherwise is read again
    // by the caller.
    const uint32_t lEnd = lStart + lMinus + lLength;
    const unsigned char lAfter = pText[lEnd];
    uint32_t lNext = lEnd + 1;
    if (lAfter != ',') {
      if (!Is(lAfter, kRunBreak)) break;
      lNext = EndOfRunBreaks(pText, lEnd, pEnd);
    }
    lAt = lEnd;
    lStart = lNext;
  }
  pAt = lAt;
  return i;
}

}  // namespace
#endif

uint32_t TakeCommonDoubles(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd,
                           double* pValues, uint32_t pCount) {
#if ZEVUDE_FBX_COMMON_NUMBERS
  return TakeCommon<40>(pText, pAt, pEnd, pValues, pCount,
                        [](const unsigned char* pNumber, uint32_t pMinus, double& pValue,
                           uint32_t& pLength) {
                          double lValue;
                          if (!CommonDecimal(pNumber, lValue, pLength)) return false;
                          // The sign in the top bit, as negating would set it
                          // (zero included).
                          pValue = _mm_cvtsd_f64(_mm_or_pd(
                              _mm_set_sd(lValue), _mm_castsi128_pd(_mm_cvtsi64_si128(
                                                      static_cast<long long>(uint64_t(pMinus) << 63)))));
                          return true;
                        });
#else
  (void)pText, (void)pAt, (void)pEnd, (void)pValues, (void)pCount;
  return 0;
#endif
}

uint32_t TakeCommonInts(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd, int* pValues,
                        uint32_t pCount) {
#if ZEVUDE_FBX_COMMON_NUMBERS
  return TakeCommon<16>(pText, pAt, pEnd, pValues, pCount,
                        [](const unsigned char* pNumber, uint32_t pMinus, int& pValue,
                           uint32_t& pLength) {
                          // Digit by digit: most indices have one to four.
                          uint32_t lDigit = static_cast<uint32_t>(pNumber[0]) - '0';
                          if (lDigit > 9) return false;
                          uint32_t lDigits = lDigit;
                          uint32_t lLength = 1;
                          while (lLength < 8 &&
                                 (lDigit = static_cast<uint32_t>(pNumber[lLength]) - '0') <= 9) {
                            lDigits = lDigits * 10 + lDigit;
                            ++lLength;
                          }
                          if (lLength == 8) return false;
                          const int lValue = static_cast<int>(lDigits);
                          pValue = pMinus ? -lValue : lValue;
                          pLength = lLength;
                          return true;
                        });
#else
  (void)pText, (void)pAt, (void)pEnd, (void)pValues, (void)pCount;
  return 0;
#endif
}

}  // namespace fbxascii
}  // namespace zevude_2006_11_1
