// The 3DS reader's keyframer import into the take "default take".
#include "reader_test_util.h"

#include <cmath>

using namespace ftktest;

namespace {

const double kPi = 3.14159265358979323846;

class ReaderAnimation : public ReaderTest {
 public:
  // A file with the triangle "tri" and the object motion pMotion.
  std::string WriteObject(FtkObjectMotion* pMotion, const char* pName = "anim.3ds") {
    FileBuilder lFile(mContext);
    lFile.PutTriangle("tri");
    lFile.PutObjectMotion(pMotion);
    const std::string lPath = mFolder / pName;
    lFile.WriteTo(lPath);
    return lPath;
  }

  static KTime Seconds(double pSeconds) {
    KTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
  }

  // Reads pPath without rescaling.
  bool ReadUnscaled(const std::string& pPath, bool pAnimation = true, bool pFilter = false) {
    return Read(pPath, [&](KFbxStreamOptions& pOptions) {
      SetOption(pOptions, "RESCALING", false);
      SetOption(pOptions, "ANIMATION", pAnimation);
      SetOption(pOptions, "FILTER", pFilter);
    });
  }

  KFbxTakeNode* Take(const char* pNode) {
    KFbxNode* lNode = Node(pNode);
    return lNode ? lNode->GetCurrentTakeNode() : nullptr;
  }
};

// Keys at frames 0 and 30 give keys at 0 s and 1 s with converted values and
// the TCB parameters whose flags are set; a repeated frame is dropped and
// the keys after it packed.
TEST_F(ReaderAnimation, PositionKeysBecomeTimedTcbKeys) {
  FileBuilder lBuilder(mContext);
  FtkObjectMotion* lMotion = lBuilder.NewObjectMotion("tri");
  FtkInitObjectMotion(mContext, &lMotion, 4, 0, 0, 0, 0);
  const uint32_t lFrames[4] = {0, 30, 30, 60};
  for (int k = 0; k < 4; ++k) {
    lMotion->mPosition.mKeys[k].mFrame = lFrames[k];
    lMotion->mPosition.mValues[k] = FtkPoint{float(k), float(10 * k), float(100 * k)};
  }
  lMotion->mPosition.mKeys[1].mFlags = FTK_KEY_TENSION | FTK_KEY_BIAS;
  lMotion->mPosition.mKeys[1].mTension = 0.5f;
  lMotion->mPosition.mKeys[1].mContinuity = 0.25f;  // flag not set: 0
  lMotion->mPosition.mKeys[1].mBias = -0.5f;
  const std::string lPath = WriteObject(lMotion);
  ASSERT_TRUE(ReadUnscaled(lPath)) << Message();

  KFbxTakeNode* lTake = Take("tri");
  ASSERT_NE(lTake, nullptr);
  EXPECT_STREQ(lTake->GetName(), "default take");
  KFCurve* lX = lTake->GetTransformTranslationX();
  KFCurve* lY = lTake->GetTransformTranslationY();
  KFCurve* lZ = lTake->GetTransformTranslationZ();
  ASSERT_NE(lX, nullptr);
  ASSERT_EQ(lX->KeyGetCount(), 3);
  ASSERT_EQ(lY->KeyGetCount(), 3);
  ASSERT_EQ(lZ->KeyGetCount(), 3);
  EXPECT_EQ(lX->KeyGetTime(0).Get(), 0);
  EXPECT_EQ(lX->KeyGetTime(1).Get(), Seconds(1.0).Get());
  EXPECT_EQ(lX->KeyGetTime(2).Get(), Seconds(2.0).Get());
  // (x, y, z) becomes (x, z, -y); the key of the repeated frame is gone.
  EXPECT_EQ(lX->KeyGetValue(1), 1.0f);
  EXPECT_EQ(lY->KeyGetValue(1), 100.0f);
  EXPECT_EQ(lZ->KeyGetValue(1), -10.0f);
  EXPECT_EQ(lX->KeyGetValue(2), 3.0f);
  EXPECT_EQ(lX->KeyGetTangentMode(1), KFCURVE_TANGENT_TCB);
  EXPECT_EQ(lX->KeyGetDataRaw(1, KFCURVEKEY_TCB_TENSION), 0.5f);
  EXPECT_EQ(lX->KeyGetDataRaw(1, KFCURVEKEY_TCB_CONTINUITY), 0.0f);
  EXPECT_EQ(lX->KeyGetDataRaw(1, KFCURVEKEY_TCB_BIAS), -0.5f);

  // The take spans the keys.
  KFbxTakeInfo* lInfo = mScene->GetTakeInfo("default take");
  ASSERT_NE(lInfo, nullptr);
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStart().Get(), 0);
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStop().Get(), Seconds(2.0).Get());
}

