/*
 * Manages a curve's order, form and knots on top of the control points held by the geometry base.
 * The knot count is derived, never stored: it follows from point count, order and form through the
 * grid's shared formula. Whatever changes one of these here therefore resizes the knot vector
 * afterwards.
 */
#include "geometry/nurbs/kfbxnurbscurve.h"

#include <cmath>
#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "scene/nodes/kfbxnode.h"
#include "geometry/nurbs/kfbxnurbsgrid.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxNurbsCurve_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxNurbsCurve, KFbxGeometry, eFbxClassNurbsCurve)

KFbxNurbsCurve::KFbxNurbsCurve(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mRational(true), mForm(eOPEN), mOrder(-1),
      mDimension(e3D) {}

KFbxNurbsCurve::~KFbxNurbsCurve() = default;

void KFbxNurbsCurve::Destruct(bool pRecursive, bool pDependents) {
  Reset();
  KFbxGeometry::Destruct(pRecursive, pDependents);
}

KString KFbxNurbsCurve::GetTypeName() const { return KString("NurbsCurve"); }

int KFbxNurbsCurve::GetAttributeType() const { return eNURBS_CURVE; }

int KFbxNurbsCurve::GetKnotCount() const {
  // The surfaces number the forms the other way round.
  const int lSurfaceForm = mForm == ePERIODIC ? KFbxNurbsGrid::ePERIODIC
                           : mForm == eCLOSED ? KFbxNurbsGrid::eCLOSED
                                              : KFbxNurbsGrid::eOPEN;
  return KFbxNurbsGrid::KnotCount(GetControlPointsCount(), mOrder, lSurfaceForm);
}

void KFbxNurbsCurve::InitControlPoints(int pCount, EForm pForm) {
  mForm = pForm;
  KFbxGeometryBase::InitControlPoints(pCount);
  // Form and points must be set by now, since GetKnotCount reads both. The order is read too, and
  // old knots are overwritten with zeros.
  mKnots.assign(static_cast<size_t>(GetKnotCount()), 0.0);
}

void KFbxNurbsCurve::SetOrder(int pOrder) {
  mOrder = pOrder;
  // Unlike InitControlPoints, this keeps the knots that still fit and appends zeros for new ones.
  mKnots.resize(static_cast<size_t>(GetKnotCount()), 0.0);
}

// Looks at the weights themselves and ignores the stored mRational flag; a curve without points
// answers false.
bool KFbxNurbsCurve::IsRational() const {
  const KgeTVector* lPoints = GetControlPoints();
  for (int i = 0; i < GetControlPointsCount(); ++i) {
    if (std::fabs(lPoints[i][3] - 1.0) > 1e-6) return true;
  }
  return false;
}

void KFbxNurbsCurve::Reset() {
  mOrder = -1;
  // The count already uses order -1, so an open curve of 6 points is left with 5 zeros.
  mKnots.assign(static_cast<size_t>(GetKnotCount()), 0.0);
}

KFbxNurbsCurve& KFbxNurbsCurve::Copy(const KFbxNurbsCurve& pOther) {
  if (this == &pOther) return *this;
  Reset();
  mOrder = pOther.mOrder;
  mDimension = pOther.mDimension;
  // The order is copied before this call because it sizes the knots; the real knot values come
  // after, as this call zeroes them.
  InitControlPoints(pOther.GetControlPointsCount(), pOther.mForm);
  mKnots = pOther.mKnots;
  KFbxGeometry::Copy(pOther);
  return *this;
}

// The node's typed getter: its default attribute, else its first attached
// attribute of this type.
KFbxNurbsCurve* KFbxNode::GetNurbsCurve() {
  return static_cast<KFbxNurbsCurve*>(FindNodeAttributeOfType(KFbxNodeAttribute::eNURBS_CURVE));
}

}  // namespace zevude_2006_11_1
