// Pre- and post-rotations through FBX 5 files, which hold neither: a
// skeleton oriented by pre-rotations and a camera and a spot light turned
// by post-rotations, each with animated rotations, are where they were
// after a binary and an ASCII round trip, as another reader sees the file:
// the global transforms at the take's start and at every key, the view
// directions. The scene written is the same after the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgematrix.h"
#include "fbx5writertesthelpers.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxtakeinfo.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx5RotationOffsets : public WriterFbx5Test {
 protected:
  // A node pName under pParent turned by pre-rotation pPre and
  // post-rotation pPost (applied: the node's rotation is active), at
  // translation pT with static rotation pR.
  KFbxNode* AddTurned(const char* pName, KFbxNodeAttribute* pAttribute, KFbxNode* pParent,
                      const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pPre,
                      const KgeTVector& pPost) {
    KFbxNode* lNode = AddNode(pName, pAttribute, pParent);
    lNode->SetLclTranslation(pT);
    lNode->SetLclRotation(pR);
    lNode->SetRotationActive(true);
    lNode->SetPivotState(0, 0);
    lNode->SetPreRotation(0, pPre);
    lNode->SetPostRotation(0, pPost);
    return lNode;
  }

  // Take "turn" of pNode: rotation keys at 0, 1 and 2 seconds on pAxis (0
  // X, 1 Y, 2 Z), and a second axis keyed only at 1.5 seconds.
  static void AnimateRotation(KFbxNode& pNode, int pAxis, float pFrom, float pTo) {
    ASSERT_NE(pNode.AddTakeNode("turn"), nullptr);
    ASSERT_TRUE(pNode.SetCurrentTakeNode("turn"));
    KFbxTakeNode* lTake = pNode.GetCurrentTakeNode();
    KFCurve* lCurves[3] = {lTake->GetTransformRotationX(), lTake->GetTransformRotationY(),
                           lTake->GetTransformRotationZ()};
    KFCurve* lCurve = lCurves[pAxis];
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAppendFast(Seconds(0.0), pFrom);
    lCurve->KeyAppendFast(Seconds(1.0), (pFrom + pTo) * 0.5f + 10.0f);
    lCurve->KeyAppendFast(Seconds(2.0), pTo);
    KFCurve* lOther = lCurves[(pAxis + 1) % 3];
    lOther->KeyAppendFast(Seconds(1.5), 25.0f);
    ASSERT_TRUE(pNode.SetCurrentTakeNode(0));
  }

  // A node pName at (1, 2, 3) turned by pre-rotation pPre, its Z angle
  // keyed linearly in take "turn" from 0 to 90 degrees over pSeconds, which
  // the scene's take "turn" spans.
  void AddLinearTurn(const char* pName, const KgeTVector& pPre, double pSeconds) {
    const KgeTVector kZero(0.0, 0.0, 0.0, 0.0);
    KFbxNode* lNode =
        AddTurned(pName, nullptr, nullptr, KgeTVector(1.0, 2.0, 3.0, 0.0), kZero, pPre, kZero);
    ASSERT_NE(lNode->AddTakeNode("turn"), nullptr);
    ASSERT_TRUE(lNode->SetCurrentTakeNode("turn"));
    KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformRotationZ();
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAppendFast(Seconds(0.0), 0.0f);
    lCurve->KeyAppendFast(Seconds(pSeconds), 90.0f);
    lCurve->KeySetInterpolation(0, KFCURVE_INTERPOLATION_LINEAR);
    ASSERT_TRUE(lNode->SetCurrentTakeNode(0));
    KFbxTakeInfo lTurn;
    lTurn.mName = "turn";
    lTurn.mLocalTimeSpan.Set(Seconds(0.0), Seconds(pSeconds));
    lTurn.mReferenceTimeSpan.Set(Seconds(0.0), Seconds(pSeconds));
    mScene->SetTakeInfo(lTurn);
  }

  // The scene of the test: joint1 (pre-rotation (0, 0, 90)) > joint2 at
  // (0, 1, 0) (pre-rotation (0, 0, -45)) > joint3 at (0, 2, 0) (pre-rotation
  // (30, 0, 0)); a camera with post-rotation (0, -90, 0) and a spot light
  // with post-rotation (-90, 0, 0), all of them animated in take "turn".
  void BuildScene() {
    const KgeTVector kZero(0.0, 0.0, 0.0, 0.0);
    KFbxSkeleton* lRoot = KFbxSkeleton::Create(mManager, "");
    lRoot->SetSkeletonType(KFbxSkeleton::eROOT);
    KFbxNode* lJoint1 = AddTurned("joint1", lRoot, nullptr, KgeTVector(1.0, 2.0, 3.0, 0.0), kZero,
                                  KgeTVector(0.0, 0.0, 90.0, 0.0), kZero);
    KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
    lLimb->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    KFbxNode* lJoint2 = AddTurned("joint2", lLimb, lJoint1, KgeTVector(0.0, 1.0, 0.0, 0.0),
                                  KgeTVector(0.0, 0.0, 20.0, 0.0), KgeTVector(0.0, 0.0, -45.0, 0.0),
                                  kZero);
    KFbxSkeleton* lEnd = KFbxSkeleton::Create(mManager, "");
    lEnd->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    AddTurned("joint3", lEnd, lJoint2, KgeTVector(0.0, 2.0, 0.0, 0.0), kZero,
              KgeTVector(30.0, 0.0, 0.0, 0.0), kZero);
    KFbxNode* lEye = AddTurned("eye", KFbxCamera::Create(mManager, ""), nullptr,
                               KgeTVector(-92.7, 63.6, 0.6, 0.0), KgeTVector(-20.0, 35.0, 0.0, 0.0),
                               kZero, KgeTVector(0.0, -90.0, 0.0, 0.0));
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetLightType(KFbxLight::eSPOT);
    KFbxNode* lSpot = AddTurned("spot", lLight, nullptr, KgeTVector(4.0, 10.0, -2.0, 0.0),
                                KgeTVector(0.0, 15.0, 0.0, 0.0), kZero,
                                KgeTVector(-90.0, 0.0, 0.0, 0.0));
    AnimateRotation(*lJoint1, 2, 0.0f, 60.0f);
    AnimateRotation(*lJoint2, 0, -10.0f, 40.0f);
    AnimateRotation(*lEye, 1, 35.0f, 120.0f);
    AnimateRotation(*lSpot, 0, 0.0f, -70.0f);
    KFbxTakeInfo lTurn;
    lTurn.mName = "turn";
    lTurn.mLocalTimeSpan.Set(Seconds(0.0), Seconds(2.0));
    lTurn.mReferenceTimeSpan.Set(Seconds(0.0), Seconds(2.0));
    mScene->SetTakeInfo(lTurn);
  }

  // The global matrices of every node of the test at the default take and,
  // in take "turn", at its start and at every key time, in pScene.
  static std::vector<std::pair<std::string, KgeMatrix>> Placements(KFbxScene& pScene) {
    std::vector<std::pair<std::string, KgeMatrix>> lPlacements;
    const char* const kNames[] = {"joint1", "joint2", "joint3", "eye", "spot"};
    for (const char* lName : kNames) {
      KFbxNode* lNode = Find(pScene.GetRootNode(), lName);
      EXPECT_NE(lNode, nullptr) << lName;
      if (!lNode) continue;
      lPlacements.emplace_back(std::string(lName) + " default", lNode->GetGlobalMatrix());
    }
    // Every node but joint3 (which has no take "turn") takes it.
    pScene.SetCurrentTake("turn");
    for (double lSeconds : {0.0, 1.0, 1.5, 2.0}) {
      for (const char* lName : kNames) {
        KFbxNode* lNode = Find(pScene.GetRootNode(), lName);
        if (!lNode) continue;
        lPlacements.emplace_back(std::string(lName) + " at " + std::to_string(lSeconds),
                                 lNode->GetGlobalMatrixAtTime(Seconds(lSeconds)));
      }
    }
    return lPlacements;
  }

  // Every property and every rotation curve (defaults and keys) of the
  // scene's nodes, as text.
  std::vector<std::string> SceneValues() {
    std::vector<std::string> lLines;
    std::vector<KFbxNode*> lNodes = {mScene->GetRootNode()};
    for (size_t n = 0; n < lNodes.size(); ++n) {
      KFbxNode* lNode = lNodes[n];
      for (int i = 0; i < lNode->GetChildCount(); ++i) lNodes.push_back(lNode->GetChild(i));
      for (const std::string& lLine : PropertyLines(*lNode)) {
        lLines.push_back(std::string(lNode->GetName()) + ": " + lLine);
      }
      if (lNode->GetNodeAttribute()) {
        for (const std::string& lLine : PropertyLines(*lNode->GetNodeAttribute())) {
          lLines.push_back(std::string(lNode->GetName()) + " attribute: " + lLine);
        }
      }
      const KgeTVector lPre = lNode->GetPreRotation(0);
      const KgeTVector lPost = lNode->GetPostRotation(0);
      lLines.push_back(std::string(lNode->GetName()) + " offsets " + std::to_string(lPre[0]) +
                       " " + std::to_string(lPre[1]) + " " + std::to_string(lPre[2]) + " " +
                       std::to_string(lPost[0]) + " " + std::to_string(lPost[1]) + " " +
                       std::to_string(lPost[2]));
      for (int t = 0; t < lNode->GetTakeNodeCount(); ++t) {
        KFbxTakeNode* lTake = lNode->GetTakeNode(t);
        for (KFCurve* lCurve : {lTake->GetTransformRotationX(), lTake->GetTransformRotationY(),
                                lTake->GetTransformRotationZ()}) {
          if (!lCurve) continue;
          std::string lLine = std::string(lNode->GetName()) + " " + lTake->GetName() + " " +
                              std::to_string(lCurve->GetValue());
          for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
            lLine += " " + std::to_string(lCurve->KeyGetTime(k).Get()) + ":" +
                     std::to_string(lCurve->KeyGetValue(k));
          }
          lLines.push_back(lLine);
        }
      }
    }
    return lLines;
  }
};

