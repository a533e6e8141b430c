// The Collada writer's geometry, materials, effects and images.
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "collada_writer_test_util.h"

#include <cstdlib>

#include "core/base/kalloc.h"
#include "geometry/layers/kfbxlayer.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class ColladaWriterGeometryTest : public ColladaWriterTest {
 protected:
  // Layer pLayer's normals (one per polygon vertex, direct) and UVs (by
  // polygon vertex, index to direct over three UVs).
  void AddNormalsAndUVs(KFbxMesh* pMesh, int pLayer) {
    while (pMesh->GetLayerCount() <= pLayer) pMesh->CreateLayer();
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int i = 0; i < 7; ++i) lNormals->GetDirectArray().Add(KgeTVector(0, pLayer, 1, 0));
    pMesh->GetLayer(pLayer)->SetNormals(lNormals);
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < 3; ++i) lUVs->GetDirectArray().Add(KgeVector2(i * 0.5, pLayer));
    for (int i : {0, 1, 2, 0, 1, 2, 0}) lUVs->GetIndexArray().Add(i);
    pMesh->GetLayer(pLayer)->SetUVs(lUVs);
  }
  // Materials of layer 0 mapped by polygon: polygon p takes pIndices[p].
  KFbxLayerElementMaterial* SetMaterials(KFbxMesh* pMesh, std::vector<KFbxSurfaceMaterial*> pMaterials,
                                         std::vector<int> pIndices,
                                         KFbxLayerElement::EMappingMode pMapping = KFbxLayerElement::eBY_POLYGON) {
    KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
    lMaterials->SetMappingMode(pMapping);
    lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (KFbxSurfaceMaterial* lMaterial : pMaterials) lMaterials->GetDirectArray().Add(lMaterial);
    for (int i : pIndices) lMaterials->GetIndexArray().Add(i);
    pMesh->GetLayer(0)->SetMaterials(lMaterials);
    return lMaterials;
  }
  // One texture on layer 0's pType channel, the same for all polygons.
  // A new scene of one node "Sign" holding a triangle with one layer, the
  // triangle in pMesh.
  KFbxScene* SignScene(KFbxMesh*& pMesh) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxNode* lNode = KFbxNode::Create(mManager, "Sign");
    lScene->GetRootNode()->AddChild(lNode);
    pMesh = KFbxMesh::Create(mManager, "");
    pMesh->InitControlPoints(3);
    pMesh->BeginPolygon();
    for (int i : {0, 1, 2}) pMesh->AddPolygon(i);
    pMesh->CreateLayer();
    lNode->SetNodeAttribute(pMesh);
    return lScene;
  }
  KFbxTexture* SetTexture(KFbxMesh* pMesh, const char* pName, int pType, const char* pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile);
    lTexture->SetMaterialUse(0);
    KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("");
    lTextures->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lTextures->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lTextures->GetDirectArray().Add(lTexture);
    lTextures->GetIndexArray().Add(0);
    pMesh->GetLayer(0)->SetTextures(pType, lTextures);
    return lTexture;
  }
};

TEST_F(ColladaWriterGeometryTest, MeshWithoutLayers) {
  KFbxNode* lNode = AddNode("Bare");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lNode->SetNodeAttribute(lMesh);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<geometry id=\"Bare-lib\" name=\"BareMesh\">"));
  EXPECT_TRUE(Contains(lText, "<source id=\"Bare-lib-Position\">"));
  EXPECT_TRUE(Contains(lText, "<polygons count=\"1\">\n          <input semantic=\"VERTEX\" offset=\"0\" "
                              "source=\"#Bare-lib-Vertex\"/>\n          <p>0 1 2</p>"));
}

TEST_F(ColladaWriterGeometryTest, TriangulateOption) {
  KFbxMesh* lMesh = AddMesh("Quad");
  AddNormalsAndUVs(lMesh, 0);
  WriterOptions lOptions;
  lOptions.triangulate = true;
  std::string lText = Export(lOptions);
  EXPECT_TRUE(Contains(lText, "<polygons count=\"3\">"));
  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetPolygonCount(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(lBackMesh->GetPolygonSize(p), 3);
}

TEST_F(ColladaWriterGeometryTest, WritingWhatWasReadGivesTheSameScene) {
  // A scene read back from the writer's document reads back the same once
  // written again.
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "Shiny");
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "Matte");
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Crate", &lNode);
  lNode->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  lNode->SetLclRotation(KgeTVector(0, 45, 0, 0));
  AddNormalsAndUVs(lMesh, 1);
  SetMaterials(lMesh, {lShiny, lMatte}, {1, 0});
  SetTexture(lMesh, "Wood", KFbxLayerElement::eDIFFUSE_TEXTURES, "/tex/wood.png");
  KFbxNode* lChild = AddNode("Lid", lNode);
  lChild->SetLclScaling(KgeTVector(2, 2, 2, 0));
  Export();
  KFbxScene* lFirst = ReadBack();
  Export(WriterOptions(), lFirst);
  KFbxScene* lSecond = ReadBack();
  // The texture keeps its name through the image's id, which the writer
  // makes from it with a suffix.
  std::string lSecondDump = SceneDump(*lSecond);
  EXPECT_EQ(lSecondDump.find("Wood_image"), std::string::npos) << lSecondDump;
  EXPECT_EQ(lSecondDump, SceneDump(*lFirst));
}

