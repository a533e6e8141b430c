/*
 * Feeds Collada documents, from data files or built in place as strings, to the reader and checks
 * the scene that results along with the reports it gives. Helpers at the top turn vectors, index
 * arrays and polygons into values a test can compare, and string builders wrap a few primitives or
 * materials in a whole document. The fixture's mScene receives a read unless a test passes its own
 * scene. Its mReports keeps growing over the reads of a test, so table-driven tests note its size
 * before a read and look at what follows. Tests that check what a reader remembers hold one
 * KFbxReaderCollada over several reads.
 */
#include "collada_test_util.h"

#include <cmath>
#include <filesystem>

#include "collada/internal/kcolladareaderimpl.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Lets property values go through ExpectVector, which takes a KgeTVector. The fourth component is
// set to 0 and is not compared there.
KgeTVector Vec(const fbxDouble3& p) { return KgeTVector(p[0], p[1], p[2], 0.0); }

// Compares three components and leaves the fourth alone. The tolerance of 1e-4 takes in the
// rounding of decimal values such as 0.1; a check that needs more, like the matrix comparison of
// the scene fixture, uses its own tolerance.
void ExpectVector(const KgeTVector& pActual, double pX, double pY, double pZ) {
  EXPECT_NEAR(pActual[0], pX, 1e-4);
  EXPECT_NEAR(pActual[1], pY, 1e-4);
  EXPECT_NEAR(pActual[2], pZ, 1e-4);
}

// Copies the index array into a std::vector, so one EXPECT_EQ checks length, order and values
// together and prints both sides when they differ. It shows the indices alone; what they point at
// is checked through the direct array.
std::vector<int> Indices(const KFbxLayerElement* pElement) {
  std::vector<int> lIndices;
  for (int i = 0; i < pElement->GetIndexArray().GetCount(); ++i) {
    lIndices.push_back(pElement->GetIndexArray().GetAt(i));
  }
  return lIndices;
}

// Gives one inner vector per polygon with its control point indices, so a comparison catches a
// wrong polygon split as well as a wrong index. A quad and a triangle come out as {{0, 1, 2, 3},
// {0, 1, 2}}.
std::vector<std::vector<int>> PolygonsOf(const KFbxMesh* pMesh) {
  std::vector<std::vector<int>> lPolygons;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    lPolygons.emplace_back();
    for (int c = 0; c < pMesh->GetPolygonSize(p); ++c) lPolygons.back().push_back(pMesh->GetPolygonVertex(p, c));
  }
  return lPolygons;
}

// A geometry library of one mesh: three points, the given extra sources and
// vertices inputs, and the given primitive elements.
std::string MeshDocument(const std::string& pPrimitives, const std::string& pExtra = "",
                         const std::string& pVertexInputs = "") {
  // The position source holds four points: 0 at (0,0,0), 1 at (1,0,0), 2 at (0,1,0) and 3 at
  // (1,1,0), so 3 is the highest valid vertex index. "uv" has three pairs and "uv2" two; tests
  // that go out of range or expect shifted indices count on these sizes. pExtra must hold whole
  // source elements, because it lands between the sources and the vertices element.
  return ColladaTest::Document(
      "<library_geometries><geometry id='g'><mesh>"
      "<source id='pos'><float_array>0 0 0 1 0 0 0 1 0 1 1 0</float_array>"
      "<technique_common><accessor count='4' stride='3'/></technique_common></source>"
      "<source id='uv' name='uvA'><float_array>0 0 1 0 0 1</float_array>"
      "<technique_common><accessor count='3' stride='2'/></technique_common></source>"
      "<source id='uv2' name='uvB'><float_array>5 5 6 6</float_array>"
      "<technique_common><accessor count='2' stride='2'/></technique_common></source>" +
      pExtra + "<vertices id='v'><input semantic='POSITION' source='#pos'/>" + pVertexInputs +
      "</vertices>" + pPrimitives +
      "</mesh></geometry></library_geometries>"
      "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'/>"
      "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
}

// Looks at the first child of the root, which is the node "n" in documents from MeshDocument. The
// result can be null, so the tests assert it before they use the mesh.
KFbxMesh* FirstMesh(KFbxScene* pScene) {
  KFbxNode* lNode = pScene->GetRootNode()->GetChild(0);
  return lNode ? lNode->GetMesh() : nullptr;
}

// --- the scene fixture ----------------------------------------------------------------

TEST_F(ColladaTest, SceneFixtureReadsAssetHierarchyAndTransforms) {
  // Everything below reads what this call put into mScene, so the test stops here if the read
  // fails.
  ASSERT_TRUE(ReadFile(DataPath("scene.dae")));
  KFbxSceneInfo* lInfo = mScene->GetSceneInfo();
  ASSERT_NE(lInfo, nullptr);
  EXPECT_STREQ(lInfo->mAuthor.Buffer(), "Ann Author");
  EXPECT_STREQ(lInfo->mComment.Buffer(), "hand made");
  EXPECT_STREQ(lInfo->mTitle.Buffer(), "Test scene");
  EXPECT_STREQ(lInfo->mSubject.Buffer(), "shapes");
  EXPECT_STREQ(lInfo->mKeywords.Buffer(), "box quad");
  EXPECT_STREQ(lInfo->mRevision.Buffer(), "7");
  KFbxAxisSystem lAxes = mScene->GetGlobalSettings()->GetAxisSystem();
  // GetUpAxis also hands back a sign through its argument; the test needs a variable for it but
  // checks just the axis, here 3 for Z.
  int lSign = 0;
  EXPECT_EQ(lAxes.GetUpAxis(lSign), 3);
  EXPECT_NEAR(mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0, 1e-6);

  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 2);  // "front" is a default view camera id
  EXPECT_TRUE(HasReport("Warning: Camera front will not be imported."));
  KFbxNode* lQuad = lRoot->GetChild(0);
  EXPECT_STREQ(lQuad->GetName(), "Quad");
  // Every transform composes in document order; the rotations stay the
  // node's own, the scaling too.
  ExpectVector(Vec(lQuad->GetLclRotation()), 10, 20, 30);
  ExpectVector(Vec(lQuad->GetLclScaling()), 2, 2, 2);
  EXPECT_TRUE(lQuad->GetRotationActive());
  // Builds one translation step of the expected matrix. SetTranslationOnly leaves the rest of the
  // matrix as constructed, so the product below relies on a new KgeMatrix being the identity.
  auto Translation = [](double pX, double pY, double pZ) {
    KgeMatrix lMatrix;
    lMatrix.SetTranslationOnly(KgeTVector(pX, pY, pZ, 0.0));
    return lMatrix;
  };
  auto Rotation = [](double pX, double pY, double pZ) {
    KgeMatrix lMatrix;
    lMatrix.SetRotationEulerXYZ(KgeTVector(pX, pY, pZ, 0.0));
    return lMatrix;
  };
  KgeMatrix lScale;
  // Indices 0, 5 and 10 are the first three diagonal entries of the 4x4 matrix, which makes a
  // uniform scale of 2.
  for (int i = 0; i < 3; ++i) lScale.m[5 * i] = 2.0;
  // The expected global matrix multiplies the node's transforms in document order, the first one
  // leftmost. The leading translations add up to (6, 7, 9). The rotations of 30 about Z, 20 about
  // Y and 10 about X are the ones found in the local rotation (10, 20, 30). The extra 45 degrees
  // about Y and the translation by -1 therefore have to reach the global matrix by some other
  // property than the local rotation.
  const KgeMatrix lDocument = Translation(1, 0, 0) * Translation(1, 2, 3) * Translation(4, 5, 6) *
                              Rotation(0, 0, 30) * Rotation(0, 20, 0) * Rotation(10, 0, 0) * Rotation(0, 45, 0) *
                              Translation(-1, 0, 0) * lScale;
  const KgeMatrix& lQuadGlobal = lQuad->GetGlobalMatrix();
  // The tolerance is far tighter than in ExpectVector, because both sides come from the same few
  // values and a transform that was left out or swapped must not hide in rounding. The index is
  // streamed to show which entry differs.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(lQuadGlobal.m[i], lDocument.m[i], 1e-9) << i;
  // Starts at -1, which is not an expected order, so a call that leaves the variable alone fails
  // the check. The quad's Z, Y, X document order gives 0, and the group's order 5 belongs to X, Y,
  // Z; RotationOrderFollowsTheDocumentOrder lists the other cases.
  int lOrder = -1;
  lQuad->GetRotationOrder(0, lOrder);
  EXPECT_EQ(lOrder, 0);
  KFbxNode* lGroup = lRoot->GetChild(1);
  lGroup->GetRotationOrder(0, lOrder);
  EXPECT_EQ(lOrder, 5);
  ExpectVector(Vec(lGroup->GetLclRotation()), 10, 20, 30);
  // A node that instances nothing gets a null attribute.
  ASSERT_NE(lGroup->GetNodeAttribute(), nullptr);
  EXPECT_EQ(lGroup->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eNULL);

  // A matrix places its node through the transform properties.
  KFbxNode* lTri = lQuad->GetChild(0);
  ASSERT_NE(lTri, nullptr);
  ExpectVector(Vec(lTri->GetLclTranslation()), 10, 20, 30);
  ExpectVector(Vec(lTri->GetLclRotation()), 0, 0, 0);
  ExpectVector(Vec(lTri->GetLclScaling()), 1, 1, 1);

  // A document without animation brings no take.
  EXPECT_EQ(mScene->GetTakeInfoCount(), 0);
  EXPECT_EQ(mScene->GetTakeInfo(KString("Take 001")), nullptr);
  // The name list and the take infos are counted apart: "Default" shows up in the names although
  // GetTakeInfoCount is 0. The array holds KString pointers, so ClearStringArray has to run once
  // the names are checked.
  KTypedArray<KString*> lTakes;
  mScene->FillTakeNameArray(lTakes);
  ASSERT_EQ(lTakes.GetCount(), 1);
  EXPECT_STREQ(lTakes.GetAt(0)->Buffer(), "Default");
  ClearStringArray(lTakes);
}

