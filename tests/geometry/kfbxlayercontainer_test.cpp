/*
 * Checks how a container finds layers by index or by the elements they hold, and how materials and
 * textures are added to those layers and looked up again. Adding creates missing layers and
 * elements, while lookups only read. In index mode the entries refer to objects connected to the
 * mesh's node, so counts need that node; in index-to-direct mode the element's direct array is
 * read. The last test follows ownership: layers count as users of an element, and destroying a
 * geometry frees those its layers alone used.
 */
#include "geometry/layers/kfbxlayercontainer.h"

#include <gtest/gtest.h>

#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::GeometryManagerTest KFbxLayerContainerTest;

TEST_F(KFbxLayerContainerTest, LayersByIndexAndType) {
  KFbxLayerContainer* lContainer = KFbxLayerContainer::Create(mManager, "layers");
  ASSERT_NE(lContainer, nullptr);
  EXPECT_EQ(lContainer->GetAttributeType(), 0);
  EXPECT_STREQ(lContainer->GetTypeName().Buffer(), "NodeAttribute");
  EXPECT_EQ(lContainer->GetLayerCount(), 0);
  EXPECT_EQ(lContainer->GetLayer(0), nullptr);
  EXPECT_EQ(lContainer->CreateLayer(), 0);
  EXPECT_EQ(lContainer->CreateLayer(), 1);
  EXPECT_EQ(lContainer->CreateLayer(), 2);
  EXPECT_EQ(lContainer->GetLayer(-1), nullptr);
  EXPECT_EQ(lContainer->GetLayer(3), nullptr);
  ASSERT_NE(lContainer->GetLayer(2), nullptr);

  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lContainer->GetLayer(1)->SetNormals(lNormals);
  lContainer->GetLayer(2)->SetNormals(lNormals);
  // Type 3 is filled with UVs in layer 2 and with a texture element in layer 0, so the flag
  // decides which layer a search finds.
  lContainer->GetLayer(2)->SetUVs(mManager->CreateLayerElementUV(""), 3);
  lContainer->GetLayer(0)->SetDiffuseTextures(mManager->CreateLayerElementTexture(""));
  EXPECT_EQ(lContainer->GetLayerCountOfType(1), 2);
  EXPECT_EQ(lContainer->GetLayerCountOfType(3, false), 1);  // the texture element
  EXPECT_EQ(lContainer->GetLayerCountOfType(3, true), 1);   // the UV element
  EXPECT_EQ(lContainer->GetLayerCountOfType(0, true), 1);   // UVs of 0 are diffuse
  EXPECT_EQ(lContainer->GetLayerCountOfType(5, false), 1);
  // The first argument is the position among the matching layers, not a layer index. Normals are
  // in layers 1 and 2, so position 0 gives 1, position 1 gives 2 and position 2 is past the end.
  EXPECT_EQ(lContainer->GetLayerIndexOfType(0, 1), 1);
  EXPECT_EQ(lContainer->GetLayerIndexOfType(1, 1), 2);
  EXPECT_EQ(lContainer->GetLayerIndexOfType(2, 1), -1);
  EXPECT_EQ(lContainer->GetLayerIndexOfType(-1, 1), -1);
  EXPECT_EQ(lContainer->GetLayerIndexOfType(0, 3, true), 2);
  EXPECT_EQ(lContainer->GetLayerIndexOfType(0, 3, false), 0);
  EXPECT_EQ(lContainer->GetLayerOfType(1, 1), lContainer->GetLayer(2));
  EXPECT_EQ(lContainer->GetLayerOfType(2, 1), nullptr);

  // Clearing the layers leaves the elements with the manager.
  lContainer->ClearLayers();
  EXPECT_EQ(lContainer->GetLayerCount(), 0);
  lNormals->GetDirectArray().Add(KgeTVector(0.0, 0.0, 1.0, 1.0));
  EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 1);
}

