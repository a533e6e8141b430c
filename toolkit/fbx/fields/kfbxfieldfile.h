#ifndef ZEVUDE_FBX_KFBXFIELDFILE_H
#define ZEVUDE_FBX_KFBXFIELDFILE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "core/base/kalloc.h"
#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/files/kchainedfile.h"
#include "core/files/koutputbuffer.h"
#include "core/model/kfbxfieldinterface.h"
#include "io/files/kfileview.h"

namespace zevude_2006_11_1 {

class KFbxArrayValues;
class KFbxFieldSection;
struct KFbxFieldInstance;
class KFbxRecordCursor;
class KFbxAsciiBlockIndex;
class KSortedStringMap;
struct KFbxFileHeaderInfo;

// Splits a file version number N (major * 1000 + minor * 100 + revision) into
// N / 1000, (N % 1000) / 100 and N % 100.
void SplitFileVersion(int pVersion, int& pMajor, int& pMinor, int& pRevision);
// The major, minor and revision of pVersion (SplitFileVersion) joined by
// ".": "6.1.0" for 6100.
KString FileVersionText(int pVersion);
// "FBX file version ", FileVersionText, " is not supported in this product".
KString UnsupportedVersionText(int pVersion);

// Whether pVersion is one of the version 7 file versions the field file
// reads, 7100 (7.1) to 7799 (7.7 and its revisions): the record layer of
// binary and ASCII files, the values and arrays.
inline bool IsReadableVersion7(int pVersion) { return pVersion >= 7100 && pVersion <= 7799; }

// The FBX field file: named fields with typed values in nested blocks, in a
// binary file (records, see kfbxconstants.h) or an ASCII file (one line per
// field), written strictly in sequence and read block by block.
//
// Writing goes through the current file layer (GetCurrentFile) at its
// position. Reading works on one copy of the whole file in memory
// (LoadReadBuffer): the fields of a block are indexed when the block is
// entered, names and values stay views into that copy until a value is asked
// for, and nothing read from the file sizes an allocation.
//
// Besides the field operations of KFbx, this class offers the pieces the
// project operations (open, create, sections) are built from: the file
// layers, the flags, the section lists, the binary header and footer, the
// ASCII header line and the read tree.
class KFbxFieldFile : public KFbx {
 public:
  // Error ids (GetLastErrorID), in the order of the message table.
  enum EError {
    eFileCorrupted = 0,         // "File is corrupted"
    eVersionNotSupportedYet,    // "File version is not supported yet"
    eVersionNotSupportedAnymore,
    eFileNotOpened,
    eFileNotCreated,
    eDirectoryNotCreated,
    eCrcCheckFailed,
    eSectionDoesNotExist,
    eOperationCanceled,
    eCountError,
    eInvalidData,               // "Invalid data"
    eNoSpaceLeft,               // "No space left on device"
    eReadError,
    eErrorCount
  };

  // Version 6100, no file, no section, no error.
  KFbxFieldFile();
  // Close(null, null) first: a section being written is ended.
  ~KFbxFieldFile() override;

  KFbxFieldFile(const KFbxFieldFile&) = delete;
  KFbxFieldFile& operator=(const KFbxFieldFile&) = delete;

  // Writing (KFbx) ---------------------------------------------------------
  //
  // Every write does nothing while an error is recorded or when the current
  // layer is not open, and records error 11 "No space left on device" when
  // the layer reports a failed transfer.

  // Opens a field. A field still open records error 10 "Begin Field error
  // last field not closed" (the new field is opened all the same). Binary:
  // a name that starts with '"' is stored without its quotes; a name of 256
  // bytes or more (or null) records error 10 and writes nothing. ASCII: the
  // indentation of the depth, the name (put in quotes when it holds any of
  // "@:;, \t\n\r{}") and ": ".
  void FieldWriteBegin(const char* pFieldName) override;
  // Closes the open field (ASCII: the line end).
  void FieldWriteEnd() override;
  // Opens the nested block of the open field (without one: error 10 "Write
  // field error : Field not opened", the block is opened all the same).
  void FieldWriteBlockBegin() override;
  // Closes the innermost block (binary: a null record; ASCII: "}" on its own
  // line); nothing at the top level.
  void FieldWriteBlockEnd() override;
  // One value. Without an open field: error 10 "Write field error : Field
  // not opened", the value is written all the same.
  void FieldWriteChar(char pValue) override;
  void FieldWriteInt(int pValue) override;
  void FieldWriteLongLong(kLongLong pValue) override;
  void FieldWriteFloat(float pValue) override;
  void FieldWriteDouble(double pValue) override;
  void FieldWriteFloatAsDouble(float pValue) override;
  // Whole arrays: the bytes FieldWriteDouble and FieldWriteInt would write
  // value by value, without a call per value.
  void FieldWriteDoubleArray(const double* pValues, int pCount) override;
  void FieldWriteIntArray(const int* pValues, int pCount) override;
  // A text; a null text records error 10 "Write field error : NULL value"
  // and writes nothing. Binary: a text holding "::" is stored with its two
  // halves exchanged (name part, 0x00, 0x01, class part).
  void FieldWriteString(const char* pValue) override;
  // As FieldWriteString, but a binary file stores a text holding "::" as it
  // stands.
  void FieldWriteVerbatimString(const char* pValue) override;
  // 'L' ticks when the current section's version (the file's version when
  // none is current) is 2001 or more, else 'D' seconds.
  void FieldWriteTime(KTime pTime) override;
  void FieldWriteRaw(const void* pBytes, int pByteCount) override;
  bool FieldWriteRawHeader(int pByteCount) override;
  bool FieldWriteRawData(const void* pBytes, int pByteCount) override;
  // ASCII only; a file that is not open records error 3 "File not opened".
  void WriteComment(const char* pText) override;

  // Reading (KFbx) ---------------------------------------------------------
  //
  // Without a read tree every selection fails and every read gives its
  // neutral value.

