// What the OBJ and DXF writers cannot hold is said once per kind; what the
// DXF reader passes over is said once per entity type; a scene in other
// axes or another unit is written in the default ones.
#include <functional>
#include <memory>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "formats_test_util.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxshape.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The lines of pText that hold pPart, in order.
std::vector<std::string> LinesWith(const std::string& pText, const std::string& pPart) {
  std::vector<std::string> lLines;
  std::istringstream lStream(pText);
  for (std::string lLine; std::getline(lStream, lLine);) {
    if (lLine.find(pPart) != std::string::npos) lLines.push_back(lLine);
  }
  return lLines;
}

// One of the two writers under test, made anew for each write.
struct WriterCase {
  const char* mName;
  const char* mExtension;
  std::function<std::unique_ptr<KFbxWriter>(KZevUdeManager&)> mMake;
  std::function<std::unique_ptr<KFbxReader>(KZevUdeManager&)> mMakeReader;
};

std::vector<WriterCase> WriterCases() {
  return {{"OBJ", "obj",
           [](KZevUdeManager& pManager) { return std::make_unique<KFbxWriterObj>(pManager); },
           [](KZevUdeManager& pManager) { return std::make_unique<KFbxReaderObj>(pManager); }},
          {"DXF", "dxf",
           [](KZevUdeManager& pManager) { return std::make_unique<KFbxWriterDxf>(pManager); },
           [](KZevUdeManager& pManager) { return std::make_unique<KFbxReaderDxf>(pManager); }}};
}

class WriterNotesTest : public FormatsTest {
 protected:
  // Writes the fixture's scene with pCase's writer and its own options to
  // out.<extension>; the result, the message in mMessage.
  bool Write(const WriterCase& pCase, KFbxScene* pScene = nullptr) {
    std::unique_ptr<KFbxWriter> lWriter = pCase.mMake(*mManager);
    KFbxStreamOptions* lOptions = lWriter->GetWriteOptions();
    mPath = PathOf(std::string("out.") + pCase.mExtension);
    const bool lResult =
        lWriter->FileCreate(mPath.c_str()) && lWriter->Write(pScene ? *pScene : *mScene, lOptions);
    lWriter->FileClose();
    lWriter->GetMessage(mMessage);
    lOptions->Destroy();
    return lResult;
  }
  // The file written last read into a new scene with the reader's options
  // (no reference node unless pReferenceNode); null when the read fails.
  KFbxScene* ReadBack(const WriterCase& pCase, bool pReferenceNode = false) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::unique_ptr<KFbxReader> lReader = pCase.mMakeReader(*mManager);
    KFbxStreamOptions* lOptions = lReader->GetReadOptions(false);
    lOptions->SetBoolOption("REFERENCENODE", pReferenceNode);
    const bool lRead = ReadWith(*lReader, mPath, lOptions, lScene);
    lOptions->Destroy();
    return lRead ? lScene : nullptr;
  }

  // A mesh with a skin, a shape and UVs, a camera, a point light and a
  // directional light, and a node whose X and Y translation are keyed in the
  // take "Walk".
  void BuildLossyScene() {
    KFbxNode* lBody = AddMesh("body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    KFbxMesh* lMesh = lBody->GetMesh();
    lMesh->InitTextureUV(3);
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    Root()->AddChild(lBone);
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lBone);
    lCluster->AddControlPointIndex(0, 1.0);
    ASSERT_GE(lMesh->AddCluster(lCluster), 0);
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(3);
    ASSERT_GE(lMesh->AddShape(lShape, "bulge"), 0);

    KFbxNode* lCamera = KFbxNode::Create(mManager, "eye");
    lCamera->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    Root()->AddChild(lCamera);
    for (int i = 0; i < 2; ++i) {
      KFbxNode* lNode = KFbxNode::Create(mManager, i ? "sun" : "bulb");
      KFbxLight* lLight = KFbxLight::Create(mManager, "");
      lLight->SetLightType(i ? KFbxLight::eDIRECTIONAL : KFbxLight::ePOINT);
      lNode->SetNodeAttribute(lLight);
      Root()->AddChild(lNode);
    }
    KFbxNode* lMoving = KFbxNode::Create(mManager, "moving");
    Root()->AddChild(lMoving);
    ASSERT_TRUE(lMoving->AddTakeNode("Walk") && lMoving->SetCurrentTakeNode("Walk"));
    KFbxTakeNode* lTake = lMoving->GetCurrentTakeNode();
    for (KFCurve* lCurve : {lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY()}) {
      ASSERT_NE(lCurve, nullptr);
      for (int k = 0; k < 3; ++k) {
        KFCurveKey lKey;
        lKey.Set(KTime(k * KTIME_TICKS_PER_SECOND), static_cast<float>(k));
        lCurve->KeyAdd(KTime(k * KTIME_TICKS_PER_SECOND), lKey);
      }
    }
    lMoving->SetCurrentTakeNode("Default");
  }

  KString mMessage;
  std::string mPath;
};

