// A program that keeps one manager and imports file after file: once an
// import's scene and importer are destroyed, the manager holds the objects
// it held before, for every format the registry reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io_test_util.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace {

// The files of the registry's writers: FBX 6 binary, ASCII and enciphered,
// FBX 5 binary and ASCII, DXF, 3DS, OBJ and Collada, in writer order.
const char* const kNames[] = {"fbx6.fbx",  "fbx6ascii.fbx", "fbx6enciphered.fbx",
                              "fbx5.fbx",  "fbx5ascii.fbx", "scene.dxf",
                              "scene.3ds", "scene.obj",     "scene.dae"};
const int kWriterCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

class ImportLeaves : public test::FolderTest {
 protected:
  ImportLeaves() : FolderTest("zevude_leaves_") {}

  // A thumbnail of pFormat and 64 pixels whose bytes count up from pSeed.
  KFbxThumbnail* MakeThumbnail(int pFormat, int pSeed) {
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
    lThumbnail->SetDataFormat(pFormat);
    lThumbnail->SetSize(KFbxThumbnail::e64x64);
    for (int i = 0; i < lThumbnail->GetSizeInBytes(); ++i) {
      lThumbnail->GetThumbnailImage()[i] = static_cast<unsigned char>(pSeed + i);
    }
    return lThumbnail;
  }

  static void ExpectPixels(const KFbxThumbnail* pThumbnail, int pFormat, int pSeed) {
    ASSERT_NE(pThumbnail, nullptr);
    ASSERT_EQ(pThumbnail->GetDataFormat(), pFormat);
    ASSERT_NE(pThumbnail->GetThumbnailImage(), nullptr);
    const int lBytes = pThumbnail->GetSizeInBytes();
    int lWrong = 0;
    for (int i = 0; i < lBytes; ++i) {
      if (pThumbnail->GetThumbnailImage()[i] != static_cast<unsigned char>(pSeed + i)) ++lWrong;
    }
    EXPECT_EQ(lWrong, 0);
  }

