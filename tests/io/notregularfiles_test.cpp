// Files that are not regular files where a write or a read meets them: a
// FIFO or a device named as a texture, in the place of an OBJ file's
// material library or of a texture copy, as the project file of an FBX
// file, or given as the file to read. None is opened (a program waiting on
// the FIFO stays waiting) and nothing waits: a texture is told as missing, a
// companion file is not written there, an input is refused at once with one
// reason. Each case runs in a child process that may take a minute at most,
// so that a write or a read that waits fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <fcntl.h>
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
namespace notregularfiles {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WaitingPeer;
using test::WriteBytes;

// What pWork gave, run in a child process that may take no more than a
// minute; "did not end" when it waited (or crashed).
std::string WithinAMinute(const std::function<std::string()>& pWork) {
  std::string lText;
  const bool lEnded = test::TextFromChild(
      [&]() -> std::string {
        alarm(60);
        return pWork();
      },
      lText);
  return lEnded ? lText : "did not end";
}

bool IsFifo(const std::string& pPath) {
  struct stat lStatus;
  return lstat(pPath.c_str(), &lStatus) == 0 && S_ISFIFO(lStatus.st_mode);
}

bool Holds(const std::string& pText, const std::string& pPart) {
  return pText.find(pPart) != std::string::npos;
}

class NotRegularFiles : public test::FolderTest {
 protected:
  NotRegularFiles() : FolderTest("not_regular_") {}

  // A scene of one triangle with a Lambert material whose diffuse texture
  // is the file pImage.
  KFbxScene* TexturedScene(const std::string& pImage) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    test::AddTexturedTriangle(*mManager, *lScene, pImage);
    return lScene;
  }

  // Exports pScene to pPath with writer pFormat (pEmbed: the media stored
  // in the file); "written" or "failed: ERROR", then a line with the
  // exporter's message.
  std::string Export(KFbxScene& pScene, int pFormat, const std::string& pPath, bool pEmbed) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    bool lWritten = lExporter->Initialize(pPath.c_str());
    KFbxStreamOptions* lOptions = lWritten ? lExporter->GetWriter()->GetWriteOptions() : nullptr;
    if (lOptions && pEmbed) lOptions->SetBoolOption("EMBEDDED", true);
    lWritten = lWritten && lExporter->Export(pScene, lOptions);
    const std::string lText = (lWritten ? std::string("written")
                                        : std::string("failed: ") + lExporter->GetLastErrorString()) +
                              "\n" + lExporter->GetMessage().Buffer();
    if (lOptions) lOptions->Destroy();
    lExporter->Destroy();
    return lText;
  }

  // Reads pPath with the reader the importer chooses; "read" or "failed
  // ID: ERROR".
  std::string Import(const std::string& pPath) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
    const std::string lText = lRead ? std::string("read")
                                    : "failed " + std::to_string(lImporter->GetLastErrorID()) +
                                          ": " + lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lText;
  }
};

// A FIFO named as a texture (another program about to write the image into
// it): every writer finishes, tells the texture as one it cannot read
// because it is not a regular file (or, embedding media, as one it cannot
// embed), and never opens the FIFO. Before, the texture was said to be
// missing.
TEST_F(NotRegularFiles, AFifoNamedAsATextureIsNeverOpenedByAWriter) {
  fs::create_directories(PathOf("maps"));
  const std::string lFifo = PathOf("maps/brick.png");
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  struct Case {
    int mFormat;
    const char* mOutput;
    bool mEmbed;
    const char* mSaid;
  };
  const std::string lMissing = "Unable to read texture file \"" + lFifo + "\": not a regular file.";
  const std::string lNotEmbedded = "media file \"" + lFifo + "\" not embedded: not a regular file";
  const Case kCases[] = {
      {eFbxWriterFbx6Binary, "out6.fbx", false, lMissing.c_str()},
      {eFbxWriterFbx6Ascii, "out6a.fbx", false, lMissing.c_str()},
      {eFbxWriterFbx6Binary, "out6e.fbx", true, lNotEmbedded.c_str()},
      {eFbxWriterFbx5Binary, "out5.fbx", false, lMissing.c_str()},
      {eFbxWriterFbx5Binary, "out5e.fbx", true, lNotEmbedded.c_str()},
      {eFbxWriterCollada, "out.dae", false, lMissing.c_str()},
      {eFbxWriterObj, "out.obj", false, lMissing.c_str()},
      {eFbxWriter3ds, "out.3ds", false, lMissing.c_str()},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mOutput);
    const std::string lResult = WithinAMinute([&]() -> std::string {
      KFbxScene* lScene = TexturedScene(lFifo);
      WaitingPeer lPeer(lFifo, false);
      const std::string lText = Export(*lScene, lCase.mFormat, PathOf(lCase.mOutput), lCase.mEmbed);
      return (lPeer.Released() ? "opened\n" : "not opened\n") + lText;
    });
    EXPECT_EQ(lResult.rfind("not opened\nwritten\n", 0), 0u) << lResult;
    EXPECT_TRUE(Holds(lResult, lCase.mSaid)) << lResult;
    EXPECT_TRUE(IsFifo(lFifo));
  }
}

