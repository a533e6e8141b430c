/*
 * Converts the parent links of keyframer nodes between ids, as a file stores them, and names, as
 * memory holds them. Both directions work on a temporary entry list in the context, which the two
 * top-level passes free before and after use. After reading, the list is filled from the nodes and
 * a parent's id is looked up to give its name. Before writing, nodes get new ids as they are
 * listed, then parent names are looked up to give ids. Look-ups go through hash indexes that are
 * rebuilt after the list changes, so code that edits an entry's id or names must clear
 * mHierarchyIndexValid.
 */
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

// Rebuilds the three look-up maps in one walk of the list, or returns at once while they are still
// valid. emplace leaves an existing key alone, so with two entries of id 3 the earlier one in the
// list is found.
void BuildIndex(FtkContext& pContext) {
  if (pContext.mHierarchyIndexValid) return;
  pContext.mHierarchyById.clear();
  pContext.mHierarchyByObjectName.clear();
  pContext.mHierarchyByInstanceName.clear();
  for (FtkHierarchyEntry* lEntry = pContext.mHierarchy; lEntry; lEntry = lEntry->mNext) {
    pContext.mHierarchyById.emplace(lEntry->mId, lEntry);
    if (!lEntry->mName || std::strchr(lEntry->mName, '.')) continue;  // no text can name it
    if (!lEntry->mInstanceName || !lEntry->mInstanceName[0]) {
      pContext.mHierarchyByObjectName.emplace(lEntry->mName, lEntry);
    }
    // An entry with an empty but non-null instance name lands in both maps: "Box" finds it in the
    // first and "Box." in this one, the form ParentText gives for it.
    if (lEntry->mInstanceName) {
      pContext.mHierarchyByInstanceName.emplace(std::string(lEntry->mName) + "." + lEntry->mInstanceName, lEntry);
    }
  }
  pContext.mHierarchyIndexValid = true;
}

FtkChunk* FindKeyframer(FtkContext& pContext, FtkDatabase* pDatabase) {
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, KFDATA, &lKeyframer);
  return lKeyframer;
}

FtkChunk* FindBelow(FtkContext& pContext, FtkChunk* pChunk, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  FtkFindChunk(pContext, pChunk, pId, &lFound);
  return lFound;
}

// The name by which children name pEntry as their parent.
std::string ParentText(const FtkHierarchyEntry* pEntry) {
  std::string lText = pEntry->mName ? pEntry->mName : "";
  // The test is for null, not for empty: "Box" with no instance gives "Box", with instance "A"
  // gives "Box.A", and with an empty instance gives "Box.".
  if (pEntry->mInstanceName) {
    lText += '.';
    lText += pEntry->mInstanceName;
  }
  return lText;
}

// Gives pHeaderChunk's PARENT_NAME the text pText, making one when missing.
void SetParentName(FtkContext& pContext, FtkChunk* pHeaderChunk, const std::string& pText) {
  FtkChunk* lParentChunk = FindBelow(pContext, pHeaderChunk, PARENT_NAME);
  if (!lParentChunk) {
    FtkAddParentName(pContext, pHeaderChunk, pText.c_str());
    return;
  }
  FtkStringRecord* lRecord = static_cast<FtkStringRecord*>(lParentChunk->mData);
  if (!lRecord) lRecord = static_cast<FtkStringRecord*>(FtkInitChunkData(pContext, lParentChunk));
  if (FtkIsErrorPending(pContext) || !lRecord) return;
  // The copy is made before the old text is freed, so running out of memory leaves the record with
  // its previous name.
  char* lCopy = FtkStrDup(pText.c_str());
  if (!lCopy) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  FtkFree(lRecord->mText);
  lRecord->mText = lCopy;
}

