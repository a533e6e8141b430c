// The FBX 5 reader's materials, textures, videos and media, in both layouts,
// and the merging of equal textures and materials.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "fbx5readertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The checks are EXPECT ones, so a wrong first component still lets the other two be compared and
// reported. EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, which makes
// decimal literals such as 0.1 usable here.
void ExpectTriple(const fbxDouble3& pValue, double pX, double pY, double pZ) {
  EXPECT_DOUBLE_EQ(pValue[0], pX);
  EXPECT_DOUBLE_EQ(pValue[1], pY);
  EXPECT_DOUBLE_EQ(pValue[2], pZ);
}

// The size test has to come first: sizes are unsigned, so a text shorter than the ending would
// wrap the subtraction to a huge position and compare() would throw. For "/x/brick.tif" and
// "brick.tif" the sizes are 12 and 9, so the comparison starts at position 3. An empty ending
// matches every text.
bool HasEnding(const std::string& pText, const std::string& pEnd) {
  return pText.size() >= pEnd.size() &&
         pText.compare(pText.size() - pEnd.size(), pEnd.size(), pEnd) == 0;
}

// Builds a model block in the FBX 5 manner, where materials and textures are nested inside the
// model that uses them. The caller's fields come first and a single triangle is appended, so that
// the model is read as a mesh with a layer to inspect. The list is taken by value because it is
// extended and then moved into the block.
TField Mesh(const std::string& pName, std::vector<TField> pFields) {
  pFields.push_back(Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}));
  // A negative index closes a polygon and stores the bitwise complement of the real one: -3 is ~2,
  // so the triangle uses vertices 0, 1 and 2.
  pFields.push_back(Field("PolygonVertexIndex", {I(0), I(1), I(-3)}));
  return Block("Model", {S("Model::" + pName)}, std::move(pFields));
}

// Each test brings a file into mScene, through ReadScene, ImportFixture or Import, and then looks
// at the scene's lists and at layer 0 of its meshes. Pointers taken from the scene belong to that
// import and should be looked up again after the next one.
class Fbx5Materials : public Fbx5ReaderTest {
 protected:
  // The hand-written FBX 5 layout scene, read with pOptions (the defaults
  // when null).
  void ReadScene(KFbxStreamOptionsFbxReader* pOptions = nullptr) {
    ImportFixture("fbx5_scene.fbx", pOptions);
  }
  // Gives null when the model has no mesh, and passes on whatever GetLayer gives for layer 0, so
  // callers assert on the result before they use it.
  KFbxLayer* LayerZero(const char* pModel) {
    KFbxMesh* lMesh = MeshOf(pModel);
    return lMesh ? lMesh->GetLayer(0) : nullptr;
  }
};

TEST_F(Fbx5Materials, MaterialFieldsOfTheFbx5Layout) {
  ReadScene();
  // The count is taken after merging: the materials named "Red" count once, and "Blue" is the
  // other.
  ASSERT_EQ(mScene->GetMaterialCount(), 2);
  auto* lRed = dynamic_cast<KFbxSurfacePhong*>(mScene->FindMaterialByName("Red"));
  // A "LAMBERT" material is a Lambert one, without specular values.
  auto* lBlue = dynamic_cast<KFbxSurfaceLambert*>(mScene->FindMaterialByName("Blue"));
  // These are ASSERT checks because both pointers are dereferenced below; a failed one leaves the
  // test at once.
  ASSERT_NE(lRed, nullptr);
  ASSERT_NE(lBlue, nullptr);
  // A Phong material is also a Lambert one in the FBX class hierarchy, so the cast that found
  // lBlue would succeed for either. This second cast is what proves the narrower type.
  EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(lBlue), nullptr);
  EXPECT_EQ(lRed->GetShadingModel().Get(), "phong");
  EXPECT_EQ(lBlue->GetShadingModel().Get(), "lambert");
  ExpectTriple(lRed->GetAmbientColor().Get(), 0.1, 0.2, 0.3);
  EXPECT_DOUBLE_EQ(lRed->GetAmbientFactor().Get(), 1.0);
  ExpectTriple(lRed->GetDiffuseColor().Get(), 1.0, 0.0, 0.0);
  ExpectTriple(lRed->GetEmissiveColor().Get(), 0.0, 0.0, 0.25);
  EXPECT_DOUBLE_EQ(lRed->GetShininessExponent().Get(), 25.6);
  EXPECT_DOUBLE_EQ(lRed->GetTransparencyFactor().Get(), 0.75);
  ExpectTriple(lRed->GetTransparentColor().Get(), 1.0, 1.0, 1.0);
  EXPECT_DOUBLE_EQ(lRed->GetReflectionFactor().Get(), 0.5);
  ExpectTriple(lRed->GetReflectionColor().Get(), 1.0, 1.0, 1.0);
  ExpectTriple(lBlue->GetDiffuseColor().Get(), 0.0, 0.0, 1.0);

  // The second "Red" was merged into the first: layer 0 names it twice.
  KFbxLayer* lLayer = LayerZero("Box");
  ASSERT_NE(lLayer, nullptr);
  ASSERT_NE(lLayer->GetMaterials(), nullptr);
  const KTypedArray<KFbxSurfaceMaterial*>& lMaterials = lLayer->GetMaterials()->GetDirectArray();
  // The layer keeps one entry for each material the model lists, even when two entries share one
  // object. The comparisons below are of pointers, so an equal copy of "Red" would fail them.
  ASSERT_EQ(lMaterials.GetCount(), 3);
  EXPECT_EQ(lMaterials.GetAt(0), lRed);
  EXPECT_EQ(lMaterials.GetAt(1), lRed);
  EXPECT_EQ(lMaterials.GetAt(2), lBlue);
}

