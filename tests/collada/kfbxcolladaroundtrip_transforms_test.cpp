// Transforms, cameras and lights through a written document, judged as
// another program sees them: global matrices at the take's start and at
// every key, where cameras and lights look, and the cameras' optics and the
// lights' values; and documents in the form other programs write joints.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladarotation.h"
#include "collada_pose_test_util.h"
#include "collada_writer_test_util.h"
#include "core/base/krotation.h"
#include "core/model/kfbxproperty.h"
#include "io/plugins/kfbximporter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxtakestart.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The key times of the take the scene made in code animates.
const double kKeySeconds[] = {0.0, 0.5, 2.0};

// Poses one fixed scene of joints, cameras and lights and checks where everything stands and looks
// after one or more trips through a document. The round-trip tests call BuildScene first, then
// Export, then ReadBack, all on the scene and manager of the base fixture. BuildScene uses Joint
// for the skeleton and Key for the curves, and ExpectSamePlacements then compares two scenes node
// by node at given times. The expected placements come from the source scene itself, not from a
// table of numbers.
class ColladaPoseRoundTripTest : public ColladaWriterTest {
 protected:
  // Value i goes to kKeySeconds[i], so at most three values may be passed. Interpolation and
  // tangents are left as KeyAppendFast sets them.
  static void Key(KFCurve* pCurve, const std::vector<float>& pValues) {
    ASSERT_NE(pCurve, nullptr);
    for (size_t i = 0; i < pValues.size(); ++i) pCurve->KeyAppendFast(SecondsTime(kKeySeconds[i]), pValues[i]);
  }
  // A null pParent makes the joint the root of the skeleton. pPre turns the joint's frame before
  // its own rotation, and it counts only because the rotation is made active at the end.
  KFbxNode* Joint(const char* pName, KFbxNode* pParent, const KgeTVector& pTranslation, const KgeTVector& pPre) {
    KFbxNode* lNode = AddNode(pName, pParent);
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "");
    lSkeleton->SetSkeletonType(pParent ? KFbxSkeleton::eLIMB_NODE : KFbxSkeleton::eROOT);
    lNode->SetNodeAttribute(lSkeleton);
    lNode->SetLclTranslation(pTranslation);
    lNode->SetPreRotation(0, pPre);
    lNode->SetRotationActive(true);
    return lNode;
  }

  // The scene of the round trips: a three-joint skeleton with
  // pre-rotations (the middle joint animated), a camera and a spot light
  // turned by post-rotations as a common animation package keeps them, each
  // with animated rotations and a child, a camera of aspect 1.778 with near
  // and far planes of 0.001 and 25400, a camera and a directional light
  // without post-rotation, a point light.
  void BuildScene() {
    KFbxNode* lJoint1 = Joint("joint1", nullptr, KgeTVector(0, 0, 0, 0), KgeTVector(0, 0, 90, 0));
    KFbxNode* lJoint2 = Joint("joint2", lJoint1, KgeTVector(0, 1, 0, 0), KgeTVector(0, 30, 0, 0));
    Joint("joint3", lJoint2, KgeTVector(0, 2, 0, 0), KgeTVector(10, 0, -20, 0));
    lJoint2->SetLclRotation(KgeTVector(5, 0, 0, 0));
    // Only Z is keyed. The 5 degrees about X and the pre-rotation of 30 about Y are static, so at
    // 0.5 s the pose combines them with a Z of 45.
    Key(Take(lJoint2)->GetTransformRotationZ(), {0.0f, 45.0f, -30.0f});

    KFbxNode* lCam = AddNode("Cam");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lCam->SetNodeAttribute(lCamera);
    lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
    lCamera->SetDefaultFieldOfView(30.0);
    // Computed from the same 30 degrees as the field of view, and after the aperture mode is set,
    // because the mode decides which side of the film the angle spans.
    lCamera->SetDefaultFocalLength(lCamera->ComputeFocalLength(30.0));
    lCam->SetLclTranslation(KgeTVector(1, 2, 3, 0));
    lCam->SetLclRotation(KgeTVector(-10, 20, 0, 0));
    // FBX cameras look along +X, and a post-rotation is applied inverted: -90 degrees here act as
    // +90 about Y, which carries +X to -Z, the direction in which a Collada camera looks.
    lCam->SetPostRotation(0, KgeTVector(0, -90, 0, 0));
    lCam->SetRotationActive(true);
    Key(Take(lCam)->GetTransformRotationY(), {20.0f, 60.0f, 90.0f});
    // The child has an offset and a turn of its own, so a wrong frame handed down by the camera
    // would displace it even where the camera's own view is right.
    KFbxNode* lCamChild = AddNode("CamChild", lCam);
    lCamChild->SetNodeAttribute(KFbxNull::Create(mManager, ""));
    lCamChild->SetLclTranslation(KgeTVector(0.5, 0, -2, 0));
    lCamChild->SetLclRotation(KgeTVector(0, 15, 0, 0));

    KFbxNode* lWide = AddNode("Wide");
    KFbxCamera* lWideCamera = KFbxCamera::Create(mManager, "");
    lWide->SetNodeAttribute(lWideCamera);
    lWideCamera->SetAspect(KFbxCamera::eFIXED_RESOLUTION, 1920.0, 1080.0);
    lWideCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
    lWideCamera->SetDefaultFieldOfView(45.0);
    // A film of 1.417 by 0.797 has about the ratio of 1920 by 1080, 1.778. The horizontal angle is
    // the one set, and the vertical one follows from the ratio.
    lWideCamera->SetFilmWidth(1.417);
    lWideCamera->SetFilmHeight(0.797);
    lWideCamera->SetDefaultFocalLength(lWideCamera->ComputeFocalLength(45.0));
    lWideCamera->SetNearPlane(0.001);
    lWideCamera->SetFarPlane(25400.0);
    lWide->SetLclTranslation(KgeTVector(-92.7, 63.6, 0.6, 0));

    KFbxNode* lBare = AddNode("PlainCam");
    KFbxCamera* lBareCamera = KFbxCamera::Create(mManager, "");
    lBare->SetNodeAttribute(lBareCamera);
    lBareCamera->SetAspect(KFbxCamera::eFIXED_RATIO, 1.0, 1.0);
    lBareCamera->SetApertureMode(KFbxCamera::eHORIZONTAL_AND_VERTICAL);
    // This mode keeps an angle for each axis, so both are set; with the aspect of 1 to 1 they are
    // equal.
    lBareCamera->SetDefaultFieldOfViewX(50.0);
    lBareCamera->SetDefaultFieldOfViewY(50.0);
    lBareCamera->SetDefaultFocalLength(lBareCamera->ComputeFocalLength(50.0));
    lBare->SetLclRotation(KgeTVector(10, 20, 30, 0));
    // All three axes are turned above, so the rotation order shows in the result; with a single
    // axis any order would give the same.
    lBare->SetRotationOrder(0, 4);
    lBare->SetRotationActive(true);

    KFbxNode* lSpot = AddNode("Spot");
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lSpot->SetNodeAttribute(lLight);
    lLight->SetLightType(KFbxLight::eSPOT);
    lLight->SetDefaultColor(KgeTVector(0.148, 0.095, 0.44, 0));
    lLight->SetDefaultIntensity(80.0);
    lLight->SetDefaultConeAngle(35.0);
    lLight->SetDecayType(2);
    lSpot->SetLclTranslation(KgeTVector(0, 10, 0, 0));
    // FBX lights shine along -Y. Applied inverted, these -90 degrees turn by +90 about X and carry
    // -Y to -Z, where a Collada light shines.
    lSpot->SetPostRotation(0, KgeTVector(-90, 0, 0, 0));
    lSpot->SetRotationActive(true);
    KFbxTakeNode* lSpotTake = Take(lSpot);
    Key(lSpotTake->GetTransformRotationX(), {-90.0f, -45.0f, -60.0f});
    // Intensity, red and cone angle each start at their static value. Green and blue get no keys
    // and stay at 0.095 and 0.44.
    Key(lSpotTake->GetIntensity(), {80.0f, 100.0f, 20.0f});
    Key(lSpotTake->GetColorX(), {0.148f, 1.0f, 0.5f});
    Key(lSpotTake->GetConeAngle(), {35.0f, 50.0f, 20.0f});
    KFbxNode* lSpotChild = AddNode("SpotChild", lSpot);
    lSpotChild->SetLclTranslation(KgeTVector(1, 2, 3, 0));

    KFbxNode* lSun = AddNode("Sun");
    KFbxLight* lSunLight = KFbxLight::Create(mManager, "");
    lSun->SetNodeAttribute(lSunLight);
    lSunLight->SetLightType(KFbxLight::eDIRECTIONAL);
    lSun->SetLclRotation(KgeTVector(30, 0, 10, 0));
    // Turning about a point one unit along X moves the node although it has no translation, so its
    // position depends on the pivot coming through.
    lSun->SetRotationPivot(0, KgeTVector(1, 0, 0, 0));
    lSun->SetRotationActive(true);

    KFbxNode* lLamp = AddNode("Lamp");
    KFbxLight* lLampLight = KFbxLight::Create(mManager, "");
    lLamp->SetNodeAttribute(lLampLight);
    lLampLight->SetLightType(KFbxLight::ePOINT);
    lLampLight->SetDecayType(1);
    lLamp->SetLclTranslation(KgeTVector(4, 5, 6, 0));

    KFbxTakeInfo lInfo;
    lInfo.mName = "Take 001";
    lInfo.mLocalTimeSpan.Set(SecondsTime(0.0), SecondsTime(2.0));
    lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    mScene->SetCurrentTake("Take 001");  // false: not every object has the take
  }

  // Every node of pExpected's tree has its placement in pActual at the
  // take's start and at each key.
  void ExpectSamePlacements(KFbxScene& pExpected, KFbxScene& pActual, const std::vector<double>& pSeconds) {
    // Walks the tree with a stack of its own instead of recursion. The order of visits does not
    // matter, as each node is looked up by name; names must therefore be unique in the scene.
    std::vector<KFbxNode*> lPending{pExpected.GetRootNode()};
    int lCount = 0;
    while (!lPending.empty()) {
      KFbxNode* lNode = lPending.back();
      lPending.pop_back();
      for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
      if (lNode == pExpected.GetRootNode()) continue;
      KFbxNode* lBack = pActual.FindNodeByName(lNode->GetName());
      ASSERT_NE(lBack, nullptr) << lNode->GetName();
      ++lCount;
      for (double lSeconds : pSeconds) {
        ExpectSamePlacement(lNode, lBack, SecondsTime(lSeconds),
                            std::string(lNode->GetName()) + " at " + std::to_string(lSeconds));
      }
    }
    // A tree with nothing below its root would pass the loop without a single comparison.
    EXPECT_GT(lCount, 0);
  }
};

