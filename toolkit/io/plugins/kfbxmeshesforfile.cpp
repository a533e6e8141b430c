#include "io/plugins/kfbxmeshesforfile.h"

#include <vector>

#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/layers/kfbxshape.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The steps per span of a surface's direction without tessellation step:
// the fewest, its control grid's own spans.
constexpr int kNoStep = 1;

// Destroys pGeometry, made for the file, with its shapes (its deformers go
// with it).
void DestroyCopy(KFbxGeometry* pGeometry) {
  if (!pGeometry) return;
  std::vector<KFbxShape*> lShapes;
  for (int i = 0; i < pGeometry->GetShapeCount(); ++i) lShapes.push_back(pGeometry->GetShape(i));
  pGeometry->Destroy();
  for (KFbxShape* lShape : lShapes) {
    if (lShape) lShape->Destroy();
  }
}

}  // namespace

KString SurfaceAsMeshText(const KFbxNode& pNode, const char* pName, const KFbxMesh* pMesh) {
  const KFbxNodeAttribute* lGeometry = pNode.GetNodeAttribute();
  const int lType = lGeometry ? lGeometry->GetAttributeType() : -1;
  int lUStep = 1;
  int lVStep = 1;
  const char* lKind = nullptr;
  if (lType == KFbxNodeAttribute::eNURB || lType == KFbxNodeAttribute::eNURBS_SURFACE) {
    const KFbxNurbsGrid& lGrid = static_cast<const KFbxNurbsGrid&>(*lGeometry);
    lUStep = lGrid.GetUStep();
    lVStep = lGrid.GetVStep();
    lKind = lType == KFbxNodeAttribute::eNURB ? "NURB" : "NURBS surface";
  } else if (lType == KFbxNodeAttribute::ePATCH) {
    const KFbxPatch& lPatch = static_cast<const KFbxPatch&>(*lGeometry);
    lUStep = lPatch.GetUStep();
    lVStep = lPatch.GetVStep();
    lKind = "patch";
  }
  if (!lKind || (pMesh && lUStep > 0 && lVStep > 0)) return KString();
  KString lText(lKind);
  lText += " \"";
  lText += pName ? pName : "";
  if (!pMesh) {
    lText += "\" cannot be tessellated (its order, knots or control points make no surface): not written";
    return lText;
  }
  lText += "\" has no tessellation step (U step ";
  lText += KString(lUStep);
  lText += ", V step ";
  lText += KString(lVStep);
  lText += "): written as a mesh of one step per span where it has none";
  return lText;
}

KFbxMeshesForFile::~KFbxMeshesForFile() { Release(); }

KFbxMesh* KFbxMeshesForFile::Get(KFbxNode* pNode, bool pTriangulate, int* pCornersOutside) {
  if (pCornersOutside) *pCornersOutside = 0;
  KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
  if (!lGeometry) return nullptr;
  const int lType = lGeometry->GetAttributeType();
  // The corners of a mesh are counted once: the count says whether it can
  // be written itself, whether its triangulation needs a check, and what
  // the caller's warning names.
  int lOutside = 0;
  if (lType == KFbxNodeAttribute::eMESH) {
    lOutside = KFbxGeometryConverter::CountCornersOutsidePoints(static_cast<KFbxMesh*>(lGeometry));
    if (pCornersOutside) *pCornersOutside = lOutside;
  }
  if (lType == KFbxNodeAttribute::eMESH && !pTriangulate) {
    // A mesh with corners that name no control point is written as a copy
    // without their polygons (Keep leaves them out).
    if (lOutside == 0) return static_cast<KFbxMesh*>(lGeometry);
    return GetCopy(pNode);
  }
  const auto lMade = mMeshes.find(pNode);
  if (lMade != mMeshes.end()) return lMade->second;
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&mManager, "");
  if (!lConverter) return nullptr;
  KFbxMesh* lMesh = nullptr;
  switch (lType) {
    case KFbxNodeAttribute::eMESH:
      lMesh = lConverter->TriangulateMesh(static_cast<KFbxMesh*>(lGeometry));
      break;
    case KFbxNodeAttribute::eNURB:
      lMesh = lConverter->TriangulateNurb(static_cast<KFbxNurb*>(lGeometry), kNoStep);
      break;
    case KFbxNodeAttribute::ePATCH:
      lMesh = lConverter->TriangulatePatch(static_cast<KFbxPatch*>(lGeometry), kNoStep);
      break;
    case KFbxNodeAttribute::eNURBS_SURFACE: {
      KFbxNurb* lNurb = lConverter->NurbsSurfaceToNurb(static_cast<KFbxNurbsSurface*>(lGeometry));
      lMesh = lConverter->TriangulateNurb(lNurb, kNoStep);
      DestroyCopy(lNurb);
      break;
    }
    default:
      break;
  }
  lConverter->Destroy();
  return Keep(pNode, lMesh, lType == KFbxNodeAttribute::eMESH && lOutside == 0);
}

KFbxMesh* KFbxMeshesForFile::Keep(const KFbxNode* pNode, KFbxMesh* pMesh, bool pChecked) {
  if (!pMesh) return nullptr;
  // No mesh made for a file holds a corner that names no control point (a
  // triangulation or a copy carries those of its source): such polygons
  // are left out, so that the file reads back.
  if (!pChecked && KFbxGeometryConverter::CountCornersOutsidePoints(pMesh) > 0) {
    KFbxGeometryConverter::RemovePolygonsOutsidePoints(pMesh);
  }
  try {
    mMeshes.emplace(pNode, pMesh);
  } catch (...) {
    DestroyCopy(pMesh);
    return nullptr;
  }
  return pMesh;
}

KFbxMesh* KFbxMeshesForFile::Find(KFbxNode* pNode) const {
  if (!pNode) return nullptr;
  const auto lMade = mMeshes.find(pNode);
  if (lMade != mMeshes.end()) return lMade->second;
  return pNode->GetMesh();
}

KFbxMesh* KFbxMeshesForFile::GetCopy(KFbxNode* pNode) {
  if (!pNode) return nullptr;
  const auto lMade = mMeshes.find(pNode);
  if (lMade != mMeshes.end()) return lMade->second;
  KFbxMesh* lOwn = pNode->GetMesh();
  KFbxMesh* lCopy = lOwn ? KFbxMesh::Create(&mManager, "") : nullptr;
  if (!lCopy) return nullptr;
  lCopy->Copy(*lOwn);
  return Keep(pNode, lCopy);
}

void KFbxMeshesForFile::Release() {
  for (auto& lEntry : mMeshes) DestroyCopy(lEntry.second);
  mMeshes.clear();
}

}  // namespace zevude_2006_11_1
