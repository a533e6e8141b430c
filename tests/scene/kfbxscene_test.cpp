#include "scene/document/kfbxscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene_standins.h"
#include "scene_test_util.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;
using zevude_2006_11_1::testing_scene::TestAttribute;

namespace {

// A manager with stand-ins for the classes of later work that the scene
// lists (offered after the toolkit's road, so the toolkit's own classes win).
class KFbxSceneTest : public test::SceneTest {
 protected:
  void SetUp() override {
    test::SceneTest::SetUp();
    mStandIns.emplace_back(
        new ScopedStandIn(eFbxClassCameraSwitcher, &TestCameraSwitcher::CreateInstance));
    mStandIns.emplace_back(
        new ScopedStandIn(eFbxClassSurfaceMaterial, &TestMaterial::CreateInstance));
    mStandIns.emplace_back(new ScopedStandIn(eFbxClassTexture, &TestTexture::CreateInstance));
    mStandIns.emplace_back(new ScopedStandIn(eFbxClassVideo, &TestVideo::CreateInstance));
  }
  void TearDown() override {
    test::SceneTest::TearDown();
    mStandIns.clear();
  }

  // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. A failed
  // creation is reported here, but the null still reaches the caller, so a test that must stop has
  // to assert for itself.
  KFbxScene* NewScene(const char* pName = "") {
    KFbxScene* lScene = KFbxScene::Create(mManager, pName);
    EXPECT_NE(lScene, nullptr);
    return lScene;
  }
  KFbxNode* NewNode(const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_NE(lNode, nullptr);
    return lNode;
  }
  // Gives the attribute the node's own name and a raw type code. The attribute is set before the
  // node joins a scene, so tests can check that it comes along with the node.
  KFbxNode* NewNodeWith(const char* pName, int pAttributeType) {
    KFbxNode* lNode = NewNode(pName);
    lNode->SetNodeAttribute(TestAttribute::Make(mManager, pName, pAttributeType));
    return lNode;
  }
  // Copies the names into a vector so that one EXPECT_EQ checks content, order and length together
  // and prints both lists when they differ.
  static std::vector<std::string> Names(const KTypedArray<KFbxNode*>& pNodes) {
    std::vector<std::string> lNames;
    for (int i = 0; i < pNodes.GetCount(); ++i) lNames.push_back(pNodes.GetAt(i)->GetName());
    return lNames;
  }
  // A default KFbxClassId applies no class filter, so the index runs over sources of different
  // classes in connection order. The cast relies on each source of the scene being a KFbxObject.
  static std::vector<std::string> SourceNames(KFbxScene* pScene) {
    std::vector<std::string> lNames;
    for (int i = 0; i < pScene->GetSrcObjectCount(); ++i) {
      lNames.push_back(static_cast<KFbxObject*>(pScene->GetSrcObject(KFbxClassId(), i))->GetName());
    }
    return lNames;
  }
  // Reads the curve in the node's default take, whichever take is current. A missing take or curve
  // gives -1, which can't be mistaken for the 0 and 1 that the clearing test expects.
  static int DefaultCameraIndex(KFbxNode* pSwitcherNode) {
    KFbxTakeNode* lTake = pSwitcherNode->GetDefaultTakeNode();
    KFCurve* lCurve = lTake ? lTake->GetKFCurve("Camera Index", nullptr, nullptr) : nullptr;
    return lCurve ? static_cast<int>(lCurve->GetValue()) : -1;
  }

