// Surface tessellation: patches and NURBs sampled on a grid by the surface
// evaluators and turned into triangle meshes, with their shapes and skins.
#include <memory>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/converter/kfbxnurbssurfaceevaluator.h"
#include "geometry/converter/kfbxsurfaceevaluator.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"

namespace zevude_2006_11_1 {

namespace {

// Makes pTarget's control points and layer-0 normals pCount long with a
// fourth component of 1.0 and the evaluator's outputs; false when they
// could not be made.
bool PrepareOutputs(KFbxGeometryBase& pTarget, KFBXSurfaceEvaluator& pEvaluator, int pCount) {
  pTarget.InitControlPoints(pCount);
  pTarget.InitNormals();
  // Fetched after both Init calls, so that these are the arrays of the new size.
  KgeTVector* lPoints = pTarget.GetControlPoints();
  KgeTVector* lNormals = pTarget.GetNormals();
  if (pTarget.GetControlPointsCount() != pCount || !lPoints || !lNormals) return false;
  // The evaluator writes x, y and z only, so w has to be set here.
  for (int i = 0; i < pCount; ++i) lPoints[i][3] = lNormals[i][3] = 1.0;
  // The evaluator keeps bare pointers: pTarget's arrays must not be resized between here and
  // Evaluate.
  pEvaluator.SetOutputPoints(lPoints);
  pEvaluator.SetOutputNormals(lNormals);
  return true;
}

// Whether pGeometry holds a full grid of pUCount x pVCount control points.
bool HoldsGrid(const KFbxGeometryBase& pGeometry, int pUCount, int pVCount) {
  // The product is taken in 64 bits, since 70000 x 70000 = 4.9e9 would overflow an int.
  return pUCount > 0 && pVCount > 0 && pGeometry.GetControlPoints() &&
         static_cast<long long>(pUCount) * pVCount == pGeometry.GetControlPointsCount();
}

// A surface's step in one direction; pNoStep where it has none (0 or less).
int StepOrNoStep(int pStep, int pNoStep) { return pStep > 0 ? pStep : pNoStep; }

}  // namespace

// The common path of patches and NURBs: the caller configures the evaluator, and this method
// supplies the points and builds the mesh. pSource must not be null. The result is nullptr when
// the grid is incomplete, the evaluator cannot sample it or the mesh cannot be prepared.
KFbxMesh* KFbxGeometryConverter::Tessellate(KFbxGeometry* pSource, KFBXSurfaceEvaluator* pEvaluator,
                                            int pUCount, int pVCount) {
  if (!pEvaluator || !HoldsGrid(*pSource, pUCount, pVCount)) return nullptr;
  // The sample counts depend on the grid's size, so the points go in before the counts are read.
  pEvaluator->SetControlPoints(pSource->GetControlPoints(), static_cast<unsigned>(pUCount),
                               static_cast<unsigned>(pVCount));
  const unsigned long long lColumns = pEvaluator->GetUCount();
  const unsigned long long lRows = pEvaluator->GetVCount();
  if (!pEvaluator->CanEvaluate()) return nullptr;
  // CanEvaluate has limited the product to 2^24, so it fits an int.
  const int lSamples = static_cast<int>(lColumns * lRows);

  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  if (!lMesh) return nullptr;
  // Copied before PrepareOutputs, so that the copy cannot replace the normals the evaluator is
  // about to write to.
  lMesh->CopyLayers(*pSource);
  lMesh->CopyPivot(*pSource);
  if (!PrepareOutputs(*lMesh, *pEvaluator, lSamples)) {
    lMesh->Destroy();
    return nullptr;
  }
  KFbxWeightedMapping lMapping(pSource->GetControlPointsCount(), lSamples);
  // One evaluation fills the mesh's points and normals as well as the mapping that ConvertSkin
  // needs below.
  pEvaluator->Evaluate(&lMapping);
  // Points the evaluator at the shapes' grids and outputs, so the mesh itself has to be evaluated
  // before. Afterwards only the closed flags are read from the evaluator.
  TessellateShapes(pSource, lMesh, pEvaluator, pUCount, pVCount);
  ConvertSkin(pSource, lMesh, lMapping);
  TriangulateTessellation(lMesh, pEvaluator, static_cast<int>(lColumns), static_cast<int>(lRows),
                          false);
  return lMesh;
}

KFbxMesh* KFbxGeometryConverter::TriangulatePatch(KFbxPatch* pPatch) { return TriangulatePatch(pPatch, 0); }

// pNoStep replaces a step of 0 or less; when it is 0 too, as in the overload above, the patch
// gives nullptr. So does a patch type outside 0 to 4, because its direction has no samples.
KFbxMesh* KFbxGeometryConverter::TriangulatePatch(KFbxPatch* pPatch, int pNoStep) {
  if (!pPatch) return nullptr;
  std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(
      CreatePatchSurfaceEvaluator(pPatch->GetPatchUType(), pPatch->GetPatchVType()));
  const int lUStep = StepOrNoStep(pPatch->GetUStep(), pNoStep);
  const int lVStep = StepOrNoStep(pPatch->GetVStep(), pNoStep);
  if (!lEvaluator || lUStep <= 0 || lVStep <= 0) return nullptr;
  lEvaluator->SetUClosed(pPatch->GetUClosed() ? 1 : 0);
  lEvaluator->SetVClosed(pPatch->GetVClosed() ? 1 : 0);
  // The steps follow the creation of the evaluator, where choosing the patch types set them to 4.
  lEvaluator->SetUStep(static_cast<unsigned>(lUStep));
  lEvaluator->SetVStep(static_cast<unsigned>(lVStep));
  return Tessellate(pPatch, lEvaluator.get(), pPatch->GetUCount(), pPatch->GetVCount());
}

KFbxMesh* KFbxGeometryConverter::TriangulateNurb(KFbxNurb* pNurb) { return TriangulateNurb(pNurb, 0); }

KFbxMesh* KFbxGeometryConverter::TriangulateNurb(KFbxNurb* pNurb, int pNoStep) {
  // Null is handled here because the steps are read before the test below.
  const int lUStep = pNurb ? StepOrNoStep(pNurb->GetUStep(), pNoStep) : 0;
  const int lVStep = pNurb ? StepOrNoStep(pNurb->GetVStep(), pNoStep) : 0;
  // The grid is tested here as well as in Tessellate, because the weights are read from the
  // control points before Tessellate runs.
  if (!pNurb || pNurb->GetUOrder() <= 0 || pNurb->GetVOrder() <= 0 || lUStep <= 0 || lVStep <= 0 ||
      !HoldsGrid(*pNurb, pNurb->GetUCount(), pNurb->GetVCount())) {
    return nullptr;
  }
  std::unique_ptr<KFBXNURBSurfaceEvaluator> lEvaluator(CreateNurbSurfaceEvaluator(
      static_cast<unsigned>(pNurb->GetUOrder()), static_cast<unsigned>(pNurb->GetVOrder())));
  if (!lEvaluator) return nullptr;
  // Periodic and closed directions both wrap.
  lEvaluator->SetUClosed(pNurb->GetNurbUType() != KFbxNurbsGrid::eOPEN ? 1 : 0);
  lEvaluator->SetVClosed(pNurb->GetNurbVType() != KFbxNurbsGrid::eOPEN ? 1 : 0);
  lEvaluator->SetUStep(static_cast<unsigned>(lUStep));
  lEvaluator->SetVStep(static_cast<unsigned>(lVStep));
  lEvaluator->SetData(1, pNurb->GetUKnotVector());
  lEvaluator->SetData(2, pNurb->GetVKnotVector());
  lEvaluator->SetKnotCounts(static_cast<unsigned>(pNurb->GetUKnotCount()),
                            static_cast<unsigned>(pNurb->GetVKnotCount()));
  const int lCount = pNurb->GetControlPointsCount();
  std::vector<double> lWeights(static_cast<size_t>(lCount));
  // The weight of a control point is its w. Shapes swap only the control points later on, so they
  // are sampled with the surface's weights.
  for (int i = 0; i < lCount; ++i) lWeights[static_cast<size_t>(i)] = pNurb->GetControlPoints()[i][3];
  // Three doubles per control point, lent to the evaluator. This vector and lWeights must live
  // until Tessellate returns, as the evaluator is given their raw data.
  std::vector<double> lWorking(static_cast<size_t>(lCount) * 3);
  lEvaluator->SetData(0, lWeights.data());
  lEvaluator->SetData(5, lWorking.data());
  return Tessellate(pNurb, lEvaluator.get(), pNurb->GetUCount(), pNurb->GetVCount());
}

// Expects the evaluator as Tessellate leaves it, with a grid of this size already set, since the
// sample count is read before any shape's points go in. All shapes use that same size, so the
// basis tables are not rebuilt.
void KFbxGeometryConverter::TessellateShapes(KFbxGeometry* pSource, KFbxMesh* pMesh,
                                             KFBXSurfaceEvaluator* pEvaluator, int pUControlPoints,
                                             int pVControlPoints) {
  if (!pSource || !pMesh || !pEvaluator || pUControlPoints <= 0 || pVControlPoints <= 0) return;
  const int lSamples = static_cast<int>(pEvaluator->GetUCount() * pEvaluator->GetVCount());
  for (int j = 0; j < pSource->GetShapeCount(); ++j) {
    KFbxShape* lSourceShape = pSource->GetShape(j);
    KFbxShape* lShape = lSourceShape ? static_cast<KFbxShape*>(lSourceShape->Clone(2)) : nullptr;
    if (!lShape) continue;
    // A shape that is no full grid moves nothing: it is sampled from the
    // surface's own points, so the shapes keep their order.
    const KFbxGeometryBase* lGrid = lSourceShape;
    if (!HoldsGrid(*lSourceShape, pUControlPoints, pVControlPoints)) lGrid = pSource;
    pEvaluator->SetControlPoints(lGrid->GetControlPoints(), static_cast<unsigned>(pUControlPoints),
                                 static_cast<unsigned>(pVControlPoints));
    // The clone is resized and overwritten; the source shape keeps its own points.
    if (!PrepareOutputs(*lShape, *pEvaluator, lSamples)) {
      lShape->Destroy();
      continue;
    }
    // No mapping is passed: the mesh's own evaluation has filled it, and another pass would add
    // the relations again.
    pEvaluator->Evaluate(nullptr);
    // A negative result means the mesh did not take the shape, so it is destroyed here.
    if (pMesh->AddShape(lShape, pSource->GetShapeName(j)) < 0) lShape->Destroy();
  }
}

// Carries over the first skin only. Skins already on the target are removed in any case, so a
// source without a skin leaves the target with none.
void KFbxGeometryConverter::ConvertSkin(KFbxGeometry* pSource, KFbxGeometry* pTarget,
                                        KFbxWeightedMapping& pMapping) {
  if (!pSource || !pTarget) return;
  KFbxSkin* lSkin =
      pSource->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0
          ? static_cast<KFbxSkin*>(pSource->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN))
          : nullptr;
  std::vector<KFbxCluster*> lClusters;
  for (int i = 0; lSkin && i < lSkin->GetClusterCount(); ++i) lClusters.push_back(lSkin->GetCluster(i));

