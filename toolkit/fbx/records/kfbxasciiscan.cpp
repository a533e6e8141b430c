// ASCII character scanning: the block index and the scan of value runs.

#include <algorithm>
#include <vector>

#include "core/base/kcompilersettings.h"
#include "fbx/internal/kfbxasciiscan.h"
#include "fbx/internal/kfbxfieldsection.h"

// Where the SSE2 kernels are built, the block index also has a 32-byte step
// for the processors that have AVX2 (asked at run time).
#if ZEVUDE_SSE2
#include <immintrin.h>
#define ZEVUDE_FBX_WIDE_SCAN 1
#endif

namespace zevude_2006_11_1 {

namespace fbxascii {

namespace {

// The position of the first quote, brace or semicolon at or after pAt
// (pSize when none): sixteen characters a step where the processor has the
// instructions, since most of a file is plain text between them (line ends
// are not stopped at: a comment line is recognised from its semicolon).
uint32_t NextBlockMark(const unsigned char* pText, uint32_t pAt, uint32_t pSize) {
#if ZEVUDE_SSE2
  const __m128i lMarks[4] = {_mm_set1_epi8('"'), _mm_set1_epi8('{'), _mm_set1_epi8('}'),
                             _mm_set1_epi8(';')};
  while (pSize - pAt >= 16) {
    const __m128i lChunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + pAt));
    __m128i lHits = _mm_cmpeq_epi8(lChunk, lMarks[0]);
    for (int m = 1; m < 4; ++m) lHits = _mm_or_si128(lHits, _mm_cmpeq_epi8(lChunk, lMarks[m]));
    const int lMask = _mm_movemask_epi8(lHits);
    if (lMask != 0) return pAt + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(lMask)));
    pAt += 16;
  }
#endif
  while (pAt < pSize && !Is(pText[pAt], kBlockMark)) ++pAt;
  return pAt;
}

#if defined(ZEVUDE_FBX_WIDE_SCAN)
// NextBlockMark thirty-two characters a step, on processors with AVX2
// (asked at run time).
__attribute__((target("avx2"))) uint32_t NextBlockMarkWide(const unsigned char* pText,
                                                           uint32_t pAt, uint32_t pSize) {
  const __m256i lQuote = _mm256_set1_epi8('"');
  const __m256i lOpen = _mm256_set1_epi8('{');
  const __m256i lClose = _mm256_set1_epi8('}');
  const __m256i lSemicolon = _mm256_set1_epi8(';');
  while (pSize - pAt >= 32) {
    const __m256i lChunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pText + pAt));
    const __m256i lHits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(lChunk, lQuote),
                                        _mm256_cmpeq_epi8(lChunk, lOpen)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(lChunk, lClose),
                                        _mm256_cmpeq_epi8(lChunk, lSemicolon)));
    const unsigned lMask = static_cast<unsigned>(_mm256_movemask_epi8(lHits));
    if (lMask != 0) return pAt + static_cast<uint32_t>(__builtin_ctz(lMask));
    pAt += 32;
  }
  return NextBlockMark(pText, pAt, pSize);
}
#endif

// The position of the quote that closes the quoted text whose opening quote
// is at pAt, when it closes before a line end and pEnd, and is followed by a
// comma, a line end or pEnd (a quoted value for sure); 0 otherwise.
uint32_t CloseOfQuotedValue(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  const uint32_t lClose = EndOfQuoted(pText, pAt + 1, pEnd);
  if (lClose >= pEnd || pText[lClose] != '"') return 0;
  const uint32_t lAfter = lClose + 1;
  if (lAfter < pEnd && pText[lAfter] != ',' && !IsLineEnd(pText[lAfter])) return 0;
  return lClose;
}

// One step of the values scan over pText at pAt (before pEnd): a number
// token character (counted in pCount when it starts a token, pInToken then
// set), a separator (a comma or line end makes the place after it
// pBoundary), or a quoted value, passed whole. False, pAt unchanged, at
// anything else.
inline bool ScanValueStep(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd,
                          uint32_t& pInToken, uint32_t& pCount, uint32_t& pBoundary) {
  const unsigned char c = pText[pAt];
  if (Is(c, kRunToken)) {
    pCount += pInToken ^ 1u;
    pInToken = 1;
    ++pAt;
  } else if (c == ',' || IsLineEnd(c)) {
    pInToken = 0;
    pBoundary = ++pAt;
  } else if (c == ' ' || c == '\t') {
    pInToken = 0;
    ++pAt;
  } else if (c == '"') {
    const uint32_t lClose = CloseOfQuotedValue(pText, pAt, pEnd);
    if (lClose == 0) return false;
    ++pCount;
    pInToken = 0;
    pAt = lClose + 1;
  } else {
    return false;
  }
  return true;
}

