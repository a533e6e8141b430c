// Cameras and lights through FBX 5 files, binary and ASCII: a camera's
// field of view and focal length come back agreeing on its aperture, with
// its film back and ortho zoom, a light with what the light fields hold,
// and what the FBX 5 layout cannot hold is named in warnings; a second
// pass writes the same file, camera positions, the camera switcher's
// visibility and normals' negative zeros included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx5readertesthelpers.h"
#include "fbx5writertesthelpers.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx5CameraLight : public PassesTest<WriterFbx5Test> {
 protected:
  // The camera of node pName of pScene; null when none.
  static KFbxCamera* CameraOf(KFbxScene& pScene, const char* pName) {
    KFbxNode* lNode = Find(pScene, pName);
    return lNode ? lNode->GetCamera() : nullptr;
  }
  static KFbxLight* LightOf(KFbxScene& pScene, const char* pName) {
    KFbxNode* lNode = Find(pScene, pName);
    return lNode ? lNode->GetLight() : nullptr;
  }
  // The warnings reported so far that name pOwner.
  std::vector<std::string> WarningsOf(const std::string& pOwner) {
    std::vector<std::string> lFound;
    for (const std::string& lText : mWarnings->Texts()) {
      if (lText.find("\"" + pOwner + "\"") != std::string::npos) lFound.push_back(lText);
    }
    return lFound;
  }
};

// The property pName of pCamera as a double.
double PropertyOf(const KFbxCamera& pCamera, const char* pName) {
  return pCamera.FindProperty(pName).GetDouble();
}

// A camera's lens as the tests set it: the aperture mode, a film back (a
// format, or a custom width, height and squeeze), and the value the mode
// makes the lens follow (a field of view, or a focal length).
struct Lens {
  const char* mName;
  KFbxCamera::ECameraApertureMode mMode;
  int mFilmFormat;
  double mWidth;
  double mHeight;
  double mSqueeze;
  double mValue;
};

// Named in the order the reader attaches the top-level models (by name), so
// that the camera switcher's camera list keeps its order.
const Lens kLenses[] = {
    {"a_vertical", KFbxCamera::eVERTICAL, 4, 0, 0, 0, 49.134},
    {"b_vertical_imax", KFbxCamera::eVERTICAL, 11, 0, 0, 0, 29.863},
    {"c_horizontal_squeezed", KFbxCamera::eHORIZONTAL, 0, 1.0, 0.5, 2.0, 60.0},
    {"d_both", KFbxCamera::eHORIZONTAL_AND_VERTICAL, 7, 0, 0, 0, 75.5},
    {"e_focal", KFbxCamera::eFOCAL_LENGTH, 5, 0, 0, 0, 21.35}};

