/*
 * Tests a character's bindings to scene nodes and checks that the ways of reaching one binding
 * agree. A link can be set by a call or by connecting a node to the matching link property, and
 * the node keeps a back-reference naming the character, the kind of slot and its index. Most tests
 * therefore change one side and read the others, using the shared count of back-references. The
 * rest cover the character's input, its control set, cloning, resetting and destruction in either
 * order. Objects are made on the fixture's manager, which is destroyed after each test.
 */
#include "character/characters/kfbxcharacter.h"

#include <gtest/gtest.h>

#include "character/characters/kfbxcontrolsetplug.h"
#include "charactertesthelpers.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own while each
// still gets a fresh manager.
class CharacterTest : public ConstraintTest {};

// A new character must start with every link unset and no input, yet already own a "Default" take,
// an engine object and a control set that points back to it.
TEST_F(CharacterTest, NewCharacter) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "Hero");
  ASSERT_NE(lCharacter, nullptr);
  EXPECT_STREQ(lCharacter->GetName(), "Hero");
  for (int i = 0; i < KFbxCharacter::kLinkCount; ++i) {
    EXPECT_FALSE(lCharacter->GetCharacterLink(i)) << i;
  }
  EXPECT_EQ(lCharacter->GetInputType(), KFbxCharacter::eInputNone);
  EXPECT_EQ(lCharacter->GetInputObject(), nullptr);
  EXPECT_EQ(lCharacter->GetConstraintType(), KFbxConstraint::eCharacter);
  EXPECT_STREQ(lCharacter->GetTypeName().Buffer(), "Character");
  EXPECT_EQ(lCharacter->GetObjectTypeCode(), 8);
  EXPECT_STREQ(lCharacter->GetNameSpacePrefix().Buffer(), "Constraint::");
  const KStringList lFlags = lCharacter->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "Character");
  ASSERT_EQ(lCharacter->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lCharacter->GetTakeNodeName(0), "Default");
  ASSERT_NE(lCharacter->GetKObject(), nullptr);
  EXPECT_STREQ(lCharacter->GetKObject()->GetPlugTypeName(), "KFbxCharacter_Internal");
  EXPECT_TRUE(lCharacter->Is(GetFbxBuiltInClassId(eFbxClassConstraint)));
  // The parameters start at the table's defaults.
  EXPECT_DOUBLE_EQ(lCharacter->GetParameters().GetValue(0), 10.0);
  EXPECT_EQ(lCharacter->GetControlSet().GetCharacter(), lCharacter);
  // Creation needs a manager; a null one gives null and no object.
  EXPECT_EQ(KFbxCharacter::Create(nullptr, "x"), nullptr);
}

// A link counts as set when it holds a node or just a template name. The output record is optional
// on reading, so a null pointer turns the call into a plain test of whether the link is set.
TEST_F(CharacterTest, LinksAreReadWithAndWithoutOutRecordAndRefusedOutOfRange) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lNode = KFbxNode::Create(mManager, "hips");
  KFbxCharacterLink lLink = LinkTo(lNode);
  lLink.mOffsetT = KgeTVector(1.0, 2.0, 3.0, 1.0);
  lLink.mRotOrder = 4;
  EXPECT_TRUE(lCharacter->SetCharacterLink(0, lLink));
  EXPECT_TRUE(lCharacter->GetCharacterLink(0, nullptr));
  KFbxCharacterLink lOut;
  ASSERT_TRUE(lCharacter->GetCharacterLink(0, &lOut));
  EXPECT_EQ(lOut.mNode, lNode);
  EXPECT_DOUBLE_EQ(lOut.mOffsetT.y, 2.0);
  EXPECT_EQ(lOut.mRotOrder, 4);
  // The scale offset and axis length were never assigned, so these two checks pin the record's
  // defaults of 1 through the round trip.
  EXPECT_DOUBLE_EQ(lOut.mOffsetS.x, 1.0);
  EXPECT_DOUBLE_EQ(lOut.mAxisLen, 1.0);

  // A template name alone counts as set.
  KFbxCharacterLink lNamed;
  lNamed.mTemplateName = "LeftUpLeg";
  EXPECT_TRUE(lCharacter->SetCharacterLink(1, lNamed));
  // The output record still holds the node from the earlier read, so a null node here shows that
  // reading overwrites the old value.
  ASSERT_TRUE(lCharacter->GetCharacterLink(1, &lOut));
  EXPECT_EQ(lOut.mNode, nullptr);
  EXPECT_STREQ(lOut.mTemplateName.Buffer(), "LeftUpLeg");

  // Ids run from 0 to 190: 191 is the first one past the end, and -1 and 1000 lie well outside on
  // each side. Both the setter and the getter must refuse them.
  for (int lId : {191, -1, 1000}) {
    EXPECT_FALSE(lCharacter->SetCharacterLink(lId, lLink)) << lId;
    EXPECT_FALSE(lCharacter->GetCharacterLink(lId, &lOut)) << lId;
  }
  EXPECT_TRUE(lCharacter->SetCharacterLink(190, lNamed));
  // The refused calls passed a link that holds this node too. A total of one reference, the one
  // for link 0, shows that they registered nothing before failing.
  EXPECT_EQ(CountRefs(lNode, lCharacter, 0, 0), 1);
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 1);
}

