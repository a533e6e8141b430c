#include "3ds/ftk/dbase3ds.h"

#include "3ds/ftk/3dshier.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

#include <climits>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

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
bool SetEntryName(FtkContext& pContext, FtkNameEntry* pEntry, const char* pName) {
  pEntry->mName = FtkStrDup(pName ? pName : "");
  if (pEntry->mName) return true;
  FtkPushError(pContext, ERR_NO_MEM);
  return false;
}

// The checks of the material lookups.
bool CheckMaterialDatabase(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) return false;
  uint32_t lId = pDatabase->mRoot->mId;
  if (lId != MLIBMAGIC && lId != M3DMAGIC && lId != CMAGIC) {
    FtkPushError(pContext, ERR_WRONG_DATABASE);
    return false;
  }
  return true;
}

// The keyframer node ids the node list holds, and their slots in the
// per-tag indexes.
constexpr int kNodeTags = SPOTLIGHT_NODE_TAG - AMBIENT_NODE_TAG + 1;
bool IsListedNodeTag(uint32_t pId) { return pId >= AMBIENT_NODE_TAG && pId <= SPOTLIGHT_NODE_TAG; }

// Whether pId is an id pList holds.
bool IsListedId(FtkList pList, uint32_t pId) {
  switch (pList) {
    case FtkList::Objects:
      return pId == NAMED_OBJECT;
    case FtkList::Materials:
      return pId == MAT_ENTRY;
    case FtkList::Nodes:
      return IsListedNodeTag(pId);
  }
  return false;
}

}  // namespace

// What the database keeps beside each list (see internal/dblists.h).
struct FtkDatabaseIndex {
  struct List {
    // The list was built from the tree and changed since only by listed
    // additions (FtkAddListedChunk), so its next update may append them.
    bool mGrowable = false;
    // The name indexes below describe the list as it stands.
    bool mIndexed = false;
    FtkChunk* mParent = nullptr;  // the chunk whose children the entries are
    FtkChunk* mLast = nullptr;    // the last listed or added chunk; null: none
    // The lowest sort priority among mParent's children from the first one
    // through mLast: a chunk of that priority or less is placed after mLast.
    int mMinOrder = INT_MAX;
    uint32_t mCapacity = 0;         // entries the list's array holds room for
    std::vector<FtkChunk*> mAdded;  // additions not yet in the list
    // Names to the position of the first entry of that name (per node tag
    // for the node list; slot 0 for the others), and the positions of each
    // node tag's entries. The names are those the list entries own.
    std::unordered_map<std::string_view, uint32_t> mFirst[kNodeTags];
    std::vector<uint32_t> mOfTag[kNodeTags];

    void Reset() {
      mGrowable = mIndexed = false;
      mParent = mLast = nullptr;
      mMinOrder = INT_MAX;
      mCapacity = 0;
      mAdded.clear();
      for (auto& lMap : mFirst) lMap.clear();
      for (auto& lPositions : mOfTag) lPositions.clear();
    }
  };
  List mLists[3];
};

