// The producer cameras of a scene's camera settings: made on first need, yet
// seen by every query of the manager as if they had been made with the
// scene; and destroyed once, whoever destroys them first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/engine/kobjectlist.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene_test_util.h"

namespace zevude_2006_11_1 {
namespace {

// The cameras without a name (as producer cameras are) made, counted
// through the camera class's create function.
int gCamerasMade = 0;
// The create function that was registered before the test. SetUp fills it before CountingCamera is
// installed, because CountingCamera calls through it.
kFbxPlugCreateFunction gCameraCreate = nullptr;
// Counts a call only when the name is given and empty, then makes the camera as usual. Cameras the
// tests make under names such as "copied" or "read" therefore leave the count alone.
KFbxPlug* CountingCamera(KZevUdeManager* pManager, const char* pName) {
  if (pName && !*pName) ++gCamerasMade;
  return gCameraCreate(pManager, pName);
}

// Puts the counting function into the class registry for the length of one test. The registry
// calls take no manager, so the count covers the fixture's manager and those a test creates
// itself, and a test using several has to reset the count between them.
class ProducerCameras : public test::SceneTest {
 protected:
  void SetUp() override {
    test::SceneTest::SetUp();
    gCameraCreate = GetFbxClassCreateFunction(eFbxClassCamera);
    ASSERT_NE(gCameraCreate, nullptr);
    SetFbxClassCreateFunction(eFbxClassCamera, &CountingCamera);
    // Reset after the base set-up, so whatever that made is not counted.
    gCamerasMade = 0;
  }
  void TearDown() override {
    // The base goes first, so the counting function is still registered while the manager is torn
    // down; the earlier function is put back last, for the tests that follow.
    test::SceneTest::TearDown();
    SetFbxClassCreateFunction(eFbxClassCamera, gCameraCreate);
  }
};

// Everything the manager lists, in order (class and name), then its nodes.
std::vector<std::string> Listing(KZevUdeManager& pManager) {
  std::vector<std::string> lOut;
  // Asking for the count is itself a query that could see the producer cameras, so calling Listing
  // makes them if they are still waiting.
  for (int i = 0; i < pManager.GetSrcObjectCount(); ++i) {
    // A default-constructed class id matches objects of every class.
    KFbxObject* lObject = pManager.GetSrcObject(KFbxClassId(), i);
    lOut.push_back(std::string(lObject->GetRuntimeClassId().GetName()) + " " + lObject->GetName());
  }
  // Separates the two parts, so an object moving from one to the other cannot leave the combined
  // listing unchanged.
  lOut.push_back("--");
  for (int i = 0; i < pManager.GetSrcObjectCount(KFbxNode::ClassId); ++i) {
    lOut.push_back(pManager.GetSrcObject(KFbxNode::ClassId, i)->GetName());
  }
  return lOut;
}

// Objects made and destroyed around a new scene; with pAsk the producer
// cameras are asked for right after the scene is made.
void Script(KZevUdeManager& pManager, bool pAsk) {
  KFbxScene* lScene = KFbxScene::Create(&pManager, "scene");
  ASSERT_NE(lScene, nullptr);
  if (pAsk) {
    ASSERT_NE(lScene->GetGlobalCameraSettings().GetNodeProducerTop(), nullptr);
  }
  // Counting scenes does not need the cameras, so this line leaves them unmade when pAsk is false.
  EXPECT_EQ(pManager.GetSrcObjectCount(KFbxScene::ClassId), 1);
  KFbxNode* lLater = KFbxNode::Create(&pManager, "later");
  lScene->GetRootNode()->AddChild(lLater);
  // The object made right after the producers' place goes.
  lScene->GetGlobalSettings()->Destroy();
  KFbxNode::Create(&pManager, "last");
  // Restoring defaults and choosing a default camera by name work without the camera objects; the
  // count of 0 checked after the second run depends on it.
  lScene->GetGlobalCameraSettings().RestoreDefaultSettings();
  EXPECT_TRUE(lScene->GetGlobalCameraSettings().SetDefaultCamera("Producer Top"));
}

TEST_F(ProducerCameras, MadeOnFirstNeedInThePlaceTheyWouldHaveHad) {
  // Two managers run the same script, one asking for the cameras early and one not at all, so
  // their listings can be compared line by line.
  KZevUdeManager* lAsked = CreateKZevUdeManager();
  ASSERT_NE(lAsked, nullptr);
  Script(*lAsked, true);
  EXPECT_EQ(gCamerasMade, 7);
  gCamerasMade = 0;
  Script(*mManager, false);
  EXPECT_EQ(gCamerasMade, 0);
  // The script left the cameras unmade; this listing is the first need and makes all seven, which
  // have to appear where an early request would have put them.
  const std::vector<std::string> lListing = Listing(*mManager);
  EXPECT_EQ(gCamerasMade, 7);
  EXPECT_EQ(lListing, Listing(*lAsked));
  // Guards the fixed indices below, the highest of which is 18.
  ASSERT_GT(lListing.size(), 18u);
  // The class name is followed by a space and an empty name. Seven cameras from index 3 put the
  // first producer node at 10, and seven nodes put the scene at 17.
  EXPECT_EQ(lListing[3], "KFbxCamera ");
  EXPECT_EQ(lListing[10], "KFbxNode Producer Perspective");
  EXPECT_EQ(lListing[17], "KFbxScene scene");
  EXPECT_EQ(lListing[18], "KFbxNode later");
  lAsked->Destroy();
}

TEST_F(ProducerCameras, QueriesThatCouldSeeThemMakeThemAndNoOtherDoes) {
  // A query to run on a fresh scene, and whether it has to bring the cameras into being.
  struct Case {
    const char* mName;
    std::function<void(KZevUdeManager&, KFbxScene&)> mQuery;
    bool mMakes;
  };
  // Builds a query that counts one class. The class is captured by value because the returned
  // function outlives this call's parameter.
  auto lCount = [](EFbxBuiltInClass pClass) {
    return [pClass](KZevUdeManager& pManager, KFbxScene&) {
      pManager.GetSrcObjectCount(GetFbxBuiltInClassId(pClass));
    };
  };
  const Case lCases[] = {
      {"count of every object", [](KZevUdeManager& pManager,
                                   KFbxScene&) { pManager.GetSrcObjectCount(); }, true},
      {"count of plugs", lCount(eFbxClassPlug), true},
      {"count of take-node containers", lCount(eFbxClassTakeNodeContainer), true},
      {"count of nodes", lCount(eFbxClassNode), true},
      {"count of node attributes", lCount(eFbxClassNodeAttribute), true},
      {"count of cameras", lCount(eFbxClassCamera), true},
      {"a camera by index", [](KZevUdeManager& pManager,
                               KFbxScene&) { pManager.GetSrcObject(KFbxCamera::ClassId, 0); }, true},
      {"a node by name", [](KZevUdeManager& pManager,
                            KFbxScene&) { EXPECT_NE(pManager.FindNode("Producer Left"), nullptr); },
       true},
      {"the object list", [](KZevUdeManager& pManager,
                             KFbxScene&) { pManager.GetObjectList()->GetSrcCount(); }, true},
      {"a camera of the settings", [](KZevUdeManager&,
                                      KFbxScene& pScene) {
         EXPECT_NE(pScene.GetGlobalCameraSettings().GetCameraProducerBack(), nullptr);
       }, true},
      {"a copy into a producer", [](KZevUdeManager& pManager, KFbxScene& pScene) {
         // The source camera has a name, so it does not add to the count; the seven counted are
         // the producers that the copy needs as targets.
         KFbxCamera* lCamera = KFbxCamera::Create(&pManager, "copied");
         EXPECT_TRUE(pScene.GetGlobalCameraSettings().CopyProducerCamera(KString("Producer Front"),
                                                                          lCamera));
         lCamera->Destroy();
       }, true},
      {"count of scenes", lCount(eFbxClassScene), false},
      {"count of meshes", lCount(eFbxClassMesh), false},
      {"count of global settings", lCount(eFbxClassGlobalSettings), false},
      {"a material by name", [](KZevUdeManager& pManager,
                                KFbxScene&) { pManager.FindSurfaceMaterial("Producer Top"); }, false},
      {"the settings' defaults", [](KZevUdeManager&, KFbxScene& pScene) {
         pScene.GetGlobalCameraSettings().RestoreDefaultSettings();
         pScene.GetGlobalCameraSettings().SetDefaultViewingMode(1);
         // The default camera is kept as a name, so a producer can be chosen and read back before
         // it exists.
         EXPECT_TRUE(pScene.GetGlobalCameraSettings().SetDefaultCamera("Producer Back"));
         EXPECT_STREQ(pScene.GetGlobalCameraSettings().GetDefaultCamera(), "Producer Back");
       }, false},
      {"the scene's sources", [](KZevUdeManager&, KFbxScene& pScene) {
         // A scene's own sources do not include the producers, so neither counting them nor
         // searching the scene by name makes any.
         EXPECT_EQ(pScene.GetSrcObjectCount(), 4);
         EXPECT_EQ(pScene.FindNodeByName(KString("Producer Top")), nullptr);
       }, false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_NE(lScene, nullptr);
    // Reset after the scene is made, so the number checked below comes from the query alone.
    gCamerasMade = 0;
    lCase.mQuery(*mManager, *lScene);
    EXPECT_EQ(gCamerasMade, lCase.mMakes ? 7 : 0);
    lScene->Destroy();
    // Gone with their scene, made or not.
    EXPECT_EQ(mManager->FindNode("Producer Top"), nullptr);
    // Checked again after the scene has gone: neither destroying it nor the search by name may
    // have made cameras that were still waiting.
    EXPECT_EQ(gCamerasMade, lCase.mMakes ? 7 : 0);
  }
}

TEST_F(ProducerCameras, AManagerDestroyedWithItsScenesMakesNone) {
  ASSERT_NE(KFbxScene::Create(mManager, "first"), nullptr);
  ASSERT_NE(KFbxScene::Create(mManager, "second"), nullptr);
  mManager->Destroy();
  // The manager was destroyed by the test itself, so the fixture must not be left with a pointer
  // to it when TearDown runs.
  mManager = nullptr;
  EXPECT_EQ(gCamerasMade, 0);
}

// Destroys, first to last, every object of pClass the manager holds.
void DestroyEvery(KZevUdeManager& pManager, const KFbxClassId& pClass) {
  while (pManager.GetSrcObjectCount(pClass) > 0) pManager.GetSrcObject(pClass, 0)->Destroy();
}

TEST_F(ProducerCameras, DestroyedByOthersTheyAreForgottenNotDestroyedAgain) {
  // Every node attribute of the manager goes, producer cameras among them;
  // then the scene.
  KFbxScene* lScene = KFbxScene::Create(mManager, "attributes");
  ASSERT_NE(lScene, nullptr);
  KFbxGlobalCameraSettings& lSettings = lScene->GetGlobalCameraSettings();
  // The loop's first count already makes the seven cameras, and then they are destroyed one after
  // another.
  DestroyEvery(*mManager, KFbxNodeAttribute::ClassId);
  EXPECT_EQ(gCamerasMade, 7);
  EXPECT_EQ(lSettings.GetCameraProducerTop(), nullptr);
  // The node outlives its camera and simply carries no attribute, while the settings return null
  // for the camera.
  ASSERT_NE(lSettings.GetNodeProducerTop(), nullptr);
  EXPECT_EQ(lSettings.GetNodeProducerTop()->GetNodeAttribute(), nullptr);
  KFbxCamera* lSource = KFbxCamera::Create(mManager, "source");
  // The target camera is gone and is not made a second time, so the copy reports false.
  EXPECT_FALSE(lSettings.CopyProducerCamera(KString("Producer Top"), lSource));
  lSource->Destroy();
  lScene->Destroy();
  EXPECT_EQ(mManager->FindNode("Producer Top"), nullptr);

  // Every node goes (the producers' and the scene's), then the scene.
  lScene = KFbxScene::Create(mManager, "nodes");
  ASSERT_NE(lScene, nullptr);
  DestroyEvery(*mManager, KFbxNode::ClassId);
  // Destroying a producer's node takes its camera along, so the settings have to forget both.
  EXPECT_EQ(lScene->GetGlobalCameraSettings().GetNodeProducerLeft(), nullptr);
  EXPECT_EQ(lScene->GetGlobalCameraSettings().GetCameraProducerLeft(), nullptr);
  lScene->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNodeAttribute::ClassId), 0);

