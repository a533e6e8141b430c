// Staged writes when the system calls that put files in place fail, as on a
// file system without hard links or renames that refuse to replace, a target
// that is a mount point, a racing program, a refused change of owner: every
// target stays as it was and the commit fails with one reason, or the file
// is written in place and keeps what it had. Also the extended attributes
// and ACL a replaced file keeps, a target in a folder the writer may not
// write, the room a failed in-place write gives back, another program that
// saves over a target during the commit, the order of the flushes, and the
// file named when old content cannot be put back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
// Named so that these helpers stay apart from the staged-write tests' own
// when the test sources compile in one batch.
namespace stagedfilefaults {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WriteBytes;

using test::Fail;
using test::FaultyCalls;

bool RunningAsRoot() { return geteuid() == 0; }

struct stat StatusOf(const std::string& pPath) {
  struct stat lStatus = {};
  EXPECT_EQ(lstat(pPath.c_str(), &lStatus), 0) << pPath;
  return lStatus;
}

// What a target was: its bytes and its identity.
struct Was {
  std::string mBytes;
  ino_t mInode = 0;
};

class StagedFileFaultsTest : public test::FolderTest {
 protected:
  StagedFileFaultsTest() : FolderTest("staged_faults_") {}

  std::set<std::string> Listing() const {
    std::set<std::string> lNames;
    for (const auto& lEntry : fs::directory_iterator(mFolder)) {
      lNames.insert(lEntry.path().filename().string());
    }
    return lNames;
  }

  // Stages pContent for each of pNames in pFiles.
  void Stage(KStagedFiles& pFiles, const std::vector<std::string>& pNames,
             const std::string& pContent) {
    for (const std::string& lName : pNames) {
      int lError = 0;
      FILE* lStream = pFiles.Create(PathOf(lName).c_str(), "wb", lError);
      ASSERT_NE(lStream, nullptr) << lName << ": " << lError;
      std::fputs(pContent.c_str(), lStream);
      ASSERT_EQ(std::fclose(lStream), 0);
    }
  }

  Was WasOf(const std::string& pName) {
    return {FileBytes(PathOf(pName)), StatusOf(PathOf(pName)).st_ino};
  }

  // Exports pScene to pName in the folder with writer pFormat, its file
  // calls made through pCalls; "written", or the exporter's error id, ": "
  // and its text.
  std::string ExportThrough(KFileCalls& pCalls, KFbxScene& pScene, int pFormat,
                            const std::string& pName) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    lExporter->SetFileCalls(&pCalls);
    const bool lWritten =
        lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(pScene);
    const std::string lText = lWritten ? std::string("written")
                                       : std::to_string(lExporter->GetLastErrorID()) + ": " +
                                             lExporter->GetLastErrorString();
    lExporter->Destroy();
    return lText;
  }
};

// --- all or nothing ---------------------------------------------------------------------------

// Without hard links and without renames that refuse to replace (FAT, SMB),
// existing targets are written in place with their old content kept aside,
// decided before anything is placed: a failure of a later file leaves them
// as they were, and a write that succeeds keeps each target's file.
TEST_F(StagedFileFaultsTest, WithoutLinksOrExchangesEveryTargetStaysAsItWasOnAFailure) {
  FaultyCalls lCalls;
  lCalls.mLink = [](const char*, const char*) { return Fail(EPERM); };
  int lRenames = 0;
  lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
    if (pFlags != 0) return Fail(EINVAL);
    // The new file's rename fails, after the checks.
    ++lRenames;
    return std::string(pTo).find("third") != std::string::npos ? Fail(EIO)
                                                              : KFileCalls().Rename(pFrom, pTo, 0);
  };
  WriteBytes(PathOf("scene.obj"), "old obj");
  WriteBytes(PathOf("scene.mtl"), "old mtl");
  const Was lObj = WasOf("scene.obj");
  const Was lMtl = WasOf("scene.mtl");
  {
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"scene.obj", "scene.mtl", "third.txt"}, "new");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_EQ(lError, EIO);
  }
  EXPECT_EQ(lRenames, 1);
  EXPECT_EQ(FileBytes(PathOf("scene.obj")), lObj.mBytes);
  EXPECT_EQ(FileBytes(PathOf("scene.mtl")), lMtl.mBytes);
  EXPECT_EQ(Listing(), (std::set<std::string>{"scene.obj", "scene.mtl"}));
  // The same write without the failing file: each target keeps its file.
  KStagedFiles lFiles(lCalls);
  Stage(lFiles, {"scene.obj", "scene.mtl"}, "new");
  int lError = 0;
  ASSERT_TRUE(lFiles.Commit(lError)) << lError;
  EXPECT_EQ(FileBytes(PathOf("scene.obj")), "new");
  EXPECT_EQ(FileBytes(PathOf("scene.mtl")), "new");
  EXPECT_EQ(StatusOf(PathOf("scene.obj")).st_ino, lObj.mInode);
  EXPECT_EQ(StatusOf(PathOf("scene.mtl")).st_ino, lMtl.mInode);
  EXPECT_EQ(Listing(), (std::set<std::string>{"scene.obj", "scene.mtl"}));
}

