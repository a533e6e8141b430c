#include "scene/document/kfbxglobalcamerasettings.h"

#include <cstring>
#include <new>

#include "core/base/kerror.h"
#include "core/base/kgevector.h"
#include "core/engine/kplug.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kfbxproducercamera.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kCameraSettingsErrors[] = {"Null parameter.", "Unknown camera name."};

const char* const kProducerNames[KFbxGlobalCameraSettings::eProducerCount] = {
    "Producer Perspective", "Producer Top",   "Producer Bottom", "Producer Front",
    "Producer Back",        "Producer Right", "Producer Left"};

const char* const kCameraSwitcherName = "Camera Switcher";

// The order CopyProducerCamera compares names in.
const int kCopyOrder[KFbxGlobalCameraSettings::eProducerCount] = {
    KFbxGlobalCameraSettings::ePerspective, KFbxGlobalCameraSettings::eTop,
    KFbxGlobalCameraSettings::eFront,       KFbxGlobalCameraSettings::eBack,
    KFbxGlobalCameraSettings::eRight,       KFbxGlobalCameraSettings::eLeft,
    KFbxGlobalCameraSettings::eBottom};

}  // namespace

// The settings' state. The producer cameras and nodes are made when first
// needed (see KZevUdeManager::DeferObjects): a scene that is read and
// written without them being asked for never makes them. The record watches
// each camera and node it made for its disposal, so that objects destroyed
// by others (every node attribute of the manager, say) are not destroyed a
// second time, nor handed out, whatever the order.
struct KFbxGlobalCameraSettings::Record final : public ICallback, public KFbxDeferredObjects {
  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  KString mDefaultCamera;
  int mDefaultViewingMode = 0;
  KFbxNodeAttribute* mCameras[eProducerCount] = {};
  KFbxNode* mNodes[eProducerCount] = {};
  // The core bodies watched, one per camera and node still alive.
  KPlug* mCameraBodies[eProducerCount] = {};
  KPlug* mNodeBodies[eProducerCount] = {};
  // The cameras and nodes are deferred with the manager, not made yet.
  bool mPending = false;
  // Which cameras may have left their defaults: changed through the
  // settings since their last reset, or handed out (a caller may hold the
  // camera or its node and change it at any time: reset every time).
  bool mChanged[eProducerCount] = {};
  bool mHandedOut[eProducerCount] = {};
  // The models of a read whose cameras wait to be copied into the producer
  // cameras until these are made (CopyProducerCameraLater), their watched
  // bodies, and whether each is the settings' own (AdoptProducerModel).
  KFbxNode* mWaiting[eProducerCount] = {};
  KPlug* mWaitingBodies[eProducerCount] = {};
  bool mAdopted[eProducerCount] = {};
  KErrorState mError{kCameraSettingsErrors, 2};

  // Runs when the manager has the deferred objects made.
  void MakeDeferredObjects() override {
    mPending = false;
    Make();
  }

  // Makes the cameras and their nodes and gives the cameras their defaults.
  void Make() {
    for (int i = 0; i < eProducerCount; ++i) mCameras[i] = CreateProducerCamera(mManager);
    for (int i = 0; i < eProducerCount; ++i) {
      KFbxNode* lNode = KFbxNode::Create(mManager, kProducerNames[i]);
      mNodes[i] = lNode;
      if (!lNode) continue;
      if (mCameras[i]) lNode->SetNodeAttribute(mCameras[i]);
      lNode->SetVisibility(false);
    }
    for (int i = 0; i < eProducerCount; ++i) {
      Watch(mCameras[i], mCameraBodies[i]);
      Watch(mNodes[i], mNodeBodies[i]);
      mChanged[i] = true;
    }
    ResetCameras();
    CopyWaiting();
  }

  // Copies the waiting models into the cameras made, then lets them go.
  void CopyWaiting() {
    for (int i = 0; i < eProducerCount; ++i) {
      KFbxNode* lModel = mWaiting[i];
      if (!lModel) continue;
      CopyProducerCameraFrom(mCameras[i], lModel->GetCamera());
      mChanged[i] = true;
      LetWaitingGo(i);
    }
  }

  // Forgets the model waiting for producer pProducer, destroying it (and its
  // camera) when it is the settings' own.
  void LetWaitingGo(int pProducer) {
    KFbxNode* lModel = mWaiting[pProducer];
    const bool lOwn = mAdopted[pProducer] && mWaitingBodies[pProducer];
    Unwatch(mWaitingBodies[pProducer]);
    mWaiting[pProducer] = nullptr;
    mAdopted[pProducer] = false;
    if (lModel && lOwn) lModel->Destroy(false, false);
  }

  void DropWaiting() {
    for (int i = 0; i < eProducerCount; ++i) LetWaitingGo(i);
  }

