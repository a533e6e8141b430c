#ifndef ZEVUDE_CORE_KOBJECTLIST_H
#define ZEVUDE_CORE_KOBJECTLIST_H

#include "core/base/kitemarray.h"
#include "core/engine/kobject.h"
#include "core/engine/kplughandle.h"

namespace zevude_2006_11_1 {

// Actions a list's listener is asked about (OnObjectListChange): 0, 1 and 2
// before a change (false cancels it), 4 and 5 after it.
enum EObjectListAction {
  eObjectListClearing = 0,
  eObjectListAdding = 1,  // add, insert or set
  eObjectListRemoving = 2,
  eObjectListAdded = 4,
  eObjectListRemoved = 5,
};

// An ordered list of weak object handles whose listener object approves and
// observes every change. The list owns no object: an entry whose object was
// destroyed stays and resolves to null; only Clear(true) destroys objects.
class KGenericObjectList : public KObject {
 public:
  KGenericObjectList();
  // Disposes the list unless that has happened; objects are not destroyed.
  ~KGenericObjectList() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  // Deletes the list while plug flag 0x20 is set; nothing otherwise.
  void Destroy(int pLocal = 0) override;
  // Clear without destroying objects, then the object disposal.
  void Dispose() override;

  // The listener (the list itself at construction; null restores that). It
  // must outlive its time as listener.
  void SetListener(KObject* pListener);
  KObject* GetListener() const { return mListener; }

  // Appends pHandle; the new index, or -1 when cancelled or out of memory.
  int Add(const HdlKObject& pHandle);
  // Inserts before pIndex (clipped to the count); the index used or -1.
  int InsertAt(int pIndex, const HdlKObject& pHandle);
  // Overwrites the entry at pIndex; pIndex, or -1 when cancelled or out of
  // range.
  int SetAt(int pIndex, const HdlKObject& pHandle);
  // Add of each entry of pOther in order; the number added.
  int AddList(const KGenericObjectList& pOther);
  // Removes the entry at pIndex; the listener's answer to action 5, or false
  // when cancelled or out of range.
  bool RemoveAt(int pIndex);
  // Removes the last entry equal to pHandle; true when it was removed, false
  // when absent or the listener cancelled.
  bool Remove(const HdlKObject& pHandle);
  // Empties the list unless the listener cancels; with pDestroyObjects, first
  // destroys every object still resolving, last entry first.
  void Clear(bool pDestroyObjects = false);

  int GetCount() const { return mEntries.GetCount(); }
  // The entry at pIndex; null when out of range.
  HdlKObject* GetEntryAt(int pIndex);
  // The first entry whose object's full name is pFullName; an entry that
  // resolves to nothing when none.
  const HdlKObject& FindByFullName(const char* pFullName) const;

 private:
  KObject* Resolve(const HdlKObject& pHandle) const;

  KTypedArray<HdlKObject> mEntries;
  KObject* mListener;
};

// The typed entry points of an object list over a handle type T (built from
// and convertible to HdlKObject); each forwards to KGenericObjectList.
template <typename T>
class KObjectListTemplate : public KGenericObjectList {
 public:
  // A copy of the entry at pIndex; an empty handle when out of range.
  virtual T GetAt(int pIndex) {
    const HdlKObject* lEntry = GetEntryAt(pIndex);
    return lEntry ? T(*lEntry) : T();
  }
  virtual int Add(const T& pHandle) { return KGenericObjectList::Add(HdlKObject(pHandle)); }
  virtual int AddList(const KGenericObjectList& pOther) {
    return KGenericObjectList::AddList(pOther);
  }
  virtual int InsertAt(int pIndex, const T& pHandle) {
    return KGenericObjectList::InsertAt(pIndex, HdlKObject(pHandle));
  }
  virtual int SetAt(int pIndex, const T& pHandle) {
    return KGenericObjectList::SetAt(pIndex, HdlKObject(pHandle));
  }
  virtual bool Remove(const T& pHandle) { return KGenericObjectList::Remove(HdlKObject(pHandle)); }
  virtual bool RemoveAt(int pIndex) { return KGenericObjectList::RemoveAt(pIndex); }
};

// The list of object handles (the SDK manager's all-objects list, the list
// a copy hands to its receiver).
class KObjectList : public KObjectListTemplate<HdlKObject> {
 public:
  KObjectList();

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

}  // namespace zevude_2006_11_1

#endif