  std::vector<std::unique_ptr<ScopedStandIn>> mStandIns;
};

TEST_F(KFbxSceneTest, NewSceneHasFourSourcesAndTwoNodes) {
  KFbxScene* lScene = NewScene("scene");
  ASSERT_NE(lScene, nullptr);
  EXPECT_EQ(lScene->GetObjectTypeCode(), 17);
  EXPECT_STREQ(lScene->GetNameSpacePrefix().Buffer(), "Scene::");
  EXPECT_STREQ(lScene->GetKObject()->GetPlugTypeInfo()->GetName(), "KFbxScene_internal");

  KFbxNode* lRoot = lScene->GetRootNode();
  KFbxNode* lSwitcherNode = lScene->GetCameraSwitcherNode();
  ASSERT_NE(lRoot, nullptr);
  ASSERT_NE(lSwitcherNode, nullptr);
  EXPECT_STREQ(lRoot->GetName(), "RootNode");
  EXPECT_STREQ(lSwitcherNode->GetName(), "Camera Switcher");
  EXPECT_FALSE(lSwitcherNode->GetVisibility());
  EXPECT_EQ(lSwitcherNode->GetShadingMode(), 1);
  KFbxNodeAttribute* lSwitcher = lSwitcherNode->GetNodeAttribute();
  ASSERT_NE(lSwitcher, nullptr);
  EXPECT_EQ(lSwitcher->GetAttributeType(), 8);

  // The order of these four is fixed: root node, switcher node, the switcher attribute, then the
  // settings. Clearing must keep it, and the clearing test looks for the attribute at index 2
  // again.
  ASSERT_EQ(lScene->GetSrcObjectCount(), 4);
  EXPECT_EQ(lScene->GetSrcObject(KFbxClassId(), 0), lRoot);
  EXPECT_EQ(lScene->GetSrcObject(KFbxClassId(), 1), lSwitcherNode);
  EXPECT_EQ(lScene->GetSrcObject(KFbxClassId(), 2), lSwitcher);
  KFbxGlobalSettings* lSettings = lScene->GetGlobalSettings();
  ASSERT_NE(lSettings, nullptr);
  EXPECT_EQ(lScene->GetSrcObject(KFbxClassId(), 3), lSettings);
  EXPECT_STREQ(lSettings->GetName(), "GlobalSettings");
  // Counts nodes alone, so the attribute and the settings drop out of the four sources and two
  // remain.
  EXPECT_EQ(lScene->GetSrcNodeCount(), 2);
  EXPECT_EQ(lRoot->GetScene(), lScene);
  EXPECT_STREQ(lScene->GetCurrentTakeName(), "");
  EXPECT_EQ(lScene->GetSceneInfo(), nullptr);
  EXPECT_EQ(lScene->GetTakeInfoCount(), 0);
  // -1 stands for no error. Zero can't serve for that, since it is the id SetCurrentTake reports
  // when no container has the take.
  EXPECT_EQ(lScene->GetLastErrorID(), -1);

  // The producer cameras' nodes belong to the manager, not to the scene.
  KFbxGlobalCameraSettings& lCameras = lScene->GetGlobalCameraSettings();
  KFbxNode* lTop = lCameras.GetNodeProducerTop();
  ASSERT_NE(lTop, nullptr);
  EXPECT_STREQ(lTop->GetName(), "Producer Top");
  EXPECT_EQ(lTop->GetScene(), nullptr);
  // The scene's finder searches the scene's own nodes, so it misses the producer node that the
  // manager's finder reaches. A lookup that must cover both has to ask both.
  EXPECT_EQ(lScene->FindNodeByName(KString("Producer Top")), nullptr);
  EXPECT_EQ(mManager->FindNode("Producer Perspective"), lCameras.GetNodeProducerPerspective());
  EXPECT_STREQ(lCameras.GetDefaultCamera(), "Producer Perspective");
}

TEST_F(KFbxSceneTest, ObjectsJoinThroughTheirConnectionsAndOnlyOnce) {
  KFbxScene* lScene = NewScene();
  KFbxNode* lChild = NewNodeWith("child", 4);
  KFbxNodeAttribute* lAttribute = lChild->GetNodeAttribute();
  // Adding the child under a node of the scene is enough to connect it to the scene, and its
  // attribute follows. No direct call on the scene is needed.
  ASSERT_TRUE(lScene->GetRootNode()->AddChild(lChild));
  EXPECT_EQ(lScene->GetSrcNodeCount(), 3);
  // Index 2 counts nodes only: root is 0, the switcher node 1, the child 2. In the unfiltered
  // source list the same index is the switcher attribute.
  EXPECT_EQ(lScene->GetSrcNode(2), lChild);
  EXPECT_TRUE(lScene->IsConnectedSrcObject(lAttribute));
  EXPECT_EQ(lScene->FindNodeByName(KString("child")), lChild);

  // A material under the child joins too.
  KFbxObject* lMaterial = mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), "mat");
  ASSERT_NE(lMaterial, nullptr);
  ASSERT_TRUE(lChild->ConnectSrcObject(lMaterial));
  EXPECT_EQ(lScene->GetMaterialCount(), 1);

  const int lCount = lScene->GetSrcObjectCount();
  // The child is already a source through AddChild. A second connection is refused with false and
  // adds no duplicate, so the count taken just before still holds.
  EXPECT_FALSE(lScene->ConnectSrcObject(lChild));
  EXPECT_EQ(lScene->GetSrcObjectCount(), lCount);
}

