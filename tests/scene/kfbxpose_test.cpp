/*
 * Checks poses, which are lists of nodes each held with a matrix: adding under a tolerance, bad
 * indices, removal, cloning, searching and clean-up on destruction. Poses made with a scene are
 * connected to it, and that link matters in several tests: bind poses of different scenes have to
 * agree on a node's matrix, and a destroyed node is taken out of the poses that scenes hold. A
 * pose left without a scene serves as the contrast. Most matrices differ only in one translation
 * element, so a single number shows which pose or entry answered.
 */
#include "scene/document/kfbxpose.h"

#include <gtest/gtest.h>

#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"
#include "scene_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class KFbxPoseTest : public test::SceneTest {
 protected:
  // Without pScene the pose is known to the manager but belongs to no scene, so searches through
  // scenes do not meet it. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  KFbxPose* NewPose(const char* pName, bool pBind, KFbxScene* pScene = nullptr) {
    KFbxPose* lPose = KFbxPose::Create(mManager, pName);
    EXPECT_NE(lPose, nullptr);
    lPose->SetIsBindPose(pBind);
    if (pScene) {
      EXPECT_TRUE(pScene->ConnectSrcObject(lPose));
    }
    return lPose;
  }
  KFbxNode* NewNode(const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_NE(lNode, nullptr);
    return lNode;
  }
  // Changes element 12 alone and leaves the rest as the default constructor set it, so reading
  // m[12] is enough to recognise the matrix.
  static KgeMatrix Translation(double pX) {
    KgeMatrix lMatrix;
    lMatrix.m[12] = pX;
    return lMatrix;
  }
  // Compares exactly, without a tolerance: the matrix for a bad index has to equal a
  // default-constructed one in every element.
  static bool IsIdentity(const KgeMatrix& pMatrix) {
    const KgeMatrix lIdentity;
    for (int i = 0; i < 16; ++i) {
      if (pMatrix.m[i] != lIdentity.m[i]) return false;
    }
    return true;
  }
};

TEST_F(KFbxPoseTest, NewPoseKindAndTypeNames) {
  KFbxPose* lPose = NewPose("pose", false);
  EXPECT_FALSE(lPose->IsBindPose());
  EXPECT_STREQ(lPose->GetTypeName().Buffer(), "RestPose");
  EXPECT_EQ(lPose->GetCount(), 0);
  EXPECT_EQ(lPose->GetObjectTypeCode(), 11);
  EXPECT_STREQ(lPose->GetNameSpacePrefix().Buffer(), "Pose::");
  lPose->SetIsBindPose(true);
  EXPECT_STREQ(lPose->GetTypeName().Buffer(), "BindPose");
  EXPECT_EQ(mManager->FindPose("pose"), lPose);
  EXPECT_EQ(lPose->GetError().GetErrorCount(), 7);
  ASSERT_NE(lPose->GetKObject(), nullptr);
  EXPECT_STREQ(lPose->GetKObject()->GetPlugTypeInfo()->GetName(), "KFbxPose_internal");
}

TEST_F(KFbxPoseTest, AddWithTheMatrixTolerance) {
  KFbxPose* lPose = NewPose("pose", false);
  KFbxNode* lNode = NewNode("node");
  const KgeMatrix lMatrix = Translation(5.0);
  EXPECT_EQ(lPose->Add(nullptr, lMatrix), -1);
  EXPECT_EQ(lPose->Add(lNode, lMatrix, true), 0);
  // Adding the same node with an equal matrix returns the existing index 0 and changes nothing:
  // the count stays 1 and the entry remains local although this call passes false.
  EXPECT_EQ(lPose->Add(lNode, lMatrix, false), 0);
  EXPECT_EQ(lPose->GetCount(), 1);
  EXPECT_TRUE(lPose->IsLocalMatrix(0));

  KgeMatrix lFar = lMatrix;
  // A difference of 1e-3 in one element is a conflict and gives -1, while 1e-7 in all sixteen is
  // still taken as the same matrix and gives index 0.
  lFar.m[5] += 1e-3;
  EXPECT_EQ(lPose->Add(lNode, lFar), -1);
  KgeMatrix lNear = lMatrix;
  for (double& lElement : lNear.m) lElement += 1e-7;
  EXPECT_EQ(lPose->Add(lNode, lNear), 0);
  // All sixteen elements count, the last column too.
  KgeMatrix lColumn = lMatrix;
  lColumn.m[3] = 0.5;
  EXPECT_EQ(lPose->Add(lNode, lColumn), -1);
  EXPECT_EQ(lPose->GetCount(), 1);

  // Starts at 7 so that both writes can be seen: 0 is the entry that conflicts, and -1 means the
  // node is not in the pose yet.
  int lIndex = 7;
  EXPECT_FALSE(lPose->CanAdd(lNode, lFar, lIndex));
  EXPECT_EQ(lIndex, 0);
  EXPECT_TRUE(lPose->CanAdd(NewNode("other"), lFar, lIndex));
  EXPECT_EQ(lIndex, -1);
}

