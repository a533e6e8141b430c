// The files that go with a scene file, each rule in one place: the names
// (project data folder, media folder, material library, the folder of
// texture copies), links followed to the file a write replaces; and the
// lists readers and writers give of what a read takes and a write touches,
// through the importer and the exporter alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace companionfiles {
namespace {

namespace fs = std::filesystem;

using test::WriteBytes;

// --- names ------------------------------------------------------------------------------------

struct NameCase {
  const char* mFile;
  const char* mProjectFolder;
  const char* mMediaFolder;
  const char* mLibrary;
};

// The rules on names alone (nothing of these exists on disk).
const NameCase kNames[] = {
    {"dir/scene.fbx", "dir/scene.fbd", "dir/scene.fbm", "dir/scene.mtl"},
    // Letter case of the extension aside; the folder keeps the name's case.
    {"dir/My Scene.FBX", "dir/My Scene.fbd", "dir/My Scene.fbm", "dir/My Scene.mtl"},
    {"dir\\scene.fbx", "dir\\scene.fbd", "dir\\scene.fbm", "dir/scene.mtl"},
    // Only an FBX name has a project folder: any other file is read as it is.
    {"scene", "", "scene.fbm", "scene.mtl"},
    {"scene.dat", "", "scene.fbm", "scene.mtl"},
    {"scene.tmp", "", "scene.fbm", "scene.mtl"},
    {"a.fbx/scene", "", "a.fbx/scene.fbm", "a.fbx/scene.mtl"},
    {"Out/MyBox.obj", "", "Out/MyBox.fbm", "Out/MyBox.mtl"},
};

TEST(CompanionNames, EachFileHasItsCompanionsByOneRule) {
  for (const NameCase& lCase : kNames) {
    SCOPED_TRACE(lCase.mFile);
    EXPECT_EQ(ProjectDataFolderOf(lCase.mFile), lCase.mProjectFolder);
    EXPECT_EQ(MediaFolderOf(lCase.mFile), lCase.mMediaFolder);
    EXPECT_EQ(MaterialLibraryOf(lCase.mFile), lCase.mLibrary);
  }
  EXPECT_EQ(ProjectDataFolderOf(nullptr), "");
  // A field file created as NAME.tmp is saved to become NAME.fbx: it has
  // that file's folder; any other name still has none.
  EXPECT_EQ(CreatedProjectDataFolderOf("dir/scene.tmp"), "dir/scene.fbd");
  EXPECT_EQ(CreatedProjectDataFolderOf("dir/scene.FBX"), "dir/scene.fbd");
  EXPECT_EQ(CreatedProjectDataFolderOf("dir/scene.dat"), "");
  EXPECT_EQ(CreatedProjectDataFolderOf(nullptr), "");
  EXPECT_EQ(ProjectFilesIn("dir/scene.fbd"),
            (std::vector<std::string>{"dir/scene.fbd/Project.txt", "dir/scene.fbd/Project.bin"}));
}

class CompanionFiles : public test::FolderTest {
 protected:
  CompanionFiles() : FolderTest("companion_files_") {}

  void SetUp() override {
    FolderTest::SetUp();
    mScene = KFbxScene::Create(mManager, "");
    test::AddMaterialQuad(*mManager, *mScene);
  }

  // What an exporter initialised for pName lists; "" when it cannot be
  // initialised.
  KFbxCompanionFiles Touched(const std::string& pName) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    KFbxCompanionFiles lFiles;
    if (lExporter->Initialize(PathOf(pName).c_str())) lFiles = lExporter->GetFilesTouched();
    lExporter->Destroy();
    return lFiles;
  }

  // What the import of pName took; pImport: after the import (else after
  // Initialize alone).
  KFbxCompanionFiles Taken(const std::string& pName, bool pImport = true) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_TRUE(lImporter->Initialize(PathOf(pName).c_str())) << lImporter->GetLastErrorString();
    if (pImport) {
      EXPECT_TRUE(lImporter->Import(*lScene)) << lImporter->GetLastErrorString();
    }
    const KFbxCompanionFiles lFiles = lImporter->GetFilesTaken();
    lImporter->Destroy();
    lScene->Destroy();
    return lFiles;
  }

  bool Export(const std::string& pName) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    const bool lDone = lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(*mScene);
    lExporter->Destroy();
    return lDone;
  }

  // pFiles as "USE PATH" lines, the test's folder shown as "{dir}".
  std::string Listed(const KFbxCompanionFiles& pFiles) const {
    static const char* const kUses[] = {"read", "replaced", "removed", "made in"};
    std::string lText;
    const std::string lFolder = mFolder.string();
    for (const KFbxCompanionFile& lFile : pFiles) {
      std::string lPath = lFile.mPath;
      if (lPath.compare(0, lFolder.size(), lFolder) == 0) lPath = "{dir}" + lPath.substr(lFolder.size());
      lText += std::string(kUses[lFile.mUse]) + " " + lPath + "\n";
    }
    return lText;
  }

  KFbxScene* mScene = nullptr;
};

