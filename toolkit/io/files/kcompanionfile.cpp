#include "io/files/kcompanionfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/kpath.h"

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

void CompanionFileCandidates(const char* pReferencing, const char* pName, std::string& pFirst,
                             std::string& pSecond) {
  const std::string lName = pName ? pName : "";
  pSecond.clear();
  if (!lName.empty() && (lName[0] == '/' || lName[0] == '\\')) {
    pFirst = lName;
    return;
  }
  const KString lFolder = ExtractDirectory(pReferencing ? pReferencing : "");
  if (lFolder.IsEmpty()) {
    pFirst = lName;
    return;
  }
  pFirst = JoinPath(lFolder.Buffer(), lName.c_str()).Buffer();
  if (pFirst != lName) pSecond = lName;
}

bool FilesHoldSameBytes(const char* pPath, const char* pOther) {
  FILE* lFirst = pPath && *pPath ? std::fopen(pPath, "rb") : nullptr;
  FILE* lSecond = pOther && *pOther ? std::fopen(pOther, "rb") : nullptr;
  bool lSame = lFirst && lSecond;
  char lA[4096];
  char lB[4096];
  while (lSame) {
    const size_t lReadA = std::fread(lA, 1, sizeof(lA), lFirst);
    const size_t lReadB = std::fread(lB, 1, sizeof(lB), lSecond);
    lSame = lReadA == lReadB && std::memcmp(lA, lB, lReadA) == 0 && !std::ferror(lFirst) &&
            !std::ferror(lSecond);
    if (lReadA == 0) break;
  }
  if (lFirst) std::fclose(lFirst);
  if (lSecond) std::fclose(lSecond);
  return lSame;
}

}  // namespace zevude_2006_11_1
