// Materials, textures, UV sets and names through Collada: documents in the
// forms other programs write, read and written back; scenes built in code
// written and read back. What comes back is what went in, or a warning says
// what could not.
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <functional>

#include "collada_writer_test_util.h"
#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "geometry/layers/kfbxlayer.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A quad (points "pos", UVs "uv" on set pSet) in two triangles, one per
// material symbol "first" and "second".
std::string TwoMaterialGeometry(int pSet = 0) {
  // The set number goes into the TEXCOORD input of both triangle groups, so they agree on it. A
  // caller passing 1 gets its UVs on layer 1 of the mesh, with none on layer 0.
  const std::string lSet = std::to_string(pSet);
  // Each corner in a p list is a pair, a vertex index at offset 0 and a UV index at offset 1. "0 0
  // 1 1 2 2" is therefore one triangle over points 0, 1, 2, and "0 0 2 2 3 3" one over 0, 2, 3.
  // Point and UV indices run alike, which makes the expected corners easy to work out.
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
  // The ids are passed bare, as the # of the reference is added here, and both symbols may get the
  // same id. The texts go in as they are, without escaping. The node instances Quad-mesh, so this
  // belongs in a document that also holds TwoMaterialGeometry.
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
  // A texture reaches its file in steps: crate-sampler names crate-surface, the surface names the
  // image crate, and the image names maps/crate.png. The same two parameters are placed in both
  // effects because a parameter belongs to the profile that declares it.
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
  // A missing layer or channel is not an error here. The result still has one entry for each
  // polygon, all of them empty, so a test can compare the whole vector and see absent textures as
  // "".
  KFbxLayer* lLayer = pMesh->GetLayer(pLayer);
  KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pChannel) : nullptr;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    int lIndex = -1;
    if (lElement) {
      // With a mapping by polygon the key is the polygon's number. Any other mapping is read as
      // one entry for the whole mesh, key 0, which fits the eALL_SAME elements SetTexture makes.
      const int lKey = lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? p : 0;
      lIndex = lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT
                   ? lKey
                   : (lKey < lElement->GetIndexArray().GetCount() ? lElement->GetIndexArray().GetAt(lKey) : -1);
    }
    // The lower bound matters as much as the upper one: an index of -1 stands for a polygon
    // without a texture, and the starting value of lIndex takes the same way when there is no
    // element.
    const bool lHas = lElement && lIndex >= 0 && lIndex < lElement->GetDirectArray().GetCount();
    lFiles.push_back(lHas ? ExtractFileName(lElement->GetDirectArray().GetAt(lIndex)->GetFileName(), true).Buffer()
                          : "");
  }
  return lFiles;
}

// The material of polygon p of a mesh's layer 0.
KFbxSurfaceMaterial* PolygonMaterial(KFbxMesh* pMesh, int pPolygon) {
  // The same key and index steps as in PolygonTextures, but without range checks: the caller needs
  // a mesh with a layer 0 and a polygon that has a material. A null result means that the layer
  // has no material element at all.
  KFbxLayerElementMaterial* lElement = pMesh->GetLayer(0)->GetMaterials();
  if (!lElement) return nullptr;
  const int lKey = lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? pPolygon : 0;
  const int lIndex =
      lElement->GetReferenceMode() == KFbxLayerElement::eDIRECT ? lKey : lElement->GetIndexArray().GetAt(lKey);
  return lElement->GetDirectArray().GetAt(lIndex);
}

// A node that is not found and a node without a mesh both give null. The tests assert on the
// result before they use it, and one of them expects a value just to show that a mesh survived.
KFbxMesh* MeshOf(KFbxScene* pScene, const char* pNode) {
  KFbxNode* lNode = pScene->FindNodeByName(pNode);
  return lNode ? lNode->GetMesh() : nullptr;
}

fbxDouble3 Colour(const KFbxProperty& pProperty) { return pProperty.GetDouble3(); }

class ColladaMaterialsTest : public ColladaWriterTest {
 protected:
  // pTexture on every polygon of pMesh's layer 0 in channel pChannel.
  void SetTexture(KFbxMesh* pMesh, int pChannel, KFbxTexture* pTexture) {
    // With eALL_SAME and eDIRECT a single entry in the direct array covers the whole mesh, and no
    // index array is needed. The texture is also connected to mScene, so this helper suits meshes
    // of that scene and not of one made by ReadDocument.
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lElement->GetDirectArray().Add(pTexture);
    pMesh->GetLayer(0)->SetTextures(pChannel, lElement);
    mScene->ConnectSrcObject(pTexture);
  }
  KFbxTexture* MakeTexture(const char* pName, const char* pFile) {
    // The texture belongs to no scene yet: SetTexture connects it, or the test does so itself. An
    // empty pFile is a valid argument and is how the tests build a texture without a file.
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile);
    return lTexture;
  }
  // Reads pText into a new scene; null when the read fails.
  KFbxScene* ReadDocument(const std::string& pText) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    return ReadFile(WriteTemporary(pText), lScene) ? lScene : nullptr;
  }
  // Reads pDocument, writes what it read and reads that back: pCheck runs
  // on both scenes, pCheckText (may be empty) on the written document.
  void CheckReadAndWritten(const std::string& pDocument, const std::function<void(KFbxScene&)>& pCheck,
                           const std::function<void(const std::string&)>& pCheckText = {}) {
    // The assertions here and inside pCheck leave only the function they stand in. A check that
    // stops early on the scene as read does not prevent the export and the second check, so one
    // run can report failures of both stages.
    KFbxScene* lRead = ReadDocument(pDocument);
    ASSERT_NE(lRead, nullptr);
    {
      // The braces end this label before the next stage begins. Without them a failure after the
      // export would carry "as read" as well as the label that belongs to it.
      SCOPED_TRACE("as read");
      pCheck(*lRead);
    }
    const std::string lText = Export(WriterOptions(), lRead);
    ASSERT_FALSE(lText.empty());
    if (pCheckText) pCheckText(lText);
    SCOPED_TRACE("written and read back");
    pCheck(*ReadBack());
  }
  // Whether pText is UTF-8 throughout and parses as XML without recovery.
  static bool WellFormedUtf8(const std::string& pText) {
    // The bytes are tested on their own before the parser sees them, as a parser judges a document
    // by the encoding it declares. The recover option is absent from the flags below, so a
    // malformed text gives a null document instead of a repaired one, and the tests' output stays
    // quiet about it.
    if (!IsValidUtf8(pText.data(), pText.size())) return false;
    xmlDoc* lDocument = xmlReadMemory(pText.data(), static_cast<int>(pText.size()), "written.dae", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (lDocument) xmlFreeDoc(lDocument);
    return lDocument != nullptr;
  }
  // The reports that start with pStart.
  int CountReportsStarting(const std::string& pStart) {
    int lCount = 0;
    // rfind with position 0 can match at the start of the text alone, which makes it a test for a
    // prefix. The comparison adds 1 or 0. The count covers the reports gathered in the fixture so
    // far, not those of the last call alone.
    for (const std::string& lText : mReports->Texts()) lCount += lText.rfind(pStart, 0) == 0;
    return lCount;
  }
};

