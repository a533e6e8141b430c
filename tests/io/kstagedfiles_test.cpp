// What a write does to the files it replaces, with real permissions and
// owners: the new content is never more readable than the file it replaces
// while it is written; the owner, group and permission bits stay; a file
// with a second hard link, or one whose owner the writer cannot give a new
// file, is written in place so that no name keeps the old content; several
// files are replaced all or nothing; a pipe, a FIFO or /dev/fd/N is written
// directly; and the temporary file is written through the descriptor that
// made it, so swapping its name for a link leads the write nowhere. Cases
// that need another user run in a child process under that user (or, as
// root, without root's access override) when the tests run as root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;

// Users the cases run as; they need not exist in the user database.
constexpr uid_t kUser = 61001;
constexpr uid_t kOtherUser = 61002;
constexpr gid_t kGroup = 61001;
constexpr gid_t kOtherGroup = 61002;

using test::FileBytes;
using test::WriteBytes;

struct stat StatusOf(const std::string& pPath) {
  struct stat lStatus = {};
  EXPECT_EQ(lstat(pPath.c_str(), &lStatus), 0) << pPath;
  return lStatus;
}

std::set<std::string> FolderListing(const std::string& pFolder) {
  std::set<std::string> lNames;
  std::error_code lError;
  for (const auto& lEntry : fs::directory_iterator(pFolder, lError)) {
    lNames.insert(lEntry.path().filename().string());
  }
  return lNames;
}

// Runs pWork in a child process as pUser and pGroup (no other groups); the
// text it gave, or "child failed".
std::string AsUser(uid_t pUser, gid_t pGroup, const std::function<std::string()>& pWork) {
  std::string lText;
  const bool lExited = test::TextFromChild(
      [&]() -> std::string {
        if (setgroups(0, nullptr) != 0 || setgid(pGroup) != 0 || setuid(pUser) != 0) {
          return "cannot become the user";
        }
        return pWork();
      },
      lText);
  return lExited ? lText : "child failed";
}

class StagedFilesTest : public test::IOTest {
 protected:
  void SetUp() override {
    IOTest::SetUp();
    std::string lTemplate = ::testing::TempDir() + "staged_files_XXXXXX";
    ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
    mFolder = lTemplate;
    // Other users reach the folder (and, in the cases that say so, write it).
    ASSERT_EQ(chmod(mFolder.c_str(), 0755), 0);
    mScene = KFbxScene::Create(mManager, "");
    test::AddMaterialQuad(*mManager, *mScene);
  }
  void TearDown() override {
    std::error_code lError;
    fs::remove_all(mFolder, lError);
    IOTest::TearDown();
  }

  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }

  // Exports the scene to pPath with the first writer of pExtension plus
  // pSubFormat; "" on success, else the exporter's error text.
  std::string Export(const std::string& pPath, const char* pExtension, int pSubFormat = 0) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension(pExtension) + pSubFormat);
    const bool lDone = lExporter->Initialize(pPath.c_str()) && lExporter->Export(*mScene);
    const std::string lError = lDone ? "" : lExporter->GetLastErrorString();
    lExporter->Destroy();
    return lDone ? "" : (lError.empty() ? "failed" : lError);
  }

  // What an export of pExtension writes to a file of its own named pName.
  // The creation time a Collada document holds is left out.
  std::string ExportedBytes(const char* pExtension, const std::string& pName) {
    const std::string lPath = PathOf("reference/" + pName);
    fs::create_directories(PathOf("reference"));
    EXPECT_EQ(Export(lPath, pExtension), "");
    const std::string lBytes = WithoutTimes(FileBytes(lPath));
    fs::remove_all(PathOf("reference"));
    return lBytes;
  }
  static std::string WithoutTimes(std::string pText) {
    for (const char* lElement : {"created", "modified"}) {
      const std::string lOpen = std::string("<") + lElement + ">";
      const std::string lClose = std::string("</") + lElement + ">";
      const size_t lStart = pText.find(lOpen);
      const size_t lEnd = pText.find(lClose);
      if (lStart != std::string::npos && lEnd != std::string::npos && lEnd > lStart) {
        pText.erase(lStart, lEnd - lStart);
      }
    }
    return pText;
  }

  std::string mFolder;
  KFbxScene* mScene = nullptr;
};

bool RunningAsRoot() { return geteuid() == 0; }

// --- permissions ------------------------------------------------------------------------

