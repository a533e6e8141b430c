// The 3DS writer: options, the node walk, records, meshes and materials.
#include "writer_test_util.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>
#include <vector>
#include <string>

namespace ftktest {
namespace {

using Writer3dsTest = WriterTest;

TEST_F(Writer3dsTest, QuadBecomesTwoFacesWithFlags7) {
  AddNode("Quad", NewQuad());
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 1u);
  MeshRecord lMesh(mContext, lDatabase, 0);
  EXPECT_STREQ(lMesh->mName, "Quad");
  ASSERT_EQ(lMesh->mVertexCount, 4);
  // (x, y, z) is written as (x, -z, y).
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mX, 1.0f);
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mY, 0.0f);
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mZ, 1.0f);
  ASSERT_EQ(lMesh->mFaceCount, 2);
  EXPECT_EQ(lMesh->mFaces[0].mA, 0);
  EXPECT_EQ(lMesh->mFaces[0].mB, 1);
  EXPECT_EQ(lMesh->mFaces[0].mC, 2);
  EXPECT_EQ(lMesh->mFaces[1].mA, 2);
  EXPECT_EQ(lMesh->mFaces[1].mB, 3);
  EXPECT_EQ(lMesh->mFaces[1].mC, 0);
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(lMesh->mFaces[f].mFlags, 7);
    // No normals: smoothing group 1.
    EXPECT_EQ(lMesh->mSmoothingGroups[f], 1u);
  }
  // No material: no material group.
  EXPECT_EQ(lMesh->mMaterialGroupCount, 0);
}

TEST_F(Writer3dsTest, NodeTransformIsAppliedToVertices) {
  KFbxNode* lNode = AddNode("Moved", NewQuad());
  lNode->SetLclTranslation(fbxDouble3(10, 20, 30));
  lNode->SetLclScaling(fbxDouble3(2, 2, 2));
  ASSERT_TRUE(WriteDefault());
  MeshRecord lMesh(mContext, Written(), 0);
  // Point (1, 1, 0) scaled 2, moved (10, 20, 30): (12, 22, 30) -> (12, -30, 22).
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mX, 12.0f);
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mY, -30.0f);
  EXPECT_FLOAT_EQ(lMesh->mVertices[2].mZ, 22.0f);
  // The local matrix's translation row is converted too.
  EXPECT_FLOAT_EQ(lMesh->mMeshMatrix[9], 10.0f);
  EXPECT_FLOAT_EQ(lMesh->mMeshMatrix[10], -30.0f);
  EXPECT_FLOAT_EQ(lMesh->mMeshMatrix[11], 20.0f);
}

TEST_F(Writer3dsTest, FlatTrianglesGetTheirOwnSmoothingGroups) {
  // 17 separate triangles in the XY plane with normals (0, 0, 1): all flat.
  std::vector<KgeTVector> lPoints;
  std::vector<std::vector<int>> lPolygons;
  for (int t = 0; t < 17; ++t) {
    lPoints.push_back(KgeTVector(t, 0, 0, 1));
    lPoints.push_back(KgeTVector(t + 1, 0, 0, 1));
    lPoints.push_back(KgeTVector(t, 1, 0, 1));
    lPolygons.push_back({3 * t, 3 * t + 1, 3 * t + 2});
  }
  KFbxMesh* lMesh = NewMesh(lPoints, lPolygons);
  lMesh->InitNormals();
  KTypedArray<KgeTVector>& lNormals = lMesh->GetLayer(0)->GetNormals()->GetDirectArray();
  for (int i = 0; i < lNormals.GetCount(); ++i) lNormals.SetAt(i, KgeTVector(0, 0, 1, 0));
  AddNode("Flat", lMesh);
  // The same triangles with a tilted normal are smooth.
  KFbxMesh* lSmooth = NewMesh(lPoints, lPolygons);
  lSmooth->InitNormals();
  KTypedArray<KgeTVector>& lTilted = lSmooth->GetLayer(0)->GetNormals()->GetDirectArray();
  for (int i = 0; i < lTilted.GetCount(); ++i) lTilted.SetAt(i, KgeTVector(0, 0.6, 0.8, 0));
  AddNode("Smooth", lSmooth);
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  MeshRecord lFlat(mContext, lDatabase, 0);
  ASSERT_EQ(lFlat->mFaceCount, 17);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(lFlat->mSmoothingGroups[k - 1], 1u << (2 * k)) << k;
  EXPECT_EQ(lFlat->mSmoothingGroups[15], 0u);
  EXPECT_EQ(lFlat->mSmoothingGroups[16], 0u);
  MeshRecord lSmoothRecord(mContext, lDatabase, 1);
  for (int f = 0; f < 17; ++f) EXPECT_EQ(lSmoothRecord->mSmoothingGroups[f], 1u);
}

