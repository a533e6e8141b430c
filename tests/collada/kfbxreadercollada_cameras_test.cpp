// Cameras and lights: library objects, their instances and the channels of
// their parameters.
#include "collada_test_util.h"
#include "core/model/kfbxproperty.h"

#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A document with pLibraries and a visual scene of pNodes.
std::string WithNodes(const std::string& pLibraries, const std::string& pNodes) {
  // The visual scene keeps the fixed id "s" because the closing instance_visual_scene points at
  // "#s". pNodes may be empty, which leaves a scene with nothing to instance.
  return ColladaTest::Document(pLibraries + "<library_visual_scenes><visual_scene id='s'>" + pNodes +
                               "</visual_scene></library_visual_scenes>"
                               "<scene><instance_visual_scene url='#s'/></scene>");
}

// One camera "c" with the given optics content, instanced by node "n".
std::string CameraDocument(const std::string& pOptics, const std::string& pNodeExtra = "") {
  // pOptics goes in verbatim, so it can hold several technique elements side by side or nothing.
  // pNodeExtra comes before the instance_camera, which is where a lookat for the node is put.
  return WithNodes("<library_cameras><camera id='c'><optics>" + pOptics + "</optics></camera></library_cameras>",
                   "<node id='n'>" + pNodeExtra + "<instance_camera url='#c'/></node>");
}

// The result is a complete technique_common element, so a caller can append a further technique
// after it, as the Maya test does.
std::string Perspective(const std::string& pParameters) {
  return "<technique_common><perspective>" + pParameters + "</perspective></technique_common>";
}

// Looks only at the root's first child, so the camera node has to come first in the scene being
// read. A missing node and a node without a camera both give null; callers assert on that before
// using the result.
KFbxCamera* FirstCamera(KFbxScene* pScene) {
  KFbxNode* lNode = pScene->GetRootNode()->GetChild(0);
  return lNode ? lNode->GetCamera() : nullptr;
}

TEST_F(ColladaTest, CameraFieldsOfViewAndApertureModes) {
  struct Case {
    const char* parameters;
    int mode;
    double fieldOfView, fieldOfViewX, fieldOfViewY;  // negative: not checked
  };
  // A lone xfov or yfov picks the matching aperture mode and is read back through the single field
  // of view. With both given, the mode covers both axes and the values are read per axis: 45 for X
  // and 30 for Y.
  const Case kCases[] = {
      {"<xfov>45</xfov>", KFbxCamera::eHORIZONTAL, 45, -1, -1},
      {"<yfov>30</yfov>", KFbxCamera::eVERTICAL, 30, -1, -1},
      {"<xfov>45</xfov><yfov>30</yfov>", KFbxCamera::eHORIZONTAL_AND_VERTICAL, -1, 45, 30},
  };
  for (const Case& lCase : kCases) {
    // A new scene for each case keeps child 0 the node of this case rather than of an earlier one.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(CameraDocument(Perspective(lCase.parameters))), lScene));
    KFbxCamera* lCamera = FirstCamera(lScene);
    ASSERT_NE(lCamera, nullptr) << lCase.parameters;
    EXPECT_EQ(lCamera->GetCameraProjectionType(), KFbxCamera::ePERSPECTIVE);
    EXPECT_EQ(lCamera->GetApertureMode(), lCase.mode) << lCase.parameters;
    if (lCase.fieldOfView >= 0) {
      EXPECT_NEAR(lCamera->GetDefaultFieldOfView(), lCase.fieldOfView, 1e-9);
    }
    if (lCase.fieldOfViewX >= 0) {
      EXPECT_NEAR(lCamera->GetDefaultFieldOfViewX(), lCase.fieldOfViewX, 1e-9);
    }
    if (lCase.fieldOfViewY >= 0) {
      EXPECT_NEAR(lCamera->GetDefaultFieldOfViewY(), lCase.fieldOfViewY, 1e-9);
    }
  }
}

