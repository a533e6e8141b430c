// The writer side of the element helpers: elements, arrays and whole sources
// built under a parent of the caller's document.
#include "collada/internal/kcolladaelement.h"

#include <libxml/chvalid.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace zevude_2006_11_1 {

namespace {

// A new child of pParent holding pText as text (escaped when written).
xmlNode* AddChild(xmlNode* pParent, const char* pName, const char* pText = nullptr) {
  // xmlNewTextChild takes the text literally, where xmlNewChild would read "&" in it as the start
  // of an entity reference. A null parent gives null back, so a failed element higher up passes
  // down the chain of calls.
  return xmlNewTextChild(pParent, nullptr, X(pName), pText ? X(pText) : nullptr);
}

// The null test matters: xmlNewProp given no node still allocates an attribute, which nothing
// would own. It also appends without looking for an attribute of the same name, so each name may
// be added once per node.
void AddProp(xmlNode* pNode, const char* pName, const char* pValue) {
  if (pNode) xmlNewProp(pNode, X(pName), X(pValue));
}

void AddIntProp(xmlNode* pNode, const char* pName, int pValue) {
  AddProp(pNode, pName, KString(pValue).Buffer());
}

// The id of the array inside a source, derived from the source's own: "pos" gives "pos-array", and
// a null id gives "-array".
KString ArrayId(const char* pId) { return KString(pId ? pId : "") + "-array"; }

// Turns a plain id into a reference within the document: "pos-array" gives "#pos-array".
KString Reference(const KString& pId) { return "#" + pId; }

// A child pName of pParent holding the number text pContent (made with
// xmlMalloc, zero-terminated), which the new text node takes over; its name
// tells the serializer to write it without looking for characters to
// escape. Null, pContent freed and nothing added, when memory runs out.
xmlNode* AddOwnedNumberTextChild(xmlNode* pParent, const char* pName, xmlChar* pContent) {
  xmlNode* lElement = pContent ? xmlNewChild(pParent, nullptr, X(pName), nullptr) : nullptr;
  // Created without text, so that its content pointer is null and can be set below without leaking
  // a buffer.
  xmlNode* lText = lElement ? xmlNewText(nullptr) : nullptr;
  // One test for all three failures, since a null content or element leaves lText null too.
  if (!lText) {
    xmlFree(pContent);
    if (lElement) {
      // xmlFreeNode does not take a node out of its parent's list of children, so it has to be
      // unlinked first or the parent would keep a dangling pointer.
      xmlUnlinkNode(lElement);
      xmlFreeNode(lElement);
    }
    return nullptr;
  }
  lText->content = pContent;
  // The serializer compares this name by address, so it must be libxml2's own constant and not a
  // copy of its characters.
  lText->name = xmlStringTextNoenc;
  // xmlAddChild may merge a text node into a text sibling and free it; the element is still empty
  // here, so the node and its buffer stay as they are.
  xmlAddChild(lElement, lText);
  return lElement;
}

// The text of an array of numbers, written in place in memory the document
// takes over (no copy): room for every number is taken at the start, and
// what is left over given back when the text is handed on.
class NumberText {
 public:
  // Room for pNumbers reals and pExtra more characters; Ok() false when
  // memory runs out.
  NumberText(size_t pNumbers, size_t pExtra)
      : mText(static_cast<char*>(xmlMalloc(pNumbers * (kColladaRealTextSize + 1) + pExtra + 1))), mEnd(mText) {}
  // Frees the text only when it was never released: Release() leaves mText null.
  ~NumberText() { xmlFree(mText); }
  // The buffer has one owner; a copy would free it a second time.
  NumberText(const NumberText&) = delete;
  NumberText& operator=(const NumberText&) = delete;

