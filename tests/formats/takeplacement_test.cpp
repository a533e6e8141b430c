// The OBJ and DXF writers place each node where the scene shows it: at the
// start of the current take (the Collada writer too, for its pose). Files of FBX 5.8 keep a node's transform only in
// the "Default" values of the take's channels, with none in the model.
#include <cmath>
#include <sstream>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/kfbxwritercollada.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "formats_test_util.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbximporter.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

using Point = std::array<double, 3>;

const KTime kWalkStart(KTIME_TICKS_PER_SECOND);
const KTime kWalkEnd(2 * KTIME_TICKS_PER_SECOND);

class TakePlacementTest : public FormatsTest {
 protected:
  void ReadFixture() {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const std::string lPath =
        std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/fbx58_take_only_transforms.fbx";
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    ASSERT_TRUE(lImporter->Import(*mScene)) << lImporter->GetLastErrorString();
    lImporter->Destroy();
  }
  bool Write(KFbxWriter& pWriter, const std::string& pName) {
    KFbxStreamOptions* lOptions = pWriter.GetWriteOptions();
    lOptions->SetBoolOption("TRIANGULATE", false);
    const bool lResult = WriteWith(pWriter, PathOf(pName), lOptions);
    lOptions->Destroy();
    return lResult;
  }
  // The control points of the node pName of pScene in world space, as the
  // scene's default take places them (what a reader of the written file
  // shows: the file holds no transform).
  static std::vector<Point> WorldPoints(KFbxScene& pScene, const char* pName) {
    std::vector<Point> lPoints;
    KFbxNode* lNode = pScene.GetRootNode()->FindChild(pName, true);
    if (!lNode || !lNode->GetMesh()) return lPoints;
    KgeMatrix lGlobal;
    lGlobal.SetAffine(lNode->GetGlobalMatrix());
    KFbxMesh* lMesh = lNode->GetMesh();
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
      const KgeTVector lPoint = lGlobal.MultT(lMesh->GetControlPoints()[i]);
      lPoints.push_back({lPoint[0], lPoint[1], lPoint[2]});
    }
    return lPoints;
  }
  // A triangle "Moving" whose take "Walk" (kWalkStart to kWalkEnd) keys its
  // X translation at 7 at the start and 9 at the end.
  KFbxNode* AddWalkingNode() {
    KFbxNode* lNode = AddMesh("Moving", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    EXPECT_NE(lNode->AddTakeNode("Walk"), nullptr);
    EXPECT_TRUE(lNode->SetCurrentTakeNode("Walk"));
    KFCurve* lX = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
    if (!lX) {
      ADD_FAILURE() << "no X translation curve";
      return lNode;
    }
    for (const auto& lTimed : {std::make_pair(kWalkStart, 7.0f), std::make_pair(kWalkEnd, 9.0f)}) {
      KFCurveKey lKey;
      lKey.Set(lTimed.first, lTimed.second);
      lX->KeyAdd(lTimed.first, lKey);
    }
    KFbxTakeInfo lInfo;
    lInfo.mName = "Walk";
    lInfo.mLocalTimeSpan.Set(kWalkStart, kWalkEnd);
    EXPECT_TRUE(mScene->SetTakeInfo(lInfo));
    return lNode;
  }
  static void ExpectPoints(const std::vector<Point>& pActual, const std::vector<Point>& pExpected) {
    ASSERT_EQ(pActual.size(), pExpected.size());
    for (size_t i = 0; i < pExpected.size(); ++i) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(pActual[i][c], pExpected[i][c], 1e-5) << "point " << i << " axis " << c;
      }
    }
  }
};

// Where the three triangles of the fixture stand: "Left" at (-3, 0, 0)
// turned 90 degrees about Z; "Right" at (5, 1, 0) scaled 2; "Child", under
// "Right", 2 units up in it and turned 90 degrees about Y.
const std::vector<Point> kLeft = {{-3, 0, 0}, {-3, 1, 0}, {-4, 0, 0}};
const std::vector<Point> kRight = {{5, 1, 0}, {7, 1, 0}, {5, 3, 0}};
const std::vector<Point> kChild = {{5, 5, 0}, {5, 5, -2}, {5, 7, 0}};

