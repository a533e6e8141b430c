/*
 * Checks the character pose, an object that keeps a scene of its own with a node hierarchy and a
 * single character in it. The main test builds a source pose whose character, control set and
 * effectors point at nodes, copies it into a second pose and follows the links there. Copying
 * clones the nodes below the root and binds each link again to the node of the same name, so a
 * link whose node has no namesake in the target is dropped. The last steps destroy the poses and
 * look at what is left on a node outside them.
 */
#include "character/characters/kfbxcharacterpose.h"

#include <gtest/gtest.h>

#include "charactertesthelpers.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class CharacterPoseTest : public ConstraintTest {
 protected:
  KFbxNode* AddNode(KFbxNode* pParent, const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    // A non-fatal check, because an ASSERT macro returns without a value and cannot be used in a
    // function that returns a node.
    EXPECT_TRUE(pParent->AddChild(lNode));
    return lNode;
  }
};

TEST_F(CharacterPoseTest, NewPoseHoldsOnlyPoseCharacter) {
  KFbxCharacterPose* lPose = KFbxCharacterPose::Create(mManager, "pose");
  ASSERT_NE(lPose, nullptr);
  EXPECT_EQ(lPose->GetObjectTypeCode(), 9);
  EXPECT_STREQ(lPose->GetNameSpacePrefix().Buffer(), "Pose::");
  EXPECT_STREQ(lPose->GetTypeName().Buffer(), "");
  EXPECT_STREQ(lPose->GetKObject()->GetPlugTypeName(), "KFbxCharacterPose_internal");
  // The pose has no properties of its own; what it holds is reached through its scene, its
  // character and its root node.
  EXPECT_EQ(lPose->GetPropertyCount(), 0);
  ASSERT_NE(lPose->GetPoseScene(), nullptr);
  EXPECT_EQ(lPose->GetPoseScene()->GetCharacterCount(), 1);
  ASSERT_NE(lPose->GetCharacter(), nullptr);
  EXPECT_STREQ(lPose->GetCharacter()->GetName(), "PoseCharacter");
  ASSERT_NE(lPose->GetRootNode(), nullptr);
  EXPECT_EQ(lPose->GetRootNode()->GetChildCount(), 0);
  // Clone type 1 gives no object, while type 2 makes a full copy, as the next test shows.
  EXPECT_EQ(lPose->Clone(1), nullptr);

  // Scenes create, list and destroy poses.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  // The call returns the index of the new pose, which the calls below use to fetch and destroy it.
  ASSERT_EQ(lScene->CreateCharacterPose("p"), 0);
  ASSERT_EQ(lScene->GetCharacterPoseCount(), 1);
  EXPECT_STREQ(lScene->GetCharacterPose(0)->GetName(), "p");
  lScene->DestroyCharacterPose(0);
  EXPECT_EQ(lScene->GetCharacterPoseCount(), 0);
}