  // A producer camera carried by another node goes with the settings, the
  // other node stays; one that node destroys is forgotten.
  lScene = KFbxScene::Create(mManager, "moved");
  ASSERT_NE(lScene, nullptr);
  KFbxNode* lHolder = KFbxNode::Create(mManager, "holder");
  KFbxCamera* lFront = lScene->GetGlobalCameraSettings().GetCameraProducerFront();
  ASSERT_NE(lFront, nullptr);
  // The camera now hangs on the holder, but it still belongs to the settings: when the scene goes,
  // the holder is left with no attribute.
  lHolder->SetNodeAttribute(lFront);
  EXPECT_EQ(lHolder->GetNodeAttribute(), lFront);
  KFbxNode* lSecondHolder = KFbxNode::Create(mManager, "second holder");
  lSecondHolder->SetNodeAttribute(lScene->GetGlobalCameraSettings().GetCameraProducerBack());
  // Here the node goes first and takes the back camera with it, so the settings have to drop their
  // pointer before the scene is destroyed.
  lSecondHolder->Destroy();
  EXPECT_EQ(lScene->GetGlobalCameraSettings().GetCameraProducerBack(), nullptr);
  lScene->Destroy();
  EXPECT_EQ(lHolder->GetNodeAttribute(), nullptr);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNodeAttribute::ClassId), 0);
  // The one node left is the holder; the scene's own nodes and the producers' nodes have gone.
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNode::ClassId), 1);
}