TEST_F(KFbxPoseTest, BindPosesAgreeAcrossScenesRestPosesDoNot) {
  KFbxScene* lFirst = KFbxScene::Create(mManager, "first");
  KFbxScene* lSecond = KFbxScene::Create(mManager, "second");
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  KFbxNode* lNode = NewNode("node");
  const KgeMatrix lM = Translation(1.0);
  const KgeMatrix lOther = Translation(2.0);

  KFbxPose* lBindA = NewPose("bind a", true, lFirst);
  KFbxPose* lBindB = NewPose("bind b", true, lSecond);
  EXPECT_EQ(lBindA->Add(lNode, lM), 0);
  // The first scene's bind pose already holds this node at 1.0, so 2.0 is refused here although
  // the pose itself is empty. The same matrix is then accepted.
  EXPECT_EQ(lBindB->Add(lNode, lOther), -1);
  EXPECT_EQ(lBindB->Add(lNode, lM), 0);

  KFbxPose* lRestA = NewPose("rest a", false, lFirst);
  KFbxPose* lRestB = NewPose("rest b", false, lSecond);
  EXPECT_EQ(lRestA->Add(lNode, lM), 0);
  // Rest poses are not compared with one another, so 2.0 goes in beside the 1.0 of the other rest
  // pose and of the bind poses.
  EXPECT_EQ(lRestB->Add(lNode, lOther), 0);

  // A bind pose accepts a node that a rest pose holds with another matrix.
  KFbxNode* lFree = NewNode("free");
  EXPECT_EQ(lRestA->Add(lFree, lOther), 1);
  KFbxPose* lBindC = NewPose("bind c", true, lSecond);
  EXPECT_EQ(lBindC->Add(lFree, lM), 0);
  EXPECT_EQ(lFirst->GetPoseCount(), 2);
  EXPECT_EQ(lSecond->GetPoseCount(), 3);
}

TEST_F(KFbxPoseTest, BadIndicesGiveTheSharedConstants) {
  KFbxPose* lPose = NewPose("pose", false);
  KFbxNode* lNode = NewNode("node");
  // Renamed before it is added, so the initial name "node" and the current name "current" differ
  // and the pose's answer can be checked for both.
  lNode->SetName("current");
  lNode->SetNameSpace("ns");
  lPose->Add(lNode, Translation(3.0));

  EXPECT_TRUE(IsIdentity(lPose->GetMatrix(-1)));
  // The pose has one entry, so 1 is the first index past the end; it is treated like -1.
  EXPECT_TRUE(IsIdentity(lPose->GetMatrix(1)));
  EXPECT_EQ(lPose->GetMatrix(0).m[12], 3.0);
  EXPECT_EQ(lPose->GetNode(1), nullptr);
  EXPECT_EQ(lPose->GetNode(-1), nullptr);
  EXPECT_EQ(lPose->GetNode(0), lNode);
  EXPECT_FALSE(lPose->IsLocalMatrix(1));
  const KObjectName lEmpty = lPose->GetNodeName(1);
  EXPECT_STREQ(lEmpty.GetInitialName(), "");
  EXPECT_STREQ(lEmpty.GetCurrentName(), "");
  const KObjectName lName = lPose->GetNodeName(0);
  EXPECT_STREQ(lName.GetInitialName(), "node");
  EXPECT_STREQ(lName.GetCurrentName(), "current");
  EXPECT_STREQ(lName.GetNameSpace(), "ns");
  EXPECT_EQ(lPose->Find(nullptr), -1);
}

TEST_F(KFbxPoseTest, RemoveAndClone) {
  KFbxPose* lPose = NewPose("pose", true);
  KFbxNode* lA = NewNode("a");
  KFbxNode* lB = NewNode("b");
  lPose->Add(lA, Translation(1.0));
  lPose->Add(lB, Translation(2.0));
  // With two entries, 2 and -1 are both out of range and are ignored.
  lPose->Remove(2);
  lPose->Remove(-1);
  EXPECT_EQ(lPose->GetCount(), 2);

  // Mode 1 gives no clone. Mode 2 gives one with the name and the bind kind but without the
  // entries, so the caller has to add the nodes again.
  EXPECT_EQ(lPose->Clone(1), nullptr);
  KFbxObject* lCloneObject = lPose->Clone(2);
  ASSERT_NE(lCloneObject, nullptr);
  ASSERT_TRUE(lCloneObject->Is(KFbxPose::ClassId));
  KFbxPose* lClone = static_cast<KFbxPose*>(lCloneObject);
  EXPECT_STREQ(lClone->GetName(), "pose");
  EXPECT_TRUE(lClone->IsBindPose());
  EXPECT_EQ(lClone->GetCount(), 0);

  // Removing the first entry moves the second down to index 0 with its own matrix, so indices kept
  // from before a removal no longer match.
  lPose->Remove(0);
  ASSERT_EQ(lPose->GetCount(), 1);
  EXPECT_EQ(lPose->GetNode(0), lB);
  EXPECT_EQ(lPose->GetMatrix(0).m[12], 2.0);
}

