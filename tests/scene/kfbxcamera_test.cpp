/*
 * Pins down the observable behaviour of the camera attribute: its property list and defaults,
 * value names, lens arithmetic, clamps, animation channels, copying, and the scene's producer
 * cameras. A test builds cameras through the fixture's mManager and checks them through getters,
 * through FindProperty and, once a node is involved, through the node's take curves. The last
 * route matters because some getters read a curve of the default take when the camera is attached,
 * and the property when it is not. Exact comparisons mark values that are stored as given, near
 * comparisons mark computed ones.
 */
#include "scene/attributes/kfbxcamera.h"

#include <string>
#include <vector>

#include "attributetesthelpers.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"

using namespace zevude_2006_11_1;

namespace {

// The typedef gives these tests a suite name of their own while they share the fixture class,
// since TEST_F uses its first argument both as the class to derive from and as the suite name.
typedef test::AttributeTest KFbxCameraTest;

// Order is part of the contract here, not just presence: a property that is added, dropped or
// moved shifts the indices after it and fails the comparison by position.
TEST_F(KFbxCameraTest, SixtySixPropertiesInOrderWithTheirDefaults) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  ASSERT_NE(lCamera, nullptr);
  const char* const kOrder[] = {
      "Roll", "FieldOfView", "FieldOfViewX", "FieldOfViewY", "OpticalCenterX", "OpticalCenterY",
      "BackgroundColor", "TurnTable", "DisplayTurnTableIcon", "Motion Blur Intensity",
      "UseMotionBlur", "UseRealTimeMotionBlur", "ResolutionMode", "ApertureMode", "GateFit",
      "FocalLength", "CameraFormat", "AspectW", "AspectH", "PixelAspectRatio", "UseFrameColor",
      "FrameColor", "ShowName", "ShowGrid", "ShowOpticalCenter", "ShowAzimut", "ShowTimeCode",
      "NearPlane", "FarPlane", "FilmWidth", "FilmHeight", "FilmAspectRatio", "FilmSqueezeRatio",
      "FilmFormatIndex", "ViewFrustum", "ViewFrustumNearFarPlane", "ViewFrustumBackPlaneMode",
      "BackPlaneDistance", "BackPlaneDistanceMode", "ViewCameraToLookAt", "LockMode",
      "LockInterestNavigation", "FitImage", "Crop", "Center", "KeepRatio", "BackgroundMode",
      "BackgroundAlphaTreshold", "ForegroundTransparent", "DisplaySafeArea",
      "SafeAreaDisplayStyle", "SafeAreaAspectRatio", "Use2DMagnifierZoom", "2D Magnifier Zoom",
      "2D Magnifier X", "2D Magnifier Y", "CameraProjectionType", "UseRealTimeDOFAndAA",
      "UseDepthOfField", "FocusSource", "FocusAngle", "FocusDistance", "UseAntialiasing",
      "AntialiasingIntensity", "UseAccumulationBuffer", "FrameSamplingCount"};
  // Ties the array to the literal 66 that bounds the loop below, so a name added to the list
  // without raising that bound cannot go unchecked.
  ASSERT_EQ(sizeof(kOrder) / sizeof(kOrder[0]), 66u);
  // The attribute's "Color" comes first.
  ASSERT_EQ(lCamera->GetPropertyCount(), 67);
  // The i + 1 skips the inherited property at index 0, so kOrder[0], "Roll", is compared with
  // property 1 and kOrder[65] with property 66.
  for (int i = 0; i < 66; ++i) {
    EXPECT_STREQ(lCamera->GetProperty(i + 1).GetName(), kOrder[i]) << i;
  }
  const char* const kNamed[] = {"Roll", "FieldOfView", "FieldOfViewX", "FieldOfViewY",
                                "OpticalCenterX", "OpticalCenterY", "BackgroundColor",
                                "TurnTable", "Motion Blur Intensity", "FocalLength",
                                "2D Magnifier Zoom", "2D Magnifier X", "2D Magnifier Y"};
  for (const char* lName : kNamed) {
    EXPECT_TRUE(lCamera->FindProperty(lName).GetKProperty()->IsAnimatable()) << lName;
  }
  EXPECT_FALSE(lCamera->FindProperty("AspectW").GetKProperty()->IsAnimatable());