// Finds the node's entry by the id in its NODE_ID, then the parent's entry by the parent id kept
// there. A node without a header or id, with parent id -1, or with an id that matches no entry is
// left as it is, without an error.
void ResolveNode(FtkContext& pContext, FtkChunk* pNode) {
  FtkChunk* lHeaderChunk = FindBelow(pContext, pNode, NODE_HDR);
  FtkChunk* lIdChunk = FindBelow(pContext, pNode, NODE_ID);
  if (!lHeaderChunk || !lIdChunk) return;
  FtkScopedRecord lHeaderRecord(pContext, lHeaderChunk);
  FtkScopedRecord lIdRecord(pContext, lIdChunk);
  if (!lHeaderRecord.Get() || FtkIsErrorPending(pContext)) return;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(lIdRecord.Get());
  if (!lId || FtkIsErrorPending(pContext)) return;
  FtkHierarchyEntry* lEntry = FtkFindHierarchyEntryById(pContext, static_cast<int16_t>(lId->mValue));
  if (!lEntry || lEntry->mParentId == -1) return;
  FtkHierarchyEntry* lParent = FtkFindHierarchyEntryById(pContext, lEntry->mParentId);
  if (!lParent) return;
  SetParentName(pContext, lHeaderChunk, ParentText(lParent));
}

}  // namespace

FtkHierarchyEntry* FtkGetHierarchy(FtkContext& pContext) { return pContext.mHierarchy; }

FtkHierarchyEntry* FtkNewHierarchyEntry(FtkContext& pContext) {
  FtkHierarchyEntry* lEntry = static_cast<FtkHierarchyEntry*>(
      FtkCalloc(__FILE__, __LINE__, 1, sizeof(FtkHierarchyEntry)));
  if (!lEntry) {
    FtkPushError(pContext, ERR_NO_MEM);
    return nullptr;
  }
  if (pContext.mHierarchyTail) {
    pContext.mHierarchyTail->mNext = lEntry;
  } else {
    pContext.mHierarchy = lEntry;
  }
  pContext.mHierarchyTail = lEntry;
  // Appending makes the maps stale. The caller may fill in the entry's fields afterwards, as long
  // as it does so before the next look-up.
  pContext.mHierarchyIndexValid = false;
  return lEntry;
}

void FtkFreeHierarchy(FtkContext& pContext) {
  while (pContext.mHierarchy) {
    FtkHierarchyEntry* lNext = pContext.mHierarchy->mNext;
    FtkFree(pContext.mHierarchy->mName);
    FtkFree(pContext.mHierarchy->mInstanceName);
    FtkFree(pContext.mHierarchy);
    pContext.mHierarchy = lNext;
  }
  pContext.mHierarchyTail = nullptr;
  pContext.mHierarchyIndexValid = false;
  pContext.mHierarchyById.clear();
  pContext.mHierarchyByObjectName.clear();
  pContext.mHierarchyByInstanceName.clear();
}

