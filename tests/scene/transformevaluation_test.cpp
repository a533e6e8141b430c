// Node transform evaluation after every kind of change: a generated tree of
// five nodes (pivots, offsets, pre- and post-rotation, rotation orders,
// limits, inherit types, keys in two takes) is evaluated, changed one step at
// a time and evaluated again. After each step every global matrix (both
// pivot sets, untimed and at three times) and every local value must equal
// what a fresh tree given the same steps without evaluations in between
// gives: a result kept from before the step (a stale cache) shows as a
// difference. The results are also compared with a golden file that today's
// evaluation wrote (tests/data/model/evaluation.txt).
//
// After a deliberate change of evaluation results, write the golden files
// of the object-model tests anew from the build folder with
//   ZEVUDE_UPDATE_FIXTURES=1 ctest -C Debug -R '^(PropertyCensus|EventTrace|TransformEvaluation)\.'
// and review the difference with git diff tests/data/model/.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../core/golden_text.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgevector.h"
#include "core/base/ktime.h"
#include "core/engine/kproperty.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxlimits.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {
namespace {

using golden::Number;
using golden::Numbers;

constexpr kLongLong kFrame = KTIME_TICKS_PER_SECOND / 30;
enum { kA, kB, kC, kD, kE, kNodeCount };
const char* const kNames[kNodeCount] = {"A", "B", "C", "D", "E"};

struct Tree {
  KFbxNode* mNodes[kNodeCount];
  KFbxNode* operator[](int pIndex) const { return mNodes[pIndex]; }
};

KgeTVector Vec(double pX, double pY, double pZ) { return KgeTVector(pX, pY, pZ, 1); }

// The curve of channel pChannel ("T", "R", "S"), component pAxis (0 to 2) in
// the take named pTake of pNode.
KFCurve* Curve(KFbxNode* pNode, const char* pTake, const char* pChannel, int pAxis) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int i = 0; i < pNode->GetTakeNodeCount(); ++i) {
    if (std::string(pNode->GetTakeNodeName(i)) == pTake) {
      return pNode->GetTakeNode(i)->GetKFCurve("Transform", pChannel, kAxes[pAxis]);
    }
  }
  return nullptr;
}

// Adds a cubic key (pFrame, pValue) through KeyAdd, which announces it.
void AddKey(KFCurve* pCurve, int pFrame, float pValue) {
  ASSERT_NE(pCurve, nullptr);
  KFCurveKey lKey;
  lKey.Set(KTime(pFrame * kFrame), pValue);
  ASSERT_GE(pCurve->KeyAdd(KTime(pFrame * kFrame), lKey), 0);
}

