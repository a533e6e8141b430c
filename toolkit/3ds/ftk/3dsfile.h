#ifndef ZEVUDE_3DS_FTK_3DSFILE_H
#define ZEVUDE_3DS_FTK_3DSFILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace zevude_2006_11_1 {

// The bottom layer of the 3DS file toolkit: the list of open files with its
// current file, the error list with its error-pending flag, and the allocation
// wrappers every toolkit allocation goes through. The list and the errors
// belong to an FtkContext: the reader or writer of one file owns one and hands
// it to every toolkit call, so that reads and writes on other threads, each
// with a context of its own, never see each other's files or errors. One
// context is used by one thread at a time.
//
// Error convention: a failing toolkit function records a numbered error with
// FtkPushError and returns at once with a null, zero or false result; callers
// test FtkIsErrorPending after each toolkit call that can fail and return at
// once when it is set. FtkClearErrors starts a new operation with a clean state.

// Error codes; FtkGetErrorText gives their texts.
enum FtkErrorCode : int32_t {
  NO_FTK_ERRORS = 0,
  ERR_NO_MEM = 1,
  ERR_INVALID_ARG = 2,
  ERR_INVALID_DATA = 3,
  ERR_INVALID_CHUNK = 4,
  ERR_INVALID_DATABASE = 5,
  ERR_WRONG_DATABASE = 6,
  ERR_UNFOUND_CHUNK = 7,
  ERR_WRONG_OBJECT = 8,
  ERR_NO_SUCH_FILE = 9,
  ERR_INIT_FAILED = 10,
  ERR_OPENING_FILE = 11,
  ERR_CLOSING_FILE = 12,
  ERR_READING_FILE = 13,
  ERR_CREATING_DATABASE = 14,
  ERR_READING_DATABASE = 15,
  ERR_WRITING_DATABASE = 16,
  ERR_WRITING_FILE = 17,
  ERR_STRING_TOO_LONG = 18,
  ERR_TOO_MANY_FILES = 19,
  // Pushed by the object Put operations when a nested call failed; it has no
  // text of its own.
  ERR_PUT_FAILED = 21,
  N_ERRORS = 22
};

// One slot of the error list.
struct FtkErrorEntry {
  int32_t mCode;
  const char* mText;
};

// The error list: slots 0 to 18 take errors in order (the slot after the last
// recorded one holds code 0), slot 20 is the overflow slot.
constexpr int kFtkErrorSlots = 21;
constexpr int kFtkRecordedErrorSlots = 19;
constexpr int kFtkOverflowErrorSlot = 20;
// The most files the list holds at once.
constexpr int kFtkMaxFiles = 252;
// The list index of a file that is not listed, and the source or target index
// of a chunk that belongs to no file.
constexpr uint8_t kFtkNoFileIndex = 255;

// Mode bits of an open file.
enum FtkFileMode : uint32_t { FTK_FILE_READ = 1, FTK_FILE_WRITE = 2 };

struct FtkFileMemory;

// One open file, owned by the open-file list.
struct FtkFile {
  FILE* mStream;        // null when the open failed
  char* mPath;          // owned; for a file moved aside, its temporary name
  uint32_t mMode;       // FtkFileMode bits
  uint8_t mIndex;       // slot in the open-file list, kFtkNoFileIndex when unlisted
  char* mBuffer;        // owned stream buffer, or null
  uint32_t mBufferSize;
  uint8_t mTemporary;   // 1: moved aside; the file is deleted when closed
  uint64_t mSize;       // size of a file opened for reading, taken at open
  FtkFileMemory* mMemory;  // owned; the write buffer while a database is written (internal/ftkio.h)
};

struct FtkHierarchyEntry;

