/*
 * Covers the two kinds of data a camera switcher holds: the index of the chosen camera and the
 * list of camera names. The index exists twice, as a property and as an animation channel on the
 * node, and the default getter and setter work on the channel. They therefore need the switcher to
 * be attached to a node.
 */
#include "scene/attributes/kfbxcameraswitcher.h"

#include "attributetesthelpers.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::AttributeTest KFbxCameraSwitcherTest;

TEST_F(KFbxCameraSwitcherTest, IndexChannelAndProperty) {
  KFbxObject* lObject = mManager->CreateCameraSwitcher();
  ASSERT_NE(lObject, nullptr);
  ASSERT_TRUE(lObject->Is(GetFbxBuiltInClassId(eFbxClassCameraSwitcher)));
  KFbxCameraSwitcher* lSwitcher = static_cast<KFbxCameraSwitcher*>(lObject);
  EXPECT_STREQ(lSwitcher->GetName(), "");
  EXPECT_EQ(lSwitcher->GetAttributeType(), KFbxNodeAttribute::eCAMERA_SWITCHER);
  EXPECT_STREQ(lSwitcher->GetTypeName().Buffer(), "CameraSwitcher");
  EXPECT_EQ(lSwitcher->GetTypeFlags().GetCount(), 0);
  EXPECT_EQ(lSwitcher->CameraIndex.Get(), 100);
  EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 0);  // unattached

  KFbxNode* lNode = NodeWithTwoTakes();
  lNode->SetNodeAttribute(lSwitcher);
  EXPECT_EQ(lNode->GetCameraSwitcher(), lSwitcher);
  EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 1);
  EXPECT_EQ(Curve(lNode, 1, "Camera Index")->GetValue(), 1.0f);
  // The setter writes the channel alone; the property keeps its 100, so the two must not be taken
  // for copies of each other.
  lSwitcher->SetDefaultCameraIndex(3);
  EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 3);
  EXPECT_EQ(lSwitcher->CameraIndex.Get(), 100);
  // The float on the curve is cut towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down
  // would give -3.
  Curve(lNode, 0, "Camera Index")->SetValue(2.7f);
  EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 2);
  Curve(lNode, 0, "Camera Index")->SetValue(-2.7f);
  EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), -2);

  lNode->SetNodeAttribute(nullptr);
  EXPECT_FALSE(HasChannel(lNode, 0, "Camera Index"));
}

TEST_F(KFbxCameraSwitcherTest, CameraNamesCountClearAndClone) {
  KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::Create(mManager, "switch");
  ASSERT_NE(lSwitcher, nullptr);
  EXPECT_EQ(lSwitcher->AddCameraName("front"), 0);
  EXPECT_EQ(lSwitcher->AddCameraName("back"), 1);
  EXPECT_EQ(lSwitcher->GetCameraNameCount(), 2);
  EXPECT_STREQ(lSwitcher->GetCameraName(1), "back");
  EXPECT_EQ(lSwitcher->GetCameraName(2), nullptr);
  EXPECT_EQ(lSwitcher->GetCameraName(-1), nullptr);

  KFbxCameraSwitcher* lClone = static_cast<KFbxCameraSwitcher*>(lSwitcher->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "");
  ASSERT_EQ(lClone->GetCameraNameCount(), 2);
  EXPECT_STREQ(lClone->GetCameraName(0), "front");
  // CopyCameraNames appends instead of replacing. The clone already has two names, so it ends with
  // four, and the copied "front" sits at index 2.
  lClone->CopyCameraNames(*lSwitcher);
  ASSERT_EQ(lClone->GetCameraNameCount(), 4);
  EXPECT_STREQ(lClone->GetCameraName(2), "front");
  // Copying from itself doubles the list from 2 to 4 and stops there, so the copy must not chase a
  // count that grows as it appends.
  lSwitcher->CopyCameraNames(*lSwitcher);
  EXPECT_EQ(lSwitcher->GetCameraNameCount(), 4);
  lSwitcher->ClearCameraNames();
  EXPECT_EQ(lSwitcher->GetCameraNameCount(), 0);
  EXPECT_EQ(lSwitcher->Clone(1), nullptr);
}

}  // namespace
