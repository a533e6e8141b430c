#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "formats_test_util.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace zevude_2006_11_1 {
namespace test {
namespace {

const std::vector<std::array<double, 3>> kPentagonPoints = {
    {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};

class DxfWriterTest : public FormatsTest {
 protected:
  // Writes pScene (the fixture's by default) to pName; the result of Write.
  // The text written is in mText.
  bool WriteDxf(bool pTriangulate = false, bool pDeformation = false, KFbxScene* pScene = nullptr,
                const char* pName = "out.dxf") {
    KFbxWriterDxf lWriter(*mManager);
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    lOptions->SetBoolOption("TRIANGULATE", pTriangulate);
    lOptions->SetBoolOption("DEFORMATION", pDeformation);
    const std::string lPath = PathOf(pName);
    bool lResult =
        lWriter.FileCreate(lPath.c_str()) && lWriter.Write(pScene ? *pScene : *mScene, lOptions);
    lWriter.FileClose();
    lOptions->Destroy();
    mText = FileText(lPath);
    KString lMessage;
    lWriter.GetMessage(lMessage);
    mMessage = lMessage.Buffer();
    return lResult;
  }
  // Reads pName with the reader's options (objects by layer) into a new
  // scene.
  KFbxScene* ReadBack(const char* pName = "out.dxf") {
    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    KFbxReaderDxf lReader(*mManager);
    KFbxStreamOptionsDxfReader* lOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
    const bool lRead = ReadWith(lReader, PathOf(pName), lOptions, lBack);
    lOptions->Destroy();
    EXPECT_TRUE(lRead) << pName;
    return lBack;
  }
  KFbxSurfaceLambert* Material(const char* pName, double pR, double pG, double pB,
                               double pFactor = 1.0) {
    KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, pName);
    lMaterial->GetDiffuseColor().Set(fbxDouble3(pR, pG, pB));
    lMaterial->GetDiffuseFactor().Set(pFactor);
    return lMaterial;
  }
  // The text of the group pairs from the first pair with the value pFrom up
  // to (without) the next one with the value pTo, pairs joined as "code=value;".
  std::string Pairs(const std::string& pFrom, const std::string& pTo, size_t pSkip = 0) const {
    std::istringstream lStream(mText);
    std::string lCode, lValue, lResult;
    bool lIn = false;
    while (std::getline(lStream, lCode) && std::getline(lStream, lValue)) {
      if (!lIn && lValue == pFrom) {
        if (pSkip == 0)
          lIn = true;
        else
          --pSkip;
      } else if (lIn && lValue == pTo) {
        break;
      }
      if (lIn) lResult += lCode + "=" + lValue + ";";
    }
    return lResult;
  }

  std::string mText;
  std::string mMessage;
};

TEST_F(DxfWriterTest, AnEmptySceneGivesTheFixedLines) {
  ASSERT_TRUE(WriteDxf());
  EXPECT_EQ(
      mText,
      "999\nZevaraz Dxf writer for FBX\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1008\n"
      "  9\n$UCSORG\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  9\n$UCSXDIR\n 10\n1.0\n 20\n0.0\n 30\n0.0\n"
      "  9\n$TILEMODE\n 70\n   1\n  9\n$UCSYDIR\n 10\n0.0\n 20\n1.0\n 30\n0.0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
}

TEST_F(DxfWriterTest, LayersAndPolylinesOfMeshNodes) {
  KFbxNode* lNode = AddMesh("shape", kPentagonPoints, {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
                            {Material("red", 1, 0, 0)}, {0, 0, 0});
  lNode->SetVisibility(false);
  lNode->SetLclTranslation(fbxDouble3(10, 0, 0));
  AddMesh("plain", {{1, 2, 3}, {0, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}, {}, lNode);
  ASSERT_TRUE(WriteDxf());
  // The tables: the line type, then one layer per mesh node, a hidden node's
  // colour negative.
  EXPECT_EQ(Pairs("LTYPE", "LAYER"),
            "  2=LTYPE; 70=   1;  0=LTYPE;  2=CONTINUOUS; 70=   64;  3=Solid line; 72=   65; 73=   "
            "0; 40=0.0;"
            "  0=ENDTAB;  0=TABLE;");
  EXPECT_EQ(Pairs("LAYER", "ENDTAB"),
            "  2=LAYER; 70=   2;  0=LAYER;  2=shape; 70=   0; 62=   -1;  6=CONTINUOUS;  0=LAYER;  "
            "2=plain;"
            " 70=   0; 62=   0;  6=CONTINUOUS;");
  // The polyline header, vertices in world coordinates (x, -z, y). The
  // face count is that of the records: the pentagon gives three, the first
  // of which lies on the points of the triangle and is left out.
  EXPECT_EQ(Pairs("POLYLINE", "VERTEX"),
            "  0=POLYLINE;  8=shape; 62=   1; 66=   1; 10=0.0; 20=0.0; 30=0.0; 70=   64; 71=   5; "
            "72=   4;");
  EXPECT_EQ(Pairs("VERTEX", "VERTEX", 1),
            "  0=VERTEX;  8=shape; 10=12.000000; 20=-0.000000; 30=0.000000; 70=   192;");
  // Face records: triangle, quad, and the pentagon as a fan, reversed.
  EXPECT_EQ(Pairs("VERTEX", "VERTEX", 5),
            "  0=VERTEX;  8=shape; 62=   1; 10=0.0; 20=0.0; 30=0.0; 70=   128; 71=   3; 72=   2; "
            "73=   1;");
  EXPECT_EQ(Pairs("VERTEX", "VERTEX", 6),
            "  0=VERTEX;  8=shape; 62=   1; 10=0.0; 20=0.0; 30=0.0; 70=   128; 71=   4; 72=   3; "
            "73=   2; 74=   1;");
  EXPECT_EQ(
      Pairs("VERTEX", "SEQEND", 7),
      "  0=VERTEX;  8=shape; 62= 1; 10=0.0; 20=0.0; 30=0.0; 70=   128; 71=   4; 72=   3; 73=   1;"
      "  0=VERTEX;  8=shape; 62= 1; 10=0.0; 20=0.0; 30=0.0; 70=   128; 71=   5; 72=   4; 73=   1;");
  EXPECT_NE(mMessage.find("1 face of mesh \"shape\" not written: it lies on the points of another face"),
            std::string::npos)
      << mMessage;
  // A mesh without materials: no colour lines; its point (1, 2, 3) under
  // the parent at x = 10.
  EXPECT_EQ(Pairs("plain", "SEQEND", 1).find(" 62="), std::string::npos);
  EXPECT_NE(mText.find(" 10\n11.000000\n 20\n-3.000000\n 30\n2.000000\n"), std::string::npos);
}

TEST_F(DxfWriterTest, TheFaceCountIsTheNumberOfFaceRecords) {
  // Polygons of more than four corners are written as fans of triangles:
  // group 72 counts every record that follows, and the drawing reads back
  // with those triangles.
  const std::vector<std::array<double, 3>> kHexagonPoints = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0},
                                                             {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}};
  struct Case {
    const char* mName;
    std::vector<std::array<double, 3>> mPoints;
    std::vector<std::vector<int>> mPolygons;
    int mRecords;
  };
  const Case kCases[] = {
      {"pentagon", kPentagonPoints, {{0, 1, 2, 3, 4}}, 3},
      {"hexagon", kHexagonPoints, {{0, 1, 2, 3, 4, 5}}, 4},
      // The hexagon's first triangle lies on the triangle's points: left
      // out.
      {"mixed", kHexagonPoints, {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, 1 + 1 + 3 + 3},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    mScene->Clear();
    AddMesh(lCase.mName, lCase.mPoints, lCase.mPolygons);
    ASSERT_TRUE(WriteDxf());
    const std::string lEntity = Pairs("POLYLINE", "SEQEND");
    const std::string lCount = " 72=   " + std::to_string(lCase.mRecords) + ";";
    EXPECT_EQ(lEntity.find(lCount), lEntity.find(" 72=")) << lEntity;
    size_t lRecords = 0;
    for (size_t lAt = lEntity.find(" 70=   128;"); lAt != std::string::npos;
         lAt = lEntity.find(" 70=   128;", lAt + 1))
      ++lRecords;
    EXPECT_EQ(lRecords, static_cast<size_t>(lCase.mRecords));

    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    KFbxReaderDxf lReader(*mManager);
    KFbxStreamOptionsDxfReader* lOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
    ASSERT_TRUE(ReadWith(lReader, PathOf("out.dxf"), lOptions, lBack));
    lOptions->Destroy();
    KFbxNode* lNode = lBack->GetRootNode()->FindChild(lCase.mName, false);
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetMesh()->GetPolygonCount(), lCase.mRecords);
    EXPECT_EQ(lNode->GetMesh()->GetControlPointsCount(), static_cast<int>(lCase.mPoints.size()));
  }
}

// The face records of the drawing's polyfaces as a DXF reader meets them:
// each record's vertex numbers (groups 71 to 74, a 0 ending them), by
// polyface. A strict reader refuses the drawing for a face with fewer than
// three different vertices or on the vertices of a face before it.
std::vector<std::vector<std::vector<int>>> FaceRecords(const std::string& pText) {
  std::vector<std::vector<std::vector<int>>> lPolyfaces;
  std::istringstream lStream(pText);
  std::string lCode, lValue;
  std::vector<int>* lFace = nullptr;
  while (std::getline(lStream, lCode) && std::getline(lStream, lValue)) {
    const int lGroup = std::stoi(lCode);
    if (lGroup == 0 && lValue == "POLYLINE") lPolyfaces.emplace_back();
    if (lGroup == 0) lFace = nullptr;
    if (lGroup == 70 && std::stoi(lValue) == 128 && !lPolyfaces.empty()) {
      lPolyfaces.back().emplace_back();
      lFace = &lPolyfaces.back().back();
    }
    if (lFace && lGroup >= 71 && lGroup <= 74 && std::stoi(lValue) != 0) lFace->push_back(std::abs(std::stoi(lValue)));
  }
  return lPolyfaces;
}

// A polygon of 66 corners over 64 points (its first point visited again
// twice), a quad repeating a corner, a face of two corners and a face given
// twice: with or without triangulation (whose triangles of the polygon hold
// one twice), the drawing holds no face a strict reader refuses, each face
// left out is counted in a line naming the mesh, the face count is that of
// the records, and the drawing reads back.
TEST_F(DxfWriterTest, NoFaceRepeatsAPointOrAnotherFace) {
  std::vector<std::array<double, 3>> lPoints;
  for (int i = 0; i < 64; ++i) {
    const double lAngle = i * 2.0 * 3.14159265358979323846 / 64.0;
    lPoints.push_back({10.0 * std::cos(lAngle), 0.0, 10.0 * std::sin(lAngle)});
  }
  std::vector<int> lRing;
  for (int i = 0; i < 64; ++i) {
    if (i == 16 || i == 53) lRing.push_back(0);
    lRing.push_back(i);
  }
  ASSERT_EQ(lRing.size(), 66u);
  lPoints.push_back({20, 0, 0});
  lPoints.push_back({21, 0, 0});
  lPoints.push_back({21, 0, 1});
  AddMesh("ring plate", lPoints, {lRing});
  AddMesh("odd faces", lPoints, {{64, 65, 66, 66}, {64, 65}, {64, 65, 66}, {66, 65, 64}, {1, 2, 3}});
  for (const bool lTriangulate : {false, true}) {
    SCOPED_TRACE(lTriangulate ? "triangulated" : "as fans");
    ASSERT_TRUE(WriteDxf(lTriangulate));
    const auto lPolyfaces = FaceRecords(mText);
    ASSERT_EQ(lPolyfaces.size(), 2u);
    for (const auto& lFaces : lPolyfaces) {
      std::set<std::vector<int>> lSeen;
      for (std::vector<int> lFace : lFaces) {
        std::sort(lFace.begin(), lFace.end());
        EXPECT_GE(lFace.size(), 3u);
        EXPECT_EQ(std::adjacent_find(lFace.begin(), lFace.end()), lFace.end());
        EXPECT_TRUE(lSeen.insert(lFace).second);
      }
    }
    // The odd faces: the quad of a repeated corner is the triangle (64,
    // 65, 66), which the next two repeat; the two-corner face covers
    // nothing.
    EXPECT_EQ(lPolyfaces[1].size(), 2u);
    // The triangles of the quad are one face and one of no surface.
    EXPECT_NE(mMessage.find(std::string(lTriangulate ? "2 faces" : "1 face") +
                            " of mesh \"odd faces\" not written: with fewer than 3 corners, or a point visited "
                            "twice, it covers no surface, and DXF readers refuse such faces\n"),
              std::string::npos)
        << mMessage;
    EXPECT_NE(mMessage.find("2 faces of mesh \"odd faces\" not written: it lies on the points of another face of "
                            "the mesh, and DXF readers refuse a face twice\n"),
              std::string::npos)
        << mMessage;
    if (!lTriangulate) {
      EXPECT_NE(mMessage.find("1 face of 4 corners of mesh \"odd faces\" written with 3: it visits a point twice "
                              "in a row\n"),
                std::string::npos)
          << mMessage;
    }
    // The fan from the ring's first corner meets that point again; the
    // triangulation makes one triangle twice.
    EXPECT_NE(mMessage.find(lTriangulate ? "1 face of mesh \"ring plate\" not written: it lies on the points"
                                         : "faces of mesh \"ring plate\" not written: with fewer than 3 corners"),
              std::string::npos)
        << mMessage;
    // Each polyface's face count is its records'.
    const std::string lRing = Pairs("POLYLINE", "VERTEX");
    EXPECT_NE(lRing.find(" 72=   " + std::to_string(lPolyfaces[0].size()) + ";"), std::string::npos) << lRing;
    KFbxScene* lBack = ReadBack();
    KFbxNode* lOdd = lBack->GetRootNode()->FindChild("odd_faces", false);
    ASSERT_NE(lOdd, nullptr);
    EXPECT_EQ(lOdd->GetMesh()->GetPolygonCount(), 2);
    KFbxNode* lPlate = lBack->GetRootNode()->FindChild("ring_plate", false);
    ASSERT_NE(lPlate, nullptr);
    EXPECT_EQ(lPlate->GetMesh()->GetPolygonCount(), static_cast<int>(lPolyfaces[0].size()));
  }
}

// Layer names as a drawing of this release holds them: ASCII alone, a Latin
// letter as the ASCII letters it reads as, any other character "_", never
// the "\U+" escape a common DXF library refuses the drawing for; names a
// layer would share with another (alike but for what a layer name cannot
// hold) are numbered, so that each mesh reads back as its own.
TEST_F(DxfWriterTest, LayerNamesAreAsciiAndEachLayerIsOneMesh) {
  const struct {
    const char* name;
    const char* layer;
  } kNames[] = {{"Gr\xC3\xBCne Wand", "Grune_Wand"}, {"Stra\xC3\x9F" "e", "Strasse"},
                {"\xC5\x92uvre \xC3\x98st", "OEuvre_Ost"}, {"\xD0\x94\xD0\xBE\xD0\xBC", "___"},
                {"a b", "a_b"}, {"a_b", "a_b_2"}};
  for (const auto& lName : kNames) AddMesh(lName.name, kPentagonPoints, {{0, 1, 2}});
  ASSERT_TRUE(WriteDxf());
  EXPECT_TRUE(std::all_of(mText.begin(), mText.end(), [](char pChar) { return (pChar & 0x80) == 0; }));
  EXPECT_EQ(mText.find("\\U+"), std::string::npos);
  KFbxScene* lBack = ReadBack();
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 6);
  for (const auto& lName : kNames) {
    EXPECT_NE(Pairs("LAYER", "ENDTAB").find(" 2=" + std::string(lName.layer) + ";"), std::string::npos) << lName.layer;
    KFbxNode* lNode = lBack->GetRootNode()->FindChild(lName.layer, false);
    ASSERT_NE(lNode, nullptr) << lName.layer;
    EXPECT_EQ(lNode->GetMesh()->GetPolygonCount(), 1) << lName.layer;
  }
  EXPECT_NE(mMessage.find("6 names changed: DXF layer names hold ASCII letters, digits, '-', '_' and '$', one name a "
                          "layer whatever its case (\"Gr\xC3\xBCne Wand\" written as \"Grune_Wand\")"),
            std::string::npos)
      << mMessage;
}

TEST_F(DxfWriterTest, PolygonsCarryTheirOwnMaterialColour) {
  AddMesh("two", kPentagonPoints, {{0, 1, 2}, {0, 2, 3}},
          {Material("green", 0, 1, 0), Material("grey", 0.5, 0.5, 0.5)}, {1, 0});
  ASSERT_TRUE(WriteDxf());
  // The mesh colour is the last material's; each face its own.
  EXPECT_NE(Pairs("POLYLINE", "VERTEX").find(" 62=   251;"), std::string::npos);
  EXPECT_NE(Pairs("VERTEX", "VERTEX", 5).find(" 62=   251;"), std::string::npos);
  EXPECT_NE(Pairs("VERTEX", "VERTEX", 6).find(" 62=   3;"), std::string::npos);
}

TEST_F(DxfWriterTest, RgbToColorIndex) {
  struct Case {
    double r, g, b;
    int index;
  };
  const Case kCases[] = {{1, 0, 0, 1},
                         {1, 1, 0, 2},
                         {0, 0, 1, 5},
                         {0.753, 0.753, 0.753, 9},
                         {0, 0, 0, 250},
                         {1, 0.1, 0.1, 10},
                         {1, 0.5, 0, 30},
                         {1, 0.5, 0.5, 11},
                         {0.5, 0.5, 0.5, 251},
                         {0.3, 0, 0, 16},
                         {0.7, 0.7, 0, 52},
                         {0.2, 0.6, 1.0, 150},
                         {0.95, 0.95, 0.95, 255},
                         {0, 0.5, 1, 150},
                         {0.1, 1, 0.1, 90}};
  for (const Case& lCase : kCases) {
    EXPECT_EQ(KFbxWriterDxf::RgbToColorIndex(KgeTVector(lCase.r, lCase.g, lCase.b, 0)), lCase.index)
        << lCase.r << " " << lCase.g << " " << lCase.b;
  }
  // Every index's colour comes back to an index of the same colour.
  for (int lIndex = 1; lIndex <= 255; ++lIndex) {
    KgeTVector lColor;
    KFbxReaderDxf::ColorIndexToRgb(lIndex, lColor);
    KgeTVector lBack;
    KFbxReaderDxf::ColorIndexToRgb(KFbxWriterDxf::RgbToColorIndex(lColor), lBack);
    EXPECT_NEAR(lBack[0], lColor[0], 0.15) << lIndex;
    EXPECT_NEAR(lBack[1], lColor[1], 0.15) << lIndex;
    EXPECT_NEAR(lBack[2], lColor[2], 0.15) << lIndex;
  }
}

TEST_F(DxfWriterTest, TriangulationAndErrors) {
  AddMesh("quad", kPentagonPoints, {{0, 1, 2, 3}});
  ASSERT_TRUE(WriteDxf(true));
  EXPECT_NE(Pairs("POLYLINE", "VERTEX").find(" 72=   2;"), std::string::npos);

  KFbxWriterDxf lWriter(*mManager);
  KFbxStreamOptions* lWrongOptions = KFbxStreamOptionsObjWriter::Create(mManager, "");
  ASSERT_TRUE(lWriter.FileCreate(PathOf("x.dxf").c_str()));
  EXPECT_FALSE(lWriter.Write(*mScene, lWrongOptions));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  lWrongOptions->Destroy();
  EXPECT_FALSE(lWriter.FileCreate(PathOf("no/such/folder/x.dxf").c_str()));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
}

TEST_F(DxfWriterTest, AFullDiskFailsTheWrite) {
  AddMesh("tri", kPentagonPoints, {{0, 1, 2}});
  KFbxWriterDxf lWriter(*mManager);
  ExpectFullDiskFails(lWriter);
}

TEST_F(DxfWriterTest, WrittenDrawingsReadBackTheSame) {
  AddMesh("house", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 3, 2}},
          {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}}, {Material("red", 1, 0, 0), Material("blue", 0, 0, 1)},
          {0, 1, 1});
  KFbxNode* lRoof = AddMesh("roof", {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, {{0, 1, 2}});
  lRoof->SetLclTranslation(fbxDouble3(0, 1, 0));
  // Layers are read back in name order: "house" before "roof", as written.
  ASSERT_TRUE(WriteDxf());

  KFbxScene* lBack = KFbxScene::Create(mManager, "back");
  KFbxReaderDxf lReader(*mManager);
  KFbxStreamOptionsDxfReader* lOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
  int lDerivation = 0;
  lOptions->GetOption("OBJECT DERIVATION").Set(&lDerivation, eFbxInt);
  ASSERT_TRUE(ReadWith(lReader, PathOf("out.dxf"), lOptions, lBack));
  lOptions->Destroy();
  KFbxNode* lHouse = lBack->GetRootNode()->FindChild("house", false);
  KFbxNode* lRoofBack = lBack->GetRootNode()->FindChild("roof", false);
  ASSERT_TRUE(lHouse && lRoofBack);
  KFbxMesh* lMesh = lHouse->GetMesh();
  EXPECT_EQ(PolygonText(*lMesh), "[0 1 2][0 2 3][3 2 4]");
  EXPECT_TRUE(lMesh->GetControlPoints()[4] == KgeTVector(0, 3, 2, 1));
  // The parent's translation is in the points.
  EXPECT_TRUE(lRoofBack->GetMesh()->GetControlPoints()[2] == KgeTVector(1, 2, 5, 1));
  // Colours come back as the materials of their colour index.
  ASSERT_EQ(lMesh->GetMaterialCount(), 2);
  EXPECT_EQ(KFbxWriterDxf::RgbToColorIndex(Vec(
                static_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(0))->GetDiffuseColor().Get())),
            1);
  EXPECT_EQ(lMesh->GetMaterialIndices()->GetAt(2), 1);
  // Written again, the scene read back gives the same drawing.
  const std::string lFirst = mText;
  ASSERT_TRUE(WriteDxf(false, false, lBack, "again.dxf"));
  EXPECT_EQ(mText, lFirst);
  // And read once more, the same scene.
  KFbxScene* lThird = KFbxScene::Create(mManager, "third");
  KFbxReaderDxf lThirdReader(*mManager);
  KFbxStreamOptionsDxfReader* lThirdOptions = KFbxStreamOptionsDxfReader::Create(mManager, "");
  ASSERT_TRUE(ReadWith(lThirdReader, PathOf("again.dxf"), lThirdOptions, lThird));
  lThirdOptions->Destroy();
  EXPECT_EQ(SceneDump(*lThird), SceneDump(*lBack));
}

