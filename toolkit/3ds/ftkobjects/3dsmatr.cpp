/*
 * Converts between MAT_ENTRY chunk trees and flat FtkMaterial records. Reading goes from
 * FtkGetMaterial through FtkReadMaterial, which sets the defaults and then hands a private copy of
 * each child chunk to ReadMaterialChild; map chunks go on to FtkReadTextureMap. Writing goes
 * through FtkPutMaterial, which finds or adds the entry, rebuilds its children and calls
 * FtkPutTextureMap for the named maps. Both directions use kMapChunks to tie a map slot to its
 * chunk ids. The pending error in the context is what stops the work, so it is tested between
 * steps.
 */
#include "3ds/ftkobjects/3dsmatr.h"

#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace zevude_2006_11_1 {

namespace {

// The map chunk and the procedural data chunk of each map slot.
struct MapChunks {
  // Chunk that holds the map itself, a direct child of MAT_ENTRY.
  uint32_t mMap;
  uint32_t mProcData;  // 0: none
};
// Indexed by FtkMapSlot, so the rows must stay in the order of that enum: a row out of place would
// read and write a map under another slot's chunk id.
const MapChunks kMapChunks[FTK_MAP_COUNT] = {
    {MAT_TEXMAP, MAT_SXP_TEXT_DATA},         {MAT_TEXMASK, MAT_SXP_TEXT_MASKDATA},
    {MAT_TEX2MAP, MAT_SXP_TEXT2_DATA},       {MAT_TEX2MASK, MAT_SXP_TEXT2_MASKDATA},
    {MAT_OPACMAP, MAT_SXP_OPAC_DATA},        {MAT_OPACMASK, MAT_SXP_OPAC_MASKDATA},
    {MAT_BUMPMAP, MAT_SXP_BUMP_DATA},        {MAT_BUMPMASK, MAT_SXP_BUMP_MASKDATA},
    {MAT_SPECMAP, MAT_SXP_SPEC_DATA},        {MAT_SPECMASK, MAT_SXP_SPEC_MASKDATA},
    {MAT_SHINMAP, MAT_SXP_SHIN_DATA},        {MAT_SHINMASK, MAT_SXP_SHIN_MASKDATA},
    {MAT_SELFIMAP, MAT_SXP_SELFI_DATA},      {MAT_SELFIMASK, MAT_SXP_SELFI_MASKDATA},
    {MAT_REFLMAP, 0},                        {MAT_REFLMASK, MAT_SXP_REFL_MASKDATA},
};

// The slot whose map chunk (or, with pProcData, procedural data chunk) is
// pId; -1 for none.
int MapSlotOf(uint32_t pId, bool pProcData) {
  // A linear search over sixteen rows; the index found is the FtkMapSlot value.
  for (int i = 0; i < FTK_MAP_COUNT; ++i) {
    // Zero marks a slot without procedural data (the reflection map), so an id of 0 must not match
    // that row.
    if ((pProcData ? kMapChunks[i].mProcData : kMapChunks[i].mMap) == pId && pId != 0) return i;
  }
  return -1;
}

// An INT_PERCENTAGE value: the fraction times 100, truncated toward zero.
int16_t Hundredths(float pFraction) {
  // The result is cut, not rounded: 0.257 gives 25.7 and then 25, and -0.257 gives -25. Both
  // limits are tested before the cast because converting a float outside the range of int16_t is
  // undefined.
  float lValue = pFraction * 100.0f;
  // Written as a negated comparison so that a NaN, for which each comparison is false, also ends
  // here and gives -32768 instead of reaching the cast.
  if (!(lValue > -32768.0f)) return -32768;
  // A fraction of 400.0 gives 40000 and is held at 32767.
  if (lValue > 32767.0f) return 32767;
  return static_cast<int16_t>(lValue);
}

// The chunk stores an unsigned short, so a negative value goes in as its two's complement bits:
// -25 becomes 0xFFE7. The readers cast back to int16_t before dividing by 100.
void AddPercentage(FtkContext& pContext, FtkChunk* pParent, int16_t pValue) {
  FtkAddShortValueChunk(pContext, pParent, INT_PERCENTAGE, static_cast<uint16_t>(pValue));
}

// A chunk of pId holding an INT_PERCENTAGE of pFraction (truncated).
void AddPercentChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, float pFraction) {
  // The percentage is nested: the outer chunk carries only the id that says what the value means,
  // and the INT_PERCENTAGE child carries the number.
  FtkChunk* lChunk = FtkAddEmptyChunk(pContext, pParent, pId);
  if (!FtkIsErrorPending(pContext)) AddPercentage(pContext, lChunk, Hundredths(pFraction));
}

// A chunk of pId holding a FLOAT_PERCENTAGE of pFraction, for a value that
// hundredths would change (the shininess, whose exponent grows as its power).
void AddFloatPercentChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, float pFraction) {
  FtkChunk* lChunk = FtkAddEmptyChunk(pContext, pParent, pId);
  // The fraction is stored as it is, without the factor of 100; FtkReadPercentage likewise returns
  // a FLOAT_PERCENTAGE undivided.
  if (!FtkIsErrorPending(pContext)) FtkAddFloatValueChunk(pContext, lChunk, FLOAT_PERCENTAGE, pFraction);
}

