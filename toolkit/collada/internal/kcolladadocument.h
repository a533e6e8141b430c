// The Collada document as the reader holds it: libxml2's tree of the file,
// except that the number lists the reader reads (the float arrays of
// sources, the corner lists of a mesh's primitives, a skin's weight lists)
// are parsed while the file is read, into arrays their elements point at,
// rather than kept as text; a primitive's "p" elements are not made at all.
// Parts of the tree are freed as soon as the reader made their objects.
// Private to the Collada subsystem (it carries libxml2 types).
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADADOCUMENT_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADADOCUMENT_H

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

// The numbers parsed out of an element's lists, the text they replace being
// what ColladaGetContent gives (all descendant text).
struct ColladaNumbers {
  // A "p" child of a primitive: where its numbers start in integers and how
  // many; a "ph" child: its element, which stays in the tree as it is.
  struct Part {
    size_t first;
    size_t count;
    xmlNode* element;
  };
  // A "float_array": its numbers, each a real as ColladaAppendWideRealList
  // reads it (double precision, as the scene keeps its values).
  std::vector<double> reals;
  // A primitive element: the numbers of its "p" children one after another
  // (as ColladaParseInt reads them); a "vertex_weights": those of its first
  // "v".
  std::vector<int32_t> integers;
  // A primitive element: its "p" and "ph" children in document order.
  std::vector<Part> parts;
  // A "polylist" or "vertex_weights": the numbers of its first "vcount".
  std::vector<int32_t> counts;
  bool countsRead = false;
  bool valuesRead = false;

  // Gives the arrays' memory back.
  void Release();
};

// What the parse marks a structural element with (an element in a chain of
// elements from the root whose text the reader never reads): the address
// of this, in its _private.
extern const char kColladaStructural;

// The numbers parsed for pElement; null for an element whose lists stayed
// text (any element of a document libxml2 read by itself).
inline const ColladaNumbers* ColladaGetNumbers(const xmlNode* pElement) {
  if (!pElement || pElement->type != XML_ELEMENT_NODE || pElement->_private == &kColladaStructural) return nullptr;
  return static_cast<const ColladaNumbers*>(pElement->_private);
}

class ColladaDocument {
 public:
  // Sets up libxml2 (ColladaInitXml).
  ColladaDocument();
  ~ColladaDocument() { Clear(); }
  ColladaDocument(const ColladaDocument&) = delete;
  ColladaDocument& operator=(const ColladaDocument&) = delete;

  // Reads the file pFileName with libxml2 (no network access, blanks kept,
  // no messages printed), the lists of elements that stand where the reader
  // reads them parsed on the way; false, with the parse's last error kept
  // (GetErrorLine, GetErrorText) and nothing held, when it cannot be parsed.
  // The file is opened once, through the one open for reading (a regular
  // file only, never waited on: OpenFileForReading), and only that
  // descriptor is read, a compressed document too; one that cannot be
  // opened so fails the read (GetOpenError), never read by its name
  // instead. A document held before is freed first.
  bool Read(const char* pFileName);
  // As Read, from the file the caller holds open for reading as pStream (a
  // regular file, read from its start through a descriptor of its own, so
  // that pStream stays the caller's): what is read is the file checked when
  // pStream was opened, whatever its name pFileName (which the document
  // takes as its own) leads to now.
  bool Read(std::FILE* pStream, const char* pFileName);
  // The line and message of the last error the last Read's parse reported;
  // 0 and empty when it reported none.
  int GetErrorLine() const { return mErrorLine; }
  const std::string& GetErrorText() const { return mErrorText; }
  // The system's error number when the last Read could not open the file
  // (EINVAL for one that is not a regular file: FileErrorText tells it);
  // 0 when it opened.
  int GetOpenError() const { return mOpenError; }
  // The root element; null when no document is held.
  xmlNode* GetRoot() const;
  // Unlinks pElement from the tree and frees it with its descendants and
  // their numbers; nothing for null.
  void Release(xmlNode* pElement);
  // Frees the document and every number array.
  void Clear();

 private:
  friend struct ColladaDocumentParser;
  // A new number record owned by the document.
  ColladaNumbers* NewNumbers();

  xmlDoc* mDocument = nullptr;
  std::vector<std::unique_ptr<ColladaNumbers>> mNumbers;
  int mErrorLine = 0;
  std::string mErrorText;
  int mOpenError = 0;
};

}  // namespace zevude_2006_11_1

#endif
