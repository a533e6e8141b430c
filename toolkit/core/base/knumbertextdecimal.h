#ifndef ZEVUDE_CORE_KNUMBERTEXTDECIMAL_H
#define ZEVUDE_CORE_KNUMBERTEXTDECIMAL_H

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/base/kcompilersettings.h"

namespace zevude_2006_11_1 {

// The one reader of the number texts nearly every file is made of, for the
// readers of every text format (FBX ASCII, Collada, OBJ, DXF): inline, as
// they call it once a number. It reads two forms:
//  - a decimal: an optional sign ("-" or "+"), then at most 19 digits with
//    an optional point before, among or after them (at least one digit), no
//    exponent: "-12.5", "0.25", "3", "7.", ".5". Its value is the double
//    from_chars gives for it, bit for bit (the sign kept on zero);
//  - an integer: an optional sign, then one to nine digits: its int.
// A number ends where its digits end. Whether it stands on its own is what
// the caller's separators say: Separators::kAfter holds the bytes that may
// follow a number, Separators::kBetween those that stand between the
// numbers of a list (NumberPrefix reads a number that leads a longer text,
// as the general conversion of knumbertextparse.h reads it). Any other text
// the reader refuses, and the caller reads it with the general conversion
// (ParseDoubleText, ScanDouble, ParseIntText ...), which gives the same
// value for every text the reader reads.

// A set of bytes (a table a byte indexes).
struct ByteSet {
  unsigned char mHas[256];
  // The bytes of pBytes, or with pOthers every byte but those.
  constexpr ByteSet(const char* pBytes, bool pOthers = false) : mHas() {
    for (unsigned char& lHas : mHas) lHas = pOthers ? 1 : 0;
    for (; *pBytes; ++pBytes) mHas[static_cast<unsigned char>(*pBytes)] = pOthers ? 0 : 1;
  }
  constexpr bool Has(char pByte) const { return mHas[static_cast<unsigned char>(pByte)] != 0; }
};

// The separators of a number that leads a longer text: any byte that goes
// on no number the general conversion reads ("1.5x" is 1.5, "1.5e3" and
// "1.#INF" are not read here).
struct NumberPrefix {
  static constexpr ByteSet kAfter{"0123456789.eE#", true};
  static constexpr ByteSet kBetween{""};
};

// The bytes a number read may look at from its first byte on, whatever the
// text after the number holds.
constexpr size_t kNumberRoom = 48;

// At pText, with kNumberRoom readable bytes from there on: the length of the
// decimal, respectively integer, that starts there and its value into
// pValue; 0 when none starts there, or a longer run of digits does (what
// follows the number is no digit). The byte after the number is not looked
// at. The heart of the reader: the others call it.
inline size_t ReadCommonNumberInRoom(const char* pText, double& pValue);
inline size_t ReadCommonNumberInRoom(const char* pText, int& pValue);

// The number at pText (a decimal into a double, an integer into an int), in
// a text that ends at pEnd of which the bytes up to pReadable (pEnd or
// later) may be read: its end when it is followed by a byte of
// Separators::kAfter or ends the text; null (pValue unchanged) for any
// other text, which the caller reads with the general conversion. Read
// where it lies when the bytes after it may be read (InPlace), else from a
// copy.
template <typename Separators, typename T>
inline const char* ReadCommonNumber(const char* pText, const char* pEnd, const char* pReadable, T& pValue);

// The numbers of a list from pAt, which ends at pEnd (the bytes up to
// pReadable may be read), into pValues (up to pCount of them): past the
// bytes of Separators::kBetween, each number followed by a byte of
// Separators::kAfter or by pEnd, while each can be read in place (InPlace).
// The count read; pAt then at the end of the last number read
// (unchanged when none is), from where the caller reads the next one with
// ReadCommonNumber or the general conversion. A value may be stored for the
// number after the last one counted.
template <typename Separators, typename T>
inline size_t ReadCommonNumbers(const char*& pAt, const char* pEnd, const char* pReadable, T* pValues,
                                size_t pCount);

// Whether a number of type T at pText, in a text that ends at pEnd, may be
// read where it lies (ReadCommonNumberInRoom) and end before pEnd or at
// it: when kNumberRoom bytes from pText lie before pEnd, or for an integer
// (whose digits are read one by one up to the first other byte) when
// EndsBeforeNoDigit.
template <typename T>
inline bool InPlace(const char* pText, const char* pEnd, const char* pReadable);
// Whether the byte at pEnd may be read and is no digit, for an integer:
// then an integer at any place before pEnd is read where it lies.
template <typename T>
inline bool EndsBeforeNoDigit(const char* pEnd, const char* pReadable);

// The double nearest to pDigits / 10^pDecimals (ties to the even one), the
// value from_chars gives for the decimal text of those digits with
// pDecimals of them after the point: one division where both are exact
// doubles (pDigits at most 2^53, pDecimals at most 22), else
// DecimalToDoubleWide. False where neither can give it exactly (the caller
// then reads the text with the general conversion).
inline bool DecimalToDouble(uint64_t pDigits, int pDecimals, double& pValue);

// DecimalToDouble for any pDigits and pDecimals of 0 to 27 (5^27 is the
// largest power of five below 2^63): the quotient by 5^pDecimals to 62 or 63
// bits, its last bit set where the remainder is not zero, converted to a
// double (which rounds it once, to nearest) and scaled by a power of two.
// False for other pDecimals and where the compiler has no 128-bit integers
// or the build's doubles are not plain IEEE doubles. Out of line (in
// knumbertextparse.cpp), for readers that seldom need it;
// DecimalToDoubleWideInline is the same steps for the reader's own.
bool DecimalToDoubleWide(uint64_t pDigits, int pDecimals, double& pValue);
inline bool DecimalToDoubleWideInline(uint64_t pDigits, int pDecimals, double& pValue);

// ReadCommonNumberInRoom of the pLength bytes at pText (fewer than kNumberRoom)
// with zeros after them: the reading near the end of what may be read. And
// ReadCommonNumberInRoom of the text after a "+" at pText (what follows it no
// sign). Out of line: seldom needed.
size_t ReadCommonNumberInCopy(const char* pText, size_t pLength, double& pValue);
size_t ReadCommonNumberInCopy(const char* pText, size_t pLength, int& pValue);
size_t ReadCommonNumberAfterPlus(const char* pText, double& pValue);
size_t ReadCommonNumberAfterPlus(const char* pText, int& pValue);
// ReadCommonNumberAfterPlus into a value of the caller's own, written only
// when a number is read: the caller's value then never has its address
// taken by a call, and stays in a register where it can.
template <typename T>
inline size_t ReadCommonNumberAfterPlusInto(const char* pText, T& pValue) {
  T lValue;
  const size_t lLength = ReadCommonNumberAfterPlus(pText, lValue);
  if (lLength > 0) pValue = lValue;
  return lLength;
}

// ---- The steps ------------------------------------------------------------------

// The powers of ten a 64-bit integer holds, 10^0 to 10^19.
inline constexpr uint64_t kIntPowersOf10[] = {1ull,
                                              10ull,
                                              100ull,
                                              1000ull,
                                              10000ull,
                                              100000ull,
                                              1000000ull,
                                              10000000ull,
                                              100000000ull,
                                              1000000000ull,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull,
                                              10000000000000000ull,
                                              100000000000000000ull,
                                              1000000000000000000ull,
                                              10000000000000000000ull};

// The powers of ten a double holds exactly (10^22 is the last).
inline constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The inverse of the odd pValue in the arithmetic of 64-bit integers (its
// product with pValue wraps to 1): Newton's steps, each doubling the bits
// that are right, from the three that pValue itself has.
constexpr uint64_t OddInverse(uint64_t pValue) {
  uint64_t lInverse = pValue;
  for (int i = 0; i < 5; ++i) lInverse *= 2 - pValue * lInverse;
  return lInverse;
}

// The inverses of 5^0 to 5^16 (OddInverse): a multiple of 10^k shifted
// right by k and multiplied by the k-th is divided by 10^k exactly.
inline constexpr uint64_t kFiveInverses[] = {
    OddInverse(1ull),           OddInverse(5ull),          OddInverse(25ull),
    OddInverse(125ull),         OddInverse(625ull),        OddInverse(3125ull),
    OddInverse(15625ull),       OddInverse(78125ull),      OddInverse(390625ull),
    OddInverse(1953125ull),     OddInverse(9765625ull),    OddInverse(48828125ull),
    OddInverse(244140625ull),   OddInverse(1220703125ull), OddInverse(6103515625ull),
    OddInverse(30517578125ull), OddInverse(152587890625ull)};

inline bool IsDecimalDigit(char pByte) { return static_cast<unsigned>(pByte - '0') < 10u; }

// How many of the bits of pBits, from the lowest, are set before the first
// clear one.
inline uint32_t LowSetBits(uint64_t pBits) {
#if ZEVUDE_SSE2
  return static_cast<uint32_t>(__builtin_ctzll(~pBits));
#else
  uint32_t lCount = 0;
  while (lCount < 64 && ((pBits >> lCount) & 1u)) ++lCount;
  return lCount;
#endif
}

#if ZEVUDE_SSE2
// Sixteen bytes of 0xFF then sixteen of zero: the sixteen from 16 - n on
// keep the first n bytes of a 16-byte vector.
alignas(16) inline constexpr unsigned char kKeepFirstBytes[32] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};

inline __m128i KeepFirstBytes(uint32_t pCount) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirstBytes + 16 - pCount));
}