// Adds one byte colour record under pParent. The same helper serves material colours and map
// tints, which differ only in the chunk id.
void AddColor24Chunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const FtkColor& pColor) {
  FtkColor24Record* lRecord = static_cast<FtkColor24Record*>(FtkAddRecordChunk(pContext, pParent, pId));
  // A null record means nothing could be added; callers learn of it from the pending error, not
  // from a result.
  if (lRecord) *lRecord = FtkColorToBytes(pColor);
}

// A material colour: its chunk holding a COLOR_24 and a LIN_COLOR_24.
void AddMaterialColor(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const FtkColor& pColor) {
  // The same colour is written under both ids. ReadMaterialColor lets the linear one win, so the
  // two must stay equal for a material to read back as it was written.
  FtkChunk* lChunk = FtkAddEmptyChunk(pContext, pParent, pId);
  if (!FtkIsErrorPending(pContext)) AddColor24Chunk(pContext, lChunk, COLOR_24, pColor);
  if (!FtkIsErrorPending(pContext)) AddColor24Chunk(pContext, lChunk, LIN_COLOR_24, pColor);
}

// Packs a map's tiling, filtering, mirror, negative, alpha and tint choices into the flag word of
// MAT_MAP_TILING; DecodeTiling is its inverse and must change with it. For example tiling 3,
// mirrored, tint 4 gives 0x0001 | 0x0002 | 0x0200 = 0x0203.
uint16_t TilingFlags(const FtkTextureMap& pMap) {
  uint16_t lFlags = 0;
  // Tiling 2 sets two bits and tiling 3 only the lower one; tiling 1 sets neither, which is why it
  // has no line here.
  if (pMap.mTiling == 2) lFlags |= 0x0011;
  if (pMap.mTiling == 3) lFlags |= 0x0001;
  if (pMap.mIgnoreAlpha) lFlags |= 0x0100;
  if (pMap.mFiltering == 1) lFlags |= 0x0020;
  if (pMap.mMirror) lFlags |= 0x0002;
  if (pMap.mNegative) lFlags |= 0x0008;
  // Indexed by mTint. Tint 3 is the bits of tints 1 and 2 together (0x0040 | 0x0080), while tint 4
  // has a bit of its own.
  static const uint16_t kTints[5] = {0, 0x0040, 0x0080, 0x00C0, 0x0200};
  // The range test keeps the index inside the table; a tint outside 1 to 4 is written as no tint.
  if (pMap.mTint >= 1 && pMap.mTint <= 4) lFlags |= kTints[pMap.mTint];
  return lFlags;
}

// Unpacks the flag word into the map, setting each of these fields whether its bit is on or off,
// so nothing from the defaults survives for them. The word 0x0203 gives tiling 3, mirror 1 and
// tint 4.
void DecodeTiling(uint16_t pFlags, FtkTextureMap* pMap) {
  if (!(pFlags & 0x0001) && !(pFlags & 0x0010)) {
    pMap->mTiling = 1;
  } else {
    // Bit 0x0010 decides first, so 0x0011 and a lone 0x0010 both read as tiling 2; a lone 0x0001
    // reads as 3.
    pMap->mTiling = (pFlags & 0x0010) ? 2 : 3;
  }
  pMap->mIgnoreAlpha = (pFlags & 0x0100) ? 1 : 0;
  pMap->mFiltering = (pFlags & 0x0020) ? 1 : 0;
  pMap->mMirror = (pFlags & 0x0002) ? 1 : 0;
  pMap->mNegative = (pFlags & 0x0008) ? 1 : 0;
  // Bit 0x0080 is tested before 0x0200, so a word holding both, such as 0x0280, reads as tint 2
  // rather than 4.
  if (pFlags & 0x0080) {
    pMap->mTint = (pFlags & 0x0040) ? 3 : 2;
  } else if (pFlags & 0x0200) {
    pMap->mTint = 4;
  } else {
    pMap->mTint = (pFlags & 0x0040) ? 1 : 0;
  }
}

// The first chunk of pId in pChunk's subtree, its record loaded.
void* FindRecord(FtkContext& pContext, FtkChunk* pChunk, uint32_t pId) {
  // Starts at null, so an id that is not found gives a null result; callers must tell that apart
  // from a failed read by testing the pending error.
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pContext, pChunk, pId, &lFound);
  return lFound ? FtkReadChunkData(pContext, lFound) : nullptr;
}

// The first colour of the byte form pBytesId below pChunk, else the first of
// the float form pFloatsId (other programs write their material colours as
// floats): true when one was found and read into pColor.
bool ReadColorOfEitherForm(FtkContext& pContext, FtkChunk* pChunk, uint32_t pBytesId, uint32_t pFloatsId,
                           FtkColor* pColor) {
  // The byte form is looked for first, so the float form is not consulted when both are present.
  FtkColor24Record* lBytes = static_cast<FtkColor24Record*>(FindRecord(pContext, pChunk, pBytesId));
  if (FtkIsErrorPending(pContext)) return false;
  if (lBytes) {
    *pColor = FtkColorFromBytes(*lBytes);
    return true;
  }
  // Reached only when no byte colour exists. pColor is left untouched when this form is missing
  // too.
  FtkColorFRecord* lFloats = static_cast<FtkColorFRecord*>(FindRecord(pContext, pChunk, pFloatsId));
  if (FtkIsErrorPending(pContext) || !lFloats) return false;
  *pColor = FtkColor{lFloats->mRed, lFloats->mGreen, lFloats->mBlue};
  return true;
}

