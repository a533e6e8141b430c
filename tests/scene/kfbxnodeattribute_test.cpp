/*
 * Checks how node attributes attach to nodes: what the connection does to the attribute, which
 * channels come and go in the node's takes, and how a node picks its default attribute or replaces
 * the ones it has. Most tests use TestAttribute, whose mLog records add, bind and remove calls
 * together with the take name. Some tests clear the log after setup so that only the step under
 * test is compared. Take 0 is the default take, so takes added by name start at index 1.
 */
#include "scene/nodes/kfbxnodeattribute.h"

#include <gtest/gtest.h>

#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using NodeAttributeTest = testing_scene::SceneTest;

TEST_F(NodeAttributeTest, AFreshAttribute) {
  KFbxNodeAttribute* lAttribute = KFbxNodeAttribute::Create(mManager, "attribute");
  ASSERT_NE(lAttribute, nullptr);
  EXPECT_EQ(lAttribute->GetAttributeType(), 0);
  EXPECT_STREQ(lAttribute->GetTypeName().Buffer(), "NodeAttribute");
  EXPECT_EQ(lAttribute->GetTypeFlags().GetCount(), 0);
  EXPECT_EQ(lAttribute->GetNode(), nullptr);
  // Color exists from creation, before any node is involved. Its default of 0.8 per component is
  // the value the attaching test later expects in the take's curves.
  KFbxProperty lColor = lAttribute->FindProperty("Color");
  ASSERT_TRUE(lColor.IsValid());
  EXPECT_TRUE(lColor.GetFlag(eFbxPropertyAnimatable));
  const fbxDouble3 lValue = lColor.GetDouble3();
  EXPECT_EQ(lValue, fbxDouble3(0.8, 0.8, 0.8));
  EXPECT_STREQ(lAttribute->GetNodeAttributeInternal()->GetPlugTypeInfo()->GetName(),
               "KFbxNodeAttribute_internal");
  // The argument decides the outcome: 1 gives null, while 2 gives an object of the node attribute
  // class under the same name.
  EXPECT_EQ(lAttribute->Clone(1), nullptr);
  KFbxObject* lClone = lAttribute->Clone(2);
  ASSERT_NE(lClone, nullptr);
  EXPECT_TRUE(lClone->Is(GetFbxBuiltInClassId(eFbxClassNodeAttribute)));
  EXPECT_STREQ(lClone->GetName(), "attribute");
}

TEST_F(NodeAttributeTest, AttachingFillsEveryTakeAndDetachingEmptiesThem) {
  KFbxNode* lNode = Node("node");
  // Both takes are added before the attribute, so attaching has to go back over takes that already
  // exist.
  lNode->AddTakeNode("Walk");
  lNode->AddTakeNode("Run");
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute");
  ASSERT_TRUE(lNode->AddNodeAttribute(lAttribute));
  EXPECT_EQ(lAttribute->GetNode(), lNode);
  // The order matters here: takes are handled in index order, and in each one the channels are
  // added before they are bound.
  EXPECT_EQ(lAttribute->mLog,
            (std::vector<std::string>{"add Default", "bind Default", "add Walk", "bind Walk",
                                      "add Run", "bind Run"}));
  // Three takes: the default one, Walk and Run. The lookup returns a negative index when there is
  // no such child.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(lNode->GetTakeNode(i)->GetKFCurveNode()->FindChildIndexByName("Glow"), 0);
  }
  // The attribute's channels hold its property values.
  KFCurveNode* lColor = lNode->GetTakeNode(2)->GetKFCurveNode()->FindByName("Color");
  ASSERT_NE(lColor, nullptr);
  // The colour channel has one child for each component; child 1 is the second component, which
  // holds the property's default 0.8.
  ASSERT_EQ(lColor->GetCount(), 3);
  EXPECT_FLOAT_EQ(lColor->Get(1)->GetKFCurve()->GetValue(), 0.8f);

  lAttribute->mLog.clear();
  // Detaching logs a single remove for each take, with no separate call to undo the binding.
  ASSERT_TRUE(lNode->DisconnectSrcObject(lAttribute));
  EXPECT_EQ(lAttribute->mLog,
            (std::vector<std::string>{"remove Default", "remove Walk", "remove Run"}));
  EXPECT_EQ(lAttribute->GetNode(), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(lNode->GetTakeNode(i)->GetKFCurveNode()->FindChildIndexByName("Glow"), 0);
  }
}

