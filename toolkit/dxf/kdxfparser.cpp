// One read of a DXF drawing: sections, the layer table, entities in the three
// derivation modes, block references and the meshes built from them.
#include "dxf/internal/kdxfparser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/base/knumbertextdecimal.h"
#include "core/model/kzevudemanager.h"
#include "dxf/internal/kdxfmeshdata.h"
#include "dxf/internal/kdxfnames.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {

namespace {

const char kLimitMessage[] =
    "Block references nested too deeply or too often: some were not read\n";

// DXF is Z-up, the scene Y-up.
KgeTVector DxfPoint(double pX, double pY, double pZ) { return KgeTVector(pX, pZ, -pY, 1.0); }

// |pIndex| - 1 when that is below pCount, else -1.
int PolyfaceIndex(int pIndex, int pCount) {
  // DXF marks a hidden edge by a negative corner index, so only the size counts: -3 with 8
  // vertices gives 2, and 0 gives -1. The value is widened first because the smallest int has no
  // positive counterpart in 32 bits.
  const int64_t lIndex = std::llabs(static_cast<int64_t>(pIndex)) - 1;
  return lIndex >= 0 && lIndex < pCount ? static_cast<int>(lIndex) : -1;
}

}  // namespace

// --- cursor ------------------------------------------------------------------------------------

// --- parser ------------------------------------------------------------------------------------

// Values of the common forms are read where they lie, the text after them
// readable; any other through the general conversion.
void KFbxReaderDxf::Parser::ScanIntValue(std::string_view pValue, int& pOut) const {
  if (!ReadCommonNumber<NumberPrefix>(pValue.data(), pValue.data() + pValue.size(), mCursor.End(), pOut)) {
    ScanInt(pValue, pOut);
  }
}

void KFbxReaderDxf::Parser::ScanDoubleValue(std::string_view pValue, double& pOut) const {
  if (!ReadCommonNumber<NumberPrefix>(pValue.data(), pValue.data() + pValue.size(), mCursor.End(), pOut)) {
    ScanDouble(pValue, pOut);
  }
}

// The allowance for nested block expansions grows with the length of the text: a fixed base plus
// one for each kBytesPerNestedExpansion bytes.
KFbxReaderDxf::Parser::Parser(KFbxReaderDxf& pReader, std::string_view pText, bool pWeld,
                              int pDerivation)
    : mReader(pReader),
      mCursor(pText),
      mWeld(pWeld),
      mDerivation(pDerivation),
      mExpansionBudget(static_cast<size_t>(kNestedExpansionBase) +
                       pText.size() / kBytesPerNestedExpansion) {}

// Hands each group of the current entity to pOnGroup and stops at the next code 0, which starts
// another entity. The cursor must stand behind the entity's type. False means that the text ended
// before a code 0 group came.
template <typename OnGroup>
bool KFbxReaderDxf::Parser::ReadEntityGroups(OnGroup pOnGroup) {
  for (;;) {
    const size_t lStart = mCursor.Tell();
    int lCode;
    std::string_view lValue;
    if (!mCursor.Next(lCode, lValue)) return false;
    if (lCode == 0) {
      // The group is put back so that the caller's own loop reads it as the next entity's type;
      // without this every second entity would be lost.
      mCursor.Seek(lStart);
      return true;
    }
    pOnGroup(lCode, lValue);
  }
}

// Goes through the sections in file order and ends with ENTITIES, whose result it returns. Layer
// colours are therefore known only from a TABLES section that comes before it. A drawing that
// reaches EOF without entities is read successfully; one that just stops is not.
bool KFbxReaderDxf::Parser::Read(KFbxNode* pParent) {
  int lCode;
  std::string_view lValue;
  while (mCursor.Next(lCode, lValue)) {
    if (lValue == "EOF") return true;
    if (lCode != 0 || lValue != "SECTION") continue;
    if (!mCursor.Next(lCode, lValue)) return false;
    if (lValue == "EOF") return true;
    if (lCode != 2) continue;
    if (lValue == "TABLES") {
      if (!ReadLayerTable()) return false;
    } else if (lValue == "BLOCKS") {
      // Only the place is kept here. The section's contents are indexed when the first INSERT
      // looks for a block, and the loop meanwhile passes over them in search of the next SECTION.
      mBlocksOffset = mCursor.Tell();
    } else if (lValue == "ENTITIES") {
      return ReadEntities(pParent);
    }
  }
  return false;
}

