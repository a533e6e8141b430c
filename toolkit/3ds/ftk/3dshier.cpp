#include "3ds/ftk/3dshier.h"

#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace zevude_2006_11_1 {

namespace {

FtkHierarchyEntry* gHierarchy = nullptr;
FtkHierarchyEntry* gHierarchyTail = nullptr;

// Look-up indexes over the entry list, built on the first look-up after the
// list changed, so that a pass over many nodes stays linear. Each keeps the
// first entry of a key in list order, as a walk of the list would find it.
struct HierarchyIndex {
  bool mValid = false;
  std::unordered_map<int16_t, FtkHierarchyEntry*> mById;
  // "name" of entries without (or with an empty) instance name.
  std::unordered_map<std::string, FtkHierarchyEntry*> mByPlainName;
  // "name.instance" of entries with an instance name (names without a dot).
  std::unordered_map<std::string, FtkHierarchyEntry*> mByInstanceName;
};
HierarchyIndex gIndex;

void BuildIndex() {
  if (gIndex.mValid) return;
  gIndex.mById.clear();
  gIndex.mByPlainName.clear();
  gIndex.mByInstanceName.clear();
  for (FtkHierarchyEntry* lEntry = gHierarchy; lEntry; lEntry = lEntry->mNext) {
    gIndex.mById.emplace(lEntry->mId, lEntry);
    if (!lEntry->mName || std::strchr(lEntry->mName, '.')) continue;  // no text can name it
    if (!lEntry->mInstanceName || !lEntry->mInstanceName[0]) {
      gIndex.mByPlainName.emplace(lEntry->mName, lEntry);
    }
    if (lEntry->mInstanceName) {
      gIndex.mByInstanceName.emplace(std::string(lEntry->mName) + "." + lEntry->mInstanceName,
                                     lEntry);
    }
  }
  gIndex.mValid = true;
}

FtkChunk* FindKeyframer(FtkDatabase* pDatabase) {
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pDatabase->mRoot, KFDATA, &lKeyframer);
  return lKeyframer;
}

FtkChunk* FindBelow(FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pChunk, pId, &lFound);
  return lFound;
}

// The name by which children name pEntry as their parent.
std::string ParentText(const FtkHierarchyEntry* pEntry) {
  std::string lText = pEntry->mName ? pEntry->mName : "";
  if (pEntry->mInstanceName) {
    lText += '.';
    lText += pEntry->mInstanceName;
  }
  return lText;
}

// Gives pHeaderChunk's PARENT_NAME the text pText, making one when missing.
void SetParentName(FtkChunk* pHeaderChunk, const std::string& pText) {
  FtkChunk* lParentChunk = FindBelow(pHeaderChunk, PARENT_NAME);
  if (!lParentChunk) {
    FtkAddParentName(pHeaderChunk, pText.c_str());
    return;
  }
  FtkStringRecord* lRecord = static_cast<FtkStringRecord*>(lParentChunk->mData);
  if (!lRecord) lRecord = static_cast<FtkStringRecord*>(FtkInitChunkData(lParentChunk));
  if (FtkIsErrorPending() || !lRecord) return;
  char* lCopy = FtkStrDup(pText.c_str());
  if (!lCopy) {
    FtkPushError(ERR_NO_MEM);
    return;
  }
  FtkFree(lRecord->mText);
  lRecord->mText = lCopy;
}

void ResolveNode(FtkChunk* pNode) {
  FtkChunk* lHeaderChunk = FindBelow(pNode, NODE_HDR);
  FtkChunk* lIdChunk = FindBelow(pNode, NODE_ID);
  if (!lHeaderChunk || !lIdChunk) return;
  FtkScopedRecord lHeaderRecord(lHeaderChunk);
  FtkScopedRecord lIdRecord(lIdChunk);
  if (!lHeaderRecord.Get() || FtkIsErrorPending()) return;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(lIdRecord.Get());
  if (!lId || FtkIsErrorPending()) return;
  FtkHierarchyEntry* lEntry = FtkFindHierarchyEntryById(static_cast<int16_t>(lId->mValue));
  if (!lEntry || lEntry->mParentId == -1) return;
  FtkHierarchyEntry* lParent = FtkFindHierarchyEntryById(lEntry->mParentId);
  if (!lParent) return;
  SetParentName(lHeaderChunk, ParentText(lParent));
}

}  // namespace

