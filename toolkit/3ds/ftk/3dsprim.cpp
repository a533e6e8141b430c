/*
 * Moves numbers, strings, small structs and chunk or key headers between host memory and the
 * current file of an FtkContext, turning host byte order into the file's and back. Single values
 * pass through ReadValue or WriteValue, which stage the bytes in a small buffer and convert them
 * with CopyOrdered; arrays take a block path through FtkReadWords and FtkWriteWords. The public
 * void functions report trouble through the error left pending in the context, so a caller has to
 * test FtkIsErrorPending before trusting a value. Struct readers fill in defaults first, so a
 * short file still leaves defined contents.
 */
#include "3ds/ftk/3dsprim.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftk/strdup.h"
#include "core/base/kbyteorder.h"

#include <cstring>

namespace zevude_2006_11_1 {

static_assert(sizeof(float) == 4, "3DS floats are 4 bytes");
// Padding in these structs would shift all words after it when an array is moved as one block.
// FtkTrackHeader is not listed because it takes 14 bytes in the file but is padded in memory after
// its 16-bit flags, so it has to be moved field by field.
static_assert(sizeof(FtkPoint) == 12 && sizeof(FtkTexVert) == 8 && sizeof(FtkFace) == 8 &&
                  sizeof(FtkColor) == 12,
              "file arrays are moved as packed words");

namespace {

// One value of pSize bytes (2 or 4) from pSource into pDestination (which
// may be the same place), between the host's order and the file's
// little-endian one: its bytes reversed on a big-endian host, copied on a
// little-endian one.
void CopyOrdered(const void* pSource, void* pDestination, size_t pSize) {
  // The value is held whole in a local before it is stored, which is what allows both pointers to
  // be the same, and memcpy lets either be unaligned. On a big-endian host the file bytes 34 12
  // load as 0x3412 and are stored as 12 34, which that host reads as 0x1234. Any size other than 2
  // is handled as 4.
  if (pSize == 2) {
    uint16_t lValue;
    std::memcpy(&lValue, pSource, sizeof lValue);
    StoreU16(pDestination, lValue);
  } else {
    uint32_t lValue;
    std::memcpy(&lValue, pSource, sizeof lValue);
    StoreU32(pDestination, lValue);
  }
}

// Reads pSize bytes into a value of pSize bytes in host order; the value is
// left as it was when they cannot be read.
bool ReadValue(FtkContext& pContext, void* pValue, size_t pSize) {
  // Four bytes is the widest value moved here, so pSize must not exceed 4.
  unsigned char lBytes[4];
  if (!FtkReadRaw(pContext, lBytes, pSize)) return false;
  // Converting after the read has succeeded is what keeps a caller's preset default in place on
  // failure.
  CopyOrdered(lBytes, pValue, pSize);
  return true;
}

// Converts into scratch bytes, so the caller's value stays in host order. The result lets writers
// of several values stop at the first failure.
bool WriteValue(FtkContext& pContext, const void* pValue, size_t pSize) {
  unsigned char lBytes[4];
  CopyOrdered(pValue, lBytes, pSize);
  return FtkWriteRaw(pContext, lBytes, pSize);
}

bool WriteFloats(FtkContext& pContext, const float* pValues, size_t pCount) {
  for (size_t i = 0; i < pCount; ++i) {
    if (!WriteValue(pContext, &pValues[i], 4)) return false;
  }
  return true;
}

// After a failure the values already read are stored and the rest keep what the caller put there,
// so callers preset the array.
bool ReadFloats(FtkContext& pContext, float* pValues, size_t pCount) {
  for (size_t i = 0; i < pCount; ++i) {
    if (!ReadValue(pContext, &pValues[i], 4)) return false;
  }
  return true;
}

}  // namespace

// pCount counts words, not structs: ten FtkPoint values are 30 words of 4 bytes, 120 bytes in one
// read. On a big-endian host the words are then reversed in place, so pWordSize must be 2 or 4. A
// failed read returns before any reversal.
bool FtkReadWords(FtkContext& pContext, void* pValues, size_t pCount, size_t pWordSize) {
  if (!FtkReadRaw(pContext, pValues, pCount * pWordSize)) return false;
  if (kHostIsBigEndian) {
    unsigned char* lBytes = static_cast<unsigned char*>(pValues);
    for (size_t i = 0; i < pCount; ++i) CopyOrdered(lBytes + i * pWordSize, lBytes + i * pWordSize, pWordSize);
  }
  return true;
}

bool FtkWriteWords(FtkContext& pContext, const void* pValues, size_t pCount, size_t pWordSize) {
  // A little-endian host already holds the file's layout, so one block write is enough. Otherwise
  // the source is const and cannot be reversed in place, and each word goes through WriteValue's
  // scratch buffer.
  if (!kHostIsBigEndian) return FtkWriteRaw(pContext, pValues, pCount * pWordSize);
  const unsigned char* lBytes = static_cast<const unsigned char*>(pValues);
  for (size_t i = 0; i < pCount; ++i) {
    if (!WriteValue(pContext, lBytes + i * pWordSize, pWordSize)) return false;
  }
  return true;
}

void FtkCopyShort(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 2); }
void FtkCopyLong(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 4); }
void FtkCopyFloat(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 4); }

