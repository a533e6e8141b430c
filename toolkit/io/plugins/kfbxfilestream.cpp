#include "io/plugins/kfbxfilestream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/kpath.h"
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/files/ktextscan.h"
#include "scene/passes/kfbxscenerenamer.h"

namespace zevude_2006_11_1 {

namespace {

// Closes *pFile when open; true unless the close failed.
bool CloseStream(FILE*& pFile, KString& pName) {
  if (!pFile) return true;
  const int lResult = std::fclose(pFile);
  pFile = nullptr;
  pName.Clear();
  return lResult == 0;
}

// The bytes of a file's start that decide whether it reads as text.
constexpr size_t kTextProbeLength = 4096;

// Whether the pLength bytes at pBytes (a file's start) read as text: random or
// binary bytes hold control characters (other than tabs, line and page ends)
// far more often than a text file, which holds none or a stray one.
bool LooksLikeText(const unsigned char* pBytes, size_t pLength) {
  size_t lControls = 0;
  for (size_t i = 0; i < pLength; ++i) {
    const unsigned char lByte = pBytes[i];
    const bool lSpace = lByte == '\t' || lByte == '\n' || lByte == '\v' || lByte == '\f' ||
                        lByte == '\r';
    if ((lByte < 0x20 && !lSpace) || lByte == 0x7f) ++lControls;
  }
  return lControls < 2 || lControls * 32 < pLength;
}

}  // namespace

KFbxFileStreamReader::~KFbxFileStreamReader() { CloseStream(mFile, mFileName); }

bool KFbxFileStreamReader::FileOpen(const char* pFileName) {
  FileClose();
  // Only a regular file, never waited on: a FIFO or a device is refused.
  int lError = 0;
  mFile = OpenFileForReading(pFileName, lError);
  if (!mFile) {
    mError.SetLastError(eFileNotOpened, WithFileReason("File not opened", lError).Buffer());
    return false;
  }
  mFileName = pFileName;
  return true;
}

bool KFbxFileStreamReader::FileClose() { return CloseStream(mFile, mFileName); }

bool KFbxFileStreamReader::IsFileOpen() { return mFile != nullptr; }

bool KFbxFileStreamReader::ReadOpenFile(KFileView& pView, const char* pFormat) {
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  // The start decides before the whole file is taken in: a large file of
  // binary data (or of zeros) is refused at the cost of its first bytes. A
  // stream whose size the system does not give is judged by what was read.
  unsigned char lStart[kTextProbeLength];
  const size_t lProbe = std::min(KFileView::SizeOf(mFile), sizeof(lStart));
  const bool lProbed = lProbe > 0 && KFileView::ReadAt(mFile, 0, lStart, lProbe);
  bool lText = !lProbed || LooksLikeText(lStart, lProbe);
  if (lText && !pView.Load(mFile)) {
    mError.SetLastError(eFileCorrupted, "The file could not be read");
    return false;
  }
  if (lText && !lProbed) {
    lText = LooksLikeText(pView.GetData(), std::min(pView.GetSize(), kTextProbeLength));
  }
  if (!lText) {
    pView.Close();
    std::string lReason = "not ";
    lReason += pFormat && std::strchr("AEFHILMNORSX", pFormat[0]) ? "an " : "a ";
    lReason += pFormat ? pFormat : "text";
    lReason += " file: it holds binary data";
    mError.SetLastError(eFileCorrupted, lReason.c_str());
    return false;
  }
  return true;
}

KFbxFileStreamWriter::~KFbxFileStreamWriter() { CloseStream(mFile, mFileName); }

bool KFbxFileStreamWriter::FileCreate(const char* pFileName) {
  FileClose();
  mStreamError = 0;
  int lError = ENOENT;
  if (pFileName && *pFileName) mFile = Unbuffered(CreateOutputFile(pFileName, "wb", lError));
  if (!mFile) {
    mError.SetLastError(eFileNotOpened, WithSystemReason("File not opened", lError).Buffer());
    return false;
  }
  mFileName = pFileName;
  return true;
}

FILE* KFbxFileStreamWriter::CreateCompanion(const char* pTarget, int& pError) {
  pError = ENOENT;
  if (!pTarget || !*pTarget) return nullptr;
  // Written without staging, the output is open under its name: a
  // companion named after another name of it is refused as staging refuses
  // it.
  struct stat lTarget;
  struct stat lOutput;
  if (!IsOutputStaged() && mFile && stat(pTarget, &lTarget) == 0 &&
      fstat(fileno(mFile), &lOutput) == 0 && lTarget.st_dev == lOutput.st_dev &&
      lTarget.st_ino == lOutput.st_ino) {
    pError = EEXIST;
    return nullptr;
  }
  return Unbuffered(CreateCompanionOutput(pTarget, "wb", pError));
}

FILE* KFbxFileStreamWriter::Unbuffered(FILE* pStream) {
  // The text comes in large pieces (WriteText): each goes to the file in one
  // write, not through the stream's buffer (a copy and a second write).
  if (pStream) std::setvbuf(pStream, nullptr, _IONBF, 0);
  return pStream;
}

bool KFbxFileStreamWriter::FileClose() {
  if (!mFile) return true;
  mFileName.Clear();
  if (CloseText(mFile)) return true;
  SetDiskError();
  return false;
}

void KFbxFileStreamWriter::WriteText(FILE* pStream, const char* pText, size_t pLength) {
  if (!pStream || pLength == 0) return;
  errno = 0;
  if (std::fwrite(pText, 1, pLength, pStream) != pLength && mStreamError == 0) {
    mStreamError = errno ? errno : EIO;
  }
}

KFbxFileStreamWriter::StreamOutput::StreamOutput(KFbxFileStreamWriter& pWriter, FILE*& pStream)
    : KOutputBuffer(&WriteToStream, this, size_t(1) << 16), mWriter(pWriter), mStream(pStream) {}

void KFbxFileStreamWriter::StreamOutput::WriteToStream(void* pOutput, const char* pBytes,
                                                       size_t pCount) {
  StreamOutput& lOutput = *static_cast<StreamOutput*>(pOutput);
  lOutput.mWriter.WriteText(lOutput.mStream, pBytes, pCount);
}

bool KFbxFileStreamWriter::CloseText(FILE*& pStream) {
  if (!pStream) return true;
  errno = 0;
  bool lClosed = std::fflush(pStream) == 0 && !std::ferror(pStream);
  if (!lClosed && mStreamError == 0) mStreamError = errno ? errno : EIO;
  errno = 0;
  if (std::fclose(pStream) != 0) {
    if (mStreamError == 0) mStreamError = errno ? errno : EIO;
    lClosed = false;
  }
  pStream = nullptr;
  return lClosed;
}

void KFbxFileStreamWriter::SetDiskError() {
  mError.SetLastError(eOutOfDiskSpace, WriteFailureText(mStreamError).Buffer());
}

bool KFbxFileStreamWriter::IsFileOpen() { return mFile != nullptr; }

bool KFbxFileStreamWriter::PreprocessScene(KFbxScene& pScene) {
  KFbxFileNames lNames;
  NameForFile(pScene, lNames);
  lNames.ApplyToObjects();
  return true;
}

void KFbxFileStreamWriter::NameForFile(KFbxScene& pScene, KFbxFileNames& pNames) {
  // Clashing names are numbered; each writer writes the characters its
  // format holds and says what it replaced.
  KFbxSceneRenamer lRenamer(&pScene, &pNames);
  lRenamer.ApplyRenaming(false, false, false, false, false, ":", ":", true, false);
}

bool KFbxFileStreamWriter::PostprocessScene(KFbxScene&) { return false; }

bool KFbxFileStreamWriter::StartWrite(KFbxScene& pScene, KFbxStreamOptions* pFormatOptions,
                                      bool& pTriangulate, bool& pDeformation) {
  mFileNames.Clear();
  NameForFile(pScene, mFileNames);
  if (!pFormatOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  pTriangulate = GetPropertyBool(pFormatOptions->GetOption("TRIANGULATE"));
  pDeformation = GetPropertyBool(pFormatOptions->GetOption("DEFORMATION"));
  return true;
}

bool KFbxFileStreamWriter::CheckStream() {
  errno = 0;
  if (mFile && mStreamError == 0 && std::fflush(mFile) == 0 && !std::ferror(mFile)) return true;
  if (mStreamError == 0) mStreamError = errno ? errno : EIO;
  SetDiskError();
  return false;
}

}  // namespace zevude_2006_11_1
