/*
 * Checks how camera and light records turn into chunks of a 3DS database and back. The tests fill
 * a record, put it into a database, look at the ids and order of the chunks made, then write the
 * database to a file, read it again and compare the fields. Others build the file bytes by hand to
 * reach values the toolkit would not write itself. Errors pile up in the shared context, so a test
 * that provokes one compares the whole list of codes and clears it before the next step.
 */
#include "ftk_record_cases.h"

#include <cmath>

using namespace ftktest;

namespace {

using FtkCamerasAndLights = FtkTest;

// Gives null when the lookup stores nothing, so a caller that follows the result at once relies on
// the object being there.
FtkChunk* ObjectNamed(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName) {
  FtkChunk* lObject = nullptr;
  FtkFindNamedObject(pContext, pDatabase, pName, &lObject);
  return lObject;
}

// Covers the defaults of a new camera, the chunks it becomes, a trip through a file, and the
// conversion between field of view and lens.
TEST_F(FtkCamerasAndLights, CameraRoundTripAndLens) {
  FtkCamera* lCamera = nullptr;
  FtkInitCamera(mContext, &lCamera);
  EXPECT_EQ(lCamera->mFov, 45.0f);
  EXPECT_EQ(lCamera->mTarget.mY, 1.0f);
  EXPECT_EQ(lCamera->mFarRange, 1000.0f);
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "Camera01");
  lCamera->mPosition = FtkPoint{0, -100, 20};
  lCamera->mRoll = 5;
  lCamera->mShowCone = 1;
  lCamera->mNearRange = 2;
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutCamera(mContext, lDatabase, lCamera);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lCameraChunk = ObjectNamed(mContext, lDatabase, "Camera01")->mChildren;
  // The cone chunk is there because mShowCone was set; a camera left at its defaults gets
  // CAM_RANGES alone, as the next test shows.
  EXPECT_EQ(ChildIds(lCameraChunk), (std::vector<uint32_t>{CAM_SEE_CONE, CAM_RANGES}));
  // The file stores a focal length instead of the field of view, and the product of the two is
  // 2400: 2400 / 45 = 53.3333.
  EXPECT_NEAR(static_cast<FtkNCamera*>(lCameraChunk->mData)->mFocalLength, 53.3333f, 1e-3);

  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  EXPECT_EQ(FtkGetCameraCount(mContext, lRead), 1u);
  FtkCamera* lBack = nullptr;
  FtkGetCamera(mContext, lRead, 0, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lBack->mName, "Camera01");
  EXPECT_EQ(lBack->mPosition.mY, -100.0f);
  EXPECT_EQ(lBack->mRoll, 5.0f);
  // Compared with a tolerance because the angle was divided into a focal length and back, while
  // the other fields are stored as they are.
  EXPECT_NEAR(lBack->mFov, 45.0f, 1e-4);
  EXPECT_EQ(lBack->mShowCone, 1);
  EXPECT_EQ(lBack->mNearRange, 2.0f);
  FtkReleaseDatabase(&lRead);

  // Lens 50 reads as 48; a lens of 0 keeps the default field of view.
  for (float lLens : {50.0f, 0.0f}) {
    // Both passes use the same file name, and reading leaves the file open, so the file of the
    // first pass is closed before it is written anew.
    FtkCloseAllFiles(mContext);
    std::string lObject = Bytes().Str("C").str() +
                          Chunk(N_CAMERA, Bytes().F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).F32(0).F32(lLens).str());
    ReadDatabaseFrom("lens.3ds", MeshFile(Chunk(NAMED_OBJECT, lObject)), &lRead);
    FtkGetCamera(mContext, lRead, 0, &lBack);
    // 2400 / 50 = 48. Dividing by a lens of 0 would give infinity, so that case must end at the
    // default of 45.
    EXPECT_EQ(lBack->mFov, lLens == 50.0f ? 48.0f : 45.0f);
    EXPECT_FALSE(std::isinf(lBack->mFov));
    FtkReleaseDatabase(&lRead);
  }
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseCamera(&lBack);
  FtkReleaseCamera(&lCamera);
  FtkReleaseDatabase(&lDatabase);
}