TEST_F(Writer3dsTest, PatchIsTriangulatedAndWritten) {
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
  lPatch->InitControlPoints(4, KFbxPatch::eBEZIER, 4, KFbxPatch::eBEZIER);
  for (int i = 0; i < 16; ++i) lPatch->GetControlPoints()[i] = KgeTVector(i % 4, i / 4, 0, 1);
  lPatch->SetStep(4, 4);
  KFbxNode* lNode = AddNode("Patch", lPatch);
  ASSERT_TRUE(WriteDefault());
  // The node keeps its patch; the file holds the triangle mesh made of it.
  EXPECT_EQ(lNode->GetNodeAttribute(), lPatch);
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(mManager, "");
  KFbxMesh* lMesh = lConverter->TriangulatePatch(lPatch);
  lConverter->Destroy();
  ASSERT_NE(lMesh, nullptr);
  MeshRecord lRecord(mContext, Written(), 0);
  ASSERT_NE(lRecord.mRecord, nullptr);
  EXPECT_STREQ(lRecord->mName, "Patch");
  EXPECT_EQ(lRecord->mVertexCount, lMesh->GetControlPointsCount());
  EXPECT_EQ(lRecord->mFaceCount, lMesh->GetPolygonCount());
  lMesh->Destroy();
}

TEST_F(Writer3dsTest, MeshWithoutPolygonsOrPointsGivesNoObject) {
  AddNode("Empty", NewMesh({}, {}));
  AddNode("NoPoly", NewMesh({{0, 0, 0, 1}}, {}));
  AddNode("Quad", NewQuad());
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 1u);
  MeshRecord lMesh(mContext, lDatabase, 0);
  EXPECT_STREQ(lMesh->mName, "Quad");
}

// The polygon with a corner outside the control points is left out, and
// named as every writer names it; the others are written.
TEST_F(Writer3dsTest, CornersOutsideTheControlPoints) {
  AddNode("Broken", NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2}, {0, 2, 99}}));
  ASSERT_TRUE(WriteDefault());
  MeshRecord lMesh(mContext, Written(), 0);
  ASSERT_EQ(lMesh->mFaceCount, 1);
  EXPECT_EQ(lMesh->mFaces[0].mC, 2);
  EXPECT_NE(WriterMessage().find("mesh of \"Broken\" has corners that name no control point (1 of 6, its "
                                 "control point count 3): the polygons that hold them are not written"),
            std::string::npos)
      << WriterMessage();
}

