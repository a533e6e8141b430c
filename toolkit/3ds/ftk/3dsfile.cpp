/*
 * Opens, lists and closes the toolkit's files, moves their bytes and gathers errors in a list held
 * by the context. FtkOpenFile puts a record in the file list but does not make it current;
 * FtkSetCurrentFile or FtkSelectFile does, and the read, write, tell and seek calls then act on
 * that file. With a buffer attached by FtkBeginReadBuffer or FtkBeginWriteBuffer they work on
 * memory, otherwise on the stream. Failures are pushed to the error list, and an error still
 * pending makes the next open fail, so it must be cleared first.
 */
#include "3ds/ftk/3dsfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "3ds/ftk/3dshier.h"
#include "3ds/ftk/ftkarena.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftk/strdup.h"
#include "core/base/kalloc.h"
#include "io/files/kfileview.h"
#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {

// A file's bytes held in memory (internal/ftkio.h). Writing: the bytes from
// the file position mBase on, not yet written to the stream (which stands at
// mBase), and the writes that came back before mBase, written at the end.
// Reading: the whole file (mapped, or a copy in mBytes), mBase 0.
struct FtkFileMemory {
  // Tells which half of the fields is in use. FtkWriteRaw takes only a memory with this false,
  // ReadMemory only one with it true.
  bool mReading = false;
  KFileView mView;
  // Points into mView or mBytes and owns nothing, so neither may change while reading goes on.
  const unsigned char* mData = nullptr;  // reading: the file's bytes
  size_t mSize = 0;
  std::vector<unsigned char> mBytes;
  uint64_t mBase = 0;
  uint64_t mPosition = 0;  // where the next read or write goes
  // Pairs of file position and bytes, in the order they were written. Replaying them in that order
  // lets the later of two overlapping writes win.
  std::vector<std::pair<uint64_t, std::vector<unsigned char>>> mLate;
};

namespace {

// The write buffer goes to the stream whenever it holds this much.
constexpr size_t kWriteBlock = size_t(1) << 20;

const char* const kUnknownErrorText = "Unknown error code was encountered";

// Indexed by error code, from 0 to ERR_TOO_MANY_FILES: an entry added, dropped or moved here must
// match the codes.
const char* const kErrorTexts[] = {
    "NO_FTK_ERRORS: No errors are pending",
    "ERR_NO_MEM: Not enough memory to complete operation",
    "ERR_INVALID_ARG: The argument passed to the function is invalid.  Usually caused by a NULL "
    "pointer or an out of range numeric argument.",
    "ERR_INVALID_DATA: The structure passed as an argument to the function has invalid or out of "
    "range data in its fields.",
    "ERR_INVALID_CHUNK: An invalid chunk structure was encountered while reading the database. "
    "Usually caused by a corrupt database or file",
    "ERR_INVALID_DATABASE: The database passed as an argument has not be created yet.",
    "ERR_WRONG_DATABASE: The database passed as an argument is the wrong kind of database for this "
    "function.",
    "ERR_UNFOUND_CHUNK: The database is missing important file chunks needed to fill out the "
    "requested structure.  Usually caused by a corrupt database or file",
    "ERR_WRONG_OBJECT: The name passed to the functions exists, but is not the type of object asked "
    "for.  For example, asking for a mesh object with the GetCameraByName3ds function.",
    "ERR_NO_SUCH_FILE: The filename passed as an argument for reading does not exist",
    "ERR_INIT_FAILED: Failed to initialize structure passed as an argument",
    "ERR_OPENING_FILE: Could not open requested file",
    "ERR_CLOSING_FILE: Could not close requested file",
    "ERR_READING_FILE: Error occured while reading file",
    "ERR_CREATING_DATABASE: Error occured while creating database",
    "ERR_READING_DATABASE: Error occured while reading database",
    "ERR_WRITING_DATABASE: Error occured while writing database",
    "ERR_WRITING_FILE: Error occured while writing file",
    "ERR_STRING_TOO_LONG: String encountered in file, structure, or as an argument was longer than "
    "expected.  Possibly caused by an uninitialed pointer, corrupt file or database",
    "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 files.",
};
const char* const kOverflowText = "N_ERRORS: More errors were reported then could be recorded.";

constexpr uint32_t kStreamBufferSize = 8192;

// Frees a record that is not (or no longer) listed, with its path and buffer.
void FreeFileRecord(FtkContext& pContext, FtkFile* pFile) {
  // The stream is not closed here, so the caller must have closed it: the stream uses mBuffer
  // until then, and its pointer is lost with the record.
  delete pFile->mMemory;
  FtkFree(pFile->mPath);
  FtkFree(pFile->mBuffer);
  if (pContext.mCurrentFile == pFile) pContext.mCurrentFile = nullptr;
  FtkFree(pFile);
}

// Unlists and frees a record whose stream is not open.
void DiscardFileRecord(FtkContext& pContext, FtkFile* pFile) {
  // Unlisting comes first because it reads mIndex from the record, and a freed record left in its
  // slot would still be found by name or index.
  FtkRemoveFileFromList(pContext, pFile);
  FreeFileRecord(pContext, pFile);
}

// Gives pFile its stream buffer when one can be had; a missing buffer is no
// error.
void InstallStreamBuffer(FtkFile* pFile) {
  if (!pFile->mBuffer) {
    pFile->mBuffer = static_cast<char*>(KMalloc(kStreamBufferSize));
    pFile->mBufferSize = pFile->mBuffer ? kStreamBufferSize : 0;
  }
  // The C library wants setvbuf before any other operation on the stream, so a stream handed to
  // FtkOpenFile must not have been read or written yet.
  if (pFile->mBuffer) setvbuf(pFile->mStream, pFile->mBuffer, _IOFBF, pFile->mBufferSize);
}

// Asks the descriptor, so the stream's position stays put. A failure gives 0, the same as an empty
// file.
uint64_t StreamSize(FILE* pStream) {
  struct stat lInfo;
  if (fstat(fileno(pStream), &lInfo) != 0 || lInfo.st_size < 0) return 0;
  return static_cast<uint64_t>(lInfo.st_size);
}

// The length of the folder part of pPath: up to and including its last '\\',
// '/' or ':'.
size_t FolderLength(const char* pPath) {
  // For "maps/a.3ds" the '/' at index 4 gives 5, the length of "maps/". A name without a separator
  // gives 0, which puts a temporary file in the working folder.
  size_t lLength = 0;
  for (size_t i = 0; pPath[i]; ++i) {
    if (pPath[i] == '\\' || pPath[i] == '/' || pPath[i] == ':') lLength = i + 1;
  }
  return lLength;
}

}  // namespace

