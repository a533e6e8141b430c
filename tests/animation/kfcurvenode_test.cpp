#include "animation/curvenodes/kfcurvenode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "animation/curves/kfcurve.h"
#include "core/base/krotation.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

// "Defaults" -> "Transform" -> "T", "R", "S" -> "X", "Y", "Z".
std::unique_ptr<KFCurveNode> TakeRoot() {
  std::unique_ptr<KFCurveNode> lRoot(KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr)));
  lRoot->Add(Transform());
  return lRoot;
}

TEST(CurveNodeTree, AddRemoveDeleteAndLookups) {
  std::unique_ptr<KFCurveNode> lRoot(KFCurveNodeCreate("Root", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lA = Leaf("a");
  KFCurveNode* lB = Leaf("B", 0, Type("Visibility"));
  EXPECT_EQ(lRoot->Add(lA), 0);
  EXPECT_EQ(lRoot->Add(lB), 1);
  EXPECT_EQ(lA->GetParent(), lRoot.get());
  EXPECT_EQ(lRoot->GetCount(), 2);
  EXPECT_EQ(lRoot->Get(2), nullptr);
  EXPECT_EQ(lRoot->Get(-1), nullptr);
  EXPECT_EQ(lRoot->FindChildIndexByName("A"), 0);
  EXPECT_EQ(lRoot->FindChildIndexByName("c"), -1);
  EXPECT_EQ(lRoot->FindChildByDataType(Type("Visibility")), lB);
  EXPECT_EQ(lRoot->GetChildIndex(lB), 1);
  // A node cannot become its own descendant.
  EXPECT_EQ(lA->Add(lRoot.get()), -1);
  EXPECT_EQ(lRoot->Add(lRoot.get()), -1);

  // FindOrCreate reuses by name and appends otherwise.
  EXPECT_EQ(lRoot->FindOrCreate("b", false), lB);
  KFCurveNode* lC = lRoot->FindOrCreate("c", true);
  ASSERT_NE(lC, nullptr);
  EXPECT_NE(lC->GetKFCurve(), nullptr);
  EXPECT_EQ(lRoot->GetCount(), 3);

  // InsertSorted puts a node before the first name not below its own.
  KFCurveNode* lAb = Leaf("Ab");
  EXPECT_EQ(lRoot->InsertSorted(lAb), 1);
  lAb->SetParent(lRoot.get());

  lRoot->Remove(0);
  EXPECT_EQ(lA->GetParent(), nullptr);
  EXPECT_EQ(lRoot->GetCount(), 3);
  delete lA;
  lRoot->DetachChild(lC);
  EXPECT_EQ(lRoot->GetCount(), 2);
  delete lC;
  lRoot->DeleteChild(lB);
  EXPECT_EQ(lRoot->GetCount(), 1);
  // Deleting a child takes it out of its parent.
  delete lAb;
  EXPECT_EQ(lRoot->GetCount(), 0);
}

TEST(CurveNodeTree, FindByNameAliasesAndDepthFirstHits) {
  std::unique_ptr<KFCurveNode> lRoot = TakeRoot();
  KFCurveNode* lTransform = lRoot->Get(0);
  KFCurveNode* lT = lTransform->Get(0);
  KFCurveNode* lR = lTransform->Get(1);
  lT->SetName("Translation");

  // "T" finds the translation node by its data type, whatever its name.
  EXPECT_EQ(lRoot->FindByName("T"), lT);
  // Lower case compares by name only.
  EXPECT_EQ(lRoot->FindByName("t"), nullptr);
  EXPECT_EQ(lRoot->FindByName("r"), lR);
  char lPath[] = "Transform/R/Y";
  EXPECT_EQ(lRoot->FindByName(lPath), lR->Get(1));
  EXPECT_STREQ(lPath, "Transform/R/Y");
  EXPECT_EQ(lRoot->FindByName("Missing/R/Y"), nullptr);
  EXPECT_EQ(lRoot->FindByName("Transform/Q/Y"), nullptr);
  // A name two levels down is found from the top: translation's X first.
  EXPECT_EQ(lTransform->FindByName("X"), lT->Get(0));
  EXPECT_EQ(lRoot->FindByName(nullptr), nullptr);
  EXPECT_EQ(lRoot->FindByDataType(Type("Lcl Scaling")), lTransform->Get(2));
  EXPECT_EQ(lRoot->FindByDataType(nullptr), nullptr);

  KFCurve* lTc[3] = {};
  KFCurve* lRc[3] = {};
  KFCurve* lSc[3] = {};
  EXPECT_TRUE(lTransform->GetTransformCurves(lTc, lRc, lSc));
  EXPECT_EQ(lRc[2], lR->Get(2)->GetKFCurve());
  lR->Get(1)->SetKFCurve(nullptr);
  EXPECT_FALSE(lTransform->GetTransformCurves(lTc, lRc, lSc));
}

TEST(CurveNodeEuler, ClosestSolutionAndNearestAngle) {
  const int kXYZ[3] = {0, 1, 2};
  double lOut[3];
  const double lNew1[3] = {190, 160, 210};
  const double lRef1[3] = {10, 20, 30};
  EXPECT_TRUE(ChooseClosestEulerSolution(lOut, lNew1, lRef1, kXYZ));
  EXPECT_DOUBLE_EQ(lOut[0], 10);
  EXPECT_DOUBLE_EQ(lOut[1], 20);
  EXPECT_DOUBLE_EQ(lOut[2], 30);

  // At the gimbal lock the first and last angles move halfway each.
  const double lNew2[3] = {0, 90, 0};
  const double lRef2[3] = {10, 90, 30};
  EXPECT_FALSE(ChooseClosestEulerSolution(lOut, lNew2, lRef2, kXYZ));
  EXPECT_DOUBLE_EQ(lOut[0], 20);
  EXPECT_DOUBLE_EQ(lOut[1], 90);
  EXPECT_DOUBLE_EQ(lOut[2], 20);

  EXPECT_DOUBLE_EQ(NearestEquivalentAngle(190, 10), 190);
  EXPECT_DOUBLE_EQ(NearestEquivalentAngle(350, 0), -10);
  EXPECT_DOUBLE_EQ(NearestEquivalentAngle(-725, 0), -5);

  // The order object reads its axis triple; spheric copies the angles.
  EXPECT_TRUE(KFbxEulerOrder(KFbxEulerOrder::eOrderXYZ).ChooseClosestEulerSolution(lOut, lNew1, lRef1));
  EXPECT_FALSE(KFbxEulerOrder(12).ChooseClosestEulerSolution(lOut, lNew1, lRef1));
  EXPECT_DOUBLE_EQ(lOut[0], 190);
  // The odd codes use the axes of the even code below them.
  double lOdd[3];
  double lEven[3];
  KFbxEulerOrder(9).ChooseClosestEulerSolution(lOdd, lNew1, lRef2);
  KFbxEulerOrder(8).ChooseClosestEulerSolution(lEven, lNew1, lRef2);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(lOdd[i], lEven[i]);
}

TEST(CurveNodeLayers, SetLayerTypeAddsAndRemovesW) {
  std::unique_ptr<KFCurveNode> lNode(Vector("R", Type("Lcl Rotation"), 0, 0, 0, 0));
  lNode->SetLayerType(eKFCurveNodeLayerQuaternion);
  ASSERT_EQ(lNode->GetCount(), 4);
  EXPECT_STREQ(lNode->Get(3)->GetName(), "W");
  EXPECT_EQ(lNode->Get(3)->GetDataType(), Type("Number"));
  ASSERT_NE(lNode->Get(3)->GetKFCurve(), nullptr);
  lNode->SetLayerType(eKFCurveNodeLayerQuaternion);
  EXPECT_EQ(lNode->GetCount(), 4);
  lNode->SetLayerType(eKFCurveNodeLayerRotation);
  EXPECT_EQ(lNode->GetCount(), 3);
  EXPECT_EQ(lNode->GetLayerType(), eKFCurveNodeLayerRotation);
  // A node without children gets no "W".
  std::unique_ptr<KFCurveNode> lLone(KFCurveNodeCreate("Q", static_cast<KDataType*>(nullptr), 4));
  EXPECT_EQ(lLone->GetCount(), 0);
  EXPECT_EQ(lLone->GetLayerType(), 4);
}

std::vector<int> ChainIds(KFCurveNode* pNode) {
  std::vector<int> lIds;
  for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->GetNextLayer()) {
    lIds.push_back(lNode->GetLayerID());
  }
  return lIds;
}

TEST(CurveNodeLayers, InsertLayerKeepsTheChainSorted) {
  std::unique_ptr<KFCurveNode> lNode(Vector("S", Type("Lcl Scaling"), 3, 2, 2, 2));
  lNode->InsertLayer(0);
  EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0}));
  lNode->InsertLayer(5);
  lNode->InsertLayer(3);
  EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 3, 5}));
  lNode->InsertLayer(5);
  EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 3, 5}));

  // A new layer holds the identity values, owned by the base.
  KFCurveNode* lLayer = lNode->FindLayer(3);
  ASSERT_NE(lLayer, nullptr);
  EXPECT_EQ(lLayer->GetLayerOwner(), lNode.get());
  EXPECT_EQ(lLayer->Get(1)->GetLayerOwner(), lNode->Get(1));
  EXPECT_EQ(lLayer->Get(1)->GetLayerID(), 3);
  EXPECT_FLOAT_EQ(lLayer->Get(1)->GetKFCurve()->GetValue(), 1.0f);
  EXPECT_STREQ(lLayer->Get(1)->GetName(), "Y");
  EXPECT_EQ(lNode->FindLayer(4), nullptr);
  EXPECT_EQ(lNode->KeyGetCount(true), 0);
}

