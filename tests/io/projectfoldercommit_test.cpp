// The project data folder that a write of an FBX file makes void (a project
// file in it would be read in the new file's place) goes as the file is put
// in place, and only then: the folder beside the file the write replaces
// and beside every name that leads to it, so that no read finds the old
// scene; checked again when the write commits, so that a folder another
// program put there meanwhile is never deleted; renamed aside before it is
// deleted, so that one that cannot go fails the write with every file as it
// was; and its removal flushed with its folder. Another program is played
// by the file-call seam between staging and commit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace projectfoldercommit {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WriteBytes;

// The system's calls, with what the test sets in their place, and a record
// of the renames and flushes made.
class PlayedCalls : public KFileCalls {
 public:
  std::function<int(const char*, const char*, unsigned)> mRename;
  std::function<void()> mBeginCommit;
  // "rename FROM" and "flush FOLDER-OR-FILE", in order.
  std::vector<std::string> mEvents;

  int Rename(const char* pFrom, const char* pTo, unsigned pFlags) override {
    mEvents.push_back(std::string("rename ") + pFrom);
    return mRename ? mRename(pFrom, pTo, pFlags) : KFileCalls::Rename(pFrom, pTo, pFlags);
  }
  int Sync(int pFile) override {
    char lPath[4096] = "";
    const std::string lLink = "/proc/self/fd/" + std::to_string(pFile);
    const ssize_t lLength = readlink(lLink.c_str(), lPath, sizeof(lPath) - 1);
    mEvents.push_back("flush " + std::string(lPath, lLength > 0 ? static_cast<size_t>(lLength) : 0));
    return KFileCalls::Sync(pFile);
  }
  void BeginCommit() override {
    if (mBeginCommit) mBeginCommit();
  }
};

class ProjectFolderCommit : public test::FolderTest {
 protected:
  ProjectFolderCommit() : FolderTest("project_commit_") {}

  // A scene of one null node pNode.
  KFbxScene* SceneNamed(const char* pNode) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxNode* lNode = KFbxNode::Create(mManager, pNode);
    lNode->SetNodeAttribute(KFbxNull::Create(mManager, pNode));
    lScene->GetRootNode()->AddChild(lNode);
    return lScene;
  }

  // Exports a scene of one node pNode to pName, through pCalls when given:
  // "" when done, else the exporter's error text.
  std::string Export(const char* pNode, const std::string& pName, KFileCalls* pCalls = nullptr) {
    KFbxScene* lScene = SceneNamed(pNode);
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    if (pCalls) lExporter->SetFileCalls(pCalls);
    // FBX whatever the name.
    lExporter->SetFileFormat(eFbxWriterFbx6Binary);
    const bool lDone = lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(*lScene);
    const std::string lError = lDone ? "" : lExporter->GetLastErrorString();
    lExporter->Destroy();
    lScene->Destroy();
    return lError;
  }

  // The node a read of pName finds under the root; "(unread)" when the read
  // fails.
  std::string NodeRead(const std::string& pName) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lRead = lImporter->Initialize(PathOf(pName).c_str()) && lImporter->Import(*lScene);
    const std::string lNode = lRead && lScene->GetRootNode()->GetChildCount() == 1
                                  ? lScene->GetRootNode()->GetChild(0)->GetName()
                                  : "(unread)";
    lImporter->Destroy();
    lScene->Destroy();
    return lNode;
  }

  // pFolder made a project data folder whose project file holds a scene of
  // the node pNode.
  void MakeProject(const std::string& pFolder, const char* pNode) {
    ASSERT_EQ(Export(pNode, "project-source.fbx"), "");
    fs::create_directories(PathOf(pFolder));
    fs::copy_file(PathOf("project-source.fbx"), PathOf(pFolder + "/Project.txt"),
                  fs::copy_options::overwrite_existing);
    fs::remove(PathOf("project-source.fbx"));
  }

  // Creates doc.fbx as a field file by name (no staged write) in a child
  // process without the access override of root, so that the modes of
  // folders stop it: "created", or the field file's error text.
  std::string CreateByNameAsAUser() {
    std::string lText;
    EXPECT_TRUE(test::TextFromChild(
        [&]() -> std::string {
          test::DropAccessOverride();
          KFbxFieldFile lFile;
          if (lFile.ProjectCreate(PathOf("doc.fbx").c_str(), true, false, nullptr)) return "created";
          return lFile.GetLastErrorString();
        },
        lText));
    return lText;
  }

  // The names in the folder pFolder of the test's folder.
  std::set<std::string> Listing(const std::string& pFolder = "") const {
    std::set<std::string> lNames;
    for (const auto& lEntry : fs::directory_iterator(pFolder.empty() ? mFolder : mFolder / pFolder)) {
      lNames.insert(lEntry.path().filename().string());
    }
    return lNames;
  }
};

