/*
 * Moves the mesh settings between the MDATA chunk of a database and a flat record. Reading fills
 * the record with defaults first and then overwrites the values whose chunks are found, so a
 * sparse database still gives a complete record. Writing replaces the matching chunks under MDATA
 * one after another. Both directions stop at an error pending in the context, and what was read or
 * written up to then stays.
 */
#include "3ds/ftkobjects/3dsmset.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <utility>

namespace zevude_2006_11_1 {

namespace {

FtkChunk* FindMeshSettingsChunk(FtkContext& pContext, FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pContext, pChunk, pId, &lFound);
  return lFound;
}

// The colour of the first float chunk of pFloatId below pChunk, else of the
// first 24-bit chunk of pByteId (bytes / 256). False when neither is there.
bool ReadAmbientColor(FtkContext& pContext, FtkChunk* pChunk, uint32_t pFloatId, uint32_t pByteId, FtkColor* pColor) {
  // A float colour wins: the byte chunk is looked up only when this gives no record. If both fail,
  // *pColor keeps its old value.
  FtkScopedRecord lFloat(pContext, FindMeshSettingsChunk(pContext, pChunk, pFloatId));
  if (FtkColorFRecord* lColor = lFloat.Get<FtkColorFRecord>()) {
    *pColor = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
    return true;
  }
  FtkScopedRecord lBytes(pContext, FindMeshSettingsChunk(pContext, pChunk, pByteId));
  // The factor is 1/256, so 128 gives 0.5 and 255 gives 0.99609375, never a full 1.0.
  if (FtkColor24Record* lColor = lBytes.Get<FtkColor24Record>()) {
    *pColor = FtkColor{lColor->mRed * 0.00390625f, lColor->mGreen * 0.00390625f, lColor->mBlue * 0.00390625f};
    return true;
  }
  return false;
}

}  // namespace

void FtkInitMeshSettings(FtkContext& pContext, FtkMeshSettings** pSettings) {
  if (!FtkEnsureRecord(pContext, pSettings)) return;
  **pSettings = FtkMeshSettings{1.0f, 1.0f, 1.0f, 512, 3.0f, {0.39216f, 0.39216f, 0.39216f}, {0, 0, 0}};
}

void FtkReleaseMeshSettings(FtkMeshSettings** pSettings) { FtkFreeRecord(pSettings); }

void FtkGetMeshSettings(FtkContext& pContext, FtkDatabase* pDatabase, FtkMeshSettings** pSettings) {
  if (!pDatabase || !pSettings) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lData = FindMeshSettingsChunk(pContext, pDatabase->mRoot, MDATA);
  // Without MDATA this returns before the defaults are set, so the caller's record, or null
  // pointer, stays as it was and no error is pushed here.
  if (!lData) return;
  FtkInitMeshSettings(pContext, pSettings);
  if (FtkIsErrorPending(pContext)) return;
  FtkMeshSettings* lSettings = *pSettings;
  struct FloatField {
    uint32_t mId;
    float* mValue;
  };
  // Pairs each chunk id with the field it fills. The pointers lead into the caller's record, which
  // already holds the default that remains when a chunk is absent.
  const FloatField lFloats[] = {{MASTER_SCALE, &lSettings->mMasterScale},
                                {LO_SHADOW_BIAS, &lSettings->mLoShadowBias},
                                {RAY_BIAS, &lSettings->mRayBias},
                                {SHADOW_FILTER, &lSettings->mShadowFilter}};
  for (const FloatField& lField : lFloats) {
    FtkChunk* lChunk = nullptr;
    FtkFindNextChunk(pContext, lData->mChildren, lField.mId, &lChunk);
    FtkScopedRecord lRecord(pContext, lChunk);
    if (FtkFloatRecord* lValue = lRecord.Get<FtkFloatRecord>()) *lField.mValue = lValue->mValue;
    if (FtkIsErrorPending(pContext)) return;
  }
  FtkChunk* lChunk = nullptr;
  FtkFindNextChunk(pContext, lData->mChildren, SHADOW_MAP_SIZE, &lChunk);
  {
    FtkScopedRecord lRecord(pContext, lChunk);
    if (FtkShortRecord* lSize = lRecord.Get<FtkShortRecord>()) {
      // The stored 16 bits are taken as signed: 65535 reads as -1, and FtkPutMeshSettings casts -1
      // back to 65535.
      lSettings->mShadowMapSize = static_cast<int16_t>(lSize->mValue);
    }
  }
  FtkFindNextChunk(pContext, lData->mChildren, O_CONSTS, &lChunk);
  {
    FtkScopedRecord lRecord(pContext, lChunk);
    if (FtkPointRecord* lPoint = lRecord.Get<FtkPointRecord>()) lSettings->mObjectConstants = lPoint->mPoint;
  }
  if (FtkIsErrorPending(pContext)) return;
  FtkFindNextChunk(pContext, lData->mChildren, AMBIENT_LIGHT, &lChunk);
  if (lChunk) {
    // The results are ignored because a missing colour just leaves the previous value. The LIN
    // pair is read second and so overrides the first: COLOR_F red 0.5 with LIN_COLOR_F red 0.2
    // ends as 0.2.
    ReadAmbientColor(pContext, lChunk, COLOR_F, COLOR_24, &lSettings->mAmbientLight);
    if (!FtkIsErrorPending(pContext))
      ReadAmbientColor(pContext, lChunk, LIN_COLOR_F, LIN_COLOR_24, &lSettings->mAmbientLight);
  }
}

void FtkPutMeshSettings(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMeshSettings* pSettings) {
  if (!pSettings) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  FtkChunk* lData = FtkGetMeshDataChunk(pContext, pDatabase);
  if (FtkIsErrorPending(pContext)) return;
  // Puts a new child chunk under MDATA and returns its data untyped, so each caller must cast to
  // the record type belonging to the id. Null means nothing may be written.
  auto lReplace = [&](uint32_t pId) -> void* {
    FtkChunk* lChunk = nullptr;
    FtkReplaceChildChunk(pContext, lData, pId, &lChunk);
    if (FtkIsErrorPending(pContext)) return nullptr;
    return FtkInitChunkData(pContext, lChunk);
  };
  // No field is set here, so the chunk keeps the data FtkInitChunkData gives it, and the pending
  // error is tested instead of the pointer.
  lReplace(MESH_VERSION);
  if (FtkIsErrorPending(pContext)) return;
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
  FtkReplaceChildChunk(pContext, lData, AMBIENT_LIGHT, &lAmbient);
  if (FtkIsErrorPending(pContext)) return;
  const FtkColor& lColor = pSettings->mAmbientLight;
  // Both ids get the same colour, so the reader, which lets LIN_COLOR_F override COLOR_F, returns
  // the value written.
  for (uint32_t lId : {COLOR_F, LIN_COLOR_F}) {
    FtkColorFRecord* lRecord = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(pContext, lAmbient, lId, true));
    if (!lRecord) return;
    *lRecord = FtkColorFRecord{lColor.mRed, lColor.mGreen, lColor.mBlue};
  }
  FtkPointRecord* lConstants = static_cast<FtkPointRecord*>(lReplace(O_CONSTS));
  if (lConstants) lConstants->mPoint = pSettings->mObjectConstants;
}

}  // namespace zevude_2006_11_1
