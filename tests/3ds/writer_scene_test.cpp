// The 3DS writer: options, the node walk, lights, cameras, dummies, the
// keyframer, and round trips through the 3DS reader.
#include "writer_test_util.h"

#include <cmath>
#include <set>

namespace ftktest {
namespace {

using Writer3dsSceneTest = WriterTest;

// The KFHDR record of pDatabase (null when none).
FtkKfHdr* KeyframerHeader(FtkContext& pContext, FtkDatabase* pDatabase) {
  // The search result is not checked; lChunk starts as null and stays so when no KFHDR chunk is
  // found, which is how the null return comes about. Callers have to test the pointer before
  // reading the record.
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, KFHDR, &lChunk);
  return lChunk ? static_cast<FtkKfHdr*>(FtkReadChunkData(pContext, lChunk)) : nullptr;
}

// Returns -1 when the database has no mesh settings. The tests expect 1 or 1 / 2.54, so a missing
// record fails their comparison instead of passing for a scale. The scale is copied out before the
// settings are released.
float MasterScale(FtkContext& pContext, FtkDatabase* pDatabase) {
  FtkMeshSettings* lSettings = nullptr;
  FtkGetMeshSettings(pContext, pDatabase, &lSettings);
  const float lScale = lSettings ? lSettings->mMasterScale : -1.0f;
  FtkReleaseMeshSettings(&lSettings);
  return lScale;
}

// Keys pValues at frames 0, 1, ... (30 frames per second) on pCurve.
void SetKeys(KFCurve* pCurve, const std::vector<float>& pValues, int pStep = 1) {
  // ASSERT_NE leaves only this helper, so after a null curve the calling test still runs on. The
  // macro also needs a function that returns void.
  ASSERT_NE(pCurve, nullptr);
  // The keys go in between KeyModifyBegin and KeyModifyEnd, and by rising time, because
  // KeyAppendFast puts each one at the end of the curve without looking for its place.
  pCurve->KeyModifyBegin();
  for (size_t i = 0; i < pValues.size(); ++i) {
    KTime lTime;
    // pStep spreads the keys out: with a step of 2, the third value (i = 2) lands on frame 4. A
    // test that evaluates the curve later has to build its times with the same SetTime arguments.
    lTime.SetTime(0, 0, 0, static_cast<int>(i) * pStep, 0, 6);
    pCurve->KeyAppendFast(lTime, pValues[i]);
  }
  pCurve->KeyModifyEnd();
}

// The take has to be added and made current before the curves are fetched, since the returned node
// is whichever take is current. SetKeys then fills the curves of that take node.
KFbxTakeNode* AnimateNode(KFbxNode* pNode) {
  pNode->AddTakeNode("Take");
  pNode->SetCurrentTakeNode("Take");
  return pNode->GetCurrentTakeNode();
}

TEST_F(Writer3dsSceneTest, NoAnimationGivesLength100AndOneKey) {
  AddNode("Quad", NewQuad());
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  FtkKfHdr* lHeader = KeyframerHeader(mContext, lDatabase);
  ASSERT_NE(lHeader, nullptr);
  // The length is a fixed fallback here, not worked out from the keys: each track below has a
  // single key, yet the header says 100. AnimatedTracks covers the case where keys set the length.
  EXPECT_EQ(lHeader->mAnimLength, 100u);
  ObjectMotionRecord lMotion(mContext, lDatabase, 0);
  ASSERT_NE(lMotion.mRecord, nullptr);
  EXPECT_STREQ(lMotion->mNode.mName, "Quad");
  EXPECT_EQ(lMotion->mPosition.mKeyCount, 1u);
  EXPECT_EQ(lMotion->mRotation.mKeyCount, 1u);
  EXPECT_EQ(lMotion->mScale.mKeyCount, 1u);
  // Zero rotation: angle 0 about (-1, 0, 0); unit scale.
  EXPECT_FLOAT_EQ(lMotion->mRotation.mValues[0].mAngle, 0.0f);
  // With an angle of 0 the axis has no effect on the orientation, but the test still pins the
  // values that are written.
  EXPECT_FLOAT_EQ(lMotion->mRotation.mValues[0].mX, -1.0f);
  EXPECT_FLOAT_EQ(lMotion->mScale.mValues[0].mX, 1.0f);
}

TEST_F(Writer3dsSceneTest, AnimationRoundTrip) {
  KFbxNode* lNode = AddNode("Mover", NewQuad());
  KFbxTakeNode* lTake = AnimateNode(lNode);
  // Squares (0, 1, 4, ... 100) do not lie on a line, so a lost key shows up. Without the key at
  // frame 1, a straight line from 0 to 4 would give 2 there instead of 1.
  std::vector<float> lXs;
  for (int i = 0; i <= 10; ++i) lXs.push_back(static_cast<float>(i * i));
  SetKeys(lTake->GetTransformTranslationX(), lXs);
  // RESCALING is off for both the write and the read, so the translations can be compared
  // directly, with no unit factor between the scene and the file.
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "RESCALING", false); }));
  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(OutputPath(), [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }, lRead));
  KFbxNode* lReadNode = lRead->GetRootNode()->FindChild("Mover", true);
  ASSERT_NE(lReadNode, nullptr);
  KFbxTakeNode* lReadTake = lReadNode->GetCurrentTakeNode();
  ASSERT_NE(lReadTake, nullptr);
  KFCurve* lCurve = lReadTake->GetTransformTranslationX();
  ASSERT_NE(lCurve, nullptr);
  // Frames 0 to 10 inclusive make 11 keys, so none may be dropped or added on the way.
  ASSERT_EQ(lCurve->KeyGetCount(), 11);
  for (int i = 0; i <= 10; ++i) {
    KTime lTime;
    lTime.SetTime(0, 0, 0, i, 0, 6);
    // The curve is evaluated by time and not by key index, so a key with the right value on the
    // wrong frame fails too. The frame number is printed on failure.
    EXPECT_NEAR(lCurve->Evaluate(lTime), lXs[i], 1e-3) << i;
  }
}

