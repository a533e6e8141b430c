// Skin clusters carried from one geometry to another through a weighted
// mapping of their control points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/kgematrix.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/mesh/kfbxweightedmapping.h"

namespace zevude_2006_11_1 {

namespace {

// A new cluster with pSource's link, associate model, user data and
// matrices, and link mode pLinkMode; no indices.
KFbxCluster* NewClusterLike(KZevUdeManager* pManager, KFbxCluster* pSource, int pLinkMode) {
  KFbxCluster* lCluster = KFbxCluster::Create(pManager, "");
  if (!lCluster) return nullptr;
  if (KFbxNode* lLink = pSource->GetLink()) lCluster->SetLink(lLink);
  if (KFbxNode* lModel = pSource->GetAssociateModel()) lCluster->SetAssociateModel(lModel);
  lCluster->SetUserData(pSource->GetUserDataID(), pSource->GetUserData());
  lCluster->SetLinkMode(pLinkMode);
  KgeMatrix lMatrix;
  lCluster->SetTransformMatrix(pSource->GetTransformMatrix(lMatrix));
  lCluster->SetTransformLinkMatrix(pSource->GetTransformLinkMatrix(lMatrix));
  lCluster->SetTransformAssociateModelMatrix(pSource->GetTransformAssociateModelMatrix(lMatrix));
  return lCluster;
}

}  // namespace

// Works in two stages. The clusters are first gathered into a weighted mapping from cluster to
// source point, then each cluster's row is followed through pMapping to the destination points.
// pMapping is normalised in place, so the caller gets it back changed.
void KFbxGeometryConverter::ConvertClusters(const std::vector<KFbxCluster*>& pSourceClusters,
                                            int pSourceControlPointCount,
                                            std::vector<KFbxCluster*>& pDestinationClusters,
                                            int pDestinationControlPointCount,
                                            KFbxWeightedMapping& pMapping) {
  (void)pDestinationControlPointCount;  // the mapping's destination side gives the count
  if (pSourceClusters.empty()) return;
  const int lClusterCount = static_cast<int>(pSourceClusters.size());
  // The first non-null cluster decides the link mode for the whole list. With none, the method
  // returns before pMapping or the destination list has been touched.
  KFbxCluster* lFirst = nullptr;
  for (KFbxCluster* lCluster : pSourceClusters) {
    if (lCluster) {
      lFirst = lCluster;
      break;
    }
  }
  if (!lFirst) return;
  const int lLinkMode = lFirst->GetLinkMode();

  // Each destination point's weights sum to 1.
  pMapping.Normalize(KFbxWeightedMapping::eDESTINATION, true);

  // Clusters (side 0) to source control points (side 1).
  KFbxWeightedMapping lClusterMapping(lClusterCount, pSourceControlPointCount);
  // Row i keeps the cluster's position in pSourceClusters. A null entry leaves an empty row, so
  // the loop further down can use the same i.
  for (int i = 0; i < lClusterCount; ++i) {
    KFbxCluster* lCluster = pSourceClusters[static_cast<size_t>(i)];
    if (!lCluster) continue;
    const int* lIndices = lCluster->GetControlPointIndices();
    const double* lWeights = lCluster->GetControlPointWeights();
    for (int k = 0; lIndices && lWeights && k < lCluster->GetControlPointIndicesCount(); ++k) {
      lClusterMapping.AddRelation(i, lIndices[k], lWeights[k]);
    }
  }
  // The destination side here is the source control points, so this scales the weights that all
  // clusters give to one point. Cluster weights of 2 and 6 on a point become 0.25 and 0.75.
  if (lLinkMode == KFbxCluster::eNORMALIZE) {
    lClusterMapping.Normalize(KFbxWeightedMapping::eDESTINATION, true);
  }

  const int lNewLinkMode = lLinkMode == KFbxCluster::eNORMALIZE ? KFbxCluster::eTOTAL1 : lLinkMode;
  // One running sum per destination point, allocated once and cleared for each cluster so that no
  // weight leaks into the next one.
  std::vector<double> lSums(static_cast<size_t>(pMapping.GetElementCount(KFbxWeightedMapping::eDESTINATION)));
  for (int i = 0; i < lClusterCount; ++i) {
    KFbxCluster* lSource = pSourceClusters[static_cast<size_t>(i)];
    if (!lSource) continue;
    KFbxCluster* lCluster = NewClusterLike(mManager, lSource, lNewLinkMode);
    if (!lCluster) continue;
    std::fill(lSums.begin(), lSums.end(), 0.0);
    const int lPoints = lClusterMapping.GetRelationCount(KFbxWeightedMapping::eSOURCE, i);
    for (int r = 0; r < lPoints; ++r) {
      const KFbxWeightedMapping::Relation lPoint =
          lClusterMapping.GetRelation(KFbxWeightedMapping::eSOURCE, i, r);
      const int lTargets = pMapping.GetRelationCount(KFbxWeightedMapping::eSOURCE, lPoint.mIndex);
      for (int t = 0; t < lTargets; ++t) {
        const KFbxWeightedMapping::Relation lTarget =
            pMapping.GetRelation(KFbxWeightedMapping::eSOURCE, lPoint.mIndex, t);
        if (lTarget.mIndex >= 0 && lTarget.mIndex < static_cast<int>(lSums.size())) {
          // Contributions add up, and the absolute value keeps opposite signs from cancelling. A
          // destination point fed 0.5 each by two source points with cluster weights 0.8 and 0.4
          // gets 0.4 + 0.2 = 0.6.
          lSums[static_cast<size_t>(lTarget.mIndex)] += std::fabs(lPoint.mWeight * lTarget.mWeight);
        }
      }
    }
    // Indices are added in ascending order and at most once each, however many source points
    // reached them. Points with a zero sum are left out.
    for (size_t k = 0; k < lSums.size(); ++k) {
      if (lSums[k] != 0.0) lCluster->AddControlPointIndex(static_cast<int>(k), lSums[k]);
    }
    // A cluster that reached no point is still appended. Skipped entries leave no gap, so
    // positions here can differ from those in pSourceClusters.
    pDestinationClusters.push_back(lCluster);
  }
}

}  // namespace zevude_2006_11_1
