/*
 * Checks the world, which gives ids to objects, properties and scopes and finds objects and
 * properties again by id. Freed ids are handed out again, and releasing a world or moving to
 * another one must leave no stale link on either side. Most tests run with the toolkit started by
 * their fixture; the last two are plain tests because they need to begin with it stopped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/engine/kworld.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using KWorldTest = test::ToolkitTest;

// Ids 0 and 1 are freed while lC keeps 2, so lD and lE fill the gap and the hundred objects that
// follow get 3 to 102.
TEST_F(KWorldTest, IdsAreReusedLowestFirst) {
  KWorld* lWorld = KWorld::Create();
  ASSERT_NE(lWorld, nullptr);
  KObject lA, lB, lC, lD;
  lA.Init(lWorld);
  lB.Init(lWorld);
  lC.Init(lWorld);
  EXPECT_EQ(lA.GetWorldId(), 0);
  EXPECT_EQ(lB.GetWorldId(), 1);
  EXPECT_EQ(lC.GetWorldId(), 2);
  EXPECT_EQ(lWorld->GetObject(1), &lB);
  lA.Dispose();
  lB.Dispose();
  EXPECT_EQ(lA.GetWorldId(), -1);
  EXPECT_EQ(lWorld->GetObject(0), nullptr);
  lD.Init(lWorld);
  EXPECT_EQ(lD.GetWorldId(), 0);
  KObject lE;
  lE.Init(lWorld);
  EXPECT_EQ(lE.GetWorldId(), 1);
  // Many objects: the ids stay dense.
  std::vector<std::unique_ptr<KObject>> lMany;
  for (int i = 0; i < 100; ++i) {
    lMany.push_back(std::make_unique<KObject>());
    lMany.back()->Init(lWorld);
    EXPECT_EQ(lMany.back()->GetWorldId(), 3 + i);
  }
  // This object held id 53 (3 + 50). It is destroyed without Dispose, so destruction alone has to
  // give the id back.
  lMany[50].reset();
  KObject lF;
  lF.Init(lWorld);
  EXPECT_EQ(lF.GetWorldId(), 53);
  // The objects outlive the world here. If the release left their links in place, their own
  // destruction would reach into a world that is gone.
  ReleaseWorld(lWorld);
  // Members of a released world forget it.
  EXPECT_EQ(lF.GetWorld(), nullptr);
  EXPECT_EQ(lF.GetWorldId(), -1);
}

TEST_F(KWorldTest, OnlyPropertiesThatAskGetIds) {
  KWorld* lWorld = GetGlobalWorld();
  ASSERT_NE(lWorld, nullptr);
  KObject lObject;
  KProperty lBare, lRegistered;
  // Set before Init, because the object's Init is what registers its properties.
  lRegistered.GetData().ModifyFlag(kPropertyInWorld, true);
  for (KProperty* lProperty : {&lBare, &lRegistered}) {
    lObject.AdoptChild(lProperty);
    lObject.AddProperty(lProperty);
  }
  // An object that was never registered reads -2, while one that has left its world reads -1. A
  // property without an id reads -1 in both cases.
  EXPECT_EQ(lObject.GetWorldId(), -2);
  lObject.Init(lWorld);
  EXPECT_GE(lObject.GetWorldId(), 0);
  EXPECT_EQ(lBare.GetData().mWorldId, -1);
  const int32_t lId = lRegistered.GetData().mWorldId;
  EXPECT_GE(lId, 0);
  EXPECT_EQ(lWorld->GetProperty(lId), &lRegistered);
  lObject.Dispose();
  EXPECT_EQ(lRegistered.GetData().mWorldId, -1);
  EXPECT_EQ(lWorld->GetProperty(lId), nullptr);
}

TEST_F(KWorldTest, AnObjectMovingToAnotherWorldLeavesTheFirst) {
  KWorld* lFirst = KWorld::Create();
  KWorld* lSecond = KWorld::Create();
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  KObject lObject;
  ASSERT_EQ(lFirst->RegisterObject(&lObject), 0);
  ASSERT_EQ(lSecond->RegisterObject(&lObject), 0);
  EXPECT_EQ(lObject.GetWorld(), lSecond);
  EXPECT_EQ(lFirst->GetObject(0), nullptr);
  KObject lOther;
  EXPECT_EQ(lFirst->RegisterObject(&lOther), 0);  // the id came back
  // The object has already left this world, so the release must not clear its link to the second
  // one.
  ReleaseWorld(lFirst);
  EXPECT_EQ(lObject.GetWorld(), lSecond);
  ReleaseWorld(lSecond);
}

TEST_F(KWorldTest, PropertyIdsGoPastSixteenBits) {
  KWorld* lWorld = KWorld::Create();
  ASSERT_NE(lWorld, nullptr);
  const int kCount = 66000;
  std::vector<std::unique_ptr<KProperty>> lProperties;
  lProperties.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    lProperties.push_back(std::make_unique<KProperty>());
    ASSERT_EQ(lWorld->RegisterProperty(lProperties.back().get()), i);
  }
  EXPECT_EQ(lProperties.back()->GetData().mWorldId, kCount - 1);
  EXPECT_EQ(lWorld->GetProperty(kCount - 1), lProperties.back().get());
  // An id above 65535 is freed on purpose: cut to 16 bits, 65600 would become 64, and the next
  // property would not get 65600 back.
  lWorld->UnregisterProperty(lProperties[65600].get());
  KProperty lLate;
  EXPECT_EQ(lWorld->RegisterProperty(&lLate), 65600);
  ReleaseWorld(lWorld);
  EXPECT_EQ(lLate.GetData().mWorldId, -1);
}

TEST_F(KWorldTest, ScopesTakeIdsAndSerials) {
  KWorld* lWorld = KWorld::Create();
  ASSERT_NE(lWorld, nullptr);
  // A scope starts with one reference, and a child holds another on its parent, hence the count of
  // 2. Releasing the child gives back that reference and the child's id.
  auto* lParent = new KWorldScope(lWorld, 0, nullptr);
  auto* lChild = new KWorldScope(lWorld, 0, lParent);
  EXPECT_EQ(lChild->GetSerial(), lParent->GetSerial() + 1);
  EXPECT_NE(lChild->GetId(), lParent->GetId());
  EXPECT_EQ(lParent->GetChildCount(), 1);
  EXPECT_EQ(lParent->GetRefCount(), 2);
  const int32_t lChildId = lChild->GetId();
  lChild->Release();
  EXPECT_EQ(lParent->GetChildCount(), 0);
  EXPECT_EQ(lParent->GetRefCount(), 1);
  auto* lNext = new KWorldScope(lWorld, 0, nullptr);
  EXPECT_EQ(lNext->GetId(), lChildId);
  lNext->Release();
  lParent->Release();
  ReleaseWorld(lWorld);
}

// A failed registration must leave the object as it was: still -2 and without a world.
TEST(KWorld, WithoutPoolsRegistrationFails) {
  // Before the toolkit start-up there is no memory pool: the world cannot
  // record ids and says so instead of handing one out twice.
  KWorld* lWorld = KWorld::Create();
  if (!lWorld) return;  // refusing to exist is as good
  KObject lA, lB;
  EXPECT_EQ(lWorld->RegisterObject(&lA), -1);
  EXPECT_EQ(lWorld->RegisterObject(&lB), -1);
  EXPECT_EQ(lA.GetWorldId(), -2);
  EXPECT_EQ(lA.GetWorld(), nullptr);
  ReleaseWorld(lWorld);
}

// Start-ups are counted: after two of them the first shutdown keeps the same world and the second
// removes it.
TEST(KToolkitStartup, StartsAndStopsOnce) {
  EXPECT_EQ(GetGlobalWorld(), nullptr);
  KToolkitStartup();
  KWorld* lWorld = GetGlobalWorld();
  EXPECT_NE(lWorld, nullptr);
  KToolkitStartup();
  EXPECT_EQ(GetGlobalWorld(), lWorld);
  KToolkitShutdown();
  EXPECT_EQ(GetGlobalWorld(), lWorld);
  KToolkitShutdown();
  EXPECT_EQ(GetGlobalWorld(), nullptr);
  KToolkitShutdown();  // unmatched: nothing
}

}  // namespace
}  // namespace zevude_2006_11_1
