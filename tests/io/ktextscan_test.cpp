#include "io/files/ktextscan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/base/knumbertextfixed.h"
#include "core/base/knumbertextint.h"
#include "core/base/knumbertextparse.h"

namespace zevude_2006_11_1 {
namespace {

// The place of the number in pText, white space and a "+" skipped; false
// for "+-".
bool SkipToNumber(std::string_view pText, size_t& pAt) {
  while (pAt < pText.size() && IsSpace(pText[pAt])) ++pAt;
  if (pAt < pText.size() && pText[pAt] == '+') {
    if (pAt + 1 < pText.size() && pText[pAt + 1] == '-') return false;
    ++pAt;
  }
  return true;
}

// What ScanDouble and ScanInt must give: white space skipped, a "+" taken
// (not "+-"), then from_chars, with number text beyond the type read by the
// toolkit's rules: an integer saturates at the int range; a real too large,
// or an infinity, gives the largest double of its sign, one too small 0 of
// its sign; a NaN is no number. The value and the text left after it.
bool ReferenceScan(std::string_view pText, int& pValue, std::string_view& pRest) {
  size_t i = 0;
  if (!SkipToNumber(pText, i)) return false;
  const std::from_chars_result lResult =
      std::from_chars(pText.data() + i, pText.data() + pText.size(), pValue);
  if (lResult.ec == std::errc::result_out_of_range) {
    pValue = pText[i] == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  } else if (lResult.ec != std::errc()) {
    return false;
  }
  pRest = pText.substr(static_cast<size_t>(lResult.ptr - pText.data()));
  return true;
}

bool ReferenceScan(std::string_view pText, double& pValue, std::string_view& pRest) {
  size_t i = 0;
  if (!SkipToNumber(pText, i)) return false;
  const char* const lBegin = pText.data() + i;
  const std::from_chars_result lResult =
      std::from_chars(lBegin, pText.data() + pText.size(), pValue);
  if (lResult.ec == std::errc::result_out_of_range) {
    // strtod tells the side: an infinity when too large, 0 when too small.
    const std::string lNumber(lBegin, lResult.ptr);
    pValue = std::strtod(lNumber.c_str(), nullptr);
  } else if (lResult.ec != std::errc() || std::isnan(pValue)) {
    return false;
  }
  if (std::isinf(pValue)) pValue = std::copysign(std::numeric_limits<double>::max(), pValue);
  pRest = pText.substr(static_cast<size_t>(lResult.ptr - pText.data()));
  return true;
}

bool SameBits(double pA, double pB) {
  return std::memcmp(&pA, &pB, sizeof pA) == 0;
}

// ScanDouble against from_chars on pText, and on pText followed by more text
// (so that the number is read from the middle of a longer text too).
void ExpectScanDoubleLikeFromChars(const std::string& pText) {
  for (const std::string& lText : {pText, pText + " 7/8 abcdefgh", pText + "1234567890123456"}) {
    std::string_view lExpectedRest, lRest = lText;
    double lExpected = 0.0, lValue = 0.0;
    const bool lExpectedOk = ReferenceScan(lText, lExpected, lExpectedRest);
    ASSERT_EQ(ScanDouble(lRest, lValue), lExpectedOk) << "'" << lText << "'";
    if (!lExpectedOk) {
      EXPECT_EQ(lRest.data(), lText.data());
      continue;
    }
    EXPECT_TRUE(SameBits(lValue, lExpected)) << "'" << lText << "' " << lValue << " " << lExpected;
    EXPECT_EQ(lRest.data(), lExpectedRest.data()) << "'" << lText << "'";
  }
}

TEST(TextScan, ScanDoubleReadsEveryFormAsFromCharsWithinTheRange) {
  const char* const kTexts[] = {
      "", "-", "+", "+-1", "++1", "-0", "-0.000000", "0.", "5.", "5.x", ".5", "-.5", "1e5",
      "1.5e", "1.5e+", "1E-3", "2.5E+300", "inf", "-inf", "nan", "nan(12)", "infinity", "0x10",
      "1.2.3", " \t 7 ", "7\n8", "1e400", "-1e400", "1e-400", "12345678901234567890",
      "1234567890123456789", "9007199254740992", "9007199254740993", "9007199254740992.5",
      "0.9007199254740993", "0.1234567890123456789", "00000000000000000000001.5",
      "0.000000000000000000001", "123456.7890123", "-99999999.999999", "3.141592653589793",
      "17976931348623157e292", "4.9e-324", "2.2250738585072014e-308", "12.062500",
      "1234567.", "12345678.12345678", "-0.066667"};
  for (const char* lText : kTexts) ExpectScanDoubleLikeFromChars(lText);

  // Random numbers as the writers and other programs print them.
  std::mt19937_64 lRandom(12345);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t lBits = lRandom();
    double lAny;
    std::memcpy(&lAny, &lBits, sizeof lAny);
    const double lNear = std::ldexp(static_cast<double>(lBits >> 11), -static_cast<int>(lBits % 70));
    char lBuffer[64];
    switch (i % 4) {
      case 0:
        std::snprintf(lBuffer, sizeof lBuffer, "%.6f", (i % 8 ? 1 : -1) * lNear);
        break;
      case 1:
        std::snprintf(lBuffer, sizeof lBuffer, "%.17g", lAny);
        break;
      case 2:
        std::snprintf(lBuffer, sizeof lBuffer, "%.*f", static_cast<int>(lBits % 22), lNear);
        break;
      default: {
        std::string lDigits;
        const int lCount = 1 + static_cast<int>(lBits % 24);
        for (int d = 0; d < lCount; ++d) lDigits += static_cast<char>('0' + lRandom() % 10);
        if (lBits & 1) lDigits.insert(1 + (lBits >> 8) % lDigits.size(), ".");
        std::snprintf(lBuffer, sizeof lBuffer, "%s", lDigits.c_str());
      }
    }
    ExpectScanDoubleLikeFromChars(lBuffer);
  }
}

TEST(TextScan, ScanIntReadsEveryFormAsFromCharsSaturated) {
  const char* const kTexts[] = {"", "-", "+", "+-1", "++1", "-0", "12/3", " \t-45x",
                                "2147483647", "2147483648", "-2147483648", "-2147483649",
                                "000000000000000000000000012", "99999999999999999999999", "+7",
                                "-x", "1e5"};
  std::vector<std::string> lTexts(std::begin(kTexts), std::end(kTexts));
  std::mt19937_64 lRandom(777);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t lBits = lRandom();
    lTexts.push_back(std::to_string(static_cast<int64_t>(lBits) >> (lBits % 64)) + "/5");
  }
  for (const std::string& lText : lTexts) {
    std::string_view lExpectedRest, lRest = lText;
    int lExpected = 0, lValue = 0;
    const bool lExpectedOk = ReferenceScan(lText, lExpected, lExpectedRest);
    ASSERT_EQ(ScanInt(lRest, lValue), lExpectedOk) << "'" << lText << "'";
    if (!lExpectedOk) continue;
    EXPECT_EQ(lValue, lExpected) << "'" << lText << "'";
    EXPECT_EQ(lRest.data(), lExpectedRest.data()) << "'" << lText << "'";
  }
}

