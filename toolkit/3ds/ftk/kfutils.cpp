/*
 * Builds the keyframer side of a chunk database: version stamps, node chunks with their headers
 * and parent names, and key tracks; it also finds, counts and clears nodes by tag and name. Chunks
 * that carry a record are filled while detached and linked under their parent once complete, so a
 * failure before that point frees them without touching the tree. Most functions return nothing
 * and report through the error held in the context, so a sequence of calls has to test
 * FtkIsErrorPending between steps. Look-ups go either through the database's node list, which must
 * be marked dirty when nodes change, or straight through the tree.
 */
#include "3ds/ftk/kfutils.h"

#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// Copies pCount keys, and as many values when pValues is given, into a new track chunk; the caller
// keeps its own arrays. The chunk joins pNode only as the last step, so the node is not left with
// a track lacking its keys or values.
template <typename Value>
void AddTypedTrack(FtkContext& pContext, uint32_t pTrackId, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                   const Value* pValues, FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkTrack<Value>* lTrack = static_cast<FtkTrack<Value>*>(FtkNewChunkWithData(pContext, &lChunk, pTrackId));
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lTrack->mHeader = FtkTrackHeader{pFlags, 0, 0, pCount};
  // pCount is at least 1 here because FtkAddTrack returns early for 0, so a null result can be
  // taken as lack of memory.
  lTrack->mKeys = static_cast<FtkKeyHeader*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(FtkKeyHeader)));
  if (lTrack->mKeys) std::memcpy(lTrack->mKeys, pKeys, pCount * sizeof(FtkKeyHeader));
  // Stays true for a track without values, so that its null mValues is not mistaken for a failed
  // allocation.
  bool lValuesOk = true;
  if (pValues) {
    lTrack->mValues = static_cast<Value*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(Value)));
    if (lTrack->mValues) std::memcpy(lTrack->mValues, pValues, pCount * sizeof(Value));
    lValuesOk = lTrack->mValues != nullptr;
  }
  // The chunk has no parent yet, so it has to be freed here.
  if (!lTrack->mKeys || !lValuesOk) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  FtkAddChildChunkSorted(pContext, pNode, lChunk);
}

}  // namespace

// The caller picks the code for a missing root: the mesh stamps pass ERR_INVALID_DATA, the
// keyframer stamp ERR_INVALID_DATABASE.
bool FtkCheckDatabaseRoot(FtkContext& pContext, const FtkDatabase* pDatabase, int32_t pNoRootError) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return false;
  }
  if (!pDatabase->mRoot) {
    FtkPushError(pContext, pNoRootError);
    return false;
  }
  return true;
}

bool FtkIsMeshOrProjectRoot(const FtkChunk* pRoot) {
  return pRoot && (pRoot->mId == M3DMAGIC || pRoot->mId == CMAGIC);
}

// The search goes through all levels below pParent, but an addition becomes a direct child. A
// chunk of the same id nested deeper is therefore returned instead of a new one being made.
FtkChunk* FtkFindOrAddChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId) {
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pContext, pParent, pId, &lChunk);
  if (lChunk) return lChunk;
  return FtkAddChildOfType(pContext, pId, pParent);
}

void* FtkFindOrAddChunkData(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, bool* pCreated) {
  *pCreated = false;
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pContext, pParent, pId, &lChunk);
  void* lData = lChunk ? FtkReadChunkData(pContext, lChunk) : nullptr;
  // Ends the call for an error or for a record that is already there; *pCreated is still false, so
  // the caller does not overwrite loaded fields with defaults.
  if (FtkIsErrorPending(pContext) || lData) return lData;
  if (!lChunk) {
    lChunk = FtkAddChildOfType(pContext, pId, pParent);
    if (FtkIsErrorPending(pContext)) return nullptr;
  }
  // Reached with a chunk just added or with one found without a record; both get a fresh record
  // and count as created.
  lData = FtkInitChunkData(pContext, lChunk);
  *pCreated = lData != nullptr;
  return lData;
}

void FtkReplaceLongChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, uint32_t pValue) {
  FtkChunk* lChunk = nullptr;
  FtkReplaceChildChunk(pContext, pParent, pId, &lChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkLongRecord* lRecord = static_cast<FtkLongRecord*>(FtkInitChunkData(pContext, lChunk));
  if (lRecord) lRecord->mValue = pValue;
}

// --- Version stamps ---

void FtkSetDatabaseVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // A mesh file gets all three stamps, a project only the mesh and keyframer ones. Other database
  // types are left unchanged and no error is recorded.
  switch (FtkGetDatabaseType(pDatabase)) {
    case FTK_DATABASE_MESH_FILE:
      FtkSetM3dVersion(pContext, pDatabase, pVersion);
      if (FtkIsErrorPending(pContext)) return;
      [[fallthrough]];
    case FTK_DATABASE_PROJECT_FILE:
      FtkSetMeshVersion(pContext, pDatabase, pVersion);
      if (FtkIsErrorPending(pContext)) return;
      FtkSetKeyframerRevision(pContext, pDatabase, pVersion);
      return;
    default:
      return;
  }
}