TEST_F(KFbxSceneTest, ListsByClassAndFinders) {
  KFbxScene* lScene = NewScene();
  KFbxObject* lMaterials[2] = {
      mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), "red"),
      mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), "blue")};
  KFbxObject* lTexture = mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassTexture), "wood");
  KFbxObject* lVideo = mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassVideo), "clip");
  KFbxGenericNode* lGeneric = KFbxGenericNode::Create(mManager, "generic");
  KFbxPose* lPose = KFbxPose::Create(mManager, "pose");
  // These objects are connected straight to the scene without a parent node, which shows that the
  // class lists come from the scene's sources and not from a walk over the hierarchy.
  for (KFbxObject* lObject : {lMaterials[0], lMaterials[1], lTexture, lVideo,
                              static_cast<KFbxObject*>(lGeneric), static_cast<KFbxObject*>(lPose)}) {
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lScene->ConnectSrcObject(lObject));
  }
  EXPECT_EQ(lScene->GetMaterialCount(), 2);
  EXPECT_EQ(static_cast<void*>(lScene->GetMaterial(1)), static_cast<void*>(lMaterials[1]));
  // Valid indices run from 0 to count - 1. With two materials, index 2 gives null, just as -1 does
  // for the poses below.
  EXPECT_EQ(lScene->GetMaterial(2), nullptr);
  EXPECT_EQ(static_cast<void*>(lScene->FindMaterialByName("blue")), static_cast<void*>(lMaterials[1]));
  // Names are matched with regard to case, so "Blue" doesn't find "blue", and a miss gives null.
  EXPECT_EQ(lScene->FindMaterialByName("Blue"), nullptr);
  EXPECT_EQ(lScene->GetTextureCount(), 1);
  EXPECT_EQ(static_cast<void*>(lScene->FindTextureByName("wood")), static_cast<void*>(lTexture));
  EXPECT_EQ(lScene->GetVideoCount(), 1);
  EXPECT_EQ(static_cast<void*>(lScene->GetVideo(0)), static_cast<void*>(lVideo));
  EXPECT_EQ(lScene->GetGenericNodeCount(), 1);
  EXPECT_EQ(lScene->GetGenericNode(0), lGeneric);
  EXPECT_EQ(lScene->FindGenericNodeByName("generic"), lGeneric);
  EXPECT_EQ(lScene->GetPoseCount(), 1);
  EXPECT_EQ(lScene->GetPose(0), lPose);
  EXPECT_EQ(lScene->GetPose(-1), nullptr);
  EXPECT_EQ(lScene->GetGeometryCount(), 0);
  // Root node, camera-switcher node, the generic node, the materials, the
  // texture and the video animate.
  EXPECT_EQ(lScene->GetTakeNodeContainerCount(), 7);
  EXPECT_TRUE(lScene->SetCurrentTake("Default"));

  KTypedArray<KFbxSurfaceMaterial*> lMaterialArray;
  // A leftover entry shows that filling empties the array first: the count afterwards is 2, where
  // appending would give 3.
  lMaterialArray.Add(nullptr);
  lScene->FillMaterialArray(lMaterialArray);
  ASSERT_EQ(lMaterialArray.GetCount(), 2);
  EXPECT_EQ(static_cast<void*>(lMaterialArray.GetAt(0)), static_cast<void*>(lMaterials[0]));
  KTypedArray<KFbxTexture*> lTextureArray;
  lScene->FillTextureArray(lTextureArray);
  ASSERT_EQ(lTextureArray.GetCount(), 1);
  EXPECT_EQ(static_cast<void*>(lTextureArray.GetAt(0)), static_cast<void*>(lTexture));
}

// Takes the create function of a class away for its lifetime.
class ScopedWithdrawal {
 public:
  // The initializer list saves the current create function before the body replaces it with null.
  // In the other order the destructor would have nothing to restore.
  explicit ScopedWithdrawal(EFbxBuiltInClass pClass)
      : mClass(pClass), mCreate(GetFbxClassCreateFunction(pClass)) {
    SetFbxClassCreateFunction(pClass, nullptr);
  }
  ~ScopedWithdrawal() { SetFbxClassCreateFunction(mClass, mCreate); }
  // A copy would put the create function back a second time, possibly while another withdrawal of
  // the same class is still in force, so copying is ruled out.
  ScopedWithdrawal(const ScopedWithdrawal&) = delete;
  ScopedWithdrawal& operator=(const ScopedWithdrawal&) = delete;

 private:
  EFbxBuiltInClass mClass;
  kFbxPlugCreateFunction mCreate;
};

TEST_F(KFbxSceneTest, CharacterCreationFailsWhileTheClassesAreMissing) {
  // Declared as locals so that the three create functions come back when the test body ends, even
  // if an assertion leaves it early.
  ScopedWithdrawal lCharacters(eFbxClassCharacter);
  ScopedWithdrawal lPlugs(eFbxClassControlSetPlug);
  ScopedWithdrawal lPoses(eFbxClassCharacterPose);
  KFbxScene* lScene = NewScene();
  const int lCount = lScene->GetSrcObjectCount();
  // The create operations return an index, and 0 is a valid one, so failure has to be -1.
  EXPECT_EQ(lScene->CreateCharacter("character"), -1);
  EXPECT_EQ(lScene->CreateControlSetPlug("plug"), -1);
  EXPECT_EQ(lScene->CreateCharacterPose("pose"), -1);
  EXPECT_EQ(lScene->GetCharacterCount(), 0);
  EXPECT_EQ(lScene->GetControlSetPlugCount(), 0);
  EXPECT_EQ(lScene->GetCharacterPoseCount(), 0);
  EXPECT_EQ(lScene->GetCharacter(0), nullptr);
  // Destroying by an index the empty list doesn't have is a quiet no-op. The count check after it
  // also shows that the failed creations left nothing connected.
  lScene->DestroyCharacterPose(0);
  EXPECT_EQ(lScene->GetSrcObjectCount(), lCount);
}

