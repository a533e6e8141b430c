// Collada documents read and written on several threads at once, each
// thread with a manager, scene, importer and exporter of its own: every
// thread gets what one thread alone gets, libxml2 staying set up for all of
// them.
#include <filesystem>
#include <regex>

#include "../core/thread_rounds.h"
#include "collada_schema_util.h"
#include "collada_test_util.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {
namespace {

using test::SceneDump;

const char* const kDocuments[] = {"scene.dae", "rig.dae", "skin_over_morph.dae", "textured.dae"};

std::string DataPath(const char* pName) { return std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/" + pName; }

// What one round of work on one thread gives, pFolder (the thread's own)
// written as "FOLDER" and the writer's dates left out.
struct Round {
  std::string mImported;  // each document read through the importer
  std::string mWritten;   // each scene written through the exporter
  std::string mReadBack;  // each written document read back
  std::string mError;     // the importer's error on a document that is no XML
};

std::string Portable(std::string pText, const std::string& pFolder) {
  for (size_t lAt = pText.find(pFolder); lAt != std::string::npos; lAt = pText.find(pFolder, lAt)) {
    pText.replace(lAt, pFolder.size(), "FOLDER");
  }
  static const std::regex kDates("<(created|modified)>[^<]*</");
  return std::regex_replace(pText, kDates, "<$1></");
}

// pPath read through a new importer into a new scene of pManager (null
// when it cannot be read); pError receives the importer's error.
KFbxScene* Import(KZevUdeManager& pManager, const std::string& pPath, std::string* pError = nullptr) {
  KFbxScene* lScene = KFbxScene::Create(&pManager, "");
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension("dae"));
  const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
  if (pError) *pError = lImporter->GetLastErrorString();
  lImporter->Destroy();
  return lRead ? lScene : nullptr;
}

// Reads every document, writes it into pFolder and reads it back, then
// reads a document that is no XML, with a manager of its own.
Round RunRound(const std::string& pFolder) {
  Round lRound;
  KZevUdeManager* lManager = CreateKZevUdeManager();
  for (const char* lName : kDocuments) {
    KFbxScene* lScene = Import(*lManager, DataPath(lName));
    if (!lScene) continue;
    lRound.mImported += SceneDump(*lScene);
    const std::string lOutput = pFolder + "/" + lName;
    KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
    lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("dae"));
    if (lExporter->Initialize(lOutput.c_str()) && lExporter->Export(*lScene)) {
      lRound.mWritten += std::string(lName) + ":\n" + ReadFileBytes(lOutput);
      if (KFbxScene* lBack = Import(*lManager, lOutput)) lRound.mReadBack += SceneDump(*lBack);
    }
    lExporter->Destroy();
  }
  WriteFileBytes(pFolder + "/bad.dae", "not xml at all");
  if (Import(*lManager, pFolder + "/bad.dae", &lRound.mError)) lRound.mError = "read";
  lManager->Destroy();
  lRound.mImported = Portable(lRound.mImported, pFolder);
  lRound.mWritten = Portable(lRound.mWritten, pFolder);
  lRound.mReadBack = Portable(lRound.mReadBack, pFolder);
  lRound.mError = Portable(lRound.mError, pFolder);
  return lRound;
}

// Threads that read and write at the same time, each in a folder of its own,
// get what a thread alone gets, round after round; what the thread alone
// wrote is valid Collada.
TEST(ThreadsCollada, ThreadsReadAndWriteAsOneThreadAlone) {
  TempFolder lFolder;
  std::filesystem::create_directories(lFolder / "alone");
  const Round lAlone = RunRound(lFolder / "alone");
  for (const char* lName : kDocuments) {
    EXPECT_NE(lAlone.mWritten.find(std::string(lName) + ":\n"), std::string::npos) << lName << " was not written";
    if (test::HaveColladaSchema()) {
      EXPECT_EQ(test::ValidateCollada(lFolder / (std::string("alone/") + lName)), 0) << lName;
    }
  }
  ASSERT_FALSE(lAlone.mReadBack.empty());
  EXPECT_NE(lAlone.mError.find("XML error at line 1: "), std::string::npos) << lAlone.mError;
  constexpr int kRounds = 3;
  for (int lThreadCount : {2, 4}) {
    SCOPED_TRACE(lThreadCount);
    const std::vector<std::vector<Round>> lRounds = RunOnThreads(lThreadCount, kRounds, lFolder, RunRound);
    for (const std::vector<Round>& lThreadRounds : lRounds) {
      ASSERT_EQ(lThreadRounds.size(), static_cast<size_t>(kRounds));
      for (const Round& lRound : lThreadRounds) {
        EXPECT_EQ(lRound.mImported, lAlone.mImported);
        EXPECT_EQ(lRound.mWritten, lAlone.mWritten);
        EXPECT_EQ(lRound.mReadBack, lAlone.mReadBack);
        EXPECT_EQ(lRound.mError, lAlone.mError);
      }
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