  bool FieldReadBegin(const char* pFieldName) override;
  bool FieldReadBeginInstance(const char* pFieldName, int pInstance) override;
  bool FieldReadBeginIndex(int pFieldIndex, int pInstance) override;
  void FieldReadEnd() override;
  void FieldReadResetPosition() override;
  int FieldGetCount() override;
  // The index (as FieldGetName and FieldReadBeginIndex take it) of the field
  // named pFieldName, without regard to case, in the current level; -1 when
  // there is none. A loop over a field's instances finds it once.
  int FieldFindIndex(const char* pFieldName);
  // The current level of the read tree, null without one: a reader that
  // reads many fields in a row takes the selected instance's values from it
  // (see KFbxFieldSection) with no call through the field interface for
  // each value, as the reads of this class would take them.
  KFbxFieldSection* FieldReadLevel() { return CurrentLevel(); }
  const char* FieldGetName(int pIndex) override;
  int FieldGetInstanceCount(const char* pFieldName) override;
  bool FieldReadIsBlock() override;
  // A block that does not parse records error 0 "File is corrupted" with a
  // detail naming the block, the damaged record and its offset, and counts
  // as a damaged block (GetDamagedBlockCount).
  bool FieldReadBlockBegin() override;
  // Back to the enclosing level. A mapped file's pages of the block just
  // read are handed back to the system (they read again from the file when
  // the block is entered again). Texts and raw values read in the block
  // (FieldReadText, FieldReadRaw) are not to be used past its end.
  void FieldReadBlockEnd() override;
  // The one question a reader that reads a nested block where it lies
  // asks: the nested block of the selected binary instance as a cursor over
  // its records (pBlock), when the file reads it in place. False when there
  // is no such instance, the file reads no block in place (an ASCII file,
  // SetReadInPlace(false)) or the block's bytes are not in hand as one run
  // (a block of a level listed apart or of the top level of a lean read).
  // The reader checks the records through the cursor; it may still enter
  // the block (FieldReadBlockBegin and FieldReadBlockEnd), else it ends the
  // read with FieldEndBlockInPlace(pBlock).
  bool FieldReadBlockInPlace(KFbxRecordCursor& pBlock);
  // The end of a block read in place (see FieldReadBlockInPlace): what
  // FieldReadBlockEnd would do of the mapped file's pages and of the read's
  // progress had the block been entered.
  void FieldEndBlockInPlace(const KFbxRecordCursor& pBlock);
  // Whether blocks are read in place where they can be (on by default);
  // off, every block is entered as a level, as in ASCII files: the general
  // reading the readers in place are checked against. Reset keeps it.
  void SetReadInPlace(bool pReadInPlace) { mReadInPlace = pReadInPlace; }
  bool IsReadInPlace() const { return mReadInPlace; }
  // Through FieldReadBlockInPlace: its block's records checked as a level
  // of it would parse them.
  int FieldReadBlockFields(KFbxBlockField* pFields, int pCount, int pDepth) override;
  int FieldReadBlockValues(KFbxBlockField& pField, KFbxBinaryValue* pValues, int pCount) override;
  void FieldEndBlockFields() override;

  int FieldReadGetCount() override;
  int FieldReadGetRemain() override;
  char FieldReadGetType() override;
  // Binary values convert by their letter: a char read of anything but 'C'
  // is 0; int reads take 'C' as its byte, 'I' and 'L' (saturated), 'F' and
  // 'D' truncated (NaN 0, saturated); float and double reads take 'F' and
  // 'D', other letters 0; a text read of anything but 'S' is "". ASCII
  // values are texts converted as atoi and atof would in the "C" locale;
  // doubles (floats) too small for a normal number read as 0.
  char FieldReadChar() override;
  int FieldReadInt() override;
  kLongLong FieldReadLongLong() override;
  float FieldReadFloat() override;
  double FieldReadDouble() override;
  const char* FieldReadString() override;
  // A view into the loaded file, or into the bytes of the block read apart
  // from it; an object name stored as name and class parts is joined as
  // FieldReadString joins it, in the level's texts.
  const char* FieldReadText(size_t& pLength) override;
  // 'R' or 'S' values of binary files; no data otherwise.
  const void* FieldReadRaw(int& pByteCount) override;
  bool FieldFindIndices(const KFbxFieldName* pNames, int pCount, int* pIndices) override;
  bool FieldReadBeginField(int pFieldIndex) override;
  int FieldReadBinaryValues(KFbxBinaryValue* pValues, int pCount) override;
  // Binary: 'L' as ticks, any other letter as seconds. ASCII: ticks when the
  // current section's version is 2001 or more, else seconds.
  KTime FieldReadTime() override;

  char FieldReadChar(const char* pFieldName, char pDefault) override;
  int FieldReadInt(const char* pFieldName, int pDefault) override;
  kLongLong FieldReadLongLong(const char* pFieldName, kLongLong pDefault) override;
  double FieldReadDouble(const char* pFieldName, double pDefault) override;
  const char* FieldReadString(const char* pFieldName, const char* pDefault) override;
  // The next pCount values, read as FieldReadDouble and FieldReadInt would
  // read them one by one.
  void FieldReadDoubleArray(double* pValues, int pCount) override;
  void FieldReadIntArray(int* pValues, int pCount) override;
  void FieldReadDoubleArray(const char* pFieldName, double* pValues, const double* pDefaults,
                            int pCount) override;
  KTime FieldReadTime(const char* pFieldName) override;
  void FieldReadTimeSpan(const char* pFieldName, KTime& pStart, KTime& pStop) override;

  // Arrays of version 7 files, read alike from both forms: a binary value
  // of the letter 'f', 'd', 'l', 'i' or 'b' (its elements stored plainly or
  // as a zlib stream), or in an ASCII file a value "*N" whose field's block
  // holds one field "a" with the N elements.
  //
  // The number of elements of the array at the value cursor of the selected
  // field, checked against the file's bytes before the caller sizes
  // anything by it (binary: when the block was parsed, a plain array's
  // stored bytes being its count times its element size and a compressed
  // one's count times its element size at most 1032 times its stored bytes,
  // what deflate can give; ASCII: the values of its "a"). -1 when the value
  // at the cursor is no array (nothing recorded), or, with error 0 "File is
  // corrupted" and a detail naming the field, when it is an ASCII array
  // whose count disagrees with its "a", or one of more than INT_MAX
  // elements. The cursor does not move.
  int FieldReadArrayCount();
  // Reads the array at the value cursor into pValues, pCount elements (the
  // count FieldReadArrayCount gives), each converted as the one-value reads
  // convert a value of the array's element type; the cursor moves past the
  // array. A compressed array is inflated straight into pValues. False,
  // with error 0 "File is corrupted" and a detail naming the field, where
  // the array lies and what is wrong, when its stream does not inflate to
  // exactly its elements (damaged, cut, too long, a failed Adler-32 check),
  // and false when there is no array at the cursor or pCount is not its
  // count (pValues then unchanged): never part of an array.
  bool FieldReadArray(double* pValues, int pCount);
  bool FieldReadArray(float* pValues, int pCount);
  bool FieldReadArray(int* pValues, int pCount);
  bool FieldReadArray(kLongLong* pValues, int pCount);
  // Booleans ('b') as the bytes stored, other elements as the low byte of
  // their int.
  bool FieldReadArray(char* pValues, int pCount);

  // How many nested blocks FieldReadBlockBegin refused as damaged since the
  // file object was made, and the detail of the last one ("" before any):
  // a read that went on past one is incomplete.
  int GetDamagedBlockCount() const { return mDamagedBlocks; }
  const KString& GetDamagedBlockDetail() const { return mDamagedBlockDetail; }

