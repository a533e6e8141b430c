// Binary record parsing: a level's records, their value lists checked.

#include <cstdint>
#include <cstring>

#include "core/base/kcompilersettings.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

bool KFbxFieldSection::Fail(uint32_t pRecord, uint32_t pOffset, const char* pReason,
                            int64_t pNumber) {
  mFailure = Failure();
  mFailure.mOffset = pOffset;
  mFailure.mReason = pReason;
  mFailure.mNumber = pNumber;
  // The record's name, when its header and name lie inside the file.
  const uint32_t lHeader = KFbxRecordHeaderSize(mWide);
  if (pRecord <= mSize && mSize - pRecord >= lHeader) {
    const uint32_t lLength = mData[pRecord + lHeader - 1];
    if (mSize - pRecord - lHeader >= lLength) {
      mFailure.mNameOffset = pRecord + lHeader;
      mFailure.mNameLength = lLength;
    }
  }
  return false;
}

namespace {

// Whether the pCount values of pStep bytes from pList all have the letter
// pLetter. Where SSE2 is at hand, sixteen values are looked at a step: a
// load of sixteen bytes holds the letters of 16 / pStep values (8, 4 or 2)
// at the same places, so the loads' differences from the letter are
// gathered in one register and the payloads masked out once at the end;
// the values after the last whole step, eight letters a step, their
// differences gathered in one byte.
template <uint32_t pStep>
bool AllLettersAre(const unsigned char* pList, uint32_t pCount, unsigned char pLetter) {
  uint32_t i = 0;
#if ZEVUDE_SSE2
  constexpr uint32_t kPerLoad = 15 / pStep + 1;     // values a load: 8, 4, 2
  constexpr uint32_t kLoads = 16 / kPerLoad;        // loads a step: 2, 4, 8
  constexpr uint32_t kStride = kPerLoad * pStep;    // bytes between loads: 16, 20, 18
  struct Mask {
    unsigned char mBytes[16];
    constexpr Mask() : mBytes() {
      for (uint32_t k = 0; k < kPerLoad; ++k) mBytes[k * pStep] = 0xff;
    }
  };
  static constexpr Mask kMask{};
  if (pCount >= 16) {
    const __m128i lLetters = _mm_set1_epi8(static_cast<char>(pLetter));
    __m128i lDifferent = _mm_setzero_si128();
    for (; pCount - i >= 16; i += 16, pList += 16 * pStep) {
      for (uint32_t k = 0; k < kLoads; ++k) {
        const __m128i lBytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pList + kStride * k));
        lDifferent = _mm_or_si128(lDifferent, _mm_xor_si128(lBytes, lLetters));
      }
    }
    lDifferent = _mm_and_si128(lDifferent,
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMask.mBytes)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(lDifferent, _mm_setzero_si128())) != 0xffff) {
      return false;
    }
  }
#endif
  unsigned lDifferent = 0;
  for (; pCount - i >= 8; i += 8, pList += 8 * pStep) {
    for (uint32_t k = 0; k < 8; ++k) lDifferent |= pList[k * pStep] ^ pLetter;
  }
  for (; i < pCount; ++i, pList += pStep) lDifferent |= *pList ^ pLetter;
  return lDifferent == 0;
}

// AllLettersAre for values of pFixed payload bytes (8, 4 or 1; not 2). Apart from
// ParseBinary's loop, whose registers its vectors would take.
ZEVUDE_NOINLINE
bool AllLettersOfSizeAre(const unsigned char* pList, uint32_t pCount, unsigned char pLetter,
                         int pFixed) {
  return pFixed == 8   ? AllLettersAre<9>(pList, pCount, pLetter)
         : pFixed == 4 ? AllLettersAre<5>(pList, pCount, pLetter)
                       : AllLettersAre<2>(pList, pCount, pLetter);
}

}  // namespace