TEST_F(StagedFilesTest, TheNewContentIsNoMoreReadableThanItsTargetWhileWritten) {
  // Each target mode: the temporary file is its owner's alone while it is
  // written, whatever the creation mask lets through, and the file put in
  // place has the target's mode exactly.
  const mode_t lMask = umask(0);
  for (const mode_t lMode : {0600u, 0640u, 0644u, 0660u, 0604u}) {
    SCOPED_TRACE(lMode);
    const std::string lTarget = PathOf("target.txt");
    WriteBytes(lTarget, "old");
    ASSERT_EQ(chmod(lTarget.c_str(), lMode), 0);
    KStagedFiles lFiles;
    int lError = 0;
    FILE* lStream = lFiles.Create(lTarget.c_str(), "wb", lError);
    ASSERT_NE(lStream, nullptr) << lError;
    struct stat lWritten;
    ASSERT_EQ(fstat(fileno(lStream), &lWritten), 0);
    EXPECT_EQ(lWritten.st_mode & 07777, 0600u);
    EXPECT_EQ(std::fputs("new", lStream) >= 0, true);
    if (RunningAsRoot()) {
      // Another user cannot read it, though the target may be readable to
      // everyone: its name is found in the folder listing.
      std::string lTemporary;
      for (const std::string& lName : FolderListing(mFolder)) {
        if (lName != "target.txt") lTemporary = PathOf(lName);
      }
      ASSERT_FALSE(lTemporary.empty());
      EXPECT_EQ(AsUser(kOtherUser, kOtherGroup,
                       [&] {
                         const int lFile = open(lTemporary.c_str(), O_RDONLY);
                         if (lFile >= 0) close(lFile);
                         return std::to_string(lFile < 0 ? errno : 0);
                       }),
                std::to_string(EACCES));
    }
    ASSERT_EQ(std::fclose(lStream), 0);
    ASSERT_TRUE(lFiles.Commit(lError)) << lError;
    EXPECT_EQ(FileBytes(lTarget), "new");
    EXPECT_EQ(StatusOf(lTarget).st_mode & 07777, lMode);
    EXPECT_EQ(FolderListing(mFolder), std::set<std::string>{"target.txt"});
  }
  // A new file has the default creation mode from the start.
  umask(027);
  KStagedFiles lFiles;
  int lError = 0;
  FILE* lStream = lFiles.Create(PathOf("new.txt").c_str(), "wb", lError);
  ASSERT_NE(lStream, nullptr);
  struct stat lWritten;
  ASSERT_EQ(fstat(fileno(lStream), &lWritten), 0);
  EXPECT_EQ(lWritten.st_mode & 07777, 0640u);
  std::fclose(lStream);
  ASSERT_TRUE(lFiles.Commit(lError));
  EXPECT_EQ(StatusOf(PathOf("new.txt")).st_mode & 07777, 0640u);
  umask(lMask);
}

// --- owners and links --------------------------------------------------------------------

TEST_F(StagedFilesTest, RootWritingAUsersFileKeepsItsOwnerGroupAndMode) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to own a file for another user";
  for (const char* lExtension : {"obj", "dae", "fbx", "3ds", "dxf"}) {
    SCOPED_TRACE(lExtension);
    const std::string lName = std::string("user.") + lExtension;
    WriteBytes(PathOf(lName), "old");
    ASSERT_EQ(chown(PathOf(lName).c_str(), kUser, kGroup), 0);
    ASSERT_EQ(chmod(PathOf(lName).c_str(), 0640), 0);
    ASSERT_EQ(Export(PathOf(lName), lExtension), "");
    const struct stat lStatus = StatusOf(PathOf(lName));
    EXPECT_EQ(lStatus.st_uid, kUser);
    EXPECT_EQ(lStatus.st_gid, kGroup);
    EXPECT_EQ(lStatus.st_mode & 07777, 0640u);
    EXPECT_NE(FileBytes(PathOf(lName)), "old");
    // The owner opens it as before.
    EXPECT_EQ(AsUser(kUser, kGroup, [&] { return FileBytes(PathOf(lName)); }),
              FileBytes(PathOf(lName)));
  }
}