  // A quad with a material and a texture on its layer, a take "walk" with
  // keys and, with pThumbnails, a thumbnail, and a document summary with,
  // with pThumbnails, a thumbnail (both the caller's: mSceneThumbnail,
  // mTakeThumbnail).
  KFbxScene* MakeScene(bool pThumbnails = true) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "source");
    KFbxNode* lNode = KFbxNode::Create(mManager, "quad");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) {
      lMesh->SetControlPointAt(KgeTVector(i % 3 != 0, i / 2, 0, 1), KgeTVector(0, 0, 1, 0), i);
    }
    for (const auto& lPolygon : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
      lMesh->BeginPolygon();
      for (int lVertex : lPolygon) lMesh->AddPolygon(lVertex);
    }
    lNode->SetNodeAttribute(lMesh);
    lScene->GetRootNode()->AddChild(lNode);
    KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "paint");
    lMesh->AddMaterial(lMaterial);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
    lTexture->SetFileName(PathOf("wood.png").c_str());
    lMesh->AddTexture(lTexture, 0);
    lNode->AddTakeNode("walk");
    lNode->SetCurrentTakeNode("walk");
    KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
    KTime lTime;
    lTime.SetSecondDouble(1.0);
    lCurve->KeyAppendFast(KTime(), 0.0f);
    lCurve->KeyAppendFast(lTime, 2.0f);
    lNode->SetCurrentTakeNode(0);
    lScene->SetCurrentTake("walk");
    KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
    lInfo->mTitle = "Quad";
    lInfo->mAuthor = "the tests";
    lScene->SetSceneInfo(lInfo);
    KFbxTakeInfo lTake;
    lTake.mName = "walk";
    lTake.mImportName = "walk";
    if (pThumbnails) {
      mSceneThumbnail = MakeThumbnail(KFbxThumbnail::eRGB_24, kSceneSeed);
      lInfo->SetSceneThumbnail(mSceneThumbnail);
      mTakeThumbnail = MakeThumbnail(KFbxThumbnail::eRGBA_32, kTakeSeed);
      lTake.SetTakeThumbnail(mTakeThumbnail);
    }
    EXPECT_TRUE(lScene->SetTakeInfo(lTake));
    return lScene;
  }

  static constexpr int kSceneSeed = 3;
  static constexpr int kTakeSeed = 101;

  // Writes pScene with the registry's writer pFormat to pName, protected by
  // pPassword when given.
  void Export(KFbxScene& pScene, int pFormat, const std::string& pName,
              const char* pPassword = nullptr) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    ASSERT_NE(lExporter, nullptr);
    lExporter->SetFileFormat(pFormat);
    KFbxStreamOptionsFbxWriter* lOptions = nullptr;
    if (pPassword) {
      lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(pPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    const bool lOk =
        lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(pScene, lOptions);
    const std::string lError = lExporter->GetLastErrorString();
    if (lOptions) lOptions->Destroy();
    lExporter->Destroy();
    ASSERT_TRUE(lOk) << pName << ": " << lError;
  }

  // Copies the fixture pFolder/pName of the test data into the folder.
  void CopyFixture(const char* pFolder, const char* pName) {
    std::filesystem::copy_file(std::string(ZEVUDE_TEST_DATA_DIR) + "/" + pFolder + "/" + pName,
                               PathOf(pName));
  }

  // The thumbnails of a scene read from an FBX file are those written, and
  // stay readable once the options and the importer are gone.
  void ExpectThumbnails(const KFbxScene& pScene) {
    ASSERT_NE(pScene.GetSceneInfo(), nullptr);
    ExpectPixels(pScene.GetSceneInfo()->GetSceneThumbnail(), KFbxThumbnail::eRGB_24, kSceneSeed);
    const KFbxTakeInfo* lTake = pScene.GetTakeInfo("walk");
    ASSERT_NE(lTake, nullptr);
    ExpectPixels(lTake->GetTakeThumbnail(), KFbxThumbnail::eRGBA_32, kTakeSeed);
  }

  std::set<KFbxObject*> Objects() const {
    std::set<KFbxObject*> lObjects;
    for (int i = 0; i < mManager->GetSrcObjectCount(); ++i) lObjects.insert(mManager->GetSrcObject(KFbxClassId(), i));
    return lObjects;
  }
  // The manager holds the objects of pBefore and no other.
  void ExpectOnly(const std::set<KFbxObject*>& pBefore) const {
    std::string lLeft;
    for (KFbxObject* lObject : Objects()) {
      if (pBefore.count(lObject) == 0) lLeft += std::string(" ") + lObject->GetClassId().GetName();
    }
    EXPECT_EQ(mManager->GetSrcObjectCount(), static_cast<int>(pBefore.size())) << "left:" << lLeft;
  }

  // How a program reads a file: with the options the importer gathers by
  // itself, with those it asks for first (and destroys afterwards), or
  // twice through one importer.
  enum Way { kByItself, kAskingOptions, kTwice };
  // What the reads must give.
  enum Outcome { kSucceeds, kFails, kEither };

  // Imports pName into new scenes the way pWay says (pPassword, when given,
  // goes into the options asked for), then destroys the scenes and the
  // importer: the manager holds as many objects as before.
  // Returns how many reads failed.
  int ExpectImportLeavesNothing(const std::string& pName, Way pWay, Outcome pOutcome,
                                bool pThumbnails, const char* pPassword = nullptr) {
    SCOPED_TRACE(pName + " read in way " + std::to_string(pWay));
    int lFailed = 0;
    const std::set<KFbxObject*> lBefore = Objects();
    const int lElementsBefore = mManager->GetLayerElementCount();
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    int lFormat = -1;
    if (!lImporter || !GetIOPluginRegistry()->DetectReaderFileFormat(pName.c_str(), lFormat)) {
      ADD_FAILURE() << "no importer or no reader for " << pName;
      return 0;
    }
    lImporter->SetFileFormat(lFormat);
    bool lOpen = lImporter->Initialize(PathOf(pName).c_str());
    KFbxStreamOptions* lOptions = nullptr;
    if (lOpen && pWay == kAskingOptions) {
      lOptions = lImporter->GetImportOptions(false);
      lOpen = lOptions != nullptr;
      if (lOptions && pPassword) {
        const KString lPassword(pPassword);
        lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
      }
    }
    std::vector<KFbxScene*> lScenes;
    for (int lRead = 0; lRead < (pWay == kTwice ? 2 : 1); ++lRead) {
      KFbxScene* lScene = KFbxScene::Create(mManager, "read");
      lScenes.push_back(lScene);
      const bool lOk = lOpen && lImporter->Import(*lScene, lOptions);
      if (!lOk) ++lFailed;
      if (pOutcome == kSucceeds) {
        EXPECT_TRUE(lOk) << lImporter->GetLastErrorID() << " " << lImporter->GetLastErrorString();
        EXPECT_GT(lScene->GetRootNode()->GetChildCount(), 0);
      } else if (pOutcome == kFails) {
        EXPECT_FALSE(lOk);
      }
      // The first scene goes before the second import, the last one after
      // the importer.
      if (lRead == 0 && pWay == kTwice) {
        if (pThumbnails) ExpectThumbnails(*lScene);
        lScene->Destroy();
        lScenes.clear();
      }
    }
    if (lOptions) lOptions->Destroy();
    lImporter->Destroy();
    for (KFbxScene* lScene : lScenes) {
      if (pThumbnails) ExpectThumbnails(*lScene);
      lScene->Destroy();
    }
    ExpectOnly(lBefore);
    EXPECT_EQ(mManager->GetLayerElementCount(), lElementsBefore);
    return lFailed;
  }

  int ExpectEveryWayLeavesNothing(const std::string& pName, bool pThumbnails = false,
                                  Outcome pOutcome = kSucceeds, const char* pPassword = nullptr) {
    int lFailed = 0;
    for (const Way lWay : {kByItself, kAskingOptions, kTwice}) {
      lFailed += ExpectImportLeavesNothing(pName, lWay, pOutcome, pThumbnails, pPassword);
    }
    return lFailed;
  }

  std::string ReadBytes(const std::string& pName) const {
    std::ifstream lIn(PathOf(pName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& pName, const std::string& pBytes) const {
    std::ofstream(PathOf(pName), std::ios::binary | std::ios::trunc) << pBytes;
  }

  KFbxThumbnail* mSceneThumbnail = nullptr;
  KFbxThumbnail* mTakeThumbnail = nullptr;
};

TEST_F(ImportLeaves, NothingForEveryWrittenFormat) {
  KFbxScene* lSource = MakeScene();
  for (int lFormat = 0; lFormat < kWriterCount; ++lFormat) Export(*lSource, lFormat, kNames[lFormat]);
  lSource->Destroy();
  // The caller's thumbnails are not the scene's to destroy.
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxThumbnail::ClassId), 2);
  ExpectPixels(mSceneThumbnail, KFbxThumbnail::eRGB_24, kSceneSeed);
  ExpectPixels(mTakeThumbnail, KFbxThumbnail::eRGBA_32, kTakeSeed);
  mSceneThumbnail->Destroy();
  mTakeThumbnail->Destroy();
  for (const char* lName : kNames) {
    const std::string lText(lName);
    ExpectEveryWayLeavesNothing(lName, lText.substr(lText.size() - 4) == ".fbx");
  }
}

