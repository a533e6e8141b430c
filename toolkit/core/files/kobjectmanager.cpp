/*
 * Keeps one process-wide hub and passes object events through it to the registered receivers.
 * GetObjectManager makes the hub on first use and publishes it in gObjectManager; the free
 * functions start from there, so a call to one of them may be what creates it. Registering goes by
 * way of the IRegister interface, while EmitObjectEvent uses the concrete class, whose EmitEvent
 * fills a record for mCallbacks to dispatch. Once destroyed, the hub is not made again.
 */
#include "core/files/kobjectmanager.h"

#include <atomic>
#include <mutex>
#include <new>

namespace zevude_2006_11_1 {

namespace {
// The manager is made once per process, by the first use of any thread; the
// pointer is cleared when it is destroyed.
std::atomic<KFbxObjectManager*> gObjectManager{nullptr};

IRegister* GetObjectManagerRegister() {
  IKObject* lManager = GetObjectManager();
  // QueryInterface returns a void*, so the cast must name exactly the type that GetInterface
  // converted to for this id.
  return lManager ? static_cast<IRegister*>(lManager->QueryInterface(eIRegisterId)) : nullptr;
}
}  // namespace

KFbxObjectManager::~KFbxObjectManager() {
  KFbxObjectManager* lThis = this;
  // The pointer is cleared only while it still names this object; the exchange needs a local it
  // can overwrite.
  gObjectManager.compare_exchange_strong(lThis, nullptr);
}

void* KFbxObjectManager::QueryInterface(uint32_t pId) { return GetInterface(pId); }

void* KFbxObjectManager::GetInterface(uint32_t pId) {
  switch (pId) {
    case eIKObjectId:
      // Going through IRegister picks the same IKObject part that GetObjectManager hands out.
      return static_cast<IKObject*>(static_cast<IRegister*>(this));
    case eICallbackId:
      return static_cast<ICallback*>(this);
    case eIRegisterId:
      return static_cast<IRegister*>(this);
    default:
      return nullptr;
  }
}

void KFbxObjectManager::Destroy(int) { delete this; }

bool KFbxObjectManager::RegisterCallback(int pEventId, ICallback* pReceiver,
                                         KCallbackFunction pFunction, int pValue) {
  if (pEventId != kObjectEventId) return false;
  return mCallbacks.Add(pReceiver, pFunction, pValue);
}

bool KFbxObjectManager::UnregisterCallback(int pEventId, ICallback* pReceiver,
                                           KCallbackFunction pFunction) {
  if (pEventId != kObjectEventId) return false;
  mCallbacks.Remove(pReceiver, pFunction);
  return true;
}

void KFbxObjectManager::EmitEvent(void* pObject, int pFlag) {
  KObjectEvent lEvent;
  lEvent.mEventId = kObjectEventId;
  lEvent.mHandled = false;
  lEvent.mFlag = pFlag;
  lEvent.mObject = pObject;
  mCallbacks.Dispatch(static_cast<IRegister*>(this), &lEvent);
}

IKObject* GetObjectManager() {
  static std::once_flag sMade;
  // The flag stays set after destruction or a failed allocation, so later calls find null rather
  // than a new manager.
  std::call_once(sMade, [] { gObjectManager.store(new (std::nothrow) KFbxObjectManager()); });
  KFbxObjectManager* lManager = gObjectManager.load();
  return lManager ? static_cast<IKObject*>(static_cast<IRegister*>(lManager)) : nullptr;
}

bool RegisterWithObjectManager(ICallback* pReceiver, KCallbackFunction pFunction) {
  IRegister* lRegister = GetObjectManagerRegister();
  return lRegister && lRegister->RegisterCallback(kObjectEventId, pReceiver, pFunction,
                                                  kObjectManagerCallbackValue);
}

bool UnregisterFromObjectManager(ICallback* pReceiver, KCallbackFunction pFunction) {
  IRegister* lRegister = GetObjectManagerRegister();
  return lRegister && lRegister->UnregisterCallback(kObjectEventId, pReceiver, pFunction);
}

void EmitObjectEvent(void* pObject, int pFlag) {
  if (GetObjectManager()) gObjectManager.load()->EmitEvent(pObject, pFlag);
}

}  // namespace zevude_2006_11_1