// The sixteen bytes at pText less '0': a digit is 0 to 9, every other byte
// above 9 (unsigned).
inline __m128i DigitValues(const char* pText) {
  return _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pText)), _mm_set1_epi8('0'));
}

// 0xFF for each of pValues (DigitValues) that is a digit, else 0.
inline __m128i DigitBytes(__m128i pValues) {
  return _mm_cmpeq_epi8(_mm_min_epu8(pValues, _mm_set1_epi8(9)), pValues);
}
#endif

// Bit i set where byte i of the sixteen at pText is a digit.
inline uint32_t DigitBits(const char* pText) {
#if ZEVUDE_SSE2
  return static_cast<uint32_t>(_mm_movemask_epi8(DigitBytes(DigitValues(pText))));
#else
  uint32_t lBits = 0;
  for (uint32_t i = 0; i < 16; ++i) lBits |= uint32_t(IsDecimalDigit(pText[i])) << i;
  return lBits;
#endif
}

#if ZEVUDE_SSE2
// The value of the sixteen places of pPlaces (bytes of 0 to 9), the first
// the highest: pairs, fours and eights of places joined by two
// multiply-adds.
inline uint64_t PlacesValue(__m128i pPlaces) {
  // Pairs (the first byte of each is the higher place), fours, eights.
  const __m128i lPairs = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(pPlaces, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
      _mm_srli_epi16(pPlaces, 8));
  const __m128i lFours = _mm_madd_epi16(lPairs, _mm_set1_epi32(100 | (1 << 16)));
  const __m128i lEights =
      _mm_madd_epi16(_mm_packs_epi32(lFours, lFours), _mm_set1_epi32(10000 | (1 << 16)));
  const uint64_t lBoth = static_cast<uint64_t>(_mm_cvtsi128_si64(lEights));
  return (lBoth & 0xFFFFFFFFu) * 100000000u + (lBoth >> 32);
}
#endif