  // The producers exist (made now when they were deferred).
  void Ensure() {
    if (mPending && mManager) mManager->MakeDeferredObjects(this);
  }

  // Gives the defaults back to the cameras that may have left them.
  void ResetCameras() {
    for (int i = 0; i < eProducerCount; ++i) {
      if (!mCameras[i] || !(mChanged[i] || mHandedOut[i])) continue;
      ResetProducerCamera(mCameras[i], i);
      mChanged[i] = false;
    }
  }

  void Watch(KFbxObject* pObject, KPlug*& pBody) {
    pBody = pObject ? pObject->GetKPlug(0) : nullptr;
    // Without a callback (no memory) the object is still destroyed with the
    // settings, as long as nobody else destroys it.
    if (pBody && !pBody->AddCallback(this, static_cast<KCallbackFunction>(&Record::OnBodyEvent))) {
      pBody = nullptr;
    }
  }

  void Unwatch(KPlug*& pBody) {
    if (pBody) pBody->RemoveCallback(this, static_cast<KCallbackFunction>(&Record::OnBodyEvent));
    pBody = nullptr;
  }

  // A watched body is disposed: its camera or node is going, and is
  // forgotten.
  void OnBodyEvent(void* pSender, void* pEvent) {
    const KPlugEvent* lEvent = static_cast<const KPlugEvent*>(pEvent);
    // Slot 17 carries object events.
    if (lEvent->mSlot != 17 || lEvent->mCode != eObjectEventDispose) return;
    for (int i = 0; i < eProducerCount; ++i) {
      if (mCameraBodies[i] == pSender) {
        mCameraBodies[i] = nullptr;
        mCameras[i] = nullptr;
      }
      if (mNodeBodies[i] == pSender) {
        mNodeBodies[i] = nullptr;
        mNodes[i] = nullptr;
      }
      if (mWaitingBodies[i] == pSender) {
        mWaitingBodies[i] = nullptr;
        mWaiting[i] = nullptr;
        mAdopted[i] = false;
      }
    }
  }

  // Destroys the cameras and nodes still alive (a node carrying its camera
  // destroys it with itself).
  void Destroy() {
    DropWaiting();
    for (int i = 0; i < eProducerCount; ++i) {
      KFbxNodeAttribute* lCamera = mCameras[i];
      KFbxNode* lNode = mNodes[i];
      const bool lCarried = lNode && lCamera && lNode->GetNodeAttribute() == lCamera;
      Unwatch(mCameraBodies[i]);
      Unwatch(mNodeBodies[i]);
      mCameras[i] = nullptr;
      mNodes[i] = nullptr;
      if (lNode) lNode->Destroy(false, false);
      if (lCamera && !lCarried) lCamera->Destroy(false, false);
    }
  }
};

KFbxGlobalCameraSettings::KFbxGlobalCameraSettings(KZevUdeManager* pManager, KFbxScene* pScene)
    : mRecord(new Record) {
  mRecord->mManager = pManager;
  mRecord->mScene = pScene;
  mRecord->mDefaultCamera = kProducerNames[ePerspective];
  const KFbxClassId lClasses[] = {GetFbxBuiltInClassId(eFbxClassCamera), KFbxNode::ClassId};
  mRecord->mPending = pManager && pManager->DeferObjects(mRecord, lClasses, 2);
  if (!mRecord->mPending) mRecord->Make();
}

KFbxGlobalCameraSettings::~KFbxGlobalCameraSettings() {
  if (mRecord->mPending && mRecord->mManager) mRecord->mManager->CancelDeferredObjects(mRecord);
  mRecord->Destroy();
  delete mRecord;
}

bool KFbxGlobalCameraSettings::SetDefaultCamera(const char* pCameraName) {
  if (!pCameraName) {
    mRecord->mError.SetLastErrorID(0);
    return false;
  }
  bool lAccepted = std::strcmp(pCameraName, kCameraSwitcherName) == 0;
  for (int i = 0; i < eProducerCount && !lAccepted; ++i) {
    lAccepted = std::strcmp(pCameraName, kProducerNames[i]) == 0;
  }
  if (!lAccepted && mRecord->mScene) {
    lAccepted = mRecord->mScene->FindSrcObject(KFbxNode::ClassId, pCameraName) !=
                nullptr;
  }
  if (!lAccepted) {
    mRecord->mError.SetLastErrorID(1);
    return false;
  }
  mRecord->mDefaultCamera = pCameraName;
  return true;
}

const char* KFbxGlobalCameraSettings::GetDefaultCamera() const {
  return mRecord->mDefaultCamera.Buffer();
}

void KFbxGlobalCameraSettings::SetDefaultViewingMode(int pViewingMode) {
  mRecord->mDefaultViewingMode = pViewingMode;
}

int KFbxGlobalCameraSettings::GetDefaultViewingMode() const {
  return mRecord->mDefaultViewingMode;
}

