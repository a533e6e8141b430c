// The document read through libxml2's tree builder with its element and
// text events passed through here: the number lists the reader reads are
// parsed as their text arrives and never enter the tree.
#include "collada/internal/kcolladadocument.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "collada/internal/kcolladaelement.h"
#include "collada/internal/kcolladafileinput.h"
#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {

const char kColladaStructural = 0;

namespace {

bool NameIs(const xmlChar* pName, const char* pText) {
  return pName && std::strcmp(reinterpret_cast<const char*>(pName), pText) == 0;
}

}  // namespace

namespace {

// What an element's name makes it for the parse.
enum NameClass : uint8_t {
  eOtherName,
  // Elements whose text the reader never reads, nor that of any element
  // around them: in a chain of them from the root, blanks between
  // elements are never seen and number lists can be parsed away.
  eStructural,
  eSource,
  // Structural too; what it holds (its params) is never read.
  eAccessor,
  ePrimitive,
  eVertexWeights,
  eFloatArray,
  eListP,
  eListVCount,
  eListV,
  eHoles
};

NameClass ClassOf(const char* pName) {
  static const char* const kStructural[] = {
      "COLLADA", "library", "library_geometries", "library_controllers", "library_animations",
      "library_visual_scenes", "library_materials", "library_effects", "library_images", "library_cameras",
      "library_lights", "geometry", "mesh", "technique_common", "vertices", "controller", "skin",
      "joints", "morph", "targets", "animation", "sampler", "channel", "visual_scene", "node",
      "instance_geometry", "instance_controller", "instance_camera", "instance_light", "instance_node",
      "bind_material", "instance_material", "material", "instance_effect", "effect", "profile_COMMON"};
  static const char* const kPrimitives[] = {"polygons", "polylist", "triangles", "tristrips", "trifans"};
  for (const char* lName : kStructural) {
    if (std::strcmp(pName, lName) == 0) return eStructural;
  }
  for (const char* lName : kPrimitives) {
    if (std::strcmp(pName, lName) == 0) return ePrimitive;
  }
  const struct {
    const char* name;
    NameClass kind;
  } kLists[] = {{"source", eSource}, {"accessor", eAccessor}, {"vertex_weights", eVertexWeights},
                {"float_array", eFloatArray}, {"p", eListP}, {"vcount", eListVCount}, {"v", eListV},
                {"ph", eHoles}};
  for (const auto& lList : kLists) {
    if (std::strcmp(pName, lList.name) == 0) return lList.kind;
  }
  return eOtherName;
}

bool IsBlankText(const xmlChar* pText, int pLength) {
  for (int i = 0; i < pLength; ++i) {
    const xmlChar lChar = pText[i];
    if (lChar != ' ' && lChar != '\t' && lChar != '\n' && lChar != '\r') return false;
  }
  return true;
}

}  // namespace

void ColladaNumbers::Release() {
  std::vector<double>().swap(reals);
  std::vector<int32_t>().swap(integers);
  std::vector<Part>().swap(parts);
  std::vector<int32_t>().swap(counts);
}

// The parse: libxml2's own tree-building handlers, with the element, text
// and reference events of the lists taken here first.
struct ColladaDocumentParser {
  // What the list being read is.
  enum Kind {
    eReals,    // a "float_array" (its element is in the tree)
    ePart,     // a "p" of a primitive
    eCounts,   // the first "vcount" of a "polylist" or "vertex_weights"
    eValues,   // the first "v" of a "vertex_weights"
    eIgnored   // a later "vcount" or "v", which the reader does not read
  };

  ColladaDocument* document = nullptr;
  xmlSAXHandler original;
  // The "float_array" texts the input took out of the stream (null when
  // the file is read by libxml2 itself), the number of "float_array" start
  // tags without a prefix met so far, and whether the text events until the
  // next end tag are the line breaks that stand for a taken text.
  std::deque<ColladaTakenText>* taken = nullptr;
  uint64_t listOrdinal = 0;
  bool suppress = false;
  // While a list is read: its depth of elements (the list's own is 1), the
  // element events arrive on (the list's element, or for a list without
  // one its parent), its kind and the numbers it goes to.
  int depth = 0;
  xmlNode* anchor = nullptr;
  Kind kind = eIgnored;
  ColladaNumbers* target = nullptr;
  std::string text;
  // A "float_array" text taken out of the stream, which stands for text.
  std::unique_ptr<char[]> takenText;
  size_t takenLength = 0;
  std::vector<double> reals;
  std::vector<int32_t> counts;
  // The primitives and "vertex_weights" open, innermost last: their "p" and
  // "v" numbers and their parts gather in room kept from element to
  // element, from first on, and are stored at their size when it ends.
  struct Open {
    ColladaNumbers* numbers;
    size_t firstInteger;
    size_t firstPart;
  };
  std::vector<Open> open;
  std::vector<int32_t> integers;
  std::vector<ColladaNumbers::Part> parts;

