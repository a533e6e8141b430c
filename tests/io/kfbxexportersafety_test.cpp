// A failed export loses nothing: for every writer, a write that runs out of
// room (a file-size limit), a file that cannot be created (no descriptor left,
// a read-only folder) leave the file that was there, its companion material
// library and a link to it byte for byte as they were, with no file left
// behind, and the error says why; a missing output folder fails every writer
// alike. A write that succeeds replaces the file a link names and keeps the
// link and the file's permission bits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;

// One writer: the extension the file gets and the sub-format of that
// extension's writers (FBX: 0 binary 6, 1 ASCII 6, 3 binary 5, 4 ASCII 5).
struct SafetyWriterCase {
  const char* mLabel;
  const char* mExtension;
  int mSubFormat;
};

const SafetyWriterCase kWriters[] = {
    {"Fbx6Binary", "fbx", 0}, {"Fbx6Ascii", "fbx", 1}, {"Fbx5Binary", "fbx", 3},
    {"Fbx5Ascii", "fbx", 4},  {"Collada", "dae", 0},   {"Obj", "obj", 0},
    {"ThreeDs", "3ds", 0},    {"Dxf", "dxf", 0},      {"Gltf", "gltf", 0},
    {"Glb", "glb", 0},
};

const char kOldBytes[] = "the file that was there\n";
const char kOldLibrary[] = "newmtl old\n";

using test::FileBytes;
using test::WriteBytes;

// Every name under pFolder, depth first.
std::set<std::string> Listing(const std::string& pFolder) {
  std::set<std::string> lNames;
  std::error_code lError;
  for (const auto& lEntry : fs::recursive_directory_iterator(pFolder, lError)) {
    lNames.insert(lEntry.path().string());
  }
  return lNames;
}

// What an export in a child process gave.
struct ChildExport {
  bool mExited = false;
  int mResult = -1;  // 1 exported, 0 failed
  int mErrorId = -1;
  std::string mErrorText;
};