TEST_F(ColladaWriterGeometryTest, TwoLayersGiveTheirInputsInOrder) {
  KFbxMesh* lMesh = AddMesh("Ball");
  lMesh->GetLayer(0)->SetNormals(nullptr);
  AddNormalsAndUVs(lMesh, 0);
  AddNormalsAndUVs(lMesh, 1);
  std::string lText = Export();
  const char* const kSources[] = {"Ball-lib-Position", "Ball-lib-Normal0", "Ball-lib-Normal1", "Ball-lib-UV0",
                                  "Ball-lib-UV1", "Ball-lib-Vertex"};
  size_t lLast = 0;
  for (const char* lId : kSources) {
    size_t lAt = At(lText, std::string("id=\"") + lId + "\"");
    ASSERT_NE(lAt, std::string::npos) << lId;
    EXPECT_GT(lAt, lLast) << lId;
    lLast = lAt;
  }
  EXPECT_TRUE(Contains(lText,
                       "<input semantic=\"VERTEX\" offset=\"0\" source=\"#Ball-lib-Vertex\"/>\n"
                       "          <input semantic=\"NORMAL\" offset=\"1\" source=\"#Ball-lib-Normal0\"/>\n"
                       "          <input semantic=\"TEXCOORD\" offset=\"2\" set=\"0\" source=\"#Ball-lib-UV0\"/>\n"
                       "          <input semantic=\"NORMAL\" offset=\"3\" source=\"#Ball-lib-Normal1\"/>\n"
                       "          <input semantic=\"TEXCOORD\" offset=\"4\" set=\"1\" source=\"#Ball-lib-UV1\"/>"));
  // Five numbers per corner: the point, the normal (each different normal
  // once, in the order of first use: here one) and the UV index, per layer.
  EXPECT_TRUE(Contains(lText, "<p>0 0 0 0 0 1 0 1 0 1 2 0 2 0 2 3 0 0 0 0</p>"));
  EXPECT_TRUE(Contains(lText, "<p>1 0 1 0 1 4 0 2 0 2 2 0 0 0 0</p>"));
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Ball-lib-Normal0-array\" count=\"3\">\n0 0 1\n</float_array>"));
}

TEST_F(ColladaWriterGeometryTest, EachPolygonLandsInOneGroup) {
  KFbxSurfaceLambert* lRed = KFbxSurfaceLambert::Create(mManager, "Red");
  KFbxSurfaceLambert* lBlue = KFbxSurfaceLambert::Create(mManager, "Blue");
  KFbxMesh* lByPolygon = AddMesh("Split");
  SetMaterials(lByPolygon, {lRed, lBlue}, {1, 0});
  KFbxMesh* lSame = AddMesh("Same");
  SetMaterials(lSame, {lRed, lBlue}, {0}, KFbxLayerElement::eALL_SAME);
  std::string lText = Export();
  std::string lSplit = lText.substr(At(lText, "Split-lib\""), At(lText, "Same-lib\"") - At(lText, "Split-lib\""));
  // The triangle is red, the quad blue; the point indices do not depend on
  // the group.
  EXPECT_TRUE(Contains(lSplit, "<polygons material=\"Red\" count=\"1\">"));
  EXPECT_TRUE(Contains(lSplit, "<p>1 0 4 0 2 0</p>"));
  EXPECT_TRUE(Contains(lSplit, "<polygons material=\"Blue\" count=\"1\">"));
  EXPECT_TRUE(Contains(lSplit, "<p>0 0 1 0 2 0 3 0</p>"));
  EXPECT_FALSE(Contains(lSplit, "<polygons count"));
  // All the same: every polygon once, in the first material's group.
  std::string lSameText = lText.substr(At(lText, "Same-lib\""));
  EXPECT_TRUE(Contains(lSameText, "<polygons material=\"Red\" count=\"2\">"));
  EXPECT_TRUE(Contains(lSameText, "<polygons material=\"Blue\" count=\"0\""));
  EXPECT_TRUE(Contains(lText, "<instance_material symbol=\"Red\" target=\"#Red\"/>"));
  EXPECT_TRUE(Contains(lText, "<instance_material symbol=\"Blue\" target=\"#Blue\"/>"));
}

