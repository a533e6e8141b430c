#include "io/files/internal/kstagedfilesteps.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "io/files/kfilecalls.h"

namespace zevude_2006_11_1 {
namespace staged_steps {

namespace {
// Links followed before a target counts as a circle.
constexpr int kMaxLinks = 40;
// Names tried before the temporary file is given up.
constexpr int kMaxAttempts = 100;
// The part of the target's name kept in the temporary name, so that the
// name stays within the system's limit.
constexpr size_t kMaxNameStem = 200;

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
// pStem, exclusively through pCalls, with the permission bits pMode (less
// the creation mask), open for reading and writing; its path in pPath, its
// descriptor in pFile. 0, or the system's error number.
int CreateIn(KFileCalls& pCalls, const std::string& pFolder, const std::string& pStem,
             mode_t pMode, std::string& pPath, int& pFile) {
  for (int i = 0; i < kMaxAttempts; ++i) {
    pPath = pFolder + "." + pStem + "." + RandomSuffix() + ".tmp";
    pFile = pCalls.CreateExclusive(pPath.c_str(), pMode);
    if (pFile >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The system's folder for temporary files, with its final "/".
std::string SystemTemporaryFolder() {
  const char* lFolder = std::getenv("TMPDIR");
  std::string lPath = lFolder && *lFolder == '/' ? lFolder : "/tmp";
  if (lPath.back() != '/') lPath += '/';
  return lPath;
}

// CreateIn the folder of pTarget.
int CreateBesideFile(KFileCalls& pCalls, const std::string& pTarget, mode_t pMode,
                     std::string& pPath, int& pFile) {
  return CreateIn(pCalls, FolderOf(pTarget), StemOf(pTarget), pMode, pPath, pFile);
}

// CreateBesideFile, or in the system's temporary folder when the target's
// folder may not be written in (for content that is only copied).
int CreateAside(KFileCalls& pCalls, const std::string& pTarget, mode_t pMode, std::string& pPath,
                int& pFile) {
  const int lError = CreateBesideFile(pCalls, pTarget, pMode, pPath, pFile);
  if (!FolderRefused(lError)) return lError;
  return CreateIn(pCalls, SystemTemporaryFolder(), StemOf(pTarget), pMode, pPath, pFile);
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

// Copies the whole content of pFrom over pTo from its start through pCalls
// and cuts pTo to that size. False with errno.
bool CopyContent(KFileCalls& pCalls, int pFrom, int pTo) {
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
      const long lWritten = pCalls.WriteAt(pTo, lBuffer + lDone, static_cast<size_t>(lRead - lDone),
                                           static_cast<std::uint64_t>(lOffset + lDone));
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

// Whether a call failed for want of support in the file system.
bool Unsupported(int pError) {
  return pError == EINVAL || pError == ENOSYS || pError == EOPNOTSUPP || pError == EPERM;
}

// Whether an exchange of two names failed for want of support in the file
// system (a refusal, EXDEV or EBUSY among them, is the caller's to judge).
bool ExchangeUnsupported(int pError) {
  return pError == EINVAL || pError == ENOSYS || pError == EOPNOTSUPP;
}

// pStatus as facts.
FileFacts FactsOf(const struct stat& pStatus) {
  FileFacts lFacts;
  lFacts.mExists = true;
  lFacts.mRegular = S_ISREG(pStatus.st_mode);
  lFacts.mFolder = S_ISDIR(pStatus.st_mode);
  lFacts.mIdentity.mDevice = pStatus.st_dev;
  lFacts.mIdentity.mInode = pStatus.st_ino;
  lFacts.mMode = pStatus.st_mode & 07777;
  lFacts.mOwner = pStatus.st_uid;
  lFacts.mGroup = pStatus.st_gid;
  lFacts.mLinks = pStatus.st_nlink;
  return lFacts;
}

// The identity of the open file pFile; 0, or the system's error number
// (the file is then closed and its path pPath removed).
int IdentifyMade(int pFile, const std::string& pPath, FileIdentity& pIdentity) {
  struct stat lMade;
  if (fstat(pFile, &lMade) != 0) {
    const int lError = errno;
    close(pFile);
    unlink(pPath.c_str());
    return lError;
  }
  pIdentity.mDevice = lMade.st_dev;
  pIdentity.mInode = lMade.st_ino;
  return 0;
}

// Whether the open file pFile is pIdentity.
bool IsFile(int pFile, const FileIdentity& pIdentity) {
  struct stat lStatus;
  return fstat(pFile, &lStatus) == 0 && lStatus.st_dev == pIdentity.mDevice &&
         lStatus.st_ino == pIdentity.mInode;
}

// Whether pError tells that a file or folder cannot be flushed at all (a
// file system or a kind of file without it), which is not a failure.
bool FlushUnsupported(int pError) { return pError == EINVAL || pError == EROFS; }

}  // namespace

std::string FolderOf(const std::string& pPath) {
  const size_t lSlash = pPath.rfind('/');
  return lSlash == std::string::npos ? std::string() : pPath.substr(0, lSlash + 1);
}

int Resolve(const std::string& pPath, std::string& pResolved, FileFacts& pFacts,
            std::vector<std::string>* pNames) {
  std::string lPath = pPath;
  if (pNames) pNames->clear();
  for (int i = 0; i <= kMaxLinks; ++i) {
    if (pNames) pNames->push_back(lPath);
    struct stat lStatus;
    if (lstat(lPath.c_str(), &lStatus) != 0) {
      if (errno != ENOENT) return errno;
      pFacts = FileFacts();
      pResolved = lPath;
      return 0;
    }
    if (!S_ISLNK(lStatus.st_mode)) {
      pFacts = FactsOf(lStatus);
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

int LookAt(const std::string& pPath, FileFacts& pFacts) {
  struct stat lStatus;
  if (stat(pPath.c_str(), &lStatus) != 0) return errno;
  pFacts = FactsOf(lStatus);
  return 0;
}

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

int WriteAccess(const std::string& pPath) {
  return faccessat(AT_FDCWD, pPath.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int OpenDirectly(const std::string& pPath, bool pEmpty) {
  return open(pPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (pEmpty ? O_TRUNC : 0));
}

int CreateBeside(KFileCalls& pCalls, const std::string& pTarget, std::uint32_t pMode,
                 std::string& pPath, int& pFile, FileIdentity& pIdentity) {
  const int lError = CreateBesideFile(pCalls, pTarget, pMode, pPath, pFile);
  return lError != 0 ? lError : IdentifyMade(pFile, pPath, pIdentity);
}

int CreateInTemporaryFolder(KFileCalls& pCalls, const std::string& pTarget, std::uint32_t pMode,
                            std::string& pPath, int& pFile, FileIdentity& pIdentity) {
  const int lError =
      CreateIn(pCalls, SystemTemporaryFolder(), StemOf(pTarget), pMode, pPath, pFile);
  return lError != 0 ? lError : IdentifyMade(pFile, pPath, pIdentity);
}

int CreateHiddenAt(int pFolder, const std::string& pName, std::uint32_t pMode,
                   std::string& pHidden, int& pFile) {
  const std::string lStem = pName.size() > kMaxNameStem ? pName.substr(0, kMaxNameStem) : pName;
  for (int i = 0; i < kMaxAttempts; ++i) {
    pHidden = "." + lStem + "." + RandomSuffix() + ".tmp";
    pFile = openat(pFolder, pHidden.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                   static_cast<mode_t>(pMode));
    if (pFile >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool FolderRefused(int pError) { return pError == EACCES || pError == EPERM; }

FILE* StreamOf(int pFile, const char* pMode, int& pError) {
  FILE* lStream = fdopen(pFile, pMode);
  if (!lStream) {
    pError = errno ? errno : ENOMEM;
    close(pFile);
  }
  return lStream;
}

int OpenIdentified(const std::string& pPath, const FileIdentity& pIdentity, int pFlags) {
  const int lFile = open(pPath.c_str(), pFlags | O_NOFOLLOW | O_CLOEXEC);
  if (lFile < 0) return -1;
  if (!IsFile(lFile, pIdentity)) {
    // Another file under that name: never written nor placed.
    close(lFile);
    errno = ESTALE;
    return -1;
  }
  return lFile;
}

int ReopenEmptied(const std::string& pPath, const FileIdentity& pIdentity) {
  // Emptied only once it is known to be the file made.
  const int lFile = OpenIdentified(pPath, pIdentity, O_RDWR);
  if (lFile < 0) return -1;
  if (ftruncate(lFile, 0) != 0) {
    const int lError = errno;
    close(lFile);
    errno = lError;
    return -1;
  }
  return lFile;
}

bool StillMissing(const std::string& pPath) {
  struct stat lStatus;
  if (lstat(pPath.c_str(), &lStatus) == 0) {
    errno = EEXIST;
    return false;
  }
  return errno == ENOENT;
}

bool NameLeadsTo(const std::string& pPath, const FileIdentity& pIdentity) {
  struct stat lStatus;
  if (lstat(pPath.c_str(), &lStatus) != 0) return false;
  if (lStatus.st_dev != pIdentity.mDevice || lStatus.st_ino != pIdentity.mInode) {
    errno = ESTALE;
    return false;
  }
  return true;
}

bool StillSameFile(const std::string& pPath, const FileIdentity& pIdentity,
                   std::uint32_t& pOwner) {
  struct stat lStatus;
  if (lstat(pPath.c_str(), &lStatus) != 0) return false;
  if (!S_ISREG(lStatus.st_mode) || lStatus.st_dev != pIdentity.mDevice ||
      lStatus.st_ino != pIdentity.mInode) {
    errno = ESTALE;
    return false;
  }
  pOwner = lStatus.st_uid;
  return true;
}

bool FolderLetsRenameOver(const std::string& pTarget, std::uint32_t pTargetOwner) {
  const std::string lFolder = FolderOf(pTarget);
  const char* lFolderPath = lFolder.empty() ? "." : lFolder.c_str();
  if (faccessat(AT_FDCWD, lFolderPath, W_OK | X_OK, AT_EACCESS) != 0 || IsMountPoint(pTarget)) {
    return false;
  }
  // In a folder with the sticky bit, another user's file in a folder of
  // another user cannot be renamed over.
  struct stat lFolderStatus;
  return !(pTargetOwner != geteuid() && stat(lFolderPath, &lFolderStatus) == 0 &&
           (lFolderStatus.st_mode & S_ISVTX) != 0 && lFolderStatus.st_uid != geteuid());
}

bool GiveTargetAttributes(KFileCalls& pCalls, int pFile, const std::string& pTarget,
                          std::uint32_t pMode, std::uint32_t pOwner, std::uint32_t pGroup) {
  struct stat lMade;
  if (fstat(pFile, &lMade) != 0) return false;
  // The owner first: until the permission bits are the target's, the new
  // content is its owner's alone. A file that cannot have the target's
  // owner or group would change hands.
  if ((lMade.st_uid != pOwner || lMade.st_gid != pGroup) &&
      pCalls.ChangeOwner(pFile, pOwner, pGroup) != 0) {
    return false;
  }
  // The attributes (an ACL sets the group bits too), then the permission
  // bits, which a change of owner cleared of set-user and set-group.
  if (!CopyAttributes(pCalls, pTarget, pFile) || fchmod(pFile, pMode) != 0 ||
      fstat(pFile, &lMade) != 0) {
    return false;
  }
  if ((lMade.st_mode & 07777) != pMode || lMade.st_uid != pOwner || lMade.st_gid != pGroup) {
    errno = EPERM;
    return false;
  }
  return true;
}

bool KeepSecondName(KFileCalls& pCalls, const std::string& pTarget, const FileIdentity& pIdentity,
                    std::string& pKept, std::string& pLeft, int& pLeftError) {
  pLeft.clear();
  pLeftError = 0;
  if (LinkBeside(pCalls, pTarget, pKept) != 0) {
    pKept.clear();
    return false;
  }
  struct stat lKept;
  if (lstat(pKept.c_str(), &lKept) != 0 || lKept.st_dev != pIdentity.mDevice ||
      lKept.st_ino != pIdentity.mInode) {
    // Another file took the target's name between the checks and the link.
    const int lError = errno;
    if (pCalls.Remove(pKept.c_str()) != 0 && errno != ENOENT) {
      pLeft = pKept;
      pLeftError = errno;
    }
    pKept.clear();
    errno = lError;
    return false;
  }
  return true;
}

bool FlushFile(KFileCalls& pCalls, int pFile) {
  if (pCalls.Sync(pFile) == 0) return true;
  return FlushUnsupported(errno);
}

bool FlushFolderOf(KFileCalls& pCalls, const std::string& pPath) {
  const std::string lFolder = FolderOf(pPath);
  const int lFile =
      open(lFolder.empty() ? "." : lFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder the writer may write in but not read cannot be opened to be
  // flushed: the system writes its entries back in its own time.
  if (lFile < 0) return errno == EACCES || errno == EPERM;
  const bool lFlushed = FlushFile(pCalls, lFile);
  const int lError = errno;
  close(lFile);
  errno = lError;
  return lFlushed;
}

bool CopyAside(KFileCalls& pCalls, const std::string& pTarget, const FileIdentity& pIdentity,
               const std::string& pTemporary, const FileIdentity& pNewIdentity,
               std::string& pKept, std::uint64_t& pReserved, int& pTargetFile) {
  const int lTemporary = OpenIdentified(pTemporary, pNewIdentity, O_RDONLY);
  if (lTemporary < 0) return false;
  pTargetFile = OpenIdentified(pTarget, pIdentity, O_RDWR);
  int lKept = -1;
  struct stat lOld;
  struct stat lNew;
  bool lReady = false;
  if (pTargetFile < 0) {
    // errno tells why.
  } else if (const int lError = CreateAside(pCalls, pTarget, 0600, pKept, lKept)) {
    pKept.clear();
    errno = lError;
  } else if (!CopyContent(pCalls, pTargetFile, lKept) || !FlushFile(pCalls, lKept) ||
             !FlushFolderOf(pCalls, pKept)) {
    // The old content is safe once it is on the disk under its own name:
    // a crash while the target is written leaves it there.
  } else if (fstat(pTargetFile, &lOld) != 0 || fstat(lTemporary, &lNew) != 0) {
    // errno tells why.
  } else if (lNew.st_size <= lOld.st_size) {
    lReady = true;
  } else {
    // No room for the new content where the file system can tell. A
    // reservation cut short may hold part of the room: it is given back
    // whatever the call said.
    pReserved = static_cast<std::uint64_t>(lNew.st_size);
    lReady = pCalls.Reserve(pTargetFile, pReserved) == 0 || errno == EOPNOTSUPP ||
             errno == ENOSYS || errno == EINVAL;
  }
  const int lError = errno;
  if (lKept >= 0) close(lKept);
  close(lTemporary);
  errno = lError;
  return lReady;
}

bool CopyOver(KFileCalls& pCalls, const std::string& pFrom, const FileIdentity& pIdentity,
              int pTargetFile, const std::string& pTarget, const FileIdentity& pTargetIdentity,
              bool& pTouched) {
  pTouched = false;
  const int lFrom = OpenIdentified(pFrom, pIdentity, O_RDONLY);
  if (lFrom < 0) return false;
  // Written through the descriptor the checks were made on, and only while
  // its name still leads to it.
  bool lCopied = IsFile(pTargetFile, pTargetIdentity) ? NameLeadsTo(pTarget, pTargetIdentity)
                                                      : (errno = ESTALE, false);
  if (lCopied) {
    pTouched = true;
    lCopied = CopyContent(pCalls, lFrom, pTargetFile) && FlushFile(pCalls, pTargetFile) &&
              NameLeadsTo(pTarget, pTargetIdentity);
  }
  const int lError = errno;
  close(lFrom);
  errno = lError;
  return lCopied;
}

bool CopyBack(KFileCalls& pCalls, const std::string& pFrom, int pTargetFile) {
  const int lFrom = open(pFrom.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool lCopied = lFrom >= 0 && pTargetFile >= 0 && CopyContent(pCalls, lFrom, pTargetFile) &&
                       FlushFile(pCalls, pTargetFile);
  const int lError = errno;
  if (lFrom >= 0) close(lFrom);
  errno = lError;
  return lCopied;
}

bool ReplaceChecked(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                    const FileIdentity& pExpected, bool& pForeignAtFrom, int& pLeftError) {
  pForeignAtFrom = false;
  pLeftError = 0;
  const char* lFrom = pFrom.c_str();
  const char* lTo = pTo.c_str();
  if (pCalls.Rename(lFrom, lTo, RENAME_EXCHANGE) == 0) {
    if (NameLeadsTo(pFrom, pExpected)) {
      if (pCalls.Remove(lFrom) != 0 && errno != ENOENT) pLeftError = errno;
      return true;
    }
    // Another program's file was swapped out: it goes back to its name.
    const int lError = errno == ENOENT ? ESTALE : errno;
    pForeignAtFrom = pCalls.Rename(lFrom, lTo, RENAME_EXCHANGE) != 0;
    errno = lError;
    return false;
  }
  if (!ExchangeUnsupported(errno)) return false;
  // Without an exchange: the target checked as late as can be; a file put
  // there between this check and the rename is replaced.
  if (!NameLeadsTo(pTo, pExpected)) return false;
  return pCalls.Rename(lFrom, lTo, 0) == 0;
}

bool RenameNoReplace(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                     int* pLeftError) {
  if (pLeftError) *pLeftError = 0;
  const char* lFrom = pFrom.c_str();
  const char* lTo = pTo.c_str();
  if (pCalls.Rename(lFrom, lTo, RENAME_NOREPLACE) == 0) return true;
  if (!Unsupported(errno)) return false;
  // Without a rename that refuses to replace: a second name, which refuses
  // too, then the first goes.
  if (pCalls.Link(lFrom, lTo) == 0) {
    if (pCalls.Remove(lFrom) != 0 && errno != ENOENT && pLeftError) *pLeftError = errno;
    return true;
  }
  if (!Unsupported(errno)) return false;
  // Without either: checked as late as can be.
  struct stat lStatus;
  if (lstat(lTo, &lStatus) == 0) {
    errno = EEXIST;
    return false;
  }
  return pCalls.Rename(lFrom, lTo, 0) == 0;
}

bool RenameAside(KFileCalls& pCalls, const std::string& pPath, const FileIdentity& pIdentity,
                 std::string& pAside) {
  const std::string lFolder = FolderOf(pPath);
  const std::string lStem = StemOf(pPath);
  bool lMoved = false;
  for (int i = 0; i < kMaxAttempts && !lMoved; ++i) {
    pAside = lFolder + "." + lStem + "." + RandomSuffix() + ".tmp";
    lMoved = RenameNoReplace(pCalls, pPath, pAside);
    if (!lMoved && errno != EEXIST) break;
  }
  if (!lMoved) {
    pAside.clear();
    return false;
  }
  if (NameLeadsTo(pAside, pIdentity)) return true;
  // Another file took the name between the check and the rename: it goes
  // back where it was.
  if (RenameNoReplace(pCalls, pAside, pPath)) pAside.clear();
  errno = ESTALE;
  return false;
}

bool TakeBackPlaced(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                    const FileIdentity& pExpected, bool& pForeign, bool& pForeignAtTo) {
  pForeign = false;
  pForeignAtTo = false;
  const char* lFrom = pFrom.c_str();
  const char* lTo = pTo.c_str();
  // pTo is the caller's own name: where a rename cannot refuse to replace,
  // a plain one takes nothing of another program's.
  if (pCalls.Rename(lFrom, lTo, RENAME_NOREPLACE) != 0 &&
      (!Unsupported(errno) || pCalls.Rename(lFrom, lTo, 0) != 0)) {
    return false;
  }
  if (NameLeadsTo(pTo, pExpected) || errno != ESTALE) return true;
  // Another program's file had replaced the placed one: it goes back.
  pForeign = true;
  pForeignAtTo = !RenameNoReplace(pCalls, pTo, pFrom);
  return true;
}

bool RenameRefused(int pError) {
  return pError == EACCES || pError == EPERM || pError == EBUSY || pError == EXDEV;
}

void ReleaseRoom(int pTargetFile, std::uint64_t pReserved) {
  struct stat lStatus;
  if (pReserved == 0 || pTargetFile < 0 || fstat(pTargetFile, &lStatus) != 0 ||
      static_cast<std::uint64_t>(lStatus.st_size) >= pReserved) {
    return;
  }
  // Blocks past the end go with a hole where the file system makes one
  // there, and with a cut at the end where it drops them so.
  const off_t lEnd = lStatus.st_size;
  [[maybe_unused]] const int lPunched =
      fallocate(pTargetFile, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, lEnd,
                static_cast<off_t>(pReserved) - lEnd);
  [[maybe_unused]] const int lCut = ftruncate(pTargetFile, lEnd);
}

}  // namespace staged_steps
}  // namespace zevude_2006_11_1
