// The copies each instantiating node gets of a library mesh.
#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

void KFbxReaderColladaImpl::CopyControlPoints(KFbxGeometryBase* pTarget, KFbxGeometryBase* pSource) {
  const int lCount = pSource->GetControlPointsCount();
  pTarget->InitControlPoints(lCount);
  pTarget->InitNormals(lCount);
  const KgeTVector* lPoints = pSource->GetControlPoints();
  // The source's layer-0 normals are read only where it has one per point.
  const KFbxLayerContainer* lContainer = dynamic_cast<const KFbxLayerContainer*>(pSource);
  const KFbxLayer* lLayer = lContainer ? lContainer->GetLayer(0) : nullptr;
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  const int lNormalCount = lNormals ? lNormals->GetDirectArray().GetCount() : 0;
  for (int i = 0; i < lCount; ++i) {
    KgeTVector lNormal = i < lNormalCount ? lNormals->GetDirectArray().GetAt(i) : KgeTVector();
    pTarget->SetControlPointAt(lPoints[i], lNormal, i);
  }
}

void KFbxReaderColladaImpl::CopyMesh(KFbxMesh* pTarget, KFbxMesh* pSource) {
  CopyControlPoints(pTarget, pSource);
  for (int p = 0; p < pSource->GetPolygonCount(); ++p) {
    pTarget->BeginPolygon(-1, -1, -1, true);
    const int lSize = pSource->GetPolygonSize(p);
    for (int c = 0; c < lSize; ++c) pTarget->AddPolygon(pSource->GetPolygonVertex(p, c), -1);
  }
  for (int l = 0; l < pSource->GetLayerCount(); ++l) {
    while (pTarget->GetLayerCount() <= l) {
      if (pTarget->CreateLayer() < 0) return;
    }
    pTarget->GetLayer(l)->Copy(*pSource->GetLayer(l), &mManager);
  }
}

}  // namespace zevude_2006_11_1
