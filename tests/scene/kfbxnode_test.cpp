/*
 * Checks scene nodes: their defaults, takes and channels, the hierarchy, targets, character links,
 * hooks run on destruction, animation intervals and cloning. Parent and child links are object
 * connections, so AddChild and a direct ConnectSrcObject meet the same refusal of cycles. The
 * curves of the default take and the node's properties follow each other, while an added take
 * starts as a copy of the default one. Several tests destroy their hierarchies themselves,
 * sometimes together with the subtree.
 */
#include "scene/nodes/kfbxnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/nodes/kfbxnodeinternal.h"
#include "animation/curves/kfcurve.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxclassregistry.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using NodeTest = testing_scene::SceneTest;

TEST_F(NodeTest, ANewNode) {
  KFbxNode* lNode = Node("node");
  ASSERT_NE(lNode, nullptr);
  // A node is born with its default take at index 0, already current, so the first take a test
  // adds gets index 1.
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
  // Without an attribute the node calls itself "Null", both as type name and as its single type
  // flag.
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

// A new node starts with the values ResetTransformDefaults gives, without
// running it: every typed property, bit for bit, w of the vectors included.
TEST_F(NodeTest, ANewNodeHoldsTheTransformDefaults) {
  KFbxNode* lFresh = Node("fresh");
  KFbxNode* lReset = Node("reset");
  ASSERT_NE(lFresh, nullptr);
  ASSERT_NE(lReset, nullptr);
  // Changed first, so that the reset has something to undo.
  KFbxNode_internal* lChanged = lReset->GetNodeInternal();
  ASSERT_NE(lChanged, nullptr);
  lChanged->SetRotationOffset(KgeTVector(1.0, 2.0, 3.0, 4.0));
  lChanged->SetGeometricScaling(KgeTVector(5.0, 6.0, 7.0, 8.0));
  lChanged->SetAxisLen(3.0);
  lChanged->SetScalingMaxZ(true);
  lChanged->SetRotationOrder(eEULER_ZYX);
  lChanged->SetRotationStiffnessY(0.5);
  lReset->ResetTransformDefaults();
  KFbxNode_internal* lA = lFresh->GetNodeInternal();
  KFbxNode_internal* lB = lReset->GetNodeInternal();
  ASSERT_NE(lA, nullptr);
// Compares raw bytes, which tells 0.0 from -0.0 where == would not; padding in a type would be
// compared as well. The property list expands this once for each entry, so a property added to the
// list is covered without a change here, and #NAME says which one failed.
#define ZEVUDE_EXPECT_SAME(TYPE, NAME)                                                   \
  EXPECT_EQ(0, std::memcmp(lA->GetStaticValue(KFbxNode_internal::k##NAME),               \
                           lB->GetStaticValue(KFbxNode_internal::k##NAME), sizeof(TYPE))) \
      << #NAME;
  ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_EXPECT_SAME)
#undef ZEVUDE_EXPECT_SAME
}

TEST_F(NodeTest, TakeSelectionByIndexAndName) {
  KFbxNode* lNode = Node("node");
  ASSERT_NE(lNode->AddTakeNode("Walk"), nullptr);
  EXPECT_TRUE(lNode->SetCurrentTakeNode(1));
  EXPECT_STREQ(lNode->GetCurrentTakeNode()->GetName(), "Walk");
  // A failed selection does not keep the current take: it falls back to the default one, so "Walk"
  // at index 1 gives way to index 0.
  EXPECT_FALSE(lNode->SetCurrentTakeNode(5));
  EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), 0);
  EXPECT_EQ(lNode->GetLastErrorID(), 0);
  EXPECT_STREQ(lNode->GetErrorString(), "Index out of range");
  EXPECT_TRUE(lNode->SetCurrentTakeNode("Walk"));
  EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), 1);
  // An unknown name falls back to take 0 just as a bad index does, but sets a different error
  // text.
  EXPECT_FALSE(lNode->SetCurrentTakeNode("walk"));  // case-sensitive
  EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), 0);
  EXPECT_STREQ(lNode->GetErrorString(), "Unknown take node name");
  EXPECT_FALSE(lNode->SetCurrentTakeNode(static_cast<const char*>(nullptr)));
  // A new take copies the default one, channels included.
  EXPECT_NE(lNode->GetTakeNode(1)->GetKFCurveNode()->FindByName("Transform/T/X"), nullptr);
}

