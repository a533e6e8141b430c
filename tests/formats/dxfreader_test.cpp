#include <array>
#include <iomanip>
#include <random>

#include "dxf/internal/kdxfmeshdata.h"
#include "dxf/kfbxreaderdxf.h"
#include "formats_test_util.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Builds DXF text one group pair at a time.
class Dxf {
 public:
  Dxf& G(int pCode, const std::string& pValue) {
    mText += std::to_string(pCode) + "\n" + pValue + "\n";
    return *this;
  }
  Dxf& G(int pCode, double pValue) {
    std::ostringstream lValue;
    lValue << std::setprecision(17) << pValue;
    return G(pCode, lValue.str());
  }
  Dxf& Section(const char* pName) { return G(0, "SECTION").G(2, pName); }
  Dxf& EndSection() { return G(0, "ENDSEC"); }
  Dxf& Layer(const std::string& pName, int pColor) {
    return G(0, "LAYER").G(2, pName).G(70, "0").G(62, pColor);
  }
  Dxf& Face(const std::string& pLayer, const double (&pCorners)[4][3], int pColor = 0) {
    G(0, "3DFACE").G(8, pLayer);
    if (pColor) G(62, pColor);
    for (int c = 0; c < 4; ++c) {
      G(10 + c, pCorners[c][0]).G(20 + c, pCorners[c][1]).G(30 + c, pCorners[c][2]);
    }
    return *this;
  }
  // A polyface POLYLINE with the given vertices and face records (each four
  // indices, 0 for none).
  Dxf& Polyline(const std::string& pLayer, const std::vector<std::array<double, 3>>& pVertices,
                const std::vector<std::array<int, 4>>& pFaces, int pColor = 0) {
    G(0, "POLYLINE").G(8, pLayer);
    if (pColor) G(62, pColor);
    G(66, "1").G(70, "64");
    for (const auto& lVertex : pVertices) {
      G(0, "VERTEX")
          .G(8, pLayer)
          .G(10, lVertex[0])
          .G(20, lVertex[1])
          .G(30, lVertex[2])
          .G(70, "192");
    }
    for (const auto& lFace : pFaces) {
      G(0, "VERTEX").G(8, pLayer).G(10, 0.0).G(20, 0.0).G(30, 0.0).G(70, "128");
      for (int k = 0; k < 4; ++k) {
        if (lFace[static_cast<size_t>(k)]) G(71 + k, lFace[static_cast<size_t>(k)]);
      }
    }
    return G(0, "SEQEND");
  }
  Dxf& Insert(const std::string& pBlock, double pX = 0, double pY = 0, double pZ = 0) {
    return G(0, "INSERT").G(8, "0").G(2, pBlock).G(10, pX).G(20, pY).G(30, pZ);
  }
  Dxf& Block(const std::string& pName) {
    return G(0, "BLOCK").G(8, "0").G(2, pName).G(70, "0").G(10, 0.0).G(20, 0.0).G(30, 0.0);
  }
  Dxf& EndBlock() { return G(0, "ENDBLK"); }
  Dxf& End() { return G(0, "EOF"); }
  const std::string& Text() const { return mText; }

 private:
  std::string mText;
};

const double kSquare[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const double kTriangle[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}};

