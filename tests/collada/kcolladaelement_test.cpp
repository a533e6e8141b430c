/*
 * Checks the readers that turn COLLADA text and XML elements into numbers, names, vectors, colours
 * and matrices, and the writers of matrices and fixed-point numbers. The one-value parsers take a
 * pointer to a cursor and leave it on the next token, so a test can walk a text by repeated calls.
 * Tables of short texts pin down the edge cases first, and those parsers then serve as the
 * reference for the list readers on random texts. The random inputs come from constant seeds, so a
 * failing text appears again on the next run. The element tests share a fixture that owns the
 * parsed XML document, and their nodes stay valid only until its teardown.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "collada/internal/kcolladaelement.h"
#include "core/base/knumbertextfixed.h"

namespace zevude_2006_11_1 {
namespace {

// Rounds a value to single precision. Comparing two results of this function ignores digits a
// float can't hold, which matters for 0.4 but not for 1.5, as 1.5 is exact in both types.
float Single(double pValue) { return static_cast<float>(pValue); }

TEST(ColladaParse, DoubleReadsTheNearestDoubleAndMovesToTheNextToken) {
  struct Case {
    const char* text;
    double value;
    const char* rest;
  };
  const Case kCases[] = {
      {"1.5e-3", 0.0015, ""},
      {"2E+2", 200.0, ""},
      {"-.5", -0.5, ""},
      {"+1", 1.0, ""},          // a leading "+" is a sign
      {"1,5", 1.0, ""},         // the rest of the token is skipped
      {"0.1", 0.1, ""},
      {"0.2", 0.2, ""},                  // a material colour: not 0.20000000298023224
      {"1.5e-3 2", 0.0015, "2"},         // the exponent keeps the next number
      {"1.5x", Single(1.5), ""},         // another token: read as before, in single precision
      {"  \r\n 7 8", 7.0, "8"},
      {"3\r\n4", 3.0, "4"},
      {"", 0.0, ""},
  };
  // Both the value and the resting place of the cursor are checked. After "1.5e-3 2" the cursor
  // must stand on "2", with the blank already consumed, because callers loop until they see the
  // terminator.
  for (const Case& lCase : kCases) {
    const char* lCursor = lCase.text;
    EXPECT_EQ(ColladaParseDouble(&lCursor), lCase.value) << lCase.text;
    EXPECT_STREQ(lCursor, lCase.rest) << lCase.text;
  }
  const char* lNull = nullptr;
  EXPECT_EQ(ColladaParseDouble(&lNull), 0.0);
}

TEST(ColladaParse, DoubleSaturatesInsteadOfOverflowing) {
  // 400 nines exceed the largest double, about 1.8e308. The accepted range admits the largest
  // float, about 3.4e38, and rejects infinity.
  std::string lLong(400, '9');
  const char* lCursor = lLong.c_str();
  double lValue = ColladaParseDouble(&lCursor);
  EXPECT_TRUE(lValue > 1e38 && lValue < 1e39);
  EXPECT_STREQ(lCursor, "");
  // The exponent itself doesn't fit in 32 bits, so this also covers overflow while its digits are
  // gathered. The cursor must still get past the whole token to "5".
  const char* lHuge = "1e99999999999 5";
  lCursor = lHuge;
  lValue = ColladaParseDouble(&lCursor);
  EXPECT_TRUE(lValue > 1e38 && lValue < 1e39);
  EXPECT_STREQ(lCursor, "5");
  const char* lTiny = "1e-99999";
  lCursor = lTiny;
  EXPECT_EQ(ColladaParseDouble(&lCursor), 0.0);
}

// The reals' parser as first written: a double mantissa and divisor built
// digit by digit, for comparison with the parser's shortcut for plain numbers.
double DigitByDigit(const char* pText) {
  // Handles only leading spaces, one minus, digits and a point; other characters are passed over,
  // so exponents must not be given to it. For "-12.5" the mantissa grows to 125 and the divisor to
  // 10, which gives 12.5 and then -12.5.
  const char* lCursor = pText;
  while (*lCursor == ' ') ++lCursor;
  double lSign = 1.0;
  if (*lCursor == '-') {
    lSign = -1.0;
    ++lCursor;
  }
  // A zero divisor means that no point has been seen. Multiplying it by ten keeps it zero, so
  // digits before the point don't count as decimals; the point sets it to 1 and each later digit
  // scales it.
  double lMantissa = 0.0, lDivisor = 0.0;
  for (; *lCursor; ++lCursor) {
    if (*lCursor >= '0' && *lCursor <= '9') {
      lMantissa = lMantissa * 10.0 + (*lCursor - '0');
      lDivisor *= 10.0;
    } else if (*lCursor == '.') {
      lDivisor = 1.0;
    }
  }
  // The division happens once, at the end, so the result is rounded there and not at each decimal.
  // Applying the sign last makes a negative zero come out as -0.0.
  return (lDivisor != 0.0 ? lMantissa / lDivisor : lMantissa) * lSign;
}

// Common numbers of every length up to 15 digits and 9 decimals give, to the
// bit, the value of the digit-by-digit parser.
TEST(ColladaParse, CommonNumbersGiveTheDigitByDigitValue) {
  unsigned lSeed = 99;
  for (int i = 0; i < 200000; ++i) {
    lSeed = lSeed * 1103515245u + 12345u;
    // The shift drops the low bits of the generator, which vary least, and makes the number small
    // enough to stay positive as an int. The result is 0 to 6 digits before the point.
    const int lIntegral = static_cast<int>(lSeed >> 8) % 7;
    lSeed = lSeed * 1103515245u + 12345u;
    const int lDecimals = static_cast<int>(lSeed >> 8) % 10 - 1;  // -1: no point
    std::string lText = (lSeed & 1) ? "-" : "";
    for (int d = 0; d < lIntegral + std::max(lDecimals, 0); ++d) {
      lSeed = lSeed * 1103515245u + 12345u;
      // The point goes in just before the first decimal. With no decimals the loop ends before
      // reaching this position, so the case of a bare trailing point is handled after the loop.
      if (d == lIntegral && lDecimals >= 0) lText += '.';
      lText += static_cast<char>('0' + (lSeed >> 16) % 10);
    }
    // Without digits or a point the text would be empty or a lone minus, so one digit is supplied.
    if (lIntegral == 0 && lDecimals < 0) lText += "7";
    if (lDecimals == 0) lText += '.';
    const char* lCursor = lText.c_str();
    const double lValue = ColladaParseDouble(&lCursor);
    const double lExpected = DigitByDigit(lText.c_str());
    // Comparing bytes tells -0.0 from 0.0, which == treats as equal. Texts such as "-0.0" do occur
    // here.
    ASSERT_EQ(std::memcmp(&lValue, &lExpected, sizeof(double)), 0) << lText;
    ASSERT_EQ(*lCursor, 0) << lText;
  }
}

// The writer's array texts use the shared fixed formatter: it writes what
// KString(double) writes, for values of every magnitude, signs, ties and the
// special values.
// A random token of a real list: plain decimals of every length (the
// shortest texts of doubles have up to 17 digits), other number forms and
// junk.
std::string RandomRealToken(std::mt19937_64& pRandom) {
  // Forms that a shortcut for plain decimals must hand on or reject: exponents, doubled signs,
  // special values, out-of-range exponents and digits followed by junk.
  static const char* const kOthers[] = {"1.5e-3", "+2",    "-",      ".",     "inf",   "-INF",
                                        "1.#INF", "abc",   "1,5",    "5.",    ".5",    "nan",
                                        "--1",    "+-1",   "1e400",  "-1e-400", "2E+2", "0x10",
                                        "1.5.5",  "-0",    "+.5",    "7e",    "1#",    "1.2e+3x"};
  // About one token in five comes from the table; the others are built from digits below.
  if (pRandom() % 5 == 0) return kOthers[pRandom() % (sizeof kOthers / sizeof *kOthers)];
  std::string lText;
  if (pRandom() % 3 == 0) lText += pRandom() % 4 == 0 ? '+' : '-';
  // Three times in four there is a single digit before the point, otherwise 0 to 11 of them. With
  // up to 21 decimals, the digits can far exceed what a double holds exactly.
  const int lWhole = static_cast<int>(pRandom() % 4 == 0 ? pRandom() % 12 : 1);
  for (int k = 0; k < lWhole; ++k) lText += static_cast<char>('0' + pRandom() % 10);
  if (pRandom() % 6 != 0) {
    lText += '.';
    const int lDecimals = static_cast<int>(pRandom() % 22);
    for (int k = 0; k < lDecimals; ++k) lText += static_cast<char>('0' + pRandom() % 10);
  }
  // The text can be a sign alone, a point alone or even empty. An empty one adds no token to the
  // list, so callers can't expect as many values as they asked for tokens.
  return lText;
}

TEST(ColladaParse, WideRealListsReadEachTokenAsTheOneValueParser) {
  std::mt19937_64 lRandom(14);
  const char* const kBlanks[] = {" ", "\n", "\t", "  ", "\r\n", " \t "};
  for (int lList = 0; lList < 3000; ++lList) {
    std::string lText = lRandom() % 2 ? " " : "";
    // Some lists long enough to fill the reader's block of values once or
    // more, ending on either side of its edge.
    const int lCount = lList % 50 == 0 ? 250 + static_cast<int>(lRandom() % 800)
                                       : static_cast<int>(lRandom() % 60);
    for (int k = 0; k < lCount; ++k) {
      lText += RandomRealToken(lRandom);
      // A blank must follow each token but the last, or two tokens would run together. The last
      // gets one half of the time, so lists end both on a token and on a blank.
      if (k + 1 < lCount || lRandom() % 2) lText += kBlanks[lRandom() % 6];
    }
    std::vector<double> lRead;
    ColladaAppendWideRealList(lText.c_str(), lRead);
    // The one-value parser from token to token gives the same values.
    std::vector<double> lExpected;
    // The leading blanks are skipped by hand because the loop below tests only for the terminator:
    // a text of one space would otherwise count as a value. Later blanks are consumed by the
    // parser itself.
    const char* lCursor = lText.c_str();
    while (*lCursor == ' ' || *lCursor == '\t' || *lCursor == '\n' || *lCursor == '\r') ++lCursor;
    while (*lCursor) lExpected.push_back(ColladaParseDouble(&lCursor));
    // The sizes must agree before the loop indexes both vectors; a failed ASSERT leaves the test
    // here.
    ASSERT_EQ(lRead.size(), lExpected.size()) << lText;
    for (size_t k = 0; k < lRead.size(); ++k) {
      // The bits are compared as integers, since two NaNs are never equal as doubles and 0.0
      // equals -0.0.
      uint64_t lGot, lWant;
      std::memcpy(&lGot, &lRead[k], sizeof lGot);
      std::memcpy(&lWant, &lExpected[k], sizeof lWant);
      ASSERT_EQ(lGot, lWant) << "value " << k << " of: " << lText;
    }
  }
}

TEST(ColladaParse, IntListsReadEachTokenAsTheOneValueParser) {
  std::mt19937_64 lRandom(15);
  static const char* const kOthers[] = {"-3", "+4", "12a", "1-2", "x", "99999999999", "--5", "0007"};
  // The lone "\r" is deliberate input: the integer parser doesn't end a token there, so "1\r2"
  // reads as 12. The list reader has to join such digits in the same way.
  const char* const kBlanks[] = {" ", "\n", "\t", "  ", "\r\n", "\r"};
  for (int lList = 0; lList < 3000; ++lList) {
    std::string lText = lRandom() % 2 ? " " : "";
    const int lCount = lList % 50 == 0 ? 250 + static_cast<int>(lRandom() % 800)
                                       : static_cast<int>(lRandom() % 40);
    for (int k = 0; k < lCount; ++k) {
      if (lRandom() % 6 == 0) {
        lText += kOthers[lRandom() % (sizeof kOthers / sizeof *kOthers)];
      } else {
        // Ten digits can exceed 2147483647, so plain tokens also reach the saturating path, not
        // only the long one in the table.
        const int lDigits = 1 + static_cast<int>(lRandom() % 10);
        for (int d = 0; d < lDigits; ++d) lText += static_cast<char>('0' + lRandom() % 10);
      }
      if (k + 1 < lCount || lRandom() % 2) lText += kBlanks[lRandom() % 6];
    }
    std::vector<int32_t> lRead;
    ColladaAppendIntList(lText.c_str(), lRead);
    // The one-value parser from token to token, past the blanks between.
    std::vector<int32_t> lExpected;
    const char* lCursor = lText.c_str();
    // Blanks are skipped before each value, and the terminator is tested after that, so trailing
    // blanks add no value.
    for (;;) {
      while (*lCursor == ' ' || *lCursor == '\t' || *lCursor == '\n' || *lCursor == '\r') ++lCursor;
      if (!*lCursor) break;
      lExpected.push_back(ColladaParseInt(&lCursor));
    }
    ASSERT_EQ(lRead, lExpected) << lText;
  }
}

TEST(ColladaText, FixedNumbersAreThoseOfTheGeneralFormatter) {
  // 1/128 is exactly 0.0078125 and 3/128 exactly 0.0234375, both halfway between two sixth
  // decimals. The lower neighbour ends in an even digit for the first and an odd one for the
  // second, so rounding half to even and rounding half up give different texts. 8589934592 is
  // 2^33, approached from just below and passed on the negative side.
  std::vector<double> lValues = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0000005, -0.0000004, 0.0078125, 0.0234375,
                                 -0.0078125, 2.5e-7, 1e-300, -1e-320, 8589934591.999999, 8589934592.0,
                                 -8589934592.5, 1e300, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::nan(""), 123456.1234565};
  uint64_t lSeed = 12345;
  // Each round adds two values: one made from a bit pattern and one on the 1/128 grid. The grid
  // value uses the top 24 bits less 2^23, so it runs from -65536 to just under 65536.
  for (int i = 0; i < 300000; ++i) {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    // Nine times in ten the sign and fraction bits are kept and the exponent field becomes 990 to
    // 1069. With the bias of 1023 that means magnitudes from 2^-33 up to just under 2^47. The
    // tenth pattern stays raw and may be a NaN, an infinity or a subnormal.
    uint64_t lBits = lSeed;
    // Exponents around the useful range, and every 64-bit pattern now and then.
    if (i % 10) lBits = (lBits & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(990 + (lSeed >> 20) % 80) << 52);
    double lValue;
    std::memcpy(&lValue, &lBits, sizeof(lValue));
    lValues.push_back(lValue);
    // Values on a 2^-7 grid land exactly halfway between two sixth decimals.
    lValues.push_back(static_cast<double>(static_cast<int64_t>(lSeed >> 40) - (1 << 23)) / 128.0);
  }
  for (double lValue : lValues) {
    std::string lText;
    AppendFixed(lText, lValue);
    // The std::string copies the characters while the temporary KString still exists.
    ASSERT_EQ(lText, std::string(KString(lValue).Buffer())) << lValue;
  }
}

TEST(ColladaParse, IntSkipsWhatIsNoDigitAndStopsAtBlanks) {
  struct Case {
    const char* text;
    int value;
    const char* rest;
  };
  // Non-digits are dropped rather than ending the token, so "1.5" gives 15, and a minus anywhere
  // negates the whole, so "12-3" gives -123. Too many digits stop at the largest 32-bit integer.
  const Case kCases[] = {
      {"1.5", 15, ""},       {"12-3", -123, ""}, {"  -7\n8", -7, "8"},
      {"1\r2", 12, ""},      {"4 \t 5", 4, "5"},  {"99999999999999", 2147483647, ""},
  };
  for (const Case& lCase : kCases) {
    const char* lCursor = lCase.text;
    EXPECT_EQ(ColladaParseInt(&lCursor), lCase.value) << lCase.text;
    EXPECT_STREQ(lCursor, lCase.rest) << lCase.text;
  }
  const char* lNull = nullptr;
  EXPECT_EQ(ColladaParseInt(&lNull), 0);
  EXPECT_EQ(lNull, nullptr);
}

TEST(ColladaParse, IntPowerAndTokens) {
  EXPECT_EQ(IntPower(10.0, 3), 1000.0);
  EXPECT_EQ(IntPower(2.0, 0), 1.0);
  EXPECT_EQ(IntPower(2.0, -2), 0.25);
  const char* lCursor = "  alpha\tbeta \n";
  EXPECT_EQ(ColladaNextToken(&lCursor), "alpha");
  EXPECT_EQ(ColladaNextToken(&lCursor), "beta");
  // At the end of the text the result is an empty token, which a loop can use to stop.
  EXPECT_EQ(ColladaNextToken(&lCursor), "");
}

TEST(ColladaParse, ListsOverwriteThenAppend) {
  // The vector starts longer than the list to show that parsing overwrites from the front and
  // never shrinks it: 1 2 3 replace the first three nines and two remain. The return value counts
  // the items read, not the size of the vector.
  std::vector<double> lValues(5, 9.0);
  EXPECT_EQ(ColladaParseDoubleList("1 2 3 ", lValues), 3);
  ASSERT_EQ(lValues.size(), 5u);
  EXPECT_EQ(lValues[0], 1.0);
  EXPECT_EQ(lValues[2], 3.0);
  EXPECT_EQ(lValues[3], 9.0);
  EXPECT_EQ(lValues[4], 9.0);
  // A text of blanks holds no item: an empty array as a writer writes it.
  std::vector<double> lBlank;
  EXPECT_EQ(ColladaParseDoubleList("\n", lBlank), 0);
  EXPECT_EQ(ColladaParseDoubleList(" \t\r\n ", lBlank), 0);
  EXPECT_TRUE(lBlank.empty());
  EXPECT_EQ(ColladaParseDoubleList(nullptr, lBlank), 0);
  EXPECT_EQ(ColladaParseDoubleList("", lBlank), 0);
  std::vector<KString> lNoNames;
  EXPECT_EQ(ColladaParseNameList("\n  \n", lNoNames), 0);
  std::vector<float> lReals;
  ColladaAppendRealList("\n", lReals);
  ColladaAppendRealList(" \n 1.5\n", lReals);
  EXPECT_EQ(lReals, (std::vector<float>{1.5f}));
  std::vector<int32_t> lIndices;
  ColladaAppendIntList("\n", lIndices);
  ColladaAppendIntList("\n 4 5 \n", lIndices);
  EXPECT_EQ(lIndices, (std::vector<int32_t>{4, 5}));

  std::vector<int> lInts;
  EXPECT_EQ(ColladaParseIntList("0 1 2 3", lInts), 4);
  EXPECT_EQ(lInts[3], 3);
  std::vector<KgeVector2> lPairs;
  // With a stride of 3 the third number of each group is passed over, so the pairs are (1, 2) and
  // (3, 4).
  EXPECT_EQ(ColladaParseVector2List("1 2 9 3 4 9", lPairs, 3), 2);
  EXPECT_EQ(lPairs[1].u, 3.0);
  EXPECT_EQ(lPairs[1].v, 4.0);
  std::vector<KgeTVector> lVectors;
  EXPECT_EQ(ColladaParseVector3List("1 2 3 4 5 6", lVectors), 2);
  EXPECT_EQ(lVectors[1][2], 6.0);
  // The text supplies three components per vector; the fourth is set to zero.
  EXPECT_EQ(lVectors[1][3], 0.0);
  std::vector<KgeRGBAVector> lColors;
  // Components are clamped to 0 to 1, so 2 becomes 1 and -1 becomes 0, and alpha is filled in as
  // 1.
  EXPECT_EQ(ColladaParseRGBList("2 0.5 -1", lColors), 1);
  EXPECT_EQ(lColors[0].red, 1.0);
  EXPECT_EQ(lColors[0].green, 0.5);
  EXPECT_EQ(lColors[0].blue, 0.0);
  EXPECT_EQ(lColors[0].alpha, 1.0);
  lColors.clear();
  EXPECT_EQ(ColladaParseRGBAList("0.25 0.5 0.75 2", lColors), 1);
  EXPECT_EQ(lColors[0].alpha, 1.0);
  std::vector<KString> lNames;
  EXPECT_EQ(ColladaParseNameList("hip knee\nfoot", lNames), 3);
  EXPECT_EQ(lNames[2], "foot");
}

TEST(ColladaParse, ColorKeepsOnlyAMissingAlpha) {
  // Two numbers leave blue and alpha without a value: blue becomes 0, while alpha stays opaque.
  KgeRGBAVector lColor = ColladaParseColor("0.5 0.25");
  EXPECT_EQ(lColor.red, 0.5);
  EXPECT_EQ(lColor.green, 0.25);
  EXPECT_EQ(lColor.blue, 0.0);
  EXPECT_EQ(lColor.alpha, 1.0);
  lColor = ColladaParseColor(nullptr);
  // A sum of 4 is what opaque white gives, with each component at 1.
  EXPECT_EQ(lColor.red + lColor.green + lColor.blue + lColor.alpha, 4.0);
  lColor = ColladaParseColor("0.1 0.2 0.3 0.5");
  EXPECT_EQ(lColor.alpha, 0.5);
}

TEST(ColladaParse, MatricesAreTransposedOnTheWayInAndOut) {
  const char* lText = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
  const char* lCursor = lText;
  KgeMatrix lMatrix;
  ColladaParseMatrix(&lCursor, lMatrix);
  // The text runs row by row, while the matrix keeps the translation in elements 12 to 14. The
  // fourth number, row 0 column 3, therefore lands in m[12], and the fifth, row 1 column 0, in
  // m[1].
  EXPECT_EQ(lMatrix.m[12], 4.0);  // translation x
  EXPECT_EQ(lMatrix.m[13], 8.0);
  EXPECT_EQ(lMatrix.m[14], 12.0);
  EXPECT_EQ(lMatrix.m[1], 5.0);
  KString lOut;
  ColladaMatrixToText(lMatrix, lOut);
  EXPECT_STREQ(lOut.Buffer(),
               "1 2 3 4 5 6 7 8 "
               "9 10 11 12 13 14 15 16\n");
  std::vector<KgeMatrix> lMatrices;
  EXPECT_EQ(ColladaParseMatrixList(lText, lMatrices), 1);
  // Transposing alone would put 13 in m[3] and 16 in m[15]. The list reader instead gives 0 and 1
  // there, whereas the single-matrix reader above kept 13 and 16, as its written text shows.
  EXPECT_EQ(lMatrices[0].m[3], 0.0);
  EXPECT_EQ(lMatrices[0].m[15], 1.0);
}

// A parsed fragment of elements for the look-up and source tests.
class ColladaElementTest : public ::testing::Test {
 protected:
  // Returns the root element, or null if libxml2 yields no document, so tests assert on it before
  // use. The fixture keeps ownership, and callers must not free the nodes. Call it once per test,
  // because mDocument holds a single document.
  xmlNode* Parse(const char* pText) {
    mDocument = xmlReadMemory(pText, static_cast<int>(std::strlen(pText)), "fragment.xml", nullptr,
                              XML_PARSE_NONET);
    return mDocument ? xmlDocGetRootElement(mDocument) : nullptr;
  }
  // Runs even when an ASSERT has ended the test early, so the tree is released on that path too.
  void TearDown() override {
    if (mDocument) xmlFreeDoc(mDocument);
  }
  xmlDoc* mDocument = nullptr;
};

TEST_F(ColladaElementTest, AttributesLookUpsAndUrls) {
  xmlNode* lRoot = Parse(
      "<mesh><input semantic='A' offset='2' set='1'/><source id='s1'/><source id='s2'/>"
      "<instance url='lib.dae#geo'/><input semantic='B'/><technique profile='MAYA'/></mesh>");
  ASSERT_NE(lRoot, nullptr);
  xmlNode* lInput = ColladaFindChildByName(lRoot, "input");
  EXPECT_EQ(ColladaGetAttribute(lInput, "semantic"), "A");
  EXPECT_EQ(ColladaGetAttribute(lInput, "missing"), "");
  EXPECT_EQ(ColladaGetInputOffset(lInput), 2);
  std::vector<xmlNode*> lInputs;
  ColladaFindChildrenByName(lRoot, "input", lInputs);
  ASSERT_EQ(lInputs.size(), 2u);
  // The second input has no offset attribute, which reads as 0.
  EXPECT_EQ(ColladaGetInputOffset(lInputs[1]), 0);
  EXPECT_EQ(ColladaGetAttribute(ColladaFindChildById(lRoot, "s2"), "id"), "s2");
  EXPECT_EQ(ColladaFindChildById(lRoot, ""), nullptr);
  ColladaUrl lUrl = ColladaGetUrl(ColladaFindChildByName(lRoot, "instance"));
  EXPECT_EQ(lUrl.url, "lib.dae#geo");
  // The fragment is the part after "#", while url keeps the whole text.
  EXPECT_EQ(lUrl.fragment, "geo");
  EXPECT_EQ(ColladaGetUrl(lInput).url, "");
  EXPECT_EQ(ColladaGetUrl(nullptr).fragment, "");
  EXPECT_NE(ColladaFindTechniqueByProfile(lRoot, "MAYA"), nullptr);
  EXPECT_EQ(ColladaFindTechniqueByProfile(lRoot, "OTHER"), nullptr);
  EXPECT_EQ(ColladaFindChildByName(nullptr, "input"), nullptr);
}

TEST_F(ColladaElementTest, SourcesReadAsTheirAccessorsSay) {
  xmlNode* lRoot = Parse(
      "<mesh>"
      "<source id='generic'><array type='float'>1 2</array><float_array>7 8</float_array>"
      "<technique_common><accessor count='1' stride='2'/></technique_common></source>"
      "<source id='uv3'><float_array>1 2 9 3 4 9</float_array>"
      "<technique_common><accessor count='2' stride='3'/></technique_common></source>"
      "<source id='uv1'><float_array>1 2</float_array>"
      "<technique_common><accessor count='2' stride='1'/></technique_common></source>"
      "<source id='rgba'><float_array>0.1 0.2 0.3 0.4</float_array>"
      "<technique_common><accessor count='1'/></technique_common></source>"
      "<source id='rgb2'><float_array>0.1 0.2</float_array>"
      "<technique_common><accessor count='1' stride='2'/></technique_common></source>"
      "<source id='nocount'><float_array>0.1 0.2 0.3</float_array>"
      "<technique_common><accessor count='' stride='3'/></technique_common></source>"
      "<source id='names'><Name_array>a b c d</Name_array>"
      "<technique_common><accessor count='2' stride='2'/></technique_common></source>"
      "<source id='idrefs'><IDREF_array>joint1 joint2</IDREF_array>"
      "<technique_common><accessor count='2'/></technique_common></source>"
      "<source id='big'><float_array>1 2 3</float_array>"
      "<technique_common><accessor count='2000000000' stride='3'/></technique_common></source>"
      "</mesh>");
  ASSERT_NE(lRoot, nullptr);
  // Looks up a source by id in the parsed mesh. An id that isn't found would reach the readers as
  // whatever the look-up returns, so the ids must match the XML above.
  auto Source = [&](const char* pId) { return ColladaFindChildById(lRoot, pId); };

  std::vector<double> lDoubles;
  EXPECT_TRUE(ColladaReadDoubleSource(Source("generic"), lDoubles));
  EXPECT_EQ(lDoubles[0], 1.0);  // the generic array stands first
  std::vector<KgeVector2> lPairs;
  EXPECT_TRUE(ColladaReadVector2Source(Source("uv3"), lPairs));
  // Count 2 and stride 3 over "1 2 9 3 4 9" make the second pair start at the fourth number.
  EXPECT_EQ(lPairs[1].u, 3.0);
  // A stride of 1 can't supply both u and v, so the read is refused although the array has two
  // numbers.
  EXPECT_FALSE(ColladaReadVector2Source(Source("uv1"), lPairs));
  std::vector<KgeRGBAVector> lColors;
  EXPECT_TRUE(ColladaReadColorSource(Source("rgba"), lColors));
  EXPECT_EQ(Single(lColors[0].alpha), Single(0.4));
  EXPECT_FALSE(ColladaReadColorSource(Source("rgb2"), lColors));
  // Emptied first so that the check below shows what the next read adds: it succeeds but yields no
  // colour.
  lColors.clear();
  EXPECT_TRUE(ColladaReadColorSource(Source("nocount"), lColors));
  EXPECT_TRUE(lColors.empty());
  std::vector<KString> lNames;
  EXPECT_TRUE(ColladaReadNameSource(Source("names"), lNames));
  // The accessor's count of 2 times its stride of 2 gives four names.
  EXPECT_EQ(lNames.size(), 4u);
  // Id references read as names.
  EXPECT_TRUE(ColladaReadNameSource(Source("idrefs"), lNames));
  // The vector held four names before this read and has two after it, so a source read leaves no
  // old entries behind, unlike the list parsers.
  ASSERT_EQ(lNames.size(), 2u);
  EXPECT_EQ(lNames[1], "joint2");
  std::vector<KgeTVector> lVectors;
  // The accessor claims 2000000000 vectors of 3, or 6000000000 numbers, which overflows 32 bits,
  // while the array holds three. The read must fail and leave the vector empty instead of sizing
  // it from the claim.
  EXPECT_FALSE(ColladaReadVector3Source(Source("big"), lVectors));
  EXPECT_TRUE(lVectors.empty());
  EXPECT_FALSE(ColladaReadDoubleSource(Source("big"), lDoubles));
  EXPECT_FALSE(ColladaReadDoubleSource(nullptr, lDoubles));
}

}  // namespace
}  // namespace zevude_2006_11_1
