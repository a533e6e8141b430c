/*
 * Holds the fixed table of named character slots and answers lookups in both directions: from a
 * group and index to an entry, and from a name or id back to its group and index. The entries lie
 * in one flat array, and a parallel list of group sizes says where each group begins and ends.
 * Forward lookups go through one bounds-checked helper, while reverse lookups walk the array from
 * its start. All data is constant, so the functions share no changing state and can be called in
 * any order.
 */
#include "character/tables/kfbxcharacternodegroups.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// One named slot. The id is stored and not derived from the position, because ids are not
// consecutive within a group: group 0 goes from 3 to 5 and from 7 to 9, the skipped 4 and 8 being
// in group 1. An entry's place in the array therefore says nothing about its id.
struct GroupEntry {
  int mId;
  const char* mName;
  int mVersion;
};

// Every group's entries, the groups one after the other in group order.
const GroupEntry kEntries[] = {
    // group 0
    {0, "Hips", 4000},
    {1, "LeftUpLeg", 4000},
    {2, "LeftLeg", 4000},
    {3, "LeftFoot", 4000},
    {5, "RightUpLeg", 4000},
    {6, "RightLeg", 4000},
    {7, "RightFoot", 4000},
    {9, "Spine", 4000},
    {12, "LeftArm", 4000},
    {13, "LeftForeArm", 4000},
    {14, "LeftHand", 4000},
    {16, "RightArm", 4000},
    {17, "RightForeArm", 4000},
    {18, "RightHand", 4000},
    {20, "Head", 4000},
    // group 1
    {4, "LeftToeBase", 4000},
    {8, "RightToeBase", 4000},
    {11, "LeftShoulder", 4000},
    {15, "RightShoulder", 4000},
    {19, "Neck", 4000},
    {90, "LeftFingerBase", 4500},
    {91, "RightFingerBase", 4500},
    // group 2
    {10, "Spine1", 4000},
    {29, "Spine2", 4000},
    {30, "Spine3", 4000},
    {31, "Spine4", 4000},
    {32, "Spine5", 4000},
    {33, "Spine6", 4000},
    {34, "Spine7", 4000},
    {35, "Spine8", 4000},
    {36, "Spine9", 4000},
    // group 3
    {21, "LeftUpLegRoll", 4000},
    {22, "LeftLegRoll", 4000},
    {23, "RightUpLegRoll", 4000},
    {24, "RightLegRoll", 4000},
    {25, "LeftArmRoll", 4000},
    {26, "LeftForeArmRoll", 4000},
    {27, "RightArmRoll", 4000},
    {28, "RightForeArmRoll", 4000},
    // group 4
    {70, "HipsTranslation", 4000},
    // group 5
    {37, "LeftHandThumb1", 4000},
    {38, "LeftHandThumb2", 4000},
    {39, "LeftHandThumb3", 4000},
    {40, "LeftHandIndex1", 4000},
    {41, "LeftHandIndex2", 4000},
    {42, "LeftHandIndex3", 4000},
    {43, "LeftHandMiddle1", 4000},
    {44, "LeftHandMiddle2", 4000},
    {45, "LeftHandMiddle3", 4000},
    {46, "LeftHandRing1", 4000},
    {47, "LeftHandRing2", 4000},
    {48, "LeftHandRing3", 4000},
    {49, "LeftHandPinky1", 4000},
    {50, "LeftHandPinky2", 4000},
    {51, "LeftHandPinky3", 4000},
    {101, "LeftInHandThumb", 4500},
    {102, "LeftHandThumb4", 4500},
    {103, "LeftInHandIndex", 4500},
    {104, "LeftHandIndex4", 4500},
    {105, "LeftInHandMiddle", 4500},
    {106, "LeftHandMiddle4", 4500},
    {107, "LeftInHandRing", 4500},
    {108, "LeftHandRing4", 4500},
    {109, "LeftInHandPinky", 4500},
    {110, "LeftHandPinky4", 4500},
    {111, "LeftInHandExtraFinger", 4500},
    {112, "LeftHandExtraFinger1", 4500},
    {113, "LeftHandExtraFinger2", 4500},
    {114, "LeftHandExtraFinger3", 4500},
    {115, "LeftHandExtraFinger4", 4500},
    // group 6
    {52, "RightHandThumb1", 4000},
    {53, "RightHandThumb2", 4000},
    {54, "RightHandThumb3", 4000},
    {55, "RightHandIndex1", 4000},
    {56, "RightHandIndex2", 4000},
    {57, "RightHandIndex3", 4000},
    {58, "RightHandMiddle1", 4000},
    {59, "RightHandMiddle2", 4000},
    {60, "RightHandMiddle3", 4000},
    {61, "RightHandRing1", 4000},
    {62, "RightHandRing2", 4000},
    {63, "RightHandRing3", 4000},
    {64, "RightHandPinky1", 4000},
    {65, "RightHandPinky2", 4000},
    {66, "RightHandPinky3", 4000},
    {116, "RightInHandThumb", 4500},
    {117, "RightHandThumb4", 4500},
    {118, "RightInHandIndex", 4500},
    {119, "RightHandIndex4", 4500},
    {120, "RightInHandMiddle", 4500},
    {121, "RightHandMiddle4", 4500},
    {122, "RightInHandRing", 4500},
    {123, "RightHandRing4", 4500},
    {124, "RightInHandPinky", 4500},
    {125, "RightHandPinky4", 4500},
    {126, "RightInHandExtraFinger", 4500},
    {127, "RightHandExtraFinger1", 4500},
    {128, "RightHandExtraFinger2", 4500},
    {129, "RightHandExtraFinger3", 4500},
    {130, "RightHandExtraFinger4", 4500},
    // group 7
    {71, "Props0", 4000},
    {72, "Props1", 4000},
    {73, "Props2", 4000},
    {74, "Props3", 4000},
    {75, "Props4", 4000},
    // group 8
    {76, "GameModeParentLeftHipRoll", 4000},
    {77, "GameModeParentLeftKnee", 4000},
    {78, "GameModeParentLeftKneeRoll", 4000},
    {79, "GameModeParentRightHipRoll", 4000},
    {80, "GameModeParentRightKnee", 4000},
    {81, "GameModeParentRightKneeRoll", 4000},
    {82, "GameModeParentLeftShoulderRoll", 4000},
    {83, "GameModeParentLeftElbow", 4000},
    {84, "GameModeParentLeftElbowRoll", 4000},
    {85, "GameModeParentRightShoulderRoll", 4000},
    {86, "GameModeParentRightElbow", 4000},
    {87, "GameModeParentRightElbowRoll", 4000},
    // group 9
    {92, "Neck1", 4500},
    {93, "Neck2", 4500},
    {94, "Neck3", 4500},
    {95, "Neck4", 4500},
    {96, "Neck5", 4500},
    {97, "Neck6", 4500},
    {98, "Neck7", 4500},
    {99, "Neck8", 4500},
    {100, "Neck9", 4500},
    // group 10
    {131, "LeftInFootThumb", 4500},
    {132, "LeftFootThumb1", 4500},
    {133, "LeftFootThumb2", 4500},
    {134, "LeftFootThumb3", 4500},
    {135, "LeftFootThumb4", 4500},
    {136, "LeftInFootIndex", 4500},
    {137, "LeftFootIndex1", 4500},
    {138, "LeftFootIndex2", 4500},
    {139, "LeftFootIndex3", 4500},
    {140, "LeftFootIndex4", 4500},
    {141, "LeftInFootMiddle", 4500},
    {142, "LeftFootMiddle1", 4500},
    {143, "LeftFootMiddle2", 4500},
    {144, "LeftFootMiddle3", 4500},
    {145, "LeftFootMiddle4", 4500},
    {146, "LeftInFootRing", 4500},
    {147, "LeftFootRing1", 4500},
    {148, "LeftFootRing2", 4500},
    {149, "LeftFootRing3", 4500},
    {150, "LeftFootRing4", 4500},
    {151, "LeftInFootPinky", 4500},
    {152, "LeftFootPinky1", 4500},
    {153, "LeftFootPinky2", 4500},
    {154, "LeftFootPinky3", 4500},
    {155, "LeftFootPinky4", 4500},
    {156, "LeftInFootExtraFinger", 4500},
    {157, "LeftFootExtraFinger1", 4500},
    {158, "LeftFootExtraFinger2", 4500},
    {159, "LeftFootExtraFinger3", 4500},
    {160, "LeftFootExtraFinger4", 4500},
    // group 11
    {161, "RightInFootThumb", 4500},
    {162, "RightFootThumb1", 4500},
    {163, "RightFootThumb2", 4500},
    {164, "RightFootThumb3", 4500},
    {165, "RightFootThumb4", 4500},
    {166, "RightInFootIndex", 4500},
    {167, "RightFootIndex1", 4500},
    {168, "RightFootIndex2", 4500},
    {169, "RightFootIndex3", 4500},
    {170, "RightFootIndex4", 4500},
    {171, "RightInFootMiddle", 4500},
    {172, "RightFootMiddle1", 4500},
    {173, "RightFootMiddle2", 4500},
    {174, "RightFootMiddle3", 4500},
    {175, "RightFootMiddle4", 4500},
    {176, "RightInFootRing", 4500},
    {177, "RightFootRing1", 4500},
    {178, "RightFootRing2", 4500},
    {179, "RightFootRing3", 4500},
    {180, "RightFootRing4", 4500},
    {181, "RightInFootPinky", 4500},
    {182, "RightFootPinky1", 4500},
    {183, "RightFootPinky2", 4500},
    {184, "RightFootPinky3", 4500},
    {185, "RightFootPinky4", 4500},
    {186, "RightInFootExtraFinger", 4500},
    {187, "RightFootExtraFinger1", 4500},
    {188, "RightFootExtraFinger2", 4500},
    {189, "RightFootExtraFinger3", 4500},
    {190, "RightFootExtraFinger4", 4500},
};