TEST_F(NodeTest, DefaultTakeChannelsCarryTheTransformAndVisibility) {
  KFbxNode* lNode = Node("node");
  KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
  // The expected tree is Transform with T, R and S below it, each with X, Y and Z, and next to it
  // Visibility, which has a curve of its own.
  ASSERT_EQ(lRoot->GetCount(), 2);
  EXPECT_STREQ(lRoot->Get(0)->GetName(), "Transform");
  EXPECT_STREQ(lRoot->Get(1)->GetName(), "Visibility");
  KFCurveNode* lTransform = lRoot->Get(0);
  const char* const kChannels[3] = {"T", "R", "S"};
  const char* const kTypes[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lChannel = lTransform->Get(i);
    ASSERT_NE(lChannel, nullptr);
    EXPECT_STREQ(lChannel->GetName(), kChannels[i]);
    ASSERT_NE(lChannel->GetDataType(), nullptr);
    EXPECT_STREQ(lChannel->GetDataType()->GetName(), kTypes[i]);
    // The layer type counts from one: 1 for T, 2 for R and 3 for S.
    EXPECT_EQ(lChannel->GetLayerType(), i + 1);
    ASSERT_EQ(lChannel->GetCount(), 3);
    EXPECT_STREQ(lChannel->Get(2)->GetName(), "Z");
  }
  // Index 2 is S and index 1 its Y. Scaling starts at 1, since 0 would flatten the node.
  EXPECT_EQ(lTransform->Get(2)->Get(1)->GetKFCurve()->GetValue(), 1.0f);  // scaling
  EXPECT_EQ(lRoot->Get(1)->GetKFCurve()->GetValue(), 1.0f);
  EXPECT_STREQ(lRoot->Get(1)->GetDataType()->GetName(), "Visibility");

  // The default take's curves and the properties follow each other.
  lNode->SetLclTranslation(fbxDouble3(1, 2, 3));
  // From property to curve: the second of the three values, 2, lands in the Y curve. The next step
  // goes the other way, from the Z rotation curve to element 2 of the property.
  EXPECT_EQ(lNode->GetDefaultTakeNode()->GetTransformTranslationY()->GetValue(), 2.0f);
  lNode->GetDefaultTakeNode()->GetTransformRotationZ()->SetValue(45.0f);
  EXPECT_EQ(lNode->GetLclRotation()[2], 45.0);
  lNode->SetVisibility(false);
  // The flag is carried by a float curve, with 1 for visible and 0 for hidden.
  EXPECT_EQ(lRoot->Get(1)->GetKFCurve()->GetValue(), 0.0f);
  EXPECT_FALSE(lNode->GetVisibility());
}

TEST_F(NodeTest, HierarchyCountsAndReparenting) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lA = Node("a");
  KFbxNode* lB = Node("b");
  ASSERT_TRUE(lRoot->AddChild(lA));
  ASSERT_TRUE(lRoot->AddChild(lB));
  for (const char* lName : {"a1", "a2", "a3"}) ASSERT_TRUE(lA->AddChild(Node(lName)));
  EXPECT_EQ(lRoot->GetChildCount(), 2);
  // With true the count covers the whole subtree without the node itself: two children and three
  // grandchildren make 5.
  EXPECT_EQ(lRoot->GetChildCount(true), 5);
  EXPECT_EQ(lA->GetParent(), lRoot);
  EXPECT_EQ(lRoot->GetChild(1), lB);
  EXPECT_EQ(lRoot->GetSrcNode(1), lB);
  EXPECT_EQ(lRoot->GetChild(2), nullptr);

  // Moving a child takes it from its old parent.
  KFbxNode* lA2 = lA->GetChild(1);
  // AddChild moves a node that already has a parent. Its old parent drops from 3 children to 2,
  // and the total below the root stays 5.
  ASSERT_TRUE(lB->AddChild(lA2));
  EXPECT_EQ(lA->GetChildCount(), 2);
  EXPECT_EQ(lA2->GetParent(), lB);
  EXPECT_EQ(lRoot->GetChildCount(true), 5);
  // Removal returns the child and merely detaches it, so it can still be used afterwards.
  EXPECT_EQ(lRoot->RemoveChild(lB), lB);
  EXPECT_EQ(lB->GetParent(), nullptr);
  EXPECT_EQ(lRoot->RemoveChild(nullptr), nullptr);
  EXPECT_FALSE(lRoot->AddChild(nullptr));
  // No longer below the root, this branch is destroyed here with the child that was moved into it.
  lB->Destroy(true);
}