  EXPECT_EQ(lCamera->GetDefaultFieldOfView(), 40.0);
  EXPECT_EQ(lCamera->GetDefaultFieldOfViewX(), 1.0);
  EXPECT_EQ(lCamera->GetDefaultFieldOfViewY(), 1.0);
  EXPECT_EQ(lCamera->GetFilmFormatIndex(), KFbxCamera::e35MM_TV_PROJECTION);
  EXPECT_EQ(lCamera->GetFilmWidth(), 0.816);
  EXPECT_EQ(lCamera->GetFilmHeight(), 0.612);
  // The ratio is derived from the film size, 0.816 / 0.612 = 1.3333, so it has to change whenever
  // the default width or height does.
  EXPECT_DOUBLE_EQ(lCamera->FindProperty("FilmAspectRatio").GetDouble(), 0.816 / 0.612);
  EXPECT_EQ(lCamera->GetApertureMode(), KFbxCamera::eVERTICAL);
  // The default focal length matches the 40 degree default through the film height, because the
  // aperture mode is vertical: 0.612 in * 25.4 = 15.5448 mm, and half of that, 7.7724, divided by
  // tan(20 degrees) gives 21.3545. The next check runs the conversion backwards and must land on
  // 40 again.
  EXPECT_NEAR(lCamera->GetDefaultFocalLength(), 21.3545, 1e-4);
  EXPECT_NEAR(lCamera->ComputeFieldOfView(lCamera->GetDefaultFocalLength()), 40.0, 1e-9);
  // Zero is answered with zero in both directions, which keeps the division by the focal length or
  // by the tangent from deciding the result.
  EXPECT_EQ(lCamera->ComputeFieldOfView(0.0), 0.0);
  EXPECT_EQ(lCamera->ComputeFocalLength(0.0), 0.0);
  EXPECT_EQ(lCamera->GetDefaultBackgroundColor().x, 0.63);
  EXPECT_EQ(lCamera->GetNearPlane(), 10.0);
  EXPECT_EQ(lCamera->GetFarPlane(), 4000.0);
  EXPECT_EQ(lCamera->GetAspectW(), 320.0);
  EXPECT_EQ(lCamera->GetUpVector().y, 1.0);
  EXPECT_EQ(lCamera->GetPosition().z, 0.0);  // unattached: no position
  EXPECT_EQ(lCamera->GetBackgroundPlacementOptions(), 6);
  EXPECT_EQ(lCamera->FindProperty("SafeAreaAspectRatio").GetDouble(), 1.33333333333333);
  EXPECT_EQ(lCamera->GetFrameSamplingCount(), 7);
  EXPECT_EQ(lCamera->GetFrameSamplingType(), 1);
  // An unset file name reads as a null pointer, not as an empty string, so callers must test the
  // pointer before using it.
  EXPECT_EQ(lCamera->GetBackgroundFileName(), nullptr);
  EXPECT_STREQ(lCamera->GetTypeName().Buffer(), "Camera");
  EXPECT_EQ(lCamera->GetAttributeType(), KFbxNodeAttribute::eCAMERA);
}

TEST_F(KFbxCameraTest, ValueNames) {
  // The format names have a gap: 9 has no name although 10 does. A null result therefore does not
  // mark the end of the list, and a loop that stops at the first null would miss "Full Screen".
  EXPECT_EQ(KFbxCamera::GetCameraFormatName(9), nullptr);
  EXPECT_STREQ(KFbxCamera::GetCameraFormatName(10), "Full Screen");
  EXPECT_STREQ(KFbxCamera::GetApertureFormatName(11), "Imax");
  EXPECT_EQ(KFbxCamera::GetApertureFormatName(12), nullptr);
  EXPECT_STREQ(KFbxCamera::GetBackgroundDrawingModeName(2), "Background & Forground");
  EXPECT_EQ(KFbxCamera::GetApertureModeName(3), nullptr);
  EXPECT_STREQ(KFbxCamera::GetGateFitName(5), "Stretch Fit");
  EXPECT_EQ(KFbxCamera::GetGateFitName(6), nullptr);
  EXPECT_STREQ(KFbxCamera::GetFocusDistanceSourceName(1), "Specific Distance");
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  EXPECT_STREQ(lCamera->FindProperty("ResolutionMode").GetKProperty()->GetEnumValue(4),
               "Fixed Height Resolution");
}

