#ifndef ZEVUDE_FBX_INTERNAL_KFBXRECORDCURSOR_H
#define ZEVUDE_FBX_INTERNAL_KFBXRECORDCURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/kbyteorder.h"
#include "fbx/fields/kfbxconstants.h"

namespace zevude_2006_11_1 {

// The payload size of each binary value letter: 1, 4 or 8 bytes for a
// fixed-size one, 0 for 'S' and 'R' (a length follows), -1 for an unknown
// letter; one table look-up per value.
struct KFbxValueSizes {
  signed char mOf[256];
  constexpr KFbxValueSizes() : mOf() {
    for (signed char& lSize : mOf) lSize = -1;
    mOf[static_cast<unsigned char>('C')] = 1;
    mOf[static_cast<unsigned char>('I')] = 4;
    mOf[static_cast<unsigned char>('F')] = 4;
    mOf[static_cast<unsigned char>('L')] = 8;
    mOf[static_cast<unsigned char>('D')] = 8;
    mOf[static_cast<unsigned char>('S')] = 0;
    mOf[static_cast<unsigned char>('R')] = 0;
  }
};
inline constexpr KFbxValueSizes kFbxValueSizes;

inline int KFbxValueSize(unsigned char pLetter) { return kFbxValueSizes.mOf[pLetter]; }

// Reads an unsigned 32-bit number at pData, byte-reversed when pSwap is set
// (LoadU32 under the name the record code has always used).
inline uint32_t KFbxReadU32(const unsigned char* pData, bool pSwap) { return LoadU32(pData, pSwap); }

// Steps over the values of the list [pAt, pEnd) of pData, counting them
// into pCount: a fixed-size value one step with no test but the loop's, a
// text or raw value by its length. Where the walk stopped: pEnd when the
// values fill the list exactly; otherwise past pEnd, or at a value that
// passes pEnd or has an unknown letter.
inline size_t KFbxWalkValues(const unsigned char* pData, size_t pAt, size_t pEnd, bool pSwap,
                             uint32_t& pCount) {
  uint32_t lCount = 0;
  while (pAt < pEnd) {
    const int lFixed = KFbxValueSize(pData[pAt]);
    if (lFixed > 0) {
      pAt += static_cast<size_t>(lFixed) + 1;
    } else if (lFixed == 0 && pEnd - pAt >= 5) {
      const uint32_t lLength = KFbxReadU32(pData + pAt + 1, pSwap);
      if (lLength > pEnd - pAt - 5) break;
      pAt += 5 + size_t{lLength};
    } else {
      break;
    }
    ++lCount;
  }
  pCount = lCount;
  return pAt;
}

// One record of a binary block as its header gives it: its name, its value
// list [mValues, mValuesEnd) and, when the list ends before the record's end
// offset mEnd, its nested block [mValuesEnd, mEnd). Offsets into the data of
// the cursor that read it.
struct KFbxRecord {
  const unsigned char* mName;
  uint32_t mNameLength;
  uint32_t mValueCount;
  uint32_t mValues;
  uint32_t mValuesEnd;
  uint32_t mEnd;
  bool HasBlock() const { return mValuesEnd < mEnd; }
  // Whether the record is named exactly the pLength bytes at pName.
  bool IsNamed(const char* pName, uint32_t pLength) const {
    return mNameLength == pLength && std::memcmp(mName, pName, pLength) == 0;
  }
};

// What KFbxRecordCursor::Next found: a record, the null record that closes
// the block at its end, or what is wrong with the bytes there (a damaged or
// cut block).
enum class KFbxRecordStep : uint8_t {
  eRecord,
  eClosed,
  eNoRoom,         // no room for a record header before the block's end
  eNullTooEarly,   // a null record before the end of the block
  eEndNotAfter,    // an end offset that does not follow the record's start
  eEndPastBlock,   // an end offset past the end of the block
  eListPastEnd     // a name and value list passing the end offset
};

// The one walk over the records of a binary block where they lie: the
// parse of a level and the readers that read a block without making a level
// of it. The block [start, end) of the data, numbers byte-reversed when
// swapped. Each step checks a record's 13-byte header (ReadHeader, the one
// check of a header, which the listing of a section read apart also uses);
// the values and the loads of numbers in them go through the cursor too, in
// its byte order. It reads nothing outside the block.
class KFbxRecordCursor {
 public:
  KFbxRecordCursor() = default;
  KFbxRecordCursor(const unsigned char* pData, uint32_t pStart, uint32_t pEnd, bool pSwap)
      : mData(pData), mStart(pStart), mPosition(pStart), mEnd(pEnd), mSwap(pSwap) {}

  // The nested block of pRecord, a record this cursor read, as a cursor.
  KFbxRecordCursor Block(const KFbxRecord& pRecord) const {
    return KFbxRecordCursor(mData, pRecord.mValuesEnd, pRecord.mEnd, mSwap);
  }