namespace {

FtkDatabaseIndex::List* ListState(FtkDatabase* pDatabase, FtkList pList) {
  if (!pDatabase->mIndex) pDatabase->mIndex = new (std::nothrow) FtkDatabaseIndex;
  return pDatabase->mIndex ? &pDatabase->mIndex->mLists[static_cast<int>(pList)] : nullptr;
}

void ResetLists(FtkDatabase* pDatabase) {
  if (!pDatabase->mIndex) return;
  for (FtkDatabaseIndex::List& lState : pDatabase->mIndex->mLists) lState.Reset();
}

void ResetList(FtkDatabase* pDatabase, FtkList pList) {
  if (pDatabase->mIndex) pDatabase->mIndex->mLists[static_cast<int>(pList)].Reset();
}

// Records entry pPosition of pList in the name indexes.
void IndexEntry(FtkDatabaseIndex::List& pState, FtkList pList, const FtkNameEntry& pEntry,
                uint32_t pPosition) {
  int lSlot = 0;
  if (pList == FtkList::Nodes) {
    if (!pEntry.mChunk) return;  // an empty entry is never matched
    lSlot = static_cast<int>(pEntry.mChunk->mId - AMBIENT_NODE_TAG);
    pState.mOfTag[lSlot].push_back(pPosition);
  }
  if (pEntry.mName) pState.mFirst[lSlot].emplace(pEntry.mName, pPosition);
}

// After pList was rebuilt from the children of pParent (null when the list
// has no such parent): indexes its entries and finds whether it may grow.
// pFirst is the list's first chunk as the rebuild found it (null: none).
void ListBuilt(FtkDatabase* pDatabase, FtkList pList, FtkNameList* pNames, FtkChunk* pParent,
               FtkChunk* pFirst) {
  FtkDatabaseIndex::List* lState = ListState(pDatabase, pList);
  if (!lState) return;
  lState->Reset();
  const uint32_t lCount = pNames ? pNames->mCount : 0;
  lState->mCapacity = lCount;
  for (uint32_t i = 0; i < lCount; ++i) IndexEntry(*lState, pList, pNames->mEntries[i], i);
  lState->mIndexed = true;
  if (!pParent) return;
  // The listed chunks must be pParent's children of the list's ids, the
  // first of them the list's first chunk.
  int lOrder = INT_MAX;
  uint32_t lListed = 0;
  for (FtkChunk* lChild = pParent->mChildren; lChild; lChild = lChild->mNext) {
    const int lChildOrder = FtkGetChunkOrder(lChild->mId);
    if (lChildOrder < lOrder) lOrder = lChildOrder;
    if (!IsListedId(pList, lChild->mId)) continue;
    if (lListed == 0 && pList != FtkList::Nodes && lChild != pFirst) return;
    ++lListed;
    lState->mLast = lChild;
    lState->mMinOrder = lOrder;
  }
  if (lListed != lCount) return;
  lState->mParent = pParent;
  lState->mGrowable = true;
}

// Room for one more entry at the end of *pNames (made when missing); null
// (ERR_NO_MEM) when memory runs out.
FtkNameEntry* NewLastEntry(FtkContext& pContext, FtkNameList** pNames, FtkDatabaseIndex::List& pState) {
  if (!*pNames) {
    FtkInitNameList(pContext, pNames, 0);
    if (FtkIsErrorPending(pContext)) return nullptr;
    pState.mCapacity = 0;
  }
  FtkNameList* lNames = *pNames;
  if (lNames->mCount >= pState.mCapacity) {
    const uint32_t lCapacity = pState.mCapacity < 8 ? 16 : pState.mCapacity * 2;
    FtkNameEntry* lEntries = static_cast<FtkNameEntry*>(
        FtkRealloc(__FILE__, __LINE__, lNames->mEntries, static_cast<size_t>(lCapacity) * sizeof(FtkNameEntry)));
    if (!lEntries) {
      FtkPushError(pContext, ERR_NO_MEM);
      return nullptr;
    }
    lNames->mEntries = lEntries;
    pState.mCapacity = lCapacity;
  }
  FtkNameEntry* lEntry = &lNames->mEntries[lNames->mCount++];
  *lEntry = FtkNameEntry{nullptr, nullptr};
  return lEntry;
}

// The entry of a NAMED_OBJECT: the chunk and a copy of its name.
bool FillObjectEntry(FtkContext& pContext, FtkNameEntry& pEntry, FtkChunk* pChunk) {
  pEntry.mChunk = pChunk;
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, pChunk));
  return !FtkIsErrorPending(pContext) && SetEntryName(pContext, &pEntry, lName ? lName->mText : "");
}

// The entry of a MAT_ENTRY: the chunk and a copy of the name of its first
// MAT_NAME (none without one).
bool FillMaterialEntry(FtkContext& pContext, FtkNameEntry& pEntry, FtkChunk* pChunk) {
  pEntry.mChunk = pChunk;
  FtkChunk* lNameChunk = nullptr;
  FtkFindChunk(pContext, pChunk, MAT_NAME, &lNameChunk);
  if (!lNameChunk) return true;  // never found by name
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lNameChunk));
  return !FtkIsErrorPending(pContext) && SetEntryName(pContext, &pEntry, lName ? lName->mText : "");
}