// Closing writes out what the write buffers still hold and removes temporary files. An error
// pushed at this point goes away with the context, so a caller who needs to know closes the files
// beforehand.
FtkContext::~FtkContext() {
  FtkCloseAllFiles(*this);
  FtkFreeHierarchy(*this);
}

// --- Errors ---

void FtkPushError(FtkContext& pContext, int32_t pCode) {
  if (pCode == NO_FTK_ERRORS) return;
  pContext.mErrorPending = true;
  // Takes the first free slot and zeroes the code after it, since a code of 0 is what ends the
  // list for its readers.
  for (int i = 0; i < kFtkRecordedErrorSlots; ++i) {
    if (pContext.mErrors[i].mCode == 0) {
      pContext.mErrors[i].mCode = pCode;
      pContext.mErrors[i].mText = FtkGetErrorText(pCode);
      pContext.mErrors[i + 1].mCode = 0;
      return;
    }
  }
  FtkErrorEntry& lOverflow = pContext.mErrors[kFtkOverflowErrorSlot];
  // The first error past the recorded slots keeps its own code and text here; one more turns the
  // entry into N_ERRORS, which only says that errors were lost.
  if (lOverflow.mCode == 0) {
    lOverflow.mCode = pCode;
    lOverflow.mText = FtkGetErrorText(pCode);
  } else {
    lOverflow.mCode = N_ERRORS;
    lOverflow.mText = kOverflowText;
  }
}

const char* FtkGetErrorText(int32_t pCode) {
  // The range test keeps a code read from anywhere, negative ones included, from indexing outside
  // the table.
  if (pCode >= 0 && pCode <= ERR_TOO_MANY_FILES) return kErrorTexts[pCode];
  if (pCode == N_ERRORS) return kOverflowText;
  return kUnknownErrorText;
}

void FtkClearErrors(FtkContext& pContext) {
  pContext.mErrorPending = false;
  // The noted chunk goes with the errors: left in place, it would make FtkNoteFailedChunk ignore
  // the chunk of the next failure.
  for (FtkErrorEntry& lEntry : pContext.mErrors) lEntry = FtkErrorEntry{0, nullptr};
  pContext.mFailedChunkKnown = false;
  pContext.mFailedChunkId = 0;
  pContext.mFailedChunkOffset = 0;
}

void FtkNoteFailedChunk(FtkContext& pContext, uint32_t pId, uint64_t pOffset) {
  // The first chunk noted since the last clear stays, so callers further out may report theirs as
  // the error passes them without hiding the place where it began.
  if (pContext.mFailedChunkKnown) return;
  pContext.mFailedChunkKnown = true;
  pContext.mFailedChunkId = pId;
  pContext.mFailedChunkOffset = pOffset;
}

bool FtkIsErrorPending(FtkContext& pContext) { return pContext.mErrorPending; }

// Points into the context itself, so the next push or clear changes what the caller sees. The list
// ends at the first code of 0.
const FtkErrorEntry* FtkGetErrorList(FtkContext& pContext) { return pContext.mErrors; }

