// Collada documents in the forms common exporters write: polylist meshes,
// id-reference arrays in skins and morphs, skins over morphs, textures bound
// through samplers and surfaces under symbols of their own, the primitives
// that are not read; controllers that cannot be read; what an import leaves
// in the manager.
#include "collada_test_util.h"

#include <map>

#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Each polygon's control point indices in corner order, so a comparison also catches a polygon
// that is turned round or starts at another corner.
std::vector<std::vector<int>> Polygons(const KFbxMesh* pMesh) {
  std::vector<std::vector<int>> lPolygons(static_cast<size_t>(pMesh->GetPolygonCount()));
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    for (int c = 0; c < pMesh->GetPolygonSize(p); ++c) lPolygons[p].push_back(pMesh->GetPolygonVertex(p, c));
  }
  return lPolygons;
}

// The value of a layer element at each polygon corner (through its index
// array when it has one).
std::vector<KgeVector2> CornerUVs(const KFbxLayerElementUV* pUVs) {
  std::vector<KgeVector2> lValues;
  // The index array alone sets the length: an element with no entries there gives an empty list,
  // which the size checks of the caller would show.
  for (int i = 0; i < pUVs->GetIndexArray().GetCount(); ++i) {
    lValues.push_back(pUVs->GetDirectArray().GetAt(pUVs->GetIndexArray().GetAt(i)));
  }
  return lValues;
}

// A cluster's points and weights, by point.
std::map<int, double> ExporterWeights(KFbxCluster* pCluster) {
  std::map<int, double> lWeights;
  for (int i = 0; i < pCluster->GetControlPointIndicesCount(); ++i) {
    // The order within the cluster plays no part in a comparison of maps. If a point came twice,
    // its last weight would stand.
    lWeights[pCluster->GetControlPointIndices()[i]] = pCluster->GetControlPointWeights()[i];
  }
  return lWeights;
}

// Null for a null mesh and for one without a skin. The cast holds because the deformer is asked
// for by its skin type.
KFbxSkin* SkinOf(KFbxMesh* pMesh) {
  return pMesh ? static_cast<KFbxSkin*>(pMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN)) : nullptr;
}

// The material of polygon p of a mesh's layer 0.
std::string MaterialOf(const KFbxMesh* pMesh, int pPolygon) {
  const KFbxLayerElementMaterial* lMaterials = pMesh->GetLayer(0)->GetMaterials();
  if (!lMaterials) return "";
  // Mapped by polygon, each polygon has an index entry of its own. In other modes entry 0 is taken
  // for the whole mesh, whatever pPolygon is.
  const int lKey = lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? pPolygon : 0;
  // Two steps: the index array gives a position in the direct array, and that holds the material.
  return lMaterials->GetDirectArray().GetAt(lMaterials->GetIndexArray().GetAt(lKey))->GetName();
}

// The texture of polygon p in layer 0's diffuse channel; "" for none.
std::string DiffuseTextureOf(const KFbxMesh* pMesh, int pPolygon) {
  const KFbxLayerElementTexture* lTextures = pMesh->GetLayer(0)->GetDiffuseTextures();
  // Fewer entries than polygons is no error here: a polygon past the end of the index array counts
  // as having no texture.
  if (!lTextures || pPolygon >= lTextures->GetIndexArray().GetCount()) return "";
  const int lIndex = lTextures->GetIndexArray().GetAt(pPolygon);
  // A negative index marks a polygon without a texture, so it must not be used to look into the
  // direct array.
  return lIndex < 0 ? "" : lTextures->GetDirectArray().GetAt(lIndex)->GetName();
}