TEST_F(Writer3dsTest, PointsPastTheLimitStillWriteTheirTriangles) {
  // 70,000 points, one triangle: the object holds the points the triangle
  // uses.
  std::vector<KgeTVector> lPoints(70000, KgeTVector(0, 0, 0, 1));
  lPoints[69999] = KgeTVector(1, 2, 3, 1);
  AddNode("Huge", NewMesh(lPoints, {{0, 1, 69999}}));
  AddNode("Quad", NewQuad());
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 2u);
  MeshRecord lHuge(mContext, lDatabase, 0);
  EXPECT_STREQ(lHuge->mName, "Huge");
  ASSERT_EQ(lHuge->mVertexCount, 3);
  ASSERT_EQ(lHuge->mFaceCount, 1);
  EXPECT_EQ(lHuge->mFaces[0].mA, 0);
  EXPECT_EQ(lHuge->mFaces[0].mB, 1);
  EXPECT_EQ(lHuge->mFaces[0].mC, 2);
  // (1, 2, 3) written as (1, -3, 2).
  EXPECT_FLOAT_EQ(lHuge->mVertices[2].mY, -3.0f);
  EXPECT_EQ(WriterMessage().find("Huge"), std::string::npos);
}

TEST_F(Writer3dsTest, AMeshThatCannotBeMadeFailsTheWrite) {
  // 40,000 points in a strip of 79,998 triangles: the objects' arrays
  // cannot be had, and the write says so instead of leaving the mesh out.
  std::vector<KgeTVector> lPoints;
  std::vector<std::vector<int>> lTriangles;
  for (int i = 0; i < 40000; ++i) lPoints.push_back(KgeTVector(i / 2, i % 2, 0, 1));
  for (int i = 0; i + 2 < 40000; ++i) lTriangles.push_back({i, i + 1, i + 2});
  AddNode("Strip", NewMesh(lPoints, lTriangles));
  {
    LargeAllocationsFail lFail(256 * 1024);
    EXPECT_FALSE(WriteDefault());
  }
  EXPECT_EQ(mWriter->GetLastErrorID(), KFbxWriter::eUnidentifiedError);
  EXPECT_STREQ(mWriter->GetLastErrorString(), "Mesh \"Strip\" could not be written.");
  EXPECT_NE(WriterMessage().find("Mesh \"Strip\" could not be written.\n"), std::string::npos);
  // The toolkit is left clean: the next write holds every triangle.
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  size_t lFaces = 0;
  for (uint32_t i = 0; i < FtkGetMeshObjectCount(mContext, lDatabase); ++i) {
    MeshRecord lMesh(mContext, lDatabase, i);
    lFaces += lMesh->mFaceCount;
  }
  EXPECT_EQ(lFaces, lTriangles.size());
}

TEST_F(Writer3dsTest, MegabytesOfRecordsWriteWhole) {
  // 60 grids of 40 by 40 quads: some 5 MB of records, past the writer's first
  // pieces of memory into one of large pages.
  const int kSide = 40;
  const uint32_t kMeshes = 60;
  for (uint32_t m = 0; m < kMeshes; ++m) {
    std::vector<KgeTVector> lPoints;
    std::vector<std::vector<int>> lQuads;
    for (int y = 0; y <= kSide; ++y) {
      for (int x = 0; x <= kSide; ++x) lPoints.push_back(KgeTVector(x, y, m, 1));
    }
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int a = y * (kSide + 1) + x;
        lQuads.push_back({a, a + 1, a + kSide + 2, a + kSide + 1});
      }
    }
    AddNode(("Grid" + std::to_string(m)).c_str(), NewMesh(lPoints, lQuads));
  }
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), kMeshes);
  for (uint32_t m = 0; m < kMeshes; ++m) {
    MeshRecord lMesh(mContext, lDatabase, m);
    ASSERT_NE(lMesh.mRecord, nullptr);
    EXPECT_EQ(std::string(lMesh->mName), "Grid" + std::to_string(m));
    ASSERT_EQ(lMesh->mVertexCount, (kSide + 1) * (kSide + 1));
    ASSERT_EQ(lMesh->mFaceCount, 2 * kSide * kSide);
    // (x, y, z) written as (x, -z, y).
    for (int v = 0; v < lMesh->mVertexCount; ++v) {
      ASSERT_EQ(lMesh->mVertices[v].mX, static_cast<float>(v % (kSide + 1))) << m << " " << v;
      ASSERT_EQ(lMesh->mVertices[v].mY, -static_cast<float>(m)) << m << " " << v;
      ASSERT_EQ(lMesh->mVertices[v].mZ, static_cast<float>(v / (kSide + 1))) << m << " " << v;
    }
    // Each quad's two triangles in turn, their corners the quad's.
    for (int f = 0; f < lMesh->mFaceCount; ++f) {
      const int q = f / 2;
      const int a = (q / kSide) * (kSide + 1) + q % kSide;
      for (int lCorner : {lMesh->mFaces[f].mA, lMesh->mFaces[f].mB, lMesh->mFaces[f].mC}) {
        ASSERT_TRUE(lCorner == a || lCorner == a + 1 || lCorner == a + kSide + 1 || lCorner == a + kSide + 2)
            << m << " " << f << " " << lCorner;
      }
    }
  }
}

