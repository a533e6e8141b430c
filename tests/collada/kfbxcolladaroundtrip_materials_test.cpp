// Materials, textures, UV sets and names through Collada: documents in the
// forms other programs write, read and written back; scenes built in code
// written and read back. What comes back is what went in, or a warning says
// what could not.
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include "collada_writer_test_util.h"
#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "geometry/layers/kfbxlayer.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A quad (points "pos", UVs "uv" on set pSet) in two triangles, one per
// material symbol "first" and "second".
std::string TwoMaterialGeometry(int pSet = 0) {
  const std::string lSet = std::to_string(pSet);
  return "<library_geometries><geometry id='Quad-mesh' name='Quad'><mesh>"
         "<source id='pos'><float_array id='pos-a' count='12'>0 0 0 1 0 0 1 1 0 0 1 0</float_array>"
         "<technique_common><accessor source='#pos-a' count='4' stride='3'>"
         "<param name='X' type='float'/><param name='Y' type='float'/><param name='Z' type='float'/>"
         "</accessor></technique_common></source>"
         "<source id='uv' name='UVMap'><float_array id='uv-a' count='8'>0 0 1 0 1 1 0 1</float_array>"
         "<technique_common><accessor source='#uv-a' count='4' stride='2'>"
         "<param name='S' type='float'/><param name='T' type='float'/></accessor></technique_common></source>"
         "<vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>"
         "<triangles material='first' count='1'><input semantic='VERTEX' source='#v' offset='0'/>"
         "<input semantic='TEXCOORD' source='#uv' offset='1' set='" + lSet + "'/><p>0 0 1 1 2 2</p></triangles>"
         "<triangles material='second' count='1'><input semantic='VERTEX' source='#v' offset='0'/>"
         "<input semantic='TEXCOORD' source='#uv' offset='1' set='" + lSet + "'/><p>0 0 2 2 3 3</p></triangles>"
         "</mesh></geometry></library_geometries>";
}

std::string QuadScene(const std::string& pNodeId, const std::string& pNodeName, const std::string& pFirst,
                      const std::string& pSecond) {
  return "<library_visual_scenes><visual_scene id='Scene' name='Scene'>"
         "<node id='" + pNodeId + "' name='" + pNodeName + "' type='NODE'>"
         "<instance_geometry url='#Quad-mesh'><bind_material><technique_common>"
         "<instance_material symbol='first' target='#" + pFirst + "'/>"
         "<instance_material symbol='second' target='#" + pSecond + "'/>"
         "</technique_common></bind_material></instance_geometry></node>"
         "</visual_scene></library_visual_scenes>"
         "<scene><instance_visual_scene url='#Scene'/></scene>";
}

// One image, "crate", used by two effects through their own sampler and
// surface parameters, as common exporters write them: a diffuse texture in
// the first (a phong), an emissive and a transparent one in the second (a
// constant, unlit, effect).
std::string OneImageTwoEffects() {
  const std::string lSampler =
      "<newparam sid='crate-surface'><surface type='2D'><init_from>crate</init_from></surface></newparam>"
      "<newparam sid='crate-sampler'><sampler2D><source>crate-surface</source></sampler2D></newparam>";
  return ColladaTest::Document(
      "<library_images><image id='crate' name='crate'><init_from>maps/crate.png</init_from></image>"
      "</library_images>"
      "<library_effects>"
      "<effect id='Wood-effect'><profile_COMMON>" + lSampler +
      "<technique sid='common'><phong>"
      "<diffuse><texture texture='crate-sampler' texcoord='UVMap'/></diffuse>"
      "<specular><color sid='specular'>0.5 0.5 0.5 1</color></specular>"
      "<shininess><float sid='shininess'>50</float></shininess>"
      "</phong></technique></profile_COMMON></effect>"
      "<effect id='Glow-effect'><profile_COMMON>" + lSampler +
      "<technique sid='common'><constant>"
      "<emission><texture texture='crate-sampler' texcoord='UVMap'/></emission>"
      "<transparent opaque='A_ONE'><texture texture='crate-sampler' texcoord='UVMap'/></transparent>"
      "<transparency><float sid='transparency'>0.75</float></transparency>"
      "</constant></technique></profile_COMMON></effect>"
      "</library_effects>"
      "<library_materials>"
      "<material id='Wood-material' name='Wood'><instance_effect url='#Wood-effect'/></material>"
      "<material id='Glow-material' name='Glow'><instance_effect url='#Glow-effect'/></material>"
      "</library_materials>" +
      TwoMaterialGeometry() + QuadScene("Quad", "Quad", "Wood-material", "Glow-material"));
}

