#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fbx/internal/kfbxfieldsection.h"
#include "core/base/knumbertextparse.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::Bytes;
using testing_fbx::BytesText;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;
using testing_fbx::TextBytes;
using testing_fbx::WriteNumberLists;

const std::string kHeader6100 =
    "; FBX 6.1.0 project file\n; " + std::string(52, '-') + "\n\n";

// The text after the header comment.
std::string Body(const Bytes& pFile) { return BytesText(pFile).substr(kHeader6100.size()); }

TEST(FbxAsciiHeader, WrittenAsThreeCommentLines) {
  MemoryWriter lWriter(false);
  EXPECT_EQ(BytesText(lWriter.Finish()), kHeader6100);
  MemoryWriter lOld(false, 5800);
  EXPECT_EQ(BytesText(lOld.Finish()).substr(0, 25), "; FBX 5.8.0 project file\n");
}

TEST(FbxAsciiHeader, LinesAndTheirVersions) {
  struct Case {
    const char* mLine;
    int mVersion;  // -1: not a header line
  };
  const Case kCases[] = {
      {"; FBX 6.1.0 project file\n", 6100},
      {"; FBX 5.8 project file\n", 5800},
      {"; Zarorer 4.5 project file\n", 4050},
      {"; Zarorer 2.7 Project FILE\r\n", 2001},
      {"; Zarorer 1.5 project file\n", 1000},
      {"; Zarorer 4.1 project file\n", 4001},
      {"; Zarorer 5.2 project file\n", 5200},
      {"; zarorer 4.5 project file\n", 4500},
      {"; FBX 6.12.345 project file\n", 6245},
      {"; FBX 6.1.0 project\n", -1},
      {"# FBX 6.1.0 project file\n", -1},
      {"; FBX 6,1,0 project file\n", -1},
      {"; FBX 6.1.0 projects file\n", -1},
      {"; FBX 99999999999.1.0 project file\n", 1000000100},
      {"", -1},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLine);
    Bytes lText = TextBytes(std::string(lCase.mLine) + "A: 1\n");
    KFbxFieldFile lFbx;
    lFbx.GetBaseFile()->OpenMemory(lText.data(), lText.size(), false);
    lFbx.SetVersion(1);
    EXPECT_EQ(lFbx.ReadAsciiHeader(), lCase.mVersion >= 0);
    EXPECT_EQ(lFbx.GetVersion(), lCase.mVersion >= 0 ? lCase.mVersion : 1);
    EXPECT_EQ(lFbx.GetCurrentFile()->Tell(), 0);
  }
}

TEST(FbxAsciiWrite, FieldLinesValuesAndBlocks) {
  MemoryWriter lWriter(false);
  lWriter->FieldWriteBegin("Model");
  lWriter->FieldWriteString("Model::Cube");
  lWriter->FieldWriteString("Mesh");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("Version");
  lWriter->FieldWriteInt(232);
  lWriter->FieldWriteEnd();
  lWriter->WriteComment(" a comment");
  lWriter->FieldWriteBegin("Values");
  lWriter->FieldWriteFloat(1.5f);
  lWriter->FieldWriteFloat(100.0f);
  lWriter->FieldWriteFloat(0.0f);
  lWriter->FieldWriteFloat(-0.25f);
  lWriter->FieldWriteDouble(0.1);
  lWriter->FieldWriteDouble(1e-300);
  lWriter->FieldWriteDouble(123456789012345678.0);
  lWriter->FieldWriteLongLong(-5000000000LL);
  lWriter->FieldWriteChar('Y');
  lWriter->FieldWriteRaw("raw", 3);
  lWriter->FieldWriteString("");
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("Empty");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->WriteComment("");
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("Time");
  lWriter->FieldWriteTime(KTime(46186158000LL));
  lWriter->FieldWriteEnd();
  EXPECT_EQ(Body(lWriter.Finish()),
            "Model: \"Model::Cube\", \"Mesh\" {\n"
            "    Version: 232\n"
            "    ; a comment\n"
            "    Values: 1.5,100,0,-0.25,0.1,1e-300,1.23456789012346e+17,-5000000000,Y, \"\"\n"
            "    Empty:  {\n"
            "    }\n"
            "    \n"
            "}\n"
            "Time: 46186158000\n");
}

TEST(FbxAsciiWrite, DoublesAreWrittenAsPrintfPercent15g) {
  // Shortest and 15-digit forms, both exponent styles and their limits,
  // zeros, subnormals, the largest values, halves rounded to even, values
  // rounding up to the next power of ten, then seeded random bit patterns,
  // decimal fractions and magnitudes from 1e-8 to 1e16; singly and through
  // the whole-array write.
  std::vector<double> lValues = {0.0,   -0.0,   0.1,   1.0 / 3, 1e15,   1e14,    999999999999999.0,
                                 1e16,  1e-4,   1e-5,  1.5e-5,  1e100,  1e-100,  5e-324,
                                 2.2250738585072014e-308,      1.7976931348623157e308,
                                 123456789012345.6, 0.000123456789012345678,
                                 123456789012342.5, 123456789012343.5, -12345678901234.25,
                                 999999999999999.5, 9.999999999999999e-5, 9.9999999999999995e-8,
                                 1e-7,  -0.5,   1.0,   -1.0,    2.0,    100.0,   -7.0,
                                 123456789012345.0, -999999999999999.0, 4503599627370496.0,
                                 -1e15, 0.5e-300, -0.0, 1e-320, 9007199254740993.0};
  uint64_t lSeed = 12345;
  for (int i = 0; i < 3000; ++i) {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    double lBits;
    const uint64_t lPattern = lSeed ^ (lSeed >> 29);
    std::memcpy(&lBits, &lPattern, sizeof lBits);
    if (std::isfinite(lBits)) lValues.push_back(lBits);
    lValues.push_back(static_cast<double>(static_cast<int64_t>(lSeed >> 20) % 2000001 - 1000000) /
                      std::pow(10.0, static_cast<int>(lSeed % 17)));
    lValues.push_back(std::pow(10.0, static_cast<double>((lSeed >> 7) % 2400) / 100.0 - 8.0));
  }
  for (const bool lWhole : {false, true}) {
    MemoryWriter lWriter(false);
    std::string lExpected = "V: ";
    for (size_t i = 0; i < lValues.size(); ++i) {
      char lText[64];
      std::snprintf(lText, sizeof lText, "%.15g", lValues[i]);
      lExpected += (i ? "," : "") + std::string(lText);
    }
    lWriter->FieldWriteBegin("V");
    if (lWhole) {
      lWriter->FieldWriteDoubleArray(lValues.data(), static_cast<int>(lValues.size()));
    } else {
      for (double lValue : lValues) lWriter->FieldWriteDouble(lValue);
    }
    lWriter->FieldWriteEnd();
    // Long lines wrap: compare without the wrapping.
    std::string lBody;
    for (char c : Body(lWriter.Finish())) {
      if (c != '\n' && c != ' ') lBody += c;
    }
    std::string lWithoutBlanks;
    for (char c : lExpected) {
      if (c != ' ') lWithoutBlanks += c;
    }
    EXPECT_EQ(lBody, lWithoutBlanks) << lWhole;
  }
}

