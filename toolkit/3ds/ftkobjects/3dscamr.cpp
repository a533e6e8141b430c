#include "3ds/ftkobjects/3dscamr.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"

namespace zevude_2006_11_1 {

namespace {

// Lens and field of view convert into each other; 0 does not divide.
float LensOf(float pFov) { return pFov != 0.0f ? 2400.0f / pFov : 0.0f; }

}  // namespace

void FtkInitCamera(FtkCamera** pCamera) {
  if (!FtkEnsureRecord(pCamera)) return;
  **pCamera = FtkCamera{{}, {0, 0, 0}, {1, 1, 1}, 0.0f, 45.0f, 0, 10.0f, 1000.0f};
}

void FtkReleaseCamera(FtkCamera** pCamera) { FtkFreeRecord(pCamera); }

uint32_t FtkGetCameraCount(FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pDatabase, FtkObjectKind::Camera);
}

void FtkReadCamera(FtkChunk* pObject, FtkCamera** pCamera) {
  if (!pObject || !pCamera) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lCameraChunk = nullptr;
  FtkFindNextChunk(pObject->mChildren, N_CAMERA, &lCameraChunk);
  if (pObject->mId != NAMED_OBJECT || !lCameraChunk) {
    FtkPushError(ERR_WRONG_OBJECT);
    return;
  }
  FtkInitCamera(pCamera);
  if (FtkIsErrorPending()) return;
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(pObject, &lCopy);
  FtkCamera* lCamera = *pCamera;
  FtkStringRecord* lName = FtkIsErrorPending() ? nullptr : static_cast<FtkStringRecord*>(FtkReadChunkData(lCopy));
  if (lName) FtkCopyName(lCamera->mName, sizeof(lCamera->mName), lName->mText);
  FtkFindNextChunk(lCopy ? lCopy->mChildren : nullptr, N_CAMERA, &lCameraChunk);
  FtkNCamera* lData =
      FtkIsErrorPending() || !lCameraChunk ? nullptr : static_cast<FtkNCamera*>(FtkReadChunkData(lCameraChunk));
  if (lData && !FtkIsErrorPending()) {
    lCamera->mPosition = lData->mPosition;
    lCamera->mTarget = lData->mTarget;
    lCamera->mRoll = lData->mRoll;
    if (lData->mFocalLength != 0.0f) lCamera->mFov = 2400.0f / lData->mFocalLength;
    for (FtkChunk* lChild = lCameraChunk->mChildren; lChild && !FtkIsErrorPending(); lChild = lChild->mNext) {
      if (lChild->mId == CAM_SEE_CONE) lCamera->mShowCone = 1;
      if (lChild->mId != CAM_RANGES) continue;
      FtkCamRanges* lRanges = static_cast<FtkCamRanges*>(FtkReadChunkData(lChild));
      if (!lRanges || FtkIsErrorPending()) continue;
      lCamera->mNearRange = lRanges->mNear;
      lCamera->mFarRange = lRanges->mFar;
    }
  }
  FtkFreeChunkTree(&lCopy);
}

void FtkGetCamera(FtkDatabase* pDatabase, uint32_t pIndex, FtkCamera** pCamera) {
  if (!pDatabase || !pCamera) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lObject = FtkGetObjectOfKind(pDatabase, FtkObjectKind::Camera, pIndex);
  if (lObject && !FtkIsErrorPending()) FtkReadCamera(lObject, pCamera);
}

void FtkPutCamera(FtkDatabase* pDatabase, const FtkCamera* pCamera) {
  if (!pCamera || !FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) {
    if (!pCamera) FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (pDatabase->mRoot->mId != M3DMAGIC) {
    FtkPushError(ERR_WRONG_DATABASE);
    return;
  }
  char lName[sizeof(pCamera->mName)];
  FtkCopyName(lName, sizeof(lName), pCamera->mName);
  FtkChunk* lXData = nullptr;
  FtkChunk* lObject = FtkPutNamedObject(pDatabase, lName, false, &lXData);
  FtkChunk* lCameraChunk = nullptr;
  FtkNCamera* lData =
      lObject ? static_cast<FtkNCamera*>(FtkAddRecordChunk(lObject, N_CAMERA, true, &lCameraChunk)) : nullptr;
  if (lData) {
    *lData = FtkNCamera{pCamera->mPosition, pCamera->mTarget, pCamera->mRoll, LensOf(pCamera->mFov)};
    if (pCamera->mShowCone) FtkAddEmptyChunk(lCameraChunk, CAM_SEE_CONE);
  }
  if (!FtkIsErrorPending()) {
    FtkCamRanges* lRanges = static_cast<FtkCamRanges*>(FtkAddRecordChunk(lCameraChunk, CAM_RANGES, true));
    if (lRanges) *lRanges = FtkCamRanges{pCamera->mNearRange, pCamera->mFarRange};
  }
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lXData);
    return;
  }
  if (lXData) FtkAppendChildChunk(lCameraChunk, lXData);
}

}  // namespace zevude_2006_11_1