// The last argument of the setter decides whether the link property follows the new node. The
// back-reference moves in both cases, so a node that lost its link must drop to zero references.
TEST_F(CharacterTest, RebindingMovesTheBackReferenceAndOptionallyTheProperty) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lA = KFbxNode::Create(mManager, "A");
  KFbxNode* lB = KFbxNode::Create(mManager, "B");
  // The handle is fetched once and queried after each rebinding, so it must keep seeing the
  // property's current connections.
  KFbxProperty lProperty = lCharacter->FindProperty(LinkPropertyName(5).c_str());
  ASSERT_TRUE(lProperty.IsValid());

  ASSERT_TRUE(lCharacter->SetCharacterLink(5, LinkTo(lA), false));
  EXPECT_EQ(CountRefs(lA, lCharacter, 0, 5), 1);
  EXPECT_EQ(lProperty.GetSrcObjectCount(), 0);
  ASSERT_TRUE(lCharacter->SetCharacterLink(5, LinkTo(lB), false));
  EXPECT_EQ(CountRefs(lA, lCharacter, 0, 5), 0);
  EXPECT_EQ(CountRefs(lB, lCharacter, 0, 5), 1);
  EXPECT_EQ(lProperty.GetSrcObjectCount(), 0);

  // The property is still empty here although B is bound, because the earlier calls left it alone.
  // From now on it must hold exactly one source: binding A connects A, then binding B replaces A
  // and does not add a second source.
  ASSERT_TRUE(lCharacter->SetCharacterLink(5, LinkTo(lA), true));
  ASSERT_EQ(lProperty.GetSrcObjectCount(), 1);
  EXPECT_EQ(lProperty.GetSrcObject(), lA);
  ASSERT_TRUE(lCharacter->SetCharacterLink(5, LinkTo(lB), true));
  ASSERT_EQ(lProperty.GetSrcObjectCount(), 1);
  EXPECT_EQ(lProperty.GetSrcObject(), lB);
  KFbxCharacterLink lOut;
  ASSERT_TRUE(lCharacter->GetCharacterLink(5, &lOut));
  EXPECT_EQ(lOut.mNode, lB);
  EXPECT_EQ(CountRefs(lA, lCharacter, 0, 5), 0);
  EXPECT_EQ(CountRefs(lB, lCharacter, 0, 5), 1);
  EXPECT_EQ(lB->GetCharacterLinkRefCount(), 1);
}

// The opposite direction from the setter: connecting a node to the link property fills link 14 and
// adds the back-reference, and disconnecting it undoes both.
TEST_F(CharacterTest, NodeConnectedToALinkPropertyBindsTheLink) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lHand = KFbxNode::Create(mManager, "hand");
  KFbxProperty lProperty = lCharacter->FindProperty("LeftHandLink");
  EXPECT_EQ(LinkPropertyName(14), "LeftHandLink");
  ASSERT_TRUE(lProperty.IsValid());
  ASSERT_TRUE(lProperty.ConnectSrcObject(lHand));
  KFbxCharacterLink lOut;
  ASSERT_TRUE(lCharacter->GetCharacterLink(14, &lOut));
  EXPECT_EQ(lOut.mNode, lHand);
  EXPECT_EQ(CountRefs(lHand, lCharacter, 0, 14), 1);
  ASSERT_TRUE(lProperty.DisconnectSrcObject(lHand));
  EXPECT_FALSE(lCharacter->GetCharacterLink(14, &lOut));
  EXPECT_EQ(lHand->GetCharacterLinkRefCount(), 0);
}