TEST_F(KFbxSceneTest, CreateOperationsGiveTheIndexInTheirList) {
  ScopedStandIn lPoses(eFbxClassCharacterPose,
                       &StandInObject<eFbxClassCharacterPose, 9>::CreateInstance);
  KFbxScene* lScene = NewScene();
  // The result is the position among objects of that class, not among all sources: the first pose
  // gives 0 although the scene already holds its own four objects.
  EXPECT_EQ(lScene->CreateCharacterPose("first"), 0);
  EXPECT_EQ(lScene->CreateCharacterPose("second"), 1);
  EXPECT_EQ(lScene->GetCharacterPoseCount(), 2);
  // Index 5 is out of range and changes nothing. Index 0 then removes "first", and "second" moves
  // down to 0, so an index kept from creation goes stale once an earlier object is destroyed.
  lScene->DestroyCharacterPose(5);
  lScene->DestroyCharacterPose(0);
  ASSERT_EQ(lScene->GetCharacterPoseCount(), 1);
  EXPECT_STREQ(static_cast<KFbxObject*>(lScene->GetSrcObject(
                   GetFbxBuiltInClassId(eFbxClassCharacterPose), 0))->GetName(),
               "second");
}

TEST_F(KFbxSceneTest, SetCurrentTakeAsksEveryContainer) {
  KFbxScene* lScene = NewScene();
  KFbxNode* lA = NewNode("a");
  KFbxNode* lB = NewNode("b");
  lScene->GetRootNode()->AddChild(lA);
  lScene->GetRootNode()->AddChild(lB);
  // Each node starts with a "Default" take at index 0, so the added take gets index 1. The
  // current-take checks below rely on those two numbers.
  ASSERT_NE(lA->AddTakeNode("Walk"), nullptr);

  // Only "a" has the take, as in a scene built in code or read from a
  // file: the take becomes current where it is, the rest evaluates its
  // "Default" take, and that is a success.
  EXPECT_TRUE(lScene->SetCurrentTake("Walk"));
  EXPECT_STREQ(lScene->GetCurrentTakeName(), "Walk");
  EXPECT_EQ(lScene->GetLastErrorID(), -1);
  EXPECT_EQ(lA->GetCurrentTakeNodeIndex(), 1);
  EXPECT_EQ(lB->GetCurrentTakeNodeIndex(), 0);

  // No container has the take: nothing became current.
  EXPECT_FALSE(lScene->SetCurrentTake("Run"));
  EXPECT_STREQ(lScene->GetCurrentTakeName(), "Run");
  EXPECT_EQ(lScene->GetLastErrorID(), 0);
  EXPECT_STREQ(lScene->GetLastErrorString(), "Not all nodes have a take node called Run");
  EXPECT_EQ(lA->GetCurrentTakeNodeIndex(), 0);

  EXPECT_TRUE(lScene->SetCurrentTake("Default"));
  EXPECT_EQ(lA->GetCurrentTakeNodeIndex(), 0);
  // Goes over all the containers of the scene, the root and switcher nodes included. "a" is passed
  // over because it already has the take.
  for (int i = 0; i < lScene->GetTakeNodeContainerCount(); ++i) {
    KFbxTakeNodeContainer* lContainer = lScene->GetTakeNodeContainer(i);
    if (lContainer != lA) {
      ASSERT_NE(lContainer->AddTakeNode("Walk"), nullptr);
    }
  }
  EXPECT_TRUE(lScene->SetCurrentTake("Walk"));
  EXPECT_EQ(lB->GetCurrentTakeNodeIndex(), 1);
}

