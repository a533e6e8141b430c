/*
 * Carries omni-light motion, a position and a colour track, between keyframer light nodes and
 * FtkOmniMotion records. The shared templates FtkReadMotion and FtkPutMotion do the work; the code
 * here supplies the track list, the sizing step and the node tag. Unlike a spotlight, the record
 * has no target part, so the target arguments are null or 0.
 */
#include "3ds/ftkobjects/3dsomnm.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

namespace zevude_2006_11_1 {

namespace {

// The order is part of the contract: FtkReadMotion collects key counts in visiting order, so
// position is count 0 and colour count 1 in FtkReadOmniMotion.
template <typename Visit>
void VisitTracks(FtkOmniMotion* pMotion, Visit&& pVisit) {
  pVisit(POS_TRACK_TAG, pMotion->mPosition);
  pVisit(COL_TRACK_TAG, pMotion->mColor);
}

}  // namespace

void FtkInitOmniMotion(FtkContext& pContext, FtkOmniMotion** pMotion, uint32_t pPositionKeys, uint32_t pColorKeys) {
  if (!FtkEnsureRecord(pContext, pMotion)) return;
  if (FtkInitMotionTrack(pContext, &(*pMotion)->mPosition, pPositionKeys, FtkPoint{0, 0, 0})) {
    FtkInitMotionTrack(pContext, &(*pMotion)->mColor, pColorKeys, FtkColor{1, 1, 1});
  }
}

void FtkReleaseOmniMotion(FtkOmniMotion** pMotion) {
  if (!pMotion || !*pMotion) return;
  VisitTracks(*pMotion, [](uint32_t, auto& pTrack) { FtkClearMotionTrack(&pTrack); });
  FtkFree(*pMotion);
  *pMotion = nullptr;
}

uint32_t FtkGetOmniMotionCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountNodesOfTag(pContext, pDatabase, LIGHT_NODE_TAG);
}

void FtkGetOmniMotionNames(FtkContext& pContext, FtkDatabase* pDatabase, FtkStringList** pNames) {
  FtkGetNodeNamesOfTag(pContext, pDatabase, LIGHT_NODE_TAG, pNames);
}

void FtkReadOmniMotion(FtkContext& pContext, FtkChunk* pNode, FtkOmniMotion** pMotion) {
  // Key counts are gathered before the record is touched, so an error while counting leaves the
  // old keys in place. Then the old tracks are cleared, the record is sized and the keys are
  // copied in; the node keeps its own arrays.
  FtkReadMotion(
      pContext, pNode, nullptr, pMotion, [](FtkOmniMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); },
      [&](FtkOmniMotion** pRecord, const uint32_t* pCounts, uint32_t) {
        FtkInitOmniMotion(pContext, pRecord, pCounts[0], pCounts[1]);
      },
      [](FtkOmniMotion*) -> FtkMotionTarget* { return nullptr; });
}

void FtkGetOmniMotion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkOmniMotion** pMotion) {
  if (!pDatabase || !pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // An index at or past the number of light names calls no reader and leaves *pMotion unchanged.
  FtkGetMotionByIndex(pContext, pDatabase, pIndex, LIGHT_NODE_TAG, 0, false,
                      [&](FtkChunk* pNode, FtkChunk*) { FtkReadOmniMotion(pContext, pNode, pMotion); });
}

void FtkPutOmniMotion(FtkContext& pContext, FtkDatabase* pDatabase, const FtkOmniMotion* pMotion) {
  if (!pMotion) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  char lName[sizeof(pMotion->mNode.mName)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  // The tracks are copied, so the caller still owns the record and its arrays afterwards.
  FtkPutMotion(
      pContext, pDatabase, pMotion, lName, LIGHT_NODE_TAG, 0, nullptr,
      [](FtkOmniMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); }, [](FtkChunk*) {});
}

}  // namespace zevude_2006_11_1
