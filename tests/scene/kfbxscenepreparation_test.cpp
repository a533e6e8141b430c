// The scene's preparation steps for reading and writing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"
#include "scene_test_util.h"
#include "scenetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

// Gives each test a scene whose root has one node carrying a mesh with a single layer. Tests
// attach objects to the node, put an element on the layer, run a preparation step on the scene,
// and then look at what became of the element and the node.
class PreparationTest : public test::SceneTest {
 protected:
  void SetUp() override {
    test::SceneTest::SetUp();
    mScene = KFbxScene::Create(mManager, "scene");
    ASSERT_NE(mScene, nullptr);
    mNode = KFbxNode::Create(mManager, "node");
    mMesh = KFbxMesh::Create(mManager, "mesh");
    mNode->SetNodeAttribute(mMesh);
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(mNode));
    mMesh->CreateLayer();
    // The material and texture steps reach layer elements through the scene's geometry. The count
    // confirms that the mesh joined along with its node; otherwise they would have nothing to work
    // on.
    ASSERT_EQ(mScene->GetGeometryCount(), 1);
  }

  // Layer 0 exists from SetUp on. A test that needs a second layer creates it on the mesh itself.
  KFbxLayer* Layer() { return mMesh->GetLayer(0); }

  // Connects materials to the node in order, so entry i of the result is also material i in the
  // node's list. That holds as long as the node had none before, and the index tests depend on it.
  std::vector<KFbxSurfaceMaterial*> NodeMaterials(int pCount) {
    std::vector<KFbxSurfaceMaterial*> lMaterials;
    for (int i = 0; i < pCount; ++i) {
      std::string lName = "m" + std::to_string(i);
      lMaterials.push_back(KFbxSurfaceMaterial::Create(mManager, lName.c_str()));
      EXPECT_TRUE(mNode->ConnectSrcObject(lMaterials.back()));
    }
    return lMaterials;
  }

  std::vector<KFbxTexture*> NodeTextures(int pCount) {
    std::vector<KFbxTexture*> lTextures;
    for (int i = 0; i < pCount; ++i) {
      std::string lName = "t" + std::to_string(i);
      lTextures.push_back(KFbxTexture::Create(mManager, lName.c_str()));
      EXPECT_TRUE(mNode->ConnectSrcObject(lTextures.back()));
    }
    return lTextures;
  }

  // The element starts with empty arrays and is placed on the layer at once; the test fills it
  // afterwards through the returned pointer and must do so before running the step.
  KFbxLayerElementMaterial* MaterialElement(KFbxLayerElement::EReferenceMode pMode) {
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    lElement->SetReferenceMode(pMode);
    Layer()->SetMaterials(lElement);
    return lElement;
  }

  // pType picks the texture channel, so one layer can carry several texture elements side by side,
  // each with its own reference mode.
  KFbxLayerElementTexture* TextureElement(int pType, KFbxLayerElement::EReferenceMode pMode) {
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetReferenceMode(pMode);
    Layer()->SetTextures(pType, lElement);
    return lElement;
  }

  // Turns a toolkit array into a vector so that a failed comparison prints the entries and a
  // difference in length counts as a failure.
  template <typename T>
  static std::vector<T> Items(const KTypedArray<T>& pArray) {
    std::vector<T> lItems;
    for (int i = 0; i < pArray.GetCount(); ++i) lItems.push_back(pArray.GetAt(i));
    return lItems;
  }

  KFbxScene* mScene = nullptr;
  KFbxNode* mNode = nullptr;
  KFbxMesh* mMesh = nullptr;
};

using Ints = std::vector<int32_t>;

TEST_F(PreparationTest, DirectMaterialsAreFilledUpToTheNodesCount) {
  std::vector<KFbxSurfaceMaterial*> lNode = NodeMaterials(3);
  KFbxSurfaceMaterial* lOwn = KFbxSurfaceMaterial::Create(mManager, "own");
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eDIRECT);
  // The element brings one entry of its own and the node has three materials. Position 0 is kept,
  // and positions 1 and 2 are filled with the node's materials at the same positions, so material
  // 0 of the node isn't used.
  lElement->GetDirectArray().Add(lOwn);
  mScene->BakeMaterialIndices();
  EXPECT_EQ(Items(lElement->GetDirectArray()),
            (std::vector<KFbxSurfaceMaterial*>{lOwn, lNode[1], lNode[2]}));
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eDIRECT);
}