// A material colour: the first COLOR_24 below pChunk (else the first
// COLOR_F), replaced by a LIN_COLOR_24 (else a LIN_COLOR_F) when there is
// one. ERR_UNFOUND_CHUNK when pChunk holds no colour at all.
void ReadMaterialColor(FtkContext& pContext, FtkChunk* pChunk, FtkColor* pColor) {
  // Both passes write to the same pColor, so their order is what gives the linear colour
  // precedence: the second overwrites the first when it finds something.
  const bool lFound = ReadColorOfEitherForm(pContext, pChunk, COLOR_24, COLOR_F, pColor);
  if (FtkIsErrorPending(pContext)) return;
  const bool lLinear = ReadColorOfEitherForm(pContext, pChunk, LIN_COLOR_24, LIN_COLOR_F, pColor);
  // One of the two kinds is enough. Only a chunk with neither is refused, and its id and position
  // are noted before the error is pushed.
  if (!lFound && !lLinear && !FtkIsErrorPending(pContext)) {
    FtkNoteFailedChunk(pContext, pChunk->mId, pChunk->mPosition);
    FtkPushError(pContext, ERR_UNFOUND_CHUNK);
  }
}

// Frees the procedural data of the sixteen maps and leaves pointer and size cleared, so a second
// call finds nothing to free. The pointers must be valid or null beforehand, which is why
// FtkInitMaterial clears them in a new record.
void FreeMapData(FtkMaterial* pMaterial) {
  for (FtkTextureMap& lMap : pMaterial->mMaps) {
    FtkFree(lMap.mProcData);
    lMap.mProcData = nullptr;
    lMap.mProcDataSize = 0;
  }
}

// Reads one child of a MAT_ENTRY (a copy of it, alone) into pMaterial.
void ReadMaterialChild(FtkContext& pContext, FtkChunk* pChild, FtkMaterial* pMaterial) {
  // The id is tried against the ignored family, the map slots, the procedural data slots, the
  // presence flags and last the valued chunks; the first match ends the call.
  const uint32_t lId = pChild->mId;
  // Ids 0x8000 to 0x80FF are skipped silently. Without this test they would fall to the default
  // case and make the whole material fail.
  if ((lId & 0xFF00) == 0x8000) return;  // the extra-data family
  int lSlot = MapSlotOf(lId, false);
  if (lSlot >= 0) {
    FtkTextureMap& lMap = pMaterial->mMaps[lSlot];
    // Fills the map over the defaults set by FtkInitMaterial, so a value that the chunk leaves out
    // keeps its default.
    FtkReadTextureMap(pContext, pChild, &lMap);
    if (lId == MAT_BUMPMAP && !FtkIsErrorPending(pContext)) {
      // A bump map has its own percentage chunk, which replaces the general one read just before;
      // it must therefore be looked up after FtkReadTextureMap. A stored 250 gives 2.5.
      FtkShortRecord* lBump = static_cast<FtkShortRecord*>(FindRecord(pContext, pChild, MAT_BUMP_PERCENT));
      if (lBump) lMap.mPercent = static_cast<int16_t>(lBump->mValue) / 100.0f;
    }
    return;
  }
  lSlot = MapSlotOf(lId, true);
  if (lSlot >= 0) {
    FtkRawData* lData = static_cast<FtkRawData*>(FtkReadChunkData(pContext, pChild));
    if (FtkIsErrorPending(pContext) || !lData) return;
    FtkTextureMap& lMap = pMaterial->mMaps[lSlot];
    // A second data chunk for the same slot replaces the first, whose buffer would leak if it were
    // not freed here.
    FtkFree(lMap.mProcData);
    lMap.mProcDataSize = lData->mSize;
    lMap.mProcData = lData->mData;
    // The map owns the buffer from here on. The record must let go of it, because the caller frees
    // the copied chunk tree as soon as this function returns.
    lData->mData = nullptr;
    return;
  }
  struct Flag {
    uint32_t mId;
    uint8_t* mValue;
  };
  // These chunks speak by being present: finding one sets its field to 1, and a missing one leaves
  // the 0 from FtkInitMaterial.
  const Flag lFlags[] = {{MAT_SELF_ILLUM, &pMaterial->mSelfIlluminated}, {MAT_TWO_SIDE, &pMaterial->mTwoSided},
                         {MAT_ADDITIVE, &pMaterial->mAdditive},          {MAT_WIREABS, &pMaterial->mWireAbsolute},
                         {MAT_FACEMAP, &pMaterial->mFaceMap},            {MAT_PHONGSOFT, &pMaterial->mSoften},
                         {MAT_USE_XPFALL, &pMaterial->mUseTransparencyFalloff},
                         {MAT_USE_REFBLUR, &pMaterial->mUseReflectionBlur}};
  for (const Flag& lFlag : lFlags) {
    if (lFlag.mId == lId) {
      *lFlag.mValue = 1;
      return;
    }
  }
  switch (lId) {
    case MAT_NAME: {
      FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, pChild));
      if (lName) FtkCopyName(pMaterial->mName, sizeof(pMaterial->mName), lName->mText);
      return;
    }
    case MAT_AMBIENT:
      ReadMaterialColor(pContext, pChild, &pMaterial->mAmbient);
      return;
    case MAT_DIFFUSE:
      ReadMaterialColor(pContext, pChild, &pMaterial->mDiffuse);
      return;
    case MAT_SPECULAR:
      ReadMaterialColor(pContext, pChild, &pMaterial->mSpecular);
      return;
    case MAT_SHININESS:
      pMaterial->mShininess = FtkReadPercentage(pContext, pChild);
      return;
    case MAT_SHIN2PCT:
      pMaterial->mShininessStrength = FtkReadPercentage(pContext, pChild);
      return;
    // Accepted and dropped. The case has to exist, since an id without one is reported as
    // ERR_INVALID_CHUNK.
    case MAT_SHIN3PCT:
      return;
    case MAT_REFBLUR:
      pMaterial->mReflectionBlur = FtkReadPercentage(pContext, pChild);
      return;
    case MAT_TRANSPARENCY:
      pMaterial->mTransparency = FtkReadPercentage(pContext, pChild);
      return;
    case MAT_XPFALL:
      pMaterial->mTransparencyFalloff = FtkReadPercentage(pContext, pChild);
      return;
    case MAT_XPFALLIN:
      // Flips the sign of what has been read so far, so it depends on MAT_XPFALL coming first: 0.4
      // becomes -0.4. Before MAT_XPFALL it would negate the default 0 and then be overwritten.
      // FtkPutMaterial writes the two in the order needed.
      pMaterial->mTransparencyFalloff = -pMaterial->mTransparencyFalloff;
      return;
    case MAT_SELF_ILPCT:
      pMaterial->mSelfIllumination = FtkReadPercentage(pContext, pChild);
      return;
    case MAT_WIRESIZE: {
      FtkFloatRecord* lSize = static_cast<FtkFloatRecord*>(FtkReadChunkData(pContext, pChild));
      if (lSize) pMaterial->mWireSize = lSize->mValue;
      return;
    }
    case MAT_SHADING: {
      FtkShortRecord* lShading = static_cast<FtkShortRecord*>(FtkReadChunkData(pContext, pChild));
      // The short is cast to int16_t first, so a stored negative value keeps its sign when widened
      // to the int32_t field.
      if (lShading) pMaterial->mShading = static_cast<int16_t>(lShading->mValue);
      return;
    }
    case MAT_WIRE:
      pMaterial->mShading = 0;
      return;
    case MAT_ACUBIC: {
      FtkMatAcubic* lCubic = static_cast<FtkMatAcubic*>(FtkReadChunkData(pContext, pChild));
      if (!lCubic) return;
      uint8_t lFlags = static_cast<uint8_t>(lCubic->mFlags & 0xFF);
      pMaterial->mUseAutoReflection = 1;
      // An option counts only with bit 0x01 set as well: flags 0x0019 turn on both options, while
      // 0x0008 alone turns on neither.
      pMaterial->mAutoReflectionOption08 = (lFlags & 0x09) == 0x09 ? 1 : 0;
      pMaterial->mAutoReflectionOption10 = (lFlags & 0x11) == 0x11 ? 1 : 0;
      pMaterial->mAutoReflectionMapSize = lCubic->mMapSize;
      pMaterial->mAutoReflectionFrameStep = lCubic->mFrameInterval;
      return;
    }
    default:
      // An unknown child is an error, not something to skip. It stops the loop in FtkReadMaterial,
      // so a newly supported chunk id needs a case or a table row above.
      FtkNoteFailedChunk(pContext, lId, pChild->mPosition);
      FtkPushError(pContext, ERR_INVALID_CHUNK);
      return;
  }
}

}  // namespace