// Passes over the whole TABLES section up to ENDSEC, taking entries from the LAYER table alone.
// The other tables are still followed to their ENDTAB, so that their groups are not mistaken for
// layers.
bool KFbxReaderDxf::Parser::ReadLayerTable() {
  int lCode;
  std::string_view lValue;
  while (mCursor.Next(lCode, lValue)) {
    if (lCode != 0) continue;
    if (lValue == "ENDSEC") return true;
    if (lValue != "TABLE") continue;
    if (!mCursor.Next(lCode, lValue)) return false;
    const bool lLayerTable = lCode == 2 && lValue == "LAYER";
    for (;;) {
      if (!mCursor.Next(lCode, lValue)) return false;
      if (lCode != 0) continue;
      if (lValue == "ENDTAB") break;
      if (!lLayerTable || lValue != "LAYER") continue;
      std::string_view lName;
      int lColor = 0;
      bool lRead = ReadEntityGroups([&](int pCode, std::string_view pValue) {
        if (pCode == 2) lName = pValue;
        if (pCode == 62) ScanIntValue(pValue, lColor);
      });
      if (!lRead) return false;
      // emplace leaves an existing entry alone, so the first entry of a repeated layer name
      // counts. The colour keeps its sign, which BuildLayerNodes needs.
      if (!lName.empty()) mLayers.emplace(std::string(lName), lColor);
    }
  }
  return false;
}

// A layer that is not in the table gives 0, which stands for no colour.
int KFbxReaderDxf::Parser::LayerColor(std::string_view pLayer) const {
  auto lFound = mLayers.find(pLayer);
  return lFound == mLayers.end() ? 0 : lFound->second;
}

int KFbxReaderDxf::Parser::ResolveColor(int pColor, std::string_view pLayer) const {
  // 256 is DXF's "by layer", as 0 ("by block") is outside blocks.
  if (pColor != 0 && pColor != 256) return pColor;
  // A layer that is switched off has a negative colour, so an entity with colour 256 on a layer of
  // colour -5 gets 5. The 64-bit value matters for the smallest int, whose size does not fit an
  // int and gives 0.
  const int64_t lColor = std::llabs(static_cast<int64_t>(LayerColor(pLayer)));
  return lColor > 0x7fffffff ? 0 : static_cast<int>(lColor);
}

// The derivation modes differ in when nodes appear. Mode 0 gathers meshes in mLayerData, and
// BuildLayerNodes must be called afterwards to make their nodes; modes 1 and 2 add nodes to
// pParent while reading. Mode 2 treats the section as one block with a default transform.
bool KFbxReaderDxf::Parser::ReadEntities(KFbxNode* pParent) {
  switch (mDerivation) {
    case 0:
      return ReadEntitiesByLayer(pParent);
    case 1:
      return ReadEntitiesByEntity(pParent);
    case 2: {
      bool lPlaced = false;
      return ReadBlockEntities(pParent, "ENTITIES", KDxfInsertTransform(), true, true, lPlaced);
    }
    default:
      return false;
  }
}

// The name is decoded before Rename, so that names are compared in their final form. mNodeNames
// belongs to the reader and serves layers, entities and blocks alike.
KString KFbxReaderDxf::Parser::UniqueName(const char* pName) {
  // Characters outside ASCII come as the drawing's "\U+" escapes.
  KObjectName lName(DecodeDxfEscapes(pName).c_str());
  mReader.mNodeNames.Rename(lName);
  return KString(lName.GetCurrentName());
}

// Takes over pMesh: it ends up on the new node or is destroyed when no node can be made, so the
// caller must not use it after a null result.
KFbxNode* KFbxReaderDxf::Parser::AddMeshNode(KFbxNode* pParent, const char* pName,
                                             KFbxMesh* pMesh) {
  KFbxNode* lNode = KFbxNode::Create(&mReader.mManager, UniqueName(pName).Buffer());
  if (!lNode) {
    pMesh->Destroy();
    return nullptr;
  }
  lNode->SetNodeAttribute(pMesh);
  pParent->AddChild(lNode);
  return lNode;
}

