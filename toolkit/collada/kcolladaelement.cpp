#include "collada/internal/kcolladaelement.h"

#include "collada/internal/kcolladadocument.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/base/knumbertextparse.h"
#include "core/base/knumbertextdecimal.h"
#include "core/base/knumbertextshortest.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

bool IsBlank(char pChar) { return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r'; }

const char* SkipBlanks(const char* pCursor) {
  while (IsBlank(*pCursor)) ++pCursor;
  return pCursor;
}

bool NameIs(const xmlNode* pNode, const char* pName) {
  return pNode && pNode->type == XML_ELEMENT_NODE && pNode->name &&
         std::strcmp(reinterpret_cast<const char*>(pNode->name), pName) == 0;
}

// The value of pNode's attribute pName (one without a namespace) as
// xmlGetProp gives it: in place when libxml2 holds it as one text (the
// usual case), else copied into pCopy; null when absent.
const char* AttributeText(const xmlNode* pNode, const char* pName, KString& pCopy) {
  if (!pNode || !pName) return nullptr;
  if (pNode->type == XML_ELEMENT_NODE) {
    bool lFound = false;
    for (const xmlAttr* lAttribute = pNode->properties; lAttribute && !lFound; lAttribute = lAttribute->next) {
      if (lAttribute->ns || !lAttribute->name || std::strcmp(reinterpret_cast<const char*>(lAttribute->name), pName) != 0) {
        continue;
      }
      const xmlNode* lText = lAttribute->children;
      if (lText && !lText->next && (lText->type == XML_TEXT_NODE || lText->type == XML_CDATA_SECTION_NODE) &&
          lText->content) {
        return reinterpret_cast<const char*>(lText->content);
      }
      lFound = true;
    }
    // Absent, and no document type that could give it a default value.
    if (!lFound && (!pNode->doc || (!pNode->doc->intSubset && !pNode->doc->extSubset))) return nullptr;
  }
  xmlChar* lValue = xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(pName));
  if (!lValue) return nullptr;
  pCopy = KString(reinterpret_cast<const char*>(lValue));
  xmlFree(lValue);
  return pCopy.Buffer();
}

// An accessor attribute read as "%d": 0 when absent or not a number.
int AccessorInt(const xmlNode* pAccessor, const char* pName, int pDefault) {
  KString lCopy;
  const char* lText = AttributeText(pAccessor, pName, lCopy);
  if (!lText || !*lText) return pDefault;
  const char* lBegin = SkipBlanks(lText);
  if (*lBegin == '+') ++lBegin;
  int lValue = 0;
  const char* const lEnd = lText + std::strlen(lText);
  auto lResult = std::from_chars(lBegin, lEnd, lValue);
  if (lResult.ec == std::errc::result_out_of_range) return *lBegin == '-' ? INT_MIN : INT_MAX;
  return lResult.ec == std::errc() ? lValue : 0;
}

// The source's accessor count and stride; false when the two cannot make a
// sensible number of values (negative, or beyond what a text can hold).
bool AccessorShape(const xmlNode* pSource, int pDefaultStride, int64_t& pCount, int64_t& pStride) {
  const xmlNode* lAccessor = ColladaFindAccessor(pSource);
  pCount = AccessorInt(lAccessor, "count", 0);
  pStride = AccessorInt(lAccessor, "stride", pDefaultStride);
  return pCount >= 0 && pStride >= 0;
}

// The text of pArray (may be null or empty): the content of its one text
// child in place when it has just that (the usual case, which spares two
// copies of the largest texts of a document), else a copy of all its
// descendant text in pCopy.
const char* ArrayText(const xmlNode* pArray, KString& pCopy) {
  if (pArray && pArray->children && !pArray->children->next && pArray->children->type == XML_TEXT_NODE &&
      pArray->children->content) {
    return reinterpret_cast<const char*>(pArray->children->content);
  }
  pCopy = ColladaGetContent(pArray);
  return pCopy.Buffer();
}

template <typename T>
void StoreItem(std::vector<T>& pArray, int pIndex, const T& pItem) {
  if (pIndex < static_cast<int>(pArray.size())) {
    pArray[pIndex] = pItem;
  } else {
    pArray.push_back(pItem);
  }
}

