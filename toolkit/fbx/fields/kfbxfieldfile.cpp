#include "fbx/fields/kfbxfieldfile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "core/base/kalloc.h"
#include "core/base/kobjectarena.h"
#include "core/base/ksortedmap.h"
#include "core/files/kpath.h"
#include "fbx/internal/kfbxarrayvalues.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

namespace {

// pText followed by pValue in decimal.
void AppendNumber(KString& pText, int64_t pValue) {
  char lDigits[24];
  const auto lResult = std::to_chars(lDigits, lDigits + sizeof(lDigits), pValue);
  *lResult.ptr = '\0';
  pText += lDigits;
}

// The pLength bytes at pName, each byte outside printable ASCII as "?".
void AppendPrintable(KString& pText, const unsigned char* pName, uint32_t pLength) {
  for (uint32_t i = 0; i < pLength; ++i) {
    pText += pName[i] >= 0x20 && pName[i] < 0x7f ? static_cast<char>(pName[i]) : '?';
  }
}

const char* const kErrorTable[KFbxFieldFile::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Directory not created",
    "CRC check failed",
    "Section does not exist",
    "Operation canceled",
    "Count error",
    "Invalid data",
    "No space left on device",
    "Read error",
};

}  // namespace

void SplitFileVersion(int pVersion, int& pMajor, int& pMinor, int& pRevision) {
  pMajor = pVersion / 1000;
  pMinor = (pVersion % 1000) / 100;
  pRevision = pVersion % 100;
}

KString FileVersionText(int pVersion) {
  int lMajor = 0;
  int lMinor = 0;
  int lRevision = 0;
  SplitFileVersion(pVersion, lMajor, lMinor, lRevision);
  KString lText;
  lText += lMajor;
  lText += ".";
  lText += lMinor;
  lText += ".";
  lText += lRevision;
  return lText;
}

KString UnsupportedVersionText(int pVersion) {
  return KString("FBX file version ") + FileVersionText(pVersion) + " is not supported in this product";
}

KFbxFieldFile::KFbxFieldFile()
    : mError(kErrorTable, eErrorCount),
      mVersion(6100),
      mOpenMode(0),
      mBaseFile(nullptr),
      mCurrentFile(nullptr),
      mVersion2000(false),
      mBinary(false),
      mSwap(false),
      mEnciphered(false),
      mWriting(false),
      mCurrentSection(-1),
      mValueCounter(0),
      mDepth(0),
      mWrapIndent(0),
      mColumn(0),
      mOut(&WriteToLayer, this, kWriteChunk),
      mOutStart(0),
      mReadBuffer(nullptr),
      mReadSize(0),
      mLevelCount(0),
      mEncipheredStart(-1),
      mCreationTime{0, 0, 0, 0, 0, 0, 0},
      mPasswordPresent(false),
      mPasswordWritten(false),
      mMediaExtracted(false),
      mProject(false),
      mEmbeddedFiles(new KSortedStringMap(20)) {
  Reset();
}

KFbxFieldFile::~KFbxFieldFile() {
  // A project file being written still gets its footer code.
  if (mProject) {
    ProjectClose();
  } else {
    Close(nullptr, nullptr);
  }
  delete mCurrentFile;
}

void KFbxFieldFile::Reset() {
  FlushWrites();
  mOut.Release();
  if (mCurrentFile && mCurrentFile->IsOpen()) mCurrentFile->Close();
  delete mCurrentFile;
  mBaseFile = new KChainedFile(0, nullptr, 0, true);
  mCurrentFile = mBaseFile;
  mVersion = 6100;
  mVersionDeclared = false;
  mOpenMode = 0;
  mVersion2000 = false;
  mBinary = false;
  mSwap = false;
  mWide = false;
  mEnciphered = false;
  mFolder = "";
  ClearSections();
  ReleaseReadTree();
  ReleaseReadBuffer();
}

KChainedFile* KFbxFieldFile::GetBaseFile() {
  FlushWrites();
  return mBaseFile;
}

KChainedFile* KFbxFieldFile::GetCurrentFile() {
  FlushWrites();
  return mCurrentFile;
}

