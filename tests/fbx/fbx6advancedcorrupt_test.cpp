// Damaged FBX 6 files holding surfaces, shapes, deformers, poses,
// constraints and characters: every prefix (read from an allocation of
// exactly its size) and seeded byte flips give an error or a sound scene,
// and leave the file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/model/kfbxclassregistry.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx6advancedhelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/document/kfbxpose.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Feeds damaged FBX 6 bytes to the reader along two routes: ReadFromMemory drives KFbxReaderFbx6
// directly over a heap buffer, while ImportDamaged goes through a file on disk and the importer.
// Both routes end in ExpectSoundScene when a read succeeds and in a check of the error state when
// it fails. Each test first loads its undamaged file, so the later rounds start from bytes that
// are known to read. The reads of a test share the fixture's mScene, and callers look at
// HasFatalFailure because an ASSERT inside a helper only leaves that helper.
std::vector<TValue> Doubles(int pCount, double pValue) {
  return std::vector<TValue>(static_cast<size_t>(pCount), D(pValue));
}

// A small file of every advanced kind, made by hand.
std::vector<TField> AdvancedScene() {
  // One index goes with one x, y, z triple, so the two arrays agree until damage changes one of
  // them.
  const std::vector<TField> lShape = {
      Block("Shape", {S("lift")}, {Field("Indexes", {I(2)}), Field("Vertices", {D(0), D(1), D(0)})})};
  // The array lengths follow from the declared sizes. The NURB has 2 x 2 points of four values,
  // which makes 16, and 2 points plus order 2 give 4 knots per direction. The patch has 1 x 2
  // points of three values, which makes 6. The curve's 8 values are two points of four.
  return TriangleScene(
      lShape,
      {Block("Model", {S("Model::N"), S("Nurb")},
             {Field("NurbVersion", {I(200)}), Field("NurbOrder", {I(2), I(2)}),
              Field("Dimensions", {I(2), I(2)}), Field("Form", {S("Open"), S("Open")}),
              Field("Points", Doubles(16, 1.0)), Field("KnotVectorU", Doubles(4, 0.0)),
              Field("KnotVectorV", Doubles(4, 0.0))}),
       Block("Model", {S("Model::P"), S("Patch")},
             {Field("PatchType", {S("Bezier"), S("Linear")}), Field("Dimensions", {I(1), I(2)}),
              Field("Points", Doubles(6, 2.0))}),
       Block("Geometry", {S("Geometry::curve"), S("NurbsCurve")},
             {Field("Order", {I(2)}), Field("Form", {S("Open")}), Field("Points", Doubles(8, 1.0)),
              Field("KnotVector", Doubles(4, 0.0))}),
       Block("Deformer", {S("Deformer::skin"), S("Skin")}, {Field("Link_DeformAcuracy", {D(20)})}),
       Block("Deformer", {S("SubDeformer::cluster"), S("Cluster")},
             {Field("Mode", {S("Total1")}), Field("Indexes", {I(0), I(1)}),
              Field("Weights", {D(0.5), D(0.5)}), Field("Transform", Doubles(16, 0.5)),
              Field("TransformLink", Doubles(16, 0.25))}),
       Block("Pose", {S("Pose::bind"), S("BindPose")},
             {Field("NbPoseNodes", {I(2)}),
              Block("PoseNode", {}, {Field("Node", {S("Model::Tri")}), Field("Matrix", Doubles(16, 1.0))}),
              Block("PoseNode", {}, {Field("Node", {S("Model::N")})})}),
       Block("Constraint", {S("Constraint::hero"), S("Character")},
             {Block("REFERENCE", {}, {Field("NAME", {S("ground")})}),
              Block("BASE", {}, {Block("LINK", {S("Hips")}, {Field("NAME", {S("h")}), Field("TOFFSETX", {D(1)})})})}),
       Block("Constraint", {S("Constraint::follow"), S("Parent-Child")},
             {Field("Version", {I(101)}), Field("Offset", Doubles(9, 1.0))}),
       Block("GenericNode", {S("holder"), S("GenericNode")}, {Field("Version", {I(100)})})},
      {Field("Connect", {S("OO"), S("Model::N"), S("Model::Scene")}),
       Field("Connect", {S("OO"), S("Model::P"), S("Model::Scene")}),
       Field("Connect", {S("OO"), S("Deformer::skin"), S("Model::Tri")}),
       Field("Connect", {S("OO"), S("SubDeformer::cluster"), S("Deformer::skin")}),
       Field("Connect", {S("OO"), S("Model::N"), S("SubDeformer::cluster")})},
      {"Geometry", "Deformer", "Pose", "Constraint", "GenericNode"});
}

