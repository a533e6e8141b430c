// Scenes written as 3DS and read back with the 3DS reader: textured
// materials, meshes past the 16-bit counts, names, parents.
#include "writer_test_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace ftktest {
namespace {

class Writer3dsRoundTripTest : public WriterTest {
 public:
  // Reads the written file into a new scene (rescaling off, as written by
  // WriteUnscaled); null when the read fails.
  KFbxScene* ReadBack() {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    if (!Read(OutputPath(), [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); },
              lScene))
      return nullptr;
    return lScene;
  }
  bool WriteUnscaled(bool pCornerUVs = true) {
    return WriteWith([pCornerUVs](KFbxStreamOptions& pOptions) {
      SetOption(pOptions, "RESCALING", false);
      SetOption(pOptions, "TEXUVBYPOLY", pCornerUVs);
    });
  }
  static KFbxNode* Find(KFbxScene* pScene, const char* pName) {
    return pScene->GetRootNode()->FindChild(pName, true);
  }
  // Reads the OBJ file scene.obj of the fixture's folder into its scene,
  // without a reference node.
  bool ReadSceneObj() {
    KFbxReaderObj lObj(*mManager);
    if (!lObj.FileOpen((mFolder / "scene.obj").c_str())) return false;
    KFbxStreamOptions* lOptions = lObj.GetReadOptions();
    SetOption(*lOptions, "REFERENCENODE", false);
    const bool lRead = lObj.Read(*mScene, lOptions);
    lOptions->Destroy();
    return lRead;
  }
};

// The UV of corner pCorner of polygon pPolygon (UVs by polygon vertex).
KgeVector2 CornerUV(KFbxMesh* pMesh, int pPolygon, int pCorner) {
  const KFbxLayerElementUV* lUVs = pMesh->GetLayer(0)->GetUVs();
  const int lIndex = pMesh->GetTextureUVIndex(pPolygon, pCorner);
  return lIndex >= 0 && lIndex < lUVs->GetDirectArray().GetCount() ? lUVs->GetDirectArray().GetAt(lIndex)
                                                                    : KgeVector2(-1, -1);
}

KFbxSurfaceMaterial* PolygonMaterial(KFbxMesh* pMesh, int pPolygon) {
  return pMesh->GetMaterial(pMesh->GetMaterialIndices()->GetAt(pPolygon));
}

KFbxTexture* PolygonTexture(KFbxMesh* pMesh, int pPolygon) {
  return pMesh->GetTexture(pMesh->GetTextureIndices()->GetAt(pPolygon));
}

