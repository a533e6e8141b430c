// What a staged write says when it ends otherwise than planned: a file it
// could not remove is named in a warning, wherever the removal failed (the
// old content after the exchange, a kept second name or copy, the new
// content of a failed write, a project folder renamed aside); a target
// another program removed or replaced by a symbolic link is named with what
// the other program did; a full disk is told in one way wherever the write
// finds it; and a texture named like a file the write makes takes a
// numbered name. The other program and the system's refusals are played by
// the file-call seam.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
// Named so that these helpers stay apart from other tests' own when the
// test sources compile in one batch.
namespace stagedwritereports {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WriteBytes;

using test::Fail;
// The system's calls, with the test's refusals and the other program.
using PlayedCalls = test::FaultyCalls;

// What an export gave: "written" or the error's id and text, and the
// exporter's message.
struct Exported {
  std::string mResult;
  std::string mMessage;
};

bool Holds(const std::string& pText, const std::string& pPart) {
  return pText.find(pPart) != std::string::npos;
}

class StagedWriteReports : public test::FolderTest {
 protected:
  StagedWriteReports() : FolderTest("staged_reports_") {}

  void SetUp() override {
    FolderTest::SetUp();
    mScene = KFbxScene::Create(mManager, "");
    test::AddMaterialQuad(*mManager, *mScene);
  }

  // Exports the scene (or pScene) to pName with writer pFormat through
  // pCalls.
  Exported Export(KFileCalls& pCalls, int pFormat, const std::string& pName,
                  KFbxScene* pScene = nullptr) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    lExporter->SetFileCalls(&pCalls);
    const bool lWritten = lExporter->Initialize(PathOf(pName).c_str()) &&
                          lExporter->Export(pScene ? *pScene : *mScene);
    Exported lExported;
    lExported.mResult = lWritten ? std::string("written")
                                 : std::to_string(lExporter->GetLastErrorID()) + ": " +
                                       lExporter->GetLastErrorString();
    lExported.mMessage = lExporter->GetMessage().Buffer();
    lExporter->Destroy();
    return lExported;
  }

  // The names in the test's folder (pFolder inside it).
  std::set<std::string> Listing(const std::string& pFolder = "") const {
    std::set<std::string> lNames;
    for (const auto& lEntry : fs::directory_iterator(pFolder.empty() ? mFolder : mFolder / pFolder)) {
      lNames.insert(lEntry.path().filename().string());
    }
    return lNames;
  }

  // The hidden names in the test's folder.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> lNames;
    for (const std::string& lName : Listing()) {
      if (lName[0] == '.') lNames.push_back(lName);
    }
    return lNames;
  }

  KFbxScene* mScene = nullptr;
};

// --- removals that fail ------------------------------------------------------------------------

