// Staged writes when the system calls that put files in place fail, as on a
// file system without hard links or renames that refuse to replace, a target
// that is a mount point, a racing program, a refused change of owner: every
// target stays as it was and the commit fails with one reason, or the file
// is written in place and keeps what it had. Also the extended attributes
// and ACL a replaced file keeps, a target in a folder the writer may not
// write, and the room a failed in-place write gives back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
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

// -1 with errno pError, as a failing system call.
int Fail(int pError) {
  errno = pError;
  return -1;
}

// The system's calls, each replaced by the test's function where it set one.
class FaultyCalls : public KFileCalls {
 public:
  std::function<int(const char*, const char*, unsigned)> mRename;
  std::function<int(const char*, const char*)> mLink;
  std::function<int(int, std::uint32_t, std::uint32_t)> mChangeOwner;
  std::function<int(int, const char*, const void*, size_t)> mSetAttribute;

  int Rename(const char* pFrom, const char* pTo, unsigned pFlags) override {
    return mRename ? mRename(pFrom, pTo, pFlags) : KFileCalls::Rename(pFrom, pTo, pFlags);
  }
  int Link(const char* pFrom, const char* pTo) override {
    return mLink ? mLink(pFrom, pTo) : KFileCalls::Link(pFrom, pTo);
  }
  int ChangeOwner(int pFile, std::uint32_t pOwner, std::uint32_t pGroup) override {
    return mChangeOwner ? mChangeOwner(pFile, pOwner, pGroup)
                        : KFileCalls::ChangeOwner(pFile, pOwner, pGroup);
  }
  int SetAttribute(int pFile, const char* pName, const void* pValue, size_t pSize) override {
    return mSetAttribute ? mSetAttribute(pFile, pName, pValue, pSize)
                         : KFileCalls::SetAttribute(pFile, pName, pValue, pSize);
  }
};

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

}  // namespace
}  // namespace stagedfilefaults
}  // namespace zevude_2006_11_1