TEST_F(Writer3dsRoundTripTest, TexturedMaterialsComeBackWithTheirMaps) {
  const std::string lSource = mFolder / "src";
  std::filesystem::create_directories(lSource);
  WriteFileBytes(lSource + "/wood.png", "wood pixels");
  // Two quads sharing an edge, material "Wood" on the first and "Paint" on
  // the second, both with the texture wood.png; every corner its own UV,
  // so the shared points have two.
  for (const bool lCornerUVs : {true, false}) {
    SCOPED_TRACE(lCornerUVs);
    mScene->Clear();
    KFbxMesh* lMesh = NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}},
                              {{0, 1, 2, 3}, {1, 4, 5, 2}});
    AddNode("Board", lMesh);
    KFbxSurfacePhong* lWood = KFbxSurfacePhong::Create(mManager, "Wood");
    lWood->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
    KFbxSurfacePhong* lPaint = KFbxSurfacePhong::Create(mManager, "Paint");
    lPaint->GetDiffuseColor().Set(fbxDouble3(0.0, 1.0, 0.0));
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->AddMaterial(lWood, 0);
    lMesh->AddMaterial(lPaint, 0);
    lMesh->GetMaterialIndices()->Clear();
    lMesh->GetMaterialIndices()->Add(0);
    lMesh->GetMaterialIndices()->Add(1);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "grain");
    lTexture->SetFileName((lSource + "/wood.png").c_str());
    lMesh->AddTexture(lTexture, 0);
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 8; ++i) {
      lMesh->AddTextureUV(KgeVector2(0.125 * i, 0.0625 * i));
      lMesh->GetLayer(0)->GetUVs()->GetIndexArray().Add(i);
    }

    ASSERT_TRUE(WriteUnscaled(lCornerUVs));
    // The scene's mesh is left as it was.
    EXPECT_EQ(lMesh->GetControlPointsCount(), 6);
    EXPECT_EQ(lMesh->GetMaterialCount(0), 2);
    EXPECT_EQ(ReadFileBytes(mFolder / "wood.png"), "wood pixels");

    KFbxScene* lRead = ReadBack();
    ASSERT_NE(lRead, nullptr);
    KFbxNode* lBoard = Find(lRead, "Board");
    ASSERT_NE(lBoard, nullptr);
    KFbxMesh* lBack = lBoard->GetMesh();
    ASSERT_NE(lBack, nullptr);
    ASSERT_EQ(lBack->GetPolygonCount(), 4);
    ASSERT_EQ(lBack->GetMaterialCount(0), 2);
    for (int p = 0; p < 4; ++p) {
      // Triangles 0 and 1 come from the wooden quad, 2 and 3 from the
      // painted one: each keeps its colour and the texture.
      KFbxSurfacePhong* lMaterial = dynamic_cast<KFbxSurfacePhong*>(PolygonMaterial(lBack, p));
      ASSERT_NE(lMaterial, nullptr) << p;
      const fbxDouble3 lDiffuse = lMaterial->GetDiffuseColor().Get();
      EXPECT_NEAR(lDiffuse[1], p < 2 ? 0.25 : 1.0, 1.0 / 255) << p;
      KFbxTexture* lMap = PolygonTexture(lBack, p);
      ASSERT_NE(lMap, nullptr) << p;
      EXPECT_STREQ(lMap->GetRelativeFileName(), "wood.png") << p;
    }
    if (lCornerUVs) {
      // Every corner keeps its own UV: triangle (a, b, c) of the zigzag
      // split of each quad.
      const int kCorners[4][3] = {{0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4}};
      for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 3; ++k) {
          const KgeVector2 lUV = CornerUV(lBack, p, k);
          EXPECT_NEAR(lUV.u, 0.125 * kCorners[p][k], 1e-6) << p << " " << k;
          EXPECT_NEAR(lUV.v, 0.0625 * kCorners[p][k], 1e-6) << p << " " << k;
        }
      }
    }
  }
}