// Every removal of a staged write that fails, after a commit that succeeded
// or failed or after a write that failed before it, leaves its file named in
// a warning line, with what it holds; the write's own outcome stands. Before,
// the removals were not checked: hidden files holding the old content (or a
// whole project folder) stayed with exit 0 and no word.
TEST_F(StagedWriteReports, EveryRemovalThatFailsIsNamedInAWarning) {
  const std::string kRefused = "could not be removed: " + std::string(SystemErrorText(EACCES).Buffer()) +
                               "; it stays";
  struct Case {
    const char* mLabel;
    std::function<void()> mMake;  // the files there before the write
    int mFormat;
    const char* mOutput;
    bool mWritten;                // the write succeeds
    std::vector<std::string> mHolds;  // what each line says the file holds, in any order
  };
  const std::string lDae = PathOf("out.dae");
  const std::string lObj = PathOf("out.obj");
  const Case kCases[] = {
      // The old file keeps a second name while the commit runs, and is
      // exchanged with the new one: both names stay.
      {"a file renamed over", [&] { WriteBytes(lDae, "old dae"); }, eFbxWriterCollada, "out.dae", true,
       {"which holds the old content of '" + lDae + "'", "which holds the old content of '" + lDae + "'"}},
      // Its old content is copied aside, its new content copied in.
      {"a file written in place",
       [&] {
         WriteBytes(lDae, "old dae");
         fs::create_hard_link(lDae, PathOf("other.dae"));
       },
       eFbxWriterCollada, "out.dae", true,
       {"which holds the old content of '" + lDae + "'",
        "which holds a copy of the new content of '" + lDae + "'"}},
      // The library cannot be made (a folder of its name): the OBJ file
      // staged is discarded.
      {"a write that failed before the commit", [&] { fs::create_directories(PathOf("out.mtl")); },
       eFbxWriterObj, "out.obj", false,
       {"which holds the new content of '" + lObj + "', not put in place"}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    for (const std::string& lName : Listing()) fs::remove_all(mFolder / lName);
    lCase.mMake();
    PlayedCalls lCalls;
    lCalls.mRemove = [](const char*) { return Fail(EACCES); };
    const Exported lExported = Export(lCalls, lCase.mFormat, lCase.mOutput);
    EXPECT_EQ(lExported.mResult == "written", lCase.mWritten) << lExported.mResult;
    // One line per file left, naming it; every hidden file is named.
    const std::vector<std::string> lLeft = Hidden();
    ASSERT_EQ(lLeft.size(), lCase.mHolds.size()) << lExported.mMessage;
    std::multiset<std::string> lSaid;
    for (const std::string& lName : lLeft) {
      const std::string lStart = "Warning: '" + PathOf(lName) + "', ";
      const size_t lAt = lExported.mMessage.find(lStart);
      ASSERT_NE(lAt, std::string::npos) << lName << "\n" << lExported.mMessage;
      const size_t lEnd = lExported.mMessage.find('\n', lAt);
      const std::string lLine = lExported.mMessage.substr(lAt + lStart.size(), lEnd - lAt - lStart.size());
      ASSERT_EQ(lLine.rfind(", " + kRefused) + kRefused.size() + 2, lLine.size()) << lLine;
      lSaid.insert(lLine.substr(0, lLine.size() - kRefused.size() - 2));
      if (Holds(lLine, "old content")) EXPECT_EQ(FileBytes(PathOf(lName)), "old dae");
    }
    EXPECT_EQ(lSaid, std::multiset<std::string>(lCase.mHolds.begin(), lCase.mHolds.end()));
  }
}

// The project data folder, renamed aside once the new file is in place,
// cannot be deleted: the write stands, and the folder's new name is said.
TEST_F(StagedWriteReports, AProjectFolderThatCannotBeDeletedIsNamed) {
  PlayedCalls lPlain;
  ASSERT_EQ(Export(lPlain, eFbxWriterFbx6Binary, "doc.fbx").mResult, "written");
  fs::create_directories(PathOf("doc.fbd"));
  fs::copy_file(PathOf("doc.fbx"), PathOf("doc.fbd/Project.txt"));
  PlayedCalls lCalls;
  lCalls.mRemoveFolder = [](const char*) { return Fail(EBUSY); };
  const Exported lExported = Export(lCalls, eFbxWriterFbx6Binary, "doc.fbx");
  EXPECT_EQ(lExported.mResult, "written");
  const std::vector<std::string> lLeft = Hidden();
  ASSERT_EQ(lLeft.size(), 1u);
  EXPECT_TRUE(fs::exists(PathOf(lLeft[0] + "/Project.txt")));
  EXPECT_FALSE(fs::exists(PathOf("doc.fbd")));
  EXPECT_TRUE(Holds(lExported.mMessage,
                    "Warning: '" + PathOf(lLeft[0]) + "', which holds what the folder '" +
                        PathOf("doc.fbd") + "' held before the write, could not be removed: " +
                        SystemErrorText(EBUSY).Buffer() + "; it stays\n"))
      << lExported.mMessage;
}

// --- what another program did ------------------------------------------------------------------

// Another program removes the target, or puts a symbolic link in its place,
// while it is written: when the commit begins, or at the step that gives
// the old file a second name (after the target was checked), for a target
// renamed over and one written in place. The write fails naming the file
// and what the other program did, the link stays as it was put, nothing
// staged stays. Before, the reason was the system's text of whatever step
// found it: "No such file or directory", "Too many levels of symbolic
// links".
TEST_F(StagedWriteReports, ATargetAnotherProgramRemovedOrLinkedIsNamed) {
  const std::string lDae = PathOf("out.dae");
  const std::string lRemoved = "4: File not created: another program removed '" + lDae + "' during the write";
  const std::string lLinked = "4: File not created: another program replaced '" + lDae +
                              "' by a symbolic link during the write; the link it put there is kept";
  for (const bool lInPlace : {false, true}) {
    for (const bool lAtSecondName : {false, true}) {
      for (const bool lLink : {false, true}) {
        SCOPED_TRACE(std::string(lInPlace ? "in place" : "renamed") +
                     (lAtSecondName ? ", at the second name" : ", at the commit") +
                     (lLink ? ", a link" : ", removed"));
        for (const std::string& lName : Listing()) fs::remove_all(mFolder / lName);
        WriteBytes(lDae, "old dae");
        WriteBytes(PathOf("elsewhere.dae"), "another program's file");
        if (lInPlace) fs::create_hard_link(lDae, PathOf("other.dae"));
        const auto lAct = [&]() {
          fs::remove(lDae);
          if (lLink) fs::create_symlink(PathOf("elsewhere.dae"), lDae);
        };
        PlayedCalls lCalls;
        if (lAtSecondName) {
          // The step a target renamed over takes after its checks; one
          // written in place has none, and is played at the commit.
          lCalls.mLink = [&](const char* pFrom, const char* pTo) {
            if (std::string(pFrom) == lDae) {
              lAct();
              return Fail(EPERM);
            }
            return KFileCalls::System().Link(pFrom, pTo);
          };
        }
        if (!lAtSecondName || lInPlace) lCalls.mBeginCommit = lAct;
        EXPECT_EQ(Export(lCalls, eFbxWriterCollada, "out.dae").mResult, lLink ? lLinked : lRemoved);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(lDae)), lLink);
        EXPECT_EQ(FileBytes(PathOf("elsewhere.dae")), "another program's file");
        EXPECT_EQ(Hidden(), std::vector<std::string>());
      }
    }
  }
}