// A rename that fails on the second target: the first, renamed over already,
// gets its own file back, whether it was renamed or, refused the rename,
// written in place.
TEST_F(StagedFileFaultsTest, ARenameThatFailsPutsBackWhatWasPlaced) {
  for (const int lFirstError : {0, EBUSY}) {
    SCOPED_TRACE(lFirstError);
    WriteBytes(PathOf("first.obj"), "old first");
    WriteBytes(PathOf("second.mtl"), "old second");
    const Was lFirst = WasOf("first.obj");
    const Was lSecond = WasOf("second.mtl");
    FaultyCalls lCalls;
    int lFirstRenames = 0;
    lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
      const std::string lTo = pTo;
      if (lTo == PathOf("first.obj") && std::string(pFrom).find("/.first.obj.") != std::string::npos &&
          lFirstRenames++ == 0 && lFirstError != 0) {
        return Fail(lFirstError);
      }
      if (lTo == PathOf("second.mtl")) return Fail(EIO);
      return KFileCalls().Rename(pFrom, pTo, pFlags);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"first.obj", "second.mtl"}, "new content");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_EQ(lError, EIO);
    EXPECT_EQ(FileBytes(PathOf("first.obj")), lFirst.mBytes);
    EXPECT_EQ(StatusOf(PathOf("first.obj")).st_ino, lFirst.mInode);
    EXPECT_EQ(FileBytes(PathOf("second.mtl")), lSecond.mBytes);
    EXPECT_EQ(StatusOf(PathOf("second.mtl")).st_ino, lSecond.mInode);
    EXPECT_EQ(Listing(), (std::set<std::string>{"first.obj", "second.mtl"}));
  }
}

// A target missing when the write began that another program creates before
// the commit, or during it right before the new file's placing, with or
// without renames that refuse to replace and hard links: that file stays,
// the commit fails with EEXIST, and the target placed before is put back.
TEST_F(StagedFileFaultsTest, AFileCreatedBetweenStagingAndCommitIsNotReplaced) {
  struct Case {
    const char* mName;
    bool mBeforeCommit;  // created before Commit, else right before placing
    bool mNoReplace;     // renames that refuse to replace exist
    bool mLinks;         // hard links exist
  };
  const Case kCases[] = {
      {"before the commit", true, true, true},
      {"while placing", false, true, true},
      {"while placing, without refusing renames", false, false, true},
      {"while placing, without refusing renames or links", false, false, false},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    fs::remove(PathOf("new.mtl"));
    WriteBytes(PathOf("scene.obj"), "old obj");
    const Was lObj = WasOf("scene.obj");
    FaultyCalls lCalls;
    const auto lRace = [&](const char* pTo) {
      if (!lCase.mBeforeCommit && pTo == PathOf("new.mtl") && !fs::exists(PathOf("new.mtl"))) {
        WriteBytes(PathOf("new.mtl"), "another program's");
      }
    };
    lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
      lRace(pTo);
      if (pFlags != 0 && !lCase.mNoReplace) return Fail(EINVAL);
      return KFileCalls().Rename(pFrom, pTo, pFlags);
    };
    lCalls.mLink = [&](const char* pFrom, const char* pTo) {
      lRace(pTo);
      if (!lCase.mLinks) return Fail(EPERM);
      return KFileCalls().Link(pFrom, pTo);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"scene.obj", "new.mtl"}, "new");
    if (lCase.mBeforeCommit) WriteBytes(PathOf("new.mtl"), "another program's");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_EQ(lError, EEXIST);
    // The reason names the file and tells that another program made it.
    EXPECT_EQ(lFiles.GetFailureReason(), "another program made '" + PathOf("new.mtl") +
                                             "' during the write; the file it made is kept");
    EXPECT_EQ(FileBytes(PathOf("new.mtl")), "another program's");
    EXPECT_EQ(FileBytes(PathOf("scene.obj")), lObj.mBytes);
    if (lCase.mLinks) {
      EXPECT_EQ(StatusOf(PathOf("scene.obj")).st_ino, lObj.mInode);
    }
    EXPECT_EQ(Listing(), (std::set<std::string>{"scene.obj", "new.mtl"}));
  }
}

// --- owner, mode and attributes -----------------------------------------------------------

// The owner is given before the mode: while the change of owner runs the new
// content is still its writer's alone. A change of owner refused leaves the
// target written in place, with its owner, group and mode.
TEST_F(StagedFileFaultsTest, TheOwnerIsSetBeforeTheModeAndARefusedOneWritesInPlace) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to give the target to another user";
  for (const bool lRefused : {false, true}) {
    SCOPED_TRACE(lRefused ? "refused" : "given");
    WriteBytes(PathOf("user.dae"), "old");
    ASSERT_EQ(chown(PathOf("user.dae").c_str(), 61001, 61001), 0);
    ASSERT_EQ(chmod(PathOf("user.dae").c_str(), 0644), 0);
    const Was lWas = WasOf("user.dae");
    FaultyCalls lCalls;
    std::vector<mode_t> lModes;
    lCalls.mChangeOwner = [&](int pFile, std::uint32_t pOwner, std::uint32_t pGroup) {
      struct stat lStatus;
      EXPECT_EQ(fstat(pFile, &lStatus), 0);
      lModes.push_back(lStatus.st_mode & 07777);
      return lRefused ? Fail(EPERM) : KFileCalls().ChangeOwner(pFile, pOwner, pGroup);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"user.dae"}, "new");
    int lError = 0;
    ASSERT_TRUE(lFiles.Commit(lError)) << lError;
    EXPECT_EQ(lModes, std::vector<mode_t>{0600});
    const struct stat lStatus = StatusOf(PathOf("user.dae"));
    EXPECT_EQ(FileBytes(PathOf("user.dae")), "new");
    EXPECT_EQ(lStatus.st_uid, 61001u);
    EXPECT_EQ(lStatus.st_gid, 61001u);
    EXPECT_EQ(lStatus.st_mode & 07777, 0644u);
    EXPECT_EQ(lStatus.st_ino == lWas.mInode, lRefused);
    EXPECT_EQ(Listing(), std::set<std::string>{"user.dae"});
  }
}

