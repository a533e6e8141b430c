#ifndef ZEVUDE_FBX_INTERNAL_KFBXRECORDCURSOR_H
#define ZEVUDE_FBX_INTERNAL_KFBXRECORDCURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/base/kbyteorder.h"
#include "core/base/kcompilersettings.h"
#include "fbx/fields/kfbxconstants.h"

namespace zevude_2006_11_1 {

// The kind of each binary value letter, one table look-up per value: the
// payload size of a fixed-size one (1, 2, 4 or 8 bytes), 0 for 'S' and 'R'
// (a 32-bit length, then that many bytes), kFbxArrayValue for the arrays of
// version 7 files ('f', 'd', 'l', 'i', 'b': a 12-byte array header, then
// the stored bytes), -1 for an unknown letter.
constexpr int kFbxArrayValue = -2;
struct KFbxValueSizes {
  signed char mOf[256];
  constexpr KFbxValueSizes() : mOf() {
    for (signed char& lSize : mOf) lSize = -1;
    mOf[static_cast<unsigned char>('C')] = 1;
    mOf[static_cast<unsigned char>('Y')] = 2;
    mOf[static_cast<unsigned char>('I')] = 4;
    mOf[static_cast<unsigned char>('F')] = 4;
    mOf[static_cast<unsigned char>('L')] = 8;
    mOf[static_cast<unsigned char>('D')] = 8;
    mOf[static_cast<unsigned char>('S')] = 0;
    mOf[static_cast<unsigned char>('R')] = 0;
    for (const char lArray : {'f', 'd', 'l', 'i', 'b'}) {
      mOf[static_cast<unsigned char>(lArray)] = kFbxArrayValue;
    }
  }
};
inline constexpr KFbxValueSizes kFbxValueSizes;

inline int KFbxValueSize(unsigned char pLetter) { return kFbxValueSizes.mOf[pLetter]; }

// The size of one element of an array of the letter pLetter: 'f' and 'i'
// 4, 'd' and 'l' 8, 'b' 1; 0 for a letter that is no array.
inline uint32_t KFbxArrayElementSize(char pLetter) {
  switch (pLetter) {
    case 'f':
    case 'i': return 4;
    case 'd':
    case 'l': return 8;
    case 'b': return 1;
    default: return 0;
  }
}

// An array value: its letter, then the element count, the encoding (0 the
// elements as they are, 1 a zlib stream that inflates to them) and the
// number of bytes stored after this header (u32 each).
constexpr uint32_t kFbxArrayHeaderSize = 12;
// The most a zlib stream inflates to for each byte of it: deflate codes a
// match of 258 bytes in no fewer than 2 bits. A compressed array claiming
// more elements than that would leave is refused before anything is sized
// by its count.
constexpr uint64_t kFbxInflateMost = 1032;

// Reads an unsigned 32-bit number at pData, byte-reversed when pSwap is set
// (LoadU32 under the name the record code has always used).
inline uint32_t KFbxReadU32(const unsigned char* pData, bool pSwap) { return LoadU32(pData, pSwap); }

// One value of a binary value list: its letter, where its payload starts
// (after the letter; after the length of a text or raw value; after the
// header of an array) and its length (the fixed size; the bytes of the text
// or raw value; the bytes an array stores), for an array its element count
// and encoding. Offsets into the data of the cursor that read it.
struct KFbxValue {
  uint32_t mPayload;
  uint32_t mLength;
  uint32_t mCount;
  uint32_t mEncoding;
  char mLetter;
};

// What KFbxValueCursor::Next found: a value, the end of the list, or what
// is wrong with the bytes there.
enum class KFbxValueStep : uint8_t {
  eValue,
  eEnd,            // the cursor is at (or past) the end of the list
  eUnknownType,    // a letter that names no value type
  ePastList,       // a value passing the end of the list
  eArrayEncoding,  // an array stored in an encoding other than 0 and 1
  eArraySize       // an array whose element count does not fit its stored bytes
};

// The one walk over the values of a binary value list [start, end) of the
// data, numbers byte-reversed when swapped: every reader of values steps
// through this, so each value type is known in one place. Next checks each
// value against the list (a list of unknown soundness, the parse of a
// level); Take steps over a value of a list a walk found sound (the reads of
// a parsed level), with no check. It reads nothing outside the list.
class KFbxValueCursor {
 public:
  KFbxValueCursor() = default;
  KFbxValueCursor(const unsigned char* pData, uint32_t pAt, uint32_t pEnd, bool pSwap)
      : mData(pData), mAt(pAt), mEnd(pEnd), mSwap(pSwap) {}