class ExporterSafetyTest : public test::IOTest, public ::testing::WithParamInterface<SafetyWriterCase> {
 protected:
  void SetUp() override {
    IOTest::SetUp();
    std::string lTemplate = ::testing::TempDir() + "exporter_safety_XXXXXX";
    ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
    mFolder = lTemplate;
    mScene = KFbxScene::Create(mManager, "");
    BuildScene();
  }
  void TearDown() override {
    chmod(mFolder.c_str(), 0755);
    std::error_code lError;
    fs::remove_all(mFolder, lError);
    IOTest::TearDown();
  }

  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }

  // A grid of 40 by 40 quads with a material: every format writes far more
  // than the file-size limit of the tests.
  void BuildScene() {
    const int kSide = 41;
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "grid");
    lMesh->InitControlPoints(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
      lMesh->SetControlPointAt(KgeTVector(i % kSide, i / kSide, 0.5 * (i % 7), 1.0), KgeTVector(),
                               i);
    }
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->AddMaterial(KFbxSurfaceLambert::Create(mManager, "paint"));
    for (int y = 0; y + 1 < kSide; ++y) {
      for (int x = 0; x + 1 < kSide; ++x) {
        lMesh->BeginPolygon(0);
        for (int lCorner : {y * kSide + x, y * kSide + x + 1, (y + 1) * kSide + x + 1,
                            (y + 1) * kSide + x}) {
          lMesh->AddPolygon(lCorner);
        }
      }
    }
    KFbxNode* lNode = KFbxNode::Create(mManager, "grid");
    lNode->SetNodeAttribute(lMesh);
    mScene->GetRootNode()->AddChild(lNode);
  }

  int WriterIndex() const {
    KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
    const int lFirst = lRegistry->FindWriterByExtension(GetParam().mExtension);
    return lFirst < 0 ? -1 : lFirst + GetParam().mSubFormat;
  }

  // Exports the scene to pPath through a new exporter; pLimit runs first
  // (in the child process when pInChild is set, which reports the outcome).
  ChildExport Export(const std::string& pPath, const std::function<void()>& pLimit,
                     bool pInChild = true) {
    const int lFormat = WriterIndex();
    auto lRunTo = [&](const std::string& pTo, ChildExport& pOut) {
      KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
      lExporter->SetFileFormat(lFormat);
      pOut.mResult = lExporter->Initialize(pTo.c_str()) && lExporter->Export(*mScene) ? 1 : 0;
      pOut.mErrorId = lExporter->GetLastErrorID();
      pOut.mErrorText = lExporter->GetLastErrorString();
      lExporter->Destroy();
    };
    auto lRun = [&](ChildExport& pOut) { lRunTo(pPath, pOut); };
    ChildExport lOut;
    if (!pInChild) {
      lRun(lOut);
      lOut.mExited = true;
      return lOut;
    }
    std::string lReport;
    lOut.mExited = test::TextFromChild(
        [&] {
          // A write past the limit fails with EFBIG instead of ending the
          // process.
          signal(SIGXFSZ, SIG_IGN);
          // One whole export first, elsewhere: the sanitizers' checks of the
          // types it meets need descriptors of their own the first time.
          ChildExport lWarm;
          const std::string lWarmPath = ::testing::TempDir() + "exporter_safety_warm_" +
                                        std::to_string(getpid()) + "." + GetParam().mExtension;
          lRunTo(lWarmPath, lWarm);
          unlink(lWarmPath.c_str());
          unlink((lWarmPath.substr(0, lWarmPath.rfind('.')) + ".mtl").c_str());
          unlink((lWarmPath.substr(0, lWarmPath.rfind('.')) + ".bin").c_str());
          pLimit();
          ChildExport lResult;
          lRun(lResult);
          return std::to_string(lResult.mResult) + " " + std::to_string(lResult.mErrorId) + " " +
                 lResult.mErrorText;
        },
        lReport);
    std::istringstream lFields(lReport);
    lFields >> lOut.mResult >> lOut.mErrorId;
    std::getline(lFields >> std::ws, lOut.mErrorText);
    return lOut;
  }

  // The old file (and its old companion: for OBJ its material library, for
  // a .gltf its buffer) at pName.
  void PlaceOldFiles(const std::string& pName) {
    WriteBytes(PathOf(pName), kOldBytes);
    chmod(PathOf(pName).c_str(), 0640);
    WriteBytes(PathOf(LibraryOf(pName)), kOldLibrary);
  }
  static std::string LibraryOf(const std::string& pName) {
    const std::string lStem = pName.substr(0, pName.rfind('.'));
    return lStem + (pName.compare(pName.size() - 5, 5, ".gltf") == 0 ? ".bin" : ".mtl");
  }

  // The bytes of a .gltf's buffer file beside pName (the document holds
  // little of the scene itself); 0 for the other formats.
  size_t BufferBytes(const std::string& pName) const {
    return std::string(GetParam().mExtension) == "gltf" ? FileBytes(PathOf(LibraryOf(pName))).size() : 0;
  }

  std::string mFolder;
  KFbxScene* mScene = nullptr;
};

// Lets no more than 4 KiB be written to any file.
void SmallFileLimit() {
  struct rlimit lLimit = {4096, 4096};
  setrlimit(RLIMIT_FSIZE, &lLimit);
}

// Lets no more file be opened: the lowest free descriptor is the limit.
void NoDescriptorLeft() {
  const int lFree = dup(0);
  if (lFree >= 0) close(lFree);
  struct rlimit lLimit = {static_cast<rlim_t>(lFree < 0 ? 0 : lFree),
                          static_cast<rlim_t>(lFree < 0 ? 0 : lFree)};
  setrlimit(RLIMIT_NOFILE, &lLimit);
}

// No more than root's ordinary rights (in the child).
void NoAccessOverride() { test::DropAccessOverride(); }

TEST_P(ExporterSafetyTest, AFileSizeLimitLeavesTheOldFileAndSaysWhy) {
  const std::string lName = std::string("out.") + GetParam().mExtension;
  PlaceOldFiles(lName);
  const std::set<std::string> lBefore = Listing(mFolder);

  const ChildExport lExport = Export(PathOf(lName), &SmallFileLimit);
  ASSERT_TRUE(lExport.mExited);
  EXPECT_EQ(lExport.mResult, 0);
  EXPECT_EQ(lExport.mErrorId, KFbxIO::eOutOfDiskSpace) << lExport.mErrorText;
  EXPECT_EQ(lExport.mErrorText, "Out of disk space: File too large");

  EXPECT_EQ(FileBytes(PathOf(lName)), kOldBytes);
  EXPECT_EQ(FileBytes(PathOf(LibraryOf(lName))), kOldLibrary);
  struct stat lStatus;
  ASSERT_EQ(stat(PathOf(lName).c_str(), &lStatus), 0);
  EXPECT_EQ(lStatus.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(mFolder), lBefore);
}

