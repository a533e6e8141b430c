/*
 * Builds, clears and tears down a scene and answers queries on its takes and nodes. Nodes and the
 * global settings hang on the scene as source connections, while the light, camera and time
 * settings and the take infos are plain heap objects that it deletes itself. CreateInstance runs
 * CreateKObject and then Init, which makes the fixed parts. Clear disconnects the root and camera
 * switcher, destroys the remaining sources and connects the kept ones again. Take functions go
 * through the take node containers, and node queries follow source connections.
 */
#include "scene/document/kfbxscene.h"

#include <new>
#include <unordered_set>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxSceneInternalTypeId = 0;

const bool gKFbxSceneRegistered = [] {
  RegisterPlugType(&KFbxScene_internal::ClassTypeInfo());
  return true;
}();

const char* const kSceneErrors[] = {"Take error.", "KFbx object is null.",
                                    "KFbx object is already owned by the Scene.",
                                    "KFbx object does not belong to the Scene."};

const char* const kRootNodeName = "RootNode";
const char* const kCameraSwitcherNodeName = "Camera Switcher";
const char* const kGlobalSettingsName = "GlobalSettings";

// Removes every take of pContainer but the default one, last first.
void KeepDefaultTakeOnly(KFbxTakeNodeContainer* pContainer) {
  if (!pContainer) return;
  // Counting down keeps the indices still to come valid: with three takes, 2 goes first, then 1,
  // and take 0 stays.
  for (int i = pContainer->GetTakeNodeCount() - 1; i >= 1; --i) pContainer->RemoveTakeNode(i);
}

// Sets the default camera index of the camera switcher pNode carries: the
// default of the "Camera Index" curve in the node's take "Default".
void SetDefaultCameraIndexOf(KFbxNode* pNode, int pIndex) {
  KFbxTakeNode* lTake = pNode->GetDefaultTakeNode();
  KFCurve* lCurve = lTake ? lTake->GetKFCurve("Camera Index", nullptr, nullptr) : nullptr;
  // A node without a default take or without this curve is left as it is.
  if (lCurve) lCurve->SetValue(static_cast<float>(pIndex));
}

bool HasAttributeOfType(KFbxNode* pNode, int pAttributeType) {
  const int lCount = pNode->GetNodeAttributeCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxNodeAttribute* lAttribute = pNode->GetNodeAttributeByIndex(i);
    // Returns at the first match, so callers list a node once even when it carries several
    // attributes of the type.
    if (lAttribute && lAttribute->GetAttributeType() == pAttributeType) return true;
  }
  return false;
}

}  // namespace

// --- core body ------------------------------------------------------------------

KPlugTypeInfo& KFbxScene_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKFbxSceneInternalTypeId, "KFbxScene_internal",
                             &KFbxObject_internal::ClassTypeInfo());
  return sInfo;
}

KFbxScene_internal::KFbxScene_internal(KFbxObject* pScene) : KFbxObject_internal(pScene) {
  (void)gKFbxSceneRegistered;
}

KFbxScene_internal::~KFbxScene_internal() = default;

const KPlugTypeInfo* KFbxScene_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

// --- creation -------------------------------------------------------------------

ZEVUDE_DEFINE_CLASS_ID(KFbxScene, eFbxClassScene);

void ClearStringArray(KTypedArray<KString*>& pArray) {
  // Pairs with KString::Create in FillTakeNameArray; the array must not hold strings allocated in
  // another way.
  for (int i = 0; i < pArray.GetCount(); ++i) KString::DestroyHeap(pArray.GetAt(i));
  pArray.Clear();
}

KFbxScene* KFbxScene::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxScene*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxScene::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxScene* lScene = new (std::nothrow) KFbxScene(pManager, pName);
  if (!lScene) return nullptr;
  // The core body is set up before Init, which connects nodes to this scene.
  lScene->CreateKObject();
  lScene->Init();
  return lScene;
}

// The pointers start as null so that the destructor can run on a scene that never went through
// Init.
KFbxScene::KFbxScene(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName),
      mCameraSwitcherNode(nullptr),
      mRootNode(nullptr),
      mLightSettings(nullptr),
      mCameraSettings(nullptr),
      mTimeSettings(nullptr),
      mTakeInfos(16),
      mSceneInfo(nullptr),
      mError(kSceneErrors, 4) {}

KFbxScene::~KFbxScene() {
  // Normally Destruct has released these.
  DeleteSettings();
  DeleteTakeInfos();
}

void KFbxScene::CreateKObject() {
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxScene_internal(this));
  KFbxObject::CreateKObject();
}

