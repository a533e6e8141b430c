#ifndef ZEVUDE_DXF_KFBXWRITERDXF_H
#define ZEVUDE_DXF_KFBXWRITERDXF_H

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/kgevector.h"
#include "core/base/ktime.h"
#include "io/plugins/kfbxchangednames.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxfilestream.h"

namespace zevude_2006_11_1 {

class KDxfFaceFilter;
class KFbxExporter;
class KFbxMesh;
class KFbxNode;
class KFbxSurfaceMaterial;

// The writer of ASCII DXF drawings (release "AC1008"): one LAYER and one
// POLYLINE polyface mesh per mesh node, in world coordinates with the
// scene's Y-up points (x, y, z) written as DXF's Z-up (x, -z, y), and DXF
// colour indices taken from the meshes' material colours. Polygons of more
// than four corners are written as fans of triangles, and each polyface's
// face count (group 72) counts the face records written. Every node is
// written, visible or not (a hidden node's layer colour is negative).
//
// With "TRIANGULATE" meshes are triangulated first; NURBs and patches always
// are. With "DEFORMATION" the shapes and the first skin of each mesh are
// baked into its control points. Both change the scene, as does the
// renaming that makes node names unique before the write (the exporter
// gives the names back). A scene in other axes or another unit is written in
// Y up and centimetres (KFbxDefaultConvention). Nodes are placed as the scene
// shows them: their current take at the start of the scene's current take
// (GetCurrentTakeStartTime). Names that are not UTF-8 are written as Latin-1
// converted to UTF-8. What DXF cannot hold (animation, cameras, lights,
// deformers, shapes, nulls, skeletons, the node hierarchy, UV sets, textures,
// normals) gets one message line per kind with its count, as do the
// materials written as colour indices and the polygons written as
// triangles; a face that covers no surface (visiting a point twice) or lies
// on the points of another face is not written (DXF readers refuse the
// drawing for it), one line per mesh and kind; each material a read does not give back as it is (DXF holds a
// colour index per face, which a read makes a Lambert material named after
// the order it meets the colours in) is named with what changes. A mesh past
// the 16-bit counts of a polyface is written as several polyfaces on its
// layer, and said so.
class KFbxWriterDxf : public KFbxFileStreamWriter {
 public:
  explicit KFbxWriterDxf(KZevUdeManager& pManager);
  ~KFbxWriterDxf() override;

  // A new KFbxStreamOptionsDxfWriter with its defaults ("TRIANGULATE" and
  // "DEFORMATION" on), owned by the caller.
  KFbxStreamOptions* GetWriteOptions() override;
  // Writes pScene to the created file. False with writer error 4 ("Stream
  // options not set") when pOptions is not a KFbxStreamOptionsDxfWriter,
  // 1 without a created file, 3 ("Out of disk space") when the stream fails.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;

  // The DXF colour index (1 to 255) nearest the colour in the first three
  // components of pColor (red, green, blue from 0 to 1).
  static int RgbToColorIndex(const KgeTVector& pColor);