// Gives each POLYLINE or 3DFACE a mesh and node of its own. The mesh data is new for every entity,
// so vertices are not shared between entities. An INSERT adds its nodes under the same parent.
bool KFbxReaderDxf::Parser::ReadEntitiesByEntity(KFbxNode* pParent) {
  int lCode;
  std::string_view lValue;
  while (mCursor.Next(lCode, lValue)) {
    if (lCode != 0) continue;
    if (lValue == "ENDSEC" || lValue == "ENDBLK") return true;
    if (lValue == "POLYLINE" || lValue == "3DFACE") {
      const bool lPolyline = lValue == "POLYLINE";
      KDxfMeshData lData;
      bool lHadVertex = false;
      // False means that the text ended inside the entity. It gets no node, but those added before
      // it stay under pParent.
      if (!(lPolyline ? ReadPolyline(lData, lHadVertex) : Read3DFace(lData))) return false;
      // The name is taken even when the entity gives no mesh.
      const KString lName = UniqueName(lPolyline ? "POLYLINE" : "3DFACE");
      KFbxMesh* lMesh = BuildPolyfaceMesh(lData);
      if (!lMesh) continue;
      KFbxNode* lNode = KFbxNode::Create(&mReader.mManager, lName.Buffer());
      if (!lNode) {
        lMesh->Destroy();
        continue;
      }
      lNode->SetNodeAttribute(lMesh);
      pParent->AddChild(lNode);
    } else if (lValue == "INSERT") {
      bool lPlaced = false;
      if (!ReadInsert(pParent, lPlaced)) return false;
    } else {
      NoteSkipped(lValue, true);
    }
  }
  return false;
}

// Gathers the faces of each layer in one KDxfMeshData, however the layers alternate in the file.
// Inserted blocks do not join this data: ReadInsert puts their nodes under pParent at once.
bool KFbxReaderDxf::Parser::ReadEntitiesByLayer(KFbxNode* pParent) {
  int lCode;
  std::string_view lValue;
  while (mCursor.Next(lCode, lValue)) {
    if (lCode != 0) continue;
    if (lValue == "ENDSEC" || lValue == "ENDBLK") {
      return true;
    } else if (lValue == "POLYLINE" || lValue == "3DFACE") {
      // The layer is known only once the entity's groups are read: read
      // them twice, first for the layer.
      const size_t lStart = mCursor.Tell();
      std::string_view lLayer;
      if (!ReadEntityGroups([&](int pCode, std::string_view pValue) {
            if (pCode == 8) lLayer = pValue;
          })) {
        return false;
      }
      // Back to the entity's first group, since ReadPolyline and Read3DFace expect the cursor just
      // behind the type.
      mCursor.Seek(lStart);
      // Looked up before a string is made, so the name is copied only for a layer met for the
      // first time. Entities without a layer group share the entry of the empty name.
      auto lEntry = mLayerData.find(lLayer);
      if (lEntry == mLayerData.end())
        lEntry = mLayerData.emplace(std::string(lLayer), KDxfMeshData(mWeld)).first;
      bool lHadVertex = false;
      if (!(lValue == "POLYLINE" ? ReadPolyline(lEntry->second, lHadVertex)
                                 : Read3DFace(lEntry->second))) {
        return false;
      }
    } else if (lValue == "INSERT") {
      bool lPlaced = false;
      if (!ReadInsert(pParent, lPlaced)) return false;
    } else {
      NoteSkipped(lValue, true);
    }
  }
  return false;
}

// Counts entities by type for ReportSkippedEntities. SEQEND is left out because it only closes a
// polyline's vertices. Once kMaxSkippedTypes types are listed, further types go into one common
// count, which bounds both the list and the search through it.
void KFbxReaderDxf::Parser::NoteSkipped(std::string_view pType, bool pCount) {
  if (!pCount || pType == "SEQEND") return;
  for (auto& lSkipped : mSkipped) {
    if (lSkipped.first == pType) {
      ++lSkipped.second;
      return;
    }
  }
  if (mSkipped.size() < kMaxSkippedTypes) {
    mSkipped.emplace_back(std::string(pType), 1);
  } else {
    ++mSkippedOthers;
  }
}

