#ifndef ZEVUDE_CORE_KFILE_H
#define ZEVUDE_CORE_KFILE_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The toolkit's file: a stream on disk opened by a UTF-8 name, with byte,
// line, integer and formatted access. Every operation on a closed file
// returns 0, false, null or -1 as stated and touches nothing. KMemoryFile
// (core/files/kmemoryfile.h) offers the same operations over a block of memory.
class KFile {
 public:
  // A closed file.
  KFile();
  // Closes the stream.
  virtual ~KFile();

  KFile(const KFile&) = delete;
  KFile& operator=(const KFile&) = delete;

  // Opens the file pName with the stdio mode text pMode ("rb", "w+b", "at",
  // ...). A stream left open by an earlier open is closed first. The name is
  // remembered even when the open fails (null remembers an invalid name).
  // A folder does not open. Returns whether the stream opened.
  virtual bool OpenWithMode(const char* pName, const char* pMode);
  // Opens with mode number 0 "r", 1 "w", 2 "w+" or 3 "a", followed by "t"
  // when pText is set and "b" otherwise. Another mode number fails (the file
  // is then closed, the name remembered).
  virtual bool Open(const char* pName, int pMode, bool pText);
  // Takes over pStream, open already, as the file named pName (a stream left
  // open by an earlier open is closed first). Returns whether pStream is
  // not null.
  bool Adopt(FILE* pStream, const char* pName);
  // Closes the stream when open. False when pending output could not be
  // written or nothing was open.
  virtual bool Close();

  // Reads up to pCount bytes into pBuffer; the number read (0 for a null
  // buffer).
  virtual size_t Read(void* pBuffer, size_t pCount);
  // Reads one line into pBuffer of pSize bytes (see ReadLine in
  // core/files/kpath.h: the line end stays in the text). Null at the end of the
  // file, for pSize below 1 or a null buffer.
  virtual char* ReadString(char* pBuffer, int pSize);

  // Read a 1-, 2- or 4-byte value into *pValue, byte order reversed when
  // pSwap is set, and return it. All or nothing: when the bytes cannot all be
  // read, *pValue is unchanged and 0 is returned. A null pValue reads nothing.
  int32_t ReadInt32(int32_t* pValue, bool pSwap);
  uint32_t ReadUInt32(uint32_t* pValue, bool pSwap);
  int16_t ReadInt16(int16_t* pValue, bool pSwap);
  uint16_t ReadUInt16(uint16_t* pValue, bool pSwap);
  int8_t ReadInt8(int8_t* pValue);
  uint8_t ReadUInt8(uint8_t* pValue);

  // Writes pCount bytes of pBuffer; the number written (0 for a null buffer).
  virtual size_t Write(const void* pBuffer, size_t pCount);
  // Moves the position: pOrigin 1 from the current position, 2 from the end
  // (offset added to the end), any other value from the beginning. 0 on
  // success, -1 on failure.
  virtual int Seek(int pOrigin, long pOffset);
  // The position; 0 when closed.
  virtual long Tell();
  // Seek from the beginning. 0 on success, -1 on failure.
  virtual int SetPosition(long pOffset);
  virtual bool IsOpen();
  // The name given to the last open.
  virtual const KString& GetFileName();
  // The stream's error indicator (non-zero after a failed transfer).
  virtual int Error();
  // Clears the stream's error and end indicators.
  virtual void ClearError();
  // Whether a read met the end of the file.
  virtual bool EndOfFile();
  // Writes the formatted text (printf rules, any length) without its NUL.
  // Returns the number of bytes written; -1 when the format fails.
  int Printf(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
  // Printf with an argument list.
  virtual int VPrintf(const char* pFormat, va_list pArguments);
  // Sets the file's size to pSize bytes. 0 on success, -1 on failure.
  virtual int Truncate(long pSize);
  // The buffer of a memory file, its size through pSize (when not null).
  // Null (size 0) for a disk file.
  virtual void* GetMemoryBuffer(size_t* pSize);
  // The C stream of an open disk file (owned by the file: not to be
  // closed); null for a closed or memory file.
  FILE* GetStream() const { return mStream; }

 protected:
  // Reads exactly pSize bytes into pValue; false (pValue unchanged) when
  // they cannot all be read.
  virtual bool ReadValueBytes(void* pValue, size_t pSize);

 private:
  void CloseStream();
  template <typename T>
  T ReadValue(T* pValue, bool pSwap);

  FILE* mStream;
  KString mName;
};

// Deletes the file named by the UTF-8 text pName. 0 on success, -1 on
// failure (a folder is never deleted).
int RemoveFileUtf8(const KString& pName);

}  // namespace zevude_2006_11_1

#endif