// The textures of a channel of pMesh's layer pLayer: for each polygon, the
// file name of its texture ("" for none).
std::vector<std::string> PolygonTextures(KFbxMesh* pMesh, int pLayer, int pChannel) {
  std::vector<std::string> lFiles;
  KFbxLayer* lLayer = pMesh->GetLayer(pLayer);
  KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pChannel) : nullptr;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    int lIndex = -1;
    if (lElement) {
      const int lKey = lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? p : 0;
      lIndex = lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT
                   ? lKey
                   : (lKey < lElement->GetIndexArray().GetCount() ? lElement->GetIndexArray().GetAt(lKey) : -1);
    }
    const bool lHas = lElement && lIndex >= 0 && lIndex < lElement->GetDirectArray().GetCount();
    lFiles.push_back(lHas ? ExtractFileName(lElement->GetDirectArray().GetAt(lIndex)->GetFileName(), true).Buffer()
                          : "");
  }
  return lFiles;
}

// The material of polygon p of a mesh's layer 0.
KFbxSurfaceMaterial* PolygonMaterial(KFbxMesh* pMesh, int pPolygon) {
  KFbxLayerElementMaterial* lElement = pMesh->GetLayer(0)->GetMaterials();
  if (!lElement) return nullptr;
  const int lKey = lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? pPolygon : 0;
  const int lIndex = lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT ? lKey : lElement->GetIndexArray().GetAt(lKey);
  return lElement->GetDirectArray().GetAt(lIndex);
}

KFbxMesh* MeshOf(KFbxScene* pScene, const char* pNode) {
  KFbxNode* lNode = pScene->FindNodeByName(pNode);
  return lNode ? lNode->GetMesh() : nullptr;
}

fbxDouble3 Colour(const KFbxProperty& pProperty) { return pProperty.GetDouble3(); }

class ColladaMaterialsTest : public ColladaWriterTest {
 protected:
  // pMesh's polygons all get pMaterial.
  KFbxSurfaceMaterial* SetMaterial(KFbxNode* pNode, KFbxMesh* pMesh, KFbxSurfaceMaterial* pMaterial) {
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetDirectArray().Add(pMaterial);
    lElement->GetIndexArray().Add(0);
    pMesh->GetLayer(0)->SetMaterials(lElement);
    pNode->ConnectSrcObject(pMaterial);
    mScene->ConnectSrcObject(pMaterial);
    return pMaterial;
  }
  // pTexture on every polygon of pMesh's layer 0 in channel pChannel.
  void SetTexture(KFbxMesh* pMesh, int pChannel, KFbxTexture* pTexture) {
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lElement->GetDirectArray().Add(pTexture);
    pMesh->GetLayer(0)->SetTextures(pChannel, lElement);
    mScene->ConnectSrcObject(pTexture);
  }
  KFbxTexture* MakeTexture(const char* pName, const char* pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile);
    return lTexture;
  }
  // Reads pText into a new scene; null when the read fails.
  KFbxScene* ReadDocument(const std::string& pText) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    return ReadFile(WriteTemporary(pText), lScene) ? lScene : nullptr;
  }
  // Writes pScene and reads the document back.
  KFbxScene* ThroughCollada(KFbxScene* pScene) {
    if (Export(WriterOptions(), pScene).empty()) return nullptr;
    return ReadBack();
  }
};