TEST(CurveNodeLayers, SyncLayersFromDeletesAndCopies) {
  std::unique_ptr<KFCurveNode> lSource(Vector("T", Type("Lcl Translation"), 1, 1, 2, 3));
  lSource->InsertLayer(2);
  Keys(lSource->FindLayer(2)->Get(0)->GetKFCurve(), {{0.0, 7.0f}, {1.0, 8.0f}});
  std::unique_ptr<KFCurveNode> lTarget(Vector("T", Type("Lcl Translation"), 1, 0, 0, 0));
  lTarget->InsertLayer(1);
  lTarget->InsertLayer(2);
  lTarget->SyncLayersFrom(lSource.get());
  EXPECT_EQ(ChainIds(lTarget.get()), (std::vector<int>{0, 2}));
  EXPECT_EQ(lTarget->FindLayer(2)->Get(0)->GetKFCurve()->KeyGetCount(), 2);
  // The source keeps its curves when they are copied.
  EXPECT_EQ(lSource->FindLayer(2)->Get(0)->GetKFCurve()->KeyGetCount(), 2);

  // A source without layers removes the target's chain.
  std::unique_ptr<KFCurveNode> lBare(Vector("T", Type("Lcl Translation"), 1, 0, 0, 0));
  lTarget->SyncLayersFrom(lBare.get());
  EXPECT_EQ(ChainIds(lTarget.get()), (std::vector<int>{0}));
}