// out.fbx -> mid.fbx -> real/x.fbx, each name with a project folder of the
// old scene: the write replaces real/x.fbx, and every folder goes, so that
// the new scene is read by every name. Before, the folder beside the file
// written stayed and went on giving the old scene.
TEST_F(ProjectFolderCommit, WritingThroughLinksRemovesEveryFolderThatWouldHideTheFile) {
  fs::create_directories(PathOf("real"));
  ASSERT_EQ(Export("old", "real/x.fbx"), "");
  fs::create_symlink("real/x.fbx", PathOf("mid.fbx"));
  fs::create_symlink("mid.fbx", PathOf("out.fbx"));
  for (const char* lFolder : {"real/x.fbd", "mid.fbd", "out.fbd"}) MakeProject(lFolder, "old");
  ASSERT_EQ(NodeRead("real/x.fbx"), "old");

  ASSERT_EQ(Export("new", "out.fbx"), "");
  EXPECT_TRUE(fs::is_symlink(PathOf("out.fbx")));
  EXPECT_TRUE(fs::is_symlink(PathOf("mid.fbx")));
  for (const char* lFolder : {"real/x.fbd", "mid.fbd", "out.fbd"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf(lFolder)))) << lFolder;
  }
  for (const char* lName : {"real/x.fbx", "mid.fbx", "out.fbx"}) {
    EXPECT_EQ(NodeRead(lName), "new") << lName;
  }
  // Nothing of the folders is left under another name.
  EXPECT_EQ(Listing(), (std::set<std::string>{"real", "mid.fbx", "out.fbx"}));
  EXPECT_EQ(Listing("real"), (std::set<std::string>{"x.fbx"}));
}

// A project folder that cannot be renamed aside (a folder that may not be
// written, a mount point: the call refuses) fails the write: the file
// written is put back, the folder keeps every file, nothing is left over.
// Before, the failure was ignored and the old scene hid the new file.
TEST_F(ProjectFolderCommit, AFolderThatCannotBeRemovedFailsTheWriteWithEveryFileAsItWas) {
  for (const bool lThroughLink : {false, true}) {
    SCOPED_TRACE(lThroughLink ? "through a link" : "the file itself");
    fs::remove_all(PathOf("real"));
    fs::remove(PathOf("doc.fbx"));
    fs::create_directories(PathOf("real"));
    ASSERT_EQ(Export("old", "real/doc.fbx"), "");
    if (lThroughLink) fs::create_symlink("real/doc.fbx", PathOf("doc.fbx"));
    MakeProject("real/doc.fbd", "old");
    const std::string lOld = FileBytes(PathOf("real/doc.fbx"));
    const std::string lProject = FileBytes(PathOf("real/doc.fbd/Project.txt"));

    for (const int lRefusal : {EACCES, EBUSY}) {
      PlayedCalls lCalls;
      lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
        if (std::string(pFrom) == PathOf("real/doc.fbd")) {
          errno = lRefusal;
          return -1;
        }
        return KFileCalls::System().Rename(pFrom, pTo, pFlags);
      };
      const std::string lError =
          Export("new", lThroughLink ? "doc.fbx" : "real/doc.fbx", &lCalls);
      EXPECT_EQ(lError, "File not created: the folder '" + PathOf("real/doc.fbd") +
                            "', which would hide the new file, cannot be removed: " +
                            std::string(SystemErrorText(lRefusal).Buffer()));
      EXPECT_EQ(FileBytes(PathOf("real/doc.fbx")), lOld);
      EXPECT_EQ(FileBytes(PathOf("real/doc.fbd/Project.txt")), lProject);
      EXPECT_EQ(Listing("real"), (std::set<std::string>{"doc.fbx", "doc.fbd"}));
      EXPECT_EQ(NodeRead("real/doc.fbx"), "old");
    }
  }
}