  bool Ok() const { return mText != nullptr; }
  // Neither Put nor Real checks the room left or a null buffer. Callers test Ok() first and write
  // no more than the numbers and extra characters they asked the constructor for; the one byte
  // added per number there pays for a separator.
  void Put(char pCharacter) { *mEnd++ = pCharacter; }
  void Real(double pValue, bool pSingle) { mEnd = ColladaWriteReal(mEnd, pValue, pSingle); }
  // The zero-terminated text, the caller's now (to free with xmlFree).
  xmlChar* Release() {
    *mEnd = 0;
    auto* lText = reinterpret_cast<xmlChar*>(mText);
    // Measured before the pointers are cleared, with one byte for the terminator.
    const size_t lSize = static_cast<size_t>(mEnd - mText) + 1;
    // From here on the destructor has nothing to free, as the caller owns the text.
    mText = mEnd = nullptr;
    // When the shrinking fails, the old block is still valid and is handed on at its full size.
    void* lFitted = xmlRealloc(lText, lSize);
    return lFitted ? static_cast<xmlChar*>(lFitted) : lText;
  }

 private:
  char* mText;
  // Where the next character goes; mEnd - mText is the length written so far.
  char* mEnd;
};

// One item to a line: pStart, then for each item its numbers
// (ColladaWriteReal, pSingle as it takes it) separated by blanks and a
// newline.
class NumberLines {
 public:
  // Ten vectors of three numbers after "\n" take room for 30 numbers and 1 + 10 more characters,
  // the ten being the newlines. Line() may therefore be called at most pItems times, with at most
  // pPerItem values each.
  NumberLines(const char* pStart, size_t pItems, size_t pPerItem, bool pSingle)
      : mText(pItems * pPerItem, std::strlen(pStart) + pItems), mSingle(pSingle) {
    if (mText.Ok()) {
      for (const char* c = pStart; *c; ++c) mText.Put(*c);
    }
  }
  void Line(std::initializer_list<double> pValues) {
    // Lines are dropped silently when memory ran out; AddNumberArray sees the same state later and
    // returns null.
    if (!mText.Ok()) return;
    bool lFirst = true;
    for (double lValue : pValues) {
      if (!lFirst) mText.Put(' ');
      lFirst = false;
      mText.Real(lValue, mSingle);
    }
    mText.Put('\n');
  }
  // Handed out by reference because AddNumberArray releases the text. After that Ok() is false and
  // further lines do nothing.
  NumberText& Text() { return mText; }

 private:
  NumberText mText;
  bool mSingle;
};

// The affine part of pMatrix (fourth column 0, 0, 0, 1) or all of it.
void AppendMatrix(std::vector<double>& pValues, const KgeMatrix& pMatrix, bool pFull) {
  for (int i = 0; i < 16; ++i) {
    double lValue = pMatrix.m[i];
    // Indexes 3, 7, 11 and 15 are the last of each group of four, so whatever pMatrix holds there
    // is replaced unless pFull is set.
    if (!pFull && (i == 3 || i == 7 || i == 11)) lValue = 0.0;
    if (!pFull && i == 15) lValue = 1.0;
    pValues.push_back(lValue);
  }
}

// The array counts single numbers and the accessor whole matrices: two matrices give an array of
// 32 numbers and an accessor of count 2 and stride 16. ColladaAddDoubleArray breaks lines every 16
// numbers, which puts each matrix on its own line.
xmlNode* AddMatrixSource(xmlNode* pParent, const char* pId, const std::vector<KgeMatrix>& pMatrices,
                         bool pFull) {
  xmlNode* lSource = AddChild(pParent, "source");
  AddProp(lSource, "id", pId ? pId : "");
  std::vector<double> lValues;
  lValues.reserve(pMatrices.size() * 16);
  for (const KgeMatrix& lMatrix : pMatrices) AppendMatrix(lValues, lMatrix, pFull);
  KString lArrayId = ArrayId(pId);
  ColladaAddDoubleArray(lSource, lArrayId.Buffer(), lValues);
  xmlNode* lCommon = AddChild(lSource, "technique_common");
  ColladaAddAccessor(lCommon, Reference(lArrayId).Buffer(), static_cast<int>(pMatrices.size()), 16,
                     nullptr, "float4x4");
  return lSource;
}

// "technique_common", or a "MAYA" technique.
xmlNode* AddAccessorParent(xmlNode* pSource, bool pCommon) {
  return pCommon ? AddChild(pSource, "technique_common") : ColladaAddTechnique(pSource, "MAYA");
}

// The typed array element of pType holding the number text pText, then "id"
// and "count", as ColladaAddArray makes it. Null, with nothing added, when
// memory runs out.
xmlNode* AddNumberArray(xmlNode* pParent, const char* pType, NumberText& pText, const char* pId,
                        int pCount) {
  // An empty name means the type has no array element of its own; a plain "array" with a "type"
  // attribute is written then.
  const char* lName = ColladaGetArrayElementName(pType);
  // Release() writes through the buffer, so it is reached only when Ok() holds. It empties pText,
  // and AddOwnedNumberTextChild owns the characters from there, also when it fails.
  xmlNode* lArray = pText.Ok() ? AddOwnedNumberTextChild(pParent, *lName ? lName : "array", pText.Release()) : nullptr;
  if (!lArray) return nullptr;
  if (!*lName) AddProp(lArray, "type", pType ? pType : "");
  AddProp(lArray, "id", pId ? pId : "");
  AddIntProp(lArray, "count", pCount);
  return lArray;
}

}  // namespace

