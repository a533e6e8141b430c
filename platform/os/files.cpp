#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/widetext.h"

namespace zevude_2006_11_1 {
namespace os {

FILE* WideOpenFile(const wchar_t* pName, const wchar_t* pMode) {
  if (!pName || !pMode) return nullptr;
  const std::string lName = NativePath(pName);
  std::string lMode;
  for (char c : WideToUtf8(pMode)) {
    if (c != 't') lMode += c;
  }
  if (lName.empty() || lMode.empty()) return nullptr;
  FILE* lStream = std::fopen(lName.c_str(), lMode.c_str());
  if (!lStream) return nullptr;
  struct stat lStat;
  if (fstat(fileno(lStream), &lStat) != 0 || S_ISDIR(lStat.st_mode)) {
    std::fclose(lStream);
    return nullptr;
  }
  return lStream;
}

namespace {

// The error number of the kind of file pStatus describes: 0 for a regular
// file.
int KindError(const struct stat& pStatus) {
  if (S_ISREG(pStatus.st_mode)) return 0;
  return S_ISDIR(pStatus.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

int OpenRegularFileForReading(const char* pPath, int& pError) {
  pError = 0;
  if (!pPath || !*pPath) {
    pError = ENOENT;
    return -1;
  }
  struct stat lChecked;
  if (stat(pPath, &lChecked) != 0) {
    pError = errno ? errno : ENOENT;
    return -1;
  }
  if ((pError = KindError(lChecked)) != 0) return -1;
  // Not waiting: should a FIFO take the name after the check, it opens at
  // once, and is refused by its kind.
  const int lFile = open(pPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (lFile < 0) {
    pError = errno ? errno : EACCES;
    return -1;
  }
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0) {
    pError = errno ? errno : EIO;
  } else if ((pError = KindError(lStatus)) == 0 &&
             (lStatus.st_dev != lChecked.st_dev || lStatus.st_ino != lChecked.st_ino)) {
    pError = EINVAL;
  }
  if (pError != 0) {
    close(lFile);
    return -1;
  }
  // Reads of a regular file never wait: the flag only spared the open.
  fcntl(lFile, F_SETFL, fcntl(lFile, F_GETFL) & ~O_NONBLOCK);
  return lFile;
}

int RegularFileReadError(const char* pPath) {
  int lError = 0;
  const int lFile = OpenRegularFileForReading(pPath, lError);
  if (lFile >= 0) close(lFile);
  return lError;
}

int WideRemoveFile(const wchar_t* pName) {
  if (!pName) return -1;
  return unlink(NativePath(pName).c_str()) == 0 ? 0 : -1;
}

bool WideSetFileAttributesNormal(const wchar_t* pName) {
  if (!pName) return false;
  const std::string lName = NativePath(pName);
  struct stat lStat;
  if (lstat(lName.c_str(), &lStat) != 0) return false;
  if (S_ISLNK(lStat.st_mode) || (lStat.st_mode & S_IWUSR)) return true;
  return chmod(lName.c_str(), (lStat.st_mode & 07777) | S_IWUSR) == 0;
}

int TruncateFile(FILE* pStream, long pSize) {
  if (!pStream || pSize < 0) return -1;
  if (std::fflush(pStream) != 0) return -1;
  return ftruncate(fileno(pStream), static_cast<off_t>(pSize)) == 0 ? 0 : -1;
}

}  // namespace os
}  // namespace zevude_2006_11_1
