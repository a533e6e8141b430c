#include "fbx/internal/kfbxfieldsection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fbx/internal/kfbxnumbertext.h"
#include "fbx/fields/kfbxconstants.h"

namespace zevude_2006_11_1 {

namespace {

// The first eight bytes of a name, lower-cased, as a big-endian number
// (shorter names padded with zero bytes): when the keys of two names differ,
// they order the names as CompareNoCase does; equal keys need the full
// comparison unless both names have the same length of at most eight bytes.
uint64_t NameKey(const unsigned char* pName, size_t pLength) {
  uint64_t lKey = 0;
  if (pLength >= 8) {
    for (int i = 0; i < 8; ++i) lKey = (lKey << 8) | pName[i];
  } else {
    for (size_t i = 0; i < 8; ++i) lKey = (lKey << 8) | (i < pLength ? pName[i] : 0u);
  }
  // ASCII capitals, eight at a time: a byte below 0x80 that is at least 'A'
  // and at most 'Z' gains 0x20.
  const uint64_t lHigh = 0x8080808080808080ull;
  const uint64_t lLow = lKey & ~lHigh;
  const uint64_t lCapital =
      ((lLow + 0x3f3f3f3f3f3f3f3full) ^ (lLow + 0x2525252525252525ull)) & ~lKey & lHigh;
  return lKey | (lCapital >> 2);
}

// Byte-wise comparison without regard to ASCII letter case, then by length;
// eight bytes a step ("LayerElement..." names share long beginnings).
int CompareNoCase(const unsigned char* pA, size_t pLengthA, const unsigned char* pB,
                  size_t pLengthB) {
  const size_t lCommon = std::min(pLengthA, pLengthB);
  for (size_t i = 0; i < lCommon; i += 8) {
    const size_t lChunk = lCommon - i < 8 ? lCommon - i : 8;
    const uint64_t lA = NameKey(pA + i, lChunk);
    const uint64_t lB = NameKey(pB + i, lChunk);
    if (lA != lB) return lA < lB ? -1 : 1;
  }
  if (pLengthA == pLengthB) return 0;
  return pLengthA < pLengthB ? -1 : 1;
}

uint64_t ReadU64(const unsigned char* pData, bool pSwap) {
  // One loop per byte order, each a plain load once compiled.
  uint64_t lValue = 0;
  if (pSwap) {
    for (int i = 0; i < 8; ++i) lValue = (lValue << 8) | pData[i];
  } else {
    for (int i = 7; i >= 0; --i) lValue = (lValue << 8) | pData[i];
  }
  return lValue;
}

float ReadF32(const unsigned char* pData, bool pSwap) {
  const uint32_t lBits = KFbxReadU32(pData, pSwap);
  float lValue;
  std::memcpy(&lValue, &lBits, sizeof(lValue));
  return lValue;
}

double ReadF64(const unsigned char* pData, bool pSwap) {
  const uint64_t lBits = ReadU64(pData, pSwap);
  double lValue;
  std::memcpy(&lValue, &lBits, sizeof(lValue));
  return lValue;
}

kLongLong ToLongLong(uint64_t pBits) {
  kLongLong lValue;
  std::memcpy(&lValue, &pBits, sizeof(lValue));
  return lValue;
}

int SaturateToInt(kLongLong pValue) {
  if (pValue < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (pValue > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(pValue);
}

// The payload size of each value letter: 1, 4 or 8 bytes for a fixed-size
// one, 0 for 'S' and 'R' (a length follows), -1 for an unknown letter; one
// table look-up per value.
struct ValueSizes {
  signed char mOf[256];
  constexpr ValueSizes() : mOf() {
    for (signed char& lSize : mOf) lSize = -1;
    mOf[static_cast<unsigned char>('C')] = 1;
    mOf[static_cast<unsigned char>('I')] = 4;
    mOf[static_cast<unsigned char>('F')] = 4;
    mOf[static_cast<unsigned char>('L')] = 8;
    mOf[static_cast<unsigned char>('D')] = 8;
    mOf[static_cast<unsigned char>('S')] = 0;
    mOf[static_cast<unsigned char>('R')] = 0;
  }
};
constexpr ValueSizes kValueSizes;

int FixedSize(unsigned char pLetter) { return kValueSizes.mOf[pLetter]; }

// Character classes of ASCII files, one table look-up a character.
enum : unsigned char {
  kLineEnd = 1,     // "\n", "\r"
  kBlank = 2,       // white space other than line ends
  kTokenEnd = 4,    // ends an unquoted token: white space, ",:@\"{}"
  kBlockMark = 8,   // what the block index stops at: "\"{};"
  kColonStop = 16,  // ends the look for a name's colon: line ends, NUL, ":\",@{}"
  kRunToken = 32,   // a character of a number token: digits, ".+-eE"
  kRunBreak = 64,   // separates the values of a run: ",", blank, tab, line ends
};

struct CharClasses {
  unsigned char mOf[256];
  constexpr CharClasses() : mOf() {
    mOf[static_cast<unsigned char>('\n')] = kLineEnd | kTokenEnd | kColonStop;
    mOf[static_cast<unsigned char>('\r')] = kLineEnd | kTokenEnd | kColonStop;
    mOf[static_cast<unsigned char>(';')] = kBlockMark;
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
constexpr CharClasses kChars;

bool Is(unsigned char pChar, unsigned char pClass) { return (kChars.mOf[pChar] & pClass) != 0; }

bool IsLineEnd(unsigned char pChar) { return Is(pChar, kLineEnd); }

// White space other than line ends.
bool IsBlank(unsigned char pChar) { return Is(pChar, kBlank); }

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

// Whether only white space other than line ends stands between the start of
// the line and pAt.
bool StartsLine(const unsigned char* pText, uint32_t pAt) {
  while (pAt > 0 && IsBlank(pText[pAt - 1])) --pAt;
  return pAt == 0 || IsLineEnd(pText[pAt - 1]);
}

// The end of the unquoted token at pAt: the first character from it that
// ends a token (pEnd when none). Sixteen characters a step while they are
// digits, signs or points, as most tokens are numbers.
uint32_t EndOfToken(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
#if defined(__SSE2__)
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

// The number of set bits of each byte (the processors the library is built
// for need not have an instruction for it).
struct BitCounts {
  unsigned char mOf[256];
  constexpr BitCounts() : mOf() {
    for (int i = 1; i < 256; ++i) mOf[i] = static_cast<unsigned char>((i & 1) + mOf[i / 2]);
  }
};
constexpr BitCounts kBitCounts;

// What ScanValueRun found: where the run stops (the first character that
// is not part of it, or the end), the last place in it just after a comma or
// a line end, and how many tokens start before that place.
struct RunScan {
  uint32_t mStop;
  uint32_t mBoundary;
  uint32_t mBoundaryCount;
};

// The position of the quote that closes the quoted text whose opening quote
// is at pAt, when it closes before a line end and pEnd, and is followed by a
// comma, a line end or pEnd (a quoted value for sure); 0 otherwise.
uint32_t CloseOfQuotedValue(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  uint32_t lClose = pAt + 1;
  while (lClose < pEnd && pText[lClose] != '"' && !IsLineEnd(pText[lClose])) ++lClose;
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

// Scans the values at pAt: number tokens (characters of ".+-eE" and digits)
// and quoted texts followed by a comma or a line end, separated by commas,
// blanks, tabs and line ends. Sixteen characters a step where there are
// only number characters and separators, as arrays of numbers make most of
// a file.
RunScan ScanValueRun(const unsigned char* pText, uint32_t pAt, uint32_t pEnd) {
  const uint32_t lStart = pAt;
  uint32_t lInToken = 0;  // whether the character before pAt is a token's
  uint32_t lCount = 0;
  uint32_t lBoundary = pAt;
#if defined(__SSE2__)
  // The scalar steps go at least this far before sixteen at a time again.
  uint32_t lScalarUntil = pAt;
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
  while (pAt < pEnd) {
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
    if (!ScanValueStep(pText, pAt, pEnd, lInToken, lCount, lBoundary)) break;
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
    if (!ScanValueStep(pText, lAt, pEnd, lInAfter, lAfter, lIgnored)) break;
  }
  return RunScan{pAt, lBoundary > lStart ? lBoundary : lStart, lCount - lAfter};
}

}  // namespace

uint32_t KFbxReadU32(const unsigned char* pData, bool pSwap) {
  if (pSwap) {
    return (uint32_t(pData[0]) << 24) | (uint32_t(pData[1]) << 16) | (uint32_t(pData[2]) << 8) |
           uint32_t(pData[3]);
  }
  return uint32_t(pData[0]) | (uint32_t(pData[1]) << 8) | (uint32_t(pData[2]) << 16) |
         (uint32_t(pData[3]) << 24);
}

// KFbxAsciiBlockIndex --------------------------------------------------------------

void KFbxAsciiBlockIndex::Build(const unsigned char* pText, uint32_t pSize) {
  mOpen.clear();
  mClose.clear();
  std::vector<uint32_t> lStack;
  uint32_t i = 0;
  while (i < pSize) {
    // Plain text up to the next quote, brace or semicolon.
    i = NextBlockMark(pText, i, pSize);
    if (i >= pSize) break;
    const unsigned char c = pText[i++];
    if (c == ';') {
      // A line whose first character after white space is ";" is a comment.
      if (StartsLine(pText, i - 1)) {
        while (i < pSize && !IsLineEnd(pText[i])) ++i;
      }
    } else if (c == '"') {
      // A quoted text ends at the next quote or line end.
      while (i < pSize && pText[i] != '"' && !IsLineEnd(pText[i])) ++i;
      if (i < pSize && pText[i] == '"') ++i;
    } else if (c == '{') {
      lStack.push_back(static_cast<uint32_t>(mOpen.size()));
      mOpen.push_back(i - 1);
      mClose.push_back(pSize);
    } else if (!lStack.empty()) {  // "}"
      mClose[lStack.back()] = i - 1;
      lStack.pop_back();
    }
  }
  mHasUnclosed = !lStack.empty();
  mUnclosed = mHasUnclosed ? mOpen[lStack.front()] : 0;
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

// KFbxTextArena ------------------------------------------------------------------------

char* KFbxTextArena::Allocate(size_t pLength) {
  const size_t lNeeded = pLength + 1;
  while (mChunk < mChunks.size()) {
    if (mSizes[mChunk] - mUsed >= lNeeded) {
      char* lText = mChunks[mChunk].get() + mUsed;
      mUsed += lNeeded;
      return lText;
    }
    ++mChunk;
    mUsed = 0;
  }
  const size_t lSize = std::max<size_t>(4096, lNeeded);
  std::unique_ptr<char[]> lChunk(new (std::nothrow) char[lSize]);
  if (!lChunk) return nullptr;
  mChunks.push_back(std::move(lChunk));
  mSizes.push_back(lSize);
  mChunk = mChunks.size() - 1;
  mUsed = lNeeded;
  return mChunks.back().get();
}

char* KFbxTextArena::Copy(const unsigned char* pText, size_t pLength) {
  char* lText = Allocate(pLength);
  if (!lText) return nullptr;
  if (pLength > 0) std::memcpy(lText, pText, pLength);
  lText[pLength] = '\0';
  return lText;
}

void KFbxTextArena::Clear() {
  mChunk = 0;
  mUsed = 0;
}

// KFbxFieldInstance ------------------------------------------------------------------

bool KFbxFieldInstance::Next(const KFbxFieldSection& pLevel, KFbxValueRef& pValue) {
  if (mValueCursor >= mValueCount) return false;
  ++mValueCursor;
  if (!mRun) {
    pValue = pLevel.mValues[mFirstValue + mValueCursor - 1];
    return true;
  }
  const unsigned char* const d = pLevel.mData;
  uint32_t lAt = mRunCursor;
  if (pLevel.mBinary) {
    // Checked when the level was parsed: a known letter, a payload inside
    // the list.
    const unsigned char lLetter = d[lAt++];
    uint32_t lLength = static_cast<uint32_t>(FixedSize(lLetter));
    if (lLength == 0) {
      lLength = KFbxReadU32(d + lAt, pLevel.mSwap);
      lAt += 4;
    }
    pValue = KFbxValueRef{lAt, lLength, static_cast<char>(lLetter)};
    mRunCursor = lAt + lLength;
    return true;
  }
  while (lAt < mRunEnd && Is(d[lAt], kRunBreak)) ++lAt;
  if (lAt < mRunEnd && d[lAt] == '"') {
    // A quoted text, closed on its line (checked when the level was parsed).
    uint32_t lClose = lAt + 1;
    while (lClose < mRunEnd && d[lClose] != '"') ++lClose;
    pValue = KFbxValueRef{lAt + 1, lClose - lAt - 1, 'S'};
    mRunCursor = lClose + 1;
    return true;
  }
  const uint32_t lEnd = EndOfToken(d, lAt, mRunEnd);
  pValue = KFbxValueRef{lAt, lEnd - lAt, 'S'};
  mRunCursor = lEnd;
  return true;
}

char KFbxFieldInstance::GetValueType(const KFbxFieldSection& pLevel) const {
  if (mValueCursor >= mValueCount) return 'S';
  if (!mRun) return pLevel.mValues[mFirstValue + mValueCursor].mLetter;
  return pLevel.mBinary ? static_cast<char>(pLevel.mData[mRunCursor]) : 'S';
}

char KFbxFieldInstance::GetChar(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue)) return 0;
  if (!pLevel.mBinary) {
    return lValue.mLength > 0 ? static_cast<char>(pLevel.mData[lValue.mOffset]) : 0;
  }
  return lValue.mLetter == 'C' ? static_cast<char>(pLevel.mData[lValue.mOffset]) : 0;
}

namespace {

// The value pValue of pLevel converted as the getters of KFbxFieldFile say.
kLongLong LongLongOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) {
    return FbxParseLongLong(reinterpret_cast<const char*>(lData), pValue.mLength);
  }
  switch (pValue.mLetter) {
    case 'C': return static_cast<signed char>(lData[0]);
    case 'I': return static_cast<int32_t>(KFbxReadU32(lData, pLevel.mSwap));
    case 'L': return ToLongLong(ReadU64(lData, pLevel.mSwap));
    case 'F': return FbxDoubleToLongLong(ReadF32(lData, pLevel.mSwap));
    case 'D': return FbxDoubleToLongLong(ReadF64(lData, pLevel.mSwap));
    default: return 0;
  }
}

int IntOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) return FbxParseInt(reinterpret_cast<const char*>(lData), pValue.mLength);
  switch (pValue.mLetter) {
    case 'I': return static_cast<int32_t>(KFbxReadU32(lData, pLevel.mSwap));
    case 'F': return FbxDoubleToInt(ReadF32(lData, pLevel.mSwap));
    case 'D': return FbxDoubleToInt(ReadF64(lData, pLevel.mSwap));
    default: return SaturateToInt(LongLongOf(pLevel, pValue));
  }
}

double DoubleOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) {
    // Below the smallest normal double (binary exponent -1021) reads as 0.
    return FbxFlushTiny(FbxParseDouble(reinterpret_cast<const char*>(lData), pValue.mLength),
                        -1021);
  }
  switch (pValue.mLetter) {
    case 'D': return ReadF64(lData, pLevel.mSwap);
    case 'F': return ReadF32(lData, pLevel.mSwap);
    default: return 0.0;
  }
}

}  // namespace

