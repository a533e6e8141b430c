#ifndef ZEVUDE_CORE_KINTERFACES_H
#define ZEVUDE_CORE_KINTERFACES_H

#include <cstdint>

namespace zevude_2006_11_1 {

// Interface ids answered by QueryInterface.
enum EInterfaceId : uint32_t {
  eIKObjectId = 0,
  eICallbackId = 2,
  eIRegisterId = 3,
  eIProgressId = 12,
  eKPlugId = 0xDE1947F3u,
  eKObjectId = 0x98ABD146u,
};

// The root interface of every toolkit object that can be asked for other
// interfaces and destroyed through a pointer to the interface.
class IKObject {
 public:
  // Returns the part of this object that implements interface pId (an
  // EInterfaceId), or null when the object does not implement it.
  virtual void* QueryInterface(uint32_t pId) = 0;
  // Destroys the object. pLocal is passed through to the implementation
  // (0 everywhere in the toolkit). The pointer is invalid afterwards.
  virtual void Destroy(int pLocal = 0) = 0;

 protected:
  virtual ~IKObject() = default;
};

// Marker base of every object that can receive callbacks. A callback is a
// member function of a class derived from ICallback, stored as a pointer to
// member of ICallback (cast with static_cast<KCallbackFunction>).
class ICallback {
 protected:
  ~ICallback() = default;
};

// A callback member function: called on its receiver with the sender and the
// event record (both owned by the caller, valid only during the call).
typedef void (ICallback::*KCallbackFunction)(void* pSender, void* pEvent);

// The interface through which callbacks are registered with an event source.
class IRegister : public IKObject {
 public:
  // Registers pFunction on pReceiver for event pEventId; pValue is stored
  // with the pair. False when the source does not send that event.
  virtual bool RegisterCallback(int pEventId, ICallback* pReceiver,
                                KCallbackFunction pFunction, int pValue) = 0;
  // Removes the pair registered for pEventId; false when the source does not
  // send that event.
  virtual bool UnregisterCallback(int pEventId, ICallback* pReceiver,
                                  KCallbackFunction pFunction) = 0;
};

}  // namespace zevude_2006_11_1

#endif
