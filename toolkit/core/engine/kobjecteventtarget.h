#ifndef ZEVUDE_CORE_KOBJECTEVENTTARGET_H
#define ZEVUDE_CORE_KOBJECTEVENTTARGET_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KObject;
class KPlug;
struct KPlugChain;

// What an object's event target hears. An object holds its target as a weak
// handle on a plug (KObject::SetTrackerRecord); when that plug implements
// this interface, the object tells it about its events before passing them
// on. Every pointer argument is owned by the caller and valid only during the
// call.
class IKObjectEventTarget {
 public:
  // An object event of pObject (code 23 dispose, 24 to 26 selection, 27 to
  // 30 names, 31 property changes ...).
  virtual void OnObjectEvent(KObject* pObject, int pCode, KPlug* pPlug, const void* pData,
                             const void* pA, const void* pB) = 0;
  // A value event of one of pObject's properties (20 before, 21 after a
  // write); pNewValue and pCurrentValue point at the values.
  virtual void OnValueEvent(KObject* pObject, int pCode, KPlug* pPlug, const void* pNewValue,
                            const void* pCurrentValue) = 0;
  // A connection event reaching pObject; false vetoes it.
  virtual bool OnConnectionEvent(KObject* pObject, const KPlugChain* pChain, int pCode,
                                 KPlug* pPlug, int pIndex, KPlug* pOther, int pConnectionFlags,
                                 KPlug* pExtra) = 0;
  // A broadcast of pObject (KObject::Broadcast codes).
  virtual void OnBroadcast(KObject* pObject, int pCode, const void* pA, intptr_t pB,
                           intptr_t pC) = 0;

 protected:
  ~IKObjectEventTarget() = default;
};

}  // namespace zevude_2006_11_1

#endif
