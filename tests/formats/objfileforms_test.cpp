// OBJ and MTL files in the forms other programs write them: objects named
// with "o" alone, emissive colours and maps, materials without maps,
// libraries whose names hold blanks or capitals, UV sets on another layer
// than the first, and text that is not UTF-8.
#include <algorithm>
#include <cstring>

#include "core/base/kutf8.h"
#include "formats_test_util.h"
#include "geometry/layers/kfbxlayer.h"
#include "core/model/kfbxtypehandle.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class ObjFileFormsTest : public FormatsTest {
 protected:
  // Reads pPath into pScene (the fixture's by default) without reference
  // node; the reader's message in mMessage.
  bool ReadObj(const std::string& pPath, KFbxScene* pScene = nullptr) {
    KFbxReaderObj lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions(false);
    lOptions->SetBoolOption("REFERENCENODE", false);
    const bool lResult = ReadWith(lReader, pPath, lOptions, pScene);
    lReader.GetMessage(mMessage);
    lOptions->Destroy();
    return lResult;
  }
  // Writes pScene (the fixture's by default) to pName; the OBJ text in
  // mText, the message in mMessage.
  bool WriteObj(const std::string& pName, KFbxScene* pScene = nullptr) {
    KFbxWriterObj lWriter(*mManager);
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    const std::string lPath = PathOf(pName);
    const bool lResult = WriteWith(lWriter, lPath, lOptions, pScene, &mMessage);
    lOptions->Destroy();
    mText = FileText(lPath);
    return lResult;
  }
  KFbxMesh* MeshOf(KFbxScene& pScene, const char* pNode) {
    KFbxNode* lNode = pScene.GetRootNode()->FindChild(pNode, false);
    return lNode ? lNode->GetMesh() : nullptr;
  }
  // The mesh of node pNode of the file pName of the test folder, read into
  // a new scene; null when the read fails or the node has none.
  KFbxMesh* ReadBackMesh(const std::string& pName, const char* pNode) {
    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    return ReadObj(PathOf(pName), lBack) ? MeshOf(*lBack, pNode) : nullptr;
  }
  // Whether the last message holds pText.
  bool MessageHas(const std::string& pText) const {
    return std::string(mMessage.Buffer()).find(pText) != std::string::npos;
  }

  KString mMessage;
  std::string mText;
};

// Two objects named with "o" and no "g" line, as several exporters write
// them: two nodes, each with its own mesh, as two "g" groups give.
TEST_F(ObjFileFormsTest, ObjectsWithoutGroupsReadAsNodes) {
  const std::string lObjects =
      "o First\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
      "o Second\nv 0 0 5\nv 1 0 5\nv 0 1 5\nv 1 1 5\nf 4 5 7 6\n";
  ASSERT_TRUE(ReadObj(WriteFile("objects.obj", lObjects)));
  EXPECT_EQ(ChildNames(Root()), "First Second");
  KFbxMesh* lFirst = MeshOf(*mScene, "First");
  KFbxMesh* lSecond = MeshOf(*mScene, "Second");
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  EXPECT_EQ(lFirst->GetControlPointsCount(), 3);
  EXPECT_EQ(lSecond->GetControlPointsCount(), 4);
  EXPECT_EQ(lSecond->GetControlPoints()[0][2], 5.0);
  EXPECT_TRUE(mMessage.IsEmpty()) << mMessage.Buffer();

  // The same with "g" names the same nodes; a "g" after an "o" names its
  // own group.
  KFbxScene* lGroups = KFbxScene::Create(mManager, "");
  std::string lAsGroups = lObjects;
  lAsGroups[0] = 'g';
  lAsGroups[lAsGroups.find("o Second")] = 'g';
  ASSERT_TRUE(ReadObj(WriteFile("groups.obj", lAsGroups), lGroups));
  EXPECT_EQ(SceneDump(*lGroups), SceneDump(*mScene));
  KFbxScene* lBoth = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadObj(WriteFile("both.obj", "o Car\ng Body\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                            "g Wheel\nf 3 2 1\n"),
                      lBoth));
  EXPECT_EQ(ChildNames(lBoth->GetRootNode()), "Body Wheel");
}

