#include "collada/internal/kcolladafileinput.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/base/kasciitext.h"
#include "core/base/kcompilersettings.h"

namespace zevude_2006_11_1 {

namespace {

// The start tag whose text is taken, and the end tag that must close it
// right after the text.
constexpr char kListStart[] = "<float_array";
constexpr size_t kListStartLength = sizeof kListStart - 1;
constexpr char kListEnd[] = "</float_array";
constexpr size_t kListEndLength = sizeof kListEnd - 1;
// The bytes a '<' is looked at with to know what it starts.
constexpr size_t kMarkupLookahead = kListStartLength + 1;
// What the XML declaration's end and its encoding attribute are found by.
constexpr std::string_view kDeclarationClose = "?>";
constexpr std::string_view kEncodingWord = "encoding";

bool IsXmlBlank(char pChar) { return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r'; }

// The bytes from pText on (before pEnd, and no '<' before it) that libxml2
// hands on as they are as the text of an element, with no carriage return
// among them (which libxml2 hands on as a newline): an entity reference's
// '&', the "]" of a closing "]]>", control bytes other than newlines and
// tabs and all bytes beyond ASCII (which it checks) end them. Copied to
// pOut (room for pEnd - pText bytes) as they are found; their newlines
// counted into pNewlines. Their end.
const char* VerbatimTextEnd(const char* pText, const char* pEnd, char* pOut, size_t& pNewlines) {
  const auto lVerbatim = [](char pChar) {
    return (pChar >= 0x20 && pChar != 0x7F && pChar != '&' && pChar != ']') || pChar == '\n' || pChar == '\t';
  };
#if ZEVUDE_SSE2
  const __m128i lSpace = _mm_set1_epi8(0x20);
  const __m128i lNewline = _mm_set1_epi8('\n');
  const __m128i lAmpersand = _mm_set1_epi8('&');
  const __m128i lBracket = _mm_set1_epi8(']');
  // Newlines counted per byte lane (each at most 255 before the lanes are
  // added up).
  __m128i lLanes = _mm_setzero_si128();
  int lBlocks = 0;
  const auto lAddLanes = [&]() {
    const __m128i lSums = _mm_sad_epu8(lLanes, _mm_setzero_si128());
    pNewlines += static_cast<size_t>(_mm_cvtsi128_si64(lSums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lSums, lSums)));
    lLanes = _mm_setzero_si128();
    lBlocks = 0;
  };
  // The bytes of a block that end the text: below a space as signed bytes
  // (control bytes and bytes beyond ASCII) other than newlines (pNewlines,
  // the block's newlines), '&' and ']'.
  const auto lEnding = [&](__m128i pBytes, __m128i pNewlines) {
    return _mm_or_si128(_mm_xor_si128(_mm_cmplt_epi8(pBytes, lSpace), pNewlines),
                        _mm_or_si128(_mm_cmpeq_epi8(pBytes, lAmpersand), _mm_cmpeq_epi8(pBytes, lBracket)));
  };
  // Four blocks at a time while none of them holds a byte that ends the
  // text (one test for the four), then one at a time.
  while (pEnd - pText >= 64) {
    const __m128i lBytes0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText));
    const __m128i lBytes1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + 16));
    const __m128i lBytes2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + 32));
    const __m128i lBytes3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), lBytes0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 16), lBytes1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 32), lBytes2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 48), lBytes3);
    const __m128i lNewlines0 = _mm_cmpeq_epi8(lBytes0, lNewline);
    const __m128i lNewlines1 = _mm_cmpeq_epi8(lBytes1, lNewline);
    const __m128i lNewlines2 = _mm_cmpeq_epi8(lBytes2, lNewline);
    const __m128i lNewlines3 = _mm_cmpeq_epi8(lBytes3, lNewline);
    const __m128i lOther = _mm_or_si128(_mm_or_si128(lEnding(lBytes0, lNewlines0), lEnding(lBytes1, lNewlines1)),
                                        _mm_or_si128(lEnding(lBytes2, lNewlines2), lEnding(lBytes3, lNewlines3)));
    if (_mm_movemask_epi8(lOther)) break;
    lLanes = _mm_sub_epi8(_mm_sub_epi8(lLanes, _mm_add_epi8(lNewlines0, lNewlines1)),
                          _mm_add_epi8(lNewlines2, lNewlines3));
    pText += 64;
    pOut += 64;
    if ((lBlocks += 4) >= 252) lAddLanes();
  }
  while (pEnd - pText >= 16) {
    const __m128i lBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText));
    const __m128i lNewlines = _mm_cmpeq_epi8(lBytes, lNewline);
    const __m128i lOther = lEnding(lBytes, lNewlines);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), lBytes);
    if (_mm_movemask_epi8(lOther)) break;
    lLanes = _mm_sub_epi8(lLanes, lNewlines);
    pText += 16;
    pOut += 16;
    if (++lBlocks >= 255) lAddLanes();
  }
  lAddLanes();
