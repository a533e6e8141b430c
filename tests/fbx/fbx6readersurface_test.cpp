// Materials, textures and videos read by the FBX 6 reader.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/model/kfbxproperty.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"
#include "fbx6readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using Surface = Fbx6ReaderTest;

// "Header" says Lambert in its header and phong in its field, and the header wins. The other two
// have an empty header text, so the "ShadingModel" field decides for them.
TEST_F(Surface, MaterialClassComesFromTheHeaderAndOldOpacityBecomesTransparency) {
  const std::string lPath = PathOf("materials.fbx");
  const std::vector<TField> lObjects = {
      Block("Material", {S("Material::Header"), S("Lambert")},
            {Field("Version", {I(102)}), Field("ShadingModel", {S("phong")})}),
      Block("Material", {S("Material::Old"), S("")},
            {Field("Version", {I(101)}), Field("ShadingModel", {S("phong")}),
             Block("Properties60", {},
                   {Field("Property", {S("Opacity"), S("double"), S(""), D(0.25)})})}),
      Block("Material", {S("Material::Blinn"), S("")}, {Field("ShadingModel", {S("BLINN")})}),
  };
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    // The last argument lists "Material" as an object type in the "Definitions" block, next to the
    // "Model" that TriangleScene adds itself.
    WriteFbxFile(lPath, lBinary, TriangleScene({}, lObjects, {}, {"Material"}));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxSurfaceMaterial* lHeader = mScene->FindMaterialByName("Header");
    ASSERT_NE(lHeader, nullptr);
    // In the FBX SDK the Phong class derives from the Lambert class, so this cast alone would
    // accept a Phong material too. The next check rules that out.
    EXPECT_NE(dynamic_cast<KFbxSurfaceLambert*>(lHeader), nullptr);
    EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(lHeader), nullptr);
    EXPECT_EQ(lHeader->GetShadingModel().Get(), "Lambert");
    KFbxSurfaceMaterial* lOld = mScene->FindMaterialByName("Old");
    ASSERT_NE(dynamic_cast<KFbxSurfacePhong*>(lOld), nullptr);
    double lTransparency = 0.0;
    ASSERT_TRUE(lOld->FindProperty("TransparencyFactor").Get(&lTransparency, eFbxDouble));
    // Opacity and transparency are complements: a stored opacity of 0.25 reads back as 1 - 0.25 =
    // 0.75.
    EXPECT_DOUBLE_EQ(lTransparency, 0.75);
    KFbxSurfaceMaterial* lBlinn = mScene->FindMaterialByName("Blinn");
    ASSERT_NE(lBlinn, nullptr);
    // A failed cast to Lambert excludes Phong as well. A shading model that is neither still gives
    // a material, and its name is kept in the spelling of the file.
    EXPECT_EQ(dynamic_cast<KFbxSurfaceLambert*>(lBlinn), nullptr);
    EXPECT_EQ(lBlinn->GetShadingModel().Get(), "BLINN");
  }
}

TEST_F(Surface, TextureFieldsCroppingAndUVs) {
  const std::string lPath = PathOf("textures.fbx");
  const std::vector<TField> lObjects = {
      Block("Texture", {S("Texture::Wall"), S("TextureVideoClip")},
            {Field("TextureName", {S("Texture::Brick")}), Field("Media", {S("Video::Clip")}),
             Field("FileName", {S("/maps/brick.png")}),
             Field("RelativeFilename", {S("maps/brick.png")}),
             Field("ModelUVTranslation", {D(0.5), D(0.25)}),
             Field("ModelUVScaling", {D(2), D(3)}),
             Field("Texture_Alpha_Source", {S("Alpha_Black")}),
             Field("Cropping", {I(1), I(2), I(3), I(4)})}),
  };
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, {}, {"Texture"}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // The texture is found by its "TextureName" field without the "Texture::" prefix, not by the
  // "Wall" of its header.
  KFbxTexture* lTexture = mScene->FindTextureByName("Brick");
  ASSERT_NE(lTexture, nullptr);
  EXPECT_STREQ(lTexture->GetFileName(), "/maps/brick.png");
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "maps/brick.png");
  // The prefix is cut here too: "Video::Clip" becomes "Clip".
  EXPECT_EQ(lTexture->GetMediaName(), "Clip");
  // The text "Alpha_Black" is turned into the number 2.
  EXPECT_EQ(lTexture->GetAlphaSource(), 2);
  EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[0], 0.5);
  EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[1], 0.25);
  // Four different values show that each one lands in its own slot and in the order of the file.
  EXPECT_EQ(lTexture->GetCropping0(), 1);
  EXPECT_EQ(lTexture->GetCropping1(), 2);
  EXPECT_EQ(lTexture->GetCropping2(), 3);
  EXPECT_EQ(lTexture->GetCropping3(), 4);
}

