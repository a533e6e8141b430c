// The FBX 6 reader's main road: driver, dispatch, models, meshes, layers.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/base/kobjectarena.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "fbx6readertesthelpers.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds small FBX 6 scenes as trees of fields, writes them to disk, imports them and checks the
// meshes, polygons and layers that come out. The parameter here is the binary flag handed to the
// file writer, so one test body covers both encodings, while tests that don't need the pair run on
// the plain fixture. A typical test takes the triangle's tree, swaps fields by position or adds
// blocks, then writes, imports and looks the mesh up by node name. Scene, manager and last error
// live in the fixture, so a check describes the latest import.
class Fbx6Reader : public Fbx6ReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Fbx6Reader, MinimalTriangleReadsAndLeavesTheFileAlone) {
  const std::string lPath = PathOf("tri.fbx");
  WriteFbxFile(lPath, GetParam(), TriangleScene());
  // The snapshot has to be taken after the writing and before the import; otherwise the last check
  // would compare the file with the wrong state.
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorId << " " << mErrorText;
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 3);
  EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[1][0], 1.0);
  ASSERT_EQ(lMesh->GetPolygonCount(), 1);
  ASSERT_EQ(lMesh->GetPolygonSize(0), 3);
  // The triangle's corners are its points in order, so corner i must read back as index i, the
  // last one with its end marker already decoded.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lMesh->GetPolygonVertex(0, i), i);
  EXPECT_TRUE(lBefore.Unchanged());
}

// The polygon table follows the end markers: a last polygon without one is
// kept open, an empty list makes no polygon, and each end marker closes one.
TEST_P(Fbx6Reader, PolygonsFollowTheEndMarkers) {
  // Pairs the raw index list as the file holds it with the polygons expected from it, whose
  // indices are already decoded.
  struct Case {
    const char* mName;
    std::vector<TValue> mValues;
    std::vector<std::vector<int>> mPolygons;
  };
  // An end marker holds the index v as -v - 1, so -3 stands for 2 and -2 for 1. Thus 0, 1, -3, 2,
  // -2 gives {0, 1, 2} and {2, 1}, and -1, -3, -2 gives three polygons of one corner each: 0, 2
  // and 1.
  const std::vector<Case> lCases = {
      {"two closed", {I(0), I(1), I(-3), I(2), I(-2)}, {{0, 1, 2}, {2, 1}}},
      {"last open", {I(0), I(1), I(-3), I(1), I(2)}, {{0, 1, 2}, {1, 2}}},
      {"one open", {I(2), I(1), I(0)}, {{2, 1, 0}}},
      {"end markers only", {I(-1), I(-3), I(-2)}, {{0}, {2}, {1}}},
      {"empty", {}, {}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    const std::string lPath = PathOf("polygons.fbx");
    std::vector<TField> lTree = TriangleScene();
    // Fields are reached by position: entry 1 of the tree is the objects block, its first block is
    // the model, and the model's second field is the polygon index list. A change of order in the
    // triangle helper would make this overwrite another field.
    lTree[1].mBlock[0].mBlock[1].mValues = lCase.mValues;
    WriteFbxFile(lPath, GetParam(), lTree);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxMesh* lMesh = MeshOf("Tri");
    ASSERT_NE(lMesh, nullptr);
    // The counts must match before the loop starts, since the loop runs over the mesh's polygons
    // but indexes the expected list with the same number.
    ASSERT_EQ(lMesh->GetPolygonCount(), static_cast<int>(lCase.mPolygons.size()));
    int lCorners = 0;
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      const std::vector<int>& lPolygon = lCase.mPolygons[static_cast<size_t>(p)];
      ASSERT_EQ(lMesh->GetPolygonSize(p), static_cast<int>(lPolygon.size()));
      // The file gives no polygon groups, which reads as group -1 and not as group 0.
      EXPECT_EQ(lMesh->GetPolygonGroup(p), -1);
      for (size_t c = 0; c < lPolygon.size(); ++c) {
        EXPECT_EQ(lMesh->GetPolygonVertex(p, static_cast<int>(c)), lPolygon[c]);
      }
      lCorners += lMesh->GetPolygonSize(p);
    }
    // The total corner count is kept apart from the sizes of single polygons, so the sum shows
    // that the two agree, also for an open last polygon and for an empty list.
    EXPECT_EQ(lMesh->GetPolygonVertexCount(), lCorners);
  }
}

