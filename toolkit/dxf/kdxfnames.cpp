#include "dxf/internal/kdxfnames.h"

#include <cstdint>
#include <cstring>

#include "os/widetext.h"

namespace zevude_2006_11_1 {

namespace {

int HexValue(char pChar) {
  if (pChar >= '0' && pChar <= '9') return pChar - '0';
  if (pChar >= 'A' && pChar <= 'F') return pChar - 'A' + 10;
  if (pChar >= 'a' && pChar <= 'f') return pChar - 'a' + 10;
  return -1;
}

}  // namespace

std::string DxfSymbolName(const std::string& pName, bool& pReplaced) {
  static const char kHex[] = "0123456789ABCDEF";
  pReplaced = false;
  std::string lName;
  lName.reserve(pName.size());
  const unsigned char* lText = reinterpret_cast<const unsigned char*>(pName.c_str());
  for (size_t i = 0; i < pName.size();) {
    uint32_t lCode = 0;
    int lSize = os::DecodeUtf8Sequence(lText + i, lCode);
    // A byte that starts no character stands alone.
    if (lSize == 0) {
      lCode = lText[i];
      lSize = 1;
    }
    i += static_cast<size_t>(lSize);
    const bool lNameChar = (lCode >= 'a' && lCode <= 'z') || (lCode >= 'A' && lCode <= 'Z') ||
                        (lCode >= '0' && lCode <= '9') || lCode == '-' || lCode == '_' ||
                        lCode == '$';
    if (lNameChar) {
      lName += static_cast<char>(lCode);
    } else if (lCode >= 0xA0 && lCode <= 0xFFFF && (lSize > 1)) {
      lName += "\\U+";
      for (int lShift = 12; lShift >= 0; lShift -= 4) lName += kHex[(lCode >> lShift) & 15];
    } else {
      lName += '_';
      pReplaced = true;
    }
  }
  return lName;
}

std::string DecodeDxfEscapes(const char* pText) {
  std::string lText;
  if (!pText) return lText;
  const size_t lLength = std::strlen(pText);
  lText.reserve(lLength);
  for (size_t i = 0; i < lLength;) {
    if (i + 7 <= lLength && std::strncmp(pText + i, "\\U+", 3) == 0) {
      uint32_t lCode = 0;
      bool lHex = true;
      for (size_t k = 3; k < 7 && lHex; ++k) {
        const int lDigit = HexValue(pText[i + k]);
        lHex = lDigit >= 0;
        lCode = (lCode << 4) | static_cast<uint32_t>(lDigit < 0 ? 0 : lDigit);
      }
      if (lHex && lCode != 0 && !(lCode >= 0xD800 && lCode <= 0xDFFF)) {
        os::AppendUtf8(lText, lCode);
        i += 7;
        continue;
      }
    }
    lText += pText[i++];
  }
  return lText;
}

}  // namespace zevude_2006_11_1
