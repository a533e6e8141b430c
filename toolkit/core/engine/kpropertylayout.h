#ifndef ZEVUDE_CORE_KPROPERTYLAYOUT_H
#define ZEVUDE_CORE_KPROPERTYLAYOUT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

class KDataType;
class KgeMatrix;
class KgeRGBAVector;
class KgeRGBVector;
class KgeTVector;
class KObject;
class KPropertyObjectList;
class KString;
class KTime;

// What the plug of a static property is made as. Whether its object
// destroys it when removing it is its data flag 0x1 (made by the object);
// without it, removing only disconnects it and the plug goes with the
// object's core body, as a member would.
enum EKStaticPropertyKind : uint8_t {
  // A property of the class's accessor pairs.
  eStaticMember,
  // A property the object made.
  eStaticCreated,
  // An object list (KPropertyObjectList, no value).
  eStaticObjectList,
};

// What a static property does besides storing a value written through its
// plug or its object (KObject::WriteStaticValue). Either may be null.
struct KStaticPropertyHooks {
  // Adjusts the value about to be written (a value of the property's
  // storage), before the change events go out.
  void (*mAdjust)(KObject* pObject, int pIndex, void* pValue);
  // Runs once the value is stored and the events went out.
  void (*mWritten)(KObject* pObject, int pIndex, const void* pValue);
};

// One static property of a class: everything a new object's property shows
// on both layers, and where its value sits in the object's value block.
// Immutable once its layout is built.
struct KPropertyDescriptor {
  // Core layer.
  const char* mName = "";              // borrowed (a literal)
  int32_t mTypeCode = eKTypeUnknown;
  EKValueStorage mStorage = eStorageNone;
  uint8_t mKind = eStaticMember;
  KDataType* mDataType = nullptr;      // null: the default of the type code
  uint32_t mDataFlags = 0;             // KPropertyData flags of a new plug
  uint32_t mKFlags = 0;                // second flag word
  double mMin = 0.0;
  double mMax = 100.0;
  KEnumNameCallback mEnumNames = nullptr;
  // An enumeration name list (both layers show it); borrowed.
  const char* const* mEnumList = nullptr;
  int32_t mEnumCount = 0;
  const char* mLabel = nullptr;        // the core label; null when none
  const KStaticPropertyHooks* mHooks = nullptr;
  // Object lists: sets up a new list plug (flags, filter).
  void (*mSetUpList)(KPropertyObjectList* pList) = nullptr;
  // The plug is made with the object (a list that mirrors its object's own
  // connections as a sub-list must mirror them from the start).
  bool mMadeAtOnce = false;

  // Public layer (kept here for it; the core layer does not read them).
  // The registered data-type name of the public property; null: chosen from
  // the core data type, else the type code.
  const char* mPublicType = nullptr;
  uint32_t mPublicFlags = 0;
  double mPublicMin = 0.0;
  double mPublicMax = 100.0;
  const char* mPublicLabel = "";       // "": the label reads as the name
  void* mPublicUserData = nullptr;     // what GetUserData gives at first
  // Whether the public layer announces the property when it publishes the
  // object's static properties (KFbxObject::PropertyAdded, which lets a
  // take-node container make its curve nodes): the properties the core
  // layer made are announced, those the public layer made were announced
  // before they were animatable.
  bool mAnnounced = true;

  // Set by the layout.
  uint32_t mOffset = 0;                // of the value in the block
  int32_t mNextSameName = -1;          // the next descriptor of this name
  uint32_t mNameLength = 0;            // the length of mName
};

// Whether the NUL-terminated name pName is exactly the pLength bytes at
// pText, which hold no NUL (compared byte for byte).
inline bool PropertyNameIs(const char* pName, const char* pText, size_t pLength) {
  return std::strncmp(pName, pText, pLength) == 0 && pName[pLength] == '\0';
}

