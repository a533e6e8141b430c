#include "core/base/knumbertextparse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace zevude_2006_11_1 {
namespace {

// atoi's reading of the property and settings texts: blanks, a sign, digits
// up to the first other byte, saturated at the int range.
TEST(NumberTextParse, TextToIntReadsAsAtoiSaturated) {
  struct Case {
    const char* mText;
    int mValue;
  };
  const Case kCases[] = {
      {"0", 0},
      {"42", 42},
      {"  \t\n-17", -17},
      {"+8", 8},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+-3", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN},
      {"000000000000000000000000007", 7},
  };
  for (const Case& lCase : kCases) EXPECT_EQ(TextToInt(lCase.mText), lCase.mValue) << lCase.mText;
  EXPECT_EQ(TextToInt(nullptr), 0);
}

// strtod's reading: the value, where the number ends, infinities spelled
// out or past the range, zero below it. Whether a text is past the range
// depends on its digits and its exponent together.
TEST(NumberTextParse, TextToDoubleReadsAsStrtod) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  const std::string kManyDigits(400, '0');
  struct Case {
    std::string mText;
    double mValue;
    size_t mUsed;  // bytes read; 0: no number
  };
  const Case kCases[] = {
      {"1.5", 1.5, 3},
      {"  -2.25e1x", -22.5, 9},
      {"+7", 7.0, 2},
      {"inf", kInfinity, 3},
      {"-Infinity", -kInfinity, 9},
      {"1e400", kInfinity, 5},
      {"-1e400", -kInfinity, 6},
      {"1e-400", 0.0, 6},
      // Past the range through their digits although the exponent is
      // negative, and below it although the exponent is positive.
      {"1" + kManyDigits + "e-10", kInfinity, 405},
      {"0." + kManyDigits + "1e10", 0.0, 406},
      {"word", 0.0, 0},
      {"+-1", 0.0, 0},
      {"", 0.0, 0},
  };
  for (const Case& lCase : kCases) {
    double lValue = -1.0;
    const char* lEnd = TextToDouble(lCase.mText.c_str(), lValue);
    EXPECT_EQ(lValue, lCase.mValue) << lCase.mText;
    EXPECT_EQ(lEnd ? static_cast<size_t>(lEnd - lCase.mText.c_str()) : 0u, lCase.mUsed) << lCase.mText;
    EXPECT_EQ(TextToDoubleOrZero(lCase.mText.c_str()), lCase.mValue) << lCase.mText;
  }
  // A NaN spelled out is a number to strtod.
  const char kNan[] = "NaN rest";
  double lValue = 0.0;
  EXPECT_EQ(TextToDouble(kNan, lValue), kNan + 3);
  EXPECT_TRUE(std::isnan(lValue));
}

}  // namespace
}  // namespace zevude_2006_11_1
