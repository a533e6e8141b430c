#ifndef ZEVUDE_3DS_FTKOBJECTS_INTERNAL_MOTIONTRACKS_H
#define ZEVUDE_3DS_FTKOBJECTS_INTERNAL_MOTIONTRACKS_H

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/motion3ds.h"

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace zevude_2006_11_1 {

// Track handling shared by the motion modules.

template <typename Value>
constexpr bool kFtkTrackHasValues = !std::is_same<Value, uint8_t>::value;

// Frees the track's arrays; its count and flags become 0.
template <typename Value>
void FtkClearMotionTrack(FtkMotionTrack<Value>* pTrack) {
  FtkFree(pTrack->mKeys);
  FtkFree(pTrack->mValues);
  *pTrack = FtkMotionTrack<Value>{0, 0, nullptr, nullptr};
}

// For a count other than 0: flags 0, pCount zeroed key headers and pCount
// values of pDefault in place of the old arrays. A count of 0 leaves the
// track as it was. False (ERR_NO_MEM) when memory runs out.
template <typename Value>
bool FtkInitMotionTrack(FtkContext& pContext, FtkMotionTrack<Value>* pTrack, uint32_t pCount, const Value& pDefault) {
  if (pCount == 0) return true;
  FtkClearMotionTrack(pTrack);
  pTrack->mKeys = static_cast<FtkKeyHeader*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(FtkKeyHeader)));
  if (kFtkTrackHasValues<Value>) {
    pTrack->mValues = static_cast<Value*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(Value)));
  }
  if (!pTrack->mKeys || (kFtkTrackHasValues<Value> && !pTrack->mValues)) {
    FtkClearMotionTrack(pTrack);
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  for (uint32_t i = 0; kFtkTrackHasValues<Value> && i < pCount; ++i) pTrack->mValues[i] = pDefault;
  pTrack->mKeyCount = pCount;
  return true;
}

// The first track chunk of pId found depth-first in pNode, or null.
inline FtkChunk* FtkFindTrackChunk(FtkContext& pContext, FtkChunk* pNode, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  if (pNode) FtkFindChunk(pContext, pNode, pId, &lFound);
  return lFound;
}

// The key count of the track chunk (its record loaded), 0 without one.
template <typename Value>
uint32_t FtkTrackChunkKeyCount(FtkContext& pContext, FtkChunk* pChunk) {
  if (!pChunk) return 0;
  FtkTrack<Value>* lTrack = static_cast<FtkTrack<Value>*>(FtkReadChunkData(pContext, pChunk));
  return lTrack && !FtkIsErrorPending(pContext) ? lTrack->mHeader.mKeyCount : 0;
}

// Copies flags, key headers and values of the track chunk into pTrack (sized
// already by its Init to the chunk's key count).
template <typename Value>
void FtkCopyTrackFromChunk(FtkContext& pContext, FtkChunk* pChunk, FtkMotionTrack<Value>* pTrack) {
  if (!pChunk || pTrack->mKeyCount == 0) return;
  FtkTrack<Value>* lTrack = static_cast<FtkTrack<Value>*>(FtkReadChunkData(pContext, pChunk));
  if (FtkIsErrorPending(pContext) || !lTrack || lTrack->mHeader.mKeyCount != pTrack->mKeyCount) return;
  pTrack->mFlags = lTrack->mHeader.mFlags;
  std::memcpy(pTrack->mKeys, lTrack->mKeys, sizeof(FtkKeyHeader) * pTrack->mKeyCount);
  if (kFtkTrackHasValues<Value>) {
    std::memcpy(pTrack->mValues, lTrack->mValues, sizeof(Value) * pTrack->mKeyCount);
  }
}

