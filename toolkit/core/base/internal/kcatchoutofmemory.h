#ifndef ZEVUDE_CORE_BASE_INTERNAL_KCATCHOUTOFMEMORY_H
#define ZEVUDE_CORE_BASE_INTERNAL_KCATCHOUTOFMEMORY_H

#include <new>

namespace zevude_2006_11_1 {

// Runs pBody and returns what it returns, or pFailure when memory ran out inside
// it (a standard container or string threw std::bad_alloc). The toolkit reports a
// failed allocation by the operation's documented failure value and lets no
// exception out; operations that use standard containers wrap their body in this.
template <typename R, typename F>
R CatchOutOfMemory(R pFailure, F&& pBody) {
  try {
    return pBody();
  } catch (const std::bad_alloc&) {
    return pFailure;
  }
}

}  // namespace zevude_2006_11_1

#endif
