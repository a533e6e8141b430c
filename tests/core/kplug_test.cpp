#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "core/engine/kplug.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::EventLog;
using test::VetoPlug;

// A plug type of its own, so that sub-lists can filter on it.
KPlugTypeInfo& RedInfo() {
  static int32_t sId = 0;
  static KPlugTypeInfo sInfo(&sId, "TestRedPlug", &GetKPlugTypeInfo());
  static const bool sRegistered = RegisterPlugType(&sInfo) >= 3;
  EXPECT_TRUE(sRegistered);
  return sInfo;
}

class RedPlug : public VetoPlug {
 public:
  const KPlugTypeInfo* GetPlugTypeInfo() const override { return &RedInfo(); }
};

std::vector<KPlug*> Sources(KPlug& pPlug) {
  std::vector<KPlug*> lOut;
  for (int i = 0; i < pPlug.GetSrcCount(); ++i) lOut.push_back(pPlug.GetSrcAt(i));
  return lOut;
}

std::vector<KPlug*> Destinations(KPlug& pPlug) {
  std::vector<KPlug*> lOut;
  for (int i = 0; i < pPlug.GetDstCount(); ++i) lOut.push_back(pPlug.GetDstAt(i));
  return lOut;
}

TEST(KPlug, ConnectSendsRequestsThenBeforeAndAfterEventsInOrder) {
  EventLog lLog;
  KPlug lSrc, lDst;
  lLog.Name(&lSrc, "src");
  lLog.Name(&lDst, "dst");
  lLog.Listen(lSrc);
  lLog.Listen(lDst);

  ASSERT_TRUE(lDst.ConnectSrc(&lSrc));
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{
                             "dst 0 dst -1 src", "src 1 src -1 dst", "dst 2 dst -1 src",
                             "src 3 src -1 dst", "dst 4 dst 0 src", "src 5 src 0 dst"}));
  EXPECT_EQ(Sources(lDst), std::vector<KPlug*>{&lSrc});
  EXPECT_EQ(Destinations(lSrc), std::vector<KPlug*>{&lDst});

  lLog.mLines.clear();
  ASSERT_TRUE(lDst.DisconnectSrc(&lSrc));
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"dst 6 dst 0 src", "src 7 src 0 dst",
                                                   "dst 8 dst 0 src", "src 9 src 0 dst"}));
  EXPECT_EQ(lDst.GetSrcCount(), 0);
  EXPECT_EQ(lSrc.GetDstCount(), 0);
}

TEST(KPlug, RefusesNullSelfAndFlagsAndAllowsDuplicates) {
  KPlug lA, lB;
  EXPECT_FALSE(lA.ConnectSrc(&lA));
  EXPECT_FALSE(lA.ConnectSrc(nullptr));
  EXPECT_FALSE(KPlugConnectAppend(nullptr, &lA, 0));

  lA.ModifyFlags(kPlugAcceptsSources, false);
  EXPECT_FALSE(lA.ConnectSrc(&lB));
  lA.ModifyFlags(kPlugAcceptsSources, true);
  lB.ModifyFlags(kPlugAcceptsDestinations, false);
  EXPECT_FALSE(lA.ConnectSrc(&lB));
  lB.ModifyFlags(kPlugAcceptsDestinations, true);

  EXPECT_TRUE(lA.ConnectSrc(&lB));
  EXPECT_TRUE(lA.ConnectSrc(&lB));
  EXPECT_EQ(lA.GetSrcCount(), 2);
  EXPECT_EQ(lB.GetDstCount(), 2);

  // A plug that refuses to lose the connection keeps it.
  lA.ModifyFlags(kPlugAcceptsSources, false);
  EXPECT_FALSE(lA.DisconnectSrc(&lB));
  EXPECT_EQ(lA.GetSrcCount(), 2);
  lA.ModifyFlags(kPlugAcceptsSources, true);
  EXPECT_TRUE(lA.DisconnectSrc(&lB));
  EXPECT_EQ(lA.GetSrcCount(), 1);

  KPlug lStranger;
  EXPECT_FALSE(lA.DisconnectSrc(&lStranger));
  EXPECT_FALSE(lA.DisconnectSrcAt(5));
}

