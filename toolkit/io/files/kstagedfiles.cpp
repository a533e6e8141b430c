#include "io/files/kstagedfiles.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The name of pTarget in its folder, cut so that a temporary name made of it
// stays within the system's limit.
std::string StemOf(const std::string& pTarget) {
  std::string lStem = pTarget.substr(FolderOf(pTarget).size());
  if (lStem.size() > kMaxNameStem) lStem.resize(kMaxNameStem);
  return lStem;
}

// Creates a new empty file in pFolder (ending in "/", or "") named after
// pStem, exclusively, with the permission bits pMode (less the creation
// mask), open for reading and writing; its path in pPath, its descriptor in
// pFile. 0, or the system's error number.
int CreateIn(const std::string& pFolder, const std::string& pStem, mode_t pMode,
             std::string& pPath, int& pFile) {
  for (int i = 0; i < kMaxAttempts; ++i) {
    pPath = pFolder + "." + pStem + "." + RandomSuffix() + ".tmp";
    pFile = open(pPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, pMode);
    if (pFile >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// CreateIn the folder of pTarget.
int CreateBeside(const std::string& pTarget, mode_t pMode, std::string& pPath, int& pFile) {
  return CreateIn(FolderOf(pTarget), StemOf(pTarget), pMode, pPath, pFile);
}

// The system's folder for temporary files, with its final "/".
std::string SystemTemporaryFolder() {
  const char* lFolder = std::getenv("TMPDIR");
  std::string lPath = lFolder && *lFolder == '/' ? lFolder : "/tmp";
  if (lPath.back() != '/') lPath += '/';
  return lPath;
}

// Whether pError tells that the folder of a file may not be written in.
bool FolderRefused(int pError) { return pError == EACCES || pError == EPERM; }

// CreateBeside, or in the system's temporary folder when the target's folder
// may not be written in (for content that is only copied).
int CreateAside(const std::string& pTarget, mode_t pMode, std::string& pPath, int& pFile) {
  const int lError = CreateBeside(pTarget, pMode, pPath, pFile);
  if (!FolderRefused(lError)) return lError;
  return CreateIn(SystemTemporaryFolder(), StemOf(pTarget), pMode, pPath, pFile);
}

// Gives the file pTarget a second, unique name beside it (pPath) through
// pCalls. 0, or the system's error number.
int LinkBeside(KFileCalls& pCalls, const std::string& pTarget, std::string& pPath) {
  const std::string lFolder = FolderOf(pTarget);
  const std::string lStem = StemOf(pTarget);
  for (int i = 0; i < kMaxAttempts; ++i) {
    pPath = lFolder + "." + lStem + "." + RandomSuffix() + ".tmp";
    if (pCalls.Link(pTarget.c_str(), pPath.c_str()) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Whether pPath is a mount point of its own (a file bound over another),
// which a rename cannot replace.
bool IsMountPoint(const std::string& pPath) {
  const std::string lFolder = FolderOf(pPath);
  struct statx lFile;
  struct statx lParent;
  if (statx(AT_FDCWD, pPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &lFile) != 0 ||
      statx(AT_FDCWD, lFolder.empty() ? "." : lFolder.c_str(), 0, STATX_MNT_ID, &lParent) != 0) {
    return false;
  }
  if (lFile.stx_dev_major != lParent.stx_dev_major || lFile.stx_dev_minor != lParent.stx_dev_minor) {
    return true;
  }
  return (lFile.stx_mask & lParent.stx_mask & STATX_MNT_ID) != 0 &&
         lFile.stx_mnt_id != lParent.stx_mnt_id;
}

// The names of the extended attributes of the file pPath (no link followed)
// or, for an empty path, of the open file pFile, each ended by a zero byte.
// False with errno; true with no names where the file system holds none.
bool AttributeNames(const std::string& pPath, int pFile, std::vector<char>& pNames) {
  for (int lTry = 0; lTry < 4; ++lTry) {
    const ssize_t lSize = pPath.empty() ? flistxattr(pFile, nullptr, 0)
                                        : llistxattr(pPath.c_str(), nullptr, 0);
    if (lSize < 0) {
      if (errno == ENOTSUP) {
        pNames.clear();
        return true;
      }
      return false;
    }
    pNames.resize(static_cast<size_t>(lSize));
    if (lSize == 0) return true;
    const ssize_t lGot = pPath.empty() ? flistxattr(pFile, pNames.data(), pNames.size())
                                       : llistxattr(pPath.c_str(), pNames.data(), pNames.size());
    if (lGot >= 0) {
      pNames.resize(static_cast<size_t>(lGot));
      return true;
    }
    if (errno != ERANGE) return false;  // grown meanwhile: asked again
  }
  errno = ERANGE;
  return false;
}

// The value of the attribute pName of pPath (no link followed) or, for an
// empty path, of the open file pFile. False with errno.
bool AttributeValue(const std::string& pPath, int pFile, const char* pName,
                    std::vector<char>& pValue) {
  for (int lTry = 0; lTry < 4; ++lTry) {
    const ssize_t lSize = pPath.empty() ? fgetxattr(pFile, pName, nullptr, 0)
                                        : lgetxattr(pPath.c_str(), pName, nullptr, 0);
    if (lSize < 0) return false;
    pValue.resize(static_cast<size_t>(lSize));
    if (lSize == 0) return true;
    const ssize_t lGot = pPath.empty() ? fgetxattr(pFile, pName, pValue.data(), pValue.size())
                                       : lgetxattr(pPath.c_str(), pName, pValue.data(), pValue.size());
    if (lGot >= 0) {
      pValue.resize(static_cast<size_t>(lGot));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// Whether the zero-ended names in pNames hold pName.
bool HoldsName(const std::vector<char>& pNames, const char* pName) {
  for (size_t lAt = 0; lAt < pNames.size(); lAt += std::strlen(pNames.data() + lAt) + 1) {
    if (std::strcmp(pNames.data() + lAt, pName) == 0) return true;
  }
  return false;
}

// Gives the open file pFile exactly the extended attributes of the file
// pSource (its ACL among them): those it holds alone are removed, the
// others set to the source's values through pCalls. False with errno.
bool CopyAttributes(KFileCalls& pCalls, const std::string& pSource, int pFile) {
  try {
    std::vector<char> lSourceNames;
    std::vector<char> lOwnNames;
    if (!AttributeNames(pSource, -1, lSourceNames) || !AttributeNames("", pFile, lOwnNames)) {
      return false;
    }
    for (size_t lAt = 0; lAt < lOwnNames.size(); lAt += std::strlen(lOwnNames.data() + lAt) + 1) {
      const char* lName = lOwnNames.data() + lAt;
      if (!HoldsName(lSourceNames, lName) && fremovexattr(pFile, lName) != 0 && errno != ENODATA) {
        return false;
      }
    }
    std::vector<char> lValue;
    std::vector<char> lOwnValue;
    for (size_t lAt = 0; lAt < lSourceNames.size();
         lAt += std::strlen(lSourceNames.data() + lAt) + 1) {
      const char* lName = lSourceNames.data() + lAt;
      if (!AttributeValue(pSource, -1, lName, lValue)) return false;
      // An attribute the file has already (a label given at its creation)
      // is not set again, which may need rights the writer lacks.
      if (HoldsName(lOwnNames, lName) && AttributeValue("", pFile, lName, lOwnValue) &&
          lOwnValue == lValue) {
        continue;
      }
      if (pCalls.SetAttribute(pFile, lName, lValue.data(), lValue.size()) != 0) return false;
    }
    return true;
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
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

// Whether a call failed for want of support in the file system.
bool Unsupported(int pError) {
  return pError == EINVAL || pError == ENOSYS || pError == EOPNOTSUPP || pError == EPERM;
}

// Whether a rename over an existing target was refused for a reason that
// writing it in place avoids: a folder that may not be written, a target
// that is a mount point or on another file system.
bool RenameRefused(int pError) {
  return pError == EACCES || pError == EPERM || pError == EBUSY || pError == EXDEV;
}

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
  if (lExists && FolderRefused(pError)) {
    // A file the caller may write in a folder it may not: its new content
    // waits elsewhere and is written in place.
    pError = CreateIn(SystemTemporaryFolder(), StemOf(lResolved), 0600, lStaged.mTemporary, lFile);
    lStaged.mPlacing = eInPlace;
  }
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
  struct stat lTarget;
  if (!pStaged.mExisted) {
    // Still missing: a file another program made meanwhile is not replaced.
    if (lstat(pStaged.mTarget.c_str(), &lTarget) == 0) {
      errno = EEXIST;
      lReady = false;
    } else if (errno != ENOENT) {
      lReady = false;
    }
  } else {
    // The target is still the file staged: another program may have put
    // something else in its place meanwhile.
    if (lstat(pStaged.mTarget.c_str(), &lTarget) != 0) {
      lReady = false;
    } else if (!S_ISREG(lTarget.st_mode) || lTarget.st_dev != pStaged.mTargetDevice ||
               lTarget.st_ino != pStaged.mTargetInode) {
      errno = ESTALE;
      lReady = false;
    }
    const std::string lFolder = FolderOf(pStaged.mTarget);
    const char* lFolderPath = lFolder.empty() ? "." : lFolder.c_str();
    struct stat lFolderStatus;
    if (lReady && pStaged.mPlacing == eRename &&
        (faccessat(AT_FDCWD, lFolderPath, W_OK | X_OK, AT_EACCESS) != 0 ||
         IsMountPoint(pStaged.mTarget))) {
      // A folder that may not be written in, or a file bound over another:
      // no rename can replace it, it can be written.
      pStaged.mPlacing = eInPlace;
    } else if (lReady && pStaged.mPlacing == eRename && lTarget.st_uid != geteuid() &&
               stat(lFolderPath, &lFolderStatus) == 0 && (lFolderStatus.st_mode & S_ISVTX) != 0 &&
               lFolderStatus.st_uid != geteuid()) {
      // In a folder with the sticky bit, another user's file in a folder of
      // another user cannot be renamed over; it can be written.
      pStaged.mPlacing = eInPlace;
    }
    if (lReady && pStaged.mPlacing == eRename && !PrepareRename(pStaged, lTemporary)) {
      pStaged.mPlacing = eInPlace;
    }
  }
  if (lReady && pStaged.mPlacing == eInPlace) {
    errno = 0;
    lReady = KeepAside(pStaged);
  }
  if (!lReady) pError = errno ? errno : EIO;
  close(lTemporary);
  return lReady;
}

bool KStagedFiles::PrepareRename(Staged& pStaged, int pTemporary) {
  struct stat lMade;
  if (fstat(pTemporary, &lMade) != 0) return false;
  // The owner first: until the permission bits are the target's, the new
  // content is its owner's alone. A file that cannot have the target's
  // owner or group would change hands.
  if ((lMade.st_uid != pStaged.mOwner || lMade.st_gid != pStaged.mGroup) &&
      mCalls->ChangeOwner(pTemporary, pStaged.mOwner, pStaged.mGroup) != 0) {
    return false;
  }
  // The attributes (an ACL sets the group bits too), then the permission
  // bits, which a change of owner cleared of set-user and set-group.
  if (!CopyAttributes(*mCalls, pStaged.mTarget, pTemporary) ||
      fchmod(pTemporary, pStaged.mMode) != 0 || fstat(pTemporary, &lMade) != 0) {
    return false;
  }
  if ((lMade.st_mode & 07777) != pStaged.mMode || lMade.st_uid != pStaged.mOwner ||
      lMade.st_gid != pStaged.mGroup) {
    errno = EPERM;
    return false;
  }
  // The old file keeps a second name until the whole commit succeeded; a
  // file system without them has its files written in place.
  if (LinkBeside(*mCalls, pStaged.mTarget, pStaged.mKept) != 0) {
    pStaged.mKept.clear();
    return false;
  }
  struct stat lKept;
  if (lstat(pStaged.mKept.c_str(), &lKept) != 0 || lKept.st_dev != pStaged.mTargetDevice ||
      lKept.st_ino != pStaged.mTargetInode) {
    // Another file took the target's name between the checks and the link.
    unlink(pStaged.mKept.c_str());
    pStaged.mKept.clear();
    return false;
  }
  return true;
}

bool KStagedFiles::KeepAside(Staged& pStaged) {
  // The target is still the file it was, and its old content is kept aside
  // until the whole commit succeeded.
  const int lTemporary = ReopenTemporary(pStaged, O_RDONLY);
  if (lTemporary < 0) return false;
  const int lTarget = open(pStaged.mTarget.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  struct stat lStatus;
  int lKept = -1;
  struct stat lNew;
  bool lReady = true;
  if (lTarget < 0) {
    lReady = false;
  } else if (fstat(lTarget, &lStatus) != 0) {
    lReady = false;
  } else if (lStatus.st_dev != pStaged.mTargetDevice || lStatus.st_ino != pStaged.mTargetInode) {
    errno = ESTALE;
    lReady = false;
  } else if (const int lError = CreateAside(pStaged.mTarget, 0600, pStaged.mKept, lKept)) {
    pStaged.mKept.clear();
    errno = lError;
    lReady = false;
  } else if (!CopyContent(lTarget, lKept)) {
    lReady = false;
  } else if (fstat(lTemporary, &lNew) != 0) {
    lReady = false;
  } else if (lNew.st_size > lStatus.st_size) {
    // No room for the new content where the file system can tell.
    if (fallocate(lTarget, FALLOC_FL_KEEP_SIZE, 0, lNew.st_size) == 0) {
      pStaged.mReserved = static_cast<std::uint64_t>(lNew.st_size);
    } else if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
      lReady = false;
    }
  }
  const int lError = errno;
  if (lKept >= 0) close(lKept);
  if (lTarget >= 0) close(lTarget);
  close(lTemporary);
  errno = lError;
  return lReady;
}

bool KStagedFiles::Place(Staged& pStaged) {
  switch (pStaged.mPlacing) {
    case eDirect:
      return true;
    case eInPlace:
      return PlaceInPlace(pStaged);
    case eRename:
      break;
  }
  if (!pStaged.mExisted) return PlaceNew(pStaged);
  if (mCalls->Rename(pStaged.mTemporary.c_str(), pStaged.mTarget.c_str(), 0) == 0) {
    pStaged.mPlaced = true;
    return true;
  }
  if (!RenameRefused(errno)) return false;
  // Refused where no check could tell (a mount point, another file
  // system): written in place, its old content copied aside first.
  unlink(pStaged.mKept.c_str());
  pStaged.mKept.clear();
  pStaged.mPlacing = eInPlace;
  return KeepAside(pStaged) && PlaceInPlace(pStaged);
}

bool KStagedFiles::PlaceNew(Staged& pStaged) {
  const char* lTemporary = pStaged.mTemporary.c_str();
  const char* lTarget = pStaged.mTarget.c_str();
  if (mCalls->Rename(lTemporary, lTarget, RENAME_NOREPLACE) != 0) {
    if (!Unsupported(errno)) return false;
    // Without a rename that refuses to replace: a second name, which
    // refuses too, then the first goes.
    if (mCalls->Link(lTemporary, lTarget) == 0) {
      unlink(lTemporary);
    } else {
      if (!Unsupported(errno)) return false;
      // Without either: checked as late as can be.
      struct stat lStatus;
      if (lstat(lTarget, &lStatus) == 0) {
        errno = EEXIST;
        return false;
      }
      if (mCalls->Rename(lTemporary, lTarget, 0) != 0) return false;
    }
  }
  pStaged.mPlaced = true;
  return true;
}

bool KStagedFiles::PlaceInPlace(Staged& pStaged) {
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
        lUndone = mCalls->Rename(pStaged.mTarget.c_str(), pStaged.mTemporary.c_str(), 0) == 0;
      } else if (!pStaged.mKept.empty()) {
        lUndone = mCalls->Rename(pStaged.mKept.c_str(), pStaged.mTarget.c_str(), 0) == 0;
        if (lUndone) pStaged.mKept.clear();
      }
      break;
  }
  pStaged.mPlaced = false;
  // An old content that could not be put back stays under its kept name.
  if (!lUndone && pStaged.mPlacing == eRename) pStaged.mTemporary.clear();
  if (!lUndone) pStaged.mKept.clear();
}

void KStagedFiles::Release(const Staged& pStaged) {
  if (pStaged.mReserved == 0) return;
  const int lTarget = open(pStaged.mTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat lStatus;
  if (lTarget < 0) return;
  if (fstat(lTarget, &lStatus) == 0 && lStatus.st_dev == pStaged.mTargetDevice &&
      lStatus.st_ino == pStaged.mTargetInode &&
      static_cast<std::uint64_t>(lStatus.st_size) < pStaged.mReserved) {
    // Blocks past the end go with a hole where the file system makes one
    // there, and with a cut at the end where it drops them so.
    const off_t lEnd = lStatus.st_size;
    [[maybe_unused]] const int lPunched =
        fallocate(lTarget, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, lEnd,
                  static_cast<off_t>(pStaged.mReserved) - lEnd);
    [[maybe_unused]] const int lCut = ftruncate(lTarget, lEnd);
  }
  close(lTarget);
}

bool KStagedFiles::Commit(int& pError) {
  pError = 0;
  for (Staged& lStaged : mFiles) {
    if (!Prepare(lStaged, pError)) break;
  }
  if (pError == 0) {
    // Renamed files first: their placing is undone by a rename, while a
    // file written in place is put back by copying. A file that turned to
    // be written in place while it was renamed is placed once.
    for (const EPlacing lPass : {eRename, eInPlace}) {
      for (size_t i = 0; i < mFiles.size() && pError == 0; ++i) {
        if (mFiles[i].mPlacing != lPass || mFiles[i].mPlaced) continue;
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
    for (const Staged& lStaged : mFiles) {
      if (lStaged.mPlacing == eInPlace) Release(lStaged);
    }
  }
  for (Staged& lStaged : mFiles) {
    if (lStaged.mPlacing == eDirect) continue;
    // The kept old content goes once the new one is in place (or was put
    // back); a temporary file not renamed goes in any case.
    if (!lStaged.mKept.empty()) unlink(lStaged.mKept.c_str());
    const bool lRenamed = lStaged.mPlacing == eRename && lStaged.mPlaced;
    if (!lRenamed && !lStaged.mTemporary.empty()) unlink(lStaged.mTemporary.c_str());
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