// Element fields are found whatever the case of their names, as every field
// is.
TEST_P(Fbx6Reader, ElementFieldsAreFoundWhateverTheirCase) {
  const std::string lPath = PathOf("case.fbx");
  // The case varies in the names of the element fields only. The type strings inside the layer
  // entries keep their exact spelling, because those are values and are matched by case.
  WriteFbxFile(lPath, GetParam(),
               TriangleScene({Block("LAYERELEMENTUV", {I(0)},
                                    {Field("MappingInformationType", {S("ByPolygonVertex")}),
                                     Field("ReferenceInformationType", {S("Direct")}),
                                     Field("UV", {D(0.5), D(0.25), D(1), D(1), D(0), D(1)})}),
                              Block("layerElementNormal", {I(0)},
                                    {Field("MappingInformationType", {S("ByVertice")}),
                                     Field("ReferenceInformationType", {S("Direct")}),
                                     Field("Normals", {D(0), D(0), D(1), D(0), D(1), D(0), D(1),
                                                       D(0), D(0)})}),
                              Block("Layer", {I(0)},
                                    {Block("LayerElement", {},
                                           {Field("Type", {S("LayerElementUV")}),
                                            Field("TypedIndex", {I(0)})}),
                                     Block("LayerElement", {},
                                           {Field("Type", {S("LayerElementNormal")}),
                                            Field("TypedIndex", {I(0)})})})}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_NE(lMesh->GetLayer(0), nullptr);
  const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUVs, nullptr);
  // A UV takes two numbers, so the six values of the field make three entries, one for each corner
  // of the triangle.
  ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 3);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(0)[0], 0.5);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(0)[1], 0.25);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(2)[1], 1.0);
  const KFbxLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
  ASSERT_NE(lNormals, nullptr);
  ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 3);
  // Entry 1 starts at the fourth of the nine numbers, giving (0, 1, 0). The file has three numbers
  // per normal while the vector has four, and the fourth must be 0.
  const KgeTVector lNormal = lNormals->GetDirectArray().GetAt(1);
  EXPECT_EQ(lNormal[0], 0.0);
  EXPECT_EQ(lNormal[1], 1.0);
  EXPECT_EQ(lNormal[2], 0.0);
  EXPECT_EQ(lNormal[3], 0.0);
}

// "Layer" fields and their "LayerElement" entries are found whatever the
// case of their names, all instances of one name in file order.
TEST_P(Fbx6Reader, LayerFieldsAreFoundWhateverTheirCase) {
  const std::string lPath = PathOf("layercase.fbx");
  // Makes an entry that always asks for element 0 of its type, under a field name whose case the
  // caller picks.
  auto lEntry = [](const char* pField, const char* pType) {
    return Block(pField, {}, {Field("Type", {S(pType)}), Field("TypedIndex", {I(0)})});
  };
  // An element of direct values pValues in its field pField.
  auto lDirect = [](const std::string& pElement, const char* pMapping, const char* pField,
                    std::vector<TValue> pValues) {
    return Block(pElement, {I(0)},
                 {Field("MappingInformationType", {S(pMapping)}),
                  Field("ReferenceInformationType", {S("Direct")}), Field(pField, pValues)});
  };
  // The layers stand in the file as 1, 0, 2 and in three spellings. Were one spelling skipped, or
  // the layers numbered by file order instead of by their own index, the checks on layers 0 to 2
  // would find the wrong contents.
  const std::vector<TField> lExtra = {
      lDirect("LayerElementUV", "ByPolygonVertex", "UV",
              {D(0.5), D(0.25), D(1), D(1), D(0), D(1)}),
      lDirect("LayerElementNormal", "ByVertice", "Normals",
              {D(0), D(0), D(1), D(0), D(1), D(0), D(1), D(0), D(0)}),
      lDirect("LayerElementColor", "ByVertice", "Colors",
              {D(1), D(0), D(0), D(1), D(0), D(1), D(0), D(1), D(0), D(0), D(1), D(1)}),
      Block("LAYER", {I(1)}, {lEntry("layerelement", "LayerElementNormal")}),
      Block("layer", {I(0)},
            {Field("Version", {I(100)}), lEntry("LayerElement", "LayerElementUV"),
             lEntry("LAYERELEMENT", "LayerElementNormal")}),
      Block("Layer", {I(2)}, {lEntry("LayerElement", "LayerElementColor")}),
  };
  WriteFbxFile(lPath, GetParam(), TriangleScene(lExtra));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetLayerCount(), 3);
  const KFbxLayer* lFirst = lMesh->GetLayer(0);
  ASSERT_NE(lFirst->GetUVs(), nullptr);
  EXPECT_EQ(lFirst->GetUVs()->GetDirectArray().GetCount(), 3);
  ASSERT_NE(lFirst->GetNormals(), nullptr);
  // Both layers name normal element 0, so they must hold the same object. Comparing pointers shows
  // that it is shared, which a comparison of the values could not.
  EXPECT_EQ(lFirst->GetNormals(), lMesh->GetLayer(1)->GetNormals());
  EXPECT_EQ(lMesh->GetLayer(1)->GetUVs(), nullptr);
  const KFbxLayer* lThird = lMesh->GetLayer(2);
  EXPECT_EQ(lThird->GetUVs(), nullptr);
  ASSERT_NE(lThird->GetVertexColors(), nullptr);
  ASSERT_EQ(lThird->GetVertexColors()->GetDirectArray().GetCount(), 3);
  // A color takes four numbers, so the twelve values make three colors, and entry 1 is (0, 1, 0,
  // 1) with green at full.
  EXPECT_EQ(lThird->GetVertexColors()->GetDirectArray().GetAt(1).green, 1.0);
}

