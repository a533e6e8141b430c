#ifndef ZEVUDE_CORE_KNUMBERTEXTPLAIN_H
#define ZEVUDE_CORE_KNUMBERTEXTPLAIN_H

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zevude_2006_11_1 {

// The forms nearly all number texts take, read on the readers' hot path
// (inline: readers call them once a value), and the digit steps they share
// with the other readers of knumbertextparse.h.

// At pText, a plain decimal (an optional sign, digits with an optional point,
// no exponent) that makes an exact double, or an optional minus and one to
// nine digits, read from a longer text of pLength bytes: its value, as
// ParseDoubleText or ParseIntText (knumbertextparse.h) give it for the text up
// to where the number ends, and the bytes it takes through pUsed. False for
// any other form (the caller then reads the text with ParseDoubleText or
// ParseIntText).
inline bool ParsePlainDouble(const char* pText, size_t pLength, double& pValue, size_t& pUsed);
inline bool ParsePlainInt(const char* pText, size_t pLength, int& pValue, size_t& pUsed);

// The double nearest to pDigits / 10^pDecimals (ties to the even one), the
// value from_chars gives for the plain decimal text of those digits with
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
// DecimalToDoubleWideInline is the same steps for the hot path of one that
// often does.
bool DecimalToDoubleWide(uint64_t pDigits, int pDecimals, double& pValue);
inline bool DecimalToDoubleWideInline(uint64_t pDigits, int pDecimals, double& pValue);

// Whether the eight bytes at pText, the first pSkip of them taken as '0',
// are all digits; their value then in pValue, found a few digits at a time
// within one 64-bit word.
inline bool EightDigits(const char* pText, uint64_t& pValue, int pSkip = 0) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t lWord;
  std::memcpy(&lWord, pText, sizeof lWord);
  if (pSkip > 0) {
    const uint64_t lSkipped = ~uint64_t(0) >> (64 - 8 * pSkip);
    lWord = (lWord & ~lSkipped) | (0x3030303030303030ull & lSkipped);
  }
  // A byte below '0' or above '9' sets its top bit in one of the two.
  if (((lWord + 0x4646464646464646ull) | (lWord - 0x3030303030303030ull)) & 0x8080808080808080ull) {
    return false;
  }
  lWord -= 0x3030303030303030ull;
  lWord = lWord * 10 + (lWord >> 8);  // pairs of digits in every other byte
  pValue = (((lWord & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((lWord >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
  return true;
#else
  (void)pText, (void)pValue, (void)pSkip;
  return false;
#endif
}

// How many of the bytes of pWord (eight text bytes loaded little-endian, the
// first in the low byte) are digits before the first other byte (0 to 8);
// the value of those digits in pValue (0 for none), found a few digits at a
// time within the word.
inline int LeadingDigitsOfWord(uint64_t pWord, uint64_t& pValue) {
#if defined(__GNUC__)
  // A byte below '0' or above '9' sets its top bit (exact up to the first).
  const uint64_t lOther =
      ((pWord + 0x4646464646464646ull) | (pWord - 0x3030303030303030ull)) & 0x8080808080808080ull;
  const int lCount = lOther ? __builtin_ctzll(lOther) >> 3 : 8;
  if (lCount == 0) {
    pValue = 0;
    return 0;
  }
  // The digits moved to the top of the word (the first is its low byte)
  // leave zeros before them.
  uint64_t lValue = (pWord - 0x3030303030303030ull) << (8 * (8 - lCount));
  lValue = (lValue * 10 + (lValue >> 8)) & 0x00FF00FF00FF00FFull;
  lValue = (lValue * 100 + (lValue >> 16)) & 0x0000FFFF0000FFFFull;
  pValue = (lValue * 10000 + (lValue >> 32)) & 0xFFFFFFFFull;
  return lCount;
#else
  int lCount = 0;
  pValue = 0;
  for (; lCount < 8; ++lCount) {
    const unsigned lDigit = static_cast<unsigned>((pWord >> (8 * lCount)) & 0xFF) - '0';
    if (lDigit >= 10u) break;
    pValue = pValue * 10u + lDigit;
  }
  return lCount;
#endif
}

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

// The inverse of the odd pValue in the arithmetic of 64-bit integers (its
// product with pValue wraps to 1): Newton's steps, each doubling the bits
// that are right, from the three that pValue itself has.
constexpr uint64_t OddInverse(uint64_t pValue) {
  uint64_t lInverse = pValue;
  for (int i = 0; i < 5; ++i) lInverse *= 2 - pValue * lInverse;
  return lInverse;
}

// Sixteen bytes of 0xFF then sixteen of zero: the sixteen from 16 - n on
// keep the first n bytes of a 16-byte vector.
alignas(16) inline constexpr unsigned char kKeepFirstBytes[32] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
// The inverses of 5^0 to 5^16 (OddInverse): a multiple of 10^k shifted
// right by k and multiplied by the k-th is divided by 10^k exactly.
inline constexpr uint64_t kFiveInverses[] = {
    OddInverse(1ull),           OddInverse(5ull),          OddInverse(25ull),
    OddInverse(125ull),         OddInverse(625ull),        OddInverse(3125ull),
    OddInverse(15625ull),       OddInverse(78125ull),      OddInverse(390625ull),
    OddInverse(1953125ull),     OddInverse(9765625ull),    OddInverse(48828125ull),
    OddInverse(244140625ull),   OddInverse(1220703125ull), OddInverse(6103515625ull),
    OddInverse(30517578125ull), OddInverse(152587890625ull)};

// Whether the build can take sixteen digits at once (LeadingDigitsOf16).
#if defined(__GNUC__) && defined(__SSE2__) && defined(__x86_64__) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ZEVUDE_DIGITS_OF_16 1
#else
#define ZEVUDE_DIGITS_OF_16 0
#endif

// How many of the sixteen bytes at pText are digits before the first other
// byte (0 to 16); the value of those digits in pValue (0 for none), from one
// 16-byte load worked on in the processor's vector registers (the SSE2
// steps every x86-64 processor has): the digits after the last one cleared,
// pairs, fours and eights of them joined by two multiply-adds, which leaves
// the value times a power of ten, then divided exactly (a shift and a
// product with the inverse of a power of five). Only where
// ZEVUDE_DIGITS_OF_16 is 1.
#if ZEVUDE_DIGITS_OF_16
inline int LeadingDigitsOf16(const char* pText, uint64_t& pValue) {
  typedef char Bytes __attribute__((vector_size(16)));
  typedef unsigned char UnsignedBytes __attribute__((vector_size(16)));
  typedef short Halves __attribute__((vector_size(16)));
  typedef unsigned short UnsignedHalves __attribute__((vector_size(16)));
  typedef int Words __attribute__((vector_size(16)));
  UnsignedBytes lDigits;
  std::memcpy(&lDigits, pText, sizeof lDigits);
  lDigits -= static_cast<unsigned char>('0');
  // A digit is 0 to 9 now; every other byte above 9.
  const Bytes lIsDigit = reinterpret_cast<Bytes>(lDigits < static_cast<unsigned char>(10));
  const unsigned lMask = static_cast<unsigned>(__builtin_ia32_pmovmskb128(lIsDigit));
  const int lCount = __builtin_ctz(~lMask);  // 16 when all are digits
  UnsignedBytes lKeep;
  std::memcpy(&lKeep, kKeepFirstBytes + 16 - lCount, sizeof lKeep);
  lDigits &= lKeep;
  // The first byte of each pair is the higher digit (and the low byte).
  const UnsignedHalves lHalves = reinterpret_cast<UnsignedHalves>(lDigits);
  const Halves lPairs = reinterpret_cast<Halves>((lHalves & static_cast<unsigned short>(0xFF)) *
                                                     static_cast<unsigned short>(10) +
                                                 (lHalves >> 8));
  const Halves kHundreds = {100, 1, 100, 1, 100, 1, 100, 1};
  const Words lFours = __builtin_ia32_pmaddwd128(lPairs, kHundreds);
  const Halves kTenThousands = {10000, 1, 10000, 1, 10000, 1, 10000, 1};
  const Words lEights = __builtin_ia32_pmaddwd128(__builtin_ia32_packssdw128(lFours, lFours), kTenThousands);
  const uint64_t lAll = uint64_t(static_cast<uint32_t>(lEights[0])) * 100000000u + static_cast<uint32_t>(lEights[1]);
  // lAll is the value times 10^(16 - lCount), which is 2^k 5^k.
  const int lZeros = 16 - lCount;
  pValue = (lAll >> lZeros) * kFiveInverses[lZeros];
  return lCount;
}
#endif

// How many of the eight bytes at pText are digits before the first other
// byte (0 to 8); the value of those digits in pValue (0 for none), found a
// few digits at a time within one 64-bit word.
inline int LeadingDigits(const char* pText, uint64_t& pValue) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t lWord;
  std::memcpy(&lWord, pText, sizeof lWord);
  return LeadingDigitsOfWord(lWord, pValue);
#else
  int lCount = 0;
  pValue = 0;
  while (lCount < 8 && static_cast<unsigned>(pText[lCount] - '0') < 10u) {
    pValue = pValue * 10u + static_cast<unsigned>(pText[lCount++] - '0');
  }
  return lCount;
#endif
}

// The powers of ten a double holds exactly (10^22 is the last).
inline constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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

// The value of a plain decimal text at pText (an optional sign, digits with
// an optional point, no exponent) of at most 19 digits, as the number texts
// writers make: that integer over a power of ten, rounded once to the
// nearest double by DecimalToDouble, as from_chars rounds it. False for any
// other text and where DecimalToDouble cannot, which from_chars reads; the
// number ends where from_chars ends it.
// Forced inline where the build optimises fully; the thread-sanitized build
// (-O1) cannot inline it through the function pointer its caller takes.
#if defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
__attribute__((always_inline))
#endif
inline bool ParsePlainDouble(const char* pText, size_t pLength, double& pValue, size_t& pUsed) {
  if (!pText) return false;
  const char* p = pText;
  const char* const lEnd = pText + pLength;
  const bool lNegative = p < lEnd && *p == '-';
  if (p < lEnd && (*p == '-' || *p == '+')) ++p;
  static constexpr uint64_t kUpToEight[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};
  // Room for the three eight-byte words below (the whole part, two of
  // decimals; a third of decimals where the text has room for it): the
  // digits found a word at a time, no test a digit. A whole part of eight
  // digits or more, or more decimals, take the steps after.
  if (lEnd - p >= 24) {
    // The whole part digit by digit: most have one or two.
    uint64_t lDigits = 0;
    int lWhole = 0;
    while (lWhole < 8 && static_cast<unsigned>(p[lWhole] - '0') < 10u) {
      lDigits = lDigits * 10u + static_cast<unsigned>(p[lWhole++] - '0');
    }
    if (lWhole < 8) {
      const char* q = p + lWhole;
      int lDecimals = 0;
      bool lShort = true;
      if (*q == '.') {
#if ZEVUDE_DIGITS_OF_16
        // Sixteen bytes of decimals from one load (the text has them: the
        // point is at most eight bytes in), and eight more where they are
        // all digits and the text has room.
        uint64_t lSixteen = 0;
        const int lFirst = LeadingDigitsOf16(++q, lSixteen);
        lDigits = lDigits * kIntPowersOf10[lFirst] + lSixteen;
        q += lFirst;
        lDecimals = lFirst;
        if (lFirst == 16) {
          if (lEnd - q >= 8) {
            uint64_t lEight = 0;
            const int lThird = LeadingDigits(q, lEight);
            lDigits = lDigits * kIntPowersOf10[lThird] + lEight;
            q += lThird;
            lDecimals += lThird;
            lShort = lThird < 8;
          } else {
            lShort = false;
          }
        }
#else
        uint64_t lEight = 0;
        const int lFirst = LeadingDigits(++q, lEight);
        lDigits = lDigits * kUpToEight[lFirst] + lEight;
        q += lFirst;
        lDecimals = lFirst;
        if (lFirst == 8) {
          const int lSecond = LeadingDigits(q, lEight);
          lDigits = lDigits * kUpToEight[lSecond] + lEight;
          q += lSecond;
          lDecimals += lSecond;
          // The shortest texts of doubles have up to 17 digits: a third
          // word where the text has it.
          if (lSecond == 8 && lEnd - q >= 8) {
            const int lThird = LeadingDigits(q, lEight);
            lDigits = lDigits * kUpToEight[lThird] + lEight;
            q += lThird;
            lDecimals += lThird;
            lShort = lThird < 8;
          } else {
            lShort = lSecond < 8;
          }
        }
#endif
      }
      const int lCount = lWhole + lDecimals;
      // A digit count past 19 may have wrapped the integer: the steps after
      // refuse it as they would.
      if (lShort && lCount <= 19) {
        if (lCount == 0 || (*q | 0x20) == 'e' || *q == '#') return false;
        // At most 19 decimals here, which a double's power of ten holds.
        double lValue;
        if (lDigits <= (uint64_t(1) << 53)) {
          lValue = static_cast<double>(lDigits) / kExactPowersOf10[lDecimals];
        } else if (!DecimalToDoubleWide(lDigits, lDecimals, lValue)) {
          return false;
        }
        pValue = lNegative ? -lValue : lValue;
        pUsed = static_cast<size_t>(q - pText);
        return true;
      }
    }
  }
  uint64_t lDigits = 0;
  const char* const lWhole = p;
  for (; p < lEnd && static_cast<unsigned>(*p - '0') < 10u; ++p) {
    if (p - lWhole == 19) return false;
    lDigits = lDigits * 10u + static_cast<unsigned>(*p - '0');
  }
  int lCount = static_cast<int>(p - lWhole);  // digits so far
  int lDecimals = 0;
  if (p < lEnd && *p == '.') {
    ++p;
    uint64_t lEight = 0;
    // Eight bytes at a time while they are there: the digits that lead them.
    while (lEnd - p >= 8 && lCount <= 11) {
      const int lTaken = LeadingDigits(p, lEight);
      lDigits = lDigits * kUpToEight[lTaken] + lEight;
      p += lTaken;
      lCount += lTaken;
      lDecimals += lTaken;
      if (lTaken < 8) break;
    }
    // Fewer than eight digits left to the end of the text: the eight bytes
    // ending there, those before them taken as '0'.
    const int lLeft = static_cast<int>(lEnd - p);
    static constexpr uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    if (lLeft > 0 && lLeft < 8 && lEnd - pText >= 8 && lCount + lLeft <= 19 &&
        EightDigits(lEnd - 8, lEight, 8 - lLeft)) {
      lDigits = lDigits * kScales[lLeft] + lEight;
      p = lEnd;
      lCount += lLeft;
      lDecimals += lLeft;
    }
    for (; p < lEnd && static_cast<unsigned>(*p - '0') < 10u; ++p) {
      if (lCount == 19) return false;
      lDigits = lDigits * 10u + static_cast<unsigned>(*p - '0');
      ++lCount;
      ++lDecimals;
    }
  }
  // An exponent, or the "#" of a spelled-out value such as "1.#INF", is
  // left to the general reading.
  double lValue;
  if (lCount == 0 || (p < lEnd && (*p == 'e' || *p == 'E' || *p == '#')) ||
      !DecimalToDouble(lDigits, lDecimals, lValue)) {
    return false;
  }
  pValue = lNegative ? -lValue : lValue;
  pUsed = static_cast<size_t>(p - pText);
  return true;
}

// The bytes ReadDecimalInRoom may read from its text on, whatever the
// number's length.
constexpr size_t kDecimalRoom = 32;

// At pText, with at least kDecimalRoom readable bytes from there on (bytes
// past the number need not belong to it), the plain decimal of the long
// lists of numbers readers walk: an optional minus, one to seven digits,
// then optionally a point and up to eighteen decimals, nineteen digits in
// all. Its value, as ParsePlainDouble gives it (from_chars' double), and the
// bytes it takes through pUsed; false for any other form, which the caller
// then reads with ParsePlainDouble or the general conversion. The byte after
// the number is not looked at: the text is that number only where a
// separator follows (not an exponent, nor the "#" of a spelled-out value
// such as "1.#INF").
//
// The whole part is taken from one eight-byte word (most have one digit,
// taken as it is); the decimals from one 16-byte load, their digits joined
// by pairs, fours and eights (which gives them times a power of ten,
// divided exactly by a shift and the inverse of a power of five), and up to
// two more after those sixteen. The value is that integer over a power of
// ten (DecimalToDouble's steps). Only where ZEVUDE_DIGITS_OF_16 is 1.
#if ZEVUDE_DIGITS_OF_16
#if defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
__attribute__((always_inline))
#endif
inline bool ReadDecimalInRoom(const char* pText, double& pValue, size_t& pUsed) {
  const uint64_t lMinus = *pText == '-';
  const char* p = pText + lMinus;
  // The whole part: most have one digit, taken as it is.
  uint64_t lDigits = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
  uint32_t lWhole = 1;
  if (lDigits >= 10 || static_cast<unsigned>(p[1] - '0') < 10u) {
    uint64_t lWord;
    std::memcpy(&lWord, p, sizeof lWord);
    lWhole = static_cast<uint32_t>(LeadingDigitsOfWord(lWord, lDigits));
    if (lWhole == 0 || lWhole == 8) return false;
  }
  p += lWhole;
  uint32_t lDecimals = 0;
  if (*p == '.') {
    // Up to sixteen decimals from one load.
    const __m128i lValues =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), _mm_set1_epi8('0'));
    // A digit is 0 to 9 now; every other byte above 9 (unsigned).
    const __m128i lIsDigit = _mm_cmpeq_epi8(_mm_min_epu8(lValues, _mm_set1_epi8(9)), lValues);
    lDecimals = static_cast<uint32_t>(__builtin_ctz(~static_cast<uint32_t>(_mm_movemask_epi8(lIsDigit))));
    const __m128i lKept =
        _mm_and_si128(lValues, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirstBytes + 16 - lDecimals)));
    // Pairs (the first byte of each is the higher digit), fours, eights:
    // the decimals times 10^(16 - lDecimals).
    const __m128i lPairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(lKept, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                      _mm_srli_epi16(lKept, 8));
    const __m128i lFours = _mm_madd_epi16(lPairs, _mm_set1_epi32(100 | (1 << 16)));
    const __m128i lEights =
        _mm_madd_epi16(_mm_packs_epi32(lFours, lFours), _mm_set1_epi32(10000 | (1 << 16)));
    const uint64_t lBoth = static_cast<uint64_t>(_mm_cvtsi128_si64(lEights));
    const uint32_t lZeros = 16 - lDecimals;
    const uint64_t lAll = (lBoth & 0xFFFFFFFFu) * 100000000u + (lBoth >> 32);
    lDigits = lDigits * kIntPowersOf10[lDecimals] + (lAll >> lZeros) * kFiveInverses[lZeros];
    p += 1 + lDecimals;
    if (lDecimals == 16) {
      // One or two more decimals, digit by digit.
      unsigned lDigit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
      if (lDigit < 10u) {
        lDigits = lDigits * 10 + lDigit;
        ++p;
        ++lDecimals;
        lDigit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (lDigit < 10u) {
          lDigits = lDigits * 10 + lDigit;
          ++p;
          ++lDecimals;
          if (static_cast<unsigned>(*p - '0') < 10u) return false;
        }
      }
    }
  }
  // Past 19 digits the integer may have wrapped: refused.
  if (lWhole + lDecimals > 19) return false;
  double lValue;
  if (lDigits <= (uint64_t(1) << 53)) {
    lValue = static_cast<double>(lDigits) / kExactPowersOf10[lDecimals];
  } else if (!DecimalToDoubleWideInline(lDigits, static_cast<int>(lDecimals), lValue)) {
    return false;
  }
  // The sign in the top bit, as negating would set it (zero included).
  uint64_t lBits;
  std::memcpy(&lBits, &lValue, sizeof lBits);
  lBits |= lMinus << 63;
  std::memcpy(&pValue, &lBits, sizeof lBits);
  pUsed = static_cast<size_t>(p - pText);
  return true;
}
#endif

// An optional minus and one to nine digits, not followed by a digit.
inline bool ParsePlainInt(const char* pText, size_t pLength, int& pValue, size_t& pUsed) {
  if (!pText || pLength == 0) return false;
  const size_t lStart = pText[0] == '-' ? 1 : 0;
  if (pLength - lStart >= 8) {
    // One to seven digits and what follows them in one word.
    uint64_t lDigits = 0;
    const int lTaken = LeadingDigits(pText + lStart, lDigits);
    if (lTaken == 0) return false;
    if (lTaken < 8) {
      pValue = lStart ? -static_cast<int>(lDigits) : static_cast<int>(lDigits);
      pUsed = lStart + static_cast<size_t>(lTaken);
      return true;
    }
  }
  int lValue = 0;
  size_t i = lStart;
  for (; i < pLength && i - lStart < 9 && static_cast<unsigned>(pText[i] - '0') < 10u; ++i) {
    lValue = lValue * 10 + (pText[i] - '0');
  }
  if (i == lStart || (i < pLength && static_cast<unsigned>(pText[i] - '0') < 10u)) return false;
  pValue = lStart ? -lValue : lValue;
  pUsed = i;
  return true;
}

}  // namespace zevude_2006_11_1

#endif