// The tree before any step: A (root) with B and C, D under B, E under D.
Tree BuildTree(KZevUdeManager* pManager) {
  Tree lTree;
  for (int i = 0; i < kNodeCount; ++i) lTree.mNodes[i] = KFbxNode::Create(pManager, kNames[i]);
  KFbxNode* lA = lTree[kA];
  KFbxNode* lB = lTree[kB];
  KFbxNode* lC = lTree[kC];
  KFbxNode* lD = lTree[kD];
  KFbxNode* lE = lTree[kE];
  lA->AddChild(lB);
  lA->AddChild(lC);
  lB->AddChild(lD);
  lD->AddChild(lE);

  lA->SetLclTranslation(fbxDouble3(1, 2.1, 3));
  lA->SetLclRotation(fbxDouble3(10, 20, 30));
  lA->SetLclScaling(fbxDouble3(2, 2, 2));
  lA->SetRotationPivot(0, Vec(1, 0, 0));
  lA->SetScalingPivot(0, Vec(0, 1, 0));

  lB->SetLclTranslation(fbxDouble3(0, 5, 0));
  lB->SetLclRotation(fbxDouble3(0, 45, 0));
  lB->SetLclScaling(fbxDouble3(1, 2, 1));
  lB->SetRotationActive(true);
  lB->SetRotationOrder(0, eEULER_ZYX);
  lB->SetRotationOffset(0, Vec(0.5, 0, 0));
  lB->SetPreRotation(0, Vec(0, 0, 30));
  lB->SetPostRotation(0, Vec(15, 0, 0));
  lB->SetTransformInheritType(eINHERIT_RSrs);

  lC->SetLclTranslation(fbxDouble3(-3, 0, 1));
  lC->SetLclRotation(fbxDouble3(5, 0, 0));
  lC->SetScalingOffset(0, Vec(0, 0, 1));
  lC->GetLimits()->mTranslationLimits.SetActive(true);
  lC->GetLimits()->mTranslationLimits.SetLimitMaxActive(true, false, false);
  lC->GetLimits()->mTranslationLimits.SetLimitMax(Vec(-1, 0, 0));

  lD->SetLclTranslation(fbxDouble3(2, 0, 0));
  lD->SetLclRotation(fbxDouble3(0, 0, 90));
  lD->SetLclScaling(fbxDouble3(1, 1, 3));
  lD->SetTransformInheritType(eINHERIT_Rrs);
  lD->SetRotationActive(true);
  lD->SetRotationOrder(0, eEULER_XZY);

  lE->SetLclTranslation(fbxDouble3(0, 1, 0));
  lE->SetLclScaling(fbxDouble3(0.5, 0.5, 0.5));
  lE->SetRotationPivot(0, Vec(0, 0, 2));

  // Keys: a second take "Walk" on every node (a copy of the default take),
  // keys in it on A, B, D and E, keys in the default take of C; A and B
  // play "Walk".
  for (KFbxNode* lNode : lTree.mNodes) lNode->AddTakeNode("Walk");
  AddKey(Curve(lA, "Walk", "T", 0), 0, 1);
  AddKey(Curve(lA, "Walk", "T", 0), 30, 5);
  AddKey(Curve(lA, "Walk", "T", 0), 60, -2);
  AddKey(Curve(lB, "Walk", "R", 1), 0, 0);
  AddKey(Curve(lB, "Walk", "R", 1), 40, 90);
  AddKey(Curve(lD, "Walk", "S", 2), 10, 1);
  AddKey(Curve(lD, "Walk", "S", 2), 50, 4);
  AddKey(Curve(lE, "Walk", "T", 1), 0, 1);
  AddKey(Curve(lE, "Walk", "T", 1), 25, 3);
  AddKey(Curve(lC, "Default", "R", 2), 0, 0);
  AddKey(Curve(lC, "Default", "R", 2), 50, 180);
  lA->SetCurrentTakeNode("Walk");
  lB->SetCurrentTakeNode("Walk");
  return lTree;
}

void DestroyTree(Tree& pTree) {
  for (int i = kNodeCount - 1; i >= 0; --i) pTree[i]->Destroy();
}

struct Step {
  const char* mTitle;
  std::function<void(Tree&)> mApply;
};