// The list parsers' shared walk: pRead reads one item from the cursor.
template <typename T, typename Read>
int ParseList(const char* pText, std::vector<T>& pArray, Read pRead) {
  if (!pText) return 0;
  const char* lCursor = pText;
  int lCount = 0;
  // Blanks after the last item (or a text of blanks) hold no item.
  while (*(lCursor = SkipBlanks(lCursor))) {
    const char* lBefore = lCursor;
    StoreItem(pArray, lCount++, pRead(&lCursor));
    // A reader that consumed nothing (a lone character no parser takes)
    // would loop forever: skip that character.
    if (lCursor == lBefore) ++lCursor;
  }
  return lCount;
}

}  // namespace

void ColladaInitXml() {
  // A function-local constant: its initialiser runs once, other threads
  // waiting until it has.
  static const bool kReady = (xmlInitParser(), true);
  (void)kReady;
}

bool ColladaIsElement(const xmlNode* pNode, const char* pName) { return NameIs(pNode, pName); }

bool ColladaIsDefaultCameraId(const char* pId) {
  for (const char* lView : {"persp", "top", "bottom", "left", "right", "side", "front", "back"}) {
    if (pId && std::strcmp(pId, lView) == 0) return true;
  }
  return false;
}

KString ColladaElementName(const xmlNode* pNode) {
  return KString(reinterpret_cast<const char*>(pNode->name));
}

xmlNode* ColladaNextElement(xmlNode* pNode) {
  while (pNode && pNode->type != XML_ELEMENT_NODE) pNode = pNode->next;
  return pNode;
}

KString ColladaGetAttribute(const xmlNode* pNode, const char* pName) {
  KString lCopy;
  const char* lText = AttributeText(pNode, pName, lCopy);
  return lText ? KString(lText) : KString();
}

bool ColladaAttributeIs(const xmlNode* pNode, const char* pName, const char* pValue) {
  KString lCopy;
  const char* lText = AttributeText(pNode, pName, lCopy);
  return std::strcmp(lText ? lText : "", pValue ? pValue : "") == 0;
}

KString ColladaGetContent(const xmlNode* pNode) {
  if (!pNode) return KString();
  xmlChar* lValue = xmlNodeGetContent(pNode);
  if (!lValue) return KString();
  KString lText(reinterpret_cast<const char*>(lValue));
  xmlFree(lValue);
  return lText;
}

int ColladaGetInputOffset(const xmlNode* pInput) {
  KString lCopy;
  const char* lText = AttributeText(pInput, "offset", lCopy);
  if (!lText || !*lText) return 0;
  return ColladaParseInt(&lText);
}

ColladaUrl ColladaGetUrl(const xmlNode* pInstance) {
  ColladaUrl lUrl;
  KString lCopy;
  const char* lText = AttributeText(pInstance, "url", lCopy);
  const char* lHash = lText ? std::strchr(lText, '#') : nullptr;
  if (!lHash) return lUrl;
  lUrl.url = lText;
  lUrl.fragment = lHash + 1;
  return lUrl;
}

xmlNode* ColladaFindChildById(const xmlNode* pNode, const KString& pId) {
  if (!pNode) return nullptr;
  KString lCopy;
  for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next) {
    if (lChild->type != XML_ELEMENT_NODE) continue;
    const char* lId = AttributeText(lChild, "id", lCopy);
    if (lId && *lId && std::strcmp(lId, pId.Buffer()) == 0) return lChild;
  }
  return nullptr;
}

xmlNode* ColladaFindChildByName(const xmlNode* pNode, const char* pName) {
  if (!pNode) return nullptr;
  for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next) {
    if (NameIs(lChild, pName)) return lChild;
  }
  return nullptr;
}

xmlNode* ColladaFindChildByNames(const xmlNode* pNode, const std::vector<const char*>& pNames) {
  if (!pNode) return nullptr;
  for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next) {
    for (const char* lName : pNames) {
      if (NameIs(lChild, lName)) return lChild;
    }
  }
  return nullptr;
}

void ColladaFindChildrenByName(const xmlNode* pNode, const char* pName,
                               std::vector<xmlNode*>& pChildren) {
  if (!pNode) return;
  for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next) {
    if (NameIs(lChild, pName)) pChildren.push_back(lChild);
  }
}

xmlNode* ColladaFindTechnique(const xmlNode* pNode) { return ColladaFindChildByName(pNode, "technique"); }

