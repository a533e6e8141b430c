#ifndef ZEVUDE_CORE_KFBXPROPERTY_H
#define ZEVUDE_CORE_KFBXPROPERTY_H

#include <cstdint>

#include "core/model/kfbxclassid.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxtypehandle.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxObject;
class KFbxObject_internal;
class KFbxProperty;
class KProperty;
class KStringList;
class KZevUdeManager;

// Value records of public properties. Comparisons are exact.
template <typename T>
struct fbxVectorTemplate3 {
  fbxVectorTemplate3() : mData{T(), T(), T()} {}
  fbxVectorTemplate3(T p0, T p1, T p2) : mData{p0, p1, p2} {}
  T& operator[](int pIndex) { return mData[pIndex]; }
  const T& operator[](int pIndex) const { return mData[pIndex]; }
  bool operator==(const fbxVectorTemplate3& pOther) const {
    return mData[0] == pOther.mData[0] && mData[1] == pOther.mData[1] &&
           mData[2] == pOther.mData[2];
  }
  bool operator!=(const fbxVectorTemplate3& pOther) const { return !(*this == pOther); }
  T mData[3];
};

template <typename T>
struct fbxVectorTemplate4 {
  fbxVectorTemplate4() : mData{T(), T(), T(), T()} {}
  fbxVectorTemplate4(T p0, T p1, T p2, T p3) : mData{p0, p1, p2, p3} {}
  T& operator[](int pIndex) { return mData[pIndex]; }
  const T& operator[](int pIndex) const { return mData[pIndex]; }
  bool operator==(const fbxVectorTemplate4& pOther) const {
    return mData[0] == pOther.mData[0] && mData[1] == pOther.mData[1] &&
           mData[2] == pOther.mData[2] && mData[3] == pOther.mData[3];
  }
  bool operator!=(const fbxVectorTemplate4& pOther) const { return !(*this == pOther); }
  T mData[4];
};

typedef fbxVectorTemplate3<double> fbxDouble3;
typedef fbxVectorTemplate4<double> fbxDouble4;
// Sixteen doubles, four rows of four; all zero by default.
typedef fbxVectorTemplate4<fbxDouble4> fbxDouble44;
// The value of an object-reference property: never read or written (a
// reference property's "value" is its connections).
typedef KFbxObject* fbxReference;

// Flags of a public property (KFbxProperty::ModifyFlag). 1, 2, 4 and 8 are
// mirrored into the bound core property (1 to data flag 2 and, when binding,
// also second-word flag 8; 2 to data flag 64; 4 to data flag 128; 8 to
// second-word flag 8).
enum EFbxPropertyFlag : uint32_t {
  eFbxPropertyAnimatable = 1,  // take-node containers make curve nodes for it
  eFbxPropertyUser = 2,        // a user-defined property
  eFbxPropertyFlag4 = 4,
  eFbxPropertyAnimated = 8,    // set when its curve nodes are made
  eFbxPropertyCreatedByCreate = 16,  // made by KFbxProperty::Create; not mirrored
};

// The body of a public property: the name, label, limits, flags and
// enumeration names, the owner and, once the property belongs to an object,
// the core property in the object's core body that holds its value. A body
// of a property without owner keeps the value itself, in a buffer of the
// property's value type. Its connections are those of the property. Made and
// deleted by the public property operations only.
//
// A static property (one of its class's layout, see KFbxObject) gets a body
// only when it needs one (connections, a flag, limit, label, user data or
// enumeration name of its own): its name, data type and value are the
// object's, and the body's other fields hold the property's public state
// from then on.
class KFbxProperty_internal : public KFbxPlug_internal {
 public:
  // The creating handle is the heap handle the body owns (the one the owner's
  // property list and the connection queries hand out); it is deleted with
  // the body by KFbxProperty::Destroy.
  KFbxProperty_internal(KFbxProperty* pCreatingHandle, KZevUdeManager* pManager);
  // Disposes the plug unless that has happened, frees the value buffer and
  // the enumeration names.
  ~KFbxProperty_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  // Makes the value buffer for the data type's value type, zero-filled (an
  // empty string, an empty stream); no buffer for value type 0. False when
  // memory runs out.
  bool AllocateValue();
  // Frees it.
  void FreeValue();
  // The value type (EFbxType) of the data type.
  int32_t GetValueType() const { return mDataType.GetType(); }
  KFbxProperty* GetCreatingHandle() const;

