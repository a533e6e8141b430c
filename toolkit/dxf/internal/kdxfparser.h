#ifndef ZEVUDE_DXF_INTERNAL_KDXFPARSER_H
#define ZEVUDE_DXF_INTERNAL_KDXFPARSER_H

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/kasciitext.h"
#include "core/base/knumbertextparse.h"
#include "dxf/internal/kdxfmeshdata.h"
#include "dxf/kfbxreaderdxf.h"
#include "io/files/ktextscan.h"

namespace zevude_2006_11_1 {

class KFbxMesh;
class KFbxNode;
class KFbxScene;

// Walks the group pairs of a DXF text held in memory: a code line and a
// value line each, the value being the first word of its line.
class KDxfCursor {
 public:
  // The code of a code line that holds no number.
  static const int kNoCode = -0x7fffffff;

  explicit KDxfCursor(std::string_view pText) : mText(pText) {}

  // Reads the next pair; false when the text ends before its value line.
  // Inline: every group of the drawing goes through it.
  bool Next(int& pCode, std::string_view& pValue);
  size_t Tell() const { return mPosition; }
  // The bytes of the text after the cursor.
  size_t Left() const { return mText.size() - mPosition; }
  void Seek(size_t pPosition) { mPosition = pPosition < mText.size() ? pPosition : mText.size(); }
  // The end of the text, which every value lies in.
  const char* End() const { return mText.data() + mText.size(); }

 private:
  std::string_view mText;
  size_t mPosition = 0;
};

// A line feed or carriage return.
inline bool IsLineEndChar(char pChar) { return pChar == '\n' || pChar == '\r'; }

inline bool KDxfCursor::Next(int& pCode, std::string_view& pValue) {
  const char* const lText = mText.data();
  const char* const lEnd = lText + mText.size();
  const char* lAt = lText + mPosition;
  if (lAt >= lEnd) return false;

  // The code line. Nearly every one is blanks and a few digits: those are
  // read here, any other as "%d" reads it.
  const char* const lCodeLine = lAt;
  while (lAt < lEnd && *lAt == ' ') ++lAt;
  const char* const lDigits = lAt;
  while (lAt < lEnd && static_cast<unsigned char>(*lAt - '0') < 10) ++lAt;
  if (lAt > lDigits && lAt - lDigits <= 9 && (lAt == lEnd || IsLineEndChar(*lAt))) {
    int lCode = 0;
    for (const char* lDigit = lDigits; lDigit < lAt; ++lDigit) lCode = lCode * 10 + (*lDigit - '0');
    pCode = lCode;
  } else {
    lAt = FindLineEnd(lAt, lEnd);
    std::string_view lLine(lCodeLine, static_cast<size_t>(lAt - lCodeLine));
    pCode = kNoCode;
    ScanInt(lLine, pCode);
  }
  lAt = PassLineEnd(lAt, lEnd);
  mPosition = static_cast<size_t>(lAt - lText);
  if (lAt >= lEnd) return false;

  // The value line: its first word.
  while (lAt < lEnd && IsSpace(*lAt) && !IsLineEndChar(*lAt)) ++lAt;
  const char* const lWord = lAt;
  lAt = FindSpace(lAt, lEnd);
  pValue = std::string_view(lWord, static_cast<size_t>(lAt - lWord));
  if (lAt < lEnd && !IsLineEndChar(*lAt)) lAt = FindLineEnd(lAt, lEnd);
  mPosition = static_cast<size_t>(PassLineEnd(lAt, lEnd) - lText);
  return true;
}

// The placement of a block reference: insertion point, scale factors and
// rotation angle (degrees) in DXF axes.
struct KDxfInsertTransform {
  double x = 0.0, y = 0.0, z = 0.0;
  double sx = 1.0, sy = 1.0, sz = 1.0;
  double angle = 0.0;
};

// One read of a DXF file into a scene.
class KFbxReaderDxf::Parser {
 public:
  Parser(KFbxReaderDxf& pReader, std::string_view pText, bool pWeld, int pDerivation);

