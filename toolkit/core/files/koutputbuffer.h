#ifndef ZEVUDE_CORE_KOUTPUTBUFFER_H
#define ZEVUDE_CORE_KOUTPUTBUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

// A writer's output gathered in memory and handed on in large pieces: the
// one output buffer of the text writers (FBX ASCII, DXF, OBJ and MTL) and of
// FBX binary files. Bytes are appended (Append) or made in place (Room, then
// Made); once the bytes gathered reach the flush size they are handed over
// whole, in order, as Flush hands them over. The storage (the flush size and
// an eighth more, more for a longer piece) comes with the first write and
// stays until Release. Belongs to one writer; not shared between threads.
class KOutputBuffer {
 public:
  // Takes the pCount bytes at pBytes for pOwner (the file or stream they go
  // to), which keeps a failure to report it.
  using Handover = void (*)(void* pOwner, const char* pBytes, size_t pCount);

  // An empty buffer without storage handing its bytes to pHandover with
  // pOwner (neither null) once pFlushSize (more than 0) of them are gathered.
  KOutputBuffer(Handover pHandover, void* pOwner, size_t pFlushSize)
      : mHandover(pHandover), mOwner(pOwner), mFlushSize(pFlushSize) {}
  // Frees the storage; what is gathered is dropped (the owner flushes first).
  ~KOutputBuffer() { Release(); }
  KOutputBuffer(const KOutputBuffer&) = delete;
  KOutputBuffer& operator=(const KOutputBuffer&) = delete;

  // Appends the pCount bytes at pBytes (may be null when pCount is 0).
  void Append(const void* pBytes, size_t pCount) {
    char* const lTo = Room(pCount);
    const char* const lBytes = static_cast<const char*>(pBytes);
    // Most pieces are a value or a word of a few bytes: copied without a
    // call.
    if (pCount <= 16) {
      for (size_t i = 0; i < pCount; ++i) lTo[i] = lBytes[i];
    } else {
      std::memcpy(lTo, lBytes, pCount);
    }
    Made(lTo + pCount);
  }
  void Append(std::string_view pText) { Append(pText.data(), pText.size()); }
  void Append(char pChar) {
    char* const lTo = Room(1);
    *lTo = pChar;
    Made(lTo + 1);
  }

  // Room for pCount more bytes after those gathered, the storage grown when
  // it is shorter (nothing is handed over first); the caller writes there
  // and gives the end of what it wrote to Made. Throws std::bad_alloc when
  // memory runs out.
  char* Room(size_t pCount) {
    if (static_cast<size_t>(mStorageEnd - mAt) < pCount) Grow(pCount);
    return mAt;
  }
  // How many more bytes fit in the storage as it is and leave the bytes
  // gathered short of the flush size (none before the first write): a piece
  // of at most that many made in place (at End, then Made) hands over where
  // Append would have.
  size_t RoomBeforeFlush() const { return static_cast<size_t>(mLast - mAt); }
  // Where the next byte gathered goes.
  char* End() { return mAt; }
  // Takes the bytes written from the end of those gathered up to pEnd (in
  // the room Room or RoomBeforeFlush gave); hands everything over when that
  // reaches the flush size (so that fewer are always gathered between
  // calls).
  void Made(char* pEnd) {
    mAt = pEnd;
    if (pEnd > mLast) Flush();
  }

  // Hands over the bytes gathered (nothing when there are none).
  void Flush() {
    if (mAt == mStorage) return;
    mHandover(mOwner, mStorage, Used());
    mAt = mStorage;
  }
  // Drops the bytes gathered, unwritten, and frees the storage.
  void Release() {
    KFreeLargePages(mStorage, static_cast<size_t>(mStorageEnd - mStorage));
    mStorage = mAt = mLast = mStorageEnd = nullptr;
  }

  // The bytes gathered, which the owner may change in place (a header
  // patched once its sizes are known): Used() of them at Data().
  char* Data() { return mStorage; }
  size_t Used() const { return static_cast<size_t>(mAt - mStorage); }

 private:
  // Storage for pCount more bytes than those gathered (the flush size and
  // an eighth at least), what is gathered copied over. Apart from Room:
  // rarely called.
  void Grow(size_t pCount) {
    const size_t lUsed = Used();
    const size_t lSize = std::max(lUsed + pCount, mFlushSize + mFlushSize / 8);
    char* const lStorage = static_cast<char*>(KAllocateLargePages(lSize));
    if (!lStorage) throw std::bad_alloc();
    if (lUsed > 0) std::memcpy(lStorage, mStorage, lUsed);
    Release();
    mStorage = lStorage;
    mAt = lStorage + lUsed;
    mStorageEnd = lStorage + lSize;
    mLast = lStorage + (mFlushSize - 1);
  }

  Handover mHandover;
  void* mOwner;
  size_t mFlushSize;
  // The storage, held in large pages when it is large: the bytes gathered
  // from mStorage to mAt, room up to mStorageEnd; mLast the place of the
  // byte that makes the flush size, whose taking hands everything over.
  char* mStorage = nullptr;
  char* mAt = nullptr;
  char* mLast = nullptr;
  char* mStorageEnd = nullptr;
};

}  // namespace zevude_2006_11_1

#endif
