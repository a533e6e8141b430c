/*
 * Converts lights between flat FtkLight records and the chunk trees of named objects. Reading
 * copies the object's tree, sets the record to defaults, then overwrites only the fields whose
 * chunks are present, first the light's children and then the spotlight's. Writing prepares the
 * named object, adds the light chunk and its children, and adds a spotlight part when mSpot is not
 * null. Both directions check the context's pending error between steps, so the first failure
 * skips the remaining work and leads to the cleanup at the end.
 */
#include "3ds/ftkobjects/3dslites.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

namespace zevude_2006_11_1 {

namespace {

// The projector name is freed first, because its pointer lives in the spotlight part. Nulling
// mSpot makes a second call harmless.
void FreeSpot(FtkLight* pLight) {
  if (!pLight->mSpot) return;
  FtkFree(pLight->mSpot->mProjectorName);
  FtkFree(pLight->mSpot);
  pLight->mSpot = nullptr;
}

// Callers pass the field's present value as the default, so a chunk that can't be read leaves the
// field unchanged.
float ReadFloat(FtkContext& pContext, FtkChunk* pChunk, float pDefault) {
  FtkFloatRecord* lRecord = static_cast<FtkFloatRecord*>(FtkReadChunkData(pContext, pChunk));
  return lRecord && !FtkIsErrorPending(pContext) ? lRecord->mValue : pDefault;
}

// Expects pSpot to hold its defaults already, since a chunk that is absent changes nothing. Flag
// chunks carry their meaning by being there, so their data is not read.
void ReadSpotChildren(FtkContext& pContext, FtkChunk* pSpotChunk, FtkSpotlight* pSpot) {
  FtkDlSpotlight* lData = static_cast<FtkDlSpotlight*>(FtkReadChunkData(pContext, pSpotChunk));
  if (FtkIsErrorPending(pContext) || !lData) return;
  pSpot->mTarget = lData->mTarget;
  pSpot->mHotspot = lData->mHotspot;
  pSpot->mFalloff = lData->mFalloff;
  for (FtkChunk* lChild = pSpotChunk->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
    switch (lChild->mId) {
      case DL_SPOT_ROLL:
        pSpot->mRoll = ReadFloat(pContext, lChild, pSpot->mRoll);
        break;
      case DL_SPOT_ASPECT:
        pSpot->mAspect = ReadFloat(pContext, lChild, pSpot->mAspect);
        break;
      case DL_SHADOWED:
      // Either chunk turns on mShadowed; mLocalShadow is set only by DL_LOCAL_SHADOW2, which
      // carries the local values.
      case DL_LOCAL_SHADOW:
        pSpot->mShadowed = 1;
        break;
      case DL_LOCAL_SHADOW2: {
        FtkDlLocalShadow2* lShadow = static_cast<FtkDlLocalShadow2*>(FtkReadChunkData(pContext, lChild));
        if (!lShadow || FtkIsErrorPending(pContext)) break;
        pSpot->mShadowBias = lShadow->mBias;
        pSpot->mShadowFilter = lShadow->mFilter;
        // The record keeps the size signed and PutSpot casts it back, so the 16 bits survive a
        // round trip: 512 stays 512, while 40000 is held as -25536 and written as 40000 again.
        pSpot->mShadowMapSize = static_cast<int16_t>(lShadow->mMapSize);
        pSpot->mLocalShadow = 1;
        break;
      }
      case DL_RAY_BIAS:
        pSpot->mRayBias = ReadFloat(pContext, lChild, pSpot->mRayBias);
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
        FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lChild));
        if (!lName || FtkIsErrorPending(pContext)) break;
        pSpot->mProjector = 1;
        // A repeated projector chunk replaces the name of the one before it.
        FtkFree(pSpot->mProjectorName);
        pSpot->mProjectorName = lName->mText;
        // The string now belongs to the spotlight part. Without this, freeing the chunk tree would
        // free it too. Taking it is possible because FtkReadLight passes a private copy of the
        // tree.
        lName->mText = nullptr;
        break;
      }
      default:
        break;
    }
  }
}