class DxfReaderTest : public FormatsTest {
 protected:
  // Reads pText with the given options (through pReader, or a reader made
  // for the call); the result of Read.
  bool ReadDxf(const std::string& pText, int pDerivation = 1, bool pWeld = true,
               bool pReference = false, KFbxReaderDxf* pReader = nullptr) {
    KFbxStreamOptionsDxfReader* lOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
    lOptions->SetBoolOption("WELD VERTICES", pWeld);
    lOptions->SetBoolOption("REFERENCENODE", pReference);
    int lDerivation = pDerivation;
    lOptions->GetOption("OBJECT DERIVATION").Set(&lDerivation, eFbxInt);
    KFbxReaderDxf lReader(*mManager);
    KFbxReaderDxf& lUsed = pReader ? *pReader : lReader;
    bool lResult = ReadWith(lUsed, WriteFile("drawing.dxf", pText), lOptions);
    mLastError = lUsed.GetLastErrorID();
    lUsed.GetMessage(mMessage);
    lOptions->Destroy();
    return lResult;
  }
  // A drawing: a header, a layer table of pLayers (when any), a BLOCKS
  // section of pBlocks (when any) and an ENTITIES section of pEntities.
  static std::string Drawing(const Dxf& pEntities, const Dxf& pLayers = Dxf(),
                             const Dxf& pBlocks = Dxf()) {
    Dxf lDxf;
    lDxf.Section("HEADER").G(9, "$ACADVER").G(1, "AC1008").EndSection();
    std::string lText = lDxf.Text();
    if (!pLayers.Text().empty()) {
      lText += Dxf()
                   .Section("TABLES")
                   .G(0, "TABLE")
                   .G(2, "LTYPE")
                   .G(70, "1")
                   .G(0, "LTYPE")
                   .G(2, "CONTINUOUS")
                   .G(0, "ENDTAB")
                   .G(0, "TABLE")
                   .G(2, "LAYER")
                   .G(70, "1")
                   .Text() +
               pLayers.Text() + Dxf().G(0, "ENDTAB").EndSection().Text();
    }
    if (!pBlocks.Text().empty())
      lText += Dxf().Section("BLOCKS").Text() + pBlocks.Text() + Dxf().EndSection().Text();
    return lText + Dxf().Section("ENTITIES").Text() + pEntities.Text() +
           Dxf().EndSection().End().Text();
  }
  KFbxMesh* MeshOf(const char* pNode) {
    KFbxNode* lNode = Root()->FindChild(pNode, true);
    return lNode ? lNode->GetMesh() : nullptr;
  }

  int mLastError = -1;
  KString mMessage;
};

TEST_F(DxfReaderTest, ColorIndexToRgbFollowsTheColourTable) {
  struct Case {
    int index;
    double r, g, b;
  };
  const Case kCases[] = {{1, 1, 0, 0},
                         {2, 1, 1, 0},
                         {5, 0, 0, 1},
                         {7, 1, 1, 1},
                         {8, 0.502, 0.502, 0.502},
                         {9, 0.753, 0.753, 0.753},
                         {10, 1, 0, 0},
                         {11, 1, 0.5, 0.5},
                         {21, 1, 0.625, 0.5},
                         {24, 0.5, 0.125, 0},
                         {90, 0, 1, 0},
                         {170, 0, 0, 1},
                         {250, 0.33, 0.33, 0.33},
                         {255, 1.0, 1.0, 1.0}};
  for (const Case& lCase : kCases) {
    KgeTVector lRgb(9, 9, 9, 9);
    KFbxReaderDxf::ColorIndexToRgb(lCase.index, lRgb);
    EXPECT_NEAR(lRgb[0], lCase.r, 1e-9) << lCase.index;
    EXPECT_NEAR(lRgb[1], lCase.g, 1e-9) << lCase.index;
    EXPECT_NEAR(lRgb[2], lCase.b, 1e-9) << lCase.index;
    EXPECT_EQ(lRgb[3], 9) << lCase.index;
  }
  for (int lIndex : {0, -1, 256}) {
    KgeTVector lRgb(9, 9, 9, 9);
    KFbxReaderDxf::ColorIndexToRgb(lIndex, lRgb);
    EXPECT_EQ(lRgb[0], 9) << lIndex;
  }
}

TEST_F(DxfReaderTest, ThreeDFacesBecomeMeshesWithTheirCornersReversedAndConverted) {
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("0", kSquare).Face("0", kTriangle))));
  EXPECT_EQ(ChildNames(Root()), "3DFACE 3DFACE1");
  KFbxMesh* lQuad = MeshOf("3DFACE");
  ASSERT_NE(lQuad, nullptr);
  EXPECT_EQ(PolygonText(*lQuad), "[0 1 2 3]");
  // Last corner first, (x, y, z) -> (x, z, -y).
  EXPECT_TRUE(lQuad->GetControlPoints()[0] == KgeTVector(0, 0, -1, 1));
  EXPECT_TRUE(lQuad->GetControlPoints()[3] == KgeTVector(0, 0, 0, 1));
  KFbxMesh* lTriangle = MeshOf("3DFACE1");
  ASSERT_NE(lTriangle, nullptr);
  EXPECT_EQ(PolygonText(*lTriangle), "[0 1 2]");
}

