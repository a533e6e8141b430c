#ifndef ZEVUDE_3DS_FTKARENA_H
#define ZEVUDE_3DS_FTKARENA_H

#include <cstddef>
#include <vector>

namespace zevude_2006_11_1 {

// Memory for the records a writer builds into a database before it writes it:
// chunk records, their data, the mesh and track arrays. While an arena is
// current on a thread (FtkArenaScope), FtkMalloc, FtkCalloc and FtkRealloc of
// a new block draw from it, and FtkFree and FtkRealloc of one of its blocks
// give back to it; blocks made elsewhere still go to KRealloc and KFree.
//
// Blocks are cut in turn from pieces of growing size (from kFirstPiece to
// kLargestPiece bytes, taken with KMalloc, so that the toolkit's allocation
// hooks see them; when a piece cannot be had, pieces of half the size are
// tried, down to kFirstPiece, then one of the block's own size, and only when
// that fails too does the request fail).
// A piece of kLargePieceFrom bytes or more starts on a large page and asks the
// system to back it with large pages. So a database of tens of megabytes costs
// a few system allocations and a page fault per 2 MB, instead of a system
// allocation per record and a fault per 4 KB, and freeing a block costs next
// to nothing. A freed block's room is used again only when it was the last cut
// (a block grown, then freed, at once); the rest comes back when the arena is
// reset. Blocks are 16-byte aligned.
//
// Every block must be freed while the arena is current, before Reset or the
// arena's end: a block freed later would reach KFree. So a writer makes the
// arena current for one write, and that write releases everything it built
// (its database, settings and hierarchy) before the scope ends. File records
// and their buffers, which outlive a write, come from KMalloc always.
//
// An arena belongs to one thread at a time, like its writer.
class FtkArena {
 public:
  // The first piece is one large page already: the records of a scene of
  // a few thousand meshes then cost a few faults rather than one per 4 KB of
  // the smaller pieces before the first large one.
  static constexpr size_t kFirstPiece = 2 * 1024 * 1024;
  static constexpr size_t kLargestPiece = 32 * 1024 * 1024;
  static constexpr size_t kLargePieceFrom = 2 * 1024 * 1024;

  FtkArena() = default;
  // Frees the pieces (see Reset).
  ~FtkArena();
  FtkArena(const FtkArena&) = delete;
  FtkArena& operator=(const FtkArena&) = delete;

  // A block of pSize bytes (0 reads as 1); null when memory runs out.
  void* Allocate(size_t pSize);
  // pBlock (one of this arena's, live) resized to pSize bytes, its first
  // bytes kept: pBlock itself when it has the room or is the last block cut
  // and its piece has the room, else a new block, pBlock then freed. Null
  // when memory runs out, in which case pBlock is kept.
  void* Resize(void* pBlock, size_t pSize);
  // Gives back pBlock (one of this arena's, live).
  void Free(void* pBlock);
  // Whether pBlock lies in one of this arena's pieces.
  bool Owns(const void* pBlock) const;
  // Blocks cut and not freed.
  size_t GetLiveBlockCount() const { return mLiveBlocks; }
  // Bytes held in pieces.
  size_t GetPieceBytes() const { return mPieceBytes; }
  // Frees every piece; the next block starts a new first piece. Only while
  // no block is live.
  void Reset();

 private:
  struct Piece {
    void* mBase;   // what KMalloc gave; null: a block of KAllocateLargePages
    char* mBegin;  // the first block's header
    char* mEnd;
  };
  // A new piece, and in it the place of a block of pNeed bytes (header
  // included): the start of the piece blocks are cut from from now on, or,
  // for a block bigger than half that piece or when no such piece can be
  // had, of a piece of its own. Null when memory runs out.
  char* AddPiece(size_t pNeed);

  std::vector<Piece> mPieces;
  char* mNext = nullptr;   // where the next block's header goes
  char* mLimit = nullptr;  // end of the piece blocks are cut from
  char* mLast = nullptr;   // the last block cut from it, while live
  size_t mNextPieceSize = kFirstPiece;
  size_t mLiveBlocks = 0;
  size_t mPieceBytes = 0;
};

// Makes pArena current on this thread for its lifetime (the one current
// before comes back after it). Scopes nest. A scope of no arena (nullptr)
// makes the toolkit's own allocations for its lifetime: a reader's, whose
// records outlive any write that may be under way on the thread.
class FtkArenaScope {
 public:
  explicit FtkArenaScope(FtkArena& pArena);
  explicit FtkArenaScope(std::nullptr_t);
  ~FtkArenaScope();
  FtkArenaScope(const FtkArenaScope&) = delete;
  FtkArenaScope& operator=(const FtkArenaScope&) = delete;

 private:
  FtkArena* mPrevious;
};

// The arena current on this thread; null when none is.
FtkArena* FtkCurrentArena();

}  // namespace zevude_2006_11_1

#endif