// Children are taken in tree order, so when both colour forms are present the later one wins.
// DL_SPOTLIGHT falls to the default case, as FtkReadLight handles it separately.
void ReadLightChildren(FtkContext& pContext, FtkChunk* pLightChunk, FtkLight* pLight) {
  for (FtkChunk* lChild = pLightChunk->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
    switch (lChild->mId) {
      case COLOR_F: {
        FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkReadChunkData(pContext, lChild));
        if (lColor && !FtkIsErrorPending(pContext))
          pLight->mColor = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
        break;
      }
      case COLOR_24: {
        FtkColor24Record* lColor = static_cast<FtkColor24Record*>(FtkReadChunkData(pContext, lChild));
        if (lColor && !FtkIsErrorPending(pContext)) pLight->mColor = FtkColorFromBytes(*lColor);
        break;
      }
      case DL_OFF:
        pLight->mOff = 1;
        break;
      case DL_ATTENUATE:
        pLight->mAttenuated = 1;
        break;
      case DL_EXCLUDE: {
        FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lChild));
        if (!lName || FtkIsErrorPending(pContext)) break;
        // FtkInitLight normally supplies the list; it is made here only when the record has none.
        // Each DL_EXCLUDE chunk adds one name.
        if (!pLight->mExcludes) FtkInitStringList(pContext, &pLight->mExcludes, 0);
        if (!FtkIsErrorPending(pContext))
          FtkAddToStringList(pContext, pLight->mExcludes, lName->mText ? lName->mText : "");
        break;
      }
      case DL_INNER_RANGE:
        pLight->mInnerRange = ReadFloat(pContext, lChild, pLight->mInnerRange);
        break;
      case DL_OUTER_RANGE:
        pLight->mOuterRange = ReadFloat(pContext, lChild, pLight->mOuterRange);
        break;
      case DL_MULTIPLIER:
        pLight->mMultiplier = ReadFloat(pContext, lChild, pLight->mMultiplier);
        break;
      default:
        break;
    }
  }
}

