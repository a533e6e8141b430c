#include "3ds/ftk/3dskey.h"

#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

namespace zevude_2006_11_1 {

void FtkInitKeyframerHeader(FtkKeyframerHeader** pHeader) {
  if (!FtkEnsureRecord(pHeader)) return;
  FtkInitKeyframerTimes(*pHeader);
  FtkInitKeyframerSegment(&(*pHeader)->mSegment);
}

void FtkInitKeyframerTimes(FtkKeyframerHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pHeader->mAnimLength = 30;
  pHeader->mCurrentFrame = 0;
}

void FtkInitKeyframerSegment(FtkKeyframerSegment* pSegment) {
  if (!pSegment) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  pSegment->mUse = 0;
  pSegment->mBegin = 0;
  pSegment->mEnd = 30;
}

void FtkReleaseKeyframerHeader(FtkKeyframerHeader** pHeader) { FtkFreeRecord(pHeader); }

void FtkPutKeyframerHeader(FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) return;
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) {
    FtkPushError(ERR_WRONG_DATABASE);
    return;
  }
  FtkPutKeyframerTimes(pDatabase, pHeader);
  if (FtkIsErrorPending()) return;
  FtkPutKeyframerSegment(pDatabase, &pHeader->mSegment);
}

void FtkPutKeyframerTimes(FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader) {
  if (!pHeader || !FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) {
    if (!pHeader) FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = nullptr;
  FtkGetKeyframerChunk(pDatabase->mRoot, &lKeyframer);
  if (FtkIsErrorPending()) return;
  bool lCreated = false;
  FtkKfHdr* lHeader = static_cast<FtkKfHdr*>(FtkFindOrAddChunkData(lKeyframer, KFHDR, &lCreated));
  if (FtkIsErrorPending() || !lHeader) return;
  lHeader->mAnimLength = pHeader->mAnimLength;
  if (lCreated) {
    lHeader->mRevision = 5;
    lHeader->mFileName = FtkStrDup("");
    if (!lHeader->mFileName) {
      FtkPushError(ERR_NO_MEM);
      return;
    }
  }
  FtkLongRecord* lFrame =
      static_cast<FtkLongRecord*>(FtkFindOrAddChunkData(lKeyframer, KFCURTIME, &lCreated));
  if (!FtkIsErrorPending() && lFrame) lFrame->mValue = pHeader->mCurrentFrame;
}

void FtkPutKeyframerSegment(FtkDatabase* pDatabase, const FtkKeyframerSegment* pSegment) {
  if (!pSegment || !FtkCheckDatabaseRoot(pDatabase, ERR_INVALID_DATABASE)) {
    if (!pSegment) FtkPushError(ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = nullptr;
  FtkGetKeyframerChunk(pDatabase->mRoot, &lKeyframer);
  if (FtkIsErrorPending()) return;
  FtkChunk* lChunk = nullptr;
  if (!pSegment->mUse) {
    FtkFindNextChunk(lKeyframer->mChildren, KFSEG, &lChunk);
    if (lChunk) FtkClearChunk(lChunk);
    return;
  }
  FtkReplaceChildChunk(lKeyframer, KFSEG, &lChunk);
  if (FtkIsErrorPending()) return;
  FtkKfSeg* lSegment = static_cast<FtkKfSeg*>(FtkInitChunkData(lChunk));
  if (FtkIsErrorPending()) return;
  lSegment->mFirst = pSegment->mBegin;
  lSegment->mLast = pSegment->mEnd;
}

}  // namespace zevude_2006_11_1