void KFbxScene::Init() {
  KZevUdeManager* lManager = GetZevUdeManager();
  mRootNode = KFbxNode::Create(lManager, kRootNodeName);
  if (mRootNode) mRootNode->ConnectToScene(this);

  mCameraSwitcherNode = KFbxNode::Create(lManager, kCameraSwitcherNodeName);
  // The switcher node is connected to the scene and is not added here as a child of the root, so
  // the recursive walk from the root does not reach it by itself.
  if (mCameraSwitcherNode) {
    mCameraSwitcherNode->ConnectToScene(this);
    mCameraSwitcherNode->SetVisibility(false);
    mCameraSwitcherNode->SetShadingMode(1);
    KFbxObject* lSwitcher = lManager ? lManager->CreateCameraSwitcher() : nullptr;
    // The manager returns a general object, so its class is tested before the cast. An object of
    // another class would be left without a user and is destroyed.
    if (lSwitcher && lSwitcher->Is(KFbxNodeAttribute::ClassId)) {
      mCameraSwitcherNode->SetNodeAttribute(static_cast<KFbxNodeAttribute*>(lSwitcher));
    } else if (lSwitcher) {
      lSwitcher->Destroy();
    }
  }

  // Each of the three may stay null when memory runs out, which is why Clear tests them before
  // use.
  mLightSettings = new (std::nothrow) KFbxGlobalLightSettings;
  mCameraSettings = new (std::nothrow) KFbxGlobalCameraSettings(lManager, this);
  mTimeSettings = new (std::nothrow) KFbxGlobalTimeSettings;
  CreateGlobalSettings();
}

void KFbxScene::CreateGlobalSettings() {
  KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(GetZevUdeManager(), kGlobalSettingsName);
  // The scene keeps no member for the settings object: the connection made here is how
  // GetGlobalSettings finds it by class.
  if (lSettings) ConnectSrcObject(lSettings);
}

// --- plug operations ---------------------------------------------------------------

KFbxClassId KFbxScene::GetClassId() const { return ClassId; }

int KFbxScene::GetObjectTypeCode() const { return eFbxObjectTypeScene; }

bool KFbxScene::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // Refuses an object that is already a source of this scene, so a repeated connect does not list
  // it twice. Other events go to the base class.
  if (pEvent.mType == eFbxConnectRequestDst && pEvent.mDst == this &&
      IsConnectedSrcObject(pEvent.mSrc)) {
    return false;
  }
  return KFbxObject::ConnectNotify(pEvent);
}

void KFbxScene::Destruct(bool pRecursive, bool pDependents) {
  // Goes first because the scene information may also be a source; the loop below would otherwise
  // destroy it while mSceneInfo still pointed at it.
  DestroySceneInfo();
  DeleteSettings();
  DeleteTakeInfos();
  if (pRecursive) {
    while (GetSrcObjectCount() > 0) {
      // The first source is fetched anew each round, since destroying one object may take others
      // off the list.
      KFbxPlug* lFirst = GetSrcObject();
      lFirst->Destroy(false, false);
      // A source that stays (its Destroy already running) is let go.
      if (GetSrcObjectCount() > 0 && GetSrcObject() == lFirst) DisconnectSrcObject(lFirst);
    }
  }
  KFbxObject::Destruct(pRecursive, pDependents);
  // The nodes may no longer exist here, so the pointers are dropped without being used.
  mRootNode = nullptr;
  mCameraSwitcherNode = nullptr;
}

// --- fixed members -------------------------------------------------------------------

void KFbxScene::SetCameraSwitcherNode(KFbxNode* pNode) {
  // Without this return, passing the current node would destroy it and then store the dead
  // pointer.
  if (pNode == mCameraSwitcherNode) return;
  if (mCameraSwitcherNode) mCameraSwitcherNode->Destroy(false, false);
  // Just the pointer is stored; the new node is not connected to the scene here.
  mCameraSwitcherNode = pNode;
}

void KFbxScene::SetSceneInfo(KFbxSceneInfo* pSceneInfo) {
  if (pSceneInfo == mSceneInfo) return;
  // The scene takes charge of pSceneInfo: a later replacement, Clear or Destruct destroys it.
  // Passing null just drops the old one.
  DestroySceneInfo();
  mSceneInfo = pSceneInfo;
}

KFbxGlobalSettings* KFbxScene::GetGlobalSettings() const {
  // The first source of the class, or null when none is connected.
  return static_cast<KFbxGlobalSettings*>(GetSrcObject(KFbxGlobalSettings::ClassId, 0));
}