void FtkWriteByte(FtkContext& pContext, uint8_t pValue) { FtkWriteRaw(pContext, &pValue, 1); }

uint8_t FtkReadByte(FtkContext& pContext) {
  uint8_t lValue = 0;
  if (!FtkReadRaw(pContext, &lValue, 1)) return 0;
  return lValue;
}

void FtkWriteShort(FtkContext& pContext, uint16_t pValue) { WriteValue(pContext, &pValue, 2); }

uint16_t FtkReadShort(FtkContext& pContext) {
  // This 0 is what a failed read returns. A stored 0 looks the same, so the pending error is the
  // sole way to tell them apart.
  uint16_t lValue = 0;
  ReadValue(pContext, &lValue, 2);
  return lValue;
}

void FtkWriteLong(FtkContext& pContext, uint32_t pValue) { WriteValue(pContext, &pValue, 4); }

uint32_t FtkReadLong(FtkContext& pContext) {
  uint32_t lValue = 0;
  ReadValue(pContext, &lValue, 4);
  return lValue;
}

void FtkWriteFloat(FtkContext& pContext, float pValue) { WriteValue(pContext, &pValue, 4); }

float FtkReadFloat(FtkContext& pContext) {
  float lValue = 0.0f;
  ReadValue(pContext, &lValue, 4);
  return lValue;
}

void FtkWriteBytes(FtkContext& pContext, uint32_t pCount, const void* pData) {
  // A null pointer is an error only when there are bytes to move; with a count of 0 it passes.
  if (pCount && !pData) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkWriteRaw(pContext, pData, pCount);
}

void FtkReadBytes(FtkContext& pContext, uint32_t pCount, void* pBuffer) {
  if (pCount && !pBuffer) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkReadRaw(pContext, pBuffer, pCount);
}

void FtkWriteString(FtkContext& pContext, const char* pString) {
  if (!pString) pString = "";
  FtkWriteRaw(pContext, pString, std::strlen(pString) + 1);
}

void FtkWriteFixedString(FtkContext& pContext, const char* pString, uint32_t pSize) {
  if (!pString) pString = "";
  // strnlen looks at no more than pSize characters, so a string that fills the field is cut there
  // and gets no terminator.
  size_t lLength = strnlen(pString, pSize);
  if (!FtkWriteRaw(pContext, pString, lLength)) return;
  static const char kZeros[64] = {};
  // The padding goes out in blocks of up to 64 bytes. "Box" in a 100-byte field leaves 97 zeros,
  // written as 64 and then 33.
  size_t lPad = pSize - lLength;
  while (lPad > 0) {
    size_t lStep = lPad < sizeof(kZeros) ? lPad : sizeof(kZeros);
    if (!FtkWriteRaw(pContext, kZeros, lStep)) return;
    lPad -= lStep;
  }
}

void FtkReadString(FtkContext& pContext, char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  for (uint32_t i = 0; i < pSize; ++i) {
    int lChar = FtkReadChar(pContext);
    if (lChar == EOF) {
      // The end of the file takes the place of the terminator, so the characters read so far still
      // form a valid string.
      pBuffer[i] = 0;
      FtkPushError(pContext, ERR_READING_FILE);
      return;
    }
    pBuffer[i] = static_cast<char>(lChar);
    if (lChar == 0) return;
  }
  // All pSize bytes were consumed without a 0, so the last character read is given up for the
  // terminator.
  pBuffer[pSize - 1] = 0;
  FtkPushError(pContext, ERR_READING_FILE);
}

