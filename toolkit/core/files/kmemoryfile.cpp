/*
 * Serves the file operations from a block handed over by Attach, with mPosition as the single
 * cursor shared by reads, writes and seeks. The cursor stays between 0 and mSize, which Remaining
 * relies on, since its unsigned subtraction would wrap otherwise. Write alone enlarges the block,
 * and formatted output passes through it.
 */
#include "core/files/kmemoryfile.h"

#include <climits>
#include <cstring>

#include "core/base/internal/kformattext.h"
#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

KMemoryFile::KMemoryFile() : mBuffer(nullptr), mSize(0), mPosition(0), mGrowable(false) {}

KMemoryFile::~KMemoryFile() = default;

bool KMemoryFile::Attach(void* pBuffer, size_t pSize, bool pGrowable) {
  // Positions are held and returned as long, hence the size limit. A refused call leaves an
  // earlier block attached.
  if (!pBuffer || pSize > static_cast<size_t>(LONG_MAX)) return false;
  mBuffer = static_cast<unsigned char*>(pBuffer);
  mSize = pSize;
  mPosition = 0;
  mGrowable = pGrowable;
  return true;
}

bool KMemoryFile::Close() {
  if (!mBuffer) return false;
  mBuffer = nullptr;
  mSize = 0;
  mPosition = 0;
  return true;
}

size_t KMemoryFile::Read(void* pBuffer, size_t pCount) {
  if (!mBuffer || !pBuffer) return 0;
  const size_t lCount = pCount < Remaining() ? pCount : Remaining();
  std::memcpy(pBuffer, mBuffer + mPosition, lCount);
  mPosition += static_cast<long>(lCount);
  return lCount;
}

char* KMemoryFile::ReadString(char* pBuffer, int pSize) {
  if (!mBuffer || !pBuffer || pSize < 1 || Remaining() == 0) return nullptr;
  int lCopied = 0;
  // One byte is kept for the NUL. With pSize 1 nothing is copied, so the result is empty text and
  // the position does not move.
  while (lCopied < pSize - 1 && Remaining() > 0) {
    const char c = static_cast<char>(mBuffer[mPosition++]);
    pBuffer[lCopied++] = c;
    if (c == '\n') break;
  }
  pBuffer[lCopied] = '\0';
  return pBuffer;
}

bool KMemoryFile::ReadValueBytes(void* pValue, size_t pSize) {
  // The length is tested before copying, so a failed read leaves the position where it was.
  if (!mBuffer || Remaining() < pSize) return false;
  std::memcpy(pValue, mBuffer + mPosition, pSize);
  mPosition += static_cast<long>(pSize);
  return true;
}

size_t KMemoryFile::Write(const void* pBuffer, size_t pCount) {
  if (!mBuffer || !pBuffer) return 0;
  size_t lCount = pCount;
  if (lCount > Remaining()) {
    const size_t lShortfall = lCount - Remaining();
    bool lGrown = false;
    if (mGrowable && lShortfall < static_cast<size_t>(LONG_MAX) - mSize) {
      // With size 100 and position 90, writing 30 bytes falls 20 short; 21 is below 100, so the
      // size becomes 200. With size and position 10, writing 50 gives 10 + 50 + 1 = 61.
      const size_t lNewSize = lShortfall + 1 < mSize ? mSize * 2 : mSize + lShortfall + 1;
      // The result goes to its own pointer so that a failed growth keeps the old block for the
      // partial write. Success may move the block, making pointers from an earlier GetMemoryBuffer
      // stale.
      if (void* lNew = KRealloc(mBuffer, lNewSize)) {
        mBuffer = static_cast<unsigned char*>(lNew);
        // The added bytes are part of the file (Read, Seek from the end and
        // GetMemoryBuffer reach them): zeros, never stale heap contents.
        std::memset(mBuffer + mSize, 0, lNewSize - mSize);
        mSize = lNewSize;
        lGrown = true;
      }
    }
    if (!lGrown) lCount = Remaining();
  }
  std::memcpy(mBuffer + mPosition, pBuffer, lCount);
  mPosition += static_cast<long>(lCount);
  return lCount;
}

int KMemoryFile::Seek(int pOrigin, long pOffset) {
  if (!mBuffer) return -1;
  const long lSize = static_cast<long>(mSize);
  long lBase = 0;
  if (pOrigin == 0) {
    lBase = 0;
  } else if (pOrigin == 1) {
    lBase = mPosition;
  } else if (pOrigin == 2) {
    lBase = lSize;
  } else {
    // Unlike the disk version, an unknown origin ignores pOffset.
    mPosition = 0;
    return 0;
  }
  // Clamp without overflowing: the target is lBase + pOffset.
  if (pOffset < 0) {
    // From the end of 100 bytes, -30 lands on 70 and -150 on 0.
    mPosition = pOffset < -lBase ? 0 : lBase + pOffset;
  } else {
    // From position 60 of 100, an offset of 50 exceeds the 40 left and stops at 100.
    mPosition = pOffset > lSize - lBase ? lSize : lBase + pOffset;
  }
  return 0;
}

long KMemoryFile::Tell() { return mPosition; }

int KMemoryFile::SetPosition(long pOffset) {
  if (!mBuffer || pOffset < 0 || static_cast<size_t>(pOffset) > mSize) return -1;
  mPosition = pOffset;
  return 0;
}

bool KMemoryFile::IsOpen() { return mBuffer != nullptr; }

int KMemoryFile::Error() { return 0; }

void KMemoryFile::ClearError() {}

// True as soon as the position reaches the size, whereas a disk file reports it only after a read
// has hit the end.
bool KMemoryFile::EndOfFile() { return mBuffer && static_cast<size_t>(mPosition) >= mSize; }

int KMemoryFile::VPrintf(const char* pFormat, va_list pArguments) {
  if (!mBuffer) return 0;
  KString lText;
  if (!FormatText(lText, pFormat, pArguments)) return -1;
  return static_cast<int>(Write(lText.Buffer(), static_cast<size_t>(lText.GetLen())));
}

void* KMemoryFile::GetMemoryBuffer(size_t* pSize) {
  if (pSize) *pSize = mSize;
  return mBuffer;
}

}  // namespace zevude_2006_11_1