FtkHierarchyEntry* FtkGetHierarchy() { return gHierarchy; }

FtkHierarchyEntry* FtkNewHierarchyEntry() {
  FtkHierarchyEntry* lEntry = static_cast<FtkHierarchyEntry*>(
      FtkCalloc(__FILE__, __LINE__, 1, sizeof(FtkHierarchyEntry)));
  if (!lEntry) {
    FtkPushError(ERR_NO_MEM);
    return nullptr;
  }
  if (gHierarchyTail) {
    gHierarchyTail->mNext = lEntry;
  } else {
    gHierarchy = lEntry;
  }
  gHierarchyTail = lEntry;
  gIndex.mValid = false;
  return lEntry;
}

void FtkFreeHierarchy() {
  while (gHierarchy) {
    FtkHierarchyEntry* lNext = gHierarchy->mNext;
    FtkFree(gHierarchy->mName);
    FtkFree(gHierarchy->mInstanceName);
    FtkFree(gHierarchy);
    gHierarchy = lNext;
  }
  gHierarchyTail = nullptr;
  gIndex.mValid = false;
  gIndex.mById.clear();
  gIndex.mByPlainName.clear();
  gIndex.mByInstanceName.clear();
}

void FtkAddHierarchyEntry(FtkChunk* pNode) {
  if (!pNode) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lHeaderChunk = FindBelow(pNode, NODE_HDR);
  FtkScopedRecord lHeaderRecord(lHeaderChunk);
  FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(lHeaderRecord.Get());
  if (FtkIsErrorPending() || !lHeader) return;
  int16_t lId = FtkGetNodeId(pNode);
  if (FtkIsErrorPending()) return;
  char* lInstanceCopy = nullptr;
  if (pNode->mId == OBJECT_NODE_TAG) {
    FtkChunk* lInstanceChunk = FindBelow(pNode, INSTANCE_NAME);
    FtkScopedRecord lInstanceRecord(lInstanceChunk);
    FtkStringRecord* lInstance = static_cast<FtkStringRecord*>(lInstanceRecord.Get());
    if (FtkIsErrorPending()) return;
    if (lInstance && lInstance->mText) {
      lInstanceCopy = FtkStrDup(lInstance->mText);
      if (!lInstanceCopy) {
        FtkPushError(ERR_NO_MEM);
        return;
      }
    }
  }
  char* lNameCopy = FtkStrDup(lHeader->mObjectName ? lHeader->mObjectName : "");
  FtkHierarchyEntry* lEntry = lNameCopy ? FtkNewHierarchyEntry() : nullptr;
  if (!lEntry) {
    FtkFree(lNameCopy);
    FtkFree(lInstanceCopy);
    if (!FtkIsErrorPending()) FtkPushError(ERR_NO_MEM);
    return;
  }
  lEntry->mId = lId;
  lEntry->mTagId = pNode->mId;
  lEntry->mName = lNameCopy;
  lEntry->mInstanceName = lInstanceCopy;
  lEntry->mParentId = lHeader->mParentIndex;
}

void FtkRenumberHierarchy() {
  bool lMissing = false;
  for (FtkHierarchyEntry* lEntry = gHierarchy; lEntry; lEntry = lEntry->mNext) {
    if (lEntry->mId == -1) lMissing = true;
  }
  if (!lMissing) return;
  int16_t lId = 0;
  for (FtkHierarchyEntry* lEntry = gHierarchy; lEntry; lEntry = lEntry->mNext) lEntry->mId = lId++;
  gIndex.mValid = false;
}

FtkHierarchyEntry* FtkFindHierarchyEntryById(int16_t pId) {
  BuildIndex();
  auto lFound = gIndex.mById.find(pId);
  return lFound == gIndex.mById.end() ? nullptr : lFound->second;
}