TEST(FbxAsciiWrite, SinglesAreWrittenInTheShortestTextOfTheirFloat) {
  // A double value holding a float (a curve's value) is written in the
  // shortest text that reads back as that float, laid out as "%.15g" lays
  // out digits; binary files hold the same widened double either way.
  struct Case {
    float value;
    const char* text;
  };
  const Case kCases[] = {
      {0.63f, "0.63"},
      {1.007939f, "1.007939"},
      {0.1f, "0.1"},
      {-2.25f, "-2.25"},
      {0.5f, "0.5"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-7.0f, "-7"},
      {100.0f, "100"},
      {16777216.0f, "16777216"},
      {16777218.0f, "16777218"},
      {1.2345679e14f, "1.2345679e+14"},
      {1234567.5f, "1234567.5"},
      {0.0001f, "0.0001"},
      {1e-5f, "1e-05"},
      {1e16f, "1e+16"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  MemoryWriter lText(false);
  MemoryWriter lBinary(true);
  MemoryWriter lBinaryDouble(true);
  std::string lExpected = "V: ";
  for (const Case& lCase : kCases) {
    lExpected += std::string(&lCase == kCases ? "" : ",") + lCase.text;
  }
  lText->FieldWriteBegin("V");
  lBinary->FieldWriteBegin("V");
  lBinaryDouble->FieldWriteBegin("V");
  for (const Case& lCase : kCases) {
    lText->FieldWriteFloatAsDouble(lCase.value);
    lBinary->FieldWriteFloatAsDouble(lCase.value);
    lBinaryDouble->FieldWriteDouble(static_cast<double>(lCase.value));
  }
  lText->FieldWriteEnd();
  lBinary->FieldWriteEnd();
  lBinaryDouble->FieldWriteEnd();
  std::string lBody;
  for (char c : Body(lText.Finish())) {
    if (c != '\n' && c != ' ') lBody += c;
  }
  lExpected.erase(std::remove(lExpected.begin(), lExpected.end(), ' '), lExpected.end());
  EXPECT_EQ(lBody, lExpected);
  EXPECT_TRUE(lBinary.Finish() == lBinaryDouble.Finish());

  // A NaN is written as a double NaN is.
  MemoryWriter lNanSingle(false);
  MemoryWriter lNanDouble(false);
  lNanSingle->FieldWriteBegin("V");
  lNanSingle->FieldWriteFloatAsDouble(std::numeric_limits<float>::quiet_NaN());
  lNanSingle->FieldWriteEnd();
  lNanDouble->FieldWriteBegin("V");
  lNanDouble->FieldWriteDouble(static_cast<double>(std::numeric_limits<float>::quiet_NaN()));
  lNanDouble->FieldWriteEnd();
  EXPECT_EQ(Body(lNanSingle.Finish()), Body(lNanDouble.Finish()));

  // Seeded random floats of every exponent, subnormals among them: each
  // text reads back (as a double, narrowed) to its float, is no longer than
  // "%.15g" of the widened value, and holds as many digits as to_chars'
  // shortest text.
  uint64_t lSeed = 987654321;
  MemoryWriter lRandom(false);
  std::vector<float> lValues;
  for (int i = 0; i < 4000; ++i) {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t lPattern = static_cast<uint32_t>(lSeed >> 32) & (i % 4 == 0 ? 0x807FFFFFu : 0xFFFFFFFFu);
    float lValue;
    std::memcpy(&lValue, &lPattern, sizeof lValue);
    if (std::isfinite(lValue)) lValues.push_back(lValue);
  }
  lRandom->FieldWriteBegin("V");
  for (float lValue : lValues) lRandom->FieldWriteFloatAsDouble(lValue);
  lRandom->FieldWriteEnd();
  std::string lAll;
  for (char c : Body(lRandom.Finish())) {
    if (c != '\n' && c != ' ') lAll += c;
  }
  ASSERT_EQ(lAll.compare(0, 2, "V:"), 0);
  size_t lAt = 2;
  for (float lValue : lValues) {
    const size_t lEnd = std::min(lAll.find(',', lAt), lAll.size());
    const std::string lToken = lAll.substr(lAt, lEnd - lAt);
    lAt = lEnd + 1;
    double lRead = 0.0;
    const auto lResult = std::from_chars(lToken.data(), lToken.data() + lToken.size(), lRead);
    ASSERT_EQ(lResult.ptr, lToken.data() + lToken.size()) << lToken;
    EXPECT_EQ(static_cast<float>(lRead), lValue) << lToken;
    EXPECT_EQ(std::signbit(lRead), std::signbit(lValue)) << lToken;
    char lWide[64];
    std::snprintf(lWide, sizeof lWide, "%.15g", static_cast<double>(lValue));
    EXPECT_LE(lToken.size(), std::strlen(lWide)) << lToken << " " << lWide;
    char lShortest[64];
    const auto lEndShortest = std::to_chars(lShortest, lShortest + sizeof lShortest, lValue).ptr;
    auto Digits = [](const char* pBegin, const char* pEnd) {
      // Significant digits: those before an exponent, without leading zeros
      // or (in a whole number) trailing ones.
      std::string lDigits;
      for (const char* p = pBegin; p < pEnd && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && (*p != '0' || !lDigits.empty())) lDigits += *p;
      }
      while (!lDigits.empty() && lDigits.back() == '0') lDigits.pop_back();
      return lDigits;
    };
    EXPECT_EQ(Digits(lToken.data(), lToken.data() + lToken.size()), Digits(lShortest, lEndShortest))
        << lToken << " " << std::string(lShortest, lEndShortest);
  }
}

TEST(FbxAsciiWrite, TimesBeforeVersion2001AreSeconds) {
  MemoryWriter lWriter(false, 2000);
  lWriter->FieldWriteBegin("Time");
  lWriter->FieldWriteTime(KTime(46186158000LL * 3 / 2));
  lWriter->FieldWriteEnd();
  const Bytes lFile = lWriter.Finish();
  EXPECT_EQ(BytesText(lFile).substr(BytesText(lFile).size() - 10), "Time: 1.5\n");
}

TEST(FbxAsciiWrite, NamesArePutInQuotesWhenTheyWouldNotReadBack) {
  struct Case {
    const char* mName;
    const char* mLine;
  };
  const Case kCases[] = {
      {"Plain", "Plain: \n"},         {"Two words", "\"Two words\": \n"},
      {"a:b", "\"a:b\": \n"},         {"x,y", "\"x,y\": \n"},
      {"at@", "\"at@\": \n"},         {"semi;", "\"semi;\": \n"},
      {"tab\t", "\"tab\t\": \n"},     {"\"open", "\"open\": \n"},
      {"close\"", "\"close\": \n"},   {"\"both\"", "\"both\": \n"},
      {"in\"side", "in\"side: \n"},   {"brace{", "\"brace{\": \n"},
      {"", ": \n"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    MemoryWriter lWriter(false);
    lWriter->FieldWriteBegin(lCase.mName);
    lWriter->FieldWriteEnd();
    EXPECT_EQ(Body(lWriter.Finish()), lCase.mLine);
  }
}

// The lines of a field of 20 values "1000000" written at pDepth.
std::vector<std::string> WrappedLines(int pDepth) {
  MemoryWriter lWriter(false);
  for (int d = 0; d < pDepth; ++d) {
    lWriter->FieldWriteBegin("B");
    lWriter->FieldWriteBlockBegin();
  }
  lWriter->FieldWriteBegin("Key");
  for (int i = 0; i < 20; ++i) lWriter->FieldWriteInt(1000000);
  lWriter->FieldWriteEnd();
  std::vector<std::string> lLines;
  std::string lText = Body(lWriter.Written());
  size_t lStart = 0;
  for (size_t i = 0; i < lText.size(); ++i) {
    if (lText[i] != '\n') continue;
    lLines.push_back(lText.substr(lStart, i - lStart));
    lStart = i + 1;
  }
  return std::vector<std::string>(lLines.end() - 2, lLines.end());
}

TEST(FbxAsciiWrite, LongValueListsWrapWithDepthSquaredPlusFour) {
  // The column starts at d*d+4 whatever the name; "1000000" adds 7, each
  // later ",1000000" 8: after 15 values it passes 120 (123 at d = 0, 127 at
  // d = 2) and the list goes on, after a line end, at d*d+4 spaces.
  std::string lFifteen = "1000000";
  for (int i = 0; i < 14; ++i) lFifteen += ",1000000";
  std::string lFive;
  for (int i = 0; i < 5; ++i) lFive += ",1000000";
  EXPECT_EQ(WrappedLines(0), (std::vector<std::string>{"Key: " + lFifteen, "    " + lFive}));
  EXPECT_EQ(WrappedLines(2),
            (std::vector<std::string>{"        Key: " + lFifteen, "        " + lFive}));
  const std::vector<std::string> lDeep = WrappedLines(3);
  EXPECT_EQ(lDeep[1].find_first_not_of(' '), 13u);
}

TEST(FbxAsciiWrite, WholeArraysWriteTheTextOfValueByValueWrites) {
  // Lists of over 2 MB of text (past the 1 MB write buffer twice),
  // at depths whose wrap indentation is short, long, and past the wrap
  // column itself (depth 11: 125 spaces), and an array without an open
  // field (the error and the one value written with it).
  std::vector<double> lDoubles(120000);
  std::vector<int> lInts(120000);
  for (size_t i = 0; i < lDoubles.size(); ++i) {
    lDoubles[i] = static_cast<double>(i) * 0.37 - 5000.0 + (i % 7 == 0 ? 1e-9 : 0.0);
    lInts[i] = static_cast<int>(i * 2654435761u);
  }
  const auto lWrite = [&](bool pWhole, int pDepth, bool pOpenField) {
    MemoryWriter lWriter(false);
    for (int d = 0; d < pDepth; ++d) {
      lWriter->FieldWriteBegin("Outer");
      lWriter->FieldWriteBlockBegin();
    }
    if (pOpenField) lWriter->FieldWriteBegin("Values");
    const int lError = WriteNumberLists(lWriter.File(), lDoubles, lInts, pWhole);
    if (pOpenField) lWriter->FieldWriteEnd();
    for (int d = 0; d < pDepth; ++d) {
      lWriter->FieldWriteBlockEnd();
      lWriter->FieldWriteEnd();
    }
    return std::make_pair(lWriter.Finish(), lError);
  };
  for (const int lDepth : {0, 2, 11}) {
    for (const bool lOpenField : {true, false}) {
      SCOPED_TRACE(std::to_string(lDepth) + (lOpenField ? " open" : " not open"));
      const auto lByValue = lWrite(false, lDepth, lOpenField);
      const auto lWhole = lWrite(true, lDepth, lOpenField);
      EXPECT_EQ(lWhole.second, lByValue.second);
      EXPECT_EQ(lWhole.second < 0, lOpenField);
      EXPECT_TRUE(lWhole.first == lByValue.first);
      if (lOpenField) {
        EXPECT_GT(lWhole.first.size(), size_t(2) << 20);
      }
    }
  }
}

TEST(FbxAsciiWrite, TextsAreWrittenLiterally) {
  MemoryWriter lWriter(false);
  lWriter->FieldWriteBegin("100%d");
  lWriter->FieldWriteString("%s%n%%");
  lWriter->FieldWriteEnd();
  lWriter->WriteComment("%s");
  EXPECT_EQ(Body(lWriter.Finish()), "100%d: \"%s%n%%\"\n;%s\n");
}

// Reading ---------------------------------------------------------------------------------

const char* const kText =
    "; FBX 6.1.0 project file\n"
    "; a comment line\n"
    "   ; an indented comment with { a brace\n"
    "\n"
    "Pairs: 1,2\n"
    "Spaced: 1, 2\n"
    "Quoted: \"\", \"a b\", ,,\"c\"\n"
    "Colon   : 5\n"
    "\"Quoted Name\": \"{not a block}\", 3\n"
    "Tiny: 1e-310,1e-40,1e400,-1e400,+2.5,abc\n"
    "Ints: 3.7,-12abc,99999999999,-99999999999\n"
    "Percent: \"100%s%d\"\n"
    "Model: \"Model::Cube\", \"Mesh\" {\n"
    "    Inner: 1\n"
    "    Deeper:  {\n"
    "        Leaf: \"}\"\n"
    "    }\n"
    "    Wrapped: 1,2,\n"
    "        3,4\n"
    "}\n"
    "Model: \"Model::Second\" {\n"
    "}\n"
    "Last: 7";

void ExpectTextRead(const Bytes& pFile) {
  MemoryReader lReader(pFile);
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  EXPECT_FALSE(f.IsBinary());
  EXPECT_EQ(f.GetVersion(), 6100);

  ASSERT_TRUE(f.FieldReadBegin("Pairs"));
  EXPECT_EQ(f.FieldReadGetType(), 'S');
  EXPECT_EQ(f.FieldReadGetCount(), 2);
  EXPECT_EQ(f.FieldReadInt(), 1);
  EXPECT_EQ(f.FieldReadInt(), 2);
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBegin("Spaced"));
  EXPECT_EQ(f.FieldReadGetCount(), 2);
  EXPECT_EQ(f.FieldReadDouble(), 1.0);
  EXPECT_EQ(f.FieldReadDouble(), 2.0);
  f.FieldReadEnd();

  ASSERT_TRUE(f.FieldReadBegin("Quoted"));
  ASSERT_EQ(f.FieldReadGetCount(), 3);
  EXPECT_STREQ(f.FieldReadString(), "");
  EXPECT_STREQ(f.FieldReadString(), "a b");
  EXPECT_STREQ(f.FieldReadString(), "c");
  f.FieldReadEnd();

  EXPECT_EQ(f.FieldReadInt("Colon", 0), 5);
  ASSERT_TRUE(f.FieldReadBegin("quoted name"));
  EXPECT_STREQ(f.FieldReadString(), "{not a block}");
  EXPECT_EQ(f.FieldReadInt(), 3);
  EXPECT_FALSE(f.FieldReadIsBlock());
  f.FieldReadEnd();

  ASSERT_TRUE(f.FieldReadBegin("Tiny"));
  EXPECT_EQ(f.FieldReadDouble(), 0.0);
  EXPECT_EQ(f.FieldReadFloat(), 0.0f);
  // Beyond the range: saturated at the largest value of the type read.
  EXPECT_EQ(f.FieldReadDouble(), std::numeric_limits<double>::max());
  EXPECT_EQ(f.FieldReadFloat(), -std::numeric_limits<float>::max());
  EXPECT_EQ(f.FieldReadDouble(), 2.5);
  EXPECT_EQ(f.FieldReadDouble(), 0.0);
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBegin("Ints"));
  EXPECT_EQ(f.FieldReadInt(), 3);
  EXPECT_EQ(f.FieldReadLongLong(), -12);
  EXPECT_EQ(f.FieldReadInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(f.FieldReadLongLong(), -99999999999LL);
  f.FieldReadEnd();
  EXPECT_STREQ(f.FieldReadString("Percent", ""), "100%s%d");

  EXPECT_EQ(f.FieldGetInstanceCount("Model"), 2);
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  EXPECT_STREQ(f.FieldReadString(), "Model::Cube");
  EXPECT_STREQ(f.FieldReadString(), "Mesh");
  ASSERT_TRUE(f.FieldReadBlockBegin());
  EXPECT_EQ(f.FieldGetCount(), 3);
  EXPECT_EQ(f.FieldReadInt("Inner", 0), 1);
  ASSERT_TRUE(f.FieldReadBegin("Deeper"));
  EXPECT_EQ(f.FieldReadGetCount(), 0);
  ASSERT_TRUE(f.FieldReadBlockBegin());
  EXPECT_STREQ(f.FieldReadString("Leaf", "?"), "}");
  f.FieldReadBlockEnd();
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBegin("Wrapped"));
  EXPECT_EQ(f.FieldReadGetCount(), 4);
  double lValues[4] = {};
  f.FieldReadDoubleArray(lValues, 4);
  EXPECT_EQ(lValues[3], 4.0);
  f.FieldReadEnd();
  f.FieldReadBlockEnd();
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  EXPECT_STREQ(f.FieldReadString(), "Model::Second");
  ASSERT_TRUE(f.FieldReadBlockBegin());
  EXPECT_EQ(f.FieldGetCount(), 0);
  f.FieldReadBlockEnd();
  f.FieldReadEnd();
  EXPECT_EQ(f.FieldReadInt("Last", 0), 7);
  int lRawCount = 5;
  ASSERT_TRUE(f.FieldReadBeginInstance("Last", 0));
  EXPECT_EQ(f.FieldReadRaw(lRawCount), nullptr);
  EXPECT_EQ(lRawCount, 0);
  EXPECT_TRUE(lReader.Unchanged(pFile));
}