void KFbxScene::DestroySceneInfo() {
  KFbxSceneInfo* lInfo = mSceneInfo;
  // Cleared before Destroy, so code that runs during the destruction finds no scene information
  // instead of one half gone.
  mSceneInfo = nullptr;
  if (lInfo) lInfo->Destroy(false, false);
}

// Each pointer is set to null after its delete, so the destructor can call this again after
// Destruct.
void KFbxScene::DeleteSettings() {
  delete mLightSettings;
  mLightSettings = nullptr;
  delete mCameraSettings;
  mCameraSettings = nullptr;
  delete mTimeSettings;
  mTimeSettings = nullptr;
}

void KFbxScene::DeleteTakeInfos() {
  for (int i = 0; i < mTakeInfos.GetCount(); ++i) delete mTakeInfos.GetAt(i);
  mTakeInfos.Clear();
}

// --- clearing ---------------------------------------------------------------------

void KFbxScene::Clear() {
  KFbxObject* lSwitcher =
      mCameraSwitcherNode ? mCameraSwitcherNode->GetNodeAttribute() : nullptr;
  KFbxObject* const lKept[] = {mRootNode, mCameraSwitcherNode, lSwitcher};
  // The kept objects leave the scene (and any parent node that would take
  // them along when it dies).
  for (KFbxObject* lObject : lKept) {
    if (!lObject) continue;
    // The loop below destroys whatever is still a source, so the objects to keep must be out of
    // the list by then.
    DisconnectSrcObject(lObject);
  }
  for (KFbxNode* lNode : {mRootNode, mCameraSwitcherNode}) {
    if (lNode && lNode->GetParent()) lNode->GetParent()->RemoveChild(lNode);
  }
  // The scene information may be a source too: let it go first.
  DestroySceneInfo();

  while (GetSrcObjectCount() > 0) {
    KFbxPlug* lFirst = GetSrcObject();
    lFirst->Destroy(true, true);
    // A source that survives its Destroy would stay first in the list and the loop would never
    // end.
    if (GetSrcObjectCount() > 0 && GetSrcObject() == lFirst) DisconnectSrcObject(lFirst);
  }

  // They return in the order of lKept, the root node first.
  for (KFbxObject* lObject : lKept) {
    if (lObject) ConnectSrcObject(lObject);
  }
  KeepDefaultTakeOnly(mRootNode);
  ResetCameraSwitcherNode();

  if (mLightSettings) mLightSettings->RestoreDefaultSettings();
  if (mCameraSettings) mCameraSettings->RestoreDefaultSettings();
  if (mTimeSettings) mTimeSettings->RestoreDefaultSettings();
  // The former settings object went with the other sources, so a new one with default values
  // replaces it. Pointers obtained from GetGlobalSettings before Clear are dead.
  CreateGlobalSettings();

  mCurrentTakeName = KString();
  DeleteTakeInfos();
}

void KFbxScene::ResetCameraSwitcherNode() {
  if (!mCameraSwitcherNode) return;
  // Brings back the name and the display state given by Init, then drops the added takes and
  // selects camera index 0.
  mCameraSwitcherNode->SetName(kCameraSwitcherNodeName, false);
  mCameraSwitcherNode->SetVisibility(false);
  mCameraSwitcherNode->SetShadingMode(1);
  KeepDefaultTakeOnly(mCameraSwitcherNode);
  SetDefaultCameraIndexOf(mCameraSwitcherNode, 0);
}

// --- takes --------------------------------------------------------------------------

bool KFbxScene::SetCurrentTake(const char* pName) {
  // Stored before the search and kept even when no container has the take; null is stored as an
  // empty name.
  mCurrentTakeName = KString(pName ? pName : "");
  bool lAny = false;
  const int lCount = GetTakeNodeContainerCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxTakeNodeContainer* lContainer = GetTakeNodeContainer(i);
    // The loop does not stop at the first success, because each container has to switch its own
    // take.
    if (lContainer && lContainer->SetCurrentTakeNode(pName)) lAny = true;
  }
  // One container with the take is enough for success; the error is set when none has it.
  if (!lAny) {
    KString lText("Not all nodes have a take node called ");
    lText += mCurrentTakeName;
    mError.SetLastError(eFbxSceneTakeError, lText.Buffer());
  }
  return lAny;
}