kLongLong KFbxFieldInstance::GetLongLong(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  return Next(pLevel, lValue) ? LongLongOf(pLevel, lValue) : 0;
}

int KFbxFieldInstance::GetInt(const KFbxFieldSection& pLevel) {
  int lInt = 0;
  GetInts(pLevel, &lInt, 1);
  return lInt;
}

double KFbxFieldInstance::GetDouble(const KFbxFieldSection& pLevel) {
  double lDouble = 0.0;
  GetDoubles(pLevel, &lDouble, 1);
  return lDouble;
}

namespace {

// The next pCount values of pInstance through pConvert, 0 for each past the
// last value.
template <typename T, typename Convert>
void TakeValues(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                uint32_t pCount, Convert pConvert) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  uint32_t i = 0;
  if (pInstance.mUniform != 0) {
    // Values of one letter lie at a fixed step: none of their places
    // depends on a letter read.
    const char lLetter = pInstance.mUniform;
    const uint32_t lSize = static_cast<uint32_t>(FixedSize(static_cast<unsigned char>(lLetter)));
    uint32_t lAt = pInstance.mRunCursor + 1;
    for (; i < lRead; ++i, lAt += lSize + 1) {
      pValues[i] = pConvert(pLevel, KFbxValueRef{lAt, lSize, lLetter});
    }
    pInstance.mRunCursor += lRead * (lSize + 1);
    pInstance.mValueCursor += lRead;
  }
  KFbxValueRef lValue;
  for (; i < lRead && pInstance.Next(pLevel, lValue); ++i) pValues[i] = pConvert(pLevel, lValue);
  for (; i < pCount; ++i) pValues[i] = T(0);
}