// Takes the arrays of the track chunk's record into pTrack (a missing chunk
// gives an empty track).
template <typename Value>
void FtkTakeTrackFromChunk(FtkContext& pContext, FtkChunk* pChunk, FtkMotionTrack<Value>* pTrack) {
  FtkClearMotionTrack(pTrack);
  if (!pChunk) return;
  FtkTrack<Value>* lTrack = static_cast<FtkTrack<Value>*>(FtkReadChunkData(pContext, pChunk));
  if (FtkIsErrorPending(pContext) || !lTrack) return;
  pTrack->mKeyCount = lTrack->mHeader.mKeyCount;
  pTrack->mFlags = lTrack->mHeader.mFlags;
  pTrack->mKeys = lTrack->mKeys;
  pTrack->mValues = lTrack->mValues;
  lTrack->mKeys = nullptr;
  lTrack->mValues = nullptr;
  lTrack->mHeader.mKeyCount = 0;
}

// Adds the track chunk of pId under pNode when the track has keys (and
// values, unless it is a hide track).
template <typename Value>
void FtkPutMotionTrack(FtkContext& pContext, FtkChunk* pNode, uint32_t pId, const FtkMotionTrack<Value>& pTrack) {
  if (pTrack.mKeyCount == 0 || !pTrack.mKeys || (kFtkTrackHasValues<Value> && !pTrack.mValues)) return;
  FtkAddTrack(pContext, pId, pTrack.mKeyCount, pTrack.mFlags, pTrack.mKeys, pTrack.mValues, pNode);
}

// FtkPutMotionTrack, the chunk's record taking the track's arrays instead of
// copies of them (pId must be a track id of Value's kind): the track is left
// without keys, whether the chunk could be made or not.
template <typename Value>
void FtkPutMotionTrackTaking(FtkContext& pContext, FtkChunk* pNode, uint32_t pId, FtkMotionTrack<Value>& pTrack) {
  if (pTrack.mKeyCount == 0 || !pTrack.mKeys || (kFtkTrackHasValues<Value> && !pTrack.mValues)) return;
  FtkChunk* lChunk = nullptr;
  FtkTrack<Value>* lRecord = static_cast<FtkTrack<Value>*>(FtkNewChunkWithData(pContext, &lChunk, pId));
  if (FtkIsErrorPending(pContext) || !lRecord) {
    FtkFreeChunkTree(&lChunk);
    FtkClearMotionTrack(&pTrack);
    return;
  }
  lRecord->mHeader = FtkTrackHeader{pTrack.mFlags, 0, 0, pTrack.mKeyCount};
  lRecord->mKeys = pTrack.mKeys;
  lRecord->mValues = kFtkTrackHasValues<Value> ? pTrack.mValues : nullptr;
  pTrack.mKeys = nullptr;
  if (kFtkTrackHasValues<Value>) pTrack.mValues = nullptr;
  FtkClearMotionTrack(&pTrack);
  FtkAddChildChunkSorted(pContext, pNode, lChunk);
}

// Fills the node header part from the node's NODE_HDR (first found depth
// first) and its PARENT_NAME. ERR_UNFOUND_CHUNK without NODE_HDR.
void FtkReadMotionNode(FtkContext& pContext, FtkChunk* pNode, FtkMotionNode* pPart);
// The target part's parent and flags from the target node (flags 0 and no
// parent without one).
void FtkReadMotionTarget(FtkContext& pContext, FtkChunk* pTarget, FtkMotionTarget* pPart);

// The checks and first steps of every motion Put: KFDATA (found or created)
// in *pKeyframer; each node of pTags named pName cleared, its XDATA_SECTION
// kept in the matching pXData slot. False on failure.
bool FtkStartMotionPut(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, const uint32_t* pTags,
                       int pTagCount, FtkChunk** pXData, FtkChunk** pKeyframer);
// Adds the main node of pTag with NODE_ID and NODE_HDR under pKeyframer,
// the KFDATA of pDatabase.
FtkChunk* FtkAddMotionNode(FtkContext& pContext, FtkDatabase* pDatabase, FtkChunk* pKeyframer, uint32_t pTag,
                           const FtkMotionNode& pPart);
