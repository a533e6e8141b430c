/*
 * Checks how callbacks are delivered: from a list directly, through the object manager, and from
 * lists found by name in a registry. Receivers append their names to a shared log, so the order
 * and the set of calls can be compared as one string such as "ABC". Their optional actions change
 * the list while it is delivering, which shows what the running event and the next one each see.
 * The manager and the registry are reached through global functions that give the same object
 * again, so the tests that use them take out what they registered.
 */
#include "core/files/kcallbacklist.h"
#include "core/files/kcallbackregistry.h"
#include "core/files/kobjectmanager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zevude_2006_11_1;

namespace {

// A receiver that logs its name and runs an optional action when called.
struct Receiver : ICallback {
  Receiver(std::string pName, std::vector<std::string>* pLog) : mName(std::move(pName)), mLog(pLog) {}
  // The name is logged before the action runs, so a receiver that removes itself or destroys the
  // list still shows in the log. The action gets the event pointer as it came, which may be null.
  void OnEvent(void* pSender, void* pEvent) {
    mLog->push_back(mName);
    mLastSender = pSender;
    mLastEvent = pEvent;
    if (mAction) mAction(static_cast<KCallbackEvent*>(pEvent));
  }
  std::string mName;
  // Not owned: the log must outlive every call made to the receiver.
  std::vector<std::string>* mLog;
  std::function<void(KCallbackEvent*)> mAction;
  void* mLastSender = nullptr;
  void* mLastEvent = nullptr;
};

// The cast lets a list hold the function without knowing the receiver's type. The pointer may only
// be called on an object that really is a Receiver.
const KCallbackFunction kOnEvent = static_cast<KCallbackFunction>(&Receiver::OnEvent);

void AddInOrder(KCallbackList& pList, std::initializer_list<Receiver*> pReceivers) {
  for (Receiver* lReceiver : pReceivers) pList.Add(lReceiver, kOnEvent, 0);
}

// Names are joined without a separator, which stays readable because the tests use one-letter
// names.
std::string Joined(const std::vector<std::string>& pLog) {
  std::string lText;
  for (const std::string& lName : pLog) lText += lName;
  return lText;
}

}  // namespace

TEST(KCallbackList, DeliversOldestFirstWithSenderAndEvent) {
  std::vector<std::string> lLog;
  Receiver a("A", &lLog), b("B", &lLog), c("C", &lLog);
  KCallbackList lList;
  EXPECT_TRUE(lList.Add(&a, kOnEvent, 0));
  EXPECT_TRUE(lList.Add(&b, kOnEvent, 5));  // the value plays no part in the order
  EXPECT_TRUE(lList.Add(&c, kOnEvent, 0));
  KCallbackEvent lEvent;
  int lSender = 0;
  EXPECT_TRUE(lList.Dispatch(&lSender, &lEvent));
  EXPECT_EQ(Joined(lLog), "ABC");
  EXPECT_EQ(b.mLastSender, &lSender);
  EXPECT_EQ(b.mLastEvent, &lEvent);
  // A null event is delivered too.
  lLog.clear();
  EXPECT_TRUE(lList.Dispatch(nullptr, nullptr));
  EXPECT_EQ(Joined(lLog), "ABC");
}

TEST(KCallbackList, RemoveMatchesReceiverAndFunction) {
  std::vector<std::string> lLog;
  Receiver a("A", &lLog), b("B", &lLog);
  KCallbackList lList;
  lList.Add(&a, kOnEvent, 0);
  lList.Add(&b, kOnEvent, 0);
  lList.Add(&a, kOnEvent, 0);  // a second entry for the same pair
  // Both halves of the pair must match: b is in the list, but not with a null function.
  EXPECT_FALSE(lList.Remove(&b, nullptr));
  Receiver lStranger("X", &lLog);
  EXPECT_FALSE(lList.Remove(&lStranger, kOnEvent));
  EXPECT_TRUE(lList.Remove(&a, kOnEvent));  // the newest entry of the pair
  EXPECT_EQ(lList.GetCount(), 2);
  lList.Dispatch(nullptr, nullptr);
  // The log tells which of the two entries for a went: a, b, a without the newest gives "AB",
  // without the oldest "BA".
  EXPECT_EQ(Joined(lLog), "AB");
  EXPECT_TRUE(lList.Clear());
  EXPECT_EQ(lList.GetCount(), 0);
  lLog.clear();
  lList.Dispatch(nullptr, nullptr);
  EXPECT_TRUE(lLog.empty());
}

