#include "core/base/internal/kgecompare.h"

#include <cmath>
#include <cstring>

namespace zevude_2006_11_1 {

int KgeCompareDoubles(const double* pA, const double* pB, const int* pIndices, int pCount,
                      int pByteCount, double pTolerance) {
  if (pTolerance != 0.0) {
    for (int i = 0; i < pCount; ++i) {
      const int lIndex = pIndices ? pIndices[i] : i;
      // Written as "greater than" so that a NaN difference counts as equal.
      if (std::fabs(pA[lIndex] - pB[lIndex]) > pTolerance) return 1;
    }
    return 0;
  }
  const int lResult = std::memcmp(pA, pB, static_cast<size_t>(pByteCount));
  return lResult < 0 ? -1 : (lResult > 0 ? 1 : 0);
}

}  // namespace zevude_2006_11_1