KFbxCamera* KFbxGlobalCameraSettings::GetCamera(int pProducer) const {
  if (pProducer < 0 || pProducer >= eProducerCount) return nullptr;
  mRecord->Ensure();
  mRecord->mHandedOut[pProducer] = true;
  return AsCamera(mRecord->mCameras[pProducer]);
}

KFbxNode* KFbxGlobalCameraSettings::GetNode(int pProducer) const {
  if (pProducer < 0 || pProducer >= eProducerCount) return nullptr;
  mRecord->Ensure();
  mRecord->mHandedOut[pProducer] = true;
  return mRecord->mNodes[pProducer];
}

KFbxCamera* KFbxGlobalCameraSettings::GetCameraForChange(int pProducer) {
  if (pProducer < 0 || pProducer >= eProducerCount) return nullptr;
  mRecord->Ensure();
  mRecord->mChanged[pProducer] = true;
  return AsCamera(mRecord->mCameras[pProducer]);
}

const char* KFbxGlobalCameraSettings::GetProducerName(int pProducer) {
  return pProducer >= 0 && pProducer < eProducerCount ? kProducerNames[pProducer] : "";
}

bool KFbxGlobalCameraSettings::CopyProducerCamera(const KString& pName,
                                                  const KFbxCamera* pCamera) {
  if (pName.IsEmpty() || !pCamera) return false;
  for (int lProducer : kCopyOrder) {
    if (pName == kProducerNames[lProducer]) {
      mRecord->Ensure();
      mRecord->mChanged[lProducer] = true;
      return CopyProducerCameraFrom(mRecord->mCameras[lProducer], pCamera);
    }
  }
  return false;
}

bool KFbxGlobalCameraSettings::CopyProducerCameraLater(const KString& pName, KFbxNode* pModel) {
  KFbxCamera* lCamera = pModel ? pModel->GetCamera() : nullptr;
  if (!mRecord->mPending) return CopyProducerCamera(pName, lCamera);
  if (pName.IsEmpty() || !lCamera) return false;
  for (int lProducer : kCopyOrder) {
    if (pName != kProducerNames[lProducer]) continue;
    // A later copy into the same camera would overwrite all of this one.
    mRecord->LetWaitingGo(lProducer);
    mRecord->mWaiting[lProducer] = pModel;
    mRecord->Watch(pModel, mRecord->mWaitingBodies[lProducer]);
    return true;
  }
  return false;
}

bool KFbxGlobalCameraSettings::AdoptProducerModel(KFbxNode* pModel) {
  int lProducer = 0;
  while (lProducer < eProducerCount && (!pModel || mRecord->mWaiting[lProducer] != pModel)) {
    ++lProducer;
  }
  if (lProducer == eProducerCount) return false;
  // Taken only when, disconnected from its destinations and its camera from
  // all but the model, nothing else can reach it: as if destroyed.
  KFbxCamera* lCamera = pModel->GetCamera();
  const bool lAlone = mRecord->mWaitingBodies[lProducer] && lCamera &&
                      pModel->GetSrcObjectCount() == 1 && pModel->GetSrcObject() == lCamera &&
                      lCamera->GetSrcObjectCount() == 0;
  if (!lAlone) {
    mRecord->Ensure();
    return false;
  }
  while (KFbxPlug* lDestination = pModel->GetDstObject()) {
    if (!lDestination->DisconnectSrcObject(pModel)) break;
  }
  for (int i = 0; KFbxPlug* lDestination = lCamera->GetDstObject(KFbxClassId(), i);) {
    if (lDestination == pModel || !lDestination->DisconnectSrcObject(lCamera)) ++i;
  }
  // A disconnection refused: the copy is made now and the caller destroys
  // the model, which undoes the rest.
  if (pModel->GetDstObject() || lCamera->GetDstObject(KFbxClassId(), 1) ||
      lCamera->GetDstObject() != pModel) {
    mRecord->Ensure();
    return false;
  }
  mRecord->mAdopted[lProducer] = true;
  return true;
}

void KFbxGlobalCameraSettings::CopyWaitingProducerModels() { mRecord->Ensure(); }

void KFbxGlobalCameraSettings::RestoreDefaultSettings() {
  mRecord->mDefaultCamera = kProducerNames[ePerspective];
  mRecord->mDefaultViewingMode = 0;
  mRecord->DropWaiting();
  // Cameras not made yet will have their defaults when they are; those
  // that kept theirs cost nothing.
  mRecord->ResetCameras();
}

int KFbxGlobalCameraSettings::GetLastErrorID() const { return mRecord->mError.GetLastErrorID(); }

const char* KFbxGlobalCameraSettings::GetLastErrorString() const {
  return mRecord->mError.GetLastErrorString();
}

}  // namespace zevude_2006_11_1