// TakeValues for the number tokens of an ASCII run: each number is read
// where it lies by pPlain (FbxParsePlainDouble or FbxParsePlainInt), which
// gives the value pConvert would give for the whole token, the token's end
// found after it; a quoted text or another form of number goes through
// pConvert.
template <typename T, typename Plain, typename Convert>
void TakeRunNumbers(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                    uint32_t pCount, Plain pPlain, Convert pConvert) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  const unsigned char* const d = pLevel.mData;
  const uint32_t lEnd = pInstance.mRunEnd;
  // The cursors in locals while values are stored (they might otherwise be
  // taken to overwrite them).
  const uint32_t lFirst = pInstance.mValueCursor;
  uint32_t lCursor = pInstance.mRunCursor;
  uint32_t i = 0;
  for (; i < lRead; ++i) {
    uint32_t lAt = lCursor;
    while (lAt < lEnd && Is(d[lAt], kRunBreak)) ++lAt;
    T lNumber;
    size_t lUsed = 0;
    if (lAt < lEnd && d[lAt] != '"' &&
        pPlain(reinterpret_cast<const char*>(d + lAt), lEnd - lAt, lNumber, lUsed)) {
      lCursor = lAt + static_cast<uint32_t>(lUsed);
      if (lCursor < lEnd && !Is(d[lCursor], kTokenEnd)) lCursor = EndOfToken(d, lCursor, lEnd);
      pValues[i] = lNumber;
      continue;
    }
    pInstance.mRunCursor = lCursor;
    pInstance.mValueCursor = lFirst + i;
    KFbxValueRef lValue;
    if (!pInstance.Next(pLevel, lValue)) break;
    lCursor = pInstance.mRunCursor;
    pValues[i] = pConvert(pLevel, lValue);
  }
  pInstance.mRunCursor = lCursor;
  pInstance.mValueCursor = lFirst + i;
  for (; i < pCount; ++i) pValues[i] = T(0);
}

