#include "3ds/ftkobjects/3dslites.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

namespace zevude_2006_11_1 {

namespace {

void FreeSpot(FtkLight* pLight) {
  if (!pLight->mSpot) return;
  FtkFree(pLight->mSpot->mProjectorName);
  FtkFree(pLight->mSpot);
  pLight->mSpot = nullptr;
}

float ReadFloat(FtkChunk* pChunk, float pDefault) {
  FtkFloatRecord* lRecord = static_cast<FtkFloatRecord*>(FtkReadChunkData(pChunk));
  return lRecord && !FtkIsErrorPending() ? lRecord->mValue : pDefault;
}

void ReadSpotChildren(FtkChunk* pSpotChunk, FtkSpotlight* pSpot) {
  FtkDlSpotlight* lData = static_cast<FtkDlSpotlight*>(FtkReadChunkData(pSpotChunk));
  if (FtkIsErrorPending() || !lData) return;
  pSpot->mTarget = lData->mTarget;
  pSpot->mHotspot = lData->mHotspot;
  pSpot->mFalloff = lData->mFalloff;
  for (FtkChunk* lChild = pSpotChunk->mChildren; lChild && !FtkIsErrorPending(); lChild = lChild->mNext) {
    switch (lChild->mId) {
      case DL_SPOT_ROLL:
        pSpot->mRoll = ReadFloat(lChild, pSpot->mRoll);
        break;
      case DL_SPOT_ASPECT:
        pSpot->mAspect = ReadFloat(lChild, pSpot->mAspect);
        break;
      case DL_SHADOWED:
      case DL_LOCAL_SHADOW:
        pSpot->mShadowed = 1;
        break;
      case DL_LOCAL_SHADOW2: {
        FtkDlLocalShadow2* lShadow = static_cast<FtkDlLocalShadow2*>(FtkReadChunkData(lChild));
        if (!lShadow || FtkIsErrorPending()) break;
        pSpot->mShadowBias = lShadow->mBias;
        pSpot->mShadowFilter = lShadow->mFilter;
        pSpot->mShadowMapSize = static_cast<int16_t>(lShadow->mMapSize);
        pSpot->mLocalShadow = 1;
        break;
      }
      case DL_RAY_BIAS:
        pSpot->mRayBias = ReadFloat(lChild, pSpot->mRayBias);
        break;
      case DL_RAYSHAD:
        pSpot->mRayShadows = 1;
        break;
      case DL_SPOT_RECTANGULAR:
        pSpot->mRectangular = 1;
        break;
      case DL_SEE_CONE:
        pSpot->mSeeCone = 1;
        break;
      case DL_SPOT_OVERSHOOT:
        pSpot->mOvershoot = 1;
        break;
      case DL_SPOT_PROJECTOR: {
        FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(lChild));
        if (!lName || FtkIsErrorPending()) break;
        pSpot->mProjector = 1;
        FtkFree(pSpot->mProjectorName);
        pSpot->mProjectorName = lName->mText;
        lName->mText = nullptr;
        break;
      }
      default:
        break;
    }
  }
}

void ReadLightChildren(FtkChunk* pLightChunk, FtkLight* pLight) {
  for (FtkChunk* lChild = pLightChunk->mChildren; lChild && !FtkIsErrorPending(); lChild = lChild->mNext) {
    switch (lChild->mId) {
      case COLOR_F: {
        FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkReadChunkData(lChild));
        if (lColor && !FtkIsErrorPending()) pLight->mColor = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
        break;
      }
      case COLOR_24: {
        FtkColor24Record* lColor = static_cast<FtkColor24Record*>(FtkReadChunkData(lChild));
        if (lColor && !FtkIsErrorPending()) pLight->mColor = FtkColorFromBytes(*lColor);
        break;
      }
      case DL_OFF:
        pLight->mOff = 1;
        break;
      case DL_ATTENUATE:
        pLight->mAttenuated = 1;
        break;
      case DL_EXCLUDE: {
        FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(lChild));
        if (!lName || FtkIsErrorPending()) break;
        if (!pLight->mExcludes) FtkInitStringList(&pLight->mExcludes, 0);
        if (!FtkIsErrorPending()) FtkAddToStringList(pLight->mExcludes, lName->mText ? lName->mText : "");
        break;
      }
      case DL_INNER_RANGE:
        pLight->mInnerRange = ReadFloat(lChild, pLight->mInnerRange);
        break;
      case DL_OUTER_RANGE:
        pLight->mOuterRange = ReadFloat(lChild, pLight->mOuterRange);
        break;
      case DL_MULTIPLIER:
        pLight->mMultiplier = ReadFloat(lChild, pLight->mMultiplier);
        break;
      default:
        break;
    }
  }
}