TEST(CurveNodeTimeWarp, SharedWarpOutlivesItsFirstUser) {
  KFCurveNode* lWarp = Leaf("Warp", 2.0f, Type("TimeWarp"));
  std::unique_ptr<KFCurveNode> lFirst(Leaf("a"));
  std::unique_ptr<KFCurveNode> lSecond(Leaf("b"));
  EXPECT_TRUE(lFirst->SetTimeWarp(lWarp));
  EXPECT_TRUE(lSecond->SetTimeWarp(lWarp));
  EXPECT_EQ(lWarp->GetReferenceCount(), 2);
  EXPECT_TRUE(lFirst->SetTimeWarp(nullptr));
  EXPECT_EQ(lWarp->GetReferenceCount(), 1);
  EXPECT_EQ(lSecond->GetTimeWarp(), lWarp);
  // The last release deletes it (the sanitizer sees any leak or reuse).
  lSecond.reset();
}

// A warp that sits inside a tree while nodes elsewhere use it: the tree's
// end (its root deleted, Delete, DeleteChild, Clear) only unlinks it, and the
// last user deletes it. Run under the sanitizer, a freed warp shows at once.
TEST(CurveNodeTimeWarp, WarpInsideATreeLivesAsLongAsItsUsers) {
  enum Ending { eDeleteRoot, eDeleteIndex, eDeleteChild, eClear };
  for (Ending lEnding : {eDeleteRoot, eDeleteIndex, eDeleteChild, eClear}) {
    SCOPED_TRACE(static_cast<int>(lEnding));
    std::unique_ptr<KFCurveNode> lUser(Leaf("user"));
    std::unique_ptr<KFCurveNode> lSecondUser(Leaf("second"));
    KFCurveNode* lRoot = KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr));
    KFCurveNode* lHolder = KFCurveNodeCreate("Holder", static_cast<KDataType*>(nullptr));
    lRoot->Add(lHolder);
    KFCurveNode* lWarp = Leaf("Warp", 2.0f, Type("TimeWarp"));
    lWarp->Add(Leaf("Inner", 3.0f));
    ASSERT_EQ(lHolder->Add(lWarp), 0);
    ASSERT_TRUE(lUser->SetTimeWarp(lWarp));
    ASSERT_TRUE(lSecondUser->SetTimeWarp(lWarp));
    switch (lEnding) {
      case eDeleteRoot: delete lRoot; lRoot = nullptr; break;
      case eDeleteIndex: lHolder->Delete(0); break;
      case eDeleteChild: lHolder->DeleteChild(lWarp); break;
      case eClear: lRoot->Clear(); break;
    }
    if (lRoot) {
      EXPECT_FALSE(lRoot->IsChild(lWarp, true));
    }
    ASSERT_EQ(lUser->GetTimeWarp(), lWarp);
    EXPECT_EQ(lWarp->GetParent(), nullptr);
    EXPECT_EQ(lWarp->GetLayerOwner(), lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 2);
    EXPECT_FLOAT_EQ(lWarp->GetKFCurve()->GetValue(), 2.0f);
    ASSERT_EQ(lWarp->GetCount(), 1);
    EXPECT_FLOAT_EQ(lWarp->Get(0)->GetKFCurve()->GetValue(), 3.0f);
    lUser.reset();
    EXPECT_EQ(lSecondUser->GetTimeWarp(), lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    // The last user deletes it (the sanitizer sees a leak otherwise).
    lSecondUser.reset();
    delete lRoot;
  }
}

