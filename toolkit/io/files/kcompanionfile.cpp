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

}  // namespace

int CompanionFileStatus(const char* pPath, KCompanionFileId& pId, std::uint64_t& pSize) {
  if (!pPath || !*pPath) return ENOENT;
  struct stat lStatus;
  if (stat(pPath, &lStatus) != 0) return errno;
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
    pError = errno;
    return -1;
  }
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0) {
    pError = errno;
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
  // Each side read to the end of a block at a time (a read may give less).
  auto lReadBlock = [](int pFile, char* pBuffer, size_t pSize) -> ssize_t {
    size_t lDone = 0;
    while (lDone < pSize) {
      const ssize_t lRead = read(pFile, pBuffer + lDone, pSize - lDone);
      if (lRead < 0 && errno == EINTR) continue;
      if (lRead < 0) return -1;
      if (lRead == 0) break;
      lDone += static_cast<size_t>(lRead);
    }
    return static_cast<ssize_t>(lDone);
  };
  while (lSame && !lOneFile) {
    const ssize_t lReadA = lReadBlock(lFirst, lA, sizeof(lA));
    const ssize_t lReadB = lReadBlock(lSecond, lB, sizeof(lB));
    lSame = lReadA >= 0 && lReadA == lReadB &&
            std::memcmp(lA, lB, static_cast<size_t>(lReadA)) == 0;
    if (lReadA <= 0) break;
  }
  if (lFirst >= 0) close(lFirst);
  if (lSecond >= 0) close(lSecond);
  return lSame;
}

std::string FileBehindLinks(const char* pFile) {
  const std::string lFile = pFile ? pFile : "";
  if (lFile.empty()) return lFile;
  // A name of an open descriptor (/dev/stdout ...) leads to what the
  // descriptor holds, a pipe or a terminal, written as it is.
  if (staged_steps::LeadsThroughDescriptor(lFile)) return lFile;
  std::string lResolved;
  staged_steps::FileFacts lFacts;
  if (staged_steps::Resolve(lFile, lResolved, lFacts) != 0) return lFile;
  return lResolved;
}

bool HoldsFbxProjectFile(const char* pFolder) {
  if (!pFolder || !*pFolder) return false;
  for (const char* lName : {"Project.txt", "Project.bin"}) {
    struct stat lStatus;
    if (stat(JoinPath(pFolder, lName).Buffer(), &lStatus) == 0 && S_ISREG(lStatus.st_mode)) return true;
  }
  return false;
}

}  // namespace zevude_2006_11_1
