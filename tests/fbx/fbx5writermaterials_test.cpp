// The FBX 5 writer's materials, textures, media and shape channels: the
// fields written, the media names, embedding, and the scene left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The shared ground for these tests: a case builds a small scene with the Add helpers, exports it,
// then parses the written file back into TField trees and compares the values as text. AddMesh and
// AddCamera also put their node into the scene, so what they return can be exported at once.
// ModelBlock and Clips reread the file on each call and yield an empty vector where the block is
// not there, so a caller should check sizes before it indexes.
class WriterFbx5Surfaces : public WriterFbx5Test {
 protected:
  // A mesh node pName with one triangle, in the scene.
  KFbxMesh* AddMesh(const char* pName) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(3);
    // Gives the points (0,0,0), (1,2,0) and (2,4,0). The shape test repeats this formula and moves
    // a single point away from it, so a change here has to be made there too.
    for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, i * 2.0, 0, 1);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    AddNode(pName, lMesh);
    return lMesh;
  }

  // A texture pName reading pFile on pMesh, in the scene.
  KFbxTexture* AddTexture(KFbxMesh* pMesh, const char* pName, const std::string& pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile.c_str());
    // The texture is tied twice: to the mesh, whose model block lists it, and to the scene. The
    // order of AddTexture calls on a mesh is the order in which the tests expect the Texture
    // fields.
    pMesh->AddTexture(lTexture);
    mScene->ConnectSrcObject(lTexture);
    return lTexture;
  }

  // A camera node pName whose background reads pFile.
  KFbxCamera* AddCamera(const char* pName, const std::string& pFile) {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lCamera->SetBackgroundFileName(pFile.c_str());
    AddNode(pName, lCamera);
    return lCamera;
  }

  bool ExportEmbedded(const std::string& pName, int pFormat) {
    // The callback gets the writer's options before the export, so this differs from a plain
    // Export by the one option it turns on.
    return ExportWith(pName, pFormat, [](KFbxStreamOptionsFbxWriter& pOptions) {
      pOptions.SetBoolOption("EMBEDDED", true);
    });
  }

  // The block of model pModel of the main section of pFile.
  std::vector<TField> ModelBlock(const std::string& pFile, const std::string& pModel) {
    const std::vector<TField> lMain = ReadSection(pFile);
    const TField* lModel = ModelOf(lMain, pModel);
    // ModelOf points into lMain, which ends with this call, so the block is returned as a copy and
    // not as a pointer or reference.
    return lModel ? lModel->mBlock : std::vector<TField>();
  }

  // The clips of the "Media" section of pFile.
  std::vector<TField> Clips(const std::string& pFile) {
    const std::vector<TField> lMain = ReadSection(pFile);
    const TField* lMedia = One(lMain, "Media");
    // The clips sit two levels down: Media holds one "Video" field, and the fields of that block
    // are the clips, again named "Video". A null at either level ends in an empty vector.
    const TField* lVideo = lMedia ? One(lMedia->mBlock, "Video") : nullptr;
    return lVideo ? lVideo->mBlock : std::vector<TField>();
  }
};

// The values of field pName of pBlock as texts.
std::vector<std::string> MaterialValues(const std::vector<TField>& pBlock, const std::string& pName) {
  std::vector<std::string> lValues;
  const TField* lField = One(pBlock, pName);
  // The null test stands in the loop condition, so a field that is not there gives an empty list.
  // The comparison with the expected texts then fails as an ordinary mismatch and nothing is
  // dereferenced.
  for (size_t i = 0; lField && i < lField->mValues.size(); ++i) lValues.push_back(ValueOf(lField, i));
  return lValues;
}

using Texts = std::vector<std::string>;