TEST_F(DxfReaderTest, ThreeDFaceWithTwoEqualCornersIsTheTriangleOfTheOtherThree) {
  const double kFirstTwoEqual[4][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const double kMiddleEqual[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const double kLine[4][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  ASSERT_TRUE(
      ReadDxf(Drawing(Dxf().Face("0", kFirstTwoEqual).Face("0", kMiddleEqual).Face("0", kLine))));
  EXPECT_EQ(ChildNames(Root()), "3DFACE 3DFACE1");
  for (const char* lName : {"3DFACE", "3DFACE1"}) {
    KFbxMesh* lMesh = MeshOf(lName);
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetControlPointsCount(), 3) << lName;
    // Reversed: (1, 1, 0) first.
    EXPECT_TRUE(lMesh->GetControlPoints()[0] == KgeTVector(1, 0, -1, 1)) << lName;
  }
}

TEST_F(DxfReaderTest, GroupValuesAreTheirFirstWord) {
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("walls and doors", kSquare)), 0));
  EXPECT_EQ(ChildNames(Root()), "walls");
}

TEST_F(DxfReaderTest, PolylinesPerEntityAreNumberedNodes) {
  const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  Dxf lEntities;
  for (int i = 0; i < 3; ++i) lEntities.Polyline("0", lPoints, {{1, 2, 3, 0}});
  ASSERT_TRUE(ReadDxf(Drawing(lEntities)));
  EXPECT_EQ(ChildNames(Root()), "POLYLINE POLYLINE1 POLYLINE2");
}

TEST_F(DxfReaderTest, FaceRecordsAreReversedAndMinusSignsIgnored) {
  const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Polyline(
      "0", lPoints, {{1, -2, 3, 0}, {1, 2, 3, 4}, {1, 2, 2, 0}, {1, 2, 3, 3}, {1, 2, 9, 0}}))));
  KFbxMesh* lMesh = MeshOf("POLYLINE");
  ASSERT_NE(lMesh, nullptr);
  // A triangle with two equal indices is dropped, a quad with a repeated
  // index keeps its three distinct corners, and indices past the polyline's
  // vertices drop the face.
  EXPECT_EQ(PolygonText(*lMesh), "[2 1 0][3 2 1 0][2 1 0]");
  EXPECT_TRUE(lMesh->GetControlPoints()[1] == KgeTVector(1, 0, 0, 1));
}

TEST_F(DxfReaderTest, PolyfaceWithoutFaceRecordsGivesItsPoints) {
  // Vertices and no face record: a mesh of control points without polygons,
  // in every object derivation; a polyline without vertices gives nothing.
  const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}};
  const std::string lText = Drawing(Dxf().Polyline("pts", lPoints, {}).Polyline("none", {}, {}));
  const struct {
    int mDerivation;
    const char* mNode;
  } kCases[] = {{1, "POLYLINE"}, {0, "pts"}, {2, "ENTITIES"}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mDerivation);
    mScene->Clear();
    ASSERT_TRUE(ReadDxf(lText, lCase.mDerivation));
    EXPECT_EQ(Root()->GetChildCount(), 1);
    KFbxMesh* lMesh = MeshOf(lCase.mNode);
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetPolygonCount(), 0);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 3);
    // (x, y, z) read as (x, z, -y).
    EXPECT_TRUE(lMesh->GetControlPoints()[2] == KgeTVector(4, 6, -5, 1));
    EXPECT_EQ(lMesh->GetMaterialCount(), 0);
  }
}

