// The library meshes of the instanced visual scene: each goes to its last
// instance itself, and the instances before it get copies.
#include <algorithm>
#include <cfloat>
#include <cstring>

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

void KFbxReaderColladaImpl::CountMeshUses(xmlNode* pElement) {
  // The walk of the visual scene's build: its nodes (and those of "node"
  // and "instance_node" children) with their instances, in the same order;
  // a use counted that the build does not make only keeps a mesh from
  // moving.
  const bool lVisualScene = ColladaIsElement(pElement, "visual_scene");
  auto AddUse = [this](const KFbxNodeAttribute* pAttribute) {
    if (pAttribute && pAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) ++mMeshUses[pAttribute];
  };
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    if (ColladaIsElement(lChild, "node") || (!lVisualScene && ColladaIsElement(lChild, "instance_node"))) {
      if (!ColladaIsDefaultCameraId(ColladaGetAttribute(lChild, "id").Buffer())) CountMeshUses(lChild);
      continue;
    }
    if (lVisualScene || !IsInstanceElement(lChild)) continue;
    const KString lFragment = ColladaGetUrl(lChild).fragment;
    if (lFragment.IsEmpty()) continue;
    const int lIndex = mAttributeTable.Find(lFragment.Buffer());
    if (lIndex >= 0) {
      AddUse(reinterpret_cast<const KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lIndex)));
      continue;
    }
    // A controller: the geometry at the end of its source chain, and the
    // morph targets of every controller of the chain.
    const int lController = mControllerTable.Find(lFragment.Buffer());
    std::vector<const ColladaController*> lChain;
    if (lController >= 0) {
      lChain.push_back(reinterpret_cast<const ColladaController*>(mControllerTable.GetReferenceAt(lController)));
    }
    while (!lChain.empty()) {
      const KString lId = lChain.back()->source.Mid(1);
      const int lGeometry = mAttributeTable.Find(lId.Buffer());
      if (lGeometry >= 0) {
        AddUse(reinterpret_cast<const KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lGeometry)));
        break;
      }
      const int lInner = mControllerTable.Find(lId.Buffer());
      const auto* lRecord =
          lInner >= 0 ? reinterpret_cast<const ColladaController*>(mControllerTable.GetReferenceAt(lInner)) : nullptr;
      if (!lRecord || std::find(lChain.begin(), lChain.end(), lRecord) != lChain.end()) break;
      lChain.push_back(lRecord);
    }
    for (const ColladaController* lRecord : lChain) {
      for (const KString& lTarget : lRecord->morphTargets) {
        const int lFound = mAttributeTable.Find(lTarget.Buffer());
        if (lFound >= 0) AddUse(reinterpret_cast<const KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lFound)));
      }
    }
  }
}

bool KFbxReaderColladaImpl::UseMesh(const KFbxNodeAttribute* pMesh) {
  auto lFound = mMeshUses.find(pMesh);
  if (lFound == mMeshUses.end() || lFound->second <= 0) return false;
  return --lFound->second == 0;
}

void KFbxReaderColladaImpl::CopyControlPoints(KFbxGeometryBase* pTarget, KFbxGeometryBase* pSource) {
  const int lCount = pSource->GetControlPointsCount();
  pTarget->InitControlPoints(lCount);
  const KgeTVector* lPoints = pSource->GetControlPoints();
  // The source's layer-0 normals are read only where it has one per point;
  // a source without normals gives none.
  const KFbxLayerContainer* lContainer = dynamic_cast<const KFbxLayerContainer*>(pSource);
  const KFbxLayer* lLayer = lContainer ? lContainer->GetLayer(0) : nullptr;
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  const int lNormalCount = lNormals ? lNormals->GetDirectArray().GetCount() : 0;
  if (!lNormals) {
    for (int i = 0; i < lCount; ++i) pTarget->GetControlPoints()[i] = lPoints[i];
    return;
  }
  pTarget->InitNormals(lCount);
  for (int i = 0; i < lCount; ++i) {
    KgeTVector lNormal = i < lNormalCount ? lNormals->GetDirectArray().GetAt(i) : KgeTVector();
    pTarget->SetControlPointAt(lPoints[i], lNormal, i);
  }
}

void KFbxReaderColladaImpl::CopyMesh(KFbxMesh* pTarget, KFbxMesh* pSource) {
  // The copy shares the placeholders of the library mesh its source is.
  const auto lCopied = mCopiedFrom.find(pSource);
  mCopiedFrom[pTarget] = lCopied == mCopiedFrom.end() ? pSource : lCopied->second;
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