// A warp and its user in one tree, in either order: the tree's end frees
// both once, and a warp no node uses any more dies with its tree.
TEST(CurveNodeTimeWarp, WarpAndUserInOneTree) {
  for (bool lWarpFirst : {true, false}) {
    SCOPED_TRACE(lWarpFirst);
    std::unique_ptr<KFCurveNode> lRoot(
        KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr)));
    KFCurveNode* lWarp = Leaf("Warp", 2.0f, Type("TimeWarp"));
    KFCurveNode* lUser = Leaf("User");
    lRoot->Add(lWarpFirst ? lWarp : lUser);
    lRoot->Add(lWarpFirst ? lUser : lWarp);
    ASSERT_TRUE(lUser->SetTimeWarp(lWarp));
    lRoot.reset();
  }
  std::unique_ptr<KFCurveNode> lRoot(KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lWarp = Leaf("Warp", 2.0f, Type("TimeWarp"));
  lRoot->Add(lWarp);
  std::unique_ptr<KFCurveNode> lUser(Leaf("user"));
  ASSERT_TRUE(lUser->SetTimeWarp(lWarp));
  ASSERT_TRUE(lUser->SetTimeWarp(nullptr));
  // Still in its tree with no user: the tree keeps it.
  EXPECT_EQ(lRoot->Get(0), lWarp);
  EXPECT_EQ(lWarp->GetReferenceCount(), 0);
}

TEST(CurveNodeTimeWarp, WarpLeadingBackToTheNodeIsRefused) {
  std::unique_ptr<KFCurveNode> lNode(Leaf("a"));
  EXPECT_FALSE(lNode->SetTimeWarp(lNode.get()));
  KFCurveNode* lWarp = Leaf("w");
  std::unique_ptr<KFCurveNode> lHolder(Leaf("holder"));
  ASSERT_TRUE(lHolder->SetTimeWarp(lWarp));
  // The warp's own warp leads back: refused.
  KFCurveNode* lNodePtr = lNode.get();
  ASSERT_TRUE(lNodePtr->SetTimeWarp(lWarp));
  EXPECT_FALSE(lWarp->SetTimeWarp(lNodePtr));
  EXPECT_EQ(lWarp->GetTimeWarp(), nullptr);
  lNode.reset();
  EXPECT_EQ(lWarp->GetReferenceCount(), 1);
}