TEST(FbxAsciiRead, TokensQuotesCommentsAndBlocks) { ExpectTextRead(TextBytes(kText)); }

// Reads the one-line file "V: " and pTexts between commas, and calls
// pCheck(file, text) for each text in turn, the field "V" selected.
template <typename Check>
void ReadEachListValue(const std::vector<std::string>& pTexts, Check pCheck) {
  std::string lFile = "V: ";
  for (size_t i = 0; i < pTexts.size(); ++i) lFile += (i ? "," : "") + pTexts[i];
  MemoryReader lReader(TextBytes(lFile + "\n"));
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("V"));
  ASSERT_EQ(f.FieldReadGetCount(), static_cast<int>(pTexts.size()));
  for (const std::string& lText : pTexts) pCheck(f, lText);
  f.FieldReadEnd();
}

TEST(FbxAsciiRead, DoublesReadAsFromChars) {
  // Common decimals of every length, with and without sign, point and
  // leading zeros, digits past 2^53, and texts from_chars ends early; each
  // reads as from_chars reads the text after its sign, bit for bit.
  std::vector<std::string> lTexts = {"0",    "-0",    "+0",     ".5",   "-.5",  "5.",   "-5.",
                                     "007",  "1.5x",  "1.5.3",  "1e5",  "1.5E-3", "1.5e",
                                     "9007199254740992",       "9007199254740993",
                                     "900719925474099.3",      "1234567890123456789",
                                     "12345678901234567890",   "0.0000000000000000000001",
                                     "0.00000000000000000000001", "0.1", "-0.3"};
  uint64_t lSeed = 99;
  for (int i = 0; i < 2000; ++i) {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    double lValue = std::pow(10.0, static_cast<double>((lSeed >> 11) % 2600) / 100.0 - 9.0);
    if (lSeed & 1) lValue = -lValue;
    for (const char* lFormat : {"%.15g", "%.17g", "%.6f", "%.20f"}) {
      char lText[64];
      std::snprintf(lText, sizeof lText, lFormat, lValue);
      lTexts.push_back(lText);
    }
  }
  ReadEachListValue(lTexts, [](KFbxFieldFile& f, const std::string& lText) {
    const bool lNegative = lText[0] == '-';
    const size_t lStart = lText[0] == '-' || lText[0] == '+' ? 1 : 0;
    double lExpected = 0.0;
    std::from_chars(lText.data() + lStart, lText.data() + lText.size(), lExpected);
    if (lNegative) lExpected = -lExpected;
    const double lRead = f.FieldReadDouble();
    EXPECT_EQ(std::memcmp(&lRead, &lExpected, sizeof lRead), 0) << lText;
  });
}