// --- a full disk -------------------------------------------------------------------------------

// The disk is full wherever the write finds it: making the file written or
// its material library or a texture copy, writing the file, copying it into
// a target written in place, reserving its room, flushing it. Each is told
// as "Out of disk space" with the system's text (error 5), the old file as
// it was, nothing staged left. Before, the same full disk gave three
// wordings ("File not created: ...", "File not opened: ...", "Out of disk
// space: ..."), with error 3 or 5.
TEST_F(StagedWriteReports, AFullDiskIsToldInOneWay) {
  const std::string kFull = "5: Out of disk space: " + std::string(SystemErrorText(ENOSPC).Buffer());
  fs::create_directories(PathOf("maps"));
  WriteBytes(PathOf("maps/wood.png"), "wood pixels");
  KFbxScene* lTextured = KFbxScene::Create(mManager, "");
  test::AddTexturedTriangle(*mManager, *lTextured, PathOf("maps/wood.png"));
  struct Case {
    const char* mLabel;
    int mFormat;
    const char* mOutput;
    bool mSecondName;  // the target has another name: written in place
    std::function<void(PlayedCalls&)> mFill;
  };
  // The nth file made (1 the file written) fails for want of room.
  const auto lNthCreate = [](int pFailing) {
    return [pFailing](PlayedCalls& pCalls) {
      auto lCount = std::make_shared<int>(0);
      pCalls.mCreateExclusive = [pFailing, lCount](const char* pPath, std::uint32_t pMode) {
        if (++*lCount == pFailing) return Fail(ENOSPC);
        return KFileCalls::System().CreateExclusive(pPath, pMode);
      };
    };
  };
  // The file written is a device that is always full.
  const auto lFullDevice = [](PlayedCalls& pCalls) {
    pCalls.mCreateExclusive = [](const char* pPath, std::uint32_t pMode) {
      if (std::string(pPath).find("/.out.") != std::string::npos) {
        return open("/dev/full", O_RDWR | O_CLOEXEC);
      }
      return KFileCalls::System().CreateExclusive(pPath, pMode);
    };
  };
  const Case kCases[] = {
      {"making the OBJ file", eFbxWriterObj, "out.obj", false, lNthCreate(1)},
      {"making its material library", eFbxWriterObj, "out.obj", false, lNthCreate(2)},
      {"making a texture copy", eFbxWriterObj, "out.obj", false, lNthCreate(3)},
      {"making the FBX file", eFbxWriterFbx6Binary, "out.fbx", false, lNthCreate(1)},
      {"making the Collada file", eFbxWriterCollada, "out.dae", false, lNthCreate(1)},
      {"making the 3DS file", eFbxWriter3ds, "out.3ds", false, lNthCreate(1)},
      {"writing the OBJ file", eFbxWriterObj, "out.obj", false, lFullDevice},
      {"writing the FBX file", eFbxWriterFbx6Binary, "out.fbx", false, lFullDevice},
      {"writing the Collada file", eFbxWriterCollada, "out.dae", false, lFullDevice},
      {"writing the 3DS file", eFbxWriter3ds, "out.3ds", false, lFullDevice},
      {"flushing the file", eFbxWriterCollada, "out.dae", false,
       [](PlayedCalls& pCalls) { pCalls.mSync = [](int) { return Fail(ENOSPC); }; }},
      {"reserving room in place", eFbxWriterCollada, "out.dae", true,
       [](PlayedCalls& pCalls) { pCalls.mReserve = [](int, std::uint64_t) { return Fail(ENOSPC); }; }},
      {"copying in place", eFbxWriterCollada, "out.dae", true,
       [](PlayedCalls& pCalls) {
         pCalls.mReserve = [](int, std::uint64_t) { return Fail(EOPNOTSUPP); };
         pCalls.mWriteAt = [](int, const void*, size_t, std::uint64_t) -> long { return Fail(ENOSPC); };
       }},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    for (const std::string& lName : Listing()) {
      if (lName != "maps") fs::remove_all(mFolder / lName);
    }
    WriteBytes(PathOf(lCase.mOutput), "old");
    if (lCase.mSecondName) fs::create_hard_link(PathOf(lCase.mOutput), PathOf("second"));
    PlayedCalls lCalls;
    lCase.mFill(lCalls);
    EXPECT_EQ(Export(lCalls, lCase.mFormat, lCase.mOutput, lTextured).mResult, kFull);
    EXPECT_EQ(FileBytes(PathOf(lCase.mOutput)), "old");
    EXPECT_EQ(Hidden(), std::vector<std::string>());
  }
}