// A node pName holding a quad with material pMaterial (may be null) and the
// diffuse textures pTextures (textures are counted through the node).
KFbxMesh* TexturedQuad(WriterTest& pTest, const char* pName, KFbxSurfaceMaterial* pMaterial,
                       const std::vector<KFbxTexture*>& pTextures) {
  KFbxMesh* lMesh = pTest.NewQuad();
  pTest.AddNode(pName, lMesh);
  if (pMaterial) lMesh->AddMaterial(pMaterial, 0);
  for (KFbxTexture* lTexture : pTextures) lMesh->AddTexture(lTexture, 0);
  lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  return lMesh;
}

KFbxTexture* NewTexture(KZevUdeManager* pManager, const char* pFile) {
  KFbxTexture* lTexture = KFbxTexture::Create(pManager, "");
  lTexture->SetFileName(pFile);
  lTexture->SetMappingType(6);
  return lTexture;
}

TEST_F(Writer3dsTest, TexturedMeshWithoutMaterialGetsDefault) {
  KFbxMesh* lMesh = TexturedQuad(*this, "Tex", nullptr, {NewTexture(mManager, "wood.png")});
  ASSERT_TRUE(WriteDefault());
  // The file's material: the scene's mesh is left without one.
  EXPECT_EQ(lMesh->GetMaterialCount(0), 0);
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMaterialCount(mContext, lDatabase), 1u);
  MaterialRecord lMaterial(mContext, lDatabase, 0);
  ASSERT_NE(lMaterial.mRecord, nullptr);
  EXPECT_STREQ(lMaterial->mName, "Default");
  EXPECT_NEAR(lMaterial->mDiffuse.mRed, 0.588f, 1.0 / 255);
  EXPECT_NEAR(lMaterial->mAmbient.mGreen, 0.588f, 1.0 / 255);
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, "wood.png");
  EXPECT_FLOAT_EQ(lMaterial->mMaps[FTK_MAP_TEXTURE].mPercent, 1.0f);
  MeshRecord lRecord(mContext, lDatabase, 0);
  ASSERT_EQ(lRecord->mMaterialGroupCount, 1);
  EXPECT_STREQ(lRecord->mMaterialGroups[0].mName, "Default");
  EXPECT_EQ(lRecord->mMaterialGroups[0].mFaceCount, 2);
}

TEST_F(Writer3dsTest, MaterialNamesAndColours) {
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "Shiny");
  lPhong->GetDiffuseColor().Set(fbxDouble3(1.0, 0.5, 0.25));
  lPhong->GetDiffuseFactor().Set(0.5);
  KFbxMesh* lMesh = NewQuad();
  lMesh->AddMaterial(lPhong, 0);
  AddNode("Plain", lMesh);
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMaterialCount(mContext, lDatabase), 1u);
  MaterialRecord lMaterial(mContext, lDatabase, 0);
  EXPECT_STREQ(lMaterial->mName, "Shiny");
  // Colours are stored with 8 bits per component.
  EXPECT_NEAR(lMaterial->mDiffuse.mRed, 0.5f, 1.0 / 255);
  EXPECT_NEAR(lMaterial->mDiffuse.mGreen, 0.25f, 1.0 / 255);
  EXPECT_EQ(lMaterial->mShading, 3);
  EXPECT_EQ(lMaterial->mTwoSided, 1);
}