// Adds one line for each listed type, in the order the types were first met, and one for the
// common count.
void KFbxReaderDxf::Parser::ReportSkippedEntities(KString& pMessage) const {
  for (const auto& lSkipped : mSkipped) {
    pMessage += lSkipped.second;
    pMessage += " ";
    pMessage += lSkipped.first.c_str();
    pMessage += lSkipped.second == 1 ? " entity" : " entities";
    pMessage += " not read: only POLYLINE, 3DFACE and INSERT entities are\n";
  }
  if (mSkippedOthers > 0) {
    pMessage += mSkippedOthers;
    pMessage += " entities of other types not read: only POLYLINE, 3DFACE and INSERT entities are\n";
  }
}

// Turns what ReadEntitiesByLayer gathered into one node for each layer that has vertices, and
// leaves mLayerData empty.
void KFbxReaderDxf::Parser::BuildLayerNodes(KFbxNode* pParent) {
  while (!mLayerData.empty()) {
    auto lLayer = mLayerData.begin();
    KFbxMesh* lMesh = BuildPolyfaceMesh(lLayer->second);
    if (lMesh) {
      KFbxNode* lNode = AddMeshNode(pParent, lLayer->first.c_str(), lMesh);
      // The negative colour of a switched-off layer hides the node; its mesh is built all the
      // same.
      if (lNode && LayerColor(lLayer->first) < 0) lNode->SetVisibility(false);
    }
    // Erased only after its name has served for the node. Going layer by layer frees each one's
    // data before the next mesh is built.
    mLayerData.erase(lLayer);
  }
}

// Reads entities up to ENDBLK or ENDSEC into one mesh on a node of its own. The node is made first
// so that nested blocks have a parent to hang from, but it joins pParent only at the end, when it
// has a mesh or children. pPlaced tells whether it did; true with pPlaced false means that there
// was nothing to place.
bool KFbxReaderDxf::Parser::ReadBlockEntities(KFbxNode* pParent, const char* pName,
                                              const KDxfInsertTransform& pTransform, bool pTopLevel,
                                              bool pCountSkipped, bool& pPlaced) {
  pPlaced = false;
  KFbxNode* lNode = KFbxNode::Create(&mReader.mManager, pName);
  if (!lNode) return false;
  KDxfMeshData lData(mWeld);
  bool lGeometry = false;
  bool lChildren = false;
  int lCode;
  std::string_view lValue;
  for (;;) {
    if (!mCursor.Next(lCode, lValue)) {
      // With the nodes of the blocks it inserted.
      lNode->Destroy(true);
      return false;
    }
    if (lCode != 0) continue;
    if (lValue == "ENDSEC" || lValue == "ENDBLK") break;
    bool lRead = true;
    if (lValue == "POLYLINE") {
      bool lHadVertex = false;
      lRead = ReadPolyline(lData, lHadVertex);
      lGeometry = true;
    } else if (lValue == "3DFACE") {
      lRead = Read3DFace(lData);
      lGeometry = true;
    } else if (lValue == "INSERT") {
      bool lInserted = false;
      // At the top level an inserted block becomes a sibling of this node, not its child. It then
      // must not count in lChildren, or an empty node would be kept for it.
      lRead = ReadInsert(pTopLevel ? pParent : lNode, lInserted);
      if (!pTopLevel && lInserted) lChildren = true;
    } else {
      NoteSkipped(lValue, pCountSkipped);
    }
    if (!lRead) {
      lNode->Destroy(true);
      return false;
    }
  }
  KFbxMesh* lMesh = lGeometry ? BuildPolyfaceMesh(lData) : nullptr;
  if (lMesh) {
    lNode->SetNodeAttribute(lMesh);
  } else if (!lChildren) {
    // Nothing hangs from the node here, so it goes alone, and pPlaced stays false.
    lNode->Destroy();
    return true;
  }
  if (pTransform.sx != 1.0 || pTransform.sy != 1.0 || pTransform.sz != 1.0) {
    // Y and Z change places as in DxfPoint, since DXF's Z is the scene's Y. The sign that DxfPoint
    // turns has no bearing on a scale factor.
    lNode->SetLclScaling(fbxDouble3(pTransform.sx, pTransform.sz, pTransform.sy));
  }
  // The reference's angle turns about DXF's Z axis, which is Y in the scene.
  if (pTransform.angle != 0.0) lNode->SetLclRotation(fbxDouble3(0.0, pTransform.angle, 0.0));
  if (pTransform.x != 0.0 || pTransform.y != 0.0 || pTransform.z != 0.0) {
    // The same mapping as DxfPoint: an insertion point of (1, 2, 3) becomes (1, 3, -2).
    lNode->SetLclTranslation(fbxDouble3(pTransform.x, pTransform.z, -pTransform.y));
  }
  pParent->AddChild(lNode);
  pPlaced = true;
  return true;
}