// Every kind of change, one per step; each step's change applies to the
// tree as the earlier steps left it.
std::vector<Step> Steps() {
  return {
      {"B Lcl Translation through SetLclTranslation",
       [](Tree& t) { t[kB]->SetLclTranslation(fbxDouble3(0, 6, 1)); }},
      {"C Lcl Rotation through its public property",
       [](Tree& t) {
         KFbxProperty lProperty = t[kC]->FindProperty("Lcl Rotation");
         const fbxDouble3 lValue(5, 25, -10);
         lProperty.Set(&lValue, eFbxDouble3);
       }},
      {"A Lcl Scaling through its core property",
       [](Tree& t) {
         const KgeTVector lValue(1, 3, 1, 1);
         t[kA]->FindProperty("Lcl Scaling").GetKProperty()->SetValue(&lValue);
       }},
      {"D Lcl Translation through the core property's raw doubles",
       [](Tree& t) {
         const double lValues[3] = {4, 0.25, 0};
         t[kD]->FindProperty("Lcl Translation").GetKProperty()->SetAsDouble(lValues, 3);
       }},
      {"E Lcl Rotation through SetLclRotation", [](Tree& t) { t[kE]->SetLclRotation(fbxDouble3(30, 0, 60)); }},
      {"D rotation order of pivot set 0", [](Tree& t) { t[kD]->SetRotationOrder(0, eEULER_YZX); }},
      {"D rotation inactive", [](Tree& t) { t[kD]->SetRotationActive(false); }},
      {"B rotation pivot", [](Tree& t) { t[kB]->SetRotationPivot(0, Vec(0, 1, 1)); }},
      {"A scaling pivot", [](Tree& t) { t[kA]->SetScalingPivot(0, Vec(2, 0, 0)); }},
      {"C rotation offset", [](Tree& t) { t[kC]->SetRotationOffset(0, Vec(0, 0, -2)); }},
      {"E scaling offset", [](Tree& t) { t[kE]->SetScalingOffset(0, Vec(1, 1, 0)); }},
      {"B pre-rotation", [](Tree& t) { t[kB]->SetPreRotation(0, Vec(0, 60, 0)); }},
      {"B post-rotation", [](Tree& t) { t[kB]->SetPostRotation(0, Vec(0, 0, -20)); }},
      {"B pivot set 1: rotation pivot, pre-rotation and order",
       [](Tree& t) {
         t[kB]->SetRotationPivot(1, Vec(3, 0, 0));
         t[kB]->SetPreRotation(1, Vec(45, 0, 0));
         t[kB]->SetRotationOrder(1, eEULER_YXZ);
       }},
      {"C translation limit on the maximum of x",
       [](Tree& t) { t[kC]->GetLimits()->mTranslationLimits.SetLimitMax(Vec(-2.5, 0, 0)); }},
      {"D rotation limits",
       [](Tree& t) {
         KFbxLimits& lLimits = t[kD]->GetLimits()->mRotationLimits;
         lLimits.SetActive(true);
         lLimits.SetLimitMinActive(false, false, true);
         lLimits.SetLimitMaxActive(false, false, true);
         lLimits.SetLimitMin(Vec(0, 0, -30));
         lLimits.SetLimitMax(Vec(0, 0, 30));
       }},
      {"A scaling limit",
       [](Tree& t) {
         KFbxLimits& lLimits = t[kA]->GetLimits()->mScalingLimits;
         lLimits.SetActive(true);
         lLimits.SetLimitMaxActive(false, true, false);
         lLimits.SetLimitMax(Vec(0, 2, 0));
       }},
      {"D inherit type through the setter", [](Tree& t) { t[kD]->SetTransformInheritType(eINHERIT_RSrs); }},
      {"E InheritType through its property",
       [](Tree& t) {
         const int lValue = eINHERIT_Rrs;
         t[kE]->FindProperty("InheritType").Set(&lValue, eFbxEnum);
       }},
      {"D RotationOrder through its property (pivots untouched)",
       [](Tree& t) {
         const int lValue = eEULER_ZXY;
         t[kD]->FindProperty("RotationOrder").Set(&lValue, eFbxEnum);
       }},
      {"C RotationPivot property, then the pivots from the properties",
       [](Tree& t) {
         const fbxDouble3 lValue(1, 1, 0);
         t[kC]->FindProperty("RotationPivot").Set(&lValue, eFbxDouble3);
         t[kC]->UpdatePivotsAndLimitsFromProperties();
       }},
      {"D moves under C", [](Tree& t) { t[kC]->AddChild(t[kD]); }},
      {"E leaves D and becomes a root", [](Tree& t) { t[kD]->RemoveChild(t[kE]); }},
      {"E under B", [](Tree& t) { t[kB]->AddChild(t[kE]); }},
      {"A key value in Walk", [](Tree& t) { Curve(t[kA], "Walk", "T", 0)->KeySetValue(1, 7); }},
      {"B key added in Walk", [](Tree& t) { AddKey(Curve(t[kB], "Walk", "R", 1), 20, -30); }},
      {"D key removed in Walk", [](Tree& t) { Curve(t[kD], "Walk", "S", 2)->KeyRemove(0); }},
      {"C key time moved in Default", [](Tree& t) { Curve(t[kC], "Default", "R", 2)->KeySetTime(1, KTime(40 * kFrame)); }},
      {"A default value of Default T.Y", [](Tree& t) { Curve(t[kA], "Default", "T", 1)->SetValue(-4); }},
      {"E default value of Walk T.Y (keys keep the timed values)",
       [](Tree& t) { Curve(t[kE], "Walk", "T", 1)->SetValue(9); }},
      {"C plays Walk", [](Tree& t) { t[kC]->SetCurrentTakeNode("Walk"); }},
      {"A plays Default", [](Tree& t) { t[kA]->SetCurrentTakeNode("Default"); }},
      {"E gets take Run with keys and plays it",
       [](Tree& t) {
         t[kE]->AddTakeNode("Run");
         AddKey(Curve(t[kE], "Run", "R", 0), 0, 0);
         AddKey(Curve(t[kE], "Run", "R", 0), 30, 120);
         t[kE]->SetCurrentTakeNode("Run");
       }},
      {"E loses take Run", [](Tree& t) { t[kE]->RemoveTakeNode(2); }},
      {"B Lcl Rotation through SetLclRotation while it plays Walk",
       [](Tree& t) { t[kB]->SetLclRotation(fbxDouble3(0, 10, 10)); }},
      {"B's subtree resets pivot set 0", [](Tree& t) { t[kB]->ResetPivotSet(0); }},
  };
}