// The folder goes after the file is in place, and its folder is flushed
// after that, with the folder of the file.
TEST_F(ProjectFolderCommit, TheRemovalIsFlushedWithTheFolder) {
  fs::create_directories(PathOf("real"));
  ASSERT_EQ(Export("old", "real/x.fbx"), "");
  fs::create_symlink("real/x.fbx", PathOf("out.fbx"));
  MakeProject("real/x.fbd", "old");
  PlayedCalls lCalls;
  ASSERT_EQ(Export("new", "out.fbx", &lCalls), "");
  const auto lAt = [&lCalls](const std::string& pEvent) {
    for (size_t i = 0; i < lCalls.mEvents.size(); ++i) {
      if (lCalls.mEvents[i] == pEvent) return static_cast<int>(i);
    }
    return -1;
  };
  const int lAside = lAt("rename " + PathOf("real/x.fbd"));
  const int lFlush = lAt("flush " + fs::canonical(PathOf("real")).string());
  ASSERT_GE(lAside, 0);
  EXPECT_GT(lFlush, lAside);
  // The file took its place before.
  int lPlaced = -1;
  for (size_t i = 0; i < lCalls.mEvents.size(); ++i) {
    if (lCalls.mEvents[i].find("/real/.x.fbx.") != std::string::npos) lPlaced = static_cast<int>(i);
  }
  EXPECT_GE(lPlaced, 0);
  EXPECT_LT(lPlaced, lAside);
  EXPECT_FALSE(fs::exists(PathOf("real/x.fbd")));
}

// Another program acts while the file is written (between staging and
// commit) on the project data folder: each of its folders stays whole, and
// the write fails only where the new file would otherwise be hidden.
TEST_F(ProjectFolderCommit, AFolderAnotherProgramPutThereMeanwhileIsNeverDeleted) {
  struct Case {
    const char* mLabel;
    bool mProjectBefore;  // a project folder of the file's own at the start
    bool mProjectPut;     // the other program's folder holds a project file
    bool mWritten;        // the write succeeds
  };
  const Case kCases[] = {
      // Before, any folder there at the commit was deleted unseen.
      {"a folder of another program's files where none was", false, false, true},
      {"its own project saved where none was", false, true, false},
      {"its folder in place of the file's project", true, false, true},
      {"its project in place of the file's", true, true, false},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove_all(PathOf("doc.fbd"));
    fs::remove_all(PathOf("moved.fbd"));
    ASSERT_EQ(Export("old", "doc.fbx"), "");
    if (lCase.mProjectBefore) MakeProject("doc.fbd", "old");
    const std::string lOld = FileBytes(PathOf("doc.fbx"));
    PlayedCalls lCalls;
    lCalls.mBeginCommit = [&]() {
      if (lCase.mProjectBefore) fs::rename(PathOf("doc.fbd"), PathOf("moved.fbd"));
      fs::create_directories(PathOf("doc.fbd"));
      WriteBytes(PathOf("doc.fbd/theirs.txt"), "their notes");
      if (lCase.mProjectPut) WriteBytes(PathOf("doc.fbd/Project.txt"), "their project");
    };
    const std::string lError = Export("new", "doc.fbx", &lCalls);
    EXPECT_EQ(FileBytes(PathOf("doc.fbd/theirs.txt")), "their notes");
    if (lCase.mProjectPut) {
      EXPECT_EQ(FileBytes(PathOf("doc.fbd/Project.txt")), "their project");
    }
    if (lCase.mWritten) {
      EXPECT_EQ(lError, "");
      EXPECT_EQ(NodeRead("doc.fbx"), "new");
    } else {
      EXPECT_EQ(lError, "File not created: another program put the folder '" + PathOf("doc.fbd") +
                            "' there during the write: it would hide the new file, and is kept");
      EXPECT_EQ(FileBytes(PathOf("doc.fbx")), lOld);
    }
    std::set<std::string> lNames{"doc.fbx", "doc.fbd"};
    if (lCase.mProjectBefore) lNames.insert("moved.fbd");
    EXPECT_EQ(Listing(), lNames);
  }
}

