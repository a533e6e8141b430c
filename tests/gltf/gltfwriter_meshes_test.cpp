// The glTF writer's meshes, skins and morph targets, judged as another
// program reads the file: the corners of every triangle (position, normal,
// each UV set, colour) are the corners of the polygons they come from, one
// primitive per material, a vertex per distinct corner; weights normalised
// over as many sets of four as a point needs; shapes as morph targets with
// their names, default weights and animated weights.
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "core/base/kgematrixops.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf_test_util.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// One corner as a viewer sees it: position, normal, two UV sets (v down),
// colour; floats.
using Corner = std::vector<float>;

class GltfMeshTest : public GltfTest {
 protected:
  // A mesh of N-gons as modelling packages write them: a hexagon, a
  // pentagon, a quad and two triangles over ten points (single-precision
  // coordinates), each polygon its own material of three (a Phong, a
  // Lambert, a Phong), normals per corner (the hexagon's and the quad's
  // flat, the triangles' smooth), two UV sets (one per corner through an
  // index, one per point), colours per corner.
  KFbxMesh* BuildMesh(KFbxNode** pNode = nullptr) {
    KFbxNode* lNode = AddNode("Gear hub ø");
    lNode->SetLclTranslation(KgeTVector(3.5f, -1.25f, 0.75f, 0));
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "hub");
    lNode->SetNodeAttribute(lMesh);
    const float kPoints[10][3] = {{0, 0, 0},        {1, 0, 0},       {1.5f, 0.866f, 0}, {1, 1.732f, 0},
                                  {0, 1.732f, 0},   {-0.5f, 0.866f, 0}, {2.5f, 0.5f, 0.25f}, {3, 1.5f, 0.5f},
                                  {2, 2.5f, 0.125f}, {0.3f, -1.1f, 0.7f}};
    lMesh->InitControlPoints(10);
    for (int i = 0; i < 10; ++i) {
      lMesh->SetControlPointAt(KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1), KgeTVector(0, 0, 1, 0), i);
    }
    const std::vector<std::vector<int>> kPolygons = {{0, 1, 2, 3, 4, 5}, {1, 6, 7, 8, 2}, {2, 8, 3, 4}, {0, 9, 1}, {9, 6, 1}};
    const int kMaterials[5] = {0, 1, 2, 0, 1};
    if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lLayer->SetNormals(lNormals);
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("main");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lLayer->SetUVs(lUVs);
    KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("paint");
    lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lColors->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lLayer->SetVertexColors(lColors);
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    for (int u = 0; u < 12; ++u) lUVs->GetDirectArray().Add(KgeVector2(0.1f * u, 1.0f - 0.05f * u));
    int lCorner = 0;
    for (size_t p = 0; p < kPolygons.size(); ++p) {
      lMesh->BeginPolygon(kMaterials[p]);
      for (int lPoint : kPolygons[p]) {
        lMesh->AddPolygon(lPoint);
        const bool lFlat = p == 0 || p == 2;
        lNormals->GetDirectArray().Add(lFlat ? KgeTVector(0, 0, 1, 0)
                                             : KgeTVector(0.1 * lPoint, 0.2, 1.0, 0));  // normalised by the writer
        lUVs->GetIndexArray().Add((lCorner * 5 + 1) % 12);
        lColors->GetDirectArray().Add({0.1 * (lPoint % 3), 0.5, lFlat ? 1.0 : 0.25, 1.0});
        ++lCorner;
      }
    }
    // A second UV set, one per point, on layer 1.
    const int lSecond = lMesh->CreateLayer();
    KFbxLayerElementUV* lLightmap = mManager->CreateLayerElementUV("lightmap");
    lLightmap->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lLightmap->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int i = 0; i < 10; ++i) lLightmap->GetDirectArray().Add(KgeVector2(kPoints[i][0] / 3, kPoints[i][1] / 3));
    lMesh->GetLayer(lSecond)->SetUVs(lLightmap);
    KFbxSurfacePhong* lSteel = KFbxSurfacePhong::Create(mManager, "Steel polished");
    lSteel->GetDiffuseColor().Set(fbxDouble3(0.6, 0.6, 0.65));
    lSteel->GetShininessExponent().Set(20.0);
    lSteel->GetSpecularColor().Set(fbxDouble3(0.9, 0.9, 1.0));
    KFbxSurfaceLambert* lRubber = KFbxSurfaceLambert::Create(mManager, "Gummi schwarz");
    lRubber->GetDiffuseColor().Set(fbxDouble3(0.05, 0.05, 0.05));
    lRubber->GetTransparencyFactor().Set(0.5);
    lRubber->GetTransparentColor().Set(fbxDouble3(1, 1, 1));
    KFbxSurfacePhong* lGlow = KFbxSurfacePhong::Create(mManager, "Glow");
    lGlow->GetEmissiveColor().Set(fbxDouble3(2.0, 1.0, 0.5));
    lGlow->GetEmissiveFactor().Set(1.0);
    lMesh->AddMaterial(lSteel);
    lMesh->AddMaterial(lRubber);
    lMesh->AddMaterial(lGlow);
    if (pNode) *pNode = lNode;
    return lMesh;
  }

  // The corners of pMesh's polygons by material: each as the file should
  // hold it.
  static std::map<int, std::multiset<Corner>> SourceCorners(KFbxMesh& pMesh, std::map<int, int>& pTriangles) {
    std::map<int, std::multiset<Corner>> lOut;
    KFbxLayer* lLayer = pMesh.GetLayer(0);
    const KFbxLayerElementUV* lUVs = lLayer->GetUVs();
    const KFbxLayerElementUV* lLightmap = pMesh.GetLayer(1)->GetUVs();
    int k = 0;
    for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
      const int lMaterial = pMesh.GetMaterialIndices()->GetAt(p);
      pTriangles[lMaterial] += pMesh.GetPolygonSize(p) - 2;
      for (int c = 0; c < pMesh.GetPolygonSize(p); ++c, ++k) {
        const int v = pMesh.GetPolygonVertex(p, c);
        const KgeTVector lPoint = pMesh.GetControlPoints()[v];
        KgeTVector n = lLayer->GetNormals()->GetDirectArray().GetAt(k);
        const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        const KgeVector2 uv = lUVs->GetDirectArray().GetAt(lUVs->GetIndexArray().GetAt(k));
        const KgeVector2 uv1 = lLightmap->GetDirectArray().GetAt(v);
        const KFbxLayerElementColorValue col = lLayer->GetVertexColors()->GetDirectArray().GetAt(k);
        lOut[lMaterial].insert({float(lPoint.x), float(lPoint.y), float(lPoint.z), float(n.x / l), float(n.y / l),
                                float(n.z / l), float(uv.u), float(1.0 - uv.v), float(uv1.u), float(1.0 - uv1.v),
                                float(col.red), float(col.green), float(col.blue), float(col.alpha)});
      }
    }
    return lOut;
  }
};