TEST_F(KFbxLayerContainerTest, AddMaterialAndTexture) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxSurfaceLambert* lStone = KFbxSurfaceLambert::Create(mManager, "stone");
  KFbxSurfacePhong* lMetal = KFbxSurfacePhong::Create(mManager, "metal");
  KFbxTexture* lBrick = KFbxTexture::Create(mManager, "brick");
  KFbxTexture* lMoss = KFbxTexture::Create(mManager, "moss");

  // Layers are made up to the one asked.
  EXPECT_EQ(lMesh->AddMaterial(lStone, 3), 0);
  // Asking for index 3 makes layers 0 to 3, but only the last gets a materials element.
  EXPECT_EQ(lMesh->GetLayerCount(), 4);
  EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials(), nullptr);
  ASSERT_NE(lMesh->GetLayer(3)->GetMaterials(), nullptr);
  EXPECT_STREQ(lMesh->GetLayer(3)->GetMaterials()->GetName(), "");
  EXPECT_EQ(lMesh->AddMaterial(lStone, 3), -1);  // a repeat is refused
  EXPECT_EQ(lMesh->AddMaterial(lMetal, 3), 1);
  EXPECT_EQ(lMesh->AddMaterial(nullptr, 3), -1);
  EXPECT_EQ(lMesh->AddMaterial(lMetal, -1), -1);
  EXPECT_EQ(lMesh->GetMaterialCount(3), 2);
  EXPECT_EQ(lMesh->GetMaterial(1, 3), lMetal);
  EXPECT_EQ(lMesh->GetMaterial(2, 3), nullptr);
  EXPECT_EQ(lMesh->GetMaterial(0, 0), nullptr);  // layer 0 has no element
  EXPECT_EQ(lMesh->GetMaterialIndex("metal", 3), 1);
  EXPECT_EQ(lMesh->GetMaterialIndex("Metal", 3), -1);
  EXPECT_EQ(lMesh->GetMaterialIndex(nullptr, 3), -1);
  // A lookup in a layer that does not exist fails without making it, as the layer count further
  // down confirms.
  EXPECT_EQ(lMesh->GetMaterialIndex("metal", 7), -1);
  EXPECT_EQ(lMesh->GetMaterialCount(9), 0);

  // The same texture twice keeps its position.
  EXPECT_EQ(lMesh->AddTexture(lBrick, 0, 19), 0);
  EXPECT_EQ(lMesh->AddTexture(lMoss, 0, 19), 1);
  // Unlike a repeated material, a repeated texture is no failure: the position it already has is
  // returned and the count stays at two.
  EXPECT_EQ(lMesh->AddTexture(lBrick, 0, 19), 0);
  EXPECT_EQ(lMesh->AddTexture(lBrick, 0, 19), 0);
  EXPECT_EQ(lMesh->GetTextureCount(0, 19), 2);
  EXPECT_EQ(lMesh->GetTexture(1, 0, 19), lMoss);
  EXPECT_EQ(lMesh->GetTextureIndex("moss", 0, 19), 1);
  EXPECT_EQ(lMesh->GetTextureCount(0, 3), 0);
  EXPECT_STREQ(lMesh->GetLayer(0)->GetBumpTextures()->mChannelDataType.GetName(), "Bump");
  EXPECT_EQ(lMesh->AddTexture(lBrick, 0, 5), -1);  // no texture channel
  EXPECT_EQ(lMesh->AddTexture(lBrick, 5, 22), 0);
  EXPECT_EQ(lMesh->GetLayerCount(), 6);
  EXPECT_EQ(lMesh->GetTexture(0, 5, 22), lBrick);
}