// Vertical mode measures the angle over the film height and leaves the squeeze ratio out.
// Horizontal mode uses the film width multiplied by the squeeze, so the same camera gives
// different angles in the two modes.
TEST_F(KFbxCameraTest, FocalLengthFollowsTheApertureMode) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lCamera->SetFilmSqueezeRatio(2.0);
  const double lVertical = lCamera->ComputeFocalLength(40.0);
  EXPECT_NEAR(lVertical, 21.3545, 1e-4);  // squeeze ignored
  lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
  // The width in millimetres after the squeeze: 0.816 * 25.4 * 2 = 41.4528. A focal length of half
  // that, 20.7264, makes the half angle atan(1) = 45 degrees, hence the 90 below.
  const double lAperture = 0.816 * 25.4 * 2.0;
  EXPECT_DOUBLE_EQ(lCamera->ComputeFieldOfView(lAperture * 0.5), 90.0);
  // The focal-length mode of some files reads like the horizontal modes.
  lCamera->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
  EXPECT_DOUBLE_EQ(lCamera->ComputeFieldOfView(lAperture * 0.5), 90.0);
  // The mode is treated as horizontal in the arithmetic but is stored unchanged, so a file's value
  // survives being read.
  EXPECT_EQ(lCamera->GetApertureMode(), KFbxCamera::eFOCAL_LENGTH);
}

// The planes are held within limits and in order: moving one past the other drags the other along,
// so near does not end up beyond far.
TEST_F(KFbxCameraTest, ClampsOfPlanesAndFieldOfView) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lCamera->SetNearPlane(0.0);
  EXPECT_EQ(lCamera->GetNearPlane(), 0.001);
  // Near stops at the upper limit of 600000, and far, which was 4000, is pushed up to the same
  // value.
  lCamera->SetNearPlane(1e9);
  EXPECT_EQ(lCamera->GetNearPlane(), 600000.0);
  EXPECT_EQ(lCamera->GetFarPlane(), 600000.0);
  // Reset brings near back to 10 first, so that the far value of 5 below lies in front of it and
  // has to pull it down.
  lCamera->Reset();
  lCamera->SetFarPlane(5.0);
  EXPECT_EQ(lCamera->GetFarPlane(), 5.0);
  EXPECT_EQ(lCamera->GetNearPlane(), 5.0);

  // Angles are held between 1 and 179 degrees, so 0.5 becomes 1 and 180 becomes 179. The focal
  // length has no such lower limit and accepts 0.
  lCamera->SetDefaultFieldOfView(0.5);
  EXPECT_EQ(lCamera->GetDefaultFieldOfView(), 1.0);
  lCamera->SetDefaultFieldOfViewY(180.0);
  EXPECT_EQ(lCamera->GetDefaultFieldOfViewY(), 179.0);
  lCamera->SetDefaultFocalLength(0.0);
  EXPECT_EQ(lCamera->GetDefaultFocalLength(), 0.0);
  // No setter keeps the two in step.
  EXPECT_EQ(lCamera->GetDefaultFieldOfView(), 1.0);

  lCamera->SetRenderOptionsUsage(1);
  EXPECT_EQ(lCamera->GetRenderOptionsUsage(), 1);
  // A value of 2 is ignored rather than clamped or stored; the earlier 1 stays in place.
  lCamera->SetRenderOptionsUsage(2);
  EXPECT_EQ(lCamera->GetRenderOptionsUsage(), 1);
  lCamera->SetRenderOptionsUsage(0);
  EXPECT_EQ(lCamera->GetRenderOptionsUsage(), 0);
  lCamera->SetBackgroundPlacementOptions(9);
  EXPECT_EQ(lCamera->GetBackgroundPlacementOptions(), 9);
  // Colour components are clamped to the range 0 to 1 one by one: red 2.0 becomes 1.0 and green
  // -1.0 becomes 0.0.
  lCamera->SetAudioColor(KgeRGBAVector(2.0, -1.0, 0.5, 1.0));
  EXPECT_EQ(lCamera->GetAudioColor().red, 1.0);
  EXPECT_EQ(lCamera->GetAudioColor().green, 0.0);
  lCamera->Reset();
  EXPECT_EQ(lCamera->GetBackgroundPlacementOptions(), 6);
}

