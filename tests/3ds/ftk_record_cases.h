/*
 * Builds sample 3DS chunks in memory, each as a case that can carry a check on the record loaded
 * from it. RecordCases makes the table: a case keeps its own bytes apart from its sub-chunks, and
 * its check casts the untyped record to the struct that fits the chunk id. The keyframer track
 * cases share one layout of two keys, written by TrackBody and checked by ExpectTrackKeys, so
 * those two must change together. AllRecordsFile joins the whole table into the MDATA of one file
 * through MeshFile. Nothing is kept between calls: each builds its bytes afresh.
 */
#ifndef ZEVUDE_TESTS_3DS_FTK_RECORD_CASES_H
#define ZEVUDE_TESTS_3DS_FTK_RECORD_CASES_H

#include "ftk_test_util.h"

#include <functional>

namespace ftktest {

// One chunk of every record kind: its own data as a file holds it, the
// sub-chunks after it, and what its loaded record must hold.
struct RecordCase {
  // Only the pointer is kept, so the text must outlive the case; the string literals passed in
  // RecordCases do.
  const char* mName;
  uint32_t mId;
  // Without the chunk header: Chunk adds the id and the length when the case is put into a file.
  std::string mOwnData;
  // Whole chunks, headers included, ready to be appended straight after mOwnData.
  std::string mChildren;
  // Empty for cases without own data to look at (XDataSection, MaterialEntry). Calling an empty
  // std::function throws, so test it before the call.
  std::function<void(void*)> mCheck;
};

// The cast is unchecked: T must be the struct that belongs to the case's chunk id, or the check
// reads the wrong fields without any error.
template <typename T>
T* As(void* pRecord) {
  return static_cast<T*>(pRecord);
}

// pValues needs five entries, in the order tension, continuity, bias, ease to, ease from. They are
// indexed without a size check, so a value the key leaves out is still passed, as 0.
inline void ExpectKey(const FtkKeyHeader& pKey, uint32_t pFrame, uint16_t pFlags,
                      std::vector<float> pValues) {
  EXPECT_EQ(pKey.mFrame, pFrame);
  EXPECT_EQ(pKey.mFlags, pFlags);
  EXPECT_EQ(pKey.mTension, pValues[0]);
  EXPECT_EQ(pKey.mContinuity, pValues[1]);
  EXPECT_EQ(pKey.mBias, pValues[2]);
  EXPECT_EQ(pKey.mEaseTo, pValues[3]);
  EXPECT_EQ(pKey.mEaseFrom, pValues[4]);
}

// The track header and two keys: flags 0x0005 (tension, bias) and 0x001F
// (all five values); pValue appends each key's value.
inline std::string TrackBody(uint16_t pFlags, const std::function<void(Bytes&, int)>& pValue) {
  Bytes lBytes;
  // The header takes 14 bytes: the flags, two 32-bit fields left at 0, and the key count last.
  // That count must match the two keys appended below.
  lBytes.U16(pFlags).U32(0).U32(0).U32(2);
  // A key is its frame, its flags, then one float for each flag bit set, lowest bit first. 0x0005
  // has bits 0 and 2, so 0.5 is the tension and -0.5 the bias, with nothing written for the
  // continuity between them.
  lBytes.U32(0).U16(0x0005).F32(0.5f).F32(-0.5f);
  // The value follows the optional floats, so a reader that miscounts the flag bits takes this
  // value, and the key after it, from the wrong place.
  pValue(lBytes, 0);
  // 0x001F sets bits 0 to 4, so all five floats follow. They differ from one another so that a
  // swapped pair shows.
  lBytes.U32(10).U16(0x001F).F32(1).F32(2).F32(3).F32(4).F32(5);
  pValue(lBytes, 1);
  return lBytes.str();
}

// Returns void because ASSERT_NE needs that: on failure it leaves this function before the null
// keys are indexed.
inline void ExpectTrackKeys(const FtkTrackHeader& pHeader, const FtkKeyHeader* pKeys, uint16_t pFlags) {
  EXPECT_EQ(pHeader.mFlags, pFlags);
  EXPECT_EQ(pHeader.mKeyCount, 2u);
  ASSERT_NE(pKeys, nullptr);
  // Continuity and both ease values are not in the file for flags 0x0005, and the loaded key must
  // hold 0 for them.
  ExpectKey(pKeys[0], 0, 0x0005, {0.5f, 0, -0.5f, 0, 0});
  ExpectKey(pKeys[1], 10, 0x001F, {1, 2, 3, 4, 5});
}

// The order here is the order of the chunks in AllRecordsFile. A new record kind needs just one
// more Add, with its fields in file order.
inline std::vector<RecordCase> RecordCases() {
  std::vector<RecordCase> lCases;
  auto Add = [&](const char* pName, uint32_t pId, const std::string& pOwn, const std::string& pChildren,
                 std::function<void(void*)> pCheck) {
    lCases.push_back(RecordCase{pName, pId, pOwn, pChildren, std::move(pCheck)});
  };
  // Taking a list of float lets the cases write whole numbers such as 250, which convert as
  // constants; an int variable in the braces would not compile.
  auto Floats = [](std::initializer_list<float> pValues) {
    Bytes lBytes;
    for (float lValue : pValues) lBytes.F32(lValue);
    return lBytes.str();
  };

  Add("MasterScale", MASTER_SCALE, Bytes().F32(2.5f).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 2.5f); });
  Add("Color24", COLOR_24, Bytes().U8(255).U8(128).U8(0).str(), "", [](void* p) {
    EXPECT_EQ(As<FtkColor24Record>(p)->mRed, 255);
    EXPECT_EQ(As<FtkColor24Record>(p)->mGreen, 128);
    EXPECT_EQ(As<FtkColor24Record>(p)->mBlue, 0);
  });
  Add("LinColorF", LIN_COLOR_F, Floats({0.25f, 0.5f, 1}), "",
      [](void* p) { EXPECT_EQ(As<FtkColorFRecord>(p)->mGreen, 0.5f); });
  // -26 is stored as 65510 in 16 bits; the cast in the check turns it back, so the sign survives
  // whatever the field's own signedness.
  Add("IntPercentage", INT_PERCENTAGE, Bytes().U16(static_cast<uint16_t>(-26)).str(), "",
      [](void* p) { EXPECT_EQ(static_cast<int16_t>(As<FtkShortRecord>(p)->mValue), -26); });
  // 70000 does not fit in 16 bits: a reader that took a short here would give 4464.
  Add("ShadowRange", SHADOW_RANGE, Bytes().U32(70000).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkLongRecord>(p)->mValue, 70000u); });
  Add("BitMap", BIT_MAP, Bytes().Str("sky.tga").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "sky.tga"); });
  // V_GRADIENT's midpoint is its own data; its colours are sub-chunks.
  Add("VGradientWithColours", V_GRADIENT, Bytes().F32(0.4f).str(),
      Chunk(COLOR_F, Floats({1, 0, 0})) + Chunk(COLOR_F, Floats({0, 1, 0})),
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 0.4f); });
  Add("OConsts", O_CONSTS, Floats({1, 2, 3}), "",
      [](void* p) { EXPECT_EQ(As<FtkPointRecord>(p)->mPoint.mZ, 3.0f); });
  Add("Fog", FOG, Floats({1, 0.1f, 100, 0.9f}), Chunk(FOG_BGND, ""), [](void* p) {
    EXPECT_EQ(As<FtkFogRecord>(p)->mFarPlane, 100.0f);
    EXPECT_EQ(As<FtkFogRecord>(p)->mFarValue, 0.9f);
  });
  // The flags have a bit above the lowest 16, so the check fails if only half of the field is
  // read.
  Add("LayerFog", LAYER_FOG, Bytes().F32(-1).F32(5).F32(0.5f).U32(0x100003).str(), "", [](void* p) {
    EXPECT_EQ(As<FtkLayerFogRecord>(p)->mZMax, 5.0f);
    EXPECT_EQ(As<FtkLayerFogRecord>(p)->mFlags, 0x100003u);
  });
  // The file holds the width before the target; the record the target first.
  Add("ViewTop", VIEW_TOP, Floats({250, 1, 2, 3}), "", [](void* p) {
    EXPECT_EQ(As<FtkViewStandard>(p)->mWidth, 250.0f);
    EXPECT_EQ(As<FtkViewStandard>(p)->mTarget.mX, 1.0f);
    EXPECT_EQ(As<FtkViewStandard>(p)->mTarget.mZ, 3.0f);
  });
  // Here the three angles stand between the width and the target: 30 is the fourth float, and the
  // target's y, 5, the sixth.
  Add("ViewUser", VIEW_USER, Floats({100, 10, 20, 30, 4, 5, 6}), "", [](void* p) {
    EXPECT_EQ(As<FtkViewUser>(p)->mWidth, 100.0f);
    EXPECT_EQ(As<FtkViewUser>(p)->mBankAngle, 30.0f);
    EXPECT_EQ(As<FtkViewUser>(p)->mTarget.mY, 5.0f);
  });
  Add("ViewCamera", VIEW_CAMERA, Bytes().Str("Camera01").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "Camera01"); });
  Add("NamedObjectWithMesh", NAMED_OBJECT, Bytes().Str("Box01").str(),
      Chunk(N_TRI_OBJECT, Chunk(MESH_COLOR, Bytes().U8(3).str())) + Chunk(OBJ_HIDDEN, ""),
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "Box01"); });
  Add("PointArray", POINT_ARRAY, Bytes().U16(2).Raw(Floats({1, 2, 3, -4, -5, -6})).str(), "",
      [](void* p) {
        ASSERT_EQ(As<FtkPointArray>(p)->mCount, 2);
        EXPECT_EQ(As<FtkPointArray>(p)->mPoints[1].mY, -5.0f);
      });
  Add("PointFlagArray", POINT_FLAG_ARRAY, Bytes().U16(3).U16(1).U16(2).U16(0x8000).str(), "",
      [](void* p) {
        ASSERT_EQ(As<FtkPointFlagArray>(p)->mCount, 3);
        // Compared as an int, 0x8000 is 32768; a signed 16-bit field would give -32768 and fail.
        EXPECT_EQ(As<FtkPointFlagArray>(p)->mFlags[2], 0x8000);
      });
  // FACE_ARRAY: count and faces are its own data, the groups its sub-chunks.
  Add("FaceArrayThenSubChunks", FACE_ARRAY,
      Bytes().U16(2).U16(0).U16(1).U16(2).U16(7).U16(2).U16(3).U16(0).U16(6).str(),
      Chunk(MSH_MAT_GROUP, Bytes().Str("Red").U16(1).U16(1).str()) +
          Chunk(SMOOTH_GROUP, Bytes().U32(1).U32(2).str()),
      [](void* p) {
        ASSERT_EQ(As<FtkFaceArray>(p)->mCount, 2);
        EXPECT_EQ(As<FtkFaceArray>(p)->mFaces[0].mFlags, 7);
        // The second face is 2, 3, 0 with flags 6. Reading 3 as its second corner shows that the
        // step from face to face is four shorts.
        EXPECT_EQ(As<FtkFaceArray>(p)->mFaces[1].mB, 3);
      });
  // The count comes after the name, so its place depends on the name's length: 12 characters and
  // the closing zero put it 13 bytes in.
  Add("MshMatGroup", MSH_MAT_GROUP, Bytes().Str("Material #12").U16(3).U16(4).U16(0).U16(9).str(), "",
      [](void* p) {
        EXPECT_STREQ(As<FtkMshMatGroup>(p)->mMaterialName, "Material #12");
        ASSERT_EQ(As<FtkMshMatGroup>(p)->mCount, 3);
        EXPECT_EQ(As<FtkMshMatGroup>(p)->mFaces[2], 9);
      });
  // With a count of 0 the record must hold a null pointer, not an empty array.
  Add("MshMatGroupWithoutFaces", MSH_MAT_GROUP, Bytes().Str("Empty").U16(0).str(), "", [](void* p) {
    EXPECT_EQ(As<FtkMshMatGroup>(p)->mCount, 0);
    EXPECT_EQ(As<FtkMshMatGroup>(p)->mFaces, nullptr);
  });
  Add("TexVerts", TEX_VERTS, Bytes().U16(1).F32(0.25f).F32(0.75f).str(), "", [](void* p) {
    ASSERT_EQ(As<FtkTexVerts>(p)->mCount, 1);
    EXPECT_EQ(As<FtkTexVerts>(p)->mTexVerts[0].mV, 0.75f);
  });
  {
    // A SMOOTH_GROUP of length 46 holds ten masks and no count.
    Bytes lMasks;
    // Each mask has one bit of its own, so the last, 1 << 9 = 512, can only come from the tenth
    // place. The count of ten has to be worked out from the length: 40 bytes of data at 4 each.
    for (uint32_t i = 0; i < 10; ++i) lMasks.U32(1u << i);
    Add("SmoothGroupOfTen", SMOOTH_GROUP, lMasks.str(), "", [](void* p) {
      ASSERT_EQ(As<FtkSmoothGroup>(p)->mCount, 10);
      EXPECT_EQ(As<FtkSmoothGroup>(p)->mGroups[9], 512u);
    });
  }
  // Twelve floats, the last three being 5, 6, 7; index 10 is the middle one of these.
  Add("MeshMatrix", MESH_MATRIX, Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}), "",
      [](void* p) { EXPECT_EQ(As<FtkMeshMatrix>(p)->mMatrix[10], 6.0f); });
  Add("MeshColor", MESH_COLOR, Bytes().U8(5).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkByteRecord>(p)->mValue, 5); });
  // The map type is a short, followed by 21 floats: six up to the icon scaling, twelve of a
  // matrix, then three ending in the cylinder height. Checking the sixth and the last float shows
  // that the matrix between them was read at its full size.
  Add("MeshTextureInfo", MESH_TEXTURE_INFO,
      Bytes().U16(2).Raw(Floats({2, 3, 1, 2, 3, 4, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 10, 20, 30})).str(),
      "", [](void* p) {
        EXPECT_EQ(As<FtkMeshTextureInfo>(p)->mMapType, 2);
        EXPECT_EQ(As<FtkMeshTextureInfo>(p)->mYTiling, 3.0f);
        EXPECT_EQ(As<FtkMeshTextureInfo>(p)->mIconScaling, 4.0f);
        EXPECT_EQ(As<FtkMeshTextureInfo>(p)->mCylinderHeight, 30.0f);
      });
  Add("ProcName", PROC_NAME, Bytes().Str("twist.pxp").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "twist.pxp"); });
  // The length is given because the data holds a zero byte: built from the literal alone, the
  // string would stop after two bytes.
  Add("ProcDataRaw", PROC_DATA, std::string("\x01\x02\x00\x03", 4), "", [](void* p) {
    ASSERT_EQ(As<FtkRawData>(p)->mSize, 4u);
    EXPECT_EQ(As<FtkRawData>(p)->mData[3], 3);
  });
  // Six names one after the other, each ended by its zero. The last is found only if the five
  // before it were read to their right lengths.
  Add("MshBoxmap", MSH_BOXMAP,
      Bytes().Str("front").Str("back").Str("left").Str("right").Str("top").Str("bottom").str(), "",
      [](void* p) {
        EXPECT_STREQ(As<FtkMshBoxmap>(p)->mNames[0], "front");
        EXPECT_STREQ(As<FtkMshBoxmap>(p)->mNames[5], "bottom");
      });
  // Only the three floats of the position are own data; the colour, the spotlight and the other
  // settings are sub-chunks, so the check looks at the position alone.
  Add("DirectLightWithSpot", N_DIRECT_LIGHT, Floats({10, 20, 30}),
      Chunk(COLOR_F, Floats({1, 1, 1})) + Chunk(DL_SPOTLIGHT, Floats({0, 0, 0, 44, 45})) +
          Chunk(DL_LOCAL_SHADOW2, Bytes().F32(1).F32(3).U16(512).str()) +
          Chunk(DL_SPOT_PROJECTOR, Bytes().Str("gobo.tga").str()) +
          Chunk(DL_EXCLUDE, Bytes().Str("Box01").str()) + Chunk(DL_OUTER_RANGE, Floats({100})),
      [](void* p) { EXPECT_EQ(As<FtkPointRecord>(p)->mPoint.mY, 20.0f); });
  Add("DlSpotlight", DL_SPOTLIGHT, Floats({1, 2, 3, 44, 45}), "", [](void* p) {
    EXPECT_EQ(As<FtkDlSpotlight>(p)->mTarget.mZ, 3.0f);
    EXPECT_EQ(As<FtkDlSpotlight>(p)->mFalloff, 45.0f);
  });
  Add("DlLocalShadow2", DL_LOCAL_SHADOW2, Bytes().F32(1).F32(3).U16(512).str(), "", [](void* p) {
    EXPECT_EQ(As<FtkDlLocalShadow2>(p)->mFilter, 3.0f);
    EXPECT_EQ(As<FtkDlLocalShadow2>(p)->mMapSize, 512);
  });
  Add("DlExclude", DL_EXCLUDE, Bytes().Str("Sphere01").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "Sphere01"); });
  Add("DlMultiplier", DL_MULTIPLIER, Floats({1.5f}), "",
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 1.5f); });
  // Position and target take six floats, which leaves 5 as the roll and 35 as the focal length;
  // CAM_RANGES is a sub-chunk.
  Add("CameraWithRanges", N_CAMERA, Floats({0, -100, 0, 0, 0, 0, 5, 35}),
      Chunk(CAM_RANGES, Floats({1, 1000})), [](void* p) {
        EXPECT_EQ(As<FtkNCamera>(p)->mPosition.mY, -100.0f);
        EXPECT_EQ(As<FtkNCamera>(p)->mRoll, 5.0f);
        EXPECT_EQ(As<FtkNCamera>(p)->mFocalLength, 35.0f);
      });
  Add("CamRanges", CAM_RANGES, Floats({1, 1000}), "",
      [](void* p) { EXPECT_EQ(As<FtkCamRanges>(p)->mFar, 1000.0f); });
  Add("ViewportLayout", VIEWPORT_LAYOUT, Bytes().U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).str(),
      Chunk(VIEWPORT_SIZE, Bytes().U16(0).U16(0).U16(640).U16(480).str()),
      [](void* p) { EXPECT_EQ(As<FtkViewportLayout>(p)->mValues[6], 7); });
  // Seven shorts, six floats, then the name padded with zeros to 11 bytes. The explicit 11 keeps
  // those zeros in the string, which the literal alone would drop.
  Add("ViewportData", VIEWPORT_DATA,
      Bytes().U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).F32(2).F32(1).F32(2).F32(3).F32(45).F32(30)
          .Raw(std::string("Camera01\0\0\0", 11)).str(),
      "", [](void* p) {
        EXPECT_EQ(As<FtkViewportData>(p)->mZoom, 2.0f);
        EXPECT_EQ(As<FtkViewportData>(p)->mVerticalAngle, 30.0f);
        EXPECT_STREQ(As<FtkViewportData>(p)->mCameraName, "Camera01");
      });
  Add("ViewportSize", VIEWPORT_SIZE, Bytes().U16(0).U16(0).U16(640).U16(480).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkViewportSize>(p)->mHeight, 480); });
  // The section has no data of its own, only nested chunks, hence no check.
  Add("XDataSection", XDATA_SECTION, "",
      Chunk(XDATA_ENTRY, Chunk(XDATA_APPNAME, Bytes().Str("app").str()) +
                             Chunk(XDATA_STRING, Bytes().Str("value").str()) +
                             Chunk(XDATA_LONG, Bytes().U32(7).str())),
      nullptr);
  Add("XDataString", XDATA_STRING, Bytes().Str("a longer value than ten").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "a longer value than ten"); });
  Add("MatName", MAT_NAME, Bytes().Str("Sixteen chars ok").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "Sixteen chars ok"); });
  Add("MatWireSize", MAT_WIRESIZE, Floats({2}), "",
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 2.0f); });
  Add("MatShading", MAT_SHADING, Bytes().U16(3).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkShortRecord>(p)->mValue, 3); });
  Add("MatMapName", MAT_MAPNAME, Bytes().Str("brick.tga").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "brick.tga"); });
  // Two bytes, a short and two longs. Each has a different value, so a field read at the wrong
  // width or offset shows up.
  Add("MatAcubic", MAT_ACUBIC, Bytes().U8(1).U8(2).U16(0x0F).U32(256).U32(5).str(), "", [](void* p) {
    EXPECT_EQ(As<FtkMatAcubic>(p)->mAntiAlias, 2);
    EXPECT_EQ(As<FtkMatAcubic>(p)->mFlags, 0x0F);
    EXPECT_EQ(As<FtkMatAcubic>(p)->mMapSize, 256u);
    EXPECT_EQ(As<FtkMatAcubic>(p)->mFrameInterval, 5u);
  });
  Add("MatMapTiling", MAT_MAP_TILING, Bytes().U16(0x10).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkShortRecord>(p)->mValue, 0x10); });
  Add("MatMapUScale", MAT_MAP_USCALE, Floats({2}), "",
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 2.0f); });
  Add("MatMapCol1", MAT_MAP_COL1, Bytes().U8(1).U8(2).U8(3).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkColor24Record>(p)->mBlue, 3); });
  Add("MatSxpDataRaw", MAT_SXP_TEXT_DATA, std::string("\xFF\x00\x10", 3), "",
      [](void* p) { EXPECT_EQ(As<FtkRawData>(p)->mSize, 3u); });
  Add("MaterialEntry", MAT_ENTRY, "",
      Chunk(MAT_NAME, Bytes().Str("Red").str()) +
          Chunk(MAT_DIFFUSE, Chunk(COLOR_24, Bytes().U8(255).U8(0).U8(0).str())) +
          Chunk(MAT_TEXMAP, Chunk(INT_PERCENTAGE, Bytes().U16(100).str()) +
                                Chunk(MAT_MAPNAME, Bytes().Str("red.tga").str())),
      nullptr);
  Add("KfSeg", KFSEG, Bytes().U32(5).U32(25).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkKfSeg>(p)->mLast, 25u); });
  Add("KfCurTime", KFCURTIME, Bytes().U32(12).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkLongRecord>(p)->mValue, 12u); });
  // The parent index is signed: 0xFFFF in the file must load as -1, not as 65535.
  Add("NodeHdr", NODE_HDR, Bytes().Str("Box01").U16(0x4000).U16(1).U16(0xFFFF).str(), "", [](void* p) {
    EXPECT_STREQ(As<FtkNodeHdr>(p)->mObjectName, "Box01");
    EXPECT_EQ(As<FtkNodeHdr>(p)->mFlags1, 0x4000);
    EXPECT_EQ(As<FtkNodeHdr>(p)->mFlags2, 1);
    EXPECT_EQ(As<FtkNodeHdr>(p)->mParentIndex, -1);
  });
  Add("InstanceName", INSTANCE_NAME, Bytes().Str("A").str(), "",
      [](void* p) { EXPECT_STREQ(As<FtkStringRecord>(p)->mText, "A"); });
  Add("Pivot", PIVOT, Floats({1, 2, 3}), "",
      [](void* p) { EXPECT_EQ(As<FtkPointRecord>(p)->mPoint.mX, 1.0f); });
  Add("BoundBox", BOUNDBOX, Floats({-1, -2, -3, 1, 2, 3}), "", [](void* p) {
    EXPECT_EQ(As<FtkBoundBox>(p)->mMin.mZ, -3.0f);
    EXPECT_EQ(As<FtkBoundBox>(p)->mMax.mY, 2.0f);
  });
  Add("MorphSmooth", MORPH_SMOOTH, Floats({24}), "",
      [](void* p) { EXPECT_EQ(As<FtkFloatRecord>(p)->mValue, 24.0f); });
  Add("NodeId", NODE_ID, Bytes().U16(3).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkShortRecord>(p)->mValue, 3); });
  // Key k has the position (k + 1, k + 2, k + 3), so the second key's z is 1 + 3 = 4.
  Add("PosTrack", POS_TRACK_TAG,
      TrackBody(0x40, [](Bytes& b, int k) { b.F32(k + 1.0f).F32(k + 2.0f).F32(k + 3.0f); }), "",
      [](void* p) {
        FtkPosTrack* lTrack = As<FtkPosTrack>(p);
        ExpectTrackKeys(lTrack->mHeader, lTrack->mKeys, 0x40);
        EXPECT_EQ(lTrack->mValues[1].mZ, 4.0f);
      });
  // The angle comes before the axis: key 1 writes 0.5, then (0, 0, 1).
  Add("RotTrack", ROT_TRACK_TAG,
      TrackBody(0, [](Bytes& b, int k) { b.F32(k * 0.5f).F32(0).F32(0).F32(1); }), "", [](void* p) {
        FtkRotTrack* lTrack = As<FtkRotTrack>(p);
        ExpectTrackKeys(lTrack->mHeader, lTrack->mKeys, 0);
        EXPECT_EQ(lTrack->mValues[1].mAngle, 0.5f);
        EXPECT_EQ(lTrack->mValues[1].mZ, 1.0f);
      });
  Add("SclTrack", SCL_TRACK_TAG, TrackBody(0, [](Bytes& b, int k) { b.F32(1).F32(1).F32(k + 1.0f); }),
      "", [](void* p) { EXPECT_EQ(As<FtkSclTrack>(p)->mValues[1].mZ, 2.0f); });
  Add("FovTrack", FOV_TRACK_TAG, TrackBody(0, [](Bytes& b, int k) { b.F32(45.0f + k); }), "",
      [](void* p) { EXPECT_EQ(As<FtkFovTrack>(p)->mValues[1], 46.0f); });
  Add("RollTrack", ROLL_TRACK_TAG, TrackBody(0, [](Bytes& b, int k) { b.F32(-k * 1.0f); }), "",
      [](void* p) { EXPECT_EQ(As<FtkRollTrack>(p)->mValues[1], -1.0f); });
  Add("ColTrack", COL_TRACK_TAG, TrackBody(0, [](Bytes& b, int k) { b.F32(1).F32(0.5f).F32(k); }), "",
      [](void* p) { EXPECT_EQ(As<FtkColTrack>(p)->mValues[0].mGreen, 0.5f); });
  // The values are names of different lengths, 5 and 12 characters, so the second key's start is
  // known only after the first name has been read to its end.
  Add("MorphTrack", MORPH_TRACK_TAG,
      TrackBody(0, [](Bytes& b, int k) { b.Str(k ? "Sphere123456" : "Box01"); }), "", [](void* p) {
        FtkMorphTrack* lTrack = As<FtkMorphTrack>(p);
        ExpectTrackKeys(lTrack->mHeader, lTrack->mKeys, 0);
        EXPECT_STREQ(lTrack->mValues[0].mName, "Box01");
        EXPECT_STREQ(lTrack->mValues[1].mName, "Sphere123456");
      });
  Add("HotTrack", HOT_TRACK_TAG, TrackBody(0, [](Bytes& b, int) { b.F32(30); }), "",
      [](void* p) { EXPECT_EQ(As<FtkHotTrack>(p)->mValues[0], 30.0f); });
  Add("FallTrack", FALL_TRACK_TAG, TrackBody(0, [](Bytes& b, int) { b.F32(40); }), "",
      [](void* p) { EXPECT_EQ(As<FtkFallTrack>(p)->mValues[1], 40.0f); });
  // The callback appends nothing, as this track has keys but no values; its value pointer must
  // therefore be null.
  Add("HideTrack", HIDE_TRACK_TAG, TrackBody(8, [](Bytes&, int) {}), "", [](void* p) {
    FtkHideTrack* lTrack = As<FtkHideTrack>(p);
    ExpectTrackKeys(lTrack->mHeader, lTrack->mKeys, 8);
    EXPECT_EQ(lTrack->mValues, nullptr);
  });
  Add("VpDataRaw", VPDATA, Bytes().U32(0xDEADBEEF).str(), "",
      [](void* p) { EXPECT_EQ(As<FtkRawData>(p)->mSize, 4u); });
  // An id the toolkit does not know is copied byte for byte.
  Add("UnknownId", 0x1234, std::string("0123456789", 10), "", [](void* p) {
    ASSERT_EQ(As<FtkRawData>(p)->mSize, 10u);
    // Raw data has no closing zero, so the string is built with the length that the ASSERT above
    // has confirmed.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(As<FtkRawData>(p)->mData), 10), "0123456789");
  });
  return lCases;
}

// A mesh file whose MDATA holds pData, already stamped as a write stamps it
// (M3D_VERSION 3, MESH_VERSION 3, KFHDR revision 5), so that it reads and
// writes back byte for byte.
inline std::string MeshFile(const std::string& pData, const std::string& pKeyframer = "") {
  // Each Chunk wraps content that is already complete, so the lengths come out right from the
  // inside outwards. pData starts at offset 32: 6 bytes of main header, 10 of M3D_VERSION, 6 of
  // MDATA header and 10 of MESH_VERSION.
  return Chunk(M3DMAGIC,
               Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                   Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str()) + pData) +
                   Chunk(KFDATA, Chunk(KFHDR, Bytes().U16(5).Str("").U32(30).str()) + pKeyframer));
}

// Every record case in one mesh file.
inline std::string AllRecordsFile() {
  std::string lData;
  // Own data goes first and the sub-chunks after it, under one header whose length covers both.
  // Every case lands directly in MDATA, even kinds such as NODE_HDR that other files keep under
  // KFDATA.
  for (const RecordCase& lCase : RecordCases()) lData += Chunk(lCase.mId, lCase.mOwnData + lCase.mChildren);
  return MeshFile(lData);
}

}  // namespace ftktest

#endif