TEST_F(Writer3dsRoundTripTest, AMeshPastTheCountsIsSplitAndReadsBackWhole) {
  // 280 x 250 = 70,000 points, 138,942 triangles, under a node moved to
  // x = 5 that has a child.
  const int kWidth = 280, kHeight = 250;
  std::vector<KgeTVector> lPoints;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) lPoints.push_back(KgeTVector(x, (x * y) % 7, y, 1));
  std::vector<std::vector<int>> lQuads;
  for (int y = 0; y + 1 < kHeight; ++y)
    for (int x = 0; x + 1 < kWidth; ++x) {
      const int a = y * kWidth + x;
      lQuads.push_back({a, a + 1, a + 1 + kWidth, a + kWidth});
    }
  KFbxMesh* lMesh = NewMesh(lPoints, lQuads);
  lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Ground"), 0);
  KFbxNode* lTerrain = AddNode("Terrain", lMesh);
  lTerrain->SetLclTranslation(fbxDouble3(5, 0, 0));
  AddNode("Flag", NewQuad(), lTerrain);
  ASSERT_TRUE(WriteUnscaled());

  // The triangles in world space, each as its three corners rounded and
  // sorted.
  using Triangle = std::array<long, 9>;
  auto Key = [](KgeTVector pA, KgeTVector pB, KgeTVector pC) {
    std::array<std::array<long, 3>, 3> lCorners;
    const KgeTVector* lPoints[3] = {&pA, &pB, &pC};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) lCorners[k][i] = std::lround((*lPoints[k])[i]);
    std::sort(lCorners.begin(), lCorners.end());
    Triangle lKey;
    for (int k = 0; k < 9; ++k) lKey[k] = lCorners[k / 3][k % 3];
    return lKey;
  };
  std::vector<Triangle> lExpected;
  const KgeTVector lShift(5, 0, 0, 0);
  for (const std::vector<int>& lQuad : lQuads) {
    auto P = [&](int k) { return lPoints[lQuad[k]] + lShift; };
    lExpected.push_back(Key(P(0), P(1), P(2)));
    lExpected.push_back(Key(P(2), P(3), P(0)));
  }

  // The file: several objects, none past the counts, the first named after
  // the node, each with the node's motion; the child keeps its parent.
  FtkDatabase* lDatabase = Written();
  const uint32_t lObjects = FtkGetMeshObjectCount(mContext, lDatabase);
  ASSERT_GE(lObjects, 4u);  // the flag and at least three parts
  std::set<std::string> lParts;
  size_t lFaces = 0;
  for (uint32_t i = 0; i < lObjects; ++i) {
    MeshRecord lRecord(mContext, lDatabase, i);
    if (std::string(lRecord->mName) == "Flag") continue;
    lParts.insert(lRecord->mName);
    lFaces += lRecord->mFaceCount;
    EXPECT_LE(lRecord->mVertexCount, 65535);
    EXPECT_EQ(lRecord->mMaterialGroupCount, 1);
  }
  EXPECT_EQ(lFaces, lExpected.size());
  EXPECT_EQ(lParts.count("Terrain"), 1u);
  // The pieces after the first are "Terrain#2", "Terrain#3" ..., counted
  // in one warning that names the first, the second and the last of them.
  for (size_t k = 2; k <= lParts.size(); ++k) {
    const std::string lPiece = "Terrain#" + std::to_string(k);
    EXPECT_EQ(lParts.count(lPiece), 1u) << lPiece;
  }
  const std::string lWarning = "Mesh \"Terrain\" written as " + std::to_string(lParts.size()) +
                               " objects (\"Terrain\", \"Terrain#2\" to \"Terrain#" +
                               std::to_string(lParts.size()) +
                               "\"): 3DS counts the points and faces of an object in 16 bits (65,535 "
                               "at most)\n";
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find(lWarning), std::string::npos) << lMessage;
  EXPECT_EQ(lMessage.find("written as"), lMessage.rfind("written as")) << lMessage;
  EXPECT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), lObjects);

  // Read back: every triangle, each part at the node's place, the child
  // under the first.
  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  std::vector<Triangle> lBack;
  for (const std::string& lName : lParts) {
    KFbxNode* lNode = Find(lRead, lName.c_str());
    ASSERT_NE(lNode, nullptr) << lName;
    KFbxMesh* lPart = lNode->GetMesh();
    ASSERT_NE(lPart, nullptr) << lName;
    EXPECT_EQ(lPart->GetMaterialCount(0), 1);
    const KgeTVector lT(lNode->GetLclTranslation()[0], lNode->GetLclTranslation()[1],
                        lNode->GetLclTranslation()[2], 0);
    EXPECT_NEAR(lT.x, 5.0, 1e-4) << lName;
    for (int p = 0; p < lPart->GetPolygonCount(); ++p) {
      auto P = [&](int k) { return lPart->GetControlPoints()[lPart->GetPolygonVertex(p, k)] + lT; };
      lBack.push_back(Key(P(0), P(1), P(2)));
    }
  }
  std::sort(lExpected.begin(), lExpected.end());
  std::sort(lBack.begin(), lBack.end());
  EXPECT_TRUE(lBack == lExpected);
  KFbxNode* lFlag = Find(lRead, "Flag");
  ASSERT_NE(lFlag, nullptr);
  ASSERT_NE(lFlag->GetParent(), nullptr);
  EXPECT_STREQ(lFlag->GetParent()->GetName(), "Terrain");
}