// One evaluation as text: the global matrix, then the local translation,
// rotation and scaling (limits applied).
std::string Evaluation(const KgeMatrix& pGlobal, const double* pT, const double* pR, const double* pS) {
  return "G=" + Numbers(pGlobal.m, 16) + " T=" + Numbers(pT, 3) + " R=" + Numbers(pR, 3) +
         " S=" + Numbers(pS, 3);
}

// Every evaluation of every node, keyed "<node> <kind>": untimed with pivot
// sets 0 and 1, at frames 0, 20 and 45 of each node's current take. Each
// node is evaluated after its ancestors, children after parents.
std::map<std::string, std::string> Evaluate(Tree& pTree) {
  std::map<std::string, std::string> lResults;
  for (int i = 0; i < kNodeCount; ++i) {
    KFbxNode* lNode = pTree[i];
    const std::string lName = kNames[i];
    for (int lSet = 0; lSet < 2; ++lSet) {
      const KgeMatrix lGlobal = lNode->GetGlobalMatrix(lSet);
      double lT[3], lR[3], lS[3];
      std::copy_n(lNode->GetDefaultLocalTranslation(), 3, lT);
      std::copy_n(lNode->GetDefaultLocalRotation(), 3, lR);
      std::copy_n(lNode->GetDefaultLocalScaling(), 3, lS);
      lResults[lName + " untimed set " + Number(lSet)] = Evaluation(lGlobal, lT, lR, lS);
    }
    for (int lFrame : {0, 20, 45}) {
      const KTime lTime(lFrame * kFrame);
      const KgeMatrix lGlobal = lNode->GetGlobalMatrixAtTime(lTime);
      double lT[3], lR[3], lS[3];
      std::copy_n(lNode->GetLocalTranslation(lTime), 3, lT);
      std::copy_n(lNode->GetLocalRotation(lTime), 3, lR);
      std::copy_n(lNode->GetLocalScaling(lTime), 3, lS);
      lResults[lName + " frame " + Number(lFrame)] = Evaluation(lGlobal, lT, lR, lS);
    }
  }
  return lResults;
}

std::string Joined(const std::map<std::string, std::string>& pResults) {
  std::string lText;
  for (const auto& lEntry : pResults) lText += lEntry.first + " " + lEntry.second + "\n";
  return lText;
}

class TransformEvaluation : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }
  KZevUdeManager* mManager = nullptr;
};

// The golden file lists every evaluation of the tree before the first step,
// then, after each step, the evaluations that step changed.
TEST_F(TransformEvaluation, EveryChangeGivesWhatAFreshTreeGives) {
  const std::vector<Step> lSteps = Steps();
  Tree lLive = BuildTree(mManager);
  std::map<std::string, std::string> lBefore = Evaluate(lLive);
  std::string lText =
      "# <node> <evaluation> G=<global matrix> T=<local translation> R=<rotation> S=<scaling>\n"
      "# before any step: every evaluation; after each step: those it changed\n" +
      Joined(lBefore);
  for (size_t s = 0; s < lSteps.size(); ++s) {
    SCOPED_TRACE(lSteps[s].mTitle);
    lSteps[s].mApply(lLive);
    const std::map<std::string, std::string> lAfter = Evaluate(lLive);

    Tree lFresh = BuildTree(mManager);
    for (size_t f = 0; f <= s; ++f) lSteps[f].mApply(lFresh);
    EXPECT_EQ(Joined(lAfter), Joined(Evaluate(lFresh)));
    DestroyTree(lFresh);

    lText += std::string("> ") + lSteps[s].mTitle + "\n";
    for (const auto& lEntry : lAfter) {
      if (lBefore[lEntry.first] != lEntry.second) lText += lEntry.first + " " + lEntry.second + "\n";
    }
    lBefore = lAfter;
  }
  DestroyTree(lLive);
  golden::ExpectGolden("model/evaluation.txt", lText);
}

