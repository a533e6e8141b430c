#ifndef ZEVUDE_3DS_FTK_INTERNAL_CHUNKKINDS_H
#define ZEVUDE_3DS_FTK_INTERNAL_CHUNKKINDS_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// What the toolkit knows of each chunk id: the shape of its record and the
// shape of the own data that precedes its sub-chunks.

enum class FtkRecordKind : uint8_t {
  None,  // no record: containers, XDATA_GROUP
  Raw,   // the own data as bytes (FtkRawData)
  Long,
  Short,
  Float,
  Byte,
  ColorF,
  Color24,
  Point,
  Fog,
  LayerFog,
  String,
  ParentName,  // a string that lives in memory only: never read nor written
  PointArray,
  PointFlagArray,
  FaceArray,
  MshMatGroup,
  TexVerts,
  SmoothGroup,
  MeshMatrix,
  MeshTextureInfo,
  MshBoxmap,
  DlSpotlight,
  DlLocalShadow2,
  NCamera,
  CamRanges,
  ViewStandard,
  ViewUser,
  ViewportLayout,
  ViewportData,
  ViewportSize,
  MatAcubic,
  KfSeg,
  KfHdr,
  NodeHdr,
  BoundBox,
  PointTrack,  // POS_TRACK_TAG, SCL_TRACK_TAG
  ColTrack,
  RotTrack,
  FloatTrack,  // FOV, ROLL, HOT and FALL tracks
  MorphTrack,
  HideTrack,
  Count
};

// The shape of a chunk's own data: everything after it up to the chunk's end
// is sub-chunks.
enum class FtkOwnDataShape : uint8_t {
  Whole,      // the whole data part: no sub-chunks
  Fixed,      // mOwnSize bytes
  String,     // one string of at most mOwnSize characters
  FaceArray,  // a 16-bit count and count faces
  NodeHdr,    // a string of 10 characters and 6 bytes
  KfHdr       // 2 bytes, a string of 512 characters, 4 bytes
};

struct FtkChunkInfo {
  uint32_t mId;
  FtkRecordKind mKind;
  FtkOwnDataShape mShape;
  uint16_t mOwnSize;
  uint16_t mStringLimit;  // String records: the most characters read (0: the chunk's size)
};

// The row of pId; ids without one are raw records without sub-chunks.
const FtkChunkInfo& FtkGetChunkInfo(uint32_t pId);
// The rows, in ascending id order (*pCount of them).
const FtkChunkInfo* FtkGetChunkInfoTable(size_t* pCount);

// The fields of a record in file order, for the records that are built of
// words, strings and counted arrays (tracks, raw and smoothing records are
// handled on their own).
enum class FtkFieldType : uint8_t {
  Words,        // mCount words of mWordSize bytes at mOffset
  String,       // an owned string at mOffset
  FixedString,  // a char array of mCount bytes at mOffset, a fixed field in the file
  CountedArray  // a 16-bit count at mOffset, then count elements of mCount words of
                // mWordSize bytes, owned through the pointer at mPointerOffset
};

struct FtkField {
  FtkFieldType mType;
  uint16_t mOffset;
  uint8_t mWordSize;
  uint8_t mCount;
  uint16_t mPointerOffset;
  uint16_t mLimit;  // String: the most characters read (0: from the chunk row)
};

struct FtkRecordLayout {
  size_t mSize;  // bytes of the in-memory record (0: no record, or one sized by the chunk)
  const FtkField* mFields;
  size_t mFieldCount;
};

const FtkRecordLayout& FtkGetRecordLayout(FtkRecordKind pKind);

}  // namespace zevude_2006_11_1

#endif
