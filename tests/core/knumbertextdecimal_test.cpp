#include "core/base/knumbertextdecimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

TEST(NumberTextDecimal, DecimalToDoubleRoundsAsTheGeneralConversion) {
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

TEST(NumberTextDecimal, DecimalToDoubleMatchesTheGeneralConversionOnRandomDecimals) {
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

TEST(NumberTextDecimal, DecimalToDoubleBreaksExactTiesToEven) {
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


// The texts the common reader must read, each a decimal of its form: an
// optional sign, whole digits, optionally a point and decimals, at most 19
// digits in all (at least one); the digits at random, all nines, with
// zeros in front or at the end. pSign: 0 none, 1 "-", 2 "+".
std::string RandomCommonDecimal(std::mt19937_64& pRandom) {
  std::string lText;
  const unsigned lSign = static_cast<unsigned>(pRandom() % 3);
  if (lSign == 1) lText += '-';
  if (lSign == 2) lText += '+';
  const int lDigits = 1 + static_cast<int>(pRandom() % 19);
  // Where the point goes: none, or before digit 0 to lDigits.
  const int lPoint = pRandom() % 4 == 0 ? -1 : static_cast<int>(pRandom() % (lDigits + 1));
  const unsigned lForm = static_cast<unsigned>(pRandom() % 6);
  for (int k = 0; k < lDigits; ++k) {
    if (k == lPoint) lText += '.';
    char lDigit = static_cast<char>('0' + pRandom() % 10);
    if (lForm == 0) lDigit = '9';
    if (lForm == 1 && k < 3) lDigit = '0';
    if (lForm == 2 && k >= lDigits - 3) lDigit = '0';
    lText += lDigit;
  }
  if (lPoint == lDigits) lText += '.';
  return lText;
}

// The general conversion's double for the decimal pText (all of it): its
// sign, then from_chars' reading of the rest.
double GeneralValue(const std::string& pText) {
  const bool lNegative = pText[0] == '-';
  const size_t lSign = lNegative || pText[0] == '+' ? 1 : 0;
  double lValue = 0.0;
  const std::from_chars_result lResult =
      std::from_chars(pText.data() + lSign, pText.data() + pText.size(), lValue);
  EXPECT_EQ(lResult.ec, std::errc()) << pText;
  EXPECT_EQ(lResult.ptr, pText.data() + pText.size()) << pText;
  return lNegative ? -lValue : lValue;
}

// Separators of a list of numbers as the formats have them.
struct TestSeparators {
  static constexpr ByteSet kAfter{", \t\n\r"};
  static constexpr ByteSet kBetween{", \t\n\r"};
};

// A text that ends the readable memory where it ends: a heap block of its
// size, so that the sanitizers see any byte read past it.
class ExactText {
 public:
  explicit ExactText(const std::string& pText) : mBytes(new char[pText.size() + 1]), mSize(pText.size()) {
    std::memcpy(mBytes.get(), pText.data(), pText.size());
  }
  const char* Begin() const { return mBytes.get(); }
  const char* End() const { return mBytes.get() + mSize; }

 private:
  std::unique_ptr<char[]> mBytes;
  size_t mSize;
};

// Every decimal of the common forms is read, to the bit the general
// conversion gives, and ends where its digits end: followed by each kind of
// separator or by the end of the text, with room after it or at the end of
// what may be read (which is read from a copy), alone or in a list.
TEST(NumberTextDecimal, CommonDecimalsAreAllReadAsTheGeneralConversion) {
  std::mt19937_64 lRandom(1106);
  const char* const kAfter[] = {",", " ", "\t", "\n", "\r\n", ""};
  for (int i = 0; i < 300000; ++i) {
    const std::string lNumber = RandomCommonDecimal(lRandom);
    const double lExpected = GeneralValue(lNumber);
    const std::string lText = lNumber + kAfter[lRandom() % 6];
    // With the rest of the room after it (bytes that are no separator
    // included: the reader looks at the byte after the number only).
    const ExactText lRoomy(lText + std::string(kNumberRoom, i % 2 ? '7' : 'x'));
    double lValue = -7.0;
    const char* const lStop = ReadCommonNumber<TestSeparators>(
        lRoomy.Begin(), lRoomy.Begin() + lText.size(), lRoomy.End(), lValue);
    ASSERT_EQ(lStop, lRoomy.Begin() + lNumber.size()) << lText;
    ASSERT_EQ(BitsOf(lValue), BitsOf(lExpected)) << lText;
    // The text at the end of what may be read.
    const ExactText lTight(lText);
    double lTightValue = -7.0;
    ASSERT_EQ(ReadCommonNumber<TestSeparators>(lTight.Begin(), lTight.End(), lTight.End(), lTightValue),
              lTight.Begin() + lNumber.size())
        << lText;
    ASSERT_EQ(BitsOf(lTightValue), BitsOf(lExpected)) << lText;
  }
}

// The numbers of the list pText, followed by pAfter at the end of what may
// be read, into pValues (as many as it holds): in pieces of random sizes,
// each from where the last one ended, as the readers read; the numbers the
// list reading leaves (too near the end) one by one.
template <typename T>
void ReadList(const std::string& pText, const char* pAfter, std::vector<T>& pValues, std::mt19937_64& pRandom) {
  const ExactText lList(pText + pAfter);
  const char* const lListEnd = lList.Begin() + pText.size();
  const char* lAt = lList.Begin();
  size_t lRead = 0;
  while (lRead < pValues.size()) {
    const size_t lPiece = 1 + pRandom() % 16;
    const size_t lBulk = ReadCommonNumbers<TestSeparators>(lAt, lListEnd, lList.End(), pValues.data() + lRead,
                                                           std::min(lPiece, pValues.size() - lRead));
    lRead += lBulk;
    if (lBulk > 0) continue;
    while (TestSeparators::kBetween.Has(*lAt)) ++lAt;
    const char* const lStop = ReadCommonNumber<TestSeparators>(lAt, lListEnd, lList.End(), pValues[lRead]);
    ASSERT_NE(lStop, nullptr) << "number " << lRead << " of " << pText;
    lAt = lStop;
    ++lRead;
  }
}

TEST(NumberTextDecimal, CommonDecimalsInListsAreAllRead) {
  std::mt19937_64 lRandom(2006);
  const char* const kBetween[] = {",", " ", "\n", ", ", ",\n\t\t", " \r\n  ", ",,"};
  for (int lRound = 0; lRound < 2000; ++lRound) {
    std::vector<std::string> lNumbers;
    std::string lText = lRandom() % 2 ? "" : "\n ";
    const size_t lCount = 1 + lRandom() % 80;
    for (size_t k = 0; k < lCount; ++k) {
      lNumbers.push_back(RandomCommonDecimal(lRandom));
      lText += lNumbers.back() + kBetween[lRandom() % 7];
    }
    // The list, then what ends the values of a field in a file.
    std::vector<double> lValues(lCount, -7.0);
    ASSERT_NO_FATAL_FAILURE(ReadList(lText, "}\n", lValues, lRandom));
    for (size_t k = 0; k < lCount; ++k) {
      ASSERT_EQ(BitsOf(lValues[k]), BitsOf(GeneralValue(lNumbers[k]))) << lNumbers[k] << " in " << lText;
    }
  }
}

// Any text: the common reader reads what the general conversion reads, to
// the same value and end, or refuses it (which the callers read with the
// general conversion): no text is read otherwise. It refuses exponents,
// spelled-out values and numbers of more than 19 digits.
TEST(NumberTextDecimal, EveryTextReadsAsTheGeneralConversionOrIsRefused) {
  std::mt19937_64 lRandom(77);
  const char kBytes[] = "0123456789000999...--++eE#xi \n,";
  for (int i = 0; i < 400000; ++i) {
    std::string lText;
    const size_t lLength = 1 + lRandom() % 26;
    for (size_t k = 0; k < lLength; ++k) lText += kBytes[lRandom() % (sizeof kBytes - 1)];
    const ExactText lExact(lText);
    double lValue = -7.0;
    const char* const lStop = ReadCommonNumber<NumberPrefix>(lExact.Begin(), lExact.End(), lExact.End(), lValue);
    // The general reading of the number that leads the text.
    const bool lNegative = lText[0] == '-';
    const size_t lSign = lNegative || lText[0] == '+' ? 1 : 0;
    double lGeneral = 0.0;
    const char* const lGeneralStop =
        lText.size() > lSign && lText[lSign] != '-' && lText[lSign] != '+'
            ? ScanRealText(lExact.Begin() + lSign, lExact.End(), lGeneral)
            : nullptr;
    if (!lStop) continue;
    ASSERT_NE(lGeneralStop, nullptr) << lText;
    ASSERT_EQ(lStop, lGeneralStop) << lText;
    ASSERT_EQ(BitsOf(lValue), BitsOf(lNegative ? -lGeneral : lGeneral)) << lText;
  }
  const char* const kRefused[] = {"1e5",    "1.5E-3", "-2e",  "1.#INF", "1.#IND", ".",     "-",     "+",    "",
                                  "+-1",    "-+1",    "--1",  "e5",     "inf",    "nan",   "x1",    ". 5",
                                  "12345678901234567890", "1.2345678901234567891", "0.0000000000000000000"};
  for (const char* lText : kRefused) {
    const ExactText lExact(lText);
    double lValue = -7.0;
    EXPECT_EQ(ReadCommonNumber<NumberPrefix>(lExact.Begin(), lExact.End(), lExact.End(), lValue), nullptr)
        << lText;
    EXPECT_EQ(lValue, -7.0) << lText;
  }
}

// Numbers separated by blanks and line ends.
struct Blanks {
  static constexpr ByteSet kAfter{" \n"};
  static constexpr ByteSet kBetween{" \n"};
};

// A number followed by a byte its separators do not allow is refused: a
// list of blank-separated numbers takes "1,5" as no number. The end of the
// text ends a number as a separator does.
TEST(NumberTextDecimal, NumbersEndOnlyAtTheirSeparators) {
  const std::string lText = "1,5 2.5x 3.5\n-4 7";
  const ExactText lExact(lText + std::string(kNumberRoom, ' '));
  const char* const lEnd = lExact.Begin() + lText.size();
  double lValue = -7.0;
  EXPECT_EQ(ReadCommonNumber<Blanks>(lExact.Begin(), lEnd, lExact.End(), lValue), nullptr);
  EXPECT_EQ(ReadCommonNumber<Blanks>(lExact.Begin() + 4, lEnd, lExact.End(), lValue), nullptr);
  EXPECT_EQ(ReadCommonNumber<Blanks>(lExact.Begin() + 9, lEnd, lExact.End(), lValue), lExact.Begin() + 12);
  EXPECT_EQ(lValue, 3.5);
  // The end of the text ends a number, whatever bytes lie after it.
  EXPECT_EQ(ReadCommonNumber<Blanks>(lEnd - 1, lEnd, lExact.End(), lValue), lEnd);
  EXPECT_EQ(lValue, 7.0);
  EXPECT_EQ(ReadCommonNumber<Blanks>(lExact.Begin() + 9, lExact.Begin() + 11, lExact.End(), lValue),
            lExact.Begin() + 11);
  EXPECT_EQ(lValue, 3.0);
  EXPECT_EQ(ReadCommonNumber<Blanks>(lExact.Begin() + 13, lExact.Begin() + 14, lExact.End(), lValue), nullptr);
  // The list stops at the first number its separators do not end.
  const char* lAt = lExact.Begin() + 4;
  std::vector<double> lValues(8);
  EXPECT_EQ(ReadCommonNumbers<Blanks>(lAt, lExact.End(), lExact.End(), lValues.data(), lValues.size()), 0u);
  EXPECT_EQ(lAt, lExact.Begin() + 4);
  lAt = lExact.Begin() + 9;
  EXPECT_EQ(ReadCommonNumbers<Blanks>(lAt, lExact.End(), lExact.End(), lValues.data(), lValues.size()), 3u);
  EXPECT_EQ(lAt, lEnd);
  EXPECT_EQ(lValues[0], 3.5);
  EXPECT_EQ(lValues[1], -4.0);
  EXPECT_EQ(lValues[2], 7.0);
}

// Long mantissas (the shortest texts of doubles have up to 17 digits, past
// 2^53), longer whole parts and forms without digits on one side are read
// on the common path, to from_chars' double.
TEST(NumberTextDecimal, LongMantissasAndEveryPlaceOfThePointAreRead) {
  const char* const kTexts[] = {"0.2495835416170704",   "0.06666666666666667", "-1.0000000000000002",
                                "123456.78901234567",   "9007199254740993",    "0.30000000000000004",
                                "0",                    "-0",                  "-0.0",
                                "7",                    "1.",                  "1234567",
                                "1234567.5",            "0.5",                 "-2.25",
                                "1.00793921942664",     "0.9999999999999999",  "0.49667332698765304",
                                "-0.06666666666666667", "9.999999999999999999", "1.000000000000000001",
                                "0.000000000000000001", "123.45678901234567",  "1234567.123456789012",
                                "+1",                   ".5",                  "-.5",
                                "12345678.5",           "1234567890123456789", "123456789012345678.9",
                                "12345678901234567.",   ".1234567890123456789", "0000000000000000001"};
  for (const char* lText : kTexts) {
    const std::string lNumber(lText);
    const ExactText lRoomy(lNumber + " 1.5" + std::string(kNumberRoom, 'x'));
    double lValue = -7.0;
    ASSERT_EQ(ReadCommonNumberInRoom(lRoomy.Begin(), lValue), lNumber.size()) << lText;
    EXPECT_EQ(BitsOf(lValue), BitsOf(GeneralValue(lNumber))) << lText;
  }
}

// Integers: a sign and one to nine digits read as their int; ten digits or
// more, and any other text, are left to the general conversion.
TEST(NumberTextDecimal, CommonIntegersAreAllRead) {
  std::mt19937_64 lRandom(9);
  for (int i = 0; i < 200000; ++i) {
    std::string lText = i % 3 == 0 ? "-" : i % 3 == 1 ? "" : "+";
    const int lDigits = 1 + static_cast<int>(lRandom() % 9);
    for (int k = 0; k < lDigits; ++k) lText += static_cast<char>('0' + lRandom() % 10);
    int lExpected = 0;
    std::from_chars(lText.data() + (lText[0] == '+'), lText.data() + lText.size(), lExpected);
    const std::string lWithSeparator = lText + (i % 2 ? "," : "");
    const ExactText lTight(lWithSeparator);
    int lValue = -7;
    ASSERT_EQ(ReadCommonNumber<TestSeparators>(lTight.Begin(), lTight.End(), lTight.End(), lValue),
              lTight.Begin() + lText.size())
        << lText;
    ASSERT_EQ(lValue, lExpected) << lText;
    EXPECT_EQ(lValue, ParseIntText(lText.data(), lText.size())) << lText;
    const ExactText lRoomy(lWithSeparator + std::string(kNumberRoom, 'x'));
    lValue = -7;
    ASSERT_EQ(ReadCommonNumberInRoom(lRoomy.Begin(), lValue), lText.size()) << lText;
    ASSERT_EQ(lValue, lExpected) << lText;
  }
  for (const char* lText : {"1234567890", "-2147483648", "", "-", "+", "x", "+-1", "--1", " 1"}) {
    const ExactText lExact(lText);
    int lValue = -7;
    EXPECT_EQ(ReadCommonNumber<NumberPrefix>(lExact.Begin(), lExact.End(), lExact.End(), lValue), nullptr)
        << lText;
    EXPECT_EQ(lValue, -7) << lText;
  }
}

// Lists of integers are read whole, each number in place where a byte that
// is no digit follows the list (a line end, or the zero after a text), and
// the last ones from a copy where the list ends what may be read.
TEST(NumberTextDecimal, CommonIntegersInListsAreAllRead) {
  std::mt19937_64 lRandom(31);
  const char* const kBetween[] = {",", " ", "\n", ", ", ",,"};
  for (int lRound = 0; lRound < 4000; ++lRound) {
    std::vector<int> lExpected;
    std::string lText;
    const size_t lCount = 1 + lRandom() % 40;
    for (size_t k = 0; k < lCount; ++k) {
      const int lDigits = 1 + static_cast<int>(lRandom() % 9);
      std::string lNumber = lRandom() % 3 == 0 ? "-" : "";
      for (int d = 0; d < lDigits; ++d) lNumber += static_cast<char>('0' + lRandom() % 10);
      int lValue = 0;
      std::from_chars(lNumber.data(), lNumber.data() + lNumber.size(), lValue);
      lExpected.push_back(lValue);
      lText += (k > 0 ? kBetween[lRandom() % 5] : "") + lNumber;
    }
    for (const char* lAfter : {"\n", ""}) {
      std::vector<int> lValues(lCount, -7);
      ASSERT_NO_FATAL_FAILURE(ReadList(lText, lAfter, lValues, lRandom));
      ASSERT_EQ(lValues, lExpected) << lText;
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