// The triangle with a UV layer of two UVs by polygon vertex, indexed by
// pIndices; the modes' names and the element type the layer names may be
// others.
std::vector<TField> UvTriangle(const std::vector<TValue>& pIndices,
                               const char* pMapping = "ByPolygonVertex",
                               const char* pReference = "IndexToDirect",
                               const char* pType = "LayerElementUV") {
  // The index list is written whatever the reference mode is, so a caller can see whether the
  // reader takes it or leaves it out. The two UVs are (0, 0) and (1, 1), which makes 0 and 1 the
  // valid indices besides -1.
  return TriangleScene({Block("LayerElementUV", {I(0)},
                              {Field("MappingInformationType", {S(pMapping)}),
                               Field("ReferenceInformationType", {S(pReference)}),
                               Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", pIndices)}),
                        Block("Layer", {I(0)},
                              {Block("LayerElement", {},
                                     {Field("Type", {S(pType)}),
                                      Field("TypedIndex", {I(0)})})})});
}

// The mode names of an element and the element type a layer names are
// known only whole and with their exact case; an unknown mode reads as the
// first, an unknown type places nothing.
TEST_P(Fbx6Reader, ModeAndTypeNamesAreKnownWholeAndExactly) {
  using E = KFbxLayerElement;
  // Three strings to write, then the modes expected from the first two and whether the third lets
  // the layer hold the UV element.
  struct Case {
    const char* mMapping;
    const char* mReference;
    const char* mType;
    int mMappingMode;
    int mReferenceMode;
    bool mPlaced;
  };
  // The wrong names are near misses on purpose: another case, a missing last letter ("ByVertic",
  // "Inde") or extra letters at the end ("ByPolygonVertexes"). "ByPolygon" begins
  // "ByPolygonVertex" and yet is a mode of its own, so matching by prefix would mix the two up.
  // The unknown ones fall back to eNONE for mapping and eDIRECT for reference.
  const Case kCases[] = {
      {"ByPolygonVertex", "IndexToDirect", "LayerElementUV", E::eBY_POLYGON_VERTEX,
       E::eINDEX_TO_DIRECT, true},
      {"bypolygonvertex", "Direct", "LayerElementUV", E::eNONE, E::eDIRECT, true},
      {"ByPolygonVertexes", "IndexToDirectly", "LayerElementUV", E::eNONE, E::eDIRECT, true},
      {"ByPolygon", "Index", "LayerElementUV", E::eBY_POLYGON, E::eINDEX, true},
      {"ByEdge", "indexToDirect", "LayerElementUV", E::eBY_EDGE, E::eDIRECT, true},
      {"ByVertic", "Inde", "LayerElementUV", E::eNONE, E::eDIRECT, true},
      {"", "", "LayerElementUV", E::eNONE, E::eDIRECT, true},
      {"AllSame", "Direct", "LayerElementUv", E::eALL_SAME, E::eDIRECT, false},
      {"ByVertice", "Direct", "LayerElementUVs", E::eBY_CONTROL_POINT, E::eDIRECT, false},
      {"ByVertice", "Direct", "LayerElement", E::eBY_CONTROL_POINT, E::eDIRECT, false},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mMapping) + " " + lCase.mReference + " " + lCase.mType);
    const std::string lPath = PathOf("names.fbx");
    WriteFbxFile(lPath, GetParam(),
                 UvTriangle({I(1), I(0), I(1)}, lCase.mMapping, lCase.mReference, lCase.mType));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxMesh* lMesh = MeshOf("Tri");
    // A missing mesh gives a null layer here, so the one check below stops the test in both cases
    // without a null access.
    const KFbxLayer* lLayer = lMesh ? lMesh->GetLayer(0) : nullptr;
    // The layer must exist even where its entry names an unknown type: the entry is dropped, not
    // the layer that holds it.
    ASSERT_NE(lLayer, nullptr);
    const KFbxLayerElementUV* lUVs = lLayer->GetUVs();
    ASSERT_EQ(lUVs != nullptr, lCase.mPlaced);
    if (!lUVs) continue;
    EXPECT_EQ(lUVs->GetMappingMode(), lCase.mMappingMode);
    EXPECT_EQ(lUVs->GetReferenceMode(), lCase.mReferenceMode);
    // The file has three indices in every case, but they are kept only for eINDEX_TO_DIRECT. The
    // other modes, eINDEX among them, leave the index array empty.
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(),
              lCase.mReferenceMode == E::eINDEX_TO_DIRECT ? 3 : 0);
  }
}

