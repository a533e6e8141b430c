// Surface-to-surface conversions: U/V flips of NURBs and NURBS surfaces, and
// NURBS surfaces turned into NURBs.
#include <algorithm>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Rewrites the pCount points of pPoints so that the point at index
// pRow * pColumns + pColumn comes from index pRow + pColumn * pRows
// (pRows * pColumns points). Nothing when the counts do not match.
void TransposePoints(KgeTVector* pPoints, int pCount, int pRows, int pColumns) {
  // The product is taken in long long so that large counts cannot overflow int before the
  // comparison.
  if (!pPoints || pRows <= 0 || pColumns <= 0 ||
      static_cast<long long>(pRows) * pColumns != pCount) {
    return;
  }
  // The points are read from a full copy, because writing in place would overwrite points that are
  // still to be read.
  std::vector<KgeTVector> lOld(pPoints, pPoints + pCount);
  for (int r = 0; r < pRows; ++r) {
    // With 2 rows and 3 columns, the point at old index 1 (r = 1, c = 0) moves to 1 * 3 + 0 = 3,
    // and old index 2 (r = 0, c = 1) moves to 1.
    for (int c = 0; c < pColumns; ++c) pPoints[r * pColumns + c] = lOld[r + c * pRows];
  }
}

// The three steps of a flip shared by NURBs and NURBS surfaces, on pCopy
// (already a copy of the source): exchanging U and V, renumbering the first
// skin's cluster indices, transposing the shapes.
void FlipGrid(KFbxNurbsGrid* pCopy, bool pSwapUV, bool pSwapClusters) {
  // Both counts are read before SwapUV exchanges them, since the transposition and the cluster
  // renumbering work from the old layout.
  const int lU = pCopy->GetUCount();
  const int lV = pCopy->GetVCount();
  if (pSwapUV) {
    pCopy->SwapUV();
    TransposePoints(pCopy->GetControlPoints(), pCopy->GetControlPointsCount(), lU, lV);
  }
  // A positive U count is required because the renumbering divides by it.
  if (pSwapClusters && lU > 0) {
    KFbxSkin* lSkin =
        static_cast<KFbxSkin*>(pCopy->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
    for (int i = 0; lSkin && i < lSkin->GetClusterCount(); ++i) {
      KFbxCluster* lCluster = lSkin->GetCluster(i);
      int* lIndices = lCluster ? lCluster->GetControlPointIndices() : nullptr;
      for (int k = 0; lIndices && k < lCluster->GetControlPointIndicesCount(); ++k) {
        const int lIndex = lIndices[k];
        // An index is u + v * U, so the division gives v and the remainder gives u, and the new
        // index is v + V * u. With U = 4 and V = 3, index 6 (u = 2, v = 1) becomes 1 + 3 * 2 = 7,
        // the place TransposePoints moves that point to. Negative indices stay as they are.
        if (lIndex >= 0) lIndices[k] = lIndex / lU + lV * (lIndex % lU);
      }
    }
  }
  // The shapes follow the copy's current counts.
  const int lNewU = pCopy->GetUCount();
  // After a U/V swap the new V count is the old U count, so passing V as rows and U as columns
  // repeats the transposition done on the grid. A shape whose point count differs from the grid's
  // is left unchanged by TransposePoints.
  const int lNewV = pCopy->GetVCount();
  for (int s = 0; s < pCopy->GetShapeCount(); ++s) {
    KFbxShape* lShape = pCopy->GetShape(s);
    if (lShape) {
      TransposePoints(lShape->GetControlPoints(), lShape->GetControlPointsCount(), lNewV, lNewU);
    }
  }
}

}  // namespace

KFbxNurb* KFbxGeometryConverter::FlipNurb(KFbxNurb* pNurb, bool pSwapUV, bool pSwapClusters) {
  if (!pNurb) return nullptr;
  KFbxNurb* lCopy = KFbxNurb::Create(mManager, "");
  if (!lCopy) return nullptr;
  lCopy->Copy(*pNurb);
  // With neither flag set the result is a plain copy.
  if (pSwapUV || pSwapClusters) FlipGrid(lCopy, pSwapUV, pSwapClusters);
  return lCopy;
}

