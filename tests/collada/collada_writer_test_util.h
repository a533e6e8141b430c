// Helpers of the Collada writer tests: scenes written through the writer to
// temporary files, each document checked against the Collada schema where
// this machine has it, and read back through the reader.
#ifndef ZEVUDE_TESTS_COLLADA_COLLADA_WRITER_TEST_UTIL_H
#define ZEVUDE_TESTS_COLLADA_COLLADA_WRITER_TEST_UTIL_H

#include <string>

#include "collada/kfbxwritercollada.h"
#include "collada_schema_util.h"
#include "collada_test_util.h"
#include "core/model/kfbxproperty.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {
namespace test {

struct WriterOptions {
  bool triangulate = false;
  bool singleMatrix = false;
  double frameRate = 30.0;
};

class ColladaWriterTest : public ColladaTest {
 protected:
  // Writes pScene (the fixture's by default) with pOptions to a new
  // temporary file and returns the document's text (empty when Write
  // failed). Every written document must validate.
  std::string Export(const WriterOptions& pOptions = WriterOptions(), KFbxScene* pScene = nullptr) {
    KFbxWriterCollada lWriter(*mManager);
    mPath = WriteTemporary("");
    if (!lWriter.FileCreate(mPath.c_str())) return "";
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    KFbxTypedProperty<bool>(lOptions->GetOption("TRIANGULATE")).Set(pOptions.triangulate);
    KFbxTypedProperty<bool>(lOptions->GetOption("SINGLE MATRIX")).Set(pOptions.singleMatrix);
    KFbxTypedProperty<double>(lOptions->GetOption("FRAME RATE")).Set(pOptions.frameRate);
    bool lWritten = lWriter.Write(pScene ? *pScene : *mScene, lOptions);
    lWriter.FileClose();
    lOptions->Destroy();
    if (!lWritten) return "";
    std::string lText = FileText(mPath);
    if (HaveColladaSchema()) {
      EXPECT_EQ(ValidateCollada(mPath), 0) << lText;
    }
    return lText;
  }
  // Reads the document Export wrote last into a new scene.
  KFbxScene* ReadBack() {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_TRUE(ReadFile(mPath, lScene));
    return lScene;
  }

  KFbxNode* AddNode(const char* pName, KFbxNode* pParent = nullptr) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
    return lNode;
  }
  // A node carrying a quad and a triangle over five points (normals along z
  // by control point).
  KFbxMesh* AddMesh(const char* pName, KFbxNode** pNode = nullptr) {
    KFbxNode* lNode = AddNode(pName);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(5);
    lMesh->InitNormals();
    const KgeTVector lNormal(0, 0, 1, 0);
    const double kPoints[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    for (int i = 0; i < 5; ++i) {
      lMesh->SetControlPointAt(KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1), lNormal, i);
    }
    lMesh->BeginPolygon();
    for (int i : {0, 1, 2, 3}) lMesh->AddPolygon(i);
    lMesh->BeginPolygon();
    for (int i : {1, 4, 2}) lMesh->AddPolygon(i);
    lNode->SetNodeAttribute(lMesh);
    if (pNode) *pNode = lNode;
    return lMesh;
  }

  // pMaterial on every polygon of pMesh, a source of pNode and of the scene.
  KFbxSurfaceMaterial* SetMaterial(KFbxNode* pNode, KFbxMesh* pMesh, KFbxSurfaceMaterial* pMaterial) {
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetDirectArray().Add(pMaterial);
    lElement->GetIndexArray().Add(0);
    pMesh->GetLayer(0)->SetMaterials(lElement);
    pNode->ConnectSrcObject(pMaterial);
    mScene->ConnectSrcObject(pMaterial);
    return pMaterial;
  }

  // pNode's take pName, made current (and made when it has none).
  static KFbxTakeNode* Take(KFbxNode* pNode, const char* pName = "Take 001") {
    if (!pNode->SetCurrentTakeNode(pName)) {
      pNode->AddTakeNode(pName);
      pNode->SetCurrentTakeNode(pName);
    }
    return pNode->GetCurrentTakeNode();
  }
  // A shape of pMesh moving every point by pOffset up (normals along z); its
  // index, -1 when it could not be added.
  int AddOffsetShape(KFbxMesh* pMesh, const char* pName, double pOffset) {
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    const int lCount = pMesh->GetControlPointsCount();
    lShape->InitControlPoints(lCount);
    lShape->InitNormals(lCount);
    for (int i = 0; i < lCount; ++i) {
      KgeTVector lPoint = pMesh->GetControlPoints()[i];
      lPoint[1] += pOffset;
      lShape->SetControlPointAt(lPoint, KgeTVector(0, 0, 1, 0), i);
    }
    return pMesh->AddShape(lShape, pName);
  }

  static bool Contains(const std::string& pText, const std::string& pPart) {
    return pText.find(pPart) != std::string::npos;
  }
  // The offset of pPart in pText, npos when absent.
  static size_t At(const std::string& pText, const std::string& pPart) { return pText.find(pPart); }

  std::string mPath;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
