#ifndef ZEVUDE_3DS_FTK_CHUNK3DSRECORDS_H
#define ZEVUDE_3DS_FTK_CHUNK3DSRECORDS_H

#include "3ds/ftk/3dsprim.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The data records of chunks: the typed own data of a chunk id, held in
// FtkChunk::mData. Fields stand in file order except where a comment says
// otherwise. Strings and arrays are owned by the record (allocated with
// FtkMalloc or FtkCalloc); an array is its element count followed by its
// elements. Which id carries which record is listed at each struct.

// Names. 3D Studio writes at most 10 characters for the name of an object, a
// keyframer node or an instance, 16 for a material and 12 for a map's file;
// other programs write their names whole. Reading keeps a name of up to
// kFtkNameLength characters whole (a longer one fails the read); writing
// keeps to 3D Studio's lengths.
constexpr uint16_t kFtkNameLength = 255;
constexpr uint16_t kFtkWrittenObjectNameLength = 10;
// Room for a name and its terminator; a parent name ("name.instance") takes
// two names and the dot.
constexpr uint16_t kFtkNameSize = kFtkNameLength + 1;
constexpr uint16_t kFtkParentNameSize = 2 * kFtkNameLength + 2;

// M3D_VERSION, MESH_VERSION, SHADOW_RANGE, KFCURTIME.
struct FtkLongRecord {
  uint32_t mValue;
};

// INT_PERCENTAGE (a signed hundredths value in its bits), SHADOW_MAP_SIZE,
// SHADOW_SAMPLES, MAT_SHADING, MAT_BUMP_PERCENT, MAT_MAP_TILING, NODE_ID.
struct FtkShortRecord {
  uint16_t mValue;
};

// FLOAT_PERCENTAGE, MASTER_SCALE, V_GRADIENT, LO_SHADOW_BIAS, HI_SHADOW_BIAS,
// SHADOW_FILTER, RAY_BIAS, DL_SPOT_ROLL, DL_SPOT_ASPECT, DL_RAY_BIAS,
// DL_INNER_RANGE, DL_OUTER_RANGE, DL_MULTIPLIER, MAT_WIRESIZE,
// MAT_MAP_TEXBLUR, MAT_MAP_USCALE, MAT_MAP_VSCALE, MAT_MAP_UOFFSET,
// MAT_MAP_VOFFSET, MAT_MAP_ANG, MORPH_SMOOTH.
struct FtkFloatRecord {
  float mValue;
};

// MESH_COLOR.
struct FtkByteRecord {
  uint8_t mValue;
};

// COLOR_F, LIN_COLOR_F.
struct FtkColorFRecord {
  float mRed;
  float mGreen;
  float mBlue;
};

// COLOR_24, LIN_COLOR_24, MAT_MAP_COL1, MAT_MAP_COL2, MAT_MAP_RCOL,
// MAT_MAP_GCOL, MAT_MAP_BCOL.
struct FtkColor24Record {
  uint8_t mRed;
  uint8_t mGreen;
  uint8_t mBlue;
};

// O_CONSTS, N_DIRECT_LIGHT (position), PIVOT.
struct FtkPointRecord {
  FtkPoint mPoint;
};

// FOG, DISTANCE_CUE.
struct FtkFogRecord {
  float mNearPlane;
  float mNearValue;
  float mFarPlane;
  float mFarValue;
};

// LAYER_FOG.
struct FtkLayerFogRecord {
  float mZMin;
  float mZMax;
  float mDensity;
  uint32_t mFlags;
};

// One owned string: BIT_MAP (12 characters), VIEW_CAMERA, NAMED_OBJECT,
// DL_EXCLUDE, MAT_NAME, MAT_MAPNAME and INSTANCE_NAME (kFtkNameLength),
// PROC_NAME (12), DL_SPOT_PROJECTOR (12), XDATA_APPNAME and XDATA_STRING (the
// chunk's size), and PARENT_NAME, which lives in memory only.
struct FtkStringRecord {
  char* mText;
};

// POINT_ARRAY.
struct FtkPointArray {
  uint16_t mCount;
  FtkPoint* mPoints;
};

// POINT_FLAG_ARRAY.
struct FtkPointFlagArray {
  uint16_t mCount;
  uint16_t* mFlags;
};

// FACE_ARRAY: its own data; MSH_MAT_GROUP, SMOOTH_GROUP and MSH_BOXMAP follow
// as its sub-chunks.
struct FtkFaceArray {
  uint16_t mCount;
  FtkFace* mFaces;
};

// MSH_MAT_GROUP: material name (kFtkNameLength characters) and the faces that
// use it; no array when the count is 0.
struct FtkMshMatGroup {
  char* mMaterialName;
  uint16_t mCount;
  uint16_t* mFaces;
};

// TEX_VERTS.
struct FtkTexVerts {
  uint16_t mCount;
  FtkTexVert* mTexVerts;
};

// SMOOTH_GROUP: one mask per face; the count is (length - 6) / 4 and is not
// written to the file.
struct FtkSmoothGroup {
  uint16_t mCount;
  uint32_t* mGroups;
};