#endif
  for (; pText < pEnd && lVerbatim(*pText); ++pText) {
    pNewlines += *pText == '\n';
    *pOut++ = *pText;
  }
  return pText;
}

// The first of the bytes pFirst, pSecond and pThird from pText on (before
// pEnd); pEnd when none is there.
const char* FindAnyOf3(const char* pText, const char* pEnd, char pFirst, char pSecond, char pThird) {
#if ZEVUDE_SSE2
  const __m128i lFirst = _mm_set1_epi8(pFirst);
  const __m128i lSecond = _mm_set1_epi8(pSecond);
  const __m128i lThird = _mm_set1_epi8(pThird);
  while (pEnd - pText >= 16) {
    const __m128i lBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText));
    const __m128i lFound = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(lBytes, lFirst), _mm_cmpeq_epi8(lBytes, lSecond)),
                                        _mm_cmpeq_epi8(lBytes, lThird));
    const unsigned lMask = static_cast<unsigned>(_mm_movemask_epi8(lFound));
    if (lMask) return pText + __builtin_ctz(lMask);
    pText += 16;
  }
#endif
  while (pText < pEnd && *pText != pFirst && *pText != pSecond && *pText != pThird) ++pText;
  return pText;
}

// The '>' that ends the tag whose bytes start at pText, pQuote the quote
// open there (0 for none, and the one open at pEnd when the tag does not
// end before it); pEnd when it does not.
const char* TagEnd(const char* pText, const char* pEnd, char& pQuote) {
  while (pText < pEnd) {
    if (pQuote) {
      const char* const lClose = static_cast<const char*>(std::memchr(pText, pQuote, static_cast<size_t>(pEnd - pText)));
      if (!lClose) return pEnd;
      pQuote = 0;
      pText = lClose + 1;
      continue;
    }
    const char* const lFound = FindAnyOf3(pText, pEnd, '>', '"', '\'');
    if (lFound == pEnd || *lFound == '>') return lFound;
    pQuote = *lFound;
    pText = lFound + 1;
  }
  return pEnd;
}

bool StartsWith(const char* pText, const char* pEnd, const char* pPrefix, size_t pLength) {
  return static_cast<size_t>(pEnd - pText) >= pLength && std::memcmp(pText, pPrefix, pLength) == 0;
}

}  // namespace