TEST_F(ColladaMaterialsTest, ATexturedChannelKeepsItsColour) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Crate", &lNode);
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "Painted");
  lPhong->GetDiffuseColor().Set(fbxDouble3(0.8, 0.5, 0.2));
  // A factor of 1 leaves the colour as it is, so the expected text and the colours read back can
  // be the same numbers that are set here.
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
  // The cast is part of the test: the material must come back as a Phong and not merely as some
  // material with the right colours. The colours themselves are allowed a small error.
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
  // The mesh has two polygons and its texture was set once for all of them, so the file name is
  // expected twice. Both channels are checked because each has to keep its own texture next to its
  // own colour.
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eDIFFUSE_TEXTURES),
            (std::vector<std::string>{"checker.png", "checker.png"}));
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eEMISSIVE_TEXTURES),
            (std::vector<std::string>{"glow.png", "glow.png"}));
}

TEST_F(ColladaMaterialsTest, OneImageUnderTwoEffectsKeepsEveryChannelsTexture) {
  // Read, and written and read back: the first triangle has the crate as
  // its diffuse texture, the second as its emissive and its transparent one.
  CheckReadAndWritten(OneImageTwoEffects(), [](KFbxScene& pScene) {
    // The same lambda judges the scene as read and the scene read back, so it relies on names and
    // polygon order rather than on anything kept from the first pass. It takes the triangles in
    // the document's order: polygon 0 has the symbol "first", polygon 1 "second".
    KFbxMesh* lMesh = MeshOf(&pScene, "Quad");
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
    // Phong derives from Lambert in this class tree, so one failed cast rules out both. The glow
    // material has no typed getters as a result, and its transparency is fetched by property name
    // below.
    EXPECT_EQ(dynamic_cast<KFbxSurfaceLambert*>(lGlow), nullptr);
    EXPECT_EQ(lGlow->GetShadingModel().Get(), "constant");
    EXPECT_STREQ(lGlow->GetName(), "Glow");
    EXPECT_NEAR(lGlow->FindProperty("TransparencyFactor").GetDouble(), 0.75, 1e-6);
  });
}

TEST_F(ColladaMaterialsTest, ConstantAndLambertEffectsComeBackAsWhatTheyWere) {
  // One effect is constant and the other lambert, and neither has a shininess or a specular
  // colour. A reader or writer that fell back to phong would have to invent those, which the
  // checks on the properties and on the text would catch.
  const std::string lDocument = Document(
      "<library_effects>"
      "<effect id='Lamp-effect'><profile_COMMON><technique sid='common'><constant>"
      "<emission><color sid='emission'>1 0.9 0.5 1</color></emission>"
      "<reflective><color sid='reflective'>0.1 0.1 0.1 1</color></reflective>"
      "<transparent opaque='A_ONE'><color sid='transparent'>0 0 0 1</color></transparent>"
      "<transparency><float sid='transparency'>1</float></transparency>"
      "</constant></technique></profile_COMMON></effect>"
      "<effect id='Clay-effect'><profile_COMMON><technique sid='common'><lambert>"
      "<ambient><color sid='ambient'>0.1 0.1 0.1 1</color></ambient>"
      "<diffuse><color sid='diffuse'>0.8 0.5 0.2 1</color></diffuse>"
      "</lambert></technique></profile_COMMON></effect>"
      "</library_effects>"
      "<library_materials>"
      "<material id='Lamp-material' name='Lamp'><instance_effect url='#Lamp-effect'/></material>"
      "<material id='Clay-material' name='Clay'><instance_effect url='#Clay-effect'/></material>"
      "</library_materials>" +
      TwoMaterialGeometry() + QuadScene("Quad", "Quad", "Lamp-material", "Clay-material"));
  CheckReadAndWritten(
      lDocument,
      [](KFbxScene& pScene) {
        KFbxMesh* lMesh = MeshOf(&pScene, "Quad");
        ASSERT_NE(lMesh, nullptr);
        // The constant stays an unlit material of its own shading model,
        // not a Lambert or a shiny Phong.
        KFbxSurfaceMaterial* lLamp = PolygonMaterial(lMesh, 0);
        ASSERT_NE(lLamp, nullptr);
        EXPECT_STREQ(lLamp->GetName(), "Lamp");
        EXPECT_EQ(dynamic_cast<KFbxSurfaceLambert*>(lLamp), nullptr);
        EXPECT_EQ(lLamp->GetShadingModel().Get(), "constant");
        // The absence of the property is checked, not its value: a material that had been turned
        // into a Phong on the way would have one even though the document gives none.
        EXPECT_FALSE(lLamp->FindProperty("ShininessExponent").IsValid());
        // The indices pick components that tell something: green of the emission is 0.9 while red
        // is 1 and blue 0.5, so a mixed order shows. The reflection is grey, and its first
        // component is enough.
        EXPECT_NEAR(Colour(lLamp->FindProperty("EmissiveColor"))[1], 0.9, 1e-6);
        EXPECT_NEAR(Colour(lLamp->FindProperty("ReflectionColor"))[0], 0.1, 1e-6);
        EXPECT_TRUE(lLamp->FindProperty("TransparentColor").IsValid());
        EXPECT_NEAR(lLamp->FindProperty("TransparencyFactor").GetDouble(), 1.0, 1e-6);
        // The Lambert stays a Lambert.
        KFbxSurfaceMaterial* lClay = PolygonMaterial(lMesh, 1);
        ASSERT_NE(lClay, nullptr);
        EXPECT_STREQ(lClay->GetName(), "Clay");
        auto* lLambert = dynamic_cast<KFbxSurfaceLambert*>(lClay);
        ASSERT_NE(lLambert, nullptr);
        EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(lClay), nullptr);
        EXPECT_NEAR(lLambert->GetDiffuseColor().Get()[1], 0.5, 1e-6);
      },
      [](const std::string& pText) {
        EXPECT_TRUE(Contains(pText, "<constant>"));
        EXPECT_TRUE(Contains(pText, "<lambert>"));
        EXPECT_FALSE(Contains(pText, "<phong>"));
        EXPECT_FALSE(Contains(pText, "<shininess>"));
      });
  // The count runs after both passes, so it covers the first reading, the export and the second
  // reading. The constant effect's parameters must be accepted in each of them without this
  // warning.
  EXPECT_EQ(CountReportsStarting("Warning: Material parameter not supported"), 0);
}