 private:
  // The LAYER entry of pNode when it holds a mesh (NURBs, patches and, with
  // "TRIANGULATE", meshes triangulated first), then with pRecursive those
  // of its children.
  void WriteLayerTable(KFbxNode* pNode, bool pRecursive);
  // The POLYLINE entity of pNode when it holds a mesh, then with pRecursive
  // those of its children.
  void WritePolyfaceMesh(KFbxNode* pNode, bool pRecursive);
  // The colour index of a mesh: its last material's diffuse colour times
  // its diffuse factor; 0 without materials.
  int MeshColor(KFbxMesh& pMesh);
  // Counts what DXF leaves out of pMesh: its normal sets.
  void NoteLeftOut(KFbxMesh& pMesh);
  // The lines of the face records of the mesh named pMesh that pFilter
  // leaves out or writes shortened.
  void NoteLeftOutFaces(const KDxfFaceFilter& pFilter, const std::string& pMesh);
  // Notes the materials of pMesh (written as colour indices) and the
  // colours its faces, written on the layer pLayer, come back with (a face
  // without one of its own takes the layer's), with the materials those
  // faces carry. Sets mIndexColors to the colour of each of its material
  // indices.
  void NoteMaterials(KFbxMesh& pMesh, const std::string& pLayer);
  // The message lines of the materials written as colour indices and the
  // polygons written as triangles.
  void ReportReplaced();
  // One line per material a read gives back otherwise: one no face carries,
  // one whose name is not the one a read gives it ("Material" and the
  // number of its colour in the order a read meets them), materials of one
  // colour, which a read makes one, and each property whose value a read
  // does not give back (a read makes a Lambert material of the colour).
  void ReportMaterials();
  // What the write knows of a material it met: its colour index and its
  // place in mMaterials (-1 until a mesh written notes it).
  struct KnownMaterial {
    int mColor;
    int mWritten;
  };
  // pMaterial's entry, made with its colour (ColorOfMaterial) the first
  // time it is met.
  KnownMaterial& Known(const KFbxSurfaceMaterial& pMaterial);
  // The colour index of pMaterial's diffuse colour times its diffuse
  // factor; -1 for null.
  static int ColorOfMaterial(const KFbxSurfaceMaterial* pMaterial);
  // The colour index of material pIndex of pMesh; -1 when it has none.
  int MaterialColor(KFbxMesh& pMesh, int pIndex);
  // The layer name of pNode: its name as a symbol name (DxfSymbolName),
  // numbered when another layer of the write has it (ignoring case);
  // made, and a changed name noted for the warning, on the first request.
  const std::string& LayerName(KFbxNode& pNode);

  // A group pair of the code pCode (its line's text) and the value pValue.
  void Group(const char* pCode, const char* pValue);
  void GroupInt(const char* pCode, int pValue);

  bool mTriangulate;
  bool mDeformation;

  // The output, made in place (groups and records), for mFile.
  StreamOutput mOut{*this, mFile};
  // The scene's axes and unit turned into the default ones (DXF stores
  // neither): set by Write.
  KFbxDefaultConvention mConvention;
  // The time the nodes are placed at: the start of the scene's current take.
  KTime mTakeStart;
  // What the write leaves out or changes, for its message.
  int mNormalSets = 0;
  int mSplitPolygons = 0;
  // The materials of the meshes written, in the order met: each one's
  // colour index, whether its colour is the index's own (another is
  // changed), and whether a face carries it.
  struct WrittenMaterial {
    const KFbxSurfaceMaterial* mMaterial;
    int mColor;
    bool mExact;
    bool mOnFace;
  };
  std::vector<WrittenMaterial> mMaterials;
  // Every material met in the write, so that each one's colour is found
  // once.
  std::unordered_map<const KFbxSurfaceMaterial*, KnownMaterial> mKnown;
  // The colour of each material index of the mesh being written (-1 for
  // none), set by NoteMaterials.
  std::vector<int> mIndexColors;
  // The layer of each mesh written, with the colours of its faces in the
  // order they first come.
  struct LayerColors {
    std::string mLayer;
    std::vector<int> mColors;
  };
  std::vector<LayerColors> mLayerColors;
  KFbxChangedNames mChangedNames;
  // The faces each mesh writes, decided mesh by mesh (its room kept from
  // one to the next); made by the first mesh written.
  std::unique_ptr<KDxfFaceFilter> mFaceFilter;
  // The layer name of each node met, and those taken, in upper case.
  std::unordered_map<const KFbxNode*, std::string> mLayerNames;
  std::unordered_set<std::string> mTakenLayerNames;
};

// The registry's create callback: a new DXF writer for pManager (the
// exporter and sub-format are not used); null when memory runs out.
KFbxWriter* CreateDxfWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