xmlNode* ColladaFindTechniqueCommon(const xmlNode* pNode) {
  return ColladaFindChildByName(pNode, "technique_common");
}

xmlNode* ColladaFindTechniqueByProfile(const xmlNode* pNode, const char* pProfile) {
  if (!pNode) return nullptr;
  for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next) {
    if (NameIs(lChild, "technique") && ColladaAttributeIs(lChild, "profile", pProfile)) return lChild;
  }
  return nullptr;
}

xmlNode* ColladaFindAccessor(const xmlNode* pSource) {
  return ColladaFindChildByName(ColladaFindTechniqueCommon(pSource), "accessor");
}

const char* ColladaGetArrayElementName(const char* pType) {
  if (!pType) return "";
  if (std::strcmp(pType, "float") == 0) return "float_array";
  if (std::strcmp(pType, "name") == 0) return "Name_array";
  if (std::strcmp(pType, "IDREF") == 0) return "IDREF_array";
  if (std::strcmp(pType, "int") == 0) return "int_array";
  if (std::strcmp(pType, "bool") == 0) return "bool_array";
  return "";
}

xmlNode* ColladaFindArray(const xmlNode* pSource, const char* pType) {
  return ColladaFindChildByNames(pSource, {"array", ColladaGetArrayElementName(pType)});
}

int ColladaParseInt(const char** pCursor) {
  if (!pCursor || !*pCursor) return 0;
  const char* lCursor = *pCursor;
  // The magnitude saturates at 2^31, which the sign then makes INT_MIN or,
  // positive, INT_MAX.
  constexpr int64_t kLimit = int64_t(INT_MAX) + 1;
  int64_t lValue = 0;
  int lSign = 1;
  bool lStarted = false;
  for (; *lCursor; ++lCursor) {
    char lChar = *lCursor;
    if (lStarted && (lChar == ' ' || lChar == '\t' || lChar == '\n')) break;
    if (lChar == '-') {
      lSign = -lSign;
      lStarted = true;
    } else if (lChar >= '0' && lChar <= '9') {
      lValue = lValue * 10 + (lChar - '0');
      if (lValue > kLimit) lValue = kLimit;
      lStarted = true;
    }
  }
  while (*lCursor == ' ' || *lCursor == '\t' || *lCursor == '\n') ++lCursor;
  *pCursor = lCursor;
  const int64_t lSigned = lValue * lSign;
  return lSigned > INT_MAX ? INT_MAX : static_cast<int>(lSigned);
}

double IntPower(double pX, int pN) {
  int64_t lN = pN;
  bool lNegative = lN < 0;
  if (lNegative) lN = -lN;
  double lResult = 1.0;
  double lBase = pX;
  while (lN > 0) {
    if (lN & 1) lResult *= lBase;
    lBase *= lBase;
    lN >>= 1;
  }
  return lNegative ? 1.0 / lResult : lResult;
}