TEST_F(NodeTest, AddChildRefusesCycles) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lChild = Node("child");
  KFbxNode* lGrandChild = Node("grandchild");
  ASSERT_TRUE(lRoot->AddChild(lChild));
  ASSERT_TRUE(lChild->AddChild(lGrandChild));

  const char* const kCyclic = "Operation with a target of the entity would generate a cyclic graph";
  // A node as its own child is the shortest cycle; the grandchild taking the root closes a longer
  // one.
  EXPECT_FALSE(lRoot->AddChild(lRoot));
  EXPECT_STREQ(lRoot->GetErrorString(), kCyclic);
  EXPECT_FALSE(lGrandChild->AddChild(lRoot));
  EXPECT_STREQ(lGrandChild->GetErrorString(), kCyclic);
  // A refusal must leave both ends as they were: no child gained here, and no parent gained by the
  // root.
  EXPECT_EQ(lGrandChild->GetChildCount(), 0);
  EXPECT_EQ(lRoot->GetParent(), nullptr);
  // The refusal also holds for a direct connection, and through a second
  // parent.
  EXPECT_FALSE(lGrandChild->ConnectSrcObject(lChild));
  KFbxNode* lOther = Node("other");
  // Connects directly because AddChild would have moved the grandchild instead of giving it a
  // second parent.
  ASSERT_TRUE(lOther->ConnectSrcObject(lGrandChild));  // a second parent
  // The way up through child and root does not meet this node, so the check has to follow the
  // second parent as well to see the cycle.
  EXPECT_FALSE(lGrandChild->AddChild(lOther));
  EXPECT_EQ(lRoot->GetChildCount(true), 2);
  // Takes the child and grandchild along, which leaves just the second parent to destroy on its
  // own.
  lRoot->Destroy(true);
  lOther->Destroy();
}

TEST_F(NodeTest, DeepHierarchiesRefuseCycles) {
  // Longer than the chain walked without a set of seen nodes, with a second
  // parent near the top or near the bottom of it.
  for (const int lSecondAt : {-1, 2, 290}) {
    // Builds n0 to n299 from the top down, each node the child of the one before. A value of -1
    // for lSecondAt means that no node gets a second parent.
    std::vector<KFbxNode*> lChain(1, Node("n0"));
    for (int i = 1; i < 300; ++i) {
      lChain.push_back(Node(("n" + std::to_string(i)).c_str()));
      ASSERT_TRUE(lChain[i - 1]->AddChild(lChain.back()));
    }
    KFbxNode* lOther = Node("other");
    if (lSecondAt >= 0) {
      ASSERT_TRUE(lOther->ConnectSrcObject(lChain[lSecondAt]));
    }
    EXPECT_FALSE(lChain.back()->AddChild(lChain.front())) << lSecondAt;
    // Closes the loop halfway up at n150, so the check must recognise an ancestor that is not the
    // top of the chain.
    EXPECT_FALSE(lChain.back()->ConnectSrcObject(lChain[150])) << lSecondAt;
    // The expected result depends on the case. With -1 the other node is unrelated and may be
    // added; as a parent of n2 or n290 it is already above the last node, and adding it would
    // close a loop.
    EXPECT_EQ(lChain.back()->AddChild(lOther), lSecondAt < 0) << lSecondAt;
    // After the refusals an ordinary add must still work.
    EXPECT_TRUE(lChain.front()->AddChild(Node("leaf"))) << lSecondAt;
    lChain.front()->Destroy(true);
    // In the -1 case the other node became a child of the last one and went with the chain, so it
    // must not be destroyed a second time.
    if (lSecondAt >= 0) lOther->Destroy();
  }
}