// FbxParsePlainDouble with the flush to 0 that ASCII doubles get (a
// magnitude of 2^-100 or more, or 0, has nothing to flush).
bool PlainDouble(const char* pText, size_t pLength, double& pValue, size_t& pUsed) {
  if (!FbxParsePlainDouble(pText, pLength, pValue, pUsed)) return false;
  if (pValue != 0.0 && !(std::fabs(pValue) >= 0x1p-100)) pValue = FbxFlushTiny(pValue, -1021);
  return true;
}

// TakeValues for binary values of one fixed-size letter of pSize payload
// bytes, each read by pRead(payload, swap): a plain load a value, the byte
// order chosen once for the whole run.
template <uint32_t pSize, typename T, typename Read>
void TakeUniform(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                 uint32_t pCount, Read pRead) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  constexpr uint32_t lStep = pSize + 1;
  const unsigned char* lAt = pLevel.mData + pInstance.mRunCursor + 1;
  if (pLevel.mSwap) {
    for (uint32_t i = 0; i < lRead; ++i, lAt += lStep) pValues[i] = pRead(lAt, true);
  } else {
    for (uint32_t i = 0; i < lRead; ++i, lAt += lStep) pValues[i] = pRead(lAt, false);
  }
  pInstance.mRunCursor += lRead * lStep;
  pInstance.mValueCursor += lRead;
  for (uint32_t i = lRead; i < pCount; ++i) pValues[i] = T(0);
}

}  // namespace

void KFbxFieldInstance::GetInts(const KFbxFieldSection& pLevel, int* pValues, uint32_t pCount) {
  if (mRun && !pLevel.mBinary) {
    TakeRunNumbers(*this, pLevel, pValues, pCount, FbxParsePlainInt, IntOf);
  } else if (mUniform == 'I') {
    TakeUniform<4>(*this, pLevel, pValues, pCount, [](const unsigned char* pData, bool pSwap) {
      return static_cast<int32_t>(KFbxReadU32(pData, pSwap));
    });
  } else {
    TakeValues(*this, pLevel, pValues, pCount, IntOf);
  }
}

void KFbxFieldInstance::GetDoubles(const KFbxFieldSection& pLevel, double* pValues,
                                   uint32_t pCount) {
  if (mRun && !pLevel.mBinary) {
    TakeRunNumbers(*this, pLevel, pValues, pCount, PlainDouble, DoubleOf);
  } else if (mUniform == 'D') {
    TakeUniform<8>(*this, pLevel, pValues, pCount, ReadF64);
  } else if (mUniform == 'F') {
    TakeUniform<4>(*this, pLevel, pValues, pCount, [](const unsigned char* pData, bool pSwap) {
      return static_cast<double>(ReadF32(pData, pSwap));
    });
  } else {
    TakeValues(*this, pLevel, pValues, pCount, DoubleOf);
  }
}

float KFbxFieldInstance::GetFloat(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue)) return 0.0f;
  const unsigned char* lData = pLevel.mData + lValue.mOffset;
  if (!pLevel.mBinary) {
    // Number text beyond the float range saturates at the largest float, as
    // text beyond the double range does at the largest double.
    const double lText = FbxParseDouble(reinterpret_cast<const char*>(lData), lValue.mLength);
    const float lValueFloat =
        FbxDoubleToFloat(std::clamp(lText, -double(FLT_MAX), double(FLT_MAX)));
    // Below the smallest normal float (binary exponent -125) reads as 0.
    return static_cast<float>(FbxFlushTiny(lValueFloat, -125));
  }
  switch (lValue.mLetter) {
    case 'F': return ReadF32(lData, pLevel.mSwap);
    case 'D': return FbxDoubleToFloat(ReadF64(lData, pLevel.mSwap));
    default: return 0.0f;
  }
}

