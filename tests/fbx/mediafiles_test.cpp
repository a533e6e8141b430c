// Media files: side folders, embedding and extraction.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/ktemporaryfilemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

namespace fs = std::filesystem;

class MediaFiles : public ProjectFolderTest {
 protected:
  void SetUp() override {
    ProjectFolderTest::SetUp();
    fs::create_directories(PathOf("a"));
    fs::create_directories(PathOf("b"));
    WriteFileBytes(PathOf("a/tex.png"), FileBytes{1, 2, 3, 4, 5});
    WriteFileBytes(PathOf("b/tex.png"), FileBytes{9, 8, 7});
  }

  // A binary file whose "Video" fields each hold one media file; the same
  // path twice writes its bytes once.
  void WriteScene(const std::vector<std::string>& pMedia) {
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectCreate(PathOf("scene.fbx").c_str(), true, false, nullptr));
    for (const std::string& lPath : pMedia) {
      lFile.FieldWriteBegin("Video");
      lFile.FieldWriteBlockBegin();
      lFile.FieldWriteStringField("Filename", lPath.c_str());
      lFile.FieldWriteBegin("Content");
      EXPECT_TRUE(lFile.FieldWriteEmbeddedFile(lPath.c_str(), "nowhere"));
      lFile.FieldWriteEnd();
      lFile.FieldWriteBlockEnd();
      lFile.FieldWriteEnd();
    }
    EXPECT_LT(lFile.GetLastErrorID(), 0) << lFile.GetLastErrorString();
    lFile.ProjectClose();
  }

  struct Extracted {
    bool mResult;
    std::string mPath;
    std::string mRelative;
    bool mWritten;
  };

  // Extracts the media of the pIndex-th "Video" block of the open file.
  Extracted Extract(KFbxFieldFile& pFile, int pIndex, const char* pFolder = "") {
    Extracted lOut{false, "", "", false};
    EXPECT_TRUE(pFile.FieldReadBeginInstance("Video", pIndex));
    EXPECT_TRUE(pFile.FieldReadBlockBegin());
    KString lName(pFile.FieldReadString("Filename", ""));
    KString lRelative;
    EXPECT_TRUE(pFile.FieldReadBegin("Content"));
    lOut.mResult = pFile.ExtractEmbeddedFile(lName, lRelative, pFolder, &lOut.mWritten);
    pFile.FieldReadEnd();
    pFile.FieldReadBlockEnd();
    pFile.FieldReadEnd();
    lOut.mPath = lName.Buffer();
    lOut.mRelative = lRelative.Buffer();
    return lOut;
  }
};

TEST_F(MediaFiles, SideFoldersAreNamedAfterTheFileAndMadeOnlyWhenAsked) {
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectCreate(PathOf("doc.fbx").c_str(), true, false, nullptr));
  EXPECT_STREQ(lFile.GetMediaFolder(false).Buffer(), "");
  EXPECT_FALSE(fs::exists(PathOf("doc.fbm")));
  EXPECT_EQ(std::string(lFile.GetMediaFolder(true).Buffer()), PathOf("doc.fbm") + "/");
  EXPECT_TRUE(fs::is_directory(PathOf("doc.fbm")));
  EXPECT_EQ(std::string(lFile.GetMediaFolder(false).Buffer()), PathOf("doc.fbm") + "/");
  EXPECT_STREQ(lFile.GetProjectDataFolder(false).Buffer(), "");
  lFile.ProjectClose();

  // A folder that cannot be made: error 5, the path all the same.
  WriteFileBytes(PathOf("blocked.fbm"), FileBytes{1});
  KFbxFieldFile lBlocked;
  ASSERT_TRUE(lBlocked.ProjectCreate(PathOf("blocked.fbx").c_str(), true, false, nullptr));
  EXPECT_EQ(std::string(lBlocked.GetMediaFolder(true).Buffer()), PathOf("blocked.fbm") + "/");
  EXPECT_EQ(lBlocked.GetLastErrorID(), KFbxFieldFile::eDirectoryNotCreated);
  EXPECT_EQ(std::string(lBlocked.GetLastErrorString()),
            "Unable to create directory " + PathOf("blocked.fbm") + "/");
}

TEST_F(MediaFiles, OnePathIsEmbeddedOnce) {
  WriteScene({PathOf("a/tex.png"), PathOf("a/tex.png")});
  const FileBytes lBytes = ReadFileBytes(PathOf("scene.fbx"));
  // The 5 bytes appear once: 'R', length 5, 01 02 03 04 05.
  const std::string lValue("R\x05\0\0\0\x01\x02\x03\x04\x05", 10);
  const size_t lFirst = FindText(lBytes, lValue);
  ASSERT_NE(lFirst, std::string::npos);
  EXPECT_EQ(FindText(lBytes, lValue, lFirst + 1), std::string::npos);

  KFbxFieldFile lAscii;
  ASSERT_TRUE(lAscii.ProjectCreate(PathOf("text.fbx").c_str(), false, false, nullptr));
  lAscii.FieldWriteBegin("Content");
  EXPECT_FALSE(lAscii.FieldWriteEmbeddedFile(PathOf("a/tex.png").c_str(), nullptr));
  KFbxFieldFile lBinary;
  ASSERT_TRUE(lBinary.ProjectCreate(PathOf("bin.fbx").c_str(), true, false, nullptr));
  lBinary.FieldWriteBegin("Content");
  EXPECT_FALSE(lBinary.FieldWriteEmbeddedFile(PathOf("none.png").c_str(), nullptr));
  // The alternative path is tried second.
  EXPECT_TRUE(lBinary.FieldWriteEmbeddedFile(PathOf("none.png").c_str(),
                                             PathOf("b/tex.png").c_str()));
}