std::string FtkErrorListText(FtkContext& pContext) {
  std::string lText;
  auto Append = [&lText](const FtkErrorEntry& pEntry) {
    lText += pEntry.mText ? pEntry.mText : FtkGetErrorText(pEntry.mCode);
    lText += "\n";
  };
  // Stops at the first empty slot; the overflow entry has its own place and is added after the
  // recorded ones, one line each.
  for (int i = 0; i < kFtkRecordedErrorSlots && pContext.mErrors[i].mCode; ++i) Append(pContext.mErrors[i]);
  if (pContext.mErrors[kFtkOverflowErrorSlot].mCode) Append(pContext.mErrors[kFtkOverflowErrorSlot]);
  return lText;
}

std::string FtkErrorReason(FtkContext& pContext) {
  // The earliest error is taken as the reason, since those after it are often only its
  // consequences, such as ERR_INIT_FAILED pushed behind ERR_NO_MEM in OpenFile.
  const FtkErrorEntry& lFirst = pContext.mErrors[0].mCode ? pContext.mErrors[0]
                                                          : pContext.mErrors[kFtkOverflowErrorSlot];
  if (!lFirst.mCode) return std::string();
  std::string lText = lFirst.mText ? lFirst.mText : FtkGetErrorText(lFirst.mCode);
  // "ERR_READING_FILE: Error occured ...": the name is the toolkit's own.
  const size_t lColon = lText.find(": ");
  // The prefix goes only when nothing but capitals and underscores stands before the colon. In
  // "ERR_READING_FILE: Error occured while reading file" both searches give 16, so 18 characters
  // are cut; a text without ": " stays whole.
  if (lColon != std::string::npos && lText.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == lColon) {
    lText.erase(0, lColon + 2);
  }
  return lText;
}

// --- Memory ---

void* FtkMalloc(const char*, int, size_t pSize) {
  // A block taken from an arena must be resized or freed while that same arena is current:
  // FtkRealloc and FtkFree ask only the current arena whether it owns the block, and otherwise
  // hand it to the heap.
  FtkArena* lArena = FtkCurrentArena();
  return lArena ? lArena->Allocate(pSize) : KMalloc(pSize);
}

void* FtkCalloc(const char*, int, size_t pCount, size_t pSize) {
  FtkArena* lArena = FtkCurrentArena();
  if (!lArena) return KCalloc(pCount, pSize);
  // SIZE_MAX / pSize is the largest count whose product still fits. Without the test the product
  // could wrap round and give a block far smaller than asked for. A size of 0 is kept out of the
  // division.
  if (pSize != 0 && pCount > SIZE_MAX / pSize) return nullptr;
  void* lBlock = lArena->Allocate(pCount * pSize);
  if (lBlock) std::memset(lBlock, 0, pCount * pSize);
  return lBlock;
}

void* FtkRealloc(const char*, int, void* pPointer, size_t pSize) {
  FtkArena* lArena = FtkCurrentArena();
  // A null pointer makes this a plain allocation, as with realloc, and the new block then comes
  // from the arena.
  if (lArena && !pPointer) return lArena->Allocate(pSize);
  // A block keeps its origin: one from the heap is resized on the heap even while an arena is
  // current.
  if (lArena && lArena->Owns(pPointer)) return lArena->Resize(pPointer, pSize);
  return KRealloc(pPointer, pSize);
}

void FtkFree(void* pPointer) {
  FtkArena* lArena = FtkCurrentArena();
  if (lArena && pPointer && lArena->Owns(pPointer)) {
    lArena->Free(pPointer);
  } else {
    KFree(pPointer);
  }
}

// --- File list ---

void FtkInitFileList(FtkContext& pContext) {
  // All slots start null, which marks them free. The array has its full size from the start, so it
  // never moves or grows.
  pContext.mFileList = static_cast<FtkFile**>(KCalloc(kFtkMaxFiles, sizeof(FtkFile*)));
  pContext.mFileListUsed = 0;
  if (!pContext.mFileList) FtkPushError(pContext, ERR_NO_MEM);
}

void FtkAddFileToList(FtkContext& pContext, FtkFile* pFile) {
  if (!pFile) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!pContext.mFileList) {
    FtkInitFileList(pContext);
    if (FtkIsErrorPending(pContext)) return;
  }
  // Slots emptied by a close are used again before the list gets longer. Records never change
  // slot, because mIndex and the indexes held by callers name it.
  for (int i = 0; i < pContext.mFileListUsed; ++i) {
    if (!pContext.mFileList[i]) {
      pContext.mFileList[i] = pFile;
      pFile->mIndex = static_cast<uint8_t>(i);
      return;
    }
  }
  if (pContext.mFileListUsed >= kFtkMaxFiles) {
    FtkPushError(pContext, ERR_TOO_MANY_FILES);
    return;
  }
  // mFileListUsed is one past the highest slot ever used, not the number of open files; closing a
  // single file does not lower it.
  pContext.mFileList[pContext.mFileListUsed] = pFile;
  pFile->mIndex = pContext.mFileListUsed;
  ++pContext.mFileListUsed;
}

