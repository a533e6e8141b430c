// Binary value lists of one fixed-size letter: the level reads them in
// place when every letter agrees, and takes the value walk (which also
// finds what is wrong) when one differs, wherever it stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fbx/fields/kfbxconstants.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::PutU32;

// The header of the record at the start of pBytes, whose value list runs
// from pValues to the end, holding pCount values; then the null record.
void CloseRecord(std::vector<unsigned char>& pBytes, size_t pValues, uint32_t pCount) {
  PutU32(pBytes, 0, static_cast<uint32_t>(pBytes.size()));
  PutU32(pBytes, 4, pCount);
  PutU32(pBytes, 8, static_cast<uint32_t>(pBytes.size() - pValues));
  pBytes.resize(pBytes.size() + kFbxRecordHeaderSize, 0);
}

// A level holding one record "V" of pCount values of pLetter (pSize payload
// bytes each, value i holding i + 1), then the null record. The offset of
// the first value through pValues.
std::vector<unsigned char> OneRecord(char pLetter, uint32_t pSize, uint32_t pCount,
                                     size_t& pValues) {
  std::vector<unsigned char> lBytes(kFbxRecordHeaderSize + 1);
  lBytes[12] = 1;
  lBytes[13] = 'V';
  pValues = lBytes.size();
  for (uint32_t i = 0; i < pCount; ++i) {
    lBytes.push_back(static_cast<unsigned char>(pLetter));
    unsigned char lPayload[8] = {};
    const int64_t lWhole = i + 1;
    const double lReal = i + 1;
    const int32_t lInt = static_cast<int32_t>(i + 1);
    if (pLetter == 'D') std::memcpy(lPayload, &lReal, 8);
    if (pLetter == 'L') std::memcpy(lPayload, &lWhole, 8);
    if (pLetter == 'I') std::memcpy(lPayload, &lInt, 4);
    if (pLetter == 'C') lPayload[0] = static_cast<unsigned char>(i + 1);
    lBytes.insert(lBytes.end(), lPayload, lPayload + pSize);
  }
  CloseRecord(lBytes, pValues, pCount);
  return lBytes;
}

TEST(BinaryValueLists, OneLetterOutOfPlaceIsFoundAnywhere) {
  struct Case {
    char mLetter;
    uint32_t mSize;
    char mOther;  // another letter of the same size (0: none)
  };
  const Case kCases[] = {{'D', 8, 'L'}, {'I', 4, 'F'}, {'C', 1, 0}};
  for (const Case& lCase : kCases) {
    // Counts around the eight letters checked a step, and positions at the
    // start, inside a step, in the last full step and in the rest.
    // Up to 48 values every place is tried: sixteen letters (eight chars)
    // may be looked at a step, their places repeating every step.
    for (const uint32_t lCount : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 100u}) {
      std::vector<uint32_t> lPlaces;
      if (lCount <= 48) {
        for (uint32_t lAt = 0; lAt < lCount; ++lAt) lPlaces.push_back(lAt);
      } else {
        lPlaces = {0u, lCount / 2, lCount - 1, (lCount / 16) * 16 - 1, (lCount / 16) * 16};
      }
      for (const uint32_t lAt : lPlaces) {
        SCOPED_TRACE(::testing::Message() << lCase.mLetter << " count " << lCount << " at " << lAt);
        size_t lValues = 0;
        std::vector<unsigned char> lBytes = OneRecord(lCase.mLetter, lCase.mSize, lCount, lValues);
        const size_t lPlace = lValues + size_t(lAt) * (lCase.mSize + 1);
        KFbxFieldSection lLevel;
        const auto lParse = [&] {
          lLevel.Setup(lBytes.data(), static_cast<uint32_t>(lBytes.size()), true, false, nullptr);
          return lLevel.ParseBinary(0, static_cast<uint32_t>(lBytes.size()));
        };

        // All alike: read in place, every value where it lies.
        ASSERT_TRUE(lParse());
        ASSERT_EQ(lLevel.GetFieldCount(), 1);
        KFbxFieldInstance* lInstance = &lLevel.GetInstance(lLevel.GetField(0), 0);
        EXPECT_EQ(lInstance->mUniform, lCase.mLetter);
        std::vector<int> lInts(lCount);
        lInstance->GetInts(lLevel, lInts.data(), lCount);
        if (lCase.mLetter != 'C') {
          for (uint32_t i = 0; i < lCount; ++i) EXPECT_EQ(lInts[i], int(i + 1)) << i;
        }

        // Another letter of the same size: still a sound list, read value
        // by value (a whole number read as a double is 0).
        if (lCase.mOther != 0) {
          lBytes[lPlace] = static_cast<unsigned char>(lCase.mOther);
          ASSERT_TRUE(lParse());
          lInstance = &lLevel.GetInstance(lLevel.GetField(0), 0);
          EXPECT_EQ(lInstance->mUniform, lCount == 1 ? lCase.mOther : 0);
          EXPECT_EQ(lInstance->mValueCount, lCount);
          std::vector<double> lDoubles(lCount);
          lInstance->GetDoubles(lLevel, lDoubles.data(), lCount);
          if (lCase.mLetter == 'D') {
            for (uint32_t i = 0; i < lCount; ++i) {
              EXPECT_EQ(lDoubles[i], i == lAt ? 0.0 : double(i + 1)) << i;
            }
          }
        }

        // An unknown letter: the parse fails there.
        lBytes[lPlace] = 'Q';
        EXPECT_FALSE(lParse());
        EXPECT_EQ(lLevel.GetFailure().mOffset, lPlace);
        EXPECT_STREQ(lLevel.GetFailure().mReason, "a value of unknown type");
      }
    }
  }
}

