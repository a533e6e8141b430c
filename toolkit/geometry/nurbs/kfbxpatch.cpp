/*
 * Keeps the shape data of a patch (basis types, counts, steps, closed and cap flags) beside the
 * control points of the geometry base. Reset defines the starting state, and construction,
 * destruction and copying all go through it. InitControlPoints is where the counts and the size of
 * the point array are set together.
 */
#include "geometry/nurbs/kfbxpatch.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxPatch_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxPatch, KFbxGeometry, eFbxClassPatch)

KFbxPatch::KFbxPatch(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName) {
  // The fields have no initialisers, so this call gives them their first values.
  Reset();
}

KFbxPatch::~KFbxPatch() = default;

void KFbxPatch::Destruct(bool pRecursive, bool pDependents) {
  Reset();
  KFbxGeometry::Destruct(pRecursive, pDependents);
}

KString KFbxPatch::GetTypeName() const { return KString("Patch"); }

int KFbxPatch::GetAttributeType() const { return ePATCH; }

void KFbxPatch::InitControlPoints(int pUCount, EPatchType pUType, int pVCount,
                                  EPatchType pVType) {
  mUCount = pUCount;
  mUType = pUType;
  mVCount = pVCount;
  mVType = pVType;
  // Multiplied in 64 bits because two int counts can overflow an int: 4 x 5 gives 20 points, while
  // 65536 x 65536 = 4294967296 exceeds 0x7fffffff and gives an empty array, as does a negative
  // product. The stored counts keep the caller's values either way.
  const long long lPoints = static_cast<long long>(pUCount) * pVCount;
  KFbxGeometryBase::InitControlPoints(
      lPoints < 0 || lPoints > 0x7fffffff ? 0 : static_cast<int>(lPoints));
}

void KFbxPatch::SetStep(int pUStep, int pVStep) {
  mUStep = pUStep;
  mVStep = pVStep;
}

void KFbxPatch::SetClosed(bool pU, bool pV) {
  mUClosed = pU;
  mVClosed = pV;
}

void KFbxPatch::SetTopCap(bool pU, bool pV) {
  mUTopCap = pU;
  mVTopCap = pV;
}

void KFbxPatch::SetBottomCap(bool pU, bool pV) {
  mUBottomCap = pU;
  mVBottomCap = pV;
}

void KFbxPatch::Reset() {
  mUType = mVType = eLINEAR;
  mUCount = mVCount = mUStep = mVStep = 0;
  mUClosed = mVClosed = mUTopCap = mVTopCap = mUBottomCap = mVBottomCap = false;
  mSurfaceMode = 4;
}

KFbxPatch& KFbxPatch::Copy(const KFbxPatch& pOther) {
  // Without this test Reset would clear the values about to be read.
  if (this == &pOther) return *this;
  Reset();
  mSurfaceMode = pOther.mSurfaceMode;
  SetStep(pOther.mUStep, pOther.mVStep);
  SetClosed(pOther.mUClosed, pOther.mVClosed);
  SetTopCap(pOther.mUTopCap, pOther.mVTopCap);
  SetBottomCap(pOther.mUBottomCap, pOther.mVBottomCap);
  // This empties the points, so it runs before the geometry part, whose result it could otherwise
  // wipe.
  InitControlPoints(pOther.mUCount, pOther.mUType, pOther.mVCount, pOther.mVType);
  KFbxGeometry::Copy(pOther);
  return *this;
}

// The node's typed getter: its default attribute, else its first attached
// attribute of this type.
KFbxPatch* KFbxNode::GetPatch() {
  return static_cast<KFbxPatch*>(FindNodeAttributeOfType(KFbxNodeAttribute::ePATCH));
}

}  // namespace zevude_2006_11_1