// A polyface counts its vertices, its faces and the vertex numbers of its
// faces in 16-bit groups (32,767 at most): a grid past them is written as
// polyfaces of runs of its faces on its layer, each numbering the points
// it uses, and said so; read back, the layer gives one mesh with every face
// where it was, and the points no face uses.
TEST_F(DxfWriterTest, AMeshPastTheSixteenBitCountsIsSplitOnItsLayer) {
  const int kSide = 182;  // 183 x 183 points, 182 x 182 quads
  std::vector<std::array<double, 3>> lPoints;
  for (int y = 0; y <= kSide; ++y) {
    for (int x = 0; x <= kSide; ++x) lPoints.push_back({double(x), double(y), 0.5 * ((x + y) % 3)});
  }
  const int lGridPoints = static_cast<int>(lPoints.size());
  lPoints.push_back({-5, -5, -5});  // no face uses them
  lPoints.push_back({-6, -6, -6});
  std::vector<std::vector<int>> lPolygons;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int a = y * (kSide + 1) + x;
      lPolygons.push_back({a, a + 1, a + kSide + 2, a + kSide + 1});
    }
  }
  ASSERT_GT(lGridPoints, 32767);
  // A face given again and one of no surface, left out of their polyface.
  lPolygons.push_back(lPolygons[20000]);
  lPolygons.push_back({7, 8, 7, 8});
  // A polygon of every grid point (a fan of more triangles than a
  // polyface holds) at the end.
  std::vector<int> lRing;
  for (int i = 0; i < lGridPoints; ++i) lRing.push_back(i);
  lPolygons.push_back(lRing);
  AddMesh("grid", lPoints, lPolygons, {Material("red", 1, 0, 0)}, std::vector<int>(lPolygons.size(), 0));
  ASSERT_TRUE(WriteDxf());
  // Every count and every vertex number fits 16 bits.
  std::istringstream lStream(mText);
  std::string lCode, lValue;
  int lPolylines = 0;
  while (std::getline(lStream, lCode) && std::getline(lStream, lValue)) {
    if (lCode == "  0" && lValue == "POLYLINE") ++lPolylines;
    if (lCode == " 71" || lCode == " 72" || lCode == " 73" || lCode == " 74") {
      const long lNumber = std::stol(lValue);
      ASSERT_LE(lNumber, 32767) << lCode;
      ASSERT_GE(lNumber, 0) << lCode;
    }
  }
  EXPECT_GE(lPolylines, 3);
  EXPECT_NE(mMessage.find("Mesh \"grid\" written as " + std::to_string(lPolylines) +
                          " polyface meshes on its layer: DXF counts the vertices and faces of a polyface mesh in 16 "
                          "bits (32,767 at most)\n"),
            std::string::npos)
      << mMessage;
  EXPECT_NE(mMessage.find("1 face of mesh \"grid\" not written: it lies on the points"), std::string::npos);
  EXPECT_NE(mMessage.find("1 face of mesh \"grid\" not written: with fewer than 3 corners"), std::string::npos);

  KFbxScene* lBack = ReadBack();
  KFbxNode* lNode = lBack->GetRootNode()->FindChild("grid", false);
  ASSERT_TRUE(lNode && lNode->GetMesh());
  KFbxMesh* lMesh = lNode->GetMesh();
  ASSERT_EQ(lMesh->GetPolygonCount(), kSide * kSide + lGridPoints - 2);
  // Each face read back has the corners (x, y, z) of its face written.
  const KFbxMesh* lSource = Child("grid")->GetMesh();
  auto Corner = [](const KFbxMesh* pMesh, int p, int k) {
    const KgeTVector& lAt = pMesh->GetControlPoints()[pMesh->GetPolygonVertex(p, k)];
    return std::array<double, 3>{lAt[0], lAt[1], lAt[2]};
  };
  for (int p = 0; p < kSide * kSide; ++p) {
    ASSERT_EQ(lMesh->GetPolygonSize(p), 4);
    for (int k = 0; k < 4; ++k) {
      // The file holds (x, -z, y); the reader turns it back.
      ASSERT_EQ(Corner(lMesh, p, k), Corner(lSource, p, k)) << p << " " << k;
    }
  }
  // The points no face uses are there too.
  int lStray = 0;
  for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
    const KgeTVector& lAt = lMesh->GetControlPoints()[i];
    if (lAt[0] < -4.0) ++lStray;
  }
  EXPECT_EQ(lStray, 2);
}

