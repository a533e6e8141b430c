// The materials of a mesh through the FBX writers and back: the mesh's list
// whole and in its order, each polygon's material kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class MaterialLists : public WriterFbx5Test {
 protected:
  // A mesh of pPolygons triangles side by side under the root, as "pName".
  KFbxMesh* AddMesh(const char* pName, int pPolygons) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(pPolygons + 2);
    for (int i = 0; i < pPolygons + 2; ++i) {
      lMesh->GetControlPoints()[i] = KgeTVector(i * 0.5, i % 2 ? 1.25 : -0.75, 0.1f * i, 1.0);
    }
    for (int p = 0; p < pPolygons; ++p) {
      lMesh->BeginPolygon();
      for (int c = 0; c < 3; ++c) lMesh->AddPolygon(p + c);
    }
    AddNode(pName, lMesh);
    return lMesh;
  }
  // Materials "pName 0" ... on pMesh's layer 0, by polygon, the polygons
  // taking the positions pUsed.
  void GiveMaterials(KFbxMesh& pMesh, const std::string& pName, int pCount,
                     const std::vector<int>& pUsed) {
    if (pMesh.GetLayerCount() == 0) pMesh.CreateLayer();
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int m = 0; m < pCount; ++m) {
      KFbxSurfaceLambert* lMaterial =
          KFbxSurfaceLambert::Create(mManager, (pName + " " + std::to_string(m)).c_str());
      lMaterial->GetDiffuseColor().Set(fbxDouble3(m / 8.0, 0.5, 1.0 - m / 8.0));
      lElement->GetDirectArray().Add(lMaterial);
    }
    for (const int lUsed : pUsed) lElement->GetIndexArray().Add(lUsed);
    pMesh.GetLayer(0)->SetMaterials(lElement);
  }
  // The names on layer 0's list of the mesh of pNode in mRead, then each
  // polygon's material name.
  std::string MaterialsRead(const char* pNode) {
    KFbxNode* lNode = Find(mRead->GetRootNode(), pNode);
    KFbxMesh* lMesh = lNode ? lNode->GetMesh() : nullptr;
    const KFbxLayer* lLayer = lMesh ? lMesh->GetLayer(0) : nullptr;
    const KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
    if (!lElement) return "no materials";
    std::string lSeen = "list";
    const int lCount = lElement->GetDirectArray().GetCount();
    for (int m = 0; m < lCount; ++m) lSeen += std::string(" [") + lElement->GetDirectArray().GetAt(m)->GetName() + "]";
    lSeen += " polygons";
    for (int p = 0; p < lElement->GetIndexArray().GetCount(); ++p) {
      const int lIndex = lElement->GetIndexArray().GetAt(p);
      lSeen += lIndex >= 0 && lIndex < lCount
                   ? std::string(" [") + lElement->GetDirectArray().GetAt(lIndex)->GetName() + "]"
                   : " none";
    }
    return lSeen;
  }
};

// Seven materials on a mesh whose polygons use four: every writer keeps the
// list of seven, in its order, the unused ones too (through FBX 6 they left
// the list, still connected to the node), and each polygon its material.
TEST_F(MaterialLists, TheMeshKeepsItsWholeListThroughEveryWriter) {
  KFbxMesh* lMesh = AddMesh("cloth strip", 5);
  GiveMaterials(*lMesh, "dye", 7, {6, 1, 4, 1, 2});
  const std::string kSeen =
      "list [dye 0] [dye 1] [dye 2] [dye 3] [dye 4] [dye 5] [dye 6] polygons [dye 6] [dye 1] "
      "[dye 4] [dye 1] [dye 2]";
  for (const int lFormat : {static_cast<int>(kBinary), static_cast<int>(kAscii),
                            static_cast<int>(kFbx5Binary), static_cast<int>(kFbx5Ascii)}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "list" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    ASSERT_TRUE(Import(lName)) << mImportError;
    EXPECT_EQ(MaterialsRead("cloth strip"), kSeen);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
