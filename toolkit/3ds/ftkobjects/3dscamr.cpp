/*
 * Converts between an FtkCamera record and a named object holding an N_CAMERA chunk. The record
 * keeps a field of view while the chunk keeps a focal length, and the two are related by a product
 * of 2400. The cone flag is expressed by the mere presence of a CAM_SEE_CONE child, and the ranges
 * sit in a CAM_RANGES child. Reading works on a temporary copy of the object, and writing builds
 * the object anew and carries over its extra data.
 */
#include "3ds/ftkobjects/3dscamr.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"

namespace zevude_2006_11_1 {

namespace {

// Lens and field of view convert into each other; 0 does not divide.
float LensOf(float pFov) { return pFov != 0.0f ? 2400.0f / pFov : 0.0f; }

}  // namespace

// An existing record is reset in place, so a caller can reuse one record for several cameras. The
// view starts at 45 degrees with ranges from 10 to 1000.
void FtkInitCamera(FtkContext& pContext, FtkCamera** pCamera) {
  if (!FtkEnsureRecord(pContext, pCamera)) return;
  **pCamera = FtkCamera{{}, {0, 0, 0}, {1, 1, 1}, 0.0f, 45.0f, 0, 10.0f, 1000.0f};
}

void FtkReleaseCamera(FtkCamera** pCamera) { FtkFreeRecord(pCamera); }

uint32_t FtkGetCameraCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pContext, pDatabase, FtkObjectKind::Camera);
}

void FtkReadCamera(FtkContext& pContext, FtkChunk* pObject, FtkCamera** pCamera) {
  if (!pObject || !pCamera) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lCameraChunk = nullptr;
  FtkFindNextChunk(pContext, pObject->mChildren, N_CAMERA, &lCameraChunk);
  // This check comes before FtkInitCamera so that an object of another kind leaves the caller's
  // record untouched.
  if (pObject->mId != NAMED_OBJECT || !lCameraChunk) {
    FtkPushError(pContext, ERR_WRONG_OBJECT);
    return;
  }
  FtkInitCamera(pContext, pCamera);
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lCopy = nullptr;
  // From here on chunk data is read from the copy only, not from the database's own chunks. Errors
  // skip the remaining steps instead of returning, so that the copy is freed at the end in every
  // case.
  FtkCopyChunkTree(pContext, pObject, &lCopy);
  FtkCamera* lCamera = *pCamera;
  FtkStringRecord* lName =
      FtkIsErrorPending(pContext) ? nullptr : static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lCopy));
  if (lName) FtkCopyName(lCamera->mName, sizeof(lCamera->mName), lName->mText);
  // Until now lCameraChunk pointed into the original object; this moves it to the same chunk in
  // the copy.
  FtkFindNextChunk(pContext, lCopy ? lCopy->mChildren : nullptr, N_CAMERA, &lCameraChunk);
  FtkNCamera* lData = FtkIsErrorPending(pContext) || !lCameraChunk
                          ? nullptr
                          : static_cast<FtkNCamera*>(FtkReadChunkData(pContext, lCameraChunk));
  if (lData && !FtkIsErrorPending(pContext)) {
    lCamera->mPosition = lData->mPosition;
    lCamera->mTarget = lData->mTarget;
    lCamera->mRoll = lData->mRoll;
    // A focal length of 50 gives a field of view of 48. Zero cannot be divided by, so the default
    // of 45 stays.
    if (lData->mFocalLength != 0.0f) lCamera->mFov = 2400.0f / lData->mFocalLength;
    for (FtkChunk* lChild = lCameraChunk->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
      if (lChild->mId == CAM_SEE_CONE) lCamera->mShowCone = 1;
      if (lChild->mId != CAM_RANGES) continue;
      FtkCamRanges* lRanges = static_cast<FtkCamRanges*>(FtkReadChunkData(pContext, lChild));
      if (!lRanges || FtkIsErrorPending(pContext)) continue;
      lCamera->mNearRange = lRanges->mNear;
      lCamera->mFarRange = lRanges->mFar;
    }
  }
  FtkFreeChunkTree(&lCopy);
}

void FtkGetCamera(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkCamera** pCamera) {
  if (!pDatabase || !pCamera) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lObject = FtkGetObjectOfKind(pContext, pDatabase, FtkObjectKind::Camera, pIndex);
  if (lObject && !FtkIsErrorPending(pContext)) FtkReadCamera(pContext, lObject, pCamera);
}

void FtkPutCamera(FtkContext& pContext, FtkDatabase* pDatabase, const FtkCamera* pCamera) {
  if (!pCamera || !FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) {
    // A null camera skips the database check, so only this error is recorded; otherwise the check
    // has already reported its own.
    if (!pCamera) FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (pDatabase->mRoot->mId != M3DMAGIC) {
    FtkPushError(pContext, ERR_WRONG_DATABASE);
    return;
  }
  char lName[sizeof(pCamera->mName)];
  FtkCopyName(lName, sizeof(lName), pCamera->mName);
  FtkChunk* lXData = nullptr;
  FtkChunk* lObject = FtkPutNamedObject(pContext, pDatabase, lName, false, &lXData);
  FtkChunk* lCameraChunk = nullptr;
  FtkNCamera* lData =
      lObject ? static_cast<FtkNCamera*>(FtkAddRecordChunk(pContext, lObject, N_CAMERA, true, &lCameraChunk)) : nullptr;
  if (lData) {
    *lData = FtkNCamera{pCamera->mPosition, pCamera->mTarget, pCamera->mRoll, LensOf(pCamera->mFov)};
    // The flag has no value of its own in the chunk tree, so a zero mShowCone is stored by adding
    // nothing.
    if (pCamera->mShowCone) FtkAddEmptyChunk(pContext, lCameraChunk, CAM_SEE_CONE);
  }
  if (!FtkIsErrorPending(pContext)) {
    FtkCamRanges* lRanges = static_cast<FtkCamRanges*>(FtkAddRecordChunk(pContext, lCameraChunk, CAM_RANGES, true));
    if (lRanges) *lRanges = FtkCamRanges{pCamera->mNearRange, pCamera->mFarRange};
  }
  if (FtkIsErrorPending(pContext)) {
    // The extra data taken from a replaced object belongs to this function until it is attached
    // below, so a failure has to free it here.
    FtkFreeChunkTree(&lXData);
    return;
  }
  if (lXData) FtkAppendChildChunk(pContext, lCameraChunk, lXData);
}

}  // namespace zevude_2006_11_1
