#ifndef ZEVUDE_CORE_INTERNAL_KPLUGHANDLETABLE_H
#define ZEVUDE_CORE_INTERNAL_KPLUGHANDLETABLE_H

#include "core/base/kitemarray.h"
#include "core/engine/kplughandle.h"

namespace zevude_2006_11_1 {

namespace os {
struct CRITICAL_SECTION;
}

// The global table behind weak plug handles: entries come in blocks of
// 10240 from a free list (chained through their plug field); taking and
// giving back entries is guarded by the table's critical section.
class KPlugHandleTable {
 public:
  enum { kEntriesPerBlock = 10240 };

  KPlugHandleTable();
  // Frees every block; entries still held by plugs become unknown to the
  // table (see Owns).
  ~KPlugHandleTable();

  KPlugHandleTable(const KPlugHandleTable&) = delete;
  KPlugHandleTable& operator=(const KPlugHandleTable&) = delete;

  // An entry {pSerial, pPlug}, or null when no block can be allocated or the
  // lock could not be made.
  KPlugHandleEntry* Acquire(int32_t pSerial, KPlug* pPlug);
  // Gives pEntry back when it is one of this table's entries, is in use and
  // belongs to pPlug; true when it did.
  bool Release(KPlugHandleEntry* pEntry, KPlug* pPlug);
  // True when pEntry lies in one of this table's blocks.
  bool Owns(const KPlugHandleEntry* pEntry) const;

 private:
  bool OwnsUnlocked(const KPlugHandleEntry* pEntry) const;

  KTypedArray<KPlugHandleEntry*> mBlocks;
  KPlugHandleEntry* mFreeHead;
  os::CRITICAL_SECTION* mLock;
};

// The table while the object system runs (between the first
// KObjectSystemAddRef and the last KObjectSystemRelease), else null.
KPlugHandleTable* GetPlugHandleTable();

// The next serial of the process-wide counter: 1 first, never reused.
int32_t NextPlugHandleSerial();

}  // namespace zevude_2006_11_1

#endif