// The sizes are the sole record of where a group ends, since the entries carry no group number.
// They must follow the order of the blocks in kEntries: an entry added to group 1 needs the second
// number raised from 7 to 8, or every later group would start one entry too early.
const int kGroupCounts[kFbxCharacterGroupCount] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30};

// This catches an entry added or dropped without a change here, but it compares only the total. An
// entry moved from one group to another keeps the total at 186, so both group sizes have to be
// adjusted by hand.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 186, "the groups hold 186 entries");

// Kept apart from kEntries, so this id has a name but no group or index:
// GetCharacterGroupIndexByElement returns false for it, and a search for "Reference" by name finds
// nothing.
const int kReferenceId = 67;

// The entry pIndex of pGroup; null outside the table.
const GroupEntry* Entry(int pGroup, int pIndex) {
  // The group must be checked first, because the next line uses it to index kGroupCounts.
  if (pGroup < 0 || pGroup >= kFbxCharacterGroupCount) return nullptr;
  if (pIndex < 0 || pIndex >= kGroupCounts[pGroup]) return nullptr;
  // The sizes of the groups before pGroup add up to the position of its first entry. For group 2,
  // index 1, that is 15 + 7 = 22, and 22 + 1 = 23 is the entry "Spine2" with id 29.
  int lFirst = 0;
  for (int g = 0; g < pGroup; ++g) lFirst += kGroupCounts[g];
  return &kEntries[lFirst + pIndex];
}

}  // namespace