// The target's position has to survive the axis change both ways: (1, 2, 3) becomes (1, -3, 2)
// under ConvertPoint, and the reader has to turn it back. The target must also come back as a node
// linked to the camera.
TEST_F(Writer3dsSceneTest, CameraTargetRoundTrip) {
  KFbxNode* lCamera = AddNode("Cam", KFbxCamera::Create(mManager, ""));
  lCamera->SetLclTranslation(fbxDouble3(0, 0, 10));
  KFbxNode* lAim = AddNode("Aim", KFbxCamera::Create(mManager, ""));
  lAim->SetLclTranslation(fbxDouble3(1, 2, 3));
  lCamera->SetLookAtTarget(lAim);
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "RESCALING", false); }));
  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(OutputPath(), [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }, lRead));
  KFbxNode* lReadCamera = lRead->GetRootNode()->FindChild("Cam", true);
  ASSERT_NE(lReadCamera, nullptr);
  EXPECT_NEAR(lReadCamera->GetLclTranslation()[2], 10.0, 1e-4);
  KFbxNode* lTarget = lReadCamera->GetLookAtTarget();
  ASSERT_NE(lTarget, nullptr);
  EXPECT_NEAR(lTarget->GetLclTranslation()[0], 1.0, 1e-4);
  EXPECT_NEAR(lTarget->GetLclTranslation()[1], 2.0, 1e-4);
  EXPECT_NEAR(lTarget->GetLclTranslation()[2], 3.0, 1e-4);
}

// The conversions are static and need no manager or scene, hence a plain TEST without the fixture.
TEST(Writer3dsConversion, PointsScalesAndRotations) {
  // Points map as (x, y, z) to (x, -z, y), so (1, 2, 3) becomes (1, -3, 2). The expected positions
  // in the other tests follow from this rule.
  const KgeTVector lPoint = KFbxWriter3DS::ConvertPoint(KgeTVector(1, 2, 3, 1));
  EXPECT_EQ(lPoint.x, 1.0);
  EXPECT_EQ(lPoint.y, -3.0);
  EXPECT_EQ(lPoint.z, 2.0);
  // A scale swaps Y and Z like a point but without the sign change, as a negated factor would
  // mirror the object: (1, 2, 3) gives y = 3 and z = 2.
  const KgeTVector lScale = KFbxWriter3DS::ConvertScale(KgeTVector(1, 2, 3, 1));
  EXPECT_EQ(lScale.y, 3.0);
  EXPECT_EQ(lScale.z, 2.0);
  // A turn about the scene's Y axis is a turn about the 3DS Z axis.
  const KgeTVector lRotation = KFbxWriter3DS::ConvertRotation(KgeTVector(0, 30, 0, 1));
  EXPECT_NEAR(lRotation.x, 0.0, 1e-9);
  EXPECT_NEAR(lRotation.y, 0.0, 1e-9);
  EXPECT_NEAR(lRotation.z, 30.0, 1e-9);
}

TEST_F(Writer3dsSceneTest, OptionsOfAnotherClassStillWrite) {
  AddNode("Quad", NewQuad());
  KFbxStreamOptions* lOther = KFbxStreamOptionsObjWriter::Create(mManager, "");
  ASSERT_TRUE(Write(lOther, OutputPath()));
  // Write returns true and still leaves an error behind, so the return value alone does not tell a
  // caller that the options were not used. The mesh count at the end shows that the file is
  // complete all the same.
  EXPECT_EQ(mWriter->GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  EXPECT_STREQ(mWriter->GetLastErrorString(), "Stream options not set");
  lOther->Destroy();
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, Written()), 1u);
}

