/*
 * Builds the NURBS surface attribute on the shared grid: the grid base holds orders, counts, forms
 * and knots, and this class adds only the flip-normals flag. Copying takes the grid first, then
 * the flag, then clones of the attached curve nodes, and the geometry part last. The node's typed
 * getter for this attribute is defined here too.
 */
#include "geometry/nurbs/kfbxnurbssurface.h"

#include <new>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxNurbsSurface_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxNurbsSurface, KFbxNurbsGrid, eFbxClassNurbsSurface)

KFbxNurbsSurface::KFbxNurbsSurface(KZevUdeManager* pManager, const char* pName)
    : KFbxNurbsGrid(pManager, pName), mFlipNormals(false) {}

KFbxNurbsSurface::~KFbxNurbsSurface() = default;

void KFbxNurbsSurface::Destruct(bool pRecursive, bool pDependents) {
  Reset();
  KFbxNurbsGrid::Destruct(pRecursive, pDependents);
}

KString KFbxNurbsSurface::GetTypeName() const { return KString("NurbsSurface"); }

int KFbxNurbsSurface::GetAttributeType() const { return eNURBS_SURFACE; }

void KFbxNurbsSurface::Reset() {
  ResetGrid();
  mFlipNormals = false;
}

KFbxNurbsSurface& KFbxNurbsSurface::Copy(const KFbxNurbsSurface& pOther) {
  // Copying onto itself must stop here: CopyGrid begins with a reset, and the disconnect below
  // would empty the very list the loop reads.
  if (this == &pOther) return *this;
  CopyGrid(pOther);
  mFlipNormals = pOther.mFlipNormals;
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  DisconnectAllSrcObject(lNodeClass);
  for (int i = 0; i < pOther.GetSrcObjectCount(lNodeClass); ++i) {
    KFbxObject* lNode = static_cast<KFbxObject*>(pOther.GetSrcObject(lNodeClass, i));
    KFbxObject* lClone = lNode ? lNode->Clone(2) : nullptr;
    // A null source or a failed clone is skipped, and a clone that is already a source is not
    // connected twice.
    if (lClone && !IsConnectedSrcObject(lClone)) ConnectSrcObject(lClone);
  }
  KFbxGeometry::Copy(pOther);
  return *this;
}

// The node's typed getter: its default attribute, else its first attached
// attribute of this type.
KFbxNurbsSurface* KFbxNode::GetNurbsSurface() {
  return static_cast<KFbxNurbsSurface*>(FindNodeAttributeOfType(KFbxNodeAttribute::eNURBS_SURFACE));
}

}  // namespace zevude_2006_11_1