// Four materials on one mesh cover the two known classes and two plain ones with hand-made
// properties. Each gets the same nine fields whatever its class; what it lacks is expected as
// zero, or as an alpha of 1.
TEST_F(WriterFbx5Surfaces, MaterialValuesFollowTheMaterialClass) {
  KFbxMesh* lMesh = AddMesh("box");
  // A Lambert: no specular terms; alpha from the transparent colour.
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "matte");
  lMatte->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
  lMatte->GetDiffuseFactor().Set(0.5);
  lMatte->GetAmbientColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  lMatte->GetAmbientFactor().Set(0.25);
  // Alpha is one minus the transparent colour times its factor: here 1 - 0.5 * 1.0 = 0.5.
  lMatte->GetTransparentColor().Set(fbxDouble3(0.5, 0.5, 0.5));
  lMatte->GetTransparencyFactor().Set(1.0);
  // A Phong: everything scaled by its factor.
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "shiny");
  lShiny->GetSpecularColor().Set(fbxDouble3(1.0, 0.5, 0.0));
  lShiny->GetSpecularFactor().Set(0.5);
  lShiny->GetEmissiveColor().Set(fbxDouble3(0.1, 0.2, 0.3));
  lShiny->GetEmissiveFactor().Set(2.0);
  lShiny->GetShininessExponent().Set(25.0);
  // The reflection is the colour's mean times its factor.
  lShiny->GetReflectionColor().Set(fbxDouble3(1.0, 0.5, 0.0));
  lShiny->GetReflectionFactor().Set(0.3);
  lShiny->GetTransparencyFactor().Set(0.0);
  // Another class: the properties of those names it has.
  KFbxSurfaceMaterial* lBare = KFbxSurfaceMaterial::Create(mManager, "plain");
  const fbxDouble3 lDiffuse(0.9, 0.8, 0.7);
  // This Set takes an address and a type tag, so the tag has to match the variable behind the
  // pointer: eFbxDouble3 for a colour, eFbxDouble for a factor.
  KFbxProperty::CreateOrReuse(lBare, "DiffuseColor", DTVector, "", false).Set(&lDiffuse, eFbxDouble3);
  const fbxDouble3 lWhite(1.0, 1.0, 1.0);
  KFbxProperty::CreateOrReuse(lBare, "TransparentColor", DTVector, "", false)
      .Set(&lWhite, eFbxDouble3);
  const double lTransparency = 0.25;
  KFbxProperty::CreateOrReuse(lBare, "TransparencyFactor", DTNumber, "", false)
      .Set(&lTransparency, eFbxDouble);
  // A factor without a transparent colour: the colour is a Lambert's black
  // one, the material shows opaque.
  KFbxSurfaceMaterial* lFactorOnly = KFbxSurfaceMaterial::Create(mManager, "factor");
  KFbxProperty::CreateOrReuse(lFactorOnly, "TransparencyFactor", DTNumber, "", false)
      .Set(&lTransparency, eFbxDouble);
  // A braced list in a range-for needs a single element type, hence the casts of the two derived
  // pointers to the base class. The order of this list is also the order of the rows in kExpected,
  // because the written materials are matched to them by index.
  for (KFbxSurfaceMaterial* lMaterial : {static_cast<KFbxSurfaceMaterial*>(lMatte),
                                         static_cast<KFbxSurfaceMaterial*>(lShiny), lBare,
                                         lFactorOnly}) {
    lMesh->AddMaterial(lMaterial);
    mScene->ConnectSrcObject(lMaterial);
  }
  ASSERT_TRUE(Export("materials.fbx", kFbx5Ascii));

  const std::vector<TField> lBox = ModelBlock("materials.fbx", "box");
  const std::string lText = BytesText(ReadFileBytes(PathOf("materials.fbx")));
  const std::vector<const TField*> lMaterials = All(lBox, "Material");
  // Fatal, since the loop below indexes lMaterials up to 3.
  ASSERT_EQ(lMaterials.size(), 4u);
  struct Expected {
    const char* mName;
    const char* mShading;
    Texts mAmbient, mDiffuse, mSpecular, mEmissive;
    const char* mShininess;
    const char* mAlpha;
    const char* mReflectivity;
  };
  // Colours are written already multiplied by their factors: matte's diffuse (0.2, 0.4, 0.6) * 0.5
  // gives 0.1, 0.2, 0.3, and shiny's emissive (0.1, 0.2, 0.3) * 2 gives 0.2, 0.4, 0.6. Shiny's
  // reflectivity is (1 + 0.5 + 0) / 3 * 0.3 = 0.15. Its ambient 0.2 and diffuse 0.8 are not set
  // above, they come from a new Phong. For plain, alpha is 1 - 1 * 0.25 = 0.75; for factor, the
  // black colour cancels the 0.25 and leaves 1.
  const Expected kExpected[] = {
      {"Material::matte", "lambert", {"0.25", "0.25", "0.25"}, {"0.1", "0.2", "0.3"},
       {"0", "0", "0"}, {"0", "0", "0"}, "0", "0.5", "0"},
      {"Material::shiny", "phong", {"0.2", "0.2", "0.2"}, {"0.8", "0.8", "0.8"}, {"0.5", "0.25", "0"},
       {"0.2", "0.4", "0.6"}, "25", "1", "0.15"},
      {"Material::plain", "unknown", {"0", "0", "0"}, {"0.9", "0.8", "0.7"}, {"0", "0", "0"},
       {"0", "0", "0"}, "0", "0.75", "0"},
      {"Material::factor", "unknown", {"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"},
       {"0", "0", "0"}, "0", "1", "0"},
  };
  for (size_t i = 0; i < 4; ++i) {
    const Expected& lCase = kExpected[i];
    SCOPED_TRACE(lCase.mName);
    const std::vector<TField>& lBlock = lMaterials[i]->mBlock;
    EXPECT_EQ(ValueOf(lMaterials[i]), lCase.mName);
    // The order of the fields is taken from the raw text, because the parsed block groups its
    // fields by name and no longer shows it.
    EXPECT_EQ(AsciiBlockOrder(lText, std::string("Material: \"") + lCase.mName + "\""),
              (Texts{"Version", "ShadingModel", "Ambient", "Diffuse", "Specular", "Emissive",
                     "Shininess", "Alpha", "Reflectivity"}));
    EXPECT_EQ(ValueOf(One(lBlock, "Version")), "100");
    EXPECT_EQ(ValueOf(One(lBlock, "ShadingModel")), lCase.mShading);
    EXPECT_EQ(MaterialValues(lBlock, "Ambient"), lCase.mAmbient);
    EXPECT_EQ(MaterialValues(lBlock, "Diffuse"), lCase.mDiffuse);
    EXPECT_EQ(MaterialValues(lBlock, "Specular"), lCase.mSpecular);
    EXPECT_EQ(MaterialValues(lBlock, "Emissive"), lCase.mEmissive);
    EXPECT_EQ(ValueOf(One(lBlock, "Shininess")), lCase.mShininess);
    EXPECT_EQ(ValueOf(One(lBlock, "Alpha")), lCase.mAlpha);
    EXPECT_EQ(ValueOf(One(lBlock, "Reflectivity")), lCase.mReflectivity);
  }
}

