/*
 * A chunk's id selects a row that gives its record kind and the shape of its own data. The kind
 * then sends every load, write, copy and free down one of four paths: raw bytes, smoothing groups,
 * key tracks, or records described by a list of fields. A record is loaded on demand into the
 * chunk's mData, which owns it together with its strings and arrays. Reading moves the context's
 * file position, and failures are left as pending errors in the context, so the steps test for
 * those errors as they go.
 */
#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/chunkkinds.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftk/strdup.h"

#include <cstring>
#include <type_traits>

// The data records of chunks: loading them from the source file (every count
// and string checked against the chunk before anything is allocated), writing,
// copying and freeing them, and moving past a chunk's own data.

namespace zevude_2006_11_1 {

namespace {

// The end of the chunk being read, for the checks of counts and strings.
struct ReadBounds {
  FtkContext& mContext;
  // An absolute file position, one past the chunk's last byte. Both places that set it add
  // position and length in 64 bits, so that the sum cannot wrap round to a small end.
  uint64_t mEnd;

  uint64_t Remaining() const {
    uint64_t lHere = FtkTell(mContext);
    // A position already past the end gives 0. The plain unsigned difference would wrap to a huge
    // value and make every later check pass.
    return lHere < mEnd ? mEnd - lHere : 0;
  }
  // True when pBytes more bytes lie within the chunk; else ERR_INVALID_CHUNK.
  bool Fits(uint64_t pBytes) const {
    if (pBytes <= Remaining()) return true;
    FtkPushError(mContext, ERR_INVALID_CHUNK);
    return false;
  }
  // True when reading has not passed the chunk's end; else ERR_INVALID_CHUNK.
  bool Within() const {
    if (FtkTell(mContext) <= mEnd) return true;
    FtkPushError(mContext, ERR_INVALID_CHUNK);
    return false;
  }
};

// The own data size of a raw record.
uint32_t RawSize(const FtkChunk* pChunk) {
  const FtkChunkInfo& lInfo = FtkGetChunkInfo(pChunk->mId);
  // Fixed shapes take the size from the table, whatever the chunk's length says. Otherwise all
  // that follows the 6-byte chunk header counts as data: a length of 20 gives 14, and a length of
  // 6 or less gives 0.
  if (lInfo.mShape == FtkOwnDataShape::Fixed) return lInfo.mOwnSize;
  return pChunk->mLength > 6 ? pChunk->mLength - 6 : 0;
}

// A zero-filled block of pCount elements of pSize bytes in *pArray; a count
// of 0 gives null. False (ERR_NO_MEM) when the allocation fails.
bool AllocBytes(FtkContext& pContext, void** pArray, size_t pCount, size_t pSize) {
  *pArray = nullptr;
  // An empty request succeeds with a null array, so callers must judge by the returned bool and
  // not by the pointer.
  if (pCount == 0 || pSize == 0) return true;
  *pArray = FtkCalloc(__FILE__, __LINE__, pCount, pSize);
  if (*pArray) return true;
  FtkPushError(pContext, ERR_NO_MEM);
  return false;
}

// A copy of pCount elements of pSize bytes of pSource (null for 0 or a null
// source).
bool CopyBytes(FtkContext& pContext, void** pDestination, const void* pSource, size_t pCount, size_t pSize) {
  *pDestination = nullptr;
  // Two cases leave here: a null source, which is a successful copy of nothing, and a failed
  // allocation. Comparing the source with null returns true for the first and false for the
  // second.
  if (!pSource || !AllocBytes(pContext, pDestination, pCount, pSize)) return pSource == nullptr;
  // The block is null here when the count was 0, and then there is nothing to copy.
  if (*pDestination) std::memcpy(*pDestination, pSource, pCount * pSize);
  return true;
}

template <typename T>
bool AllocArray(FtkContext& pContext, T** pArray, size_t pCount) {
  // The block goes through a void* of its own, since a T** may not be passed as a void**. The
  // caller's pointer is set on failure too, to null.
  void* lBlock = nullptr;
  bool lDone = AllocBytes(pContext, &lBlock, pCount, sizeof(T));
  *pArray = static_cast<T*>(lBlock);
  return lDone;
}

template <typename T>
bool CopyArray(FtkContext& pContext, T** pDestination, const T* pSource, size_t pCount) {
  void* lBlock = nullptr;
  bool lDone = CopyBytes(pContext, &lBlock, pSource, pCount, sizeof(T));
  *pDestination = static_cast<T*>(lBlock);
  return lDone;
}

bool CopyString(FtkContext& pContext, char** pDestination, const char* pSource) {
  *pDestination = nullptr;
  if (!pSource) return true;
  *pDestination = FtkStrDup(pSource);
  if (*pDestination) return true;
  FtkPushError(pContext, ERR_NO_MEM);
  return false;
}

// --- Tracks ---

void ReadTrackValue(FtkContext& pContext, FtkPoint* pValue) { FtkReadWords(pContext, pValue, 3, 4); }
void ReadTrackValue(FtkContext& pContext, FtkColor* pValue) { FtkReadWords(pContext, pValue, 3, 4); }
void ReadTrackValue(FtkContext& pContext, FtkRotKey* pValue) { FtkReadWords(pContext, pValue, 4, 4); }
void ReadTrackValue(FtkContext& pContext, float* pValue) { FtkReadWords(pContext, pValue, 1, 4); }
// A morph key names an object of at most 12 characters, which is what its
// 13-byte slot holds.
void ReadTrackValue(FtkContext& pContext, FtkMorphName* pValue) {
  FtkReadString(pContext, pValue->mName, sizeof(pValue->mName));
}
// Does nothing, but has to exist: the test of kHasValues in ReadTrack is an ordinary if, so the
// call is compiled for hide tracks as well.
void ReadTrackValue(FtkContext&, uint8_t*) {}

void WriteTrackValue(FtkContext& pContext, const FtkPoint* pValue) { FtkWriteWords(pContext, pValue, 3, 4); }
void WriteTrackValue(FtkContext& pContext, const FtkColor* pValue) { FtkWriteWords(pContext, pValue, 3, 4); }
void WriteTrackValue(FtkContext& pContext, const FtkRotKey* pValue) { FtkWriteWords(pContext, pValue, 4, 4); }
void WriteTrackValue(FtkContext& pContext, const float* pValue) { FtkWriteWords(pContext, pValue, 1, 4); }
void WriteTrackValue(FtkContext& pContext, const FtkMorphName* pValue) {
  // One byte longer than the slot and zero-filled, so the text ends in a 0 byte even when the name
  // fills its slot completely.
  char lName[sizeof(pValue->mName) + 1] = {};
  std::memcpy(lName, pValue->mName, sizeof(pValue->mName));
  FtkWriteString(pContext, lName);
}
void WriteTrackValue(FtkContext&, const uint8_t*) {}

// Hide tracks (uint8_t values) hold key headers only.
template <typename Value>
constexpr bool kHasValues = !std::is_same<Value, uint8_t>::value;

// The fewest file bytes of one value: a morph name takes at least its 0 byte.
template <typename Value>
constexpr size_t kMinValueBytes = std::is_same<Value, FtkMorphName>::value ? 1
                                  : kHasValues<Value>                      ? sizeof(Value)
                                                                           : 0;

template <typename Value>
void ReadTrack(FtkContext& pContext, const ReadBounds& pBounds, FtkTrack<Value>* pTrack) {
  // The track header takes 14 bytes in the file, and the key count is part of it.
  if (!pBounds.Fits(14)) return;
  FtkReadTrackHeader(pContext, &pTrack->mHeader);
  uint32_t lCount = pTrack->mHeader.mKeyCount;
  // The key count is kept only with its arrays, so they always agree.
  pTrack->mHeader.mKeyCount = 0;
  if (FtkIsErrorPending(pContext)) return;
  // Every key takes at least its frame, its flags and its smallest value.
  if (!pBounds.Fits(static_cast<uint64_t>(lCount) * (6 + kMinValueBytes<Value>))) return;
  // The size check before this bounds the allocation by the chunk's own length. For a float track
  // a key takes at least 6 + 4 bytes, so 100 keys need 1000 bytes left in the chunk; a morph key
  // needs at least 7 and a hide key 6.
  if (!AllocArray(pContext, &pTrack->mKeys, lCount)) return;
  if (kHasValues<Value> && !AllocArray(pContext, &pTrack->mValues, lCount)) return;
  // From here on a read error leaves a record with full-sized arrays whose unread keys are still
  // zero, so the count remains true to the arrays.
  pTrack->mHeader.mKeyCount = lCount;
  for (uint32_t i = 0; i < lCount; ++i) {
    FtkReadKeyHeader(pContext, &pTrack->mKeys[i]);
    if (FtkIsErrorPending(pContext)) return;
    if (kHasValues<Value>) {
      ReadTrackValue(pContext, &pTrack->mValues[i]);
      if (FtkIsErrorPending(pContext)) return;
    }
    // The check before the loop used the smallest size of a key. Morph names may be longer than
    // that, so the position is tested again after each key.
    if (!pBounds.Within()) return;
  }
}

template <typename Value>
void WriteTrack(FtkContext& pContext, const FtkTrack<Value>* pTrack) {
  uint32_t lCount = pTrack->mHeader.mKeyCount;
  // Tested before the header goes out, so a track whose count has no arrays behind it writes
  // nothing at all. Hide tracks need only their keys.
  if (lCount && (!pTrack->mKeys || (kHasValues<Value> && !pTrack->mValues))) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  FtkWriteTrackHeader(pContext, &pTrack->mHeader);
  for (uint32_t i = 0; i < lCount && !FtkIsErrorPending(pContext); ++i) {
    FtkWriteKeyHeader(pContext, &pTrack->mKeys[i]);
    if (kHasValues<Value> && !FtkIsErrorPending(pContext)) WriteTrackValue(pContext, &pTrack->mValues[i]);
  }
}

// Gives pCopy (a byte copy of pSource) its own arrays.
template <typename Value>
bool CopyTrack(FtkContext& pContext, FtkTrack<Value>* pCopy, const FtkTrack<Value>* pSource) {
  size_t lCount = pSource->mHeader.mKeyCount;
  // Cleared first because the second copy is skipped when the first fails. The byte copy would
  // otherwise still hold the source's value array, and freeing the failed copy would free that
  // array under the source.
  pCopy->mValues = nullptr;
  return CopyArray(pContext, &pCopy->mKeys, pSource->mKeys, lCount) &&
         CopyArray(pContext, &pCopy->mValues, pSource->mValues, lCount);
}

template <typename Value>
void FreeTrack(FtkTrack<Value>* pTrack) {
  // Frees both arrays without looking at the key count, so a track whose loading stopped before
  // the count was stored is released as well. The track record itself belongs to the caller.
  FtkFree(pTrack->mKeys);
  FtkFree(pTrack->mValues);
}

// Calls pVisit with the record as the track type of pKind; false when pKind is
// no track.
template <typename Visit>
bool VisitTrack(FtkRecordKind pKind, void* pRecord, Visit&& pVisit) {
  // The result tells only whether pKind is a track. Whether the visit succeeded must come back
  // another way, through the pending error or a captured variable. Several chunk ids share one
  // kind, such as position and scale tracks, so the kind decides the type and not the id.
  switch (pKind) {
    case FtkRecordKind::PointTrack:
      pVisit(static_cast<FtkPosTrack*>(pRecord));
      return true;
    case FtkRecordKind::ColTrack:
      pVisit(static_cast<FtkColTrack*>(pRecord));
      return true;
    case FtkRecordKind::RotTrack:
      pVisit(static_cast<FtkRotTrack*>(pRecord));
      return true;
    case FtkRecordKind::FloatTrack:
      pVisit(static_cast<FtkFovTrack*>(pRecord));
      return true;
    case FtkRecordKind::MorphTrack:
      pVisit(static_cast<FtkMorphTrack*>(pRecord));
      return true;
    case FtkRecordKind::HideTrack:
      pVisit(static_cast<FtkHideTrack*>(pRecord));
      return true;
    default:
      return false;
  }
}

// --- Records described by their fields ---

template <typename T>
T* At(void* pRecord, size_t pOffset) {
  // Nothing checks that a T really stands at pOffset; the field type in the layout decides which T
  // the caller may ask for. At<void*> gives the address of a pointer member, while At<void> gives
  // the address of plain data.
  return reinterpret_cast<T*>(static_cast<unsigned char*>(pRecord) + pOffset);
}

// The fewest bytes a record of pLayout takes in a file.
uint64_t MinimumFileSize(const FtkRecordLayout& pLayout) {
  // Adds up what must be present even when each string and array is empty: a string counts its 0
  // byte and an array its 2-byte count. KfHdr gives 2 + 1 + 4 = 7. Kinds without fields (raw,
  // smoothing groups, tracks) give 0 and are checked by their own readers.
  uint64_t lSize = 0;
  for (size_t i = 0; i < pLayout.mFieldCount; ++i) {
    const FtkField& lField = pLayout.mFields[i];
    switch (lField.mType) {
      case FtkFieldType::Words:
        lSize += static_cast<uint64_t>(lField.mWordSize) * lField.mCount;
        break;
      case FtkFieldType::String:
        lSize += 1;
        break;
      case FtkFieldType::FixedString:
        lSize += lField.mCount;
        break;
      case FtkFieldType::CountedArray:
        lSize += 2;
        break;
    }
  }
  return lSize;
}

void ReadFields(FtkContext& pContext, const FtkChunk* pChunk, const FtkRecordLayout& pLayout, void* pRecord,
                const ReadBounds& pBounds) {
  // Fields are read in the order of the layout, which is the order in the file and need not be the
  // order in memory.
  for (size_t i = 0; i < pLayout.mFieldCount && !FtkIsErrorPending(pContext); ++i) {
    const FtkField& lField = pLayout.mFields[i];
    switch (lField.mType) {
      case FtkFieldType::Words:
        // The minimum size was checked before the record was made, but a string or array ahead of
        // this field may have used more than its minimum, so each field is checked again.
        if (!pBounds.Fits(static_cast<uint64_t>(lField.mWordSize) * lField.mCount)) return;
        FtkReadWords(pContext, At<void>(pRecord, lField.mOffset), lField.mCount, lField.mWordSize);
        break;
      case FtkFieldType::String: {
        // The field's own limit comes first, then that of the chunk's id, and last the chunk's
        // length less 6 header bytes and the closing 0: a length of 20 allows 13 characters.
        uint32_t lLimit = lField.mLimit ? lField.mLimit : FtkGetChunkInfo(pChunk->mId).mStringLimit;
        // Strings of no fixed limit fill at most the data part.
        if (lLimit == 0) lLimit = pChunk->mLength > 7 ? pChunk->mLength - 7 : 0;
        FtkReadNewString(pContext, At<char*>(pRecord, lField.mOffset), lLimit);
        // The string's length is known only once it has been read, so the end is tested
        // afterwards.
        if (!FtkIsErrorPending(pContext)) pBounds.Within();
        break;
      }
      case FtkFieldType::FixedString:
        if (!pBounds.Fits(lField.mCount)) return;
        FtkReadFixedString(pContext, At<char>(pRecord, lField.mOffset), lField.mCount);
        break;
      case FtkFieldType::CountedArray: {
        if (!pBounds.Fits(2)) return;
        uint16_t lCount = FtkReadShort(pContext);
        size_t lElement = static_cast<size_t>(lField.mWordSize) * lField.mCount;
        void** lArray = At<void*>(pRecord, lField.mPointerOffset);
        // An element is mCount words of mWordSize bytes: 100 points of three 4-byte words need
        // 1200 bytes in the chunk before anything is allocated.
        if (FtkIsErrorPending(pContext) || !pBounds.Fits(static_cast<uint64_t>(lCount) * lElement)) return;
        if (!AllocBytes(pContext, lArray, lCount, lElement)) return;
        // The count is kept only with its array, so the two always agree.
        *At<uint16_t>(pRecord, lField.mOffset) = lCount;
        FtkReadWords(pContext, *lArray, static_cast<size_t>(lCount) * lField.mCount, lField.mWordSize);
        break;
      }
    }
  }
}

void WriteFields(FtkContext& pContext, const FtkRecordLayout& pLayout, void* pRecord) {
  for (size_t i = 0; i < pLayout.mFieldCount && !FtkIsErrorPending(pContext); ++i) {
    const FtkField& lField = pLayout.mFields[i];
    switch (lField.mType) {
      case FtkFieldType::Words:
        FtkWriteWords(pContext, At<void>(pRecord, lField.mOffset), lField.mCount, lField.mWordSize);
        break;
      case FtkFieldType::String:
        FtkWriteString(pContext, *At<char*>(pRecord, lField.mOffset));
        break;
      case FtkFieldType::FixedString: {
        // At most size - 1 characters, so the field always ends in a 0 byte.
        char lText[256] = {};
        // With a field of 11 bytes this copies 10 and leaves the eleventh 0. mCount must be at
        // least 1, as 0 - 1u would wrap, and at most 256 to fit lText.
        std::memcpy(lText, At<char>(pRecord, lField.mOffset), lField.mCount - 1u);
        FtkWriteFixedString(pContext, lText, lField.mCount);
        break;
      }
      case FtkFieldType::CountedArray: {
        uint16_t lCount = *At<uint16_t>(pRecord, lField.mOffset);
        const void* lArray = *At<void*>(pRecord, lField.mPointerOffset);
        // Comes before the count is written, so the file never gets a count without its elements.
        if (lCount && !lArray) {
          FtkPushError(pContext, ERR_INVALID_DATA);
          return;
        }
        FtkWriteShort(pContext, lCount);
        if (!FtkIsErrorPending(pContext)) {
          FtkWriteWords(pContext, lArray, static_cast<size_t>(lCount) * lField.mCount, lField.mWordSize);
        }
        break;
      }
    }
  }
}

// Gives pCopy (a byte copy of pSource) its own strings and arrays. On failure
// the pointers not copied are null, so the copy can be freed.
bool CopyFields(FtkContext& pContext, const FtkRecordLayout& pLayout, const void* pSource, void* pCopy) {
  // The const is dropped only because At takes a plain void*; the source is read and not changed.
  void* lSource = const_cast<void*>(pSource);
  // All owned pointers are cleared in a pass of their own before the first copy. If copying the
  // name of a material group fails, its face array is then already null and no longer the
  // source's.
  for (size_t i = 0; i < pLayout.mFieldCount; ++i) {
    const FtkField& lField = pLayout.mFields[i];
    if (lField.mType == FtkFieldType::String) *At<char*>(pCopy, lField.mOffset) = nullptr;
    if (lField.mType == FtkFieldType::CountedArray) *At<void*>(pCopy, lField.mPointerOffset) = nullptr;
  }
  for (size_t i = 0; i < pLayout.mFieldCount; ++i) {
    const FtkField& lField = pLayout.mFields[i];
    if (lField.mType == FtkFieldType::String) {
      if (!CopyString(pContext, At<char*>(pCopy, lField.mOffset), *At<char*>(lSource, lField.mOffset))) return false;
    } else if (lField.mType == FtkFieldType::CountedArray) {
      // The copy's count needs no assignment, as the byte copy already brought it along.
      uint16_t lCount = *At<uint16_t>(lSource, lField.mOffset);
      size_t lElement = static_cast<size_t>(lField.mWordSize) * lField.mCount;
      if (!CopyBytes(pContext, At<void*>(pCopy, lField.mPointerOffset), *At<void*>(lSource, lField.mPointerOffset),
                     lCount, lElement))
        return false;
    }
  }
  return true;
}

void FreeFields(const FtkRecordLayout& pLayout, void* pRecord) {
  for (size_t i = 0; i < pLayout.mFieldCount; ++i) {
    const FtkField& lField = pLayout.mFields[i];
    if (lField.mType == FtkFieldType::String) FtkFree(*At<char*>(pRecord, lField.mOffset));
    if (lField.mType == FtkFieldType::CountedArray) FtkFree(*At<void*>(pRecord, lField.mPointerOffset));
  }
}

// --- Every record kind ---

size_t RecordSize(FtkRecordKind pKind) { return FtkGetRecordLayout(pKind).mSize; }

void ReadRecord(FtkContext& pContext, const FtkChunk* pChunk, FtkRecordKind pKind, void* pRecord,
                const ReadBounds& pBounds) {
  // Raw bytes and smoothing groups store no count that a layout could describe: their size follows
  // from the chunk. They are therefore handled before the tracks and the field-driven records.
  if (pKind == FtkRecordKind::Raw) {
    FtkRawData* lRaw = static_cast<FtkRawData*>(pRecord);
    uint32_t lSize = RawSize(pChunk);
    if (pBounds.Fits(lSize) && AllocArray(pContext, &lRaw->mData, lSize)) {
      // Stored only after the allocation, so a size above 0 always has a block behind it.
      lRaw->mSize = lSize;
      FtkReadBytes(pContext, lSize, lRaw->mData);
    }
    return;
  }
  if (pKind == FtkRecordKind::SmoothGroup) {
    FtkSmoothGroup* lGroups = static_cast<FtkSmoothGroup*>(pRecord);
    // The count comes from the length: 46 gives 40 / 4 = 10 groups, and up to 3 odd bytes at the
    // end are ignored. The subtraction relies on the length being at least 6, which ReadChunkData
    // has checked. Since the count is derived this way, the read stays within the chunk without a
    // Fits test.
    uint32_t lCount = (pChunk->mLength - 6) / 4;
    if (lCount > 0xFFFF) {  // the count must fit its 16-bit field
      FtkPushError(pContext, ERR_INVALID_CHUNK);
      return;
    }
    if (!AllocArray(pContext, &lGroups->mGroups, lCount)) return;
    lGroups->mCount = static_cast<uint16_t>(lCount);
    FtkReadWords(pContext, lGroups->mGroups, lCount, 4);
    return;
  }
  if (VisitTrack(pKind, pRecord, [&](auto* pTrack) { ReadTrack(pContext, pBounds, pTrack); })) return;
  ReadFields(pContext, pChunk, FtkGetRecordLayout(pKind), pRecord, pBounds);
}

void WriteRecord(FtkContext& pContext, FtkRecordKind pKind, void* pRecord) {
  if (pKind == FtkRecordKind::Raw) {
    const FtkRawData* lRaw = static_cast<const FtkRawData*>(pRecord);
    FtkWriteBytes(pContext, lRaw->mSize, lRaw->mData);
    return;
  }
  if (pKind == FtkRecordKind::SmoothGroup) {
    const FtkSmoothGroup* lGroups = static_cast<const FtkSmoothGroup*>(pRecord);
    if (lGroups->mCount && !lGroups->mGroups) {
      FtkPushError(pContext, ERR_INVALID_DATA);
      return;
    }
    // No count is written, because loading works it out from the chunk's length.
    FtkWriteWords(pContext, lGroups->mGroups, lGroups->mCount, 4);
    return;
  }
  if (VisitTrack(pKind, pRecord, [&](auto* pTrack) { WriteTrack(pContext, pTrack); })) return;
  WriteFields(pContext, FtkGetRecordLayout(pKind), pRecord);
}

bool CopyRecordParts(FtkContext& pContext, FtkRecordKind pKind, const void* pSource, void* pCopy) {
  if (pKind == FtkRecordKind::Raw) {
    const FtkRawData* lSource = static_cast<const FtkRawData*>(pSource);
    return CopyArray(pContext, &static_cast<FtkRawData*>(pCopy)->mData, lSource->mData, lSource->mSize);
  }
  if (pKind == FtkRecordKind::SmoothGroup) {
    const FtkSmoothGroup* lSource = static_cast<const FtkSmoothGroup*>(pSource);
    return CopyArray(pContext, &static_cast<FtkSmoothGroup*>(pCopy)->mGroups, lSource->mGroups, lSource->mCount);
  }
  // Carries the result of CopyTrack out of the visit, since VisitTrack's own result says only that
  // the kind is a track.
  bool lCopied = true;
  if (VisitTrack(pKind, pCopy, [&](auto* pTrack) {
        lCopied = CopyTrack(pContext, pTrack, static_cast<decltype(pTrack)>(const_cast<void*>(pSource)));
      }))
    return lCopied;
  return CopyFields(pContext, FtkGetRecordLayout(pKind), pSource, pCopy);
}

void FreeRecordParts(FtkRecordKind pKind, void* pRecord) {
  // Frees what the record points to but not the record, which the caller still has to free.
  // Skipping this step before FtkFree would leak the strings and arrays.
  if (pKind == FtkRecordKind::Raw) {
    FtkFree(static_cast<FtkRawData*>(pRecord)->mData);
  } else if (pKind == FtkRecordKind::SmoothGroup) {
    FtkFree(static_cast<FtkSmoothGroup*>(pRecord)->mGroups);
  } else if (!VisitTrack(pKind, pRecord, [](auto* pTrack) { FreeTrack(pTrack); })) {
    FreeFields(FtkGetRecordLayout(pKind), pRecord);
  }
}

// A zero-filled record of pKind, or null (ERR_NO_MEM when the allocation
// fails; no error for kinds without a record).
void* NewRecord(FtkContext& pContext, FtkRecordKind pKind) {
  size_t lSize = RecordSize(pKind);
  if (lSize == 0) return nullptr;
  // The zero fill matters: a record whose loading stops halfway has null pointers and zero counts
  // in its unread parts, so it can be freed like a complete one.
  void* lData = FtkCalloc(__FILE__, __LINE__, 1, lSize);
  if (!lData) FtkPushError(pContext, ERR_NO_MEM);
  return lData;
}

}  // namespace

void* FtkInitChunkData(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  FtkRecordKind lKind = FtkGetChunkInfo(pChunk->mId).mKind;
  if (lKind == FtkRecordKind::None) return nullptr;
  // A raw chunk without data gets no new record, and whatever mData holds is handed back
  // unchanged.
  if (lKind == FtkRecordKind::Raw && RawSize(pChunk) == 0) return pChunk->mData;
  // The old record goes before the new one is allocated. If that allocation fails the chunk is
  // left without a record, and pointers into the old one are invalid in either case.
  FtkFreeChunkData(pChunk);
  void* lData = NewRecord(pContext, lKind);
  if (!lData) return nullptr;
  if (lKind == FtkRecordKind::Raw) {
    FtkRawData* lRaw = static_cast<FtkRawData*>(lData);
    lRaw->mSize = RawSize(pChunk);
    if (!AllocArray(pContext, &lRaw->mData, lRaw->mSize)) {
      FtkFree(lData);
      return nullptr;
    }
  }
  pChunk->mData = lData;
  return lData;
}

namespace {

// FtkReadChunkData of a chunk whose record is not loaded.
void* ReadChunkData(FtkContext& pContext, FtkChunk* pChunk) {
  FtkRecordKind lKind = FtkGetChunkInfo(pChunk->mId).mKind;
  if (lKind == FtkRecordKind::None || lKind == FtkRecordKind::ParentName) return nullptr;
  // A chunk built in memory has nothing to load.
  if (pChunk->mSourceIndex == kFtkNoFileIndex) return nullptr;
  if (lKind == FtkRecordKind::Raw && RawSize(pChunk) == 0) return nullptr;
  FtkFile* lSource = FtkGetFileByIndex(pContext, pChunk->mSourceIndex);
  if (!lSource || !lSource->mStream) {
    FtkPushError(pContext, ERR_READING_FILE);  // its file has been closed
    return nullptr;
  }
  ReadBounds lBounds{pContext, static_cast<uint64_t>(pChunk->mPosition) + pChunk->mLength};
  // The length test protects the later subtractions of 6 from wrapping, and the second test
  // rejects a chunk that claims to reach past the end of its file.
  if (pChunk->mLength < 6 || lBounds.mEnd > lSource->mSize) {
    FtkPushError(pContext, ERR_READING_FILE);
    return nullptr;
  }
  // Nothing here puts back the file selection or the position, so a caller in the middle of
  // reading has to restore its own place.
  FtkSelectFile(pContext, pChunk->mSourceIndex);
  FtkSeek(pContext, pChunk->mPosition + 6);
  if (FtkIsErrorPending(pContext)) return nullptr;
  // Comes before the record is made, so a chunk too short for its kind stays without one.
  if (!lBounds.Fits(MinimumFileSize(FtkGetRecordLayout(lKind)))) return nullptr;

  void* lData = NewRecord(pContext, lKind);
  if (!lData) return nullptr;
  // Attached before it is filled, so a partly read record is owned by the chunk and freed with it.
  // It is also returned, which means callers must test the pending error and not just the pointer.
  pChunk->mData = lData;
  ReadRecord(pContext, pChunk, lKind, lData, lBounds);
  if (!FtkIsErrorPending(pContext)) lBounds.Within();
  return lData;
}

}  // namespace

void* FtkReadChunkData(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  // A record already in memory is returned as it is, including changes made to it since it was
  // loaded.
  if (pChunk->mData) return pChunk->mData;
  // A record that fails to load names its chunk for the report.
  const bool lWasPending = FtkIsErrorPending(pContext);
  void* lData = ReadChunkData(pContext, pChunk);
  // An error that was pending before the call belongs to something else, so it is not tied to this
  // chunk.
  if (!lWasPending && FtkIsErrorPending(pContext)) FtkNoteFailedChunk(pContext, pChunk->mId, pChunk->mPosition);
  return lData;
}

void FtkWriteChunkData(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // A record that is not loaded is skipped without an error, and it is not fetched from the source
  // here. The caller has to load it first if it is to be written.
  if (!pChunk->mData || pChunk->mId == NULL_CHUNK) return;
  FtkRecordKind lKind = FtkGetChunkInfo(pChunk->mId).mKind;
  if (lKind == FtkRecordKind::None || lKind == FtkRecordKind::ParentName) return;
  WriteRecord(pContext, lKind, pChunk->mData);
}

void FtkCopyChunkData(FtkContext& pContext, FtkChunk* pSource, FtkChunk* pDestination) {
  if (!pSource || !pDestination) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Neither case is an error: an unloaded source has nothing to copy, and a record the destination
  // already has is kept.
  if (!pSource->mData || pDestination->mData) return;
  // The source's id decides the kind, while the copy is later freed by the destination's id. Both
  // ids must therefore stand for the same kind.
  FtkRecordKind lKind = FtkGetChunkInfo(pSource->mId).mKind;
  size_t lSize = RecordSize(lKind);
  if (lSize == 0) return;
  void* lCopy = FtkMalloc(__FILE__, __LINE__, lSize);
  if (!lCopy) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  // Brings over the plain values and the counts. Until CopyRecordParts has run, the pointers in
  // the copy still belong to the source.
  std::memcpy(lCopy, pSource->mData, lSize);
  if (!CopyRecordParts(pContext, lKind, pSource->mData, lCopy)) {
    FreeRecordParts(lKind, lCopy);
    FtkFree(lCopy);
    return;
  }
  pDestination->mData = lCopy;
}

void FtkFreeChunkData(FtkChunk* pChunk) {
  if (!pChunk || !pChunk->mData) return;
  // The kind is looked up from the id again, so a chunk's id must not change to one of another
  // kind while a record is attached.
  FreeRecordParts(FtkGetChunkInfo(pChunk->mId).mKind, pChunk->mData);
  FtkFree(pChunk->mData);
  pChunk->mData = nullptr;
}

void FtkReleaseFileChunkData(FtkContext& pContext, FtkChunk* pChunk) {
  // Chunks without a valid source file keep their records, since those could not be loaded again.
  // For the others, changes made in memory are lost with the record.
  if (pChunk && FtkIsValidFileIndex(pContext, pChunk->mSourceIndex)) FtkFreeChunkData(pChunk);
}

void FtkSkipChunkOwnData(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Except for the Whole shape, the skip starts from the current position, which must be the first
  // byte after the chunk header. On success it ends where the sub-chunks begin.
  ReadBounds lBounds{pContext, static_cast<uint64_t>(pChunk->mPosition) + pChunk->mLength};
  const FtkChunkInfo& lInfo = FtkGetChunkInfo(pChunk->mId);
  // Holds the longest string skipped here, the 512 characters of a KfHdr plus the 0 byte. Strings
  // are read rather than jumped over because only reading finds their end.
  char lScratch[513];
  switch (lInfo.mShape) {
    case FtkOwnDataShape::Whole:
      FtkSeek(pContext, static_cast<uint32_t>(lBounds.mEnd));
      return;
    case FtkOwnDataShape::Fixed:
      if (lBounds.Fits(lInfo.mOwnSize)) FtkSeek(pContext, FtkTell(pContext) + lInfo.mOwnSize);
      return;
    case FtkOwnDataShape::String:
      // For this shape mOwnSize is the most characters allowed, not a byte count, hence the extra
      // 1 for the 0 byte.
      FtkReadString(pContext, lScratch, lInfo.mOwnSize + 1u);
      break;
    case FtkOwnDataShape::FaceArray: {
      if (!lBounds.Fits(2)) return;
      uint16_t lCount = FtkReadShort(pContext);
      if (FtkIsErrorPending(pContext) || !lBounds.Fits(static_cast<uint64_t>(lCount) * 8)) return;
      // A face is four 2-byte words, so 12 faces take 96 bytes after the count. Seeking stops
      // there and not at the chunk's end, as sub-chunks may follow the faces.
      FtkSeek(pContext, FtkTell(pContext) + static_cast<uint32_t>(lCount) * 8);
      return;
    }
    case FtkOwnDataShape::NodeHdr:
      FtkReadString(pContext, lScratch, kFtkNameSize);
      if (FtkIsErrorPending(pContext) || !lBounds.Fits(6)) return;
      // The three 2-byte words after the object name: both flags and the parent.
      FtkSeek(pContext, FtkTell(pContext) + 6);
      return;
    case FtkOwnDataShape::KfHdr:
      if (!lBounds.Fits(2)) return;
      FtkSeek(pContext, FtkTell(pContext) + 2);
      if (FtkIsErrorPending(pContext)) return;
      FtkReadString(pContext, lScratch, 513);
      if (FtkIsErrorPending(pContext) || !lBounds.Fits(4)) return;
      FtkSeek(pContext, FtkTell(pContext) + 4);
      return;
  }
  // The String case arrives here, its length being known only after the read.
  if (!FtkIsErrorPending(pContext)) lBounds.Within();
}

}  // namespace zevude_2006_11_1