FtkHierarchyEntry* FtkFindHierarchyEntryByName(const char* pText) {
  if (!pText) return nullptr;
  BuildIndex();
  const auto& lMap = std::strchr(pText, '.') ? gIndex.mByInstanceName : gIndex.mByPlainName;
  auto lFound = lMap.find(pText);
  return lFound == lMap.end() ? nullptr : lFound->second;
}

void FtkBuildHierarchy(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pDatabase);
  if (!lKeyframer) return;
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    if (!FtkIsNodeTag(lNode->mId)) continue;
    FtkAddHierarchyEntry(lNode);
    if (FtkIsErrorPending()) return;
  }
  FtkRenumberHierarchy();
}

void FtkResolveParentNames(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pDatabase);
  if (!lKeyframer) return;
  static const uint32_t kTags[] = {TARGET_NODE_TAG,   OBJECT_NODE_TAG,    CAMERA_NODE_TAG,
                                   LIGHT_NODE_TAG,    L_TARGET_NODE_TAG,  SPOTLIGHT_NODE_TAG};
  for (uint32_t lTag : kTags) {
    FtkChunk* lNode = FindBelow(lKeyframer, lTag);
    for (; lNode; lNode = lNode->mNext) {
      if (lNode->mId != lTag) continue;
      ResolveNode(lNode);
      if (FtkIsErrorPending()) return;
    }
  }
}

void FtkParentIdsToNames(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkFreeHierarchy();
  FtkBuildHierarchy(pDatabase);
  if (!FtkIsErrorPending()) FtkResolveParentNames(pDatabase);
  FtkFreeHierarchy();
}

int16_t FtkGetNodeId(FtkChunk* pNode) {
  FtkChunk* lIdChunk = FindBelow(pNode, NODE_ID);
  if (!lIdChunk) return -1;
  FtkScopedRecord lRecord(lIdChunk);
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(lRecord.Get());
  return lId ? static_cast<int16_t>(lId->mValue) : -1;
}

void FtkSetNodeId(FtkChunk* pNode, int16_t pId) {
  FtkChunk* lIdChunk = FindBelow(pNode, NODE_ID);
  if (!lIdChunk) return;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(FtkReadChunkData(lIdChunk));
  if (!lId && !FtkIsErrorPending()) lId = static_cast<FtkShortRecord*>(FtkInitChunkData(lIdChunk));
  if (lId) lId->mValue = static_cast<uint16_t>(pId);
}

void FtkAssignNodeIds(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pDatabase);
  if (!lKeyframer) return;
  int16_t lCounter = 0;
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    if (lNode->mId == AMBIENT_NODE_TAG) {
      FtkSetNodeId(lNode, -1);
    } else if (FtkIsNodeTag(lNode->mId)) {
      FtkSetNodeId(lNode, lCounter);
      if (FtkIsErrorPending()) return;
      FtkAddHierarchyEntry(lNode);
      ++lCounter;
    }
    if (FtkIsErrorPending()) return;
  }
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    if (!FtkIsNodeTag(lNode->mId)) continue;
    FtkChunk* lHeaderChunk = FindBelow(lNode, NODE_HDR);
    if (!lHeaderChunk) continue;
    FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(lHeaderChunk));
    if (FtkIsErrorPending()) return;
    if (!lHeader) continue;
    FtkChunk* lParentChunk = FindBelow(lHeaderChunk, PARENT_NAME);
    int16_t lParentId = -1;
    if (lParentChunk && lParentChunk->mData) {
      FtkHierarchyEntry* lParent =
          FtkFindHierarchyEntryByName(static_cast<FtkStringRecord*>(lParentChunk->mData)->mText);
      if (lParent) lParentId = lParent->mId;
    }
    lHeader->mParentIndex = lParentId;
  }
}

void FtkParentNamesToIds(FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkFreeHierarchy();
  FtkAssignNodeIds(pDatabase);
  FtkFreeHierarchy();
}

}  // namespace zevude_2006_11_1