TEST_F(WriterNotesTest, EachKindLeftOutIsSaidOnceWithItsCount) {
  BuildLossyScene();
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    const std::string lFormat = lCase.mName;
    std::vector<std::string> lExpected = {
        "2 animation curves not written: " + lFormat + " holds no animation",
        "1 camera not written: " + lFormat + " holds no cameras",
        "2 lights not written: " + lFormat + " holds no lights",
        "1 deformer not written: " + lFormat + " holds no deformers",
        "1 shape not written: " + lFormat + " holds no shapes",
        // The bone and the node that only moves have no attribute.
        "2 nulls not written: " + lFormat + " holds no nulls"};
    if (lFormat == "DXF") lExpected.push_back("1 UV set not written: DXF holds no UV sets");
    EXPECT_EQ(LinesWith(mMessage.Buffer(), "not written"), lExpected);
  }
}

// What the two flat formats cannot hold of a scene's structure and
// surfaces: the hierarchy, skeletons, normals and materials (DXF), polygons
// of more than four corners (DXF), further UV sets and their names (OBJ).
TEST_F(WriterNotesTest, StructureAndSurfacesLeftOutAreSaid) {
  KFbxSurfaceLambert* lRed = KFbxSurfaceLambert::Create(mManager, "red");
  KFbxSurfaceLambert* lBlue = KFbxSurfaceLambert::Create(mManager, "blue");
  KFbxNode* lHip = KFbxNode::Create(mManager, "hip");
  lHip->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  Root()->AddChild(lHip);
  KFbxNode* lFan = AddMesh("fan", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}},
                           {{0, 1, 2, 3, 4}, {0, 1, 2}}, {lRed, lBlue}, {0, 1}, lHip);
  AddMesh("plate", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, {lRed}, {0}, lFan);
  KFbxMesh* lMesh = lFan->GetMesh();
  lMesh->InitNormals(0);
  while (lMesh->GetLayerCount() < 2) lMesh->CreateLayer();
  for (int l = 0; l < 2; ++l) {
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV(l ? "second" : "");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    for (int i = 0; i < 5; ++i) lUVs->GetDirectArray().Add(KgeVector2(i, l));
    lMesh->GetLayer(l)->SetUVs(lUVs);
  }
  const std::vector<std::string> kCommon = {
      "1 skeleton not written: @ holds no skeletons",
      "2 child nodes placed in world space: @ holds no node hierarchy"};
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    const std::string lFormat = lCase.mName;
    std::vector<std::string> lExpected;
    for (std::string lLine : kCommon) {
      lLine.replace(lLine.find('@'), 1, lFormat);
      lExpected.push_back(lLine);
    }
    if (lFormat == "DXF") {
      // The pentagon's triangulation holds the triangle (0, 1, 2) again.
      lExpected.insert(lExpected.begin(), "1 face of mesh \"fan\" not written: it lies on the points of another "
                                          "face of the mesh, and DXF readers refuse a face twice");
    }
    if (lFormat == "OBJ") {
      lExpected.push_back("1 UV set name not written: OBJ holds no UV set names");
      lExpected.push_back("1 UV set not written: OBJ holds no more than one UV set per mesh");
    } else {
      lExpected.push_back("2 UV sets not written: DXF holds no UV sets");
      lExpected.push_back("1 normal set not written: DXF holds no normals");
      // The writer's own options triangulate: no polygon is left to split.
      lExpected.push_back("2 materials written as colour indices: DXF holds no materials");
      // Both of the Lambert's grey: one colour index, which reads back as
      // one material named after it.
      lExpected.push_back(
          "Materials \"red\" and \"blue\" are written as one colour (index 254): DXF tells materials apart by "
          "their colour alone");
      lExpected.push_back("Material \"red\" reads back as \"Material0\": DXF holds no material names");
      lExpected.push_back("Material \"blue\" reads back as \"Material0\": DXF holds no material names");
    }
    std::vector<std::string> lLines;
    std::istringstream lStream(mMessage.Buffer());
    for (std::string lLine; std::getline(lStream, lLine);) lLines.push_back(lLine);
    EXPECT_EQ(lLines, lExpected);
  }
}

