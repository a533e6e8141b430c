// The 3DS reader's scene build: options, nodes, names, hierarchy, scale
// factor, reference node and the take.
#include "reader_test_util.h"

#include <cmath>

using namespace ftktest;

namespace {

using ReaderScene = ReaderTest;

// Frames at 30 frames per second.
KTime Frame(int pFrame) {
  KTime lTime;
  lTime.SetTime(0, 0, 0, pFrame, 0, 6);
  return lTime;
}

// A file without keyframer data gives one node per object, all under the
// root, and the take "default take" from frame 0 to frame 150.
TEST_F(ReaderScene, FileWithoutKeyframerGivesOneNodePerObjectUnderTheRoot) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("tri");
  lFile.PutOmni("omni");
  lFile.PutSpot("spot");
  lFile.PutCamera("cam");
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "objects.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxNode* lRoot = mScene->GetRootNode();
  std::vector<std::string> lNames;
  for (int i = 0; i < lRoot->GetChildCount(); ++i) lNames.push_back(lRoot->GetChild(i)->GetName());
  EXPECT_EQ(lNames, (std::vector<std::string>{"tri", "omni", "spot", "spot.Target", "cam", "cam.Target"}));

  ASSERT_NE(Node("tri")->GetMesh(), nullptr);
  EXPECT_EQ(Node("tri")->GetMesh()->GetPolygonCount(), 1);
  ASSERT_NE(Node("omni")->GetLight(), nullptr);
  EXPECT_EQ(Node("omni")->GetLight()->GetLightType(), KFbxLight::ePOINT);
  ASSERT_NE(Node("spot")->GetLight(), nullptr);
  EXPECT_EQ(Node("spot")->GetLight()->GetLightType(), KFbxLight::eSPOT);
  EXPECT_NE(Node("spot.Target")->GetMarker(), nullptr);
  EXPECT_EQ(Node("spot")->GetLookAtTarget(), Node("spot.Target"));
  EXPECT_EQ(Node("spot")->GetPostTargetRotation().z, 90.0);
  ASSERT_NE(Node("cam")->GetCamera(), nullptr);
  EXPECT_EQ(Node("cam")->GetLookAtTarget(), Node("cam.Target"));
  EXPECT_NE(Node("cam.Target")->GetMarker(), nullptr);

  KFbxTakeInfo* lTake = mScene->GetTakeInfo("default take");
  ASSERT_NE(lTake, nullptr);
  EXPECT_EQ(lTake->mLocalTimeSpan.GetStart().Get(), Frame(0).Get());
  EXPECT_EQ(lTake->mLocalTimeSpan.GetStop().Get(), Frame(150).Get());
  EXPECT_EQ(lTake->mReferenceTimeSpan.GetStop().Get(), Frame(150).Get());
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "default take");
}

// "LIGHT", "CAMERA" and "MESH" off: no lights or cameras at all, mesh nodes
// without attributes.
TEST_F(ReaderScene, OptionsLeaveOutLightsCamerasAndMeshes) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("tri");
  lFile.PutOmni("omni");
  lFile.PutCamera("cam");
  const std::string lPath = mFolder / "options.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) {
    SetOption(pOptions, "LIGHT", false);
    SetOption(pOptions, "CAMERA", false);
    SetOption(pOptions, "MESH", false);
  })) << Message();
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  ASSERT_NE(Node("tri"), nullptr);
  EXPECT_EQ(Node("tri")->GetNodeAttribute(), nullptr);
  EXPECT_EQ(Node("omni"), nullptr);
  EXPECT_EQ(Node("cam"), nullptr);
}

