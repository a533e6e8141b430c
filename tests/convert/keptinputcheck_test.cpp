// The converter's check that a write leaves the files the read took alone,
// run in-process on the lists the importer and exporter give: an output
// whose project data folder holds the input but no project file, or is a
// link to the input's folder, removes nothing of the input and is taken;
// one that would remove or replace a file of the input is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "converthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "keptinput.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert_test {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace keptinputcheck {
namespace {

namespace fs = std::filesystem;

const char kModel[] = "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
const char kLibrary[] = "newmtl red\nKd 1 0 0\n";

struct CheckCase {
  const char* mLabel;
  // The input's folder, made with the input (model.obj and its library)
  // and, when mProjectFile, a project file.
  const char* mInputFolder;
  bool mProjectFile;
  // Made after the input: a link, a library.
  std::function<void(const std::string& pFolder)> mMake;
  const char* mOutput;
  // What the check names: the file the write touches and the input's file;
  // null when the write is taken.
  const char* mTouched;
  const char* mInputFile;
};

const CheckCase kChecks[] = {
    // Before, both were refused (exit 3) though the write removes nothing.
    {"a folder beside the output that holds the input but no project file", "out.fbd", false,
     [](const std::string&) {}, "out.fbx", nullptr, nullptr},
    {"a link beside the output to the input's folder", "src", false,
     [](const std::string& pFolder) {
       fs::create_directory_symlink(pFolder + "/src", pFolder + "/out.fbd");
     },
     "out.fbx", nullptr, nullptr},
    // Removed as a link: what it leads to stays.
    {"a link beside the output to the input's folder with a project file", "src", true,
     [](const std::string& pFolder) {
       fs::create_directory_symlink(pFolder + "/src", pFolder + "/out.fbd");
     },
     "out.fbx", nullptr, nullptr},
    {"a project folder beside the output that holds the input", "out.fbd", true,
     [](const std::string&) {}, "out.fbx", "out.fbd", "out.fbd/model.obj"},
    {"an output library that is the input's", "src", false,
     [](const std::string& pFolder) {
       fs::create_symlink(pFolder + "/src/model.mtl", pFolder + "/copy.mtl");
     },
     "copy.obj", "copy.mtl", "src/model.mtl"},
};

class KeptInputCheck : public ConvertTest {
 protected:
  KFbxCompanionFiles Taken(const std::string& pInput) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_TRUE(lImporter->Initialize(pInput.c_str()) && lImporter->Import(*lScene));
    const KFbxCompanionFiles lFiles = lImporter->GetFilesTaken();
    lImporter->Destroy();
    lScene->Destroy();
    return lFiles;
  }
};

TEST_F(KeptInputCheck, OnlyAWriteThatWouldTouchTheInputIsRefused) {
  for (const CheckCase& lCase : kChecks) {
    SCOPED_TRACE(lCase.mLabel);
    for (const auto& lEntry : fs::directory_iterator(mFolder)) fs::remove_all(lEntry.path());
    fs::create_directories(PathOf(lCase.mInputFolder));
    const std::string lInput = PathOf(std::string(lCase.mInputFolder) + "/model.obj");
    WriteText(lInput, kModel);
    WriteText(PathOf(std::string(lCase.mInputFolder) + "/model.mtl"), kLibrary);
    if (lCase.mProjectFile) {
      WriteText(PathOf(std::string(lCase.mInputFolder) + "/Project.txt"), "; a project\n");
    }
    lCase.mMake(mFolder);
    const KFbxCompanionFiles lTaken = Taken(lInput);

    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    ASSERT_TRUE(ReadFile(*mManager, lInput, *lScene, lError)) << lError;
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    ASSERT_TRUE(lExporter->Initialize(PathOf(lCase.mOutput).c_str()));
    std::string lInputFile;
    const KFbxCompanionFiles lTouched = lExporter->GetFilesTouched();
    const KFbxCompanionFile* lFound = convert::FindTouchedInput(lTaken, lTouched, lInputFile);
    if (lCase.mTouched) {
      ASSERT_NE(lFound, nullptr);
      EXPECT_EQ(lFound->mPath, PathOf(lCase.mTouched));
      EXPECT_EQ(lInputFile, PathOf(lCase.mInputFile));
    } else {
      EXPECT_EQ(lFound, nullptr) << lFound->mPath;
      // Taken, the write leaves every file of the input whole.
      EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
      EXPECT_EQ(FileText(lInput), kModel);
      EXPECT_EQ(FileText(PathOf(std::string(lCase.mInputFolder) + "/model.mtl")), kLibrary);
      if (lCase.mProjectFile) {
        EXPECT_EQ(FileText(PathOf(std::string(lCase.mInputFolder) + "/Project.txt")), "; a project\n");
      }
    }
    lExporter->Destroy();
    lScene->Destroy();
  }
}

}  // namespace
}  // namespace keptinputcheck
}  // namespace convert_test
}  // namespace zevude_2006_11_1