const char* KFbxFieldInstance::GetString(KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue) || lValue.mLetter != 'S') return "";
  const unsigned char* lData = pLevel.mData + lValue.mOffset;
  const uint32_t lLength = lValue.mLength;
  const char* lText = nullptr;
  if (!pLevel.mBinary) {
    lText = pLevel.mText.Copy(lData, lLength);
    return lText ? lText : "";
  }
  // An object name is stored as its name part, 0x00, 0x01 and its class
  // part; it reads back as class part, "::" and name part. Other texts end
  // at their first zero byte, as a C string would.
  const void* lZero = std::memchr(lData, 0, lLength);
  uint32_t lNameLength = lZero ? static_cast<uint32_t>(static_cast<const unsigned char*>(lZero) - lData)
                               : lLength;
  if (lZero && lNameLength + 1 < lLength && lData[lNameLength + 1] == 0x01) {
    const uint32_t lClassLength = lLength - lNameLength - 2;
    // The class part itself ends at a zero byte, as a C string would.
    const void* lClassZero = std::memchr(lData + lNameLength + 2, 0, lClassLength);
    const uint32_t lClassText =
        lClassZero ? static_cast<uint32_t>(static_cast<const unsigned char*>(lClassZero) -
                                           (lData + lNameLength + 2))
                   : lClassLength;
    char* lJoined = pLevel.mText.Allocate(size_t(lClassText) + 2 + lNameLength);
    if (!lJoined) return "";
    std::memcpy(lJoined, lData + lNameLength + 2, lClassText);
    lJoined[lClassText] = ':';
    lJoined[lClassText + 1] = ':';
    std::memcpy(lJoined + lClassText + 2, lData, lNameLength);
    lJoined[size_t(lClassText) + 2 + lNameLength] = '\0';
    return lJoined;
  }
  lText = pLevel.mText.Copy(lData, lNameLength);
  return lText ? lText : "";
}

const unsigned char* KFbxFieldInstance::GetRaw(const KFbxFieldSection& pLevel,
                                               uint32_t& pByteCount) {
  pByteCount = 0;
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue) || !pLevel.mBinary) return nullptr;
  if (lValue.mLetter != 'R' && lValue.mLetter != 'S') return nullptr;
  if (lValue.mLength == 0) return nullptr;
  pByteCount = lValue.mLength;
  return pLevel.mData + lValue.mOffset;
}

// KFbxFieldSection ---------------------------------------------------------------------

void KFbxFieldSection::Setup(const unsigned char* pData, uint32_t pSize, bool pBinary,
                             bool pSwap, const KFbxAsciiBlockIndex* pIndex) {
  mData = pData;
  mSize = pSize;
  mBinary = pBinary;
  mSwap = pSwap;
  mAsciiIndex = pIndex;
  Clear();
}

void KFbxFieldSection::Clear() {
  mInstances.clear();
  mValues.clear();
  mOrder.clear();
  mFields.clear();
  mText.Clear();
  mSelectedField = -1;
  mSelectedInstance = 0;
  mEnd = 0;
  mStart = 0;
  mLimit = 0;
}

bool KFbxFieldSection::Parse(uint32_t pStart, uint32_t pEnd) {
  return mBinary ? ParseBinary(pStart, pEnd) : ParseAscii(pStart, pEnd);
}

KFbxFieldInstance& KFbxFieldSection::AddFieldInstance(uint32_t pNameOffset,
                                                      uint32_t pNameLength) {
  KFbxFieldInstance lInstance;
  lInstance.mNameOffset = pNameOffset;
  lInstance.mNameLength = pNameLength;
  lInstance.mFirstValue = static_cast<uint32_t>(mValues.size());
  lInstance.mValueCount = 0;
  lInstance.mBlockStart = 0;
  lInstance.mBlockEnd = 0;
  lInstance.mValueCursor = 0;
  lInstance.mRunEnd = 0;
  lInstance.mRunCursor = 0;
  lInstance.mRun = false;
  lInstance.mUniform = 0;
  mInstances.push_back(lInstance);
  return mInstances.back();
}

bool KFbxFieldSection::Fail(uint32_t pRecord, uint32_t pOffset, const char* pReason,
                            int64_t pNumber) {
  mFailure = Failure();
  mFailure.mOffset = pOffset;
  mFailure.mReason = pReason;
  mFailure.mNumber = pNumber;
  // The record's name, when its header and name lie inside the file.
  if (pRecord <= mSize && mSize - pRecord >= kFbxRecordHeaderSize) {
    const uint32_t lLength = mData[pRecord + kFbxRecordHeaderSize - 1];
    if (mSize - pRecord - kFbxRecordHeaderSize >= lLength) {
      mFailure.mNameOffset = pRecord + static_cast<uint32_t>(kFbxRecordHeaderSize);
      mFailure.mNameLength = lLength;
    }
  }
  return false;
}