// Leaves mProcData as it is but sets mProcDataSize to 0, so the caller must already have freed or
// nulled the pointer, as FtkInitMaterial does.
void FtkInitTextureMap(FtkContext& pContext, FtkTextureMap* pMap) {
  if (!pMap) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pMap->mName[0] = '\0';
  pMap->mPercent = 0.0f;
  pMap->mTiling = 1;
  pMap->mIgnoreAlpha = 0;
  pMap->mFiltering = 0;
  pMap->mBlur = 0.0f;
  pMap->mMirror = pMap->mNegative = 0;
  // FtkPutTextureMap leaves out scales, offsets, rotation and blur that equal these defaults, and
  // a reader gets them back from here. Changing a default changes what such files mean.
  pMap->mUScale = pMap->mVScale = 1.0f;
  pMap->mUOffset = pMap->mVOffset = pMap->mRotation = 0.0f;
  pMap->mTint = 0;
  pMap->mTint1 = FtkColor{0, 0, 0};
  pMap->mTint2 = FtkColor{1, 1, 1};
  pMap->mRedTint = FtkColor{1, 0, 0};
  pMap->mGreenTint = FtkColor{0, 1, 0};
  pMap->mBlueTint = FtkColor{0, 0, 1};
  pMap->mProcDataSize = 0;
}