  // Runs backwards, so that removing entry i does not shift the entries still to be visited.
  for (int i = pTarget->GetDeformerCount() - 1; i >= 0; --i) {
    KFbxDeformer* lDeformer = pTarget->GetDeformer(i);
    if (KFbxGeometry::GetDeformerType(lDeformer) != KFbxGeometry::eDEFORMER_SKIN) continue;
    if (KFbxDeformer* lRemoved = pTarget->RemoveDeformer(i)) lRemoved->Destroy();
  }
  if (!lSkin) return;

  std::vector<KFbxCluster*> lNew;
  // Uses the mapping's relations to turn clusters over the source's control points into clusters
  // over the samples.
  ConvertClusters(lClusters, pSource->GetControlPointsCount(), lNew,
                  pTarget->GetControlPointsCount(), pMapping);
  KFbxSkin* lNewSkin = static_cast<KFbxSkin*>(lSkin->Clone(0));
  if (!lNewSkin) {
    // The clusters have no skin to hold them at this point, so they are destroyed one by one.
    for (KFbxCluster* lCluster : lNew) lCluster->Destroy();
    return;
  }
  for (KFbxCluster* lCluster : lNew) lNewSkin->ConnectSrcObject(lCluster);
  if (pTarget->AddDeformer(lNewSkin) < 0) lNewSkin->Destroy();
}

