#ifndef ZEVUDE_CORE_KOUTPUTBUFFER_H
#define ZEVUDE_CORE_KOUTPUTBUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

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
    if (mStorage.size() - mUsed < pCount) Grow(pCount);
    return mStorage.data() + mUsed;
  }
  // How many more bytes fit in the storage as it is and leave the bytes
  // gathered short of the flush size: a piece of at most that many made in
  // place (at End, then Made) hands over where Append would have.
  size_t RoomBeforeFlush() const {
    const size_t lToFlush = mFlushSize - 1 - mUsed;
    const size_t lStored = mStorage.size() - mUsed;
    return lToFlush < lStored ? lToFlush : lStored;
  }
  // Where the next byte gathered goes.
  char* End() { return mStorage.data() + mUsed; }
  // Takes the bytes written from the end of those gathered up to pEnd (in
  // the room Room or RoomBeforeFlush gave); hands everything over when that
  // reaches the flush size (so that fewer are always gathered between
  // calls).
  void Made(char* pEnd) {
    mUsed = static_cast<size_t>(pEnd - mStorage.data());
    if (mUsed >= mFlushSize) Flush();
  }

  // Hands over the bytes gathered (nothing when there are none).
  void Flush() {
    if (mUsed == 0) return;
    mHandover(mOwner, mStorage.data(), mUsed);
    mUsed = 0;
  }
  // Drops the bytes gathered, unwritten, and frees the storage.
  void Release() {
    mUsed = 0;
    std::vector<char, KLargePageAllocator<char>>().swap(mStorage);
  }

  // The bytes gathered, which the owner may change in place (a header
  // patched once its sizes are known): Used() of them at Data().
  char* Data() { return mStorage.data(); }
  size_t Used() const { return mUsed; }
  size_t FlushSize() const { return mFlushSize; }

 private:
  // Storage for pCount more bytes than those gathered. Apart from Room:
  // rarely called.
  void Grow(size_t pCount) {
    mStorage.resize(std::max(mUsed + pCount, mFlushSize + mFlushSize / 8));
  }

  Handover mHandover;
  void* mOwner;
  size_t mFlushSize;
  // Its first mUsed bytes are gathered, the rest room; large buffers are
  // held in large pages.
  std::vector<char, KLargePageAllocator<char>> mStorage;
  size_t mUsed = 0;
};

}  // namespace zevude_2006_11_1

#endif