TEST(KPlug, VetoAtAnyLevelLeavesEverythingUnchanged) {
  struct Case {
    const char* mName;
    int mVetoer;  // 0 destination, 1 source, 2 destination's sub-list owner
    int mCode;
  };
  const Case lCases[] = {
      {"destination refuses the source", 0, eRequestSource},
      {"source refuses the destination", 1, eRequestDestination},
      {"destination refuses before adding", 0, eSourceAdding},
      {"source refuses before adding", 1, eDestinationAdding},
      {"owner of the sub-list refuses", 2, eRequestSource},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    VetoPlug lSrc, lDst;
    (lCase.mVetoer == 1 ? lSrc : lDst).mVetoes = {lCase.mCode};
    KPlug* lTarget = &lDst;
    KPlug* lSubList = nullptr;
    if (lCase.mVetoer == 2) {
      lSubList = lDst.GetSubList(RedInfo().GetFilter());
      ASSERT_NE(lSubList, nullptr);
      lTarget = lSubList;
    }
    RedPlug lRedSrc;
    KPlug* lConnecting = lCase.mVetoer == 2 ? static_cast<KPlug*>(&lRedSrc) : &lSrc;
    EXPECT_FALSE(lTarget->ConnectSrc(lConnecting));
    EXPECT_EQ(lDst.GetSrcCount(), 0);
    EXPECT_EQ(lConnecting->GetDstCount(), 0);
    if (lSubList) {
      EXPECT_EQ(lSubList->GetSrcCount(), 0);
    }
  }
}

TEST(KPlug, ConnectingToASubListAsksEveryLevelAndConnectsTheOwner) {
  EventLog lLog;
  KPlug lOwner;
  RedPlug lRed;
  KPlug* lReds = lOwner.GetSubList(RedInfo().GetFilter());
  ASSERT_NE(lReds, nullptr);
  lLog.Name(&lOwner, "owner");
  lLog.Name(lReds, "reds");
  lLog.Name(&lRed, "red");
  lLog.Listen(lOwner);
  lLog.Listen(*lReds);

  ASSERT_TRUE(lReds->ConnectSrc(&lRed));
  EXPECT_EQ(Sources(lOwner), std::vector<KPlug*>{&lRed});
  EXPECT_EQ(Sources(*lReds), std::vector<KPlug*>{&lRed});
  EXPECT_EQ(Destinations(lRed), std::vector<KPlug*>{&lOwner});
  // The request reaches the sub-list, then its owner; the sub-list hears
  // its own events after the owner.
  EXPECT_EQ(lLog.Connection({0}),
            (std::vector<std::string>{"reds 0 reds -1 red", "owner 0 owner -1 red",
                                      "reds 0 reds -1 red"}));
  EXPECT_EQ(lLog.Connection({4}),
            (std::vector<std::string>{"owner 4 owner 0 red", "reds 4 reds 0 red"}));

  // A sub-list refusing the request does not stop the owner's connection,
  // but does not mirror it.
  RedPlug lSecond;
  lReds->ModifyFlags(kPlugAcceptsSources, false);
  ASSERT_TRUE(lOwner.ConnectSrc(&lSecond));
  EXPECT_EQ(lOwner.GetSrcCount(), 2);
  EXPECT_EQ(lReds->GetSrcCount(), 1);
  lReds->ModifyFlags(kPlugAcceptsSources, true);

  // Disconnecting through the sub-list removes the owner's connection.
  ASSERT_TRUE(lReds->DisconnectSrc(&lRed));
  EXPECT_EQ(Sources(lOwner), std::vector<KPlug*>{&lSecond});
  EXPECT_EQ(lReds->GetSrcCount(), 0);
}

TEST(KPlug, FilteredSubListsFollowTheOwnersOrder) {
  KPlug lOwner;
  RedPlug lRed1, lRed2, lRed3;
  KPlug lBare1, lBare2;
  ASSERT_TRUE(lOwner.ConnectSrc(&lBare1));
  ASSERT_TRUE(lOwner.ConnectSrc(&lRed1));
  ASSERT_TRUE(lOwner.ConnectSrc(&lBare2));
  ASSERT_TRUE(lOwner.ConnectSrc(&lRed2));
  ASSERT_TRUE(lOwner.ConnectDst(&lRed3));

  // Created late: it already holds the matching connections, in order.
  KPlug* lReds = lOwner.GetSubList(RedInfo().GetFilter());
  ASSERT_NE(lReds, nullptr);
  EXPECT_EQ(lReds->GetFlags() & (kPlugSubList | kPlugAutoSubList), kPlugSubList | kPlugAutoSubList);
  EXPECT_EQ(Sources(*lReds), (std::vector<KPlug*>{&lRed1, &lRed2}));
  EXPECT_EQ(Destinations(*lReds), std::vector<KPlug*>{&lRed3});
  EXPECT_EQ(lOwner.GetSubList(RedInfo().GetFilter()), lReds);
  EXPECT_EQ(lOwner.GetSrcCount(RedInfo().GetFilter()), 2);
  EXPECT_EQ(lOwner.GetSrcAt(1, RedInfo().GetFilter()), &lRed2);

  // Inserted at position 0 of the owner: position 0 of the sub-list.
  RedPlug lFirst, lMiddle;
  ASSERT_TRUE(lOwner.ConnectSrcAt(0, &lFirst));
  EXPECT_EQ(Sources(*lReds), (std::vector<KPlug*>{&lFirst, &lRed1, &lRed2}));
  // Before lBare2 (owner index 3): between lRed1 and lRed2.
  ASSERT_TRUE(lOwner.ConnectSrcAt(3, &lMiddle));
  EXPECT_EQ(Sources(lOwner),
            (std::vector<KPlug*>{&lFirst, &lBare1, &lRed1, &lMiddle, &lBare2, &lRed2}));
  EXPECT_EQ(Sources(*lReds), (std::vector<KPlug*>{&lFirst, &lRed1, &lMiddle, &lRed2}));

  ASSERT_TRUE(lOwner.DisconnectSrc(&lRed1));
  EXPECT_EQ(Sources(*lReds), (std::vector<KPlug*>{&lFirst, &lMiddle, &lRed2}));

  // The "None" and KPlug filters stand for the plug itself.
  EXPECT_EQ(lOwner.FindSubList(GetPlugTypeFilter(kPlugTypeNone)), &lOwner);
  EXPECT_EQ(lOwner.FindSubList(GetPlugTypeFilter(kPlugTypeKPlug)), &lOwner);
  EXPECT_EQ(lOwner.FindSubList(nullptr), &lOwner);
}