// Copies pLength bytes, so pText needs no terminator. The text is written without escaping and
// must hold no "&" or "<". Null when memory runs out or pParent is null.
xmlNode* ColladaAddNumberTextChild(xmlNode* pParent, const char* pName, const char* pText, size_t pLength) {
  auto* lContent = static_cast<xmlChar*>(xmlMalloc(pLength + 1));
  if (!lContent) return nullptr;
  // memcpy must not be given a null pointer even for zero bytes, and an empty text may come with
  // one.
  if (pLength > 0) std::memcpy(lContent, pText, pLength);
  lContent[pLength] = 0;
  return AddOwnedNumberTextChild(pParent, pName, lContent);
}

namespace {

// The code point of the UTF-8 sequence at pText (before pEnd) and its
// length; length 0 for a byte that starts no valid sequence.
unsigned int DecodeUtf8(const unsigned char* pText, const unsigned char* pEnd, size_t& pLength) {
  pLength = 0;
  const unsigned int lFirst = pText[0];
  // The lead byte's high bits tell the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4.
  // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards match nothing and give 0. The second test
  // refuses a sequence cut off by pEnd, so the loop below stays inside the text.
  size_t lLength = lFirst < 0x80 ? 1 : (lFirst >> 5) == 0x6 ? 2 : (lFirst >> 4) == 0xE ? 3 : (lFirst >> 3) == 0x1E ? 4 : 0;
  if (lLength == 0 || static_cast<size_t>(pEnd - pText) < lLength) return 0;
  // The mask keeps the lead byte's payload, 0x1F for two bytes, 0x0F for three and 0x07 for four.
  // For 0xC3 0xA9 that is 3, then (3 << 6) | 0x29 = 0xE9.
  unsigned int lCode = lLength == 1 ? lFirst : lFirst & (0x7Fu >> lLength);
  for (size_t i = 1; i < lLength; ++i) {
    if ((pText[i] & 0xC0) != 0x80) return 0;
    lCode = (lCode << 6) | (pText[i] & 0x3Fu);
  }
  // Over-long forms, surrogates and code points past Unicode's are no text.
  static const unsigned int kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Example of an over-long form: 0xC0 0xAF decodes to 0x2F, below the 0x80 a two-byte sequence
  // must reach. pLength is still 0 on this return, which is how the caller tells failure from a
  // code point.
  if (lCode < kLeast[lLength] || (lCode >= 0xD800 && lCode <= 0xDFFF) || lCode > 0x10FFFF) return 0;
  pLength = lLength;
  return lCode;
}

bool IsNameLetter(unsigned int pCode) { return xmlIsBaseChar(pCode) || xmlIsIdeographic(pCode); }

// XML's name characters except the colon, which would be read as a namespace prefix's end; "a:b"
// thus becomes "a_b".
bool IsNameCharacter(unsigned int pCode) {
  return IsNameLetter(pCode) || xmlIsDigit(pCode) || pCode == '_' || pCode == '-' || pCode == '.' ||
         xmlIsCombining(pCode) || xmlIsExtender(pCode);
}

}  // namespace

