/*
 * Wraps one C stream that the object owns, with a null stream standing for the closed state that
 * the operations test before touching it. Both ways of opening by name end in OpenWithMode, which
 * drops the earlier stream first. The typed integer readers share ReadValue, which takes its bytes
 * from the virtual ReadValueBytes, and Printf hands over to the virtual VPrintf, so a derived
 * class can redirect both by overriding those two.
 */
#include "core/files/kfile.h"

#include <cstring>
#include <type_traits>

#include "core/base/internal/kformattext.h"
#include "core/base/kbyteorder.h"
#include "core/files/kpath.h"
#include "os/files.h"
#include "os/widetext.h"

namespace zevude_2006_11_1 {

KFile::KFile() : mStream(nullptr) {}

KFile::~KFile() { CloseStream(); }

// The result of fclose is dropped here, so a caller who must know whether buffered output reached
// the disk calls Close before reopening or destroying the file.
void KFile::CloseStream() {
  if (mStream) {
    std::fclose(mStream);
    mStream = nullptr;
  }
}

bool KFile::OpenWithMode(const char* pName, const char* pMode) {
  CloseStream();
  mName = pName;
  if (!pName || !pMode) return false;
  mStream = os::WideOpenFile(os::Utf8ToWide(pName).c_str(), os::Utf8ToWide(pMode).c_str());
  return mStream != nullptr;
}

bool KFile::Open(const char* pName, int pMode, bool pText) {
  static const char* const kModes[] = {"r", "w", "w+", "a"};
  if (pMode < 0 || pMode > 3) {
    CloseStream();
    mName = pName;
    return false;
  }
  // Mode 2 without pText, for example, gives "w+" and then "w+b"; modes 1 and 2 empty an existing
  // file.
  KString lMode(kModes[pMode]);
  lMode += pText ? 't' : 'b';
  return OpenWithMode(pName, lMode.Buffer());
}

bool KFile::Adopt(FILE* pStream, const char* pName) {
  CloseStream();
  mName = pName;
  mStream = pStream;
  return mStream != nullptr;
}

bool KFile::Close() {
  if (!mStream) return false;
  const bool lClosed = std::fclose(mStream) == 0;
  // The pointer is cleared even when fclose fails, because the stream may not be used again after
  // either outcome.
  mStream = nullptr;
  return lClosed;
}

size_t KFile::Read(void* pBuffer, size_t pCount) {
  if (!mStream || !pBuffer) return 0;
  return std::fread(pBuffer, 1, pCount, mStream);
}

char* KFile::ReadString(char* pBuffer, int pSize) {
  if (!mStream) return nullptr;
  return ReadLine(pBuffer, pSize, mStream);
}

bool KFile::ReadValueBytes(void* pValue, size_t pSize) {
  if (!mStream) return false;
  // The local buffer keeps pValue untouched on a short read, but the bytes that were read stay
  // consumed: the stream position is not put back.
  unsigned char lBytes[8];
  if (pSize > sizeof(lBytes) || std::fread(lBytes, 1, pSize, mStream) != pSize) return false;
  std::memcpy(pValue, lBytes, pSize);
  return true;
}

template <typename T>
T KFile::ReadValue(T* pValue, bool pSwap) {
  unsigned char lBytes[sizeof(T)];
  // A stored zero and a failed read both return 0, so the result alone cannot tell them apart.
  if (!pValue || !ReadValueBytes(lBytes, sizeof(T))) return 0;
  using Unsigned = std::make_unsigned_t<T>;
  // The host's order, reversed with pSwap.
  Unsigned lValue;
  std::memcpy(&lValue, lBytes, sizeof lValue);
  if constexpr (sizeof(T) > 1) {
    // On a little-endian host the bytes 01 02 load as 0x0201, and the swap makes them 0x0102.
    if (pSwap) lValue = ReverseBytes(lValue);
  }
  std::memcpy(pValue, &lValue, sizeof(T));
  return *pValue;
}

int32_t KFile::ReadInt32(int32_t* pValue, bool pSwap) { return ReadValue(pValue, pSwap); }
uint32_t KFile::ReadUInt32(uint32_t* pValue, bool pSwap) { return ReadValue(pValue, pSwap); }
int16_t KFile::ReadInt16(int16_t* pValue, bool pSwap) { return ReadValue(pValue, pSwap); }
uint16_t KFile::ReadUInt16(uint16_t* pValue, bool pSwap) { return ReadValue(pValue, pSwap); }
int8_t KFile::ReadInt8(int8_t* pValue) { return ReadValue(pValue, false); }
uint8_t KFile::ReadUInt8(uint8_t* pValue) { return ReadValue(pValue, false); }

size_t KFile::Write(const void* pBuffer, size_t pCount) {
  if (!mStream || !pBuffer) return 0;
  return std::fwrite(pBuffer, 1, pCount, mStream);
}

int KFile::Seek(int pOrigin, long pOffset) {
  if (!mStream) return -1;
  const int lWhence = pOrigin == 1 ? SEEK_CUR : pOrigin == 2 ? SEEK_END : SEEK_SET;
  // On a stream opened for update, C requires a seek or a flush between a write and the read that
  // follows it.
  return std::fseek(mStream, pOffset, lWhence) == 0 ? 0 : -1;
}

long KFile::Tell() { return mStream ? std::ftell(mStream) : 0; }

int KFile::SetPosition(long pOffset) { return Seek(0, pOffset); }

bool KFile::IsOpen() { return mStream != nullptr; }

const KString& KFile::GetFileName() { return mName; }

int KFile::Error() { return mStream ? std::ferror(mStream) : 0; }

void KFile::ClearError() {
  if (mStream) std::clearerr(mStream);
}

bool KFile::EndOfFile() { return mStream && std::feof(mStream) != 0; }

int KFile::Printf(const char* pFormat, ...) {
  va_list lArguments;
  va_start(lArguments, pFormat);
  const int lWritten = VPrintf(pFormat, lArguments);
  va_end(lArguments);
  return lWritten;
}

int KFile::VPrintf(const char* pFormat, va_list pArguments) {
  if (!mStream) return 0;
  KString lText;
  // The whole text is built before anything is written, so a format failure leaves the file as it
  // was.
  if (!FormatText(lText, pFormat, pArguments)) return -1;
  return static_cast<int>(std::fwrite(lText.Buffer(), 1, static_cast<size_t>(lText.GetLen()), mStream));
}

int KFile::Truncate(long pSize) {
  if (!mStream) return -1;
  return os::TruncateFile(mStream, pSize);
}

void* KFile::GetMemoryBuffer(size_t* pSize) {
  if (pSize) *pSize = 0;
  return nullptr;
}

int RemoveFileUtf8(const KString& pName) {
  if (!pName.IsOK() || pName.IsEmpty()) return -1;
  return os::WideRemoveFile(os::Utf8ToWide(pName.Buffer()).c_str());
}

}  // namespace zevude_2006_11_1