// Reuses an existing record or makes a new one. A non-null *pMaterial must point to a record that
// was set up before, because its map pointers are freed.
void FtkInitMaterial(FtkContext& pContext, FtkMaterial** pMaterial) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pContext, pMaterial, &lCreated, false)) return;
  FtkMaterial* lMaterial = *pMaterial;
  if (lCreated) {
    // A new record, left unset: its maps hold no procedural data yet.
    for (FtkTextureMap& lMap : lMaterial->mMaps) lMap.mProcData = nullptr;
  } else {
    // Must run before the maps are reset below, as FtkInitTextureMap zeroes the sizes and does not
    // free the buffers.
    FreeMapData(lMaterial);
  }
  lMaterial->mName[0] = '\0';
  lMaterial->mAmbient = lMaterial->mDiffuse = lMaterial->mSpecular = FtkColor{0, 0, 0};
  lMaterial->mShininess = lMaterial->mShininessStrength = lMaterial->mReflectionBlur = 0.0f;
  lMaterial->mTransparency = lMaterial->mTransparencyFalloff = lMaterial->mSelfIllumination = 0.0f;
  lMaterial->mWireSize = 1.0f;
  lMaterial->mShading = 3;
  lMaterial->mUseReflectionBlur = lMaterial->mUseTransparencyFalloff = lMaterial->mTwoSided = 0;
  lMaterial->mSelfIlluminated = lMaterial->mAdditive = lMaterial->mWire = lMaterial->mWireAbsolute = 0;
  lMaterial->mFaceMap = lMaterial->mSoften = 0;
  for (FtkTextureMap& lMap : lMaterial->mMaps) FtkInitTextureMap(pContext, &lMap);
  lMaterial->mUseAutoReflection = lMaterial->mAutoReflectionOption08 = lMaterial->mAutoReflectionOption10 = 0;
  lMaterial->mAutoReflectionMapSize = 100;
  lMaterial->mAutoReflectionFrameStep = 1;
}

// A null argument or a null record is accepted and does nothing, so it can be called again after
// the record is gone.
void FtkReleaseMaterial(FtkMaterial** pMaterial) {
  if (!pMaterial || !*pMaterial) return;
  FreeMapData(*pMaterial);
  // The maps lie inside the record, so their buffers have to be freed before it; afterwards their
  // pointers are gone.
  FtkFree(*pMaterial);
  *pMaterial = nullptr;
}

uint32_t FtkGetMaterialCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return 0;
  }
  // The list is brought up to date before it is counted; a database without a list counts as 0.
  FtkUpdateMaterialNameList(pContext, pDatabase);
  return pDatabase->mMaterialList ? pDatabase->mMaterialList->mCount : 0;
}

float FtkReadPercentage(FtkContext& pContext, FtkChunk* pChunk) {
  FtkShortRecord* lInt = static_cast<FtkShortRecord*>(FindRecord(pContext, pChunk, INT_PERCENTAGE));
  // The short is read as signed, so 0xFFE7 gives -0.25 and 45 gives 0.45.
  if (lInt) return static_cast<int16_t>(lInt->mValue) / 100.0f;
  FtkFloatRecord* lFloat = static_cast<FtkFloatRecord*>(FindRecord(pContext, pChunk, FLOAT_PERCENTAGE));
  // A chunk with neither form gives 0 and pushes no error from here, so a missing percentage looks
  // the same as a stored zero.
  return lFloat ? lFloat->mValue : 0.0f;
}

// Walks the direct children and sets one field, or one group of flags, for each id it knows. It
// sets no defaults, so *pMap should have been through FtkInitTextureMap. When an id occurs twice
// the later one wins, and INT_PERCENTAGE and FLOAT_PERCENTAGE share one field.
void FtkReadTextureMap(FtkContext& pContext, FtkChunk* pMapChunk, FtkTextureMap* pMap) {
  if (!pMapChunk || !pMap) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  for (FtkChunk* lChild = pMapChunk->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
    FtkChunk* lCopy = nullptr;
    // The record is loaded into a copy that is freed at the end of the round, so the caller's tree
    // is not left holding records loaded here.
    FtkCopyChunkTree(pContext, lChild, &lCopy);
    void* lRecord = FtkIsErrorPending(pContext) ? nullptr : FtkReadChunkData(pContext, lCopy);
    if (lRecord && !FtkIsErrorPending(pContext)) {
      // Two views of the same untyped record; the chunk id decides which one is valid, and the
      // other must not be read.
      FtkFloatRecord* lFloat = static_cast<FtkFloatRecord*>(lRecord);
      FtkColor24Record* lColor = static_cast<FtkColor24Record*>(lRecord);
      switch (lCopy->mId) {
        case INT_PERCENTAGE:
          pMap->mPercent = static_cast<int16_t>(static_cast<FtkShortRecord*>(lRecord)->mValue) / 100.0f;
          break;
        case FLOAT_PERCENTAGE:
          pMap->mPercent = lFloat->mValue;
          break;
        case MAT_MAPNAME:
          FtkCopyName(pMap->mName, sizeof(pMap->mName), static_cast<FtkStringRecord*>(lRecord)->mText);
          break;
        case MAT_MAP_TILING:
          DecodeTiling(static_cast<FtkShortRecord*>(lRecord)->mValue, pMap);
          break;
        case MAT_MAP_TEXBLUR:
          pMap->mBlur = lFloat->mValue;
          break;
        case MAT_MAP_USCALE:
          pMap->mUScale = lFloat->mValue;
          break;
        case MAT_MAP_VSCALE:
          pMap->mVScale = lFloat->mValue;
          break;
        case MAT_MAP_UOFFSET:
          pMap->mUOffset = lFloat->mValue;
          break;
        case MAT_MAP_VOFFSET:
          pMap->mVOffset = lFloat->mValue;
          break;
        case MAT_MAP_ANG:
          pMap->mRotation = lFloat->mValue;
          break;
        case MAT_MAP_COL1:
          pMap->mTint1 = FtkColorFromBytes(*lColor);
          break;
        case MAT_MAP_COL2:
          pMap->mTint2 = FtkColorFromBytes(*lColor);
          break;
        case MAT_MAP_RCOL:
          pMap->mRedTint = FtkColorFromBytes(*lColor);
          break;
        case MAT_MAP_GCOL:
          pMap->mGreenTint = FtkColorFromBytes(*lColor);
          break;
        case MAT_MAP_BCOL:
          pMap->mBlueTint = FtkColorFromBytes(*lColor);
          break;
        // Unknown children of a map are ignored, unlike those of a material. MAT_BUMP_PERCENT also
        // ends here and is picked up by ReadMaterialChild.
        default:
          break;
      }
    }
    FtkFreeChunkTree(&lCopy);
  }
}

