// The materials of a mesh through the FBX writers and back: the mesh's list
// whole and in its order, each polygon's material kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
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

// A grid of U x V points for a surface (x = u, y = v, z = u * v, weight
// pWeight), orders 2, knots counting up.
template <typename T>
void FillGrid(T& pGrid, int pU, int pV, double pWeight) {
  pGrid.SetOrder(2, 2);
  pGrid.InitControlPoints(pU, KFbxNurbsGrid::eOPEN, pV, KFbxNurbsGrid::eOPEN);
  for (int v = 0; v < pV; ++v) {
    for (int u = 0; u < pU; ++u) pGrid.GetControlPoints()[v * pU + u] = KgeTVector(u, v, u * v, pWeight);
  }
  for (int i = 0; i < pGrid.GetUKnotCount(); ++i) pGrid.GetUKnotVector()[i] = i;
  for (int i = 0; i < pGrid.GetVKnotCount(); ++i) pGrid.GetVKnotVector()[i] = i;
}

// What the FBX 5 layout holds of kinds it has no block for is written in
// the kind it holds, and what it cannot hold is named, one line a kind: a
// NURBS surface as the NURB it converts to (named only when its weights
// are lost), a trimmed surface as its untrimmed surface, a NURBS curve as
// a null (never a model without geometry, which read back as an empty
// mesh); the materials of these, of a mesh with no material layer, of
// another layer than the first and of a mesh without points stay in the
// model's list; the node the scene's axes and unit are written under is
// named.
TEST_F(MaterialLists, TheFbx5WriterKeepsWhatItsLayoutHoldsAndNamesTheRest) {
  mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(3, -2, false));
  const auto lMaterial = [this](const char* pName) {
    return static_cast<KFbxSurfaceMaterial*>(KFbxSurfaceLambert::Create(mManager, pName));
  };
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "");
  FillGrid(*lSurface, 3, 2, 1.0);
  AddNode("surface", lSurface)->ConnectSrcObject(lMaterial("surface paint"));
  KFbxNurbsSurface* lWeighted = KFbxNurbsSurface::Create(mManager, "");
  FillGrid(*lWeighted, 2, 2, 2.0);
  AddNode("weighted", lWeighted);
  KFbxTrimNurbsSurface* lTrimmed = KFbxTrimNurbsSurface::Create(mManager, "");
  KFbxNurbsSurface* lBase = KFbxNurbsSurface::Create(mManager, "base");
  FillGrid(*lBase, 2, 3, 1.0);
  lTrimmed->SetNurbsSurface(lBase);
  AddNode("trimmed", lTrimmed)->ConnectSrcObject(lMaterial("trim paint"));
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "");
  lCurve->SetOrder(3);
  lCurve->InitControlPoints(4, KFbxNurbsCurve::eOPEN);
  for (int i = 0; i < 4; ++i) lCurve->GetControlPoints()[i] = KgeTVector(i, -i, 0, 1);
  for (int i = 0; i < lCurve->GetKnotCount(); ++i) lCurve->GetKnotVector()[i] = i;
  AddNode("wire", lCurve)->ConnectSrcObject(lMaterial("wire paint"));
  AddMesh("bare", 2);
  Find(mScene->GetRootNode(), "bare")->ConnectSrcObject(lMaterial("bare paint"));
  KFbxMesh* lSecond = AddMesh("second layer", 2);
  lSecond->CreateLayer();
  GiveMaterials(*lSecond, "first", 1, {0, 0});
  KFbxLayerElementMaterial* lLater = mManager->CreateLayerElementMaterial("later");
  lLater->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lLater->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lLater->GetDirectArray().Add(lMaterial("later paint"));
  lLater->GetIndexArray().Add(0);
  lSecond->GetLayer(1)->SetMaterials(lLater);
  KFbxMesh* lEmpty = KFbxMesh::Create(mManager, "");
  AddNode("empty", lEmpty);
  GiveMaterials(*lEmpty, "empty", 2, {});

  // The scene written stays as it was: its nodes, their attributes, and
  // the connections of the surfaces converted for the file.
  const auto lState = [&]() {
    std::string lText;
    for (int i = 0; i < mScene->GetRootNode()->GetChildCount(); ++i) {
      KFbxNode* lNode = mScene->GetRootNode()->GetChild(i);
      lText += std::string(lNode->GetName()) + " " +
               std::to_string(reinterpret_cast<uintptr_t>(lNode->GetNodeAttribute())) + " " +
               std::to_string(lNode->GetSrcObjectCount()) + ";";
    }
    for (KFbxObject* lObject : {static_cast<KFbxObject*>(lSurface), static_cast<KFbxObject*>(lBase),
                                static_cast<KFbxObject*>(lTrimmed)}) {
      int lDestinations = 0;
      while (lObject->GetDstObject(KFbxClassId(), lDestinations)) ++lDestinations;
      lText += std::to_string(lObject->GetSrcObjectCount()) + "/" + std::to_string(lDestinations) + " ";
    }
    return lText;
  };
  const std::string lBefore = lState();
  for (const int lFormat : {static_cast<int>(kFbx5Binary), static_cast<int>(kFbx5Ascii)}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "kinds" + std::to_string(lFormat) + ".fbx";
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFormat);
    ASSERT_TRUE(lExporter->Initialize(PathOf(lName).c_str()));
    ASSERT_TRUE(lExporter->Export(*mScene));
    EXPECT_EQ(std::string(lExporter->GetMessage().Buffer()),
              "Warning: the scene is written under the node \"Fbx_Axes\" added above its nodes, "
              "which turns it to Y up: FBX 5 files hold no axis system or unit\n"
              "Warning: the weights of NURBS surface \"weighted\" are written as 1: FBX 5 files "
              "hold no rational surfaces\n"
              "Warning: trimmed surface \"trimmed\" is written as its untrimmed surface: FBX 5 "
              "files hold no trims\n"
              "Warning: NURBS curve \"wire\" is written as a null without its materials: FBX 5 "
              "files hold no NURBS curves\n"
              "Warning: material assignment \"later\" (layer 1) of \"second layer\" not written: "
              "FBX 5 files hold the material assignment of layer 0 only (its materials are in the "
              "model's list)\n");
    lExporter->Destroy();
    EXPECT_EQ(lState(), lBefore);
    ASSERT_TRUE(Import(lName)) << mImportError;
    const struct {
      const char* mNode;
      int mType;
      int mPoints;
      const char* mMaterials;
    } kRead[] = {
        {"surface", KFbxNodeAttribute::eNURB, 6, "list [surface paint] polygons"},
        {"weighted", KFbxNodeAttribute::eNURB, 4, "no materials"},
        {"trimmed", KFbxNodeAttribute::eNURB, 6, "list [trim paint] polygons"},
        {"wire", KFbxNodeAttribute::eNULL, 0, "no materials"},
        {"bare", KFbxNodeAttribute::eMESH, 4, "list [bare paint] polygons none none"},
        {"second layer", KFbxNodeAttribute::eMESH, 4,
         "list [first 0] [later paint] polygons [first 0] [first 0]"},
        {"empty", KFbxNodeAttribute::eMESH, 0, "list [empty 0] [empty 1] polygons"},
    };
    for (const auto& lRead : kRead) {
      SCOPED_TRACE(lRead.mNode);
      KFbxNode* lNode = Find(mRead->GetRootNode(), lRead.mNode);
      ASSERT_NE(lNode, nullptr);
      ASSERT_NE(lNode->GetNodeAttribute(), nullptr);
      EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), lRead.mType);
      const KFbxGeometryBase* lGeometry = dynamic_cast<const KFbxGeometryBase*>(lNode->GetNodeAttribute());
      EXPECT_EQ(lGeometry ? lGeometry->GetControlPointsCount() : 0, lRead.mPoints);
      const KFbxLayerContainer* lLayers = dynamic_cast<const KFbxLayerContainer*>(lNode->GetNodeAttribute());
      const KFbxLayer* lLayer = lLayers ? lLayers->GetLayer(0) : nullptr;
      const KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
      std::string lSeen = lElement ? "list" : "no materials";
      for (int m = 0; lElement && m < lElement->GetDirectArray().GetCount(); ++m) {
        lSeen += std::string(" [") + lElement->GetDirectArray().GetAt(m)->GetName() + "]";
      }
      if (lElement) lSeen += " polygons";
      for (int p = 0; lElement && lGeometry && lRead.mType == KFbxNodeAttribute::eMESH &&
                      p < static_cast<const KFbxMesh*>(lGeometry)->GetPolygonCount();
           ++p) {
        const int lIndex = lElement->GetIndexArray().GetCount() == 1 ? lElement->GetIndexArray().GetAt(0)
                                                                     : lElement->GetIndexArray().GetAt(p);
        lSeen += lIndex >= 0 ? std::string(" [") + lElement->GetDirectArray().GetAt(lIndex)->GetName() + "]"
                             : " none";
      }
      EXPECT_EQ(lSeen, lRead.mMaterials);
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