TEST_F(ColladaPoseRoundTripTest, SceneMadeInCodeKeepsPlacementsViewsAndOptics) {
  BuildScene();
  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  // 1.0 s is no key: it lies between those at 0.5 and 2.0 s and tests the interpolated pose.
  ExpectSamePlacements(*mScene, *lBack, {0.0, 0.5, 1.0, 2.0});

  for (const char* lName : {"Cam", "Wide", "PlainCam"}) {
    KFbxNode* lBackNode = lBack->FindNodeByName(lName);
    ASSERT_NE(lBackNode, nullptr) << lName;
    ExpectSameOptics(mScene->FindNodeByName(lName)->GetCamera(), lBackNode->GetCamera(), lName);
  }
  // Each camera keeps the axis of its field of view.
  for (const char* lName : {"Cam", "Wide", "PlainCam"}) {
    EXPECT_EQ(lBack->FindNodeByName(lName)->GetCamera()->GetApertureMode(),
              mScene->FindNodeByName(lName)->GetCamera()->GetApertureMode())
        << lName;
  }
  // The aspect ratio of 1.778 comes back, and with it the vertical angle.
  KFbxCamera* lWide = lBack->FindNodeByName("Wide")->GetCamera();
  // Only the ratio is compared, because Collada stores an aspect ratio and not a width and a
  // height.
  EXPECT_NEAR(lWide->GetAspectW() / lWide->GetAspectH(), 1920.0 / 1080.0, 1e-6);
  EXPECT_NEAR(lWide->GetNearPlane(), 0.001, 1e-9);
  EXPECT_NEAR(lWide->GetFarPlane(), 25400.0, 1e-6);

  KFbxLight* lSpot = lBack->FindNodeByName("Spot")->GetLight();
  ASSERT_NE(lSpot, nullptr);
  EXPECT_EQ(lSpot->GetLightType(), KFbxLight::eSPOT);
  KgeTVector lColor;
  lSpot->GetDefaultColor(lColor);
  EXPECT_NEAR(lColor[0], 0.148, 1e-6);
  EXPECT_NEAR(lColor[1], 0.095, 1e-6);
  EXPECT_NEAR(lColor[2], 0.44, 1e-6);
  EXPECT_NEAR(lSpot->GetDefaultIntensity(), 80.0, 1e-4);
  EXPECT_NEAR(lSpot->GetDefaultConeAngle(), 35.0, 1e-5);
  // Starts at a value unlike the expected 2, so a Get that stores nothing fails the check. Further
  // down, the 2 left over does the same for the lamp's 1.
  int32_t lDecay = 0;
  lSpot->FindProperty("DecayType").Get(&lDecay, eFbxEnum);
  EXPECT_EQ(lDecay, 2);
  lBack->FindNodeByName("Lamp")->GetLight()->FindProperty("DecayType").Get(&lDecay, eFbxEnum);
  EXPECT_EQ(lDecay, 1);
  // The light's curves, key by key.
  KFbxTakeNode* lTake = lBack->FindNodeByName("Spot")->GetCurrentTakeNode();
  ASSERT_NE(lTake, nullptr);
  KFbxTakeNode* lSource = mScene->FindNodeByName("Spot")->GetCurrentTakeNode();
  for (auto lGet : {&KFbxTakeNode::GetIntensity, &KFbxTakeNode::GetColorX, &KFbxTakeNode::GetConeAngle}) {
    KFCurve* lExpected = (lSource->*lGet)();
    KFCurve* lActual = (lTake->*lGet)();
    ASSERT_NE(lActual, nullptr);
    ASSERT_EQ(lActual->KeyGetCount(), lExpected->KeyGetCount());
    for (int k = 0; k < lExpected->KeyGetCount(); ++k) {
      EXPECT_EQ(lActual->KeyGetTime(k).Get(), lExpected->KeyGetTime(k).Get());
      EXPECT_TRUE(Close(lActual->KeyGetValue(k), lExpected->KeyGetValue(k), 1e-5));
    }
  }
  // The writer leaves the caller's scene as it was.
  EXPECT_EQ(mScene->FindNodeByName("Cam")->GetPostRotation(0)[1], -90.0);
  // BuildScene gives the sun no post-rotation. Another value here would mean that a turn made for
  // the document stayed in the source scene.
  EXPECT_EQ(mScene->FindNodeByName("Sun")->GetPostRotation(0)[0], 0.0);
}