  // The sections up to "EOF" or the end of the ENTITIES section; false when
  // the text ends before. Objects derived by layer are gathered only: their
  // nodes come with BuildLayerNodes, which needs no text.
  bool Read(KFbxNode* pParent);
  // The nodes of the layers gathered by Read, in layer-name order, under
  // pParent; the gathered geometry is freed layer by layer.
  void BuildLayerNodes(KFbxNode* pParent);
  // One message line per type of entity that Read passed over (LINE, ARC,
  // TEXT ...), in the order the types were first met: "<count> <type>
  // entities not read: only POLYLINE, 3DFACE and INSERT entities are".
  // Entities of a block count once, however often the block is inserted.
  void ReportSkippedEntities(KString& pMessage) const;

 private:
  bool ReadLayerTable();
  bool ReadEntities(KFbxNode* pParent);
  bool ReadEntitiesByEntity(KFbxNode* pParent);
  bool ReadEntitiesByLayer(KFbxNode* pParent);
  // Reads entities up to ENDSEC or ENDBLK into one node named pName placed
  // under pParent with pTransform; pPlaced tells whether the node was kept.
  // The entities passed over are counted with pCountSkipped.
  bool ReadBlockEntities(KFbxNode* pParent, const char* pName,
                         const KDxfInsertTransform& pTransform, bool pTopLevel,
                         bool pCountSkipped, bool& pPlaced);
  // Reads an INSERT and, when its block is found and may be entered, a node
  // of the block's contents under pParent (pPlaced then true).
  bool ReadInsert(KFbxNode* pParent, bool& pPlaced);
  // Reads a POLYLINE with its VERTEX records into pData; pHadVertex tells
  // whether a VERTEX record followed it.
  bool ReadPolyline(KDxfMeshData& pData, bool& pHadVertex);
  // Reads a 3DFACE into pData (corners welded when pData welds).
  bool Read3DFace(KDxfMeshData& pData);

  // Calls pOnGroup(code, value) for each pair up to the next code 0 and
  // leaves the cursor on that pair; false at the end of the text.
  template <typename OnGroup>
  bool ReadEntityGroups(OnGroup pOnGroup);
  // Counts an entity of type pType passed over (SEQEND, which ends a
  // sequence, is none), when pCount.
  void NoteSkipped(std::string_view pType, bool pCount);
  // The colour of an entity: its own when above 0 or below 0 but 256 ("by
  // layer"), else the magnitude of its layer's colour (0 for a layer missing
  // from the table).
  int ResolveColor(int pColor, std::string_view pLayer) const;
  int LayerColor(std::string_view pLayer) const;
  // The number of the value pValue as ScanInt, respectively ScanDouble,
  // reads it; pOut unchanged when there is none.
  void ScanIntValue(std::string_view pValue, int& pOut) const;
  void ScanDoubleValue(std::string_view pValue, double& pOut) const;
  // The position just after the name group of block pName; 0 when the
  // drawing has no such block.
  size_t FindBlock(std::string_view pName);
  void IndexBlocks();

  // The mesh of pData; null when it has no vertex. Vertices without face
  // records give a mesh of control points only.
  KFbxMesh* BuildPolyfaceMesh(const KDxfMeshData& pData);
  // A node named pName (made unique) holding pMesh, under pParent.
  KFbxNode* AddMeshNode(KFbxNode* pParent, const char* pName, KFbxMesh* pMesh);
  // pName with its "\U+" escapes decoded, made unique among the read
  // nodes' names.
  KString UniqueName(const char* pName);

  KFbxReaderDxf& mReader;
  KDxfCursor mCursor;
  bool mWeld;
  int mDerivation;
  std::map<std::string, int, KNoCaseLess> mLayers;
  // Layer name (first spelling) -> its geometry, for objects derived by
  // layer.
  std::map<std::string, KDxfMeshData, KNoCaseLess> mLayerData;
  size_t mBlocksOffset = 0;
  bool mBlocksIndexed = false;
  std::unordered_map<std::string_view, size_t> mBlocks;
  std::vector<std::string_view> mOpenBlocks;
  int mExpansions = 0;
  // The entity types passed over with their counts, first met first, and
  // the blocks (by the position of their text) whose entities were counted.
  // Past kMaxSkippedTypes types, the others are counted together.
  static constexpr size_t kMaxSkippedTypes = 32;
  std::vector<std::pair<std::string, int>> mSkipped;
  int mSkippedOthers = 0;
  std::unordered_set<size_t> mCountedBlocks;
  size_t mExpansionBudget;
  bool mLimitReported = false;
};

}  // namespace zevude_2006_11_1

#endif
