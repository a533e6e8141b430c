// Node finders and the owning pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/kinterfaces.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/kowningpointer.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxnodefinder.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"
#include "scene_test_util.h"

namespace zevude_2006_11_1 {
namespace {

// Builds small node trees for the finders. The helpers create objects through the fixture's
// manager, and each test destroys the trees it made.
class NodeFinderTest : public test::SceneTest {
 protected:
  KFbxNode* Node(const char* pName, KFbxNode* pParent) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    // A null parent leaves the node as the root of a separate hierarchy.
    if (pParent) {
      EXPECT_TRUE(pParent->AddChild(lNode));
    }
    return lNode;
  }

  // Turns results into names in result order, which suits the tests where nodes share a name and
  // only the sequence matters.
  static std::vector<std::string> Names(const KTypedArray<KFbxNode*>& pNodes) {
    std::vector<std::string> lNames;
    for (int i = 0; i < pNodes.GetCount(); ++i) lNames.push_back(pNodes.GetAt(i)->GetName());
    return lNames;
  }

  // A node carrying a mesh whose layer 0 holds pMaterials directly and a
  // diffuse texture element holding pTextures.
  KFbxNode* MeshNode(const char* pName, KFbxNode* pParent,
                     const std::vector<KFbxSurfaceMaterial*>& pMaterials,
                     const std::vector<KFbxTexture*>& pTextures) {
    KFbxNode* lNode = Node(pName, pParent);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, pName);
    lNode->SetNodeAttribute(lMesh);
    // The mesh needs a layer before GetLayer(0) can return the one to fill.
    lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
    for (KFbxSurfaceMaterial* lMaterial : pMaterials) lMaterials->GetDirectArray().Add(lMaterial);
    lLayer->SetMaterials(lMaterials);
    KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("");
    lTextures->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // Entries are added as given, including null, so a test can put an empty slot into the texture
    // array.
    for (KFbxTexture* lTexture : pTextures) lTextures->GetDirectArray().Add(lTexture);
    lLayer->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lTextures);
    return lNode;
  }
};

