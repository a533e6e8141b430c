/*
 * Presents the file below as clear text while keeping it there in enciphered 16-byte blocks. Read
 * and Write cut a request at block borders: single or partial blocks pass through the one-block
 * cache, longer runs of whole blocks go around it. The caller's position, mPosition, is kept apart
 * from that of the layer below; mTransferState and mLastTransferred tell where the latter stands,
 * so that blocks in sequence need no seek. A changed cached block must be flushed before another
 * takes its place and before the layer closes. mLastBlock limits what can be read and grows as
 * blocks are written.
 */
#include "core/files/kencryptedfile.h"

#include <climits>
#include <cstring>
#include <new>

#include "core/base/internal/kformattext.h"
#include "core/files/internal/ktwofish.h"

namespace zevude_2006_11_1 {

KEncryptedFile::KEncryptedFile(const unsigned char* pKey, int pDataOffset, KChainedFile* pNext,
                               int pState, bool pOwnsNext)
    : KChainedFile(pDataOffset, pNext, pState, pOwnsNext),
      // Without a key, or with an offset below the start of the file, there
      // is no enciphered region to work on; without memory for the cipher
      // every transfer fails.
      mCipher(pKey && pDataOffset >= 0 ? new (std::nothrow) KTwofish128(pKey) : nullptr),
      mTransferState(0),
      mPosition(pDataOffset),
      mCachedBlock(-1),
      mLastTransferred(-1),
      mLastBlock(-1),
      mCacheChanged(false) {
  std::memset(mClearText, 0, sizeof(mClearText));
  std::memset(mCipherText, 0, sizeof(mCipherText));
  // A layer put on a file that is already open has no open call to set these, so they are taken
  // from the file here.
  if (pState != 0 && pNext && pNext->IsOpen()) {
    mPosition = pNext->Tell();
    ComputeLastBlock();
  }
}

// The result of this flush is lost. An owner who must know whether the last block was written
// calls Close first, after which nothing is left to flush.
KEncryptedFile::~KEncryptedFile() { FlushIfChanged(); }

// The shift divides by 16: with a data offset of 100, position 137 lies in block 37 >> 4 = 2.
long KEncryptedFile::BlockOf(long pPosition) const { return (pPosition - mDataOffset) >> 4; }

// With a data offset of 100, position 137 and 50 bytes left, block 2 starts at 132, so the piece
// has offset 5 and length 11. The position must not lie below the data offset, which the loops in
// Read and Write check first.
KEncryptedFile::Piece KEncryptedFile::PieceAt(size_t pLeft) const {
  Piece lPiece;
  lPiece.mBlock = BlockOf(mPosition);
  lPiece.mOffset = static_cast<size_t>(mPosition - (lPiece.mBlock * kBlockSize + mDataOffset));
  lPiece.mLength = kBlockSize - lPiece.mOffset;
  if (lPiece.mLength > pLeft) lPiece.mLength = pLeft;
  // The position never passes the largest long: transfers stop there.
  const size_t lRoom = static_cast<size_t>(LONG_MAX - mPosition);
  // At the largest position the length becomes 0, which ends the loops in Read and Write.
  if (lPiece.mLength > lRoom) lPiece.mLength = lRoom;
  return lPiece;
}

// Forgets the cached block without writing it, so a changed one must be flushed before. mLastBlock
// is left as it is; FinishOpen sets it.
void KEncryptedFile::ResetBlocks() {
  mTransferState = 0;
  mCachedBlock = -1;
  mLastTransferred = -1;
  mCacheChanged = false;
}

// Measures the file by moving the layer below to its end and back. The calls name KChainedFile
// because this class's own Seek and Tell work on mPosition. A block cut short still counts: with a
// data offset of 100, a size of 133 gives block 2, of which only one byte exists.
void KEncryptedFile::ComputeLastBlock() {
  const long lPosition = KChainedFile::Tell();
  KChainedFile::Seek(2, 0);
  const long lSize = KChainedFile::Tell();
  KChainedFile::SetPosition(lPosition);
  mLastBlock = lSize <= mDataOffset ? -1 : BlockOf(lSize - 1);
}

// Overwrites the clear text, so the caller flushes a changed block first and sets mCachedBlock
// afterwards. Beyond the last block the layer below is not touched.
bool KEncryptedFile::FillCache(long pBlock) {
  if (pBlock > mLastBlock) {
    std::memset(mClearText, 0, sizeof(mClearText));
    return true;
  }
  // The seek is saved only if the last transfer was also a read, since a C stream needs a
  // repositioning between writing and reading. The test for >= 0 matters for block 0, whose
  // predecessor would otherwise equal the -1 that means none.
  const bool lFollows = mTransferState == 1 && mLastTransferred >= 0 && mLastTransferred == pBlock - 1;
  if (!lFollows && KChainedFile::SetPosition(mDataOffset + pBlock * kBlockSize) != 0) {
    mLastTransferred = -1;
    return false;
  }
  if (KChainedFile::Read(mCipherText, kBlockSize) != static_cast<size_t>(kBlockSize)) {
    mLastTransferred = -1;
    return false;
  }
  mLastTransferred = pBlock;
  mTransferState = 1;
  mCipher->Decipher(mCipherText, mClearText);
  return true;
}

bool KEncryptedFile::Flush(long pBlock) {
  mCipher->Encipher(mClearText, mCipherText);
  const bool lFollows = mTransferState == 2 && mLastTransferred >= 0 && mLastTransferred == pBlock - 1;
  if (!lFollows && KChainedFile::SetPosition(mDataOffset + pBlock * kBlockSize) != 0) {
    mLastTransferred = -1;
    return false;
  }
  if (KChainedFile::Write(mCipherText, kBlockSize) < static_cast<size_t>(kBlockSize)) {
    // Where the layer below now stands is unknown: the next transfer seeks.
    mLastTransferred = -1;
    return false;
  }
  mLastTransferred = pBlock;
  mTransferState = 2;
  if (mLastBlock < pBlock) mLastBlock = pBlock;
  // Cleared only after a complete write, so a block that failed to go down still counts as
  // changed.
  mCacheChanged = false;
  return true;
}

// True also when there was nothing to write; false means that a write was tried and failed.
bool KEncryptedFile::FlushIfChanged() {
  if (!mCacheChanged || mCachedBlock < 0 || !mCipher) return true;
  return Flush(mCachedBlock);
}

// The flush needs the layer below still open, so it comes first. The file is closed even if the
// flush failed, and the reset keeps the destructor from writing the block again.
bool KEncryptedFile::Close() {
  const bool lFlushed = FlushIfChanged();
  ResetBlocks();
  const bool lClosed = KChainedFile::Close();
  return lFlushed && lClosed;
}

size_t KEncryptedFile::WholeBlocksAt(size_t pLeft) const {
  size_t lBlocks = pLeft / kBlockSize;
  // Keeps mPosition plus the bytes transferred within the range of a long.
  const size_t lRoom = static_cast<size_t>(LONG_MAX - mPosition) / kBlockSize;
  if (lBlocks > lRoom) lBlocks = lRoom;
  return lBlocks;
}

bool KEncryptedFile::SeekBlockUnlessFollowing(long pBlock, int pTransfer) {
  const bool lFollows =
      mTransferState == pTransfer && mLastTransferred >= 0 && mLastTransferred == pBlock - 1;
  if (lFollows || KChainedFile::SetPosition(mDataOffset + pBlock * kBlockSize) == 0) return true;
  mLastTransferred = -1;
  return false;
}

// The caller makes sure that pBlock is not past mLastBlock, so at least one block remains after
// the cut: from block 2, a request for 10 with mLastBlock 5 becomes 4.
size_t KEncryptedFile::ReadWholeBlocks(long pBlock, unsigned char* pOut, size_t pBlocks) {
  if (pBlock + static_cast<long>(pBlocks) - 1 > mLastBlock) {
    pBlocks = static_cast<size_t>(mLastBlock - pBlock + 1);
  }
  // The changed block may lie within the run about to be read, and the cache is replaced at the
  // end, so it is written first.
  if (!FlushIfChanged() || !SeekBlockUnlessFollowing(pBlock, 1)) {
    mCachedBlock = -1;
    return 0;
  }
  const size_t lWanted = pBlocks * kBlockSize;
  const size_t lGot = KChainedFile::Read(pOut, lWanted) / kBlockSize;
  mCipher->DecipherBlocks(pOut, pOut, lGot);
  mTransferState = 1;
  if (lGot * kBlockSize < lWanted) {
    // A block cut short is not deciphered; where the layer below stands is
    // unknown.
    mLastTransferred = -1;
    mCachedBlock = -1;
    return lGot;
  }
  // The last block stays cached, as a read block by block leaves it.
  mLastTransferred = pBlock + static_cast<long>(lGot) - 1;
  mCachedBlock = mLastTransferred;
  std::memcpy(mClearText, pOut + (lGot - 1) * kBlockSize, kBlockSize);
  return lGot;
}

size_t KEncryptedFile::WriteWholeBlocks(long pBlock, const unsigned char* pIn, size_t pBlocks) {
  if (!FlushIfChanged() || !SeekBlockUnlessFollowing(pBlock, 2)) return 0;
  // The cached block, if among them, would go stale.
  if (mCachedBlock >= pBlock && mCachedBlock < pBlock + static_cast<long>(pBlocks)) {
    mCachedBlock = -1;
  }
  // Holds 256 blocks. The caller's bytes are const, so they are enciphered into a separate buffer,
  // never in place.
  unsigned char lSmall[kBlockSize * 256];
  unsigned char* lCipher = lSmall;
  size_t lPerPiece = sizeof(lSmall) / kBlockSize;
  if (pBlocks > lPerPiece) {
    if (mCipherPieces.empty()) {
      try {
        mCipherPieces.resize(kCipherPiece);
      } catch (const std::bad_alloc&) {
        // Pieces of the stack's size then, as many more transfers.
      }
    }
    if (!mCipherPieces.empty()) {
      lCipher = mCipherPieces.data();
      lPerPiece = mCipherPieces.size() / kBlockSize;
    }
  }
  size_t lDone = 0;
  while (lDone < pBlocks) {
    // With room for 16384 blocks, 20000 blocks go down as 16384 and then 3616.
    const size_t lBlocks = pBlocks - lDone < lPerPiece ? pBlocks - lDone : lPerPiece;
    mCipher->EncipherBlocks(pIn + lDone * kBlockSize, lCipher, lBlocks);
    const size_t lWritten = KChainedFile::Write(lCipher, lBlocks * kBlockSize) / kBlockSize;
    lDone += lWritten;
    mTransferState = 2;
    // Counts the blocks that were written whole even when the transfer fell short.
    if (lDone > 0 && mLastBlock < pBlock + static_cast<long>(lDone) - 1) {
      mLastBlock = pBlock + static_cast<long>(lDone) - 1;
    }
    if (lWritten < lBlocks) {
      mLastTransferred = -1;
      return lDone;
    }
    mLastTransferred = pBlock + static_cast<long>(lDone) - 1;
  }
  return lDone;
}

size_t KEncryptedFile::Read(void* pBuffer, size_t pCount) {
  if (!pBuffer || pCount == 0 || mState == 0 || !mCipher) return 0;
  unsigned char* lOut = static_cast<unsigned char*>(pBuffer);
  size_t lDone = 0;
  while (lDone < pCount && mPosition >= mDataOffset) {
    const auto [lBlock, lOffset, lLength] = PieceAt(pCount - lDone);
    if (lLength == 0) break;
    if (lOffset == 0 && lBlock != mCachedBlock && lBlock <= mLastBlock) {
      // Whole blocks go from the layer below straight into the caller's
      // bytes and are deciphered there, many in one call.
      const size_t lBlocks = WholeBlocksAt(pCount - lDone);
      if (lBlocks > 1) {
        const size_t lRead = ReadWholeBlocks(lBlock, lOut + lDone, lBlocks);
        lDone += lRead * kBlockSize;
        mPosition += static_cast<long>(lRead * kBlockSize);
        // Fewer blocks than wanted means that the last block was reached or the layer below fell
        // short; either way the read ends here.
        if (lRead < lBlocks) break;
        continue;
      }
    }
    if (lBlock != mCachedBlock) {
      // The cached block, even beyond the end, holds text still to be
      // written; any other block must exist in the file.
      if (lBlock > mLastBlock) break;
      if (!FlushIfChanged()) break;
      if (!FillCache(lBlock)) {
        mCachedBlock = -1;
        break;
      }
      mCachedBlock = lBlock;
    }
    std::memcpy(lOut + lDone, mClearText + lOffset, lLength);
    lDone += lLength;
    mPosition += static_cast<long>(lLength);
  }
  return lDone;
}

// The count returned covers bytes that may still be only in the cache; whether they reached the
// file shows at a later flush or at Close.
size_t KEncryptedFile::Write(const void* pBuffer, size_t pCount) {
  if (!pBuffer || pCount == 0 || mState == 0 || !mCipher) return 0;
  const unsigned char* lIn = static_cast<const unsigned char*>(pBuffer);
  size_t lDone = 0;
  while (lDone < pCount && mPosition >= mDataOffset) {
    const auto [lBlock, lOffset, lLength] = PieceAt(pCount - lDone);
    if (lLength == 0) break;
    if (lOffset == 0 && lBlock != mCachedBlock) {
      // Whole blocks but the last are enciphered many at a time and written
      // straight on; the last goes through the cache, as block by block.
      const size_t lBlocks = WholeBlocksAt(pCount - lDone);
      // For 50 bytes at a block's start, three whole blocks fit: two are written directly, the
      // third goes through the cache, and the last 2 bytes open a fourth block.
      if (lBlocks > 2) {
        const size_t lWritten = WriteWholeBlocks(lBlock, lIn + lDone, lBlocks - 1);
        lDone += lWritten * kBlockSize;
        mPosition += static_cast<long>(lWritten * kBlockSize);
        if (lWritten < lBlocks - 1) break;
        continue;
      }
    }
    if (lBlock != mCachedBlock) {
      if (!FlushIfChanged()) break;
      // A block replaced in full needs no read. Writing 5 bytes at offset 3 loads the block first,
      // to keep its bytes 0 to 2 and 8 to 15.
      if ((lOffset != 0 || lLength < static_cast<size_t>(kBlockSize)) && !FillCache(lBlock)) {
        mCachedBlock = -1;
        break;
      }
      mCachedBlock = lBlock;
    }
    std::memcpy(mClearText + lOffset, lIn + lDone, lLength);
    mCacheChanged = true;
    lDone += lLength;
    mPosition += static_cast<long>(lLength);
  }
  return lDone;
}

// An earlier error is cleared first so that it is not taken for a failure of this move. The cached
// block stays, as it is tied to its block number and not to the position.
int KEncryptedFile::SetPosition(long pOffset) {
  if (mState == 0 || pOffset < mDataOffset) return -1;
  KChainedFile::ClearError();
  const int lMoved = KChainedFile::SetPosition(pOffset);
  mLastTransferred = -1;
  if (lMoved != 0 || KChainedFile::Error() != 0) return -1;
  mPosition = pOffset;
  return 0;
}

int KEncryptedFile::Seek(int pOrigin, long pOffset) {
  if (pOrigin != 1 && pOrigin != 2) return SetPosition(pOffset);
  if (mState == 0) return -1;
  // The layer below cannot serve as the base, since it moves by whole blocks: after 5 bytes read
  // from a data offset of 100, mPosition is 105 while the layer below stands at 116.
  long lBase = mPosition;
  if (pOrigin == 2) {
    const int lMoved = KChainedFile::Seek(2, 0);
    mLastTransferred = -1;  // the layer below moved
    lBase = KChainedFile::Tell();
    if (lMoved != 0 || lBase < 0) return -1;
  }
  // A target beyond the range of positions is refused, not wrapped.
  long lTarget = 0;
  if (__builtin_add_overflow(lBase, pOffset, &lTarget)) return -1;
  return SetPosition(lTarget);
}

long KEncryptedFile::Tell() {
  if (mState == 0) return 0;
  // Asked only for its error; its position may differ from the logical one.
  if (KChainedFile::Tell() == -1) return -1;
  return mPosition;
}

int KEncryptedFile::VPrintf(const char* pFormat, va_list pArguments) {
  KString lText;
  if (!FormatText(lText, pFormat, pArguments)) return -1;
  // The result counts the NUL too, so "abc" gives 4.
  return static_cast<int>(Write(lText.Buffer(), static_cast<size_t>(lText.GetLen()) + 1));
}

void* KEncryptedFile::GetMemoryBuffer(size_t* pSize) {
  FlushIfChanged();
  return KChainedFile::GetMemoryBuffer(pSize);
}

bool KEncryptedFile::OpenEncryptedWithMode(const KString& pName, const KString& pMode) {
  // Any mode without "r" opens as "w+", even "a", while "r+" opens for reading only.
  const bool lWrite = pMode.Find('r') < 0;
  const bool lText = pMode.Find('t') >= 0;
  return OpenEncrypted(pName.IsOK() ? pName.Buffer() : nullptr, lWrite, lText);
}

void KEncryptedFile::BeginOpen() {
  // The cached block belongs to the file open so far: it is written there
  // before anything else is opened, never into the next file.
  if (mState != 0) Close();
  ResetBlocks();
  mPosition = mDataOffset;
}

bool KEncryptedFile::FinishOpen(bool pOpened) {
  if (!pOpened) {
    mLastBlock = -1;
    return false;
  }
  ComputeLastBlock();
  // mPosition was already set by BeginOpen, so only the layer below has to move.
  KChainedFile::SetPosition(mDataOffset);
  return true;
}

bool KEncryptedFile::OpenEncrypted(const char* pName, bool pWrite, bool pText) {
  // Tested before BeginOpen, so that a layer without a cipher does not close the file it has open.
  if (!mCipher) return false;
  BeginOpen();
  return FinishOpen(KChainedFile::Open(pName, pWrite ? 2 : 0, pText));
}

bool KEncryptedFile::OpenMemory(void* pBuffer, size_t pSize, bool pGrowable) {
  if (!mCipher) return false;
  BeginOpen();
  return FinishOpen(KChainedFile::OpenMemory(pBuffer, pSize, pGrowable));
}

bool KEncryptedFile::OpenWithMode(const char* pName, const char* pMode) {
  if (!mCipher) return false;
  BeginOpen();
  return FinishOpen(KChainedFile::OpenWithMode(pName, pMode));
}

bool KEncryptedFile::Open(const char* pName, int pMode, bool pText) {
  if (!mCipher) return false;
  BeginOpen();
  return FinishOpen(KChainedFile::Open(pName, pMode, pText));
}

// Fetches byte by byte, which the cache turns into one block read per 16 bytes. With pSize 4,
// "abcdef" gives "abc" and the next call goes on at "d". Zero padding in the last block is stored
// like other bytes.
char* KEncryptedFile::ReadLine(char* pBuffer, int pSize) {
  if (!pBuffer || pSize < 1) return nullptr;
  int lStored = 0;
  while (lStored < pSize - 1) {
    char c;
    if (Read(&c, 1) != 1) {
      if (lStored == 0) return nullptr;
      break;
    }
    pBuffer[lStored++] = c;
    if (c == '\n') break;
  }
  pBuffer[lStored] = '\0';
  return pBuffer;
}

char* KEncryptedFile::ReadString(char* pBuffer, int pSize) { return ReadLine(pBuffer, pSize); }

}  // namespace zevude_2006_11_1
