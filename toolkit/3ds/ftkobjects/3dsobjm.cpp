#include "3ds/ftkobjects/3dsobjm.h"

#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

#include <cstring>
#include <string>

namespace zevude_2006_11_1 {

namespace {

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
T* FindRecord(FtkChunk* pNode, uint32_t pId) {
  FtkChunk* lChunk = nullptr;
  FtkFindChunk(pNode, pId, &lChunk);
  void* lRecord = lChunk ? FtkReadChunkData(lChunk) : nullptr;
  return FtkIsErrorPending() ? nullptr : static_cast<T*>(lRecord);
}

}  // namespace

void FtkInitObjectMotion(FtkObjectMotion** pMotion, uint32_t pPositionKeys, uint32_t pRotationKeys,
                         uint32_t pScaleKeys, uint32_t pMorphKeys, uint32_t pHideKeys) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pMotion, &lCreated)) return;
  if (lCreated) (*pMotion)->mMorphSmooth = 24.0f;
  FtkObjectMotion* lMotion = *pMotion;
  FtkMorphName lMorph{};
  lMorph.mName[0] = ' ';
  if (FtkInitMotionTrack(&lMotion->mPosition, pPositionKeys, FtkPoint{0, 0, 0}) &&
      FtkInitMotionTrack(&lMotion->mRotation, pRotationKeys, FtkRotKey{0, 0, 0, 1}) &&
      FtkInitMotionTrack(&lMotion->mScale, pScaleKeys, FtkPoint{1, 1, 1}) &&
      FtkInitMotionTrack(&lMotion->mMorph, pMorphKeys, lMorph)) {
    FtkInitMotionTrack(&lMotion->mHide, pHideKeys, uint8_t{0});
  }
}

void FtkReleaseObjectMotion(FtkObjectMotion** pMotion) {
  if (!pMotion || !*pMotion) return;
  ClearTracks(*pMotion);
  FtkFree(*pMotion);
  *pMotion = nullptr;
}

uint32_t FtkGetObjectMotionCount(FtkDatabase* pDatabase) { return FtkCountNodesOfTag(pDatabase, OBJECT_NODE_TAG); }

void FtkReadObjectMotion(FtkChunk* pNode, FtkObjectMotion** pMotion) {
  if (!pNode || !pMotion) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (pNode->mId != OBJECT_NODE_TAG) {
    FtkPushError(ERR_WRONG_OBJECT);
    return;
  }
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(pNode, &lCopy);
  if (!FtkIsErrorPending()) FtkEnsureRecord(pMotion);
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lCopy);
    return;
  }
  FtkObjectMotion* lMotion = *pMotion;
  ClearTracks(lMotion);
  FtkReadMotionNode(lCopy, &lMotion->mNode);
  FtkStringRecord* lInstance = FindRecord<FtkStringRecord>(lCopy, INSTANCE_NAME);
  FtkCopyName(lMotion->mInstance, sizeof(lMotion->mInstance), lInstance ? lInstance->mText : nullptr);
  FtkPointRecord* lPivot = FindRecord<FtkPointRecord>(lCopy, PIVOT);
  lMotion->mPivot = lPivot ? lPivot->mPoint : FtkPoint{0, 0, 0};
  FtkBoundBox* lBox = FindRecord<FtkBoundBox>(lCopy, BOUNDBOX);
  lMotion->mBoundMin = lBox ? lBox->mMin : FtkPoint{0, 0, 0};
  lMotion->mBoundMax = lBox ? lBox->mMax : FtkPoint{0, 0, 0};
  FtkFloatRecord* lSmooth = FindRecord<FtkFloatRecord>(lCopy, MORPH_SMOOTH);
  lMotion->mMorphSmooth = lSmooth ? lSmooth->mValue : 0.0f;
  VisitTracks(lMotion, [&](uint32_t pId, auto& pTrack) {
    if (!FtkIsErrorPending()) FtkTakeTrackFromChunk(FtkFindTrackChunk(lCopy, pId), &pTrack);
  });
  FtkFreeChunkTree(&lCopy);
}

void FtkGetObjectMotion(FtkDatabase* pDatabase, uint32_t pIndex, FtkObjectMotion** pMotion) {
  if (!pMotion) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  FtkNameEntry* lEntry = FtkGetKeyframerNodeByIndex(pDatabase, pIndex, OBJECT_NODE_TAG);
  if (lEntry && !FtkIsErrorPending()) FtkReadObjectMotion(lEntry->mChunk, pMotion);
}

void FtkPutObjectMotion(FtkDatabase* pDatabase, const FtkObjectMotion* pMotion) {
  if (!pMotion) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  char lName[sizeof(pMotion->mNode.mName)];
  char lInstance[sizeof(pMotion->mInstance)];
  FtkCopyName(lName, sizeof(lName), pMotion->mNode.mName);
  FtkCopyName(lInstance, sizeof(lInstance), pMotion->mInstance);
  // The node list names an object node with an instance "name.instance".
  std::string lListed = lName;
  if (lInstance[0]) lListed = lListed + "." + lInstance;
  FtkPutMotion(
      pDatabase, pMotion, lListed.c_str(), OBJECT_NODE_TAG, 0, nullptr,
      [](FtkObjectMotion* pRecord, auto&& pVisit) { VisitTracks(pRecord, pVisit); },
      [&](FtkChunk* pNode) {
        if (lInstance[0]) FtkAddStringValueChunk(pNode, INSTANCE_NAME, lInstance);
        if (!FtkIsErrorPending() && std::strcmp(lName, "$$$DUMMY") == 0) {
          FtkBoundBox* lBox = static_cast<FtkBoundBox*>(FtkAddRecordChunk(pNode, BOUNDBOX));
          if (lBox) *lBox = FtkBoundBox{pMotion->mBoundMin, pMotion->mBoundMax};
        }
        if (!FtkIsErrorPending() && (pMotion->mNode.mFlags2 & 0x0001)) {
          FtkAddFloatValueChunk(pNode, MORPH_SMOOTH, pMotion->mMorphSmooth);
        }
        if (FtkIsErrorPending()) return;
        FtkPointRecord* lPivot = static_cast<FtkPointRecord*>(FtkAddRecordChunk(pNode, PIVOT));
        if (lPivot) lPivot->mPoint = pMotion->mPivot;
      });
}

}  // namespace zevude_2006_11_1