TEST_F(KFbxSceneTest, TakeNamesAndTakeDescriptions) {
  KFbxScene* lScene = NewScene();
  KTypedArray<KString*> lNames;
  // An entry put in beforehand shows that the fill replaces the content: one name comes back, not
  // two.
  lNames.Add(KString::Create());
  lScene->FillTakeNameArray(lNames);
  ASSERT_EQ(lNames.GetCount(), 1);
  EXPECT_STREQ(lNames.GetAt(0)->Buffer(), "Default");

  KFbxNode* lNode = NewNode("walker");
  lScene->GetRootNode()->AddChild(lNode);
  lNode->AddTakeNode("Walk");
  lScene->GetCameraSwitcherNode()->AddTakeNode("Run");
  lScene->GetCameraSwitcherNode()->AddTakeNode("Walk");
  lScene->FillTakeNameArray(lNames);
  // "Walk" is on two nodes and "Default" on all of them, yet each name is listed once. That leaves
  // Default, Run and Walk, with "Default" in front.
  ASSERT_EQ(lNames.GetCount(), 3);
  EXPECT_STREQ(lNames.GetAt(1)->Buffer(), "Run");
  EXPECT_STREQ(lNames.GetAt(2)->Buffer(), "Walk");
  ClearStringArray(lNames);
  EXPECT_EQ(lNames.GetCount(), 0);
  EXPECT_TRUE(lScene->HasTakeName(KString("Walk")));
  EXPECT_FALSE(lScene->HasTakeName(KString("walk")));

  KFbxTakeInfo lInfo;
  lInfo.mName = "Jump";
  // A description is accepted only for a take that some container has. No node has "Jump", so the
  // call fails and stores nothing.
  EXPECT_FALSE(lScene->SetTakeInfo(lInfo));
  EXPECT_EQ(lScene->GetTakeInfoCount(), 0);
  lInfo.mName = "Walk";
  lInfo.mDescription = "first";
  EXPECT_TRUE(lScene->SetTakeInfo(lInfo));
  lInfo.mDescription = "second";
  lInfo.mSelect = false;
  // Setting a description for the same name replaces the earlier one instead of adding to it, so
  // the count stays 1 and the text becomes "second".
  EXPECT_TRUE(lScene->SetTakeInfo(lInfo));
  ASSERT_EQ(lScene->GetTakeInfoCount(), 1);
  KFbxTakeInfo* lStored = lScene->GetTakeInfo(KString("Walk"));
  ASSERT_NE(lStored, nullptr);
  // The scene keeps its own copy, so the caller's object may be reused or go out of scope. Later
  // edits to it have to be passed through SetTakeInfo again.
  EXPECT_NE(lStored, &lInfo);
  EXPECT_STREQ(lStored->mDescription.Buffer(), "second");
  EXPECT_FALSE(lStored->mSelect);
  EXPECT_EQ(lScene->GetTakeInfo(KString("walk")), nullptr);
}

TEST_F(KFbxSceneTest, NodesByAttributeType) {
  KFbxScene* lScene = NewScene();
  KFbxNode* lRoot = lScene->GetRootNode();
  lRoot->SetNodeAttribute(TestAttribute::Make(mManager, "root light", 9));
  KFbxNode* lA = NewNodeWith("a", 4);
  KFbxNode* lB = NewNodeWith("b", 9);
  KFbxNode* lA1 = NewNodeWith("a1", 9);
  KFbxNode* lTwice = NewNodeWith("twice", 9);
  // Two matching attributes on one node test that the result lists nodes, not attributes: "twice"
  // must appear once.
  lTwice->AddNodeAttribute(TestAttribute::Make(mManager, "second light", 9));
  // Joined the scene in the order b, a, a1, twice; the hierarchy is
  // root(a(a1), b, twice).
  lRoot->AddChild(lB);
  lRoot->AddChild(lA);
  lA->AddChild(lA1);
  lRoot->AddChild(lTwice);
  // Taking a node out and adding it again moves it to the end of root's children but keeps its
  // place in the scene's source list. This is what makes the two orders differ: the children go
  // from b, a, twice to a, b, twice.
  lRoot->RemoveChild(lB);
  lRoot->AddChild(lB);
  lRoot->RemoveChild(lTwice);
  lRoot->AddChild(lTwice);

  KTypedArray<KFbxNode*> lNodes;
  lNodes.Add(lA);
  // With true the nodes come in hierarchy order from the root, parents before children: a1 is
  // reached through "a" and so precedes b. The entry added beforehand is dropped.
  lScene->FillNodeArrayByAttributeType(lNodes, 9, true);
  EXPECT_EQ(Names(lNodes), (std::vector<std::string>{"RootNode", "a1", "b", "twice"}));
  // With false the scene's source order is used, where b joined before a1.
  lScene->FillNodeArrayByAttributeType(lNodes, 9, false);
  EXPECT_EQ(Names(lNodes), (std::vector<std::string>{"RootNode", "b", "a1", "twice"}));
  lScene->FillNodeArrayByAttributeType(lNodes, 4, true);
  EXPECT_EQ(Names(lNodes), (std::vector<std::string>{"a"}));
  // The switcher node isn't a child of the root, so the hierarchy walk can't reach it, while the
  // pass over the scene's sources below finds it.
  lScene->FillNodeArrayByAttributeType(lNodes, 8, true);
  EXPECT_TRUE(Names(lNodes).empty());
  lScene->FillNodeArrayByAttributeType(lNodes, 8, false);
  EXPECT_EQ(Names(lNodes), (std::vector<std::string>{"Camera Switcher"}));

  // Raw connections can give a node two parents or close a loop: each node
  // is still listed once and the walk ends.
  lB->ConnectSrcObject(lA1);
  // This closes the loop a, a1, a, and the line before gave a1 a second parent in b. The result
  // must equal the earlier one, with a1 listed where it is first met.
  lA1->ConnectSrcObject(lA);
  lScene->FillNodeArrayByAttributeType(lNodes, 9, true);
  EXPECT_EQ(Names(lNodes), (std::vector<std::string>{"RootNode", "a1", "b", "twice"}));
}