TEST_F(Writer3dsSceneTest, MeshOffVisitsChildren) {
  KFbxNode* lMesh = AddNode("Quad", NewQuad());
  // The light hangs below a mesh that will be skipped, and a mesh hangs below the directional
  // light. This way the counts show both that the walk goes on below a skipped node and that MESH
  // off also holds at depth.
  AddNode("Omni", NewLight(KFbxLight::ePOINT), lMesh);
  KFbxNode* lDirectional = AddNode("Sun", NewLight(KFbxLight::eDIRECTIONAL));
  AddNode("Child", NewQuad(), lDirectional);
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "MESH", false); }));
  FtkDatabase* lDatabase = Written();
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 0u);
  // No dummy for the meshes; the directional light, which 3DS cannot hold,
  // is a dummy.
  EXPECT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 1u);
  // This one light is the child of the skipped quad; a walk that stopped at the quad would give 0.
  EXPECT_EQ(FtkGetOmniLightCount(mContext, lDatabase), 1u);
  EXPECT_EQ(FtkGetSpotlightCount(mContext, lDatabase), 0u);
  EXPECT_EQ(FtkGetOmniMotionCount(mContext, lDatabase), 1u);
}

TEST_F(Writer3dsSceneTest, ReferenceNodeAndMasterScale) {
  KFbxNode* lReference = AddNode("Fbx_Root");
  // A scene without this node gets a master scale of 1 / 2.54, as RescalingWithoutReferenceNode
  // shows. With the node's scaling of 2.54 the expected value is 2.54 / 2.54 = 1.
  lReference->SetLclScaling(fbxDouble3(2.54, 2.54, 2.54));
  KFbxNode* lQuad = AddNode("Quad", NewQuad(), lReference);
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  EXPECT_NEAR(MasterScale(mContext, lDatabase), 1.0f, 1e-6);
  // Neither the root nor the reference node is written; the mesh below the
  // reference node has no parent without REFERENCENODE.
  ASSERT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 1u);
  {
    // The inner block ends this record's life before the scene is written again and lDatabase is
    // replaced.
    ObjectMotionRecord lMotion(mContext, lDatabase, 0);
    EXPECT_STREQ(lMotion->mNode.mName, lQuad->GetName());
    EXPECT_STREQ(lMotion->mNode.mParent, "");
  }
  // With REFERENCENODE: the root is "$$$DUMMY" with instance "RootNode" (a
  // name that fits stays whole), and the mesh refers to it.
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "REFERENCENODE", true); }));
  // The pointer has to be fetched again, since the earlier one belongs to the first write.
  lDatabase = Written();
  // Three nodes give two records: the root and the mesh. The reference node itself still has none,
  // so the mesh's parent is the root and not "Fbx_Root".
  ASSERT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 2u);
  ObjectMotionRecord lRoot(mContext, lDatabase, 0);
  EXPECT_STREQ(lRoot->mNode.mName, "$$$DUMMY");
  EXPECT_STREQ(lRoot->mInstance, "RootNode");
  EXPECT_FLOAT_EQ(lRoot->mBoundMax.mX, 0.5f);
  ObjectMotionRecord lMesh(mContext, lDatabase, 1);
  // Dummies share the name "$$$DUMMY", so a parent reference adds a dot and the instance name to
  // tell one from another.
  EXPECT_STREQ(lMesh->mNode.mParent, "$$$DUMMY.RootNode");
}

TEST_F(Writer3dsSceneTest, RescalingWithoutReferenceNode) {
  AddNode("Quad", NewQuad());
  ASSERT_TRUE(WriteDefault());
  // 1 / 2.54 is about 0.3937. Turning RESCALING off below has to bring the factor back to exactly
  // 1.
  EXPECT_NEAR(MasterScale(mContext, Written()), 1.0 / 2.54, 1e-6);
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "RESCALING", false); }));
  EXPECT_FLOAT_EQ(MasterScale(mContext, Written()), 1.0f);
}

TEST_F(Writer3dsSceneTest, MeshBelowNullRefersToItsDummy) {
  KFbxNode* lGroup = AddNode("Group");
  AddNode("Quad", NewQuad(), lGroup);
  KFbxNode* lLight = AddNode("Lamp", NewLight(KFbxLight::ePOINT), lGroup);
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  // The two records are the dummy and the quad. The lamp's track is counted among the omni
  // motions, so it is fetched separately below.
  ASSERT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 2u);
  ObjectMotionRecord lDummy(mContext, lDatabase, 0);
  EXPECT_STREQ(lDummy->mNode.mName, "$$$DUMMY");
  EXPECT_STREQ(lDummy->mInstance, "Group");
  EXPECT_STREQ(lDummy->mNode.mParent, "");
  ObjectMotionRecord lMesh(mContext, lDatabase, 1);
  EXPECT_STREQ(lMesh->mNode.mParent, "$$$DUMMY.Group");
  FtkOmniMotion* lOmni = nullptr;
  FtkGetOmniMotion(mContext, lDatabase, 0, &lOmni);
  ASSERT_NE(lOmni, nullptr);
  EXPECT_STREQ(lOmni->mNode.mName, lLight->GetName());
  EXPECT_STREQ(lOmni->mNode.mParent, "$$$DUMMY.Group");
  // The checks above are EXPECTs, which let the test run on after a mismatch, so this release is
  // still reached. The ASSERT returns early only when there is nothing to release.
  FtkReleaseOmniMotion(&lOmni);
}

