// The material library of an OBJ file is a file of its own: a library name
// that is another name of the OBJ file (a symbolic or hard link to it)
// would make the two writes one file, the second cutting the first; and a
// library that cannot be made would leave a file that names materials it
// has no library for. Either fails the write with one reason, every file as
// it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace objlibrarywrites {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WriteBytes;

class ObjLibraryWrites : public test::FolderTest {
 protected:
  ObjLibraryWrites() : FolderTest("obj_library_") {}

  void SetUp() override {
    FolderTest::SetUp();
    mScene = KFbxScene::Create(mManager, "");
    test::AddMaterialQuad(*mManager, *mScene);
  }

  // Exports the scene to out.obj: "" when done, else the error text.
  std::string ExportObj() {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    const bool lDone =
        lExporter->Initialize(PathOf("out.obj").c_str()) && lExporter->Export(*mScene);
    const std::string lError = lDone ? "" : lExporter->GetLastErrorString();
    lExporter->Destroy();
    return lError;
  }

  std::string AnotherNameText() const {
    return "Unable to create material file \"" + PathOf("out.mtl") +
           "\": it is another name of the OBJ file written (\"" + PathOf("out.obj") +
           "\"), which the library would overwrite";
  }

  KFbxScene* mScene = nullptr;
};

TEST_F(ObjLibraryWrites, ALibraryThatIsAnotherNameOfTheObjFileIsRefused) {
  struct Case {
    const char* mLabel;
    bool mObjThere;
    std::function<void(const std::string&, const std::string&)> mLink;
  };
  const Case kCases[] = {
      {"a symbolic link", true,
       [](const std::string& pObj, const std::string& pLibrary) { fs::create_symlink(pObj, pLibrary); }},
      {"a relative symbolic link", true,
       [](const std::string&, const std::string& pLibrary) { fs::create_symlink("out.obj", pLibrary); }},
      {"a hard link", true,
       [](const std::string& pObj, const std::string& pLibrary) { fs::create_hard_link(pObj, pLibrary); }},
      {"a link to the OBJ file still to be made", false,
       [](const std::string& pObj, const std::string& pLibrary) { fs::create_symlink(pObj, pLibrary); }},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove(PathOf("out.obj"));
    fs::remove(PathOf("out.mtl"));
    if (lCase.mObjThere) WriteBytes(PathOf("out.obj"), "the old OBJ file\n");
    lCase.mLink(PathOf("out.obj"), PathOf("out.mtl"));
    // Before, the library's content replaced the OBJ file's and the export
    // succeeded.
    EXPECT_EQ(ExportObj(), AnotherNameText());
    if (lCase.mObjThere) {
      EXPECT_EQ(FileBytes(PathOf("out.obj")), "the old OBJ file\n");
      EXPECT_EQ(FileBytes(PathOf("out.mtl")), "the old OBJ file\n");
    } else {
      struct stat lStatus;
      EXPECT_NE(lstat(PathOf("out.obj").c_str(), &lStatus), 0);
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathOf("out.mtl"))));
    }
    // Nothing staged is left.
    size_t lCount = 0;
    for (auto lEntry = fs::directory_iterator(mFolder); lEntry != fs::directory_iterator(); ++lEntry) {
      ++lCount;
    }
    EXPECT_EQ(lCount, lCase.mObjThere ? 2u : 1u);
  }
}

// Written by the writer itself, without staging, the same name is refused.
TEST_F(ObjLibraryWrites, AWriterWithoutStagingRefusesTheSameName) {
  WriteBytes(PathOf("out.obj"), "the old OBJ file\n");
  fs::create_hard_link(PathOf("out.obj"), PathOf("out.mtl"));
  KFbxWriterObj lWriter(*mManager);
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  ASSERT_TRUE(lWriter.FileCreate(PathOf("out.obj").c_str()));
  EXPECT_FALSE(lWriter.Write(*mScene, lOptions));
  lWriter.FileClose();
  lOptions->Destroy();
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotCreated);
  EXPECT_EQ(std::string(lWriter.GetLastErrorString()), AnotherNameText());
}

// A library that cannot be made (a folder of its name) fails the export
// with the system's reason, and no OBJ file without its library is left.
// Before, the OBJ file was written without "mtllib" and the export
// succeeded.
TEST_F(ObjLibraryWrites, ALibraryThatCannotBeMadeFailsTheWriteWithItsReason) {
  fs::create_directories(PathOf("out.mtl"));
  EXPECT_EQ(ExportObj(), "Unable to create material file \"" + PathOf("out.mtl") +
                             "\": " + std::string(SystemErrorText(EISDIR).Buffer()));
  EXPECT_FALSE(fs::exists(PathOf("out.obj")));
  EXPECT_TRUE(fs::is_directory(PathOf("out.mtl")));
}

}  // namespace
}  // namespace objlibrarywrites
}  // namespace zevude_2006_11_1