// A document without animation brings no take, so no take of an invented
// span goes through FBX and back to Collada: each file read holds only the
// toolkit's own take.
TEST_F(ColladaTest, ADocumentWithoutAnimationStaysWithoutTakeThroughFbx) {
  // WriteTemporary gives a path to which the test adds the suffix. The longer names are new files,
  // so they are pushed onto mTemporaryFiles by hand to be handled with the other temporaries.
  const std::string lFbx = WriteTemporary("") + ".fbx";
  const std::string lBack = WriteTemporary("") + ".back.dae";
  mTemporaryFiles.push_back(lFbx);
  mTemporaryFiles.push_back(lBack);
  // Packs names and count into one string: each name followed by ";", then the number of take
  // infos. A scene with just the toolkit's own take gives "Default;0", and an invented take would
  // change both parts.
  const auto TakeNames = [](KFbxScene& pScene) {
    KTypedArray<KString*> lTakes;
    pScene.FillTakeNameArray(lTakes);
    std::string lNames;
    for (int i = 0; i < lTakes.GetCount(); ++i) lNames += std::string(lTakes.GetAt(i)->Buffer()) + ";";
    ClearStringArray(lTakes);
    return lNames + std::to_string(pScene.GetTakeInfoCount());
  };
  // Reads pFrom into a new scene, writes that scene to pTo and returns it for inspection. The
  // checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a lambda
  // returning a scene can't do. The && keeps Import and Export from running after a failed
  // Initialize, and no format is set, so the path is what the importer and exporter have to go by.
  const auto Copy = [this](const std::string& pFrom, const std::string& pTo) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    EXPECT_TRUE(lImporter->Initialize(pFrom.c_str()) && lImporter->Import(*lScene))
        << lImporter->GetLastErrorString();
    lImporter->Destroy();
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    EXPECT_TRUE(lExporter->Initialize(pTo.c_str()) && lExporter->Export(*lScene))
        << lExporter->GetLastErrorString();
    lExporter->Destroy();
    return lScene;
  };
  // The chain is Collada to FBX, FBX back to Collada, then a last read of that Collada file. Each
  // call needs the file the one before wrote, so the order can't change, and checking after each
  // read shows at which step a take came in.
  KFbxScene* lFirst = Copy(DataPath("scene.dae"), lFbx);
  EXPECT_EQ(TakeNames(*lFirst), "Default;0");
  KFbxScene* lThroughFbx = Copy(lFbx, lBack);
  EXPECT_EQ(TakeNames(*lThroughFbx), "Default;0");
  ASSERT_TRUE(ReadFile(lBack));
  EXPECT_EQ(TakeNames(*mScene), "Default;0");
}