// Cuts each cell of the sample grid into two triangles and gives each cell four UV pairs of its
// own. An open grid of 5 x 5 samples has 16 cells, hence 32 triangles and 64 new pairs. A closed
// direction adds the cells between its last and first samples.
void KFbxGeometryConverter::TriangulateTessellation(KFbxMesh* pMesh, KFBXSurfaceEvaluator* pEvaluator,
                                                    int pUCount, int pVCount, bool pFlip) {
  if (!pMesh || !pEvaluator || pUCount <= 0 || pVCount <= 0) return;
  // The diffuse UVs of the first layer that has them, else new ones on
  // layer 0; the corners' UV indices go to the same element.
  KFbxLayerElementUV* lUVs = nullptr;
  for (int l = 0; l < pMesh->GetLayerCount() && !lUVs; ++l) {
    if (KFbxLayer* lLayer = pMesh->GetLayer(l)) lUVs = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
  }
  if (!lUVs) {
    if (pMesh->GetLayerCount() == 0) pMesh->CreateLayer();
    KFbxLayer* lLayer = pMesh->GetLayer(0);
    lUVs = mManager->CreateLayerElementUV("");
    if (!lLayer || !lUVs) return;
    lLayer->SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
  }
  // UVs belong to polygon corners and not to control points, because on a closed seam the same
  // point needs u = 1 in one cell and u = 0 in the next.
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  KTypedArray<KgeVector2>& lPairs = lUVs->GetDirectArray();
  KTypedArray<int32_t>& lIndices = lUVs->GetIndexArray();

  const int N = pUCount;
  const int M = pVCount;
  const int lUClosed = pEvaluator->GetUClosed() == 1 ? 1 : 0;
  const int lVClosed = pEvaluator->GetVClosed() == 1 ? 1 : 0;
  // Five open samples and four closed ones both step by 0.25. In the closed case the wrap cell
  // ends at lU(4) = 1 and not back at 0. One open sample would make the divisor 0, but then no
  // cell is built and this is not called.
  auto lU = [&](int i) { return static_cast<double>(i) / (N - 1 + lUClosed); };
  auto lV = [&](int j) { return static_cast<double>(j) / (M - 1 + lVClosed); };

  auto lCorner = [&](int pPoint, int pUV) {
    pMesh->AddPolygon(pPoint, -1);
    // Read after AddPolygon, so lCount - 1 is the corner just added and the index array grows in
    // step with the corners.
    const int lCount = pMesh->GetPolygonVertexCount();
    if (lIndices.SetCount(lCount)) lIndices.SetAt(lCount - 1, pUV);
  };
  // One cell from column i and row j; a column N or row M is the wrap to 0.
  // pWrapOrder appends the UVs in the order a, d, c, b.
  auto lCell = [&](int i, int j, bool pWrapOrder) {
    // Example with N = 4: in row 0 the wrap cell i = 3 has a = 3 and b = 4 % 4 = 0.
    const int a = (j % M) * N + i % N;
    const int b = (j % M) * N + (i + 1) % N;
    const int c = ((j + 1) % M) * N + i % N;
    const int d = ((j + 1) % M) * N + (i + 1) % N;
    // The corners' UVs (a, b, c, d), appended in the cell's order.
    const KgeVector2 lPair[4] = {KgeVector2(lU(i), lV(j)), KgeVector2(lU(i + 1), lV(j)),
                                 KgeVector2(lU(i), lV(j + 1)), KgeVector2(lU(i + 1), lV(j + 1))};
    static const int kOrder[2][4] = {{0, 1, 2, 3}, {0, 3, 2, 1}};
    int lUV[4];
    for (int k = 0; k < 4; ++k) {
      const int lCornerIndex = kOrder[pWrapOrder ? 1 : 0][k];
      // Read before Add, so it is the place where the pair lands, behind pairs the element already
      // had.
      lUV[lCornerIndex] = lPairs.GetCount();
      lPairs.Add(lPair[lCornerIndex]);
    }
    const int ua = lUV[0], ub = lUV[1], uc = lUV[2], ud = lUV[3];
    // Unflipped, the triangles are a, c, b and b, c, d, which turn the same way; pFlip swaps the
    // last two corners of both. They share the diagonal from b to c.
    const int lFirst[3][2] = {{a, ua}, {pFlip ? b : c, pFlip ? ub : uc}, {pFlip ? c : b, pFlip ? uc : ub}};
    const int lSecond[3][2] = {{b, ub}, {pFlip ? d : c, pFlip ? ud : uc}, {pFlip ? c : d, pFlip ? uc : ud}};
    for (const auto* lTriangle : {lFirst, lSecond}) {
      pMesh->BeginPolygon(-1, -1, -1, true);
      for (int k = 0; k < 3; ++k) lCorner(lTriangle[k][0], lTriangle[k][1]);
    }
  };

  // Cells lie between neighbouring samples, so a single row makes none here. A row's wrap cell
  // comes after its other cells.
  for (int j = 0; j + 1 < M; ++j) {
    for (int i = 0; i + 1 < N; ++i) lCell(i, j, false);
    if (lUClosed) lCell(N - 1, j, true);
  }
  // Joins row M - 1 to row 0. With both directions closed, one last cell wraps in U and V at once.
  if (lVClosed) {
    for (int i = 0; i + 1 < N; ++i) lCell(i, M - 1, false);
    if (lUClosed) lCell(N - 1, M - 1, true);
  }
}

}  // namespace zevude_2006_11_1