// Keys are set in one order and expected in another, which shows that the writer follows its own
// channel order: the material is keyed Shininess, Opacity, Emissive and listed Emissive, Opacity,
// Shininess.
TEST_F(WriterFbx5Surfaces, AnimatedChannelsAreListedInTheirOrder) {
  KFbxMesh* lMesh = AddMesh("box");
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "lit");
  lMesh->AddMaterial(lMaterial);
  mScene->ConnectSrcObject(lMaterial);
  // The take has to exist before lAnimate runs, which looks it up as index 1; index 0 is the
  // default take.
  ASSERT_NE(lMaterial->AddTakeNode("walk"), nullptr);
  KFbxTexture* lTexture = AddTexture(lMesh, "skin", PathOf("skin.png"));
  // Keys in a take other than the default one make a channel animated.
  const auto lAnimate = [](KFbxTakeNodeContainer& pObject, const char* pName,
                           const char* pComponent) {
    KFbxTakeNode* lTake = pObject.GetTakeNode(1);
    // A failed assertion in here leaves just the lambda. The test goes on, and the missing channel
    // then shows up in the lists compared at the end.
    ASSERT_NE(lTake, nullptr);
    // Without a component the curve is wanted on the channel itself, so the second argument is
    // true. With one, the channel is a parent and the curve is taken from the child found on the
    // next line.
    KFCurveNode* lChannel = lTake->GetKFCurveNode()->FindOrCreate(pName, !pComponent);
    if (pComponent) lChannel = lChannel->FindOrCreate(pComponent);
    ASSERT_TRUE(lChannel && lChannel->GetKFCurve());
    lChannel->GetKFCurve()->KeyAppendFast(KTime(), 1.0f);
  };
  ASSERT_NE(lTexture->AddTakeNode("walk"), nullptr);
  lAnimate(*lTexture, "Alpha", nullptr);
  // One keyed component is enough: the list names the whole channel, "Translation", and not its Y.
  lAnimate(*lTexture, "Translation", "Y");
  lAnimate(*lMaterial, "Shininess", nullptr);
  lAnimate(*lMaterial, "Opacity", nullptr);
  lAnimate(*lMaterial, "Emissive", "Z");
  ASSERT_TRUE(Export("animated.fbx", kFbx5Ascii));
  const std::vector<TField> lBox = ModelBlock("animated.fbx", "box");
  const TField* lWritten = One(lBox, "Texture");
  ASSERT_NE(lWritten, nullptr);
  EXPECT_EQ(MaterialValues(lWritten->mBlock, "AnimatedProperty"), (Texts{"Translation", "Alpha"}));
  EXPECT_EQ(MaterialValues(lWritten->mBlock, "Animated"), (Texts{"Translation", "Alpha"}));
  const TField* lWrittenMaterial = One(lBox, "Material");
  ASSERT_NE(lWrittenMaterial, nullptr);
  const Texts kMaterialChannels = {"Emissive", "Opacity", "Shininess"};
  EXPECT_EQ(MaterialValues(lWrittenMaterial->mBlock, "AnimatedProperty"), kMaterialChannels);
  EXPECT_EQ(MaterialValues(lWrittenMaterial->mBlock, "Animated"), kMaterialChannels);
}