TEST_F(Fbx5CameraLight, ACameraComesBackWithItsLensFilmBackAndZoom) {
  for (const Lens& lLens : kLenses) {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    AddNode(lLens.mName, lCamera);
    lCamera->SetApertureMode(lLens.mMode);
    if (lLens.mFilmFormat > 0) {
      lCamera->SetApertureFormat(KFbxCamera::ECameraApertureFormat(lLens.mFilmFormat));
    } else {
      lCamera->SetFilmWidth(lLens.mWidth);
      lCamera->SetFilmHeight(lLens.mHeight);
      lCamera->SetFilmSqueezeRatio(lLens.mSqueeze);
    }
    // The value that follows is left as attaching made it, out of step.
    if (lLens.mMode == KFbxCamera::eFOCAL_LENGTH) {
      lCamera->SetDefaultFocalLength(lLens.mValue);
    } else {
      lCamera->SetDefaultFieldOfView(lLens.mValue);
    }
    lCamera->SetOrthoZoom(2.5);
    // A colour its channels (floats) hold exactly.
    lCamera->SetDefaultBackgroundColor(KgeTVector(0.625, 0.5, 0.25, 1.0));
    lCamera->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
  }
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      for (const Lens& lLens : kLenses) {
        SCOPED_TRACE(lLens.mName);
        const KFbxCamera* lWritten = CameraOf(*mScene, lLens.mName);
        const KFbxCamera* lRead = CameraOf(pRead, lLens.mName);
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lRead->GetApertureMode(), lLens.mMode);
        EXPECT_EQ(lRead->GetFilmFormatIndex(), lWritten->GetFilmFormatIndex());
        EXPECT_EQ(lRead->GetFilmWidth(), lWritten->GetFilmWidth());
        EXPECT_EQ(lRead->GetFilmHeight(), lWritten->GetFilmHeight());
        EXPECT_EQ(lRead->GetFilmSqueezeRatio(), lWritten->GetFilmSqueezeRatio());
        // The value set comes back, and the other one is the one it gives
        // on the aperture, in the curves and in the properties alike.
        double lFieldOfView = 0.0;
        double lFocalLength = 0.0;
        if (lLens.mMode == KFbxCamera::eFOCAL_LENGTH) {
          lFocalLength = lWritten->GetDefaultFocalLength();
          lFieldOfView = lWritten->ComputeFieldOfView(lFocalLength);
          EXPECT_FLOAT_EQ(lRead->GetDefaultFocalLength(), lLens.mValue);
        } else {
          lFieldOfView = lWritten->GetDefaultFieldOfView();
          lFocalLength = lWritten->ComputeFocalLength(lFieldOfView);
          EXPECT_FLOAT_EQ(lRead->GetDefaultFieldOfView(), lLens.mValue);
        }
        EXPECT_FLOAT_EQ(lRead->GetDefaultFieldOfView(), lFieldOfView);
        EXPECT_FLOAT_EQ(lRead->GetDefaultFocalLength(), lFocalLength);
        EXPECT_FLOAT_EQ(PropertyOf(*lRead, "FieldOfView"), lFieldOfView);
        EXPECT_FLOAT_EQ(PropertyOf(*lRead, "FocalLength"), lFocalLength);
        EXPECT_NEAR(lRead->ComputeFocalLength(lRead->GetDefaultFieldOfView()),
                    lRead->GetDefaultFocalLength(), 1e-4);
        EXPECT_EQ(lRead->GetOrthoZoom(), 2.5);
        EXPECT_EQ(lRead->GetCameraProjectionType(), KFbxCamera::eORTHOGONAL);
        // The horizontal and vertical fields of view as their channels
        // hold them (the properties of a camera made in the test keep the
        // values they had before it was attached), every other value as
        // it was written.
        EXPECT_EQ(lRead->GetDefaultFieldOfViewX(), lWritten->GetDefaultFieldOfViewX());
        EXPECT_EQ(lRead->GetDefaultFieldOfViewY(), lWritten->GetDefaultFieldOfViewY());
        const std::vector<std::string> lWrittenLines = PropertyLines(*lWritten);
        const std::vector<std::string> lReadLines = PropertyLines(*lRead);
        ASSERT_EQ(lReadLines.size(), lWrittenLines.size());
        for (size_t i = 0; i < lReadLines.size(); ++i) {
          const std::string lName = lReadLines[i].substr(0, lReadLines[i].find(" = "));
          if (lName == "FieldOfView" || lName == "FocalLength" || lName == "FieldOfViewX" ||
              lName == "FieldOfViewY") {
            continue;
          }
          EXPECT_EQ(lReadLines[i], lWrittenLines[i]);
        }
      }
    });
    // The file's camera block and its channels hold one lens.
    const std::vector<TField> lMain = ReadSection("first" + std::to_string(lFormat) + ".fbx");
    const TField* lModel = ModelOf(lMain, "a_vertical");
    ASSERT_NE(lModel, nullptr);
    const KFbxCamera* lCamera = CameraOf(*mScene, "a_vertical");
    const double lFocalLength = lCamera->ComputeFocalLength(lCamera->GetDefaultFieldOfView());
    EXPECT_NEAR(std::stod(ValueOf(One(lModel->mBlock, "Aperture"))), 49.134, 1e-5);
    EXPECT_NEAR(std::stod(ValueOf(One(lModel->mBlock, "FocalLength"))), lFocalLength, 1e-4);
    const TField* lChannel = nullptr;
    for (const TField* lField : All(lModel->mBlock, "Channel")) {
      if (ValueOf(lField) == "FocalLength") lChannel = lField;
    }
    ASSERT_NE(lChannel, nullptr);
    EXPECT_NEAR(std::stod(ValueOf(One(lChannel->mBlock, "Default"))), lFocalLength, 1e-4);
    EXPECT_EQ(ValueOf(One(lModel->mBlock, "CameraOrthoZoom")), "2.5");
  }
  // Writing leaves the scene's out-of-step curve as it was.
  KFbxCamera* lVertical = CameraOf(*mScene, "a_vertical");
  EXPECT_NE(lVertical->GetDefaultFocalLength(),
            lVertical->ComputeFocalLength(lVertical->GetDefaultFieldOfView()));
  EXPECT_EQ(mWarnings->Texts(), std::vector<std::string>());
}

