/*
 * Checks KStringList, an ordered list of texts that each carry a reference value, through editing
 * by index, its "~" separated text form, and copying. Most checks read the whole list back with
 * Texts and compare it with the expected items. Bad indexes must be refused or ignored without
 * disturbing the list.
 */
#include "core/base/kstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zevude_2006_11_1;

namespace {
// The texts are copied into std::string, so later changes to the list do not affect the result.
std::vector<std::string> Texts(const KStringList& pList) {
  std::vector<std::string> lTexts;
  for (int i = 0; i < pList.GetCount(); ++i) lTexts.push_back(pList.GetStringAt(i));
  return lTexts;
}
}  // namespace

TEST(KStringList, AddInsertRemoveAndFind) {
  KStringList lList;
  int lObject = 0;
  EXPECT_EQ(lList.Add("b", 2), 0);
  EXPECT_EQ(lList.InsertAt(0, "a", reinterpret_cast<kReference>(&lObject)), 0);
  // An index past the end is clipped to an append and the real position, 2, is returned; a
  // negative index is refused with -1.
  EXPECT_EQ(lList.InsertAt(50, "c", 3), 2);
  EXPECT_EQ(lList.InsertAt(-1, "x", 0), -1);
  EXPECT_EQ(Texts(lList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(lList.GetReferenceAt(0), reinterpret_cast<kReference>(&lObject));
  EXPECT_EQ(lList.GetReferenceAt(2), 3);

  EXPECT_EQ(lList.Find("b"), 1);
  EXPECT_EQ(lList.Find("B"), -1);  // case-sensitive
  EXPECT_EQ(lList.Find(nullptr), -1);
  lList.Add("b", 9);
  EXPECT_EQ(lList.Find("b"), 1);  // the first match wins

  EXPECT_TRUE(lList.SetStringAt(1, "bee"));
  EXPECT_FALSE(lList.SetStringAt(4, "none"));
  lList.RemoveAt(0);
  lList.RemoveAt(10);
  EXPECT_EQ(Texts(lList), (std::vector<std::string>{"bee", "c", "b"}));

  EXPECT_EQ(lList.GetStringAt(3), nullptr);
  EXPECT_EQ(lList.GetStringAt(-1), nullptr);
  EXPECT_EQ(lList.GetReferenceAt(3), 0);
  lList.Clear();
  EXPECT_EQ(lList.GetCount(), 0);
}

TEST(KStringList, TextForm) {
  struct Case {
    const char* mText;
    std::vector<std::string> mItems;
    int mLast;
  };
  // A "~" ends an item, so a trailing one adds no empty item, while a leading or doubled one does.
  // mLast is the index of the last item, and also 0 for an empty list.
  const Case lCases[] = {
      {"", {}, 0},
      {"one", {"one"}, 0},
      {"a~b~c", {"a", "b", "c"}, 2},
      {"a~", {"a"}, 0},
      {"~a", {"", "a"}, 1},
      {"a~~b", {"a", "", "b"}, 2},
      {"~", {""}, 0},
  };
  for (const Case& lCase : lCases) {
    KStringList lList;
    // The old item with reference 5 shows that SetText replaces the contents and that new items
    // start with reference 0.
    lList.Add("old", 5);
    EXPECT_EQ(lList.SetText(lCase.mText), lCase.mLast) << lCase.mText;
    EXPECT_EQ(Texts(lList), lCase.mItems) << lCase.mText;
    for (int i = 0; i < lList.GetCount(); ++i) EXPECT_EQ(lList.GetReferenceAt(i), 0);
  }
  KStringList lList;
  EXPECT_EQ(lList.SetText(nullptr), 0);
  EXPECT_EQ(lList.GetCount(), 0);

  lList.Add("x");
  lList.Add("");
  lList.Add("y");
  KString lText("pre:");
  // GetText appends to the target, so "pre:" stays in front.
  lList.GetText(lText);
  EXPECT_EQ(lText, "pre:x~~y");
}

TEST(KStringList, CopyKeepsTextsAndReferences) {
  KStringList lSource;
  lSource.Add("red", 1);
  lSource.Add("green", 2);
  KStringList lTarget;
  lTarget.Add("stale", 7);
  lTarget = lSource;
  EXPECT_EQ(Texts(lTarget), (std::vector<std::string>{"red", "green"}));
  EXPECT_EQ(lTarget.GetReferenceAt(1), 2);
  lSource.SetStringAt(0, "blue");
  EXPECT_STREQ(lTarget.GetStringAt(0), "red");  // items are copies
  const KStringList& lSelf = lTarget;  // self-assignment, through a reference
  lTarget = lSelf;
  EXPECT_EQ(lTarget.GetCount(), 2);
  KStringList lCopy(lSource);
  EXPECT_EQ(Texts(lCopy), (std::vector<std::string>{"blue", "green"}));
}
