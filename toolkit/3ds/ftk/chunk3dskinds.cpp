/*
 * Constant tables drive how chunks are read, written, copied and freed. One turns a chunk id into
 * its record kind, the shape and size of its own data and a string limit; the other turns a record
 * kind into its size in memory and the list of its fields in file order. A look-up by id narrows
 * the search to the rows sharing the id's high byte, then halves that range, and an id without a
 * row is treated as raw bytes. The order of the first table and the length of the second are
 * checked at compile time.
 */
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/chunkkinds.h"

#include <algorithm>
#include <cstddef>

namespace zevude_2006_11_1 {

namespace {

using K = FtkRecordKind;
using S = FtkOwnDataShape;

// Every id with a record other than raw bytes, or with sub-chunks, in
// ascending id order (searched by halves). SMAGIC, LMAGIC, MATMAGIC and
// XDATA_ENTRY are containers without a record: a record of their whole data
// part would repeat their sub-chunks' bytes when written back.
constexpr FtkChunkInfo kChunkInfo[] = {
    {M3D_VERSION, K::Long, S::Fixed, 4, 0},
    {COLOR_F, K::ColorF, S::Fixed, 12, 0},
    {COLOR_24, K::Color24, S::Fixed, 3, 0},
    {LIN_COLOR_24, K::Color24, S::Whole, 0, 0},
    {LIN_COLOR_F, K::ColorF, S::Whole, 0, 0},
    {INT_PERCENTAGE, K::Short, S::Fixed, 2, 0},
    {FLOAT_PERCENTAGE, K::Float, S::Fixed, 4, 0},
    {MASTER_SCALE, K::Float, S::Fixed, 4, 0},
    {BIT_MAP, K::String, S::String, 12, 12},
    {SOLID_BGND, K::None, S::Fixed, 0, 0},
    {V_GRADIENT, K::Float, S::Fixed, 4, 0},
    {LO_SHADOW_BIAS, K::Float, S::Fixed, 4, 0},
    {HI_SHADOW_BIAS, K::Float, S::Fixed, 4, 0},
    {SHADOW_MAP_SIZE, K::Short, S::Fixed, 2, 0},
    {SHADOW_SAMPLES, K::Short, S::Fixed, 2, 0},
    {SHADOW_RANGE, K::Long, S::Whole, 0, 0},
    {SHADOW_FILTER, K::Float, S::Whole, 0, 0},
    {RAY_BIAS, K::Float, S::Whole, 0, 0},
    {O_CONSTS, K::Point, S::Fixed, 12, 0},
    {AMBIENT_LIGHT, K::None, S::Fixed, 0, 0},
    {FOG, K::Fog, S::Fixed, 16, 0},
    {DISTANCE_CUE, K::Fog, S::Fixed, 16, 0},
    {LAYER_FOG, K::LayerFog, S::Fixed, 16, 0},
    {SMAGIC, K::None, S::Fixed, 0, 0},
    {LMAGIC, K::None, S::Fixed, 0, 0},
    {DEFAULT_VIEW, K::None, S::Fixed, 0, 0},
    {VIEW_TOP, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_BOTTOM, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_LEFT, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_RIGHT, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_FRONT, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_BACK, K::ViewStandard, S::Fixed, 16, 0},
    {VIEW_USER, K::ViewUser, S::Fixed, 28, 0},
    {VIEW_CAMERA, K::String, S::String, kFtkNameLength, kFtkNameLength},
    {MDATA, K::None, S::Fixed, 0, 0},
    {MESH_VERSION, K::Long, S::Fixed, 4, 0},
    {MLIBMAGIC, K::None, S::Fixed, 0, 0},
    {MATMAGIC, K::None, S::Fixed, 0, 0},
    {NAMED_OBJECT, K::String, S::String, kFtkNameLength, kFtkNameLength},
    {N_TRI_OBJECT, K::None, S::Fixed, 0, 0},
    {POINT_ARRAY, K::PointArray, S::Whole, 0, 0},
    {POINT_FLAG_ARRAY, K::PointFlagArray, S::Whole, 0, 0},
    {FACE_ARRAY, K::FaceArray, S::FaceArray, 0, 0},
    {MSH_MAT_GROUP, K::MshMatGroup, S::Whole, 0, 0},
    {TEX_VERTS, K::TexVerts, S::Whole, 0, 0},
    {SMOOTH_GROUP, K::SmoothGroup, S::Whole, 0, 0},
    {MESH_MATRIX, K::MeshMatrix, S::Fixed, 48, 0},
    {MESH_COLOR, K::Byte, S::Whole, 0, 0},
    {MESH_TEXTURE_INFO, K::MeshTextureInfo, S::Whole, 0, 0},
    {PROC_NAME, K::String, S::String, 12, 12},
    {MSH_BOXMAP, K::MshBoxmap, S::Whole, 0, 0},
    {N_DIRECT_LIGHT, K::Point, S::Fixed, 12, 0},
    {DL_SPOTLIGHT, K::DlSpotlight, S::Fixed, 20, 0},
    {DL_LOCAL_SHADOW2, K::DlLocalShadow2, S::Fixed, 10, 0},
    {DL_SPOT_PROJECTOR, K::String, S::Whole, 0, 12},
    {DL_EXCLUDE, K::String, S::Whole, 0, kFtkNameLength},
    {DL_SPOT_ROLL, K::Float, S::Whole, 0, 0},
    {DL_SPOT_ASPECT, K::Float, S::Whole, 0, 0},
    {DL_RAY_BIAS, K::Float, S::Whole, 0, 0},
    {DL_INNER_RANGE, K::Float, S::Whole, 0, 0},
    {DL_OUTER_RANGE, K::Float, S::Whole, 0, 0},
    {DL_MULTIPLIER, K::Float, S::Whole, 0, 0},
    {N_CAMERA, K::NCamera, S::Fixed, 32, 0},
    {CAM_RANGES, K::CamRanges, S::Whole, 0, 0},
    {M3DMAGIC, K::None, S::Fixed, 0, 0},
    {VIEWPORT_LAYOUT, K::ViewportLayout, S::Fixed, 14, 0},
    {VIEWPORT_DATA, K::ViewportData, S::Whole, 0, 0},
    {VIEWPORT_DATA_3, K::ViewportData, S::Whole, 0, 0},
    {VIEWPORT_SIZE, K::ViewportSize, S::Whole, 0, 0},
    {XDATA_SECTION, K::None, S::Fixed, 0, 0},
    {XDATA_ENTRY, K::None, S::Fixed, 0, 0},
    {XDATA_APPNAME, K::String, S::Whole, 0, 0},
    {XDATA_STRING, K::String, S::Whole, 0, 0},
    {XDATA_GROUP, K::None, S::Whole, 0, 0},
    {PARENT_NAME, K::ParentName, S::Whole, 0, 0},
    {MAT_NAME, K::String, S::String, kFtkNameLength, kFtkNameLength},
    {MAT_AMBIENT, K::None, S::Fixed, 0, 0},
    {MAT_DIFFUSE, K::None, S::Fixed, 0, 0},
    {MAT_SPECULAR, K::None, S::Fixed, 0, 0},
    {MAT_SHININESS, K::None, S::Fixed, 0, 0},
    {MAT_SHIN2PCT, K::None, S::Fixed, 0, 0},
    {MAT_SHIN3PCT, K::None, S::Fixed, 0, 0},
    {MAT_TRANSPARENCY, K::None, S::Fixed, 0, 0},
    {MAT_XPFALL, K::None, S::Fixed, 0, 0},
    {MAT_REFBLUR, K::None, S::Fixed, 0, 0},
    {MAT_SELF_ILPCT, K::None, S::Fixed, 0, 0},
    {MAT_WIRESIZE, K::Float, S::Whole, 0, 0},
    {MAT_SHADING, K::Short, S::Whole, 0, 0},
    {MAT_TEXMAP, K::None, S::Fixed, 0, 0},
    {MAT_SPECMAP, K::None, S::Fixed, 0, 0},
    {MAT_OPACMAP, K::None, S::Fixed, 0, 0},
    {MAT_REFLMAP, K::None, S::Fixed, 0, 0},
    {MAT_BUMPMAP, K::None, S::Fixed, 0, 0},
    {MAT_BUMP_PERCENT, K::Short, S::Whole, 0, 0},
    {MAT_MAPNAME, K::String, S::String, kFtkNameLength, kFtkNameLength},
    {MAT_ACUBIC, K::MatAcubic, S::Fixed, 12, 0},
    {MAT_TEX2MAP, K::None, S::Fixed, 0, 0},
    {MAT_SHINMAP, K::None, S::Fixed, 0, 0},
    {MAT_SELFIMAP, K::None, S::Fixed, 0, 0},
    {MAT_TEXMASK, K::None, S::Fixed, 0, 0},
    {MAT_TEX2MASK, K::None, S::Fixed, 0, 0},
    {MAT_OPACMASK, K::None, S::Fixed, 0, 0},
    {MAT_BUMPMASK, K::None, S::Fixed, 0, 0},
    {MAT_SHINMASK, K::None, S::Fixed, 0, 0},
    {MAT_SPECMASK, K::None, S::Fixed, 0, 0},
    {MAT_SELFIMASK, K::None, S::Fixed, 0, 0},
    {MAT_REFLMASK, K::None, S::Fixed, 0, 0},
    {MAT_MAP_TILING, K::Short, S::Whole, 0, 0},
    {MAT_MAP_TEXBLUR, K::Float, S::Whole, 0, 0},
    {MAT_MAP_USCALE, K::Float, S::Whole, 0, 0},
    {MAT_MAP_VSCALE, K::Float, S::Whole, 0, 0},
    {MAT_MAP_UOFFSET, K::Float, S::Whole, 0, 0},
    {MAT_MAP_VOFFSET, K::Float, S::Whole, 0, 0},
    {MAT_MAP_ANG, K::Float, S::Whole, 0, 0},
    {MAT_MAP_COL1, K::Color24, S::Whole, 0, 0},
    {MAT_MAP_COL2, K::Color24, S::Whole, 0, 0},
    {MAT_MAP_RCOL, K::Color24, S::Whole, 0, 0},
    {MAT_MAP_GCOL, K::Color24, S::Whole, 0, 0},
    {MAT_MAP_BCOL, K::Color24, S::Whole, 0, 0},
    {MAT_ENTRY, K::None, S::Fixed, 0, 0},
    {KFDATA, K::None, S::Fixed, 0, 0},
    {AMBIENT_NODE_TAG, K::None, S::Fixed, 0, 0},
    {OBJECT_NODE_TAG, K::None, S::Fixed, 0, 0},
    {CAMERA_NODE_TAG, K::None, S::Fixed, 0, 0},
    {TARGET_NODE_TAG, K::None, S::Fixed, 0, 0},
    {LIGHT_NODE_TAG, K::None, S::Fixed, 0, 0},
    {L_TARGET_NODE_TAG, K::None, S::Fixed, 0, 0},
    {SPOTLIGHT_NODE_TAG, K::None, S::Fixed, 0, 0},
    {KFSEG, K::KfSeg, S::Fixed, 8, 0},
    {KFCURTIME, K::Long, S::Fixed, 4, 0},
    {KFHDR, K::KfHdr, S::KfHdr, 0, 0},
    {NODE_HDR, K::NodeHdr, S::NodeHdr, 0, 0},
    {INSTANCE_NAME, K::String, S::String, kFtkNameLength, kFtkNameLength},
    {PIVOT, K::Point, S::Fixed, 12, 0},
    {BOUNDBOX, K::BoundBox, S::Fixed, 24, 0},
    {MORPH_SMOOTH, K::Float, S::Fixed, 4, 0},
    {POS_TRACK_TAG, K::PointTrack, S::Whole, 0, 0},
    {ROT_TRACK_TAG, K::RotTrack, S::Whole, 0, 0},
    {SCL_TRACK_TAG, K::PointTrack, S::Whole, 0, 0},
    {FOV_TRACK_TAG, K::FloatTrack, S::Whole, 0, 0},
    {ROLL_TRACK_TAG, K::FloatTrack, S::Whole, 0, 0},
    {COL_TRACK_TAG, K::ColTrack, S::Whole, 0, 0},
    {MORPH_TRACK_TAG, K::MorphTrack, S::Whole, 0, 0},
    {HOT_TRACK_TAG, K::FloatTrack, S::Whole, 0, 0},
    {FALL_TRACK_TAG, K::FloatTrack, S::Whole, 0, 0},
    {HIDE_TRACK_TAG, K::HideTrack, S::Whole, 0, 0},
    {NODE_ID, K::Short, S::Fixed, 2, 0},
    {CMAGIC, K::None, S::Fixed, 0, 0},
    {VPDATA, K::Raw, S::Fixed, 4, 0},
};

// Taken from the array itself, so a new row needs no other change as long as it stands at its
// place in the id order.
constexpr size_t kChunkInfoCount = sizeof(kChunkInfo) / sizeof(kChunkInfo[0]);

// Where the rows of each high byte of a 16-bit id start (mFirst[256]: the
// rows past 16 bits), so that a look-up searches only the few rows of its
// id's high byte: every chunk a write or read makes is looked up.
struct RowsByHighByte {
  // Rows with high byte h run from mFirst[h] up to but not including mFirst[h + 1]; equal values
  // mean that there are none. The 257th entry gives high byte 255 an end and ids past 16 bits a
  // start.
  uint16_t mFirst[257];
};

constexpr bool RowsAscend() {
  for (size_t i = 1; i < kChunkInfoCount; ++i) {
    // The comparison is strict, so an id listed twice fails just as one out of order does.
    if (!(kChunkInfo[i - 1].mId < kChunkInfo[i].mId)) return false;
  }
  return true;
}
// The index built below relies on this too: it walks the rows once and never goes back.
static_assert(RowsAscend(), "the rows are searched by halves: ascending ids");

constexpr RowsByHighByte MakeRowsByHighByte() {
  RowsByHighByte lRows{};
  size_t i = 0;
  // Entry h becomes the first row whose high byte is h or more. If, say, the first 5 rows had high
  // byte 0 and the sixth 0x0A, entries 1 to 10 would all be 5, and high bytes 1 to 9 would have
  // empty ranges. The loop includes 256 so that the last entry falls after every 16-bit id.
  for (uint32_t h = 0; h <= 256; ++h) {
    while (i < kChunkInfoCount && (kChunkInfo[i].mId >> 8) < h) ++i;
    lRows.mFirst[h] = static_cast<uint16_t>(i);
  }
  return lRows;
}

// Worked out by the compiler, so look-ups are possible even while other static objects are being
// set up.
constexpr RowsByHighByte kRowsByHighByte = MakeRowsByHighByte();

// --- Record layouts ---

constexpr FtkField Words(size_t pOffset, uint8_t pWordSize, uint8_t pCount) {
  // pCount words of pWordSize bytes that lie next to each other both in memory and in the file.
  // Members separated by padding, or standing in another order in the file, need a Words entry
  // each. Offsets are kept in 16 bits, so a record must stay below 64 KB.
  return {FtkFieldType::Words, static_cast<uint16_t>(pOffset), pWordSize, pCount, 0, 0};
}
constexpr FtkField Text(size_t pOffset, uint16_t pLimit) {
  // The offset is that of a char* member, whose text the record owns. A limit of 0 leaves the
  // choice to the chunk's row, and after that to the chunk's length.
  return {FtkFieldType::String, static_cast<uint16_t>(pOffset), 0, 0, 0, pLimit};
}
constexpr FtkField FixedText(size_t pOffset, uint8_t pSize) {
  // The text lies inside the record rather than behind a pointer. pSize counts all its bytes, and
  // the last one is written as 0.
  return {FtkFieldType::FixedString, static_cast<uint16_t>(pOffset), 0, pSize, 0, 0};
}
constexpr FtkField Array(size_t pCountOffset, uint8_t pWordSize, uint8_t pWords,
                         size_t pPointerOffset) {
  // Here the offset is that of the 16-bit count, and the pointer to the elements has an offset of
  // its own. An element is pWords words of pWordSize bytes, and the count stands directly before
  // the elements in the file.
  return {FtkFieldType::CountedArray, static_cast<uint16_t>(pCountOffset), pWordSize, pWords,
          static_cast<uint16_t>(pPointerOffset), 0};
}

// Also used for the Float kind: a 4-byte word is moved the same way whether it holds an integer or
// a float.
const FtkField kLong[] = {Words(0, 4, 1)};
const FtkField kShort[] = {Words(0, 2, 1)};
const FtkField kByte[] = {Words(0, 1, 1)};
// Shared by ColorF and Point, 12 bytes each. Layouts that start at offset 0 and cover several
// values rely on the struct holding them without gaps.
const FtkField kFloats3[] = {Words(0, 4, 3)};
const FtkField kBytes3[] = {Words(0, 1, 3)};
// 16 bytes, shared by the Fog and LayerFog kinds, and equal to the own size in the rows of their
// chunks.
const FtkField kWords4[] = {Words(0, 4, 4)};
// No limit is set because many chunk ids share this layout with different ones: 12 characters,
// kFtkNameLength, or none but the chunk's length.
const FtkField kText[] = {Text(offsetof(FtkStringRecord, mText), 0)};
// A point is three 4-byte words, so 100 points take 2 + 1200 bytes.
const FtkField kPointArray[] = {
    Array(offsetof(FtkPointArray, mCount), 4, 3, offsetof(FtkPointArray, mPoints))};
const FtkField kPointFlagArray[] = {
    Array(offsetof(FtkPointFlagArray, mCount), 2, 1, offsetof(FtkPointFlagArray, mFlags))};
// Four 2-byte words make 8 bytes a face. FtkSkipChunkOwnData uses the same 8 to find the
// sub-chunks behind the faces, so the two must change together.
const FtkField kFaceArray[] = {
    Array(offsetof(FtkFaceArray, mCount), 2, 4, offsetof(FtkFaceArray, mFaces))};
// The name stands before the count in the file. With an empty name and no faces the record still
// takes 1 + 2 bytes.
const FtkField kMshMatGroup[] = {
    Text(offsetof(FtkMshMatGroup, mMaterialName), kFtkNameLength),
    Array(offsetof(FtkMshMatGroup, mCount), 2, 1, offsetof(FtkMshMatGroup, mFaces))};
// Two 4-byte words a vertex: 50 of them take 2 + 400 bytes.
const FtkField kTexVerts[] = {
    Array(offsetof(FtkTexVerts, mCount), 4, 2, offsetof(FtkTexVerts, mTexVerts))};
// 12 words of 4 bytes give the 48 that the chunk's row states as its own size.
const FtkField kMeshMatrix[] = {Words(0, 4, 12)};
// The 2-byte map type has an entry of its own, as padding may follow it in memory. The second
// entry runs over 21 consecutive 4-byte values from mXTiling on, so members in that stretch must
// keep their order and size. In the file this makes 2 + 84 = 86 bytes.
const FtkField kMeshTextureInfo[] = {Words(offsetof(FtkMeshTextureInfo, mMapType), 2, 1),
                                     Words(offsetof(FtkMeshTextureInfo, mXTiling), 4, 21)};
// A String field describes a single pointer, so each of the six names gets its own entry, one
// pointer further on. Six empty names still take 6 bytes.
const FtkField kMshBoxmap[] = {
    Text(offsetof(FtkMshBoxmap, mNames) + 0 * sizeof(char*), kFtkNameLength),
    Text(offsetof(FtkMshBoxmap, mNames) + 1 * sizeof(char*), kFtkNameLength),
    Text(offsetof(FtkMshBoxmap, mNames) + 2 * sizeof(char*), kFtkNameLength),
    Text(offsetof(FtkMshBoxmap, mNames) + 3 * sizeof(char*), kFtkNameLength),
    Text(offsetof(FtkMshBoxmap, mNames) + 4 * sizeof(char*), kFtkNameLength),
    Text(offsetof(FtkMshBoxmap, mNames) + 5 * sizeof(char*), kFtkNameLength)};
const FtkField kDlSpotlight[] = {Words(0, 4, 5)};
// 8 + 2 = 10 bytes in the file, the own size in the chunk's row. Where a row has a Fixed shape,
// its size and the sum of the fields have to agree, or sub-chunks would be looked for at the wrong
// place.
const FtkField kDlLocalShadow2[] = {Words(offsetof(FtkDlLocalShadow2, mBias), 4, 2),
                                    Words(offsetof(FtkDlLocalShadow2, mMapSize), 2, 1)};
const FtkField kNCamera[] = {Words(0, 4, 8)};
const FtkField kCamRanges[] = {Words(0, 4, 2)};
// Views keep the target first in memory but the width (and angles) first in
// the file.
const FtkField kViewStandard[] = {Words(offsetof(FtkViewStandard, mWidth), 4, 1),
                                  Words(offsetof(FtkViewStandard, mTarget), 4, 3)};
// The first entry covers four consecutive values from mWidth on, the second the three of the
// target: 16 + 12 = 28 bytes.
const FtkField kViewUser[] = {Words(offsetof(FtkViewUser, mWidth), 4, 4),
                              Words(offsetof(FtkViewUser, mTarget), 4, 3)};
const FtkField kViewportLayout[] = {Words(0, 2, 7)};
// 14 + 4 + 12 + 8 + 11 = 49 bytes in the file. The camera name always takes its full 11 bytes, of
// which at most 10 are text when written.
const FtkField kViewportData[] = {Words(offsetof(FtkViewportData, mValues), 2, 7),
                                  Words(offsetof(FtkViewportData, mZoom), 4, 1),
                                  Words(offsetof(FtkViewportData, mCenter), 4, 3),
                                  Words(offsetof(FtkViewportData, mHorizontalAngle), 4, 2),
                                  FixedText(offsetof(FtkViewportData, mCameraName), 11)};
const FtkField kViewportSize[] = {Words(0, 2, 4)};
// Two single bytes, one 2-byte word and two 4-byte words, 12 bytes in all.
const FtkField kMatAcubic[] = {Words(offsetof(FtkMatAcubic, mShadeLevel), 1, 2),
                               Words(offsetof(FtkMatAcubic, mFlags), 2, 1),
                               Words(offsetof(FtkMatAcubic, mMapSize), 4, 2)};
const FtkField kKfSeg[] = {Words(0, 4, 2)};
// The name in the middle makes the length vary while sub-chunks may still follow, which is why
// this chunk has a shape of its own. The limit of 512 matches the scratch buffer of 513 bytes used
// to skip it.
const FtkField kKfHdr[] = {Words(offsetof(FtkKfHdr, mRevision), 2, 1),
                           Text(offsetof(FtkKfHdr, mFileName), 512),
                           Words(offsetof(FtkKfHdr, mAnimLength), 4, 1)};
// Flags 1, flags 2 and the parent id stand together.
const FtkField kNodeHdr[] = {Text(offsetof(FtkNodeHdr, mObjectName), kFtkNameLength),
                             Words(offsetof(FtkNodeHdr, mFlags1), 2, 3)};
const FtkField kBoundBox[] = {Words(0, 4, 6)};

template <size_t N>
constexpr FtkRecordLayout Layout(size_t pSize, const FtkField (&pFields)[N]) {
  // N is deduced from the array, so the field count cannot differ from the fields listed.
  return {pSize, pFields, N};
}
// For kinds that are read and written by code of their own. The size is still needed to allocate
// and copy the record, and only None has size 0, which stands for no record at all.
constexpr FtkRecordLayout Sized(size_t pSize) { return {pSize, nullptr, 0}; }

// In FtkRecordKind order.
const FtkRecordLayout kLayouts[] = {
    Sized(0),                                             // None
    Sized(sizeof(FtkRawData)),                            // Raw
    Layout(sizeof(FtkLongRecord), kLong),                 // Long
    Layout(sizeof(FtkShortRecord), kShort),               // Short
    Layout(sizeof(FtkFloatRecord), kLong),                // Float
    Layout(sizeof(FtkByteRecord), kByte),                 // Byte
    Layout(sizeof(FtkColorFRecord), kFloats3),            // ColorF
    Layout(sizeof(FtkColor24Record), kBytes3),            // Color24
    Layout(sizeof(FtkPointRecord), kFloats3),             // Point
    Layout(sizeof(FtkFogRecord), kWords4),                // Fog
    Layout(sizeof(FtkLayerFogRecord), kWords4),           // LayerFog
    Layout(sizeof(FtkStringRecord), kText),               // String
    Layout(sizeof(FtkStringRecord), kText),               // ParentName
    Layout(sizeof(FtkPointArray), kPointArray),           // PointArray
    Layout(sizeof(FtkPointFlagArray), kPointFlagArray),   // PointFlagArray
    Layout(sizeof(FtkFaceArray), kFaceArray),             // FaceArray
    Layout(sizeof(FtkMshMatGroup), kMshMatGroup),         // MshMatGroup
    Layout(sizeof(FtkTexVerts), kTexVerts),               // TexVerts
    Sized(sizeof(FtkSmoothGroup)),                        // SmoothGroup
    Layout(sizeof(FtkMeshMatrix), kMeshMatrix),           // MeshMatrix
    Layout(sizeof(FtkMeshTextureInfo), kMeshTextureInfo), // MeshTextureInfo
    Layout(sizeof(FtkMshBoxmap), kMshBoxmap),             // MshBoxmap
    Layout(sizeof(FtkDlSpotlight), kDlSpotlight),         // DlSpotlight
    Layout(sizeof(FtkDlLocalShadow2), kDlLocalShadow2),   // DlLocalShadow2
    Layout(sizeof(FtkNCamera), kNCamera),                 // NCamera
    Layout(sizeof(FtkCamRanges), kCamRanges),             // CamRanges
    Layout(sizeof(FtkViewStandard), kViewStandard),       // ViewStandard
    Layout(sizeof(FtkViewUser), kViewUser),               // ViewUser
    Layout(sizeof(FtkViewportLayout), kViewportLayout),   // ViewportLayout
    Layout(sizeof(FtkViewportData), kViewportData),       // ViewportData
    Layout(sizeof(FtkViewportSize), kViewportSize),       // ViewportSize
    Layout(sizeof(FtkMatAcubic), kMatAcubic),             // MatAcubic
    Layout(sizeof(FtkKfSeg), kKfSeg),                     // KfSeg
    Layout(sizeof(FtkKfHdr), kKfHdr),                     // KfHdr
    Layout(sizeof(FtkNodeHdr), kNodeHdr),                 // NodeHdr
    Layout(sizeof(FtkBoundBox), kBoundBox),               // BoundBox
    Sized(sizeof(FtkPosTrack)),                           // PointTrack
    Sized(sizeof(FtkColTrack)),                           // ColTrack
    Sized(sizeof(FtkRotTrack)),                           // RotTrack
    Sized(sizeof(FtkFovTrack)),                           // FloatTrack
    Sized(sizeof(FtkMorphTrack)),                         // MorphTrack
    Sized(sizeof(FtkHideTrack)),                          // HideTrack
};
// Compares the number of rows only, not their order. A new kind has to be added at the same
// position here as in the enum, or kinds would get each other's sizes and fields.
static_assert(sizeof(kLayouts) / sizeof(kLayouts[0]) == static_cast<size_t>(FtkRecordKind::Count),
              "one layout per record kind");

}  // namespace

const FtkChunkInfo& FtkGetChunkInfo(uint32_t pId) {
  // An id such as 0x4110 searches the rows of high byte 0x41, while 0x12345 goes to slot 256,
  // shared by all ids past 16 bits.
  const uint32_t lHigh = pId < 0x10000u ? pId >> 8 : 256u;
  const FtkChunkInfo* lBegin = kChunkInfo + kRowsByHighByte.mFirst[lHigh];
  // Slot 256 has no entry after it, so its rows run to the end of the table.
  const FtkChunkInfo* lEnd = lHigh < 256u ? kChunkInfo + kRowsByHighByte.mFirst[lHigh + 1] : kChunkInfo + kChunkInfoCount;
  const FtkChunkInfo* lFound = std::lower_bound(
      lBegin, lEnd, pId, [](const FtkChunkInfo& pRow, uint32_t pKey) { return pRow.mId < pKey; });
  // lower_bound gives the first row that is not below pId, which may be the end of the range or a
  // row with a larger id, so the id itself is compared.
  if (lFound != lEnd && lFound->mId == pId) return *lFound;
  // Unknown ids keep their whole data part as raw bytes, which can be written back unchanged. The
  // row has id 0 and not the one asked for, so callers must go on using the chunk's own id.
  static const FtkChunkInfo kRaw = {0, K::Raw, S::Whole, 0, 0};
  return kRaw;
}

const FtkChunkInfo* FtkGetChunkInfoTable(size_t* pCount) {
  // The count is optional; the pointer leads to the constant table, with its rows in ascending id
  // order.
  if (pCount) *pCount = kChunkInfoCount;
  return kChunkInfo;
}

const FtkRecordLayout& FtkGetRecordLayout(FtkRecordKind pKind) {
  // The kind is used directly as an index without a range check, so it must be below Count.
  return kLayouts[static_cast<size_t>(pKind)];
}

}  // namespace zevude_2006_11_1
