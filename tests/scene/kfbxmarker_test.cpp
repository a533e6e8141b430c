/*
 * Checks markers and optical references: defaults, type names, curve channels and clones. The type
 * of a marker decides which extra channels the takes of its node carry, so SetType on an attached
 * marker removes the old ones and adds the new ones in both takes. The reach values of an IK
 * effector live in those channels, and so they read as zero while there is no node.
 */
#include "scene/attributes/kfbxmarker.h"

#include "attributetesthelpers.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::AttributeTest KFbxMarkerTest;

TEST_F(KFbxMarkerTest, Defaults) {
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
  ASSERT_NE(lMarker, nullptr);
  EXPECT_EQ(lMarker->GetAttributeType(), KFbxNodeAttribute::eMARKER);
  EXPECT_STREQ(lMarker->GetTypeName().Buffer(), "Marker");
  EXPECT_EQ(lMarker->GetLook(), KFbxMarker::eCUBE);
  EXPECT_EQ(lMarker->GetSize(), 100.0);
  EXPECT_FALSE(lMarker->GetShowLabel());
  EXPECT_EQ(lMarker->GetDefaultColor().red, 1.0);
  EXPECT_EQ(lMarker->GetDefaultColor().green, 0.0);
  EXPECT_EQ(lMarker->GetIKPivot().x, 0.0);
  EXPECT_EQ(lMarker->GetIKPivot().w, 1.0);
  EXPECT_STREQ(KFbxMarker::GetLookName(3), "Sphere");
  EXPECT_EQ(KFbxMarker::GetLookName(4), nullptr);
  // Pairs a type with its expected name. 7 has no name of its own and falls back to "Marker", and
  // the type flag stays "Marker" in each case.
  const struct {
    int mType;
    const char* mName;
  } kNames[] = {{1, "OpticalMarker"}, {2, "IKEffector"}, {3, "FKEffector"}, {7, "Marker"}};
  for (const auto& lCase : kNames) {
    lMarker->SetType(static_cast<KFbxMarker::EType>(lCase.mType));
    EXPECT_STREQ(lMarker->GetTypeName().Buffer(), lCase.mName);
    EXPECT_STREQ(lMarker->GetTypeFlags().GetStringAt(0), "Marker");
  }
}

TEST_F(KFbxMarkerTest, SetTypeRebuildsTheChannelsOfEveryTake) {
  KFbxNode* lNode = NodeWithTwoTakes();
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
  // Taken before the attach, because a plain marker must leave the number of channels unchanged.
  const int lBefore = lNode->GetTakeNode(0)->GetKFCurveNode()->GetCount();
  lNode->SetNodeAttribute(lMarker);
  EXPECT_EQ(lNode->GetMarker(), lMarker);
  EXPECT_EQ(lNode->GetTakeNode(0)->GetKFCurveNode()->GetCount(), lBefore);
  // Not an IK effector: nothing to read or write.
  EXPECT_EQ(lMarker->GetDefaultIKReachRotation(), 0.0);

  // The marker is already attached, so the change of type itself has to create the channels in
  // both takes.
  lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
  for (int lTake = 0; lTake < 2; ++lTake) {
    ASSERT_NE(Curve(lNode, lTake, "IK Reach Translation"), nullptr);
    EXPECT_EQ(Curve(lNode, lTake, "IK Reach Rotation")->GetValue(), 0.0f);
  }
  // Written to the default take, from which the getter reads; the second take stays at 0.
  lMarker->SetDefaultIKReachTranslation(0.5);
  EXPECT_EQ(lMarker->GetDefaultIKReachTranslation(), 0.5);
  EXPECT_EQ(Curve(lNode, 1, "IK Reach Translation")->GetValue(), 0.0f);

  lMarker->SetType(KFbxMarker::eOPTICAL);
  for (int lTake = 0; lTake < 2; ++lTake) {
    EXPECT_FALSE(HasChannel(lNode, lTake, "IK Reach Translation"));
    EXPECT_FALSE(HasChannel(lNode, lTake, "IK Reach Rotation"));
    EXPECT_TRUE(HasChannel(lNode, lTake, "Occlusion"));
  }
  const int lCount = lNode->GetTakeNode(0)->GetKFCurveNode()->GetCount();
  // Setting the same type again must not add a second occlusion channel, which the count would
  // reveal.
  lMarker->SetType(KFbxMarker::eOPTICAL);
  EXPECT_EQ(lNode->GetTakeNode(0)->GetKFCurveNode()->GetCount(), lCount);
  EXPECT_EQ(lMarker->GetDefaultIKReachRotation(), 0.0);
}

TEST_F(KFbxMarkerTest, UnattachedIKEffectorReadsZeroAndCloneKeepsValues) {
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
  lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
  // There is no channel to hold the 3.0 yet, so it is lost and the getter gives 0.
  lMarker->SetDefaultIKReachRotation(3.0);
  EXPECT_EQ(lMarker->GetDefaultIKReachRotation(), 0.0);
  // The 9 in w is not kept: the clone's pivot has 1.0 there, the same as a new marker.
  lMarker->SetIKPivot(KgeTVector(1.0, 2.0, 3.0, 9.0));
  lMarker->SetShowLabel(true);
  lMarker->SetSize(4.0);

  // The channels come when the marker is attached.
  KFbxNode* lNode = NodeWithTwoTakes();
  // The type was chosen before there was a node, so here the attach creates the channels, going by
  // the current type.
  lNode->SetNodeAttribute(lMarker);
  EXPECT_TRUE(HasChannel(lNode, 1, "IK Reach Rotation"));

  KFbxMarker* lClone = static_cast<KFbxMarker*>(lMarker->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "");
  EXPECT_EQ(lClone->GetType(), KFbxMarker::eIK_EFFECTOR);
  EXPECT_TRUE(lClone->GetShowLabel());
  EXPECT_EQ(lClone->GetSize(), 4.0);
  EXPECT_EQ(lClone->GetIKPivot().z, 3.0);
  EXPECT_EQ(lClone->GetIKPivot().w, 1.0);
}

TEST_F(KFbxMarkerTest, OpticalReference) {
  KFbxOpticalReference* lReference = KFbxOpticalReference::Create(mManager, "ref");
  ASSERT_NE(lReference, nullptr);
  EXPECT_EQ(lReference->GetAttributeType(), KFbxNodeAttribute::eOPTICAL_REFERENCE);
  // An optical reference has its own type name but shares the type flag "Marker" with the markers.
  EXPECT_STREQ(lReference->GetTypeName().Buffer(), "Optical");
  ASSERT_EQ(lReference->GetTypeFlags().GetCount(), 1);
  EXPECT_STREQ(lReference->GetTypeFlags().GetStringAt(0), "Marker");
  KFbxObject* lClone = lReference->Clone(2);
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "");
  // Asks for the class at run time, since the returned base pointer says nothing about what was
  // built.
  EXPECT_TRUE(lClone->Is(GetFbxBuiltInClassId(eFbxClassOpticalReference)));
  EXPECT_EQ(lReference->Clone(0), nullptr);
}

}  // namespace
