// Every map of an MTL material reaches its texture channel, with the map
// options other programs write, and the OBJ writer writes them back.
#include "core/files/kpath.h"
#include "formats_test_util.h"
#include "geometry/layers/kfbxlayer.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A material as modelling programs export it: every map, some with options;
// the image files in pFolder (with its final slash; empty: beside the
// library).
std::string EveryMap(const std::string& pFolder = "") {
  return "# Blender MTL File: 'crate.blend'\n"
         "newmtl crate\n"
         "Ns 96.078431\n"
         "Ka 1.000000 1.000000 1.000000\n"
         "Kd 0.640000 0.640000 0.640000\n"
         "Ks 0.500000 0.500000 0.500000\n"
         "d 1.000000\n"
         "illum 2\n"
         "map_Kd -s 2 2 1 " + pFolder + "crate diffuse.png\n"
         "map_Ks " + pFolder + "specular.png\n"
         "map_Ka -o 0.5 0.25 " + pFolder + "ambient.png\n"
         "map_d -clamp on " + pFolder + "alpha.png\n"
         "bump -bm 0.3 " + pFolder + "normal.png\n"
         "map_Ns " + pFolder + "gloss.png\n"
         "\n"
         "newmtl plain\n"
         "Kd 1 0 0\n";
}

const char kTwoMaterials[] =
    "mtllib crate.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "g box\n"
    "usemtl crate\n"
    "f 1/1 2/2 3/3\n"
    "usemtl plain\n"
    "f 1/1 3/3 4/4\n";

// Channel, file name and, for the diffuse map, the UV scaling and offset.
struct ExpectedMap {
  int mChannel;
  const char* mFile;
};
const ExpectedMap kExpected[] = {
    {KFbxLayerElement::eDIFFUSE_TEXTURES, "crate diffuse.png"},
    {KFbxLayerElement::eSPECULAR_TEXTURES, "specular.png"},
    {KFbxLayerElement::eAMBIENT_TEXTURES, "ambient.png"},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, "alpha.png"},
    {KFbxLayerElement::eBUMP_TEXTURES, "normal.png"},
    {KFbxLayerElement::eSHININESS_TEXTURES, "gloss.png"},
};

class MtlMapsTest : public FormatsTest {
 protected:
  KFbxScene* Read(const std::string& pPath) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxReaderObj lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions(false);
    lOptions->SetBoolOption("REFERENCENODE", false);
    const bool lRead = ReadWith(lReader, pPath, lOptions, lScene);
    lOptions->Destroy();
    EXPECT_TRUE(lRead);
    return lScene;
  }
  // The texture polygon pPolygon of pMesh has in pChannel; null for none.
  static KFbxTexture* MapOf(KFbxMesh& pMesh, int pChannel, int pPolygon) {
    const KFbxLayerElementTexture* lElement = pMesh.GetLayer(0)->GetTextures(pChannel);
    if (!lElement) return nullptr;
    int lIndex = pPolygon;
    if (lElement->GetMappingMode() == KFbxLayerElement::eALL_SAME) lIndex = 0;
    if (lElement->GetReferenceMode() != KFbxLayerElement::eDIRECT &&
        lElement->GetMappingMode() != KFbxLayerElement::eALL_SAME) {
      lIndex = lElement->GetIndexArray().GetAt(pPolygon);
    }
    return lIndex >= 0 ? pMesh.GetTexture(lIndex, 0, pChannel) : nullptr;
  }
  // Every map of kExpected on polygon 0 of the "box" mesh of pScene, none
  // on polygon 1 (its material has no map).
  void ExpectMaps(KFbxScene& pScene) {
    KFbxNode* lBox = pScene.GetRootNode()->FindChild("box", false);
    ASSERT_NE(lBox, nullptr);
    KFbxMesh* lMesh = lBox->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    for (const ExpectedMap& lMap : kExpected) {
      SCOPED_TRACE(lMap.mFile);
      KFbxTexture* lTexture = MapOf(*lMesh, lMap.mChannel, 0);
      ASSERT_NE(lTexture, nullptr);
      EXPECT_EQ(ExtractFileName(lTexture->GetFileName(), true), KString(lMap.mFile));
      if (lMap.mChannel != KFbxLayerElement::eDIFFUSE_TEXTURES) {
        EXPECT_EQ(MapOf(*lMesh, lMap.mChannel, 1), nullptr);
      }
    }
    KFbxTexture* lDiffuse = MapOf(*lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES, 0);
    EXPECT_EQ(lDiffuse->GetUVScaling().u, 2.0);
    EXPECT_EQ(lDiffuse->GetUVScaling().v, 2.0);
    KFbxTexture* lAmbient = MapOf(*lMesh, KFbxLayerElement::eAMBIENT_TEXTURES, 0);
    EXPECT_EQ(lAmbient->GetUVTranslation().u, 0.5);
    EXPECT_EQ(lAmbient->GetUVTranslation().v, 0.25);
  }
};

TEST_F(MtlMapsTest, EveryMapReachesItsChannel) {
  WriteFile("crate.mtl", EveryMap());
  KFbxScene* lScene = Read(WriteFile("crate.obj", kTwoMaterials));
  ExpectMaps(*lScene);
}

TEST_F(MtlMapsTest, WrittenBackAndReadAgain) {
  for (const char* lImage : {"crate diffuse.png", "specular.png", "ambient.png", "alpha.png",
                             "normal.png", "gloss.png"}) {
    WriteFile(lImage, "pixels");
  }
  // The images named with their whole path, so that the writer finds them
  // to copy.
  WriteFile("crate.mtl", EveryMap(mFolder + "/"));
  KFbxScene* lScene = Read(WriteFile("crate.obj", kTwoMaterials));

  std::filesystem::create_directories(PathOf("out"));
  const std::string lOut = PathOf("out/copy.obj");
  KFbxWriterObj lWriter(*mManager);
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  ASSERT_TRUE(lWriter.FileCreate(lOut.c_str()));
  ASSERT_TRUE(lWriter.Write(*lScene, lOptions));
  lWriter.FileClose();
  lOptions->Destroy();
  const std::string lLibrary = FileText(PathOf("out/copy.mtl"));
  for (const char* lLine :
       {"map_Kd -s 2.000000 2.000000 crate diffuse.png\n", "map_Ks specular.png\n",
        "map_Ka -o 0.500000 0.250000 ambient.png\n", "map_d alpha.png\n",
        "map_bump normal.png\n", "map_Ns gloss.png\n"}) {
    EXPECT_NE(lLibrary.find(lLine), std::string::npos) << lLine << lLibrary;
  }
  // Each map's file is copied beside the output.
  EXPECT_EQ(FileText(PathOf("out/gloss.png")), "pixels");
  ExpectMaps(*Read(lOut));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
