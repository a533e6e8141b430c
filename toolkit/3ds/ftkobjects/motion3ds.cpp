#include "3ds/ftkobjects/motion3ds.h"

#include "3ds/ftk/internal/dblists.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/internal/motiontracks.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace zevude_2006_11_1 {

void FtkReadMotionNode(FtkChunk* pNode, FtkMotionNode* pPart) {
  FtkChunk* lHeaderChunk = nullptr;
  FtkFindChunk(pNode, NODE_HDR, &lHeaderChunk);
  if (!lHeaderChunk) {
    FtkPushError(ERR_UNFOUND_CHUNK);
    return;
  }
  FtkScopedRecord lRecord(lHeaderChunk);
  FtkNodeHdr* lHeader = lRecord.Get<FtkNodeHdr>();
  if (FtkIsErrorPending()) return;
  if (!lHeader) {
    FtkPushError(ERR_UNFOUND_CHUNK);
    return;
  }
  FtkCopyName(pPart->mName, sizeof(pPart->mName), lHeader->mObjectName);
  pPart->mFlags1 = lHeader->mFlags1;
  pPart->mFlags2 = lHeader->mFlags2;
  FtkReadParentName(lHeaderChunk, pPart->mParent, sizeof(pPart->mParent));
}

void FtkReadMotionTarget(FtkChunk* pTarget, FtkMotionTarget* pPart) {
  pPart->mParent[0] = 0;
  pPart->mFlags1 = pPart->mFlags2 = 0;
  FtkChunk* lHeaderChunk = nullptr;
  if (pTarget) FtkFindChunk(pTarget, NODE_HDR, &lHeaderChunk);
  if (!lHeaderChunk) return;
  FtkScopedRecord lRecord(lHeaderChunk);
  FtkNodeHdr* lHeader = lRecord.Get<FtkNodeHdr>();
  if (FtkIsErrorPending() || !lHeader) return;
  pPart->mFlags1 = lHeader->mFlags1;
  pPart->mFlags2 = lHeader->mFlags2;
  FtkReadParentName(lHeaderChunk, pPart->mParent, sizeof(pPart->mParent));
}

bool FtkStartMotionPut(FtkDatabase* pDatabase, const char* pName, const uint32_t* pTags, int pTagCount,
                       FtkChunk** pXData, FtkChunk** pKeyframer) {
  FtkGetKeyframerChunk(pDatabase->mRoot, pKeyframer);
  for (int i = 0; i < pTagCount && !FtkIsErrorPending(); ++i) {
    FtkClearExistingNode(pDatabase, pName, pTags[i], &pXData[i]);
  }
  // The nodes the Put adds join the list at its next update.
  if (!FtkIsErrorPending()) FtkMarkListGrown(pDatabase, FtkList::Nodes);
  return !FtkIsErrorPending();
}

FtkChunk* FtkAddMotionNode(FtkDatabase* pDatabase, FtkChunk* pKeyframer, uint32_t pTag,
                           const FtkMotionNode& pPart) {
  FtkChunk* lNode = FtkAddListedChunk(pDatabase, FtkList::Nodes, pKeyframer, pTag);
  if (FtkIsErrorPending()) return nullptr;
  FtkAddNodeIdChunk(lNode);
  if (FtkIsErrorPending()) return nullptr;
  char lName[sizeof(pPart.mName)];
  char lParent[sizeof(pPart.mParent)];
  FtkCopyName(lName, sizeof(lName), pPart.mName);
  FtkCopyName(lParent, sizeof(lParent), pPart.mParent);
  FtkAddNodeHeader(lName, pPart.mFlags1, pPart.mFlags2, lParent, lNode);
  return FtkIsErrorPending() ? nullptr : lNode;
}

