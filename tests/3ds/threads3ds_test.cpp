// 3DS files read and written on several threads at once, each thread with a
// manager, scene, importer and exporter of its own: every thread gets what
// one thread alone gets. And the toolkit state that makes it so: the open
// files, the errors and the node hierarchy belong to one context.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "../core/thread_rounds.h"
#include "reader_test_util.h"

using namespace ftktest;

namespace {

std::string ThreadDataPath(const char* pName) { return std::string(ZEVUDE_TEST_DATA_DIR) + "/3ds/" + pName; }

void DumpNode(std::ostringstream& pText, KFbxNode& pNode, int pDepth) {
  pText << std::string(static_cast<size_t>(pDepth) * 2, ' ') << pNode.GetName();
  if (KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute()) pText << " type " << lAttribute->GetAttributeType();
  for (const fbxDouble3& lValue : {pNode.GetLclTranslation(), pNode.GetLclRotation(), pNode.GetLclScaling()}) {
    pText << " (" << lValue[0] << " " << lValue[1] << " " << lValue[2] << ")";
  }
  if (KFbxMesh* lMesh = pNode.GetMesh()) {
    pText << " points";
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
      const KgeTVector& lPoint = lMesh->GetControlPoints()[i];
      pText << " " << lPoint[0] << "," << lPoint[1] << "," << lPoint[2];
    }
    pText << " polygons";
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      pText << " [";
      for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) pText << (c ? " " : "") << lMesh->GetPolygonVertex(p, c);
      pText << "]";
    }
  }
  pText << "\n";
  for (int i = 0; i < pNode.GetChildCount(); ++i) DumpNode(pText, *pNode.GetChild(i), pDepth + 1);
}

std::string Dump(KFbxScene& pScene) {
  std::ostringstream lText;
  DumpNode(lText, *pScene.GetRootNode(), 0);
  return lText.str();
}

// What one round of work on one thread gives.
struct Round {
  std::string mBuilt;     // a file built with the toolkit's records: a node under another
  std::string mImported;  // the stored scene read through the importer
  std::string mExported;  // that scene written through the exporter
  std::string mReadBack;  // both written files read back through the importer
};

// The file pPath read through a new importer into a new scene of
// pManager: its dump, or "" when it cannot be read.
std::string Import(KZevUdeManager& pManager, const std::string& pPath, KFbxScene** pScene = nullptr) {
  KFbxScene* lScene = KFbxScene::Create(&pManager, "");
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension("3ds"));
  const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
  lImporter->Destroy();
  if (pScene) *pScene = lScene;
  return lRead ? Dump(*lScene) : std::string();
}

// Builds, writes and reads 3DS files in pFolder with a manager and toolkit
// context of its own.
Round RunRound(const std::string& pFolder) {
  Round lRound;
  {
    FtkContext lContext;
    FileBuilder lFile(lContext);
    lFile.PutCube("parent", true);
    lFile.PutTriangle("child");
    lFile.PutObjectMotion(lFile.NewObjectMotion("parent"));
    lFile.PutObjectMotion(lFile.NewObjectMotion("child", "", "parent"));
    lRound.mBuilt = lFile.WriteTo(pFolder + "/built.3ds");
    if (FtkIsErrorPending(lContext)) lRound.mBuilt.clear();
  }
  KZevUdeManager* lManager = CreateKZevUdeManager();
  KFbxScene* lScene = nullptr;
  lRound.mImported = Import(*lManager, ThreadDataPath("scene.3ds"), &lScene);
  KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
  lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("3ds"));
  const std::string lOutput = pFolder + "/out.3ds";
  if (lExporter->Initialize(lOutput.c_str()) && lExporter->Export(*lScene)) lRound.mExported = ReadFileBytes(lOutput);
  lExporter->Destroy();
  lRound.mReadBack = Import(*lManager, lOutput) + Import(*lManager, pFolder + "/built.3ds");
  lManager->Destroy();
  return lRound;
}

void ExpectSameRound(const Round& pRound, const Round& pAlone) {
  EXPECT_EQ(pRound.mBuilt, pAlone.mBuilt);
  EXPECT_EQ(pRound.mImported, pAlone.mImported);
  EXPECT_EQ(pRound.mExported, pAlone.mExported);
  EXPECT_EQ(pRound.mReadBack, pAlone.mReadBack);
}

// Threads that read and write at the same time, each in a folder of its own,
// get what a thread alone gets, round after round.
TEST(Threads3ds, ThreadsReadAndWriteAsOneThreadAlone) {
  TempFolder lFolder;
  std::filesystem::create_directories(lFolder / "alone");
  const Round lAlone = RunRound(lFolder / "alone");
  ASSERT_FALSE(lAlone.mBuilt.empty());
  ASSERT_FALSE(lAlone.mImported.empty());
  ASSERT_FALSE(lAlone.mExported.empty());
  ASSERT_NE(lAlone.mReadBack.find("child"), std::string::npos) << lAlone.mReadBack;
  constexpr int kRounds = 6;
  for (int lThreadCount : {2, 4}) {
    SCOPED_TRACE(lThreadCount);
    const std::vector<std::vector<Round>> lRounds = RunOnThreads(lThreadCount, kRounds, lFolder, RunRound);
    for (const std::vector<Round>& lThreadRounds : lRounds) {
      ASSERT_EQ(lThreadRounds.size(), static_cast<size_t>(kRounds));
      for (const Round& lRound : lThreadRounds) ExpectSameRound(lRound, lAlone);
    }
  }
}