TEST_F(KFbxSceneTest, ClearRestoresTheConstructedState) {
  KFbxScene* lScene = NewScene();
  KFbxNode* lRoot = lScene->GetRootNode();
  KFbxNode* lSwitcherNode = lScene->GetCameraSwitcherNode();
  KFbxNodeAttribute* lSwitcher = lSwitcherNode->GetNodeAttribute();
  KFbxGlobalSettings* lOldSettings = lScene->GetGlobalSettings();
  ASSERT_NE(lOldSettings, nullptr);
  // Marks the old settings object: its memory may serve the new one.
  lOldSettings->SetUserTag(7);
  // A new switcher curve reads 1, whereas Clear leaves 0, as checked further down. The two values
  // differ, so don't merge them into one expectation.
  ASSERT_EQ(DefaultCameraIndex(lSwitcherNode), 1);

  KFbxNode* lChild = NewNodeWith("child", 4);
  lRoot->AddChild(lChild);
  lChild->AddChild(NewNode("grandchild"));
  // Belongs to the manager but joins no scene, so it shows that Clear destroys the scene's objects
  // and not everything the manager has.
  KFbxNode* lDetached = NewNode("detached");
  lRoot->AddTakeNode("Walk");
  lSwitcherNode->AddTakeNode("Walk");
  lSwitcherNode->SetName("Renamed");
  lSwitcherNode->SetVisibility(true);
  lSwitcherNode->SetShadingMode(3);
  lSwitcherNode->GetDefaultTakeNode()->GetKFCurve("Camera Index", nullptr, nullptr)->SetValue(4.0f);
  lRoot->SetName("MyRoot");
  lScene->SetCurrentTake("Walk");
  KFbxTakeInfo lInfo;
  lInfo.mName = "Walk";
  lScene->SetTakeInfo(lInfo);
  lScene->SetSceneInfo(KFbxSceneInfo::Create(mManager, "info"));
  lScene->GetGlobalLightSettings().SetFogEnable(true);
  lScene->GetGlobalTimeSettings().SetTimeMode(3);
  lScene->GetGlobalCameraSettings().SetDefaultViewingMode(2);
  // Taken after all the setup and right before Clear, so that the difference afterwards counts
  // only what Clear destroys and creates.
  const int lManagerObjects = mManager->GetSrcObjectCount();

  lScene->Clear();

  // The root keeps the name it was given, while the switcher node gets its standard name back. The
  // unnamed third entry is the switcher attribute.
  EXPECT_EQ(SourceNames(lScene), (std::vector<std::string>{"MyRoot", "Camera Switcher", "",
                                                           "GlobalSettings"}));
  // Root, switcher node and switcher attribute are kept and reset, so pointers to them stay valid
  // across Clear. A pointer to the settings doesn't, because that object is replaced.
  EXPECT_EQ(lScene->GetRootNode(), lRoot);
  EXPECT_EQ(lScene->GetCameraSwitcherNode(), lSwitcherNode);
  EXPECT_EQ(lSwitcherNode->GetNodeAttribute(), lSwitcher);
  EXPECT_EQ(lScene->GetSrcObject(KFbxClassId(), 2), lSwitcher);
  EXPECT_EQ(lRoot->GetChildCount(), 0);
  EXPECT_EQ(lRoot->GetTakeNodeCount(), 1);
  EXPECT_EQ(lSwitcherNode->GetTakeNodeCount(), 1);
  EXPECT_FALSE(lSwitcherNode->GetVisibility());
  EXPECT_EQ(lSwitcherNode->GetShadingMode(), 1);
  EXPECT_EQ(DefaultCameraIndex(lSwitcherNode), 0);
  KFbxGlobalSettings* lNewSettings = lScene->GetGlobalSettings();
  ASSERT_NE(lNewSettings, nullptr);
  EXPECT_EQ(lNewSettings->GetUserTag(), 0);
  EXPECT_EQ(lScene->GetSceneInfo(), nullptr);
  EXPECT_STREQ(lScene->GetCurrentTakeName(), "");
  EXPECT_EQ(lScene->GetTakeInfoCount(), 0);
  EXPECT_FALSE(lScene->GetGlobalLightSettings().GetFogEnable());
  EXPECT_EQ(lScene->GetGlobalTimeSettings().GetTimeMode(), 6);
  EXPECT_EQ(lScene->GetGlobalCameraSettings().GetDefaultViewingMode(), 0);
  // Child, its attribute, grandchild, old settings and scene information
  // are gone, a new settings object came; the detached node lives.
  EXPECT_EQ(mManager->GetSrcObjectCount(), lManagerObjects - 5 + 1);
  EXPECT_EQ(mManager->FindNode("detached"), lDetached);
  EXPECT_EQ(mManager->FindNode("child"), nullptr);

  // Clearing again changes nothing.
  lScene->Clear();
  EXPECT_EQ(lScene->GetSrcObjectCount(), 4);
}