// Reads the reference's own groups, then sends the cursor into the block's definition and brings
// it back. An unnamed, unknown, recursive or over-limit reference places nothing and still returns
// true, so reading goes on; false is left for a text that ends within the reference's groups.
bool KFbxReaderDxf::Parser::ReadInsert(KFbxNode* pParent, bool& pPlaced) {
  pPlaced = false;
  std::string_view lName;
  KDxfInsertTransform lTransform;
  bool lRead = ReadEntityGroups([&](int pCode, std::string_view pValue) {
    switch (pCode) {
      case 2:
        lName = pValue;
        break;
      case 10:
        ScanDoubleValue(pValue, lTransform.x);
        break;
      case 20:
        ScanDoubleValue(pValue, lTransform.y);
        break;
      case 30:
        ScanDoubleValue(pValue, lTransform.z);
        break;
      case 41:
        ScanDoubleValue(pValue, lTransform.sx);
        break;
      case 42:
        ScanDoubleValue(pValue, lTransform.sy);
        break;
      case 43:
        ScanDoubleValue(pValue, lTransform.sz);
        break;
      case 50:
        ScanDoubleValue(pValue, lTransform.angle);
        break;
      default:
        break;
    }
  });
  if (!lRead) return false;
  // The place to go on from. Every path that moves the cursor after this must return here, or the
  // caller would continue inside the BLOCKS section.
  const size_t lEnd = mCursor.Tell();
  if (lName.empty()) return true;

  // A block being read is not entered again (it would never end), and the
  // nesting is bounded in depth and in expansions.
  for (std::string_view lOpen : mOpenBlocks) {
    if (lOpen == lName) return true;
  }
  // Only references inside blocks use up the budget. One in the entities section costs its own
  // text, while nested ones multiply: ten references in each of five nested levels already make
  // 100000 expansions.
  const bool lNested = !mOpenBlocks.empty();
  if (static_cast<int>(mOpenBlocks.size()) >= kMaxBlockDepth ||
      (lNested && static_cast<size_t>(mExpansions) >= mExpansionBudget)) {
    // The message is added once for each parser, however many references are refused.
    if (!mLimitReported) mReader.mMessage += kLimitMessage;
    mLimitReported = true;
    return true;
  }
  const size_t lBlock = FindBlock(lName);
  // 0 can mean "not found" because a block's offset lies behind its name group and so is never 0.
  if (lBlock == 0) {
    mCursor.Seek(lEnd);
    return true;
  }
  if (lNested) ++mExpansions;
  mCursor.Seek(lBlock);
  double lBase[3] = {0.0, 0.0, 0.0};
  if (ReadEntityGroups([&](int pCode, std::string_view pValue) {
        if (pCode == 10) ScanDoubleValue(pValue, lBase[0]);
        if (pCode == 20) ScanDoubleValue(pValue, lBase[1]);
        if (pCode == 30) ScanDoubleValue(pValue, lBase[2]);
      })) {
    lTransform.x += lBase[0];
    lTransform.y += lBase[1];
    lTransform.z += lBase[2];
    // The view into the drawing's text has no terminator of its own, hence the copy.
    const KString lNodeName = UniqueName(std::string(lName).c_str());
    // The open names form the chain from the outermost block to this one. They drive both the
    // recursion test and the depth limit, so each push needs its pop.
    mOpenBlocks.push_back(lName);
    // A block cut short by the end of the file gives what it holds up to
    // there; the entities of the reference's own section go on.
    // What a block passes over counts once, however often it is inserted.
    const bool lFirstExpansion = mCountedBlocks.insert(lBlock).second;
    ReadBlockEntities(pParent, lNodeName.Buffer(), lTransform, false, lFirstExpansion, pPlaced);
    mOpenBlocks.pop_back();
  }
  mCursor.Seek(lEnd);
  return true;
}