// Polygons of three, four and five corners under two materials. The polygon order, the materials,
// the normals and both UV sets must all agree on the same 19 corners: 3 + 4 + 5 red and 4 + 3
// blue.
TEST_F(ColladaTest, PolylistMeshesReadEveryPolygonWithItsLayersAndMaterials) {
  ASSERT_TRUE(ReadFile(DataPath("polylist.dae")));
  KFbxNode* lPanel = mScene->FindNodeByName("Panel");
  ASSERT_NE(lPanel, nullptr);
  KFbxMesh* lMesh = lPanel->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 10);
  // A triangle, a quad and a pentagon of the red material, then a quad and a
  // triangle of the blue one.
  EXPECT_EQ(Polygons(lMesh), (std::vector<std::vector<int>>{
                                 {0, 1, 4}, {1, 2, 5, 4}, {4, 5, 9, 8, 7}, {3, 4, 7, 6}, {2, 9, 5}}));
  // The materials take the names the exporter gave them ("Red"), not their
  // ids ("Red-material").
  const char* const kMaterials[] = {"Red", "Red", "Red", "Blue", "Blue"};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(MaterialOf(lMesh, p), kMaterials[p]) << p;
  // The casts check the shading model as well as the presence of the material: Red must be a Phong
  // surface and Blue a Lambert one, or the pointer is null.
  auto* lRed = dynamic_cast<KFbxSurfacePhong*>(mScene->FindMaterialByName("Red"));
  ASSERT_NE(lRed, nullptr);
  // 0.8 has no exact binary form, hence the tolerance.
  EXPECT_NEAR(lRed->GetDiffuseColor().Get()[0], 0.8, 1e-6);
  auto* lBlue = dynamic_cast<KFbxSurfaceLambert*>(mScene->FindMaterialByName("Blue"));
  ASSERT_NE(lBlue, nullptr);
  EXPECT_NEAR(lBlue->GetDiffuseColor().Get()[2], 0.8, 1e-6);

  // One normal per corner: up on the red polygons, down on the blue ones.
  const KFbxLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
  ASSERT_NE(lNormals, nullptr);
  EXPECT_EQ(lNormals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 19);
  // Corners 0 to 11 are those of the red polygons, 12 to 18 those of the blue ones. A reader that
  // lost count between the two lists would mix up the signs.
  for (int c = 0; c < 19; ++c) EXPECT_EQ(lNormals->GetDirectArray().GetAt(c)[2], c < 12 ? 1.0 : -1.0) << c;

  // Two UV sets in two layers, one value per corner.
  ASSERT_GE(lMesh->GetLayerCount(), 2);
  const KFbxLayerElementUV* lFirst = lMesh->GetLayer(0)->GetUVs();
  const KFbxLayerElementUV* lSecond = lMesh->GetLayer(1)->GetUVs();
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  // The expected entry of the value tables for each corner, in polygon order. Corner 11, the fifth
  // of the pentagon, has entry 0 in kFirst and so the UV (0, 0). kSecond simply runs 0, 1, 2 over
  // and over.
  const std::vector<int> kFirst = {0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 1, 2, 3, 3, 2, 1};
  const std::vector<int> kSecond = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
  const double kFirstValues[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double kSecondValues[3][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}};
  std::vector<KgeVector2> lFirstUVs = CornerUVs(lFirst), lSecondUVs = CornerUVs(lSecond);
  ASSERT_EQ(lFirstUVs.size(), 19u);
  ASSERT_EQ(lSecondUVs.size(), 19u);
  // Compares the values and not the indices, so the reader is free to store the UVs in another
  // order as long as each corner gets the right one.
  for (size_t c = 0; c < 19; ++c) {
    EXPECT_EQ(lFirstUVs[c][0], kFirstValues[kFirst[c]][0]) << c;
    EXPECT_EQ(lFirstUVs[c][1], kFirstValues[kFirst[c]][1]) << c;
    EXPECT_EQ(lSecondUVs[c][0], kSecondValues[kSecond[c]][0]) << c;
    EXPECT_EQ(lSecondUVs[c][1], kSecondValues[kSecond[c]][1]) << c;
  }
}