TEST_F(KFbxSceneTest, DestroyingTheSceneDestroysItsObjects) {
  // The recursive flag must make no difference here: the scene destroys its objects with either
  // value.
  for (bool lRecursive : {false, true}) {
    SCOPED_TRACE(lRecursive);
    // Taken before the scene exists, so it also excludes the producer camera nodes, which the
    // manager owns but which must go with the scene.
    const int lBefore = mManager->GetSrcObjectCount();
    KFbxScene* lScene = NewScene();
    KFbxNode* lChild = NewNodeWith("child", 4);
    lScene->GetRootNode()->AddChild(lChild);
    lChild->AddChild(NewNode("grandchild"));
    KFbxNode* lLeaving = NewNode("leaving");
    lScene->GetRootNode()->AddChild(lLeaving);
    lScene->GetRootNode()->RemoveChild(lLeaving);
    // RemoveChild only cuts the tie to the parent; the node remains a source of the scene and
    // would be destroyed with it. Disconnecting it is what lets it survive.
    lScene->DisconnectSrcObject(lLeaving);
    lScene->SetSceneInfo(KFbxSceneInfo::Create(mManager, "info"));

    lScene->Destroy(lRecursive, false);
    // Only the node that left survives.
    EXPECT_EQ(mManager->GetSrcObjectCount(), lBefore + 1);
    EXPECT_EQ(mManager->FindNode("leaving"), lLeaving);
    EXPECT_EQ(mManager->FindNode("Producer Top"), nullptr);
    // Removed by hand so that the second pass can't find a namesake left over from the first.
    lLeaving->Destroy();
  }
}

TEST_F(KFbxSceneTest, SceneInformationAndCameraSwitcherNodeReplacement) {
  KFbxScene* lScene = NewScene();
  KFbxSceneInfo* lFirst = KFbxSceneInfo::Create(mManager, "first");
  KFbxSceneInfo* lSecond = KFbxSceneInfo::Create(mManager, "second");
  lScene->SetSceneInfo(lFirst);
  // Setting the same object again must not destroy it, though replacing it with another does. Both
  // objects are therefore still counted here, and one remains after the next call.
  lScene->SetSceneInfo(lFirst);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 2);
  lScene->SetSceneInfo(lSecond);
  EXPECT_EQ(lScene->GetSceneInfo(), lSecond);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 1);
  lScene->SetSceneInfo(nullptr);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 0);

  KFbxNode* lNewSwitcherNode = NewNode("read switcher");
  lScene->SetCameraSwitcherNode(lNewSwitcherNode);
  EXPECT_EQ(lScene->GetCameraSwitcherNode(), lNewSwitcherNode);
  EXPECT_EQ(mManager->FindNode("Camera Switcher"), nullptr);
  // The setter destroys the old node but doesn't connect the new one to the scene. The caller has
  // to do that, as the next line does.
  EXPECT_FALSE(lScene->IsConnectedSrcObject(lNewSwitcherNode));
  lScene->ConnectSrcObject(lNewSwitcherNode);
  lScene->Clear();
  EXPECT_STREQ(lNewSwitcherNode->GetName(), "Camera Switcher");
}

