// Time warps through every FBX writer: a take's warps come back with their
// keys, every channel that ran through a warp runs through the same warp
// again (one warp shared by two models stays one), and a take without warps
// is written without a "TimeWarps" block.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using testing_curves::AddKey;

// A warp curve node with keys (seconds, value).
KFCurveNode* Warp(std::initializer_list<std::pair<double, float>> pKeys) {
  KFCurveNode* lWarp = testing_curves::Leaf("TimeWarp");
  for (const auto& lKey : pKeys) AddKey(lWarp->GetKFCurve(), Seconds(lKey.first), lKey.second);
  return lWarp;
}

// "Run" (current): warp 1 drives the cube's translation, warp 2 the cube's
// rotation and the ball's translation. "Idle" moves the cube without any
// warp.
void WriteTimeWarpTakes(KFbx& pFbx) {
  BeginBlock(pFbx, "Takes");
  pFbx.FieldWriteStringField("Current", "Run");

  BeginTakeBlock(pFbx, "Run", 0.0, 4.0, 0.0, 4.0);
  KFCurveNode* lFirst = Warp({{0.0, 0.0f}, {2.0, 4.0f}});
  KFCurveNode* lSecond = Warp({{0.0, 1.0f}, {1.0, 3.0f}, {3.0, 2.0f}});
  KSortedPointerMap lIds(4);
  lIds.Add(1, reinterpret_cast<uintptr_t>(lFirst));
  lIds.Add(2, reinterpret_cast<uintptr_t>(lSecond));
  KFCurveNode* lCube = testing_curves::Transform();
  AddKey(lCube->FindByName("T/X")->GetKFCurve(), Seconds(0.0), 0.0f);
  AddKey(lCube->FindByName("T/X")->GetKFCurve(), Seconds(4.0), 8.0f);
  lCube->FindByName("T")->SetTimeWarp(lFirst);
  lCube->FindByName("R")->SetTimeWarp(lSecond);
  KFCurveNode* lBall = testing_curves::Transform();
  AddKey(lBall->FindByName("T/Y")->GetKFCurve(), Seconds(1.0), 2.0f);
  AddKey(lBall->FindByName("T/Y")->GetKFCurve(), Seconds(3.0), 5.0f);
  lBall->FindByName("T")->SetTimeWarp(lSecond);

  SetCurrentTimeWarpSet(&lIds);
  WriteTimeWarpsBlock(pFbx, {lFirst, lSecond});
  BeginBlock(pFbx, "Model", "Model::Cube");
  lCube->FbxStore(&pFbx);
  EndBlock(pFbx);
  BeginBlock(pFbx, "Model", "Model::Ball");
  lBall->FbxStore(&pFbx);
  EndBlock(pFbx);
  SetCurrentTimeWarpSet(nullptr);
  // The transforms are the warps' last users: all go.
  DeleteCurveObject(lCube);
  DeleteCurveObject(lBall);
  EndBlock(pFbx);

  BeginTakeBlock(pFbx, "Idle", 0.0, 2.0, 0.0, 2.0);
  BeginBlock(pFbx, "Model", "Model::Cube");
  WriteTranslationXChannel(pFbx, {{0.5, 3.0f}, {1.5, 6.0f}});
  EndBlock(pFbx);
  EndBlock(pFbx);
  EndBlock(pFbx);
}

std::vector<TField> TwoModels() {
  return {Block("Model", {S("Model::Cube")},
                {Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(1), D(0)}),
                 Field("PolygonVertexIndex", {I(0), I(1), I(-3)})}),
          Block("Model", {S("Model::Ball")}, {Field("Type", {S("Null")})})};
}

KFCurveNode* ChannelOf(KFbxNode* pNode, const char* pTake, const char* pPath) {
  for (int i = 0; pNode && i < pNode->GetTakeNodeCount(); ++i) {
    if (KString(pNode->GetTakeNodeName(i)) != pTake) continue;
    KFCurveNode* lRoot = pNode->GetTakeNode(i)->GetKFCurveNode();
    return lRoot ? lRoot->FindByName(pPath) : nullptr;
  }
  return nullptr;
}

// pWarp's curve holds the keys (seconds, value).
void ExpectKeys(KFCurveNode* pWarp, std::initializer_list<std::pair<double, float>> pKeys) {
  ASSERT_NE(pWarp, nullptr);
  KFCurve* lCurve = pWarp->GetKFCurve();
  ASSERT_NE(lCurve, nullptr);
  ASSERT_EQ(lCurve->KeyGetCount(), static_cast<int>(pKeys.size()));
  int i = 0;
  for (const auto& lKey : pKeys) {
    EXPECT_EQ(lCurve->KeyGetTime(i), Seconds(lKey.first)) << i;
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(i), lKey.second) << i;
    ++i;
  }
}