bool KFbxFieldSection::SetBinaryValues(KFbxFieldInstance& pInstance, uint32_t pStart,
                                       uint32_t pEnd, uint32_t pCount) {
  pInstance.mFirstValue = pStart;
  pInstance.mRunCursor = pStart;
  pInstance.mRunEnd = pEnd;
  pInstance.mRun = true;
  const unsigned char* const d = mData;
  // Most lists are arrays of one fixed-size letter that fill the list
  // exactly: each letter is checked at its place, none of the places
  // depending on a letter read (any other list takes the walk below, which
  // also says what is wrong).
  if (pCount > 0 && pEnd > pStart) {
    const int lFixed = FixedSize(d[pStart]);
    if (lFixed > 0 && uint64_t(pEnd - pStart) == uint64_t(pCount) * uint64_t(lFixed + 1)) {
      const unsigned char lLetter = d[pStart];
      const uint32_t lStep = static_cast<uint32_t>(lFixed) + 1;
      uint32_t lSame = 0;
      for (uint32_t lAt = pStart; lAt < pEnd; lAt += lStep) lSame += d[lAt] == lLetter;
      if (lSame == pCount) {
        pInstance.mValueCount = pCount;
        pInstance.mUniform = static_cast<char>(lLetter);
        return true;
      }
    }
  }
  const uint32_t lRecord = pInstance.mNameOffset - static_cast<uint32_t>(kFbxRecordHeaderSize);
  uint32_t lPosition = pStart;
  uint32_t lCount = 0;
  while (lPosition < pEnd) {
    if (lCount == pCount) {
      return Fail(lRecord, lPosition, "more values than the record counts", pCount);
    }
    const uint32_t lValue = lPosition;
    const unsigned char lLetter = d[lPosition++];
    const int lFixed = FixedSize(lLetter);
    if (lFixed < 0) {
      Fail(lRecord, lValue, "a value of unknown type", lLetter);
      mFailure.mNumberIsLetter = true;
      return false;
    }
    uint32_t lLength = static_cast<uint32_t>(lFixed);
    if (lFixed == 0) {
      if (pEnd - lPosition < 4) {
        return Fail(lRecord, lValue, "a value passing the end of the value list", pEnd);
      }
      lLength = KFbxReadU32(d + lPosition, mSwap);
      lPosition += 4;
    }
    if (lLength > pEnd - lPosition) {
      return Fail(lRecord, lValue, "a value passing the end of the value list", pEnd);
    }
    lPosition += lLength;
    ++lCount;
  }
  pInstance.mValueCount = lCount;
  if (lCount != pCount) return Fail(lRecord, pEnd, "fewer values than the record counts", pCount);
  return true;
}

bool KFbxFieldSection::ParseBinary(uint32_t pStart, uint32_t pEnd) {
  Clear();
  if (pEnd > mSize) pEnd = mSize;
  mStart = pStart;
  mLimit = pEnd;
  uint32_t lPosition = pStart;
  uint32_t lPrevious = 0;
  for (;;) {
    if (lPosition > pEnd || pEnd - lPosition < kFbxRecordHeaderSize) {
      // No room for another record header: the list is cut short.
      return Fail(UINT32_MAX, lPosition, "the list of records ends without its null record");
    }
    const unsigned char* lHeader = mData + lPosition;
    const uint32_t lEndOffset = KFbxReadU32(lHeader, mSwap);
    const uint32_t lValueCount = KFbxReadU32(lHeader + 4, mSwap);
    const uint32_t lListLength = KFbxReadU32(lHeader + 8, mSwap);
    const uint32_t lNameLength = lHeader[12];
    if (lEndOffset == 0) {
      mEnd = lPosition + static_cast<uint32_t>(kFbxRecordHeaderSize);
      break;
    }
    if (lEndOffset <= lPrevious || lEndOffset <= lPosition) {
      return Fail(lPosition, lPosition, "an end offset that does not follow the record",
                  lEndOffset);
    }
    if (lEndOffset > pEnd) {
      return Fail(lPosition, lPosition, "an end offset past the end of its block", lEndOffset);
    }
    const uint64_t lValuesStart = uint64_t(lPosition) + kFbxRecordHeaderSize + lNameLength;
    const uint64_t lValuesEnd = lValuesStart + lListLength;
    if (lValuesEnd > lEndOffset) {
      return Fail(lPosition, lPosition, "a name and value list passing the record's end offset",
                  lEndOffset);
    }
    KFbxFieldInstance& lInstance =
        AddFieldInstance(lPosition + static_cast<uint32_t>(kFbxRecordHeaderSize), lNameLength);
    if (!SetBinaryValues(lInstance, static_cast<uint32_t>(lValuesStart),
                         static_cast<uint32_t>(lValuesEnd), lValueCount)) {
      return false;
    }
    if (lValuesEnd < lEndOffset) {
      lInstance.mBlockStart = static_cast<uint32_t>(lValuesEnd);
      lInstance.mBlockEnd = lEndOffset;
    }
    lPrevious = lEndOffset;
    lPosition = lEndOffset;
  }
  Index();
  return true;
}

void KFbxFieldSection::AddAsciiValue(uint32_t pOffset, uint32_t pLength) {
  // Values before the first field name of the level belong to no field.
  if (mInstances.empty()) return;
  KFbxFieldInstance& lInstance = mInstances.back();
  if (lInstance.mRun) TokeniseRun(lInstance);
  mValues.push_back(KFbxValueRef{pOffset, pLength, 'S'});
  ++lInstance.mValueCount;
}

void KFbxFieldSection::TokeniseRun(KFbxFieldInstance& pInstance) {
  const uint32_t lFirst = static_cast<uint32_t>(mValues.size());
  pInstance.ResetValues();
  KFbxValueRef lValue;
  for (uint32_t i = 0; i < pInstance.mValueCount && pInstance.Next(*this, lValue); ++i) {
    mValues.push_back(lValue);
  }
  pInstance.mRun = false;
  pInstance.mFirstValue = lFirst;
  pInstance.ResetValues();
}

uint32_t KFbxFieldSection::TakeValueRun(uint32_t pStart, uint32_t pEnd) {
  // What stops the run may make the tokens just before it something else (a
  // name before a colon, a block position before an at sign, part of a
  // longer token): the run ends after the last comma or line end before it,
  // from where the level is read token by token again.
  const RunScan lScan = ScanValueRun(mData, pStart, pEnd);
  if (lScan.mBoundaryCount == 0 || mInstances.empty()) return pStart;
  KFbxFieldInstance& lInstance = mInstances.back();
  lInstance.mRun = true;
  lInstance.mFirstValue = pStart;
  lInstance.mRunCursor = pStart;
  lInstance.mRunEnd = lScan.mBoundary;
  lInstance.mValueCount = lScan.mBoundaryCount;
  return lScan.mBoundary;
}

