#include "io/files/kcompanionfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/kpath.h"
#include "io/files/internal/kstagedfilesteps.h"
#include "os/files.h"

namespace zevude_2006_11_1 {

namespace {

// The kind of file pStatus describes as an error number: 0 for a regular
// file.
int KindError(const struct stat& pStatus) {
  if (S_ISREG(pStatus.st_mode)) return 0;
  return S_ISDIR(pStatus.st_mode) ? EISDIR : EINVAL;
}

// Reads pFile to the end of a block of pSize bytes (a read may give less):
// the count read, short only at the end of the file; -1 with errno.
ssize_t ReadBlock(int pFile, char* pBuffer, size_t pSize) {
  size_t lDone = 0;
  while (lDone < pSize) {
    const ssize_t lRead = read(pFile, pBuffer + lDone, pSize - lDone);
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead < 0) return -1;
    if (lRead == 0) break;
    lDone += static_cast<size_t>(lRead);
  }
  return static_cast<ssize_t>(lDone);
}

// Whether the open file pFile holds exactly the pCount bytes pBytes from
// its start.
bool HoldsBytes(int pFile, const unsigned char* pBytes, size_t pCount) {
  struct stat lStatus;
  if (fstat(pFile, &lStatus) != 0 || !S_ISREG(lStatus.st_mode) ||
      static_cast<std::uint64_t>(lStatus.st_size) != pCount) {
    return false;
  }
  char lBlock[4096];
  for (size_t lDone = 0;;) {
    const ssize_t lRead = ReadBlock(pFile, lBlock, sizeof(lBlock));
    if (lRead < 0 || lDone + static_cast<size_t>(lRead) > pCount ||
        std::memcmp(lBlock, pBytes + lDone, static_cast<size_t>(lRead)) != 0) {
      return false;
    }
    lDone += static_cast<size_t>(lRead);
    if (static_cast<size_t>(lRead) < sizeof(lBlock)) return lDone == pCount;
  }
}

}  // namespace

int CompanionFileStatus(const char* pPath, KCompanionFileId& pId, std::uint64_t& pSize) {
  if (!pPath || !*pPath) return ENOENT;
  struct stat lStatus;
  if (stat(pPath, &lStatus) != 0) return errno ? errno : ENOENT;
  pId.mDevice = lStatus.st_dev;
  pId.mInode = lStatus.st_ino;
  pSize = static_cast<std::uint64_t>(lStatus.st_size);
  return KindError(lStatus);
}

int OpenCompanionFile(const char* pPath, int& pError) {
  // The one open of a file for reading (os/files.h).
  return os::OpenRegularFileForReading(pPath, pError);
}

bool ReadCompanionFile(const char* pPath, size_t pLimit, std::string& pText, int& pError) {
  pText.clear();
  pError = 0;
  const int lFile = OpenCompanionFile(pPath, pError);
  if (lFile < 0) return false;
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0) {
    pError = errno;
  } else if (static_cast<unsigned long long>(lStatus.st_size) > pLimit) {
    pError = EFBIG;
  } else {
    try {
      pText.resize(static_cast<size_t>(lStatus.st_size));
    } catch (...) {
      pError = ENOMEM;
    }
    // Never more than the size told, even when the file grows meanwhile.
    size_t lDone = 0;
    while (pError == 0 && lDone < pText.size()) {
      const ssize_t lRead = read(lFile, &pText[lDone], pText.size() - lDone);
      if (lRead < 0) {
        if (errno != EINTR) pError = errno;
      } else if (lRead == 0) {
        break;
      } else {
        lDone += static_cast<size_t>(lRead);
      }
    }
    if (pError == 0) pText.resize(lDone);
  }
  close(lFile);
  if (pError != 0) pText.clear();
  return pError == 0;
}

std::vector<std::string> CompanionFileCandidates(const char* pReferencing, const char* pName) {
  const std::string lName = pName ? pName : "";
  if (!lName.empty() && (lName[0] == '/' || lName[0] == '\\')) return {lName};
  std::vector<std::string> lCandidates;
  const std::string lReferencing = pReferencing ? pReferencing : "";
  for (const std::string& lFile : {FileBehindLinks(lReferencing.c_str()), lReferencing}) {
    const KString lFolder = ExtractDirectory(lFile.c_str());
    const std::string lPath =
        lFolder.IsEmpty() ? lName : std::string(JoinPath(lFolder.Buffer(), lName.c_str()).Buffer());
    bool lKnown = false;
    for (const std::string& lCandidate : lCandidates) lKnown = lKnown || lCandidate == lPath;
    if (!lKnown) lCandidates.push_back(lPath);
  }
  bool lKnown = false;
  for (const std::string& lCandidate : lCandidates) lKnown = lKnown || lCandidate == lName;
  if (!lKnown) lCandidates.push_back(lName);
  return lCandidates;
}