// A POSIX access ACL as the system stores it: owner rw, the user 61001 rw,
// the owning group r, mask rw, others nothing.
std::string AccessList() {
  struct Entry {
    std::uint16_t mTag;
    std::uint16_t mPermissions;
    std::uint32_t mId;
  };
  const Entry kEntries[] = {
      {0x01, 6, 0xffffffffu},  // the owner
      {0x02, 6, 61001u},       // a named user
      {0x04, 4, 0xffffffffu},  // the owning group
      {0x10, 6, 0xffffffffu},  // the mask
      {0x20, 0, 0xffffffffu},  // others
  };
  std::string lBytes;
  const std::uint32_t lVersion = 2;
  lBytes.append(reinterpret_cast<const char*>(&lVersion), sizeof(lVersion));
  for (const Entry& lEntry : kEntries) {
    lBytes.append(reinterpret_cast<const char*>(&lEntry.mTag), 2);
    lBytes.append(reinterpret_cast<const char*>(&lEntry.mPermissions), 2);
    lBytes.append(reinterpret_cast<const char*>(&lEntry.mId), 4);
  }
  return lBytes;
}

// The value of the attribute pName of pPath; "(none)" when it has none.
std::string AttributeOf(const std::string& pPath, const char* pName) {
  char lBuffer[1024];
  const ssize_t lSize = lgetxattr(pPath.c_str(), pName, lBuffer, sizeof(lBuffer));
  return lSize < 0 ? "(none)" : std::string(lBuffer, static_cast<size_t>(lSize));
}

// A replaced file keeps its ACL and its user attributes, renamed over when
// they can be given to the new file, written in place when they cannot.
TEST_F(StagedFileFaultsTest, AnAclAndUserAttributesAreKept) {
  for (const bool lRefused : {false, true}) {
    SCOPED_TRACE(lRefused ? "attributes refused" : "attributes given");
    const std::string lTarget = PathOf("shared.obj");
    WriteBytes(lTarget, "old");
    const std::string lAcl = AccessList();
    if (setxattr(lTarget.c_str(), "system.posix_acl_access", lAcl.data(), lAcl.size(), 0) != 0) {
      GTEST_SKIP() << "the file system of " << mFolder << " holds no ACLs: " << std::strerror(errno);
    }
    if (setxattr(lTarget.c_str(), "user.origin", "hand-made", 9, 0) != 0) {
      GTEST_SKIP() << "the file system of " << mFolder
                   << " holds no user attributes: " << std::strerror(errno);
    }
    const Was lWas = WasOf("shared.obj");
    const std::string lStoredAcl = AttributeOf(lTarget, "system.posix_acl_access");
    FaultyCalls lCalls;
    if (lRefused) {
      lCalls.mSetAttribute = [](int, const char*, const void*, size_t) { return Fail(EPERM); };
    }
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"shared.obj"}, "new");
    int lError = 0;
    ASSERT_TRUE(lFiles.Commit(lError)) << lError;
    EXPECT_EQ(FileBytes(lTarget), "new");
    EXPECT_EQ(AttributeOf(lTarget, "system.posix_acl_access"), lStoredAcl);
    EXPECT_EQ(AttributeOf(lTarget, "user.origin"), "hand-made");
    EXPECT_EQ(StatusOf(lTarget).st_mode & 07777, 0660u);
    EXPECT_EQ(StatusOf(lTarget).st_ino == lWas.mInode, lRefused);
    EXPECT_EQ(Listing(), std::set<std::string>{"shared.obj"});
    fs::remove(lTarget);
  }
}

// --- targets that cannot be replaced ------------------------------------------------------

// A rename refused because the target is a mount point (EBUSY) or on
// another file system (EXDEV): the target is written in place.
TEST_F(StagedFileFaultsTest, ATargetARenameCannotReplaceIsWrittenInPlace) {
  for (const int lRefusal : {EBUSY, EXDEV}) {
    SCOPED_TRACE(lRefusal);
    WriteBytes(PathOf("bound.dae"), "old content");
    const Was lWas = WasOf("bound.dae");
    FaultyCalls lCalls;
    lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
      return pTo == PathOf("bound.dae") ? Fail(lRefusal) : KFileCalls().Rename(pFrom, pTo, pFlags);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"bound.dae", "companion.txt"}, "new");
    int lError = 0;
    ASSERT_TRUE(lFiles.Commit(lError)) << lError;
    EXPECT_EQ(FileBytes(PathOf("bound.dae")), "new");
    EXPECT_EQ(StatusOf(PathOf("bound.dae")).st_ino, lWas.mInode);
    EXPECT_EQ(FileBytes(PathOf("companion.txt")), "new");
    EXPECT_EQ(Listing(), (std::set<std::string>{"bound.dae", "companion.txt"}));
  }
}

// A file bound over the target (a single-file bind mount, as container
// volumes are): written in place, through the exporter. Needs a mount name
// space of its own, which the test makes in a child process.
TEST_F(StagedFileFaultsTest, ASingleFileBindMountIsWrittenInPlace) {
  WriteBytes(PathOf("volume.dxf"), "old volume");
  WriteBytes(PathOf("mounted.dxf"), "old mounted");
  std::string lResult;
  ASSERT_TRUE(test::TextFromChild(
      [&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(PathOf("volume.dxf").c_str(), PathOf("mounted.dxf").c_str(), nullptr, MS_BIND,
                  nullptr) != 0) {
          return std::string("skip: ") + std::strerror(errno);
        }
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
        lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("dxf"));
        const bool lDone =
            lExporter->Initialize(PathOf("mounted.dxf").c_str()) && lExporter->Export(*lScene);
        const std::string lText = lDone ? "" : lExporter->GetLastErrorString();
        return lDone ? "written" : lText;
      },
      lResult));
  if (lResult.rfind("skip: ", 0) == 0) GTEST_SKIP() << "no bind mount here: " << lResult;
  EXPECT_EQ(lResult, "written");
  // The bound file has the new content.
  EXPECT_NE(FileBytes(PathOf("volume.dxf")), "old volume");
  EXPECT_NE(FileBytes(PathOf("volume.dxf")).find("EOF"), std::string::npos);
  EXPECT_EQ(Listing(), (std::set<std::string>{"volume.dxf", "mounted.dxf"}));
}