void FtkSetM3dVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATA)) return;
  if (pDatabase->mRoot->mId != M3DMAGIC) return;
  // The stored number is one above pVersion: 0 is written as 1, 3 as 4. FtkSetMeshVersion counts
  // the same way.
  FtkReplaceLongChunk(pContext, pDatabase->mRoot, M3D_VERSION, pVersion + 1);
}

void FtkSetMeshVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATA)) return;
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) return;
  // A database without mesh data gets an MDATA chunk here just to hold the stamp.
  FtkChunk* lData = FtkFindOrAddChunk(pContext, pDatabase->mRoot, MDATA);
  if (FtkIsErrorPending(pContext)) return;
  FtkReplaceLongChunk(pContext, lData, MESH_VERSION, pVersion + 1);
}

void FtkSetKeyframerRevision(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) return;
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) return;
  FtkChunk* lKeyframer = FtkFindOrAddChunk(pContext, pDatabase->mRoot, KFDATA);
  if (FtkIsErrorPending(pContext)) return;
  bool lCreated = false;
  FtkKfHdr* lHeader = static_cast<FtkKfHdr*>(FtkFindOrAddChunkData(pContext, lKeyframer, KFHDR, &lCreated));
  if (FtkIsErrorPending(pContext) || !lHeader) return;
  // Only a header made by this call gets the default length and an owned empty file name; one
  // already in the database keeps both and has just its revision changed.
  if (lCreated) {
    lHeader->mAnimLength = 30;
    lHeader->mFileName = FtkStrDup("");
    if (!lHeader->mFileName) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
  }
  static const uint16_t kRevisions[4] = {1, 2, 5, 6};
  // pVersion is an index into the table: 2 gives revision 5, 3 gives 6. From 4 on the revision is
  // left as it was, which also keeps the index in bounds.
  if (pVersion < 4) lHeader->mRevision = kRevisions[pVersion];
}

// --- Nodes ---

void FtkGetKeyframerChunk(FtkContext& pContext, FtkChunk* pRoot, FtkChunk** pKeyframer) {
  if (!pRoot || !pKeyframer) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Unlike FtkFindOrAddChunk, starts from the root's first child rather than from the root itself,
  // and adds KFDATA when none is found.
  FtkFindNextChunk(pContext, pRoot->mChildren, KFDATA, pKeyframer);
  if (!*pKeyframer) *pKeyframer = FtkAddChildOfType(pContext, KFDATA, pRoot);
}

// The chunk returned belongs to pParent and must not be freed on its own. It is returned even if
// linking it recorded an error, so callers test for a pending error before using it.
FtkChunk* FtkAddChildOfType(FtkContext& pContext, uint32_t pId, FtkChunk* pParent) {
  if (!pParent) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  FtkChunk* lChunk = nullptr;
  FtkNewChunkOfType(pContext, &lChunk, pId);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkAddChildChunkSorted(pContext, pParent, lChunk);
  return lChunk;
}

void FtkAddNodeIdChunk(FtkContext& pContext, FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(FtkNewChunkWithData(pContext, &lChunk, NODE_ID));
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  // Each node gets this same value, so the id set here cannot tell nodes apart.
  lId->mValue = 0xFFFF;
  FtkAddChildChunkSorted(pContext, pNode, lChunk);
}

void FtkAddNodeHeader(FtkContext& pContext, const char* pName, uint16_t pFlags1, uint16_t pFlags2, const char* pParent,
                      FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkNewChunkWithData(pContext, &lChunk, NODE_HDR));
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  // A null name is stored as an empty string, so a null mObjectName afterwards means that memory
  // ran out.
  lHeader->mObjectName = FtkStrDup(pName ? pName : "");
  lHeader->mFlags1 = pFlags1;
  lHeader->mFlags2 = pFlags2;
  // No index is worked out here; a parent, if given, is recorded by name in a chunk below the
  // header.
  lHeader->mParentIndex = -1;
  if (!lHeader->mObjectName) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  // From here on pNode owns the header. If adding the parent name then fails, the header stays in
  // the node with the error pending.
  FtkAddChildChunkSorted(pContext, pNode, lChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkAddParentName(pContext, lChunk, pParent);
}

