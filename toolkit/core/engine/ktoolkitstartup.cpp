/*
 * Brings the process-wide services up for the first user and down for the last, using one counter
 * that start-up and shut-down change only under a shared lock.
 */
#include "core/engine/ktoolkitstartup.h"

#include "core/files/kmemorypool.h"
#include "core/engine/kplughandle.h"
#include "core/engine/kworld.h"
#include "os/critsec.h"

namespace zevude_2006_11_1 {

namespace {

int gToolkitUsers = 0;

os::CRITICAL_SECTION* ToolkitLock() {
  static os::StaticCriticalSection sLock;
  return sLock.Get();
}

}  // namespace

KToolkitLockGuard::KToolkitLockGuard() { os::EnterCriticalSection(ToolkitLock()); }

KToolkitLockGuard::~KToolkitLockGuard() { os::LeaveCriticalSection(ToolkitLock()); }

void KToolkitStartup() {
  KToolkitLockGuard lGuard;
  if (gToolkitUsers++ > 0) return;
  KObjectSystemAddRef();
  CreateMemoryPoolList();
  SetGlobalWorld(KWorld::Create());
}

void KToolkitShutdown() {
  KToolkitLockGuard lGuard;
  if (gToolkitUsers <= 0) return;
  if (--gToolkitUsers > 0) return;
  // Runs in the reverse order of start-up, so the world is deleted while the pools and the object
  // system still exist.
  ReleaseWorld(GetGlobalWorld());
  SetGlobalWorld(nullptr);
  DestroyMemoryPools();
  KObjectSystemRelease();
}

}  // namespace zevude_2006_11_1
