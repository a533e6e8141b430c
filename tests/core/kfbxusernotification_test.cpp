/*
 * Exercises the user notification: entries are defined under ids, details are added to them, and
 * Finish runs overridable hooks, clears everything and then writes the output.
 * RecordingNotification opens inherited operations to the tests and logs the hook calls, so that
 * their order and the state at that moment can be checked. Details live in two places, as texts in
 * their entry and as records in one list across all entries. Finish acts when the notification is
 * active, which the tests set by hand with SetActive. The item calls at the end are separate from
 * this and report objects one by one.
 */
#include "core/model/kfbxusernotification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zevude_2006_11_1;

namespace {

// A notification that defines entries, records the calls of its overridable
// operations and can refuse chosen items.
class RecordingNotification : public KFbxUserNotification {
 public:
  RecordingNotification() : KFbxUserNotification("first", "second") {}

  using KFbxUserNotification::AddEntry;
  using KFbxUserNotification::GetDetail;
  using KFbxUserNotification::GetDetailCount;
  using KFbxUserNotification::GetEntry;
  using KFbxUserNotification::GetEntryAt;
  using KFbxUserNotification::GetEntryCount;
  using KFbxUserNotification::GetFirstText;
  using KFbxUserNotification::GetOwnedText;
  using KFbxUserNotification::GetSecondText;
  using KFbxUserNotification::SetActive;
  using KFbxUserNotification::SetOwnedText;

  struct Item {
    KFbxObject* mObject;
    int mIndex;
  };

  // Grows in step with mDetailCountAtHook: the same index in both describes one hook call.
  std::vector<std::string> mCalls;
  // For each hook call, the number of accumulated details then.
  std::vector<int> mDetailCountAtHook;
  std::vector<Item> mItems;
  // With the default null, an object is accepted unless it is itself null, as NotifyItem compares
  // the two pointers.
  KFbxObject* mRefused = nullptr;
  bool mOutputResult = true;

 protected:
  bool Output() override {
    mCalls.push_back("output");
    mDetailCountAtHook.push_back(GetDetailCount());
    return mOutputResult;
  }
  void OnBeforeFinish() override { Record("before"); }
  void OnFinish() override { Record("finish"); }
  void OnBegin() override { Record("begin"); }
  void OnEnd() override { Record("end"); }

 public:
  bool NotifyItem(bool, KFbxObject* pObject, int pIndex) override {
    // Recorded before answering, so refused items appear in mItems too.
    mItems.push_back({pObject, pIndex});
    return pObject != mRefused;
  }

 private:
  void Record(const char* pName) {
    mCalls.push_back(pName);
    mDetailCountAtHook.push_back(GetDetailCount());
  }
};

// Distinct object addresses for the notification calls, never dereferenced.
char gObjectStorage[4];
// Four bytes give four distinct addresses, so pIndex must be 0 to 3. The tests compare these
// pointers and must not call through them.
KFbxObject* FakeObject(int pIndex) { return reinterpret_cast<KFbxObject*>(gObjectStorage + pIndex); }

}  // namespace

TEST(KFbxUserNotification, FreshNotificationRefusesDetailsAndFinishesIdle) {
  KString lFirst("first");
  KFbxUserNotification lNotification(lFirst, "second");
  EXPECT_FALSE(lNotification.IsActive());
  EXPECT_FALSE(lNotification.GetLastOutputResult());
  // The readers and writers report to entry 6, which no one defines here.
  for (int lId : {6, 0, -1, -6}) {
    EXPECT_EQ(lNotification.AddDetail(lId, "ERROR: unreadable"), -1) << lId;
  }
  // Finish on an inactive notification returns without output, so the last result keeps its
  // initial false.
  lNotification.Finish();
  EXPECT_FALSE(lNotification.IsActive());
  EXPECT_FALSE(lNotification.GetLastOutputResult());

  RecordingNotification lRecording;
  EXPECT_EQ(lRecording.GetFirstText(), "first");
  EXPECT_EQ(lRecording.GetSecondText(), "second");
  EXPECT_EQ(lRecording.AddDetail(6, "Warning: x"), -1);
  lRecording.Finish();
  EXPECT_TRUE(lRecording.mCalls.empty());
  EXPECT_EQ(lRecording.GetDetailCount(), 0);
  EXPECT_EQ(lRecording.GetOwnedText(), nullptr);
}