void KFbxScene::FillTakeNameArray(KTypedArray<KString*>& pArray) {
  // Frees the strings already in pArray, so it must be empty or hold the result of an earlier
  // call. The caller owns the new strings and releases them with ClearStringArray.
  ClearStringArray(pArray);
  const int lCount = GetTakeNodeContainerCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxTakeNodeContainer* lContainer = GetTakeNodeContainer(i);
    const int lTakes = lContainer ? lContainer->GetTakeNodeCount() : 0;
    for (int t = 0; t < lTakes; ++t) {
      const char* lName = lContainer->GetTakeNodeName(t);
      if (!lName) continue;
      bool lSeen = false;
      for (int k = 0; k < pArray.GetCount() && !lSeen; ++k) {
        // Each name is kept once, at its first appearance: containers with Default, Walk and
        // Default, Run give Default, Walk, Run.
        lSeen = *pArray.GetAt(k) == lName;
      }
      if (lSeen) continue;
      KString* lCopy = KString::Create();
      // A name that cannot be allocated is left out and the search goes on, so the list may be
      // incomplete when memory is short.
      if (!lCopy) continue;
      *lCopy = lName;
      if (pArray.Add(lCopy) < 0) KString::DestroyHeap(lCopy);
    }
  }
}

bool KFbxScene::HasTakeName(const KString& pName) {
  KTypedArray<KString*> lNames;
  FillTakeNameArray(lNames);
  bool lFound = false;
  for (int i = 0; i < lNames.GetCount() && !lFound; ++i) lFound = *lNames.GetAt(i) == pName;
  // The array holds bare pointers, so the strings must be freed before it goes out of scope.
  ClearStringArray(lNames);
  return lFound;
}

KFbxTakeInfo* KFbxScene::GetTakeInfo(const KString& pName) const {
  for (int i = 0; i < mTakeInfos.GetCount(); ++i) {
    KFbxTakeInfo* lInfo = mTakeInfos.GetAt(i);
    if (lInfo->mName == pName) return lInfo;
  }
  return nullptr;
}

bool KFbxScene::SetTakeInfo(const KFbxTakeInfo& pInfo) {
  // A take must exist in at least one container before information on it can be stored.
  if (!HasTakeName(pInfo.mName)) return false;
  // An existing record is overwritten in place, so there is one per name and pointers from
  // GetTakeInfo stay valid.
  if (KFbxTakeInfo* lExisting = GetTakeInfo(pInfo.mName)) {
    *lExisting = pInfo;
    return true;
  }
  KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(pInfo);
  if (!lCopy) return false;
  if (mTakeInfos.Add(lCopy) < 0) {
    delete lCopy;
    return false;
  }
  return true;
}

// --- node queries ---------------------------------------------------------------------

void KFbxScene::FillNodeArrayByAttributeType(KTypedArray<KFbxNode*>& pArray, int pAttributeType,
                                             bool pRecursive) {
  pArray.Clear();
  if (!pRecursive) {
    // Looks at the nodes connected directly to the scene, in connection order, without starting
    // from the root or going down to children.
    const int lCount = GetSrcNodeCount();
    for (int i = 0; i < lCount; ++i) {
      KFbxNode* lNode = static_cast<KFbxNode*>(GetSrcNode(i));
      if (lNode && HasAttributeOfType(lNode, pAttributeType)) pArray.Add(lNode);
    }
    return;
  }
  // Depth first, a node before its children, children in index order; an
  // explicit stack keeps deep hierarchies off the call stack, and a node
  // reached twice (connected under two parents, or in a loop made by raw
  // connections) is visited once.
  std::unordered_set<KFbxNode*> lVisited;
  KTypedArray<KFbxNode*> lStack;
  if (mRootNode) lStack.Add(mRootNode);
  while (lStack.GetCount() > 0) {
    KFbxNode* lNode = lStack.GetAt(lStack.GetCount() - 1);
    lStack.RemoveAt(lStack.GetCount() - 1);
    // Tested when a node is taken off the stack, not when it is put on, so a node waiting there
    // twice is handled at its first turn in depth-first order.
    if (!lVisited.insert(lNode).second) continue;
    if (HasAttributeOfType(lNode, pAttributeType)) pArray.Add(lNode);
    // Pushed last to first so that child 0 comes off first. For a root with children A and B, B
    // and then A are pushed; A and its descendants are visited before B.
    for (int i = lNode->GetSrcNodeCount() - 1; i >= 0; --i) {
      if (KFbxNode* lChild = static_cast<KFbxNode*>(lNode->GetSrcNode(i))) lStack.Add(lChild);
    }
  }
}

KFbxNode* KFbxScene::FindNodeByName(const KString& pName) const {
  // Asks the scene's source connections instead of walking down from the root. The class filter
  // makes the cast valid, and a null result passes through it.
  return static_cast<KFbxNode*>(FindSrcObject(KFbxNode::ClassId, pName.Buffer()));
}

}  // namespace zevude_2006_11_1
