/*
 * Passes file operations down a chain of layers until the last one hands them to the disk or
 * memory file it owns. An open either forwards to the next layer or replaces the inner file, then
 * records the outcome in this layer's mState. Reads, writes and seeks here do not consult that
 * state; the CRC check does. The CRC code works through the layer's own virtual Tell, Seek, Read
 * and SetPosition, so it sums the content as a derived layer presents it.
 */
#include "core/files/kchainedfile.h"

#include <cstring>
#include <new>

#include "core/files/internal/kcrc32.h"
#include "core/base/internal/kformattext.h"
#include "core/files/kfile.h"
#include "core/files/kmemoryfile.h"

namespace zevude_2006_11_1 {

KChainedFile::KChainedFile(int pDataOffset, KChainedFile* pNext, int pState, bool pOwnsNext)
    : mDataOffset(pDataOffset), mNext(pNext), mState(pState), mOwnsNext(pOwnsNext), mInner(nullptr) {}

KChainedFile::~KChainedFile() {
  if (mOwnsNext) delete mNext;
  delete mInner;
}

// The old file is deleted before the new one is stored, so pFile must not be the file already
// held.
void KChainedFile::SetInnerFile(KFile* pFile) {
  delete mInner;
  mInner = pFile;
}

bool KChainedFile::OpenMemory(void* pBuffer, size_t pSize, bool pGrowable) {
  bool lOpened;
  if (mNext) {
    lOpened = mNext->OpenMemory(pBuffer, pSize, pGrowable);
  } else {
    KMemoryFile* lFile = new (std::nothrow) KMemoryFile;
    SetInnerFile(lFile);
    lOpened = lFile && lFile->Attach(pBuffer, pSize, pGrowable);
  }
  // A growable block also gets state 1, so IsCrcValid accepts a memory layer that is being
  // written.
  mState = lOpened ? 1 : 0;
  return lOpened;
}

bool KChainedFile::OpenWithMode(const char* pName, const char* pMode) {
  bool lOpened;
  if (mNext) {
    lOpened = mNext->OpenWithMode(pName, pMode);
  } else {
    SetInnerFile(new (std::nothrow) KFile);
    lOpened = mInner && mInner->OpenWithMode(pName, pMode);
  }
  // The letter counts anywhere in the text: "r+b" gives 1, "wb" and "a+" give 2.
  mState = !lOpened ? 0 : (pMode && std::strchr(pMode, 'r')) ? 1 : 2;
  return lOpened;
}

bool KChainedFile::Open(const char* pName, int pMode, bool pText) {
  bool lOpened;
  if (mNext) {
    lOpened = mNext->Open(pName, pMode, pText);
  } else {
    SetInnerFile(new (std::nothrow) KFile);
    lOpened = mInner && mInner->Open(pName, pMode, pText);
  }
  mState = !lOpened ? 0 : pMode == 0 ? 1 : 2;
  return lOpened;
}

bool KChainedFile::OpenStream(FILE* pStream, const char* pName, bool pForReading) {
  bool lOpened;
  if (mNext) {
    lOpened = mNext->OpenStream(pStream, pName, pForReading);
  } else {
    SetInnerFile(new (std::nothrow) KFile);
    lOpened = mInner && mInner->Adopt(pStream, pName);
    // The chain takes the stream over, so it is closed here when there is no KFile to hold it;
    // otherwise it would leak.
    if (!mInner && pStream) std::fclose(pStream);
  }
  mState = !lOpened ? 0 : pForReading ? 1 : 2;
  return lOpened;
}

bool KChainedFile::Close() {
  // Set before the result is known, so a Close that returns false still leaves the state at 0.
  mState = 0;
  if (mNext) return mNext->Close();
  return mInner ? mInner->Close() : false;
}

size_t KChainedFile::Read(void* pBuffer, size_t pCount) {
  if (mNext) return mNext->Read(pBuffer, pCount);
  return mInner ? mInner->Read(pBuffer, pCount) : 0;
}

char* KChainedFile::ReadString(char* pBuffer, int pSize) {
  if (mNext) return mNext->ReadString(pBuffer, pSize);
  return mInner ? mInner->ReadString(pBuffer, pSize) : nullptr;
}

size_t KChainedFile::Write(const void* pBuffer, size_t pCount) {
  if (mNext) return mNext->Write(pBuffer, pCount);
  return mInner ? mInner->Write(pBuffer, pCount) : 0;
}

int KChainedFile::Seek(int pOrigin, long pOffset) {
  if (mNext) return mNext->Seek(pOrigin, pOffset);
  return mInner ? mInner->Seek(pOrigin, pOffset) : -1;
}

// With nothing below, this gives 0 rather than -1, so ComputeCrcOfAll relies on Seek to detect
// that case.
long KChainedFile::Tell() {
  if (mNext) return mNext->Tell();
  return mInner ? mInner->Tell() : 0;
}

int KChainedFile::SetPosition(long pOffset) {
  if (mNext) return mNext->SetPosition(pOffset);
  return mInner ? mInner->SetPosition(pOffset) : -1;
}

FILE* KChainedFile::GetDiskStream() const {
  if (mNext) return mNext->GetDiskStream();
  return mInner ? mInner->GetStream() : nullptr;
}

bool KChainedFile::IsOpen() {
  if (mNext) return mNext->IsOpen();
  return mInner ? mInner->IsOpen() : false;
}

int KChainedFile::Error() {
  if (mNext) return mNext->Error();
  return mInner ? mInner->Error() : 0;
}

void KChainedFile::ClearError() {
  if (mNext) {
    mNext->ClearError();
  } else if (mInner) {
    mInner->ClearError();
  }
}

bool KChainedFile::EndOfFile() {
  if (mNext) return mNext->EndOfFile();
  return mInner ? mInner->EndOfFile() : false;
}

int KChainedFile::Printf(const char* pFormat, ...) {
  va_list lArguments;
  va_start(lArguments, pFormat);
  const int lWritten = VPrintf(pFormat, lArguments);
  va_end(lArguments);
  return lWritten;
}

int KChainedFile::VPrintf(const char* pFormat, va_list pArguments) {
  KString lText;
  // The whole text is formatted first, so a failed format writes nothing.
  if (!FormatText(lText, pFormat, pArguments)) return -1;
  // Straight to the layer below: a derived layer's Write is not involved.
  const size_t lCount = static_cast<size_t>(lText.GetLen());
  if (mNext) return static_cast<int>(mNext->Write(lText.Buffer(), lCount));
  return mInner ? static_cast<int>(mInner->Write(lText.Buffer(), lCount)) : 0;
}

int KChainedFile::Truncate(long pSize) {
  if (mNext) return mNext->Truncate(pSize);
  return mInner ? mInner->Truncate(pSize) : -1;
}

void* KChainedFile::GetMemoryBuffer(size_t* pSize) {
  if (mNext) return mNext->GetMemoryBuffer(pSize);
  if (mInner) return mInner->GetMemoryBuffer(pSize);
  if (pSize) *pSize = 0;
  return nullptr;
}

// The success result is dropped: after a short read the value covers only the bytes read, and it
// stays 0xFFFFFFFF when the end or start could not be reached.
uint32_t KChainedFile::ComputeCrc() {
  uint32_t lCrc = kCrc32Initial;
  ComputeCrcOfAll(lCrc);
  return lCrc;
}

bool KChainedFile::ComputeCrcOfAll(uint32_t& pCrc) {
  const long lPosition = Tell();
  const bool lAtEnd = Seek(2, 0) == 0;
  const long lLength = Tell();
  // Without the length and the start, no byte counts.
  const bool lAtStart = lAtEnd && lLength >= 0 && SetPosition(0) == 0;
  pCrc = kCrc32Initial;
  unsigned char lBytes[4096];
  // -1 skips the loop and fails the final test, while empty content starts at 0 and succeeds with
  // the initial register.
  long lLeft = lAtStart ? lLength : -1;
  while (lLeft > 0) {
    // Content of 10000 bytes is read as 4096, 4096 and 1808.
    const size_t lWanted = lLeft < static_cast<long>(sizeof(lBytes)) ? static_cast<size_t>(lLeft) : sizeof(lBytes);
    const size_t lRead = Read(lBytes, lWanted);
    pCrc = UpdateCrc32(pCrc, lBytes, lRead);
    lLeft -= static_cast<long>(lRead);
    // A short read leaves lLeft above 0 and so returns false: 60 bytes out of 100 leave 40.
    if (lRead < lWanted) break;
  }
  ClearError();
  SetPosition(lPosition);
  return lLeft == 0;
}

bool KChainedFile::IsCrcValid() {
  if (mState != 1) return false;
  // A residue over part of the content proves nothing.
  uint32_t lCrc = kCrc32Initial;
  // Intact content followed by its complemented CRC always ends in the same register value, so the
  // trailer need not be located or compared separately.
  return ComputeCrcOfAll(lCrc) && lCrc == kCrc32Residue;
}

}  // namespace zevude_2006_11_1
