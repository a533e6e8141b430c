// Helpers shared by the Collada tests: a manager whose user notification
// keeps the reader's reports, documents written to temporary files, reads
// through the reader, and a text dump of a scene.
#ifndef ZEVUDE_TESTS_COLLADA_COLLADA_TEST_UTIL_H
#define ZEVUDE_TESTS_COLLADA_COLLADA_TEST_UTIL_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collada/kfbxreadercollada.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"
#include "io/options/kfbxstreamoptions.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace test {

// A notification that defines entry 6, where the Collada reader reports.
class ReportCollector : public KFbxUserNotification {
 public:
  ReportCollector() : KFbxUserNotification("", "") { AddEntry(6, 0, "collada", "reports"); }
  std::vector<std::string> Texts() {
    std::vector<std::string> lTexts;
    Entry* lEntry = GetEntry(6);
    for (int i = 0; lEntry && i < lEntry->mDetails.GetCount(); ++i) {
      lTexts.push_back(lEntry->mDetails.GetAt(i)->Buffer());
    }
    return lTexts;
  }
};

std::string SceneDump(KFbxScene& pScene);

class ColladaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mReports = new ReportCollector();
    ASSERT_TRUE(mManager->AdoptUserNotification(mReports));
    mScene = KFbxScene::Create(mManager, "");
  }
  void TearDown() override {
    for (const std::string& lPath : mTemporaryFiles) std::remove(lPath.c_str());
    if (mManager) mManager->Destroy();
  }

  static std::string DataPath(const char* pName) {
    return std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/" + pName;
  }
  static std::string FileText(const std::string& pPath) {
    std::ifstream lStream(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lStream.rdbuf();
    return lText.str();
  }
  // Writes pText to a new temporary ".dae" file removed at tear-down.
  std::string WriteTemporary(const std::string& pText) {
    // Unique per process and test: CTest runs the tests in parallel.
    std::string lTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& lChar : lTest) {
      if (lChar == '/') lChar = '_';
    }
    std::string lPath = ::testing::TempDir() + "collada_test_" + std::to_string(getpid()) + "_" +
                        lTest + "_" + std::to_string(mTemporaryFiles.size()) + ".dae";
    std::ofstream lStream(lPath, std::ios::binary);
    lStream << pText;
    mTemporaryFiles.push_back(lPath);
    return lPath;
  }
  // Opens pPath with pReader and reads it into pScene (the fixture's scene by
  // default).
  bool ReadWith(KFbxReaderCollada& pReader, const std::string& pPath, KFbxScene* pScene = nullptr) {
    if (!pReader.FileOpen(pPath.c_str())) return false;
    KFbxStreamOptions* lOptions = pReader.GetReadOptions(true);
    bool lResult = pReader.Read(pScene ? *pScene : *mScene, lOptions);
    pReader.FileClose();
    if (lOptions) lOptions->Destroy();
    return lResult;
  }
  bool ReadFile(const std::string& pPath, KFbxScene* pScene = nullptr) {
    KFbxReaderCollada lReader(*mManager);
    return ReadWith(lReader, pPath, pScene);
  }
  bool ReadText(const std::string& pText) { return ReadFile(WriteTemporary(pText)); }
  // A document: the COLLADA root of version 1.4.1 around pBody.
 public:
  static std::string Document(const std::string& pBody) {
    return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><asset/>" + pBody + "</COLLADA>\n";
  }
  // A geometry library of the geometry "g": three points (source "pos",
  // vertices "v") and pPrimitives.
  static std::string TriangleGeometry(const std::string& pPrimitives) {
    return "<library_geometries><geometry id='g'><mesh>"
           "<source id='pos'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
           "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
           "<vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>" +
           pPrimitives + "</mesh></geometry></library_geometries>";
  }

 protected:
  bool HasReport(const std::string& pText) {
    for (const std::string& lText : mReports->Texts()) {
      if (lText == pText) return true;
    }
    return false;
  }
  int CountReports(const std::string& pText) {
    int lCount = 0;
    for (const std::string& lText : mReports->Texts()) lCount += lText == pText;
    return lCount;
  }

  KZevUdeManager* mManager = nullptr;
  ReportCollector* mReports = nullptr;
  KFbxScene* mScene = nullptr;
  std::vector<std::string> mTemporaryFiles;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