// Sets the texture's fields to values that differ from one another, so that two fields written in
// each other's place would be noticed. The numbers are exact in binary and come out as short
// texts.
TEST_F(WriterFbx5Surfaces, TextureFieldsComeInTheirOrder) {
  KFbxMesh* lMesh = AddMesh("box");
  KFbxTexture* lTexture = AddTexture(lMesh, "wood", PathOf("wood.png"));
  lTexture->SetDefaultT(0.5, 0.25);
  lTexture->SetDefaultR(10.0, 20.0, 30.0);
  lTexture->SetDefaultS(2.0, 3.0);
  lTexture->SetDefaultAlpha(0.75);
  lTexture->SetUVTranslation(0.125, 0.0625);
  lTexture->SetCropping(1, 2, 3, 4);
  // The mapping type is passed as a bare number here, and the file is expected to say "UV" for it.
  lTexture->SetMappingType(9);
  lTexture->SetPlanarMappingNormal(KFbxTexture::ePLANAR_NORMAL_Z);
  lTexture->SetAlphaSource(KFbxTexture::eBLACK);
  lTexture->SetTextureUse(KFbxTexture::eLIGHT_MAP);
  lTexture->SetSwapUV(true);
  lTexture->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eREPEAT);
  lTexture->SetBlendMode(KFbxTexture::eMODULATE);
  ASSERT_TRUE(Export("texture.fbx", kFbx5Ascii));

  const std::vector<TField> lBox = ModelBlock("texture.fbx", "box");
  const TField* lWritten = One(lBox, "Texture");
  ASSERT_NE(lWritten, nullptr);
  const std::vector<TField>& lBlock = lWritten->mBlock;
  EXPECT_EQ(ValueOf(lWritten), "Texture::wood");
  // Pins the full sequence of fields in the raw text; the checks after it look fields up by name
  // and would not notice a change of order.
  EXPECT_EQ(AsciiBlockOrder(BytesText(ReadFileBytes(PathOf("texture.fbx"))),
                            "Texture: \"Texture::wood\""),
            (Texts{"Type", "Version", "TextureName", "Media", "Translation", "Scaling",
                   "ModelUVTranslation", "ModelUVScaling", "Rotation", "TextureAlpha",
                   "Texture_Alpha_Source", "Cropping", "Texture_Mapping_Type",
                   "Texture_Planar_Mapping_Normal", "SwapUV", "MaterialMode", "TextureUse", "WrapU",
                   "WrapV", "BlendMode"}));
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "TextureVideoClip");
  EXPECT_EQ(ValueOf(One(lBlock, "Version")), "202");
  EXPECT_EQ(ValueOf(One(lBlock, "TextureName")), "Texture::wood");
  EXPECT_EQ(ValueOf(One(lBlock, "Media")), "wood");
  EXPECT_EQ(MaterialValues(lBlock, "Translation"), (Texts{"0.5", "0.25"}));
  EXPECT_EQ(MaterialValues(lBlock, "Scaling"), (Texts{"2", "3"}));
  EXPECT_EQ(MaterialValues(lBlock, "ModelUVTranslation"), (Texts{"0.125", "0.0625"}));
  // The UV scaling is not set above, so this is the value of a new texture. The same goes for
  // MaterialMode below.
  EXPECT_EQ(MaterialValues(lBlock, "ModelUVScaling"), (Texts{"1", "1"}));
  EXPECT_EQ(MaterialValues(lBlock, "Rotation"), (Texts{"10", "20", "30"}));
  EXPECT_EQ(ValueOf(One(lBlock, "TextureAlpha")), "0.75");
  EXPECT_EQ(ValueOf(One(lBlock, "Texture_Alpha_Source")), "Alpha_Black");
  // Stored order: the setter crossed the middle two over.
  EXPECT_EQ(MaterialValues(lBlock, "Cropping"), (Texts{"1", "3", "2", "4"}));
  EXPECT_EQ(ValueOf(One(lBlock, "Texture_Mapping_Type")), "UV");
  EXPECT_EQ(ValueOf(One(lBlock, "Texture_Planar_Mapping_Normal")), "Z");
  EXPECT_EQ(ValueOf(One(lBlock, "SwapUV")), "1");
  EXPECT_EQ(ValueOf(One(lBlock, "MaterialMode")), "1");
  EXPECT_EQ(ValueOf(One(lBlock, "TextureUse")), "LightMap");
  // U and V were given different modes, so a mix-up would show: clamp is written as 1, repeat as
  // 0.
  EXPECT_EQ(ValueOf(One(lBlock, "WrapU")), "1");
  EXPECT_EQ(ValueOf(One(lBlock, "WrapV")), "0");
  EXPECT_EQ(ValueOf(One(lBlock, "BlendMode")), "2");
}

