// Exports leave the caller's scene as it was: every name the writers change
// for their format is given back, whatever format and whether the write
// succeeds. And a scene in other axes or another unit keeps its size and
// orientation in the formats that store neither.
#include <map>
#include <string>
#include <vector>

#include "converthelpers.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace convert_test {
namespace {

// Every object of pScene (its root node and its sources) with its name
// space and name, "namespace|name".
std::map<const void*, std::string> SceneNames(KFbxScene& pScene) {
  std::map<const void*, std::string> lNames;
  auto lAdd = [&lNames](KFbxObject* pObject) {
    if (pObject) lNames[pObject] = std::string(pObject->GetNameSpace()) + "|" + pObject->GetName();
  };
  lAdd(pScene.GetRootNode());
  for (int i = 0; i < pScene.GetSrcObjectCount(); ++i) {
    lAdd(dynamic_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i)));
  }
  return lNames;
}

// A node holding a one-triangle mesh with material pMaterial, under pParent.
KFbxNode* AddTriangle(KZevUdeManager& pManager, KFbxNode& pParent, const char* pName,
                      KFbxSurfaceMaterial* pMaterial) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, pName);
  lMesh->InitControlPoints(3);
  lMesh->GetControlPoints()[1] = KgeTVector(1, 0, 0, 1);
  lMesh->GetControlPoints()[2] = KgeTVector(0, 1, 0, 1);
  lMesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  lMesh->AddMaterial(pMaterial);
  lMesh->BeginPolygon(0);
  for (int c = 0; c < 3; ++c) lMesh->AddPolygon(c);
  KFbxNode* lNode = KFbxNode::Create(&pManager, pName);
  lNode->SetNodeAttribute(lMesh);
  pParent.AddChild(lNode);
  return lNode;
}

class SceneNamesTest : public ConvertTest {
 protected:
  // Names with blanks, signs, non-ASCII letters, a name space, clashes and
  // lengths no 3DS name holds, on nodes, attributes, a material and a
  // texture, as files of other programs bring them.
  KFbxScene* BuildScene() {
    KFbxScene* lScene = KFbxScene::Create(mManager, "named");
    KFbxNode& lRoot = *lScene->GetRootNode();
    KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "red shiny metal #2");
    KFbxNode* lJug = AddTriangle(*mManager, lRoot, "\xC3\x96l Kanne", lMaterial);
    AddTriangle(*mManager, *lJug, "Box", lMaterial);
    AddTriangle(*mManager, lRoot, "Crate", lMaterial);
    AddTriangle(*mManager, lRoot, "box", lMaterial);
    AddTriangle(*mManager, lRoot, "3rd-floor (west) wall", lMaterial);
    KFbxNode* lSpaced = AddTriangle(*mManager, lRoot, "Hips", lMaterial);
    lSpaced->SetNameSpace(KString("Rig:Body"));
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "Wood Grain + Knots");
    lTexture->SetFileName("wood.png");
    lJug->GetMesh()->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    lJug->GetMesh()->AddTexture(lTexture);
    KFbxNode* lCamera = KFbxNode::Create(mManager, "Camera Switcher");
    lCamera->SetNodeAttribute(KFbxCamera::Create(mManager, "Lens \xC3\xA9t\xC3\xA9"));
    lRoot.AddChild(lCamera);
    return lScene;
  }
};

TEST_F(SceneNamesTest, EveryFormatInTurnLeavesEveryName) {
  KFbxScene* lScene = BuildScene();
  const std::map<const void*, std::string> lBefore = SceneNames(*lScene);
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  int lWritten = 0;
  for (int lFormat = 0; lFormat < lRegistry->GetWriterFormatCount(); ++lFormat) {
    const KFbxIOWriterEntry* lEntry = lRegistry->GetWriterEntry(lFormat);
    ASSERT_NE(lEntry, nullptr);
    SCOPED_TRACE(lEntry->mDescription ? lEntry->mDescription : "?");
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFormat);
    const std::string lPath = PathOf("out" + std::to_string(lFormat) + "." + lEntry->mExtension);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    if (lExporter->Export(*lScene)) ++lWritten;
    lExporter->Destroy();
    EXPECT_EQ(SceneNames(*lScene), lBefore);
  }
  EXPECT_GE(lWritten, 8);

  // A later FBX file holds the scene's own names.
  const std::string lFbx = PathOf("last.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lFbx));
  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  std::string lError;
  ASSERT_TRUE(ReadFile(*mManager, lFbx, *lBack, lError)) << lError;
  EXPECT_NE(lBack->GetRootNode()->FindChild("\xC3\x96l Kanne", false), nullptr);
  EXPECT_NE(lBack->GetRootNode()->FindChild("3rd-floor (west) wall", false), nullptr);
  EXPECT_EQ(lBack->GetRootNode()->FindChild("Camera_Switcher", true), nullptr);
}

