#ifndef ZEVUDE_CORE_KOBJECTCOPY_H
#define ZEVUDE_CORE_KOBJECTCOPY_H

#include "core/engine/kobject.h"
#include "core/engine/kobjectlist.h"

namespace zevude_2006_11_1 {

// The objects being copied together, handed down by the caller of
// KObject::Copy: an object counts as listed when either list holds an object
// of the same full name. Connections to listed objects are dropped, not
// handed over, since their copies take their place.
struct KObjectCloneMap {
  KObjectList mFirst;
  KObjectList mSecond;

  // True when pObject is not null and either list holds an object whose full
  // name equals pObject's.
  bool IsListed(KObject* pObject) const;
};

// Receives the object whose place another object took (KObject::Copy with
// kCopyTakePlace). What it does with it (release it, replace it) is its own
// choice.
class IKObjectCopyReceiver {
 public:
  // pReplaced holds one handle, the replaced object's; it is valid only
  // during the call. pA and pB are 0.
  virtual void ReceiveReplaced(KObjectList& pReplaced, int pA, int pB) = 0;

 protected:
  ~IKObjectCopyReceiver() = default;
};

}  // namespace zevude_2006_11_1

#endif