// A polylist mesh of five points whose corners each give their vertex and a
// UV index.
std::string PolylistDocument(const std::string& pVcount, const std::string& pP) {
  // Each corner in pP takes two numbers, the vertex at offset 0 and the UV at offset 1. The count
  // attribute is 9 in each document, whatever pVcount holds, so the polygons expected by the tests
  // can come from the vcount list alone.
  return ColladaTest::Document(
      "<library_geometries><geometry id='g'><mesh>"
      "<source id='pos'><float_array>0 0 0 1 0 0 1 1 0 0 1 0 2 0 0</float_array>"
      "<technique_common><accessor count='5' stride='3'/></technique_common></source>"
      "<source id='uv'><float_array>0 0 1 1</float_array>"
      "<technique_common><accessor count='2' stride='2'/></technique_common></source>"
      "<vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>"
      "<polylist material='m' count='9'><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/><vcount>" +
      pVcount + "</vcount><p>" + pP +
      "</p></polylist></mesh></geometry></library_geometries>"
      "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'/></node>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
}

TEST_F(ColladaTest, PolylistCountsThatCannotBeFilledDropTheirPolygonsWithAWarning) {
  // Seven corners with the vertices 0 1 2 3, then 1 4 2; every second number is a UV index. The
  // counts "4 3" use them up exactly.
  const std::string kQuadAndTriangle = "0 0 1 1 2 0 3 1 1 0 4 1 2 0";
  const char kDropped[] =
      "Warning: <polylist> of mesh \"g\": polygons whose <vcount> has no corners or runs past <p> were dropped";
  // With "4 4" the second polygon needs corners 5 to 8 of seven and is dropped. With "8 3" the
  // first runs past the end, and the 3 after it gives no polygon either. Counts of -3 and 0 take
  // no corners, so in "-3 4 0 3" the 4 still starts at the first one. The largest 32-bit count
  // must not overflow the position.
  const struct {
    std::string vcount;
    std::string p;
    std::vector<std::vector<int>> polygons;
    bool warned;
  } kCases[] = {
      {"4 3", kQuadAndTriangle, {{0, 1, 2, 3}, {1, 4, 2}}, false},
      // Corners past the counts are not read.
      {"4", kQuadAndTriangle, {{0, 1, 2, 3}}, false},
      {"4 4", kQuadAndTriangle, {{0, 1, 2, 3}}, true},
      {"8 3", kQuadAndTriangle, {}, true},
      {"2147483647 3", kQuadAndTriangle, {}, true},
      {"-3 4 0 3", kQuadAndTriangle, {{0, 1, 2, 3}, {1, 4, 2}}, true},
      {"", kQuadAndTriangle, {}, false},
      // A last corner short of its UV index is no corner.
      {"4 3", "0 0 1 1 2 0 3 1 1 0 4 1 2", {{0, 1, 2, 3}}, true},
  };
  for (const auto& lCase : kCases) {
    // The cases share one list of reports and give the same warning, so just the texts added after
    // this count may be searched.
    const size_t lBefore = mReports->Texts().size();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(PolylistDocument(lCase.vcount, lCase.p)), lScene)) << lCase.vcount;
    KFbxMesh* lMesh = lScene->FindNodeByName("n")->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    // Dropping a polygon must leave those before it whole, and must not keep part of its corners.
    EXPECT_EQ(Polygons(lMesh), lCase.polygons) << lCase.vcount;
    bool lWarned = false;
    for (size_t i = lBefore; i < mReports->Texts().size(); ++i) lWarned = lWarned || mReports->Texts()[i] == kDropped;
    EXPECT_EQ(lWarned, lCase.warned) << lCase.vcount;
    // One UV index per corner read.
    const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    // Even a mesh that lost all its polygons keeps its UV element, with an empty index array.
    ASSERT_NE(lUVs, nullptr);
    // A dropped polygon must not leave its UV indices behind, or those of later corners would
    // shift.
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), lMesh->GetPolygonVertexCount()) << lCase.vcount;
    lScene->Destroy();
  }
}

TEST_F(ColladaTest, PolylistsComeAfterPolygonsAndBeforeTriangles) {
  // One triangle whose corners are the vertices 1, 4 and 2, with the UV indices 0, 1 and 0 between
  // them.
  std::string lText = PolylistDocument("3", "1 0 4 1 2 0");
  // The text now holds triangles, polylist and polygons in that order, and the expected result is
  // the reverse. The reader goes by the kind of primitive and not by the place in the document.
  lText.replace(lText.find("<polylist"), 0,
                "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>");
  lText.replace(lText.find("</mesh>"), 0, "<polygons><input semantic='VERTEX' source='#v'/><p>3 2 1 0</p></polygons>");
  ASSERT_TRUE(ReadText(lText));
  EXPECT_EQ(Polygons(mScene->FindNodeByName("n")->GetMesh()),
            (std::vector<std::vector<int>>{{3, 2, 1, 0}, {1, 4, 2}, {0, 1, 2}}));
}

