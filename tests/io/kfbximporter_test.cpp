/*
 * Runs the importer and exporter against a test reader and writer, which replace the built-in FBX
 * creators for the length of one test. The reader takes its version and failures from a small text
 * file, the writer takes its failures from static fields. Both log calls to gCalls, so a test can
 * check the order of work as well as its result. A typical test initializes an importer or
 * exporter with a path, runs it, and compares error codes, texts, messages and the log.
 */
#include "io/plugins/kfbximporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreader.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/plugins/kfbxwriter.h"
#include "io_test_util.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace {

// What the stand-in reader and writer did, in order.
std::vector<std::string> gCalls;

// A reader of tiny text files "<version> <open error> <read error>": the
// version its file declares, the error FileOpen reports (-1 none) and the
// error Read reports (-1 none).
class StandInReader : public KFbxReader {
 public:
  explicit StandInReader(KZevUdeManager& pManager) : KFbxReader(pManager) {}
  // Splits the packed number into decimal parts: 6100 gives 6, 1, 0 and 5800 gives 5, 8, 0.
  void GetVersion(int& pMajor, int& pMinor, int& pRevision) override {
    pMajor = mVersion / 1000;
    pMinor = mVersion % 1000 / 100;
    pRevision = mVersion % 100;
  }
  // Reads all three numbers before looking at the open error, so mVersion and mReadError are set
  // even when the open is then reported as failed. A missing file, or one with fewer than three
  // numbers, ends as eFileNotOpened.
  bool FileOpen(const char* pFileName) override {
    std::ifstream lFile(pFileName);
    int lOpenError = -1;
    if (!(lFile >> mVersion >> lOpenError >> mReadError)) {
      mError.SetLastErrorID(eFileNotOpened);
      return false;
    }
    if (lOpenError >= 0) {
      mError.SetLastError(lOpenError, "stand-in open failure");
      return false;
    }
    mOpen = true;
    return true;
  }
  bool FileClose() override {
    mOpen = false;
    return true;
  }
  bool IsFileOpen() override { return mOpen; }
  // Only a request to parse the file fills in the take, the current take name and the scene info
  // titled City, so tests can tell by these values that options came from the file. Nothing here
  // keeps the object, so destroying it falls to the caller.
  KFbxStreamOptions* GetReadOptions(bool pParseFile) override {
    gCalls.push_back(pParseFile ? "options parsed" : "options");
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
    if (lOptions && pParseFile) {
      KFbxTakeInfo lTake;
      lTake.mName = "Take 001";
      lOptions->AddTakeInfo(lTake);
      const KString lTakeName("Take 001");
      lOptions->GetOption("CURRENT TAKE NAME").Set(&lTakeName, eFbxString);
      lOptions->mSceneInfo = KFbxSceneInfo::Create(&mManager, "from file");
      lOptions->mSceneInfo->mTitle = "City";
    }
    return lOptions;
  }
  bool Read(KFbxScene&, KFbxStreamOptions* pOptions) override {
    int lTakes = -1;
    // The class check has to come before the cast, because static_cast checks nothing itself. Null
    // options or options of another class leave -1, which sets them apart from options with 0
    // takes.
    if (pOptions && pOptions->Is(KFbxStreamOptionsFbxReader::ClassId)) {
      lTakes = static_cast<KFbxStreamOptionsFbxReader*>(pOptions)->mTakeInfo.GetCount();
    }
    gCalls.push_back("read with " + std::to_string(lTakes) + " takes");
    mMessage = "\n    dup";
    if (mReadError >= 0) {
      mError.SetLastError(mReadError, "stand-in read failure");
      return false;
    }
    return true;
  }

 private:
  int mVersion = 0;
  int mReadError = -1;
  bool mOpen = false;
};

KFbxReader* CreateStandInReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new StandInReader(pManager);
}