namespace {

// The blanks between the numbers of a list, which end a number.
struct ListBlanks {
  static constexpr ByteSet kAfter{" \t\n\r"};
  static constexpr ByteSet kBetween{" \t\n\r"};
};

// The same for integers: ColladaParseInt goes on past a carriage return
// after digits.
struct IntBlanks {
  static constexpr ByteSet kAfter{" \t\n"};
  static constexpr ByteSet kBetween{" \t\n\r"};
};

// The end of the token at pCursor: the next blank or the terminator.
const char* TokenEnd(const char* pCursor) {
  while (*pCursor && !IsBlank(*pCursor)) ++pCursor;
  return pCursor;
}

// The sign a real starts with ("-" or "+"), read; 1 without one.
inline double ReadSign(const char*& pCursor) {
  if (*pCursor == '-') {
    ++pCursor;
    return -1.0;
  }
  if (*pCursor == '+') ++pCursor;
  return 1.0;
}

// ColladaParseDouble on a cursor at a character other than the terminator.
inline double ReadReal(const char*& pCursor) {
  const char* lCursor = SkipBlanks(pCursor);
  // A number of the common forms that fills its token: the nearest double,
  // in single precision.
  const char* const lTokenEnd = TokenEnd(lCursor);
  double lCommon = 0.0;
  if (const char* const lStop = ReadCommonNumber<ListBlanks>(lCursor, lTokenEnd, lTokenEnd, lCommon)) {
    pCursor = SkipBlanks(lStop);
    return static_cast<double>(static_cast<float>(lCommon));
  }
  const double lSign = ReadSign(lCursor);
  const char* const lNumber = lCursor;
  double lMantissa = 0.0;
  double lDivisor = 0.0;
  int lExponent = 0;
  bool lHasExponent = false;
  for (; *lCursor; ++lCursor) {
    char lChar = *lCursor;
    if (lChar >= '0' && lChar <= '9') {
      // Past about 300 digits more would overflow: further digits are dropped.
      if (lMantissa < 1e300) {
        lMantissa = lMantissa * 10.0 + (lChar - '0');
        lDivisor *= 10.0;
      }
    } else if (lChar == '.') {
      lDivisor = 1.0;
    } else if (lChar == 'e' || lChar == 'E') {
      ++lCursor;
      lExponent = ColladaParseInt(&lCursor);
      lHasExponent = true;
      break;
    } else {
      break;
    }
  }
  // A spelled-out infinity ("inf", "1.#INF") reads as the largest value, a
  // spelled-out NaN as the word it is (0), as in the other readers.
  if (!lHasExponent && (*lCursor == '#' || lCursor == lNumber)) {
    bool lInfinity = false;
    if (MatchNonFiniteText(lNumber, lTokenEnd, lInfinity)) {
      pCursor = SkipBlanks(lTokenEnd);
      return lInfinity ? lSign * static_cast<double>(FLT_MAX) : 0.0;
    }
  }
  double lValue = lDivisor != 0.0 ? lMantissa / lDivisor : lMantissa;
  lValue *= lSign;
  if (lExponent > 400) lExponent = 400;
  if (lExponent < -400) lExponent = -400;
  // 0 stays 0 whatever the exponent (0 times an infinite power is no number).
  if (lExponent != 0 && lValue != 0.0) lValue = IntPower(10.0, lExponent) * lValue;
  // The exponent's parser has already moved to the next token; otherwise the
  // rest of this token is skipped.
  if (!lHasExponent) {
    while (*lCursor && !IsBlank(*lCursor)) ++lCursor;
  }
  pCursor = SkipBlanks(lCursor);
  if (lValue > FLT_MAX) lValue = FLT_MAX;
  if (lValue < -FLT_MAX) lValue = -FLT_MAX;
  return static_cast<double>(static_cast<float>(lValue));
}

// The token from pStart to pEnd when it is a number of strtod's form
// (from_chars takes no "+") that fills it and is finite, in pValue to the
// nearest double; false otherwise.
bool ReadStrtodNumber(const char* pStart, const char* pEnd, double& pValue) {
  const char* lNumber = pStart[0] == '+' && pStart[1] != '-' ? pStart + 1 : pStart;
  const std::from_chars_result lResult = std::from_chars(lNumber, pEnd, pValue);
  return lNumber < pEnd && lResult.ec == std::errc() && lResult.ptr == pEnd && std::isfinite(pValue);
}

}  // namespace

double ColladaParseDouble(const char** pCursor) {
  if (!pCursor || !*pCursor || !**pCursor) return 0.0;
  const char* lStart = SkipBlanks(*pCursor);
  const char* lEnd = lStart;
  while (*lEnd && !IsBlank(*lEnd)) ++lEnd;
  double lValue = 0.0;
  if (ReadStrtodNumber(lStart, lEnd, lValue)) {
    *pCursor = SkipBlanks(lEnd);
    return lValue;
  }
  return ReadReal(*pCursor);
}

KString ColladaNextToken(const char** pCursor) {
  if (!pCursor || !*pCursor) return KString();
  const char* lStart = SkipBlanks(*pCursor);
  const char* lEnd = lStart;
  while (*lEnd && !IsBlank(*lEnd)) ++lEnd;
  KString lToken(lStart, static_cast<int>(lEnd - lStart));
  *pCursor = SkipBlanks(lEnd);
  return lToken;
}

KgeRGBAVector ColladaParseColor(const char* pText) {
  KgeRGBAVector lColor(1.0, 1.0, 1.0, 1.0);
  if (!pText || !*pText) return lColor;
  const char* lCursor = pText;
  lColor.red = ColladaParseDouble(&lCursor);
  lColor.green = ColladaParseDouble(&lCursor);
  lColor.blue = ColladaParseDouble(&lCursor);
  if (*lCursor) lColor.alpha = ColladaParseDouble(&lCursor);
  return lColor;
}