// A vertex's position reads the same wherever its groups come: after the
// flags, given twice (the later number wins; a later text that is no number
// leaves the earlier one), or missing (0); a face record's position, which
// nothing uses, may hold anything.
TEST_F(DxfReaderTest, VertexPositionsReadWhereverTheirGroupsCome) {
  Dxf lEntities;
  lEntities.G(0, "POLYLINE").G(8, "0").G(66, "1").G(70, "64");
  lEntities.G(0, "VERTEX").G(8, "0").G(70, "192").G(10, 1.5).G(20, 2.0).G(30, 3.0);
  lEntities.G(0, "VERTEX").G(8, "0").G(10, 7.0).G(10, 4.0).G(20, 5.0).G(20, "x").G(70, "192");
  lEntities.G(0, "VERTEX").G(8, "0").G(30, -6.25).G(70, "192");
  lEntities.G(0, "VERTEX").G(8, "0").G(10, "no").G(20, "").G(30, "1e999x").G(70, "128");
  lEntities.G(71, "1").G(72, "2").G(73, "3");
  lEntities.G(0, "SEQEND");
  ASSERT_TRUE(ReadDxf(Drawing(lEntities)));
  KFbxMesh* lMesh = MeshOf("POLYLINE");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetControlPointsCount(), 3);
  // (x, y, z) read as (x, z, -y).
  EXPECT_TRUE(lMesh->GetControlPoints()[0] == KgeTVector(1.5, 3.0, -2.0, 1));
  EXPECT_TRUE(lMesh->GetControlPoints()[1] == KgeTVector(4.0, 0.0, -5.0, 1));
  EXPECT_TRUE(lMesh->GetControlPoints()[2] == KgeTVector(0.0, -6.25, 0.0, 1));
  EXPECT_EQ(PolygonText(*lMesh), "[2 1 0]");
}

// The vertex and face counts of a polyface's header only make room: true
// counts, none, and counts the rest of the text could not hold give the
// same mesh.
TEST_F(DxfReaderTest, PolyfaceCountsOnlyMakeRoom) {
  const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::string lBare = Drawing(Dxf().Polyline("0", lPoints, {{1, 2, 3, 4}, {1, 3, 4, 0}}));
  const size_t lFlags = lBare.find("70\n64\n");
  ASSERT_NE(lFlags, std::string::npos);
  for (const char* lCounts : {"71\n4\n72\n2\n", "71\n2000000000\n72\n2147483647\n",
                              "71\n-7\n72\n-2147483648\n", ""}) {
    SCOPED_TRACE(lCounts);
    std::string lText = lBare;
    lText.insert(lFlags + 6, lCounts);
    mScene->Clear();
    ASSERT_TRUE(ReadDxf(lText));
    KFbxMesh* lMesh = MeshOf("POLYLINE");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetControlPointsCount(), 4);
    EXPECT_EQ(PolygonText(*lMesh), "[3 2 1 0][3 2 0]");
  }
}

TEST_F(DxfReaderTest, LayersGiveSortedNodesAndHiddenLayersHiddenNodes) {
  Dxf lLayers;
  lLayers.Layer("b", 1).Layer("A", -5);
  ASSERT_TRUE(ReadDxf(
      Drawing(Dxf().Face("b", kSquare).Face("A", kSquare).Face("a", kTriangle), lLayers), 0));
  EXPECT_EQ(ChildNames(Root()), "A b");
  EXPECT_FALSE(Child("A")->GetVisibility());
  EXPECT_TRUE(Child("b")->GetVisibility());
  // Layer names ignore case: a and A share one mesh.
  EXPECT_EQ(Child("A")->GetMesh()->GetPolygonCount(), 2);
}