TEST_F(ColladaWriterGeometryTest, ElementsThatWouldReadPastTheirArraysAreLeftOut) {
  KFbxMesh* lMesh = AddMesh("Short");
  lMesh->GetLayer(0)->SetNormals(nullptr);
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lUVs->GetDirectArray().Add(KgeVector2(0, 0));
  lUVs->GetIndexArray().Add(0);  // one index for seven corners
  lMesh->GetLayer(0)->SetUVs(lUVs);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lColors->GetDirectArray().Add({1, 0, 0, 1});
  lMesh->GetLayer(0)->SetVertexColors(lColors);
  std::string lText = Export();
  EXPECT_FALSE(Contains(lText, "Short-lib-UV0"));
  EXPECT_FALSE(Contains(lText, "Short-lib-VertexColors0"));
  EXPECT_TRUE(Contains(lText, "<p>0 1 2 3</p>"));
  EXPECT_TRUE(HasReport("Warning: layer element type not supported for vertex colors: 3"));
  EXPECT_EQ(CountReports("Warning: layer element type not supported for vertex colors: 3"), 1);
}

TEST_F(ColladaWriterGeometryTest, MeshesWithLayersRoundTrip) {
  KFbxMesh* lMesh = AddMesh("Ball");
  AddNormalsAndUVs(lMesh, 1);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 5; ++i) lColors->GetDirectArray().Add({0.1 * i, 0.5, 1, 1});
  lMesh->GetLayer(0)->SetVertexColors(lColors);
  Export();
  KFbxScene* lBack = ReadBack();
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetPolygonCount(), 2);
  EXPECT_EQ(lBackMesh->GetPolygonSize(0), 4);
  EXPECT_EQ(lBackMesh->GetPolygonVertex(1, 1), 4);
  ASSERT_EQ(lBackMesh->GetControlPointsCount(), 5);
  EXPECT_DOUBLE_EQ(lBackMesh->GetControlPoints()[4][0], 2.0);
  ASSERT_GE(lBackMesh->GetLayerCount(), 2);
  // Normals, UVs and colours come back with their values at each corner.
  KFbxLayerElementUV* lBackUVs = lBackMesh->GetLayer(1)->GetUVs();
  ASSERT_NE(lBackUVs, nullptr);
  auto UVAt = [](KFbxLayerElementUV* pUVs, int pCorner) {
    int lIndex = pUVs->GetReferenceMode() == KFbxLayerElement::eDIRECT ? pCorner : pUVs->GetIndexArray().GetAt(pCorner);
    return pUVs->GetDirectArray().GetAt(lIndex);
  };
  EXPECT_DOUBLE_EQ(UVAt(lBackUVs, 5)[0], 1.0);
  EXPECT_DOUBLE_EQ(UVAt(lBackUVs, 6)[1], 1.0);
  ASSERT_NE(lBackMesh->GetLayer(0)->GetVertexColors(), nullptr);
  ASSERT_NE(lBackMesh->GetLayer(0)->GetNormals(), nullptr);
}