void FtkReadFixedString(FtkContext& pContext, char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkReadString(pContext, pBuffer, pSize);
  if (FtkIsErrorPending(pContext)) return;
  // The string and its 0 are already consumed, so the rest of the field is skipped to put the file
  // at the field's end. "Box" in an 8-byte field has used 4 bytes and 4 more are skipped. The
  // buffer past the terminator is not written.
  size_t lUsed = std::strlen(pBuffer) + 1;
  for (size_t i = lUsed; i < pSize; ++i) {
    char lSkipped;
    if (!FtkReadRaw(pContext, &lSkipped, 1)) return;
  }
}

namespace {

// Reads a string of at most pLimit characters (fixed field or not) into an
// exact-size copy.
void ReadNewString(FtkContext& pContext, char** pString, uint32_t pLimit, bool pFixed) {
  if (!pString) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pString = nullptr;
  char lSmall[520];
  char* lScratch = lSmall;
  // The extra byte is for the terminator: limits up to 519 use the stack buffer, larger ones the
  // heap.
  if (static_cast<size_t>(pLimit) + 1 > sizeof(lSmall)) {
    lScratch = static_cast<char*>(FtkMalloc(__FILE__, __LINE__, static_cast<size_t>(pLimit) + 1));
    if (!lScratch) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
  }
  if (pFixed) {
    FtkReadFixedString(pContext, lScratch, pLimit + 1);
  } else {
    FtkReadString(pContext, lScratch, pLimit + 1);
  }
  // A partly read string is never handed out; on any pending error *pString stays null.
  if (!FtkIsErrorPending(pContext)) {
    *pString = FtkStrDup(lScratch);
    if (!*pString) FtkPushError(pContext, ERR_NO_MEM);
  }
  // Reached on success and failure alike, so a heap scratch buffer is released either way.
  if (lScratch != lSmall) FtkFree(lScratch);
}

}  // namespace

void FtkReadNewString(FtkContext& pContext, char** pString, uint32_t pLimit) {
  ReadNewString(pContext, pString, pLimit, false);
}

void FtkReadNewFixedString(FtkContext& pContext, char** pString, uint32_t pLimit) {
  ReadNewString(pContext, pString, pLimit, true);
}

// The length goes out as given. WriteTree in chunk3ds.cpp writes a provisional one here and
// corrects it through FtkPatchChunkLength once the chunk's end is known.
void FtkWriteChunkHeader(FtkContext& pContext, uint32_t pId, uint32_t pLength) {
  if (!WriteValue(pContext, &pId, 2)) return;
  WriteValue(pContext, &pLength, 4);
}

void FtkReadChunkHeader(FtkContext& pContext, FtkChunk* pChunk, uint32_t* pLength) {
  if (!pChunk || !pLength) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  uint16_t lId = 0;
  *pLength = 0;
  bool lRead = ReadValue(pContext, &lId, 2);
  // Stored even after a failed read, when it is 0, so the id is defined for a caller that reports
  // the failed chunk.
  pChunk->mId = lId;
  if (!lRead) return;
  ReadValue(pContext, pLength, 4);
}

void FtkPatchChunkLength(FtkContext& pContext, uint32_t pStart, uint32_t pEnd) {
  // The length field follows the 2-byte id. For a chunk from 100 to 150 this writes 50 at offset
  // 102 and then returns to 150, where the next chunk is to be written.
  FtkSeek(pContext, pStart + 2);
  if (FtkIsErrorPending(pContext)) return;
  FtkWriteLong(pContext, pEnd - pStart);
  if (FtkIsErrorPending(pContext)) return;
  FtkSeek(pContext, pEnd);
}

void FtkWritePoint(FtkContext& pContext, const FtkPoint* pPoint) {
  if (!pPoint) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  const float lValues[3] = {pPoint->mX, pPoint->mY, pPoint->mZ};
  WriteFloats(pContext, lValues, 3);
}

void FtkReadPoint(FtkContext& pContext, FtkPoint* pPoint) {
  if (!pPoint) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // If the second float cannot be read, the point still receives the first one, with 0 for the
  // other two.
  float lValues[3] = {0.0f, 0.0f, 0.0f};
  ReadFloats(pContext, lValues, 3);
  *pPoint = FtkPoint{lValues[0], lValues[1], lValues[2]};
}

void FtkWriteTexVert(FtkContext& pContext, const FtkTexVert* pVert) {
  if (!pVert) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  const float lValues[2] = {pVert->mU, pVert->mV};
  WriteFloats(pContext, lValues, 2);
}