// A library as exporters write it: an emissive colour and map, and a
// material without any map next to a textured one.
const char kEmissiveLibrary[] =
    "# Blender MTL File: 'lamp.blend'\n"
    "newmtl Glow\n"
    "Ns 250.000000\n"
    "Ka 1.000000 1.000000 1.000000\n"
    "Kd 0.800000 0.800000 0.800000\n"
    "Ks 0.500000 0.500000 0.500000\n"
    "Ke 0.500000 0.250000 0.000000\n"
    "Ni 1.450000\n"
    "d 1.000000\n"
    "illum 2\n"
    "map_Kd lamp.png\n"
    "map_Ke lamp_glow.png\n"
    "\n"
    "newmtl Plain\n"
    "Ns 250.000000\n"
    "Kd 0.100000 0.200000 0.300000\n"
    "d 1.000000\n"
    "illum 2\n";

const char kTwoFaces[] =
    "mtllib lamp.mtl\n"
    "o Lamp\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl Glow\n"
    "f 1/1 2/2 3/3\n"
    "usemtl Plain\n"
    "f 1/1 3/3 4/4\n";

TEST_F(ObjFileFormsTest, EmissiveColourAndMapRoundTrip) {
  WriteFile("lamp.mtl", kEmissiveLibrary);
  ASSERT_TRUE(ReadObj(WriteFile("lamp.obj", kTwoFaces)));
  KFbxMesh* lMesh = MeshOf(*mScene, "Lamp");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetMaterialCount(), 2);
  auto lCheck = [](KFbxMesh& pMesh, const char* pWhen) {
    SCOPED_TRACE(pWhen);
    KFbxSurfaceLambert* lGlow = dynamic_cast<KFbxSurfaceLambert*>(pMesh.GetMaterial(0));
    KFbxSurfaceLambert* lBare = dynamic_cast<KFbxSurfaceLambert*>(pMesh.GetMaterial(1));
    ASSERT_NE(lGlow, nullptr);
    ASSERT_NE(lBare, nullptr);
    const fbxDouble3 lEmissive = lGlow->GetEmissiveColor().Get();
    EXPECT_DOUBLE_EQ(lEmissive[0] * lGlow->GetEmissiveFactor().Get(), 0.5);
    EXPECT_DOUBLE_EQ(lEmissive[1] * lGlow->GetEmissiveFactor().Get(), 0.25);
    EXPECT_DOUBLE_EQ(lEmissive[2], 0.0);
    const fbxDouble3 lBareEmissive = lBare->GetEmissiveColor().Get();
    EXPECT_EQ(lBareEmissive[0] * lBare->GetEmissiveFactor().Get(), 0.0);
    // Both opaque.
    EXPECT_EQ(lGlow->GetTransparencyFactor().Get(), 0.0);
    EXPECT_EQ(lBare->GetTransparencyFactor().Get(), 0.0);
    // The emissive map on the emissive channel of the glowing face alone.
    ASSERT_EQ(pMesh.GetTextureCount(0, KFbxLayerElement::eEMISSIVE_TEXTURES), 1);
    EXPECT_STREQ(pMesh.GetTexture(0, 0, KFbxLayerElement::eEMISSIVE_TEXTURES)->GetRelativeFileName(),
                 "lamp_glow.png");
    const KFbxLayerElementTexture* lEmissiveMaps =
        pMesh.GetLayer(0)->GetTextures(KFbxLayerElement::eEMISSIVE_TEXTURES);
    ASSERT_NE(lEmissiveMaps, nullptr);
    EXPECT_EQ(lEmissiveMaps->GetIndexArray().GetAt(0), 0);
    EXPECT_EQ(lEmissiveMaps->GetIndexArray().GetAt(1), -1);
    // One diffuse texture: the material without a map has none, and no
    // texture without a file name exists.
    ASSERT_EQ(pMesh.GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES), 1);
    EXPECT_STREQ(pMesh.GetTexture(0)->GetRelativeFileName(), "lamp.png");
    const KTypedArray<int32_t>* lTextures = pMesh.GetTextureIndices();
    ASSERT_NE(lTextures, nullptr);
    EXPECT_EQ(lTextures->GetAt(0), 0);
    EXPECT_EQ(lTextures->GetAt(1), -1);
  };
  lCheck(*lMesh, "read");
  const int lTextures = mScene->GetSrcObjectCount(KFbxTexture::ClassId);
  for (int i = 0; i < lTextures; ++i) {
    KFbxTexture* lTexture =
        static_cast<KFbxTexture*>(mScene->GetSrcObject(KFbxTexture::ClassId, i));
    EXPECT_STRNE(lTexture->GetFileName(), "") << lTexture->GetName();
  }

  // Written back: "Ke" and "map_Ke" for the glowing material, no bare map
  // line, and no warning about a texture file without a name.
  std::filesystem::create_directory(PathOf("out"));
  ASSERT_TRUE(WriteObj("out/Lamp Copy.obj"));
  const std::string lLibrary = FileText(PathOf("out/Lamp Copy.mtl"));
  EXPECT_NE(lLibrary.find("Ke 0.500000 0.250000 0.000000\n"), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("map_Ke lamp_glow.png\n"), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("map_Kd lamp.png\n"), std::string::npos) << lLibrary;
  EXPECT_EQ(lLibrary.find("map_Kd \n"), std::string::npos) << lLibrary;
  EXPECT_FALSE(MessageHas("texture file \"\"")) << mMessage.Buffer();
  KFbxMesh* lBackMesh = ReadBackMesh("out/Lamp Copy.obj", "Lamp");
  ASSERT_NE(lBackMesh, nullptr);
  lCheck(*lBackMesh, "read back");
}