TEST_F(ColladaTest, CameraPlanesAspectAndZoom) {
  // A camera with default values in the same manager. It supplies the class id for counting and
  // the default sizes to compare with, and it must exist before the count is taken so that it is
  // part of lBefore.
  KFbxCamera* lProbe = KFbxCamera::Create(mManager, "");
  const int lBefore = mManager->GetSrcObjectCount(lProbe->GetClassId());
  const double lWidth = lProbe->GetAspectW();
  // The document gives an aspect ratio but no width or height, so the expected width is the
  // default one and the height follows from it.
  ASSERT_TRUE(ReadText(CameraDocument(
      "<technique_common><orthographic><xmag>2</xmag><ymag>3</ymag><znear>1</znear><zfar>500</zfar>"
      "<aspect_ratio>1.5</aspect_ratio></orthographic></technique_common>")));
  KFbxCamera* lCamera = FirstCamera(mScene);
  ASSERT_NE(lCamera, nullptr);
  EXPECT_EQ(lCamera->GetCameraProjectionType(), KFbxCamera::eORTHOGONAL);
  EXPECT_NEAR(lCamera->GetNearPlane(), 1.0, 1e-9);
  EXPECT_NEAR(lCamera->GetFarPlane(), 500.0, 1e-9);
  EXPECT_EQ(lCamera->GetResolutionMode(), KFbxCamera::eWINDOW_SIZE);
  EXPECT_NEAR(lCamera->GetAspectW(), lWidth, 1e-9);
  // The height is the width divided by the ratio: a width of 300 would give 200.
  EXPECT_NEAR(lCamera->GetAspectH(), lWidth / 1.5, 1e-2);
  // Instances do not carry the library camera's zoom, and the library
  // camera goes with the read: the instance's camera is the one camera more.
  EXPECT_NE(lCamera->GetOrthoZoom(), 3.0);
  // The two magnifications differ, so both are ruled out: neither xmag nor ymag may turn up as the
  // zoom.
  EXPECT_NE(lCamera->GetOrthoZoom(), 2.0);
  // A library camera left behind would make this lBefore + 2. The check has to stay ahead of the
  // second read below, which brings another camera into the same manager.
  EXPECT_EQ(mManager->GetSrcObjectCount(lProbe->GetClassId()), lBefore + 1);

  // A ratio of 0 divides nothing: the height stays as it was.
  KFbxScene* lZeroScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadFile(WriteTemporary(CameraDocument(Perspective("<aspect_ratio>0</aspect_ratio>"))), lZeroScene));
  ASSERT_NE(FirstCamera(lZeroScene), nullptr);
  EXPECT_NEAR(FirstCamera(lZeroScene)->GetAspectH(), lProbe->GetAspectH(), 1e-9);
}

TEST_F(ColladaTest, CameraMayaTechniqueAndOldRectangle) {
  // The upper-case rectangle sits among the perspective parameters, while the Maya values come in
  // a technique of their own beside technique_common. Both have to reach the same camera.
  ASSERT_TRUE(ReadText(CameraDocument(
      Perspective("<xfov>40</xfov><LEFT>-160</LEFT><RIGHT>160</RIGHT><TOP>-100</TOP><BOTTOM>100</BOTTOM>") +
      "<technique profile='MAYA'><horizontal_aperture>3.6</horizontal_aperture>"
      "<vertical_aperture>2.54</vertical_aperture><lens_squeeze>2</lens_squeeze><film_offset>1</film_offset>"
      "</technique>")));
  KFbxCamera* lCamera = FirstCamera(mScene);
  ASSERT_NE(lCamera, nullptr);
  // Centimetres to inches whole (2.54 in single precision): the film back
  // goes through any number of documents unchanged.
  EXPECT_EQ(lCamera->GetFilmWidth() * static_cast<double>(2.54f), 3.6);
  // 2.54f widened to double is about 2.53999996, so the expected height is slightly more than 1
  // inch. A height of exactly 1.0 would fail this exact comparison.
  EXPECT_EQ(lCamera->GetFilmHeight() * static_cast<double>(2.54f), 2.54);
  EXPECT_EQ(lCamera->GetFilmSqueezeRatio(), 2.0);
  KgeTVector lInterest = lCamera->GetInterestPosition();
  // This document has no lookat, so the interest is expected at z = -1 and the focus distance at
  // 5.
  EXPECT_EQ(lInterest[2], -1.0);
  EXPECT_EQ(lCamera->GetFocusDistance(), 5.0);
  EXPECT_NEAR(lCamera->GetDefaultFieldOfView(), 40.0, 1e-9);
  // The size comes from the rectangle's edges: 160 - (-160) = 320 wide and 100 - (-100) = 200
  // high. TOP is the smaller number here.
  EXPECT_NEAR(lCamera->GetAspectW(), 320.0, 1e-9);
  EXPECT_NEAR(lCamera->GetAspectH(), 200.0, 1e-9);
  EXPECT_TRUE(HasReport("Warning: Unrecognized MAYA camera parameter: film_offset"));
  // A camera node is turned to look down its axis.
  KFbxNode* lNode = mScene->GetRootNode()->GetChild(0);
  KgeTVector lPost = lNode->GetPostRotation(0);
  EXPECT_EQ(lPost[1], -90.0);
  // The post rotation only takes effect while the node's rotation settings are active, so the
  // angle alone would not prove the turn.
  EXPECT_TRUE(lNode->GetRotationActive());
}