TEST_F(NodeTest, FindChildIsDepthFirst) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lFirst = Node("first");
  // Two nodes share the name "a", one a level deeper than the other, so the result shows in which
  // order the tree is walked.
  KFbxNode* lDeep = Node("a");
  KFbxNode* lSecond = Node("a");
  lRoot->AddChild(lFirst);
  lFirst->AddChild(lDeep);
  lRoot->AddChild(lSecond);
  // The branch under "first" is searched to its end before the next child of the root, so the
  // deeper node wins. With the second argument false just the direct children are looked at, and
  // the other one is found.
  EXPECT_EQ(lRoot->FindChild("a", true, false), lDeep);
  EXPECT_EQ(lRoot->FindChild("a", false, false), lSecond);
  EXPECT_EQ(lRoot->FindChild("A", true, false), nullptr);
  EXPECT_EQ(lRoot->FindChild(nullptr), nullptr);
  // The search starts below the node, which is why it does not find itself.
  EXPECT_EQ(lDeep->FindChild("a"), nullptr);
  // The initial name stays when the current name changes.
  lDeep->SetName("renamed");
  // The last argument chooses which name is compared: false takes the current name, true the
  // initial one, under which the renamed node is still found.
  EXPECT_EQ(lRoot->FindChild("a", true, false), lSecond);
  EXPECT_EQ(lRoot->FindChild("a", true, true), lDeep);
}

TEST_F(NodeTest, ChildNames) {
  KFbxNode* lNode = Node("node");
  EXPECT_EQ(lNode->AddChildName("left"), 0);
  // A null name is stored as an empty string and takes up an index. Reading past the end gives
  // null, so the two cases can be told apart.
  EXPECT_EQ(lNode->AddChildName(nullptr), 1);
  EXPECT_EQ(lNode->GetChildNameCount(), 2);
  EXPECT_STREQ(lNode->GetChildName(0), "left");
  EXPECT_STREQ(lNode->GetChildName(1), "");
  EXPECT_EQ(lNode->GetChildName(2), nullptr);
  EXPECT_EQ(lNode->GetChildName(-1), nullptr);
}

TEST_F(NodeTest, TargetsAndTargetRotations) {
  KFbxNode* lNode = Node("camera");
  KFbxNode* lTarget = Node("target");
  KFbxNode* lUp = Node("up");
  EXPECT_EQ(lNode->GetLookAtTarget(), nullptr);
  EXPECT_TRUE(lNode->SetLookAtTarget(lTarget));
  EXPECT_TRUE(lNode->SetUpVectorTarget(lUp));
  EXPECT_EQ(lNode->GetLookAtTarget(), lTarget);
  EXPECT_EQ(lNode->GetUpVectorTarget(), lUp);
  // A new target replaces the earlier one instead of joining it, and null clears it.
  EXPECT_TRUE(lNode->SetLookAtTarget(lUp));
  EXPECT_EQ(lNode->GetLookAtTarget(), lUp);
  EXPECT_TRUE(lNode->SetLookAtTarget(nullptr));
  EXPECT_EQ(lNode->GetLookAtTarget(), nullptr);
  // A destroyed target reads as none.
  lUp->Destroy();
  EXPECT_EQ(lNode->GetUpVectorTarget(), nullptr);

  lNode->SetPostTargetRotation(KgeTVector(1, 2, 3, 4));
  lNode->SetUpTargetRotation(KgeTVector(5, 6, 7, 8));
  EXPECT_EQ(lNode->GetPostTargetRotation().z, 3.0);
  EXPECT_EQ(lNode->GetUpTargetRotation().w, 8.0);

  // The target list takes nodes only.
  KFbxNodeAttribute* lAttribute = KFbxNodeAttribute::Create(mManager, "attribute");
  // Goes straight to the list behind the property, past SetLookAtTarget, so the refusal has to
  // come from the list's own filter.
  EXPECT_FALSE(lNode->GetNodeInternal()->LookAtProperty()->Add(lAttribute->GetKObject()));
  EXPECT_TRUE(lNode->GetNodeInternal()->LookAtProperty()->Add(lTarget->GetKObject()));
  EXPECT_EQ(lNode->GetLookAtTarget(), lTarget);
}