// Checks the layers of the fixture's quad against its polygon list. Per-corner layers need 11
// entries, from one quad (4) and 7 triangle corners, while per-polygon layers need 4.
TEST_F(ColladaTest, SceneFixtureReadsMeshesMaterialsAndTextures) {
  ASSERT_TRUE(ReadFile(DataPath("scene.dae")));
  KFbxNode* lQuad = mScene->GetRootNode()->GetChild(0);
  KFbxMesh* lMesh = lQuad->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lQuad->GetShadingMode(), 5);
  // Polygons before triangles; 7 triangle corners give 3, 3 and 1.
  EXPECT_EQ(PolygonsOf(lMesh), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 1, 2}, {0, 2, 3}, {1}}));
  const KFbxLayer* lLayer = lMesh->GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
  ASSERT_NE(lNormals, nullptr);
  EXPECT_EQ(lNormals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  // One normal per corner: the file's for the polygons, face normals for the
  // triangles' corners.
  ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 11);
  ExpectVector(lNormals->GetDirectArray().GetAt(0), 0, 0, 1);
  ExpectVector(lNormals->GetDirectArray().GetAt(5), 0, 0, 1);
  EXPECT_STREQ(lNormals->GetName(), "normals");
  const KFbxLayerElementUV* lUVs = lLayer->GetUVs();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 4);
  // The quad's four corners use their own UVs. The 7 triangle corners have none and are filled
  // with index 0, which keeps one index per corner so that later corners stay in line.
  EXPECT_EQ(Indices(lUVs), (std::vector<int>{0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  EXPECT_EQ(lMaterials->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // One index per polygon: the quad takes wood (0) and the three triangle polygons take rock (1).
  EXPECT_EQ(Indices(lMaterials), (std::vector<int>{0, 1, 1, 1}));
  KFbxSurfaceMaterial* lWood = lMaterials->GetDirectArray().GetAt(0);
  KFbxSurfaceMaterial* lRock = lMaterials->GetDirectArray().GetAt(1);
  EXPECT_STREQ(lWood->GetName(), "wood");
  EXPECT_STREQ(lRock->GetName(), "rock");

  // Phong and Lambert values.
  ASSERT_TRUE(lWood->GetClassId().Is(KFbxSurfacePhong::ClassId));
  auto* lPhong = static_cast<KFbxSurfacePhong*>(lWood);
  ExpectVector(Vec(lPhong->GetEmissiveColor().Get()), 0.1, 0.2, 0.3);
  ExpectVector(Vec(lPhong->GetSpecularColor().Get()), 0.5, 0.25, 0.125);
  ExpectVector(Vec(lPhong->GetTransparentColor().Get()), 0.3, 0.3, 0.3);
  ExpectVector(Vec(lPhong->GetDiffuseColor().Get()), 0.8, 0.8, 0.8);  // only a texture
  EXPECT_NEAR(lPhong->GetShininessExponent().Get(), 12.5, 1e-6);
  EXPECT_NEAR(lPhong->GetTransparencyFactor().Get(), 0.25, 1e-6);
  EXPECT_EQ(lPhong->GetReflectionFactor().Get(), 0.0);
  ASSERT_TRUE(lRock->GetClassId().Is(KFbxSurfaceLambert::ClassId));
  auto* lLambert = static_cast<KFbxSurfaceLambert*>(lRock);
  ExpectVector(Vec(lLambert->GetAmbientColor().Get()), 0.4, 0.5, 0.6);
  ExpectVector(Vec(lLambert->GetDiffuseColor().Get()), 0.7, 0.6, 0.5);
  ExpectVector(Vec(lLambert->GetEmissiveColor().Get()), 0, 0, 0);
  EXPECT_EQ(CountReports("Warning: Material parameter not supported: reflective"), 1);
  EXPECT_EQ(CountReports("Warning: Material parameter not supported: index_of_refraction"), 1);

  // The diffuse texture of the wood material, by polygon.
  const KFbxLayerElementTexture* lTextures = lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
  ASSERT_NE(lTextures, nullptr);
  // Only the quad's material has a diffuse texture. Polygons without one hold -1, and the array
  // still has one entry per polygon.
  EXPECT_EQ(Indices(lTextures), (std::vector<int>{0, -1, -1, -1}));
  KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(0);
  EXPECT_STREQ(lTexture->GetFileName(), "C:/maps/wood.tif");
  EXPECT_EQ(lTextures->mBlendMode, 1);

  // rock is shared by both meshes: a source of both nodes and of the scene once.
  KFbxNode* lTri = lQuad->GetChild(0);
  // The two nodes have separate meshes but point to one material object. Both connections are
  // checked, and the scene must count two materials, not one more for the second mesh.
  EXPECT_TRUE(lQuad->IsConnectedSrcObject(lRock));
  EXPECT_TRUE(lTri->IsConnectedSrcObject(lRock));
  EXPECT_EQ(lTri->GetMesh()->GetLayer(0)->GetMaterials()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(mScene->GetMaterialCount(), 2);
  EXPECT_EQ(lRock->GetScene(), mScene);
  // Each instance owns its mesh.
  EXPECT_NE(lTri->GetMesh(), lQuad->GetMesh());
}

// --- reports, versions and document structure ----------------------------------------

TEST_F(ColladaTest, VersionsAreJudged) {
  // A null report means that the read must add no report at all; otherwise the text must equal the
  // first report added. The version attribute is part of the row, which is why the document is
  // built by hand here and not through ColladaTest::Document.
  struct Case {
    const char* version;
    bool read;
    const char* report;
  };
  const Case kCases[] = {
      {"version='1.4.0'", true, nullptr},
      {"version='1.4.1'", true, nullptr},
      {"version='1.3.1'", true,
       "Warning: Old Collada format (1.3.1). This format is weakly supported and could cause read "
       "errors. There is strong support for Collada format 1.4.*."},
      {"version='1.5.0'", true,
       "Warning: Collada format 1.5.0 newer than supported format 1.4.*. Might be weakly supported."},
      {"version='1'", false, "ERROR: Bad syntax for version number (1)"},
      {"", false, "ERROR: Bad syntax for version number ()"},
  };
  for (const Case& lCase : kCases) {
    // mReports still holds the reports of earlier rows, so the size before the read is the index
    // of the first new one. The ASSERT_GT below has to come before that element is used.
    size_t lBefore = mReports->Texts().size();
    bool lRead = ReadText(std::string("<COLLADA ") + lCase.version + "><asset/></COLLADA>");
    EXPECT_EQ(lRead, lCase.read) << lCase.version;
    std::vector<std::string> lTexts = mReports->Texts();
    if (lCase.report) {
      ASSERT_GT(lTexts.size(), lBefore) << lCase.version;
      EXPECT_EQ(lTexts[lBefore], lCase.report);
    } else {
      EXPECT_EQ(lTexts.size(), lBefore) << lCase.version;
    }
  }
}

TEST_F(ColladaTest, DocumentStructureErrorsAndWarnings) {
  // Each row gives the start of the first report, not the whole text, because what follows the
  // line number in an XML error comes from libxml2. Position matters as well as name: an extra
  // element after the scene ends the read, while the same element before it gives a warning and
  // the read succeeds.
  struct Case {
    std::string text;
    bool read;
    const char* report;
  };
  const Case kCases[] = {
      {"<collada version='1.4.1'><asset/></collada>", false, "ERROR: Unable to parse xml/dae file\n"},
      {"<COLLADA version='1.4.1'><library_geometries/></COLLADA>", false,
       "ERROR: <asset> node not found, at node: <library_geometries>"},
      {Document("<scene/><extra/>"), false,
       "ERROR: extra structure at the end of the main structure: <extra>"},
      {Document("<extra/><scene/>"), true, "Warning: unknown structure in the main structure: <extra>"},
      {Document("<library_effects/>"), true,
       "Warning: library_effects exists but there is no library_materials using it. This library "
       "will not be read."},
      {Document("<library_materials/>"), false, "ERROR: Unable to parse xml/dae file\n"},
      {Document("<library_nodes/>"), true, "Warning: library type not supported: library_nodes"},
      {Document("<scene><instance_visual_scene url='#none'/></scene>"), false,
       "ERROR: Scene not found: #none"},
      {Document("<scene><other/></scene>"), false, "ERROR: structure other unknown"},
      {Document("<library type='TEXTURE'/>"), false,
       "Warning: structure library is deprecated in Collada 1.4."},
      // What libxml2 says follows the line number.
      {"not xml at all", false, "ERROR: XML error at line 1: "},
  };
  const std::string kFailure = "Unable to parse xml/dae file\n";
  for (const Case& lCase : kCases) {
    // A new reader for each row keeps the last error and the warnings already given from carrying
    // over into the next row.
    KFbxReaderCollada lReader(*mManager);
    size_t lBefore = mReports->Texts().size();
    EXPECT_EQ(ReadWith(lReader, WriteTemporary(lCase.text)), lCase.read) << lCase.text;
    std::vector<std::string> lTexts = mReports->Texts();
    ASSERT_GT(lTexts.size(), lBefore) << lCase.text;
    EXPECT_EQ(lTexts[lBefore].substr(0, std::string(lCase.report).size()), lCase.report) << lCase.text;
    if (!lCase.read) {
      EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
      // The error names the first error the read reported, if any.
      std::string lDetail;
      for (size_t i = lBefore; i < lTexts.size() && lDetail.empty(); ++i) {
        if (lTexts[i].rfind("ERROR: ", 0) == 0 && lTexts[i] != "ERROR: " + kFailure) lDetail = lTexts[i].substr(7);
      }
      EXPECT_EQ(lReader.GetLastErrorString(), kFailure + lDetail);
      // The general failure must be the last report, after whatever named the cause.
      EXPECT_EQ(lTexts.back(), "ERROR: " + kFailure);
    }
  }
}

// The type decides the outcome for the old library element: TEXTURE ends the read with an error,
// PHYSICS gives a warning and the read goes on.
TEST_F(ColladaTest, ACollada13LibraryOfAnUnreadTypeFailsTheRead) {
  EXPECT_FALSE(ReadText(Document("<library type='TEXTURE'/>")));
  EXPECT_TRUE(HasReport("ERROR: Unrecognized library element: library"));
  EXPECT_TRUE(ReadText(Document("<library type='PHYSICS'/>")));
  EXPECT_TRUE(HasReport("Warning: library type not supported: PHYSICS"));
}

// The memory of what was warned about lives in the reader, not in the document or the scene. Two
// library_nodes in one file give one warning, a second read with the same reader adds none, and
// the total reaches 2 only when ReadFile is used.
TEST_F(ColladaTest, UnsupportedLibrariesAreWarnedOncePerReader) {
  KFbxReaderCollada lReader(*mManager);
  std::string lPath = WriteTemporary(Document("<library_nodes/><library_nodes/><skew/>"));
  ASSERT_TRUE(ReadWith(lReader, lPath));
  EXPECT_EQ(CountReports("Warning: library type not supported: library_nodes"), 1);
  ASSERT_TRUE(ReadWith(lReader, lPath));
  EXPECT_EQ(CountReports("Warning: library type not supported: library_nodes"), 1);
  // A new reader warns again.
  ASSERT_TRUE(ReadFile(lPath));
  EXPECT_EQ(CountReports("Warning: library type not supported: library_nodes"), 2);
}

// The expected unit is the metre value times 100, so 0.01 gives 1 centimetre. A value that is too
// small or not a number is replaced by 1 metre, which gives 100. Without a unit element the result
// is 1. The axis name is case sensitive: "z_up" is reported and the axis stays at 2, the same as
// with no axis given.
TEST_F(ColladaTest, UpAxisAndUnit) {
  struct Case {
    const char* asset;
    int up;
    double centimetres;
    const char* report;
  };
  const Case kCases[] = {
      {"<up_axis>X_UP</up_axis>", 1, 1.0, nullptr},
      {"<up_axis>z_up</up_axis>", 2, 1.0, "Warning: Unrecognized up_axis value: z_up"},
      {"<unit meter='0.01'/>", 2, 1.0, nullptr},
      {"<unit meter='0.00001'/>", 2, 100.0,
       "Warning: Meter conversion factor is too small or invalid: 0.00001. Using 1 instead."},
      {"<unit meter='abc'/>", 2, 100.0,
       "Warning: Meter conversion factor is too small or invalid: abc. Using 1 instead."},
  };
  for (const Case& lCase : kCases) {
    // Each row reads into its own scene, so an axis or unit set by the row before can't make a
    // check pass.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    size_t lBefore = mReports->Texts().size();
    KFbxReaderCollada lReader(*mManager);
    ASSERT_TRUE(ReadWith(lReader,
                         WriteTemporary(std::string("<COLLADA version='1.4.1'><asset>") + lCase.asset +
                                        "</asset></COLLADA>"),
                         lScene));
    int lSign = 0;
    EXPECT_EQ(lScene->GetGlobalSettings()->GetAxisSystem().GetUpAxis(lSign), lCase.up) << lCase.asset;
    EXPECT_NEAR(lScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), lCase.centimetres, 1e-6)
        << lCase.asset;
    std::vector<std::string> lTexts = mReports->Texts();
    if (lCase.report) {
      ASSERT_GT(lTexts.size(), lBefore);
      EXPECT_EQ(lTexts[lBefore], lCase.report);
    } else {
      EXPECT_EQ(lTexts.size(), lBefore) << lCase.asset;
    }
  }
}

// Walks through the calls in the order a caller makes them and checks the failures around each: no
// options and a failed close while nothing is open, and a refused read when the options are null.
// The failed Read leaves the file open, so the next one with options succeeds.
TEST_F(ColladaTest, FrameOperationsAndOptions) {
  KFbxReaderCollada lReader(*mManager);
  EXPECT_FALSE(lReader.FileOpen((DataPath("none.dae")).c_str()));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  EXPECT_EQ(lReader.GetReadOptions(true), nullptr);
  EXPECT_FALSE(lReader.FileClose());
  ASSERT_TRUE(lReader.FileOpen(DataPath("minimal.dae").c_str()));
  EXPECT_TRUE(lReader.IsFileOpen());
  KFbxStreamOptions* lOptions = lReader.GetReadOptions(true);
  ASSERT_NE(lOptions, nullptr);
  EXPECT_TRUE(lOptions->GetClassId().Is(KFbxStreamOptionsColladaReader::ClassId));
  // The frame count starts at -1 and the time at 5, neither of them the expected 0, so a Get that
  // writes nothing would be noticed.
  int lFrames = -1;
  lOptions->GetOption("FRAME COUNT").Get(&lFrames, eFbxInt);
  EXPECT_EQ(lFrames, 0);
  KTime lStart(5);
  lOptions->GetOption("START").Get(&lStart, eFbxTime);
  EXPECT_EQ(lStart.Get(), 0);
  EXPECT_FALSE(lReader.Read(*mScene, nullptr));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eStreamOptionsNotSet);
  EXPECT_TRUE(lReader.Read(*mScene, lOptions));
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
  EXPECT_TRUE(lReader.FileClose());
  // The options outlive FileClose and the test destroys them itself.
  lOptions->Destroy();
}

// Takes the way an application would: look up the reader by extension, give its index to the
// importer, then initialize and import. The format is set before Initialize. The index 4 is
// pinned, so registering readers in another order makes this test fail.
TEST_F(ColladaTest, ReadsThroughTheImporterAndTheRegistry) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  int lIndex = lRegistry->FindReaderByExtension("dae");
  EXPECT_EQ(lIndex, 4);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  lImporter->SetFileFormat(lIndex);
  ASSERT_TRUE(lImporter->Initialize(DataPath("scene.dae").c_str()));
  ASSERT_TRUE(lImporter->Import(*mScene));
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
  lImporter->Destroy();
}

// The first document has polygons without a VERTEX input and fails in the middle of its geometry,
// after sources were read. The same reader must then give the same scene as a new one; comparing
// whole dumps catches anything left over from the failed read, such as a second geometry or
// material.
TEST_F(ColladaTest, ASecondReadAfterAFailedOneGivesTheRightScene) {
  KFbxReaderCollada lReader(*mManager);
  EXPECT_FALSE(ReadWith(lReader, WriteTemporary(MeshDocument("<polygons><p>0 1 2</p></polygons>"))));
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadWith(lReader, DataPath("scene.dae"), lScene));
  KFbxScene* lExpected = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadFile(DataPath("scene.dae"), lExpected));
  EXPECT_EQ(SceneDump(*lScene), SceneDump(*lExpected));
}