void FtkReadTexVert(FtkContext& pContext, FtkTexVert* pVert) {
  if (!pVert) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  float lValues[2] = {0.0f, 0.0f};
  ReadFloats(pContext, lValues, 2);
  *pVert = FtkTexVert{lValues[0], lValues[1]};
}

void FtkWriteFace(FtkContext& pContext, const FtkFace* pFace) {
  if (!pFace) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!WriteValue(pContext, &pFace->mA, 2) || !WriteValue(pContext, &pFace->mB, 2) ||
      !WriteValue(pContext, &pFace->mC, 2))
    return;
  WriteValue(pContext, &pFace->mFlags, 2);
}

void FtkReadFace(FtkContext& pContext, FtkFace* pFace) {
  if (!pFace) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pFace = FtkFace{0, 1, 2, 0};
  uint16_t lValues[4] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    // Leaves the loop rather than the function, so the indices already read are kept: a file
    // ending after a first index of 7 gives (7, 1, 2, 0).
    if (!ReadValue(pContext, &lValues[i], 2)) break;
  }
  *pFace = FtkFace{lValues[0], lValues[1], lValues[2], lValues[3]};
}

void FtkWriteTrackHeader(FtkContext& pContext, const FtkTrackHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!WriteValue(pContext, &pHeader->mFlags, 2) || !WriteValue(pContext, &pHeader->mReserved1, 4) ||
      !WriteValue(pContext, &pHeader->mReserved2, 4))
    return;
  WriteValue(pContext, &pHeader->mKeyCount, 4);
}

void FtkReadTrackHeader(FtkContext& pContext, FtkTrackHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pHeader = FtkTrackHeader{0, 0, 0, 1};
  // Fields are read straight into the header in file order, so a failure leaves the later ones at
  // their defaults, the key count at 1.
  if (!ReadValue(pContext, &pHeader->mFlags, 2) || !ReadValue(pContext, &pHeader->mReserved1, 4) ||
      !ReadValue(pContext, &pHeader->mReserved2, 4))
    return;
  ReadValue(pContext, &pHeader->mKeyCount, 4);
}

namespace {

// The optional values of a key header in flag-bit order.
float* KeyValue(FtkKeyHeader* pHeader, int pBit) {
  // pBit must be 0 to 4; it is not checked. The order has to match the one used in
  // FtkWriteKeyHeader.
  float* const lValues[5] = {&pHeader->mTension, &pHeader->mContinuity, &pHeader->mBias,
                             &pHeader->mEaseTo, &pHeader->mEaseFrom};
  return lValues[pBit];
}

}  // namespace

void FtkWriteKeyHeader(FtkContext& pContext, const FtkKeyHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // The header's bytes made whole (at most 26), then written at once: a
  // track writes one per key.
  unsigned char lBytes[4 + 2 + 5 * 4];
  CopyOrdered(&pHeader->mFrame, lBytes, 4);
  // The flags are written whole, including bits above 0x1f, which bring no value with them.
  CopyOrdered(&pHeader->mFlags, lBytes + 4, 2);
  size_t lSize = 6;
  // Most keys hold none of the optional values.
  if (pHeader->mFlags & 0x1fu) {
    const float lValues[5] = {pHeader->mTension, pHeader->mContinuity, pHeader->mBias,
                              pHeader->mEaseTo, pHeader->mEaseFrom};
    // Values are packed without gaps. Flags 0x0005 put tension at offset 6 and bias at offset 10,
    // for 14 bytes in all.
    for (int lBit = 0; lBit < 5; ++lBit) {
      if (!(pHeader->mFlags & (1u << lBit))) continue;
      CopyOrdered(&lValues[lBit], lBytes + lSize, 4);
      lSize += 4;
    }
  }
  FtkWriteRaw(pContext, lBytes, lSize);
}

void FtkReadKeyHeader(FtkContext& pContext, FtkKeyHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pHeader = FtkKeyHeader{};
  if (!ReadValue(pContext, &pHeader->mFrame, 4) || !ReadValue(pContext, &pHeader->mFlags, 2)) return;
  // The flags just read decide how many floats follow, so skipping a set bit would misplace
  // everything read after this header.
  for (int lBit = 0; lBit < 5; ++lBit) {
    if ((pHeader->mFlags & (1u << lBit)) && !ReadValue(pContext, KeyValue(pHeader, lBit), 4)) return;
  }
}

}  // namespace zevude_2006_11_1
