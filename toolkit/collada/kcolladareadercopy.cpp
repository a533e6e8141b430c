// The copies each instantiating node gets of a library mesh.
#include <cfloat>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kzevudemanager.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"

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
  // The normals made with the control points give way to the copied
  // layers; an element no layer holds any more is freed, not left pooled.
  KFbxLayer* lFirst = pTarget->GetLayer(0);
  KFbxLayerElementNormal* lPointNormals = lFirst ? lFirst->GetNormals() : nullptr;
  for (int l = 0; l < pSource->GetLayerCount(); ++l) {
    while (pTarget->GetLayerCount() <= l) {
      if (pTarget->CreateLayer() < 0) return;
    }
    pTarget->GetLayer(l)->Copy(*pSource->GetLayer(l), &mManager);
  }
  if (lPointNormals && lPointNormals->GetLayerUseCount() == 0) {
    mManager.ReleaseLayerElement(lPointNormals);
  }
  for (int i = 0; i < pSource->GetShapeCount(); ++i) {
    KFbxShape* lShape = KFbxShape::Create(&mManager, "");
    if (!lShape) return;
    CopyControlPoints(lShape, pSource->GetShape(i));
    KString lName(pSource->GetShapeName(i));
    int lIndex = pTarget->AddShape(lShape, lName.Buffer());
    if (lIndex < 0) {
      ReportWarning("Could not add shape " + lName + " to mesh.");
      lShape->Destroy();
      continue;
    }
    KFbxProperty lProperty = pSource->FindProperty(lName.Buffer());
    double lWeight = 0.0;
    if (lProperty.IsValid() && lProperty.Get(&lWeight, eFbxDouble)) {
      SetShapeDefault(pTarget, lIndex, lWeight);
    }
  }
  for (int k = 0; k < pSource->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN); ++k) {
    auto* lSourceSkin = static_cast<KFbxSkin*>(pSource->GetDeformerOfType(k, KFbxGeometry::eDEFORMER_SKIN));
    KFbxSkin* lSkin = KFbxSkin::Create(&mManager, "");
    if (!lSourceSkin || !lSkin) return;
    pTarget->AddDeformer(lSkin);
    for (int c = 0; c < lSourceSkin->GetClusterCount(); ++c) {
      KFbxCluster* lCluster = KFbxCluster::Create(&mManager, "");
      if (!lCluster) return;
      CopyCluster(lCluster, lSourceSkin->GetCluster(c));
      lSkin->ConnectSrcObject(lCluster);
      mClusters.push_back(lCluster);
    }
  }
}

void KFbxReaderColladaImpl::SetShapeDefault(KFbxGeometry* pGeometry, int pIndex, double pValue) {
  KFbxProperty lProperty = pGeometry->FindProperty(pGeometry->GetShapeName(pIndex));
  if (lProperty.IsValid()) lProperty.Set(&pValue, eFbxDouble);
  KFbxNode* lNode = pGeometry->GetNode();
  if (!lNode) return;
  for (int t = 0; t < lNode->GetTakeNodeCount(); ++t) {
    if (KFCurve* lCurve = pGeometry->GetShapeChannel(lNode->GetTakeNode(t), pIndex)) {
      lCurve->SetValue(pValue > FLT_MAX ? FLT_MAX : pValue < -FLT_MAX ? -FLT_MAX : static_cast<float>(pValue));
    }
  }
}

}  // namespace zevude_2006_11_1