void KFbxFieldFile::PushFileLayer(KChainedFile* pLayer) {
  if (!pLayer) return;
  FlushWrites();
  mCurrentFile = pLayer;
}

// Errors, versions and paths ----------------------------------------------------------

int KFbxFieldFile::GetLastErrorID() { return mError.GetLastErrorID(); }

const char* KFbxFieldFile::GetLastErrorString() { return mError.GetLastErrorString(); }

KErrorState* KFbxFieldFile::GetErrorState() { return &mError; }

int KFbxFieldFile::GetVersionNumber(int pSectionIndex) {
  if (pSectionIndex < 0 || pSectionIndex >= GetSectionCount()) return 0;
  return mSectionVersions[static_cast<size_t>(pSectionIndex)];
}

int KFbxFieldFile::GetExtensionSectionCount() {
  return GetSectionCount() < 2 ? 0 : GetSectionCount() - 1;
}

KString KFbxFieldFile::GetRelativePath(const char* pFileName) {
  // No file, no relative name (resolving "" would name the working folder).
  if (!pFileName || !*pFileName) return KString();
  KString lFolder = mFolder;
  lFolder += "/";
  return ResolveFilePath(lFolder.Buffer(), pFileName ? pFileName : "");
}

KString KFbxFieldFile::GetJoinedPath(const char* pFileName) {
  return JoinPath(mFolder.Buffer(), pFileName ? pFileName : "");
}

// Sections ---------------------------------------------------------------------------

int KFbxFieldFile::AppendSection(long pStart, int pVersion) {
  mSectionStarts.push_back(pStart);
  mSectionVersions.push_back(pVersion);
  return GetSectionCount() - 1;
}

void KFbxFieldFile::InsertSection(int pIndex, long pStart, int pVersion) {
  if (pIndex < 0) pIndex = 0;
  if (pIndex > GetSectionCount()) pIndex = GetSectionCount();
  mSectionStarts.insert(mSectionStarts.begin() + pIndex, pStart);
  mSectionVersions.insert(mSectionVersions.begin() + pIndex, pVersion);
}

void KFbxFieldFile::TruncateSections(int pIndex) {
  if (pIndex < 0) pIndex = 0;
  if (pIndex >= GetSectionCount()) return;
  mSectionStarts.resize(static_cast<size_t>(pIndex));
  mSectionVersions.resize(static_cast<size_t>(pIndex));
  if (mCurrentSection >= pIndex) mCurrentSection = -1;
}

void KFbxFieldFile::ClearSections() {
  mSectionStarts.clear();
  mSectionVersions.clear();
  mCurrentSection = -1;
}

void KFbxFieldFile::SetSingleSection() {
  ClearSections();
  AppendSection(WriterTell(), mVersion);
}

long KFbxFieldFile::GetSectionStart(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetSectionCount()) return -1;
  return mSectionStarts[static_cast<size_t>(pIndex)];
}

void KFbxFieldFile::SetSectionVersion(int pIndex, int pVersion) {
  if (pIndex < 0 || pIndex >= GetSectionCount()) return;
  mSectionVersions[static_cast<size_t>(pIndex)] = pVersion;
}

// Read tree ----------------------------------------------------------------------------