// Six users and three files. Textures one and two and the camera same share a/img.png and so one
// clip, three has b/img.png, the camera new has c/img.png, and none has no file and gets no clip.
// Media names are worked out for the file alone and must not stay behind in the scene.
TEST_F(WriterFbx5Surfaces, MediaNamesShareClipsAndAreMadeUnique) {
  std::filesystem::create_directories(mFolder / "a");
  std::filesystem::create_directories(mFolder / "b");
  std::filesystem::create_directories(mFolder / "c");
  const std::string lFirst = PathOf("a/img.png");
  const std::string lOther = PathOf("b/img.png");
  const std::string lThird = PathOf("c/img.png");
  // The images are there: each clip's relative name is its path from the
  // written file.
  const std::string lImage = "png";
  for (const std::string& lPath : {lFirst, lOther, lThird}) {
    WriteFileBytes(lPath, FileBytes(lImage.begin(), lImage.end()));
  }
  KFbxMesh* lMesh = AddMesh("box");
  KFbxTexture* lOne = AddTexture(lMesh, "one", lFirst);
  KFbxTexture* lTwo = AddTexture(lMesh, "two", lFirst);
  KFbxTexture* lThree = AddTexture(lMesh, "three", lOther);
  // Joined to the scene but to no mesh, and without a file name. It is here to show that its media
  // name survives the export as well.
  KFbxTexture* lNone = KFbxTexture::Create(mManager, "none");
  mScene->ConnectSrcObject(lNone);
  KFbxCamera* lSame = AddCamera("same", lFirst);
  KFbxCamera* lNew = AddCamera("new", lThird);
  // A marker that the writer would not choose by itself, so a name left over from the export can
  // be told from the original one. The camera new is left unset on purpose, to check that null
  // stays null.
  for (KFbxTexture* lTexture : {lOne, lTwo, lThree, lNone}) lTexture->SetMediaName("before");
  lSame->SetBackgroundMediaName("before");
  ASSERT_TRUE(Export("media.fbx", kFbx5Ascii));

  const std::vector<TField> lClips = Clips("media.fbx");
  const std::string lText = BytesText(ReadFileBytes(PathOf("media.fbx")));
  ASSERT_EQ(Names(lClips), (Texts{"Video", "Video", "Video"}));
  // All three files are called img.png. The first clip takes the bare name "img", the second
  // texture file gets a number, "img1", and the file that just a camera uses appears under its
  // full name, "img.png". The texture clips come before the camera's.
  const Texts kNames = {"img", "img1", "img.png"};
  const Texts kPaths = {lFirst, lOther, lThird};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ValueOf(&lClips[i]), kNames[i]);
    EXPECT_EQ(AsciiBlockOrder(lText, "Video: \"" + kNames[i] + "\""),
              (Texts{"Type", "Filename", "RelativeFilename"}));
    EXPECT_EQ(ValueOf(One(lClips[i].mBlock, "Type")), "Clip");
    EXPECT_EQ(ValueOf(One(lClips[i].mBlock, "Filename")), kPaths[i]);
  }
  EXPECT_EQ(ValueOf(One(lClips[1].mBlock, "RelativeFilename")), "b/img.png");
  const std::vector<TField> lBox = ModelBlock("media.fbx", "box");
  const std::vector<const TField*> lTextures = All(lBox, "Texture");
  ASSERT_EQ(lTextures.size(), 3u);
  EXPECT_EQ(ValueOf(One(lTextures[0]->mBlock, "Media")), "img");
  // Texture two names the same clip as texture one, since both read the same file.
  EXPECT_EQ(ValueOf(One(lTextures[1]->mBlock, "Media")), "img");
  EXPECT_EQ(ValueOf(One(lTextures[2]->mBlock, "Media")), "img1");

  // The scene keeps its media names.
  for (KFbxTexture* lTexture : {lOne, lTwo, lThree, lNone}) {
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "before");
  }
  EXPECT_STREQ(lSame->GetBackgroundMediaName(), "before");
  EXPECT_EQ(lNew->GetBackgroundMediaName(), nullptr);
  EXPECT_STREQ(lOne->GetFileName(), lFirst.c_str());

  // Read back, every texture and camera finds its file again.
  ASSERT_TRUE(Import("media.fbx")) << mImportError;
  KFbxNode* lReadSame = Find(mRead->GetRootNode(), "same");
  KFbxNode* lReadNew = Find(mRead->GetRootNode(), "new");
  ASSERT_TRUE(lReadSame && lReadSame->GetCamera() && lReadNew && lReadNew->GetCamera());
  EXPECT_STREQ(lReadSame->GetCamera()->GetBackgroundFileName(), lFirst.c_str());
  EXPECT_STREQ(lReadNew->GetCamera()->GetBackgroundFileName(), lThird.c_str());
  std::vector<std::string> lFiles;
  for (int i = 0; i < mRead->GetTextureCount(); ++i) lFiles.push_back(mRead->GetTexture(i)->GetFileName());
  // Sorted so that the order in which the reader creates textures does not matter. The first path
  // is expected twice: a shared clip still gives two textures. The texture none is not among them.
  std::sort(lFiles.begin(), lFiles.end());
  EXPECT_EQ(lFiles, (Texts{lFirst, lFirst, lOther}));
}

