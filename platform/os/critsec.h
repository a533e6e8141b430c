#ifndef ZEVUDE_OS_CRITSEC_H
#define ZEVUDE_OS_CRITSEC_H

#include <pthread.h>

namespace zevude_2006_11_1 {
namespace os {

// A lock that the thread holding it may enter again (recursive), released
// after as many leaves as enters: the Windows critical section, over a
// recursive POSIX mutex.
struct CRITICAL_SECTION {
  pthread_mutex_t mMutex;
};

// Makes pSection ready for use. pSection must not be null nor already
// initialised.
void InitializeCriticalSection(CRITICAL_SECTION* pSection);
// Waits until no other thread holds pSection, then takes it (once more when
// this thread already holds it).
void EnterCriticalSection(CRITICAL_SECTION* pSection);
// Gives back one enter of pSection by the calling thread.
void LeaveCriticalSection(CRITICAL_SECTION* pSection);
// Releases what InitializeCriticalSection set up. No thread may hold it.
void DeleteCriticalSection(CRITICAL_SECTION* pSection);

// Holds pSection (entered on construction, left on destruction) for the
// lifetime of the guard. pSection must be initialised and outlive the guard.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CRITICAL_SECTION* pSection) : mSection(pSection) {
    EnterCriticalSection(mSection);
  }
  ~CriticalSectionGuard() { LeaveCriticalSection(mSection); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CRITICAL_SECTION* mSection;
};

// A process-wide critical section to keep in a function-local static: C++ makes its
// initialisation on first use thread-safe, and it is never deleted, so it stays usable
// while static objects are destroyed at exit.
class StaticCriticalSection {
 public:
  StaticCriticalSection() { InitializeCriticalSection(&mSection); }
  StaticCriticalSection(const StaticCriticalSection&) = delete;
  StaticCriticalSection& operator=(const StaticCriticalSection&) = delete;
  CRITICAL_SECTION* Get() { return &mSection; }

 private:
  CRITICAL_SECTION mSection;
};

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