// --- nodes and transforms -------------------------------------------------------------

TEST_F(ColladaTest, RotationOrderFollowsTheDocumentOrder) {
  // x, y and z give the place of each axis's rotation in the document, -1 if the axis has none,
  // and count is the number of rotations. The order names the axes from the innermost out, which
  // is the document order backwards: {2, 1, 0} has Z first and X last, so X applies first and the
  // order is 0; {0, 1, 2} is the reverse and gives 5. With two axes the same rule holds: {0, 1,
  // -1} gives 5. Rotations about X alone, once or twice, give 0.
  struct Case {
    int x, y, z, count, order;
  };
  const Case kCases[] = {
      {2, 1, 0, 3, 0}, {2, 0, 1, 3, 1}, {0, 2, 1, 3, 2}, {1, 2, 0, 3, 3},
      {1, 0, 2, 3, 4}, {0, 1, 2, 3, 5}, {1, -1, -1, 2, 0}, {-1, 1, 0, 2, 0},
      {0, 1, -1, 2, 5}, {0, -1, -1, 1, 0},
  };
  for (const Case& lCase : kCases) {
    const int lPositions[3] = {lCase.x, lCase.y, lCase.z};
    EXPECT_EQ(KFbxReaderColladaImpl::ComputeRotationOrder(lPositions, lCase.count), lCase.order)
        << lCase.x << " " << lCase.y << " " << lCase.z;
  }
}