// A writer whose FileCreate, Write and FileClose fail with the errors given.
class StandInWriter : public KFbxWriter {
 public:
  explicit StandInWriter(KZevUdeManager& pManager) : KFbxWriter(pManager) {}
  // The exporter gets its writer through the creator callback, so a test has no instance to set up
  // and steers it through these statics instead. -1 means success.
  static int sCreateError;
  static int sWriteError;
  bool FileCreate(const char* pFileName) override {
    gCalls.push_back(std::string("create ") + pFileName);
    if (sCreateError >= 0) {
      mError.SetLastError(sCreateError, "stand-in create failure");
      return false;
    }
    return true;
  }
  // Succeeds whatever the two error fields hold; only creating and writing can be made to fail.
  bool FileClose() override {
    gCalls.push_back("close");
    return true;
  }
  bool IsFileOpen() override { return false; }
  KFbxStreamOptions* GetWriteOptions() override {
    gCalls.push_back("write options");
    return KFbxStreamOptionsFbxWriter::Create(&mManager, "");
  }
  bool Write(KFbxScene&, KFbxStreamOptions* pOptions) override {
    gCalls.push_back(pOptions ? "write" : "write without options");
    mMessage = "written";
    if (sWriteError >= 0) {
      mError.SetLastError(sWriteError, "stand-in write failure");
      return false;
    }
    return true;
  }
  bool PreprocessScene(KFbxScene&) override { return true; }
  bool PostprocessScene(KFbxScene&) override { return true; }
};
int StandInWriter::sCreateError = -1;
int StandInWriter::sWriteError = -1;

KFbxWriter* CreateStandInWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new StandInWriter(pManager);
}

// The stand-ins take the FBX entries for one test, with files in a fresh
// folder.
class ImporterTest : public test::IOTest {
 protected:
  void SetUp() override {
    test::IOTest::SetUp();
    // The creators are shared by the whole program, so the real ones are kept for TearDown to put
    // back. Otherwise later tests would get the replacements.
    mSavedReader = GetBuiltInReaderCreator(eFbxFormatFbx);
    mSavedWriter = GetBuiltInWriterCreator(eFbxFormatFbx);
    SetBuiltInReaderCreator(eFbxFormatFbx, &CreateStandInReader);
    SetBuiltInWriterCreator(eFbxFormatFbx, &CreateStandInWriter);
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char lTemplate[] = "/tmp/importer_test_XXXXXX";
    ASSERT_NE(mkdtemp(lTemplate), nullptr);
    mFolder = lTemplate;
    gCalls.clear();
    StandInWriter::sCreateError = -1;
    StandInWriter::sWriteError = -1;
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_NE(mScene, nullptr);
  }
  void TearDown() override {
    SetBuiltInReaderCreator(eFbxFormatFbx, mSavedReader);
    SetBuiltInWriterCreator(eFbxFormatFbx, mSavedWriter);
    // Files go before the folder, because a folder can only be removed when it is empty. A name
    // written several times is listed several times, and the extra removals fail without effect.
    for (const std::string& lFile : mFiles) std::remove(lFile.c_str());
    std::remove(mFolder.c_str());
    test::IOTest::TearDown();
  }
  // Writes a stand-in file and returns its path.
  std::string File(const char* pName, const char* pContent) {
    const std::string lPath = mFolder + "/" + pName;
    // The temporary stream ends with this statement, which flushes and closes the file before an
    // importer opens it. An older file of the same name is replaced, so a loop can reuse one name.
    std::ofstream(lPath) << pContent;
    mFiles.push_back(lPath);
    return lPath;
  }
  KFbxImporter* NewImporter() { return KFbxImporter::Create(mManager, ""); }

  KFbxReaderCreateCallback mSavedReader = nullptr;
  KFbxWriterCreateCallback mSavedWriter = nullptr;
  std::string mFolder;
  std::vector<std::string> mFiles;
  KFbxScene* mScene = nullptr;
};

