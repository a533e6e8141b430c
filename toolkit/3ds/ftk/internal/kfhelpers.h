#ifndef ZEVUDE_3DS_FTK_INTERNAL_KFHELPERS_H
#define ZEVUDE_3DS_FTK_INTERNAL_KFHELPERS_H

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Allocates a zero-filled *pRecord when it is null. False (ERR_INVALID_ARG
// for a null pRecord, ERR_NO_MEM) when there is no record afterwards; *pCreated
// (when given) tells whether it was made here. With pZeroed false a new record
// is left unset: for records of long name buffers whose every field the caller
// sets itself (a write makes one per mesh or material, and filling kilobytes
// of names with zeros costs more than the rest of their set-up).
template <typename T>
bool FtkEnsureRecord(FtkContext& pContext, T** pRecord, bool* pCreated = nullptr, bool pZeroed = true) {
  if (pCreated) *pCreated = false;
  if (!pRecord) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return false;
  }
  if (*pRecord) return true;
  *pRecord = static_cast<T*>(pZeroed ? FtkCalloc(__FILE__, __LINE__, 1, sizeof(T))
                                     : FtkMalloc(__FILE__, __LINE__, sizeof(T)));
  if (!*pRecord) {
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  if (pCreated) *pCreated = true;
  return true;
}

// Frees *pRecord and nulls it; null does nothing.
template <typename T>
void FtkFreeRecord(T** pRecord) {
  if (!pRecord || !*pRecord) return;
  FtkFree(*pRecord);
  *pRecord = nullptr;
}

// Checks of a database argument: a null database records ERR_INVALID_ARG, a
// database without root pNoRootError; false then. True (and nothing recorded)
// otherwise.
bool FtkCheckDatabaseRoot(FtkContext& pContext, const FtkDatabase* pDatabase, int32_t pNoRootError);
// Whether pRoot is a mesh file's or a project's root.
bool FtkIsMeshOrProjectRoot(const FtkChunk* pRoot);
// The first chunk of pId found depth-first below pParent, or a new one added
// sorted under pParent (null on failure).
FtkChunk* FtkFindOrAddChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId);
// The record of the first chunk of pId found depth-first below pParent,
// loaded when needed; when there is none, a new chunk (added sorted) or an
// empty one gets a fresh zero-filled record and *pCreated becomes true. Null
// on failure.
void* FtkFindOrAddChunkData(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, bool* pCreated);
// Replaces the direct child of pId of pParent (or adds one) by a chunk holding
// the 32-bit pValue.
void FtkReplaceLongChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, uint32_t pValue);

// A record loaded for a look-up and dropped again afterwards when its file is
// still open; one that was loaded before (and perhaps changed) is kept.
class FtkScopedRecord {
 public:
  FtkScopedRecord(FtkContext& pContext, FtkChunk* pChunk)
      : mContext(pContext), mChunk(pChunk), mWasLoaded(pChunk && pChunk->mData != nullptr) {}
  ~FtkScopedRecord() {
    if (mChunk && !mWasLoaded) FtkReleaseFileChunkData(mContext, mChunk);
  }
  FtkScopedRecord(const FtkScopedRecord&) = delete;
  FtkScopedRecord& operator=(const FtkScopedRecord&) = delete;

  // The record (loaded when needed), or null.
  template <typename T = void>
  T* Get() {
    return mChunk ? static_cast<T*>(FtkReadChunkData(mContext, mChunk)) : nullptr;
  }

 private:
  FtkContext& mContext;
  FtkChunk* mChunk;
  bool mWasLoaded;
};

}  // namespace zevude_2006_11_1

#endif