// Rotation keys are increments: two keys of 30 degrees about the 3DS z axis
// give keys about the scene's y axis, the second twice the first.
TEST_F(ReaderAnimation, RotationKeysAccumulate) {
  for (double lDegrees : {30.0, 90.0}) {
    SCOPED_TRACE(lDegrees);
    FtkClearErrors(mContext);
    FileBuilder lBuilder(mContext);
    FtkObjectMotion* lMotion = lBuilder.NewObjectMotion("tri");
    FtkInitObjectMotion(mContext, &lMotion, 0, 2, 0, 0, 0);
    lMotion->mRotation.mKeys[1].mFrame = 10;
    for (int k = 0; k < 2; ++k) {
      lMotion->mRotation.mValues[k] = FtkRotKey{float(lDegrees * kPi / 180.0), 0, 0, 1};
    }
    const std::string lPath = WriteObject(lMotion);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions&) {}, lScene)) << Message();
    KFbxTakeNode* lTake = lScene->GetRootNode()->FindChild("tri")->GetCurrentTakeNode();
    KFCurve* lCurves[3] = {lTake->GetTransformRotationX(), lTake->GetTransformRotationY(),
                           lTake->GetTransformRotationZ()};
    for (KFCurve* lCurve : lCurves) {
      ASSERT_NE(lCurve, nullptr);
      ASSERT_EQ(lCurve->KeyGetCount(), 2);
    }
    // Each key's rotation is a turn about y by -(n x the angle).
    for (int k = 0; k < 2; ++k) {
      KgeMatrix lMatrix;
      EulerXYZToMatrix(lMatrix, lCurves[0]->KeyGetValue(k), lCurves[1]->KeyGetValue(k), lCurves[2]->KeyGetValue(k));
      KgeMatrix lExpected;
      EulerXYZToMatrix(lExpected, 0.0, -(k + 1) * lDegrees, 0.0);
      for (int i = 0; i < 12; ++i) EXPECT_NEAR(lMatrix.m[i], lExpected.m[i], 1e-5) << k << " " << i;
    }
    if (lDegrees == 30.0) {
      EXPECT_NEAR(lCurves[1]->KeyGetValue(0), -30.0, 1e-4);
      EXPECT_NEAR(lCurves[1]->KeyGetValue(1), -60.0, 1e-4);
      EXPECT_NEAR(lCurves[0]->KeyGetValue(1), 0.0, 1e-4);
    }
  }
}

// A track of one key, or any track without the animation option, sets only
// defaults: the node's local transform and the curves' values, no keys.
TEST_F(ReaderAnimation, SingleKeysAndTheAnimationOptionGiveDefaults) {
  FileBuilder lBuilder(mContext);
  FtkObjectMotion* lMotion = lBuilder.NewObjectMotion("tri");
  FtkInitObjectMotion(mContext, &lMotion, 1, 1, 2, 0, 0);
  lMotion->mPosition.mValues[0] = FtkPoint{1, 2, 3};
  lMotion->mRotation.mValues[0] = FtkRotKey{float(kPi / 2), 0, 0, 1};
  lMotion->mScale.mKeys[1].mFrame = 20;
  lMotion->mScale.mValues[0] = FtkPoint{2, 3, 4};
  lMotion->mScale.mValues[1] = FtkPoint{5, 6, 7};
  const std::string lPath = WriteObject(lMotion);

  for (bool lAnimation : {true, false}) {
    SCOPED_TRACE(lAnimation);
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadUnscaled(lPath, lAnimation)) << Message();
    KFbxNode* lNode = Node("tri");
    const fbxDouble3 lTranslation = lNode->GetLclTranslation();
    EXPECT_EQ(lTranslation[0], 1.0);
    EXPECT_EQ(lTranslation[1], 3.0);
    EXPECT_EQ(lTranslation[2], -2.0);
    EXPECT_NEAR(lNode->GetLclRotation()[1], -90.0, 1e-4);
    KFbxTakeNode* lTake = lNode->GetCurrentTakeNode();
    EXPECT_EQ(lTake->GetTransformTranslationX()->KeyGetCount(), 0);
    EXPECT_EQ(lTake->GetTransformTranslationZ()->GetValue(), -2.0f);
    EXPECT_EQ(lTake->GetTransformRotationX()->KeyGetCount(), 0);
    // Scale: (x, z, y); two keys animate only with the option.
    KFCurve* lScaleY = lTake->GetTransformScalingY();
    if (lAnimation) {
      ASSERT_EQ(lScaleY->KeyGetCount(), 2);
      EXPECT_EQ(lScaleY->KeyGetValue(1), 7.0f);
    } else {
      EXPECT_EQ(lScaleY->KeyGetCount(), 0);
      EXPECT_EQ(lNode->GetLclScaling()[1], 4.0);
    }
  }
}