TEST_F(ColladaPoseRoundTripTest, DocumentShowsCamerasAndLightsLookingTheSameWay) {
  BuildScene();
  std::string lText = Export();
  // A camera kept turned by its post-rotation as Collada's cameras look
  // needs no turn at all; a plain one is turned where its list ends; the
  // children of a turned camera undo the turn.
  const size_t lCam = At(lText, "<node id=\"Cam\"");
  // Ends where the child begins, so the elements searched are the camera's own and not those of
  // the node nested in it.
  const std::string lCamText = lText.substr(lCam, At(lText, "<node id=\"CamChild\"") - lCam);
  EXPECT_FALSE(Contains(lCamText, "post-rotation"));
  EXPECT_FALSE(Contains(lCamText, "viewOrientation"));
  // Leading from the one viewing axis to the other takes -90 degrees about Y. In the camera this
  // meets the inverted post-rotation of +90 and vanishes. The child's transform is still given in
  // the frame before that turn, so the child gets the inverse, +90.
  EXPECT_TRUE(Contains(lText, "<rotate sid=\"parentViewOrientation\">0 1 0 90</rotate>"));
  const size_t lBare = At(lText, "<node id=\"PlainCam\"");
  const std::string lBareText = lText.substr(lBare, lText.find("</node>", lBare) - lBare);
  // With no post-rotation to cancel it, the whole turn is written: -90 degrees about Y carry -Z,
  // where a Collada camera looks, to +X.
  EXPECT_TRUE(Contains(lBareText, "<rotate sid=\"post-rotationY\">0 1 0 -90</rotate>"));
  // The sun turns about a pivot: its turn closes its list.
  const size_t lSun = At(lText, "<node id=\"Sun\"");
  const std::string lSunText = lText.substr(lSun, lText.find("</node>", lSun) - lSun);
  // For lights the turn is -90 degrees about X, which carries -Z to the toolkit's -Y.
  EXPECT_TRUE(Contains(lSunText, "<rotate sid=\"viewOrientation\">1 0 0 -90</rotate>"));
}

TEST_F(ColladaPoseRoundTripTest, ReadBackAndWrittenAgainKeepsPlacements) {
  BuildScene();
  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  ASSERT_FALSE(Export(WriterOptions(), lBack).empty());
  KFbxScene* lAgain = ReadBack();
  // Compared with the scene built in code and not with the first one read, so that the errors of
  // both passes add up here.
  ExpectSamePlacements(*mScene, *lAgain, {0.0, 0.5, 2.0});
}

