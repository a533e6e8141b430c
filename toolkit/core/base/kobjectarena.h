#ifndef ZEVUDE_CORE_KOBJECTARENA_H
#define ZEVUDE_CORE_KOBJECTARENA_H

#include <cstddef>
#include <cstdint>
#include <new>

namespace zevude_2006_11_1 {

// Memory for the objects of one manager: blocks of a few size classes cut
// from large chunks, and free lists per class, so that making and destroying
// objects (their shells, bodies, value blocks, plugs, the storage of their
// arrays) costs no system allocation each. A freed block goes back to its
// class's free list and is used again by the next request of that class; the
// chunks go when the arena does. Chunks come from KMalloc and go back with
// KFree, so the toolkit's allocation hooks see them (a failing hook fails the
// request that needed a new chunk). Requests above kLargestBlock bytes go to
// KMalloc one by one.
//
// The first chunks are kChunkSize bytes, so that a small scene stays small.
// Told that a scene of kPrepareGrowth bytes or more is coming (ExpectGrowth),
// the arena asks the system for their pages as blocks reach them, a call for
// the pages a new block reaches (where the system offers that), which on
// virtual machines costs less than a fault at the first touch of each (and
// more than it saves for a few pages).
// A reader that tells the arena how far it is through its file
// (SetReadProgress) lets a middling scene have large pages too: a new chunk
// is then one large page when the rest of the read, foreseen from what was
// drawn per byte so far and from the reader's own estimate, will fill it and
// draw more besides; a large page is resident whole from its first touch,
// and the file's pages mapped ahead of the read are resident beside it.
// Once the arena holds kLargeChunksAfter bytes of chunks, or is told that a
// big scene is coming (ExpectGrowth), new chunks are larger (up to
// kLargeChunkSize) and start on a 2 MB boundary, and the system is asked
// (where it offers that) to back them, and the whole 2 MB pieces of blocks
// above kLargestBlock, with large pages: a big scene then costs a few page
// faults instead of one per 4 KB, which on virtual machines is most of the
// time of a read. The memory used is the same, but the last large page is
// held whole (up to 2 MB more), which only a big scene can afford.
//
// Two ways of use:
// - Allocate / Free: the caller keeps the size (a value block whose layout
//   gives it); no header.
// - AllocateTagged / FreeTagged: a 16-byte header in front of the block names
//   its arena and class, so that a class's operator delete can give it back
//   knowing nothing else. With a null arena, or above kLargestBlock, the block
//   comes from KMalloc; FreeTagged tells the two apart.
//
// An arena belongs to one thread at a time, like the objects of its manager.
// Blocks are 16-byte aligned.
class KObjectArena {
 public:
  static constexpr size_t kChunkSize = 64 * 1024;
  static constexpr size_t kLargestBlock = 16 * 1024;
  static constexpr size_t kLargeChunksAfter = 32 * 1024 * 1024;
  static constexpr size_t kLargeGrowth = 8 * 1024 * 1024;
  static constexpr size_t kPrepareGrowth = 1024 * 1024;
  static constexpr size_t kLargeChunkSize = 16 * 1024 * 1024;
  // The least a read must expect to draw (SetReadProgress) for a large page
  // to be foreseen: the page, and the file's pages a system may have mapped
  // ahead of the read (512 KB for a file its writer has just written; a
  // reader that bounds its faults keeps them below that).
  static constexpr size_t kLargePageRoom = 2 * 1024 * 1024 + 512 * 1024;

  // A new arena; null when memory runs out.
  static KObjectArena* Create();
  // The owner lets go of the arena: it is destroyed (its chunks freed) now
  // when no block is in use, else when the last block in use comes back, so
  // that an object outliving its manager still dies safely. Null ignored.
  static void Release(KObjectArena* pArena);

  KObjectArena(const KObjectArena&) = delete;
  KObjectArena& operator=(const KObjectArena&) = delete;

  // A hint that about pBytes more will be drawn soon (a file of that size is
  // being read): from kPrepareGrowth bytes on, the pages of new small chunks
  // are asked for as blocks reach them; from kLargeGrowth bytes on, new
  // chunks are large ones at once. A read's progress told before is
  // forgotten (see SetReadProgress). Nothing is allocated.
  void ExpectGrowth(size_t pBytes) {
    if (pBytes >= kPrepareGrowth) mPrepareSmall = true;
    if (pBytes >= kLargeGrowth) mLargeChunks = true;
    SetReadProgress(0, 0, 0);
  }

  // Tells the arena, told of a growth of kPrepareGrowth bytes or more, that
  // the read it grows from is at byte pRead of pTotal and expects to draw
  // pExpected bytes in all (its estimate from the file's size and kind);
  // the first call marks the start of the read, (0, 0, 0) its end. The next
  // new chunk may then be a large page (see above). Nothing is allocated.
  void SetReadProgress(size_t pRead, size_t pTotal, size_t pExpected);

  // A block of at least pSize bytes (0 reads as 1); null when memory runs
  // out.
  void* Allocate(size_t pSize);
  // Gives back pBlock (null ignored), which Allocate made with the same
  // pSize.
  void Free(void* pBlock, size_t pSize);
  // A block of pNewSize bytes holding the first bytes of pBlock (made by
  // Allocate with pOldSize; null allowed: behaves as Allocate): pBlock itself
  // when its size class has the room, a block grown in place by KRealloc
  // when both sizes are above kLargestBlock, else a new block, pBlock then
  // given back. Null when memory runs out, in which case pBlock is kept.
  void* Resize(void* pBlock, size_t pOldSize, size_t pNewSize);