// Lights: one-key colour and hotspot tracks give one key at time 0; a
// spotlight without hotspot values gets 45; the intensity is 100 times the
// multiplier of the light record of the motion's name.
TEST_F(ReaderAnimation, LightTracksAndIntensity) {
  FileBuilder lFile(mContext);
  lFile.PutOmni("o1", 0.5f);
  lFile.PutOmni("o2", 2.0f);
  lFile.PutSpot("spot", 1.5f);
  FtkOmniMotion* lOmni = nullptr;
  FtkInitOmniMotion(mContext, &lOmni, 1, 1);
  FtkCopyName(lOmni->mNode.mName, sizeof(lOmni->mNode.mName), "o2");
  lOmni->mColor.mValues[0] = FtkColor{0.25f, 0.5f, 0.75f};
  FtkPutOmniMotion(mContext, lFile.Database(), lOmni);
  FtkReleaseOmniMotion(&lOmni);
  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(mContext, &lSpot, 1, 0, 0, 0, 0, 1);
  FtkCopyName(lSpot->mNode.mName, sizeof(lSpot->mNode.mName), "spot");
  lSpot->mTarget.mPosition.mValues[0] = FtkPoint{0, 10, 0};
  FtkPutSpotMotion(mContext, lFile.Database(), lSpot);
  FtkReleaseSpotMotion(&lSpot);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "lights.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(ReadUnscaled(lPath)) << Message();

  // Only the keyframer's motion o2 makes a node; its intensity is its own.
  EXPECT_EQ(Node("o1"), nullptr);
  KFbxLight* lO2 = Node("o2")->GetLight();
  ASSERT_NE(lO2, nullptr);
  EXPECT_NEAR(lO2->GetDefaultIntensity(), 200.0, 1e-6);
  KFCurve* lGreen = Take("o2")->GetColorY();
  ASSERT_NE(lGreen, nullptr);
  ASSERT_EQ(lGreen->KeyGetCount(), 1);
  EXPECT_EQ(lGreen->KeyGetTime(0).Get(), 0);
  EXPECT_EQ(lGreen->KeyGetValue(0), 0.5f);
  KgeTVector lColor;
  lO2->GetDefaultColor(lColor);
  EXPECT_NEAR(lColor.y, 0.5, 1e-6);

  KFbxLight* lSpotLight = Node("spot")->GetLight();
  ASSERT_NE(lSpotLight, nullptr);
  EXPECT_NEAR(lSpotLight->GetDefaultIntensity(), 150.0, 1e-6);
  // Without hotspot or colour values: the light record's (hotspot 44, the
  // toolkit's grey).
  EXPECT_NEAR(lSpotLight->GetDefaultConeAngle(), 44.0, 1e-6);
  KFCurve* lCone = Take("spot")->GetConeAngle();
  ASSERT_NE(lCone, nullptr);
  ASSERT_EQ(lCone->KeyGetCount(), 1);
  EXPECT_EQ(lCone->KeyGetValue(0), 44.0f);
  lSpotLight->GetDefaultColor(lColor);
  EXPECT_NEAR(lColor.x, 0.708852, 1e-6);
  // The target's position: (0, 10, 0) becomes (0, 0, -10).
  ASSERT_NE(Node("spot.Target"), nullptr);
  EXPECT_EQ(Node("spot.Target")->GetLclTranslation()[2], -10.0);
}