TEST(KPlug, FilteredQueriesOnAnEmptySideMakeNoSubListAndStayRight) {
  KPlug lOwner;
  KPlugFilter* lRedFilter = RedInfo().GetFilter();
  // Nothing connected: every filtered answer is empty and no sub-list is made.
  EXPECT_EQ(lOwner.GetSrcCount(lRedFilter), 0);
  EXPECT_EQ(lOwner.GetDstCount(lRedFilter), 0);
  EXPECT_EQ(lOwner.GetSrcAt(0, lRedFilter), nullptr);
  EXPECT_EQ(lOwner.GetDstAt(0, lRedFilter), nullptr);
  EXPECT_EQ(lOwner.GetSubListCount(), 0);

  // Only sources: asking about destinations still makes none.
  RedPlug lRed1, lRed2, lRedDst;
  KPlug lBare;
  ASSERT_TRUE(lOwner.ConnectSrc(&lBare));
  ASSERT_TRUE(lOwner.ConnectSrc(&lRed1));
  EXPECT_EQ(lOwner.GetDstCount(lRedFilter), 0);
  EXPECT_EQ(lOwner.GetDstAt(0, lRedFilter), nullptr);
  EXPECT_EQ(lOwner.GetSubListCount(), 0);

  // The first query with something to list makes the sub-list from the
  // owner's connections; later changes reach it as before.
  EXPECT_EQ(lOwner.GetSrcCount(lRedFilter), 1);
  ASSERT_EQ(lOwner.GetSubListCount(), 1);
  KPlug* lReds = lOwner.FindSubList(lRedFilter);
  ASSERT_NE(lReds, nullptr);
  ASSERT_TRUE(lOwner.ConnectSrcAt(0, &lRed2));
  ASSERT_TRUE(lOwner.ConnectDst(&lRedDst));
  EXPECT_EQ(Sources(*lReds), (std::vector<KPlug*>{&lRed2, &lRed1}));
  EXPECT_EQ(lOwner.GetSrcAt(1, lRedFilter), &lRed1);
  EXPECT_EQ(lOwner.GetDstCount(lRedFilter), 1);
  EXPECT_EQ(lOwner.GetDstAt(0, lRedFilter), &lRedDst);
  EXPECT_EQ(lOwner.GetSubListCount(), 1);

  // Emptied again: the sub-list stays and answers.
  ASSERT_TRUE(lOwner.DisconnectSrc(&lRed1));
  ASSERT_TRUE(lOwner.DisconnectSrc(&lRed2));
  EXPECT_EQ(lOwner.GetSrcCount(lRedFilter), 0);
  EXPECT_EQ(lOwner.FindSubList(lRedFilter), lReds);
}

TEST(KPlug, OneWayConnectionsLiveInTheDestinationOnly) {
  KPlug lSrc, lDst, lOneWayDst;
  ASSERT_TRUE(lDst.ConnectSrc(&lSrc, kConnectionOneWay));
  EXPECT_EQ(lDst.GetSrcCount(), 1);
  EXPECT_EQ(lDst.GetSrcConnectionFlags(0), kConnectionOneWay);
  EXPECT_EQ(lSrc.GetDstCount(), 0);

  lOneWayDst.ModifyFlags(kPlugOneWayDestination, true);
  ASSERT_TRUE(lOneWayDst.ConnectSrc(&lSrc));
  EXPECT_EQ(lSrc.GetDstCount(), 0);
  EXPECT_EQ(lOneWayDst.GetSrcConnectionFlags(0), kConnectionOneWay);

  EXPECT_TRUE(lDst.DisconnectSrc(&lSrc));
  EXPECT_EQ(lDst.GetSrcCount(), 0);

  // The source going away leaves no entry behind in its one-way
  // destination.
  auto* lShortLived = new KPlug();
  ASSERT_TRUE(lOneWayDst.ConnectSrc(lShortLived));
  EXPECT_EQ(lOneWayDst.GetSrcCount(), 2);
  lShortLived->Destroy();
  EXPECT_EQ(Sources(lOneWayDst), std::vector<KPlug*>{&lSrc});
}

