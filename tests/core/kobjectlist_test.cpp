/*
 * These tests drive KObjectList through adding, inserting, replacing, removing and clearing, and
 * compare return values and contents after each step. A recording listener sees each announced
 * change and can refuse it, which shows that the list asks before it acts and reports afterwards.
 * The remaining tests destroy objects while a list still refers to them, or have the list destroy
 * them itself. The fixture starts the toolkit before each test and shuts it down afterwards.
 */
#include <gtest/gtest.h>

#include "core/engine/kobjectlist.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using KObjectListTest = test::ToolkitTest;

// A listener that records every call and refuses the actions in mRefused.
class ListListener : public KObject {
 public:
  // The call is recorded before the refusals are checked, so a refused action still shows up in
  // mCalls. Returning false is the veto.
  bool OnObjectListChange(KGenericObjectList*, int pAction, KObject* pObject,
                          int pIndex) override {
    mCalls.push_back({pAction, pObject, pIndex});
    for (int lAction : mRefused) {
      if (lAction == pAction) return false;
    }
    return true;
  }
  struct Call {
    int mAction;
    KObject* mObject;
    int mIndex;
    bool operator==(const Call& pOther) const {
      return mAction == pOther.mAction && mObject == pOther.mObject && mIndex == pOther.mIndex;
    }
  };
  std::vector<Call> mCalls;
  std::vector<int> mRefused;
};

TEST_F(KObjectListTest, AddsInsertsAndRemovesWithTheListener) {
  ListListener lListener;
  KObjectList lList;
  lList.SetListener(&lListener);
  KObject lA, lB, lC;
  const HdlKObject lHa(&lA), lHb(&lB), lHc(&lC);

  EXPECT_EQ(lList.Add(lHa), 0);
  EXPECT_EQ(lList.Add(lHc), 1);
  EXPECT_EQ(lList.InsertAt(1, lHb), 1);
  // An index past the end appends: with three entries, 99 becomes index 3. SetAt and RemoveAt
  // below fail on such an index instead.
  EXPECT_EQ(lList.InsertAt(99, lHa), 3);
  ASSERT_EQ(lList.GetCount(), 4);
  EXPECT_EQ(lList.GetAt(1), lHb);
  EXPECT_EQ(lList.GetAt(2), lHc);
  EXPECT_EQ(lListener.mCalls.front(), (ListListener::Call{eObjectListAdding, &lA, 0}));
  EXPECT_EQ(lListener.mCalls[1], (ListListener::Call{eObjectListAdded, &lA, 0}));

  // Remove of a handle present twice takes the later entry.
  lListener.mCalls.clear();
  EXPECT_TRUE(lList.Remove(lHa));
  EXPECT_EQ(lList.GetCount(), 3);
  EXPECT_EQ(lList.GetAt(0), lHa);
  // Both events carry index 3, the place the entry held, even though the list has only three
  // entries by the time of the second one.
  EXPECT_EQ(lListener.mCalls, (std::vector<ListListener::Call>{{eObjectListRemoving, &lA, 3},
                                                               {eObjectListRemoved, &lA, 3}}));
  EXPECT_EQ(lList.SetAt(0, lHc), 0);
  EXPECT_EQ(lList.GetAt(0), lHc);
  EXPECT_EQ(lList.SetAt(5, lHc), -1);
  EXPECT_FALSE(lList.RemoveAt(5));
  EXPECT_EQ(lList.GetAt(5), HdlKObject());
}

TEST_F(KObjectListTest, AVetoingListenerKeepsTheListUnchanged) {
  ListListener lListener;
  KObjectList lList, lOther;
  lList.SetListener(&lListener);
  KObject lA, lB;
  const HdlKObject lHa(&lA), lHb(&lB);
  ASSERT_EQ(lList.Add(lHa), 0);

  lListener.mRefused = {eObjectListAdding};
  EXPECT_EQ(lList.Add(lHb), -1);
  EXPECT_EQ(lList.InsertAt(0, lHb), -1);
  // Replacing an entry asks with eObjectListAdding too, so the same refusal blocks it and the old
  // entry stays.
  EXPECT_EQ(lList.SetAt(0, lHb), -1);
  EXPECT_EQ(lList.GetCount(), 1);
  EXPECT_EQ(lList.GetAt(0), lHa);
  lOther.Add(lHa);
  lOther.Add(lHb);
  // AddList returns how many entries went in: 0 while each one is refused, 2 once the refusals are
  // cleared below.
  EXPECT_EQ(lList.AddList(lOther), 0);

  lListener.mRefused = {eObjectListRemoving, eObjectListClearing};
  EXPECT_FALSE(lList.RemoveAt(0));
  EXPECT_FALSE(lList.Remove(lHa));
  lList.Clear();
  EXPECT_EQ(lList.GetCount(), 1);

  lListener.mRefused.clear();
  EXPECT_EQ(lList.AddList(lOther), 2);
  lList.Clear();
  EXPECT_EQ(lList.GetCount(), 0);
}

TEST_F(KObjectListTest, EntriesOfDestroyedObjectsResolveToNothing) {
  KObjectList lList;
  auto* lGone = new KObject();
  KObject lKept;
  lGone->SetName("Cube");
  lKept.SetName("Cube");
  lList.Add(HdlKObject(lGone));
  lList.Add(HdlKObject(&lKept));
  // Both objects are named "Cube", and the search returns the earlier entry.
  EXPECT_EQ(lList.FindByFullName("Cube").Get(), lGone);
  lGone->Destroy();
  // The entry of the destroyed object keeps its place, so the count and later indices don't shift.
  // It resolves to null, and the name search passes over it to lKept.
  EXPECT_EQ(lList.GetCount(), 2);
  EXPECT_EQ(lList.GetEntryAt(0)->Get(), nullptr);
  EXPECT_EQ(lList.FindByFullName("Cube").Get(), &lKept);
  EXPECT_FALSE(lList.FindByFullName("Sphere").IsValid());
}

TEST_F(KObjectListTest, ClearCanDestroyTheObjects) {
  auto* lList = new KObjectList();
  auto* lA = new KObject();
  auto* lB = new KObject();
  lList->Add(HdlKObject(lA));
  lList->Add(HdlKObject(lB));
  lList->Add(HdlKObject(lA));  // twice: destroyed once
  lList->Clear(true);          // ASan would see a double destruction
  EXPECT_EQ(lList->GetCount(), 0);

  // Destroying a list leaves its objects alive.
  KObject lKept;
  lList->Add(HdlKObject(&lKept));
  lList->Destroy();
  EXPECT_STREQ(lKept.GetName(), "");

  KGenericObjectList lGeneric;
  EXPECT_TRUE(lGeneric.IsPlugTypeOf(KGenericObjectList::ClassTypeInfo().GetTypeId()));
  EXPECT_TRUE(lGeneric.IsPlugTypeOf(kPlugTypeKObject));
  KObjectList lTyped;
  EXPECT_TRUE(lTyped.IsPlugTypeOf(KGenericObjectList::ClassTypeInfo().GetTypeId()));
  EXPECT_STREQ(lTyped.GetPlugTypeName(), "KObjectList");
}

}  // namespace
}  // namespace zevude_2006_11_1
