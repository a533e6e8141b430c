#ifndef ZEVUDE_FBX_INTERNAL_KFBXSURFACEFORFILE_H
#define ZEVUDE_FBX_INTERNAL_KFBXSURFACEFORFILE_H

namespace zevude_2006_11_1 {

class KFbxFileNames;
class KFbxGeometry;
class KFbxMesh;
class KFbxWriter;

// The surface an FBX writer writes for a mesh (control points, polygons,
// edges and layer elements): the mesh itself when every corner of its
// polygons names one of its control points; otherwise a copy of its
// surface without the polygons that hold the others and without their
// layer entries (KFbxGeometryConverter::CopySurface, then
// RemovePolygonsOutsidePoints), named in a warning of the writer
// (CornersOutsideText), so that the file reads back. The copy is made by
// the writer's manager, attached to no node, and destroyed with this
// object; the caller's mesh is never changed.
//
// While it lives it is the writer's active surface (pActive, the writer's
// own record, restored when it goes): what the copy does not carry (its
// node, the materials and textures the node holds, the deformers and
// shapes) is taken from the mesh it stands for (Original).
class KFbxSurfaceForFile {
 public:
  // The warning names the mesh's node (the mesh itself when it has none)
  // as pNames names it in the file; the name is looked up only then.
  KFbxSurfaceForFile(KFbxWriter& pWriter, KFbxMesh& pMesh, const KFbxFileNames& pNames,
                     KFbxSurfaceForFile*& pActive);
  ~KFbxSurfaceForFile();
  KFbxSurfaceForFile(const KFbxSurfaceForFile&) = delete;
  KFbxSurfaceForFile& operator=(const KFbxSurfaceForFile&) = delete;

  // The mesh whose surface is written: the copy, or the mesh itself.
  KFbxMesh& Get() const;

  // pGeometry, or the mesh when pGeometry is the copy pActive wrote in its
  // place (pActive may be null). Asked for every layer element written:
  // inline.
  static KFbxGeometry& Original(const KFbxSurfaceForFile* pActive, KFbxGeometry& pGeometry) {
    if (pActive && &pGeometry == pActive->mCopyGeometry) return *pActive->mMeshGeometry;
    return pGeometry;
  }
  static const KFbxGeometry& Original(const KFbxSurfaceForFile* pActive,
                                      const KFbxGeometry& pGeometry) {
    if (pActive && &pGeometry == pActive->mCopyGeometry) return *pActive->mMeshGeometry;
    return pGeometry;
  }
  // pGeometry, or the copy pActive writes when pGeometry is its mesh.
  static KFbxGeometry& Surface(const KFbxSurfaceForFile* pActive, KFbxGeometry& pGeometry);

 private:
  KFbxMesh& mMesh;
  KFbxMesh* mCopy = nullptr;
  // The mesh and its copy (null when there is none) as geometries, for
  // Original inline (the geometry classes are only declared here).
  KFbxGeometry* mMeshGeometry;
  KFbxGeometry* mCopyGeometry = nullptr;
  KFbxSurfaceForFile*& mActive;
  KFbxSurfaceForFile* mBefore;
};

}  // namespace zevude_2006_11_1

#endif