// A file the writer may write in a folder it may not write: its new content
// waits in the system's temporary folder and is written in place.
TEST_F(StagedFileFaultsTest, AWritableFileInAFolderThatIsNotIsWrittenInPlace) {
  WriteBytes(PathOf("locked.dae"), "old");
  const ino_t lInode = StatusOf(PathOf("locked.dae")).st_ino;
  ASSERT_EQ(chmod(PathOf("locked.dae").c_str(), 0666), 0);
  ASSERT_EQ(chmod(mFolder.c_str(), 0555), 0);
  std::string lResult;
  ASSERT_TRUE(test::TextFromChild(
      [&]() -> std::string {
        test::DropAccessOverride();
        if (RunningAsRoot() && (setgid(61001) != 0 || setuid(61001) != 0)) return "no user";
        KStagedFiles lFiles;
        int lError = 0;
        FILE* lStream = lFiles.Create(PathOf("locked.dae").c_str(), "wb", lError);
        if (!lStream) return "create: " + std::to_string(lError);
        std::fputs("new", lStream);
        std::fclose(lStream);
        return lFiles.Commit(lError) ? "" : "commit: " + std::to_string(lError);
      },
      lResult));
  ASSERT_EQ(chmod(mFolder.c_str(), 0755), 0);
  EXPECT_EQ(lResult, "");
  EXPECT_EQ(FileBytes(PathOf("locked.dae")), "new");
  EXPECT_EQ(StatusOf(PathOf("locked.dae")).st_ino, lInode);
  EXPECT_EQ(Listing(), std::set<std::string>{"locked.dae"});
}

// --- room ---------------------------------------------------------------------------------

// A small target written in place reserves the room of its large new
// content before anything is placed; a commit that then fails gives it
// back.
TEST_F(StagedFileFaultsTest, RoomReservedForAFailedInPlaceWriteIsGivenBack) {
  WriteBytes(PathOf("small.obj"), "four");
  ASSERT_EQ(link(PathOf("small.obj").c_str(), PathOf("other-name.obj").c_str()), 0);
  FaultyCalls lCalls;
  lCalls.mRename = [](const char*, const char*, unsigned) { return Fail(EIO); };
  KStagedFiles lFiles(lCalls);
  Stage(lFiles, {"small.obj"}, std::string(16 << 20, 'v'));
  Stage(lFiles, {"new.mtl"}, "new");
  int lError = 0;
  EXPECT_FALSE(lFiles.Commit(lError));
  EXPECT_EQ(lError, EIO);
  EXPECT_EQ(FileBytes(PathOf("small.obj")), "four");
  EXPECT_LT(StatusOf(PathOf("small.obj")).st_blocks * 512, 1 << 20);
  EXPECT_EQ(Listing(), (std::set<std::string>{"small.obj", "other-name.obj"}));
}

// --- another program in the same folder --------------------------------------------------

// The inode of the open file pFile.
ino_t InodeOf(int pFile) {
  struct stat lStatus = {};
  EXPECT_EQ(fstat(pFile, &lStatus), 0);
  return lStatus.st_ino;
}

// Another program's save of pPath: a new file written beside it and renamed
// over it, as editors save.
void SaveByRename(const std::string& pPath, const std::string& pBytes) {
  WriteBytes(pPath + ".other", pBytes);
  ASSERT_EQ(rename((pPath + ".other").c_str(), pPath.c_str()), 0);
}

bool Holds(const std::string& pText, const std::string& pPart) {
  return pText.find(pPart) != std::string::npos;
}

// Another program saves a target written in place (it has a second hard
// link) by rename, before the first byte is copied into it or while the
// bytes are copied. The commit fails with one reason, the other program's
// file is whole under the target's name, and the file written in place,
// which the second name still shows, has its old content back.
TEST_F(StagedFileFaultsTest, ASaveByRenameDuringAnInPlaceCopyIsNotOverwritten) {
  for (const bool lDuringCopy : {false, true}) {
    SCOPED_TRACE(lDuringCopy ? "during the copy" : "before the copy");
    fs::remove(PathOf("shared.obj"));
    fs::remove(PathOf("second-name.obj"));
    WriteBytes(PathOf("shared.obj"), "old");
    ASSERT_EQ(link(PathOf("shared.obj").c_str(), PathOf("second-name.obj").c_str()), 0);
    const ino_t lOld = StatusOf(PathOf("shared.obj")).st_ino;
    bool lSaved = false;
    const auto lSave = [&]() {
      if (lSaved) return;
      lSaved = true;
      SaveByRename(PathOf("shared.obj"), "another program's save");
    };
    FaultyCalls lCalls;
    // The room is reserved once the checks are made, before the copy.
    lCalls.mReserve = [&](int pFile, std::uint64_t pSize) {
      if (!lDuringCopy) lSave();
      return KFileCalls().Reserve(pFile, pSize);
    };
    lCalls.mWriteAt = [&](int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) {
      if (lDuringCopy && InodeOf(pFile) == lOld) lSave();
      return KFileCalls().WriteAt(pFile, pData, pSize, pOffset);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"shared.obj"}, "our new content, longer than the old");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_TRUE(lSaved);
    EXPECT_EQ(lError, ESTALE);
    EXPECT_EQ(lFiles.GetFailureReason(), "another program replaced '" + PathOf("shared.obj") +
                                             "' during the write; the file it put there is kept");
    EXPECT_EQ(FileBytes(PathOf("shared.obj")), "another program's save");
    EXPECT_EQ(FileBytes(PathOf("second-name.obj")), "old");
    EXPECT_EQ(StatusOf(PathOf("second-name.obj")).st_ino, lOld);
    EXPECT_EQ(Listing(), (std::set<std::string>{"shared.obj", "second-name.obj"}));
  }
}