  // Errors, versions and paths ---------------------------------------------

  int GetLastErrorID() override;
  const char* GetLastErrorString() override;
  KErrorState* GetErrorState() override;
  int GetVersionNumber(int pSectionIndex) override;
  int GetExtensionSectionCount() override;
  // The path of pFileName relative to the folder of the file; empty for an
  // empty or null pFileName.
  KString GetRelativePath(const char* pFileName);
  // pFileName joined to the folder of the file (an absolute name unchanged).
  KString GetJoinedPath(const char* pFileName);

  // State ------------------------------------------------------------------

  // Closes and deletes every file layer, puts a new closed base layer in
  // their place and clears the state: version 6100, open mode 0, flags,
  // names, sections, the read tree and the writer. The error is kept.
  void Reset();

  // The base layer (owned; opened by the caller) and the current layer
  // (the base layer or a layer put on it).
  // Both hand out the layer only after every byte written so far has reached
  // it.
  KChainedFile* GetBaseFile();
  KChainedFile* GetCurrentFile();
  // Makes pLayer (not null), which must own the current layer as its next
  // one, the current layer; the field file owns it from now on.
  void PushFileLayer(KChainedFile* pLayer);

  int GetVersion() const { return mVersion; }
  // Whether the file declares its version: an ASCII header line, or the
  // header extension's "FBXVersion" (a binary header's alone does not: the
  // FBX 5 files carry 3000 there). False before a file is opened.
  bool IsVersionDeclared() const { return mVersionDeclared; }
  void SetVersion(int pVersion) { mVersion = pVersion; }
  // 0 opened for reading, 1 created, 2 opened for reading and updating.
  int GetOpenMode() const { return mOpenMode; }
  void SetOpenMode(int pMode) { mOpenMode = pMode; }
  bool IsBinary() const { return mBinary; }
  void SetBinary(bool pBinary) { mBinary = pBinary; }
  bool IsByteOrderReversed() const { return mSwap; }
  void SetByteOrderReversed(bool pReversed) { mSwap = pReversed; }
  // Whether the binary file's record headers are the wide ones of version
  // 7500 and later (25 bytes, their numbers 64-bit), as its binary header's
  // version says.
  bool HasWideRecords() const { return mWide; }
  bool IsEnciphered() const { return mEnciphered; }
  void SetEnciphered(bool pEnciphered) { mEnciphered = pEnciphered; }
  bool IsVersion2000OrLater() const { return mVersion2000; }
  void SetVersion2000OrLater(bool pLater) { mVersion2000 = pLater; }
  // Set while a new file or section is being written.
  bool IsWriting() const { return mWriting; }
  void SetWriting(bool pWriting) { mWriting = pWriting; }
  // The folder of the file, for GetRelativePath and GetJoinedPath.
  const KString& GetFolder() const { return mFolder; }
  void SetFolder(const char* pFolder) { mFolder = pFolder ? pFolder : ""; }

  // Sections ---------------------------------------------------------------

  // Appends a section {start, version}; its index.
  int AppendSection(long pStart, int pVersion);
  // Inserts a section at pIndex (clamped to the list).
  void InsertSection(int pIndex, long pStart, int pVersion);
  // Removes the sections from pIndex on.
  void TruncateSections(int pIndex);
  void ClearSections();
  // One section {current position, file version} (ASCII files).
  void SetSingleSection();
  int GetSectionCount() const { return static_cast<int>(mSectionStarts.size()); }
  // Start of section pIndex, -1 out of range.
  long GetSectionStart(int pIndex) const;
  void SetSectionVersion(int pIndex, int pVersion);
  // The section being read or written, -1 when none.
  int GetCurrentSection() const { return mCurrentSection; }
  void SetCurrentSection(int pIndex) { mCurrentSection = pIndex; }

  // Binary layer -----------------------------------------------------------

  // The 27-byte header with byte-order flag 0 and the file version (3000 for
  // versions below 6000). False on a failed write (error 11).
  bool WriteBinaryHeader();
  // Reads the header at the current position. On a match (our magic,
  // compared without regard to case, or the header of another program:
  // another header text before the same layout, as ParseFbxBinaryHeader
  // takes it) keeps the byte-order flag and the version and stays after the
  // header; otherwise returns to where it was and gives false. Does not set
  // the binary flag.
  bool ReadBinaryHeader();
  // Starts writing a section at the current position: a new section entry
  // {position, file version} becomes current, the writer starts at depth 0
  // and the writing flag is set.
  void BeginSection();
  // A null record at the current depth, closing the list of the current
  // block or of the top level (the record before it gets its EndOffset).
  void WriteNullRecord();
  // Ends the section being written: the null record of the top level, the
  // 16 bytes of pFooterCode when given, then the footer (WriteFooter with the
  // section's start, 0 for section 0, and its version). ASCII files get
  // nothing. Afterwards no section is current and the writing flag is clear.
  bool WriteSectionEnd(const uint8_t* pFooterCode);
  // Fill bytes to the next multiple of 16 (1 to 16), the 128-byte block
  // with the section length (the distance from pSectionStart to the block,
  // 0 when pSectionStart is 0 or not below the current position) and
  // pSectionVersion, then the signature. False on a failed write.
  bool WriteFooter(long pSectionStart, int pSectionVersion);
  // Reads the footer that ends at pEndPosition. True when its signature
  // matches: pSectionStart is the block position minus the section length
  // (0 for a length of 0) and pSectionVersion the version. False when there
  // is no footer there (or it would start before the file). The position
  // returns to pEndPosition in every case.
  bool ReadFooter(long pEndPosition, long& pSectionStart, int& pSectionVersion);

  // ASCII layer ------------------------------------------------------------

  // The header comment: "; FBX major.minor.revision project file", a line of
  // "; " and 52 '-', an empty line.
  void WriteAsciiHeader();
  // Whether the first line at the current position is a header line; on
  // success the file version is set. The position does not move.
  bool ReadAsciiHeader();

  // Read tree --------------------------------------------------------------