// Runs each parameterized test twice, with false for ASCII and true for binary. This also covers
// those defined further down, since the framework joins tests and values by suite name when the
// program starts.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx6Reader, ::testing::Bool());

using Reader = Fbx6ReaderTest;

TEST_F(Reader, PolygonsEndAtTheirComplementedLastVertex) {
  const std::string lPath = PathOf("quad.fbx");
  std::vector<TField> lTree = TriangleScene();
  // A reference into the tree and not a copy, so the two assignments below change what is written.
  // Position 0 holds the points and position 1 the polygon indices.
  std::vector<TField>& lModel = lTree[1].mBlock[0].mBlock;
  lModel[0] = Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0), D(0),
                                 D(1), D(0), D(2), D(2), D(0)});
  // The markers are -3 for 2 and -5 for 4, so the polygons are {0, 1, 2} and {1, 2, 3, 4}. The new
  // point list has five points, which makes 4 the highest valid index.
  lModel[1] = Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(1), I(2), I(3), I(-5)});
  WriteFbxFile(lPath, true, lTree);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  ASSERT_EQ(lMesh->GetPolygonSize(1), 4);
  EXPECT_EQ(lMesh->GetPolygonVertex(0, 2), 2);
  // The quad begins at point 1, so corner i holds i + 1. The last one, 4, comes from the marker
  // -5.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lMesh->GetPolygonVertex(1, i), i + 1);
}

// A UV index of -1 marks a corner without UV (the OBJ reader makes such
// corners and the writer writes them): it reads back as it was written.
TEST_F(Reader, AUvIndexOfMinusOneMarksACornerWithoutUv) {
  const std::string lPath = PathOf("nouv.fbx");
  WriteFbxFile(lPath, true,
               UvTriangle({I(0), I(-1), I(1)}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  const KFbxLayerElementUV* lUvs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUvs, nullptr);
  ASSERT_EQ(lUvs->GetIndexArray().GetCount(), 3);
  // The value must pass through unchanged, neither refused as out of range nor replaced by 0. It
  // is the one negative index let through here; -2 is refused as corrupt in the test of bad
  // indices.
  EXPECT_EQ(lUvs->GetIndexArray().GetAt(1), -1);
  EXPECT_EQ(lUvs->GetIndexArray().GetAt(2), 1);
}

// What a read makes for the scene draws from the manager's arena, the
// arrays of its layer elements too; the arena is current only during the
// read.
TEST_P(Fbx6Reader, ReadArraysDrawFromTheManagersArena) {
  const std::string lPath = PathOf("uv.fbx");
  WriteFbxFile(lPath, GetParam(),
               UvTriangle({I(0), I(1), I(1)}));
  KObjectArena* lArena = mManager->GetObjectArena();
  ASSERT_NE(lArena, nullptr);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // A current arena left set after the import would also catch later allocations that have nothing
  // to do with the read.
  EXPECT_EQ(KObjectArena::GetCurrent(), nullptr);
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  const KFbxLayerElementUV* lUvs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUvs, nullptr);
  // The direct and the index array are separate allocations, so each is checked against the
  // manager's arena by itself.
  EXPECT_EQ(lUvs->GetDirectArray().GetArena(), lArena);
  EXPECT_EQ(lUvs->GetIndexArray().GetArena(), lArena);
  EXPECT_EQ(lUvs->GetDirectArray().GetAt(1)[0], 1.0);
}

constexpr int kMiddlingMeshes = 300;
// The count must stay even: quads start at every second point, and only then does the last one end
// on the last point, as the checks on the read mesh expect.
constexpr int kMiddlingPoints = 256;