// A round trip through a binary file that carries the medium: first the fields of the clip and the
// count in the summary, then the extraction on import, then the same export as ASCII for contrast.
TEST_F(WriterFbx5Surfaces, EmbeddedMediaReadBackAsFiles) {
  const std::string lMedium = PathOf("brick.raw");
  const std::string lBytes = "MEDIUM-BYTES-0123456789-unique";
  WriteFileBytes(lMedium, FileBytes(lBytes.begin(), lBytes.end()));
  KFbxMesh* lMesh = AddMesh("wall");
  AddTexture(lMesh, "brick", lMedium);
  ASSERT_TRUE(ExportEmbedded("embedded.fbx", kFbx5Binary));

  const std::vector<TField> lClips = Clips("embedded.fbx");
  ASSERT_EQ(lClips.size(), 1u);
  // Fields come back grouped by name.
  EXPECT_EQ(Names(lClips[0].mBlock), (Texts{"Content", "Filename", "OriginalFilename",
                                            "OriginalFormat", "RelativeFilename", "Type",
                                            "Version"}));
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "Version")), "101");
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "OriginalFormat")), "1");
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "OriginalFilename")), lMedium);
  // The medium lies in the same folder as the written file, so its relative path is the bare file
  // name.
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "RelativeFilename")), "brick.raw");
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "Content")), lBytes);
  // Section 1 is the one after the main section; it holds the summary.
  const std::vector<TField> lSummary = ReadSection("embedded.fbx", 1);
  const TField* lSummaryBlock = One(lSummary, "Summary");
  ASSERT_NE(lSummaryBlock, nullptr);
  const TField* lCount = One(lSummaryBlock->mBlock, "ContentCount");
  ASSERT_NE(lCount, nullptr);
  EXPECT_EQ(ValueOf(One(lCount->mBlock, "Media")), "1");

  // Reading extracts the medium beside the file, where the texture finds it.
  std::filesystem::remove(lMedium);
  ASSERT_TRUE(Import("embedded.fbx")) << mImportError;
  ASSERT_EQ(mRead->GetTextureCount(), 1);
  const std::string lExtracted = mRead->GetTexture(0)->GetFileName();
  EXPECT_NE(lExtracted, lMedium);
  EXPECT_EQ(BytesText(ReadFileBytes(lExtracted)), lBytes);

  // ASCII files never embed.
  WriteFileBytes(lMedium, FileBytes(lBytes.begin(), lBytes.end()));
  ASSERT_TRUE(ExportEmbedded("embedded.txt.fbx", kFbx5Ascii));
  const std::vector<TField> lAscii = Clips("embedded.txt.fbx");
  ASSERT_EQ(lAscii.size(), 1u);
  EXPECT_EQ(AsciiBlockOrder(BytesText(ReadFileBytes(PathOf("embedded.txt.fbx"))),
                            "Video: \"brick\""),
            (Texts{"Type", "Filename", "RelativeFilename"}));
}

// The missing file belongs to the first texture and the present one to the second, so the writer
// has to carry on after the failure for the second medium to be embedded.
TEST_F(WriterFbx5Surfaces, AMissingMediumIsWarnedAboutAndTheFileFinished) {
  const std::string lPresent = PathOf("present.raw");
  WriteFileBytes(lPresent, FileBytes{1, 2, 3, 4});
  KFbxMesh* lMesh = AddMesh("wall");
  AddTexture(lMesh, "lost", PathOf("missing.raw"));
  AddTexture(lMesh, "kept", lPresent);
  // This call also does the export; the checks below read the file it leaves.
  ExpectMissingMediumWarned("missing.fbx", kFbx5Binary, PathOf("missing.raw"));
  // The file is finished: the models, the other medium and the summary.
  const std::vector<TField> lMain = ReadSection("missing.fbx");
  EXPECT_NE(ModelOf(lMain, "wall"), nullptr);
  const std::vector<TField> lClips = Clips("missing.fbx");
  // The lost medium keeps its clip, in first place. The other clip carries the 4 bytes written
  // above.
  ASSERT_EQ(lClips.size(), 2u);
  EXPECT_EQ(ValueOf(One(lClips[0].mBlock, "Content")), "<none>");
  EXPECT_EQ(ValueOf(One(lClips[1].mBlock, "Content")).size(), 4u);
  EXPECT_FALSE(ReadSection("missing.fbx", 1).empty()) << "summary appended";
}