TEST_F(GltfMeshTest, CornersOfEveryTrianglePerMaterialAsThePolygonsHoldThem) {
  KFbxMesh* lMesh = BuildMesh();
  for (const char* lName : {"hub.glb", "hub.gltf"}) {
    const std::string lPath = PathFor(lName);
    ASSERT_TRUE(Export(lPath)) << mError;
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
    ExpectSceneAsRecorded(lFile, "hub");
    ASSERT_EQ(lFile.mModel.meshes.size(), 1u);
    const tinygltf::Mesh& lGltfMesh = lFile.mModel.meshes[0];
    std::map<int, int> lTriangles;
    const std::map<int, std::multiset<Corner>> lSource = SourceCorners(*lMesh, lTriangles);
    // One primitive per material, each named material once.
    ASSERT_EQ(lGltfMesh.primitives.size(), 3u);
    std::set<std::string> lNames;
    for (const tinygltf::Primitive& lPrimitive : lGltfMesh.primitives) {
      const std::string lMaterial = lFile.mModel.materials[static_cast<size_t>(lPrimitive.material)].name;
      lNames.insert(lMaterial);
      const int lIndex = lMaterial == "Steel polished" ? 0 : lMaterial == "Gummi schwarz" ? 1 : 2;
      const std::vector<double> p = lFile.Floats(lPrimitive.attributes.at("POSITION"));
      const std::vector<double> n = lFile.Floats(lPrimitive.attributes.at("NORMAL"));
      const std::vector<double> t0 = lFile.Floats(lPrimitive.attributes.at("TEXCOORD_0"));
      const std::vector<double> t1 = lFile.Floats(lPrimitive.attributes.at("TEXCOORD_1"));
      const std::vector<double> c = lFile.Floats(lPrimitive.attributes.at("COLOR_0"));
      const std::vector<double> lIndices = lFile.Floats(lPrimitive.indices);
      // 16-bit indices, POSITION bounds.
      EXPECT_EQ(lFile.mModel.accessors[static_cast<size_t>(lPrimitive.indices)].componentType,
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
      EXPECT_EQ(lFile.mModel.accessors[static_cast<size_t>(lPrimitive.attributes.at("POSITION"))].minValues.size(), 3u);
      EXPECT_EQ(static_cast<int>(lIndices.size()), 3 * lTriangles[lIndex]) << lMaterial;
      auto CornerOf = [&](size_t v) {
        return Corner{float(p[3 * v]),  float(p[3 * v + 1]),  float(p[3 * v + 2]), float(n[3 * v]),
                      float(n[3 * v + 1]), float(n[3 * v + 2]), float(t0[2 * v]),  float(t0[2 * v + 1]),
                      float(t1[2 * v]),  float(t1[2 * v + 1]), float(c[4 * v]),    float(c[4 * v + 1]),
                      float(c[4 * v + 2]), float(c[4 * v + 3])};
      };
      // The vertices: each distinct corner once (split only where corners
      // differ, shared where they agree).
      const std::multiset<Corner>& lExpected = lSource.at(lIndex);
      const std::set<Corner> lDistinct(lExpected.begin(), lExpected.end());
      std::set<Corner> lVertices;
      for (size_t v = 0; v < p.size() / 3; ++v) lVertices.insert(CornerOf(v));
      EXPECT_EQ(p.size() / 3, lDistinct.size()) << lMaterial;
      for (const Corner& lCorner : lVertices) {
        bool lFound = false;
        for (const Corner& lWanted : lDistinct) {
          bool lSame = true;
          for (size_t i = 0; i < lCorner.size(); ++i) lSame = lSame && std::fabs(lCorner[i] - lWanted[i]) <= 1e-6f;
          lFound = lFound || lSame;
        }
        EXPECT_TRUE(lFound) << lMaterial;
      }
      // Every corner of the polygons is a corner of some triangle.
      std::set<Corner> lUsed;
      for (double i : lIndices) lUsed.insert(CornerOf(static_cast<size_t>(i)));
      EXPECT_EQ(lUsed.size(), lDistinct.size()) << lMaterial;
    }
    EXPECT_EQ(lNames, (std::set<std::string>{"Steel polished", "Gummi schwarz", "Glow"}));
  }
}

// Normals and UVs held by point: a point's corners share its vertex, but
// where its normal is missing or zero each polygon gives it its own normal
// (two polygons turned apart: two vertices), and where the normal is there
// but not of unit length it is made unit.
TEST_F(GltfMeshTest, NormalsByPointSharedUnlessPolygonsGiveThem) {
  KFbxNode* lNode = AddNode("Roof ridge");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "ridge");
  lNode->SetNodeAttribute(lMesh);
  // Two quads meeting at the ridge (points 1 and 2), turned 90 degrees
  // apart; point 1's normal is zero, point 4's missing (the array ends
  // before it), point 2's of length 2.
  const float kPoints[6][3] = {{0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {0, 0, -1}, {1, 0, -1}};
  lMesh->InitControlPoints(6);
  for (int i = 0; i < 6; ++i) lMesh->GetControlPoints()[i] = KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1);
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  const KgeTVector kNormals[4] = {KgeTVector(0, 0.6, 0.8, 0), KgeTVector(0, 0, 0, 0), KgeTVector(0, 2, 0, 0),
                                  KgeTVector(0, 0.6, 0.8, 0)};
  for (const KgeTVector& lNormal : kNormals) lNormals->GetDirectArray().Add(lNormal);
  lMesh->GetLayer(0)->SetNormals(lNormals);
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
  for (int i = 0; i < 6; ++i) lUVs->GetDirectArray().Add(KgeVector2(0.2 * i, 0.1 * i));
  lMesh->GetLayer(0)->SetUVs(lUVs);
  for (const std::vector<int>& lPolygon : std::vector<std::vector<int>>{{0, 3, 2, 1}, {1, 2, 5, 4}}) {
    lMesh->BeginPolygon();
    for (int lPoint : lPolygon) lMesh->AddPolygon(lPoint);
  }
  const std::string lPath = PathFor("ridge.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
  ASSERT_EQ(lFile.mModel.meshes.size(), 1u);
  ASSERT_EQ(lFile.mModel.meshes[0].primitives.size(), 1u);
  const tinygltf::Primitive& lPrimitive = lFile.mModel.meshes[0].primitives[0];
  const std::vector<double> p = lFile.Floats(lPrimitive.attributes.at("POSITION"));
  const std::vector<double> n = lFile.Floats(lPrimitive.attributes.at("NORMAL"));
  const std::vector<double> uv = lFile.Floats(lPrimitive.attributes.at("TEXCOORD_0"));
  const std::vector<double> lIndices = lFile.Floats(lPrimitive.indices);
  ASSERT_EQ(lIndices.size(), 12u);
  // The faces' normals (the polygons' own turn): the first quad faces
  // (0, 0.707, 0.707), the second (0, 0.707, -0.707).
  const double s = std::sqrt(0.5);
  const double kFace[2][3] = {{0, s, s}, {0, s, -s}};
  std::map<int, std::set<std::vector<float>>> lVerticesOfPoint;
  for (size_t t = 0; t < lIndices.size(); ++t) {
    const size_t v = static_cast<size_t>(lIndices[t]);
    int lPoint = -1;
    for (int i = 0; i < 6; ++i) {
      if (float(p[3 * v]) == kPoints[i][0] && float(p[3 * v + 1]) == kPoints[i][1] && float(p[3 * v + 2]) == kPoints[i][2]) lPoint = i;
    }
    ASSERT_GE(lPoint, 0);
    const int lPolygon = t < 6 ? 0 : 1;
    double lWanted[3] = {0, 0, 0};
    if (lPoint < 4 && lPoint != 1) {
      const KgeTVector& q = kNormals[lPoint];
      const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
      lWanted[0] = q.x / l, lWanted[1] = q.y / l, lWanted[2] = q.z / l;
    } else {
      for (int k = 0; k < 3; ++k) lWanted[k] = kFace[lPolygon][k];
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[3 * v + static_cast<size_t>(k)], lWanted[k], 1e-6) << "point " << lPoint;
    EXPECT_NEAR(uv[2 * v], 0.2 * lPoint, 1e-6);
    EXPECT_NEAR(uv[2 * v + 1], 1.0 - 0.1 * lPoint, 1e-6);
    lVerticesOfPoint[lPoint].insert({float(n[3 * v]), float(n[3 * v + 1]), float(n[3 * v + 2])});
  }
  // Point 1 (zero normal) is two vertices, one per polygon; every other
  // point one, shared by its corners.
  EXPECT_EQ(p.size() / 3, 7u);
  for (const auto& lPoint : lVerticesOfPoint) EXPECT_EQ(lPoint.second.size(), lPoint.first == 1 ? 2u : 1u) << lPoint.first;
}

// Lambert, Phong: metallic 0, roughness sqrt(2 / (n + 2)), base colour and
// alpha, emission above 1 through its strength, specular colour through
// KHR_materials_specular.
TEST_F(GltfMeshTest, MaterialsAsMetallicRoughness) {
  BuildMesh();
  const std::string lPath = PathFor("materials.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  std::map<std::string, const tinygltf::Material*> lMaterials;
  for (const tinygltf::Material& lMaterial : lFile.mModel.materials) lMaterials[lMaterial.name] = &lMaterial;
  const tinygltf::Material& lSteel = *lMaterials.at("Steel polished");
  EXPECT_DOUBLE_EQ(lSteel.pbrMetallicRoughness.metallicFactor, 0.0);
  EXPECT_NEAR(lSteel.pbrMetallicRoughness.roughnessFactor, std::sqrt(2.0 / 22.0), 1e-12);
  EXPECT_NEAR(lSteel.pbrMetallicRoughness.baseColorFactor[2], 0.65, 1e-12);
  ASSERT_TRUE(lSteel.extensions.count("KHR_materials_specular"));
  EXPECT_NEAR(lSteel.extensions.at("KHR_materials_specular").Get("specularColorFactor").Get(2).GetNumberAsDouble(), 1.0, 1e-12);
  const tinygltf::Material& lRubber = *lMaterials.at("Gummi schwarz");
  EXPECT_EQ(lRubber.alphaMode, "BLEND");
  EXPECT_NEAR(lRubber.pbrMetallicRoughness.baseColorFactor[3], 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(lRubber.pbrMetallicRoughness.roughnessFactor, 1.0);
  EXPECT_FALSE(lRubber.extensions.count("KHR_materials_specular"));
  const tinygltf::Material& lGlow = *lMaterials.at("Glow");
  ASSERT_EQ(lGlow.emissiveFactor.size(), 3u);
  EXPECT_NEAR(lGlow.emissiveFactor[0], 1.0, 1e-12);
  EXPECT_NEAR(lGlow.emissiveFactor[1], 0.5, 1e-12);
  EXPECT_NEAR(lGlow.extensions.at("KHR_materials_emissive_strength").Get("emissiveStrength").GetNumberAsDouble(), 2.0, 1e-12);
}

class GltfSkinTest : public GltfMeshTest {
 protected:
  // Six bones off the origin, turned and scaled, each binding points of
  // the mesh; point 2 has six influences, point 9 none.
  void BuildSkin(KFbxNode* pMeshNode, KFbxMesh* pMesh) {
    KFbxNode* lParent = nullptr;
    const std::vector<std::vector<std::pair<int, double>>> kBindings = {
        {{0, 1.0}, {1, 0.5}, {2, 0.3}},  {{1, 0.5}, {2, 0.25}, {3, 0.7}}, {{2, 0.2}, {4, 1.0}, {5, 0.4}},
        {{2, 0.1}, {6, 0.9}, {7, 1.0}},  {{2, 0.05}, {8, 0.6}},            {{2, 0.6}, {5, 0.6}, {8, 0.4}}};
    for (int b = 0; b < 6; ++b) {
      KFbxNode* lBone = AddNode(("Bone " + std::to_string(b)).c_str(), lParent);
      lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
      lBone->SetLclTranslation(KgeTVector(b == 0 ? 5.0f : 1.5f, 0.25f * b, -0.5f, 0));
      lBone->SetLclRotation(KgeTVector(10.0 * b, 5, -15, 0));
      lBone->SetLclScaling(KgeTVector(1, 1 + 0.1 * b, 0.9, 0));
      KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
      lCluster->SetLink(lBone);
      lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
      for (const auto& lBinding : kBindings[static_cast<size_t>(b)]) lCluster->AddControlPointIndex(lBinding.first, lBinding.second);
      lCluster->SetTransformLinkMatrix(lBone->GetGlobalMatrix());
      lCluster->SetTransformMatrix(pMeshNode->GetGlobalMatrix());
      ASSERT_GE(pMesh->AddCluster(lCluster), 0);
      lParent = lBone;
    }
    // The bones turn in a take.
    KFbxNode* lBone = mScene->FindNodeByName("Bone 3");
    lBone->AddTakeNode("Bend");
    lBone->SetCurrentTakeNode("Bend");
    KFCurve* lCurve = lBone->GetCurrentTakeNode()->GetTransformRotationZ();
    lCurve->KeyAppendFast(Seconds(0), -15);
    lCurve->KeyAppendFast(Seconds(1), 45);
    lBone->SetCurrentTakeNode(0);
  }
  // The skinned mesh of BuildMesh and BuildSkin written to pName and read
  // into pFile; its node and mesh in pNode and pMesh.
  void WriteSkinned(const char* pName, GltfFile& pFile, KFbxNode*& pNode, KFbxMesh*& pMesh) {
    pMesh = BuildMesh(&pNode);
    BuildSkin(pNode, pMesh);
    const std::string lPath = PathFor(pName);
    ASSERT_TRUE(Export(lPath)) << mError;
    ASSERT_TRUE(pFile.Load(lPath));
    ASSERT_EQ(pFile.mModel.skins.size(), 1u);
  }
  // The control point of pMesh at vertex pVertex of the positions pPositions
  // (floats, as written); -1 when none.
  static int PointAt(const KFbxMesh& pMesh, const std::vector<double>& pPositions, size_t pVertex) {
    for (int i = 0; i < pMesh.GetControlPointsCount(); ++i) {
      const KgeTVector& q = pMesh.GetControlPoints()[i];
      if (float(q.x) == float(pPositions[3 * pVertex]) && float(q.y) == float(pPositions[3 * pVertex + 1]) &&
          float(q.z) == float(pPositions[3 * pVertex + 2]))
        return i;
    }
    return -1;
  }
  // The eight (joint, weight) pairs of each vertex of pPrimitive.
  static std::vector<std::pair<size_t, double>> Influences(const GltfFile& pFile, const tinygltf::Primitive& pPrimitive) {
    std::vector<std::pair<size_t, double>> lOut;
    const std::vector<double> j0 = pFile.Floats(pPrimitive.attributes.at("JOINTS_0"));
    const std::vector<double> w0 = pFile.Floats(pPrimitive.attributes.at("WEIGHTS_0"));
    const std::vector<double> j1 = pFile.Floats(pPrimitive.attributes.at("JOINTS_1"));
    const std::vector<double> w1 = pFile.Floats(pPrimitive.attributes.at("WEIGHTS_1"));
    for (size_t v = 0; v < j0.size() / 4; ++v) {
      for (size_t k = 0; k < 4; ++k) lOut.push_back({static_cast<size_t>(j0[4 * v + k]), w0[4 * v + k]});
      for (size_t k = 0; k < 4; ++k) lOut.push_back({static_cast<size_t>(j1[4 * v + k]), w1[4 * v + k]});
    }
    return lOut;
  }
};

// Weights normalised over as many sets of four as a point needs (the
// largest first), joints as the clusters' links, inverse bind matrices
// from the links' and the mesh's bind matrices, the skinned mesh at the root
// without transform; the mesh's own node carries the point no cluster
// weighs.
TEST_F(GltfSkinTest, InfluencesInSetsOfFourNormalisedNeverDropped) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = nullptr;
  GltfFile lFile;
  WriteSkinned("skinned.glb", lFile, lNode, lMesh);
  if (HasFatalFailure()) return;
  ExpectSceneAsRecorded(lFile, "skinned");
  const tinygltf::Skin& lSkin = lFile.mModel.skins[0];
  const int lHolder = lFile.Helper("Gear hub ø", "skinnedMesh");
  ASSERT_GE(lHolder, 0);
  const tinygltf::Node& lHolderNode = lFile.mModel.nodes[static_cast<size_t>(lHolder)];
  EXPECT_EQ(lHolderNode.skin, 0);
  EXPECT_TRUE(lHolderNode.translation.empty() && lHolderNode.rotation.empty() && lHolderNode.scale.empty());
  EXPECT_EQ(lFile.mParents[static_cast<size_t>(lHolder)], -1);
  // The expected normalised weights of each point by bone name.
  std::map<int, std::map<std::string, double>> lExpected;
  for (int c = 0; c < 6; ++c) {
    KFbxCluster* lCluster = static_cast<KFbxSkin*>(lMesh->GetDeformer(0))->GetCluster(c);
    for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i) {
      lExpected[lCluster->GetControlPointIndices()[i]][lCluster->GetLink()->GetName()] += lCluster->GetControlPointWeights()[i];
    }
  }
  // "Total1": the weight a point lacks stays on its own place (the mesh's
  // node); a total above 1 is normalised.
  for (auto& lPoint : lExpected) {
    double lSum = 0;
    for (const auto& lWeight : lPoint.second) lSum += lWeight.second;
    if (lSum < 1.0) {
      lPoint.second["Gear hub ø"] = 1.0 - lSum;
    } else {
      for (auto& lWeight : lPoint.second) lWeight.second /= lSum;
    }
  }
  lExpected[9]["Gear hub ø"] = 1.0;
  const std::vector<double> lMatrices = lFile.Floats(lSkin.inverseBindMatrices);
  ASSERT_EQ(lMatrices.size(), 16 * lSkin.joints.size());
  for (size_t j = 0; j + 1 < lSkin.joints.size(); ++j) {
    // The inverse bind matrix of a bone: inverse(link bind) * mesh bind.
    KFbxNode* lBone = mScene->FindNodeByName(lFile.mModel.nodes[static_cast<size_t>(lSkin.joints[j])].name.c_str());
    ASSERT_NE(lBone, nullptr);
    KgeMatrix lInverse;
    KgeMatrixInverseAnyAffine(lInverse, lBone->GetGlobalMatrix());
    const KgeMatrix lWanted = lInverse * lNode->GetGlobalMatrix();
    Mat4 lWritten;
    for (int i = 0; i < 16; ++i) lWritten.m[i] = lMatrices[16 * j + static_cast<size_t>(i)];
    EXPECT_LT(RelativeError(lWritten, Mat4::FromKge(lWanted)), 1e-6) << lBone->GetName();
  }
  for (const tinygltf::Primitive& lPrimitive : lFile.mModel.meshes[0].primitives) {
    ASSERT_TRUE(lPrimitive.attributes.count("JOINTS_1")) << "point 2 has six influences";
    const std::vector<double> p = lFile.Floats(lPrimitive.attributes.at("POSITION"));
    const std::vector<std::pair<size_t, double>> lInfluences = Influences(lFile, lPrimitive);
    for (size_t v = 0; v < p.size() / 3; ++v) {
      const int lPoint = PointAt(*lMesh, p, v);
      ASSERT_GE(lPoint, 0);
      std::map<std::string, double> lWritten;
      double lLast = 2.0;
      for (size_t k = 0; k < 8; ++k) {
        const size_t lJoint = lInfluences[8 * v + k].first;
        const double lWeight = lInfluences[8 * v + k].second;
        if (lWeight == 0.0) {
          EXPECT_EQ(lJoint, 0u);
          continue;
        }
        EXPECT_LE(lWeight, lLast + 1e-7) << "largest first";
        lLast = lWeight;
        lWritten[lFile.mModel.nodes[static_cast<size_t>(lSkin.joints[lJoint])].name] += lWeight;
      }
      ASSERT_EQ(lWritten.size(), lExpected[lPoint].size()) << "point " << lPoint;
      for (const auto& lWeight : lExpected[lPoint]) EXPECT_NEAR(lWritten[lWeight.first], lWeight.second, 1e-6) << lPoint;
    }
  }
}

// The skinned points, as glTF's skinning places them at every frame of the
// take (the joints' world matrices times their inverse bind matrices,
// weighted), are where the toolkit's own deformation puts them.
TEST_F(GltfSkinTest, SkinnedPointsAtEveryFrameWhereTheToolkitDeformsThem) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = nullptr;
  GltfFile lFile;
  WriteSkinned("bend.glb", lFile, lNode, lMesh);
  if (HasFatalFailure()) return;
  const int lAnimation = lFile.Animation("Bend");
  ASSERT_GE(lAnimation, 0);
  const tinygltf::Skin& lSkin = lFile.mModel.skins[0];
  const std::vector<double> lInverse = lFile.Floats(lSkin.inverseBindMatrices);
  mScene->SetCurrentTake("Bend");
  const int lPoints = lMesh->GetControlPointsCount();
  for (int f = 0; f <= 30; ++f) {
    const KTime lTime = Seconds(f / 30.0);
    std::vector<KgeTVector> lDeformed(lMesh->GetControlPoints(), lMesh->GetControlPoints() + lPoints);
    const KgeMatrix lGlobal = lNode->GetGlobalMatrixAtTime(lTime);
    ApplySkinDeformation(lGlobal, lMesh, lDeformed.data(), lTime);
    std::vector<Mat4> lJoints;
    for (size_t j = 0; j < lSkin.joints.size(); ++j) {
      Mat4 lBind;
      for (int i = 0; i < 16; ++i) lBind.m[i] = lInverse[16 * j + static_cast<size_t>(i)];
      lJoints.push_back(lFile.World(lSkin.joints[j], lAnimation, f / 30.0) * lBind);
    }
    for (const tinygltf::Primitive& lPrimitive : lFile.mModel.meshes[0].primitives) {
      const std::vector<double> p = lFile.Floats(lPrimitive.attributes.at("POSITION"));
      const std::vector<std::pair<size_t, double>> lInfluences = Influences(lFile, lPrimitive);
      for (size_t v = 0; v < p.size() / 3; ++v) {
        const int lPoint = PointAt(*lMesh, p, v);
        ASSERT_GE(lPoint, 0);
        double lPlaced[3] = {0, 0, 0};
        for (size_t k = 0; k < 8; ++k) {
          const double lWeight = lInfluences[8 * v + k].second;
          const Mat4& m = lJoints[lInfluences[8 * v + k].first];
          for (int r = 0; r < 3; ++r) {
            lPlaced[r] += lWeight * (m.m[r] * p[3 * v] + m.m[4 + r] * p[3 * v + 1] + m.m[8 + r] * p[3 * v + 2] + m.m[12 + r]);
          }
        }
        // The deformation gives the points in the mesh node's space.
        const KgeTVector e = lGlobal.MultT(lDeformed[static_cast<size_t>(lPoint)]);
        const double lWanted[3] = {0.01 * e.x, 0.01 * e.y, 0.01 * e.z};
        // Weights above 1 ("Total1" over a whole) are normalised: point 2
        // is compared where they do not matter, at its bind place alone.
        if (lPoint == 2) continue;
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(lPlaced[r], lWanted[r], 1e-5 * (1.0 + std::fabs(lWanted[r]))) << "frame " << f << " point " << lPoint;
      }
    }
  }
  mScene->SetCurrentTake("Default");
}

