/*
 * Drives KObject through connections, properties, selection, disposal and the world registry, and
 * checks the events it sends along the way. Small recording classes stand at the receiving ends:
 * they append bare event codes to vectors or lines to a shared log. Comparing a whole vector
 * therefore pins both the order and the number of events. Tests usually connect first, clear the
 * record, then perform the one step under test, so events from the set-up do not count. Locals are
 * destroyed in reverse order of declaration, so recorders and logs are declared before the objects
 * that report to them.
 */
#include <gtest/gtest.h>

#include "core/files/kcallbacklist.h"
#include "core/engine/kobject.h"
#include "core/engine/kobjecteventtarget.h"
#include "core/engine/kproperty.h"
#include "core/engine/kworld.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using KObjectTest = test::ToolkitTest;
using test::EventLog;

// An object that records the broadcasts it receives from its sources and can
// veto connection requests through OnConnectionRequest.
class Listener : public KObject {
 public:
  // Code and sender are appended together, but the tests clear mBroadcasts alone, so the two lists
  // share an index only until the first clear.
  bool OnBroadcast(int pCode, KObject* pSender, const void*, intptr_t) override {
    mBroadcasts.push_back(pCode);
    mSenders.push_back(pSender);
    return false;
  }
  // Kinds other than the vetoed one go on to KObject, so the normal handling of a request stays in
  // force.
  bool OnConnectionRequest(KPlug* pPlug, int pKind, KPlug* pOther, int pIndex) override {
    if (pKind == mVetoKind) return false;
    return KObject::OnConnectionRequest(pPlug, pKind, pOther, pIndex);
  }
  std::vector<int> mBroadcasts;
  std::vector<KObject*> mSenders;
  // Compared directly with the kind of the request, so 0 is a kind like any other here and not an
  // off switch; the table of vetoes below passes -1 for that.
  int mVetoKind = 0;
};

// An event target that records everything and may veto connection events.
class Tracker : public KPlug, public IKObjectEventTarget {
 public:
  void OnObjectEvent(KObject*, int pCode, KPlug*, const void*, const void*, const void*) override {
    mObjectEvents.push_back(pCode);
  }
  void OnValueEvent(KObject*, int pCode, KPlug*, const void*, const void*) override {
    mValueEvents.push_back(pCode);
  }
  bool OnConnectionEvent(KObject*, const KPlugChain*, int pCode, KPlug*, int, KPlug*, int,
                         KPlug*) override {
    // Recorded before the veto is decided, so a refused event is in the list too.
    mConnectionEvents.push_back(pCode);
    return pCode != mVetoCode;
  }
  void OnBroadcast(KObject*, int pCode, const void*, intptr_t, intptr_t) override {
    mBroadcasts.push_back(pCode);
  }
  std::vector<int> mObjectEvents, mValueEvents, mConnectionEvents, mBroadcasts;
  int mVetoCode = -1;
};

TEST_F(KObjectTest, SourceConnectionsBecomeBroadcastsToDestinations) {
  Listener lObserver;
  KObject lHub, lSource;
  ASSERT_TRUE(lObserver.ConnectSrc(&lHub));
  // Connecting the observer itself may have left broadcasts behind; only those caused by lSource
  // are wanted.
  lObserver.mBroadcasts.clear();
  ASSERT_TRUE(lHub.ConnectSrc(&lSource));
  // The observer is a destination of the hub, not of lSource: it hears of a change among the hub's
  // own sources. Connecting gives 30, 4, 33 and disconnecting 31, 5, 33, with the same closing
  // code.
  EXPECT_EQ(lObserver.mBroadcasts, (std::vector<int>{30, 4, 33}));
  lObserver.mBroadcasts.clear();
  ASSERT_TRUE(lHub.DisconnectSrc(&lSource));
  EXPECT_EQ(lObserver.mBroadcasts, (std::vector<int>{31, 5, 33}));
  // A plain plug source is no object: no broadcasts.
  lObserver.mBroadcasts.clear();
  KPlug lPlug;
  ASSERT_TRUE(lHub.ConnectSrc(&lPlug));
  EXPECT_TRUE(lObserver.mBroadcasts.empty());
}