TEST_F(Writer3dsSceneTest, LightRecords) {
  // Defaults are set once the attribute is on its node.
  KFbxLight* lOmni = NewLight(KFbxLight::ePOINT);
  KFbxNode* lOmniNode = AddNode("Omni", lOmni);
  lOmni->SetDefaultColor(KgeTVector(1, 0.5, 0.25, 1));
  // An intensity is a percentage and the record holds a factor, so 50 is expected as a multiplier
  // of 0.5.
  lOmni->SetDefaultIntensity(50);
  lOmniNode->SetLclTranslation(fbxDouble3(1, 2, 3));
  KFbxLight* lSpot = NewLight(KFbxLight::eSPOT);
  AddNode("Spot", lSpot);
  lSpot->SetDefaultConeAngle(30);
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  FtkLight* lRecord = nullptr;
  FtkGetOmniLight(mContext, lDatabase, 0, &lRecord);
  ASSERT_NE(lRecord, nullptr);
  EXPECT_STREQ(lRecord->mName, "Omni");
  // The node at (1, 2, 3) is written as (1, -3, 2), by the same rule as ConvertPoint.
  EXPECT_FLOAT_EQ(lRecord->mPosition.mY, -3.0f);
  EXPECT_FLOAT_EQ(lRecord->mPosition.mZ, 2.0f);
  EXPECT_FLOAT_EQ(lRecord->mColor.mGreen, 0.5f);
  EXPECT_FLOAT_EQ(lRecord->mMultiplier, 0.5f);
  FtkReleaseLight(mContext, &lRecord);
  FtkGetSpotlight(mContext, lDatabase, 0, &lRecord);
  ASSERT_NE(lRecord, nullptr);
  ASSERT_NE(lRecord->mSpot, nullptr);
  // Hotspot and falloff hold the cone angle, as the keyframer does.
  EXPECT_FLOAT_EQ(lRecord->mSpot->mHotspot, 30.0f);
  EXPECT_FLOAT_EQ(lRecord->mSpot->mFalloff, 30.0f);
  FtkReleaseLight(mContext, &lRecord);

  // Names of 10 or more characters are cut to 10.
  KFbxWriter3DS lWriter(*mManager);
  // ExportOmniLight is called on a writer that has no file open and has not run a write, so the
  // name gets here at its full 16 characters and the cut to 10 is the work of this method alone.
  // The caller releases the light.
  FtkLight* lLong = lWriter.ExportOmniLight(lOmni, KgeTVector(), "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(lLong->mName, "ABCDEFGHIJ");
  FtkReleaseLight(mContext, &lLong);
}

TEST_F(Writer3dsSceneTest, TwoCamerasLeaveTheLastBackground) {
  KFbxCamera* lFirst = KFbxCamera::Create(mManager, "");
  KFbxCamera* lSecond = KFbxCamera::Create(mManager, "");
  AddNode("CamA", lFirst);
  AddNode("CamB", lSecond);
  // Pure red and pure blue share no channel, so a first camera that won, or a mix of the two,
  // would show up in the checks of mRed and mBlue.
  lFirst->SetDefaultBackgroundColor(KgeTVector(1, 0, 0, 1));
  lSecond->SetDefaultBackgroundColor(KgeTVector(0, 0, 1, 1));
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  // Only the background is a single record that the later camera overwrites; both cameras keep
  // their own object and their own motion.
  EXPECT_EQ(FtkGetCameraCount(mContext, lDatabase), 2u);
  FtkBackground* lBackground = nullptr;
  FtkGetBackground(mContext, lDatabase, &lBackground);
  ASSERT_NE(lBackground, nullptr);
  EXPECT_FLOAT_EQ(lBackground->mSolidColor.mRed, 0.0f);
  EXPECT_FLOAT_EQ(lBackground->mSolidColor.mBlue, 1.0f);
  FtkReleaseBackground(&lBackground);
  EXPECT_EQ(FtkGetCameraMotionCount(mContext, lDatabase), 2u);
}

// 3DS holds the horizontal angle across the picture: a camera holding its
// vertical angle is converted with the picture's aspect, as its resolution
// mode gives it, not with its film back's.
TEST_F(Writer3dsSceneTest, CameraLensAngleFollowsThePictureAspect) {
  // The ratio that makes 720 x 486 pixels fill a 4:3 picture: 1.3333 * 486 / 720 = 0.9. Without it
  // the picture's aspect would come out as 720 / 486, about 1.48.
  const double kNtsc = KFbxCamera::ComputePixelRatio(720, 486, 1.3333333333);
  const struct {
    const char* mLabel;
    double mVertical;
    KFbxCamera::ECameraAspectRatioMode mMode;
    // What the sizes mean depends on mMode. With a fixed width, mHeight is a fraction of the
    // width, so 0.5 gives an aspect of 1 / 0.5 = 2; with a fixed height, mWidth is a multiple of
    // the height, so 2.0 also gives 2. The other modes use width / height, times the pixel ratio.
    double mWidth, mHeight, mPixel;
    // Worked out as 2 * atan(tan(vertical / 2) * aspect). For "three by two": tan(18.925 degrees)
    // is 0.3429, times 1.5 is 0.5143, whose arc tangent is 27.22 degrees, so the lens angle is
    // 54.43.
    double mHorizontal;  // the lens angle written
  } kCases[] = {
      // Collada cameras: "yfov" with "aspect_ratio" (a window of that size).
      {"square", 37.0, KFbxCamera::eWINDOW_SIZE, 1.0, 1.0, 1.0, 37.0},
      {"three by two", 37.85, KFbxCamera::eWINDOW_SIZE, 1.5, 1.0, 1.0, 54.43},
      // A new camera's 320 x 200 window.
      {"new camera", 40.0, KFbxCamera::eWINDOW_SIZE, 320.0, 200.0, 1.0,
       2.0 * std::atan(std::tan(20.0 * M_PI / 180.0) * 1.6) * 180.0 / M_PI},
      // D1 NTSC: 720 x 486 pixels shown 4:3.
      {"fixed resolution", 40.0, KFbxCamera::eFIXED_RESOLUTION, 720.0, 486.0, kNtsc,
       2.0 * std::atan(std::tan(20.0 * M_PI / 180.0) * 1.3333333333) * 180.0 / M_PI},
      {"fixed ratio", 30.0, KFbxCamera::eFIXED_RATIO, 2.0, 1.0, 1.0,
       2.0 * std::atan(std::tan(15.0 * M_PI / 180.0) * 2.0) * 180.0 / M_PI},
      {"fixed width", 30.0, KFbxCamera::eFIXED_WIDTH, 640.0, 0.5, 1.0,
       2.0 * std::atan(std::tan(15.0 * M_PI / 180.0) * 2.0) * 180.0 / M_PI},
      {"fixed height", 30.0, KFbxCamera::eFIXED_HEIGHT, 2.0, 480.0, 1.0,
       2.0 * std::atan(std::tan(15.0 * M_PI / 180.0) * 2.0) * 180.0 / M_PI},
      // No picture size: the film back's proportions, 0.816 x 0.612.
      {"no picture size", 40.0, KFbxCamera::eWINDOW_SIZE, 0.0, 0.0, 1.0,
       2.0 * std::atan(std::tan(20.0 * M_PI / 180.0) * 0.816 / 0.612) * 180.0 / M_PI},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    KFbxNode* lNode = AddNode(lCase.mLabel, lCamera);
    // The vertical mode is what makes the angle set next a vertical one; the horizontal angle then
    // has to come from the picture's aspect.
    lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
    lCamera->SetDefaultFieldOfView(lCase.mVertical);
    lCamera->SetAspect(lCase.mMode, lCase.mWidth, lCase.mHeight);
    lCamera->SetPixelAspectRatio(lCase.mPixel);
    KFbxWriter3DS lWriter(*mManager);
    FtkCameraMotion* lMotion = lWriter.ExportCameraMotion(lNode);
    ASSERT_NE(lMotion, nullptr);
    ASSERT_EQ(lMotion->mFov.mKeyCount, 1u);
    // The tolerance leaves room for the two-decimal figures in the table, such as 54.43.
    EXPECT_NEAR(lMotion->mFov.mValues[0], lCase.mHorizontal, 0.005);
    // Without a target node the target is 10 units along the camera's +X.
    ASSERT_EQ(lMotion->mTarget.mPosition.mKeyCount, 1u);
    EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mX, 10.0f);
    FtkReleaseCameraMotion(&lMotion);
  }
}