bool KFbxFieldSection::FindNameColon(uint32_t pPosition, uint32_t pEnd, uint32_t& pColon) {
  // Every token of a stretch without colon stops at the same place: it is
  // remembered, so a long line of blank-separated tokens is looked through
  // once.
  if (pPosition < mNoColonUntil) return false;
  uint32_t m = pPosition;
  while (m < pEnd && !Is(mData[m], kColonStop)) ++m;
  if (m < pEnd && mData[m] == ':') {
    pColon = m;
    return true;
  }
  mNoColonUntil = m;
  return false;
}

uint32_t KFbxFieldSection::ScanAsciiToken(uint32_t pPosition, uint32_t pEnd, AsciiToken& pToken) {
  const unsigned char* d = mData;
  uint32_t i = pPosition;
  pToken.mQuoted = d[i] == '"';
  if (pToken.mQuoted) {
    // A quoted text runs to the next quote or the end of its line.
    pToken.mStart = i + 1;
    pToken.mEnd = pToken.mStart;
    while (pToken.mEnd < pEnd && d[pToken.mEnd] != '"' && !IsLineEnd(d[pToken.mEnd])) {
      ++pToken.mEnd;
    }
    i = (pToken.mEnd < pEnd && d[pToken.mEnd] == '"') ? pToken.mEnd + 1 : pToken.mEnd;
  } else {
    pToken.mStart = i;
    pToken.mEnd = EndOfToken(d, i, pEnd);
    i = pToken.mEnd;
  }
  // The separator: a comma, colon or at sign right after the token; after
  // white space, a colon that FindNameColon finds; otherwise a space.
  pToken.mSeparator = ' ';
  uint32_t lColon = 0;
  if (i < pEnd && (d[i] == ',' || d[i] == ':' || d[i] == '@')) {
    pToken.mSeparator = d[i++];
  } else if (i < pEnd && IsBlank(d[i]) && FindNameColon(i, pEnd, lColon)) {
    pToken.mSeparator = ':';
    i = lColon + 1;
  }
  return i;
}

bool KFbxFieldSection::ParseAscii(uint32_t pStart, uint32_t pEnd) {
  Clear();
  if (pEnd > mSize) pEnd = mSize;
  mStart = pStart;
  mLimit = pEnd;
  const unsigned char* d = mData;
  uint32_t i = pStart;
  bool lLineStart = pStart == 0 || IsLineEnd(d[pStart - 1]);
  mNoColonUntil = 0;
  while (i < pEnd) {
    const unsigned char c = d[i];
    if (IsLineEnd(c)) {
      lLineStart = true;
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      do {
        ++i;
      } while (i < pEnd && IsBlank(d[i]));
      continue;
    }
    if (lLineStart && c == ';') {  // a comment line
      while (i < pEnd && !IsLineEnd(d[i])) ++i;
      continue;
    }
    lLineStart = false;
    if (c == '{') {
      // The block of the last field: its text is read when it is entered.
      uint32_t lClose = 0;
      if (!mAsciiIndex || !mAsciiIndex->FindBlock(i, lClose)) {
        ++i;
        continue;
      }
      if (!mInstances.empty() && mInstances.back().mBlockStart == 0) {
        mInstances.back().mBlockStart = i + 1;
        mInstances.back().mBlockEnd = lClose;
      }
      i = lClose >= pEnd ? pEnd : lClose + 1;
      continue;
    }
    if (c == '}') break;  // the end of the level
    if (c == ',' || c == '@') {  // an empty token
      ++i;
      continue;
    }
    uint32_t lNameStart = i;
    uint32_t lNameEnd = i;
    bool lName = false;
    if (c != '"') {
      // The common tokens: a value of a list with a comma right after it, a
      // field name with its colon right after it.
      const uint32_t lEnd = EndOfToken(d, i, pEnd);
      if (lEnd < pEnd && d[lEnd] == ',') {
        AddAsciiValue(i, lEnd - i);
        i = lEnd + 1;
        continue;
      }
      if (lEnd < pEnd && d[lEnd] == ':') {
        lNameEnd = lEnd;
        lName = true;
        i = lEnd + 1;
      }
    }
    AsciiToken lToken{};
    if (!lName) {
      i = ScanAsciiToken(i, pEnd, lToken);
      lNameStart = lToken.mStart;
      lNameEnd = lToken.mEnd;
      lName = lToken.mSeparator == ':';
    }
    const uint32_t lLength = lNameEnd - lNameStart;
    if (lName) {
      AddFieldInstance(lNameStart, lLength);
      // The values that follow, read in place when they are plain numbers.
      const uint32_t lAfter = TakeValueRun(i, pEnd);
      if (lAfter != i) {
        i = lAfter;
        lLineStart = IsLineEnd(d[i - 1]);
      }
    } else if (lToken.mSeparator != '@' && (lLength > 0 || lToken.mQuoted)) {
      // A token before an at sign would be a block position: blocks are
      // known from their braces instead.
      AddAsciiValue(lToken.mStart, lLength);
    }
  }
  mEnd = i < pEnd ? i : pEnd;
  Index();
  return true;
}

bool KFbxFieldSection::FindBinaryRecord(const unsigned char* pData, uint32_t pSize, bool pSwap,
                                        uint32_t pStart, const char* pName,
                                        uint32_t& pBlockStart, uint32_t& pBlockEnd,
                                        uint32_t& pAfter) {
  if (!pName || pStart > pSize || pSize - pStart < kFbxRecordHeaderSize) return false;
  const unsigned char* lHeader = pData + pStart;
  const uint32_t lEndOffset = KFbxReadU32(lHeader, pSwap);
  const uint32_t lListLength = KFbxReadU32(lHeader + 8, pSwap);
  const uint32_t lNameLength = lHeader[12];
  if (lEndOffset == 0 || lEndOffset > pSize || lEndOffset <= pStart) return false;
  const uint64_t lNameEnd = uint64_t(pStart) + kFbxRecordHeaderSize + lNameLength;
  const uint64_t lValuesEnd = lNameEnd + lListLength;
  if (lValuesEnd >= lEndOffset) return false;  // no nested block (or damaged)
  if (std::strlen(pName) != lNameLength ||
      std::memcmp(pName, pData + pStart + kFbxRecordHeaderSize, lNameLength) != 0) {
    return false;
  }
  pBlockStart = static_cast<uint32_t>(lValuesEnd);
  pBlockEnd = lEndOffset;
  pAfter = lEndOffset;
  if (pSize - lEndOffset >= kFbxRecordHeaderSize &&
      KFbxReadU32(pData + lEndOffset, pSwap) == 0) {
    pAfter = lEndOffset + static_cast<uint32_t>(kFbxRecordHeaderSize);
  }
  return true;
}