// A write through links replaces the file they lead to: its project data
// folder goes, and so does the folder beside every name on the way, which a
// read by that name would take in the file's place. A link to a file that
// is no FBX file has only its own.
TEST_F(CompanionFiles, TheProjectFoldersAWriteReplacesFollowItsLinks) {
  fs::create_directories(PathOf("real"));
  WriteBytes(PathOf("real/x.fbx"), "old");
  WriteBytes(PathOf("real/data.bin"), "old");
  fs::create_symlink("real/x.fbx", PathOf("mid.fbx"));
  fs::create_symlink("mid.fbx", PathOf("out.fbx"));
  fs::create_symlink(PathOf("real/data.bin"), PathOf("data.fbx"));
  EXPECT_EQ(ProjectDataFoldersReplacedBy(PathOf("out.fbx").c_str()),
            (std::vector<std::string>{PathOf("out.fbd"), PathOf("mid.fbd"), PathOf("real/x.fbd")}));
  EXPECT_EQ(ProjectDataFoldersReplacedBy(PathOf("data.fbx").c_str()),
            (std::vector<std::string>{PathOf("data.fbd")}));
  EXPECT_EQ(ProjectDataFoldersReplacedBy(PathOf("real/x.fbx").c_str()),
            (std::vector<std::string>{PathOf("real/x.fbd")}));
  // A material library and texture copies go beside the file written.
  fs::create_symlink(PathOf("real/model.obj"), PathOf("link.obj"));
  EXPECT_EQ(MaterialLibraryOf(PathOf("link.obj").c_str()), PathOf("real/model.mtl"));
  EXPECT_EQ(CompanionFolderOf(PathOf("link.obj").c_str()), PathOf("real"));
  EXPECT_EQ(CompanionFolderOf("model.obj"), "");
}

// What each writer lists for a file, with a project data folder (holding a
// project file, or files of another program only) beside the FBX name.
TEST_F(CompanionFiles, WritersListWhatAWriteTouches) {
  struct Case {
    const char* mName;
    bool mProjectFile;
    const char* mListed;
  };
  const Case kCases[] = {
      {"doc.fbx", true, "replaced {dir}/doc.fbx\nremoved {dir}/doc.fbd\n"},
      {"doc.fbx", false, "replaced {dir}/doc.fbx\n"},
      {"doc.obj", false, "replaced {dir}/doc.obj\nreplaced {dir}/doc.mtl\nmade in {dir}\n"},
      {"doc.3ds", false, "replaced {dir}/doc.3ds\nmade in {dir}\n"},
      {"doc.dae", false, "replaced {dir}/doc.dae\n"},
      {"doc.dxf", false, "replaced {dir}/doc.dxf\n"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mName) + (lCase.mProjectFile ? " with a project" : ""));
    fs::remove_all(PathOf("doc.fbd"));
    fs::create_directories(PathOf("doc.fbd"));
    WriteBytes(PathOf(lCase.mProjectFile ? "doc.fbd/Project.txt" : "doc.fbd/notes.txt"), "kept");
    EXPECT_EQ(Listed(Touched(lCase.mName)), lCase.mListed);
  }
  // A link as the folder is removed as a link when what it leads to holds a
  // project file.
  fs::remove_all(PathOf("doc.fbd"));
  fs::create_directories(PathOf("elsewhere"));
  WriteBytes(PathOf("elsewhere/Project.bin"), "kept");
  fs::create_directory_symlink(PathOf("elsewhere"), PathOf("doc.fbd"));
  EXPECT_EQ(Listed(Touched("doc.fbx")), "replaced {dir}/doc.fbx\nremoved {dir}/doc.fbd\n");
}

// What a read takes: the file, an OBJ file's libraries (known once read),
// the project file an FBX file is read from.
TEST_F(CompanionFiles, ReadersListWhatAReadTakes) {
  WriteBytes(PathOf("model.obj"),
             "mtllib a.mtl b.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
  WriteBytes(PathOf("a.mtl"), "newmtl red\nKd 1 0 0\n");
  WriteBytes(PathOf("b.mtl"), "newmtl blue\nKd 0 0 1\n");
  EXPECT_EQ(Listed(Taken("model.obj")), "read {dir}/model.obj\nread {dir}/a.mtl\nread {dir}/b.mtl\n");

  ASSERT_TRUE(Export("plain.fbx"));
  EXPECT_EQ(Listed(Taken("plain.fbx")), "read {dir}/plain.fbx\n");
  // Kept as a project: the file itself empty, its content the project file.
  fs::create_directories(PathOf("kept.fbd"));
  fs::copy_file(PathOf("plain.fbx"), PathOf("kept.fbd/Project.txt"));
  WriteBytes(PathOf("kept.fbx"), "");
  EXPECT_EQ(Listed(Taken("kept.fbx", false)), "read {dir}/kept.fbx\nread {dir}/kept.fbd/Project.txt\n");
  EXPECT_EQ(Listed(Taken("kept.fbx")), "read {dir}/kept.fbx\nread {dir}/kept.fbd/Project.txt\n");
  // A name that names no file reads the one with ".fbx".
  EXPECT_EQ(Listed(Taken("plain")), "read {dir}/plain\nread {dir}/plain.fbx\n");
}

}  // namespace
}  // namespace companionfiles
}  // namespace zevude_2006_11_1