TEST_F(ImportLeaves, NothingForTheHandWrittenFixtures) {
  const struct {
    const char* mFolder;
    const char* mName;
  } kFixtures[] = {{"fbx", "fbx5_scene.fbx"},       {"fbx", "fbx5_textures.fbx"},
                   {"fbx", "fbx5_objects.fbx"},     {"fbx", "fbx5_object_layers.fbx"},
                   {"3ds", "scene.3ds"},            {"formats", "small.dxf"},
                   {"formats", "small.obj"},        {"formats", "small.mtl"},
                   {"collada", "polylist.dae"},     {"collada", "skin_idref.dae"},
                   {"collada", "morph_idref.dae"},  {"collada", "skin_over_morph.dae"},
                   {"collada", "textured.dae"},     {"collada", "primitives.dae"}};
  for (const auto& lFixture : kFixtures) CopyFixture(lFixture.mFolder, lFixture.mName);
  for (const auto& lFixture : kFixtures) {
    if (std::string(lFixture.mName) != "small.mtl") ExpectEveryWayLeavesNothing(lFixture.mName);
  }
}

// The thumbnails read from a file are shared by the records of the scene,
// the importer and the options: a caller destroying them leaves none of
// those records pointing to a destroyed object.
TEST_F(ImportLeaves, ThumbnailsDestroyedByTheCallerAreReachedThroughNoRecord) {
  KFbxScene* lSource = MakeScene();
  Export(*lSource, 0, "fbx6.fbx");
  lSource->Destroy();
  mSceneThumbnail->Destroy();
  mTakeThumbnail->Destroy();
  const int lBefore = mManager->GetSrcObjectCount();
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(PathOf("fbx6.fbx").c_str()));
  auto* lOptions = static_cast<KFbxStreamOptionsFbx*>(lImporter->GetImportOptions(false));
  ASSERT_NE(lOptions, nullptr);
  KFbxScene* lScene = KFbxScene::Create(mManager, "read");
  ASSERT_TRUE(lImporter->Import(*lScene, lOptions));
  ExpectThumbnails(*lScene);

  std::vector<const KFbxSceneInfo*> lInfos = {lScene->GetSceneInfo(), lImporter->GetSceneInfo(),
                                              lOptions->mSceneInfo};
  std::vector<const KFbxTakeInfo*> lTakes = {lScene->GetTakeInfo("walk")};
  for (int i = 0; i < lImporter->GetTakeInfoCount(); ++i) lTakes.push_back(lImporter->GetTakeInfo(i));
  for (int i = 0; i < lOptions->mTakeInfo.GetCount(); ++i) lTakes.push_back(lOptions->mTakeInfo.GetAt(i));
  std::set<KFbxThumbnail*> lThumbnails;
  for (const KFbxSceneInfo* lInfo : lInfos) {
    ASSERT_NE(lInfo, nullptr);
    ASSERT_NE(lInfo->GetSceneThumbnail(), nullptr);
    lThumbnails.insert(lInfo->GetSceneThumbnail());
  }
  for (const KFbxTakeInfo* lTake : lTakes) {
    ASSERT_NE(lTake, nullptr);
    ASSERT_NE(lTake->GetTakeThumbnail(), nullptr);
    lThumbnails.insert(lTake->GetTakeThumbnail());
  }
  for (KFbxThumbnail* lThumbnail : lThumbnails) lThumbnail->Destroy();
  for (const KFbxSceneInfo* lInfo : lInfos) EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
  for (const KFbxTakeInfo* lTake : lTakes) EXPECT_EQ(lTake->GetTakeThumbnail(), nullptr);

  lScene->Destroy();
  lOptions->Destroy();
  lImporter->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(), lBefore);
}