// Another program replaces a target after the checks: as the new file is
// to take its place (the two names are exchanged and what was swapped out
// is compared with the file checked), or, on a file system without
// exchanges, while another target is placed (the target is checked right
// before the rename). The commit fails with one reason, the other program's
// file stays whole, and the target placed before it is put back.
TEST_F(StagedFileFaultsTest, ATargetReplacedAfterTheChecksIsNotReplacedInTurn) {
  for (const bool lExchanges : {true, false}) {
    SCOPED_TRACE(lExchanges ? "with exchanges" : "without exchanges");
    WriteBytes(PathOf("scene.mtl"), "old mtl");
    WriteBytes(PathOf("scene.obj"), "old obj");
    const Was lMtl = WasOf("scene.mtl");
    bool lSaved = false;
    FaultyCalls lCalls;
    lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
      if (pFlags == RENAME_EXCHANGE && !lExchanges) return Fail(EINVAL);
      const bool lPlacingObj = pTo == PathOf("scene.obj") && pFlags == RENAME_EXCHANGE;
      const bool lPlacingMtl = pTo == PathOf("scene.mtl") && pFlags == 0;
      if (!lSaved && (lExchanges ? lPlacingObj : lPlacingMtl)) {
        lSaved = true;
        SaveByRename(PathOf("scene.obj"), "another program's obj");
      }
      return KFileCalls().Rename(pFrom, pTo, pFlags);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"scene.mtl", "scene.obj"}, "new");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_TRUE(lSaved);
    EXPECT_EQ(lError, ESTALE);
    EXPECT_TRUE(Holds(lFiles.GetFailureReason(),
                      "another program replaced '" + PathOf("scene.obj") + "'"));
    EXPECT_EQ(FileBytes(PathOf("scene.obj")), "another program's obj");
    EXPECT_EQ(FileBytes(PathOf("scene.mtl")), lMtl.mBytes);
    EXPECT_EQ(StatusOf(PathOf("scene.mtl")).st_ino, lMtl.mInode);
    EXPECT_EQ(Listing(), (std::set<std::string>{"scene.mtl", "scene.obj"}));
  }
}

// A target that was missing, placed already, whose placing is undone
// because a later target fails: another program saves over it right as it
// is taken back (its name is moved off first and what moved is compared
// with the file placed). The other program's save stays under the target's
// name, and the reason says so; where it cannot go back (yet another file
// came), it is kept under the name it was moved to, which the reason names.
TEST_F(StagedFileFaultsTest, UndoingANewTargetKeepsASaveAnotherProgramMadeThere) {
  struct Case {
    const char* mName;
    bool mNoReplace;     // renames that refuse to replace exist
    bool mAnotherAfter;  // yet another file comes before the save can go back
  };
  const Case kCases[] = {
      {"with renames that refuse to replace", true, false},
      {"without them", false, false},
      {"the save cannot go back", true, true},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    fs::remove(PathOf("new.mtl"));
    FaultyCalls lCalls;
    bool lSaved = false;
    std::string lMovedTo;
    lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
      const std::string lTo = pTo;
      if (lTo.find("third.txt") != std::string::npos) return Fail(EIO);
      if (pFlags == RENAME_NOREPLACE && !lCase.mNoReplace) return Fail(EINVAL);
      if (pFrom == PathOf("new.mtl") && !lSaved) {
        // The undo takes the name: another program saves right before.
        lSaved = true;
        lMovedTo = lTo;
        SaveByRename(PathOf("new.mtl"), "another program's save");
      } else if (lSaved && lTo == PathOf("new.mtl") && lCase.mAnotherAfter) {
        WriteBytes(PathOf("new.mtl"), "a third program's file");
      }
      return KFileCalls().Rename(pFrom, pTo, pFlags);
    };
    lCalls.mLink = [&](const char* pFrom, const char* pTo) {
      if (lSaved && pTo == PathOf("new.mtl") && lCase.mAnotherAfter &&
          !fs::exists(PathOf("new.mtl"))) {
        WriteBytes(PathOf("new.mtl"), "a third program's file");
      }
      return KFileCalls().Link(pFrom, pTo);
    };
    KStagedFiles lFiles(lCalls);
    Stage(lFiles, {"new.mtl", "third.txt"}, "new");
    int lError = 0;
    EXPECT_FALSE(lFiles.Commit(lError));
    EXPECT_EQ(lError, EIO);
    ASSERT_TRUE(lSaved);
    const std::string lReason = lFiles.GetFailureReason();
    if (lCase.mAnotherAfter) {
      EXPECT_EQ(FileBytes(PathOf("new.mtl")), "a third program's file");
      EXPECT_EQ(FileBytes(lMovedTo), "another program's save");
      EXPECT_EQ(lReason, "Input/output error; the file another program put at '" +
                             PathOf("new.mtl") + "' is now '" + lMovedTo + "'");
      EXPECT_EQ(Listing(), (std::set<std::string>{"new.mtl", fs::path(lMovedTo).filename().string()}));
    } else {
      EXPECT_EQ(FileBytes(PathOf("new.mtl")), "another program's save");
      EXPECT_EQ(lReason, "Input/output error; the file another program put at '" +
                             PathOf("new.mtl") + "' during the write is kept");
      EXPECT_EQ(Listing(), (std::set<std::string>{"new.mtl"}));
    }
    for (const std::string& lName : Listing()) fs::remove(PathOf(lName));
  }
}