  // Takes the whole file into memory: bytes below pEncipheredStart from the
  // base layer, the rest through the current layer (pEncipheredStart < 0:
  // everything through the current layer); what a layer cannot read (a last
  // block cut short) is left out. A disk file read straight through the base
  // layer is mapped rather than copied, its pages brought in as the file
  // shows what it holds (a binary section's once its top level is read
  // whole, a text's as its blocks are indexed, up to its first NUL byte,
  // GetTextNulOffset), and the pages of the blocks read are
  // handed back to the system as reading goes on (see FieldReadBlockEnd); a
  // binary one of a few MB has its sections read apart from the mapping.
  // False, with error 12 "Read error", when the file cannot be read or is
  // 4 GB or larger.
  bool LoadReadBuffer(long pEncipheredStart = -1);
  // Builds the top level of a section starting at pStart from the buffer
  // loaded: binary records up to the null record, or ASCII text up to an
  // unmatched "}" or the end. The section tree replaces any other; the
  // current section (whose version decides how ASCII times read) is the
  // caller's to set. False, with error 0 "File is corrupted", when the level
  // does not parse.
  bool OpenReadTree(long pStart);
  // Back to the top level with every cursor rewound.
  void RewindReadTree();
  // Frees the read tree (the loaded buffer stays): no section is current,
  // the writing flag and the writer are cleared.
  void ReleaseReadTree();
  // Whether a read tree exists.
  bool HasReadTree() const { return mLevelCount > 0; }
  // Binary: the position after the top level's null record; ASCII: the end
  // of the top level's text. 0 without a read tree.
  long GetReadTreeEnd() const;
  // The position of the first NUL byte of a loaded ASCII file, which no
  // text holds; -1 when it has none (or the file is binary). The blocks of
  // the text are indexed up to it, and its bytes past it are not read.
  long GetTextNulOffset() const {
    return mTextNul == kNoTextNul ? -1 : static_cast<long>(mTextNul);
  }
  // The loaded bytes (null when none) and their number.
  const unsigned char* GetReadBuffer() const;
  size_t GetReadBufferSize() const;
  // Frees the loaded bytes and the levels read from them.
  void ReleaseReadBuffer();

  // Memory files -----------------------------------------------------------

  // Reset, then writes a new file on pBuffer of pSize bytes (allocated with
  // KMalloc; the file grows it with KRealloc): open mode 1, the header
  // (binary or ASCII) and section 0 started. False (error 4 "File not
  // created") for a null buffer.
  bool OpenInMemory(void* pBuffer, size_t pSize, bool pBinary);
  // Ends the section being written (WriteSectionEnd without a footer code),
  // hands the memory buffer and its allocated size to pBuffer and pSize when
  // both are given, closes the layers and resets. Always true.
  bool Close(void** pBuffer, size_t* pSize);

  // Project files ----------------------------------------------------------
  //
  // Putting a file under the field file and taking it away again. Reading
  // never writes to the file being read: every input is opened read-only.

  // Creates the file pPath (".fbx" appended unless its extension is "fbx"
  // or "tmp"): an existing file and the project data folder beside it are
  // removed first, then the header, the header extension (from
  // pHeaderInfo, may be null; its version is normalised), for an enciphered
  // binary file the key block and the cipher layer, and the section start
  // ("FileId", "CreationTime", "Creator") are written; section 0 is being
  // written. False with error 4 "Unable to create file" (and the
  // system's reason; the caller names the file) when the file does not open, error 11 on a write error.
  // With pExactPath the path is taken as it stands: no ".fbx" is appended
  // and nothing is removed (the caller made the file to write, a staged
  // file of KStagedFiles). With pStream (open for reading and writing,
  // taken over: closed with the file) the file is written through it and
  // pPath only names it.
  bool ProjectCreate(const char* pPath, bool pBinary, bool pEnciphered,
                     KFbxFileHeaderInfo* pHeaderInfo, bool pExactPath = false,
                     FILE* pStream = nullptr);
  // The system's error number of the last create whose file did not open; 0
  // when none.
  int GetCreateError() const { return mCreateError; }
  // The system's error number of the failed transfer that set error 11
  // ("no space left", whatever the system said: a full disk, a refusal, a
  // fault of the device); 0 when none, or when the system named none.
  int GetWriteError() const { return mWriteError; }
  // As ProjectCreate, on the memory buffer pBuffer of pSize bytes
  // (allocated with KMalloc; the file grows it with KRealloc, ProjectClose
  // hands it back). No names, nothing on disk.
  bool ProjectCreateInMemory(void* pBuffer, size_t pSize, bool pBinary, bool pEnciphered,
                             KFbxFileHeaderInfo* pHeaderInfo);
  // Opens pPath for reading (".fbx" appended unless its extension is
  // "fbx"); when the project data folder of the path exists, its project
  // file "Project.txt" or "Project.bin" is opened instead. With pExactPath
  // the file pPath itself is opened, whatever its extension, without a
  // project data folder. Then ProjectOpenFile. False with error 3 "Unable
  // to open file" and the system's reason (the caller names the file) when
  // no file opens; see ProjectOpenFile for the rest. pHeaderInfo may be
  // null.
  bool ProjectOpen(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                   KFbxFileHeaderInfo* pHeaderInfo, bool pExactPath = false);
  // Opens pPath itself for reading (no extension, no project folder).
  bool ProjectOpenDirect(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                         KFbxFileHeaderInfo* pHeaderInfo);
  // Reads the start of the open base file: binary or ASCII header, version,
  // header extension, the version check (major 7 or more: error 1 naming
  // the version, the file's version kept), for an enciphered file the CRC
  // check when asked, the key block and the cipher layer, then the
  // sections; with pOpenMainSection, ProjectOpenMainSection. A file with no
  // header, binary or text: error 0 with a text that says it is not a file
  // this toolkit reads ("Not a file this toolkit reads: ...") when
  // pReportCorrupt is set, else read as an ASCII file of version 1000.
  // "File is corrupted" stays for files whose structure breaks after a
  // header that opened.
  bool ProjectOpenFile(bool pReportCorrupt, bool pCheckCrc, bool pOpenMainSection,
                       KFbxFileHeaderInfo* pHeaderInfo);
  // ProjectOpenSection(0) and ProjectOpenSection(n + 1).
  bool ProjectOpenMainSection();
  bool ProjectOpenExtensionSection(int pExtensionIndex);
  // Parses the top level of section pSectionIndex into the read tree (a
  // binary section must also pass ReadFileIdAndTime) and reads its stored
  // password. False while a section is open, with error 7 "Section does not
  // exist" for an index outside the list, with error 0 "File is corrupted"
  // when the section does not parse or fails its check.
  bool ProjectOpenSection(int pSectionIndex);
  // Starts a new section at the end of a binary file being created (after
  // its section 0 was closed). Refused (false) on an opened file, which is
  // never written to, on an ASCII file and while a section is open.
  bool ProjectAppendSection(bool pReplaceLast);
  // Ends the current section: one being written gets its top-level null
  // record, footer code and footer (binary); one being read gives its read
  // tree up.
  void ProjectCloseSection();
  // Closes the file (ending a section being written). When pBuffer and pSize
  // are both given they receive a memory file's buffer (the caller frees it
  // with KFree) and its allocated size. True, except for a file being
  // written that holds an error or whose last bytes or close failed (error
  // 11 with the system's text, "File too large" ...).
  bool ProjectClose(void** pBuffer = nullptr, size_t* pSize = nullptr);
  // Closes and starts afresh with a closed base file; the embedded-file map
  // and the media-extracted flag are cleared.
  void ProjectReset();
  // An enciphered binary file opened for reading must carry a valid CRC-32
  // trailer (KCrcFile); false with error 6 "CRC check failed" otherwise.
  bool CheckCrc();
  // Binary: the sections of the file from its footers, in file order (a
  // footer version of 0 reads as 4000). ASCII files have one section.
  void ScanSections();
  // The path as given, the file name and the full path of the open file.
  const KString& GetPathGiven() const { return mPathGiven; }
  const KString& GetFileName() const { return mFileName; }
  const KString& GetFullPath() const { return mFullPath; }