// The video claims to be a PNG, but its content holds TIFF bytes. The import has to extract them,
// give the file the matching extension and point the video at it.
TEST_F(Surface, EmbeddedTiffMediaComeBackAsATiffFileOfTheOriginalName) {
  // The stored bytes: a 2 x 1 TIFF standing for "brick.png".
  const std::string lTiffPath = PathOf("source.tif");
  KFbxImageData lImage;
  lImage.Setup(2, 1, true, 0, 3);
  // The pixel buffer comes from Setup and must exist before the copy below writes to it.
  ASSERT_NE(lImage.mPixels, nullptr);
  // Two pixels in one row with three components each make 6 bytes.
  const unsigned char lPixels[6] = {10, 20, 30, 40, 50, 60};
  std::memcpy(lImage.mPixels, lPixels, sizeof(lPixels));
  ASSERT_TRUE(WriteImageAsTiff(KString(lTiffPath.c_str()), false, lImage));
  const FileBytes lTiff = ReadFileBytes(lTiffPath);
  // The raw "Content" field is built from a string. Constructing it from iterators keeps zero
  // bytes, where a C string would end at the first one.
  const std::string lContent(lTiff.begin(), lTiff.end());

  const std::string lPath = PathOf("media.fbx");
  const std::vector<TField> lObjects = {
      Block("Video", {S("Video::Brick"), S("Clip")},
            {Field("Type", {S("Clip")}),
             Block("Properties60", {},
                   {Field("Property", {S("Path"), S("charptr"), S(""), S("/art/brick.png")})}),
             Field("UseMipMap", {I(0)}), Field("Version", {I(101)}),
             Field("OriginalFormat", {I(0)}), Field("OriginalFilename", {S("brick.png")}),
             Field("Filename", {S("/art/brick.png")}), Field("RelativeFilename", {S("brick.png")}),
             Field("Content", {R(lContent)})}),
  };
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, {}, {"Video"}));
  // Taken after writing and compared at the end: extracting and renaming the media must leave the
  // FBX file itself alone.
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetVideoCount(), 1);
  KFbxVideo* lVideo = mScene->GetVideo(0);
  const std::string lFileName = lVideo->GetFileName();
  // The extracted copy became "brick.tif" beside it; the name changed, so
  // the relative name is gone.
  ASSERT_GE(lFileName.size(), 9u);
  // "brick.tif" has 9 characters. Without the size check above, a shorter name would make the
  // unsigned subtraction wrap and substr throw.
  EXPECT_EQ(lFileName.substr(lFileName.size() - 9), "brick.tif") << lFileName;
  EXPECT_STREQ(lVideo->GetRelativeFileName(), "");
  EXPECT_TRUE(std::filesystem::exists(lFileName));
  // Dropping the last three characters and adding "png" gives the name before the change; no file
  // may remain under it.
  EXPECT_FALSE(std::filesystem::exists(lFileName.substr(0, lFileName.size() - 3) + "png"));
  KFbxImageData lRead;
  ASSERT_TRUE(ReadTiffImage(KString(lFileName.c_str()), lRead, false));
  ASSERT_NE(lRead.mPixels, nullptr);
  // Index 4 is the middle component of the second pixel, whose bytes 40, 50 and 60 lie at 3 to 5.
  // The pixels thus survive being embedded, extracted and read again.
  EXPECT_EQ(lRead.mPixels[4], 50);
  EXPECT_TRUE(lBefore.Unchanged());
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