void PutSpot(FtkChunk* pLightChunk, const FtkSpotlight& pSpot) {
  FtkChunk* lSpotChunk = nullptr;
  FtkDlSpotlight* lData = static_cast<FtkDlSpotlight*>(FtkAddRecordChunk(pLightChunk, DL_SPOTLIGHT, false, &lSpotChunk));
  if (!lData) return;
  *lData = FtkDlSpotlight{pSpot.mTarget, pSpot.mHotspot, pSpot.mFalloff};
  FtkAddFloatChunk(lSpotChunk, DL_SPOT_ROLL, &pSpot.mRoll);
  if (!FtkIsErrorPending() && pSpot.mAspect != 1.0f) FtkAddFloatChunk(lSpotChunk, DL_SPOT_ASPECT, &pSpot.mAspect);
  if (!FtkIsErrorPending() && pSpot.mShadowed == 1) FtkAddEmptyChunk(lSpotChunk, DL_SHADOWED);
  if (!FtkIsErrorPending() && pSpot.mRayShadows == 1) FtkAddEmptyChunk(lSpotChunk, DL_RAYSHAD);
  if (!FtkIsErrorPending()) FtkAddFloatChunk(lSpotChunk, DL_RAY_BIAS, &pSpot.mRayBias);
  if (!FtkIsErrorPending() && pSpot.mLocalShadow == 1) {
    FtkAddEmptyChunk(lSpotChunk, DL_LOCAL_SHADOW);
    FtkDlLocalShadow2* lShadow =
        FtkIsErrorPending() ? nullptr : static_cast<FtkDlLocalShadow2*>(FtkAddRecordChunk(lSpotChunk, DL_LOCAL_SHADOW2));
    if (lShadow) {
      *lShadow = FtkDlLocalShadow2{pSpot.mShadowBias, pSpot.mShadowFilter, static_cast<uint16_t>(pSpot.mShadowMapSize)};
    }
  }
  if (!FtkIsErrorPending() && pSpot.mRectangular == 1) FtkAddEmptyChunk(lSpotChunk, DL_SPOT_RECTANGULAR);
  if (!FtkIsErrorPending() && pSpot.mSeeCone == 1) FtkAddEmptyChunk(lSpotChunk, DL_SEE_CONE);
  if (!FtkIsErrorPending() && pSpot.mOvershoot == 1) FtkAddEmptyChunk(lSpotChunk, DL_SPOT_OVERSHOOT);
  if (!FtkIsErrorPending() && pSpot.mProjector == 1) {
    FtkAddStringValueChunk(lSpotChunk, DL_SPOT_PROJECTOR, pSpot.mProjectorName);
  }
}

void GetLightOfKind(FtkDatabase* pDatabase, FtkObjectKind pKind, uint32_t pIndex, FtkLight** pLight) {
  if (!pLight) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  FtkChunk* lObject = FtkGetObjectOfKind(pDatabase, pKind, pIndex);
  if (lObject && !FtkIsErrorPending()) FtkReadLight(lObject, pLight);
}

}  // namespace

void FtkInitLight(FtkLight** pLight) {
  if (!FtkEnsureRecord(pLight)) return;
  FtkLight* lLight = *pLight;
  FtkSpotlight* lSpot = lLight->mSpot;
  FtkReleaseStringList(&lLight->mExcludes);
  *lLight = FtkLight{{}, {0, 0, 0}, {0.708852f, 0.708852f, 0.708852f}, 1.0f, 0, 0, 10.0f, 100.0f, nullptr, lSpot};
  FtkInitStringList(&lLight->mExcludes, 0);
}

void FtkInitSpotlight(FtkLight** pLight) {
  FtkInitLight(pLight);
  if (FtkIsErrorPending()) return;
  FtkLight* lLight = *pLight;
  FreeSpot(lLight);
  lLight->mSpot = static_cast<FtkSpotlight*>(FtkCalloc(__FILE__, __LINE__, 1, sizeof(FtkSpotlight)));
  if (!lLight->mSpot) {
    FtkPushError(ERR_NO_MEM);
    return;
  }
  *lLight->mSpot = FtkSpotlight{{1, 1, 1}, 44.0f, 45.0f, 0.0f, 1.0f, 0, 0, 0, 1.0f, 3.0f, 512, 1.0f, 0, 0, 0, 0, nullptr};
}

void FtkReleaseLight(FtkLight** pLight) {
  if (!pLight || !*pLight) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkLight* lLight = *pLight;
  if (lLight->mExcludes) FtkReleaseStringList(&lLight->mExcludes);
  FreeSpot(lLight);
  FtkFree(lLight);
  *pLight = nullptr;
}

uint32_t FtkGetOmniLightCount(FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pDatabase, FtkObjectKind::OmniLight);
}

