#include "core/base/kutf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevude_2006_11_1;

namespace {

bool Valid(const std::string& pText) { return IsValidUtf8(pText.data(), pText.size()); }

}  // namespace

TEST(KUtf8, WellFormedTextIsValid) {
  const char* const kValid[] = {
      "",
      "plain text of more than eight bytes",
      "Terraind\xC3\xA6k",            // U+00E6
      "\xE2\x82\xAC and \xEF\xBF\xBF",  // U+20AC, U+FFFF
      "\xF0\x9F\x98\x80",              // U+1F600
      "\xF4\x8F\xBF\xBF",              // U+10FFFF, the last
      "\xED\x9F\xBF",                  // U+D7FF, before the surrogates
  };
  for (const char* lText : kValid) EXPECT_TRUE(Valid(lText)) << lText;
  // A NUL byte is text like any other.
  EXPECT_TRUE(Valid(std::string("a\0b", 3)));
  EXPECT_TRUE(IsValidUtf8(nullptr, 0));
}

TEST(KUtf8, MalformedTextIsInvalid) {
  const char* const kInvalid[] = {
      "Terraind\xE6k",         // Latin-1
      "\x80",                  // a continuation byte alone
      "\xC3",                  // cut after the lead byte
      "\xE2\x82",              // cut in a three-byte form
      "\xC0\xAF",              // overlong "/"
      "\xC1\xBF",              // overlong
      "\xE0\x9F\xBF",          // overlong three-byte form
      "\xF0\x8F\xBF\xBF",      // overlong four-byte form
      "\xED\xA0\x80",          // U+D800, a surrogate
      "\xF4\x90\x80\x80",      // above U+10FFFF
      "\xF5\x80\x80\x80",      // no such lead byte
      "\xFF",                  // nor this one
      "\xC3\x28",              // a lead byte followed by plain text
      "eight by\xE6",          // after a run read a word at a time
  };
  for (const char* lText : kInvalid) EXPECT_FALSE(Valid(lText)) << lText;
}

// Plain text is passed many bytes at a time: a byte that is no UTF-8, and a
// character of two bytes, are told at every place of texts of every length
// up to past two of the steps.
TEST(KUtf8, EveryPlaceOfALongTextIsLookedAt) {
  for (size_t lLength = 1; lLength <= 140; ++lLength) {
    for (size_t lAt = 0; lAt < lLength; ++lAt) {
      std::string lText(lLength, 'a');
      lText[lAt] = '\xE6';
      ASSERT_FALSE(Valid(lText)) << lLength << " " << lAt;
      if (lAt + 1 < lLength) {
        lText[lAt + 1] = '\xA6';
        lText[lAt] = '\xC3';
        ASSERT_TRUE(Valid(lText)) << lLength << " " << lAt;
      }
    }
  }
}

TEST(KUtf8, Latin1IsConvertedByteByByte) {
  const std::string lLatin1 = "Gr\xE6s, Br\xFC" "cke \xA0\xFF.";
  const std::string lExpected = "Gr\xC3\xA6s, Br\xC3\xBC" "cke \xC2\xA0\xC3\xBF.";
  const KString lConverted = Latin1ToUtf8(lLatin1.data(), lLatin1.size());
  ASSERT_TRUE(lConverted.IsOK());
  EXPECT_EQ(std::string(lConverted.Buffer(), static_cast<size_t>(lConverted.GetLen())), lExpected);
  EXPECT_TRUE(Valid(lExpected));
  std::string lAppended = "x";
  AppendLatin1AsUtf8(lAppended, lLatin1.data(), lLatin1.size());
  EXPECT_EQ(lAppended, "x" + lExpected);
  EXPECT_TRUE(Latin1ToUtf8(nullptr, 0).IsEmpty());
  // Text that is UTF-8 already is kept; other text is read as Latin-1.
  EXPECT_EQ(Utf8OrLatin1("Gr\xC3\xA6s"), "Gr\xC3\xA6s");
  EXPECT_EQ(Utf8OrLatin1("Gr\xE6s"), "Gr\xC3\xA6s");
  EXPECT_EQ(Utf8OrLatin1(nullptr), "");
}

namespace zevude_2006_11_1 {
namespace {

TEST(Utf8, TellsWellFormedTextFromOther) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case kCases[] = {
      {"", true},
      {"plain ASCII", true},
      {"Terraind\xC3\xA6k", true},                   // æ
      {"\xE6\x9C\xA8\xE3\x81\xAE\xE7\xAE\xB1", true},  // 木の箱
      {"\xF0\x9F\x98\x80", true},                    // U+1F600
      {std::string("a\0b", 3), true},
      {"Terraind\xE6k", false},         // Latin-1 æ
      {"\xC3", false},                  // cut short
      {"\xE6\x9C", false},              // cut short
      {"\x80", false},                  // continuation without a lead
      {"\xC0\xAF", false},              // over-long "/"
      {"\xE0\x80\xAF", false},          // over-long "/"
      {"\xED\xA0\x80", false},          // surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
      {"\xC3\x28", false},              // lead followed by ASCII
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(IsValidUtf8(lCase.text.data(), lCase.text.size()), lCase.valid) << lCase.text;
  }
  EXPECT_TRUE(IsValidUtf8(nullptr, 0));
  EXPECT_FALSE(IsValidUtf8(nullptr, 3));
}

TEST(Utf8, Latin1BecomesWellFormedUtf8) {
  const std::string lLatin1 = "Terraind\xE6k \xA9\xFF";
  KString lText = Latin1ToUtf8(lLatin1.data(), lLatin1.size());
  EXPECT_TRUE(lText.IsOK());
  EXPECT_STREQ(lText.Buffer(), "Terraind\xC3\xA6k \xC2\xA9\xC3\xBF");
  EXPECT_TRUE(IsValidUtf8(lText.Buffer(), static_cast<size_t>(lText.GetLen())));
  // Every byte value reads as its own character.
  std::string lAll;
  for (int i = 1; i < 256; ++i) lAll += static_cast<char>(i);
  KString lAllText = Latin1ToUtf8(lAll.data(), lAll.size());
  EXPECT_EQ(lAllText.GetLen(), 127 + 2 * 128);
  EXPECT_TRUE(IsValidUtf8(lAllText.Buffer(), static_cast<size_t>(lAllText.GetLen())));
  EXPECT_STREQ(Latin1ToUtf8("ascii", 5).Buffer(), "ascii");
  EXPECT_TRUE(Latin1ToUtf8(nullptr, 4).IsEmpty());
  EXPECT_TRUE(Latin1ToUtf8("x", 0).IsEmpty());
}

}  // namespace
}  // namespace zevude_2006_11_1
