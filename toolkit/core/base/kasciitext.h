#ifndef ZEVUDE_CORE_KASCIITEXT_H
#define ZEVUDE_CORE_KASCIITEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/base/kbyteorder.h"

namespace zevude_2006_11_1 {

// Character classes and case as the C library gives them in the "C" locale,
// whatever locale the process runs in (a host may change it at any time, on
// any thread): bytes outside ASCII belong to no class and have no case.

// ' ', '\t', '\n', '\v', '\f', '\r'.
inline bool IsAsciiSpace(char pChar) { return pChar == ' ' || (pChar >= '\t' && pChar <= '\r'); }
inline bool IsAsciiDigit(char pChar) { return pChar >= '0' && pChar <= '9'; }
inline char ToAsciiUpper(char pChar) {
  return pChar >= 'a' && pChar <= 'z' ? static_cast<char>(pChar - 'a' + 'A') : pChar;
}
inline char ToAsciiLower(char pChar) {
  return pChar >= 'A' && pChar <= 'Z' ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

// The eight bytes of pBytes each passed through ToAsciiLower, at once (in
// any byte order): a byte below 0x80 that is at least 'A' and at most 'Z'
// gains 0x20. Adding 0x3f to a byte's low seven bits sets its top bit from
// 'A' on, adding 0x25 from 'Z' + 1 on; neither carries into the next byte.
inline uint64_t ToAsciiLowerWord(uint64_t pBytes) {
  const uint64_t lHigh = 0x8080808080808080ull;
  const uint64_t lLow = pBytes & ~lHigh;
  const uint64_t lCapital =
      ((lLow + 0x3f3f3f3f3f3f3f3full) ^ (lLow + 0x2525252525252525ull)) & ~pBytes & lHigh;
  return pBytes | (lCapital >> 2);
}

// Passes the pLength bytes at pText (not null when pLength is not 0) through
// ToAsciiLower in place: eight bytes a step, the last step overlapping the
// one before (lowering twice changes nothing).
inline void LowerAsciiInPlace(char* pText, size_t pLength) {
  if (pLength < 8) {
    for (size_t i = 0; i < pLength; ++i) pText[i] = ToAsciiLower(pText[i]);
    return;
  }
  for (size_t i = 0;; i += 8) {
    if (i + 8 > pLength) i = pLength - 8;
    uint64_t lWord;
    std::memcpy(&lWord, pText + i, sizeof lWord);
    lWord = ToAsciiLowerWord(lWord);
    std::memcpy(pText + i, &lWord, sizeof lWord);
    if (i + 8 >= pLength) return;
  }
}

// The toolkit's one comparison of texts without regard to case: bytes
// compared as unsigned characters after ToAsciiLower, as the C library's
// strcasecmp does in the "C" locale. Every case-blind look-up, sorted map
// and name match uses it, so that all of them order and match names alike
// (a map sorted by it writes its names in that order).

// C strings, a null pointer read as "": the difference of the first lowered
// bytes that differ, 0 for equal texts (any sign and size, as strcasecmp
// gives it).
inline int CompareNoCase(const char* pA, const char* pB) {
  if (!pA) pA = "";
  if (!pB) pB = "";
  for (;; ++pA, ++pB) {
    // Equal bytes, the most of a comparison (names share long beginnings),
    // need no folding.
    if (*pA == *pB) {
      if (*pA == '\0') return 0;
      continue;
    }
    const int lA = static_cast<unsigned char>(ToAsciiLower(*pA));
    const int lB = static_cast<unsigned char>(ToAsciiLower(*pB));
    if (lA != lB) return lA - lB;
  }
}

inline bool EqualNoCase(const char* pA, const char* pB) { return CompareNoCase(pA, pB) == 0; }

// Whether the pLength bytes (at least eight) at pA and at pB agree from
// byte pFrom (below pLength) on, as pSame tells of each eight bytes of both
// taken as numbers in the machine's byte order: eight bytes a step, the last
// step overlapping the one before. The one word-at-a-time comparison of
// texts; pSame says what agreeing is (equal bytes, equal without case).
template <typename Same>
inline bool AgreeByWords(const void* pA, const void* pB, size_t pFrom, size_t pLength, Same pSame) {
  const unsigned char* const lA = static_cast<const unsigned char*>(pA);
  const unsigned char* const lB = static_cast<const unsigned char*>(pB);
  for (size_t i = pFrom;; i += 8) {
    if (i + 8 > pLength) i = pLength - 8;
    uint64_t lWordA;
    uint64_t lWordB;
    std::memcpy(&lWordA, lA + i, sizeof lWordA);
    std::memcpy(&lWordB, lB + i, sizeof lWordB);
    if (!pSame(lWordA, lWordB)) return false;
    if (i + 8 >= pLength) return true;
  }
}

// Whether the pLength bytes at pA and at pB (neither null when pLength is
// not 0) agree without regard to case; eight bytes a step (AgreeByWords;
// most names compared are written alike and pass at once).
inline bool EqualNoCase(const char* pA, const char* pB, size_t pLength) {
  if (pLength < 8) {
    for (size_t i = 0; i < pLength; ++i) {
      if (pA[i] != pB[i] && ToAsciiLower(pA[i]) != ToAsciiLower(pB[i])) return false;
    }
    return true;
  }
  return AgreeByWords(pA, pB, 0, pLength, [](uint64_t pWordA, uint64_t pWordB) {
    return pWordA == pWordB || ToAsciiLowerWord(pWordA) == ToAsciiLowerWord(pWordB);
  });
}

// Texts of known length (any bytes, zeros included): -1, 0 or 1, by their
// first lowered bytes that differ, else the shorter first. Texts without
// zero bytes are ordered as the C-string form orders them. Eight bytes a
// step, loaded most significant byte first so that the words order as their
// bytes do.
inline int CompareNoCase(std::string_view pA, std::string_view pB) {
  const size_t lCommon = pA.size() < pB.size() ? pA.size() : pB.size();
  if (lCommon >= 8) {
    for (size_t i = 0;; i += 8) {
      if (i + 8 > lCommon) i = lCommon - 8;
      uint64_t lA = LoadU64(pA.data() + i, true);
      uint64_t lB = LoadU64(pB.data() + i, true);
      if (lA != lB) {
        lA = ToAsciiLowerWord(lA);
        lB = ToAsciiLowerWord(lB);
        if (lA != lB) return lA < lB ? -1 : 1;
      }
      if (i + 8 >= lCommon) break;
    }
  } else {
    for (size_t i = 0; i < lCommon; ++i) {
      const unsigned char lA = static_cast<unsigned char>(ToAsciiLower(pA[i]));
      const unsigned char lB = static_cast<unsigned char>(ToAsciiLower(pB[i]));
      if (lA != lB) return lA < lB ? -1 : 1;
    }
  }
  if (pA.size() == pB.size()) return 0;
  return pA.size() < pB.size() ? -1 : 1;
}

inline bool EqualNoCase(std::string_view pA, std::string_view pB) {
  return pA.size() == pB.size() && EqualNoCase(pA.data(), pB.data(), pA.size());
}

// Whether pText begins with pPrefix without regard to case.
inline bool StartsWithNoCase(std::string_view pText, std::string_view pPrefix) {
  return pText.size() >= pPrefix.size() && EqualNoCase(pText.data(), pPrefix.data(), pPrefix.size());
}

// Orders texts as CompareNoCase does, for sorted maps keyed by names that
// ignore letter case. Transparent: maps keyed by std::string can be searched
// with a std::string_view without making a string.
struct KNoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view pA, std::string_view pB) const {
    return CompareNoCase(pA, pB) < 0;
  }
};

}  // namespace zevude_2006_11_1

#endif