// A level holding one record "M" of mixed values (a text, a double, an int,
// raw bytes, a char, a long, a float), its value count pCount, then the null
// record. The offset of each value through pPlaces.
std::vector<unsigned char> MixedRecord(uint32_t pCount, std::vector<size_t>& pPlaces) {
  std::vector<unsigned char> lBytes(kFbxRecordHeaderSize + 1);
  lBytes[12] = 1;
  lBytes[13] = 'M';
  const size_t lValues = lBytes.size();
  const auto lValue = [&](char pLetter, std::vector<unsigned char> pPayload, bool pSized) {
    pPlaces.push_back(lBytes.size());
    lBytes.push_back(static_cast<unsigned char>(pLetter));
    if (pSized) {
      lBytes.resize(lBytes.size() + 4);
      PutU32(lBytes, lBytes.size() - 4, static_cast<uint32_t>(pPayload.size()));
    }
    lBytes.insert(lBytes.end(), pPayload.begin(), pPayload.end());
  };
  lValue('S', {'a', 'b'}, true);
  lValue('D', std::vector<unsigned char>(8, 0), false);
  lValue('I', {7, 0, 0, 0}, false);
  lValue('R', {1, 2, 3}, true);
  lValue('C', {'x'}, false);
  lValue('L', std::vector<unsigned char>(8, 0), false);
  lValue('F', std::vector<unsigned char>(4, 0), false);
  CloseRecord(lBytes, lValues, pCount);
  return lBytes;
}