// A mesh placed by two nodes holds its UV sets once, and they are counted
// once; what OBJ leaves out of each mesh it writes counts for each.
TEST_F(WriterNotesTest, AMeshOnTwoNodesCountsItsUVSetsOnce) {
  KFbxNode* lFirst = AddMesh("first", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  KFbxMesh* lMesh = lFirst->GetMesh();
  while (lMesh->GetLayerCount() < 2) lMesh->CreateLayer();
  for (int l = 0; l < 2; ++l) {
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV(l ? "named" : "");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    for (int i = 0; i < 3; ++i) lUVs->GetDirectArray().Add(KgeVector2(i, l));
    lMesh->GetLayer(l)->SetUVs(lUVs);
  }
  KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
  lSecond->SetNodeAttribute(lMesh);
  Root()->AddChild(lSecond);
  ASSERT_EQ(lSecond->GetMesh(), lMesh);
  ASSERT_EQ(lFirst->GetMesh(), lMesh);
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    const std::vector<std::string> lExpected =
        std::string(lCase.mName) == "OBJ"
            ? std::vector<std::string>{"1 UV set name not written: OBJ holds no UV set names",
                                       "2 UV sets not written: OBJ holds no more than one UV set "
                                       "per mesh"}
            : std::vector<std::string>{"2 UV sets not written: DXF holds no UV sets"};
    EXPECT_EQ(LinesWith(mMessage.Buffer(), "UV set"), lExpected);
  }
}

// Only the node a reader made to gather a whole file is left out without a
// word. A user's group null at the root that places nothing ("grp" holding
// "box", as a Collada <node name="grp"><node name="box">) is a null the
// file loses, and its child is placed in world space; the file read back
// with the reader's reference node ("out_root", the DXF "Fbx_Root" turned
// to Y up) and written again gives no such line.
TEST_F(WriterNotesTest, OnlyAReadersGatheringNodeIsLeftOutSilently) {
  KFbxNode* lGroup = KFbxNode::Create(mManager, "grp");
  Root()->AddChild(lGroup);
  AddMesh("box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}, {}, lGroup);
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    const std::string lFormat = lCase.mName;
    EXPECT_EQ(std::string(mMessage.Buffer()),
              "1 null not written: " + lFormat + " holds no nulls\n1 child node placed in world "
              "space: " + lFormat + " holds no node hierarchy\n");

    KFbxScene* lRead = ReadBack(lCase, true);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetRootNode()->GetChildCount(), 1);
    EXPECT_TRUE(lRead->GetRootNode()->GetChild(0)->HasRootMark());
    ASSERT_TRUE(Write(lCase, lRead));
    EXPECT_TRUE(LinesWith(mMessage.Buffer(), "null").empty()) << mMessage.Buffer();
    EXPECT_TRUE(LinesWith(mMessage.Buffer(), "child node").empty()) << mMessage.Buffer();
  }
}

TEST_F(WriterNotesTest, SceneTheFormatHoldsWholeGivesNoNote) {
  AddMesh("plate", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    EXPECT_STREQ(mMessage.Buffer(), "");
  }
}

// A scene in metres with Z up, as Collada documents of other programs give
// it: the written file holds the model turned to Y up and in centimetres,
// and reads back so.
TEST_F(WriterNotesTest, OtherAxesAndUnitAreWrittenAsTheDefaultOnes) {
  struct Convention {
    const char* mName;
    KFbxAxisSystem mAxes;
    double mUnit;
    // Where the point (1, 2, 3) of the scene is in the default convention.
    std::array<double, 3> mExpected;
  };
  const Convention kConventions[] = {
      {"Z up, metres", KFbxAxisSystem(3, -2, false), 100.0, {100, 300, -200}},
      {"Z up, centimetres", KFbxAxisSystem(3, -2, false), 1.0, {1, 3, -2}},
      {"X up, inches", KFbxAxisSystem(1, 2, false), 2.54, {-2 * 2.54, 1 * 2.54, 3 * 2.54}},
      {"Y up left-handed", KFbxAxisSystem(2, 2, true), 1.0, {-1, 2, 3}},
      {"Y up, centimetres", KFbxAxisSystem(2, 2, false), 1.0, {1, 2, 3}},
  };
  KFbxNode* lNode = AddMesh("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  lNode->GetMesh()->GetControlPoints()[1] = KgeTVector(1, 2, 3, 1);
  for (const Convention& lConvention : kConventions) {
    mScene->GetGlobalSettings()->SetAxisSystem(lConvention.mAxes);
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale(lConvention.mUnit));
    for (const WriterCase& lCase : WriterCases()) {
      SCOPED_TRACE(std::string(lConvention.mName) + ", " + lCase.mName);
      ASSERT_TRUE(Write(lCase));
      KFbxScene* lBack = ReadBack(lCase);
      ASSERT_NE(lBack, nullptr);
      KFbxNode* lTri = lBack->GetRootNode()->GetChildCount() > 0 ? lBack->GetRootNode()->GetChild(0)
                                                                 : nullptr;
      ASSERT_NE(lTri, nullptr);
      ASSERT_NE(lTri->GetMesh(), nullptr);
      ASSERT_EQ(lTri->GetMesh()->GetControlPointsCount(), 3);
      // The point was written in world space; the reader gives it back as
      // is (the DXF reader turns Z up back to Y up).
      const KgeTVector lPoint = lTri->GetMesh()->GetControlPoints()[1];
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(lPoint[c], lConvention.mExpected[c], 1e-4) << c;
      lBack->Destroy();
    }
  }
}