// The scene's warps and who uses them, as the source file holds them.
void ExpectWarps(KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  ASSERT_NE(lRoot, nullptr);
  KFbxNode* lCube = lRoot->FindChild("Cube", false);
  KFbxNode* lBall = lRoot->FindChild("Ball", false);
  KFCurveNode* lCubeT = ChannelOf(lCube, "Run", "Transform/T");
  KFCurveNode* lCubeR = ChannelOf(lCube, "Run", "Transform/R");
  KFCurveNode* lBallT = ChannelOf(lBall, "Run", "Transform/T");
  ASSERT_NE(lCubeT, nullptr);
  ASSERT_NE(lCubeR, nullptr);
  ASSERT_NE(lBallT, nullptr);
  ExpectKeys(lCubeT->GetTimeWarp(), {{0.0, 0.0f}, {2.0, 4.0f}});
  ExpectKeys(lCubeR->GetTimeWarp(), {{0.0, 1.0f}, {1.0, 3.0f}, {3.0, 2.0f}});
  EXPECT_EQ(lBallT->GetTimeWarp(), lCubeR->GetTimeWarp());
  EXPECT_EQ(ChannelOf(lCube, "Run", "Transform/S")->GetTimeWarp(), nullptr);
  EXPECT_EQ(ChannelOf(lCube, "Run", "Transform")->GetTimeWarp(), nullptr);
  EXPECT_EQ(ChannelOf(lCube, "Run", "Transform/T/X")->GetTimeWarp(), nullptr);
  ASSERT_EQ(ChannelOf(lCube, "Run", "Transform/T/X")->GetKFCurve()->KeyGetCount(), 2);
  EXPECT_FLOAT_EQ(ChannelOf(lCube, "Run", "Transform/T/X")->GetKFCurve()->KeyGetValue(1), 8.0f);
  ASSERT_EQ(ChannelOf(lBall, "Run", "Transform/T/Y")->GetKFCurve()->KeyGetCount(), 2);
  // A warp evaluates through its own curve: warp 1 maps 1 s to 2.
  double lValue = 0.0;
  lCubeT->GetTimeWarp()->Evaluate(&lValue, Seconds(1.0));
  EXPECT_DOUBLE_EQ(lValue, 2.0);

  KFCurveNode* lIdleT = ChannelOf(lCube, "Idle", "Transform/T");
  ASSERT_NE(lIdleT, nullptr);
  EXPECT_EQ(lIdleT->GetTimeWarp(), nullptr);
  ASSERT_EQ(ChannelOf(lCube, "Idle", "Transform/T/X")->GetKFCurve()->KeyGetCount(), 2);
}

size_t CountOf(const std::string& pText, const std::string& pWord) {
  size_t lCount = 0;
  for (size_t lAt = pText.find(pWord); lAt != std::string::npos;
       lAt = pText.find(pWord, lAt + 1)) {
    ++lCount;
  }
  return lCount;
}

using TimeWarpRoundTrip = Fbx5ReaderTest;

TEST_F(TimeWarpRoundTrip, TheSourceFileHoldsTheWarps) {
  const std::string lSource = PathOf("source.fbx");
  WriteFbx5File(lSource, true, 5000, TwoModels(), WriteTimeWarpTakes);
  ASSERT_TRUE(ImportWithFileOptions(lSource)) << mErrorText;
  ExpectWarps(*mScene);
}

TEST_F(TimeWarpRoundTrip, EveryFbxWriterKeepsTheWarpsAndTheirUsers) {
  const std::string lSource = PathOf("source.fbx");
  WriteFbx5File(lSource, true, 5000, TwoModels(), WriteTimeWarpTakes);
  ASSERT_TRUE(ImportWithFileOptions(lSource)) << mErrorText;
  // The registry's FBX writers: FBX 6 binary, ASCII and enciphered, FBX 5
  // binary and ASCII.
  for (int lFormat = 0; lFormat < 5; ++lFormat) {
    SCOPED_TRACE(lFormat);
    const std::string lPath = PathOf("written" + std::to_string(lFormat) + ".fbx");
    ASSERT_EQ(ExportFbx(*mManager, *mScene, lFormat, lPath), "");
    // Writing leaves no time-warp set behind.
    EXPECT_EQ(GetCurrentTimeWarpSet(), nullptr);
    if (lFormat == 1 || lFormat == 4) {
      // ASCII: one "TimeWarps" block (the take "Run"), two warps, three
      // channels naming them.
      std::ifstream lIn(lPath, std::ios::binary);
      const std::string lText((std::istreambuf_iterator<char>(lIn)),
                              std::istreambuf_iterator<char>());
      EXPECT_EQ(CountOf(lText, "TimeWarps:"), 1u);
      EXPECT_EQ(CountOf(lText, "TW: "), 2u);
      EXPECT_EQ(CountOf(lText, "TimeWarpID: "), 3u);
    }

    KFbxScene* lSourceScene = mScene;
    mScene = KFbxScene::Create(mManager, "read back");
    ASSERT_NE(mScene, nullptr);
    const bool lRead = ImportWithFileOptions(lPath);
    if (lRead) ExpectWarps(*mScene);
    mScene->Destroy();
    mScene = lSourceScene;
    ASSERT_TRUE(lRead) << mErrorText;
  }
  // The source scene is as it was.
  ExpectWarps(*mScene);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
