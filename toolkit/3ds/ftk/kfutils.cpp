#include "3ds/ftk/kfutils.h"

#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

template <typename Value>
void AddTypedTrack(uint32_t pTrackId, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                   const Value* pValues, FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkTrack<Value>* lTrack = static_cast<FtkTrack<Value>*>(FtkNewChunkWithData(&lChunk, pTrackId));
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lTrack->mHeader = FtkTrackHeader{pFlags, 0, 0, pCount};
  lTrack->mKeys = static_cast<FtkKeyHeader*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(FtkKeyHeader)));
  if (lTrack->mKeys) std::memcpy(lTrack->mKeys, pKeys, pCount * sizeof(FtkKeyHeader));
  bool lValuesOk = true;
  if (pValues) {
    lTrack->mValues = static_cast<Value*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(Value)));
    if (lTrack->mValues) std::memcpy(lTrack->mValues, pValues, pCount * sizeof(Value));
    lValuesOk = lTrack->mValues != nullptr;
  }
  if (!lTrack->mKeys || !lValuesOk) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(ERR_NO_MEM);
    return;
  }
  FtkAddChildChunkSorted(pNode, lChunk);
}

}  // namespace

bool FtkCheckDatabaseRoot(const FtkDatabase* pDatabase, int32_t pNoRootError) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return false;
  }
  if (!pDatabase->mRoot) {
    FtkPushError(pNoRootError);
    return false;
  }
  return true;
}

bool FtkIsMeshOrProjectRoot(const FtkChunk* pRoot) {
  return pRoot && (pRoot->mId == M3DMAGIC || pRoot->mId == CMAGIC);
}

FtkChunk* FtkFindOrAddChunk(FtkChunk* pParent, uint32_t pId) {
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pParent, pId, &lChunk);
  if (lChunk) return lChunk;
  return FtkAddChildOfType(pId, pParent);
}

void* FtkFindOrAddChunkData(FtkChunk* pParent, uint32_t pId, bool* pCreated) {
  *pCreated = false;
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pParent, pId, &lChunk);
  void* lData = lChunk ? FtkReadChunkData(lChunk) : nullptr;
  if (FtkIsErrorPending() || lData) return lData;
  if (!lChunk) {
    lChunk = FtkAddChildOfType(pId, pParent);
    if (FtkIsErrorPending()) return nullptr;
  }
  lData = FtkInitChunkData(lChunk);
  *pCreated = lData != nullptr;
  return lData;
}

void FtkReplaceLongChunk(FtkChunk* pParent, uint32_t pId, uint32_t pValue) {
  FtkChunk* lChunk = nullptr;
  FtkReplaceChildChunk(pParent, pId, &lChunk);
  if (FtkIsErrorPending()) return;
  FtkLongRecord* lRecord = static_cast<FtkLongRecord*>(FtkInitChunkData(lChunk));
  if (lRecord) lRecord->mValue = pValue;
}

// --- Version stamps ---

void FtkSetDatabaseVersion(FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  switch (FtkGetDatabaseType(pDatabase)) {
    case FTK_DATABASE_MESH_FILE:
      FtkSetM3dVersion(pDatabase, pVersion);
      if (FtkIsErrorPending()) return;
      [[fallthrough]];
    case FTK_DATABASE_PROJECT_FILE:
      FtkSetMeshVersion(pDatabase, pVersion);
      if (FtkIsErrorPending()) return;
      FtkSetKeyframerRevision(pDatabase, pVersion);
      return;
    default:
      return;
  }
}

void FtkSetM3dVersion(FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATA)) return;
  if (pDatabase->mRoot->mId != M3DMAGIC) return;
  FtkReplaceLongChunk(pDatabase->mRoot, M3D_VERSION, pVersion + 1);
}

void FtkSetMeshVersion(FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATA)) return;
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) return;
  FtkChunk* lData = FtkFindOrAddChunk(pDatabase->mRoot, MDATA);
  if (FtkIsErrorPending()) return;
  FtkReplaceLongChunk(lData, MESH_VERSION, pVersion + 1);
}

void FtkSetKeyframerRevision(FtkDatabase* pDatabase, uint32_t pVersion) {
  if (!FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) return;
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) return;
  FtkChunk* lKeyframer = FtkFindOrAddChunk(pDatabase->mRoot, KFDATA);
  if (FtkIsErrorPending()) return;
  bool lCreated = false;
  FtkKfHdr* lHeader = static_cast<FtkKfHdr*>(FtkFindOrAddChunkData(lKeyframer, KFHDR, &lCreated));
  if (FtkIsErrorPending() || !lHeader) return;
  if (lCreated) {
    lHeader->mAnimLength = 30;
    lHeader->mFileName = FtkStrDup("");
    if (!lHeader->mFileName) {
      FtkPushError(ERR_NO_MEM);
      return;
    }
  }
  static const uint16_t kRevisions[4] = {1, 2, 5, 6};
  if (pVersion < 4) lHeader->mRevision = kRevisions[pVersion];
}