// Makes a valid XML name of any text: "2 legs" gives "_2_legs", null or empty text gives "_".
// Different texts can give the same name ("a b" and "a_b"), so the result is not unique.
std::string ColladaNameForm(const char* pText) {
  std::string lForm;
  const auto* lAt = reinterpret_cast<const unsigned char*>(pText ? pText : "");
  const unsigned char* const lEnd = lAt + std::strlen(reinterpret_cast<const char*>(lAt));
  bool lFirst = true;
  while (lAt < lEnd) {
    size_t lLength = 0;
    const unsigned int lCode = DecodeUtf8(lAt, lEnd, lLength);
    const bool lKept = lLength > 0 && IsNameCharacter(lCode);
    // A character replaced gives the "_" a name may start with.
    if (lFirst && lKept && !IsNameLetter(lCode) && lCode != '_') lForm += '_';
    lFirst = false;
    if (lKept) {
      lForm.append(reinterpret_cast<const char*>(lAt), lLength);
    } else {
      lForm += '_';
    }
    // An invalid byte is stepped over alone, so each one gives its own "_", while a valid
    // character that is not allowed gives a single "_" whatever its length. Stepping by at least
    // one also guarantees that the loop ends.
    lAt += lLength > 0 ? lLength : 1;
  }
  if (lForm.empty()) lForm = "_";
  return lForm;
}

// Nests the text as extra, technique, pName and returns the outer "extra", not the element holding
// the text.
xmlNode* ColladaAddOwnExtra(xmlNode* pParent, const char* pName, const char* pText) {
  xmlNode* lExtra = AddChild(pParent, "extra");
  AddChild(ColladaAddTechnique(lExtra, kColladaOwnProfile), pName, pText ? pText : "");
  return lExtra;
}

xmlNode* ColladaAddTechnique(xmlNode* pParent, const char* pProfile) {
  xmlNode* lTechnique = AddChild(pParent, "technique");
  AddProp(lTechnique, "profile", pProfile ? pProfile : "");
  return lTechnique;
}

// -1 for pOffset or pSet leaves that attribute out, while 0 is written. pSourceId is the plain id,
// as the "#" is added here; ColladaAddAccessor, in contrast, expects a reference that already has
// it.
void ColladaAddInput(xmlNode* pParent, const char* pSemantic, const char* pSourceId, int pOffset,
                     int pSet) {
  xmlNode* lInput = AddChild(pParent, "input");
  AddProp(lInput, "semantic", pSemantic ? pSemantic : "");
  if (pOffset != -1) AddIntProp(lInput, "offset", pOffset);
  if (pSet != -1) AddIntProp(lInput, "set", pSet);
  if (pSourceId) AddProp(lInput, "source", ("#" + KString(pSourceId)).Buffer());
}

// pName serves twice, as the element's name and as the "sid" of the value inside it.
xmlNode* ColladaAddParamFloat(xmlNode* pParent, const char* pName, double pValue) {
  xmlNode* lParam = AddChild(pParent, pName);
  xmlNode* lFloat = AddChild(lParam, "float", ColladaRealText(pValue).Buffer());
  AddProp(lFloat, "sid", pName);
  return lParam;
}

xmlNode* ColladaAddParamColor(xmlNode* pParent, const char* pName, const double pColor[3]) {
  xmlNode* lParam = AddChild(pParent, pName);
  // COLLADA colors have four components; the alpha pColor lacks is written as 1.
  KString lText = ColladaRealText(pColor[0]) + " " + ColladaRealText(pColor[1]) + " " +
                  ColladaRealText(pColor[2]) + " " + ColladaRealText(1.0);
  xmlNode* lColor = AddChild(lParam, "color", lText.Buffer());
  AddProp(lColor, "sid", pName);
  return lParam;
}

