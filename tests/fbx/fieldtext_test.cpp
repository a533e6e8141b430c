// Texts read in place (FieldReadText) give what the copying read
// (FieldReadString) gives, value for value, in binary and ASCII files:
// object names stored in two parts, texts cut at a zero byte, empty texts,
// values that are not texts and reads past the last value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::Bytes;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;
using testing_fbx::TextBytes;

// Reads every value of field "N" (pValues of them; -1: as many as the file
// is read to hold) and two more with both reads, one reader each, and
// compares them.
void ExpectTextsAsStrings(const Bytes& pFile, int pValues) {
  MemoryReader lCopying(pFile);
  MemoryReader lInPlace(pFile);
  ASSERT_TRUE(lCopying.Opened());
  ASSERT_TRUE(lInPlace.Opened());
  ASSERT_TRUE(lCopying->FieldReadBegin("N"));
  ASSERT_TRUE(lInPlace->FieldReadBegin("N"));
  const int lCount = lCopying->FieldReadGetCount();
  ASSERT_EQ(lInPlace->FieldReadGetCount(), lCount);
  if (pValues >= 0) {
    ASSERT_EQ(lCount, pValues);
  }
  for (int i = 0; i < lCount + 2; ++i) {
    SCOPED_TRACE("value " + std::to_string(i));
    const std::string lCopy = lCopying->FieldReadString();
    size_t lLength = 99;
    const char* lText = lInPlace->FieldReadText(lLength);
    EXPECT_EQ(std::string(lText, lLength), lCopy);
    EXPECT_EQ(lInPlace->FieldReadGetRemain(), lCopying->FieldReadGetRemain());
  }
  lCopying->FieldReadEnd();
  lInPlace->FieldReadEnd();
  EXPECT_TRUE(lInPlace.Unchanged(pFile));
}

TEST(FbxFieldText, BinaryTextsReadInPlaceAsCopies) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("N");
  lWriter->FieldWriteString("Model::Scene");
  lWriter->FieldWriteString("placeholder");
  lWriter->FieldWriteString("plain text");
  lWriter->FieldWriteString("");
  lWriter->FieldWriteString("Geometry::");
  lWriter->FieldWriteInt(7);
  lWriter->FieldWriteString("last");
  lWriter->FieldWriteEnd();
  Bytes lFile = lWriter.Finish();
  // The second text becomes one cut by a zero byte that does not join two
  // parts.
  const char kPlaceholder[] = "placeholder";
  const auto lAt = std::search(lFile.begin(), lFile.end(), kPlaceholder, kPlaceholder + 11);
  ASSERT_NE(lAt, lFile.end());
  std::memcpy(&*lAt, "ab\0xcdefghi", 11);
  ExpectTextsAsStrings(lFile, 7);
}

TEST(FbxFieldText, BinaryTextsOfEveryLengthAroundSixteenAndThirtyTwo) {
  // Texts of 15 to 34 letters, plain, cut by a zero byte at their last
  // letter or past their sixteenth, and object names in two parts, written
  // as the first or the last values of the file's only field.
  for (const bool lLast : {false, true}) {
    SCOPED_TRACE(lLast ? "last" : "first");
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin("N");
    if (lLast) lWriter->FieldWriteInt(1);
    std::vector<std::string> lCut;
    for (size_t lLength = 15; lLength <= 34; ++lLength) {
      const std::string lText(lLength, static_cast<char>('a' + lLength % 26));
      lWriter->FieldWriteString(lText.c_str());
      lCut.push_back(lText);
      lCut.back()[lLength - 1] = 'Z';
      lWriter->FieldWriteString(lCut.back().c_str());
      if (lLength > 17) {
        lCut.push_back(lText);
        lCut.back()[17] = 'Y';
        lWriter->FieldWriteString(lCut.back().c_str());
      }
      lWriter->FieldWriteString(("Model::" + lText.substr(0, lLength - 7)).c_str());
    }
    lWriter->FieldWriteEnd();
    Bytes lFile = lWriter.Finish();
    // The letters marked become zero bytes that do not join two parts.
    for (const std::string& lText : lCut) {
      const auto lAt = std::search(lFile.begin(), lFile.end(), lText.begin(), lText.end());
      ASSERT_NE(lAt, lFile.end());
      *(lAt + static_cast<std::ptrdiff_t>(lText.find_first_of("YZ"))) = 0;
    }
    ExpectTextsAsStrings(lFile, -1);
  }
}

TEST(FbxFieldText, AsciiTextsReadInPlaceAsCopies) {
  const std::string kLines[] = {
      "N: \"Model::Scene\",\"plain text\",\"\",7,word,\"last\"\n",
      "N: 1.5, \"a, b\" , x\n",
      std::string("N: \"a\0b\",\"c\"\n", 14),
      "N: \"q&#34;uote\",\"a&b\",\"two&#10;lines\", \"x\"\n",
  };
  const int kCounts[] = {6, 3, -1, 4};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLines[i]);
    ExpectTextsAsStrings(TextBytes(kLines[i]), kCounts[i]);
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