void ColladaParseMatrix(const char** pCursor, KgeMatrix& pMatrix) {
  for (int k = 0; k < 16; ++k) pMatrix.m[4 * (k % 4) + k / 4] = ColladaParseDouble(pCursor);
}

void ColladaMatrixToText(const KgeMatrix& pMatrix, KString& pText) {
  static const int kOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  std::string lText;
  for (int i = 0; i < 16; ++i) {
    ColladaAppendReal(lText, pMatrix.m[kOrder[i]]);
    lText += i < 15 ? ' ' : '\n';
  }
  pText = KString(lText.c_str());
}

void ColladaReport(KZevUdeManager& pManager, KString* pMessage, const KString& pLine) {
  static const int kReportEntry = 6;
  if (KFbxUserNotification* lNotification = pManager.GetUserNotification()) {
    lNotification->AddDetail(kReportEntry, pLine);
  }
  if (!pMessage) return;
  *pMessage += pLine;
  // One line a report: some texts end in their own newline.
  if (pLine.IsEmpty() || pLine.Buffer()[pLine.GetLen() - 1] != '\n') *pMessage += "\n";
}

bool ColladaFindOwnExtra(const xmlNode* pNode, const char* pName, KString& pText) {
  for (const xmlNode* lExtra = pNode ? pNode->children : nullptr; lExtra; lExtra = lExtra->next) {
    if (!NameIs(lExtra, "extra")) continue;
    if (const xmlNode* lItem = ColladaFindChildByName(ColladaFindTechniqueByProfile(lExtra, kColladaOwnProfile), pName)) {
      pText = ColladaGetContent(lItem);
      return true;
    }
  }
  return false;
}

char* ColladaWriteReal(char* pOut, double pValue, bool pSingle) {
  // xs:double's spellings of the values to_chars writes as "nan" and "inf".
  if (pValue != pValue) {
    std::memcpy(pOut, "NaN", 3);
    return pOut + 3;
  }
  if (pValue > DBL_MAX || pValue < -DBL_MAX) {
    const char* lText = pValue > 0 ? "INF" : "-INF";
    const size_t lLength = std::strlen(lText);
    std::memcpy(pOut, lText, lLength);
    return pOut + lLength;
  }
  // A value a float holds exactly reads back as that float from its
  // shortest float text, which is often much shorter than the double's
  // ("1.007939" against "1.0079389810562134").
  const bool lFloat = pSingle && std::fabs(pValue) <= FLT_MAX &&
                      static_cast<double>(static_cast<float>(pValue)) == pValue;
  static_assert(kShortestTextSize <= kColladaRealTextSize, "room for the shortest text");
  return lFloat ? WriteShortestFloat(pOut, static_cast<float>(pValue)) : WriteShortestDouble(pOut, pValue);
}

void ColladaAppendReal(std::string& pText, double pValue, bool pSingle) {
  char lBuffer[kColladaRealTextSize];
  pText.append(lBuffer, static_cast<size_t>(ColladaWriteReal(lBuffer, pValue, pSingle) - lBuffer));
}

KString ColladaRealText(double pValue, bool pSingle) {
  char lBuffer[kColladaRealTextSize];
  return KString(lBuffer, static_cast<int>(ColladaWriteReal(lBuffer, pValue, pSingle) - lBuffer));
}

int ColladaParseIntList(const char* pText, std::vector<int>& pArray) {
  return ParseList(pText, pArray, [](const char** c) { return ColladaParseInt(c); });
}

void ColladaAppendRealList(const char* pText, std::vector<float>& pArray) {
  if (!pText) return;
  const char* const lTextEnd = pText + std::strlen(pText);
  // Blanks after the last number (or a text of blanks) hold no number.
  for (const char* lCursor = SkipBlanks(pText); *lCursor; lCursor = SkipBlanks(lCursor)) {
    // A number of the common forms that fills its token, to the nearest
    // double; anything else through ReadReal. Every real read is a
    // single-precision value: a float holds it exactly.
    double lValue = 0.0;
    if (const char* const lStop = ReadCommonNumber<ListBlanks>(lCursor, lTextEnd, lTextEnd + 1, lValue)) {
      pArray.push_back(static_cast<float>(lValue));
      lCursor = lStop;
      continue;
    }
    pArray.push_back(static_cast<float>(ReadReal(lCursor)));
  }
}