// --- texture copies ----------------------------------------------------------------------------

// A texture file named like the file written or its material library (in
// any letter case) is copied under a numbered name, as when another file
// had the name, and the line says why. Before, the copy was refused as a
// second content for a file staged already ("File exists"), and the write
// failed.
TEST_F(StagedWriteReports, ATextureNamedLikeAFileTheWriteMakesTakesANumberedName) {
  struct Case {
    int mFormat;
    const char* mOutput;
    const char* mTexture;  // the texture file's name
    const char* mCopy;     // the name its copy takes
  };
  const Case kCases[] = {
      {eFbxWriterObj, "out.obj", "out.mtl", "out1.mtl"},
      {eFbxWriterObj, "out.obj", "OUT.MTL", "OUT1.MTL"},
      {eFbxWriterObj, "out.obj", "out.obj", "out1.obj"},
      {eFbxWriter3ds, "out.3ds", "out.3ds", "tex1.3ds"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mOutput) + " " + lCase.mTexture);
    for (const std::string& lName : Listing()) fs::remove_all(mFolder / lName);
    fs::create_directories(PathOf("maps"));
    WriteBytes(PathOf(std::string("maps/") + lCase.mTexture), "texture pixels");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    test::AddTexturedTriangle(*mManager, *lScene, PathOf(std::string("maps/") + lCase.mTexture));
    PlayedCalls lCalls;
    const Exported lExported = Export(lCalls, lCase.mFormat, lCase.mOutput, lScene);
    EXPECT_EQ(lExported.mResult, "written");
    EXPECT_EQ(FileBytes(PathOf(lCase.mCopy)), "texture pixels");
    EXPECT_TRUE(Holds(lExported.mMessage, std::string("Warning: Texture file \"") + lCase.mTexture +
                                              "\" is written as \"" + lCase.mCopy +
                                              "\": the write makes another file of its name\n"))
        << lExported.mMessage;
    EXPECT_NE(FileBytes(PathOf(lCase.mOutput)), "texture pixels");
    EXPECT_EQ(Hidden(), std::vector<std::string>());
    lScene->Destroy();
  }
}

}  // namespace
}  // namespace stagedwritereports
}  // namespace zevude_2006_11_1