TEST_F(ColladaMaterialsTest, TexturesWithoutAFileAreLeftOutWithAWarning) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Box", &lNode);
  SetMaterial(lNode, lMesh, KFbxSurfacePhong::Create(mManager, "Paint"));
  // A reader that made a texture for a material without a map.
  SetTexture(lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES, MakeTexture("_empty_", ""));
  // The second texture of the same material has a file. It shows that leaving out the empty one is
  // decided by channel, and that the material and its other textures are still written.
  SetTexture(lMesh, KFbxLayerElement::eSPECULAR_TEXTURES, MakeTexture("Shine", "/maps/shine.png"));
  // A mesh without material whose only texture has no file.
  KFbxMesh* lBare = AddMesh("Bare");
  SetTexture(lBare, KFbxLayerElement::eDIFFUSE_TEXTURES, MakeTexture("Nothing", ""));
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // An empty element can be serialised in two ways, as a pair of tags or as one closed tag. Both
  // are ruled out, since a reader would take either for an image with an empty path.
  EXPECT_FALSE(Contains(lText, "<init_from></init_from>"));
  EXPECT_FALSE(Contains(lText, "<init_from/>"));
  EXPECT_FALSE(Contains(lText, "_empty_"));
  EXPECT_FALSE(Contains(lText, "Nothing"));
  EXPECT_TRUE(Contains(lText, "<init_from>file:///maps/shine.png</init_from>"));
  // Exactly one warning is expected for each texture, so a writer that meets the same texture
  // again while collecting materials and images must not repeat it.
  EXPECT_EQ(CountReports("Warning: Texture \"_empty_\" has no file name: not written"), 1);
  EXPECT_EQ(CountReports("Warning: Texture \"Nothing\" has no file name: not written"), 1);
  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = MeshOf(lBack, "Box");
  ASSERT_NE(lBackMesh, nullptr);
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eDIFFUSE_TEXTURES), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(PolygonTextures(lBackMesh, 0, KFbxLayerElement::eSPECULAR_TEXTURES),
            (std::vector<std::string>{"shine.png", "shine.png"}));
  ASSERT_NE(MeshOf(lBack, "Bare"), nullptr);
  // With its only texture left out the mesh has nothing that calls for a material, so none may be
  // made up for it. Its layer comes back without a material element.
  EXPECT_EQ(MeshOf(lBack, "Bare")->GetLayer(0)->GetMaterials(), nullptr);
}

TEST_F(ColladaMaterialsTest, AUvSetOnSetOneComesBackThereWithItsName) {
  // The effect is an empty lambert, and one material without a name is bound to both symbols, so
  // nothing but the UV set is of interest. Passing 1 to TwoMaterialGeometry is what moves the UVs
  // off set 0.
  CheckReadAndWritten(
      Document("<library_effects><effect id='fx'><profile_COMMON><technique sid='common'><lambert/></technique>"
               "</profile_COMMON></effect></library_effects>"
               "<library_materials><material id='m'><instance_effect url='#fx'/></material></library_materials>" +
               TwoMaterialGeometry(1) + QuadScene("Quad", "Quad", "m", "m")),
      [](KFbxScene& pScene) {
        KFbxMesh* lMesh = MeshOf(&pScene, "Quad");
        ASSERT_NE(lMesh, nullptr);
        // Set 1 has to become layer 1, which means that layer 0 exists and holds no UVs. A reader
        // that packed the sets together would put them on layer 0 and fail on the next line.
        ASSERT_GE(lMesh->GetLayerCount(), 2);
        EXPECT_EQ(lMesh->GetLayer(0)->GetUVs(), nullptr);
        KFbxLayerElementUV* lUVs = lMesh->GetLayer(1)->GetUVs();
        ASSERT_NE(lUVs, nullptr);
        EXPECT_STREQ(lUVs->GetName(), "UVMap");
        // The UV of every corner: (0,0) (1,0) (1,1), then (0,0) (1,1) (0,1).
        const double kExpected[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        // Two triangles of three corners give six indices, although the document lists only four
        // UV pairs. Values are fetched through the index, so the test does not depend on the order
        // or the number of entries in the direct array.
        ASSERT_EQ(lUVs->GetIndexArray().GetCount(), 6);
        for (int c = 0; c < 6; ++c) {
          const KgeVector2 lUV = lUVs->GetDirectArray().GetAt(lUVs->GetIndexArray().GetAt(c));
          EXPECT_DOUBLE_EQ(lUV[0], kExpected[c][0]) << c;
          EXPECT_DOUBLE_EQ(lUV[1], kExpected[c][1]) << c;
        }
      },
      [](const std::string& pText) {
        // The document holds no normals, nor does the one written from it.
        EXPECT_FALSE(Contains(pText, "semantic=\"NORMAL\"")) << pText;
        // The set number must be kept in the text as well. With "set" written as 0 the reading
        // back would still find the UVs, but on the wrong layer.
        EXPECT_TRUE(Contains(pText, "semantic=\"TEXCOORD\" offset=\"1\" set=\"1\"")) << pText;
        EXPECT_TRUE(Contains(pText, "name=\"UVMap\"")) << pText;
      });
}

TEST_F(ColladaMaterialsTest, UvSetNamesComeBackExactly) {
  KFbxMesh* lMesh = AddMesh("Sheet");
  struct Case {
    int layer;
    const char* name;
  };
  // Characters the document escapes in a text, in the geometry as elsewhere.
  const Case kCases[] = {{0, "Karte Ü 1"}, {1, "lightmap"}, {2, "R&D <wet> \"1\""}};
  for (const Case& lCase : kCases) {
    while (lMesh->GetLayerCount() <= lCase.layer) lMesh->CreateLayer();
    // The name is given when the element is made. The loop before it adds layers up to the one
    // needed, since a set's number is the index of the layer that holds it.
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV(lCase.name);
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // A direct mapping by control point needs exactly one UV for each point, in the order of the
    // points, so the loop runs over the mesh's own count.
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) lUVs->GetDirectArray().Add(KgeVector2(0.25 * i, 0.5));
    lMesh->GetLayer(lCase.layer)->SetUVs(lUVs);
  }
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // The name attribute is an NCName: the exact name stands beside it.
  EXPECT_TRUE(Contains(lText, "name=\"Karte_\xC3\x9C_1\"")) << lText;
  // In an element's text the ampersand and the angle brackets are escaped while the quotation
  // marks can stay as they are. The name attribute of the first set shows the other form: its
  // spaces have become underscores, which could not be undone without this second copy.
  EXPECT_TRUE(Contains(lText, ">R&amp;D &lt;wet&gt; \"1\"<")) << lText;
  KFbxMesh* lBack = MeshOf(ReadBack(), "Sheet");
  ASSERT_NE(lBack, nullptr);
  // Names are compared by layer, so two sets that had changed places would fail as well as a name
  // that came back in its attribute form, such as "Karte_Ü_1".
  for (const Case& lCase : kCases) {
    ASSERT_GT(lBack->GetLayerCount(), lCase.layer);
    ASSERT_NE(lBack->GetLayer(lCase.layer)->GetUVs(), nullptr) << lCase.name;
    EXPECT_STREQ(lBack->GetLayer(lCase.layer)->GetUVs()->GetName(), lCase.name);
  }
}