// Changes made by a receiver during delivery, checked over the current event
// and the next one.
TEST(KCallbackList, ChangesDuringDelivery) {
  struct Case {
    const char* mName;
    // Set up on receivers a, b, c (registered in that order) and the spare d.
    std::function<void(KCallbackList&, Receiver&, Receiver&, Receiver&, Receiver&)> mSetUp;
    // Expected log of the event during which the action runs.
    const char* mFirst;
    // Expected log of the following event, sent to the changed list.
    const char* mSecond;
  };
  const Case lCases[] = {
      {"B adds D once", [](KCallbackList& l, Receiver&, Receiver& b, Receiver&, Receiver& d) {
         // An entry added during delivery waits for the next event. The action clears itself so
         // that D is added only once.
         b.mAction = [&l, &b, &d](KCallbackEvent*) { l.Add(&d, kOnEvent, 0); b.mAction = nullptr; };
       }, "ABC", "ABCD"},
      {"B removes itself", [](KCallbackList& l, Receiver&, Receiver& b, Receiver&, Receiver&) {
         b.mAction = [&l, &b](KCallbackEvent*) { l.Remove(&b, kOnEvent); };
       }, "ABC", "AC"},
      {"A removes C before its turn", [](KCallbackList& l, Receiver& a, Receiver&, Receiver& c, Receiver&) {
         // Unlike an addition, a removal acts at once: C has not had its turn and is skipped in
         // the running event.
         a.mAction = [&l, &c](KCallbackEvent*) { l.Remove(&c, kOnEvent); };
       }, "AB", "AB"},
      {"C removes A already called", [](KCallbackList& l, Receiver& a, Receiver&, Receiver& c, Receiver&) {
         c.mAction = [&l, &a](KCallbackEvent*) { l.Remove(&a, kOnEvent); };
       }, "ABC", "BC"},
      {"B clears the list", [](KCallbackList& l, Receiver&, Receiver& b, Receiver&, Receiver&) {
         // Clearing also ends the running event, so C is not called.
         b.mAction = [&l](KCallbackEvent*) { l.Clear(); };
       }, "AB", ""},
      {"B clears and adds D", [](KCallbackList& l, Receiver&, Receiver& b, Receiver&, Receiver& d) {
         // D waits for the next event even though it is then the only entry left.
         b.mAction = [&l, &d](KCallbackEvent*) { l.Clear(); l.Add(&d, kOnEvent, 0); };
       }, "AB", "D"},
      {"B marks the event handled", [](KCallbackList&, Receiver&, Receiver& b, Receiver&, Receiver&) {
         // Marking an event handled stops it before C but leaves the list alone. The next event is
         // a fresh one, yet B marks that too, so both logs are "AB".
         b.mAction = [](KCallbackEvent* e) { if (e) e->mHandled = true; };
       }, "AB", "AB"},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    std::vector<std::string> lLog;
    Receiver a("A", &lLog), b("B", &lLog), c("C", &lLog), d("D", &lLog);
    KCallbackList lList;
    AddInOrder(lList, {&a, &b, &c});
    lCase.mSetUp(lList, a, b, c, d);
    KCallbackEvent lEvent;
    lList.Dispatch(nullptr, &lEvent);
    EXPECT_EQ(Joined(lLog), lCase.mFirst);
    lLog.clear();
    KCallbackEvent lNext;
    lList.Dispatch(nullptr, &lNext);
    EXPECT_EQ(Joined(lLog), lCase.mSecond);
  }
}

