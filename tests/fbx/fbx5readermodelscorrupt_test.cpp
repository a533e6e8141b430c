// Damaged FBX 5 model blocks: every prefix and seeded byte flips of files
// with limits, pivots, user properties, attributes and meshes give an error
// or a sound scene, never a crash, and leave the file alone.

#include <gtest/gtest.h>

#include "fbx5readertesthelpers.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Writes an intact sample file, then imports shortened and altered copies of it and checks what
// survives. WriteModelsSample chooses the layout by version and places this field list in both, so
// one mesh model carries most kinds of block. The sweep test first requires the whole file to
// import, then passes each damaged copy to ImportDamaged, which accepts failure or success but
// checks the scene either way. A separate test covers a file that is well formed but holds an
// index out of range.
std::vector<TField> ModelFields() {
  // No "Type" is given, so the model is read as a mesh. Its three points form one triangle, as -3
  // closes the polygon with point 2; group and material lists have one entry to match, and the
  // colours and colour indices have three.
  return {
      Field("Version", {I(194)}),
      Field("Hidden", {S("True")}),
      Field("Shading", {C('F')}),
      Block("Limits", {}, {Field("TAuto", {I(0)}), Field("SXDefault", {D(2)}), Field("RType", {I(0)})}),
      Block("Pivots", {}, {Block("Package", {}, {Field("RotationPivot", {D(1), D(2), D(3)})})}),
      Block("UserProperty", {}, {Field("Name", {S("Tint")}), Field("Type", {S("Color")}),
                                 Field("Value", {D(1), D(0), D(0)}), Field("Min", {D(0)})}),
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3)}),
      Field("PolygonGroup", {I(2)}),
      Block("VertexColorInfo", {}, {Field("MappingInformationType", {S("ByVertice")}),
                                    Field("Colors", {D(1), D(0), D(0), D(1), D(0), D(1), D(0), D(1),
                                                     D(0), D(0), D(1), D(1)}),
                                    Field("ColorIndex", {I(0), I(2), I(1)})}),
      Field("MaterialAssignation", {S("ByPolygon")}),
      Field("Materials", {I(0)}),
      Block("Channel", {S("Transform")},
            {Block("Channel", {S("T")}, {Block("Channel", {S("X")}, {Field("Default", {D(4)})})})}),
  };
}

// Versions from 5800 on get the object layout with A and N. Lower ones get top-level "Model"
// blocks and six models, A, M, L, N, P and C, so more attribute readers are exercised there.
void WriteModelsSample(const std::string& pPath, const Sample& pSample) {
  std::vector<TField> lMarker = {Field("Type", {S("Marker")}),
                                 Block("Channel", {S("Color")}, {Block("Channel", {S("X")}, {Field("Default", {D(0.5)})})})};
  std::vector<TField> lLimb = {Field("Type", {S("LimbNode")}), Field("Size", {D(0.5)})};
  std::vector<TField> lTree;
  if (pSample.mVersion >= 5800) {
    std::vector<TField> lNull = {Field("Type", {S("Null")}),
                                 Block("Properties", {}, {Field("Version", {I(100)}), Field("Size", {D(3)}),
                                                          Field("RotationPivot", {D(1), D(2), D(3)})})};
    lTree.push_back(Block("Definitions", {}, {Field("ObjectType", {S("Model")})}));
    lTree.push_back(Block("Objects", {}, {Block("Model", {S("Model::A"), S("")}, ModelFields()),
                                          Block("Model", {S("Model::N"), S("")}, lNull)}));
    lTree.push_back(Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::A"), S("Model::Scene")}),
                                              Field("Connect", {S("OO"), S("Model::N"), S("Model::Scene")})}));
  } else {
    std::vector<TField> lFields = ModelFields();
    // Hangs M and L below A, so damage can also hit the names that link parent and child.
    lFields.push_back(Field("Children", {S("Model::M"), S("Model::L")}));
    lTree.push_back(Block("Model", {S("Model::A")}, lFields));
    lTree.push_back(Block("Model", {S("Model::M")}, lMarker));
    lTree.push_back(Block("Model", {S("Model::L")}, lLimb));
    // The counts agree in the intact file: 2 by 1 points with four numbers each make the eight in
    // "Points", and order 2 plus 2 points gives the four knots in U.
    lTree.push_back(Block("Model", {S("Model::N")},
                          {Field("Type", {S("Nurb")}), Field("NurbOrder", {I(2), I(2)}),
                           Field("Form", {S("Open"), S("Open")}), Field("Dimensions", {I(2), I(1)}),
                           Field("Points", {D(0), D(0), D(0), D(1), D(1), D(0), D(0), D(1)}),
                           Field("KnotVectorU", {D(0), D(0), D(1), D(1)})}));
    // A patch of 1 by 2 points has three numbers per point here, hence six.
    lTree.push_back(Block("Model", {S("Model::P")},
                          {Field("Type", {S("Patch")}), Field("Dimensions", {I(1), I(2)}),
                           Field("Points", {D(0), D(0), D(0), D(1), D(1), D(1)})}));
    // The second "Version", 150, is the camera's own; the first belongs to the model.
    lTree.push_back(Block("Model", {S("Model::C")},
                          {Field("Version", {I(194)}), Field("Type", {S("Camera")}), Field("Version", {I(150)}),
                           Field("AspectW", {I(640)}), Field("ApertureFormat", {S("Imax")}),
                           Field("BackgroundTexture", {S("b.tif")})}));
  }
  WriteFbx5File(pPath, pSample.mBinary, pSample.mVersion, lTree);
}