TEST_F(NodeTest, CharacterLinkReferences) {
  KFbxNode* lNode = Node("node");
  KFbxObject* lCharacter = lNode;  // any object stands in
  // The same reference is added twice on purpose, at positions 0 and 2, so that the removal below
  // has two matches to choose from.
  lNode->AddCharacterLinkRef(lCharacter, 0, 3, 0);
  lNode->AddCharacterLinkRef(lCharacter, 3, 1, 2);
  lNode->AddCharacterLinkRef(lCharacter, 0, 3, 0);
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 3);
  EXPECT_EQ(lNode->FindCharacterLinkRef(lCharacter, 3, 1, 2), 1);
  // The sub-index counts in the match too: 0 in place of 2 finds nothing.
  EXPECT_EQ(lNode->FindCharacterLinkRef(lCharacter, 3, 1, 0), -1);
  EXPECT_EQ(lNode->FindCharacterLinkRef(nullptr, 0, 3, 0), -1);
  // Removes the first match and returns the position it had. Of the three entries two remain, and
  // the one of kind 3 moves to position 0, which leaves index 2 out of range.
  EXPECT_EQ(lNode->RemoveCharacterLinkRef(lCharacter, 0, 3, 0), 0);
  EXPECT_EQ(lNode->RemoveCharacterLinkRef(lCharacter, 0, 9, 0), -1);
  KFbxNodeCharacterLinkRef lRef{};
  ASSERT_TRUE(lNode->GetCharacterLinkRef(0, lRef));
  EXPECT_EQ(lRef.mKind, 3);
  EXPECT_FALSE(lNode->GetCharacterLinkRef(2, lRef));
}

namespace {
// The hooks are plain functions with no argument for test data, so they record into these
// variables, which the test has to reset before use.
std::vector<int> gClearedKinds;
int gPoseCalls = 0;
// Like a character clearing its link: the node forgets the reference.
void RecordLink(KFbxNode* pNode, const KFbxNodeCharacterLinkRef& pRef) {
  gClearedKinds.push_back(pRef.mKind);
  pNode->RemoveCharacterLinkRef(pRef.mCharacter, pRef.mKind, pRef.mIndex, pRef.mSubIndex);
}
void RecordPose(KFbxNode*) { ++gPoseCalls; }
}  // namespace

TEST_F(NodeTest, DestructionCallsTheHooks) {
  KFbxNode* lNode = Node("node");
  lNode->AddCharacterLinkRef(lNode, 1, 0, 0);
  lNode->AddCharacterLinkRef(lNode, 2, 4, 0);
  lNode->AddCharacterLinkRef(lNode, 3, 4, 1);
  SetFbxNodeCharacterLinkHook(&RecordLink);
  SetFbxNodePoseHook(&RecordPose);
  gClearedKinds.clear();
  gPoseCalls = 0;
  // The link hook removes entries while the node is still going through its references. None may
  // be skipped as the list shrinks, hence the expected 1, 2, 3 in the order they were added.
  lNode->Destroy();
  // The hooks are set for the whole process, so they are cleared before the results are checked;
  // otherwise nodes destroyed later would call them too.
  SetFbxNodeCharacterLinkHook(nullptr);
  SetFbxNodePoseHook(nullptr);
  EXPECT_EQ(gClearedKinds, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(gPoseCalls, 1);
}

TEST_F(NodeTest, RootMarkSearchesTheSubtree) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lChild = Node("child");
  KFbxNode* lGrandChild = Node("grandchild");
  lRoot->AddChild(lChild);
  lChild->AddChild(lGrandChild);
  EXPECT_FALSE(lRoot->HasRootMark(true));
  lGrandChild->SetRootMark(true);
  // With false the node looks at its own mark alone; with true it also finds the mark two levels
  // down.
  EXPECT_FALSE(lRoot->HasRootMark(false));
  EXPECT_TRUE(lRoot->HasRootMark(true));
  EXPECT_TRUE(lGrandChild->HasRootMark());
}

TEST_F(NodeTest, AnimationIntervalCoversTheSubtree) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lChild = Node("child");
  lRoot->AddChild(lChild);
  KTime lStart(100), lStop(200);
  // Without keys the call gives false and leaves both times as the caller set them.
  EXPECT_FALSE(lRoot->GetAnimationInterval(lStart, lStop));
  EXPECT_EQ(lStart.Get(), 100);
  EXPECT_EQ(lStop.Get(), 200);

  KFCurve* lCurve = lChild->GetDefaultTakeNode()->GetTransformTranslationX();
  lCurve->KeyAppendFast(KTime(50), 1.0f);
  lCurve->KeyAppendFast(KTime(150), 2.0f);
  // The interval passed in is widened, not replaced: the key at 50 pulls the start down from 100,
  // while the key at 150 lies inside and the stop stays 200. The keys sit on the child, so the
  // subtree is searched.
  EXPECT_TRUE(lRoot->GetAnimationInterval(lStart, lStop));
  EXPECT_EQ(lStart.Get(), 50);
  EXPECT_EQ(lStop.Get(), 200);
}

