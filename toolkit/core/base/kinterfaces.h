#ifndef ZEVUDE_CORE_KINTERFACES_H
#define ZEVUDE_CORE_KINTERFACES_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KString;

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

// The interface through which file readers and writers report their
// progress and learn of a cancel request. The operations marked "no-op" in
// the toolkit's own progress object (KProgress) take their arguments and
// change nothing; a host application may give them meaning.
class IProgress : public IKObject {
 public:
  // Attaches the progress to a host (owner, context, flags); true.
  virtual bool Attach(void* pOwner, void* pContext, int pFlags) = 0;
  // Display settings; true.
  virtual bool SetMode(int pMode) = 0;
  virtual bool SetMinimum(int pMinimum) = 0;
  virtual bool SetMaximum(int pMaximum) = 0;
  // The main text, as the last SetText left it (owned by the object).
  virtual const char* GetMainText() = 0;
  // The detail text (owned by the object).
  virtual const char* GetDetailText() = 0;
  // The completion percentage.
  virtual int GetPercent() = 0;
  // Refreshes a display (no-op).
  virtual void Update() = 0;
  // Shows or hides a display (no-op).
  virtual void SetVisible(bool pVisible) = 0;
  // A display title ("" in the toolkit).
  virtual const char* GetTitle() = 0;
  // No-op.
  virtual void SetTitle(const char* pTitle) = 0;
  // No-op.
  virtual void SetDelay(int pMilliseconds) = 0;
  // Back to the start: percent 0, no cancel request, nothing seen.
  virtual void Reset() = 0;
  // Whether a cancel was requested; marks the request as seen.
  virtual bool TakeCancelRequest() = 0;
  // Whether TakeCancelRequest has run since the last Reset.
  virtual bool IsCancelSeen() = 0;
  // Requests a cancel; it stays requested until Reset.
  virtual void RequestCancel() = 0;
  // An operation (a read or a write) starts / has finished its work (no-op).
  virtual void StartOperation() = 0;
  virtual void FinishOperation() = 0;
  // Sets the main text (null counts as "") and empties the detail text.
  virtual void SetText(const char* pText) = 0;
  // One step of the operation is done (no-op).
  virtual void AdvanceStep() = 0;
  // Sets the main text and empties the detail text.
  virtual void SetText(const KString& pText) = 0;
  // Empties both texts.
  virtual void ClearText() = 0;
  // The number of steps of the operation (no-op).
  virtual void SetStepCount(int pCount) = 0;
  // The range of the current step (no-op).
  virtual void SetStepRange(int pFirst, int pLast) = 0;
  // A read or write has ended (no-op).
  virtual void EndOperation() = 0;
};

}  // namespace zevude_2006_11_1

#endif