// Camera blocks of other programs: the field of view is "Aperture", the
// focal length "FocalLength" from version 210 on, and one given alone
// brings the other; without channels, the curves hold them too.
TEST_F(Fbx5CameraLight, CameraBlocksGiveTheirFieldOfViewAndFocalLength) {
  auto lCamera = [](const char* pName, int pVersion, std::vector<TField> pLens) {
    std::vector<TField> lFields = {Field("Version", {I(194)}), Field("Type", {S("Camera")}),
                                   Field("Version", {I(pVersion)}),
                                   Field("ApertureFormat", {S("35mm TV Projection")}),
                                   Field("ApertureMode", {I(2)})};
    for (TField& lField : pLens) lFields.push_back(std::move(lField));
    return Block("Model", {S(std::string("Model::") + pName)}, lFields);
  };
  KFbxCamera* lReference = KFbxCamera::Create(mManager, "");
  const double lFocal = lReference->ComputeFocalLength(49.134);
  const struct {
    const char* mName;
    double mFieldOfView;
  } lExpected[] = {{"both", 49.134}, {"angle", 49.134}, {"focal", 49.134}, {"old", 29.863}};
  const std::vector<TField> lModels = {
      lCamera("both", 220, {Field("FocalLength", {D(lFocal)}), Field("Aperture", {D(49.134)})}),
      lCamera("angle", 220, {Field("Aperture", {D(49.134)})}),
      lCamera("focal", 220, {Field("FocalLength", {D(lFocal)})}),
      // Before version 210 the block holds a field of view only.
      lCamera("old", 200, {Field("FocalLength", {D(80.0)}), Field("Aperture", {D(29.863)})})};
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ascii");
    WriteFbx5File(PathOf("cameras.fbx"), lBinary, 5000, lModels);
    ASSERT_TRUE(Read("cameras.fbx", *mPassRead));
    for (const auto& lCase : lExpected) {
      SCOPED_TRACE(lCase.mName);
      KFbxCamera* lRead = CameraOf(*mPassRead, lCase.mName);
      ASSERT_NE(lRead, nullptr);
      const double lFocalLength = lRead->ComputeFocalLength(lCase.mFieldOfView);
      EXPECT_NEAR(lRead->GetDefaultFieldOfView(), lCase.mFieldOfView, 1e-4);
      EXPECT_NEAR(PropertyOf(*lRead, "FieldOfView"), lCase.mFieldOfView, 1e-4);
      EXPECT_NEAR(lRead->GetDefaultFocalLength(), lFocalLength, 1e-4);
      EXPECT_NEAR(PropertyOf(*lRead, "FocalLength"), lFocalLength, 1e-4);
    }
  }
}