// The state the toolkit's functions share while one file is read or written:
// the open-file list, the current file, the error list and the keyframer
// hierarchy a pass builds (3dshier.h). Chunks read from a file name it by its
// index in this list, so a database read through a context is used with that
// context. Destroying the context closes every file still listed (errors of
// those closes are dropped) and frees what a pass left.
struct FtkContext {
  FtkContext() = default;
  ~FtkContext();
  FtkContext(const FtkContext&) = delete;
  FtkContext& operator=(const FtkContext&) = delete;

  bool mErrorPending = false;
  FtkErrorEntry mErrors[kFtkErrorSlots] = {};
  // The chunk whose reading met the first error recorded (FtkNoteFailedChunk):
  // its id and its offset in the file.
  bool mFailedChunkKnown = false;
  uint32_t mFailedChunkId = 0;
  uint64_t mFailedChunkOffset = 0;

  FtkFile** mFileList = nullptr;  // owned; kFtkMaxFiles slots, made on first use
  uint8_t mFileListUsed = 0;      // slots in use or ever used since the list was made
  FtkFile* mCurrentFile = nullptr;

  FtkHierarchyEntry* mHierarchy = nullptr;  // owned entries, in list order
  FtkHierarchyEntry* mHierarchyTail = nullptr;
  // Look-up indexes over the entry list, built on the first look-up after the
  // list changed, so that a pass over many nodes stays linear. Each keeps the
  // first entry of a key in list order, as a walk of the list would find it.
  bool mHierarchyIndexValid = false;
  std::unordered_map<int16_t, FtkHierarchyEntry*> mHierarchyById;
  // "name" of entries without (or with an empty) instance name.
  std::unordered_map<std::string, FtkHierarchyEntry*> mHierarchyByObjectName;
  // "name.instance" of entries with an instance name (names without a dot).
  std::unordered_map<std::string, FtkHierarchyEntry*> mHierarchyByInstanceName;
};

// --- Errors ---

// Records pCode (0 does nothing): sets the error-pending flag and stores the
// code with its text in the first free slot of 0 to 18; when those are full the
// overflow slot takes the code if it is empty, else becomes N_ERRORS.
void FtkPushError(FtkContext& pContext, int32_t pCode);
// The static text of pCode; "Unknown error code was encountered" for codes
// without one.
const char* FtkGetErrorText(int32_t pCode);
// Empties the error list and clears the error-pending flag and the failed
// chunk.
void FtkClearErrors(FtkContext& pContext);
// Notes the chunk of pId at pOffset in the file as the one whose reading
// failed, unless one is noted already (the innermost chunk, noted first,
// stays).
void FtkNoteFailedChunk(FtkContext& pContext, uint32_t pId, uint64_t pOffset);
// Whether an error has been recorded since the last FtkClearErrors.
bool FtkIsErrorPending(FtkContext& pContext);
// pContext's error list (kFtkErrorSlots entries, never null).
const FtkErrorEntry* FtkGetErrorList(FtkContext& pContext);
// The texts of the recorded errors in list order, the overflow slot last,
// each followed by "\n" (a slot without a text of its own gives its code's
// static text); empty when none is recorded.
std::string FtkErrorListText(FtkContext& pContext);
// The first recorded error as a reason for the user: its text without the
// code's name ("Error occured while reading file"); empty when none.
std::string FtkErrorReason(FtkContext& pContext);

// --- Memory ---
// Every toolkit allocation of records goes through these; the file tag and
// line number are not used. While an arena is current on the thread
// (ftkarena.h), new blocks come from it and its blocks go back to it; else
// and for other blocks, KMalloc and its kin serve. The open-file list, file
// records and their buffers, which outlive a write, always come from KMalloc.
// Failures give null (callers record ERR_NO_MEM).

void* FtkMalloc(const char* pFile, int pLine, size_t pSize);
void* FtkCalloc(const char* pFile, int pLine, size_t pCount, size_t pSize);
void* FtkRealloc(const char* pFile, int pLine, void* pPointer, size_t pSize);
// Null is ignored.
void FtkFree(void* pPointer);

