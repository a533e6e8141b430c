/*
 * Adds a multiplicity vector per direction to the NURBS grid and keeps both in step with it:
 * initializing, swapping, resetting and copying each run the grid's part first and then treat the
 * vectors alike. It also defines the node's getter for this attribute type.
 */
#include "geometry/nurbs/kfbxnurb.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxNurb_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxNurb, KFbxNurbsGrid, eFbxClassNurb)

KFbxNurb::KFbxNurb(KZevUdeManager* pManager, const char* pName) : KFbxNurbsGrid(pManager, pName) {}

KFbxNurb::~KFbxNurb() = default;

// Own data is emptied before the base step runs, while the object is still whole.
void KFbxNurb::Destruct(bool pRecursive, bool pDependents) {
  Reset();
  KFbxNurbsGrid::Destruct(pRecursive, pDependents);
}

KString KFbxNurb::GetTypeName() const { return KString("Nurb"); }

int KFbxNurb::GetAttributeType() const { return eNURB; }

void KFbxNurb::InitControlPoints(int pUCount, EForm pUForm, int pVCount, EForm pVForm) {
  KFbxNurbsGrid::InitControlPoints(pUCount, pUForm, pVCount, pVForm);
  // Earlier multiplicities are discarded, not resized: a 4 by 3 grid gets four and three ones. The
  // clamp keeps a negative count from turning into a huge size_t.
  mUMultiplicity.assign(static_cast<size_t>(pUCount > 0 ? pUCount : 0), 1);
  mVMultiplicity.assign(static_cast<size_t>(pVCount > 0 ? pVCount : 0), 1);
}

void KFbxNurb::SwapUV() {
  KFbxNurbsGrid::SwapUV();
  mUMultiplicity.swap(mVMultiplicity);
}

void KFbxNurb::Reset() {
  ResetGrid();
  mUMultiplicity.clear();
  mVMultiplicity.clear();
}

KFbxNurb& KFbxNurb::Copy(const KFbxNurb& pOther) {
  if (this == &pOther) return *this;
  CopyGrid(pOther);
  // Must follow CopyGrid, whose virtual InitControlPoints call lands in the override above and
  // fills both vectors with ones.
  mUMultiplicity = pOther.mUMultiplicity;
  mVMultiplicity = pOther.mVMultiplicity;
  KFbxGeometry::Copy(pOther);
  return *this;
}

// The node's typed getter: its default attribute, else its first attached
// attribute of this type.
KFbxNurb* KFbxNode::GetNurb() {
  // The cast relies on the lookup returning only attributes of type eNURB.
  return static_cast<KFbxNurb*>(FindNodeAttributeOfType(KFbxNodeAttribute::eNURB));
}

}  // namespace zevude_2006_11_1