TEST_F(Writer3dsSceneTest, AnimatedTracks) {
  KFbxNode* lNode = AddNode("Spin", NewQuad());
  KFbxTakeNode* lTake = AnimateNode(lNode);
  ASSERT_NE(lTake, nullptr);
  // Rotation about Y from 0 to 59 degrees over frames 0..59.
  std::vector<float> lAngles;
  for (int i = 0; i < 60; ++i) lAngles.push_back(static_cast<float>(i));
  SetKeys(lTake->GetTransformRotationY(), lAngles);
  // A single key on X only; Y and Z get no curve of their own, so their scale has to come from the
  // node's static value.
  SetKeys(lTake->GetTransformScalingX(), {0.0f});
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  // The length is the last keyed frame, 59, and not the number of keys, 60.
  EXPECT_EQ(KeyframerHeader(mContext, lDatabase)->mAnimLength, 59u);
  ObjectMotionRecord lMotion(mContext, lDatabase, 0);
  ASSERT_EQ(lMotion->mRotation.mKeyCount, 60u);
  // The position has no animation but still gets 60 keys: the tracks are sampled on every frame
  // from 0 to 59 and not copied key by key.
  ASSERT_EQ(lMotion->mPosition.mKeyCount, 60u);
  for (uint32_t k = 0; k < 60; ++k) EXPECT_EQ(lMotion->mRotation.mKeys[k].mFrame, k);
  // Key 0: no rotation; every later key one degree about the 3DS Z axis.
  EXPECT_FLOAT_EQ(lMotion->mRotation.mValues[0].mAngle, 0.0f);
  // Rotation keys hold the turn since the key before, not the total angle. Key 30 is therefore 30
  // - 29 = 1 degree, or 0.01745 radians, and not 30 degrees. Absolute values are compared because
  // negating both the angle and the axis describes the same turn.
  for (uint32_t k = 1; k < 60; ++k) {
    const FtkRotKey& lKey = lMotion->mRotation.mValues[k];
    EXPECT_NEAR(std::fabs(lKey.mAngle), M_PI / 180.0, 1e-4) << k;
    EXPECT_NEAR(lKey.mX, 0.0f, 1e-4);
    EXPECT_NEAR(lKey.mY, 0.0f, 1e-4);
    EXPECT_NEAR(std::fabs(lKey.mZ), 1.0f, 1e-4);
  }
  // Scaling X of 0 with Y and Z at their static 1 is kept; all-zero scale
  // becomes (1, 1, 1).
  EXPECT_FLOAT_EQ(lMotion->mScale.mValues[0].mX, 0.0f);
  KFbxWriter3DS lWriter(*mManager);
  FtkKeyHeader lKeys[1];
  FtkPoint lScale[1];
  KFCurve lZero;
  // The last argument is the number of samples, so both arrays need at least that many entries.
  // One empty curve serves for all three axes and makes every component 0.
  lWriter.SampleScaleTrack(lKeys, lScale, &lZero, &lZero, &lZero, 1);
  EXPECT_FLOAT_EQ(lScale[0].mX, 1.0f);
  EXPECT_FLOAT_EQ(lScale[0].mY, 1.0f);
  EXPECT_FLOAT_EQ(lScale[0].mZ, 1.0f);
  EXPECT_EQ(lKeys[0].mFlags, 7);
}