TEST_F(MediaFiles, MediaOfTheSameNameExtractToTheMediaFolderAndItsNumberedFolders) {
  WriteScene({PathOf("a/tex.png"), PathOf("b/tex.png")});
  fs::remove_all(PathOf("a"));
  fs::remove_all(PathOf("b"));
  const FileSnapshot lBefore(PathOf("scene.fbx"));
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  const Extracted lFirst = Extract(lFile, 0);
  const Extracted lSecond = Extract(lFile, 1);
  ASSERT_TRUE(lFirst.mResult);
  ASSERT_TRUE(lSecond.mResult);
  EXPECT_EQ(lFirst.mPath, PathOf("scene.fbm") + "/tex.png");
  EXPECT_EQ(lSecond.mPath, PathOf("scene.fbm") + "/1/tex.png");
  EXPECT_EQ(lFirst.mRelative, "scene.fbm/tex.png");
  EXPECT_EQ(lSecond.mRelative, "scene.fbm/1/tex.png");
  EXPECT_TRUE(lFirst.mWritten);
  EXPECT_TRUE(lSecond.mWritten);
  EXPECT_EQ(ReadFileBytes(lFirst.mPath), (FileBytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(ReadFileBytes(lSecond.mPath), (FileBytes{9, 8, 7}));
  EXPECT_TRUE(lFile.IsMediaExtracted());

  // The same media again: where it went the first time, nothing written.
  const Extracted lAgain = Extract(lFile, 1);
  EXPECT_TRUE(lAgain.mResult);
  EXPECT_EQ(lAgain.mPath, lSecond.mPath);
  EXPECT_FALSE(lAgain.mWritten);
  lFile.ProjectClose();
  EXPECT_TRUE(lBefore.Unchanged());
}

TEST_F(MediaFiles, ExtractionIntoAGivenFolderAndWithoutAnyContent) {
  WriteScene({PathOf("a/tex.png")});
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  const Extracted lOut = Extract(lFile, 0, PathOf("out/deep").c_str());
  ASSERT_TRUE(lOut.mResult);
  EXPECT_EQ(lOut.mPath, PathOf("out/deep") + "/tex.png");
  EXPECT_TRUE(lOut.mWritten);

  // A field with no raw value left: nothing extracted, no file left
  // behind, the names unchanged.
  ASSERT_TRUE(lFile.FieldReadBeginInstance("Video", 0));
  ASSERT_TRUE(lFile.FieldReadBlockBegin());
  ASSERT_TRUE(lFile.FieldReadBegin("Content"));
  int lCount = 0;
  ASSERT_NE(lFile.FieldReadRaw(lCount), nullptr);
  KString lName("elsewhere/empty.png");
  KString lRelative("keep");
  bool lWritten = true;
  EXPECT_FALSE(lFile.ExtractEmbeddedFile(lName, lRelative, PathOf("out2").c_str(), &lWritten));
  EXPECT_FALSE(lWritten);
  EXPECT_STREQ(lName.Buffer(), "elsewhere/empty.png");
  EXPECT_STREQ(lRelative.Buffer(), "keep");
  EXPECT_FALSE(fs::exists(PathOf("out2/empty.png")));
}

TEST_F(MediaFiles, UniqueMediaPathsCountUpAndMakeTheirFolders) {
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectCreate(PathOf("u.fbx").c_str(), true, false, nullptr));
  const std::string lFolder = PathOf("m") + "/";
  EXPECT_EQ(std::string(lFile.MakeUniqueMediaPath(lFolder.c_str(), "x.jpg", true).Buffer()),
            lFolder + "x.jpg");
  lFile.FieldWriteBegin("Content");
  ASSERT_TRUE(lFile.FieldWriteEmbeddedFile((lFolder + "x.jpg").c_str(), PathOf("a/tex.png").c_str()));
  lFile.FieldWriteEnd();
  EXPECT_EQ(std::string(lFile.MakeUniqueMediaPath(lFolder.c_str(), "x.jpg", true).Buffer()),
            lFolder + "1/x.jpg");
  EXPECT_TRUE(fs::is_directory(lFolder + "1"));
}

using FileObjectMedia = ProjectFolderTest;

TEST_F(FileObjectMedia, ExtractedMediaAreHandedToTheTemporaryFileManager) {
  WriteFileBytes(PathOf("tex.png"), FileBytes{4, 4, 4});
  {
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectCreate(PathOf("scene.fbx").c_str(), true, false, nullptr));
    lFile.FieldWriteBegin("Content");
    ASSERT_TRUE(lFile.FieldWriteEmbeddedFile(PathOf("tex.png").c_str(), nullptr));
    lFile.FieldWriteEnd();
    lFile.ProjectClose();
  }
  fs::remove(PathOf("tex.png"));
  KTemporaryFileManager* lManager = GetTemporaryFileManager();
  ASSERT_NE(lManager, nullptr);
  const int lBefore = lManager->GetCount();
  IFbxObject* lObject = IFbxObject::Create();
  ASSERT_TRUE(lObject->ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  ASSERT_TRUE(lObject->FieldReadBegin("Content"));
  KString lName(PathOf("tex.png").c_str());
  KString lRelative;
  bool lExtracted = false;
  ASSERT_TRUE(lObject->ExtractEmbeddedFile(lName, lRelative, "", &lExtracted));
  EXPECT_TRUE(lExtracted);
  EXPECT_EQ(std::string(lName.Buffer()), PathOf("scene.fbm") + "/tex.png");
  EXPECT_EQ(lManager->GetCount(), lBefore + 1);
  lObject->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
