#ifndef ZEVUDE_3DS_FTK_CHUNK3DS_H
#define ZEVUDE_3DS_FTK_CHUNK3DS_H

#include "3ds/ftk/chunk3dsids.h"
#include "3ds/ftk/chunk3dsrecords.h"

#include <cstdint>

namespace zevude_2006_11_1 {

struct FtkContext;

// A 3D Studio file held in memory as a tree of chunks that mirrors the file's
// chunk tree. Reading builds the tree from the chunk headers only; a chunk's
// data record (chunk3dsrecords.h) is loaded from its source file the first
// time somebody asks for it, so the source file must stay open until then.
//
// Every function follows the toolkit's error convention (3dsfile.h).

struct FtkChunk {
  uint32_t mId;
  uint32_t mLength;    // as read, or as measured when last written; 0 when built in memory
  uint32_t mPosition;  // offset of the header in the source file
  void* mData;         // the owned record, or null (not loaded, or no record for the id)
  FtkChunk* mNext;     // the next sibling
  FtkChunk* mChildren; // the first child; the children follow in file order
  uint8_t mSourceIndex;  // list index of the source file, kFtkNoFileIndex when built in memory
  uint8_t mTargetIndex;  // list index of the file last written to, kFtkNoFileIndex when never
};

// A list of names with the chunks they name (the chunks are not owned).
struct FtkNameEntry {
  char* mName;  // owned, or null for an entry without a name
  FtkChunk* mChunk;
};
struct FtkNameList {
  uint32_t mCount;
  FtkNameEntry* mEntries;
};

// A growable list of owned strings; slots at or past the count are null.
struct FtkStringList {
  uint32_t mCount;
  uint32_t mCapacity;
  char** mStrings;
};

// --- Nodes and trees ---

// A new chunk in *pChunk: id 0, nothing loaded, no links, both indices
// kFtkNoFileIndex. ERR_INVALID_ARG for a null pChunk, ERR_NO_MEM.
void FtkNewChunk(FtkContext& pContext, FtkChunk** pChunk);
// FtkNewChunk with the id set.
void FtkNewChunkOfType(FtkContext& pContext, FtkChunk** pChunk, uint32_t pId);
// FtkNewChunkOfType and FtkInitChunkData: gives the new, zero-filled record
// (null for ids without one).
void* FtkNewChunkWithData(FtkContext& pContext, FtkChunk** pChunk, uint32_t pId);
// Allocates a zero-filled record for the chunk's id and stores it (freeing any
// record it held); null for ids without a record. Raw ids get a block of
// their own data size (length - 6) when that is above 0, else no record.
void* FtkInitChunkData(FtkContext& pContext, FtkChunk* pChunk);

// Depth-first pre-order search of pStart and its descendants (not pStart's
// siblings) for the first chunk of pId; *pFound is null when none.
// ERR_INVALID_ARG for a null pFound.
void FtkFindChunk(FtkContext& pContext, FtkChunk* pStart, uint32_t pId, FtkChunk** pFound);
// The first of pStart and its following siblings whose id is pId, or null.
void FtkFindNextChunk(FtkContext& pContext, FtkChunk* pStart, uint32_t pId, FtkChunk** pFound);
// pChild (with its siblings) becomes pParent's last child.
void FtkAppendChildChunk(FtkContext& pContext, FtkChunk* pParent, FtkChunk* pChild);
// Inserts pChild before pParent's first child of lower sort priority, or last;
// equal priorities keep their insertion order. ERR_INVALID_ARG for nulls.
void FtkAddChildChunkSorted(FtkContext& pContext, FtkChunk* pParent, FtkChunk* pChild);
// A direct child of pId is cleared (FtkClearChunk) and given its id back,
// keeping its place; otherwise a new chunk of pId is added sorted. The chunk
// is given in *pChunk. ERR_INVALID_ARG for a null pParent or pChunk.
void FtkReplaceChildChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, FtkChunk** pChunk);
// Frees the chunk's children and record; id, length and position become 0,
// both indices kFtkNoFileIndex; the sibling link stays.
void FtkClearChunk(FtkContext& pContext, FtkChunk* pChunk);
// Frees *pChunk, its record, its children and all its following siblings;
// *pChunk becomes null. Null is ignored.
void FtkFreeChunkTree(FtkChunk** pChunk);
// A deep copy of pSource and its children (not its siblings) in *pCopy. The
// record is copied when pSource was built in memory, and moved (pSource loses
// it) when pSource was read from a file. ERR_INVALID_ARG for nulls.
void FtkCopyChunkTree(FtkContext& pContext, FtkChunk* pSource, FtkChunk** pCopy);

