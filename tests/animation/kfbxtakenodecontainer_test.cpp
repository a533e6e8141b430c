#include "animation/kfbxtakenodecontainer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "animation/kfbxtakenode.h"
#include "animation/kfcurve.h"
#include "animation/kfcurvenode.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

const char* const kErrors[] = {"error"};

// An animatable class of its own: its first take gets "Transform" with "T",
// "R", "S" and a "Fog" channel bound to nothing.
class Animated : public KFbxTakeNodeContainer {
 public:
  static Animated* Make(KZevUdeManager* pManager, const char* pName) {
    Animated* lObject = new Animated(pManager, pName);
    lObject->CreateKObject();
    lObject->AddDefaultTakeNode();
    return lObject;
  }
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override {
    ++mChannelCalls;
    pTakeNode->GetKFCurveNode()->Add(Transform());
  }
  KErrorState mErrors{kErrors, 1};
  int mChannelCalls = 0;

 private:
  Animated(KZevUdeManager* pManager, const char* pName)
      : KFbxTakeNodeContainer(pManager, pName, &mErrors) {}
};

class TakeNodeContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mObject = Animated::Make(mManager, "object");
  }
  void TearDown() override {
    mObject->Destroy();
    mManager->Destroy();
  }
  // An animatable property added to the object.
  KFbxProperty AddAnimatable(const char* pName, const KFbxTypeHandle& pType) {
    KFbxProperty lProperty(mManager, pName, pType, "");
    lProperty.ModifyFlag(eFbxPropertyAnimatable, true);
    return lProperty;
  }
  const char* LastError() { return mObject->mErrors.GetLastErrorString(); }

  KZevUdeManager* mManager = nullptr;
  Animated* mObject = nullptr;
};

TEST(TakeNodeContainerRegistration, TheManagerCreatesContainersThroughTheRoad) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  EXPECT_EQ(GetFbxClassCreateFunction(eFbxClassTakeNodeContainer),
            &KFbxTakeNodeContainer::CreateInstance);
  KFbxTakeNodeContainer* lContainer = KFbxTakeNodeContainer::Create(lManager, "c");
  ASSERT_NE(lContainer, nullptr);
  EXPECT_EQ(lContainer->GetTakeNodeCount(), 0);
  EXPECT_EQ(lContainer->GetCurrentTakeNodeIndex(), -1);
  EXPECT_TRUE(lContainer->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
  EXPECT_EQ(lContainer->GetTakeNodeContainer(), lContainer);
  ASSERT_NE(lContainer->GetKObject(), nullptr);
  EXPECT_TRUE(lContainer->GetKObject()->IsPlugTypeOf(
      KFbxTakeNodeContainer_internal::ClassTypeInfo().GetTypeId()));
  EXPECT_EQ(lManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)), 1);
  // Without an error holder the messages are not recorded, the results stay.
  EXPECT_EQ(lContainer->GetCurrentTakeNode(), nullptr);
  EXPECT_FALSE(lContainer->SetCurrentTakeNode("x"));
  KTime lStart;
  KTime lStop;
  EXPECT_FALSE(lContainer->GetAnimationInterval(lStart, lStop));
  lContainer->Destroy();
  lManager->Destroy();
  // A function handed over earlier stays: the road offers only to classes
  // without one.
  EXPECT_FALSE(OfferFbxClassCreateFunction(eFbxClassTakeNodeContainer, &KFbxObject::CreateInstance));
}

TEST_F(TakeNodeContainerTest, TakesAreCopiedFromTheDefaultTake) {
  EXPECT_EQ(mObject->GetTakeNodeCount(), 1);
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_STREQ(mObject->GetTakeNodeName(0), "Default");
  KFbxTakeNode* lDefault = mObject->GetDefaultTakeNode();
  Keys(lDefault->GetTransformTranslationX(), {{0.0, 1.0f}, {1.0, 2.0f}});

  KFbxTakeNode* lTake = mObject->AddTakeNode("Take 001");
  ASSERT_NE(lTake, nullptr);
  EXPECT_EQ(mObject->mChannelCalls, 1);
  EXPECT_EQ(lTake->GetTransformTranslationX()->KeyGetCount(), 2);
  EXPECT_NE(lTake->GetTransformTranslationX(), lDefault->GetTransformTranslationX());
  EXPECT_EQ(lTake->HasKeys("Transform", "T", "X"), lDefault->HasKeys("Transform", "T", "X"));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_EQ(mObject->AddTakeNode("Take 001"), nullptr);
  EXPECT_STREQ(LastError(), "Take node already exists");
  EXPECT_EQ(mObject->AddDefaultTakeNode(), nullptr);

  // Only non-default takes count as animation.
  KFbxTakeNode* lEmpty = mObject->GetTakeNode(1);
  lEmpty->GetTransformTranslationX()->KeyClear();
  EXPECT_FALSE(mObject->IsAnimated("Transform", "T", "X"));
  Keys(lEmpty->GetTransformRotationY(), {{0.0, 1.0f}});
  EXPECT_TRUE(mObject->IsAnimated("Transform", "R", "Y"));
  EXPECT_FALSE(mObject->IsAnimatedByDataType("Transform", nullptr, Type("Visibility")));
}