void ColladaAppendWideRealList(const char* pText, std::vector<double>& pArray) {
  if (pText) ColladaAppendWideRealList(pText, std::strlen(pText), pArray);
}

namespace {

// The numbers of the list pText of pLength bytes (a zero after them)
// appended to pArray: the numbers of the common forms each followed by a
// blank read in bulk where they lie, through ReadCommonNumbers with pSeparators;
// any other token by pOther(cursor, value) (which moves the cursor past it).
// They gather in a block on the stack, appended to the array a block at a
// time: no room cleared ahead in the array, one growth check for many
// numbers.
template <typename Separators, size_t pBlock, typename T, typename Other>
void AppendList(const char* pText, size_t pLength, std::vector<T>& pArray, Other pOther) {
  if (!pText) return;
  const char* const lTextEnd = pText + pLength;
  T lBlock[pBlock];
  T* lOut = lBlock;
  T* const lBlockEnd = lBlock + pBlock;
  for (const char* lCursor = SkipBlanks(pText); *lCursor; lCursor = SkipBlanks(lCursor)) {
    if (lOut == lBlockEnd) {
      pArray.insert(pArray.end(), lBlock, lOut);
      lOut = lBlock;
    }
    lOut += ReadCommonNumbers<Separators>(lCursor, lTextEnd, lTextEnd + 1, lOut,
                                          static_cast<size_t>(lBlockEnd - lOut));
    if (lOut == lBlockEnd) continue;
    // The run stopped before a token of another form or near the end of
    // the text: one token.
    lCursor = SkipBlanks(lCursor);
    if (!*lCursor) break;
    if (const char* const lStop = ReadCommonNumber<Separators>(lCursor, lTextEnd, lTextEnd + 1, *lOut)) {
      ++lOut;
      lCursor = lStop;
      continue;
    }
    *lOut++ = pOther(lCursor);
  }
  pArray.insert(pArray.end(), lBlock, lOut);
}

}  // namespace

void ColladaAppendWideRealList(const char* pText, size_t pLength, std::vector<double>& pArray) {
  AppendList<ListBlanks, 512>(pText, pLength, pArray, [](const char*& pCursor) {
    // A number of strtod's form; anything else as ReadReal reads it.
    const char* const lEnd = TokenEnd(pCursor);
    double lValue = 0.0;
    if (ReadStrtodNumber(pCursor, lEnd, lValue)) {
      pCursor = lEnd;
      return lValue;
    }
    return ReadReal(pCursor);
  });
}

void ColladaAppendIntList(const char* pText, std::vector<int32_t>& pArray) {
  if (pText) ColladaAppendIntList(pText, std::strlen(pText), pArray);
}

void ColladaAppendIntList(const char* pText, size_t pLength, std::vector<int32_t>& pArray) {
  AppendList<IntBlanks, 256>(pText, pLength, pArray,
                             [](const char*& pCursor) { return ColladaParseInt(&pCursor); });
}

int ColladaParseDoubleList(const char* pText, std::vector<double>& pArray) {
  return ParseList(pText, pArray, [](const char** c) { return ColladaParseDouble(c); });
}

int ColladaParseVector2List(const char* pText, std::vector<KgeVector2>& pArray, int pStride) {
  return ParseList(pText, pArray, [pStride](const char** c) {
    KgeVector2 lItem;
    lItem.u = ColladaParseDouble(c);
    lItem.v = ColladaParseDouble(c);
    for (int i = 2; i < pStride; ++i) ColladaParseDouble(c);
    return lItem;
  });
}

int ColladaParseVector3List(const char* pText, std::vector<KgeTVector>& pArray) {
  return ParseList(pText, pArray, [](const char** c) {
    KgeTVector lItem;
    lItem[0] = ColladaParseDouble(c);
    lItem[1] = ColladaParseDouble(c);
    lItem[2] = ColladaParseDouble(c);
    lItem[3] = 0.0;
    return lItem;
  });
}