TEST_P(ExporterSafetyTest, AFailureThroughALinkLeavesTheLinkAndItsFile) {
  const std::string lName = std::string("out.") + GetParam().mExtension;
  ASSERT_TRUE(fs::create_directory(PathOf("real")));
  PlaceOldFiles("real/" + lName);
  ASSERT_EQ(symlink(("real/" + lName).c_str(), PathOf(lName).c_str()), 0);
  const std::set<std::string> lBefore = Listing(mFolder);

  // Each failure: what the child does first, whether the folder of the
  // file the link names is read-only (the file too, else it is written in
  // place), and the reason expected.
  struct Failure {
    void (*mLimit)();
    bool mReadOnlyFolder;
    const char* mReason;
  };
  for (const Failure& lFailure : {Failure{&SmallFileLimit, false, ": File too large"},
                                  Failure{&NoDescriptorLeft, false, ": Too many open files"},
                                  Failure{&NoAccessOverride, true, ": Permission denied"}}) {
    chmod(PathOf("real/" + lName).c_str(), lFailure.mReadOnlyFolder ? 0440 : 0640);
    if (lFailure.mReadOnlyFolder) {
      ASSERT_EQ(chmod(PathOf("real").c_str(), 0555), 0);
    }
    const ChildExport lExport = Export(PathOf(lName), lFailure.mLimit);
    chmod(PathOf("real").c_str(), 0755);
    ASSERT_TRUE(lExport.mExited);
    EXPECT_EQ(lExport.mResult, 0);
    EXPECT_NE(lExport.mErrorText.find(lFailure.mReason), std::string::npos) << lExport.mErrorText;
    EXPECT_TRUE(fs::is_symlink(PathOf(lName)));
    EXPECT_EQ(fs::read_symlink(PathOf(lName)).string(), "real/" + lName);
    EXPECT_EQ(FileBytes(PathOf("real/" + lName)), kOldBytes);
    EXPECT_EQ(FileBytes(PathOf("real/" + LibraryOf(lName))), kOldLibrary);
    EXPECT_EQ(Listing(mFolder), lBefore);
  }
}

TEST_P(ExporterSafetyTest, AFileThatCannotBeCreatedLeavesTheOldOne) {
  // The export failed with pReason in its message, pKept still holds the old
  // bytes and the folder lists pListing.
  const auto ExpectRefused = [this](const ChildExport& pExport, const char* pReason,
                                    const std::string& pKept, const std::set<std::string>& pListing) {
    ASSERT_TRUE(pExport.mExited);
    EXPECT_EQ(pExport.mResult, 0);
    EXPECT_NE(pExport.mErrorText.find(pReason), std::string::npos) << pExport.mErrorText;
    EXPECT_EQ(FileBytes(PathOf(pKept)), kOldBytes);
    EXPECT_EQ(Listing(mFolder), pListing);
  };
  const std::string lName = std::string("out.") + GetParam().mExtension;
  PlaceOldFiles(lName);
  const std::set<std::string> lBefore = Listing(mFolder);

  // No descriptor left for the new file: works for every user, root too.
  ChildExport lExport = Export(PathOf(lName), &NoDescriptorLeft);
  ExpectRefused(lExport, "Too many open files", lName, lBefore);

  // A folder where the new file would go: "Not a directory".
  WriteBytes(PathOf("plain"), kOldBytes);
  const std::set<std::string> lWithFile = Listing(mFolder);
  lExport = Export(PathOf("plain/" + lName), [] {});
  ExpectRefused(lExport, ": Not a directory", "plain", lWithFile);

  // A new file in a read-only folder, for root too (the child gives up
  // root's rights): the error names the file and the folder.
  ASSERT_EQ(chmod(mFolder.c_str(), 0555), 0);
  lExport = Export(PathOf("new-" + lName), &NoAccessOverride);
  chmod(mFolder.c_str(), 0755);
  ExpectRefused(lExport, ": Permission denied", lName, lWithFile);
  EXPECT_NE(lExport.mErrorText.find(": file \"new-" + lName + "\" in folder \"" +
                                    fs::path(mFolder).lexically_normal().string() + "\": Permission denied"),
            std::string::npos)
      << lExport.mErrorText;

  // A file made read-only in a folder that is not: kept as well.
  ASSERT_EQ(chmod(PathOf(lName).c_str(), 0444), 0);
  lExport = Export(PathOf(lName), &NoAccessOverride);
  ExpectRefused(lExport, ": Permission denied", lName, lWithFile);
}

