#include "3ds/ftk/dbase3ds.h"

#include "3ds/ftk/3dshier.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// The number of chunks of pId from pFirst and its following siblings.
uint32_t CountSiblings(FtkChunk* pFirst, uint32_t pId) {
  uint32_t lCount = 0;
  for (FtkChunk* lChunk = pFirst; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId == pId) ++lCount;
  }
  return lCount;
}

// Stores a copy of pName in pEntry; false (ERR_NO_MEM) when it cannot be made.
bool SetEntryName(FtkNameEntry* pEntry, const char* pName) {
  pEntry->mName = FtkStrDup(pName ? pName : "");
  if (pEntry->mName) return true;
  FtkPushError(ERR_NO_MEM);
  return false;
}

// The checks of the material lookups.
bool CheckMaterialDatabase(FtkDatabase* pDatabase) {
  if (!FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) return false;
  uint32_t lId = pDatabase->mRoot->mId;
  if (lId != MLIBMAGIC && lId != M3DMAGIC && lId != CMAGIC) {
    FtkPushError(ERR_WRONG_DATABASE);
    return false;
  }
  return true;
}

}  // namespace

void FtkInitDatabase(FtkDatabase** pDatabase) {
  if (!FtkEnsureRecord(pDatabase)) return;
  FtkDatabase* lDatabase = *pDatabase;
  lDatabase->mRoot = nullptr;
  lDatabase->mObjectListDirty = 1;
  lDatabase->mMaterialListDirty = 1;
  lDatabase->mNodeListDirty = 1;
  lDatabase->mObjectList = nullptr;
  lDatabase->mMaterialList = nullptr;
  lDatabase->mNodeList = nullptr;
}

void FtkReleaseDatabase(FtkDatabase** pDatabase) {
  if (!pDatabase || !*pDatabase) return;
  FtkDatabase* lDatabase = *pDatabase;
  FtkFreeChunkTree(&lDatabase->mRoot);
  FtkReleaseNameList(&lDatabase->mObjectList);
  FtkReleaseNameList(&lDatabase->mMaterialList);
  FtkReleaseNameList(&lDatabase->mNodeList);
  FtkFree(lDatabase);
  *pDatabase = nullptr;
}

void FtkCreateDatabase(FtkDatabase* pDatabase, int pType) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lRoot = nullptr;
  FtkNewChunk(&lRoot);
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lRoot);
    FtkPushError(ERR_CREATING_DATABASE);
    return;
  }
  switch (pType) {
    case FTK_DATABASE_MESH_FILE:
      lRoot->mId = M3DMAGIC;
      break;
    case FTK_DATABASE_PROJECT_FILE:
      lRoot->mId = CMAGIC;
      break;
    case FTK_DATABASE_MATERIAL_LIBRARY:
      lRoot->mId = MLIBMAGIC;
      break;
    default:
      break;
  }
  FtkFreeChunkTree(&pDatabase->mRoot);
  pDatabase->mRoot = lRoot;
  pDatabase->mObjectListDirty = pDatabase->mMaterialListDirty = pDatabase->mNodeListDirty = 1;
  FtkSetDatabaseVersion(pDatabase, 2);
}

int FtkGetDatabaseType(const FtkDatabase* pDatabase) {
  if (!pDatabase || !pDatabase->mRoot) return FTK_DATABASE_NONE;
  switch (pDatabase->mRoot->mId) {
    case M3DMAGIC:
      return FTK_DATABASE_MESH_FILE;
    case CMAGIC:
      return FTK_DATABASE_PROJECT_FILE;
    case MLIBMAGIC:
      return FTK_DATABASE_MATERIAL_LIBRARY;
    default:
      return FTK_DATABASE_NONE;
  }
}

