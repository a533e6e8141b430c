/*
 * Keeps one process-wide table of type records indexed by type id, and tells whether a type
 * descends from another by walking the parent records. Registration writes the chosen id into the
 * class's own variable; records and filters read it through a pointer, so they can be built before
 * the id is known. The table and the three base records are function-local statics made on first
 * use, so static initialisers can register types without depending on initialisation order.
 */
#include "core/engine/kplugtype.h"

#include "core/engine/internal/kplugtypetable.h"
#include "core/base/kitemarray.h"
#include "core/engine/kplug.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gNoneTypeId = kPlugTypeNone;
int32_t gKPlugTypeId = kPlugTypeKPlug;
int32_t gKObjectTypeId = kPlugTypeKObject;

// Slot i of the table holds the record of id i - 1 (ids start at -1).
struct TypeTable {
  KTypedArray<KPlugTypeInfo*> mSlots;
  // The constructor places ids -1, 1 and 2, and 0 is what the variable of an unregistered type
  // reads, so automatic ids start above them.
  int32_t mNextFree = 3;

  // The record getters called here must not call Table(): sTable is still being constructed, and
  // entering its initialisation again is undefined behaviour.
  TypeTable() {
    Put(&GetNonePlugTypeInfo(), kPlugTypeNone);
    Put(&GetKObjectTypeInfo(), kPlugTypeKObject);
    Put(&GetKPlugTypeInfo(), kPlugTypeKPlug);
  }

  bool Put(KPlugTypeInfo* pRecord, int32_t pId) {
    const int lSlot = pId + 1;
    if (lSlot >= mSlots.GetCount() && !mSlots.SetCount(lSlot + 1)) return false;
    mSlots.SetAt(lSlot, pRecord);
    return true;
  }
  KPlugTypeInfo* Get(int32_t pId) const { return pId < -1 ? nullptr : mSlots.GetAt(pId + 1); }
};

TypeTable& Table() {
  static TypeTable sTable;
  return sTable;
}

}  // namespace

KPlugFilter::KPlugFilter(const int32_t* pTypeIdVariable) : mTypeIdVariable(pTypeIdVariable) {}

KPlugFilter::~KPlugFilter() = default;

bool KPlugFilter::Accepts(KPlug* pPlug) const {
  const int32_t lId = GetTypeId();
  if (lId == kPlugTypeNone) return true;
  return pPlug && pPlug->IsPlugTypeOf(lId);
}

// Compares ids exactly and walks no parents: a filter for KPlug refuses id 1, although Accepts
// would take a KObject.
bool KPlugFilter::AcceptsTypeId(int32_t pId) const { return pId == GetTypeId(); }

bool KPlugFilter::IsEqual(const KPlugFilter* pOther) const {
  return pOther && pOther->GetTypeId() == GetTypeId();
}

int32_t KPlugFilter::GetTypeId() const { return mTypeIdVariable ? *mTypeIdVariable : 0; }

KPlugTypeInfo::KPlugTypeInfo(int32_t* pTypeIdVariable, const char* pName,
                             const KPlugTypeInfo* pParent, int32_t pValue)
    : mTypeIdVariable(pTypeIdVariable),
      mParent(pParent),
      mFilter(pTypeIdVariable),
      mName(pName ? pName : ""),
      mDynamic(false),
      mValue(pValue) {}

bool KPlugTypeInfo::IsTypeOf(int32_t pId) const {
  // A parent chain cannot be longer than the table; the bound guards against
  // a record made its own ancestor.
  int lSteps = Table().mSlots.GetCount() + 1;
  // For the KEntity record and id 1 the walk visits KEntity, KObjectSet and KFBObject and answers
  // true at KObject, the fourth record.
  for (const KPlugTypeInfo* lInfo = this; lInfo && lSteps-- > 0; lInfo = lInfo->mParent) {
    if (lInfo->GetTypeId() == pId) return true;
  }
  return false;
}

