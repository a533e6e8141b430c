/*
 * Converts between UTF-8 and wide text so that bytes that are not valid UTF-8 survive the round
 * trip. Utf8ToWide stores each byte DecodeUtf8Sequence refuses as an escape value; WideToUtf8
 * turns those values back into bytes and encodes the rest through AppendUtf8. NativePath builds on
 * this for file names.
 */
#include "os/widetext.h"

#include <cstdint>

namespace zevude_2006_11_1 {
namespace os {

namespace {

// Refused bytes are 0x80 or above, so escapes run from 0xDC80 to 0xDCFF. The decoder rejects
// surrogates, so no decoded character can be mistaken for one.
const uint32_t kEscapeBase = 0xDC00;

}  // namespace

int DecodeUtf8Sequence(const unsigned char* pText, uint32_t& pCodePoint) {
  const unsigned char lLead = pText[0];
  int lLength;
  uint32_t lValue;
  uint32_t lMinimum;
  if (lLead < 0x80) {
    pCodePoint = lLead;
    return 1;
  } else if ((lLead & 0xE0) == 0xC0) {
    lLength = 2; lValue = lLead & 0x1F; lMinimum = 0x80;
  } else if ((lLead & 0xF0) == 0xE0) {
    lLength = 3; lValue = lLead & 0x0F; lMinimum = 0x800;
  } else if ((lLead & 0xF8) == 0xF0) {
    lLength = 4; lValue = lLead & 0x07; lMinimum = 0x10000;
  } else {
    return 0;
  }
  for (int i = 1; i < lLength; ++i) {
    // A NUL ends the text, and it fails this test too.
    if ((pText[i] & 0xC0) != 0x80) return 0;
    lValue = (lValue << 6) | (pText[i] & 0x3F);
  }
  // Refuses overlong forms, values past Unicode's end and surrogates: C0 80 would decode to 0,
  // below the two-byte minimum of 0x80.
  if (lValue < lMinimum || lValue > 0x10FFFF || (lValue >= 0xD800 && lValue <= 0xDFFF)) {
    return 0;
  }
  pCodePoint = lValue;
  return lLength;
}

void AppendUtf8(std::string& pOut, uint32_t pCodePoint) {
  if (pCodePoint < 0x80) {
    pOut += static_cast<char>(pCodePoint);
  } else if (pCodePoint < 0x800) {
    pOut += static_cast<char>(0xC0 | (pCodePoint >> 6));
    pOut += static_cast<char>(0x80 | (pCodePoint & 0x3F));
  } else if (pCodePoint < 0x10000) {
    pOut += static_cast<char>(0xE0 | (pCodePoint >> 12));
    pOut += static_cast<char>(0x80 | ((pCodePoint >> 6) & 0x3F));
    pOut += static_cast<char>(0x80 | (pCodePoint & 0x3F));
  } else {
    pOut += static_cast<char>(0xF0 | (pCodePoint >> 18));
    pOut += static_cast<char>(0x80 | ((pCodePoint >> 12) & 0x3F));
    pOut += static_cast<char>(0x80 | ((pCodePoint >> 6) & 0x3F));
    pOut += static_cast<char>(0x80 | (pCodePoint & 0x3F));
  }
}

std::wstring Utf8ToWide(const char* pText) {
  std::wstring lOut;
  if (!pText) return lOut;
  const unsigned char* lText = reinterpret_cast<const unsigned char*>(pText);
  while (*lText) {
    uint32_t lCodePoint = 0;
    int lLength = DecodeUtf8Sequence(lText, lCodePoint);
    if (lLength == 0) {
      lOut += static_cast<wchar_t>(kEscapeBase + *lText);
      // Only one byte is skipped, since the next may start a valid sequence.
      ++lText;
    } else {
      lOut += static_cast<wchar_t>(lCodePoint);
      lText += lLength;
    }
  }
  return lOut;
}

std::string WideToUtf8(const wchar_t* pText) {
  std::string lOut;
  if (!pText) return lOut;
  for (; *pText; ++pText) {
    const uint32_t lValue = static_cast<uint32_t>(*pText);
    // Must come before the surrogate test, which would turn escapes into "?".
    if (lValue >= kEscapeBase + 0x80 && lValue <= kEscapeBase + 0xFF) {
      lOut += static_cast<char>(lValue - kEscapeBase);
    } else if (lValue > 0x10FFFF || (lValue >= 0xD800 && lValue <= 0xDFFF)) {
      lOut += '?';
    } else {
      AppendUtf8(lOut, lValue);
    }
  }
  return lOut;
}

std::string NativePath(const wchar_t* pText) { return NativePath(WideToUtf8(pText).c_str()); }

std::string NativePath(const char* pText) {
  std::string lPath = pText ? pText : "";
  for (char& c : lPath) {
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so none can be taken for a
    // backslash.
    if (c == '\\') c = '/';
  }
  return lPath;
}

}  // namespace os
}  // namespace zevude_2006_11_1