TEST_F(TakeNodeContainerTest, SelectionIsCaseSensitiveAndFailuresSelectTakeZero) {
  mObject->AddTakeNode("Take 001");
  mObject->AddTakeNode("Take 002");
  EXPECT_TRUE(mObject->SetCurrentTakeNode("Take 002"));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 2);
  EXPECT_FALSE(mObject->SetCurrentTakeNode("default"));
  EXPECT_STREQ(LastError(), "Unknown take node name");
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_TRUE(mObject->SetCurrentTakeNode(1));
  EXPECT_FALSE(mObject->SetCurrentTakeNode(static_cast<const char*>(nullptr)));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_FALSE(mObject->SetCurrentTakeNode(3));
  EXPECT_STREQ(LastError(), "Index out of range");
  EXPECT_EQ(mObject->GetTakeNode(3), nullptr);
  EXPECT_STREQ(LastError(), "Take node does not exist");
  EXPECT_EQ(mObject->GetTakeNodeName(-1), nullptr);
}

TEST_F(TakeNodeContainerTest, RemovalRules) {
  mObject->AddTakeNode("1");
  mObject->AddTakeNode("2");
  mObject->AddTakeNode("3");
  EXPECT_FALSE(mObject->RemoveTakeNode(0));
  EXPECT_STREQ(LastError(), "Cannot remove default take node");
  EXPECT_FALSE(mObject->RemoveTakeNode(4));
  EXPECT_FALSE(mObject->RemoveTakeNode(-1));
  EXPECT_STREQ(LastError(), "Index out of range");
  // Removing the current take 2 makes take 1 current.
  mObject->SetCurrentTakeNode(2);
  EXPECT_TRUE(mObject->RemoveTakeNode(2));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 1);
  // Removing take 1 while take 2 is current keeps the index.
  mObject->SetCurrentTakeNode(2);
  EXPECT_TRUE(mObject->RemoveTakeNode(1));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 2);
  EXPECT_EQ(mObject->GetCurrentTakeNode(), nullptr);
  EXPECT_STREQ(mObject->GetTakeNodeName(1), "3");
}

TEST_F(TakeNodeContainerTest, ExistingTakesAreAppendedAndOwned) {
  KFbxTakeNode* lTake = new KFbxTakeNode("Read");
  EXPECT_TRUE(mObject->AddTakeNode(lTake));
  EXPECT_EQ(mObject->GetTakeNode(1), lTake);
  EXPECT_FALSE(mObject->AddTakeNode(lTake));
  KFbxTakeNode lClash("Read");
  EXPECT_FALSE(mObject->AddTakeNode(&lClash));
  EXPECT_STREQ(LastError(), "Take node already exists");
  EXPECT_FALSE(mObject->AddTakeNode(static_cast<KFbxTakeNode*>(nullptr)));
}

TEST_F(TakeNodeContainerTest, AssignmentCopiesTakesNotBindings) {
  mObject->AddTakeNode("Take 001");
  mObject->SetCurrentTakeNode(1);
  Animated* lOther = Animated::Make(mManager, "other");
  static_cast<KFbxTakeNodeContainer&>(*lOther) = *mObject;
  EXPECT_EQ(lOther->GetTakeNodeCount(), 2);
  EXPECT_EQ(lOther->GetCurrentTakeNodeIndex(), 1);
  EXPECT_NE(lOther->GetTakeNode(1), mObject->GetTakeNode(1));
  EXPECT_EQ(lOther->GetCurveBindingCount(), 0);
  lOther->Destroy();
}

}  // namespace