// Puts unusual transforms and children into one scene: two rotations about one axis, a slanted
// axis, skews, extras and a nested instance. The read must succeed and report what it leaves out.
TEST_F(ColladaTest, NodeTransformEdgeCases) {
  ASSERT_TRUE(ReadText(Document(
      "<library_visual_scenes><visual_scene id='s'>"
      "<node id='twoX'><rotate>1 0 0 10</rotate><rotate>1 0 0 15</rotate></node>"
      "<node id='free'><rotate>0 0.7071 0.7071 90</rotate></node>"
      "<node id='Front'><skew>45 1 0 0 0 1 0</skew><skew>1 1 0 0 0 1 0</skew>"
      "<extra><technique profile='MAX3D'><flag/></technique></extra>"
      "<perspective/><node id='front'/><instance_node url='#twoX'/></node>"
      "<extra/>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>")));
  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 3);
  KFbxNode* lTwoX = lRoot->GetChild(0);
  // Rotations about the same axis add up: 10 + 15 = 25.
  ExpectVector(Vec(lTwoX->GetLclRotation()), 25, 0, 0);
  int lOrder = -1;
  lTwoX->GetRotationOrder(0, lOrder);
  EXPECT_EQ(lOrder, 0);
  KFbxNode* lFree = lRoot->GetChild(1);
  KgeTVector lRotation = Vec(lFree->GetLclRotation());
  // The axis lies between Y and Z, so the rotation has to be turned into Euler angles. The test
  // asks only that the Y and Z angles together exceed one degree, which shows that the rotation
  // was not dropped, without fixing one of several equal sets of angles.
  EXPECT_GT(std::fabs(lRotation[1]) + std::fabs(lRotation[2]), 1.0);
  KFbxNode* lFront = lRoot->GetChild(2);
  EXPECT_STREQ(lFront->GetName(), "Front");
  // Camera ids are matched by case: "Front" stays a node while "front" is left out. The child that
  // remains is the one made for the instance_node, which has no name of its own here. The two
  // skews give a single warning.
  ASSERT_EQ(lFront->GetChildCount(), 1);  // the "front" child is skipped
  EXPECT_STREQ(lFront->GetChild(0)->GetName(), "");
  EXPECT_EQ(CountReports("Warning: transform is not supported by FBX: skew"), 1);
  // Each names where the extra stands and why nothing of it is read.
  EXPECT_EQ(CountReports("Warning: Extra node is not supported in node \"Front\": its <extra> "
                         "holds data for other programs (technique profile \"MAX3D\"), which the "
                         "toolkit does not read"),
            1);
  EXPECT_EQ(CountReports("Warning: Extra node is not supported in node visual_scene: its <extra> "
                         "holds nothing the toolkit reads"),
            1);
  EXPECT_TRUE(HasReport("Warning: <perspective> is not supported."));
}

// The same unknown element is tried inside a node and directly in the visual scene. The expected
// texts differ by a line break at the end, and the comparison is exact, so the break has to stay
// in the first row.
TEST_F(ColladaTest, NodeErrors) {
  struct Case {
    const char* body;
    const char* report;
  };
  const Case kCases[] = {
      {"<node id='a'><wobble/></node>", "ERROR: structure wobble unknown\n"},
      {"<wobble/>", "ERROR: structure wobble unknown"},
      {"<node id='a'><instance_geometry url='#nothing'/></node>", "ERROR: Library not found: #nothing"},
  };
  for (const Case& lCase : kCases) {
    size_t lBefore = mReports->Texts().size();
    EXPECT_FALSE(ReadText(Document(std::string("<library_visual_scenes><visual_scene id='s'>") +
                                   lCase.body + "</visual_scene></library_visual_scenes>")));
    ASSERT_GT(mReports->Texts().size(), lBefore);
    EXPECT_EQ(mReports->Texts()[lBefore], lCase.report);
  }
}

// --- geometry -------------------------------------------------------------------------

TEST_F(ColladaTest, GeometryErrors) {
  struct Case {
    std::string text;
    const char* report;
  };
  // A valid primitive for the rows whose error lies in the vertices inputs, so the primitive
  // itself can't be the cause of the failure. The source "short" in one of them holds 2 values
  // where its accessor asks for 1 x 3.
  const std::string kGood = "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>";
  const Case kCases[] = {
      {Document("<library_geometries><geometry id='g'><mesh/><extra/></geometry></library_geometries>"),
       "ERROR: <vertex> node not found"},
      {Document("<library_geometries><geometry id='g'/></library_geometries>"),
       "ERROR: no mesh found for library g"},
      {Document("<library_geometries><geometry id='g'><asset/></geometry></library_geometries>"),
       "ERROR: Unrecognized geometry element: asset"},
      {MeshDocument("<polygons><p>0 1 2</p></polygons>"), "ERROR: No vertices defined in mesh "},
      {MeshDocument(kGood, "", "<input semantic='NORMAL' source='#nothing'/>"),
       "ERROR: source #nothing not source in vertices input"},
      {MeshDocument(kGood, "", "<input semantic='WEIGHT' source='#pos'/>"),
       "ERROR: WEIGHT not supported in vertices input"},
      {MeshDocument(kGood, "<source id='short'><float_array>1 2</float_array><technique_common>"
                           "<accessor count='1' stride='3'/></technique_common></source>",
                    "<input semantic='NORMAL' source='#short'/>"),
       "ERROR: reading array in <source>: #short"},
      {MeshDocument("<triangles><input semantic='VERTEX' source='#v'/>"
                    "<input semantic='TEXCOORD' source='#gone' offset='1'/><p>0 0</p></triangles>"),
       "ERROR: source \"#gone\" not found as <source> for <input>"},
  };
  for (const Case& lCase : kCases) {
    size_t lBefore = mReports->Texts().size();
    EXPECT_FALSE(ReadText(lCase.text)) << lCase.text;
    ASSERT_GT(mReports->Texts().size(), lBefore) << lCase.text;
    // Only the first new report is compared, since the general failure text follows the specific
    // one.
    EXPECT_EQ(mReports->Texts()[lBefore], lCase.report) << lCase.text;
  }
}

TEST_F(ColladaTest, ADocumentWithoutNormalsGivesAMeshWithoutNormals) {
  // A read gives what the document holds: normals made here would be
  // written by the next pass as if the document held them.
  ASSERT_TRUE(ReadFile(DataPath("zup_metre.dae")));
  KFbxMesh* lMesh = FirstMesh(mScene);
  ASSERT_NE(lMesh, nullptr);
  ASSERT_GT(lMesh->GetPolygonCount(), 0);
  for (int l = 0; l < lMesh->GetLayerCount(); ++l) EXPECT_EQ(lMesh->GetLayer(l)->GetNormals(), nullptr) << l;
}