// The entry of a keyframer node: the chunk and the name of its NODE_HDR,
// "name.instance" for an object node with an instance name; left empty for a
// node without NODE_HDR.
bool FillNodeEntry(FtkContext& pContext, FtkNameEntry& pEntry, FtkChunk* pNode) {
  FtkChunk* lHeaderChunk = nullptr;
  FtkFindNextChunk(pContext, pNode->mChildren, NODE_HDR, &lHeaderChunk);
  if (!lHeaderChunk) return true;  // an empty entry, never matched
  FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(pContext, lHeaderChunk));
  if (FtkIsErrorPending(pContext)) return false;
  pEntry.mChunk = pNode;
  const char* lName = lHeader && lHeader->mObjectName ? lHeader->mObjectName : "";
  FtkChunk* lInstanceChunk = nullptr;
  if (pNode->mId == OBJECT_NODE_TAG) FtkFindNextChunk(pContext, pNode->mChildren, INSTANCE_NAME, &lInstanceChunk);
  FtkStringRecord* lInstance =
      lInstanceChunk ? static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lInstanceChunk)) : nullptr;
  if (FtkIsErrorPending(pContext)) return false;
  if (!lInstance || !lInstance->mText) return SetEntryName(pContext, &pEntry, lName);
  size_t lNameLength = std::strlen(lName);
  size_t lInstanceLength = std::strlen(lInstance->mText);
  pEntry.mName = static_cast<char*>(FtkMalloc(__FILE__, __LINE__, lNameLength + 1 + lInstanceLength + 1));
  if (!pEntry.mName) {
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  std::memcpy(pEntry.mName, lName, lNameLength);
  pEntry.mName[lNameLength] = '.';
  std::memcpy(pEntry.mName + lNameLength + 1, lInstance->mText, lInstanceLength + 1);
  return true;
}

// When pList may grow: appends the chunks added since its last update and
// gives true (false on failure, the list is then rebuilt next time). False
// when the list has to be rebuilt.
bool GrowList(FtkContext& pContext, FtkDatabase* pDatabase, FtkList pList, FtkNameList** pNames) {
  FtkDatabaseIndex::List* lState = pDatabase->mIndex ? &pDatabase->mIndex->mLists[static_cast<int>(pList)] : nullptr;
  if (!lState || !lState->mGrowable || !lState->mIndexed) return false;
  for (FtkChunk* lChunk : lState->mAdded) {
    FtkNameEntry* lEntry = NewLastEntry(pContext, pNames, *lState);
    bool lFilled = false;
    if (lEntry) {
      switch (pList) {
        case FtkList::Objects:
          lFilled = FillObjectEntry(pContext, *lEntry, lChunk);
          break;
        case FtkList::Materials:
          lFilled = FillMaterialEntry(pContext, *lEntry, lChunk);
          break;
        case FtkList::Nodes:
          lFilled = FillNodeEntry(pContext, *lEntry, lChunk);
          break;
      }
    }
    if (!lFilled) {
      lState->mGrowable = lState->mIndexed = false;
      lState->mAdded.clear();
      return true;
    }
    IndexEntry(*lState, pList, *lEntry, (*pNames)->mCount - 1);
  }
  lState->mAdded.clear();
  return true;
}

// The entry of pList's index named pName in slot pSlot; pFound true when
// the index answered (with the entry or null).
FtkNameEntry* FindIndexed(FtkDatabase* pDatabase, FtkList pList, FtkNameList* pNames, int pSlot,
                          const char* pName, bool* pFound) {
  *pFound = false;
  FtkDatabaseIndex::List* lState = pDatabase->mIndex ? &pDatabase->mIndex->mLists[static_cast<int>(pList)] : nullptr;
  if (!lState || !lState->mIndexed || !pNames) return nullptr;
  *pFound = true;
  auto lFound = lState->mFirst[pSlot].find(std::string_view(pName));
  if (lFound == lState->mFirst[pSlot].end() || lFound->second >= pNames->mCount) return nullptr;
  return &pNames->mEntries[lFound->second];
}

}  // namespace