// Flags are written only when they equal exactly 1, as empty chunks. Roll and ray bias are written
// whatever their value.
void PutSpot(FtkContext& pContext, FtkChunk* pLightChunk, const FtkSpotlight& pSpot) {
  FtkChunk* lSpotChunk = nullptr;
  FtkDlSpotlight* lData =
      static_cast<FtkDlSpotlight*>(FtkAddRecordChunk(pContext, pLightChunk, DL_SPOTLIGHT, false, &lSpotChunk));
  // A null record means the error is pending and lSpotChunk was not set.
  if (!lData) return;
  *lData = FtkDlSpotlight{pSpot.mTarget, pSpot.mHotspot, pSpot.mFalloff};
  FtkAddFloatChunk(pContext, lSpotChunk, DL_SPOT_ROLL, &pSpot.mRoll);
  // An aspect of 1 needs no chunk, because FtkInitSpotlight sets 1 before reading and the missing
  // chunk leaves it so.
  if (!FtkIsErrorPending(pContext) && pSpot.mAspect != 1.0f)
    FtkAddFloatChunk(pContext, lSpotChunk, DL_SPOT_ASPECT, &pSpot.mAspect);
  if (!FtkIsErrorPending(pContext) && pSpot.mShadowed == 1) FtkAddEmptyChunk(pContext, lSpotChunk, DL_SHADOWED);
  if (!FtkIsErrorPending(pContext) && pSpot.mRayShadows == 1) FtkAddEmptyChunk(pContext, lSpotChunk, DL_RAYSHAD);
  if (!FtkIsErrorPending(pContext)) FtkAddFloatChunk(pContext, lSpotChunk, DL_RAY_BIAS, &pSpot.mRayBias);
  // Local shadows take two chunks: an empty DL_LOCAL_SHADOW and a DL_LOCAL_SHADOW2 with bias,
  // filter and map size. Since the first also sets mShadowed on reading, a spotlight written with
  // only mLocalShadow reads back with both set.
  if (!FtkIsErrorPending(pContext) && pSpot.mLocalShadow == 1) {
    FtkAddEmptyChunk(pContext, lSpotChunk, DL_LOCAL_SHADOW);
    FtkDlLocalShadow2* lShadow =
        FtkIsErrorPending(pContext)
            ? nullptr
            : static_cast<FtkDlLocalShadow2*>(FtkAddRecordChunk(pContext, lSpotChunk, DL_LOCAL_SHADOW2));
    if (lShadow) {
      *lShadow = FtkDlLocalShadow2{pSpot.mShadowBias, pSpot.mShadowFilter, static_cast<uint16_t>(pSpot.mShadowMapSize)};
    }
  }
  if (!FtkIsErrorPending(pContext) && pSpot.mRectangular == 1)
    FtkAddEmptyChunk(pContext, lSpotChunk, DL_SPOT_RECTANGULAR);
  if (!FtkIsErrorPending(pContext) && pSpot.mSeeCone == 1) FtkAddEmptyChunk(pContext, lSpotChunk, DL_SEE_CONE);
  if (!FtkIsErrorPending(pContext) && pSpot.mOvershoot == 1) FtkAddEmptyChunk(pContext, lSpotChunk, DL_SPOT_OVERSHOOT);
  if (!FtkIsErrorPending(pContext) && pSpot.mProjector == 1) {
    // A null name is written as an empty string, so the chunk exists and mProjector is still 1
    // when read back.
    FtkAddStringValueChunk(pContext, lSpotChunk, DL_SPOT_PROJECTOR, pSpot.mProjectorName);
  }
}

void GetLightOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind, uint32_t pIndex,
                    FtkLight** pLight) {
  if (!pLight) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Passing false refuses a library root, so lights are read only from M3DMAGIC and CMAGIC
  // databases.
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  FtkChunk* lObject = FtkGetObjectOfKind(pContext, pDatabase, pKind, pIndex);
  // An index past the end gives a null object without an error, and the record is not touched.
  if (lObject && !FtkIsErrorPending(pContext)) FtkReadLight(pContext, lObject, pLight);
}

}  // namespace

void FtkInitLight(FtkContext& pContext, FtkLight** pLight) {
  if (!FtkEnsureRecord(pContext, pLight)) return;
  FtkLight* lLight = *pLight;
  // Kept aside because the assignment below overwrites the whole record; lSpot puts the pointer
  // back.
  FtkSpotlight* lSpot = lLight->mSpot;
  // Released before the assignment sets mExcludes to null, which would otherwise lose the old
  // list.
  FtkReleaseStringList(pContext, &lLight->mExcludes);
  *lLight = FtkLight{{}, {0, 0, 0}, {0.708852f, 0.708852f, 0.708852f}, 1.0f, 0, 0, 10.0f, 100.0f, nullptr, lSpot};
  FtkInitStringList(pContext, &lLight->mExcludes, 0);
}

void FtkInitSpotlight(FtkContext& pContext, FtkLight** pLight) {
  FtkInitLight(pContext, pLight);
  if (FtkIsErrorPending(pContext)) return;
  FtkLight* lLight = *pLight;
  // FtkInitLight carries an old spotlight part through, so it has to be freed here before its
  // pointer is replaced. FreeSpot also nulls mSpot, and a failed allocation leaves it null.
  FreeSpot(lLight);
  lLight->mSpot = static_cast<FtkSpotlight*>(FtkCalloc(__FILE__, __LINE__, 1, sizeof(FtkSpotlight)));
  if (!lLight->mSpot) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  *lLight->mSpot = FtkSpotlight{{1, 1, 1}, 44.0f, 45.0f, 0.0f, 1.0f, 0, 0, 0, 1.0f, 3.0f, 512, 1.0f, 0, 0, 0, 0, nullptr};
}

