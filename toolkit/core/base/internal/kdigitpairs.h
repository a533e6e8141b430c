#ifndef ZEVUDE_CORE_INTERNAL_KDIGITPAIRS_H
#define ZEVUDE_CORE_INTERNAL_KDIGITPAIRS_H

#include <cstdint>
#include <cstring>

namespace zevude_2006_11_1 {
namespace internal {

// The two digits of every number below 100, "00" to "99", one after the
// other: the number writers put out digits two at a time.
struct KDigitPairs {
  char mText[200];
  constexpr KDigitPairs() : mText() {
    for (int i = 0; i < 100; ++i) {
      mText[2 * i] = static_cast<char>('0' + i / 10);
      mText[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr KDigitPairs kDigitPairs;

// Writes pValue (below 100) as two digits at pOut.
inline void WriteDigitPair(char* pOut, uint32_t pValue) {
  std::memcpy(pOut, kDigitPairs.mText + 2 * pValue, 2);
}

// The eight decimal digits of pValue (below 10^8, leading zeros included)
// at pOut, two at a time: pValue / 10^6 as a fixed-point number with 57
// fraction bits, its integer part the first pair and the fraction times 100
// the next (exact for every value below 10^8).
inline void WriteEightDigits(char* pOut, uint32_t pValue) {
  constexpr uint64_t kFraction = (uint64_t(1) << 57) - 1;
  const uint64_t lFixed0 = uint64_t(pValue) * 144115188076u;  // 2^57 / 10^6, rounded up
  const uint64_t lFixed1 = (lFixed0 & kFraction) * 100u;
  const uint64_t lFixed2 = (lFixed1 & kFraction) * 100u;
  const uint64_t lFixed3 = (lFixed2 & kFraction) * 100u;
  WriteDigitPair(pOut, static_cast<uint32_t>(lFixed0 >> 57));
  WriteDigitPair(pOut + 2, static_cast<uint32_t>(lFixed1 >> 57));
  WriteDigitPair(pOut + 4, static_cast<uint32_t>(lFixed2 >> 57));
  WriteDigitPair(pOut + 6, static_cast<uint32_t>(lFixed3 >> 57));
}

}  // namespace internal
}  // namespace zevude_2006_11_1

#endif