void FtkRemoveFileFromList(FtkContext& pContext, FtkFile* pFile) {
  if (!pFile || !pContext.mFileList || pFile->mIndex >= pContext.mFileListUsed) return;
  // The slot must hold this very record, so a stale index cannot unlist another file. The slot is
  // emptied rather than closed up, which keeps the other indexes right.
  if (pContext.mFileList[pFile->mIndex] == pFile) {
    pContext.mFileList[pFile->mIndex] = nullptr;
    pFile->mIndex = kFtkNoFileIndex;
  }
}

void FtkNewFileRecord(FtkContext& pContext, FtkFile** pFile) {
  if (!pFile) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // KMalloc rather than FtkMalloc keeps the record out of a current arena. FtkFree later sees that
  // the arena does not own it and passes it to KFree.
  FtkFile* lFile = static_cast<FtkFile*>(KMalloc(sizeof(FtkFile)));
  *pFile = lFile;
  if (!lFile) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  *lFile = FtkFile{nullptr, nullptr, 0, kFtkNoFileIndex, nullptr, 0, 0, 0, nullptr};
}

FtkFile* FtkGetFileByIndex(FtkContext& pContext, uint8_t pIndex) {
  if (!pContext.mFileList || pIndex >= pContext.mFileListUsed) return nullptr;
  // Null also for a slot whose file has been closed, so an index below mFileListUsed does not
  // prove that there is a file.
  return pContext.mFileList[pIndex];
}

bool FtkIsValidFileIndex(FtkContext& pContext, uint8_t pIndex) {
  return pIndex != kFtkNoFileIndex && FtkGetFileByIndex(pContext, pIndex) != nullptr;
}

FtkFile* FtkFindFileByName(FtkContext& pContext, const char* pName) {
  if (!pName || !pContext.mFileList) return nullptr;
  for (int i = 0; i < pContext.mFileListUsed; ++i) {
    FtkFile* lFile = pContext.mFileList[i];
    // Names are compared byte for byte: "a.3ds" and "./a.3ds" count as two files though they name
    // the same one. A record whose path is not set yet is passed over.
    if (lFile && lFile->mPath && std::strcmp(lFile->mPath, pName) == 0) return lFile;
  }
  return nullptr;
}

void FtkSetCurrentFile(FtkContext& pContext, FtkFile* pFile) { pContext.mCurrentFile = pFile; }

FtkFile* FtkGetCurrentFile(FtkContext& pContext) { return pContext.mCurrentFile; }

FILE* FtkGetCurrentStream(FtkContext& pContext) {
  return pContext.mCurrentFile ? pContext.mCurrentFile->mStream : nullptr;
}

uint8_t FtkGetCurrentFileIndex(FtkContext& pContext) {
  return pContext.mCurrentFile ? pContext.mCurrentFile->mIndex : kFtkNoFileIndex;
}

void FtkSelectFile(FtkContext& pContext, uint8_t pIndex) {
  FtkFile* lFile = FtkGetFileByIndex(pContext, pIndex);
  // An index without a file leaves the current file as it was, without an error.
  if (lFile) pContext.mCurrentFile = lFile;
}

uint32_t FtkTell(FtkContext& pContext) {
  // With a buffer attached the stream stands elsewhere, so the position comes from the memory.
  // Without a stream, or when the stream cannot tell, the answer is 0, the same as the start of
  // the file.
  if (pContext.mCurrentFile && pContext.mCurrentFile->mMemory)
    return static_cast<uint32_t>(pContext.mCurrentFile->mMemory->mPosition);
  FILE* lStream = FtkGetCurrentStream(pContext);
  if (!lStream) return 0;
  off_t lPosition = ftello(lStream);
  return lPosition < 0 ? 0 : static_cast<uint32_t>(lPosition);
}

namespace {

// Moves a read stream a few bytes on to pPosition by reading them: the C
// library's seek costs a system call even inside its buffer, and reading a
// mesh seeks from each chunk's end over the next one's header, thousands of
// times a file. False, the stream where the reads left it, when pPosition
// lies behind it or further on, or the stream ends or fails first: a seek
// then places it.
bool SkipByReading(FILE* pStream, uint32_t pPosition) {
  constexpr off_t kFarthest = 4096;
  // Reading on after the end or an error would not help; the seek that follows also clears the end
  // mark.
  if (feof(pStream) || ferror(pStream)) return false;
  const off_t lHere = ftello(pStream);
  const off_t lTarget = static_cast<off_t>(pPosition);
  if (lHere < 0 || lTarget < lHere || lTarget - lHere > kFarthest) return false;
  unsigned char lSkipped[256];
  // Going from 100 to 1100 reads pieces of 256, 256, 256 and 232 bytes. The bytes are thrown away;
  // only the move counts.
  for (off_t lLeft = lTarget - lHere; lLeft > 0;) {
    const size_t lPiece = static_cast<size_t>(std::min<off_t>(lLeft, sizeof lSkipped));
    if (std::fread(lSkipped, 1, lPiece, pStream) != lPiece) return false;
    lLeft -= static_cast<off_t>(lPiece);
  }
  return true;
}

}  // namespace