int32_t RegisterPlugType(KPlugTypeInfo* pRecord, int32_t pIndex) {
  if (!pRecord || pIndex < -1) return -2;
  TypeTable& lTable = Table();
  // If index 10 is given while the next free id is 3, the record gets 10 and the next automatic id
  // is 11; 3 to 9 are then passed over.
  const int32_t lId = pIndex == -1 ? lTable.mNextFree : pIndex;
  if (!lTable.Put(pRecord, lId)) return -2;
  // Never hand out an id that an explicit registration already took.
  if (lId >= lTable.mNextFree) lTable.mNextFree = lId + 1;
  *pRecord->GetTypeIdVariable() = lId;
  return lId;
}

KPlugTypeInfo* GetPlugTypeInfo(int32_t pId) { return Table().Get(pId); }

KPlugFilter* GetPlugTypeFilter(int32_t pId) {
  KPlugTypeInfo* lInfo = GetPlugTypeInfo(pId);
  return lInfo ? lInfo->GetFilter() : nullptr;
}

KPlugTypeInfo& GetNonePlugTypeInfo() {
  static KPlugTypeInfo sInfo(&gNoneTypeId, "None", nullptr);
  return sInfo;
}

KPlugTypeInfo& GetKPlugTypeInfo() {
  static KPlugTypeInfo sInfo(&gKPlugTypeId, "KPlug", nullptr);
  return sInfo;
}

KPlugTypeInfo& GetKObjectTypeInfo() {
  static KPlugTypeInfo sInfo(&gKObjectTypeId, "KObject", &GetKPlugTypeInfo());
  return sInfo;
}

void ReleaseDynamicPlugTypes() {
  TypeTable& lTable = Table();
  for (int lSlot = lTable.mSlots.GetCount() - 1; lSlot >= 0; --lSlot) {
    KPlugTypeInfo* lInfo = lTable.mSlots.GetAt(lSlot);
    if (lInfo && lInfo->IsDynamic()) {
      // Emptying the slot keeps later lookups of this id away from the deleted record. mNextFree
      // is not lowered, so the id is not handed out again automatically.
      lTable.mSlots.SetAt(lSlot, nullptr);
      delete lInfo;
    }
  }
}

// Type records of core classes that have no behaviour of their own here.
namespace {

int32_t gKPlugListTypeId = 0;
int32_t gKDataPlugTypeId = 0;
int32_t gKEntityTypeId = 0;
int32_t gKEntityListTypeId = 0;
int32_t gKObjectSetTypeId = 0;
int32_t gKFBObjectTypeId = 0;

KPlugTypeInfo& KFBObjectInfo() {
  static KPlugTypeInfo sInfo(&gKFBObjectTypeId, "KFBObject", &GetKObjectTypeInfo());
  return sInfo;
}
KPlugTypeInfo& KObjectSetInfo() {
  static KPlugTypeInfo sInfo(&gKObjectSetTypeId, "KObjectSet", &KFBObjectInfo());
  return sInfo;
}

// KEntity may be registered before its ancestors KObjectSet and KFBObject because IsTypeOf reads
// their ids at call time. Reordering these calls changes which ids the types get.
const bool gBasePlugTypesRegistered = [] {
  static KPlugTypeInfo sPlugList(&gKPlugListTypeId, "KPlugList", &GetKPlugTypeInfo());
  static KPlugTypeInfo sDataPlug(&gKDataPlugTypeId, "KDataPlug", &GetKPlugTypeInfo());
  static KPlugTypeInfo sEntity(&gKEntityTypeId, "KEntity", &KObjectSetInfo());
  static KPlugTypeInfo sEntityList(&gKEntityListTypeId, "KEntityList", &GetKObjectTypeInfo());
  RegisterPlugType(&sPlugList);
  RegisterPlugType(&sDataPlug);
  RegisterPlugType(&sEntity);
  RegisterPlugType(&sEntityList);
  RegisterPlugType(&KObjectSetInfo());
  RegisterPlugType(&KFBObjectInfo());
  return true;
}();

}  // namespace

int32_t GetKEntityTypeId() {
  (void)gBasePlugTypesRegistered;
  return gKEntityTypeId;
}

}  // namespace zevude_2006_11_1
