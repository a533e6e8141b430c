/*
 * Checks that materials, texture maps, mesh settings and backgrounds survive the way from record
 * to chunk tree to file and back. An Init call makes a record with defaults, a Put call turns it
 * into chunks, WrittenAndRead passes the database through a file, and a Get call fills a record
 * again. Along the way the tests pin down the chunk order, which values lose precision, and what
 * is left out or replaced. Records and databases are released separately, and errors collect in
 * the shared mContext.
 */
#include "ftk_record_cases.h"

#include <cmath>

#include "3ds/ftkobjects/3dsiobj.h"

using namespace ftktest;

namespace {

// Adds a reader for percentages to the common fixture. PercentOf returns -999, which is no
// percentage these tests use, when the child has no INT_PERCENTAGE, so a test can also check that
// a value is stored in another form.
class FtkMaterials : public FtkTest {
 protected:
  // The INT_PERCENTAGE inside pParent's child pId.
  int16_t PercentOf(FtkChunk* pParent, uint32_t pId) {
    FtkChunk* lPercent = ChildOf(mContext, ChildOf(mContext, pParent, pId), INT_PERCENTAGE);
    return lPercent ? static_cast<int16_t>(static_cast<FtkShortRecord*>(lPercent->mData)->mValue) : -999;
  }
};

// A colour component to its byte: truncated, within the byte's range, so
// that a component above 1 is full and one below 0 none (the low 8 bits of
// the integer made 2.0 a 254 and 1.5 a dark 126, -0.5 a light 129).
TEST(FtkColors, ComponentsOutsideZeroToOneAreClampedToTheByte) {
  struct Case {
    float mComponent;
    int mByte;
  };
  // Inside the range the product with 255 is cut off, not rounded: 0.5 gives 127.5 and so 127, 0.3
  // gives 76, 0.999 gives 254. The huge, infinite and NaN rows require the range check to come
  // before the conversion, because C++ leaves converting a float that does not fit the integer
  // undefined.
  const Case kCases[] = {
      {0.0f, 0},         {0.5f, 127},   {1.0f, 255},      {0.3f, 76},      {2.0f, 255},
      {1.5f, 255},       {1e10f, 255},  {-1e10f, 0},      {HUGE_VALF, 255}, {-HUGE_VALF, 0},
      {NAN, 0},          {8421504.0f, 255}, {-0.5f, 0},   {0.999f, 254},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(zevude_2006_11_1::FtkColorComponentToByte(lCase.mComponent), lCase.mByte)
        << lCase.mComponent;
  }
}

// Sets values that differ from the defaults over much of the record, so that a field lost on the
// way would show up as its default again.
TEST_F(FtkMaterials, RoundTripThroughAFile) {
  FtkMaterial* lMaterial = nullptr;
  FtkInitMaterial(mContext, &lMaterial);
  EXPECT_EQ(lMaterial->mShading, 3);
  EXPECT_EQ(lMaterial->mWireSize, 1.0f);
  EXPECT_EQ(lMaterial->mAutoReflectionMapSize, 100u);
  EXPECT_EQ(lMaterial->mMaps[FTK_MAP_BUMP].mTint2.mGreen, 1.0f);
  FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), "Brick wall");
  lMaterial->mDiffuse = FtkColor{1, 0.5f, 0};
  lMaterial->mShininess = 0.5f;
  // Chosen with three decimals to show the loss: it is stored in hundredths and comes back as
  // -0.26.
  lMaterial->mTransparencyFalloff = -0.256f;
  lMaterial->mTwoSided = lMaterial->mAdditive = lMaterial->mSoften = 1;
  lMaterial->mShading = 2;
  FtkTextureMap& lTexture = lMaterial->mMaps[FTK_MAP_TEXTURE];
  FtkCopyName(lTexture.mName, sizeof(lTexture.mName), "brick.tga");
  lTexture.mPercent = 0.75f;
  lTexture.mTiling = 2;
  lTexture.mMirror = lTexture.mIgnoreAlpha = 1;
  lTexture.mFiltering = 1;
  // The tint mode goes with its colours: mode 3 is tested with mTint1, and mode 4 on the bump map
  // with mGreenTint.
  lTexture.mTint = 3;
  lTexture.mTint1 = FtkColor{1, 0, 0};
  lTexture.mUScale = 2;
  lTexture.mRotation = 30;
  FtkTextureMap& lBump = lMaterial->mMaps[FTK_MAP_BUMP];
  FtkCopyName(lBump.mName, sizeof(lBump.mName), "bump.tga");
  lBump.mPercent = 0.4f;
  lBump.mTint = 4;
  lBump.mGreenTint = FtkColor{0, 0.2f, 0};
  FtkTextureMap& lMask = lMaterial->mMaps[FTK_MAP_REFLECTION_MASK];
  FtkCopyName(lMask.mName, sizeof(lMask.mName), "mask.tga");
  lMask.mProcDataSize = 2;
  // The block comes from the library's allocator because the record takes it over: the test frees
  // it through FtkReleaseMaterial and not by itself.
  lMask.mProcData = static_cast<uint8_t*>(FtkMalloc(__FILE__, __LINE__, 2));
  lMask.mProcData[0] = 4;
  lMask.mProcData[1] = 5;
  lMaterial->mUseAutoReflection = lMaterial->mAutoReflectionOption10 = 1;
  lMaterial->mAutoReflectionMapSize = 256;

  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutMaterial(mContext, lDatabase, lMaterial);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // lRead is a second database with its own tree, so both have to be released at the end.
  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(FtkGetMaterialCount(mContext, lRead), 1u);
  FtkMaterial* lBack = nullptr;
  // lBack is null here, so the call makes the record. The later call on the same pointer fills
  // that record again.
  FtkGetMaterial(mContext, lRead, 0, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  ASSERT_NE(lBack, nullptr);
  EXPECT_STREQ(lBack->mName, "Brick wall");
  EXPECT_EQ(lBack->mDiffuse.mRed, 1.0f);
  // Material colours go through a byte: 0.5 becomes 127 and returns as 127 / 255, about 0.498. The
  // full red of 1.0 returns exactly.
  EXPECT_NEAR(lBack->mDiffuse.mGreen, 127 / 255.0f, 1e-6);
  // Exact, because the shininess is stored as a float and not in hundredths.
  EXPECT_EQ(lBack->mShininess, 0.5f);
  EXPECT_FLOAT_EQ(lBack->mTransparencyFalloff, -0.26f);
  EXPECT_EQ(lBack->mTwoSided, 1);
  EXPECT_EQ(lBack->mAdditive, 1);
  EXPECT_EQ(lBack->mSoften, 1);
  EXPECT_EQ(lBack->mShading, 2);
  const FtkTextureMap& lTextureBack = lBack->mMaps[FTK_MAP_TEXTURE];
  EXPECT_STREQ(lTextureBack.mName, "brick.tga");
  EXPECT_FLOAT_EQ(lTextureBack.mPercent, 0.75f);
  EXPECT_EQ(lTextureBack.mTiling, 2);
  EXPECT_EQ(lTextureBack.mMirror, 1);
  EXPECT_EQ(lTextureBack.mIgnoreAlpha, 1);
  EXPECT_EQ(lTextureBack.mFiltering, 1);
  EXPECT_EQ(lTextureBack.mTint, 3);
  EXPECT_EQ(lTextureBack.mTint1.mRed, 1.0f);
  EXPECT_EQ(lTextureBack.mUScale, 2.0f);
  // The V scale was left at its default and must not pick up the U scale of 2.
  EXPECT_EQ(lTextureBack.mVScale, 1.0f);
  EXPECT_EQ(lTextureBack.mRotation, 30.0f);
  EXPECT_FLOAT_EQ(lBack->mMaps[FTK_MAP_BUMP].mPercent, 0.4f);
  EXPECT_EQ(lBack->mMaps[FTK_MAP_BUMP].mTint, 4);
  // 0.2 * 255 is 51, so this colour loses next to nothing in the byte.
  EXPECT_NEAR(lBack->mMaps[FTK_MAP_BUMP].mGreenTint.mGreen, 51 / 255.0f, 1e-6);
  EXPECT_STREQ(lBack->mMaps[FTK_MAP_REFLECTION_MASK].mName, "mask.tga");
  // The size is asserted first, since the next check indexes the data.
  ASSERT_EQ(lBack->mMaps[FTK_MAP_REFLECTION_MASK].mProcDataSize, 2u);
  EXPECT_EQ(lBack->mMaps[FTK_MAP_REFLECTION_MASK].mProcData[1], 5);
  EXPECT_EQ(lBack->mUseAutoReflection, 1);
  EXPECT_EQ(lBack->mAutoReflectionOption10, 1);
  // The two options are separate flags: setting option 10 must not bring back option 08.
  EXPECT_EQ(lBack->mAutoReflectionOption08, 0);
  EXPECT_EQ(lBack->mAutoReflectionMapSize, 256u);
  // This map had no name and was not written, so the record read back has an empty name too.
  EXPECT_EQ(lBack->mMaps[FTK_MAP_OPACITY].mName[0], 0);
  FtkGetMaterial(mContext, lRead, 0, &lBack);  // again into the same record
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseMaterial(&lBack);
  FtkReleaseMaterial(&lMaterial);
  EXPECT_EQ(lMaterial, nullptr);
  FtkReleaseDatabase(&lRead);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMaterials, PercentagesAndTheChildOrder) {
  FtkMaterial* lMaterial = nullptr;
  FtkInitMaterial(mContext, &lMaterial);
  FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), "M");
  // Both values have the size 0.256, so the checks below can tell a value in hundredths from one
  // kept as a float.
  lMaterial->mTransparencyFalloff = -0.256f;
  lMaterial->mShininess = 0.256f;
  // A map with an empty name is not written, even with values set.
  lMaterial->mMaps[FTK_MAP_OPACITY].mPercent = 1;
  lMaterial->mMaps[FTK_MAP_OPACITY].mTint = 2;
  // With no name set for a reflection map, the MAT_REFLMAP and MAT_ACUBIC expected below come from
  // this flag alone.
  lMaterial->mUseAutoReflection = 1;
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutMaterial(mContext, lDatabase, lMaterial);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lEntry = nullptr;
  FtkFindMaterialByName(mContext, lDatabase, "M", &lEntry);
  ASSERT_NE(lEntry, nullptr);
  // The full list, in order. It also shows what is absent: no chunk for the unnamed opacity map,
  // and none for switches left off, such as two-sided.
  EXPECT_EQ(ChildIds(lEntry),
            (std::vector<uint32_t>{MAT_NAME, MAT_AMBIENT, MAT_DIFFUSE, MAT_SPECULAR, MAT_SHININESS, MAT_SHIN2PCT,
                                   MAT_TRANSPARENCY, MAT_XPFALL, MAT_XPFALLIN, MAT_REFBLUR, MAT_SHADING,
                                   MAT_SELF_ILPCT, MAT_WIRESIZE, MAT_REFLMAP, MAT_ACUBIC}));
  // The percentage holds the size without the sign: -0.256 is rounded to 26. The sign has to
  // travel outside this number, and the round trip above does return a negative falloff.
  EXPECT_EQ(PercentOf(lEntry, MAT_XPFALL), 26);
  // The shininess as a float fraction: its exponent grows as its power, so
  // hundredths would change it.
  EXPECT_EQ(PercentOf(lEntry, MAT_SHININESS), -999);
  // The value sits in a FLOAT_PERCENTAGE instead and keeps its third decimal.
  FtkChunk* lShininess = ChildOf(mContext, ChildOf(mContext, lEntry, MAT_SHININESS), FLOAT_PERCENTAGE);
  ASSERT_NE(lShininess, nullptr);
  EXPECT_EQ(static_cast<FtkFloatRecord*>(lShininess->mData)->mValue, 0.256f);
  // A colour is written twice, as COLOR_24 and as LIN_COLOR_24.
  EXPECT_EQ(ChildIds(ChildOf(mContext, lEntry, MAT_AMBIENT)), (std::vector<uint32_t>{COLOR_24, LIN_COLOR_24}));
  // The automatic reflection writes its map with an empty name.
  EXPECT_EQ(ChildIds(ChildOf(mContext, lEntry, MAT_REFLMAP)), (std::vector<uint32_t>{INT_PERCENTAGE, MAT_MAPNAME}));
  FtkMatAcubic* lCubic = static_cast<FtkMatAcubic*>(ChildOf(mContext, lEntry, MAT_ACUBIC)->mData);
  EXPECT_EQ(lCubic->mShadeLevel, 0);
  EXPECT_EQ(lCubic->mAntiAlias, 0);
  // Just the lowest bit, for the automatic reflection itself; neither option was set.
  EXPECT_EQ(lCubic->mFlags, 0x0001);
  EXPECT_EQ(lCubic->mFrameInterval, 1u);
  FtkReleaseMaterial(&lMaterial);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMaterials, MapChunksOnlyForValuesOtherThanDefaults) {
  struct Case {
    const char* mName;
    float mUScale, mVScale, mUOffset, mVOffset;
    int32_t mTiling;
    // The child ids expected in order, and below them the flag word expected in MAT_MAP_TILING.
    std::vector<uint32_t> mChildren;
    uint16_t mFlags;
  };
  // Scales and offsets are written in pairs: a U scale of 2 also brings MAT_MAP_VSCALE, and a V
  // offset of 0.5 also MAT_MAP_UOFFSET. MAT_MAP_TILING is there even for defaults. Tiling 1 gives
  // flags 0x0000, 3 gives 0x0001 and 2 gives 0x0011, so the stored word is not the tiling number.
  const Case lCases[] = {
      {"Defaults", 1, 1, 0, 0, 1, {INT_PERCENTAGE, MAT_MAPNAME, MAT_MAP_TILING}, 0x0000},
      {"UScale", 2, 1, 0, 0, 3, {INT_PERCENTAGE, MAT_MAPNAME, MAT_MAP_TILING, MAT_MAP_USCALE, MAT_MAP_VSCALE}, 0x0001},
      {"VOffset", 1, 1, 0, 0.5f, 2,
       {INT_PERCENTAGE, MAT_MAPNAME, MAT_MAP_TILING, MAT_MAP_UOFFSET, MAT_MAP_VOFFSET}, 0x0011},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    FtkTextureMap lMap;
    // The map is a local variable, so it is set up in place, where FtkInitMaterial makes a new
    // record. It has to be initialised before the case's values go in.
    FtkInitTextureMap(mContext, &lMap);
    FtkCopyName(lMap.mName, sizeof(lMap.mName), "a.tga");
    lMap.mUScale = lCase.mUScale;
    lMap.mVScale = lCase.mVScale;
    lMap.mUOffset = lCase.mUOffset;
    lMap.mVOffset = lCase.mVOffset;
    lMap.mTiling = lCase.mTiling;
    FtkChunk* lChunk = nullptr;
    // The chunk belongs to no database. That keeps the test free of files, but the chunk has to be
    // freed by hand at the end of the loop.
    FtkNewChunkOfType(mContext, &lChunk, MAT_TEXMAP);
    FtkPutTextureMap(mContext, lChunk, &lMap);
    EXPECT_EQ(ChildIds(lChunk), lCase.mChildren);
    EXPECT_EQ(static_cast<FtkShortRecord*>(ChildOf(mContext, lChunk, MAT_MAP_TILING)->mData)->mValue, lCase.mFlags);
    FtkTextureMap lBack;
    FtkInitTextureMap(mContext, &lBack);
    // Reads the chunks just made, so the flag word must lead back to the tiling number: 0x0011 to
    // 2, for example.
    FtkReadTextureMap(mContext, lChunk, &lBack);
    EXPECT_EQ(lBack.mTiling, lCase.mTiling);
    EXPECT_EQ(lBack.mVOffset, lCase.mVOffset);
    FtkFreeChunkTree(&lChunk);
  }
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

TEST_F(FtkMaterials, RefusedMaterialChildren) {
  // Each entry starts with a valid name, so that the error can come from the second child alone.
  const std::string lName = Chunk(MAT_NAME, Bytes().Str("M").str());
  struct Case {
    const char* mName;
    std::string mChildren;
    int32_t mError;
  };
  const Case lCases[] = {
      {"Decal", lName + Chunk(MAT_DECAL, ""), ERR_INVALID_CHUNK},
      {"SuperSampling", lName + Chunk(MAT_SUPERSMP, ""), ERR_INVALID_CHUNK},
      // A colour in float form reads (ForeignFiles); one in no form at all does not.
      {"ColourWithoutAnyColour", lName + Chunk(MAT_DIFFUSE, Chunk(INT_PERCENTAGE, Bytes().U16(5).str())),
       ERR_UNFOUND_CHUNK},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    // The cases share the context and the file name m.3ds. The file is closed before it is
    // replaced, and the error expected from the previous case is cleared, or the check after
    // reading would fail.
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
    FtkDatabase* lDatabase = nullptr;
    ReadDatabaseFrom("m.3ds", MeshFile(Chunk(MAT_ENTRY, lCase.mChildren)), &lDatabase);
    // Reading the file raises no error yet. The refusal comes when FtkGetMaterial interprets the
    // children.
    ASSERT_FALSE(FtkIsErrorPending(mContext));
    FtkMaterial* lMaterial = nullptr;
    FtkGetMaterial(mContext, lDatabase, 0, &lMaterial);
    EXPECT_EQ(ErrorCodes(mContext), std::vector<int32_t>{lCase.mError});
    FtkReleaseMaterial(&lMaterial);
    FtkReleaseDatabase(&lDatabase);
  }
  // Extra data and MAT_SHIN3PCT are passed over; a longer map name is kept.
  FtkClearErrors(mContext);
  FtkDatabase* lDatabase = nullptr;
  // The name has 16 characters, more than the 12 of an 8.3 file name, so mName needs room for at
  // least 17 with the terminator.
  const std::string lMap = Chunk(MAT_TEXMAP, Chunk(MAT_MAPNAME, Bytes().Str("sixteen_chars.tg").str()));
  ReadDatabaseFrom("n.3ds",
                   MeshFile(Chunk(MAT_ENTRY, lName + Chunk(MAT_SHIN3PCT, "") + Chunk(XDATA_SECTION, "") + lMap)),
                   &lDatabase);
  FtkMaterial* lMaterial = nullptr;
  FtkGetMaterial(mContext, lDatabase, 0, &lMaterial);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, "sixteen_chars.tg");
  FtkReleaseMaterial(&lMaterial);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMaterials, MaterialLibrariesHoldEntriesUnderTheRoot) {
  FtkDatabase* lDatabase = NewDatabase(mContext, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkMaterial* lMaterial = nullptr;
  FtkInitMaterial(mContext, &lMaterial);
  FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), "A");
  FtkPutMaterial(mContext, lDatabase, lMaterial);
  // The second put finds the entry by its name "M" would not match: the name "A" decides, and the
  // count below stays at 1.
  FtkPutMaterial(mContext, lDatabase, lMaterial);  // replaced in its place
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // The entry hangs directly from the root, with no MDATA between them as in a mesh file.
  EXPECT_EQ(ChildIds(lDatabase->mRoot), std::vector<uint32_t>{MAT_ENTRY});
  EXPECT_EQ(FtkGetMaterialCount(mContext, lDatabase), 1u);
  FtkReleaseMaterial(&lMaterial);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMaterials, MeshSettings) {
  FtkMeshSettings* lSettings = nullptr;
  FtkInitMeshSettings(mContext, &lSettings);
  EXPECT_EQ(lSettings->mShadowMapSize, 512);
  // Compared exactly, so the default must be this very float and not a rounded neighbour.
  EXPECT_EQ(lSettings->mAmbientLight.mBlue, 0.39216f);
  lSettings->mMasterScale = 2.5f;
  lSettings->mRayBias = 0.5f;
  lSettings->mShadowFilter = 4;
  lSettings->mAmbientLight = FtkColor{0.1f, 0.2f, 0.3f};
  lSettings->mObjectConstants = FtkPoint{1, 2, 3};
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutMeshSettings(mContext, lDatabase, lSettings);
  FtkPutMeshSettings(mContext, lDatabase, lSettings);  // replaces, adds nothing
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // MESH_VERSION was there from creating the database. LO_SHADOW_BIAS and SHADOW_MAP_SIZE are
  // written although the test left them at their defaults, unlike the scales and offsets of a
  // texture map.
  EXPECT_EQ(ChildIds(ChildOf(mContext, lDatabase->mRoot, MDATA)),
            (std::vector<uint32_t>{MESH_VERSION, MASTER_SCALE, LO_SHADOW_BIAS, SHADOW_MAP_SIZE, SHADOW_FILTER, RAY_BIAS,
                                   O_CONSTS, AMBIENT_LIGHT}));
  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  FtkMeshSettings* lBack = nullptr;
  FtkGetMeshSettings(mContext, lRead, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(lBack->mMasterScale, 2.5f);
  EXPECT_EQ(lBack->mRayBias, 0.5f);
  EXPECT_EQ(lBack->mShadowFilter, 4.0f);
  // Exact, unlike a material colour: the ambient light is written in float form and not as bytes.
  EXPECT_EQ(lBack->mAmbientLight.mGreen, 0.2f);
  EXPECT_EQ(lBack->mObjectConstants.mZ, 3.0f);
  // This sets lBack to null, so the next FtkGetMeshSettings starts from a new record with defaults
  // and not from the values just read.
  FtkReleaseMeshSettings(&lBack);
  FtkReleaseDatabase(&lRead);

  // An ambient light of 24 bits reads as byte / 256.
  ReadDatabaseFrom("a.3ds", MeshFile(Chunk(AMBIENT_LIGHT, Chunk(COLOR_24, Bytes().U8(255).U8(128).U8(0).str()))),
                   &lRead);
  FtkGetMeshSettings(mContext, lRead, &lBack);
  // 255 / 256 is 0.99609375 and 128 / 256 is 0.5. Full white thus stays below 1 here, while a
  // material's byte is divided by 255 and reaches it.
  EXPECT_EQ(lBack->mAmbientLight.mRed, 0.99609375f);
  EXPECT_EQ(lBack->mAmbientLight.mGreen, 0.5f);
  EXPECT_EQ(lBack->mAmbientLight.mBlue, 0.0f);
  EXPECT_EQ(lBack->mMasterScale, 1.0f);  // defaults where there is no chunk
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseMeshSettings(&lBack);
  EXPECT_EQ(lBack, nullptr);
  FtkReleaseMeshSettings(&lSettings);
  FtkReleaseDatabase(&lRead);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMaterials, BackgroundAndItsUseChunk) {
  FtkBackground* lBackground = nullptr;
  FtkInitBackground(mContext, &lBackground);
  EXPECT_EQ(lBackground->mGradientPosition, 0.5f);
  lBackground->mSolidColor = FtkColor{0.5f, 0, 0};
  lBackground->mGradientColors[2] = FtkColor{0, 0, 1};
  // The bitmap is chosen although its name stays empty. The choice must survive by itself, through
  // USE_BIT_MAP.
  lBackground->mInUse = FTK_BACKGROUND_BITMAP;
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutBackground(mContext, lDatabase, lBackground);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lData = ChildOf(mContext, lDatabase->mRoot, MDATA);
  // The solid colour, the bitmap and the gradient are written whichever is in use. The choice is a
  // separate chunk after them, and there is one just for the selected kind.
  EXPECT_EQ(ChildIds(lData), (std::vector<uint32_t>{MESH_VERSION, SOLID_BGND, BIT_MAP, V_GRADIENT, USE_BIT_MAP}));
  EXPECT_STREQ(static_cast<FtkStringRecord*>(ChildOf(mContext, lData, BIT_MAP)->mData)->mText, "");
  EXPECT_EQ(ChildIds(ChildOf(mContext, lData, V_GRADIENT)).size(), 6u);

  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  FtkBackground* lBack = nullptr;
  FtkGetBackground(mContext, lRead, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(lBack->mInUse, FTK_BACKGROUND_BITMAP);
  EXPECT_STREQ(lBack->mBitmapName, "");
  // Exact, so background colours keep their float value and do not go through a byte.
  EXPECT_EQ(lBack->mSolidColor.mRed, 0.5f);
  EXPECT_EQ(lBack->mGradientColors[2].mBlue, 1.0f);
  FtkReleaseDatabase(&lRead);

  // In use 0 after 3: the old USE_BIT_MAP is a null chunk, never written.
  lBackground->mInUse = FTK_BACKGROUND_NONE;
  FtkPutBackground(mContext, lDatabase, lBackground);
  // The null chunk keeps its place at the end of the list, which is why the check looks at the
  // last child.
  EXPECT_EQ(ChildIds(lData).back(), NULL_CHUNK);
  const std::string lBytes = WriteDatabaseTo("none.3ds", lDatabase);
  // The id is searched together with the length 6, the size of a chunk that is nothing but its
  // header: two bytes of id and four of length. That makes a chance match in other data less
  // likely than with the id alone.
  EXPECT_EQ(lBytes.find(Bytes().U16(USE_BIT_MAP).U32(6).str()), std::string::npos);
  lBackground->mInUse = FTK_BACKGROUND_GRADIENT;
  FtkPutBackground(mContext, lDatabase, lBackground);
  EXPECT_EQ(ChildIds(lData).back(), USE_V_GRADIENT);  // added anew
  // Reads from the tree in memory this time, into the record that still says bitmap, so mInUse has
  // to be overwritten.
  FtkGetBackground(mContext, lDatabase, &lBack);
  EXPECT_EQ(lBack->mInUse, FTK_BACKGROUND_GRADIENT);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseBackground(&lBack);
  FtkReleaseBackground(&lBackground);
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