  // The classes of the names met, by the address libxml2 interns each
  // name at (every element of the parse carries its name from one table).
  // (The class is kept as its number: a field of a type private to this
  // file would give this struct, known beyond it, a private part.)
  struct NameEntry {
    const xmlChar* name;
    uint8_t kind;
  };
  NameEntry names[512] = {};

  static ColladaDocumentParser& Of(void* pContext) {
    return *static_cast<ColladaDocumentParser*>(static_cast<xmlParserCtxtPtr>(pContext)->_private);
  }
  NameClass Classify(const xmlChar* pName) {
    if (!pName) return eOtherName;
    NameEntry& lEntry = names[(reinterpret_cast<uintptr_t>(pName) >> 3) % 512];
    if (lEntry.name != pName) lEntry = {pName, ClassOf(reinterpret_cast<const char*>(pName))};
    return static_cast<NameClass>(lEntry.kind);
  }
  // Whether pNode stands in a chain of structural elements from the root
  // (it carries a mark or numbers).
  static bool Structural(const xmlNode* pNode) { return pNode && pNode->_private; }
  // Inside a list, and the event is the list's own (not one of an entity's
  // content being parsed on its first use, which goes to libxml2).
  bool InList(void* pContext) const {
    return depth > 0 && static_cast<xmlParserCtxtPtr>(pContext)->node == anchor;
  }
  void Begin(Kind pKind, xmlNode* pAnchor, ColladaNumbers* pTarget) {
    depth = 1;
    kind = pKind;
    anchor = pAnchor;
    target = pTarget;
    text.clear();
  }
  // The list's text complete: its numbers go where its kind says.
  void Finish() {
    switch (kind) {
      case eReals:
        // Parsed into room kept from list to list, then stored at its size.
        reals.clear();
        if (takenText) {
          ColladaAppendWideRealList(takenText.get(), takenLength, reals);
        } else {
          ColladaAppendWideRealList(text.c_str(), text.size(), reals);
        }
        target->reals.assign(reals.begin(), reals.end());
        break;
      case ePart: {
        const size_t lFirst = integers.size();
        ColladaAppendIntList(text.c_str(), text.size(), integers);
        parts.push_back({lFirst - open.back().firstInteger, integers.size() - lFirst, nullptr});
        break;
      }
      case eCounts:
        counts.clear();
        ColladaAppendIntList(text.c_str(), text.size(), counts);
        target->counts.assign(counts.begin(), counts.end());
        target->countsRead = true;
        break;
      case eValues:
        ColladaAppendIntList(text.c_str(), text.size(), integers);
        target->valuesRead = true;
        break;
      case eIgnored:
        break;
    }
    depth = 0;
    anchor = nullptr;
    target = nullptr;
    text.clear();
    takenText.reset();
  }

  static void StartElement(void* pContext, const xmlChar* pName, const xmlChar* pPrefix, const xmlChar* pUri,
                           int pNamespaceCount, const xmlChar** pNamespaces, int pAttributeCount,
                           int pDefaultedCount, const xmlChar** pAttributes) {
    ColladaDocumentParser& lParser = Of(pContext);
    lParser.suppress = false;
    // A "float_array" whose text the input took: the text arrives here, as
    // one text event right after the element's start.
    std::unique_ptr<char[]> lTaken;
    size_t lTakenLength = 0;
    bool lWasTaken = false;
    const NameClass lKind = lParser.Classify(pName);
    if (lParser.taken && !pPrefix && lKind == eFloatArray) {
      const uint64_t lOrdinal = lParser.listOrdinal++;
      if (!lParser.taken->empty() && lParser.taken->front().ordinal == lOrdinal) {
        lTaken = std::move(lParser.taken->front().text);
        lTakenLength = lParser.taken->front().length;
        lParser.taken->pop_front();
        lWasTaken = true;
      }
    }
    Start(pContext, lKind, pName, pPrefix, pUri, pNamespaceCount, pNamespaces, pAttributeCount, pDefaultedCount,
          pAttributes);
    if (!lWasTaken) return;
    if (lParser.InList(pContext) && lParser.kind == eReals && lParser.text.empty()) {
      // The list's own text: read where it is.
      lParser.takenText = std::move(lTaken);
      lParser.takenLength = lTakenLength;
    } else if (lTakenLength > 0) {
      Characters(pContext, reinterpret_cast<const xmlChar*>(lTaken.get()), static_cast<int>(lTakenLength));
    }
    lParser.suppress = true;
  }