  // A block of pSize bytes behind a header naming pArena (may be null: the
  // block then comes from KMalloc, and so do blocks above kLargestBlock
  // unless the arena has large chunks and they fit in 1 MB); null when memory
  // runs out.
  static void* AllocateTagged(KObjectArena* pArena, size_t pSize);
  // Gives back a block of AllocateTagged (null ignored) to where it came
  // from.
  static void FreeTagged(void* pBlock);

  // AllocateTagged from the current arena (see GetCurrent), for the
  // operators new of arena-drawn classes: the first throws std::bad_alloc
  // when memory runs out, the second gives null.
  static void* NewObject(size_t pSize);
  static void* NewObjectNoThrow(size_t pSize) noexcept;

  // The arena that AllocateTagged callers without one of their own use on
  // this thread (the manager making an object sets it for the time of the
  // making, see Scope); null when none.
  static KObjectArena* GetCurrent();
  // Makes pArena the current arena of the thread for its lifetime, then
  // restores the previous one.
  class Scope {
   public:
    explicit Scope(KObjectArena* pArena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    KObjectArena* mPrevious;
  };

  // Figures for tests and measures: blocks handed out and not given back,
  // chunks held and their bytes.
  int64_t GetBlocksInUse() const { return mBlocksInUse; }
  int GetChunkCount() const { return mChunkCount; }
  size_t GetChunkBytes() const { return mChunkBytes; }
  // The bytes a request of pSize bytes takes (its class's size); pSize
  // itself above kLargestBlock.
  static size_t GetBlockSize(size_t pSize);

 private:
  struct Chunk;
  KObjectArena() = default;
  ~KObjectArena();

  // A block of class pClass from its free list or the current chunk; null
  // when a new chunk cannot be had.
  void* AllocateClass(int pClass);
  void FreeClass(void* pBlock, int pClass);
  // Puts pBlock on the free list of pClass.
  void PushFree(void* pBlock, int pClass);
  // Starts a new chunk; the rest of the old one, when it is a small one,
  // becomes the spare if it is larger than the spare, and what is not kept
  // goes to the free lists (CutIntoFreeBlocks). False when memory runs out.
  bool NewChunk();
  // Puts the bytes from pFrom to pEnd on the free lists of the largest
  // classes they hold; pSmall: they are the rest of a small chunk, whose
  // pages past pFrom's may not be in use yet.
  void CutIntoFreeBlocks(char* pFrom, const char* pEnd, bool pSmall);
  // Whether the rest of the read (SetReadProgress) will fill a large page.
  bool ForeseesLargePage() const;
  // Has the system make the pages of the current small chunk ready up to
  // pUsed (the end of the blocks drawn), in one call, and moves mPrepared
  // on.
  void PrepareThrough(const char* pUsed);
  void Returned();

  static constexpr int kClassCount = 64;
  // Tagged blocks above kLargestBlock up to 1 MB (a connection list or a
  // look-up table of a big scene) come from large chunks too, in classes of
  // eight per doubling like the smaller ones.
  static constexpr int kBigClassCount = 48;
  void* mFree[kClassCount + kBigClassCount] = {};
  Chunk* mChunks = nullptr;  // newest first
  char* mNext = nullptr;     // the unused part of the newest chunk
  char* mEnd = nullptr;
  char* mPrepared = nullptr;  // the newest chunk's pages are ready up to here
  // The rest of an older small chunk, drawn from before the newest chunk by
  // the requests that fit in it (see NewChunk).
  char* mSpareNext = nullptr;
  char* mSpareEnd = nullptr;
  int mChunkCount = 0;
  size_t mChunkBytes = 0;
  int64_t mBlocksInUse = 0;
  bool mReleased = false;
  bool mLargeChunks = false;
  bool mPrepareSmall = false;
  // The read the arena grows from (SetReadProgress), and the chunk bytes
  // held at its start.
  size_t mRead = 0;
  size_t mReadTotal = 0;
  size_t mReadExpected = 0;
  size_t mBytesBeforeRead = 0;
};

// Declares, in a class body, the operators new and delete that draw the
// class's instances (and its subclasses') from the current arena
// (KObjectArena::GetCurrent) or KMalloc when there is none, and give them
// back to where they came from. Placement new stays available.
#define ZEVUDE_ARENA_ALLOCATED                                                              \
  static void* operator new(size_t pSize) { return KObjectArena::NewObject(pSize); }      \
  static void* operator new(size_t pSize, const std::nothrow_t&) noexcept {                \
    return KObjectArena::NewObjectNoThrow(pSize);                                          \
  }                                                                                        \
  static void* operator new(size_t, void* pWhere) noexcept { return pWhere; }              \
  static void operator delete(void* pBlock) noexcept { KObjectArena::FreeTagged(pBlock); } \
  static void operator delete(void* pBlock, const std::nothrow_t&) noexcept {              \
    KObjectArena::FreeTagged(pBlock);                                                      \
  }                                                                                        \
  static void operator delete(void*, void*) noexcept {}

}  // namespace zevude_2006_11_1

#endif