// The file needs a different channel name from the one in the scene. The test exports twice and
// compares the scene's names after each write, so a rename that was not undone would show.
TEST_F(WriterFbx5Surfaces, ShapeChannelsAreRenamedForTheFileOnly) {
  KFbxMesh* lMesh = AddMesh("face");
  // AddMesh returns the mesh, but takes belong to the node, so the node is looked up by name.
  KFbxNode* lFace = Find(mScene->GetRootNode(), "face");
  ASSERT_NE(lFace, nullptr);
  ASSERT_NE(lFace->AddTakeNode("smile"), nullptr);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(3);
  // Same points as the mesh except for number 1, which goes from (1,2,0) to (1,2,1). That is why
  // the written shape lists the single index 1.
  for (int i = 0; i < 3; ++i) lShape->GetControlPoints()[i] = KgeTVector(i, i * 2.0, i == 1 ? 1.0 : 0.0, 1);
  ASSERT_EQ(lMesh->AddShape(lShape, "grin"), 0);
  const auto lChannelNames = [&]() {
    Texts lNames;
    for (int t = 0; t < lFace->GetTakeNodeCount(); ++t) {
      KFCurveNode* lChannel = lMesh->GetShapeChannelCurveNode(lFace->GetTakeNode(t), 0);
      lNames.push_back(lChannel ? lChannel->GetName() : "<none>");
    }
    return lNames;
  };
  const Texts lBefore = lChannelNames();
  // Two entries: the default take and "smile" each have a channel for the shape.
  ASSERT_EQ(lBefore, (Texts{"grin", "grin"}));
  // ASCII has to come last: both exports write shapes.fbx, and the search for the channel name
  // below reads that file as text.
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    ASSERT_TRUE(Export("shapes.fbx", lFormat));
    EXPECT_STREQ(lMesh->GetShapeName(0), "grin");
    EXPECT_EQ(lChannelNames(), lBefore);
  }
  // The file's take names the channel the FBX 5 way.
  const std::string lText = BytesText(ReadFileBytes(PathOf("shapes.fbx")));
  EXPECT_NE(lText.find("Channel: \"grin (Shape)\""), std::string::npos);
  const std::vector<TField> lFaceBlock = ModelBlock("shapes.fbx", "face");
  const TField* lWritten = One(lFaceBlock, "Shape");
  ASSERT_NE(lWritten, nullptr);
  // Just the channel in the take carries the " (Shape)" suffix; the shape's own block keeps the
  // plain name.
  EXPECT_EQ(ValueOf(lWritten), "grin");
  EXPECT_EQ(MaterialValues(lWritten->mBlock, "Indexes"), (Texts{"1"}));
}

// Adds a parameter to the fixture, the file format, which a test reads with GetParam().
class WriterFbx5SurfaceRoundTrip : public WriterFbx5Surfaces,
                                   public ::testing::WithParamInterface<int> {};