  KString mName;
  KString mLabel;
  double mMin;
  double mMax;
  uint32_t mFlags;
  KFbxTypeHandle mDataType;
  void* mValue;
  int32_t mUserTag;
  KStringList* mEnumNames;
  void* mUserData;
  KFbxObject* mOwner;
  KProperty* mKProperty;
  KZevUdeManager* mManager;
  // The layout index of the static property this body belongs to; -1 for
  // other properties.
  int32_t mStaticIndex;
  // A value was set while the property was unbound: binding keeps it.
  bool mValueSet;
  // The value is being pushed into the core property (its change events are
  // not forwarded a second time).
  bool mPushing;
};

// A public property: a small handle. Copying or assigning a handle shares
// what it names; destroying a handle frees nothing (only Destroy does).
//
// A handle names either a static property of an object (the object and the
// property's index in its class's layout: such handles cost nothing to make
// and every handle of the property compares equal), or a body shared by its
// handles (a property made at run time, or one without owner). A handle
// without either is invalid, and so is a handle on a static property its
// object has removed: every operation on it returns its failure value
// (false, 0, null, an empty text) and changes nothing.
//
// A property without owner keeps its value in the body's buffer. Added to an
// object (KFbxObject::AddProperty) it is bound to a core property of the
// object's core body, which from then on holds the value: reads refresh the
// buffer from it and writes push into it. A static property's value is the
// object's alone: reads and writes convert between the property's value
// type and the core value in one step.
//
// Typed access never converts between value types: a read or write with a
// type other than the property's (int32 and enum are interchangeable) fails
// and changes nothing.
class KFbxProperty : public KFbxPlug {
 public:
  // The class id of KFbxProperty (null until the SDK manager registers it).
  static KFbxClassId ClassId;

  // An invalid handle.
  KFbxProperty();
  // A handle sharing pBody (null gives an invalid handle).
  explicit KFbxProperty(KFbxProperty_internal* pBody);
  KFbxProperty(const KFbxProperty& pOther);
  KFbxProperty& operator=(const KFbxProperty& pOther);
  // A new property (CreateInternal with pObject's manager) added to pObject
  // (KFbxObject::AddProperty). Without object the property has no owner.
  KFbxProperty(KFbxObject* pObject, const char* pName, const KFbxTypeHandle& pDataType,
               const char* pLabel = "");
  // A new property without owner.
  KFbxProperty(KZevUdeManager* pManager, const char* pName, const KFbxTypeHandle& pDataType,
               const char* pLabel = "");
  // A new body wrapping the existing core property pKProperty (already
  // bound; see CreateFromKProperty). Invalid for a null core property.
  KFbxProperty(KZevUdeManager* pManager, KProperty* pKProperty);
  // Resets the handle; the body stays.
  ~KFbxProperty() override;

  // True when both handles name the same property (two invalid handles
  // are equal).
  bool operator==(const KFbxProperty& pOther) const {
    return mBody == pOther.mBody && mObject == pOther.mObject && mIndex == pOther.mIndex;
  }
  bool operator!=(const KFbxProperty& pOther) const { return !(*this == pOther); }
  bool IsValid() const;

  // Makes a new body for this handle: pName (null reads as ""), pDataType,
  // pLabel, limits -HUGE_VAL and +HUGE_VAL, flags 0, a zero value of the data
  // type's value type, no owner, pManager. The handle becomes invalid when
  // memory runs out.
  void CreateInternal(KZevUdeManager* pManager, const char* pName,
                      const KFbxTypeHandle& pDataType, const char* pLabel);