TEST(KFbxUserNotification, LogFilePathIsTheTemporaryFolder) {
  const char* lOld = std::getenv("TMPDIR");
  // Copied at once, because the pointer from getenv may go stale when setenv changes the variable.
  // The environment belongs to the whole process, so the old value has to be put back for later
  // tests.
  std::string lSaved = lOld ? lOld : "";
  KFbxUserNotification lNotification("", "");

  setenv("TMPDIR", "/var/tmp/notes", 1);
  // The path is looked up at each call, not fixed in the constructor, since one object gives both
  // answers. A slash is appended to the variable's value, and /tmp/ is used when it is unset.
  EXPECT_EQ(lNotification.GetLogFilePath(), "/var/tmp/notes/");
  unsetenv("TMPDIR");
  EXPECT_EQ(lNotification.GetLogFilePath(), "/tmp/");

  if (lOld) setenv("TMPDIR", lSaved.c_str(), 1);
}

TEST(KFbxUserNotification, AddEntryRefusesNegativeAndTakenIds) {
  RecordingNotification lNotification;
  EXPECT_TRUE(lNotification.AddEntry(6, 1, "Collada", "Collada messages"));
  EXPECT_TRUE(lNotification.AddEntry(0, 2, "Zero", ""));
  EXPECT_FALSE(lNotification.AddEntry(6, 3, "Again", ""));
  EXPECT_FALSE(lNotification.AddEntry(-1, 3, "Negative", ""));

  ASSERT_EQ(lNotification.GetEntryCount(), 2);
  // Definition order is kept; ids reach their own entry.
  EXPECT_EQ(lNotification.GetEntryAt(0), lNotification.GetEntry(6));
  EXPECT_EQ(lNotification.GetEntryAt(1), lNotification.GetEntry(0));
  EXPECT_EQ(lNotification.GetEntryAt(2), nullptr);
  EXPECT_EQ(lNotification.GetEntry(-1), nullptr);
  // GetEntry takes an id and GetEntryAt a position: position 1 holds an entry, but no entry has id
  // 1.
  EXPECT_EQ(lNotification.GetEntry(1), nullptr);

  const KFbxUserNotification::Entry* lEntry = lNotification.GetEntry(6);
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(lEntry->mState, 0);
  EXPECT_EQ(lEntry->mKind, 1);
  EXPECT_EQ(lEntry->mName, "Collada");
  EXPECT_EQ(lEntry->mDescription, "Collada messages");
  EXPECT_EQ(lEntry->mDetails.GetCount(), 0);
}

