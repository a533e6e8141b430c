// FBX 5 takes in both layouts: the objects a take names by "Model::Cube" or
// by the plain "Cube", their time warps, constraint channels and the
// current take, as FBX 5.8 files of the object layout hold them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// "Idle" names the cube by its plain name; "Run" (current) names both
// models with their type prefix, runs the cube's translation through time
// warp 1 and animates the constraint "Follow".
void WriteObjectTakes(KFbx& pFbx) {
  // Blocks nest, so each BeginBlock needs its EndBlock before the enclosing block ends. "Takes"
  // opened here is closed by the last EndBlock of the function, after both takes.
  BeginBlock(pFbx, "Takes");
  pFbx.FieldWriteStringField("Current", "Run");
  BeginTakeBlock(pFbx, "Idle", 0.0, 4.0, 0.0, 4.0);
  BeginBlock(pFbx, "Model", "Cube");
  // The single key at 0.25 s tells this take from "Run", whose X channel has two keys; a mix-up of
  // the two takes shows in the key count.
  WriteTranslationXChannel(pFbx, {{0.25, 1.0f}});
  EndBlock(pFbx);
  EndBlock(pFbx);

  BeginTakeBlock(pFbx, "Run", 0.0, 4.0, 0.0, 4.0);
  WriteWarpedCubeTake(pFbx);
  BeginBlock(pFbx, "Model", "Model::Ball");
  WriteTranslationXChannel(pFbx, {{1.0, 2.0f}, {3.0, 5.0f}});
  EndBlock(pFbx);
  BeginBlock(pFbx, "Constraint", "Constraint::Follow");
  // The node is built only to be written: FbxStore must run while the "Constraint" block is open,
  // and the node is deleted once its channel is stored. The last key, 25, differs from the leaf's
  // 100, so reading back 25 shows that the keys themselves were read.
  KFCurveNode* lWeight = testing_curves::Leaf("Weight", 100.0f);
  testing_curves::AddKey(lWeight->GetKFCurve(), Seconds(0.0), 100.0f);
  testing_curves::AddKey(lWeight->GetKFCurve(), Seconds(2.0), 25.0f);
  lWeight->FbxStore(&pFbx);
  DeleteCurveObject(lWeight);
  EndBlock(pFbx);
  EndBlock(pFbx);
  EndBlock(pFbx);
}

std::vector<TField> Triangle() {
  // Three points, (0,0,0), (1,0,0) and (0,1,0), joined to one polygon. A negative index ends a
  // polygon and holds -(index + 1), so -3 stands for point 2.
  return {Field("Version", {I(232)}),
          Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(1), D(0)}),
          Field("PolygonVertexIndex", {I(0), I(1), I(-3)})};
}

// A version 5.8 object-layout scene: "Definitions", the two models and the
// constraint in "Objects", and "Connections" to the root.
std::vector<TField> ObjectLayoutScene() {
  // "Count" is 3 for two models and one constraint. Only the models are connected to
  // "Model::Scene"; the constraint has no connection and is looked up by class and name.
  return {Block("Definitions", {},
                {Field("Version", {I(100)}), Field("Count", {I(3)}),
                 Field("ObjectType", {S("Model")}), Field("ObjectType", {S("Constraint")})}),
          Block("Objects", {},
                {Block("Model", {S("Model::Cube"), S("Mesh")}, Triangle()),
                 Block("Model", {S("Model::Ball"), S("Null")}, {Field("Version", {I(232)})}),
                 Block("Constraint", {S("Constraint::Follow"), S("Parent-Child")},
                       {Field("Type", {S("Parent-Child")}), Field("Version", {I(101)})})}),
          Block("Connections", {},
                {Field("Connect", {S("OO"), S("Model::Cube"), S("Model::Scene")}),
                 Field("Connect", {S("OO"), S("Model::Ball"), S("Model::Scene")})})};
}

// The same two models in the FBX 5 layout (which has no constraint
// objects).
std::vector<TField> Fbx5LayoutScene() {
  // The ball's kind is given by a "Type" field here, where the object layout puts it in the
  // block's second value.
  return {Block("Model", {S("Model::Cube")}, Triangle()),
          Block("Model", {S("Model::Ball")}, {Field("Type", {S("Null")})})};
}