// The same tree is written four times, as binary and ASCII and on both sides of the version limit.
// Version 3000 itself is already unscaled, which fixes the limit as "below 3000" and not "up to
// 3000".
TEST_F(Fbx5Materials, ShininessIsScaledBelowVersion3000) {
  const std::vector<TField> lTree = {
      Mesh("Box", {Block("Material", {S("Material::M")}, {Field("Shininess", {D(25.6)})})})};
  for (const bool lBinary : {true, false}) {
    for (const int lVersion : {2500, 3000}) {
      SCOPED_TRACE(std::to_string(lVersion) + (lBinary ? " binary" : " ASCII"));
      // One path serves all four rounds; each round overwrites the file before importing it.
      const std::string lPath = PathOf("shininess.fbx");
      WriteFbx5File(lPath, lBinary, lVersion, lTree);
      ASSERT_TRUE(Import(lPath)) << mErrorText;
      auto* lMaterial = dynamic_cast<KFbxSurfacePhong*>(mScene->FindMaterialByName("M"));
      ASSERT_NE(lMaterial, nullptr);
      // Below the limit the stored 25.6 is expected as 20.0, a factor of 0.78125; otherwise it
      // must come through as written. The small tolerance absorbs the rounding of that scaling.
      EXPECT_NEAR(lMaterial->GetShininessExponent().Get(), lVersion < 3000 ? 20.0 : 25.6, 1e-12);
    }
  }
}

