// ASCII character scanning: the block index and the scan of value runs.

#include <algorithm>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZEVUDE_FBX_WIDE_SCAN 1
#endif

#include "fbx/internal/kfbxasciiscan.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

namespace fbxascii {

namespace {

// The position of the first quote, brace or semicolon at or after pAt
// (pSize when none): sixteen characters a step where the processor has the
// instructions, since most of a file is plain text between them (line ends
// are not stopped at: a comment line is recognised from its semicolon).
uint32_t NextBlockMark(const unsigned char* pText, uint32_t pAt, uint32_t pSize) {
#if defined(__SSE2__)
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

// Whether only white space other than line ends stands between the start of
// the line and pAt; pBefore when the text is a part of a longer one and only
// such white space stands before pAt in it (pBefore: whether the line starts
// so before the part).
bool StartsLine(const unsigned char* pText, uint32_t pAt, bool pBefore) {
  while (pAt > 0 && IsBlank(pText[pAt - 1])) --pAt;
  return pAt == 0 ? pBefore : IsLineEnd(pText[pAt - 1]);
}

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
// The bytes a wide step compares against, thirty-two copies of each, in the
// order of kWideByteList.
constexpr unsigned char kWideByteList[] = {'-',  '9' - '-', '/', '+', 0x20, 'e',
                                           ',',  '\n',      '\r', ' ', '\t'};
struct WideBytes {
  alignas(32) unsigned char mOf[sizeof kWideByteList][32];
  constexpr WideBytes() : mOf() {
    for (size_t i = 0; i < sizeof kWideByteList; ++i) {
      for (unsigned char& lCopy : mOf[i]) lCopy = kWideByteList[i];
    }
  }
};
constexpr WideBytes kWideBytes;

// Thirty-two characters a step on processors with AVX2 (asked at run time):
// from pAt, while the characters are number characters, commas, line ends,
// blanks and tabs, counts the tokens that start among them (pInToken carries
// whether the character before pAt is a token's) and moves pBoundary past
// their last comma or line end. Stops at the first other character (pStopped
// set, pAt on it), or with fewer than 32 characters left; the tokens
// counted.
__attribute__((target("avx2,popcnt"))) uint32_t ScanWideSteps(const unsigned char* pText,
                                                              uint32_t& pAt, uint32_t pEnd,
                                                              uint32_t& pInToken,
                                                              uint32_t& pBoundary,
                                                              bool& pStopped) {
  // The characters compared against, loaded from the table rather than made
  // at every call (most calls take a few steps between quotes); the empty
  // asm keeps the compiler from making them again from the table's known
  // contents.
  const __m256i* lWide = reinterpret_cast<const __m256i*>(kWideBytes.mOf);
  __asm__("" : "+r"(lWide));
  const __m256i lDash = _mm256_load_si256(lWide + 0);
  const __m256i lSpan = _mm256_load_si256(lWide + 1);
  const __m256i lSlash = _mm256_load_si256(lWide + 2);
  const __m256i lPlus = _mm256_load_si256(lWide + 3);
  const __m256i lCase = _mm256_load_si256(lWide + 4);
  const __m256i lE = _mm256_load_si256(lWide + 5);
  const __m256i lComma = _mm256_load_si256(lWide + 6);
  const __m256i lFeed = _mm256_load_si256(lWide + 7);
  const __m256i lReturn = _mm256_load_si256(lWide + 8);
  const __m256i lSpace = _mm256_load_si256(lWide + 9);
  const __m256i lTab = _mm256_load_si256(lWide + 10);
  uint32_t lCount = 0;
  uint32_t lInToken = pInToken;
  uint32_t lAt = pAt;
  pStopped = false;
  while (pEnd - lAt >= 32) {
    const __m256i lChunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pText + lAt));
    // '-' to '9' but '/', then '+', 'e' and 'E'.
    const __m256i lOffset = _mm256_sub_epi8(lChunk, lDash);
    __m256i lToken = _mm256_andnot_si256(_mm256_cmpeq_epi8(lChunk, lSlash),
                                         _mm256_cmpeq_epi8(_mm256_min_epu8(lOffset, lSpan), lOffset));
    lToken = _mm256_or_si256(lToken, _mm256_cmpeq_epi8(lChunk, lPlus));
    lToken = _mm256_or_si256(lToken, _mm256_cmpeq_epi8(_mm256_or_si256(lChunk, lCase), lE));
    const __m256i lBound = _mm256_or_si256(
        _mm256_cmpeq_epi8(lChunk, lComma),
        _mm256_or_si256(_mm256_cmpeq_epi8(lChunk, lFeed), _mm256_cmpeq_epi8(lChunk, lReturn)));
    const __m256i lBlank =
        _mm256_or_si256(_mm256_cmpeq_epi8(lChunk, lSpace), _mm256_cmpeq_epi8(lChunk, lTab));
    const uint32_t lKnown = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(lToken, _mm256_or_si256(lBound, lBlank))));
    // A token starts where a token byte follows one that is not.
    const uint32_t lTokens = static_cast<uint32_t>(_mm256_movemask_epi8(lToken));
    const uint32_t lBoundBits = static_cast<uint32_t>(_mm256_movemask_epi8(lBound));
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
          pBoundary = lAt + static_cast<uint32_t>(32 - __builtin_clz(lBoundBits & lMask));
        }
        lAt += lTaken;
      }
      pStopped = true;
      break;
    }
    lCount += static_cast<uint32_t>(__builtin_popcount(lTokens & ~((lTokens << 1) | lInToken)));
    lInToken = lTokens >> 31;
    if (lBoundBits != 0) pBoundary = lAt + static_cast<uint32_t>(32 - __builtin_clz(lBoundBits));
    lAt += 32;
  }
  pAt = lAt;
  pInToken = lInToken;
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
#if defined(__SSE2__)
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
#if defined(__SSE2__)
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
#if defined(__SSE2__)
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
  mScan = Scan::ePlain;
  mLineStartsAhead = true;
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
      if (i < pSize) mScan = Scan::ePlain;
      continue;
    }
    if (mScan == Scan::eQuoted) {
      // A quoted text ends at the next quote or line end.
      i = EndOfQuoted(pPart, i, pSize);
      if (i < pSize) {
        if (pPart[i] == '"') ++i;
        mScan = Scan::ePlain;
      }
      continue;
    }
    // Plain text up to the next quote, brace or semicolon.
#if defined(ZEVUDE_FBX_WIDE_SCAN)
    i = lWide ? NextBlockMarkWide(pPart, i, pSize) : NextBlockMark(pPart, i, pSize);
#else
    i = NextBlockMark(pPart, i, pSize);
#endif
    if (i >= pSize) break;
    const unsigned char c = pPart[i++];
    if (c == ';') {
      // A line whose first character after white space is ";" is a comment.
      if (StartsLine(pPart, i - 1, mLineStartsAhead)) mScan = Scan::eComment;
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
  mLineStartsAhead = StartsLine(pPart, pSize, mLineStartsAhead);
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