TEST_F(ImporterTest, FreshImporterHasNoErrorAndTheNativeFormat) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  EXPECT_EQ(lImporter->GetLastErrorID(), -1);
  EXPECT_STREQ(lImporter->GetLastErrorString(), "");
  EXPECT_EQ(lImporter->GetFileFormat(), 0);
  EXPECT_TRUE(lImporter->IsFBX());
  int lMajor = -1, lMinor = -1, lRevision = -1;
  GetFileFormatVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 610);
}

TEST_F(ImporterTest, InitializeReportsWhyAFileCannotBeOpened) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  EXPECT_FALSE(lImporter->Initialize(""));
  EXPECT_EQ(lImporter->GetLastErrorID(), 6);
  EXPECT_STREQ(lImporter->GetLastErrorString(),
               "Uninitialized filename, use method Initialize(char* pFilename) first");

  // No reader takes a missing file: "File not opened" and why, not a stale
  // error.
  SetBuiltInReaderCreator(eFbxFormatFbx, nullptr);
  // The empty name above left error 6, so finding 3 here also shows that a new Initialize replaces
  // the previous error.
  EXPECT_FALSE(lImporter->Initialize((mFolder + "/missing.fbx").c_str()));
  EXPECT_EQ(lImporter->GetLastErrorID(), 3);
  EXPECT_STREQ(lImporter->GetLastErrorString(), "File not opened: No such file or directory");
  SetBuiltInReaderCreator(eFbxFormatFbx, &CreateStandInReader);

  struct Case {
    const char* mContent;
    int mCode;
  };
  // Open errors 0, 2 and 3 keep their number as importer codes, while 5 comes out as 7. The text
  // stays the reader's own in all four rows.
  const Case kCases[] = {{"6100 0 -1", 0}, {"6100 2 -1", 2}, {"6100 3 -1", 3}, {"6100 5 -1", 7}};
  for (const Case& lCase : kCases) {
    EXPECT_FALSE(lImporter->Initialize(File("bad.fbx", lCase.mContent).c_str()));
    EXPECT_EQ(lImporter->GetLastErrorID(), lCase.mCode) << lCase.mContent;
    EXPECT_STREQ(lImporter->GetLastErrorString(), "stand-in open failure");
    EXPECT_EQ(lImporter->GetReader(), nullptr);
  }
}

TEST_F(ImporterTest, VersionsAboveSixAreRefusedAndOldOnesReadAsFive) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  // The open itself succeeds because its error is -1, so the refusal comes from the version alone:
  // 7000 splits into major 7. The file's version can still be asked for afterwards.
  EXPECT_FALSE(lImporter->Initialize(File("v7.fbx", "7000 -1 -1").c_str()));
  EXPECT_EQ(lImporter->GetLastErrorID(), 1);
  EXPECT_STREQ(lImporter->GetLastErrorString(),
               "FBX File version 7 is not supported in this product");
  int lMajor = 0, lMinor = 0, lRevision = 0;
  lImporter->GetFileVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor, 7);
  EXPECT_EQ(lMinor, 0);
  EXPECT_EQ(lRevision, 0);

  // Version 3.0.0 is raised to 5.0.0, which folds into 500. The 5800 below already has major 5 and
  // keeps its minor number, giving 580.
  EXPECT_TRUE(lImporter->Initialize(File("v3.fbx", "3000 -1 -1").c_str()));
  lImporter->GetFileVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 500);

  EXPECT_TRUE(lImporter->Initialize(File("v58.fbx", "5800 -1 -1").c_str()));
  lImporter->GetFileVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 580);
}

TEST_F(ImporterTest, ImportBeforeInitializeNeedsAFileName) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  EXPECT_FALSE(lImporter->Import(*mScene));
  EXPECT_EQ(lImporter->GetLastErrorID(), 6);
}

