#ifndef ZEVUDE_CORE_KPROPERTY_H
#define ZEVUDE_CORE_KPROPERTY_H

#include <cstdint>

#include "core/engine/kplug.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KDataType;
class KObject;
class KStringList;

// Data flags of a core property.
enum : uint32_t {
  kPropertyCreatedByObject = 0x1,  // its object destroys it when removing it
  kPropertyAnimatable = 0x2,
  kPropertyList = 0x4,
  kPropertyObjectList = 0x8,
  kPropertyInWorld = 0x10,  // takes part in its object's world registration
  kPropertyOwnsName = 0x20,
  kPropertyDynamic = 0x40,  // made by its creator at run time (user-defined)
  kPropertyPublicFlag4 = 0x80,     // mirrored from the public property; not read here
  kPropertyClonedWithName = 0x100,  // made by CloneProperty under a given name
  kPropertyEnumCallback = 0x200,    // the enumeration names come from a callback
};

// K type codes: the value kind of a core property (GetKTypeName gives their
// names).
enum EKType : int32_t {
  eKTypeUnknown = 0,
  eKTypeInt = 1,
  eKTypeBool = 2,
  eKTypeFloat = 3,
  eKTypeDouble = 4,
  eKTypeCharPtr = 5,
  eKTypeEnum = 6,
  eKTypeTime = 7,
  eKTypeString = 8,
  eKTypeObject = 9,
  eKTypeEvent = 10,
  eKTypeStringList = 11,
  eKTypeVector4D = 12,
  eKTypeVector3D = 13,
  eKTypeColorRGB = 14,
  eKTypeColorRGBA = 15,
  eKTypeAction = 16,
  eKTypeReference = 17,  // points at its first property source
  eKTypeMatrix4x4 = 18,
  eKTypeCount = 19,
};
enum : int32_t { kPropertyTypeReference = eKTypeReference };

// The name of a K type code ("unknown", "int", ... "Matrix4x4"); "unknown"
// for a code outside 0 to 18.
const char* GetKTypeName(int32_t pTypeCode);
// The code whose name equals pName exactly (case-sensitive); 0 for an
// unknown name or null.
int32_t GetKTypeFromName(const char* pName);

// Value events a property sends before (20) and after (21) a write, and the
// object event announcing a change of its limits or its second flag word.
enum : int {
  eValueChanging = 20,  // (property, new value, stored value)
  eValueChanged = 21,   // (property, new value)
  eObjectEventPropertyChanged = 31,
};

// How a property stores its value; what GetValue and SetValue expect their
// buffer to hold.
enum EKValueStorage {
  eStorageNone,       // no value
  eStorageBool,       // bool
  eStorageInt,        // int32_t (or an enumeration of that size)
  eStorageDouble,     // double
  eStorageTime,       // KTime
  eStorageText,       // const char* (the property keeps its own copy)
  eStorageString,     // KString
  eStorageObject,     // KObject*
  eStorageProperty,   // KProperty*
  eStorageVector,     // KgeTVector (x, y, z move; w is kept)
  eStorageColorRGB,   // KgeRGBVector
  eStorageColorRGBA,  // KgeRGBAVector
  eStorageMatrix,     // KgeMatrix
};

// The name of enumeration value pValue, or null when it has none. Classes
// give their enumeration properties one such function in place of a list.
typedef const char* (*KEnumNameCallback)(int pValue);

// The data record of a core property. It owns the name when
// kPropertyOwnsName is set, the label and the enumeration list.
struct KPropertyData {
  KPropertyData() = default;
  ~KPropertyData();
  KPropertyData(const KPropertyData&) = delete;
  KPropertyData& operator=(const KPropertyData&) = delete;

  uint32_t mFlags = 0;
  const char* mName = "";
  char* mLabel = nullptr;             // null when there is none
  KDataType* mDataType = nullptr;     // null: the default of the type code
  double mMin = 0.0;
  double mMax = 100.0;
  int32_t mTypeCode = 0;
  KStringList* mEnumList = nullptr;   // owned; made by GetEnumList
  KEnumNameCallback mEnumNameCallback = nullptr;
  // The id the object's world gives a property with kPropertyInWorld; -1
  // when it has none.
  int32_t mWorldId = -1;

  // Sets (pOn) or clears the bits of pFlags.
  void ModifyFlag(uint32_t pFlags, bool pOn) {
    mFlags = pOn ? (mFlags | pFlags) : (mFlags & ~pFlags);
  }
  // Stores the enumeration name callback; data flag 0x200 is set when it is
  // not null and cleared otherwise.
  void SetEnumList(KEnumNameCallback pCallback);
  // Replaces the name by a borrowed text (null reads as "") that must outlive
  // the record, freeing an owned one.
  void SetBorrowedName(const char* pName);
  // Replaces the name by an owned copy of pName without its double quotes;
  // false (name unchanged) when memory runs out.
  bool SetOwnedName(const char* pName);
};

