/*
 * Checks a property list whose items are connected objects. Edits go through Add, InsertAt, SetAt
 * and Remove, which connect or disconnect plugs, and the change count rises both for the call
 * itself and for the source events it causes. A flag decides whether items join as sources or as
 * destinations, and a filter can limit them to one plug type.
 */
#include "core/engine/kpropertylist.h"

#include <gtest/gtest.h>

#include "core/engine/kobject.h"
#include "core/engine/kobjectlist.h"
#include "kobjects_test_util.h"

using namespace zevude_2006_11_1;

namespace {

class KPropertyListTest : public test::ToolkitTest {};

TEST_F(KPropertyListTest, ListsCarryTheirFlagsAndType) {
  KPropertyList lList;
  EXPECT_TRUE(lList.GetData().mFlags & kPropertyList);
  EXPECT_FALSE(lList.IsObjectList());
  KPropertyObjectList lObjects;
  EXPECT_TRUE(lObjects.GetData().mFlags & kPropertyList);
  EXPECT_TRUE(lObjects.IsObjectList());
  EXPECT_STREQ(lObjects.GetPlugTypeName(), "KPropertyObjectList");
  EXPECT_TRUE(lObjects.IsPlugTypeOf(KPropertyObjectList::ClassTypeInfo().GetTypeId()));
  EXPECT_TRUE(lObjects.IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId()));
  EXPECT_TRUE(lObjects.IsPlugTypeOf(kPlugTypeKPlug));
  EXPECT_FALSE(lObjects.IsPlugTypeOf(kPlugTypeKObject));
}

TEST_F(KPropertyListTest, SourceListsCountEachCallAndEachSourceEvent) {
  KObject lOwner, lA, lB, lC;
  KPropertyObjectList lList;
  lList.Init(&lOwner, "Attributes");
  lOwner.AddProperty(&lList);
  ASSERT_TRUE(lList.GetFlags() & kPlugAcceptsSources);

  EXPECT_TRUE(lList.Add(&lA));
  EXPECT_EQ(lList.GetChangeCount(), 2);  // the call and the source event
  EXPECT_TRUE(lList.Add(&lC));
  EXPECT_TRUE(lList.InsertAt(1, &lB));
  // Each successful insertion adds two, one for the call and one for the source event, so three
  // insertions give 6.
  EXPECT_EQ(lList.GetChangeCount(), 6);
  EXPECT_EQ(lList.GetCount(), 3);
  EXPECT_EQ(lList.GetAt(0), &lA);
  EXPECT_EQ(lList.GetAt(1), &lB);
  EXPECT_EQ(lList.GetAt(2), &lC);
  EXPECT_EQ(lList.GetAt(3), nullptr);
  EXPECT_EQ(lList.Find(&lC), 2);
  EXPECT_EQ(lList.Find(&lOwner), -1);

  EXPECT_TRUE(lList.Remove(&lB));
  EXPECT_EQ(lList.GetChangeCount(), 8);
  EXPECT_TRUE(lList.RemoveAt(0));
  EXPECT_EQ(lList.GetAt(0), &lC);
  EXPECT_FALSE(lList.RemoveAt(5));  // counted all the same
  // Removing &lB made it 8 and RemoveAt(0) makes it 10; the failed RemoveAt(5) moves no source and
  // adds only its call, giving 11.
  EXPECT_EQ(lList.GetChangeCount(), 11);
  EXPECT_TRUE(lList.SetAt(0, &lA));  // replaces
  EXPECT_EQ(lList.GetCount(), 1);
  EXPECT_EQ(lList.GetAt(0), &lA);
  EXPECT_FALSE(lList.Add(nullptr));
  lList.Clear();
  EXPECT_EQ(lList.GetCount(), 0);
  const int lCount = lList.GetChangeCount();
  // A source connected to the list by other means counts too.
  EXPECT_TRUE(lList.ConnectSrc(&lB));
  // ConnectSrc bypasses the list's own methods, so only the source event is counted here.
  EXPECT_EQ(lList.GetChangeCount(), lCount + 1);
  lOwner.RemoveProperty(&lList);
}

TEST_F(KPropertyListTest, DestinationListsAndBarePlugs) {
  KObject lA;
  KPropertyObjectList lList;
  // Without this flag Add connects the object as a destination; no source event follows, so the
  // count below is 1 instead of 2.
  lList.ModifyFlags(kPlugAcceptsSources, false);
  EXPECT_TRUE(lList.Add(&lA));
  EXPECT_EQ(lList.GetChangeCount(), 1);
  EXPECT_EQ(lList.GetDstCount(), 1);
  EXPECT_EQ(lList.GetAt(0), &lA);
  EXPECT_EQ(lList.Find(&lA), -1);  // Find looks among the sources

  KPropertyObjectList lSources;
  KPlug lBare;
  ASSERT_TRUE(lSources.ConnectSrc(&lBare));
  EXPECT_EQ(lSources.GetCount(), 1);
  // The bare plug takes up a place in the count, but it is no KObject, so GetAt has nothing to
  // return for it.
  EXPECT_EQ(lSources.GetAt(0), nullptr);
}

TEST_F(KPropertyListTest, FiltersAdmitOnePlugType) {
  KPropertyObjectList lList;
  int32_t lArgument = 0, lTypeId = 0;
  lList.GetFilter(lArgument, lTypeId);
  EXPECT_EQ(lArgument, -1);
  EXPECT_EQ(lTypeId, -1);

  const int32_t lListType = KObjectList::ClassTypeInfo().GetTypeId();
  lList.SetFilter(1, lListType);
  lList.GetFilter(lArgument, lTypeId);
  EXPECT_EQ(lArgument, 1);
  EXPECT_EQ(lTypeId, lListType);
  KObject lObject;
  KObjectList lObjectList;
  // A plain KObject is not of the list's type and is refused, leaving the count to the KObjectList
  // alone.
  EXPECT_FALSE(lList.Add(&lObject));
  EXPECT_TRUE(lList.Add(&lObjectList));
  EXPECT_EQ(lList.GetCount(), 1);

  // Passing -1 for both restores the unfiltered state read at the top, and the object refused
  // before is now admitted.
  lList.SetFilter(-1, -1);
  EXPECT_TRUE(lList.Add(&lObject));
}

}  // namespace
