// The glTF writer's cameras, lights, images and what glTF cannot hold:
// the vertical field of view by each aperture mode, orthographic cameras,
// point, spot and directional lights looking where the toolkit's look,
// images embedded or beside the file (other kinds converted to PNG, one
// that cannot be read left out with a line naming it), texture placement,
// tessellated NURBS, user properties in extras, one line per kind left out.
#include <tiffio.h>

#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"

#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "gltf/internal/kgltfimages.h"
#include "gltf_test_util.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The toolkit takes cone angles and fields of view in degrees and glTF holds radians, so the
// expected values below are converted with this.
constexpr double kPi = 3.14159265358979323846;


// Scene building and direction checks shared by the camera, light and image tests. Orientation is
// compared through world directions, not matrices, because a glTF view axis and the toolkit's view
// axis differ and the two node matrices would not match.
class GltfAttributeTest : public GltfTest {
 protected:
  // Makes a camera on a node that is moved and turned about two axes, so a wrong or missing view
  // turn shows up in the world directions. The caller sets the field of view afterwards, through
  // the setter that suits pMode.
  KFbxCamera* AddCamera(const char* pName, int pMode) {
    KFbxNode* lNode = AddNode(pName);
    lNode->SetLclTranslation(KgeTVector(100, 50, 200, 0));
    lNode->SetLclRotation(KgeTVector(0, 30, 10, 0));
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lNode->SetNodeAttribute(lCamera);
    lCamera->SetApertureMode(static_cast<KFbxCamera::ECameraApertureMode>(pMode));
    // With square pixels this gives an aspect of 1920 / 1080, about 1.778, the ratio the test
    // expects back from both perspective and orthographic cameras.
    lCamera->SetAspect(KFbxCamera::eFIXED_RESOLUTION, 1920, 1080);
    lCamera->SetPixelAspectRatio(1.0);
    // Planes are in centimetres: 10 and 50000 must come out as 0.1 and 500 in glTF's metres.
    lCamera->SetNearPlane(10.0);
    lCamera->SetFarPlane(50000.0);
    return lCamera;
  }
  // The direction pLocal of node pNode's glTF node pIndex in world space.
  static std::vector<double> Direction(const GltfFile& pFile, int pIndex, const double pLocal[3]) {
    // Animation index -1 asks for the static pose, so the time passed with it does not matter.
    const Mat4 lWorld = pFile.World(pIndex, -1, 0.0);
    std::vector<double> lOut(3, 0.0);
    for (int r = 0; r < 3; ++r) {
      // The matrix is stored column by column, element (r, c) at 4 * c + r. Just the upper 3 x 3
      // part is read, so the node's translation stays out of the direction. For pLocal (0, 0, -1)
      // the sum is the third column negated: -m[8], -m[9], -m[10].
      for (int c = 0; c < 3; ++c) lOut[static_cast<size_t>(r)] += lWorld.m[4 * c + r] * pLocal[c];
    }
    // Scale or a unit change in the world matrix would stretch the vector; at unit length the two
    // sides can be compared. pLocal must not map to zero length, or the division has no meaning.
    const double l = std::sqrt(lOut[0] * lOut[0] + lOut[1] * lOut[1] + lOut[2] * lOut[2]);
    for (double& v : lOut) v /= l;
    return lOut;
  }
  // The toolkit's direction pLocal of pNode in world space (Y up: the
  // scene's axes are glTF's).
  static std::vector<double> ToolkitDirection(KFbxNode* pNode, const double pLocal[3]) {
    // FromKge gives the toolkit's matrix in the same column layout, so the loop below matches the
    // one in Direction and both results can be compared component by component.
    const Mat4 lWorld = Mat4::FromKge(pNode->GetGlobalMatrix());
    std::vector<double> lOut(3, 0.0);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) lOut[static_cast<size_t>(r)] += lWorld.m[4 * c + r] * pLocal[c];
    }
    const double l = std::sqrt(lOut[0] * lOut[0] + lOut[1] * lOut[1] + lOut[2] * lOut[2]);
    for (double& v : lOut) v /= l;
    return lOut;
  }
  // Both vectors must hold three components and be of unit length, so the tolerance of 1e-6 is
  // close to an angle in radians.
  static void ExpectSameDirection(const std::vector<double>& a, const std::vector<double>& b, const char* pWhat) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << pWhat;
  }
};

