#ifndef ZEVUDE_CORE_KFBXSTREAMVALUE_H
#define ZEVUDE_CORE_KFBXSTREAMVALUE_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KFbx;

// What a stream value holds: the in-memory field file an FBX reader fills
// while it writes fields into the stream (null otherwise, not owned), and a
// byte buffer (allocated with KMalloc, owned) of mLength bytes.
struct KFbxStreamRecord {
  KFbx* mFbx = nullptr;
  void* mBuffer = nullptr;
  int32_t mLength = 0;
};

// The value of a property of value type "Stream": one pointer to a stream
// record, null when empty.
class KFbxStreamValue {
 public:
  KFbxStreamValue() : mRecord(nullptr) {}
  // A copy of pOther's bytes (see operator=).
  KFbxStreamValue(const KFbxStreamValue& pOther);
  // Frees the buffer and the record; the value is null afterwards.
  ~KFbxStreamValue();

  // When pOther holds a record, this value (making its record when it has
  // none) frees its buffer and takes a copy of pOther's bytes (no buffer for
  // a length of 0). When pOther holds none, this value frees its buffer and
  // its record and becomes null. When a copy cannot be allocated this value
  // keeps a record without buffer and length 0 (or stays null).
  KFbxStreamValue& operator=(const KFbxStreamValue& pOther);

  // Replaces the bytes by a copy of pLength bytes of pData (a record is made
  // when missing); a null pointer or a length of 0 or less leaves an empty
  // record. False when memory runs out (the value then holds no bytes).
  bool SetBytes(const void* pData, int32_t pLength);

  // The record, null when the value is empty.
  KFbxStreamRecord* GetRecord() const { return mRecord; }
  int32_t GetLength() const { return mRecord ? mRecord->mLength : 0; }
  const void* GetBuffer() const { return mRecord ? mRecord->mBuffer : nullptr; }

 private:
  void FreeBuffer();

  KFbxStreamRecord* mRecord;
};

}  // namespace zevude_2006_11_1

#endif
