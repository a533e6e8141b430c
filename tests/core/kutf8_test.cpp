#include "core/base/kutf8.h"

#include <gtest/gtest.h>

#include <string>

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