// Values a camera block does not hold are named when they differ from what
// a read gives back, with the properties added to the camera's node, on
// one line for the camera each write; they come back as a read gives them.
TEST_F(Fbx5CameraLight, ACameraNamesWhatTheBlockCannotHold) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lNode = AddNode("eye", lCamera);
  const int lFit = 3;
  lCamera->FindProperty("GateFit").Set(&lFit, eFbxEnum);
  const bool lOn = true;
  lCamera->FindProperty("UseMotionBlur").Set(&lOn, eFbxBool);
  KFbxProperty lExtra = KFbxProperty::CreateOrReuse(lNode, "Lens Maker", DTString, "", false);
  const KString lMaker("Zeiss");
  lExtra.Set(&lMaker, eFbxString);
  ASSERT_NE(AddNode("plain", KFbxCamera::Create(mManager, "")), nullptr);
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    ASSERT_TRUE(Export("eye.fbx", lFormat));
    ASSERT_TRUE(Read("eye.fbx", *mPassRead));
    KFbxCamera* lRead = CameraOf(*mPassRead, "eye");
    ASSERT_NE(lRead, nullptr);
    int lReadFit = -1;
    lRead->FindProperty("GateFit").Get(&lReadFit, eFbxEnum);
    EXPECT_EQ(lReadFit, 0);
  }
  const std::string lOnce =
      "Warning: properties of the Camera \"eye\" are not written: FBX 5 files cannot hold them\n"
      "  \"UseMotionBlur\", \"GateFit\", \"Lens Maker\"";
  EXPECT_EQ(mWarnings->Texts(), std::vector<std::string>({lOnce, lOnce}));
  EXPECT_EQ(WarningsOf("Model::plain"), std::vector<std::string>());
}

// A camera that holds many added properties the FBX 5 layout has no place
// for (one read from another program's file holds dozens) gives one line
// that names them, not one line per property; two such cameras give that
// line once, counted twice.
TEST_F(Fbx5CameraLight, ManyPropertiesOfACameraAreOneLine) {
  for (const char* lName : {"eye", "eye2"}) {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    AddNode(lName, lCamera);
    for (int i = 0; i < 40; ++i) {
      KFbxProperty lExtra = KFbxProperty::CreateOrReuse(lCamera, ("Extra " + std::to_string(i)).c_str(),
                                                        DTNumber, "", false);
      const double lValue = i;
      lExtra.Set(&lValue, eFbxDouble);
    }
  }
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(kFbx5Ascii);
  ASSERT_TRUE(lExporter->Initialize(PathOf("many.fbx").c_str()));
  ASSERT_TRUE(lExporter->Export(*mScene));
  const std::string lMessage = lExporter->GetMessage().Buffer();
  lExporter->Destroy();
  std::string lNames;
  for (int i = 0; i < 40; ++i) lNames += std::string(i == 0 ? "  " : ", ") + "\"Extra " + std::to_string(i) + "\"";
  const std::string lExpected =
      "Warning: properties of the Camera \"eye\" are not written: FBX 5 files cannot hold them "
      "(and 1 more like it)\n" +
      lNames + "\n";
  EXPECT_EQ(lMessage, lExpected);
}