TEST_F(NodeAttributeTest, ConnectionsToOtherObjectsAreIgnored) {
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute");
  KFbxObject* lOther = KFbxObject::Create(mManager, "other");
  // A connection to an object that is not a node must leave the attribute unattached and touch no
  // take, hence the null node and the empty log.
  ASSERT_TRUE(lOther->ConnectSrcObject(lAttribute));
  EXPECT_EQ(lAttribute->GetNode(), nullptr);
  EXPECT_TRUE(lAttribute->mLog.empty());
  KFbxNode* lNode = Node("node");
  lNode->AddNodeAttribute(lAttribute);
  // Letting go of the other object must not be mistaken for a detachment: the attribute still
  // belongs to the node.
  ASSERT_TRUE(lOther->DisconnectSrcObject(lAttribute));
  EXPECT_EQ(lAttribute->GetNode(), lNode);
}

TEST_F(NodeAttributeTest, ASharedAttributeStaysWithItsAttachedNode) {
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "shared");
  KFbxNode* lFirst = Node("first");
  KFbxNode* lSecond = Node("second");
  // Two nodes may carry one attribute, but GetNode names a single one: the node that attached it
  // last.
  lFirst->SetNodeAttribute(lAttribute);
  lSecond->SetNodeAttribute(lAttribute);
  EXPECT_EQ(lAttribute->GetNode(), lSecond);
  // The first node letting it go leaves it attached to the second.
  EXPECT_EQ(lFirst->SetNodeAttribute(nullptr), lAttribute);
  EXPECT_EQ(lAttribute->GetNode(), lSecond);
  EXPECT_EQ(lSecond->GetNodeAttribute(), lAttribute);
  // When the attached node lets it go, the node still carrying it has it.
  lFirst->AddNodeAttribute(lAttribute);
  // Adding it to the first node again moves the attachment back, although the second node still
  // carries it.
  EXPECT_EQ(lAttribute->GetNode(), lFirst);
  lAttribute->mLog.clear();
  EXPECT_EQ(lFirst->SetNodeAttribute(nullptr), lAttribute);
  // The first node has only its default take, so one remove is logged. Falling back to the second
  // node logs neither add nor bind, yet both GetNode and GetTakeNodeContainer now give that node.
  EXPECT_EQ(lAttribute->mLog, (std::vector<std::string>{"remove Default"}));
  EXPECT_EQ(lAttribute->GetNode(), lSecond);
  EXPECT_EQ(lAttribute->GetTakeNodeContainer(), lSecond);

  // Replacing every attribute of a node spares one another node carries.
  TestAttribute* lOwn = TestAttribute::Make(mManager, "own");
  TestAttribute* lNew = TestAttribute::Make(mManager, "new");
  lFirst->SetNodeAttribute(lOwn);
  lFirst->AddNodeAttribute(lAttribute);
  // The manager's source object count serves as a count of live objects, so an unexpected
  // destruction would show up as a lower number.
  const int lObjects = mManager->GetSrcObjectCount();
  // lOwn was added first and is therefore the default, which is returned and not destroyed. The
  // shared attribute leaves this node but survives because lSecond carries it, so only lNew
  // remains here.
  EXPECT_EQ(lFirst->SetNodeAttribute(lNew), lOwn);
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);  // nothing destroyed
  EXPECT_EQ(lSecond->GetNodeAttribute(), lAttribute);
  EXPECT_EQ(lFirst->GetNodeAttributeCount(), 1);
  // The returned attribute belongs to no node any more, so the test destroys it itself.
  lOwn->Destroy();
}