// Whether the pLength bytes at pA and at pB are the same, as memcmp tells,
// compared in place: eight bytes at a time and the last eight again over
// the ones before (four for a shorter text, one by one below four), the
// short texts of names costing no call.
inline bool SameNameBytes(const char* pA, const char* pB, size_t pLength) {
  if (pLength >= 8) {
    uint64_t lA = 0;
    uint64_t lB = 0;
    for (size_t i = 0; i + 8 < pLength; i += 8) {
      std::memcpy(&lA, pA + i, 8);
      std::memcpy(&lB, pB + i, 8);
      if (lA != lB) return false;
    }
    std::memcpy(&lA, pA + pLength - 8, 8);
    std::memcpy(&lB, pB + pLength - 8, 8);
    return lA == lB;
  }
  if (pLength >= 4) {
    uint32_t lA = 0;
    uint32_t lB = 0;
    std::memcpy(&lA, pA, 4);
    std::memcpy(&lB, pB, 4);
    if (lA != lB) return false;
    std::memcpy(&lA, pA + pLength - 4, 4);
    std::memcpy(&lB, pB + pLength - 4, 4);
    return lA == lB;
  }
  for (size_t i = 0; i < pLength; ++i) {
    if (pA[i] != pB[i]) return false;
  }
  return true;
}

// The static properties of a class, built once per class: their descriptors
// in list order, a hash of their names, the size and the construction
// values of the value block an object of the class keeps them in, and the
// order their plugs go in when the object's core body is destroyed.
//
// A layout never changes once built and lives until the end of the run
// (classes keep theirs in a function-local static).
class KPropertyLayout {
 public:
  ~KPropertyLayout();
  KPropertyLayout(const KPropertyLayout&) = delete;
  KPropertyLayout& operator=(const KPropertyLayout&) = delete;

  int GetCount() const { return static_cast<int>(mDescriptors.size()); }
  // The number of descriptors that come from the base layout (0 without).
  int GetBaseCount() const { return mBase ? mBase->GetCount() : 0; }
  const KPropertyDescriptor& Get(int pIndex) const { return mDescriptors[static_cast<size_t>(pIndex)]; }
  // Whether descriptor pIndex (a valid index) is named by the pLength bytes
  // at pText (byte for byte): its length first, then one comparison.
  bool NameIs(int pIndex, const char* pText, size_t pLength) const {
    const KPropertyDescriptor& lDescriptor = Get(pIndex);
    return lDescriptor.mNameLength == pLength && SameNameBytes(lDescriptor.mName, pText, pLength);
  }
  // The first descriptor named pName (byte for byte); -1 when none or for
  // null. The next ones of that name follow mNextSameName.
  int Find(const char* pName) const;
  // The same for the pLength bytes at pName (no NUL among them or needed
  // after them).
  int Find(const char* pName, size_t pLength) const;
  // Whether this layout starts with every descriptor of pBase (it was built
  // on it); true for null.
  bool Extends(const KPropertyLayout* pBase) const;

  size_t GetBlockSize() const { return mBlockSize; }
  // The construction values, laid out as a block.
  const uint8_t* GetDefaultBlock() const { return mDefaultBlock; }
  // A new block holding the construction values (from the current arena,
  // see KObjectArena::GetCurrent, or KMalloc); null when memory runs out. FreeBlock destroys what the values own and frees it.
  uint8_t* NewBlock() const;
  void FreeBlock(uint8_t* pBlock) const;

  // The member and list properties, in the order their plugs are destroyed
  // with the body (the reverse of their declaration, derived class first);
  // the others left go after them, last first.
  const std::vector<int32_t>& GetDisposeOrder() const { return mDisposeOrder; }
  // The indexes of the properties the public layer announces when it
  // publishes them (animatable, public flag 1, and announced), in list
  // order.
  const std::vector<int32_t>& GetPublicAnimatable() const { return mPublicAnimatable; }
  // The indexes of the properties whose data flags (mDataFlags) hold
  // kPropertyAnimatable, in list order.
  const std::vector<int32_t>& GetAnimatable() const { return mAnimatable; }
  // The indexes of the properties whose plugs are made with the object
  // (mMadeAtOnce), in list order.
  const std::vector<int32_t>& GetMadeAtOnce() const { return mMadeAtOnce; }

