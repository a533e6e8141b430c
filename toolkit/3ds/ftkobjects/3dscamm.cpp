/*
 * Connects camera motion records to the shared keyframer routines, which do the actual reading,
 * writing and lookup of nodes. What is specific to cameras is supplied here: the node and target
 * tags, the default key values, and VisitTracks, which lists the camera's own tracks. The target's
 * position track is not part of that list and is handled separately wherever tracks are
 * initialised, freed, read or written.
 */
#include "3ds/ftkobjects/3dscamm.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

namespace zevude_2006_11_1 {

namespace {

// Calls pVisit with the id and the track of every track of the node, in
// record order.
template <typename Visit>
void VisitTracks(FtkCameraMotion* pMotion, Visit&& pVisit) {
  // The order is significant: FtkReadCameraMotion takes key counts 0, 1 and 2 as position, field
  // of view and roll. The tracks hold different value types, so pVisit must accept each of them.
  pVisit(POS_TRACK_TAG, pMotion->mPosition);
  pVisit(FOV_TRACK_TAG, pMotion->mFov);
  pVisit(ROLL_TRACK_TAG, pMotion->mRoll);
}

}  // namespace

void FtkInitCameraMotion(FtkContext& pContext, FtkCameraMotion** pMotion, uint32_t pPositionKeys, uint32_t pFovKeys,
                         uint32_t pRollKeys, uint32_t pTargetKeys) {
  if (!FtkEnsureRecord(pContext, pMotion)) return;
  FtkCameraMotion* lMotion = *pMotion;
  // The chain stops at the first track that fails, leaving the later tracks and the target flags
  // as they were.
  if (!FtkInitMotionTrack(pContext, &lMotion->mPosition, pPositionKeys, FtkPoint{0, 0, 0}) ||
      !FtkInitMotionTrack(pContext, &lMotion->mFov, pFovKeys, 60.0f) ||
      !FtkInitMotionTrack(pContext, &lMotion->mRoll, pRollKeys, 0.0f) ||
      !FtkInitMotionTrack(pContext, &lMotion->mTarget.mPosition, pTargetKeys, FtkPoint{0, 0, 0}))
    return;
  if (pTargetKeys) lMotion->mTarget.mFlags1 = lMotion->mTarget.mFlags2 = 0;
}

void FtkReleaseCameraMotion(FtkCameraMotion** pMotion) {
  if (!pMotion || !*pMotion) return;
  VisitTracks(*pMotion, [](uint32_t, auto& pTrack) { FtkClearMotionTrack(&pTrack); });
  // VisitTracks does not cover the target, so its keys would leak without this call.
  FtkClearMotionTrack(&(*pMotion)->mTarget.mPosition);
  FtkFree(*pMotion);
  *pMotion = nullptr;
}

uint32_t FtkGetCameraMotionCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountNodesOfTag(pContext, pDatabase, CAMERA_NODE_TAG);
}

void FtkGetCameraMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames) {
  FtkGetNodeNamesOfTag(pContext, pDatabase, CAMERA_NODE_TAG, pNames);
}

void FtkReadCameraMotion(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pTarget, FtkCameraMotion** pMotion) {
  // VisitTracks is a template and cannot be passed on by itself, hence the wrapping lambda. The
  // second callback sizes the record once the key counts are known, and the third tells where the
  // target lies.
  FtkReadMotion(
      pContext, pNode, pTarget, pMotion, [](FtkCameraMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); },
      [&](FtkCameraMotion** pRecord, const uint32_t* pCounts, uint32_t pTargetCount) {
        FtkInitCameraMotion(pContext, pRecord, pCounts[0], pCounts[1], pCounts[2], pTargetCount);
      },
      [](FtkCameraMotion* pRecord) { return &pRecord->mTarget; });
}

void FtkGetCameraMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkCameraMotion** pMotion) {
  if (!pDatabase || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkGetMotionByIndex(
      pContext, pDatabase, pIndex, CAMERA_NODE_TAG, TARGET_NODE_TAG, false,
      [&](FtkChunk* pNode, FtkChunk* pTarget) { FtkReadCameraMotion(pContext, pNode, pTarget, pMotion); });
}

void FtkPutCameraMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkCameraMotion* pMotion) {
  if (!pDatabase || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mRoot || pDatabase->mRoot->mId != M3DMAGIC) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  char lName[sizeof(pMotion->mNode.mName)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  // The last callback is empty because a camera node needs no children beyond those the shared
  // routine adds.
  FtkPutMotion(
      pContext, pDatabase, pMotion, lName, CAMERA_NODE_TAG, TARGET_NODE_TAG, &pMotion->mTarget,
      [](FtkCameraMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); }, [](FtkChunk*) {});
}

}  // namespace zevude_2006_11_1