bool KFbxFieldFile::LoadReadBuffer(long pEncipheredStart) {
  FlushWrites();
  ReleaseReadBuffer();
  KChainedFile* lFile = mCurrentFile;
  // Bytes that reach the reader unchanged from a disk file are mapped
  // (unless the file is small enough to copy at less cost). Their pages come
  // as they are read, never before the file shows what it holds: a binary
  // section's once its top level is read whole (ProjectOpenSection), unless
  // the read is lean (see SetReadBytes); a text's as its blocks are indexed,
  // up to its first NUL byte (a text holds none). So a file whose right start
  // is followed by anything else (a gigabyte of zeros) is refused having
  // read little of it.
  FILE* const lStream = lFile == mBaseFile ? mBaseFile->GetDiskStream() : nullptr;
  if (lStream && mReadView.Map(lStream, KFileView::kSmallFile, false)) {
    if (mReadView.GetSize() >= std::numeric_limits<uint32_t>::max()) {
      mReadView.Close();
      mError.SetLastErrorID(eReadError);
      return false;
    }
    SetReadBytes();
    return true;
  }
  const long lPosition = lFile->Tell();
  // The size: the end of the file as the base layer sees it.
  long lSize = -1;
  if (mBaseFile->Seek(2, 0) == 0) lSize = mBaseFile->Tell();
  if (lSize < 0 || static_cast<unsigned long>(lSize) >= std::numeric_limits<uint32_t>::max()) {
    mBaseFile->SetPosition(lPosition);
    mError.SetLastErrorID(eReadError);
    return false;
  }
  unsigned char* lBuffer = static_cast<unsigned char*>(KMalloc(static_cast<size_t>(lSize) + 1));
  bool lRead = lBuffer != nullptr;
  long lClearTextEnd = (pEncipheredStart < 0 || mCurrentFile == mBaseFile) ? 0 : pEncipheredStart;
  if (lClearTextEnd > lSize) lClearTextEnd = lSize;
  if (lRead && lClearTextEnd > 0) {
    lRead = mBaseFile->SetPosition(0) == 0 &&
            mBaseFile->Read(lBuffer, static_cast<size_t>(lClearTextEnd)) ==
                static_cast<size_t>(lClearTextEnd);
  }
  if (lRead && lSize > lClearTextEnd) {
    const size_t lRest = static_cast<size_t>(lSize - lClearTextEnd);
    lRead = lFile->SetPosition(lClearTextEnd) == 0;
    const size_t lGot = lRead ? lFile->Read(lBuffer + lClearTextEnd, lRest) : 0;
    if (lFile == mBaseFile) {
      lRead = lRead && lGot == lRest;
    } else {
      // A layer reads whole blocks: a last block cut short ends the bytes.
      lSize = lClearTextEnd + static_cast<long>(lGot);
    }
  }
  lFile->SetPosition(lPosition);
  if (!lRead) {
    KFree(lBuffer);
    mError.SetLastErrorID(eReadError);
    return false;
  }
  lBuffer[lSize] = 0;
  mReadView.Adopt(lBuffer, static_cast<size_t>(lSize));
  SetReadBytes();
  return true;
}

void KFbxFieldFile::SetReadBytes() {
  mReadBuffer = mReadView.GetData();
  mReadSize = mReadView.GetSize();
  mDiscards.clear();
  mDiscardBytes = 0;
  mDiscarded = {0, 0};
  // A file of a few MB makes a scene of a few large pages, which the arena
  // takes as large pages as the read shows they will be filled
  // (ReportProgress). A large page is resident whole from its first touch:
  // were the file's pages to stay resident beside it, the read would hold
  // more at its peak than with small pages. And on a virtual machine the
  // first touch of each page of a mapping costs more than copying the page
  // from the system's cache. So such a read touches its view little: the
  // sections of a binary file, and the blocks in them, are read apart from
  // the view (BuildLevel), and the blocks of an ASCII file are indexed from
  // its bytes read apart, its pages then touched once, as its blocks are
  // read, and handed back in batches of kLeanDiscardBatch. A fault in the
  // view brings in no more than kLeanFaultPiece bytes (the system could map
  // up to 2 MB ahead). A larger file's scene is in large pages from the
  // start.
  mLeanRead = mReadView.IsMapped() && IsLeanSize(mReadSize);
  if (mLeanRead) mReadView.BoundFaults(kLeanFaultPiece);
  mTextNul = kNoTextNul;
  if (!mBinary) {
    mAsciiIndex.reset(new KFbxAsciiBlockIndex);
    if (!mLeanRead || !IndexAsciiApart()) {
      mAsciiIndex->Begin();
      for (size_t lAt = 0; lAt < mReadSize; lAt += kAsciiIndexPart) {
        if (!IndexAsciiPart(mReadBuffer + lAt, lAt)) break;
      }
      mAsciiIndex->End();
      if (mLeanRead) mReadView.Discard(0, mReadSize);
    }
  }
}

