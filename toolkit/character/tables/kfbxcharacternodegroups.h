#ifndef ZEVUDE_CHARACTER_TABLES_KFBXCHARACTERNODEGROUPS_H
#define ZEVUDE_CHARACTER_TABLES_KFBXCHARACTERNODEGROUPS_H

namespace zevude_2006_11_1 {

// The character node ids number a character's 191 slots, 0 to 190. 186 of
// them are arranged in 12 groups (main skeleton, auxiliary bones, spine, roll
// bones, hips translation, left and right hand fingers, props, game-mode
// parents, neck, left and right foot toes), each entry with its name and the
// version (4000 or 4500) that introduced it. Id 67 is named "Reference"
// outside the groups; ids 68, 69, 88 and 89 have no name. The names are the
// file vocabulary of character and control-set links.
enum {
  kFbxCharacterNodeIdCount = 191,
  kFbxCharacterGroupCount = 12,
};

// The number of entries of group pGroup (15, 7, 9, 8, 1, 30, 30, 5, 12, 9,
// 30, 30); 0 for a group outside 0..11.
int GetCharacterGroupCount(int pGroup);

// The entry pIndex of group pGroup: its id (-1), its name (null) or its
// version (-1), the failure value given when the group is outside 0..11 or
// the index outside the group.
int GetCharacterGroupElementByIndex(int pGroup, int pIndex);
const char* GetCharacterGroupNameByIndex(int pGroup, int pIndex);
int GetCharacterGroupVersionByIndex(int pGroup, int pIndex);

// Searches for the first entry named pName (byte for byte) in the groups 0 to
// pGroup when pLimit is true (pGroup above 11 searches every group, below 0
// none), else in all 12, each group's entries in order. On a match pGroup and
// pIndex receive its group and index and the result is true; otherwise they
// are left as they were and the result is false (also for a null name).
bool FindCharacterGroupIndexByName(const char* pName, bool pLimit, int& pGroup, int& pIndex);

// The group and index of the entry with id pCharacterNodeId into pGroup and
// pIndex and true; false, the outputs untouched, when no entry has that id.
bool GetCharacterGroupIndexByElement(int pCharacterNodeId, int& pGroup, int& pIndex);

// The name of id pCharacterNodeId into pName and true: the name of its group
// entry, or "Reference" for id 67. False, pName untouched, for the ids without
// a name (68, 69, 88, 89 and every id outside 0..190).
bool GetCharacterNodeNameFromNodeId(int pCharacterNodeId, const char*& pName);

}  // namespace zevude_2006_11_1

#endif