TEST(KPlug, IsConnectedLiveSrcHoldsForEveryKindOfConnection) {
  // A destination with many sources, asked about sources with few
  // connections of every kind.
  KPlug lDst, lOther;
  std::deque<KPlug> lMany(40);
  for (KPlug& lPlug : lMany) ASSERT_TRUE(lDst.ConnectSrc(&lPlug));
  KPlug lBare, lOneWay, lNever, lGone, lElsewhere;
  ASSERT_TRUE(lDst.ConnectSrc(&lBare));
  ASSERT_TRUE(lDst.ConnectSrc(&lOneWay, kConnectionOneWay));
  ASSERT_TRUE(lDst.ConnectSrc(&lGone));
  ASSERT_TRUE(lDst.DisconnectSrc(&lGone));
  ASSERT_TRUE(lOther.ConnectSrc(&lElsewhere));
  EXPECT_TRUE(lDst.IsConnectedLiveSrc(lBare));
  EXPECT_TRUE(lDst.IsConnectedLiveSrc(lOneWay));
  EXPECT_TRUE(lDst.IsConnectedLiveSrc(lMany[7]));
  EXPECT_FALSE(lDst.IsConnectedLiveSrc(lNever));
  EXPECT_FALSE(lDst.IsConnectedLiveSrc(lGone));
  EXPECT_FALSE(lDst.IsConnectedLiveSrc(lElsewhere));

  // A sub-list answers for what it lists, though the source names only
  // the owner.
  RedPlug lRed;
  KPlug* lReds = lDst.GetSubList(RedInfo().GetFilter());
  ASSERT_NE(lReds, nullptr);
  ASSERT_TRUE(lDst.ConnectSrc(&lRed));
  EXPECT_TRUE(lReds->IsConnectedLiveSrc(lRed));
  EXPECT_FALSE(lReds->IsConnectedLiveSrc(lBare));
}

TEST(KPlug, DestroyingAPlugRemovesItFromEveryOtherPlug) {
  KPlug lDst, lSrc;
  KPlug* lReds = lDst.GetSubList(RedInfo().GetFilter());
  auto* lMiddle = new RedPlug();
  ASSERT_TRUE(lDst.ConnectSrc(lMiddle));
  ASSERT_TRUE(lMiddle->ConnectSrc(&lSrc));
  // A flag change would refuse the disconnection: destruction still leaves.
  lDst.ModifyFlags(kPlugAcceptsSources, false);
  lMiddle->Destroy();
  EXPECT_EQ(lDst.GetSrcCount(), 0);
  EXPECT_EQ(lReds->GetSrcCount(), 0);
  EXPECT_EQ(lSrc.GetDstCount(), 0);
}

// Removes another source of its plug while that plug is being emptied.
class Remover : public ICallback {
 public:
  KPlug* mPlug = nullptr;
  KPlug* mVictim = nullptr;
  int mCalls = 0;
  void OnEvent(void*, void* pEvent) {
    const auto* lEvent = static_cast<const KPlugEvent*>(pEvent);
    if (lEvent->mSlot == 18 && lEvent->mCode == eSourceRemoved && mVictim) {
      ++mCalls;
      KPlug* lVictim = mVictim;
      mVictim = nullptr;
      mPlug->DisconnectSrc(lVictim);
    }
  }
};

TEST(KPlug, DisconnectAllSurvivesHandlersThatRemoveOtherSources) {
  KPlug lPlug;
  KPlug lSources[5];
  for (KPlug& lSrc : lSources) ASSERT_TRUE(lPlug.ConnectSrc(&lSrc));
  Remover lRemover;
  lRemover.mPlug = &lPlug;
  lRemover.mVictim = &lSources[1];
  lPlug.AddCallback(&lRemover, static_cast<KCallbackFunction>(&Remover::OnEvent));
  lPlug.DisconnectAllSrc();
  EXPECT_EQ(lPlug.GetSrcCount(), 0);
  EXPECT_EQ(lRemover.mCalls, 1);
  for (KPlug& lSrc : lSources) EXPECT_EQ(lSrc.GetDstCount(), 0);
}

// Records ConnectionRemoved calls into a shared log.
class RemovalPlug : public KPlug {
 public:
  explicit RemovalPlug(std::vector<std::string>* pLog, std::string pName)
      : mLog(pLog), mName(std::move(pName)) {}
  void ConnectionRemoved(KPlug*) override { mLog->push_back("removed " + mName); }
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pFlags, KPlug* pExtra) override {
    if (pCode >= eReplaceSourceSideBegin && pCode <= eReplaceDestinationSideEnd) {
      mLog->push_back(std::to_string(pCode) + " " + mName);
    }
    if (pCode == eRequestSource && mRefuse) return false;
    return KPlug::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pFlags, pExtra);
  }
  std::vector<std::string>* mLog;
  std::string mName;
  bool mRefuse = false;
};