// Evaluating the same tree twice in a row gives the same results (the
// returned storage is refilled, never left half-updated).
TEST_F(TransformEvaluation, RepeatedEvaluationIsStable) {
  Tree lTree = BuildTree(mManager);
  const std::string lFirst = Joined(Evaluate(lTree));
  EXPECT_EQ(Joined(Evaluate(lTree)), lFirst);
  // In reverse order: leaves first, then their ancestors.
  std::map<std::string, std::string> lReverse;
  for (int i = kNodeCount - 1; i >= 0; --i) {
    lReverse[kNames[i]] = Numbers(lTree[i]->GetGlobalMatrix().m, 16);
  }
  for (int i = 0; i < kNodeCount; ++i) {
    EXPECT_EQ(lReverse[kNames[i]], Numbers(lTree[i]->GetGlobalMatrix().m, 16)) << kNames[i];
  }
  DestroyTree(lTree);
}

// The global matrices at many times in one call are, bit for bit, those of a
// call per time: for every node and pivot set, before any step and after
// each (moving ancestors, keys, takes, pivots, limits, inherit types),
// including times before, between and after the keys.
TEST_F(TransformEvaluation, MatricesAtManyTimesAreThoseOfOneTimeAtATime) {
  const std::vector<Step> lSteps = Steps();
  Tree lTree = BuildTree(mManager);
  std::vector<KTime> lTimes;
  for (int lFrame : {-5, 0, 1, 7, 20, 21, 45, 90}) lTimes.push_back(KTime(lFrame * kFrame));
  const int lCount = static_cast<int>(lTimes.size());
  for (size_t s = 0; s <= lSteps.size(); ++s) {
    SCOPED_TRACE(s == 0 ? std::string("before any step") : lSteps[s - 1].mTitle);
    if (s > 0) lSteps[s - 1].mApply(lTree);
    for (int i = 0; i < kNodeCount; ++i) {
      for (int lSet = 0; lSet < 2; ++lSet) {
        std::vector<KgeMatrix> lMany(lTimes.size());
        lTree[i]->GetGlobalMatricesAtTimes(lTimes.data(), lCount, lMany.data(), lSet);
        for (int t = 0; t < lCount; ++t) {
          const KgeMatrix lOne = lTree[i]->GetGlobalMatrixAtTime(lTimes[static_cast<size_t>(t)], lSet);
          EXPECT_EQ(Numbers(lMany[static_cast<size_t>(t)].m, 16), Numbers(lOne.m, 16))
              << kNames[i] << " set " << lSet << " time " << t;
        }
      }
    }
  }
  // Nothing is asked of null pointers or an empty run.
  KgeMatrix lUntouched;
  lUntouched.SetIdentity();
  lUntouched.m[12] = 5.0;
  lTree[kE]->GetGlobalMatricesAtTimes(nullptr, 3, &lUntouched);
  lTree[kE]->GetGlobalMatricesAtTimes(lTimes.data(), 0, &lUntouched);
  lTree[kE]->GetGlobalMatricesAtTimes(lTimes.data(), 1, nullptr);
  EXPECT_EQ(lUntouched.m[12], 5.0);
  DestroyTree(lTree);
}

// The local values in the caller's storage are, bit for bit, those the
// node's own storage gets, with and without limits, before any step and
// after each; and that storage, held from another time, is left as it was.
TEST_F(TransformEvaluation, LocalValuesInTheCallersStorageAreTheNodesOwn) {
  const std::vector<Step> lSteps = Steps();
  Tree lTree = BuildTree(mManager);
  for (size_t s = 0; s <= lSteps.size(); ++s) {
    SCOPED_TRACE(s == 0 ? std::string("before any step") : lSteps[s - 1].mTitle);
    if (s > 0) lSteps[s - 1].mApply(lTree);
    for (int i = 0; i < kNodeCount; ++i) {
      for (int lFrame : {-5, 0, 7, 21, 90}) {
        for (const bool lLimits : {true, false}) {
          const KTime lTime(lFrame * kFrame);
          const double* lHeld = lTree[i]->GetLocalTranslation(KTime(45 * kFrame));
          const std::string lHeldBefore = Numbers(lHeld, 3);
          double lValues[9];
          lTree[i]->GetLocalTRSValues(lTime, lValues, lLimits);
          EXPECT_EQ(Numbers(lHeld, 3), lHeldBefore) << kNames[i];
          EXPECT_EQ(Numbers(lValues, 3), Numbers(lTree[i]->GetLocalTranslation(lTime, lLimits), 3))
              << kNames[i] << " frame " << lFrame << " limits " << lLimits;
          EXPECT_EQ(Numbers(lValues + 3, 3), Numbers(lTree[i]->GetLocalRotation(lTime, lLimits), 3))
              << kNames[i] << " frame " << lFrame << " limits " << lLimits;
          EXPECT_EQ(Numbers(lValues + 6, 3), Numbers(lTree[i]->GetLocalScaling(lTime, lLimits), 3))
              << kNames[i] << " frame " << lFrame << " limits " << lLimits;
        }
      }
    }
  }
  lTree[kE]->GetLocalTRSValues(KTime(0), nullptr);  // nothing asked of a null pointer
  DestroyTree(lTree);
}

