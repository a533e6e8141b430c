#ifndef ZEVUDE_FBX_INTERNAL_KFBXASCIISCAN_H
#define ZEVUDE_FBX_INTERNAL_KFBXASCIISCAN_H

// Character scanning of ASCII field files, shared by the block index, the
// record parser and the value decoding of fbx/records/.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/base/kcompilersettings.h"

namespace zevude_2006_11_1 {
namespace fbxascii {

// Character classes of ASCII files, one table look-up a character.
enum : unsigned char {
  kLineEnd = 1,     // "\n", "\r"
  kBlank = 2,       // white space other than line ends
  kTokenEnd = 4,    // ends an unquoted token: white space, ",:@\"{}"
  kBlockMark = 8,   // what the block index stops at: "\"{};"
  kColonStop = 16,  // ends the look for a name's colon: line ends, NUL, ":\",@{};"
  kRunToken = 32,   // a character of a number token: digits, ".+-eE"
  kRunBreak = 64,   // separates the values of a run: ",", blank, tab, line ends
};

struct CharClasses {
  unsigned char mOf[256];
  constexpr CharClasses() : mOf() {
    mOf[static_cast<unsigned char>('\n')] = kLineEnd | kTokenEnd | kColonStop;
    mOf[static_cast<unsigned char>('\r')] = kLineEnd | kTokenEnd | kColonStop;
    // A comment may follow a value on its line: no name's colon lies past it.
    mOf[static_cast<unsigned char>(';')] = kBlockMark | kColonStop;
    for (const char c : {' ', '\t', '\v', '\f'}) mOf[static_cast<unsigned char>(c)] = kBlank | kTokenEnd;
    for (const char c : {',', ':', '@'}) mOf[static_cast<unsigned char>(c)] = kTokenEnd | kColonStop;
    for (const char c : {'"', '{', '}'}) {
      mOf[static_cast<unsigned char>(c)] = kTokenEnd | kBlockMark | kColonStop;
    }
    mOf[0] = kColonStop;
    for (char c = '0'; c <= '9'; ++c) mOf[static_cast<unsigned char>(c)] |= kRunToken;
    for (const char c : {'.', '+', '-', 'e', 'E'}) mOf[static_cast<unsigned char>(c)] |= kRunToken;
    for (const char c : {',', ' ', '\t', '\n', '\r'}) mOf[static_cast<unsigned char>(c)] |= kRunBreak;
  }
};
inline constexpr CharClasses kChars;

inline bool Is(unsigned char pChar, unsigned char pClass) { return (kChars.mOf[pChar] & pClass) != 0; }

inline bool IsLineEnd(unsigned char pChar) { return Is(pChar, kLineEnd); }

// White space other than line ends.
inline bool IsBlank(unsigned char pChar) { return Is(pChar, kBlank); }

// Whether a ";" after pBefore (the character before it, outside a quoted
// text) opens a comment, which runs to the end of its line: any ";" but one
// that goes on an unquoted token. A comment is never a value, whether it
// fills its line or follows the values on it ("1,2, ; the last two").
inline bool OpensComment(unsigned char pBefore) { return Is(pBefore, kTokenEnd); }

// The end of the unquoted token at pAt: the first character from it that
// ends a token (pEnd when none). Sixteen characters a step while they are
// digits, signs or points, as most tokens are numbers.
inline uint32_t EndOfToken(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
#if ZEVUDE_SSE2
  const __m128i lBelow = _mm_set1_epi8('-' - 1);
  const __m128i lAbove = _mm_set1_epi8('9' + 1);
  while (pEnd - pAt >= 16) {
    const __m128i lChunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + pAt));
    const __m128i lNumber =
        _mm_and_si128(_mm_cmpgt_epi8(lChunk, lBelow), _mm_cmplt_epi8(lChunk, lAbove));
    const unsigned lOthers = ~static_cast<unsigned>(_mm_movemask_epi8(lNumber)) & 0xffffu;
    if (lOthers != 0) {
      pAt += static_cast<uint32_t>(__builtin_ctz(lOthers));
      break;
    }
    pAt += 16;
  }
#endif
  while (pAt < pEnd && !Is(pText[pAt], kTokenEnd)) ++pAt;
  return pAt;
}

// The first character at or after pAt (pEnd when none) that is one of the
// bytes pAny (pIn set) or none of them (pIn clear): sixteen characters a
// step, the bytes compared against made once, then one at a time.
template <unsigned char... pAny>
inline uint32_t FindFirstOf(const unsigned char* pText, uint32_t pAt, uint32_t pEnd, bool pIn) {
#if ZEVUDE_SSE2
  const unsigned lFlip = pIn ? 0u : 0xffffu;
  while (pAt < pEnd && pEnd - pAt >= 16) {
    const __m128i lChunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + pAt));
    __m128i lHits = _mm_setzero_si128();
    ((lHits = _mm_or_si128(lHits, _mm_cmpeq_epi8(lChunk, _mm_set1_epi8(static_cast<char>(pAny))))),
     ...);
    const unsigned lFound = static_cast<unsigned>(_mm_movemask_epi8(lHits)) ^ lFlip;
    if (lFound != 0) return pAt + static_cast<uint32_t>(__builtin_ctz(lFound));
    pAt += 16;
  }
#endif
  for (; pAt < pEnd; ++pAt) {
    const bool lListed = ((pText[pAt] == pAny) || ...);
    if (lListed == pIn) break;
  }
  return pAt;
}

// The first character at or after pAt that is not white space other than a
// line end (pEnd when none), as lines are indented.
inline uint32_t EndOfBlanks(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  return FindFirstOf<' ', '\t', '\v', '\f'>(pText, pAt, pEnd, false);
}

// The first quote or line end at or after pAt (pEnd when none), where a
// quoted text that starts before pAt ends, as most quoted texts are names
// and types of a few words.
inline uint32_t EndOfQuoted(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  return FindFirstOf<'"', '\n', '\r'>(pText, pAt, pEnd, true);
}

// The first character at or after pAt that does not separate the values of
// a run (kRunBreak; pEnd when none).
inline uint32_t EndOfRunBreaks(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  return FindFirstOf<',', ' ', '\t', '\n', '\r'>(pText, pAt, pEnd, false);
}

// What ScanValueRun found: where the run stops (the first character that
// is not part of it, or the end), the last place in it just after a comma or
// a line end, and how many tokens start before that place.
struct RunScan {
  uint32_t mStop;
  uint32_t mBoundary;
  uint32_t mBoundaryCount;
};

// Scans the values at pAt: number tokens (characters of ".+-eE" and digits)
// and quoted texts followed by a comma or a line end, separated by commas,
// blanks, tabs and line ends, up to pEnd.
RunScan ScanValueRun(const unsigned char* pText, uint32_t pAt, uint32_t pEnd);

}  // namespace fbxascii
}  // namespace zevude_2006_11_1

#endif
