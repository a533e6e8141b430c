#ifndef ZEVUDE_3DS_FTK_3DSPRIM_H
#define ZEVUDE_3DS_FTK_3DSPRIM_H

#include <cstdint>

namespace zevude_2006_11_1 {

struct FtkChunk;
struct FtkContext;

// The values of a 3DS file and the primitives that move them between the
// current file (3dsfile.h) and memory. Every value in a file is little-endian
// whatever the host; floats are IEEE-754 single precision.
//
// A failed read records ERR_READING_FILE and gives 0; a failed write records
// ERR_WRITING_FILE. A primitive of several values stops after the first value
// whose transfer fails.

struct FtkPoint {
  float mX;
  float mY;
  float mZ;
};

struct FtkTexVert {
  float mU;
  float mV;
};

// A colour of three float components, 0 to 1.
struct FtkColor {
  float mRed;
  float mGreen;
  float mBlue;
};

// A triangle: three vertex indices and its flag word.
struct FtkFace {
  uint16_t mA;
  uint16_t mB;
  uint16_t mC;
  uint16_t mFlags;
};

// Flag bits of a key header: which optional values follow frame and flags.
enum FtkKeyFlag : uint16_t {
  FTK_KEY_TENSION = 0x0001,
  FTK_KEY_CONTINUITY = 0x0002,
  FTK_KEY_BIAS = 0x0004,
  FTK_KEY_EASE_TO = 0x0008,
  FTK_KEY_EASE_FROM = 0x0010
};

// One animation key's header; a fresh header is all zero.
struct FtkKeyHeader {
  uint32_t mFrame;
  uint16_t mFlags;
  float mTension;
  float mContinuity;
  float mBias;
  float mEaseTo;
  float mEaseFrom;
};

// The header of an animation track.
struct FtkTrackHeader {
  uint16_t mFlags;
  uint32_t mReserved1;  // written as 0
  uint32_t mReserved2;  // written as 0
  uint32_t mKeyCount;
};

// Copy one value between a file's bytes and a host value (either direction:
// the conversion is its own inverse), in the file's little-endian order.
void FtkCopyShort(const void* pSource, void* pDestination);
void FtkCopyLong(const void* pSource, void* pDestination);
void FtkCopyFloat(const void* pSource, void* pDestination);

void FtkWriteByte(FtkContext& pContext, uint8_t pValue);
uint8_t FtkReadByte(FtkContext& pContext);
void FtkWriteShort(FtkContext& pContext, uint16_t pValue);
uint16_t FtkReadShort(FtkContext& pContext);
void FtkWriteLong(FtkContext& pContext, uint32_t pValue);
uint32_t FtkReadLong(FtkContext& pContext);
void FtkWriteFloat(FtkContext& pContext, float pValue);
float FtkReadFloat(FtkContext& pContext);

// pCount single bytes; stops at the first error.
void FtkWriteBytes(FtkContext& pContext, uint32_t pCount, const void* pData);
void FtkReadBytes(FtkContext& pContext, uint32_t pCount, void* pBuffer);

// The characters and one 0 byte (a null string writes the 0 byte only).
void FtkWriteString(FtkContext& pContext, const char* pString);
// The characters, then 0 bytes up to pSize bytes in all; nothing is added when
// the string already fills pSize. At most pSize characters are written.
void FtkWriteFixedString(FtkContext& pContext, const char* pString, uint32_t pSize);
// Bytes up to and including the first 0, at most pSize bytes, into pBuffer
// (pSize bytes). No 0 among the pSize bytes records ERR_READING_FILE; pBuffer
// is then still terminated.
void FtkReadString(FtkContext& pContext, char* pBuffer, uint32_t pSize);
// As FtkReadString, then the rest of the pSize-byte field is consumed.
void FtkReadFixedString(FtkContext& pContext, char* pBuffer, uint32_t pSize);
// Reads a string of at most pLimit characters and stores an exact-size copy
// (FtkMalloc) in *pString; null on failure (ERR_READING_FILE, ERR_NO_MEM).
void FtkReadNewString(FtkContext& pContext, char** pString, uint32_t pLimit);
// As FtkReadNewString over a fixed field of pLimit + 1 bytes.
void FtkReadNewFixedString(FtkContext& pContext, char** pString, uint32_t pLimit);

// 16-bit id and 32-bit length (header, own data and every sub-chunk).
void FtkWriteChunkHeader(FtkContext& pContext, uint32_t pId, uint32_t pLength);
// Reads a header: the id, zero-extended, into pChunk's id, the length into
// *pLength. ERR_INVALID_ARG for null arguments.
void FtkReadChunkHeader(FtkContext& pContext, FtkChunk* pChunk, uint32_t* pLength);
// Writes pEnd - pStart as the 32-bit length at pStart + 2, then seeks to pEnd.
void FtkPatchChunkLength(FtkContext& pContext, uint32_t pStart, uint32_t pEnd);

void FtkWritePoint(FtkContext& pContext, const FtkPoint* pPoint);
// The point is zeroed before reading.
void FtkReadPoint(FtkContext& pContext, FtkPoint* pPoint);
void FtkWriteTexVert(FtkContext& pContext, const FtkTexVert* pVert);
void FtkReadTexVert(FtkContext& pContext, FtkTexVert* pVert);
void FtkWriteFace(FtkContext& pContext, const FtkFace* pFace);
// The face is (0, 1, 2, 0) before reading.
void FtkReadFace(FtkContext& pContext, FtkFace* pFace);
// Flags, two reserved words, key count.
void FtkWriteTrackHeader(FtkContext& pContext, const FtkTrackHeader* pHeader);
// The key count is 1 before reading.
void FtkReadTrackHeader(FtkContext& pContext, FtkTrackHeader* pHeader);
// Frame, flags, then one float per flag bit set: tension, continuity, bias,
// ease to, ease from.
void FtkWriteKeyHeader(FtkContext& pContext, const FtkKeyHeader* pHeader);
// The header is all zero before reading; absent values stay 0.
void FtkReadKeyHeader(FtkContext& pContext, FtkKeyHeader* pHeader);

}  // namespace zevude_2006_11_1

#endif