// The skin names its joints by id references instead of names. Links, weights and bind pose must
// come out as they do for joints given by name.
TEST_F(ColladaTest, SkinWithIdReferenceJointsOverAPolylistMesh) {
  ASSERT_TRUE(ReadFile(DataPath("skin_idref.dae")));
  KFbxNode* lBody = mScene->FindNodeByName("Body");
  ASSERT_NE(lBody, nullptr);
  KFbxMesh* lMesh = lBody->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(Polygons(lMesh), (std::vector<std::vector<int>>{{0, 1, 3, 2}, {2, 3, 5, 4}}));
  EXPECT_EQ(MaterialOf(lMesh, 0), "Skin");
  KFbxSkin* lSkin = SkinOf(lMesh);
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  KFbxNode* lBone1 = mScene->FindNodeByName("Bone1");
  KFbxNode* lBone2 = mScene->FindNodeByName("Bone2");
  // Both bones are needed below: their names are read for messages and Bone2's place in the pose
  // is used as an index.
  ASSERT_NE(lBone2, nullptr);
  EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), lBone1);
  EXPECT_EQ(lSkin->GetCluster(1)->GetLink(), lBone2);
  // Points 0 and 1 belong wholly to Bone1, 4 and 5 to Bone2, and 2 and 3 half to each. The weights
  // of each point add up to 1 over the two clusters.
  EXPECT_EQ(ExporterWeights(lSkin->GetCluster(0)), (std::map<int, double>{{0, 1.0}, {1, 1.0}, {2, 0.5}, {3, 0.5}}));
  EXPECT_EQ(ExporterWeights(lSkin->GetCluster(1)), (std::map<int, double>{{2, 0.5}, {3, 0.5}, {4, 1.0}, {5, 1.0}}));
  // Bone2 was bound one unit up.
  KgeMatrix lLink;
  lSkin->GetCluster(1)->GetTransformLinkMatrix(lLink);
  // Entries 12 to 14 of the matrix hold the translation, so 13 is its Y. The pose below must hold
  // the same height for the bone.
  EXPECT_NEAR(lLink.m[13], 1.0, 1e-6);
  // The bind pose holds the mesh's node and both bones.
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  KFbxPose* lPose = mScene->GetPose(0);
  EXPECT_TRUE(lPose->IsBindPose());
  for (KFbxNode* lNode : {lBody, lBone1, lBone2}) EXPECT_GE(lPose->Find(lNode), 0) << lNode->GetName();
  EXPECT_NEAR(lPose->GetMatrix(lPose->Find(lBone2)).m[13], 1.0, 1e-6);
}

TEST_F(ColladaTest, MorphWithIdReferenceTargetsIsOneMeshWithTwoShapes) {
  ASSERT_TRUE(ReadFile(DataPath("morph_idref.dae")));
  // The target meshes must not turn into nodes of their own: they live on as shapes of the one
  // mesh.
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lMesh = mScene->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetShapeCount(), 2);
  EXPECT_STREQ(lMesh->GetShapeName(0), "FaceSmile");
  EXPECT_STREQ(lMesh->GetShapeName(1), "FaceFrown");
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 25.0);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(1), 50.0);
  EXPECT_FALSE(HasReport("Warning: Badly formed mesh or shape; Could not convert shape normals to polygon vertex."));
  // The mesh keeps the points its corners share (its normals are the same
  // at every corner of a point: they go per point), and so does each shape:
  // point 2 moved up in the smile, point 3 down in the frown.
  ASSERT_EQ(lMesh->GetControlPointsCount(), 5);
  ASSERT_NE(lMesh->GetLayer(0)->GetNormals(), nullptr);
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  // One normal for each of the five points. Normals per corner would have forced the mesh to split
  // its shared points.
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 5);
  // Index 1 is the height. All five points are compared with the base mesh, so this also shows
  // that a shape moves no point but its own: 2 in the first shape, 3 in the second.
  for (int p = 0; p < 5; ++p) {
    // Stops before the loop reads a point the first shape does not have.
    ASSERT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), 5);
    EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[p][1], p == 2 ? 1.5 : lMesh->GetControlPoints()[p][1]) << p;
    EXPECT_EQ(lMesh->GetShape(1)->GetControlPoints()[p][1], p == 3 ? 0.5 : lMesh->GetControlPoints()[p][1]) << p;
  }
}