// DXF holds a colour index per face, which a read makes a Lambert material
// of that colour named "Material" and the number of the colour in the order
// the read meets them. Every material that does not come back as it was is
// named with what changes: materials of one colour, a name, each property
// a Lambert of the colour holds otherwise or has not, a material no face
// carries. A drawing's own materials, written again, lose nothing.
TEST_F(DxfWriterTest, MaterialsADrawingCannotKeepAreNamed) {
  auto Phong = [this](const char* pName, double pGrey) {
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, pName);
    lPhong->GetDiffuseColor().Set(fbxDouble3(pGrey, pGrey, pGrey));
    lPhong->GetSpecularColor().Set(fbxDouble3(0.5, 0.5, 0.5));
    lPhong->GetShininessExponent().Set(50.0);
    return lPhong;
  };
  const struct {
    const char* mLabel;
    std::function<void()> mBuild;
    std::vector<std::string> mLines;  // the material lines, in order
  } kCases[] = {
      {"one colour",
       [&] {
         KFbxSurfaceLambert* lBare = Material("plain", 1, 1, 1);
         lBare->GetAmbientColor().Set(fbxDouble3(0.2, 0.2, 0.2));
         AddMesh("pair", kPentagonPoints, {{0, 1, 2}, {0, 2, 3}}, {lBare, Phong("shiny", 1.0)}, {0, 1});
       },
       {"Materials \"plain\" and \"shiny\" are written as one colour (index 7): DXF tells materials apart by "
        "their colour alone",
        "Material \"plain\" reads back as \"Material0\": DXF holds no material names",
        "Material \"shiny\" reads back as \"Material0\": DXF holds no material names",
        "property \"ShadingModel\" of material \"shiny\" is not written: DXF holds a material's diffuse colour "
        "alone",
        "property \"SpecularColor\" of material \"shiny\" is not written: DXF holds a material's diffuse colour "
        "alone",
        "property \"SpecularFactor\" of material \"shiny\" is not written: DXF holds a material's diffuse colour "
        "alone",
        "property \"ShininessExponent\" of material \"shiny\" is not written: DXF holds a material's diffuse "
        "colour alone",
        "property \"ReflectionColor\" of material \"shiny\" is not written: DXF holds a material's diffuse "
        "colour alone",
        "property \"ReflectionFactor\" of material \"shiny\" is not written: DXF holds a material's diffuse "
        "colour alone"}},
      {"names",
       [&] {
         // Layers are read in the order of their names: "a" before "b".
         AddMesh("b", kPentagonPoints, {{0, 1, 2}, {0, 2, 3}}, {Material("lambert2", 1, 0, 0), Material("lambert3", 0, 1, 0)},
                 {1, 0});
         AddMesh("a", kPentagonPoints, {{0, 1, 2}}, {Material("lambert4", 0, 0, 1)}, {0});
       },
       {"Material \"lambert2\" reads back as \"Material2\": DXF holds no material names",
        "Material \"lambert3\" reads back as \"Material1\": DXF holds no material names",
        "Material \"lambert4\" reads back as \"Material0\": DXF holds no material names"}},
      {"no face",
       [&] {
         AddMesh("used", kPentagonPoints, {{0, 1, 2}}, {Material("Material0", 1, 0, 0), Material("Material1", 0, 1, 0)},
                 {0});
       },
       {"Material \"Material1\" is not written: no face carries it, and DXF holds materials as the colours of faces"}},
      {"as read", [&] { AddMesh("kept", kPentagonPoints, {{0, 1, 2}}, {Material("Material0", 1, 1, 0)}, {0}); }, {}},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    mScene->Clear();
    lCase.mBuild();
    ASSERT_TRUE(WriteDxf());
    std::vector<std::string> lLines;
    std::istringstream lStream(mMessage);
    for (std::string lLine; std::getline(lStream, lLine);) {
      if (lLine.find("aterial") != std::string::npos && lLine.find("colour indices") == std::string::npos)
        lLines.push_back(lLine);
    }
    EXPECT_EQ(lLines, lCase.mLines);
  }
}