TEST(KFbxUserNotification, AddDetailStoresTextsAndRecords) {
  RecordingNotification lNotification;
  ASSERT_TRUE(lNotification.AddEntry(6, 0, "a", ""));
  ASSERT_TRUE(lNotification.AddEntry(2, 0, "b", ""));
  KFbxUserNotification::Entry* lSix = lNotification.GetEntry(6);
  KFbxUserNotification::Entry* lTwo = lNotification.GetEntry(2);
  // Nonzero marks make the reset visible: AddDetail sets the state of the entry it writes to back
  // to 0 and leaves the other entry's state alone.
  lSix->mState = 5;
  lTwo->mState = 7;

  KString lText("ERROR: bad node");
  EXPECT_EQ(lNotification.AddDetail(6, lText), 0);
  lText = "changed";  // the notification keeps its own copy
  EXPECT_EQ(lSix->mState, 0);
  EXPECT_EQ(lTwo->mState, 7);

  struct Case {
    int mId;
    const char* mText;
    int mPosition;
  };
  // The result is the position in the list across all entries, so a refused detail uses up no
  // number: "Warning: second" gets 3 after two refusals, not 5.
  const Case lCases[] = {
      {6, "", 1},            // an empty text is recorded without a detail text
      {2, "Warning: w", 2},  // another entry's details are counted on their own
      {3, "lost", -1},       // no entry has this id
      {-6, "lost", -1},
      {6, "Warning: second", 3},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(lNotification.AddDetail(lCase.mId, lCase.mText), lCase.mPosition) << lCase.mText;
  }
  EXPECT_EQ(lTwo->mState, 0);

  // Entry 6 received three details but holds two texts, because the empty one exists as a record
  // alone.
  ASSERT_EQ(lSix->mDetails.GetCount(), 2);
  EXPECT_EQ(*lSix->mDetails.GetAt(0), "ERROR: bad node");
  EXPECT_EQ(*lSix->mDetails.GetAt(1), "Warning: second");
  ASSERT_EQ(lTwo->mDetails.GetCount(), 1);
  EXPECT_EQ(*lTwo->mDetails.GetAt(0), "Warning: w");

  struct Record {
    KFbxUserNotification::Entry* mEntry;
    int mDetailIndex;
  };
  // The index counts within the entry, with -1 for a detail without text: "Warning: second" is
  // record 3 overall and text 1 of entry 6.
  const Record lRecords[] = {{lSix, 0}, {lSix, -1}, {lTwo, 0}, {lSix, 1}};
  ASSERT_EQ(lNotification.GetDetailCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const KFbxUserNotification::AccumulatedDetail* lDetail = lNotification.GetDetail(i);
    ASSERT_NE(lDetail, nullptr);
    EXPECT_EQ(lDetail->mEntry, lRecords[i].mEntry) << i;
    EXPECT_EQ(lDetail->mDetailIndex, lRecords[i].mDetailIndex) << i;
  }
  EXPECT_EQ(lNotification.GetDetail(4), nullptr);
  EXPECT_EQ(lNotification.GetDetail(-1), nullptr);
}