// Two reads cover both mappings. One primitive with material M needs a single index 0 for the
// whole mesh. Two polygons without material and one with M need an index per polygon, -1 for the
// first two. M is in no library, so the layer holds a placeholder named after the symbol.
TEST_F(ColladaTest, AllSameAndByPolygonPlaceholders) {
  ASSERT_TRUE(ReadText(MeshDocument(
      "<triangles material='M'><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>")));
  KFbxMesh* lMesh = FirstMesh(mScene);
  ASSERT_NE(lMesh, nullptr);
  const KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  EXPECT_EQ(lMaterials->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(Indices(lMaterials), std::vector<int>{0});
  EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(0)->GetName(), "M");
  // Without NORMAL the mesh has no normals.
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals(), nullptr);

  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxReaderCollada lReader(*mManager);
  ASSERT_TRUE(ReadWith(lReader, WriteTemporary(MeshDocument(
      "<polygons><input semantic='VERTEX' source='#v'/><p>0 1 2</p><p>1 3 2</p></polygons>"
      "<polygons material='M'><input semantic='VERTEX' source='#v'/><p>0 1 3</p></polygons>")), lScene));
  lMaterials = FirstMesh(lScene)->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  EXPECT_EQ(lMaterials->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  EXPECT_EQ(Indices(lMaterials), (std::vector<int>{-1, -1, 0}));
  // Nothing in these documents binds materials, so using the placeholder must not count as a
  // symbol that was not found. The check covers the reports of both reads.
  EXPECT_TRUE(HasReport("Warning: material of symbol \"M\" not found for node \"n\"") == false);
}

// Four triangles share layer 0 and layer 1. The first two use #uv, which is stored once, the third
// uses #uv2, and the fourth puts #uv into set 1, which becomes the second layer.
TEST_F(ColladaTest, UVSourcesShareOrShiftTheirIndices) {
  ASSERT_TRUE(ReadText(MeshDocument(
      "<triangles><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/><p>0 0 1 1 2 2</p></triangles>"
      "<triangles><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/><p>1 2 3 1 2 0</p></triangles>"
      "<triangles><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv2' offset='1'/><p>0 1 1 0 2 1</p></triangles>"
      "<triangles><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1' set='1'/><p>0 0 1 1 2 2</p></triangles>")));
  KFbxMesh* lMesh = FirstMesh(mScene);
  ASSERT_NE(lMesh, nullptr);
  const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 5);  // #uv once, then #uv2
  // The pairs of #uv come first, so the 2 pairs of #uv2 start at 3, and the third triangle's 1, 0,
  // 1 become 4, 3, 4. The fourth triangle has no UV in this set and gets 0, 0, 0. That makes 12
  // indices, one for each corner of the four triangles.
  EXPECT_EQ(Indices(lUVs), (std::vector<int>{0, 1, 2, 2, 1, 0, 4, 3, 4, 0, 0, 0}));
  ASSERT_EQ(lMesh->GetLayerCount(), 2);
  const KFbxLayerElementUV* lSecond = lMesh->GetLayer(1)->GetUVs();
  ASSERT_NE(lSecond, nullptr);
  EXPECT_EQ(lSecond->GetDirectArray().GetCount(), 3);
  // The second layer also has 12 indices, although only the last triangle has UVs in set 1,
  // because each layer must cover the corners of the whole mesh.
  EXPECT_EQ(Indices(lSecond).size(), 12u);
}

// Numbers come in pairs of vertex and UV. The second polygon uses vertex 9 of 4 and the third UV 7
// of 3, so both go, with a single warning for the element. The last has 7 numbers, which make the
// corners (1,1), (2,2) and (3,0); the odd 1 at the end is not a corner. The UVs of the dropped
// polygons must go too, or the last polygon would read theirs.
TEST_F(ColladaTest, OutOfRangeIndicesDropTheirPolygonAndShortCornersAreDropped) {
  ASSERT_TRUE(ReadText(MeshDocument(
      "<polygons><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/>"
      "<p>0 0 1 1 2 2</p><p>0 0 9 1 2 2</p><p>0 0 1 7 2 2</p><p>1 1 2 2 3 0 1</p></polygons>")));
  KFbxMesh* lMesh = FirstMesh(mScene);
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(PolygonsOf(lMesh), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}}));
  EXPECT_EQ(CountReports("Warning: polygon with an index out of its source dropped in <polygons>"), 1);
  EXPECT_EQ(Indices(lMesh->GetLayer(0)->GetUVs()), (std::vector<int>{0, 1, 2, 1, 2, 0}));
}

TEST_F(ColladaTest, DroppedFanTriangleKeepsLaterCornersUVsAndNormalsInLine) {
  // The fan's first triangle reads UV 9 (of 3) and goes; the triangles
  // (read before the fans) and the kept fan triangles keep their own UVs and
  // normals, the corners of the primitive without normals get their face
  // normal.
  const std::string lNormals =
      "<source id='nrm'><float_array>0 0 1 0 0 -1</float_array>"
      "<technique_common><accessor count='2' stride='3'/></technique_common></source>";
  // The fan has three numbers per corner: (0,0,0), (1,9,0), (1,1,1), (3,2,0) and (2,0,1). Its
  // triangles are corners 0-1-2, 0-2-3 and 0-3-4; the first contains UV 9 and is dropped, which
  // leaves vertices {0, 1, 3} and {0, 3, 2}.
  ASSERT_TRUE(ReadText(MeshDocument(
      "<trifans><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/><input semantic='NORMAL' source='#nrm' offset='2'/>"
      "<p>0 0 0 1 9 0 1 1 1 3 2 0 2 0 1</p></trifans>"
      "<triangles><input semantic='VERTEX' source='#v' offset='0'/>"
      "<input semantic='TEXCOORD' source='#uv' offset='1'/><p>0 2 1 0 2 1</p></triangles>",
      lNormals)));
  KFbxMesh* lMesh = FirstMesh(mScene);
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(PolygonsOf(lMesh), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 3}, {0, 3, 2}}));
  EXPECT_EQ(CountReports("Warning: polygon with an index out of its source dropped in <trifans>"), 1);
  EXPECT_EQ(Indices(lMesh->GetLayer(0)->GetUVs()), (std::vector<int>{2, 0, 1, 0, 1, 2, 0, 2, 0}));
  const KFbxLayerElementNormal* lElement = lMesh->GetLayer(0)->GetNormals();
  ASSERT_NE(lElement, nullptr);
  ASSERT_EQ(lElement->GetDirectArray().GetCount(), 9);
  // The first three values are the face normal of the plain triangle. The fan triangles follow
  // with normals 0, 1, 0 and 0, 0, 1 of the source, where 0 points to +Z and 1 to -Z. A layer that
  // kept the dropped triangle's corners would shift these signs.
  const double kZ[] = {1, 1, 1, 1, -1, 1, 1, 1, -1};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ExpectVector(lElement->GetDirectArray().GetAt(i), 0, 0, kZ[i]);
  }
}

