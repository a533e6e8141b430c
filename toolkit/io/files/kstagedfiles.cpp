#include "io/files/kstagedfiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/files/kdirectory.h"

namespace zevude_2006_11_1 {

namespace {

// Links followed before a target counts as a circle.
constexpr int kMaxLinks = 40;
// Names tried before the temporary file is given up.
constexpr int kMaxAttempts = 100;
// The part of the target's name kept in the temporary name, so that the
// name stays within the system's limit.
constexpr size_t kMaxNameStem = 200;

// The folder part of pPath with its final "/", "" when it has none.
std::string FolderOf(const std::string& pPath) {
  const size_t lSlash = pPath.rfind('/');
  return lSlash == std::string::npos ? std::string() : pPath.substr(0, lSlash + 1);
}

// The text of the link pPath; false with errno when it cannot be read.
bool ReadLink(const std::string& pPath, std::string& pText) {
  std::vector<char> lBuffer(256);
  for (;;) {
    const ssize_t lLength = readlink(pPath.c_str(), lBuffer.data(), lBuffer.size());
    if (lLength < 0) return false;
    if (static_cast<size_t>(lLength) < lBuffer.size()) {
      pText.assign(lBuffer.data(), static_cast<size_t>(lLength));
      return true;
    }
    if (lBuffer.size() >= 65536) {
      errno = ENAMETOOLONG;
      return false;
    }
    lBuffer.resize(lBuffer.size() * 2);
  }
}

// pPath with its links followed into pResolved; pExists tells whether a file
// is there and pStatus describes it. 0, or the system's error number.
int Resolve(const std::string& pPath, std::string& pResolved, bool& pExists,
            struct stat& pStatus) {
  std::string lPath = pPath;
  for (int i = 0; i <= kMaxLinks; ++i) {
    if (lstat(lPath.c_str(), &pStatus) != 0) {
      if (errno != ENOENT) return errno;
      pExists = false;
      pResolved = lPath;
      return 0;
    }
    if (!S_ISLNK(pStatus.st_mode)) {
      pExists = true;
      pResolved = lPath;
      return 0;
    }
    std::string lText;
    if (!ReadLink(lPath, lText)) return errno;
    if (lText.empty()) return ENOENT;
    lPath = lText[0] == '/' ? lText : FolderOf(lPath) + lText;
  }
  return ELOOP;
}

// Twelve characters for a unique name.
std::string RandomSuffix() {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char lBytes[12];
  if (getrandom(lBytes, sizeof(lBytes), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(lBytes))) {
    // Without the system's randomness: the clock and the process, which the
    // exclusive create below still checks.
    struct timespec lNow;
    clock_gettime(CLOCK_REALTIME, &lNow);
    unsigned long long lSeed = static_cast<unsigned long long>(lNow.tv_nsec) ^
                               (static_cast<unsigned long long>(lNow.tv_sec) << 20) ^
                               (static_cast<unsigned long long>(getpid()) << 40) ^
                               reinterpret_cast<uintptr_t>(&lNow);
    for (unsigned char& lByte : lBytes) {
      lSeed = lSeed * 6364136223846793005ULL + 1442695040888963407ULL;
      lByte = static_cast<unsigned char>(lSeed >> 56);
    }
  }
  std::string lText;
  for (unsigned char lByte : lBytes) lText += kDigits[lByte % (sizeof(kDigits) - 1)];
  return lText;
}

// Creates a new empty file beside pTarget; its path in pPath. 0, or the
// system's error number.
int CreateBeside(const std::string& pTarget, std::string& pPath) {
  const std::string lFolder = FolderOf(pTarget);
  std::string lStem = pTarget.substr(lFolder.size());
  if (lStem.size() > kMaxNameStem) lStem.resize(kMaxNameStem);
  for (int i = 0; i < kMaxAttempts; ++i) {
    pPath = lFolder + "." + lStem + "." + RandomSuffix() + ".tmp";
    const int lFile = open(pPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (lFile >= 0) {
      close(lFile);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The two variants of strerror_r.
[[maybe_unused]] const char* ErrorTextOf(int pResult, const char* pBuffer) {
  return pResult == 0 ? pBuffer : "unknown error";
}
[[maybe_unused]] const char* ErrorTextOf(const char* pResult, const char*) { return pResult; }

}  // namespace

KStagedFiles::~KStagedFiles() { Discard(); }

bool KStagedFiles::Add(const char* pTarget, KString& pPath, int& pError) {
  pPath.Clear();
  pError = 0;
  const std::string lTarget = pTarget ? pTarget : "";
  if (lTarget.empty()) {
    pError = ENOENT;
    return false;
  }
  std::string lResolved;
  bool lExists = false;
  struct stat lStatus;
  pError = Resolve(lTarget, lResolved, lExists, lStatus);
  if (pError != 0) return false;
  for (const Staged& lStaged : mFiles) {
    if (lStaged.mTarget == lResolved) {
      pPath = lStaged.mTemporary.c_str();
      return true;
    }
  }
  if (lExists && S_ISDIR(lStatus.st_mode)) {
    pError = EISDIR;
    return false;
  }
  // A file its owner made read-only is not replaced behind its back.
  if (lExists && faccessat(AT_FDCWD, lResolved.c_str(), W_OK, AT_EACCESS) != 0) {
    pError = errno;
    return false;
  }
  Staged lStaged;
  lStaged.mTarget = lResolved;
  if (lExists && !S_ISREG(lStatus.st_mode)) {
    lStaged.mTemporary = lResolved;
  } else {
    pError = CreateBeside(lResolved, lStaged.mTemporary);
    if (pError != 0) return false;
  }
  try {
    mFiles.push_back(lStaged);
  } catch (...) {
    if (lStaged.mTemporary != lStaged.mTarget) unlink(lStaged.mTemporary.c_str());
    pError = ENOMEM;
    return false;
  }
  pPath = lStaged.mTemporary.c_str();
  return true;
}

void KStagedFiles::RemoveOnCommit(const char* pFolder) {
  if (pFolder && *pFolder) mRemovals.emplace_back(pFolder);
}

bool KStagedFiles::Commit(int& pError) {
  pError = 0;
  size_t lDone = 0;
  for (; lDone < mFiles.size(); ++lDone) {
    const Staged& lStaged = mFiles[lDone];
    if (lStaged.mTemporary == lStaged.mTarget) continue;
    struct stat lOld;
    if (stat(lStaged.mTarget.c_str(), &lOld) == 0 && S_ISREG(lOld.st_mode)) {
      chmod(lStaged.mTemporary.c_str(), lOld.st_mode & 07777);
    }
    if (rename(lStaged.mTemporary.c_str(), lStaged.mTarget.c_str()) != 0) {
      pError = errno;
      break;
    }
  }
  if (pError != 0) {
    for (size_t i = lDone; i < mFiles.size(); ++i) {
      if (mFiles[i].mTemporary != mFiles[i].mTarget) unlink(mFiles[i].mTemporary.c_str());
    }
  } else {
    for (const std::string& lFolder : mRemovals) {
      struct stat lStatus;
      if (lstat(lFolder.c_str(), &lStatus) == 0) KDirectory::RemoveRecursive(lFolder.c_str());
    }
  }
  mFiles.clear();
  mRemovals.clear();
  return pError == 0;
}

void KStagedFiles::Discard() {
  for (const Staged& lStaged : mFiles) {
    if (lStaged.mTemporary != lStaged.mTarget) unlink(lStaged.mTemporary.c_str());
  }
  mFiles.clear();
  mRemovals.clear();
}

int FileReadError(const char* pPath) {
  errno = 0;
  const int lFile = pPath && *pPath ? open(pPath, O_RDONLY | O_CLOEXEC) : -1;
  if (lFile < 0) return errno ? errno : ENOENT;
  struct stat lStatus;
  const bool lFolder = fstat(lFile, &lStatus) == 0 && S_ISDIR(lStatus.st_mode);
  close(lFile);
  return lFolder ? EISDIR : 0;
}

KString SystemErrorText(int pError) {
  if (pError == 0) return KString("unknown error");
  char lBuffer[256] = "";
  return KString(ErrorTextOf(strerror_r(pError, lBuffer, sizeof(lBuffer)), lBuffer));
}

KString WithSystemReason(const char* pText, int pError) {
  KString lText(pText ? pText : "");
  if (pError == 0) return lText;
  lText += ": ";
  lText += SystemErrorText(pError);
  return lText;
}

}  // namespace zevude_2006_11_1