TEST_F(CharacterTest, InputTypesAreChecked) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxCharacter* lOther = KFbxCharacter::Create(mManager, "other");
  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  KFbxNode* lNode = KFbxNode::Create(mManager, "n");
  ASSERT_NE(lPlug, nullptr);

  // Input type 1 is used with a character and type 2 with a control set plug. These calls pair a
  // type with an object of another class, or with null, and the state is checked after the last of
  // them: type 4 and no object.
  lCharacter->SetInput(1, lPlug);
  lCharacter->SetInput(0, lNode);
  lCharacter->SetInput(3, lOther);
  lCharacter->SetInput(1, nullptr);
  EXPECT_EQ(lCharacter->GetInputType(), 4);
  EXPECT_EQ(lCharacter->GetInputObject(), nullptr);

  lCharacter->SetInput(2, lPlug);
  EXPECT_EQ(lCharacter->GetInputType(), 2);
  EXPECT_EQ(lCharacter->GetInputObject(), lPlug);
  EXPECT_EQ(lCharacter->FindProperty("ControlSet").GetSrcObject(), lPlug);

  // Going from a plug to a character must replace the old input. "SourceObject" therefore has one
  // source, not two, and the new input also appears on the "Character" property while "Actor"
  // stays empty.
  lCharacter->SetInput(1, lOther);
  EXPECT_EQ(lCharacter->GetInputType(), 1);
  EXPECT_EQ(lCharacter->GetInputObject(), lOther);
  EXPECT_EQ(lCharacter->FindProperty("SourceObject").GetSrcObjectCount(), 1);
  EXPECT_EQ(lCharacter->FindProperty("Character").GetSrcObject(), lOther);
  EXPECT_EQ(lCharacter->FindProperty("Actor").GetSrcObjectCount(), 0);
}

// Connecting to the character itself, not to one of its properties, selects the input type from
// the class of the connected object: 1 for a character, 2 for a plug.
TEST_F(CharacterTest, ConnectedCharacterOrPlugBecomesTheInput) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxCharacter* lOther = KFbxCharacter::Create(mManager, "other");
  ASSERT_TRUE(lCharacter->ConnectSrcObject(lOther));
  EXPECT_EQ(lCharacter->GetInputType(), 1);
  EXPECT_EQ(lCharacter->GetInputObject(), lOther);

  // A plug fills the control set and becomes the input.
  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
  // The plug gets its type and its hips effector before it is connected, since the test expects
  // the connection to carry both into the character's control set. The node then holds a reference
  // of kind 2, the kind for effectors, naming the character.
  lPlug->SetControlSetType(2);
  ASSERT_TRUE(lPlug->FindProperty("HipsEffector").ConnectSrcObject(lHips));
  KFbxCharacter* lThird = KFbxCharacter::Create(mManager, "third");
  ASSERT_TRUE(lThird->ConnectSrcObject(lPlug));
  EXPECT_EQ(lThird->GetInputType(), 2);
  EXPECT_EQ(lThird->GetControlSet().GetType(), 2);
  KFbxEffector lEffector;
  ASSERT_TRUE(lThird->GetControlSet().GetEffector(0, &lEffector));
  EXPECT_EQ(lEffector.mNode, lHips);
  EXPECT_EQ(CountRefs(lHips, lThird, 2, 0), 1);
}

// A second connection of the same character returns false and leaves a single source. Connecting a
// plug to the "ControlSet" property fills the control set, but the input remains the character
// connected first.
TEST_F(CharacterTest, RepeatedConnectionIsRefusedAndControlSetPropertyFillsTheSet) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxCharacter* lOther = KFbxCharacter::Create(mManager, "other");
  ASSERT_TRUE(lCharacter->ConnectSrcObject(lOther));
  EXPECT_FALSE(lCharacter->ConnectSrcObject(lOther));
  EXPECT_EQ(lCharacter->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassCharacter)), 1);

  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  KFbxNode* lNode = KFbxNode::Create(mManager, "n");
  ASSERT_TRUE(lPlug->FindProperty("Hips").ConnectSrcObject(lNode));
  ASSERT_TRUE(lCharacter->FindProperty("ControlSet").ConnectSrcObject(lPlug));
  KFbxControlSetLink lLink;
  ASSERT_TRUE(lCharacter->GetControlSet().GetControlSetLink(0, &lLink));
  EXPECT_EQ(lLink.mNode, lNode);
  // Only the input properties make the input.
  EXPECT_EQ(lCharacter->GetInputType(), 1);
}

