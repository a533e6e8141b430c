#include "scene/document/kfbxglobalcamerasettings.h"

#include <cstring>
#include <new>

#include "core/base/kerror.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kfbxproducercamera.h"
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

struct KFbxGlobalCameraSettings::Record {
  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  KString mDefaultCamera;
  int mDefaultViewingMode = 0;
  KFbxNodeAttribute* mCameras[eProducerCount] = {};
  KFbxNode* mNodes[eProducerCount] = {};
  KErrorState mError{kCameraSettingsErrors, 2};
};

KFbxGlobalCameraSettings::KFbxGlobalCameraSettings(KZevUdeManager* pManager, KFbxScene* pScene)
    : mRecord(new Record) {
  mRecord->mManager = pManager;
  mRecord->mScene = pScene;
  for (int i = 0; i < eProducerCount; ++i) mRecord->mCameras[i] = CreateProducerCamera(pManager);
  for (int i = 0; i < eProducerCount; ++i) {
    KFbxNode* lNode = KFbxNode::Create(pManager, kProducerNames[i]);
    mRecord->mNodes[i] = lNode;
    if (!lNode) continue;
    if (mRecord->mCameras[i]) lNode->SetNodeAttribute(mRecord->mCameras[i]);
    lNode->SetVisibility(false);
  }
  RestoreDefaultSettings();
}

KFbxGlobalCameraSettings::~KFbxGlobalCameraSettings() {
  for (int i = 0; i < eProducerCount; ++i) {
    // A node carrying its camera destroys it with itself.
    KFbxNodeAttribute* lCamera = mRecord->mCameras[i];
    KFbxNode* lNode = mRecord->mNodes[i];
    const bool lCarried = lNode && lCamera && lNode->GetNodeAttribute() == lCamera;
    if (lNode) lNode->Destroy(false, false);
    if (lCamera && !lCarried) lCamera->Destroy(false, false);
  }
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
  return pProducer >= 0 && pProducer < eProducerCount ? AsCamera(mRecord->mCameras[pProducer])
                                                      : nullptr;
}

KFbxNode* KFbxGlobalCameraSettings::GetNode(int pProducer) const {
  return pProducer >= 0 && pProducer < eProducerCount ? mRecord->mNodes[pProducer] : nullptr;
}

const char* KFbxGlobalCameraSettings::GetProducerName(int pProducer) {
  return pProducer >= 0 && pProducer < eProducerCount ? kProducerNames[pProducer] : "";
}

bool KFbxGlobalCameraSettings::CopyProducerCamera(const KString& pName,
                                                  const KFbxCamera* pCamera) {
  if (pName.IsEmpty() || !pCamera) return false;
  for (int lProducer : kCopyOrder) {
    if (pName == kProducerNames[lProducer]) {
      return CopyProducerCameraFrom(mRecord->mCameras[lProducer], pCamera);
    }
  }
  return false;
}

void KFbxGlobalCameraSettings::RestoreDefaultSettings() {
  mRecord->mDefaultCamera = kProducerNames[ePerspective];
  mRecord->mDefaultViewingMode = 0;
  for (int i = 0; i < eProducerCount; ++i) {
    if (mRecord->mCameras[i]) ResetProducerCamera(mRecord->mCameras[i], i);
  }
}

int KFbxGlobalCameraSettings::GetLastErrorID() const { return mRecord->mError.GetLastErrorID(); }

const char* KFbxGlobalCameraSettings::GetLastErrorString() const {
  return mRecord->mError.GetLastErrorString();
}

}  // namespace zevude_2006_11_1
