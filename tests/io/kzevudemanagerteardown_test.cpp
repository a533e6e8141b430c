// Destroying the SDK manager while importers and exporters of every format,
// with their readers and writers, are still alive: the manager destroys them
// with everything else, in whatever order they and the scene were made and
// whatever stage they reached. Run under the sanitizers, a reader or writer
// that touches an object or a layer element the manager freed before it shows
// at once, and one that leaks shows at exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreader.h"
#include "io/options/kfbxstreamoptions.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;

// How far an importer or exporter gets before its manager goes.
enum EStage { eInitialised, eOptions, eDone };
// What goes before the manager: nothing, the importer (exporter), the scene,
// every geometry and material of the manager (the scene's and those a reader
// keeps).
enum EFirst { eManagerFirst, eIOFirst, eSceneFirst, eContentFirst };

// FBX 6 ASCII, FBX 5 (both layouts), Collada (materials bound per instance,
// skins), 3DS, DXF, OBJ with MTL. The FBX 6 binary and encrypted readers and
// the FBX 5 binary reader read what the writers below write.
const char* const kReadFiles[] = {"fbx/small_ascii.fbx", "fbx/fbx5_scene.fbx",
                                  "fbx/fbx5_textures.fbx", "fbx/fbx5_object_layers.fbx",
                                  "collada/scene.dae",   "collada/rig.dae",
                                  "3ds/scene.3ds",       "formats/small.dxf",
                                  "formats/small.obj"};

// The importer's error and its reader's, for failure messages.
std::string Errors(KFbxImporter& pImporter) {
  return std::string(pImporter.GetLastErrorString()) + " / reader: " +
         (pImporter.GetReader() ? pImporter.GetReader()->GetLastErrorString() : "none");
}

class ManagerTeardown : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = fs::temp_directory_path() /
              ("zevude_teardown_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
  }
  void TearDown() override { fs::remove_all(mFolder); }

  // A copy of the fixture pName in the test's folder (a reader may leave
  // files beside the one it reads).
  std::string Fixture(const char* pName) const {
    const fs::path lSource = fs::path(ZEVUDE_TEST_DATA_DIR) / pName;
    const fs::path lCopy = mFolder / lSource.filename();
    fs::copy_file(lSource, lCopy, fs::copy_options::overwrite_existing);
    return lCopy.string();
  }

  // A manager with an importer of pFile taken to pStage into a scene made
  // before or after the importer; the importer is left alive. Null importer
  // (reported) when the file does not open.
  static KFbxImporter* Importer(KZevUdeManager& pManager, const std::string& pFile, EStage pStage,
                                bool pSceneFirst, KFbxScene*& pScene) {
    pScene = pSceneFirst ? KFbxScene::Create(&pManager, "scene") : nullptr;
    KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "importer");
    if (!pScene) pScene = KFbxScene::Create(&pManager, "scene");
    EXPECT_NE(lImporter, nullptr);
    EXPECT_NE(pScene, nullptr);
    if (!lImporter || !pScene) return nullptr;
    int lFormat = -1;
    EXPECT_TRUE(GetIOPluginRegistry()->DetectReaderFileFormat(pFile.c_str(), lFormat)) << pFile;
    lImporter->SetFileFormat(lFormat);
    EXPECT_TRUE(lImporter->Initialize(pFile.c_str())) << pFile;
    if (pStage == eOptions) {
      EXPECT_NE(lImporter->GetImportOptions(false), nullptr) << pFile << ": " << Errors(*lImporter);
    } else if (pStage == eDone) {
      EXPECT_TRUE(lImporter->Import(*pScene)) << pFile << ": " << Errors(*lImporter);
    }
    return lImporter;
  }

  static void Finish(KZevUdeManager* pManager, EFirst pFirst, KFbxIO* pIO, KFbxScene* pScene) {
    if (pFirst == eIOFirst && pIO) pIO->Destroy();
    if (pFirst == eSceneFirst && pScene) pScene->Destroy(true, false);
    if (pFirst == eContentFirst) {
      for (EFbxBuiltInClass lClass : {eFbxClassGeometry, eFbxClassSurfaceMaterial}) {
        const KFbxClassId lId = GetFbxBuiltInClassId(lClass);
        while (pManager->GetSrcObjectCount(lId) > 0) {
          pManager->GetSrcObject(lId, 0)->Destroy(false, false);
        }
      }
    }
    pManager->Destroy();
  }

  fs::path mFolder;
};