// Adds a target node (TARGET_NODE_TAG when pCamera, else L_TARGET_NODE_TAG)
// when it has position keys, as FtkAddTargetNode does.
FtkChunk* FtkAddMotionTarget(FtkContext& pContext, FtkDatabase* pDatabase, FtkChunk* pKeyframer, const char* pName,
                             const FtkMotionTarget& pTarget, bool pCamera);
// Appends pXData (when not null) as the last child of pNode; frees it when
// pNode is null.
void FtkAppendSavedXData(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pXData);

// Reads the node of pTag named after the pIndex-th name of that tag, with its
// target node of pTargetTag (0: none); pRead gets the node and the target.
// ERR_INVALID_ARG for a null database or record.
template <typename Read>
void FtkGetMotionByIndex(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, uint32_t pTag,
                         uint32_t pTargetTag, bool pTargetRequired, Read pRead) {
  FtkStringList* lNames = nullptr;
  FtkGetNodeNamesOfTag(pContext, pDatabase, pTag, &lNames);
  if (!FtkIsErrorPending(pContext) && lNames && pIndex < lNames->mCount) {
    const char* lName = lNames->mStrings[pIndex];
    FtkChunk* lNode = nullptr;
    FtkChunk* lTarget = nullptr;
    FtkFindNodeChunk(pContext, pDatabase, lName, pTag, &lNode);
    if (!FtkIsErrorPending(pContext) && pTargetTag) FtkFindNodeChunk(pContext, pDatabase, lName, pTargetTag, &lTarget);
    if (!FtkIsErrorPending(pContext) && lNode && (lTarget || !pTargetRequired)) pRead(lNode, lTarget);
  }
  if (lNames) FtkReleaseStringList(pContext, &lNames);
}

// Records loaded for a look-up, dropped again at the end of the scope when
// their file is still open (those loaded before are kept).
class FtkScopedRecords {
 public:
  explicit FtkScopedRecords(FtkContext& pContext) : mContext(pContext) {}
  ~FtkScopedRecords() {
    for (const auto& lEntry : mChunks) {
      if (!lEntry.second) FtkReleaseFileChunkData(mContext, lEntry.first);
    }
  }
  FtkScopedRecords(const FtkScopedRecords&) = delete;
  FtkScopedRecords& operator=(const FtkScopedRecords&) = delete;
  // Remembers pChunk (null ignored) and gives it back.
  FtkChunk* Keep(FtkChunk* pChunk) {
    if (pChunk) mChunks.emplace_back(pChunk, pChunk->mData != nullptr);
    return pChunk;
  }

 private:
  FtkContext& mContext;
  std::vector<std::pair<FtkChunk*, bool>> mChunks;
};

