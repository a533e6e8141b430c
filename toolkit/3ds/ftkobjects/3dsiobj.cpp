/*
 * Shared helpers that turn flat records into chunks of a database and back: colour and name
 * conversion, chunk building, and finding named objects by kind. A Put checks the database, has
 * FtkPutNamedObject prepare the object, then hangs children on it with the FtkAdd functions, which
 * report failure through the pending error in the context. The lookups refresh the database's
 * named-object list and then test its entries one by one, so an index means a place among the
 * matches in that list, not in the whole list.
 */
#include "3ds/ftkobjects/3dsiobj.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

FtkColor FtkColorFromBytes(const FtkColor24Record& pBytes) {
  return FtkColor{pBytes.mRed / 255.0f, pBytes.mGreen / 255.0f, pBytes.mBlue / 255.0f};
}

uint8_t FtkColorComponentToByte(float pComponent) {
  // Truncated toward zero, within the byte's range: a component above 1
  // (a bright colour) is full, one below 0 none, where the integer's low
  // 8 bits would turn 1.5 into a darker grey and -0.5 into a light one.
  // The product in float, as files written before hold it.
  const float lScaled = pComponent * 255.0f;
  // Written as a negated comparison so that NaN, for which every comparison is false, also gives 0
  // instead of reaching the cast.
  if (!(lScaled > 0.0f)) return 0;
  if (lScaled >= 255.0f) return 255;
  // The value is now between 0 and 255, so the cast is defined: 0.5 gives 127.5 and is stored as
  // 127.
  return static_cast<uint8_t>(lScaled);
}

FtkColor24Record FtkColorToBytes(const FtkColor& pColor) {
  return FtkColor24Record{FtkColorComponentToByte(pColor.mRed), FtkColorComponentToByte(pColor.mGreen),
                          FtkColorComponentToByte(pColor.mBlue)};
}

void FtkCopyName(char* pDestination, size_t pSize, const char* pSource) {
  // With a size of 0, pSize - 1 below would wrap to a huge bound, and there would be no room for
  // the terminator.
  if (pSize == 0) return;
  // The search stops after pSize - 1 characters, so a source array of the same size that lacks a
  // terminator is not read past its end. With pSize 4, "Light" becomes "Lig".
  size_t lLength = pSource ? strnlen(pSource, pSize - 1) : 0;
  if (lLength) std::memcpy(pDestination, pSource, lLength);
  pDestination[lLength] = 0;
}

bool FtkCheckObjectDatabase(FtkContext& pContext, FtkDatabase* pDatabase, bool pAllowLibrary) {
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) return false;
  // The root may be read only because the check above has passed.
  uint32_t lId = pDatabase->mRoot->mId;
  if (lId == M3DMAGIC || lId == CMAGIC || (pAllowLibrary && lId == MLIBMAGIC)) return true;
  FtkPushError(pContext, ERR_WRONG_DATABASE);
  return false;
}

// Reads mRoot directly, so the database must have passed FtkCheckObjectDatabase first.
FtkChunk* FtkGetMeshDataChunk(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkFindOrAddChunk(pContext, pDatabase->mRoot, MDATA);
}