// The first pCount (at most 16) bytes at pText, all digits, as a number of
// sixteen places, the first byte the highest, zeros after them: their value
// times 10^(16 - pCount).
inline uint64_t LeadingPlaces(const char* pText, uint32_t pCount) {
#if ZEVUDE_SSE2
  return PlacesValue(_mm_and_si128(DigitValues(pText), KeepFirstBytes(pCount)));
#else
  uint64_t lValue = 0;
  for (uint32_t i = 0; i < 16; ++i) lValue = lValue * 10 + (i < pCount ? static_cast<unsigned>(pText[i] - '0') : 0u);
  return lValue;
#endif
}

// The digits among the first pSpan (at most 16) bytes at pText as a number
// of sixteen places, the first byte the highest (a place without a digit
// counts 0), the first pWhole bytes moved one place up (over the point a
// whole part of pWhole digits ends at): the number's digits times a power
// of ten.
inline uint64_t SixteenPlaces(const char* pText, uint32_t pWhole, uint32_t pSpan) {
#if ZEVUDE_SSE2
  const __m128i lValues = DigitValues(pText);
  const __m128i lDigits = _mm_and_si128(_mm_and_si128(lValues, DigitBytes(lValues)), KeepFirstBytes(pSpan));
  const __m128i lWholeKeep = KeepFirstBytes(pWhole);
  return PlacesValue(_mm_or_si128(_mm_slli_si128(_mm_and_si128(lDigits, lWholeKeep), 1),
                                  _mm_andnot_si128(lWholeKeep, lDigits)));
#else
  uint64_t lValue = 0;
  for (uint32_t i = 0; i < 16; ++i) {
    char lByte = '0';
    if (pWhole > 0 && i <= pWhole) {
      if (i > 0) lByte = pText[i - 1];
    } else if (i < pSpan) {
      lByte = pText[i];
    }
    lValue = lValue * 10 + (IsDecimalDigit(lByte) ? static_cast<unsigned>(lByte - '0') : 0u);
  }
  return lValue;
#endif
}