TEST_F(ImporterTest, ImportWithoutOptionsUsesTheFilesThenGatheredTakes) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  ASSERT_TRUE(lImporter->Initialize(File("good.fbx", "6100 -1 -1").c_str()));
  // Counted after Initialize, so a later difference can only come from Import, which must leave no
  // options object of its own behind.
  const int lObjectsBefore = mManager->GetSrcObjectCount(KFbxStreamOptions::ClassId);

  EXPECT_TRUE(lImporter->Import(*mScene));
  // The file's options were parsed, used and destroyed.
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxStreamOptions::ClassId), lObjectsBefore);
  ASSERT_EQ(lImporter->GetTakeInfoCount(), 1);
  EXPECT_STREQ(lImporter->GetTakeInfo(0)->mName.Buffer(), "Take 001");
  EXPECT_STREQ(lImporter->GetCurrentTakeName().Buffer(), "Take 001");
  // The reader's list of names, without a heading, stays as it is.
  EXPECT_STREQ(lImporter->GetMessage().Buffer(), "    dup\n");
  ASSERT_NE(mScene->GetSceneInfo(), nullptr);
  EXPECT_STREQ(mScene->GetSceneInfo()->mTitle.Buffer(), "City");

  // Again without Initialize: fresh default options carry the gathered take.
  EXPECT_TRUE(lImporter->Import(*mScene));
  // "options parsed" appears once although Import ran twice, so the second run did not ask the
  // reader for options. It still passes one take, kept from the first run.
  const std::vector<std::string> kExpected = {"options parsed", "read with 1 takes",
                                              "read with 1 takes"};
  EXPECT_EQ(gCalls, kExpected);
}

TEST_F(ImporterTest, ImportMapsReadErrors) {
  // Reader error 5 becomes code 9, and its text depends on whether the options hold a password.
  // Errors 0 and 3 keep both their number and the reader's text; 7 keeps its number but has its
  // text replaced.
  struct Case {
    const char* mContent;
    const char* mPassword;  // given in the options; null for none
    int mCode;
    const char* mText;
  };
  // A password refused: wrong when one was given, needed when none was.
  const Case kCases[] = {
      {"6100 -1 5", "guess", 9, "File is password protected and the provided password is wrong."},
      {"6100 -1 5", nullptr, 9, "File is password protected and no password was given."},
      {"6100 -1 0", nullptr, 0, "stand-in read failure"},
      // A file the reader could not open again: its reason, not
      // "Unidentified error".
      {"6100 -1 3", nullptr, 3, "stand-in read failure"},
      {"6100 -1 7", nullptr, 7, "Unidentified error"},
  };
  for (const Case& lCase : kCases) {
    // A new importer for each row keeps one row's error or reader from showing up in the next.
    KFbxImporter* lImporter = NewImporter();
    ASSERT_NE(lImporter, nullptr);
    ASSERT_TRUE(lImporter->Initialize(File("read.fbx", lCase.mContent).c_str()));
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    if (lCase.mPassword) {
      const KString lPassword(lCase.mPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    EXPECT_FALSE(lImporter->Import(*mScene, lOptions));
    EXPECT_EQ(lImporter->GetLastErrorID(), lCase.mCode) << lCase.mContent;
    EXPECT_STREQ(lImporter->GetLastErrorString(), lCase.mText);
    // The reader stays for another read.
    EXPECT_NE(lImporter->GetReader(), nullptr);
  }
}

TEST_F(ImporterTest, GetImportOptionsOpensTheFileAndCopiesTheTakes) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  // The base class version is named explicitly so that the importer's own Initialize does not run.
  // GetImportOptions then has to open the file itself.
  lImporter->KFbxIO::Initialize(File("opts.fbx", "6100 -1 -1").c_str());
  // The argument has the opposite sense to the reader's pParseFile: false logs "options parsed"
  // and yields one take, true logs plain "options" and yields none. The second call also brings
  // the importer's count from 1 back to 0, so old takes do not linger.
  KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
  ASSERT_NE(lOptions, nullptr);
  EXPECT_EQ(lImporter->GetTakeInfoCount(), 1);
  lOptions->Destroy();
  lOptions = lImporter->GetImportOptions(true);
  ASSERT_NE(lOptions, nullptr);
  EXPECT_EQ(lImporter->GetTakeInfoCount(), 0);
  lOptions->Destroy();
  const std::vector<std::string> kExpected = {"options parsed", "options"};
  EXPECT_EQ(gCalls, kExpected);
}

TEST_F(ImporterTest, FromFileOperationsNeedAReaderOptionsAndAFile) {
  KFbxImporter* lImporter = NewImporter();
  ASSERT_NE(lImporter, nullptr);
  EXPECT_EQ(lImporter->ReadOptionsFromFile(nullptr), nullptr);
  EXPECT_EQ(lImporter->GetLastErrorID(), 4);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // Both pointers are null here and the code is 10, so the missing options are noticed first. With
  // options given, the call gets as far as code 4.
  EXPECT_FALSE(lImporter->ImportFromFile(*mScene, nullptr, nullptr));
  EXPECT_EQ(lImporter->GetLastErrorID(), 10);
  EXPECT_FALSE(lImporter->ImportFromFile(*mScene, lOptions, nullptr));
  EXPECT_EQ(lImporter->GetLastErrorID(), 4);
}

TEST_F(ImporterTest, ExporterCreatesWritesAndClosesInOrder) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_NE(lExporter, nullptr);
  EXPECT_EQ(lExporter->GetFileFormat(), 0);
  EXPECT_FALSE(lExporter->Initialize(""));
  EXPECT_EQ(lExporter->GetLastErrorID(), 6);
  EXPECT_FALSE(lExporter->Export(*mScene));
  EXPECT_EQ(lExporter->GetLastErrorID(), 6);

  const std::string lPath = mFolder + "/out.fbx";
  ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
  const int lObjectsBefore = mManager->GetSrcObjectCount(KFbxStreamOptions::ClassId);
  EXPECT_TRUE(lExporter->Export(*mScene));
  // A message that does not begin with a line break gets the "Warning: " heading, unlike the list
  // of names in the import test.
  EXPECT_STREQ(lExporter->GetMessage().Buffer(), "Warning: written\n");
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxStreamOptions::ClassId), lObjectsBefore);
  const std::vector<std::string> kExpected = {"write options", "create " + lPath, "write",
                                              "close"};
  EXPECT_EQ(gCalls, kExpected);

  lExporter->SetFileFormat(42);
  EXPECT_FALSE(lExporter->Initialize(lPath.c_str()));
  EXPECT_EQ(lExporter->GetLastErrorID(), 8);
}