// Long lists of plain numbers, read in bulk where they have room after
// them: decimals of 0 to 19 digits before the point and none or 0 to 21
// after it (digits at random, all nines, leading zeros), with and without a
// minus, between each kind of separator. Read as one array, each reads as
// from_chars reads its text after the sign, bit for bit, and as an int as
// ParseIntText reads it.
TEST(FbxAsciiRead, LongListsOfCommonNumbersReadAsFromChars) {
  std::vector<std::string> lTexts;
  uint64_t lSeed = 3;
  auto lDigit = [&lSeed]() {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<char>('0' + (lSeed >> 33) % 10);
  };
  for (int lWhole = 0; lWhole <= 19; ++lWhole) {
    for (int lDecimals = -1; lDecimals <= 21; ++lDecimals) {
      if (lWhole == 0 && lDecimals <= 0) continue;  // no digit
      for (int lForm = 0; lForm < 5; ++lForm) {
        std::string lText = lForm % 2 ? "-" : "";
        for (int i = 0; i < lWhole; ++i) {
          lText += lForm == 2 ? '9' : lForm == 3 && i < 2 ? '0' : lDigit();
        }
        if (lDecimals >= 0) lText += '.';
        for (int i = 0; i < lDecimals; ++i) {
          lText += lForm == 2 ? '9' : lForm == 3 && i < 3 ? '0' : lDigit();
        }
        lTexts.push_back(lText);
      }
    }
  }
  const char* const kSeparators[] = {",", ",", ",\n    ,", ", ", ",\t", "\r\n,", ",,"};
  std::string lFile = "V: ";
  for (size_t i = 0; i < lTexts.size(); ++i) {
    lFile += (i ? kSeparators[i % 7] : "") + lTexts[i];
  }
  lFile += "\nW: 1\n";
  MemoryReader lReader(TextBytes(lFile));
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  const int lCount = static_cast<int>(lTexts.size());
  ASSERT_TRUE(f.FieldReadBegin("V"));
  ASSERT_EQ(f.FieldReadGetCount(), lCount);
  std::vector<double> lDoubles(lTexts.size());
  f.FieldReadDoubleArray(lDoubles.data(), lCount);
  f.FieldReadResetPosition();
  ASSERT_TRUE(f.FieldReadBegin("V"));
  std::vector<int> lInts(lTexts.size());
  f.FieldReadIntArray(lInts.data(), lCount);
  for (size_t i = 0; i < lTexts.size(); ++i) {
    const std::string& lText = lTexts[i];
    const size_t lStart = lText[0] == '-' ? 1 : 0;
    double lExpected = 0.0;
    std::from_chars(lText.data() + lStart, lText.data() + lText.size(), lExpected);
    if (lStart) lExpected = -lExpected;
    EXPECT_EQ(std::memcmp(&lDoubles[i], &lExpected, sizeof lExpected), 0)
        << lText << " read as " << lDoubles[i];
    EXPECT_EQ(lInts[i], ParseIntText(lText.data(), lText.size())) << lText;
  }
  f.FieldReadResetPosition();
  ASSERT_TRUE(f.FieldReadBegin("W"));
  EXPECT_EQ(f.FieldReadInt(), 1);
}

