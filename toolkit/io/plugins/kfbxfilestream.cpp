#include "io/plugins/kfbxfilestream.h"

#include "core/files/kpath.h"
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

}  // namespace

KFbxFileStreamReader::~KFbxFileStreamReader() { CloseStream(mFile, mFileName); }

bool KFbxFileStreamReader::FileOpen(const char* pFileName) {
  FileClose();
  mFile = pFileName ? std::fopen(pFileName, "rb") : nullptr;
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  mFileName = pFileName;
  return true;
}

bool KFbxFileStreamReader::FileClose() { return CloseStream(mFile, mFileName); }

bool KFbxFileStreamReader::IsFileOpen() { return mFile != nullptr; }

bool KFbxFileStreamReader::ReadOpenFile(KFileView& pView) {
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  if (!pView.Load(mFile)) {
    mError.SetLastError(eFileCorrupted, "The file could not be read");
    return false;
  }
  return true;
}

KFbxFileStreamWriter::~KFbxFileStreamWriter() { CloseStream(mFile, mFileName); }

bool KFbxFileStreamWriter::FileCreate(const char* pFileName) {
  FileClose();
  if (pFileName && mCreateFolders) CreateDirectoryRecursive(pFileName);
  mFile = pFileName ? std::fopen(pFileName, "wb") : nullptr;
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  mFileName = pFileName;
  return true;
}

bool KFbxFileStreamWriter::FileClose() { return CloseStream(mFile, mFileName); }

bool KFbxFileStreamWriter::IsFileOpen() { return mFile != nullptr; }

bool KFbxFileStreamWriter::PreprocessScene(KFbxScene& pScene) {
  KFbxSceneRenamer::RenameFor(&pScene, 3);
  return true;
}

bool KFbxFileStreamWriter::PostprocessScene(KFbxScene&) { return false; }

bool KFbxFileStreamWriter::StartWrite(KFbxScene& pScene, KFbxStreamOptions* pFormatOptions,
                                      bool& pTriangulate, bool& pDeformation) {
  PreprocessScene(pScene);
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
  if (mFile && std::fflush(mFile) == 0 && !std::ferror(mFile)) return true;
  mError.SetLastErrorID(eOutOfDiskSpace);
  return false;
}

}  // namespace zevude_2006_11_1
