#ifndef ZEVUDE_SCENE_KOWNINGPOINTER_H
#define ZEVUDE_SCENE_KOWNINGPOINTER_H

#include "core/base/kinterfaces.h"

namespace zevude_2006_11_1 {

// A holder of an object pointer that may own the object it holds.
class KOwningPointer {
 public:
  // Holds nothing.
  KOwningPointer() = default;
  // Release.
  ~KOwningPointer() { Release(); }

  KOwningPointer(const KOwningPointer&) = delete;
  KOwningPointer& operator=(const KOwningPointer&) = delete;

  // Holds pObject (may be null), owning it when pOwns is set; an object
  // owned before is released first.
  void Set(IKObject* pObject, bool pOwns);
  // When it holds an object it owns: clears both, then destroys the object
  // (IKObject::Destroy with 0). Otherwise nothing.
  void Release();

  IKObject* Get() const { return mObject; }
  bool Owns() const { return mOwns; }

 private:
  IKObject* mObject = nullptr;
  bool mOwns = false;
};

}  // namespace zevude_2006_11_1

#endif
