// A program that keeps one manager and imports file after file: once an
// import's scene and importer are destroyed, the manager holds the objects
// it held before, for every format the registry reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/kfbxexporter.h"
#include "io/kfbximporter.h"
#include "io/kfbxioregistry.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "io_test_util.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace {

class ImportLeaves : public test::IOTest {
 protected:
  void SetUp() override {
    IOTest::SetUp();
    mFolder = std::filesystem::temp_directory_path() /
              ("zevude_leaves_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    IOTest::TearDown();
  }

  std::string PathOf(const std::string& pName) const { return (mFolder / pName).string(); }

  // A quad with a material and a texture on its layer, a take "walk" with
  // keys, and a document summary.
  KFbxScene* MakeScene() {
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
    return lScene;
  }

  // Writes pScene with the registry's writer pFormat to pName.
  void Export(KFbxScene& pScene, int pFormat, const std::string& pName) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    ASSERT_NE(lExporter, nullptr);
    lExporter->SetFileFormat(pFormat);
    const bool lOk = lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(pScene);
    const std::string lError = lExporter->GetLastErrorString();
    lExporter->Destroy();
    ASSERT_TRUE(lOk) << pName << ": " << lError;
  }

  // Copies the fixture pFolder/pName of the test data into the folder.
  void CopyFixture(const char* pFolder, const char* pName) {
    std::filesystem::copy_file(std::string(ZEVUDE_TEST_DATA_DIR) + "/" + pFolder + "/" + pName,
                               PathOf(pName));
  }

  // How a program reads a file: with the options the importer gathers by
  // itself, with those it asks for first (and destroys afterwards), or
  // twice through one importer.
  enum Way { kByItself, kAskingOptions, kTwice };

  // Imports pName into new scenes the way pWay says, then destroys the
  // scenes and the importer: the manager holds as many objects as before.
  void ExpectImportLeavesNothing(const std::string& pName, Way pWay) {
    SCOPED_TRACE(pName + " read in way " + std::to_string(pWay));
    const int lBefore = mManager->GetSrcObjectCount();
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    ASSERT_NE(lImporter, nullptr);
    int lFormat = -1;
    ASSERT_TRUE(GetIOPluginRegistry()->DetectReaderFileFormat(pName.c_str(), lFormat));
    lImporter->SetFileFormat(lFormat);
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    KFbxStreamOptions* lOptions = nullptr;
    if (lOk && pWay == kAskingOptions) {
      lOptions = lImporter->GetImportOptions(false);
      lOk = lOptions != nullptr;
    }
    for (int lRead = 0; lRead < (pWay == kTwice ? 2 : 1); ++lRead) {
      KFbxScene* lScene = KFbxScene::Create(mManager, "read");
      ASSERT_NE(lScene, nullptr);
      if (lOk) lOk = lImporter->Import(*lScene, lOptions);
      EXPECT_TRUE(lOk) << lImporter->GetLastErrorID() << " " << lImporter->GetLastErrorString();
      EXPECT_GT(lScene->GetRootNode()->GetChildCount(), 0);
      lScene->Destroy();
    }
    if (lOptions) lOptions->Destroy();
    lImporter->Destroy();
    EXPECT_EQ(mManager->GetSrcObjectCount(), lBefore);
  }

  void ExpectEveryWayLeavesNothing(const std::string& pName) {
    for (const Way lWay : {kByItself, kAskingOptions, kTwice}) ExpectImportLeavesNothing(pName, lWay);
  }

  std::filesystem::path mFolder;
};

TEST_F(ImportLeaves, NothingForEveryWrittenFormat) {
  // The registry's writers: FBX 6 binary, ASCII and enciphered, FBX 5
  // binary and ASCII, DXF, 3DS and OBJ. (Collada is checked with its own
  // reader's tests.)
  const char* const kNames[] = {"fbx6.fbx", "fbx6ascii.fbx", "fbx6enciphered.fbx", "fbx5.fbx",
                                "fbx5ascii.fbx", "scene.dxf", "scene.3ds", "scene.obj"};
  KFbxScene* lSource = MakeScene();
  for (int lFormat = 0; lFormat < 8; ++lFormat) Export(*lSource, lFormat, kNames[lFormat]);
  lSource->Destroy();
  for (const char* lName : kNames) ExpectEveryWayLeavesNothing(lName);
}

TEST_F(ImportLeaves, NothingForTheHandWrittenFixtures) {
  const struct {
    const char* mFolder;
    const char* mName;
  } kFixtures[] = {{"fbx", "fbx5_scene.fbx"},       {"fbx", "fbx5_textures.fbx"},
                   {"fbx", "fbx5_objects.fbx"},     {"fbx", "fbx5_object_layers.fbx"},
                   {"3ds", "scene.3ds"},            {"formats", "small.dxf"},
                   {"formats", "small.obj"},        {"formats", "small.mtl"}};
  for (const auto& lFixture : kFixtures) CopyFixture(lFixture.mFolder, lFixture.mName);
  for (const auto& lFixture : kFixtures) {
    if (std::string(lFixture.mName) != "small.mtl") ExpectEveryWayLeavesNothing(lFixture.mName);
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