// A colour given in the vertices element belongs to the points, so it is mapped by control point
// with one entry for each of the four points, whatever the triangle uses. Entry 1 is the green
// one.
TEST_F(ColladaTest, VertexInputsColoursAndWarnings) {
  const std::string lColour =
      "<source id='col'><float_array>1 0 0 0 1 0 0 0 1 1 1 1</float_array>"
      "<technique_common><accessor count='4' stride='3'/></technique_common></source>";
  const std::string lMesh = MeshDocument(
      "<triangles><input semantic='VERTEX' source='#v'/><input semantic='BINORMAL' source='#uv' "
      "offset='0'/><p>0 1 2</p></triangles>",
      lColour, "<input semantic='COLOR' source='#col'/><input semantic='UV' source='#uv'/>");
  KFbxReaderCollada lReader(*mManager);
  std::string lPath = WriteTemporary(lMesh);
  ASSERT_TRUE(ReadWith(lReader, lPath));
  const KFbxLayerElementColor* lColors = FirstMesh(mScene)->GetLayer(0)->GetVertexColors();
  ASSERT_NE(lColors, nullptr);
  EXPECT_EQ(lColors->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_EQ(lColors->GetDirectArray().GetCount(), 4);
  EXPECT_EQ(lColors->GetDirectArray().GetAt(1).green, 1.0);
  EXPECT_EQ(CountReports("Warning: UV not supported in vertices input"), 1);
  EXPECT_EQ(CountReports("Warning: Unknown property for polygons: BINORMAL"), 1);
  // Reads the same file again with the same reader to tell two kinds of warning apart: the one
  // about UV in the vertices inputs is given once per reader, the one about the unknown polygon
  // input on each read.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadWith(lReader, lPath, lScene));
  EXPECT_EQ(CountReports("Warning: UV not supported in vertices input"), 1);
  EXPECT_EQ(CountReports("Warning: Unknown property for polygons: BINORMAL"), 2);
}

// --- materials and images -------------------------------------------------------------

std::string MaterialDocument(const std::string& pImages, const std::string& pEffects,
                             const std::string& pMaterials) {
  // Holds the three libraries but no geometry or scene, so it serves directly for errors in the
  // libraries. The closing COLLADA tag is where callers insert the rest.
  return ColladaTest::Document("<library_images>" + pImages + "</library_images><library_effects>" +
                               pEffects + "</library_effects><library_materials>" + pMaterials +
                               "</library_materials>");
}

// MaterialDocument with a mesh of one triangle per material of pIds, each
// bound to its material, instanced by the node "n": what the materials hold
// reaches the scene.
std::string MaterialScene(const std::string& pImages, const std::string& pEffects, const std::string& pMaterials,
                          const std::vector<std::string>& pIds) {
  // Uses each id twice, as the symbol on a triangle and as the target of the binding, so each id
  // must name a material in pMaterials. The triangles all lie on the same three points, which is
  // enough to bring the materials into the scene.
  std::string lText = MaterialDocument(pImages, pEffects, pMaterials);
  std::string lPrimitives, lBindings;
  for (const std::string& lId : pIds) {
    lPrimitives += "<triangles material='" + lId + "'><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>";
    lBindings += "<instance_material symbol='" + lId + "' target='#" + lId + "'/>";
  }
  lText.insert(lText.find("</COLLADA>"),
               ColladaTest::TriangleGeometry(lPrimitives) +
                   "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'>"
                   "<bind_material><technique_common>" +
                   lBindings +
                   "</technique_common></bind_material></instance_geometry></node></visual_scene>"
                   "</library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
  return lText;
}

// Relative references (as our own writer makes them) resolve from the
// document's folder without a word; an absolute name keeps no relative one
// (where it lies from here is not known); a URI of another scheme names no
// file here and is warned about.
TEST_F(ColladaTest, ImagePathsAndTheirWarnings) {
  // Each row names one image, and its id is also the name the texture is looked up by. The
  // expected values show the decoding: "C|" becomes "C:", "%20" a space and a leading "./" goes
  // away.
  const struct {
    const char* id;
    const char* uri;
    const char* absolute;  // the file name, or null for the relative one under the folder
    const char* relative;  // the relative name kept
  } kCases[] = {
      {"a", "file:///tex/rock.png", "/tex/rock.png", ""},
      {"b", "./maps/rel.png", nullptr, "maps/rel.png"},
      {"c", "plain.png", nullptr, "plain.png"},
      {"d", "file:///C|/maps/x.tif", "C:/maps/x.tif", ""},
      {"e", "../up/my%20wall.png", nullptr, "../up/my wall.png"},
      {"f", "file:/abs/f.png", "/abs/f.png", ""},
      {"g", "http://host/g.png", "http://host/g.png", ""},
  };
  std::string lImages;
  std::string lTextures;
  for (const auto& lCase : kCases) {
    lImages += std::string("<image id='") + lCase.id + "'><init_from>" + lCase.uri + "</init_from></image>";
    lTextures += std::string("<texture texture='") + lCase.id + "'/>";
  }
  ASSERT_TRUE(ReadText(MaterialScene(
      lImages,
      "<effect id='fx'><profile_COMMON><technique><lambert><diffuse>" + lTextures +
          "</diffuse></lambert></technique></profile_COMMON></effect>",
      "<material id='m'><instance_effect url='#fx'/></material>", {"m"})));
  // The newest entry of mTemporaryFiles is the document ReadText has just written, so its folder
  // is the one relative references start from. This must be taken before another temporary file is
  // written.
  const std::string lFolder = mTemporaryFiles.back().substr(0, mTemporaryFiles.back().rfind('/'));
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.uri);
    KFbxTexture* lTexture = mScene->FindTextureByName(lCase.id);
    ASSERT_NE(lTexture, nullptr);
    if (lCase.absolute) {
      EXPECT_STREQ(lTexture->GetFileName(), lCase.absolute);
    } else {
      // Compares paths and not strings, and folds ".." on the expected side: from /a/b, "../up/my
      // wall.png" must give /a/up/my wall.png. The relative name checked below keeps its "..".
      EXPECT_EQ(std::filesystem::path(lTexture->GetFileName()),
                (std::filesystem::path(lFolder) / lCase.relative).lexically_normal());
    }
    EXPECT_STREQ(lTexture->GetRelativeFileName(), lCase.relative);
  }
  // Only the URI of another scheme is warned about.
  int lImageWarnings = 0;
  // Adds 1 for each report that contains the text, so a warning about one of the relative or
  // absolute paths would raise the count above 1.
  for (const std::string& lText : mReports->Texts()) lImageWarnings += lText.find("Image file path") != std::string::npos;
  EXPECT_EQ(lImageWarnings, 1);
  EXPECT_TRUE(HasReport(
      "Warning: Image file path http://host/g.png names no file of this machine (only \"file:\" URIs and "
      "relative references do). Some textures might not be loaded."));
}

TEST_F(ColladaTest, EffectsMaterialsAndTextureSettings) {
  const std::string kImages = "<image id='i'><init_from>./t.png</init_from></image>";
  // The blinn effect is used by one material and the phong effect by two. The PHONG tag and the
  // value TRUE are in upper case on purpose of the checks below: both must be read like their
  // lower-case forms. One texture names an image that doesn't exist.
  const std::string kEffects =
      "<effect id='blinnfx'><profile_COMMON><technique><blinn>"
      "<diffuse><color>0.5 0.5 0.5 1</color></diffuse><reflective><color>1 1 1 1</color></reflective>"
      "<shininess><float>3</float></shininess></blinn></technique></profile_COMMON></effect>"
      "<effect id='phongfx'><profile_COMMON><technique><PHONG><diffuse>"
      "<texture texture='i'><extra><technique profile='MAYA'><wrapU>false</wrapU><wrapV>TRUE</wrapV>"
      "<blend_mode>mix</blend_mode><mirrorU>1</mirrorU></technique></extra></texture>"
      "<texture texture='missing'/></diffuse></PHONG></technique></profile_COMMON></effect>";
  const std::string kMaterials =
      "<material id='b'><instance_effect url='#blinnfx'/></material>"
      "<material id='p1'><instance_effect url='#phongfx'/></material>"
      "<material id='p2'><instance_effect url='#phongfx'/></material>";
  ASSERT_TRUE(ReadText(MaterialScene(kImages, kEffects, kMaterials, {"b", "p1", "p2"})));
  // A texture whose image is missing is left out; the effect reads on.
  EXPECT_TRUE(HasReport("Warning: Image not found: missing"));
  EXPECT_TRUE(HasReport("Warning: texture blend mode not recognized: mix"));
  EXPECT_TRUE(HasReport("Warning: this texture parameter not supported: mirrorU"));
  KFbxSurfaceMaterial* lBlinn = mScene->FindMaterialByName("b");
  ASSERT_NE(lBlinn, nullptr);
  EXPECT_EQ(lBlinn->GetShadingModel().Get(), "blinn");
  KFbxProperty lDiffuse = lBlinn->FindProperty("DiffuseColor", true);
  ASSERT_TRUE(lDiffuse.IsValid());
  EXPECT_NEAR(lDiffuse.GetDouble3()[0], 0.5, 1e-6);
  // What the writer writes of a blinn material comes back.
  KFbxProperty lReflective = lBlinn->FindProperty("ReflectionColor", true);
  ASSERT_TRUE(lReflective.IsValid());
  EXPECT_NEAR(lReflective.GetDouble3()[1], 1.0, 1e-6);
  EXPECT_FALSE(HasReport("Warning: Material parameter not supported: reflective"));
  KFbxTexture* lTexture = mScene->FindTextureByName("i");
  ASSERT_NE(lTexture, nullptr);
  // The wrap flags are stored as modes, false as 1 and true as 0. The blend mode "mix" is not
  // recognized, and the texture ends up with mode 1.
  EXPECT_EQ(lTexture->GetWrapModeU(), 1);
  EXPECT_EQ(lTexture->GetWrapModeV(), 0);
  EXPECT_EQ(lTexture->GetBlendMode(), 1);
  EXPECT_EQ(lTexture->GetMaterialUse(), 0);
  EXPECT_EQ(mScene->FindTextureByName("missing"), nullptr);

  // An effect without technique ends the library.
  EXPECT_FALSE(ReadText(MaterialScene(kImages, kEffects + "<effect id='bad'><profile_COMMON/></effect>", kMaterials,
                                      {"b"})));
}