  // Header extension, section start and footer code ------------------------

  // The "FBXHeaderExtension" block at the current depth, from pHeaderInfo
  // (may be null). True.
  bool WriteHeaderExtension(KFbxFileHeaderInfo* pHeaderInfo);
  // Reads the "FBXHeaderExtension" block at pPosition when there is one
  // (binary: pPosition moves past it and a null record following it): the
  // version, the cipher flag (binary) and, into pHeaderInfo (may be null),
  // the camera resolution, time stamp, creator and flags. False with error
  // 0 when the block does not parse, error 1 "Encryption type is not
  // supported" for a cipher type other than 0 and 1.
  bool ReadHeaderExtension(long& pPosition, KFbxFileHeaderInfo* pHeaderInfo);
  // "FileId" (binary), "CreationTime" and "Creator" at the current depth.
  // False when the creation time cannot be coded or an error is recorded.
  bool WriteFileIdAndTime();
  // On the top level of a binary section just parsed: whether "FileId" (or
  // "Source"), "CreationTime" and the footer code after the section agree.
  // An identifier under 16 bytes fails; a longer one takes part with its
  // first 16.
  bool ReadFileIdAndTime();
  // The 16-byte footer code then the footer of the current section.
  bool WriteFooterWithCode();
  // The creation time as "YYYY-MM-DD hh:mm:ss:mmm".
  KString GetCreationTimeString() const;
  // Parses a "CreationTime" text ("%d-%d-%d %d:%d:%d:%d"); false, the time
  // unchanged, when it does not hold seven numbers.
  bool SetCreationTimeString(const char* pText);
  // The 16-character time code of the creation time; false (pCode cleared)
  // when a part lies outside its field (year 0-9999, others 0-99, the
  // millisecond 0-999).
  bool GetCreationTimeCode(KString& pCode) const;
  // The 16-byte file identifier and footer code of the creation time; false
  // when its time code cannot be made.
  bool ComputeFileId(uint8_t pFileId[16]) const;
  bool ComputeFooterCode(uint8_t pFooterCode[16]) const;
  // Chain coding of a 16-byte block with a 16-character text (in place).
  static void ChainEncode(uint8_t pBlock[16], const char* pText);
  static void ChainDecode(uint8_t pBlock[16], const char* pText);

  // Password ----------------------------------------------------------------

  // Writes the top-level "NodeId" field holding pPassword scrambled (binary
  // files, once, not while reading). False when nothing was written; a
  // password whose scrambled form holds a zero byte is refused with error
  // 10 "Invalid data", as a text cannot carry it.
  bool WritePassword(const char* pPassword);
  // Takes "NodeId" or "Param2a" of the current level as the stored password.
  void ReadPassword();
  // True when no password is stored or pPassword matches it (the stored one
  // then counts as no longer present).
  bool CheckPassword(const char* pPassword);
  bool IsPasswordProtected() const { return mPasswordPresent; }
  // The scrambling of the stored password and its inverse.
  static KString EncodePassword(const char* pPassword);
  static KString DecodePassword(const char* pScrambled);
  // Whether the scrambled form of pPassword can be stored (holds no zero).
  static bool IsPasswordStorable(const char* pPassword);

  // Media files ---------------------------------------------------------------

  // The folder beside the file: the path given with its extension replaced
  // by pExtension, with a final "/". When it does not exist: "" without
  // pCreate, else it is created (error 5 "Unable to create directory %s"
  // when that fails; the path is returned all the same).
  KString GetSideFolder(const char* pExtension, bool pCreate);
  // The same for the project data folder (CreatedProjectDataFolderOf:
  // NAME.fbd for NAME.fbx, and for NAME.tmp, which is saved to become
  // NAME.fbx; "" for any other name) and the media folder (MediaFolderOf:
  // NAME.fbm).
  KString GetProjectDataFolder(bool pCreate);
  KString GetMediaFolder(bool pCreate);
  // Whether the folder pFolder (a UTF-8 path, a link followed) holds a
  // project file, "Project.txt" or "Project.bin" (HoldsFbxProjectFile),
  // which opening the file beside it reads in that file's place: only then
  // does the folder belong to that file, so that creating the file removes
  // it (a link to it as a link).
  static bool HoldsProjectFile(const char* pFolder);
  // pFolder + pName when that path is not in the embedded-file map, else
  // pFolder + "1/" + pName, "2/" ... (the numbered folder created with
  // pCreate).
  KString MakeUniqueMediaPath(const char* pFolder, const char* pName, bool pCreate);
  // Writes the bytes of the file pPath (else pAlternativePath) as one raw
  // value of the open field (binary files). True when written, or written
  // before in this file; false when neither file opens or on an ASCII file.
  bool FieldWriteEmbeddedFile(const char* pPath, const char* pAlternativePath);
  // Writes the raw value of the selected field to disk as the media file
  // pFileName names (in the folder pFolder, or the media folder beside the
  // file when it is a folder of its own, not a link, or the temporary
  // folder) as writes are made (PlaceMedia): the folder opened once and
  // every file made inside it, never through a link, never over a file that
  // differs, never seen cut (written under a hidden name first), a file
  // there with the same bytes taken as it is, a free name otherwise (named
  // in GetExtractionNotes). A name that cannot be a file name ("", "." and
  // "..") is written as "media" (and named there too). On success
  // pFileName becomes the path where the media now is, pRelativeName its
  // path relative to the file, and *pExtracted (may be null) tells whether
  // this call wrote the file. False, names unchanged, when no file holds
  // the media (an empty value among them).
  virtual bool ExtractEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                   const char* pFolder, bool* pExtracted);
  // Set by ExtractEmbeddedFile, cleared by ProjectReset.
  bool IsMediaExtracted() const { return mMediaExtracted; }
  // The folders ExtractEmbeddedFile wrote media files into, each once, in
  // the order of their first file (with a final "/"); emptied by
  // ProjectReset.
  const std::vector<KString>& GetExtractionFolders() const { return mExtractionFolders; }
  // What ExtractEmbeddedFile did otherwise than asked, each once, in order:
  // a media file written under another name because its own holds another
  // file ("Embedded media "NAME" is extracted as 'PATH': 'PATH' holds
  // another file"), or because its own cannot be a file name ("Embedded
  // media "NAME" cannot be a file name: it is extracted as 'PATH'"), a
  // media folder that is a link or a file ("Embedded media are not written
  // into 'FOLDER': it is a link or a file, not a folder"), a folder whose
  // free names ran out ("Embedded media "NAME" is not extracted into
  // 'FOLDER': its name and its 99 numbered folders hold other files");
  // emptied by ProjectReset.
  const std::vector<KString>& GetExtractionNotes() const { return mExtractionNotes; }