TEST_F(Writer3dsSceneTest, AnimatedCameraExportedTwiceGivesSameKeys) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lNode = AddNode("Cam", lCamera);
  KFbxTakeNode* lTake = AnimateNode(lNode);
  KFCurve* lFov = lTake->GetFieldOfView();
  // GTEST_SKIP returns from the test, so the null curve is never used below.
  if (!lFov) GTEST_SKIP() << "no field-of-view channel";
  SetKeys(lFov, {40.0f, 50.0f});
  KFbxWriter3DS lWriter(*mManager);
  ASSERT_TRUE(lWriter.FileCreate(OutputPath().c_str()));
  // A full write comes first, so both direct exports run on the writer as a write leaves it.
  ASSERT_TRUE(lWriter.Write(*mScene, nullptr));
  std::vector<float> lFirst, lSecond;
  // The same node is exported twice. The keys are copied out before each release, because the
  // arrays belong to the motion record.
  for (std::vector<float>* lKeys : {&lFirst, &lSecond}) {
    FtkCameraMotion* lMotion = lWriter.ExportCameraMotion(lNode);
    ASSERT_NE(lMotion, nullptr);
    for (uint32_t k = 0; k < lMotion->mFov.mKeyCount; ++k) lKeys->push_back(lMotion->mFov.mValues[k]);
    FtkReleaseCameraMotion(&lMotion);
  }
  // The exported angles are derived from the curve's values. Were the result stored back into the
  // scene's curve, the second export would convert an angle that was already converted and the
  // lists would differ; the check below looks at the curve itself.
  EXPECT_EQ(lFirst, lSecond);
  EXPECT_FLOAT_EQ(lFov->KeyGetValue(0), 40.0f);
}

TEST_F(Writer3dsSceneTest, UnwritablePathThenSuccess) {
  AddNode("Quad", NewQuad());
  mWriter.reset(new KFbxWriter3DS(*mManager));
  // The folder "missing" does not exist, so the file cannot be opened. The message checked next
  // ends in the system's own text for that error.
  EXPECT_FALSE(mWriter->FileCreate((mFolder / "missing/x.3ds").c_str()));
  EXPECT_STREQ(mWriter->GetLastErrorString(), "File not opened: No such file or directory");
  // After a failed FileCreate, Write has to report failure as well. The write that follows shows
  // that the same scene and manager can still be used.
  EXPECT_FALSE(mWriter->Write(*mScene, nullptr));
  ASSERT_TRUE(WriteDefault());
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, Written()), 1u);
}

TEST_F(Writer3dsSceneTest, OnlyTheWrittenSceneIsRenamed) {
  KFbxScene* lOther = KFbxScene::Create(mManager, "");
  // This node has the same manager as the written scene and a name of 17 characters, so shortening
  // that reached beyond the written scene would change it.
  KFbxNode* lKept = KFbxNode::Create(mManager, "AVeryLongNodeName");
  lOther->GetRootNode()->AddChild(lKept);
  AddNode("AnotherLongNodeName", NewQuad());
  AddNode("AnotherLongNodeName2", NewQuad());
  ASSERT_TRUE(WriteDefault());
  EXPECT_STREQ(lKept->GetName(), "AVeryLongNodeName");
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 2u);
  std::set<std::string> lNames;
  for (uint32_t i = 0; i < 2; ++i) {
    MeshRecord lMesh(mContext, lDatabase, i);
    lNames.insert(lMesh->mName);
  }
  // Both names begin with "Another", and the second gets a 1 appended to stay distinct. Comparing
  // sets leaves the order of the meshes open, and two equal names would collapse into one entry.
  EXPECT_EQ(lNames, (std::set<std::string>{"Another", "Another1"}));
}

