/*
 * Ties a NURBS surface to the boundaries that trim it, both held as source connections. The
 * boundaries form one flat list in connection order, and mRegions cuts it into regions by storing
 * the position of each region's last boundary: regions of three and two boundaries give {2, 4}.
 * The OuterBoundary flags carry the same grouping, true on the first boundary of a region, so the
 * table can be rebuilt from the flags and the flags rewritten from the table. Control-point and
 * shape calls are passed on to the connected surface.
 */
#include "geometry/nurbs/kfbxtrimnurbssurface.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxTrimNurbsSurface_internal, KFbxGeometry_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxTrimNurbsSurface, KFbxGeometry, eFbxClassTrimNurbsSurface)

namespace {

// The entry of the geometry's error table without text.
const int kNoSurfaceError = 10;
const char* const kOuterBoundary = "OuterBoundary";

const KFbxClassId& BoundaryClass() { return KFbxBoundary::ClassId; }
const KFbxClassId& SurfaceClass() { return KFbxNurbsSurface::ClassId; }

// A null boundary gives a default property, so callers test IsValid before using the result.
KFbxProperty OuterFlag(KFbxBoundary* pBoundary) {
  return pBoundary ? pBoundary->FindProperty(kOuterBoundary, true) : KFbxProperty();
}

bool GetOuter(const KFbxProperty& pProperty) {
  // Starts as false, so a Get that writes nothing reads as not outer.
  bool lValue = false;
  pProperty.Get(&lValue, eFbxBool);
  return lValue;
}

void SetOuter(KFbxProperty& pProperty, bool pValue) { pProperty.Set(&pValue, eFbxBool); }

}  // namespace