// Cluster weights name points by index. If the morph split the mesh into a point per corner, six
// instead of four, the weights of the skin would land on the wrong points.
TEST_F(ColladaTest, SkinOverAMorphWeighsTheSharedPoints) {
  ASSERT_TRUE(ReadFile(DataPath("skin_over_morph.dae")));
  KFbxMesh* lMesh = mScene->FindNodeByName("Arm")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 100.0);
  // The polygons 0 1 2 | 2 1 3 keep their shared points.
  ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
  KFbxSkin* lSkin = SkinOf(lMesh);
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), mScene->FindNodeByName("Shoulder"));
  EXPECT_EQ(lSkin->GetCluster(1)->GetLink(), mScene->FindNodeByName("Elbow"));
  // Point 1 is shared half and half by the two joints, so it appears in both maps. Points 2 and 3
  // belong to the elbow alone.
  EXPECT_EQ(ExporterWeights(lSkin->GetCluster(0)), (std::map<int, double>{{0, 1.0}, {1, 0.5}}));
  EXPECT_EQ(ExporterWeights(lSkin->GetCluster(1)), (std::map<int, double>{{1, 0.5}, {2, 1.0}, {3, 1.0}}));

  // A morph that cannot be read: the skin deforms the mesh it was made for.
  std::string lText = FileText(DataPath("skin_over_morph.dae"));
  // The 25 characters are the count, the value and the closing tag. The array now declares and
  // holds two weights, and the warning below shows that its source is no longer accepted.
  lText.replace(lText.find("count=\"1\">1</float_array>"), 25, "count=\"2\">1 1</float_array>");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadFile(WriteTemporary(lText), lScene));
  EXPECT_TRUE(HasReport("Warning: controller ArmShape-morph not read (reading array in <source>: "
                        "#ArmShape-morph-weights): its instances get the geometry it deforms"));
  // lMesh now points into the second scene. The nodes have the same names in both, so the lookup
  // must go through lScene.
  lMesh = lScene->FindNodeByName("Arm")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetShapeCount(), 0);
  ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
  ASSERT_NE(SkinOf(lMesh), nullptr);
  // The same weights as with the morph in place: giving up the morph takes the shape away and
  // leaves the skin as it was.
  EXPECT_EQ(ExporterWeights(SkinOf(lMesh)->GetCluster(0)), (std::map<int, double>{{0, 1.0}, {1, 0.5}}));
}

// The texture is reached through the parameters of the effect, and the mesh uses a material symbol
// instead of the material's own name.
TEST_F(ColladaTest, SamplerBoundTextureReachesTheMeshUnderItsOwnSymbol) {
  ASSERT_TRUE(ReadFile(DataPath("textured.dae")));
  KFbxMesh* lMesh = mScene->FindNodeByName("Wall")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(MaterialOf(lMesh, 0), "lambert2");
  const KFbxLayerElementTexture* lTextures = lMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  // One texture object serves both polygons, and the scene's count below shows that no second copy
  // was made.
  ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
  EXPECT_EQ(DiffuseTextureOf(lMesh, 0), DiffuseTextureOf(lMesh, 1));
  KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(0);
  // The image's name is a URI: its escapes are read.
  EXPECT_STREQ(lTexture->GetFileName(), "C:/maps/brick wall.png");
  EXPECT_EQ(lTexture->GetBlendMode(), 0);
  EXPECT_EQ(mScene->GetTextureCount(), 1);
}

// An effect whose diffuse texture is named pTexture, over the image "img"
// and the parameters pParameters; a mesh of one triangle of symbol "SYM"
// bound to the effect's material "mat".
std::string TexturedDocument(const std::string& pParameters, const std::string& pTexture) {
  // The parameters go before the technique that uses them. pTexture is written as the texture
  // attribute, so it can name a sampler, a surface or the image itself. The triangle has no UVs,
  // as the tests look at which texture is bound and not at how it is mapped.
  return ColladaTest::Document(
      "<library_images><image id='img'><init_from>./wood.png</init_from></image></library_images>"
      "<library_effects><effect id='fx'><profile_COMMON>" +
      pParameters + "<technique sid='common'><phong><diffuse><texture texture='" + pTexture +
      "' texcoord='UV'/></diffuse></phong></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id='mat'><instance_effect url='#fx'/></material></library_materials>" +
      ColladaTest::TriangleGeometry("<triangles material='SYM'><input semantic='VERTEX' source='#v'/><p>0 1 2</p>"
                                    "</triangles>") +
      "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'><bind_material>"
      "<technique_common><instance_material symbol='SYM' target='#mat'/></technique_common></bind_material>"
      "</instance_geometry></node></visual_scene></library_visual_scenes>"
      "<scene><instance_visual_scene url='#s'/></scene>");
}