// Maps block names to the offsets just behind their name groups, in one pass over the section. The
// flag is set first, so a drawing without blocks is searched once and not again for each
// reference. The cursor ends where it began.
void KFbxReaderDxf::Parser::IndexBlocks() {
  mBlocksIndexed = true;
  const size_t lReturn = mCursor.Tell();
  int lCode;
  std::string_view lValue;
  if (mBlocksOffset == 0) {
    // The BLOCKS section comes after the read position: find it.
    while (mCursor.Next(lCode, lValue)) {
      if (lCode != 0 || lValue != "SECTION") continue;
      if (!mCursor.Next(lCode, lValue)) break;
      if (lCode == 2 && lValue == "BLOCKS") {
        mBlocksOffset = mCursor.Tell();
        break;
      }
    }
  }
  if (mBlocksOffset != 0) {
    mCursor.Seek(mBlocksOffset);
    bool lInBlock = false;
    while (mCursor.Next(lCode, lValue)) {
      if (lValue == "EOF") break;
      if (lCode == 0) {
        if (lValue == "ENDSEC") break;
        // Set anew at every code 0 group, so that only the first code 2 group of a BLOCK record
        // counts as a name. The code 2 group of an INSERT within the block is thus not taken for
        // one.
        lInBlock = lValue == "BLOCK";
      } else if (lCode == 2 && lInBlock) {
        // The first block of a name wins.
        mBlocks.emplace(lValue, mCursor.Tell());
        lInBlock = false;
      }
    }
  }
  mCursor.Seek(lReturn);
}

// Builds the index on first use, so a drawing without references never pays for it. Gives 0 for an
// unknown name.
size_t KFbxReaderDxf::Parser::FindBlock(std::string_view pName) {
  if (!mBlocksIndexed) IndexBlocks();
  auto lFound = mBlocks.find(pName);
  return lFound == mBlocks.end() ? 0 : lFound->second;
}