#if defined(ZEVUDE_FBX_WIDE_SCAN)
// The classes of a wide step, one bit for each high half-byte group of the
// characters of a class: a character's class is the class bits of its low
// half-byte and of its high half-byte in common (two table look-ups of
// sixteen entries, 32 characters at once).
enum : unsigned char {
  kWideTabBlank = 1,      // "\t"
  kWideLineBound = 2,     // "\n", "\r"
  kWideSpaceBlank = 4,    // " "
  kWideCommaBound = 8,    // ","
  kWideSignToken = 16,    // "+", "-", "."
  kWideDigitToken = 32,   // "0" to "9"
  kWideLetterToken = 64,  // "E", "e"
};
// The tables, each twice (one copy for each 16-byte half of a step), then
// sixteen-bit masks of the token bits and the bound bits and what added to
// them sets the top bit of a byte that has any.
struct WideClasses {
  alignas(32) unsigned char mOf[5][32];
  constexpr WideClasses() : mOf() {
    for (int lHalf = 0; lHalf < 32; lHalf += 16) {
      unsigned char* const lLow = mOf[0] + lHalf;
      unsigned char* const lHigh = mOf[1] + lHalf;
      for (int i = 0; i <= 9; ++i) lLow[i] = kWideDigitToken;
      lLow[0] |= kWideSpaceBlank;
      lLow[5] |= kWideLetterToken;
      lLow[9] |= kWideTabBlank;
      lLow[0xA] = kWideLineBound;
      lLow[0xB] = kWideSignToken;
      lLow[0xC] = kWideCommaBound;
      lLow[0xD] = kWideLineBound | kWideSignToken;
      lLow[0xE] = kWideSignToken;
      lHigh[0] = kWideTabBlank | kWideLineBound;
      lHigh[2] = kWideSpaceBlank | kWideCommaBound | kWideSignToken;
      lHigh[3] = kWideDigitToken;
      lHigh[4] = kWideLetterToken;
      lHigh[6] = kWideLetterToken;
    }
    for (unsigned char& lByte : mOf[2]) lByte = 0x0F;
    for (unsigned char& lByte : mOf[3]) lByte = kWideSignToken | kWideDigitToken | kWideLetterToken;
    for (unsigned char& lByte : mOf[4]) lByte = kWideLineBound | kWideCommaBound;
  }
};
constexpr WideClasses kWideClasses;