TEST(KCallbackList, NestedDeliveryAndDestructionByReceiver) {
  std::vector<std::string> lLog;
  Receiver a("A", &lLog), b("B", &lLog), c("C", &lLog), d("D", &lLog);
  KCallbackList lList;
  AddInOrder(lList, {&a, &b, &c});
  // B starts a nested delivery of a second event, during which C adds D.
  bool lNested = false;
  b.mAction = [&](KCallbackEvent*) {
    // The nested delivery calls B again; without this guard each call would start another delivery
    // without end.
    if (lNested) return;
    lNested = true;
    lLog.push_back("(");
    // The outer delivery calls C once more after the inner one, and by then C must only log, so
    // the action clears itself.
    c.mAction = [&](KCallbackEvent*) { lList.Add(&d, kOnEvent, 0); c.mAction = nullptr; };
    lList.Dispatch(nullptr, nullptr);
    lLog.push_back(")");
  };
  lList.Dispatch(nullptr, nullptr);
  // Neither delivery reaches D; the outer one goes on with C after the inner.
  EXPECT_EQ(Joined(lLog), "AB(ABC)C");

  // A receiver that destroys the list ends every running delivery quietly.
  lLog.clear();
  // On the heap because B's action deletes it in the middle of a delivery.
  KCallbackList* lOwned = new KCallbackList;
  a.mAction = nullptr;
  c.mAction = nullptr;
  b.mAction = [&](KCallbackEvent*) {
    if (lOwned) {
      lLog.push_back("x");
      delete lOwned;
      lOwned = nullptr;
    }
  };
  AddInOrder(*lOwned, {&a, &b, &c});
  KCallbackList* lList2 = lOwned;
  // The list is gone when this returns, so lList2 must not be used again. The call still reports
  // success, and C is not reached.
  EXPECT_TRUE(lList2->Dispatch(nullptr, nullptr));
  EXPECT_EQ(Joined(lLog), "ABx");
}

namespace {
struct FileWatcher : ICallback {
  // Copies the fields during the call, so the checks do not depend on the event living on after
  // delivery.
  void OnObjectEvent(void* pSender, void* pEvent) {
    mSender = pSender;
    KObjectEvent* lEvent = static_cast<KObjectEvent*>(pEvent);
    mEventId = lEvent->mEventId;
    mFlag = lEvent->mFlag;
    mObject = lEvent->mObject;
    ++mCalls;
  }
  void* mSender = nullptr;
  int32_t mEventId = 0;
  int mFlag = 0;
  void* mObject = nullptr;
  int mCalls = 0;
};
const KCallbackFunction kOnObjectEvent = static_cast<KCallbackFunction>(&FileWatcher::OnObjectEvent);
}  // namespace