inline bool DecimalToDoubleWideInline(uint64_t pDigits, int pDecimals, double& pValue) {
#if defined(__SIZEOF_INT128__) && defined(__GNUC__) && defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
  if (static_cast<unsigned>(pDecimals) > 27u) return false;
  if (pDigits == 0 || pDecimals == 0) {
    // The conversion of an integer rounds once, to nearest.
    pValue = static_cast<double>(pDigits);
    return true;
  }
  // 5^k, and s with 2^s <= 5^k < 2^(s+1), for k of 1 to 27.
  static constexpr uint64_t kPowersOf5[] = {1ull,
                                            5ull,
                                            25ull,
                                            125ull,
                                            625ull,
                                            3125ull,
                                            15625ull,
                                            78125ull,
                                            390625ull,
                                            1953125ull,
                                            9765625ull,
                                            48828125ull,
                                            244140625ull,
                                            1220703125ull,
                                            6103515625ull,
                                            30517578125ull,
                                            152587890625ull,
                                            762939453125ull,
                                            3814697265625ull,
                                            19073486328125ull,
                                            95367431640625ull,
                                            476837158203125ull,
                                            2384185791015625ull,
                                            11920928955078125ull,
                                            59604644775390625ull,
                                            298023223876953125ull,
                                            1490116119384765625ull,
                                            7450580596923828125ull};
  static constexpr unsigned char kLog2Of5[] = {0,  2,  4,  6,  9,  11, 13, 16, 18, 20, 23, 25, 27, 30,
                                               32, 34, 37, 39, 41, 44, 46, 48, 51, 53, 55, 58, 60, 62};
  // pDigits / 10^k = N / (5^k 2^(k + L)) with N = pDigits 2^L its digits
  // moved up to the top bit (2^63 <= N < 2^64). The quotient of N 2^(s-1)
  // by 5^k lies between N/4 and N/2: 62 or 63 bits, of which the double
  // keeps 53; with the last bit set for a remainder, the rounding of the
  // conversion is that of the exact quotient (it drops at least nine bits:
  // the last one tells a value above a tie from the tie).
  const uint64_t lDivisor = kPowersOf5[pDecimals];
  const int lLeading = __builtin_clzll(pDigits);
  const uint64_t lNormal = pDigits << lLeading;
  const int lShift = kLog2Of5[pDecimals] - 1;  // 1 to 61
  const uint64_t lHigh = lNormal >> (64 - lShift);
  const uint64_t lLow = lNormal << lShift;
  uint64_t lQuotient, lRemainder;
#if defined(__x86_64__)
  // One division instruction: its quotient fits (lHigh < 2^lShift < 5^k).
  __asm__("divq %4" : "=a"(lQuotient), "=d"(lRemainder) : "a"(lLow), "d"(lHigh), "rm"(lDivisor));
#else
  const unsigned __int128 lNumerator = (static_cast<unsigned __int128>(lHigh) << 64) | lLow;
  lQuotient = static_cast<uint64_t>(lNumerator / lDivisor);
  lRemainder = static_cast<uint64_t>(lNumerator - static_cast<unsigned __int128>(lQuotient) * lDivisor);
#endif
  const double lRounded = static_cast<double>(static_cast<int64_t>(lQuotient | (lRemainder != 0)));
  // Times 2^-(s - 1 + L + k), exact: the value is a normal double (at
  // least 10^-27, below 2^64).
  const uint64_t lScaleBits = static_cast<uint64_t>(1023 - lShift - lLeading - pDecimals) << 52;
  double lScale;
  std::memcpy(&lScale, &lScaleBits, sizeof lScale);
  pValue = lRounded * lScale;
  return true;
#else
  (void)pDigits, (void)pDecimals, (void)pValue;
  return false;
#endif
}