TEST_F(ColladaPoseRoundTripTest, SingleMatrixKeepsPlacementsAndViews) {
  BuildScene();
  // What the scene shows at the take's start, before the export bakes its
  // pivots; our reader keeps the matrices' static pose.
  struct Seen {
    std::string name;
    KgeMatrix global;
    bool viewed;
    KgeTVector view, up;
  };
  std::vector<Seen> lSeen;
  std::vector<KFbxNode*> lPending{mScene->GetRootNode()};
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
    if (lNode == mScene->GetRootNode()) continue;
    Seen lEntry{lNode->GetName(), lNode->GetGlobalMatrixAtTime(KTime()), false, {}, {}};
    lEntry.viewed = ViewAt(lNode, KTime(), lEntry.view, lEntry.up);
    lSeen.push_back(lEntry);
  }
  WriterOptions lOptions;
  lOptions.singleMatrix = true;
  ASSERT_FALSE(Export(lOptions).empty());
  KFbxScene* lBack = ReadBack();
  for (const Seen& lEntry : lSeen) {
    KFbxNode* lNode = lBack->FindNodeByName(lEntry.name.c_str());
    ASSERT_NE(lNode, nullptr) << lEntry.name;
    const KgeMatrix lGlobal = lNode->GetGlobalMatrix();
    KgeTVector lView, lUp;
    // A camera or light may come back with other axes, because the turn to its viewing direction
    // can move from the post-rotation into the rotation. Position, view and up do not depend on
    // where that turn is kept. The remaining nodes must match in all 16 elements.
    if (lEntry.viewed) {
      ASSERT_TRUE(ViewAt(lNode, KTime(), lView, lUp)) << lEntry.name;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Close(lGlobal.m[12 + i], lEntry.global.m[12 + i])) << lEntry.name << " position " << i;
        EXPECT_TRUE(Close(lView[i], lEntry.view[i])) << lEntry.name << " view " << i;
        EXPECT_TRUE(Close(lUp[i], lEntry.up[i])) << lEntry.name << " up " << i;
      }
    } else {
      for (int i = 0; i < 16; ++i) EXPECT_TRUE(Close(lGlobal.m[i], lEntry.global.m[i])) << lEntry.name << " " << i;
    }
  }
}

TEST_F(ColladaPoseRoundTripTest, SingleMatrixAnimationKeepsPlacementsAtEveryKey) {
  BuildScene();
  WriterOptions lOptions;
  lOptions.singleMatrix = true;
  const std::string lText = Export(lOptions);
  ASSERT_FALSE(lText.empty());
  // The channel targets the camera node's single matrix, which shows that its animation was
  // written as matrix samples and not as curves of angles.
  EXPECT_NE(lText.find("Cam/matrix"), std::string::npos);
  KFbxScene* lBack = ReadBack();
  for (const std::string& lReport : mReports->Texts()) {
    EXPECT_EQ(lReport.find("animation"), std::string::npos) << lReport;
  }
  // The keys, and frames between them (every frame is sampled).
  ExpectSamePlacements(*mScene, *lBack, {0.0, 0.5, 1.0, 1.5, 2.0});
}

// A document in the form common exporters write joints: joint orientations
// and rotate axes as rotations of their own beside the rotations, and nodes
// whose lists hold a matrix or a second translation; every node's world
// placement is the product of its ancestors' and its own elements in
// document order.
const char kJointDocument[] =
    "<library_visual_scenes><visual_scene id='scene'>"
    "<node id='joint1' type='JOINT'>"
    "<translate sid='translate'>1 0 0</translate>"
    "<rotate sid='jointOrientZ'>0 0 1 90</rotate><rotate sid='jointOrientY'>0 1 0 0</rotate>"
    "<rotate sid='jointOrientX'>1 0 0 0</rotate>"
    "<rotate sid='rotateAxisZ'>0 0 1 5</rotate><rotate sid='rotateAxisY'>0 1 0 0</rotate>"
    "<rotate sid='rotateAxisX'>1 0 0 0</rotate>"
    "<rotate sid='rotateZ'>0 0 1 10</rotate><rotate sid='rotateY'>0 1 0 0</rotate><rotate sid='rotateX'>1 0 0 0</rotate>"
    "<node id='joint2' type='JOINT'>"
    "<translate sid='translate'>0 1 0</translate>"
    "<rotate sid='jointOrientZ'>0 0 1 -30</rotate><rotate sid='jointOrientY'>0 1 0 20</rotate>"
    "<rotate sid='jointOrientX'>1 0 0 0</rotate>"
    "<rotate sid='rotateZ'>0 0 1 0</rotate><rotate sid='rotateY'>0 1 0 15</rotate><rotate sid='rotateX'>1 0 0 0</rotate>"
    "<rotate sid='rotateAxisZ'>0 0 1 0</rotate><rotate sid='rotateAxisY'>0 1 0 0</rotate>"
    "<rotate sid='rotateAxisX'>1 0 0 40</rotate>"
    "<scale sid='scale'>1 1 1</scale>"
    "<node id='joint3' type='JOINT'>"
    "<translate sid='translate'>0 2 0</translate>"
    "<rotate sid='rotateX'>1 0 0 25</rotate>"
    "<translate sid='offset'>0.5 0 0.25</translate>"
    "<rotate sid='jointOrientZ'>0 0 1 45</rotate>"
    "<node id='joint4' type='JOINT'>"
    "<matrix>0 -1 0 0.5  1 0 0 1.5  0 0 1 -1  0 0 0 1</matrix>"
    "<rotate sid='rotateZ'>0 0 1 30</rotate>"
    "<node id='tip' type='JOINT'><translate sid='translate'>0 1 0</translate>"
    "<translate>0.25 0 0</translate></node>"
    "</node></node></node></node>"
    "</visual_scene></library_visual_scenes>"
    "<scene><instance_visual_scene url='#scene'/></scene>";