// *pXData is written only when an old section is found, so the caller sets it to null beforehand.
// The copy belongs to the caller, even when a later step fails and null is returned.
FtkChunk* FtkPutNamedObject(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, bool pInPlace,
                            FtkChunk** pXData) {
  FtkChunk* lData = FtkGetMeshDataChunk(pContext, pDatabase);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkChunk* lObject = nullptr;
  FtkFindNamedObject(pContext, pDatabase, pName, &lObject);
  if (FtkIsErrorPending(pContext)) return nullptr;
  // Rebuilt in place under its own name, the object keeps its list entry;
  // one left cleared leaves the list.
  bool lListChanged = false;
  if (lObject) {
    FtkChunk* lXData = nullptr;
    FtkFindChunk(pContext, lObject, XDATA_SECTION, &lXData);
    // Copied before the object is cleared below, as the section lies inside it.
    if (lXData) FtkCopyChunkTree(pContext, lXData, pXData);
    if (FtkIsErrorPending(pContext)) return nullptr;
    FtkClearChunk(pContext, lObject);
    if (pInPlace) {
      lObject->mId = NAMED_OBJECT;
    } else {
      lObject = nullptr;
      lListChanged = true;
    }
  }
  // Reached with null both when the name is new and when the old object was given up above.
  if (!lObject) {
    lObject = FtkAddListedChunk(pContext, pDatabase, FtkList::Objects, lData, NAMED_OBJECT);
  }
  FtkStringRecord* lName =
      FtkIsErrorPending(pContext) ? nullptr : static_cast<FtkStringRecord*>(FtkInitChunkData(pContext, lObject));
  if (!FtkIsErrorPending(pContext)) {
    lName->mText = FtkStrDup(pName);
    if (!lName->mText) FtkPushError(pContext, ERR_NO_MEM);
  }
  // Failures from adding the chunk onward meet here, so the list's growth is stopped before
  // returning.
  if (FtkIsErrorPending(pContext)) {
    FtkStopListGrowth(pDatabase, FtkList::Objects);
    return nullptr;
  }
  // Only giving up an old object marks the names dirty. A new name, or an object rebuilt in place,
  // takes the other branch.
  if (lListChanged) {
    FtkMarkNameListDirty(pContext, pDatabase);
  } else {
    FtkMarkListGrown(pContext, pDatabase, FtkList::Objects);
  }
  return lObject;
}

// The record is made before the chunk is linked, so a failed allocation leaves pParent as it was.
// The returned record stays part of the chunk; callers fill it in but do not free it.
void* FtkAddRecordChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, bool pAppend, FtkChunk** pChunk) {
  FtkChunk* lChunk = nullptr;
  void* lRecord = FtkNewChunkWithData(pContext, &lChunk, pId);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lChunk);
    return nullptr;
  }
  if (pAppend) {
    FtkAppendChildChunk(pContext, pParent, lChunk);
  } else {
    FtkAddChildChunkSorted(pContext, pParent, lChunk);
  }
  if (pChunk) *pChunk = lChunk;
  return lRecord;
}

FtkChunk* FtkAddEmptyChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId) {
  return FtkAddChildOfType(pContext, pId, pParent);
}

void FtkAddFloatValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, float pValue) {
  FtkFloatRecord* lRecord = static_cast<FtkFloatRecord*>(FtkAddRecordChunk(pContext, pParent, pId));
  // A null record means the error is already recorded, so there is nothing to add here.
  if (lRecord) lRecord->mValue = pValue;
}

void FtkAddShortValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, uint16_t pValue) {
  FtkShortRecord* lRecord = static_cast<FtkShortRecord*>(FtkAddRecordChunk(pContext, pParent, pId));
  if (lRecord) lRecord->mValue = pValue;
}

void FtkAddStringValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const char* pText, bool pAppend) {
  FtkStringRecord* lRecord = static_cast<FtkStringRecord*>(FtkAddRecordChunk(pContext, pParent, pId, pAppend));
  if (!lRecord) return;
  lRecord->mText = FtkStrDup(pText ? pText : "");
  if (!lRecord->mText) FtkPushError(pContext, ERR_NO_MEM);
}

void FtkAddRawChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const void* pData, uint32_t pSize) {
  // The largest size accepted is UINT32_MAX - 6, as adding 6 to anything larger would wrap the
  // 32-bit length. Null data is accepted only with a size of 0.
  if (pSize > UINT32_MAX - 6 || (pSize && !pData)) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  FtkChunk* lChunk = nullptr;
  FtkNewChunkOfType(pContext, &lChunk, pId);
  if (FtkIsErrorPending(pContext)) return;
  // A raw record is sized by its chunk's length; the length itself is measured
  // again when the chunk is written.
  lChunk->mLength = 6 + pSize;
  FtkRawData* lRaw = static_cast<FtkRawData*>(FtkInitChunkData(pContext, lChunk));
  // The length was set only for the call above: 10 bytes of data give 16 there, then 0 again.
  lChunk->mLength = 0;
  if (FtkIsErrorPending(pContext)) {
    // The chunk has no parent yet, so it must be freed here.
    FtkFreeChunkTree(&lChunk);
    return;
  }
  if (lRaw && pSize) std::memcpy(lRaw->mData, pData, pSize);
  FtkAddChildChunkSorted(pContext, pParent, lChunk);
}