void FtkReleaseLight(FtkContext& pContext, FtkLight** pLight) {
  if (!pLight || !*pLight) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkLight* lLight = *pLight;
  // The parts the record owns go first, as their pointers can't be reached once the record is
  // freed.
  if (lLight->mExcludes) FtkReleaseStringList(pContext, &lLight->mExcludes);
  FreeSpot(lLight);
  FtkFree(lLight);
  *pLight = nullptr;
}

uint32_t FtkGetOmniLightCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pContext, pDatabase, FtkObjectKind::OmniLight);
}

uint32_t FtkGetSpotlightCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pContext, pDatabase, FtkObjectKind::Spotlight);
}

// Works on a copy of the object's tree, so loading chunk data and taking the projector name out of
// its record leave the caller's chunks as they were. Once the copy exists, success and failure
// both run on to the single free at the end.
void FtkReadLight(FtkContext& pContext, FtkChunk* pObject, FtkLight** pLight) {
  if (!pObject || !pLight) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lLightChunk = nullptr;
  // Looked for in the original, before anything is copied or reset, so an object that is no light
  // leaves *pLight untouched.
  FtkFindNextChunk(pContext, pObject->mChildren, N_DIRECT_LIGHT, &lLightChunk);
  if (!lLightChunk) {
    FtkPushError(pContext, ERR_WRONG_OBJECT);
    return;
  }
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(pContext, pObject, &lCopy);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lCopy);
    return;
  }
  FtkChunk* lSpotChunk = nullptr;
  // The presence of this chunk chooses the defaults, and the pointer is kept for reading the
  // spotlight's children later.
  FtkFindChunk(pContext, lCopy, DL_SPOTLIGHT, &lSpotChunk);
  if (lSpotChunk) {
    FtkInitSpotlight(pContext, pLight);
  } else {
    FtkInitLight(pContext, pLight);
  }
  // Null after a failed reset; the steps below test it and fall through to the free.
  FtkLight* lLight = FtkIsErrorPending(pContext) ? nullptr : *pLight;
  FtkStringRecord* lName = lLight ? static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lCopy)) : nullptr;
  if (lName && !FtkIsErrorPending(pContext)) FtkCopyName(lLight->mName, sizeof(lLight->mName), lName->mText);
  // Points lLightChunk at the copy's light chunk; until here it referred to the original, whose
  // data must not be loaded or changed.
  FtkFindNextChunk(pContext, lCopy->mChildren, N_DIRECT_LIGHT, &lLightChunk);
  // The position is the light chunk's own record, not a child of it.
  FtkPointRecord* lPosition = lLight && !FtkIsErrorPending(pContext)
                                  ? static_cast<FtkPointRecord*>(FtkReadChunkData(pContext, lLightChunk))
                                  : nullptr;
  if (lPosition && !FtkIsErrorPending(pContext)) {
    lLight->mPosition = lPosition->mPoint;
    ReadLightChildren(pContext, lLightChunk, lLight);
    // lSpotChunk is set only when FtkInitSpotlight was chosen above, so mSpot is not null here.
    if (lSpotChunk && !FtkIsErrorPending(pContext)) ReadSpotChildren(pContext, lSpotChunk, lLight->mSpot);
  }
  FtkFreeChunkTree(&lCopy);
}

void FtkGetOmniLight(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight) {
  GetLightOfKind(pContext, pDatabase, FtkObjectKind::OmniLight, pIndex, pLight);
}

void FtkGetSpotlight(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkLight** pLight) {
  GetLightOfKind(pContext, pDatabase, FtkObjectKind::Spotlight, pIndex, pLight);
}