TEST(KFbxObjectManager, InterfacesAndEventDelivery) {
  IKObject* lManager = GetObjectManager();
  ASSERT_NE(lManager, nullptr);
  EXPECT_EQ(GetObjectManager(), lManager);
  EXPECT_EQ(lManager->QueryInterface(eIKObjectId), lManager);
  EXPECT_NE(lManager->QueryInterface(eICallbackId), nullptr);
  IRegister* lRegister = static_cast<IRegister*>(lManager->QueryInterface(eIRegisterId));
  ASSERT_NE(lRegister, nullptr);
  EXPECT_EQ(lManager->QueryInterface(eIProgressId), nullptr);
  EXPECT_EQ(lRegister->QueryInterface(eIRegisterId), lRegister);
  // The downcast is unchecked and relies on the IRegister part belonging to a KFbxObjectManager.
  // GetInterface must then lead back to the same two addresses.
  KFbxObjectManager* lHub = static_cast<KFbxObjectManager*>(lRegister);
  EXPECT_EQ(lHub->GetInterface(eIKObjectId), lManager);
  EXPECT_EQ(lHub->GetInterface(eIRegisterId), lRegister);
  EXPECT_EQ(lHub->GetInterface(eIProgressId), nullptr);

  FileWatcher lWatcher;
  // Only the object event id is accepted.
  EXPECT_FALSE(lRegister->RegisterCallback(0, &lWatcher, kOnObjectEvent, 1));
  EXPECT_FALSE(lRegister->UnregisterCallback(0, &lWatcher, kOnObjectEvent));
  int lObject = 0;
  // The refused registration must leave nothing behind, so this event may not reach the watcher.
  EmitObjectEvent(&lObject, 16);
  EXPECT_EQ(lWatcher.mCalls, 0);

  EXPECT_TRUE(RegisterWithObjectManager(&lWatcher, kOnObjectEvent));
  EmitObjectEvent(&lObject, 16);
  EXPECT_EQ(lWatcher.mCalls, 1);
  // The sender is the manager's IRegister part, which need not have the same address as the
  // IKObject pointer in lManager.
  EXPECT_EQ(lWatcher.mSender, lRegister);
  EXPECT_EQ(lWatcher.mEventId, 0x34538402);
  EXPECT_EQ(lWatcher.mFlag, 16);
  EXPECT_EQ(lWatcher.mObject, &lObject);

  EXPECT_TRUE(UnregisterFromObjectManager(&lWatcher, kOnObjectEvent));
  // Unregistering a pair that is not there still succeeds.
  EXPECT_TRUE(UnregisterFromObjectManager(&lWatcher, kOnObjectEvent));
  EmitObjectEvent(&lObject, 15);
  EXPECT_EQ(lWatcher.mCalls, 1);
}

TEST(KNamedCallback, RegistersAndUnregistersByName) {
  std::vector<std::string> lLog;
  Receiver a("A", &lLog), b("B", &lLog);
  {
    // Without a function nothing is registered or unregistered.
    KNamedCallback lEmpty("Saved", &a, nullptr);
    EXPECT_FALSE(lEmpty.Register());
    EXPECT_FALSE(lEmpty.Unregister());
  }
  KCallbackRegistry* lRegistry = GetCallbackRegistry();
  ASSERT_NE(lRegistry, nullptr);
  EXPECT_EQ(GetCallbackRegistry(), lRegistry);
  // The refused registration must not leave an empty list under the name. This also needs earlier
  // tests to have left nothing registered as "Saved".
  EXPECT_EQ(lRegistry->Find("Saved"), nullptr);

  // Made with new because UnregisterOwner destroys it below; lSecond stays on the stack and is
  // unregistered by hand.
  KNamedCallback* lFirst = new KNamedCallback("Saved", &a, kOnEvent);
  KNamedCallback lSecond("SAVED", &b, kOnEvent);
  EXPECT_TRUE(lFirst->Register());
  EXPECT_TRUE(lSecond.Register());
  KCallbackList* lList = lRegistry->Find("saved");  // names ignore case
  ASSERT_NE(lList, nullptr);
  EXPECT_EQ(lList->GetCount(), 2);
  lList->Dispatch(nullptr, nullptr);
  EXPECT_EQ(Joined(lLog), "AB");

  // Destroying a record removes its pair; the list stays while not empty.
  KCallbackRegistry::UnregisterOwner(lFirst);
  EXPECT_EQ(lRegistry->Find("Saved"), lList);
  EXPECT_EQ(lList->GetCount(), 1);
  // The last pair takes the list and its name with it.
  EXPECT_TRUE(lSecond.Unregister());
  // From here on lList points to a list that no longer exists.
  EXPECT_EQ(lRegistry->Find("Saved"), nullptr);
  EXPECT_FALSE(lSecond.Unregister());  // no function any more
  // A null owner must be accepted; the test asks only that the call returns.
  KCallbackRegistry::UnregisterOwner(nullptr);
}