TEST_F(Writer3dsTest, MaterialsByPolygonAndByPolygonVertex) {
  // Two quads, one material each, mapped by polygon; the same mapped by
  // polygon vertex takes each polygon's first corner.
  for (int lMode : {int(KFbxLayerElement::eBY_POLYGON), int(KFbxLayerElement::eBY_POLYGON_VERTEX)}) {
    mScene->GetRootNode()->RemoveChild(mScene->GetRootNode()->GetChild(0));
    KFbxMesh* lMesh = NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}},
                              {{0, 1, 2, 3}, {1, 4, 5, 2}});
    AddNode("Two", lMesh);
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "First"), 0);
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Second"), 0);
    KFbxLayerElementMaterial* lElement = lMesh->GetLayer(0)->GetMaterials();
    lElement->SetMappingMode(KFbxLayerElement::EMappingMode(lMode));
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetIndexArray().Clear();
    const std::vector<int> lIndices =
        lMode == KFbxLayerElement::eBY_POLYGON ? std::vector<int>{1, 0} : std::vector<int>{1, 0, 0, 0, 0, 1, 1, 1};
    for (int lIndex : lIndices) lElement->GetIndexArray().Add(lIndex);
    ASSERT_TRUE(WriteDefault());
    MeshRecord lRecord(mContext, Written(), 0);
    ASSERT_EQ(lRecord->mMaterialGroupCount, 2) << lMode;
    // Combinations in material order: "First" holds the second quad.
    EXPECT_EQ(std::string(lRecord->mMaterialGroups[0].mName).substr(0, 5), "First");
    ASSERT_EQ(lRecord->mMaterialGroups[0].mFaceCount, 2);
    EXPECT_EQ(lRecord->mMaterialGroups[0].mFaces[0], 2);
    EXPECT_EQ(lRecord->mMaterialGroups[0].mFaces[1], 3);
    ASSERT_EQ(lRecord->mMaterialGroups[1].mFaceCount, 2);
    EXPECT_EQ(lRecord->mMaterialGroups[1].mFaces[0], 0);
  }
}

TEST_F(Writer3dsTest, MaterialGroupsGatherFacesOfAlternatingMaterials) {
  // Quads whose materials alternate (second, first, second, second, first):
  // each material's group holds every face of it, in face order.
  KFbxMesh* lMesh = NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1},
                             {3, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}, {4, 1, 0, 1}, {5, 0, 0, 1}, {5, 1, 0, 1}},
                            {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}, {6, 8, 9, 7}, {8, 10, 11, 9}});
  AddNode("Stripes", lMesh);
  lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "First"), 0);
  lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Second"), 0);
  KFbxLayerElementMaterial* lElement = lMesh->GetLayer(0)->GetMaterials();
  lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lElement->GetIndexArray().Clear();
  for (int lIndex : {1, 0, 1, 1, 0}) lElement->GetIndexArray().Add(lIndex);
  ASSERT_TRUE(WriteDefault());
  MeshRecord lRecord(mContext, Written(), 0);
  ASSERT_EQ(lRecord->mMaterialGroupCount, 2);
  const std::vector<std::pair<std::string, std::vector<uint16_t>>> kGroups = {{"First", {2, 3, 8, 9}},
                                                                              {"Second", {0, 1, 4, 5, 6, 7}}};
  for (size_t g = 0; g < kGroups.size(); ++g) {
    const FtkMaterialGroup& lGroup = lRecord->mMaterialGroups[g];
    EXPECT_EQ(std::string(lGroup.mName).substr(0, kGroups[g].first.size()), kGroups[g].first);
    EXPECT_EQ(std::vector<uint16_t>(lGroup.mFaces, lGroup.mFaces + lGroup.mFaceCount), kGroups[g].second)
        << kGroups[g].first;
  }
}