TEST_F(CharacterPoseTest, CopyClonesTheHierarchyAndRebindsByName) {
  KFbxCharacterPose* lSource = KFbxCharacterPose::Create(mManager, "source");
  KFbxNode* lRoot = lSource->GetRootNode();
  KFbxNode* lHips = AddNode(lRoot, "Hips");
  KFbxNode* lSpine = AddNode(lHips, "Spine");
  KFbxNode* lOther = AddNode(lRoot, "Other");
  KFbxNode* lLeaf = AddNode(lOther, "Leaf");
  KFbxNode* lStray = KFbxNode::Create(mManager, "Stray");  // not in the pose's scene

  KFbxCharacter* lCharacter = lSource->GetCharacter();
  KFbxCharacterLink lLink = LinkTo(lHips);
  lLink.mOffsetR = KgeTVector(0.0, 90.0, 0.0, 1.0);
  lLink.mTemplateName = "HipsTemplate";
  ASSERT_TRUE(lCharacter->SetCharacterLink(0, lLink));
  // Three kinds of link go in: slot 0 has a node of the pose, slot 8 a node outside it, and slot 9
  // a template name without a node. Just the first is there after the copy.
  ASSERT_TRUE(lCharacter->SetCharacterLink(8, LinkTo(lStray)));
  KFbxCharacterLink lNameOnly;
  lNameOnly.mTemplateName = "no node";
  ASSERT_TRUE(lCharacter->SetCharacterLink(9, lNameOnly));
  lCharacter->GetParameters().SetValue(13, 42.0);
  KFbxControlSet& lSet = lCharacter->GetControlSet();
  lSet.SetType(1);
  lSet.SetLockTransform(true);
  lSet.SetUseAxis(false);
  KFbxControlSetLink lSetLink;
  lSetLink.mNode = lSpine;
  ASSERT_TRUE(lSet.SetControlSetLink(8, lSetLink));
  lSetLink.mNode = lStray;
  ASSERT_TRUE(lSet.SetControlSetLink(10, lSetLink));
  KFbxEffector lEffector;
  lEffector.mNode = lLeaf;
  lEffector.mRActive = true;
  ASSERT_TRUE(lSet.SetEffector(15, lEffector));
  // Auxiliary nodes are stored under the index given last. 1 and 3 get nodes from different
  // branches, so a mix-up of the two would show.
  ASSERT_TRUE(lSet.SetEffectorAux(15, lSpine, 1));
  ASSERT_TRUE(lSet.SetEffectorAux(15, lOther, 3));

  KFbxCharacterPose* lTarget = KFbxCharacterPose::Create(mManager, "target");
  // A node already in the target shows that Copy adds to the hierarchy: it stays child 0, and the
  // clones of Hips and Other follow as children 1 and 2.
  KFbxNode* lExisting = AddNode(lTarget->GetRootNode(), "Existing");
  lTarget->Copy(*lSource);
  EXPECT_STREQ(lTarget->GetName(), "source");
  KFbxNode* lTargetRoot = lTarget->GetRootNode();
  ASSERT_EQ(lTargetRoot->GetChildCount(), 3);
  EXPECT_EQ(lTargetRoot->GetChild(0), lExisting);
  KFbxNode* lNewHips = lTargetRoot->GetChild(1);
  KFbxNode* lNewOther = lTargetRoot->GetChild(2);
  EXPECT_STREQ(lNewHips->GetName(), "Hips");
  EXPECT_STREQ(lNewOther->GetName(), "Other");
  EXPECT_NE(lNewHips, lHips);
  ASSERT_EQ(lNewHips->GetChildCount(), 1);
  ASSERT_EQ(lNewOther->GetChildCount(), 1);
  EXPECT_STREQ(lNewHips->GetChild(0)->GetName(), "Spine");
  EXPECT_STREQ(lNewOther->GetChild(0)->GetName(), "Leaf");
  // The source keeps its own nodes.
  EXPECT_EQ(lRoot->GetChildCount(), 2);

  KFbxCharacter* lCopy = lTarget->GetCharacter();
  KFbxCharacterLink lOut;
  ASSERT_TRUE(lCopy->GetCharacterLink(0, &lOut));
  EXPECT_EQ(lOut.mNode, lNewHips);
  EXPECT_DOUBLE_EQ(lOut.mOffsetR.y, 90.0);
  EXPECT_STREQ(lOut.mTemplateName.Buffer(), "HipsTemplate");
  // The link has to exist as a connection too, with the new node as the source object of the
  // HipsLink property.
  EXPECT_EQ(lCopy->FindProperty("HipsLink").GetSrcObject(), lNewHips);
  EXPECT_FALSE(lCopy->GetCharacterLink(8));  // no namesake
  EXPECT_FALSE(lCopy->GetCharacterLink(9));  // no node
  EXPECT_DOUBLE_EQ(lCopy->GetParameters().GetValue(13), 42.0);
  KFbxControlSet& lCopySet = lCopy->GetControlSet();
  // Type and transform lock come over from the source. Use-axis does not: it was set to false
  // there and reads true here.
  EXPECT_EQ(lCopySet.GetType(), 1);
  EXPECT_TRUE(lCopySet.GetLockTransform());
  EXPECT_TRUE(lCopySet.GetUseAxis());
  // lSetLink still holds the stray node from the set-up, so the match below proves that this call
  // has filled it in.
  ASSERT_TRUE(lCopySet.GetControlSetLink(8, &lSetLink));
  EXPECT_EQ(lSetLink.mNode, lNewHips->GetChild(0));
  EXPECT_FALSE(lCopySet.GetControlSetLink(10, nullptr));
  ASSERT_TRUE(lCopySet.GetEffector(15, &lEffector));
  EXPECT_EQ(lEffector.mNode, lNewOther->GetChild(0));
  EXPECT_TRUE(lEffector.mRActive);
  KFbxNode* lAux = nullptr;
  ASSERT_TRUE(lCopySet.GetEffectorAux(15, &lAux, 1));
  EXPECT_EQ(lAux, lNewHips->GetChild(0));
  ASSERT_TRUE(lCopySet.GetEffectorAux(15, &lAux, 3));
  EXPECT_EQ(lAux, lNewOther);

  // Clone gives the same; destroying the poses leaves no reference behind.
  KFbxObject* lClone = lSource->Clone(2);
  ASSERT_NE(lClone, nullptr);
  ASSERT_TRUE(lClone->Is(GetFbxBuiltInClassId(eFbxClassCharacterPose)));
  EXPECT_EQ(static_cast<KFbxCharacterPose*>(lClone)->GetRootNode()->GetChildCount(), 2);
  lClone->Destroy();
  lTarget->Destroy();
  lSource->Destroy();
  // The source's character was linked to this node. A count of 0 means that destroying the pose
  // has released the link; otherwise the node would go on counting an object that is gone.
  EXPECT_EQ(lStray->GetCharacterLinkRefCount(), 0);
}

}  // namespace