TEST_P(ExporterSafetyTest, AFolderInThePlaceOfTheFileStays) {
  const std::string lName = std::string("out.") + GetParam().mExtension;
  ASSERT_TRUE(fs::create_directory(PathOf(lName)));
  const ChildExport lExport = Export(PathOf(lName), [] {}, false);
  EXPECT_EQ(lExport.mResult, 0);
  EXPECT_NE(lExport.mErrorText.find(": Is a directory"), std::string::npos)
      << lExport.mErrorText;
  EXPECT_TRUE(fs::is_directory(PathOf(lName)));
  EXPECT_EQ(Listing(mFolder), std::set<std::string>{PathOf(lName)});
}

// A file its writer may write in a folder it may not (for root too: the
// child gives up root's rights): written in place, with the OBJ file's
// library, so that the files and the folder's names stay.
TEST_P(ExporterSafetyTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  const std::string lName = std::string("real/out.") + GetParam().mExtension;
  ASSERT_TRUE(fs::create_directory(PathOf("real")));
  PlaceOldFiles(lName);
  const std::set<std::string> lBefore = Listing(mFolder);
  struct stat lOld;
  ASSERT_EQ(stat(PathOf(lName).c_str(), &lOld), 0);
  ASSERT_EQ(chmod(PathOf("real").c_str(), 0555), 0);
  const ChildExport lExport = Export(PathOf(lName), &NoAccessOverride);
  chmod(PathOf("real").c_str(), 0755);
  ASSERT_TRUE(lExport.mExited);
  EXPECT_EQ(lExport.mResult, 1) << lExport.mErrorText;
  EXPECT_GT(FileBytes(PathOf(lName)).size() + BufferBytes(lName), 4096u);
  struct stat lNew;
  ASSERT_EQ(stat(PathOf(lName).c_str(), &lNew), 0);
  EXPECT_EQ(lNew.st_ino, lOld.st_ino);
  EXPECT_EQ(lNew.st_mode & 07777, 0640u);
  if (std::string(GetParam().mExtension) == "obj") {
    EXPECT_NE(FileBytes(PathOf(LibraryOf(lName))).find("newmtl paint"), std::string::npos);
  }
  EXPECT_EQ(Listing(mFolder), lBefore);
}

// Every writer alike, as cp: a missing output folder fails the write with the
// system's reason and is not made.
TEST_P(ExporterSafetyTest, AMissingOutputFolderFailsTheWriteAndIsNotMade) {
  const std::string lName = std::string("missing/deeper/out.") + GetParam().mExtension;
  const ChildExport lExport = Export(PathOf(lName), [] {}, false);
  EXPECT_EQ(lExport.mResult, 0);
  EXPECT_NE(lExport.mErrorText.find(": No such file or directory"), std::string::npos)
      << lExport.mErrorText;
  EXPECT_TRUE(Listing(mFolder).empty());
}

TEST_P(ExporterSafetyTest, AWriteThroughALinkReplacesItsFileAndKeepsTheLink) {
  const std::string lName = std::string("out.") + GetParam().mExtension;
  ASSERT_TRUE(fs::create_directory(PathOf("real")));
  PlaceOldFiles("real/" + lName);
  ASSERT_EQ(symlink(("real/" + lName).c_str(), PathOf(lName).c_str()), 0);

  const ChildExport lExport = Export(PathOf(lName), [] {}, false);
  ASSERT_EQ(lExport.mResult, 1) << lExport.mErrorText;
  EXPECT_TRUE(fs::is_symlink(PathOf(lName)));
  EXPECT_EQ(fs::read_symlink(PathOf(lName)).string(), "real/" + lName);
  const std::string lWritten = FileBytes(PathOf("real/" + lName));
  EXPECT_GT(lWritten.size() + BufferBytes("real/" + lName), 4096u);
  EXPECT_EQ(lWritten, FileBytes(PathOf(lName)));
  struct stat lStatus;
  ASSERT_EQ(stat(PathOf("real/" + lName).c_str(), &lStatus), 0);
  EXPECT_EQ(lStatus.st_mode & 07777, 0640u);
  // Nothing else is left in the folder of the file: no temporary file.
  for (const std::string& lEntry : Listing(PathOf("real"))) {
    EXPECT_TRUE(lEntry == PathOf("real/" + lName) || lEntry == PathOf("real/" + LibraryOf(lName)))
        << lEntry;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, ExporterSafetyTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<SafetyWriterCase>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

}  // namespace
}  // namespace zevude_2006_11_1
