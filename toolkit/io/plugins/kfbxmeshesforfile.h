#ifndef ZEVUDE_IO_KFBXMESHESFORFILE_H
#define ZEVUDE_IO_KFBXMESHESFORFILE_H

#include <unordered_map>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxMesh;
class KFbxNode;
class KZevUdeManager;

// The warning of a writer of meshes only for the NURB, NURBS surface or
// patch of pNode, named pName (null reads as ""), given pMesh by
// KFbxMeshesForFile::Get (null when none): for a surface without
// tessellation step (0 or less) in a direction, which Get gives the mesh
// of one step per span there (its control grid's spans, the nearest form
// such a format holds), "<NURB|NURBS surface|patch> "<pName>" has no
// tessellation step (U step <u>, V step <v>): written as a mesh of one step
// per span where it has none"; for one that cannot be tessellated (no
// mesh), "<kind> "<pName>" cannot be tessellated (its order, knots or
// control points make no surface): not written". Without line end; empty
// for other nodes and for surfaces tessellated with their own steps.
KString SurfaceAsMeshText(const KFbxNode& pNode, const char* pName, const KFbxMesh* pMesh);

// The meshes a writer writes for geometry its format holds only as meshes
// (NURBs, NURBS surfaces and patches, and every mesh when it triangulates):
// converted on a copy made for the file, so that the caller's nodes keep
// their own geometry. A writer asks for the mesh of a node where it would
// convert it, finds it again while it writes, and lets the copies go when
// its write ends (Scope).
class KFbxMeshesForFile {
 public:
  explicit KFbxMeshesForFile(KZevUdeManager& pManager) : mManager(pManager) {}
  // Release().
  ~KFbxMeshesForFile();
  KFbxMeshesForFile(const KFbxMeshesForFile&) = delete;
  KFbxMeshesForFile& operator=(const KFbxMeshesForFile&) = delete;

  // The mesh the file gets for pNode's geometry: the node's own mesh when
  // it is a mesh, pTriangulate is false and every corner of its polygons
  // names one of its control points; a copy (GetCopy) when some do not;
  // otherwise its triangulation,
  // made once per node on a new mesh of the manager (with copies of the
  // shapes and skin) that no node carries; a surface direction without
  // tessellation step gets one step per span (SurfaceAsMeshText).
  // Null when the node has no geometry of those kinds or it cannot be
  // triangulated. Never changes the node or its geometry. No mesh made
  // holds a polygon with a corner that names no control point: those are
  // left out with their layer entries (CornersOutsideText names them).
  // pCornersOutside, when not null, gets the count of the corners of the
  // node's own mesh that name no control point (0 for other geometry), so
  // that the caller need not count them again.
  KFbxMesh* Get(KFbxNode* pNode, bool pTriangulate, int* pCornersOutside = nullptr);
  // The mesh Get gave pNode; the node's own mesh when none was made; null
  // when neither.
  KFbxMesh* Find(KFbxNode* pNode) const;
  // A copy, made once per node on a new mesh of the manager (with copies of
  // its shapes and skin), of the mesh Find gives pNode, which Find gives
  // from then on; the mesh itself when it was made for the file already.
  // Null when the node has no mesh or the copy cannot be made.
  KFbxMesh* GetCopy(KFbxNode* pNode);
  // Destroys the meshes made, with their shapes and deformers.
  void Release();

  // Releases the meshes when it goes: one per write.
  class Scope {
   public:
    explicit Scope(KFbxMeshesForFile& pMeshes) : mMeshes(pMeshes) {}
    ~Scope() { mMeshes.Release(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    KFbxMeshesForFile& mMeshes;
  };

 private:
  // Files pMesh, made for pNode, among the meshes made; pMesh, or null (it
  // destroyed) when memory runs out. Null for null. pChecked says that
  // pMesh was made from a mesh whose corners all name a control point (it
  // carries no other, so it is not counted again).
  KFbxMesh* Keep(const KFbxNode* pNode, KFbxMesh* pMesh, bool pChecked = false);

  KZevUdeManager& mManager;
  std::unordered_map<const KFbxNode*, KFbxMesh*> mMeshes;
};

}  // namespace zevude_2006_11_1

#endif