TEST_F(ProducerCameras, DestroyedThroughTheSettingsThenTheSceneOrTheManagerGoes) {
  // What the caller destroys of what the settings hand out, and what goes
  // next: each object is destroyed once (the sanitizers see a second time).
  struct Case {
    const char* mName;
    bool mCamera;
    bool mNode;
    bool mSceneGoesFirst;
  };
  const Case lCases[] = {
      {"camera, then the scene", true, false, true},
      {"node, then the scene", false, true, true},
      {"camera and node, then the scene", true, true, true},
      {"camera, then the manager", true, false, false},
      {"node, then the manager", false, true, false},
      {"camera and node, then the manager", true, true, false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    // Each case has its own manager, since destroying it is part of what is tested.
    KZevUdeManager* lManager = CreateKZevUdeManager();
    ASSERT_NE(lManager, nullptr);
    KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
    ASSERT_NE(lScene, nullptr);
    // This reference belongs to the scene and is not used once the scene has been destroyed below.
    KFbxGlobalCameraSettings& lSettings = lScene->GetGlobalCameraSettings();
    // The camera comes before the node because destroying the node would take the camera with it,
    // and then there would be nothing left to destroy here.
    if (lCase.mCamera) {
      ASSERT_NE(lSettings.GetCameraProducerTop(), nullptr);
      lSettings.GetCameraProducerTop()->Destroy();
      EXPECT_EQ(lSettings.GetCameraProducerTop(), nullptr);
      ASSERT_NE(lSettings.GetNodeProducerTop(), nullptr);
      EXPECT_EQ(lSettings.GetNodeProducerTop()->GetNodeAttribute(), nullptr);
    }
    if (lCase.mNode) {
      ASSERT_NE(lSettings.GetNodeProducerTop(), nullptr);
      lSettings.GetNodeProducerTop()->Destroy();
      EXPECT_EQ(lSettings.GetNodeProducerTop(), nullptr);
      // The name must be gone from the manager as well: a search by name does not bring a
      // destroyed producer back.
      EXPECT_EQ(lManager->FindNode("Producer Top"), nullptr);
    }
    // The others stay, and so do the settings' other services.
    EXPECT_NE(lSettings.GetCameraProducerFront(), nullptr);
    EXPECT_NE(lSettings.GetNodeProducerFront(), nullptr);
    lSettings.RestoreDefaultSettings();
    EXPECT_TRUE(lSettings.SetDefaultCamera("Producer Front"));
    // With the scene destroyed first, no attribute or node may be left over. Otherwise the manager
    // below destroys the scene together with whatever remains.
    if (lCase.mSceneGoesFirst) {
      lScene->Destroy();
      EXPECT_EQ(lManager->GetSrcObjectCount(KFbxNodeAttribute::ClassId), 0);
      EXPECT_EQ(lManager->GetSrcObjectCount(KFbxNode::ClassId), 0);
    }
    lManager->Destroy();
  }
}

// What a producer camera shows of its defaults, and what the cases below
// change.
struct CameraState {
  double mFieldOfView;
  double mNearPlane;
  double mFarPlane;
  double mAspectW;
  double mPositionY;
  double mUpZ;
  int mProjection;
  // Exact comparison of doubles is enough, as the values on both sides are set and not calculated
  // in different ways.
  bool operator==(const CameraState& pOther) const {
    return mFieldOfView == pOther.mFieldOfView && mNearPlane == pOther.mNearPlane &&
           mFarPlane == pOther.mFarPlane && mAspectW == pOther.mAspectW &&
           mPositionY == pOther.mPositionY && mUpZ == pOther.mUpZ &&
           mProjection == pOther.mProjection;
  }
};

// The initialisers are matched to the fields by position, so a new field needs its value at the
// same place here. Index 1 of the position is Y, and index 2 of the up vector is Z.
CameraState StateOf(const KFbxCamera& pCamera) {
  return {pCamera.GetDefaultFieldOfView(), pCamera.GetNearPlane(), pCamera.GetFarPlane(),
          pCamera.GetAspectW(),            pCamera.GetPosition()[1], pCamera.GetUpVector()[2],
          static_cast<int>(pCamera.GetCameraProjectionType())};
}

// Sets every value that CameraState holds, so a restore that leaves one of them out shows up in
// the comparison.
void ChangeCamera(KFbxCamera& pCamera) {
  pCamera.SetDefaultFieldOfView(75.0);
  pCamera.SetFarPlane(500.0);
  pCamera.SetNearPlane(50.0);
  pCamera.SetAspect(KFbxCamera::eFIXED_RESOLUTION, 640.0, 480.0);
  pCamera.SetPosition(KgeTVector(1.0, 2.0, 3.0, 1.0));
  pCamera.SetUpVector(KgeTVector(0.0, 0.0, 1.0, 1.0));
  pCamera.SetCameraProjectionType(KFbxCamera::ePERSPECTIVE);
}

// A model of a read, as a reader leaves it: a node named pName carrying a
// changed camera, both sources of the scene.
KFbxNode* ReadModel(KZevUdeManager& pManager, KFbxScene& pScene, const char* pName,
                    double pFarPlane) {
  KFbxNode* lNode = KFbxNode::Create(&pManager, pName);
  KFbxCamera* lCamera = KFbxCamera::Create(&pManager, "read");
  // Gives null when either object could not be made; callers check for it before using the model.
  if (!lNode || !lCamera) return nullptr;
  lNode->SetNodeAttribute(lCamera);
  pScene.ConnectSrcObject(lNode);
  pScene.ConnectSrcObject(lCamera);
  ChangeCamera(*lCamera);
  // Replaces the 500.0 set by ChangeCamera, so models that share a name can be told apart by their
  // far plane.
  lCamera->SetFarPlane(pFarPlane);
  return lNode;
}

TEST_F(ProducerCameras, ACopyThatWaitsEndsAsACopyMadeAtOnce) {
  // Each case reads models into a scene and lets them go, then does what
  // comes next: once with the copies made at once and the models destroyed,
  // once with the copies waiting and the models adopted. The top camera
  // and everything the manager lists end the same; the cameras are made
  // only when something needs them.
  struct Case {
    const char* mName;
    std::vector<double> mModels;  // far planes of "Producer Top" models, read in turn
    bool mChild;                  // the last model has a child node: not adopted
    // Takes the scene pointer by reference so that the case which destroys the scene can set it to
    // null, which the loop tests before using the scene again.
    std::function<void(KZevUdeManager&, KFbxScene*&)> mNext;
    bool mMakes;
  };
  auto lAskTop = [](KZevUdeManager&, KFbxScene*& pScene) {
    EXPECT_NE(pScene->GetGlobalCameraSettings().GetCameraProducerTop(), nullptr);
  };
  const Case lCases[] = {
      {"the camera asked for", {500.0}, false, lAskTop, true},
      {"nodes counted through the manager", {500.0}, false,
       [](KZevUdeManager& pManager, KFbxScene*&) { pManager.GetSrcObjectCount(KFbxNode::ClassId); },
       true},
      {"the defaults restored", {500.0}, false,
       [](KZevUdeManager&, KFbxScene*& pScene) {
         pScene->GetGlobalCameraSettings().RestoreDefaultSettings();
       },
       false},
      {"the scene cleared", {500.0}, false,
       [](KZevUdeManager&, KFbxScene*& pScene) { pScene->Clear(); }, false},
      {"a copy made at once after it", {500.0}, false,
       [](KZevUdeManager& pManager, KFbxScene*& pScene) {
         KFbxCamera* lOther = KFbxCamera::Create(&pManager, "other");
         // Unlike the waiting copy's 500.0, so the state at the end shows which copy was applied
         // last.
         lOther->SetFarPlane(900.0);
         EXPECT_TRUE(pScene->GetGlobalCameraSettings().CopyProducerCamera(KString("Producer Top"),
                                                                          lOther));
         lOther->Destroy();
       },
       true},
      {"two models of one name", {500.0, 700.0}, false, lAskTop, true},
      {"a model with a child", {500.0}, true, lAskTop, true},
      {"the scene destroyed", {500.0}, false,
       [](KZevUdeManager&, KFbxScene*& pScene) {
         pScene->Destroy();
         // Tells the loop that there is no top camera left to read.
         pScene = nullptr;
       },
       false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    // Index 0 holds the run with immediate copies and index 1 the run with waiting copies; they
    // are compared after both have finished.
    std::vector<std::string> lListings[2];
    CameraState lStates[2] = {};
    for (int lWait = 0; lWait < 2; ++lWait) {
      SCOPED_TRACE(lWait ? "waiting" : "at once");
      KZevUdeManager* lManager = CreateKZevUdeManager();
      ASSERT_NE(lManager, nullptr);
      KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
      ASSERT_NE(lScene, nullptr);
      KFbxGlobalCameraSettings& lSettings = lScene->GetGlobalCameraSettings();
      gCamerasMade = 0;
      std::vector<KFbxNode*> lModels;
      for (double lFar : lCase.mModels) {
        KFbxNode* lModel = ReadModel(*lManager, *lScene, "Producer Top", lFar);
        ASSERT_NE(lModel, nullptr);
        lModels.push_back(lModel);
        if (lWait) {
          EXPECT_TRUE(lSettings.CopyProducerCameraLater(KString("Producer Top"), lModel));
        } else {
          EXPECT_TRUE(lSettings.CopyProducerCamera(KString("Producer Top"), lModel->GetCamera()));
        }
      }
      if (lCase.mChild) {
        KFbxNode* lChild = KFbxNode::Create(lManager, "child");
        lScene->ConnectSrcObject(lChild);
        lModels.back()->AddChild(lChild);
      }
      // An immediate copy needs its target, and the first one makes all seven cameras. A waiting
      // copy only notes the model and makes none.
      EXPECT_EQ(gCamerasMade, lWait ? 0 : 7);
      for (KFbxNode* lModel : lModels) {
        // Only the last model noted for a name is adopted, and only if it has no child. With far
        // planes 500 and 700, the first model is refused and destroyed and the second adopted. In
        // the immediate run the left side is false, so AdoptProducerModel is not called.
        const bool lAdopted = lWait && lSettings.AdoptProducerModel(lModel);
        EXPECT_EQ(lAdopted, lWait && lModel == lModels.back() && !lCase.mChild);
        // An adopted model now belongs to the settings and must not be destroyed here; a refused
        // one is still the caller's.
        if (!lAdopted) lModel->Destroy();
      }
      // In the child case the model could not be adopted, so its waiting copy has to be carried
      // out before the model disappears, and that makes the seven cameras.
      EXPECT_EQ(gCamerasMade, lWait && !lCase.mChild ? 0 : 7);
      // Adopted, a model is nowhere the scene or another object can see.
      EXPECT_EQ(lScene->GetSrcObjectCount(), lCase.mChild ? 5 : 4);
      lCase.mNext(*lManager, lScene);
      // Read before the top camera is asked for below, since that request would itself make the
      // cameras.
      EXPECT_EQ(gCamerasMade, lWait && !lCase.mChild && !lCase.mMakes ? 0 : 7);
      if (lScene) {
        ASSERT_NE(lScene->GetGlobalCameraSettings().GetCameraProducerTop(), nullptr);
        lStates[lWait] = StateOf(*lScene->GetGlobalCameraSettings().GetCameraProducerTop());
      }
      // Taken after the state has been read, so the cameras exist in both runs if there is still a
      // scene.
      lListings[lWait] = Listing(*lManager);
      lManager->Destroy();
    }
    // When the scene was destroyed neither state was filled in; both are still zero from their
    // initialisation and compare equal.
    EXPECT_TRUE(lStates[0] == lStates[1]);
    EXPECT_EQ(lListings[0], lListings[1]);
  }
  // A manager destroyed while a copy waits destroys the adopted model once,
  // and makes no camera for it.
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
  ASSERT_NE(lScene, nullptr);
  KFbxNode* lModel = ReadModel(*lManager, *lScene, "Producer Left", 500.0);
  ASSERT_NE(lModel, nullptr);
  EXPECT_TRUE(lScene->GetGlobalCameraSettings().CopyProducerCameraLater(KString("Producer Left"),
                                                                        lModel));
  EXPECT_TRUE(lScene->GetGlobalCameraSettings().AdoptProducerModel(lModel));
  // Reset just before the manager goes, so the zero checked below speaks for the destruction
  // alone.
  gCamerasMade = 0;
  lManager->Destroy();
  EXPECT_EQ(gCamerasMade, 0);
}

TEST_F(ProducerCameras, EveryChangedCameraGetsItsDefaultsBack) {
  // The defaults of the top camera, from a scene of its own.
  KFbxScene* lFresh = KFbxScene::Create(mManager, "fresh");
  ASSERT_NE(lFresh, nullptr);
  ASSERT_NE(lFresh->GetGlobalCameraSettings().GetCameraProducerTop(), nullptr);
  const CameraState lDefaults = StateOf(*lFresh->GetGlobalCameraSettings().GetCameraProducerTop());
  EXPECT_EQ(lDefaults.mNearPlane, 1.0);
  EXPECT_EQ(lDefaults.mPositionY, 4000.0);
  EXPECT_EQ(lDefaults.mUpZ, -1.0);

  // Carries the changed values for the case that copies into the producer; it is made once and
  // reused as the source for both kinds of restore.
  KFbxCamera* lOther = KFbxCamera::Create(mManager, "other");
  ASSERT_NE(lOther, nullptr);
  ChangeCamera(*lOther);
  // The ways a camera can come to differ from its defaults. Each is tried with both Clear and
  // RestoreDefaultSettings, eight runs in all, because a restore has to notice the change
  // whichever way it was made.
  enum Way { kHandedOut, kHeldAcrossAClear, kCopiedInto, kChangedByAReader };
  for (Way lWay : {kHandedOut, kHeldAcrossAClear, kCopiedInto, kChangedByAReader}) {
    for (bool lClear : {true, false}) {
      SCOPED_TRACE(testing::Message() << "way " << lWay << (lClear ? ", Clear" : ", Restore"));
      KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
      ASSERT_NE(lScene, nullptr);
      KFbxGlobalCameraSettings& lSettings = lScene->GetGlobalCameraSettings();
      // Captures by reference, so it follows the current lClear, lScene and lSettings; it is used
      // only inside this pass of the loop.
      const auto lRestore = [&] {
        if (lClear) {
          lScene->Clear();
        } else {
          lSettings.RestoreDefaultSettings();
        }
      };
      switch (lWay) {
        case kHandedOut:
          ChangeCamera(*lSettings.GetCameraProducerTop());
          break;
        // The pointer is taken before a restore and written through after it, with no further call
        // to the settings. The next restore must still reset the camera, so one restore cannot
        // mark a handed-out camera as unchanged for good.
        case kHeldAcrossAClear: {
          KFbxCamera* lHeld = lSettings.GetCameraProducerTop();
          lRestore();
          ChangeCamera(*lHeld);
          break;
        }
        case kCopiedInto:
          ASSERT_TRUE(lSettings.CopyProducerCamera(KString("Producer Top"), lOther));
          break;
        case kChangedByAReader:
          // Reaches the camera by index through the call meant for changing it, and not through
          // GetCameraProducerTop.
          ChangeCamera(*lSettings.GetCameraForChange(KFbxGlobalCameraSettings::eTop));
          break;
      }
      lRestore();
      // Reading the state asks for the camera again, so the restore that follows also covers a
      // camera handed out but not changed.
      EXPECT_TRUE(StateOf(*lSettings.GetCameraProducerTop()) == lDefaults);
      // Untouched since, it keeps them through the next one.
      lRestore();
      EXPECT_TRUE(StateOf(*lSettings.GetCameraProducerTop()) == lDefaults);
      lScene->Destroy();
    }
  }
  // Seven is the first index past the seven producers; it and -1 give null and not a camera.
  EXPECT_EQ(lFresh->GetGlobalCameraSettings().GetCameraForChange(7), nullptr);
  EXPECT_EQ(lFresh->GetGlobalCameraSettings().GetCameraForChange(-1), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
