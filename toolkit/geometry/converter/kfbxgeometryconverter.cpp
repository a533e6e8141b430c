// The converter object and its node-level operations: swapping a node's
// geometry attribute while keeping the shape animation of its takes.
#include "geometry/converter/kfbxgeometryconverter.h"

#include <memory>
#include <new>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Deletes the saved curves from the last to the first.
struct SavedCurves {
  std::vector<KFCurve*> mCurves;
  ~SavedCurves() {
    for (auto lIt = mCurves.rbegin(); lIt != mCurves.rend(); ++lIt) delete *lIt;
  }
};

}  // namespace

KFbxGeometryConverter::KFbxGeometryConverter(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mManager(pManager) {}

KFbxGeometryConverter::~KFbxGeometryConverter() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxGeometryConverter, eFbxClassGeometryConverter);

KFbxGeometryConverter* KFbxGeometryConverter::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxGeometryConverter*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxGeometryConverter::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxGeometryConverter* lConverter = new (std::nothrow) KFbxGeometryConverter(pManager, pName);
  if (lConverter) lConverter->CreateKObject();
  return lConverter;
}

KFbxClassId KFbxGeometryConverter::GetClassId() const { return ClassId; }

bool KFbxGeometryConverter::SwapGeometry(KFbxNode* pNode, KFbxGeometry* pOld,
                                         KFbxGeometry* pNewGeometry) {
  if (!pNode || !pOld || !pNewGeometry || pOld == pNewGeometry) return false;

  // The shape curves of every take but the default one, take by take and
  // shape by shape. A take without the channel saves an empty curve.
  const int lTakeCount = pNode->GetTakeNodeCount();
  const int lShapeCount = pOld->GetShapeCount();
  SavedCurves lSaved;
  for (int i = 1; i < lTakeCount; ++i) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(i);
    for (int j = 0; j < lShapeCount; ++j) {
      KFCurve* lCurve = lTake ? pOld->GetShapeChannel(lTake, j) : nullptr;
      KFCurve* lCopy = lCurve ? lCurve->Copy(KTIME_MINUS_INFINITE, KTIME_INFINITE) : KFCurveCreate();
      lSaved.mCurves.push_back(lCopy);
    }
  }

  // Only the geometry attribute is swapped: the node's other attributes
  // stay, and the new geometry becomes the default one.
  if (pNode->GetNodeAttributeCount() <= 1) {
    pNode->SetNodeAttribute(pNewGeometry);
  } else {
    pNode->DisconnectSrcObject(pOld);
    pNode->AddNodeAttribute(pNewGeometry);
    const int lIndex = pNode->GetNodeAttributeIndex(pNewGeometry);
    if (lIndex >= 0) pNode->SetDefaultNodeAttributeIndex(lIndex);
  }

  const int lNewShapes = pNewGeometry->GetShapeCount();
  for (int i = 1; i < lTakeCount; ++i) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(i);
    for (int j = 0; j < lShapeCount && j < lNewShapes; ++j) {
      KFCurve* lSource = lSaved.mCurves[static_cast<size_t>((i - 1) * lShapeCount + j)];
      KFCurve* lTarget = lTake ? pNewGeometry->GetShapeChannel(lTake, j) : nullptr;
      if (lSource && lTarget) lTarget->CopyFrom(*lSource, true);
    }
  }

  // A geometry another node still carries is only let go.
  if (!pOld->GetDstObject(KFbxNode::ClassId, 0)) pOld->Destroy();
  return true;
}

bool KFbxGeometryConverter::ReplaceNodeAttribute(KFbxNode* pNode, KFbxGeometry* pNewGeometry) {
  if (!pNode || !pNewGeometry) return false;
  return SwapGeometry(pNode, pNode->GetGeometry(), pNewGeometry);
}

bool KFbxGeometryConverter::NurbsSurfaceToNurbInPlace(KFbxNode* pNode) {
  KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
  if (!lGeometry || lGeometry->GetAttributeType() != KFbxNodeAttribute::eNURBS_SURFACE) {
    return false;
  }
  KFbxNurb* lNurb = NurbsSurfaceToNurb(static_cast<KFbxNurbsSurface*>(lGeometry));
  if (!lNurb) return false;
  if (!ReplaceNodeAttribute(pNode, lNurb)) {
    lNurb->Destroy();
    return false;
  }
  return true;
}

bool KFbxGeometryConverter::TriangulateInPlace(KFbxNode* pNode) {
  KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
  if (!lGeometry) return false;
  KFbxMesh* lMesh = nullptr;
  switch (lGeometry->GetAttributeType()) {
    case KFbxNodeAttribute::eMESH:
      lMesh = TriangulateMesh(static_cast<KFbxMesh*>(lGeometry));
      break;
    case KFbxNodeAttribute::eNURB:
      lMesh = TriangulateNurb(static_cast<KFbxNurb*>(lGeometry));
      break;
    case KFbxNodeAttribute::ePATCH:
      lMesh = TriangulatePatch(static_cast<KFbxPatch*>(lGeometry));
      break;
    case KFbxNodeAttribute::eNURBS_SURFACE: {
      // The surface becomes a NURB on the node (its shape animation carried
      // once), then the NURB is tessellated. Both are made first, so that a
      // surface that cannot be tessellated leaves the node as it was.
      KFbxNurb* lNurb = NurbsSurfaceToNurb(static_cast<KFbxNurbsSurface*>(lGeometry));
      lMesh = TriangulateNurb(lNurb);
      if (!lMesh || !ReplaceNodeAttribute(pNode, lNurb)) {
        if (lMesh) lMesh->Destroy();
        if (lNurb) lNurb->Destroy();
        return false;
      }
      lGeometry = lNurb;
      break;
    }
    default:
      return false;
  }
  if (!lMesh) return false;
  if (!SwapGeometry(pNode, lGeometry, lMesh)) {
    lMesh->Destroy();
    return false;
  }
  return true;
}

}  // namespace zevude_2006_11_1
