#include "3ds/ftkobjects/3dsmset.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <utility>

namespace zevude_2006_11_1 {

namespace {

FtkChunk* FindBelow(FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pChunk, pId, &lFound);
  return lFound;
}

// The colour of the first float chunk of pFloatId below pChunk, else of the
// first 24-bit chunk of pByteId (bytes / 256). False when neither is there.
bool ReadAmbientColor(FtkChunk* pChunk, uint32_t pFloatId, uint32_t pByteId, FtkColor* pColor) {
  FtkScopedRecord lFloat(FindBelow(pChunk, pFloatId));
  if (FtkColorFRecord* lColor = lFloat.Get<FtkColorFRecord>()) {
    *pColor = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
    return true;
  }
  FtkScopedRecord lBytes(FindBelow(pChunk, pByteId));
  if (FtkColor24Record* lColor = lBytes.Get<FtkColor24Record>()) {
    *pColor = FtkColor{lColor->mRed * 0.00390625f, lColor->mGreen * 0.00390625f, lColor->mBlue * 0.00390625f};
    return true;
  }
  return false;
}

}  // namespace

void FtkInitMeshSettings(FtkMeshSettings** pSettings) {
  if (!FtkEnsureRecord(pSettings)) return;
  **pSettings = FtkMeshSettings{1.0f, 1.0f, 1.0f, 512, 3.0f, {0.39216f, 0.39216f, 0.39216f}, {0, 0, 0}};
}

void FtkReleaseMeshSettings(FtkMeshSettings** pSettings) { FtkFreeRecord(pSettings); }

void FtkGetMeshSettings(FtkDatabase* pDatabase, FtkMeshSettings** pSettings) {
  if (!pDatabase || !pSettings) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lData = FindBelow(pDatabase->mRoot, MDATA);
  if (!lData) return;
  FtkInitMeshSettings(pSettings);
  if (FtkIsErrorPending()) return;
  FtkMeshSettings* lSettings = *pSettings;
  struct FloatField {
    uint32_t mId;
    float* mValue;
  };
  const FloatField lFloats[] = {{MASTER_SCALE, &lSettings->mMasterScale},
                                {LO_SHADOW_BIAS, &lSettings->mLoShadowBias},
                                {RAY_BIAS, &lSettings->mRayBias},
                                {SHADOW_FILTER, &lSettings->mShadowFilter}};
  for (const FloatField& lField : lFloats) {
    FtkChunk* lChunk = nullptr;
    FtkFindNextChunk(lData->mChildren, lField.mId, &lChunk);
    FtkScopedRecord lRecord(lChunk);
    if (FtkFloatRecord* lValue = lRecord.Get<FtkFloatRecord>()) *lField.mValue = lValue->mValue;
    if (FtkIsErrorPending()) return;
  }
  FtkChunk* lChunk = nullptr;
  FtkFindNextChunk(lData->mChildren, SHADOW_MAP_SIZE, &lChunk);
  {
    FtkScopedRecord lRecord(lChunk);
    if (FtkShortRecord* lSize = lRecord.Get<FtkShortRecord>()) {
      lSettings->mShadowMapSize = static_cast<int16_t>(lSize->mValue);
    }
  }
  FtkFindNextChunk(lData->mChildren, O_CONSTS, &lChunk);
  {
    FtkScopedRecord lRecord(lChunk);
    if (FtkPointRecord* lPoint = lRecord.Get<FtkPointRecord>()) lSettings->mObjectConstants = lPoint->mPoint;
  }
  if (FtkIsErrorPending()) return;
  FtkFindNextChunk(lData->mChildren, AMBIENT_LIGHT, &lChunk);
  if (lChunk) {
    ReadAmbientColor(lChunk, COLOR_F, COLOR_24, &lSettings->mAmbientLight);
    if (!FtkIsErrorPending()) ReadAmbientColor(lChunk, LIN_COLOR_F, LIN_COLOR_24, &lSettings->mAmbientLight);
  }
}

void FtkPutMeshSettings(FtkDatabase* pDatabase, const FtkMeshSettings* pSettings) {
  if (!pSettings) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  FtkChunk* lData = FtkGetMeshDataChunk(pDatabase);
  if (FtkIsErrorPending()) return;
  auto lReplace = [&](uint32_t pId) -> void* {
    FtkChunk* lChunk = nullptr;
    FtkReplaceChildChunk(lData, pId, &lChunk);
    if (FtkIsErrorPending()) return nullptr;
    return FtkInitChunkData(lChunk);
  };
  lReplace(MESH_VERSION);
  if (FtkIsErrorPending()) return;
  const std::pair<uint32_t, float> lFloats[] = {{MASTER_SCALE, pSettings->mMasterScale},
                                                {LO_SHADOW_BIAS, pSettings->mLoShadowBias}};
  for (const auto& lField : lFloats) {
    FtkFloatRecord* lRecord = static_cast<FtkFloatRecord*>(lReplace(lField.first));
    if (!lRecord) return;
    lRecord->mValue = lField.second;
  }
  FtkShortRecord* lSize = static_cast<FtkShortRecord*>(lReplace(SHADOW_MAP_SIZE));
  if (!lSize) return;
  lSize->mValue = static_cast<uint16_t>(pSettings->mShadowMapSize);
  const std::pair<uint32_t, float> lMore[] = {{SHADOW_FILTER, pSettings->mShadowFilter},
                                              {RAY_BIAS, pSettings->mRayBias}};
  for (const auto& lField : lMore) {
    FtkFloatRecord* lRecord = static_cast<FtkFloatRecord*>(lReplace(lField.first));
    if (!lRecord) return;
    lRecord->mValue = lField.second;
  }
  FtkChunk* lAmbient = nullptr;
  FtkReplaceChildChunk(lData, AMBIENT_LIGHT, &lAmbient);
  if (FtkIsErrorPending()) return;
  const FtkColor& lColor = pSettings->mAmbientLight;
  for (uint32_t lId : {COLOR_F, LIN_COLOR_F}) {
    FtkColorFRecord* lRecord = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(lAmbient, lId, true));
    if (!lRecord) return;
    *lRecord = FtkColorFRecord{lColor.mRed, lColor.mGreen, lColor.mBlue};
  }
  FtkPointRecord* lConstants = static_cast<FtkPointRecord*>(lReplace(O_CONSTS));
  if (lConstants) lConstants->mPoint = pSettings->mObjectConstants;
}

}  // namespace zevude_2006_11_1