TEST_F(Writer3dsSceneTest, ClashingNamesKeepEveryObject) {
  // The second "Box" cannot simply become "Box1", since a later node already has that name. The
  // two long names differ only in their 11th character, so a plain cut to 10 would make them
  // equal.
  for (const char* lName : {"Box", "Box", "Box1", "LongObjectA", "LongObjectB"}) AddNode(lName, NewQuad());
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 5u);
  std::set<std::string> lNames;
  for (uint32_t i = 0; i < 5; ++i) {
    MeshRecord lMesh(mContext, lDatabase, i);
    lNames.insert(lMesh->mName);
  }
  // The exact names are left open; the set has 5 entries only if no two meshes share a name.
  EXPECT_EQ(lNames.size(), 5u);
  EXPECT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 5u);
}

TEST_F(Writer3dsSceneTest, MotionNamesAreCutToTheirFields) {
  // Records built directly, without the shortening of a write.
  KFbxNode* lParent = AddNode("ParentNameOfTwentyFiveCh", NewQuad());
  KFbxNode* lChild = AddNode("ChildNameLongerThanTen", NewQuad(), lParent);
  KFbxWriter3DS lWriter(*mManager);
  FtkObjectMotion* lMotion = lWriter.ExportObjectMotion(lChild);
  ASSERT_NE(lMotion, nullptr);
  EXPECT_STREQ(lMotion->mNode.mName, "ChildNameL");
  // The parent field takes 20 characters where the name field takes 10. That leaves room for
  // "$$$DUMMY." (9 characters) and an instance name of 10. This parent is a mesh, so its own name
  // is used without the dummy prefix.
  EXPECT_STREQ(lMotion->mNode.mParent, "ParentNameOfTwentyFi");
  FtkReleaseObjectMotion(&lMotion);
  // A null node gives a null record, so there is nothing to release.
  EXPECT_EQ(lWriter.ExportObjectMotion(nullptr), nullptr);
}

TEST_F(Writer3dsSceneTest, SpotlightTargets) {
  // Without a target node: 10 units along the light's local -Y axis.
  KFbxNode* lFree = AddNode("Free", NewLight(KFbxLight::eSPOT));
  lFree->SetLclTranslation(fbxDouble3(1, 2, 3));
  KFbxWriter3DS lWriter(*mManager);
  FtkSpotMotion* lMotion = lWriter.ExportSpotMotion(lFree);
  ASSERT_NE(lMotion, nullptr);
  ASSERT_EQ(lMotion->mTarget.mPosition.mKeyCount, 1u);
  ASSERT_EQ(lMotion->mRoll.mKeyCount, 1u);
  EXPECT_FLOAT_EQ(lMotion->mRoll.mValues[0], 0.0f);
  // (1, 2 - 10, 3) written as (1, -3, -8).
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mX, 1.0f);
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mY, -3.0f);
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mZ, -8.0f);
  FtkReleaseSpotMotion(&lMotion);

  // With a target node below a null: its translation, and its parent's
  // dummy as its parent.
  KFbxNode* lGroup = AddNode("Aim");
  // A node without an attribute can still be a target. Its parent "Aim" has none either, so it is
  // referred to as a dummy, as in MeshBelowNullRefersToItsDummy.
  KFbxNode* lTarget = AddNode("Target", nullptr, lGroup);
  lTarget->SetLclTranslation(fbxDouble3(4, 5, 6));
  KFbxNode* lAimed = AddNode("Aimed", NewLight(KFbxLight::eSPOT));
  lAimed->SetLookAtTarget(lTarget);
  lMotion = lWriter.ExportSpotMotion(lAimed);
  ASSERT_NE(lMotion, nullptr);
  EXPECT_STREQ(lMotion->mTarget.mParent, "$$$DUMMY.Aim");
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mX, 4.0f);
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mY, -6.0f);
  EXPECT_FLOAT_EQ(lMotion->mTarget.mPosition.mValues[0].mZ, 5.0f);
  FtkReleaseSpotMotion(&lMotion);
}

TEST_F(Writer3dsSceneTest, RegisteredAsTheFormatWriter) {
  EXPECT_EQ(GetBuiltInWriterCreator(eFbxFormat3ds), &Create3dsWriter);
  // Through the exporter, with the writer's own default options.
  const int lFormat = GetIOPluginRegistry()->FindWriterByExtension("3ds");
  // A negative index means that no writer is registered for the extension; it must not reach
  // SetFileFormat.
  ASSERT_GE(lFormat, 0);
  AddNode("Quad", NewQuad());
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(lFormat);
  ASSERT_TRUE(lExporter->Initialize(OutputPath().c_str()));
  // The exporter has its writer once Initialize has run, so the type can be checked before
  // anything is exported.
  EXPECT_NE(dynamic_cast<KFbxWriter3DS*>(lExporter->GetWriter()), nullptr);
  ASSERT_TRUE(lExporter->Export(*mScene));
  lExporter->Destroy();
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, Written()), 1u);
}