TEST_F(PreparationTest, IndexedMaterialsBecomeIndexToDirect) {
  std::vector<KFbxSurfaceMaterial*> lNode = NodeMaterials(2);
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eINDEX);
  // Before the bake the entries index the node's list of two. Entry 1 comes first and gets direct
  // position 0, 0 gets position 1, -1 stays, and 2 is out of range and becomes -1. The result is
  // 0, 0, -1, 1, -1.
  for (int32_t lEntry : {1, 1, -1, 0, 2}) lElement->GetIndexArray().Add(lEntry);
  mScene->BakeMaterialIndices();
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(Items(lElement->GetDirectArray()), (std::vector<KFbxSurfaceMaterial*>{lNode[1], lNode[0]}));
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{0, 0, -1, 1, -1}));
}

// Runs of one entry, entries outside the node's list, an object the direct
// array holds already, and more node objects than a few.
TEST_F(PreparationTest, IndexedMaterialsInRunsAmongManyNodeMaterials) {
  std::vector<KFbxSurfaceMaterial*> lNode = NodeMaterials(20);
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eINDEX_TO_DIRECT);
  // An object already in the direct array must be found there and not added twice, so entry 3 ends
  // up as position 0 and new objects start at position 1.
  lElement->GetDirectArray().Add(lNode[3]);
  for (int32_t lEntry : {19, 19, 19, -1, -1, 0, 0, 19, 25, 25, 3, 3, 0, -7}) {
    lElement->GetIndexArray().Add(lEntry);
  }
  mScene->BakeMaterialIndices();
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(Items(lElement->GetDirectArray()),
            (std::vector<KFbxSurfaceMaterial*>{lNode[3], lNode[19], lNode[0]}));
  // Entry 19 was met first and took position 1, 0 took position 2, and 3 reuses position 0.
  // Entries 25 and -7 name no node material and become -1, as -1 itself does.
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{1, 1, 1, -1, -1, 2, 2, 1, -1, -1, 0, 0, 2, -1}));
}

// Runs of every length from one to past several entries a step, each
// rewritten or kept as its position is or is not its entry.
TEST_F(PreparationTest, IndexedMaterialsInRunsOfEveryLength) {
  std::vector<KFbxSurfaceMaterial*> lNode = NodeMaterials(3);
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eINDEX_TO_DIRECT);
  // Node material 1 first takes position 0, 0 takes 1, 2 keeps 2.
  const int32_t kRunEntries[] = {1, 0, 2, 0, 1, 2, 1, 0, 2};
  Ints lExpected;
  // Run n has n entries, so lengths 1 to 9 make 45 entries in all. Each run follows one with a
  // different entry, which keeps a run from merging with its neighbour.
  for (int lLength = 1; lLength <= 9; ++lLength) {
    const int32_t lEntry = kRunEntries[lLength - 1];
    for (int i = 0; i < lLength; ++i) {
      lElement->GetIndexArray().Add(lEntry);
      // Positions go by first use: 1 becomes 0 and 0 becomes 1, which is 1 - entry, while 2 stays
      // 2. The runs of 3, 6 and 9 entries are therefore the ones whose values don't change.
      lExpected.push_back(lEntry == 2 ? 2 : 1 - lEntry);
    }
  }
  mScene->BakeMaterialIndices();
  EXPECT_EQ(Items(lElement->GetDirectArray()),
            (std::vector<KFbxSurfaceMaterial*>{lNode[1], lNode[0], lNode[2]}));
  EXPECT_EQ(Items(lElement->GetIndexArray()), lExpected);
}