TEST_F(CharacterTest, ResetEmptiesNameLinksAndLinkProperties) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lNode = KFbxNode::Create(mManager, "n");
  ASSERT_TRUE(lCharacter->SetCharacterLink(3, LinkTo(lNode), true));
  KFbxControlSetLink lSetLink;
  lSetLink.mNode = lNode;
  ASSERT_TRUE(lCharacter->GetControlSet().SetControlSetLink(3, lSetLink));
  lCharacter->GetControlSet().SetType(1);
  // One reference comes from the character link and one from the control set link; both use index
  // 3 but count separately.
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 2);

  lCharacter->Reset();
  EXPECT_STREQ(lCharacter->GetName(), "");
  EXPECT_STREQ(lCharacter->GetInitialName(), "");
  EXPECT_FALSE(lCharacter->GetCharacterLink(3));
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 0);
  EXPECT_EQ(lCharacter->GetControlSet().GetType(), 0);
  EXPECT_FALSE(lCharacter->GetControlSet().GetControlSetLink(3, nullptr));
  // The link properties stay on the character, but their handles are gone:
  // a link set afterwards no longer reaches its property.
  KFbxProperty lProperty = lCharacter->FindProperty(LinkPropertyName(3).c_str());
  ASSERT_TRUE(lProperty.IsValid());
  KFbxNode* lOther = KFbxNode::Create(mManager, "o");
  // Clears any connection left on the property, so the zero counted after the next link is set can
  // come only from that call not reaching it.
  lProperty.DisconnectAllSrcObject();
  ASSERT_TRUE(lCharacter->SetCharacterLink(3, LinkTo(lOther), true));
  EXPECT_EQ(lProperty.GetSrcObjectCount(), 0);
}

// Gives the source a value in each area a clone must carry: input, links with and without a node,
// parameter value and mode, a property, and control set effectors. Nodes and the input are shared
// with the source, not duplicated.
TEST_F(CharacterTest, CloneCarriesLinksInputParametersValuesAndTheControlSet) {
  KFbxCharacter* lSource = KFbxCharacter::Create(mManager, "src");
  KFbxCharacter* lInput = KFbxCharacter::Create(mManager, "input");
  KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
  KFbxNode* lAux = KFbxNode::Create(mManager, "aux");
  lSource->SetInput(1, lInput);
  KFbxCharacterLink lLink = LinkTo(lHips);
  lLink.mTemplateName = "Hips";
  ASSERT_TRUE(lSource->SetCharacterLink(1, lLink));
  KFbxCharacterLink lNamed;
  lNamed.mTemplateName = "only a name";
  ASSERT_TRUE(lSource->SetCharacterLink(2, lNamed));
  lSource->GetParameters().SetValue(7, 55.0);
  lSource->GetParameters().SetMode(3, 2);
  const double lFortyTwo = 42.0;
  lSource->FindProperty("ScaleCompensation").Set(&lFortyTwo, eFbxDouble);
  KFbxControlSet& lSet = lSource->GetControlSet();
  lSet.SetType(1);
  KFbxEffector lEffector;
  lEffector.mNode = lHips;
  lEffector.mShow = false;
  ASSERT_TRUE(lSet.SetEffector(9, lEffector));
  // Auxiliary effectors are numbered from 1 to 14, so these two calls cover both ends of the
  // range.
  ASSERT_TRUE(lSet.SetEffectorAux(9, lAux, 1));
  ASSERT_TRUE(lSet.SetEffectorAux(9, lAux, 14));

  // Of the three clone arguments tried, 0 and 1 give null and 2 gives a copy.
  EXPECT_EQ(lSource->Clone(1), nullptr);
  EXPECT_EQ(lSource->Clone(0), nullptr);
  KFbxObject* lObject = lSource->Clone(2);
  ASSERT_NE(lObject, nullptr);
  ASSERT_TRUE(lObject->Is(GetFbxBuiltInClassId(eFbxClassCharacter)));
  KFbxCharacter* lClone = static_cast<KFbxCharacter*>(lObject);
  EXPECT_STREQ(lClone->GetName(), "src");
  EXPECT_EQ(lClone->GetInputType(), 1);
  EXPECT_EQ(lClone->GetInputObject(), lInput);
  KFbxCharacterLink lOut;
  ASSERT_TRUE(lClone->GetCharacterLink(1, &lOut));
  EXPECT_EQ(lOut.mNode, lHips);
  EXPECT_STREQ(lOut.mTemplateName.Buffer(), "Hips");
  EXPECT_EQ(lClone->FindProperty(LinkPropertyName(1).c_str()).GetSrcObject(), lHips);
  ASSERT_TRUE(lClone->GetCharacterLink(2, &lOut));
  EXPECT_STREQ(lOut.mTemplateName.Buffer(), "only a name");
  EXPECT_DOUBLE_EQ(lClone->GetParameters().GetValue(7), 55.0);
  EXPECT_EQ(lClone->GetParameters().GetMode(3), 2);
  EXPECT_DOUBLE_EQ(lClone->FindProperty("ScaleCompensation").GetDouble(), 42.0);
  KFbxControlSet& lCloneSet = lClone->GetControlSet();
  EXPECT_EQ(lCloneSet.GetType(), 1);
  ASSERT_TRUE(lCloneSet.GetEffector(9, &lEffector));
  EXPECT_EQ(lEffector.mNode, lHips);
  EXPECT_FALSE(lEffector.mShow);
  KFbxNode* lAuxOut = nullptr;
  ASSERT_TRUE(lCloneSet.GetEffectorAux(9, &lAuxOut, 1));
  EXPECT_EQ(lAuxOut, lAux);
  ASSERT_TRUE(lCloneSet.GetEffectorAux(9, &lAuxOut, 14));
  EXPECT_EQ(lAuxOut, lAux);
  // The shared nodes must also refer to the clone. Kind 3 marks an auxiliary effector, whose
  // sub-index is its number less one: number 14 on effector 9 is stored as index 9, sub-index 13.
  EXPECT_EQ(CountRefs(lHips, lClone, 0, 1), 1);
  EXPECT_EQ(CountRefs(lAux, lClone, 3, 9, 13), 1);
}