TEST_F(ColladaTest, TexturesResolveThroughSamplersAndSurfacesOrImageIds) {
  // The chain runs from the sampler "samp" to the surface "surf" and on to the image "img". Each
  // link is text inside an element, so a case can leave out, reorder or break one of them.
  const std::string kSurface = "<newparam sid='surf'><surface type='2D'><init_from>img</init_from></surface></newparam>";
  const std::string kSampler = "<newparam sid='samp'><sampler2D><source>surf</source></sampler2D></newparam>";
  // An attribute must name a sampler or an image: "surf" fails although its image exists. A chain
  // also fails when the sampler or the surface is absent, or when the surface names an unknown
  // image. A sampler that names itself must end as not found and not go round for ever.
  const struct {
    std::string parameters;
    const char* texture;
    bool found;
  } kCases[] = {
      {kSurface + kSampler, "samp", true},
      {kSampler + kSurface, "samp", true},
      // Parameters whose texts carry blanks.
      {"<newparam sid='surf'><surface type='2D'><init_from> img\n</init_from></surface></newparam>"
       "<newparam sid='samp'><sampler2D><source>\n surf </source></sampler2D></newparam>",
       "samp", true},
      {"", "img", true},
      {kSurface + kSampler, "surf", false},
      {kSampler, "samp", false},
      {kSurface, "samp", false},
      {"<newparam sid='samp'><sampler2D><source>samp</source></sampler2D></newparam>", "samp", false},
      {"<newparam sid='surf'><surface type='2D'><init_from>nothing</init_from></surface></newparam>" + kSampler,
       "samp", false},
  };
  for (const auto& lCase : kCases) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    const size_t lBefore = mReports->Texts().size();
    ASSERT_TRUE(ReadFile(WriteTemporary(TexturedDocument(lCase.parameters, lCase.texture)), lScene))
        << lCase.parameters;
    KFbxMesh* lMesh = lScene->FindNodeByName("n")->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    // The material stays bound to the mesh whether or not its texture was found.
    EXPECT_EQ(MaterialOf(lMesh, 0), "mat");
    const KFbxLayerElementTexture* lTextures = lMesh->GetLayer(0)->GetDiffuseTextures();
    // Without a texture the layer must have no texture element at all, not an empty one.
    EXPECT_EQ(lTextures != nullptr, lCase.found) << lCase.parameters;
    if (lTextures) {
      ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
      // The texture takes its name from the attribute, so it is "samp" when reached through the
      // sampler and "img" when the image is named directly.
      EXPECT_EQ(DiffuseTextureOf(lMesh, 0), lCase.texture);
      // The document writes ./wood.png; the leading "./" is not kept.
      EXPECT_STREQ(lTextures->GetDirectArray().GetAt(0)->GetRelativeFileName(), "wood.png");
    }
    std::vector<std::string> lTexts = mReports->Texts();
    // Removes the texts of earlier cases, which may hold the same warning: three of the failing
    // cases before the last name "samp".
    lTexts.erase(lTexts.begin(), lTexts.begin() + static_cast<long>(lBefore));
    // The warning names the attribute as written, not the parameter at which the chain broke off.
    const bool lWarned = std::find(lTexts.begin(), lTexts.end(), "Warning: Image not found: " + std::string(lCase.texture)) !=
                         lTexts.end();
    EXPECT_EQ(lWarned, !lCase.found) << lCase.parameters;
  }
}