TEST_F(ColladaTest, CameraLookAtPlacesTheCamera) {
  // The nine lookat numbers are the eye (0, 0, 10), the point looked at (0, 0, 0) and the up
  // direction (0, 1, 0). The focus distance checked below is the length from eye to interest, 10.
  ASSERT_TRUE(ReadText(CameraDocument(Perspective("<yfov>30</yfov>"), "<lookat>0 0 10 0 0 0 0 1 0</lookat>")));
  KFbxCamera* lCamera = FirstCamera(mScene);
  ASSERT_NE(lCamera, nullptr);
  KgeTVector lInterest = lCamera->GetInterestPosition();
  EXPECT_EQ(lInterest[2], 0.0);
  EXPECT_EQ(lCamera->GetUpVector()[1], 1.0);
  EXPECT_EQ(lCamera->GetFocusSource(), KFbxCamera::eCAMERA_INTEREST);
  EXPECT_NEAR(lCamera->GetFocusDistance(), 10.0, 1e-9);
  // The lookat under a geometry node is ignored (no camera there).
}

TEST_F(ColladaTest, CameraErrorsAndWarnings) {
  struct Case {
    std::string optics;
    bool read;
    const char* report;
  };
  // Optics without a technique fail the read, whereas an unknown camera type or parameter only
  // warns and the read goes on.
  const Case kCases[] = {
      {"", false, "ERROR: no <technique> node found for camera node c"},
      {"<technique_common><fisheye/></technique_common>", true,
       "Warning: unknown camera type: fisheye. Camera type will be set to Perspective."},
      {Perspective("<focal>1</focal>"), true, "Warning: Unrecognized camera parameter: focal"},
  };
  for (const Case& lCase : kCases) {
    KFbxReaderCollada lReader(*mManager);
    // Reports pile up over the cases, so the count before the read is the index of the first one
    // this case adds. Only that first report is compared; later ones are allowed.
    size_t lBefore = mReports->Texts().size();
    EXPECT_EQ(ReadWith(lReader, WriteTemporary(CameraDocument(lCase.optics))), lCase.read) << lCase.optics;
    std::vector<std::string> lTexts = mReports->Texts();
    ASSERT_GT(lTexts.size(), lBefore);
    EXPECT_EQ(lTexts[lBefore], lCase.report);
  }
  // No node instances this camera: the library element alone is enough to fail the read.
  EXPECT_FALSE(ReadText(WithNodes("<library_cameras><camera id='c'/></library_cameras>", "")));
  EXPECT_TRUE(HasReport("ERROR: Camera node c has no <optics> node."));
}

// Lights "l1" .. of the given technique_common contents, each instanced by
// node "n1" ...
std::string LightDocument(const std::vector<std::string>& pLights) {
  // Lights and nodes are numbered from 1 in the same order, so child i of the root instances light
  // i + 1. An empty entry yields a light element with no content.
  std::string lLibrary = "<library_lights>", lNodes;
  for (size_t i = 0; i < pLights.size(); ++i) {
    std::string lId = "l" + std::to_string(i + 1);
    lLibrary += "<light id='" + lId + "'>" + pLights[i] + "</light>";
    lNodes += "<node id='n" + std::to_string(i + 1) + "'><instance_light url='#" + lId + "'/></node>";
  }
  return WithNodes(lLibrary + "</library_lights>", lNodes);
}