void FtkSeek(FtkContext& pContext, uint32_t pPosition) {
  if (pContext.mCurrentFile && pContext.mCurrentFile->mMemory) {
    // No check against the size: a read past the end then fails in FtkReadRaw, and a write there
    // fills the gap with zeros in WriteToMemory.
    pContext.mCurrentFile->mMemory->mPosition = pPosition;
    return;
  }
  FILE* lStream = FtkGetCurrentStream(pContext);
  // Only a stream opened for reading may be moved by reads. When that stops halfway, the seek
  // below counts from the start of the file, so it does not matter how far the reads came.
  if (lStream && (pContext.mCurrentFile->mMode & FTK_FILE_READ) != 0 && SkipByReading(lStream, pPosition))
    return;
  if (!lStream || fseeko(lStream, static_cast<off_t>(pPosition), SEEK_SET) != 0) {
    bool lWriting = pContext.mCurrentFile && (pContext.mCurrentFile->mMode & FTK_FILE_READ) == 0;
    FtkPushError(pContext, lWriting ? ERR_WRITING_FILE : ERR_READING_FILE);
  }
}

// --- Opening and closing ---

namespace {

FtkFile* OpenFile(FtkContext& pContext, const char* pName, const char* pMode, FILE* pStream) {
  if (!pName || !pMode) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return nullptr;
  }
  // Looked up before the new record is listed and named, or the search could find the new record
  // itself in a lower slot.
  FtkFile* lListed = FtkFindFileByName(pContext, pName);
  FtkFile* lFile = nullptr;
  FtkNewFileRecord(pContext, &lFile);
  // Tests the pending flag, not only this allocation: an error left from an earlier call ends the
  // open here, and the record just made is freed.
  if (FtkIsErrorPending(pContext)) {
    if (lFile) FreeFileRecord(pContext, lFile);
    FtkPushError(pContext, ERR_INIT_FAILED);
    return nullptr;
  }
  FtkAddFileToList(pContext, lFile);
  if (FtkIsErrorPending(pContext)) {
    FreeFileRecord(pContext, lFile);  // unlisted: nothing else holds it
    return nullptr;
  }
  const size_t lPathSize = std::strlen(pName) + 1;
  lFile->mPath = static_cast<char*>(KMalloc(lPathSize));
  if (lFile->mPath) std::memcpy(lFile->mPath, pName, lPathSize);
  if (!lFile->mPath) {
    FtkPushError(pContext, ERR_NO_MEM);
    return nullptr;
  }

  // The first 'r' or 'w' decides and the rest is ignored: "rb" reads, "wb" writes. A mode with
  // neither is refused.
  size_t lModeLength = FtkStringLength(pContext, pMode, 30);
  for (size_t i = 0; i < lModeLength; ++i) {
    if (pMode[i] == 'r') {
      lFile->mMode = FTK_FILE_READ;
      break;
    }
    if (pMode[i] == 'w') {
      lFile->mMode = FTK_FILE_WRITE;
      break;
    }
  }
  if (lFile->mMode == 0) {
    FtkPushError(pContext, ERR_INIT_FAILED);
    return nullptr;
  }

  // The same name is already open. In the same mode the listed record is returned and the new one
  // dropped. A file being read is moved to a temporary name, so that opening it with "wb" does not
  // empty it under its reader. A file being written is closed, so that its bytes are in place
  // before they are read; its old record is freed then, and pointers to it end there.
  if (lListed) {
    if (lListed->mMode == lFile->mMode) {
      DiscardFileRecord(pContext, lFile);
      return lListed;
    }
    if (lListed->mMode & FTK_FILE_READ) {
      FtkMoveToTempFile(pContext, lListed);
      if (FtkIsErrorPending(pContext)) return nullptr;
    } else {
      FtkCloseFile(pContext, lListed);
    }
  }

  const bool lRead = (lFile->mMode & FTK_FILE_READ) != 0;
  // A file read is a regular file, never waited on (a FIFO is refused).
  int lReadError = 0;
  lFile->mStream = pStream   ? pStream
                   : lRead   ? OpenFileForReading(pName, lReadError)
                             : std::fopen(pName, "wb");
  if (!lFile->mStream) {
    FtkPushError(pContext, ERR_OPENING_FILE);
    return nullptr;
  }
  InstallStreamBuffer(lFile);
  // The size at the time of opening; FtkBeginReadBuffer compares the mapping with it to notice a
  // file that has changed. It stays 0 for a file being written.
  if (lRead) lFile->mSize = StreamSize(lFile->mStream);
  return lFile;
}

}  // namespace

FtkFile* FtkOpenFile(FtkContext& pContext, const char* pName, const char* pMode, FILE* pStream) {
  FtkFile* lFile = OpenFile(pContext, pName, pMode, pStream);
  // pStream belongs to this call whatever the outcome. It is closed here when no record took it,
  // as when a listed record was returned instead. OpenFile no longer fails once it has stored the
  // stream, so it is not closed twice.
  if (pStream && (!lFile || lFile->mStream != pStream)) std::fclose(pStream);
  return lFile;
}