// Follows the curves of an attached camera through its life: attaching creates channels in both
// takes, the default take is tied to the properties, and detaching removes the optics channels and
// cuts the ties that remain.
TEST_F(KFbxCameraTest, ChannelsBoundInADefaultTakeOfAnyCase) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "camnode");
  ASSERT_NE(lNode, nullptr);
  // A take is added only when the new node has none, so that index 0 exists before it is renamed.
  // The capitals then show that the default take is recognised whatever its case.
  if (lNode->GetTakeNodeCount() == 0) lNode->AddTakeNode("Default");
  lNode->GetTakeNode(0)->SetName("DEFAULT");
  lNode->AddTakeNode("Shot");
  // The camera is attached after both takes exist, so the checks below cover channels that
  // attaching itself adds to takes already there.
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lNode->SetNodeAttribute(lCamera);
  ASSERT_EQ(lNode->GetCamera(), lCamera);
  const char* const kChannels[] = {"FieldOfView", "FieldOfViewX", "FieldOfViewY", "FocalLength",
                                   "OpticalCenterX", "OpticalCenterY", "Roll", "TurnTable"};
  for (int lTake = 0; lTake < 2; ++lTake) {
    for (const char* lName : kChannels) EXPECT_TRUE(HasChannel(lNode, lTake, lName)) << lName;
    ASSERT_NE(Curve(lNode, lTake, "BackgroundColor", "X"), nullptr);
  }
  // The background curves start from the property's colour, in the take
  // being made as well.
  EXPECT_FLOAT_EQ(Curve(lNode, 0, "BackgroundColor", "X")->GetValue(), 0.63f);
  // The other take has the channels with the camera's values, unbound.
  EXPECT_FLOAT_EQ(Curve(lNode, 1, "FieldOfView")->GetValue(), 40.0f);
  EXPECT_FLOAT_EQ(Curve(lNode, 1, "FieldOfViewX")->GetValue(), 1.0f);
  EXPECT_FLOAT_EQ(Curve(lNode, 1, "BackgroundColor", "Y")->GetValue(), 0.63f);
  Curve(lNode, 1, "OpticalCenterX")->SetValue(9.0f);
  EXPECT_EQ(lCamera->FindProperty("OpticalCenterX").GetDouble(), 0.0);
  // The "DEFAULT" take is bound: its curve writes the property, and the
  // default getters read the curve, as a float.
  Curve(lNode, 0, "OpticalCenterX")->SetValue(0.1f);
  // The curve stores floats, so the value read back is 0.1f widened to double, about 0.100000001,
  // and an exact comparison with 0.1 would fail.
  EXPECT_EQ(lCamera->GetDefaultOpticalCenterX(), static_cast<double>(0.1f));
  EXPECT_EQ(lCamera->FindProperty("OpticalCenterX").GetDouble(), static_cast<double>(0.1f));
  // The binding works the other way too: the setter reaches the curve of take 0, not just the
  // property.
  lCamera->SetDefaultFieldOfView(55.0);
  EXPECT_EQ(Curve(lNode, 0, "FieldOfView")->GetValue(), 55.0f);
  // Roll and turn table read their properties.
  Curve(lNode, 0, "Roll")->SetValue(12.0f);
  EXPECT_EQ(lCamera->GetDefaultRoll(), 12.0);

  // An attached camera keeps its position in the node's local translation, which is why the getter
  // gave zeros for the unattached camera in the first test.
  lCamera->SetPosition(KgeTVector(1.0, 2.0, 3.0, 1.0));
  EXPECT_EQ(lNode->GetLclTranslation()[1], 2.0);
  EXPECT_EQ(lCamera->GetPosition().z, 3.0);

  // Detaching takes the eight listed channels out of both takes but leaves "BackgroundColor"
  // behind, so that curve can outlive its link to the camera.
  lNode->SetNodeAttribute(nullptr);
  for (int lTake = 0; lTake < 2; ++lTake) {
    for (const char* lName : kChannels) EXPECT_FALSE(HasChannel(lNode, lTake, lName)) << lName;
    EXPECT_TRUE(HasChannel(lNode, lTake, "BackgroundColor"));
  }
  // The curves left behind no longer write into the detached camera.
  Curve(lNode, 0, "BackgroundColor", "X")->SetValue(0.2f);
  EXPECT_EQ(lCamera->GetDefaultBackgroundColor().x, 0.63);
  lCamera->Destroy();
  // Setting the leftover curve after the camera is destroyed must not reach the freed property; a
  // binding still in place here would write into dead memory.
  Curve(lNode, 0, "BackgroundColor", "Z")->SetValue(0.3f);
}

