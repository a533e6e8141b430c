/*
 * Moves the animation length, current frame and active segment between a plain header struct and
 * the chunks under KFDATA. Reading gathers the chunk values first and fills the caller's struct
 * last, over the defaults. Writing checks the kind of database once, in FtkPutKeyframerHeader,
 * then stores the times and the segment in turn, stopping at the first error.
 */
#include "3ds/ftk/3dskey.h"

#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"

namespace zevude_2006_11_1 {

// Also resets a header that already exists, so values the caller wants to keep must be set after
// this call.
void FtkInitKeyframerHeader(FtkContext& pContext, FtkKeyframerHeader** pHeader) {
  if (!FtkEnsureRecord(pContext, pHeader)) return;
  FtkInitKeyframerTimes(pContext, *pHeader);
  FtkInitKeyframerSegment(pContext, &(*pHeader)->mSegment);
}

void FtkInitKeyframerTimes(FtkContext& pContext, FtkKeyframerHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pHeader->mAnimLength = 30;
  pHeader->mCurrentFrame = 0;
}

void FtkInitKeyframerSegment(FtkContext& pContext, FtkKeyframerSegment* pSegment) {
  if (!pSegment) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  pSegment->mUse = 0;
  pSegment->mBegin = 0;
  pSegment->mEnd = 30;
}

void FtkReleaseKeyframerHeader(FtkKeyframerHeader** pHeader) { FtkFreeRecord(pHeader); }

// The result is false both for an absent KFHDR and for an error; FtkIsErrorPending tells them
// apart.
bool FtkGetKeyframerHeader(FtkContext& pContext, FtkDatabase* pDatabase, FtkKeyframerHeader** pHeader) {
  if (!pDatabase || !pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return false;
  }
  if (!pDatabase->mRoot) return false;
  FtkChunk* lKeyframer = nullptr;
  FtkFindChunk(pContext, pDatabase->mRoot, KFDATA, &lKeyframer);
  FtkChunk* lChunk = nullptr;
  if (lKeyframer) FtkFindChunk(pContext, lKeyframer, KFHDR, &lChunk);
  if (!lChunk) return false;
  const FtkKfHdr* lRecord = static_cast<const FtkKfHdr*>(FtkReadChunkData(pContext, lChunk));
  if (FtkIsErrorPending(pContext) || !lRecord) return false;
  const uint32_t lLength = lRecord->mAnimLength;
  // Holds the result when there is no KFSEG: a length of 100 without one still gives an unused
  // segment 0 to 30. A KFSEG of 10 to 20 gives use 1, begin 10, end 20.
  FtkKeyframerSegment lSegment{0, 0, 30};
  FtkChunk* lSegmentChunk = nullptr;
  FtkFindChunk(pContext, lKeyframer, KFSEG, &lSegmentChunk);
  if (lSegmentChunk) {
    const FtkKfSeg* lRange = static_cast<const FtkKfSeg*>(FtkReadChunkData(pContext, lSegmentChunk));
    if (FtkIsErrorPending(pContext)) return false;
    if (lRange) lSegment = FtkKeyframerSegment{1, lRange->mFirst, lRange->mLast};
  }
  // Runs only after the reads have succeeded, so a read error leaves the caller's header alone. It
  // resets all fields, so the values read are stored after it; the current frame keeps the default
  // 0.
  FtkInitKeyframerHeader(pContext, pHeader);
  if (FtkIsErrorPending(pContext) || !*pHeader) return false;
  (*pHeader)->mAnimLength = lLength;
  (*pHeader)->mSegment = lSegment;
  return true;
}

void FtkPutKeyframerHeader(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader) {
  if (!pHeader) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) return;
  // The two functions called below test only that there is a root, so a caller using them directly
  // must check the kind of database itself.
  if (!FtkIsMeshOrProjectRoot(pDatabase->mRoot)) {
    FtkPushError(pContext, ERR_WRONG_DATABASE);
    return;
  }
  FtkPutKeyframerTimes(pContext, pDatabase, pHeader);
  if (FtkIsErrorPending(pContext)) return;
  FtkPutKeyframerSegment(pContext, pDatabase, &pHeader->mSegment);
}

void FtkPutKeyframerTimes(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader) {
  if (!pHeader || !FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) {
    // A null header skips the database check through the short circuit, so just this one error is
    // recorded for it.
    if (!pHeader) FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = nullptr;
  FtkGetKeyframerChunk(pContext, pDatabase->mRoot, &lKeyframer);
  if (FtkIsErrorPending(pContext)) return;
  bool lCreated = false;
  FtkKfHdr* lHeader = static_cast<FtkKfHdr*>(FtkFindOrAddChunkData(pContext, lKeyframer, KFHDR, &lCreated));
  if (FtkIsErrorPending(pContext) || !lHeader) return;
  lHeader->mAnimLength = pHeader->mAnimLength;
  // Only a new KFHDR gets a revision and a name; an existing one keeps its own and has just its
  // length replaced.
  if (lCreated) {
    lHeader->mRevision = 5;
    lHeader->mFileName = FtkStrDup("");
    if (!lHeader->mFileName) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
  }
  FtkLongRecord* lFrame =
      static_cast<FtkLongRecord*>(FtkFindOrAddChunkData(pContext, lKeyframer, KFCURTIME, &lCreated));
  if (!FtkIsErrorPending(pContext) && lFrame) lFrame->mValue = pHeader->mCurrentFrame;
}

void FtkPutKeyframerSegment(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerSegment* pSegment) {
  if (!pSegment || !FtkCheckDatabaseRoot(pContext, pDatabase, ERR_INVALID_DATABASE)) {
    if (!pSegment) FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lKeyframer = nullptr;
  FtkGetKeyframerChunk(pContext, pDatabase->mRoot, &lKeyframer);
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lChunk = nullptr;
  // Turning the segment off clears a KFSEG from an earlier write, which would otherwise be read
  // back as a segment in use. Without one there is nothing to do.
  if (!pSegment->mUse) {
    FtkFindNextChunk(pContext, lKeyframer->mChildren, KFSEG, &lChunk);
    if (lChunk) FtkClearChunk(pContext, lChunk);
    return;
  }
  FtkReplaceChildChunk(pContext, lKeyframer, KFSEG, &lChunk);
  if (FtkIsErrorPending(pContext)) return;
  FtkKfSeg* lSegment = static_cast<FtkKfSeg*>(FtkInitChunkData(pContext, lChunk));
  if (FtkIsErrorPending(pContext)) return;
  lSegment->mFirst = pSegment->mBegin;
  lSegment->mLast = pSegment->mEnd;
}

}  // namespace zevude_2006_11_1