// One camera for each way the vertical field of view is reached, plus an orthographic one, all
// exported in a single file. The projection values are checked for all cameras, the viewing
// direction for one perspective and one orthographic camera.
TEST_F(GltfAttributeTest, CamerasVerticalFieldOfViewByApertureModeLookingAsTheToolkitsLook) {
  KFbxCamera* lVertical = AddCamera("Vertical cam", KFbxCamera::eVERTICAL);
  lVertical->SetDefaultFieldOfView(35.0);
  KFbxCamera* lHorizontal = AddCamera("Horizontal cam", KFbxCamera::eHORIZONTAL);
  lHorizontal->SetDefaultFieldOfView(70.0);
  KFbxCamera* lBoth = AddCamera("Both cam", KFbxCamera::eHORIZONTAL_AND_VERTICAL);
  // This aperture mode has separate angles for the two axes; glTF keeps the vertical one, so Y
  // alone is set here.
  lBoth->SetDefaultFieldOfViewY(25.0);
  KFbxCamera* lLens = AddCamera("Lens cam", KFbxCamera::eFOCAL_LENGTH);
  lLens->SetDefaultFocalLength(50.0);
  KFbxCamera* lOrtho = AddCamera("Ortho cam", KFbxCamera::eVERTICAL);
  lOrtho->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
  lOrtho->SetOrthoZoom(300.0);
  const std::string lPath = PathFor("cameras.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  // Worked values for the map below: the horizontal camera has a half angle of 35 degrees, tan
  // 0.700, divided by 1.778 gives 0.394, whose arctangent is 21.5 degrees, so the vertical field
  // is about 43. For the lens camera, film height is in inches: 25.4 turns it into millimetres and
  // 100 is twice the 50 mm focal length.
  const double lAspect = 1920.0 / 1080.0;
  const std::map<std::string, double> lWanted = {
      {"Vertical cam", 35.0 * kPi / 180},
      {"Horizontal cam", 2 * std::atan(std::tan(35.0 * kPi / 180) / lAspect)},
      {"Both cam", 25.0 * kPi / 180},
      {"Lens cam", 2 * std::atan(lLens->GetFilmHeight() * 25.4 / 100.0)}};
  // Cameras are looked up by name, so their order in the file is free. A perspective camera with a
  // name not in lWanted makes at() throw and fails the test.
  for (const tinygltf::Camera& lCamera : lFile.mModel.cameras) {
    if (lCamera.name == "Ortho cam") {
      EXPECT_EQ(lCamera.type, "orthographic");
      EXPECT_NEAR(lCamera.orthographic.xmag, 3.0, 1e-9);  // 300 cm
      // The zoom sets the half width, and the half height follows from the aspect: 3.0 / 1.778 =
      // 1.6875.
      EXPECT_NEAR(lCamera.orthographic.ymag, 3.0 / lAspect, 1e-9);
      continue;
    }
    EXPECT_EQ(lCamera.type, "perspective");
    EXPECT_NEAR(lCamera.perspective.yfov, lWanted.at(lCamera.name), 1e-9) << lCamera.name;
    EXPECT_NEAR(lCamera.perspective.aspectRatio, lAspect, 1e-9);
    EXPECT_NEAR(lCamera.perspective.znear, 0.1, 1e-12);
    EXPECT_NEAR(lCamera.perspective.zfar, 500.0, 1e-9);
  }
  // The view: glTF's -Z of the camera's node is the toolkit's +X, its +Y
  // the toolkit's +Y.
  const double kForward[3] = {0, 0, -1}, kUp[3] = {0, 1, 0}, kX[3] = {1, 0, 0};
  for (const char* lName : {"Vertical cam", "Ortho cam"}) {
    // The glTF camera does not sit on the node that carries the name but on a helper node that
    // adds the turn between the two view conventions. The index must be checked before it is used
    // on the node array.
    const int lView = lFile.Helper(lName, "viewTurn");
    ASSERT_GE(lView, 0);
    EXPECT_GE(lFile.mModel.nodes[static_cast<size_t>(lView)].camera, 0);
    KFbxNode* lNode = mScene->FindNodeByName(lName);
    // Forward and up together fix the whole orientation; forward alone would let a camera rolled
    // about its view axis pass.
    ExpectSameDirection(Direction(lFile, lView, kForward), ToolkitDirection(lNode, kX), lName);
    ExpectSameDirection(Direction(lFile, lView, kUp), ToolkitDirection(lNode, kUp), lName);
  }
}

// Exports one light of each type and follows each from its node's extension to the file's light
// list, comparing intensity, colour and, for the spot, the cone, then the direction it shines in.
TEST_F(GltfAttributeTest, LightsThroughKhrLightsPunctual) {
  // What differs between the lights. mIntensity is a percentage, and mColor may have components
  // above 1.
  struct Case {
    const char* mName;
    KFbxLight::ELightType mType;
    double mIntensity;
    KgeTVector mColor;
  };
  // The sun's colour is brighter than 1 on purpose: its brightest component 2 gives intensity 0.8
  // * 2 = 1.6 and a colour of (1, 0.5, 0.5). The point light has 1 as its brightest, so 250
  // percent becomes 2.5 and its colour stays as it is.
  const Case kCases[] = {{"Lamp point", KFbxLight::ePOINT, 250.0, KgeTVector(1, 0.5, 0.25, 0)},
                         {"Spot 聚光", KFbxLight::eSPOT, 100.0, KgeTVector(0.2, 0.4, 1, 0)},
                         {"Sun", KFbxLight::eDIRECTIONAL, 80.0, KgeTVector(2, 1, 1, 0)}};
  for (const Case& c : kCases) {
    KFbxNode* lNode = AddNode(c.mName);
    lNode->SetLclRotation(KgeTVector(-30, 45, 0, 0));
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lNode->SetNodeAttribute(lLight);
    lLight->SetLightType(c.mType);
    lLight->SetDefaultIntensity(c.mIntensity);
    lLight->SetDefaultColor(c.mColor);
    // The full cone, set on all three lights; it is checked on the spot, where glTF's
    // outerConeAngle is measured from the axis and so is half of it, 30 degrees.
    lLight->SetDefaultConeAngle(60.0);
  }
  const std::string lPath = PathFor("lights.gltf");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  ASSERT_EQ(lFile.mModel.lights.size(), 3u);
  // glTF requires an extension that a file uses to be listed here.
  EXPECT_NE(std::find(lFile.mModel.extensionsUsed.begin(), lFile.mModel.extensionsUsed.end(), "KHR_lights_punctual"),
            lFile.mModel.extensionsUsed.end());
  for (const Case& c : kCases) {
    const int lView = lFile.Helper(c.mName, "viewTurn");
    ASSERT_GE(lView, 0) << c.mName;
    const tinygltf::Node& lNode = lFile.mModel.nodes[static_cast<size_t>(lView)];
    // The extension on the helper node holds an index into the file's light list, so the light is
    // found through its node and not by its position in kCases.
    ASSERT_TRUE(lNode.extensions.count("KHR_lights_punctual"));
    const tinygltf::Light& lLight =
        lFile.mModel.lights[static_cast<size_t>(lNode.extensions.at("KHR_lights_punctual").Get("light").GetNumberAsInt())];
    EXPECT_EQ(lLight.name, c.mName);
    // Intensity: percent / 100, a colour brighter than 1 folded into it.
    const double lBrightest = std::max({c.mColor.x, c.mColor.y, c.mColor.z, 1.0});
    EXPECT_NEAR(lLight.intensity, c.mIntensity / 100.0 * lBrightest, 1e-12) << c.mName;
    EXPECT_NEAR(lLight.color[0], c.mColor.x / lBrightest, 1e-6);  // colour curves hold floats
    if (c.mType == KFbxLight::eSPOT) EXPECT_NEAR(lLight.spot.outerConeAngle, 30.0 * kPi / 180, 1e-12);
    // glTF's lights shine down -Z; the toolkit's down -Y.
    const double kForward[3] = {0, 0, -1}, kDown[3] = {0, -1, 0};
    ExpectSameDirection(Direction(lFile, lView, kForward), ToolkitDirection(mScene->FindNodeByName(c.mName), kDown), c.mName);
  }
}

// Adds small image files made byte by byte and a mesh of textured quads, so the image tests need
// no files from outside.
class GltfImageTest : public GltfAttributeTest {
 protected:
  // A BMP of 3 x 2 pixels, 24 bits, bottom-up rows.
  static std::string Bmp() {
    // 14 bytes of file header and 40 of info header. Fields not set below stay zero, which for the
    // compression field means plain pixels.
    std::string b(54, '\0');
    // BMP numbers are little-endian: the lowest byte goes first.
    auto Put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 255);
    };
    b[0] = 'B', b[1] = 'M';
    // Whole file size. A row is 3 pixels of 3 bytes, 9, padded to 12; two rows make the 24 bytes
    // after the headers. A change of width or height must be carried through here and in the
    // padding.
    Put32(2, 54 + 24);
    Put32(10, 54);
    Put32(14, 40);
    Put32(18, 3);
    Put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < 2; ++y) {
      // Pixel bytes run blue, green, red. Blue grows by 10 with x, and red is 200 in the bottom
      // row and 150 in the top one, so the pixels differ in both directions.
      for (int x = 0; x < 3; ++x) b += std::string{char(10 * x), char(100), char(200 - 50 * y)};
      b += std::string(3, '\0');  // rows padded to 4 bytes
    }
    return b;
  }
  // A run-length encoded TGA of 4 x 1 pixels, 24 bits.
  static std::string Tga() {
    // The 18-byte TGA header: type 10 is run-length encoded true colour, then the low bytes of
    // width and height and the bits per pixel.
    std::string t(18, '\0');
    t[2] = 10;
    t[12] = 4;
    t[14] = 1;
    t[16] = 24;
    // The top bit of 0x83 marks a run and the low seven bits hold its length less one: 3 + 1 = 4
    // pixels. The colour follows once, as blue, green, red.
    t += std::string{char(0x83), char(255), char(0), char(0)};  // four blue pixels
    return t;
  }
  // pFile need not name a readable image: the test passes a broken file and one that does not
  // exist.
  KFbxTexture* Texture(const char* pName, const std::string& pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile.c_str());
    return lTexture;
  }
  // A quad per texture, each its own material and texture.
  void BuildTextured(const std::vector<KFbxTexture*>& pTextures, KFbxTexture* pNormalMap = nullptr) {
    KFbxNode* lNode = AddNode("Billboards");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lNode->SetNodeAttribute(lMesh);
    const int n = static_cast<int>(pTextures.size());
    lMesh->InitControlPoints(4 * n);
    lMesh->InitNormals();
    for (int i = 0; i < 4 * n; ++i) {
      // Quad i / 4 starts at x = 2 * (i / 4) in integer division, leaving a gap of one unit to the
      // next. Its corners run (0,0), (1,0), (1,1), (0,1), counter-clockwise seen from +Z, the way
      // the normals point. For i = 6, the third corner of the second quad: x = 2 + 1 = 3, y = 1.
      lMesh->SetControlPointAt(KgeTVector(i / 4 * 2 + (i % 4 == 1 || i % 4 == 2), i % 4 >= 2, 0, 1), KgeTVector(0, 0, 1, 0), i);
    }
    // Materials and textures go by polygon, so the indices given to BeginPolygon pick them; UVs go
    // by polygon corner, so all quads can share the same four.
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    // In the same order as the corners, so u follows x and v follows y on each quad. The tangent
    // check in the test rests on this.
    const double kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& lUV : kUV) lMesh->AddTextureUV(KgeVector2(lUV[0], lUV[1]));
    for (int q = 0; q < n; ++q) {
      // Polygon q names material q and texture q, which are the ones added at the end of this same
      // pass; the adds must stay in step with q.
      lMesh->BeginPolygon(q, q);
      for (int c = 0; c < 4; ++c) lMesh->AddPolygon(4 * q + c, c);
      lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, ("paint " + std::to_string(q)).c_str()));
      lMesh->AddTexture(pTextures[static_cast<size_t>(q)]);
    }
    if (pNormalMap) {
      // One normal map over the whole mesh.
      KFbxLayerElementTexture* lMaps = mManager->CreateLayerElementTexture("");
      // With eALL_SAME and a direct array, the one entry serves all polygons and no index list is
      // needed.
      lMaps->SetMappingMode(KFbxLayerElement::eALL_SAME);
      lMaps->SetReferenceMode(KFbxLayerElement::eDIRECT);
      lMaps->GetDirectArray().Add(pNormalMap);
      lMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eNORMALMAP_TEXTURES, lMaps);
    }
  }
};