// A quad with two diffuse textures on layer 0 and a second diffuse layer
// whose index picks the second; pFirstMapping is the first texture's
// mapping type.
void WriteTwoTextureLayers(WriterTest& pTest, int pFirstMapping) {
  KFbxTexture* lFirst = NewTexture(pTest.mManager, "first.png");
  lFirst->SetMappingType(pFirstMapping);
  KFbxTexture* lSecond = NewTexture(pTest.mManager, "second.png");
  KFbxMesh* lMesh = TexturedQuad(pTest, "Two", KFbxSurfacePhong::Create(pTest.mManager, "Mat"), {lFirst, lSecond});
  ASSERT_GE(lMesh->AddTexture(lSecond, 1), 0);
  KFbxLayerElementTexture* lLayer1 = lMesh->GetLayer(1)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
  ASSERT_NE(lLayer1, nullptr);
  lLayer1->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lLayer1->GetIndexArray().Clear();
  lLayer1->GetIndexArray().Add(1);
  ASSERT_TRUE(pTest.WriteDefault());
}

TEST_F(Writer3dsTest, TwoTextureLayersNameBothIndices) {
  WriteTwoTextureLayers(*this, 6);
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMaterialCount(mContext, lDatabase), 1u);
  MaterialRecord lMaterial(mContext, lDatabase, 0);
  // The material keeps its name.
  EXPECT_STREQ(lMaterial->mName, "Mat");
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, "first.png");
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE2].mName, "second.png");
}

TEST_F(Writer3dsTest, FirstTextureNotMappedByUVGivesWayToTheSecond) {
  // Both maps then name the second texture.
  WriteTwoTextureLayers(*this, 0);
  MaterialRecord lMaterial(mContext, Written(), 0);
  EXPECT_STREQ(lMaterial->mName, "Mat");
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, "second.png");
  EXPECT_STREQ(lMaterial->mMaps[FTK_MAP_TEXTURE2].mName, "second.png");
}

TEST_F(Writer3dsTest, MaterialOffWritesNoMaterials) {
  KFbxMesh* lMesh = NewQuad();
  lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Mat"), 0);
  AddNode("Plain", lMesh);
  ASSERT_TRUE(WriteWith([](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "MATERIAL", false); }));
  FtkDatabase* lDatabase = Written();
  EXPECT_EQ(FtkGetMaterialCount(mContext, lDatabase), 0u);
  MeshRecord lRecord(mContext, lDatabase, 0);
  EXPECT_EQ(lRecord->mMaterialGroupCount, 0);
  EXPECT_EQ(lRecord->mFaceCount, 2);
}

TEST_F(Writer3dsTest, TextureNamesAreShortened) {
  // A long path whose file name fits: the file name; a long file name: a
  // short name of its own under which the file is copied, with one message
  // naming both.
  TexturedQuad(*this, "A", KFbxSurfacePhong::Create(mManager, "Mat"),
               {NewTexture(mManager, "/some/long/folder/brick.png")});
  TexturedQuad(*this, "B", KFbxSurfacePhong::Create(mManager, "Mat2"),
               {NewTexture(mManager, "/x/averyveryverylongname.png")});
  ASSERT_TRUE(WriteDefault());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMaterialCount(mContext, lDatabase), 2u);
  std::set<std::string> lMapNames;
  for (uint32_t i = 0; i < 2; ++i) {
    MaterialRecord lMaterial(mContext, lDatabase, i);
    lMapNames.insert(lMaterial->mMaps[FTK_MAP_TEXTURE].mName);
    }
  EXPECT_EQ(lMapNames, (std::set<std::string>{"brick.png", "tex1.png"}));
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("Texture file \"averyveryverylongname.png\" is written as \"tex1.png\": 3DS holds "
                          "texture file names of up to 12 characters\n"),
            std::string::npos)
      << lMessage;
  // Neither texture file exists: one message each.
  EXPECT_NE(lMessage.find("Unable to locate texture file \"/some/long/folder/brick.png\".\n"), std::string::npos);
}