// A split mesh's pieces read as no other node of a numbered series: "part1"
// beside "part11" and "part12" gives "part1" and "part1#2".
TEST_F(Writer3dsRoundTripTest, TheNamesOfASplitMeshsPiecesClashWithNoSeries) {
  std::vector<std::vector<int>> lTriangles(70000, std::vector<int>{0, 1, 2});
  AddNode("part1", NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, lTriangles));
  AddNode("part11", NewQuad());
  AddNode("part12", NewQuad());
  ASSERT_TRUE(WriteUnscaled());
  FtkDatabase* lDatabase = Written();
  std::vector<std::string> lNames;
  for (uint32_t i = 0; i < FtkGetMeshObjectCount(mContext, lDatabase); ++i) {
    lNames.push_back(MeshRecord(mContext, lDatabase, i)->mName);
  }
  std::sort(lNames.begin(), lNames.end());
  EXPECT_EQ(lNames, (std::vector<std::string>{"part1", "part1#2", "part11", "part12"}));
  EXPECT_NE(WriterMessage().find("Mesh \"part1\" written as 2 objects (\"part1\", \"part1#2\")"),
            std::string::npos)
      << WriterMessage();
}

TEST_F(Writer3dsRoundTripTest, NamesThatFitAndParentsAreKept) {
  // Names of up to ten characters stay as they are, whatever the order of
  // the longer names that are cut.
  AddNode("AVeryLongName", NewQuad());
  KFbxNode* lParent = nullptr;
  for (const char* lName : {"Quader01", "Quader02", "Quader03", "Quader04", "Quader05"}) {
    KFbxNode* lNode = AddNode(lName, NewQuad());
    if (std::string(lName) == "Quader03") lParent = lNode;
  }
  AddNode("Quader0", NewQuad());
  AddNode("Kid", NewQuad(), lParent);
  AddNode("AVeryLongOther", NewQuad(), lParent);
  KFbxNode* lGroup = AddNode("Group");
  AddNode("Member", NewQuad(), lGroup);
  ASSERT_TRUE(WriteUnscaled());
  for (const char* lName : {"Quader01", "Quader02", "Quader03", "Quader04", "Quader05", "Quader0"})
    EXPECT_NE(Find(mScene, lName), nullptr) << lName;

  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  for (const char* lName : {"Quader01", "Quader02", "Quader03", "Quader04", "Quader05", "Quader0", "Kid"}) {
    KFbxNode* lNode = Find(lRead, lName);
    ASSERT_NE(lNode, nullptr) << lName;
    EXPECT_NE(lNode->GetMesh(), nullptr) << lName;
  }
  EXPECT_STREQ(Find(lRead, "Kid")->GetParent()->GetName(), "Quader03");
  // The long names are cut and numbered past the names that fit.
  EXPECT_NE(Find(lRead, "AVeryLo"), nullptr);
  KFbxNode* lOther = Find(lRead, "AVeryLo1");
  ASSERT_NE(lOther, nullptr);
  EXPECT_STREQ(lOther->GetParent()->GetName(), "Quader03");
  // A node without a 3DS object is a dummy, read back under its own name.
  KFbxNode* lMember = Find(lRead, "Member");
  ASSERT_NE(lMember, nullptr);
  EXPECT_STREQ(lMember->GetParent()->GetName(), "Group");
}

