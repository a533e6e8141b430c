// Giving every polygon vertex of a mesh its own control point, so that
// normals stored per polygon vertex become normals per control point.
#include <cstring>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/internal/klayerelementvisit.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"

namespace zevude_2006_11_1 {

namespace {

// Whether some layer holds normals with one direct entry per polygon vertex.
bool HasCornerNormals(const KFbxLayerContainer& pContainer, int pCorners) {
  for (int l = 0; l < pContainer.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pContainer.GetLayer(l);
    const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (lNormals && lNormals->GetDirectArray().GetCount() == pCorners) return true;
  }
  return false;
}

// pArray rebuilt with one entry per polygon vertex: entry i is the old entry
// of the point polygon vertex i used (a zero value where it had none).
template <typename T>
void SpreadArray(KTypedArray<T>& pArray, const std::vector<int>& pCorners) {
  const KTypedArray<T> lOld(pArray);
  pArray.Clear();
  for (int lPoint : pCorners) pArray.Add(lOld.GetAt(lPoint));
}

// The same for an array of raw items (user-data values).
void SpreadItems(KItemArray& pArray, const std::vector<int>& pCorners) {
  const int lSize = pArray.GetItemSize();
  const int lCount = pArray.GetCount();
  if (lSize <= 0) return;
  std::vector<unsigned char> lOld(static_cast<size_t>(lCount) * static_cast<size_t>(lSize));
  if (lCount > 0 && pArray.GetData()) std::memcpy(lOld.data(), pArray.GetData(), lOld.size());
  if (!pArray.SetCount(static_cast<int>(pCorners.size()))) return;
  for (size_t i = 0; i < pCorners.size(); ++i) {
    void* lItem = pArray.GetItem(static_cast<int>(i));
    const int lPoint = pCorners[i];
    if (!lItem) continue;
    if (lPoint >= 0 && lPoint < lCount) {
      std::memcpy(lItem, lOld.data() + static_cast<size_t>(lPoint) * lSize, static_cast<size_t>(lSize));
    } else {
      std::memset(lItem, 0, static_cast<size_t>(lSize));
    }
  }
}

// Every element of pContainer's layers: every element mapped by control
// point gets one entry per polygon vertex (its direct array, or its index
// array when it is indexed; user data its value arrays or its indices);
// then normals with one entry per polygon vertex become mapped by control
// point.
void SpreadLayers(KFbxLayerContainer& pContainer, const std::vector<int>& pCorners) {
  const int lCornerCount = static_cast<int>(pCorners.size());
  for (int l = 0; l < pContainer.GetLayerCount(); ++l) {
    KFbxLayer* lLayer = pContainer.GetLayer(l);
    if (!lLayer) continue;
    // Normals with one entry per polygon vertex only change their mapping;
    // normals already mapped by control point are spread like the rest.
    KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    const bool lCornerNormals = lNormals &&
                                lNormals->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT &&
                                lNormals->GetDirectArray().GetCount() == lCornerCount;
    VisitValueElements(*lLayer, *lLayer, [&](auto* pElement, const auto*, int) {
      if (pElement->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT) return;
      if (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
        SpreadArray(pElement->GetDirectArray(), pCorners);
      } else {
        SpreadArray(pElement->GetIndexArray(), pCorners);
      }
    });
    if (lCornerNormals) lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    KFbxLayerElementUserData* lUserData = lLayer->GetUserData();
    if (lUserData && lUserData->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT) {
      if (lUserData->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
        for (int d = 0; d < lUserData->GetDataTypeCount(); ++d) {
          if (KItemArray* lValues = lUserData->GetDataArray(d)) SpreadItems(*lValues, pCorners);
        }
      } else {
        SpreadArray(lUserData->GetIndexArray(), pCorners);
      }
    }
  }
}

// pGeometry's control points rebuilt as one per polygon vertex.
void SpreadControlPoints(KFbxGeometryBase& pGeometry, const std::vector<int>& pCorners) {
  const int lCount = pGeometry.GetControlPointsCount();
  const KgeTVector* lPoints = pGeometry.GetControlPoints();
  std::vector<KgeTVector> lOld(lPoints, lPoints + (lPoints ? lCount : 0));
  pGeometry.InitControlPoints(static_cast<int>(pCorners.size()));
  KgeTVector* lNew = pGeometry.GetControlPoints();
  for (size_t i = 0; lNew && i < pCorners.size(); ++i) lNew[i] = lOld[static_cast<size_t>(pCorners[i])];
}

}  // namespace

bool KFbxGeometryConverter::SplitPointsPerPolygonVertex(KFbxMesh* pMesh) {
  if (!pMesh) return false;
  const int lCornerCount = pMesh->GetPolygonVertexCount();
  const int lPointCount = pMesh->GetControlPointsCount();
  const int* lVertices = pMesh->GetPolygonVertices();
  std::vector<int> lCorners(lVertices, lVertices + (lVertices ? lCornerCount : 0));
  for (int lPoint : lCorners) {
    if (lPoint < 0 || lPoint >= lPointCount) return false;
  }
  if (!HasCornerNormals(*pMesh, lCornerCount)) return false;
  for (int s = 0; s < pMesh->GetShapeCount(); ++s) {
    const KFbxShape* lShape = static_cast<const KFbxMesh*>(pMesh)->GetShape(s);
    if (!lShape || lShape->GetControlPointsCount() != lPointCount ||
        !HasCornerNormals(*lShape, lCornerCount)) {
      return false;
    }
  }

  SpreadLayers(*pMesh, lCorners);
  SpreadControlPoints(*pMesh, lCorners);
  for (int s = 0; s < pMesh->GetShapeCount(); ++s) {
    KFbxShape* lShape = pMesh->GetShape(s);
    SpreadLayers(*lShape, lCorners);
    SpreadControlPoints(*lShape, lCorners);
  }

  // The skin's clusters move to the copies of their points.
  KFbxSkin* lSkin =
      pMesh->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0
          ? static_cast<KFbxSkin*>(pMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN))
          : nullptr;
  if (lSkin) {
    std::vector<KFbxCluster*> lOld;
    while (lSkin->GetClusterCount() > 0) {
      KFbxCluster* lCluster = lSkin->GetCluster(0);
      if (!lSkin->RemoveCluster(lCluster)) break;
      lOld.push_back(lCluster);
    }
    KFbxWeightedMapping lMapping(lPointCount, lCornerCount);
    for (int i = 0; i < lCornerCount; ++i) lMapping.AddRelation(lCorners[static_cast<size_t>(i)], i, 1.0);
    std::vector<KFbxCluster*> lNew;
    ConvertClusters(lOld, lPointCount, lNew, lCornerCount, lMapping);
    for (KFbxCluster* lCluster : lOld) lCluster->Destroy();
    for (KFbxCluster* lCluster : lNew) lSkin->ConnectSrcObject(lCluster);
  }

  int* lRenumber = pMesh->GetPolygonVertices();
  for (int i = 0; lRenumber && i < lCornerCount; ++i) lRenumber[i] = i;
  return true;
}

}  // namespace zevude_2006_11_1
