/*
 * Moves the background settings between the chunks below MDATA and one FtkBackground record.
 * Reading resets the record, then overwrites a default only where a matching chunk is found, so
 * absent chunks show up as defaults. Writing replaces the bitmap, solid and gradient chunks one
 * after the other and finally settles which USE_ chunk remains. Both directions check the pending
 * error after each step that can fail and return at once, so a later step can rely on the chunks
 * and records of the earlier ones.
 */
#include "3ds/ftkobjects/3dsbgnd.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <initializer_list>

namespace zevude_2006_11_1 {

namespace {

FtkChunk* FindBackgroundChunk(FtkContext& pContext, FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pContext, pChunk, pId, &lFound);
  return lFound;
}

// Colours of the first chunk of pId below pChunk and the following siblings of
// that id, up to pCount of them, into pColors.
void ReadColors(FtkContext& pContext, FtkChunk* pChunk, uint32_t pId, FtkColor* pColors, int pCount) {
  int lIndex = 0;
  for (FtkChunk* lChunk = FindBackgroundChunk(pContext, pChunk, pId); lChunk && lIndex < pCount; lChunk = lChunk->mNext) {
    // Colours of both kinds can be siblings under one parent, so chunks of another id are passed
    // over without using up an index. For COLOR_F, LIN_COLOR_F, COLOR_F, a search for COLOR_F
    // fills entries 0 and 1.
    if (lChunk->mId != pId) continue;
    FtkColorFRecord* lColor = static_cast<FtkColorFRecord*>(FtkReadChunkData(pContext, lChunk));
    if (FtkIsErrorPending(pContext)) return;
    // A chunk without a record keeps the entry's earlier value but still takes its place, so the
    // colours after it stay in their positions.
    if (lColor) pColors[lIndex] = FtkColor{lColor->mRed, lColor->mGreen, lColor->mBlue};
    ++lIndex;
  }
}

// The first chunk below pChunk, depth first, whose id is one of pIds.
FtkChunk* FindAnyBelow(FtkChunk* pChunk, std::initializer_list<uint32_t> pIds) {
  // The chunk itself is tested before its children, so the position in the tree decides which one
  // is found, not the order of the ids in pIds.
  for (uint32_t lId : pIds) {
    if (pChunk->mId == lId) return pChunk;
  }
  for (FtkChunk* lChild = pChunk->mChildren; lChild; lChild = lChild->mNext) {
    if (FtkChunk* lFound = FindAnyBelow(lChild, pIds)) return lFound;
  }
  return nullptr;
}

void AddColorF(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const FtkColor& pColor) {
  FtkColorFRecord* lRecord = static_cast<FtkColorFRecord*>(FtkAddRecordChunk(pContext, pParent, pId, true));
  if (lRecord) *lRecord = FtkColorFRecord{pColor.mRed, pColor.mGreen, pColor.mBlue};
}

}  // namespace