void* FtkReadChildData(FtkContext& pContext, FtkChunk* pParent, uint32_t pId) {
  FtkChunk* lChunk = nullptr;
  // The search starts at the first child; a null parent gives null without recording an error.
  if (pParent) FtkFindNextChunk(pContext, pParent->mChildren, pId, &lChunk);
  return lChunk ? FtkReadChunkData(pContext, lChunk) : nullptr;
}

bool FtkIsObjectOfKind(FtkContext& pContext, FtkChunk* pObject, FtkObjectKind pKind) {
  FtkChunk* lFound = nullptr;
  switch (pKind) {
    case FtkObjectKind::Mesh:
      FtkFindChunk(pContext, pObject, N_TRI_OBJECT, &lFound);
      return lFound != nullptr;
    case FtkObjectKind::Camera:
      FtkFindChunk(pContext, pObject, N_CAMERA, &lFound);
      return lFound != nullptr;
    case FtkObjectKind::OmniLight:
    case FtkObjectKind::Spotlight: {
      FtkFindChunk(pContext, pObject, N_DIRECT_LIGHT, &lFound);
      if (!lFound) return false;
      FtkChunk* lSpot = nullptr;
      FtkFindChunk(pContext, lFound, DL_SPOTLIGHT, &lSpot);
      // Both light kinds hold N_DIRECT_LIGHT, so the spotlight chunk decides. Comparing the two
      // conditions keeps them exclusive: with DL_SPOTLIGHT present, Spotlight gives true and
      // OmniLight false.
      return (lSpot != nullptr) == (pKind == FtkObjectKind::Spotlight);
    }
  }
  return false;
}

namespace {

// Walks the named objects of pKind; gives the pIndex-th (or null) and counts
// them in *pCount.
FtkChunk* WalkObjectsOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind, uint32_t pIndex,
                            uint32_t* pCount) {
  *pCount = 0;
  // Brings the list up to date before it is walked, so that objects put since the last walk are
  // counted.
  FtkUpdateMeshNameList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mObjectList) return nullptr;
  for (uint32_t i = 0; i < pDatabase->mObjectList->mCount; ++i) {
    FtkChunk* lObject = pDatabase->mObjectList->mEntries[i].mChunk;
    if (!lObject || !FtkIsObjectOfKind(pContext, lObject, pKind)) continue;
    // The count is compared before it is raised: for index 1 the first match compares 0, and the
    // second compares 1 and is returned with *pCount at 2.
    if ((*pCount)++ == pIndex) return lObject;
  }
  return nullptr;
}

}  // namespace

uint32_t FtkCountObjectsOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return 0;
  }
  uint32_t lCount = 0;
  // No match can have the index UINT32_MAX, since the list's own count is 32 bits, so the walk
  // runs to the end and counts every match.
  WalkObjectsOfKind(pContext, pDatabase, pKind, UINT32_MAX, &lCount);
  return lCount;
}

// The database is not checked for null here; callers do that first.
FtkChunk* FtkGetObjectOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind, uint32_t pIndex) {
  uint32_t lCount = 0;
  return WalkObjectsOfKind(pContext, pDatabase, pKind, pIndex, &lCount);
}

// Asking FtkGetObjectOfKind for each index restarts the walk every time: 100 matching objects
// would take 1 + 2 + ... + 100 = 5050 tests instead of 100. The pointers refer to chunks still
// owned by the database.
std::vector<FtkChunk*> FtkGetObjectsOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind) {
  std::vector<FtkChunk*> lObjects;
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return lObjects;
  }
  FtkUpdateMeshNameList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mObjectList) return lObjects;
  for (uint32_t i = 0; i < pDatabase->mObjectList->mCount; ++i) {
    FtkChunk* lObject = pDatabase->mObjectList->mEntries[i].mChunk;
    if (lObject && FtkIsObjectOfKind(pContext, lObject, pKind)) lObjects.push_back(lObject);
  }
  return lObjects;
}

}  // namespace zevude_2006_11_1