  // Makes this handle share pObject's property named pName (case-sensitive)
  // whatever its data type; when there is none, a new property of pObject
  // with pDataType and pLabel, flagged 16. Nothing for a null object.
  // Returns this handle.
  KFbxProperty& Create(KFbxObject* pObject, const char* pName, const KFbxTypeHandle& pDataType,
                       const char* pLabel = "");
  // Unless pForceNew, pObject's existing property named pName; otherwise (or
  // when there is none) a new property of pObject. Invalid for a null object.
  static KFbxProperty CreateOrReuse(KFbxObject* pObject, const char* pName,
                                    const KFbxTypeHandle& pDataType, const char* pLabel,
                                    bool pForceNew);
  // A new heap handle on a new body wrapping pKProperty: the data type is the
  // registered one named like the core property's data type (or, without
  // one, chosen by its type code), name, label, limits and the mirrored
  // flags come from it, the value buffer starts at zero and the enumeration
  // names are copied. The handle belongs to its body: it is deleted by
  // Destroy. Null for a null core property or when memory runs out.
  static KFbxProperty* CreateFromKProperty(KZevUdeManager* pManager, KProperty* pKProperty);
  // The create function of the class: a new heap property named pName
  // without data type (deleted by its Destroy); null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // KFbxPlug operations.
  KFbxClassId GetClassId() const override;
  // Removes the property from its owner (which unbinds it), frees the body
  // and the body's own handle; this handle becomes invalid. Handles that
  // shared the body must not be used afterwards. Nothing for an invalid
  // property.
  void Destroy(bool pRecursive = false, bool pDependents = false) override;
  KZevUdeManager* GetZevUdeManager() const override;
  // Not supported: false.
  bool SetRuntimeClassId(const KFbxClassId& pClassId) override;
  void SetUserTag(int pTag) override;
  int GetUserTag() const override;
  // Forwards the notification to the owner; false (a veto of requests)
  // without owner.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // Nothing (a property has no core body of its own).
  void CreateKObject() override;
  void Destruct(bool pRecursive, bool pDependents) override;
  // The body (a property's connections live on its body).
  KPlug* GetKPlug(int pIndex) const override;
  KPlug* GetKPlugForConnect(int pIndex) const override;

  // Description.
  // The name; "" for an invalid property.
  const char* GetName() const;
  // The label, or the name when the label is empty.
  KString GetLabel() const;
  // A copy of the data-type handle (null for an invalid property).
  KFbxTypeHandle GetPropertyDataType() const;
  // The limits (-HUGE_VAL and +HUGE_VAL unless set; 0 for an invalid
  // property). Setting stores the limit and pushes it to the bound core
  // property.
  void SetMinLimit(double pMin);
  void SetMaxLimit(double pMax);
  double GetMinLimit() const;
  double GetMaxLimit() const;
  // Sets (pSet) or clears the bits of pFlags and mirrors bits 1, 2, 4 and 8
  // into the bound core property (second-word flag 8 only when pFlags has 8).
  void ModifyFlag(uint32_t pFlags, bool pSet);
  // Gives each bit of pMask the state it has in pValues: ModifyFlag for each
  // bit, lowest first. A static property that already shows those states on
  // both layers (no body of its own, no plug, the layout's flags agreeing)
  // is only looked at.
  void ModifyFlags(uint32_t pMask, uint32_t pValues);
  // True when any bit of pFlags is set.
  bool GetFlag(uint32_t pFlags) const;
  // Every flag bit at once (0 for an invalid property): for a caller that
  // tests several, in one look-up.
  uint32_t GetFlags() const;
  // A pointer free for the caller (null at first).
  void SetUserData(void* pData);
  void* GetUserData() const;
  void SetUserDataPtr(void* pData) { SetUserData(pData); }
  void* GetUserDataPtr() const { return GetUserData(); }
  // The owner (null until the property is added to an object).
  KFbxObject* GetFbxObject() const;
  // The bound core property, null while unbound.
  KProperty* GetKProperty() const;
  // True when pKProperty is not null and is the bound core property.
  bool IsBoundTo(const KProperty* pKProperty) const;