ColladaFileInput::Opened ColladaFileInput::Open(std::FILE* pStream) {
  Close(this);
  mFile = pStream;
  if (!mFile || std::fseek(mFile, 0, SEEK_SET) != 0) {
    Close(this);
    return Opened::eFailed;
  }
  const int lFirst = std::fgetc(mFile);
  if (lFirst == 0x1f || lFirst == 0xfd) return Opened::eCompressed;
  // A megabyte, or the file's length and one byte when it is smaller, so
  // that a small file does not pay for clearing a megabyte.
  constexpr size_t kMost = size_t{1} << 20;
  size_t lSize = kMost;
  if (std::fseek(mFile, 0, SEEK_END) == 0) {
    const long lLength = std::ftell(mFile);
    if (lLength >= 0) lSize = std::min(kMost, static_cast<size_t>(lLength) + 1);
  }
  if (std::fseek(mFile, 0, SEEK_SET) != 0) {
    Close(this);
    return Opened::eFailed;
  }
  mBuffer.resize(std::max<size_t>(lSize, 64));
  return Opened::eRead;
}

std::string ColladaFileInput::DescriptorName() const {
  return mFile ? "/proc/self/fd/" + std::to_string(fileno(mFile)) : std::string();
}

int ColladaFileInput::Close(void* pContext) {
  auto* lInput = static_cast<ColladaFileInput*>(pContext);
  if (lInput->mFile) std::fclose(lInput->mFile);
  lInput->mFile = nullptr;
  return 0;
}

bool ColladaFileInput::Grow() {
  if (!mGrowForList || mAtEnd || !mFile || mNext > 0 || mEnd < mBuffer.size()) return false;
  mGrowForList = false;
  if (mBuffer.size() > mBuffer.max_size() / 2) return false;
  try {
    mBuffer.resize(mBuffer.size() * 2);
  } catch (const std::bad_alloc&) {
    // The list is then read as any text.
    return false;
  }
  return true;
}

bool ColladaFileInput::Refill() {
  if (mAtEnd || !mFile) return false;
  if (mNext > 0) {
    std::memmove(mBuffer.data(), mBuffer.data() + mNext, mEnd - mNext);
    mEnd -= mNext;
    mCopyEnd -= std::min(mCopyEnd, mNext);
    mNext = 0;
  }
  if (mEnd == mBuffer.size()) return false;
  const size_t lRead = std::fread(mBuffer.data() + mEnd, 1, mBuffer.size() - mEnd, mFile);
  if (lRead == 0) {
    mAtEnd = true;
    mError = std::ferror(mFile) != 0;
    return false;
  }
  mEnd += lRead;
  return true;
}

void ColladaFileInput::Start() {
  mStarted = true;
  const char* lText = mBuffer.data() + mNext;
  const char* const lEnd = mBuffer.data() + mEnd;
  if (StartsWith(lText, lEnd, "\xEF\xBB\xBF", 3)) lText += 3;
  if (!StartsWith(lText, lEnd, "<?xml", 5)) {
    // No declaration: UTF-8, when the document starts with its markup.
    mTaking = lText < lEnd && *lText == '<';
    return;
  }
  const char* const lLookEnd = std::min(lEnd, lText + 256);
  const char* const lDeclarationEnd =
      std::search(lText, lLookEnd, kDeclarationClose.begin(), kDeclarationClose.end());
  if (lDeclarationEnd == lLookEnd) return;
  const char* lEncoding =
      std::search(lText, lDeclarationEnd, kEncodingWord.begin(), kEncodingWord.end());
  if (lEncoding == lDeclarationEnd) {
    mTaking = true;
    return;
  }
  lEncoding += kEncodingWord.size();
  while (lEncoding < lDeclarationEnd && IsXmlBlank(*lEncoding)) ++lEncoding;
  if (lEncoding == lDeclarationEnd || *lEncoding++ != '=') return;
  while (lEncoding < lDeclarationEnd && IsXmlBlank(*lEncoding)) ++lEncoding;
  if (lEncoding == lDeclarationEnd || (*lEncoding != '"' && *lEncoding != '\'')) return;
  const char lQuote = *lEncoding++;
  const char* const lNameEnd = std::find(lEncoding, lDeclarationEnd, lQuote);
  const std::string_view lName(lEncoding, static_cast<size_t>(lNameEnd - lEncoding));
  mTaking = lNameEnd < lDeclarationEnd &&
            (EqualNoCase(lName, "utf-8") || EqualNoCase(lName, "us-ascii") || EqualNoCase(lName, "ascii"));
}