uint32_t FtkGetSpotlightCount(FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pDatabase, FtkObjectKind::Spotlight);
}

void FtkReadLight(FtkChunk* pObject, FtkLight** pLight) {
  if (!pObject || !pLight) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lLightChunk = nullptr;
  FtkFindNextChunk(pObject->mChildren, N_DIRECT_LIGHT, &lLightChunk);
  if (!lLightChunk) {
    FtkPushError(ERR_WRONG_OBJECT);
    return;
  }
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(pObject, &lCopy);
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lCopy);
    return;
  }
  FtkChunk* lSpotChunk = nullptr;
  FtkFindChunk(lCopy, DL_SPOTLIGHT, &lSpotChunk);
  if (lSpotChunk) {
    FtkInitSpotlight(pLight);
  } else {
    FtkInitLight(pLight);
  }
  FtkLight* lLight = FtkIsErrorPending() ? nullptr : *pLight;
  FtkStringRecord* lName = lLight ? static_cast<FtkStringRecord*>(FtkReadChunkData(lCopy)) : nullptr;
  if (lName && !FtkIsErrorPending()) FtkCopyName(lLight->mName, sizeof(lLight->mName), lName->mText);
  FtkFindNextChunk(lCopy->mChildren, N_DIRECT_LIGHT, &lLightChunk);
  FtkPointRecord* lPosition =
      lLight && !FtkIsErrorPending() ? static_cast<FtkPointRecord*>(FtkReadChunkData(lLightChunk)) : nullptr;
  if (lPosition && !FtkIsErrorPending()) {
    lLight->mPosition = lPosition->mPoint;
    ReadLightChildren(lLightChunk, lLight);
    if (lSpotChunk && !FtkIsErrorPending()) ReadSpotChildren(lSpotChunk, lLight->mSpot);
  }
  FtkFreeChunkTree(&lCopy);
}

void FtkGetOmniLight(FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight) {
  GetLightOfKind(pDatabase, FtkObjectKind::OmniLight, pIndex, pLight);
}

void FtkGetSpotlight(FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight) {
  GetLightOfKind(pDatabase, FtkObjectKind::Spotlight, pIndex, pLight);
}

void FtkAddFloatChunk(FtkChunk* pParent, uint32_t pId, const float* pValue) {
  if (!pParent || !pValue) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkAddFloatValueChunk(pParent, pId, *pValue);
}

void FtkPutLightChunks(FtkDatabase* pDatabase, const FtkLight* pLight) {
  if (!pLight) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  char lName[sizeof(pLight->mName)];
  FtkCopyName(lName, sizeof(lName), pLight->mName);
  FtkChunk* lXData = nullptr;
  FtkChunk* lObject = FtkPutNamedObject(pDatabase, lName, true, &lXData);
  FtkChunk* lLightChunk = nullptr;
  FtkPointRecord* lPosition =
      lObject ? static_cast<FtkPointRecord*>(FtkAddRecordChunk(lObject, N_DIRECT_LIGHT, false, &lLightChunk)) : nullptr;
  if (lPosition) {
    lPosition->mPoint = pLight->mPosition;
    FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(lLightChunk, COLOR_F));
    if (lColor) *lColor = FtkColorFRecord{pLight->mColor.mRed, pLight->mColor.mGreen, pLight->mColor.mBlue};
  }
  if (!FtkIsErrorPending()) FtkAddFloatChunk(lLightChunk, DL_OUTER_RANGE, &pLight->mOuterRange);
  if (!FtkIsErrorPending()) FtkAddFloatChunk(lLightChunk, DL_INNER_RANGE, &pLight->mInnerRange);
  if (!FtkIsErrorPending()) FtkAddFloatChunk(lLightChunk, DL_MULTIPLIER, &pLight->mMultiplier);
  if (!FtkIsErrorPending() && pLight->mOff == 1) FtkAddEmptyChunk(lLightChunk, DL_OFF);
  if (!FtkIsErrorPending() && pLight->mAttenuated == 1) FtkAddEmptyChunk(lLightChunk, DL_ATTENUATE);
  for (uint32_t i = 0; pLight->mExcludes && i < pLight->mExcludes->mCount && !FtkIsErrorPending(); ++i) {
    FtkAddStringValueChunk(lLightChunk, DL_EXCLUDE, pLight->mExcludes->mStrings[i]);
  }
  if (!FtkIsErrorPending() && pLight->mSpot) PutSpot(lLightChunk, *pLight->mSpot);
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lXData);
    return;
  }
  if (lXData) FtkAppendChildChunk(lLightChunk, lXData);
}

void FtkPutLight(FtkDatabase* pDatabase, const FtkLight* pLight) {
  if (!pDatabase || !pLight) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkPutLightChunks(pDatabase, pLight);
}

}  // namespace zevude_2006_11_1