TEST_F(NodeFinderTest, SecondNodeOfANameIsTheOnlyResult) {
  KFbxNode* lRoot = Node("A", nullptr);
  Node("B", lRoot);
  KFbxNode* lSecondA = Node("A", lRoot);
  // A null scene means that nodes are compared only with those the finder has already met.
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  KTypedArray<KFbxNode*>& lResults = lFinder.Find(lRoot);
  // The walk meets the root A first and merely remembers it; B is new, and the second A clashes
  // with the root. Only the later node of the pair is reported.
  ASSERT_EQ(lResults.GetCount(), 1);
  EXPECT_EQ(lResults.GetAt(0), lSecondA);
  EXPECT_EQ(lFinder.GetResults().GetCount(), 1);
  EXPECT_EQ(lFinder.GetResults().GetAt(0), lSecondA);
  EXPECT_EQ(lFinder.GetStartNode(), lRoot);
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, SecondWalkWithoutResetMeetsTheNodesSeenBefore) {
  KFbxNode* lRoot = Node("A", nullptr);
  Node("B", lRoot);
  Node("A", lRoot);
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  // This walk reports one A and leaves all three nodes remembered, which is what makes the next
  // walk behave differently.
  lFinder.Find(lRoot);
  // Both A clash with each other now; B meets only itself, which is no clash.
  EXPECT_EQ(Names(lFinder.Find(lRoot)), (std::vector<std::string>{"A", "A", "A"}));
  // Results pile up over walks: one A from the first and two from the second make three.
  EXPECT_EQ(Names(lFinder.GetResults()), (std::vector<std::string>{"A", "A", "A"}));
  // Reset drops the remembered nodes as well as the results, so the next walk again reports only
  // the later A.
  lFinder.Reset();
  EXPECT_EQ(lFinder.GetResults().GetCount(), 0);
  EXPECT_EQ(Names(lFinder.Find(lRoot)), (std::vector<std::string>{"A"}));
  // Without this the A found above would still be in the results, and the count of 0 for a null
  // start node would not hold.
  lFinder.ClearResults();
  EXPECT_EQ(lFinder.Find(nullptr).GetCount(), 0);
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, NamesChangedBetweenWalksCount) {
  KFbxNode* lRoot = Node("root", nullptr);
  KFbxNode* lA = Node("A", lRoot);
  KFbxNode* lB = Node("B", lRoot);
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  // No clash yet, but both nodes are now remembered for the next walk.
  EXPECT_EQ(lFinder.Find(lRoot).GetCount(), 0);
  lB->SetName("A");
  // Unlike Reset, this keeps the remembered nodes. That is why two results follow: lA clashes with
  // the renamed lB from the earlier walk, and lB clashes with lA. After a Reset only lB would be
  // reported.
  lFinder.ClearResults();
  KTypedArray<KFbxNode*>& lResults = lFinder.Find(lRoot);
  ASSERT_EQ(lResults.GetCount(), 2);
  EXPECT_EQ(lResults.GetAt(0), lA);
  EXPECT_EQ(lResults.GetAt(1), lB);
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, ManyNamesEachRepeated) {
  KFbxNode* lRoot = Node("root", nullptr);
  const int kNodes = 600;
  const int kNames = 150;
  // Names repeat in rounds of 150, so each one is used by four nodes.
  for (int i = 0; i < kNodes; ++i) Node(("n" + std::to_string(i % kNames)).c_str(), lRoot);
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  KTypedArray<KFbxNode*>& lResults = lFinder.Find(lRoot);
  // The first node of each name is not a clash, which leaves 600 - 150 = 450 results. The first of
  // them is child 150, where the name "n0" comes round for the second time.
  ASSERT_EQ(lResults.GetCount(), kNodes - kNames);
  EXPECT_EQ(lResults.GetAt(0), lRoot->GetChild(kNames));
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, NodeCheckOffFindsNothing) {
  KFbxNode* lRoot = Node("A", nullptr);
  Node("A", lRoot);
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  // The tree holds two nodes named A, so the empty result below comes from the switched-off check
  // and not from the names.
  lFinder.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_NODE_NAME, false);
  EXPECT_FALSE(lFinder.GetCheckFlag(0));
  EXPECT_TRUE(lFinder.GetCheckFlag(4));
  // Setting index 9 must not bring the node name check back: the walk still finds nothing.
  lFinder.SetCheckFlag(9, true);
  EXPECT_EQ(lFinder.Find(lRoot).GetCount(), 0);
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, ComparedWithAScene) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
  KFbxNode* lInScene = Node("Box", lScene->GetRootNode());
  Node("Cone", lInScene);
  // Another hierarchy is compared with the scene's nodes.
  KFbxNode* lOther = Node("Free", nullptr);
  KFbxNode* lBox = Node("Box", lOther);
  // With a scene, the finder compares against that scene's nodes from the start, not just against
  // nodes met on the walk.
  KFbxNodeFinderDuplicateName lFinder(lScene);
  EXPECT_EQ(Names(lFinder.Find(lOther)), (std::vector<std::string>{"Box"}));
  // The clashing node reported is the one in the walked hierarchy, not its namesake in the scene.
  EXPECT_EQ(lFinder.GetResults().GetAt(0), lBox);
  // The scene's own hierarchy: a node does not clash with itself.
  KFbxNodeFinderDuplicateName lOwn(lScene);
  EXPECT_EQ(lOwn.Find(lScene->GetRootNode()).GetCount(), 0);
  Node("Cone", lScene->GetRootNode());
  // The first walk left its nodes remembered, so the finder starts afresh after the new Cone is
  // added.
  lOwn.Reset();
  // Both cones are reported, because each finds the other among the scene's nodes. Without a scene
  // the first one met would go unreported.
  EXPECT_EQ(Names(lOwn.Find(lScene->GetRootNode())), (std::vector<std::string>{"Cone", "Cone"}));
  // This hierarchy was never connected to the scene, so it is destroyed separately.
  lOther->Destroy(true);
  lScene->Destroy();
}