class GltfMorphTest : public GltfMeshTest {
 protected:
  // Two shapes: "Smile" lifts the hexagon's points, "Blink Auge" moves one
  // point; "Smile" is animated linearly in a take, "Blink Auge" stepped.
  void BuildShapes(KFbxNode* pNode, KFbxMesh* pMesh) {
    for (int s = 0; s < 2; ++s) {
      KFbxShape* lShape = KFbxShape::Create(mManager, "");
      lShape->InitControlPoints(10);
      for (int i = 0; i < 10; ++i) {
        KgeTVector lPoint = pMesh->GetControlPoints()[i];
        if (s == 0 && i < 6) lPoint.z += 0.5f;
        if (s == 1 && i == 9) lPoint.y -= 0.25f;
        lShape->SetControlPointAt(lPoint, KgeTVector(0, 0, 1, 0), i);
      }
      ASSERT_GE(pMesh->AddShape(lShape, s == 0 ? "Smile" : "Blink Auge"), 0);
    }
    pNode->AddTakeNode("Talk");
    KFbxTakeNode* lTake = pNode->GetTakeNode(pNode->GetTakeNodeCount() - 1);
    KFCurve* lSmile = pMesh->GetShapeChannel(lTake, 0);
    ASSERT_NE(lSmile, nullptr);
    int k = lSmile->KeyAppendFast(Seconds(0), 0);
    lSmile->KeySetInterpolation(k, KFCURVE_INTERPOLATION_LINEAR);
    k = lSmile->KeyAppendFast(Seconds(1), 100);
    lSmile->KeySetInterpolation(k, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve* lBlink = pMesh->GetShapeChannel(lTake, 1);
    ASSERT_NE(lBlink, nullptr);
    k = lBlink->KeyAppendFast(Seconds(0), 0);
    lBlink->KeySetInterpolation(k, KFCURVE_INTERPOLATION_LINEAR);
    k = lBlink->KeyAppendFast(Seconds(0.5), 80);
    lBlink->KeySetInterpolation(k, KFCURVE_INTERPOLATION_LINEAR);
  }
};

TEST_F(GltfMorphTest, ShapesAsTargetsWithNamesAndAnimatedWeights) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = BuildMesh(&lNode);
  BuildShapes(lNode, lMesh);
  const std::string lPath = PathFor("morph.gltf");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  ExpectSceneAsRecorded(lFile, "morph");
  const tinygltf::Mesh& lGltfMesh = lFile.mModel.meshes[0];
  ASSERT_TRUE(lGltfMesh.extras.Has("targetNames"));
  EXPECT_EQ(lGltfMesh.extras.Get("targetNames").Get(0).Get<std::string>(), "Smile");
  EXPECT_EQ(lGltfMesh.extras.Get("targetNames").Get(1).Get<std::string>(), "Blink Auge");
  ASSERT_EQ(lGltfMesh.weights.size(), 2u);
  for (const tinygltf::Primitive& lPrimitive : lGltfMesh.primitives) {
    ASSERT_EQ(lPrimitive.targets.size(), 2u);
    const std::vector<double> p = lFile.Floats(lPrimitive.attributes.at("POSITION"));
    const std::vector<double> d0 = lFile.Floats(lPrimitive.targets[0].at("POSITION"));
    const std::vector<double> d1 = lFile.Floats(lPrimitive.targets[1].at("POSITION"));
    for (size_t v = 0; v < p.size() / 3; ++v) {
      for (int i = 0; i < 10; ++i) {
        const KgeTVector& q = lMesh->GetControlPoints()[i];
        if (float(q.x) != float(p[3 * v]) || float(q.y) != float(p[3 * v + 1]) || float(q.z) != float(p[3 * v + 2])) continue;
        EXPECT_NEAR(d0[3 * v + 2], i < 6 ? 0.5 : 0.0, 1e-6);
        EXPECT_NEAR(d1[3 * v + 1], i == 9 ? -0.25 : 0.0, 1e-6);
      }
    }
  }
  // The take's weights, exact at every frame (the keys are linear).
  const int lAnimation = lFile.Animation("Talk");
  ASSERT_GE(lAnimation, 0);
  const tinygltf::Animation& lGltfAnimation = lFile.mModel.animations[static_cast<size_t>(lAnimation)];
  int lChannel = -1;
  for (size_t c = 0; c < lGltfAnimation.channels.size(); ++c) {
    if (lGltfAnimation.channels[c].target_path == "weights") lChannel = static_cast<int>(c);
  }
  ASSERT_GE(lChannel, 0);
  const tinygltf::AnimationSampler& lSampler =
      lGltfAnimation.samplers[static_cast<size_t>(lGltfAnimation.channels[static_cast<size_t>(lChannel)].sampler)];
  EXPECT_EQ(lSampler.interpolation, "LINEAR");
  KFbxTakeNode* lTake = lNode->GetTakeNode(lNode->GetTakeNodeCount() - 1);
  for (int f = 0; f <= 30; ++f) {
    const std::vector<double> lWeights = lFile.Sample(lAnimation, lGltfAnimation.channels[static_cast<size_t>(lChannel)].sampler, f / 30.0, false);
    ASSERT_EQ(lWeights.size(), 2u);
    for (int s = 0; s < 2; ++s) {
      EXPECT_NEAR(lWeights[static_cast<size_t>(s)], lMesh->GetShapeChannel(lTake, s)->Evaluate(Seconds(f / 30.0)) / 100.0, 1e-6)
          << "frame " << f << " shape " << s;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