// A new target taken back with nobody racing: it goes, and nothing of the
// write stays.
TEST_F(StagedFileFaultsTest, UndoingANewTargetRemovesIt) {
  FaultyCalls lCalls;
  lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
    if (std::string(pTo).find("third.txt") != std::string::npos) return Fail(EIO);
    return KFileCalls().Rename(pFrom, pTo, pFlags);
  };
  WriteBytes(PathOf("old.obj"), "old obj");
  KStagedFiles lFiles(lCalls);
  Stage(lFiles, {"old.obj", "new.mtl", "third.txt"}, "new");
  int lError = 0;
  EXPECT_FALSE(lFiles.Commit(lError));
  EXPECT_EQ(lError, EIO);
  EXPECT_EQ(lFiles.GetFailureReason(), "Input/output error");
  EXPECT_EQ(FileBytes(PathOf("old.obj")), "old obj");
  EXPECT_EQ(Listing(), (std::set<std::string>{"old.obj"}));
}

// A reservation the file system cuts short with ENOSPC after taking part of
// the room: every block beyond the old size is given back.
TEST_F(StagedFileFaultsTest, AReservationCutShortByAFullDiskIsGivenBack) {
  WriteBytes(PathOf("small.obj"), "four");
  ASSERT_EQ(link(PathOf("small.obj").c_str(), PathOf("other-name.obj").c_str()), 0);
  FaultyCalls lCalls;
  int lPartial = 0;
  lCalls.mReserve = [&](int pFile, std::uint64_t pSize) {
    lPartial = KFileCalls().Reserve(pFile, pSize / 2) == 0 ? 0 : errno;
    return Fail(ENOSPC);
  };
  KStagedFiles lFiles(lCalls);
  Stage(lFiles, {"small.obj"}, std::string(16 << 20, 'v'));
  int lError = 0;
  EXPECT_FALSE(lFiles.Commit(lError));
  if (lPartial != 0) GTEST_SKIP() << "no reservations here: " << std::strerror(lPartial);
  EXPECT_EQ(lError, ENOSPC);
  EXPECT_EQ(FileBytes(PathOf("small.obj")), "four");
  EXPECT_LT(StatusOf(PathOf("small.obj")).st_blocks * 512, 1 << 20);
  EXPECT_EQ(Listing(), (std::set<std::string>{"small.obj", "other-name.obj"}));
}

// --- flushes ------------------------------------------------------------------------------

// What the open file pFile is, for a list of events: "folder", the name of
// a target, or "hidden NAME" for a file staged or kept beside NAME.
std::string LabelOf(int pFile) {
  struct stat lStatus = {};
  if (fstat(pFile, &lStatus) == 0 && S_ISDIR(lStatus.st_mode)) return "folder";
  const std::string lName =
      fs::read_symlink("/proc/self/fd/" + std::to_string(pFile)).filename().string();
  if (lName.size() > 5 && lName[0] == '.' && lName.compare(lName.size() - 4, 4, ".tmp") == 0) {
    // ".NAME.RANDOM.tmp"
    const size_t lRandom = lName.rfind('.', lName.size() - 5);
    return "hidden " + lName.substr(1, lRandom - 1);
  }
  return lName;
}

// Three targets in one folder: "renamed.dae" replaced by a rename, "new.mtl"
// made, "linked.obj" (with a second hard link) written in place.
class StagedFileFlushesTest : public StagedFileFaultsTest {
 protected:
  void SetUp() override {
    StagedFileFaultsTest::SetUp();
    WriteBytes(PathOf("renamed.dae"), "old renamed");
    WriteBytes(PathOf("linked.obj"), "old linked");
    ASSERT_EQ(link(PathOf("linked.obj").c_str(), PathOf("second-name.obj").c_str()), 0);
    mRenamed = WasOf("renamed.dae");
    mLinked = WasOf("linked.obj");
    // Every flush, rename and first write into a target, as it happens.
    mCalls.mSync = [this](int pFile) {
      const std::string lLabel = LabelOf(pFile);
      mEvents.push_back("flush " + lLabel);
      if (lLabel == mFailingFlush && mRenames >= mFailAfterRenames) {
        mFailingFlush.clear();  // once
        return Fail(EIO);
      }
      return KFileCalls().Sync(pFile);
    };
    mCalls.mRename = [this](const char* pFrom, const char* pTo, unsigned pFlags) {
      const int lResult = KFileCalls().Rename(pFrom, pTo, pFlags);
      if (lResult == 0) mEvents.push_back("rename to " + fs::path(pTo).filename().string());
      if (lResult == 0) ++mRenames;
      return lResult;
    };
    mCalls.mWriteAt = [this](int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) {
      const std::string lEvent = "write " + LabelOf(pFile);
      if (lEvent == "write linked.obj" && (mEvents.empty() || mEvents.back() != lEvent)) {
        mEvents.push_back(lEvent);
      }
      return KFileCalls().WriteAt(pFile, pData, pSize, pOffset);
    };
  }

  // Stages the three targets' new content and commits; the error number.
  int StageAndCommit() {
    KStagedFiles lFiles(mCalls);
    Stage(lFiles, {"renamed.dae", "new.mtl", "linked.obj"}, "new content");
    int lError = 0;
    const bool lPlaced = lFiles.Commit(lError);
    EXPECT_EQ(lPlaced, lError == 0);
    mReason = lFiles.GetFailureReason();
    return lError;
  }

  FaultyCalls mCalls;
  std::vector<std::string> mEvents;
  int mRenames = 0;
  std::string mFailingFlush;  // the label whose next flush fails
  int mFailAfterRenames = 0;  // once this many renames were made
  std::string mReason;
  Was mRenamed;
  Was mLinked;
};

