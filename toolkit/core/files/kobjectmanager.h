#ifndef ZEVUDE_CORE_KOBJECTMANAGER_H
#define ZEVUDE_CORE_KOBJECTMANAGER_H

#include "core/files/kcallbacklist.h"
#include "core/base/kinterfaces.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The one event the object manager carries: something happened to an object
// (for instance, the file readers report each file they open with flag 16).
constexpr int32_t kObjectEventId = 0x34538402;
// The value stored with every pair registered through RegisterWithObjectManager.
constexpr int kObjectManagerCallbackValue = 0x7FFFFFFF;

// The record the object manager delivers: mEventId is kObjectEventId and
// mHandled starts false; a receiver sets it to stop the delivery.
struct KObjectEvent : KCallbackEvent {
  int32_t mFlag = 0;         // what happened; the sender's code
  void* mObject = nullptr;   // the object concerned, not owned
};

// The process-wide hub that carries object events from the file readers to
// the services that watch files. Reached through GetObjectManager. Its
// IKObject part is the one of its IRegister part.
class KFbxObjectManager : public ICallback, public IRegister {
 public:
  // Ids 0 (IKObject) and 2 (ICallback): the object as that interface; id 3:
  // its IRegister part; null for any other id.
  void* GetInterface(uint32_t pId);
  // GetInterface.
  void* QueryInterface(uint32_t pId) override;
  // Destroys the manager; GetObjectManager returns null afterwards.
  void Destroy(int pLocal = 0) override;
  // Adds (pReceiver, pFunction, pValue) to the manager's list when pEventId is
  // kObjectEventId; false and nothing changed for any other id.
  bool RegisterCallback(int pEventId, ICallback* pReceiver, KCallbackFunction pFunction,
                        int pValue) override;
  // Removes the pair when pEventId is kObjectEventId and returns true, also
  // when the pair was not registered; false for any other id.
  bool UnregisterCallback(int pEventId, ICallback* pReceiver,
                          KCallbackFunction pFunction) override;
  // Delivers a KObjectEvent {kObjectEventId, not handled, pFlag, pObject} to
  // the registered receivers, oldest first, with the manager's IRegister part
  // as sender.
  void EmitEvent(void* pObject, int pFlag);

 private:
  friend IKObject* GetObjectManager();
  KFbxObjectManager() = default;
  ~KFbxObjectManager() override;

  KCallbackList mCallbacks;
};

// The object manager as its IKObject part, created on the first call; null
// when it cannot be created or once it has been destroyed. It lives until the
// process ends unless destroyed explicitly.
IKObject* GetObjectManager();

// Registers (pReceiver, pFunction) with the object manager for kObjectEventId
// with the value kObjectManagerCallbackValue. False when there is no manager.
bool RegisterWithObjectManager(ICallback* pReceiver, KCallbackFunction pFunction);
// Removes the pair from the object manager. False when there is no manager.
bool UnregisterFromObjectManager(ICallback* pReceiver, KCallbackFunction pFunction);
// Sends the object event for pObject (not owned, may be null) with pFlag to
// every registered receiver. Does nothing when there is no manager.
void EmitObjectEvent(void* pObject, int pFlag);

}  // namespace zevude_2006_11_1

#endif