int ColladaParseRGBList(const char* pText, std::vector<KgeRGBAVector>& pArray) {
  return ParseList(pText, pArray, [](const char** c) {
    double lRed = ColladaParseDouble(c);
    double lGreen = ColladaParseDouble(c);
    double lBlue = ColladaParseDouble(c);
    return KgeRGBAVector(lRed, lGreen, lBlue, 1.0);
  });
}

int ColladaParseRGBAList(const char* pText, std::vector<KgeRGBAVector>& pArray) {
  return ParseList(pText, pArray, [](const char** c) {
    double lRed = ColladaParseDouble(c);
    double lGreen = ColladaParseDouble(c);
    double lBlue = ColladaParseDouble(c);
    double lAlpha = ColladaParseDouble(c);
    return KgeRGBAVector(lRed, lGreen, lBlue, lAlpha);
  });
}

int ColladaParseNameList(const char* pText, std::vector<KString>& pArray) {
  return ParseList(pText, pArray, [](const char** c) { return ColladaNextToken(c); });
}

int ColladaParseMatrixList(const char* pText, std::vector<KgeMatrix>& pArray) {
  if (!pText) return 0;
  const char* lCursor = pText;
  int lCount = 0;
  while (*lCursor) {
    KgeMatrix lMatrix;
    ColladaParseMatrix(&lCursor, lMatrix);
    lMatrix.m[3] = lMatrix.m[7] = lMatrix.m[11] = 0.0;
    lMatrix.m[15] = 1.0;
    pArray.push_back(lMatrix);
    ++lCount;
  }
  return lCount;
}

const double* ColladaArrayReals(const xmlNode* pArray, size_t& pCount, std::vector<double>& pScratch) {
  if (const ColladaNumbers* lNumbers = ColladaGetNumbers(pArray)) {
    pCount = lNumbers->reals.size();
    return lNumbers->reals.data();
  }
  KString lCopy;
  pScratch.clear();
  ColladaAppendWideRealList(ArrayText(pArray, lCopy), pScratch);
  pCount = pScratch.size();
  return pScratch.data();
}

namespace {

// The reals of pSource's float array in pReals, with the accessor's count
// and stride; false when the accessor's figures make no sense.
bool ReadReals(const xmlNode* pSource, int pDefaultStride, ColladaReals& pReals) {
  if (!pSource || !AccessorShape(pSource, pDefaultStride, pReals.count, pReals.stride)) return false;
  pReals.values = ColladaArrayReals(ColladaFindArray(pSource, "float"), pReals.numbers, pReals.scratch);
  return true;
}

// The number of items of pSize numbers each that a list parser reads from
// pNumbers numbers: one more for a last item short of numbers.
int64_t ItemsOf(size_t pNumbers, int64_t pSize) {
  return (static_cast<int64_t>(pNumbers) + pSize - 1) / pSize;
}

}  // namespace

bool ColladaReadVector3Reals(const xmlNode* pSource, ColladaReals& pReals) {
  if (!ReadReals(pSource, 1, pReals)) return false;
  // A last triple missing values does not count as read; the triples are
  // the numbers in threes, a last one short of numbers filled with zeros.
  if (static_cast<int64_t>(pReals.numbers) < 3 * pReals.count) return false;
  if (ItemsOf(pReals.numbers, 3) != pReals.count) return false;
  pReals.stride = 3;
  return true;
}

bool ColladaReadVector2Reals(const xmlNode* pSource, ColladaReals& pReals) {
  if (!ReadReals(pSource, 1, pReals) || pReals.stride < 2 || pReals.stride > INT_MAX) return false;
  // A pair per stride numbers, from its first two.
  return ItemsOf(pReals.numbers, pReals.stride) == pReals.count;
}

bool ColladaReadDoubleSource(const xmlNode* pSource, std::vector<double>& pArray) {
  ColladaReals lReals;
  if (!ReadReals(pSource, 1, lReals)) return false;
  if (lReals.count * lReals.stride != static_cast<int64_t>(lReals.numbers)) return false;
  pArray.assign(lReals.values, lReals.values + lReals.numbers);
  return true;
}

bool ColladaReadWideSource(const xmlNode* pSource, std::vector<double>& pArray, int64_t& pStride) {
  ColladaReals lReals;
  pStride = 1;
  if (!ReadReals(pSource, 1, lReals)) return false;
  pStride = lReals.stride;
  if (lReals.count * lReals.stride != static_cast<int64_t>(lReals.numbers)) return false;
  pArray.assign(lReals.values, lReals.values + lReals.numbers);
  return true;
}