TEST_F(Fbx5Materials, TextureFieldsOfTheFbx5Layout) {
  ReadScene();
  ASSERT_EQ(mScene->GetTextureCount(), 2);
  KFbxTexture* lBrick = mScene->FindTextureByName("Brick");
  KFbxTexture* lOdd = mScene->FindTextureByName("Odd");
  ASSERT_NE(lBrick, nullptr);
  ASSERT_NE(lOdd, nullptr);
  EXPECT_EQ(lBrick->GetMediaName(), "BrickClip");
  KgeTVector lVector;
  // The getters fill the same vector in turn, so each group of checks must stay directly behind
  // its own call.
  lBrick->GetDefaultT(lVector);
  EXPECT_DOUBLE_EQ(lVector[0], 1.0);
  EXPECT_DOUBLE_EQ(lVector[1], 2.0);
  EXPECT_DOUBLE_EQ(lVector[2], 0.0);
  lBrick->GetDefaultS(lVector);
  EXPECT_DOUBLE_EQ(lVector[1], 4.0);
  EXPECT_DOUBLE_EQ(lVector[2], 1.0);
  lBrick->GetDefaultR(lVector);
  EXPECT_DOUBLE_EQ(lVector[2], 30.0);
  EXPECT_DOUBLE_EQ(lBrick->GetDefaultAlpha(), 1.0);
  EXPECT_DOUBLE_EQ(lOdd->GetDefaultAlpha(), 0.0);
  // The enumerated settings from here on are compared as plain numbers. "Odd" is the counterpart
  // for alpha and mapping type, where it must give 0 while "Brick" gives something else.
  EXPECT_EQ(lBrick->GetAlphaSource(), 2);
  // "Cropping", "ModelUVTranslation" and "ModelUVScaling" in written order.
  EXPECT_EQ(lBrick->GetCropping0(), 1);
  EXPECT_EQ(lBrick->GetCropping1(), 2);
  EXPECT_EQ(lBrick->GetCropping2(), 3);
  EXPECT_EQ(lBrick->GetCropping3(), 4);
  EXPECT_DOUBLE_EQ(lBrick->GetUVTranslation().u, 0.5);
  EXPECT_DOUBLE_EQ(lBrick->GetUVTranslation().v, 0.25);
  EXPECT_DOUBLE_EQ(lBrick->GetUVScaling().u, 2.0);
  EXPECT_DOUBLE_EQ(lBrick->GetUVScaling().v, 3.0);
  EXPECT_EQ(lBrick->GetMappingType(), 2);
  EXPECT_EQ(lBrick->GetPlanarMappingNormal(), 2);
  EXPECT_EQ(lOdd->GetMappingType(), 0);
  EXPECT_TRUE(lBrick->GetSwapUV());
  EXPECT_EQ(lBrick->GetMaterialUse(), 1);
  EXPECT_EQ(lBrick->GetTextureUse(), 2);
  EXPECT_EQ(lBrick->GetWrapModeU(), 1);
  EXPECT_EQ(lBrick->GetWrapModeV(), 0);
  EXPECT_EQ(lBrick->GetBlendMode(), 2);

  KFbxLayer* lLayer = LayerZero("Box");
  ASSERT_NE(lLayer, nullptr);
  KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 2);
  // Compared by pointer: the layer must refer to the very texture that the scene lists under this
  // name.
  EXPECT_EQ(lTextures->GetDirectArray().GetAt(0), lBrick);
}

// Each option is switched off alone, and the other kind must still arrive in full. This shows that
// the two are read independently of each other.
TEST_F(Fbx5Materials, TextureAndMaterialOptionsOff) {
  KFbxStreamOptionsFbxReader* lOptions = OptionsWithout({"TEXTURE"});
  ReadScene(lOptions);
  // The options belong to the test and are needed only during the import. Destroying them before
  // the first ASSERT means that a failed check cannot leak them.
  lOptions->Destroy();
  EXPECT_EQ(mScene->GetTextureCount(), 0);
  EXPECT_EQ(mScene->GetMaterialCount(), 2);
  // No media either: the camera's background names no file.
  KFbxNode* lCam = mScene->GetRootNode()->FindChild("Cam");
  ASSERT_NE(lCam, nullptr);
  ASSERT_NE(lCam->GetCamera(), nullptr);
  // Null is expected here, not an empty string. With textures on, the same camera does get a file
  // name, as the media test below checks.
  EXPECT_EQ(lCam->GetCamera()->GetBackgroundFileName(), nullptr);

  lOptions = OptionsWithout({"MATERIAL"});
  // The second import replaces the first scene: the two materials found above must be gone, not
  // added to.
  ReadScene(lOptions);
  lOptions->Destroy();
  EXPECT_EQ(mScene->GetMaterialCount(), 0);
  EXPECT_EQ(mScene->GetTextureCount(), 2);
}

