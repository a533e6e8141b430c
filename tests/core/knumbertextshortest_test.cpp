#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/base/knumbertextshortest.h"

namespace zevude_2006_11_1 {
namespace {

template <typename T>
std::string Library(T pValue) {
  char lText[64];
  return std::string(lText, std::to_chars(lText, lText + sizeof lText, pValue).ptr);
}

std::string Ours(double pValue) {
  char lText[kShortestTextSize];
  return std::string(lText, WriteShortestDouble(lText, pValue));
}

std::string Ours(float pValue) {
  char lText[kShortestTextSize];
  return std::string(lText, WriteShortestFloat(lText, pValue));
}

uint64_t Next(uint64_t& pSeed) {
  pSeed = pSeed * 6364136223846793005ull + 1442695040888963407ull;
  return pSeed ^ (pSeed >> 29);
}

// The shortest texts of reals are those of to_chars: digits, the
// choice between plain and exponent notation, signs, subnormals, powers of
// two (whose interval is lopsided), whole numbers and the values to_chars
// writes itself.
TEST(ShortestText, DoublesAreWrittenAsToCharsWritesThem) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  std::vector<double> lValues = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 100.0, 1e5, 123456.0,
                                 1e15, 1e16, 0.001, 0.0001, 1.5e-5, 1e21, 1e22, 1e23, 9007199254740991.0,
                                 9007199254740992.0, 12345678901234567890.0, DBL_MAX, -DBL_MAX, DBL_MIN,
                                 DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, 3 * DBL_TRUE_MIN, 5e-324, 1.0079392194266400,
                                 0.49667332698765304, kInfinity, -kInfinity, std::nan("")};
  // Every exponent with the least, greatest and a few other significands.
  for (uint64_t lExponent = 0; lExponent < 2047; ++lExponent) {
    for (uint64_t lSignificand : {0ull, 1ull, 2ull, 3ull, 12345ull, 1ull << 51, (1ull << 52) - 1}) {
      const uint64_t lBits = (lExponent << 52) | lSignificand;
      double lValue;
      std::memcpy(&lValue, &lBits, sizeof lValue);
      lValues.push_back(lValue);
    }
  }
  // Short decimals of every magnitude, and any bit pattern.
  for (int lPower = -330; lPower <= 310; ++lPower) {
    for (int lDigits : {1, 5, 12, 99, 123, 4321, 999999}) lValues.push_back(lDigits * std::pow(10.0, lPower));
  }
  uint64_t lSeed = 2006;
  for (int i = 0; i < 400000; ++i) {
    const uint64_t lBits = Next(lSeed);
    double lValue;
    std::memcpy(&lValue, &lBits, sizeof lValue);
    lValues.push_back(lValue);
    lValues.push_back(static_cast<double>(static_cast<int64_t>(Next(lSeed) % 2000001) - 1000000) /
                      std::pow(10.0, static_cast<int>(Next(lSeed) % 12)));
  }
  for (double lValue : lValues) {
    ASSERT_EQ(Ours(lValue), Library(lValue)) << std::hexfloat << lValue;
    ASSERT_EQ(Ours(-lValue), Library(-lValue)) << std::hexfloat << -lValue;
  }
}

TEST(ShortestText, FloatsAreWrittenAsToCharsWritesThem) {
  // Whole ranges of bit patterns: the subnormals' start, around 1, the
  // greatest values (infinity and NaNs after them); then any pattern.
  std::vector<std::pair<uint32_t, uint32_t>> lRanges = {
      {0, 0x40000}, {0x007C0000, 0x00840000}, {0x3F7C0000, 0x3F840000}, {0x4B7F0000, 0x4B810000},
      {0x7F7C0000, 0x7F800010}};
  for (const auto& lRange : lRanges) {
    for (uint32_t lBits = lRange.first; lBits < lRange.second; ++lBits) {
      float lValue;
      std::memcpy(&lValue, &lBits, sizeof lValue);
      ASSERT_EQ(Ours(lValue), Library(lValue)) << std::hexfloat << lValue;
      ASSERT_EQ(Ours(-lValue), Library(-lValue)) << std::hexfloat << -lValue;
    }
  }
  uint64_t lSeed = 11;
  for (int i = 0; i < 400000; ++i) {
    const uint32_t lBits = static_cast<uint32_t>(Next(lSeed) >> 32);
    float lValue;
    std::memcpy(&lValue, &lBits, sizeof lValue);
    ASSERT_EQ(Ours(lValue), Library(lValue)) << std::hexfloat << lValue;
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
