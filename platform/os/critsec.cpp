/*
 * Wraps a recursive POSIX mutex as a lock that is initialised once, entered and left in matching
 * pairs, then deleted.
 */
#include "os/critsec.h"

namespace zevude_2006_11_1 {
namespace os {

void InitializeCriticalSection(CRITICAL_SECTION* pSection) {
  pthread_mutexattr_t lAttributes;
  pthread_mutexattr_init(&lAttributes);
  // Without this type, a thread entering a section it already holds could block on itself.
  pthread_mutexattr_settype(&lAttributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&pSection->mMutex, &lAttributes);
  pthread_mutexattr_destroy(&lAttributes);
}

void EnterCriticalSection(CRITICAL_SECTION* pSection) {
  pthread_mutex_lock(&pSection->mMutex);
}

void LeaveCriticalSection(CRITICAL_SECTION* pSection) {
  pthread_mutex_unlock(&pSection->mMutex);
}

void DeleteCriticalSection(CRITICAL_SECTION* pSection) {
  pthread_mutex_destroy(&pSection->mMutex);
}

}  // namespace os
}  // namespace zevude_2006_11_1