  // The value at the cursor into pValue, checked: it lies inside the list,
  // has a known letter, and an array's count fits its bytes (stored plainly,
  // its bytes are the count times the element size; compressed, the count
  // times the element size is at most kFbxInflateMost times its bytes).
  // The cursor moves past it on eValue only.
  KFbxValueStep Next(KFbxValue& pValue) {
    const uint32_t lAt = mAt;
    if (lAt >= mEnd) return KFbxValueStep::eEnd;
    const unsigned char lLetter = mData[lAt];
    const int lFixed = KFbxValueSize(lLetter);
    if (lFixed > 0) {
      if (static_cast<uint32_t>(lFixed) >= mEnd - lAt) return KFbxValueStep::ePastList;
      pValue = KFbxValue{lAt + 1, static_cast<uint32_t>(lFixed), 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 1 + static_cast<uint32_t>(lFixed);
      return KFbxValueStep::eValue;
    }
    return NextOfLength(pValue);
  }

  // The value at the cursor of a list a walk found sound (Walk, Next), with
  // no check; the cursor moves past it.
  ZEVUDE_ALWAYS_INLINE
  void Take(KFbxValue& pValue) {
    const uint32_t lAt = mAt;
    const unsigned char lLetter = mData[lAt];
    const int lFixed = KFbxValueSize(lLetter);
    if (lFixed > 0) {
      pValue = KFbxValue{lAt + 1, static_cast<uint32_t>(lFixed), 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 1 + static_cast<uint32_t>(lFixed);
    } else if (lFixed == 0) {
      const uint32_t lLength = LoadU32(mData + lAt + 1, mSwap);
      pValue = KFbxValue{lAt + 5, lLength, 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 5 + lLength;
    } else {
      TakeArray(pValue);
    }
  }

  // Steps over the values from the cursor as long as Next finds them sound,
  // a fixed-size value in one step with no test but the loop's, counting
  // them into pCount. Where the walk stopped: the end when the values fill
  // the list exactly; otherwise past it, or at a value Next refuses. The
  // cursor is left there.
  uint32_t Walk(uint32_t& pCount) {
    uint32_t lCount = 0;
    uint32_t lAt = mAt;
    while (lAt < mEnd) {
      const int lFixed = KFbxValueSize(mData[lAt]);
      if (lFixed > 0) {
        lAt += static_cast<uint32_t>(lFixed) + 1;
      } else {
        KFbxValue lValue;
        mAt = lAt;
        if (NextOfLength(lValue) != KFbxValueStep::eValue) break;
        lAt = mAt;
      }
      ++lCount;
    }
    mAt = lAt;
    pCount = lCount;
    return lAt;
  }

  // In-place reads of a few values where they lie (a property entry's
  // numbers): the pCount values from the cursor when they are all doubles
  // 'D' (ints 'I') lying inside the list, read into pValues and the cursor
  // moved past them; false, nothing read, otherwise.
  bool TakeDoubles(double* pValues, uint32_t pCount) {
    return TakeAll<'D'>(pValues, pCount,
                        [](const unsigned char* pAt, bool pSwap) { return LoadF64(pAt, pSwap); });
  }
  bool TakeInts(int* pValues, uint32_t pCount) {
    return TakeAll<'I'>(pValues, pCount, [](const unsigned char* pAt, bool pSwap) {
      return static_cast<int32_t>(LoadU32(pAt, pSwap));
    });
  }

  uint32_t Position() const { return mAt; }
  uint32_t End() const { return mEnd; }
  void Rewind(uint32_t pAt) { mAt = pAt; }
  bool IsSwapped() const { return mSwap; }
  const unsigned char* Data() const { return mData; }

 private:
  // Next for a text, a raw value, an array and an unknown letter.
  KFbxValueStep NextOfLength(KFbxValue& pValue) {
    const uint32_t lAt = mAt;
    const unsigned char lLetter = mData[lAt];
    const int lKind = KFbxValueSize(lLetter);
    const uint32_t lLeft = mEnd - lAt - 1;
    if (lKind == 0) {
      if (lLeft < 4) return KFbxValueStep::ePastList;
      const uint32_t lLength = LoadU32(mData + lAt + 1, mSwap);
      if (lLength > lLeft - 4) return KFbxValueStep::ePastList;
      pValue = KFbxValue{lAt + 5, lLength, 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 5 + lLength;
      return KFbxValueStep::eValue;
    }
    if (lKind != kFbxArrayValue) return KFbxValueStep::eUnknownType;
    if (lLeft < kFbxArrayHeaderSize) return KFbxValueStep::ePastList;
    const unsigned char* const lHeader = mData + lAt + 1;
    const uint32_t lCount = LoadU32(lHeader, mSwap);
    const uint32_t lEncoding = LoadU32(lHeader + 4, mSwap);
    const uint32_t lStored = LoadU32(lHeader + 8, mSwap);
    if (lStored > lLeft - kFbxArrayHeaderSize) return KFbxValueStep::ePastList;
    const uint64_t lBytes = uint64_t{lCount} * KFbxArrayElementSize(static_cast<char>(lLetter));
    if (lEncoding > 1) return KFbxValueStep::eArrayEncoding;
    if (lEncoding == 0 ? lBytes != lStored : lBytes > uint64_t{lStored} * kFbxInflateMost) {
      return KFbxValueStep::eArraySize;
    }
    pValue = KFbxValue{lAt + 1 + kFbxArrayHeaderSize, lStored, lCount, lEncoding,
                       static_cast<char>(lLetter)};
    mAt = lAt + 1 + kFbxArrayHeaderSize + lStored;
    return KFbxValueStep::eValue;
  }
  // TakeDoubles and TakeInts: the values of the letter kLetter, each
  // loaded by pLoad(payload, swap).
  template <char kLetter, typename T, typename Load>
  ZEVUDE_ALWAYS_INLINE bool TakeAll(T* pValues, uint32_t pCount, Load pLoad) {
    constexpr uint32_t kStep = 1 + sizeof(T);
    const unsigned char* const lAt = mData + mAt;
    if (uint64_t{pCount} * kStep > mEnd - mAt) return false;
    for (uint32_t i = 0; i < pCount; ++i) {
      if (lAt[kStep * i] != kLetter) return false;
    }
    for (uint32_t i = 0; i < pCount; ++i) pValues[i] = pLoad(lAt + kStep * i + 1, mSwap);
    mAt += kStep * pCount;
    return true;
  }
  // Take for an array.
  void TakeArray(KFbxValue& pValue) {
    const uint32_t lAt = mAt;
    const unsigned char* const lHeader = mData + lAt + 1;
    const uint32_t lStored = LoadU32(lHeader + 8, mSwap);
    pValue = KFbxValue{lAt + 1 + kFbxArrayHeaderSize, lStored, LoadU32(lHeader, mSwap),
                       LoadU32(lHeader + 4, mSwap), static_cast<char>(mData[lAt])};
    mAt = lAt + 1 + kFbxArrayHeaderSize + lStored;
  }

  const unsigned char* mData = nullptr;
  uint32_t mAt = 0;
  uint32_t mEnd = 0;
  bool mSwap = false;
};

// The size of a record header: 13 bytes (u32 end offset, value count and
// value list length, u8 name length), 25 in the wide records of files of
// version 7500 and later (the three numbers u64). A null record is a
// header of zeros.
constexpr uint32_t kFbxWideRecordHeaderSize = 25;
inline uint32_t KFbxRecordHeaderSize(bool pWide) {
  return pWide ? kFbxWideRecordHeaderSize : static_cast<uint32_t>(kFbxRecordHeaderSize);
}
// Whether the records of a binary file of version pVersion have wide
// headers.
inline bool KFbxHasWideRecords(int pVersion) { return pVersion >= 7500; }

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
// swapped, headers wide or not (KFbxRecordHeaderSize). Each step checks a
// record's header (ReadHeader, the one check of a header, which the
// listing of a section read apart and the open's look at the first record
// also use); the values and the loads of numbers in them go through the
// cursor too (Values), in its byte order. It reads nothing outside the
// block.
class KFbxRecordCursor {
 public:
  KFbxRecordCursor() = default;
  KFbxRecordCursor(const unsigned char* pData, uint32_t pStart, uint32_t pEnd, bool pSwap,
                   bool pWide = false)
      : mData(pData), mStart(pStart), mPosition(pStart), mEnd(pEnd), mSwap(pSwap), mWide(pWide) {}

  // The nested block of pRecord, a record this cursor read, as a cursor.
  KFbxRecordCursor Block(const KFbxRecord& pRecord) const {
    return KFbxRecordCursor(mData, pRecord.mValuesEnd, pRecord.mEnd, mSwap, mWide);
  }

  // The record at the cursor, its header checked by ReadHeader. The cursor
  // moves past it, or to the block's end when the null record closes the
  // block there (eClosed); otherwise (what is wrong) it stays where it was.
  KFbxRecordStep Next(KFbxRecord& pRecord) {
    const uint32_t lPosition = mPosition;
    if (lPosition > mEnd || mEnd - lPosition < HeaderSize()) {
      return KFbxRecordStep::eNoRoom;
    }
    const KFbxRecordStep lStep =
        ReadHeader(mData + lPosition, lPosition, mEnd, mSwap, mWide, pRecord);
    if (lStep == KFbxRecordStep::eRecord) {
      mPosition = pRecord.mEnd;
    } else if (lStep == KFbxRecordStep::eClosed) {
      mPosition = mEnd;
    }
    return lStep;
  }

  // The one check of a record's header, pHeader (KFbxRecordHeaderSize
  // (pWide) bytes readable), the header of the record at offset pPosition
  // of a block ending at pEnd, at least a header's size after it: its end
  // offset after its start and inside the block, its name and value list
  // inside the record (its values are not looked at: ValuesFit). eClosed
  // when it is the null record and the block ends right after it;
  // otherwise what is wrong. pRecord is set for eRecord only, its name
  // right after the header (whether the name is readable there is the
  // caller's to know). A value count beyond 32 bits (a wide header's) is
  // kept as the largest 32-bit one: no list holds that many values, and
  // the walk of the values says so.
  ZEVUDE_ALWAYS_INLINE
  static KFbxRecordStep ReadHeader(const unsigned char* pHeader, uint32_t pPosition,
                                   uint32_t pEnd, bool pSwap, bool pWide, KFbxRecord& pRecord) {
    uint64_t lEndOffset;
    uint64_t lCount;
    uint64_t lListLength;
    uint32_t lNameLength;
    uint32_t lHeader;
    if (pWide) {
      lEndOffset = LoadU64(pHeader, pSwap);
      lCount = LoadU64(pHeader + 8, pSwap);
      lListLength = LoadU64(pHeader + 16, pSwap);
      lNameLength = pHeader[24];
      lHeader = kFbxWideRecordHeaderSize;
    } else {
      lEndOffset = LoadU32(pHeader, pSwap);
      lCount = LoadU32(pHeader + 4, pSwap);
      lListLength = LoadU32(pHeader + 8, pSwap);
      lNameLength = pHeader[12];
      lHeader = static_cast<uint32_t>(kFbxRecordHeaderSize);
    }
    if (lEndOffset == 0) {
      return pEnd - pPosition == lHeader ? KFbxRecordStep::eClosed : KFbxRecordStep::eNullTooEarly;
    }
    const uint64_t lValues = uint64_t(pPosition) + lHeader + lNameLength;
    if (lEndOffset <= pPosition) return KFbxRecordStep::eEndNotAfter;
    if (lEndOffset > pEnd) return KFbxRecordStep::eEndPastBlock;
    // (The sum cannot wrap: both terms are below 2^33 or the length alone
    // passes the end offset.)
    if (lListLength > lEndOffset || lValues + lListLength > lEndOffset) {
      return KFbxRecordStep::eListPastEnd;
    }
    pRecord.mName = pHeader + lHeader;
    pRecord.mNameLength = lNameLength;
    pRecord.mValueCount = lCount > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(lCount);
    pRecord.mValues = static_cast<uint32_t>(lValues);
    pRecord.mValuesEnd = static_cast<uint32_t>(lValues + lListLength);
    pRecord.mEnd = static_cast<uint32_t>(lEndOffset);
    return KFbxRecordStep::eRecord;
  }

  // The values of pRecord, a record this cursor read, as a value cursor.
  KFbxValueCursor Values(const KFbxRecord& pRecord) const {
    return KFbxValueCursor(mData, pRecord.mValues, pRecord.mValuesEnd, mSwap);
  }
  // Whether the values of pRecord fill its list exactly, mValueCount of
  // them, each sound (KFbxValueCursor::Next): the list a level reads.
  bool ValuesFit(const KFbxRecord& pRecord) const {
    return ValuesFitFrom(pRecord, pRecord.mValues, 0);
  }
  // ValuesFit for a reader that took the first pTaken values of pRecord
  // already, each inside the list: the values from pAt (where they end) on.
  bool ValuesFitFrom(const KFbxRecord& pRecord, uint32_t pAt, uint32_t pTaken) const {
    uint32_t lCount = 0;
    KFbxValueCursor lValues(mData, pAt, pRecord.mValuesEnd, mSwap);
    return lValues.Walk(lCount) == pRecord.mValuesEnd &&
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
  bool IsWide() const { return mWide; }
  uint32_t HeaderSize() const { return KFbxRecordHeaderSize(mWide); }
  // Back to the record at pPosition (one Next returned before).
  void Rewind(uint32_t pPosition) { mPosition = pPosition; }

 private:
  const unsigned char* mData = nullptr;
  uint32_t mStart = 0;
  uint32_t mPosition = 0;
  uint32_t mEnd = 0;
  bool mSwap = false;
  bool mWide = false;
};

}  // namespace zevude_2006_11_1

#endif
