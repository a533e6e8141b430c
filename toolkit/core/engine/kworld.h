#ifndef ZEVUDE_CORE_KWORLD_H
#define ZEVUDE_CORE_KWORLD_H

#include <cstdint>

#include "core/base/kitemarray.h"
#include "core/engine/kpagedbitset.h"

namespace zevude_2006_11_1 {

class KObject;
class KProperty;
class KWorld;

namespace os {
struct CRITICAL_SECTION;
}

// A scope record of a world: reference counted, linked to its parent and
// children, with an id from the world's scope-id set and a serial number
// from a process-wide counter (2 for the first scope).
class KWorldScope {
 public:
  // Takes the next serial; with a parent, adds a reference to it, joins its
  // children and copies its first value; then takes a scope id from pWorld
  // (-1 when none can be had). Reference count 1.
  KWorldScope(KWorld* pWorld, int32_t pMode, KWorldScope* pParent);

  KWorldScope(const KWorldScope&) = delete;
  KWorldScope& operator=(const KWorldScope&) = delete;

  // Appends pChild to the children; false for null or no memory.
  bool AddChild(KWorldScope* pChild);
  // Removes the first element equal to pChild; false when absent.
  bool RemoveChild(KWorldScope* pChild);
  // Drops one reference. Going from 2 to 1 releases the child scope (mode
  // other than 0); reaching 0 frees the scope id, leaves the parent, releases
  // it and deletes the scope.
  void Release();
  void AddRef() { ++mRefCount; }

  int32_t GetId() const { return mId; }
  int32_t GetSerial() const { return mSerial; }
  int32_t GetMode() const { return mMode; }
  int32_t GetRefCount() const { return mRefCount; }
  KWorldScope* GetParent() const { return mParent; }
  int GetChildCount() const { return mChildren.GetCount(); }

 private:
  ~KWorldScope() = default;

  KWorld* mWorld;
  int32_t mRefCount;
  int32_t mId;
  int32_t mMode;
  KWorldScope* mChild;
  KWorldScope* mParent;
  KTypedArray<KWorldScope*> mChildren;
  int32_t mValue1;
  int32_t mValue2;
  int32_t mSerial;
};

// Hands out small integer ids to core objects and to the properties of
// those objects that take part (data flag 0x10), keeps tables from id to
// object and to property, and takes the ids back when they leave. Ids are
// reused lowest first; handing out n ids takes time linear in n. The world's
// critical section guards every operation, so threads may share a world
// (an object itself still belongs to one thread at a time).
class KWorld {
 public:
  // A new world, or null when memory runs out.
  static KWorld* Create();
  virtual ~KWorld();

  KWorld(const KWorld&) = delete;
  KWorld& operator=(const KWorld&) = delete;

  // Gives pObject the lowest free id, stores it in the table, tells the
  // object (world and id), then registers its properties that carry data
  // flag 0x10. An object of another world leaves that world first. Returns
  // the id, or -1 when no id can be had; an id is never handed out twice.
  int32_t RegisterObject(KObject* pObject);
  // Unregisters the object's properties, clears its world, sets its id to -1
  // and frees the id. Nothing for an object of another world.
  void UnregisterObject(KObject* pObject);
  // The same for properties; the id is stored in the property's data record.
  int32_t RegisterProperty(KProperty* pProperty);
  void UnregisterProperty(KProperty* pProperty);

  // The object / property registered under pId; null for a free id or one
  // out of range.
  KObject* GetObject(int32_t pId) const;
  KProperty* GetProperty(int32_t pId) const;

  // Ids of scopes (KWorldScope).
  int32_t AllocateScopeId();
  void FreeScopeId(int32_t pId);

 private:
  KWorld();
  bool IsReady() const;

  os::CRITICAL_SECTION* mLock;
  KWorldScope* mFirstScope;
  KWorldScope* mSecondScope;
  KPagedBitSet* mScopeIds;
  KPagedBitSet* mObjectIds;
  KTypedArray<KObject*> mObjects;
  KPagedBitSet* mPropertyIds;
  KTypedArray<KProperty*> mProperties;
  // The lowest id of each set that may be free: every id below it is taken.
  int32_t mScopeHint;
  int32_t mObjectHint;
  int32_t mPropertyHint;
};

// The process-wide world (made by the toolkit start-up); null outside it.
KWorld* GetGlobalWorld();
// Sets the process-wide world pointer (not owned).
void SetGlobalWorld(KWorld* pWorld);
// Deletes pWorld; nothing for null. Clears the global pointer when it named
// pWorld.
void ReleaseWorld(KWorld* pWorld);

}  // namespace zevude_2006_11_1

#endif