// Reads a node and its target node (null: none) into *pMotion. pVisit(record,
// f) calls f(track id, track) for each track of the node; pInit(pMotion,
// counts, target count) sizes the record (allocating it when null); pTarget
// gives the record's target part (null for records without one). The old keys
// of the record are freed first. ERR_INVALID_ARG, ERR_UNFOUND_CHUNK.
template <typename Motion, typename Visit, typename Init, typename TargetOf>
void FtkReadMotion(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pTarget, Motion** pMotion, Visit pVisit, Init pInit,
                   TargetOf pTargetOf) {
  if (!pNode || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkScopedRecords lLoaded(pContext);
  std::vector<FtkChunk*> lChunks;
  std::vector<uint32_t> lCounts;
  Motion lProbe{};
  pVisit(&lProbe, [&](uint32_t pId, auto& pTrack) {
    using Value = std::remove_pointer_t<decltype(pTrack.mValues)>;
    lChunks.push_back(lLoaded.Keep(FtkFindTrackChunk(pContext, pNode, pId)));
    lCounts.push_back(FtkTrackChunkKeyCount<Value>(pContext, lChunks.back()));
  });
  FtkChunk* lTargetChunk = lLoaded.Keep(FtkFindTrackChunk(pContext, pTarget, POS_TRACK_TAG));
  uint32_t lTargetCount = FtkTrackChunkKeyCount<FtkPoint>(pContext, lTargetChunk);
  if (FtkIsErrorPending(pContext)) return;
  if (*pMotion) {
    pVisit(*pMotion, [](uint32_t, auto& pTrack) { FtkClearMotionTrack(&pTrack); });
    if (FtkMotionTarget* lPart = pTargetOf(*pMotion)) FtkClearMotionTrack(&lPart->mPosition);
  }
  pInit(pMotion, lCounts.data(), lTargetCount);
  if (FtkIsErrorPending(pContext)) return;
  Motion* lMotion = *pMotion;
  FtkReadMotionNode(pContext, pNode, &lMotion->mNode);
  FtkMotionTarget* lPart = pTargetOf(lMotion);
  if (lPart && !FtkIsErrorPending(pContext)) FtkReadMotionTarget(pContext, pTarget, lPart);
  size_t lIndex = 0;
  pVisit(lMotion, [&](uint32_t, auto& pTrack) {
    if (!FtkIsErrorPending(pContext)) FtkCopyTrackFromChunk(pContext, lChunks[lIndex], &pTrack);
    ++lIndex;
  });
  if (lPart && !FtkIsErrorPending(pContext)) FtkCopyTrackFromChunk(pContext, lTargetChunk, &lPart->mPosition);
}

// Writes a motion record: replaces the nodes of pTag (and pTargetTag when the
// record has a target part) named pListedName, adds the target node (camera
// target when pTargetTag is TARGET_NODE_TAG), the main node, pExtra(node) for
// children before the tracks, the tracks with keys, and the saved extra data.
// The caller has checked the arguments and the database. With pTake the
// track chunks take the record's track arrays (FtkPutMotionTrackTaking).
template <typename Motion, typename Visit, typename Extra>
void FtkPutMotion(FtkContext& pContext, FtkDatabase* pDatabase, const Motion* pMotion, const char* pListedName,
                  uint32_t pTag, uint32_t pTargetTag, const FtkMotionTarget* pTarget, Visit pVisit, Extra pExtra,
                  bool pTake = false) {
  char lName[sizeof(pMotion->mNode.mName)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  const uint32_t lTags[2] = {pTargetTag, pTag};
  const int lFirst = pTarget ? 0 : 1;
  FtkChunk* lXData[2] = {nullptr, nullptr};
  FtkChunk* lKeyframer = nullptr;
  FtkChunk* lTarget = nullptr;
  FtkChunk* lNode = nullptr;
  if (FtkStartMotionPut(pContext, pDatabase, pListedName, lTags + lFirst, 2 - lFirst, lXData + lFirst, &lKeyframer)) {
    if (pTarget) {
      lTarget = FtkAddMotionTarget(pContext, pDatabase, lKeyframer, lName, *pTarget, pTargetTag == TARGET_NODE_TAG);
    }
    if (!FtkIsErrorPending(pContext)) lNode = FtkAddMotionNode(pContext, pDatabase, lKeyframer, pTag, pMotion->mNode);
    if (lNode && !FtkIsErrorPending(pContext)) pExtra(lNode);
    pVisit(const_cast<Motion*>(pMotion), [&](uint32_t pId, auto& pTrack) {
      if (!lNode || FtkIsErrorPending(pContext)) return;
      if (pTake) {
        FtkPutMotionTrackTaking(pContext, lNode, pId, pTrack);
      } else {
        FtkPutMotionTrack(pContext, lNode, pId, pTrack);
      }
    });
  }
  FtkAppendSavedXData(pContext, lNode, lXData[1]);
  FtkAppendSavedXData(pContext, lTarget, lXData[0]);
  if (FtkIsErrorPending(pContext)) FtkStopListGrowth(pDatabase, FtkList::Nodes);
}

}  // namespace zevude_2006_11_1

#endif