TEST(TextScan, ScanStopsAtTheEndItIsGiven) {
  // The digits after the view's end are not part of the number.
  const std::string lText = "12.3456789";
  std::string_view lView(lText.data(), 5);
  double lValue = 0.0;
  ASSERT_TRUE(ScanDouble(lView, lValue));
  EXPECT_EQ(lValue, 12.34);
  EXPECT_TRUE(lView.empty());
  std::string_view lInts(lText.data(), 1);
  int lInt = 0;
  ASSERT_TRUE(ScanInt(lInts, lInt));
  EXPECT_EQ(lInt, 1);
}

TEST(TextScan, AppendFixedWritesAsToChars) {
  std::vector<double> lValues = {0.0, -0.0, 0.5, 1.5, 2.5, 0.0078125, -0.0078125, 0.0234375,
                                 5e-7, -5e-7, 4.9999995e-7, 1e-300, -1e-300, 5e-324, 1e15, 1e18,
                                 1.8446744073709552e19, 1e20, -1e20, 1e300, 123456.7890125,
                                 9007199254740993.0,
                                 // Whole parts at the lengths the digits are written by, and
                                 // fractions that round up into the whole part.
                                 9.0, 9.9999995, 9.9999996, 99.0, 99.9999995, 100.0, 999.9999996,
                                 9999.0, 9999.9999995, 9999.9999996, 10000.0, 123456789.125,
                                 // Halves of the sixth decimal (odd multiples of 1/128) at
                                 // several sizes, and the values around 2^-11 and 2^64 / 10^6
                                 // where the rounding changes its width.
                                 1.0078125, 1000.0078125, -12345.9921875, 0.9921875,
                                 0.00048828125, 0.00048828124999999995, 0.00048828125000000005,
                                 0.000244140625, 18446744073709.551, 18446744073709.553,
                                 18446744073709551.0, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 lRandom(99);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t lBits = lRandom();
    double lValue;
    if (i % 2) {
      std::memcpy(&lValue, &lBits, sizeof lValue);
    } else {
      lValue = std::ldexp(static_cast<double>(lBits >> 11), -static_cast<int>(lBits % 90));
      if (lBits & 1) lValue = -lValue;
    }
    lValues.push_back(lValue);
  }
  for (double lValue : lValues) {
    std::string lText;
    AppendFixed(lText, lValue);
    char lBuffer[400];
    const std::to_chars_result lExpected =
        std::to_chars(lBuffer, lBuffer + sizeof lBuffer, lValue, std::chars_format::fixed, 6);
    ASSERT_EQ(lExpected.ec, std::errc());
    EXPECT_EQ(lText, std::string(lBuffer, lExpected.ptr)) << lValue;
  }
}

