#include "keptinput.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "core/files/kpath.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// The project data folder an FBX file pFile has beside it, as the FBX
// reader looks for it and the FBX writer removes it: NAME.fbd for NAME.fbx
// (a name without that extension first gets it).
std::string ProjectFolderOf(const std::string& pFile) {
  KString lProject(pFile.c_str());
  if (!HasExtension(lProject.Buffer(), "fbx")) lProject += ".fbx";
  return ChangeFileExtension(lProject.Buffer(), ".fbd").Buffer();
}

struct Identity {
  dev_t mDevice = 0;
  ino_t mInode = 0;
  bool operator==(const Identity& pOther) const {
    return mDevice == pOther.mDevice && mInode == pOther.mInode;
  }
};

// The file pPath names (links followed); false when nothing is there.
bool IdentityOf(const std::string& pPath, Identity& pIdentity) {
  struct stat lStatus;
  if (pPath.empty() || stat(pPath.c_str(), &lStatus) != 0) return false;
  pIdentity.mDevice = lStatus.st_dev;
  pIdentity.mInode = lStatus.st_ino;
  return true;
}

// Whether the folder pFolder holds the file pFile, at any depth.
bool FolderHolds(const Identity& pFolder, const std::string& pFile) {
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

std::vector<std::string> InputFilesOf(const std::string& pInput, const KFbxReader* pReader,
                                      bool pFbx) {
  std::vector<std::string> lFiles{pInput};
  if (const KFbxReaderObj* lObj = dynamic_cast<const KFbxReaderObj*>(pReader)) {
    const std::vector<std::string>& lLibraries = lObj->GetMaterialLibraryPaths();
    lFiles.insert(lFiles.end(), lLibraries.begin(), lLibraries.end());
  }
  if (pFbx) {
    const std::string lProject = ProjectFolderOf(pInput);
    struct stat lStatus;
    if (stat(lProject.c_str(), &lStatus) == 0) lFiles.push_back(lProject);
  }
  return lFiles;
}

std::vector<WriteTarget> WriteTargetsOf(const std::string& pOutput, bool pObj, bool pFbx) {
  std::vector<WriteTarget> lTargets{{pOutput, false}};
  if (pObj) lTargets.push_back({KFbxWriterObj::MaterialLibraryPath(pOutput.c_str()), false});
  if (pFbx) lTargets.push_back({ProjectFolderOf(pOutput), true});
  return lTargets;
}

const WriteTarget* FindTouchedInput(const std::vector<std::string>& pInputFiles,
                                    const std::vector<WriteTarget>& pTargets,
                                    std::string& pInputFile) {
  for (const WriteTarget& lTarget : pTargets) {
    Identity lTargetIdentity;
    if (!IdentityOf(lTarget.mPath, lTargetIdentity)) continue;
    for (const std::string& lInput : pInputFiles) {
      Identity lInputIdentity;
      const bool lSame = IdentityOf(lInput, lInputIdentity) && lInputIdentity == lTargetIdentity;
      if (lSame || (lTarget.mFolder && FolderHolds(lTargetIdentity, lInput))) {
        pInputFile = lInput;
        return &lTarget;
      }
    }
  }
  return nullptr;
}

}  // namespace convert
}  // namespace zevude_2006_11_1