bool KFbxFieldFile::IndexAsciiPart(const unsigned char* pPart, size_t pAt) {
  const size_t lBytes = std::min(kAsciiIndexPart, mReadSize - pAt);
  const void* lNul = std::memchr(pPart, 0, lBytes);
  const size_t lText = lNul ? static_cast<size_t>(static_cast<const unsigned char*>(lNul) - pPart)
                            : lBytes;
  mAsciiIndex->Add(pPart, static_cast<uint32_t>(lText));
  if (!lNul) return true;
  mTextNul = pAt + lText;
  return false;
}

bool KFbxFieldFile::IndexAsciiApart() {
  std::vector<unsigned char> lPart(kAsciiIndexPart);
  FILE* const lStream = mBaseFile ? mBaseFile->GetDiskStream() : nullptr;
  mAsciiIndex->Begin();
  for (size_t lAt = 0; lAt < mReadSize; lAt += kAsciiIndexPart) {
    const size_t lBytes = std::min(kAsciiIndexPart, mReadSize - lAt);
    if (!KFileView::ReadAt(lStream, lAt, lPart.data(), lBytes)) return false;
    if (!IndexAsciiPart(lPart.data(), lAt)) break;
  }
  mAsciiIndex->End();
  return true;
}

bool KFbxFieldFile::IsLeanSize(size_t pFileSize) {
  return ExpectedScene(pFileSize) >= KObjectArena::kLargePageRoom &&
         pFileSize < KObjectArena::kLargeGrowth;
}

void KFbxFieldFile::ReportProgress(uint32_t pOffset) const {
  if (!mLeanRead) return;
  if (KObjectArena* lArena = KObjectArena::GetCurrent())
    lArena->SetReadProgress(pOffset, mReadSize, ExpectedScene(mReadSize));
}

void KFbxFieldFile::ReleaseReadBuffer() {
  SetLevelCount(0);
  mReadView.Close();
  mReadBuffer = nullptr;
  mReadSize = 0;
  mDiscards.clear();
  mDiscardBytes = 0;
  mDiscarded = {0, 0};
  mLeanRead = false;
  mTextNul = kNoTextNul;
  mAsciiIndex.reset();
  mArrayBlockStart = 0;
  // What was read apart goes with the file (a window may be a MB).
  ReleaseWindow();
}

void KFbxFieldFile::DiscardGathered() {
  // Many small blocks a call: their spans in file order, joined where they
  // touch or nearly do (between two sibling blocks lies the small header of
  // the next one).
  if (!std::is_sorted(mDiscards.begin(), mDiscards.end())) {
    std::sort(mDiscards.begin(), mDiscards.end());
  }
  uint32_t lStart = mDiscards.front().first;
  uint32_t lEnd = mDiscards.front().second;
  // A span right after the last one handed back also takes the partly read
  // page the last one ended in (the bytes of it before that end were read).
  if (mDiscarded.second > 0 && lStart >= mDiscarded.first &&
      lStart <= mDiscarded.second + kDiscardGap) {
    lStart = std::max(mDiscarded.first,
                      mDiscarded.second > kDiscardGap ? mDiscarded.second - kDiscardGap : 0u);
  }
  for (size_t i = 1; i < mDiscards.size(); ++i) {
    if (mDiscards[i].first <= lEnd + kDiscardGap) {
      lEnd = std::max(lEnd, mDiscards[i].second);
      continue;
    }
    mReadView.Discard(lStart, lEnd);
    lStart = mDiscards[i].first;
    lEnd = mDiscards[i].second;
  }
  mReadView.Discard(lStart, lEnd);
  mDiscards.clear();
  mDiscardBytes = 0;
  mDiscarded = {lStart, lEnd};
}

const unsigned char* KFbxFieldFile::GetReadBuffer() const { return mReadBuffer; }

size_t KFbxFieldFile::GetReadBufferSize() const { return mReadSize; }

KFbxFieldSection* KFbxFieldFile::AddLevels(int pDepth) {
  while (static_cast<int>(mLevels.size()) <= pDepth) {
    mLevels.emplace_back(new KFbxFieldSection);
  }
  return mLevels[static_cast<size_t>(pDepth)].get();
}