  // The element events with the class of the element's name, pKind.
  static void Start(void* pContext, NameClass pKind, const xmlChar* pName, const xmlChar* pPrefix,
                    const xmlChar* pUri, int pNamespaceCount, const xmlChar** pNamespaces, int pAttributeCount,
                    int pDefaultedCount, const xmlChar** pAttributes) {
    ColladaDocumentParser& lParser = Of(pContext);
    auto* lContext = static_cast<xmlParserCtxtPtr>(pContext);
    if (lParser.InList(pContext)) {
      // An element inside a list: only its text counts.
      ++lParser.depth;
      return;
    }
    xmlNode* lParent = lContext->node;
    const NameClass lKind = pKind;
    // The class of a structural parent's name (every use below has one).
    const NameClass lParentKind =
        lParser.depth == 0 && Structural(lParent) ? lParser.Classify(lParent->name) : eOtherName;
    if (lParentKind == eAccessor) {
      // An accessor's params: nothing reads them.
      lParser.Begin(eIgnored, lParent, nullptr);
      return;
    }
    // A parent with numbers (a primitive or a "vertex_weights" in a
    // structural chain): its lists never become elements.
    auto* lNumbers = static_cast<ColladaNumbers*>(
        lParser.depth == 0 && lParent && lParent->_private != &kColladaStructural ? lParent->_private : nullptr);
    if (lNumbers && lKind >= eListP && lKind <= eListV && !lParser.open.empty() &&
        lParser.open.back().numbers == lNumbers) {
      const bool lWeights = lParentKind == eVertexWeights;
      if (lKind == eListP && !lWeights) {
        lParser.Begin(ePart, lParent, lNumbers);
        return;
      }
      if (lKind == eListVCount && (lWeights || NameIs(lParent->name, "polylist"))) {
        lParser.Begin(lNumbers->countsRead ? eIgnored : eCounts, lParent, lNumbers);
        return;
      }
      if (lKind == eListV && lWeights) {
        lParser.Begin(lNumbers->valuesRead ? eIgnored : eValues, lParent, lNumbers);
        return;
      }
    }
    lParser.original.startElementNs(pContext, pName, pPrefix, pUri, pNamespaceCount, pNamespaces, pAttributeCount,
                                    pDefaultedCount, pAttributes);
    xmlNode* lElement = lContext->node;
    if (lParser.depth > 0 || !lElement || lElement == lParent) return;
    // The root, or a child of a structural element.
    if (lParent ? !Structural(lParent) : lElement->parent != reinterpret_cast<xmlNode*>(lContext->myDoc)) return;
    switch (lKind) {
      case eStructural:
      case eSource:
      case eAccessor:
        lElement->_private = const_cast<char*>(&kColladaStructural);
        break;
      case ePrimitive:
      case eVertexWeights:
        if (ColladaNumbers* lOwn = lParser.document->NewNumbers()) {
          lElement->_private = lOwn;
          lParser.open.push_back({lOwn, lParser.integers.size(), lParser.parts.size()});
        }
        break;
      case eFloatArray:
        if (lParent && lParentKind == eSource) {
          if (ColladaNumbers* lReals = lParser.document->NewNumbers()) {
            lElement->_private = lReals;
            lParser.Begin(eReals, lElement, lReals);
          }
        }
        break;
      case eHoles:
        if (lNumbers && lParentKind == ePrimitive && !lParser.open.empty() &&
            lParser.open.back().numbers == lNumbers) {
          lParser.parts.push_back({0, 0, lElement});
        }
        break;
      default:
        break;
    }
  }