TEST_F(StagedFilesTest, AFileWithASecondHardLinkIsWrittenInPlace) {
  for (const char* lExtension : {"obj", "dae", "fbx", "3ds", "dxf"}) {
    SCOPED_TRACE(lExtension);
    const std::string lName = std::string("linked.") + lExtension;
    const std::string lOther = std::string("other-name.") + lExtension;
    WriteBytes(PathOf(lName), "old content that is longer than nothing");
    ASSERT_EQ(chmod(PathOf(lName).c_str(), 0640), 0);
    ASSERT_EQ(link(PathOf(lName).c_str(), PathOf(lOther).c_str()), 0);
    const ino_t lInode = StatusOf(PathOf(lName)).st_ino;

    ASSERT_EQ(Export(PathOf(lName), lExtension), "");
    // One file under both names, with the new content.
    const struct stat lStatus = StatusOf(PathOf(lName));
    EXPECT_EQ(lStatus.st_ino, lInode);
    EXPECT_EQ(lStatus.st_nlink, 2u);
    EXPECT_EQ(lStatus.st_mode & 07777, 0640u);
    EXPECT_EQ(FileBytes(PathOf(lOther)), FileBytes(PathOf(lName)));
    EXPECT_GT(FileBytes(PathOf(lName)).size(), 100u);
    EXPECT_EQ(FileBytes(PathOf(lName)).find("old content"), std::string::npos);
  }
  // Nothing is left beside them: no temporary file, no kept old content.
  for (const std::string& lName : FolderListing(mFolder)) {
    EXPECT_NE(lName[0], '.') << lName;
  }
}

