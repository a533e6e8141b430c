#ifndef ZEVUDE_CORE_INTERNAL_KSHORTESTPOWERS_H
#define ZEVUDE_CORE_INTERNAL_KSHORTESTPOWERS_H

#include <cstdint>

namespace zevude_2006_11_1 {
namespace internal {

// The powers of ten the shortest real text scales by: 10^-k = b * 2^r with
// 2^125 <= b < 2^126, for k from kLeastPower to kGreatestPower, kept as
// g = floor(b) + 1 split into its upper and lower 63 bits. Computed when the
// toolkit compiles, in exact integer arithmetic.
constexpr int kLeastPower = -324;
constexpr int kGreatestPower = 292;

struct KScalePower {
  uint64_t upper;
  uint64_t lower;
};

// An unsigned integer of kLimbs 32-bit limbs (lowest first): enough for
// 10^324 and for 2^1279, the dividend of the negative powers.
class KWideInteger {
 public:
  static constexpr int kLimbs = 40;

  constexpr KWideInteger() : mLimbs() {}

  static constexpr KWideInteger PowerOfTwo(int pExponent) {
    KWideInteger lValue;
    lValue.mLimbs[pExponent / 32] = uint32_t(1) << (pExponent % 32);
    return lValue;
  }

  constexpr void MultiplyBy(uint32_t pFactor) {
    uint64_t lCarry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const uint64_t lProduct = uint64_t(mLimbs[i]) * pFactor + lCarry;
      mLimbs[i] = static_cast<uint32_t>(lProduct);
      lCarry = lProduct >> 32;
    }
  }

  // Divides by pDivisor, the remainder dropped.
  constexpr void DivideBy(uint32_t pDivisor) {
    uint64_t lRest = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const uint64_t lPart = (lRest << 32) | mLimbs[i];
      mLimbs[i] = static_cast<uint32_t>(lPart / pDivisor);
      lRest = lPart % pDivisor;
    }
  }

  // The number of bits up to the highest one set (0 for zero).
  constexpr int BitLength() const {
    int i = kLimbs - 1;
    while (i >= 0 && mLimbs[i] == 0) --i;
    if (i < 0) return 0;
    int b = 31;
    while (((mLimbs[i] >> b) & 1u) == 0) --b;
    return i * 32 + b + 1;
  }

  constexpr unsigned Bit(int pIndex) const {
    return pIndex < 0 ? 0u : (mLimbs[pIndex / 32] >> (pIndex % 32)) & 1u;
  }

  // The 126 bits from the highest one set down (bits below zero taken as
  // 0), that is the value scaled by a power of two into [2^125, 2^126) and
  // truncated; plus one; split into 63-bit halves.
  constexpr KScalePower TopBitsPlusOne() const {
    const int lTop = BitLength() - 1;
    KScalePower lPower{0, 0};
    for (int i = 0; i < 63; ++i) lPower.upper = (lPower.upper << 1) | Bit(lTop - i);
    for (int i = 63; i < 126; ++i) lPower.lower = (lPower.lower << 1) | Bit(lTop - i);
    constexpr uint64_t kHalf = uint64_t(1) << 63;
    if (++lPower.lower == kHalf) {
      lPower.lower = 0;
      ++lPower.upper;
    }
    return lPower;
  }

 private:
  uint32_t mLimbs[kLimbs];
};

struct KScalePowers {
  KScalePower mPowers[kGreatestPower - kLeastPower + 1];

  constexpr KScalePowers() : mPowers() {
    // k <= 0: 10^-k itself, exact, its leading bits taken.
    KWideInteger lPower = KWideInteger::PowerOfTwo(0);
    for (int k = 0; k >= kLeastPower; --k) {
      mPowers[k - kLeastPower] = lPower.TopBitsPlusOne();
      lPower.MultiplyBy(10);
    }
    // k > 0: floor(2^1279 / 10^k), whose leading bits are those of
    // floor(2^s / 10^k) for the s that puts it in range (dividing the
    // floor of a quotient again gives the floor of the whole quotient).
    KWideInteger lQuotient = KWideInteger::PowerOfTwo(KWideInteger::kLimbs * 32 - 1);
    for (int k = 1; k <= kGreatestPower; ++k) {
      lQuotient.DivideBy(10);
      mPowers[k - kLeastPower] = lQuotient.TopBitsPlusOne();
    }
  }

  constexpr const KScalePower& operator[](int k) const { return mPowers[k - kLeastPower]; }
};

}  // namespace internal
}  // namespace zevude_2006_11_1

#endif