void FtkPutTextureMap(FtkContext& pContext, FtkChunk* pMapChunk, const FtkTextureMap* pMap) {
  if (!pMapChunk || !pMap) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // The name decides whether a map exists. FtkPutMaterial tests it before making the map chunk, so
  // that no empty chunk is left behind.
  if (!pMap->mName[0]) return;
  // Rounded to the nearest hundredth.
  float lPercent = pMap->mPercent * 100.0f + 0.5f;
  // Adding 0.5 before the cut rounds 0.257 to 26, where Hundredths would give 25. The limits keep
  // the cast within int16_t.
  AddPercentage(pContext, pMapChunk,
                lPercent >= 32767.0f    ? 32767
                : lPercent <= -32768.0f ? -32768
                                        : static_cast<int16_t>(lPercent));
  if (FtkIsErrorPending(pContext)) return;
  char lName[sizeof(pMap->mName)];
  FtkCopyName(lName, sizeof(lName), pMap->mName);
  FtkAddStringValueChunk(pContext, pMapChunk, MAT_MAPNAME, lName);
  if (FtkIsErrorPending(pContext)) return;
  FtkAddShortValueChunk(pContext, pMapChunk, MAT_MAP_TILING, TilingFlags(*pMap));
  if (FtkIsErrorPending(pContext)) return;
  // Optional float values are gathered first so that one loop can write them in order and stop at
  // the first error.
  struct Value {
    uint32_t mId;
    float mValue;
  };
  std::vector<Value> lValues;
  // The two scales go as a pair: U = 2 with V = 1 writes both chunks. Only when both are 1 are
  // they left out.
  if (pMap->mUScale != 1.0f || pMap->mVScale != 1.0f) {
    lValues.push_back({MAT_MAP_USCALE, pMap->mUScale});
    lValues.push_back({MAT_MAP_VSCALE, pMap->mVScale});
  }
  if (pMap->mUOffset != 0.0f || pMap->mVOffset != 0.0f) {
    lValues.push_back({MAT_MAP_UOFFSET, pMap->mUOffset});
    lValues.push_back({MAT_MAP_VOFFSET, pMap->mVOffset});
  }
  if (pMap->mRotation != 0.0f) lValues.push_back({MAT_MAP_ANG, pMap->mRotation});
  if (pMap->mBlur != 0.0f) lValues.push_back({MAT_MAP_TEXBLUR, pMap->mBlur});
  for (const Value& lValue : lValues) {
    FtkAddFloatValueChunk(pContext, pMapChunk, lValue.mId, lValue.mValue);
    if (FtkIsErrorPending(pContext)) return;
  }
  // Tints 2 and 3 use the two blend colours and tint 4 the three channel colours. Tint 1 shows
  // only in the tiling flags and needs no colour chunk.
  if (pMap->mTint == 2 || pMap->mTint == 3) {
    AddColor24Chunk(pContext, pMapChunk, MAT_MAP_COL1, pMap->mTint1);
    if (!FtkIsErrorPending(pContext)) AddColor24Chunk(pContext, pMapChunk, MAT_MAP_COL2, pMap->mTint2);
  } else if (pMap->mTint == 4) {
    AddColor24Chunk(pContext, pMapChunk, MAT_MAP_RCOL, pMap->mRedTint);
    if (!FtkIsErrorPending(pContext)) AddColor24Chunk(pContext, pMapChunk, MAT_MAP_GCOL, pMap->mGreenTint);
    if (!FtkIsErrorPending(pContext)) AddColor24Chunk(pContext, pMapChunk, MAT_MAP_BCOL, pMap->mBlueTint);
  }
}

// Resets *pMaterial and then fills it child by child until an error is pending. After an error the
// record still exists, partly filled, and stays the caller's to release.
void FtkReadMaterial(FtkContext& pContext, FtkChunk* pEntry, FtkMaterial** pMaterial) {
  if (!pEntry || !pMaterial) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Checked before the record is touched, so a chunk of the wrong kind leaves an existing material
  // as it was.
  if (pEntry->mId != MAT_ENTRY) {
    FtkPushError(pContext, ERR_INVALID_CHUNK);
    return;
  }
  FtkInitMaterial(pContext, pMaterial);
  if (FtkIsErrorPending(pContext)) return;
  for (FtkChunk* lChild = pEntry->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
    FtkChunk* lCopy = nullptr;
    // ReadMaterialChild works on a throwaway copy since it takes the procedural data buffer out of
    // the record; done on pEntry itself, that would empty the caller's tree.
    FtkCopyChunkTree(pContext, lChild, &lCopy);
    if (!FtkIsErrorPending(pContext)) ReadMaterialChild(pContext, lCopy, *pMaterial);
    FtkFreeChunkTree(&lCopy);
  }
  // Notes the entry as well as whatever an inner function noted, so the failure can be placed in a
  // material.
  if (FtkIsErrorPending(pContext)) FtkNoteFailedChunk(pContext, pEntry->mId, pEntry->mPosition);
}