ColladaFileInput::ScanResult ColladaFileInput::ScanList(bool pFinal) {
  const char* const lBase = mBuffer.data();
  const char* const lStart = lBase + mNext;
  const char* const lEnd = lBase + mEnd;
  // Where the tag cannot be seen whole, or its text or the end tag after
  // it, more bytes are read; with none to come, the tag is read as it is
  // and its text as any text.
  char lQuote = 0;
  const char* const lTagEnd = TagEnd(lStart + kListStartLength, lEnd, lQuote);
  if (lTagEnd == lEnd) {
    if (!pFinal) return eNeedMore;
    ++mOrdinal;
    mCopyEnd = mEnd;
    return eSpanSet;
  }
  const size_t lAfterTag = static_cast<size_t>(lTagEnd + 1 - lBase);
  if (lTagEnd[-1] == '/') {
    // An empty element.
    ++mOrdinal;
    mCopyEnd = lAfterTag;
    return eSpanSet;
  }
  // The text runs to the next markup, which must be the end tag.
  const char* lTextEnd = static_cast<const char*>(std::memchr(lTagEnd + 1, '<', static_cast<size_t>(lEnd - (lTagEnd + 1))));
  if (!lTextEnd || static_cast<size_t>(lEnd - lTextEnd) <= kListEndLength) {
    if (!pFinal) {
      // However long the text: the buffer grows to hold it.
      mGrowForList = true;
      return eNeedMore;
    }
    ++mOrdinal;
    mCopyEnd = lAfterTag;
    return eSpanSet;
  }
  const uint64_t lOrdinal = mOrdinal++;
  mCopyEnd = lAfterTag;
  size_t lNewlines = 0;
  std::unique_ptr<char[]> lText(new char[static_cast<size_t>(lTextEnd - lTagEnd)]);
  // A text libxml2 would check or change (carriage returns among it,
  // which it hands on as newlines) is read as it is.
  if (VerbatimTextEnd(lTagEnd + 1, lTextEnd, lText.get(), lNewlines) != lTextEnd) return eSpanSet;
  const char lAfterEnd = lTextEnd[kListEndLength];
  if (std::memcmp(lTextEnd, kListEnd, kListEndLength) != 0 || (lAfterEnd != '>' && !IsXmlBlank(lAfterEnd))) {
    // Other content: the text is read as it is.
    return eSpanSet;
  }
  // Taken: the start tag goes on, then the text's newlines, then the end
  // tag.
  const size_t lLength = static_cast<size_t>(lTextEnd - (lTagEnd + 1));
  lText[lLength] = '\0';
  mTaken.push_back({lOrdinal, std::move(lText), lLength});
  mBreaks.assign(lNewlines, '\n');
  mBreakNext = 0;
  mTakePending = true;
  mSkipTo = static_cast<size_t>(lTextEnd - lBase);
  return eSpanSet;
}

