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

KFbxMeshesForFile::~KFbxMeshesForFile() { Release(); }

KFbxMesh* KFbxMeshesForFile::Get(KFbxNode* pNode, bool pTriangulate) {
  KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
  if (!lGeometry) return nullptr;
  const int lType = lGeometry->GetAttributeType();
  if (lType == KFbxNodeAttribute::eMESH && !pTriangulate) return static_cast<KFbxMesh*>(lGeometry);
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
      lMesh = lConverter->TriangulateNurb(static_cast<KFbxNurb*>(lGeometry));
      break;
    case KFbxNodeAttribute::ePATCH:
      lMesh = lConverter->TriangulatePatch(static_cast<KFbxPatch*>(lGeometry));
      break;
    case KFbxNodeAttribute::eNURBS_SURFACE: {
      KFbxNurb* lNurb = lConverter->NurbsSurfaceToNurb(static_cast<KFbxNurbsSurface*>(lGeometry));
      lMesh = lConverter->TriangulateNurb(lNurb);
      DestroyCopy(lNurb);
      break;
    }
    default:
      break;
  }
  lConverter->Destroy();
  return Keep(pNode, lMesh);
}

KFbxMesh* KFbxMeshesForFile::Keep(const KFbxNode* pNode, KFbxMesh* pMesh) {
  if (!pMesh) return nullptr;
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
