#ifndef ZEVUDE_3DS_FTK_INTERNAL_DBLISTS_H
#define ZEVUDE_3DS_FTK_INTERNAL_DBLISTS_H

#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>
#include <vector>

namespace zevude_2006_11_1 {

// The database's lookup lists as the toolkit's Put operations grow them.
//
// Putting an object looks its name up (which rebuilds a dirty list from the
// whole tree), adds a chunk and marks the list dirty again: rebuilt each time,
// n objects would cost n * n. Instead, a Put adds its chunk with
// FtkAddListedChunk and marks the list with FtkMarkListGrown; the next update
// then appends the additions to the list, which gives the list a rebuild
// would give (the additions land after every listed chunk), and keeps the
// name index of the list up to date. Any other change of the tree goes
// through the public FtkMark...Dirty functions and makes the next update
// rebuild the list from the tree.

enum class FtkList : int {
  Objects = 0,    // NAMED_OBJECT chunks of MDATA
  Materials = 1,  // MAT_ENTRY chunks of MDATA or of a material library's root
  Nodes = 2       // the node chunks (AMBIENT_NODE_TAG to SPOTLIGHT_NODE_TAG) of KFDATA
};

// Adds a new chunk of pId (an id pList holds) under pParent, at the place
// FtkAddChildOfType gives it. When pParent holds the list's chunks and the
// list has been changed only by such additions since it was built, the place
// is searched from the list's last chunk instead of pParent's first child
// and the chunk joins the list at its next update. Null when an error is
// pending.
FtkChunk* FtkAddListedChunk(FtkContext& pContext, FtkDatabase* pDatabase, FtkList pList, FtkChunk* pParent,
                            uint32_t pId);

// Sets pList's dirty flag after a change whose only effects on the list are
// FtkAddListedChunk's additions, or none (an entry rebuilt in place under its
// own name). ERR_INVALID_ARG for a null database.
void FtkMarkListGrown(FtkContext& pContext, FtkDatabase* pDatabase, FtkList pList);

// Makes the next update of pList rebuild it, leaving its dirty flag as it
// is: for a change that stopped half way (an error is pending).
void FtkStopListGrowth(FtkDatabase* pDatabase, FtkList pList);

// The positions in the keyframer-node list of the entries whose chunk has
// pTagId, in list order, after updating the list; null when the list has no
// index (pTagId outside AMBIENT_NODE_TAG..SPOTLIGHT_NODE_TAG, no memory for
// the index, or an error pending).
const std::vector<uint32_t>* FtkListedNodesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId);

}  // namespace zevude_2006_11_1

#endif