TEST_F(Writer3dsSceneTest, RoundTripThroughTheReader) {
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "Red");
  lPhong->GetDiffuseColor().Set(fbxDouble3(1.0, 0.0, 0.0));
  KFbxMesh* lMesh = NewQuad();
  lMesh->AddMaterial(lPhong, 0);
  KFbxNode* lGroup = AddNode("Group");
  KFbxNode* lQuad = AddNode("Quad", lMesh, lGroup);
  lQuad->SetLclTranslation(fbxDouble3(1, 2, 3));
  KFbxLight* lLight = NewLight(KFbxLight::ePOINT);
  KFbxNode* lLamp = AddNode("Lamp", lLight);
  // The colour is set after AddNode, for the reason given in LightRecords.
  lLight->SetDefaultColor(KgeTVector(0, 1, 0, 1));
  lLamp->SetLclTranslation(fbxDouble3(5, 6, 7));
  AddNode("Cam", KFbxCamera::Create(mManager, ""));
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "RESCALING", false); }));
  // The root chunk's length is the file's size.
  const std::string lBytes = ReadFileBytes(OutputPath());
  // A chunk begins with a 2-byte id and a 4-byte length, so 6 bytes are needed before the length
  // can be read.
  ASSERT_GE(lBytes.size(), 6u);
  // The length is stored low byte first: 34 12 00 00 reads as 0x1234, or 4660. Each char is cast
  // to an unsigned type first, since a byte of 0x80 or more could otherwise extend its sign over
  // the higher bits; the top byte is widened to 32 bits so that the shift by 24 cannot overflow an
  // int.
  const uint32_t lLength = static_cast<uint8_t>(lBytes[2]) | static_cast<uint8_t>(lBytes[3]) << 8 |
                           static_cast<uint8_t>(lBytes[4]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(lBytes[5])) << 24;
  EXPECT_EQ(lLength, lBytes.size());

  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(OutputPath(), [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }, lRead));
  KFbxNode* lReadQuad = lRead->GetRootNode()->FindChild("Quad", true);
  ASSERT_NE(lReadQuad, nullptr);
  ASSERT_NE(lReadQuad->GetParent(), nullptr);
  // The reader names a dummy object's node by its instance name.
  EXPECT_STREQ(lReadQuad->GetParent()->GetName(), "Group");
  KFbxMesh* lReadMesh = dynamic_cast<KFbxMesh*>(lReadQuad->GetNodeAttribute());
  ASSERT_NE(lReadMesh, nullptr);
  // 3DS faces are triangles, so the one quad comes back as two polygons.
  EXPECT_EQ(lReadMesh->GetPolygonCount(), 2);
  // World positions survive: the mesh point (1, 1, 0) sits at (2, 3, 3).
  const fbxDouble3 lT = lReadQuad->GetLclTranslation();
  // The point is searched for and not taken by index, so the order of the vertices does not
  // matter. Adding the node's translation tests the final place, however the position is split
  // between node and mesh: (1, 1, 0) + (1, 2, 3) = (2, 3, 3).
  bool lFound = false;
  for (int i = 0; i < lReadMesh->GetControlPointsCount(); ++i) {
    const KgeTVector lP = lReadMesh->GetControlPoints()[i];
    if (std::fabs(lP.x + lT[0] - 2) < 1e-4 && std::fabs(lP.y + lT[1] - 3) < 1e-4 && std::fabs(lP.z + lT[2] - 3) < 1e-4)
      lFound = true;
  }
  EXPECT_TRUE(lFound);
  ASSERT_EQ(lReadMesh->GetMaterialCount(0), 1);
  EXPECT_STREQ(lReadMesh->GetMaterial(0, 0)->GetName(), "Red");
  KFbxNode* lReadLamp = lRead->GetRootNode()->FindChild("Lamp", true);
  ASSERT_NE(lReadLamp, nullptr);
  KFbxLight* lReadLight = dynamic_cast<KFbxLight*>(lReadLamp->GetNodeAttribute());
  ASSERT_NE(lReadLight, nullptr);
  KgeTVector lColor;
  lReadLight->GetDefaultColor(lColor);
  // y is the green channel, the only one set on the light that was written.
  EXPECT_NEAR(lColor.y, 1.0, 1e-6);
  EXPECT_NEAR(lReadLamp->GetLclTranslation()[0], 5.0, 1e-4);
  EXPECT_NEAR(lReadLamp->GetLclTranslation()[1], 6.0, 1e-4);
  EXPECT_NEAR(lReadLamp->GetLclTranslation()[2], 7.0, 1e-4);
  KFbxNode* lReadCam = lRead->GetRootNode()->FindChild("Cam", true);
  ASSERT_NE(lReadCam, nullptr);
  EXPECT_NE(dynamic_cast<KFbxCamera*>(lReadCam->GetNodeAttribute()), nullptr);
}

}  // namespace
}  // namespace ftktest