void FtkInitDatabase(FtkContext& pContext, FtkDatabase** pDatabase) {
  if (!FtkEnsureRecord(pContext, pDatabase)) return;
  FtkDatabase* lDatabase = *pDatabase;
  lDatabase->mRoot = nullptr;
  lDatabase->mObjectListDirty = 1;
  lDatabase->mMaterialListDirty = 1;
  lDatabase->mNodeListDirty = 1;
  lDatabase->mObjectList = nullptr;
  lDatabase->mMaterialList = nullptr;
  lDatabase->mNodeList = nullptr;
  delete lDatabase->mIndex;
  lDatabase->mIndex = nullptr;
}

void FtkReleaseDatabase(FtkDatabase** pDatabase) {
  if (!pDatabase || !*pDatabase) return;
  FtkDatabase* lDatabase = *pDatabase;
  FtkFreeChunkTree(&lDatabase->mRoot);
  FtkReleaseNameList(&lDatabase->mObjectList);
  FtkReleaseNameList(&lDatabase->mMaterialList);
  FtkReleaseNameList(&lDatabase->mNodeList);
  delete lDatabase->mIndex;
  FtkFree(lDatabase);
  *pDatabase = nullptr;
}

void FtkCreateDatabase(FtkContext& pContext, FtkDatabase* pDatabase, int pType) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lRoot = nullptr;
  FtkNewChunk(pContext, &lRoot);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lRoot);
    FtkPushError(pContext, ERR_CREATING_DATABASE);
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
  ResetLists(pDatabase);
  FtkSetDatabaseVersion(pContext, pDatabase, 2);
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

void FtkReadDatabase(FtkContext& pContext, FtkFile* pFile, FtkDatabase* pDatabase) {
  if (!pFile || !pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (pFile->mMode != FTK_FILE_READ && pFile->mMode != (FTK_FILE_READ | FTK_FILE_WRITE)) return;
  FtkChunk* lRoot = nullptr;
  FtkNewChunk(pContext, &lRoot);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lRoot);
    FtkPushError(pContext, ERR_CREATING_DATABASE);
    return;
  }
  FtkFreeChunkTree(&pDatabase->mRoot);
  pDatabase->mRoot = lRoot;
  pDatabase->mObjectListDirty = pDatabase->mMaterialListDirty = pDatabase->mNodeListDirty = 1;
  ResetLists(pDatabase);
  lRoot->mSourceIndex = pFile->mIndex;
  FtkSetCurrentFile(pContext, pFile);
  FtkSeek(pContext, 0);
  if (!FtkIsErrorPending(pContext)) FtkReadChunkHeader(pContext, lRoot, &lRoot->mLength);
  if (FtkIsErrorPending(pContext)) {
    FtkPushError(pContext, ERR_CREATING_DATABASE);
    return;
  }
  if (lRoot->mId != M3DMAGIC && lRoot->mId != CMAGIC && lRoot->mId != MLIBMAGIC) return;
  if (lRoot->mLength < 6) {
    FtkPushError(pContext, ERR_INVALID_CHUNK);
    FtkPushError(pContext, ERR_CREATING_DATABASE);
    return;
  }
  // Only a file that opens with a main chunk is taken into memory whole (its
  // header was read from the stream): one of another kind costs six bytes.
  FtkBeginReadBuffer(pFile);
  FtkReadChunkTree(pContext, lRoot);
  if (FtkIsErrorPending(pContext)) {
    FtkPushError(pContext, ERR_CREATING_DATABASE);
    return;
  }
  FtkParentIdsToNames(pContext, pDatabase);
  if (FtkIsErrorPending(pContext)) FtkPushError(pContext, ERR_CREATING_DATABASE);
}

