#include "core/base/kasciitext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zevude_2006_11_1 {
namespace {

// The comparison the toolkit's names follow, one byte at a time: ASCII
// capitals lowered, bytes compared as unsigned characters, then the shorter
// text first.
int ReferenceCompare(std::string_view pA, std::string_view pB) {
  auto lLower = [](char pChar) {
    const unsigned char lByte = static_cast<unsigned char>(pChar);
    return lByte >= 'A' && lByte <= 'Z' ? lByte + 32 : static_cast<int>(lByte);
  };
  for (size_t i = 0; i < pA.size() && i < pB.size(); ++i) {
    if (lLower(pA[i]) != lLower(pB[i])) return lLower(pA[i]) < lLower(pB[i]) ? -1 : 1;
  }
  if (pA.size() == pB.size()) return 0;
  return pA.size() < pB.size() ? -1 : 1;
}

int Sign(int pValue) { return (pValue > 0) - (pValue < 0); }

// Every form of the comparison agrees with the reference on pA and pB.
void ExpectLikeReference(const std::string& pA, const std::string& pB) {
  const int lExpected = ReferenceCompare(pA, pB);
  SCOPED_TRACE("\"" + pA + "\" against \"" + pB + "\"");
  EXPECT_EQ(CompareNoCase(std::string_view(pA), std::string_view(pB)), lExpected);
  EXPECT_EQ(EqualNoCase(std::string_view(pA), std::string_view(pB)), lExpected == 0);
  EXPECT_EQ(KNoCaseLess()(pA, pB), lExpected < 0);
  if (pA.size() == pB.size()) {
    EXPECT_EQ(EqualNoCase(pA.data(), pB.data(), pA.size()), lExpected == 0);
  }
  EXPECT_EQ(StartsWithNoCase(pA, pB), ReferenceCompare(pA.substr(0, pB.size()), pB) == 0);
  // The C-string forms see the texts up to a zero byte.
  const std::string lA(pA.c_str());
  const std::string lB(pB.c_str());
  EXPECT_EQ(Sign(CompareNoCase(pA.c_str(), pB.c_str())), ReferenceCompare(lA, lB));
  EXPECT_EQ(EqualNoCase(pA.c_str(), pB.c_str()), ReferenceCompare(lA, lB) == 0);
}

TEST(AsciiText, WordLowersEachByteAsOneCharacter) {
  // Every byte value at every place of the word, among neighbours that are
  // capitals, lower-case letters and bytes outside ASCII.
  const uint64_t kNeighbours[] = {0, 0x4141414141414141ull, 0x7a7a7a7a7a7a7a7aull,
                                  0xc4c4c4c4c4c4c4c4ull, 0x5b5b5b5b5b5b5b5bull};
  for (uint64_t lNeighbours : kNeighbours) {
    for (int lPlace = 0; lPlace < 8; ++lPlace) {
      for (int lByte = 0; lByte < 256; ++lByte) {
        const uint64_t lMask = uint64_t(0xff) << (8 * lPlace);
        const uint64_t lWord = (lNeighbours & ~lMask) | (uint64_t(lByte) << (8 * lPlace));
        uint64_t lExpected = 0;
        for (int i = 0; i < 8; ++i) {
          const char lChar = static_cast<char>(lWord >> (8 * i));
          lExpected |= uint64_t(static_cast<unsigned char>(ToAsciiLower(lChar))) << (8 * i);
        }
        ASSERT_EQ(ToAsciiLowerWord(lWord), lExpected) << lByte << " at " << lPlace;
      }
    }
  }
}

TEST(AsciiText, CaseOfAsciiLettersOnly) {
  for (int lByte = 0; lByte < 256; ++lByte) {
    const char lChar = static_cast<char>(lByte);
    const bool lCapital = lByte >= 'A' && lByte <= 'Z';
    const bool lSmall = lByte >= 'a' && lByte <= 'z';
    EXPECT_EQ(ToAsciiLower(lChar), lCapital ? static_cast<char>(lByte + 32) : lChar) << lByte;
    EXPECT_EQ(ToAsciiUpper(lChar), lSmall ? static_cast<char>(lByte - 32) : lChar) << lByte;
  }
}

TEST(AsciiText, ComparisonsAgreeAtEveryPlaceAndLength) {
  // Texts of 0 to 40 bytes (the word steps, their overlapping last step and
  // the short texts) differing at each place, by case only or by a byte
  // that orders either way, and texts where one is the other's beginning.
  const std::string kBase = "LayerElementNormal_Properties60 Model::Cube[0]";
  for (size_t lLength = 0; lLength <= 40; ++lLength) {
    const std::string lText = kBase.substr(0, lLength);
    ExpectLikeReference(lText, lText);
    for (size_t lAt = 0; lAt < lLength; ++lAt) {
      for (char lChange : {'A', 'a', 'Z', '_', '[', '`', '{', '@', '\x7f', '\xc4', '\xe4', '\0'}) {
        std::string lOther = lText;
        lOther[lAt] = lChange;
        ExpectLikeReference(lText, lOther);
        ExpectLikeReference(lOther, lText);
      }
      std::string lFlipped = lText;
      lFlipped[lAt] = ToAsciiUpper(lFlipped[lAt]) == lFlipped[lAt] ? ToAsciiLower(lFlipped[lAt])
                                                                   : ToAsciiUpper(lFlipped[lAt]);
      ExpectLikeReference(lText, lFlipped);
    }
    for (size_t lShorter = 0; lShorter < lLength; ++lShorter) {
      ExpectLikeReference(lText, lText.substr(0, lShorter));
      ExpectLikeReference(lText.substr(0, lShorter), lText);
    }
  }
}

TEST(AsciiText, ComparisonsAgreeOnRandomTexts) {
  // Few letters, so that texts often agree on long beginnings; bytes on
  // both sides of the capitals and outside ASCII.
  const char kAlphabet[] = "aAbBzZ_[@`{\x7f\x80\xc4\xe4 9";
  std::mt19937 lRandom(118);
  std::uniform_int_distribution<size_t> lLength(0, 24);
  std::uniform_int_distribution<size_t> lLetter(0, sizeof kAlphabet - 2);
  auto lText = [&]() {
    std::string lMade(lLength(lRandom), ' ');
    for (char& lChar : lMade) lChar = kAlphabet[lLetter(lRandom)];
    return lMade;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string lA = lText();
    std::string lB = lA;
    // Half the pairs share a beginning, with some of its letters' case
    // changed.
    if (i % 2 == 0) {
      lB = lText();
    } else {
      for (char& lChar : lB) {
        if (lLetter(lRandom) % 3 == 0) lChar = ToAsciiUpper(lChar) == lChar ? ToAsciiLower(lChar) : ToAsciiUpper(lChar);
      }
      lB.resize(lLength(lRandom) % (lB.size() + 2), 'b');
    }
    ExpectLikeReference(lA, lB);
    if (HasFailure()) break;
  }
}

TEST(AsciiText, CStringFormsGiveTheDifferenceAndReadNullAsEmpty) {
  // The difference of the first lowered bytes that differ, as strcasecmp
  // gives it (KString::CompareNoCase passes it on).
  EXPECT_EQ(CompareNoCase("abc", "ABD"), 'c' - 'd');
  EXPECT_EQ(CompareNoCase("Name_", "nameA"), '_' - 'a');
  EXPECT_EQ(CompareNoCase("a\xc4", "A\xe4"), 0xc4 - 0xe4);
  EXPECT_EQ(CompareNoCase("ab", "AB"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
  EXPECT_EQ(CompareNoCase(nullptr, ""), 0);
  EXPECT_EQ(CompareNoCase("", nullptr), 0);
  EXPECT_LT(CompareNoCase(nullptr, "a"), 0);
  EXPECT_GT(CompareNoCase("a", nullptr), 0);
  EXPECT_TRUE(EqualNoCase(nullptr, nullptr));
  EXPECT_TRUE(EqualNoCase(static_cast<const char*>(nullptr), ""));
  EXPECT_FALSE(EqualNoCase("Default", nullptr));
  EXPECT_TRUE(EqualNoCase("DEFAULT", "default"));
  EXPECT_FALSE(EqualNoCase("Defaults", "default"));
  // Letters outside ASCII have no case.
  EXPECT_FALSE(EqualNoCase("\xc4", "\xe4"));
}

TEST(AsciiText, MapsOrderNamesAsFilesHoldThem) {
  // Lowered, '_' (0x5f) and '[' (0x5b) come before the letters, '{' after
  // them; a text before the longer texts it begins.
  std::map<std::string, int, KNoCaseLess> lNames;
  for (const char* lName : {"b", "_x", "{", "A", "[", "Ab", "aB_", "a"}) lNames.emplace(lName, 0);
  std::vector<std::string> lOrder;
  for (const auto& lEntry : lNames) lOrder.push_back(lEntry.first);
  EXPECT_EQ(lOrder, (std::vector<std::string>{"[", "_x", "A", "Ab", "aB_", "b", "{"}));
  // "a" is "A" there: the first kept.
  EXPECT_EQ(lNames.count("a"), 1u);
  EXPECT_NE(lNames.find(std::string_view("AB_")), lNames.end());
}

}  // namespace
}  // namespace zevude_2006_11_1
