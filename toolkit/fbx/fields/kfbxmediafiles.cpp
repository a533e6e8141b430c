// Media files of a document: the folders beside the file, embedding a disk
// file as a raw value and extracting such a value back to disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/ksortedmap.h"
#include "core/files/kdirectory.h"
#include "core/files/kfile.h"
#include "core/files/kpath.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kcompanionfile.h"
#include "io/files/kcompanionnames.h"

namespace zevude_2006_11_1 {

namespace {

// The bytes of base64 text (RFC 4648: "+" and "/", "=" padding) appended to
// pBytes; characters outside the alphabet (line breaks, blanks) are passed
// over. Version 7 ASCII files store embedded media this way, in chunks
// whose texts are joined before decoding.
void AppendBase64(const char* pText, size_t pLength, std::vector<unsigned char>& pBytes) {
  uint32_t lBits = 0;
  int lHave = 0;
  for (size_t i = 0; i < pLength; ++i) {
    const char c = pText[i];
    int lDigit = -1;
    if (c >= 'A' && c <= 'Z') lDigit = c - 'A';
    else if (c >= 'a' && c <= 'z') lDigit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') lDigit = c - '0' + 52;
    else if (c == '+') lDigit = 62;
    else if (c == '/') lDigit = 63;
    if (lDigit < 0) continue;
    lBits = (lBits << 6) | static_cast<uint32_t>(lDigit);
    lHave += 6;
    if (lHave >= 8) {
      lHave -= 8;
      pBytes.push_back(static_cast<unsigned char>((lBits >> lHave) & 0xffu));
    }
  }
}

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
  return SideFolder(ChangeFileExtension(mPathGiven.Buffer(), pExtension), pCreate);
}

KString KFbxFieldFile::SideFolder(const KString& pFolder, bool pCreate) {
  KString lFolder = WithFinalSlash(pFolder);
  if (lFolder.IsEmpty() || FolderExists(lFolder)) return lFolder;
  if (!pCreate) return KString();
  if (!CreateDirectoryRecursive(lFolder.Buffer())) {
    KString lText("Unable to create directory ");
    lText += lFolder;
    mError.SetLastError(eDirectoryNotCreated, lText.Buffer());
  }
  return lFolder;
}

KString KFbxFieldFile::GetProjectDataFolder(bool pCreate) {
  const std::string lFolder = CreatedProjectDataFolderOf(mPathGiven.Buffer());
  return lFolder.empty() ? KString() : SideFolder(KString(lFolder.c_str()), pCreate);
}

KString KFbxFieldFile::GetMediaFolder(bool pCreate) {
  if (mPathGiven.IsEmpty()) return KString();
  return SideFolder(KString(MediaFolderOf(mPathGiven.Buffer()).c_str()), pCreate);
}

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

namespace {

// The most numbered folders tried for one media file in one folder: past
// them the folder takes no copy (the temporary folder is tried next).
constexpr int kMostNumberedFolders = 99;

// The name a media file is written under: its own, unless that cannot be
// a file name ("", "." and "..", which name folders), then "media".
KString MediaFileName(const KString& pName) {
  if (pName.IsEmpty() || pName == "." || pName == "..") return KString("media");
  return pName;
}

// Opens the folder pFolder (with or without its final "/") to make files
// in, made when missing (its parent must exist), following no link when
// pOwnOnly: the descriptor, or -1 with errno (ELOOP or ENOTDIR for a link
// or a file there).
int OpenMediaFolder(const KString& pFolder, bool pOwnOnly) {
  std::string lPath = pFolder.Buffer();
  while (lPath.size() > 1 && (lPath.back() == '/' || lPath.back() == '\\')) lPath.pop_back();
  if (lPath.empty()) lPath = ".";
  const int lFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (pOwnOnly ? O_NOFOLLOW : 0);
  int lFolder = open(lPath.c_str(), lFlags);
  if (lFolder < 0 && errno == ENOENT && mkdir(lPath.c_str(), 0777) == 0) {
    lFolder = open(lPath.c_str(), lFlags);
  }
  return lFolder;
}

// Opens the numbered folder pNumber inside the open folder pFolder, made
// when missing, never through a link: the descriptor, or -1 with errno
// (ELOOP or ENOTDIR for a link or a file there).
int OpenNumberedFolder(int pFolder, int pNumber) {
  const std::string lName = std::to_string(pNumber);
  const int lFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int lNumbered = openat(pFolder, lName.c_str(), lFlags);
  if (lNumbered < 0 && errno == ENOENT &&
      (mkdirat(pFolder, lName.c_str(), 0777) == 0 || errno == EEXIST)) {
    lNumbered = openat(pFolder, lName.c_str(), lFlags);
  }
  return lNumbered;
}

// Whether pError tells that a folder takes no file under any name.
bool FolderTakesNoFile(int pError) {
  return pError == EACCES || pError == EPERM || pError == EROFS || pError == ENOENT ||
         pError == ENOTDIR;
}

}  // namespace

int KFbxFieldFile::PlaceMedia(int pFolderFile, const KString& pFolder, const KString& pName,
                              const void* pBytes, size_t pCount, KString& pTarget) {
  // The media's own name first; taken by another media of this file (the
  // embedded-file map) or by anything on disk that is not these bytes, the
  // same name in a numbered folder beside it. Every file is made relative
  // to the folder opened: a link put in the folder's place meanwhile is
  // never written through.
  for (int lNumber = 0; lNumber <= kMostNumberedFolders; ++lNumber) {
    KString lFolder = pFolder;
    int lFolderFile = pFolderFile;
    if (lNumber > 0) {
      lFolder += lNumber;
      lFolder += "/";
      // A numbered folder that is a link or a file is passed over; one that
      // cannot be made means none can.
      lFolderFile = OpenNumberedFolder(pFolderFile, lNumber);
      if (lFolderFile < 0) {
        if (errno == ELOOP || errno == ENOTDIR) continue;
        return 0;
      }
    }
    pTarget = lFolder + pName;
    int lError = 0;
    const KCompanionWrite lWrite =
        IsInEmbeddedMap(pTarget.Buffer())
            ? KCompanionWrite::eNameTaken
            : WriteNewCompanionFileAt(lFolderFile, pName.Buffer(), pBytes, pCount, lError);
    if (lFolderFile != pFolderFile) close(lFolderFile);
    switch (lWrite) {
      case KCompanionWrite::eWritten:
        return 1;
      case KCompanionWrite::eFoundSame:
        return 2;
      case KCompanionWrite::eNameTaken:
        break;
      case KCompanionWrite::eFailed:
        // A folder that takes no file takes none under any name; a write
        // cut short fails the extraction.
        return FolderTakesNoFile(lError) ? 0 : -1;
    }
  }
  // Rule: the search for a free name ends at a small bound, and says so.
  KString lNote("Embedded media \"");
  lNote += pName;
  lNote += "\" is not extracted into '";
  lNote += pFolder;
  lNote += "': its name and its ";
  lNote += kMostNumberedFolders;
  lNote += " numbered folders hold other files";
  AddExtractionNote(lNote);
  return 0;
}

bool KFbxFieldFile::ExtractEmbeddedFile(KString& pFileName, KString& pRelativeName,
                                        const char* pFolder, bool* pExtracted) {
  mMediaExtracted = true;
  if (pExtracted) *pExtracted = false;
  KString lFolder;
  int lFolderFile = -1;
  if (!pFolder || !*pFolder) {
    if (!mPathGiven.IsEmpty()) {
      // The media folder beside the file is opened once, never through a
      // link to another place, and every file is made inside it.
      lFolder = WithFinalSlash(KString(MediaFolderOf(mPathGiven.Buffer()).c_str()));
      lFolderFile = OpenMediaFolder(lFolder, true);
      if (lFolderFile < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        KString lNote("Embedded media are not written into '");
        lNote += lFolder;
        lNote += "': it is a link or a file, not a folder";
        AddExtractionNote(lNote);
      }
    }
  } else {
    lFolder = WithFinalSlash(KString(pFolder));
    if (!FolderExists(lFolder)) CreateDirectoryRecursive(lFolder.Buffer());
    lFolderFile = OpenMediaFolder(lFolder, false);
  }
  KString lName = ExtractFileName(pFileName.Buffer(), true);
  const KString lOwnName = lName;
  lName = MediaFileName(lName);
  KString lTarget;
  int lIndex = -1;
  const uintptr_t lKnown = mEmbeddedFiles->Find(pFileName.Buffer(), &lIndex);
  if (lIndex >= 0 && lKnown > 0 && lKnown <= mMediaTargets.size()) {
    // Extracted before: where it went then.
    lTarget = mMediaTargets[lKnown - 1];
    if (lFolderFile >= 0) close(lFolderFile);
  } else {
    int lCount = 0;
    const void* lBytes = nullptr;
    // A version 7 ASCII file holds the content as base64 texts: every text
    // of the field, joined, then decoded (the decoded bytes are at most
    // three quarters of the text's, which the file holds).
    std::vector<unsigned char> lDecoded;
    if (!IsBinary() && GetVersion() >= 7000) {
      while (FieldReadGetRemain() > 0) {
        size_t lLength = 0;
        const char* lText = FieldReadText(lLength);
        if (lText) AppendBase64(lText, lLength, lDecoded);
      }
      if (!lDecoded.empty() && lDecoded.size() <= static_cast<size_t>(INT_MAX)) {
        lBytes = lDecoded.data();
        lCount = static_cast<int>(lDecoded.size());
      }
    } else {
      lBytes = FieldReadRaw(lCount);
    }
    if (!lBytes || lCount <= 0) {
      if (lFolderFile >= 0) close(lFolderFile);
      return false;
    }
    const size_t lSize = static_cast<size_t>(lCount);
    int lResult =
        lFolderFile < 0 ? 0 : PlaceMedia(lFolderFile, lFolder, lName, lBytes, lSize, lTarget);
    if (lFolderFile >= 0) close(lFolderFile);
    lFolderFile = -1;
    if (lResult == 0) {
      mError.ClearLastError();
      lFolder = SystemTemporaryFolder();
      lFolderFile = OpenMediaFolder(lFolder, false);
      lResult = lFolderFile < 0 ? 0 : PlaceMedia(lFolderFile, lFolder, lName, lBytes, lSize, lTarget);
      if (lFolderFile >= 0) close(lFolderFile);
    }
    if (lResult == 0) {
      // No copy could be written: the media may still be on disk.
      if (FileExists(pFileName.Buffer())) {
        lTarget = pFileName;
      } else {
        const KString lJoined = JoinPath(GetCurrentDirectoryPath().Buffer(), pRelativeName.Buffer());
        if (pRelativeName.IsEmpty() || !FileExists(lJoined.Buffer())) return false;
        lTarget = lJoined;
      }
    }
    if (lResult < 0) return false;
    if (lResult > 0) {
      const KString lPreferred = lFolder + lName;
      if (lName != lOwnName) {
        // A name that cannot be a file's: the one given instead is named.
        KString lNote("Embedded media \"");
        lNote += lOwnName;
        lNote += "\" cannot be a file name: it is extracted as '";
        lNote += lTarget;
        lNote += "'";
        AddExtractionNote(lNote);
      } else if (lTarget != lPreferred && !IsInEmbeddedMap(lPreferred.Buffer())) {
        // The name the media would have holds something else: it is named.
        KString lNote("Embedded media \"");
        lNote += lName;
        lNote += "\" is extracted as '";
        lNote += lTarget;
        lNote += "': '";
        lNote += lPreferred;
        lNote += "' holds another file";
        AddExtractionNote(lNote);
      }
      AddToEmbeddedMap(pFileName.Buffer(), lTarget);
      AddToEmbeddedMap(lTarget.Buffer(), lTarget);
    }
    if (lResult == 1) {
      if (pExtracted) *pExtracted = true;
      const KString lWritten = WithFinalSlash(ExtractDirectory(lTarget.Buffer()));
      bool lSeen = false;
      for (const KString& lFolderSeen : mExtractionFolders) lSeen = lSeen || lFolderSeen == lWritten;
      if (!lSeen) mExtractionFolders.push_back(lWritten);
    }
  }
  pFileName = lTarget;
  pRelativeName = GetRelativePath(lTarget.Buffer());
  return true;
}

void KFbxFieldFile::AddExtractionNote(const KString& pNote) {
  for (const KString& lNote : mExtractionNotes) {
    if (lNote == pNote) return;
  }
  mExtractionNotes.push_back(pNote);
}

}  // namespace zevude_2006_11_1