// Inline in ParseBinary, its one caller: a call a record costs more than
// the check of most value lists.
ZEVUDE_ALWAYS_INLINE
inline bool KFbxFieldSection::SetBinaryValues(KFbxFieldInstance& pInstance, uint32_t pStart,
                                       uint32_t pEnd, uint32_t pCount) {
  const unsigned char* const d = mData;
  // Most lists are arrays of one fixed-size letter that fill the list
  // exactly: each letter is checked at its place, none of the places
  // depending on a letter read (any other list takes the walk below, which
  // also says what is wrong).
  if (pCount > 0 && pEnd > pStart) {
    // (16-bit values, rare, take the walk.)
    const int lFixed = KFbxValueSize(d[pStart]);
    if (lFixed > 0 && lFixed != 2 &&
        uint64_t(pEnd - pStart) == uint64_t(pCount) * uint64_t(lFixed + 1)) {
      const unsigned char lLetter = d[pStart];
      // (A list of one value is its first letter.)
      if (pCount == 1 || AllLettersOfSizeAre(d + pStart, pCount, lLetter, lFixed)) {
        pInstance.mValueCount = pCount;
        pInstance.mUniform = static_cast<char>(lLetter);
        return true;
      }
    }
  }
  // The walk: a fixed-size value is one step with no test but the loop's;
  // a value passing the list's end, an unknown letter, an array whose count
  // does not fit its bytes and a count that disagrees are told apart after
  // it (by CheckValueWalk, which says where).
  uint32_t lCount = 0;
  KFbxValueCursor lValues(d, pStart, pEnd, mSwap);
  if (lValues.Walk(lCount) == pEnd && lCount == pCount) {
    pInstance.mValueCount = lCount;
    return true;
  }
  return CheckValueWalk(pInstance, pStart, pEnd, pCount);
}

bool KFbxFieldSection::CheckValueWalk(KFbxFieldInstance& pInstance, uint32_t pStart,
                                      uint32_t pEnd, uint32_t pCount) {
  const uint32_t lRecord = pInstance.mNameOffset - KFbxRecordHeaderSize(mWide);
  KFbxValueCursor lValues(mData, pStart, pEnd, mSwap);
  uint32_t lCount = 0;
  for (;;) {
    const uint32_t lAt = lValues.Position();
    if (lAt >= pEnd) break;
    if (lCount == pCount) return Fail(lRecord, lAt, "more values than the record counts", pCount);
    KFbxValue lValue;
    const KFbxValueStep lStep = lValues.Next(lValue);
    switch (lStep) {
      case KFbxValueStep::eValue:
        ++lCount;
        continue;
      case KFbxValueStep::eUnknownType:
        Fail(lRecord, lAt, "a value of unknown type", mData[lAt]);
        mFailure.mNumberIsLetter = true;
        return false;
      case KFbxValueStep::eArrayEncoding:
        return Fail(lRecord, lAt, "an array in an unknown encoding",
                    LoadU32(mData + lAt + 5, mSwap));
      case KFbxValueStep::eArraySize:
        return Fail(lRecord, lAt, "an array whose element count does not fit its bytes",
                    LoadU32(mData + lAt + 1, mSwap));
      default:
        return Fail(lRecord, lAt, "a value passing the end of the value list", pEnd);
    }
  }
  pInstance.mValueCount = lCount;
  if (lCount != pCount) return Fail(lRecord, pEnd, "fewer values than the record counts", pCount);
  return true;
}

// Inline in ParseBinary, its one caller.
inline bool KFbxFieldSection::IsParsedShape(const Shape& pShape) const {
  const size_t lCount = mInstances.size();
  if (pShape.mNames.size() != lCount || lCount == 0) return false;
  const KFbxFieldInstance* const lInstances = mInstances.data();
  const ShapeName* const lNames = pShape.mNames.data();
  for (size_t i = 0; i < lCount; ++i) {
    const ShapeName& lExpected = lNames[i];
    const uint32_t lLength = lInstances[i].mNameLength;
    const unsigned char* const lName = mData + lInstances[i].mNameOffset;
    uint64_t lHead;
    std::memcpy(&lHead, lName, sizeof lHead);
    if (lLength != lExpected.mLength || (lHead & lExpected.mHeadMask) != lExpected.mHead) {
      return false;
    }
    if (!IsShapeTail(pShape, lExpected, lName)) return false;
  }
  return true;
}