// Integers of one to twelve digits, with and without sign, and tokens that
// only start with digits, each read from a long line (most with many bytes
// after them, the last ones near its end) as the whole token reads alone.
TEST(FbxAsciiRead, IntsReadAsTheirTokensRead) {
  std::vector<std::string> lTexts;
  const std::string kDigits = "918273645091";
  for (size_t lLength = 1; lLength <= kDigits.size(); ++lLength) {
    for (const char* lSign : {"", "-", "+"}) lTexts.push_back(lSign + kDigits.substr(0, lLength));
  }
  for (const char* lText : {"007", "-0", "2147483647", "-2147483648", "2147483648", "99999999",
                            "12345678x", "1x", "-", "12.5", "1e3", "0", "7", "-12"}) {
    lTexts.push_back(lText);
  }
  ReadEachListValue(lTexts, [](KFbxFieldFile& f, const std::string& lText) {
    EXPECT_EQ(f.FieldReadInt(), ParseIntText(lText.data(), lText.size())) << lText;
  });
}

// Long value lists read as arrays in pieces of every size give what reading
// them one value at a time gives: numbers of many forms and lengths (tokens
// longer than 64 characters, exponents, stray signs, "1.#INF", numbers with
// a second point), blanks, tabs, line ends and quoted texts between them.
TEST(FbxAsciiRead, ArraysReadAsValueByValue) {
  const char* const kForms[] = {"0",       "-1",        "12",   "0.5",     "-0.992594612201505",
                                "1e-05",   "-2.5E+10",  "7.",   ".25",     "1.5.3",
                                "1-2",     "+3",        "-",    "1.#INF",  "123456789",
                                "1234567890123", "99999999999999999999", "\"q\"", "\"a,b\"",
                                "0.00000000000000000000001"};
  uint64_t lSeed = 7;
  auto lNext = [&lSeed](uint64_t pLimit) {
    lSeed = lSeed * 6364136223846793005ull + 1442695040888963407ull;
    return (lSeed >> 33) % pLimit;
  };
  for (int lText = 0; lText < 12; ++lText) {
    std::string lFile = "V: ";
    const int lCount = 50 + static_cast<int>(lNext(900));
    for (int i = 0; i < lCount; ++i) {
      if (i > 0) {
        const char* const kSeparators[] = {",", ",", ",", ", ", "\n   ,", ",\t", "\r\n,"};
        lFile += kSeparators[lText < 4 ? 0 : lNext(7)];
      }
      const uint64_t lForm = lNext(lText % 3 == 0 ? 5 : 24);
      if (lForm < 20) {
        lFile += kForms[lForm];
      } else if (lForm < 22) {
        lFile += std::string(40 + lNext(60), '7');  // longer than a block of 64
      } else {
        char lNumber[40];
        std::snprintf(lNumber, sizeof lNumber, "%.15g",
                      (static_cast<double>(lNext(2000001)) - 1e6) / std::pow(10.0, lNext(16)));
        lFile += lNumber;
      }
    }
    lFile += "\nW: 1\n";
    SCOPED_TRACE(lFile.substr(0, 200));
    MemoryReader lReader(TextBytes(lFile));
    ASSERT_TRUE(lReader.Opened());
    KFbxFieldFile& f = lReader.File();
    ASSERT_TRUE(f.FieldReadBegin("V"));
    ASSERT_EQ(f.FieldReadGetCount(), lCount);
    std::vector<double> lDoubles(static_cast<size_t>(lCount));
    std::vector<int> lInts(static_cast<size_t>(lCount));
    for (double& lValue : lDoubles) lValue = f.FieldReadDouble();
    f.FieldReadResetPosition();
    ASSERT_TRUE(f.FieldReadBegin("V"));
    for (int& lValue : lInts) lValue = f.FieldReadInt();
    for (const int lPiece : {1, 3, 4, 7, 64, 768, 100000}) {
      SCOPED_TRACE(lPiece);
      std::vector<double> lDoubleArray(static_cast<size_t>(lCount) + 8, -7.0);
      std::vector<int> lIntArray(static_cast<size_t>(lCount) + 8, -7);
      f.FieldReadResetPosition();
      ASSERT_TRUE(f.FieldReadBegin("V"));
      for (int i = 0; i < lCount + 8; i += lPiece) {
        f.FieldReadDoubleArray(lDoubleArray.data() + i, std::min(lPiece, lCount + 8 - i));
      }
      f.FieldReadResetPosition();
      ASSERT_TRUE(f.FieldReadBegin("V"));
      for (int i = 0; i < lCount + 8; i += lPiece) {
        f.FieldReadIntArray(lIntArray.data() + i, std::min(lPiece, lCount + 8 - i));
      }
      for (int i = 0; i < lCount; ++i) {
        ASSERT_EQ(std::memcmp(&lDoubleArray[static_cast<size_t>(i)], &lDoubles[static_cast<size_t>(i)],
                              sizeof(double)), 0) << i;
        ASSERT_EQ(lIntArray[static_cast<size_t>(i)], lInts[static_cast<size_t>(i)]) << i;
      }
      for (int i = lCount; i < lCount + 8; ++i) {
        EXPECT_EQ(lDoubleArray[static_cast<size_t>(i)], 0.0);
        EXPECT_EQ(lIntArray[static_cast<size_t>(i)], 0);
      }
    }
    f.FieldReadResetPosition();
    ASSERT_TRUE(f.FieldReadBegin("W"));
    EXPECT_EQ(f.FieldReadInt(), 1);
  }
}