// The local starts as false so that the result is defined even if Get writes nothing. A true
// result therefore shows that a value was really read.
bool BoolProperty(KFbxCamera* pCamera, const char* pName) {
  bool lValue = false;
  pCamera->FindProperty(pName).Get(&lValue, eFbxBool);
  return lValue;
}

TEST_F(KFbxCameraTest, CopyAndClone) {
  KFbxCamera* lSource = KFbxCamera::Create(mManager, "source");
  lSource->SetDefaultFieldOfView(60.0);
  lSource->SetDefaultFocalLength(35.0);
  lSource->SetDefaultOpticalCenterY(0.25);
  lSource->SetNearPlane(2.0);
  lSource->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
  lSource->SetBackgroundFileName("back.png");
  lSource->SetDefaultRoll(15.0);
  // Choosing the format also replaces the film size, here with 2.772 by 2.072, but leaves the
  // field of view of 60 and the focal length of 35 as set above.
  lSource->SetApertureFormat(KFbxCamera::eIMAX);
  lSource->SetDefaultOpticalCenterX(-0.5);
  bool lLocked = true;
  lSource->FindProperty("LockInterestNavigation").Set(&lLocked, eFbxBool);
  lSource->FindProperty("ShowOpticalCenter").Set(&lLocked, eFbxBool);

  KFbxCamera* lTarget = KFbxCamera::Create(mManager, "target");
  // Copy fills an existing camera, which keeps its own name, "target". The clone further down is a
  // new object and starts with an empty name.
  lTarget->Copy(*lSource);
  EXPECT_EQ(lTarget->GetNearPlane(), 2.0);
  EXPECT_EQ(lTarget->GetCameraProjectionType(), KFbxCamera::eORTHOGONAL);
  EXPECT_STREQ(lTarget->GetBackgroundFileName(), "back.png");
  EXPECT_EQ(lTarget->GetDefaultRoll(), 15.0);
  EXPECT_EQ(lTarget->GetFilmFormatIndex(), KFbxCamera::eIMAX);
  EXPECT_STREQ(lTarget->GetName(), "target");
  // Copy keeps the optics and the display values, but not the navigation lock.
  EXPECT_EQ(lTarget->GetDefaultFieldOfView(), 60.0);
  EXPECT_EQ(lTarget->GetDefaultFocalLength(), 35.0);
  EXPECT_EQ(lTarget->GetDefaultOpticalCenterX(), -0.5);
  EXPECT_EQ(lTarget->GetDefaultOpticalCenterY(), 0.25);
  EXPECT_DOUBLE_EQ(lTarget->FindProperty("FilmAspectRatio").GetDouble(), 2.772 / 2.072);
  EXPECT_TRUE(BoolProperty(lTarget, "ShowOpticalCenter"));
  EXPECT_FALSE(BoolProperty(lTarget, "LockInterestNavigation"));

  // Clone accepts the argument 2 and answers 1 with null, so callers have to check the result. The
  // navigation lock is left behind here just as in Copy.
  KFbxCamera* lClone = static_cast<KFbxCamera*>(lSource->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "");
  EXPECT_EQ(lClone->GetDefaultFieldOfView(), 60.0);
  EXPECT_EQ(lClone->GetDefaultFocalLength(), 35.0);
  EXPECT_EQ(lClone->GetDefaultOpticalCenterY(), 0.25);
  EXPECT_DOUBLE_EQ(lClone->FindProperty("FilmAspectRatio").GetDouble(), 2.772 / 2.072);
  EXPECT_FALSE(BoolProperty(lClone, "LockInterestNavigation"));
  EXPECT_EQ(lSource->Clone(1), nullptr);
}