// A texture without a file name (as older files hold them) is never
// written: no bare map line, no message about a file "".
TEST_F(ObjFileFormsTest, TextureWithoutFileNameIsNotWritten) {
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "Painted");
  KFbxNode* lNode = AddMesh("Quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}},
                            {lMaterial}, {0});
  KFbxTexture* lEmpty = KFbxTexture::Create(mManager, "Unnamed");
  lNode->GetMesh()->AddTexture(lEmpty, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
  lNode->GetMesh()->AddTexture(lEmpty, 0, KFbxLayerElement::eSPECULAR_TEXTURES);
  ASSERT_TRUE(WriteObj("painted.obj"));
  const std::string lLibrary = FileText(PathOf("painted.mtl"));
  EXPECT_NE(lLibrary.find("newmtl Painted"), std::string::npos) << lLibrary;
  EXPECT_EQ(lLibrary.find("map_"), std::string::npos) << lLibrary;
  EXPECT_FALSE(MessageHas("texture file")) << mMessage.Buffer();
}

// FBX 5 files whose textures name a video the file does not hold give
// textures without a file name: OBJ writes none of them.
TEST_F(ObjFileFormsTest, FbxTexturesWithoutFileNamesAreNotWritten) {
  int lUnnamed = 0;
  for (const char* lFixture : {"fbx5_textures.fbx", "fbx5_scene.fbx"}) {
    SCOPED_TRACE(lFixture);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const std::string lPath = std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/" + lFixture;
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    ASSERT_TRUE(lImporter->Import(*lScene)) << lImporter->GetLastErrorString();
    lImporter->Destroy();
    for (int i = 0; i < lScene->GetSrcObjectCount(KFbxTexture::ClassId); ++i) {
      const KFbxTexture* lTexture =
          static_cast<KFbxTexture*>(lScene->GetSrcObject(KFbxTexture::ClassId, i));
      if (!*lTexture->GetFileName()) ++lUnnamed;
    }
    ASSERT_TRUE(WriteObj(std::string(lFixture) + ".obj", lScene));
    const std::string lLibrary = FileText(PathOf(std::string(lFixture) + ".mtl"));
    EXPECT_NE(lLibrary.find("newmtl"), std::string::npos) << lLibrary;
    EXPECT_EQ(lLibrary.find("map_Kd \n"), std::string::npos) << lLibrary;
    EXPECT_FALSE(MessageHas("texture file \"\"")) << mMessage.Buffer();
  }
  EXPECT_GT(lUnnamed, 0);
}

// The library keeps the OBJ file's name as given: its letter case, and its
// blanks, which our reader takes with the rest of the "mtllib" line.
TEST_F(ObjFileFormsTest, LibraryNameKeepsCaseAndBlanks) {
  KFbxSurfaceLambert* lRed = KFbxSurfaceLambert::Create(mManager, "Red");
  lRed->GetDiffuseColor().Set(fbxDouble3(1, 0, 0));
  AddMesh("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {lRed}, {0});
  ASSERT_TRUE(WriteObj("MyBox.obj"));
  EXPECT_NE(mText.find("mtllib MyBox.mtl\n"), std::string::npos) << mText;
  EXPECT_TRUE(std::filesystem::exists(PathOf("MyBox.mtl")));
  // Another output whose name differs in case only keeps its own library.
  lRed->GetDiffuseColor().Set(fbxDouble3(0, 1, 0));
  ASSERT_TRUE(WriteObj("mybox.obj"));
  EXPECT_NE(FileText(PathOf("MyBox.mtl")).find("Kd 1.000000 0.000000 0.000000"), std::string::npos);

  ASSERT_TRUE(WriteObj("my box.obj"));
  EXPECT_NE(mText.find("mtllib my box.mtl\n"), std::string::npos) << mText;
  KFbxMesh* lMesh = ReadBackMesh("my box.obj", "Box");
  EXPECT_TRUE(mMessage.IsEmpty()) << mMessage.Buffer();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetMaterialCount(), 1);
  EXPECT_EQ(static_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(0))->GetDiffuseColor().Get()[1], 1.0);

  // Names separated by blanks still name several libraries.
  WriteFile("a.mtl", "newmtl A\nKd 1 0 0\n");
  WriteFile("b.mtl", "newmtl B\nKd 0 0 1\n");
  KFbxScene* lTwo = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadObj(WriteFile("two.obj", "mtllib a.mtl b.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                           "usemtl B\nf 1 2 3\n"),
                      lTwo));
  EXPECT_TRUE(mMessage.IsEmpty()) << mMessage.Buffer();
}