FtkChunk* FtkAddMotionTarget(FtkDatabase* pDatabase, FtkChunk* pKeyframer, const char* pName,
                             const FtkMotionTarget& pTarget, bool pCamera) {
  const FtkMotionTrack<FtkPoint>& lTrack = pTarget.mPosition;
  if (lTrack.mKeyCount == 0 || !lTrack.mKeys || !lTrack.mValues) return nullptr;
  char lParent[sizeof(pTarget.mParent)];
  FtkCopyName(lParent, sizeof(lParent), pTarget.mParent);
  // FtkAddTargetNode's node, added as a listed chunk.
  FtkChunk* lNode =
      FtkAddListedChunk(pDatabase, FtkList::Nodes, pKeyframer, pCamera ? TARGET_NODE_TAG : L_TARGET_NODE_TAG);
  if (FtkIsErrorPending()) return nullptr;
  FtkFillTargetNode(lParent, lTrack.mKeyCount, lTrack.mFlags, lTrack.mKeys, lTrack.mValues, pName,
                    pTarget.mFlags1, pTarget.mFlags2, lNode);
  return FtkIsErrorPending() ? nullptr : lNode;
}

namespace {

// FtkFindNodeChunk for many names: the nodes of one tag, walked once in the
// order FtkFindNodeChunk walks them, as far as the names asked for need.
class NodeFinder {
 public:
  NodeFinder(FtkDatabase* pDatabase, uint32_t pTag) : mTag(pTag) {
    if (!pTag) return;
    FtkChunk* lKeyframer = nullptr;
    FtkFindChunk(pDatabase->mRoot, KFDATA, &lKeyframer);
    if (lKeyframer) FtkFindChunk(lKeyframer, pTag, &mNext);
  }

  // The first node of the tag whose NODE_HDR names pName, or null.
  FtkChunk* Find(const char* pName) {
    auto lKnown = mFirst.find(pName);
    if (lKnown != mFirst.end()) return lKnown->second;
    for (; mNext && !FtkIsErrorPending(); mNext = mNext->mNext) {
      FtkChunk* lNode = mNext;
      if (lNode->mId != mTag) continue;
      FtkChunk* lHeaderChunk = nullptr;
      FtkFindNextChunk(lNode->mChildren, NODE_HDR, &lHeaderChunk);
      if (!lHeaderChunk) continue;
      FtkNodeHdr* lHeader = static_cast<FtkNodeHdr*>(FtkReadChunkData(lHeaderChunk));
      if (FtkIsErrorPending() || !lHeader || !lHeader->mObjectName) continue;
      mFirst.emplace(lHeader->mObjectName, lNode);
      if (std::strcmp(lHeader->mObjectName, pName) == 0) {
        mNext = lNode->mNext;
        return lNode;
      }
    }
    return nullptr;
  }

 private:
  uint32_t mTag;
  FtkChunk* mNext = nullptr;  // the next node to look at
  std::unordered_map<std::string, FtkChunk*> mFirst;
};

}  // namespace

void FtkForEachMotionNode(FtkDatabase* pDatabase, uint32_t pTag, uint32_t pTargetTag, bool pTargetRequired,
                          const std::function<void(FtkChunk* pNode, FtkChunk* pTarget)>& pRead) {
  if (!pDatabase) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkStringList* lNames = nullptr;
  FtkGetNodeNamesOfTag(pDatabase, pTag, &lNames);
  NodeFinder lMain(pDatabase, pTag);
  NodeFinder lTargets(pDatabase, pTargetTag);
  for (uint32_t i = 0; lNames && i < lNames->mCount && !FtkIsErrorPending(); ++i) {
    FtkChunk* lNode = lMain.Find(lNames->mStrings[i]);
    FtkChunk* lTarget = nullptr;
    if (!FtkIsErrorPending() && pTargetTag) lTarget = lTargets.Find(lNames->mStrings[i]);
    if (!FtkIsErrorPending() && lNode && (lTarget || !pTargetRequired)) pRead(lNode, lTarget);
  }
  if (lNames) FtkReleaseStringList(&lNames);
}

void FtkAppendSavedXData(FtkChunk* pNode, FtkChunk* pXData) {
  if (!pXData) return;
  if (pNode && !FtkIsErrorPending()) {
    FtkAppendChildChunk(pNode, pXData);
  } else {
    FtkFreeChunkTree(&pXData);
  }
}

}  // namespace zevude_2006_11_1