// What the light fields hold comes back; shadows, decay, attenuation and
// display settings, and a property a read of another file added (such as a
// hotspot), are named and come back as a read gives them; the second pass,
// holding what a read gave, writes the same file.
TEST_F(Fbx5CameraLight, ALightKeepsWhatItsFieldsHoldAndNamesTheRest) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  KFbxNode* lNode = AddNode("lamp", lLight);
  SetEveryLightValue(*lLight);
  KFbxProperty lHotSpot = KFbxProperty::CreateOrReuse(lNode, "HotSpot", DTNumber, "", false);
  const double lAngle = 25.0;
  lHotSpot.Set(&lAngle, eFbxDouble);
  // What a read gives: the values the light fields hold, defaults for the
  // rest.
  KFbxLight* lHeld = KFbxLight::Create(mManager, "");
  lHeld->SetLightType(lLight->GetLightType());
  lHeld->SetCastLightOnObject(lLight->GetCastLightOnObject());
  KgeTVector lColor;
  lLight->GetDefaultColor(lColor);
  lHeld->SetDefaultColor(lColor);
  lHeld->SetDefaultIntensity(lLight->GetDefaultIntensity());
  lHeld->SetDefaultConeAngle(lLight->GetDefaultConeAngle());
  lHeld->SetDefaultFog(lLight->GetDefaultFog());
  const std::vector<std::string> lHeldValues = PropertyLines(*lHeld);
  KFbxLight* lBare = KFbxLight::Create(mManager, "");
  AddNode("plain", lBare);
  const std::vector<std::string> lBareValues = PropertyLines(*lBare);

  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      ASSERT_NE(LightOf(pRead, "lamp"), nullptr);
      EXPECT_EQ(PropertyLines(*LightOf(pRead, "lamp")), lHeldValues);
      EXPECT_FALSE(Find(pRead, "lamp")->FindProperty("HotSpot").IsValid());
      // A light at its defaults comes back whole.
      ASSERT_NE(LightOf(pRead, "plain"), nullptr);
      EXPECT_EQ(PropertyLines(*LightOf(pRead, "plain")), lBareValues);
    });
  }
  std::string lOnce =
      "Warning: properties of the Light \"lamp\" are not written: FBX 5 files cannot hold them\n ";
  const char* lSeparator = " \"";
  for (const char* lName :
       {"DrawGroundProjection", "DrawFrontFacingVolumetricLight", "DrawVolumetricLight",
        "DecayType", "DecayStart", "EnableNearAttenuation", "NearAttenuationStart",
        "NearAttenuationEnd", "EnableFarAttenuation", "FarAttenuationStart", "FarAttenuationEnd",
        "CastShadows", "ShadowColor", "HotSpot"}) {
    lOnce += std::string(lSeparator) + lName + "\"";
    lSeparator = ", \"";
  }
  // The first write of each format warns, one line for the light; the
  // second holds what the read gave, which it writes whole.
  EXPECT_EQ(mWarnings->Texts(), std::vector<std::string>({lOnce, lOnce}));
  EXPECT_EQ(WarningsOf("Model::plain"), std::vector<std::string>());
}

// A scene of values a second pass is to keep as the first wrote them: a
// camera node moved by amounts a float does not hold, the scene's camera
// switcher visible, and normals holding negative zeros.
TEST_F(Fbx5CameraLight, TheSecondPassWritesTheSameFile) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lEye = AddNode("eye", lCamera);
  lEye->SetLclTranslation(KgeTVector(400.113, -12.7, 0.1, 0.0));
  mScene->GetCameraSwitcherNode()->SetVisibility(true);
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  lMesh->InitNormals(3);
  const KgeTVector kNormals[3] = {KgeTVector(-0.0, 0.0, 1.0, 0.0), KgeTVector(0.0, -0.0, -1.0, 0.0),
                                  KgeTVector(1.0, 0.0, -0.0, 0.0)};
  for (int i = 0; i < 3; ++i) {
    lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, 0.0, 1.0), kNormals[i], i);
  }
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  AddNode("tri", lMesh);
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      KFbxNode* lReadEye = Find(pRead, "eye");
      ASSERT_NE(lReadEye, nullptr);
      const fbxDouble3 lTranslation = lReadEye->GetLclTranslation();
      EXPECT_EQ(lTranslation[0], 400.113);
      EXPECT_EQ(lTranslation[1], -12.7);
      EXPECT_EQ(lTranslation[2], 0.1);
      ASSERT_NE(pRead.GetCameraSwitcherNode(), nullptr);
      EXPECT_TRUE(pRead.GetCameraSwitcherNode()->GetVisibility());
      KFbxNode* lTri = Find(pRead, "tri");
      ASSERT_NE(lTri, nullptr);
      ASSERT_NE(lTri->GetMesh(), nullptr);
      ASSERT_EQ(lTri->GetMesh()->GetControlPointsCount(), 3);
      const KgeTVector* lNormals = lTri->GetMesh()->GetNormals();
      ASSERT_NE(lNormals, nullptr);
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(std::signbit(lNormals[i][k]), std::signbit(kNormals[i][k])) << i << " " << k;
        }
      }
    });
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