// Describes the whole stride with a single param, such as one "float4x4" for 16 numbers.
// AddNamedAccessor is the one for a param per number.
xmlNode* ColladaAddAccessor(xmlNode* pParent, const char* pSourceReference, int pCount,
                            int pStride, const char* pParamName, const char* pParamType) {
  xmlNode* lAccessor = AddChild(pParent, "accessor");
  AddProp(lAccessor, "source", pSourceReference ? pSourceReference : "");
  AddIntProp(lAccessor, "count", pCount);
  // 1 is the stride COLLADA assumes when the attribute is missing.
  if (pStride != 1) AddIntProp(lAccessor, "stride", pStride);
  xmlNode* lParam = AddChild(lAccessor, "param");
  if (pParamName && *pParamName) AddProp(lParam, "name", pParamName);
  AddProp(lParam, "type", pParamType ? pParamType : "");
  return lAccessor;
}

// The counterpart of AddNumberArray for text that may need escaping, such as names: pText is
// copied and the caller keeps it. pCount is written as given, so it must match the items in pText.
xmlNode* ColladaAddArray(xmlNode* pParent, const char* pType, const KString& pText,
                         const char* pId, int pCount) {
  const char* lName = ColladaGetArrayElementName(pType);
  xmlNode* lArray = AddChild(pParent, *lName ? lName : "array", pText.Buffer());
  if (!*lName) AddProp(lArray, "type", pType ? pType : "");
  AddProp(lArray, "id", pId ? pId : "");
  AddIntProp(lArray, "count", pCount);
  return lArray;
}

namespace {

// A "technique_common" accessor of pStride reading float params pNames.
void AddNamedAccessor(xmlNode* pSource, const char* pSourceReference, int pCount, int pStride,
                      std::initializer_list<const char*> pNames, const char* pType) {
  xmlNode* lCommon = AddChild(pSource, "technique_common");
  xmlNode* lAccessor = AddChild(lCommon, "accessor");
  AddProp(lAccessor, "source", pSourceReference ? pSourceReference : "");
  AddIntProp(lAccessor, "count", pCount);
  AddIntProp(lAccessor, "stride", pStride);
  // The order of the names is what ties them to the numbers: with "X", "Y", "Z" the first number
  // of each stride is X. pNames should therefore hold pStride names.
  for (const char* lName : pNames) {
    xmlNode* lParam = AddChild(lAccessor, "param");
    AddProp(lParam, "name", lName);
    AddProp(lParam, "type", pType);
  }
}

}  // namespace

// pCount is the number of vectors, not of floats: 24 vectors go with an array count of 72 and an
// accessor count of 24.
void ColladaAddXYZAccessor(xmlNode* pSource, const char* pSourceReference, int pCount) {
  AddNamedAccessor(pSource, pSourceReference, pCount, 3, {"X", "Y", "Z"}, "float");
}

void ColladaAddSTAccessor(xmlNode* pSource, const char* pSourceReference, int pCount) {
  AddNamedAccessor(pSource, pSourceReference, pCount, 2, {"S", "T"}, "float");
}

// Adds both the array and its accessor to pSource, where the XYZ and ST helpers add only the
// accessor to an array made before.
void ColladaAddColorArrayAccessor(xmlNode* pSource, const char* pId,
                                  const std::vector<KgeRGBAVector>& pColors) {
  KString lArrayId = ArrayId(pId);
  ColladaAddColorArray(pSource, lArrayId.Buffer(), pColors);
  AddNamedAccessor(pSource, Reference(lArrayId).Buffer(), static_cast<int>(pColors.size()), 4,
                   {"R", "G", "B", "A"}, "double");
}