TEST_F(KFbxLayerContainerTest, IndexModeCountsAmongTheNodesMaterials) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lMesh->CreateLayer();
  KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX);
  // The list holds three distinct values, 0, 2 and 5; the repeated 0 counts once.
  for (int lIndex : {0, 0, 2, 5}) lMaterials->GetIndexArray().Add(lIndex);
  lMesh->GetLayer(0)->SetMaterials(lMaterials);
  KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("");
  lTextures->SetReferenceMode(KFbxLayerElement::eINDEX);
  for (int lIndex : {1, 1, 0}) lTextures->GetIndexArray().Add(lIndex);
  lMesh->GetLayer(0)->SetDiffuseTextures(lTextures);

  // Without a node: nothing to count among.
  EXPECT_EQ(lMesh->GetMaterialCount(0), 0);
  EXPECT_EQ(lMesh->GetMaterial(0, 0), nullptr);
  EXPECT_EQ(lMesh->GetTextureCount(0, 3), 0);

  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  KFbxSurfaceLambert* lFirst = KFbxSurfaceLambert::Create(mManager, "first");
  KFbxSurfacePhong* lSecond = KFbxSurfacePhong::Create(mManager, "second");
  KFbxSurfaceLambert* lThird = KFbxSurfaceLambert::Create(mManager, "third");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "tex");
  lNode->ConnectSrcObject(lFirst);
  lNode->ConnectSrcObject(lSecond);
  // The texture is connected between the materials to show that an index counts only objects of
  // the wanted kind: material 2 is the fourth connection, not the third.
  lNode->ConnectSrcObject(lTexture);
  lNode->ConnectSrcObject(lThird);
  lNode->SetNodeAttribute(lMesh);
  ASSERT_EQ(lMesh->GetNode(), lNode);
  // Four distinct indices, three materials on the node.
  EXPECT_EQ(lMesh->GetMaterialCount(0), 3);
  EXPECT_EQ(lMesh->GetMaterial(1, 0), lSecond);
  EXPECT_EQ(lMesh->GetMaterial(2, 0), lThird);
  EXPECT_EQ(lMesh->GetMaterial(3, 0), nullptr);
  // Two distinct texture indices, one texture on the node.
  EXPECT_EQ(lMesh->GetTextureCount(0, 3), 1);
  EXPECT_EQ(lMesh->GetTexture(0, 0, 3), lTexture);
  // Fewer distinct indices than materials.
  lMaterials->GetIndexArray().Clear();
  lMaterials->GetIndexArray().Add(1);
  EXPECT_EQ(lMesh->GetMaterialCount(0), 1);
  // "IndexToDirect" reads the direct array.
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  // The index array still has one entry, but in this mode the empty direct array sets the count.
  EXPECT_EQ(lMesh->GetMaterialCount(0), 0);
  lMaterials->GetDirectArray().Add(lThird);
  EXPECT_EQ(lMesh->GetMaterialCount(0), 1);
  // Position 0 now comes from the direct array; on the node it would be the first material.
  EXPECT_EQ(lMesh->GetMaterial(0, 0), lThird);
}

TEST_F(KFbxLayerContainerTest, CopyLayersIsDeep) {
  KFbxMesh* lSource = KFbxMesh::Create(mManager, "source");
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "m");
  lSource->AddMaterial(lMaterial, 1);
  lSource->InitNormals(4);
  KFbxMesh* lTarget = KFbxMesh::Create(mManager, "target");
  // The target starts with three layers, so ending with two shows that its layers are replaced and
  // not added to.
  lTarget->CreateLayer();
  lTarget->CreateLayer();
  lTarget->CreateLayer();
  ASSERT_TRUE(lTarget->CopyLayers(*lSource));
  ASSERT_EQ(lTarget->GetLayerCount(), 2);
  ASSERT_NE(lTarget->GetLayer(1)->GetMaterials(), nullptr);
  EXPECT_NE(lTarget->GetLayer(1)->GetMaterials(), lSource->GetLayer(1)->GetMaterials());
  // The element is copied, but the material it lists is the same object in both meshes.
  EXPECT_EQ(lTarget->GetMaterial(0, 1), lMaterial);
  EXPECT_EQ(lTarget->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 4);
  lTarget->AddMaterial(KFbxSurfaceLambert::Create(mManager, "n"), 1);
  EXPECT_EQ(lSource->GetMaterialCount(1), 1);
  EXPECT_EQ(lTarget->GetMaterialCount(1), 2);
}