TEST(FbxAsciiRead, CarriageReturnLineEndsReadTheSame) {
  std::string lCrLf;
  std::string lCr;
  for (const char* p = kText; *p; ++p) {
    lCrLf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    lCr += *p == '\n' ? '\r' : *p;
  }
  ExpectTextRead(TextBytes(lCrLf));
  ExpectTextRead(TextBytes(lCr));
}

// The block index of a text given in parts (a file indexed from bytes read
// a part at a time) is the one of the whole text, wherever the parts split
// it: in a quoted text, a comment, the blanks before a ";" or a line end.
TEST(FbxAsciiRead, ABlockIndexBuiltInPartsIsTheOneBuiltWhole) {
  const std::string lFull = kText;
  const std::vector<std::string> lTexts = {
      lFull, lFull.substr(0, lFull.find("Leaf")),  // blocks left open
      "A: \"x { y\n  ; z { w\n}\nB {\n   \t; {\nC: \"}\" }\r\n;{\nD: 1  ; {\n}\n}", "{{}",
      // A semicolon on a token is text, one after a separator a comment.
      "E: a;{\n}\nF: 1,;{ z\n\"q\";}{\n:;}\n}"};
  for (const std::string& lText : lTexts) {
    const unsigned char* const lBytes = reinterpret_cast<const unsigned char*>(lText.data());
    const uint32_t lSize = static_cast<uint32_t>(lText.size());
    KFbxAsciiBlockIndex lWhole;
    lWhole.Build(lBytes, lSize);
    // Two parts split at every place, then parts of one byte.
    for (uint32_t lSplit = 0; lSplit <= lSize + 1; ++lSplit) {
      KFbxAsciiBlockIndex lParts;
      lParts.Begin();
      if (lSplit <= lSize) {
        lParts.Add(lBytes, lSplit);
        lParts.Add(lBytes + lSplit, lSize - lSplit);
      } else {
        for (uint32_t i = 0; i < lSize; ++i) lParts.Add(lBytes + i, 1);
      }
      lParts.End();
      for (uint32_t lAt = 0; lAt <= lSize; ++lAt) {
        uint32_t lWholeClose = 0;
        uint32_t lPartsClose = 0;
        const bool lFound = lWhole.FindBlock(lAt, lWholeClose);
        ASSERT_EQ(lParts.FindBlock(lAt, lPartsClose), lFound) << lText << " split " << lSplit;
        if (lFound) {
          ASSERT_EQ(lPartsClose, lWholeClose) << lText << " split " << lSplit;
        }
      }
      uint32_t lWholeBrace = 0;
      uint32_t lPartsBrace = 0;
      ASSERT_EQ(lParts.FindUnclosedBlock(lPartsBrace), lWhole.FindUnclosedBlock(lWholeBrace));
      EXPECT_EQ(lPartsBrace, lWholeBrace);
    }
  }
}