// Copies the strings, so the entry does not depend on the chunk's records. All the copies are made
// before the entry is appended, so a failure never leaves a half-filled entry in the list.
void FtkAddHierarchyEntry(FtkContext& pContext, FtkChunk* pNode) {
  if (!pNode) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lHeaderChunk = FindBelow(pContext, pNode, NODE_HDR);
  FtkScopedRecord lHeaderRecord(pContext, lHeaderChunk);
  FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(lHeaderRecord.Get());
  if (FtkIsErrorPending(pContext) || !lHeader) return;
  int16_t lId = FtkGetNodeId(pContext, pNode);
  if (FtkIsErrorPending(pContext)) return;
  char* lInstanceCopy = nullptr;
  if (pNode->mId == OBJECT_NODE_TAG) {
    FtkChunk* lInstanceChunk = FindBelow(pContext, pNode, INSTANCE_NAME);
    FtkScopedRecord lInstanceRecord(pContext, lInstanceChunk);
    FtkStringRecord* lInstance = static_cast<FtkStringRecord*>(lInstanceRecord.Get());
    if (FtkIsErrorPending(pContext)) return;
    if (lInstance && lInstance->mText) {
      lInstanceCopy = FtkStrDup(lInstance->mText);
      if (!lInstanceCopy) {
        FtkPushError(pContext, ERR_NO_MEM);
        return;
      }
    }
  }
  char* lNameCopy = FtkStrDup(lHeader->mObjectName ? lHeader->mObjectName : "");
  FtkHierarchyEntry* lEntry = lNameCopy ? FtkNewHierarchyEntry(pContext) : nullptr;
  if (!lEntry) {
    FtkFree(lNameCopy);
    FtkFree(lInstanceCopy);
    // FtkNewHierarchyEntry records its own failure but a failed name copy does not, so the error
    // is pushed here only when none is pending.
    if (!FtkIsErrorPending(pContext)) FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  lEntry->mId = lId;
  lEntry->mTagId = pNode->mId;
  lEntry->mName = lNameCopy;
  lEntry->mInstanceName = lInstanceCopy;
  lEntry->mParentId = lHeader->mParentIndex;
}

// Renumbering is all or nothing: ids 5, -1, 7 become 0, 1, 2, while 5, 6, 7 stay. Parent ids are
// not changed, so after a renumbering they are matched against list positions.
void FtkRenumberHierarchy(FtkContext& pContext) {
  bool lMissing = false;
  for (FtkHierarchyEntry* lEntry = pContext.mHierarchy; lEntry; lEntry = lEntry->mNext) {
    if (lEntry->mId == -1) lMissing = true;
  }
  if (!lMissing) return;
  int16_t lId = 0;
  for (FtkHierarchyEntry* lEntry = pContext.mHierarchy; lEntry; lEntry = lEntry->mNext) lEntry->mId = lId++;
  pContext.mHierarchyIndexValid = false;
}

FtkHierarchyEntry* FtkFindHierarchyEntryById(FtkContext& pContext, int16_t pId) {
  BuildIndex(pContext);
  auto lFound = pContext.mHierarchyById.find(pId);
  return lFound == pContext.mHierarchyById.end() ? nullptr : lFound->second;
}

FtkHierarchyEntry* FtkFindHierarchyEntryByName(FtkContext& pContext, const char* pText) {
  if (!pText) return nullptr;
  BuildIndex(pContext);
  // A dot in the text selects the map: "Box.A" is looked up among entries with an instance name,
  // "Box" among those with none or an empty one.
  const auto& lMap = std::strchr(pText, '.') ? pContext.mHierarchyByInstanceName : pContext.mHierarchyByObjectName;
  auto lFound = lMap.find(pText);
  return lFound == lMap.end() ? nullptr : lFound->second;
}

// Appends to whatever the list already holds, so callers empty it first. A database without KFDATA
// gives no entries and no error.
void FtkBuildHierarchy(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pContext, pDatabase);
  if (!lKeyframer) return;
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    if (!FtkIsNodeTag(lNode->mId)) continue;
    FtkAddHierarchyEntry(pContext, lNode);
    if (FtkIsErrorPending(pContext)) return;
  }
  FtkRenumberHierarchy(pContext);
}

void FtkResolveParentNames(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pContext, pDatabase);
  if (!lKeyframer) return;
  static const uint32_t kTags[] = {TARGET_NODE_TAG,   OBJECT_NODE_TAG,    CAMERA_NODE_TAG,
                                   LIGHT_NODE_TAG,    L_TARGET_NODE_TAG,  SPOTLIGHT_NODE_TAG};
  for (uint32_t lTag : kTags) {
    FtkChunk* lNode = FindBelow(pContext, lKeyframer, lTag);
    // The search gives the first node of the tag; its following siblings are then walked, skipping
    // other tags. The ambient tag is not in the table, so this step gives ambient nodes no parent
    // name.
    for (; lNode; lNode = lNode->mNext) {
      if (lNode->mId != lTag) continue;
      ResolveNode(pContext, lNode);
      if (FtkIsErrorPending(pContext)) return;
    }
  }
}