// A mesh whose one UV set sits on layer 1 (as a Collada set="1" gives) is
// written with its texture coordinates; the name of a UV set, which OBJ
// cannot hold, is said.
TEST_F(ObjFileFormsTest, UVSetOnSecondLayerIsWritten) {
  KFbxNode* lNode = AddMesh("Quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  KFbxMesh* lMesh = lNode->GetMesh();
  while (lMesh->GetLayerCount() < 2) lMesh->CreateLayer();
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("map1");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  const double kUVs[4][2] = {{0.1, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}};
  for (const auto& lUV : kUVs) lUVs->GetDirectArray().Add(KgeVector2(lUV[0], lUV[1]));
  for (int i : {3, 2, 1, 0}) lUVs->GetIndexArray().Add(i);
  lMesh->GetLayer(1)->SetUVs(lUVs);
  ASSERT_TRUE(WriteObj("uv.obj"));
  EXPECT_NE(mText.find("vt 0.100000 0.800000\n"), std::string::npos) << mText;
  EXPECT_NE(mText.find("f 1/4 2/3 3/2 4/1\n"), std::string::npos) << mText;
  EXPECT_TRUE(MessageHas("1 UV set name not written: OBJ holds no UV set names"))
      << mMessage.Buffer();

  // Read back, each corner has its UV.
  KFbxMesh* lRead = ReadBackMesh("uv.obj", "Quad");
  ASSERT_NE(lRead, nullptr);
  const KFbxLayerElementUV* lReadUVs = lRead->GetLayer(0)->GetUVs();
  ASSERT_NE(lReadUVs, nullptr);
  for (int c = 0; c < 4; ++c) {
    const KgeVector2 lUV = lReadUVs->GetDirectArray().GetAt(lReadUVs->GetIndexArray().GetAt(c));
    EXPECT_DOUBLE_EQ(lUV.u, kUVs[3 - c][0]);
    EXPECT_DOUBLE_EQ(lUV.v, kUVs[3 - c][1]);
  }
}

// A material that is neither Lambert nor Phong, with an emissive colour and
// no transparency, is written opaque with its emissive colour; materials
// with a reflection and reflection maps are said.
TEST_F(ObjFileFormsTest, OpacityComesFromTransparencyOnly) {
  KFbxSurfaceMaterial* lOther = KFbxSurfaceMaterial::Create(mManager, "Other");
  const fbxDouble3 lGlow(0.5, 0.5, 0.5);
  KFbxProperty lEmissive = KFbxProperty::CreateOrReuse(lOther, "EmissiveColor", DTVector, "", false);
  lEmissive.Set(&lGlow, eFbxDouble3);
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "Shiny");
  lShiny->GetReflectionColor().Set(fbxDouble3(1, 1, 1));
  lShiny->GetReflectionFactor().Set(0.5);
  AddMesh("A", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {lOther}, {0});
  KFbxMesh* lShinyMesh =
      AddMesh("B", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {lShiny}, {0})->GetMesh();
  KFbxTexture* lChrome = KFbxTexture::Create(mManager, "chrome");
  lChrome->SetFileName("chrome.png");
  lShinyMesh->AddTexture(lChrome, 0, KFbxLayerElement::eREFLECTION_TEXTURES);
  ASSERT_TRUE(WriteObj("other.obj"));
  const std::string lLibrary = FileText(PathOf("other.mtl"));
  EXPECT_EQ(lLibrary.find("Tr "), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("Ke 0.500000 0.500000 0.500000\n"), std::string::npos) << lLibrary;
  EXPECT_TRUE(MessageHas("1 material reflection not written: OBJ holds no reflection"))
      << mMessage.Buffer();
  // The reflection map is written, as a sphere map.
  EXPECT_FALSE(MessageHas("texture of another channel")) << mMessage.Buffer();
  EXPECT_NE(lLibrary.find("refl -type sphere chrome.png\n"), std::string::npos) << lLibrary;
  KFbxMesh* lMesh = ReadBackMesh("other.obj", "A");
  ASSERT_NE(lMesh, nullptr);
  KFbxSurfaceLambert* lRead = dynamic_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(0));
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->GetTransparencyFactor().Get(), 0.0);
  EXPECT_EQ(lRead->GetEmissiveColor().Get()[0], 0.5);
}