TEST_F(KObjectTest, VetoesFromTheObjectOrItsEventTargetStopConnections) {
  struct Case {
    const char* mName;
    int mObjectVetoKind;
    int mTargetVetoCode;
  };
  // Each row arms one veto and leaves the other at -1, so a refusal can be put down to a single
  // place.
  const Case lCases[] = {
      {"object refuses in its connection request hook", eConnectionAdding, -1},
      {"event target refuses the request", -1, eRequestSource},
      {"event target refuses before adding", -1, eSourceAdding},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    Tracker lTracker;
    Listener lObject;
    KObject lSource;
    lObject.mVetoKind = lCase.mObjectVetoKind;
    lTracker.mVetoCode = lCase.mTargetVetoCode;
    lObject.SetTrackerRecord(&lTracker);
    EXPECT_FALSE(lObject.ConnectSrc(&lSource));
    // Both ends are checked, since a refused connection must not leave a link recorded on one side
    // only.
    EXPECT_EQ(lObject.GetSrcCount(), 0);
    EXPECT_EQ(lSource.GetDstCount(), 0);
    // Detaches the tracker, so lObject is destroyed at the end of the round without an event
    // target.
    lObject.SetTrackerRecord(nullptr);
  }
}

TEST_F(KObjectTest, PropertyConnectionsTravelToTheOwningObject) {
  EventLog lLog;
  KObject lObject;
  KProperty lProperty;
  KObject lOther;
  lLog.Name(&lObject, "object");
  lLog.Name(&lProperty, "prop");
  lLog.Name(&lOther, "other");
  // Only the object is listened to, not the property, so the lines expected below prove that the
  // property's events reached its owner.
  lLog.Listen(lObject);
  ASSERT_TRUE(lObject.AdoptChild(&lProperty));
  lProperty.SetNameAndType("Color", 0);
  lObject.AddProperty(&lProperty);

  ASSERT_TRUE(lProperty.ConnectSrc(&lOther));
  // The number after "prop" is -1 in events 0 and 2 and becomes 0 in event 4, when lOther has its
  // place as the property's first source.
  EXPECT_EQ(lLog.Connection({0, 2, 4}),
            (std::vector<std::string>{"object 0 prop -1 other", "object 2 prop -1 other",
                                      "object 4 prop 0 other"}));
  // A property vetoed by its object's hook does not connect.
  Listener lVetoing;
  KProperty lVetoed;
  lVetoing.AdoptChild(&lVetoed);
  lVetoing.AddProperty(&lVetoed);
  // Set after the property is adopted and added, so the veto of this kind falls on the ConnectSrc
  // under test and not on the set-up.
  lVetoing.mVetoKind = eConnectionAdding;
  EXPECT_FALSE(lVetoed.ConnectSrc(&lOther));
  EXPECT_EQ(lVetoed.GetSrcCount(), 0);
}