TEST_F(DxfReaderTest, ColoursGiveOneSharedMaterialEach) {
  Dxf lLayers;
  lLayers.Layer("red", 1).Layer("grey", -250);
  KFbxReaderDxf lReader(*mManager);
  ASSERT_TRUE(ReadDxf(Drawing(Dxf()
                                  .Face("red", kSquare)
                                  .Face("grey", kSquare)
                                  .Face("grey", kTriangle, 11)
                                  .Face("x", kSquare, 1),
                              lLayers),
                      0, true, false, &lReader));
  KFbxMesh* lGrey = MeshOf("grey");
  ASSERT_NE(lGrey, nullptr);
  ASSERT_EQ(lGrey->GetMaterialCount(), 2);
  // Layer meshes are built in layer order at the end: grey first.
  EXPECT_STREQ(lGrey->GetMaterial(0)->GetName(), "Material0");
  EXPECT_STREQ(lGrey->GetMaterial(1)->GetName(), "Material1");
  EXPECT_EQ(lGrey->GetMaterialMappingMode(), KFbxLayerElement::eBY_POLYGON);
  EXPECT_EQ(lGrey->GetMaterialIndices()->GetAt(1), 1);
  KFbxSurfaceLambert* lGreyMaterial = static_cast<KFbxSurfaceLambert*>(lGrey->GetMaterial(0));
  EXPECT_NEAR(lGreyMaterial->GetDiffuseColor().Get()[1], 0.33, 1e-9);
  KFbxSurfaceLambert* lPink = static_cast<KFbxSurfaceLambert*>(lGrey->GetMaterial(1));
  EXPECT_NEAR(lPink->GetDiffuseColor().Get()[1], 0.5, 1e-9);
  // Colour 1 is Material0 on both meshes that use it.
  KFbxMesh* lRed = MeshOf("red");
  KFbxMesh* lX = MeshOf("x");
  ASSERT_TRUE(lRed && lX);
  EXPECT_STREQ(lRed->GetMaterial(0)->GetName(), "Material2");
  EXPECT_EQ(lRed->GetMaterial(0), lX->GetMaterial(0));
  const fbxDouble3 lRedColor =
      static_cast<KFbxSurfaceLambert*>(lRed->GetMaterial(0))->GetDiffuseColor().Get();
  EXPECT_EQ(lRedColor[0], 1.0);
  EXPECT_EQ(lRedColor[1], 0.0);
  // With one node per entity, colour 1 met first is Material0 of a new
  // reader; a second read with the same reader goes on counting.
  mScene->Clear();
  KFbxReaderDxf lOther(*mManager);
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("x", kSquare, 1)), 1, true, false, &lOther));
  EXPECT_STREQ(MeshOf("3DFACE")->GetMaterial(0)->GetName(), "Material0");
  mScene->Clear();
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("x", kSquare, 1)), 1, true, false, &lOther));
  // Node names go on counting too.
  ASSERT_NE(MeshOf("3DFACE1"), nullptr);
  EXPECT_STREQ(MeshOf("3DFACE1")->GetMaterial(0)->GetName(), "Material1");
  // A mesh without colours has no material.
  mScene->Clear();
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("plain", kSquare)), 0));
  ASSERT_NE(MeshOf("plain"), nullptr);
  EXPECT_EQ(MeshOf("plain")->GetMaterialCount(), 0);
}

TEST_F(DxfReaderTest, WeldingJoinsSharedCorners) {
  const double kSecond[4][3] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
  const Dxf lEntities = Dxf().Face("0", kSquare).Face("0", kSecond);
  ASSERT_TRUE(ReadDxf(Drawing(lEntities), 0, true));
  EXPECT_EQ(MeshOf("0")->GetControlPointsCount(), 6);
  mScene->Clear();
  ASSERT_TRUE(ReadDxf(Drawing(lEntities), 0, false));
  EXPECT_EQ(MeshOf("0")->GetControlPointsCount(), 8);
  // Points within 1e-6 weld to the first such vertex, also across a cell
  // border of the welding grid.
  mScene->Clear();
  const double kNear[4][3] = {{1 + 5e-7, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1 - 9e-7, 0}};
  // Two corners 8e-7 apart on either side of a grid cell border.
  const double kBorderA[4][3] = {{1.99996e-5, 5, 0}, {1, 5, 0}, {1, 6, 0}, {1, 6, 0}};
  const double kBorderB[4][3] = {{2.00004e-5, 5, 0}, {2, 5, 0}, {2, 6, 0}, {2, 6, 0}};
  ASSERT_TRUE(ReadDxf(
      Drawing(Dxf().Face("0", kSquare).Face("0", kNear).Face("0", kBorderA).Face("0", kBorderB)), 0,
      true));
  EXPECT_EQ(MeshOf("0")->GetControlPointsCount(), 11);
  EXPECT_EQ(PolygonText(*MeshOf("0")), "[0 1 2 3][1 4 5 2][6 7 8][9 10 8]");
  // A 3DFACE welds onto the vertices of a polyface read before it on its
  // layer.
  mScene->Clear();
  const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ASSERT_TRUE(
      ReadDxf(Drawing(Dxf().Polyline("0", lPoints, {{1, 2, 3, 4}}).Face("0", kSecond)), 0, true));
  EXPECT_EQ(MeshOf("0")->GetControlPointsCount(), 6);
  EXPECT_EQ(PolygonText(*MeshOf("0")), "[3 2 1 0][2 4 5 1]");
}

