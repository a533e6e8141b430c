// Helpers shared by the DXF and OBJ tests: a manager and a scene, files
// written to a temporary folder, reads through the readers, and walks of the
// resulting nodes and meshes.
#ifndef ZEVUDE_TESTS_FORMATS_FORMATS_TEST_UTIL_H
#define ZEVUDE_TESTS_FORMATS_FORMATS_TEST_UTIL_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxreader.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {
namespace test {

inline KgeTVector Vec(const fbxDouble3& pValue) {
  return KgeTVector(pValue[0], pValue[1], pValue[2], 0.0);
}

// The corners of every polygon of pMesh, "[0 1 2][2 3 0]".
std::string PolygonText(const KFbxMesh& pMesh);
// A text of a scene's node tree and meshes: names, attribute types,
// control points, polygons, layer elements, materials and textures. Two
// scenes with the same content give the same text. The values are rounded
// (texts written and read back give the same), or with pExact every bit of
// them, the weights of points and normals too.
std::string SceneDump(KFbxScene& pScene, bool pWithPoints = true, bool pExact = false);

class FormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_NE(mScene, nullptr);
    std::string lTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& lChar : lTest) {
      if (lChar == '/') lChar = '_';
    }
    mFolder = ::testing::TempDir() + "formats_" + std::to_string(getpid()) + "_" + lTest;
    std::filesystem::remove_all(mFolder);
    ASSERT_TRUE(std::filesystem::create_directories(mFolder));
  }
  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    if (mManager) mManager->Destroy();
  }

  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }
  // Writes pText to pName in the test's folder; its path.
  std::string WriteFile(const std::string& pName, const std::string& pText) {
    std::string lPath = PathOf(pName);
    std::ofstream lStream(lPath, std::ios::binary | std::ios::trunc);
    lStream.write(pText.data(), static_cast<std::streamsize>(pText.size()));
    return lPath;
  }
  static std::string FileText(const std::string& pPath) {
    std::ifstream lStream(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lStream.rdbuf();
    return lText.str();
  }
  static std::string DataPath(const char* pName) {
    return std::string(ZEVUDE_TEST_DATA_DIR) + "/formats/" + pName;
  }
  // Opens pPath with pReader and reads it into pScene (the fixture's by
  // default) with pOptions, or the reader's own options when null.
  bool ReadWith(KFbxReader& pReader, const std::string& pPath,
                KFbxStreamOptions* pOptions = nullptr, KFbxScene* pScene = nullptr) {
    if (!pReader.FileOpen(pPath.c_str())) return false;
    KFbxStreamOptions* lOwn = pOptions ? nullptr : pReader.GetReadOptions(true);
    bool lResult = pReader.Read(pScene ? *pScene : *mScene, pOptions ? pOptions : lOwn);
    pReader.FileClose();
    if (lOwn) lOwn->Destroy();
    return lResult;
  }

  // Creates pPath with pWriter and writes pScene (the fixture's by default)
  // with pOptions, then closes the file; the writer's message in pMessage
  // when given. The result of the write.
  bool WriteWith(KFbxWriter& pWriter, const std::string& pPath, KFbxStreamOptions* pOptions,
                 KFbxScene* pScene = nullptr, KString* pMessage = nullptr) {
    const bool lResult =
        pWriter.FileCreate(pPath.c_str()) && pWriter.Write(pScene ? *pScene : *mScene, pOptions);
    pWriter.FileClose();
    if (pMessage) pWriter.GetMessage(*pMessage);
    return lResult;
  }

  // Writes the fixture's scene to pPath through an exporter of the
  // registry's writer pWriter; the exporter's message in pMessage. The
  // result of the export.
  bool ExportAs(int pWriter, const std::string& pPath, std::string& pMessage) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pWriter);
    const bool lWritten = lExporter->Initialize(pPath.c_str()) && lExporter->Export(*mScene);
    pMessage = lExporter->GetMessage().Buffer();
    lExporter->Destroy();
    return lWritten;
  }
  // Reads pPath with the reader its extension names into a new scene; null
  // when the read fails.
  KFbxScene* ImportFile(const std::string& pPath) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
    EXPECT_TRUE(lRead) << pPath << ": " << lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lRead ? lScene : nullptr;
  }

  KFbxNode* Root() { return mScene->GetRootNode(); }
  // The child of pParent (the root by default) named pName; null when none.
  KFbxNode* Child(const char* pName, KFbxNode* pParent = nullptr) {
    return (pParent ? pParent : Root())->FindChild(pName, false);
  }
  // The names of pParent's children in order, joined by blanks.
  static std::string ChildNames(KFbxNode* pParent) {
    std::string lNames;
    for (int i = 0; i < pParent->GetChildCount(); ++i) {
      lNames += (i ? " " : "") + std::string(pParent->GetChild(i)->GetName());
    }
    return lNames;
  }

  // A node named pName under pParent (the root by default) holding a mesh
  // of pPoints (x, y, z) and pPolygons; with pMaterials, the polygons use
  // them by polygon, polygon p taking material pMaterialOf[p].
  KFbxNode* AddMesh(const char* pName, const std::vector<std::array<double, 3>>& pPoints,
                    const std::vector<std::vector<int>>& pPolygons,
                    const std::vector<KFbxSurfaceMaterial*>& pMaterials = {},
                    const std::vector<int>& pMaterialOf = {}, KFbxNode* pParent = nullptr) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(static_cast<int>(pPoints.size()));
    for (size_t i = 0; i < pPoints.size(); ++i) {
      lMesh->GetControlPoints()[i] = KgeTVector(pPoints[i][0], pPoints[i][1], pPoints[i][2], 1.0);
    }
    if (!pMaterials.empty()) {
      lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
      for (KFbxSurfaceMaterial* lMaterial : pMaterials) lMesh->AddMaterial(lMaterial);
    }
    for (size_t p = 0; p < pPolygons.size(); ++p) {
      lMesh->BeginPolygon(pMaterialOf.empty() ? -1 : pMaterialOf[p]);
      for (int lCorner : pPolygons[p]) lMesh->AddPolygon(lCorner);
    }
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(lMesh);
    (pParent ? pParent : Root())->AddChild(lNode);
    return lNode;
  }

  // Binds every control point of pNode's mesh, weight 1, link mode 0, to
  // a new joint "joint" under the root at pJointAt, their bind placements
  // the default ones they have now; then turns the joint by pTurn
  // (degrees), which poses the skin.
  KFbxNode* BindToJoint(KFbxNode* pNode, const std::array<double, 3>& pJointAt,
                        const std::array<double, 3>& pTurn) {
    KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
    Root()->AddChild(lJoint);
    lJoint->SetLclTranslation(fbxDouble3(pJointAt[0], pJointAt[1], pJointAt[2]));
    KFbxMesh* lMesh = pNode->GetMesh();
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lJoint);
    lCluster->SetLinkMode(0);
    lCluster->SetTransformMatrix(GetNodeDefaultGlobalMatrix(pNode));
    lCluster->SetTransformLinkMatrix(GetNodeDefaultGlobalMatrix(lJoint));
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) lCluster->AddControlPointIndex(i, 1.0);
    lMesh->AddCluster(lCluster);
    lJoint->SetLclRotation(fbxDouble3(pTurn[0], pTurn[1], pTurn[2]));
    return lJoint;
  }

  // Writes the fixture's scene with pWriter and its own options to a full
  // disk: the write must fail with "Out of disk space". Nothing where the
  // system has no /dev/full.
  void ExpectFullDiskFails(KFbxWriter& pWriter) {
    FILE* lFull = std::fopen("/dev/full", "wb");
    if (!lFull) return;
    std::fclose(lFull);
    KFbxStreamOptions* lOptions = pWriter.GetWriteOptions();
    ASSERT_TRUE(pWriter.FileCreate("/dev/full"));
    EXPECT_FALSE(pWriter.Write(*mScene, lOptions));
    EXPECT_EQ(pWriter.GetLastErrorID(), KFbxWriter::eOutOfDiskSpace);
    pWriter.FileClose();
    lOptions->Destroy();
  }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  std::string mFolder;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
