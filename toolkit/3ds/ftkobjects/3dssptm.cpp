/*
 * Carries spotlight motion between FtkSpotMotion records and a pair of keyframer nodes, the light
 * and its target, matched by name. Five tracks belong to the light node and are handled through
 * one visitor; the target's position track lives on the other node and is handled separately at
 * each step. Reading and writing run through the shared FtkReadMotion and FtkPutMotion.
 */
#include "3ds/ftkobjects/3dssptm.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

namespace zevude_2006_11_1 {

namespace {

// FtkReadSpotMotion uses the counts by position in this order, so a track added or moved here
// needs the same change there. The target track is left out because its chunk is not under the
// light node.
template <typename Visit>
void VisitTracks(FtkSpotMotion* pMotion, Visit&& pVisit) {
  pVisit(POS_TRACK_TAG, pMotion->mPosition);
  pVisit(COL_TRACK_TAG, pMotion->mColor);
  pVisit(HOT_TRACK_TAG, pMotion->mHotspot);
  pVisit(FALL_TRACK_TAG, pMotion->mFalloff);
  pVisit(ROLL_TRACK_TAG, pMotion->mRoll);
}

void ClearTracks(FtkSpotMotion* pMotion) {
  VisitTracks(pMotion, [](uint32_t, auto& pTrack) { FtkClearMotionTrack(&pTrack); });
  // The visitor does not reach the target track, so without this line its arrays would leak on
  // release.
  FtkClearMotionTrack(&pMotion->mTarget.mPosition);
}

}  // namespace

void FtkInitSpotMotion(FtkContext& pContext, FtkSpotMotion** pMotion, uint32_t pPositionKeys, uint32_t pColorKeys,
                       uint32_t pHotspotKeys, uint32_t pFalloffKeys, uint32_t pRollKeys, uint32_t pTargetKeys) {
  if (!FtkEnsureRecord(pContext, pMotion)) return;
  FtkSpotMotion* lMotion = *pMotion;
  // Each step runs only if the one before got its memory, with the target last. A count of 0
  // succeeds without touching its track.
  if (FtkInitMotionTrack(pContext, &lMotion->mPosition, pPositionKeys, FtkPoint{0, 0, 0}) &&
      FtkInitMotionTrack(pContext, &lMotion->mColor, pColorKeys, FtkColor{0, 0, 0}) &&
      FtkInitMotionTrack(pContext, &lMotion->mHotspot, pHotspotKeys, 90.0f) &&
      FtkInitMotionTrack(pContext, &lMotion->mFalloff, pFalloffKeys, 90.0f) &&
      FtkInitMotionTrack(pContext, &lMotion->mRoll, pRollKeys, 0.0f)) {
    FtkInitMotionTrack(pContext, &lMotion->mTarget.mPosition, pTargetKeys, FtkPoint{0, 0, 0});
  }
}

void FtkReleaseSpotMotion(FtkSpotMotion** pMotion) {
  if (!pMotion || !*pMotion) return;
  ClearTracks(*pMotion);
  FtkFree(*pMotion);
  *pMotion = nullptr;
}

uint32_t FtkGetSpotMotionCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountNodesOfTag(pContext, pDatabase, SPOTLIGHT_NODE_TAG);
}

void FtkGetSpotMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames) {
  FtkGetNodeNamesOfTag(pContext, pDatabase, SPOTLIGHT_NODE_TAG, pNames);
}

void FtkReadSpotMotion(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pTarget, FtkSpotMotion** pMotion) {
  FtkReadMotion(
      pContext, pNode, pTarget, pMotion, [](FtkSpotMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); },
      [&](FtkSpotMotion** pRecord, const uint32_t* pCounts, uint32_t pTargetCount) {
        // Counts of 3, 1, 2, 2, 0 and a target count of 4 size three positions, one colour, two
        // hotspots, two falloffs, no roll and four target positions. A null pTarget gives a target
        // count of 0.
        FtkInitSpotMotion(pContext, pRecord, pCounts[0], pCounts[1], pCounts[2], pCounts[3], pCounts[4], pTargetCount);
      },
      [](FtkSpotMotion* pRecord) { return &pRecord->mTarget; });
}

void FtkGetSpotMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkSpotMotion** pMotion) {
  if (!pDatabase || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // The target is required here: a light whose target node is not found is not read, and *pMotion
  // stays as it was.
  FtkGetMotionByIndex(
      pContext, pDatabase, pIndex, SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG, true,
      [&](FtkChunk* pNode, FtkChunk* pTarget) { FtkReadSpotMotion(pContext, pNode, pTarget, pMotion); });
}

void FtkPutSpotMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkSpotMotion* pMotion) {
  if (!pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  char lName[sizeof(pMotion->mNode.mName)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  // Passing the target part makes the put replace the nodes of both tags under this name. The
  // target node is added before the light, and only when it has position keys.
  FtkPutMotion(
      pContext, pDatabase, pMotion, lName, SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG, &pMotion->mTarget,
      [](FtkSpotMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); }, [](FtkChunk*) {});
}

}  // namespace zevude_2006_11_1
