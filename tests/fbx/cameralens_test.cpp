// A camera's optics through FBX 6 and FBX 5 files, binary and ASCII: the
// field of view, its axis, the focal length that agrees with them on the
// aperture, the aspect ratio and the clipping planes read back the same
// from every file; a second pass writes the same lens; and no write changes
// the scene it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx5writertesthelpers.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/nodes/kfbxnode.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The registry's FBX writers: FBX 6 binary and ASCII, FBX 5 binary and
// ASCII.
const int kFormats[] = {0, 1, kFbx5Binary, kFbx5Ascii};

class CameraLens : public WriterFbx5Test {
 protected:
  // "eye": a camera attached first, then given a 45 degree field of view
  // (vertical aperture, 35mm TV projection film), aspect 1.778, near 0.001
  // and far 25400; "wide": horizontal aperture, 60 degrees, aspect 1;
  // "long": the focal-length mode with 50 mm; "plain": a camera as made.
  void BuildScene() {
    KFbxCamera* lEye = KFbxCamera::Create(mManager, "");
    AddNode("eye", lEye)->SetLclTranslation(KgeTVector(-92.7, 63.6, 0.6, 0.0));
    lEye->SetDefaultFieldOfView(45.0);
    lEye->SetAspect(KFbxCamera::eFIXED_RATIO, 1.778, 1.0);
    lEye->SetNearPlane(0.001);
    lEye->SetFarPlane(25400.0);
    KFbxCamera* lWide = KFbxCamera::Create(mManager, "");
    AddNode("wide", lWide);
    lWide->SetApertureMode(KFbxCamera::eHORIZONTAL);
    lWide->SetDefaultFieldOfView(60.0);
    lWide->SetAspect(KFbxCamera::eFIXED_RATIO, 1.0, 1.0);
    KFbxCamera* lLong = KFbxCamera::Create(mManager, "");
    AddNode("long", lLong);
    lLong->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
    lLong->SetDefaultFocalLength(50.0);
    AddNode("plain", KFbxCamera::Create(mManager, ""));
  }

  KFbxCamera* ReadCamera(const char* pName) {
    KFbxNode* lNode = Find(mRead->GetRootNode(), pName);
    return lNode ? lNode->GetCamera() : nullptr;
  }
};

TEST_F(CameraLens, EveryFbxFileGivesBackTheSameOptics) {
  BuildScene();
  KFbxCamera* lEye = Find(mScene->GetRootNode(), "eye")->GetCamera();
  const double lEyeFocal = lEye->ComputeFocalLength(45.0);
  EXPECT_NEAR(lEyeFocal, 18.76, 0.01);
  struct Expected {
    const char* mName;
    int mMode;
    double mFieldOfView;
    double mFocalLength;
    double mAspectW;
    double mAspectH;
  };
  const Expected lExpected[] = {
      {"eye", KFbxCamera::eVERTICAL, 45.0, lEyeFocal, 1.778, 1.0},
      {"wide", KFbxCamera::eHORIZONTAL, 60.0,
       Find(mScene->GetRootNode(), "wide")->GetCamera()->ComputeFocalLength(60.0), 1.0, 1.0},
      {"long", KFbxCamera::eFOCAL_LENGTH,
       Find(mScene->GetRootNode(), "long")->GetCamera()->ComputeFieldOfView(50.0), 50.0, -1, -1}};
  for (int lFormat : kFormats) {
    SCOPED_TRACE("format " + std::to_string(lFormat));
    const std::string lName = "lens" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    ASSERT_TRUE(Import(lName)) << mImportError;
    for (const Expected& lCase : lExpected) {
      SCOPED_TRACE(lCase.mName);
      KFbxCamera* lRead = ReadCamera(lCase.mName);
      ASSERT_NE(lRead, nullptr);
      EXPECT_EQ(lRead->GetApertureMode(), lCase.mMode);
      EXPECT_NEAR(lRead->GetDefaultFieldOfView(), lCase.mFieldOfView, 1e-4 * lCase.mFieldOfView);
      EXPECT_NEAR(lRead->GetDefaultFocalLength(), lCase.mFocalLength, 1e-4 * lCase.mFocalLength);
      EXPECT_NEAR(lRead->FindProperty("FocalLength").GetDouble(), lCase.mFocalLength,
                  1e-4 * lCase.mFocalLength);
      // The two agree on the aperture read back.
      double lFieldOfView = 0.0;
      double lFocalLength = 0.0;
      lRead->ComputeLens(lFieldOfView, lFocalLength);
      EXPECT_NEAR(lFocalLength, lCase.mFocalLength, 1e-4 * lCase.mFocalLength);
      EXPECT_NEAR(lFieldOfView, lCase.mFieldOfView, 1e-4 * lCase.mFieldOfView);
      if (lCase.mAspectW > 0.0) {
        EXPECT_EQ(lRead->GetResolutionMode(), KFbxCamera::eFIXED_RATIO);
        EXPECT_NEAR(lRead->GetAspectW() / lRead->GetAspectH(), lCase.mAspectW / lCase.mAspectH,
                    1e-4);
      }
    }
    KFbxCamera* lReadEye = ReadCamera("eye");
    ASSERT_NE(lReadEye, nullptr);
    EXPECT_NEAR(lReadEye->GetNearPlane(), 0.001, 1e-7);
    EXPECT_NEAR(lReadEye->GetFarPlane(), 25400.0, 25400.0 * 1e-4);
  }
}