TEST_F(SceneNamesTest, FailedWriteLeavesEveryName) {
  KFbxScene* lScene = BuildScene();
  const std::map<const void*, std::string> lBefore = SceneNames(*lScene);
  // (The 3DS writer writes with foreign options, as with none.)
  for (const char* lExtension : {"obj", "dxf", "dae"}) {
    SCOPED_TRACE(lExtension);
    KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
    const int lFormat = lRegistry->FindWriterByExtension(lExtension);
    ASSERT_GE(lFormat, 0);
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFormat);
    ASSERT_TRUE(lExporter->Initialize(PathOf(std::string("out.") + lExtension).c_str()));
    // Options of another format: the writer renames, then gives up.
    KFbxStreamOptions* lWrong = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    EXPECT_FALSE(lExporter->Export(*lScene, lWrong));
    lWrong->Destroy();
    lExporter->Destroy();
    EXPECT_EQ(SceneNames(*lScene), lBefore);
  }
}

// The world-space corners of the one mesh of pScene, in the default axes
// and centimetres whatever the scene's settings say.
std::vector<Corner> TowerCorners(KFbxScene& pScene) {
  const std::vector<MeshShape> lMeshes = CollectMeshes(pScene);
  if (lMeshes.size() != 1 || lMeshes[0].mPolygons.size() != 1) return {};
  return lMeshes[0].mPolygons[0];
}

class ConventionTest : public ConvertTest,
                       public ::testing::WithParamInterface<std::pair<const char*, double>> {};

// Collada documents in Z up, as two common modelling programs export them,
// in centimetres and in metres: FBX 6 keeps the settings; FBX 5 stores
// neither and holds the model turned and scaled, so that it reads back the
// same size and the same way up.
TEST_P(ConventionTest, ColladaZUpThroughFbx) {
  const std::string lSource =
      std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/" + GetParam().first;
  const double lUnit = GetParam().second;
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lError;
  ASSERT_TRUE(ReadFile(*mManager, lSource, *lScene, lError)) << lError;
  ASSERT_EQ(lScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), lUnit);
  int lSign = 0;
  ASSERT_EQ(lScene->GetGlobalSettings()->GetAxisSystem().GetUpAxis(lSign), 3);
  // The tower stands along Z, three units from the origin.
  const std::vector<Corner> kScene = {{3, 0, 1}, {5, 0, 1}, {3, 1, 6}};
  ASSERT_EQ(TowerCorners(*lScene), kScene);

  struct Output {
    const char* mLabel;
    int mSubFormat;  // as the registry lists the FBX writer's sub-formats
    bool mKeepsSettings;
  };
  const Output kOutputs[] = {{"FBX 6 binary", 0, true}, {"FBX 6 ASCII", 1, true},
                             {"FBX 5 binary", 3, false}, {"FBX 5 ASCII", 4, false}};
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  const int lFbx = lRegistry->GetWriterEntry(lRegistry->FindWriterByExtension("fbx"))->mFirstIndex;
  for (const Output& lOutput : kOutputs) {
    SCOPED_TRACE(lOutput.mLabel);
    const std::string lPath = PathOf(std::string("tower") + std::to_string(lOutput.mSubFormat) + ".fbx");
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFbx + lOutput.mSubFormat);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    ASSERT_TRUE(lExporter->Export(*lScene));
    lExporter->Destroy();
    // The scene written is left as it was.
    EXPECT_EQ(TowerCorners(*lScene), kScene);

    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(*mManager, lPath, *lBack, lError)) << lError;
    KFbxGlobalSettings* lSettings = lBack->GetGlobalSettings();
    if (lOutput.mKeepsSettings) {
      EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), lUnit);
      EXPECT_EQ(lSettings->GetAxisSystem().GetUpAxis(lSign), 3);
      EXPECT_EQ(TowerCorners(*lBack), kScene);
    } else {
      EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), 1.0);
      EXPECT_EQ(lSettings->GetAxisSystem().GetUpAxis(lSign), 2);
      // (x, y, z) in Z up is (x, z, -y) in Y up, times the unit.
      std::vector<Corner> lExpected;
      for (const Corner& lCorner : kScene) {
        lExpected.push_back({lCorner[0] * lUnit, lCorner[2] * lUnit, -lCorner[1] * lUnit});
      }
      const std::vector<Corner> lCorners = TowerCorners(*lBack);
      ASSERT_EQ(lCorners.size(), lExpected.size());
      for (size_t i = 0; i < lCorners.size(); ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(lCorners[i][c], lExpected[i][c], 1e-3) << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, ConventionTest,
                         ::testing::Values(std::make_pair("zup_centimetre.dae", 1.0),
                                           std::make_pair("zup_metre.dae", 100.0)),
                         [](const auto& pInfo) {
                           return std::string(pInfo.param.second == 1.0 ? "Centimetre" : "Metre");
                         });

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