// The scene returns the index of the new object. Characters and control set plugs are counted
// separately, so the first of each gets index 0.
TEST_F(CharacterTest, SceneCreatesAndListsCharacters) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_NE(lScene, nullptr);
  const int lIndex = lScene->CreateCharacter("Hero");
  ASSERT_EQ(lIndex, 0);
  ASSERT_EQ(lScene->GetCharacterCount(), 1);
  KFbxCharacter* lCharacter = lScene->GetCharacter(0);
  ASSERT_NE(lCharacter, nullptr);
  EXPECT_STREQ(lCharacter->GetName(), "Hero");
  EXPECT_EQ(lScene->CreateControlSetPlug("plug"), 0);
  EXPECT_EQ(lScene->GetControlSetPlugCount(), 1);
}

TEST_F(CharacterTest, DestroyedNodesLeaveNoPointerBehind) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lNode = KFbxNode::Create(mManager, "n");
  ASSERT_TRUE(lCharacter->SetCharacterLink(4, LinkTo(lNode), true));
  KFbxControlSet& lSet = lCharacter->GetControlSet();
  KFbxControlSetLink lSetLink;
  lSetLink.mNode = lNode;
  lSetLink.mTemplateName = "kept";
  ASSERT_TRUE(lSet.SetControlSetLink(4, lSetLink));
  KFbxEffector lEffector;
  lEffector.mNode = lNode;
  ASSERT_TRUE(lSet.SetEffector(2, lEffector));
  for (int j = 1; j <= 14; ++j) ASSERT_TRUE(lSet.SetEffectorAux(2, lNode, j));
  // One character link, one control set link, one effector and 14 auxiliary effectors make 17
  // references, all held by the same node.
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 17);

  lNode->Destroy();
  // This link held nothing but the node, so it now reads as unset. The control set link below also
  // has a template name, so it stays set and loses just its node.
  EXPECT_FALSE(lCharacter->GetCharacterLink(4));
  ASSERT_TRUE(lSet.GetControlSetLink(4, &lSetLink));
  EXPECT_EQ(lSetLink.mNode, nullptr);
  EXPECT_FALSE(lSet.GetEffector(2, nullptr));
  for (int j = 1; j <= 14; ++j) EXPECT_FALSE(lSet.GetEffectorAux(2, nullptr, j));
  EXPECT_EQ(lCharacter->FindProperty(LinkPropertyName(4).c_str()).GetSrcObjectCount(), 0);
}

// The reverse order of destruction: the character goes first and must withdraw its link, effector
// and auxiliary references, or the node would keep pointers to a destroyed character.
TEST_F(CharacterTest, DestroyedCharacterLeavesNoReferenceOnNodes) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxNode* lNode = KFbxNode::Create(mManager, "n");
  ASSERT_TRUE(lCharacter->SetCharacterLink(4, LinkTo(lNode), true));
  KFbxEffector lEffector;
  lEffector.mNode = lNode;
  ASSERT_TRUE(lCharacter->GetControlSet().SetEffector(1, lEffector));
  ASSERT_TRUE(lCharacter->GetControlSet().SetEffectorAux(1, lNode, 7));
  lCharacter->Destroy();
  EXPECT_EQ(lNode->GetCharacterLinkRefCount(), 0);
  // Destroying the node afterwards reaches no character.
  lNode->Destroy();
}

}  // namespace