// Putting a camera under a name that is already present must replace the camera but keep what else
// hangs below the object. The second half checks which kinds of database accept cameras and
// lights.
TEST_F(FtkCamerasAndLights, CameraWrittenTwiceAndDatabaseKinds) {
  FtkCamera* lCamera = nullptr;
  FtkInitCamera(mContext, &lCamera);
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "Cam");
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutCamera(mContext, lDatabase, lCamera);
  // Stands for data the camera code does not produce itself; it must still be there after the
  // second put.
  FtkAddChildOfType(mContext, XDATA_SECTION, ObjectNamed(mContext, lDatabase, "Cam")->mChildren);
  FtkPutCamera(mContext, lDatabase, lCamera);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // The second put leaves one NAMED_OBJECT and a null chunk in the tree. Null chunks are not
  // written, so the file holds a single object.
  EXPECT_EQ(ChildIds(ChildOf(mContext, lDatabase->mRoot, MDATA)),
            (std::vector<uint32_t>{MESH_VERSION, NULL_CHUNK, NAMED_OBJECT}));
  EXPECT_EQ(ChildIds(ObjectNamed(mContext, lDatabase, "Cam")->mChildren),
            (std::vector<uint32_t>{CAM_RANGES, XDATA_SECTION}));
  const std::string lBytes = WriteDatabaseTo("twice.3ds", lDatabase);
  EXPECT_EQ(lBytes.find("Cam"), lBytes.rfind("Cam"));  // the name once
  FtkReleaseDatabase(&lDatabase);

  // A project file refuses a camera with ERR_WRONG_DATABASE but takes a light without an error; a
  // null database is an invalid argument instead.
  lDatabase = NewDatabase(mContext, FTK_DATABASE_PROJECT_FILE);
  FtkPutCamera(mContext, lDatabase, lCamera);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkClearErrors(mContext);
  FtkLight* lLight = nullptr;
  FtkInitLight(mContext, &lLight);
  FtkPutLight(mContext, lDatabase, lLight);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkPutLight(mContext, nullptr, lLight);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseLight(mContext, &lLight);
  FtkReleaseCamera(&lCamera);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkCamerasAndLights, DefaultOmniLightWritesFourChunks) {
  FtkLight* lLight = nullptr;
  FtkInitLight(mContext, &lLight);
  // The exclude list exists from the start with room for 5 names, while the missing mSpot is what
  // makes this an omni light.
  ASSERT_NE(lLight->mExcludes, nullptr);
  EXPECT_EQ(lLight->mExcludes->mCapacity, 5u);
  EXPECT_EQ(lLight->mSpot, nullptr);
  FtkCopyName(lLight->mName, sizeof(lLight->mName), "Omni");
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutLight(mContext, lDatabase, lLight);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lLightChunk = ObjectNamed(mContext, lDatabase, "Omni")->mChildren;
  EXPECT_EQ(ChildIds(lLightChunk),
            (std::vector<uint32_t>{COLOR_F, DL_OUTER_RANGE, DL_INNER_RANGE, DL_MULTIPLIER}));
  EXPECT_EQ(static_cast<FtkFloatRecord*>(ChildOf(mContext, lLightChunk, DL_OUTER_RANGE)->mData)->mValue, 100.0f);
  EXPECT_EQ(static_cast<FtkFloatRecord*>(ChildOf(mContext, lLightChunk, DL_INNER_RANGE)->mData)->mValue, 10.0f);
  EXPECT_EQ(static_cast<FtkFloatRecord*>(ChildOf(mContext, lLightChunk, DL_MULTIPLIER)->mData)->mValue, 1.0f);
  FtkReleaseLight(mContext, &lLight);
  FtkReleaseDatabase(&lDatabase);
  // The pointer was already released above, so this second release is refused as an invalid
  // argument.
  FtkReleaseLight(mContext, &lLight);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
}

