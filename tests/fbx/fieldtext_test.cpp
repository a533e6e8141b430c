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

TEST(FbxFieldText, AsciiTextsReadInPlaceAsCopies) {
  const std::string kLines[] = {
      "N: \"Model::Scene\",\"plain text\",\"\",7,word,\"last\"\n",
      "N: 1.5, \"a, b\" , x\n",
      std::string("N: \"a\0b\",\"c\"\n", 14),
  };
  const int kCounts[] = {6, 3, -1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kLines[i]);
    ExpectTextsAsStrings(TextBytes(kLines[i]), kCounts[i]);
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
