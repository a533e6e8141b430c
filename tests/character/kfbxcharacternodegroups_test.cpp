/*
 * Checks the fixed table that sorts character node ids into 12 groups, each entry carrying a name,
 * an id and a version number. The first test walks the table by group and index, then sends each
 * id and name back through the reverse lookups, so both directions have to agree. The others pin
 * down the version boundaries, the ids without a name or a group, the group limit of the name
 * search and the results outside the table. The expected numbers are written out here, so a change
 * to the table's order or size has to be repeated in these arrays.
 */
#include "character/tables/kfbxcharacternodegroups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace zevude_2006_11_1;

namespace {

TEST(CharacterNodeGroups, CountsAndEntries) {
  // The counts add up to 186, the total checked after the loops. An entry moved to another group
  // changes two of them and leaves the total alone.
  const int kCounts[] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30};
  int lTotal = 0;
  std::set<int> lIds;
  std::set<std::string> lNames;
  for (int g = 0; g < 12; ++g) {
    // Has to be fatal: with a wrong count the inner loop would ask for entries that are not there.
    ASSERT_EQ(GetCharacterGroupCount(g), kCounts[g]) << g;
    for (int i = 0; i < kCounts[g]; ++i) {
      const int lId = GetCharacterGroupElementByIndex(g, i);
      const char* lName = GetCharacterGroupNameByIndex(g, i);
      // A null name has to stop the test here, because the set below builds a std::string from it.
      ASSERT_NE(lName, nullptr);
      // insert() gives false in second when the value is already there, so an id or name repeated
      // in any group fails at its second occurrence.
      EXPECT_TRUE(lIds.insert(lId).second) << lId;
      EXPECT_TRUE(lNames.insert(lName).second) << lName;
      // Each entry is found back by its id and by its name.
      int lGroup = -1;
      int lIndex = -1;
      ASSERT_TRUE(GetCharacterGroupIndexByElement(lId, lGroup, lIndex)) << lId;
      EXPECT_EQ(lGroup, g);
      EXPECT_EQ(lIndex, i);
      // Back to -1, so that the search by name cannot pass on the results of the search by id.
      lGroup = lIndex = -1;
      ASSERT_TRUE(FindCharacterGroupIndexByName(lName, false, lGroup, lIndex)) << lName;
      EXPECT_EQ(lGroup, g);
      EXPECT_EQ(lIndex, i);
      const char* lNodeName = nullptr;
      ASSERT_TRUE(GetCharacterNodeNameFromNodeId(lId, lNodeName));
      EXPECT_STREQ(lNodeName, lName);
      ++lTotal;
    }
  }
  EXPECT_EQ(lTotal, 186);
  // Every id 0..190 but 67, 68, 69, 88 and 89 occurs once.
  for (int lId = 0; lId < 191; ++lId) {
    const bool lOutside = lId == 67 || lId == 68 || lId == 69 || lId == 88 || lId == 89;
    EXPECT_EQ(lIds.count(lId), lOutside ? 0u : 1u) << lId;
  }

  struct Probe {
    int mGroup, mIndex, mId;
    const char* mName;
    int mVersion;
  };
  const Probe kProbes[] = {
      {0, 0, 0, "Hips", 4000},
      {0, 14, 20, "Head", 4000},
      {1, 4, 19, "Neck", 4000},
      {1, 5, 90, "LeftFingerBase", 4500},
      {1, 6, 91, "RightFingerBase", 4500},
      {2, 0, 10, "Spine1", 4000},
      {2, 8, 36, "Spine9", 4000},
      {3, 7, 28, "RightForeArmRoll", 4000},
      {4, 0, 70, "HipsTranslation", 4000},
      {5, 14, 51, "LeftHandPinky3", 4000},
      {5, 15, 101, "LeftInHandThumb", 4500},
      {5, 29, 115, "LeftHandExtraFinger4", 4500},
      {6, 14, 66, "RightHandPinky3", 4000},
      {6, 15, 116, "RightInHandThumb", 4500},
      {7, 4, 75, "Props4", 4000},
      {8, 0, 76, "GameModeParentLeftHipRoll", 4000},
      {8, 11, 87, "GameModeParentRightElbowRoll", 4000},
      {9, 0, 92, "Neck1", 4500},
      {10, 0, 131, "LeftInFootThumb", 4500},
      {10, 29, 160, "LeftFootExtraFinger4", 4500},
      {11, 29, 190, "RightFootExtraFinger4", 4500},
  };
  for (const Probe& lProbe : kProbes) {
    SCOPED_TRACE(lProbe.mName);
    EXPECT_EQ(GetCharacterGroupElementByIndex(lProbe.mGroup, lProbe.mIndex), lProbe.mId);
    EXPECT_STREQ(GetCharacterGroupNameByIndex(lProbe.mGroup, lProbe.mIndex), lProbe.mName);
    EXPECT_EQ(GetCharacterGroupVersionByIndex(lProbe.mGroup, lProbe.mIndex), lProbe.mVersion);
  }
}