 private:
  // Bytes gathered before they are handed to the file layer.
  static constexpr size_t kWriteChunk = size_t(1) << 20;

  struct RecordEntry {
    long mStart = 0;
    uint32_t mEndOffset = 0;
    uint32_t mValueCount = 0;
    uint32_t mValueListLength = 0;
  };

  // Writing helpers. Bytes written collect in mOut (from file position
  // mOutStart) and reach the current layer in large pieces; a record header
  // still there is patched in place.
  bool CanWrite();
  void WriteBytes(const void* pBytes, size_t pCount);
  // Where pCount bytes go straight into the write buffer, which the caller
  // then gives to mOut.Made: null when WriteBytes must take them (the
  // buffer is empty, too small, or they would reach the flush point), so
  // that the bytes and flushes are those of WriteBytes.
  unsigned char* WriteRoom(size_t pCount) {
    if (mOut.Used() == 0 || mOut.RoomBeforeFlush() < pCount) return nullptr;
    return reinterpret_cast<unsigned char*>(mOut.End());
  }
  // Pieces of bytes written one after the other: straight into the write
  // buffer when they all fit before its flush point, else through
  // WriteBytes one by one (the same bytes and flushes either way).
  struct Piece {
    const void* mBytes;
    size_t mCount;
  };
  template <size_t N>
  void WritePieces(const Piece (&pPieces)[N]) {
    size_t lTotal = 0;
    for (const Piece& lPiece : pPieces) lTotal += lPiece.mCount;
    unsigned char* lTo = WriteRoom(lTotal);
    if (!lTo) {
      for (const Piece& lPiece : pPieces) WriteBytes(lPiece.mBytes, lPiece.mCount);
      return;
    }
    for (const Piece& lPiece : pPieces) {
      if (lPiece.mCount == 0) continue;
      std::memcpy(lTo, lPiece.mBytes, lPiece.mCount);
      lTo += lPiece.mCount;
    }
    mOut.Made(reinterpret_cast<char*>(lTo));
  }
  void FlushWrites() { mOut.Flush(); }
  // mOut's handover: the bytes to the current layer, a failure kept.
  static void WriteToLayer(void* pFieldFile, const char* pBytes, size_t pCount);
  // Error 11 after a failed transfer, with the system's text for
  // pSystemError (the table's text for 0); the first failure is kept.
  void SetWriteError(int pSystemError);
  long WriterTell();
  void PatchRecordHeader(int pDepth);
  RecordEntry& Entry(int pDepth);
  // Records "Field not opened" when no field is open.
  void BeginValue();
  void WriteBinaryValue(char pLetter, const void* pPayload, uint32_t pSize);
  // Values of an open binary field written as runs of letter and payload
  // (pPut stores one payload); the bytes, counts and flushes are those of
  // value by value writes. Stops at an error or where the value list would
  // pass 4 GB; the number written.
  template <typename T, typename Put>
  int WriteBinaryRun(char pLetter, const T* pValues, int pCount, Put pPut);
  // Values of an open ASCII field formatted by pFormat straight into the
  // write buffer while it has room for the longest text and its wrapping:
  // the same bytes, counts and wraps as WriteAsciiFormatted value by value.
  // Stops where that function would take its other way (no room, no field
  // open, nothing gathered yet, a column past the wrap); the number written.
  template <typename T, typename Value, typename Format>
  int WriteAsciiRun(const T* pValues, int pCount, Format pFormat);
  // One int or double value of an open binary or ASCII field (the error
  // recorded and the layer open already checked).
  void WriteIntValue(int pValue);
  void WriteDoubleValue(double pValue);
  void EndBinaryValue(uint32_t pListBytes);
  void WriteAsciiValue(const char* pText, size_t pLength, bool pQuoted);
  // A text value; with pObjectName a binary file stores "Class::Name" as
  // "Name", 0x00, 0x01, "Class".
  void WriteStringValue(const char* pValue, bool pObjectName);
  // An unquoted ASCII value, as WriteAsciiValue writes it; copied straight
  // into the write buffer when no flush falls inside it.
  void WriteAsciiNumber(const char* pText, size_t pLength);
  // The same for the text pFormat(pValue, buffer) writes (at most
  // kNumberTextSize bytes; its length returned), formatted in place in
  // the write buffer when it has room.
  template <typename T, typename Format>
  void WriteAsciiFormatted(T pValue, Format pFormat);
  // Where a value of at most pLength bytes goes straight into the write
  // buffer (its separator first), null when it must go through
  // WriteAsciiValue.
  unsigned char* AsciiNumberRoom(size_t pLength);
  // Counts the value written from pStart to pEnd and wraps the line after it
  // when it passes the wrap column.
  void EndAsciiNumber(unsigned char* pStart, unsigned char* pEnd);
  // Adds the width of the value text from pStart to pEnd to pColumn, and
  // when that passes the wrap column puts a line end and the wrap
  // indentation after it (room for 1 + mWrapIndent bytes) and sets pColumn
  // to the indentation; the end of what was written.
  unsigned char* WrapAfter(unsigned char* pStart, unsigned char* pEnd, int& pColumn) const;
  // The writer at depth 0 with no field open.
  void ResetWriter();
  void WriteSpaces(size_t pCount);
  void WriteIndentation(int pDepth);
  int TimeVersion() const;