void FtkCloseFile(FtkContext& pContext, FtkFile* pFile) {
  if (!pFile) return;
  // Must come before fclose, since it still writes to the stream. A read buffer is left alone here
  // and freed with the record.
  FtkEndWriteBuffer(pContext, pFile);
  bool lFailed = false;
  // fclose writes out the stream's last bytes, so a full disk may show only here. The failure is
  // remembered and pushed after the cleaning up, and the record is gone either way.
  if (pFile->mStream) lFailed = std::fclose(pFile->mStream) != 0;
  pFile->mStream = nullptr;
  if (pFile->mTemporary && pFile->mPath) std::remove(pFile->mPath);
  FtkRemoveFileFromList(pContext, pFile);
  FreeFileRecord(pContext, pFile);
  if (lFailed) FtkPushError(pContext, ERR_CLOSING_FILE);
}

void FtkCloseAllFiles(FtkContext& pContext) {
  if (pContext.mFileList) {
    // Closing empties the slot but leaves mFileListUsed as it is, so the loop still reaches the
    // remaining files.
    for (int i = 0; i < pContext.mFileListUsed; ++i) {
      if (pContext.mFileList[i]) FtkCloseFile(pContext, pContext.mFileList[i]);
    }
  }
  FtkFree(pContext.mFileList);
  // With the pointer null, the next FtkAddFileToList builds a new list, so the context can be used
  // again.
  pContext.mFileList = nullptr;
  pContext.mFileListUsed = 0;
}

void FtkMoveToTempFile(FtkContext& pContext, FtkFile* pFile) {
  if (!pFile || !pFile->mPath || !pFile->mStream) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // Taken before the close and set again at the end, so the reader goes on where it was, now under
  // the new name.
  off_t lPosition = ftello(pFile->mStream);
  bool lCloseFailed = std::fclose(pFile->mStream) != 0;
  pFile->mStream = nullptr;
  if (lCloseFailed) {
    FtkPushError(pContext, ERR_CLOSING_FILE);
    return;
  }

  // A new unique file in the same folder, made atomically; the rename below
  // replaces it, so no other file can take the name in between.
  static const char kPattern[] = "ftkXXXXXX";
  size_t lFolder = FolderLength(pFile->mPath);
  // sizeof counts the closing zero: for "maps/a.3ds" that is 5 + 10 = 15 bytes, enough for
  // "maps/ftkXXXXXX". mkstemp replaces the six X's in place.
  char* lTempName =
      static_cast<char*>(KMalloc(lFolder + sizeof(kPattern)));
  if (!lTempName) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  std::memcpy(lTempName, pFile->mPath, lFolder);
  std::memcpy(lTempName + lFolder, kPattern, sizeof(kPattern));
  int lDescriptor = mkstemp(lTempName);
  if (lDescriptor < 0) {
    FtkFree(lTempName);
    FtkPushError(pContext, ERR_OPENING_FILE);
    return;
  }
  // Only the name was wanted. The empty file holds it until the rename puts the real one there;
  // staying in the same folder keeps the rename within one file system.
  close(lDescriptor);
  if (std::rename(pFile->mPath, lTempName) != 0) {
    std::remove(lTempName);
    FtkFree(lTempName);
    FtkPushError(pContext, ERR_OPENING_FILE);
    return;
  }
  // Set only after the rename and together with the new path: FtkCloseFile removes whatever mPath
  // names when this is set, and under the old path that would be the user's file.
  pFile->mTemporary = 1;
  FtkFree(pFile->mPath);
  // The record now owns the name. The old path is free as well, so FtkFindFileByName no longer
  // finds this reader under it.
  pFile->mPath = lTempName;

  pFile->mStream = std::fopen(pFile->mPath, "rb");
  if (!pFile->mStream) {
    FtkPushError(pContext, ERR_OPENING_FILE);
    return;
  }
  // The closed stream has let go of the buffer, so the new one can take it, before the seek
  // because setvbuf must come first.
  if (pFile->mBuffer) setvbuf(pFile->mStream, pFile->mBuffer, _IOFBF, pFile->mBufferSize);
  if (lPosition >= 0) fseeko(pFile->mStream, lPosition, SEEK_SET);
}

// --- Bulk transfers and the write buffer ---

namespace {

// The current file's memory when it holds the file for reading, else null.
FtkFileMemory* ReadMemory(FtkContext& pContext) {
  return pContext.mCurrentFile && pContext.mCurrentFile->mMemory && pContext.mCurrentFile->mMemory->mReading
             ? pContext.mCurrentFile->mMemory
             : nullptr;
}

}  // namespace