ColladaFileInput::ScanResult ColladaFileInput::Scan(bool pFinal) {
  if (!mStarted) Start();
  const char* const lBase = mBuffer.data();
  const char* const lStart = lBase + mNext;
  const char* const lEnd = lBase + mEnd;
  if (!mTaking) {
    mCopyEnd = mEnd;
    return eSpanSet;
  }
  // The bytes go on as they are up to the next "float_array" start tag:
  // comments, character data sections and instructions are walked past.
  // Tags are not: a '<' in a quoted value of a tag ends the parse with an
  // error right there, so what looks like a start tag inside one matters
  // not.
  const char* lAt = lStart;
  while (lAt < lEnd) {
    if (mState != eText) {
      // A closing mark not found is looked for again with the bytes where
      // it may begin, which stay behind.
      const char* const lMark = mState == eComment ? "-->" : mState == eCData ? "]]>" : "?>";
      const size_t lMarkLength = mState == eInstruction ? 2 : 3;
      const char* const lFound = std::search(lAt, lEnd, lMark, lMark + lMarkLength);
      if (lFound != lEnd) {
        mState = eText;
        lAt = lFound + lMarkLength;
        continue;
      }
      lAt = std::max(lAt, lEnd - (pFinal ? 0 : lMarkLength - 1));
      break;
    }
    const char* const lMarkup = static_cast<const char*>(std::memchr(lAt, '<', static_cast<size_t>(lEnd - lAt)));
    if (!lMarkup) {
      lAt = lEnd;
      break;
    }
    lAt = lMarkup;
    if (static_cast<size_t>(lEnd - lAt) < kMarkupLookahead && !pFinal) break;
    const char lNext = lAt + 1 < lEnd ? lAt[1] : '\0';
    if (lNext == '?') {
      mState = eInstruction;
      lAt += 2;
    } else if (lNext == '!') {
      if (StartsWith(lAt, lEnd, "<!--", 4)) {
        mState = eComment;
        lAt += 4;
      } else if (StartsWith(lAt, lEnd, "<![CDATA[", 9)) {
        mState = eCData;
        lAt += 9;
      } else {
        // A document type (which may declare entities and defaults): from
        // here on every byte goes on as it is.
        mTaking = false;
        lAt = lEnd;
        break;
      }
    } else if (lNext == 'f' && StartsWith(lAt, lEnd, kListStart, kListStartLength) &&
               lEnd - lAt > static_cast<ptrdiff_t>(kListStartLength) &&
               (IsXmlBlank(lAt[kListStartLength]) || lAt[kListStartLength] == '>' || lAt[kListStartLength] == '/')) {
      if (lAt > lStart) break;
      return ScanList(pFinal);
    } else {
      ++lAt;
    }
  }
  if (lAt == lStart) {
    if (!pFinal) return eNeedMore;
    lAt = lEnd;
  }
  mCopyEnd = static_cast<size_t>(lAt - lBase);
  return eSpanSet;
}

int ColladaFileInput::Read(void* pContext, char* pOut, int pLength) {
  auto* lInput = static_cast<ColladaFileInput*>(pContext);
  if (pLength <= 0) return 0;
  const size_t lRoom = static_cast<size_t>(pLength);
  size_t lDone = 0;
  while (lDone < lRoom) {
    if (lInput->mCopyEnd > lInput->mNext) {
      const size_t lCount = std::min(lRoom - lDone, lInput->mCopyEnd - lInput->mNext);
      std::memcpy(pOut + lDone, lInput->mBuffer.data() + lInput->mNext, lCount);
      lInput->mNext += lCount;
      lDone += lCount;
      if (lInput->mNext == lInput->mCopyEnd && lInput->mTakePending) {
        lInput->mTakePending = false;
        lInput->mNext = lInput->mSkipTo;
        lInput->mCopyEnd = lInput->mNext;
      }
      continue;
    }
    if (lInput->mBreakNext < lInput->mBreaks.size()) {
      const size_t lCount = std::min(lRoom - lDone, lInput->mBreaks.size() - lInput->mBreakNext);
      std::memcpy(pOut + lDone, lInput->mBreaks.data() + lInput->mBreakNext, lCount);
      lInput->mBreakNext += lCount;
      lDone += lCount;
      continue;
    }
    if (lInput->mNext == lInput->mEnd) {
      if (!lInput->Refill()) break;
      continue;
    }
    lInput->mGrowForList = false;
    if (lInput->Scan(false) == eNeedMore && !lInput->Refill() && !(lInput->Grow() && lInput->Refill())) {
      lInput->Scan(true);
    }
  }
  if (lDone == 0 && (lInput->mError || !lInput->mFile)) return -1;
  return static_cast<int>(lDone);
}

}  // namespace zevude_2006_11_1