  // The record at the cursor, its header checked by ReadHeader. The cursor
  // moves past it, or to the block's end when the null record closes the
  // block there (eClosed); otherwise (what is wrong) it stays where it was.
  KFbxRecordStep Next(KFbxRecord& pRecord) {
    const uint32_t lPosition = mPosition;
    if (lPosition > mEnd || mEnd - lPosition < kFbxRecordHeaderSize) {
      return KFbxRecordStep::eNoRoom;
    }
    const KFbxRecordStep lStep = ReadHeader(mData + lPosition, lPosition, mEnd, mSwap, pRecord);
    if (lStep == KFbxRecordStep::eRecord) {
      mPosition = pRecord.mEnd;
    } else if (lStep == KFbxRecordStep::eClosed) {
      mPosition = mEnd;
    }
    return lStep;
  }

  // The one check of a record's 13-byte header, pHeader (13 bytes
  // readable), the header of the record at offset pPosition of a block
  // ending at pEnd, at least 13 bytes after it: its end offset after its
  // start and inside the block, its name and value list inside the record
  // (its values are not looked at: ValuesFit). eClosed when it is the null
  // record and the block ends right after it; otherwise what is wrong.
  // pRecord is set for eRecord only, its name at pHeader + 13 (whether the
  // name is readable there is the caller's to know).
  static KFbxRecordStep ReadHeader(const unsigned char* pHeader, uint32_t pPosition,
                                   uint32_t pEnd, bool pSwap, KFbxRecord& pRecord) {
    constexpr uint32_t kHeader = static_cast<uint32_t>(kFbxRecordHeaderSize);
    const uint32_t lEndOffset = LoadU32(pHeader, pSwap);
    if (lEndOffset == 0) {
      return pEnd - pPosition == kHeader ? KFbxRecordStep::eClosed
                                         : KFbxRecordStep::eNullTooEarly;
    }
    const uint32_t lNameLength = pHeader[12];
    const uint64_t lValues = uint64_t(pPosition) + kHeader + lNameLength;
    const uint64_t lValuesEnd = lValues + LoadU32(pHeader + 8, pSwap);
    if (lEndOffset <= pPosition) return KFbxRecordStep::eEndNotAfter;
    if (lEndOffset > pEnd) return KFbxRecordStep::eEndPastBlock;
    if (lValuesEnd > lEndOffset) return KFbxRecordStep::eListPastEnd;
    pRecord.mName = pHeader + kHeader;
    pRecord.mNameLength = lNameLength;
    pRecord.mValueCount = LoadU32(pHeader + 4, pSwap);
    pRecord.mValues = static_cast<uint32_t>(lValues);
    pRecord.mValuesEnd = static_cast<uint32_t>(lValuesEnd);
    pRecord.mEnd = lEndOffset;
    return KFbxRecordStep::eRecord;
  }

  // Whether the values of pRecord fill its list exactly, mValueCount of
  // them, each of a known type: the list a level reads.
  bool ValuesFit(const KFbxRecord& pRecord) const {
    return ValuesFitFrom(pRecord, pRecord.mValues, 0);
  }
  // ValuesFit for a reader that took the first pTaken values of pRecord
  // already, each inside the list: the values from pAt (where they end) on.
  bool ValuesFitFrom(const KFbxRecord& pRecord, uint32_t pAt, uint32_t pTaken) const {
    uint32_t lCount = 0;
    return KFbxWalkValues(mData, pAt, pRecord.mValuesEnd, mSwap, lCount) == pRecord.mValuesEnd &&
           uint64_t{lCount} + pTaken == pRecord.mValueCount;
  }

  // The loads of the block's numbers, in its byte order: the number after
  // a value's letter at pAt.
  uint32_t U32(const unsigned char* pAt) const { return LoadU32(pAt, mSwap); }
  int32_t Int(const unsigned char* pAt) const { return static_cast<int32_t>(LoadU32(pAt, mSwap)); }
  int64_t Long(const unsigned char* pAt) const { return static_cast<int64_t>(LoadU64(pAt, mSwap)); }
  float Float(const unsigned char* pAt) const { return LoadF32(pAt, mSwap); }
  double Double(const unsigned char* pAt) const { return LoadF64(pAt, mSwap); }

  // The byte at offset pAt of the data and its address.
  const unsigned char* At(uint32_t pAt) const { return mData + pAt; }
  const unsigned char* Data() const { return mData; }
  uint32_t Start() const { return mStart; }
  uint32_t Position() const { return mPosition; }
  uint32_t End() const { return mEnd; }
  bool IsSwapped() const { return mSwap; }
  // Back to the record at pPosition (one Next returned before).
  void Rewind(uint32_t pPosition) { mPosition = pPosition; }

 private:
  const unsigned char* mData = nullptr;
  uint32_t mStart = 0;
  uint32_t mPosition = 0;
  uint32_t mEnd = 0;
  bool mSwap = false;
};

}  // namespace zevude_2006_11_1

#endif
