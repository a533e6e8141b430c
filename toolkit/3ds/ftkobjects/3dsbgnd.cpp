#include "3ds/ftkobjects/3dsbgnd.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <initializer_list>

namespace zevude_2006_11_1 {

namespace {

FtkChunk* FindBelow(FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pChunk, pId, &lFound);
  return lFound;
}

// Colours of the first chunk of pId below pChunk and the following siblings of
// that id, up to pCount of them, into pColors.
void ReadColors(FtkChunk* pChunk, uint32_t pId, FtkColor* pColors, int pCount) {
  int lIndex = 0;
  for (FtkChunk* lChunk = FindBelow(pChunk, pId); lChunk && lIndex < pCount; lChunk = lChunk->mNext) {
    if (lChunk->mId != pId) continue;
    FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkReadChunkData(lChunk));
    if (FtkIsErrorPending()) return;
    if (lColor) pColors[lIndex] = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
    ++lIndex;
  }
}

// The first chunk below pChunk, depth first, whose id is one of pIds.
FtkChunk* FindAnyBelow(FtkChunk* pChunk, std::initializer_list<uint32_t> pIds) {
  for (uint32_t lId : pIds) {
    if (pChunk->mId == lId) return pChunk;
  }
  for (FtkChunk* lChild = pChunk->mChildren; lChild; lChild = lChild->mNext) {
    if (FtkChunk* lFound = FindAnyBelow(lChild, pIds)) return lFound;
  }
  return nullptr;
}

void AddColorF(FtkChunk* pParent, uint32_t pId, const FtkColor& pColor) {
  FtkColorFRecord* lRecord = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(pParent, pId, true));
  if (lRecord) *lRecord = FtkColorFRecord{pColor.mRed, pColor.mGreen, pColor.mBlue};
}

}  // namespace

void FtkInitBackground(FtkBackground** pBackground) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pBackground, &lCreated)) return;
  if (!lCreated) {
    FtkFree((*pBackground)->mBitmapName);
  }
  **pBackground = FtkBackground{nullptr, {0, 0, 0}, 0.5f, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, FTK_BACKGROUND_NONE};
}

void FtkReleaseBackground(FtkBackground** pBackground) {
  if (!pBackground || !*pBackground) return;
  FtkFree((*pBackground)->mBitmapName);
  FtkFree(*pBackground);
  *pBackground = nullptr;
}

void FtkGetBackground(FtkDatabase* pDatabase, FtkBackground** pBackground) {
  if (!pDatabase || !pBackground) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lData = FindBelow(pDatabase->mRoot, MDATA);
  if (!lData) return;
  FtkInitBackground(pBackground);
  if (FtkIsErrorPending()) return;
  FtkBackground* lBackground = *pBackground;
  if (FtkChunk* lBitmap = FindBelow(lData, BIT_MAP)) {
    FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(lBitmap));
    if (FtkIsErrorPending()) return;
    lBackground->mBitmapName = FtkStrDup(lName && lName->mText ? lName->mText : "");
    if (!lBackground->mBitmapName) {
      FtkPushError(ERR_NO_MEM);
      return;
    }
  }
  if (FtkChunk* lSolid = FindBelow(lData, SOLID_BGND)) {
    ReadColors(lSolid, COLOR_F, &lBackground->mSolidColor, 1);
    if (!FtkIsErrorPending()) ReadColors(lSolid, LIN_COLOR_F, &lBackground->mSolidColor, 1);
    if (FtkIsErrorPending()) return;
  }
  if (FtkChunk* lGradient = FindBelow(lData, V_GRADIENT)) {
    FtkFloatRecord* lPosition = static_cast<FtkFloatRecord*>(FtkReadChunkData(lGradient));
    if (FtkIsErrorPending()) return;
    if (lPosition) lBackground->mGradientPosition = lPosition->mValue;
    ReadColors(lGradient, COLOR_F, lBackground->mGradientColors, 3);
    if (!FtkIsErrorPending()) ReadColors(lGradient, LIN_COLOR_F, lBackground->mGradientColors, 3);
    if (FtkIsErrorPending()) return;
  }
  if (FindBelow(lData, USE_BIT_MAP)) {
    lBackground->mInUse = FTK_BACKGROUND_BITMAP;
  } else if (FindBelow(lData, USE_SOLID_BGND)) {
    lBackground->mInUse = FTK_BACKGROUND_SOLID;
  } else if (FindBelow(lData, USE_V_GRADIENT)) {
    lBackground->mInUse = FTK_BACKGROUND_GRADIENT;
  }
}

void FtkPutBackground(FtkDatabase* pDatabase, const FtkBackground* pBackground) {
  if (!pBackground) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pDatabase, false)) return;
  FtkChunk* lData = FtkGetMeshDataChunk(pDatabase);
  if (FtkIsErrorPending()) return;
  FtkChunk* lChunk = nullptr;
  FtkReplaceChildChunk(lData, BIT_MAP, &lChunk);
  if (FtkIsErrorPending()) return;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkInitChunkData(lChunk));
  if (FtkIsErrorPending()) return;
  lName->mText = FtkStrDup(pBackground->mBitmapName ? pBackground->mBitmapName : "");
  if (!lName->mText) {
    FtkPushError(ERR_NO_MEM);
    return;
  }
  FtkReplaceChildChunk(lData, SOLID_BGND, &lChunk);
  if (FtkIsErrorPending()) return;
  AddColorF(lChunk, COLOR_F, pBackground->mSolidColor);
  if (!FtkIsErrorPending()) AddColorF(lChunk, LIN_COLOR_F, pBackground->mSolidColor);
  if (FtkIsErrorPending()) return;
  FtkReplaceChildChunk(lData, V_GRADIENT, &lChunk);
  if (FtkIsErrorPending()) return;
  FtkFloatRecord* lPosition = static_cast<FtkFloatRecord*>(FtkInitChunkData(lChunk));
  if (FtkIsErrorPending()) return;
  lPosition->mValue = pBackground->mGradientPosition;
  for (const FtkColor& lColor : pBackground->mGradientColors) {
    AddColorF(lChunk, COLOR_F, lColor);
    if (!FtkIsErrorPending()) AddColorF(lChunk, LIN_COLOR_F, lColor);
    if (FtkIsErrorPending()) return;
  }
  // The chunk that says which background is in use, cleared (never written)
  // and reused for the new one.
  FtkChunk* lUse = FindAnyBelow(lData, {USE_BIT_MAP, USE_SOLID_BGND, USE_V_GRADIENT});
  if (lUse) FtkClearChunk(lUse);
  uint32_t lId = 0;
  switch (pBackground->mInUse) {
    case FTK_BACKGROUND_SOLID:
      lId = USE_SOLID_BGND;
      break;
    case FTK_BACKGROUND_GRADIENT:
      lId = USE_V_GRADIENT;
      break;
    case FTK_BACKGROUND_BITMAP:
      lId = USE_BIT_MAP;
      break;
    default:
      return;
  }
  if (lUse) {
    lUse->mId = lId;
  } else {
    FtkAddEmptyChunk(lData, lId);
  }
}

}  // namespace zevude_2006_11_1