// A 4x4 matrix on column vectors.
struct Matrix4 {
  double m[4][4];
  static Matrix4 Identity() {
    Matrix4 lM{};
    for (int i = 0; i < 4; ++i) lM.m[i][i] = 1.0;
    return lM;
  }
  // In a * b, b acts first on a vector. Multiplying a node's elements from left to right behind
  // its parent's matrix therefore gives its world placement in document order. lR starts at zero
  // because the inner loop adds to it.
  Matrix4 operator*(const Matrix4& pOther) const {
    Matrix4 lR{};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) lR.m[r][c] += m[r][k] * pOther.m[k][c];
      }
    }
    return lR;
  }
};

Matrix4 Translate(double pX, double pY, double pZ) {
  Matrix4 lM = Matrix4::Identity();
  lM.m[0][3] = pX;
  lM.m[1][3] = pY;
  lM.m[2][3] = pZ;
  return lM;
}

// Rodrigues' formula, right-handed: 90 degrees about Z put 1 in row 1, column 0, so +X goes to +Y.
// The axis is not normalised and must have length 1, as the coordinate axes passed here do.
Matrix4 Rotate(double pX, double pY, double pZ, double pDegrees) {
  const double a = pDegrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  Matrix4 lM = Matrix4::Identity();
  const double lR[3][3] = {{t * pX * pX + c, t * pX * pY - s * pZ, t * pX * pZ + s * pY},
                           {t * pX * pY + s * pZ, t * pY * pY + c, t * pY * pZ - s * pX},
                           {t * pX * pZ - s * pY, t * pY * pZ + s * pX, t * pZ * pZ + c}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) lM.m[r][k] = lR[r][k];
  }
  return lM;
}

Matrix4 Scale(double pX, double pY, double pZ) {
  Matrix4 lM{};
  const double lDiagonal[4] = {pX, pY, pZ, 1.0};
  for (int i = 0; i < 4; ++i) lM.m[i][i] = lDiagonal[i];
  return lM;
}

// The text of a matrix element: row-major, the translation in the last
// column.
std::string MatrixText(const Matrix4& pMatrix) {
  std::string lText;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      char lNumber[32];
      // to_chars writes the shortest text that reads back as the same double, whatever the locale.
      // That takes at most 24 characters, so 32 suffice. It adds no terminating zero, hence the
      // append up to lEnd.ptr.
      const std::to_chars_result lEnd = std::to_chars(lNumber, lNumber + sizeof(lNumber), pMatrix.m[r][c]);
      lText.append(lNumber, lEnd.ptr);
      // The space follows the last number too, so that several matrices can be joined into one
      // array.
      lText += ' ';
    }
  }
  return lText;
}

// The toolkit's global matrix (row vectors) equals pExpected (column
// vectors): in the default take, or at *pTime of the current one.
void ExpectWorld(KFbxNode* pNode, const Matrix4& pExpected, const std::string& pName, const KTime* pTime = nullptr,
                 double pTolerance = 1e-6) {
  ASSERT_NE(pNode, nullptr) << pName;
  const KgeMatrix& lGlobal = pTime ? pNode->GetGlobalMatrixAtTime(*pTime) : pNode->GetGlobalMatrix();
  for (int r = 0; r < 3; ++r) {
    // Row vectors make the toolkit's matrix the transpose of pExpected: row r, column c is found
    // at element 4 * c + r. The translation, column 3, thus lies in elements 12 to 14.
    EXPECT_NEAR(lGlobal.m[12 + r], pExpected.m[r][3], pTolerance) << pName << " position " << r;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(lGlobal.m[4 * c + r], pExpected.m[r][c], pTolerance) << pName << " " << r << c;
    }
  }
}

TEST_F(ColladaTest, JointsOfCommonExportersComposeInDocumentOrder) {
  ASSERT_TRUE(ReadText(Document(kJointDocument)));
  // Rotations of zero degrees are left out, being identities. The three about Z add up to 90 + 5 +
  // 10 = 105 degrees.
  const Matrix4 lJoint1 = Translate(1, 0, 0) * Rotate(0, 0, 1, 90) * Rotate(0, 0, 1, 5) * Rotate(0, 0, 1, 10);
  // Here the rotate axis follows the rotation in the document, so its 40 degrees about X come
  // last, after the 20 and 15 about Y.
  const Matrix4 lJoint2 = lJoint1 * Translate(0, 1, 0) * Rotate(0, 0, 1, -30) * Rotate(0, 1, 0, 20) *
                          Rotate(0, 1, 0, 15) * Rotate(1, 0, 0, 40);
  // The second translation stands between two rotations: it is turned by the 25 degrees about X
  // but not by the 45 about Z.
  const Matrix4 lJoint3 =
      lJoint2 * Translate(0, 2, 0) * Rotate(1, 0, 0, 25) * Translate(0.5, 0, 0.25) * Rotate(0, 0, 1, 45);
  Matrix4 lMatrix = Matrix4::Identity();
  const double kMatrix[3][4] = {{0, -1, 0, 0.5}, {1, 0, 0, 1.5}, {0, 0, 1, -1}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) lMatrix.m[r][c] = kMatrix[r][c];
  }
  const Matrix4 lJoint4 = lJoint3 * lMatrix * Rotate(0, 0, 1, 30);
  const Matrix4 lTip = lJoint4 * Translate(0, 1, 0) * Translate(0.25, 0, 0);
  ExpectWorld(mScene->FindNodeByName("joint1"), lJoint1, "joint1");
  ExpectWorld(mScene->FindNodeByName("joint2"), lJoint2, "joint2");
  ExpectWorld(mScene->FindNodeByName("joint3"), lJoint3, "joint3");
  ExpectWorld(mScene->FindNodeByName("joint4"), lJoint4, "joint4");
  ExpectWorld(mScene->FindNodeByName("tip"), lTip, "tip");
  // The joint orientation and the rotate axis before the rotation are the
  // pre-rotation; the rotation stays the node's own.
  KFbxNode* lJoint = mScene->FindNodeByName("joint1");
  // 90 degrees of orientation plus 5 of rotate axis; the 10 of rotateZ must stay out of this sum
  // to remain animatable.
  EXPECT_NEAR(lJoint->GetPreRotation(0)[2], 95.0, 1e-9);
  EXPECT_NEAR(lJoint->GetLclRotation()[2], 10.0, 1e-9);
}