// pA and pB agree to 1e-4 of their size (at least 1).
void ExpectSameMatrix(const KgeMatrix& pA, const KgeMatrix& pB, const std::string& pWhat) {
  for (int i = 0; i < 16; ++i) {
    const double lScale = std::max(1.0, std::fabs(pA.m[i]));
    EXPECT_NEAR(pA.m[i], pB.m[i], 1e-4 * lScale) << pWhat << " element " << i;
  }
}

TEST_F(Fbx5RotationOffsets, GlobalTransformsAndViewDirectionsComeBack) {
  BuildScene();
  const auto lBefore = Placements(*mScene);
  mScene->SetCurrentTake("Default");
  const std::vector<std::string> lValues = SceneValues();
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "offsets" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    EXPECT_EQ(SceneValues(), lValues) << "the write changed the scene";
    ASSERT_TRUE(Import(lName)) << mImportError;
    const auto lAfter = Placements(*mRead);
    ASSERT_EQ(lAfter.size(), lBefore.size());
    for (size_t i = 0; i < lBefore.size(); ++i) {
      ASSERT_EQ(lAfter[i].first, lBefore[i].first);
      ExpectSameMatrix(lAfter[i].second, lBefore[i].second, lBefore[i].first);
      // The direction a camera or light looks along, its node's X axis
      // (cameras) and -Y axis (lights), in the world.
      for (int lAxis : {0, 1}) {
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(lAfter[i].second.m[4 * lAxis + c], lBefore[i].second.m[4 * lAxis + c], 1e-4)
              << lBefore[i].first << " axis " << lAxis;
        }
      }
    }
    // The joints sit where the pre-rotations put them: joint2's (0, 1, 0)
    // turned 90 degrees about Z from joint1 at (1, 2, 3).
    KFbxNode* lJoint2 = Find(mRead->GetRootNode(), "joint2");
    ASSERT_NE(lJoint2, nullptr);
    const KgeMatrix& lGlobal = lJoint2->GetGlobalMatrix();
    EXPECT_NEAR(lGlobal.m[12], 0.0, 1e-4);
    EXPECT_NEAR(lGlobal.m[13], 2.0, 1e-4);
    EXPECT_NEAR(lGlobal.m[14], 3.0, 1e-4);
  }
}

