/*
 * Keeps a byte block behind one record made on demand: copies of a non-null value go through
 * SetBytes, which frees the old buffer before it allocates the new one.
 */
#include "core/model/kfbxstreamvalue.h"

#include <cstring>
#include <new>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

// The record must start null because operator= reads it to decide what to free or reuse.
KFbxStreamValue::KFbxStreamValue(const KFbxStreamValue& pOther) : mRecord(nullptr) {
  *this = pOther;
}

KFbxStreamValue::~KFbxStreamValue() {
  FreeBuffer();
  delete mRecord;
  mRecord = nullptr;
}

void KFbxStreamValue::FreeBuffer() {
  if (!mRecord) return;
  if (mRecord->mBuffer) KFree(mRecord->mBuffer);
  mRecord->mBuffer = nullptr;
  mRecord->mLength = 0;
}

KFbxStreamValue& KFbxStreamValue::operator=(const KFbxStreamValue& pOther) {
  if (this == &pOther) return *this;
  if (!pOther.mRecord) {
    FreeBuffer();
    delete mRecord;
    mRecord = nullptr;
    return *this;
  }
  // Only the bytes travel: mFbx is not copied, so a record made here has it null.
  SetBytes(pOther.mRecord->mBuffer, pOther.mRecord->mLength);
  return *this;
}

bool KFbxStreamValue::SetBytes(const void* pData, int32_t pLength) {
  if (!mRecord) {
    mRecord = new (std::nothrow) KFbxStreamRecord;
    if (!mRecord) return false;
  }
  FreeBuffer();
  if (!pData || pLength <= 0) return true;
  void* lBuffer = KMalloc(static_cast<size_t>(pLength));
  if (!lBuffer) return false;
  std::memcpy(lBuffer, pData, static_cast<size_t>(pLength));
  mRecord->mBuffer = lBuffer;
  mRecord->mLength = pLength;
  return true;
}

}  // namespace zevude_2006_11_1
