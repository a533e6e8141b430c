#ifndef ZEVUDE_CORE_KPLUGTYPE_H
#define ZEVUDE_CORE_KPLUGTYPE_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KPlug;

// Type ids known before start-up. Every other core class receives its id when
// its type record is registered (from 3 upward, in registration order), so
// code must read a class's type-id variable instead of assuming a number.
enum : int32_t {
  kPlugTypeNone = -1,    // "None": matches every plug
  kPlugTypeKObject = 1,  // "KObject"
  kPlugTypeKPlug = 2,    // "KPlug"
};

// Decides which plugs a plug accepts: the plugs of one registered type (and
// of its subtypes). The filter reads its type id through a pointer to the
// class's type-id variable, so a filter made before the type is registered
// sees the id assigned later.
class KPlugFilter {
 public:
  // pTypeIdVariable must outlive the filter; null reads as id 0 (no type).
  explicit KPlugFilter(const int32_t* pTypeIdVariable);
  virtual ~KPlugFilter();

  // True when the filter's id is -1 ("None", also for a null plug), or when
  // pPlug is not null and is of the filter's type.
  virtual bool Accepts(KPlug* pPlug) const;
  // True when pId equals the filter's id.
  virtual bool AcceptsTypeId(int32_t pId) const;
  // True when pOther is not null and has the same id.
  virtual bool IsEqual(const KPlugFilter* pOther) const;
  // The filter's current type id.
  virtual int32_t GetTypeId() const;

 private:
  const int32_t* mTypeIdVariable;
};

// The static type record of one core class: its type-id variable, its parent
// class's record and a filter on its type.
class KPlugTypeInfo {
 public:
  // pTypeIdVariable: the class's type-id variable (must outlive the record);
  // pName: a static text; pParent: the parent class's record or null for a
  // root class.
  KPlugTypeInfo(int32_t* pTypeIdVariable, const char* pName, const KPlugTypeInfo* pParent,
                int32_t pValue = 0);

  KPlugTypeInfo(const KPlugTypeInfo&) = delete;
  KPlugTypeInfo& operator=(const KPlugTypeInfo&) = delete;

  int32_t GetTypeId() const { return *mTypeIdVariable; }
  int32_t* GetTypeIdVariable() const { return mTypeIdVariable; }
  const KPlugTypeInfo* GetParent() const { return mParent; }
  const KPlugFilter* GetFilter() const { return &mFilter; }
  KPlugFilter* GetFilter() { return &mFilter; }
  const char* GetName() const { return mName; }
  // Records flagged dynamic are heap records that the last
  // KObjectSystemRelease frees (see RegisterPlugType).
  bool IsDynamic() const { return mDynamic; }
  void SetDynamic(bool pDynamic) { mDynamic = pDynamic; }
  int32_t GetValue() const { return mValue; }

  // True when this record's id or the id of one of its ancestors is pId.
  bool IsTypeOf(int32_t pId) const;

 private:
  int32_t* mTypeIdVariable;
  const KPlugTypeInfo* mParent;
  KPlugFilter mFilter;
  const char* mName;
  bool mDynamic;
  int32_t mValue;
};

// Puts pRecord in the global type table and returns the id used. pIndex -1
// takes the next free id (3, 4, ...); another index from -1 on overwrites that
// slot. The id is stored in the record's type-id variable. The table grows as
// needed. Returns -2 (and changes nothing) for a null record, an index below
// -1 or when the table cannot grow. The record is not owned unless it is
// flagged dynamic, in which case it must have been made with new.
int32_t RegisterPlugType(KPlugTypeInfo* pRecord, int32_t pIndex = -1);

// The record registered under pId, or null when the slot is empty or out of
// range.
KPlugTypeInfo* GetPlugTypeInfo(int32_t pId);

// The filter of the record registered under pId, or null when the slot is
// empty (GetPlugTypeFilter(0) is null; GetPlugTypeFilter(-1) is the "None"
// filter, which accepts everything).
KPlugFilter* GetPlugTypeFilter(int32_t pId);

// The records of the three types that exist before any registration.
KPlugTypeInfo& GetNonePlugTypeInfo();
KPlugTypeInfo& GetKPlugTypeInfo();
KPlugTypeInfo& GetKObjectTypeInfo();

// The type id of "KEntity" (a type with no class of its own in the core).
int32_t GetKEntityTypeId();

// The type record of a core body class CLASS, named NAME, under PARENT's
// record, registered when the program starts; defines CLASS::ClassTypeInfo
// and CLASS::GetPlugTypeInfo, which CLASS declares. Goes in the class's
// source file, in the toolkit's namespace.
#define ZEVUDE_PLUG_BODY_TYPE(CLASS, NAME, PARENT)                                  \
  namespace {                                                                    \
  int32_t g##CLASS##TypeId = 0;                                                  \
  const bool g##CLASS##Registered = [] {                                         \
    RegisterPlugType(&CLASS::ClassTypeInfo());                                   \
    return true;                                                                 \
  }();                                                                           \
  }                                                                              \
  KPlugTypeInfo& CLASS::ClassTypeInfo() {                                        \
    static KPlugTypeInfo sInfo(&g##CLASS##TypeId, NAME, &PARENT::ClassTypeInfo()); \
    (void)g##CLASS##Registered;                                                  \
    return sInfo;                                                                \
  }                                                                              \
  const KPlugTypeInfo* CLASS::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

}  // namespace zevude_2006_11_1

#endif