// MESH_MATRIX: four rows of three.
struct FtkMeshMatrix {
  float mMatrix[12];
};

// MESH_TEXTURE_INFO.
struct FtkMeshTextureInfo {
  uint16_t mMapType;
  float mXTiling;
  float mYTiling;
  FtkPoint mIconPosition;
  float mIconScaling;
  float mMatrix[12];
  float mPlanarWidth;
  float mPlanarHeight;
  float mCylinderHeight;
};

// MSH_BOXMAP: six material names of kFtkNameLength characters.
struct FtkMshBoxmap {
  char* mNames[6];
};

// DL_SPOTLIGHT.
struct FtkDlSpotlight {
  FtkPoint mTarget;
  float mHotspot;
  float mFalloff;
};

// DL_LOCAL_SHADOW2.
struct FtkDlLocalShadow2 {
  float mBias;
  float mFilter;
  uint16_t mMapSize;
};

// N_CAMERA.
struct FtkNCamera {
  FtkPoint mPosition;
  FtkPoint mTarget;
  float mRoll;
  float mFocalLength;
};

// CAM_RANGES.
struct FtkCamRanges {
  float mNear;
  float mFar;
};

// VIEW_TOP, VIEW_BOTTOM, VIEW_LEFT, VIEW_RIGHT, VIEW_FRONT, VIEW_BACK. The file
// holds the width first, then the target.
struct FtkViewStandard {
  FtkPoint mTarget;
  float mWidth;
};

// VIEW_USER. The file holds the four floats first, then the target.
struct FtkViewUser {
  FtkPoint mTarget;
  float mWidth;
  float mXYAngle;
  float mYZAngle;
  float mBankAngle;
};

// VIEWPORT_LAYOUT.
struct FtkViewportLayout {
  uint16_t mValues[7];
};

// VIEWPORT_DATA, VIEWPORT_DATA_3.
struct FtkViewportData {
  uint16_t mValues[7];
  float mZoom;
  FtkPoint mCenter;
  float mHorizontalAngle;
  float mVerticalAngle;
  char mCameraName[11];  // a fixed 11-byte field in the file
};

// VIEWPORT_SIZE.
struct FtkViewportSize {
  uint16_t mX;
  uint16_t mY;
  uint16_t mWidth;
  uint16_t mHeight;
};

// MAT_ACUBIC.
struct FtkMatAcubic {
  uint8_t mShadeLevel;
  uint8_t mAntiAlias;
  uint16_t mFlags;
  uint32_t mMapSize;
  uint32_t mFrameInterval;
};

// Raw bytes: PROC_DATA, the MAT_SXP_ data and mask chunks, and every id whose
// data the toolkit does not interpret (unknown ids among them), copied byte
// for byte. mSize is the chunk's own data size.
struct FtkRawData {
  uint32_t mSize;
  uint8_t* mData;
};

// KFSEG.
struct FtkKfSeg {
  uint32_t mFirst;
  uint32_t mLast;
};

// KFHDR: revision, file name (512 characters), animation length.
struct FtkKfHdr {
  uint16_t mRevision;
  char* mFileName;
  uint32_t mAnimLength;
};

// NODE_HDR: object name (kFtkNameLength characters), two flag words, parent node id (-1,
// 0xFFFF in the file, for none).
struct FtkNodeHdr {
  char* mObjectName;
  uint16_t mFlags1;
  uint16_t mFlags2;
  int16_t mParentIndex;
};

// BOUNDBOX.
struct FtkBoundBox {
  FtkPoint mMin;
  FtkPoint mMax;
};

// A rotation key's value: an angle about an axis.
struct FtkRotKey {
  float mAngle;
  float mX;
  float mY;
  float mZ;
};

// A morph key's value: an object name in a 13-byte slot.
struct FtkMorphName {
  char mName[13];
};

// An animation track: its header (whose key count gives the array sizes), one
// key header and one value per key.
template <typename Value>
struct FtkTrack {
  FtkTrackHeader mHeader;
  FtkKeyHeader* mKeys;
  Value* mValues;
};

using FtkPosTrack = FtkTrack<FtkPoint>;      // POS_TRACK_TAG
using FtkRotTrack = FtkTrack<FtkRotKey>;     // ROT_TRACK_TAG
using FtkSclTrack = FtkTrack<FtkPoint>;      // SCL_TRACK_TAG
using FtkFovTrack = FtkTrack<float>;         // FOV_TRACK_TAG
using FtkRollTrack = FtkTrack<float>;        // ROLL_TRACK_TAG
using FtkColTrack = FtkTrack<FtkColor>;      // COL_TRACK_TAG
using FtkMorphTrack = FtkTrack<FtkMorphName>;  // MORPH_TRACK_TAG
using FtkHotTrack = FtkTrack<float>;         // HOT_TRACK_TAG
using FtkFallTrack = FtkTrack<float>;        // FALL_TRACK_TAG
// HIDE_TRACK_TAG: key headers only; mValues stays null.
using FtkHideTrack = FtkTrack<uint8_t>;

}  // namespace zevude_2006_11_1

#endif
