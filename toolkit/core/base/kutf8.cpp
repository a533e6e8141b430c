#include "core/base/kutf8.h"

#include <climits>
#include <string>

namespace zevude_2006_11_1 {

bool IsValidUtf8(const char* pText, size_t pLength) {
  if (pLength == 0) return true;
  if (!pText) return false;
  const auto* lAt = reinterpret_cast<const unsigned char*>(pText);
  const unsigned char* const lEnd = lAt + pLength;
  while (lAt < lEnd) {
    const unsigned char lLead = *lAt;
    if (lLead < 0x80) {
      ++lAt;
      continue;
    }
    size_t lLength = 0;
    unsigned int lCode = 0;
    if (lLead >= 0xC2 && lLead <= 0xDF) {
      lLength = 2;
      lCode = lLead & 0x1Fu;
    } else if (lLead >= 0xE0 && lLead <= 0xEF) {
      lLength = 3;
      lCode = lLead & 0x0Fu;
    } else if (lLead >= 0xF0 && lLead <= 0xF4) {
      lLength = 4;
      lCode = lLead & 0x07u;
    } else {
      // A continuation byte without a lead, an over-long two-byte lead
      // (0xC0, 0xC1) or a lead past Unicode's range.
      return false;
    }
    if (static_cast<size_t>(lEnd - lAt) < lLength) return false;
    for (size_t i = 1; i < lLength; ++i) {
      if ((lAt[i] & 0xC0) != 0x80) return false;
      lCode = (lCode << 6) | (lAt[i] & 0x3Fu);
    }
    static const unsigned int kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (lCode < kLeast[lLength] || (lCode >= 0xD800 && lCode <= 0xDFFF) || lCode > 0x10FFFF) return false;
    lAt += lLength;
  }
  return true;
}

KString Latin1ToUtf8(const char* pText, size_t pLength) {
  if (!pText || pLength == 0) return KString();
  std::string lText;
  lText.reserve(pLength + pLength / 2);
  for (size_t i = 0; i < pLength; ++i) {
    const unsigned char lByte = static_cast<unsigned char>(pText[i]);
    if (lByte < 0x80) {
      lText += static_cast<char>(lByte);
    } else {
      lText += static_cast<char>(0xC0 | (lByte >> 6));
      lText += static_cast<char>(0x80 | (lByte & 0x3F));
    }
  }
  if (lText.size() > static_cast<size_t>(INT_MAX)) return KString(nullptr);
  return KString(lText.data(), static_cast<int>(lText.size()));
}

}  // namespace zevude_2006_11_1