// The caller's scene as text: every property of every node, attribute and
// producer camera, and the default values of the nodes' default-take
// channels.
std::vector<std::string> SceneText(KFbxScene& pScene) {
  std::vector<std::string> lLines;
  std::vector<KFbxNode*> lNodes = {pScene.GetRootNode()};
  KFbxGlobalCameraSettings& lProducers = pScene.GetGlobalCameraSettings();
  for (KFbxNode* lProducer :
       {lProducers.GetNodeProducerPerspective(), lProducers.GetNodeProducerTop(),
        lProducers.GetNodeProducerFront()}) {
    if (lProducer) lNodes.push_back(lProducer);
  }
  for (size_t n = 0; n < lNodes.size(); ++n) {
    KFbxNode* lNode = lNodes[n];
    const std::string lOwner = lNode->GetName();
    for (int i = 0; i < lNode->GetChildCount(); ++i) lNodes.push_back(lNode->GetChild(i));
    for (const std::string& lLine : PropertyLines(*lNode)) lLines.push_back(lOwner + ": " + lLine);
    if (KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute()) {
      for (const std::string& lLine : PropertyLines(*lAttribute)) {
        lLines.push_back(lOwner + " attribute: " + lLine);
      }
    }
    lLines.push_back(lOwner + " visible " + std::to_string(lNode->GetVisibility()) + " shading " +
                     std::to_string(lNode->GetShadingMode()));
    for (int lSet : {0, 1}) {
      const KgeTVector lPre = lNode->GetPreRotation(lSet);
      const KgeTVector lPost = lNode->GetPostRotation(lSet);
      lLines.push_back(lOwner + " pivot set " + std::to_string(lSet) + " state " +
                       std::to_string(lNode->GetPivotState(lSet)) + " offsets " +
                       std::to_string(lPre[0]) + " " + std::to_string(lPre[1]) + " " +
                       std::to_string(lPre[2]) + " " + std::to_string(lPost[0]) + " " +
                       std::to_string(lPost[1]) + " " + std::to_string(lPost[2]));
    }
    KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    std::vector<KFCurveNode*> lChannels;
    if (lRoot) lChannels.push_back(lRoot);
    for (size_t c = 0; c < lChannels.size(); ++c) {
      for (int i = 0; i < lChannels[c]->GetCount(); ++i) lChannels.push_back(lChannels[c]->Get(i));
      if (KFCurve* lCurve = lChannels[c]->GetKFCurve()) {
        char lValue[32];
        std::snprintf(lValue, sizeof(lValue), "%.9g", lCurve->GetValue());
        lLines.push_back(lOwner + " channel " + lChannels[c]->GetName() + " " + lValue + " keys " +
                         std::to_string(lCurve->KeyGetCount()));
      }
    }
  }
  return lLines;
}