TEST_F(ColladaWriterGeometryTest, SinglePrecisionArraysKeepTheirShortText) {
  // Points, UVs and colours often come from single precision: values a
  // float holds exactly are written in their float's shortest text (not the
  // widened double's 17 digits) and read back as the doubles that text
  // spells (Collada's float is a double), so that a document read and
  // written again keeps its numbers and its size. A value no float holds
  // keeps the double's text and reads back exactly.
  KFbxNode* lNode = AddNode("Grain");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  const float kPoints[3][3] = {{1.007939f, 0.63f, -2.5f}, {0.1f, 1e-5f, 1234567.5f}, {0.0f, -1.5f, 3.4028235e38f}};
  for (int i = 0; i < 3; ++i) {
    lMesh->GetControlPoints()[i] = KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1);
  }
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lMesh->CreateLayer();
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lUVs->GetDirectArray().Add(KgeVector2(0.63f, 0.37f));
  lUVs->GetDirectArray().Add(KgeVector2(1.0 / 3.0, 0.5));
  lUVs->GetDirectArray().Add(KgeVector2(0.25f, 0.75f));
  lMesh->GetLayer(0)->SetUVs(lUVs);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 3; ++i) lColors->GetDirectArray().Add({0.63f, 0.2f * static_cast<float>(i), 1, 1});
  lMesh->GetLayer(0)->SetVertexColors(lColors);
  lNode->SetNodeAttribute(lMesh);

  const std::string lFirst = Export();
  EXPECT_TRUE(Contains(lFirst, "\n1.007939 0.63 -2.5\n0.1 1e-05 1234567.5\n0 -1.5 3.4028235e+38\n")) << lFirst;
  EXPECT_TRUE(Contains(lFirst, "\n0.63 0.37\n0.3333333333333333 0.5\n0.25 0.75\n")) << lFirst;
  EXPECT_TRUE(Contains(lFirst, "0.63 0.2 1 1\n")) << lFirst;
  EXPECT_FALSE(Contains(lFirst, "1.0079389810562134")) << lFirst;
  EXPECT_FALSE(Contains(lFirst, "0.6299999952316284")) << lFirst;

  KFbxScene* lBack = ReadBack();
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetControlPointsCount(), 3);
  // The double a float's shortest text spells.
  auto Spelled = [](float pValue) {
    char lText[32];
    const std::to_chars_result lEnd = std::to_chars(lText, lText + sizeof lText, pValue);
    return std::strtod(std::string(lText, lEnd.ptr).c_str(), nullptr);
  };
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(lBackMesh->GetControlPoints()[i][k], Spelled(kPoints[i][k])) << i << " " << k;
    }
  }
  KFbxLayerElementUV* lBackUVs = lBackMesh->GetLayer(0) ? lBackMesh->GetLayer(0)->GetUVs() : nullptr;
  ASSERT_NE(lBackUVs, nullptr);
  auto UVAt = [](KFbxLayerElementUV* pUVs, int pCorner) {
    const bool lDirect = pUVs->GetReferenceMode() == KFbxLayerElement::eDIRECT;
    return pUVs->GetDirectArray().GetAt(lDirect ? pCorner : pUVs->GetIndexArray().GetAt(pCorner));
  };
  // By corner: the reader may map UVs by polygon vertex.
  EXPECT_EQ(UVAt(lBackUVs, 0)[0], 0.63);
  EXPECT_EQ(UVAt(lBackUVs, 0)[1], 0.37);
  EXPECT_EQ(UVAt(lBackUVs, 1)[0], 1.0 / 3.0);
  EXPECT_EQ(UVAt(lBackUVs, 2)[1], 0.75);

  // Written again, the read scene gives the same number texts.
  const std::string lSecond = Export(WriterOptions(), lBack);
  EXPECT_TRUE(Contains(lSecond, "\n1.007939 0.63 -2.5\n0.1 1e-05 1234567.5\n0 -1.5 3.4028235e+38\n")) << lSecond;
  EXPECT_TRUE(Contains(lSecond, "\n0.63 0.37\n0.3333333333333333 0.5\n0.25 0.75\n")) << lSecond;
  EXPECT_FALSE(Contains(lSecond, "1.0079389810562134")) << lSecond;
}

TEST_F(ColladaWriterGeometryTest, MaterialsAndEffects) {
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "Shiny");
  lShiny->GetDiffuseColor().Set(fbxDouble3(1, 0.5, 0.25));
  lShiny->GetDiffuseFactor().Set(0.5);
  lShiny->GetShininessExponent().Set(12.0);
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "Matte");
  KFbxSurfaceMaterial* lBare = KFbxSurfaceMaterial::Create(mManager, "Plain");
  KFbxMesh* lFirst = AddMesh("First");
  SetMaterials(lFirst, {lShiny, lMatte}, {0, 1});
  KFbxMesh* lSecond = AddMesh("Second");
  SetMaterials(lSecond, {lShiny, lBare}, {1, 0});
  std::string lText = Export();
  // One material and one effect per material, however many meshes use it.
  EXPECT_EQ(lText.find("<material id=\"Shiny\""), lText.rfind("<material id=\"Shiny\""));
  EXPECT_TRUE(Contains(lText, "<material id=\"Shiny\" name=\"Shiny\">\n      <instance_effect url=\"#Shiny-fx\"/>"));
  EXPECT_TRUE(Contains(lText, "<effect id=\"Shiny-fx\" name=\"Shiny\">\n      <profile_COMMON>\n"
                              "        <technique sid=\"standard\">\n          <phong>"));
  EXPECT_TRUE(Contains(lText, "<diffuse>\n              <color sid=\"diffuse\">0.5 0.25 0.125 1</color>"));
  EXPECT_TRUE(Contains(lText, "<shininess>\n              <float sid=\"shininess\">12</float>"));
  EXPECT_TRUE(Contains(lText, "<effect id=\"Matte-fx\" name=\"Matte\">\n      <profile_COMMON>\n"
                              "        <technique sid=\"standard\">\n          <lambert>"));
  // A plain material: a phong with all four products.
  size_t lBareAt = At(lText, "<effect id=\"Plain-fx\"");
  ASSERT_NE(lBareAt, std::string::npos);
  std::string lBareText = lText.substr(lBareAt, lText.find("</effect>", lBareAt) - lBareAt);
  EXPECT_TRUE(Contains(lBareText, "<phong>"));
  EXPECT_TRUE(Contains(lBareText, "<color sid=\"emission\">0 0 0 1</color>"));
  EXPECT_TRUE(Contains(lBareText, "<color sid=\"specular\">"));
}

