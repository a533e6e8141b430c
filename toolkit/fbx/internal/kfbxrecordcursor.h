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
  ZEVUDE_ALWAYS_INLINE KFbxValueStep Next(KFbxValue& pValue) {
    const uint32_t lAt = mAt;
    if (lAt >= mEnd) return KFbxValueStep::eEnd;
    const unsigned char lLetter = mData[lAt];
    const int lFixed = KFbxValueSize(lLetter);
    const uint32_t lLeft = mEnd - lAt - 1;
    if (lFixed > 0) {
      if (static_cast<uint32_t>(lFixed) > lLeft) return KFbxValueStep::ePastList;
      pValue = KFbxValue{lAt + 1, static_cast<uint32_t>(lFixed), 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 1 + static_cast<uint32_t>(lFixed);
      return KFbxValueStep::eValue;
    }
    if (lFixed == 0) {
      if (lLeft < 4) return KFbxValueStep::ePastList;
      const uint32_t lLength = LoadU32(mData + lAt + 1, mSwap);
      if (lLength > lLeft - 4) return KFbxValueStep::ePastList;
      pValue = KFbxValue{lAt + 5, lLength, 1, 0, static_cast<char>(lLetter)};
      mAt = lAt + 5 + lLength;
      return KFbxValueStep::eValue;
    }
    const KFbxValueStep lStep = ArrayAt(mData, lAt, mEnd, mSwap, pValue);
    if (lStep == KFbxValueStep::eValue) mAt = pValue.mPayload + pValue.mLength;
    return lStep;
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
  ZEVUDE_ALWAYS_INLINE uint32_t Walk(uint32_t& pCount) {
    uint32_t lCount = 0;
    uint32_t lAt = mAt;
    while (lAt < mEnd) {
      const int lFixed = KFbxValueSize(mData[lAt]);
      if (lFixed > 0) {
        lAt += static_cast<uint32_t>(lFixed) + 1;
      } else if (lFixed == 0 && mEnd - lAt >= 5) {
        const uint32_t lLength = LoadU32(mData + lAt + 1, mSwap);
        if (lLength > mEnd - lAt - 5) break;
        lAt += 5 + lLength;
      } else {
        KFbxValue lValue;
        if (ArrayAt(mData, lAt, mEnd, mSwap, lValue) != KFbxValueStep::eValue) break;
        lAt = lValue.mPayload + lValue.mLength;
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
    const unsigned char* lAt = mData + mAt;
    if (!TakeDoublesAt(lAt, mData + mEnd, mSwap, pValues, pCount)) return false;
    mAt = static_cast<uint32_t>(lAt - mData);
    return true;
  }
  bool TakeInts(int* pValues, uint32_t pCount) {
    const unsigned char* lAt = mData + mAt;
    if (!TakeIntsAt(lAt, mData + mEnd, mSwap, pValues, pCount)) return false;
    mAt = static_cast<uint32_t>(lAt - mData);
    return true;
  }
  // The same for the values from pAt of a list ending at pEnd, in the byte
  // order pSwap (a constant where the caller's order is one), pAt moved
  // past those read.
  ZEVUDE_ALWAYS_INLINE
  static bool TakeDoublesAt(const unsigned char*& pAt, const unsigned char* pEnd, bool pSwap,
                            double* pValues, uint32_t pCount) {
    return TakeAll<'D'>(pAt, pEnd, pSwap, pValues, pCount,
                        [](const unsigned char* pFrom, bool pReversed) {
                          return LoadF64(pFrom, pReversed);
                        });
  }
  ZEVUDE_ALWAYS_INLINE
  static bool TakeIntsAt(const unsigned char*& pAt, const unsigned char* pEnd, bool pSwap,
                         int* pValues, uint32_t pCount) {
    return TakeAll<'I'>(pAt, pEnd, pSwap, pValues, pCount,
                        [](const unsigned char* pFrom, bool pReversed) {
                          return static_cast<int32_t>(LoadU32(pFrom, pReversed));
                        });
  }
  // One float: a float 'F' as it is, or a double 'D' as pNarrow makes it
  // a float.
  template <typename Narrow>
  ZEVUDE_ALWAYS_INLINE static bool TakeFloatAt(const unsigned char*& pAt, const unsigned char* pEnd,
                                               bool pSwap, float& pValue, Narrow pNarrow) {
    if (pEnd - pAt >= 5 && pAt[0] == 'F') {
      pValue = LoadF32(pAt + 1, pSwap);
      pAt += 5;
      return true;
    }
    if (pEnd - pAt >= 9 && pAt[0] == 'D') {
      pValue = pNarrow(LoadF64(pAt + 1, pSwap));
      pAt += 9;
      return true;
    }
    return false;
  }
  // The text 'S' at pAt when it is one lying before pEnd: its bytes and
  // length, pAt moved past it; null, nothing moved, otherwise.
  ZEVUDE_ALWAYS_INLINE
  static const char* TakeTextAt(const unsigned char*& pAt, const unsigned char* pEnd, bool pSwap,
                                size_t& pLength) {
    if (pEnd - pAt < 5 || pAt[0] != 'S') return nullptr;
    pLength = LoadU32(pAt + 1, pSwap);
    if (pLength > static_cast<size_t>(pEnd - pAt) - 5) return nullptr;
    const char* const lText = reinterpret_cast<const char*>(pAt + 5);
    pAt += 5 + pLength;
    return lText;
  }

  uint32_t Position() const { return mAt; }
  uint32_t End() const { return mEnd; }
  void Rewind(uint32_t pAt) { mAt = pAt; }
  bool IsSwapped() const { return mSwap; }
  const unsigned char* Data() const { return mData; }

 private:
  // Next for the array or unknown letter at pAt of the list [pAt, pEnd) of
  // pData (out of line, and with nothing of the cursor's: the lists of files
  // before version 7 hold none).
  ZEVUDE_NOINLINE static KFbxValueStep ArrayAt(const unsigned char* pData, uint32_t pAt,
                                               uint32_t pEnd, bool pSwap, KFbxValue& pValue) {
    const unsigned char lLetter = pData[pAt];
    const uint32_t lLeft = pEnd - pAt - 1;
    if (KFbxValueSize(lLetter) != kFbxArrayValue) return KFbxValueStep::eUnknownType;
    if (lLeft < kFbxArrayHeaderSize) return KFbxValueStep::ePastList;
    const unsigned char* const lHeader = pData + pAt + 1;
    const uint32_t lCount = LoadU32(lHeader, pSwap);
    const uint32_t lEncoding = LoadU32(lHeader + 4, pSwap);
    const uint32_t lStored = LoadU32(lHeader + 8, pSwap);
    if (lStored > lLeft - kFbxArrayHeaderSize) return KFbxValueStep::ePastList;
    const uint64_t lBytes = uint64_t{lCount} * KFbxArrayElementSize(static_cast<char>(lLetter));
    if (lEncoding > 1) return KFbxValueStep::eArrayEncoding;
    if (lEncoding == 0 ? lBytes != lStored : lBytes > uint64_t{lStored} * kFbxInflateMost) {
      return KFbxValueStep::eArraySize;
    }
    pValue = KFbxValue{pAt + 1 + kFbxArrayHeaderSize, lStored, lCount, lEncoding,
                       static_cast<char>(lLetter)};
    return KFbxValueStep::eValue;
  }
  // TakeDoublesAt, TakeIntsAt and TakeFloatAt: the values of the letter
  // kLetter, each
  // loaded by pLoad(payload, order).
  template <char kLetter, typename T, typename Load>
  ZEVUDE_ALWAYS_INLINE static bool TakeAll(const unsigned char*& pAt, const unsigned char* pEnd,
                                           bool pSwap, T* pValues, uint32_t pCount, Load pLoad) {
    constexpr uint32_t kStep = 1 + sizeof(T);
    const unsigned char* const lAt = pAt;
    if (static_cast<size_t>(pEnd - lAt) / kStep < pCount) return false;
    for (uint32_t i = 0; i < pCount; ++i) {
      if (lAt[kStep * i] != kLetter) return false;
    }
    for (uint32_t i = 0; i < pCount; ++i) pValues[i] = pLoad(lAt + kStep * i + 1, pSwap);
    pAt = lAt + kStep * pCount;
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
  ZEVUDE_ALWAYS_INLINE KFbxRecordStep Next(KFbxRecord& pRecord) {
    return mWide ? NextOf<true>(pRecord) : NextOf<false>(pRecord);
  }
  // Next for a cursor whose headers are known to be wide (kWide) or not:
  // the walks of a level's records, made once for each width.
  template <bool kWide>
  ZEVUDE_ALWAYS_INLINE KFbxRecordStep NextOf(KFbxRecord& pRecord) {
    constexpr uint32_t kHeader =
        kWide ? kFbxWideRecordHeaderSize : static_cast<uint32_t>(kFbxRecordHeaderSize);
    const uint32_t lPosition = mPosition;
    if (lPosition > mEnd || mEnd - lPosition < kHeader) return KFbxRecordStep::eNoRoom;
    const KFbxRecordStep lStep =
        kWide ? ReadWideHeader(mData + lPosition, lPosition, mEnd, mSwap, pRecord)
              : ReadHeader(mData + lPosition, lPosition, mEnd, mSwap, pRecord);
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
  static KFbxRecordStep ReadHeader(const unsigned char* pHeader, uint32_t pPosition,
                                   uint32_t pEnd, bool pSwap, bool pWide, KFbxRecord& pRecord) {
    return pWide ? ReadWideHeader(pHeader, pPosition, pEnd, pSwap, pRecord)
                 : ReadHeader(pHeader, pPosition, pEnd, pSwap, pRecord);
  }
  // ReadHeader for a 13-byte header, the one check of every record of
  // files before version 7500 (inline in the walks of their records).
  ZEVUDE_ALWAYS_INLINE
  static KFbxRecordStep ReadHeader(const unsigned char* pHeader, uint32_t pPosition,
                                   uint32_t pEnd, bool pSwap, KFbxRecord& pRecord) {
    constexpr uint32_t kHeader = static_cast<uint32_t>(kFbxRecordHeaderSize);
    const uint32_t lEndOffset = LoadU32(pHeader, pSwap);
    if (lEndOffset == 0) {
      return pEnd - pPosition == kHeader ? KFbxRecordStep::eClosed : KFbxRecordStep::eNullTooEarly;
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
  // ReadHeader for a 25-byte header.
  ZEVUDE_ALWAYS_INLINE
  static KFbxRecordStep ReadWideHeader(const unsigned char* pHeader, uint32_t pPosition,
                                       uint32_t pEnd, bool pSwap, KFbxRecord& pRecord) {
    const uint64_t lEndOffset = LoadU64(pHeader, pSwap);
    if (lEndOffset == 0) {
      return pEnd - pPosition == kFbxWideRecordHeaderSize ? KFbxRecordStep::eClosed
                                                          : KFbxRecordStep::eNullTooEarly;
    }
    const uint64_t lCount = LoadU64(pHeader + 8, pSwap);
    const uint64_t lListLength = LoadU64(pHeader + 16, pSwap);
    const uint32_t lNameLength = pHeader[24];
    const uint64_t lValues = uint64_t(pPosition) + kFbxWideRecordHeaderSize + lNameLength;
    if (lEndOffset <= pPosition) return KFbxRecordStep::eEndNotAfter;
    if (lEndOffset > pEnd) return KFbxRecordStep::eEndPastBlock;
    // (The sum cannot wrap: the length is checked alone first.)
    if (lListLength > lEndOffset || lValues + lListLength > lEndOffset) {
      return KFbxRecordStep::eListPastEnd;
    }
    pRecord.mName = pHeader + kFbxWideRecordHeaderSize;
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
  ZEVUDE_ALWAYS_INLINE bool ValuesFitFrom(const KFbxRecord& pRecord, uint32_t pAt,
                                          uint32_t pTaken) const {
    uint32_t lCount = 0;
    KFbxValueCursor lValues(mData, pAt, pRecord.mValuesEnd, mSwap);
    return lValues.Walk(lCount) == pRecord.mValuesEnd &&
           uint64_t{lCount} + pTaken == pRecord.mValueCount;
  }

  // Whether the values of pRecord, a record this cursor read, are one
  // 32-bit int 'I' filling its list: its value into pValue. And whether
  // they are one text 'S' filling it: its bytes (pLength of them, where
  // they lie), null otherwise. The entries of blocks read in place.
  bool OneInt(const KFbxRecord& pRecord, int& pValue) const {
    const unsigned char* lAt = At(pRecord.mValues);
    const unsigned char* const lEnd = At(pRecord.mValuesEnd);
    return pRecord.mValueCount == 1 && KFbxValueCursor::TakeIntsAt(lAt, lEnd, mSwap, &pValue, 1) &&
           lAt == lEnd;
  }
  const char* OneText(const KFbxRecord& pRecord, size_t& pLength) const {
    const unsigned char* lAt = At(pRecord.mValues);
    const unsigned char* const lEnd = At(pRecord.mValuesEnd);
    if (pRecord.mValueCount != 1) return nullptr;
    const char* const lText = KFbxValueCursor::TakeTextAt(lAt, lEnd, mSwap, pLength);
    return lAt == lEnd ? lText : nullptr;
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