// Another program saves the project file of the folder the write removes
// while the file is written (between staging and commit): a new file under
// the name, the same file written again in place, or the other project
// file beside it. Its save is never deleted: the write fails naming the
// file, and the old file stays. Before, only the folder's identity was
// compared, and the save was deleted with exit 0.
TEST_F(ProjectFolderCommit, AProjectFileAnotherProgramSavedMeanwhileFailsTheWrite) {
  struct Case {
    const char* mLabel;
    const char* mSaved;  // the project file the other program saved
    std::function<void(const fs::path&)> mSave;  // given the test's folder
  };
  const Case kCases[] = {
      {"a new file under the name", "doc.fbd/Project.txt",
       [](const fs::path& pFolder) {
         WriteBytes((pFolder / "saved.txt").string(), "their saved project");
         fs::rename(pFolder / "saved.txt", pFolder / "doc.fbd/Project.txt");
       }},
      {"the file written again in place", "doc.fbd/Project.txt",
       [](const fs::path& pFolder) {
         WriteBytes((pFolder / "doc.fbd/Project.txt").string(), "their saved project");
       }},
      {"the other project file beside it", "doc.fbd/Project.bin",
       [](const fs::path& pFolder) {
         WriteBytes((pFolder / "doc.fbd/Project.bin").string(), "their saved project");
       }},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove_all(PathOf("doc.fbd"));
    ASSERT_EQ(Export("old", "doc.fbx"), "");
    MakeProject("doc.fbd", "old");
    const std::string lOld = FileBytes(PathOf("doc.fbx"));
    PlayedCalls lCalls;
    lCalls.mBeginCommit = [&]() { lCase.mSave(mFolder); };
    EXPECT_EQ(Export("new", "doc.fbx", &lCalls),
              "File not created: another program changed '" + PathOf(lCase.mSaved) +
                  "' during the write: it would hide the new file, and is kept");
    EXPECT_EQ(FileBytes(PathOf(lCase.mSaved)), "their saved project");
    EXPECT_EQ(FileBytes(PathOf("doc.fbx")), lOld);
    EXPECT_EQ(Listing(), (std::set<std::string>{"doc.fbx", "doc.fbd"}));
  }
}