TEST(KPlug, ReplaceKeepsThePositionAndTellsRemovalAfterTheEnd) {
  std::vector<std::string> lLog;
  RemovalPlug lSrc(&lLog, "src"), lA(&lLog, "a"), lOld(&lLog, "old"), lB(&lLog, "b"),
      lNew(&lLog, "new");
  ASSERT_TRUE(lSrc.ConnectDst(&lA));
  ASSERT_TRUE(lSrc.ConnectDst(&lOld));
  ASSERT_TRUE(lSrc.ConnectDst(&lB));
  lLog.clear();

  ASSERT_TRUE(lSrc.ReplaceDst(&lOld, &lNew, -1));
  EXPECT_EQ(Destinations(lSrc), (std::vector<KPlug*>{&lA, &lNew, &lB}));
  EXPECT_EQ(Sources(lNew), std::vector<KPlug*>{&lSrc});
  EXPECT_EQ(lOld.GetSrcCount(), 0);
  // Begin (destination side first), the disconnection (plain plugs log no
  // pairs, so it reports its removal), end, then the removal once more.
  EXPECT_EQ(lLog, (std::vector<std::string>{"12 old", "10 src", "removed old", "removed src",
                                            "13 old", "11 src", "removed src", "removed old"}));
}

TEST(KPlug, RefusedReplacementKeepsTheOldConnection) {
  std::vector<std::string> lLog;
  RemovalPlug lSrc(&lLog, "src"), lOld(&lLog, "old"), lNew(&lLog, "new");
  ASSERT_TRUE(lSrc.ConnectDst(&lOld));
  lNew.mRefuse = true;
  EXPECT_FALSE(lSrc.ReplaceDst(&lOld, &lNew, -1));
  EXPECT_EQ(Destinations(lSrc), std::vector<KPlug*>{&lOld});
  EXPECT_EQ(lNew.GetSrcCount(), 0);

  // The source-side mirror: replacing a source.
  KPlug lDst, lFirst, lSecond, lThird;
  ASSERT_TRUE(lDst.ConnectSrc(&lFirst));
  ASSERT_TRUE(lDst.ConnectSrc(&lSecond));
  ASSERT_TRUE(lDst.SetSrcAt(0, &lThird));
  EXPECT_EQ(Sources(lDst), (std::vector<KPlug*>{&lThird, &lSecond}));
  ASSERT_TRUE(lDst.SetSrcAt(7, &lFirst));
  EXPECT_EQ(Sources(lDst), (std::vector<KPlug*>{&lThird, &lSecond, &lFirst}));
  EXPECT_FALSE(lDst.ReplaceSrc(&lOld, &lNew));
}

TEST(KPlug, OwnershipAndEventsForwardUpTheOwnerChain) {
  EventLog lLog;
  KPlug lOwner, lChild, lOther;
  lLog.Name(&lOwner, "owner");
  lLog.Name(&lChild, "child");
  lLog.Name(&lOther, "other");
  lLog.Listen(lOwner);
  lLog.Listen(lChild);
  EXPECT_TRUE(lOwner.AdoptChild(&lChild));
  EXPECT_FALSE(lOwner.AdoptChild(&lChild));
  EXPECT_EQ(lChild.GetOwner(), &lOwner);

  ASSERT_TRUE(lChild.ConnectSrc(&lOther));
  // The child's events went to the owner, which dispatched them.
  EXPECT_EQ(lLog.Connection({4}), std::vector<std::string>{"owner 4 child 0 other"});

  EXPECT_TRUE(lOwner.ReleaseChild(&lChild));
  EXPECT_FALSE(lOwner.ReleaseChild(&lChild));
  EXPECT_EQ(lChild.GetOwner(), nullptr);
}

TEST(KPlug, OwnerChainsCannotLoop) {
  KPlug lTop, lMiddle, lBottom;
  ASSERT_TRUE(lTop.AdoptChild(&lMiddle));
  ASSERT_TRUE(lMiddle.AdoptChild(&lBottom));
  // Each of these would close a loop that events climb forever.
  EXPECT_FALSE(lBottom.AdoptChild(&lTop));
  EXPECT_FALSE(lTop.SetOwner(&lBottom));
  EXPECT_FALSE(lMiddle.SetOwner(&lMiddle));
  EXPECT_EQ(lTop.GetOwner(), nullptr);
  EXPECT_EQ(lMiddle.GetOwner(), &lTop);
  EXPECT_TRUE(lBottom.SendCode16());  // climbs to the top and ends

  // Moving a plug under another branch is still fine.
  KPlug lSide;
  EXPECT_TRUE(lSide.AdoptChild(&lBottom));
  EXPECT_EQ(lBottom.GetOwner(), &lSide);
}