TEST_F(StagedFilesTest, AUserWritingAnotherUsersFileWritesItInPlace) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs two users";
  // A shared folder with the sticky bit, as /tmp: the user may write the
  // other user's file, not replace it, nor give a new file its owner.
  ASSERT_EQ(chmod(mFolder.c_str(), 01777), 0);
  WriteBytes(PathOf("shared.obj"), "old obj");
  WriteBytes(PathOf("shared.mtl"), "old mtl");
  for (const char* lName : {"shared.obj", "shared.mtl"}) {
    ASSERT_EQ(chown(PathOf(lName).c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(chmod(PathOf(lName).c_str(), 0666), 0);
  }
  const std::string lResult = AsUser(kUser, kGroup, [&] { return Export(PathOf("shared.obj"), "obj"); });
  EXPECT_EQ(lResult, "");
  for (const char* lName : {"shared.obj", "shared.mtl"}) {
    const struct stat lStatus = StatusOf(PathOf(lName));
    EXPECT_EQ(lStatus.st_uid, kOtherUser) << lName;
    EXPECT_EQ(lStatus.st_gid, kOtherGroup) << lName;
    EXPECT_EQ(lStatus.st_mode & 07777, 0666u) << lName;
  }
  EXPECT_NE(FileBytes(PathOf("shared.obj")).find("usemtl"), std::string::npos);
  EXPECT_NE(FileBytes(PathOf("shared.mtl")).find("newmtl"), std::string::npos);
  EXPECT_EQ(FolderListing(mFolder), (std::set<std::string>{"shared.obj", "shared.mtl"}));
}

// --- several files ------------------------------------------------------------------------

TEST_F(StagedFilesTest, ALibraryThatCannotBeReplacedInAStickyFolderIsWrittenInPlace) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to give files to other users";
  // A shared sticky folder of another user; the OBJ file is the writer's,
  // the library another user's, which the writer may write but, without
  // root's overrides, not rename over: the library is written in place and
  // stays its owner's, the OBJ file is replaced.
  ASSERT_EQ(chmod(mFolder.c_str(), 01777), 0);
  ASSERT_EQ(chown(mFolder.c_str(), kOtherUser, kOtherGroup), 0);
  WriteBytes(PathOf("scene.obj"), "old obj");
  WriteBytes(PathOf("scene.mtl"), "old mtl");
  ASSERT_EQ(chown(PathOf("scene.mtl").c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(chmod(PathOf("scene.mtl").c_str(), 0666), 0);
  const ino_t lLibraryInode = StatusOf(PathOf("scene.mtl")).st_ino;

  std::string lResult;
  ASSERT_TRUE(test::TextFromChild(
      [&] {
        test::DropAccessOverride();
        return Export(PathOf("scene.obj"), "obj");
      },
      lResult));
  EXPECT_EQ(lResult, "");
  EXPECT_NE(FileBytes(PathOf("scene.obj")).find("mtllib scene.mtl"), std::string::npos);
  EXPECT_NE(FileBytes(PathOf("scene.mtl")).find("newmtl"), std::string::npos);
  EXPECT_EQ(StatusOf(PathOf("scene.mtl")).st_ino, lLibraryInode);
  EXPECT_EQ(StatusOf(PathOf("scene.mtl")).st_uid, kOtherUser);
  EXPECT_EQ(FolderListing(mFolder), (std::set<std::string>{"scene.obj", "scene.mtl"}));
}

// Two files staged and written, then a folder with content takes the second
// one's name. When the second file was new, nothing tells before the
// renames: the first is renamed into place, the second's rename fails, and
// the first is put back. When the second replaced a file, the commit sees
// that file gone before it places anything. Either way the first file is the
// same file as before, and no temporary file is left.
TEST_F(StagedFilesTest, ASecondFileThatCannotBePlacedLeavesTheFirstAsItWas) {
  for (const bool lSecondExisted : {false, true}) {
    SCOPED_TRACE(lSecondExisted ? "second replaced a file" : "second was new");
    fs::remove_all(PathOf("second.txt"));
    WriteBytes(PathOf("first.txt"), "old first");
    if (lSecondExisted) WriteBytes(PathOf("second.txt"), "old second");
    KStagedFiles lFiles;
    int lError = 0;
    for (const char* lName : {"first.txt", "second.txt"}) {
      FILE* lStream = lFiles.Create(PathOf(lName).c_str(), "wb", lError);
      ASSERT_NE(lStream, nullptr) << lError;
      std::fputs("new", lStream);
      ASSERT_EQ(std::fclose(lStream), 0);
    }
    fs::remove(PathOf("second.txt"));
    ASSERT_TRUE(fs::create_directory(PathOf("second.txt")));
    WriteBytes(PathOf("second.txt/inside"), "x");
    const ino_t lFirstInode = StatusOf(PathOf("first.txt")).st_ino;

    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_NE(lError, 0);
    EXPECT_EQ(FileBytes(PathOf("first.txt")), "old first");
    EXPECT_EQ(StatusOf(PathOf("first.txt")).st_ino, lFirstInode);
    EXPECT_TRUE(fs::is_directory(PathOf("second.txt")));
    EXPECT_EQ(FolderListing(mFolder), (std::set<std::string>{"first.txt", "second.txt"}));
  }
}

// --- targets that are not regular files ----------------------------------------------------

// Reads everything from pFile until its end into pText (on another thread).
std::thread Drain(int pFile, std::string& pText) {
  return std::thread([pFile, &pText] {
    char lBuffer[4096];
    for (ssize_t lRead; (lRead = read(pFile, lBuffer, sizeof lBuffer)) != 0;) {
      if (lRead < 0) {
        if (errno == EINTR) continue;
        break;
      }
      pText.append(lBuffer, static_cast<size_t>(lRead));
    }
    close(pFile);
  });
}

TEST_F(StagedFilesTest, AFifoIsWrittenDirectly) {
  for (const char* lExtension : {"obj", "dae", "dxf"}) {
    SCOPED_TRACE(lExtension);
    const std::string lName = std::string("fifo.") + lExtension;
    ASSERT_EQ(mkfifo(PathOf(lName).c_str(), 0600), 0);
    std::string lRead;
    std::thread lReader([&] {
      const int lFile = open(PathOf(lName).c_str(), O_RDONLY);
      if (lFile >= 0) Drain(lFile, lRead).join();
    });
    EXPECT_EQ(Export(PathOf(lName), lExtension), "");
    lReader.join();
    EXPECT_EQ(WithoutTimes(lRead), ExportedBytes(lExtension, lName));
    EXPECT_TRUE(fs::is_fifo(PathOf(lName)));
    fs::remove(PathOf(lName));
  }
}

TEST_F(StagedFilesTest, APipeNamedByDevFdIsWrittenDirectlyAndBinaryFbxSaysItNeedsSeeks) {
  // /dev/fd/N and a link to it, as a shell's process substitution or a
  // link to /dev/stdout give them.
  for (const bool lThroughLink : {false, true}) {
    int lPipe[2];
    ASSERT_EQ(pipe(lPipe), 0);
    std::string lRead;
    std::thread lReader = Drain(lPipe[0], lRead);
    std::string lTarget = "/dev/fd/" + std::to_string(lPipe[1]);
    if (lThroughLink) {
      fs::remove(PathOf("out.dae"));
      ASSERT_EQ(symlink(lTarget.c_str(), PathOf("out.dae").c_str()), 0);
      lTarget = PathOf("out.dae");
    }
    EXPECT_EQ(Export(lTarget, "dae"), "");
    close(lPipe[1]);
    lReader.join();
    EXPECT_EQ(WithoutTimes(lRead), ExportedBytes("dae", "out.dae"));
  }
  // A binary FBX file goes back to write its block sizes: refused with the
  // reason, before anything is written.
  int lPipe[2];
  ASSERT_EQ(pipe(lPipe), 0);
  std::string lRead;
  std::thread lReader = Drain(lPipe[0], lRead);
  const std::string lError = Export("/dev/fd/" + std::to_string(lPipe[1]), "fbx");
  close(lPipe[1]);
  lReader.join();
  EXPECT_NE(lError.find("a binary FBX file needs a file it can seek in"), std::string::npos)
      << lError;
  EXPECT_EQ(lRead, "");
}

// A companion file of the output (a material library, a texture copy),
// which the caller did not name, is written only as a regular file: a FIFO
// (a program waiting in its open for reading stays waiting), a device, a
// link to one and a name of an open descriptor are refused at once with
// EINVAL, never opened, and nothing is staged for them. A regular or a
// missing one is staged as any target.
TEST_F(StagedFilesTest, ACompanionFileThatIsNoRegularFileIsRefusedUnopened) {
  ASSERT_EQ(mkfifo(PathOf("fifo.mtl").c_str(), 0600), 0);
  ASSERT_EQ(symlink(PathOf("fifo.mtl").c_str(), PathOf("to-fifo.mtl").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", PathOf("to-null.mtl").c_str()), 0);
  int lPipe[2];
  ASSERT_EQ(pipe(lPipe), 0);
  KStagedFiles lFiles;
  {
    const test::WaitingPeer lReader(PathOf("fifo.mtl"), true);
    for (const std::string& lTarget :
         {PathOf("fifo.mtl"), PathOf("to-fifo.mtl"), PathOf("to-null.mtl"),
          std::string("/dev/null"), "/dev/fd/" + std::to_string(lPipe[1])}) {
      SCOPED_TRACE(lTarget);
      int lError = 0;
      EXPECT_EQ(lFiles.Create(lTarget.c_str(), "wb", lError, true), nullptr);
      EXPECT_EQ(lError, EINVAL);
      EXPECT_TRUE(lFiles.IsEmpty());
    }
    EXPECT_FALSE(lReader.Released());
  }
  close(lPipe[0]);
  close(lPipe[1]);
  EXPECT_TRUE(fs::is_fifo(PathOf("fifo.mtl")));
  EXPECT_TRUE(fs::is_symlink(PathOf("to-null.mtl")));

  WriteBytes(PathOf("old.mtl"), "old");
  for (const char* lName : {"old.mtl", "new.mtl"}) {
    int lError = 0;
    FILE* lStream = lFiles.Create(PathOf(lName).c_str(), "wb", lError, true);
    ASSERT_NE(lStream, nullptr) << lName << ": " << lError;
    std::fputs("new", lStream);
    ASSERT_EQ(std::fclose(lStream), 0);
  }
  int lError = 0;
  ASSERT_TRUE(lFiles.Commit(lError)) << lError;
  EXPECT_EQ(FileBytes(PathOf("old.mtl")), "new");
  EXPECT_EQ(FileBytes(PathOf("new.mtl")), "new");
}

// The reasons the file functions give: a file that is not a regular one is
// said so; a write that failed is told as a full disk only when the disk,
// a quota or the size limit was full, else in the system's own words.
TEST(FileReasons, EachFailureHasItsOwnWords) {
  struct Case {
    int mError;
    bool mOutOfSpace;
    const char* mWrite;
    const char* mFile;
  };
  const Case kCases[] = {
      {ENOSPC, true, "Out of disk space: No space left on device", "No space left on device"},
      {EDQUOT, true, "Out of disk space: Disk quota exceeded", "Disk quota exceeded"},
      {EFBIG, true, "Out of disk space: File too large", "File too large"},
      {0, false, "Out of disk space", "unknown error"},
      {EIO, false, "Unable to write the file: Input/output error", "Input/output error"},
      {EACCES, false, "Unable to write the file: Permission denied", "Permission denied"},
      {EINVAL, false, "Unable to write the file: Invalid argument", "not a regular file"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mError);
    EXPECT_STREQ(WriteFailureText(lCase.mError).Buffer(), lCase.mWrite);
    EXPECT_STREQ(FileErrorText(lCase.mError).Buffer(), lCase.mFile);
    EXPECT_EQ(IsOutOfSpaceError(lCase.mError), lCase.mOutOfSpace);
  }
  EXPECT_STREQ(WriteFailureText(EROFS, "Unable to write the copy \"a.png\"").Buffer(),
               "Unable to write the copy \"a.png\": Read-only file system");
  EXPECT_STREQ(WithFileReason("File not opened", EINVAL).Buffer(),
               "File not opened: not a regular file");
  EXPECT_STREQ(WithFileReason("File not opened", 0).Buffer(), "File not opened");
}

// What a file to read is, told without opening it: a FIFO with a program
// waiting to write into it stays waiting; a folder and a device are told
// as such; a regular file opens once, as a stream.
TEST_F(StagedFilesTest, AFileToReadIsJudgedByItsKindBeforeItIsOpened) {
  ASSERT_EQ(mkfifo(PathOf("fifo.dae").c_str(), 0600), 0);
  WriteBytes(PathOf("scene.dae"), "<COLLADA/>");
  int lError = 0;
  {
    const test::WaitingPeer lWriter(PathOf("fifo.dae"), false);
    EXPECT_EQ(FileReadError(PathOf("fifo.dae").c_str()), EINVAL);
    EXPECT_EQ(OpenFileForReading(PathOf("fifo.dae").c_str(), lError), nullptr);
    EXPECT_EQ(lError, EINVAL);
    EXPECT_EQ(FileReadError("/dev/null"), EINVAL);
    EXPECT_EQ(FileReadError(mFolder.c_str()), EISDIR);
    EXPECT_EQ(FileReadError(PathOf("missing.dae").c_str()), ENOENT);
    EXPECT_EQ(FileReadError(""), ENOENT);
    EXPECT_EQ(FileReadError(nullptr), ENOENT);
    EXPECT_FALSE(lWriter.Released());
  }

  EXPECT_EQ(FileReadError(PathOf("scene.dae").c_str()), 0);
  FILE* lStream = OpenFileForReading(PathOf("scene.dae").c_str(), lError);
  ASSERT_NE(lStream, nullptr) << lError;
  char lText[16] = {};
  EXPECT_EQ(std::fread(lText, 1, sizeof lText, lStream), 10u);
  EXPECT_STREQ(lText, "<COLLADA/>");
  std::fclose(lStream);
}

// --- the temporary file's name -------------------------------------------------------------

TEST_F(StagedFilesTest, ATemporaryNameSwappedForALinkLeadsTheWriteNowhere) {
  // In a folder others can write: between the creation of the temporary
  // file and its use, its name becomes a link to a file of the victim's.
  WriteBytes(PathOf("target.txt"), "old target");
  WriteBytes(PathOf("victim.txt"), "victim");
  KStagedFiles lFiles;
  int lError = 0;
  FILE* lStream = lFiles.Create(PathOf("target.txt").c_str(), "wb", lError);
  ASSERT_NE(lStream, nullptr);
  std::string lTemporary;
  for (const std::string& lName : FolderListing(mFolder)) {
    if (lName[0] == '.') lTemporary = PathOf(lName);
  }
  ASSERT_FALSE(lTemporary.empty());
  ASSERT_EQ(rename(lTemporary.c_str(), PathOf("moved-away").c_str()), 0);
  ASSERT_EQ(symlink(PathOf("victim.txt").c_str(), lTemporary.c_str()), 0);

  std::fputs("new", lStream);
  ASSERT_EQ(std::fclose(lStream), 0);
  // The write went into the file made, not through the link; the link is
  // not put in place of the target.
  EXPECT_EQ(FileBytes(PathOf("victim.txt")), "victim");
  EXPECT_EQ(FileBytes(PathOf("moved-away")), "new");
  EXPECT_FALSE(lFiles.Commit(lError));
  EXPECT_EQ(FileBytes(PathOf("target.txt")), "old target");
  EXPECT_FALSE(fs::is_symlink(PathOf("target.txt")));
  EXPECT_EQ(FileBytes(PathOf("victim.txt")), "victim");
}

}  // namespace
}  // namespace zevude_2006_11_1
