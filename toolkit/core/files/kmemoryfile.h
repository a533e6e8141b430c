#ifndef ZEVUDE_CORE_KMEMORYFILE_H
#define ZEVUDE_CORE_KMEMORYFILE_H

#include "core/files/kfile.h"

namespace zevude_2006_11_1 {

// The KFile operations over a block of memory, optionally growing as it is
// written. The block belongs to the caller: the memory file never frees it,
// but a growable one enlarges it with KRealloc, so the caller takes the final
// block back with GetMemoryBuffer before closing. A memory file is open while
// it has a block. Opening by name (OpenWithMode, Open) and Truncate stay the
// disk file's and do not touch the memory block.
class KMemoryFile : public KFile {
 public:
  // A closed memory file.
  KMemoryFile();
  ~KMemoryFile() override;

  // Works on pBuffer of pSize bytes from position 0; pGrowable lets writes
  // past the end enlarge the block (with KRealloc, so it must come from
  // KMalloc). False for a null buffer.
  bool Attach(void* pBuffer, size_t pSize, bool pGrowable);

  // Forgets the block; size and position 0. False when no block was held.
  bool Close() override;
  // Copies the smaller of pCount and the bytes left; advances.
  size_t Read(void* pBuffer, size_t pCount) override;
  // Copies characters until pSize - 1 are copied, the block ends or a "\n"
  // has been copied ("\r" stays in the text); NUL-terminates; advances.
  // Null at the end of the block, for pSize below 1 or a null buffer.
  char* ReadString(char* pBuffer, int pSize) override;
  // Writes at the position. When the bytes do not fit, a growable file grows
  // the block to twice its size when the shortfall plus one is less than the
  // size, else to size + shortfall + 1, the added bytes zero; a fixed file
  // (or a failed growth) writes only the bytes that fit. Returns the number
  // written.
  size_t Write(const void* pBuffer, size_t pCount) override;
  // Origin 0 goes to pOffset, 1 to position + pOffset, 2 to size + pOffset
  // (as on disk), any other origin to 0; the result is clamped to 0 .. size.
  // 0, or -1 when no block is held.
  int Seek(int pOrigin, long pOffset) override;
  long Tell() override;
  // Accepted (0) when 0 <= pOffset <= size, otherwise ignored (-1).
  int SetPosition(long pOffset) override;
  bool IsOpen() override;
  // Always 0.
  int Error() override;
  // Nothing to clear.
  void ClearError() override;
  // Position at or past the size.
  bool EndOfFile() override;
  // Formats (any length) and writes the text without its NUL through Write.
  int VPrintf(const char* pFormat, va_list pArguments) override;
  // The block, its size (the allocated size, not the bytes written) through
  // pSize.
  void* GetMemoryBuffer(size_t* pSize) override;

 protected:
  bool ReadValueBytes(void* pValue, size_t pSize) override;

 private:
  size_t Remaining() const { return mSize - static_cast<size_t>(mPosition); }

  unsigned char* mBuffer;
  size_t mSize;
  long mPosition;
  bool mGrowable;
};

}  // namespace zevude_2006_11_1

#endif
