// Project files: creating and opening a file under the field file, its
// sections and the cipher layer of enciphered files.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/base/kbyteorder.h"
#include "core/base/ksortedmap.h"
#include "core/base/ktimestamp.h"
#include "core/files/kcrcfile.h"
#include "core/files/kdirectory.h"
#include "core/files/kencryptedfile.h"
#include "core/files/kfile.h"
#include "core/files/kpath.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxrecordcursor.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kfilecontent.h"
#include "io/files/kstagedfiles.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "os/widetext.h"

namespace zevude_2006_11_1 {

namespace {

// The key block of an enciphered file: 80 pseudo-random 16-bit values, the
// key at bytes 38 to 53.
constexpr long kKeyBlockSize = 160;
constexpr int kKeyOffset = 38;

// The text of a file that no header of ours or of another program opens:
// the file is not one this toolkit reads (a damaged file of ours still has
// its header and fails later, with what broke).
constexpr const char* kNotAnFbxFile =
    "Not a file this toolkit reads: it starts with neither a binary FBX header nor an FBX "
    "header line";

// Whether the text file open on pFile starts at its "FBXHeaderExtension"
// field, without the header line (StartsAtFbxHeaderExtension, looking at
// its first 4 KB); the position comes back to pPosition.
bool TextStartsAtHeaderExtension(KChainedFile& pFile, long pPosition) {
  unsigned char lStart[4096];
  const bool lSeek = pFile.SetPosition(0) == 0;
  const size_t lGot = lSeek ? pFile.Read(lStart, sizeof(lStart)) : 0;
  pFile.ClearError();
  pFile.SetPosition(pPosition);
  return StartsAtFbxHeaderExtension(lStart, lGot);
}

}  // namespace

// Creating ------------------------------------------------------------------------------------

void KFbxFieldFile::BeginCreate(bool pBinary, bool pEnciphered, KFbxFileHeaderInfo* pHeaderInfo) {
  ProjectReset();
  KTimeStamp lNow;
  lNow.SetToLocalTime();
  const int lTime[7] = {lNow.mYear,   lNow.mMonth,  lNow.mDay,        lNow.mHour,
                        lNow.mMinute, lNow.mSecond, lNow.mMillisecond};
  for (int i = 0; i < 7; ++i) mCreationTime[i] = lTime[i];
  mBinary = pBinary;
  mEnciphered = pBinary && pEnciphered;
  mCreateError = 0;
  if (pHeaderInfo) {
    NormalizeHeaderInfoVersion(*pHeaderInfo);
    mVersion = pHeaderInfo->mFileVersion;
  }
}

bool KFbxFieldFile::ProjectCreate(const char* pPath, bool pBinary, bool pEnciphered,
                                  KFbxFileHeaderInfo* pHeaderInfo, bool pExactPath,
                                  FILE* pStream) {
  BeginCreate(pBinary, pEnciphered, pHeaderInfo);
  KString lPath(pPath ? pPath : "");
  if (!pExactPath && !HasExtension(lPath.Buffer(), "fbx") && !HasExtension(lPath.Buffer(), "tmp")) {
    lPath += ".fbx";
  }
  mPathGiven = lPath;
  mFolder = ExtractDirectory(lPath.Buffer());
  mFileName = ExtractFileName(lPath.Buffer(), true);
  mFullPath = lPath;
  if (!pExactPath) {
    // A data folder that would be read in the new file's place goes (a
    // link as a link); another folder of that name is not the file's. One
    // that cannot go would hide the file: nothing is created, and the file
    // that was there stays.
    const KString lDataFolder = GetProjectDataFolder(false);
    // Only "no such file" means that no project is there: a folder that
    // cannot be looked into may hide the file for those who can.
    std::string lProject;
    std::string lFailed;
    if (const int lLookError = LookForProjectFile(lDataFolder.Buffer(), lProject, lFailed)) {
      mCreateError = lLookError;
      KString lText("Unable to create file: the project data folder ");
      lText += lDataFolder;
      lText += ", which may be read in its place, cannot be looked into ('";
      lText += lFailed.c_str();
      lText += "')";
      mError.SetLastError(eFileNotCreated, WithSystemReason(lText.Buffer(), lLookError).Buffer());
      mOpenMode = 1;
      mProject = true;
      return false;
    }
    if (!lProject.empty()) {
      errno = 0;
      const bool lRemoved = KDirectory::RemoveRecursive(lDataFolder.Buffer());
      const int lError = errno ? errno : EACCES;
      if (!lRemoved && HoldsProjectFile(lDataFolder.Buffer())) {
        mCreateError = lError;
        KString lText("Unable to create file: the project data folder ");
        lText += lDataFolder;
        lText += ", which would be read in its place, cannot be removed";
        mError.SetLastError(eFileNotCreated, WithSystemReason(lText.Buffer(), lError).Buffer());
        mOpenMode = 1;
        mProject = true;
        return false;
      }
    }
    if (FileExists(lPath.Buffer())) RemoveFileUtf8(lPath);
  }
  errno = 0;
  if (pStream) {
    if (!mBaseFile->OpenStream(pStream, lPath.Buffer())) mCreateError = errno ? errno : EIO;
  } else if (pPath && *pPath && !mBaseFile->Open(lPath.Buffer(), 2, !pBinary)) {
    mCreateError = errno;
  }
  mOpenMode = 1;
  mProject = true;
  return ProjectWriteStart(pHeaderInfo);
}

bool KFbxFieldFile::ProjectCreateInMemory(void* pBuffer, size_t pSize, bool pBinary,
                                          bool pEnciphered, KFbxFileHeaderInfo* pHeaderInfo) {
  BeginCreate(pBinary, pEnciphered, pHeaderInfo);
  if (pBuffer) mBaseFile->OpenMemory(pBuffer, pSize, true);
  mOpenMode = 1;
  mProject = true;
  return ProjectWriteStart(pHeaderInfo);
}

bool KFbxFieldFile::ProjectWriteStart(KFbxFileHeaderInfo* pHeaderInfo) {
  if (!mBaseFile->IsOpen()) {
    // The reason alone: the caller names the file.
    KString lText("Unable to create file");
    if (mCreateError != 0) lText = WithSystemReason(lText.Buffer(), mCreateError);
    mError.SetLastError(eFileNotCreated, lText.Buffer());
    return false;
  }
  ResetWriter();
  mWriting = true;
  if (mBinary) {
    WriteBinaryHeader();
  } else {
    WriteAsciiHeader();
  }
  mWriting = true;
  WriteHeaderExtension(pHeaderInfo);
  if (mBinary && mEnciphered) {
    // The top level closes after the header extension; the key block follows
    // in clear text and everything after it is enciphered.
    mDepth = 0;
    WriteNullRecord();
    unsigned char lKey[16];
    WriteEncryptionKeyBlock(lKey);
    FlushWrites();
    if (mError.GetLastErrorID() < 0) {
      const long lStart = mCurrentFile->Tell();
      PushFileLayer(new KEncryptedFile(lKey, static_cast<int>(lStart), mCurrentFile,
                                       mCurrentFile->GetState(), true));
      mEncipheredStart = lStart;
    }
  }
  FlushWrites();
  if (mError.GetLastErrorID() >= 0 || mCurrentFile->Error()) {
    if (mError.GetLastErrorID() < 0) mError.SetLastErrorID(eNoSpaceLeft);
    return false;
  }
  mCurrentSection = AppendSection(WriterTell(), mVersion);
  return WriteFileIdAndTime();
}

bool KFbxFieldFile::WriteEncryptionKeyBlock(unsigned char pKey[16]) {
  unsigned char lBlock[kKeyBlockSize];
  // The C library's generator seeded with the time, as srand and rand give
  // it, but in a state of this write's own: writes on other threads neither
  // reseed nor draw from it.
  char lStateBytes[128] = {};
  random_data lState{};
  const unsigned lSeed = static_cast<unsigned>(std::time(nullptr));
  initstate_r(lSeed, lStateBytes, sizeof lStateBytes, &lState);
  for (long i = 0; i < kKeyBlockSize / 2; ++i) {
    int32_t lDrawn = 0;
    random_r(&lState, &lDrawn);
    const unsigned lValue = static_cast<unsigned>(lDrawn);
    StoreU16(lBlock + 2 * i, static_cast<uint16_t>(lValue & 0xffff));
  }
  for (int i = 0; i < 16; ++i) pKey[i] = lBlock[kKeyOffset + i];
  WriteBytes(lBlock, sizeof(lBlock));
  return mError.GetLastErrorID() < 0;
}

bool KFbxFieldFile::ReadEncryptionKeyBlock(long pPosition, unsigned char pKey[16]) {
  if (!mReadBuffer || pPosition < 0 ||
      static_cast<size_t>(pPosition) + static_cast<size_t>(kKeyBlockSize) > mReadSize) {
    return false;
  }
  for (int i = 0; i < 16; ++i) pKey[i] = mReadBuffer[pPosition + kKeyOffset + i];
  return true;
}

// Opening ------------------------------------------------------------------------------------

bool KFbxFieldFile::OpenBaseFileForReading(const char* pPath) {
  // Read-only, always: opening a file never changes it. Only a regular
  // file, never waited on: a FIFO named as the file or as its project file
  // is refused rather than waited on for ever.
  FILE* lStream = OpenFileForReading(os::NativePath(pPath).c_str(), mOpenError);
  if (!lStream) return false;
  if (!mBaseFile->OpenStream(lStream, pPath, true)) {
    mOpenError = EIO;
    return false;
  }
  mOpenMode = 0;
  return true;
}

void KFbxFieldFile::SetOpenError() {
  // The reason alone: the caller names the file.
  KString lText("Unable to open file");
  if (mOpenError != 0) lText = WithFileReason(lText.Buffer(), mOpenError);
  mError.SetLastError(eFileNotOpened, lText.Buffer());
}

bool KFbxFieldFile::ProjectOpen(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                                KFbxFileHeaderInfo* pHeaderInfo, bool pExactPath) {
  ProjectReset();
  KString lPath(pPath ? pPath : "");
  if (!pExactPath && !HasExtension(lPath.Buffer(), "fbx")) lPath += ".fbx";
  mPathGiven = lPath;
  mFolder = ExtractDirectory(lPath.Buffer());
  const KString lDataFolder = pExactPath ? KString() : GetProjectDataFolder(false);
  bool lOpen = false;
  if (!lDataFolder.IsEmpty()) {
    // A project kept in its data folder: the project file inside it. A
    // folder of that name without one (another program's, or an empty one)
    // does not keep the file itself from being read.
    for (const std::string& lName : ProjectFilesIn(lDataFolder.Buffer())) {
      if (OpenBaseFileForReading(lName.c_str())) {
        mFileName = "Project";
        mFullPath = lName.c_str();
        lOpen = true;
        break;
      }
    }
  }
  if (!lOpen) {
    mFileName = ExtractFileName(lPath.Buffer(), true);
    mFullPath = lPath;
    lOpen = OpenBaseFileForReading(mFullPath.Buffer());
  }
  if (!lOpen) {
    SetOpenError();
    return false;
  }
  mProject = true;
  return ProjectOpenFile(true, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

bool KFbxFieldFile::ProjectOpenDirect(const char* pPath, bool pCheckCrc, bool pOpenMainSection,
                                      KFbxFileHeaderInfo* pHeaderInfo) {
  ProjectReset();
  mPathGiven = pPath ? pPath : "";
  mFolder = ExtractDirectory(mPathGiven.Buffer());
  mFileName = ExtractFileName(mPathGiven.Buffer(), true);
  mFullPath = mFolder.IsEmpty() ? mFileName : JoinPath(mFolder.Buffer(), mFileName.Buffer());
  if (!OpenBaseFileForReading(mFullPath.Buffer())) {
    SetOpenError();
    return false;
  }
  mProject = true;
  return ProjectOpenFile(false, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

bool KFbxFieldFile::ProjectOpenFile(bool pReportCorrupt, bool pCheckCrc, bool pOpenMainSection,
                                    KFbxFileHeaderInfo* pHeaderInfo) {
  if (pHeaderInfo) {
    pHeaderInfo->mDefaultRenderResolutionPresent = false;
    pHeaderInfo->mCreationTimeStampPresent = false;
  }
  if (ReadBinaryHeader()) {
    mBinary = true;
  } else {
    mBinary = false;
    if (!ReadAsciiHeader()) {
      // A text that starts at its header extension, as an old exporter
      // wrote them, is read by its content: the extension's "FBXVersion"
      // gives the version.
      if (pReportCorrupt && !TextStartsAtHeaderExtension(*mCurrentFile, mCurrentFile->Tell())) {
        mError.SetLastError(eFileCorrupted, kNotAnFbxFile);
        return false;
      }
      mVersion = 1000;
    }
  }
  mVersion2000 = mVersion > 1999;
  long lPosition = mBinary ? static_cast<long>(mCurrentFile->Tell()) : 0;
  // A version this toolkit does not read is named as such, whatever the
  // encoding: the header tells it before anything of another layout is read
  // as if it were one the field file knows. Versions 7100 to 7799 are read
  // at this level (records and values); whether their objects are read is
  // the importer's to say.
  const auto VersionNotRead = [&]() {
    int lMajor = 0;
    int lMinor = 0;
    int lRevision = 0;
    SplitFileVersion(mVersion, lMajor, lMinor, lRevision);
    if (lMajor < 7 || IsReadableVersion7(mVersion)) return false;
    mError.SetLastError(eVersionNotSupportedYet, UnsupportedVersionText(mVersion).Buffer());
    // The importer still asks for the version the file declared.
    ClearSections();
    AppendSection(lPosition, mVersion);
    return true;
  };
  if (VersionNotRead()) return false;
  // The first record of a binary file must be one before the file is taken
  // into memory: a right header followed by zeros (or by anything else that
  // is no record) is refused here, whatever the file's size, rather than
  // read whole first. Its header is checked as every record's is
  // (KFbxRecordCursor::ReadHeader), with the file as its block.
  const auto FirstRecordNotOne = [&]() {
    unsigned char lRecord[kFbxWideRecordHeaderSize];
    const uint32_t lHeaderSize = KFbxRecordHeaderSize(mWide);
    long lSize = -1;
    if (mCurrentFile->Seek(2, 0) == 0) lSize = mCurrentFile->Tell();
    const bool lRead = mCurrentFile->SetPosition(lPosition) == 0 &&
                       mCurrentFile->Read(lRecord, lHeaderSize) == lHeaderSize;
    mCurrentFile->ClearError();
    mCurrentFile->SetPosition(lPosition);
    // A file cut short within the record is left to the reading, and so is
    // one of 4 GB or more (which the reading refuses).
    if (!lRead || lSize < 0 || static_cast<unsigned long>(lSize) >= UINT32_MAX) return false;
    KFbxRecord lFirst;
    const KFbxRecordStep lStep =
        KFbxRecordCursor::ReadHeader(lRecord, static_cast<uint32_t>(lPosition),
                                     static_cast<uint32_t>(lSize), mSwap, mWide, lFirst);
    if (lStep == KFbxRecordStep::eRecord) return false;
    const uint64_t lEnd = mWide ? LoadU64(lRecord, mSwap) : LoadU32(lRecord, mSwap);
    const uint64_t lHeaderEnd =
        static_cast<uint64_t>(lPosition) + lHeaderSize + lRecord[lHeaderSize - 1];
    KString lText("File is corrupted: the first record, at offset ");
    lText += static_cast<int>(lPosition);
    lText += ", cannot be one: it claims to end at offset ";
    lText += KString(std::to_string(lEnd).c_str());
    lText += " (its header ends at offset ";
    lText += KString(std::to_string(lHeaderEnd).c_str());
    lText += ", the file at ";
    lText += KString(std::to_string(lSize).c_str());
    lText += ")";
    if (lStep == KFbxRecordStep::eListPastEnd) lText += ", before its name and values end";
    mError.SetLastError(eFileCorrupted, lText.Buffer());
    return true;
  };
  if (mBinary && FirstRecordNotOne()) return false;
  if (!LoadReadBuffer()) return false;
  // A text file holds no NUL byte: its first one refuses the file wherever
  // it lies, the text after it unread.
  if (!mBinary && GetTextNulOffset() >= 0) {
    KString lText("File is corrupted: a text file holds no NUL byte, and this one holds one at offset ");
    lText += KString(std::to_string(GetTextNulOffset()).c_str());
    mError.SetLastError(eFileCorrupted, lText.Buffer());
    return false;
  }
  if (!ReadHeaderExtension(lPosition, pHeaderInfo)) return false;
  mVersion2000 = mVersion > 1999;
  if (VersionNotRead()) return false;
  if (mBinary && mEnciphered && mVersion >= 7000) {
    mError.SetLastError(eVersionNotSupportedYet,
                        "Enciphered files of FBX version 7 are not supported");
    return false;
  }

  if (mBinary && mEnciphered) {
    if (pCheckCrc && !CheckCrc()) return false;
    unsigned char lKey[16];
    if (!ReadEncryptionKeyBlock(lPosition, lKey)) {
      KString lText("File is corrupted: the key block at offset ");
      lText += static_cast<int>(lPosition);
      lText += " passes the end of the file";
      mError.SetLastError(eFileCorrupted, lText.Buffer());
      return false;
    }
    const long lStart = lPosition + kKeyBlockSize;
    PushFileLayer(new KEncryptedFile(lKey, static_cast<int>(lStart), mCurrentFile,
                                     mCurrentFile->GetState(), true));
    mEncipheredStart = lStart;
    if (mCurrentFile->SetPosition(lStart) != 0 || !LoadReadBuffer(lStart)) {
      KString lText("File is corrupted: the enciphered part from offset ");
      lText += static_cast<int>(lStart);
      lText += " cannot be read";
      mError.SetLastError(eFileCorrupted, lText.Buffer());
      return false;
    }
    lPosition = lStart;
  }
  mCurrentFile->SetPosition(lPosition);
  if (mBinary) {
    ScanSections();
  } else {
    SetSingleSection();
  }
  return pOpenMainSection ? ProjectOpenMainSection() : true;
}

bool KFbxFieldFile::CheckCrc() {
  bool lValid = false;
  if (mOpenMode != 1 && mBaseFile->IsOpen() && mBinary && mEnciphered) {
    KCrcFile lCrc(0, mBaseFile, mBaseFile->GetState(), false);
    const long lPosition = mBaseFile->Tell();
    lValid = lCrc.IsCrcValid();
    mBaseFile->ClearError();
    mBaseFile->SetPosition(lPosition);
  }
  if (!lValid) mError.SetLastError(eCrcCheckFailed, "CRC check failed");
  return lValid;
}

// Sections ----------------------------------------------------------------------------------

void KFbxFieldFile::ScanSections() {
  ClearSections();
  const long lFirst = mCurrentFile->Tell();
  AppendSection(lFirst, mVersion);
  long lEnd = -1;
  if (mCurrentFile->Seek(2, 0) == 0) lEnd = mCurrentFile->Tell();
  long lStart = 0;
  int lVersion = 0;
  while (lEnd > lFirst && ReadFooter(lEnd, lStart, lVersion) && lStart < lEnd) {
    if (lStart == 0) {
      if (lVersion != 0) SetSectionVersion(0, lVersion);
      break;
    }
    // A section starting inside the first one is no section: the scan
    // stops with what it found.
    if (lStart <= lFirst) break;
    InsertSection(1, lStart, lVersion != 0 ? lVersion : 4000);
    lEnd = lStart;
  }
  mCurrentFile->ClearError();
  mCurrentFile->SetPosition(lFirst);
}

bool KFbxFieldFile::ProjectOpenMainSection() { return ProjectOpenSection(0); }

bool KFbxFieldFile::ProjectOpenExtensionSection(int pExtensionIndex) {
  return ProjectOpenSection(pExtensionIndex + 1);
}

bool KFbxFieldFile::ProjectOpenSection(int pSectionIndex) {
  if (mCurrentSection >= 0 || !mCurrentFile->IsOpen()) return false;
  if (pSectionIndex < 0 || pSectionIndex >= GetSectionCount()) {
    mError.SetLastError(eSectionDoesNotExist, "Section does not exist");
    return false;
  }
  mCurrentSection = pSectionIndex;
  // A section that does not parse has its detail from OpenReadTree.
  bool lOpened = OpenReadTree(GetSectionStart(pSectionIndex));
  // The footer code of a version 7 file is made another way, unknown here:
  // nothing in it is needed to read the file, which is not refused for it.
  if (lOpened && mBinary && mVersion < 7000 && !ReadFileIdAndTime()) {
    KString lText = CorruptDetail(nullptr, 0);
    lText += ": its \"FileId\" and \"CreationTime\" do not agree with the code at offset ";
    lText += static_cast<int>(GetReadTreeEnd());
    mError.SetLastError(eFileCorrupted, lText.Buffer());
    lOpened = false;
  }
  if (!lOpened) {
    ReleaseReadTree();
    return false;
  }
  // The section's records are whole up to its null record and its end is
  // where it should be: their pages come in at once (see LoadReadBuffer).
  if (mBinary && mReadView.IsMapped() && !mLeanRead) {
    mReadView.Populate(static_cast<size_t>(GetSectionStart(pSectionIndex)),
                       static_cast<size_t>(GetReadTreeEnd()));
  }
  if (mBinary) ReadPassword();
  mWriting = false;
  return true;
}

bool KFbxFieldFile::ProjectAppendSection(bool /*pReplaceLast*/) {
  // Only a file being created grows: an opened file is never written to.
  if (!mCurrentFile->IsOpen() || mCurrentSection >= 0 || !mBinary || mOpenMode != 1) {
    return false;
  }
  const int lIndex = AppendSection(WriterTell(), mVersion);
  mCurrentSection = lIndex;
  ResetWriter();
  mWriting = true;
  if (!WriteFileIdAndTime()) {
    TruncateSections(lIndex);
    mCurrentSection = -1;
    mWriting = false;
    return false;
  }
  return true;
}

void KFbxFieldFile::ProjectCloseSection() {
  if (mWriting && mCurrentSection >= 0) {
    if (mBinary) {
      WriteFooterWithCode();
    } else {
      WriteSectionEnd(nullptr);
    }
  }
  ReleaseReadTree();
}

bool KFbxFieldFile::ProjectClose(void** pBuffer, size_t* pSize) {
  bool lClosed = true;
  if (mCurrentFile->IsOpen()) {
    const bool lWriting = mOpenMode == 1;
    ProjectCloseSection();
    FlushWrites();
    if (pBuffer && pSize) *pBuffer = mCurrentFile->GetMemoryBuffer(pSize);
    errno = 0;
    // The last bytes reach the disk at the close: a failure there is a
    // failed write like any other.
    if (!mCurrentFile->Close() && lWriting && mError.GetLastErrorID() < 0) {
      SetWriteError(errno);
    }
    lClosed = !lWriting || mError.GetLastErrorID() < 0;
  }
  Reset();
  mProject = false;
  return lClosed;
}

void KFbxFieldFile::ProjectReset() {
  ProjectClose();
  mPathGiven = "";
  mFileName = "";
  mFullPath = "";
  mEncipheredStart = -1;
  mPasswordWritten = false;
  mMediaExtracted = false;
  mExtractionFolders.clear();
  mExtractionNotes.clear();
  mEmbeddedFiles->Clear();
  mMediaTargets.clear();
  mWriteError = 0;
}

}  // namespace zevude_2006_11_1