// An element two slots hold (two layers, two channels) is baked once per
// slot, the second bake reading the first's positions as node positions.
TEST_F(PreparationTest, TextureElementInTwoSlotsIsBakedForEach) {
  std::vector<KFbxTexture*> lNode = NodeTextures(3);
  KFbxLayerElementTexture* lShared =
      TextureElement(KFbxLayerElement::eDIFFUSE_TEXTURES, KFbxLayerElement::eINDEX);
  for (int32_t lEntry : {2, 2, 0}) lShared->GetIndexArray().Add(lEntry);
  mMesh->CreateLayer();
  // The same element now sits on layer 0 as diffuse and on layer 1 as emissive, so one pass over
  // the mesh meets it twice.
  mMesh->GetLayer(1)->SetTextures(KFbxLayerElement::eEMISSIVE_TEXTURES, lShared);
  mScene->BakeTextureIndices();
  // First: t2 and t0 placed, entries 0 0 1; then 0 names t0 (placed at 1)
  // and 1 names t1 (placed at 2).
  EXPECT_EQ(Items(lShared->GetDirectArray()),
            (std::vector<KFbxTexture*>{lNode[2], lNode[0], lNode[1]}));
  // Each bake takes the entries as positions in the node's list, even if an earlier bake made them
  // direct positions. A third one would turn 1, 1, 2 into 2, 2, 0, so the step isn't repeatable on
  // the same element.
  EXPECT_EQ(Items(lShared->GetIndexArray()), (Ints{1, 1, 2}));
  EXPECT_EQ(lShared->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
}

TEST_F(PreparationTest, TextureIndicesAreBakedPerChannel) {
  std::vector<KFbxTexture*> lNode = NodeTextures(3);
  KFbxLayerElementTexture* lIndexed =
      TextureElement(KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, KFbxLayerElement::eINDEX_TO_DIRECT);
  // Texture 2 takes direct position 0 and texture 0 takes position 1; the second 2 reuses position
  // 0, and 5 lies past the node's three textures. That gives 0, 1, 0, -1.
  for (int32_t lEntry : {2, 0, 2, 5}) lIndexed->GetIndexArray().Add(lEntry);
  KFbxLayerElementTexture* lDirectAmbient =
      TextureElement(KFbxLayerElement::eAMBIENT_TEXTURES, KFbxLayerElement::eDIRECT);
  KFbxLayerElementTexture* lDirectDiffuse =
      TextureElement(KFbxLayerElement::eDIFFUSE_TEXTURES, KFbxLayerElement::eDIRECT);
  mScene->BakeTextureIndices();
  EXPECT_EQ(Items(lIndexed->GetDirectArray()), (std::vector<KFbxTexture*>{lNode[2], lNode[0]}));
  EXPECT_EQ(Items(lIndexed->GetIndexArray()), (Ints{0, 1, 0, -1}));
  EXPECT_EQ(lIndexed->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  // A direct element is filled from the node only for the diffuse channel.
  EXPECT_EQ(lDirectAmbient->GetDirectArray().GetCount(), 0);
  EXPECT_EQ(Items(lDirectDiffuse->GetDirectArray()), (std::vector<KFbxTexture*>(lNode)));

  // Without a node every entry is lost.
  KFbxMesh* lLoose = KFbxMesh::Create(mManager, "loose");
  lLoose->CreateLayer();
  KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
  lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
  lElement->GetIndexArray().Add(0);
  lLoose->GetLayer(0)->SetTextures(KFbxLayerElement::eBUMP_TEXTURES, lElement);
  // Called directly because the loose mesh isn't part of the scene and the scene-wide step
  // wouldn't reach it.
  mScene->BakeTextureIndicesOfLayer(lLoose, KFbxLayerElement::eBUMP_TEXTURES);
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{-1}));
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  // A null geometry is accepted and ignored.
  mScene->BakeTextureIndicesOfLayer(nullptr, KFbxLayerElement::eBUMP_TEXTURES);
}