class Fbx5ModelsCorrupt : public Fbx5ReaderTest, public ::testing::WithParamInterface<Sample> {
 protected:
  // Switches "PIVOT" on because the "Pivots" block has no effect without it. The caller owns the
  // options and has to destroy them.
  KFbxStreamOptionsFbxReader* PivotOptions() {
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    const bool lOn = true;
    lOptions->GetOption("PIVOT").Set(&lOn, eFbxBool);
    return lOptions;
  }
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    // Taken from the damaged copy itself, so the check at the end covers imports that fail as
    // well.
    const FileSnapshot lBefore(lPath);
    KFbxStreamOptionsFbxReader* lOptions = PivotOptions();
    // Both results are allowed, since some damage does no harm to the structure. A failed import
    // must however leave an error id that is not negative.
    if (!Import(lPath, nullptr, lOptions)) {
      EXPECT_GE(mErrorId, 0);
    }
    // Released before the fatal assertion below, which would leave the method and skip it.
    lOptions->Destroy();
    KFbxNode* lRoot = mScene->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    // Counts descendants at all depths. Six is the number of models in the largest sample: damage
    // may lose nodes but must not produce extra ones.
    EXPECT_LE(lRoot->GetChildCount(true), 6);
    EXPECT_TRUE(lBefore.Unchanged());
  }
};

TEST_P(Fbx5ModelsCorrupt, EveryPrefixAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteModelsSample(lPath, GetParam());
  // Damaged copies are made from these bytes in memory and written to another file, so the sample
  // on disk stays intact during the sweep.
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxStreamOptionsFbxReader* lOptions = PivotOptions();
  // Proves the undamaged sample first; without this a broken sample would make each later import
  // fail and the sweep would test little.
  ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
  lOptions->Destroy();
  ASSERT_NE(MeshOf("A"), nullptr);
  EXPECT_EQ(MeshOf("A")->GetPolygonCount(), 1);
  // Every prefix through the header, then about sixty spread over the rest.
  SweepPrefixesAndFlips(lWhole, 60, 31, 40,
                        [this](const FileBytes& pBytes) { ImportDamaged(pBytes); });
}

// Versions 3000 and 5000 share the older layout in binary and ASCII form, and 5800 takes the
// object layout.
INSTANTIATE_TEST_SUITE_P(Files, Fbx5ModelsCorrupt,
                         ::testing::Values(Sample{"Fbx5LayoutBinary", true, 3000},
                                           Sample{"Fbx5LayoutAscii", false, 5000},
                                           Sample{"ObjectLayoutBinary", true, 5800}),
                         SampleName);

using Fbx5MeshIndices = Fbx5ReaderTest;

// A polygon naming a control point the mesh does not have ends the polygon
// list there: the polygons before it are kept and no corner names a point
// past the control points.
TEST_F(Fbx5MeshIndices, PolygonIndexPastTheControlPoints) {
  const std::string lPath = PathOf("indices.fbx");
  // Nine numbers give points 0 to 2. The first polygon is (0, 1, 2), and the second names point 7,
  // which does not exist.
  WriteFbx5File(lPath, true, 5000,
                {Block("Model", {S("Model::A")},
                       {Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}),
                        Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(0), I(7), I(-2)})})});
  // The result is not checked, so the import may or may not report the bad index; what counts is
  // the mesh it leaves.
  Import(lPath);
  KFbxMesh* lMesh = MeshOf("A");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetPolygonSize(0), 3);
  // Goes over whatever polygons were kept instead of fixing their number. Each corner has to be
  // below 3, the number of control points.
  for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
    for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) EXPECT_LT(lMesh->GetPolygonVertex(p, c), 3);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