TEST_F(FtkCamerasAndLights, SpotlightChildrenInOrderAndRoundTrip) {
  FtkLight* lLight = nullptr;
  FtkInitSpotlight(mContext, &lLight);
  ASSERT_NE(lLight->mSpot, nullptr);
  EXPECT_EQ(lLight->mSpot->mHotspot, 44.0f);
  EXPECT_EQ(lLight->mSpot->mShadowMapSize, 512);
  FtkCopyName(lLight->mName, sizeof(lLight->mName), "Spot");
  // Each of these flags adds a chunk of its own, DL_OFF and DL_ATTENUATE, which the default light
  // above does not have.
  lLight->mOff = lLight->mAttenuated = 1;
  FtkAddToStringList(mContext, lLight->mExcludes, "Box01");
  FtkAddToStringList(mContext, lLight->mExcludes, "Box02");
  FtkSpotlight* lSpot = lLight->mSpot;
  lSpot->mShadowed = 1;
  lSpot->mRayShadows = 1;
  lSpot->mLocalShadow = 1;
  lSpot->mShadowFilter = 5;
  lSpot->mRectangular = lSpot->mSeeCone = lSpot->mOvershoot = 1;
  lSpot->mProjector = 1;
  lSpot->mProjectorName = FtkStrDup("gobo.tga");
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutLight(mContext, lDatabase, lLight);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lLightChunk = ObjectNamed(mContext, lDatabase, "Spot")->mChildren;
  // Every excluded name gets its own DL_EXCLUDE, so two names give two chunks, and the spotlight
  // part comes last.
  EXPECT_EQ(ChildIds(lLightChunk),
            (std::vector<uint32_t>{COLOR_F, DL_OUTER_RANGE, DL_INNER_RANGE, DL_MULTIPLIER, DL_OFF, DL_ATTENUATE,
                                   DL_EXCLUDE, DL_EXCLUDE, DL_SPOTLIGHT}));
  // An aspect of 1 writes no DL_SPOT_ASPECT; roll and ray bias always.
  EXPECT_EQ(
      ChildIds(ChildOf(mContext, lLightChunk, DL_SPOTLIGHT)),
      (std::vector<uint32_t>{DL_SPOT_ROLL, DL_SHADOWED, DL_RAYSHAD, DL_RAY_BIAS, DL_LOCAL_SHADOW, DL_LOCAL_SHADOW2,
                             DL_SPOT_RECTANGULAR, DL_SEE_CONE, DL_SPOT_OVERSHOOT, DL_SPOT_PROJECTOR}));

  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  // A light with a spotlight part counts as a spotlight only, not as an omni light as well.
  EXPECT_EQ(FtkGetOmniLightCount(mContext, lRead), 0u);
  EXPECT_EQ(FtkGetSpotlightCount(mContext, lRead), 1u);
  FtkLight* lBack = nullptr;
  FtkGetSpotlight(mContext, lRead, 0, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  ASSERT_NE(lBack->mSpot, nullptr);
  EXPECT_EQ(lBack->mOff, 1);
  ASSERT_EQ(lBack->mExcludes->mCount, 2u);
  // The second name coming back second shows that the exclude list keeps its order through the
  // file.
  EXPECT_STREQ(lBack->mExcludes->mStrings[1], "Box02");
  EXPECT_EQ(lBack->mSpot->mShadowed, 1);
  EXPECT_EQ(lBack->mSpot->mLocalShadow, 1);
  EXPECT_EQ(lBack->mSpot->mShadowFilter, 5.0f);
  EXPECT_EQ(lBack->mSpot->mRayShadows, 1);
  EXPECT_EQ(lBack->mSpot->mOvershoot, 1);
  EXPECT_STREQ(lBack->mSpot->mProjectorName, "gobo.tga");
  FtkReleaseDatabase(&lRead);

  // An omni light read into a record with a spotlight part keeps that part.
  FtkLight* lOmni = nullptr;
  FtkInitLight(mContext, &lOmni);
  FtkCopyName(lOmni->mName, sizeof(lOmni->mName), "Omni");
  lOmni->mColor = FtkColor{1, 0, 0};
  FtkPutLight(mContext, lDatabase, lOmni);
  // Index 0 is the first omni light, although the database already holds the spotlight. lBack
  // still carries the spotlight read before, so this also shows what a reused record keeps: the
  // name, colour and exclude list are replaced, the spotlight part is not.
  FtkGetOmniLight(mContext, lDatabase, 0, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lBack->mName, "Omni");
  EXPECT_EQ(lBack->mColor.mRed, 1.0f);
  EXPECT_EQ(lBack->mExcludes->mCount, 0u);
  ASSERT_NE(lBack->mSpot, nullptr);
  EXPECT_STREQ(lBack->mSpot->mProjectorName, "gobo.tga");
  // Spotlights are indexed among spotlights only.
  FtkGetSpotlight(mContext, lDatabase, 0, &lBack);
  EXPECT_STREQ(lBack->mName, "Spot");
  EXPECT_EQ(FtkGetOmniLightCount(mContext, lDatabase), 1u);
  FtkReleaseLight(mContext, &lBack);
  FtkReleaseLight(mContext, &lOmni);
  FtkReleaseLight(mContext, &lLight);
  FtkReleaseDatabase(&lDatabase);
}

// Reads a light whose colour is stored as three bytes, then checks that a camera cannot be read
// from a light's object and that a material library has no lights to give.
TEST_F(FtkCamerasAndLights, LightsReadColour24AndRefuseOtherObjects) {
  std::string lObject =
      Bytes().Str("L").str() + Chunk(N_DIRECT_LIGHT, Bytes().F32(1).F32(2).F32(3).str() +
                                                         Chunk(COLOR_24, Bytes().U8(255).U8(0).U8(51).str()));
  FtkDatabase* lDatabase = nullptr;
  ReadDatabaseFrom("l.3ds", MeshFile(Chunk(NAMED_OBJECT, lObject)), &lDatabase);
  FtkLight* lLight = nullptr;
  FtkGetOmniLight(mContext, lDatabase, 0, &lLight);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(lLight->mPosition.mZ, 3.0f);
  EXPECT_EQ(lLight->mColor.mRed, 1.0f);
  // Bytes are scaled by 255: 255 becomes 1.0 and 51 becomes 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(lLight->mColor.mBlue, 0.2f);
  FtkChunk* lData = ChildOf(mContext, lDatabase->mRoot, MDATA);
  FtkCamera* lCamera = nullptr;
  // The object is a valid NAMED_OBJECT but holds a light, hence ERR_WRONG_OBJECT and not an
  // invalid argument.
  FtkReadCamera(mContext, ChildOf(mContext, lData, NAMED_OBJECT), &lCamera);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_OBJECT}));
  FtkClearErrors(mContext);
  FtkGetOmniLight(mContext, nullptr, 0, &lLight);
  // Cleared so that the exact list compared below holds only the error of the material library.
  FtkClearErrors(mContext);
  FtkDatabase* lLibrary = NewDatabase(mContext, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkGetSpotlight(mContext, lLibrary, 0, &lLight);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkReleaseDatabase(&lLibrary);
  FtkReleaseCamera(&lCamera);
  FtkReleaseLight(mContext, &lLight);
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