// Destroys the plug it listens to when the plug hears connection event
// mCode.
class Destroyer : public ICallback {
 public:
  void OnEvent(void*, void* pEvent) {
    const auto* lEvent = static_cast<const KPlugEvent*>(pEvent);
    if (lEvent->mSlot == 18 && lEvent->mCode == mCode && mVictim) {
      KPlug* lVictim = mVictim;
      mVictim = nullptr;
      lVictim->Destroy();
    }
  }
  int mCode = eSourceRemoved;
  KPlug* mVictim = nullptr;
};

TEST(KPlug, AHandlerMayDestroyThePlugItHears) {
  Destroyer lDestroyer;
  KPlug lA, lB, lC;
  KPlug* lPlug = NewKPlug();
  ASSERT_NE(lPlug, nullptr);
  for (KPlug* lSource : {&lA, &lB, &lC}) ASSERT_TRUE(lPlug->ConnectSrc(lSource));
  lPlug->AddCallback(&lDestroyer, static_cast<KCallbackFunction>(&Destroyer::OnEvent));
  lDestroyer.mVictim = lPlug;
  {
    const KPlug::LifeGuard lGuard(lPlug);
    lPlug->DisconnectAllSrc();  // the first removal destroys the plug (ASan checks the rest)
    EXPECT_FALSE(lGuard.IsAlive());
  }
  // The destruction removed the other connections.
  for (KPlug* lSource : {&lA, &lB, &lC}) EXPECT_EQ(lSource->GetDstCount(), 0);

  // Destroyed while hearing that a source is about to come (no connection),
  // that it came (it goes again with the plug) or that it is being replaced.
  for (int lCode : {eSourceAdding, eSourceAdded, eReplaceDestinationSideBegin}) {
    Destroyer lAddDestroyer;
    KPlug lSource, lNewSource;
    KPlug* lVictim = NewKPlug();
    if (lCode == eReplaceDestinationSideBegin) {
      ASSERT_TRUE(lVictim->ConnectSrc(&lSource));
    }
    lVictim->AddCallback(&lAddDestroyer, static_cast<KCallbackFunction>(&Destroyer::OnEvent));
    lAddDestroyer.mCode = lCode;
    lAddDestroyer.mVictim = lVictim;
    const bool lResult = lCode == eReplaceDestinationSideBegin
                             ? lVictim->ReplaceSrc(&lSource, &lNewSource)
                             : lVictim->ConnectSrc(&lSource);
    EXPECT_EQ(lResult, lCode == eSourceAdded) << lCode;
    EXPECT_EQ(lSource.GetDstCount(), 0) << lCode;
    EXPECT_EQ(lNewSource.GetDstCount(), 0) << lCode;
  }

  // The new source of a replacement destroyed while it is asked: the old
  // connection stays and the replacement still ends for both sides.
  {
    EventLog lLog;
    KPlug lTarget, lOld;
    lLog.Name(&lTarget, "target");
    lLog.Listen(lTarget);
    ASSERT_TRUE(lTarget.ConnectSrc(&lOld));
    KPlug* lNew = NewKPlug();
    Destroyer lNewDestroyer;
    lNewDestroyer.mCode = eRequestDestination;
    lNewDestroyer.mVictim = lNew;
    lNew->AddCallback(&lNewDestroyer, static_cast<KCallbackFunction>(&Destroyer::OnEvent));
    EXPECT_FALSE(lTarget.ReplaceSrc(&lOld, lNew));
    EXPECT_EQ(lTarget.GetSrcAt(0), &lOld);
    EXPECT_EQ(lLog.Connection({12, 13}).size(), 2u);
  }

  const KPlug::LifeGuard lNone(nullptr);
  EXPECT_FALSE(lNone.IsAlive());
  const KPlug::LifeGuard lLiving(&lA);
  EXPECT_TRUE(lLiving.IsAlive());
}

TEST(KPlug, QueryInterfaceAndTypeInformation) {
  KPlug lPlug;
  EXPECT_EQ(lPlug.QueryInterface(eKPlugId), &lPlug);
  EXPECT_NE(lPlug.QueryInterface(eIKObjectId), nullptr);
  EXPECT_NE(lPlug.QueryInterface(eICallbackId), nullptr);
  EXPECT_EQ(lPlug.QueryInterface(eKObjectId), nullptr);
  EXPECT_EQ(lPlug.GetPlugTypeId(), kPlugTypeKPlug);
  EXPECT_STREQ(lPlug.GetPlugTypeName(), "KPlug");
  EXPECT_TRUE(lPlug.IsPlugTypeOf(kPlugTypeKPlug));
  EXPECT_FALSE(lPlug.IsPlugTypeOf(kPlugTypeKObject));
  EXPECT_EQ(lPlug.GetFlags(), static_cast<uint32_t>(kPlugInitialFlags));

  RedPlug lRed;
  EXPECT_TRUE(lRed.IsPlugTypeOf(RedInfo().GetTypeId()));
  EXPECT_TRUE(lRed.IsPlugTypeOf(kPlugTypeKPlug));
  EXPECT_TRUE(RedInfo().GetFilter()->Accepts(&lRed));
  EXPECT_FALSE(RedInfo().GetFilter()->Accepts(&lPlug));
  EXPECT_FALSE(RedInfo().GetFilter()->Accepts(nullptr));
}