TEST_F(ManagerTeardown, ImportersOfEveryFormatAtEveryStage) {
  Fixture("formats/small.mtl");  // the OBJ file's materials
  for (const char* lFile : kReadFiles) {
    for (EStage lStage : {eInitialised, eOptions, eDone}) {
      for (bool lSceneFirst : {false, true}) {
        for (EFirst lFirst : {eManagerFirst, eIOFirst, eSceneFirst, eContentFirst}) {
          SCOPED_TRACE(std::string(lFile) + " stage " + std::to_string(lStage) + " scene first " +
                       std::to_string(lSceneFirst) + " first " + std::to_string(lFirst));
          KZevUdeManager* lManager = CreateKZevUdeManager();
          ASSERT_NE(lManager, nullptr);
          KFbxScene* lScene = nullptr;
          KFbxImporter* lImporter =
              Importer(*lManager, Fixture(lFile), lStage, lSceneFirst, lScene);
          Finish(lManager, lFirst, lImporter, lScene);
        }
      }
    }
  }
}

// Every writer format, made and optionally used on a scene read from a
// Collada document (meshes, materials, textures, skins), beside the importer
// that read it; then the written file is read back with the manager going
// first again.
TEST_F(ManagerTeardown, ExportersOfEveryFormatBesideTheirImporter) {
  KZevUdeManager* lProbe = CreateKZevUdeManager();
  ASSERT_NE(lProbe, nullptr);
  const int lWriters = GetIOPluginRegistry()->GetWriterFormatCount();
  std::vector<std::string> lExtensions;
  std::vector<bool> lReadable;
  for (int w = 0; w < lWriters; ++w) {
    lExtensions.push_back(GetIOPluginRegistry()->GetWriterEntry(w)->mExtension);
    lReadable.push_back(GetIOPluginRegistry()->FindReaderByExtension(lExtensions.back().c_str()) >= 0);
  }
  lProbe->Destroy();
  ASSERT_EQ(lWriters, 11);

  for (int w = 0; w < lWriters; ++w) {
    for (bool lExport : {false, true}) {
      for (EFirst lFirst : {eManagerFirst, eIOFirst, eSceneFirst, eContentFirst}) {
        SCOPED_TRACE("writer " + std::to_string(w) + " export " + std::to_string(lExport) +
                     " first " + std::to_string(lFirst));
        const std::string lPath =
            (mFolder / ("written" + std::to_string(w) + "." + lExtensions[w])).string();
        KZevUdeManager* lManager = CreateKZevUdeManager();
        ASSERT_NE(lManager, nullptr);
        KFbxScene* lScene = nullptr;
        Importer(*lManager, Fixture("collada/scene.dae"), eDone, false, lScene);
        KFbxExporter* lExporter = KFbxExporter::Create(lManager, "exporter");
        ASSERT_NE(lExporter, nullptr);
        lExporter->SetFileFormat(w);
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str()));
        if (lExport) {
          ASSERT_NE(lScene, nullptr);
          EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
        }
        Finish(lManager, lFirst, lExporter, lScene);
        // Read back where a reader takes the format (not yet glTF's).
        if (!lExport || lFirst != eManagerFirst || !lReadable[static_cast<size_t>(w)]) continue;

        // The written file read back, the manager going first.
        for (EStage lStage : {eOptions, eDone}) {
          KZevUdeManager* lReading = CreateKZevUdeManager();
          ASSERT_NE(lReading, nullptr);
          KFbxScene* lReadScene = nullptr;
          Importer(*lReading, lPath, lStage, true, lReadScene);
          lReading->Destroy();
        }
      }
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