TEST_F(NodeAttributeTest, SetNodeAttributeReplacesEveryAttribute) {
  KFbxNode* lNode = Node("node");
  TestAttribute* lCamera = TestAttribute::Make(mManager, "camera", KFbxNodeAttribute::eCAMERA);
  TestAttribute* lLight = TestAttribute::Make(mManager, "light", KFbxNodeAttribute::eLIGHT);
  TestAttribute* lMesh = TestAttribute::Make(mManager, "mesh", KFbxNodeAttribute::eMESH);
  // The return value is the previous default attribute, which is null for a node that had none.
  EXPECT_EQ(lNode->SetNodeAttribute(lCamera), nullptr);
  EXPECT_EQ(lNode->GetMultiTake(), 0);
  ASSERT_TRUE(lNode->AddNodeAttribute(lLight));
  // Adding the same attribute twice or adding null is refused, so the indices checked below are
  // not shifted.
  EXPECT_FALSE(lNode->AddNodeAttribute(lLight));
  EXPECT_FALSE(lNode->AddNodeAttribute(nullptr));
  EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
  EXPECT_STREQ(lNode->GetTypeName().Buffer(), "Test");
  // The lookup by default looks at the default attribute alone, so the light is not found that
  // way; FindNodeAttributeOfType covers the others as well.
  EXPECT_EQ(lNode->GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eCAMERA), lCamera);
  EXPECT_EQ(lNode->GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eLIGHT), nullptr);
  EXPECT_EQ(lNode->FindNodeAttributeOfType(KFbxNodeAttribute::eLIGHT), lLight);
  EXPECT_EQ(lNode->GetGeometryAttribute(), nullptr);

  const int lObjects = mManager->GetSrcObjectCount();
  // The two old attributes fare differently: the default camera is handed back detached, while the
  // light, which no other node carries, is destroyed. That accounts for the count falling by
  // exactly one.
  EXPECT_EQ(lNode->SetNodeAttribute(lMesh), lCamera);
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects - 1);  // the light went
  EXPECT_EQ(lCamera->GetNode(), nullptr);
  EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
  EXPECT_EQ(lNode->GetNodeAttribute(), lMesh);
  EXPECT_EQ(lNode->GetGeometryAttribute(), lMesh);
  EXPECT_EQ(lNode->GetMultiTake(), 1);

  // Already attached: it only becomes the default.
  lNode->AddNodeAttribute(lCamera);
  // Nothing is replaced in this case, so the result is null and the mesh stays. The camera was
  // added after the mesh, which makes its index 1.
  EXPECT_EQ(lNode->SetNodeAttribute(lCamera), nullptr);
  EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 1);
  EXPECT_EQ(lNode->GetNodeAttributeCount(), 2);

  // Null empties the node: the default comes back to the caller, and the default index becomes -1.
  EXPECT_EQ(lNode->SetNodeAttribute(nullptr), lCamera);
  EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
  EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
  EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
  lCamera->Destroy();
}

TEST_F(NodeAttributeTest, MarkerKindsSetLayersAndTakes) {
  KFbxNode* lNode = Node("node");
  // Each row gives a type name and the flags expected from it. Only the two effectors turn on
  // multiple layers, and only the optical marker has a multi-take value of 0.
  struct Case {
    const char* typeName;
    bool multiLayer;
    int multiTake;
  } const kCases[] = {{"Marker", false, 1},
                      {"OpticalMarker", false, 0},
                      {"IKEffector", true, 1},
                      {"FKEffector", true, 1}};
  for (const Case& c : kCases) {
    TestAttribute* lMarker = TestAttribute::Make(mManager, "marker", KFbxNodeAttribute::eMARKER);
    // The name is set before attaching so that it is in place when the node works out its layer
    // and take flags.
    lMarker->mTypeName = c.typeName;
    KFbxNodeAttribute* lOld = lNode->SetNodeAttribute(lMarker);
    // The first pass returns null; later passes return the previous marker, which would otherwise
    // be left over.
    if (lOld) lOld->Destroy();
    EXPECT_EQ(lNode->GetMultiLayer(), c.multiLayer) << c.typeName;
    EXPECT_EQ(lNode->GetMultiTake(), c.multiTake) << c.typeName;
  }
}