void FtkAddParentName(FtkContext& pContext, FtkChunk* pChunk, const char* pText) {
  // Null means no parent and adds no chunk. An empty string does add one, but FtkReadParentName
  // gives the same empty result for both.
  if (!pText) return;
  FtkChunk* lChunk = nullptr;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkNewChunkWithData(pContext, &lChunk, PARENT_NAME));
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lName->mText = FtkStrDup(pText);
  if (!lName->mText) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  FtkAddChildChunkSorted(pContext, pChunk, lChunk);
}

void FtkReadParentName(FtkContext& pContext, FtkChunk* pChunk, char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Emptied first, so that each early return below leaves a valid empty string in the buffer.
  pBuffer[0] = 0;
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pContext, pChunk, PARENT_NAME, &lChunk);
  if (!lChunk) return;
  // The record is taken directly instead of through FtkReadChunkData: this chunk is never in a
  // file, so there is nothing to load.
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(lChunk->mData);
  if (!lName || !lName->mText || !lName->mText[0]) return;
  // strncpy writes no terminator when the text fills the space, hence the next line. With pSize
  // 11, at most 10 characters are copied and index 10 gets the zero.
  std::strncpy(pBuffer, lName->mText, pSize - 1);
  pBuffer[pSize - 1] = 0;
}

// --- Tracks ---

void FtkAddTrack(FtkContext& pContext, uint32_t pTrackId, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                 const void* pValues, FtkChunk* pNode) {
  if (!pNode) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // A track without keys is left out and is not an error. Only the hide track may come without
  // values, since its keys are all it stores.
  if (pCount == 0 || !pKeys || (pTrackId != HIDE_TRACK_TAG && !pValues)) return;
  // The track id alone decides how pValues is read, so the caller must pass an array of the
  // matching type with pCount elements; the compiler cannot check it.
  switch (pTrackId) {
    case POS_TRACK_TAG:
    case SCL_TRACK_TAG:
      AddTypedTrack(pContext, pTrackId, pCount, pFlags, pKeys, static_cast<const FtkPoint*>(pValues), pNode);
      return;
    case ROT_TRACK_TAG:
      AddTypedTrack(pContext, pTrackId, pCount, pFlags, pKeys, static_cast<const FtkRotKey*>(pValues), pNode);
      return;
    case COL_TRACK_TAG:
      AddTypedTrack(pContext, pTrackId, pCount, pFlags, pKeys, static_cast<const FtkColor*>(pValues), pNode);
      return;
    case FOV_TRACK_TAG:
    case ROLL_TRACK_TAG:
    case HOT_TRACK_TAG:
    case FALL_TRACK_TAG:
      AddTypedTrack(pContext, pTrackId, pCount, pFlags, pKeys, static_cast<const float*>(pValues), pNode);
      return;
    case MORPH_TRACK_TAG:
      AddTypedTrack(pContext, pTrackId, pCount, pFlags, pKeys, static_cast<const FtkMorphName*>(pValues), pNode);
      return;
    case HIDE_TRACK_TAG:
      // The value type is spelled out because a bare nullptr gives the template nothing to deduce
      // it from.
      AddTypedTrack<uint8_t>(pContext, pTrackId, pCount, pFlags, pKeys, nullptr, pNode);
      return;
    default:
      FtkPushError(pContext, ERR_INVALID_ARG);
      return;
  }
}

// This and the next two wrappers fix the track id and give the values their real type, so that the
// compiler catches a mismatch FtkAddTrack would let through.
void FtkAddPosTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkPoint* pPoints, FtkChunk* pNode) {
  FtkAddTrack(pContext, POS_TRACK_TAG, pCount, pFlags, pKeys, pPoints, pNode);
}

void FtkAddColTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkColor* pColors, FtkChunk* pNode) {
  FtkAddTrack(pContext, COL_TRACK_TAG, pCount, pFlags, pKeys, pColors, pNode);
}

void FtkAddRollTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                     const float* pValues, FtkChunk* pNode) {
  FtkAddTrack(pContext, ROLL_TRACK_TAG, pCount, pFlags, pKeys, pValues, pNode);
}