KFbxNurbsSurface* KFbxGeometryConverter::FlipNurbsSurface(KFbxNurbsSurface* pSurface,
                                                          bool pSwapUV, bool pSwapClusters) {
  if (!pSurface) return nullptr;
  KFbxNurbsSurface* lCopy = KFbxNurbsSurface::Create(mManager, pSurface->GetName());
  if (!lCopy) return nullptr;
  lCopy->Copy(*pSurface);
  if (!pSwapUV && !pSwapClusters) return lCopy;
  FlipGrid(lCopy, pSwapUV, pSwapClusters);
  // Curves drawn on the surface live in its parameter space: their x and y
  // are its u and v.
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  for (int i = 0; i < lCopy->GetSrcObjectCount(lNodeClass); ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(lCopy->GetSrcObject(lNodeClass, i));
    KFbxNodeAttribute* lAttribute = lNode ? lNode->GetNodeAttribute() : nullptr;
    if (!lAttribute || lAttribute->GetAttributeType() != KFbxNodeAttribute::eNURBS_CURVE) continue;
    KFbxNurbsCurve* lCurve = static_cast<KFbxNurbsCurve*>(lAttribute);
    // Only two-dimensional curves hold u and v as coordinates, so curves of another dimension keep
    // their points.
    if (lCurve->GetDimension() != KFbxNurbsCurve::e2D) continue;
    KgeTVector* lPoints = lCurve->GetControlPoints();
    for (int k = 0; lPoints && k < lCurve->GetControlPointsCount(); ++k) {
      // A point at (0.2, 0.7) becomes (0.7, 0.2), and its other components are untouched.
      std::swap(lPoints[k][0], lPoints[k][1]);
    }
  }
  return lCopy;
}

KFbxNurb* KFbxGeometryConverter::NurbsSurfaceToNurb(KFbxNurbsSurface* pSurface) {
  if (!pSurface) return nullptr;
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, pSurface->GetName());
  if (!lNurb) return nullptr;
  KFbxNurbsSurface* lFlipped = nullptr;
  KFbxNurbsSurface* lSource = pSurface;
  // Without the flip-normals flag the data comes from a temporary flipped surface, with its
  // cluster indices renumbered to match the moved points. With the flag set, pSurface is read
  // directly. lFlipped is non-null only for the temporary, which is how the clean-up below tells
  // it from the caller's surface.
  if (!pSurface->GetFlipNormals()) {
    lFlipped = FlipNurbsSurface(pSurface, true, true);
    if (!lFlipped) {
      lNurb->Destroy();
      return nullptr;
    }
    lSource = lFlipped;
  }

  // Periodic and closed forms pass through, and every other value becomes open.
  auto lForm = [](KFbxNurbsGrid::EForm pForm) {
    return pForm == KFbxNurbsGrid::ePERIODIC || pForm == KFbxNurbsGrid::eCLOSED ? pForm
                                                                                : KFbxNurbsGrid::eOPEN;
  };
  // Order, counts and forms are set first because they determine the sizes of the point and knot
  // arrays filled below.
  lNurb->SetOrder(lSource->GetUOrder(), lSource->GetVOrder());
  lNurb->InitControlPoints(lSource->GetUCount(), lForm(lSource->GetNurbsUType()),
                           lSource->GetVCount(), lForm(lSource->GetNurbsVType()));
  const KgeTVector* lPoints = lSource->GetControlPoints();
  KgeTVector* lTarget = lNurb->GetControlPoints();
  // The smaller count bounds the copy, so neither array is overrun if the two sizes differ. The
  // knot copies below follow the same rule.
  const int lPointCount =
      std::min(lSource->GetControlPointsCount(), lNurb->GetControlPointsCount());
  for (int i = 0; lPoints && lTarget && i < lPointCount; ++i) lTarget[i] = lPoints[i];
  const int lUKnots = std::min(lSource->GetUKnotCount(), lNurb->GetUKnotCount());
  const int lVKnots = std::min(lSource->GetVKnotCount(), lNurb->GetVKnotCount());
  if (lUKnots > 0) std::copy(lSource->GetUKnotVector(), lSource->GetUKnotVector() + lUKnots, lNurb->GetUKnotVector());
  if (lVKnots > 0) std::copy(lSource->GetVKnotVector(), lSource->GetVKnotVector() + lVKnots, lNurb->GetVKnotVector());
  lNurb->SetStep(lSource->GetUStep(), lSource->GetVStep());
  lNurb->SetApplyFlipLinks(lSource->GetApplyFlipLinks());
  lNurb->SetApplyFlipUV(lSource->GetApplyFlipUV());
  // Deformers and shapes are taken from lSource rather than pSurface, so their point order matches
  // the grid just copied.
  lNurb->CopyDeformers(*lSource);
  lNurb->CopyShapes(*lSource);
  lNurb->CopyLayers(*lSource);
  lNurb->CopyPivot(*lSource);
  // The temporary can go only now, after the last read through lSource. The caller's surface is
  // never destroyed here.
  if (lFlipped) lFlipped->Destroy();

  KgeTVector* lWeights = lNurb->GetControlPoints();
  // Component 3 holds the weight. This runs after the point copy, which would otherwise bring the
  // surface's own weights back.
  for (int i = 0; lWeights && i < lNurb->GetControlPointsCount(); ++i) lWeights[i][3] = 1.0;
  return lNurb;
}

}  // namespace zevude_2006_11_1