// The weld of a grid of quads, as the reader welds the corners of 3DFACEs
// one after the other: the steps it takes (grid slots probed, vertices
// compared) grow with the points welded, not with their square, at sizes
// n and 4n; every shared corner is one vertex.
TEST(DxfWeld, StepsGrowLinearlyWithThePointsWelded) {
  auto Weld = [](int pColumns, int pRows, int& pVertices) {
    KDxfMeshData lData(true);
    for (int y = 0; y < pRows; ++y) {
      for (int x = 0; x < pColumns; ++x) {
        const double kCorners[4][2] = {{x * 0.5, y * 0.5},
                                       {x * 0.5 + 0.5, y * 0.5},
                                       {x * 0.5 + 0.5, y * 0.5 + 0.5},
                                       {x * 0.5, y * 0.5 + 0.5}};
        for (const auto& lCorner : kCorners) lData.WeldVertex(KgeTVector(lCorner[0], lCorner[1], 0.0, 1.0));
      }
    }
    pVertices = lData.GetVertexCount();
    return lData.GetWeldSteps();
  };
  int lSmallVertices = 0, lLargeVertices = 0;
  const uint64_t lSmall = Weld(125, 50, lSmallVertices);
  const uint64_t lLarge = Weld(250, 100, lLargeVertices);
  EXPECT_EQ(lSmallVertices, 126 * 51);
  EXPECT_EQ(lLargeVertices, 251 * 101);
  ASSERT_GT(lSmall, 0u);
  // Four times the points: about four times the steps (a weld that
  // compared each point with those before would take sixteen times).
  const double lGrowth = static_cast<double>(lLarge) / static_cast<double>(lSmall);
  EXPECT_GT(lGrowth, 3.0) << lSmall << " " << lLarge;
  EXPECT_LT(lGrowth, 5.5) << lSmall << " " << lLarge;
}

TEST_F(DxfReaderTest, WeldedDrawingOfManyFacesSharesItsCorners) {
  // A 500 x 200 grid of quads as 100,000 3DFACEs sharing their corners.
  std::string lText = Drawing(Dxf());
  std::string lFaces;
  lFaces.reserve(100000 * 200);
  auto lNumber = [&](int pCode, double pValue) {
    lFaces += std::to_string(pCode) + "\n" + std::to_string(pValue) + "\n";
  };
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 500; ++x) {
      lFaces += "0\n3DFACE\n8\n0\n";
      const double kCorners[4][2] = {{x * 0.5, y * 0.5},
                                     {x * 0.5 + 0.5, y * 0.5},
                                     {x * 0.5 + 0.5, y * 0.5 + 0.5},
                                     {x * 0.5, y * 0.5 + 0.5}};
      for (int c = 0; c < 4; ++c) {
        lNumber(10 + c, kCorners[c][0]);
        lNumber(20 + c, kCorners[c][1]);
        lNumber(30 + c, 0.0);
      }
    }
  }
  const std::string lMarker = Dxf().Section("ENTITIES").Text();
  lText.insert(lText.find(lMarker) + lMarker.size(), lFaces);
  // How the weld's work grows is DxfWeld.StepsGrowLinearlyWithThePointsWelded's
  // to pin; the read's time, ./bench.sh's.
  ASSERT_TRUE(ReadDxf(lText, 0, true));
  EXPECT_EQ(MeshOf("0")->GetPolygonCount(), 100000);
  EXPECT_EQ(MeshOf("0")->GetControlPointsCount(), 501 * 201);
}

TEST_F(DxfReaderTest, InsertPlacesTheBlockAsAChildNode) {
  const Dxf lBlocks = Dxf().Block("box").Face("0", kSquare).EndBlock();
  Dxf lEntities;
  lEntities.G(0, "INSERT").G(8, "0").G(2, "box").G(10, 1).G(20, 2).G(30, 3).G(41, 2).G(50, 30);
  lEntities.Insert("box").Insert("missing");
  ASSERT_TRUE(ReadDxf(Drawing(lEntities, Dxf(), lBlocks)));
  EXPECT_EQ(ChildNames(Root()), "box box1");
  KFbxNode* lBox = Child("box");
  EXPECT_TRUE(Vec(lBox->GetLclScaling()) == KgeTVector(2, 1, 1, 0));
  EXPECT_TRUE(Vec(lBox->GetLclRotation()) == KgeTVector(0, 30, 0, 0));
  EXPECT_TRUE(Vec(lBox->GetLclTranslation()) == KgeTVector(1, 3, -2, 0));
  // Each reference reads the block again: separate meshes.
  ASSERT_NE(lBox->GetMesh(), nullptr);
  EXPECT_NE(lBox->GetMesh(), Child("box1")->GetMesh());
  EXPECT_TRUE(Vec(Child("box1")->GetLclTranslation()) == KgeTVector(0, 0, 0, 0));
}