// Two contexts on one thread: what one opens, selects, records or closes,
// the other never sees; a context that goes closes its own files.
TEST(FtkContexts, StateBelongsToItsContext) {
  TempFolder lFolder;
  const std::string lPath = lFolder / "a.3ds";
  WriteFileBytes(lPath, Bytes().U32(0x11223344).U32(0x55667788).str());
  FtkContext lFirst;
  FtkFile* lFile = FtkOpenFile(lFirst, lPath.c_str(), "rb");
  ASSERT_NE(lFile, nullptr);
  FtkSetCurrentFile(lFirst, lFile);
  {
    FtkContext lSecond;
    EXPECT_EQ(FtkFindFileByName(lSecond, lPath.c_str()), nullptr);
    EXPECT_EQ(FtkGetFileByIndex(lSecond, lFile->mIndex), nullptr);
    EXPECT_EQ(FtkGetCurrentFile(lSecond), nullptr);
    // Its own record of the same file, and its own errors.
    FtkFile* lOther = FtkOpenFile(lSecond, lPath.c_str(), "rb");
    ASSERT_NE(lOther, nullptr);
    EXPECT_NE(lOther, lFile);
    FtkSetCurrentFile(lSecond, lOther);
    FtkSeek(lSecond, 4);
    FtkPushError(lSecond, ERR_INVALID_DATA);
    EXPECT_TRUE(FtkIsErrorPending(lSecond));
    EXPECT_FALSE(FtkIsErrorPending(lFirst));
    EXPECT_EQ(FtkErrorListText(lFirst), "");
    // Closing all of its files leaves the other context's file open.
    FtkCloseAllFiles(lSecond);
    EXPECT_EQ(FtkFindFileByName(lSecond, lPath.c_str()), nullptr);
    EXPECT_EQ(FtkFindFileByName(lFirst, lPath.c_str()), lFile);
    // A file it leaves open and a moved-aside copy go with the context.
    FtkClearErrors(lSecond);
    FtkOpenFile(lSecond, lPath.c_str(), "rb");
    FtkFile* lWriting = FtkOpenFile(lSecond, (lFolder / "b.3ds").c_str(), "wb");
    ASSERT_NE(lWriting, nullptr);
    FtkOpenFile(lSecond, (lFolder / "b.3ds").c_str(), "rb");  // closes the writing record first
    FtkFile* lMoved = FtkOpenFile(lSecond, (lFolder / "b.3ds").c_str(), "rb");
    ASSERT_NE(lMoved, nullptr);
    ASSERT_NE(FtkOpenFile(lSecond, (lFolder / "b.3ds").c_str(), "wb"), nullptr);  // moves the reading one aside
    EXPECT_TRUE(lMoved->mTemporary);
  }
  // Only the files the test wrote remain: the moved-aside copy is gone.
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(lFolder.Path())) {
    lNames.push_back(lEntry.path().filename().string());
  }
  std::sort(lNames.begin(), lNames.end());
  EXPECT_EQ(lNames, (std::vector<std::string>{"a.3ds", "b.3ds"}));
  // The first context reads on where it stood.
  EXPECT_EQ(FtkGetCurrentFile(lFirst), lFile);
  EXPECT_EQ(FtkReadLong(lFirst), 0x11223344u);
  EXPECT_FALSE(FtkIsErrorPending(lFirst));
}

// The hierarchy a pass builds belongs to its context: a pass of another
// context between the building and the look-ups changes nothing.
TEST(FtkContexts, HierarchyBelongsToItsContext) {
  FtkContext lFirst;
  FtkContext lSecond;
  FtkHierarchyEntry* lEntry = FtkNewHierarchyEntry(lFirst);
  ASSERT_NE(lEntry, nullptr);
  lEntry->mId = 7;
  EXPECT_EQ(FtkFindHierarchyEntryById(lFirst, 7), lEntry);
  FtkFreeHierarchy(lSecond);
  EXPECT_EQ(FtkGetHierarchy(lSecond), nullptr);
  EXPECT_EQ(FtkGetHierarchy(lFirst), lEntry);
  EXPECT_EQ(FtkFindHierarchyEntryById(lFirst, 7), lEntry);
  EXPECT_EQ(FtkFindHierarchyEntryById(lSecond, 7), nullptr);
  // What a context leaves is freed with it (the sanitizers see a leak
  // otherwise).
}

}  // namespace