TEST_F(ColladaMaterialsTest, NamesWithHyphensAndLettersOfAnyScriptComeBack) {
  // As other programs write them: the name in the name attribute, the id
  // made from it (or the same), a node with an id only, two nodes of one
  // name.
  const std::string lDocument = Document(
      "<library_effects><effect id='Holz-effect'><profile_COMMON><technique sid='common'><lambert/></technique>"
      "</profile_COMMON></effect></library_effects>"
      "<library_materials><material id='Holz_Eiche-material' name='Holz-Eiche'>"
      "<instance_effect url='#Holz-effect'/></material></library_materials>" +
      TwoMaterialGeometry() +
      "<library_visual_scenes><visual_scene id='Scene'>"
      "<node id='Door-01' name='Door-01'><instance_geometry url='#Quad-mesh'><bind_material><technique_common>"
      "<instance_material symbol='first' target='#Holz_Eiche-material'/>"
      "<instance_material symbol='second' target='#Holz_Eiche-material'/>"
      "</technique_common></bind_material></instance_geometry>"
      "<node id='T_r' name='T\xC3\xBCr'/></node>"
      "<node id='Fenster-2'/>"
      "<node id='Box-1' name='Box'/><node id='Box-2' name='Box'/>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#Scene'/></scene>");
  CheckReadAndWritten(
      lDocument,
      [](KFbxScene& pScene) {
        KFbxNode* lDoor = pScene.FindNodeByName("Door-01");
        ASSERT_NE(lDoor, nullptr);
        // The child has the id T_r and a name with an umlaut. The name has to win, since the id is
        // a form that has lost a letter. Fenster-2 shows the other case, where the id is all there
        // is and serves as the name.
        ASSERT_EQ(lDoor->GetChildCount(), 1);
        EXPECT_STREQ(lDoor->GetChild(0)->GetName(), "T\xC3\xBCr");
        EXPECT_NE(pScene.FindNodeByName("Fenster-2"), nullptr);
        KFbxMesh* lMesh = lDoor->GetMesh();
        ASSERT_NE(lMesh, nullptr);
        EXPECT_STREQ(PolygonMaterial(lMesh, 0)->GetName(), "Holz-Eiche");
        // The names the document repeats are made unique.
        KFbxNode* lRoot = pScene.GetRootNode();
        // The four children are Door-01, Fenster-2 and the two boxes, in the document's order. The
        // first box keeps the name and the second gets another, so that a lookup by name is clear.
        // The test does not fix what that other name is.
        ASSERT_EQ(lRoot->GetChildCount(), 4);
        EXPECT_STREQ(lRoot->GetChild(2)->GetName(), "Box");
        EXPECT_STRNE(lRoot->GetChild(3)->GetName(), "Box");
      },
      [](const std::string& pText) { EXPECT_TRUE(Contains(pText, "name=\"Door-01\"")) << pText; });
}

TEST_F(ColladaMaterialsTest, Latin1NamesAreWrittenAsUtf8WithOneWarning) {
  // Names as a reader of a Latin-1 file gave them: "Terraindæk" with æ as
  // the byte 0xE6.
  KFbxNode* lNode = nullptr;
  // The letter after the escape matters: k is no hexadecimal digit, so the escape ends after E6.
  // The string then holds a byte that cannot stand alone in UTF-8, which is what makes the writer
  // convert it.
  KFbxMesh* lMesh = AddMesh("Terraind\xE6k", &lNode);
  SetMaterial(lNode, lMesh, KFbxSurfaceLambert::Create(mManager, "Gr\xF8n"));
  SetTexture(lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES, MakeTexture("Fl\xE6k", "/maps/fl\xE6k.png"));
  // The literal is split because b is a hexadecimal digit: written in one piece, the escape would
  // swallow it and become a single number too large for a char.
  AddNode("\xC6" "ble");
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
  // The author is a text outside the node tree. With the node names, the material, the texture and
  // its path, six texts in Latin-1 reach the writer, and the check below allows one warning for
  // them together.
  lInfo->mAuthor = "J\xF8rgen";
  mScene->SetSceneInfo(lInfo);
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // Conversion of the names alone would not be enough: a single byte left over anywhere in the
  // document, in a path or the asset for instance, fails the UTF-8 check.
  EXPECT_TRUE(WellFormedUtf8(lText));
  EXPECT_TRUE(Contains(lText, "<author>J\xC3\xB8rgen</author>"));
  EXPECT_EQ(CountReportsStarting("Warning: Text that is not UTF-8 was read as Latin-1"), 1) << lText;
  KFbxScene* lBack = ReadBack();
  // The names come back in UTF-8 and not in the bytes they were given in. The byte E6 has become
  // the pair C3 A6, so a search for the original string would no longer find the node.
  KFbxNode* lBackNode = lBack->FindNodeByName("Terraind\xC3\xA6k");
  ASSERT_NE(lBackNode, nullptr);
  EXPECT_NE(lBack->FindNodeByName("\xC3\x86" "ble"), nullptr);
  ASSERT_NE(lBackNode->GetMesh(), nullptr);
  EXPECT_STREQ(PolygonMaterial(lBackNode->GetMesh(), 0)->GetName(), "Gr\xC3\xB8n");
}