TEST_F(KFbxSceneTest, DefaultCameraRules) {
  KFbxScene* lScene = NewScene();
  KFbxGlobalCameraSettings& lCameras = lScene->GetGlobalCameraSettings();
  EXPECT_FALSE(lCameras.SetDefaultCamera(nullptr));
  EXPECT_EQ(lCameras.GetLastErrorID(), 0);
  EXPECT_STREQ(lCameras.GetLastErrorString(), "Null parameter.");
  EXPECT_TRUE(lCameras.SetDefaultCamera("Producer Left"));
  EXPECT_STREQ(lCameras.GetDefaultCamera(), "Producer Left");
  EXPECT_TRUE(lCameras.SetDefaultCamera("Camera Switcher"));
  EXPECT_FALSE(lCameras.SetDefaultCamera("producer top"));
  EXPECT_EQ(lCameras.GetLastErrorID(), 1);
  EXPECT_STREQ(lCameras.GetLastErrorString(), "Unknown camera name.");
  // A refused name leaves the previous default camera in place.
  EXPECT_STREQ(lCameras.GetDefaultCamera(), "Camera Switcher");
  EXPECT_FALSE(lCameras.SetDefaultCamera("shot cam"));
  lScene->GetRootNode()->AddChild(NewNode("shot cam"));
  // The same name was refused two lines earlier. It is accepted once a node so named is in the
  // scene, even though that node has no camera attribute.
  EXPECT_TRUE(lCameras.SetDefaultCamera("shot cam"));
  KFbxNode* lLower = NewNode("producer top");
  // A direct connection is enough: the name is looked up among the scene's nodes, whether or not
  // they hang below the root.
  lScene->ConnectSrcObject(lLower);
  EXPECT_TRUE(lCameras.SetDefaultCamera("producer top"));

  EXPECT_FALSE(lCameras.CopyProducerCamera(KString(""), lCameras.GetCameraProducerTop()));
  EXPECT_FALSE(lCameras.CopyProducerCamera(KString("Producer Top"), nullptr));
  EXPECT_FALSE(lCameras.CopyProducerCamera(KString("Other"), nullptr));
  lCameras.RestoreDefaultSettings();
  EXPECT_STREQ(lCameras.GetDefaultCamera(), "Producer Perspective");
  for (int i = 0; i < KFbxGlobalCameraSettings::eProducerCount; ++i) {
    ASSERT_NE(lCameras.GetNode(i), nullptr);
    EXPECT_STREQ(lCameras.GetNode(i)->GetName(), KFbxGlobalCameraSettings::GetProducerName(i));
    EXPECT_FALSE(lCameras.GetNode(i)->GetVisibility());
  }
  // Indices from eProducerCount on give null, and 7 lies past the last producer.
  EXPECT_EQ(lCameras.GetNode(7), nullptr);
}

// The loader's walk over a hand-built scene, with nothing registered by
// the test but the stand-ins of classes of later work.
TEST_F(KFbxSceneTest, TheDemoRoad) {
  // This test makes its own manager instead of using the fixture's, and so has to destroy it at
  // the end. That also takes the scene and nodes made with it.
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  ASSERT_NE(lScene, nullptr);
  KFbxNode* lRoot = lScene->GetRootNode();
  ASSERT_NE(lRoot, nullptr);
  const char* const lNames[] = {"building", "street", "lamp"};
  const int lTypes[] = {4, 4, 9};
  for (int i = 0; i < 3; ++i) {
    KFbxNode* lNode = KFbxNode::Create(lManager, lNames[i]);
    ASSERT_NE(lNode, nullptr);
    lNode->SetNodeAttribute(TestAttribute::Make(lManager, lNames[i], lTypes[i]));
    if (lTypes[i] == 4) {
      KFbxObject* lMaterial =
          lManager->CreateClass(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), lNames[i]);
      KFbxObject* lTexture = lManager->CreateClass(GetFbxBuiltInClassId(eFbxClassTexture), lNames[i]);
      // Material and texture are tied to the node before it is in the scene. They enter the
      // scene's lists when AddChild brings the node in, which the counts of 2 at the end confirm.
      ASSERT_TRUE(lNode->ConnectSrcObject(lMaterial));
      ASSERT_TRUE(lNode->ConnectSrcObject(lTexture));
    }
    ASSERT_TRUE(lRoot->AddChild(lNode));
  }
  std::vector<std::string> lMeshes;
  for (int i = 0; i < lRoot->GetChildCount(); ++i) {
    KFbxNode* lChild = static_cast<KFbxNode*>(lRoot->GetSrcNode(i));
    KFbxNodeAttribute* lAttribute = lChild->GetNodeAttribute();
    // A node may have no attribute, so that is tested before the type is read. "lamp" has type 9
    // and is skipped, which leaves the two nodes of type 4.
    if (!lAttribute || lAttribute->GetAttributeType() != 4) continue;
    lMeshes.push_back(lChild->GetName());
    EXPECT_EQ(lChild->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial)), 1);
    EXPECT_EQ(lChild->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassTexture)), 1);
  }
  EXPECT_EQ(lMeshes, (std::vector<std::string>{"building", "street"}));
  EXPECT_EQ(lScene->GetMaterialCount(), 2);
  EXPECT_EQ(lScene->GetTextureCount(), 2);
  lManager->Destroy();
}

}  // namespace