TEST_F(PreparationTest, ConnectMaterialsOfADirectElement) {
  KFbxSurfaceMaterial* lA = KFbxSurfaceMaterial::Create(mManager, "a");
  KFbxSurfaceMaterial* lB = KFbxSurfaceMaterial::Create(mManager, "b");
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eDIRECT);
  lElement->GetDirectArray().Add(lA);
  lElement->GetDirectArray().Add(lB);
  // Works the other way round from baking: the objects in the element's direct array are connected
  // to the node, so that the node lists each material its layers use.
  mScene->ConnectMaterials();
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  // A direct element had no index array. It gets one entry per direct position, 0 and 1 for two
  // materials, so that the mapping stays the same in the new mode.
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{0, 1}));
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  ASSERT_EQ(mNode->GetSrcObjectCount(lClass), 2);
  EXPECT_EQ(mNode->GetSrcObject(lClass, 0), lA);
  EXPECT_EQ(mNode->GetSrcObject(lClass, 1), lB);
  // Running again connects nothing more.
  mScene->ConnectMaterials();
  EXPECT_EQ(mNode->GetSrcObjectCount(lClass), 2);
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{0, 1}));
}

TEST_F(PreparationTest, ConnectMaterialsDropsEntriesOutsideTheDirectArray) {
  std::vector<KFbxSurfaceMaterial*> lNode = NodeMaterials(1);
  KFbxSurfaceMaterial* lNew = KFbxSurfaceMaterial::Create(mManager, "new");
  KFbxLayerElementMaterial* lElement = MaterialElement(KFbxLayerElement::eINDEX_TO_DIRECT);
  lElement->GetDirectArray().Add(lNew);
  lElement->GetDirectArray().Add(lNode[0]);
  // Entries refer here to the element's own direct array of two, not to the node's list. 0 and 1
  // are valid and stay; 7 and -3 become -1.
  for (int32_t lEntry : {0, 7, 1, -3}) lElement->GetIndexArray().Add(lEntry);
  mScene->ConnectMaterials();
  EXPECT_EQ(Items(lElement->GetIndexArray()), (Ints{0, -1, 1, -1}));
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  ASSERT_EQ(mNode->GetSrcObjectCount(lClass), 2);
  // The material the node already had keeps place 0 and isn't connected again; the new one follows
  // it. The node's order thus differs from the direct array's, and the index entries go on
  // following the direct array.
  EXPECT_EQ(mNode->GetSrcObject(lClass, 1), lNew);
}

