#ifndef ZEVUDE_CORE_KPROPERTY_H
#define ZEVUDE_CORE_KPROPERTY_H

#include <cstdint>

#include "core/kplug.h"

namespace zevude_2006_11_1 {

class KObject;

// Data flags of a core property.
enum : uint32_t {
  kPropertyCreatedByObject = 0x1,  // its object destroys it when removing it
  kPropertyAnimatable = 0x2,
  kPropertyList = 0x4,
  kPropertyObjectList = 0x8,
  kPropertyInWorld = 0x10,  // takes part in its object's world registration
  kPropertyOwnsName = 0x20,
  kPropertyDynamic = 0x40,
};

// K type code of a reference property (points at its first property source).
enum : int32_t { kPropertyTypeReference = 17 };

// The data record of a core property. Only the fields the object layer reads
// are here so far: the flags, the name, the type code and the world id.
struct KPropertyData {
  uint32_t mFlags = 0;
  const char* mName = "";
  int32_t mTypeCode = 0;
  // The id the object's world gives a property with kPropertyInWorld; -1
  // when it has none.
  int32_t mWorldId = -1;

  // Sets (pOn) or clears the bits of pFlags.
  void ModifyFlag(uint32_t pFlags, bool pOn) {
    mFlags = pOn ? (mFlags | pFlags) : (mFlags & ~pFlags);
  }
};

// The implementation-layer property: a plug owned by a core object that
// carries a data record. The typed values, their text forms and the
// property templates build on this class.
class KProperty : public KPlug {
 public:
  KProperty();
  // Disposes the property unless that has happened (flag 0x40) and leaves
  // its object's property list when it is still in it.
  ~KProperty() override;

  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  static KPlugTypeInfo& ClassTypeInfo();

  KPropertyData& GetData() { return mData; }
  const KPropertyData& GetData() const { return mData; }
  const char* GetName() const { return mData.mName ? mData.mName : ""; }
  int32_t GetType() const { return mData.mTypeCode; }
  void SetType(int32_t pTypeCode) { mData.mTypeCode = pTypeCode; }
  // Stores a borrowed name (null reads as "") and the type code.
  void SetNameAndType(const char* pName, int32_t pTypeCode);

  bool IsCreatedByObject() const { return (mData.mFlags & kPropertyCreatedByObject) != 0; }
  bool IsAnimatable() const { return (mData.mFlags & kPropertyAnimatable) != 0; }
  bool IsDynamic() const { return (mData.mFlags & kPropertyDynamic) != 0; }
  bool IsObjectList() const { return (mData.mFlags & kPropertyObjectList) != 0; }
  bool IsReference() const { return mData.mTypeCode == kPropertyTypeReference; }

  // The owner as a core object; null without owner or when the owner is not
  // one.
  KObject* GetOwnerObject() const;

 private:
  KPropertyData mData;
};

}  // namespace zevude_2006_11_1

#endif