TEST_F(NodeFinderTest, MaterialsAndTexturesAreCheckedWhenAsked) {
  // Each pair consists of two different objects with the same name; that difference is what makes
  // a clash.
  KFbxSurfaceMaterial* lRed = KFbxSurfaceMaterial::Create(mManager, "Red");
  KFbxSurfaceMaterial* lRedAgain = KFbxSurfaceMaterial::Create(mManager, "Red");
  KFbxTexture* lWood = KFbxTexture::Create(mManager, "Wood");
  KFbxTexture* lWoodAgain = KFbxTexture::Create(mManager, "Wood");
  KFbxNode* lRoot = Node("root", nullptr);
  MeshNode("one", lRoot, {lRed}, {lWood});
  // This node shares the very texture object used by the first one, after an empty slot. Neither
  // may count: a texture does not clash with itself, and null entries are passed over.
  KFbxNode* lTwo = MeshNode("two", lRoot, {lRedAgain}, {nullptr, lWood});
  KFbxNode* lThree = MeshNode("three", lRoot, {}, {lWoodAgain});

  // Materials and textures are not checked unless asked for, and the node names here are all
  // different.
  KFbxNodeFinderDuplicateName lNodesOnly(nullptr);
  EXPECT_EQ(lNodesOnly.Find(lRoot).GetCount(), 0);

  KFbxNodeFinderDuplicateName lMaterials(nullptr);
  lMaterials.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_MATERIAL_NAME, true);
  KTypedArray<KFbxNode*>& lFound = lMaterials.Find(lRoot);
  // Find returns the node that carries the clashing material even though GetResults stays empty,
  // so for these checks the two are not interchangeable.
  ASSERT_EQ(lFound.GetCount(), 1);
  EXPECT_EQ(lFound.GetAt(0), lTwo);
  ASSERT_EQ(lMaterials.GetClashingMaterials().GetCount(), 1);
  EXPECT_EQ(lMaterials.GetClashingMaterials().GetAt(0), lRedAgain);
  // Only node names put nodes into GetResults.
  EXPECT_EQ(lMaterials.GetResults().GetCount(), 0);

  KFbxNodeFinderDuplicateName lTextures(nullptr);
  lTextures.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_TEXTURE_NAME, true);
  KTypedArray<KFbxNode*>& lTextured = lTextures.Find(lRoot);
  ASSERT_EQ(lTextured.GetCount(), 1);
  // Node two is absent because its texture is the same object as in node one; node three carries a
  // second object named Wood.
  EXPECT_EQ(lTextured.GetAt(0), lThree);
  ASSERT_EQ(lTextures.GetClashingTextures().GetCount(), 1);
  EXPECT_EQ(lTextures.GetClashingTextures().GetAt(0), lWoodAgain);
  lRoot->Destroy(true);
}

TEST_F(NodeFinderTest, VideoClashesAreRecordedOnly) {
  KFbxTexture* lA = KFbxTexture::Create(mManager, "a");
  KFbxTexture* lB = KFbxTexture::Create(mManager, "b");
  KFbxVideo* lClip = KFbxVideo::Create(mManager, "clip");
  KFbxVideo* lClipAgain = KFbxVideo::Create(mManager, "clip");
  // The video is reached through its texture: connecting it as a source object is the only link
  // from the mesh to the clip.
  ASSERT_TRUE(lA->ConnectSrcObject(lClip));
  ASSERT_TRUE(lB->ConnectSrcObject(lClipAgain));
  KFbxNode* lRoot = Node("root", nullptr);
  MeshNode("one", lRoot, {}, {lA});
  MeshNode("two", lRoot, {}, {lB});
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  lFinder.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_VIDEO_NAME, true);
  // A video clash names no node, so Find returns nothing and the clash appears only in
  // GetClashingVideos.
  EXPECT_EQ(lFinder.Find(lRoot).GetCount(), 0);
  ASSERT_EQ(lFinder.GetClashingVideos().GetCount(), 1);
  EXPECT_EQ(lFinder.GetClashingVideos().GetAt(0), lClipAgain);
  lRoot->Destroy(true);
}

// An object that counts how it is destroyed.
class CountedObject : public IKObject {
 public:
  explicit CountedObject(int* pDestroyed) : mDestroyed(pDestroyed) {}
  void* QueryInterface(uint32_t) override { return nullptr; }
  void Destroy(int pLocal) override {
    EXPECT_EQ(pLocal, 0);
    ++*mDestroyed;
    // The object frees itself, so Destroy may be called only on instances made with new.
    delete this;
  }

 private:
  int* mDestroyed;
};

TEST(OwningPointer, ReleasesOnlyWhatItOwns) {
  int lDestroyed = 0;
  {
    KOwningPointer lPointer;
    EXPECT_EQ(lPointer.Get(), nullptr);
    EXPECT_FALSE(lPointer.Owns());
    // Releasing an empty pointer must be harmless.
    lPointer.Release();
    lPointer.Set(new CountedObject(&lDestroyed), true);
    EXPECT_TRUE(lPointer.Owns());
    // Releasing an owned object destroys it and also empties the pointer, so it cannot be
    // destroyed again.
    lPointer.Release();
    EXPECT_EQ(lDestroyed, 1);
    EXPECT_EQ(lPointer.Get(), nullptr);
    EXPECT_FALSE(lPointer.Owns());

    // This one lives on the stack, where a call to Destroy would delete memory that never came
    // from new. The pointer must leave it alone.
    CountedObject lLent(&lDestroyed);
    lPointer.Set(&lLent, false);
    lPointer.Release();
    // Releasing a lent object changes nothing: the pointer still refers to it and the count stays
    // at 1.
    EXPECT_EQ(lPointer.Get(), &lLent);
    EXPECT_EQ(lDestroyed, 1);
    lPointer.Set(nullptr, false);
    // Still owned when the scope ends, so the pointer's destructor makes the second destruction
    // counted below.
    lPointer.Set(new CountedObject(&lDestroyed), true);
  }
  EXPECT_EQ(lDestroyed, 2);
}

}  // namespace
}  // namespace zevude_2006_11_1