void FtkWriteDatabase(FtkContext& pContext, FtkFile* pFile, FtkDatabase* pDatabase) {
  if (!pFile || !pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkSetDatabaseVersion(pContext, pDatabase, 2);
  if (FtkIsErrorPending(pContext) || pFile->mMode != FTK_FILE_WRITE || !pDatabase->mRoot) return;
  FtkParentNamesToIds(pContext, pDatabase);
  if (FtkIsErrorPending(pContext)) {
    FtkPushError(pContext, ERR_WRITING_DATABASE);
    return;
  }
  FtkSetCurrentFile(pContext, pFile);
  FtkSeek(pContext, 0);
  if (FtkIsErrorPending(pContext)) {
    FtkPushError(pContext, ERR_WRITING_DATABASE);
    return;
  }
  pDatabase->mRoot->mTargetIndex = pFile->mIndex;
  FtkBeginWriteBuffer(pFile);
  FtkWriteChunkTree(pContext, pDatabase->mRoot, pFile->mIndex);
  // A tree cut short by an error is written as far as it got.
  const bool lTreeFailed = FtkIsErrorPending(pContext);
  FtkEndWriteBuffer(pContext, pFile);
  if (lTreeFailed || FtkIsErrorPending(pContext)) FtkPushError(pContext, ERR_WRITING_DATABASE);
}

// --- Named objects ---

void FtkUpdateMeshNameList(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mObjectListDirty) return;
  pDatabase->mObjectListDirty = 0;
  if (GrowList(pContext, pDatabase, FtkList::Objects, &pDatabase->mObjectList)) return;
  ResetList(pDatabase, FtkList::Objects);
  FtkReleaseNameList(&pDatabase->mObjectList);
  FtkChunk* lData = nullptr;
  FtkChunk* lFirst = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, MDATA, &lData);
  if (lData) FtkFindChunk(pContext, lData, NAMED_OBJECT, &lFirst);
  FtkInitNameList(pContext, &pDatabase->mObjectList, CountSiblings(lFirst, NAMED_OBJECT));
  if (FtkIsErrorPending(pContext)) return;
  uint32_t lIndex = 0;
  for (FtkChunk* lChunk = lFirst; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId != NAMED_OBJECT) continue;
    if (!FillObjectEntry(pContext, pDatabase->mObjectList->mEntries[lIndex++], lChunk)) return;
  }
  ListBuilt(pDatabase, FtkList::Objects, pDatabase->mObjectList, lData, lFirst);
}

void FtkFindNamedObject(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk) {
  if (!pDatabase || !pName || !pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pChunk = nullptr;
  FtkUpdateMeshNameList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mObjectList) return;
  bool lIndexed = false;
  const FtkNameEntry* lFound = FindIndexed(pDatabase, FtkList::Objects, pDatabase->mObjectList, 0, pName, &lIndexed);
  if (lIndexed) {
    if (lFound) *pChunk = lFound->mChunk;
    return;
  }
  for (uint32_t i = 0; i < pDatabase->mObjectList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mObjectList->mEntries[i];
    if (lEntry.mName && std::strcmp(lEntry.mName, pName) == 0) {
      *pChunk = lEntry.mChunk;
      return;
    }
  }
}

void FtkMarkNameListDirty(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pDatabase->mObjectListDirty = 1;
  ResetList(pDatabase, FtkList::Objects);
}

// --- Materials ---

void FtkUpdateMaterialNameList(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mMaterialListDirty) return;
  pDatabase->mMaterialListDirty = 0;
  if (GrowList(pContext, pDatabase, FtkList::Materials, &pDatabase->mMaterialList)) return;
  ResetList(pDatabase, FtkList::Materials);
  FtkReleaseNameList(&pDatabase->mMaterialList);
  FtkChunk* lSection = nullptr;
  FtkChunk* lFirst = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, MDATA, &lSection);
  if (!lSection) FtkFindChunk(pContext, pDatabase->mRoot, MLIBMAGIC, &lSection);
  if (lSection) FtkFindChunk(pContext, lSection, MAT_ENTRY, &lFirst);
  FtkInitNameList(pContext, &pDatabase->mMaterialList, CountSiblings(lFirst, MAT_ENTRY));
  if (FtkIsErrorPending(pContext)) return;
  uint32_t lIndex = 0;
  for (FtkChunk* lChunk = lFirst; lChunk; lChunk = lChunk->mNext) {
    if (lChunk->mId != MAT_ENTRY) continue;
    if (!FillMaterialEntry(pContext, pDatabase->mMaterialList->mEntries[lIndex++], lChunk)) return;
  }
  ListBuilt(pDatabase, FtkList::Materials, pDatabase->mMaterialList, lSection, lFirst);
}