KFbxTrimNurbsSurface::KFbxTrimNurbsSurface(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mFlipNormals(false), mNewRegion(true) {}

KFbxTrimNurbsSurface::~KFbxTrimNurbsSurface() = default;

KString KFbxTrimNurbsSurface::GetTypeName() const { return KString("TrimNurbsSurface"); }

int KFbxTrimNurbsSurface::GetAttributeType() const { return eTRIM_NURBS_SURFACE; }

// --- surface and boundaries -------------------------------------------------------------------

KFbxNurbsSurface* KFbxTrimNurbsSurface::GetNurbsSurface() const {
  return static_cast<KFbxNurbsSurface*>(GetSrcObject(SurfaceClass(), 0));
}

void KFbxTrimNurbsSurface::SetNurbsSurface(KFbxNurbsSurface* pSurface) {
  // GetNurbsSurface takes the first surface source, so an old one left connected would hide the
  // new one.
  DisconnectAllSrcObject(SurfaceClass());
  if (pSurface) ConnectSrcObject(pSurface);
}

int KFbxTrimNurbsSurface::GetAllBoundaryCount() const {
  return GetSrcObjectCount(BoundaryClass());
}

KFbxBoundary* KFbxTrimNurbsSurface::GetBoundaryAt(int pPosition) const {
  if (pPosition < 0 || pPosition >= GetAllBoundaryCount()) return nullptr;
  return static_cast<KFbxBoundary*>(GetSrcObject(BoundaryClass(), pPosition));
}

int KFbxTrimNurbsSurface::GetBoundaryCount(int pRegionIndex) const {
  if (pRegionIndex < 0 || pRegionIndex >= GetTrimRegionCount()) return -1;
  // Entries are last positions, so with {2, 4} region 0 has 2 + 1 = 3 boundaries and region 1 has
  // 4 - 2 = 2.
  if (pRegionIndex == 0) return mRegions[0] + 1;
  return mRegions[pRegionIndex] - mRegions[pRegionIndex - 1];
}

KFbxBoundary* KFbxTrimNurbsSurface::GetBoundary(int pIndex, int pRegionIndex) const {
  const int lCount = GetBoundaryCount(pRegionIndex);
  if (lCount < 0 || pIndex < 0 || pIndex >= lCount) return nullptr;
  // A later region starts just after the last boundary of the one before: with {2, 4}, index 1 of
  // region 1 is position 3 + 1 = 4.
  const int lFirst = pRegionIndex == 0 ? 0 : mRegions[pRegionIndex - 1] + 1;
  return GetBoundaryAt(lFirst + pIndex);
}

bool KFbxTrimNurbsSurface::AddBoundary(KFbxBoundary* pBoundary) {
  // The flag is looked up before connecting, so a boundary that lacks it is refused without
  // entering the list.
  KFbxProperty lOuter = OuterFlag(pBoundary);
  if (!lOuter.IsValid() || !ConnectSrcObject(pBoundary)) return false;
  SetOuter(lOuter, mNewRegion);
  if (mNewRegion || mRegions.empty()) {
    // The 0 is a placeholder that the assignment after this block overwrites. From {2}, a fourth
    // boundary gives {2, 3} with the new-region flag set and {3} with it clear.
    mRegions.push_back(0);
    mNewRegion = false;
  }
  mRegions.back() = GetAllBoundaryCount() - 1;
  return true;
}

// A true flag adds an entry and a false one moves the last entry forward, so the flags true,
// false, true build {0}, then {1}, then {1, 2}. A boundary without the property leaves the table
// as it is.
void KFbxTrimNurbsSurface::RebuildRegions() {
  mRegions.clear();
  for (int i = 0; i < GetAllBoundaryCount(); ++i) {
    KFbxProperty lOuter = OuterFlag(GetBoundaryAt(i));
    if (!lOuter.IsValid()) continue;
    if (mRegions.empty()) {
      // The first boundary always opens region 0.
      if (!GetOuter(lOuter)) SetOuter(lOuter, true);
      mRegions.push_back(i);
    } else if (GetOuter(lOuter)) {
      mRegions.push_back(i);
    } else {
      mRegions.back() = i;
    }
  }
}

// The reverse of RebuildRegions: the table decides and the flags follow. A position with no
// boundary gives an invalid property and is skipped.
void KFbxTrimNurbsSurface::MarkRegionStarts() {
  for (int r = 0; r < GetTrimRegionCount(); ++r) {
    for (int i = 0; i < GetBoundaryCount(r); ++i) {
      KFbxProperty lOuter = OuterFlag(GetBoundary(i, r));
      if (lOuter.IsValid()) SetOuter(lOuter, i == 0);
    }
  }
}

void KFbxTrimNurbsSurface::ClearBoundaries() {
  // Going down from the end, a removal does not shift the positions still to be visited.
  for (int i = GetAllBoundaryCount() - 1; i >= 0; --i) {
    if (KFbxBoundary* lBoundary = GetBoundaryAt(i)) lBoundary->Destroy();
  }
  mRegions.clear();
  mNewRegion = true;
}

// Grouping is not carried over here: after ClearBoundaries, the first clone added opens a region
// and the others join it, until Copy installs pOther's table. A clone that AddBoundary refuses is
// destroyed rather than left unconnected.
void KFbxTrimNurbsSurface::CopyBoundaries(const KFbxTrimNurbsSurface& pOther) {
  for (int i = 0; i < pOther.GetAllBoundaryCount(); ++i) {
    KFbxObject* lClone = pOther.GetBoundaryAt(i)->Clone(2);
    if (lClone && !AddBoundary(static_cast<KFbxBoundary*>(lClone))) lClone->Destroy();
  }
}

KFbxTrimNurbsSurface& KFbxTrimNurbsSurface::Copy(const KFbxTrimNurbsSurface& pOther) {
  if (this == &pOther) return *this;
  ClearBoundaries();
  CopyBoundaries(pOther);
  SetNurbsSurface(pOther.GetNurbsSurface());
  mFlipNormals = pOther.mFlipNormals;
  // Replaces the single region built while adding the clones. If pOther has {2, 4} but only four
  // clones were connected, entry 4 is dropped below and {2} remains.
  mRegions = pOther.mRegions;
  // A clone that failed leaves fewer boundaries than the table counts.
  while (!mRegions.empty() && mRegions.back() >= GetAllBoundaryCount()) mRegions.pop_back();
  // The next boundary added opens its own region instead of joining the last copied one. The flags
  // are then rewritten, since adding the clones marked only the first as outer.
  mNewRegion = true;
  MarkRegionStarts();
  KFbxGeometry::Copy(pOther);
  return *this;
}

// --- forwarded operations -----------------------------------------------------------------------

KFbxNurbsSurface* KFbxTrimNurbsSurface::SurfaceOrError() const {
  KFbxNurbsSurface* lSurface = GetNurbsSurface();
  if (!lSurface) {
    // The cast lets const queries record the error too.
    const_cast<KFbxTrimNurbsSurface*>(this)->GetError().SetLastErrorID(kNoSurfaceError);
  }
  return lSurface;
}

void KFbxTrimNurbsSurface::SetControlPointAt(const KgeTVector& pPoint, const KgeTVector& pNormal,
                                             int pIndex) {
  if (KFbxNurbsSurface* lSurface = GetNurbsSurface()) {
    lSurface->SetControlPointAt(pPoint, pNormal, pIndex);
  }
}

int KFbxTrimNurbsSurface::GetControlPointsCount() const {
  KFbxNurbsSurface* lSurface = GetNurbsSurface();
  return lSurface ? lSurface->GetControlPointsCount() : 0;
}

KgeTVector* KFbxTrimNurbsSurface::GetControlPoints() const {
  // Sets the error when there is no surface, unlike SetControlPointAt and GetControlPointsCount,
  // which pass over that case silently.
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  return lSurface ? lSurface->GetControlPoints() : nullptr;
}

int KFbxTrimNurbsSurface::AddShape(KFbxShape* pShape, const char* pName) {
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  if (!lSurface) return -1;
  const int lIndex = lSurface->AddShape(pShape, pName);
  KFbxNode* lNode = GetNode();
  if (lIndex == -1 || !lNode) return lIndex;
  // The shape itself is held by the surface, but its property and channels are created through
  // this object, under the name the surface reports for the new index. Without a node this step is
  // not reached and only the index is returned.
  CreateShapeProperty(lSurface->GetShapeName(lIndex));
  for (int i = 0; i < lNode->GetTakeNodeCount(); ++i) {
    CreateShapeChannel(lNode->GetTakeNode(i), lIndex);
  }
  return lIndex;
}

void KFbxTrimNurbsSurface::ClearShape() {
  if (KFbxNurbsSurface* lSurface = SurfaceOrError()) lSurface->ClearShape();
}

int KFbxTrimNurbsSurface::GetShapeCount() const {
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  // A result of 0 can mean no shapes or no surface; only the missing surface sets the error here.
  return lSurface ? lSurface->GetShapeCount() : 0;
}

KFbxShape* KFbxTrimNurbsSurface::GetShape(int pIndex) {
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  return lSurface ? lSurface->GetShape(pIndex) : nullptr;
}

const KFbxShape* KFbxTrimNurbsSurface::GetShape(int pIndex) const {
  const KFbxNurbsSurface* lSurface = SurfaceOrError();
  return lSurface ? lSurface->GetShape(pIndex) : nullptr;
}

const char* KFbxTrimNurbsSurface::GetShapeName(int pIndex) {
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  return lSurface ? lSurface->GetShapeName(pIndex) : nullptr;
}

KFCurve* KFbxTrimNurbsSurface::GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) {
  KFbxNurbsSurface* lSurface = SurfaceOrError();
  return lSurface ? lSurface->GetShapeChannel(pTakeNode, pIndex) : nullptr;
}

}  // namespace zevude_2006_11_1