// One row of the test matrix. mName also becomes the suffix of the generated test's name, so it
// must be unique and made of letters and digits.
struct TakeScene {
  const char* mName;
  bool mBinary;
  bool mObjectLayout;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes, so it must stay in the namespace of TakeScene.
void PrintTo(const TakeScene& pScene, std::ostream* pOut) { *pOut << pScene.mName; }

// Returns the first take whose name equals pTake, or null when there is none. A null container
// ends the loop before its first step, so callers may pass the result of a lookup or cast
// unchecked and assert on the returned take alone.
KFbxTakeNode* TakeOf(KFbxTakeNodeContainer* pContainer, const char* pTake) {
  for (int i = 0; pContainer && i < pContainer->GetTakeNodeCount(); ++i) {
    if (KString(pContainer->GetTakeNodeName(i)) == pTake) return pContainer->GetTakeNode(i);
  }
  return nullptr;
}

class Fbx5LayoutTakes : public Fbx5ReaderTest, public ::testing::WithParamInterface<TakeScene> {};

TEST_P(Fbx5LayoutTakes, TakesFindTheirModelsByEitherName) {
  const std::string lPath = PathOf("takes.fbx");
  // The version is 5800 for both trees, so the layout differs by content and not by version
  // number. The same takes writer runs for both.
  WriteFbx5File(lPath, GetParam().mBinary, 5800,
                GetParam().mObjectLayout ? ObjectLayoutScene() : Fbx5LayoutScene(), WriteObjectTakes);
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  ASSERT_NE(Child("Cube"), nullptr);
  ASSERT_NE(Child("Ball"), nullptr);
  EXPECT_EQ(mScene->GetTakeInfoCount(), 2);
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "Run");

  // The plain name.
  KFbxTakeNode* lIdle = TakeOf(Child("Cube"), "Idle");
  ASSERT_NE(lIdle, nullptr);
  ASSERT_NE(lIdle->GetTransformTranslationX(), nullptr);
  // Asserted before the key is read, since KeyGetTime(0) needs a key to exist.
  ASSERT_EQ(lIdle->GetTransformTranslationX()->KeyGetCount(), 1);
  EXPECT_EQ(lIdle->GetTransformTranslationX()->KeyGetTime(0), Seconds(0.25));

  // The prefixed name, with the time warp the channel runs through.
  KFbxTakeNode* lRun = TakeOf(Child("Cube"), "Run");
  ASSERT_NE(lRun, nullptr);
  // The time warp belongs to the translation node "T", above the X curve, so it is looked up there
  // and not on the curve.
  KFCurveNode* lT = lRun->GetKFCurveNode()->FindByName("Transform/T");
  ASSERT_NE(lT, nullptr);
  KFCurveNode* lWarp = lT->GetTimeWarp();
  ASSERT_NE(lWarp, nullptr);
  ASSERT_NE(lWarp->GetKFCurve(), nullptr);
  EXPECT_EQ(lWarp->GetKFCurve()->KeyGetCount(), 2);
  ASSERT_EQ(lRun->GetTransformTranslationX()->KeyGetCount(), 2);
  // The second key's value, 8, comes from the channel that WriteWarpedCubeTake writes.
  EXPECT_FLOAT_EQ(lRun->GetTransformTranslationX()->KeyGetValue(1), 8.0f);
  KFbxTakeNode* lBall = TakeOf(Child("Ball"), "Run");
  ASSERT_NE(lBall, nullptr);
  EXPECT_EQ(lBall->GetTransformTranslationX()->KeyGetCount(), 2);
}

// The four rows pair each layout with each file form, ASCII and binary.
INSTANTIATE_TEST_SUITE_P(BothLayouts, Fbx5LayoutTakes,
                         ::testing::Values(TakeScene{"ObjectLayoutAscii", false, true},
                                           TakeScene{"ObjectLayoutBinary", true, true},
                                           TakeScene{"Fbx5LayoutAscii", false, false},
                                           TakeScene{"Fbx5LayoutBinary", true, false}),
                         [](const ::testing::TestParamInfo<TakeScene>& pInfo) {
                           return std::string(pInfo.param.mName);
                         });

using Fbx5ConstraintTakes = Fbx5ReaderTest;

TEST_F(Fbx5ConstraintTakes, ConstraintChannelBlocksAreRead) {
  // Not parameterized by layout, as only the object layout can hold "Follow"; both file forms are
  // run in one loop over the same path.
  for (const bool lBinary : {false, true}) {
    SCOPED_TRACE(lBinary ? "binary" : "ASCII");
    const std::string lPath = PathOf("constraint.fbx");
    WriteFbx5File(lPath, lBinary, 5800, ObjectLayoutScene(), WriteObjectTakes);
    // Emptied before each import so that the "Follow" of the ASCII pass cannot satisfy the lookup
    // in the binary pass.
    mScene->Clear();
    ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
    // A null result stays null through the static_cast, so the assertion below still catches a
    // constraint that was not found.
    KFbxObject* lFollow = static_cast<KFbxObject*>(
        mScene->FindSrcObject(GetFbxBuiltInClassId(eFbxClassConstraint), "Follow"));
    ASSERT_NE(lFollow, nullptr);
    KFbxTakeNode* lRun =
        TakeOf(dynamic_cast<KFbxTakeNodeContainer*>(lFollow->GetTakeNodeContainer()), "Run");
    ASSERT_NE(lRun, nullptr);
    KFCurveNode* lWeight = lRun->GetKFCurveNode()->FindByName("Weight");
    ASSERT_NE(lWeight, nullptr);
    ASSERT_NE(lWeight->GetKFCurve(), nullptr);
    ASSERT_EQ(lWeight->GetKFCurve()->KeyGetCount(), 2);
    // Key 1 is the one written at 2 s.
    EXPECT_FLOAT_EQ(lWeight->GetKFCurve()->KeyGetValue(1), 25.0f);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
