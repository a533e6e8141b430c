// Media files: side folders, embedding and extraction.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// The system's folder for temporary files, where media go that have no
// other place, made pFolder while the object lives.
class TemporaryFolderSet {
 public:
  explicit TemporaryFolderSet(const std::string& pFolder) {
    const char* lBefore = getenv("TMPDIR");
    mHad = lBefore != nullptr;
    if (mHad) mBefore = lBefore;
    fs::create_directories(pFolder);
    setenv("TMPDIR", pFolder.c_str(), 1);
  }
  ~TemporaryFolderSet() {
    if (mHad) {
      setenv("TMPDIR", mBefore.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryFolderSet(const TemporaryFolderSet&) = delete;
  TemporaryFolderSet& operator=(const TemporaryFolderSet&) = delete;

 private:
  bool mHad = false;
  std::string mBefore;
};

// The names in the folder pPath.
std::set<std::string> NamesIn(const std::string& pPath) {
  std::set<std::string> lNames;
  for (const auto& lEntry : fs::directory_iterator(pPath)) lNames.insert(lEntry.path().filename().string());
  return lNames;
}

// Media named "..", "." and "" (a file name that names a folder, or none):
// each is written under "media" in the media folder and its numbered
// folders as other media are, and a note names the name given. Before,
// each such name was taken by a folder, so the search made 99,999
// numbered folders beside the file and as many in the temporary folder.
TEST_F(MediaFiles, AMediaNameThatCannotBeAFileNameIsReplacedAndSaid) {
  const TemporaryFolderSet lTemporary(PathOf("tmp"));
  const std::vector<std::string> kNames{"..", ".", ""};
  {
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectCreate(PathOf("scene.fbx").c_str(), true, false, nullptr));
    for (const std::string& lName : kNames) {
      const std::string lPath = PathOf("a") + "/" + lName;
      lFile.FieldWriteBegin("Video");
      lFile.FieldWriteBlockBegin();
      lFile.FieldWriteStringField("Filename", lPath.c_str());
      lFile.FieldWriteBegin("Content");
      // Named so, the bytes come from the file given second.
      EXPECT_TRUE(lFile.FieldWriteEmbeddedFile(lPath.c_str(), PathOf("a/tex.png").c_str()));
      lFile.FieldWriteEnd();
      lFile.FieldWriteBlockEnd();
      lFile.FieldWriteEnd();
    }
    lFile.ProjectClose();
  }
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  const std::vector<std::string> kWhere{"scene.fbm/media", "scene.fbm/1/media", "scene.fbm/2/media"};
  std::vector<std::string> lNotes;
  for (size_t i = 0; i < kNames.size(); ++i) {
    SCOPED_TRACE("\"" + kNames[i] + "\"");
    const Extracted lOut = Extract(lFile, static_cast<int>(i));
    ASSERT_TRUE(lOut.mResult);
    EXPECT_TRUE(lOut.mWritten);
    EXPECT_EQ(lOut.mPath, PathOf(kWhere[i]));
    EXPECT_EQ(ReadFileBytes(lOut.mPath), (FileBytes{1, 2, 3, 4, 5}));
    lNotes.push_back("Embedded media \"" + kNames[i] + "\" cannot be a file name: it is extracted as '" +
                     PathOf(kWhere[i]) + "'");
  }
  std::vector<std::string> lGiven;
  for (const KString& lNote : lFile.GetExtractionNotes()) lGiven.push_back(lNote.Buffer());
  EXPECT_EQ(lGiven, lNotes);
  // Nothing else was made, here or in the temporary folder.
  EXPECT_EQ(NamesIn(mFolder.string()), (std::set<std::string>{"a", "b", "scene.fbx", "scene.fbm", "tmp"}));
  EXPECT_EQ(NamesIn(PathOf("scene.fbm")), (std::set<std::string>{"media", "1", "2"}));
  EXPECT_EQ(NamesIn(PathOf("tmp")), std::set<std::string>());
}

// Every free name taken by another file, in the media folder and in the
// temporary folder: the search stops after 99 numbered folders in each,
// with a note for each, and the media, no more on disk, is not extracted.
// Before, it went on to 99,999 folders in each.
TEST_F(MediaFiles, TheNumberedFolderSearchStopsAtABoundAndSaysSo) {
  WriteScene({PathOf("a/tex.png")});
  fs::remove(PathOf("a/tex.png"));
  const TemporaryFolderSet lTemporary(PathOf("tmp"));
  for (const std::string& lFolder : {PathOf("scene.fbm"), PathOf("tmp")}) {
    fs::create_directories(lFolder);
    WriteFileBytes(lFolder + "/tex.png", FileBytes{6});
    for (int i = 1; i <= 99; ++i) {
      fs::create_directories(lFolder + "/" + std::to_string(i));
      WriteFileBytes(lFolder + "/" + std::to_string(i) + "/tex.png", FileBytes{6});
    }
  }
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  const Extracted lOut = Extract(lFile, 0);
  EXPECT_FALSE(lOut.mResult) << lOut.mPath;
  EXPECT_FALSE(lOut.mWritten);
  std::vector<std::string> lGiven;
  for (const KString& lNote : lFile.GetExtractionNotes()) lGiven.push_back(lNote.Buffer());
  const std::string lMore = "': its name and its 99 numbered folders hold other files";
  EXPECT_EQ(lGiven, (std::vector<std::string>{
                        "Embedded media \"tex.png\" is not extracted into '" + PathOf("scene.fbm") + "/" + lMore,
                        "Embedded media \"tex.png\" is not extracted into '" + PathOf("tmp") + "/" + lMore}));
  for (const std::string& lFolder : {PathOf("scene.fbm"), PathOf("tmp")}) {
    EXPECT_EQ(NamesIn(lFolder).size(), 100u) << lFolder;
    EXPECT_FALSE(fs::exists(lFolder + "/100")) << lFolder;
  }
}

// Another program swaps the media folder with a link to another folder, and
// back, again and again, while media are extracted: no medium is ever
// written through the link, wherever the swaps fall (the folder is opened
// once, no link followed, and every file made inside it). Before, the
// folder was looked at, then written in by name, which led through a link
// put there in between. The other program swaps a set number of times.
TEST_F(MediaFiles, AMediaFolderSwappedForALinkIsNeverWrittenThrough) {
  constexpr int kMedia = 64;
  std::vector<std::string> lMedia;
  fs::create_directories(PathOf("media"));
  for (int i = 0; i < kMedia; ++i) {
    lMedia.push_back(PathOf("media/m" + std::to_string(i) + ".png"));
    WriteFileBytes(lMedia.back(), FileBytes{static_cast<uint8_t>(i)});
  }
  WriteScene(lMedia);
  const TemporaryFolderSet lTemporary(PathOf("tmp"));
  fs::create_directories(PathOf("elsewhere"));
  fs::create_directories(PathOf("scene.fbm"));
  fs::create_directory_symlink(PathOf("elsewhere"), PathOf("swap"));
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  std::atomic<bool> lDone{false};
  std::atomic<int> lSwaps{0};
  std::thread lOther([&] {
    // Each exchange swaps which of the two names is the folder.
    for (int i = 0; i < 1000000 && !lDone; ++i) {
      renameat2(AT_FDCWD, PathOf("scene.fbm").c_str(), AT_FDCWD, PathOf("swap").c_str(), RENAME_EXCHANGE);
      ++lSwaps;
    }
  });
  // The media are extracted while the swaps go on.
  while (lSwaps == 0) std::this_thread::yield();
  int lExtracted = 0;
  for (int i = 0; i < kMedia; ++i) lExtracted += Extract(lFile, i).mResult ? 1 : 0;
  lDone = true;
  lOther.join();
  EXPECT_EQ(lExtracted, kMedia);
  EXPECT_EQ(NamesIn(PathOf("elsewhere")), std::set<std::string>());
}

// A stop or a crash while a medium is written (the program killed by the
// file-size limit half way) leaves no file under the medium's own name,
// which every program would take for the whole medium: at most a hidden
// file. A later read writes it whole. Before, the medium's own name held
// the bytes written so far.
TEST_F(MediaFiles, AWriteCutByACrashLeavesNoFileUnderTheMediasName) {
  const FileBytes lBig(65536, 7);
  WriteFileBytes(PathOf("a/big.png"), lBig);
  WriteScene({PathOf("a/big.png")});
  fs::remove(PathOf("a/big.png"));
  const pid_t lChild = fork();
  ASSERT_GE(lChild, 0);
  if (lChild == 0) {
    struct rlimit lNoCore = {0, 0};
    setrlimit(RLIMIT_CORE, &lNoCore);
    struct rlimit lLimit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lLimit);
    signal(SIGXFSZ, SIG_DFL);
    KFbxFieldFile lFile;
    if (lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr)) Extract(lFile, 0);
    _exit(0);
  }
  int lStatus = 0;
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFSIGNALED(lStatus));
  EXPECT_EQ(WTERMSIG(lStatus), SIGXFSZ);
  EXPECT_FALSE(fs::exists(PathOf("scene.fbm/big.png")));
  for (const std::string& lName : NamesIn(PathOf("scene.fbm"))) EXPECT_EQ(lName[0], '.') << lName;
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("scene.fbx").c_str(), false, true, nullptr));
  const Extracted lOut = Extract(lFile, 0);
  ASSERT_TRUE(lOut.mResult);
  EXPECT_EQ(lOut.mPath, PathOf("scene.fbm/big.png"));
  EXPECT_EQ(ReadFileBytes(lOut.mPath), lBig);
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