  // Values. pValue / pBuffer point at a value of type pType (EFbxType: bool,
  // int32_t, float, double, fbxDouble3, fbxDouble4, fbxDouble44, int32_t,
  // KString, KTime, -, KFbxStreamValue).
  // Copies the value into the property (and the bound core property); false,
  // nothing changed, when pType is not the property's value type or for null.
  bool Set(const void* pValue, EFbxType pType);
  // A reader's store of one entry of a file: ModifyFlags(pMask, pValues)
  // then Set(pValue, pType), with the property looked up once. A number,
  // vector or matrix of a static property nobody observes (no body, plug or
  // listener, no value hooks) whose flags already show those states goes
  // straight into the object's value block, and reaches the take nodes only
  // when the property is animatable (the only ones they bind). Returns what
  // Set returns.
  bool SetFlagsAndValue(uint32_t pMask, uint32_t pValues, const void* pValue, EFbxType pType);
  // Copies the value (refreshed from the bound core property) into pBuffer;
  // false, pBuffer untouched, when pType is not the property's value type.
  bool Get(void* pBuffer, EFbxType pType) const;
  // Get into a result that starts at zero and stays so when Get fails.
  double GetDouble() const;
  fbxDouble3 GetDouble3() const;
  fbxDouble4 GetDouble4() const;
  fbxDouble44 GetDouble44() const;
  KString GetString() const;
  KTime GetTime() const;

  // Enumeration names (enum properties, value type 8, only).
  // Appends pName to the names (and to the bound core property's list);
  // the new index, -1 for other value types or a null name.
  int AddEnumValue(const char* pName);
  int GetEnumCount() const;
  // The name at pIndex; null for other value types and outside the list.
  const char* GetEnumValue(int pIndex) const;

  // Whether both values, read with this property's value type, are equal
  // (exact); false when pOther's value cannot be read with that type or for
  // value types without comparison (none, reference, stream).
  bool IsEqual(const KFbxProperty& pOther) const;
  // Copies pOther's value when both have the same data type handle and the
  // value type is 1 to 10; the result of Set, else false.
  bool CopyValue(const KFbxProperty& pOther);

  // Binding into the owner's core body (done by the owner when the property
  // is added). Fails when already bound, without owner or core body, without
  // data type, for streams, for a data type without core type and when the
  // core property cannot be made. A value set before binding is pushed into
  // the new core property.
  bool ConnectToKObject();
  // With an owner and a binding: the owner's core body destroys the core
  // property and the binding is cleared; true. Otherwise false.
  bool DisconnectFromKObject();

  // The body; for a static property, the body made for it on this request
  // when it had none (null when memory runs out).
  KFbxProperty_internal* GetBody() const;

  // Static properties (see KFbxObject).
  // Whether the handle names a static property of an object.
  bool IsStatic() const { return mObject != nullptr; }
  // Its index in its class's layout; -1 for other properties.
  int GetStaticIndex() const { return mIndex; }
  // The bound core property when it exists, without making a static
  // property's plug (which has no binding, connection or callback to show
  // while it was never made); null otherwise.
  KProperty* FindKProperty() const;
  // The bound core value as a number when the core property is numeric
  // (type codes 1, 2, 3, 4, 6 and 16: bools and enumerations as integers);
  // false otherwise, pValue untouched.
  bool GetCoreNumber(double& pValue) const;

 private:
  friend class KFbxObject;
  // A handle on static property pIndex of pObject.
  KFbxProperty(KFbxObject* pObject, int pIndex);
  // Builds a body whose creating handle is pCreatingHandle (this handle for
  // the heap factories, a new heap handle otherwise).
  void Build(KZevUdeManager* pManager, const char* pName, const KFbxTypeHandle& pDataType,
             const char* pLabel, bool pSelfIsCreating);
  // A new heap handle that is its body's creating handle, added to pObject;
  // null when memory runs out.
  static KFbxProperty* NewOwnedProperty(KFbxObject* pObject, const char* pName,
                                        const KFbxTypeHandle& pDataType, const char* pLabel);
  // The value type of the property (EFbxType).
  int32_t GetValueType() const;
  // Writes pValue, a value of the static property's value type pType, into
  // its object and hands the change to the take nodes; true.
  bool WriteStatic(int32_t pType, const void* pValue);
  // WriteStatic through pPlug, the observed plug of the property of pCore,
  // its object's core body (null plug: none, the value goes into the
  // object's block); the take nodes are handed the change when pForward.
  void WriteStaticThrough(KFbxObject_internal* pCore, KProperty* pPlug, int32_t pType,
                          const void* pValue, bool pForward);
  // The public state of a static property: its body when made, else none.
  KFbxProperty_internal* PeekStaticBody() const;
  KFbxProperty_internal* MakeStaticBody() const;