TEST_F(ColladaWriterGeometryTest, TexturesBindIntoTheirChannels) {
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "Matte");
  KFbxMesh* lMesh = AddMesh("Crate");
  SetMaterials(lMesh, {lMatte}, {0, 0});
  KFbxTexture* lWood = SetTexture(lMesh, "Wood", KFbxLayerElement::eDIFFUSE_TEXTURES, "C|/maps/wood.tif");
  lWood->SetWrapMode(1, 0);
  lWood->SetBlendMode(1);
  SetTexture(lMesh, "Gloss", KFbxLayerElement::eSPECULAR_TEXTURES, "/tex/gloss.png");
  SetTexture(lMesh, "Glow", KFbxLayerElement::eEMISSIVE_TEXTURES, "/tex/glow.png");
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<image id=\"Wood-image\" name=\"Wood\">\n      "
                              "<init_from>file:///C:/maps/wood.tif</init_from>"));
  EXPECT_TRUE(Contains(lText, "<init_from>file:///tex/gloss.png</init_from>"));
  // The image reaches the channel through a surface and a sampler
  // parameter of the effect, before its technique.
  EXPECT_TRUE(Contains(lText, "<profile_COMMON>\n        <newparam sid=\"Wood-image-surface\">\n"
                              "          <surface type=\"2D\">\n            <init_from>Wood-image</init_from>\n"
                              "          </surface>\n        </newparam>\n"
                              "        <newparam sid=\"Wood-image-sampler\">\n          <sampler2D>\n"
                              "            <source>Wood-image-surface</source>\n          </sampler2D>\n"
                              "        </newparam>\n        <newparam sid=\"Glow-image-surface\">"));
  // The texture replaces the colour, in the channel's place.
  EXPECT_TRUE(Contains(lText, "<diffuse>\n              <texture texture=\"Wood-image-sampler\" texcoord=\"CHANNEL0\">\n"
                              "                <extra>\n                  <technique profile=\"MAYA\">\n"
                              "                    <wrapU sid=\"wrapU0\">FALSE</wrapU>\n"
                              "                    <wrapV sid=\"wrapV0\">TRUE</wrapV>\n"
                              "                    <blend_mode>ADD</blend_mode>"));
  EXPECT_TRUE(Contains(lText, "<emission>\n              <texture texture=\"Glow-image-sampler\""));
  // A Lambert has no specular channel.
  EXPECT_FALSE(Contains(lText, "<specular>"));
  EXPECT_TRUE(Contains(lText, "<image id=\"Gloss-image\""));
  EXPECT_TRUE(HasReport("Warning: The lambert shader of \"#Matte-fx\" has no specular channel. Could not "
                        "export texture \"Gloss\" of channel specular."));
  // Both file names read back as they were.
  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  KFbxLayerElementTexture* lDiffuse = lBackMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lDiffuse, nullptr);
  EXPECT_STREQ(lDiffuse->GetDirectArray().GetAt(0)->GetFileName(), "C:/maps/wood.tif");
}

TEST_F(ColladaWriterGeometryTest, TextureWithoutTheModelsMaterial) {
  KFbxMesh* lMesh = AddMesh("Sign");
  KFbxTexture* lPaint = SetTexture(lMesh, "Paint", KFbxLayerElement::eDIFFUSE_TEXTURES, "/tex/paint.png");
  lPaint->SetMaterialUse(1);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<polygons material=\"Paint-diffuse-Material\" count=\"2\">"));
  EXPECT_FALSE(Contains(lText, "<polygons count"));
  EXPECT_TRUE(Contains(lText, "<instance_material symbol=\"Paint-diffuse-Material\" "
                              "target=\"#Paint-diffuse-Material\"/>"));
  EXPECT_TRUE(Contains(lText, "<effect id=\"Paint-diffuse-Material-fx\""));
  EXPECT_TRUE(Contains(lText, "<diffuse>\n              <texture texture=\"Paint-image-sampler\""));
}

