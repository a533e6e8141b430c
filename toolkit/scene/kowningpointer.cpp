/*
 * Holds an object pointer and destroys an owned object when a different one replaces it or it is
 * released.
 */
#include "scene/kowningpointer.h"

namespace zevude_2006_11_1 {

void KOwningPointer::Set(IKObject* pObject, bool pOwns) {
  if (pObject != mObject) Release();
  mObject = pObject;
  mOwns = pObject != nullptr && pOwns;
}

void KOwningPointer::Release() {
  if (!mObject || !mOwns) return;
  // Both fields are cleared before Destroy, so a nested Release finds nothing left to destroy.
  IKObject* lObject = mObject;
  mObject = nullptr;
  mOwns = false;
  lObject->Destroy(0);
}

}  // namespace zevude_2006_11_1