TEST_F(Writer3dsRoundTripTest, ChildrenOfAnEmptyMeshKeepTheirParent) {
  // A mesh with points and no polygon, and a mesh of a line only: no mesh
  // object, but their motion, so that their children stay below them.
  KFbxNode* lEmpty = AddNode("Empty", NewMesh({{0, 0, 0, 1}}, {}));
  lEmpty->SetLclTranslation(fbxDouble3(0, 3, 0));
  AddNode("Kid", NewQuad(), lEmpty);
  KFbxNode* lLines = AddNode("Lines", NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}}, {{0, 1}}));
  AddNode("Lamp", NewLight(KFbxLight::ePOINT), lLines);
  ASSERT_TRUE(WriteUnscaled());
  FtkDatabase* lDatabase = Written();
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 1u);
  EXPECT_EQ(FtkGetObjectMotionCount(mContext, lDatabase), 3u);
  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  KFbxNode* lKid = Find(lRead, "Kid");
  ASSERT_NE(lKid, nullptr);
  ASSERT_NE(lKid->GetParent(), nullptr);
  EXPECT_STREQ(lKid->GetParent()->GetName(), "Empty");
  EXPECT_EQ(lKid->GetParent()->GetNodeAttribute(), nullptr);
  EXPECT_NEAR(lKid->GetParent()->GetLclTranslation()[1], 3.0, 1e-4);
  KFbxNode* lLamp = Find(lRead, "Lamp");
  ASSERT_NE(lLamp, nullptr);
  EXPECT_STREQ(lLamp->GetParent()->GetName(), "Lines");
}

TEST_F(Writer3dsRoundTripTest, MaterialsOfTheSameNameStayApart) {
  // Two quads, each with its own material "M10" and textures 10 and 11 (a
  // second diffuse layer), the second written after a hundred writes: two
  // 3DS materials, the second renamed, each with its maps. The ten other
  // materials each mesh lists, which no face uses, stay in its list as
  // groups without faces.
  auto Build = [this](const char* pName) {
    KFbxMesh* lMesh = NewQuad();
    AddNode(pName, lMesh);
    for (int m = 0; m < 11; ++m)
      lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, ("M" + std::to_string(m)).c_str()), 0);
    KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lMaterials->GetIndexArray().Clear();
    lMaterials->GetIndexArray().Add(10);
    for (int t = 0; t < 12; ++t) {
      KFbxTexture* lTexture = KFbxTexture::Create(mManager, "");
      lTexture->SetFileName(("t" + std::to_string(t) + ".png").c_str());
      lMesh->AddTexture(lTexture, 0);
    }
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    lMesh->GetTextureIndices()->SetAt(0, 10);
    ASSERT_GE(lMesh->AddTexture(lMesh->GetTexture(11), 1), 0);
    KFbxLayerElementTexture* lLayer1 = lMesh->GetLayer(1)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    lLayer1->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lLayer1->GetIndexArray().Clear();
    lLayer1->GetIndexArray().Add(11);
  };
  Build("First");
  for (int i = 1; i < 100; ++i) ASSERT_TRUE(WriteUnscaled());
  Build("Second");
  ASSERT_TRUE(WriteUnscaled());
  FtkDatabase* lDatabase = Written();
  ASSERT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 2u);
  std::set<std::string> lNames;
  for (uint32_t i = 0; i < 2; ++i) {
    MeshRecord lMesh(mContext, lDatabase, i);
    ASSERT_EQ(lMesh->mMaterialGroupCount, 11);
    int lUsed = -1;
    for (int g = 0; g < 11; ++g) {
      if (lMesh->mMaterialGroups[g].mFaceCount == 0) continue;
      EXPECT_EQ(lUsed, -1);
      lUsed = g;
    }
    ASSERT_EQ(lUsed, 10);
    const std::string lName = lMesh->mMaterialGroups[lUsed].mName;
    EXPECT_FALSE(lName.empty());
    EXPECT_LE(lName.size(), 15u);
    lNames.insert(lName);
  }
  ASSERT_EQ(lNames.size(), 2u);
  EXPECT_EQ(*lNames.begin(), "M10");
  EXPECT_EQ(lNames.rbegin()->substr(0, 3), "M10");
  EXPECT_EQ(FtkGetMaterialCount(mContext, lDatabase), 22u);
  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  for (const char* lName : {"First", "Second"}) {
    KFbxMesh* lMesh = Find(lRead, lName)->GetMesh();
    ASSERT_EQ(lMesh->GetMaterialCount(0), 11) << lName;
    ASSERT_EQ(lMesh->GetTextureCount(0), 2) << lName;
    std::set<std::string> lFiles = {lMesh->GetTexture(0)->GetRelativeFileName(),
                                    lMesh->GetTexture(1)->GetRelativeFileName()};
    EXPECT_EQ(lFiles, (std::set<std::string>{"t10.png", "t11.png"})) << lName;
  }
}