TEST_F(ColladaMaterialsTest, MeshesWithoutPointsOrPolygonsAreLeftOutWithAWarning) {
  KFbxNode* lHollow = AddNode("Hollow");
  // Two ways for a mesh to be empty, each with its own message: Hollow has no points at all, while
  // Loose has three points that no polygon connects.
  lHollow->SetNodeAttribute(KFbxMesh::Create(mManager, ""));
  KFbxNode* lLoose = AddNode("Loose");
  KFbxMesh* lPoints = KFbxMesh::Create(mManager, "");
  lPoints->InitControlPoints(3);
  lLoose->SetNodeAttribute(lPoints);
  AddMesh("Whole");
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // No array, accessor or polygon list with a count of 0 may be left in the text, which means that
  // the empty meshes are skipped as a whole and not written with empty parts.
  EXPECT_FALSE(Contains(lText, "count=\"0\""));
  EXPECT_EQ(CountReports("Warning: The mesh of node \"Hollow\" has no points: not written"), 1);
  EXPECT_EQ(CountReports("Warning: The mesh of node \"Loose\" has no polygons: not written"), 1);
  // What was written reads back: the nodes without their meshes.
  KFbxScene* lBack = ReadBack();
  // The nodes stay in the document even though their meshes do not. Dropping them would lose their
  // place in the tree and whatever else hangs on them.
  ASSERT_NE(lBack->FindNodeByName("Hollow"), nullptr);
  EXPECT_EQ(lBack->FindNodeByName("Hollow")->GetMesh(), nullptr);
  ASSERT_NE(lBack->FindNodeByName("Loose"), nullptr);
  ASSERT_NE(MeshOf(lBack, "Whole"), nullptr);
  // The caller's meshes are as they were.
  EXPECT_EQ(lLoose->GetMesh(), lPoints);
}

TEST_F(ColladaMaterialsTest, ReportsReachTheImportersAndExportersMessage) {
  // A read with warnings.
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  // The format is set by looking up the reader for "dae", and it is set before Initialize gets a
  // file. The same order is kept with the exporter below.
  lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension("dae"));
  std::string lDocument = OneImageTwoEffects();
  const std::string kRelative = "<init_from>maps/crate.png</init_from>";
  // replace throws when it is given the position of a text that was not found. Asserting first
  // turns a change in OneImageTwoEffects into a plain failure of this test.
  ASSERT_NE(lDocument.find(kRelative), std::string::npos);
  lDocument.replace(lDocument.find(kRelative), kRelative.size(), "<init_from>http://host/crate.png</init_from>");
  ASSERT_TRUE(lImporter->Initialize(WriteTemporary(lDocument).c_str()));
  // The import succeeds although the image's address cannot be used: a bad texture path costs a
  // warning and not the scene. The scene it fills is mScene, which the exporter writes further
  // down.
  ASSERT_TRUE(lImporter->Import(*mScene));
  std::string lMessage = lImporter->GetMessage().Buffer();
  EXPECT_NE(lMessage.find("Warning: Image file path http://host/crate.png names no file of this machine (only "
                          "\"file:\" URIs and relative references do). Some textures might not be loaded.\n"),
            std::string::npos)
      << lMessage;
  // Every line of the notification is a line of the message.
  for (const std::string& lReport : mReports->Texts()) {
    EXPECT_NE(lMessage.find(lReport), std::string::npos) << lReport;
  }
  // A read that fails says why there too, and only what it reported.
  const std::string lFailing = WriteTemporary(Document("<scene><instance_visual_scene url='#none'/></scene>"));
  // The importer is used a second time on purpose. The comparison below is for equality with the
  // whole message, so a warning left over from the first file would make it fail.
  ASSERT_TRUE(lImporter->Initialize(lFailing.c_str()));
  KFbxScene* lOther = KFbxScene::Create(mManager, "");
  EXPECT_FALSE(lImporter->Import(*lOther));
  EXPECT_EQ(std::string(lImporter->GetMessage().Buffer()),
            "ERROR: Scene not found: #none\nERROR: Unable to parse xml/dae file\n");
  lImporter->Destroy();

  // A write with warnings.
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Box", &lNode);
  // The mesh is added to the scene that was imported above, and its texture without a file is
  // there to cause a warning while the export as a whole succeeds.
  SetTexture(lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES, MakeTexture("Blank", ""));
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("dae"));
  // WriteTemporary serves here just to get the path of a file that can be written: its empty
  // contents are replaced by the export.
  ASSERT_TRUE(lExporter->Initialize(WriteTemporary("").c_str()));
  ASSERT_TRUE(lExporter->Export(*mScene));
  lMessage = lExporter->GetMessage().Buffer();
  EXPECT_NE(lMessage.find("Warning: Texture \"Blank\" has no file name: not written\n"), std::string::npos) << lMessage;
  lExporter->Destroy();
}