TEST_F(Fbx5RotationOffsets, FoldedRotationsHoldAtEveryFrame) {
  // A node turned by a pre-rotation, its Z angle keyed linearly from 0 to
  // 90 degrees over 2 seconds. Folded at the keys alone the angles turn
  // otherwise between them: the writer resamples and says so. A
  // pre-rotation about the keyed axis folds exactly: no resampling.
  struct Case {
    const char* mName;
    KgeTVector mPre;
    bool mResampled;
  };
  const Case kCases[] = {{"tilted", KgeTVector(45.0, 0.0, 0.0, 0.0), true},
                         {"along", KgeTVector(0.0, 0.0, 30.0, 0.0), false}};
  for (const Case& lCase : kCases) {
    ASSERT_NO_FATAL_FAILURE(AddLinearTurn(lCase.mName, lCase.mPre, 2.0));
  }
  // Every frame of the take at 30 frames a second, and halfway between two.
  std::vector<double> lSeconds;
  for (int f = 0; f <= 60; ++f) lSeconds.push_back(f / 30.0);
  lSeconds.push_back(0.5 + 1.0 / 60.0);
  auto lPlacements = [&](KFbxScene& pScene, const char* pName) {
    std::vector<KgeMatrix> lMatrices;
    KFbxNode* lNode = Find(pScene.GetRootNode(), pName);
    EXPECT_NE(lNode, nullptr) << pName;
    if (!lNode) return lMatrices;
    pScene.SetCurrentTake("turn");
    for (double lTime : lSeconds) lMatrices.push_back(lNode->GetGlobalMatrixAtTime(Seconds(lTime)));
    return lMatrices;
  };
  std::vector<std::vector<KgeMatrix>> lBefore;
  for (const Case& lCase : kCases) lBefore.push_back(lPlacements(*mScene, lCase.mName));
  WarningCollector* lWarnings = new WarningCollector();
  ASSERT_TRUE(mManager->AdoptUserNotification(lWarnings));
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "frames" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    ASSERT_TRUE(Import(lName)) << mImportError;
    for (size_t c = 0; c < 2; ++c) {
      const auto lAfter = lPlacements(*mRead, kCases[c].mName);
      ASSERT_EQ(lAfter.size(), lBefore[c].size());
      // Exact at every frame; the half frame of a resampled rotation within
      // what linear steps of a frame give.
      const size_t lFrames = kCases[c].mResampled ? lSeconds.size() - 1 : lSeconds.size();
      for (size_t t = 0; t < lFrames; ++t) {
        ExpectSameMatrix(lAfter[t], lBefore[c][t],
                         std::string(kCases[c].mName) + " at " + std::to_string(lSeconds[t]));
      }
    }
  }
  for (const Case& lCase : kCases) {
    bool lNamed = false;
    for (const std::string& lText : lWarnings->Texts()) {
      lNamed = lNamed || lText.find(std::string("rotation of \"") + lCase.mName +
                                    "\" resampled at every frame") != std::string::npos;
    }
    EXPECT_EQ(lNamed, lCase.mResampled) << lCase.mName;
  }
}