KString KFbxFieldFile::CorruptDetail(const unsigned char* pName, uint32_t pNameLength) const {
  KString lText("File is corrupted: ");
  if (pName) {
    lText += "the block of \"";
    AppendPrintable(lText, pName, pNameLength);
    lText += "\"";
  } else {
    lText += "section ";
    AppendNumber(lText, mCurrentSection < 0 ? 0 : mCurrentSection);
  }
  return lText;
}

bool KFbxFieldFile::BuildLevel(KFbxFieldSection& pLevel, const KFbxFieldSection* pParent,
                               uint32_t pStart, uint32_t pEnd, const unsigned char* pName,
                               uint32_t pNameLength) {
  using Source = KFbxFieldSection::Source;
  pLevel.mVersion7Texts = !mBinary && mVersion >= 7000;
  const Source lParentSource = pParent ? pParent->mSource : Source::eFile;
  // The top level of a lean binary read, a section of it or a block of a
  // listed one: listed when large, else read into the window.
  const bool lApart =
      pEnd > pStart && (lParentSource == Source::eListing ||
                        (mLeanRead && mBinary && (!pParent || pParent == mLevels[0].get())));
  bool lParsed = false;
  if (lParentSource == Source::eWindow) {
    // A block inside a window is read there too.
    pLevel.Setup(pParent->mData, pParent->mSize, true, mSwap, nullptr, Source::eWindow, mWide);
    lParsed = pLevel.Parse(pStart, pEnd, pName != nullptr);
  } else if (lApart && pEnd - pStart >= kDiscardSection &&
             ListApart(pLevel, pStart, pEnd, pName != nullptr)) {
    return true;
  } else if (const unsigned char* lWindow =
                 lApart ? ReadWindow(pStart, pEnd, pParent ? pParent->GetLimit() : pEnd) : nullptr) {
    pLevel.SetupWindow(lWindow, pStart, pEnd, mSwap, mWide);
    lParsed = pLevel.Parse(pStart, pEnd, pName != nullptr);
  } else {
    pLevel.Setup(mReadBuffer, static_cast<uint32_t>(mReadSize), mBinary, mSwap,
                 mAsciiIndex.get(), Source::eFile, mWide);
    lParsed = pLevel.Parse(pStart, pEnd, pName != nullptr);
    // Listing a large section's blocks touched pages all through it.
    if (lParsed && mLeanRead && pEnd - pStart >= kDiscardBatch) mReadView.Discard(pStart, pEnd);
  }
  return lParsed || DamagedLevel(pLevel, pName, pNameLength);
}

bool KFbxFieldFile::DamagedLevel(const KFbxFieldSection& pLevel, const unsigned char* pName,
                                 uint32_t pNameLength) {
  // "File is corrupted: the block of "Model", record "Vertices" at offset
  // 1234: a value passing the end of the value list (1250)".
  const KFbxFieldSection::Failure& lFailure = pLevel.GetFailure();
  KString lText = CorruptDetail(pName, pNameLength);
  lText += ", ";
  if (lFailure.mNameLength > 0) {
    lText += "record \"";
    AppendPrintable(lText, pLevel.mData + lFailure.mNameOffset, lFailure.mNameLength);
    lText += "\" ";
  }
  lText += "at offset ";
  AppendNumber(lText, lFailure.mOffset);
  lText += ": ";
  lText += lFailure.mReason;
  if (lFailure.mNumberIsLetter && lFailure.mNumber >= 0x20 && lFailure.mNumber < 0x7f) {
    lText += " '";
    lText += static_cast<char>(lFailure.mNumber);
    lText += "'";
  } else if (lFailure.mNumber >= 0) {
    lText += " (";
    AppendNumber(lText, lFailure.mNumber);
    lText += ")";
  }
  mError.SetLastError(eFileCorrupted, lText.Buffer());
  return false;
}