// Reads that fail leave nothing either: every cut and seeded damage of a
// written file (some damage is harmless and reads), read every way. One case
// per writer, with a file without thumbnails (to stay small), and two whose
// cuts end inside or after the thumbnails.
struct DamageSweep {
  int mFormat;
  bool mThumbnails;
  int mCuts;
  int mDamages;
};

class ImportLeavesDamaged : public ImportLeaves, public ::testing::WithParamInterface<DamageSweep> {};

TEST_P(ImportLeavesDamaged, NothingForCutOrDamagedFiles) {
  const DamageSweep& lSweep = GetParam();
  const std::string lName = kNames[lSweep.mFormat];
  KFbxScene* lSource = MakeScene(lSweep.mThumbnails);
  Export(*lSource, lSweep.mFormat, lName);
  lSource->Destroy();
  const std::string lWhole = ReadBytes(lName);
  ASSERT_GT(lWhole.size(), static_cast<size_t>(lSweep.mCuts));
  const std::string lDamaged = "damaged_" + lName;
  int lFailed = 0;
  for (int k = 0; k < lSweep.mCuts; ++k) {
    SCOPED_TRACE("cut " + std::to_string(k));
    WriteBytes(lDamaged, lWhole.substr(0, lWhole.size() * k / lSweep.mCuts));
    lFailed += ExpectEveryWayLeavesNothing(lDamaged, false, kEither);
  }
  std::mt19937 lRandom(7);
  for (int k = 0; k < lSweep.mDamages; ++k) {
    SCOPED_TRACE("damage " + std::to_string(k));
    std::string lBytes = lWhole;
    for (int f = 0; f < 4; ++f) {
      lBytes[lRandom() % lBytes.size()] ^= static_cast<char>(1 + lRandom() % 255);
    }
    WriteBytes(lDamaged, lBytes);
    lFailed += ExpectEveryWayLeavesNothing(lDamaged, false, kEither);
  }
  // Failed reads were among them.
  EXPECT_GT(lFailed, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, ImportLeavesDamaged,
                         ::testing::Values(DamageSweep{0, false, 12, 12}, DamageSweep{1, false, 12, 12},
                                           DamageSweep{2, false, 12, 12}, DamageSweep{3, false, 12, 12},
                                           DamageSweep{4, false, 12, 12}, DamageSweep{5, false, 12, 12},
                                           DamageSweep{6, false, 12, 12}, DamageSweep{7, false, 12, 12},
                                           DamageSweep{8, false, 12, 12},
                                           DamageSweep{0, true, 6, 0}, DamageSweep{4, true, 6, 0}),
                         [](const ::testing::TestParamInfo<DamageSweep>& pInfo) {
                           std::string lName = kNames[pInfo.param.mFormat];
                           lName[lName.find('.')] = '_';
                           return pInfo.param.mThumbnails ? lName + "_thumbnails" : lName;
                         });

// Hand-written files whose reads make objects no scene takes: an OBJ file
// with a material no face uses, one whose statement after a material is
// malformed, a 3DS file with a material no mesh uses, and a DXF file whose block, inserted under another block, is
// cut short by the end of the file after every group (the drawing is read
// without the block).
TEST_F(ImportLeaves, NothingForHandWrittenFailures) {
  WriteBytes("lib.mtl",
             "newmtl paint\nKd 1 0 0\nmap_Kd wood.png\n"
             "newmtl unused\nKd 0 1 0\nmap_Kd wood.png\n");
  const std::string kTriangle = "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\n";
  WriteBytes("unused.obj", kTriangle + "usemtl unused\nusemtl paint\nf 1 2 3\nusemtl unused\n");
  ExpectEveryWayLeavesNothing("unused.obj");
  WriteBytes("malformed.obj", kTriangle + "usemtl paint\nf 1 2 3\nusemtl unused\nv 1\n");
  ExpectEveryWayLeavesNothing("malformed.obj", false, kFails);

  // A 3DS file whose mesh names a material the file does not define: the
  // one it defines is used by nothing and goes with the scene.
  KFbxScene* lSource = MakeScene(false);
  Export(*lSource, 6, "scene.3ds");
  lSource->Destroy();
  std::string l3ds = ReadBytes("scene.3ds");
  const size_t lFirst = l3ds.find("paint");
  const size_t lLast = l3ds.rfind("paint");
  ASSERT_NE(lFirst, lLast);
  l3ds[lLast + 4] = 'x';
  WriteBytes("unused.3ds", l3ds);
  ExpectEveryWayLeavesNothing("unused.3ds");
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  int lFormat = -1;
  ASSERT_TRUE(GetIOPluginRegistry()->DetectReaderFileFormat("unused.3ds", lFormat));
  lImporter->SetFileFormat(lFormat);
  ASSERT_TRUE(lImporter->Initialize(PathOf("unused.3ds").c_str()) && lImporter->Import(*lScene));
  EXPECT_NE(lScene->FindMaterialByName("paint"), nullptr);
  lImporter->Destroy();
  lScene->Destroy();

  // Groups of a code line and a value line.
  auto Groups = [](std::initializer_list<const char*> pLines) {
    std::string lText;
    for (const char* lLine : pLines) lText += std::string(lLine) + "\n";
    return lText;
  };
  auto Face = [&](const char* pColor) {
    return Groups({"0", "3DFACE", "8", "0", "62", pColor, "10", "0", "20", "0", "30", "0", "11", "1",
                   "21", "0", "31", "0", "12", "1", "22", "1", "32", "0", "13", "0", "23", "1", "33",
                   "0"});
  };
  const std::string lHead = Groups({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1008",
                                    "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT",
                                    "8", "0", "2", "outer", "0", "ENDSEC", "0", "SECTION", "2",
                                    "BLOCKS"}) +
                            Groups({"0", "BLOCK", "8", "0", "2", "inner", "70", "0", "10", "0",
                                    "20", "0", "30", "0"}) +
                            Face("3") + Groups({"0", "ENDBLK"});
  const std::string lOuter = Groups({"0", "BLOCK", "8", "0", "2", "outer", "70", "0", "10", "0",
                                     "20", "0", "30", "0", "0", "INSERT", "8", "0", "2", "inner",
                                     "10", "5", "20", "0", "30", "0"}) +
                             Face("5") + Groups({"0", "ENDBLK", "0", "ENDSEC", "0", "EOF"});
  for (size_t lCut = 0; lCut < lOuter.size(); lCut = lOuter.find('\n', lOuter.find('\n', lCut) + 1) + 1) {
    SCOPED_TRACE("outer block cut after " + std::to_string(lCut) + " bytes");
    WriteBytes("cut.dxf", lHead + lOuter.substr(0, lCut));
    ExpectEveryWayLeavesNothing("cut.dxf", false, kEither);
  }
}

// The layer elements of the meshes read go with the scenes: after fifty
// imports, each scene destroyed, the pools hold what they held before (and
// while a scene lives, what it uses).
TEST_F(ImportLeaves, LayerElementsDoNotPileUpOverManyImports) {
  KFbxScene* lSource = MakeScene(false);
  Export(*lSource, 0, "fbx6.fbx");
  lSource->Destroy();
  const int lBefore = mManager->GetLayerElementCount();
  int lWhileRead = -1;
  for (int lCycle = 0; lCycle < 50; ++lCycle) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(PathOf("fbx6.fbx").c_str()) && lImporter->Import(*lScene));
    lImporter->Destroy();
    if (lWhileRead < 0) lWhileRead = mManager->GetLayerElementCount();
    EXPECT_GT(lWhileRead, lBefore);
    EXPECT_EQ(mManager->GetLayerElementCount(), lWhileRead);
    lScene->Destroy();
    ASSERT_EQ(mManager->GetLayerElementCount(), lBefore) << "cycle " << lCycle;
  }
}

// A protected FBX 5 or 6 file read with a wrong password (or none) fails
// and leaves nothing; with the right one it reads.
TEST_F(ImportLeaves, NothingForAWrongPassword) {
  KFbxScene* lSource = MakeScene();
  Export(*lSource, 0, "locked6.fbx", "secret");
  Export(*lSource, 3, "locked5.fbx", "secret");
  lSource->Destroy();
  for (const char* lName : {"locked6.fbx", "locked5.fbx"}) {
    ExpectEveryWayLeavesNothing(lName, false, kFails, "guess");
    ExpectImportLeavesNothing(lName, kAskingOptions, kSucceeds, true, "secret");
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
