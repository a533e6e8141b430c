/*
 * Builds, searches, sorts, copies, frees, reads and writes trees of chunks linked by first child
 * and next sibling. Reading goes through the chunk headers and keeps each chunk's position and
 * source file index, from which its record can be loaded later. Writing loads a chunk's record if
 * needed, writes header, data and children, then corrects the length from the distance covered.
 * The context carries the shared state: the selected file, its position and the pending error,
 * which is tested between steps so that the first failure stops the work. Reading, writing and
 * copying recurse under a common depth limit.
 */
#include "3ds/ftk/chunk3ds.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/internal/chunkkinds.h"

namespace zevude_2006_11_1 {

namespace {

// Nesting deeper than this is no 3D Studio file: real files nest a few levels.
// The limit keeps a crafted file from exhausting the stack.
constexpr int kMaxTreeDepth = 64;

// The last of pChunk and its following siblings.
FtkChunk* LastSibling(FtkChunk* pChunk) {
  while (pChunk->mNext) pChunk = pChunk->mNext;
  return pChunk;
}

// *pFound is not touched when nothing matches, so the caller must set it to null first.
void FindChunkBelow(FtkChunk* pStart, uint32_t pId, FtkChunk** pFound) {
  // Iterative pre-order walk of pStart's subtree, without recursion.
  if (pStart->mId == pId) {
    *pFound = pStart;
    return;
  }
  // Holds the ancestors of lNode below pStart, to return to once their children are done. pStart
  // itself is never pushed, which keeps its siblings out of the search. Descent stops when 64
  // entries are held, so the array cannot overflow.
  FtkChunk* lStack[kMaxTreeDepth + 2];
  int lDepth = 0;
  FtkChunk* lNode = pStart->mChildren;
  while (lNode) {
    if (lNode->mId == pId) {
      *pFound = lNode;
      return;
    }
    if (lNode->mChildren && lDepth < kMaxTreeDepth) {
      lStack[lDepth++] = lNode;
      lNode = lNode->mChildren;
      continue;
    }
    while (lNode && !lNode->mNext && lDepth > 0) lNode = lStack[--lDepth];
    // The climb above ended at the nearest node with a following sibling, or at the last direct
    // child of pStart, whose null link ends the walk. With children A (holding A1) and B, A is
    // pushed, A1 is tested, A is popped and B comes next.
    lNode = lNode ? lNode->mNext : nullptr;
  }
}

// Reads the children of pParent from the current file; pXData selects the
// rules of an XDATA_ENTRY's children.
void ReadChildren(FtkContext& pContext, FtkChunk* pParent, bool pXData, int pDepth) {
  // The starting chunk has depth 0 and each nested call adds 1.
  if (pDepth > kMaxTreeDepth) {
    FtkPushError(pContext, ERR_INVALID_CHUNK);
    return;
  }
  FtkSelectFile(pContext, pParent->mSourceIndex);
  // Relies on the file standing just after pParent's header, as it does when a header has just
  // been read. Sub-chunks begin where the chunk's own data ends.
  FtkSkipChunkOwnData(pContext, pParent);
  if (FtkIsErrorPending(pContext)) {
    FtkNoteFailedChunk(pContext, pParent->mId, pParent->mPosition);
    FtkPushError(pContext, ERR_READING_DATABASE);
    return;
  }
  // Summed in 64 bits: position 0xFFFFFFF0 with length 0x20 gives 0x100000010, where 32 bits would
  // wrap to 0x10 and make the end look smaller than the start.
  const uint64_t lEnd = static_cast<uint64_t>(pParent->mPosition) + pParent->mLength;
  // Chunks read now are added after any children pParent already has.
  FtkChunk* lLast = pParent->mChildren ? LastSibling(pParent->mChildren) : nullptr;
  while (FtkTell(pContext) < lEnd) {
    FtkChunk* lChild = nullptr;
    FtkNewChunk(pContext, &lChild);
    if (FtkIsErrorPending(pContext)) {
      FtkPushError(pContext, ERR_READING_DATABASE);
      return;
    }
    // Taken before the header is read, because the position must be that of the header, not of the
    // data behind it.
    lChild->mPosition = FtkTell(pContext);
    lChild->mSourceIndex = FtkGetCurrentFileIndex(pContext);
    FtkReadChunkHeader(pContext, lChild, &lChild->mLength);
    // The length counts the 6-byte header, so a smaller one would end the child inside its own
    // header and the loop could fail to advance.
    if (!FtkIsErrorPending(pContext) && lChild->mLength < 6) FtkPushError(pContext, ERR_INVALID_CHUNK);
    uint64_t lChildEnd = static_cast<uint64_t>(lChild->mPosition) + lChild->mLength;
    if (!FtkIsErrorPending(pContext) && pXData) {
      if (lChild->mId < XDATA_APPNAME || lChild->mId > XDATA_RFU1) {
        // Not an extra-data value: the rest of the entry is not read.
        FtkFreeChunkTree(&lChild);
        // Moves to the entry's end, so that the caller goes on with whatever follows the entry.
        FtkSeek(pContext, static_cast<uint32_t>(lEnd));
        if (FtkIsErrorPending(pContext)) FtkPushError(pContext, ERR_READING_DATABASE);
        return;
      }
      if (lChildEnd > lEnd) {
        // Dropped; reading goes on right after its header.
        FtkFreeChunkTree(&lChild);
        continue;
      }
    }
    // Outside extra data a child passing its parent's end is an error. This also catches 1 to 5
    // stray bytes at the end of the parent: taken as a header, they give a child of at least 6
    // bytes that cannot fit.
    if (!FtkIsErrorPending(pContext) && lChildEnd > lEnd) FtkPushError(pContext, ERR_INVALID_CHUNK);
    // A chunk cut off by the end of the file fails as reading it would.
    if (!FtkIsErrorPending(pContext) && lChildEnd > FtkGetCurrentFile(pContext)->mSize)
      FtkPushError(pContext, ERR_READING_FILE);
    // Common exit for the header, length and bounds checks above. The child is not linked yet, so
    // it has to be freed here, after its id and position have been noted.
    if (FtkIsErrorPending(pContext)) {
      FtkNoteFailedChunk(pContext, lChild->mId, lChild->mPosition);
      FtkFreeChunkTree(&lChild);
      FtkPushError(pContext, ERR_READING_DATABASE);
      return;
    }
    // Linked before its own children are read, so that a failure further down leaves the part
    // already read attached to the tree.
    if (lLast) {
      lLast->mNext = lChild;
    } else {
      pParent->mChildren = lChild;
    }
    lLast = lChild;
    // Once inside an XDATA_ENTRY the extra-data rules hold for all deeper levels, whatever the ids
    // there.
    ReadChildren(pContext, lChild, pXData || lChild->mId == XDATA_ENTRY, pDepth + 1);
    if (FtkIsErrorPending(pContext)) {
      // Each level adds this error again on the way out of a nested failure.
      FtkPushError(pContext, ERR_READING_DATABASE);
      return;
    }
    // The child's own reading leaves the file at its end.
    FtkSeek(pContext, static_cast<uint32_t>(lChildEnd));
    if (FtkIsErrorPending(pContext)) {
      FtkPushError(pContext, ERR_READING_DATABASE);
      return;
    }
  }
}

void WriteTree(FtkContext& pContext, FtkChunk* pChunk, uint8_t pFileIndex, int pDepth) {
  // Returns before anything is written, so the children of such a chunk are left out as well.
  if (pChunk->mId == PARENT_NAME || pChunk->mId == NULL_CHUNK) return;
  if (pDepth > kMaxTreeDepth) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  FtkSelectFile(pContext, pFileIndex);
  pChunk->mTargetIndex = pFileIndex;
  // Remembered before the record is loaded, as loading may select the source file or move its
  // position. The target is selected again and put back here before the header goes out.
  const uint32_t lStart = FtkTell(pContext);
  // A record loaded only for this write is dropped again afterwards while its
  // file stays open; one loaded (and perhaps changed) before is kept.
  const bool lWasLoaded = pChunk->mData != nullptr;
  FtkReadChunkData(pContext, pChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkSelectFile(pContext, pFileIndex);
  FtkSeek(pContext, lStart);
  if (FtkIsErrorPending(pContext)) return;
  // mLength is provisional: 0 for a chunk built in memory, or a value that edits have made stale.
  FtkWriteChunkHeader(pContext, pChunk->mId, pChunk->mLength);
  if (FtkIsErrorPending(pContext)) return;
  FtkWriteChunkData(pContext, pChunk);
  if (FtkIsErrorPending(pContext)) return;
  for (FtkChunk* lChild = pChunk->mChildren; lChild; lChild = lChild->mNext) {
    WriteTree(pContext, lChild, pFileIndex, pDepth + 1);
    if (FtkIsErrorPending(pContext)) return;
  }
  FtkSelectFile(pContext, pFileIndex);
  const uint32_t lEnd = FtkTell(pContext);
  // Measured from file positions, so the children's lengths need not be summed. A new chunk with
  // 20 bytes of data and children of 30 bytes covers 6 + 20 + 30 = 56, and 56 replaces the 0
  // written first. The patch ends at lEnd, so the next sibling follows directly.
  if (lEnd - lStart != pChunk->mLength) {
    FtkPatchChunkLength(pContext, lStart, lEnd);
    if (FtkIsErrorPending(pContext)) return;
    pChunk->mLength = lEnd - lStart;
  }
  if (!lWasLoaded && FtkIsValidFileIndex(pContext, pChunk->mSourceIndex)) FtkFreeChunkData(pChunk);
}

void CopyTree(FtkContext& pContext, FtkChunk* pSource, FtkChunk** pCopy, int pDepth) {
  *pCopy = nullptr;
  if (pDepth > kMaxTreeDepth) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  FtkChunk* lCopy = nullptr;
  FtkNewChunkOfType(pContext, &lCopy, pSource->mId);
  if (FtkIsErrorPending(pContext)) return;
  // With the same position and source index, the copy can load its record from the same file
  // later, even if pSource had none loaded.
  lCopy->mLength = pSource->mLength;
  lCopy->mPosition = pSource->mPosition;
  lCopy->mSourceIndex = pSource->mSourceIndex;
  lCopy->mTargetIndex = pSource->mTargetIndex;
  if (pSource->mSourceIndex == kFtkNoFileIndex) {
    // A record built in memory exists nowhere else, so both chunks need their own. In the other
    // branch ownership moves to the copy, and pSource can load its record again while the file is
    // open.
    FtkCopyChunkData(pContext, pSource, lCopy);
  } else {
    lCopy->mData = pSource->mData;
    pSource->mData = nullptr;
  }
  *pCopy = lCopy;
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lLast = nullptr;
  for (FtkChunk* lChild = pSource->mChildren; lChild; lChild = lChild->mNext) {
    FtkChunk* lChildCopy = nullptr;
    CopyTree(pContext, lChild, &lChildCopy, pDepth + 1);
    // No node was made, and the error is pending. A copy that failed further down is not null: it
    // is linked below before the error is tested, so the caller can free the partial tree through
    // *pCopy.
    if (!lChildCopy) return;
    if (lLast) {
      lLast->mNext = lChildCopy;
    } else {
      lCopy->mChildren = lChildCopy;
    }
    lLast = lChildCopy;
    if (FtkIsErrorPending(pContext)) return;
  }
}

}  // namespace

// --- Nodes ---

void FtkNewChunk(FtkContext& pContext, FtkChunk** pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lChunk = static_cast<FtkChunk*>(FtkMalloc(__FILE__, __LINE__, sizeof(FtkChunk)));
  *pChunk = lChunk;
  if (!lChunk) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  *lChunk = FtkChunk{0, 0, 0, nullptr, nullptr, nullptr, kFtkNoFileIndex, kFtkNoFileIndex};
}

void FtkNewChunkOfType(FtkContext& pContext, FtkChunk** pChunk, uint32_t pId) {
  FtkNewChunk(pContext, pChunk);
  // Also keeps the next line from using a null pChunk or a failed allocation.
  if (FtkIsErrorPending(pContext)) return;
  (*pChunk)->mId = pId;
}

void* FtkNewChunkWithData(FtkContext& pContext, FtkChunk** pChunk, uint32_t pId) {
  FtkNewChunkOfType(pContext, pChunk, pId);
  if (FtkIsErrorPending(pContext)) return nullptr;
  return FtkInitChunkData(pContext, *pChunk);
}

void FtkFindChunk(FtkContext& pContext, FtkChunk* pStart, uint32_t pId, FtkChunk** pFound) {
  if (!pFound) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pFound = nullptr;
  // A null pStart is no error; it gives a null result.
  if (pStart) FindChunkBelow(pStart, pId, pFound);
}

void FtkFindNextChunk(FtkContext& pContext, FtkChunk* pStart, uint32_t pId, FtkChunk** pFound) {
  if (!pFound) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pFound = nullptr;
  for (FtkChunk* lChunk = pStart; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId == pId) {
      *pFound = lChunk;
      return;
    }
  }
}

void FtkAppendChildChunk(FtkContext& pContext, FtkChunk* pParent, FtkChunk* pChild) {
  if (!pParent || !pChild) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (pParent->mChildren) {
    LastSibling(pParent->mChildren)->mNext = pChild;
  } else {
    pParent->mChildren = pChild;
  }
}

void FtkAddChildChunkSorted(FtkContext& pContext, FtkChunk* pParent, FtkChunk* pChild) {
  if (!pParent || !pChild) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // The children are expected in descending priority already. pChild should be a single chunk:
  // when pParent has children, its sibling link is overwritten.
  const int lPriority = FtkGetChunkOrder(pChild->mId);
  FtkChunk* lCurrent = pParent->mChildren;
  if (!lCurrent) {
    pParent->mChildren = pChild;
    return;
  }
  FtkChunk* lPrevious = nullptr;
  // Stops at the first child of lower priority or at the last child, whichever comes first, so the
  // test after the loop must tell the two apart. Adding 15 to 30, 25, 7 stops at 7 and goes in
  // before it; adding 7 stops there too, but goes in after it, keeping insertion order.
  while (lCurrent->mNext && FtkGetChunkOrder(lCurrent->mId) >= lPriority) {
    lPrevious = lCurrent;
    lCurrent = lCurrent->mNext;
  }
  if (FtkGetChunkOrder(lCurrent->mId) < lPriority) {
    pChild->mNext = lCurrent;
    if (lPrevious) {
      lPrevious->mNext = pChild;
    } else {
      pParent->mChildren = pChild;
    }
  } else {
    pChild->mNext = lCurrent->mNext;
    lCurrent->mNext = pChild;
  }
}

void FtkReplaceChildChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, FtkChunk** pChunk) {
  if (!pParent || !pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Searches the direct children and sets *pChunk to null when none has the id, which selects the
  // branch below.
  FtkFindNextChunk(pContext, pParent->mChildren, pId, pChunk);
  if (*pChunk) {
    // Clearing sets the id to 0, so it has to be given back afterwards.
    FtkClearChunk(pContext, *pChunk);
    (*pChunk)->mId = pId;
    return;
  }
  FtkNewChunkOfType(pContext, pChunk, pId);
  if (FtkIsErrorPending(pContext)) return;
  FtkAddChildChunkSorted(pContext, pParent, *pChunk);
}

void FtkClearChunk(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkFreeChunkTree(&pChunk->mChildren);
  FtkFreeChunkData(pChunk);
  pChunk->mId = 0;
  pChunk->mLength = 0;
  pChunk->mPosition = 0;
  pChunk->mSourceIndex = kFtkNoFileIndex;
  pChunk->mTargetIndex = kFtkNoFileIndex;
}

void FtkFreeChunkTree(FtkChunk** pChunk) {
  if (!pChunk) return;
  // Children are spliced into the sibling chain ahead of the rest, so the
  // whole tree is freed in one loop, however deep it is.
  FtkChunk* lChunk = *pChunk;
  *pChunk = nullptr;
  // For A with children A1 and A2 and sibling B, the chain becomes A, A1, A2, B before A is freed.
  // Since following siblings go too, a chunk in the middle of a list must be unlinked first if
  // they are to stay.
  while (lChunk) {
    if (lChunk->mChildren) {
      LastSibling(lChunk->mChildren)->mNext = lChunk->mNext;
      lChunk->mNext = lChunk->mChildren;
      lChunk->mChildren = nullptr;
    }
    // Read before the chunk is freed, and after the splice, which may have changed it.
    FtkChunk* lNext = lChunk->mNext;
    FtkFreeChunkData(lChunk);
    FtkFree(lChunk);
    lChunk = lNext;
  }
}

void FtkCopyChunkTree(FtkContext& pContext, FtkChunk* pSource, FtkChunk** pCopy) {
  if (!pSource || !pCopy) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  CopyTree(pContext, pSource, pCopy, 0);
}

// Larger values come first among siblings in FtkAddChildChunkSorted, so MDATA (30) is placed
// before KFDATA (29). Just the relative size matters.
int FtkGetChunkOrder(uint32_t pId) {
  switch (pId) {
    case NULL_CHUNK:
      return 35;
    case SMAGIC:
      return 34;
    case LMAGIC:
      return 33;
    case M3DMAGIC:
      return 32;
    case M3D_VERSION:
      return 31;
    case MDATA:
      return 30;
    case KFDATA:
      return 29;
    case COLOR_24:
      return 28;
    case LIN_COLOR_24:
      return 27;
    case MESH_VERSION:
      return 26;
    case MAT_ENTRY:
      return 25;
    case KFHDR:
      return 24;
    case MASTER_SCALE:
      return 23;
    case VIEWPORT_LAYOUT:
      return 22;
    case LO_SHADOW_BIAS:
      return 21;
    case SHADOW_MAP_SIZE:
      return 20;
    case SHADOW_FILTER:
      return 19;
    case RAY_BIAS:
      return 18;
    case O_CONSTS:
      return 17;
    case AMBIENT_LIGHT:
      return 16;
    case SOLID_BGND:
      return 15;
    case BIT_MAP:
      return 14;
    case V_GRADIENT:
      return 13;
    // These three share one priority, so they stay in the order they were added.
    case USE_BIT_MAP:
    case USE_SOLID_BGND:
    case USE_V_GRADIENT:
      return 12;
    case FOG:
      return 11;
    case LAYER_FOG:
      return 10;
    case DISTANCE_CUE:
      return 9;
    case DEFAULT_VIEW:
      return 8;
    case NAMED_OBJECT:
      return 7;
    case KFSEG:
      return 6;
    case KFCURTIME:
      return 5;
    case OBJECT_NODE_TAG:
    case CAMERA_NODE_TAG:
    case TARGET_NODE_TAG:
    case L_TARGET_NODE_TAG:
    case SPOTLIGHT_NODE_TAG:
      return 4;
    case AMBIENT_NODE_TAG:
      return 3;
    case N_TRI_OBJECT:
    case N_DIRECT_LIGHT:
    case N_CAMERA:
      return 2;
    case OBJ_HIDDEN:
      return 1;
    // Unlisted ids go behind all listed ones.
    default:
      return 0;
  }
}

bool FtkIsNodeTag(uint32_t pId) {
  switch (pId) {
    case TARGET_NODE_TAG:
    case OBJECT_NODE_TAG:
    case CAMERA_NODE_TAG:
    case LIGHT_NODE_TAG:
    case L_TARGET_NODE_TAG:
    case SPOTLIGHT_NODE_TAG:
      return true;
    default:
      return false;
  }
}

// --- Trees ---

void FtkReadChunkTree(FtkContext& pContext, FtkChunk* pParent) {
  if (!pParent) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Starting at an XDATA_ENTRY picks the extra-data rules by itself; FtkReadXDataTree applies them
  // whatever the id of its chunk.
  ReadChildren(pContext, pParent, pParent->mId == XDATA_ENTRY, 0);
}

void FtkReadXDataTree(FtkContext& pContext, FtkChunk* pEntry) {
  if (!pEntry) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  ReadChildren(pContext, pEntry, true, 0);
}

void FtkWriteChunkTree(FtkContext& pContext, FtkChunk* pChunk, uint8_t pFileIndex) {
  if (!pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Tested once here, as WriteTree selects the file by this index without checking it.
  if (!FtkIsValidFileIndex(pContext, pFileIndex)) {
    FtkPushError(pContext, ERR_WRITING_FILE);
    return;
  }
  WriteTree(pContext, pChunk, pFileIndex, 0);
}

}  // namespace zevude_2006_11_1