// Six diffuse textures and a normal map are exported as .glb and as .gltf. Two of the diffuse
// images cannot be read, and the normal map names the same file as the brick, which is why four
// images are expected and not five.
TEST_F(GltfImageTest, ImagesEmbeddedOrBesideConvertedToPngAndUnreadableOnesNamed) {
  TempFolder lImages;
  std::vector<unsigned char> lPng;
  // Four RGB pixels, used for the PNG and again for the TIFF.
  const unsigned char kPixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  ASSERT_TRUE(GltfEncodePng(kPixels, 2, 2, 3, lPng));
  WriteFileBytes(lImages / "brick wall.png", std::string(lPng.begin(), lPng.end()));
  WriteFileBytes(lImages / "Holz ä.bmp", Bmp());
  WriteFileBytes(lImages / "sky.tga", Tga());
  WriteFileBytes(lImages / "broken.tga", std::string("not an image at all"));
  {
    TIFF* lTiff = TIFFOpen((lImages / "marble.tif").c_str(), "w");
    ASSERT_NE(lTiff, nullptr);
    TIFFSetField(lTiff, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(lTiff, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(lTiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(lTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(lTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(lTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A row is 2 pixels of 3 bytes, hence the step of 6. The cast is there because libtiff takes a
    // non-const buffer.
    for (uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(lTiff, const_cast<unsigned char*>(kPixels + 6 * y), y, 0);
    // Closing writes out the TIFF's directory; until then the file is not complete enough for the
    // export to read.
    TIFFClose(lTiff);
  }
  KFbxTexture* lBrick = Texture("brick", lImages / "brick wall.png");
  // Scale, offset and wrap mode differ between u and v, so an exchange of the two axes would be
  // noticed.
  lBrick->SetUVScaling(2, 3);
  lBrick->SetUVTranslation(0.25, 0.5);
  lBrick->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eREPEAT);
  BuildTextured({lBrick, Texture("wood", lImages / "Holz ä.bmp"), Texture("sky", lImages / "sky.tga"),
                 Texture("marble", lImages / "marble.tif"), Texture("broken", lImages / "broken.tga"),
                 Texture("gone", lImages / "missing.png")},
                Texture("bumps", lImages / "brick wall.png"));
  for (const char* lName : {"textured.glb", "textured.gltf"}) {
    const std::string lPath = PathFor(lName);
    // A file of other content where an image would go keeps its name and
    // its bytes: the image takes another name.
    const std::string lOther = (std::filesystem::path(lPath).parent_path() / "sky.png").string();
    // Must come before the export, so that the name the TGA's PNG would take is already in use. It
    // is written afresh on each pass.
    WriteFileBytes(lOther, "not the sky");
    ASSERT_TRUE(Export(lPath)) << mError;
    EXPECT_EQ(ReadFileBytes(lOther), "not the sky");
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
    // Both containers are held to the same record, since the scene in them is the same.
    ExpectSceneAsRecorded(lFile, "textured");
    // Four images: the PNG as it is, the BMP, TGA and TIFF made PNG; the
    // broken and the missing ones left out, each named on a line.
    ASSERT_EQ(lFile.mModel.images.size(), 4u) << lName;
    for (const tinygltf::Image& lImage : lFile.mModel.images) {
      if (std::string(lName) == "textured.glb") {
        // In a .glb the image bytes live in the buffer and are reached through a buffer view; in a
        // .gltf there is no view (-1) and the uri names a file beside it.
        EXPECT_GE(lImage.bufferView, 0);
        EXPECT_EQ(lImage.mimeType, "image/png");
      } else {
        EXPECT_EQ(lImage.bufferView, -1);
        EXPECT_NE(lImage.uri.find(".png"), std::string::npos);
      }
      EXPECT_GT(lImage.width, 0) << lImage.name;  // libtinygltf decoded it
    }
    if (std::string(lName) == "textured.gltf") {
      bool lRenamed = false;
      // sky.png is taken by the other content, so the converted TGA goes to sky1.png.
      for (const tinygltf::Image& lImage : lFile.mModel.images) lRenamed = lRenamed || lImage.uri == "sky1.png";
      EXPECT_TRUE(lRenamed) << mMessage;
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(lPath).parent_path() / "Holz ä.png"));
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(lPath).parent_path() / "textured.bin"));
    }
    EXPECT_NE(mMessage.find("broken.tga\" of texture \"broken\" cannot be read"), std::string::npos) << mMessage;
    EXPECT_NE(mMessage.find("missing.png\" of texture \"gone\" cannot be read"), std::string::npos) << mMessage;
    // The brick's placement (v turned over) and its sampler.
    bool lFound = false;
    for (const tinygltf::Material& lMaterial : lFile.mModel.materials) {
      const tinygltf::TextureInfo& lInfo = lMaterial.pbrMetallicRoughness.baseColorTexture;
      // An index below 0 means the material has no base colour texture; this must be tested first,
      // as the index is then used on the texture array.
      if (lInfo.index < 0 || lFile.mModel.textures[static_cast<size_t>(lInfo.index)].name != "brick") continue;
      lFound = true;
      const tinygltf::Value& lTransform = lInfo.extensions.at("KHR_texture_transform");
      EXPECT_NEAR(lTransform.Get("offset").Get(0).GetNumberAsDouble(), 0.25, 1e-12);
      // The toolkit counts v from the bottom, glTF from the top. With v = 1 - w, the placement 3v
      // + 0.5 turned over is 1 - (3(1 - w) + 0.5) = 3w - 2.5, so the scale stays 3 and the offset
      // is 1 - 0.5 - 3 = -2.5.
      EXPECT_NEAR(lTransform.Get("offset").Get(1).GetNumberAsDouble(), 1.0 - 0.5 - 3.0, 1e-12);
      EXPECT_NEAR(lTransform.Get("scale").Get(1).GetNumberAsDouble(), 3.0, 1e-12);
      const tinygltf::Sampler& lSampler =
          lFile.mModel.samplers[static_cast<size_t>(lFile.mModel.textures[static_cast<size_t>(lInfo.index)].sampler)];
      EXPECT_EQ(lSampler.wrapS, TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
      EXPECT_EQ(lSampler.wrapT, TINYGLTF_TEXTURE_WRAP_REPEAT);
    }
    // Without this flag the test would pass when no material had the brick, as the checks in the
    // loop would not run.
    EXPECT_TRUE(lFound);
    // The normal map: tangents across the normals, w +1 or -1.
    bool lMapped = false;
    for (const tinygltf::Primitive& lPrimitive : lFile.mModel.meshes[0].primitives) {
      if (lFile.mModel.materials[static_cast<size_t>(lPrimitive.material)].normalTexture.index < 0) continue;
      lMapped = true;
      ASSERT_TRUE(lPrimitive.attributes.count("TANGENT"));
      const std::vector<double> t = lFile.Floats(lPrimitive.attributes.at("TANGENT"));
      const std::vector<double> n = lFile.Floats(lPrimitive.attributes.at("NORMAL"));
      // Tangents have four components a vertex and normals three, hence the different strides. The
      // dot product of the two must vanish, and the fourth component gives the side of the
      // bitangent.
      for (size_t v = 0; v < n.size() / 3; ++v) {
        EXPECT_NEAR(t[4 * v] * n[3 * v] + t[4 * v + 1] * n[3 * v + 1] + t[4 * v + 2] * n[3 * v + 2], 0.0, 1e-6);
        EXPECT_EQ(std::fabs(t[4 * v + 3]), 1.0);
        // u grows along +x on these quads.
        EXPECT_NEAR(t[4 * v], 1.0, 1e-6);
      }
    }
    EXPECT_TRUE(lMapped);
  }
}

// NURBS tessellated, user properties in extras, one line per kind glTF
// cannot hold.
TEST_F(GltfAttributeTest, WhatGltfCannotHoldIsNamedOnceAKind) {
  KFbxNode* lSwitcherNode = AddNode("Switcher");
  lSwitcherNode->SetNodeAttribute(KFbxCameraSwitcher::Create(mManager, ""));
  KFbxNode* lTagged = AddNode("Tagged node");
  lTagged->SetNodeAttribute(KFbxNull::Create(mManager, ""));
  KFbxProperty lWeight = KFbxProperty::CreateOrReuse(lTagged, "Mass kg", DTNumber, "", true);
  // Flagged as a user property, the kind looked for in the node's extras below.
  lWeight.ModifyFlag(eFbxPropertyUser, true);
  const double lMass = 12.5;
  // Set takes an untyped address and a type tag, so the variable must really be of the tagged
  // type: a double for eFbxDouble, a KString for eFbxString.
  lWeight.Set(&lMass, eFbxDouble);
  KFbxProperty lLabel = KFbxProperty::CreateOrReuse(lTagged, "Étiquette", DTString, "", true);
  lLabel.ModifyFlag(eFbxPropertyUser, true);
  const KString lText("Façade nord");
  lLabel.Set(&lText, eFbxString);
  ASSERT_GE(mScene->CreateCharacter("Hero"), 0);
  // A light whose intensity a take animates.
  KFbxNode* lLamp = AddNode("Flicker");
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lLamp->SetNodeAttribute(lLight);
  lLamp->AddTakeNode("Night");
  // The take node just added is the last one, so its index is the count less one.
  KFCurve* lIntensity = lLamp->GetTakeNode(lLamp->GetTakeNodeCount() - 1)->GetKFCurve("Intensity", nullptr, nullptr);
  ASSERT_NE(lIntensity, nullptr);
  // One key is enough for the intensity to count as animated and be reported.
  lIntensity->KeyAppendFast(KTime(), 50.0f);
  const std::string lPath = PathFor("notes.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  // The export succeeds in spite of what it leaves out; the losses are told in mMessage.
  EXPECT_NE(mMessage.find("camera switcher left out"), std::string::npos) << mMessage;
  EXPECT_NE(mMessage.find("1 character not written: glTF holds no characters"), std::string::npos) << mMessage;
  EXPECT_NE(mMessage.find("animated light setting not written"), std::string::npos) << mMessage;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  const int lNode = lFile.Node("Tagged node");
  ASSERT_GE(lNode, 0);
  // User properties are nested under the extras' own "zevude" object, each under its name,
  // non-ASCII letters included, with numbers kept as numbers and text as strings.
  const tinygltf::Value& lProperties = lFile.mModel.nodes[static_cast<size_t>(lNode)].extras.Get("zevude").Get("properties");
  EXPECT_DOUBLE_EQ(lProperties.Get("Mass kg").GetNumberAsDouble(), 12.5);
  EXPECT_EQ(lProperties.Get("Étiquette").Get<std::string>(), "Façade nord");
}

// NURBS and patches as the geometry converter tessellates them: a sheet
// with its steps becomes triangles on its node; one that makes no surface
// is named as not written.
TEST_F(GltfAttributeTest, SurfacesWrittenAsTheirTessellation) {
  // The same 2 x 2 grid of points with two orders. Order 2 is linear and needs two points in each
  // direction; order 3 needs three, so that sheet has no surface and exercises the refusal.
  for (int lOrder : {2, 3}) {
    // Both passes use the same node name and file, so the first sheet must be gone before the
    // second is built.
    mScene->Clear();
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    lNurb->SetOrder(lOrder, lOrder);
    lNurb->InitControlPoints(2, KFbxNurbsGrid::eOPEN, 2, KFbxNurbsGrid::eOPEN);
    // The points are (0,0,0), (1,0,0.25), (0,1,0.5) and (1,1,0.75), all with weight 1: a tilted
    // flat sheet.
    for (int i = 0; i < 4; ++i) lNurb->GetControlPoints()[i] = KgeTVector(i % 2, i / 2, 0.25 * i, 1);
    // A knot vector has as many entries as points plus order: 0 0 1 1 for order 2, 0 0 0 1 1 for
    // order 3.
    for (int i = 0; i < 2 + lOrder; ++i) {
      lNurb->GetUKnotVector()[i] = i < lOrder ? 0.0 : 1.0;
      lNurb->GetVKnotVector()[i] = i < lOrder ? 0.0 : 1.0;
    }
    lNurb->SetStep(3, 3);
    KFbxNode* lNode = AddNode("sheet");
    lNode->SetNodeAttribute(lNurb);
    const std::string lPath = PathFor("sheet.glb");
    ASSERT_TRUE(Export(lPath)) << mError;
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath));
    const int lSheet = lFile.Node("sheet");
    ASSERT_GE(lSheet, 0);
    if (lOrder == 3) {
      EXPECT_NE(mMessage.find("NURB \"sheet\" cannot be tessellated"), std::string::npos) << mMessage;
      // The node is still written, with its mesh index below 0, so a surface that fails costs
      // neither the node nor the export.
      EXPECT_LT(lFile.mModel.nodes[static_cast<size_t>(lSheet)].mesh, 0);
      continue;
    }
    EXPECT_NE(mMessage.find("NURBS or patch surface written as its tessellation"), std::string::npos) << mMessage;
    const int lMesh = lFile.mModel.nodes[static_cast<size_t>(lSheet)].mesh;
    ASSERT_GE(lMesh, 0);
    size_t lTriangles = 0;
    for (const tinygltf::Primitive& lPrimitive : lFile.mModel.meshes[static_cast<size_t>(lMesh)].primitives) {
      // Three indices make a triangle. The sum over all primitives must reach two, the fewest that
      // cover a four-sided sheet; the exact number is left to the tessellation.
      lTriangles += lFile.mModel.accessors[static_cast<size_t>(lPrimitive.indices)].count / 3;
    }
    EXPECT_GE(lTriangles, 2u);
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