TEST_F(ColladaMaterialsTest, ATexturedChannelKeepsItsColour) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Crate", &lNode);
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "Painted");
  lPhong->GetDiffuseColor().Set(fbxDouble3(0.8, 0.5, 0.2));
  lPhong->GetDiffuseFactor().Set(1.0);
  lPhong->GetEmissiveColor().Set(fbxDouble3(0.25, 0.125, 0.0));
  lPhong->GetEmissiveFactor().Set(1.0);
  SetMaterial(lNode, lMesh, lPhong);
  SetTexture(lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES, MakeTexture("Checker", "/maps/checker.png"));
  SetTexture(lMesh, KFbxLayerElement::eEMISSIVE_TEXTURES, MakeTexture("Glow", "/maps/glow.png"));
  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // The channel holds the texture, as Collada allows one thing a channel;
  // its colour goes beside it.
  EXPECT_TRUE(Contains(lText, "<technique profile=\"FBX\">\n                    <color>0.8 0.5 0.2 1</color>"))
      << lText;
  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = MeshOf(lBack, "Crate");
  ASSERT_NE(lBackMesh, nullptr);
  auto* lBackPhong = dynamic_cast<KFbxSurfacePhong*>(PolygonMaterial(lBackMesh, 0));
  ASSERT_NE(lBackPhong, nullptr);
  const fbxDouble3 lDiffuse = lBackPhong->GetDiffuseColor().Get();
  EXPECT_NEAR(lDiffuse[0], 0.8, 1e-6);
  EXPECT_NEAR(lDiffuse[1], 0.5, 1e-6);
  EXPECT_NEAR(lDiffuse[2], 0.2, 1e-6);
  const fbxDouble3 lEmissive = lBackPhong->GetEmissiveColor().Get();
  EXPECT_NEAR(lEmissive[0], 0.25, 1e-6);
  EXPECT_NEAR(lEmissive[1], 0.125, 1e-6);
  EXPECT_NEAR(lEmissive[2], 0.0, 1e-6);
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eDIFFUSE_TEXTURES),
            (std::vector<std::string>{"checker.png", "checker.png"}));
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eEMISSIVE_TEXTURES),
            (std::vector<std::string>{"glow.png", "glow.png"}));
}

TEST_F(ColladaMaterialsTest, OneImageUnderTwoEffectsKeepsEveryChannelsTexture) {
  KFbxScene* lRead = ReadDocument(OneImageTwoEffects());
  ASSERT_NE(lRead, nullptr);
  // Read, then written and read again: each time the first triangle has the
  // crate as its diffuse texture, the second as its emissive and its
  // transparent one.
  KFbxScene* lScene = lRead;
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass);
    KFbxMesh* lMesh = MeshOf(lScene, "Quad");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(PolygonTextures(lMesh, 0, KFbxLayerElement::eDIFFUSE_TEXTURES),
              (std::vector<std::string>{"crate.png", ""}));
    EXPECT_EQ(PolygonTextures(lMesh, 0, KFbxLayerElement::eEMISSIVE_TEXTURES),
              (std::vector<std::string>{"", "crate.png"}));
    EXPECT_EQ(PolygonTextures(lMesh, 0, KFbxLayerElement::eTRANSPARENT_TEXTURES),
              (std::vector<std::string>{"", "crate.png"}));
    // Each material is what its effect was, under the name its exporter gave
    // it.
    KFbxSurfaceMaterial* lWood = PolygonMaterial(lMesh, 0);
    ASSERT_NE(dynamic_cast<KFbxSurfacePhong*>(lWood), nullptr);
    EXPECT_STREQ(lWood->GetName(), "Wood");
    KFbxSurfaceMaterial* lGlow = PolygonMaterial(lMesh, 1);
    ASSERT_NE(lGlow, nullptr);
    EXPECT_EQ(dynamic_cast<KFbxSurfaceLambert*>(lGlow), nullptr);
    EXPECT_EQ(lGlow->GetShadingModel().Get(), "constant");
    EXPECT_STREQ(lGlow->GetName(), "Glow");
    EXPECT_NEAR(lGlow->FindProperty("TransparencyFactor").GetDouble(), 0.75, 1e-6);
    if (lPass == 0) lScene = ThroughCollada(lRead);
    ASSERT_NE(lScene, nullptr);
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