TEST_F(Writer3dsTest, TextureFileIsCopiedUnlessPresent) {
  const std::string lSourceFolder = mFolder / "src";
  std::filesystem::create_directories(lSourceFolder);
  WriteFileBytes(lSourceFolder + "/a.png", "new bytes");
  WriteFileBytes(lSourceFolder + "/b.png", "copied");
  WriteFileBytes(mFolder / "a.png", "old bytes");
  TexturedQuad(*this, "A", nullptr, {NewTexture(mManager, (lSourceFolder + "/a.png").c_str())});
  TexturedQuad(*this, "B", nullptr, {NewTexture(mManager, (lSourceFolder + "/b.png").c_str())});
  ASSERT_TRUE(WriteDefault());
  EXPECT_EQ(ReadFileBytes(mFolder / "a.png"), "old bytes");
  EXPECT_EQ(ReadFileBytes(mFolder / "b.png"), "copied");
}

// A copy never takes a name whose file holds another image: an unrelated
// "tex1.png" beside the output, and two scenes with different long-named
// textures written one after the other into the same folder, each map
// naming a file that holds its own image.
TEST_F(Writer3dsTest, TextureCopiesNameFilesHoldingTheirOwnImage) {
  const std::string lSource = mFolder / "src";
  std::filesystem::create_directories(lSource);
  WriteFileBytes(lSource + "/averyveryverylongname.png", "first image");
  WriteFileBytes(lSource + "/anotherverylongname.png", "second image");
  WriteFileBytes(mFolder / "tex1.png", "unrelated");
  auto MapName = [&]() {
    MaterialRecord lMaterial(mContext, Written(), 0);
    return std::string(lMaterial->mMaps[FTK_MAP_TEXTURE].mName);
  };
  KFbxMesh* lFirst = TexturedQuad(*this, "A", KFbxSurfacePhong::Create(mManager, "Mat"),
                                  {NewTexture(mManager, (lSource + "/averyveryverylongname.png").c_str())});
  ASSERT_TRUE(WriteDefault());
  const std::string lFirstName = MapName();
  EXPECT_EQ(lFirstName, "tex2.png");
  EXPECT_EQ(ReadFileBytes(mFolder / "tex1.png"), "unrelated");
  EXPECT_EQ(ReadFileBytes(mFolder / lFirstName), "first image");
  // The same scene again: the copy there holds the same bytes.
  mWriter.reset();
  ASSERT_TRUE(WriteDefault());
  EXPECT_EQ(MapName(), lFirstName);
  // Another scene into the same folder.
  mWriter.reset();
  mScene->GetRootNode()->RemoveChild(lFirst->GetNode());
  TexturedQuad(*this, "B", KFbxSurfacePhong::Create(mManager, "Mat2"),
               {NewTexture(mManager, (lSource + "/anotherverylongname.png").c_str())});
  ASSERT_TRUE(WriteDefault());
  const std::string lSecondName = MapName();
  EXPECT_EQ(lSecondName, "tex3.png");
  EXPECT_EQ(ReadFileBytes(mFolder / lSecondName), "second image");
  EXPECT_EQ(ReadFileBytes(mFolder / lFirstName), "first image");
  EXPECT_NE(WriterMessage().find("Texture file \"anotherverylongname.png\" is written as \"tex3.png\""),
            std::string::npos)
      << WriterMessage();
}

