#include "core/engine/knamespace.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

const char* Safe(const char* pText) { return pText ? pText : ""; }

// Index of the last occurrence of pNeedle in pText, -1 when absent.
int FindLast(const KString& pText, const char* pNeedle) {
  int lFound = -1;
  for (int lAt = pText.Find(pNeedle, 0); lAt >= 0; lAt = pText.Find(pNeedle, lAt + 1)) {
    lFound = lAt;
  }
  return lFound;
}

// Splits pText at the last pSeparator: pBefore gets what precedes it and
// pText keeps what follows it; without separator pBefore is empty.
void SplitLast(KString& pText, const char* pSeparator, KString& pBefore) {
  const int lAt = FindLast(pText, pSeparator);
  if (lAt < 0) {
    pBefore = "";
    return;
  }
  pBefore = pText.Left(lAt);
  const KString lRest = pText.Mid(lAt + static_cast<int>(std::strlen(pSeparator)));
  pText = lRest;
}

}  // namespace

void SplitFullName(const char* pFullName, KString& pPart1, KString& pPart2, KString& pPart3,
                   KString& pPart4) {
  KString lRest(Safe(pFullName));
  SplitLast(lRest, ":::", pPart1);
  SplitLast(lRest, "::", pPart2);
  SplitLast(lRest, ":", pPart3);
  pPart4 = lRest;
}

void ComposeFullName(KString& pOut, const char* pClassPrefix, const char* pNameSpacePath,
                     const char* pName) {
  KString lOut;
  if (*Safe(pClassPrefix)) {
    lOut += pClassPrefix;
    lOut += "::";
  }
  if (*Safe(pNameSpacePath)) {
    lOut += pNameSpacePath;
    lOut += ":";
  }
  lOut += Safe(pName);
  pOut = lOut;
}

void JoinNameSpace(KString& pOut, const char* pPrefix, const char* pText) {
  const KString lPrefix(Safe(pPrefix));
  const KString lText(Safe(pText));
  KString lOut;
  KString lPrefixColon(lPrefix);
  lPrefixColon += ":";
  if (lPrefix.IsEmpty() || lText.Find(lPrefixColon.Buffer(), 0) >= 0) {
    lOut = lText.GetLen() > 0 && lText.Buffer()[0] == ':' ? lText.Mid(1) : lText;
  } else if (lText.IsEmpty()) {
    lOut = lPrefix;
  } else if (lText.Buffer()[0] == ':') {
    lOut = lPrefix;
    lOut += lText;
  } else {
    lOut = lPrefix;
    lOut += ":";
    lOut += lText;
  }
  if (lOut.GetLen() > 0 && lOut.Buffer()[lOut.GetLen() - 1] == ':') {
    lOut = lOut.Left(lOut.GetLen() - 1);
  }
  pOut = lOut;
}

void RemoveNameSpacePath(const char* pPath, const char* pText, KString& pOut) {
  const char* lPath = Safe(pPath);
  const char* lText = Safe(pText);
  const size_t lPathLength = std::strlen(lPath);
  // Candidate leading parts of the text: the whole text, then the text cut
  // at each ":" from the right.
  for (size_t lLength = std::strlen(lText);;) {
    const bool lIsPathPart =
        lLength <= lPathLength && std::strncmp(lPath, lText, lLength) == 0 &&
        (lLength == lPathLength || lPath[lLength] == ':');
    if (lLength > 0 && lIsPathPart) {
      const char* lRest = lText + lLength;
      if (*lRest == ':') ++lRest;
      pOut = lRest;
      return;
    }
    // Next cut: the last ":" before lLength.
    size_t lCut = lLength;
    while (lCut > 0 && lText[lCut - 1] != ':') --lCut;
    if (lCut == 0) break;
    lLength = lCut - 1;
  }
  pOut = lText;
}

}  // namespace zevude_2006_11_1
