// Binary value lists of one fixed-size letter: the level reads them in
// place when every letter agrees, and takes the value walk (which also
// finds what is wrong) when one differs, wherever it stands.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fbx/fields/kfbxconstants.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::PutU32;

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
  PutU32(lBytes, 0, static_cast<uint32_t>(lBytes.size()));
  PutU32(lBytes, 4, pCount);
  PutU32(lBytes, 8, static_cast<uint32_t>(lBytes.size() - pValues));
  lBytes.resize(lBytes.size() + kFbxRecordHeaderSize, 0);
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
    for (const uint32_t lCount : {1u, 7u, 8u, 9u, 16u, 17u, 100u}) {
      for (const uint32_t lAt : {0u, lCount / 2, lCount - 1, (lCount / 8) * 8 - 1}) {
        if (lAt >= lCount) continue;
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

}  // namespace
}  // namespace zevude_2006_11_1