// A skinned mesh baked for the drawing sits where its joint puts it, a
// joint off the origin and a node scaled unevenly: the triangle in the
// plane y = 0 of a node scaled (1, 3, 1), bound to a joint at (0, 0, 500)
// then turned 90 degrees about X, is drawn turned about the joint.
TEST_F(DxfWriterTest, ASkinOffTheOriginOnAScaledNodeIsBakedWhereItsJointPutsIt) {
  KFbxNode* lNode = AddMesh("skinned", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
  lNode->SetLclScaling(fbxDouble3(1, 3, 1));
  KFbxMesh* lMesh = lNode->GetMesh();
  BindToJoint(lNode, {0, 0, 500}, {90, 0, 0});
  ASSERT_TRUE(WriteDxf(false, true));
  KFbxScene* lBack = ReadBack();
  ASSERT_NE(lBack, nullptr);
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lRead = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->GetControlPointsCount(), 3);
  const double kTurned[3][3] = {{0, 500, 500}, {1, 500, 500}, {0, 499, 500}};
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lRead->GetControlPoints()[i][c], kTurned[i][c], 1e-5) << i << c;
  }
  // The caller's mesh keeps its own points.
  EXPECT_TRUE(lMesh->GetControlPoints()[2] == KgeTVector(0, 0, 1, 1));
}

