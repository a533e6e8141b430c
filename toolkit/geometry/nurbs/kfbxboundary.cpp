/*
 * Stores a loop of curves purely as source connections of the object, with no curve list of its
 * own. Counting and fetching both ask the connection layer for sources of the curve class, so an
 * index refers to the curves alone, whatever else is connected. Copying replaces the curves by
 * clones and then hands over to the geometry base.
 */
#include "geometry/nurbs/kfbxboundary.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "geometry/nurbs/kfbxnurbscurve.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxBoundary_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxBoundary, KFbxGeometry, eFbxClassBoundary)

namespace {
const KFbxClassId& CurveClass() { return KFbxNurbsCurve::ClassId; }
}  // namespace

KFbxBoundary::KFbxBoundary(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName) {
  CreateKObject();
  KFbxProperty::CreateOrReuse(this, "OuterBoundary", DTBool, "", false);
  // Comes after the property is created, so that the rebuilt handles can take it in.
  RebuildPropertyHandles();
}

KFbxBoundary::~KFbxBoundary() = default;

KString KFbxBoundary::GetTypeName() const { return KString("Boundary"); }

int KFbxBoundary::GetAttributeType() const { return eBOUNDARY; }

bool KFbxBoundary::AddCurve(KFbxNurbsCurve* pCurve) { return pCurve && ConnectSrcObject(pCurve); }

int KFbxBoundary::GetCurveCount() const { return GetSrcObjectCount(CurveClass()); }

KFbxNurbsCurve* KFbxBoundary::GetCurve(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCurveCount()) return nullptr;
  return static_cast<KFbxNurbsCurve*>(GetSrcObject(CurveClass(), pIndex));
}

void KFbxBoundary::ClearCurves() {
  // Counting down keeps the lower indices valid when a destroyed curve drops out of the
  // connections.
  for (int i = GetCurveCount() - 1; i >= 0; --i) {
    if (KFbxNurbsCurve* lCurve = GetCurve(i)) lCurve->Destroy();
  }
}

void KFbxBoundary::CopyCurves(const KFbxBoundary& pOther) {
  for (int i = 0; i < pOther.GetCurveCount(); ++i) {
    // Cloning gives this boundary curves of its own, so a later ClearCurves here does not destroy
    // those of pOther. A clone that comes back null is skipped.
    if (KFbxObject* lClone = pOther.GetCurve(i)->Clone(2)) ConnectSrcObject(lClone);
  }
}

KFbxBoundary& KFbxBoundary::Copy(const KFbxBoundary& pOther) {
  // Without this test a self copy would destroy its own curves before there was anything to clone.
  if (this == &pOther) return *this;
  ClearCurves();
  CopyCurves(pOther);
  KFbxGeometry::Copy(pOther);
  return *this;
}

}  // namespace zevude_2006_11_1