TEST_F(NodeTest, CloneCopiesTheNode) {
  KFbxNode* lSource = Node("source");
  KFbxNode* lTarget = Node("target");
  lSource->SetLookAtTarget(lTarget);
  lSource->SetPostTargetRotation(KgeTVector(1, 2, 3, 0));
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute", 9);
  lSource->SetNodeAttribute(lAttribute);
  lSource->SetVisibility(false);
  lSource->SetShadingMode(1);
  lSource->CullingMode = KFbxNode::eCULLING_ON_CW;
  lSource->SetRotationOffset(0, KgeTVector(0, 5, 0, 1));
  lSource->SetScalingOffset(1, KgeTVector(0, 0, 2, 1));
  lSource->SetRotationOrder(0, eEULER_ZYX);
  lSource->SetTransformInheritType(eINHERIT_Rrs);
  lSource->GetLimits()->mRotationLimits.SetLimitMaxActive(true, false, false);
  lSource->SetLclTranslation(fbxDouble3(4, 5, 6));
  // Added after the translation was set, so the clone has to bring over a second take as well.
  lSource->AddTakeNode("Run");

  EXPECT_EQ(lSource->Clone(1), nullptr);
  KFbxNode* lClone = static_cast<KFbxNode*>(lSource->Clone(2));
  ASSERT_NE(lClone, nullptr);
  // A cloned node keeps its name, unlike the light and marker clones, whose names come out empty.
  EXPECT_STREQ(lClone->GetName(), "source");
  EXPECT_EQ(lClone->GetParent(), nullptr);
  // The target is shared, not copied: both nodes look at the same object. The attribute below is
  // the opposite, a new object that belongs to the clone.
  EXPECT_EQ(lClone->GetLookAtTarget(), lTarget);
  EXPECT_EQ(lClone->GetPostTargetRotation().y, 2.0);
  ASSERT_EQ(lClone->GetNodeAttributeCount(), 1);
  KFbxNodeAttribute* lCopied = lClone->GetNodeAttribute();
  EXPECT_NE(lCopied, lAttribute);
  EXPECT_EQ(lCopied->GetAttributeType(), 9);
  EXPECT_EQ(lCopied->GetNode(), lClone);
  // The source must not lose its own attribute to the clone.
  EXPECT_EQ(lSource->GetNodeAttribute(), lAttribute);
  EXPECT_FALSE(lClone->GetVisibility());
  EXPECT_EQ(lClone->GetShadingMode(), 1);
  EXPECT_EQ(lClone->GetMultiTake(), 0);
  EXPECT_EQ(lClone->CullingMode, 2);
  EXPECT_EQ(lClone->GetRotationOffset(0).y, 5.0);
  EXPECT_EQ(lClone->GetScalingOffset(1).z, 2.0);
  int lOrder = 0, lInherit = 0;
  lClone->GetRotationOrder(0, lOrder);
  lClone->GetTransformInheritType(lInherit);
  EXPECT_EQ(lOrder, eEULER_ZYX);
  EXPECT_EQ(lInherit, eINHERIT_Rrs);
  EXPECT_TRUE(lClone->GetLimits()->mRotationLimits.IsLimitActive());
  // Compares addresses because equal values would not be enough: limits that still pointed at the
  // source's data would let a change on the clone alter the source.
  EXPECT_EQ(lClone->GetLimits()->mRotationLimits.GetTransformData(),
            &lClone->GetTransformData());  // the clone's limits view its own data
  EXPECT_EQ(lClone->GetTakeNodeCount(), 2);
  EXPECT_EQ(lClone->GetLclTranslation()[1], 5.0);
  EXPECT_EQ(lClone->GetDefaultLocalTranslation()[2], 6.0);
  // The copied default take drives the clone's properties.
  lClone->GetDefaultTakeNode()->GetTransformTranslationX()->SetValue(9.0f);
  // The clone's curve has to be bound to the clone's own property. The 9 shows up there, while the
  // source keeps its 4.
  EXPECT_EQ(lClone->GetLclTranslation()[0], 9.0);
  EXPECT_EQ(lSource->GetLclTranslation()[0], 4.0);
}