// A file of a few MB at pPath: kMiddlingMeshes meshes of kMiddlingPoints
// points, point i of mesh m at coordinates m + 0.25 * (3 i ...), and quads
// over consecutive points.
void WriteMiddlingFile(const std::string& pPath, bool pBinary) {
  std::vector<TField> lObjects;
  std::vector<TField> lConnections;
  for (int m = 0; m < kMiddlingMeshes; ++m) {
    std::vector<TValue> lPoints;
    // Steps of a quarter are exact in a double, so the readers' results can be compared without a
    // tolerance. The last coordinate of mesh m is m + 767 * 0.25, that is m + 191.75.
    for (int i = 0; i < kMiddlingPoints * 3; ++i) lPoints.push_back(D(m + i * 0.25));
    std::vector<TValue> lQuads;
    // Quads start at 0, 2, 4 and so on up to 252, each sharing two points with the next, which
    // makes 127 of them for 256 points.
    for (int i = 0; i + 3 < kMiddlingPoints; i += 2) {
      for (int c : {i, i + 1, i + 2}) lQuads.push_back(I(c));
      // The fourth corner closes the quad and is stored as an end marker: for i = 0 it is point 3,
      // written as -4.
      lQuads.push_back(I(-(i + 3) - 1));
    }
    const std::string lName = "Model::M" + std::to_string(m);
    lObjects.push_back(Block("Model", {S(lName), S("Mesh")},
                             {Field("Vertices", lPoints), Field("PolygonVertexIndex", lQuads)}));
    // The connection to the scene makes the mesh a child of the root node, which the child count
    // after the import relies on.
    lConnections.push_back(Field("Connect", {S("OO"), S(lName), S("Model::Scene")}));
  }
  // The definitions must name the "Model" type, because objects of a type not listed there are not
  // read.
  WriteFbxFile(pPath, pBinary,
               {Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
                Block("Objects", {}, lObjects), Block("Connections", {}, lConnections)});
}

// A file of a few MB (300 meshes of 256 points), binary or ASCII, reads
// whole with its scene partly in large pages, taken as the read shows they
// will be filled: the arena then holds chunks larger than its small ones.
TEST_P(Fbx6Reader, AMiddlingFileHasItsSceneInLargePages) {
  constexpr int kMeshes = kMiddlingMeshes;
  constexpr int kPoints = kMiddlingPoints;
  const std::string lPath = PathOf("middling.fbx");
  WriteMiddlingFile(lPath, GetParam());
  KObjectArena* lArena = mManager->GetObjectArena();
  ASSERT_NE(lArena, nullptr);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // With small chunks alone the total would be no more than their number times the small size. A
  // larger total therefore proves that at least one chunk is bigger.
  EXPECT_GT(lArena->GetChunkBytes(), size_t(lArena->GetChunkCount()) * KObjectArena::kChunkSize);
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), kMeshes);
  // The first, middle and last mesh stand for the rest, so a fault that begins partway through the
  // file still shows up.
  for (int m : {0, kMeshes / 2, kMeshes - 1}) {
    KFbxMesh* lMesh = MeshOf(("M" + std::to_string(m)).c_str());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), kPoints);
    EXPECT_EQ(lMesh->GetControlPoints()[kPoints - 1][2], m + (kPoints * 3 - 1) * 0.25);
    ASSERT_EQ(lMesh->GetPolygonCount(), kPoints / 2 - 1);
    // Polygon 126 is the last, made of points 252 to 255, so its fourth corner must be 255. That
    // tests the end marker at the very end of the index list.
    EXPECT_EQ(lMesh->GetPolygonVertex(kPoints / 2 - 2, 3), kPoints - 1);
  }
}