// The scale factor: 2.54 with "RESCALING", times a master scale above 0;
// 1 without. Positions of control points and camera planes follow it.
TEST_F(ReaderScene, ScaleFactorComesFromRescalingAndMasterScale) {
  struct Case {
    float mMasterScale;
    bool mRescaling;
    double mScale;
  };
  const Case lCases[] = {{2.0f, true, 5.08}, {0.0f, true, 2.54}, {1.0f, false, 1.0}, {-3.0f, true, 2.54}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mMasterScale);
    FtkClearErrors(mContext);
    FileBuilder lFile(mContext);
    lFile.PutTriangle("tri");
    lFile.PutCamera("cam");
    lFile.PutMasterScale(lCase.mMasterScale);
    const std::string lPath = mFolder / "scale.3ds";
    lFile.WriteTo(lPath);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(lPath, [&](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", lCase.mRescaling); },
                     lScene))
        << Message();
    KFbxNode* lTri = lScene->GetRootNode()->FindChild("tri");
    ASSERT_NE(lTri, nullptr);
    // The 3DS point (1, 0, 0) stays on x; (0, 1, 0) goes to -z.
    const KgeTVector* lPoints = lTri->GetMesh()->GetControlPoints();
    EXPECT_NEAR(lPoints[1].x, lCase.mScale, 1e-6);
    EXPECT_NEAR(lPoints[2].z, -lCase.mScale, 1e-6);
    KFbxCamera* lCamera = lScene->GetRootNode()->FindChild("cam")->GetCamera();
    EXPECT_NEAR(lCamera->GetNearPlane(), 10.0 * lCase.mScale, 1e-4);
    EXPECT_NEAR(lCamera->GetFarPlane(), 1000.0 * lCase.mScale, 1e-2);
  }
}

// "REFERENCENODE": one "Fbx_Root" node scaled (s, s, s) above everything,
// geometry and positions unscaled.
TEST_F(ReaderScene, ReferenceNodeCarriesTheScale) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("tri");
  lFile.PutMasterScale(2.0f);
  FtkObjectMotion* lMotion = lFile.NewObjectMotion("tri");
  lMotion->mPivot = FtkPoint{1, 2, 3};
  lFile.PutObjectMotion(lMotion);
  const std::string lPath = mFolder / "reference.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "REFERENCENODE", true); }))
      << Message();
  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 1);
  KFbxNode* lReference = lRoot->GetChild(0);
  EXPECT_STREQ(lReference->GetName(), "Fbx_Root");
  const fbxDouble3 lScaling = lReference->GetLclScaling();
  EXPECT_NEAR(lScaling[0], 5.08, 1e-6);
  EXPECT_NEAR(lScaling[1], 5.08, 1e-6);
  EXPECT_NEAR(lScaling[2], 5.08, 1e-6);
  ASSERT_EQ(lReference->GetChildCount(), 1);
  // The pivot (1, 2, 3) becomes (1, 3, -2) and moves the points unscaled.
  const KgeTVector* lPoints = lReference->GetChild(0)->GetMesh()->GetControlPoints();
  EXPECT_NEAR(lPoints[1].x, 0.0, 1e-6);
  EXPECT_NEAR(lPoints[1].y, -3.0, 1e-6);
  EXPECT_NEAR(lPoints[1].z, 2.0, 1e-6);

  // Without the option the pivot is scaled with the points.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions&) {}, lScene)) << Message();
  const KgeTVector* lScaled = lScene->GetRootNode()->FindChild("tri")->GetMesh()->GetControlPoints();
  EXPECT_NEAR(lScaled[1].x, 0.0, 1e-6);
  EXPECT_NEAR(lScaled[1].y, -3.0 * 5.08, 1e-5);
}

// Names: an instance gives "name.instance"; a camera its node and
// "name.Target".
TEST_F(ReaderScene, InstancesAndTargetsAreNamedAfterTheObject) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("box");
  lFile.PutObjectMotion(lFile.NewObjectMotion("box"));
  lFile.PutObjectMotion(lFile.NewObjectMotion("box", "b2"));
  const std::string lPath = mFolder / "instances.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath)) << Message();
  ASSERT_NE(Node("box"), nullptr);
  ASSERT_NE(Node("box.b2"), nullptr);
  // Each instance has a mesh of its own.
  ASSERT_NE(Node("box")->GetMesh(), nullptr);
  ASSERT_NE(Node("box.b2")->GetMesh(), nullptr);
  EXPECT_NE(Node("box")->GetMesh(), Node("box.b2")->GetMesh());
  EXPECT_EQ(Node("box.b2")->GetMesh()->GetControlPointsCount(), 3);
}

