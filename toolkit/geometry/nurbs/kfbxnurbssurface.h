#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXNURBSSURFACE_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXNURBSSURFACE_H

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/nurbs/kfbxnurbsgrid.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxNurbsSurface_internal, KFbxGeometry_internal)

// A tensor-product NURBS surface (attribute type 16, "NurbsSurface") with a
// flip-normals flag; trimmed surfaces refer to it. The nodes connected to it
// as sources are the nodes of curves drawn on it.
class KFbxNurbsSurface : public KFbxNurbsGrid {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxNurbsSurface)
  // Reset, then the geometry's destruct step.
  void Destruct(bool pRecursive, bool pDependents) override;
  // "NurbsSurface".
  KString GetTypeName() const override;
  // 16.
  int GetAttributeType() const override;

  void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
  bool GetFlipNormals() const { return mFlipNormals; }

  // Grid and flags back to their start (see KFbxNurbsGrid::ResetGrid).
  void Reset();
  // Nothing when pOther is this surface. Otherwise the grid, knots and
  // flip-normals flag; the source nodes replaced by clones of pOther's; then
  // the geometry part. Returns this.
  KFbxNurbsSurface& Copy(const KFbxNurbsSurface& pOther);

 protected:
  KFbxNurbsSurface(KZevUdeManager* pManager, const char* pName);
  ~KFbxNurbsSurface() override;

 private:
  bool mFlipNormals;
};

}  // namespace zevude_2006_11_1

#endif