// A texture that does not use the model's material (as 3DS maps and OBJ
// textures come) still lies on its material: one material and one effect
// carry the material's colours and the texture, bound once.
TEST_F(ColladaWriterGeometryTest, ATexturedMaterialIsWrittenOnceWithItsColoursAndItsTexture) {
  KFbxSurfacePhong* lBrick = KFbxSurfacePhong::Create(mManager, "Brick");
  lBrick->GetSpecularColor().Set(fbxDouble3(0.25, 0.5, 0.75));
  lBrick->GetAmbientColor().Set(fbxDouble3(0.5, 0.25, 0.125));
  KFbxMesh* lMesh = AddMesh("Wall");
  SetMaterials(lMesh, {lBrick}, {0}, KFbxLayerElement::eALL_SAME);
  KFbxTexture* lMap = SetTexture(lMesh, "BrickMap", KFbxLayerElement::eDIFFUSE_TEXTURES, "IMAGE1.JPG");
  lMap->SetMaterialUse(1);
  const std::string lText = Export();
  auto Count = [&](const std::string& pPart) {
    int lCount = 0;
    for (size_t lAt = lText.find(pPart); lAt != std::string::npos; lAt = lText.find(pPart, lAt + 1)) ++lCount;
    return lCount;
  };
  EXPECT_EQ(Count("<material "), 1);
  EXPECT_EQ(Count("<effect "), 1);
  EXPECT_EQ(Count("<instance_material "), 1);
  EXPECT_EQ(Count("<polygons "), 1);
  EXPECT_FALSE(Contains(lText, "-Material"));
  EXPECT_TRUE(Contains(lText, "<polygons material=\"Brick\" count=\"2\">"));
  EXPECT_TRUE(Contains(lText, "<instance_material symbol=\"Brick\" target=\"#Brick\"/>"));
  EXPECT_TRUE(Contains(lText, "<color sid=\"specular\">0.25 0.5 0.75 1</color>"));
  EXPECT_TRUE(Contains(lText, "<diffuse>\n              <texture texture=\"BrickMap-image-sampler\""));

  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  const KFbxLayerElementMaterial* lMaterials = lBackMesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 1);
  auto* lBackBrick = dynamic_cast<KFbxSurfacePhong*>(lMaterials->GetDirectArray().GetAt(0));
  ASSERT_NE(lBackBrick, nullptr);
  EXPECT_STREQ(lBackBrick->GetName(), "Brick");
  EXPECT_NEAR(lBackBrick->GetSpecularColor().Get()[2], 0.75, 1e-6);
  EXPECT_NEAR(lBackBrick->GetAmbientColor().Get()[0], 0.5, 1e-6);
  const KFbxLayerElementTexture* lTextures = lBackMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(lTextures->GetDirectArray().GetAt(0)->GetRelativeFileName(), "IMAGE1.JPG");
  for (int p = 0; p < lBackMesh->GetPolygonCount(); ++p) EXPECT_EQ(lTextures->GetIndexArray().GetAt(p), 0) << p;
  EXPECT_EQ(lBack->GetMaterialCount(), 1);
}

// Relative image names stay relative (escaped as a URI has them, without
// the leading "./" a read leaves out); only an absolute name becomes a file
// URI. Each reads back as it is written.
TEST_F(ColladaWriterGeometryTest, ImageNamesStayRelativeOrBecomeFileUris) {
  const struct {
    const char* file;
    const char* written;
    const char* relative;  // the name read back relative to the document,
    const char* absolute;  // or the absolute one
  } kCases[] = {
      {"IMAGE1.JPG", "IMAGE1.JPG", "IMAGE1.JPG", nullptr},
      {".\\x.jpg", "x.jpg", "x.jpg", nullptr},
      {"././maps/y.jpg", "maps/y.jpg", "maps/y.jpg", nullptr},
      {"maps\\my wall.png", "maps/my%20wall.png", "maps/my wall.png", nullptr},
      {"100%#1:x.png", "100%25%231%3Ax.png", "100%#1:x.png", nullptr},
      {"C:\\maps\\wood.tif", "file:///C:/maps/wood.tif", nullptr, "C:/maps/wood.tif"},
      {"C|/maps/w.tif", "file:///C:/maps/w.tif", nullptr, "C:/maps/w.tif"},
      {"/tex/a b.png", "file:///tex/a%20b.png", nullptr, "/tex/a b.png"},
  };
  for (const auto& lCase : kCases) {
    KFbxMesh* lMesh = nullptr;
    KFbxScene* lScene = SignScene(lMesh);
    SetTexture(lMesh, "Paint", KFbxLayerElement::eDIFFUSE_TEXTURES, lCase.file);
    const std::string lText = Export(WriterOptions(), lScene);
    EXPECT_TRUE(Contains(lText, std::string("<init_from>") + lCase.written + "</init_from>")) << lCase.file;
    KFbxScene* lBack = ReadBack();
    KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
    ASSERT_NE(lBackMesh, nullptr);
    const KFbxLayerElementTexture* lTextures = lBackMesh->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(lTextures, nullptr) << lCase.file;
    const KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(0);
    if (lCase.relative) {
      EXPECT_STREQ(lTexture->GetRelativeFileName(), lCase.relative) << lCase.file;
    } else {
      EXPECT_STREQ(lTexture->GetFileName(), lCase.absolute) << lCase.file;
    }
  }
}