bool KFbxFieldSection::FindAsciiRecord(const unsigned char* pData, uint32_t pSize,
                                       const KFbxAsciiBlockIndex& pIndex, uint32_t pStart,
                                       const char* pName, uint32_t& pBlockStart,
                                       uint32_t& pBlockEnd) {
  if (!pName) return false;
  KFbxFieldSection lLevel;
  lLevel.Setup(pData, pSize, false, false, &pIndex);
  lLevel.ParseAscii(pStart, pSize);
  if (lLevel.mInstances.empty()) return false;
  const KFbxFieldInstance& lFirst = lLevel.mInstances.front();
  if (lFirst.mBlockStart == 0 || std::strlen(pName) != lFirst.mNameLength ||
      std::memcmp(pName, pData + lFirst.mNameOffset, lFirst.mNameLength) != 0) {
    return false;
  }
  pBlockStart = lFirst.mBlockStart;
  pBlockEnd = lFirst.mBlockEnd;
  return true;
}

int KFbxFieldSection::CompareNames(uint32_t pInstanceA, uint32_t pInstanceB) const {
  const uint64_t lKeyA = mKeys[pInstanceA];
  const uint64_t lKeyB = mKeys[pInstanceB];
  if (lKeyA != lKeyB) return lKeyA < lKeyB ? -1 : 1;
  const KFbxFieldInstance& lA = mInstances[pInstanceA];
  const KFbxFieldInstance& lB = mInstances[pInstanceB];
  if (lA.mNameLength == lB.mNameLength && lA.mNameLength <= 8) return 0;
  return CompareNoCase(mData + lA.mNameOffset, lA.mNameLength, mData + lB.mNameOffset,
                       lB.mNameLength);
}

void KFbxFieldSection::Index() {
  const uint32_t lCount = static_cast<uint32_t>(mInstances.size());
  mKeys.resize(lCount);
  for (uint32_t i = 0; i < lCount; ++i) {
    mKeys[i] = NameKey(mData + mInstances[i].mNameOffset, mInstances[i].mNameLength);
  }
  mOrder.resize(lCount);
  for (uint32_t i = 0; i < lCount; ++i) mOrder[i] = i;
  // Ordered by name, and in file order among equal names. Levels already in
  // that order (a run of "Property" fields) need no sort.
  const auto lBefore = [this](uint32_t pA, uint32_t pB) {
    const int lCompare = CompareNames(pA, pB);
    return lCompare != 0 ? lCompare < 0 : pA < pB;
  };
  if (!std::is_sorted(mOrder.begin(), mOrder.end(), lBefore)) {
    std::sort(mOrder.begin(), mOrder.end(), lBefore);
  }
  mFields.clear();
  for (uint32_t i = 0; i < lCount; ++i) {
    if (i == 0 || CompareNames(mOrder[i - 1], mOrder[i]) != 0) {
      mFields.push_back(KFbxField{i, 0, 0, nullptr, mKeys[mOrder[i]]});
    }
    ++mFields.back().mCount;
  }
}

int KFbxFieldSection::FindField(const char* pName) const {
  if (!pName) return -1;
  const unsigned char* lName = reinterpret_cast<const unsigned char*>(pName);
  const size_t lLength = std::strlen(pName);
  const uint64_t lKey = NameKey(lName, lLength);
  size_t lLow = 0;
  size_t lHigh = mFields.size();
  while (lLow < lHigh) {
    const size_t lMiddle = (lLow + lHigh) / 2;
    const KFbxField& lField = mFields[lMiddle];
    int lCompare = 0;
    if (lField.mKey != lKey) {
      lCompare = lField.mKey < lKey ? -1 : 1;
    } else {
      const KFbxFieldInstance& lFirst = mInstances[mOrder[lField.mFirst]];
      if (lFirst.mNameLength != lLength || lLength > 8) {
        lCompare = CompareNoCase(mData + lFirst.mNameOffset, lFirst.mNameLength, lName, lLength);
      }
    }
    if (lCompare == 0) return static_cast<int>(lMiddle);
    if (lCompare < 0) {
      lLow = lMiddle + 1;
    } else {
      lHigh = lMiddle;
    }
  }
  return -1;
}

const char* KFbxFieldSection::GetFieldName(int pIndex) {
  if (pIndex < 0 || pIndex >= GetFieldCount()) return "";
  KFbxField& lField = mFields[static_cast<size_t>(pIndex)];
  if (!lField.mNameText) {
    const KFbxFieldInstance& lFirst = mInstances[mOrder[lField.mFirst]];
    lField.mNameText = mText.Copy(mData + lFirst.mNameOffset, lFirst.mNameLength);
    if (!lField.mNameText) return "";
  }
  return lField.mNameText;
}

void KFbxFieldSection::Rewind() {
  for (KFbxField& lField : mFields) lField.mCursor = 0;
  for (KFbxFieldInstance& lInstance : mInstances) lInstance.ResetValues();
  mSelectedField = -1;
}

}  // namespace zevude_2006_11_1