TEST_F(DxfReaderTest, InsertScalingBecomesARotationOfTheAxes) {
  const Dxf lBlocks = Dxf().Block("b").Face("0", kSquare).EndBlock();
  Dxf lEntities;
  lEntities.G(0, "INSERT").G(2, "b").G(41, 1).G(42, 2).G(43, 3);
  ASSERT_TRUE(ReadDxf(Drawing(lEntities, Dxf(), lBlocks)));
  EXPECT_TRUE(Vec(Child("b")->GetLclScaling()) == KgeTVector(1, 3, 2, 0));
}

TEST_F(DxfReaderTest, NestedBlocksInsertUnderTheirBlockNode) {
  const Dxf lBlocks = Dxf()
                          .Block("outer")
                          .Insert("inner", 5, 0, 0)
                          .EndBlock()
                          .Block("inner")
                          .Face("0", kSquare)
                          .EndBlock();
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Insert("outer"), Dxf(), lBlocks)));
  KFbxNode* lOuter = Child("outer");
  ASSERT_NE(lOuter, nullptr);
  EXPECT_EQ(lOuter->GetNodeAttribute(), nullptr);
  ASSERT_NE(Child("inner", lOuter), nullptr);
  EXPECT_TRUE(Vec(Child("inner", lOuter)->GetLclTranslation()) == KgeTVector(5, 0, 0, 0));
}

TEST_F(DxfReaderTest, SelfInsertingBlocksEndAndAFanOfReferencesIsBounded) {
  // A block that inserts itself and one that inserts it through another.
  const Dxf lLoop = Dxf()
                        .Block("a")
                        .Face("0", kSquare)
                        .Insert("a")
                        .Insert("b")
                        .EndBlock()
                        .Block("b")
                        .Insert("a")
                        .EndBlock();
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Insert("a"), Dxf(), lLoop)));
  KFbxNode* lA = Child("a");
  ASSERT_NE(lA, nullptr);
  EXPECT_EQ(lA->GetChildCount(true), 0);  // b holds only a reference to a: nothing

  // Ten levels of blocks, each inserting the next ten times.
  Dxf lFan;
  for (int lLevel = 0; lLevel < 10; ++lLevel) {
    lFan.Block("level" + std::to_string(lLevel)).Face("0", kSquare);
    for (int i = 0; i < 10; ++i) lFan.Insert("level" + std::to_string(lLevel + 1));
    lFan.EndBlock();
  }
  lFan.Block("level10").Face("0", kSquare).EndBlock();
  mScene->Clear();
  // Ten to the tenth references, read within the expansion budget: the
  // nodes made, the read's work, stay under it.
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Insert("level0"), Dxf(), lFan)));
  const int lBudget = KFbxReaderDxf::kNestedExpansionBase +
                      static_cast<int>(FileText(PathOf("drawing.dxf")).size()) /
                          KFbxReaderDxf::kBytesPerNestedExpansion;
  EXPECT_LE(Root()->GetChildCount(true), lBudget + 1);
  EXPECT_NE(std::string(mMessage.Buffer()).find("Block references"), std::string::npos);
}

TEST_F(DxfReaderTest, DerivationTwoGathersEverythingInOneNode) {
  const Dxf lBlocks = Dxf().Block("box").Face("0", kSquare).EndBlock();
  ASSERT_TRUE(ReadDxf(
      Drawing(Dxf().Face("a", kSquare).Face("b", kTriangle).Insert("box"), Dxf(), lBlocks), 2));
  EXPECT_EQ(ChildNames(Root()), "box ENTITIES");
  EXPECT_EQ(Child("ENTITIES")->GetMesh()->GetPolygonCount(), 2);
}

