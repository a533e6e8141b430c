/*
 * Moves the motion of keyframer object nodes between chunk trees and FtkObjectMotion records,
 * which own their key and value arrays. A read works on a private copy of the node, so that track
 * arrays can be moved out of it into the record. A put checks its arguments, builds the listed
 * name and leaves the node building to FtkPutMotion, which calls back for the chunks that go
 * before the tracks. Init, release, read and put all reach the five tracks in the same order.
 */
#include "3ds/ftkobjects/3dsobjm.h"

#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

#include <cstring>
#include <string>

namespace zevude_2006_11_1 {

namespace {

// Pairs each track with its chunk id, so clearing, reading and writing cover the same set. The
// tracks differ in value type, so pVisit must be generic; a track left out here would be leaked on
// release and lost on read and put.
template <typename Visit>
void VisitTracks(FtkObjectMotion* pMotion, Visit&& pVisit) {
  pVisit(POS_TRACK_TAG, pMotion->mPosition);
  pVisit(ROT_TRACK_TAG, pMotion->mRotation);
  pVisit(SCL_TRACK_TAG, pMotion->mScale);
  pVisit(MORPH_TRACK_TAG, pMotion->mMorph);
  pVisit(HIDE_TRACK_TAG, pMotion->mHide);
}

void ClearTracks(FtkObjectMotion* pMotion) {
  VisitTracks(pMotion, [](uint32_t, auto& pTrack) { FtkClearMotionTrack(&pTrack); });
}

// The record of the first chunk of pId in pNode, or null.
template <typename T>
T* FindRecord(FtkContext& pContext, FtkChunk* pNode, uint32_t pId) {
  // The cast is unchecked, so T must be the record type of pId. The record belongs to its chunk:
  // callers copy what they need before the tree is freed. With an error pending the result is
  // null, so later fields fall back to zero.
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pContext, pNode, pId, &lChunk);
  void* lRecord = lChunk ? FtkReadChunkData(pContext, lChunk) : nullptr;
  return FtkIsErrorPending(pContext) ? nullptr : static_cast<T*>(lRecord);
}

}  // namespace

void FtkInitObjectMotion(FtkContext& pContext, FtkObjectMotion** pMotion, uint32_t pPositionKeys,
                         uint32_t pRotationKeys, uint32_t pScaleKeys, uint32_t pMorphKeys, uint32_t pHideKeys) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pContext, pMotion, &lCreated)) return;
  // Only a new record gets 24; one that already exists keeps its angle when it is sized again.
  if (lCreated) (*pMotion)->mMorphSmooth = 24.0f;
  FtkObjectMotion* lMotion = *pMotion;
  FtkMorphName lMorph{};
  lMorph.mName[0] = ' ';
  // The chain stops at the first track that runs out of memory; the record then stays allocated,
  // with the earlier tracks sized, and still has to be released. Counts 2, 0, 0, 0, 0 on an
  // existing record give two positions of (0, 0, 0) and leave the other tracks as they were.
  if (FtkInitMotionTrack(pContext, &lMotion->mPosition, pPositionKeys, FtkPoint{0, 0, 0}) &&
      FtkInitMotionTrack(pContext, &lMotion->mRotation, pRotationKeys, FtkRotKey{0, 0, 0, 1}) &&
      FtkInitMotionTrack(pContext, &lMotion->mScale, pScaleKeys, FtkPoint{1, 1, 1}) &&
      FtkInitMotionTrack(pContext, &lMotion->mMorph, pMorphKeys, lMorph)) {
    FtkInitMotionTrack(pContext, &lMotion->mHide, pHideKeys, uint8_t{0});
  }
}

void FtkReleaseObjectMotion(FtkObjectMotion** pMotion) {
  if (!pMotion || !*pMotion) return;
  // The track arrays are separate allocations, so they go before the record that points to them.
  ClearTracks(*pMotion);
  FtkFree(*pMotion);
  *pMotion = nullptr;
}

uint32_t FtkGetObjectMotionCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountNodesOfTag(pContext, pDatabase, OBJECT_NODE_TAG);
}