// An OBJ file and its library written in Latin-1 ("Terraindæk" with the
// byte 0xE6), as older programs write them: read as UTF-8 with one message
// line per file, and every output is UTF-8.
TEST_F(ObjFileFormsTest, Latin1TextReadAsUtf8) {
  const std::string lName = "Terraind\xE6k";
  WriteFile("terrain.mtl", "newmtl Gr\xE6s\nKd 0 1 0\nmap_Kd gr\xE6s.png\n");
  const std::string lObj = "# " + lName + "\nmtllib terrain.mtl\ng " + lName +
                           "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Gr\xE6s\nf 1 2 3\n";
  ASSERT_FALSE(IsValidUtf8(lObj.data(), lObj.size()));
  ASSERT_TRUE(ReadObj(WriteFile("terrain.obj", lObj)));
  const std::string lMessage = mMessage.Buffer();
  EXPECT_NE(lMessage.find("terrain.obj\" is not UTF-8: its text was read as Latin-1"),
            std::string::npos)
      << lMessage;
  EXPECT_NE(lMessage.find("terrain.mtl\" is not UTF-8: its text was read as Latin-1"),
            std::string::npos)
      << lMessage;
  EXPECT_EQ(std::count(lMessage.begin(), lMessage.end(), '\n'), 2) << lMessage;
  KFbxNode* lNode = Child("Terraind\xC3\xA6k");
  ASSERT_NE(lNode, nullptr) << ChildNames(Root());
  ASSERT_EQ(lNode->GetMesh()->GetMaterialCount(), 1);
  EXPECT_STREQ(lNode->GetMesh()->GetMaterial(0)->GetName(), "Gr\xC3\xA6s");
  EXPECT_STREQ(lNode->GetMesh()->GetTexture(0)->GetRelativeFileName(), "gr\xC3\xA6s.png");

  // OBJ out, and FBX 6 ASCII: every byte UTF-8 (the writers' renaming
  // makes names plain letters, digits and "_"; file names are kept).
  ASSERT_TRUE(WriteObj("out.obj"));
  EXPECT_TRUE(IsValidUtf8(mText.data(), mText.size())) << mText;
  EXPECT_NE(mText.find("g Terraind"), std::string::npos) << mText;
  const std::string lLibrary = FileText(PathOf("out.mtl"));
  EXPECT_TRUE(IsValidUtf8(lLibrary.data(), lLibrary.size())) << lLibrary;
  EXPECT_NE(lLibrary.find("map_Kd gr\xC3\xA6s.png\n"), std::string::npos) << lLibrary;
  const int lFormat = GetIOPluginRegistry()->FindWriterByExtension("fbx") + 1;
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(lFormat);
  ASSERT_TRUE(lExporter->Initialize(PathOf("out.fbx").c_str()));
  ASSERT_TRUE(lExporter->Export(*mScene)) << lExporter->GetLastErrorString();
  lExporter->Destroy();
  const std::string lFbx = FileText(PathOf("out.fbx"));
  ASSERT_NE(lFbx.find("FBXVersion: 6"), std::string::npos);
  EXPECT_TRUE(IsValidUtf8(lFbx.data(), lFbx.size()));
  EXPECT_NE(lFbx.find("gr\xC3\xA6s.png"), std::string::npos);

  // Names and file names that are not UTF-8 in the scene (from a reader
  // that keeps bytes as they are) are written as UTF-8.
  lNode->SetName("Br\xFC" "cke");
  lNode->GetMesh()->GetTexture(0)->SetFileName("Br\xFC" "cke.png");
  ASSERT_TRUE(WriteObj("bridge.obj"));
  EXPECT_TRUE(IsValidUtf8(mText.data(), mText.size())) << mText;
  const std::string lBridge = FileText(PathOf("bridge.mtl"));
  EXPECT_TRUE(IsValidUtf8(lBridge.data(), lBridge.size())) << lBridge;
  EXPECT_NE(lBridge.find("map_Kd Br\xC3\xBC" "cke.png\n"), std::string::npos) << lBridge;
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