// Two instances of one mesh with different pivots: each node's points are
// moved by its own pivot only.
TEST_F(ReaderScene, InstancesWithTheirOwnPivotsDoNotShiftEachOther) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("box");
  FtkObjectMotion* lFirst = lFile.NewObjectMotion("box");
  lFirst->mPivot = FtkPoint{1, 0, 0};
  lFile.PutObjectMotion(lFirst);
  FtkObjectMotion* lSecond = lFile.NewObjectMotion("box", "b2");
  lSecond->mPivot = FtkPoint{0, 0, 1};
  lFile.PutObjectMotion(lSecond);
  const std::string lPath = mFolder / "pivots.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }))
      << Message();
  const KgeTVector* lA = Node("box")->GetMesh()->GetControlPoints();
  const KgeTVector* lB = Node("box.b2")->GetMesh()->GetControlPoints();
  EXPECT_DOUBLE_EQ(lA[0].x, -1.0);
  EXPECT_DOUBLE_EQ(lA[0].y, 0.0);
  EXPECT_DOUBLE_EQ(lB[0].x, 0.0);
  EXPECT_DOUBLE_EQ(lB[0].y, -1.0);
}

// Parents are found by name among the nodes of this read only; a parent
// name naming no node of the file goes under the root, also when another
// scene of the manager has a node of that name.
TEST_F(ReaderScene, ParentsAreFoundAmongTheNodesOfTheFile) {
  KFbxScene* lOther = KFbxScene::Create(mManager, "other");
  KFbxNode* lStranger = KFbxNode::Create(mManager, "cam");
  lOther->GetRootNode()->AddChild(lStranger);

  FileBuilder lFile(mContext);
  lFile.PutTriangle("a");
  lFile.PutTriangle("b");
  lFile.PutTriangle("c");
  lFile.PutCamera("cam");
  lFile.PutObjectMotion(lFile.NewObjectMotion("a"));
  lFile.PutObjectMotion(lFile.NewObjectMotion("b", "", "a"));
  FtkCameraMotion* lCamera = nullptr;
  FtkInitCameraMotion(mContext, &lCamera, 0, 0, 0, 0);
  FtkCopyName(lCamera->mNode.mName, sizeof(lCamera->mNode.mName), "cam");
  FtkPutCameraMotion(mContext, lFile.Database(), lCamera);
  FtkReleaseCameraMotion(&lCamera);
  lFile.PutObjectMotion(lFile.NewObjectMotion("c", "", "cam"));
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "parents.3ds";
  lFile.WriteTo(lPath);

  // Without cameras the file has no node "cam": c goes under the root.
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "CAMERA", false); })) << Message();
  ASSERT_NE(Node("b"), nullptr);
  EXPECT_EQ(Node("b")->GetParent(), Node("a"));
  ASSERT_NE(Node("c"), nullptr);
  EXPECT_EQ(Node("c")->GetParent(), mScene->GetRootNode());
  EXPECT_EQ(lStranger->GetChildCount(), 0);

  // With cameras, c goes under the file's camera.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions&) {}, lScene)) << Message();
  KFbxNode* lC = lScene->GetRootNode()->FindChild("c");
  ASSERT_NE(lC, nullptr);
  ASSERT_NE(lC->GetParent(), nullptr);
  EXPECT_STREQ(lC->GetParent()->GetName(), "cam");
  EXPECT_NE(lC->GetParent(), lStranger);
  EXPECT_EQ(lStranger->GetChildCount(), 0);
}

// The scene's ambient light comes from the mesh settings with "AMBIENT
// LIGHT", black without.
TEST_F(ReaderScene, AmbientLightFollowsItsOption) {
  FileBuilder lFile(mContext);
  FtkMeshSettings* lSettings = nullptr;
  FtkInitMeshSettings(mContext, &lSettings);
  lSettings->mAmbientLight = FtkColor{0.25f, 0.5f, 0.75f};
  FtkPutMeshSettings(mContext, lFile.Database(), lSettings);
  FtkReleaseMeshSettings(&lSettings);
  lFile.PutTriangle("tri");
  const std::string lPath = mFolder / "ambient.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath)) << Message();
  const KgeRGBAVector lOn = mScene->GetGlobalLightSettings().GetAmbientColor();
  EXPECT_NEAR(lOn.green, 0.5, 0.01);
  EXPECT_EQ(lOn.alpha, 1.0);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "AMBIENT LIGHT", false); }, lScene));
  const KgeRGBAVector lOff = lScene->GetGlobalLightSettings().GetAmbientColor();
  EXPECT_EQ(lOff.red, 0.0);
  EXPECT_EQ(lOff.green, 0.0);
  EXPECT_EQ(lOff.alpha, 1.0);
}