TEST_F(Writer3dsRoundTripTest, AnObjSceneKeepsItsMaterialsAndFacets) {
  // A folded quad of two triangles sharing an edge, without normals: two
  // flat faces over four points, textured through its library.
  WriteFileBytes(mFolder / "scene.mtl", "newmtl wood\nKd 0.5 0.5 0.5\nmap_Kd wood.png\n");
  WriteFileBytes(mFolder / "scene.obj",
                 "mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                 "g sheet\nusemtl wood\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n");
  ASSERT_TRUE(ReadSceneObj());
  KFbxMesh* lSheet = Find(mScene, "sheet")->GetMesh();
  ASSERT_EQ(lSheet->GetControlPointsCount(), 4);

  ASSERT_TRUE(WriteUnscaled());
  FtkDatabase* lDatabase = Written();
  MeshRecord lRecord(mContext, lDatabase, 0);
  ASSERT_EQ(lRecord->mFaceCount, 2);
  // Each facet is flat: its own smoothing group.
  EXPECT_EQ(lRecord->mSmoothingGroups[0], 4u);
  EXPECT_EQ(lRecord->mSmoothingGroups[1], 16u);
  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  KFbxMesh* lBack = Find(lRead, "sheet")->GetMesh();
  ASSERT_EQ(lBack->GetPolygonCount(), 2);
  for (int p = 0; p < 2; ++p) {
    KFbxSurfacePhong* lMaterial = dynamic_cast<KFbxSurfacePhong*>(PolygonMaterial(lBack, p));
    ASSERT_NE(lMaterial, nullptr);
    EXPECT_NEAR(lMaterial->GetDiffuseColor().Get()[0], 0.5, 1.0 / 255);
    EXPECT_STREQ(PolygonTexture(lBack, p)->GetRelativeFileName(), "wood.png");
  }
  EXPECT_NEAR(CornerUV(lBack, 1, 2).v, 1.0, 1e-6);
}

// Colours far outside 0..1 in a material library (1e10, -1e10) are written
// as the bytes of the clamped integers, without an undefined conversion.
TEST_F(Writer3dsRoundTripTest, AnObjColourBeyondAnyIntegerIsWrittenClamped) {
  WriteFileBytes(mFolder / "scene.mtl", "newmtl hot\nKd 1e10 0 -1e10\nKa -1e10 1e10 0.5\n");
  WriteFileBytes(mFolder / "scene.obj",
                 "mtllib scene.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\ng tri\nusemtl hot\nf 1 2 3\n");
  ASSERT_TRUE(ReadSceneObj());
  ASSERT_TRUE(WriteUnscaled());
  KFbxScene* lRead = ReadBack();
  ASSERT_NE(lRead, nullptr);
  KFbxSurfacePhong* lMaterial =
      dynamic_cast<KFbxSurfacePhong*>(PolygonMaterial(Find(lRead, "tri")->GetMesh(), 0));
  ASSERT_NE(lMaterial, nullptr);
  EXPECT_EQ(lMaterial->GetDiffuseColor().Get()[0], 1.0);
  EXPECT_EQ(lMaterial->GetDiffuseColor().Get()[1], 0.0);
  EXPECT_EQ(lMaterial->GetDiffuseColor().Get()[2], 0.0);
  EXPECT_EQ(lMaterial->GetAmbientColor().Get()[0], 0.0);
  EXPECT_EQ(lMaterial->GetAmbientColor().Get()[1], 1.0);
}

}  // namespace
}  // namespace ftktest