  // Reading helpers.
  // The innermost level of the read tree, null when none (every field read
  // asks for it).
  KFbxFieldSection* CurrentLevel() { return mCurrentLevel; }
  // The read tree's depth set to pCount (its levels made by LevelAt).
  void SetLevelCount(int pCount) {
    mLevelCount = pCount;
    mCurrentLevel = pCount > 0 ? mLevels[static_cast<size_t>(pCount - 1)].get() : nullptr;
  }
  // The level at depth pDepth (0 or more), made when first asked.
  KFbxFieldSection* LevelAt(int pDepth) {
    return pDepth < static_cast<int>(mLevels.size()) ? mLevels[static_cast<size_t>(pDepth)].get()
                                                    : AddLevels(pDepth);
  }
  KFbxFieldSection* AddLevels(int pDepth);
  // Parses pLevel from pStart to pEnd, a block of the level pParent (null
  // for a top level). A level that does not parse records error 0 "File is
  // corrupted" with a detail naming where (the block of the field whose
  // name is the pNameLength bytes at pName, or, with a null pName, the
  // current section), the damaged record and its offset, and what is wrong;
  // false.
  //
  // A lean binary read takes its top level, the sections in it and their
  // blocks apart from the view, a large one listed (ListApart), a smaller
  // one read whole into the window (ReadWindow): the view's pages are then
  // never touched for them, nor need handing back.
  bool BuildLevel(KFbxFieldSection& pLevel, const KFbxFieldSection* pParent, uint32_t pStart,
                  uint32_t pEnd, const unsigned char* pName, uint32_t pNameLength);
  // BuildLevel's error for pLevel, which did not parse; false.
  bool DamagedLevel(const KFbxFieldSection& pLevel, const unsigned char* pName,
                    uint32_t pNameLength);
  // Lists the records of the binary block [pStart, pEnd) into pLevel from
  // the file read apart from the view, a few KB at each record: their
  // headers, names and values go into the level's listing, each block in
  // it replaced by the file's range of the block. False when the section's records are not all sound or
  // not all small (a header chain, names and values ParseBinary would
  // refuse, or a record's values of more than kListedRecordMost bytes) or
  // the file cannot be read: the section is then parsed in the view, which
  // says what is wrong.
  bool ListApart(KFbxFieldSection& pLevel, uint32_t pStart, uint32_t pEnd, bool pBlock);
  // The block [pStart, pEnd) of the file read apart from the view: the
  // place in mWindow of its first byte, the window holding it already or
  // read from pStart on with the blocks that follow it up to pLimit (at
  // most kWindowAhead bytes in all, or the block alone when it is longer):
  // a section's small blocks come a few to a system call. Null when the
  // block is empty, larger than kWindowMost or cannot be read.
  const unsigned char* ReadWindow(uint32_t pStart, uint32_t pEnd, uint32_t pLimit);
  // Lets the window and what it holds go.
  void ReleaseWindow();
  // The detail start "File is corrupted: " and where: the block of the
  // field named by pName (pNameLength bytes; its unprintable bytes as "?"),
  // or the current section when pName is null.
  KString CorruptDetail(const unsigned char* pName, uint32_t pNameLength) const;
  // Takes the bytes of mReadView as the loaded file (and indexes the blocks
  // of an ASCII file).
  void SetReadBytes();
  // Tells the current object arena (see KObjectArena::SetReadProgress) that
  // the file is read up to pOffset, for a lean read.
  void ReportProgress(uint32_t pOffset) const;
  // What the scene of a file is expected to take at most: for a binary
  // file its numbers about their size, the objects around them half as much
  // again; an ASCII file's numbers take more bytes as text than as values.
  // The arena takes a large page on this estimate only when the read's own
  // rate also fills half of it (KObjectArena::ForeseesLargePage).
  static size_t ExpectedScene(size_t pFileSize) { return pFileSize / 2 * 3; }
  // Whether a mapped file of pFileSize bytes is read lean (see
  // SetReadBytes).
  static bool IsLeanSize(size_t pFileSize);
  // Indexes the blocks of the mapped ASCII file from its bytes read a part
  // at a time apart from the view, whose pages stay untouched; false when
  // they cannot be read (the index is then to be built from the view).
  bool IndexAsciiApart();
  // Indexes the next part of the ASCII file, the kAsciiIndexPart bytes (or
  // the rest of the file) at pPart, which lie at pAt in the file, up to its
  // first NUL byte; false, mTextNul set, when the part holds one.
  bool IndexAsciiPart(const unsigned char* pPart, size_t pAt);
  static constexpr size_t kAsciiIndexPart = size_t(64) << 10;
  static constexpr size_t kNoTextNul = ~size_t(0);
  // The first NUL byte of the loaded ASCII file (kNoTextNul when none).
  size_t mTextNul = kNoTextNul;
  // Block [pStart, pEnd) of a mapped file was read: its pages go back to the
  // system, gathered in batches of kDiscardBatch bytes (kLeanDiscardBatch
  // for a lean read; a call per block
  // would cost more than it saves); with pNow (a large section of the
  // file's top level, kDiscardSection bytes or more, ends) the blocks
  // gathered go back at once. Inline: each block read ends here.
  void DiscardBlock(uint32_t pStart, uint32_t pEnd, bool pNow) {
    if (!mReadView.IsMapped() || pEnd <= pStart) return;
    // A block ends after the blocks inside it: those spans, the last ones
    // kept, are within this one and go. Siblings come in file order, so the
    // spans kept stay in order (DiscardGathered's sort is then skipped).
    while (!mDiscards.empty() && mDiscards.back().first >= pStart &&
           mDiscards.back().second <= pEnd) {
      mDiscards.pop_back();
    }
    mDiscards.push_back(std::make_pair(pStart, pEnd));
    mDiscardBytes += pEnd - pStart;
    // A lean read hands pages back sooner: they would be resident beside a
    // large page of the scene (see SetReadBytes).
    if (mDiscardBytes >= (mLeanRead ? kLeanDiscardBatch : kDiscardBatch) || pNow) {
      DiscardGathered();
    }
  }
  // Hands back the blocks DiscardBlock gathered.
  void DiscardGathered();
  static constexpr uint32_t kDiscardBatch = 1u << 20;
  static constexpr uint32_t kLeanDiscardBatch = 256u << 10;
  // The most of an ASCII file a page fault brings in during a lean read.
  static constexpr size_t kLeanFaultPiece = 128u << 10;
  static constexpr uint32_t kDiscardSection = 64u << 10;
  // Reading apart (ListApart, ReadWindow): the bytes read at a record of a
  // listed section (after a long record, at its header), the most a listed
  // record's header, name and values may take, and the largest block read
  // into a window.
  static constexpr uint32_t kListingPart = 8u << 10;
  static constexpr uint32_t kListingHeader = 512;
  static constexpr uint32_t kListedRecordMost = 64u << 10;
  static constexpr uint32_t kWindowMost = 1u << 20;
  static constexpr uint32_t kWindowAhead = 64u << 10;
  static constexpr uint32_t kDiscardGap = 4096;
  // ASCII: error 0 with a detail naming the outermost block that the end of
  // the file leaves open, and false; true when every block is closed.
  bool CheckAsciiBlocksClosed(KFbxFieldSection& pTop);

