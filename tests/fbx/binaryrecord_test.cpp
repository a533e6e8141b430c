/*
 * Checks the binary FBX format byte by byte: fields go through an in-memory writer, the bytes are
 * compared at computed offsets, and many tests read them back through an in-memory reader. Offsets
 * are built from the 27-byte file header, the 13-byte record header, the name and then the values,
 * each a type letter and its data. Finish closes the top level with a null record and a footer,
 * while Written gives the bytes so far. A recorded error makes later writes do nothing until it is
 * cleared, so tests that go on after one clear it first. The last test drives the field file
 * directly, with an enciphering layer put on behind the header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/kencryptedfile.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::Bytes;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;
using testing_fbx::U32At;
using testing_fbx::WriteNumberLists;

// 27 bytes: 20 of magic text, a zero, 0x1A, the byte order flag at 22 and the version in bytes 23
// to 26. The first record starts here.
constexpr size_t kHeader = kFbxBinaryHeaderSize;

// Copies pCount bytes from pStart; the range has to lie within pBytes, as it is not checked here.
Bytes Slice(const Bytes& pBytes, size_t pStart, size_t pCount) {
  return Bytes(pBytes.begin() + static_cast<long>(pStart),
               pBytes.begin() + static_cast<long>(pStart + pCount));
}

// Goes by the string's length and not by a terminator, so zeros inside a stored name are kept.
Bytes Of(const std::string& pText) { return Bytes(pText.begin(), pText.end()); }

// Version 5800 is stored under another number, 3000, while 6000 and 6100 are stored as they are.
TEST(FbxBinaryHeader, MagicFlagAndVersion) {
  struct Case {
    int mVersion;
    uint32_t mStored;
  };
  for (const Case& lCase : {Case{6100, 6100}, Case{6000, 6000}, Case{5800, 3000}}) {
    MemoryWriter lWriter(true, lCase.mVersion);
    // Taken before any field is written or the file finished, so nothing but the header is there.
    const Bytes lFile = lWriter.Written();
    ASSERT_EQ(lFile.size(), kHeader);
    EXPECT_EQ(Slice(lFile, 0, 20), Of("Zevaraz FBX Binary  "));
    EXPECT_EQ(lFile[20], 0x00);
    EXPECT_EQ(lFile[21], 0x1A);
    EXPECT_EQ(lFile[22], 0x00);
    EXPECT_EQ(U32At(lFile, 23), lCase.mStored);
  }
}

TEST(FbxBinaryHeader, ReadIgnoresLetterCaseAndRefusesOtherFiles) {
  MemoryWriter lWriter(true);
  Bytes lFile = lWriter.Finish();
  // Changes the letters of the magic text alone; the bytes behind it carry the flag and the
  // version and must stay.
  for (size_t i = 0; i < 20; ++i) lFile[i] = static_cast<uint8_t>(std::toupper(lFile[i]));
  MemoryReader lUpper(lFile);
  EXPECT_TRUE(lUpper->IsBinary());
  EXPECT_EQ(lUpper->GetVersion(), 6100);
  EXPECT_TRUE(lUpper.Opened());

  // A byte 20 other than 0 lengthens the magic text: not binary.
  Bytes lLonger = lFile;
  lLonger[20] = 'x';
  KFbxFieldFile lFbx;
  lFbx.GetBaseFile()->OpenMemory(lLonger.data(), lLonger.size(), false);
  EXPECT_FALSE(lFbx.ReadBinaryHeader());
  // After a refusal the position is back at the start, so the same file can still be tried as
  // another format.
  EXPECT_EQ(lFbx.GetCurrentFile()->Tell(), 0);

  // Too short for a header: not binary, position kept.
  Bytes lShort(lFile.begin(), lFile.begin() + 26);
  KFbxFieldFile lShortFbx;
  lShortFbx.GetBaseFile()->OpenMemory(lShort.data(), lShort.size(), false);
  EXPECT_FALSE(lShortFbx.ReadBinaryHeader());
  EXPECT_EQ(lShortFbx.GetCurrentFile()->Tell(), 0);
}

// With a header of 27 bytes, "Name" runs from 27 to 27 + 13 + 4 = 44 and "X" from 44 to 58, where
// the null record of the top level begins.
TEST(FbxBinaryRecord, FieldWithoutValuesIsThirteenBytesAndItsName) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Name");
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("X");
  lWriter->FieldWriteEnd();
  const Bytes lFile = lWriter.Finish();
  // EndOffset, ValueCount, ValueListLength, name length, name.
  EXPECT_EQ(U32At(lFile, kHeader), kHeader + 13 + 4);
  // Without values both the count and the length of the value list are 0, and the name is the last
  // thing in the record.
  EXPECT_EQ(U32At(lFile, kHeader + 4), 0u);
  EXPECT_EQ(U32At(lFile, kHeader + 8), 0u);
  EXPECT_EQ(lFile[kHeader + 12], 4);
  EXPECT_EQ(Slice(lFile, kHeader + 13, 4), Of("Name"));
  // The next record follows, then the null record of the top level.
  EXPECT_EQ(U32At(lFile, kHeader + 17), kHeader + 17 + 14);
  EXPECT_EQ(Slice(lFile, kHeader + 31, 13), Bytes(13, 0));
}

// An empty block still costs 13 bytes, the null record that ends its list. Those bytes belong to
// the owner, so its end offset lies behind them.
TEST(FbxBinaryRecord, EmptyBlockIsOneNullRecordInsideItsOwner) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Obj");
  lWriter->FieldWriteInt(7);
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  const Bytes lFile = lWriter.Finish();
  // 27 + 13 + 3 + 5 = 48: header, name "Obj" and one int of a letter and four bytes. The block's
  // null record fills 48 to 61, which makes 61 the end offset.
  const size_t lValuesEnd = kHeader + 13 + 3 + 5;
  EXPECT_EQ(U32At(lFile, kHeader), lValuesEnd + 13);
  EXPECT_EQ(U32At(lFile, kHeader + 4), 1u);
  EXPECT_EQ(U32At(lFile, kHeader + 8), 5u);
  EXPECT_EQ(Slice(lFile, lValuesEnd, 13), Bytes(13, 0));
  // The top level's null record right after.
  EXPECT_EQ(Slice(lFile, lValuesEnd + 13, 13), Bytes(13, 0));

  // Read back, the record says it has a block before its value is taken, and the block then counts
  // 0 fields: the null record is not one of them.
  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  ASSERT_TRUE(lReader->FieldReadBegin("Obj"));
  EXPECT_TRUE(lReader->FieldReadIsBlock());
  EXPECT_EQ(lReader->FieldReadInt(), 7);
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  EXPECT_EQ(lReader->FieldGetCount(), 0);
  lReader->FieldReadBlockEnd();
}

// In numbers: A starts at 27, B at 41 and ends at 57, the null record of A's block ends at 70, and
// C runs from 70 to 84. The end offset of A can be known only once its block is closed.
TEST(FbxBinaryRecord, NestedBlockEndOffsetsPointPastTheirNullRecord) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("A");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("B");
  lWriter->FieldWriteChar('x');
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("C");
  lWriter->FieldWriteEnd();
  const Bytes lFile = lWriter.Finish();
  const size_t lB = kHeader + 14;               // A's record header and name
  const size_t lBEnd = lB + 14 + 2;             // B with one 'C' value
  EXPECT_EQ(U32At(lFile, lB), lBEnd);
  EXPECT_EQ(Slice(lFile, lB + 14, 2), (Bytes{'C', 'x'}));
  EXPECT_EQ(U32At(lFile, kHeader), lBEnd + 13);  // A ends after the block's null record
  EXPECT_EQ(U32At(lFile, lBEnd + 13), lBEnd + 13 + 14);
}

// Writes one value of each kind into a field "V" and checks the letter and the sizes that follow
// from it.
TEST(FbxBinaryRecord, EveryLetterHasItsSize) {
  struct Case {
    const char* mName;
    uint8_t mLetter;
    uint32_t mListLength;
    std::function<void(KFbx&)> mWrite;
  };
  // mListLength includes the letter. Text and raw bytes also carry a four-byte length, hence 5
  // plus the data; a time is stored like a 64-bit number, letter 'L'.
  const Case kCases[] = {
      {"char", 'C', 2, [](KFbx& f) { f.FieldWriteChar('a'); }},
      {"int", 'I', 5, [](KFbx& f) { f.FieldWriteInt(-5); }},
      {"64-bit", 'L', 9, [](KFbx& f) { f.FieldWriteLongLong(1LL << 40); }},
      {"float", 'F', 5, [](KFbx& f) { f.FieldWriteFloat(1.5f); }},
      {"double", 'D', 9, [](KFbx& f) { f.FieldWriteDouble(-2.25); }},
      {"string", 'S', 5 + 2, [](KFbx& f) { f.FieldWriteString("ab"); }},
      {"raw", 'R', 5 + 3, [](KFbx& f) { f.FieldWriteRaw("xyz", 3); }},
      {"time", 'L', 9, [](KFbx& f) { f.FieldWriteTime(KTime(12345)); }},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin("V");
    lCase.mWrite(lWriter.File());
    lWriter->FieldWriteEnd();
    const Bytes lFile = lWriter.Finish();
    EXPECT_EQ(U32At(lFile, kHeader + 4), 1u);
    EXPECT_EQ(U32At(lFile, kHeader + 8), lCase.mListLength);
    // The letter comes first behind the 13 header bytes and the one-byte name.
    EXPECT_EQ(lFile[kHeader + 14], lCase.mLetter);
    EXPECT_EQ(U32At(lFile, kHeader), kHeader + 14 + lCase.mListLength);
  }
}

// Writes the same lists value by value and as whole arrays, and expects equal bytes and an equal
// error id from both ways.
TEST(FbxBinaryRecord, WholeArraysWriteTheBytesOfValueByValueWrites) {
  // Arrays longer than the 1 MB write buffer, in both byte orders, a
  // block around them, and an array without an open field (the error and
  // the one value written with it).
  std::vector<double> lDoubles(300000);
  // 300000 doubles take 2.7 million bytes with their letters and the ints 1.5 million, so either
  // list alone is longer than the buffer.
  std::vector<int> lInts(300000);
  for (size_t i = 0; i < lDoubles.size(); ++i) {
    lDoubles[i] = static_cast<double>(i) * 0.37 - 5000.0;
    // The product cut down to an int scatters the values, negative ones included, so a byte stored
    // in the wrong place shows up.
    lInts[i] = static_cast<int>(i * 2654435761u);
  }
  // Builds one complete file in the chosen way and returns it with the error id. Without
  // pOpenField the arrays are written straight into the block, where no field is open to take
  // them.
  const auto lWrite = [&](bool pWhole, bool pSwap, bool pOpenField) {
    MemoryWriter lWriter(true);
    lWriter->SetByteOrderReversed(pSwap);
    lWriter->FieldWriteBegin("Outer");
    lWriter->FieldWriteBlockBegin();
    if (pOpenField) lWriter->FieldWriteBegin("Values");
    const int lError = WriteNumberLists(lWriter.File(), lDoubles, lInts, pWhole);
    if (pOpenField) lWriter->FieldWriteEnd();
    lWriter->FieldWriteBlockEnd();
    lWriter->FieldWriteEnd();
    return std::make_pair(lWriter.Finish(), lError);
  };
  for (const bool lSwap : {false, true}) {
    for (const bool lOpenField : {true, false}) {
      SCOPED_TRACE(std::to_string(lSwap) + std::to_string(lOpenField));
      const auto lByValue = lWrite(false, lSwap, lOpenField);
      const auto lWhole = lWrite(true, lSwap, lOpenField);
      EXPECT_EQ(lWhole.second, lByValue.second);
      // A negative id means no error, which must be the case exactly when a field was open.
      EXPECT_EQ(lWhole.second < 0, lOpenField);
      EXPECT_TRUE(lWhole.first == lByValue.first);
    }
  }
}

// In the file the part behind the first "::" comes first, then the bytes 0 and 1, then the part
// before it. Just the first separator counts: "a::b::c" is stored as "b::c", 0, 1, "a". A single
// colon does not separate.
TEST(FbxBinaryRecord, ObjectNamesStoreTheirHalvesExchanged) {
  struct Case {
    const char* mText;
    std::string mStored;
  };
  // The stored texts with a zero inside are given with their length, since a string built from the
  // bare literal would stop at the zero.
  const Case kCases[] = {
      {"Model::Scene", std::string("Scene\0\1Model", 12)},
      {"Geometry::", std::string("\0\1Geometry", 10)},
      {"::Name", std::string("Name\0\1", 6)},
      {"a::b::c", std::string("b::c\0\1a", 7)},
      {"a:b::c", std::string("c\0\1a:b", 6)},
      {":::x", std::string(":x\0\1", 4)},
      {"::", std::string("\0\1", 2)},
      {"Single:Colon:", "Single:Colon:"},
      {"NoSeparator", "NoSeparator"},
      {"", ""},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mText);
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin("N");
    lWriter->FieldWriteString(lCase.mText);
    lWriter->FieldWriteEnd();
    const Bytes lFile = lWriter.Finish();
    const size_t lValue = kHeader + 14;
    EXPECT_EQ(lFile[lValue], 'S');
    // The exchange keeps the length, as the two colons are replaced by two bytes.
    ASSERT_EQ(U32At(lFile, lValue + 1), lCase.mStored.size());
    EXPECT_EQ(Slice(lFile, lValue + 5, lCase.mStored.size()), Of(lCase.mStored));
    MemoryReader lReader(lFile);
    // The default "?" would come back if the field were not found, and none of the cases has that
    // text.
    EXPECT_STREQ(lReader->FieldReadString("N", "?"), lCase.mText);
  }
}

TEST(FbxBinaryRecord, StoredZeroOnePairReadsBackExchanged) {
  // A text that looks like an exchanged name (written as raw bytes of an 'S'
  // value by hand) reads back exchanged; a zero without 0x01 ends the text.
  MemoryWriter lWriter(true);
  // "placeholder" has 11 characters, the same as the two texts copied over it, so the stored
  // length and the end offset remain right.
  lWriter->FieldWriteBegin("N");
  lWriter->FieldWriteString("placeholder");
  lWriter->FieldWriteEnd();
  Bytes lFile = lWriter.Finish();
  // 14 bytes of record header and name, then the value's letter and four-byte length.
  const size_t lText = kHeader + 14 + 5;
  std::memcpy(&lFile[lText], "ab\0\1cdefghi", 11);
  MemoryReader lReader(lFile);
  EXPECT_STREQ(lReader->FieldReadString("N", "?"), "cdefghi::ab");
  // The literal is "ab", a zero, then 'x' and the rest. With no byte 1 behind the zero nothing is
  // exchanged, and reading stops at "ab".
  std::memcpy(&lFile[lText], "ab\0xcdefghi", 11);
  MemoryReader lCut(lFile);
  EXPECT_STREQ(lCut->FieldReadString("N", "?"), "ab");
}

TEST(FbxBinaryRecord, BigEndianFileReadsEveryNumberReversed) {
  // Written with reversed numbers, then marked big-endian in the header.
  MemoryWriter lWriter(true);
  // Called after the header has been written, so the header itself is still little-endian and is
  // patched by hand further down.
  lWriter->SetByteOrderReversed(true);
  lWriter->FieldWriteBegin("Numbers");
  lWriter->FieldWriteInt(-123456);
  // Eight different bytes, so a wrong or partial reversal cannot give the same number.
  lWriter->FieldWriteLongLong(0x0102030405060708LL);
  lWriter->FieldWriteFloat(3.25f);
  lWriter->FieldWriteDouble(-1e100);
  lWriter->FieldWriteString("Model::Big");
  lWriter->FieldWriteRaw("\x01\x02", 2);
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("Inner");
  lWriter->FieldWriteChar('z');
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  Bytes lFile = lWriter.Finish();
  // Header and name 13 + 7, int 5, 64-bit 9, float 5, double 9, text 5 + 10, raw 5 + 2, the record
  // "Inner" 13 + 5 + 2, and 13 for the null record: 103 bytes, so the record ends at 27 + 103 =
  // 130.
  const uint32_t lEnd = static_cast<uint32_t>(kHeader) + 13 + 7 + 5 + 9 + 5 + 9 + 15 + 7 + 20 + 13;
  // The end offset has to stand with its highest byte first, so lengths and offsets are reversed
  // along with the values.
  EXPECT_EQ(Slice(lFile, kHeader, 4),
            (Bytes{uint8_t(lEnd >> 24), uint8_t(lEnd >> 16), uint8_t(lEnd >> 8), uint8_t(lEnd)}));
  // Byte 22 set to 1 marks the file as big-endian, and the four version bytes must then be turned
  // round to match.
  lFile[22] = 1;
  std::reverse(lFile.begin() + 23, lFile.begin() + 27);

  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  EXPECT_TRUE(lReader->IsByteOrderReversed());
  EXPECT_EQ(lReader->GetVersion(), 6100);
  ASSERT_TRUE(lReader->FieldReadBegin("Numbers"));
  // Values are taken in the order they were written, each read moving on to the next; the block
  // comes after the last of them.
  EXPECT_EQ(lReader->FieldReadInt(), -123456);
  EXPECT_EQ(lReader->FieldReadLongLong(), 0x0102030405060708LL);
  EXPECT_EQ(lReader->FieldReadFloat(), 3.25f);
  EXPECT_EQ(lReader->FieldReadDouble(), -1e100);
  EXPECT_STREQ(lReader->FieldReadString(), "Model::Big");
  int lCount = 0;
  const void* lRaw = lReader->FieldReadRaw(lCount);
  ASSERT_EQ(lCount, 2);
  // Raw bytes are no number and keep their order in a reversed file.
  EXPECT_EQ(std::memcmp(lRaw, "\x01\x02", 2), 0);
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  EXPECT_EQ(lReader->FieldReadChar("Inner", 0), 'z');
}

TEST(FbxBinaryRecord, ArraysOfOneLetterReadAsValueByValueReads) {
  // Arrays of one letter each ("D", "F", "I") and one of mixed letters, in
  // both byte orders; read whole, in pieces past their end (zeros), and
  // value by value, as doubles and as ints: the same values every way.
  const int kCount = 1000;
  // Writes four fields of 1000 values, then marks the file big-endian if its numbers were written
  // reversed.
  const auto lWrite = [&](bool pSwap) {
    MemoryWriter lWriter(true);
    lWriter->SetByteOrderReversed(pSwap);
    lWriter->FieldWriteBegin("D");
    for (int i = 0; i < kCount; ++i) lWriter->FieldWriteDouble(i * 0.37 - 50.5);
    lWriter->FieldWriteEnd();
    lWriter->FieldWriteBegin("F");
    for (int i = 0; i < kCount; ++i) lWriter->FieldWriteFloat(static_cast<float>(i) * 0.25f - 7.0f);
    lWriter->FieldWriteEnd();
    lWriter->FieldWriteBegin("I");
    for (int i = 0; i < kCount; ++i) lWriter->FieldWriteInt(i * 7919 - 300000);
    lWriter->FieldWriteEnd();
    lWriter->FieldWriteBegin("Mixed");
    // Letters alternate, 'D' at even and 'I' at odd places, so the values are of unequal size and
    // their places cannot be computed from the index.
    for (int i = 0; i < kCount; ++i) {
      if (i % 2) {
        lWriter->FieldWriteInt(-i);
      } else {
        lWriter->FieldWriteDouble(i + 0.5);
      }
    }
    lWriter->FieldWriteEnd();
    Bytes lFile = lWriter.Finish();
    if (pSwap) {
      lFile[22] = 1;
      std::reverse(lFile.begin() + 23, lFile.begin() + 27);
    }
    return lFile;
  };
  // Repeats the formulas used for "D" and "F". "I" is checked against its own formula further
  // down, and "Mixed" by comparing the ways of reading with each other.
  const auto lExpected = [](const std::string& pName, int i) -> double {
    if (pName == "D") return i * 0.37 - 50.5;
    return static_cast<float>(i) * 0.25f - 7.0f;
  };
  for (const bool lSwap : {false, true}) {
    const Bytes lFile = lWrite(lSwap);
    for (const std::string lName : {"D", "F", "I", "Mixed"}) {
      SCOPED_TRACE(lName + (lSwap ? " reversed" : ""));
      MemoryReader lReader(lFile);
      ASSERT_TRUE(lReader.Opened());
      ASSERT_TRUE(lReader->FieldReadBeginInstance(lName.c_str(), 0));
      std::vector<double> lWhole(kCount);
      lReader->FieldReadDoubleArray(lWhole.data(), kCount);
      // Beginning the same instance again goes back to its first value, which lets one reader run
      // through the field several times.
      ASSERT_TRUE(lReader->FieldReadBeginInstance(lName.c_str(), 0));
      for (int i = 0; i < kCount; ++i) ASSERT_EQ(lReader->FieldReadDouble(), lWhole[i]) << i;
      if (lName == "D" || lName == "F") {
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(lWhole[i], lExpected(lName, i)) << i;
      }
      // In pieces of 300: the last reads 100 values, then zeros.
      ASSERT_TRUE(lReader->FieldReadBeginInstance(lName.c_str(), 0));
      // Filled with -1 so that the zeros behind the end are seen to be written and not left over.
      // Four pieces of 300 ask for 1200 values of a field holding 1000; the last one starts at
      // 900.
      std::vector<double> lPieces(1200, -1.0);
      for (int p = 0; p < 4; ++p) lReader->FieldReadDoubleArray(&lPieces[size_t(p) * 300], 300);
      for (int i = 0; i < kCount; ++i) ASSERT_EQ(lPieces[i], lWhole[i]) << i;
      for (int i = kCount; i < 1200; ++i) ASSERT_EQ(lPieces[i], 0.0) << i;
      // Asking for more than is there must not take the count of remaining values below 0.
      EXPECT_EQ(lReader->FieldReadGetRemain(), 0);
      // Ints, whole and one by one, alike.
      ASSERT_TRUE(lReader->FieldReadBeginInstance(lName.c_str(), 0));
      // Two places more than the field has values: both must turn from -1 to 0, in the array as in
      // single reads.
      std::vector<int> lInts(kCount + 2, -1);
      lReader->FieldReadIntArray(lInts.data(), kCount + 2);
      ASSERT_TRUE(lReader->FieldReadBeginInstance(lName.c_str(), 0));
      for (int i = 0; i < kCount + 2; ++i) ASSERT_EQ(lReader->FieldReadInt(), lInts[i]) << i;
      if (lName == "I") {
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(lInts[i], i * 7919 - 300000) << i;
      }
      EXPECT_EQ(lInts[kCount], 0);
      EXPECT_EQ(lInts[kCount + 1], 0);
    }
  }
}

// The name's length is stored in one byte, so 255 is the longest name that fits.
TEST(FbxBinaryRecord, FieldNamesOfTwoHundredFiftySixBytesAreRefused) {
  MemoryWriter lWriter(true);
  const std::string lLongest(255, 'n');
  lWriter->FieldWriteBegin(lLongest.c_str());
  lWriter->FieldWriteEnd();
  const size_t lBefore = lWriter.Written().size();
  EXPECT_EQ(lBefore, kHeader + 13 + 255);
  // -1 is the id of a state without error.
  EXPECT_EQ(lWriter->GetLastErrorID(), -1);
  lWriter->FieldWriteBegin(std::string(256, 'n').c_str());
  EXPECT_EQ(lWriter->GetLastErrorID(), KFbxFieldFile::eInvalidData);
  // The refused field was not opened and its error still stands, so neither the value nor the end
  // may add a byte.
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteEnd();
  EXPECT_EQ(lWriter.Written().size(), lBefore);
}

// A quote at the start is dropped, and then one at the end if there is one. Without the one at the
// start the name is kept as it is, so "Plain" followed by a quote keeps it.
TEST(FbxBinaryRecord, QuotedNamesLoseTheirQuotesOnly) {
  struct Case {
    const char* mName;
    const char* mStored;
  };
  const Case kCases[] = {{"\"Quoted\"", "Quoted"}, {"\"Open", "Open"}, {"\"", ""}, {"\"\"", ""},
                         {"Plain\"", "Plain\""}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin(lCase.mName);
    lWriter->FieldWriteEnd();
    const Bytes lFile = lWriter.Finish();
    const size_t lLength = std::strlen(lCase.mStored);
    ASSERT_EQ(lFile[kHeader + 12], lLength);
    EXPECT_EQ(Slice(lFile, kHeader + 13, lLength), Of(lCase.mStored));
    EXPECT_EQ(U32At(lFile, kHeader), kHeader + 13 + lLength);
  }
}

TEST(FbxBinaryFooter, FillBringsTheFileToAMultipleOfSixteen) {
  // Names of 0 to 15 bytes move the end of the top level through every
  // remainder modulo 16.
  for (size_t lName = 0; lName < 16; ++lName) {
    SCOPED_TRACE(lName);
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin(std::string(lName, 'f').c_str());
    lWriter->FieldWriteEnd();
    const Bytes lFile = lWriter.Finish();
    const size_t lNullEnd = kHeader + 13 + lName + 13;
    // Between 1 and 16, never 0: an end already on a multiple of 16 gets 16 more bytes. An empty
    // name ends at 53 and gets 11 to reach 64; a name of 11 bytes ends at 64 and is filled to 80.
    const size_t lFill = 16 - lNullEnd % 16;
    ASSERT_EQ(lFile.size(), lNullEnd + lFill + 128 + 16);
    EXPECT_EQ(lFile.size() % 16, 0u);
    EXPECT_EQ(Slice(lFile, lNullEnd, lFill), Bytes(lFill, 0));
    // The closing block has 144 bytes: the section length, the version, 120 zeros and the 16-byte
    // signature.
    const size_t lBlock = lNullEnd + lFill;
    EXPECT_EQ(U32At(lFile, lBlock), 0u);  // main section: length 0
    EXPECT_EQ(U32At(lFile, lBlock + 4), 6100u);
    EXPECT_EQ(Slice(lFile, lBlock + 8, 120), Bytes(120, 0));
    EXPECT_EQ(Slice(lFile, lBlock + 128, 16),
              Bytes(kFbxFooterSignature, kFbxFooterSignature + 16));
  }
}

// The 16 code bytes follow the null record directly and count towards the fill. No field is
// written, so the null record stands right behind the header.
TEST(FbxBinaryFooter, FooterCodeComesBeforeTheFill) {
  MemoryWriter lWriter(true);
  const uint8_t lCode[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_TRUE(lWriter->WriteSectionEnd(lCode));
  const Bytes lFile = lWriter.Written();
  EXPECT_EQ(Slice(lFile, kHeader + 13, 16), Bytes(lCode, lCode + 16));
  // 27 + 13 + 16 = 56: 8 fill bytes.
  EXPECT_EQ(lFile.size(), 56u + 8 + 144);
}

// Puts two sections into one file and reads their footers from the back: the last footer leads to
// the start of its section, which is where the footer before it ends.
TEST(FbxBinaryFooter, ReadFooterFindsSectionStartAndVersion) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Main");
  lWriter->FieldWriteEnd();
  ASSERT_TRUE(lWriter->WriteSectionEnd(nullptr));
  // The end of the main section is also the start of the extension and the end offset of the first
  // footer.
  const long lMainEnd = static_cast<long>(lWriter.Written().size());
  // An extension section of another version after it.
  lWriter->SetVersion(5000);
  lWriter->BeginSection();
  lWriter->FieldWriteBegin("Ext");
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteEnd();
  ASSERT_TRUE(lWriter->WriteSectionEnd(nullptr));
  const Bytes lFile = lWriter.Written();
  ASSERT_EQ(lFile.size() % 16, 0u);
  // 144 bytes back from the end, where the last footer's section length is stored.
  const size_t lBlock = lFile.size() - 144;
  // The length counts from the start of the section to this block, so subtracting it from the
  // block's offset gives the start.
  EXPECT_EQ(U32At(lFile, lBlock), lBlock - static_cast<size_t>(lMainEnd));

  KFbxFieldFile lFbx;
  Bytes lCopy = lFile;
  lFbx.GetBaseFile()->OpenMemory(lCopy.data(), lCopy.size(), false);
  long lStart = -1;
  int lVersion = 0;
  // Takes the offset where a footer ends and fills in the start and the version of its section.
  ASSERT_TRUE(lFbx.ReadFooter(static_cast<long>(lFile.size()), lStart, lVersion));
  EXPECT_EQ(lStart, lMainEnd);
  EXPECT_EQ(lVersion, 5000);
  EXPECT_EQ(lFbx.GetCurrentFile()->Tell(), static_cast<long>(lFile.size()));
  // The main section stores the length 0, which is read as a start at the beginning of the file.
  ASSERT_TRUE(lFbx.ReadFooter(lMainEnd, lStart, lVersion));
  EXPECT_EQ(lStart, 0);
  EXPECT_EQ(lVersion, 6100);
  // Not a footer there; before the start of the file: nothing read.
  EXPECT_FALSE(lFbx.ReadFooter(lMainEnd - 16, lStart, lVersion));
  // A footer of 144 bytes cannot end at offset 100.
  EXPECT_FALSE(lFbx.ReadFooter(100, lStart, lVersion));
  EXPECT_EQ(lFbx.GetCurrentFile()->Tell(), 100);
  // A section length reaching before the file is no footer.
  Bytes lBad = lFile;
  // The highest byte of the little-endian length: the section would be more than two thousand
  // million bytes long.
  lBad[lBlock + 3] = 0x7f;
  KFbxFieldFile lBadFbx;
  lBadFbx.GetBaseFile()->OpenMemory(lBad.data(), lBad.size(), false);
  EXPECT_FALSE(lBadFbx.ReadFooter(static_cast<long>(lBad.size()), lStart, lVersion));
}

// Covers three errors: a field begun while another is open, a value without a field, and a null
// text.
TEST(FbxBinaryWrite, ErrorsAreRecordedAndStopLaterWrites) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("A");
  lWriter->FieldWriteBegin("B");
  EXPECT_EQ(lWriter->GetLastErrorID(), KFbxFieldFile::eInvalidData);
  EXPECT_STREQ(lWriter->GetLastErrorString(), "Begin Field error last field not closed");
  // Everything written after this point must leave the size as it is, whatever kind of write it
  // is.
  const size_t lSize = lWriter.Written().size();
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteString("x");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("C");
  EXPECT_FALSE(lWriter->FieldWriteRawHeader(4));
  EXPECT_EQ(lWriter.Written().size(), lSize);

  MemoryWriter lNoField(true);
  // Here no error stood before the call, so the value goes out and the error is recorded with it;
  // later writes are the ones that stop.
  lNoField->FieldWriteInt(5);
  EXPECT_STREQ(lNoField->GetLastErrorString(), "Write field error : Field not opened");
  EXPECT_EQ(lNoField.Written().size(), kHeader + 5);  // written all the same

  MemoryWriter lNull(true);
  lNull->FieldWriteBegin("N");
  lNull->FieldWriteInt(1);
  lNull->FieldWriteString(nullptr);
  EXPECT_STREQ(lNull->GetLastErrorString(), "Write field error : NULL value");
  // Without this the following end would be skipped like any write after an error, and the record
  // would not be closed.
  lNull->GetErrorState()->ClearLastError();
  lNull->FieldWriteEnd();
  MemoryReader lRead(lNull.Finish());
  ASSERT_TRUE(lRead->FieldReadBegin("N"));
  // The null text left no value behind, so the int is the only one counted.
  EXPECT_EQ(lRead->FieldReadGetCount(), 1);
}

TEST(FbxFieldWrite, RecordsAcrossTheWriteBufferReadBackWhole) {
  // About 1.5 MB of fields whose lengths all differ, so that the 1 MB point
  // where the writer hands its buffer on falls inside headers, names and
  // values alike: every field reads back whole, binary and ASCII, inside a
  // block (indented ASCII lines) and at the top.
  const char* const kNames[] = {"P", "Property", "A name, quoted", "LayerElementNormal",
                                "Properties of some length", "x", "Model"};
  constexpr int kNameCount = sizeof(kNames) / sizeof(kNames[0]);
  constexpr int kRecords = 9000;
  // 0 to 250 equal letters between "Model::" and the number. The prefix makes every text go
  // through the exchange of its halves, and the number tells the records apart.
  const auto lText = [](int i) {
    return std::string("Model::") + std::string(static_cast<size_t>(i % 251), 'a' + i % 26) +
           std::to_string(i);
  };
  for (const bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ASCII");
    MemoryWriter lWriter(lBinary);
    lWriter->FieldWriteBegin("Outer");
    lWriter->FieldWriteBlockBegin();
    for (int i = 0; i < kRecords; ++i) {
      lWriter->FieldWriteBegin(kNames[i % kNameCount]);
      lWriter->FieldWriteString(lText(i).c_str());
      lWriter->FieldWriteDouble(i * 0.25);
      lWriter->FieldWriteInt(-i);
      lWriter->FieldWriteEnd();
    }
    lWriter->FieldWriteBlockEnd();
    lWriter->FieldWriteEnd();
    lWriter->FieldWriteBegin("After");
    lWriter->FieldWriteString("Geometry::End");
    lWriter->FieldWriteEnd();
    // The text form hides no failed write either: a negative id means that all fields went out.
    ASSERT_LT(lWriter->GetLastErrorID(), 0);
    const Bytes lFile = lWriter.Finish();
    // Shows that the output did pass the 1 MB point, without which the test would prove nothing.
    ASSERT_GT(lFile.size(), size_t(1) << 20);

    MemoryReader lReader(lFile);
    // Found by its name although it lies behind the large block, before anything of that block is
    // read.
    EXPECT_STREQ(lReader->FieldReadString("After", "?"), "Geometry::End");
    ASSERT_TRUE(lReader->FieldReadBegin("Outer"));
    ASSERT_TRUE(lReader->FieldReadBlockBegin());
    int lWrong = 0;
    // Gives up after five wrong fields, so one shift in the data does not report thousands of
    // failures.
    for (int i = 0; i < kRecords && lWrong < 5; ++i) {
      // The seven names repeat, so the instance is the number of full rounds before: record 15 is
      // the name at 15 % 7 = 1, "Property", instance 15 / 7 = 2.
      if (!lReader->FieldReadBeginInstance(kNames[i % kNameCount], i / kNameCount)) {
        ADD_FAILURE() << "field " << i << " not found";
        ++lWrong;
        continue;
      }
      const std::string lString = lReader->FieldReadString();
      const double lDouble = lReader->FieldReadDouble();
      const int lInt = lReader->FieldReadInt();
      lReader->FieldReadEnd();
      // Multiples of 0.25 of this size are exact in a double, so they can be compared directly.
      if (lString != lText(i) || lDouble != i * 0.25 || lInt != -i) {
        ADD_FAILURE() << "field " << i << ": " << lString << " " << lDouble << " " << lInt;
        ++lWrong;
      }
    }
    lReader->FieldReadBlockEnd();
    lReader->FieldReadEnd();
  }
}

// A raw value may be written as a header with the total length and then its bytes in pieces; it
// must read back as one value.
TEST(FbxBinaryWrite, RawValuesInPieces) {
  MemoryWriter lWriter(true);
  EXPECT_FALSE(lWriter->FieldWriteRawHeader(3));  // no field open
  lWriter->GetErrorState()->ClearLastError();
  lWriter->FieldWriteBegin("Raw");
  // Announces 5 bytes, which the two pieces of 2 and 3 make up exactly.
  ASSERT_TRUE(lWriter->FieldWriteRawHeader(5));
  ASSERT_TRUE(lWriter->FieldWriteRawData("ab", 2));
  ASSERT_TRUE(lWriter->FieldWriteRawData("cde", 3));
  lWriter->FieldWriteInt(9);
  // A null pointer is accepted with a length of 0 and still counts as a value, the third of this
  // field.
  lWriter->FieldWriteRaw(nullptr, 0);
  lWriter->FieldWriteEnd();
  EXPECT_EQ(lWriter->GetLastErrorID(), -1);
  EXPECT_FALSE(lWriter->FieldWriteRawData(nullptr, 1));
  EXPECT_STREQ(lWriter->GetLastErrorString(), "Write field error : NULL value");
  lWriter->GetErrorState()->ClearLastError();
  // Null bytes announced as 3 write nothing at all, not a header alone.
  lWriter->FieldWriteBegin("NullRaw");
  const size_t lBefore = lWriter.Written().size();
  lWriter->FieldWriteRaw(nullptr, 3);
  EXPECT_STREQ(lWriter->GetLastErrorString(), "Write field error : NULL value");
  EXPECT_EQ(lWriter.Written().size(), lBefore);
  // The error has to go before the field can be closed.
  lWriter->GetErrorState()->ClearLastError();
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader->FieldReadBegin("Raw"));
  EXPECT_EQ(lReader->FieldReadGetCount(), 3);
  int lCount = 0;
  const void* lBytes = lReader->FieldReadRaw(lCount);
  ASSERT_EQ(lCount, 5);
  EXPECT_EQ(std::memcmp(lBytes, "abcde", 5), 0);
  // Reading raw bytes from a value of another type gives null and a count of 0, yet moves on: the
  // next type seen is the 'R' of the empty value.
  EXPECT_EQ(lReader->FieldReadRaw(lCount), nullptr);  // an 'I' holds no raw bytes
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(lReader->FieldReadGetType(), 'R');
  EXPECT_EQ(lReader->FieldReadRaw(lCount), nullptr);  // 0 bytes: no data
  EXPECT_EQ(lCount, 0);
  lReader->FieldReadEnd();
  ASSERT_TRUE(lReader->FieldReadBegin("NullRaw"));
  // The field itself is there, but the refused raw value is not counted.
  EXPECT_EQ(lReader->FieldReadGetCount(), 0);
}

// Each level carries its own depth as a value, so reading down through the 300 blocks also shows
// that each one lies inside the right owner.
TEST(FbxBinaryWrite, DeepNestingHasNoLimit) {
  MemoryWriter lWriter(true);
  const int lDepth = 300;
  for (int i = 0; i < lDepth; ++i) {
    lWriter->FieldWriteBegin("Level");
    lWriter->FieldWriteInt(i);
    lWriter->FieldWriteBlockBegin();
  }
  // Blocks close from the inside out, each block before the field that owns it.
  for (int i = 0; i < lDepth; ++i) {
    lWriter->FieldWriteBlockEnd();
    lWriter->FieldWriteEnd();
  }
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader.Opened());
  for (int i = 0; i < lDepth; ++i) {
    ASSERT_TRUE(lReader->FieldReadBegin("Level")) << i;
    ASSERT_EQ(lReader->FieldReadInt(), i);
    ASSERT_TRUE(lReader->FieldReadBlockBegin()) << i;
  }
  // The innermost block was closed without a field in it.
  EXPECT_EQ(lReader->FieldGetCount(), 0);
}

}  // namespace
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace {

// A layer put on the file (an enciphering one) carries everything after the
// header; the reader takes the plain bytes from the base layer and the rest
// through the layer.
TEST(FbxReadBuffer, BytesAfterALayersStartAreReadThroughIt) {
  const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Smaller than the 27-byte header, so the memory has to grow during writing. Close is given the
  // addresses of the pointer and the size, and the buffer is read and freed only after that.
  void* lBuffer = KMalloc(16);
  size_t lSize = 0;
  long lEnd = 0;
  {
    KFbxFieldFile lWriter;
    lWriter.SetBinary(true);
    lWriter.GetBaseFile()->OpenMemory(lBuffer, 16, true);
    lWriter.SetOpenMode(1);
    // Written before the layer is put on, which leaves the header in plain bytes.
    lWriter.WriteBinaryHeader();
    // The layer starts at the end of the header and takes the file that is current at this moment
    // as the one beneath it.
    lWriter.PushFileLayer(new KEncryptedFile(kKey, static_cast<int>(kHeader),
                                             lWriter.GetCurrentFile(), 2, true));
    lWriter.BeginSection();
    lWriter.FieldWriteBegin("Secret");
    lWriter.FieldWriteString("Model::Hidden");
    lWriter.FieldWriteEnd();
    ASSERT_TRUE(lWriter.WriteSectionEnd(nullptr));
    // The position after the footer is the length of the file; it is asked for while the file is
    // still open.
    lEnd = lWriter.GetCurrentFile()->Tell();
    lWriter.Close(&lBuffer, &lSize);
  }
  const uint8_t* lBytes = static_cast<const uint8_t*>(lBuffer);
  Bytes lFile(lBytes, lBytes + lEnd);
  KFree(lBuffer);
  const std::string lName = "Secret";
  // The field's name must not appear in the stored bytes, which shows that the records went
  // through the layer.
  EXPECT_EQ(std::search(lFile.begin(), lFile.end(), lName.begin(), lName.end()), lFile.end());

  KFbxFieldFile lReader;
  lReader.GetBaseFile()->OpenMemory(lFile.data(), lFile.size(), false);
  // The same order as in writing: the plain header is read first, then the layer is put on with
  // the same key and start.
  ASSERT_TRUE(lReader.ReadBinaryHeader());
  lReader.SetBinary(true);
  lReader.PushFileLayer(new KEncryptedFile(kKey, static_cast<int>(kHeader),
                                           lReader.GetCurrentFile(), 1, true));
  // The bytes are loaded before the records are opened from them; both calls get the end of the
  // header, where the layer begins.
  ASSERT_TRUE(lReader.LoadReadBuffer(static_cast<long>(kHeader)));
  ASSERT_TRUE(lReader.OpenReadTree(static_cast<long>(kHeader)));
  EXPECT_STREQ(lReader.FieldReadString("Secret", ""), "Model::Hidden");
  // The first letter of the magic text: the buffer starts at the start of the file, with the
  // header taken in plain form and not run through the layer.
  EXPECT_EQ(lReader.GetReadBuffer()[0], 'Z');
}

}  // namespace
}  // namespace zevude_2006_11_1