// Thirty-two characters a step on processors with AVX2 (asked at run time):
// from pAt, while the characters are number characters, commas, line ends,
// blanks and tabs, counts the tokens that start among them (pInToken carries
// whether the character before pAt is a token's) and moves pBoundary past
// their last comma or line end; a quoted value among them is passed whole
// and counted. Stops at the first other character (pStopped set, pAt on
// it), or with fewer than 32 characters left; the tokens counted.
__attribute__((target("avx2,popcnt"))) uint32_t ScanWideSteps(const unsigned char* pText,
                                                              uint32_t& pAt, uint32_t pEnd,
                                                              uint32_t& pInToken,
                                                              uint32_t& pBoundary,
                                                              bool& pStopped) {
  // The tables, loaded rather than made at every call (most calls take a
  // few steps between quotes); the empty asm keeps the compiler from making
  // them again from the table's known contents.
  const __m256i* lWide = reinterpret_cast<const __m256i*>(kWideClasses.mOf);
  __asm__("" : "+r"(lWide));
  const __m256i lLowClasses = _mm256_load_si256(lWide + 0);
  const __m256i lHighClasses = _mm256_load_si256(lWide + 1);
  const __m256i lHalfByte = _mm256_load_si256(lWide + 2);
  const __m256i lTokenBits = _mm256_load_si256(lWide + 3);
  const __m256i lBoundBitsOf = _mm256_load_si256(lWide + 4);
  // Added to a byte's token bits (16 to 112) or bound bits (2 to 10), these
  // set its top bit exactly when it has any.
  const __m256i lTokenTop = _mm256_set1_epi8(0x70);
  const __m256i lBoundTop = _mm256_set1_epi8(0x7E);
  uint32_t lCount = 0;
  uint32_t lInToken = pInToken;
  uint32_t lAt = pAt;
  uint32_t lBoundary = pBoundary;
  pStopped = false;
  while (pEnd - lAt >= 32) {
    const __m256i lChunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pText + lAt));
    const __m256i lClass = _mm256_and_si256(
        _mm256_shuffle_epi8(lLowClasses, _mm256_and_si256(lChunk, lHalfByte)),
        _mm256_shuffle_epi8(lHighClasses,
                            _mm256_and_si256(_mm256_srli_epi16(lChunk, 4), lHalfByte)));
    const uint32_t lKnown = ~static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(lClass, _mm256_setzero_si256())));
    // A token starts where a token byte follows one that is not.
    const uint32_t lTokens = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_add_epi8(_mm256_and_si256(lClass, lTokenBits), lTokenTop)));
    const uint32_t lBoundBits = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_add_epi8(_mm256_and_si256(lClass, lBoundBitsOf), lBoundTop)));
    if (lKnown != 0xffffffffu) {
      // The characters before the first other one (a quote, mostly) count
      // alike.
      const uint32_t lTaken = static_cast<uint32_t>(__builtin_ctz(~lKnown));
      if (lTaken > 0) {
        const uint32_t lMask = (1u << lTaken) - 1u;
        lCount += static_cast<uint32_t>(
            __builtin_popcount(lTokens & ~((lTokens << 1) | lInToken) & lMask));
        lInToken = (lTokens >> (lTaken - 1)) & 1u;
        if ((lBoundBits & lMask) != 0) {
          lBoundary = lAt + static_cast<uint32_t>(32 - __builtin_clz(lBoundBits & lMask));
        }
        lAt += lTaken;
      }
      // A quoted value is passed whole (as ScanValueStep passes it), the
      // steps going on after it.
      if (pText[lAt] == '"') {
        const uint32_t lClose = CloseOfQuotedValue(pText, lAt, pEnd);
        if (lClose != 0) {
          ++lCount;
          lInToken = 0;
          lAt = lClose + 1;
          continue;
        }
      }
      pStopped = true;
      break;
    }
    lCount += static_cast<uint32_t>(__builtin_popcount(lTokens & ~((lTokens << 1) | lInToken)));
    lInToken = lTokens >> 31;
    if (lBoundBits != 0) lBoundary = lAt + static_cast<uint32_t>(32 - __builtin_clz(lBoundBits));
    lAt += 32;
  }
  pAt = lAt;
  pInToken = lInToken;
  pBoundary = lBoundary;
  return lCount;
}
#endif

}  // namespace