TEST_F(WriterNotesTest, SceneInDefaultConventionIsWrittenAsBefore) {
  // The same file whether the scene's settings are left alone or set to the
  // default ones explicitly.
  AddMesh("tri", {{0, 0, 0}, {1, 0.5, 0}, {0, 1, 0.25}}, {{0, 1, 2}});
  for (const WriterCase& lCase : WriterCases()) {
    SCOPED_TRACE(lCase.mName);
    ASSERT_TRUE(Write(lCase));
    const std::string lFirst = FileText(mPath);
    mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(2, 2, false));
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale(1.0));
    ASSERT_TRUE(Write(lCase));
    EXPECT_EQ(FileText(mPath), lFirst);
  }
}

// A drawing as CAD programs write it: lines, an arc, a circle and text
// beside 3D faces, and a block of a line inserted twice.
const char kMixedDrawing[] =
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  2\nMARK\n 70\n     0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
    "  0\n3DFACE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
    " 12\n1.0\n 22\n1.0\n 32\n0.0\n 13\n1.0\n 23\n1.0\n 33\n0.0\n"
    "  0\nENDBLK\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n0.0\n 31\n0.0\n"
    "  0\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n0.0\n 31\n0.0\n"
    " 12\n5.0\n 22\n0.0\n 32\n3.0\n 13\n0.0\n 23\n0.0\n 33\n3.0\n"
    "  0\nARC\n  8\nWALLS\n 10\n2.0\n 20\n2.0\n 30\n0.0\n 40\n1.0\n 50\n0.0\n 51\n90.0\n"
    "  0\nLINE\n  8\nWALLS\n 10\n5.0\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n5.0\n 31\n0.0\n"
    "  0\nCIRCLE\n  8\nWALLS\n 10\n1.0\n 20\n1.0\n 30\n0.0\n 40\n0.5\n"
    "  0\nTEXT\n  8\nNOTES\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n0.2\n  1\nKitchen\n"
    "  0\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n5.0\n 30\n0.0\n 11\n5.0\n 21\n5.0\n 31\n0.0\n"
    " 12\n5.0\n 22\n5.0\n 32\n3.0\n 13\n0.0\n 23\n5.0\n 33\n3.0\n"
    "  0\nINSERT\n  8\nWALLS\n  2\nMARK\n 10\n1.0\n 20\n1.0\n 30\n0.0\n"
    "  0\nINSERT\n  8\nWALLS\n  2\nMARK\n 10\n2.0\n 20\n2.0\n 30\n0.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

TEST_F(WriterNotesTest, DxfEntitiesPassedOverAreSaidOncePerType) {
  const std::string lPath = WriteFile("plan.dxf", kMixedDrawing);
  for (int lDerivation = 0; lDerivation <= 2; ++lDerivation) {
    SCOPED_TRACE(lDerivation);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxReaderDxf lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions(false);
    lOptions->GetOption("OBJECT DERIVATION").Set(&lDerivation, eFbxInt);
    ASSERT_TRUE(ReadWith(lReader, lPath, lOptions, lScene));
    lOptions->Destroy();
    KString lMessage;
    lReader.GetMessage(lMessage);
    // In the order the types were first met; the block's line counts once,
    // though the block is inserted twice.
    const std::vector<std::string> lExpected = {
        "3 LINE entities not read: only POLYLINE, 3DFACE and INSERT entities are",
        "1 ARC entity not read: only POLYLINE, 3DFACE and INSERT entities are",
        "1 CIRCLE entity not read: only POLYLINE, 3DFACE and INSERT entities are",
        "1 TEXT entity not read: only POLYLINE, 3DFACE and INSERT entities are"};
    EXPECT_EQ(LinesWith(lMessage.Buffer(), "not read"), lExpected);
    // The faces are geometry all the same.
    int lPolygons = 0;
    std::function<void(KFbxNode*)> lCount = [&](KFbxNode* pNode) {
      if (KFbxMesh* lMesh = pNode->GetMesh()) lPolygons += lMesh->GetPolygonCount();
      for (int i = 0; i < pNode->GetChildCount(); ++i) lCount(pNode->GetChild(i));
    };
    lCount(lScene->GetRootNode());
    EXPECT_EQ(lPolygons, 4);
    lScene->Destroy();
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
