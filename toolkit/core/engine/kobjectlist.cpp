/*
 * Keeps an ordered list of object handles and gives a listener a say in each change. A change
 * first asks the listener and stops on false, then touches mEntries, then reports what was done;
 * Clear sends no report afterwards. Add and AddList end in InsertAt, while Remove finds its entry
 * and leaves the work to RemoveAt. The listener runs in the middle of a change and can alter the
 * list itself, so InsertAt and RemoveAt look at the count again after asking.
 */
#include "core/engine/kobjectlist.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKGenericObjectListTypeId = 0;
int32_t gKObjectListTypeId = 0;

const bool gKGenericObjectListRegistered = [] {
  RegisterPlugType(&KGenericObjectList::ClassTypeInfo());
  RegisterPlugType(&KObjectList::ClassTypeInfo());
  return true;
}();

}  // namespace

KPlugTypeInfo& KGenericObjectList::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKGenericObjectListTypeId, "KGenericObjectList",
                             &GetKObjectTypeInfo());
  return sInfo;
}

KPlugTypeInfo& KObjectList::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKObjectListTypeId, "KObjectList",
                             &KGenericObjectList::ClassTypeInfo());
  return sInfo;
}

KGenericObjectList::KGenericObjectList() : mEntries(16), mListener(this) { (void)gKGenericObjectListRegistered; }

KGenericObjectList::~KGenericObjectList() {
  // An explicit Dispose sets the flag tested here, so the clearing and the base disposal do not
  // run twice.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
}

const KPlugTypeInfo* KGenericObjectList::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

void KGenericObjectList::Destroy(int) {
  if (GetFlags() & kPlugConstructed) delete this;
}

void KGenericObjectList::Dispose() {
  Clear(false);
  KObject::Dispose();
}

void KGenericObjectList::SetListener(KObject* pListener) {
  mListener = pListener ? pListener : this;
}

KObject* KGenericObjectList::Resolve(const HdlKObject& pHandle) const {
  return KPlugToKObject(pHandle.Get());
}

int KGenericObjectList::Add(const HdlKObject& pHandle) {
  return InsertAt(mEntries.GetCount(), pHandle);
}

int KGenericObjectList::InsertAt(int pIndex, const HdlKObject& pHandle) {
  KObject* lObject = Resolve(pHandle);
  if (!mListener->OnObjectListChange(this, eObjectListAdding, lObject, 0)) return -1;
  // Clipped after the question, against the count as the listener left it: with 3 entries, index 9
  // or -1 becomes 3 and appends. The question itself carries index 0; the real one comes with the
  // added action.
  if (pIndex < 0 || pIndex > mEntries.GetCount()) pIndex = mEntries.GetCount();
  const int lIndex = mEntries.InsertAt(pIndex, &pHandle);
  if (lIndex < 0) return -1;
  mListener->OnObjectListChange(this, eObjectListAdded, lObject, lIndex);
  return lIndex;
}

int KGenericObjectList::SetAt(int pIndex, const HdlKObject& pHandle) {
  if (pIndex < 0 || pIndex >= mEntries.GetCount()) return -1;
  KObject* lObject = Resolve(pHandle);
  if (!mListener->OnObjectListChange(this, eObjectListAdding, lObject, 0)) return -1;
  if (!mEntries.SetAt(pIndex, pHandle)) return -1;
  // The overwritten entry gets no removing or removed action; the listener hears of the new object
  // alone.
  mListener->OnObjectListChange(this, eObjectListAdded, lObject, pIndex);
  return pIndex;
}

int KGenericObjectList::AddList(const KGenericObjectList& pOther) {
  // A copy, so that adding a list to itself ends.
  KTypedArray<HdlKObject> lEntries(pOther.mEntries);
  int lAdded = 0;
  for (int i = 0; i < lEntries.GetCount(); ++i) {
    if (Add(lEntries.GetAt(i)) >= 0) ++lAdded;
  }
  return lAdded;
}

bool KGenericObjectList::RemoveAt(int pIndex) {
  if (pIndex < 0 || pIndex >= mEntries.GetCount()) return false;
  KObject* lObject = Resolve(mEntries.GetAt(pIndex));
  if (!mListener->OnObjectListChange(this, eObjectListRemoving, lObject, pIndex)) return false;
  if (pIndex >= mEntries.GetCount()) return false;
  mEntries.RemoveAt(pIndex);
  // The entry is gone by now whatever the listener answers, which is why Remove compares counts
  // instead of using this result.
  return mListener->OnObjectListChange(this, eObjectListRemoved, lObject, pIndex);
}

bool KGenericObjectList::Remove(const HdlKObject& pHandle) {
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    if (mEntries.GetAt(i) == pHandle) {
      const int lCount = mEntries.GetCount();
      RemoveAt(i);
      return mEntries.GetCount() < lCount;
    }
  }
  return false;
}

void KGenericObjectList::Clear(bool pDestroyObjects) {
  if (mEntries.GetCount() == 0) return;
  if (!mListener->OnObjectListChange(this, eObjectListClearing, nullptr, 0)) return;
  if (pDestroyObjects) {
    for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
      // Destroying an object can take further entries out of this list. If 5 entries shrink to 3
      // after index 4, index 3 is skipped and the loop goes on at 2.
      if (i >= mEntries.GetCount()) continue;
      if (KPlug* lPlug = mEntries.GetAt(i).Get()) lPlug->Destroy();
    }
  }
  mEntries.Clear();
}

HdlKObject* KGenericObjectList::GetEntryAt(int pIndex) {
  return static_cast<HdlKObject*>(mEntries.GetItem(pIndex));
}

const HdlKObject& KGenericObjectList::FindByFullName(const char* pFullName) const {
  static const HdlKObject sNone;
  // Copied first, because GetFullName can rewrite the buffer that pFullName points into.
  const KString lName(pFullName ? pFullName : "");
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    KObject* lObject = Resolve(*static_cast<const HdlKObject*>(mEntries.GetItem(i)));
    if (lObject && lName == lObject->GetFullName()) {
      return *static_cast<const HdlKObject*>(mEntries.GetItem(i));
    }
  }
  return sNone;
}

KObjectList::KObjectList() = default;

const KPlugTypeInfo* KObjectList::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

}  // namespace zevude_2006_11_1