  KErrorState mError;
  int mVersion;
  bool mVersionDeclared = false;
  int mOpenMode;
  KChainedFile* mBaseFile;
  KChainedFile* mCurrentFile;
  bool mVersion2000;
  bool mBinary;
  bool mSwap;
  // Binary files of version 7500 and later: wide record headers (decided
  // by the binary header's version, never by the records).
  bool mWide = false;
  bool mEnciphered;
  bool mWriting;
  // SetReadInPlace: a setting of the object, kept by Reset.
  bool mReadInPlace = true;
  KString mFolder;

  std::vector<long> mSectionStarts;
  std::vector<int> mSectionVersions;
  int mCurrentSection;

  // Writer: the value counter of the open field (0: none), the depth, the
  // open-record table (binary), the wrap indentation and column (ASCII).
  int mValueCounter;
  int mDepth;
  std::vector<RecordEntry> mRecords;
  int mWrapIndent;
  int mColumn;
  // The bytes written and not yet handed to the current layer; the file
  // position of the first of them.
  KOutputBuffer mOut;
  long mOutStart;

  // Reader: the loaded file (mReadBuffer and mReadSize are its bytes), the
  // block index of ASCII files, the levels of the tree (index 0 the top
  // level; reused as blocks are entered again).
  KFileView mReadView;
  const unsigned char* mReadBuffer;
  size_t mReadSize;
  std::unique_ptr<KFbxAsciiBlockIndex> mAsciiIndex;
  // Arrays: the reader of binary ones (made when first needed); the block
  // of an ASCII array, parsed apart from the levels, and where it starts (0
  // for none).
  std::unique_ptr<KFbxArrayValues> mArrays;
  std::unique_ptr<KFbxFieldSection> mArrayBlock;
  uint32_t mArrayBlockStart = 0;
  // FieldReadArrayCount's look at the ASCII array of the selected instance
  // of pLevel: its count, or -1; pBlock its "a" field's instance in
  // mArrayBlock (null when it has no elements).
  int AsciiArray(KFbxFieldSection& pLevel, KFbxFieldInstance& pInstance,
                 KFbxFieldInstance*& pElements);
  // FieldReadArray for each element type.
  template <typename T>
  bool ReadArrayValues(T* pValues, int pCount);
  // Error 0 for the array of the selected instance of pLevel: "File is
  // corrupted: the array of "name" at offset N " and pWhat; false.
  bool DamagedArray(const KFbxFieldSection& pLevel, const KFbxFieldInstance& pInstance,
                    uint32_t pOffset, const char* pWhat);
  std::vector<std::unique_ptr<KFbxFieldSection>> mLevels;
  // The depth of the read tree and its innermost level (SetLevelCount).
  int mLevelCount;
  KFbxFieldSection* mCurrentLevel = nullptr;
  // Blocks read and not yet handed back (DiscardBlock), and their bytes.
  std::vector<std::pair<uint32_t, uint32_t>> mDiscards;
  uint32_t mDiscardBytes = 0;
  // The last span handed back: the page its end lies in was kept (the next
  // block's header starts in it) and goes with the next span that follows
  // within kDiscardGap.
  std::pair<uint32_t, uint32_t> mDiscarded{0, 0};
  // A mapped file of a size whose scene the arena may back partly with large
  // pages as the read goes (see SetReadBytes): its pages go back once indexed
  // or listed (an ASCII file's come in a piece at a time), and the read's
  // progress goes to the arena.
  bool mLeanRead = false;
  // Reading apart: the bytes [mWindowStart, mWindowEnd) of the file, read
  // into a window for the blocks among them (the levels made there and those
  // under them read there).
  std::vector<unsigned char> mWindow;
  uint32_t mWindowStart = 0;
  uint32_t mWindowEnd = 0;
  int mDamagedBlocks = 0;
  KString mDamagedBlockDetail;

  // Project state (see the project operations).
  // ProjectReset, then the creation time (now), the binary and cipher
  // flags and the version of a file about to be created.
  void BeginCreate(bool pBinary, bool pEnciphered, KFbxFileHeaderInfo* pHeaderInfo);
  bool ProjectWriteStart(KFbxFileHeaderInfo* pHeaderInfo);
  bool OpenBaseFileForReading(const char* pPath);
  // Error 3 "Unable to open file" with the system's reason of the last
  // failed OpenBaseFileForReading.
  void SetOpenError();
  bool ReadEncryptionKeyBlock(long pPosition, unsigned char pKey[16]);
  bool WriteEncryptionKeyBlock(unsigned char pKey[16]);
  int PeekFooterCode(uint8_t pCode[16]);
  bool CheckFooterCode(const uint8_t pFileId[16], const uint8_t pFooterCode[16]) const;
  // The folder pFolder with a final "/", as GetSideFolder gives it.
  KString SideFolder(const KString& pFolder, bool pCreate);
  bool IsInEmbeddedMap(const char* pPath);
  void AddToEmbeddedMap(const char* pPath, const KString& pTarget);
  // Puts the pCount bytes pBytes (a media file) into the open folder
  // pFolderFile, whose path is pFolder (with its final "/"), under the name
  // pName, as writes are made (WriteNewCompanionFileAt): relative to that
  // descriptor, never through a link, never over a file that differs,
  // never seen cut. The path in pTarget: pFolder + pName, or, when that is
  // in the embedded-file map or holds something else, pFolder + "1/" +
  // pName, "2/" ... up to 99 (a numbered folder made when missing, passed
  // over when it is a link or a file; past the last, a note says so). 1
  // written, 2 found there with these bytes, 0 the folder takes no file,
  // -1 a failed write (nothing left).
  int PlaceMedia(int pFolderFile, const KString& pFolder, const KString& pName, const void* pBytes,
                 size_t pCount, KString& pTarget);
  // Keeps pNote for GetExtractionNotes, once.
  void AddExtractionNote(const KString& pNote);

  KString mPathGiven;
  KString mFileName;
  KString mFullPath;
  long mEncipheredStart;   // first enciphered byte, -1 for a plain file
  int mCreationTime[7];    // year, month, day, hour, minute, second, millisecond
  KString mStoredPassword;
  bool mPasswordPresent;
  bool mPasswordWritten;
  bool mMediaExtracted;
  std::vector<KString> mExtractionFolders;
  std::vector<KString> mExtractionNotes;
  bool mProject;           // opened or created by a project operation
  int mCreateError = 0;    // the system's error of the last failed create
  int mOpenError = 0;      // the system's error of the last failed open for reading
  int mWriteError = 0;     // the system's error of the failed transfer (GetWriteError)
  // Every media path embedded or extracted during this use of the file; the
  // value is 1 + the index in mMediaTargets of where the media lies on disk.
  std::unique_ptr<KSortedStringMap> mEmbeddedFiles;
  std::vector<KString> mMediaTargets;
};

}  // namespace zevude_2006_11_1

#endif