  // What the public layer derives from the layout (its data types): made by
  // pMake on the first call, once whatever the threads that call at the same
  // time, and complete before any call returns; every later call gives the
  // same data, which never changes and is freed by pFree with the layout.
  // pMake must not call back into this function for the same layout.
  const void* GetModelData(void* (*pMake)(const KPropertyLayout& pLayout),
                           void (*pFree)(void* pData)) const {
    // Once made, the data is read without the once-only call.
    const void* lData = mModelDataReady.load(std::memory_order_acquire);
    return lData ? lData : MakeModelData(pMake, pFree);
  }

 private:
  friend class KPropertyLayoutBuilder;
  KPropertyLayout() = default;
  // GetModelData's first call (and the calls while it runs).
  const void* MakeModelData(void* (*pMake)(const KPropertyLayout& pLayout),
                            void (*pFree)(void* pData)) const;

  std::vector<KPropertyDescriptor> mDescriptors;
  std::vector<int32_t> mHash;          // descriptor index + 1, 0 when empty
  std::vector<int32_t> mNonTrivial;    // indexes whose values own memory
  std::vector<int32_t> mDisposeOrder;
  std::vector<int32_t> mPublicAnimatable;
  std::vector<int32_t> mAnimatable;
  std::vector<int32_t> mMadeAtOnce;
  // The enumeration name lists and the names the descriptors point at.
  std::list<std::vector<const char*>> mEnumLists;
  std::list<std::vector<char>> mNames;
  const KPropertyLayout* mBase = nullptr;
  size_t mBlockSize = 0;
  uint8_t* mDefaultBlock = nullptr;
  mutable std::once_flag mModelDataMade;
  mutable void* mModelData = nullptr;
  mutable void (*mFreeModelData)(void*) = nullptr;
  // mModelData once it is complete; null until then.
  mutable std::atomic<const void*> mModelDataReady{nullptr};
};

// The type code a property of each value type starts with (see
// KPropertyTemplate).
template <typename T>
struct KStaticTypeCode;
#define ZEVUDE_STATIC_TYPE_CODE(TYPE, CODE) \
  template <>                              \
  struct KStaticTypeCode<TYPE> {           \
    static constexpr int32_t kCode = CODE; \
  };
ZEVUDE_STATIC_TYPE_CODE(bool, eKTypeBool)
ZEVUDE_STATIC_TYPE_CODE(int32_t, eKTypeInt)
ZEVUDE_STATIC_TYPE_CODE(double, eKTypeDouble)
ZEVUDE_STATIC_TYPE_CODE(KTime, eKTypeTime)
ZEVUDE_STATIC_TYPE_CODE(KString, eKTypeString)
ZEVUDE_STATIC_TYPE_CODE(KgeTVector, eKTypeVector3D)
ZEVUDE_STATIC_TYPE_CODE(KgeRGBVector, eKTypeColorRGB)
ZEVUDE_STATIC_TYPE_CODE(KgeRGBAVector, eKTypeColorRGBA)
ZEVUDE_STATIC_TYPE_CODE(KgeMatrix, eKTypeMatrix4x4)
#undef ZEVUDE_STATIC_TYPE_CODE

// Builds a layout: the descriptors of a base layout (when given) first,
// then those added, in order. Members and lists are destroyed in the reverse
// of the order DeclareMember saw them, after those of the derived layout.
class KPropertyLayoutBuilder {
 public:
  explicit KPropertyLayoutBuilder(const KPropertyLayout* pBase = nullptr);
  ~KPropertyLayoutBuilder();
  KPropertyLayoutBuilder(const KPropertyLayoutBuilder&) = delete;
  KPropertyLayoutBuilder& operator=(const KPropertyLayoutBuilder&) = delete;

