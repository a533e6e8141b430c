#include "io/files/kstagedfiles.h"

#include <fcntl.h>
#include <linux/falloc.h>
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

// Whether pPath is a name of an open descriptor of the process (/dev/fd/N,
// /dev/stdout, /proc/self/fd/N ...), whose link leads to what the
// descriptor holds rather than naming a file to replace.
bool IsDescriptorName(const std::string& pPath) {
  static const char* const kPrefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"};
  if (pPath == "/dev/stdout" || pPath == "/dev/stderr" || pPath == "/dev/stdin") return true;
  for (const char* lPrefix : kPrefixes) {
    if (pPath.compare(0, std::strlen(lPrefix), lPrefix) == 0) return true;
  }
  // /proc/PID/fd/N
  if (pPath.compare(0, 6, "/proc/") != 0) return false;
  size_t lAt = 6;
  while (lAt < pPath.size() && pPath[lAt] >= '0' && pPath[lAt] <= '9') ++lAt;
  return lAt > 6 && pPath.compare(lAt, 4, "/fd/") == 0;
}

// Whether pPath, or a link on the way from it to a file, names an open
// descriptor.
bool LeadsThroughDescriptor(const std::string& pPath) {
  std::string lPath = pPath;
  for (int i = 0; i <= kMaxLinks; ++i) {
    if (IsDescriptorName(lPath)) return true;
    struct stat lStatus;
    if (lstat(lPath.c_str(), &lStatus) != 0 || !S_ISLNK(lStatus.st_mode)) return false;
    std::string lText;
    if (!ReadLink(lPath, lText) || lText.empty()) return false;
    lPath = lText[0] == '/' ? lText : FolderOf(lPath) + lText;
  }
  return false;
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

// Creates a new empty file beside pTarget, exclusively, with the
// permission bits pMode (less the creation mask), open for reading and
// writing; its path in pPath, its descriptor in pFile. 0, or the system's
// error number.
int CreateBeside(const std::string& pTarget, mode_t pMode, std::string& pPath, int& pFile) {
  const std::string lFolder = FolderOf(pTarget);
  std::string lStem = pTarget.substr(lFolder.size());
  if (lStem.size() > kMaxNameStem) lStem.resize(kMaxNameStem);
  for (int i = 0; i < kMaxAttempts; ++i) {
    pPath = lFolder + "." + lStem + "." + RandomSuffix() + ".tmp";
    pFile = open(pPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, pMode);
    if (pFile >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Copies the whole content of pFrom over pTo from its start and cuts pTo to
// that size. False with errno.
bool CopyContent(int pFrom, int pTo) {
  char lBuffer[65536];
  off_t lOffset = 0;
  for (;;) {
    const ssize_t lRead = pread(pFrom, lBuffer, sizeof(lBuffer), lOffset);
    if (lRead < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (lRead == 0) break;
    for (ssize_t lDone = 0; lDone < lRead;) {
      const ssize_t lWritten = pwrite(pTo, lBuffer + lDone, static_cast<size_t>(lRead - lDone),
                                      lOffset + lDone);
      if (lWritten < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      lDone += lWritten;
    }
    lOffset += lRead;
  }
  return ftruncate(pTo, lOffset) == 0;
}

// The stdio stream over pFile (closed when no stream can be made).
FILE* StreamOf(int pFile, const char* pMode, int& pError) {
  FILE* lStream = fdopen(pFile, pMode);
  if (!lStream) {
    pError = errno ? errno : ENOMEM;
    close(pFile);
  }
  return lStream;
}

// Whether the system has no exchanging rename for this folder.
bool NoExchange(int pError) { return pError == EINVAL || pError == ENOSYS || pError == EOPNOTSUPP; }

// The two variants of strerror_r.
[[maybe_unused]] const char* ErrorTextOf(int pResult, const char* pBuffer) {
  return pResult == 0 ? pBuffer : "unknown error";
}
[[maybe_unused]] const char* ErrorTextOf(const char* pResult, const char*) { return pResult; }

}  // namespace

KStagedFiles::~KStagedFiles() { Discard(); }

KStagedFiles::Staged* KStagedFiles::Find(const std::string& pTarget, std::uint64_t pDevice,
                                         std::uint64_t pInode, bool pExists) {
  for (Staged& lStaged : mFiles) {
    if (lStaged.mTarget == pTarget) return &lStaged;
    if (pExists && lStaged.mExisted && lStaged.mTargetDevice == pDevice &&
        lStaged.mTargetInode == pInode) {
      return &lStaged;
    }
  }
  return nullptr;
}

int KStagedFiles::ReopenTemporary(const Staged& pStaged, int pFlags) {
  const int lFile = open(pStaged.mTemporary.c_str(), pFlags | O_NOFOLLOW | O_CLOEXEC);
  if (lFile < 0) return -1;
  struct stat lStatus;
  if (fstat(lFile, &lStatus) != 0 || lStatus.st_dev != pStaged.mDevice ||
      lStatus.st_ino != pStaged.mInode) {
    // Another file under the temporary's name: never written nor placed.
    close(lFile);
    errno = ESTALE;
    return -1;
  }
  return lFile;
}

FILE* KStagedFiles::Create(const char* pTarget, const char* pMode, int& pError) {
  pError = 0;
  const std::string lTarget = pTarget ? pTarget : "";
  const char* lMode = pMode && *pMode ? pMode : "wb";
  if (lTarget.empty()) {
    pError = ENOENT;
    return nullptr;
  }
  struct stat lStatus;
  if (stat(lTarget.c_str(), &lStatus) == 0) {
    if (S_ISDIR(lStatus.st_mode)) {
      pError = EISDIR;
      return nullptr;
    }
    if (!S_ISREG(lStatus.st_mode) || LeadsThroughDescriptor(lTarget)) {
      // A device, a pipe, a terminal, or what a descriptor of the process
      // holds (standard output redirected to a file): written directly, by
      // the name given (a link to a pipe names what the process holds, not
      // a path).
      const int lFile = open(lTarget.c_str(),
                             O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(lStatus.st_mode) ? O_TRUNC : 0));
      if (lFile < 0) {
        pError = errno;
        return nullptr;
      }
      if (!Find(lTarget, lStatus.st_dev, lStatus.st_ino, false)) {
        Staged lStaged;
        lStaged.mTarget = lTarget;
        lStaged.mPlacing = eDirect;
        try {
          mFiles.push_back(lStaged);
        } catch (...) {
          close(lFile);
          pError = ENOMEM;
          return nullptr;
        }
      }
      return StreamOf(lFile, "wb", pError);
    }
  } else if (errno != ENOENT) {
    pError = errno;
    return nullptr;
  }
  std::string lResolved;
  bool lExists = false;
  pError = Resolve(lTarget, lResolved, lExists, lStatus);
  if (pError != 0) return nullptr;
  if (lExists && S_ISDIR(lStatus.st_mode)) {
    pError = EISDIR;
    return nullptr;
  }
  if (lExists && !S_ISREG(lStatus.st_mode)) {
    pError = EINVAL;
    return nullptr;
  }
  if (Staged* lStaged = Find(lResolved, lStatus.st_dev, lStatus.st_ino, lExists)) {
    if (lStaged->mPlacing == eDirect) {
      pError = EINVAL;
      return nullptr;
    }
    // Emptied only once it is known to be the file made.
    const int lFile = ReopenTemporary(*lStaged, O_RDWR);
    if (lFile < 0 || ftruncate(lFile, 0) != 0) {
      pError = errno;
      if (lFile >= 0) close(lFile);
      return nullptr;
    }
    return StreamOf(lFile, lMode, pError);
  }
  // A file its owner made read-only is not replaced behind its back.
  if (lExists && faccessat(AT_FDCWD, lResolved.c_str(), W_OK, AT_EACCESS) != 0) {
    pError = errno;
    return nullptr;
  }
  Staged lStaged;
  lStaged.mTarget = lResolved;
  lStaged.mExisted = lExists;
  int lFile = -1;
  // The new content of an existing file is its owner's alone while it is
  // written; a new file has the rights it will have.
  pError = CreateBeside(lResolved, lExists ? 0600 : 0666, lStaged.mTemporary, lFile);
  if (pError != 0) return nullptr;
  struct stat lMade;
  if (fstat(lFile, &lMade) != 0) {
    pError = errno;
    close(lFile);
    unlink(lStaged.mTemporary.c_str());
    return nullptr;
  }
  lStaged.mDevice = lMade.st_dev;
  lStaged.mInode = lMade.st_ino;
  if (lExists) {
    lStaged.mMode = lStatus.st_mode & 07777;
    lStaged.mOwner = lStatus.st_uid;
    lStaged.mGroup = lStatus.st_gid;
    lStaged.mTargetDevice = lStatus.st_dev;
    lStaged.mTargetInode = lStatus.st_ino;
    // A new file would leave the other names with the old content.
    if (lStatus.st_nlink > 1) lStaged.mPlacing = eInPlace;
  }
  try {
    mFiles.push_back(lStaged);
  } catch (...) {
    close(lFile);
    unlink(lStaged.mTemporary.c_str());
    pError = ENOMEM;
    return nullptr;
  }
  FILE* lStream = StreamOf(lFile, lMode, pError);
  if (!lStream) {
    unlink(lStaged.mTemporary.c_str());
    mFiles.pop_back();
  }
  return lStream;
}

void KStagedFiles::RemoveOnCommit(const char* pFolder) {
  if (pFolder && *pFolder) mRemovals.emplace_back(pFolder);
}

bool KStagedFiles::Prepare(Staged& pStaged, int& pError) {
  if (pStaged.mPlacing == eDirect) return true;
  const int lTemporary = ReopenTemporary(pStaged, O_RDONLY);
  if (lTemporary < 0) {
    pError = errno;
    return false;
  }
  bool lReady = true;
  if (pStaged.mExisted) {
    // The target is still the file staged: another program may have put
    // something else in its place meanwhile.
    struct stat lTarget;
    if (lstat(pStaged.mTarget.c_str(), &lTarget) != 0) {
      lReady = false;
    } else if (!S_ISREG(lTarget.st_mode) || lTarget.st_dev != pStaged.mTargetDevice ||
               lTarget.st_ino != pStaged.mTargetInode) {
      errno = ESTALE;
      lReady = false;
    }
    // In a folder with the sticky bit, another user's file in a folder of
    // another user cannot be renamed over; it can be written.
    const std::string lFolder = FolderOf(pStaged.mTarget);
    struct stat lFolderStatus;
    if (lReady && pStaged.mPlacing == eRename && lTarget.st_uid != geteuid() &&
        stat(lFolder.empty() ? "." : lFolder.c_str(), &lFolderStatus) == 0 &&
        (lFolderStatus.st_mode & S_ISVTX) != 0 && lFolderStatus.st_uid != geteuid()) {
      pStaged.mPlacing = eInPlace;
    }
  }
  if (lReady && pStaged.mPlacing == eRename && pStaged.mExisted) {
    // The target's permission bits, then its owner and group. A file that
    // cannot have them would change hands: the old one takes the content.
    struct stat lMade;
    lReady = fstat(lTemporary, &lMade) == 0 && fchmod(lTemporary, pStaged.mMode & 0777) == 0;
    if (lReady && (lMade.st_uid != pStaged.mOwner || lMade.st_gid != pStaged.mGroup) &&
        fchown(lTemporary, pStaged.mOwner, pStaged.mGroup) != 0) {
      pStaged.mPlacing = eInPlace;
    }
    // A change of owner clears the set-user and set-group bits.
    if (lReady && pStaged.mPlacing == eRename && (pStaged.mMode & 07000) != 0 &&
        fchmod(lTemporary, pStaged.mMode) != 0) {
      lReady = false;
    }
  }
  if (lReady && pStaged.mPlacing == eRename) {
    const std::string lFolder = FolderOf(pStaged.mTarget);
    if (faccessat(AT_FDCWD, lFolder.empty() ? "." : lFolder.c_str(), W_OK | X_OK,
                  AT_EACCESS) != 0) {
      lReady = false;
    }
  } else if (lReady) {
    // In place: the target is still the file it was, and its old content
    // is kept aside until the whole commit succeeded.
    errno = 0;
    const int lTarget = open(pStaged.mTarget.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat lStatus;
    int lKept = -1;
    struct stat lNew;
    if (lTarget < 0) {
      lReady = false;
    } else if (fstat(lTarget, &lStatus) != 0) {
      lReady = false;
    } else if (lStatus.st_dev != pStaged.mTargetDevice || lStatus.st_ino != pStaged.mTargetInode) {
      errno = ESTALE;
      lReady = false;
    } else if (const int lError = CreateBeside(pStaged.mTarget, 0600, pStaged.mKept, lKept)) {
      pStaged.mKept.clear();
      errno = lError;
      lReady = false;
    } else if (!CopyContent(lTarget, lKept)) {
      lReady = false;
    } else if (fstat(lTemporary, &lNew) != 0) {
      lReady = false;
    } else if (lNew.st_size > 0 && fallocate(lTarget, FALLOC_FL_KEEP_SIZE, 0, lNew.st_size) != 0 &&
               errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
      // No room for the new content where the file system can tell.
      lReady = false;
    }
    const int lError = errno;
    if (lKept >= 0) close(lKept);
    if (lTarget >= 0) close(lTarget);
    errno = lError;
  }
  if (!lReady) pError = errno ? errno : EIO;
  close(lTemporary);
  return lReady;
}

bool KStagedFiles::Place(Staged& pStaged) {
  switch (pStaged.mPlacing) {
    case eDirect:
      return true;
    case eInPlace: {
      const int lTemporary = ReopenTemporary(pStaged, O_RDONLY);
      if (lTemporary < 0) return false;
      const int lTarget = open(pStaged.mTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      // From here the target's bytes may change: it is restored on failure.
      pStaged.mPlaced = lTarget >= 0;
      const bool lCopied = lTarget >= 0 && CopyContent(lTemporary, lTarget);
      const int lError = errno;
      if (lTarget >= 0) close(lTarget);
      close(lTemporary);
      errno = lError;
      return lCopied;
    }
    case eRename:
      break;
  }
  if (!pStaged.mExisted) {
    if (rename(pStaged.mTemporary.c_str(), pStaged.mTarget.c_str()) != 0) return false;
    pStaged.mPlaced = true;
    return true;
  }
  // Exchanged, the old file stays under the temporary name until the end.
  if (renameat2(AT_FDCWD, pStaged.mTemporary.c_str(), AT_FDCWD, pStaged.mTarget.c_str(),
                RENAME_EXCHANGE) == 0) {
    pStaged.mKept = pStaged.mTemporary;
    pStaged.mPlaced = true;
    return true;
  }
  if (!NoExchange(errno)) return false;
  // Without an exchanging rename: a second name keeps the old file.
  int lUnused = -1;
  std::string lKept;
  if (CreateBeside(pStaged.mTarget, 0600, lKept, lUnused) == 0) {
    close(lUnused);
    // The unique name made is given to the old file.
    if (unlink(lKept.c_str()) == 0 && link(pStaged.mTarget.c_str(), lKept.c_str()) == 0) {
      pStaged.mKept = lKept;
    } else {
      unlink(lKept.c_str());
    }
  }
  if (rename(pStaged.mTemporary.c_str(), pStaged.mTarget.c_str()) != 0) {
    const int lError = errno;
    if (!pStaged.mKept.empty()) unlink(pStaged.mKept.c_str());
    pStaged.mKept.clear();
    errno = lError;
    return false;
  }
  pStaged.mPlaced = true;
  return true;
}

void KStagedFiles::Undo(Staged& pStaged) {
  if (!pStaged.mPlaced) return;
  bool lUndone = false;
  switch (pStaged.mPlacing) {
    case eDirect:
      return;
    case eInPlace: {
      const int lKept = open(pStaged.mKept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      const int lTarget = open(pStaged.mTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      lUndone = lKept >= 0 && lTarget >= 0 && CopyContent(lKept, lTarget);
      if (lKept >= 0) close(lKept);
      if (lTarget >= 0) close(lTarget);
      break;
    }
    case eRename:
      if (!pStaged.mExisted) {
        lUndone = rename(pStaged.mTarget.c_str(), pStaged.mTemporary.c_str()) == 0;
      } else if (pStaged.mKept == pStaged.mTemporary) {
        lUndone = renameat2(AT_FDCWD, pStaged.mTemporary.c_str(), AT_FDCWD,
                            pStaged.mTarget.c_str(), RENAME_EXCHANGE) == 0;
      } else if (!pStaged.mKept.empty()) {
        lUndone = rename(pStaged.mKept.c_str(), pStaged.mTarget.c_str()) == 0;
        if (lUndone) pStaged.mKept.clear();
      }
      // Exchanged back, the temporary name holds the new content again.
      if (lUndone && pStaged.mKept == pStaged.mTemporary) pStaged.mKept.clear();
      break;
  }
  pStaged.mPlaced = false;
  // An old content that could not be put back stays under its kept name.
  if (!lUndone && pStaged.mPlacing == eRename) pStaged.mTemporary.clear();
  if (!lUndone) pStaged.mKept.clear();
}

bool KStagedFiles::Commit(int& pError) {
  pError = 0;
  for (Staged& lStaged : mFiles) {
    if (!Prepare(lStaged, pError)) break;
  }
  if (pError == 0) {
    // Renamed files first: their placing is undone by a rename, while a
    // file written in place is put back by copying.
    for (const EPlacing lPass : {eRename, eInPlace}) {
      for (size_t i = 0; i < mFiles.size() && pError == 0; ++i) {
        if (mFiles[i].mPlacing != lPass) continue;
        if (!Place(mFiles[i])) pError = errno ? errno : EIO;
      }
    }
  }
  if (pError != 0) {
    for (size_t i = mFiles.size(); i-- > 0;) {
      if (mFiles[i].mPlacing == eInPlace) Undo(mFiles[i]);
    }
    for (size_t i = mFiles.size(); i-- > 0;) {
      if (mFiles[i].mPlacing == eRename) Undo(mFiles[i]);
    }
  }
  for (Staged& lStaged : mFiles) {
    if (lStaged.mPlacing == eDirect) continue;
    // The kept old content goes once the new one is in place (or was put
    // back); a temporary file not renamed goes in any case.
    if (!lStaged.mKept.empty()) unlink(lStaged.mKept.c_str());
    const bool lRenamed = lStaged.mPlacing == eRename && lStaged.mPlaced;
    if (!lRenamed && !lStaged.mTemporary.empty() && lStaged.mTemporary != lStaged.mKept) {
      unlink(lStaged.mTemporary.c_str());
    }
  }
  if (pError == 0) {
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
    if (lStaged.mPlacing != eDirect) unlink(lStaged.mTemporary.c_str());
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
