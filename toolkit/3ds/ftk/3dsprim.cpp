#include "3ds/ftk/3dsprim.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

static_assert(sizeof(float) == 4, "3DS floats are 4 bytes");
static_assert(sizeof(FtkPoint) == 12 && sizeof(FtkTexVert) == 8 && sizeof(FtkFace) == 8 &&
                  sizeof(FtkColor) == 12,
              "file arrays are moved as packed words");

namespace {

// Reverses the bytes of one value of pSize bytes from pSource into
// pDestination on a big-endian host; copies them on a little-endian one.
void CopyOrdered(const void* pSource, void* pDestination, size_t pSize) {
  const unsigned char* lSource = static_cast<const unsigned char*>(pSource);
  unsigned char* lDestination = static_cast<unsigned char*>(pDestination);
  if (FtkHostIsLittleEndian()) {
    std::memmove(lDestination, lSource, pSize);
    return;
  }
  unsigned char lBytes[8];
  for (size_t i = 0; i < pSize; ++i) lBytes[i] = lSource[pSize - 1 - i];
  std::memcpy(lDestination, lBytes, pSize);
}

// Reads pSize bytes into a value of pSize bytes in host order; the value is
// left as it was when they cannot be read.
bool ReadValue(void* pValue, size_t pSize) {
  unsigned char lBytes[4];
  if (!FtkReadRaw(lBytes, pSize)) return false;
  CopyOrdered(lBytes, pValue, pSize);
  return true;
}

bool WriteValue(const void* pValue, size_t pSize) {
  unsigned char lBytes[4];
  CopyOrdered(pValue, lBytes, pSize);
  return FtkWriteRaw(lBytes, pSize);
}

bool WriteFloats(const float* pValues, size_t pCount) {
  for (size_t i = 0; i < pCount; ++i) {
    if (!WriteValue(&pValues[i], 4)) return false;
  }
  return true;
}

bool ReadFloats(float* pValues, size_t pCount) {
  for (size_t i = 0; i < pCount; ++i) {
    if (!ReadValue(&pValues[i], 4)) return false;
  }
  return true;
}

}  // namespace

bool FtkHostIsLittleEndian() {
  const uint16_t lProbe = 1;
  unsigned char lFirst;
  std::memcpy(&lFirst, &lProbe, 1);
  return lFirst == 1;
}

bool FtkReadWords(void* pValues, size_t pCount, size_t pWordSize) {
  if (!FtkReadRaw(pValues, pCount * pWordSize)) return false;
  if (!FtkHostIsLittleEndian()) {
    unsigned char* lBytes = static_cast<unsigned char*>(pValues);
    for (size_t i = 0; i < pCount; ++i) CopyOrdered(lBytes + i * pWordSize, lBytes + i * pWordSize, pWordSize);
  }
  return true;
}

bool FtkWriteWords(const void* pValues, size_t pCount, size_t pWordSize) {
  if (FtkHostIsLittleEndian()) return FtkWriteRaw(pValues, pCount * pWordSize);
  const unsigned char* lBytes = static_cast<const unsigned char*>(pValues);
  for (size_t i = 0; i < pCount; ++i) {
    if (!WriteValue(lBytes + i * pWordSize, pWordSize)) return false;
  }
  return true;
}

void FtkCopyShort(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 2); }
void FtkCopyLong(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 4); }
void FtkCopyFloat(const void* pSource, void* pDestination) { CopyOrdered(pSource, pDestination, 4); }

void FtkWriteByte(uint8_t pValue) { FtkWriteRaw(&pValue, 1); }

uint8_t FtkReadByte() {
  uint8_t lValue = 0;
  if (!FtkReadRaw(&lValue, 1)) return 0;
  return lValue;
}

void FtkWriteShort(uint16_t pValue) { WriteValue(&pValue, 2); }

uint16_t FtkReadShort() {
  uint16_t lValue = 0;
  ReadValue(&lValue, 2);
  return lValue;
}

