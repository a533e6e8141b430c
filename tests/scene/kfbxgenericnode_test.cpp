/*
 * Checks the generic node from creation to cloning: the take and type information it starts with,
 * which properties receive animation channels, and what a clone shares with its source. A new node
 * comes with a current take named "Default", and clones are compared against that state plus one
 * added take. Nodes are also counted and looked up through the manager, which holds them as its
 * sources.
 */
#include "scene/nodes/kfbxgenericnode.h"

#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxtypehandle.h"
#include "scene_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class GenericNodeTest : public test::SceneTest {};

TEST_F(GenericNodeTest, NewNodeHasTheDefaultTakeAndItsTypeNames) {
  KFbxGenericNode* lNode = KFbxGenericNode::Create(mManager, "generic");
  ASSERT_NE(lNode, nullptr);
  EXPECT_EQ(lNode->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lNode->GetTakeNodeName(0), "Default");
  EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), 0);
  EXPECT_STREQ(lNode->GetTypeName().Buffer(), "GenericNode");
  const KStringList lFlags = lNode->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "GenericNode");
  EXPECT_EQ(lNode->GetObjectTypeCode(), 10);
  EXPECT_EQ(lNode->GetNameSpacePrefix(), KString(""));
  EXPECT_TRUE(lNode->Is(KFbxGenericNode::ClassId));
  ASSERT_NE(lNode->GetKObject(), nullptr);
  EXPECT_STREQ(lNode->GetKObject()->GetPlugTypeInfo()->GetName(), "KFbxGenericNode_internal");
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxGenericNode::ClassId), 1);
  EXPECT_EQ(mManager->FindGenericNode("generic"), lNode);
}

TEST_F(GenericNodeTest, DefaultChannelsForAnimatableProperties) {
  KFbxGenericNode* lNode = KFbxGenericNode::Create(mManager, "generic");
  ASSERT_NE(lNode, nullptr);
  // Both properties have the same data type, so the animatable flag is the one difference that can
  // decide which of them gets a channel. It has to be set before the channels are added.
  KFbxProperty lAnimated(lNode, "Weight", DTNumber);
  lAnimated.ModifyFlag(eFbxPropertyAnimatable, true);
  KFbxProperty lStill(lNode, "Label", DTNumber);

  // This take stands apart from the node, so the channels found in it come from the call below and
  // not from the node's creation.
  KFbxTakeNode lTake("Extra");
  lNode->AddDefaultTakeChannels(&lTake);
  ASSERT_NE(lTake.GetKFCurveNode(), nullptr);
  EXPECT_GE(lTake.GetKFCurveNode()->FindChildIndexByName("Weight"), 0);
  EXPECT_LT(lTake.GetKFCurveNode()->FindChildIndexByName("Label"), 0);
  // A null take is accepted and must simply return.
  lNode->AddDefaultTakeChannels(nullptr);
}

TEST_F(GenericNodeTest, CloneCopiesNameAndTakesWithItsOwnBody) {
  KFbxGenericNode* lNode = KFbxGenericNode::Create(mManager, "generic");
  ASSERT_NE(lNode, nullptr);
  ASSERT_NE(lNode->AddTakeNode("Take 001"), nullptr);
  EXPECT_FALSE(lNode->SetCurrentTakeNode("missing"));

  // Arguments 1 and 0 are refused with null. The count of 2 at the end confirms that these
  // attempts leave no stray node in the manager.
  EXPECT_EQ(lNode->Clone(1), nullptr);
  EXPECT_EQ(lNode->Clone(0), nullptr);
  KFbxObject* lCloneObject = lNode->Clone(2);
  ASSERT_NE(lCloneObject, nullptr);
  ASSERT_TRUE(lCloneObject->Is(KFbxGenericNode::ClassId));
  KFbxGenericNode* lClone = static_cast<KFbxGenericNode*>(lCloneObject);
  // Unlike the camera attributes, whose clones start with an empty name, a cloned generic node
  // keeps the name of its source.
  EXPECT_STREQ(lClone->GetName(), "generic");
  ASSERT_EQ(lClone->GetTakeNodeCount(), 2);
  EXPECT_STREQ(lClone->GetTakeNodeName(1), "Take 001");
  // The take has the same name but is a separate object, as is the internal body below, so editing
  // the clone's animation does not touch the source.
  EXPECT_NE(lClone->GetTakeNode(1), lNode->GetTakeNode(1));
  EXPECT_NE(lClone->GetKObject(), lNode->GetKObject());
  EXPECT_STREQ(lClone->GetKObject()->GetPlugTypeInfo()->GetName(),
               "KFbxGenericNode_internal");
  // The last error travels with the clone too, so a freshly cloned node can already report one
  // that arose on its source.
  EXPECT_EQ(lClone->GetLastErrorID(), lNode->GetLastErrorID());
  EXPECT_STREQ(lClone->GetLastErrorString(), lNode->GetLastErrorString());
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxGenericNode::ClassId), 2);
}

}  // namespace
