/*
 * Checks the error state and the object name of the core base layer through their public calls.
 * The error tests drive one state through setting by id, by id with text, by text alone and
 * clearing, reading id and string after each step, so the order of calls matters. The name tests
 * follow an initial name, a current name and a name space through copying, assignment and
 * splitting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/kerror.h"
#include "core/base/kobjectname.h"

using namespace zevude_2006_11_1;

namespace {
// Ids index this table, so 0 to 3 are valid. The null at index 2 is a valid id without text.
const char* gMessages[] = {"Unknown error", "File not found", nullptr, "File is corrupted"};
}  // namespace

TEST(KErrorState, SetAndClear) {
  KErrorState lState(gMessages, 4);
  EXPECT_EQ(lState.GetLastErrorID(), -1);
  EXPECT_STREQ(lState.GetLastErrorString(), "");
  EXPECT_EQ(lState.GetErrorCount(), 4);

  EXPECT_TRUE(lState.SetLastErrorID(1));
  EXPECT_EQ(lState.GetLastErrorID(), 1);
  EXPECT_STREQ(lState.GetLastErrorString(), "File not found");

  EXPECT_TRUE(lState.SetLastError(3, "Scene.fbx: bad header"));
  EXPECT_EQ(lState.GetLastErrorID(), 3);
  EXPECT_STREQ(lState.GetLastErrorString(), "Scene.fbx: bad header");

  // Replaces only the text; the id 3 set by the call before must survive.
  lState.SetLastErrorString("detail only");
  EXPECT_EQ(lState.GetLastErrorID(), 3);
  EXPECT_STREQ(lState.GetLastErrorString(), "detail only");

  EXPECT_TRUE(lState.SetLastErrorID(2));  // a null message reads as ""
  EXPECT_STREQ(lState.GetLastErrorString(), "");

  lState.ClearLastError();
  EXPECT_EQ(lState.GetLastErrorID(), -1);
  EXPECT_STREQ(lState.GetLastErrorString(), "");
}

TEST(KErrorState, RefusesIdsOutsideTheTable) {
  KErrorState lState(gMessages, 4);
  lState.SetLastErrorID(1);
  // -1 is the cleared id, 4 is one past the last index and 1000 is far outside. A refused call
  // must leave both the id and the text as they were.
  for (int lId : {-1, 4, 1000}) {
    EXPECT_FALSE(lState.SetLastErrorID(lId));
    EXPECT_FALSE(lState.SetLastError(lId, "x"));
    EXPECT_EQ(lState.GetLastErrorID(), 1);
    EXPECT_STREQ(lState.GetLastErrorString(), "File not found");
  }
  // Id 0 lies below the count of 3, so the refusal here rests on the null table alone.
  KErrorState lNoTable(nullptr, 3);
  EXPECT_FALSE(lNoTable.SetLastErrorID(0));
  EXPECT_EQ(lNoTable.GetLastErrorID(), -1);
}

TEST(KObjectName, NamesAndNameSpaceAreNotCopied) {
  KObjectName lName("Cube");
  EXPECT_STREQ(lName.GetInitialName(), "Cube");
  EXPECT_STREQ(lName.GetCurrentName(), "Cube");
  EXPECT_STREQ(lName.GetNameSpace(), "");
  lName.SetCurrentName("Box");
  lName.SetNameSpace("lib:shapes");
  EXPECT_STREQ(lName.GetInitialName(), "Cube");
  EXPECT_STREQ(lName.GetCurrentName(), "Box");

  KObjectName lCopy(lName);
  EXPECT_STREQ(lCopy.GetInitialName(), "Cube");
  EXPECT_STREQ(lCopy.GetCurrentName(), "Box");
  EXPECT_STREQ(lCopy.GetNameSpace(), "");

  // Assignment takes over the names but leaves the target's own name space, whereas the copy above
  // starts with an empty one.
  KObjectName lAssigned("Other");
  lAssigned.SetNameSpace("kept");
  lAssigned = lName;
  EXPECT_STREQ(lAssigned.GetCurrentName(), "Box");
  EXPECT_STREQ(lAssigned.GetNameSpace(), "kept");

  lAssigned.SetName("Sphere");
  EXPECT_STREQ(lAssigned.GetInitialName(), "Sphere");
  EXPECT_STREQ(lAssigned.GetCurrentName(), "Sphere");
  EXPECT_STREQ(KObjectName(nullptr).GetCurrentName(), "");
}

TEST(KObjectName, SplitByCharGivesLastPartFirst) {
  struct Case {
    const char* mNameSpace;
    std::vector<std::string> mParts;
  };
  // Each separator adds a part, even an empty one: "a::b" holds two separators and gives three
  // parts. The empty name space is the exception and gives none.
  const Case lCases[] = {
      {"a:b:c", {"c", "b", "a"}},
      {"single", {"single"}},
      {":a", {"a", ""}},
      {"a::b", {"b", "", "a"}},
      {"a:", {"", "a"}},
      {"", {}},
  };
  for (const Case& lCase : lCases) {
    KObjectName lName("n");
    lName.SetNameSpace(lCase.mNameSpace);
    KTypedArray<KString*> lParts = lName.SplitByChar(':');
    EXPECT_EQ(lParts.GetItemPerBlock(), 16);
    std::vector<std::string> lTexts;
    for (int i = 0; i < lParts.GetCount(); ++i) {
      // The text is copied out first, because the array holds plain pointers and the caller has to
      // destroy each string.
      lTexts.push_back(lParts.GetAt(i)->Buffer());
      KString::DestroyHeap(lParts.GetAt(i));
    }
    EXPECT_EQ(lTexts, lCase.mParts) << lCase.mNameSpace;
  }
}
