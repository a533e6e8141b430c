// The project data folder beside an FBX file (NAME.fbd): it belongs to the
// file only when it holds a project file, which is then read in the file's
// place and removed by the write that replaces the file; a link there is
// removed as a link, and nothing a link leads to is touched. A folder of
// that name without a project file neither keeps the file from being read
// nor is removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fbx/fields/kfbxfieldfile.h"
#include "fbx6writertesthelpers.h"
#include "projecttesthelpers.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace sidefolders {
namespace {

namespace fs = std::filesystem;

class SideFolders : public WriterFbx6Test {
 protected:
  // A folder elsewhere with two files of its own, and with a project file
  // when pProject.
  void MakeElsewhere(bool pProject) {
    fs::remove_all(PathOf("elsewhere"));
    fs::create_directories(PathOf("elsewhere"));
    WriteFileText(PathOf("elsewhere/a.txt"), "precious a");
    WriteFileText(PathOf("elsewhere/b.txt"), "precious b");
    if (pProject) WriteFileText(PathOf("elsewhere/Project.txt"), "; FBX 6.1.0 project file\n");
  }
  void ExpectElsewhereWhole(bool pProject) {
    EXPECT_EQ(ReadFileText(PathOf("elsewhere/a.txt")), "precious a");
    EXPECT_EQ(ReadFileText(PathOf("elsewhere/b.txt")), "precious b");
    EXPECT_EQ(fs::exists(PathOf("elsewhere/Project.txt")), pProject);
  }

  // Writes doc.fbx through the exporter (pExporter) or by creating it with
  // the field file.
  void WriteDoc(bool pExporter) {
    if (pExporter) {
      ASSERT_TRUE(Export("doc.fbx", kBinary));
      return;
    }
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectCreate(PathOf("doc.fbx").c_str(), true, false, nullptr));
    lFile.FieldWriteStringField("Section", "main");
    lFile.ProjectCloseSection();
    lFile.ProjectClose();
  }

  // The path the field file reads for doc.fbx.
  std::string ReadPath() {
    KFbxFieldFile lFile;
    if (!lFile.ProjectOpen(PathOf("doc.fbx").c_str(), false, false, nullptr)) return "(none)";
    const std::string lPath = lFile.GetFullPath().Buffer();
    lFile.ProjectClose();
    return lPath;
  }
};

// doc.fbd a link to a folder elsewhere. A folder with a project file would
// be read in place of doc.fbx: the write removes the link, as a link. A
// folder without one is not the file's: the link stays. Either way the
// folder elsewhere keeps every file, whether the exporter writes doc.fbx or
// the field file creates it.
TEST_F(SideFolders, ALinkAsTheDataFolderIsRemovedAsALinkOnlyWhenItIsTheFiles) {
  for (const bool lExporter : {true, false}) {
    for (const bool lProject : {false, true}) {
      SCOPED_TRACE(std::string(lExporter ? "exporter" : "field file") +
                   (lProject ? ", a project folder" : ", another folder"));
      MakeElsewhere(lProject);
      fs::remove(PathOf("doc.fbd"));
      fs::create_directory_symlink(PathOf("elsewhere"), PathOf("doc.fbd"));
      WriteDoc(lExporter);
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(PathOf("doc.fbd"))), !lProject);
      ExpectElsewhereWhole(lProject);
      // What is read is the new file.
      EXPECT_EQ(ReadPath(), PathOf("doc.fbx"));
    }
  }
}

// doc.fbd a project folder of the file's own holding links to a folder and
// to a file elsewhere: the write removes it with everything in it, the
// links as links.
TEST_F(SideFolders, LinksInsideTheDataFolderAreRemovedAsLinks) {
  for (const bool lExporter : {true, false}) {
    SCOPED_TRACE(lExporter ? "exporter" : "field file");
    MakeElsewhere(false);
    fs::create_directories(PathOf("doc.fbd/inner"));
    WriteFileText(PathOf("doc.fbd/Project.txt"), "; FBX 6.1.0 project file\n");
    fs::create_directory_symlink(PathOf("elsewhere"), PathOf("doc.fbd/folder-link"));
    fs::create_symlink(PathOf("elsewhere/a.txt"), PathOf("doc.fbd/inner/file-link"));
    WriteDoc(lExporter);
    EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf("doc.fbd"))));
    ExpectElsewhereWhole(false);
  }
}

// A folder doc.fbd beside doc.fbx without a project file, empty, holding
// files of its own, or holding folders named like the project files
// ("Project.txt", "Project.bin"), which are no project files: doc.fbx is
// read, by the field file and by the importer, and the folder is left as
// it is, by the reads and by the next write.
TEST_F(SideFolders, AFolderBesideWithoutAProjectFileDoesNotKeepTheFileFromBeingRead) {
  ASSERT_TRUE(Export("doc.fbx", kBinary));
  for (const char* lHeld : {"", "notes.txt", "Project.txt/", "Project.bin/"}) {
    const std::string lName = lHeld;
    const bool lEmpty = lName.empty();
    SCOPED_TRACE(lEmpty ? "empty" : lName);
    fs::remove_all(PathOf("doc.fbd"));
    fs::create_directories(PathOf("doc.fbd"));
    if (lName == "notes.txt") WriteFileText(PathOf("doc.fbd/notes.txt"), "notes");
    if (!lEmpty && lName.back() == '/') {
      fs::create_directories(PathOf("doc.fbd/" + lName));
      WriteFileText(PathOf("doc.fbd/" + lName + "inside.txt"), "; FBX 6.1.0 project file\n");
    }
    EXPECT_EQ(ReadPath(), PathOf("doc.fbx"));
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    EXPECT_TRUE(ImportFromFile("doc.fbx", *lScene, nullptr, nullptr, lError)) << lError;
    lScene->Destroy();
    ASSERT_TRUE(Export("doc.fbx", kBinary));
    EXPECT_TRUE(fs::is_directory(PathOf("doc.fbd")));
    if (lName == "notes.txt") {
      EXPECT_EQ(ReadFileText(PathOf("doc.fbd/notes.txt")), "notes");
    } else if (!lEmpty) {
      EXPECT_EQ(ReadFileText(PathOf("doc.fbd/" + lName + "inside.txt")), "; FBX 6.1.0 project file\n");
    }
  }
}

}  // namespace
}  // namespace sidefolders
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