  static void EndElement(void* pContext, const xmlChar* pName, const xmlChar* pPrefix, const xmlChar* pUri) {
    ColladaDocumentParser& lParser = Of(pContext);
    lParser.suppress = false;
    if (lParser.InList(pContext)) {
      if (--lParser.depth > 0) return;
      const bool lOwnElement = lParser.kind == eReals;
      lParser.Finish();
      if (!lOwnElement) return;
    } else if (lParser.depth == 0) {
      // A primitive or "vertex_weights" complete: its numbers and parts are
      // stored at their size.
      const xmlNode* lNode = static_cast<xmlParserCtxtPtr>(pContext)->node;
      const ColladaNumbers* lNumbers = ColladaGetNumbers(lNode);
      if (lNumbers && !lParser.open.empty() && lParser.open.back().numbers == lNumbers) {
        const Open lOpen = lParser.open.back();
        lParser.open.pop_back();
        lOpen.numbers->integers.assign(lParser.integers.begin() + static_cast<std::ptrdiff_t>(lOpen.firstInteger),
                                       lParser.integers.end());
        lOpen.numbers->parts.assign(lParser.parts.begin() + static_cast<std::ptrdiff_t>(lOpen.firstPart),
                                    lParser.parts.end());
        lParser.integers.resize(lOpen.firstInteger);
        lParser.parts.resize(lOpen.firstPart);
      }
    }
    lParser.original.endElementNs(pContext, pName, pPrefix, pUri);
  }

  static void Characters(void* pContext, const xmlChar* pText, int pLength) {
    ColladaDocumentParser& lParser = Of(pContext);
    // The line breaks that stand for a taken text, which came first.
    if (lParser.suppress) return;
    if (lParser.InList(pContext)) {
      if (lParser.kind != eIgnored) lParser.text.append(reinterpret_cast<const char*>(pText), static_cast<size_t>(pLength));
      return;
    }
    // Text in a structural element that nothing reads: the blanks between
    // its elements, and all text between a primitive's lists.
    const xmlNode* lNode = static_cast<xmlParserCtxtPtr>(pContext)->node;
    if (lParser.depth == 0 && Structural(lNode) &&
        (lNode->_private != &kColladaStructural || IsBlankText(pText, pLength))) {
      return;
    }
    lParser.original.characters(pContext, pText, pLength);
  }

  static void CData(void* pContext, const xmlChar* pText, int pLength) {
    ColladaDocumentParser& lParser = Of(pContext);
    if (lParser.InList(pContext)) {
      Characters(pContext, pText, pLength);
      return;
    }
    if (lParser.original.cdataBlock) lParser.original.cdataBlock(pContext, pText, pLength);
  }

  // An entity used in a list: its content's text, as the content of an
  // entity reference in the tree would give it.
  static void Reference(void* pContext, const xmlChar* pName) {
    ColladaDocumentParser& lParser = Of(pContext);
    if (!lParser.InList(pContext)) {
      if (lParser.original.reference) lParser.original.reference(pContext, pName);
      return;
    }
    if (lParser.kind == eIgnored) return;
    const xmlEntity* lEntity = xmlGetDocEntity(static_cast<xmlParserCtxtPtr>(pContext)->myDoc, pName);
    for (xmlNode* lChild = lEntity ? lEntity->children : nullptr; lChild; lChild = lChild->next) {
      if (xmlChar* lText = xmlNodeGetContent(lChild)) {
        lParser.text += reinterpret_cast<const char*>(lText);
        xmlFree(lText);
      }
    }
  }

  static void Comment(void* pContext, const xmlChar* pText) {
    ColladaDocumentParser& lParser = Of(pContext);
    if (lParser.InList(pContext)) return;
    if (lParser.original.comment) lParser.original.comment(pContext, pText);
  }

  static void Instruction(void* pContext, const xmlChar* pTarget, const xmlChar* pData) {
    ColladaDocumentParser& lParser = Of(pContext);
    if (lParser.InList(pContext)) return;
    if (lParser.original.processingInstruction) lParser.original.processingInstruction(pContext, pTarget, pData);
  }
};

ColladaDocument::ColladaDocument() { ColladaInitXml(); }

ColladaNumbers* ColladaDocument::NewNumbers() {
  ColladaNumbers* lNumbers = new (std::nothrow) ColladaNumbers();
  if (!lNumbers) return nullptr;
  mNumbers.emplace_back(lNumbers);
  return lNumbers;
}

bool ColladaDocument::Read(const char* pFileName) {
  // The one open of a file for reading: never a FIFO, never waited on.
  int lError = 0;
  std::FILE* lStream = OpenFileForReading(pFileName, lError);
  const bool lRead = lStream ? Read(lStream, pFileName) : false;
  if (lStream) {
    std::fclose(lStream);
  } else {
    Clear();
    mErrorLine = 0;
    mErrorText.clear();
    mOpenError = lError;
  }
  return lRead;
}