TEST_F(KObjectTest, SelectionOrdersAndNotifications) {
  Tracker lTracker;
  KObject lFirst, lSecond;
  lFirst.SetTrackerRecord(&lTracker);
  ASSERT_TRUE(lFirst.SetSelectionFlags(kSelectionSelected));
  ASSERT_TRUE(lSecond.SetSelectionFlags(kSelectionSelected));
  // The order comes from a count shared between objects, so two selections in a row differ by
  // exactly one.
  EXPECT_EQ(lSecond.GetSelectionOrder(), lFirst.GetSelectionOrder() + 1);
  EXPECT_EQ(lTracker.mBroadcasts, std::vector<int>{6});
  EXPECT_EQ(lTracker.mObjectEvents, std::vector<int>{24});

  // Unchanged flags: broadcast 27 again, same order, false.
  const int32_t lOrder = lFirst.GetSelectionOrder();
  lTracker.mBroadcasts.clear();
  EXPECT_FALSE(lFirst.SetSelectionFlags(kSelectionSelected));
  EXPECT_EQ(lFirst.GetSelectionOrder(), lOrder);
  EXPECT_EQ(lTracker.mBroadcasts, std::vector<int>{27});

  // Another bit while selected: a new order, 27 and 16.
  lTracker.mBroadcasts.clear();
  EXPECT_TRUE(lFirst.SetSelectionFlags(kSelectionSelected | kSelectionSecondFlag));
  // Changing the flags of a selected object moves it behind the latest selection: with orders n
  // and n + 1 before, lFirst now has more than n + 1.
  EXPECT_GT(lFirst.GetSelectionOrder(), lSecond.GetSelectionOrder());
  EXPECT_EQ(lTracker.mBroadcasts, (std::vector<int>{27, 16}));

  lTracker.mBroadcasts.clear();
  lFirst.UnselectIfTracked();
  // Only the selected bit is cleared; the second flag set above survives.
  EXPECT_EQ(lFirst.GetSelectionFlags(), kSelectionSecondFlag);
  EXPECT_EQ(lTracker.mBroadcasts, std::vector<int>{7});
  lFirst.SetTrackerRecord(nullptr);
}

TEST_F(KObjectTest, EventTargetIsAWeakHandle) {
  KObject lObject;
  // Made with new because the test ends it through Destroy; a local would be destructed again at
  // the closing brace.
  auto* lTarget = new KObject();
  lObject.SetTrackerRecord(lTarget);
  EXPECT_EQ(lObject.GetEventTarget(), lTarget);
  lTarget->Destroy();
  // Nobody called SetTrackerRecord(nullptr): the handle itself yields null once its target is
  // gone.
  EXPECT_EQ(lObject.GetEventTarget(), nullptr);
}

TEST_F(KObjectTest, PropertiesAreFoundByExactNameAndDestroyedWhenOwned) {
  KObject lObject;
  auto* lOwned = new KProperty();
  lOwned->SetNameAndType("Color", 0);
  // Two separate matters: created by the object means that removal destroys the property, dynamic
  // means that it is counted by the dynamic accessors.
  lOwned->GetData().ModifyFlag(kPropertyCreatedByObject | kPropertyDynamic, true);
  lObject.AdoptChild(lOwned);
  lObject.AddProperty(lOwned);
  // A local without the created-by-object flag; with it, RemoveProperty would destroy a variable
  // that the scope destroys again.
  KProperty lMember;
  lMember.SetNameAndType("Size", 0);
  lObject.AdoptChild(&lMember);
  lObject.AddProperty(&lMember);

  EXPECT_EQ(lObject.GetPropertyCount(), 2);
  EXPECT_EQ(lObject.FindPropertyByName("Color"), lOwned);
  EXPECT_EQ(lObject.FindPropertyByName("color"), nullptr);
  EXPECT_EQ(lObject.GetDynamicPropertyCount(), 1);
  EXPECT_EQ(lObject.GetDynamicProperty(0), lOwned);
  // The index counts dynamic properties only, so 1 is already past the end although the object has
  // two properties.
  EXPECT_EQ(lObject.GetDynamicProperty(1), nullptr);
  // Refused because lMember is not dynamic; it stays in the list, which the later RemoveProperty
  // relies on.
  EXPECT_FALSE(lObject.RemoveDynamicProperty(&lMember));

  KObject lOther;
  ASSERT_TRUE(lMember.ConnectSrc(&lOther));
  EXPECT_FALSE(lObject.IsFree());
  EXPECT_TRUE(lObject.RemoveProperty(&lMember));
  // Not made by the object: only disconnected.
  EXPECT_EQ(lMember.GetSrcCount(), 0);
  EXPECT_TRUE(lObject.RemoveDynamicProperty(lOwned));  // destroyed (ASan checks)
  EXPECT_EQ(lObject.GetPropertyCount(), 0);
  EXPECT_TRUE(lObject.IsFree());
  // The same empty object that is free by default is not free when asked with 1.
  EXPECT_FALSE(lObject.IsFree(1));
}

