#ifndef ZEVUDE_CORE_KTOOLKITSTARTUP_H
#define ZEVUDE_CORE_KTOOLKITSTARTUP_H

namespace zevude_2006_11_1 {

// Holds the toolkit's process-wide lock (recursive) for its lifetime. Start-up
// and shut-down run under it, and so do the building of SDK managers and the
// last steps of their destruction (after their objects are gone), which
// count the managers and start or stop the process-wide services: threads
// that each build their own manager do so one at a time. Nothing a manager's
// objects do takes it.
class KToolkitLockGuard {
 public:
  KToolkitLockGuard();
  ~KToolkitLockGuard();
  KToolkitLockGuard(const KToolkitLockGuard&) = delete;
  KToolkitLockGuard& operator=(const KToolkitLockGuard&) = delete;
};

// Counts users of the toolkit's services. The first call starts the object
// system (plug handle table), the memory-pool list and the global world.
void KToolkitStartup();
// Counts one user less; the last one releases the global world, destroys the
// memory pools and stops the object system. Without a matching start-up it
// does nothing.
void KToolkitShutdown();

}  // namespace zevude_2006_11_1

#endif