// Accepts every plug and equals only itself, so that each such filter gets a
// sub-list of its own.
class OwnFilter : public KPlugFilter {
 public:
  OwnFilter() : KPlugFilter(nullptr) {}
  bool Accepts(KPlug*) const override { return true; }
  bool IsEqual(const KPlugFilter* pOther) const override { return pOther == this; }
};

TEST(KPlug, MoreThan256SubListsOnEachSideFollowTheConnections) {
  std::vector<OwnFilter> lFilters(300);
  KPlug lSrc, lDst;
  for (OwnFilter& lFilter : lFilters) {
    ASSERT_NE(lDst.GetSubList(&lFilter), nullptr);
    ASSERT_NE(lSrc.GetSubList(&lFilter), nullptr);
  }
  ASSERT_EQ(lDst.GetSubListCount(), 300);
  ASSERT_EQ(lSrc.GetSubListCount(), 300);

  ASSERT_TRUE(lDst.ConnectSrc(&lSrc));
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(lDst.GetSubListAt(i)->GetSrcAt(0), &lSrc) << i;
    ASSERT_EQ(lSrc.GetSubListAt(i)->GetDstAt(0), &lDst) << i;
  }
  ASSERT_TRUE(lDst.DisconnectSrc(&lSrc));
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(lDst.GetSubListAt(i)->GetSrcCount(), 0) << i;
    EXPECT_EQ(lSrc.GetSubListAt(i)->GetDstCount(), 0) << i;
  }
}

// The last position of pPlug in pList, -1 when absent (what FindSrcIndex
// answers).
int LastIndexOf(const std::vector<KPlug*>& pList, const KPlug* pPlug) {
  for (int i = static_cast<int>(pList.size()) - 1; i >= 0; --i) {
    if (pList[i] == pPlug) return i;
  }
  return -1;
}

std::vector<KPlug*> Reds(const std::vector<KPlug*>& pList, const std::deque<RedPlug>& pRed) {
  std::vector<KPlug*> lOut;
  for (KPlug* lPlug : pList) {
    for (const RedPlug& lRed : pRed) {
      if (lPlug == &lRed) lOut.push_back(lPlug);
    }
  }
  return lOut;
}

TEST(KPlug, LongListsKeepTheirOrderWhereverEntriesComeAndGo) {
  // A hub with hundreds of sources (some more than once) and destinations,
  // emptied from the front, the back and the middle with connections made
  // in between: its lists, its sub-list and every search agree with a
  // plain model at each step.
  std::deque<RedPlug> lRed(150);
  std::deque<KPlug> lBare(150);
  std::vector<KPlug*> lPool;
  for (int i = 0; i < 150; ++i) {
    lPool.push_back(&lRed[i]);
    lPool.push_back(&lBare[i]);
  }
  KPlug lHub;
  KPlug* lReds = lHub.GetSubList(RedInfo().GetFilter());
  ASSERT_NE(lReds, nullptr);
  std::vector<KPlug*> lSources, lDestinations;
  uint32_t lSeed = 12345;
  auto lNext = [&lSeed](uint32_t pBound) {
    lSeed = lSeed * 1103515245u + 12345u;
    return (lSeed >> 8) % pBound;
  };
  for (int lStep = 0; lStep < 3000; ++lStep) {
    SCOPED_TRACE(lStep);
    // Growing for the first third, then as many removals as insertions, then
    // mostly removals.
    const uint32_t lGrow = lStep < 1000 ? 8 : (lStep < 2000 ? 5 : 3);
    const uint32_t lKind = lNext(10);
    KPlug* lPlug = lPool[lNext(static_cast<uint32_t>(lPool.size()))];
    if (lKind < lGrow) {
      if (lKind == 0 && !lSources.empty()) {
        // Before the source at that index: its last entry when it stands
        // more than once.
        const int lAt = static_cast<int>(lNext(static_cast<uint32_t>(lSources.size())));
        const int lBefore = LastIndexOf(lSources, lSources[lAt]);
        ASSERT_TRUE(lHub.ConnectSrcAt(lAt, lPlug));
        lSources.insert(lSources.begin() + lBefore, lPlug);
      } else if (lKind == 1) {
        ASSERT_TRUE(lHub.ConnectDst(lPlug));
        lDestinations.push_back(lPlug);
      } else {
        ASSERT_TRUE(lHub.ConnectSrc(lPlug));
        lSources.push_back(lPlug);
      }
    } else if (!lSources.empty()) {
      // The front half of the time, else anywhere (the last entry of a
      // plug that stands more than once).
      const int lAt = lKind % 2 ? 0 : static_cast<int>(lNext(static_cast<uint32_t>(lSources.size())));
      KPlug* lGone = lSources[lAt];
      ASSERT_TRUE(lHub.DisconnectSrc(lGone));
      lSources.erase(lSources.begin() + LastIndexOf(lSources, lGone));
      if (!lDestinations.empty() && lKind == lGrow) {
        ASSERT_TRUE(lHub.DisconnectDstAt(0));
        lDestinations.erase(lDestinations.begin() + LastIndexOf(lDestinations, lDestinations[0]));
      }
    }
    ASSERT_EQ(Sources(lHub), lSources);
    ASSERT_EQ(Destinations(lHub), lDestinations);
    ASSERT_EQ(Sources(*lReds), Reds(lSources, lRed));
    ASSERT_EQ(Destinations(*lReds), Reds(lDestinations, lRed));
    for (int i = 0; i < 4; ++i) {
      KPlug* lProbe = lPool[lNext(static_cast<uint32_t>(lPool.size()))];
      ASSERT_EQ(lHub.FindSrcIndex(lProbe), LastIndexOf(lSources, lProbe));
      ASSERT_EQ(lHub.IsConnectedSrc(lProbe), LastIndexOf(lSources, lProbe) >= 0);
    }
  }
  // Plugs destroyed while connected leave every list.
  for (int i = 0; i < 150; i += 3) {
    KPlug* lGone = &lBare[i];
    lBare[i].~KPlug();
    new (&lBare[i]) KPlug();
    lSources.erase(std::remove(lSources.begin(), lSources.end(), lGone), lSources.end());
    lDestinations.erase(std::remove(lDestinations.begin(), lDestinations.end(), lGone),
                        lDestinations.end());
  }
  EXPECT_EQ(Sources(lHub), lSources);
  EXPECT_EQ(Destinations(lHub), lDestinations);
  EXPECT_EQ(Sources(*lReds), Reds(lSources, lRed));
}