// A resampled rotation steps by one frame of the scene's time mode, the
// 1,000 frames a second of mode 12 (which the rate table leaves out)
// included: a key at every frame from the first key to the last, and one at
// the last key.
TEST_F(Fbx5RotationOffsets, ResampledRotationsStepByTheFramesOfTheTimeMode) {
  ASSERT_NO_FATAL_FAILURE(AddLinearTurn("tilted", KgeTVector(45.0, 0.0, 0.0, 0.0), 0.1));
  struct Case {
    int mMode;
    kLongLong mFrame;  // ticks
    int mKeys;
  };
  // 0.1 second: 3 frames at 30 a second, 2.4 at 24, 100 at 1,000.
  const Case kCases[] = {{6, 1539538600, 4}, {11, 1924423250, 4}, {12, 46186158, 101}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE("mode " + std::to_string(lCase.mMode));
    mScene->GetGlobalTimeSettings().SetTimeMode(lCase.mMode);
    const std::string lName = "mode" + std::to_string(lCase.mMode) + ".fbx";
    ASSERT_TRUE(Export(lName, kFbx5Binary));
    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxNode* lRead = Find(mRead->GetRootNode(), "tilted");
    ASSERT_NE(lRead, nullptr);
    ASSERT_TRUE(lRead->SetCurrentTakeNode("turn"));
    const KFCurve* lKeys = lRead->GetCurrentTakeNode()->GetTransformRotationZ();
    ASSERT_NE(lKeys, nullptr);
    ASSERT_EQ(lKeys->KeyGetCount(), lCase.mKeys);
    for (int k = 0; k + 1 < lCase.mKeys; ++k) {
      EXPECT_EQ(lKeys->KeyGetTime(k).Get(), k * lCase.mFrame) << "key " << k;
    }
    EXPECT_EQ(lKeys->KeyGetTime(lCase.mKeys - 1), Seconds(0.1));
  }
}

TEST_F(Fbx5RotationOffsets, NoLimitsFieldCarriesAnOffset) {
  BuildScene();
  // One node whose offsets its transform does not apply: named.
  KFbxNode* lIdle = AddNode("idle");
  lIdle->SetPreRotation(0, KgeTVector(0.0, 0.0, 90.0, 0.0));
  WarningCollector* lWarnings = new WarningCollector();
  ASSERT_TRUE(mManager->AdoptUserNotification(lWarnings));
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "limits" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    const std::vector<TField> lMain = ReadSection(lName);
    for (const char* lModel : {"joint1", "joint2", "joint3", "eye", "spot", "idle"}) {
      const TField* lField = ModelOf(lMain, lModel);
      ASSERT_NE(lField, nullptr) << lModel;
      const TField* lLimits = One(lField->mBlock, "Limits");
      ASSERT_NE(lLimits, nullptr) << lModel;
      for (const TField& lLimit : lLimits->mBlock) {
        EXPECT_FALSE(lLimit.mName.size() > 1 && lLimit.mName[0] == 'R' &&
                     (lLimit.mName.find("Default") != std::string::npos ||
                      lLimit.mName.find("Axis") != std::string::npos))
            << lModel << " " << lLimit.mName;
      }
    }
  }
  bool lNamed = false;
  for (const std::string& lText : lWarnings->Texts()) {
    lNamed = lNamed || (lText.find("pre-rotation of \"idle\"") != std::string::npos);
  }
  EXPECT_TRUE(lNamed);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