TEST_F(KObjectTest, AReferencePropertyLeftWithoutSourceIsDestroyed) {
  KObject lObject, lHolder;
  KProperty lTargetProperty;
  lTargetProperty.SetNameAndType("Intensity", 4);
  lHolder.AdoptChild(&lTargetProperty);
  lHolder.AddProperty(&lTargetProperty);

  auto* lReference = new KProperty();
  lReference->SetNameAndType("Light1.Intensity", kPropertyTypeReference);
  lReference->GetData().ModifyFlag(kPropertyCreatedByObject, true);
  lObject.AdoptChild(lReference);
  lObject.AddProperty(lReference);
  ASSERT_TRUE(lReference->ConnectSrc(&lTargetProperty));
  EXPECT_EQ(lObject.GetPropertyCount(), 1);
  // The call returns true even though losing the last source destroys the property during it.
  // lReference dangles from here on, so the check goes through lObject.
  ASSERT_TRUE(lReference->DisconnectSrc(&lTargetProperty));
  EXPECT_EQ(lObject.GetPropertyCount(), 0);

  // Removing the referred property removes the references to it too.
  auto* lSecond = new KProperty();
  lSecond->SetNameAndType("Ref", kPropertyTypeReference);
  lSecond->GetData().ModifyFlag(kPropertyCreatedByObject, true);
  lObject.AdoptChild(lSecond);
  lObject.AddProperty(lSecond);
  ASSERT_TRUE(lSecond->ConnectSrc(&lTargetProperty));
  EXPECT_TRUE(lHolder.RemoveProperty(&lTargetProperty));
  EXPECT_EQ(lObject.GetPropertyCount(), 0);
}

TEST_F(KObjectTest, ReferencePropertiesDestroyedWhileWalkingTheirConnections) {
  KObject lHolder;
  KProperty* lA = lHolder.CreateProperty("A", eKTypeDouble, nullptr, false, false);
  KProperty* lB = lHolder.CreateProperty("B", eKTypeDouble, nullptr, false, false);
  KObject lDestination;

  // Removing all sources: the reference goes with its last property source,
  // in the middle of its own walk.
  KObject lObject;
  KProperty* lReference = lObject.CreateProperty("R", eKTypeReference, nullptr, false, true, lA);
  ASSERT_NE(lReference, nullptr);
  // With lA given at creation this makes two sources, so the reference dies at the second step of
  // DisconnectAllSrc, not at the first.
  ASSERT_TRUE(lReference->ConnectSrc(lB));
  lReference->DisconnectAllSrc();
  EXPECT_EQ(lObject.GetPropertyCount(), 0);
  EXPECT_EQ(lA->GetDstCount(), 0);
  EXPECT_EQ(lB->GetDstCount(), 0);

  // DisconnectAll outside disposal: the reference goes before its
  // destinations are walked.
  lReference = lObject.CreateProperty("R", eKTypeReference, nullptr, false, true, lA);
  ASSERT_TRUE(lReference->ConnectDst(&lDestination));
  lObject.DisconnectAll();
  EXPECT_EQ(lObject.GetPropertyCount(), 0);
  EXPECT_EQ(lDestination.GetSrcCount(), 0);

  // A reference destroyed or disposed directly is not destroyed a second
  // time by its object when its own connections go.
  lReference = lObject.CreateProperty("R", eKTypeReference, nullptr, false, true, lA);
  lReference->Destroy();
  EXPECT_EQ(lObject.GetPropertyCount(), 0);
  EXPECT_EQ(lA->GetDstCount(), 0);
  lReference = lObject.CreateProperty("R", eKTypeReference, nullptr, false, true, lA);
  lReference->Dispose();
  // Unlike Destroy, Dispose cuts the connections but leaves the property alive and listed, so
  // RemoveProperty still has to take it out.
  EXPECT_EQ(lObject.GetPropertyCount(), 1);
  EXPECT_EQ(lA->GetDstCount(), 0);
  EXPECT_TRUE(lObject.RemoveProperty(lReference));
}

