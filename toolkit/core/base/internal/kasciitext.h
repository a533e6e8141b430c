#ifndef ZEVUDE_CORE_INTERNAL_KASCIITEXT_H
#define ZEVUDE_CORE_INTERNAL_KASCIITEXT_H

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

// strcasecmp: the difference of the first bytes (lowered, as unsigned) that
// differ; 0 for equal texts. Neither may be null.
inline int CompareAsciiNoCase(const char* pA, const char* pB) {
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

}  // namespace zevude_2006_11_1

#endif
