#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXTRIMNURBSSURFACE_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXTRIMNURBSSURFACE_H

#include <vector>

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

class KFbxBoundary;
class KFbxNurbsSurface;

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxTrimNurbsSurface_internal, KFbxGeometry_internal)

// A NURBS surface trimmed by boundaries (attribute type 14,
// "TrimNurbsSurface"). Its surface is its first KFbxNurbsSurface source; its
// boundaries are its KFbxBoundary sources, in connection order, grouped
// into consecutive trim regions: entry r of the region table is the
// position of region r's last boundary. The control-point and shape
// operations are those of its surface; without one they answer 0, null or
// -1, and all but the control-point ones set error 10 (the entry with no
// text).
class KFbxTrimNurbsSurface : public KFbxGeometry {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxTrimNurbsSurface)
  // "TrimNurbsSurface".
  KString GetTypeName() const override;
  // 14.
  int GetAttributeType() const override;

  KFbxNurbsSurface* GetNurbsSurface() const;
  // Disconnects every connected surface, then connects pSurface (unless
  // null).
  void SetNurbsSurface(KFbxNurbsSurface* pSurface);

  void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
  bool GetFlipNormals() const { return mFlipNormals; }

  // The number of regions.
  int GetTrimRegionCount() const { return static_cast<int>(mRegions.size()); }
  // The boundary count of pRegionIndex; -1 outside the table.
  int GetBoundaryCount(int pRegionIndex = 0) const;
  // Boundary pIndex of region pRegionIndex; null outside the table, for an
  // index outside the region or when no boundary is at that position.
  KFbxBoundary* GetBoundary(int pIndex, int pRegionIndex = 0) const;
  // Connects pBoundary: it opens a new region when the new-region flag is
  // set (its "OuterBoundary" true), else joins the last one ("OuterBoundary"
  // false). False for null, a boundary without "OuterBoundary" or a refused
  // connection.
  bool AddBoundary(KFbxBoundary* pBoundary);
  // Rebuilds the table from the connected boundaries' "OuterBoundary" flags
  // (the first boundary always opens region 0).
  void RebuildRegions();
  // Destroys every boundary (the last first), empties the table and sets
  // the new-region flag.
  void ClearBoundaries();
  // Adds a clone of each of pOther's boundaries, in order.
  void CopyBoundaries(const KFbxTrimNurbsSurface& pOther);
  // Nothing when pOther is this surface. Otherwise every region's
  // boundaries cloned, the same surface object shared, the flip-normals
  // flag and the region table, then the geometry part. Returns this.
  KFbxTrimNurbsSurface& Copy(const KFbxTrimNurbsSurface& pOther);

  // The forwarded operations.
  using KFbxGeometryBase::InitControlPoints;
  void SetControlPointAt(const KgeTVector& pPoint, const KgeTVector& pNormal,
                         int pIndex) override;
  int GetControlPointsCount() const override;
  KgeTVector* GetControlPoints() const override;
  // The surface's AddShape; when it accepts the shape and this surface is
  // attached to a node, the shape's property here and its channel in each
  // take node of the node.
  int AddShape(KFbxShape* pShape, const char* pName) override;
  void ClearShape() override;
  int GetShapeCount() const override;
  KFbxShape* GetShape(int pIndex) override;
  const KFbxShape* GetShape(int pIndex) const override;
  const char* GetShapeName(int pIndex) override;
  KFCurve* GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) override;

 protected:
  KFbxTrimNurbsSurface(KZevUdeManager* pManager, const char* pName);
  ~KFbxTrimNurbsSurface() override;

 private:
  // The surface, or null after setting error 10.
  KFbxNurbsSurface* SurfaceOrError() const;
  int GetAllBoundaryCount() const;
  KFbxBoundary* GetBoundaryAt(int pPosition) const;
  // Sets each boundary's "OuterBoundary" from the region table.
  void MarkRegionStarts();

  bool mFlipNormals;
  std::vector<int> mRegions;
  bool mNewRegion;
};

}  // namespace zevude_2006_11_1

#endif