TEST_F(KObjectTest, ReplacementsAreLoggedSoRemovalIsNotReported) {
  KObject lSource, lOld, lNew;
  ASSERT_TRUE(lSource.ConnectDst(&lOld));
  ASSERT_TRUE(lSource.ReplaceDst(&lOld, &lNew, -1));
  EXPECT_EQ(lSource.GetDstAt(0), &lNew);
  // The begin and end events cancel out: no pair stays logged.
  EXPECT_FALSE(lSource.IsConnectionPairLogged(&lSource, &lOld));
  EXPECT_FALSE(lOld.IsConnectionPairLogged(&lOld, &lSource));
}

// Logs replacement events and ConnectionRemoved calls into a shared log.
class ReplaceLogger : public KObject {
 public:
  // The log is borrowed through a bare pointer and must outlive the logger; the name is copied.
  ReplaceLogger(std::vector<std::string>* pLog, const char* pName) : mLog(pLog), mName(pName) {}
  void ConnectionRemoved(KPlug* pPlug) override {
    mLog->push_back("removed " + mName);
    KObject::ConnectionRemoved(pPlug);
  }
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pFlags, KPlug* pExtra) override {
    // The range test relies on the four replacement codes being consecutive, 10 to 13 in the test
    // below. The line is written before KObject handles the event, so the log keeps the order of
    // sending.
    if (pCode >= eReplaceSourceSideBegin && pCode <= eReplaceDestinationSideEnd) {
      mLog->push_back(std::to_string(pCode) + " " + mName);
    }
    return KObject::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pFlags, pExtra);
  }
  std::vector<std::string>* mLog;
  std::string mName;
};

TEST_F(KObjectTest, ObjectsHearOfARemovalOnlyAfterTheReplacementEnds) {
  std::vector<std::string> lLog;
  ReplaceLogger lDst(&lLog, "dst"), lOld(&lLog, "old"), lNew(&lLog, "new"), lOther(&lLog, "x");
  ASSERT_TRUE(lDst.ConnectSrc(&lOld));
  // A bystander: it must keep index 1 and add no line to the log while its neighbour is replaced.
  ASSERT_TRUE(lDst.ConnectSrc(&lOther));
  lLog.clear();
  ASSERT_TRUE(lDst.ReplaceSrc(&lOld, &lNew));
  EXPECT_EQ(lDst.GetSrcAt(0), &lNew);
  EXPECT_EQ(lDst.GetSrcAt(1), &lOther);
  // The destination's pair 12 and 13 and the old source's pair 10 and 11 are interleaved, and both
  // removals come after the last end event. The new source logs nothing.
  EXPECT_EQ(lLog, (std::vector<std::string>{"12 dst", "10 old", "13 dst", "11 old", "removed old",
                                            "removed dst"}));
}

TEST_F(KObjectTest, DisposeLeavesTheWorldAndEverything) {
  Tracker lTracker;
  auto* lObject = new KObject();
  KObject lSource, lDestination;
  lObject->Init(GetGlobalWorld());
  ASSERT_GE(lObject->GetWorldId(), 0);
  // Kept because Dispose resets the object's id to -1, and the world must be asked for the old
  // one.
  const int32_t lId = lObject->GetWorldId();
  lObject->SetTrackerRecord(&lTracker);
  ASSERT_TRUE(lObject->ConnectSrc(&lSource));
  ASSERT_TRUE(lObject->ConnectDst(&lDestination));
  lTracker.mBroadcasts.clear();
  lObject->Dispose();
  // Only the first broadcast of Dispose is pinned, code 1; what follows it is left open.
  EXPECT_EQ(lTracker.mBroadcasts.front(), 1);
  EXPECT_EQ(lObject->GetWorld(), nullptr);
  EXPECT_EQ(lObject->GetWorldId(), -1);
  EXPECT_EQ(GetGlobalWorld()->GetObject(lId), nullptr);
  EXPECT_EQ(lSource.GetDstCount(), 0);
  EXPECT_EQ(lDestination.GetSrcCount(), 0);
  lObject->Destroy();

  // Destroyed without Dispose: it still leaves the world.
  auto* lBare = new KObject();
  lBare->Init(GetGlobalWorld());
  // Read before Destroy, after which lBare may no longer be used.
  const int32_t lBareId = lBare->GetWorldId();
  lBare->Destroy();
  EXPECT_EQ(GetGlobalWorld()->GetObject(lBareId), nullptr);
}

