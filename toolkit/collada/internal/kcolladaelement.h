// The element helpers shared by the Collada reader (and writer): attribute and
// text access, child look-ups, the number parsers and the readers of whole
// "source" elements. Private to the Collada subsystem: these are the only
// functions that carry libxml2 types.
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAELEMENT_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAELEMENT_H

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"

namespace zevude_2006_11_1 {

class KZevUdeManager;

// pText as libxml2 takes text (UTF-8 bytes): the same pointer, retyped.
inline const xmlChar* X(const char* pText) { return reinterpret_cast<const xmlChar*>(pText); }

// Sets up libxml2's tables for the whole process (its dictionaries' lock,
// character encodings, default handlers) the first time it is called, safely
// from any thread; later calls do nothing. The reader and writer call it
// before they use libxml2. Nothing undoes it while the process runs: a
// clean-up would free what parses on other threads are using.
void ColladaInitXml();

// The profile of the toolkit's own "technique" elements in "extra": what
// Collada's common elements cannot hold (a node's or material's exact name,
// a camera's roll).
constexpr char kColladaOwnProfile[] = "FBX";

// A report of the reader or writer ("ERROR: ..." or "Warning: ..."): a
// detail of entry 6 of pManager's user notification (when it has one) and a
// line of pMessage (when not null), the reader's or writer's message that
// the importer and exporter hand on (KFbxIO::GetMessage).
void ColladaReport(KZevUdeManager& pManager, KString* pMessage, const KString& pLine);

// The value of a "url" attribute and what follows its first "#".
struct ColladaUrl {
  KString url;
  KString fragment;
};

// The attribute's value; empty for a null node or name or an absent attribute.
KString ColladaGetAttribute(const xmlNode* pNode, const char* pName);
// Whether the attribute's value (empty when absent) is pValue (null reads
// as empty), without copying it.
bool ColladaAttributeIs(const xmlNode* pNode, const char* pName, const char* pValue);
// All descendant text of pNode; empty for null.
KString ColladaGetContent(const xmlNode* pNode);
// ColladaParseInt of the "offset" attribute; 0 when absent.
int ColladaGetInputOffset(const xmlNode* pInput);
// The "url" attribute and its fragment; both empty for a null node, an absent
// attribute or a url without "#".
ColladaUrl ColladaGetUrl(const xmlNode* pInstance);

// Child look-ups: the first element child (document order) that matches; null
// for a null node or when none does.
xmlNode* ColladaFindChildById(const xmlNode* pNode, const KString& pId);
xmlNode* ColladaFindChildByName(const xmlNode* pNode, const char* pName);
// The first element child whose name is any of pNames.
xmlNode* ColladaFindChildByNames(const xmlNode* pNode, const std::vector<const char*>& pNames);
// Appends every element child named pName, in document order.
void ColladaFindChildrenByName(const xmlNode* pNode, const char* pName,
                               std::vector<xmlNode*>& pChildren);
xmlNode* ColladaFindTechnique(const xmlNode* pNode);
xmlNode* ColladaFindTechniqueCommon(const xmlNode* pNode);
xmlNode* ColladaFindTechniqueByProfile(const xmlNode* pNode, const char* pProfile);
// The "accessor" of a source's "technique_common"; null when either is missing.
xmlNode* ColladaFindAccessor(const xmlNode* pSource);
// The generic "array" or the typed array of pType ("float", "name", "int",
// "bool"), whichever comes first.
xmlNode* ColladaFindArray(const xmlNode* pSource, const char* pType);
// "float_array", "Name_array", "IDREF_array" (type "IDREF"), "int_array",
// "bool_array"; "" for other types.
const char* ColladaGetArrayElementName(const char* pType);
// The element's name.
KString ColladaElementName(const xmlNode* pNode);
// pNode itself when it is an element, else the first element after it; null
// when none (walks siblings: pass a node's children to get its first child
// element, and an element's next to get the one after it).
xmlNode* ColladaNextElement(xmlNode* pNode);
// True for an element node named pName.
bool ColladaIsElement(const xmlNode* pNode, const char* pName);
// Whether pId is one of the ids of the views other programs add to every
// scene ("persp", "top" ...): nodes of such ids are not read, so no node is
// written under one.
bool ColladaIsDefaultCameraId(const char* pId);

// The number parsers. A cursor points into a zero-terminated text and is left
// on the first character not consumed; a null cursor reads 0 and stays null.
// Integers: digits anywhere in the token, each "-" inverting the sign, other
// characters skipped; saturates at the int range instead of overflowing.
int ColladaParseInt(const char** pCursor);
// A real: a number of the form C's strtod reads that fills its token is
// read to the nearest double. Any other token in single precision: optional
// sign ("-" or "+"), digits, ".", an exponent; the rest of the token is
// skipped. Number text beyond the range follows the rules of
// core/base/knumbertextparse.h: a number too large, or a spelled-out infinity
// ("inf", "1.#INF"), saturates at +-FLT_MAX; one too small reads as 0; a
// spelled-out NaN ("nan", "1.#IND") reads as a word, 0.
double ColladaParseDouble(const char** pCursor);
// pX to the power pN by repeated squaring.
double IntPower(double pX, int pN);
// The next blank-separated token; empty at the end.
KString ColladaNextToken(const char** pCursor);
// (1, 1, 1, 1) for a null or empty text; otherwise red, green, blue read (a
// missing one 0) and alpha when text remains.
KgeRGBAVector ColladaParseColor(const char* pText);
// 16 reals of Collada's row-major text into pMatrix's storage (transposed).
void ColladaParseMatrix(const char** pCursor, KgeMatrix& pMatrix);
// The storage elements in Collada order, each as ColladaAppendReal writes
// it, blank-separated, newline at the end.
void ColladaMatrixToText(const KgeMatrix& pMatrix, KString& pText);

// Room enough for any real ColladaWriteReal writes.
constexpr size_t kColladaRealTextSize = 32;
// Writes pValue at pOut (room for kColladaRealTextSize characters) in the
// shortest text that reads back as the same double. With pSingle (a value
// that often comes from single precision: points, normals, UVs, colours,
// weights, key values), a value a float holds exactly is written in the
// shortest text that reads back as that float, others as doubles; either
// text, read as a double and written again, gives itself back. NaN
// and infinities are written as "NaN", "INF" and "-INF". The end of the
// text.
char* ColladaWriteReal(char* pOut, double pValue, bool pSingle = false);
// Appends pValue as ColladaWriteReal writes it.
void ColladaAppendReal(std::string& pText, double pValue, bool pSingle = false);
// pValue as ColladaWriteReal writes it.
KString ColladaRealText(double pValue, bool pSingle = false);


// List appenders: every number of pText (null: none), one after the other
// to the terminator, appended to pArray: a real in single precision (the
// float nearest to the number, other tokens read by ColladaParseDouble's
// rules for them), respectively an integer as ColladaParseInt reads it.
void ColladaAppendRealList(const char* pText, std::vector<float>& pArray);
// The same in double precision: a number in the form C's strtod reads is
// read to the nearest double; any other token as ColladaParseDouble reads
// it.
void ColladaAppendWideRealList(const char* pText, std::vector<double>& pArray);
// The same for the pLength bytes of text at pText, which a zero ends.
void ColladaAppendWideRealList(const char* pText, size_t pLength, std::vector<double>& pArray);
void ColladaAppendIntList(const char* pText, std::vector<int32_t>& pArray);
// The same for the pLength bytes of text at pText, which a zero ends.
void ColladaAppendIntList(const char* pText, size_t pLength, std::vector<int32_t>& pArray);

// List parsers: items overwrite pArray's slots from 0, then are appended;
// parsing stops at the terminator. The number of items read.
int ColladaParseIntList(const char* pText, std::vector<int>& pArray);
int ColladaParseDoubleList(const char* pText, std::vector<double>& pArray);
int ColladaParseVector2List(const char* pText, std::vector<KgeVector2>& pArray, int pStride);
int ColladaParseVector3List(const char* pText, std::vector<KgeTVector>& pArray);
int ColladaParseRGBList(const char* pText, std::vector<KgeRGBAVector>& pArray);
int ColladaParseRGBAList(const char* pText, std::vector<KgeRGBAVector>& pArray);
int ColladaParseNameList(const char* pText, std::vector<KString>& pArray);
// Appends one affine matrix per 16 values (the fourth row dropped).
int ColladaParseMatrixList(const char* pText, std::vector<KgeMatrix>& pArray);

// The reals of a source's float array with its accessor's count and stride:
// the numbers the document read parsed, or its text parsed into scratch.
struct ColladaReals {
  const double* values = nullptr;
  size_t numbers = 0;
  int64_t count = 0;
  int64_t stride = 1;
  std::vector<double> scratch;
  // Number pIndex; 0 past the last, as a parser at the end of the text reads.
  double At(size_t pIndex) const { return pIndex < numbers ? values[pIndex] : 0.0; }
  // Item pIndex (stride numbers apart) as a vector: its first three numbers,
  // w 0.
  KgeTVector Vector3(size_t pIndex) const {
    const size_t lFirst = pIndex * static_cast<size_t>(stride);
    return KgeTVector(At(lFirst), At(lFirst + 1), At(lFirst + 2), 0.0);
  }
};

// The numbers of pArray (a "float_array" or "array" element; null reads no
// numbers) in double precision, as the scene keeps its values: its parsed
// numbers when the document read has them, else its text parsed into
// pScratch (as ColladaAppendWideRealList reads it). Their count in pCount.
const double* ColladaArrayReals(const xmlNode* pArray, size_t& pCount, std::vector<double>& pScratch);
// The reals of pSource as ColladaReadVector3Source, respectively
// ColladaReadVector2Source, reads them (count items, stride 3, respectively
// the accessor's stride, apart), without copying them; false when those
// would fail.
bool ColladaReadVector3Reals(const xmlNode* pSource, ColladaReals& pReals);
bool ColladaReadVector2Reals(const xmlNode* pSource, ColladaReals& pReals);

// Whole-source readers, every real in double precision (ColladaArrayReals):
// true when the number of items read matches the source's accessor (count x
// stride values for doubles and names). The accessor's count must fit the
// array's values before pArray is resized; a null source gives false.
bool ColladaReadDoubleSource(const xmlNode* pSource, std::vector<double>& pArray);
// As ColladaReadDoubleSource, with the accessor's stride in pStride (1 when
// it has none).
bool ColladaReadWideSource(const xmlNode* pSource, std::vector<double>& pArray, int64_t& pStride);
bool ColladaReadMatrixSource(const xmlNode* pSource, std::vector<KgeMatrix>& pArray);
bool ColladaReadVector2Source(const xmlNode* pSource, std::vector<KgeVector2>& pArray);
bool ColladaReadVector3Source(const xmlNode* pSource, std::vector<KgeTVector>& pArray);
// Names: from the source's "array", "Name_array" or "IDREF_array", whichever
// comes first.
bool ColladaReadNameSource(const xmlNode* pSource, std::vector<KString>& pArray);
bool ColladaReadColorSource(const xmlNode* pSource, std::vector<KgeRGBAVector>& pArray);

// Element building (writer side). Every element is created under pParent in
// the order listed; texts are stored as text (an "&" or "<" is escaped when
// the document is written). Reals are written as ColladaWriteReal writes them
// and integers as "%d".

// pText (null reads as empty) in the form of an XML NCName, as Collada's
// "name" attributes and ids take it: every letter and digit of any script
// is kept, with "_", "-", ".", combining marks and extenders; every other
// character, and every byte that is not part of UTF-8 text, becomes "_".
// A text that does not start with a letter or "_" gets "_" in front (an
// empty text is "_").
std::string ColladaNameForm(const char* pText);
// Adds "extra" holding a "technique" of the toolkit's own profile with one
// element pName whose text is pText; returns the "extra".
xmlNode* ColladaAddOwnExtra(xmlNode* pParent, const char* pName, const char* pText);
// The text of the element pName of the toolkit's own technique in pNode's
// "extra" children; false when there is none.
bool ColladaFindOwnExtra(const xmlNode* pNode, const char* pName, KString& pText);

// "technique" with "profile" = pProfile.
xmlNode* ColladaAddTechnique(xmlNode* pParent, const char* pProfile);
// "input" with "semantic", then "offset" unless pOffset is -1, "set" unless
// pSet is -1, "source" = "#" + pSourceId unless pSourceId is null.
void ColladaAddInput(xmlNode* pParent, const char* pSemantic, const char* pSourceId, int pOffset,
                     int pSet);
// pName holding a "float" with "sid" = pName and the value.
xmlNode* ColladaAddParamFloat(xmlNode* pParent, const char* pName, double pValue);
// pName holding a "color" with "sid" = pName and the three components and 1.
xmlNode* ColladaAddParamColor(xmlNode* pParent, const char* pName, const double pColor[3]);
// "accessor" with "source" = pSourceReference (as given, "#" included),
// "count", "stride" unless it is 1, and one "param" ("name" only when
// pParamName is non-empty, then "type").
xmlNode* ColladaAddAccessor(xmlNode* pParent, const char* pSourceReference, int pCount,
                            int pStride, const char* pParamName, const char* pParamType);
// A child pName of pParent (in pParent's namespace, as xmlNewTextChild makes
// it) holding the pLength characters at pText, which the document then owns
// a copy of. The text is written as it stands, so it must be one that needs
// no escaping: number text (digits, signs, points, letters, blanks and
// newlines). Null, with nothing added, when memory runs out.
xmlNode* ColladaAddNumberTextChild(xmlNode* pParent, const char* pName, const char* pText, size_t pLength);
// The typed array element of pType holding pText (an "array" with "type" =
// pType for other types), then "id" and "count".
xmlNode* ColladaAddArray(xmlNode* pParent, const char* pType, const KString& pText,
                         const char* pId, int pCount);
// "technique_common" with an accessor of stride 3 and the float params X, Y,
// Z (respectively stride 2 and S, T).
void ColladaAddXYZAccessor(xmlNode* pSource, const char* pSourceReference, int pCount);
void ColladaAddSTAccessor(xmlNode* pSource, const char* pSourceReference, int pCount);
// The colour array pId + "-array" and a "technique_common" whose accessor
// reads it by R, G, B, A.
void ColladaAddColorArrayAccessor(xmlNode* pSource, const char* pId,
                                  const std::vector<KgeRGBAVector>& pColors);

// Array texts: one "float_array" (a "Name_array" for names) with pId. The
// reals of points, normals, UVs and colours are written as ColladaWriteReal
// with pSingle.
xmlNode* ColladaAddVector3Array(xmlNode* pParent, const char* pId,
                                const std::vector<KgeTVector>& pItems);
xmlNode* ColladaAddVector2Array(xmlNode* pParent, const char* pId,
                                const std::vector<KgeVector2>& pItems);
xmlNode* ColladaAddColorArray(xmlNode* pParent, const char* pId,
                              const std::vector<KgeRGBAVector>& pColors);
// 16 values to a line, the text starting and ending with a newline; pSingle
// as for ColladaWriteReal.
xmlNode* ColladaAddDoubleArray(xmlNode* pParent, const char* pId, const std::vector<double>& pValues,
                               bool pSingle = false);
// The names, a line broken once it runs past 70 characters, in a
// "Name_array", or with pType "IDREF" an "IDREF_array" (names that are ids
// of the document's elements).
xmlNode* ColladaAddNameArray(xmlNode* pParent, const char* pId, const KStringList& pNames,
                             const char* pType = "name");

// Whole sources: a "source" with "id" = pId (the first two omit it for a
// null id), its array pId + "-array" and the accessor reading it. Each
// returns the "source".
xmlNode* ColladaAddFloatSource(xmlNode* pParent, const char* pId, const std::vector<KgeTVector>& pItems);
xmlNode* ColladaAddUVSource(xmlNode* pParent, const char* pId, const std::vector<KgeVector2>& pItems);
xmlNode* ColladaAddColorSource(xmlNode* pParent, const char* pId,
                               const std::vector<KgeRGBAVector>& pColors);
// One "float4x4" per matrix: the affine part (the first writes the fourth
// column as 0, 0, 0, 1), respectively all 16 stored elements.
xmlNode* ColladaAddMatrixSource(xmlNode* pParent, const char* pId, const std::vector<KgeMatrix>& pMatrices);
xmlNode* ColladaAddMatrixSourceFull(xmlNode* pParent, const char* pId,
                                    const std::vector<KgeMatrix>& pMatrices);
// Values read by one float "param" named after pParamNames' first name (no
// name when the list is empty), under "technique_common" when pCommon is
// set, else under a "MAYA" technique; pSingle as for ColladaAddDoubleArray.
xmlNode* ColladaAddFloatArraySource(xmlNode* pParent, const char* pId, const KStringList& pParamNames,
                                    const std::vector<double>& pValues, bool pCommon, bool pSingle = false);
// Pairs of values (pValues holds them one after the other) read by an
// accessor of stride 2 with the float params "X" and "Y" under
// "technique_common".
xmlNode* ColladaAddPointArraySource(xmlNode* pParent, const char* pId, const std::vector<double>& pValues);
// Names read by one nameless "param" of pParamType: in an "IDREF_array"
// for the type "IDREF" (ids of the document's elements, as a morph's
// targets are), else in a "Name_array".
xmlNode* ColladaAddNameSource(xmlNode* pParent, const char* pId, const KStringList& pNames,
                              const char* pParamType, bool pCommon);

}  // namespace zevude_2006_11_1

#endif