inline bool DecimalToDouble(uint64_t pDigits, int pDecimals, double& pValue) {
  if (pDigits <= (uint64_t(1) << 53) && static_cast<unsigned>(pDecimals) <= 22u) {
    pValue = static_cast<double>(pDigits) / kExactPowersOf10[pDecimals];
    return true;
  }
  return DecimalToDoubleWide(pDigits, pDecimals, pValue);
}

// The number of pDigits digits with pDecimals of them after the point, with
// a minus where pMinus is 1 (the sign in the top bit, as negating would set
// it, zero included), into pValue; pLength, or 0 where it cannot be read
// exactly (as where the build's arithmetic keeps more precision than a
// double's, which would round twice).
ZEVUDE_ALWAYS_INLINE
inline size_t StoreDecimal(uint64_t pDigits, uint32_t pDecimals, uint64_t pMinus, size_t pLength,
                           double& pValue) {
  if (FLT_EVAL_METHOD != 0) return 0;
  double lValue;
  if (pDigits <= (uint64_t(1) << 53)) {
    lValue = static_cast<double>(pDigits) / kExactPowersOf10[pDecimals];
  } else if (!DecimalToDoubleWideInline(pDigits, static_cast<int>(pDecimals), lValue)) {
    return 0;
  }
  uint64_t lBits;
  std::memcpy(&lBits, &lValue, sizeof lBits);
  lBits |= pMinus << 63;
  std::memcpy(&pValue, &lBits, sizeof lBits);
  return pLength;
}

