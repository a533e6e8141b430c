#ifndef ZEVUDE_SCENE_KFBXSTOREDPROPERTY_H
#define ZEVUDE_SCENE_KFBXSTOREDPROPERTY_H

#include "core/base/ktransformcache.h"
#include "core/engine/kobject.h"
#include "core/engine/kpropertytemplate.h"

namespace zevude_2006_11_1 {

// A member property of an implementation object whose get and set callbacks
// are the object's own accessor pair for it: the pair keeps the value in the
// property itself, so the set callback stores with StoreValue (no events,
// no callbacks) and the get callback returns GetStoredValue. Writes through
// the property's value operations still send their change events and go
// through the set callback.
template <typename T>
class KStoredProperty : public KPropertyTemplate<T> {
 public:
  // Stores pValue as the property stores values (a vector: x, y, z only).
  // No event tells of the change, so kept transform results go here.
  void StoreValue(const T& pValue) {
    if (KObject* lOwner = this->GetOwnerObject()) {
      InvalidateTransformCaches(lOwner->GetTransformCacheClock());
    }
    this->Store(this->mValue, pValue);
  }
};

}  // namespace zevude_2006_11_1

#endif