int GetCharacterGroupCount(int pGroup) {
  return pGroup >= 0 && pGroup < kFbxCharacterGroupCount ? kGroupCounts[pGroup] : 0;
}

// Since ids start at 0, -1 cannot be mistaken for a real one. Group 1, index 0 gives 4, the id of
// "LeftToeBase".
int GetCharacterGroupElementByIndex(int pGroup, int pIndex) {
  const GroupEntry* lEntry = Entry(pGroup, pIndex);
  return lEntry ? lEntry->mId : -1;
}

// The result points to a string literal of the table, so it stays valid for the whole run and must
// not be freed.
const char* GetCharacterGroupNameByIndex(int pGroup, int pIndex) {
  const GroupEntry* lEntry = Entry(pGroup, pIndex);
  return lEntry ? lEntry->mName : nullptr;
}

int GetCharacterGroupVersionByIndex(int pGroup, int pIndex) {
  const GroupEntry* lEntry = Entry(pGroup, pIndex);
  return lEntry ? lEntry->mVersion : -1;
}

// With pLimit set, pGroup is read as the last group to search and then overwritten by the group of
// the match. A caller that repeats a limited search has to set pGroup again each time, or the
// earlier match would narrow the next search.
bool FindCharacterGroupIndexByName(const char* pName, bool pLimit, int& pGroup, int& pIndex) {
  if (!pName) return false;
  int lGroups = kFbxCharacterGroupCount;
  // The limit becomes a count of groups, hence the + 1. With pGroup 1, groups 0 and 1 are
  // searched: "Spine" is found at group 0, index 7, but "Spine1" is not, as it is in group 2. A
  // negative pGroup gives 0 groups, so the loop does not run.
  if (pLimit && pGroup < kFbxCharacterGroupCount) lGroups = pGroup < 0 ? 0 : pGroup + 1;
  const GroupEntry* lEntry = kEntries;
  for (int g = 0; g < lGroups; ++g) {
    // The entry pointer advances with the index and is not reset between groups, so it passes
    // straight from the last entry of one group to the first of the next.
    for (int i = 0; i < kGroupCounts[g]; ++i, ++lEntry) {
      if (std::strcmp(lEntry->mName, pName) == 0) {
        pGroup = g;
        pIndex = i;
        return true;
      }
    }
  }
  return false;
}

// No two entries share an id, so the first match is the only one. Id 90 gives group 1, index 5.
// Unlike in the name search, the incoming pGroup is not read.
bool GetCharacterGroupIndexByElement(int pCharacterNodeId, int& pGroup, int& pIndex) {
  const GroupEntry* lEntry = kEntries;
  for (int g = 0; g < kFbxCharacterGroupCount; ++g) {
    for (int i = 0; i < kGroupCounts[g]; ++i, ++lEntry) {
      if (lEntry->mId == pCharacterNodeId) {
        pGroup = g;
        pIndex = i;
        return true;
      }
    }
  }
  return false;
}

bool GetCharacterNodeNameFromNodeId(int pCharacterNodeId, const char*& pName) {
  int lGroup = 0;
  int lIndex = 0;
  if (GetCharacterGroupIndexByElement(pCharacterNodeId, lGroup, lIndex)) {
    pName = GetCharacterGroupNameByIndex(lGroup, lIndex);
    return true;
  }
  // Reached only after the group search has failed, because this id has no entry in the table.
  if (pCharacterNodeId == kReferenceId) {
    pName = "Reference";
    return true;
  }
  return false;
}

}  // namespace zevude_2006_11_1