void FtkParentIdsToNames(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Entries left by an earlier use of the context would otherwise be found first in look-ups. The
  // second call frees the list even when a step failed.
  FtkFreeHierarchy(pContext);
  FtkBuildHierarchy(pContext, pDatabase);
  if (!FtkIsErrorPending(pContext)) FtkResolveParentNames(pContext, pDatabase);
  FtkFreeHierarchy(pContext);
}

int16_t FtkGetNodeId(FtkContext& pContext, FtkChunk* pNode) {
  FtkChunk* lIdChunk = FindBelow(pContext, pNode, NODE_ID);
  if (!lIdChunk) return -1;
  FtkScopedRecord lRecord(pContext, lIdChunk);
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(lRecord.Get());
  // The record holds an unsigned 16-bit value, so a stored 65535 comes back as -1, the same result
  // as for a node without an id.
  return lId ? static_cast<int16_t>(lId->mValue) : -1;
}

void FtkSetNodeId(FtkContext& pContext, FtkChunk* pNode, int16_t pId) {
  FtkChunk* lIdChunk = FindBelow(pContext, pNode, NODE_ID);
  if (!lIdChunk) return;
  FtkShortRecord* lId = static_cast<FtkShortRecord*>(FtkReadChunkData(pContext, lIdChunk));
  if (!lId && !FtkIsErrorPending(pContext)) lId = static_cast<FtkShortRecord*>(FtkInitChunkData(pContext, lIdChunk));
  if (lId) lId->mValue = static_cast<uint16_t>(pId);
}

// Works in two walks because a parent may come after its child. If the child is node 0 and names
// "Box", which is node 1, "Box" is listed only once the first walk is done; the second then stores
// 1 as the child's parent index.
void FtkAssignNodeIds(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = FindKeyframer(pContext, pDatabase);
  if (!lKeyframer) return;
  int16_t lCounter = 0;
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    // The ambient node takes no number from the counter and gets no entry, so no parent name can
    // resolve to it.
    if (lNode->mId == AMBIENT_NODE_TAG) {
      FtkSetNodeId(pContext, lNode, -1);
    } else if (FtkIsNodeTag(lNode->mId)) {
      FtkSetNodeId(pContext, lNode, lCounter);
      if (FtkIsErrorPending(pContext)) return;
      // Must follow FtkSetNodeId, since the entry takes its id by reading it back from the node.
      FtkAddHierarchyEntry(pContext, lNode);
      ++lCounter;
    }
    if (FtkIsErrorPending(pContext)) return;
  }
  for (FtkChunk* lNode = lKeyframer->mChildren; lNode; lNode = lNode->mNext) {
    if (!FtkIsNodeTag(lNode->mId)) continue;
    FtkChunk* lHeaderChunk = FindBelow(pContext, lNode, NODE_HDR);
    if (!lHeaderChunk) continue;
    FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(pContext, lHeaderChunk));
    if (FtkIsErrorPending(pContext)) return;
    if (!lHeader) continue;
    FtkChunk* lParentChunk = FindBelow(pContext, lHeaderChunk, PARENT_NAME);
    // Starting from -1 overwrites any old parent index when the name is absent or matches no
    // entry.
    int16_t lParentId = -1;
    if (lParentChunk && lParentChunk->mData) {
      FtkHierarchyEntry* lParent =
          FtkFindHierarchyEntryByName(pContext, static_cast<FtkStringRecord*>(lParentChunk->mData)->mText);
      if (lParent) lParentId = lParent->mId;
    }
    lHeader->mParentIndex = lParentId;
  }
}

void FtkParentNamesToIds(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkFreeHierarchy(pContext);
  FtkAssignNodeIds(pContext, pDatabase);
  FtkFreeHierarchy(pContext);
}

}  // namespace zevude_2006_11_1