// A renamed file's data are flushed before it takes its target's place and
// the folder once every rename is made; the old content of a target written
// in place is flushed (with its folder) before the first byte is written
// into the target, and the target once the last one is.
TEST_F(StagedFileFlushesTest, DataAreFlushedBeforeTheRenameAndTheFolderAfter) {
  ASSERT_EQ(StageAndCommit(), 0);
  const std::vector<std::string> kExpected = {
      "flush hidden renamed.dae",  // the new data of each renamed file
      "flush hidden new.mtl",
      "flush hidden linked.obj",  // the old content kept aside, and its folder
      "flush folder",
      "rename to renamed.dae",
      "rename to new.mtl",
      "write linked.obj",
      "flush linked.obj",
      "flush folder",  // the renames
  };
  EXPECT_EQ(mEvents, kExpected);
  for (const char* lName : {"renamed.dae", "new.mtl", "linked.obj", "second-name.obj"}) {
    EXPECT_EQ(FileBytes(PathOf(lName)), "new content") << lName;
  }
  EXPECT_EQ(StatusOf(PathOf("linked.obj")).st_ino, mLinked.mInode);
}

// A flush that fails fails the commit with its error, every target as it
// was: the data of a renamed file, the target written in place, the folder
// after the renames.
TEST_F(StagedFileFlushesTest, AFailedFlushFailsTheCommitAndEveryTargetStaysAsItWas) {
  struct Case {
    const char* mLabel;
    int mAfterRenames;
  };
  const Case kCases[] = {{"hidden renamed.dae", 0}, {"linked.obj", 0}, {"folder", 2}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    fs::remove(PathOf("new.mtl"));
    mFailingFlush = lCase.mLabel;
    mFailAfterRenames = mRenames + lCase.mAfterRenames;
    EXPECT_EQ(StageAndCommit(), EIO);
    EXPECT_EQ(mReason, "Input/output error");
    EXPECT_EQ(FileBytes(PathOf("renamed.dae")), mRenamed.mBytes);
    EXPECT_EQ(StatusOf(PathOf("renamed.dae")).st_ino, mRenamed.mInode);
    EXPECT_EQ(FileBytes(PathOf("linked.obj")), mLinked.mBytes);
    EXPECT_EQ(FileBytes(PathOf("second-name.obj")), mLinked.mBytes);
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"renamed.dae", "linked.obj", "second-name.obj"}));
  }
}

// --- old content that cannot be put back ------------------------------------------------

// The path the reason names as holding the old content of pTarget; empty
// when none.
std::string KeptIn(const std::string& pReason, const std::string& pTarget) {
  const std::string lLead =
      "the old content of '" + pTarget + "' could not be put back: it is kept in '";
  const size_t lAt = pReason.find(lLead);
  if (lAt == std::string::npos) return std::string();
  const size_t lStart = lAt + lLead.size();
  return pReason.substr(lStart, pReason.find('\'', lStart) - lStart);
}

// When the folder cannot be flushed after the renames and putting old
// content back fails too (the copy back into a target written in place, the
// rename back of a renamed one), the reason names the file that holds the
// old content, which is left there.
TEST_F(StagedFileFlushesTest, OldContentThatCannotBePutBackIsNamed) {
  mFailingFlush = "folder";
  mFailAfterRenames = 2;
  mCalls.mWriteAt = [this](int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) {
    // Once the folder flush failed, writes into the target fail.
    if (!mEvents.empty() && mEvents.back() == "flush folder" && mRenames >= 2 &&
        LabelOf(pFile) == "linked.obj") {
      return static_cast<long>(Fail(EIO));
    }
    return KFileCalls().WriteAt(pFile, pData, pSize, pOffset);
  };
  const auto lRename = mCalls.mRename;
  mCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
    // Putting the old file back under its name fails.
    if (pTo == PathOf("renamed.dae") && mRenames >= 2) return Fail(EIO);
    return lRename(pFrom, pTo, pFlags);
  };
  EXPECT_EQ(StageAndCommit(), EIO);
  EXPECT_TRUE(Holds(mReason, "Input/output error; the old content of")) << mReason;
  const std::string lLinkedKept = KeptIn(mReason, PathOf("linked.obj"));
  const std::string lRenamedKept = KeptIn(mReason, PathOf("renamed.dae"));
  ASSERT_FALSE(lLinkedKept.empty()) << mReason;
  ASSERT_FALSE(lRenamedKept.empty()) << mReason;
  EXPECT_EQ(FileBytes(lLinkedKept), mLinked.mBytes);
  EXPECT_EQ(FileBytes(lRenamedKept), mRenamed.mBytes);
  EXPECT_EQ(StatusOf(lRenamedKept).st_ino, mRenamed.mInode);
  EXPECT_EQ(Listing(), (std::set<std::string>{"renamed.dae", "linked.obj", "second-name.obj",
                                              fs::path(lLinkedKept).filename().string(),
                                              fs::path(lRenamedKept).filename().string()}));
}

// A texture copy that the output's folder refuses (as a folder that may
// not be written in refuses new files): the write fails with that reason,
// in the system's words and naming the copy, not as a full disk; every file
// stays as it was.
TEST_F(StagedFileFaultsTest, ARefusedTextureCopyFailsTheWriteWithItsOwnReason) {
  fs::create_directories(PathOf("maps"));
  WriteBytes(PathOf("maps/brick.png"), "PNG bytes");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  test::AddTexturedTriangle(*mManager, *lScene, PathOf("maps/brick.png"));
  FaultyCalls lCalls;
  lCalls.mCreateExclusive = [](const char* pPath, std::uint32_t pMode) {
    if (std::string(pPath).find("/.brick.png.") != std::string::npos) return Fail(EACCES);
    return KFileCalls().CreateExclusive(pPath, pMode);
  };
  for (const char* lName : {"scene.obj", "scene.3ds"}) {
    SCOPED_TRACE(lName);
    WriteBytes(PathOf(lName), "old scene");
    const int lFormat =
        GetIOPluginRegistry()->FindWriterByExtension(fs::path(lName).extension().c_str() + 1);
    EXPECT_EQ(ExportThrough(lCalls, *lScene, lFormat, lName),
              std::to_string(KFbxIO::eOutOfDiskSpace) +
                  ": Unable to write the texture file copy \"" + PathOf("brick.png") +
                  "\": Permission denied");
    EXPECT_EQ(FileBytes(PathOf(lName)), "old scene");
    EXPECT_EQ(Listing(), (std::set<std::string>{"maps", lName}));
    fs::remove(PathOf(lName));
  }
}