// Through the exporter the lines are grouped by kind: one line for each
// property lost, counting the materials that lose it, never one line for
// every loss of every material.
TEST_F(DxfWriterTest, MaterialLinesGroupOnePerProperty) {
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  for (int i = 0; i < 3; ++i) {
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, ("shiny " + std::to_string(i)).c_str());
    lPhong->GetDiffuseColor().Set(fbxDouble3(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0));
    lPhong->GetShininessExponent().Set(50.0);
    lMaterials.push_back(lPhong);
  }
  AddMesh("three", kPentagonPoints, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, lMaterials, {0, 1, 2});
  std::string lMessage;
  ASSERT_TRUE(ExportAs(GetIOPluginRegistry()->FindWriterByExtension("dxf"), PathOf("grouped.dxf"), lMessage));
  std::vector<std::string> lPropertyLines;
  std::istringstream lStream(lMessage);
  for (std::string lLine; std::getline(lStream, lLine);) {
    if (lLine.find("property \"") != std::string::npos) lPropertyLines.push_back(lLine);
  }
  const std::vector<std::string> lExpected = {
      "Warning: property \"ShadingModel\" of material \"shiny 0\" is not written: DXF holds a material's "
      "diffuse colour alone (and 2 more like it)",
      "Warning: property \"SpecularColor\" of material \"shiny 0\" is not written: DXF holds a material's "
      "diffuse colour alone (and 2 more like it)",
      "Warning: property \"SpecularFactor\" of material \"shiny 0\" is not written: DXF holds a material's "
      "diffuse colour alone (and 2 more like it)",
      "Warning: property \"ShininessExponent\" of material \"shiny 0\" is not written: DXF holds a "
      "material's diffuse colour alone (and 2 more like it)",
      "Warning: property \"ReflectionColor\" of material \"shiny 0\" is not written: DXF holds a "
      "material's diffuse colour alone (and 2 more like it)",
      "Warning: property \"ReflectionFactor\" of material \"shiny 0\" is not written: DXF holds a "
      "material's diffuse colour alone (and 2 more like it)"};
  EXPECT_EQ(lPropertyLines, lExpected) << lMessage;
}

