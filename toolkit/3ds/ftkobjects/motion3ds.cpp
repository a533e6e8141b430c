/*
 * Moves the data that camera, light and object motions have in common between keyframer node
 * chunks and motion records. For reading, FtkForEachMotionNode pairs main nodes with target nodes
 * by name, and the two read functions fill a record's node and target parts from a NODE_HDR. For
 * writing, FtkStartMotionPut comes first and clears the existing nodes of the name; the add
 * functions then build new ones, and FtkAppendSavedXData settles the chunks saved from the old.
 * Failures gather in the shared context.
 */
#include "3ds/ftkobjects/motion3ds.h"

#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace zevude_2006_11_1 {

void FtkReadMotionNode(FtkContext& pContext, FtkChunk* pNode, FtkMotionNode* pPart) {
  FtkChunk* lHeaderChunk = nullptr;
  FtkFindChunk(pContext, pNode, NODE_HDR, &lHeaderChunk);
  if (!lHeaderChunk) {
    FtkPushError(pContext, ERR_UNFOUND_CHUNK);
    return;
  }
  FtkScopedRecord lRecord(pContext, lHeaderChunk);
  FtkNodeHdr* lHeader = lRecord.Get<FtkNodeHdr>();
  // A pending load error is left as it is; only a missing record without an error gets
  // ERR_UNFOUND_CHUNK.
  if (FtkIsErrorPending(pContext)) return;
  if (!lHeader) {
    FtkPushError(pContext, ERR_UNFOUND_CHUNK);
    return;
  }
  FtkCopyName(pPart->mName, sizeof(pPart->mName), lHeader->mObjectName);
  pPart->mFlags1 = lHeader->mFlags1;
  pPart->mFlags2 = lHeader->mFlags2;
  FtkReadParentName(pContext, lHeaderChunk, pPart->mParent, sizeof(pPart->mParent));
}

// Unlike the main node, a target may be absent: a null pTarget or one without a NODE_HDR pushes no
// error and leaves an empty parent and zero flags. mPosition is not touched here, so the caller
// has to set it.
void FtkReadMotionTarget(FtkContext& pContext, FtkChunk* pTarget, FtkMotionTarget* pPart) {
  pPart->mParent[0] = 0;
  pPart->mFlags1 = pPart->mFlags2 = 0;
  FtkChunk* lHeaderChunk = nullptr;
  if (pTarget) FtkFindChunk(pContext, pTarget, NODE_HDR, &lHeaderChunk);
  if (!lHeaderChunk) return;
  FtkScopedRecord lRecord(pContext, lHeaderChunk);
  FtkNodeHdr* lHeader = lRecord.Get<FtkNodeHdr>();
  if (FtkIsErrorPending(pContext) || !lHeader) return;
  pPart->mFlags1 = lHeader->mFlags1;
  pPart->mFlags2 = lHeader->mFlags2;
  FtkReadParentName(pContext, lHeaderChunk, pPart->mParent, sizeof(pPart->mParent));
}

// pXData needs pTagCount slots, slot i taking what is saved for pTags[i]. The loop stops at the
// first error and leaves later slots unwritten, so they should be null beforehand if they are
// handed to FtkAppendSavedXData.
bool FtkStartMotionPut(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, const uint32_t* pTags,
                       int pTagCount, FtkChunk** pXData, FtkChunk** pKeyframer) {
  FtkGetKeyframerChunk(pContext, pDatabase->mRoot, pKeyframer);
  for (int i = 0; i < pTagCount && !FtkIsErrorPending(pContext); ++i) {
    FtkClearExistingNode(pContext, pDatabase, pName, pTags[i], &pXData[i]);
  }
  // The nodes the Put adds join the list at its next update.
  if (!FtkIsErrorPending(pContext)) FtkMarkListGrown(pContext, pDatabase, FtkList::Nodes);
  return !FtkIsErrorPending(pContext);
}

// Null means an error is pending; a node added before the failure is not removed here.
FtkChunk* FtkAddMotionNode(FtkContext& pContext, FtkDatabase* pDatabase, FtkChunk* pKeyframer, uint32_t pTag,
                           const FtkMotionNode& pPart) {
  FtkChunk* lNode = FtkAddListedChunk(pContext, pDatabase, FtkList::Nodes, pKeyframer, pTag);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkAddNodeIdChunk(pContext, lNode);
  if (FtkIsErrorPending(pContext)) return nullptr;
  char lName[sizeof(pPart.mName)];
  char lParent[sizeof(pPart.mParent)];
  FtkCopyName(lName, sizeof(lName), pPart.mName);
  FtkCopyName(lParent, sizeof(lParent), pPart.mParent);
  FtkAddNodeHeader(pContext, lName, pPart.mFlags1, pPart.mFlags2, lParent, lNode);
  return FtkIsErrorPending(pContext) ? nullptr : lNode;
}