// The sibling sort priority of pId (35 for NULL_CHUNK down to 1 for
// OBJ_HIDDEN; 0 for every id not listed).
int FtkGetChunkOrder(uint32_t pId);
// True for TARGET_NODE_TAG, OBJECT_NODE_TAG, CAMERA_NODE_TAG, LIGHT_NODE_TAG,
// L_TARGET_NODE_TAG and SPOTLIGHT_NODE_TAG (not AMBIENT_NODE_TAG).
bool FtkIsNodeTag(uint32_t pId);

// --- Records ---

// The chunk's record, loaded from its source file first when not loaded. Null
// for ids without a record and for chunks built in memory without one. A chunk
// whose source file is no longer open records ERR_READING_FILE. A record whose
// counts or strings do not fit the chunk records ERR_INVALID_CHUNK; a short
// file ERR_READING_FILE (the partial record stays with the chunk). A load that
// fails notes the chunk (FtkNoteFailedChunk).
void* FtkReadChunkData(FtkContext& pContext, FtkChunk* pChunk);
// Writes the record's fields at the current position of the current file;
// nothing without a record, and nothing for NULL_CHUNK and PARENT_NAME.
void FtkWriteChunkData(FtkContext& pContext, FtkChunk* pChunk);
// When pSource has a record and pDestination none, pDestination gets a deep
// copy of it.
void FtkCopyChunkData(FtkContext& pContext, FtkChunk* pSource, FtkChunk* pDestination);
// Frees the record and everything it owns; the data becomes null.
void FtkFreeChunkData(FtkChunk* pChunk);
// Frees the record only when the chunk's source file is still listed (it can
// then be loaded again).
void FtkReleaseFileChunkData(FtkContext& pContext, FtkChunk* pChunk);
// On the current file, just after the chunk's header: moves past the chunk's
// own data (the rest of the chunk for ids without sub-chunks).
// ERR_INVALID_CHUNK when the own data passes the chunk's end.
void FtkSkipChunkOwnData(FtkContext& pContext, FtkChunk* pChunk);

// --- Reading and writing trees ---

// Reads the sub-chunks of pParent, whose header has just been read, from its
// source file: headers only, no record is loaded. A chunk shorter than its
// header, or ending past its parent, is ERR_INVALID_CHUNK; any error notes the
// chunk it was met in (FtkNoteFailedChunk), is followed by
// ERR_READING_DATABASE and leaves the part read attached. Names are read up to
// kFtkNameLength characters.
void FtkReadChunkTree(FtkContext& pContext, FtkChunk* pParent);
// As FtkReadChunkTree for the children of an XDATA_ENTRY: a child outside
// XDATA_APPNAME..XDATA_RFU1 ends the entry; a child ending past the entry is
// dropped and reading goes on after its header.
void FtkReadXDataTree(FtkContext& pContext, FtkChunk* pEntry);
// Writes pChunk and its children (not its siblings) to the listed file of
// pFileIndex at its current position, fixing every length. NULL_CHUNK and
// PARENT_NAME chunks are skipped with their subtrees. ERR_INVALID_ARG for a
// null chunk.
void FtkWriteChunkTree(FtkContext& pContext, FtkChunk* pChunk, uint8_t pFileIndex);

// --- Lists ---

// Allocates *pList when null; pCount zero-filled entries (none for 0).
// ERR_NO_MEM on failure.
void FtkInitNameList(FtkContext& pContext, FtkNameList** pList, uint32_t pCount);
// Frees every name, the entries and the list; *pList becomes null.
void FtkReleaseNameList(FtkNameList** pList);
// Allocates *pList when null; count pCount, capacity pCount (5 when 0), null
// slots. ERR_INVALID_ARG for a null pList, ERR_NO_MEM.
void FtkInitStringList(FtkContext& pContext, FtkStringList** pList, uint32_t pCount);
// Appends a copy of pString, growing the list by 5 slots when it is full.
void FtkAddToStringList(FtkContext& pContext, FtkStringList* pList, const char* pString);
// Frees every string, the slots and the list; *pList becomes null.
// ERR_INVALID_ARG for a null pList.
void FtkReleaseStringList(FtkContext& pContext, FtkStringList** pList);

}  // namespace zevude_2006_11_1

#endif
