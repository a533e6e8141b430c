#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXBOUNDARY_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXBOUNDARY_H

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

class KFbxNurbsCurve;

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxBoundary_internal, KFbxGeometry_internal)

// A trimming loop (attribute type 15, "Boundary"): the NURBS curves
// connected to it as sources, in connection order. Its bool property
// "OuterBoundary" (false at first) is true on the first boundary of each
// trim region.
class KFbxBoundary : public KFbxGeometry {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxBoundary)
  // "Boundary".
  KString GetTypeName() const override;
  // 15.
  int GetAttributeType() const override;

  // Connects pCurve as a source; false for null or a refused connection.
  bool AddCurve(KFbxNurbsCurve* pCurve);
  int GetCurveCount() const;
  // Null outside 0 .. count - 1.
  KFbxNurbsCurve* GetCurve(int pIndex) const;
  // Destroys every connected curve, the last first.
  void ClearCurves();
  // Connects a clone (clone type 2) of each of pOther's curves, in order.
  void CopyCurves(const KFbxBoundary& pOther);
  // Nothing when pOther is this boundary; otherwise ClearCurves,
  // CopyCurves, then the geometry part. Returns this.
  KFbxBoundary& Copy(const KFbxBoundary& pOther);

 protected:
  KFbxBoundary(KZevUdeManager* pManager, const char* pName);
  ~KFbxBoundary() override;
};

}  // namespace zevude_2006_11_1

#endif