// The implementation-layer property: a plug owned by a core object that holds
// one typed value (in the KPropertyTemplate classes, core/engine/kpropertytemplate.h)
// with its name, label, data type, limits, second flag word and enumeration
// names. A plain KProperty holds no value: its typed operations fail.
//
// Writes send value events 20 and 21 up the owner chain; reads and writes go
// through the get and set callbacks of a template when it has them. The
// typed operations check the property's storage: a type code that does not
// match the storage (after SetType, say) makes them fail, never read or write
// a value of another size.
class KProperty : public KPlug {
 public:
  KProperty();
  // Disposes the property unless that has happened (flag 0x40) and leaves
  // its object's property list when it is still in it; the data record frees
  // what it owns.
  ~KProperty() override;

  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  static KPlugTypeInfo& ClassTypeInfo();
  // Deletes the enumeration list, then disposes the plug.
  void Dispose() override;

  using KPlug::Init;
  // For member properties: makes pOwner the owner (AdoptChild) and stores a
  // borrowed name (must outlive the property; null reads as ""). The
  // templates add the get and set callbacks. The property is not added to the
  // owner's list (KObject::AddProperty does that).
  void Init(KPlug* pOwner, const char* pName);

  // Typed access by type code. GetInt: types 1 and 6 the int, 2 and 16 the
  // bool as 0 or 1, else 0. SetInt: types 1 and 6 store the int, 2 and 16
  // store pValue != 0 (true), other types false.
  virtual int GetInt();
  virtual bool SetInt(int pValue);
  // GetDouble: types 1, 2, 6, 16 GetInt; 3 and 4 the double; else 0.
  // SetDouble: types 1, 2, 6, 16 SetInt of the value truncated toward zero
  // (saturating; NaN gives 0); 3 and 4 store the double; else false.
  virtual double GetDouble();
  virtual bool SetDouble(double pValue);
  // The value as doubles in pValues (room for pCount): animatable properties
  // with doubles in their storage and vector types (12 to 15) copy the stored
  // doubles (12 and 15: 4, 13 and 14: 3, a matrix 16, a double 1) without
  // callbacks or events; numeric types go through GetDouble / SetDouble.
  // False for other types or when pCount is too small.
  virtual bool GetAsDouble(double* pValues, int pCount);
  virtual bool SetAsDouble(const double* pValues, int pCount);
  // Names the property pName (null reads as "") with its double quotes
  // removed; pMakeUnique first makes the text unique among the owner's
  // properties (MakeUniqueName). Object event 27 (new text, current name)
  // asks first: a false answer keeps the name; after the change event 28
  // (new text, stored name) follows. True when renamed.
  virtual bool SetName(const char* pName, bool pMakeUnique);
  // Typed read into / write from pValue, which must point at a value of the
  // property's storage type (GetValueStorage). False, nothing done, here.
  virtual bool GetValue(void* pValue);
  virtual bool SetValue(const void* pValue);
  // A new property of this type code on pObject, named like this one (a
  // clash tries "name 0", "name 1" ...), with this property's dynamic flag,
  // no data type and its limits; a reference property refers to the same
  // property. Type 5 gives a KString property. Null for a null object, an
  // animatable property, types 12 (Vector4D) and 18 (Matrix4x4) and type
  // codes without a template. Owned by pObject.
  virtual KProperty* CloneInto(KObject* pObject);
  // Nothing here.
  virtual void CopyConnections(KProperty* pSource);
  // Reads pSource's value and writes it here (events and callbacks) when both
  // have the same type code and storage; nothing for null, this property
  // itself or an event property (type 10).
  virtual void CopyValue(KProperty* pSource);
  // CopyValue.
  virtual void CopyValueFrom(KProperty* pSource);
  // How the value is stored; eStorageNone here.
  virtual EKValueStorage GetValueStorage() const;
  // The index of a static property's plug in its object's layout (see
  // KObject::GetStaticProperty); -1 for any other property.
  virtual int GetStaticIndex() const { return -1; }

  KPropertyData& GetData() { return mData; }
  const KPropertyData& GetData() const { return mData; }
  const char* GetName() const { return mData.mName ? mData.mName : ""; }
  // The label, or null when there is none.
  const char* GetLabel() const { return mData.mLabel; }
  // Stores an owned copy of pLabel; null or "" clears it.
  void SetLabel(const char* pLabel);
  int32_t GetType() const { return mData.mTypeCode; }
  void SetType(int32_t pTypeCode) { mData.mTypeCode = pTypeCode; }
  // Stores a borrowed name (null reads as "") and the type code.
  void SetNameAndType(const char* pName, int32_t pTypeCode);
  double GetMin() const { return mData.mMin; }
  double GetMax() const { return mData.mMax; }
  // Store a limit; object event 31 when it changes.
  void SetMin(double pMin);
  void SetMax(double pMax);
  // Stores both; event 31 unless both are unchanged. True.
  bool SetMinMax(double pMin, double pMax);
  // The stored data type, else the default of the type code (4 "Number",
  // 7 "Time", 12 "Vector4", 13 "Vector", 14 "Color", 15 "ColorAndAlpha",
  // 18 "Matrix"); null for the others.
  KDataType* GetDataType() const;
  void SetDataType(KDataType* pDataType) { mData.mDataType = pDataType; }

