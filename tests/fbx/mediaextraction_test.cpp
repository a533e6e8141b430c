// Reading an FBX file that embeds media writes them beside it (NAME.fbm) as
// writes are made: never through a link, never over a file that differs
// (another program's, or one it changed since an earlier read), a file of
// the same bytes taken as it is, a free name otherwise, and the reader's
// message names where a medium went when that is not where it was asked to.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "fbx6writertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace mediaextraction {
namespace {

namespace fs = std::filesystem;

const std::string kMedium = "MEDIUM-BYTES-0123456789";
// The line of a medium whose own name holds another file.
const char kInFolderOne[] =
    "Embedded media \"brick.raw\" is extracted as '{dir}/scene.fbm/1/brick.raw': "
    "'{dir}/scene.fbm/brick.raw' holds another file";

class MediaExtraction : public WriterFbx6Test {
 protected:
  void SetUp() override {
    WriterFbx6Test::SetUp();
    // The system's temporary folder, where media go that have no other
    // place, is the test's own.
    const char* lTemporary = getenv("TMPDIR");
    mTemporaryBefore = lTemporary ? lTemporary : "";
    mHadTemporary = lTemporary != nullptr;
    fs::create_directories(PathOf("tmp"));
    setenv("TMPDIR", PathOf("tmp").c_str(), 1);
    // scene.fbx embeds brick.raw, which is then gone from the disk.
    WriteFileText(PathOf("brick.raw"), kMedium);
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, "brick");
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "bricktex");
    lVideo->SetFileName(PathOf("brick.raw").c_str());
    lTexture->ConnectSrcObject(lVideo);
    mScene->ConnectSrcObject(lVideo);
    mScene->ConnectSrcObject(lTexture);
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    lOptions->SetBoolOption("EMBEDDED", true);
    ASSERT_TRUE(Export("scene.fbx", kBinary, lOptions));
    lOptions->Destroy();
    fs::remove(PathOf("brick.raw"));
    fs::create_directories(PathOf("elsewhere"));
    WriteFileText(PathOf("elsewhere/brick.raw"), "another program's file");
  }
  void TearDown() override {
    if (mHadTemporary) {
      setenv("TMPDIR", mTemporaryBefore.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    WriterFbx6Test::TearDown();
  }

  // Reads scene.fbx: the file name its video has afterwards, and the
  // importer's message in pMessage.
  std::string Read(std::string& pMessage) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    EXPECT_TRUE(lImporter->Initialize(PathOf("scene.fbx").c_str()));
    EXPECT_TRUE(lImporter->Import(*lScene)) << lImporter->GetLastErrorString();
    pMessage = lImporter->GetMessage().Buffer();
    const std::string lName = lScene->GetVideoCount() == 1 ? lScene->GetVideo(0)->GetFileName() : "";
    lImporter->Destroy();
    lScene->Destroy();
    return lName;
  }

  std::string mTemporaryBefore;
  bool mHadTemporary = false;
};

TEST_F(MediaExtraction, MediaAreWrittenAsWritesAreMade) {
  struct Case {
    const char* mLabel;
    std::function<void()> mMake;
    const char* mWhere;  // where the medium is read from afterwards
    bool mFolderLine;    // "Embedded media written into the folder ..."
    const char* mNote;   // the line that names why, "" when none
  };
  const Case kCases[] = {
      {"nothing there", [] {}, "scene.fbm/brick.raw", true, ""},
      // Before, the earlier copy was written over again.
      {"the same bytes from an earlier read",
       [this] {
         fs::create_directories(PathOf("scene.fbm"));
         WriteFileText(PathOf("scene.fbm/brick.raw"), kMedium);
       },
       "scene.fbm/brick.raw", false, ""},
      // Before, the other program's change was lost.
      {"a file another program changed",
       [this] {
         fs::create_directories(PathOf("scene.fbm"));
         WriteFileText(PathOf("scene.fbm/brick.raw"), "changed by another program");
       },
       "scene.fbm/1/brick.raw", true, kInFolderOne},
      // Before, the file the link leads to was written.
      {"a link to a file elsewhere",
       [this] {
         fs::create_directories(PathOf("scene.fbm"));
         fs::create_symlink(PathOf("elsewhere/brick.raw"), PathOf("scene.fbm/brick.raw"));
       },
       "scene.fbm/1/brick.raw", true, kInFolderOne},
      {"a link that leads nowhere",
       [this] {
         fs::create_directories(PathOf("scene.fbm"));
         fs::create_symlink(PathOf("elsewhere/none.raw"), PathOf("scene.fbm/brick.raw"));
       },
       "scene.fbm/1/brick.raw", true, kInFolderOne},
      {"a numbered folder that is a link",
       [this] {
         fs::create_directories(PathOf("scene.fbm"));
         WriteFileText(PathOf("scene.fbm/brick.raw"), "changed by another program");
         fs::create_directory_symlink(PathOf("elsewhere"), PathOf("scene.fbm/1"));
       },
       "scene.fbm/2/brick.raw", true,
       "Embedded media \"brick.raw\" is extracted as '{dir}/scene.fbm/2/brick.raw': "
       "'{dir}/scene.fbm/brick.raw' holds another file"},
      // Before, the media went through the link into the other folder, over
      // its file.
      {"the media folder a link to another folder",
       [this] {
         fs::create_directory_symlink(PathOf("elsewhere"), PathOf("scene.fbm"));
       },
       "tmp/brick.raw", true,
       "Embedded media are not written into '{dir}/scene.fbm/': it is a link or a file, not a "
       "folder"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove_all(PathOf("scene.fbm"));
    fs::remove_all(PathOf("tmp"));
    fs::create_directories(PathOf("tmp"));
    lCase.mMake();
    const std::set<std::string> lElsewhere{"brick.raw"};
    std::string lMessage;
    EXPECT_EQ(Read(lMessage), PathOf(lCase.mWhere));
    EXPECT_EQ(ReadFileText(PathOf(lCase.mWhere)), kMedium);
    // The other program's files are whole, and nothing was added to them.
    EXPECT_EQ(ReadFileText(PathOf("elsewhere/brick.raw")), "another program's file");
    std::set<std::string> lNames;
    for (const auto& lEntry : fs::directory_iterator(PathOf("elsewhere"))) {
      lNames.insert(lEntry.path().filename().string());
    }
    EXPECT_EQ(lNames, lElsewhere);
    if (std::string(lCase.mLabel) == "a file another program changed" ||
        std::string(lCase.mLabel) == "a numbered folder that is a link") {
      EXPECT_EQ(ReadFileText(PathOf("scene.fbm/brick.raw")), "changed by another program");
    }
    const std::string lFolder = fs::path(PathOf(lCase.mWhere)).parent_path().string() + "/";
    const std::string lFolderLine =
        "Warning: Embedded media written into the folder '" + lFolder + "'";
    EXPECT_EQ(lMessage.find(lFolderLine) != std::string::npos, lCase.mFolderLine) << lMessage;
    std::string lNote = lCase.mNote;
    for (size_t lAt = lNote.find("{dir}"); lAt != std::string::npos; lAt = lNote.find("{dir}")) {
      lNote.replace(lAt, 5, mFolder.string());
    }
    if (lNote.empty()) {
      EXPECT_EQ(lMessage.find("Embedded media \""), std::string::npos) << lMessage;
      EXPECT_EQ(lMessage.find("not written into"), std::string::npos) << lMessage;
    } else {
      EXPECT_NE(lMessage.find("Warning: " + lNote), std::string::npos) << lMessage;
    }
  }
}

}  // namespace
}  // namespace mediaextraction
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