bool FilesHoldSameBytes(const char* pPath, const char* pOther) {
  int lError = 0;
  const int lFirst = OpenCompanionFile(pPath, lError);
  const int lSecond = lFirst >= 0 ? OpenCompanionFile(pOther, lError) : -1;
  struct stat lFirstStatus;
  struct stat lSecondStatus;
  bool lSame = lSecond >= 0 && fstat(lFirst, &lFirstStatus) == 0 &&
               fstat(lSecond, &lSecondStatus) == 0 && lFirstStatus.st_size == lSecondStatus.st_size;
  // One file under two names holds its own bytes.
  const bool lOneFile = lSame && lFirstStatus.st_dev == lSecondStatus.st_dev &&
                        lFirstStatus.st_ino == lSecondStatus.st_ino;
  char lA[4096];
  char lB[4096];
  while (lSame && !lOneFile) {
    const ssize_t lReadA = ReadBlock(lFirst, lA, sizeof(lA));
    const ssize_t lReadB = ReadBlock(lSecond, lB, sizeof(lB));
    lSame = lReadA >= 0 && lReadA == lReadB &&
            std::memcmp(lA, lB, static_cast<size_t>(lReadA)) == 0;
    if (lReadA <= 0) break;
  }
  if (lFirst >= 0) close(lFirst);
  if (lSecond >= 0) close(lSecond);
  return lSame;
}

namespace {

// What the name pName in the open folder pFolder holds, for a write of the
// pCount bytes pBytes there: eFoundSame for a regular file of its own (no
// link followed) that holds them, else eNameTaken. It is opened without
// waiting (a FIFO) and without following a link.
KCompanionWrite WhatNameHolds(int pFolder, const char* pName, const unsigned char* pBytes,
                              size_t pCount) {
  const int lThere = openat(pFolder, pName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const bool lSame = lThere >= 0 && HoldsBytes(lThere, pBytes, pCount);
  if (lThere >= 0) close(lThere);
  return lSame ? KCompanionWrite::eFoundSame : KCompanionWrite::eNameTaken;
}

// Writes the pCount bytes pBytes to the open file pFile and flushes them
// to the disk; 0, or the system's error number.
int WriteAllBytes(int pFile, const unsigned char* pBytes, size_t pCount) {
  size_t lDone = 0;
  while (lDone < pCount) {
    const ssize_t lWritten = write(pFile, pBytes + lDone, pCount - lDone);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) return lWritten < 0 ? errno : EIO;
    lDone += static_cast<size_t>(lWritten);
  }
  // A file system that cannot flush a file keeps it all the same.
  if (fsync(pFile) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// Whether pError tells that a call is not supported by the file system.
bool NotSupported(int pError) {
  return pError == EPERM || pError == EINVAL || pError == ENOSYS || pError == EOPNOTSUPP;
}

}  // namespace

KCompanionWrite WriteNewCompanionFileAt(int pFolder, const char* pName, const void* pBytes,
                                        size_t pCount, int& pError) {
  pError = 0;
  if (!pName || !*pName) {
    pError = ENOENT;
    return KCompanionWrite::eFailed;
  }
  const unsigned char* lBytes = static_cast<const unsigned char*>(pBytes);
  // Anything there, even a link that leads nowhere, is a name taken; a
  // regular file of these bytes is the file already.
  struct stat lThere;
  if (fstatat(pFolder, pName, &lThere, AT_SYMLINK_NOFOLLOW) == 0) {
    return WhatNameHolds(pFolder, pName, lBytes, pCount);
  }
  if (errno != ENOENT) {
    pError = errno;
    return KCompanionWrite::eFailed;
  }
  std::string lHidden;
  int lFile = -1;
  pError = staged_steps::CreateHiddenAt(pFolder, pName, 0666, lHidden, lFile);
  if (pError != 0) return KCompanionWrite::eFailed;
  pError = WriteAllBytes(lFile, lBytes, pCount);
  if (close(lFile) != 0 && pError == 0) pError = errno;
  KCompanionWrite lResult = KCompanionWrite::eWritten;
  if (pError == 0 && linkat(pFolder, lHidden.c_str(), pFolder, pName, 0) != 0) {
    // Without second names: a rename that refuses to replace.
    const int lLinkError = errno;
    if (NotSupported(lLinkError) &&
        renameat2(pFolder, lHidden.c_str(), pFolder, pName, RENAME_NOREPLACE) == 0) {
      return KCompanionWrite::eWritten;
    }
    const int lError = NotSupported(lLinkError) ? errno : lLinkError;
    if (lError == EEXIST) {
      // Another program took the name meanwhile.
      lResult = WhatNameHolds(pFolder, pName, lBytes, pCount);
    } else {
      pError = lError;
    }
  }
  if (pError != 0) lResult = KCompanionWrite::eFailed;
  // The hidden name goes whatever happened; the file stays under its own
  // name when it took it.
  unlinkat(pFolder, lHidden.c_str(), 0);
  return lResult;
}

std::vector<std::string> NamesBehindLinks(const char* pFile) {
  const std::string lFile = pFile ? pFile : "";
  // A name of an open descriptor (/dev/stdout ...) leads to what the
  // descriptor holds, a pipe or a terminal, written as it is.
  if (lFile.empty() || staged_steps::LeadsThroughDescriptor(lFile)) return {lFile};
  std::string lResolved;
  staged_steps::FileFacts lFacts;
  std::vector<std::string> lNames;
  if (staged_steps::Resolve(lFile, lResolved, lFacts, &lNames) != 0) return {lFile};
  return lNames;
}

std::string FileBehindLinks(const char* pFile) { return NamesBehindLinks(pFile).back(); }

}  // namespace zevude_2006_11_1
