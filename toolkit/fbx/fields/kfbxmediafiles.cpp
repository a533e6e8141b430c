// Media files of a document: the folders beside the file, embedding a disk
// file as a raw value and extracting such a value back to disk.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/ksortedmap.h"
#include "core/files/kdirectory.h"
#include "core/files/kfile.h"
#include "core/files/kpath.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kcompanionfile.h"

namespace zevude_2006_11_1 {

namespace {

// Files are copied into raw values in pieces of at most this size.
constexpr size_t kEmbedPiece = 524288;

bool EndsWithSeparator(const KString& pPath) {
  const int lLength = pPath.GetLen();
  if (lLength == 0) return false;
  const char lLast = pPath.Buffer()[lLength - 1];
  return lLast == '/' || lLast == '\\';
}

KString WithFinalSlash(const KString& pPath) {
  KString lPath = pPath;
  if (!lPath.IsEmpty() && !EndsWithSeparator(lPath)) lPath += "/";
  return lPath;
}

bool FolderExists(const KString& pPath) {
  std::error_code lError;
  return !pPath.IsEmpty() && std::filesystem::is_directory(pPath.Buffer(), lError);
}

// The system's folder for temporary files, with a final "/".
KString SystemTemporaryFolder() {
  std::error_code lError;
  const std::filesystem::path lPath = std::filesystem::temp_directory_path(lError);
  KString lFolder(lError ? "/tmp" : lPath.generic_string().c_str());
  return WithFinalSlash(lFolder);
}

}  // namespace

// Folders ----------------------------------------------------------------------------------

KString KFbxFieldFile::GetSideFolder(const char* pExtension, bool pCreate) {
  if (mPathGiven.IsEmpty()) return KString();
  KString lFolder = WithFinalSlash(ChangeFileExtension(mPathGiven.Buffer(), pExtension));
  if (lFolder.IsEmpty() || FolderExists(lFolder)) return lFolder;
  if (!pCreate) return KString();
  if (!CreateDirectoryRecursive(lFolder.Buffer())) {
    KString lText("Unable to create directory ");
    lText += lFolder;
    mError.SetLastError(eDirectoryNotCreated, lText.Buffer());
  }
  return lFolder;
}

KString KFbxFieldFile::GetProjectDataFolder(bool pCreate) { return GetSideFolder(".fbd", pCreate); }

KString KFbxFieldFile::GetMediaFolder(bool pCreate) { return GetSideFolder(".fbm", pCreate); }

bool KFbxFieldFile::HoldsProjectFile(const char* pFolder) { return HoldsFbxProjectFile(pFolder); }

bool KFbxFieldFile::IsInEmbeddedMap(const char* pPath) {
  int lIndex = -1;
  mEmbeddedFiles->Find(pPath, &lIndex);
  return lIndex >= 0;
}

void KFbxFieldFile::AddToEmbeddedMap(const char* pPath, const KString& pTarget) {
  if (!pPath || IsInEmbeddedMap(pPath)) return;
  mMediaTargets.push_back(pTarget);
  mEmbeddedFiles->Add(pPath, static_cast<uintptr_t>(mMediaTargets.size()));
}

KString KFbxFieldFile::MakeUniqueMediaPath(const char* pFolder, const char* pName, bool pCreate) {
  const KString lFolder(pFolder ? pFolder : "");
  const KString lName(pName ? pName : "");
  KString lPath = lFolder + lName;
  for (int lNumber = 1; IsInEmbeddedMap(lPath.Buffer()); ++lNumber) {
    KString lSubFolder = lFolder;
    lSubFolder += lNumber;
    lSubFolder += "/";
    if (pCreate && !FolderExists(lSubFolder)) CreateDirectoryRecursive(lSubFolder.Buffer());
    lPath = lSubFolder + lName;
  }
  return lPath;
}

// Embedding --------------------------------------------------------------------------------

bool KFbxFieldFile::FieldWriteEmbeddedFile(const char* pPath, const char* pAlternativePath) {
  if (!mBinary) return false;
  KFile lFile;
  // Only a regular file, opened once without waiting and its kind checked
  // on the descriptor (OpenCompanionFile): a FIFO or a device swapped in for
  // the file neither blocks the write nor is read.
  const auto lOpen = [&lFile](const char* pName) {
    int lError = 0;
    const int lDescriptor = pName ? OpenCompanionFile(pName, lError) : -1;
    FILE* lStream = lDescriptor >= 0 ? fdopen(lDescriptor, "rb") : nullptr;
    if (!lStream && lDescriptor >= 0) close(lDescriptor);
    return lStream && lFile.Adopt(lStream, pName);
  };
  if (!lOpen(pPath) && !lOpen(pAlternativePath)) return false;
  const char* lKey = pPath ? pPath : pAlternativePath;
  if (IsInEmbeddedMap(lKey)) return true;
  long lSize = -1;
  if (lFile.Seek(2, 0) == 0) lSize = lFile.Tell();
  if (lSize < 0 || lSize > INT_MAX || lFile.SetPosition(0) != 0) return false;
  if (!FieldWriteRawHeader(static_cast<int>(lSize))) return false;
  AddToEmbeddedMap(lKey, KString(lKey));
  std::vector<unsigned char> lPiece(static_cast<size_t>(lSize) < kEmbedPiece ? static_cast<size_t>(lSize)
                                                                           : kEmbedPiece);
  size_t lLeft = static_cast<size_t>(lSize);
  while (lLeft > 0) {
    const size_t lCount = lLeft < lPiece.size() ? lLeft : lPiece.size();
    if (lFile.Read(lPiece.data(), lCount) != lCount) {
      // The value's length is written already: a file that shrank while
      // being copied leaves the field file unusable, and says so.
      mError.SetLastErrorID(eReadError);
      return false;
    }
    if (!FieldWriteRawData(lPiece.data(), static_cast<int>(lCount))) return false;
    lLeft -= lCount;
  }
  return true;
}

// Extraction -------------------------------------------------------------------------------

int KFbxFieldFile::WriteExtractedFile(const KString& pTarget) {
  KFile lFile;
  if (!lFile.Open(pTarget.Buffer(), 1, false)) return 0;
  int lCount = 0;
  const void* lBytes = FieldReadRaw(lCount);
  const bool lWritten = lBytes && lCount > 0 &&
                        lFile.Write(lBytes, static_cast<size_t>(lCount)) ==
                            static_cast<size_t>(lCount) &&
                        lFile.Close();
  if (!lWritten) {
    lFile.Close();
    RemoveFileUtf8(pTarget);
    return -1;
  }
  return 1;
}

int KFbxFieldFile::ExtractInto(const KString& pFolder, const KString& pName, KString& pTarget) {
  pTarget = pFolder + pName;
  if (IsInEmbeddedMap(pTarget.Buffer())) {
    pTarget = MakeUniqueMediaPath(pFolder.Buffer(), pName.Buffer(), true);
  }
  return WriteExtractedFile(pTarget);
}

bool KFbxFieldFile::ExtractEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                        const char* pFolder, bool* pExtracted) {
  mMediaExtracted = true;
  if (pExtracted) *pExtracted = false;
  KString lFolder;
  if (!pFolder || !*pFolder) {
    lFolder = mPathGiven.IsEmpty() ? SystemTemporaryFolder() : GetMediaFolder(true);
  } else {
    lFolder = WithFinalSlash(KString(pFolder));
    if (!FolderExists(lFolder)) CreateDirectoryRecursive(lFolder.Buffer());
  }
  const KString lName = ExtractFileName(pFileName.Buffer(), true);
  KString lTarget;
  int lIndex = -1;
  const uintptr_t lKnown = mEmbeddedFiles->Find(pFileName.Buffer(), &lIndex);
  if (lIndex >= 0 && lKnown > 0 && lKnown <= mMediaTargets.size()) {
    // Extracted before: where it went then.
    lTarget = mMediaTargets[lKnown - 1];
  } else {
    int lResult = ExtractInto(lFolder, lName, lTarget);
    if (lResult == 0) {
      mError.ClearLastError();
      if (!FileExists(lTarget.Buffer())) {
        lResult = ExtractInto(SystemTemporaryFolder(), lName, lTarget);
        if (lResult == 0 && !FileExists(lTarget.Buffer())) {
          // No copy could be written: the media may still be on disk.
          KString lFound;
          if (FileExists(pFileName.Buffer())) {
            lFound = pFileName;
          } else {
            const KString lJoined =
                JoinPath(GetCurrentDirectoryPath().Buffer(), pRelativeName.Buffer());
            if (!pRelativeName.IsEmpty() && FileExists(lJoined.Buffer())) lFound = lJoined;
          }
          if (lFound.IsEmpty()) return false;
          lTarget = lFound;
        }
      }
    }
    if (lResult < 0) return false;
    if (lResult > 0) {
      if (pExtracted) *pExtracted = true;
      const KString lWritten = WithFinalSlash(ExtractDirectory(lTarget.Buffer()));
      bool lKnown = false;
      for (const KString& lFolder : mExtractionFolders) lKnown = lKnown || lFolder == lWritten;
      if (!lKnown) mExtractionFolders.push_back(lWritten);
      AddToEmbeddedMap(pFileName.Buffer(), lTarget);
      AddToEmbeddedMap(lTarget.Buffer(), lTarget);
    }
  }
  pFileName = lTarget;
  pRelativeName = GetRelativePath(lTarget.Buffer());
  return true;
}

}  // namespace zevude_2006_11_1