TEST_F(ColladaTest, LightsOfEachType) {
  ASSERT_TRUE(ReadText(LightDocument({
      "<technique_common><directional><color>1 0 0</color></directional></technique_common>",
      "<technique_common><point><color>0 1 0</color><falloff_angle>30</falloff_angle>"
      "<constant_attenuation>1</constant_attenuation></point></technique_common>"
      "<technique profile='MAYA'><intensity>1.5</intensity><penumbra_angle>2</penumbra_angle></technique>",
      "<technique_common><spot><falloff_angle>40</falloff_angle><constant_attenuation>1</constant_attenuation>"
      "<glow>1</glow></spot></technique_common>",
  })));
  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 3);
  KFbxLight* lSun = lRoot->GetChild(0)->GetLight();
  KFbxLight* lLamp = lRoot->GetChild(1)->GetLight();
  KFbxLight* lSpot = lRoot->GetChild(2)->GetLight();
  ASSERT_TRUE(lSun && lLamp && lSpot);
  EXPECT_EQ(lSun->GetLightType(), KFbxLight::eDIRECTIONAL);
  EXPECT_EQ(lLamp->GetLightType(), KFbxLight::ePOINT);
  EXPECT_EQ(lSpot->GetLightType(), KFbxLight::eSPOT);
  KgeTVector lColor;
  lSun->GetDefaultColor(lColor);
  EXPECT_EQ(lColor[0], 1.0);
  EXPECT_EQ(lColor[1], 0.0);
  // The Maya intensity is scaled by 100: 1.5 becomes 150.
  EXPECT_NEAR(lLamp->GetDefaultIntensity(), 150.0, 1e-9);
  // The cone angle is taken from falloff_angle for a point light too, not just for a spot.
  EXPECT_NEAR(lLamp->GetDefaultConeAngle(), 30.0, 1e-9);
  EXPECT_NEAR(lSpot->GetDefaultConeAngle(), 40.0, 1e-9);
  // Directional and spot lights point down their axis; point lights do not turn.
  EXPECT_EQ(lRoot->GetChild(0)->GetPostRotation(0)[0], -90.0);
  EXPECT_EQ(lRoot->GetChild(1)->GetPostRotation(0)[0], 0.0);
  EXPECT_EQ(lRoot->GetChild(2)->GetPostRotation(0)[0], -90.0);
  // An attenuation of 1, 0, 0 is no decay.
  EXPECT_EQ(CountReports("Warning: light parameter not supported by FBX: <constant_attenuation>"), 0);
  // Starts at -1 so that a Get which writes nothing cannot pass for the expected 0.
  int32_t lDecay = -1;
  lSpot->FindProperty("DecayType").Get(&lDecay, eFbxEnum);
  EXPECT_EQ(lDecay, 0);
  EXPECT_TRUE(HasReport("Warning: light parameter not supported by FBX: <penumbra_angle>"));
  // An unknown parameter is reported with the light's id, unlike a known one that has no
  // counterpart, and neither stops the read.
  EXPECT_TRUE(HasReport("Warning: Unknown light parameter <glow> on light \"l3\""));
}

TEST_F(ColladaTest, AmbientLightsAddToTheSceneAmbient) {
  ASSERT_TRUE(ReadText(LightDocument({
      "<technique_common><ambient><color>0.2 0.3 0.4</color></ambient></technique_common>",
      "<technique_common><ambient><color>0.1 0.1 0.1</color></ambient></technique_common>",
      "<technique_common><laser/></technique_common>",
      "",
  })));
  // The two ambient colors are summed per channel: 0.2 + 0.1, 0.3 + 0.1 and 0.4 + 0.1. Alpha is
  // not part of the sum and stays 1.
  KgeRGBAVector lAmbient = mScene->GetGlobalLightSettings().GetAmbientColor();
  EXPECT_NEAR(lAmbient.red, 0.3, 1e-6);
  EXPECT_NEAR(lAmbient.green, 0.4, 1e-6);
  EXPECT_NEAR(lAmbient.blue, 0.5, 1e-6);
  EXPECT_EQ(lAmbient.alpha, 1.0);
  // Ambient lights, unknown types and lights without a common technique
  // give their nodes no light.
  KFbxNode* lRoot = mScene->GetRootNode();
  // All four nodes are still created, even though none of them receives a light.
  ASSERT_EQ(lRoot->GetChildCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lRoot->GetChild(i)->GetLight(), nullptr);
  EXPECT_TRUE(HasReport("Warning: Unknown light type: laser"));
  EXPECT_TRUE(HasReport("Warning: light l4 has no <technique_common> node."));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
