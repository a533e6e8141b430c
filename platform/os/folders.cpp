/*
 * Searches, creates and removes folders over POSIX calls, passing the caller's paths through
 * NativePath first. FindFirstFile reads all matches into a FindHandle, FindNextFile walks that
 * snapshot and FindClose frees it. RemoveTree opens the top folder, hands the descriptor to the
 * recursive EmptyFolder, and removes the folder itself once nothing is left inside.
 */
#include "os/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "os/widetext.h"

namespace zevude_2006_11_1 {
namespace os {

// mNext is the index FindNextFile gives out next; it starts at 1 after a successful FindFirstFile,
// which has already handed out entry 0.
struct FindHandle {
  std::vector<FindData> mEntries;
  size_t mNext = 0;
};

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Looks at the entry itself, so a link to a folder is reported as a normal file. An entry that
// vanished after the listing also reports as normal, and a folder never carries the read-only bit.
uint32_t AttributesOf(const std::string& pPath) {
  struct stat lStat;
  if (lstat(pPath.c_str(), &lStat) != 0) return kFileAttributeNormal;
  if (S_ISDIR(lStat.st_mode)) return kFileAttributeDirectory;
  if (!S_ISLNK(lStat.st_mode) && !(lStat.st_mode & S_IWUSR)) return kFileAttributeReadOnly;
  return kFileAttributeNormal;
}

}  // namespace

FindHandle* FindFirstFile(const wchar_t* pPattern, FindData* pData) {
  if (!pPattern || !pData) return nullptr;
  std::wstring lPattern(pPattern);
  size_t lCut = lPattern.size();
  while (lCut > 0 && !IsSeparator(lPattern[lCut - 1])) --lCut;
  std::string lFolder;
  if (lCut == 0) {
    lFolder = ".";
  } else {
    lFolder = NativePath(lPattern.substr(0, lCut).c_str());
  }
  std::string lNamePattern = WideToUtf8(lPattern.substr(lCut).c_str());
  // To fnmatch, "*.*" would demand a dot and miss names without one.
  if (lNamePattern == "*.*") lNamePattern = "*";
  if (lNamePattern.empty()) return nullptr;

  DIR* lDir = opendir(lFolder.c_str());
  if (!lDir) return nullptr;
  std::vector<std::string> lNames;
  while (struct dirent* lEntry = readdir(lDir)) {
    if (fnmatch(lNamePattern.c_str(), lEntry->d_name, 0) == 0) lNames.push_back(lEntry->d_name);
  }
  closedir(lDir);
  if (lNames.empty()) return nullptr;
  std::sort(lNames.begin(), lNames.end());

  FindHandle* lHandle = new FindHandle;
  const std::string lPrefix = lFolder.back() == '/' ? lFolder : lFolder + "/";
  for (const std::string& lName : lNames) {
    FindData lData;
    lData.mAttributes = AttributesOf(lPrefix + lName);
    lData.mName = Utf8ToWide(lName.c_str());
    lHandle->mEntries.push_back(std::move(lData));
  }
  *pData = lHandle->mEntries[0];
  lHandle->mNext = 1;
  return lHandle;
}

bool FindNextFile(FindHandle* pHandle, FindData* pData) {
  if (!pHandle || !pData || pHandle->mNext >= pHandle->mEntries.size()) return false;
  *pData = pHandle->mEntries[pHandle->mNext++];
  return true;
}

void FindClose(FindHandle* pHandle) { delete pHandle; }

bool WideRemoveDirectory(const wchar_t* pPath) {
  if (!pPath) return false;
  return rmdir(NativePath(pPath).c_str()) == 0;
}

namespace {

// Folders below the one removed that are entered at most, one descriptor
// open for each.
constexpr int kMaxTreeDepth = 128;

// Removes everything in the open folder pFolder (of the device pDevice),
// entering its folders on the same device to pDepth more levels; pFolder
// is closed. Whether nothing stayed.
bool EmptyFolder(int pFolder, dev_t pDevice, int pDepth) {
  // On success the stream owns pFolder and closedir closes it; on failure it must be closed here.
  DIR* lListing = fdopendir(pFolder);
  if (!lListing) {
    close(pFolder);
    return false;
  }
  // The names first: the folder changes while its entries go.
  std::vector<std::string> lNames;
  while (struct dirent* lEntry = readdir(lListing)) {
    const std::string lName = lEntry->d_name;
    if (lName != "." && lName != "..") lNames.push_back(lName);
  }
  bool lEmptied = true;
  for (const std::string& lName : lNames) {
    struct stat lStatus;
    if (fstatat(pFolder, lName.c_str(), &lStatus, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that is already gone counts as removed; any other error means something may
      // remain.
      lEmptied = lEmptied && errno == ENOENT;
      continue;
    }
    if (!S_ISDIR(lStatus.st_mode)) {
      // The removal stands before lEmptied, so it is still tried after an earlier entry has
      // failed.
      lEmptied = unlinkat(pFolder, lName.c_str(), 0) == 0 && lEmptied;
      continue;
    }
    // RemoveTree passes 128 and each level passes one less, so a folder met at 0 stays. This
    // bounds both the recursion and the open descriptors.
    if (lStatus.st_dev != pDevice || pDepth <= 0) {
      lEmptied = false;
      continue;
    }
    const int lInner =
        openat(pFolder, lName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat lOpened;
    // The device is checked again on the descriptor, since the name may lead to another folder by
    // now.
    if (lInner < 0 || fstat(lInner, &lOpened) != 0 || lOpened.st_dev != pDevice) {
      if (lInner >= 0) close(lInner);
      lEmptied = false;
      continue;
    }
    // EmptyFolder closes lInner whatever its result, and the folder is removed only when it was
    // fully emptied.
    lEmptied = EmptyFolder(lInner, pDevice, pDepth - 1) &&
               unlinkat(pFolder, lName.c_str(), AT_REMOVEDIR) == 0 && lEmptied;
  }
  // Also closes pFolder, which the calls relative to it in the loop need open.
  closedir(lListing);
  return lEmptied;
}

}  // namespace

bool RemoveTree(const char* pPath) {
  if (!pPath || !*pPath) return false;
  std::string lPath = NativePath(pPath);
  // "link/" would name the folder the link leads to.
  while (lPath.size() > 1 && lPath.back() == '/') lPath.pop_back();
  struct stat lStatus;
  if (lstat(lPath.c_str(), &lStatus) != 0) return false;
  if (S_ISLNK(lStatus.st_mode)) return unlink(lPath.c_str()) == 0;
  if (!S_ISDIR(lStatus.st_mode)) return false;
  const int lFolder = open(lPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lFolder < 0) {
    // Swapped for a link since it was looked at: the link alone goes.
    return errno == ELOOP && unlink(lPath.c_str()) == 0;
  }
  struct stat lOpened;
  // The device of the opened folder, not of the path looked at before, sets the file system the
  // removal stays on.
  if (fstat(lFolder, &lOpened) != 0) {
    close(lFolder);
    return false;
  }
  return EmptyFolder(lFolder, lOpened.st_dev, kMaxTreeDepth) && rmdir(lPath.c_str()) == 0;
}

int MakeDirectory(const char* pPath) {
  if (!pPath || !*pPath) return -1;
  return mkdir(NativePath(pPath).c_str(), 0777) == 0 ? 0 : -1;
}

bool PathExists(const char* pPath) {
  if (!pPath || !*pPath) return false;
  // Links are followed, so a link whose target is missing counts as absent.
  return access(NativePath(pPath).c_str(), F_OK) == 0;
}

std::string GetCurrentDirectory() {
  std::vector<char> lBuffer(1024);
  for (;;) {
    if (getcwd(lBuffer.data(), lBuffer.size())) return std::string(lBuffer.data());
    // The buffer doubles from 1024 bytes while the path does not fit; the last size tried is 2
    // MiB.
    if (errno != ERANGE || lBuffer.size() > (1u << 20)) return std::string();
    lBuffer.resize(lBuffer.size() * 2);
  }
}

std::string GetTemporaryPath() {
  const char* lFolder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps back() below valid.
  std::string lPath = (lFolder && *lFolder) ? lFolder : "/tmp";
  if (lPath.back() != '/') lPath += '/';
  return lPath;
}

}  // namespace os
}  // namespace zevude_2006_11_1
