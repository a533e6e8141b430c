#ifndef ZEVUDE_CORE_INTERNAL_KSTATICPROPERTY_H
#define ZEVUDE_CORE_INTERNAL_KSTATICPROPERTY_H

#include "core/engine/kproperty.h"
#include "core/engine/kpropertylist.h"

namespace zevude_2006_11_1 {

class KObject;

// The plug of a static property, made when someone first needs it (see
// KObject::GetStaticProperty): a core property whose value is the slot in
// its object's value block. It reads and writes the slot as the property
// template of its storage reads and writes its own value, with the same
// events and the descriptor's hooks. It lives until its object removes and
// destroys it (made by the object) or until the object's core body goes.
class KStaticProperty : public KProperty {
 public:
  KStaticProperty(KObject* pObject, int pIndex);
  // Tells the object the plug is gone.
  ~KStaticProperty() override;

  bool GetValue(void* pValue) override;
  // Adjust hook, event 20 (new value, stored value), the store, event 21
  // (new value), written hook.
  bool SetValue(const void* pValue) override;
  EKValueStorage GetValueStorage() const override;
  // KProperty::SetName; a new name makes the object look names up one by
  // one from then on.
  bool SetName(const char* pName, bool pMakeUnique) override;
  int GetStaticIndex() const override { return mIndex; }

 protected:
  int GetRawDoubleCount() const override;
  void ReadRawDoubles(double* pValues, int pCount) const override;
  void WriteRawDoubles(const double* pValues, int pCount) override;

 private:
  KObject* mObject;
  int mIndex;
};

// The plug of a static object list.
class KStaticObjectList : public KPropertyObjectList {
 public:
  KStaticObjectList(KObject* pObject, int pIndex);
  ~KStaticObjectList() override;
  bool SetName(const char* pName, bool pMakeUnique) override;
  int GetStaticIndex() const override { return mIndex; }

 private:
  KObject* mObject;
  int mIndex;
};

}  // namespace zevude_2006_11_1

#endif