TEST(BinaryValueLists, MixedListsFaultsNamedWhereTheyAre) {
  std::vector<size_t> lPlaces;
  const std::vector<unsigned char> lSound = MixedRecord(7, lPlaces);
  const size_t lListEnd = lPlaces.back() + 5;
  struct Case {
    const char* mName;
    uint32_t mCount;
    size_t mAt;           // a byte changed (0: none)
    unsigned char mByte;
    const char* mReason;  // "" when sound
    size_t mOffset;
  };
  const Case kCases[] = {
      {"sound", 7, 0, 0, "", 0},
      {"one value too many", 6, 0, 0, "more values than the record counts", lPlaces[6]},
      {"one value too few", 8, 0, 0, "fewer values than the record counts", lListEnd},
      {"text longer than the list", 7, lPlaces[0] + 2, 0x40,
       "a value passing the end of the value list", lPlaces[0]},
      {"raw bytes longer than the list", 7, lPlaces[3] + 1, 0x30,
       "a value passing the end of the value list", lPlaces[3]},
      {"unknown letter inside", 7, lPlaces[4], 'Q', "a value of unknown type", lPlaces[4]},
      {"unknown letter last", 7, lPlaces[6], 'Z', "a value of unknown type", lPlaces[6]},
      // A fixed-size letter for a bigger one: the last value passes the end.
      {"float read as a double", 7, lPlaces[6], 'D', "a value passing the end of the value list",
       lPlaces[6]},
      // A smaller one: values left over that fill no whole value.
      {"double read as a char", 7, lPlaces[1], 'C', "a value of unknown type", lPlaces[1] + 2},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    std::vector<size_t> lUnused;
    std::vector<unsigned char> lBytes = MixedRecord(lCase.mCount, lUnused);
    if (lCase.mAt != 0) lBytes[lCase.mAt] = lCase.mByte;
    KFbxFieldSection lLevel;
    lLevel.Setup(lBytes.data(), static_cast<uint32_t>(lBytes.size()), true, false, nullptr);
    const bool lParsed = lLevel.ParseBinary(0, static_cast<uint32_t>(lBytes.size()));
    if (*lCase.mReason == 0) {
      ASSERT_TRUE(lParsed);
      KFbxFieldInstance& lInstance = lLevel.GetInstance(lLevel.GetField(0), 0);
      EXPECT_EQ(lInstance.mValueCount, 7u);
      EXPECT_EQ(lInstance.mUniform, 0);
      size_t lLength = 0;
      const char* lText = lInstance.GetText(lLevel, lLength);
      EXPECT_EQ(std::string(lText, lLength), "ab");
      EXPECT_EQ(lInstance.GetDouble(lLevel), 0.0);
      EXPECT_EQ(lInstance.GetInt(lLevel), 7);
      continue;
    }
    EXPECT_FALSE(lParsed);
    EXPECT_STREQ(lLevel.GetFailure().mReason, lCase.mReason);
    EXPECT_EQ(lLevel.GetFailure().mOffset, lCase.mOffset);
  }
  EXPECT_EQ(lSound.size(), lListEnd + kFbxRecordHeaderSize);
}