TEST_F(DxfReaderTest, ReferenceNodeHoldsEverything) {
  ASSERT_TRUE(ReadDxf(Drawing(Dxf().Face("0", kSquare)), 1, true, true));
  EXPECT_EQ(ChildNames(Root()), "Fbx_Root");
  KFbxNode* lReference = Child("Fbx_Root");
  EXPECT_TRUE(Vec(lReference->GetLclRotation()) == KgeTVector(90, 0, 0, 0));
  EXPECT_EQ(ChildNames(lReference), "3DFACE");
}

TEST_F(DxfReaderTest, EndsOfFileAndOptions) {
  // A last line without a line end still counts.
  std::string lText = Drawing(Dxf().Face("0", kSquare));
  lText.pop_back();
  EXPECT_TRUE(ReadDxf(lText));
  // Line ends CR LF and CR.
  for (const char* lEnd : {"\r\n", "\r"}) {
    mScene->Clear();
    std::string lOther;
    for (char lChar : Drawing(Dxf().Face("0", kSquare)))
      lOther += lChar == '\n' ? std::string(lEnd) : std::string(1, lChar);
    EXPECT_TRUE(ReadDxf(lOther));
    EXPECT_EQ(ChildNames(Root()), "3DFACE");
  }
  // No ENTITIES section and no EOF: a corrupted file.
  EXPECT_FALSE(ReadDxf(Dxf().Section("HEADER").EndSection().Text()));
  EXPECT_EQ(mLastError, KFbxReader::eFileCorrupted);
  // An unknown derivation mode.
  EXPECT_FALSE(ReadDxf(Drawing(Dxf()), 3));

  KFbxReaderDxf lReader(*mManager);
  EXPECT_FALSE(lReader.FileOpen(PathOf("missing.dxf").c_str()));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  KFbxStreamOptions* lOptions = lReader.GetReadOptions();
  EXPECT_FALSE(lReader.Read(*mScene, lOptions));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  ASSERT_TRUE(lReader.FileOpen(WriteFile("x.dxf", Drawing(Dxf())).c_str()));
  EXPECT_FALSE(lReader.Read(*mScene, nullptr));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eStreamOptionsNotSet);
  EXPECT_TRUE(lReader.Read(*mScene, lOptions));
  lOptions->Destroy();
}

// Every prefix of a small drawing and seeded byte flips: a clean error or a
// scene, the file unchanged. In four parts, so that none runs long.
class DxfDamageTest : public DxfReaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(DxfDamageTest, DamagedDrawingsFailCleanlyOrRead) {
  const int kParts = 4;
  const std::string lText = FileText(DataPath("small.dxf"));
  ASSERT_FALSE(lText.empty());
  KFbxReaderDxf lReader(*mManager);
  KFbxStreamOptionsDxfReader* lOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
  lOptions->Reset();
  const std::string lPath = PathOf("damaged.dxf");
  int lReads = 0, lCount = 0;
  auto lReadBytes = [&](const std::string& pBytes, int pDerivation) {
    WriteFile("damaged.dxf", pBytes);
    lOptions->GetOption("OBJECT DERIVATION").Set(&pDerivation, eFbxInt);
    const bool lRead = ReadWith(lReader, lPath, lOptions);
    if (!lRead) {
      EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    }
    lReads += lRead;
    // Clearing a scene costs more than a read: walk and clear now and then.
    if (++lCount % 64 == 0) {
      SceneDump(*mScene);
      mScene->Clear();
    }
    EXPECT_EQ(FileText(lPath), pBytes);
  };
  const size_t lFirst = lText.size() * static_cast<size_t>(GetParam()) / kParts;
  const size_t lLast = GetParam() == kParts - 1
                           ? lText.size()
                           : lText.size() * static_cast<size_t>(GetParam() + 1) / kParts - 1;
  for (size_t lLength = lFirst; lLength <= lLast; ++lLength)
    lReadBytes(lText.substr(0, lLength), lLength % 3);
  if (GetParam() == kParts - 1) {
    EXPECT_GE(lReads, 1);
  }
  std::mt19937 lRandom(36 + static_cast<unsigned>(GetParam()));
  for (int i = 0; i < 40; ++i) {
    std::string lBytes = lText;
    for (int k = 0; k < 4; ++k)
      lBytes[lRandom() % lBytes.size()] = static_cast<char>(lRandom() % 256);
    lReadBytes(lBytes, i % 3);
  }
  SceneDump(*mScene);
  lOptions->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Parts, DxfDamageTest, ::testing::Range(0, 4));

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