TEST_F(ColladaTest, JointRotationsStayAnimatableBesideTheirOrientation) {
  // The channel drives only the angle of joint1's rotateZ, from its static 10 degrees to 70 in one
  // second. Its target comes later in the text, as the animation library is put in front of the
  // scene.
  const std::string lAnimation =
      "<library_animations><animation id='a'>"
      "<source id='t'><float_array id='ta' count='2'>0 1</float_array>"
      "<technique_common><accessor source='#ta' count='2'><param name='TIME' type='float'/></accessor>"
      "</technique_common></source>"
      "<source id='v'><float_array id='va' count='2'>10 70</float_array>"
      "<technique_common><accessor source='#va' count='2'><param name='ANGLE' type='float'/></accessor>"
      "</technique_common></source>"
      "<sampler id='s'><input semantic='INPUT' source='#t'/><input semantic='OUTPUT' source='#v'/></sampler>"
      "<channel source='#s' target='joint1/rotateZ.ANGLE'/></animation></library_animations>";
  ASSERT_TRUE(ReadText(Document(lAnimation + kJointDocument)));
  KFbxNode* lJoint = mScene->FindNodeByName("joint1");
  ASSERT_NE(lJoint, nullptr);
  // At 1 s the rotation is 70 behind the 95 degrees of orientation.
  const Matrix4 lExpected = Translate(1, 0, 0) * Rotate(0, 0, 1, 95) * Rotate(0, 0, 1, 70);
  // The expected turn is 95 + 70 = 165 degrees about Z. Had the channel replaced the orientation
  // as well, only 70 would be left.
  const KgeMatrix& lGlobal = lJoint->GetGlobalMatrixAtTime(SecondsTime(1.0));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lGlobal.m[4 * c + r], lExpected.m[r][c], 1e-5) << r << c;
  }
}

// A node of the matrix-channel document: its id, its element list (a matrix
// sid "transform" among them) and the local matrices its channel samples.
struct MatrixNode {
  // Also the stem of the ids of the animation's sources and sampler, so it must be unique in the
  // document.
  const char* id;
  std::string before;  // the elements before the matrix
  Matrix4 (*sample)(int pKey);
};

// The matrix channel of node pId: one sample a key at 0, 0.5 and 1 s, with
// pInterpolation's names when not empty.
std::string MatrixAnimation(const MatrixNode& pNode, const std::string& pInterpolation = "") {
  const std::string lId = pNode.id;
  std::string lMatrices;
  // Three matrices of 16 numbers make the 48 floats the array declares, and the accessor's stride
  // of 16 cuts them apart again.
  for (int k = 0; k < 3; ++k) lMatrices += MatrixText(pNode.sample(k));
  std::string lText =
      "<animation id='" + lId + "-anim'>"
      "<source id='" + lId + "-in'><float_array id='" + lId + "-in-a' count='3'>0 0.5 1</float_array>"
      "<technique_common><accessor source='#" + lId + "-in-a' count='3'><param name='TIME' type='float'/></accessor>"
      "</technique_common></source>"
      "<source id='" + lId + "-out'><float_array id='" + lId + "-out-a' count='48'>" + lMatrices + "</float_array>"
      "<technique_common><accessor source='#" + lId + "-out-a' count='3' stride='16'>"
      "<param name='TRANSFORM' type='float4x4'/></accessor></technique_common></source>";
  // Without names neither this source nor the sampler's input further down is written. The two
  // conditions must stay alike, or the input would point to a source that does not exist.
  if (!pInterpolation.empty()) {
    lText += "<source id='" + lId + "-ip'><Name_array id='" + lId + "-ip-a' count='3'>" + pInterpolation +
             "</Name_array><technique_common><accessor source='#" + lId + "-ip-a' count='3'>"
             "<param name='INTERPOLATION' type='name'/></accessor></technique_common></source>";
  }
  lText += "<sampler id='" + lId + "-s'><input semantic='INPUT' source='#" + lId + "-in'/>"
           "<input semantic='OUTPUT' source='#" + lId + "-out'/>";
  if (!pInterpolation.empty()) lText += "<input semantic='INTERPOLATION' source='#" + lId + "-ip'/>";
  // The last part of the target is the sid that MatrixChannelDocument gives each node's matrix;
  // the two must be changed together.
  return lText + "</sampler><channel source='#" + lId + "-s' target='" + lId + "/transform'/></animation>";
}

// What the four nodes' channels sample: a node moving, turning about Z by
// 120 degrees a key and stretching along Y; a node whose matrix follows a
// translation and a rotation (the reader gives it a post-rotation and
// pivots); a camera and the node it carries.
Matrix4 MoverAt(int pKey) {
  // At key 1 the node stands at (1, 0.5, -1), turned by 120 degrees and stretched to 1.5 along Y;
  // at key 2 the turn is 240 degrees and the factor 2.
  return Translate(pKey, 0.5 * pKey, -pKey) * Rotate(0, 0, 1, 120.0 * pKey) * Scale(1, 1 + 0.5 * pKey, 1);
}
Matrix4 PivotedAt(int pKey) {
  // The 30 degrees about X and the scale along X stand behind the growing turn about Y, so the
  // matrix has to be taken apart in the right order to come back.
  return Translate(0.5, pKey, 0) * Rotate(0, 1, 0, 40.0 * pKey) * Rotate(1, 0, 0, 30) * Scale(1 + 0.25 * pKey, 1, 1);
}
Matrix4 CameraAt(int pKey) { return Translate(pKey, 0, 5) * Rotate(0, 1, 0, 45.0 * pKey); }
Matrix4 RiderAt(int pKey) { return Translate(0, 0, -1) * Rotate(1, 0, 0, 20.0 * pKey); }

