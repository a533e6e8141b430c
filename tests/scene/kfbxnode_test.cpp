#include "scene/kfbxnode.h"

#include <gtest/gtest.h>

#include "scene/kfbxnodeinternal.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using NodeTest = SceneTest;

TEST_F(NodeTest, ANewNode) {
  KFbxNode* lNode = Node("node");
  ASSERT_NE(lNode, nullptr);
  EXPECT_EQ(lNode->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lNode->GetTakeNodeName(0), "Default");
  EXPECT_EQ(lNode->GetCurrentTakeNode(), lNode->GetTakeNode(0));
  EXPECT_TRUE(lNode->GetVisibility());
  EXPECT_EQ(lNode->GetShadingMode(), 3);
  EXPECT_EQ(lNode->GetMultiTake(), 1);
  EXPECT_FALSE(lNode->GetMultiLayer());
  EXPECT_EQ(lNode->CullingMode, 0);
  EXPECT_FALSE(lNode->OldModelVersion);
  EXPECT_FALSE(lNode->HasRootMark());
  EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
  EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
  EXPECT_STREQ(lNode->GetTypeName().Buffer(), "Null");
  const KStringList lFlags = lNode->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "Null");
  EXPECT_EQ(lNode->GetObjectTypeCode(), 1);
  EXPECT_EQ(lNode->GetParent(), nullptr);
  EXPECT_EQ(lNode->GetChildCount(), 0);
  EXPECT_STREQ(lNode->GetNameWithNameSpacePrefix().Buffer(), "Model::node");
  EXPECT_EQ(lNode->GetPostTargetRotation().w, 0.0);
  EXPECT_TRUE(lNode->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
}