TEST(TextScan, IntsWriteAsToChars) {
  // The lengths the digits are written by, their edges, the ends of int,
  // then random values of every length.
  std::vector<int> lValues = {0,        1,         9,          10,        99,      100,
                              999,      1000,      9999,       10000,     99999,   100000,
                              999999,   1000000,   9999999,    10000000,  99999999, 100000000,
                              123456789, 1000000000, INT_MAX,   INT_MIN,   INT_MIN + 1};
  const size_t lFixed = lValues.size();
  for (size_t i = 0; i < lFixed; ++i) {
    if (lValues[i] != INT_MIN) lValues.push_back(-lValues[i]);
  }
  std::mt19937_64 lRandom(7);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t lBits = lRandom();
    lValues.push_back(static_cast<int>(static_cast<uint32_t>(lBits)) >> (lBits >> 59));
  }
  for (int lValue : lValues) {
    char lExpected[kIntTextSize];
    const std::to_chars_result lEnd = std::to_chars(lExpected, lExpected + sizeof lExpected, lValue);
    ASSERT_EQ(lEnd.ec, std::errc());
    const std::string lWanted(lExpected, lEnd.ptr);
    char lWritten[kIntTextSize];
    EXPECT_EQ(std::string(lWritten, WriteInt(lWritten, lValue)), lWanted);
    std::string lText = "x";
    AppendInt(lText, lValue);
    EXPECT_EQ(lText, "x" + lWanted);
  }
}

TEST(TextScan, NextLineEndsAtLineFeedReturnOrBoth) {
  struct Case {
    const char* mText;
    const char* mLines;  // the lines joined by "|"
  };
  const Case kCases[] = {
      {"a\nb\r\nc\rd\n\re", "a|b|c|d||e"},
      {"\r\n\r\n", "|"},
      {"x", "x"},
      {"", ""},
      {"abcdefghijklmnop\tq\x01r\r\nstu\n", "abcdefghijklmnop\tq\x01r|stu"},
      {"0123456789012345678\r\r\n\n", "0123456789012345678||"},
      {"\v\f\t \x0e line\n", "\v\f\t \x0e line"},
  };
  for (const Case& lCase : kCases) {
    const std::string_view lText = lCase.mText;
    std::string lLines;
    size_t lPosition = 0;
    while (lPosition < lText.size()) {
      if (!lLines.empty() || lPosition > 0) lLines += "|";
      lLines += std::string(NextLine(lText, lPosition));
    }
    EXPECT_EQ(lLines, lCase.mLines) << lCase.mText;
  }
}

TEST(TextScan, ReadWholeFileReadsFromTheStart) {
  std::string lContent;
  for (int i = 0; i < 100000; ++i) lContent += static_cast<char>('a' + i % 26);
  FILE* lFile = std::tmpfile();
  ASSERT_NE(lFile, nullptr);
  ASSERT_EQ(std::fwrite(lContent.data(), 1, lContent.size(), lFile), lContent.size());
  std::string lText = "old";
  ASSERT_TRUE(ReadWholeFile(lFile, lText));
  EXPECT_EQ(lText, lContent);
  std::fclose(lFile);
  EXPECT_FALSE(ReadWholeFile(nullptr, lText));
  EXPECT_TRUE(lText.empty());
}

// A folder opens as a stream on some systems and tells a size no file has:
// the read fails instead of sizing storage from it.
TEST(TextScan, ReadWholeFileRefusesAFolder) {
  FILE* lFolder = std::fopen(".", "rb");
  if (!lFolder) GTEST_SKIP() << "this system does not open a folder as a stream";
  std::string lText = "old";
  EXPECT_FALSE(ReadWholeFile(lFolder, lText));
  EXPECT_TRUE(lText.empty());
  std::fclose(lFolder);
}

}  // namespace
}  // namespace zevude_2006_11_1