// Cameras: field of view and roll tracks, the target's position; a target
// without parent name stands in the world. The file's horizontal field of
// view is kept as the camera's horizontal one.
TEST_F(ReaderAnimation, CameraTracksAndTargetParent) {
  FileBuilder lFile(mContext);
  lFile.PutTriangle("base");
  lFile.PutCamera("cam");
  lFile.PutObjectMotion(lFile.NewObjectMotion("base"));
  FtkCameraMotion* lCamera = nullptr;
  FtkInitCameraMotion(mContext, &lCamera, 1, 2, 1, 1);
  FtkCopyName(lCamera->mNode.mName, sizeof(lCamera->mNode.mName), "cam");
  FtkCopyName(lCamera->mNode.mParent, sizeof(lCamera->mNode.mParent), "base");
  lCamera->mFov.mKeys[1].mFrame = 15;
  lCamera->mFov.mValues[0] = 30.0f;
  lCamera->mFov.mValues[1] = 60.0f;
  lCamera->mRoll.mValues[0] = 12.0f;
  FtkPutCameraMotion(mContext, lFile.Database(), lCamera);
  FtkReleaseCameraMotion(&lCamera);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "camera.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(ReadUnscaled(lPath)) << Message();

  KFbxNode* lCam = Node("cam");
  ASSERT_NE(lCam, nullptr);
  EXPECT_EQ(lCam->GetParent(), Node("base"));
  EXPECT_EQ(Node("cam.Target")->GetParent(), mScene->GetRootNode());
  KFCurve* lFov = Take("cam")->GetFieldOfView();
  ASSERT_NE(lFov, nullptr);
  ASSERT_EQ(lFov->KeyGetCount(), 2);
  EXPECT_EQ(lFov->KeyGetTime(1).Get(), Seconds(0.5).Get());
  KFbxCamera* lOptics = lCam->GetCamera();
  ASSERT_NE(lOptics, nullptr);
  // 3DS holds the horizontal angle: the camera keeps it as its own.
  EXPECT_EQ(lOptics->GetApertureMode(), KFbxCamera::eHORIZONTAL);
  EXPECT_NEAR(lFov->KeyGetValue(1), 60.0, 1e-4);
  // The camera's own values are the first key's: 30 degrees across, the
  // focal length of that angle.
  EXPECT_NEAR(lOptics->GetDefaultFieldOfViewX(), 30.0, 1e-4);
  EXPECT_NEAR(lOptics->GetDefaultFieldOfView(), 30.0, 1e-4);
  EXPECT_NEAR(lOptics->GetDefaultFocalLength(), lOptics->ComputeFocalLength(lOptics->GetDefaultFieldOfView()), 1e-4);
  KFCurve* lFocal = Take("cam")->GetFocalLength();
  ASSERT_NE(lFocal, nullptr);
  EXPECT_NEAR(lFocal->KeyGetValue(1), lOptics->ComputeFocalLength(60.0), 1e-3);
  KFCurve* lRoll = Take("cam")->GetRoll();
  ASSERT_NE(lRoll, nullptr);
  ASSERT_EQ(lRoll->KeyGetCount(), 1);
  EXPECT_EQ(lRoll->KeyGetValue(0), 12.0f);
  EXPECT_NEAR(lCam->GetCamera()->GetDefaultRoll(), 12.0, 1e-6);
}

// With "FILTER" the key reducer merges the keys of a straight motion.
TEST_F(ReaderAnimation, FilterReducesKeys) {
  FileBuilder lBuilder(mContext);
  FtkObjectMotion* lMotion = lBuilder.NewObjectMotion("tri");
  FtkInitObjectMotion(mContext, &lMotion, 7, 0, 0, 0, 0);
  for (int k = 0; k < 7; ++k) {
    lMotion->mPosition.mKeys[k].mFrame = static_cast<uint32_t>(10 * k);
    lMotion->mPosition.mValues[k] = FtkPoint{float(k), 0, 0};
  }
  const std::string lPath = WriteObject(lMotion);
  ASSERT_TRUE(ReadUnscaled(lPath, true, false)) << Message();
  EXPECT_EQ(Take("tri")->GetTransformTranslationX()->KeyGetCount(), 7);
  mScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadUnscaled(lPath, true, true)) << Message();
  EXPECT_LT(Take("tri")->GetTransformTranslationX()->KeyGetCount(), 7);
}

}  // namespace