// Sixteen characters a step (thirty-two with AVX2) where there are
// only number characters and separators, as arrays of numbers make most of
// a file.
RunScan ScanValueRun(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  const uint32_t lStart = pAt;
  uint32_t lInToken = 0;  // whether the character before pAt is a token's
  uint32_t lCount = 0;
  uint32_t lBoundary = pAt;
  // The scalar steps go at least this far before many characters a step
  // again.
  uint32_t lScalarUntil = pAt;
#if ZEVUDE_SSE2
  const __m128i lDash = _mm_set1_epi8('-');
  const __m128i lSpan = _mm_set1_epi8('9' - '-');
  const __m128i lSlash = _mm_set1_epi8('/');
  const __m128i lPlus = _mm_set1_epi8('+');
  const __m128i lCase = _mm_set1_epi8(0x20);
  const __m128i lE = _mm_set1_epi8('e');
  const __m128i lComma = _mm_set1_epi8(',');
  const __m128i lFeed = _mm_set1_epi8('\n');
  const __m128i lReturn = _mm_set1_epi8('\r');
  const __m128i lSpace = _mm_set1_epi8(' ');
  const __m128i lTab = _mm_set1_epi8('\t');
  const __m128i lOnes = _mm_set1_epi8(1);
  // Token starts of the sixteen-character steps, in two sums.
  __m128i lStarts = _mm_setzero_si128();
  // The token bytes of the last sixteen-character step, while the steps
  // follow one another (lInToken is then taken from its last byte when a
  // scalar step comes): no step waits for the one before.
  __m128i lPrevious = _mm_setzero_si128();
  bool lInVector = false;
#endif
#if defined(ZEVUDE_FBX_WIDE_SCAN)
  const bool lWide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
  while (pAt < pEnd) {
#if defined(ZEVUDE_FBX_WIDE_SCAN)
    if (lWide && !lInVector && pAt >= lScalarUntil && pEnd - pAt >= 32) {
      bool lStopped = false;
      lCount += ScanWideSteps(pText, pAt, pEnd, lInToken, lBoundary, lStopped);
      if (lStopped) {
        // A quoted value is passed whole; anything else ends the run.
        if (!ScanValueStep(pText, pAt, pEnd, lInToken, lCount, lBoundary)) break;
        continue;
      }
      if (pAt >= pEnd) break;
    }
#endif
#if ZEVUDE_SSE2
    if (pAt >= lScalarUntil && pEnd - pAt >= 16) {
      const __m128i lChunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + pAt));
      // '-' to '9' but '/', then '+', 'e' and 'E'.
      const __m128i lOffset = _mm_sub_epi8(lChunk, lDash);
      __m128i lToken = _mm_andnot_si128(_mm_cmpeq_epi8(lChunk, lSlash),
                                        _mm_cmpeq_epi8(_mm_min_epu8(lOffset, lSpan), lOffset));
      lToken = _mm_or_si128(lToken, _mm_cmpeq_epi8(lChunk, lPlus));
      lToken = _mm_or_si128(lToken, _mm_cmpeq_epi8(_mm_or_si128(lChunk, lCase), lE));
      const __m128i lBound = _mm_or_si128(
          _mm_cmpeq_epi8(lChunk, lComma),
          _mm_or_si128(_mm_cmpeq_epi8(lChunk, lFeed), _mm_cmpeq_epi8(lChunk, lReturn)));
      const __m128i lBlank =
          _mm_or_si128(_mm_cmpeq_epi8(lChunk, lSpace), _mm_cmpeq_epi8(lChunk, lTab));
      const uint32_t lKnown = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(lToken, _mm_or_si128(lBound, lBlank))));
      if (lKnown == 0xffffu) {
        if (!lInVector) {
          lPrevious = lInToken ? _mm_set1_epi8(-1) : _mm_setzero_si128();
          lInVector = true;
        }
        // A token starts where a token byte follows one that is not.
        const __m128i lBefore =
            _mm_or_si128(_mm_slli_si128(lToken, 1), _mm_srli_si128(lPrevious, 15));
        lStarts = _mm_add_epi64(
            lStarts, _mm_sad_epu8(_mm_and_si128(_mm_andnot_si128(lBefore, lToken), lOnes),
                                  _mm_setzero_si128()));
        const uint32_t lBoundBits = static_cast<uint32_t>(_mm_movemask_epi8(lBound));
        if (lBoundBits != 0) lBoundary = pAt + static_cast<uint32_t>(32 - __builtin_clz(lBoundBits));
        lPrevious = lToken;
        pAt += 16;
        continue;
      }
      lScalarUntil = pAt + static_cast<uint32_t>(__builtin_ctz(~lKnown)) + 1;
    }
    if (lInVector) {
      lInToken = static_cast<uint32_t>(_mm_movemask_epi8(lPrevious)) >> 15;
      lInVector = false;
    }
#endif
    // The steps one at a time up to where a step of many characters may
    // come again.
    bool lStopped = false;
    do {
      lStopped = !ScanValueStep(pText, pAt, pEnd, lInToken, lCount, lBoundary);
    } while (!lStopped && pAt < lScalarUntil && pAt < pEnd);
    if (lStopped) break;
  }