TEST_F(PreparationTest, ConnectTexturesOnBothModes) {
  KFbxTexture* lA = KFbxTexture::Create(mManager, "a");
  KFbxTexture* lB = KFbxTexture::Create(mManager, "b");
  KFbxLayerElementTexture* lDirect =
      TextureElement(KFbxLayerElement::eSPECULAR_TEXTURES, KFbxLayerElement::eDIRECT);
  lDirect->GetDirectArray().Add(lA);
  KFbxLayerElementTexture* lIndexed =
      TextureElement(KFbxLayerElement::eNORMALMAP_TEXTURES, KFbxLayerElement::eINDEX_TO_DIRECT);
  lIndexed->GetDirectArray().Add(lB);
  // The direct array holds one texture, so entry 0 stays and entry 1 becomes -1.
  for (int32_t lEntry : {0, 1}) lIndexed->GetIndexArray().Add(lEntry);
  KFbxLayerElementTexture* lIndex =
      TextureElement(KFbxLayerElement::eBUMP_TEXTURES, KFbxLayerElement::eINDEX);
  // An element in plain index mode has no direct objects to connect or to check against. Its entry
  // 4 is kept, although it would be out of range by the rule of the other modes.
  lIndex->GetIndexArray().Add(4);
  mScene->ConnectTextures();
  EXPECT_EQ(lDirect->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(Items(lDirect->GetIndexArray()), (Ints{0}));
  EXPECT_EQ(Items(lIndexed->GetIndexArray()), (Ints{0, -1}));
  EXPECT_EQ(Items(lIndex->GetIndexArray()), (Ints{4}));  // index mode: unchanged
  EXPECT_TRUE(mNode->IsConnectedSrcObject(lA));
  EXPECT_TRUE(mNode->IsConnectedSrcObject(lB));
}

TEST_F(PreparationTest, ConnectVideosNamesEachTextureVideoOnce) {
  KFbxTexture* lMedia = KFbxTexture::Create(mManager, "withMedia");
  lMedia->SetFileName("/maps/wood.tif");
  lMedia->SetRelativeFileName("maps/wood.tif");
  lMedia->SetMediaName("WoodClip");
  KFbxTexture* lBare = KFbxTexture::Create(mManager, "plain");
  lBare->SetFileName("/maps/stone.tif");
  KFbxTexture* lNoFile = KFbxTexture::Create(mManager, "nofile");
  // The textures are tied to the scene without a node, since this step goes over the scene's own
  // textures. The three cover a texture with a media name, one with only a file name, and one with
  // neither.
  for (KFbxTexture* lTexture : {lMedia, lBare, lNoFile}) {
    ASSERT_TRUE(mScene->ConnectSrcObject(lTexture));
  }
  const KFbxClassId& lVideoClass = GetFbxBuiltInClassId(eFbxClassVideo);
  mScene->ConnectVideos();
  ASSERT_EQ(lMedia->GetSrcObjectCount(lVideoClass), 1);
  KFbxVideo* lVideo = static_cast<KFbxVideo*>(lMedia->GetSrcObject(lVideoClass, 0));
  // The video takes the media name when the texture has one and falls back on the texture's own
  // name otherwise, as "plain" shows below.
  EXPECT_STREQ(lVideo->GetName(), "WoodClip");
  EXPECT_STREQ(lVideo->GetFileName(), "/maps/wood.tif");
  EXPECT_STREQ(lVideo->GetRelativeFileName(), "maps/wood.tif");
  ASSERT_EQ(lBare->GetSrcObjectCount(lVideoClass), 1);
  EXPECT_STREQ(static_cast<KFbxVideo*>(lBare->GetSrcObject(lVideoClass, 0))->GetName(), "plain");
  // Without a file name there is nothing for a video to refer to, so none is created.
  EXPECT_EQ(lNoFile->GetSrcObjectCount(lVideoClass), 0);
  // The texture keeps its own names.
  EXPECT_STREQ(lMedia->GetFileName(), "/maps/wood.tif");
  EXPECT_STREQ(lMedia->GetMediaName().Buffer(), "WoodClip");
  const int lVideos = mScene->GetVideoCount();
  EXPECT_EQ(lVideos, 2);
  mScene->ConnectVideos();
  // A texture that has its video is passed over, so a second run leaves the total at 2.
  EXPECT_EQ(mScene->GetVideoCount(), lVideos);
  EXPECT_EQ(lMedia->GetSrcObjectCount(lVideoClass), 1);

  // Nothing for missing arguments.
  mScene->CreateVideoForFile("f", nullptr, nullptr, lNoFile, "", mManager);
  mScene->CreateVideoForFile("f", "/x.tif", nullptr, nullptr, "", mManager);
  EXPECT_EQ(mScene->GetVideoCount(), lVideos);
}

TEST_F(PreparationTest, ConnectVideosGivesLightGobosAVideoOnTheirNode) {
  const KFbxClassId& lVideoClass = GetFbxBuiltInClassId(eFbxClassVideo);
  struct Case {
    const char* mGobo;
    const char* mVideoName;
  };
  // The video is named after the part of the path behind the last separator, and both slash and
  // backslash count. "relative/dir\\beam.tga" mixes them and must give "beam.tga"; a path without
  // a separator is used whole.
  const Case kCases[] = {
      {"C:\\maps\\spot.tif", "spot.tif"},
      {"/maps/soft/ring.png", "ring.png"},
      {"relative/dir\\beam.tga", "beam.tga"},
      {"plain.tif", "plain.tif"},
  };
  std::vector<KFbxNode*> lNodes;
  for (const Case& lCase : kCases) {
    // All the nodes have the same name on purpose or not, it makes no difference: each light's
    // node must still get a video of its own.
    KFbxNode* lNode = KFbxNode::Create(mManager, "lamp");
    KFbxLight* lLight = KFbxLight::Create(mManager, "light");
    lLight->SetGoboFileName(lCase.mGobo);
    lNode->SetNodeAttribute(lLight);
    mScene->GetRootNode()->AddChild(lNode);
    lNodes.push_back(lNode);
  }
  KFbxNode* lDark = KFbxNode::Create(mManager, "dark");
  lDark->SetNodeAttribute(KFbxLight::Create(mManager, "nogobo"));
  mScene->GetRootNode()->AddChild(lDark);
  mScene->ConnectVideos();
  for (size_t i = 0; i < lNodes.size(); ++i) {
    ASSERT_EQ(lNodes[i]->GetSrcObjectCount(lVideoClass), 1) << kCases[i].mGobo;
    KFbxVideo* lVideo = static_cast<KFbxVideo*>(lNodes[i]->GetSrcObject(lVideoClass, 0));
    EXPECT_STREQ(lVideo->GetName(), kCases[i].mVideoName);
    EXPECT_STREQ(lVideo->GetFileName(), kCases[i].mGobo);
    EXPECT_STREQ(lVideo->GetRelativeFileName(), "") << kCases[i].mGobo;
    // The video hangs on the node and not on the light attribute, so code that looks for a gobo's
    // video has to ask the node.
    EXPECT_EQ(lNodes[i]->GetNodeAttribute()->GetSrcObjectCount(lVideoClass), 0);
  }
  EXPECT_EQ(lDark->GetSrcObjectCount(lVideoClass), 0);
  const int lVideos = mScene->GetVideoCount();
  mScene->ConnectVideos();
  EXPECT_EQ(mScene->GetVideoCount(), lVideos);
}

TEST_F(PreparationTest, SkeletonInheritFixAndItsExceptions) {
  using testing_scene::TestAttribute;
  // Builds a node of attribute type 3 with inherit type 2, the value the fix may change to 1. The
  // old-version mark and the parent are the two conditions that the cases below vary.
  auto Skeleton = [this](const char* pName, KFbxNode* pParent, bool pOld) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(TestAttribute::Make(mManager, pName, 3));
    lNode->SetTransformInheritType(2);
    lNode->OldModelVersion = pOld;
    pParent->AddChild(lNode);
    return lNode;
  };
  auto Inherit = [](KFbxNode* pNode) {
    // Starts from -1, so a getter that wrote nothing would fail the checks instead of passing by
    // chance.
    int lType = -1;
    pNode->GetTransformInheritType(lType);
    return lType;
  };
  KFbxNode* lRootBone = Skeleton("hip", mNode, true);         // parent is a mesh: fixed
  KFbxNode* lChildBone = Skeleton("knee", lRootBone, true);   // parent is a skeleton: kept
  KFbxNode* lNewBone = Skeleton("new", mNode, false);         // no old-version mark: kept
  KFbxNode* lDeepOld = Skeleton("deep", KFbxNode::Create(mManager, "group"), true);
  mNode->AddChild(lDeepOld->GetParent());                     // below a plain node: fixed
  KFbxNode* lNotBone = KFbxNode::Create(mManager, "plain");
  lNotBone->SetTransformInheritType(2);
  lNotBone->OldModelVersion = true;
  mNode->AddChild(lNotBone);                                  // no skeleton: kept
  // One call from the root covers the whole tree, including the node that sits two levels below
  // the mesh node.
  mScene->FixSkeletonInheritTypeRecursive(mScene->GetRootNode());
  EXPECT_EQ(Inherit(lRootBone), 1);
  EXPECT_EQ(Inherit(lChildBone), 2);
  EXPECT_EQ(Inherit(lNewBone), 2);
  EXPECT_EQ(Inherit(lDeepOld), 1);
  EXPECT_EQ(Inherit(lNotBone), 2);
  // A null node ends the call quietly.
  mScene->FixSkeletonInheritTypeRecursive(nullptr);
}