// Appends one polyline's polyface vertices and faces to pData, which may already hold other
// entities. It ends at the first entity that is no VERTEX and leaves that one, usually SEQEND, for
// the caller to read.
bool KFbxReaderDxf::Parser::ReadPolyline(KDxfMeshData& pData, bool& pHadVertex) {
  pHadVertex = false;
  std::string_view lLayer;
  int lColor = 0;
  // A polyface mesh gives its vertex and face counts.
  int lVertexCount = 0;
  int lFaceCount = 0;
  if (!ReadEntityGroups([&](int pCode, std::string_view pValue) {
        if (pCode == 8) lLayer = pValue;
        if (pCode == 62) ScanIntValue(pValue, lColor);
        if (pCode == 71) ScanIntValue(pValue, lVertexCount);
        if (pCode == 72) ScanIntValue(pValue, lFaceCount);
      })) {
    return false;
  }
  lColor = ResolveColor(lColor, lLayer);
  // Room for them at once, as far as the text left could hold them: each
  // takes a VERTEX record ("0", "VERTEX" and their line ends at least).
  const size_t lMostRecords = mCursor.Left() / 9;
  // A count the text cannot hold reserves nothing, so a false number in a small file asks for no
  // memory: with 900 bytes left there are at most 100 records, and a count of 1000000 becomes 0.
  // The vectors then grow as vertices arrive.
  pData.Reserve(static_cast<size_t>(std::max(lVertexCount, 0)) < lMostRecords ? lVertexCount : 0,
                static_cast<size_t>(std::max(lFaceCount, 0)) < lMostRecords ? lFaceCount : 0);
  // A face record counts corners from 1 within its own polyline, while pData counts across all its
  // entities. With 10 vertices there already, corner 3 is index 2 here and 12 in pData.
  const int lBase = pData.GetVertexCount();
  int lOwnVertices = 0;
  for (;;) {
    const size_t lStart = mCursor.Tell();
    int lCode;
    std::string_view lValue;
    if (!mCursor.Next(lCode, lValue)) return false;
    if (lCode != 0 || lValue != "VERTEX") {
      mCursor.Seek(lStart);
      return true;
    }
    pHadVertex = true;
    double lPoint[3] = {0.0, 0.0, 0.0};
    // Only a vertex (flags 192) uses its position, and the flags may come
    // after it: the position's texts are kept and read once the flags say
    // so (a face record's "0.0" are never read). A coordinate given twice
    // reads its earlier text first, as reading each where it comes would.
    std::string_view lPointText[3];
    int lVertexColor = lColor;
    int lFlags = 0;
    int lIndices[4] = {0, 0, 0, 0};
    if (!ReadEntityGroups([&](int pCode, std::string_view pValue) {
          if (pCode >= 10 && pCode <= 30 && pCode % 10 == 0) {
            // Codes 10, 20 and 30 give axes 0, 1 and 2.
            const int lAxis = pCode / 10 - 1;
            if (lPointText[lAxis].data()) ScanDoubleValue(lPointText[lAxis], lPoint[lAxis]);
            lPointText[lAxis] = pValue;
          }
          if (pCode == 62) ScanIntValue(pValue, lVertexColor);
          if (pCode == 70) ScanIntValue(pValue, lFlags);
          if (pCode >= 71 && pCode <= 74) ScanIntValue(pValue, lIndices[pCode - 71]);
        })) {
      return false;
    }
    // 192 marks a polyface vertex and 128 alone a face record. Vertices with other flags, such as
    // those of a plain 2D polyline, add nothing.
    if (lFlags == 192) {
      for (int lAxis = 0; lAxis < 3; ++lAxis) {
        if (lPointText[lAxis].data()) ScanDoubleValue(lPointText[lAxis], lPoint[lAxis]);
      }
      // AddVertex and not WeldVertex: the face records rely on each vertex taking the next place
      // after lBase. A vertex merged with an earlier one would shift the index of every later one.
      pData.AddVertex(DxfPoint(lPoint[0], lPoint[1], lPoint[2]));
      ++lOwnVertices;
    } else if (lFlags == 128) {
      // lVertexColor began as the polyline's resolved colour, so this matters for a record with a
      // colour group of its own, 256 for example.
      lVertexColor = ResolveColor(lVertexColor, lLayer);
      // A record with fewer than three corners is a point or an edge, not a face.
      if (lIndices[0] == 0 || lIndices[1] == 0 || lIndices[2] == 0) continue;
      const int lCount = lIndices[3] != 0 ? 4 : 3;
      // Corners in reverse order; repeated ones once; indices outside this
      // polyline's vertices drop the face.
      int lCorners[4];
      int lKept = 0;
      bool lValid = true;
      for (int k = lCount - 1; k >= 0; --k) {
        // Checked against the vertices read so far, so a face that comes before its vertices is
        // dropped.
        const int lIndex = PolyfaceIndex(lIndices[k], lOwnVertices);
        if (lIndex < 0) {
          lValid = false;
          break;
        }
        bool lRepeated = false;
        for (int j = 0; j < lKept; ++j) lRepeated = lRepeated || lCorners[j] == lIndex + lBase;
        if (!lRepeated) lCorners[lKept++] = lIndex + lBase;
      }
      // Indices 1, -2, 3, 3 leave the corners 2, 1, 0 (plus lBase), a triangle. Fewer than three
      // distinct corners give no face.
      if (lValid && lKept >= 3) pData.AddFace(lVertexColor, lCorners, lKept);
    }
  }
}