TEST_F(ColladaMaterialsTest, AReadThatReportsAnErrorFailsAndEmptyArraysAreNoError) {
  // A mesh without points or polygons as a writer writes it: every array
  // empty but for a line break.
  const std::string kEmptySource = "<float_array id='e-a' count='0'>\n</float_array><technique_common>"
                                   "<accessor source='#e-a' count='0' stride='3'/></technique_common>";
  const std::string kEmptyMesh =
      "<library_geometries><geometry id='Hollow-lib'><mesh><source id='p'>" + kEmptySource +
      "</source><source id='n'>" + kEmptySource +
      "</source><vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
      "<polygons count='0'><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='NORMAL' source='#n' offset='1'/></polygons></mesh></geometry></library_geometries>"
      "<library_visual_scenes><visual_scene id='s'><node id='Hollow'><instance_geometry url='#Hollow-lib'/>"
      "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>";
  // A controller whose weights do not read: the mesh is read undeformed.
  const std::string kBadSkin =
      TriangleGeometry("<triangles count='1'><input semantic='VERTEX' source='#v' offset='0'/><p>0 1 2</p>"
                       "</triangles>") +
      "<library_controllers><controller id='sk'><skin source='#g'><source id='sk-w'>"
      "<float_array count='1'>1</float_array><technique_common><accessor count='4'/></technique_common>"
      "</source><vertex_weights count='1'><input semantic='WEIGHT' source='#sk-w' offset='0'/>"
      "<vcount>1</vcount><v>0</v></vertex_weights></skin></controller></library_controllers>"
      "<library_visual_scenes><visual_scene id='s'><node id='Body'><instance_controller url='#sk'/></node>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>";
  // Positions short of their accessor's count.
  const std::string kBadMesh = TriangleGeometry("").replace(TriangleGeometry("").find("count='3' stride"), 9,
                                                            "count='4'") +
                               "<library_visual_scenes><visual_scene id='s'><node id='Tri'>"
                               "<instance_geometry url='#g'/></node></visual_scene></library_visual_scenes>"
                               "<scene><instance_visual_scene url='#s'/></scene>";
  // Three outcomes are told apart: a reading that succeeds without a message of interest, one that
  // succeeds with a warning, and one that fails with an error. A null report means that no text in
  // particular is looked for.
  struct Case {
    std::string body;
    bool read;
    const char* report;
  };
  // The skin's accessor claims four values where its array holds one, and the mesh's accessor four
  // points where there are three. The same kind of mismatch costs just the deformation in the
  // first and the whole reading in the second, as a mesh without usable positions has nothing to
  // fall back on.
  const Case kCases[] = {
      {kEmptyMesh, true, nullptr},
      {kBadSkin, true, "Warning: controller sk not read (reading array in <source>: #sk-w)"},
      {kBadMesh, false, "ERROR: reading array in <source>: #pos"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.body);
    // The reports pile up over the cases, so the count before the reading marks where this case's
    // own begin. Without it an error from an earlier case would be held against a later one.
    const size_t lBefore = mReports->Texts().size();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_EQ(ReadFile(WriteTemporary(Document(lCase.body)), lScene), lCase.read);
    const std::vector<std::string> lTexts = mReports->Texts();
    // lFound starts as true when no report is expected. That also guards the loop: the "or" stops
    // there, and rfind is not called with a null pointer.
    bool lError = false, lFound = lCase.report == nullptr;
    for (size_t i = lBefore; i < lTexts.size(); ++i) {
      lError = lError || lTexts[i].rfind("ERROR: ", 0) == 0;
      lFound = lFound || lTexts[i].rfind(lCase.report, 0) == 0;
    }
    // An error fails the read; a read that succeeds reported none.
    EXPECT_EQ(lError, !lCase.read);
    EXPECT_TRUE(lFound) << (lCase.report ? lCase.report : "");
  }
}

// An image no effect uses is read as a video clip of the scene, named and
// naming its file as the image does (without materials in the document as
// with them), and written again as an image in its place: after the images
// the effects use, whatever order they came in.
TEST_F(ColladaMaterialsTest, ImagesNoEffectUsesComeBackAsClipsAndAreWrittenAgain) {
  const std::string lUnused =
      "<image id='Spare-image' name='Spare'><init_from>maps/spare.png</init_from>"
      "<extra><technique profile='FBX'><name>Spare one</name></technique></extra></image>";
  // The spare image stands before the used one in the second document. That is what gives the
  // later check on the order its meaning, since a writer that kept the document's order would put
  // the spare image first.
  const struct {
    const char* mLabel;
    std::string mDocument;
  } kCases[] = {
      {"without materials",
       Document("<library_images>" + lUnused + "</library_images>" + TriangleGeometry("") +
                "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'/>"
                "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>")},
      {"beside a used image",
       Document("<library_images>" + lUnused +
                "<image id='crate' name='crate'><init_from>maps/crate.png</init_from></image></library_images>"
                "<library_effects><effect id='Wood-effect'><profile_COMMON><technique sid='common'><phong>"
                "<diffuse><texture texture='crate' texcoord='UVMap'/></diffuse>"
                "</phong></technique></profile_COMMON></effect></library_effects>"
                "<library_materials><material id='Wood-material' name='Wood'>"
                "<instance_effect url='#Wood-effect'/></material></library_materials>" +
                TwoMaterialGeometry() + QuadScene("Quad", "Quad", "Wood-material", "Wood-material"))},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    // The path is kept because the expected absolute file name is built from it: the clip's
    // relative name is resolved against the directory the document lies in.
    const std::string lPath = WriteTemporary(lCase.mDocument);
    KFbxScene* lRead = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(lPath, lRead));
    // One clip is expected in both cases. The crate image of the second case is used by an effect,
    // so it becomes a texture and must not be counted among the clips too.
    ASSERT_EQ(lRead->GetVideoCount(), 1);
    KFbxVideo* lClip = lRead->GetVideo(0);
    // The image gives two names, "Spare" in its attribute and "Spare one" in the extra. The extra
    // wins, as it can hold the space that the attribute's form cannot.
    EXPECT_STREQ(lClip->GetName(), "Spare one");
    EXPECT_EQ(std::string(lClip->GetRelativeFileName()), "maps/spare.png");
    EXPECT_EQ(std::string(lClip->GetFileName()), JoinPath(ExtractDirectory(lPath.c_str()).Buffer(), "maps/spare.png").Buffer());
    for (int t = 0; t < lRead->GetTextureCount(); ++t) EXPECT_STRNE(lRead->GetTexture(t)->GetName(), "Spare one");
    const std::string lText = Export(WriterOptions(), lRead);
    ASSERT_FALSE(lText.empty());
    const size_t lSpare = lText.find("<image id=\"Spare_one-image\" name=\"Spare_one\">\n      <init_from>maps/spare.png</init_from>");
    ASSERT_NE(lSpare, std::string::npos) << lText;
    // No further image may follow the spare one, which makes it the last. In the document without
    // materials it is also the only one, and the check holds there without more ado.
    EXPECT_EQ(lText.find("<image ", lSpare + 1), std::string::npos) << lText;
    KFbxScene* lBack = ReadBack();
    ASSERT_EQ(lBack->GetVideoCount(), 1);
    EXPECT_STREQ(lBack->GetVideo(0)->GetName(), "Spare one");
  }
  EXPECT_EQ(CountReportsStarting("Warning: library_images exists"), 0);
}