TEST_F(ImporterTest, ExporterMapsWriterErrors) {
  struct Case {
    int mCreateError;
    int mWriteError;
    int mCode;
  };
  // Each row holds a create error, a write error and the exporter code expected. Create error 2
  // becomes 4; write errors 3, 4 and 5 become 5, 10 and 11; create error 1 and write error 0 both
  // end as 7.
  const Case kCases[] = {{2, -1, 4}, {-1, 3, 5}, {-1, 4, 10}, {-1, 5, 11}, {-1, 0, 7}, {1, -1, 7}};
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_NE(lExporter, nullptr);
  ASSERT_TRUE(lExporter->Initialize((mFolder + "/out.fbx").c_str()));
  for (const Case& lCase : kCases) {
    // Both fields are set in each round, so a failure from the row before cannot remain. The
    // exporter is reused without another Initialize, so a failed export must not lose its path.
    StandInWriter::sCreateError = lCase.mCreateError;
    StandInWriter::sWriteError = lCase.mWriteError;
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    EXPECT_FALSE(lExporter->Export(*mScene, lOptions));
    EXPECT_EQ(lExporter->GetLastErrorID(), lCase.mCode);
    EXPECT_STREQ(lExporter->GetLastErrorString(), lCase.mCreateError >= 0
                                                      ? "stand-in create failure"
                                                      : "stand-in write failure");
  }
  EXPECT_FALSE(lExporter->ExportToFile(*mScene, nullptr, nullptr));
  EXPECT_EQ(lExporter->GetLastErrorID(), 10);
}

}  // namespace
}  // namespace zevude_2006_11_1
