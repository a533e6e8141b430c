#include "fbx/internal/kfbxtextescape.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// The references and their characters.
struct Reference {
  const char* mText;
  size_t mLength;
  char mCharacter;
};

constexpr Reference kReferences[] = {{"&#10;", 5, '\n'}, {"&#13;", 5, '\r'},
                                     {"&quot;", 6, '"'},  {"&#38;", 5, '&'},
                                     {"&#34;", 5, '"'}};
// The references of version 7 files (an "&" itself stays as it is).
constexpr Reference kVersion7References[] = {{"&quot;", 6, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}};

// The references of pTable (pCount of them) in the pLength bytes at pText
// replaced by their characters, in place; the new length (zero-ended).
template <size_t pCount>
size_t Unescape(char* pText, size_t pLength, const Reference (&pTable)[pCount]) {
  char* lAmpersand = static_cast<char*>(std::memchr(pText, '&', pLength));
  if (!lAmpersand) return pLength;
  size_t lTo = static_cast<size_t>(lAmpersand - pText);
  for (size_t i = lTo; i < pLength;) {
    const Reference* lFound = nullptr;
    if (pText[i] == '&') {
      for (const Reference& lReference : pTable) {
        if (pLength - i >= lReference.mLength && std::memcmp(pText + i, lReference.mText, lReference.mLength) == 0) {
          lFound = &lReference;
          break;
        }
      }
    }
    if (lFound) {
      pText[lTo++] = lFound->mCharacter;
      i += lFound->mLength;
    } else {
      pText[lTo++] = pText[i++];
    }
  }
  pText[lTo] = '\0';
  return lTo;
}

// The reference that stands for pCharacter at pText[i]; null when it is
// written as it is.
const Reference* ReferenceFor(const char* pText, size_t pLength, size_t i) {
  switch (pText[i]) {
    case '\n': return &kReferences[0];
    case '\r': return &kReferences[1];
    case '"': return &kReferences[2];
    case '&': {
      // "&#" and "&quot;" would read back as references.
      const bool lReads = (i + 1 < pLength && pText[i + 1] == '#') ||
                          (pLength - i >= 6 && std::memcmp(pText + i, "&quot;", 6) == 0);
      return lReads ? &kReferences[3] : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

bool FbxTextNeedsEscape(const char* pText, size_t pLength) {
  for (size_t i = 0; i < pLength; ++i) {
    if (ReferenceFor(pText, pLength, i)) return true;
  }
  return false;
}

void FbxEscapeText(const char* pText, size_t pLength, std::string& pOut) {
  pOut.clear();
  for (size_t i = 0; i < pLength; ++i) {
    if (const Reference* lReference = ReferenceFor(pText, pLength, i)) {
      pOut.append(lReference->mText, lReference->mLength);
    } else {
      pOut += pText[i];
    }
  }
}

size_t FbxUnescapeText(char* pText, size_t pLength) { return Unescape(pText, pLength, kReferences); }

size_t FbxUnescapeVersion7Text(char* pText, size_t pLength) {
  return Unescape(pText, pLength, kVersion7References);
}

}  // namespace zevude_2006_11_1