bool FtkReadRaw(FtkContext& pContext, void* pBuffer, size_t pSize) {
  if (pSize == 0) return true;
  if (FtkFileMemory* lMemory = ReadMemory(pContext)) {
    // As a stream read: what there is up to the end, and a failure when it
    // is short.
    const uint64_t lSize = lMemory->mSize;
    // Held to the size, so that lSize - lAt cannot wrap below zero after a seek past the end. With
    // 100 bytes, position 96 and 8 asked for, 4 are copied, the position becomes 100 and
    // ERR_READING_FILE is pushed.
    const uint64_t lAt = std::min(lMemory->mPosition, lSize);
    const size_t lRead = static_cast<size_t>(std::min<uint64_t>(pSize, lSize - lAt));
    if (lRead) std::memcpy(pBuffer, lMemory->mData + lAt, lRead);
    lMemory->mPosition = lAt + lRead;
    if (lRead == pSize) return true;
    FtkPushError(pContext, ERR_READING_FILE);
    return false;
  }
  FILE* lStream = FtkGetCurrentStream(pContext);
  if (!lStream || std::fread(pBuffer, 1, pSize, lStream) != pSize) {
    FtkPushError(pContext, ERR_READING_FILE);
    return false;
  }
  return true;
}

int FtkReadChar(FtkContext& pContext) {
  if (FtkFileMemory* lMemory = ReadMemory(pContext)) {
    // The end pushes no error, unlike in FtkReadRaw; the caller has to look for EOF.
    if (lMemory->mPosition >= lMemory->mSize) return EOF;
    // The bytes are unsigned, so 0xFF comes back as 255 and is not taken for EOF.
    return lMemory->mData[static_cast<size_t>(lMemory->mPosition++)];
  }
  FILE* lStream = FtkGetCurrentStream(pContext);
  return lStream ? std::getc(lStream) : EOF;
}

// Only a speed-up: when it cannot be set up, nothing is reported and reads go on through the
// stream.
void FtkBeginReadBuffer(FtkFile* pFile) {
  if (!pFile || !pFile->mStream || pFile->mMemory || !(pFile->mMode & FTK_FILE_READ)) return;
  const off_t lPosition = ftello(pFile->mStream);
  // The copy below reads the whole file from its start, wherever the stream stood.
  if (lPosition < 0 || fseeko(pFile->mStream, 0, SEEK_SET) != 0) return;
  FtkFileMemory* lMemory = new (std::nothrow) FtkFileMemory;
  bool lRead = lMemory != nullptr;
  // The file mapped when the system allows it (its size as at the open),
  // else a copy read into memory. Its pages come in as reading reaches them:
  // a file that fails early (a right header, then zeros) is never held whole.
  if (lRead && lMemory->mView.Map(pFile->mStream, KFileView::kSmallFile, false) &&
      lMemory->mView.GetSize() == pFile->mSize) {
    lMemory->mData = lMemory->mView.GetData();
    lMemory->mSize = lMemory->mView.GetSize();
  } else if (lRead) {
    // Drops a mapping whose size differs from the one at the open before the copy is tried.
    lMemory->mView.Close();
    try {
      lMemory->mBytes.resize(static_cast<size_t>(pFile->mSize));
    } catch (const std::bad_alloc&) {
      lRead = false;
    }
    if (lRead && !lMemory->mBytes.empty()) {
      // A file that has become shorter gives too few bytes, and the copy is then dropped rather
      // than used in part.
      lRead = std::fread(lMemory->mBytes.data(), 1, lMemory->mBytes.size(), pFile->mStream) ==
              lMemory->mBytes.size();
    }
    // Taken after the resize, which may move the bytes; mBytes is not changed again.
    lMemory->mData = lMemory->mBytes.data();
    lMemory->mSize = lMemory->mBytes.size();
  }
  // Without the memory, or with a file that changed size, the stream goes on.
  fseeko(pFile->mStream, lPosition, SEEK_SET);
  if (!lRead) {
    delete lMemory;
    return;
  }
  lMemory->mReading = true;
  // The first read from memory goes on where the stream stood, not at the start.
  lMemory->mPosition = static_cast<uint64_t>(lPosition);
  pFile->mMemory = lMemory;
}