TEST_F(NodeAttributeTest, DefaultIndexRules) {
  KFbxNode* lNode = Node("node");
  TestAttribute* lFirst = TestAttribute::Make(mManager, "first");
  TestAttribute* lSecond = TestAttribute::Make(mManager, "second");
  lNode->AddNodeAttribute(lFirst);
  lNode->AddNodeAttribute(lSecond);
  // With two attributes the valid indices are 0 and 1. A refused index sets the error and leaves
  // the default at 0.
  EXPECT_FALSE(lNode->SetDefaultNodeAttributeIndex(2));
  EXPECT_EQ(lNode->GetLastErrorID(), eFbxNodeIndexOutOfRange);
  EXPECT_STREQ(lNode->GetErrorString(), "Index out of range");
  EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
  EXPECT_FALSE(lNode->SetDefaultNodeAttributeIndex(-1));
  EXPECT_TRUE(lNode->SetDefaultNodeAttributeIndex(1));
  EXPECT_EQ(lNode->GetNodeAttribute(), lSecond);

  EXPECT_EQ(lNode->GetNodeAttributeIndex(lSecond), 1);
  TestAttribute* lLoose = TestAttribute::Make(mManager, "loose");
  // An attribute the node does not carry gives -1 and its own error, distinct from the
  // out-of-range one.
  EXPECT_EQ(lNode->GetNodeAttributeIndex(lLoose), -1);
  EXPECT_EQ(lNode->GetLastErrorID(), eFbxNodeAttributeNotConnected);
  EXPECT_EQ(lNode->GetNodeAttributeIndex(nullptr), -1);
  EXPECT_EQ(lNode->GetNodeAttributeByIndex(2), nullptr);
}

TEST_F(NodeAttributeTest, DestroyingANodeTakesItsAttributes) {
  KFbxNode* lNode = Node("node");
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute");
  lNode->SetNodeAttribute(lAttribute);
  // Counted while both objects exist, so the drop of two stands for the node and its attribute.
  const int lObjects = mManager->GetSrcObjectCount();
  lNode->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects - 2);
}

TEST_F(NodeAttributeTest, AttributePropertiesAnimateInTheNodesTakes) {
  KFbxNode* lNode = Node("node");
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute");
  lNode->SetNodeAttribute(lAttribute);
  EXPECT_EQ(lAttribute->GetTakeNodeContainer(), lNode);
  KFbxTypedProperty<fbxDouble3> lColor = lAttribute->FindProperty("Color");
  // Setting the property also writes the default take's curves: component 2 reads 0.3 there.
  ASSERT_TRUE(lColor.Set(fbxDouble3(0.1, 0.2, 0.3)));
  KFCurveNode* lChannel = lNode->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Color");
  ASSERT_NE(lChannel, nullptr);
  EXPECT_FLOAT_EQ(lChannel->Get(2)->GetKFCurve()->GetValue(), 0.3f);
  // The default take's curve drives the property back.
  lChannel->Get(0)->GetKFCurve()->SetValue(0.5f);
  // Component 0 was 0.1 until the curve was set to 0.5, so the property must read its value
  // through the curve.
  EXPECT_FLOAT_EQ(static_cast<float>(lColor.GetDouble3()[0]), 0.5f);
}

TEST_F(NodeAttributeTest, ANewTakeCarriesTheAttributeChannels) {
  KFbxNode* lNode = Node("node");
  TestAttribute* lAttribute = TestAttribute::Make(mManager, "attribute");
  lNode->SetNodeAttribute(lAttribute);
  // Clears the calls logged while attaching, so an empty log later proves that the new take
  // triggered none.
  lAttribute->mLog.clear();
  KFbxTakeNode* lTake = lNode->AddTakeNode("Later");
  ASSERT_NE(lTake, nullptr);
  EXPECT_GE(lTake->GetKFCurveNode()->FindChildIndexByName("Glow"), 0);
  EXPECT_TRUE(lAttribute->mLog.empty());  // copied from the default take
}