bool ColladaDocument::Read(std::FILE* pStream, const char* pFileName) {
  Clear();
  mErrorLine = 0;
  mErrorText.clear();
  mOpenError = 0;
  // A descriptor of its own on the caller's file, which the input owns.
  const int lOwn = pStream ? dup(fileno(pStream)) : -1;
  std::FILE* lOwnStream = lOwn >= 0 ? fdopen(lOwn, "rb") : nullptr;
  if (!lOwnStream) {
    mOpenError = pStream ? (errno ? errno : EMFILE) : ENOENT;
    if (lOwn >= 0) close(lOwn);
    return false;
  }
  ColladaFileInput lInput;
  const ColladaFileInput::Opened lOpened = lInput.Open(lOwnStream);
  if (lOpened == ColladaFileInput::Opened::eFailed) {
    mOpenError = EIO;
    return false;
  }
  xmlParserCtxtPtr lContext = xmlNewParserCtxt();
  if (!lContext || !lContext->sax) {
    if (lContext) xmlFreeParserCtxt(lContext);
    return false;
  }
  ColladaDocumentParser lParser;
  lParser.document = this;
  lParser.original = *lContext->sax;
  xmlSAXHandler* lHandler = lContext->sax;
  lHandler->startElementNs = ColladaDocumentParser::StartElement;
  lHandler->endElementNs = ColladaDocumentParser::EndElement;
  lHandler->characters = ColladaDocumentParser::Characters;
  // Blanks are kept: libxml2 hands them to the same handler as other text.
  lHandler->ignorableWhitespace = ColladaDocumentParser::Characters;
  lHandler->cdataBlock = ColladaDocumentParser::CData;
  lHandler->reference = ColladaDocumentParser::Reference;
  lHandler->comment = ColladaDocumentParser::Comment;
  lHandler->processingInstruction = ColladaDocumentParser::Instruction;
  lContext->_private = &lParser;
  // The options hold from the opening of the file on (a file that cannot be
  // opened prints nothing either). Short texts (most attribute values) are
  // kept inside their nodes rather than in blocks of their own: the tree is
  // only read, and freed, never changed.
  const int lOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
  xmlCtxtUseOptions(lContext, lOptions);
  // A file that does not start as a compressed one is read through
  // ColladaFileInput; a compressed one, which libxml2 unpacks as it reads
  // files itself, by the name of the descriptor held, which opens that
  // very file again (never what its own name may lead to now), the
  // document then taking the file's own name.
  if (lOpened == ColladaFileInput::Opened::eRead) {
    lParser.taken = &lInput.Taken();
    mDocument = xmlCtxtReadIO(lContext, ColladaFileInput::Read, ColladaFileInput::Close, &lInput, pFileName,
                              nullptr, lOptions);
  } else {
    mDocument = xmlCtxtReadFile(lContext, lInput.DescriptorName().c_str(), nullptr, lOptions);
    if (mDocument && pFileName) {
      if (mDocument->URL) xmlFree(const_cast<xmlChar*>(mDocument->URL));
      mDocument->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(pFileName));
    }
  }
  // The parse's own error record, not libxml2's record of the thread.
  if (const xmlError* lError = xmlCtxtGetLastError(lContext)) {
    mErrorLine = lError->line;
    mErrorText = lError->message ? lError->message : "";
  }
  xmlFreeParserCtxt(lContext);
  if (!mDocument) {
    // libxml2 freed the tree: the numbers' elements are gone.
    mNumbers.clear();
    return false;
  }
  return true;
}

xmlNode* ColladaDocument::GetRoot() const { return mDocument ? xmlDocGetRootElement(mDocument) : nullptr; }

void ColladaDocument::Release(xmlNode* pElement) {
  if (!pElement) return;
  std::vector<xmlNode*> lPending{pElement};
  while (!lPending.empty()) {
    xmlNode* lNode = lPending.back();
    lPending.pop_back();
    if (lNode->type != XML_ELEMENT_NODE) continue;
    if (auto* lNumbers = const_cast<ColladaNumbers*>(ColladaGetNumbers(lNode))) lNumbers->Release();
    lNode->_private = nullptr;
    for (xmlNode* lChild = lNode->children; lChild; lChild = lChild->next) lPending.push_back(lChild);
  }
  xmlUnlinkNode(pElement);
  xmlFreeNode(pElement);
}

void ColladaDocument::Clear() {
  if (mDocument) xmlFreeDoc(mDocument);
  mDocument = nullptr;
  mNumbers.clear();
}

}  // namespace zevude_2006_11_1