TEST_F(KFbxCameraTest, ProducerCamerasOfTheSceneSettings) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
  ASSERT_NE(lScene, nullptr);
  KFbxGlobalCameraSettings& lSettings = lScene->GetGlobalCameraSettings();
  KFbxCamera* lTop = lSettings.GetCameraProducerTop();
  ASSERT_NE(lTop, nullptr);
  EXPECT_EQ(lTop->GetCameraProjectionType(), KFbxCamera::eORTHOGONAL);
  EXPECT_EQ(lTop->GetNearPlane(), 1.0);
  EXPECT_EQ(lTop->GetFarPlane(), 30000.0);
  EXPECT_EQ(lTop->GetPosition().y, 4000.0);
  // The camera sits 4000 up the Y axis, so Y cannot serve as its up direction; -Z takes that role.
  EXPECT_EQ(lTop->GetUpVector().z, -1.0);
  EXPECT_EQ(lSettings.GetNodeProducerTop()->GetLclTranslation()[1], 4000.0);
  KFbxCamera* lPerspective = lSettings.GetCameraProducerPerspective();
  ASSERT_NE(lPerspective, nullptr);
  EXPECT_EQ(lPerspective->GetCameraProjectionType(), KFbxCamera::ePERSPECTIVE);
  EXPECT_EQ(lPerspective->GetPosition().z, 287.5);
  EXPECT_EQ(lPerspective->GetDefaultFieldOfView(), 40.0);
  EXPECT_NEAR(lPerspective->GetDefaultFocalLength(), 21.3545, 1e-4);

  KFbxCamera* lRead = KFbxCamera::Create(mManager, "Producer Front");
  lRead->SetFarPlane(12345.0);
  lRead->SetDefaultFieldOfView(30.0);
  lRead->SetDefaultFocalLength(50.0);
  lRead->SetDefaultOpticalCenterY(0.125);
  // The name passed in selects the producer camera to overwrite, and the values land in the one
  // returned by GetCameraProducerFront, not in lRead.
  EXPECT_TRUE(lSettings.CopyProducerCamera(KString("Producer Front"), lRead));
  KFbxCamera* lFront = lSettings.GetCameraProducerFront();
  EXPECT_EQ(lFront->GetFarPlane(), 12345.0);
  // The producer camera keeps the optics it was read with, in its default take too.
  EXPECT_EQ(lFront->GetDefaultFieldOfView(), 30.0);
  EXPECT_EQ(lFront->GetDefaultFocalLength(), 50.0);
  EXPECT_EQ(lFront->GetDefaultOpticalCenterY(), 0.125);
  // The getter may answer from the default take's curve, so the property is read directly as well
  // to show that both places hold 30.
  EXPECT_EQ(lFront->FindProperty("FieldOfView").GetDouble(), 30.0);
  // The front camera is fetched again after the restore instead of going through lFront, so the
  // check does not depend on the old pointer staying valid.
  lSettings.RestoreDefaultSettings();
  EXPECT_EQ(lSettings.GetCameraProducerFront()->GetFarPlane(), 30000.0);
}

}  // namespace