// An image made on another machine is named by the relative name it came
// with, one on this machine by its path from the written document; either
// reads back resolving from the document's folder. No file URI names a path
// that exists nowhere.
TEST_F(ColladaWriterGeometryTest, ImagesAreNamedFromTheDocumentsFolder) {
  const std::string lFolder = ::testing::TempDir() + "collada_images_" + std::to_string(getpid());
  std::filesystem::create_directories(lFolder + "/maps");
  const std::string lHere = lFolder + "/maps/here.png";
  std::ofstream(lHere) << "png";
  const struct {
    std::string file;
    const char* held;
    const char* written;
    const char* relative;  // read back
  } kCases[] = {
      {"D:/Dev/scenes/textures/checker.png", "textures\\checker.png", "textures/checker.png",
       "textures/checker.png"},
      {lHere, "elsewhere/here.png", "maps/here.png", "maps/here.png"},
      {lHere, nullptr, "maps/here.png", "maps/here.png"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.file);
    KFbxMesh* lMesh = nullptr;
    KFbxScene* lScene = SignScene(lMesh);
    KFbxTexture* lTexture =
        SetTexture(lMesh, "Paint", KFbxLayerElement::eDIFFUSE_TEXTURES, lCase.file.c_str());
    if (lCase.held) lTexture->SetRelativeFileName(lCase.held);
    // The document beside the maps folder.
    KFbxWriterCollada lWriter(*mManager);
    mPath = lFolder + "/scene.dae";
    ASSERT_TRUE(lWriter.FileCreate(mPath.c_str()));
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    ASSERT_TRUE(lWriter.Write(*lScene, lOptions));
    lWriter.FileClose();
    lOptions->Destroy();
    const std::string lText = FileText(mPath);
    EXPECT_TRUE(Contains(lText, std::string("<init_from>") + lCase.written + "</init_from>")) << lText;
    EXPECT_FALSE(Contains(lText, "file://"));
    KFbxScene* lBack = ReadBack();
    KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
    ASSERT_NE(lBackMesh, nullptr);
    const KFbxTexture* lRead = lBackMesh->GetLayer(0)->GetDiffuseTextures()->GetDirectArray().GetAt(0);
    EXPECT_STREQ(lRead->GetRelativeFileName(), lCase.relative);
    EXPECT_EQ(std::string(lRead->GetFileName()), lFolder + "/" + lCase.relative);
  }
  std::filesystem::remove_all(lFolder);
}