// A texture a read file names relatively is found from the read file's
// folder, whatever the working folder: written again elsewhere, it is
// copied beside the new output.
TEST_F(Writer3dsTest, RelativeTextureNamesAreFoundFromTheReadFilesFolder) {
  const std::string lInput = mFolder / "in";
  std::filesystem::create_directories(lInput);
  WriteFileBytes(lInput + "/brick.png", "brick image");
  TexturedQuad(*this, "Wall", KFbxSurfacePhong::Create(mManager, "Mat"),
               {NewTexture(mManager, (lInput + "/brick.png").c_str())});
  ASSERT_TRUE(Write(nullptr, lInput + "/wall.3ds"));
  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lInput + "/wall.3ds", [](KFbxStreamOptions&) {}, lRead));
  KFbxNode* lWall = lRead->GetRootNode()->FindChild("Wall", false);
  ASSERT_TRUE(lWall && lWall->GetMesh() && lWall->GetMesh()->GetTexture(0));
  EXPECT_STREQ(lWall->GetMesh()->GetTexture(0)->GetRelativeFileName(), "brick.png");
  mWriter.reset();
  const std::string lOutput = mFolder / "out";
  std::filesystem::create_directories(lOutput);
  ASSERT_TRUE(Write(nullptr, lOutput + "/wall.3ds", lRead));
  EXPECT_EQ(ReadFileBytes(lOutput + "/brick.png"), "brick image");
  EXPECT_EQ(WriterMessage().find("Unable to locate"), std::string::npos) << WriterMessage();
}

TEST_F(Writer3dsTest, UVsByPolygonVertex) {
  // Two triangles sharing an edge, with different UVs on the shared corners.
  auto Build = [this](const char* pName) {
    KFbxMesh* lMesh = NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2}, {2, 3, 0}});
    KFbxNode* lNode = AddNode(pName, lMesh);
    lMesh->AddTexture(NewTexture(mManager, "t.png"), 0);
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 6; ++i) lMesh->AddTextureUV(KgeVector2(0.1 * i, 0.2 * i));
    KTypedArray<int32_t>& lIndices = lMesh->GetLayer(0)->GetUVs()->GetIndexArray();
    for (int i = 0; i < 6; ++i) lIndices.Add(i);
    return lNode;
  };
  KFbxNode* lShared = Build("Shared");
  // Without options TEXUVBYPOLY is off: a shared point becomes a vertex per
  // UV its corners carry, each corner naming the vertex of its own UV.
  ASSERT_TRUE(Write(nullptr, OutputPath()));
  EXPECT_FALSE(mWriter->mTexUVByPoly);
  {
    MeshRecord lMesh(mContext, Written(), 0);
    // Points 0 and 2 carry two UVs each.
    ASSERT_EQ(lMesh->mVertexCount, 6);
    ASSERT_EQ(lMesh->mFaceCount, 2);
    const int kCorners[6] = {lMesh->mFaces[0].mA, lMesh->mFaces[0].mB, lMesh->mFaces[0].mC,
                             lMesh->mFaces[1].mA, lMesh->mFaces[1].mB, lMesh->mFaces[1].mC};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(lMesh->mTexVertices[kCorners[i]].mU, 0.1f * i, 1e-6) << i;
      EXPECT_NEAR(lMesh->mTexVertices[kCorners[i]].mV, 0.2f * i, 1e-6) << i;
    }
  }
  // Options as given by GetWriteOptions: TEXUVBYPOLY on, a vertex per corner.
  mWriter.reset();
  mScene->GetRootNode()->RemoveChild(lShared);
  KFbxNode* lOther = Build("Split");
  ASSERT_TRUE(WriteDefault());
  EXPECT_TRUE(mWriter->mTexUVByPoly);
  MeshRecord lMesh(mContext, Written(), 0);
  EXPECT_STREQ(lMesh->mName, lOther->GetName());
  ASSERT_EQ(lMesh->mVertexCount, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(lMesh->mTexVertices[i].mU, 0.1f * i, 1e-6);
    EXPECT_NEAR(lMesh->mTexVertices[i].mV, 0.2f * i, 1e-6);
  }
}

}  // namespace
}  // namespace ftktest