FtkChunk* FtkAddMotionTarget(FtkContext& pContext, FtkDatabase* pDatabase, FtkChunk* pKeyframer, const char* pName,
                             const FtkMotionTarget& pTarget, bool pCamera) {
  const FtkMotionTrack<FtkPoint>& lTrack = pTarget.mPosition;
  // A track without keys gives no target node and no error, so a null result alone does not mean
  // failure: the context tells the two apart.
  if (lTrack.mKeyCount == 0 || !lTrack.mKeys || !lTrack.mValues) return nullptr;
  char lParent[sizeof(pTarget.mParent)];
  FtkCopyName(lParent, sizeof(lParent), pTarget.mParent);
  // FtkAddTargetNode's node, added as a listed chunk.
  FtkChunk* lNode =
      FtkAddListedChunk(pContext, pDatabase, FtkList::Nodes, pKeyframer, pCamera ? TARGET_NODE_TAG : L_TARGET_NODE_TAG);
  if (FtkIsErrorPending(pContext)) return nullptr;
  FtkFillTargetNode(pContext, lParent, lTrack.mKeyCount, lTrack.mFlags, lTrack.mKeys, lTrack.mValues, pName,
                    pTarget.mFlags1, pTarget.mFlags2, lNode);
  return FtkIsErrorPending(pContext) ? nullptr : lNode;
}

namespace {

// FtkFindNodeChunk for many names: the nodes of one tag, walked once in the
// order FtkFindNodeChunk walks them, as far as the names asked for need.
class NodeFinder {
 public:
  NodeFinder(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTag) : mContext(pContext), mTag(pTag) {
    // With tag 0, or without a KFDATA chunk, mNext stays null and Find returns null for any name.
    if (!pTag) return;
    FtkChunk* lKeyframer = nullptr;
    FtkFindChunk(mContext, pDatabase->mRoot, KFDATA, &lKeyframer);
    if (lKeyframer) FtkFindChunk(mContext, lKeyframer, pTag, &mNext);
  }

  // The first node of the tag whose NODE_HDR names pName, or null.
  FtkChunk* Find(const char* pName) {
    // The walk resumes where the last call stopped, and names already passed come from the map.
    // With nodes A, B, A, C, Find("C") walks all four; Find("B") then needs no walk, and "A" still
    // gives the first node because emplace keeps the earlier entry.
    auto lKnown = mFirst.find(pName);
    if (lKnown != mFirst.end()) return lKnown->second;
    for (; mNext && !FtkIsErrorPending(mContext); mNext = mNext->mNext) {
      FtkChunk* lNode = mNext;
      if (lNode->mId != mTag) continue;
      FtkChunk* lHeaderChunk = nullptr;
      FtkFindNextChunk(mContext, lNode->mChildren, NODE_HDR, &lHeaderChunk);
      if (!lHeaderChunk) continue;
      FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(mContext, lHeaderChunk));
      if (FtkIsErrorPending(mContext) || !lHeader || !lHeader->mObjectName) continue;
      mFirst.emplace(lHeader->mObjectName, lNode);
      if (std::strcmp(lHeader->mObjectName, pName) == 0) {
        // The return skips the loop's own step, so without this the next walk would read this node
        // again.
        mNext = lNode->mNext;
        return lNode;
      }
    }
    return nullptr;
  }

 private:
  FtkContext& mContext;
  uint32_t mTag;
  FtkChunk* mNext = nullptr;  // the next node to look at
  std::unordered_map<std::string, FtkChunk*> mFirst;
};

}  // namespace

// pRead must leave the node chain intact, as both finders keep pointers into it between calls. A
// name listed twice gets the same first node twice.
void FtkForEachMotionNode(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTag, uint32_t pTargetTag,
                          bool pTargetRequired, const std::function<void(FtkChunk* pNode, FtkChunk* pTarget)>& pRead) {
  if (!pDatabase) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkStringList* lNames = nullptr;
  FtkGetNodeNamesOfTag(pContext, pDatabase, pTag, &lNames);
  NodeFinder lMain(pContext, pDatabase, pTag);
  NodeFinder lTargets(pContext, pDatabase, pTargetTag);
  for (uint32_t i = 0; lNames && i < lNames->mCount && !FtkIsErrorPending(pContext); ++i) {
    FtkChunk* lNode = lMain.Find(lNames->mStrings[i]);
    FtkChunk* lTarget = nullptr;
    if (!FtkIsErrorPending(pContext) && pTargetTag) lTarget = lTargets.Find(lNames->mStrings[i]);
    if (!FtkIsErrorPending(pContext) && lNode && (lTarget || !pTargetRequired)) pRead(lNode, lTarget);
  }
  if (lNames) FtkReleaseStringList(pContext, &lNames);
}

// Takes over pXData on every path, so the caller must not use its pointer afterwards. A null
// pNode, as from a target track without keys, frees the saved chunks.
void FtkAppendSavedXData(FtkContext& pContext, FtkChunk* pNode, FtkChunk* pXData) {
  if (!pXData) return;
  if (pNode && !FtkIsErrorPending(pContext)) {
    FtkAppendChildChunk(pContext, pNode, pXData);
  } else {
    FtkFreeChunkTree(&pXData);
  }
}

}  // namespace zevude_2006_11_1