// Adds one face to pData, or nothing when fewer than three corners differ; that too returns true.
// False means that the text ended within the entity.
bool KFbxReaderDxf::Parser::Read3DFace(KDxfMeshData& pData) {
  std::string_view lLayer;
  int lColor = 0;
  double lCorners[4][3] = {};
  if (!ReadEntityGroups([&](int pCode, std::string_view pValue) {
        if (pCode == 8) lLayer = pValue;
        if (pCode == 62) ScanIntValue(pValue, lColor);
        if (pCode >= 10 && pCode <= 33 && pCode % 10 <= 3) {
          // The last digit is the corner and the tens digit the axis: code 23 sets Y of the fourth
          // corner, lCorners[3][1].
          ScanDoubleValue(pValue, lCorners[pCode % 10][pCode / 10 - 1]);
        }
      })) {
    return false;
  }
  lColor = ResolveColor(lColor, lLayer);
  // The distinct corners in order: two equal corners leave a triangle of the
  // other three, whichever two they are; fewer than three give nothing.
  KgeTVector lPoints[4];
  int lCount = 0;
  for (const double* lCorner : lCorners) {
    const KgeTVector lPoint = DxfPoint(lCorner[0], lCorner[1], lCorner[2]);
    bool lRepeated = false;
    for (int j = 0; j < lCount; ++j) lRepeated = lRepeated || lPoints[j] == lPoint;
    if (!lRepeated) lPoints[lCount++] = lPoint;
  }
  if (lCount < 3) return true;
  int lIndices[4];
  // Taken from the last to the first, the same reversal as for polyface records, so both kinds of
  // face wind alike. Where pData welds, a corner near an existing vertex takes that vertex's
  // index.
  for (int k = 0; k < lCount; ++k) lIndices[k] = pData.WeldVertex(lPoints[lCount - 1 - k]);
  pData.AddFace(lColor, lIndices, lCount);
  return true;
}

// Turns the gathered data into a mesh that the caller must attach to a node or destroy. Null means
// that there are no vertices or that no mesh could be made.
KFbxMesh* KFbxReaderDxf::Parser::BuildPolyfaceMesh(const KDxfMeshData& pData) {
  // Vertices without face records still make a mesh: its control points.
  if (pData.GetVertexCount() == 0) return nullptr;
  KFbxMesh* lMesh = KFbxMesh::Create(&mReader.mManager, "");
  if (!lMesh) return nullptr;
  const std::vector<KgeTVector>& lVertices = pData.GetVertices();
  lMesh->InitControlPoints(static_cast<int>(lVertices.size()));
  KgeTVector* lPoints = lMesh->GetControlPoints();
  for (size_t i = 0; i < lVertices.size(); ++i) lPoints[i] = lVertices[i];
  const std::vector<int>& lFaces = pData.GetFaces();
  int lPolygons = 0;
  for (size_t f = 0; f + 2 <= lFaces.size(); f += 2 + static_cast<size_t>(lFaces[f])) ++lPolygons;
  // Each record has two integers before its corners. Two triangles and a quad take 5 + 5 + 6 = 16
  // integers, of which 16 - 6 = 10 are corners.
  lMesh->ReservePolygons(lPolygons, static_cast<int>(lFaces.size()) - 2 * lPolygons);
  if (pData.ColorsUsed()) {
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    if (KTypedArray<int32_t>* lIndices = lMesh->GetMaterialIndices()) lIndices->Reserve(lPolygons);
  }
  // The mesh's material index for each colour. -1 means not asked for yet and -2 that no material
  // could be had, so a failed colour is not tried again for every face.
  int lColorIndex[256];
  for (int& lIndex : lColorIndex) lIndex = -1;
  // A face without a colour has no material (-1): a mesh of such faces
  // alone gets no material element, which would have no mapping.
  for (size_t f = 0; f + 2 <= lFaces.size();) {
    const int lCount = lFaces[f];
    const int lColor = lFaces[f + 1];
    int lMaterial = -1;
    // The range also guards lColorIndex, as a drawing may name any number as a colour.
    if (lColor >= 1 && lColor <= 255) {
      if (lColorIndex[lColor] == -1) {
        KFbxSurfaceLambert* lLambert = mReader.MaterialOfColor(lColor);
        const int lIndex = lLambert ? lMesh->AddMaterial(lLambert) : -1;
        lColorIndex[lColor] = lIndex < 0 ? -2 : lIndex;
      }
      lMaterial = lColorIndex[lColor] >= 0 ? lColorIndex[lColor] : -1;
    }
    lMesh->BeginPolygon(lMaterial);
    for (int k = 0; k < lCount; ++k) lMesh->AddPolygon(lFaces[f + 2 + static_cast<size_t>(k)]);
    f += 2 + static_cast<size_t>(lCount);
  }
  return lMesh;
}

}  // namespace zevude_2006_11_1
