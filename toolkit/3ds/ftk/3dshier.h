#ifndef ZEVUDE_3DS_FTK_3DSHIER_H
#define ZEVUDE_3DS_FTK_3DSHIER_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The keyframer node hierarchy. In a file a node's parent is the parent's node
// id in its NODE_HDR; in memory it is the parent's name ("name" or
// "name.instance") in a PARENT_NAME under the NODE_HDR. The two passes below
// turn one form into the other after reading and before writing; between them
// nodes may be added, removed or reordered freely.

// One node while a pass runs.
struct FtkHierarchyEntry {
  int16_t mId;
  uint32_t mTagId;
  char* mName;          // owned
  char* mInstanceName;  // owned, or null
  int16_t mParentId;
  FtkHierarchyEntry* mNext;
};

// After reading: every node whose parent id names a node gets a PARENT_NAME.
// ERR_INVALID_ARG for a null database.
void FtkParentIdsToNames(FtkContext& pContext, FtkDatabase* pDatabase);
// Before writing: NODE_IDs are renumbered in order (-1 for the ambient node)
// and every NODE_HDR's parent id is taken from its PARENT_NAME (-1 when none or
// unmatched). ERR_INVALID_ARG for a null database.
void FtkParentNamesToIds(FtkContext& pContext, FtkDatabase* pDatabase);

// pContext's entry list that a pass builds and frees.
FtkHierarchyEntry* FtkGetHierarchy(FtkContext& pContext);
// One entry per node-tag child of KFDATA, then FtkRenumberHierarchy.
void FtkBuildHierarchy(FtkContext& pContext, FtkDatabase* pDatabase);
// Appends the entry of pNode (none for a node without NODE_HDR data).
void FtkAddHierarchyEntry(FtkContext& pContext, FtkChunk* pNode);
// A new zeroed entry appended at the tail; null (ERR_NO_MEM) on failure.
FtkHierarchyEntry* FtkNewHierarchyEntry(FtkContext& pContext);
// When any entry has id -1, every entry gets its list position as id.
void FtkRenumberHierarchy(FtkContext& pContext);
FtkHierarchyEntry* FtkFindHierarchyEntryById(FtkContext& pContext, int16_t pId);
// "name" matches an entry without (or with an empty) instance name;
// "name.instance" matches name and instance name exactly.
FtkHierarchyEntry* FtkFindHierarchyEntryByName(FtkContext& pContext, const char* pText);
// The id-to-name step of FtkParentIdsToNames.
void FtkResolveParentNames(FtkContext& pContext, FtkDatabase* pDatabase);
// The name-to-id step of FtkParentNamesToIds.
void FtkAssignNodeIds(FtkContext& pContext, FtkDatabase* pDatabase);
// The first NODE_ID found depth-first in pNode, or -1.
int16_t FtkGetNodeId(FtkContext& pContext, FtkChunk* pNode);
// Sets that NODE_ID's value when it exists.
void FtkSetNodeId(FtkContext& pContext, FtkChunk* pNode, int16_t pId);
// Frees every entry and empties the list.
void FtkFreeHierarchy(FtkContext& pContext);

}  // namespace zevude_2006_11_1

#endif
