#include "io/files/kcompanionfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/kpath.h"
#include "io/files/internal/kstagedfilesteps.h"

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
  KCompanionFileId lChecked;
  std::uint64_t lSize = 0;
  pError = CompanionFileStatus(pPath, lChecked, lSize);
  if (pError != 0) return -1;
  // Not blocking: should a FIFO take the name after the check, it opens at
  // once (and is then refused) instead of waiting for a writer.
  const int lFile = open(pPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (lFile < 0) {
    pError = errno ? errno : EACCES;
    return -1;
  }
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0) {
    pError = errno ? errno : EIO;
  } else if ((pError = KindError(lStatus)) == 0 &&
             (lStatus.st_dev != lChecked.mDevice || lStatus.st_ino != lChecked.mInode)) {
    pError = EINVAL;
  }
  if (pError != 0) {
    close(lFile);
    return -1;
  }
  return lFile;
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

KCompanionWrite WriteNewCompanionFile(const char* pPath, const void* pBytes, size_t pCount,
                                      int& pError) {
  pError = 0;
  if (!pPath || !*pPath) {
    pError = ENOENT;
    return KCompanionWrite::eFailed;
  }
  const unsigned char* lBytes = static_cast<const unsigned char*>(pBytes);
  // Made exclusively, no link followed: a link there, even one that leads
  // nowhere, is a name taken.
  const int lFile = open(pPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (lFile < 0) {
    pError = errno;
    if (pError != EEXIST) return KCompanionWrite::eFailed;
    pError = 0;
    // What is there is taken as it is only when it is a regular file of its
    // own that holds these bytes; it is opened without waiting (a FIFO) and
    // without following a link.
    const int lThere = open(pPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool lSame = lThere >= 0 && HoldsBytes(lThere, lBytes, pCount);
    if (lThere >= 0) close(lThere);
    return lSame ? KCompanionWrite::eFoundSame : KCompanionWrite::eNameTaken;
  }
  size_t lDone = 0;
  while (pError == 0 && lDone < pCount) {
    const ssize_t lWritten = write(lFile, lBytes + lDone, pCount - lDone);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) {
      pError = lWritten < 0 ? errno : EIO;
    } else {
      lDone += static_cast<size_t>(lWritten);
    }
  }
  if (close(lFile) != 0 && pError == 0) pError = errno;
  if (pError == 0) return KCompanionWrite::eWritten;
  // A file cut short is no copy: the name made goes again.
  unlink(pPath);
  return KCompanionWrite::eFailed;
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