bool KFbxFieldFile::CheckAsciiBlocksClosed(KFbxFieldSection& pTop) {
  uint32_t lBrace = 0;
  if (mBinary || !mAsciiIndex || !mAsciiIndex->FindUnclosedBlock(lBrace)) return true;
  // "File is corrupted: block "Objects" opened at line 57 is not closed
  // before the end of the file".
  KString lText("File is corrupted: block ");
  for (int i = 0; i < pTop.GetFieldCount(); ++i) {
    const KFbxField& lField = pTop.GetField(i);
    for (uint32_t k = 0; k < lField.mCount; ++k) {
      const KFbxFieldInstance& lInstance = pTop.GetInstance(lField, k);
      if (lInstance.mBlockStart != lBrace + 1) continue;
      lText += "\"";
      AppendPrintable(lText, mReadBuffer + lInstance.mNameOffset, lInstance.mNameLength);
      lText += "\" ";
    }
  }
  int64_t lLine = 1;
  for (uint32_t i = 0; i < lBrace; ++i) lLine += mReadBuffer[i] == '\n';
  lText += "opened at line ";
  AppendNumber(lText, lLine);
  lText += " is not closed before the end of the file";
  mError.SetLastError(eFileCorrupted, lText.Buffer());
  return false;
}

bool KFbxFieldFile::OpenReadTree(long pStart) {
  SetLevelCount(0);
  if (!mReadBuffer || pStart < 0 || static_cast<size_t>(pStart) > mReadSize) {
    KString lText = CorruptDetail(nullptr, 0);
    lText += " starts past the end of the file";
    mError.SetLastError(eFileCorrupted, lText.Buffer());
    return false;
  }
  KFbxFieldSection* lRoot = LevelAt(0);
  if (!BuildLevel(*lRoot, nullptr, static_cast<uint32_t>(pStart),
                  static_cast<uint32_t>(mReadSize), nullptr, 0) ||
      !CheckAsciiBlocksClosed(*lRoot)) {
    return false;
  }
  SetLevelCount(1);
  // A lean binary read reads its sections apart from the view: the pages
  // touched to find the top level (the header, the footer) go back.
  if (mLeanRead && mBinary) mReadView.Discard(0, mReadSize);
  // The file position follows the top level, as if it had been read.
  if (mBinary) mCurrentFile->SetPosition(static_cast<long>(lRoot->GetEnd()));
  return true;
}

void KFbxFieldFile::RewindReadTree() {
  if (mLevelCount == 0) return;
  SetLevelCount(1);
  mLevels[0]->Rewind();
}

void KFbxFieldFile::ReleaseReadTree() {
  SetLevelCount(0);
  mStoredPassword = "";
  mPasswordPresent = false;
  mCurrentSection = -1;
  mWriting = false;
  ResetWriter();
}

void KFbxFieldFile::ResetWriter() {
  mValueCounter = 0;
  mDepth = 0;
  mRecords.clear();
  mWrapIndent = 0;
  mColumn = 0;
}

long KFbxFieldFile::GetReadTreeEnd() const {
  return mLevelCount > 0 ? static_cast<long>(mLevels[0]->GetEnd()) : 0;
}

// Memory files -------------------------------------------------------------------------

bool KFbxFieldFile::OpenInMemory(void* pBuffer, size_t pSize, bool pBinary) {
  Reset();
  if (!pBuffer || !mBaseFile->OpenMemory(pBuffer, pSize, true)) {
    mError.SetLastErrorID(eFileNotCreated);
    return false;
  }
  mOpenMode = 1;
  mBinary = pBinary;
  mWriting = true;
  if (mBinary) {
    WriteBinaryHeader();
  } else {
    WriteAsciiHeader();
  }
  BeginSection();
  return mError.GetLastErrorID() < 0;
}

bool KFbxFieldFile::Close(void** pBuffer, size_t* pSize) {
  if (mCurrentFile->IsOpen()) {
    if (mWriting && mCurrentSection >= 0) WriteSectionEnd(nullptr);
    FlushWrites();
    if (pBuffer && pSize) *pBuffer = mCurrentFile->GetMemoryBuffer(pSize);
    mCurrentFile->Close();
  }
  Reset();
  return true;
}

}  // namespace zevude_2006_11_1