  KFbxObject* mObject;
  KFbxProperty_internal* mBody;
  int32_t mIndex;
};

// The EFbxType of each value type of the typed handles.
template <typename T>
struct KFbxValueType;
template <>
struct KFbxValueType<bool> {
  static constexpr EFbxType kType = eFbxBool;
};
template <>
struct KFbxValueType<int> {
  static constexpr EFbxType kType = eFbxInt;
};
template <>
struct KFbxValueType<double> {
  static constexpr EFbxType kType = eFbxDouble;
};
template <>
struct KFbxValueType<fbxDouble3> {
  static constexpr EFbxType kType = eFbxDouble3;
};
template <>
struct KFbxValueType<KString> {
  static constexpr EFbxType kType = eFbxString;
};
template <>
struct KFbxValueType<fbxReference> {
  static constexpr EFbxType kType = eFbxReference;
};

// The typed form of the handle that classes declare as members (T = bool,
// int, double, fbxDouble3, KString, fbxReference). No state of its own.
template <typename T>
class KFbxTypedProperty : public KFbxProperty {
 public:
  KFbxTypedProperty() = default;
  KFbxTypedProperty(const KFbxProperty& pOther) : KFbxProperty(pOther) {}
  KFbxTypedProperty& operator=(const KFbxProperty& pOther) {
    KFbxProperty::operator=(pOther);
    return *this;
  }
  // Resets the handle; the body stays.
  ~KFbxTypedProperty() override = default;

  using KFbxProperty::Get;
  using KFbxProperty::Set;
  // The value read with T's value type into a zero-initialised result (which
  // stays so when the read fails; always so for references).
  T Get() const {
    T lValue{};
    KFbxProperty::Get(&lValue, KFbxValueType<T>::kType);
    return lValue;
  }
  // Set with T's value type.
  bool Set(const T& pValue) { return KFbxProperty::Set(&pValue, KFbxValueType<T>::kType); }
};

// pProperty's value as three doubles (KFbxProperty::GetDouble3): zeros when
// it cannot be read as three doubles.
inline fbxDouble3 GetPropertyDouble3(const KFbxProperty& pProperty) {
  return pProperty.GetDouble3();
}

// Copies one value from pSource (of type pSourceType) to pDestination (of
// type pDestinationType) when the two types agree: the same type, or int32
// and enum either way; bool 1 byte, int32 and enum 4, float 4, double 8, three,
// four and sixteen doubles, KString assignment, KTime, KFbxStreamValue
// assignment. Every other pair, the types 0 and 11 and null pointers: false,
// pDestination unchanged.
bool ConvertPropertyValue(void* pDestination, EFbxType pDestinationType, const void* pSource,
                          EFbxType pSourceType);

// The property type names of the older files: 0 "Unidentified", 1 "Bool",
// 2 "Real", 3 "Color", 4 "Integer", 5 "Vector", 6 "Enum"; null otherwise.
const char* GetPropertyTypeName(int pCode);

// The older files' property type of a data type: 3 for the "Color" and
// "ColorAndAlpha" handles; else by value type: 1 -> 1, 2 -> 4, 3 and 4 -> 2,
// 5 and 6 -> 5, 7 -> 7, 8 -> 6, anything else 0.
int DataTypeToPropertyType(const KFbxTypeHandle& pDataType);

}  // namespace zevude_2006_11_1

#endif