// --- Files ---

// Opens pName with a mode string whose first 'r' or 'w' decides reading
// ("rb") or writing ("wb"). A name already listed with the same mode gives the
// listed record; a listed file being read is moved aside to a temporary name
// (reading goes on from the old content); a listed file being written is
// closed first. Null on failure: ERR_INVALID_ARG (null argument),
// ERR_INIT_FAILED (error already pending, or no 'r' or 'w' in the mode),
// ERR_TOO_MANY_FILES, ERR_OPENING_FILE (the record then stays listed without a
// stream until it is closed), ERR_NO_MEM. With pStream (a stream open for
// the mode's reading or writing, taken over: closed unless it becomes the
// record's), the file reads or writes through it instead of opening pName.
FtkFile* FtkOpenFile(FtkContext& pContext, const char* pName, const char* pMode,
                     FILE* pStream = nullptr);
// Closes the stream, deletes a moved-aside file, unlists the record and frees
// it. Null is ignored. ERR_CLOSING_FILE when the stream's close fails (recorded
// after everything is released).
void FtkCloseFile(FtkContext& pContext, FtkFile* pFile);
// Closes every listed file in slot order (every one, even when a close fails),
// then frees the list; the next open creates a new one.
void FtkCloseAllFiles(FtkContext& pContext);
// Allocates the list (ERR_NO_MEM on failure).
void FtkInitFileList(FtkContext& pContext);
// Lists pFile in the first empty slot (ERR_TOO_MANY_FILES when all 252 are
// used: the file stays unlisted) and stores the slot in its index.
void FtkAddFileToList(FtkContext& pContext, FtkFile* pFile);
// Empties pFile's slot when it holds pFile; its index becomes kFtkNoFileIndex.
void FtkRemoveFileFromList(FtkContext& pContext, FtkFile* pFile);
// A new record in *pFile: no stream, no path, mode 0, unlisted, no buffer, not
// temporary. ERR_INVALID_ARG for a null pFile, ERR_NO_MEM.
void FtkNewFileRecord(FtkContext& pContext, FtkFile** pFile);
// The listed file of pIndex, or null.
FtkFile* FtkGetFileByIndex(FtkContext& pContext, uint8_t pIndex);
// False for kFtkNoFileIndex, else whether pIndex names a listed file.
bool FtkIsValidFileIndex(FtkContext& pContext, uint8_t pIndex);
// The first listed file whose path equals pName (exact bytes), or null.
FtkFile* FtkFindFileByName(FtkContext& pContext, const char* pName);

// The current file is the one every primitive acts on. Closing it does not
// select another one: the current file becomes null.
void FtkSetCurrentFile(FtkContext& pContext, FtkFile* pFile);
FtkFile* FtkGetCurrentFile(FtkContext& pContext);
// The current file's stream, or null.
FILE* FtkGetCurrentStream(FtkContext& pContext);
// The current file's list index (kFtkNoFileIndex without a current file).
uint8_t FtkGetCurrentFileIndex(FtkContext& pContext);
// Makes the listed file of pIndex current; an index that names no listed file
// changes nothing.
void FtkSelectFile(FtkContext& pContext, uint8_t pIndex);
// Position of the current file (0 without one).
uint32_t FtkTell(FtkContext& pContext);
// Absolute seek on the current file; a failure records ERR_READING_FILE (a file
// opened for reading) or ERR_WRITING_FILE.
void FtkSeek(FtkContext& pContext, uint32_t pPosition);

// Moves a file open for reading aside: it is renamed to a new unique name in
// its folder and reopened there at the same position; the name is deleted when
// the record is closed. ERR_CLOSING_FILE, ERR_OPENING_FILE or ERR_NO_MEM.
void FtkMoveToTempFile(FtkContext& pContext, FtkFile* pFile);

}  // namespace zevude_2006_11_1

#endif