TEST_F(KFbxPoseTest, FindPosesOfNodeInSceneFilters) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
  ASSERT_NE(lScene, nullptr);
  KFbxNode* lNode = NewNode("node");
  KFbxPose* lBind = NewPose("bind", true, lScene);
  KFbxPose* lRest = NewPose("rest", false, lScene);
  NewPose("empty", false, lScene);
  // Another node goes in first so that the searched node sits at index 1 in the bind pose; a
  // search that always reported 0 would fail the check at the end.
  lBind->Add(NewNode("first"), Translation(9.0));
  lBind->Add(lNode, Translation(1.0));
  lRest->Add(lNode, Translation(2.0));

  struct Case {
    int mFilter;
    int mCount;
  };
  // Filter 0 finds both poses, 1 only the bind pose and 2 only the rest pose; 3 and -1 match
  // nothing. The pose without entries is not counted under any of them.
  for (const Case& lCase : {Case{0, 2}, Case{1, 1}, Case{2, 1}, Case{3, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(lCase.mFilter);
    KTypedArray<KFbxPose*> lPoses;
    KTypedArray<int> lIndices;
    EXPECT_EQ(KFbxPose::FindPosesOfNodeInScene(lCase.mFilter, lScene, lNode, lPoses, lIndices),
              lCase.mCount > 0);
    EXPECT_EQ(lPoses.GetCount(), lCase.mCount);
    EXPECT_EQ(lIndices.GetCount(), lCase.mCount);
  }
  KTypedArray<KFbxPose*> lPoses;
  KTypedArray<int> lIndices;
  EXPECT_TRUE(KFbxPose::FindPosesOfNodeInScene(2, lScene, lNode, lPoses, lIndices));
  EXPECT_EQ(lPoses.GetAt(0), lRest);
  // The arrays are appended to, not emptied.
  EXPECT_TRUE(KFbxPose::FindPosesOfNodeInScene(1, lScene, lNode, lPoses, lIndices));
  ASSERT_EQ(lPoses.GetCount(), 2);
  EXPECT_EQ(lPoses.GetAt(1), lBind);
  EXPECT_EQ(lIndices.GetAt(1), 1);
  EXPECT_FALSE(KFbxPose::FindPosesOfNodeInScene(0, nullptr, lNode, lPoses, lIndices));
  EXPECT_FALSE(KFbxPose::FindPosesOfNodeInScene(0, lScene, nullptr, lPoses, lIndices));
}

TEST_F(KFbxPoseTest, ADestroyedNodeLeavesEveryPose) {
  KFbxScene* lFirst = KFbxScene::Create(mManager, "first");
  KFbxScene* lSecond = KFbxScene::Create(mManager, "second");
  KFbxNode* lNode = NewNode("node");
  KFbxNode* lKept = NewNode("kept");
  KFbxPose* lPoses[] = {NewPose("bind", true, lFirst), NewPose("rest", false, lFirst),
                        NewPose("other", false, lSecond)};
  for (KFbxPose* lPose : lPoses) {
    lPose->Add(lKept, Translation(4.0));
    lPose->Add(lNode, Translation(1.0));
  }
  KFbxPose* lOutside = NewPose("outside", false);
  lOutside->Add(lNode, Translation(1.0));
  KTypedArray<KFbxPose*> lFound;
  KTypedArray<int> lIndices;
  EXPECT_TRUE(KFbxPose::FindPosesOfNode(mManager, lNode, lFound, lIndices));
  // Four poses hold the node, but the search goes through scenes and so finds three.
  EXPECT_EQ(lFound.GetCount(), 3);

  lNode->Destroy();
  for (KFbxPose* lPose : lPoses) {
    ASSERT_EQ(lPose->GetCount(), 1);
    // The kept node was added first and remains at index 0, so only the destroyed node's entry has
    // gone.
    EXPECT_EQ(lPose->GetNode(0), lKept);
  }
  // A pose outside every scene is not reached.
  EXPECT_EQ(lOutside->GetCount(), 1);
  // The last entry belongs to a node that is already destroyed, so it is taken out by index and
  // not looked up by node.
  lOutside->Remove(0);
}

TEST_F(KFbxPoseTest, DestroyingAPoseLeavesItsNodes) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
  KFbxNode* lNode = NewNode("node");
  KFbxPose* lPose = NewPose("pose", true, lScene);
  lPose->Add(lNode, Translation(1.0));
  lPose->Destroy();
  // Destroying the pose takes it out of its scene at once, while the node it listed can still be
  // found by name and is destroyed separately.
  EXPECT_EQ(lScene->GetPoseCount(), 0);
  EXPECT_EQ(mManager->FindNode("node"), lNode);
  lNode->Destroy();
}

}  // namespace