// Writes a Phong and a texture with many fields set, reads them back and compares with what was
// set, in both formats.
TEST_P(WriterFbx5SurfaceRoundTrip, MaterialsAndTexturesReadBack) {
  KFbxMesh* lMesh = AddMesh("box");
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "shiny");
  lShiny->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
  lShiny->GetSpecularColor().Set(fbxDouble3(0.5, 0.5, 0.25));
  lShiny->GetShininessExponent().Set(25.0);
  // White colours let the factors survive the trip, as the file holds products: reflectivity is 1
  // * 0.3 = 0.3, and alpha is 1 - 1 * 0.25 = 0.75, which gives 0.25 back. With a colour such as
  // (1, 0.5, 0) the reflectivity would be 0.15 and the factor 0.3 would be lost.
  lShiny->GetReflectionColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  lShiny->GetReflectionFactor().Set(0.3);
  lShiny->GetTransparentColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  lShiny->GetTransparencyFactor().Set(0.25);
  lMesh->AddMaterial(lShiny);
  mScene->ConnectSrcObject(lShiny);
  KFbxTexture* lWood = AddTexture(lMesh, "wood", PathOf("wood.png"));
  lWood->SetDefaultT(0.5, 0.25);
  lWood->SetDefaultR(10.0, 20.0, 30.0);
  lWood->SetDefaultS(2.0, 3.0);
  lWood->SetDefaultAlpha(0.75);
  lWood->SetUVTranslation(0.125, 0.0625);
  lWood->SetUVScaling(2.0, 4.0);
  lWood->SetCropping(1, 2, 3, 4);
  // From here on the choices mostly differ from those in the field order test, so more of the
  // enumerators get written and read.
  lWood->SetMappingType(KFbxTexture::ePLANAR);
  lWood->SetPlanarMappingNormal(KFbxTexture::ePLANAR_NORMAL_Y);
  lWood->SetAlphaSource(KFbxTexture::eRGB_INTENSITY);
  lWood->SetTextureUse(KFbxTexture::eBUMP_NORMAL_MAP);
  lWood->SetSwapUV(true);
  lWood->SetMaterialUse(KFbxTexture::eDEFAULT_MATERIAL);
  lWood->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eCLAMP);
  lWood->SetBlendMode(KFbxTexture::eMODULATE2);

  // Two writes of the scene give the same content.
  const std::string lName = GetParam() == kFbx5Binary ? "surfaces.fbx" : "surfaces_ascii.fbx";
  ASSERT_TRUE(Export("first_" + lName, GetParam()));
  ASSERT_TRUE(Export(lName, GetParam()));
  for (const char* lSection : {"Media", "Model", "Takes"}) {
    const std::vector<TField> lFirst = ReadSection("first_" + lName);
    const std::vector<TField> lSecond = ReadSection(lName);
    ASSERT_NE(One(lSecond, lSection), nullptr) << lSection;
    EXPECT_EQ(Describe({*One(lFirst, lSection)}), Describe({*One(lSecond, lSection)}));
  }
  ASSERT_TRUE(Import(lName)) << mImportError;

  KFbxNode* lBox = Find(mRead->GetRootNode(), "box");
  ASSERT_TRUE(lBox && lBox->GetMesh());
  KFbxMesh* lReadMesh = lBox->GetMesh();
  ASSERT_EQ(lReadMesh->GetMaterialCount(), 1);
  // The cast checks the class: the reader has to create a Phong, not just a material with the
  // right name.
  auto* lMaterial = dynamic_cast<KFbxSurfacePhong*>(lReadMesh->GetMaterial(0));
  ASSERT_NE(lMaterial, nullptr);
  EXPECT_STREQ(lMaterial->GetName(), "shiny");
  EXPECT_STREQ(lMaterial->GetShadingModel().Get().Buffer(), "phong");
  // The last component is compared because it differs from the others; a reader that repeated the
  // first one would fail here.
  EXPECT_DOUBLE_EQ(lMaterial->GetDiffuseColor().Get()[2], 0.6);
  EXPECT_DOUBLE_EQ(lMaterial->GetSpecularColor().Get()[2], 0.25);
  EXPECT_DOUBLE_EQ(lMaterial->GetShininessExponent().Get(), 25.0);
  EXPECT_DOUBLE_EQ(lMaterial->GetReflectionFactor().Get(), 0.3);
  EXPECT_DOUBLE_EQ(lMaterial->GetTransparencyFactor().Get(), 0.25);

  ASSERT_EQ(lReadMesh->GetTextureCount(), 1);
  KFbxTexture* lTexture = lReadMesh->GetTexture(0);
  ASSERT_NE(lTexture, nullptr);
  EXPECT_STREQ(lTexture->GetName(), "wood");
  // The test never creates wood.png, so the path has to survive even though there is no image
  // behind it.
  EXPECT_STREQ(lTexture->GetFileName(), PathOf("wood.png").c_str());
  KgeTVector lVector;
  lTexture->GetDefaultT(lVector);
  EXPECT_DOUBLE_EQ(lVector.y, 0.25);
  lTexture->GetDefaultR(lVector);
  EXPECT_DOUBLE_EQ(lVector.z, 30.0);
  lTexture->GetDefaultS(lVector);
  EXPECT_DOUBLE_EQ(lVector.x, 2.0);
  EXPECT_DOUBLE_EQ(lTexture->GetDefaultAlpha(), 0.75);
  EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation().v, 0.0625);
  EXPECT_DOUBLE_EQ(lTexture->GetUVScaling().v, 4.0);
  // Compared with the source texture and not with literals, because the setter stores the two
  // middle values crossed over: 1, 2, 3, 4 becomes 1, 3, 2, 4.
  EXPECT_EQ(lTexture->GetCropping1(), lWood->GetCropping1());
  EXPECT_EQ(lTexture->GetCropping2(), lWood->GetCropping2());
  EXPECT_EQ(lTexture->GetMappingType(), KFbxTexture::ePLANAR);
  EXPECT_EQ(lTexture->GetPlanarMappingNormal(), KFbxTexture::ePLANAR_NORMAL_Y);
  EXPECT_EQ(lTexture->GetAlphaSource(), KFbxTexture::eRGB_INTENSITY);
  EXPECT_EQ(lTexture->GetTextureUse(), KFbxTexture::eBUMP_NORMAL_MAP);
  EXPECT_TRUE(lTexture->GetSwapUV());
  EXPECT_EQ(lTexture->GetMaterialUse(), KFbxTexture::eDEFAULT_MATERIAL);
  EXPECT_EQ(lTexture->GetWrapModeU(), KFbxTexture::eCLAMP);
  EXPECT_EQ(lTexture->GetWrapModeV(), KFbxTexture::eCLAMP);
  EXPECT_EQ(lTexture->GetBlendMode(), KFbxTexture::eMODULATE2);
}

// Runs the round trip once per format. The casts match the int parameter of the fixture.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, WriterFbx5SurfaceRoundTrip,
                         ::testing::Values(static_cast<int>(kFbx5Binary),
                                           static_cast<int>(kFbx5Ascii)));

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
