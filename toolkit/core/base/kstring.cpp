/*
 * Implements an 8-bit string whose state is told by the address in mData: the shared empty byte,
 * the shared invalid marker, the object's inline array or a heap block it owns. New buffers come
 * from MakeBuffer, which picks the storage and hands the old heap block back. AssignBuffer and
 * ConcatBuffers copy first and delete that block afterwards, so a string can be assigned or
 * appended to itself. Numbers are written to a stack buffer before they are stored. Searches,
 * tokens and substrings run over mLength bytes, while comparisons stop at the first NUL.
 */
#include "core/base/kstring.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "core/base/kasciitext.h"

namespace zevude_2006_11_1 {

namespace {
// Shared storage: the empty text and the invalid marker are two distinct
// bytes that are never written.
char gEmptyText[1] = {0};
char gInvalidMarker[1] = {0};
// Returned by CharAt for an index outside the text; one per thread, so that
// such calls on other threads never write the byte this one reads.
thread_local char tOutsideChar = 0;

// "%d" and "%f" texts, written without the C locale. 400 characters hold
// "%f" of any double (309 integer digits at most).
struct NumberText {
  // std::to_chars writes no NUL, so the text must always be passed on together with mLength.
  char mText[400];
  int mLength;
};

NumberText FormatInt(int pValue) {
  NumberText lText;
  auto lResult = std::to_chars(lText.mText, lText.mText + sizeof(lText.mText), pValue);
  lText.mLength = static_cast<int>(lResult.ptr - lText.mText);
  return lText;
}

// 1.5 becomes "1.500000". The longest result has a sign, 309 digits, the point and 6 decimals, 317
// characters in all.
NumberText FormatFixed(double pValue) {
  NumberText lText;
  auto lResult = std::to_chars(lText.mText, lText.mText + sizeof(lText.mText), pValue,
                               std::chars_format::fixed, 6);
  lText.mLength = static_cast<int>(lResult.ptr - lText.mText);
  return lText;
}

// Looks at exactly pSetLength bytes, so the set's terminator is not a member and a NUL inside a
// text does not count as a delimiter.
bool InSet(const char* pSet, size_t pSetLength, char pChar) {
  return std::memchr(pSet, pChar, pSetLength) != nullptr;
}
}  // namespace

// --- construction -----------------------------------------------------------

void KString::InitEmpty() {
  // A heap block still in mData would leak here, so it must be freed or saved first. Capacity 0
  // makes a later Append build a new buffer instead of writing into the shared byte.
  mData = gEmptyText;
  mLength = 0;
  mCapacity = 0;
}

KString::KString() { InitEmpty(); }

KString::KString(const char* pText) {
  // Has to come first: MakeBuffer reads mData through OwnsHeapBlock, and an unset pointer would
  // pass for a heap block and be deleted.
  InitEmpty();
  if (pText) {
    AssignBuffer(pText, static_cast<int>(std::strlen(pText)));
  } else {
    // Changing the pointer is enough, since InitEmpty has already set length and capacity to 0.
    mData = gInvalidMarker;
  }
}

KString::KString(const char* pBuffer, int pLength) {
  InitEmpty();
  if (pBuffer) {
    AssignBuffer(pBuffer, pLength);
  } else {
    mData = gInvalidMarker;
  }
}

KString::KString(const KString& pOther) {
  InitEmpty();
  if (pOther.IsOK()) {
    AssignBuffer(pOther.mData, pOther.mLength);
  } else {
    mData = gInvalidMarker;
  }
}

KString::KString(int pValue) {
  InitEmpty();
  *this = pValue;
}

KString::KString(float pValue) {
  InitEmpty();
  *this = pValue;
}

KString::KString(double pValue) {
  InitEmpty();
  *this = pValue;
}

KString::KString(char pChar, int pCount) {
  InitEmpty();
  // A negative count must not reach SetLength, which would make the string invalid instead of
  // empty.
  if (pCount > 0 && SetLength(pCount)) std::memset(mData, pChar, static_cast<size_t>(pCount));
}

KString::~KString() { FreeBuffer(); }

// --- heap objects -----------------------------------------------------------

KString* KString::Create() { return new (std::nothrow) KString(); }

KString* KString::CreateIfNull(KString* pString) { return pString ? pString : Create(); }

void KString::DestroyHeap(KString* pString) { delete pString; }

// An invalid string also has length 0, so it is deleted as well.
KString* KString::DestroyIfEmpty(KString* pString) {
  if (pString && pString->IsEmpty()) {
    delete pString;
    return nullptr;
  }
  return pString;
}

KString* KString::GetStaticEmpty(KString* pString) {
  if (pString) return pString;
  static KString sEmpty;
  return &sEmpty;
}

// --- state and buffers ------------------------------------------------------

bool KString::IsOK() const { return mData != gInvalidMarker; }

// Decides by elimination: a pointer to anything but these three places is later given to delete[],
// so mData may otherwise hold only a block from new[].
bool KString::OwnsHeapBlock() const {
  return mData != gEmptyText && mData != gInvalidMarker && mData != mInline;
}

char* KString::CharAt(int pIndex) {
  if (pIndex >= 0 && pIndex < mLength) return mData + pIndex;
  // Reset on each miss, because a caller may have written through the pointer an earlier miss
  // returned.
  tOutsideChar = 0;
  return &tOutsideChar;
}

// The old block is saved before InitEmpty overwrites mData and is handed back on failure too, so
// callers must delete[] pOld whatever the result.
bool KString::MakeBuffer(int pLength, char*& pOld) {
  pOld = OwnsHeapBlock() ? mData : nullptr;
  InitEmpty();
  if (pLength == 0) {
    mData = mInline;
    mInline[0] = 0;
    return true;
  }
  if (pLength < 0) {
    mData = gInvalidMarker;
    return false;
  }
  // 62 characters and their NUL stay inline; 63 characters take a heap block of 64 bytes.
  if (pLength < kInlineSize - 1) {
    mData = mInline;
  } else {
    // Widened before 1 is added, so the largest int length does not overflow.
    char* lBlock = new (std::nothrow) char[static_cast<size_t>(pLength) + 1];
    if (!lBlock) {
      mData = gInvalidMarker;
      return false;
    }
    mData = lBlock;
  }
  mLength = mCapacity = pLength;
  return true;
}

bool KString::AssignBuffer(const char* pBuffer, int pLength) {
  char* lOld = nullptr;
  bool lMade = MakeBuffer(pLength, lOld);
  if (lMade && pLength > 0) {
    // memmove: the source may be this string's own inline text.
    std::memmove(mData, pBuffer, static_cast<size_t>(pLength));
    // Written last because of overlap: when inline "abcdef" receives its own 3 characters from
    // index 2, a NUL put at index 3 beforehand would destroy the "d" of "cde".
    mData[pLength] = 0;
  }
  delete[] lOld;
  return lMade;
}

bool KString::ConcatBuffers(const char* pFirst, int pFirstLength, const char* pSecond,
                            int pSecondLength) {
  // Summed in 64 bits, since two valid int lengths can exceed the int range.
  int64_t lTotal = static_cast<int64_t>(pFirstLength) + pSecondLength;
  if (lTotal > INT32_MAX - 1) {
    Invalidate();
    return false;
  }
  int lLength = static_cast<int>(lTotal);
  // Must accept the same lengths as the inline test in MakeBuffer (up to 62). Otherwise the branch
  // below could receive the inline buffer as its target and overwrite sources that lie in it.
  if (lLength + 1 < kInlineSize) {
    // Short results are joined on the stack first, since both parts may lie
    // in the inline buffer that receives them.
    char lJoined[kInlineSize];
    std::memcpy(lJoined, pFirst, static_cast<size_t>(pFirstLength));
    std::memcpy(lJoined + pFirstLength, pSecond, static_cast<size_t>(pSecondLength));
    return AssignBuffer(lJoined, lLength);
  }
  // A new heap block: the sources (inline text or the old block, released
  // only afterwards) stay intact while they are copied.
  char* lOld = nullptr;
  bool lMade = MakeBuffer(lLength, lOld);
  if (lMade) {
    std::memcpy(mData, pFirst, static_cast<size_t>(pFirstLength));
    std::memcpy(mData + pFirstLength, pSecond, static_cast<size_t>(pSecondLength));
    mData[lLength] = 0;
  }
  delete[] lOld;
  return lMade;
}

KString& KString::Clear() {
  FreeBuffer();
  return *this;
}

void KString::Invalidate() {
  // Must run before the marker is set, because the block to free is found through mData.
  FreeBuffer();
  mData = gInvalidMarker;
}

void KString::FreeBuffer() {
  if (OwnsHeapBlock()) delete[] mData;
  InitEmpty();
}

// Inline text is dropped, not handed over, and the length is reset, so a caller that needs either
// must read it before the call.
void KString::DetachBuffer(char*& pBuffer) {
  pBuffer = OwnsHeapBlock() ? mData : nullptr;
  InitEmpty();
}

// Not a resize: the old text is not carried over. For length 0 MakeBuffer selects the inline
// array, so the NUL below does not go into the shared byte.
bool KString::SetLength(int pLength) {
  char* lOld = nullptr;
  bool lMade = MakeBuffer(pLength, lOld);
  if (lMade) mData[pLength] = 0;
  delete[] lOld;
  return lMade;
}

// --- assignment and appending -------------------------------------------------

KString& KString::operator=(const KString& pOther) {
  if (pOther.IsOK()) {
    AssignBuffer(pOther.mData, pOther.mLength);
  } else {
    Invalidate();
  }
  return *this;
}

KString& KString::operator=(const char* pText) {
  if (pText) {
    AssignBuffer(pText, static_cast<int>(std::strlen(pText)));
  } else {
    Invalidate();
  }
  return *this;
}

KString& KString::operator=(int pValue) {
  NumberText lText = FormatInt(pValue);
  AssignBuffer(lText.mText, lText.mLength);
  return *this;
}

KString& KString::operator=(float pValue) { return *this = static_cast<double>(pValue); }

KString& KString::operator=(double pValue) {
  NumberText lText = FormatFixed(pValue);
  AssignBuffer(lText.mText, lText.mLength);
  return *this;
}

KString& KString::operator=(char pChar) {
  AssignBuffer(&pChar, 1);
  return *this;
}

bool KString::Append(const char* pBuffer, int pCount) {
  if (!IsOK() || pCount < 0 || (!pBuffer && pCount > 0)) return false;
  // Returning here keeps a null buffer with count 0 away from the copy calls.
  if (pCount == 0) return true;
  // MakeBuffer sets the capacity to the length, so adding 1 character to a fresh 10-character text
  // compares 11 with 10 and goes on to ConcatBuffers.
  if (static_cast<int64_t>(mLength) + pCount <= mCapacity) {
    std::memmove(mData + mLength, pBuffer, static_cast<size_t>(pCount));
    mLength += pCount;
    mData[mLength] = 0;
    return true;
  }
  return ConcatBuffers(mData, mLength, pBuffer, pCount);
}

// Null invalidates the string here, whereas Append refuses a null buffer and leaves the text
// alone.
KString& KString::operator+=(const char* pText) {
  if (pText) {
    Append(pText, static_cast<int>(std::strlen(pText)));
  } else {
    Invalidate();
  }
  return *this;
}

KString& KString::operator+=(const KString& pOther) {
  if (pOther.IsOK()) {
    Append(pOther.mData, pOther.mLength);
  } else {
    Invalidate();
  }
  return *this;
}

KString& KString::operator+=(char pChar) {
  Append(&pChar, 1);
  return *this;
}

KString& KString::operator+=(int pValue) {
  NumberText lText = FormatInt(pValue);
  Append(lText.mText, lText.mLength);
  return *this;
}

KString& KString::operator+=(float pValue) {
  NumberText lText = FormatFixed(pValue);
  Append(lText.mText, lText.mLength);
  return *this;
}

// Invalidity carries over from both sides: Append refuses to extend an invalid copy of pLeft, and
// += invalidates the result for an invalid pRight.
KString operator+(const KString& pLeft, const KString& pRight) {
  KString lResult(pLeft);
  lResult += pRight;
  return lResult;
}

// The length is given explicitly because KString(pRight) would promote the char to int and turn
// 'A' into "65".
KString operator+(const KString& pLeft, char pRight) { return pLeft + KString(&pRight, 1); }

KString operator+(const KString& pLeft, const char* pRight) { return pLeft + KString(pRight); }

KString operator+(const KString& pLeft, int pRight) { return pLeft + KString(pRight); }

// --- comparison ---------------------------------------------------------------

int KString::Compare(const char* pText) const {
  // strcmp stops at the first NUL, so bytes after an embedded NUL do not affect the result.
  int lResult = std::strcmp(mData, pText ? pText : "");
  return lResult < 0 ? -1 : (lResult > 0 ? 1 : 0);
}

int KString::CompareNoCase(const char* pText) const {
  // The namespace is needed because the member's name hides the free function.
  return zevude_2006_11_1::CompareNoCase(mData, pText);
}

// An invalid string reads as "" and therefore equals an empty one; only IsOK tells them apart.
bool KString::operator==(const KString& pOther) const { return Compare(pOther.mData) == 0; }
bool KString::operator==(const char* pText) const { return Compare(pText) == 0; }
bool KString::operator!=(const KString& pOther) const { return Compare(pOther.mData) != 0; }
bool KString::operator!=(const char* pText) const { return Compare(pText) != 0; }

// --- search -----------------------------------------------------------------------

int KString::Find(char pChar, int pStart) const {
  if (pStart < 0) return -1;
  // Without the clip, mLength - pStart could be negative and turn into a huge size_t.
  if (pStart > mLength) pStart = mLength;
  const void* lFound =
      std::memchr(mData + pStart, pChar, static_cast<size_t>(mLength - pStart));
  return lFound ? static_cast<int>(static_cast<const char*>(lFound) - mData) : -1;
}

int KString::ReverseFind(char pChar) const {
  for (int i = mLength - 1; i >= 0; --i) {
    if (mData[i] == pChar) return i;
  }
  return -1;
}

int KString::FindOneOf(const char* pSet, int pStart) const {
  if (!pSet || pStart < 0) return -1;
  if (pStart > mLength) pStart = mLength;
  size_t lSetLength = std::strlen(pSet);
  for (int i = pStart; i < mLength; ++i) {
    if (InSet(pSet, lSetLength, mData[i])) return i;
  }
  return -1;
}

int KString::Find(const char* pText, int pStart) const {
  if (!pText) return 0;
  if (pStart < 0) return -1;
  if (pStart > mLength) pStart = mLength;
  std::string_view lText(mData, static_cast<size_t>(mLength));
  // An empty pText is found at the clipped start: in "abc" with pStart 5 the result is 3.
  size_t lFound = lText.find(pText, static_cast<size_t>(pStart));
  return lFound == std::string_view::npos ? -1 : static_cast<int>(lFound);
}

// --- tokens -------------------------------------------------------------------------

int KString::GetTokenCount(const char* pDelimiters) const {
  if (!pDelimiters) pDelimiters = "";
  size_t lSetLength = std::strlen(pDelimiters);
  int lCount = 0;
  bool lInToken = false;
  for (int i = 0; i < mLength; ++i) {
    bool lDelimiter = InSet(pDelimiters, lSetLength, mData[i]);
    // Counts a token at its first character only: "a,,b" with "," counts at "a" and at "b", giving
    // 2.
    if (!lDelimiter && !lInToken) ++lCount;
    lInToken = !lDelimiter;
  }
  return lCount;
}

KString KString::GetToken(int pIndex, const char* pDelimiters) const {
  if (!pDelimiters) pDelimiters = "";
  size_t lSetLength = std::strlen(pDelimiters);
  int lToken = -1;
  int i = 0;
  while (i < mLength) {
    if (InSet(pDelimiters, lSetLength, mData[i])) {
      ++i;
      continue;
    }
    int lStart = i;
    while (i < mLength && !InSet(pDelimiters, lSetLength, mData[i])) ++i;
    // lToken starts at -1, so the first run becomes token 0. In "a,,b" index 1 yields "b"; a
    // negative index matches no run and ends in the empty string.
    if (++lToken == pIndex) return KString(mData + lStart, i - lStart);
  }
  return KString();
}

// --- substrings ---------------------------------------------------------------------

bool KString::CopySubstringTo(KString& pDestination, int pCount, int pStart) const {
  if (pStart < 0 || pStart > mLength || !IsOK() || pCount < 0) {
    pDestination.Invalidate();
    return false;
  }
  // Compared by subtraction, as pStart + pCount could overflow. For "hello", start 3 and count 10
  // become count 2, "lo".
  if (pCount > mLength - pStart) pCount = mLength - pStart;
  return pDestination.AssignBuffer(mData + pStart, pCount);
}

KString KString::Mid(int pStart, int pCount) const {
  KString lResult;
  CopySubstringTo(lResult, pCount, pStart);
  return lResult;
}

KString KString::Mid(int pStart) const {
  // A bad start is passed on with count 0, so no length is computed from it and CopySubstringTo
  // still rejects it.
  return Mid(pStart, pStart >= 0 && pStart <= mLength ? mLength - pStart : 0);
}

KString KString::Left(int pCount) const { return Mid(0, pCount); }

KString KString::Right(int pCount) const {
  if (pCount < 0) return Mid(mLength + 1, 0);  // a start past the end: invalid
  // For "hello" and 2 the start is 3. A count above the length starts at 0 and is cut down by
  // CopySubstringTo.
  return Mid(pCount > mLength ? 0 : mLength - pCount, pCount);
}

// --- case, white space, replacement ---------------------------------------------------

KString KString::Upper() const {
  KString lResult(*this);
  for (int i = 0; i < lResult.mLength; ++i) {
    lResult.mData[i] = ToAsciiUpper(lResult.mData[i]);
  }
  return lResult;
}

KString KString::Lower() const {
  KString lResult(*this);
  LowerAsciiInPlace(lResult.mData, static_cast<size_t>(lResult.mLength));
  return lResult;
}

KString KString::Trim(int pMode) const {
  // Needed because the marker is a non-null pointer: the constructor at the end would make a valid
  // empty string from it.
  if (!IsOK()) return KString(*this);
  int lEnd = mLength;
  int lStart = 0;
  if (pMode != 1) {
    while (lEnd > 0 && IsAsciiSpace(mData[lEnd - 1])) --lEnd;
  }
  // Bounded by lEnd, so a text of white space only ends with both offsets equal and gives "".
  if (pMode != 0) {
    while (lStart < lEnd && IsAsciiSpace(mData[lStart])) ++lStart;
  }
  return KString(mData + lStart, lEnd - lStart);
}

KString KString::Pad(int pMode) const { return Trim(pMode); }

bool KString::FindAndReplace(const char* pFind, const char* pReplacement, int pStart) {
  if (!pFind || !IsOK()) return false;
  int lPos = Find(pFind, pStart);
  if (lPos < 0) return false;
  if (!pReplacement) pReplacement = "";
  int lFindLength = static_cast<int>(std::strlen(pFind));
  // The result is built in a separate string, so pFind and pReplacement may point into this text.
  // Replacing "-" by "+" in "a-b-c" from 2 finds 3 and joins "a-b", "+" and the 1 remaining
  // character.
  KString lResult(mData, lPos);
  lResult.Append(pReplacement, static_cast<int>(std::strlen(pReplacement)));
  lResult.Append(mData + lPos + lFindLength, mLength - lPos - lFindLength);
  // One test covers both appends, since Append refuses a string that an earlier failure made
  // invalid.
  if (!lResult.IsOK()) return false;
  *this = lResult;
  return true;
}

}  // namespace zevude_2006_11_1