void FtkWriteLong(uint32_t pValue) { WriteValue(&pValue, 4); }

uint32_t FtkReadLong() {
  uint32_t lValue = 0;
  ReadValue(&lValue, 4);
  return lValue;
}

void FtkWriteFloat(float pValue) { WriteValue(&pValue, 4); }

float FtkReadFloat() {
  float lValue = 0.0f;
  ReadValue(&lValue, 4);
  return lValue;
}

void FtkWriteBytes(uint32_t pCount, const void* pData) {
  if (pCount && !pData) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkWriteRaw(pData, pCount);
}

void FtkReadBytes(uint32_t pCount, void* pBuffer) {
  if (pCount && !pBuffer) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkReadRaw(pBuffer, pCount);
}

void FtkWriteString(const char* pString) {
  if (!pString) pString = "";
  FtkWriteRaw(pString, std::strlen(pString) + 1);
}

void FtkWriteFixedString(const char* pString, uint32_t pSize) {
  if (!pString) pString = "";
  size_t lLength = strnlen(pString, pSize);
  if (!FtkWriteRaw(pString, lLength)) return;
  static const char kZeros[64] = {};
  size_t lPad = pSize - lLength;
  while (lPad > 0) {
    size_t lStep = lPad < sizeof(kZeros) ? lPad : sizeof(kZeros);
    if (!FtkWriteRaw(kZeros, lStep)) return;
    lPad -= lStep;
  }
}

void FtkReadString(char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  for (uint32_t i = 0; i < pSize; ++i) {
    int lChar = FtkReadChar();
    if (lChar == EOF) {
      pBuffer[i] = 0;
      FtkPushError(ERR_READING_FILE);
      return;
    }
    pBuffer[i] = static_cast<char>(lChar);
    if (lChar == 0) return;
  }
  pBuffer[pSize - 1] = 0;
  FtkPushError(ERR_READING_FILE);
}

void FtkReadFixedString(char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkReadString(pBuffer, pSize);
  if (FtkIsErrorPending()) return;
  size_t lUsed = std::strlen(pBuffer) + 1;
  for (size_t i = lUsed; i < pSize; ++i) {
    char lSkipped;
    if (!FtkReadRaw(&lSkipped, 1)) return;
  }
}

namespace {

// Reads a string of at most pLimit characters (fixed field or not) into an
// exact-size copy.
void ReadNewString(char** pString, uint32_t pLimit, bool pFixed) {
  if (!pString) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pString = nullptr;
  char lSmall[520];
  char* lScratch = lSmall;
  if (static_cast<size_t>(pLimit) + 1 > sizeof(lSmall)) {
    lScratch = static_cast<char*>(FtkMalloc(__FILE__, __LINE__, static_cast<size_t>(pLimit) + 1));
    if (!lScratch) {
      FtkPushError(ERR_NO_MEM);
      return;
    }
  }
  if (pFixed) {
    FtkReadFixedString(lScratch, pLimit + 1);
  } else {
    FtkReadString(lScratch, pLimit + 1);
  }
  if (!FtkIsErrorPending()) {
    *pString = FtkStrDup(lScratch);
    if (!*pString) FtkPushError(ERR_NO_MEM);
  }
  if (lScratch != lSmall) FtkFree(lScratch);
}

}  // namespace

void FtkReadNewString(char** pString, uint32_t pLimit) { ReadNewString(pString, pLimit, false); }

void FtkReadNewFixedString(char** pString, uint32_t pLimit) { ReadNewString(pString, pLimit, true); }

void FtkWriteChunkHeader(uint32_t pId, uint32_t pLength) {
  if (!WriteValue(&pId, 2)) return;
  WriteValue(&pLength, 4);
}

void FtkReadChunkHeader(FtkChunk* pChunk, uint32_t* pLength) {
  if (!pChunk || !pLength) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  uint16_t lId = 0;
  *pLength = 0;
  bool lRead = ReadValue(&lId, 2);
  pChunk->mId = lId;
  if (!lRead) return;
  ReadValue(pLength, 4);
}

