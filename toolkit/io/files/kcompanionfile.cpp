#include "io/files/kcompanionfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/kpath.h"

namespace zevude_2006_11_1 {

bool ReadCompanionFile(const char* pPath, size_t pLimit, std::string& pText, int& pError) {
  pText.clear();
  pError = 0;
  if (!pPath || !*pPath) {
    pError = ENOENT;
    return false;
  }
  // Not blocking: a FIFO opens at once (and is then refused) instead of
  // waiting for a writer.
  const int lFile = open(pPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (lFile < 0) {
    pError = errno;
    return false;
  }
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0) {
    pError = errno;
  } else if (!S_ISREG(lStatus.st_mode)) {
    pError = S_ISDIR(lStatus.st_mode) ? EISDIR : EINVAL;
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