// A FIFO, or a link to a device, where the OBJ writer puts its material
// library, and a FIFO where a texture copy would go: none is opened, none
// is replaced. The library is not written there; the texture copy takes a
// free name.
TEST_F(NotRegularFiles, AFifoWhereACompanionFileGoesIsNeverOpened) {
  fs::create_directories(PathOf("maps"));
  WriteBytes(PathOf("maps/brick.png"), "PNG bytes");
  ASSERT_EQ(mkfifo(PathOf("scene.mtl").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(PathOf("brick.png").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", PathOf("nulled.mtl").c_str()), 0);
  for (const char* lName : {"scene.obj", "nulled.obj", "copies.obj"}) {
    SCOPED_TRACE(lName);
    const std::string lResult = WithinAMinute([&]() -> std::string {
      KFbxScene* lScene = TexturedScene(PathOf("maps/brick.png"));
      WaitingPeer lLibraryReader(PathOf("scene.mtl"), true);
      WaitingPeer lCopyReader(PathOf("brick.png"), true);
      const std::string lText = Export(*lScene, eFbxWriterObj, PathOf(lName), false);
      return (lLibraryReader.Released() || lCopyReader.Released() ? "opened\n" : "not opened\n") +
             lText;
    });
    EXPECT_EQ(lResult.rfind("not opened\n", 0), 0u) << lResult;
    EXPECT_TRUE(IsFifo(PathOf("scene.mtl")));
    EXPECT_TRUE(IsFifo(PathOf("brick.png")));
    struct stat lStatus;
    ASSERT_EQ(lstat(PathOf("nulled.mtl").c_str(), &lStatus), 0);
    EXPECT_TRUE(S_ISLNK(lStatus.st_mode));
  }
  // The copy beside the one OBJ file whose library could be written took
  // the first free name.
  EXPECT_EQ(FileBytes(PathOf("brick1.png")), "PNG bytes");
  EXPECT_TRUE(Holds(FileBytes(PathOf("copies.mtl")), "map_Kd brick1.png"));
}

// An FBX file whose project data folder holds a FIFO named as its project
// file: the file itself is read, and the FIFO is never opened.
TEST_F(NotRegularFiles, AFifoAsTheProjectFileIsNeverOpened) {
  KFbxScene* lScene = TexturedScene(PathOf("brick.png"));
  ASSERT_EQ(Export(*lScene, eFbxWriterFbx6Binary, PathOf("out.fbx"), false).rfind("written", 0), 0u);
  fs::create_directories(PathOf("out.fbd"));
  const std::string lProject = PathOf("out.fbd/Project.txt");
  ASSERT_EQ(mkfifo(lProject.c_str(), 0600), 0);
  const std::string lResult = WithinAMinute([&]() -> std::string {
    WaitingPeer lPeer(lProject, false);
    const std::string lText = Import(PathOf("out.fbx"));
    return (lPeer.Released() ? "opened: " : "not opened: ") + lText;
  });
  EXPECT_EQ(lResult, "not opened: read");
  EXPECT_TRUE(IsFifo(lProject));
}

// A FIFO given as the file to read, whatever its name, and a pipe named by
// /dev/fd/N (a shell's "<(command)"): refused at once with one reason,
// without being opened, by the importer and by each reader itself.
TEST_F(NotRegularFiles, AFifoOrAPipeToReadIsRefusedAtOnce) {
  for (const char* lName : {"scene.dae", "scene.fbx", "scene.3ds", "scene.obj", "scene.dxf", "scene"}) {
    SCOPED_TRACE(lName);
    const std::string lFifo = PathOf(lName);
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    const std::string lResult = WithinAMinute([&]() -> std::string {
      WaitingPeer lPeer(lFifo, false);
      std::string lText = Import(lFifo);
      // Each reader refuses it as well when asked to open it.
      KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
      const KFbxIOPluginRegistry& lRegistry = *GetIOPluginRegistry();
      for (int i = 0; i < lRegistry.GetReaderFormatCount(); ++i) {
        KFbxReader* lReader = lRegistry.CreateReader(*mManager, *lImporter, i);
        if (!lReader) continue;
        if (lReader->FileOpen(lFifo.c_str())) {
          lText += "\nreader " + std::to_string(i) + " opened it";
        } else if (!Holds(lReader->GetLastErrorString(), "not a regular file")) {
          lText += "\nreader " + std::to_string(i) + ": " + lReader->GetLastErrorString();
        }
        delete lReader;
      }
      lImporter->Destroy();
      return (lPeer.Released() ? "opened: " : "not opened: ") + lText;
    });
    EXPECT_EQ(lResult, "not opened: failed 3: File not opened: not a regular file");
    fs::remove(lFifo);
  }
  const std::string lResult = WithinAMinute([&]() -> std::string {
    int lPipe[2];
    if (pipe(lPipe) != 0) return "no pipe";
    return Import("/dev/fd/" + std::to_string(lPipe[0]));
  });
  EXPECT_EQ(lResult, "failed 3: File not opened: not a regular file");
}

// Another program puts a FIFO in the place of the file to read after the
// importer opened it (Initialize), before the read: the Collada reader
// reads the file it opened and checked, the 3DS reader, which opens the
// file again, refuses the FIFO with its reason; neither opens it. Before,
// the Collada read fell back to reading the name, which waited on the FIFO
// for ever, and the 3DS read failed with "Unidentified error". A program
// waits on the FIFO, so that a read that opened it ends.
TEST_F(NotRegularFiles, AnInputSwappedForAFifoAfterItsOpenIsNeverOpened) {
  struct Case {
    const char* mName;
    int mFormat;
    const char* mRead;  // what the read gives
  };
  const Case kCases[] = {
      {"scene.dae", eFbxWriterCollada, "read 1 node"},
      {"scene.3ds", eFbxWriter3ds, "failed 3: File not opened: not a regular file"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    const std::string lPath = PathOf(lCase.mName);
    KFbxScene* lScene = TexturedScene(PathOf("brick.png"));
    ASSERT_EQ(Export(*lScene, lCase.mFormat, lPath, false).rfind("written", 0), 0u);
    KFbxScene* lRead = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    fs::rename(lPath, PathOf("moved"));
    ASSERT_EQ(mkfifo(lPath.c_str(), 0600), 0);
    std::string lText;
    bool lOpened = false;
    {
      test::WaitingPeer lPeer(lPath, false);
      lText = lImporter->Import(*lRead)
                  ? "read " + std::to_string(lRead->GetRootNode()->GetChildCount()) + " node"
                  : "failed " + std::to_string(lImporter->GetLastErrorID()) + ": " +
                        lImporter->GetLastErrorString();
      lOpened = lPeer.Released();
    }
    EXPECT_EQ(lText, lCase.mRead);
    EXPECT_FALSE(lOpened);
    EXPECT_TRUE(IsFifo(lPath));
    lImporter->Destroy();
    fs::remove(lPath);
    fs::remove(PathOf("moved"));
  }
}

}  // namespace
}  // namespace notregularfiles
}  // namespace zevude_2006_11_1