bool ColladaReadMatrixSource(const xmlNode* pSource, std::vector<KgeMatrix>& pArray) {
  ColladaReals lReals;
  if (!ReadReals(pSource, 1, lReals)) return false;
  // Sixteen numbers to a matrix in Collada's row-major order (transposed),
  // the last one filled with zeros; the fourth row dropped.
  const int64_t lRead = ItemsOf(lReals.numbers, 16);
  for (int64_t i = 0; i < lRead; ++i) {
    KgeMatrix lMatrix;
    for (int k = 0; k < 16; ++k) lMatrix.m[4 * (k % 4) + k / 4] = lReals.At(static_cast<size_t>(16 * i + k));
    lMatrix.m[3] = lMatrix.m[7] = lMatrix.m[11] = 0.0;
    lMatrix.m[15] = 1.0;
    pArray.push_back(lMatrix);
  }
  return lRead == lReals.count;
}

bool ColladaReadVector2Source(const xmlNode* pSource, std::vector<KgeVector2>& pArray) {
  ColladaReals lReals;
  if (!ColladaReadVector2Reals(pSource, lReals)) return false;
  std::vector<KgeVector2> lValues(static_cast<size_t>(lReals.count));
  for (size_t i = 0; i < lValues.size(); ++i) {
    const size_t lFirst = i * static_cast<size_t>(lReals.stride);
    lValues[i].u = lReals.At(lFirst);
    lValues[i].v = lReals.At(lFirst + 1);
  }
  pArray = std::move(lValues);
  return true;
}

bool ColladaReadVector3Source(const xmlNode* pSource, std::vector<KgeTVector>& pArray) {
  ColladaReals lReals;
  if (!ColladaReadVector3Reals(pSource, lReals)) return false;
  std::vector<KgeTVector> lValues(static_cast<size_t>(lReals.count));
  for (size_t i = 0; i < lValues.size(); ++i) lValues[i] = lReals.Vector3(i);
  pArray = std::move(lValues);
  return true;
}

bool ColladaReadNameSource(const xmlNode* pSource, std::vector<KString>& pArray) {
  if (!pSource) return false;
  int64_t lCount, lStride;
  if (!AccessorShape(pSource, 1, lCount, lStride)) return false;
  std::vector<KString> lValues;
  KString lCopy;
  // Names also come as an array of id references (skins' joints and morphs'
  // targets usually do).
  const xmlNode* lArray = ColladaFindChildByNames(pSource, {"array", "Name_array", "IDREF_array"});
  int lRead = ColladaParseNameList(ArrayText(lArray, lCopy), lValues);
  if (lCount * lStride != lRead) return false;
  pArray = std::move(lValues);
  return true;
}

bool ColladaReadColorSource(const xmlNode* pSource, std::vector<KgeRGBAVector>& pArray) {
  if (!pSource) return false;
  const xmlNode* lAccessor = ColladaFindAccessor(pSource);
  int lStride = AccessorInt(lAccessor, "stride", 4);
  if (lStride != 3 && lStride != 4) return false;
  KString lCountText = ColladaGetAttribute(lAccessor, "count");
  if (lCountText.IsEmpty()) return true;
  int lCount = AccessorInt(lAccessor, "count", 0);
  ColladaReals lReals;
  lReals.values = ColladaArrayReals(ColladaFindArray(pSource, "float"), lReals.numbers, lReals.scratch);
  // Three or four numbers to a colour (alpha 1 without a fourth), the last
  // one filled with zeros.
  const int64_t lRead = ItemsOf(lReals.numbers, lStride);
  if (lRead != lCount) return false;
  std::vector<KgeRGBAVector> lValues(static_cast<size_t>(lRead));
  for (size_t i = 0; i < lValues.size(); ++i) {
    const size_t lFirst = i * static_cast<size_t>(lStride);
    lValues[i] = KgeRGBAVector(lReals.At(lFirst), lReals.At(lFirst + 1), lReals.At(lFirst + 2),
                               lStride == 4 ? lReals.At(lFirst + 3) : 1.0);
  }
  pArray = std::move(lValues);
  return true;
}

}  // namespace zevude_2006_11_1
