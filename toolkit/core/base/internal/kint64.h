#ifndef ZEVUDE_CORE_INTERNAL_KINT64_H
#define ZEVUDE_CORE_INTERNAL_KINT64_H

#include <cstdint>

namespace zevude_2006_11_1 {
namespace internal {

// 64-bit arithmetic that wraps around like two's-complement hardware instead
// of overflowing into undefined behaviour.
inline int64_t WrapAdd(int64_t pA, int64_t pB) {
  return static_cast<int64_t>(static_cast<uint64_t>(pA) + static_cast<uint64_t>(pB));
}
inline int64_t WrapSub(int64_t pA, int64_t pB) {
  return static_cast<int64_t>(static_cast<uint64_t>(pA) - static_cast<uint64_t>(pB));
}
inline int64_t WrapMul(int64_t pA, int64_t pB) {
  return static_cast<int64_t>(static_cast<uint64_t>(pA) * static_cast<uint64_t>(pB));
}

// Quotient rounded toward minus infinity. pDivisor must be positive.
inline int64_t FloorDiv(int64_t pValue, int64_t pDivisor) {
  int64_t q = pValue / pDivisor;
  if (pValue % pDivisor < 0) --q;
  return q;
}

}  // namespace internal
}  // namespace zevude_2006_11_1

#endif
