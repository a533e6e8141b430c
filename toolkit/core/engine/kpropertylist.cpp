/*
 * Implements properties whose elements are the plugs connected to them, so reading or editing the
 * list means reading or editing its connections. Most operations choose the source or destination
 * side from the plug's flags on each call, while Find looks at sources only. The change count is
 * shared by the editing calls and the connection events, so a holder can compare it with an
 * earlier reading but cannot take it as a number of edits.
 */
#include "core/engine/kpropertylist.h"

#include "core/engine/kobject.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKPropertyObjectListTypeId = 0;

// The initializer registers the type during static initialization. ClassTypeInfo keeps its object
// in a function-local static, so it is built on first use whatever order the files initialize in.
const bool gKPropertyObjectListRegistered = [] {
  RegisterPlugType(&KPropertyObjectList::ClassTypeInfo());
  return true;
}();

}  // namespace

KPropertyList::KPropertyList() { GetData().ModifyFlag(kPropertyList, true); }

KPlugTypeInfo& KPropertyObjectList::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKPropertyObjectListTypeId, "KPropertyObjectList",
                             &KProperty::ClassTypeInfo());
  return sInfo;
}

KPropertyObjectList::KPropertyObjectList()
    : mFilterTypeId(-1), mFilterArgument(-1), mChangeCount(0) {
  (void)gKPropertyObjectListRegistered;
  GetData().ModifyFlag(kPropertyList | kPropertyObjectList, true);
}

const KPlugTypeInfo* KPropertyObjectList::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

bool KPropertyObjectList::SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug,
                                              int pIndex, KPlug* pOther, int pConnectionFlags,
                                              KPlug* pExtra) {
  // Events about other plugs pass through uncounted. Destination events are not counted here, so a
  // list that uses destinations counts through its own operations.
  if (pPlug == this && (pCode == eSourceAdded || pCode == eSourceRemoved)) CountChange();
  return KPlug::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pConnectionFlags,
                                    pExtra);
}

int KPropertyObjectList::GetCount() { return UsesSources() ? GetSrcCount() : GetDstCount(); }

KObject* KPropertyObjectList::GetAt(int pIndex) {
  return KPlugToKObject(UsesSources() ? GetSrcAt(pIndex) : GetDstAt(pIndex));
}

bool KPropertyObjectList::Add(KObject* pObject) {
  // Counted before the null check, so a refused call moves the count too: Add(nullptr) on a new
  // list returns false and takes it from 0 to 1.
  CountChange();
  if (!pObject) return false;
  return UsesSources() ? ConnectSrc(pObject) : ConnectDst(pObject);
}

bool KPropertyObjectList::SetAt(int pIndex, KObject* pObject) {
  CountChange();
  if (!pObject) return false;
  return UsesSources() ? SetSrcAt(pIndex, pObject) : SetDstAt(pIndex, pObject);
}

bool KPropertyObjectList::RemoveAt(int pIndex) {
  CountChange();
  return UsesSources() ? DisconnectSrcAt(pIndex) : DisconnectDstAt(pIndex);
}

bool KPropertyObjectList::InsertAt(int pIndex, KObject* pObject) {
  CountChange();
  if (!pObject) return false;
  return UsesSources() ? ConnectSrcAt(pIndex, pObject) : ConnectDstAt(pIndex, pObject);
}

bool KPropertyObjectList::Remove(KObject* pObject) {
  CountChange();
  if (!pObject) return false;
  return UsesSources() ? DisconnectSrc(pObject) : DisconnectDst(pObject);
}

void KPropertyObjectList::Clear() {
  CountChange();
  if (UsesSources()) {
    DisconnectAllSrc();
  } else {
    DisconnectAllDst();
  }
}

void KPropertyObjectList::SetFilter(int32_t pArgument, int32_t pTypeId) {
  mFilterArgument = pArgument;
  mFilterTypeId = pTypeId;
  // Only the sub-list bit is taken from the current flags, so changing the filter does not turn a
  // sub-list into a plain one.
  KPlug::SetFilter(GetPlugTypeFilter(pTypeId), GetFlags() & kPlugSubList);
}

void KPropertyObjectList::GetFilter(int32_t& pArgument, int32_t& pTypeId) const {
  pArgument = mFilterArgument;
  pTypeId = mFilterTypeId;
}

int KPropertyObjectList::Find(KObject* pObject) {
  if (!pObject) return -1;
  for (int i = 0; i < GetSrcCount(); ++i) {
    KPlug* lSrc = GetSrcAt(i);
    if (lSrc == pObject && KPlugToKObject(lSrc)) return i;
  }
  return -1;
}

}  // namespace zevude_2006_11_1
