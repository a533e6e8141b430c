#include "core/base/knumbertextplain.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "core/base/knumbertextparse.h"

namespace zevude_2006_11_1 {
namespace {

uint64_t BitsOf(double pValue) {
  uint64_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  return lBits;
}

// The text of pDigits with pDecimals of them after the point ("0.00123"
// for 123 and 5), as a writer spells the value.
std::string DecimalText(uint64_t pDigits, int pDecimals) {
  std::string lText = std::to_string(pDigits);
  if (pDecimals == 0) return lText;
  if (static_cast<int>(lText.size()) <= pDecimals) {
    lText.insert(0, static_cast<size_t>(pDecimals) + 1 - lText.size(), '0');
  }
  lText.insert(lText.size() - static_cast<size_t>(pDecimals), 1, '.');
  return lText;
}

// The general conversion's double for pText (all of it a number).
double FromChars(const std::string& pText) {
  double lValue = 0.0;
  const std::from_chars_result lResult = std::from_chars(pText.data(), pText.data() + pText.size(), lValue);
  EXPECT_EQ(lResult.ec, std::errc()) << pText;
  EXPECT_EQ(lResult.ptr, pText.data() + pText.size()) << pText;
  return lValue;
}

// DecimalToDouble of pDigits and pDecimals is from_chars' double for their
// text, bit for bit.
void ExpectSameAsFromChars(uint64_t pDigits, int pDecimals) {
  const std::string lText = DecimalText(pDigits, pDecimals);
  double lValue = -1.0;
  ASSERT_TRUE(DecimalToDouble(pDigits, pDecimals, lValue)) << lText;
  EXPECT_EQ(BitsOf(lValue), BitsOf(FromChars(lText))) << lText;
}

TEST(NumberTextPlain, DecimalToDoubleRoundsAsTheGeneralConversion) {
  struct Case {
    uint64_t mDigits;
    int mDecimals;
  };
  const Case kCases[] = {
      {0, 0},
      {0, 27},
      {1, 0},
      {1, 1},
      {5, 1},
      {1, 22},
      {1, 23},
      {1, 27},
      {9007199254740992ull, 0},   // 2^53
      {9007199254740993ull, 0},   // 2^53 + 1: a tie, to the even 2^53
      {9007199254740995ull, 0},   // a tie, to the even 2^53 + 4
      {9007199254740993ull, 16},  // just above 0.9
      {45035996273704965ull, 1},  // 2^52 + 0.5: a tie, to the even 2^52
      {45035996273704975ull, 1},  // 2^52 + 1.5: a tie, to the even 2^52 + 2
      {45035996273704966ull, 1},  // just above the tie
      {45035996273704964ull, 1},  // just below the tie
      {2495835416170704ull, 16},
      {6666666666666667ull, 17},
      {12345678901234567ull, 17},
      {99999999999999999ull, 17},
      {9999999999999999999ull, 0},
      {9999999999999999999ull, 19},
      {9999999999999999999ull, 27},
      {1000000000000000000ull, 18},
      {18446744073709551615ull, 0},
      {18446744073709551615ull, 20},
      {17976931348623157ull, 0},
      {22250738585072014ull, 27},
      {10000000000000001ull, 16},
      {4503599627370497ull, 27},
  };
  for (const Case& lCase : kCases) ExpectSameAsFromChars(lCase.mDigits, lCase.mDecimals);
  // Beyond 27 decimals the exact path does not go.
  double lValue = 0.0;
  EXPECT_FALSE(DecimalToDouble(123456789012345678ull, 28, lValue));
  EXPECT_FALSE(DecimalToDouble(1, -1, lValue));
}

TEST(NumberTextPlain, DecimalToDoubleMatchesTheGeneralConversionOnRandomDecimals) {
  std::mt19937_64 lRandom(20061101);
  for (int i = 0; i < 400000; ++i) {
    // Any count of digits up to 19, any place of the point up to 27.
    const int lLength = 1 + static_cast<int>(lRandom() % 19);
    uint64_t lLimit = 1;
    for (int k = 0; k < lLength; ++k) lLimit *= 10;
    uint64_t lDigits = lRandom() % lLimit;
    if (lLength == 19 && (lRandom() & 1)) lDigits = lRandom();  // up to 2^64 - 1
    const int lDecimals = static_cast<int>(lRandom() % 28);
    ExpectSameAsFromChars(lDigits, lDecimals);
    if (HasFailure()) return;
  }
}

TEST(NumberTextPlain, DecimalToDoubleBreaksExactTiesToEven) {
  // t / 2^k with t odd of 54 significant bits lies halfway between two
  // doubles; as a decimal it is t 5^k / 10^k.
  std::mt19937_64 lRandom(7);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t lHalfway = (uint64_t(1) << 53) | (lRandom() & ((uint64_t(1) << 53) - 1)) | 1u;
    const int lDecimals = 1 + static_cast<int>(lRandom() % 3);
    uint64_t lDigits = lHalfway;
    for (int k = 0; k < lDecimals; ++k) lDigits *= 5;
    ExpectSameAsFromChars(lDigits, lDecimals);
    // And the neighbours on either side of the tie.
    ExpectSameAsFromChars(lDigits + 1, lDecimals);
    ExpectSameAsFromChars(lDigits - 1, lDecimals);
    if (HasFailure()) return;
  }
}

// A random plain decimal text: an optional sign, up to 20 digits with an
// optional point anywhere (or none), sometimes zeros in front.
std::string RandomPlainText(std::mt19937_64& pRandom) {
  std::string lText;
  const unsigned lSign = static_cast<unsigned>(pRandom() % 4);
  if (lSign == 1) lText += '-';
  if (lSign == 2) lText += '+';
  const int lLength = 1 + static_cast<int>(pRandom() % 20);
  const int lZeros = pRandom() % 4 == 0 ? static_cast<int>(pRandom() % 6) : 0;
  lText.append(static_cast<size_t>(lZeros), '0');
  for (int k = 0; k < lLength; ++k) lText += static_cast<char>('0' + pRandom() % 10);
  const int lPoint = static_cast<int>(pRandom() % (lText.size() + 2));
  if (lPoint <= static_cast<int>(lText.size()) && (lPoint > 0 || lSign == 0 || lSign == 3)) {
    lText.insert(static_cast<size_t>(lPoint), 1, '.');
  }
  return lText;
}

TEST(NumberTextPlain, PlainDoublesReadAsTheGeneralConversionBitForBit) {
  std::mt19937_64 lRandom(1106);
  const char* const kAfter[] = {"", ",", " ", ",1.5", "\n", "e5", "#INF", "x"};
  for (int i = 0; i < 300000; ++i) {
    const std::string lNumber = RandomPlainText(lRandom);
    // Room after the number or none: the word-at-a-time steps and the byte
    // steps near the end of the text.
    std::string lText = lNumber + kAfter[lRandom() % 8];
    if (lRandom() & 1) lText += "                        ";
    double lPlain = -7.0;
    size_t lUsed = 0;
    const bool lRead = ParsePlainDouble(lText.data(), lText.size(), lPlain, lUsed);
    // The general reading of the whole value text, as ParseDoubleText reads
    // it with the plain path left out: the sign, then ScanRealText.
    const bool lNegative = lText[0] == '-';
    const size_t lSign = lText[0] == '-' || lText[0] == '+' ? 1 : 0;
    double lGeneral = 0.0;
    const char* const lStop =
        ScanRealText(lText.data() + lSign, lText.data() + lText.size(), lGeneral);
    if (!lRead) {
      // Refused: a form the plain path leaves to the general reading.
      continue;
    }
    ASSERT_NE(lStop, nullptr) << lText;
    EXPECT_EQ(lUsed, static_cast<size_t>(lStop - lText.data())) << lText;
    EXPECT_EQ(BitsOf(lPlain), BitsOf(lNegative ? -lGeneral : lGeneral)) << lText;
    // The reading of a text with room after it: the same number or none.
#if ZEVUDE_DIGITS_OF_16
    std::string lRoomy = lText + std::string(kDecimalRoom, '\0');
    double lInRoom = -7.0;
    size_t lInRoomUsed = 0;
    if (ReadDecimalInRoom(lRoomy.data(), lInRoom, lInRoomUsed)) {
      EXPECT_EQ(lInRoomUsed, lUsed) << lText;
      EXPECT_EQ(BitsOf(lInRoom), BitsOf(lPlain)) << lText;
    } else {
      // Refused only for a plus, no digit before the point, a whole part of
      // eight digits or more, or more than nineteen digits in all.
      size_t lWhole = 0;
      while (lSign + lWhole < lText.size() && lText[lSign + lWhole] >= '0' && lText[lSign + lWhole] <= '9') ++lWhole;
      const size_t lDigitCount = lUsed - lSign - (lText.find('.') < lUsed ? 1 : 0);
      EXPECT_TRUE(lText[0] == '+' || lWhole == 0 || lWhole >= 8 || lDigitCount > 19) << lText;
    }
#endif
    double lScanned = -7.0;
    const char* const lScanStop = ScanPlainDecimal(lText.data(), lText.data() + lText.size(), lScanned);
    if (lScanStop) {
      EXPECT_EQ(lScanStop, lText.data() + lUsed) << lText;
      EXPECT_EQ(BitsOf(lScanned), BitsOf(lPlain)) << lText;
    }
    if (HasFailure()) return;
  }
}

TEST(NumberTextPlain, LongMantissasReadOnThePlainPath) {
  // Shortest texts of doubles have 17 digits, past 2^53: they read here, to
  // from_chars' double.
  const char* const kTexts[] = {"0.2495835416170704", "0.06666666666666667", "-1.0000000000000002",
                                "123456.78901234567", "9007199254740993",   "0.30000000000000004"};
  for (const char* lText : kTexts) {
    double lValue = 0.0;
    size_t lUsed = 0;
    const size_t lLength = std::strlen(lText);
    ASSERT_TRUE(ParsePlainDouble(lText, lLength, lValue, lUsed)) << lText;
    EXPECT_EQ(lUsed, lLength) << lText;
    EXPECT_EQ(BitsOf(lValue), BitsOf(FromChars(lText))) << lText;
  }
}

#if ZEVUDE_DIGITS_OF_16
TEST(NumberTextPlain, ListDecimalsReadInRoomAsTheGeneralConversion) {
  // The forms of the numbers in lists: one digit before the point and up
  // to eighteen after it (past 2^53 or not), longer whole parts, signs,
  // zeros; each followed by a blank and other bytes.
  const char* const kTexts[] = {"0",
                                "-0",
                                "-0.0",
                                "7",
                                "1.",
                                "1234567",
                                "1234567.5",
                                "0.5",
                                "-2.25",
                                "1.00793921942664",
                                "0.2495835416170704",
                                "0.9999999999999999",
                                "0.49667332698765304",
                                "-0.06666666666666667",
                                "9.999999999999999999",
                                "1.000000000000000001",
                                "0.000000000000000001",
                                "123.45678901234567",
                                "1234567.123456789012"};
  for (const char* lNumber : kTexts) {
    const std::string lText = std::string(lNumber) + " 1.5" + std::string(kDecimalRoom, 'x');
    double lValue = -7.0;
    size_t lUsed = 0;
    ASSERT_TRUE(ReadDecimalInRoom(lText.data(), lValue, lUsed)) << lNumber;
    EXPECT_EQ(lUsed, std::strlen(lNumber)) << lNumber;
    EXPECT_EQ(BitsOf(lValue), BitsOf(lNumber[0] == '-' ? -FromChars(lNumber + 1) : FromChars(lNumber)))
        << lNumber;
  }
  // Forms left to the other readers.
  const char* const kRefused[] = {"+1", ".5", "-.5", "12345678.5", "1.2345678901234567891", "x", ""};
  for (const char* lNumber : kRefused) {
    const std::string lText = std::string(lNumber) + " " + std::string(kDecimalRoom, ' ');
    double lValue = -7.0;
    size_t lUsed = 0;
    EXPECT_FALSE(ReadDecimalInRoom(lText.data(), lValue, lUsed)) << lNumber;
  }
}
#endif

}  // namespace
}  // namespace zevude_2006_11_1
