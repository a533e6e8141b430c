/*
 * Registers the property plug type at static initialisation and ties each property's end to its
 * owner's list.
 */
#include "core/kproperty.h"

#include "core/kobject.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKPropertyTypeId = 0;

const bool gRegistered = [] {
  RegisterPlugType(&KProperty::ClassTypeInfo());
  return true;
}();

}  // namespace

KPlugTypeInfo& KProperty::ClassTypeInfo() {
  // A local static, so it is ready even when gRegistered's initialiser asks for it before main.
  static KPlugTypeInfo sInfo(&gKPropertyTypeId, "KProperty", &GetKPlugTypeInfo());
  return sInfo;
}

KProperty::KProperty() { (void)gRegistered; }

KProperty::~KProperty() {
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  // A property destroyed while its object still lists it leaves the list.
  if (KObject* lOwner = GetOwnerObject()) {
    // Stops at the first match, since removal shifts the list being walked.
    for (int i = 0; i < lOwner->GetPropertyCount(); ++i) {
      if (lOwner->GetPropertyAt(i) == this) {
        lOwner->RemovePropertyAt(i);
        break;
      }
    }
  }
}

const KPlugTypeInfo* KProperty::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

void KProperty::SetNameAndType(const char* pName, int32_t pTypeCode) {
  // Only the pointer is kept, so the caller's text must outlive its use here.
  mData.mName = pName ? pName : "";
  mData.mTypeCode = pTypeCode;
}

KObject* KProperty::GetOwnerObject() const {
  KPlug* lOwner = GetOwner();
  return lOwner ? static_cast<KObject*>(lOwner->QueryInterface(eKObjectId)) : nullptr;
}

}  // namespace zevude_2006_11_1
