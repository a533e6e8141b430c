#ifndef ZEVUDE_CORE_KNUMBERTEXTPLAIN_H
#define ZEVUDE_CORE_KNUMBERTEXTPLAIN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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
// largest power of five below 2^63), found with integers alone: the quotient
// by 5^pDecimals to 63 or 64 bits, rounded to 53 bits with what the
// remainder says. False for other pDecimals and where the compiler has no
// 128-bit integers (in knumbertextparse.cpp).
bool DecimalToDoubleWide(uint64_t pDigits, int pDecimals, double& pValue);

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
  // Sixteen bytes of 0xFF then sixteen of zero: the sixteen from 16 - n on
  // keep the first n bytes.
  alignas(16) static constexpr unsigned char kKeep[32] = {
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
  static constexpr uint64_t kInverses[] = {
      OddInverse(1ull),          OddInverse(5ull),           OddInverse(25ull),
      OddInverse(125ull),        OddInverse(625ull),         OddInverse(3125ull),
      OddInverse(15625ull),      OddInverse(78125ull),       OddInverse(390625ull),
      OddInverse(1953125ull),    OddInverse(9765625ull),     OddInverse(48828125ull),
      OddInverse(244140625ull),  OddInverse(1220703125ull),  OddInverse(6103515625ull),
      OddInverse(30517578125ull), OddInverse(152587890625ull)};
  UnsignedBytes lDigits;
  std::memcpy(&lDigits, pText, sizeof lDigits);
  lDigits -= static_cast<unsigned char>('0');
  // A digit is 0 to 9 now; every other byte above 9.
  const Bytes lIsDigit = reinterpret_cast<Bytes>(lDigits < static_cast<unsigned char>(10));
  const unsigned lMask = static_cast<unsigned>(__builtin_ia32_pmovmskb128(lIsDigit));
  const int lCount = __builtin_ctz(~lMask);  // 16 when all are digits
  UnsignedBytes lKeep;
  std::memcpy(&lKeep, kKeep + 16 - lCount, sizeof lKeep);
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
  pValue = (lAll >> lZeros) * kInverses[lZeros];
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

// The bytes ParsePlainDoubleInRoom may read from its text on, whatever the
// number's length.
constexpr size_t kPlainDoubleRoom = 32;

// ParsePlainDouble for a text with at least kPlainDoubleRoom readable bytes
// from pText on (bytes past the number need not belong to it), for the long
// lists of numbers a reader walks: every part of the number read a word of
// eight bytes at a time, with no test of the text's end. Reads the same
// forms to the same double and pUsed (a whole part of at most seven digits;
// any other text returns false and is left to ParsePlainDouble or the
// general reading). False too where an exponent or the "#" of a
// spelled-out value follows.
#if defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
__attribute__((always_inline))
#endif
inline bool ParsePlainDoubleInRoom(const char* pText, double& pValue, size_t& pUsed) {
#if ZEVUDE_DIGITS_OF_16
  const char* p = pText;
  const bool lNegative = *p == '-';
  p += lNegative || *p == '+';
  // The whole part: most have one digit, taken as it is.
  uint64_t lWord;
  std::memcpy(&lWord, p, sizeof lWord);
  uint64_t lDigits = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
  int lWhole = 1;
  if (lDigits >= 10 || static_cast<unsigned>(p[1] - '0') < 10u) {
    lWhole = LeadingDigitsOfWord(lWord, lDigits);
    if (lWhole == 8) return false;
  }
  p += lWhole;
  int lDecimals = 0;
  if (*p == '.') {
    // Sixteen decimals from one load, eight more where they are all digits;
    // past 19 digits in all the number is refused.
    uint64_t lSixteen = 0;
    lDecimals = LeadingDigitsOf16(++p, lSixteen);
    lDigits = lDigits * kIntPowersOf10[lDecimals] + lSixteen;
    p += lDecimals;
    if (lDecimals == 16 && static_cast<unsigned>(*p - '0') < 10u) {
      if (lWhole > 2) return false;
      uint64_t lEight = 0;
      const int lMore = LeadingDigits(p, lEight);
      lDigits = lDigits * kIntPowersOf10[lMore] + lEight;
      p += lMore;
      lDecimals += lMore;
    }
  }
  // Past 19 digits the integer may have wrapped: refused.
  const int lCount = lWhole + lDecimals;
  double lValue;
  if (lCount == 0 || lCount > 19 || (*p | 0x20) == 'e' || *p == '#' || !DecimalToDouble(lDigits, lDecimals, lValue)) {
    return false;
  }
  pValue = lNegative ? -lValue : lValue;
  pUsed = static_cast<size_t>(p - pText);
  return true;
#else
  (void)pText, (void)pValue, (void)pUsed;
  return false;
#endif
}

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
