// Kept untimed global placements: after any change between two
// evaluations, every node's untimed global transform (both pivot sets) must
// equal what a fresh tree given the same changes, never evaluated before,
// gives. The changes here are the ones the evaluation golden test does not
// make: curve nodes taken away, takes replaced, transform data written
// through references handed out earlier, silent stores, destroyed parents,
// writes into returned storage, chains deeper than the fixed room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxlimits.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {
namespace {

KgeTVector V(double pX, double pY, double pZ) { return KgeTVector(pX, pY, pZ, 1); }

using Nodes = std::vector<KFbxNode*>;

// A chain root - a - b - c and a second child d of a; every node moved,
// turned and scaled, some with pivots. Only c's default take is made.
Nodes Build(KZevUdeManager* pManager) {
  Nodes lNodes;
  for (const char* lName : {"root", "a", "b", "c", "d"}) {
    lNodes.push_back(KFbxNode::Create(pManager, lName));
  }
  lNodes[0]->AddChild(lNodes[1]);
  lNodes[1]->AddChild(lNodes[2]);
  lNodes[2]->AddChild(lNodes[3]);
  lNodes[1]->AddChild(lNodes[4]);
  for (size_t i = 0; i < lNodes.size(); ++i) {
    const double k = static_cast<double>(i) + 1;
    lNodes[i]->SetLclTranslation(fbxDouble3(k, -0.5 * k, 0.1 * k));
    lNodes[i]->SetLclRotation(fbxDouble3(10 * k, 5, -3 * k));
    lNodes[i]->SetLclScaling(fbxDouble3(1, 1 + 0.1 * k, 1));
  }
  lNodes[1]->SetRotationPivot(0, V(0, 1, 0));
  lNodes[2]->SetTransformInheritType(eINHERIT_RSrs);
  lNodes[2]->SetPreRotation(1, V(0, 30, 0));
  lNodes[3]->GetDefaultTakeNode()->GetKFCurveNode();
  return lNodes;
}

// Every node's untimed global matrices, pivot sets 0 and 1, as text.
std::string Evaluate(const Nodes& pNodes, bool pDeepestFirst) {
  std::string lText;
  for (size_t n = 0; n < pNodes.size(); ++n) {
    KFbxNode* lNode = pNodes[pDeepestFirst ? pNodes.size() - 1 - n : n];
    for (int lSet = 0; lSet < 2; ++lSet) {
      const KgeMatrix lMatrix = lNode->GetGlobalMatrix(lSet);
      char lValue[40];
      lText += std::string(lNode->GetName()) + " " + std::to_string(lSet) + ":";
      for (double lElement : lMatrix.m) {
        std::snprintf(lValue, sizeof lValue, " %a", lElement);
        lText += lValue;
      }
      lText += "\n";
    }
  }
  return lText;
}

// What a change may hand from its preparation to its application.
struct Held {
  KFbxNodeTransformData* mData = nullptr;
  KFbxLimitBlock* mBlock = nullptr;
};

struct Change {
  const char* mTitle;
  std::function<void(KZevUdeManager*, Nodes&, Held&)> mApply;
  // Runs before the live tree's first evaluations (and on the fresh tree
  // right before mApply); may be empty.
  std::function<void(Nodes&, Held&)> mPrepare = nullptr;
};


// The curve of channel pChannel, axis pAxis, of pNode's default take.
KFCurve* DefaultCurve(KFbxNode* pNode, const char* pChannel, const char* pAxis) {
  return pNode->GetDefaultTakeNode()->GetKFCurve("Transform", pChannel, pAxis);
}

std::vector<Change> Changes() {
  return {
      {"a translation through a waiting take",
       [](KZevUdeManager*, Nodes& t, Held&) { t[1]->SetLclTranslation(fbxDouble3(0.3, 0, 2)); }},
      {"a curve default of a made take",
       [](KZevUdeManager*, Nodes& t, Held&) { DefaultCurve(t[3], "R", "Y")->SetValue(33); }},
      {"the T channel node taken out of b's take (the property counts again)",
       [](KZevUdeManager*, Nodes& t, Held&) {
         DefaultCurve(t[2], "T", "X")->SetValue(40);
         KFCurveNode* lTransform = t[2]->GetDefaultTakeNode()->GetKFCurveNode()->Get(0);
         lTransform->Delete(lTransform->FindChildIndexByName("T"));
       }},
      {"an axis curve replaced",
       [](KZevUdeManager*, Nodes& t, Held&) {
         KFCurveNode* lY = t[1]->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Transform/S/Y");
         KFCurve* lCurve = KFCurveCreate();
         lCurve->SetValue(5);
         lY->SetKFCurve(lCurve);
       }},
      {"a channel renamed",
       [](KZevUdeManager*, Nodes& t, Held&) {
         t[3]->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Transform/R")->SetName("Q");
       }},
      {"b takes a's takes and values",
       [](KZevUdeManager*, Nodes& t, Held&) {
         t[1]->SetLclScaling(fbxDouble3(3, 1, 1));
         *t[2] = *t[1];
       }},
      {"transform data written through a reference handed out before",
       [](KZevUdeManager*, Nodes&, Held& pHeld) { pHeld.mData->SetRotationOffset(V(0, 0, 4)); },
       [](Nodes& t, Held& pHeld) { pHeld.mData = &t[1]->GetTransformData(); }},
      {"a limit block written through a pointer handed out before",
       [](KZevUdeManager*, Nodes&, Held& pHeld) {
         pHeld.mBlock->SetActive(true);
         pHeld.mBlock->SetMaximumActive(false, true, false);
         pHeld.mBlock->mMaximum.y = 0.5;
       },
       [](Nodes& t, Held& pHeld) {
         pHeld.mBlock = t[0]->GetLimits()->mScalingLimits.GetLimitBlock();
       }},
      {"b's inherit type stored without events",
       [](KZevUdeManager*, Nodes& t, Held&) {
         t[2]->GetNodeInternal()->InheritType().StoreValue(eINHERIT_Rrs);
       }},
      {"d's inherit type through its property",
       [](KZevUdeManager*, Nodes& t, Held&) {
         const int lValue = eINHERIT_Rrs;
         t[4]->FindProperty("InheritType").Set(&lValue, eFbxEnum);
       }},
      {"pivot set 1 selected into b's data",
       [](KZevUdeManager*, Nodes& t, Held&) { t[2]->SelectPivotSet(1); }},
      {"pivot set 1 of a written", [](KZevUdeManager*, Nodes& t, Held&) {
         t[1]->SetScalingPivot(1, V(1, 2, 3));
       }},
      {"transform defaults reset on the root",
       [](KZevUdeManager*, Nodes& t, Held&) { t[0]->ResetTransformDefaults(); }},
      {"a destroyed: b and d become roots",
       [](KZevUdeManager*, Nodes& t, Held&) {
         t[1]->Destroy();
         t.erase(t.begin() + 1);
       }},
      {"the returned matrix of a written by the caller",
       [](KZevUdeManager*, Nodes& t, Held&) {
         KgeMatrix& lMatrix = t[1]->GetGlobalMatrix();
         std::memset(lMatrix.m, 0, sizeof lMatrix.m);
       }},
      {"rotation limits of c through the limit view",
       [](KZevUdeManager*, Nodes& t, Held&) {
         KFbxLimits& lLimits = t[3]->GetLimits()->mRotationLimits;
         lLimits.SetActive(true);
         lLimits.SetLimitMaxActive(true, true, true);
         lLimits.SetLimitMax(V(1, 1, 1));
       }},
      {"c's Lcl Rotation property removed from its curves",
       [](KZevUdeManager*, Nodes& t, Held&) {
         t[3]->RemoveAllCurveBindings();
         DefaultCurve(t[3], "R", "X")->SetValue(-80);
       }},
  };
}

TEST(TransformCache, EveryChangeGivesWhatAFreshTreeGives) {
  const std::vector<Change> lChanges = Changes();
  for (int lOrder = 0; lOrder < 2; ++lOrder) {
    for (size_t c = 0; c < lChanges.size(); ++c) {
      SCOPED_TRACE(std::string(lChanges[c].mTitle) + (lOrder ? ", deepest first" : ""));
      const Change& lChange = lChanges[c];
      KZevUdeManager* lManager = CreateKZevUdeManager();
      Nodes lLive = Build(lManager);
      Held lHeld;
      if (lChange.mPrepare) lChange.mPrepare(lLive, lHeld);
      Evaluate(lLive, lOrder == 1);
      Evaluate(lLive, lOrder == 0);
      lChange.mApply(lManager, lLive, lHeld);
      const std::string lAfter = Evaluate(lLive, lOrder == 1);
      lManager->Destroy();

      KZevUdeManager* lFreshManager = CreateKZevUdeManager();
      Nodes lFresh = Build(lFreshManager);
      Held lFreshHeld;
      if (lChange.mPrepare) lChange.mPrepare(lFresh, lFreshHeld);
      lChange.mApply(lFreshManager, lFresh, lFreshHeld);
      EXPECT_EQ(lAfter, Evaluate(lFresh, lOrder == 1));
      lFreshManager->Destroy();
    }
  }
}

// Each manager keeps its results under its own clock: edits of one
// manager's nodes, curves and takes leave what another manager kept valid,
// and its own edits make it stale.
TEST(TransformCache, EditsOfOneManagerLeaveAnotherManagersResultsKept) {
  KZevUdeManager* lFirst = CreateKZevUdeManager();
  KZevUdeManager* lSecond = CreateKZevUdeManager();
  const Nodes lKept = Build(lFirst);
  const Nodes lEdited = Build(lSecond);
  KTransformCacheClock& lClock = lFirst->GetTransformCacheClock();
  const std::string lBefore = Evaluate(lKept, false);
  const uint64_t lGeneration = lClock.Generation();

  lEdited[1]->SetLclTranslation(fbxDouble3(5, 5, 5));
  lEdited[2]->SetRotationPivot(0, V(1, 2, 3));
  lEdited[3]->GetDefaultTakeNode()->GetTransformTranslationX()->SetValue(42);
  lEdited[4]->AddTakeNode("Take 001");
  lEdited[0]->RemoveChild(lEdited[1]);
  Evaluate(lEdited, false);
  EXPECT_EQ(lClock.Generation(), lGeneration);
  EXPECT_EQ(Evaluate(lKept, false), lBefore);

  lKept[3]->GetDefaultTakeNode()->GetTransformTranslationX()->SetValue(42);
  EXPECT_NE(lClock.Generation(), lGeneration);
  EXPECT_NE(Evaluate(lKept, false), lBefore);
  lFirst->Destroy();
  lSecond->Destroy();
}

// A chain deeper than the room held without allocation evaluates as a
// short one does, before and after a change at its top.
TEST(TransformCache, DeepChainsGiveTheSameResults) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  std::vector<KFbxNode*> lChain;
  for (int i = 0; i < 150; ++i) {
    KFbxNode* lNode = KFbxNode::Create(lManager, ("n" + std::to_string(i)).c_str());
    lNode->SetLclTranslation(fbxDouble3(1, 0, 0));
    lNode->SetLclRotation(fbxDouble3(0, 0, 2.4));
    if (!lChain.empty()) lChain.back()->AddChild(lNode);
    lChain.push_back(lNode);
  }
  // The same placement computed by hand: each level turns 2.4 degrees (as
  // the curves hold it, a float) more and moves one unit along its parent's
  // x.
  auto lExpected = [](int pDepth, double pFirstX) {
    double lX = 0, lY = 0;
    const double lTurn = static_cast<float>(2.4);
    for (int i = 0; i <= pDepth; ++i) {
      const double lAngle = lTurn * i * 3.14159265358979323846 / 180.0;
      const double lStep = i == 0 ? pFirstX : 1.0;
      lX += lStep * std::cos(lAngle);
      lY += lStep * std::sin(lAngle);
    }
    return std::make_pair(lX, lY);
  };
  for (int lRound = 0; lRound < 2; ++lRound) {
    for (int lDepth : {149, 100, 63, 64, 65, 10}) {
      const KgeMatrix& lMatrix = lChain[static_cast<size_t>(lDepth)]->GetGlobalMatrix();
      const auto lXY = lExpected(lDepth, lRound == 0 ? 1.0 : 7.0);
      EXPECT_NEAR(lMatrix.m[12], lXY.first, 1e-9 * lDepth) << lDepth;
      EXPECT_NEAR(lMatrix.m[13], lXY.second, 1e-9 * lDepth) << lDepth;
    }
    lChain[0]->SetLclTranslation(fbxDouble3(7, 0, 0));
  }
  lManager->Destroy();
}

}  // namespace
}  // namespace zevude_2006_11_1
