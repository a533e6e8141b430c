#ifndef ZEVUDE_CORE_KENCRYPTEDFILE_H
#define ZEVUDE_CORE_KENCRYPTEDFILE_H

#include <memory>
#include <vector>

#include "core/files/kchainedfile.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KTwofish128;

// A file layer that enciphers everything from its data offset on in 16-byte
// Twofish blocks (128-bit key, electronic codebook). The bytes below the data
// offset belong to the layer below and are written there by the owner. Block
// k occupies the underlying bytes data offset + 16k to data offset + 16k + 15;
// the unwritten bytes of the last block are zero before encipherment, and
// reading the last block returns that zero padding (the logical end of the
// content is known only to the owner).
//
// Positions are those of the whole underlying file: Tell at the first
// enciphered byte is the data offset. Positions below the data offset cannot
// be read, written or set through this layer.
//
// One clear-text block is cached. A changed block reaches the layer below when
// another block is touched, at Close and at destruction. Consecutive blocks
// read (or written) one after the other issue no seeks on the layer below.
class KEncryptedFile : public KChainedFile {
 public:
  // pKey: 16 bytes of key (copied). pDataOffset: where the enciphered region
  // starts. pNext, pState, pOwnsNext: as KChainedFile; when pState is not 0
  // and pNext is open, the position is taken from pNext's Tell. A null key
  // or a negative data offset gives a layer that opens nothing and transfers
  // nothing.
  KEncryptedFile(const unsigned char* pKey, int pDataOffset, KChainedFile* pNext, int pState,
                 bool pOwnsNext);
  // Writes a changed cached block to the layer below (without closing it).
  ~KEncryptedFile() override;

  // The chained opens, with the bookkeeping of OpenEncrypted: an open layer
  // is closed first (its cached block written to the file it belongs to),
  // and after the open the position is the data offset. False when the open
  // fails (or the key is null).
  bool OpenMemory(void* pBuffer, size_t pSize, bool pGrowable) override;
  bool OpenWithMode(const char* pName, const char* pMode) override;
  bool Open(const char* pName, int pMode, bool pText) override;
  // Writes a changed cached block, then closes as a chained file. False when
  // the block could not be written completely or the close failed.
  bool Close() override;
  // Reads and deciphers up to pCount bytes from the position. Stops (and
  // returns the bytes copied so far) at the first block beyond the last block
  // in the file, or when a block cannot be read completely. 0 when the layer
  // is not open or for a null buffer.
  size_t Read(void* pBuffer, size_t pCount) override;
  // ReadLine: lines are deciphered.
  char* ReadString(char* pBuffer, int pSize) override;
  // Copies pCount bytes into the cached blocks from the position. A block
  // written only in part is first read so that its other bytes survive.
  // Returns the count, or fewer when a changed block could not be written to
  // (or a block read from) the layer below. 0 when the layer is not open or
  // for a null buffer.
  size_t Write(const void* pBuffer, size_t pCount) override;
  // Origin 1 from the position, 2 from the underlying end, any other value
  // from the beginning; through SetPosition. -1 (the position kept) when the
  // layer is not open, the end cannot be read or the target lies beyond the
  // range of a long.
  int Seek(int pOrigin, long pOffset) override;
  // The position: 0 when the layer is not open, -1 when the layer below
  // reports -1.
  long Tell() override;
  // Moves the position and the layer below to pOffset. 0 on success; -1
  // when the layer is not open, pOffset is below the data offset or the
  // layer below reports an error.
  int SetPosition(long pOffset) override;
  // Formats (printf rules, any length) and writes the text with its
  // terminating NUL through the enciphering Write.
  int VPrintf(const char* pFormat, va_list pArguments) override;
  // Writes a changed cached block to the layer below first, so that the
  // buffer of a memory file at the end of the chain (which that write may
  // enlarge) is final and complete; then as KChainedFile. Taken before Close,
  // it is the buffer the caller must release.
  void* GetMemoryBuffer(size_t* pSize) override;

  // Opens pName for reading when pMode holds "r", else for writing ("w+"),
  // in text mode when it holds "t"; see OpenEncrypted.
  bool OpenEncryptedWithMode(const KString& pName, const KString& pMode);
  // Opens as a chained file with mode number 2 ("w+") when pWrite is set,
  // else 0 ("r"), and puts the position at the data offset. An open layer is
  // closed first. False when the open fails (or the key is null).
  bool OpenEncrypted(const char* pName, bool pWrite, bool pText);
  // Reads one line through the deciphering Read: bytes until pSize - 1 are
  // stored or a "\n" has been stored; NUL-terminated. Returns pBuffer; null
  // for pSize below 1, a null buffer, or when nothing could be read (a size
  // of 1 gives "").
  char* ReadLine(char* pBuffer, int pSize);

 private:
  static const int kBlockSize = 16;

  // The part of a transfer of pLeft bytes from the position that lies in
  // the position's block.
  struct Piece {
    long mBlock;
    size_t mOffset;  // within the block
    size_t mLength;
  };

  long BlockOf(long pPosition) const;
  Piece PieceAt(size_t pLeft) const;
  void ComputeLastBlock();
  // Loads block pBlock into the clear-text cache (zeros beyond the last block).
  bool FillCache(long pBlock);
  // Enciphers the clear-text cache and writes it as block pBlock.
  bool Flush(long pBlock);
  // Writes the cached block when it was changed.
  bool FlushIfChanged();
  // How many whole blocks a transfer of pLeft bytes from the position (the
  // start of a block) may take.
  size_t WholeBlocksAt(size_t pLeft) const;
  // Puts the layer below at block pBlock unless the last transfer of kind
  // pTransfer (1 read, 2 write) ended just before it; false when it cannot.
  bool SeekBlockUnlessFollowing(long pBlock, int pTransfer);
  // Reads and deciphers up to pBlocks blocks from pBlock (none past the last
  // block) into pOut; the number read whole. The last one is cached.
  size_t ReadWholeBlocks(long pBlock, unsigned char* pOut, size_t pBlocks);
  // Enciphers and writes pBlocks blocks from pBlock; the number written.
  size_t WriteWholeBlocks(long pBlock, const unsigned char* pIn, size_t pBlocks);
  void ResetBlocks();
  // Before an open: closes an open layer and resets the bookkeeping.
  void BeginOpen();
  // After an open whose result is pOpened: finds the last block and puts the
  // layer below at the data offset. Returns pOpened.
  bool FinishOpen(bool pOpened);

  std::unique_ptr<KTwofish128> mCipher;
  // Enciphered whole blocks on their way to the layer below, kCipherPiece
  // bytes, made for the first write of more blocks than fit on the stack: a
  // large write then goes down in a few transfers (a system call each for a
  // file) rather than one per 4 KB. Empty when it could not be had.
  static const size_t kCipherPiece = 256 * 1024;
  std::vector<unsigned char> mCipherPieces;
  int mTransferState;      // 0 none, 1 last block transfer a read, 2 a write
  long mPosition;
  long mCachedBlock;       // -1 none
  long mLastTransferred;   // -1 none
  long mLastBlock;         // -1 none
  bool mCacheChanged;
  unsigned char mClearText[kBlockSize];
  unsigned char mCipherText[kBlockSize];
};

}  // namespace zevude_2006_11_1

#endif