void FtkReadDatabase(FtkFile* pFile, FtkDatabase* pDatabase) {
  if (!pFile || !pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (pFile->mMode != FTK_FILE_READ && pFile->mMode != (FTK_FILE_READ | FTK_FILE_WRITE)) return;
  FtkChunk* lRoot = nullptr;
  FtkNewChunk(&lRoot);
  if (FtkIsErrorPending()) {
    FtkFreeChunkTree(&lRoot);
    FtkPushError(ERR_CREATING_DATABASE);
    return;
  }
  FtkFreeChunkTree(&pDatabase->mRoot);
  pDatabase->mRoot = lRoot;
  pDatabase->mObjectListDirty = pDatabase->mMaterialListDirty = pDatabase->mNodeListDirty = 1;
  lRoot->mSourceIndex = pFile->mIndex;
  FtkSetCurrentFile(pFile);
  FtkSeek(0);
  if (!FtkIsErrorPending()) FtkReadChunkHeader(lRoot, &lRoot->mLength);
  if (FtkIsErrorPending()) {
    FtkPushError(ERR_CREATING_DATABASE);
    return;
  }
  if (lRoot->mId != M3DMAGIC && lRoot->mId != CMAGIC && lRoot->mId != MLIBMAGIC) return;
  if (lRoot->mLength < 6) {
    FtkPushError(ERR_INVALID_CHUNK);
    FtkPushError(ERR_CREATING_DATABASE);
    return;
  }
  FtkReadChunkTree(lRoot);
  if (FtkIsErrorPending()) {
    FtkPushError(ERR_CREATING_DATABASE);
    return;
  }
  FtkParentIdsToNames(pDatabase);
  if (FtkIsErrorPending()) FtkPushError(ERR_CREATING_DATABASE);
}

void FtkWriteDatabase(FtkFile* pFile, FtkDatabase* pDatabase) {
  if (!pFile || !pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkSetDatabaseVersion(pDatabase, 2);
  if (FtkIsErrorPending() || pFile->mMode != FTK_FILE_WRITE || !pDatabase->mRoot) return;
  FtkParentNamesToIds(pDatabase);
  if (FtkIsErrorPending()) {
    FtkPushError(ERR_WRITING_DATABASE);
    return;
  }
  FtkSetCurrentFile(pFile);
  FtkSeek(0);
  if (FtkIsErrorPending()) {
    FtkPushError(ERR_WRITING_DATABASE);
    return;
  }
  pDatabase->mRoot->mTargetIndex = pFile->mIndex;
  FtkWriteChunkTree(pDatabase->mRoot, pFile->mIndex);
  if (FtkIsErrorPending()) FtkPushError(ERR_WRITING_DATABASE);
}

// --- Named objects ---

void FtkUpdateMeshNameList(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mObjectListDirty) return;
  pDatabase->mObjectListDirty = 0;
  FtkReleaseNameList(&pDatabase->mObjectList);
  FtkChunk* lData = nullptr;
  FtkChunk* lFirst = nullptr;
  FtkFindChunk(pDatabase->mRoot, MDATA, &lData);
  if (lData) FtkFindChunk(lData, NAMED_OBJECT, &lFirst);
  FtkInitNameList(&pDatabase->mObjectList, CountSiblings(lFirst, NAMED_OBJECT));
  if (FtkIsErrorPending()) return;
  uint32_t lIndex = 0;
  for (FtkChunk* lChunk = lFirst; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId != NAMED_OBJECT) continue;
    FtkNameEntry& lEntry = pDatabase->mObjectList->mEntries[lIndex++];
    lEntry.mChunk = lChunk;
    FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(lChunk));
    if (FtkIsErrorPending() || !SetEntryName(&lEntry, lName ? lName->mText : "")) return;
  }
}

void FtkFindNamedObject(FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk) {
  if (!pDatabase || !pName || !pChunk) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pChunk = nullptr;
  FtkUpdateMeshNameList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mObjectList) return;
  for (uint32_t i = 0; i < pDatabase->mObjectList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mObjectList->mEntries[i];
    if (lEntry.mName && std::strcmp(lEntry.mName, pName) == 0) {
      *pChunk = lEntry.mChunk;
      return;
    }
  }
}

void FtkMarkNameListDirty(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pDatabase->mObjectListDirty = 1;
}

// --- Materials ---

void FtkUpdateMaterialNameList(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mMaterialListDirty) return;
  pDatabase->mMaterialListDirty = 0;
  FtkReleaseNameList(&pDatabase->mMaterialList);
  FtkChunk* lSection = nullptr;
  FtkChunk* lFirst = nullptr;
  FtkFindChunk(pDatabase->mRoot, MDATA, &lSection);
  if (!lSection) FtkFindChunk(pDatabase->mRoot, MLIBMAGIC, &lSection);
  if (lSection) FtkFindChunk(lSection, MAT_ENTRY, &lFirst);
  FtkInitNameList(&pDatabase->mMaterialList, CountSiblings(lFirst, MAT_ENTRY));
  if (FtkIsErrorPending()) return;
  uint32_t lIndex = 0;
  for (FtkChunk* lChunk = lFirst; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId != MAT_ENTRY) continue;
    FtkNameEntry& lEntry = pDatabase->mMaterialList->mEntries[lIndex++];
    lEntry.mChunk = lChunk;
    FtkChunk* lNameChunk = nullptr;
    FtkFindChunk(lChunk, MAT_NAME, &lNameChunk);
    if (!lNameChunk) continue;  // never found by name
    FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(lNameChunk));
    if (FtkIsErrorPending() || !SetEntryName(&lEntry, lName ? lName->mText : "")) return;
  }
}