bool KFbxFieldSection::FailRecord(KFbxRecordStep pStep, uint32_t pPosition, uint32_t pEnd) {
  if (pStep == KFbxRecordStep::eNoRoom) {
    // No room for another record header: the list is cut short.
    return Fail(UINT32_MAX, pPosition, "the list of records ends without its null record");
  }
  const uint64_t lEndOffset = mWide ? LoadU64(mData + pPosition, mSwap)
                                    : KFbxReadU32(mData + pPosition, mSwap);
  const int64_t lShown = lEndOffset > INT64_MAX ? INT64_MAX : static_cast<int64_t>(lEndOffset);
  switch (pStep) {
    case KFbxRecordStep::eNullTooEarly:
      return Fail(pPosition, pPosition, "a null record before the end of its block", pEnd);
    case KFbxRecordStep::eEndNotAfter:
      // (Each record starts at the end offset of the one before, so an end
      // offset past the record's start is past the one before too.)
      return Fail(pPosition, pPosition, "an end offset that does not follow the record",
                  lShown);
    case KFbxRecordStep::eEndPastBlock:
      return Fail(pPosition, pPosition, "an end offset past the end of its block", lShown);
    default:
      return Fail(pPosition, pPosition, "a name and value list passing the record's end offset",
                  lShown);
  }
}

bool KFbxFieldSection::ParseBinary(uint32_t pStart, uint32_t pEnd, bool pBlock) {
  return mWide ? ParseRecords<true>(pStart, pEnd, pBlock) : ParseRecords<false>(pStart, pEnd, pBlock);
}

template <bool kWide>
bool KFbxFieldSection::ParseRecords(uint32_t pStart, uint32_t pEnd, bool pBlock) {
  pEnd = BeginParse(pStart, pEnd);
  KFbxRecordCursor lCursor(mData, pStart, pEnd, mSwap, kWide);
  KFbxRecord lRecord;
  for (;;) {
    const KFbxRecordStep lStep = lCursor.NextOf<kWide>(lRecord);
    if (lStep != KFbxRecordStep::eRecord) {
      if (lStep == KFbxRecordStep::eClosed) {
        mEnd = lCursor.End();
        break;
      }
      // The null record ends a top level wherever it stands.
      if (lStep == KFbxRecordStep::eNullTooEarly && !pBlock) {
        mEnd = lCursor.Position() + lCursor.HeaderSize();
        break;
      }
      return FailRecord(lStep, lCursor.Position(), pEnd);
    }
    // The instance reads its values where they lie: a run from the list's
    // start, no values counted yet, no block (made in place, its other
    // members zero).
    KFbxFieldInstance& lInstance = mInstances.emplace_back();
    lInstance.mNameOffset = lRecord.mValues - lRecord.mNameLength;
    lInstance.mNameLength = lRecord.mNameLength;
    lInstance.mFirstValue = lRecord.mValues;
    lInstance.mRunEnd = lRecord.mValuesEnd;
    lInstance.mRunCursor = lRecord.mValues;
    lInstance.mRun = true;
    if (!SetBinaryValues(lInstance, lRecord.mValues, lRecord.mValuesEnd, lRecord.mValueCount)) {
      return false;
    }
    if (lRecord.HasBlock()) {
      lInstance.mBlockStart = lRecord.mValuesEnd;
      lInstance.mBlockEnd = lRecord.mEnd;
    }
  }
  // The blocks of a file repeat a few shapes, one after the other or in
  // turn: the shape that followed the shape used last the time before is
  // tried first.
  const size_t lPredicted = mShapes[mLastShape].mNext;
  if (IsParsedShape(mShapes[lPredicted])) {
    UseShape(lPredicted);
  } else {
    Index(lPredicted);
  }
  return true;
}

bool KFbxFieldSection::FindBinaryRecord(const unsigned char* pData, uint32_t pSize, bool pSwap,
                                        bool pWide, uint32_t pStart, const char* pName,
                                        uint32_t& pBlockStart, uint32_t& pBlockEnd,
                                        uint32_t& pAfter) {
  if (!pName) return false;
  KFbxRecordCursor lCursor(pData, pStart, pSize, pSwap, pWide);
  KFbxRecord lRecord;
  if (lCursor.Next(lRecord) != KFbxRecordStep::eRecord || !lRecord.HasBlock() ||
      !lRecord.IsNamed(pName, static_cast<uint32_t>(std::strlen(pName)))) {
    return false;
  }
  pBlockStart = lRecord.mValuesEnd;
  pBlockEnd = lRecord.mEnd;
  pAfter = lRecord.mEnd;
  const uint32_t lHeader = lCursor.HeaderSize();
  if (pSize - lRecord.mEnd >= lHeader && lCursor.U32(pData + lRecord.mEnd) == 0 &&
      (!pWide || lCursor.U32(pData + lRecord.mEnd + 4) == 0)) {
    pAfter = lRecord.mEnd + lHeader;
  }
  return true;
}

}  // namespace zevude_2006_11_1