TEST_F(CameraLens, NoWriteChangesTheScene) {
  BuildScene();
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  KFbxNode* lLamp = AddNode("lamp", lLight);
  lLamp->SetRotationActive(true);
  lLamp->SetPostRotation(0, KgeTVector(-90.0, 0.0, 0.0, 0.0));
  // The default camera's curves: field of view 25.115 and its focal length
  // out of step with it, as a made camera has them.
  KFbxCamera* lBare = Find(mScene->GetRootNode(), "plain")->GetCamera();
  const double lBareFocal = lBare->GetDefaultFocalLength();
  const std::vector<std::string> lBefore = SceneText(*mScene);
  for (int lFormat : kFormats) {
    SCOPED_TRACE("format " + std::to_string(lFormat));
    ASSERT_TRUE(Export("same" + std::to_string(lFormat) + ".fbx", lFormat));
    EXPECT_EQ(SceneText(*mScene), lBefore);
    EXPECT_EQ(lBare->GetDefaultFocalLength(), lBareFocal);
  }
}

// Lenses whose following value, written in fifteen digits, differs from
// the one the fifteen-digit text of the leading value gives: every form's
// second pass writes the file the first wrote, and the lens read back
// agrees on the aperture (to what fifteen digits hold).
using CameraLensPasses = PassesTest<WriterFbx5Test>;

TEST_F(CameraLensPasses, TheSecondPassWritesTheSameLens) {
  struct Case {
    const char* mName;
    KFbxCamera::ECameraApertureMode mMode;
    double mValue;  // the field of view, or the focal length in its mode
    // A film width or height (inches) other than the camera's own; 0 keeps
    // it. Binary files of other programs hold them in single precision
    // (36 mm as 1.4173228740692139), with more digits than ASCII keeps.
    double mFilmWidth;
    double mFilmHeight;
  };
  const double kSingleWidth = static_cast<double>(1.41732283f);
  const double kSingleHeight = static_cast<double>(0.94488189f);
  const Case kCases[] = {
      {"horizontal", KFbxCamera::eHORIZONTAL, 20.006246913578025, 0.0, 0.0},
      {"vertical", KFbxCamera::eVERTICAL, 20.009370370367037, 0.0, 0.0},
      {"focal", KFbxCamera::eFOCAL_LENGTH, 30.009370370367037, 0.0, 0.0},
      {"singlewidth", KFbxCamera::eHORIZONTAL, 45.0, kSingleWidth, 0.0},
      {"singleheight", KFbxCamera::eVERTICAL, 45.0, 0.0, kSingleHeight},
      {"singlewidthfocal", KFbxCamera::eFOCAL_LENGTH, 43.4558439883016, kSingleWidth, 0.0}};
  EXPECT_EQ(kSingleWidth, 1.4173228740692139);
  for (const Case& lCase : kCases) {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    AddNode(lCase.mName, lCamera);
    lCamera->SetApertureMode(lCase.mMode);
    if (lCase.mFilmWidth > 0.0) lCamera->SetFilmWidth(lCase.mFilmWidth);
    if (lCase.mFilmHeight > 0.0) lCamera->SetFilmHeight(lCase.mFilmHeight);
    if (lCase.mMode == KFbxCamera::eFOCAL_LENGTH) {
      lCamera->SetDefaultFocalLength(lCase.mValue);
    } else {
      lCamera->SetDefaultFieldOfView(lCase.mValue);
    }
  }
  for (int lFormat : kFormats) {
    SCOPED_TRACE("format " + std::to_string(lFormat));
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      for (const Case& lCase : kCases) {
        SCOPED_TRACE(lCase.mName);
        KFbxNode* lNode = Find(pRead, lCase.mName);
        ASSERT_NE(lNode, nullptr);
        const KFbxCamera* lRead = lNode->GetCamera();
        ASSERT_NE(lRead, nullptr);
        if (lCase.mMode == KFbxCamera::eFOCAL_LENGTH) {
          EXPECT_NEAR(lRead->GetDefaultFocalLength(), lCase.mValue, 1e-12);
          EXPECT_NEAR(lRead->GetDefaultFieldOfView(),
                      lRead->ComputeFieldOfView(lRead->GetDefaultFocalLength()), 1e-11);
        } else {
          EXPECT_NEAR(lRead->GetDefaultFieldOfView(), lCase.mValue, 1e-12);
          EXPECT_NEAR(lRead->GetDefaultFocalLength(),
                      lRead->ComputeFocalLength(lRead->GetDefaultFieldOfView()), 1e-11);
        }
      }
    });
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
