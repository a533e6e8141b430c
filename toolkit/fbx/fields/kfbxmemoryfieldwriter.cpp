/*
 * Turns calls that write fields into a binary field file in memory, leaving its bytes in a record
 * that outlives the file. Open starts the file on the record's buffer, the write calls pass
 * through to it, and Close takes the final buffer back. Until Close, the record's buffer and
 * length may be out of date.
 */
#include "fbx/fields/kfbxmemoryfieldwriter.h"

#include "core/base/kalloc.h"
#include "fbx/fields/kfbxfieldfile.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int32_t kInitialSize = 1024;

}  // namespace

KFbxMemoryFieldWriter::KFbxMemoryFieldWriter() = default;

KFbxMemoryFieldWriter::~KFbxMemoryFieldWriter() {
  // Must come before the free: closing can replace the record's pointer with the buffer that is
  // now in use.
  Close();
  KFree(mRecord.mBuffer);
}

bool KFbxMemoryFieldWriter::Open() {
  Close();
  if (!mRecord.mBuffer) {
    mRecord.mBuffer = KMalloc(kInitialSize);
    if (!mRecord.mBuffer) return false;
    mRecord.mLength = kInitialSize;
  }
  KFbxFieldFile* lFile = new KFbxFieldFile;
  // Stored before the start is tried, so that Close can delete the field file on failure; the
  // buffer stays for the next Open.
  mRecord.mFbx = lFile;
  if (!lFile->OpenInMemory(mRecord.mBuffer, static_cast<size_t>(mRecord.mLength), true)) {
    Close();
    return false;
  }
  return true;
}

bool KFbxMemoryFieldWriter::Close() {
  if (!mRecord.mFbx) return false;
  KFbxFieldFile* lFile = static_cast<KFbxFieldFile*>(mRecord.mFbx);
  void* lBuffer = nullptr;
  size_t lSize = 0;
  const bool lClosed = lFile->Close(&lBuffer, &lSize);
  // The memory file may have moved the buffer while it grew.
  if (lBuffer) {
    mRecord.mBuffer = lBuffer;
    // The length is a signed 32-bit value: 3,000,000,000 bytes are recorded as 2,147,483,647
    // rather than a negative number.
    mRecord.mLength = lSize > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(lSize);
  }
  delete lFile;
  mRecord.mFbx = nullptr;
  return lClosed;
}

// After a failed Open the fields are dropped silently; only the results of Open and Close tell.
void KFbxMemoryFieldWriter::FieldWriteBegin(const char* pFieldName) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteBegin(pFieldName);
}

void KFbxMemoryFieldWriter::FieldWriteEnd() {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteEnd();
}

void KFbxMemoryFieldWriter::FieldWriteBlockBegin() {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteBlockBegin();
}

void KFbxMemoryFieldWriter::FieldWriteBlockEnd() {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteBlockEnd();
}

void KFbxMemoryFieldWriter::FieldWriteChar(char pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteChar(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteString(const char* pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteString(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteInt(int pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteInt(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteLongLong(kLongLong pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteLongLong(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteFloat(float pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteFloat(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteDouble(double pValue) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteDouble(pValue);
}

void KFbxMemoryFieldWriter::FieldWriteTime(KTime pTime) {
  if (mRecord.mFbx) mRecord.mFbx->FieldWriteTime(pTime);
}

}  // namespace zevude_2006_11_1