TEST(FbxAsciiRead, FileWithoutHeaderLineIsVersion1000) {
  MemoryReader lReader(TextBytes("A: 1\n"));
  ASSERT_TRUE(lReader.Opened());
  EXPECT_EQ(lReader->GetVersion(), 1000);
  EXPECT_EQ(lReader->FieldReadInt("a", 0), 1);
}

TEST(FbxAsciiRead, StrayTextIsSkippedAndBracesStayBalanced) {
  // Values before any name, a stray closing brace, a block without an owner,
  // a quote left open at the end of a line and a position marker in the
  // text (blocks come from braces only).
  MemoryReader lReader(TextBytes(
      "1, 2\n{\n X: 1\n}\nA: \"open\nPos: 12@ 3\nB: 2 {\n C: 3\n}\n}\nAfter: 1\n"));
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("Pos"));
  EXPECT_EQ(f.FieldReadGetCount(), 1);
  EXPECT_EQ(f.FieldReadInt(), 3);
  EXPECT_FALSE(f.FieldReadIsBlock());
  f.FieldReadEnd();
  EXPECT_EQ(f.FieldGetInstanceCount("X"), 0);
  EXPECT_STREQ(f.FieldReadString("A", "?"), "open");
  ASSERT_TRUE(f.FieldReadBegin("B"));
  ASSERT_TRUE(f.FieldReadBlockBegin());
  EXPECT_EQ(f.FieldReadInt("C", 0), 3);
  f.FieldReadBlockEnd();
  f.FieldReadEnd();
  // The unmatched "}" ends the top level.
  EXPECT_EQ(f.FieldGetInstanceCount("After"), 0);
}

TEST(FbxAsciiRead, LongLinesAreReadWhole) {
  std::string lText = "Long: ";
  for (int i = 0; i < 3000; ++i) lText += (i ? "," : "") + std::to_string(i);
  lText += "\nName: \"" + std::string(5000, 'n') + "\"\n";
  // Many tokens separated by blanks on one line, none of them a name.
  lText += "Blanks:";
  for (int i = 0; i < 20000; ++i) lText += " x";
  lText += "\n";
  MemoryReader lReader(TextBytes(lText));
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("Long"));
  ASSERT_EQ(f.FieldReadGetCount(), 3000);
  for (int i = 0; i < 2999; ++i) f.FieldReadInt();
  EXPECT_EQ(f.FieldReadInt(), 2999);
  f.FieldReadEnd();
  EXPECT_EQ(std::string(f.FieldReadString("Name", "")).size(), 5000u);
  ASSERT_TRUE(f.FieldReadBegin("Blanks"));
  EXPECT_EQ(f.FieldReadGetCount(), 20000);
}

// The field tree of the current level as "Name=v|v{Inner=v } Other= ",
// values read as texts, instances of a name in file order.
std::string TreeText(KFbxFieldFile& pFile) {
  std::string lText;
  for (int i = 0; i < pFile.FieldGetCount(); ++i) {
    const std::string lName = pFile.FieldGetName(i);
    const int lInstances = pFile.FieldGetInstanceCount(lName.c_str());
    for (int k = 0; k < lInstances; ++k) {
      pFile.FieldReadBeginIndex(i, k);
      lText += lName + "=";
      for (int v = 0, n = pFile.FieldReadGetCount(); v < n; ++v) {
        lText += (v ? "|" : "") + std::string(pFile.FieldReadString());
      }
      if (pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin()) {
        lText += "{" + TreeText(pFile) + "}";
        pFile.FieldReadBlockEnd();
      }
      lText += " ";
      pFile.FieldReadEnd();
    }
  }
  return lText;
}

// Lists of numbers and quoted texts are read where they lie; whatever ends
// a list (a name before a colon, even after blanks, a position before an at
// sign, a quote left open, a comment line, a brace, a token that is no
// number, the end of the text) the fields and values are those the token
// rules give.
TEST(FbxAsciiRead, ValueListsEndWhereTheTokenRulesEndThem) {
  struct Case {
    const char* mText;
    const char* mTree;
  };
  const Case kCases[] = {
      {"A: 1,2,3\nB: 4\n", "A=1|2|3 B=4 "},
      {"A: 1.5 2.5 :7\n", "1.5=7 A= "},
      {"A: 1,2, 3 4 : 5\n", "3=5 A=1|2 "},
      {"A: 1,2,12@ 3,4\n", "A=1|2|3|4 "},
      {"A: 1,2,\"q\",3\n", "A=1|2|q|3 "},
      {"A: 1,2\n; comment\n  ,3,4\nB: 5\n", "A=1|2|3|4 B=5 "},
      {"A: 1,2;3,4\n", "A=1|2;3|4 "},
      {"A: 1,2 {\n B: 3\n}\nC: 4\n", "A=1|2{B=3 } C=4 "},
      {"A: 1,2,3x,4\n", "A=1|2|3x|4 "},
      {"A: 1,2\r\n  ,3\r\nB: 4\r\n", "A=1|2|3 B=4 "},
      {"A: 1,2\n  C: 3\n", "A=1|2 C=3 "},
      {"A: 1,2\v3,4\n", "A=1|2|3|4 "},
      {"A:\n 1,2\n,3\nB:5", "A=1|2|3 B=5 "},
      {"A: 1,2,-,+,e,E,.\n", "A=1|2|-|+|e|E|. "},
      {"A: 1,2\n}\nB: 3\n", "A=1|2 "},
      {"Outer: {\n A: 1,2,3\n B: 4,5}\nC: 6\n", "C=6 Outer={A=1|2|3 B=4|5 } "},
      // Quoted texts among them.
      {"P: \"Lcl Translation\", \"A+\",0,1\nQ: 2\n", "P=Lcl Translation|A+|0|1 Q=2 "},
      {"P: \"a,b\", \"c\"\n", "P=a,b|c "},
      {"P: 1, \"x\": 1\n", "P=1 x=1 "},
      {"P: 1,\"open\n2\n", "P=1|open|2 "},
      {"P: \"q\" \"r\",1\n", "P=q|r|1 "},
      {"P: 1\"x\",2\n", "P=1|x|2 "},
      {"P: \"\",\"\"\n\"n\": 3\n", "n=3 P=| "},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mText);
    MemoryReader lReader(TextBytes(lCase.mText));
    ASSERT_TRUE(lReader.Opened());
    EXPECT_EQ(TreeText(lReader.File()), lCase.mTree);
    // Read again from the first value: the same.
    lReader->FieldReadResetPosition();
    EXPECT_EQ(TreeText(lReader.File()), lCase.mTree);
  }
}