// --- Nodes ---

void FtkGetKeyframerChunk(FtkChunk* pRoot, FtkChunk** pKeyframer) {
  if (!pRoot || !pKeyframer) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkFindNextChunk(pRoot->mChildren, KFDATA, pKeyframer);
  if (!*pKeyframer) *pKeyframer = FtkAddChildOfType(KFDATA, pRoot);
}

FtkChunk* FtkAddChildOfType(uint32_t pId, FtkChunk* pParent) {
  if (!pParent) {
    FtkPushError(ERR_INVALID_ARG);
    return nullptr;
  }
  FtkChunk* lChunk = nullptr;
  FtkNewChunkOfType(&lChunk, pId);
  if (FtkIsErrorPending()) return nullptr;
  FtkAddChildChunkSorted(pParent, lChunk);
  return lChunk;
}

void FtkAddNodeIdChunk(FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(FtkNewChunkWithData(&lChunk, NODE_ID));
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lId->mValue = 0xFFFF;
  FtkAddChildChunkSorted(pNode, lChunk);
}

void FtkAddNodeHeader(const char* pName, uint16_t pFlags1, uint16_t pFlags2, const char* pParent,
                      FtkChunk* pNode) {
  FtkChunk* lChunk = nullptr;
  FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkNewChunkWithData(&lChunk, NODE_HDR));
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lHeader->mObjectName = FtkStrDup(pName ? pName : "");
  lHeader->mFlags1 = pFlags1;
  lHeader->mFlags2 = pFlags2;
  lHeader->mParentIndex = -1;
  if (!lHeader->mObjectName) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(ERR_NO_MEM);
    return;
  }
  FtkAddChildChunkSorted(pNode, lChunk);
  if (FtkIsErrorPending()) return;
  FtkAddParentName(lChunk, pParent);
}

void FtkAddParentName(FtkChunk* pChunk, const char* pText) {
  if (!pText) return;
  FtkChunk* lChunk = nullptr;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkNewChunkWithData(&lChunk, PARENT_NAME));
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lChunk);
    return;
  }
  lName->mText = FtkStrDup(pText);
  if (!lName->mText) {
    FtkFreeChunkTree(&lChunk);
    FtkPushError(ERR_NO_MEM);
    return;
  }
  FtkAddChildChunkSorted(pChunk, lChunk);
}

void FtkReadParentName(FtkChunk* pChunk, char* pBuffer, uint32_t pSize) {
  if (!pBuffer || pSize == 0) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pBuffer[0] = 0;
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pChunk, PARENT_NAME, &lChunk);
  if (!lChunk) return;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(lChunk->mData);
  if (!lName || !lName->mText || !lName->mText[0]) return;
  std::strncpy(pBuffer, lName->mText, pSize - 1);
  pBuffer[pSize - 1] = 0;
}

// --- Tracks ---

void FtkAddTrack(uint32_t pTrackId, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                 const void* pValues, FtkChunk* pNode) {
  if (!pNode) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (pCount == 0 || !pKeys || (pTrackId != HIDE_TRACK_TAG && !pValues)) return;
  switch (pTrackId) {
    case POS_TRACK_TAG:
    case SCL_TRACK_TAG:
      AddTypedTrack(pTrackId, pCount, pFlags, pKeys, static_cast<const FtkPoint*>(pValues), pNode);
      return;
    case ROT_TRACK_TAG:
      AddTypedTrack(pTrackId, pCount, pFlags, pKeys, static_cast<const FtkRotKey*>(pValues), pNode);
      return;
    case COL_TRACK_TAG:
      AddTypedTrack(pTrackId, pCount, pFlags, pKeys, static_cast<const FtkColor*>(pValues), pNode);
      return;
    case FOV_TRACK_TAG:
    case ROLL_TRACK_TAG:
    case HOT_TRACK_TAG:
    case FALL_TRACK_TAG:
      AddTypedTrack(pTrackId, pCount, pFlags, pKeys, static_cast<const float*>(pValues), pNode);
      return;
    case MORPH_TRACK_TAG:
      AddTypedTrack(pTrackId, pCount, pFlags, pKeys, static_cast<const FtkMorphName*>(pValues),
                    pNode);
      return;
    case HIDE_TRACK_TAG:
      AddTypedTrack<uint8_t>(pTrackId, pCount, pFlags, pKeys, nullptr, pNode);
      return;
    default:
      FtkPushError(ERR_INVALID_ARG);
      return;
  }
}