// Cameras: horizontal aperture; the field of view comes from the keyframer,
// 45 without one.
TEST_F(ReaderScene, CamerasGetApertureModeAndTheDefaultFieldOfView) {
  FileBuilder lFile(mContext);
  lFile.PutCamera("cam", 60.0f);
  const std::string lPath = mFolder / "camera.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxCamera* lCamera = Node("cam")->GetCamera();
  ASSERT_NE(lCamera, nullptr);
  // Without a field-of-view track the record's 60 degrees across, kept as
  // the camera's horizontal angle with its focal length; the vertical one
  // of its film back beside it.
  EXPECT_EQ(lCamera->GetApertureMode(), KFbxCamera::eHORIZONTAL);
  EXPECT_NEAR(lCamera->GetDefaultFieldOfView(), 60.0, 1e-4);
  EXPECT_NEAR(lCamera->GetDefaultFieldOfViewX(), 60.0, 1e-4);
  const double lAspect = lCamera->GetFilmWidth() * lCamera->GetFilmSqueezeRatio() / lCamera->GetFilmHeight();
  EXPECT_NEAR(lCamera->GetDefaultFieldOfViewY(), 2.0 * std::atan(std::tan(M_PI / 6.0) / lAspect) * 180.0 / M_PI,
              1e-4);
  EXPECT_NEAR(lCamera->GetDefaultFocalLength(), lCamera->ComputeFocalLength(lCamera->GetDefaultFieldOfView()), 1e-4);
}

// The option "TAKE NAME" receives the take's name; options of another class
// give error 6 and the read goes on.
TEST_F(ReaderScene, TakeNameOptionAndForeignOptions) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("tri");
  const std::string lPath = mFolder / "take.3ds";
  lFile.WriteTo(lPath);

  KFbxReader3DS lReader(*mManager);
  ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
  KFbxStreamOptions* lOptions = lReader.GetReadOptions();
  ASSERT_NE(lOptions, nullptr);
  ASSERT_TRUE(lReader.Read(*mScene, lOptions));
  KString lTake;
  lOptions->GetOption("TAKE NAME").Get(&lTake, eFbxString);
  EXPECT_STREQ(lTake.Buffer(), "default take");
  lOptions->Destroy();
  lReader.FileClose();

  KFbxReader3DS lOther(*mManager);
  ASSERT_TRUE(lOther.FileOpen(lPath.c_str()));
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  EXPECT_TRUE(lOther.Read(*lScene, nullptr));
  EXPECT_EQ(lOther.GetLastErrorID(), KFbxReader::eStreamOptionsNotSet);
  EXPECT_NE(lScene->GetRootNode()->FindChild("tri"), nullptr);
}

// A project file reads like a mesh file; a spotlight with a projector gets
// its file as gobo.
TEST_F(ReaderScene, ProjectFilesAndSpotlightProjectors) {
  FtkDatabase* lProject = FtkTest::NewDatabase(mContext, FTK_DATABASE_PROJECT_FILE);
  FileBuilder lFile(mContext);
  FtkMeshObject* lMesh = lFile.NewTriangle("tri");
  FtkPutMeshObject(mContext, lProject, lMesh);
  FtkReleaseMeshObject(&lMesh);
  FtkLight* lSpot = nullptr;
  FtkInitSpotlight(mContext, &lSpot);
  FtkCopyName(lSpot->mName, sizeof(lSpot->mName), "spot");
  lSpot->mSpot->mProjector = 1;
  lSpot->mSpot->mProjectorName = FtkStrDup("gobo.bmp");
  FtkPutLight(mContext, lProject, lSpot);
  FtkReleaseLight(mContext, &lSpot);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lBytes = WriteDatabaseTo("project.prj", lProject);
  FtkReleaseDatabase(&lProject);
  ASSERT_FALSE(lBytes.empty());

  ASSERT_TRUE(Read(mFolder / "project.prj")) << Message();
  ASSERT_NE(Node("tri"), nullptr);
  EXPECT_NE(Node("tri")->GetMesh(), nullptr);
  ASSERT_NE(Node("spot"), nullptr);
  ASSERT_NE(Node("spot")->GetLight(), nullptr);
  EXPECT_STREQ(Node("spot")->GetLight()->GetGoboFileName(), "gobo.bmp");
}

}  // namespace
