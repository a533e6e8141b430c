#ifndef ZEVUDE_CORE_KCHAINEDFILE_H
#define ZEVUDE_CORE_KCHAINEDFILE_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFile;

// One layer of the chain of file layers that scene files are read and written
// through. A layer passes every operation on to the next layer or, at the end
// of the chain (no next layer), to a disk or memory file that it creates on
// open and owns. Layers with behaviour of their own (KCrcFile,
// KEncryptedFile) derive from it.
//
// State: 0 closed, 1 open for reading, 2 open for writing. After an open the
// state is: for OpenWithMode 1 when the mode text holds "r", else 2; for Open
// 1 for mode number 0, else 2; for OpenMemory 1; a failed open gives 0. Close
// gives 0. Operations on a layer with nothing below it return 0, false, null
// or -1.
class KChainedFile {
 public:
  // pDataOffset: where an encrypted region starts (used by KEncryptedFile, 0
  // for the other layers). pNext: the next layer or null. pState: the state
  // the layer starts in (for a layer put on an already open next layer).
  // pOwnsNext: destroy the next layer with this one.
  KChainedFile(int pDataOffset, KChainedFile* pNext, int pState, bool pOwnsNext);
  // Destroys the next layer when owned, and the file this layer created.
  virtual ~KChainedFile();

  KChainedFile(const KChainedFile&) = delete;
  KChainedFile& operator=(const KChainedFile&) = delete;

  // Opens on a block of memory (see KMemoryFile::Attach): pGrowable lets
  // writes enlarge it with KRealloc. At the end of the chain a file left from
  // an earlier open is destroyed first. True on success.
  virtual bool OpenMemory(void* pBuffer, size_t pSize, bool pGrowable);
  // Opens the disk file pName with the stdio mode text pMode (KFile rules).
  virtual bool OpenWithMode(const char* pName, const char* pMode);
  // Opens the disk file pName with a mode number (KFile::Open rules).
  virtual bool Open(const char* pName, int pMode, bool pText);
  // Opens for writing on pStream, a stream open for reading and writing
  // that the file at the end of the chain takes over (KFile::Adopt), named
  // pName. The state becomes 2 (1 with pForReading, for a stream open for
  // reading); a null stream gives 0.
  bool OpenStream(FILE* pStream, const char* pName, bool pForReading = false);
  // Closes; the state becomes 0. False when nothing was open or pending
  // output could not be written.
  virtual bool Close();

  // The KFile operations, passed on (see core/files/kfile.h).
  virtual size_t Read(void* pBuffer, size_t pCount);
  virtual char* ReadString(char* pBuffer, int pSize);
  virtual size_t Write(const void* pBuffer, size_t pCount);
  virtual int Seek(int pOrigin, long pOffset);
  virtual long Tell();
  virtual int SetPosition(long pOffset);
  virtual bool IsOpen();
  virtual int Error();
  virtual void ClearError();
  virtual bool EndOfFile();
  // Formats (printf rules, any length) and writes the text without its NUL
  // through Write of the layer below. Returns the bytes written, -1 when the
  // format fails.
  int Printf(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
  virtual int VPrintf(const char* pFormat, va_list pArguments);
  virtual int Truncate(long pSize);
  // The buffer of a memory file at the end of the chain and its allocated
  // size through pSize (when not null); null (size 0) otherwise.
  virtual void* GetMemoryBuffer(size_t* pSize);

  // The C stream of the disk file at the end of the chain (owned by the
  // chain: not to be closed); null when the chain ends in a memory file or
  // nothing is open. Its bytes are those this layer reads only when no
  // layer in between changes them.
  FILE* GetDiskStream() const;

  // The CRC-32 register (polynomial 0x04C11DB7, most significant bit first,
  // initial value 0xFFFFFFFF, not complemented) over the whole content read
  // through this layer's Read. The position is kept.
  uint32_t ComputeCrc();
  // True when the layer is open for reading, its whole content can be read
  // and ComputeCrc over it, a CRC-32 trailer (KCrcFile) included, gives the
  // residue 0xC704DD7B.
  bool IsCrcValid();

  int GetState() const { return mState; }

 protected:
  // ComputeCrc into pCrc; false when the end, the start or any byte of the
  // content could not be reached (a stream opened for writing only, for
  // instance).
  bool ComputeCrcOfAll(uint32_t& pCrc);

  int mDataOffset;
  KChainedFile* mNext;
  int mState;
  bool mOwnsNext;

 private:
  // Replaces the file this layer created by pFile (null allowed).
  void SetInnerFile(KFile* pFile);

  KFile* mInner;
};

}  // namespace zevude_2006_11_1

#endif
