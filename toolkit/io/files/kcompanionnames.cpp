/*
 * Derives the names of the files and folders that go with a scene file, mostly by changing text.
 * The look for a project file asks the disk what exists; other rules touch it only to follow
 * symbolic links, through NamesBehindLinks and FileBehindLinks. Nothing is created or remembered
 * here, so an answer holds only until the folder or a link changes.
 */
#include "io/files/kcompanionnames.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/files/kpath.h"
#include "io/files/kcompanionfile.h"

namespace zevude_2006_11_1 {

std::string ProjectDataFolderOf(const char* pFile) {
  if (!pFile || !HasExtension(pFile, "fbx")) return std::string();
  return ChangeFileExtension(pFile, ".fbd").Buffer();
}

std::string CreatedProjectDataFolderOf(const char* pFile) {
  if (pFile && HasExtension(pFile, "tmp")) return ChangeFileExtension(pFile, ".fbd").Buffer();
  return ProjectDataFolderOf(pFile);
}

std::vector<std::string> ProjectFilesIn(const char* pFolder) {
  const char* lFolder = pFolder ? pFolder : "";
  return {JoinPath(lFolder, "Project.txt").Buffer(), JoinPath(lFolder, "Project.bin").Buffer()};
}

std::string ProjectFileIn(const char* pFolder) {
  std::string lProject;
  std::string lFailed;
  // A failed look gives "" just as an empty folder does; the error number and path are dropped
  // here.
  return LookForProjectFile(pFolder, lProject, lFailed) == 0 ? lProject : std::string();
}

int LookForProjectFile(const char* pFolder, std::string& pProject, std::string& pFailed) {
  pProject.clear();
  pFailed.clear();
  if (!pFolder || !*pFolder) return 0;
  for (const std::string& lProject : ProjectFilesIn(pFolder)) {
    struct stat lStatus;
    if (stat(lProject.c_str(), &lStatus) != 0) {
      // Only a missing Project.txt lets Project.bin be tried; after another error the look stops,
      // since a text file may be there unseen.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      pFailed = lProject;
      return errno;
    }
    if (S_ISREG(lStatus.st_mode)) {
      pProject = lProject;
      return 0;
    }
  }
  return 0;
}

bool HoldsFbxProjectFile(const char* pFolder) { return !ProjectFileIn(pFolder).empty(); }

std::vector<std::string> ProjectDataFoldersReplacedBy(const char* pFile) {
  std::vector<std::string> lFolders;
  for (const std::string& lName : NamesBehindLinks(pFile)) {
    const std::string lFolder = ProjectDataFolderOf(lName.c_str());
    // An empty folder name counts as known, which skips names without "fbx": a.fbx linked to b.tmp
    // gives a.fbd alone.
    bool lKnown = lFolder.empty();
    for (const std::string& lListed : lFolders) lKnown = lKnown || lListed == lFolder;
    if (!lKnown) lFolders.push_back(lFolder);
  }
  return lFolders;
}

std::string MediaFolderOf(const char* pFile) {
  return ChangeFileExtension(pFile ? pFile : "", ".fbm").Buffer();
}

std::string CompanionFolderOf(const char* pOutput) {
  return ExtractDirectory(FileBehindLinks(pOutput).c_str()).Buffer();
}

std::string MaterialLibraryOf(const char* pObjFile) {
  // Links are followed before the name is taken: a.obj linked to Out/B.obj gives Out/B.mtl.
  const std::string lFile = FileBehindLinks(pObjFile);
  const KString lFolder = ExtractDirectory(lFile.c_str());
  const std::string lName = std::string(ExtractFileName(lFile.c_str(), false).Buffer()) + ".mtl";
  return lFolder.IsEmpty() ? lName : std::string(lFolder.Buffer()) + "/" + lName;
}

}  // namespace zevude_2006_11_1