  // Appends a descriptor of pName (a literal) holding a value of pStorage
  // with type code pTypeCode; the value starts as the storage's zero (a
  // vector (0, 0, 0, 1)). Returns it for the caller to fill in; valid until
  // the next Add.
  KPropertyDescriptor& Add(const char* pName, EKValueStorage pStorage, int32_t pTypeCode);
  // The index of the last descriptor added.
  int GetLastIndex() const { return static_cast<int>(mLayout->mDescriptors.size()) - 1; }
  KPropertyDescriptor& GetDescriptor(int pIndex) { return mLayout->mDescriptors[static_cast<size_t>(pIndex)]; }
  // Sets the construction value of descriptor pIndex from a value of its
  // storage (a vector's four components).
  void SetDefault(int pIndex, const void* pValue);
  template <typename T>
  void SetDefaultValue(int pIndex, const T& pValue) {
    static_assert(sizeof(T) <= sizeof(double) * 16, "a value of a static storage");
    SetDefault(pIndex, &pValue);
  }
  // The construction value of a text or string property (a literal).
  void SetDefaultText(int pIndex, const char* pText);
  // A copy of pName the layout keeps, for names made at run time; stays
  // valid as long as the layout.
  const char* KeepName(const char* pName);
  // Gives descriptor pIndex the enumeration names pNames gives for 0, 1 ...
  // up to the first null, as a list both layers show.
  void SetEnumNamesFrom(int pIndex, KEnumNameCallback pNames);

  // The usual kinds of static properties; each returns the new index.
  // A member of the class's accessor pairs (a KStoredProperty's twin): type
  // code pTypeCode, storage chosen by it, no data type, data flags 0, limits
  // 0 and 100 on both layers.
  int AddMember(const char* pName, int32_t pTypeCode);
  // The same for a value of type T (bool, int32_t, double, KTime, KString,
  // KgeTVector, KgeRGBVector, KgeRGBAVector, KgeMatrix).
  template <typename T>
  int AddMember(const char* pName) {
    return AddMember(pName, KStaticTypeCode<T>::kCode);
  }
  // The same holding an enumeration (type code 6) named by pNames.
  int AddEnumMember(const char* pName, KEnumNameCallback pNames);
  // A property the object makes by name with the core data type registered
  // under pDataTypeName (its type code and storage): animatable (data flags
  // 0x23), animated (second word 8, public flags 1 and 8), limits 0 and 100.
  // -1 when no such data type exists.
  int AddNamed(const char* pName, const char* pDataTypeName);
  // A property of the public layer's making (a KFbxProperty made on the
  // object with the registered data type pPublicType, as classes make
  // theirs): on the core layer the data type of that name (else the type
  // code of the name), data flags 0x21, the name as label, limits 0 and 100;
  // on the public layer no flag, limits -HUGE_VAL and HUGE_VAL, no label.
  int AddPublic(const char* pName, const char* pPublicType);
  // An object list (type code 9, data flags 0x4 | 0x8 and pDataFlags,
  // second word pKFlags) set up by pSetUp when its plug is made.
  int AddObjectList(const char* pName, void (*pSetUp)(KPropertyObjectList* pList),
                    uint32_t pDataFlags, uint32_t pKFlags);
  // Records that descriptor pIndex is declared next among the class's
  // members (the destruction order runs backwards through these). A class
  // that declares none has its members and lists go in the reverse of their
  // list order.
  void DeclareMember(int pIndex);
  // The layout; the builder is spent. Never null (aborts when memory runs
  // out at start-up).
  const KPropertyLayout* Build();

 private:
  KPropertyLayout* mLayout;
  std::vector<int32_t> mOwnMembers;
  std::vector<uint8_t> mDefaults;  // the default values, by descriptor, packed later
  std::vector<size_t> mDefaultAt;
  std::vector<std::pair<int, const char*>> mDefaultTexts;
};

// The storage of each EKValueStorage in a value block: its size (0 for
// eStorageNone and eStorageProperty, which static properties do not hold).
size_t GetStaticStorageSize(EKValueStorage pStorage);
// The storage the property template of type code pTypeCode keeps its value
// in (see NewPropertyOfType); eStorageNone for codes without template.
EKValueStorage GetStorageOfType(int32_t pTypeCode);

}  // namespace zevude_2006_11_1

#endif