// The transform channel pChannel ("T", "R", "S") of the take named pTake.
KFCurveNode* Channel(KFbxNode* pNode, const char* pTake, const char* pChannel) {
  for (int i = 0; i < pNode->GetTakeNodeCount(); ++i) {
    if (std::string(pNode->GetTakeNodeName(i)) != pTake) continue;
    KFCurveNode* lRoot = pNode->GetTakeNode(i)->GetKFCurveNode();
    KFCurveNode* lTransform = lRoot ? lRoot->Get(lRoot->FindChildIndexByName("Transform")) : nullptr;
    return lTransform ? lTransform->Get(lTransform->FindChildIndexByName(pChannel)) : nullptr;
  }
  return nullptr;
}

TEST_F(TransformEvaluation, ManyTimesFollowChannelsOfEveryShape) {
  // Simple channels (three curves) are read curve by curve; a channel with a
  // layer after it, with quaternion interpolation or with a curve of its own
  // must still give what one time at a time gives.
  Tree lTree = BuildTree(mManager);
  for (KFbxNode* lNode : lTree.mNodes) lNode->SetCurrentTakeNode("Walk");
  KFCurveNode* lLayered = Channel(lTree[kA], "Walk", "T");
  ASSERT_NE(lLayered, nullptr);
  KFCurveNode* lLayer = lLayered->CreateLayer(1);
  ASSERT_NE(lLayer, nullptr);
  AddKey(lLayer->Get(lLayer->FindChildIndexByName("Y"))->GetKFCurve(), 5, 2);
  AddKey(lLayer->Get(lLayer->FindChildIndexByName("Y"))->GetKFCurve(), 35, -6);
  KFCurveNode* lQuaternion = Channel(lTree[kB], "Walk", "R");
  ASSERT_NE(lQuaternion, nullptr);
  AddKey(Curve(lTree[kB], "Walk", "R", 0), 0, 10);
  AddKey(Curve(lTree[kB], "Walk", "R", 0), 40, 170);
  AddKey(Curve(lTree[kB], "Walk", "R", 2), 0, -30);
  AddKey(Curve(lTree[kB], "Walk", "R", 2), 40, 60);
  lQuaternion->SetQuaternionInterpolate(true);
  std::vector<KTime> lTimes;
  for (int lFrame : {-5, 0, 3, 17, 20, 33, 40, 70}) lTimes.push_back(KTime(lFrame * kFrame));
  const int lCount = static_cast<int>(lTimes.size());
  for (int i = 0; i < kNodeCount; ++i) {
    std::vector<KgeMatrix> lMany(lTimes.size());
    lTree[i]->GetGlobalMatricesAtTimes(lTimes.data(), lCount, lMany.data());
    for (int t = 0; t < lCount; ++t) {
      const KgeMatrix lOne = lTree[i]->GetGlobalMatrixAtTime(lTimes[static_cast<size_t>(t)]);
      EXPECT_EQ(Numbers(lMany[static_cast<size_t>(t)].m, 16), Numbers(lOne.m, 16)) << kNames[i] << " time " << t;
    }
  }
  DestroyTree(lTree);
}

TEST_F(TransformEvaluation, ManyTimesLeaveTheOneTimeStorageAsItWas) {
  // A writer samples every node at many times: what GetGlobalMatrixAtTime
  // returned earlier still holds its result afterwards.
  Tree lTree = BuildTree(mManager);
  const KTime lTime(12 * kFrame);
  const KgeMatrix& lStored = lTree[kE]->GetGlobalMatrixAtTime(lTime);
  const std::string lBefore = Numbers(lStored.m, 16);
  const KTime lOthers[3] = {KTime(0), KTime(30 * kFrame), KTime(50 * kFrame)};
  KgeMatrix lOut[3];
  for (int i = 0; i < kNodeCount; ++i) lTree[i]->GetGlobalMatricesAtTimes(lOthers, 3, lOut);
  EXPECT_EQ(Numbers(lStored.m, 16), lBefore);
  DestroyTree(lTree);
}

}  // namespace
}  // namespace zevude_2006_11_1
