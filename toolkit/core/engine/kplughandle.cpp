/*
 * Hands out the table entries through which weak handles find a plug, and stop finding it once its
 * entry is given back. Acquire stamps an entry with a serial and a plug, a handle copies that
 * serial, and Resolve compares the two before it returns the plug. Handles keep raw pointers into
 * the entry blocks, so a block stays where it is until the table dies. The table lives from the
 * first KObjectSystemAddRef to the last KObjectSystemRelease.
 */
#include "core/engine/kplughandle.h"

#include <atomic>
#include <new>

#include "core/engine/internal/kplughandletable.h"
#include "core/engine/internal/kplugtypetable.h"
#include "core/base/kalloc.h"
#include "core/engine/kplug.h"
#include "os/critsec.h"

namespace zevude_2006_11_1 {

namespace {

KPlugHandleTable* gHandleTable = nullptr;
int gObjectSystemUsers = 0;
// Plugs of every thread take their serials from here.
std::atomic<int32_t> gNextSerial{1};

}  // namespace

KPlugHandleTable::KPlugHandleTable() : mFreeHead(nullptr), mLock(nullptr) {
  mLock = static_cast<os::CRITICAL_SECTION*>(KMalloc(sizeof(os::CRITICAL_SECTION)));
  if (mLock) os::InitializeCriticalSection(mLock);
}

KPlugHandleTable::~KPlugHandleTable() {
  if (!mLock) return;
  {
    // The guard's scope has to end before the lock is deleted, as its destructor still leaves the
    // lock.
    os::CriticalSectionGuard lGuard(mLock);
    for (int i = 0; i < mBlocks.GetCount(); ++i) KFree(mBlocks.GetAt(i));
    mBlocks.Clear();
    mFreeHead = nullptr;
  }
  os::DeleteCriticalSection(mLock);
  KFree(mLock);
  mLock = nullptr;
}

KPlugHandleEntry* KPlugHandleTable::Acquire(int32_t pSerial, KPlug* pPlug) {
  if (!mLock) return nullptr;
  os::CriticalSectionGuard lGuard(mLock);
  if (!mFreeHead) {
    auto* lBlock = static_cast<KPlugHandleEntry*>(
        KMalloc(sizeof(KPlugHandleEntry) * kEntriesPerBlock));
    if (!lBlock) return nullptr;
    if (mBlocks.Add(lBlock) < 0) {
      KFree(lBlock);
      return nullptr;
    }
    // Chain the new entries in address order in front of the old free list.
    for (int i = 0; i < kEntriesPerBlock; ++i) {
      lBlock[i].mSerial = kFreeHandleSerial;
      lBlock[i].mPlug = i + 1 < kEntriesPerBlock ? reinterpret_cast<KPlug*>(&lBlock[i + 1])
                                                 : reinterpret_cast<KPlug*>(mFreeHead);
    }
    mFreeHead = lBlock;
  }
  KPlugHandleEntry* lEntry = mFreeHead;
  // While an entry is free, its mPlug holds the next free entry, so this link must be read before
  // pPlug overwrites it. After a new block, entry 0 is handed out and the head moves to entry 1.
  mFreeHead = reinterpret_cast<KPlugHandleEntry*>(lEntry->mPlug);
  lEntry->mSerial = pSerial;
  lEntry->mPlug = pPlug;
  return lEntry;
}

bool KPlugHandleTable::Release(KPlugHandleEntry* pEntry, KPlug* pPlug) {
  if (!mLock || !pEntry) return false;
  os::CriticalSectionGuard lGuard(mLock);
  // Ownership is tested first because a pointer outside the blocks must not be read. The plug must
  // match too, so a late release cannot free an entry that now serves another plug.
  if (!OwnsUnlocked(pEntry) || pEntry->mSerial == kFreeHandleSerial || pEntry->mPlug != pPlug) {
    return false;
  }
  pEntry->mSerial = kFreeHandleSerial;
  pEntry->mPlug = reinterpret_cast<KPlug*>(mFreeHead);
  mFreeHead = pEntry;
  return true;
}

bool KPlugHandleTable::Owns(const KPlugHandleEntry* pEntry) const {
  if (!mLock || !pEntry) return false;
  os::CriticalSectionGuard lGuard(mLock);
  return OwnsUnlocked(pEntry);
}

bool KPlugHandleTable::OwnsUnlocked(const KPlugHandleEntry* pEntry) const {
  for (int i = 0; i < mBlocks.GetCount(); ++i) {
    const KPlugHandleEntry* lBlock = mBlocks.GetAt(i);
    if (pEntry >= lBlock && pEntry < lBlock + kEntriesPerBlock) return true;
  }
  return false;
}

KPlugHandleTable* GetPlugHandleTable() { return gHandleTable; }

int32_t NextPlugHandleSerial() { return gNextSerial++; }

HdlKObject::HdlKObject(KPlug* pPlug) {
  if (!pPlug) return;
  if (KPlugHandleEntry* lEntry = pPlug->GetHandleEntry()) {
    mSerial = lEntry->mSerial;
    mEntry = lEntry;
  }
}

KPlug* HdlKObject::Resolve() const {
  KPlugHandleTable* lTable = gHandleTable;
  // An entry of a table destroyed since is not looked at: its memory is gone.
  if (!lTable || !mEntry || !lTable->Owns(mEntry)) return nullptr;
  // A handle with serial 7 whose entry was reissued with serial 12 gives null. A handle carrying
  // kFreeHandleSerial would match a free entry, whose mPlug is a list link and not a plug.
  if (mEntry->mSerial != mSerial || mSerial == kFreeHandleSerial) return nullptr;
  return mEntry->mPlug;
}

void KObjectSystemAddRef() {
  if (gObjectSystemUsers++ == 0) gHandleTable = new (std::nothrow) KPlugHandleTable();
}

void KObjectSystemRelease() {
  if (gObjectSystemUsers <= 0) return;
  if (--gObjectSystemUsers > 0) return;
  ReleaseDynamicPlugTypes();
  delete gHandleTable;
  gHandleTable = nullptr;
}

}  // namespace zevude_2006_11_1