namespace {

// Writes the buffer's bytes to the stream (which stands at its start).
bool WriteBlock(FtkFile* pFile) {
  FtkFileMemory& lMemory = *pFile->mMemory;
  const size_t lSize = lMemory.mBytes.size();
  if (lSize && std::fwrite(lMemory.mBytes.data(), 1, lSize, pFile->mStream) != lSize) return false;
  // The stream has moved on by the same number of bytes, so it stands at mBase again, as the next
  // block needs. After a failed write mBase and the bytes stay as they were.
  lMemory.mBase += lSize;
  lMemory.mBytes.clear();
  return true;
}

bool WriteToMemory(FtkContext& pContext, FtkFile* pFile, const unsigned char* pData, size_t pSize) {
  FtkFileMemory& lMemory = *pFile->mMemory;
  try {
    uint64_t lPosition = lMemory.mPosition;
    lMemory.mPosition += pSize;
    // A write may straddle mBase: with mBase 1000, position 990 and 30 bytes, the first 10 go to
    // mLate and the other 20 to the start of the buffer.
    if (lPosition < lMemory.mBase) {
      // Back into bytes already written out: kept for the end.
      const size_t lLate = static_cast<size_t>(std::min<uint64_t>(pSize, lMemory.mBase - lPosition));
      lMemory.mLate.emplace_back(lPosition, std::vector<unsigned char>(pData, pData + lLate));
      pData += lLate;
      pSize -= lLate;
      lPosition += lLate;
    }
    if (pSize == 0) return true;
    const size_t lOffset = static_cast<size_t>(lPosition - lMemory.mBase);
    // The usual case, a write right at the end of the buffer. The other branch overwrites bytes
    // still held or leaves a gap: 4 bytes at offset 14 of a 10-byte buffer make it 18 long, with
    // zeros at 10 to 13.
    if (lOffset == lMemory.mBytes.size()) {
      lMemory.mBytes.insert(lMemory.mBytes.end(), pData, pData + pSize);
    } else {
      // A gap left by a seek past the end reads as zeros, as in a file.
      if (lOffset + pSize > lMemory.mBytes.size()) lMemory.mBytes.resize(lOffset + pSize);
      std::memcpy(lMemory.mBytes.data() + lOffset, pData, pSize);
    }
  } catch (const std::bad_alloc&) {
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  // Tested after the whole write is in, so the buffer can grow past kWriteBlock by the size of
  // that write.
  if (lMemory.mBytes.size() >= kWriteBlock && !WriteBlock(pFile)) {
    FtkPushError(pContext, ERR_WRITING_FILE);
    return false;
  }
  return true;
}

}  // namespace

bool FtkWriteRaw(FtkContext& pContext, const void* pData, size_t pSize) {
  if (pSize == 0) return true;
  if (pContext.mCurrentFile && pContext.mCurrentFile->mMemory && !pContext.mCurrentFile->mMemory->mReading) {
    return WriteToMemory(pContext, pContext.mCurrentFile, static_cast<const unsigned char*>(pData), pSize);
  }
  FILE* lStream = FtkGetCurrentStream(pContext);
  if (!lStream || std::fwrite(pData, 1, pSize, lStream) != pSize) {
    FtkPushError(pContext, ERR_WRITING_FILE);
    return false;
  }
  return true;
}

void FtkBeginWriteBuffer(FtkFile* pFile) {
  if (!pFile || !pFile->mStream || pFile->mMemory || pFile->mMode != FTK_FILE_WRITE) return;
  const off_t lPosition = ftello(pFile->mStream);
  if (lPosition < 0) return;
  pFile->mMemory = new (std::nothrow) FtkFileMemory;
  if (!pFile->mMemory) return;
  // Both start where the stream stands, so bytes written before the buffer began keep their place.
  pFile->mMemory->mBase = pFile->mMemory->mPosition = static_cast<uint64_t>(lPosition);
  try {
    // The 4096 extra bytes let the write that crosses kWriteBlock fit without moving the buffer,
    // as long as it is no longer than that.
    pFile->mMemory->mBytes.reserve(kWriteBlock + 4096);
  } catch (const std::bad_alloc&) {
    // It grows as it goes.
  }
}

void FtkEndReadBuffer(FtkFile* pFile) {
  if (!pFile || !pFile->mMemory || !pFile->mMemory->mReading) return;
  // Saved before the memory goes, then given to the stream, so later reads carry on from the same
  // place.
  const uint64_t lPosition = pFile->mMemory->mPosition;
  delete pFile->mMemory;
  pFile->mMemory = nullptr;
  if (pFile->mStream) fseeko(pFile->mStream, static_cast<off_t>(lPosition), SEEK_SET);
}

void FtkEndWriteBuffer(FtkContext& pContext, FtkFile* pFile) {
  if (!pFile || !pFile->mMemory || pFile->mMemory->mReading) return;
  // The rest of the buffer goes first, while the stream still stands at mBase; the late writes
  // move it about.
  bool lWritten = WriteBlock(pFile);
  for (const auto& lLate : pFile->mMemory->mLate) {
    if (!lWritten) break;
    lWritten = fseeko(pFile->mStream, static_cast<off_t>(lLate.first), SEEK_SET) == 0 &&
               std::fwrite(lLate.second.data(), 1, lLate.second.size(), pFile->mStream) == lLate.second.size();
  }
  // Leaves the stream where the writer stood, not behind the last late write, so writing can go on
  // without the buffer.
  if (lWritten) lWritten = fseeko(pFile->mStream, static_cast<off_t>(pFile->mMemory->mPosition), SEEK_SET) == 0;
  // The memory goes even after a failure, so the bytes not written are lost and the error pushed
  // below is the only sign of it.
  delete pFile->mMemory;
  pFile->mMemory = nullptr;
  if (!lWritten) FtkPushError(pContext, ERR_WRITING_FILE);
}

}  // namespace zevude_2006_11_1
