/*
 * Converts names between UTF-8 text and the forms a DXF drawing uses. DxfSymbolName narrows a name
 * to ASCII letters, digits, '-', '_' and '$', while DecodeDxfEscapes turns the drawing's "\U+XXXX"
 * escapes into UTF-8. The two are not inverses: a replaced character is lost. Neither keeps state
 * between calls.
 */
#include "dxf/internal/kdxfnames.h"

#include <cstdint>
#include <cstring>

#include "os/widetext.h"

namespace zevude_2006_11_1 {

namespace {

// Gives -1 for a character that is no hex digit; DecodeDxfEscapes tells a malformed escape by it.
int HexValue(char pChar) {
  if (pChar >= '0' && pChar <= '9') return pChar - '0';
  if (pChar >= 'A' && pChar <= 'F') return pChar - 'A' + 10;
  if (pChar >= 'a' && pChar <= 'f') return pChar - 'a' + 10;
  return -1;
}

// The ASCII letters each letter from U+00C0 to U+017F reads as; null for
// the two signs among them (U+00D7, U+00F7).
const char* const kLatinLetters[] = {
    // U+00C0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s"};
static_assert(sizeof(kLatinLetters) / sizeof(kLatinLetters[0]) == 0x180 - 0xC0, "one entry a code point");

}  // namespace

// Works one character at a time, so "Größe 1" gives "Grosse_1" and sets pReplaced. Different names
// can come out equal ("é" and "e" both give "e"), and an empty name stays empty.
std::string DxfSymbolName(const std::string& pName, bool& pReplaced) {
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
    // A stray byte such as 0xE9 has the value of a letter in the table; the size test keeps it
    // out, so it gives "_" and not "e".
    const char* lLetters = lSize > 1 && lCode >= 0xC0 && lCode < 0x180 ? kLatinLetters[lCode - 0xC0] : nullptr;
    if (lNameChar) {
      lName += static_cast<char>(lCode);
    } else {
      lName += lLetters ? lLetters : "_";
      pReplaced = true;
    }
  }
  return lName;
}

// Null gives an empty string. "\U+00E9t" gives "ét", as exactly four digits belong to an escape.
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
      // A zero would put a terminator inside the text, and surrogates are no characters. Such an
      // escape, like a malformed one, is copied as it stands, starting with its backslash.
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