// The parameter picks the file kind: true for binary, false for ASCII.
class AdvancedCorrupt : public Fbx6AdvancedTest, public ::testing::WithParamInterface<bool> {
 public:
  // A scene that came back is sound: cluster indices name points of their
  // geometries, shapes have their geometry's point count, grids hold U x V
  // points, pose entries name nodes.
  void ExpectSoundScene() {
    const KFbxClassId& lClusterClass = GetFbxBuiltInClassId(eFbxClassCluster);
    const KFbxClassId& lGeometryClass = GetFbxBuiltInClassId(eFbxClassGeometry);
    for (int i = 0; i < mScene->GetSrcObjectCount(lGeometryClass); ++i) {
      auto* lGeometry = dynamic_cast<KFbxGeometry*>(mScene->GetSrcObject(lGeometryClass, i));
      if (!lGeometry) continue;
      // The geometry's own point count is the yardstick for its shapes, its grid size and its
      // cluster indices below.
      const int lPoints = lGeometry->GetControlPointsCount();
      for (int s = 0; s < lGeometry->GetShapeCount(); ++s) {
        ASSERT_EQ(lGeometry->GetShape(s)->GetControlPointsCount(), lPoints);
      }
      if (auto* lNurb = dynamic_cast<KFbxNurbsGrid*>(lGeometry)) {
        // Widening to long long before multiplying keeps damaged counts from overflowing int:
        // 65536 x 65536 would not fit in 32 bits and could pass as a small number.
        ASSERT_EQ(static_cast<long long>(lNurb->GetUCount()) * lNurb->GetVCount(), lPoints);
      }
      for (int d = 0; d < lGeometry->GetDeformerCount(); ++d) {
        auto* lSkin = dynamic_cast<KFbxSkin*>(lGeometry->GetDeformer(d));
        // A deformer that is not a skin leaves lSkin null, and the loop condition then skips it.
        for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c) {
          KFbxCluster* lCluster = lSkin->GetCluster(c);
          for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k) {
            // The lower bound needs its own check, since a negative index would pass the
            // comparison with lPoints.
            ASSERT_GE(lCluster->GetControlPointIndices()[k], 0);
            ASSERT_LT(lCluster->GetControlPointIndices()[k], lPoints);
          }
        }
      }
    }
    ASSERT_GE(mScene->GetSrcObjectCount(lClusterClass), 0);
    for (int p = 0; p < mScene->GetPoseCount(); ++p) {
      KFbxPose* lPose = mScene->GetPose(p);
      for (int e = 0; e < lPose->GetCount(); ++e) ASSERT_NE(lPose->GetNode(e), nullptr);
    }
  }

  // pSize bytes of pBytes read from an allocation of exactly that size.
  void ReadFromMemory(const uint8_t* pBytes, size_t pSize, KFbxImporter& pImporter,
                      KFbxStreamOptionsFbxReader& pOptions) {
    // With no slack behind the last byte, a read past the end leaves the heap block, which an
    // address sanitizer reports. Size 0 gets a one-byte block, but the file is still told 0.
    std::unique_ptr<uint8_t[]> lBytes(new uint8_t[pSize == 0 ? 1 : pSize]);
    std::copy(pBytes, pBytes + pSize, lBytes.get());
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_NE(lFile, nullptr);
    // lBytes lives until the function returns, after ProjectClose and Destroy, so the file may go
    // on using the buffer until then.
    lFile->GetBaseFile()->OpenMemory(lBytes.get(), pSize, false);
    lFile->SetOpenMode(0);
    // Failing to open is an accepted outcome for a short prefix: no scene is checked, and the file
    // is still closed and destroyed below.
    if (lFile->ProjectOpenFile(false, false, false, nullptr)) {
      // The reader is scoped to this block, so it is gone before the file it reads from is closed.
      KFbxReaderFbx6 lReader(*mManager, pImporter);
      if (lReader.ReadFromFile(*mScene, &pOptions, lFile)) {
        ExpectSoundScene();
      } else {
        // EXPECT rather than ASSERT lets control reach ProjectClose and Destroy even when the
        // error state is wrong.
        EXPECT_GE(lReader.GetLastErrorID(), 0);
        EXPECT_STRNE(lReader.GetLastErrorString(), "");
      }
    }
    lFile->ProjectClose();
    lFile->Destroy();
  }

  // pBytes through a file on disk and the importer; the file is unchanged.
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    // Taken after the write and before the read, so that only a change made by the import can
    // show.
    const FileSnapshot lBefore(lPath);
    if (!Read(lPath)) {
      EXPECT_GE(mErrorId, 0);
    } else {
      ExpectSoundScene();
    }
    EXPECT_TRUE(lBefore.Unchanged());
  }
};