xmlNode* ColladaAddVector3Array(xmlNode* pParent, const char* pId,
                                const std::vector<KgeTVector>& pItems) {
  NumberLines lText("\n", pItems.size(), 3, true);
  for (const KgeTVector& lItem : pItems) lText.Line({lItem[0], lItem[1], lItem[2]});
  return AddNumberArray(pParent, "float", lText.Text(), pId, static_cast<int>(pItems.size() * 3));
}

xmlNode* ColladaAddVector2Array(xmlNode* pParent, const char* pId,
                                const std::vector<KgeVector2>& pItems) {
  NumberLines lText("\n", pItems.size(), 2, true);
  for (const KgeVector2& lItem : pItems) lText.Line({lItem.u, lItem.v});
  return AddNumberArray(pParent, "float", lText.Text(), pId, static_cast<int>(pItems.size() * 2));
}

xmlNode* ColladaAddColorArray(xmlNode* pParent, const char* pId,
                              const std::vector<KgeRGBAVector>& pColors) {
  // The empty start puts the first color right after the start tag, where the vector arrays begin
  // on a new line.
  NumberLines lText("", pColors.size(), 4, true);
  for (const KgeRGBAVector& lColor : pColors) lText.Line({lColor.red, lColor.green, lColor.blue, lColor.alpha});
  return AddNumberArray(pParent, "float", lText.Text(), pId, static_cast<int>(pColors.size() * 4));
}

xmlNode* ColladaAddDoubleArray(xmlNode* pParent, const char* pId, const std::vector<double>& pValues,
                               bool pSingle) {
  // The separator before each number is covered by the byte NumberText adds per number; the
  // closing newline comes out of the two extra.
  NumberText lText(pValues.size(), 2);
  if (lText.Ok()) {
    for (size_t i = 0; i < pValues.size(); ++i) {
      // A newline before numbers 0, 16, 32 and so on, a blank before the others.
      lText.Put(i % 16 == 0 ? '\n' : ' ');
      lText.Real(pValues[i], pSingle);
    }
    lText.Put('\n');
  }
  return AddNumberArray(pParent, "float", lText, pId, static_cast<int>(pValues.size()));
}

xmlNode* ColladaAddNameArray(xmlNode* pParent, const char* pId, const KStringList& pNames, const char* pType) {
  KString lText("\n");
  int lLength = 0;
  for (int i = 0; i < pNames.GetCount(); ++i) {
    KString lName(pNames.GetStringAt(i));
    // Counts the characters of names only, not the blanks. With names of 30 characters the sums
    // are 30, 60 and 90, so the third starts a new line and the count restarts at 0 without it.
    lLength += lName.GetLen();
    if (lLength > 70) {
      lText += '\n';
      lLength = 0;
    } else if (lLength > 0) {
      lText += ' ';
    }
    lText += lName;
  }
  lText += '\n';
  // Every type but "IDREF", null included, makes an array of names.
  return ColladaAddArray(pParent, pType && std::strcmp(pType, "IDREF") == 0 ? "IDREF" : "name", lText, pId,
                         pNames.GetCount());
}

xmlNode* ColladaAddFloatSource(xmlNode* pParent, const char* pId, const std::vector<KgeTVector>& pItems) {
  xmlNode* lSource = AddChild(pParent, "source");
  // A null pId leaves the attribute out here and in ColladaAddUVSource, while the other sources
  // write an empty one.
  if (pId) AddProp(lSource, "id", pId);
  KString lArrayId = ArrayId(pId);
  // The array goes before "technique_common", the order COLLADA's schema asks for within a source.
  ColladaAddVector3Array(lSource, lArrayId.Buffer(), pItems);
  ColladaAddXYZAccessor(lSource, Reference(lArrayId).Buffer(), static_cast<int>(pItems.size()));
  return lSource;
}