const MatrixNode kMover{"mover", "", MoverAt};
const MatrixNode kPivoted{"pivoted", "<translate sid='t'>0 1 0</translate><rotate sid='rz'>0 0 1 30</rotate>",
                          PivotedAt};
const MatrixNode kCamera{"camNode", "", CameraAt};
const MatrixNode kRider{"rider", "", RiderAt};

// A translated parent holding the mover and the pivoted node, the camera
// holding the rider; each node's matrix at rest is its first sample.
std::string MatrixChannelDocument(const std::string& pMoverInterpolation = "") {
  // The matrix comes after the fixed elements and ahead of pInside, which may hold an instance and
  // a child node.
  auto Node = [](const MatrixNode& pNode, const std::string& pInside) {
    return "<node id='" + std::string(pNode.id) + "'>" + pNode.before + "<matrix sid='transform'>" +
           MatrixText(pNode.sample(0)) + "</matrix>" + pInside + "</node>";
  };
  return ColladaTest::Document(
      "<library_cameras><camera id='cam'><optics><technique_common><perspective><yfov>40</yfov>"
      "<aspect_ratio>1</aspect_ratio><znear>0.1</znear><zfar>100</zfar></perspective></technique_common>"
      "</optics></camera></library_cameras>"
      "<library_animations>" +
      MatrixAnimation(kMover, pMoverInterpolation) + MatrixAnimation(kPivoted) + MatrixAnimation(kCamera) +
      MatrixAnimation(kRider) +
      "</library_animations><library_visual_scenes><visual_scene id='s'>"
      "<node id='parent'><translate>1 2 3</translate>" +
      Node(kMover, "") + Node(kPivoted, "") + "</node>" +
      Node(kCamera, "<instance_camera url='#cam'/>" + Node(kRider, "")) +
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
}

TEST_F(ColladaTest, MatrixChannelsPlaceNodesAtEverySample) {
  ASSERT_TRUE(ReadText(MatrixChannelDocument()));
  for (const std::string& lText : mReports->Texts()) EXPECT_EQ(lText.find("matrix"), std::string::npos) << lText;
  KFbxNode* lCamera = mScene->FindNodeByName("camNode");
  ASSERT_NE(lCamera, nullptr);
  for (int k = 0; k < 3; ++k) {
    const KTime lTime = SecondsTime(0.5 * k);
    const std::string lAt = " at key " + std::to_string(k);
    ExpectWorld(mScene->FindNodeByName("mover"), Translate(1, 2, 3) * MoverAt(k), "mover" + lAt, &lTime, 1e-4);
    // The world placement is the parent's translation, then the two fixed elements, then the
    // sample.
    ExpectWorld(mScene->FindNodeByName("pivoted"),
                Translate(1, 2, 3) * Translate(0, 1, 0) * Rotate(0, 0, 1, 30) * PivotedAt(k), "pivoted" + lAt,
                &lTime, 1e-4);
    // The rider is placed in the document's camera frame. Any turn the reader gives the camera
    // node to suit the toolkit's viewing axis must be taken back for this child.
    ExpectWorld(mScene->FindNodeByName("rider"), CameraAt(k) * RiderAt(k), "rider" + lAt, &lTime, 1e-4);
    // The camera looks down the document's -Z, with +Y up.
    const Matrix4 lDocument = CameraAt(k);
    KgeTVector lView, lUp;
    ASSERT_TRUE(ViewAt(lCamera, lTime, lView, lUp));
    const KgeMatrix& lGlobal = lCamera->GetGlobalMatrixAtTime(lTime);
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(lGlobal.m[12 + r], lDocument.m[r][3], 1e-4) << "camera position" << lAt;
      // The third column is where the frame's +Z points, so the view is its negative: at key 1,
      // turned by 45 degrees, about (-0.707, 0, -0.707).
      EXPECT_NEAR(lView[r], -lDocument.m[r][2], 1e-4) << "camera view" << lAt;
      EXPECT_NEAR(lUp[r], lDocument.m[r][1], 1e-4) << "camera up" << lAt;
    }
  }
  // The turn about Z goes on past half a turn instead of jumping back.
  KFbxNode* lMover = mScene->FindNodeByName("mover");
  // Makes the take current on the node, as the curve below is fetched through the current take
  // node.
  ASSERT_TRUE(lMover->SetCurrentTakeNode("Take 001"));
  KFCurve* lTurn = lMover->GetCurrentTakeNode()->GetTransformRotationZ();
  ASSERT_EQ(lTurn->KeyGetCount(), 3);
  for (int k = 0; k < 3; ++k) {
    // A matrix alone cannot tell 240 degrees from -120. Seen from the 120 of the key before, 240
    // is 120 degrees away and -120 is 240 away, so the nearer angle is expected; the other would
    // turn the node backwards between the samples.
    EXPECT_NEAR(lTurn->KeyGetValue(k), 120.0 * k, 1e-3) << k;
    EXPECT_EQ(lTurn->KeyGetInterpolation(k), KFCURVE_INTERPOLATION_LINEAR) << k;
  }
}