TEST_F(PreparationTest, VertexNormalsRecomputedForPolygonVertexNormals) {
  // A right triangle in the plane z = 0, given counter-clockwise, so the expected normal at each
  // point is (0, 0, 1). The check on component 2 below rests on this.
  const KgeTVector kPoints[] = {KgeTVector(0, 0, 0, 1), KgeTVector(1, 0, 0, 1),
                                KgeTVector(0, 1, 0, 1)};
  mMesh->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) mMesh->GetControlPoints()[i] = kPoints[i];
  mMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) mMesh->AddPolygon(i);
  // The triangle has three corners and three control points, so a count of 3 couldn't tell the two
  // mappings apart. With 4 the mode is by polygon vertex, the case the step acts on.
  mMesh->InitNormals(3 + 1);  // one per corner plus one: by polygon vertex
  ASSERT_EQ(mMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  mScene->ComputeMeshVertexNormals();
  EXPECT_EQ(mMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  ASSERT_NE(mMesh->GetNormals(), nullptr);
  EXPECT_NEAR(mMesh->GetNormals()[0][2], 1.0, 1e-9);

  // Normals by control point are left as they are.
  mMesh->GetNormals()[0][2] = 0.5;
  mScene->ComputeMeshVertexNormals();
  EXPECT_DOUBLE_EQ(mMesh->GetNormals()[0][2], 0.5);
}

TEST_F(PreparationTest, NurbsSurfacesBecomeNurbs) {
  // With no surface of this kind in the scene the step must leave the mesh attribute alone.
  mScene->ConvertGeometryOfType16();  // none: nothing changes
  EXPECT_EQ(mNode->GetNodeAttribute(), mMesh);

  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lSurface->SetOrder(2, 3);
  lSurface->InitControlPoints(2, KFbxNurbsSurface::eOPEN, 3, KFbxNurbsSurface::eOPEN);
  // The surface has 2 points in U and 3 in V, so index 1 is u = 1, v = 0. Its weight of 2 differs
  // from the others' purpose-built default and makes the reset to 1 visible.
  lSurface->GetControlPoints()[1] = KgeTVector(1, 0, 0, 2);
  KFbxNode* lSurfaceNode = KFbxNode::Create(mManager, "surfaceNode");
  lSurfaceNode->SetNodeAttribute(lSurface);
  ASSERT_TRUE(mScene->GetRootNode()->AddChild(lSurfaceNode));

  mScene->ConvertGeometryOfType16();
  EXPECT_EQ(lSurfaceNode->GetNurbsSurface(), nullptr);
  // The new attribute takes the surface's place on the same node, under the same name, and joins
  // the scene. Pointers to the old surface shouldn't be used after the conversion.
  KFbxNurb* lNurb = lSurfaceNode->GetNurb();
  ASSERT_NE(lNurb, nullptr);
  EXPECT_STREQ(lNurb->GetName(), "surface");
  // Without flipped normals U and V are exchanged; weights become 1.
  EXPECT_EQ(lNurb->GetUCount(), 3);
  EXPECT_EQ(lNurb->GetUOrder(), 3);
  // U and V being exchanged, the point u = 1, v = 0 becomes u = 0, v = 1. With 3 points in U its
  // index is 0 + 1 * 3 = 3. Its x stays 1, so only the weight is changed.
  EXPECT_EQ(lNurb->GetControlPoints()[3][0], 1.0);
  EXPECT_EQ(lNurb->GetControlPoints()[3][3], 1.0);
  EXPECT_EQ(lNurb->GetScene(), mScene);
  EXPECT_EQ(mNode->GetNodeAttribute(), mMesh);
}

TEST_F(PreparationTest, CurveAttributesAreRemoved) {
  using testing_scene::TestAttribute;
  KFbxNode* lCurveNode = KFbxNode::Create(mManager, "curve");
  lCurveNode->SetNodeAttribute(TestAttribute::Make(mManager, "curve", 13));
  mScene->GetRootNode()->AddChild(lCurveNode);
  // Takes the attribute off the node but leaves the node in place. Attributes of another type,
  // such as the fixture's mesh, stay where they are.
  mScene->RemoveAttributesOfType13();
  EXPECT_EQ(lCurveNode->GetNodeAttribute(), nullptr);
  EXPECT_EQ(mNode->GetNodeAttribute(), mMesh);
}

}  // namespace
}  // namespace zevude_2006_11_1