TEST_F(TakePlacementTest, TransformsHeldOnlyByTheTakeAreWritten) {
  ReadFixture();
  ASSERT_STREQ(mScene->GetCurrentTakeName(), "Take 001");
  EXPECT_EQ(GetCurrentTakeStartTime(*mScene).Get(), 0);
  // The models hold no transform of their own.
  KFbxNode* lLeft = Root()->FindChild("Left", true);
  ASSERT_NE(lLeft, nullptr);
  EXPECT_EQ(lLeft->GetGlobalMatrix().GetT()[0], 0.0);

  // Each file read back: the triangles stand where the scene showed them
  // (the DXF reader gives one node per layer, named after the node, and
  // keeps the polyface's points in their order).
  auto lCheck = [&](KFbxWriter& pWriter, KFbxReader& pReader, const std::string& pName) {
    SCOPED_TRACE(pName);
    ASSERT_TRUE(Write(pWriter, pName));
    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    KFbxStreamOptions* lOptions = pReader.GetReadOptions(false);
    lOptions->SetBoolOption("REFERENCENODE", false);
    ASSERT_TRUE(ReadWith(pReader, PathOf(pName), lOptions, lBack));
    lOptions->Destroy();
    ExpectPoints(WorldPoints(*lBack, "Left"), kLeft);
    ExpectPoints(WorldPoints(*lBack, "Right"), kRight);
    ExpectPoints(WorldPoints(*lBack, "Child"), kChild);
  };
  KFbxWriterObj lObjWriter(*mManager);
  KFbxReaderObj lObjReader(*mManager);
  lCheck(lObjWriter, lObjReader, "placed.obj");
  KFbxWriterDxf lDxfWriter(*mManager);
  KFbxReaderDxf lDxfReader(*mManager);
  lCheck(lDxfWriter, lDxfReader, "placed.dxf");
  // The scene was not moved by the writes.
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "Take 001");
  EXPECT_EQ(lLeft->GetGlobalMatrix().GetT()[0], 0.0);
}

// A take that starts later: the nodes are placed at its start, where their
// keys put them, not at time 0 nor at the default take's values.
TEST_F(TakePlacementTest, NodesArePlacedAtTheStartOfTheCurrentTake) {
  KFbxNode* lNode = AddWalkingNode();
  ASSERT_FALSE(HasFailure());
  lNode->SetLclTranslation(fbxDouble3(100, 0, 0));
  // Other containers of the scene have no take "Walk": the call says so,
  // and the take is current where it exists.
  mScene->SetCurrentTake("Walk");
  ASSERT_STREQ(mScene->GetCurrentTakeName(), "Walk");
  EXPECT_EQ(GetCurrentTakeStartTime(*mScene).Get(), kWalkStart.Get());

  KFbxWriterObj lWriter(*mManager);
  ASSERT_TRUE(Write(lWriter, "walk.obj"));
  const std::string lText = FileText(PathOf("walk.obj"));
  EXPECT_NE(lText.find("v 7.000000 0.000000 0.000000\nv 8.000000 0.000000 0.000000\n"),
            std::string::npos)
      << lText;
}

// A write places each node without the node's own evaluation storage: the
// matrix a caller holds from GetGlobalMatrixAtTime, and the local values from
// GetLocalTranslation, at another time than the take's start, still read as
// they did after the OBJ, DXF and Collada writes, and the files place the
// node at the take's start.
TEST_F(TakePlacementTest, WritesLeaveTheMatrixACallerHoldsAsItWas) {
  KFbxNode* lNode = AddWalkingNode();
  ASSERT_FALSE(HasFailure());
  mScene->SetCurrentTake("Walk");

  const KgeMatrix& lHeld = lNode->GetGlobalMatrixAtTime(kWalkEnd);
  ASSERT_DOUBLE_EQ(lHeld.GetT()[0], 9.0);
  const double* lHeldLocal = lNode->GetLocalTranslation(kWalkEnd);
  ASSERT_DOUBLE_EQ(lHeldLocal[0], 9.0);
  KFbxWriterObj lObjWriter(*mManager);
  ASSERT_TRUE(Write(lObjWriter, "held.obj"));
  EXPECT_NE(FileText(PathOf("held.obj")).find("v 7.000000 0.000000 0.000000\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(lHeld.GetT()[0], 9.0);
  KFbxWriterDxf lDxfWriter(*mManager);
  ASSERT_TRUE(Write(lDxfWriter, "held.dxf"));
  EXPECT_NE(FileText(PathOf("held.dxf")).find(" 10\n7.000000\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(lHeld.GetT()[0], 9.0);
  KFbxWriterCollada lColladaWriter(*mManager);
  ASSERT_TRUE(Write(lColladaWriter, "held.dae"));
  const std::string lDocument = FileText(PathOf("held.dae"));
  EXPECT_NE(lDocument.find(">7 0 0</translate>"), std::string::npos) << lDocument;
  EXPECT_DOUBLE_EQ(lHeld.GetT()[0], 9.0);
  EXPECT_DOUBLE_EQ(lHeldLocal[0], 9.0);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