TEST_F(ColladaWriterGeometryTest, MaterialsAndTexturesRoundTrip) {
  KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "Shiny");
  lShiny->GetDiffuseColor().Set(fbxDouble3(1, 0.5, 0.25));
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "Matte");
  KFbxMesh* lMesh = AddMesh("Crate");
  SetMaterials(lMesh, {lShiny, lMatte}, {1, 0});
  SetTexture(lMesh, "Wood", KFbxLayerElement::eDIFFUSE_TEXTURES, "/tex/wood.png");
  Export();
  KFbxScene* lBack = ReadBack();
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  KFbxLayerElementMaterial* lMaterials = lBackMesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  // The quad is matte and the triangle shiny (the polygons come back in the
  // order of their groups).
  auto MaterialOf = [&](int pPolygon) -> std::string {
    int lIndex = lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON
                     ? lMaterials->GetIndexArray().GetAt(pPolygon)
                     : 0;
    return lMaterials->GetDirectArray().GetAt(lIndex)->GetName();
  };
  ASSERT_EQ(lBackMesh->GetPolygonCount(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(MaterialOf(p), lBackMesh->GetPolygonSize(p) == 4 ? "Matte" : "Shiny") << p;
  }
  for (int i = 0; i < lMaterials->GetDirectArray().GetCount(); ++i) {
    if (std::string(lMaterials->GetDirectArray().GetAt(i)->GetName()) != "Shiny") continue;
    KFbxSurfaceLambert* lBackShiny = dynamic_cast<KFbxSurfaceLambert*>(lMaterials->GetDirectArray().GetAt(i));
    ASSERT_NE(lBackShiny, nullptr);
    EXPECT_NEAR(lBackShiny->GetDiffuseColor().Get()[1], 0.5, 1e-6);
  }
  KFbxLayerElementTexture* lTextures = lBackMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  ASSERT_GE(lTextures->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(lTextures->GetDirectArray().GetAt(0)->GetFileName(), "/tex/wood.png");
}

// Fails the blocks of a large page and more (the geometry text's) from the
// second one on while armed.
int gLargeBlocks = 0;
bool gFailLargeBlocks = false;
void* FailingLargeMalloc(size_t pSize) {
  if (gFailLargeBlocks && pSize >= kLargePageSize && ++gLargeBlocks > 1) return nullptr;
  return std::malloc(pSize);
}

// A geometry whose text cannot be completed (the memory for it runs out
// half way) fails the write, with the reason, instead of leaving half an
// element in the document; the geometries written before it are whole.
TEST_F(ColladaWriterGeometryTest, AGeometryWhoseTextCannotBeCompletedFailsTheWrite) {
  AddMesh("Small");
  // A grid whose text is more than one block.
  const int kSide = 300;
  KFbxMesh* lGrid = KFbxMesh::Create(mManager, "");
  lGrid->InitControlPoints(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    lGrid->SetControlPointAt(KgeTVector(i % kSide, i / kSide, 0, 1), KgeTVector(), i);
  }
  for (int y = 0; y + 1 < kSide; ++y) {
    for (int x = 0; x + 1 < kSide; ++x) {
      lGrid->BeginPolygon();
      for (int lCorner : {y * kSide + x, y * kSide + x + 1, (y + 1) * kSide + x + 1, (y + 1) * kSide + x}) {
        lGrid->AddPolygon(lCorner);
      }
    }
  }
  AddNode("Grid")->SetNodeAttribute(lGrid);

  KFbxWriterCollada lWriter(*mManager);
  const std::string lPath = WriteTemporary("");
  ASSERT_TRUE(lWriter.FileCreate(lPath.c_str()));
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  gLargeBlocks = 0;
  gFailLargeBlocks = true;
  KSetAllocationHooks(&FailingLargeMalloc, nullptr, nullptr, nullptr);
  const bool lWritten = lWriter.Write(*mScene, lOptions);
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
  gFailLargeBlocks = false;
  lWriter.FileClose();
  lOptions->Destroy();
  EXPECT_FALSE(lWritten);
  EXPECT_GT(gLargeBlocks, 1);
  const std::string lMessage = lWriter.GetMessageText().Buffer();
  EXPECT_NE(lMessage.find("ERROR: Not enough memory for the text of geometry \"Grid"), std::string::npos)
      << lMessage;
  EXPECT_EQ(FileText(lPath).find("<geometry"), std::string::npos);
  // With the memory, the same scene is a whole document.
  const std::string lText = Export();
  EXPECT_NE(lText.find("<geometry id=\"Small-lib\""), std::string::npos);
  EXPECT_NE(lText.find("<geometry id=\"Grid-lib\""), std::string::npos);
}

// The normals of a mesh whose materials take turns over its polygons (so
// that its groups list the polygons in another order), by control point
// and by polygon vertex, each value at several points: each distinct value
// is written once, indexed as the corners are written, so that the
// document read back writes the same sources and indices again.
TEST_F(ColladaWriterGeometryTest, NormalsOfInterleavedGroupsAreWrittenAgainAlike) {
  for (int lMapping : {int(KFbxLayerElement::eBY_CONTROL_POINT), int(KFbxLayerElement::eBY_POLYGON_VERTEX)}) {
    SCOPED_TRACE(lMapping);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxNode* lNode = KFbxNode::Create(mManager, "Strip");
    lScene->GetRootNode()->AddChild(lNode);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(6);
    for (int i = 0; i < 6; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i / 2, i % 2, 0, 1);
    for (int p = 0; p < 4; ++p) {
      lMesh->BeginPolygon();
      for (int c : {p, p + 1, p + 2}) lMesh->AddPolygon(c);
    }
    lMesh->CreateLayer();
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(static_cast<KFbxLayerElement::EMappingMode>(lMapping));
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    const int lCount = lMapping == KFbxLayerElement::eBY_CONTROL_POINT ? 6 : 12;
    for (int i = 0; i < lCount; ++i) {
      lNormals->GetDirectArray().Add(KgeTVector(0.0, (lCount - 1 - i) % 3 * 0.25, 1.0, 0.0));
    }
    lMesh->GetLayer(0)->SetNormals(lNormals);
    lNode->SetNodeAttribute(lMesh);
    SetMaterials(lMesh, {KFbxSurfacePhong::Create(mManager, "Odd"), KFbxSurfaceLambert::Create(mManager, "Even")},
                 {1, 0, 1, 0});
    const std::string lFirst = Export(WriterOptions(), lScene);
    ASSERT_FALSE(lFirst.empty());
    // Three values, the first the one the first corner written uses (the
    // "Odd" group's first polygon, the second one).
    const char* lFirstValue = lMapping == KFbxLayerElement::eBY_CONTROL_POINT ? "0 0.25 1" : "0 0.5 1";
    EXPECT_TRUE(Contains(lFirst, std::string("Normal0-array\" count=\"9\">\n") + lFirstValue + "\n")) << lFirst;
    KFbxScene* lBack = ReadBack();
    const std::string lSecond = Export(WriterOptions(), lBack);
    const size_t lStart = lFirst.find("<library_geometries>");
    const size_t lEnd = lFirst.find("</library_geometries>");
    ASSERT_NE(lStart, std::string::npos);
    EXPECT_EQ(lSecond.substr(lSecond.find("<library_geometries>"), lEnd - lStart), lFirst.substr(lStart, lEnd - lStart));
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