// Takes the value by pointer and records ERR_INVALID_ARG for a null one or a null parent, where
// FtkAddFloatValueChunk takes the value itself and makes no such check.
void FtkAddFloatChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const float* pValue) {
  if (!pParent || !pValue) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkAddFloatValueChunk(pContext, pParent, pId, *pValue);
}

void FtkPutLightChunks(FtkContext& pContext, FtkDatabase* pDatabase, const FtkLight* pLight) {
  if (!pLight) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  // A local copy guarantees a terminated name: one that fills mName with no terminator loses its
  // last character instead of being read past the array.
  char lName[sizeof(pLight->mName)];
  FtkCopyName(lName, sizeof(lName), pLight->mName);
  FtkChunk* lXData = nullptr;
  // In-place rebuilding keeps the object's entry in the list, so replacing a light does not change
  // the indexes of the others.
  FtkChunk* lObject = FtkPutNamedObject(pContext, pDatabase, lName, true, &lXData);
  FtkChunk* lLightChunk = nullptr;
  // A null object comes with a pending error, so lPosition stays null and the steps below are
  // skipped.
  FtkPointRecord* lPosition =
      lObject ? static_cast<FtkPointRecord*>(FtkAddRecordChunk(pContext, lObject, N_DIRECT_LIGHT, false, &lLightChunk))
              : nullptr;
  if (lPosition) {
    lPosition->mPoint = pLight->mPosition;
    FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(pContext, lLightChunk, COLOR_F));
    if (lColor) *lColor = FtkColorFRecord{pLight->mColor.mRed, pLight->mColor.mGreen, pLight->mColor.mBlue};
  }
  // These children are added sorted under the light chunk, so their order in the tree does not
  // follow from the order of the calls.
  if (!FtkIsErrorPending(pContext)) FtkAddFloatChunk(pContext, lLightChunk, DL_OUTER_RANGE, &pLight->mOuterRange);
  if (!FtkIsErrorPending(pContext)) FtkAddFloatChunk(pContext, lLightChunk, DL_INNER_RANGE, &pLight->mInnerRange);
  if (!FtkIsErrorPending(pContext)) FtkAddFloatChunk(pContext, lLightChunk, DL_MULTIPLIER, &pLight->mMultiplier);
  if (!FtkIsErrorPending(pContext) && pLight->mOff == 1) FtkAddEmptyChunk(pContext, lLightChunk, DL_OFF);
  if (!FtkIsErrorPending(pContext) && pLight->mAttenuated == 1) FtkAddEmptyChunk(pContext, lLightChunk, DL_ATTENUATE);
  // The list may be null, which writes no DL_EXCLUDE. Otherwise each name gets a chunk of its own:
  // three names make three chunks.
  for (uint32_t i = 0; pLight->mExcludes && i < pLight->mExcludes->mCount && !FtkIsErrorPending(pContext); ++i) {
    FtkAddStringValueChunk(pContext, lLightChunk, DL_EXCLUDE, pLight->mExcludes->mStrings[i]);
  }
  if (!FtkIsErrorPending(pContext) && pLight->mSpot) PutSpot(pContext, lLightChunk, *pLight->mSpot);
  if (FtkIsErrorPending(pContext)) {
    // The copied section has not been given to the tree yet, so it would leak if not freed here.
    FtkFreeChunkTree(&lXData);
    return;
  }
  // From here the tree owns the section. It goes under the light chunk, and the search through the
  // object in FtkPutNamedObject finds it there at the next put.
  if (lXData) FtkAppendChildChunk(pContext, lLightChunk, lXData);
}

// Checks the database pointer here, so a null one gives ERR_INVALID_ARG before any database check
// runs.
void FtkPutLight(FtkContext& pContext, FtkDatabase* pDatabase, const FtkLight* pLight) {
  if (!pDatabase || !pLight) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkPutLightChunks(pContext, pDatabase, pLight);
}

}  // namespace zevude_2006_11_1