void FtkInitBackground(FtkContext& pContext, FtkBackground** pBackground) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pContext, pBackground, &lCreated)) return;
  if (!lCreated) {
    // The assignment below overwrites the pointer, so the old name has to be freed first. An
    // existing record must therefore hold null or a name that FtkFree can release.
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

void FtkGetBackground(FtkContext& pContext, FtkDatabase* pDatabase, FtkBackground** pBackground) {
  if (!pDatabase || !pBackground) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lData = FindBackgroundChunk(pContext, pDatabase->mRoot, MDATA);
  if (!lData) return;
  FtkInitBackground(pContext, pBackground);
  if (FtkIsErrorPending(pContext)) return;
  FtkBackground* lBackground = *pBackground;
  if (FtkChunk* lBitmap = FindBackgroundChunk(pContext, lData, BIT_MAP)) {
    FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lBitmap));
    if (FtkIsErrorPending(pContext)) return;
    // The reset above left the name null, so nothing is lost by assigning here. A BIT_MAP chunk
    // without text gives an empty string, while null remains for a database that has no such
    // chunk.
    lBackground->mBitmapName = FtkStrDup(lName && lName->mText ? lName->mText : "");
    if (!lBackground->mBitmapName) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
  }
  if (FtkChunk* lSolid = FindBackgroundChunk(pContext, lData, SOLID_BGND)) {
    ReadColors(pContext, lSolid, COLOR_F, &lBackground->mSolidColor, 1);
    // The second pass writes to the same field, so a linear colour wins over the plain one when
    // both exist, and the plain one stands when there is no linear one.
    if (!FtkIsErrorPending(pContext)) ReadColors(pContext, lSolid, LIN_COLOR_F, &lBackground->mSolidColor, 1);
    if (FtkIsErrorPending(pContext)) return;
  }
  if (FtkChunk* lGradient = FindBackgroundChunk(pContext, lData, V_GRADIENT)) {
    FtkFloatRecord* lPosition = static_cast<FtkFloatRecord*>(FtkReadChunkData(pContext, lGradient));
    if (FtkIsErrorPending(pContext)) return;
    if (lPosition) lBackground->mGradientPosition = lPosition->mValue;
    ReadColors(pContext, lGradient, COLOR_F, lBackground->mGradientColors, 3);
    if (!FtkIsErrorPending(pContext)) ReadColors(pContext, lGradient, LIN_COLOR_F, lBackground->mGradientColors, 3);
    if (FtkIsErrorPending(pContext)) return;
  }
  // With several USE_ chunks present the bitmap comes before the solid colour and that before the
  // gradient. With none, mInUse stays FTK_BACKGROUND_NONE from the reset.
  if (FindBackgroundChunk(pContext, lData, USE_BIT_MAP)) {
    lBackground->mInUse = FTK_BACKGROUND_BITMAP;
  } else if (FindBackgroundChunk(pContext, lData, USE_SOLID_BGND)) {
    lBackground->mInUse = FTK_BACKGROUND_SOLID;
  } else if (FindBackgroundChunk(pContext, lData, USE_V_GRADIENT)) {
    lBackground->mInUse = FTK_BACKGROUND_GRADIENT;
  }
}

void FtkPutBackground(FtkContext& pContext, FtkDatabase* pDatabase, const FtkBackground* pBackground) {
  if (!pBackground) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  FtkChunk* lData = FtkGetMeshDataChunk(pContext, pDatabase);
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lChunk = nullptr;
  FtkReplaceChildChunk(pContext, lData, BIT_MAP, &lChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkInitChunkData(pContext, lChunk));
  if (FtkIsErrorPending(pContext)) return;
  // The chunk gets its own copy, so the caller keeps ownership of mBitmapName. A null name is
  // stored as empty text and is read back as an empty string, not as null.
  lName->mText = FtkStrDup(pBackground->mBitmapName ? pBackground->mBitmapName : "");
  if (!lName->mText) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  FtkReplaceChildChunk(pContext, lData, SOLID_BGND, &lChunk);
  if (FtkIsErrorPending(pContext)) return;
  AddColorF(pContext, lChunk, COLOR_F, pBackground->mSolidColor);
  if (!FtkIsErrorPending(pContext)) AddColorF(pContext, lChunk, LIN_COLOR_F, pBackground->mSolidColor);
  if (FtkIsErrorPending(pContext)) return;
  FtkReplaceChildChunk(pContext, lData, V_GRADIENT, &lChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkFloatRecord* lPosition = static_cast<FtkFloatRecord*>(FtkInitChunkData(pContext, lChunk));
  if (FtkIsErrorPending(pContext)) return;
  lPosition->mValue = pBackground->mGradientPosition;
  // Each of the three colours is stored as COLOR_F and again as LIN_COLOR_F with equal values, six
  // chunks in all. ReadColors depends on the order within each id to tell which of the three a
  // colour is.
  for (const FtkColor& lColor : pBackground->mGradientColors) {
    AddColorF(pContext, lChunk, COLOR_F, lColor);
    if (!FtkIsErrorPending(pContext)) AddColorF(pContext, lChunk, LIN_COLOR_F, lColor);
    if (FtkIsErrorPending(pContext)) return;
  }
  // The chunk that says which background is in use, cleared (never written)
  // and reused for the new one.
  FtkChunk* lUse = FindAnyBelow(lData, {USE_BIT_MAP, USE_SOLID_BGND, USE_V_GRADIENT});
  // Clearing comes before the switch so that the default case, where no background is in use, can
  // simply return and leave the old marker unwritten.
  if (lUse) FtkClearChunk(pContext, lUse);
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
    // Giving the cleared chunk an id again brings it back as the new marker in its old place, so
    // no second one is added.
    lUse->mId = lId;
  } else {
    FtkAddEmptyChunk(pContext, lData, lId);
  }
}

}  // namespace zevude_2006_11_1