// A destroyed geometry frees the elements its layers alone held: one shared
// with another geometry's layer stays until that one goes too; one taken out
// of its slot before, or never put in a layer, stays with the manager.
TEST_F(KFbxLayerContainerTest, DestroyedGeometriesFreeTheElementsOnlyTheyHeld) {
  const int lPooled = mManager->GetLayerElementCount();
  KFbxMesh* lFirst = KFbxMesh::Create(mManager, "first");
  KFbxMesh* lSecond = KFbxMesh::Create(mManager, "second");
  ASSERT_EQ(lFirst->CreateLayer(), 0);
  ASSERT_EQ(lFirst->CreateLayer(), 1);
  ASSERT_EQ(lSecond->CreateLayer(), 0);
  KFbxLayerElementNormal* lShared = mManager->CreateLayerElementNormal("shared");
  lFirst->GetLayer(0)->SetNormals(lShared);
  lFirst->GetLayer(1)->SetNormals(lShared);
  lSecond->GetLayer(0)->SetNormals(lShared);
  // Uses add up across geometries: two layers of the first mesh and one of the second.
  EXPECT_EQ(lShared->GetLayerUseCount(), 3);
  // Two slots of one layer and two layers of one geometry, and the copy's
  // own elements.
  KFbxLayerElementUV* lOwn = mManager->CreateLayerElementUV("own");
  // This element fills three slots of the first mesh and must still be freed exactly once when the
  // mesh goes.
  lFirst->GetLayer(0)->SetUVs(lOwn, KFbxLayerElement::eDIFFUSE_TEXTURES);
  lFirst->GetLayer(0)->SetUVs(lOwn, KFbxLayerElement::eBUMP_TEXTURES);
  lFirst->GetLayer(1)->SetUVs(lOwn, KFbxLayerElement::eDIFFUSE_TEXTURES);
  lFirst->GetLayer(1)->SetMaterials(mManager->CreateLayerElementMaterial("own too"));
  KFbxLayerElementColor* lTakenOut = mManager->CreateLayerElementColor("taken out");
  lFirst->GetLayer(0)->SetVertexColors(lTakenOut);
  // Storing null gives up the layer's use, so the later destruction of the mesh no longer reaches
  // this element.
  lFirst->GetLayer(0)->SetVertexColors(nullptr);
  KFbxLayerElementSmoothing* lLoose = mManager->CreateLayerElementSmoothing("in no layer");
  KFbxMesh* lCopy = KFbxMesh::Create(mManager, "copy");
  lCopy->Copy(*lFirst);
  // Five made here, six by the copy (one per set slot).
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 11);

  lFirst->Destroy();
  // Eleven less the UV and material elements that only the first mesh used. The shared normals
  // stay for the second mesh, and the copy has its own.
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 9);
  EXPECT_EQ(lShared->GetLayerUseCount(), 1);
  EXPECT_STREQ(lSecond->GetLayer(0)->GetNormals()->GetName(), "shared");
  lCopy->Destroy();
  // The copy's six go, leaving the shared normals, the colours taken out and the loose smoothing.
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 3);
  lSecond->Destroy();
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 2);
  // The elements in no layer are still the caller's to use.
  EXPECT_EQ(lTakenOut->GetLayerUseCount(), 0);
  lTakenOut->GetDirectArray().SetCount(3);
  EXPECT_STREQ(lLoose->GetName(), "in no layer");
  // Only the manager's own, unused elements are freed on request.
  EXPECT_FALSE(mManager->ReleaseLayerElement(nullptr));
  KFbxLayer lLayer;
  lLayer.SetSmoothing(lLoose);
  // Refused while a layer uses it; the layer must be cleared first.
  EXPECT_FALSE(mManager->ReleaseLayerElement(lLoose));
  lLayer.Clear();
  KZevUdeManager* lOther = CreateKZevUdeManager();
  // A manager frees only elements from its own pool.
  EXPECT_FALSE(lOther->ReleaseLayerElement(lLoose));
  lOther->Destroy();
  // The element is gone after this, so lLoose must not be used again; the colours are the one
  // left.
  EXPECT_TRUE(mManager->ReleaseLayerElement(lLoose));
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 1);
}

}  // namespace