TEST(KPlugTypeInfo, TheTypeTableGrowsPastSevenHundredTypes) {
  // Registered records stay in the table for the rest of the run.
  static int32_t sIds[750];
  static std::deque<KPlugTypeInfo>* const sRecords = new std::deque<KPlugTypeInfo>();
  int32_t lLast = 2;
  for (int i = 0; i < 750; ++i) {
    sRecords->emplace_back(&sIds[i], "TestMany", &GetKObjectTypeInfo());
    const int32_t lId = RegisterPlugType(&sRecords->back());
    ASSERT_GT(lId, lLast) << i;
    lLast = lId;
  }
  EXPECT_GT(lLast, 698);
  for (int i = 0; i < 750; ++i) EXPECT_EQ(GetPlugTypeInfo(sIds[i]), &(*sRecords)[i]) << i;
  EXPECT_TRUE(sRecords->back().IsTypeOf(kPlugTypeKObject));
  EXPECT_TRUE(GetPlugTypeFilter(lLast)->AcceptsTypeId(lLast));
}

TEST(KPlugTypeInfo, FixedIdsAndRegistration) {
  EXPECT_EQ(GetPlugTypeFilter(0), nullptr);
  KPlugFilter* lNone = GetPlugTypeFilter(kPlugTypeNone);
  ASSERT_NE(lNone, nullptr);
  EXPECT_TRUE(lNone->Accepts(nullptr));
  EXPECT_STREQ(GetPlugTypeInfo(kPlugTypeKObject)->GetName(), "KObject");
  EXPECT_STREQ(GetPlugTypeInfo(kPlugTypeKPlug)->GetName(), "KPlug");
  EXPECT_EQ(GetPlugTypeInfo(kPlugTypeKObject)->GetParent(), &GetKPlugTypeInfo());

  // A filter made before its type is registered sees the id given later.
  static int32_t sLateId = 0;
  static KPlugTypeInfo sLate(&sLateId, "TestLate", &GetKObjectTypeInfo());
  KPlugFilter lFilter(&sLateId);
  EXPECT_EQ(lFilter.GetTypeId(), 0);
  const int32_t lId = RegisterPlugType(&sLate);
  EXPECT_GE(lId, 3);
  EXPECT_EQ(lFilter.GetTypeId(), lId);
  EXPECT_TRUE(lFilter.IsEqual(sLate.GetFilter()));
  EXPECT_TRUE(lFilter.AcceptsTypeId(lId));
  EXPECT_EQ(GetPlugTypeInfo(lId), &sLate);
  EXPECT_TRUE(sLate.IsTypeOf(kPlugTypeKObject));
  EXPECT_TRUE(sLate.IsTypeOf(kPlugTypeKPlug));
  EXPECT_EQ(RegisterPlugType(nullptr), -2);
  EXPECT_EQ(RegisterPlugType(&sLate, -5), -2);

  // The next registration gets a new id.
  static int32_t sNextId = 0;
  static KPlugTypeInfo sNext(&sNextId, "TestNext", nullptr);
  EXPECT_GT(RegisterPlugType(&sNext), lId);
}

}  // namespace
}  // namespace zevude_2006_11_1