TEST_F(Fbx5Materials, MediaGiveTexturesAndCameraBackgroundsTheirFiles) {
  // Without the clip's files the absolute name stands; with the relative
  // one beside the FBX file, that one. The first clip of a name counts and
  // a clip that is not "Clip" gives nothing.
  for (const bool lBeside : {false, true}) {
    SCOPED_TRACE(lBeside ? "file beside" : "no file");
    // Clears the folder at the start of each round, so that the first one really has no file
    // beside the FBX file. A folder that does not exist is no error for remove_all.
    std::filesystem::remove_all(PathOf("maps"));
    const std::string lImage = PathOf("maps/brick.png");
    if (lBeside) {
      std::filesystem::create_directories(PathOf("maps"));
      // The file holds plain text and no picture, so its presence alone has to be enough for the
      // reader to choose it. It must be written before the import, which is when the choice is
      // made.
      WriteFileBytes(lImage, TextBytes("user's image"));
    }
    ReadScene();
    KFbxTexture* lBrick = mScene->FindTextureByName("Brick");
    ASSERT_NE(lBrick, nullptr);
    const std::string lExpected = lBeside ? lImage : "/nowhere/brick.png";
    // Both sides are compared as paths, not as strings, so a different but equivalent separator
    // does not count as a difference.
    EXPECT_EQ(std::filesystem::path(lBrick->GetFileName()), std::filesystem::path(lExpected));
    if (lBeside) {
      EXPECT_STREQ(lBrick->GetRelativeFileName(), "maps/brick.png");
      // The import may point at the user's image but must leave its bytes alone.
      EXPECT_EQ(ReadFileBytes(lImage), TextBytes("user's image"));
    }
    ASSERT_NE(mScene->FindTextureByName("Odd"), nullptr);
    // A texture without a usable clip has an empty file name, not a null one.
    EXPECT_STREQ(mScene->FindTextureByName("Odd")->GetFileName(), "");
    KFbxCamera* lCamera = mScene->GetRootNode()->FindChild("Cam")->GetCamera();
    ASSERT_NE(lCamera, nullptr);
    ASSERT_NE(lCamera->GetBackgroundFileName(), nullptr);
    EXPECT_EQ(std::filesystem::path(lCamera->GetBackgroundFileName()),
              std::filesystem::path(lExpected));
  }
}

// A clip no texture, camera or light names is kept as a video of the
// scene, with its file and relative names; a clip a texture names gives
// the texture its file and makes no video.
TEST_F(Fbx5Materials, ClipsNothingNamesAreKeptAsVideos) {
  const auto lClip = [](const char* pName, const char* pFile, const char* pRelative) {
    return Block("Video", {S(pName)},
                 {Field("Type", {S("Clip")}), Field("Filename", {S(pFile)}),
                  Field("RelativeFilename", {S(pRelative)})});
  };
  // The clip that the texture names stands between the two others. Taking it out must therefore
  // leave "Stone" and "Sand" as videos 0 and 1, in file order.
  const std::vector<TField> lTree = {
      Mesh("Box", {Block("Texture", {S("Texture::Brick")}, {Field("Media", {S("Video::Brick")})})}),
      Block("Media", {},
            {Block("Video", {},
                   {lClip("Video::Stone", "/maps/stone.png", "maps/stone.png"),
                    lClip("Video::Brick", "/maps/brick.png", "maps/brick.png"),
                    lClip("Video::Sand", "/other/sand.png", "")})})};
  const std::string lPath = PathOf("clips.fbx");
  WriteFbx5File(lPath, false, 5800, lTree);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_NE(mScene->FindTextureByName("Brick"), nullptr);
  // Nothing is created under /maps by this test, so the texture gets the clip's absolute name as
  // it was written.
  EXPECT_STREQ(mScene->FindTextureByName("Brick")->GetFileName(), "/maps/brick.png");
  // Three clips less the one used by the texture.
  ASSERT_EQ(mScene->GetVideoCount(), 2);
  EXPECT_STREQ(mScene->GetVideo(0)->GetName(), "Stone");
  EXPECT_STREQ(mScene->GetVideo(0)->GetFileName(), "/maps/stone.png");
  EXPECT_STREQ(mScene->GetVideo(0)->GetRelativeFileName(), "maps/stone.png");
  EXPECT_STREQ(mScene->GetVideo(1)->GetName(), "Sand");
  EXPECT_STREQ(mScene->GetVideo(1)->GetFileName(), "/other/sand.png");
}