// A project folder the writer cannot look into (a folder it may not
// search, a link it cannot follow), when the write is staged or at the
// commit's check: only "no such file" means that there is no project
// folder; any other error fails the write with its reason, every file as
// it was. Before, the folder counted as none: exit 0, and every reader who
// could look in got the old scene. Run without the access override of
// root, so that the folder's mode stops the writer.
TEST_F(ProjectFolderCommit, AProjectFolderThatCannotBeLookedIntoFailsTheWrite) {
  struct Case {
    const char* mLabel;
    bool mAtCommit;          // the folder is closed at the commit, not before
    const char* mFailedAt;   // the path the look failed at
  };
  const Case kCases[] = {
      {"a folder that may not be searched", false, "doc.fbd/Project.txt"},
      {"closed during the write", true, "doc.fbd/Project.txt"},
      {"a link into a folder that may not be searched", false, "doc.fbd/Project.txt"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove_all(PathOf("doc.fbd"));
    fs::remove_all(PathOf("closed"));
    ASSERT_EQ(Export("old", "doc.fbx"), "");
    const bool lThroughLink = std::string(lCase.mLabel).find("link") != std::string::npos;
    if (lThroughLink) {
      MakeProject("closed/inner.fbd", "old");
      fs::create_symlink(PathOf("closed/inner.fbd"), PathOf("doc.fbd"));
    } else {
      MakeProject("doc.fbd", "old");
    }
    const std::string lClosed = PathOf(lThroughLink ? "closed" : "doc.fbd");
    const std::string lOld = FileBytes(PathOf("doc.fbx"));
    if (!lCase.mAtCommit) ASSERT_EQ(chmod(lClosed.c_str(), 0600), 0);
    std::string lText;
    ASSERT_TRUE(test::TextFromChild(
        [&]() -> std::string {
          test::DropAccessOverride();
          PlayedCalls lCalls;
          lCalls.mBeginCommit = [&]() {
            if (lCase.mAtCommit) chmod(lClosed.c_str(), 0600);
          };
          return Export("new", "doc.fbx", &lCalls);
        },
        lText));
    chmod(lClosed.c_str(), 0755);
    EXPECT_EQ(lText, "File not created: the folder '" + PathOf("doc.fbd") +
                         "', which may hide the new file, cannot be looked into ('" +
                         PathOf(lCase.mFailedAt) + "'): " + std::string(SystemErrorText(EACCES).Buffer()));
    EXPECT_EQ(FileBytes(PathOf("doc.fbx")), lOld);
    EXPECT_EQ(NodeRead("doc.fbx"), "old");
  }
  // A field file created by name (no staged write) creates nothing then.
  fs::remove_all(PathOf("doc.fbd"));
  MakeProject("doc.fbd", "old");
  const std::string lOld = FileBytes(PathOf("doc.fbx"));
  ASSERT_EQ(chmod(PathOf("doc.fbd").c_str(), 0600), 0);
  const std::string lText = CreateByNameAsAUser();
  chmod(PathOf("doc.fbd").c_str(), 0755);
  EXPECT_EQ(lText, "Unable to create file: the project data folder " + PathOf("doc.fbd") +
                       "/, which may be read in its place, cannot be looked into ('" +
                       PathOf("doc.fbd/Project.txt") + "'): " +
                       std::string(SystemErrorText(EACCES).Buffer()));
  EXPECT_EQ(FileBytes(PathOf("doc.fbx")), lOld);
}

// Only a file named NAME.fbx has the folder NAME.fbd: an FBX file written
// under another name ("doc", "doc.dat"), which every read takes as it is,
// leaves that folder to doc.fbx, whose project it holds. Before, the write
// removed it and doc.fbx lost its scene.
TEST_F(ProjectFolderCommit, AFileOfAnotherNameLeavesTheFolderOfTheFbxFile) {
  ASSERT_EQ(Export("old", "doc.fbx"), "");
  MakeProject("doc.fbd", "kept");
  for (const char* lName : {"doc", "doc.dat", "doc.tmp"}) {
    SCOPED_TRACE(lName);
    ASSERT_EQ(Export("new", lName), "");
    EXPECT_EQ(NodeRead("doc.fbx"), "kept");
    EXPECT_TRUE(fs::exists(PathOf("doc.fbd/Project.txt")));
  }
}

// A field file created by name (no staged write) with a project folder
// that cannot be removed creates nothing and leaves the old file, instead of
// a new file hidden by the old project. Run without the access override of
// root, so that the read-only folder stops the removal.
TEST_F(ProjectFolderCommit, ACreateByNameWhoseFolderCannotGoFails) {
  ASSERT_EQ(Export("old", "doc.fbx"), "");
  MakeProject("doc.fbd", "old");
  const std::string lOld = FileBytes(PathOf("doc.fbx"));
  ASSERT_EQ(chmod(PathOf("doc.fbd").c_str(), 0555), 0);
  const std::string lText = CreateByNameAsAUser();
  chmod(PathOf("doc.fbd").c_str(), 0755);
  EXPECT_EQ(lText, "Unable to create file: the project data folder " + PathOf("doc.fbd") +
                       "/, which would be read in its place, cannot be removed: " +
                       std::string(SystemErrorText(EACCES).Buffer()));
  EXPECT_EQ(FileBytes(PathOf("doc.fbx")), lOld);
  EXPECT_TRUE(fs::exists(PathOf("doc.fbd/Project.txt")));
}

}  // namespace
}  // namespace projectfoldercommit
}  // namespace zevude_2006_11_1