void FtkFindMaterialByName(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk) {
  if (!pDatabase || !pName || !pChunk) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  *pChunk = nullptr;
  if (!CheckMaterialDatabase(pContext, pDatabase)) return;
  FtkUpdateMaterialNameList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mMaterialList) return;
  bool lIndexed = false;
  const FtkNameEntry* lFound =
      FindIndexed(pDatabase, FtkList::Materials, pDatabase->mMaterialList, 0, pName, &lIndexed);
  if (lIndexed) {
    if (lFound) *pChunk = lFound->mChunk;
    return;
  }
  for (uint32_t i = 0; i < pDatabase->mMaterialList->mCount; ++i) {
    const FtkNameEntry& lEntry = pDatabase->mMaterialList->mEntries[i];
    if (lEntry.mName && std::strcmp(lEntry.mName, pName) == 0) {
      *pChunk = lEntry.mChunk;
      return;
    }
  }
}

FtkChunk* FtkGetMaterialChunk(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  if (!CheckMaterialDatabase(pContext, pDatabase)) return nullptr;
  FtkUpdateMaterialNameList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mMaterialList) return nullptr;
  if (pIndex >= pDatabase->mMaterialList->mCount) return nullptr;
  return pDatabase->mMaterialList->mEntries[pIndex].mChunk;
}

void FtkMarkMaterialListDirty(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pDatabase->mMaterialListDirty = 1;
  ResetList(pDatabase, FtkList::Materials);
}

// --- Keyframer nodes ---

void FtkUpdateKeyframerNodeList(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!pDatabase->mNodeListDirty) return;
  if (GrowList(pContext, pDatabase, FtkList::Nodes, &pDatabase->mNodeList)) {
    pDatabase->mNodeListDirty = 0;
    return;
  }
  ResetList(pDatabase, FtkList::Nodes);
  FtkReleaseNameList(&pDatabase->mNodeList);
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, KFDATA, &lKeyframer);
  uint32_t lCount = 0;
  if (lKeyframer) {
    for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
      if (lNode->mId >= AMBIENT_NODE_TAG && lNode->mId <= SPOTLIGHT_NODE_TAG) ++lCount;
    }
  }
  if (lCount > 0) {
    FtkInitNameList(pContext, &pDatabase->mNodeList, lCount);
    if (FtkIsErrorPending(pContext)) return;
    uint32_t lIndex = 0;
    for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
      if (!IsListedNodeTag(lNode->mId)) continue;
      if (!FillNodeEntry(pContext, pDatabase->mNodeList->mEntries[lIndex++], lNode)) return;
    }
  }
  ListBuilt(pDatabase, FtkList::Nodes, pDatabase->mNodeList, lKeyframer, nullptr);
  pDatabase->mNodeListDirty = 0;
}

void FtkMarkKeyframerNodeListDirty(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pDatabase->mNodeListDirty = 1;
  ResetList(pDatabase, FtkList::Nodes);
}

FtkNameEntry* FtkFindKeyframerNode(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId) {
  if (!pDatabase || !pName) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mNodeList) return nullptr;
  if (IsListedNodeTag(pTagId)) {
    bool lIndexed = false;
    FtkNameEntry* lFound = FindIndexed(pDatabase, FtkList::Nodes, pDatabase->mNodeList,
                                       static_cast<int>(pTagId - AMBIENT_NODE_TAG), pName, &lIndexed);
    if (lIndexed) return lFound;
  }
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (lEntry.mChunk && lEntry.mName && lEntry.mChunk->mId == pTagId &&
        std::strcmp(lEntry.mName, pName) == 0)
      return &lEntry;
  }
  return nullptr;
}