// Textures follow the material a symbol is bound to, not a material the
// symbol happens to be named after.
TEST_F(ColladaTest, TextureBindingsFollowTheMaterialTheSymbolStandsFor) {
  std::string lText = TexturedDocument("", "img");
  // A second image, used by a second effect, whose material gets the id SYM. That is the very
  // symbol the mesh uses for mat, so looking the symbol up as a material id would give the wrong
  // material and the texture "other".
  lText.replace(lText.find("<image id='img'>"), 0, "<image id='other'><init_from>./stone.png</init_from></image>");
  lText.replace(lText.find("</library_effects>"), 0,
                "<effect id='fx2'><profile_COMMON><technique sid='common'><lambert><diffuse>"
                "<texture texture='other' texcoord='UV'/></diffuse></lambert></technique></profile_COMMON></effect>");
  lText.replace(lText.find("</library_materials>"), 0, "<material id='SYM'><instance_effect url='#fx2'/></material>");
  ASSERT_TRUE(ReadText(lText));
  KFbxMesh* lMesh = mScene->FindNodeByName("n")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(MaterialOf(lMesh, 0), "mat");
  // The texture has to follow the same binding as the material: img belongs to the effect of mat.
  EXPECT_EQ(DiffuseTextureOf(lMesh, 0), "img");

  // A second triangle of a symbol bound to a material without texture.
  lText = TexturedDocument("", "img");
  lText.replace(lText.find("</library_materials>"), 0,
                "<material id='plain'><instance_effect url='#fx0'/></material>");
  lText.replace(lText.find("<effect id='fx'>"), 0,
                "<effect id='fx0'><profile_COMMON><technique sid='common'><lambert/></technique></profile_COMMON>"
                "</effect>");
  // Goes in after the first triangles, so polygon 0 keeps the symbol SYM and polygon 1 has BARE.
  lText.replace(lText.find("</mesh>"), 0,
                "<triangles material='BARE'><input semantic='VERTEX' source='#v'/><p>2 1 0</p></triangles>");
  lText.replace(lText.find("</technique_common></bind_material>"), 0,
                "<instance_material symbol='BARE' target='#plain'/>");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadFile(WriteTemporary(lText), lScene));
  lMesh = lScene->FindNodeByName("n")->GetMesh();
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  EXPECT_EQ(MaterialOf(lMesh, 0), "mat");
  EXPECT_EQ(MaterialOf(lMesh, 1), "plain");
  EXPECT_EQ(DiffuseTextureOf(lMesh, 0), "img");
  // The mesh has a texture element because of polygon 0. Polygon 1 must be marked as having none
  // and not take over its neighbour's.
  EXPECT_EQ(DiffuseTextureOf(lMesh, 1), "");
}

// The strip over 0 1 2 3 4 gives 0 1 2, then 2 1 3 and 2 3 4: every second triangle swaps its
// first two corners, or it would face the other way. The fan around point 1 gives 1 6 7, 1 7 3 and
// 1 3 0.
TEST_F(ColladaTest, EachPrimitiveKindNotReadIsNamedOnceAndTheRestIsRead) {
  ASSERT_TRUE(ReadFile(DataPath("primitives.dae")));
  KFbxMesh* lMesh = mScene->FindNodeByName("Mixed")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  // The polygons (the one with holes by its outline), the triangles, then
  // the strip and the fan cut into triangles facing the same way.
  EXPECT_EQ(Polygons(lMesh), (std::vector<std::vector<int>>{{6, 8, 9, 7},
                                                            {0, 6, 7, 5, 4},
                                                            {0, 1, 2},
                                                            {0, 1, 2},
                                                            {2, 1, 3},
                                                            {2, 3, 4},
                                                            {1, 6, 7},
                                                            {1, 7, 3},
                                                            {1, 3, 0}}));
  for (const char* lText : {"Warning: <lines> of mesh \"Mixed-mesh\" not read: lines are not supported",
                            "Warning: <linestrips> of mesh \"Mixed-mesh\" not read: lines are not supported",
                            "Warning: <ph> of mesh \"Mixed-mesh\": the holes of its polygons were not read"}) {
    // Exactly one line for each kind, however many such elements the mesh has.
    EXPECT_EQ(CountReports(lText), 1) << lText;
  }
}