void FtkAddPosTrack(uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkPoint* pPoints, FtkChunk* pNode) {
  FtkAddTrack(POS_TRACK_TAG, pCount, pFlags, pKeys, pPoints, pNode);
}

void FtkAddColTrack(uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkColor* pColors, FtkChunk* pNode) {
  FtkAddTrack(COL_TRACK_TAG, pCount, pFlags, pKeys, pColors, pNode);
}

void FtkAddRollTrack(uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                     const float* pValues, FtkChunk* pNode) {
  FtkAddTrack(ROLL_TRACK_TAG, pCount, pFlags, pKeys, pValues, pNode);
}

FtkChunk* FtkAddTargetNode(const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                           const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName,
                           uint16_t pFlags1, uint16_t pFlags2, bool pCameraTarget,
                           FtkChunk* pKeyframer) {
  FtkChunk* lNode =
      FtkAddChildOfType(pCameraTarget ? TARGET_NODE_TAG : L_TARGET_NODE_TAG, pKeyframer);
  if (FtkIsErrorPending()) return nullptr;
  FtkFillTargetNode(pParent, pCount, pTrackFlags, pKeys, pPoints, pName, pFlags1, pFlags2, lNode);
  return FtkIsErrorPending() ? nullptr : lNode;
}

void FtkFillTargetNode(const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                       const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName,
                       uint16_t pFlags1, uint16_t pFlags2, FtkChunk* pNode) {
  FtkAddNodeIdChunk(pNode);
  if (FtkIsErrorPending()) return;
  FtkAddNodeHeader(pName, pFlags1, pFlags2, pParent, pNode);
  if (FtkIsErrorPending()) return;
  FtkAddPosTrack(pCount, pTrackFlags, pKeys, pPoints, pNode);
}

void FtkFindNodeChunk(FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                      FtkChunk** pNode) {
  if (!pDatabase || !pName || !pNode) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pNode = nullptr;
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pDatabase->mRoot, KFDATA, &lKeyframer);
  if (!lKeyframer) return;
  FtkChunk* lNode = nullptr;
  FtkFindChunk(lKeyframer, pTagId, &lNode);
  for (; lNode; lNode = lNode->mNext) {
    if (lNode->mId != pTagId) continue;
    FtkChunk* lHeaderChunk = nullptr;
    FtkFindNextChunk(lNode->mChildren, NODE_HDR, &lHeaderChunk);
    if (!lHeaderChunk) continue;
    FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(lHeaderChunk));
    if (FtkIsErrorPending()) return;
    if (lHeader && lHeader->mObjectName && std::strcmp(lHeader->mObjectName, pName) == 0) {
      *pNode = lNode;
      return;
    }
  }
}

void FtkClearExistingNode(FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                          FtkChunk** pXData) {
  if (!pDatabase || !pName || !pXData) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkNameEntry* lEntry = FtkFindKeyframerNode(pDatabase, pName, pTagId);
  if (FtkIsErrorPending() || !lEntry) return;
  FtkChunk* lNode = lEntry->mChunk;
  FtkChunk* lXData = nullptr;
  FtkFindChunk(lNode, XDATA_SECTION, &lXData);
  if (lXData) {
    FtkCopyChunkTree(lXData, pXData);
    if (FtkIsErrorPending()) return;
  }
  FtkClearChunk(lNode);
  FtkMarkKeyframerNodeListDirty(pDatabase);
}

uint32_t FtkCountNodesOfTag(FtkDatabase* pDatabase, uint32_t pTagId) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return 0;
  }
  if (const std::vector<uint32_t>* lPositions = FtkListedNodesOfTag(pDatabase, pTagId)) {
    return static_cast<uint32_t>(lPositions->size());
  }
  FtkUpdateKeyframerNodeList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mNodeList) return 0;
  uint32_t lCount = 0;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (lEntry.mChunk && lEntry.mChunk->mId == pTagId) ++lCount;
  }
  return lCount;
}

void FtkGetNodeNamesOfTag(FtkDatabase* pDatabase, uint32_t pTagId, FtkStringList** pList) {
  if (!pDatabase || !pList) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkInitStringList(pList, 0);
  if (FtkIsErrorPending()) return;
  FtkUpdateKeyframerNodeList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mNodeList) return;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (!lEntry.mChunk || lEntry.mChunk->mId != pTagId || !lEntry.mName) continue;
    FtkAddToStringList(*pList, lEntry.mName);
    if (FtkIsErrorPending()) return;
  }
}

}  // namespace zevude_2006_11_1