// Receives the connection records of an object's callback list.
class RecordReceiver : public ICallback {
 public:
  void OnRecord(void*, void* pEvent) {
    const auto* lRecord = static_cast<const KObjectConnectionRecord*>(pEvent);
    mKinds.push_back(lRecord->mKind);
    // Resolved during the callback, so the list shows what the handle pointed to at that moment,
    // both before and after the link is made.
    mOtherResolved.push_back(lRecord->mOtherHandle.Get());
  }
  std::vector<int> mKinds;
  std::vector<KPlug*> mOtherResolved;
};

TEST_F(KObjectTest, ConnectionRecordsGoThroughTheCallbackList) {
  RecordReceiver lReceiver;
  KObject lObject, lSource;
  ASSERT_NE(lObject.GetCallbackList(true), nullptr);
  // The cast turns a member of RecordReceiver into one of its base class, which is valid only
  // while it is called on a RecordReceiver.
  lObject.GetCallbackList(false)->Add(
      &lReceiver, static_cast<KCallbackFunction>(&RecordReceiver::OnRecord), 0);
  ASSERT_TRUE(lObject.ConnectSrc(&lSource));
  EXPECT_EQ(lReceiver.mKinds, (std::vector<int>{eConnectionAdding, eConnectionAdded}));
  EXPECT_EQ(lReceiver.mOtherResolved, (std::vector<KPlug*>{&lSource, &lSource}));
}

TEST_F(KObjectTest, TypedSourceAndDestinationAccess) {
  KObject lObject, lSourceObject;
  KPlug lBareSource;
  ASSERT_TRUE(lObject.ConnectSrc(&lBareSource));
  ASSERT_TRUE(lObject.ConnectSrc(&lSourceObject));
  // kPlugTypeNone filters nothing, so the bare plug and the object both count, as they do for the
  // base type KPlug.
  EXPECT_EQ(lObject.GetSrcCountOfType(kPlugTypeNone), 2);
  EXPECT_EQ(lObject.GetSrcCountOfType(kPlugTypeKPlug), 2);
  EXPECT_EQ(lObject.GetSrcCountOfType(kPlugTypeKObject), 1);
  // The index counts matching sources only: lSourceObject is second among all sources but number 0
  // among the objects.
  EXPECT_EQ(lObject.GetSrcOfType(kPlugTypeKObject, 0), &lSourceObject);
  // Null has two meanings here: source 0 exists but is no object, while index 2 is past the end. A
  // loop must therefore stop at the count, not at the first null.
  EXPECT_EQ(lObject.GetSrcObject(kPlugTypeNone, 0), nullptr);
  EXPECT_EQ(lObject.GetSrcObject(kPlugTypeNone, 1), &lSourceObject);
  EXPECT_EQ(lObject.GetSrcObject(kPlugTypeNone, 2), nullptr);
  EXPECT_EQ(lSourceObject.GetDstObject(kPlugTypeKObject, 0), &lObject);
  EXPECT_EQ(lObject.QueryInterface(eKObjectId), &lObject);
  EXPECT_EQ(lObject.GetPlugTypeId(), kPlugTypeKObject);
  EXPECT_STREQ(lObject.GetPlugTypeName(), "KObject");
  EXPECT_EQ(lObject.GetObjectFlags(), static_cast<uint32_t>(kObjectInitialFlags));
}

}  // namespace
}  // namespace zevude_2006_11_1