// Another program makes the material library right as the OBJ file's
// files are put in place: the export fails with a reason that names that
// file and says another program made it; its file and the old OBJ file
// stay whole.
TEST_F(StagedFileFaultsTest, TheExporterNamesTheFileAnotherProgramMade) {
  fs::create_directories(PathOf("maps"));
  WriteBytes(PathOf("maps/brick.png"), "PNG bytes");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  test::AddTexturedTriangle(*mManager, *lScene, PathOf("maps/brick.png"));
  WriteBytes(PathOf("scene.obj"), "old scene");
  FaultyCalls lCalls;
  const auto lRace = [&](const char* pTo) {
    if (pTo == PathOf("scene.mtl") && !fs::exists(PathOf("scene.mtl"))) {
      WriteBytes(PathOf("scene.mtl"), "another program's library");
    }
  };
  lCalls.mRename = [&](const char* pFrom, const char* pTo, unsigned pFlags) {
    lRace(pTo);
    return KFileCalls().Rename(pFrom, pTo, pFlags);
  };
  lCalls.mLink = [&](const char* pFrom, const char* pTo) {
    lRace(pTo);
    return KFileCalls().Link(pFrom, pTo);
  };
  EXPECT_EQ(ExportThrough(lCalls, *lScene, eFbxWriterObj, "scene.obj"),
            std::to_string(KFbxIO::eFileNotCreated) +
                ": File not created: another program made '" + PathOf("scene.mtl") +
                "' during the write; the file it made is kept");
  EXPECT_EQ(FileBytes(PathOf("scene.mtl")), "another program's library");
  EXPECT_EQ(FileBytes(PathOf("scene.obj")), "old scene");
  EXPECT_EQ(Listing(), (std::set<std::string>{"maps", "scene.obj", "scene.mtl"}));
}

// A write of the output itself that fails for a reason other than a full
// disk (here a file the system refuses every write on, as a device fault
// refuses them): every writer says so in the system's words, not as "Out
// of disk space", and the file that was there stays.
TEST_F(StagedFileFaultsTest, AFailedWriteOfTheOutputSaysWhyInTheSystemsWords) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  test::AddTexturedTriangle(*mManager, *lScene, PathOf("brick.png"));
  FaultyCalls lCalls;
  lCalls.mCreateExclusive = [](const char* pPath, std::uint32_t pMode) {
    const int lFile = KFileCalls().CreateExclusive(pPath, pMode);
    if (lFile < 0) return lFile;
    // The staged file is made, but what is written goes to a file sealed
    // against writes: every write fails with EPERM.
    close(lFile);
    const int lSealed = memfd_create("sealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (lSealed >= 0) fcntl(lSealed, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK);
    return lSealed;
  };
  struct Case {
    const char* mName;
    int mFormat;
  };
  const Case kCases[] = {{"scene.dae", eFbxWriterCollada},    {"scene.fbx", eFbxWriterFbx6Binary},
                         {"ascii.fbx", eFbxWriterFbx6Ascii},  {"five.fbx", eFbxWriterFbx5Binary},
                         {"scene.obj", eFbxWriterObj},        {"scene.3ds", eFbxWriter3ds},
                         {"scene.dxf", eFbxWriterDxf}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    WriteBytes(PathOf(lCase.mName), "old scene");
    EXPECT_EQ(ExportThrough(lCalls, *lScene, lCase.mFormat, lCase.mName),
              std::to_string(KFbxIO::eOutOfDiskSpace) +
                  ": Unable to write the file: Operation not permitted");
    EXPECT_EQ(FileBytes(PathOf(lCase.mName)), "old scene");
    EXPECT_EQ(Listing(), (std::set<std::string>{lCase.mName}));
    fs::remove(PathOf(lCase.mName));
  }
}

// The same through the exporter: a target written in place that cannot be
// flushed, and whose old content cannot be copied back, fails the export
// with an error that names the file holding the old content.
TEST_F(StagedFileFaultsTest, TheExportersErrorNamesTheFileThatHoldsOldContent) {
  WriteBytes(PathOf("linked.dxf"), "old dxf");
  ASSERT_EQ(link(PathOf("linked.dxf").c_str(), PathOf("second-name.dxf").c_str()), 0);
  const ino_t lTarget = StatusOf(PathOf("linked.dxf")).st_ino;
  bool lFlushFailed = false;
  FaultyCalls lCalls;
  lCalls.mSync = [&](int pFile) {
    if (InodeOf(pFile) != lTarget) return KFileCalls().Sync(pFile);
    lFlushFailed = true;
    return Fail(EIO);
  };
  lCalls.mWriteAt = [&](int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) {
    if (lFlushFailed && InodeOf(pFile) == lTarget) return static_cast<long>(Fail(EIO));
    return KFileCalls().WriteAt(pFile, pData, pSize, pOffset);
  };
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  const std::string lText = ExportThrough(lCalls, *lScene, eFbxWriterDxf, "linked.dxf");
  const std::string lStart = std::to_string(KFbxIO::eFileNotCreated) + ": ";
  EXPECT_EQ(lText.rfind(lStart + "File not created: Input/output error; the old content of '", 0),
            0u)
      << lText;
  const std::string lKept = KeptIn(lText, PathOf("linked.dxf"));
  ASSERT_FALSE(lKept.empty()) << lText;
  EXPECT_EQ(FileBytes(lKept), "old dxf");
}

}  // namespace
}  // namespace stagedfilefaults
}  // namespace zevude_2006_11_1
