#ifndef ZEVUDE_DXF_KFBXREADERDXF_H
#define ZEVUDE_DXF_KFBXREADERDXF_H

#include "core/base/kgevector.h"
#include "io/plugins/kfbxfilestream.h"
#include "scene/passes/krenamingstrategy.h"

namespace zevude_2006_11_1 {

class KFbxImporter;
class KFbxSurfaceLambert;

// The reader of ASCII DXF drawings (".dxf"). It reads the layer table, the
// block definitions and the entities: POLYLINE polyface meshes and 3DFACE
// entities become meshes (a polyface without face records a mesh of its
// vertices alone), with one Lambert material per DXF colour index (256,
// "by layer", is the layer's colour; faces without a colour have no
// material, and a mesh of such faces alone no material element),
// and block references (INSERT) become child nodes holding the block's
// contents. Other entities (LINE, ARC, TEXT ...), the HEADER section and the
// other tables are passed over, the entities with one message line per type
// and its count. DXF's Z-up points (x, y, z) become (x, z, -y).
//
// The options (KFbxStreamOptionsDxfReader) choose how entities are grouped
// into nodes ("OBJECT DERIVATION": 0 one node per layer, 1 one node per
// entity, 2 one node for the whole drawing), whether 3DFACE corners that
// meet are welded ("WELD VERTICES") and whether everything hangs under a
// node "Fbx_Root" turned by 90 degrees about X ("REFERENCENODE").
//
// A block that references itself, directly or through others, is not
// entered again; nesting is bounded in depth and in the number of block
// expansions per read (a message line tells when references were passed
// over). The file is read in place (mapped into memory where the system
// allows it, else read whole) and never modified. A file whose text is not
// UTF-8 is read as Latin-1 (converted to UTF-8), with one message line.
class KFbxReaderDxf : public KFbxFileStreamReader {
 public:
  // How deeply block references may nest, and how many references inside
  // blocks one read may expand: a base count plus one per this many bytes of
  // the file (references in the ENTITIES section itself cost file text and
  // are not counted).
  static constexpr int kMaxBlockDepth = 16;
  static constexpr int kNestedExpansionBase = 256;
  static constexpr int kBytesPerNestedExpansion = 64;

  explicit KFbxReaderDxf(KZevUdeManager& pManager);

  // A new KFbxStreamOptionsDxfReader as created (every option false or 0),
  // owned by the caller.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  // Reads the open file into pScene. False with error 3 without an open
  // file, 6 when pOptions is not a KFbxStreamOptionsDxfReader, and 0 ("File
  // is corrupted") when the file ends before its ENTITIES section ends or
  // before an "EOF" group; what was added to the scene before stays.
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;

  // The colour of a DXF colour index (1 to 255) in the first three
  // components of pRgb (0 to 1); pRgb unchanged for other indices.
  static void ColorIndexToRgb(int pColorIndex, KgeTVector& pRgb);

 private:
  class Parser;
  friend class Parser;

  // The material of a colour index (1 to 255): made on first use, named
  // "Material" and the count of materials the reader made so far (across
  // reads), shared by the meshes of one read. Null for other indices or when
  // it cannot be made.
  KFbxSurfaceLambert* MaterialOfColor(int pColorIndex);
  // Destroys this read's materials that joined no scene (their meshes went
  // with a block cut short): the manager keeps nothing of a read once its
  // scene goes.
  void DestroyUnplacedMaterials();

  int mMaterialCounter;
  KNumberRenamingStrategy mNodeNames;
  KFbxSurfaceLambert* mMaterials[256];
};

// The registry's create callback: a new DXF reader for pManager (the
// importer and sub-format are not used); null when memory runs out.
KFbxReader* CreateDxfReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