// ReadCommonNumberInRoom for a decimal of sixteen digits or more before its point
// (or without one): digit by digit. Seldom met.
inline size_t ReadLongDecimalInRoom(const char* pText, uint64_t pMinus, double& pValue) {
  const char* p = pText + pMinus;
  uint64_t lDigits = 0;
  uint32_t lCount = 0;
  uint32_t lDecimals = 0;
  for (; IsDecimalDigit(*p); ++p, ++lCount) {
    if (lCount == 19) return 0;
    lDigits = lDigits * 10 + static_cast<unsigned>(*p - '0');
  }
  if (*p == '.') {
    for (++p; IsDecimalDigit(*p); ++p, ++lCount, ++lDecimals) {
      if (lCount == 19) return 0;
      lDigits = lDigits * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  return StoreDecimal(lDigits, lDecimals, pMinus, static_cast<size_t>(p - pText), pValue);
}

// Where the build's integers are little-endian, eight bytes of number text
// are looked at together, as one 64-bit integer (the first byte lowest).
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ZEVUDE_EIGHT_DIGITS 1
#else
#define ZEVUDE_EIGHT_DIGITS 0
#endif

#if ZEVUDE_EIGHT_DIGITS
// The digits that start the eight bytes at pText: their count (0 to 8) and,
// in pDigits, the bytes with each digit's value (0 to 9) in its byte.
ZEVUDE_ALWAYS_INLINE inline uint32_t LeadingDigitsOfEight(const char* pText, uint64_t& pDigits) {
  uint64_t lBytes;
  std::memcpy(&lBytes, pText, sizeof lBytes);
  // A byte that is no digit keeps a high half, or has a low half above 9,
  // which adding 6 carries into its high half (a carry out of a byte
  // changes only the bytes after it: past the first that is no digit).
  pDigits = lBytes ^ 0x3030303030303030ull;
  const uint64_t lOthers = (pDigits | (pDigits + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
  return lOthers != 0 ? static_cast<uint32_t>(__builtin_ctzll(lOthers)) >> 3 : 8u;
}

// The value of the first pCount (0 to 8) digits of pDigits (as
// LeadingDigitsOfEight gives them): up to three taken one by one (the
// numbers of most lists of indices), more moved up to the last bytes (zeros
// before them) and combined in pairs, fours and the eight with three
// multiplications.
ZEVUDE_ALWAYS_INLINE inline uint32_t ValueOfLeadingDigits(uint64_t pDigits, uint32_t pCount) {
  if (pCount <= 3) {
    const uint32_t lFirst = static_cast<uint32_t>(pDigits & 0xFF);
    const uint32_t lSecond = static_cast<uint32_t>((pDigits >> 8) & 0xFF);
    switch (pCount) {
      case 0:
        return 0u;
      case 1:
        return lFirst;
      case 2:
        return lFirst * 10 + lSecond;
      default:
        return lFirst * 100 + lSecond * 10 + static_cast<uint32_t>((pDigits >> 16) & 0xFF);
    }
  }
  uint64_t lPlaces = pDigits << (64 - 8 * pCount);
  lPlaces = lPlaces * 10 + (lPlaces >> 8);
  lPlaces = ((lPlaces & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
             ((lPlaces >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
            32;
  return static_cast<uint32_t>(lPlaces);
}
#endif

// The decimal, from its first byte: one digit and a point, the form of most
// numbers below 10 in magnitude, takes one step (its decimals from one load
// of sixteen bytes); any other form the digits and the point among the 32
// bytes the number starts (its first sixteen places from one load, the
// point taken out, and up to four more digits after them).
ZEVUDE_ALWAYS_INLINE
inline size_t ReadCommonNumberInRoom(const char* pText, double& pValue) {
  const uint64_t lMinus = *pText == '-';
  const char* const p = pText + lMinus;
  const unsigned lFirst = static_cast<unsigned char>(p[0]) - static_cast<unsigned>('0');
  if (lFirst < 10u && p[1] == '.') {
    // The decimals' sixteen places, zeros after them, make their value
    // times 10^(16 - decimals), divided exactly; at most sixteen of them.
    const uint32_t lDecimals = LowSetBits(DigitBits(p + 2));
    if (lDecimals < 16 || !IsDecimalDigit(p[18])) {
      const uint32_t lZeros = 16 - lDecimals;
      const uint64_t lDigits = lFirst * kIntPowersOf10[lDecimals] +
                               (LeadingPlaces(p + 2, lDecimals) >> lZeros) * kFiveInverses[lZeros];
      return StoreDecimal(lDigits, lDecimals, lMinus, lMinus + 2 + lDecimals, pValue);
    }
  }
  const uint64_t lFirstBits = DigitBits(p);
  const uint32_t lWhole = LowSetBits(lFirstBits);
  if (lWhole >= 16) return ReadLongDecimalInRoom(pText, lMinus, pValue);
  const uint32_t lPoint = p[lWhole] == '.' ? 1u : 0u;
  // The digits and the point (0 to 32 bytes), then the first other byte:
  // the second sixteen bytes looked at only where the first are all digits
  // and the point.
  uint32_t lSpan = LowSetBits(lFirstBits | (uint64_t(lPoint) << lWhole));
  if (lSpan == 16) lSpan = LowSetBits(lFirstBits | (uint64_t(lPoint) << lWhole) | (uint64_t(DigitBits(p + 16)) << 16));
  if (lSpan == lPoint || lSpan > 20) {
    // No digit (a "+" maybe), or more than nineteen.
    return *pText == '+' ? ReadCommonNumberAfterPlusInto(pText, pValue) : 0;
  }
  // The whole part moved over the point: the digits in places 1 to 15 (up
  // to sixteen bytes), the number's digits times 10^(16 - span) where it
  // has a point; over 10^(15 - whole digits) that is the number, both exact
  // below 10^15.
  uint64_t lDigits = SixteenPlaces(p, lWhole, lSpan < 16 ? lSpan : 16);
  uint32_t lDecimals = 15 - lWhole;
  for (uint32_t i = 16; i < lSpan; ++i) {
    // One to four decimals past the sixteen bytes (a point among them).
    lDigits = lDigits * 10 + static_cast<unsigned>(p[i] - '0');
    ++lDecimals;
  }
  return StoreDecimal(lDigits, lDecimals, lMinus, lMinus + lSpan, pValue);
}

// The one to nine digits at pText, then a byte that is no digit: their
// value into pValue and their end; null for none or more than nine. Digit
// by digit, reading no byte past the first that is no digit.
inline const char* NineDigitsByDigits(const char* pText, uint32_t& pValue) {
  uint32_t lValue = static_cast<unsigned char>(*pText) - static_cast<unsigned>('0');
  if (lValue >= 10u) return nullptr;
  const char* const lNinth = pText + 8;
  for (uint32_t lDigit; (lDigit = static_cast<unsigned char>(*++pText) - static_cast<unsigned>('0')) < 10u;) {
    if (pText > lNinth) return nullptr;
    lValue = lValue * 10 + lDigit;
  }
  pValue = lValue;
  return pText;
}

// NineDigitsByDigits with kNumberRoom readable bytes at pText: where eight
// bytes are looked at together, the first eight at once (the cost of two or
// three digits taken one by one, whatever their count).
inline const char* NineDigitsInRoom(const char* pText, uint32_t& pValue) {
#if ZEVUDE_EIGHT_DIGITS
  uint64_t lDigits;
  const uint32_t lCount = LeadingDigitsOfEight(pText, lDigits);
  if (lCount == 0) return nullptr;
  const uint32_t lValue = ValueOfLeadingDigits(lDigits, lCount);
  if (lCount < 8) {
    pValue = lValue;
    return pText + lCount;
  }
  const uint32_t lNinth = static_cast<unsigned char>(pText[8]) - static_cast<unsigned>('0');
  if (lNinth >= 10u) {
    pValue = lValue;
    return pText + 8;
  }
  if (static_cast<unsigned>(static_cast<unsigned char>(pText[9]) - static_cast<unsigned>('0')) < 10u) return nullptr;
  pValue = lValue * 10 + lNinth;
  return pText + 9;
#else
  return NineDigitsByDigits(pText, pValue);
#endif
}

// The digits, or a minus and the digits (a third of the numbers of some
// lists of integers: the steps for the others take no account of it).
ZEVUDE_ALWAYS_INLINE
inline size_t ReadCommonNumberInRoom(const char* pText, int& pValue) {
  uint32_t lValue;
  if (const char* const lEnd = NineDigitsInRoom(pText, lValue)) {
    pValue = static_cast<int>(lValue);
    return static_cast<size_t>(lEnd - pText);
  }
  if (*pText == '-') {
    const char* const lEnd = NineDigitsInRoom(pText + 1, lValue);
    if (!lEnd) return 0;
    pValue = -static_cast<int>(lValue);
    return static_cast<size_t>(lEnd - pText);
  }
  return *pText == '+' ? ReadCommonNumberAfterPlusInto(pText, pValue) : 0;
}

// ReadCommonNumberInRoom of an integer reading no byte past the first that
// follows its digits (or its sign, when no digit follows): where the text
// is known only to end before a byte that is no digit (EndsBeforeNoDigit).
inline size_t ReadCommonIntegerByDigits(const char* pText, int& pValue) {
  uint32_t lValue;
  if (const char* const lEnd = NineDigitsByDigits(pText, lValue)) {
    pValue = static_cast<int>(lValue);
    return static_cast<size_t>(lEnd - pText);
  }
  if (*pText != '-' && *pText != '+') return 0;
  const char* const lEnd = NineDigitsByDigits(pText + 1, lValue);
  if (!lEnd) return 0;
  pValue = *pText == '-' ? -static_cast<int>(lValue) : static_cast<int>(lValue);
  return static_cast<size_t>(lEnd - pText);
}

// The number at pText of a text whose bytes up to pReadable may be read:
// ReadCommonNumberInRoom where kNumberRoom of them may be, else (an integer
// known to end before a byte that is no digit) ReadCommonIntegerByDigits.
// (ReadCommonNumbers reads the integers of lists digit by digit: the
// indices most lists hold have few digits, which that reads in fewer
// steps.)
template <typename T>
ZEVUDE_ALWAYS_INLINE inline size_t ReadCommonNumberWithin(const char* pText, const char* pReadable, T& pValue) {
  if constexpr (std::is_same<T, int>::value) {
    if (static_cast<size_t>(pReadable - pText) < kNumberRoom) return ReadCommonIntegerByDigits(pText, pValue);
  } else {
    (void)pReadable;
  }
  return ReadCommonNumberInRoom(pText, pValue);
}

template <typename T>
inline bool EndsBeforeNoDigit(const char* pEnd, const char* pReadable) {
  if constexpr (std::is_same<T, int>::value) {
    return pEnd < pReadable && !IsDecimalDigit(*pEnd);
  } else {
    (void)pEnd, (void)pReadable;
    return false;
  }
}

template <typename T>
inline bool InPlace(const char* pText, const char* pEnd, const char* pReadable) {
  return static_cast<size_t>(pEnd - pText) >= kNumberRoom || (pText < pEnd && EndsBeforeNoDigit<T>(pEnd, pReadable));
}

template <typename Separators, typename T>
ZEVUDE_ALWAYS_INLINE
inline const char* ReadCommonNumber(const char* pText, const char* pEnd, const char* pReadable, T& pValue) {
  T lValue;
  const size_t lLeft = static_cast<size_t>(pEnd - pText);
  size_t lLength;
  if (static_cast<size_t>(pReadable - pText) >= kNumberRoom || InPlace<T>(pText, pEnd, pReadable)) {
    lLength = ReadCommonNumberWithin(pText, pReadable, lValue);
    // Refused, or digits went on past the end of the text (or made the
    // number too long) where it ends within the room: its own bytes alone.
    if (lLength - 1 >= lLeft && lLeft < kNumberRoom) {
      lLength = ReadCommonNumberInCopy(pText, lLeft, lValue);
    }
  } else {
    lLength = ReadCommonNumberInCopy(pText, lLeft, lValue);
  }
  if (lLength == 0 || (lLength < lLeft && !Separators::kAfter.Has(pText[lLength]))) return nullptr;
  pValue = lValue;
  return pText + lLength;
}

template <typename Separators, typename T>
inline size_t ReadCommonNumbers(const char*& pAt, const char* pEnd, const char* pReadable, T* pValues,
                                size_t pCount) {
  const char* lStart = pAt;
  while (lStart < pEnd && Separators::kBetween.Has(*lStart)) ++lStart;
  if (lStart >= pEnd) return 0;
  // A number that starts up to here is read in place (InPlace): any place
  // before the end, or kNumberRoom before it.
  const char* lLast = pEnd - 1;
  if (!EndsBeforeNoDigit<T>(pEnd, pReadable)) {
    if (static_cast<size_t>(pEnd - lStart) < kNumberRoom) return 0;
    lLast = pEnd - kNumberRoom;
  }
  const char* lAt = pAt;
  T* lOut = pValues;
  T* const lOutEnd = pValues + pCount;
  while (lOut != lOutEnd && lStart <= lLast) {
    size_t lLength;
    if constexpr (std::is_same<T, int>::value) {
      lLength = ReadCommonIntegerByDigits(lStart, *lOut);
    } else {
      lLength = ReadCommonNumberInRoom(lStart, *lOut);
    }
    if (lLength == 0) {
      // Separators after the one that ended the number before: past them.
      if (!Separators::kBetween.Has(*lStart)) break;
      do ++lStart;
      while (lStart < pEnd && Separators::kBetween.Has(*lStart));
      continue;
    }
    lStart += lLength;
    if (!Separators::kAfter.Has(*lStart)) {
      // The end of the list ends a number too.
      if (lStart == pEnd) {
        ++lOut;
        lAt = lStart;
      }
      break;
    }
    ++lOut;
    lAt = lStart++;
  }
  pAt = lAt;
  return static_cast<size_t>(lOut - pValues);
}

}  // namespace zevude_2006_11_1

#endif