// An embedded clip stored as a TIFF conversion of "brick.png" comes back as
// an existing ".tif" file; the images beside the FBX file stay as they were.
TEST_F(Fbx5Materials, EmbeddedTiffClipsComeBackAsTiffFilesInBothLayouts) {
  // A real TIFF is needed here, unlike in the test above, because the file that comes back is
  // decoded again below.
  const std::string lTiff = TiffImageBytes(PathOf("scratch.tif"), 2, 1);
  ASSERT_FALSE(lTiff.empty());
  const std::vector<TField> lClip = EmbeddedClipFields(lTiff);
  const std::vector<TField> lVideoObject = EmbeddedVideoObjectFields(lTiff);
  // The same picture is embedded in two ways: here as a media clip named by a texture, and below
  // as a video object that stands alone.
  const std::vector<TField> lFbx5Layout = {
      Mesh("Box", {Block("Texture", {S("Texture::Brick")}, {Field("Media", {S("Video::Brick")})})}),
      Block("Media", {}, {Block("Video", {}, {Block("Video", {S("Video::Brick")}, lClip)})})};
  const std::vector<TField> lObjectLayout = {
      Block("Definitions", {}, {Field("ObjectType", {S("Video")})}),
      Block("Objects", {}, {Block("Video", {S("Video::Brick"), S("Clip")}, lVideoObject)})};
  const std::string lUserPng = PathOf("brick.png");
  const std::string lUserTif = PathOf("brick.tif");
  // These two files occupy the names that the clip would most naturally be written to. Their
  // snapshots are taken before any import, so that overwriting either one shows up.
  WriteFileBytes(lUserPng, TextBytes("the user's png"));
  WriteFileBytes(lUserTif, TextBytes("the user's tif"));
  const FileSnapshot lPng(lUserPng);
  const FileSnapshot lTif(lUserTif);
  for (const bool lObjects : {false, true}) {
    SCOPED_TRACE(lObjects ? "object layout" : "FBX 5 layout");
    const std::string lPath = PathOf(lObjects ? "objects.fbx" : "fbx5.fbx");
    WriteFbx5File(lPath, true, 5800, lObjects ? lObjectLayout : lFbx5Layout);
    // Taken after the file is written and before it is read, so it covers the import alone. Each
    // round has its own file and needs its own snapshot.
    const FileSnapshot lBefore(lPath);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    std::string lFile;
    // The file name is found in different places: a video object is kept as a video of the scene,
    // while in the FBX 5 layout the clip passes its file to the texture.
    if (lObjects) {
      ASSERT_EQ(mScene->GetVideoCount(), 1);
      lFile = mScene->GetVideo(0)->GetFileName();
    } else {
      ASSERT_NE(mScene->FindTextureByName("Brick"), nullptr);
      lFile = mScene->FindTextureByName("Brick")->GetFileName();
    }
    EXPECT_TRUE(HasEnding(lFile, "brick.tif")) << lFile;
    // The ending alone would also fit the user's own "brick.tif", so the extracted file must be a
    // different one.
    EXPECT_NE(std::filesystem::path(lFile), std::filesystem::path(lUserTif));
    EXPECT_TRUE(std::filesystem::exists(lFile)) << lFile;
    KFbxImageData lRead;
    ASSERT_TRUE(ReadTiffImage(KString(lFile.c_str()), lRead, false));
    ASSERT_NE(lRead.mPixels, nullptr);
    // Looks at one decoded byte, to show that the picture itself survived and not merely a file
    // with the right name. The null check above must come first.
    EXPECT_EQ(lRead.mPixels[4], 50);
    EXPECT_TRUE(lBefore.Unchanged());
    EXPECT_TRUE(lPng.Unchanged());
    EXPECT_TRUE(lTif.Unchanged());
  }
}

