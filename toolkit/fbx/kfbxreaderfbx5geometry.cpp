// FBX 5 files: the mesh fields of a model block.

#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

bool KFbxReaderFbx::ReadMesh(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  lFbx.FieldReadInt("GeometryVersion", 0);
  // Each control point takes three consecutive doubles, and the integer division drops an
  // incomplete trailing triple: 10 values give 3 points.
  if (lFbx.FieldReadBegin("Vertices")) {
    const int lCount = lFbx.FieldReadGetCount() / 3;
    pMesh.InitControlPoints(lCount);
    KgeTVector* lPoints = pMesh.GetControlPoints();
    for (int i = 0; lPoints && i < lCount; ++i) {
      const double lX = lFbx.FieldReadDouble();
      const double lY = lFbx.FieldReadDouble();
      const double lZ = lFbx.FieldReadDouble();
      lPoints[i] = KgeTVector(lX, lY, lZ, 0.0);
    }
    lFbx.FieldReadEnd();
  }
  if (lFbx.FieldReadBegin("PolygonVertexIndex")) {
    const int lCount = lFbx.FieldReadGetCount();
    const int lPoints = pMesh.GetControlPointsCount();
    // A polygon is opened here and again after each negative value that has a successor, so the
    // list never ends in an empty polygon. With four points, 0, 1, -3, 2, 1, -4 gives the polygons
    // 0 1 2 and 2 1 3.
    if (lCount > 0) pMesh.BeginPolygon(-1, -1, -1, true);
    for (int i = 0; i < lCount; ++i) {
      const int lValue = lFbx.FieldReadInt();
      // The last vertex of a polygon is stored as its one's complement.
      const int lIndex = lValue >= 0 ? lValue : -(lValue + 1);
      // Only the upper bound needs a test: the conversion above never yields a negative index (-1
      // becomes 0).
      if (lIndex >= lPoints) {
        SetCorrupt(pMesh.GetName(), "PolygonVertexIndex");
        break;
      }
      pMesh.AddPolygon(lIndex);
      if (lValue < 0 && i + 1 < lCount) pMesh.BeginPolygon(-1, -1, -1, true);
    }
    lFbx.FieldReadEnd();
  }
  return true;
}

}  // namespace zevude_2006_11_1