FtkNameEntry* FtkGetKeyframerNodeByIndex(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex,
                                         uint32_t pTagId) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  if (const std::vector<uint32_t>* lPositions = FtkListedNodesOfTag(pContext, pDatabase, pTagId)) {
    return pIndex < lPositions->size() ? &pDatabase->mNodeList->mEntries[(*lPositions)[pIndex]] : nullptr;
  }
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mNodeList) return nullptr;
  uint32_t lSeen = 0;
  for (uint32_t i = 0; i < pDatabase->mNodeList->mCount; ++i) {
    FtkNameEntry& lEntry = pDatabase->mNodeList->mEntries[i];
    if (!lEntry.mChunk || lEntry.mChunk->mId != pTagId) continue;
    if (lSeen++ == pIndex) return &lEntry;
  }
  return nullptr;
}

// --- Lists grown by the Put operations ---

FtkChunk* FtkAddListedChunk(FtkContext& pContext, FtkDatabase* pDatabase, FtkList pList, FtkChunk* pParent,
                            uint32_t pId) {
  if (!pDatabase || !pParent) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  FtkChunk* lChunk = nullptr;
  FtkNewChunkOfType(pContext, &lChunk, pId);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkDatabaseIndex::List* lState = ListState(pDatabase, pList);
  const int lOrder = FtkGetChunkOrder(pId);
  if (!lState || !lState->mGrowable || lState->mParent != pParent || !IsListedId(pList, pId) ||
      (lState->mLast && lState->mMinOrder < lOrder)) {
    FtkAddChildChunkSorted(pContext, pParent, lChunk);
    if (lState) lState->mGrowable = false;
    return lChunk;
  }
  if (!lState->mLast) {
    // Nothing listed under pParent yet: the chunk becomes the list's first.
    FtkAddChildChunkSorted(pContext, pParent, lChunk);
  } else {
    // Every child up to the last listed one sorts at or above the chunk, so
    // the walk of FtkAddChildChunkSorted would pass them all: it starts
    // there. A listed id passed on the way was added behind the list's back:
    // the list is then rebuilt.
    FtkChunk* lPrevious = nullptr;
    FtkChunk* lCurrent = lState->mLast;
    while (lCurrent->mNext && FtkGetChunkOrder(lCurrent->mId) >= lOrder) {
      lPrevious = lCurrent;
      lCurrent = lCurrent->mNext;
      if (IsListedId(pList, lCurrent->mId)) lState->mGrowable = false;
    }
    if (FtkGetChunkOrder(lCurrent->mId) < lOrder) {
      lChunk->mNext = lCurrent;
      lPrevious->mNext = lChunk;  // lCurrent is not the last listed chunk, so lPrevious is set
    } else {
      lChunk->mNext = lCurrent->mNext;
      lCurrent->mNext = lChunk;
    }
  }
  // Every child before the chunk sorts at or above it.
  lState->mLast = lChunk;
  lState->mMinOrder = lOrder;
  if (lState->mGrowable) lState->mAdded.push_back(lChunk);
  return lChunk;
}

void FtkMarkListGrown(FtkContext& pContext, FtkDatabase* pDatabase, FtkList pList) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  switch (pList) {
    case FtkList::Objects:
      pDatabase->mObjectListDirty = 1;
      return;
    case FtkList::Materials:
      pDatabase->mMaterialListDirty = 1;
      return;
    case FtkList::Nodes:
      pDatabase->mNodeListDirty = 1;
      return;
  }
}

void FtkStopListGrowth(FtkDatabase* pDatabase, FtkList pList) {
  if (pDatabase) ResetList(pDatabase, pList);
}

const std::vector<uint32_t>* FtkListedNodesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId) {
  if (!pDatabase || !IsListedNodeTag(pTagId)) return nullptr;
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  if (FtkIsErrorPending(pContext) || !pDatabase->mIndex) return nullptr;
  const FtkDatabaseIndex::List& lState = pDatabase->mIndex->mLists[static_cast<int>(FtkList::Nodes)];
  if (!lState.mIndexed) return nullptr;
  static const std::vector<uint32_t> kNone;
  if (!pDatabase->mNodeList) return &kNone;
  return &lState.mOfTag[pTagId - AMBIENT_NODE_TAG];
}

}  // namespace zevude_2006_11_1