// The same file cut short, or with bytes changed, read the way such a file
// is (large pages, its pages handed back, an ASCII index built from the
// file read apart): a cut one fails as corrupt, a changed one reads or fails
// with an error, and neither is written to.
TEST_P(Fbx6Reader, AMiddlingFileCutShortOrDamagedFailsCleanly) {
  const std::string lPath = PathOf("middling.fbx");
  WriteMiddlingFile(lPath, GetParam());
  const FileBytes lWhole = ReadFileBytes(lPath);
  // Every cut below is at least 85% of the file: a file of the size read so.
  ASSERT_GE(lWhole.size() / 100 * 85, size_t(KObjectArena::kLargePageRoom) / 3 * 2);
  const std::string lDamaged = PathOf("damaged.fbx");
  // The cuts keep 85%, 92.5% and 99.9% of the bytes. The last one loses only a thousandth at the
  // end, so it must fail even though nearly all objects are still there.
  for (const size_t lPerMille : {850u, 925u, 999u}) {
    WriteFileBytes(lDamaged, FileBytes(lWhole.begin(),
                                       lWhole.begin() + static_cast<long>(lWhole.size() * lPerMille / 1000)));
    const FileSnapshot lBefore(lDamaged);
    EXPECT_FALSE(Import(lDamaged)) << lPerMille;
    EXPECT_NE(mErrorText.find("corrupted"), std::string::npos) << lPerMille << ": " << mErrorText;
    EXPECT_TRUE(lBefore.Unchanged());
  }
  // The fixed seed makes each run change the same positions to the same values, so a failure can
  // be repeated.
  std::mt19937 lRandom(41);
  for (int lRound = 0; lRound < 2; ++lRound) {
    FileBytes lBytes = lWhole;
    for (int k = 0; k < 3; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    WriteFileBytes(lDamaged, lBytes);
    const FileSnapshot lBefore(lDamaged);
    // Both outcomes are accepted, because a changed byte may fall into a coordinate, which still
    // reads, or into the structure, which doesn't. A failure must however leave an error id that
    // isn't negative.
    if (!Import(lDamaged)) {
      EXPECT_GE(mErrorId, 0);
    }
    EXPECT_TRUE(lBefore.Unchanged());
  }
}

TEST_F(Reader, OutOfRangeIndicesFailAsCorruptNamingObjectAndField) {
  struct Case {
    const char* mField;
    std::vector<TField> mExtra;
    std::vector<TValue> mPolygon;
  };
  // The triangle has points 0 to 2, so -4, which stands for 3, and 7 are both out of range. Two
  // UVs allow 0, 1 and the marker -1, so 2 and -2 fail. The last two cases use layer index 3 in a
  // mesh with a single layer, and a typed index of -1.
  const std::vector<Case> lCases = {
      {"PolygonVertexIndex", {}, {I(0), I(1), I(-4)}},
      {"PolygonVertexIndex", {}, {I(7), I(1), I(-3)}},
      {"UVIndex",
       {Block("LayerElementUV", {I(0)},
              {Field("MappingInformationType", {S("ByPolygonVertex")}),
               Field("ReferenceInformationType", {S("IndexToDirect")}),
               Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", {I(0), I(1), I(2)})})},
       {}},
      {"UVIndex",
       {Block("LayerElementUV", {I(0)},
              {Field("MappingInformationType", {S("ByPolygonVertex")}),
               Field("ReferenceInformationType", {S("IndexToDirect")}),
               Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", {I(0), I(-2), I(1)})})},
       {}},
      {"Layer",
       {Block("Layer", {I(3)}, {Block("LayerElement", {}, {Field("Type", {S("LayerElementUV")})})})},
       {}},
      {"TypedIndex",
       {Block("Layer", {I(0)},
              {Block("LayerElement", {},
                     {Field("Type", {S("LayerElementMaterial")}), Field("TypedIndex", {I(-1)})})})},
       {}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mField);
    const std::string lPath = PathOf("bad.fbx");
    std::vector<TField> lTree = TriangleScene(lCase.mExtra);
    // An empty list means that the case leaves the triangle's own valid polygon alone, so the bad
    // value is the one in the extra fields.
    if (!lCase.mPolygon.empty()) lTree[1].mBlock[0].mBlock[1].mValues = lCase.mPolygon;
    WriteFbxFile(lPath, true, lTree);
    ExpectCorruptTri(lPath, lCase.mField);
  }
}

TEST_F(Reader, LayersTakeElementsByTypedIndexWithFreshMaterialAndTextureElements) {
  const std::string lPath = PathOf("layers.fbx");
  // Layer 0 names six element types, two of which, material and color, have no element in the
  // file, and a third, texture, has one that is dropped. Layer 1 names the same normals as layer
  // 0.
  const std::vector<TField> lMesh = {
      Block("LayerElementNormal", {I(0)},
            {Field("Version", {I(101)}), Field("Name", {S("Set::normals")}),
             Field("MappingInformationType", {S("ByPolygonVertex")}),
             Field("ReferenceInformationType", {S("Direct")}),
             Field("Normals", {D(0), D(0), D(1), D(0), D(0), D(1), D(0), D(0), D(1)})}),
      Block("LayerElementUV", {I(0)},
            {Field("MappingInformationType", {S("ByPolygonVertex")}),
             Field("ReferenceInformationType", {S("IndexToDirect")}),
             Field("UV", {D(0), D(0), D(1), D(0)}), Field("UVIndex", {I(0), I(1), I(1)})}),
      // A Direct texture element is not kept; alpha is clamped.
      Block("LayerElementTexture", {I(0)},
            {Field("MappingInformationType", {S("ByPolygon")}),
             Field("ReferenceInformationType", {S("Direct")}), Field("TextureAlpha", {D(1.5)})}),
      Block("LayerElementBumpTextures", {I(0)},
            {Field("MappingInformationType", {S("AllSame")}),
             Field("ReferenceInformationType", {S("IndexToDirect")}),
             Field("BlendMode", {S("Modulate2")}), Field("TextureAlpha", {D(1.5)}),
             Field("TextureId", {I(0)})}),
      Block("Layer", {I(0)},
            {Field("Version", {I(100)}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementNormal")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementUV")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementMaterial")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementTexture")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementBumpTextures")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementColor")}), Field("TypedIndex", {I(0)})})}),
      Block("Layer", {I(1)},
            {Block("LayerElement", {},
                   {Field("Type", {S("LayerElementNormal")}), Field("TypedIndex", {I(0)})})}),
  };
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    // The bump element's texture index names the node's one texture.
    WriteFbxFile(lPath, lBinary,
                 TriangleScene(lMesh,
                               {Block("Texture", {S("Texture::Bump"), S("")},
                                      {Field("TextureName", {S("Texture::Bump")})})},
                               {Field("Connect", {S("OO"), S("Texture::Bump"), S("Model::Tri")})},
                               {"Texture"}));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxMesh* lGeometry = MeshOf("Tri");
    ASSERT_NE(lGeometry, nullptr);
    ASSERT_EQ(lGeometry->GetLayerCount(), 2);
    KFbxLayer* lLayer = lGeometry->GetLayer(0);
    ASSERT_NE(lLayer->GetNormals(), nullptr);
    // The file holds "Set::normals"; the part up to and including the double colon is dropped from
    // the element's name.
    EXPECT_STREQ(lLayer->GetNormals()->GetName(), "normals");
    EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 3);
    EXPECT_EQ(lLayer->GetNormals(), lGeometry->GetLayer(1)->GetNormals());
    ASSERT_NE(lLayer->GetUVs(), nullptr);
    EXPECT_EQ(lLayer->GetUVs()->GetIndexArray().GetCount(), 3);
    EXPECT_DOUBLE_EQ(lLayer->GetUVs()->GetDirectArray().GetAt(1)[0], 1.0);
    ASSERT_NE(lLayer->GetMaterials(), nullptr);
    // The layer names a material element that the file doesn't hold, so the reader makes a new one
    // with these two modes.
    EXPECT_EQ(lLayer->GetMaterials()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    EXPECT_EQ(lLayer->GetMaterials()->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    KFbxLayerElementTexture* lDiffuse = lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(lDiffuse, nullptr);
    // The texture element in the file maps by polygon, so finding eALL_SAME here shows that the
    // layer got a new element and not the dropped one.
    EXPECT_EQ(lDiffuse->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    KFbxLayerElementTexture* lBump = lLayer->GetTextures(KFbxLayerElement::eBUMP_TEXTURES);
    ASSERT_NE(lBump, nullptr);
    // The file gives 1.5, which is cut down to the upper limit of 1.
    EXPECT_DOUBLE_EQ(lBump->mAlpha, 1.0);
    EXPECT_EQ(lBump->mBlendMode, KFbxLayerElementTexture::eMODULATE2);
    // A color type without an element leaves the slot empty, unlike material and texture, for
    // which a new element is made.
    EXPECT_EQ(lLayer->GetVertexColors(), nullptr);
  }
}

TEST_F(Reader, ModeNamesAndProducerCameraNames) {
  // Plain numbers are used instead of the enumerators, so a reordering of the enumerations also
  // fails here. An unknown name, such as one in the wrong case, gives 0.
  EXPECT_EQ(GetMappingModeFromName("ByVertice"), 1);
  EXPECT_EQ(GetMappingModeFromName("AllSame"), 5);
  EXPECT_EQ(GetMappingModeFromName("allsame"), 0);
  EXPECT_EQ(GetReferenceModeFromName("IndexToDirect"), 2);
  EXPECT_EQ(GetReferenceModeFromName("Direct"), 0);
  EXPECT_EQ(GetBlendModeFromName("MaxBlend"), 4);
  EXPECT_EQ(KFbxReaderFbx6::GetProducerCameraName("Model::Producer Front"), "Producer Front");
  EXPECT_EQ(KFbxReaderFbx6::GetProducerCameraName("Producer Front"), "Producer Front");
  // The prefix is taken off only for a producer camera. Any other name comes back whole, prefix
  // included.
  EXPECT_EQ(KFbxReaderFbx6::GetProducerCameraName("Model::Other"), "Model::Other");
}

TEST_F(Reader, TypesMissingFromDefinitionsAreNotReadAndPropertyConnectionsAreSkipped) {
  const std::string lPath = PathOf("defs.fbx");
  const std::vector<TField> lObjects = {
      Block("Model", {S("Model::Hidden"), S("Mesh")}, {}),
  };
  // The "PP" connection joins two properties, not two objects. It names nodes that exist, so if it
  // were taken for an object connection it would act on the triangle's node, whose place the child
  // count checks.
  std::vector<TField> lTree = TriangleScene({}, {}, {Field("Connect", {S("PP"), S("Model::Tri"), S("Lcl Translation"), S("Model::Scene"), S("Lcl Translation")})});
  // A second "Model" field listed after a type the definitions do not name.
  lTree[1].mBlock.push_back(Block("Texture", {S("Texture::T"), S("")}, {}));
  WriteFbxFile(lPath, true, lTree);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  EXPECT_EQ(mScene->GetTextureCount(), 0);
}

TEST_F(Reader, AWrongPasswordGivesAnEmptyScene) {
  const std::string lPath = PathOf("locked.fbx");
  WriteFbxFile(lPath, true, TriangleScene(), 6100, "secret");
  EXPECT_FALSE(Import(lPath, "guess"));
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
  // The same file opens with the right password, which shows that the failure above came from the
  // password and not from the way the file was written.
  ASSERT_TRUE(Import(lPath, "secret")) << mErrorText;
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
}

TEST_F(Reader, AVersionSevenHeaderIsRefusedByTheImporter) {
  const std::string lPath = PathOf("seven.fbx");
  WriteFbxFile(lPath, true, TriangleScene());
  FileBytes lBytes = ReadFileBytes(lPath);
  // "FBXVersion" 'I' 6100 becomes 7000.
  const size_t lName = FindText(lBytes, "FBXVersion");
  ASSERT_NE(lName, std::string::npos);
  // The value follows the name after one byte for its type, hence the 1 added. The check on 6100
  // below confirms the offset before any byte is changed.
  const size_t lValue = lName + std::strlen("FBXVersion") + 1;
  ASSERT_EQ(U32At(lBytes, lValue), 6100u);
  // The number is stored with its low byte first: 7000 is 0x1b58, so 0x58 goes first and then
  // 0x1b. The two upper bytes are zero for 6100 as well and can stay.
  lBytes[lValue] = 7000 & 0xff;
  lBytes[lValue + 1] = 7000 >> 8;
  WriteFileBytes(lPath, lBytes);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  EXPECT_FALSE(lImporter->Initialize(lPath.c_str()));
  EXPECT_EQ(lImporter->GetLastErrorID(), 1);
  EXPECT_STREQ(lImporter->GetLastErrorString(), "FBX File version 7 is not supported in this product");
  int lMajor = 0, lMinor = 0, lRevision = 0;
  // The version remains readable after the refusal, so a caller can tell the user what the file
  // is. 7000 splits into 7, 0 and 0.
  lImporter->GetFileVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor, 7);
  EXPECT_EQ(lMinor, 0);
  EXPECT_EQ(lRevision, 0);
  lImporter->Destroy();
}

TEST_F(Reader, UserDataArraysResizeOnlyTheirValueTypes) {
  // Types and names run in parallel: entry i of both lists describes array i, so they must have
  // the same length and order.
  KTypedArray<KFbxTypeHandle> lTypes;
  lTypes.Add(DTInteger);
  lTypes.Add(DTString);
  KTypedArray<const char*> lNames;
  lNames.Add("count");
  lNames.Add("label");
  KFbxLayerElementUserData* lElement = mManager->CreateLayerElementUserData("", 4, lTypes, lNames);
  ASSERT_NE(lElement, nullptr);
  // The call reports success although the string array isn't resized; such an array is passed over
  // and doesn't count as a failure.
  EXPECT_TRUE(lElement->ResizeAllDirectArrays(5));
  EXPECT_EQ(lElement->GetDirectArrayCount(0), 5);
  // A count of -1 means that there is no array to count, for a string type as well as for an index
  // past the end or below zero. It differs from 0, which would be an empty array.
  EXPECT_EQ(lElement->GetDirectArrayCount(1), -1);
  EXPECT_EQ(lElement->GetDirectArrayCount(2), -1);
  EXPECT_EQ(lElement->GetDirectArrayCount(-1), -1);
  EXPECT_TRUE(lElement->GetDataType(2).IsNull());
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