TEST(KFbxUserNotification, FinishClearsEverythingOnceWhenActive) {
  // Both results are tried to show that a failed output is passed on by GetLastOutputResult and
  // still leaves everything cleared.
  for (bool lOutputResult : {true, false}) {
    RecordingNotification lNotification;
    lNotification.mOutputResult = lOutputResult;
    ASSERT_TRUE(lNotification.AddEntry(6, 0, "a", ""));
    ASSERT_EQ(lNotification.AddDetail(6, "one"), 0);
    ASSERT_EQ(lNotification.AddDetail(6, "two"), 1);
    lNotification.SetOwnedText(new KString("log"));
    lNotification.SetActive(true);

    lNotification.Finish();
    // The hooks see the details; the output comes after everything is freed.
    EXPECT_EQ(lNotification.mCalls, (std::vector<std::string>{"before", "finish", "output"}));
    // Index for index with the calls above: "before" and "finish" see the two details, "output"
    // sees none, so an Output override cannot read them any more.
    EXPECT_EQ(lNotification.mDetailCountAtHook, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(lNotification.GetDetailCount(), 0);
    EXPECT_EQ(lNotification.GetEntryCount(), 0);
    EXPECT_EQ(lNotification.GetEntry(6), nullptr);
    EXPECT_EQ(lNotification.GetOwnedText(), nullptr);
    EXPECT_EQ(lNotification.GetLastOutputResult(), lOutputResult);
    EXPECT_FALSE(lNotification.IsActive());
    // The entries went with the details, so id 6 is unknown until AddEntry defines it again;
    // numbering then restarts at 0.
    EXPECT_EQ(lNotification.AddDetail(6, "late"), -1);

    // Inactive again: a second Finish does nothing.
    lNotification.Finish();
    EXPECT_EQ(lNotification.mCalls.size(), 3u);
    EXPECT_EQ(lNotification.GetLastOutputResult(), lOutputResult);

    // Entries can be defined again after finishing.
    EXPECT_TRUE(lNotification.AddEntry(6, 0, "a", ""));
    EXPECT_EQ(lNotification.AddDetail(6, "again"), 0);
  }
}

TEST(KFbxUserNotification, DestructionWithoutFinishFreesEverything) {
  // Entries, detail texts, records and the owned text must not leak (the
  // sanitizer's leak check watches this test) and no output is written.
  RecordingNotification* lNotification = new RecordingNotification();
  ASSERT_TRUE(lNotification->AddEntry(6, 0, "a", "b"));
  ASSERT_TRUE(lNotification->AddEntry(1, 0, "c", "d"));
  ASSERT_EQ(lNotification->AddDetail(6, "one"), 0);
  ASSERT_EQ(lNotification->AddDetail(1, ""), 1);
  lNotification->SetOwnedText(new KString("first"));
  lNotification->SetOwnedText(new KString("second"));  // frees the first one
  EXPECT_EQ(*lNotification->GetOwnedText(), "second");
  // Active on deletion, the state in which Finish would have produced output.
  lNotification->SetActive(true);
  delete lNotification;
}

TEST(KFbxUserNotification, NotifyPairsAndItemsReportEveryItemWhenFlagged) {
  KFbxObject* lA = FakeObject(0);
  KFbxObject* lB = FakeObject(1);
  KFbxObject* lC = FakeObject(2);
  KTypedArray<KFbxUserNotification::ObjectIndex> lPairs;
  lPairs.Add({lA, 3});
  lPairs.Add({lB, 0});
  lPairs.Add({lC, 7});
  KTypedArray<KFbxObject*> lObjects;
  lObjects.Add(lA);
  lObjects.Add(lB);
  lObjects.Add(lC);
  const KTypedArray<KFbxUserNotification::ObjectIndex> lNoPairs;
  const KTypedArray<KFbxObject*> lNoObjects;

  struct Case {
    const char* mName;
    bool mFlag;
    KFbxObject* mRefused;
    bool mExpected;
    size_t mCalls;
  };
  const Case lCases[] = {
      {"flag off", false, nullptr, true, 0},
      {"flag off ignores refusals", false, lB, true, 0},
      {"all accepted", true, nullptr, true, 3},
      {"middle refused, last still reported", true, lB, false, 3},
  };
  for (const Case& lCase : lCases) {
    RecordingNotification lPairsNotification;
    lPairsNotification.mRefused = lCase.mRefused;
    // A refusal turns the result false but does not stop the loop: with lB refused all three
    // objects are still reported, in list order.
    EXPECT_EQ(lPairsNotification.NotifyPairs(lCase.mFlag, lPairs), lCase.mExpected) << lCase.mName;
    ASSERT_EQ(lPairsNotification.mItems.size(), lCase.mCalls) << lCase.mName;
    for (size_t i = 0; i < lCase.mCalls; ++i) {
      EXPECT_EQ(lPairsNotification.mItems[i].mObject, lPairs.GetAt(static_cast<int>(i)).mObject);
      EXPECT_EQ(lPairsNotification.mItems[i].mIndex, lPairs.GetAt(static_cast<int>(i)).mIndex);
    }

    RecordingNotification lItemsNotification;
    lItemsNotification.mRefused = lCase.mRefused;
    EXPECT_EQ(lItemsNotification.NotifyItems(lCase.mFlag, lObjects), lCase.mExpected) << lCase.mName;
    ASSERT_EQ(lItemsNotification.mItems.size(), lCase.mCalls) << lCase.mName;
    for (size_t i = 0; i < lCase.mCalls; ++i) {
      EXPECT_EQ(lItemsNotification.mItems[i].mObject, lObjects.GetAt(static_cast<int>(i)));
      // Plain objects carry no index, so -1 is passed in its place.
      EXPECT_EQ(lItemsNotification.mItems[i].mIndex, -1);
    }
  }

  RecordingNotification lEmpty;
  // An empty list has nothing to refuse, so the answer is true with no item call.
  EXPECT_TRUE(lEmpty.NotifyPairs(true, lNoPairs));
  EXPECT_TRUE(lEmpty.NotifyItems(true, lNoObjects));
  EXPECT_TRUE(lEmpty.mItems.empty());

  // The base accepts every item.
  KFbxUserNotification lBase("", "");
  EXPECT_TRUE(lBase.NotifyItem(true, nullptr, 0));
  EXPECT_TRUE(lBase.NotifyPairs(true, lPairs));
  EXPECT_TRUE(lBase.NotifyItems(true, lObjects));
}