// The scene's video clips nothing but the scene uses are written as images
// (a clip without a file is warned about); the clip of a texture is
// written with the texture only. A texture no mesh uses keeps its file as
// an image, with a warning that its mapping is not written.
TEST_F(ColladaMaterialsTest, ClipsAndTexturesNoMeshUsesAreWrittenAsImages) {
  AddMesh("Box");
  // The first letter decides which clip gets a file: Backdrop does and Nothing does not. Both are
  // connected to the scene, so the missing file is the one difference between them.
  for (const char* lName : {"Backdrop", "Nothing"}) {
    KFbxVideo* lClip = KFbxVideo::Create(mManager, lName);
    if (lName[0] == 'B') lClip->SetFileName("/plates/backdrop.png");
    mScene->ConnectSrcObject(lClip);
  }
  KFbxTexture* lTexture = MakeTexture("Unplaced", "/maps/unplaced.png");
  KFbxVideo* lTextureClip = KFbxVideo::Create(mManager, "UnplacedClip");
  lTextureClip->SetFileName("/maps/unplaced.png");
  // The clip has two users, the texture and the scene. It must not be written on the scene's
  // account, as the texture already brings the same file into the document, and a second image of
  // it would come back as a third clip.
  lTexture->ConnectSrcObject(lTextureClip);
  mScene->ConnectSrcObject(lTextureClip);
  mScene->ConnectSrcObject(lTexture);
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  EXPECT_TRUE(Contains(lText, "<image id=\"Backdrop-image\" name=\"Backdrop\">\n      "
                              "<init_from>file:///plates/backdrop.png</init_from>"))
      << lText;
  EXPECT_TRUE(Contains(lText, "<image id=\"Unplaced-image\" name=\"Unplaced\">\n      "
                              "<init_from>file:///maps/unplaced.png</init_from>"))
      << lText;
  EXPECT_FALSE(Contains(lText, "Nothing"));
  EXPECT_FALSE(Contains(lText, "UnplacedClip"));
  EXPECT_EQ(CountReports("Warning: Video clip \"Nothing\" has no file name: not written"), 1);
  EXPECT_EQ(CountReports("Warning: Texture \"Unplaced\" is used by no mesh: only its file is written, as an image"), 1);
  KFbxScene* lBack = ReadBack();
  // Both images come back as clips because no effect refers to them, and that includes Unplaced,
  // which went in as a texture. The order follows the writing: the scene's own clips first, then
  // the texture.
  ASSERT_EQ(lBack->GetVideoCount(), 2);
  EXPECT_STREQ(lBack->GetVideo(0)->GetName(), "Backdrop");
  EXPECT_EQ(std::string(lBack->GetVideo(0)->GetFileName()), "/plates/backdrop.png");
  EXPECT_STREQ(lBack->GetVideo(1)->GetName(), "Unplaced");
  EXPECT_EQ(std::string(lBack->GetVideo(1)->GetFileName()), "/maps/unplaced.png");
}