TEST_F(ColladaTest, MatrixChannelsTakeTheSamplersInterpolation) {
  // One name for each key; it governs the segment that starts there.
  ASSERT_TRUE(ReadText(MatrixChannelDocument("STEP BEZIER LINEAR")));
  KFbxNode* lMover = mScene->FindNodeByName("mover");
  ASSERT_NE(lMover, nullptr);
  ASSERT_TRUE(lMover->SetCurrentTakeNode("Take 001"));
  KFbxTakeNode* lTake = lMover->GetCurrentTakeNode();
  // One matrix channel becomes separate curves for translation, rotation and scaling, and a curve
  // of each kind is checked for the sampler's names.
  for (KFCurve* lCurve : {lTake->GetTransformTranslationX(), lTake->GetTransformRotationZ(),
                          lTake->GetTransformScalingY()}) {
    ASSERT_EQ(lCurve->KeyGetCount(), 3);
    EXPECT_EQ(lCurve->KeyGetInterpolation(0), KFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_EQ(lCurve->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lCurve->KeyGetInterpolation(2), KFCURVE_INTERPOLATION_LINEAR);
  }
  // A step holds the first sample until the second.
  const KTime lHeld = SecondsTime(0.25);
  // 0.25 s is halfway to the second sample, where a linear segment would show X moved by 0.5 and a
  // turn of 60 degrees.
  ExpectWorld(lMover, Translate(1, 2, 3) * MoverAt(0), "mover held", &lHeld, 1e-4);
}

TEST_F(ColladaTest, AttenuationsReadAsDecay) {
  struct Case {
    const char* attenuation;
    // The value expected in the light's DecayType: 0 for a constant term or none, 1 for a linear
    // and 2 for a quadratic one.
    int decay;
    bool warned;
  };
  const Case kCases[] = {
      {"", 0, false},
      {"<constant_attenuation>1</constant_attenuation>", 0, false},
      {"<constant_attenuation>0</constant_attenuation><linear_attenuation>1</linear_attenuation>", 1, false},
      {"<constant_attenuation>0</constant_attenuation><quadratic_attenuation>0.5</quadratic_attenuation>", 2, false},
      // A mix keeps its highest term, with a warning.
      {"<linear_attenuation>0.2</linear_attenuation><quadratic_attenuation>1</quadratic_attenuation>", 2, true},
  };
  for (const Case& lCase : kCases) {
    // Each case reads into a scene of its own, so that the root's first child is this case's node.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    // mReports collects over all cases; only what is added past this count belongs to the current
    // one.
    const size_t lBefore = mReports->Texts().size();
    ASSERT_TRUE(ReadFile(WriteTemporary(Document(
                             "<library_lights><light id='l'><technique_common><point><color>1 1 1</color>" +
                             std::string(lCase.attenuation) +
                             "</point></technique_common></light></library_lights>"
                             "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_light url='#l'/>"
                             "</node></visual_scene></library_visual_scenes>"
                             "<scene><instance_visual_scene url='#s'/></scene>")),
                         lScene))
        << lCase.attenuation;
    KFbxLight* lLight = lScene->GetRootNode()->GetChild(0)->GetLight();
    ASSERT_NE(lLight, nullptr);
    // -1 is no expected decay, so a property that was never filled in fails the check.
    int32_t lDecay = -1;
    lLight->FindProperty("DecayType").Get(&lDecay, eFbxEnum);
    EXPECT_EQ(lDecay, lCase.decay) << lCase.attenuation;
    // Tests both directions: the mixed terms must add a report and the plain cases must add none.
    EXPECT_EQ(mReports->Texts().size() > lBefore, lCase.warned) << lCase.attenuation;
  }
}

TEST_F(ColladaPoseRoundTripTest, WhatColladaCannotHoldOfALightIsNamed) {
  KFbxNode* lNode = AddNode("Bulb");
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lNode->SetNodeAttribute(lLight);
  lLight->SetLightType(KFbxLight::ePOINT);
  // Neither this decay nor the decay start has an element in Collada. The quadratic term is
  // written in place of the cubic one, and each loss gets a warning of its own that names the
  // light.
  lLight->SetDecayType(3);
  lLight->SetDecayStart(2.0);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<quadratic_attenuation>1</quadratic_attenuation>"));
  EXPECT_TRUE(HasReport("Warning: The cubic decay of light \"Bulb\" is written as a quadratic attenuation: "
                        "Collada has no cubic one"));
  EXPECT_TRUE(HasReport("Warning: The decay start of light \"Bulb\" is not written: Collada has no place for it"));
}

// A scene whose transforms stand only in the take's "Default" values, as
// FBX 5.8 files keep them, read from a hand-written file.
class ColladaTakeDefaultsTest : public ColladaPoseRoundTripTest {
 protected:
  bool Import(const std::string& pPath, KFbxScene* pScene) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    // Import runs only when Initialize has succeeded, and the importer is destroyed in either
    // case.
    const bool lOk = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*pScene);
    lImporter->Destroy();
    return lOk;
  }
};

TEST_F(ColladaTakeDefaultsTest, TransformsHeldOnlyByTheTakeArePlaced) {
  const std::string lPath = std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/fbx58_take_defaults.fbx";
  ASSERT_TRUE(Import(lPath, mScene));
  // The file places its nodes through the take alone.
  KFbxNode* lBox = mScene->FindNodeByName("Box");
  ASSERT_NE(lBox, nullptr);
  // The static X is 0 while the take's start gives 12.5, which shows that the position stayed in
  // the take and was not copied to the node's static values.
  EXPECT_EQ(lBox->GetLclTranslation()[0], 0.0);
  // Asked of the scene, since the take of a file need not begin at zero.
  const KTime lStart = GetCurrentTakeStartTime(*mScene);
  EXPECT_NEAR(lBox->GetGlobalMatrixAtTime(lStart).m[12], 12.5, 1e-9);

  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  std::vector<double> lTimes{lStart.GetSecondDouble()};
  ExpectSamePlacements(*mScene, *lBack, lTimes);
  for (const char* lName : {"Cam"}) {
    ExpectSameOptics(mScene->FindNodeByName(lName)->GetCamera(), lBack->FindNodeByName(lName)->GetCamera(), lName);
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
