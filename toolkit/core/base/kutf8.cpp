#include "core/base/kutf8.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "core/base/kcompilersettings.h"

namespace zevude_2006_11_1 {

namespace {

// Whether the eight bytes at pText are all below 0x80.
inline bool EightAscii(const unsigned char* pText) {
  uint64_t lWord;
  std::memcpy(&lWord, pText, sizeof(lWord));
  return (lWord & 0x8080808080808080ull) == 0;
}

// The first byte of pText .. pEnd that may be 0x80 or above: the text is
// passed 64 bytes a step while they are all below, then 8 (nearly every
// text is plain ASCII: the check of a whole file costs little beside its
// reading).
const unsigned char* PassAscii(const unsigned char* pText, const unsigned char* pEnd) {
#if ZEVUDE_SSE2
  while (pEnd - pText >= 64) {
    const __m128i* lBlock = reinterpret_cast<const __m128i*>(pText);
    const __m128i lAny = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(lBlock), _mm_loadu_si128(lBlock + 1)),
                                      _mm_or_si128(_mm_loadu_si128(lBlock + 2), _mm_loadu_si128(lBlock + 3)));
    if (_mm_movemask_epi8(lAny) != 0) break;
    pText += 64;
  }
#else
  while (pEnd - pText >= 32) {
    uint64_t lWords[4];
    std::memcpy(lWords, pText, sizeof(lWords));
    if (((lWords[0] | lWords[1] | lWords[2] | lWords[3]) & 0x8080808080808080ull) != 0) break;
    pText += 32;
  }
#endif
  while (pEnd - pText >= 8 && EightAscii(pText)) pText += 8;
  return pText;
}

inline bool IsContinuation(unsigned char pByte) { return (pByte & 0xC0) == 0x80; }

// The number of bytes the converted text of pLength Latin-1 bytes takes.
size_t ConvertedLength(const unsigned char* pText, size_t pLength) {
  size_t lLength = pLength;
  for (size_t i = 0; i < pLength; ++i) lLength += pText[i] >> 7;
  return lLength;
}

// Writes the conversion of pLength bytes at pText to pOut (room for
// ConvertedLength bytes).
void Convert(const unsigned char* pText, size_t pLength, char* pOut) {
  for (size_t i = 0; i < pLength; ++i) {
    const unsigned char lByte = pText[i];
    if (lByte < 0x80) {
      *pOut++ = static_cast<char>(lByte);
    } else {
      *pOut++ = static_cast<char>(0xC0 | (lByte >> 6));
      *pOut++ = static_cast<char>(0x80 | (lByte & 0x3F));
    }
  }
}

}  // namespace

bool IsValidUtf8(const char* pText, size_t pLength) {
  if (!pText) return pLength == 0;
  const unsigned char* lAt = reinterpret_cast<const unsigned char*>(pText);
  const unsigned char* const lEnd = lAt + pLength;
  while (lAt < lEnd) {
    // Plain text many bytes at a time.
    lAt = PassAscii(lAt, lEnd);
    if (lAt == lEnd) break;
    const unsigned char lLead = *lAt;
    if (lLead < 0x80) {
      ++lAt;
      continue;
    }
    size_t lCount;
    unsigned char lLow = 0x80, lHigh = 0xBF;  // bounds of the second byte
    if (lLead >= 0xC2 && lLead <= 0xDF) {
      lCount = 2;
    } else if (lLead >= 0xE0 && lLead <= 0xEF) {
      lCount = 3;
      if (lLead == 0xE0) lLow = 0xA0;   // overlong
      if (lLead == 0xED) lHigh = 0x9F;  // surrogates
    } else if (lLead >= 0xF0 && lLead <= 0xF4) {
      lCount = 4;
      if (lLead == 0xF0) lLow = 0x90;   // overlong
      if (lLead == 0xF4) lHigh = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (static_cast<size_t>(lEnd - lAt) < lCount) return false;
    if (lAt[1] < lLow || lAt[1] > lHigh) return false;
    for (size_t i = 2; i < lCount; ++i) {
      if (!IsContinuation(lAt[i])) return false;
    }
    lAt += lCount;
  }
  return true;
}

KString Latin1ToUtf8(const char* pText, size_t pLength) {
  if (!pText || pLength == 0) return KString();
  const unsigned char* lText = reinterpret_cast<const unsigned char*>(pText);
  const size_t lLength = ConvertedLength(lText, pLength);
  KString lResult;
  if (lLength > static_cast<size_t>(INT_MAX) || !lResult.SetLength(static_cast<int>(lLength))) {
    lResult.Invalidate();
    return lResult;
  }
  Convert(lText, pLength, lResult.Buffer());
  return lResult;
}

void AppendLatin1AsUtf8(std::string& pOut, const char* pText, size_t pLength) {
  if (!pText || pLength == 0) return;
  const unsigned char* lText = reinterpret_cast<const unsigned char*>(pText);
  const size_t lStart = pOut.size();
  pOut.resize(lStart + ConvertedLength(lText, pLength));
  Convert(lText, pLength, &pOut[lStart]);
}

std::string Utf8OrLatin1(const char* pText) {
  if (!pText) return std::string();
  const size_t lLength = std::strlen(pText);
  if (IsValidUtf8(pText, lLength)) return std::string(pText, lLength);
  std::string lOut;
  AppendLatin1AsUtf8(lOut, pText, lLength);
  return lOut;
}

}  // namespace zevude_2006_11_1