TEST_F(ColladaTest, AFailedImportSaysWhyThroughTheImporter) {
  std::string lText = FileText(DataPath("polylist.dae"));
  // The ten characters replaced are the count alone; the stride is part of the search so that the
  // accessor of the positions is found. It then asks for one point more than the array holds.
  lText.replace(lText.find("count=\"10\" stride=\"3\""), 10, "count=\"11\"");
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  // The format is given to the importer before Initialize opens the document.
  lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension("dae"));
  ASSERT_TRUE(lImporter->Initialize(WriteTemporary(lText).c_str()));
  EXPECT_FALSE(lImporter->Import(*mScene));
  EXPECT_EQ(lImporter->GetLastErrorID(), KFbxIO::eFileCorrupted);
  // The importer's single error string joins the general line and the cause, in that order. The
  // notification reports them as separate lines, each marked as an error.
  EXPECT_STREQ(lImporter->GetLastErrorString(),
               "Unable to parse xml/dae file\nreading array in <source>: #Panel-mesh-positions");
  // The notification keeps every line.
  EXPECT_TRUE(HasReport("ERROR: reading array in <source>: #Panel-mesh-positions"));
  EXPECT_TRUE(HasReport("ERROR: Unable to parse xml/dae file\n"));
  lImporter->Destroy();
}

// Every fixture, and documents failing at each stage, read with one manager:
// once the scene is destroyed the manager holds what it held before.
TEST_F(ColladaTest, NoObjectOutlivesTheSceneAnImportFilled) {
  std::vector<std::string> lPaths;
  for (const char* lName : {"minimal.dae", "small.dae", "scene.dae", "rig.dae", "polylist.dae", "skin_idref.dae",
                            "morph_idref.dae", "skin_over_morph.dae", "textured.dae", "primitives.dae"}) {
    lPaths.push_back(DataPath(lName));
  }
  const std::string lRig = FileText(DataPath("rig.dae"));
  // Replaces the first match. If the text is not found, the failed check says so and the text
  // comes back unchanged, where a plain replace would throw.
  auto Replaced = [&](const std::string& pText, const std::string& pFrom, const std::string& pTo) {
    std::string lText = pText;
    EXPECT_NE(lText.find(pFrom), std::string::npos) << pFrom;
    if (lText.find(pFrom) != std::string::npos) lText.replace(lText.find(pFrom), pFrom.size(), pTo);
    return lText;
  };
  // Failing after the libraries, after the scene was filled, in the
  // animations, and half a document.
  lPaths.push_back(WriteTemporary(Replaced(lRig, "<scene>", "<library_nodes/><scene><instance_visual_scene url='#x'/>")));
  lPaths.push_back(WriteTemporary(Replaced(lRig, "</COLLADA>", "<extra/></COLLADA>")));
  lPaths.push_back(WriteTemporary(Replaced(lRig, "target=\"mw(0)\"", "target=\"nothing(0)\"")));
  lPaths.push_back(WriteTemporary(lRig.substr(0, lRig.size() / 2)));
  // Asks for six UVs where the array was declared for five, so this one fails while a geometry is
  // being read.
  lPaths.push_back(WriteTemporary(Replaced(FileText(DataPath("textured.dae")),
                                           "<accessor source=\"#WallShape-map1-array\" count=\"5\"",
                                           "<accessor source=\"#WallShape-map1-array\" count=\"6\"")));

  // Taken before the first scene is made, so after each import and clean-up the count must be back
  // at exactly this number.
  const int lObjects = mManager->GetSrcObjectCount();
  // The second round reads each document after all the failing ones, so anything a failed read
  // left behind in the manager would show there too.
  for (int lRound = 0; lRound < 2; ++lRound) {
    for (const std::string& lPath : lPaths) {
      KFbxScene* lScene = KFbxScene::Create(mManager, "");
      KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
      lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension("dae"));
      ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lPath;
      // The result is ignored on purpose: several of the documents have to fail, and the count
      // must hold either way.
      lImporter->Import(*lScene);
      // The importer goes first and the scene after it. Both are made in the manager, so both must
      // be gone before the objects are counted.
      lImporter->Destroy();
      lScene->Destroy();
      EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << lPath;
      // Through the reader alone, and into a scene read into before.
      KFbxReaderCollada lReader(*mManager);
      lScene = KFbxScene::Create(mManager, "");
      ReadWith(lReader, lPath, lScene);
      // The second read finds the scene already filled, or partly filled by a failure. Whatever
      // becomes of the earlier objects, destroying the scene must take all of them along.
      ReadWith(lReader, lPath, lScene);
      lScene->Destroy();
      // lReader is still alive at this point, so the count also shows that the reader itself
      // leaves no object in the manager.
      EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << lPath;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