TEST(CharacterNodeGroups, Versions) {
  // Version 4500 starts at the first entry of the later ids and holds to the
  // end of the group.
  const int kFirst4500[] = {15, 5, 9, 8, 1, 15, 15, 5, 12, 0, 0, 0};
  for (int g = 0; g < 12; ++g) {
    for (int i = 0; i < GetCharacterGroupCount(g); ++i) {
      EXPECT_EQ(GetCharacterGroupVersionByIndex(g, i), i < kFirst4500[g] ? 4000 : 4500)
          << g << " " << i;
    }
  }
  EXPECT_EQ(GetCharacterGroupVersionByIndex(5, 15), 4500);
  EXPECT_EQ(GetCharacterGroupVersionByIndex(5, 14), 4000);
}

TEST(CharacterNodeGroups, NamesById) {
  const char* lName = nullptr;
  ASSERT_TRUE(GetCharacterNodeNameFromNodeId(14, lName));
  EXPECT_STREQ(lName, "LeftHand");
  ASSERT_TRUE(GetCharacterNodeNameFromNodeId(67, lName));
  EXPECT_STREQ(lName, "Reference");
  // 68, 69, 88 and 89 are gaps inside the id range, while 191, -1 and 1000 lie outside it. Both
  // kinds fail alike and leave the caller's pointer as it was.
  for (int lId : {68, 69, 88, 89, 191, -1, 1000}) {
    const char* lUntouched = "untouched";
    EXPECT_FALSE(GetCharacterNodeNameFromNodeId(lId, lUntouched)) << lId;
    EXPECT_STREQ(lUntouched, "untouched");
  }
  // "Reference" names no group entry.
  int lGroup = 7;
  int lIndex = 3;
  // Id 67 has a name but no place in a group, so the name lookup above succeeds where both group
  // searches fail. The start values 7 and 3 show that a failed search writes neither output.
  EXPECT_FALSE(GetCharacterGroupIndexByElement(67, lGroup, lIndex));
  EXPECT_FALSE(FindCharacterGroupIndexByName("Reference", false, lGroup, lIndex));
  EXPECT_EQ(lGroup, 7);
  EXPECT_EQ(lIndex, 3);
  ASSERT_TRUE(GetCharacterGroupIndexByElement(90, lGroup, lIndex));
  EXPECT_EQ(lGroup, 1);
  EXPECT_EQ(lIndex, 5);
}

TEST(CharacterNodeGroups, FindByNameWithAndWithoutLimit) {
  struct Case {
    const char* mName;
    bool mLimit;
    int mGroupIn;
    bool mFound;
    int mGroup, mIndex;  // expected outputs; the inputs stay when not found
  };
  const Case kCases[] = {
      {"Spine1", false, 0, true, 2, 0},
      // With the limit only the groups 0 to the given one are searched.
      {"Spine1", true, 1, false, 1, 9},
      {"Spine1", true, 2, true, 2, 0},
      {"LeftHand", true, 5, true, 0, 10},
      // A limit past the last group searches the 12 groups and no further;
      // below 0 it searches none.
      {"RightFootExtraFinger4", true, 40, true, 11, 29},
      {"NoSuchNode", true, 40, false, 40, 9},
      {"Hips", true, -1, false, -1, 9},
      // Names compare byte for byte.
      {"hips", false, 3, false, 3, 9},
      {"Hips ", false, 3, false, 3, 9},
      {"", false, 3, false, 3, 9},
      {nullptr, false, 3, false, 3, 9},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName ? lCase.mName : "(null)");
    // lGroup goes in as the last group to search and comes out as the group found. "Spine1" sits
    // in group 2: limit 2 returns group 2 and index 0, limit 1 fails and leaves 1 and 9 in place.
    // With the flag off the incoming group is ignored, so "Spine1" is found even from 0.
    int lGroup = lCase.mGroupIn;
    int lIndex = 9;
    EXPECT_EQ(FindCharacterGroupIndexByName(lCase.mName, lCase.mLimit, lGroup, lIndex),
              lCase.mFound);
    EXPECT_EQ(lGroup, lCase.mGroup);
    EXPECT_EQ(lIndex, lCase.mIndex);
  }
}

TEST(CharacterNodeGroups, OutOfRangeGroupsAndIndices) {
  // -1 and 12 are the nearest invalid groups on either side of 0 to 11. Their count of 0 keeps a
  // loop over such a group from running at all.
  for (int lGroup : {-1, 12, 1000}) {
    EXPECT_EQ(GetCharacterGroupCount(lGroup), 0);
    EXPECT_EQ(GetCharacterGroupElementByIndex(lGroup, 0), -1);
    EXPECT_EQ(GetCharacterGroupNameByIndex(lGroup, 0), nullptr);
    EXPECT_EQ(GetCharacterGroupVersionByIndex(lGroup, 0), -1);
  }
  // An index past its group does not reach into the next group.
  EXPECT_EQ(GetCharacterGroupElementByIndex(0, 15), -1);
  // Group 4 has one entry and group 11 has 30, so 1 and 30 are the first indices past their ends.
  EXPECT_EQ(GetCharacterGroupNameByIndex(4, 1), nullptr);
  EXPECT_EQ(GetCharacterGroupVersionByIndex(11, 30), -1);
  EXPECT_EQ(GetCharacterGroupElementByIndex(2, -1), -1);
}

}  // namespace