TEST_F(Fbx5Materials, EqualTexturesAreMerged) {
  const TField lTexture = Block("Texture", {S("Texture::T")},
                                {Field("Media", {S("Video::M")}), Field("TextureAlpha", {D(0.5)})});
  const std::string lPath = PathOf("merge.fbx");
  // Four textures named "T" are written. The three with alpha 0.5 and the same media become one,
  // while the one in "C" has another alpha and no media and stays, which gives two.
  WriteFbx5File(
      lPath, true, 5000,
      {Mesh("A", {lTexture, lTexture}), Mesh("B", {lTexture}),
       Mesh("C", {Block("Texture", {S("Texture::T")}, {Field("TextureAlpha", {D(0.25)})})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetTextureCount(), 2);
  // The first texture of the list is the one kept; the duplicates within "A" and the one in "B"
  // must all lead to it.
  KFbxTexture* lKept = mScene->GetTexture(0);
  for (const char* lModel : {"A", "B"}) {
    SCOPED_TRACE(lModel);
    KFbxLayerElementTexture* lElement = MeshOf(lModel)->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(lElement, nullptr);
    for (int i = 0; i < lElement->GetDirectArray().GetCount(); ++i) {
      EXPECT_EQ(lElement->GetDirectArray().GetAt(i), lKept);
    }
  }
  // An equal name is not enough to merge: "C" keeps a texture of its own although it is also
  // called "T".
  EXPECT_NE(MeshOf("C")->GetLayer(0)->GetDiffuseTextures()->GetDirectArray().GetAt(0), lKept);
}

// Textures whose names differ only in their last digits, with equal
// settings and no file, are textures of their own: each model keeps its
// own, under its name, as the file holds them.
TEST_F(Fbx5Materials, EqualTexturesOfOtherNamesStayApart) {
  const auto lTexture = [](const std::string& pName) {
    return Block("Texture", {S("Texture::" + pName)}, {Field("TextureAlpha", {D(0.5)})});
  };
  const std::string lPath = PathOf("apart.fbx");
  // Four textures are written under three names. "T1" occurs in both "A" and "B" with equal
  // settings and is shared, so three remain.
  WriteFbx5File(lPath, false, 5800,
                {Mesh("A", {lTexture("T0"), lTexture("T1")}), Mesh("B", {lTexture("T1")}),
                 Mesh("C", {lTexture("T2")})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetTextureCount(), 3);
  const std::pair<const char*, std::vector<const char*>> kNames[] = {
      {"A", {"T0", "T1"}}, {"B", {"T1"}}, {"C", {"T2"}}};
  for (const auto& lModel : kNames) {
    SCOPED_TRACE(lModel.first);
    KFbxLayerElementTexture* lElement = MeshOf(lModel.first)->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(lElement, nullptr);
    // The count is asserted before the entries are read. The order matters too: entry 0 of "A"
    // must be "T0" and entry 1 "T1".
    ASSERT_EQ(lElement->GetDirectArray().GetCount(), static_cast<int>(lModel.second.size()));
    for (size_t i = 0; i < lModel.second.size(); ++i) {
      EXPECT_EQ(lElement->GetDirectArray().GetAt(static_cast<int>(i)),
                mScene->FindTextureByName(lModel.second[i]));
    }
  }
}

TEST_F(Fbx5Materials, EqualMaterialsMergeIntoTheFirst) {
  // Six models of one material each: equal colours but another shininess do
  // not merge, equal ones of one name merge into the first of them.
  const auto lMaterial = [](const std::string& pName, double pBlue, double pShininess) {
    // Blue runs from 0 to 1 and red is its complement: 0 gives the colour (1, 0, 0) and 1 gives
    // (0, 0, 1).
    return Block("Material", {S("Material::" + pName)},
                 {Field("Diffuse", {D(1 - pBlue), D(0), D(pBlue)}),
                  Field("Shininess", {D(pShininess)})});
  };
  const std::string lPath = PathOf("merge.fbx");
  // "Red" and "Shiny" share the colour (1, 0, 0) and differ in shininess, 1 against 2. "D", "E"
  // and "F" repeat "A", "B" and "C", so six materials become three.
  WriteFbx5File(lPath, false, 5000,
                {Mesh("A", {lMaterial("Red", 0, 1)}), Mesh("B", {lMaterial("Shiny", 0, 2)}),
                 Mesh("C", {lMaterial("Blue", 1, 1)}), Mesh("D", {lMaterial("Red", 0, 1)}),
                 Mesh("E", {lMaterial("Shiny", 0, 2)}), Mesh("F", {lMaterial("Blue", 1, 1)})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetMaterialCount(), 3);
  const std::pair<const char*, const char*> kInto[] = {{"A", "Red"},  {"B", "Shiny"},
                                                       {"C", "Blue"}, {"D", "Red"},
                                                       {"E", "Shiny"}, {"F", "Blue"}};
  for (const auto& lPair : kInto) {
    SCOPED_TRACE(lPair.first);
    KFbxLayer* lLayer = LayerZero(lPair.first);
    ASSERT_TRUE(lLayer && lLayer->GetMaterials());
    ASSERT_EQ(lLayer->GetMaterials()->GetDirectArray().GetCount(), 1);
    // FindMaterialByName gives one object for a name, so "A" and "D" both matching it proves that
    // they share the material.
    EXPECT_EQ(lLayer->GetMaterials()->GetDirectArray().GetAt(0),
              mScene->FindMaterialByName(lPair.second));
  }
}

TEST_F(Fbx5Materials, MaterialsTexturesAndVideosOfTheObjectLayout) {
  ImportFixture("fbx5_objects.fbx");
  // A fatal failure inside a called helper leaves only that helper. This check stops the test as
  // well, before it looks into a scene that was not read.
  ASSERT_FALSE(HasFatalFailure());

  auto* lRed = dynamic_cast<KFbxSurfacePhong*>(mScene->FindMaterialByName("Red"));
  ASSERT_NE(lRed, nullptr);
  EXPECT_EQ(lRed->GetShadingModel().Get(), "phong");
  EXPECT_TRUE(lRed->GetMultiLayer().Get());
  ExpectTriple(lRed->GetDiffuseColor().Get(), 1.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(lRed->GetShininessExponent().Get(), 7.0);

  KFbxTexture* lBrick = mScene->FindTextureByName("Brick");
  ASSERT_NE(lBrick, nullptr);
  // The texture's own path differs from that of its clip, "/art/brick.png". Each object must keep
  // what it was given, so the clip must not replace the texture's file.
  EXPECT_STREQ(lBrick->GetFileName(), "/maps/brick.png");
  EXPECT_STREQ(lBrick->GetRelativeFileName(), "maps/brick.png");
  EXPECT_EQ(lBrick->GetMediaName(), "BrickClip");
  EXPECT_EQ(lBrick->GetAlphaSource(), 1);
  EXPECT_EQ(lBrick->GetCropping2(), 3);
  EXPECT_DOUBLE_EQ(lBrick->GetUVScaling().v, 3.0);

  // The clip keeps the path of its properties; a clip without file is kept
  // all the same.
  ASSERT_EQ(mScene->GetVideoCount(), 2);
  KFbxVideo* lClip = mScene->GetVideo(0);
  EXPECT_STREQ(lClip->GetName(), "BrickClip");
  EXPECT_STREQ(lClip->GetFileName(), "/art/brick.png");
  EXPECT_STREQ(lClip->GetRelativeFileName(), "art/brick.png");
  EXPECT_TRUE(lClip->GetUseMipMap());
  EXPECT_STREQ(mScene->GetVideo(1)->GetName(), "Empty");
}

// The object layout names each texture in its connections: equal textures
// stay apart and each is connected where the file says.
TEST_F(Fbx5Materials, ObjectLayoutTexturesAreNotMerged) {
  const TField lFields = Field("Media", {S("Video::M")});
  const std::string lPath = PathOf("objects.fbx");
  // The two textures have the same fields and differ in name alone. Each "Connect" entry names the
  // child first and its parent second, so both walls belong to "Box", and "Box" to the scene.
  WriteFbx5File(lPath, true, 5800,
                {Block("Definitions", {},
                       {Field("ObjectType", {S("Model")}), Field("ObjectType", {S("Texture")})}),
                 Block("Objects", {},
                       {Block("Model", {S("Model::Box"), S("Null")}, {Field("Type", {S("Null")})}),
                        Block("Texture", {S("Texture::Wall1"), S("")}, {lFields}),
                        Block("Texture", {S("Texture::Wall2"), S("")}, {lFields})}),
                 Block("Connections", {},
                       {Field("Connect", {S("OO"), S("Model::Box"), S("Model::Scene")}),
                        Field("Connect", {S("OO"), S("Texture::Wall1"), S("Model::Box")}),
                        Field("Connect", {S("OO"), S("Texture::Wall2"), S("Model::Box")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetTextureCount(), 2);
  KFbxNode* lBox = Child("Box");
  ASSERT_NE(lBox, nullptr);
  // A texture is a source of the node it is connected to, so the question is put to the node.
  // Asking for both walls shows that neither connection was redirected to the other texture.
  EXPECT_TRUE(lBox->IsConnectedSrcObject(mScene->FindTextureByName("Wall1")));
  EXPECT_TRUE(lBox->IsConnectedSrcObject(mScene->FindTextureByName("Wall2")));
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