// One image the channels of several effects use alike is one texture of
// the scene, in every channel and mesh, and one image when written again;
// uses that wrap or blend it otherwise are a texture of their own.
TEST_F(ColladaMaterialsTest, OneImageOfSeveralEffectsIsOneTexture) {
  const std::string lWrap =
      "<extra><technique profile='MAYA'><wrapU>TRUE</wrapU><wrapV>TRUE</wrapV><blend_mode>NONE</blend_mode>"
      "</technique></extra>";
  // The two extras differ in wrapU alone. That single setting must be enough to keep the uses
  // apart, while uses with equal extras share one texture.
  const std::string lNoWrap =
      "<extra><technique profile='MAYA'><wrapU>FALSE</wrapU><wrapV>TRUE</wrapV><blend_mode>NONE</blend_mode>"
      "</technique></extra>";
  const std::string lGeometry = TwoMaterialGeometry();
  std::string lSecond = lGeometry;
  // The second geometry is a copy under another id, so that a texture shared between two meshes
  // can be tested with the same triangles.
  lSecond.replace(lSecond.find("Quad-mesh"), 9, "Tile-mesh");
  // The two geometries are joined into one library: the first is cut before its closing library
  // tag, and the second is taken from its geometry tag on, which brings that closing tag along. Of
  // the four texture uses three wrap in U, and the diffuse one of Glow does not.
  const std::string lDocument = Document(
      "<library_images><image id='crate' name='crate'><init_from>maps/crate.png</init_from></image>"
      "</library_images><library_effects>"
      "<effect id='Wood-effect'><profile_COMMON><technique sid='common'><phong>"
      "<emission><texture texture='crate' texcoord='UVMap'>" + lWrap + "</texture></emission>"
      "<diffuse><texture texture='crate' texcoord='UVMap'>" + lWrap + "</texture></diffuse>"
      "</phong></technique></profile_COMMON></effect>"
      "<effect id='Glow-effect'><profile_COMMON><technique sid='common'><lambert>"
      "<emission><texture texture='crate' texcoord='UVMap'>" + lWrap + "</texture></emission>"
      "<diffuse><texture texture='crate' texcoord='UVMap'>" + lNoWrap + "</texture></diffuse>"
      "</lambert></technique></profile_COMMON></effect></library_effects>"
      "<library_materials>"
      "<material id='Wood-material' name='Wood'><instance_effect url='#Wood-effect'/></material>"
      "<material id='Glow-material' name='Glow'><instance_effect url='#Glow-effect'/></material>"
      "</library_materials>" +
      lGeometry.substr(0, lGeometry.rfind("</library_geometries>")) +
      lSecond.substr(lSecond.find("<geometry ")) +
      "<library_visual_scenes><visual_scene id='Scene'>"
      "<node id='Quad' name='Quad'><instance_geometry url='#Quad-mesh'><bind_material><technique_common>"
      "<instance_material symbol='first' target='#Wood-material'/>"
      "<instance_material symbol='second' target='#Glow-material'/>"
      "</technique_common></bind_material></instance_geometry></node>"
      "<node id='Tile' name='Tile'><instance_geometry url='#Tile-mesh'><bind_material><technique_common>"
      "<instance_material symbol='first' target='#Glow-material'/>"
      "<instance_material symbol='second' target='#Glow-material'/>"
      "</technique_common></bind_material></instance_geometry></node>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#Scene'/></scene>");
  KFbxScene* lRead = ReadDocument(lDocument);
  ASSERT_NE(lRead, nullptr);
  // The texture of channel pChannel on polygon 0 of pNode's mesh.
  auto TextureOf = [&](KFbxScene* pScene, const char* pNode, int pChannel, int pPolygon) -> KFbxTexture* {
    KFbxMesh* lMesh = MeshOf(pScene, pNode);
    KFbxLayerElementTexture* lElement = lMesh ? lMesh->GetLayer(0)->GetTextures(pChannel) : nullptr;
    // An index for the polygon is needed here, so a direct element or an array that is too short
    // gives null. A negative index gives null as well, for a polygon without a texture in this
    // channel.
    if (!lElement || lElement->GetIndexArray().GetCount() <= pPolygon) return nullptr;
    const int lIndex = lElement->GetIndexArray().GetAt(pPolygon);
    return lIndex >= 0 ? lElement->GetDirectArray().GetAt(lIndex) : nullptr;
  };
  // The null entry stands for the scene that does not exist yet. The second pass exports the first
  // scene, reads it back and puts the result in its place, and the same checks then run on it.
  for (KFbxScene* lScene : {lRead, static_cast<KFbxScene*>(nullptr)}) {
    if (!lScene) {
      const std::string lText = Export(WriterOptions(), lRead);
      ASSERT_FALSE(lText.empty());
      size_t lImages = 0;
      for (size_t lAt = lText.find("<image "); lAt != std::string::npos; lAt = lText.find("<image ", lAt + 1)) ++lImages;
      // Two images are expected and not one, although both name the same file: the texture that
      // does not wrap has an image of its own. Four uses in the effects must not give four.
      EXPECT_EQ(lImages, 2u) << lText;
      lScene = ReadBack();
    }
    KFbxTexture* lCrate = TextureOf(lScene, "Quad", KFbxLayerElement::eEMISSIVE_TEXTURES, 0);
    ASSERT_NE(lCrate, nullptr);
    // The pointers are compared, not the file names. Two textures with equal settings would look
    // alike by name, and this is what tells a shared texture from a copy, across channels,
    // polygons and meshes.
    EXPECT_EQ(TextureOf(lScene, "Quad", KFbxLayerElement::eDIFFUSE_TEXTURES, 0), lCrate);
    EXPECT_EQ(TextureOf(lScene, "Quad", KFbxLayerElement::eEMISSIVE_TEXTURES, 1), lCrate);
    EXPECT_EQ(TextureOf(lScene, "Tile", KFbxLayerElement::eEMISSIVE_TEXTURES, 0), lCrate);
    KFbxTexture* lUnwrapped = TextureOf(lScene, "Quad", KFbxLayerElement::eDIFFUSE_TEXTURES, 1);
    ASSERT_NE(lUnwrapped, nullptr);
    EXPECT_NE(lUnwrapped, lCrate);
    EXPECT_EQ(lUnwrapped->GetWrapModeU(), 1);
    EXPECT_EQ(TextureOf(lScene, "Tile", KFbxLayerElement::eDIFFUSE_TEXTURES, 0), lUnwrapped);
    // The total rules out further copies that the lookups above would not meet. It is checked in
    // both passes, so the sharing must survive the writing.
    EXPECT_EQ(lScene->GetTextureCount(), 2);
  }
}

// A material symbol no instance binds reads as a material of no known
// class; written as a phong it holds every channel a Phong material read
// back from it holds, so that the document read back is written again
// alike.
TEST_F(ColladaMaterialsTest, AnUnboundSymbolsMaterialIsWrittenAgainAlike) {
  // The triangles name the symbols "first" and "second", but the instance binds neither and there
  // is no material library, so the reader has to provide materials without any effect to build
  // them from.
  const std::string lDocument =
      Document(TwoMaterialGeometry() + "<library_visual_scenes><visual_scene id='Scene'>"
                                       "<node id='Quad' name='Quad'><instance_geometry url='#Quad-mesh'/></node>"
                                       "</visual_scene></library_visual_scenes>"
                                       "<scene><instance_visual_scene url='#Scene'/></scene>");
  KFbxScene* lRead = ReadDocument(lDocument);
  ASSERT_NE(lRead, nullptr);
  const std::string lFirst = Export(WriterOptions(), lRead);
  ASSERT_FALSE(lFirst.empty());
  // These channels are looked for in the first export already. Were one of them missing there, the
  // Phong read back would still hold it, and the second export would grow by it.
  for (const char* lChannel : {"<shininess>", "<reflective>", "<reflectivity>", "<transparent>", "<transparency>"}) {
    EXPECT_TRUE(Contains(lFirst, lChannel)) << lChannel;
  }
  const std::string lSecond = Export(WriterOptions(), ReadBack());
  // The comparison runs from the materials to the end of the document, and what stands before them
  // is left out of it. That makes it strict on the order of elements, ids and number texts in the
  // rest.
  const size_t lFirstStart = lFirst.find("<library_materials>");
  const size_t lSecondStart = lSecond.find("<library_materials>");
  ASSERT_NE(lFirstStart, std::string::npos);
  EXPECT_EQ(lSecond.substr(lSecondStart), lFirst.substr(lFirstStart));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