void FtkFindMaterialByName(FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk) {
  if (!pDatabase || !pName || !pChunk) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  *pChunk = nullptr;
  if (!CheckMaterialDatabase(pDatabase)) return;
  FtkUpdateMaterialNameList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mMaterialList) return;
  for (uint32_t i = 0; i < pDatabase->mMaterialList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mMaterialList->mEntries[i];
    if (lEntry.mName && std::strcmp(lEntry.mName, pName) == 0) {
      *pChunk = lEntry.mChunk;
      return;
    }
  }
}

FtkChunk* FtkGetMaterialChunk(FtkDatabase* pDatabase, uint32_t pIndex) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return nullptr;
  }
  if (!CheckMaterialDatabase(pDatabase)) return nullptr;
  FtkUpdateMaterialNameList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mMaterialList) return nullptr;
  if (pIndex >= pDatabase->mMaterialList->mCount) return nullptr;
  return pDatabase->mMaterialList->mEntries[pIndex].mChunk;
}

void FtkMarkMaterialListDirty(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pDatabase->mMaterialListDirty = 1;
}

// --- Keyframer nodes ---

void FtkUpdateKeyframerNodeList(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mNodeListDirty) return;
  FtkReleaseNameList(&pDatabase->mNodeList);
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pDatabase->mRoot, KFDATA, &lKeyframer);
  uint32_t lCount = 0;
  if (lKeyframer) {
    for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
      if (lNode->mId >= AMBIENT_NODE_TAG && lNode->mId <= SPOTLIGHT_NODE_TAG) ++lCount;
    }
  }
  if (lCount > 0) {
    FtkInitNameList(&pDatabase->mNodeList, lCount);
    if (FtkIsErrorPending()) return;
    uint32_t lIndex = 0;
    for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
      if (lNode->mId < AMBIENT_NODE_TAG || lNode->mId > SPOTLIGHT_NODE_TAG) continue;
      FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[lIndex++];
      FtkChunk* lHeaderChunk = nullptr;
      FtkFindNextChunk(lNode->mChildren, NODE_HDR, &lHeaderChunk);
      if (!lHeaderChunk) continue;  // an empty entry, never matched
      FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(lHeaderChunk));
      if (FtkIsErrorPending()) return;
      lEntry.mChunk = lNode;
      const char* lName = lHeader && lHeader->mObjectName ? lHeader->mObjectName : "";
      FtkChunk* lInstanceChunk = nullptr;
      if (lNode->mId == OBJECT_NODE_TAG) FtkFindNextChunk(lNode->mChildren, INSTANCE_NAME, &lInstanceChunk);
      FtkStringRecord* lInstance =
          lInstanceChunk ? static_cast<FtkStringRecord*>(FtkReadChunkData(lInstanceChunk)) : nullptr;
      if (FtkIsErrorPending()) return;
      if (lInstance && lInstance->mText) {
        size_t lNameLength = std::strlen(lName);
        size_t lInstanceLength = std::strlen(lInstance->mText);
        lEntry.mName = static_cast<char*>(
            FtkMalloc(__FILE__, __LINE__, lNameLength + 1 + lInstanceLength + 1));
        if (!lEntry.mName) {
          FtkPushError(ERR_NO_MEM);
          return;
        }
        std::memcpy(lEntry.mName, lName, lNameLength);
        lEntry.mName[lNameLength] = '.';
        std::memcpy(lEntry.mName + lNameLength + 1, lInstance->mText, lInstanceLength + 1);
      } else if (!SetEntryName(&lEntry, lName)) {
        return;
      }
    }
  }
  pDatabase->mNodeListDirty = 0;
}

void FtkMarkKeyframerNodeListDirty(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pDatabase->mNodeListDirty = 1;
}

FtkNameEntry* FtkFindKeyframerNode(FtkDatabase* pDatabase, const char* pName, uint32_t pTagId) {
  if (!pDatabase || !pName) {
    FtkPushError(ERR_INVALID_ARG);
    return nullptr;
  }
  FtkUpdateKeyframerNodeList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mNodeList) return nullptr;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (lEntry.mChunk && lEntry.mName && lEntry.mChunk->mId == pTagId &&
        std::strcmp(lEntry.mName, pName) == 0)
      return &lEntry;
  }
  return nullptr;
}

FtkNameEntry* FtkGetKeyframerNodeByIndex(FtkDatabase* pDatabase, uint32_t pIndex,
                                         uint32_t pTagId) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return nullptr;
  }
  FtkUpdateKeyframerNodeList(pDatabase);
  if (FtkIsErrorPending() || !pDatabase->mNodeList) return nullptr;
  uint32_t lSeen = 0;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (!lEntry.mChunk || lEntry.mChunk->mId != pTagId) continue;
    if (lSeen++ == pIndex) return &lEntry;
  }
  return nullptr;
}

}  // namespace zevude_2006_11_1
