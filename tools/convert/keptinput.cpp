/*
 * Finds the first file or folder a write would replace or remove that is, or holds, a file the
 * read took. Paths are compared by device and inode rather than by text, so links and different
 * spellings of one file still match. FindTouchedInput checks each target against the files read,
 * and FolderHolds extends the check to folders that are removed.
 */
#include "keptinput.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace zevude_2006_11_1 {
namespace convert {

namespace {

struct Identity {
  dev_t mDevice = 0;
  ino_t mInode = 0;
  bool operator==(const Identity& pOther) const {
    return mDevice == pOther.mDevice && mInode == pOther.mInode;
  }
};

// The file pPath names, its links followed unless pOwnName (a link removed
// is the link itself); false when nothing is there.
bool IdentityOf(const std::string& pPath, Identity& pIdentity, bool pOwnName = false) {
  struct stat lStatus;
  if (pPath.empty() || (pOwnName ? lstat(pPath.c_str(), &lStatus) : stat(pPath.c_str(), &lStatus)) != 0)
    return false;
  pIdentity.mDevice = lStatus.st_dev;
  pIdentity.mInode = lStatus.st_ino;
  return true;
}

// Whether the folder pFolder holds the file pFile, at any depth.
bool FolderHolds(const Identity& pFolder, const std::string& pFile) {
  // realpath resolves links first, so the climb passes through the folders that really hold the
  // file. For "/a/b/c.obj" it tests "/a/b", then "/a", and stops before the root.
  char lReal[PATH_MAX];
  if (!realpath(pFile.c_str(), lReal)) return false;
  std::string lPath = lReal;
  for (size_t lSlash = lPath.rfind('/'); lSlash != std::string::npos && lSlash > 0;
       lSlash = lPath.rfind('/')) {
    lPath.resize(lSlash);
    Identity lParent;
    if (IdentityOf(lPath, lParent) && lParent == pFolder) return true;
  }
  return false;
}

}  // namespace

const KFbxCompanionFile* FindTouchedInput(const KFbxCompanionFiles& pTaken,
                                          const KFbxCompanionFiles& pTouched,
                                          std::string& pTakenFile) {
  for (const KFbxCompanionFile& lTarget : pTouched) {
    const bool lFolder = lTarget.mUse == KFbxCompanionFile::eRemoved;
    if (!lFolder && lTarget.mUse != KFbxCompanionFile::eReplaced) continue;
    Identity lTargetIdentity;
    // A target that does not exist yet has nothing to lose, so it is passed over.
    if (!IdentityOf(lTarget.mPath, lTargetIdentity, lFolder)) continue;
    for (const KFbxCompanionFile& lInput : pTaken) {
      if (lInput.mUse != KFbxCompanionFile::eRead) continue;
      Identity lInputIdentity;
      const bool lSame = IdentityOf(lInput.mPath, lInputIdentity) && lInputIdentity == lTargetIdentity;
      if (lSame || (lFolder && FolderHolds(lTargetIdentity, lInput.mPath))) {
        pTakenFile = lInput.mPath;
        return &lTarget;
      }
    }
  }
  return nullptr;
}

}  // namespace convert
}  // namespace zevude_2006_11_1