void FtkGetMaterial(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkMaterial** pMaterial) {
  if (!pDatabase || !pMaterial) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lEntry = FtkGetMaterialChunk(pContext, pDatabase, pIndex);
  // Without an entry *pMaterial is not touched: a null pointer stays null and an old record keeps
  // its old values.
  if (lEntry && !FtkIsErrorPending(pContext)) FtkReadMaterial(pContext, lEntry, pMaterial);
}

void FtkPutMaterial(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMaterial* pMaterial) {
  if (!pMaterial) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, true)) return;
  FtkChunk* lParent = pDatabase->mRoot;
  // In a material library the entries hang directly under the root; in other databases they belong
  // under the mesh data chunk.
  if (lParent->mId != MLIBMAGIC) {
    lParent = FtkGetMeshDataChunk(pContext, pDatabase);
    if (FtkIsErrorPending(pContext)) return;
  }
  char lName[sizeof(pMaterial->mName)];
  FtkCopyName(lName, sizeof(lName), pMaterial->mName);
  FtkChunk* lEntry = nullptr;
  // The name is the key: an entry found here is rebuilt where it stands, otherwise a new one is
  // added to the material list.
  FtkFindMaterialByName(pContext, pDatabase, lName, &lEntry);
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lXData = nullptr;
  if (lEntry) {
    FtkChunk* lSaved = nullptr;
    FtkFindChunk(pContext, lEntry, XDATA_SECTION, &lSaved);
    // The section lies inside the entry, so it has to be copied before FtkClearChunk. This
    // function owns the copy until it is attached at the end, and the failing paths free it.
    if (lSaved) FtkCopyChunkTree(pContext, lSaved, &lXData);
    FtkClearChunk(pContext, lEntry);
    // Sets the id again, so that the rebuilt chunk is a MAT_ENTRY whatever the clear has left in
    // it.
    lEntry->mId = MAT_ENTRY;
  } else {
    lEntry = FtkAddListedChunk(pContext, pDatabase, FtkList::Materials, lParent, MAT_ENTRY);
  }
  // A material rebuilt in place keeps its list entry: it gets its own name
  // back below.
  FtkMarkListGrown(pContext, pDatabase, FtkList::Materials);
  // Catches a failure in any of the steps since the name lookup: copying the section, clearing or
  // adding the entry, or marking the list.
  if (FtkIsErrorPending(pContext)) {
    FtkStopListGrowth(pDatabase, FtkList::Materials);
    FtkFreeChunkTree(&lXData);
    return;
  }

  // Each step adds its chunks and stops at the first error.
  auto lSteps = [&]() {
    // The name goes first. In an entry rebuilt in place it was removed with the other children and
    // must be put back under the same text.
    FtkAddStringValueChunk(pContext, lEntry, MAT_NAME, lName);
    if (FtkIsErrorPending(pContext)) return;
    AddMaterialColor(pContext, lEntry, MAT_AMBIENT, pMaterial->mAmbient);
    if (!FtkIsErrorPending(pContext)) AddMaterialColor(pContext, lEntry, MAT_DIFFUSE, pMaterial->mDiffuse);
    if (!FtkIsErrorPending(pContext)) AddMaterialColor(pContext, lEntry, MAT_SPECULAR, pMaterial->mSpecular);
    if (!FtkIsErrorPending(pContext)) AddFloatPercentChunk(pContext, lEntry, MAT_SHININESS, pMaterial->mShininess);
    if (!FtkIsErrorPending(pContext))
      AddFloatPercentChunk(pContext, lEntry, MAT_SHIN2PCT, pMaterial->mShininessStrength);
    if (!FtkIsErrorPending(pContext)) AddPercentChunk(pContext, lEntry, MAT_TRANSPARENCY, pMaterial->mTransparency);
    if (FtkIsErrorPending(pContext)) return;
    // The falloff's size rounded half away from zero; its sign as a flag.
    float lFalloff = std::fabs(pMaterial->mTransparencyFalloff) * 100.0f;
    // For a falloff of 0 this gives -0.5, which the cast below cuts to 0; for 0.257 it gives 26.2
    // and so 26.
    lFalloff = lFalloff > 0.0f ? lFalloff + 0.5f : lFalloff - 0.5f;
    FtkChunk* lFall = FtkAddEmptyChunk(pContext, lEntry, MAT_XPFALL);
    if (FtkIsErrorPending(pContext)) return;
    // Written even when it is 0, and before MAT_XPFALLIN, because the reader applies the sign to
    // the size it already has. A falloff of -0.4 is stored as 40 followed by the flag chunk.
    AddPercentage(pContext, lFall, lFalloff >= 32767.0f ? 32767 : static_cast<int16_t>(lFalloff));
    if (!FtkIsErrorPending(pContext) && pMaterial->mTransparencyFalloff < 0.0f)
      FtkAddEmptyChunk(pContext, lEntry, MAT_XPFALLIN);
    if (!FtkIsErrorPending(pContext)) AddPercentChunk(pContext, lEntry, MAT_REFBLUR, pMaterial->mReflectionBlur);
    if (!FtkIsErrorPending(pContext)) {
      FtkAddShortValueChunk(pContext, lEntry, MAT_SHADING, static_cast<uint16_t>(pMaterial->mShading));
    }
    if (!FtkIsErrorPending(pContext)) AddPercentChunk(pContext, lEntry, MAT_SELF_ILPCT, pMaterial->mSelfIllumination);
    if (!FtkIsErrorPending(pContext) && pMaterial->mTwoSided) FtkAddEmptyChunk(pContext, lEntry, MAT_TWO_SIDE);
    if (!FtkIsErrorPending(pContext)) FtkAddFloatValueChunk(pContext, lEntry, MAT_WIRESIZE, pMaterial->mWireSize);
    const std::pair<uint32_t, uint8_t> lFlags[] = {
        {MAT_USE_REFBLUR, pMaterial->mUseReflectionBlur}, {MAT_USE_XPFALL, pMaterial->mUseTransparencyFalloff},
        {MAT_SELF_ILLUM, pMaterial->mSelfIlluminated},    {MAT_ADDITIVE, pMaterial->mAdditive},
        {MAT_WIRE, pMaterial->mWire},                     {MAT_WIREABS, pMaterial->mWireAbsolute},
        {MAT_FACEMAP, pMaterial->mFaceMap},               {MAT_PHONGSOFT, pMaterial->mSoften}};
    // Only fields that are set get a chunk; its presence is the value.
    for (const auto& lFlag : lFlags) {
      if (!FtkIsErrorPending(pContext) && lFlag.second) FtkAddEmptyChunk(pContext, lEntry, lFlag.first);
    }
    for (int lSlot = 0; lSlot < FTK_MAP_COUNT && !FtkIsErrorPending(pContext); ++lSlot) {
      const FtkTextureMap& lMap = pMaterial->mMaps[lSlot];
      if (lSlot == FTK_MAP_REFLECTION) {
        // The reflection slot is written for a file name or for the automatic reflection. In the
        // second case the name may be empty, and the chunk then holds a percentage and an empty
        // name.
        if (!lMap.mName[0] && !pMaterial->mUseAutoReflection) continue;
        // Only a percentage and a name: the rest comes from the automatic
        // reflection.
        FtkChunk* lMapChunk = FtkAddEmptyChunk(pContext, lEntry, MAT_REFLMAP);
        if (!FtkIsErrorPending(pContext)) AddPercentage(pContext, lMapChunk, Hundredths(lMap.mPercent));
        char lMapName[sizeof(lMap.mName)];
        FtkCopyName(lMapName, sizeof(lMapName), lMap.mName);
        if (!FtkIsErrorPending(pContext)) FtkAddStringValueChunk(pContext, lMapChunk, MAT_MAPNAME, lMapName);
        // Skips the general path, including procedural data, for which this slot has no chunk id
        // (0 in kMapChunks).
        continue;
      }
      if (!lMap.mName[0]) continue;
      FtkChunk* lMapChunk = FtkAddEmptyChunk(pContext, lEntry, kMapChunks[lSlot].mMap);
      if (!FtkIsErrorPending(pContext)) FtkPutTextureMap(pContext, lMapChunk, &lMap);
      if (lSlot == FTK_MAP_BUMP && !FtkIsErrorPending(pContext)) {
        // The strength is written a second time in the bump map's own chunk, the one that
        // ReadMaterialChild prefers.
        FtkAddShortValueChunk(pContext, lMapChunk, MAT_BUMP_PERCENT, static_cast<uint16_t>(Hundredths(lMap.mPercent)));
      }
      if (FtkIsErrorPending(pContext) || !lMap.mProcData || lMap.mProcDataSize == 0) continue;
      // Added beside the map chunk under the entry, not inside it, which is where
      // ReadMaterialChild looks for it.
      FtkAddRawChunk(pContext, lEntry, kMapChunks[lSlot].mProcData, lMap.mProcData, lMap.mProcDataSize);
    }
    if (FtkIsErrorPending(pContext) || !pMaterial->mUseAutoReflection) return;
    FtkMatAcubic* lCubic = static_cast<FtkMatAcubic*>(FtkAddRecordChunk(pContext, lEntry, MAT_ACUBIC));
    if (!lCubic) return;
    lCubic->mShadeLevel = 0;
    lCubic->mAntiAlias = 0;
    // Bit 0x0001 goes with both options because the reader demands it: option 08 gives 0x0009,
    // option 10 gives 0x0011 and both together 0x0019.
    lCubic->mFlags = pMaterial->mAutoReflectionOption08 ? 0x0009 : 0x0001;
    if (pMaterial->mAutoReflectionOption10) lCubic->mFlags |= 0x0011;
    lCubic->mMapSize = pMaterial->mAutoReflectionMapSize;
    lCubic->mFrameInterval = pMaterial->mAutoReflectionFrameStep;
  };
  lSteps();
  // The lambda returns nothing, so the pending error is the only sign that a step failed and the
  // rest were skipped.
  if (FtkIsErrorPending(pContext)) {
    FtkStopListGrowth(pDatabase, FtkList::Materials);
    FtkFreeChunkTree(&lXData);
    return;
  }
  // Hands the saved section over to the rebuilt entry, which ends this function's ownership; it
  // must not be freed after this.
  if (lXData) FtkAddChildChunkSorted(pContext, lEntry, lXData);
}

}  // namespace zevude_2006_11_1