// A drawing read and written again names no material: each comes back as
// it was read.
TEST_F(DxfWriterTest, ADrawingsOwnMaterialsWrittenAgainAreNotNamed) {
  AddMesh("house", kPentagonPoints, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
          {Material("red", 1, 0, 0), Material("teal", 0.2, 0.6, 1.0)}, {0, 1, 0});
  AddMesh("Annex", kPentagonPoints, {{0, 1, 2}}, {Material("teal2", 0.2, 0.6, 1.0), Material("red2", 1, 0, 0)}, {0});
  ASSERT_TRUE(WriteDxf());
  KFbxScene* lBack = ReadBack();
  ASSERT_TRUE(WriteDxf(false, false, lBack, "again.dxf"));
  EXPECT_EQ(mMessage.find("aterial"), std::string::npos) << mMessage;
}

TEST_F(DxfWriterTest, TheExporterWritesThroughTheRegistry) {
  AddMesh("tri", kPentagonPoints, {{0, 1, 2}});
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  const int lFormat = GetIOPluginRegistry()->FindWriterByExtension("dxf");
  EXPECT_EQ(lFormat, 5);
  lExporter->SetFileFormat(lFormat);
  ASSERT_TRUE(lExporter->Initialize(PathOf("exported.dxf").c_str()));
  KFbxStreamOptions* lOptions = lExporter->GetWriter()->GetWriteOptions();
  EXPECT_TRUE(lExporter->Export(*mScene, lOptions));
  lOptions->Destroy();
  lExporter->Destroy();
  EXPECT_NE(FileText(PathOf("exported.dxf")).find("POLYLINE"), std::string::npos);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