TEST(CurveNodeCopy, CopyWithKeysAndNoLayersOrWarp) {
  std::unique_ptr<KFCurveNode> lNode(Vector("T", Type("Lcl Translation"), 1, 1, 2, 3));
  lNode->SetKFCurve(KFCurveCreate());
  Keys(lNode->Get(2)->GetKFCurve(), {{0.0, 1.0f}, {2.0, 5.0f}});
  lNode->InsertLayer(1);
  KFCurveNode* lWarp = Leaf("w");
  lNode->SetTimeWarp(lWarp);
  lNode->SetRotationOrder(4);

  std::unique_ptr<KFCurveNode> lCopy(lNode->Copy(false, true, false, -1));
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->GetName(), "T");
  EXPECT_EQ(lCopy->GetDataType(), Type("Lcl Translation"));
  EXPECT_EQ(lCopy->GetCount(), 3);
  EXPECT_NE(lCopy->GetKFCurve(), nullptr);
  EXPECT_EQ(lCopy->Get(2)->GetKFCurve()->KeyGetCount(), 2);
  EXPECT_NE(lCopy->Get(2)->GetKFCurve(), lNode->Get(2)->GetKFCurve());
  EXPECT_FLOAT_EQ(lCopy->Get(1)->GetKFCurve()->GetValue(), 2.0f);
  EXPECT_EQ(lCopy->GetNextLayer(), nullptr);
  EXPECT_EQ(lCopy->GetTimeWarp(), nullptr);
  EXPECT_EQ(lCopy->GetRotationOrder(), 4);
  EXPECT_EQ(lCopy->GetLayerType(), 1);

  // A layer copy shares the name record: renaming one renames both.
  std::unique_ptr<KFCurveNode> lLayerCopy(KFCurveNodeCreateFromTemplate(lNode.get()));
  lLayerCopy->SetName("Moved");
  EXPECT_STREQ(lNode->GetName(), "Moved");
  EXPECT_EQ(lLayerCopy->GetNameInfo()->mReferenceCount, 2);
}

TEST(CurveNodeCopy, CopyFromMovesCurvesWhenAsked) {
  std::unique_ptr<KFCurveNode> lSource(Vector("T", nullptr, 1, 1, 2, 3));
  std::unique_ptr<KFCurveNode> lTarget(Vector("T", nullptr, 0, 0, 0, 0));
  KFCurve* lSourceY = lSource->Get(1)->GetKFCurve();
  lTarget->CopyFrom(lSource.get(), true);
  EXPECT_EQ(lTarget->Get(1)->GetKFCurve(), lSourceY);
  EXPECT_EQ(lSource->Get(1)->GetKFCurve(), nullptr);
  EXPECT_EQ(lTarget->GetLayerType(), 1);
  std::unique_ptr<KFCurveNode> lOther(Vector("T", nullptr, 0, 7, 8, 9));
  lTarget->CopyFrom(lOther.get(), false);
  EXPECT_EQ(lTarget->Get(1)->GetKFCurve(), lSourceY);
  EXPECT_FLOAT_EQ(lSourceY->GetValue(), 8.0f);
}

TEST(CurveNodeKeys, IntervalsCountsAndDefaults) {
  std::unique_ptr<KFCurveNode> lRoot = TakeRoot();
  KTime lStart = Sec(5);
  KTime lStop = Sec(6);
  EXPECT_FALSE(lRoot->GetAnimationInterval(lStart, lStop));
  EXPECT_EQ(lStart, Sec(5));
  EXPECT_EQ(lStop, Sec(6));

  KFCurveNode* lT = lRoot->FindByName("Transform/T");
  Keys(lT->Get(0)->GetKFCurve(), {{1.0, 1.0f}, {7.0, 2.0f}});
  lT->InsertLayer(1);
  Keys(lT->GetNextLayer()->Get(2)->GetKFCurve(), {{0.5, 0.0f}});
  EXPECT_TRUE(lRoot->GetAnimationInterval(lStart, lStop));
  EXPECT_EQ(lStart, Sec(0.5));
  EXPECT_EQ(lStop, Sec(7));
  EXPECT_EQ(lRoot->KeyGetCount(), 2);
  EXPECT_EQ(lT->KeyGetCount(true), 3);

  double lValues[9];
  EXPECT_EQ(lRoot->GetDefaultValues(lValues), lValues + 9);
  EXPECT_DOUBLE_EQ(lValues[6], 1.0);
  EXPECT_EQ(lRoot->EvaluateCurves(lValues, Sec(4)), lValues + 9);
  EXPECT_DOUBLE_EQ(lValues[0], 1.5);
  EXPECT_EQ(lRoot->GetCurveCount(), 9);
}

}  // namespace
