#include "geometry/layers/kfbxgeometrybase.h"

#include <algorithm>
#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// Control points grown one at a time come in blocks of this many.
constexpr int kControlPointBlock = 256;
// The smallest block of a count known up front.
constexpr int kSmallestKnownBlock = 16;

}  // namespace

// The control points, the bulk of a scene, live in the manager's arena.
KFbxGeometryBase::KFbxGeometryBase(KZevUdeManager* pManager, const char* pName)
    : KFbxLayerContainer(pManager, pName), mControlPoints(kControlPointBlock) {
  if (pManager) mControlPoints.SetArena(pManager->GetObjectArena());
}

KFbxGeometryBase::~KFbxGeometryBase() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxGeometryBase, eFbxClassGeometryBase);

KFbxGeometryBase* KFbxGeometryBase::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxGeometryBase*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxGeometryBase::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxGeometryBase* lGeometry = new (std::nothrow) KFbxGeometryBase(pManager, pName);
  if (lGeometry) lGeometry->CreateKObject();
  return lGeometry;
}

KFbxClassId KFbxGeometryBase::GetClassId() const { return ClassId; }

void KFbxGeometryBase::ClearControlPointsFor(int pCount) {
  // A count known up front gets storage of its size, not rounded up to the
  // block of points grown one at a time: a scene is mostly control points.
  // The copy takes the block size, and the storage stays in the arena.
  const int lBlock = pCount > 0 ? std::max(pCount, kSmallestKnownBlock) : kControlPointBlock;
  if (lBlock == mControlPoints.GetItemPerBlock()) {
    mControlPoints.Clear();
    return;
  }
  mControlPoints = KTypedArray<KgeTVector>(lBlock);
}

void KFbxGeometryBase::InitControlPoints(int pCount) {
  ClearControlPointsFor(pCount);
  if (pCount > 0) mControlPoints.Resize(pCount);
}

KgeTVector* KFbxGeometryBase::InitControlPointsToOverwrite(int pCount) {
  ClearControlPointsFor(pCount);
  if (pCount <= 0 || !mControlPoints.GrowUncleared(pCount)) return nullptr;
  return mControlPoints.GetArray();
}

void KFbxGeometryBase::SetControlPointAt(const KgeTVector& pPoint, const KgeTVector& pNormal,
                                         int pIndex) {
  if (pIndex < 0) return;
  if (mControlPoints.GetCount() <= pIndex && !mControlPoints.SetCount(pIndex + 1)) return;
  mControlPoints.SetAt(pIndex, pPoint);
  KFbxLayer* lLayer = GetLayer(0);
  KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals) return;
  KTypedArray<KgeTVector>& lDirect = lNormals->GetDirectArray();
  if (lDirect.GetCount() <= pIndex && !lDirect.SetCount(pIndex + 1)) return;
  lDirect.SetAt(pIndex, pNormal);
}

int KFbxGeometryBase::GetControlPointsCount() const { return mControlPoints.GetCount(); }

KgeTVector* KFbxGeometryBase::GetControlPoints() const {
  if (mControlPoints.GetCount() == 0) return nullptr;
  return const_cast<KTypedArray<KgeTVector>&>(mControlPoints).GetArray();
}

void KFbxGeometryBase::InitNormals(int pCount) {
  KFbxLayer* lLayer = GetOrCreateLayer(0);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return;
  KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
  if (!lNormals) lNormals = lLayer->SetNormals(lManager->CreateLayerElementNormal(""));
  if (!lNormals) return;
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  lNormals->GetDirectArray().Clear();
  const int lPoints = GetControlPointsCount();
  if (pCount <= 0 || pCount == lPoints) {
    lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lNormals->GetDirectArray().Resize(lPoints);
  } else {
    lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lNormals->GetDirectArray().Resize(pCount);
  }
}

KgeTVector* KFbxGeometryBase::GetNormals() const {
  const KFbxLayer* lLayer = GetLayer(0);
  KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals || lNormals->GetDirectArray().GetCount() == 0) return nullptr;
  return lNormals->GetDirectArray().GetArray();
}

KFbxGeometryBase& KFbxGeometryBase::Copy(const KFbxGeometryBase& pOther) {
  if (this == &pOther) return *this;
  CopyLayers(pOther);
  mControlPoints = pOther.mControlPoints;
  return *this;
}

}  // namespace zevude_2006_11_1