// What ends a list, or a quoted text in it, read the same at every place
// of the list: behind 0 to 80 values, so that it falls at each place of the
// many characters the list is scanned by at a time.
TEST(FbxAsciiRead, ValueListsEndTheSameAtEveryPlace) {
  struct Case {
    const char* mName;      // the listed field, first by name
    const char* mTail;      // after the values put before it
    const char* mTreeTail;  // the field's values after those, and the rest
  };
  const Case kCases[] = {
      {"P", "\"a b\",2\nQ: 3\n", "a b|2 Q=3 "},
      {"P", "\"\",\"c\"\nQ: 3\n", "|c Q=3 "},
      {"A", "3x,4\nB: 5\n", "3x|4 B=5 "},
      {"A", "7\n}\nB: 3\n", "7 "},
      {"A", "7 {\n B: 3\n}\nC: 4\n", "7{B=3 } C=4 "},
      {"A", "7\n  C: 3\n", "7 C=3 "},
      {"A", "7,\"open\n8\n", "7|open|8 "},
  };
  for (const Case& lCase : kCases) {
    for (int lBefore = 0; lBefore <= 80; ++lBefore) {
      std::string lText = std::string(lCase.mName) + ": ";
      std::string lTree = std::string(lCase.mName) + "=";
      for (int i = 0; i < lBefore; ++i) {
        // Values of one and two characters, so the tail falls at odd and
        // even places.
        lText += i % 3 == 0 ? "12," : "1,";
        lTree += i % 3 == 0 ? "12|" : "1|";
      }
      lText += lCase.mTail;
      lTree += lCase.mTreeTail;
      SCOPED_TRACE(lText);
      MemoryReader lReader(TextBytes(lText));
      ASSERT_TRUE(lReader.Opened());
      EXPECT_EQ(TreeText(lReader.File()), lTree);
    }
  }
}

// A semicolon opens a comment that runs to the end of its line, whether it
// fills the line or follows the values on it: the braces and quotes in it
// neither open nor close anything, and nothing in it is a value. One that
// goes on an unquoted token, or stands in a quoted text, is text.
TEST(FbxAsciiRead, CommentLinesHideBracesAndQuotes) {
  struct Case {
    const char* mText;
    const char* mTree;
  };
  const Case kCases[] = {
      {"A: {\n  ; a } in a comment\n  B: 1\n}\nC: 2\n", "A={B=1 } C=2 "},
      {"A: {\n; {\n  B: 1\n}\nC: 2\n", "A={B=1 } C=2 "},
      {"A: {\r  ; \"open { \r\t; }\r  B: 1\r}\rC: 2\r", "A={B=1 } C=2 "},
      {";{\n\v\f; \"\nA: {\n B: 1\n}\nC: 2", "A={B=1 } C=2 "},
      {"A: \"x;{\", 1\nB: {\n C: 2\n}\n", "A=x;{|1 B={C=2 } "},
      // The brace in the comment opens nothing: the one that closes it
      // ends the top level.
      {"A: 1 ;{\n B: 2\n}\nC: 3\n", "A=1 B=2 "},
      {"A: {\n B: 1 ; }\n}\nC: 2\n", "A={B=1 } C=2 "},
      {"A: 1,2, ; \"x\", 3: {\nB: x;y,\"z\";w\n", "A=1|2 B=x;y|z "},
      {"\"A\": 1\n;\nB: {\n;}\n C: 2\n}\n", "A=1 B={C=2 } "},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mText);
    MemoryReader lReader(TextBytes(lCase.mText));
    ASSERT_TRUE(lReader.Opened());
    EXPECT_EQ(TreeText(lReader.File()), lCase.mTree);
  }
}

TEST(FbxAsciiRead, TimesFollowTheSectionVersion) {
  MemoryReader lNew(TextBytes("; FBX 6.1.0 project file\nT: 46186158000\n"));
  EXPECT_EQ(lNew->FieldReadTime("T").Get(), 46186158000LL);
  MemoryReader lOld(TextBytes("; Zarorer 2.7 project file\nT: 46186158000\n"));
  EXPECT_EQ(lOld->GetVersionNumber(0), 2001);
  EXPECT_EQ(lOld->FieldReadTime("T").Get(), 46186158000LL);
  MemoryReader lOlder(TextBytes("; Zarorer 1.5 project file\nT: 1.5\n"));
  EXPECT_EQ(lOlder->FieldReadTime("T").Get(), 46186158000LL * 3 / 2);
  // The section's version decides, not the file's.
  MemoryReader lSection(TextBytes("; FBX 6.1.0 project file\nT: 1.5\n"));
  lSection->SetSectionVersion(0, 2000);
  EXPECT_EQ(lSection->FieldReadTime("T").Get(), 46186158000LL * 3 / 2);
}

}  // namespace
}  // namespace zevude_2006_11_1