// The numbers of a list of mixed letters (a property entry's texts, then
// its numbers) read where they lie, as ints and as doubles, in either byte
// order: the same numbers, zeros past the last value and cursors as the
// value by value getters give.
TEST(BinaryValueLists, MixedLettersReadInPlaceAsValueByValue) {
  const double kReal = -2.75e9;
  const float kFloat = 3.5f;
  const int64_t kLong = int64_t(1) << 40;
  const int32_t kInt = -12;
  for (const bool lSwap : {false, true}) {
    SCOPED_TRACE(lSwap ? "swapped" : "plain");
    std::vector<unsigned char> lBytes(kFbxRecordHeaderSize + 1);
    lBytes[12] = 1;
    lBytes[13] = 'P';
    const size_t lValues = lBytes.size();
    uint32_t lCount = 0;
    // A value: its letter, then its payload (in the file's byte order), a
    // length before it for a text.
    const auto lValue = [&](char pLetter, const void* pPayload, uint32_t pSize, bool pSized) {
      lBytes.push_back(static_cast<unsigned char>(pLetter));
      if (pSized) {
        lBytes.resize(lBytes.size() + 4);
        PutU32(lBytes, lBytes.size() - 4, pSize);
        if (lSwap) std::reverse(lBytes.end() - 4, lBytes.end());
      }
      const unsigned char* lPayload = static_cast<const unsigned char*>(pPayload);
      lBytes.insert(lBytes.end(), lPayload, lPayload + pSize);
      if (lSwap && !pSized) std::reverse(lBytes.end() - pSize, lBytes.end());
      ++lCount;
    };
    const char lName[] = "Lcl Rotation";
    const unsigned char lChar = 0xfe;
    lValue('S', lName, sizeof lName - 1, true);
    lValue('D', &kReal, 8, false);
    lValue('F', &kFloat, 4, false);
    lValue('I', &kInt, 4, false);
    lValue('S', "", 0, true);
    lValue('L', &kLong, 8, false);
    lValue('C', &lChar, 1, false);
    lValue('R', "xyz", 3, true);
    lValue('D', &kReal, 8, false);
    CloseRecord(lBytes, lValues, lCount);
    if (lSwap) {
      for (const size_t lAt : {size_t(0), size_t(4), size_t(8)}) {
        std::reverse(lBytes.begin() + lAt, lBytes.begin() + lAt + 4);
      }
    }
    KFbxFieldSection lLevel;
    lLevel.Setup(lBytes.data(), static_cast<uint32_t>(lBytes.size()), true, lSwap, nullptr);
    ASSERT_TRUE(lLevel.ParseBinary(0, static_cast<uint32_t>(lBytes.size())));
    KFbxFieldInstance& lInstance = lLevel.GetInstance(lLevel.GetField(0), 0);
    ASSERT_EQ(lInstance.mValueCount, lCount);
    // From each value on: all of them and two past the last, or three.
    for (uint32_t lFrom = 0; lFrom < lCount; ++lFrom) {
      for (const uint32_t lRead : {lCount - lFrom + 2, 3u}) {
        SCOPED_TRACE(::testing::Message() << "from " << lFrom << ", " << lRead);
        const auto lSkip = [&] {
          lInstance.ResetValues();
          KFbxValueRef lUnused;
          for (uint32_t i = 0; i < lFrom; ++i) ASSERT_TRUE(lInstance.Next(lLevel, lUnused));
        };
        std::vector<int> lInts(lRead, -1);
        std::vector<int> lInPlaceInts(lRead, -1);
        std::vector<double> lDoubles(lRead, -1.0);
        std::vector<double> lInPlaceDoubles(lRead, -1.0);
        lSkip();
        lInstance.GetInts(lLevel, lInts.data(), lRead);
        const uint32_t lCursor = lInstance.mValueCursor;
        const int lNextInt = lInstance.GetInt(lLevel);
        lSkip();
        lInstance.GetBinaryInts(lLevel, lInPlaceInts.data(), lRead);
        EXPECT_EQ(lInstance.mValueCursor, lCursor);
        EXPECT_EQ(lInstance.GetInt(lLevel), lNextInt);
        lSkip();
        lInstance.GetDoubles(lLevel, lDoubles.data(), lRead);
        const double lNextDouble = lInstance.GetDouble(lLevel);
        lSkip();
        lInstance.GetBinaryDoubles(lLevel, lInPlaceDoubles.data(), lRead);
        EXPECT_EQ(lInstance.GetDouble(lLevel), lNextDouble);
        EXPECT_EQ(lInPlaceInts, lInts);
        EXPECT_EQ(lInPlaceDoubles, lDoubles);
      }
    }
    // The numbers themselves, value by value: an int of a double is cut
    // towards 0 and saturates, a char is signed, a text is 0.
    lInstance.ResetValues();
    std::vector<int> lInts(lCount);
    lInstance.GetBinaryInts(lLevel, lInts.data(), lCount);
    EXPECT_EQ(lInts, (std::vector<int>{0, INT32_MIN, 3, kInt, 0, INT32_MAX, -2, 0, INT32_MIN}));
    lInstance.ResetValues();
    std::vector<double> lDoubles(lCount);
    lInstance.GetBinaryDoubles(lLevel, lDoubles.data(), lCount);
    EXPECT_EQ(lDoubles, (std::vector<double>{0, kReal, kFloat, 0, 0, 0, 0, 0, kReal}));
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