TEST_F(ColladaTest, MaterialErrorsAndSharedTextureBindings) {
  const std::string lMesh =
      "<library_geometries><geometry id='g'><mesh>"
      "<source id='pos'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
      "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
      "<vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>"
      "<triangles material='SYM'><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>"
      "</mesh></geometry></library_geometries>";
  const std::string lShared = MaterialDocument(
      "<image id='i'><init_from>./t.png</init_from></image>",
      "<effect id='fx'><profile_COMMON><technique><lambert><diffuse><texture texture='i'/>"
      "</diffuse></lambert></technique></profile_COMMON></effect>",
      "<material id='m1'><instance_effect url='#fx'/></material>"
      "<material id='m2'><instance_effect url='#fx'/></material>");
  // Both materials of one effect carry its texture: "m2" bound by symbol.
  std::string lText = lShared;
  // One binding has the symbol of the triangle and the other a symbol that no triangle uses, which
  // is what the warning about "NONE" needs. Both materials come from one effect, so the texture
  // must be found through "m2" as well as "m1".
  lText.insert(lText.find("</COLLADA>"),
               lMesh + "<library_visual_scenes><visual_scene id='s'><node id='n'>"
                       "<instance_geometry url='#g'><bind_material><technique_common>"
                       "<instance_material symbol='SYM' target='#m2'/>"
                       "<instance_material symbol='NONE' target='#m1'/>"
                       "</technique_common></bind_material></instance_geometry></node>"
                       "</visual_scene></library_visual_scenes>"
                       "<scene><instance_visual_scene url='#s'/></scene>");
  std::string lM2 = lText;
  // Replaces the symbol both on the triangles and in the binding, so the two still match. The
  // length 5 includes the quotes, and the new text doesn't contain 'SYM', so the loop ends.
  for (size_t lAt = lM2.find("'SYM'"); lAt != std::string::npos; lAt = lM2.find("'SYM'")) {
    lM2.replace(lAt, 5, "'m2'");
  }
  ASSERT_TRUE(ReadText(lM2));
  KFbxMesh* lMeshObject = FirstMesh(mScene);
  ASSERT_NE(lMeshObject, nullptr);
  EXPECT_NE(lMeshObject->GetLayer(0)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES), nullptr);
  EXPECT_STREQ(lMeshObject->GetLayer(0)->GetMaterials()->GetDirectArray().GetAt(0)->GetName(), "m2");
  EXPECT_TRUE(HasReport("Warning: material of symbol \"NONE\" not found for node \"n\""));

  struct Case {
    std::string text;
    const char* report;
  };
  const Case kCases[] = {
      {MaterialDocument("<image id='i'/>", "", ""), "ERROR: Image i has no input file."},
      {MaterialDocument("", "<effect id='e'/>", ""), "ERROR: no common profile found for library e"},
      {MaterialDocument("", "", "<material id='m'/>"), "ERROR: no instance effect found for library m"},
      {MaterialDocument("", "", "<material id='m'><instance_effect url='#x'/></material>"),
       "ERROR: Effect not found: #x"},
  };
  for (const Case& lCase : kCases) {
    size_t lBefore = mReports->Texts().size();
    EXPECT_FALSE(ReadText(lCase.text)) << lCase.text;
    ASSERT_GT(mReports->Texts().size(), lBefore);
    EXPECT_EQ(mReports->Texts()[lBefore], lCase.report);
  }
  size_t lBefore = mReports->Texts().size();
  std::string lMissingTechnique = lText;
  // Renames the opening and the closing tag together, so the XML stays well formed and the failure
  // comes from the binding. The neighbouring tags in the search text pick out the pair inside
  // bind_material; the accessor's technique_common comes earlier in the document and must stay as
  // it is.
  lMissingTechnique.replace(lMissingTechnique.find("<technique_common><instance_material"),
                            std::string("<technique_common>").size(), "<other>");
  lMissingTechnique.replace(lMissingTechnique.find("</technique_common></bind_material>"),
                            std::string("</technique_common>").size(), "</other>");
  EXPECT_FALSE(ReadText(lMissingTechnique));
  ASSERT_GT(mReports->Texts().size(), lBefore);
  EXPECT_EQ(mReports->Texts()[lBefore], "ERROR: no <technique_common> node found for bind_material node ");
}

// One geometry instanced twice: the instance that binds its symbol gets the
// library material, the one that does not keeps the placeholder, which
// outlives the reader.
TEST_F(ColladaTest, APlaceholderAnotherInstanceReplacedStaysWithTheInstanceKeepingIt) {
  // The unbound node comes first in the document and the bound one second, so replacing the
  // placeholder for the second instance happens after the first has already taken it.
  std::string lText = MaterialDocument(
      "", "<effect id='fx'><profile_COMMON><technique><lambert/></technique></profile_COMMON></effect>",
      "<material id='rock'><instance_effect url='#fx'/></material>");
  lText.insert(lText.find("</COLLADA>"),
               "<library_geometries><geometry id='g'><mesh>"
               "<source id='pos'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
               "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
               "<vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>"
               "<triangles material='SYM'><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>"
               "</mesh></geometry></library_geometries>"
               "<library_visual_scenes><visual_scene id='s'>"
               "<node id='plain'><instance_geometry url='#g'/></node>"
               "<node id='bound'><instance_geometry url='#g'><bind_material><technique_common>"
               "<instance_material symbol='SYM' target='#rock'/>"
               "</technique_common></bind_material></instance_geometry></node>"
               "</visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url='#s'/></scene>");
  ASSERT_TRUE(ReadText(lText));
  const struct {
    const char* mNode;
    const char* mMaterial;
  } kCases[] = {{"plain", "SYM"}, {"bound", "rock"}};
  for (const auto& lCase : kCases) {
    KFbxNode* lNode = mScene->GetRootNode()->FindChild(lCase.mNode, true);
    ASSERT_NE(lNode, nullptr) << lCase.mNode;
    KFbxMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(lMesh, nullptr) << lCase.mNode;
    const KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr) << lCase.mNode;
    // The count of 1 shows that the library material took the placeholder's place in the bound
    // mesh and was not added beside it. Reading the name of the plain node's material also needs
    // the placeholder to be still alive at this point.
    ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 1) << lCase.mNode;
    EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(0)->GetName(), lCase.mMaterial) << lCase.mNode;
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