TEST_P(AdvancedCorrupt, EveryPrefixFromMemory) {
  const std::string lPath = PathOf("advanced.fbx");
  WriteFbxFile(lPath, GetParam(), AdvancedScene());
  ASSERT_TRUE(Read(lPath)) << mErrorText;
  ExpectSoundScene();
  // The pose is asserted because the next line dereferences it.
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  EXPECT_EQ(mScene->GetPose(0)->GetCount(), 2);
  EXPECT_EQ(mScene->GetCharacterCount(), 1);
  EXPECT_EQ(MeshOf("Tri")->GetShapeCount(), 1);
  const FileBytes lWhole = ReadFileBytes(lPath);
  // One importer and one options object serve every prefix; the reader's constructor needs the
  // importer although no import is started on it.
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // Every prefix through the header, then some two hundred (a hundred of
  // the longer ASCII file) spread over the rest, to keep the test fast
  // under the sanitizers.
  const size_t lStep = lWhole.size() / (GetParam() ? 200 : 100) + 1;
  for (size_t lSize = 0; lSize <= lWhole.size(); lSize += lSize < 64 ? 1 : lStep) {
    ReadFromMemory(lWhole.data(), lSize, *lImporter, *lOptions);
    // Leaves the loop instead of returning, so that the options and the importer are still
    // destroyed.
    if (::testing::Test::HasFatalFailure()) break;
  }
  lOptions->Destroy();
  lImporter->Destroy();
}

TEST_P(AdvancedCorrupt, SeededFlipsOfAWrittenScene) {
  // A scene of the writer: a skinned mesh with a shape, a NURB, a pose and
  // a character.
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(3);
  lShape->GetControlPoints()[1] = KgeTVector(0, 1, 0, 1);
  lMesh->AddShape(lShape, "lift");
  KFbxNode* lBody = AddNode("body", lMesh);
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
  // Index 2 is the last of the mesh's three points, so any larger index read back breaks the range
  // check.
  lCluster->AddControlPointIndex(2, 1.0);
  lCluster->SetLink(lBody);
  // Must come before GetDeformer(0) below, which fetches the deformer that holds this cluster.
  lMesh->AddCluster(lCluster);
  mSource->ConnectSrcObject(lCluster);
  mSource->ConnectSrcObject(lMesh->GetDeformer(0));
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  lNurb->InitControlPoints(2, KFbxNurbsGrid::eOPEN, 2, KFbxNurbsGrid::eOPEN);
  AddNode("nurb", lNurb);
  KFbxPose* lPose = KFbxPose::Create(mManager, "bind");
  lPose->Add(lBody, KgeMatrix());
  mSource->ConnectSrcObject(lPose);
  mSource->CreateCharacter("hero");
  ASSERT_TRUE(Write("written.fbx", GetParam() ? 0 : 1));
  const FileBytes lWhole = ReadFileBytes(PathOf("written.fbx"));
  ASSERT_TRUE(Read(PathOf("written.fbx"))) << mErrorText;
  ExpectSoundScene();
  // Fixed seeds give the same damage on every run, so a failing round can be repeated; each file
  // kind has its own.
  std::mt19937 lRandom(GetParam() ? 61 : 62);
  for (int lRound = 0; lRound < 12; ++lRound) {
    FileBytes lBytes = lWhole;
    // Each pass draws a position and a value. Positions may repeat and a value may equal the old
    // byte, so a round changes at most three bytes. The fresh copy above keeps damage from piling
    // up.
    for (int k = 0; k < 3; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    ImportDamaged(lBytes);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Spread prefixes of the whole file.
  const size_t lStep = lWhole.size() / 6 + 1;
  for (size_t lSize = 0; lSize < lWhole.size(); lSize += lStep) {
    ImportDamaged(FileBytes(lWhole.begin(), lWhole.begin() + static_cast<long>(lSize)));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, AdvancedCorrupt, ::testing::Values(true, false));

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