  // The second flag word: ModifyKFlag sets (pOn) or clears pFlags and sends
  // object event 31; GetKFlag tells whether any bit of pFlags is set.
  void ModifyKFlag(uint32_t pFlags, bool pOn);
  bool GetKFlag(uint32_t pFlags) const { return (mKFlags & pFlags) != 0; }
  uint32_t GetKFlags() const { return mKFlags; }

  // Enumeration names. GetEnumList: the property's own list, created empty
  // when pCreate asks and it has none (null otherwise, or when memory runs
  // out). SetEnumNameCallback: KPropertyData::SetEnumList.
  KStringList* GetEnumList(bool pCreate);
  void SetEnumNameCallback(KEnumNameCallback pCallback) { mData.SetEnumList(pCallback); }
  // The name of value pIndex: a dynamic property reads its own list; else a
  // name callback (flag 0x200) is asked; else the list. Null past the end of
  // a list or without names.
  const char* GetEnumValue(int pIndex) const;

  bool IsCreatedByObject() const { return (mData.mFlags & kPropertyCreatedByObject) != 0; }
  bool IsAnimatable() const { return (mData.mFlags & kPropertyAnimatable) != 0; }
  bool IsDynamic() const { return (mData.mFlags & kPropertyDynamic) != 0; }
  // A property its creator made at run time: the dynamic flag.
  bool IsUserProperty() const { return IsDynamic(); }
  bool IsObjectList() const { return (mData.mFlags & kPropertyObjectList) != 0; }
  bool IsReference() const { return mData.mTypeCode == eKTypeReference; }
  // Types 1, 2, 3, 4, 6 and 16.
  bool IsNumeric() const;
  // Types 12 to 15.
  bool IsVector() const;

  // The owner as a core object; null without owner or when the owner is not
  // one.
  KObject* GetOwnerObject() const;
  // A reference property's first source that is a property (null when it has
  // none); any other property itself.
  KProperty* GetReferencedProperty();
  // The properties referring to this one (its destinations that are
  // properties); none for a filtered sub-list.
  int GetReferenceCount();
  KProperty* GetReferenceAt(int pIndex);

  // The value as text by type code: 1 "%d"; 2 and 16 "True" / "False"; 3 and
  // 4 "%f"; 5 the text; 6 the name of the value ("" without one); 7 the time
  // (5 fields, default mode, protocol 2); 8 the string; 9 the referenced
  // object's full name, "ObjectList!" for an object list, "Object!" without
  // object; 12 and 15 "{%f,%f,%f,%f}"; 13 "{%f,%f,%f}"; 14 "{%f,%f,%f,%f}" with 1 as the fourth;
  // any other code (or a storage that does not match) "?".
  KString GetValueAsString();
  // Sets the value from text by type code: 1 atoi; 2 "true" or "false" in
  // any case; 3 and 4 atof; 5 a copy of the text; 7 a time text (default
  // mode, protocol 2); 8 the text. False, value unchanged, for null, a text
  // the type refuses and the other codes.
  bool SetFromString(const char* pText);

  // Makes pName unique among the properties of pOwner other than pExcept:
  // blanks trimmed, "" becomes "1"; while taken, a number is put at the end
  // (trailing digits count up from their value plus one, else " 1", " 2" ...).
  static KString MakeUniqueName(const KObject* pOwner, const char* pName,
                                const KProperty* pExcept = nullptr);

 protected:
  // Full set-up of a property made by its object (the templates' owner
  // constructors): stores pKFlags, adopts the property into pOwner, names it
  // (owned copy, quotes removed), sets data flags 0x1 and, with pDynamic,
  // 0x40, stores pDataType, connects pReferenceSource as a source when given,
  // sets pTypeCode and appends the property to pOwner.
  void SetUp(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
             KProperty* pReferenceSource, uint32_t pKFlags, int32_t pTypeCode);
  // The stored doubles of the value (see GetAsDouble): how many there are,
  // and copies of at most pCount of them; 0 for storages without doubles.
  // No callbacks, no events.
  virtual int GetRawDoubleCount() const;
  virtual void ReadRawDoubles(double* pValues, int pCount) const;
  virtual void WriteRawDoubles(const double* pValues, int pCount);
  // Stores the second flag word without an event (a property set up from a
  // description).
  void SetKFlagsQuietly(uint32_t pKFlags) { mKFlags = pKFlags; }

 private:
  // The value accessor the typed operations convert through.
  struct PlugAccess;

  // Reads a value of storage pStorage when the property has it; false
  // otherwise.
  template <typename T>
  bool ReadAs(EKValueStorage pStorage, T& pValue) {
    return GetValueStorage() == pStorage && GetValue(&pValue);
  }

  KPropertyData mData;
  uint32_t mKFlags;
};

}  // namespace zevude_2006_11_1

#endif