#if ZEVUDE_SSE2
  lCount += static_cast<uint32_t>(_mm_cvtsi128_si32(lStarts)) +
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(lStarts, 8)));
#endif
  if (pAt >= pEnd) return RunScan{pEnd, pEnd, lCount};
  // The tokens after the boundary are not part of the run: counted again
  // from there (a comma or line end before it, so no token runs into it).
  uint32_t lAfter = 0;
  uint32_t lInAfter = 0;
  uint32_t lIgnored = 0;
  for (uint32_t lAt = lBoundary; lAt < pAt;) {
    // Mostly the blanks that indent the next line (no other white space
    // comes before pAt).
    if (pText[lAt] == ' ' || pText[lAt] == '\t') {
      lInAfter = 0;
      lAt = EndOfBlanks(pText, lAt, pAt);
      continue;
    }
    if (!ScanValueStep(pText, lAt, pEnd, lInAfter, lAfter, lIgnored)) break;
  }
  return RunScan{pAt, lBoundary > lStart ? lBoundary : lStart, lCount - lAfter};
}

}  // namespace fbxascii

using namespace fbxascii;

// KFbxAsciiBlockIndex --------------------------------------------------------------

void KFbxAsciiBlockIndex::Build(const unsigned char* pText, uint32_t pSize) {
  Begin();
  Add(pText, pSize);
  End();
}

void KFbxAsciiBlockIndex::Begin() {
  mOpen.clear();
  mClose.clear();
  mStack.clear();
  mPartStart = 0;
  mScan = Scan::eUnquoted;
  mOpensComment = true;
  mHasUnclosed = false;
  mUnclosed = 0;
}

void KFbxAsciiBlockIndex::Add(const unsigned char* pPart, uint32_t pSize) {
#if defined(ZEVUDE_FBX_WIDE_SCAN)
  const bool lWide = __builtin_cpu_supports("avx2");
#endif
  uint32_t i = 0;
  while (i < pSize) {
    if (mScan == Scan::eComment) {
      // A comment runs to the end of its line.
      while (i < pSize && !IsLineEnd(pPart[i])) ++i;
      if (i < pSize) mScan = Scan::eUnquoted;
      continue;
    }
    if (mScan == Scan::eQuoted) {
      // A quoted text ends at the next quote or line end.
      i = EndOfQuoted(pPart, i, pSize);
      if (i < pSize) {
        if (pPart[i] == '"') ++i;
        mScan = Scan::eUnquoted;
      }
      continue;
    }
    // Unquoted text up to the next quote, brace or semicolon.
#if defined(ZEVUDE_FBX_WIDE_SCAN)
    i = lWide ? NextBlockMarkWide(pPart, i, pSize) : NextBlockMark(pPart, i, pSize);
#else
    i = NextBlockMark(pPart, i, pSize);
#endif
    if (i >= pSize) break;
    const unsigned char c = pPart[i++];
    if (c == ';') {
      // A ";" that does not go on an unquoted token opens a comment.
      if (i >= 2 ? OpensComment(pPart[i - 2]) : mOpensComment) mScan = Scan::eComment;
    } else if (c == '"') {
      mScan = Scan::eQuoted;
    } else if (c == '{') {
      mStack.push_back(static_cast<uint32_t>(mOpen.size()));
      mOpen.push_back(mPartStart + i - 1);
      mClose.push_back(0);
    } else if (!mStack.empty()) {  // "}"
      mClose[mStack.back()] = mPartStart + i - 1;
      mStack.pop_back();
    }
  }
  if (pSize > 0) mOpensComment = OpensComment(pPart[pSize - 1]);
  mPartStart += pSize;
}

void KFbxAsciiBlockIndex::End() {
  // A block still open closes at the end of the text.
  for (const uint32_t lOpen : mStack) mClose[lOpen] = mPartStart;
  mHasUnclosed = !mStack.empty();
  mUnclosed = mHasUnclosed ? mOpen[mStack.front()] : 0;
  mStack.clear();
}

bool KFbxAsciiBlockIndex::FindUnclosedBlock(uint32_t& pBrace) const {
  if (mHasUnclosed) pBrace = mUnclosed;
  return mHasUnclosed;
}

bool KFbxAsciiBlockIndex::FindBlock(uint32_t pBracePosition, uint32_t& pClose) const {
  const auto lFound = std::lower_bound(mOpen.begin(), mOpen.end(), pBracePosition);
  if (lFound == mOpen.end() || *lFound != pBracePosition) return false;
  pClose = mClose[static_cast<size_t>(lFound - mOpen.begin())];
  return true;
}

}  // namespace zevude_2006_11_1