void FtkReadObjectMotion(FtkContext& pContext, FtkChunk* pNode, FtkObjectMotion** pMotion) {
  if (!pNode || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (pNode->mId != OBJECT_NODE_TAG) {
    FtkPushError(pContext, ERR_WRONG_OBJECT);
    return;
  }
  // Taking a track empties the chunk record it comes from. Working on a copy leaves the caller's
  // node with its keys. If the copy fails, *pMotion is neither allocated nor changed.
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(pContext, pNode, &lCopy);
  if (!FtkIsErrorPending(pContext)) FtkEnsureRecord(pContext, pMotion);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lCopy);
    return;
  }
  FtkObjectMotion* lMotion = *pMotion;
  // The old keys go now because the visit below skips its tracks once an error is pending, which
  // would otherwise leave stale keys beside new header fields.
  ClearTracks(lMotion);
  FtkReadMotionNode(pContext, lCopy, &lMotion->mNode);
  FtkStringRecord* lInstance = FindRecord<FtkStringRecord>(pContext, lCopy, INSTANCE_NAME);
  FtkCopyName(lMotion->mInstance, sizeof(lMotion->mInstance), lInstance ? lInstance->mText : nullptr);
  FtkPointRecord* lPivot = FindRecord<FtkPointRecord>(pContext, lCopy, PIVOT);
  lMotion->mPivot = lPivot ? lPivot->mPoint : FtkPoint{0, 0, 0};
  FtkBoundBox* lBox = FindRecord<FtkBoundBox>(pContext, lCopy, BOUNDBOX);
  lMotion->mBoundMin = lBox ? lBox->mMin : FtkPoint{0, 0, 0};
  lMotion->mBoundMax = lBox ? lBox->mMax : FtkPoint{0, 0, 0};
  FtkFloatRecord* lSmooth = FindRecord<FtkFloatRecord>(pContext, lCopy, MORPH_SMOOTH);
  // The fallback here is 0, not the 24 that FtkInitObjectMotion gives a new record.
  lMotion->mMorphSmooth = lSmooth ? lSmooth->mValue : 0.0f;
  VisitTracks(lMotion, [&](uint32_t pId, auto& pTrack) {
    if (!FtkIsErrorPending(pContext)) FtkTakeTrackFromChunk(pContext, FtkFindTrackChunk(pContext, lCopy, pId), &pTrack);
  });
  // Freed last, since the looked-up records point into the copy. The arrays taken above survive,
  // because the chunk records no longer refer to them.
  FtkFreeChunkTree(&lCopy);
}

void FtkGetObjectMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkObjectMotion** pMotion) {
  if (!pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  FtkNameEntry* lEntry = FtkGetKeyframerNodeByIndex(pContext, pDatabase, pIndex, OBJECT_NODE_TAG);
  // When no entry comes back, *pMotion stays as it was.
  if (lEntry && !FtkIsErrorPending(pContext)) FtkReadObjectMotion(pContext, lEntry->mChunk, pMotion);
}

namespace {

void PutObjectMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkObjectMotion* pMotion, bool pTake) {
  if (!pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  char lName[sizeof(pMotion->mNode.mName)];
  char lInstance[sizeof(pMotion->mInstance)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  FtkCopyName(lInstance, sizeof(lInstance), pMotion->mInstance);
  // The node list names an object node with an instance "name.instance".
  std::string lListed = lName;
  // Node "Box" with instance "01" is listed as "Box.01", and that is the name whose old nodes are
  // replaced. The node's own header still gets just "Box".
  if (lInstance[0]) lListed = lListed + "." + lInstance;
  FtkPutMotion(
      pContext, pDatabase, pMotion, lListed.c_str(), OBJECT_NODE_TAG, 0, nullptr,
      [](FtkObjectMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); },
      [&](FtkChunk* pNode) {
        if (lInstance[0]) FtkAddStringValueChunk(pContext, pNode, INSTANCE_NAME, lInstance);
        // For other names the record's bounds are not stored, so reading such a node back gives
        // zero bounds.
        if (!FtkIsErrorPending(pContext) && std::strcmp(lName, "$$$DUMMY") == 0) {
          FtkBoundBox* lBox = static_cast<FtkBoundBox*>(FtkAddRecordChunk(pContext, pNode, BOUNDBOX));
          if (lBox) *lBox = FtkBoundBox{pMotion->mBoundMin, pMotion->mBoundMax};
        }
        // Without the flag the angle is dropped, and a later read gives 0 whatever the record
        // held.
        if (!FtkIsErrorPending(pContext) && (pMotion->mNode.mFlags2 & 0x0001)) {
          FtkAddFloatValueChunk(pContext, pNode, MORPH_SMOOTH, pMotion->mMorphSmooth);
        }
        if (FtkIsErrorPending(pContext)) return;
        FtkPointRecord* lPivot = static_cast<FtkPointRecord*>(FtkAddRecordChunk(pContext, pNode, PIVOT));
        if (lPivot) lPivot->mPoint = pMotion->mPivot;
      },
      pTake);
}

}  // namespace

void FtkPutObjectMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkObjectMotion* pMotion) {
  PutObjectMotion(pContext, pDatabase, pMotion, false);
}

// The record is taken as non-const because FtkPutMotion casts const away to move the arrays out.
void FtkPutObjectMotionTaking(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectMotion* pMotion) {
  PutObjectMotion(pContext, pDatabase, pMotion, true);
}

}  // namespace zevude_2006_11_1