xmlNode* ColladaAddUVSource(xmlNode* pParent, const char* pId, const std::vector<KgeVector2>& pItems) {
  xmlNode* lSource = AddChild(pParent, "source");
  if (pId) AddProp(lSource, "id", pId);
  KString lArrayId = ArrayId(pId);
  ColladaAddVector2Array(lSource, lArrayId.Buffer(), pItems);
  ColladaAddSTAccessor(lSource, Reference(lArrayId).Buffer(), static_cast<int>(pItems.size()));
  return lSource;
}

xmlNode* ColladaAddColorSource(xmlNode* pParent, const char* pId,
                               const std::vector<KgeRGBAVector>& pColors) {
  xmlNode* lSource = AddChild(pParent, "source");
  AddProp(lSource, "id", pId ? pId : "");
  ColladaAddColorArrayAccessor(lSource, pId, pColors);
  return lSource;
}

xmlNode* ColladaAddMatrixSource(xmlNode* pParent, const char* pId, const std::vector<KgeMatrix>& pMatrices) {
  return AddMatrixSource(pParent, pId, pMatrices, false);
}

xmlNode* ColladaAddMatrixSourceFull(xmlNode* pParent, const char* pId,
                                    const std::vector<KgeMatrix>& pMatrices) {
  return AddMatrixSource(pParent, pId, pMatrices, true);
}

// One number per item, so the accessor has stride 1 and only the first of pParamNames is used.
// pCommon chooses whether it goes under "technique_common" or the "MAYA" technique.
xmlNode* ColladaAddFloatArraySource(xmlNode* pParent, const char* pId, const KStringList& pParamNames,
                                    const std::vector<double>& pValues, bool pCommon, bool pSingle) {
  xmlNode* lSource = AddChild(pParent, "source");
  AddProp(lSource, "id", pId ? pId : "");
  KString lArrayId = ArrayId(pId);
  ColladaAddDoubleArray(lSource, lArrayId.Buffer(), pValues, pSingle);
  // Stays null for an empty list, and ColladaAddAccessor then writes the param without a name.
  const char* lName = pParamNames.GetCount() > 0 ? pParamNames.GetStringAt(0) : nullptr;
  ColladaAddAccessor(AddAccessorParent(lSource, pCommon), Reference(lArrayId).Buffer(),
                     static_cast<int>(pValues.size()), 1, lName, "float");
  return lSource;
}

// pValues holds x and y in turn. A last value without a partner is dropped: five values give two
// points, an array count of 4 and an accessor count of 2.
xmlNode* ColladaAddPointArraySource(xmlNode* pParent, const char* pId, const std::vector<double>& pValues) {
  xmlNode* lSource = AddChild(pParent, "source");
  AddProp(lSource, "id", pId ? pId : "");
  KString lArrayId = ArrayId(pId);
  NumberLines lText("\n", pValues.size() / 2, 2, false);
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty vector.
  for (size_t i = 0; i + 1 < pValues.size(); i += 2) lText.Line({pValues[i], pValues[i + 1]});
  AddNumberArray(lSource, "float", lText.Text(), lArrayId.Buffer(), static_cast<int>(pValues.size() / 2 * 2));
  AddNamedAccessor(lSource, Reference(lArrayId).Buffer(), static_cast<int>(pValues.size() / 2), 2, {"X", "Y"},
                   "float");
  return lSource;
}

// pParamType decides two things, the kind of array (through ColladaAddNameArray) and the type of
// the accessor's param, so that the two agree for "IDREF".
xmlNode* ColladaAddNameSource(xmlNode* pParent, const char* pId, const KStringList& pNames,
                              const char* pParamType, bool pCommon) {
  xmlNode* lSource = AddChild(pParent, "source");
  AddProp(lSource, "id", pId ? pId : "");
  KString lArrayId = ArrayId(pId);
  ColladaAddNameArray(lSource, lArrayId.Buffer(), pNames, pParamType);
  ColladaAddAccessor(AddAccessorParent(lSource, pCommon), Reference(lArrayId).Buffer(),
                     pNames.GetCount(), 1, nullptr, pParamType);
  return lSource;
}

}  // namespace zevude_2006_11_1