void FtkPatchChunkLength(uint32_t pStart, uint32_t pEnd) {
  FtkSeek(pStart + 2);
  if (FtkIsErrorPending()) return;
  FtkWriteLong(pEnd - pStart);
  if (FtkIsErrorPending()) return;
  FtkSeek(pEnd);
}

void FtkWritePoint(const FtkPoint* pPoint) {
  if (!pPoint) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  const float lValues[3] = {pPoint->mX, pPoint->mY, pPoint->mZ};
  WriteFloats(lValues, 3);
}

void FtkReadPoint(FtkPoint* pPoint) {
  if (!pPoint) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  float lValues[3] = {0.0f, 0.0f, 0.0f};
  ReadFloats(lValues, 3);
  *pPoint = FtkPoint{lValues[0], lValues[1], lValues[2]};
}

void FtkWriteTexVert(const FtkTexVert* pVert) {
  if (!pVert) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  const float lValues[2] = {pVert->mU, pVert->mV};
  WriteFloats(lValues, 2);
}

void FtkReadTexVert(FtkTexVert* pVert) {
  if (!pVert) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  float lValues[2] = {0.0f, 0.0f};
  ReadFloats(lValues, 2);
  *pVert = FtkTexVert{lValues[0], lValues[1]};
}

void FtkWriteFace(const FtkFace* pFace) {
  if (!pFace) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!WriteValue(&pFace->mA, 2) || !WriteValue(&pFace->mB, 2) || !WriteValue(&pFace->mC, 2)) return;
  WriteValue(&pFace->mFlags, 2);
}

void FtkReadFace(FtkFace* pFace) {
  if (!pFace) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pFace = FtkFace{0, 1, 2, 0};
  uint16_t lValues[4] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    if (!ReadValue(&lValues[i], 2)) break;
  }
  *pFace = FtkFace{lValues[0], lValues[1], lValues[2], lValues[3]};
}

void FtkWriteTrackHeader(const FtkTrackHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!WriteValue(&pHeader->mFlags, 2) || !WriteValue(&pHeader->mReserved1, 4) ||
      !WriteValue(&pHeader->mReserved2, 4))
    return;
  WriteValue(&pHeader->mKeyCount, 4);
}

void FtkReadTrackHeader(FtkTrackHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pHeader = FtkTrackHeader{0, 0, 0, 1};
  if (!ReadValue(&pHeader->mFlags, 2) || !ReadValue(&pHeader->mReserved1, 4) ||
      !ReadValue(&pHeader->mReserved2, 4))
    return;
  ReadValue(&pHeader->mKeyCount, 4);
}

namespace {

// The optional values of a key header in flag-bit order.
float* KeyValue(FtkKeyHeader* pHeader, int pBit) {
  float* const lValues[5] = {&pHeader->mTension, &pHeader->mContinuity, &pHeader->mBias,
                             &pHeader->mEaseTo, &pHeader->mEaseFrom};
  return lValues[pBit];
}

}  // namespace

void FtkWriteKeyHeader(const FtkKeyHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!WriteValue(&pHeader->mFrame, 4) || !WriteValue(&pHeader->mFlags, 2)) return;
  FtkKeyHeader lCopy = *pHeader;
  for (int lBit = 0; lBit < 5; ++lBit) {
    if ((pHeader->mFlags & (1u << lBit)) && !WriteValue(KeyValue(&lCopy, lBit), 4)) return;
  }
}

void FtkReadKeyHeader(FtkKeyHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pHeader = FtkKeyHeader{};
  if (!ReadValue(&pHeader->mFrame, 4) || !ReadValue(&pHeader->mFlags, 2)) return;
  for (int lBit = 0; lBit < 5; ++lBit) {
    if ((pHeader->mFlags & (1u << lBit)) && !ReadValue(KeyValue(pHeader, lBit), 4)) return;
  }
}

}  // namespace zevude_2006_11_1