FtkChunk* FtkAddTargetNode(FtkContext& pContext, const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                           const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName, uint16_t pFlags1,
                           uint16_t pFlags2, bool pCameraTarget, FtkChunk* pKeyframer) {
  FtkChunk* lNode = FtkAddChildOfType(pContext, pCameraTarget ? TARGET_NODE_TAG : L_TARGET_NODE_TAG, pKeyframer);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkFillTargetNode(pContext, pParent, pCount, pTrackFlags, pKeys, pPoints, pName, pFlags1, pFlags2, lNode);
  // Null here stands for a pending error; the node already added stays under pKeyframer with
  // whatever it received.
  return FtkIsErrorPending(pContext) ? nullptr : lNode;
}

// Adds chunks without looking for existing ones, so pNode should be new or just cleared. With
// pCount 0 the node gets its id and header but no position track.
void FtkFillTargetNode(FtkContext& pContext, const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                       const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName, uint16_t pFlags1,
                       uint16_t pFlags2, FtkChunk* pNode) {
  FtkAddNodeIdChunk(pContext, pNode);
  if (FtkIsErrorPending(pContext)) return;
  FtkAddNodeHeader(pContext, pName, pFlags1, pFlags2, pParent, pNode);
  if (FtkIsErrorPending(pContext)) return;
  FtkAddPosTrack(pContext, pCount, pTrackFlags, pKeys, pPoints, pNode);
}

void FtkFindNodeChunk(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                      FtkChunk** pNode) {
  if (!pDatabase || !pName || !pNode) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pNode = nullptr;
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, KFDATA, &lKeyframer);
  if (!lKeyframer) return;
  FtkChunk* lNode = nullptr;
  FtkFindChunk(pContext, lKeyframer, pTagId, &lNode);
  // Nodes of other tags may lie between the matches, so the walk goes over all following siblings
  // and skips those. It reads the tree itself and does not depend on the node list being up to
  // date.
  for (; lNode; lNode = lNode->mNext) {
    if (lNode->mId != pTagId) continue;
    FtkChunk* lHeaderChunk = nullptr;
    FtkFindNextChunk(pContext, lNode->mChildren, NODE_HDR, &lHeaderChunk);
    if (!lHeaderChunk) continue;
    FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(pContext, lHeaderChunk));
    if (FtkIsErrorPending(pContext)) return;
    // The comparison is exact, case included, and the first match wins when names repeat.
    if (lHeader && lHeader->mObjectName && std::strcmp(lHeader->mObjectName, pName) == 0) {
      *pNode = lNode;
      return;
    }
  }
}

void FtkClearExistingNode(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                          FtkChunk** pXData) {
  if (!pDatabase || !pName || !pXData) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkNameEntry* lEntry = FtkFindKeyframerNode(pContext, pDatabase, pName, pTagId);
  // When there is no such node, or it has no XDATA_SECTION, *pXData is not written, so the caller
  // should set it to null beforehand.
  if (FtkIsErrorPending(pContext) || !lEntry) return;
  FtkChunk* lNode = lEntry->mChunk;
  FtkChunk* lXData = nullptr;
  FtkFindChunk(pContext, lNode, XDATA_SECTION, &lXData);
  if (lXData) {
    // The copy has to come before the node is cleared, as the section lies inside it. If copying
    // fails, the node is left as it was.
    FtkCopyChunkTree(pContext, lXData, pXData);
    if (FtkIsErrorPending(pContext)) return;
  }
  FtkClearChunk(pContext, lNode);
  // The node has lost the header its list entry took its name from, so the list must be rebuilt
  // from the tree.
  FtkMarkKeyframerNodeListDirty(pContext, pDatabase);
}

uint32_t FtkCountNodesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return 0;
  }
  // With an index the count is just the number of positions. Null also covers tags the index does
  // not hold, which the loop below counts one by one.
  if (const std::vector<uint32_t>* lPositions = FtkListedNodesOfTag(pContext, pDatabase, pTagId)) {
    return static_cast<uint32_t>(lPositions->size());
  }
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mNodeList) return 0;
  uint32_t lCount = 0;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (lEntry.mChunk && lEntry.mChunk->mId == pTagId) ++lCount;
  }
  return lCount;
}

void FtkGetNodeNamesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId, FtkStringList** pList) {
  if (!pDatabase || !pList) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Made before the node list is looked at, so a database without nodes yields an empty list.
  FtkInitStringList(pContext, pList, 0);
  if (FtkIsErrorPending(pContext)) return;
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mNodeList) return;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    // Entries without a name are skipped, so the result can be shorter than the count
    // FtkCountNodesOfTag gives for the same tag.
    if (!lEntry.mChunk || lEntry.mChunk->mId != pTagId || !lEntry.mName) continue;
    FtkAddToStringList(pContext, *pList, lEntry.mName);
    if (FtkIsErrorPending(pContext)) return;
  }
}

}  // namespace zevude_2006_11_1
