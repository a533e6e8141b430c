// Patches, NURBs and NURBS surfaces tessellated into triangle meshes, with
// their UVs, shapes and skins.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

// Builds the source surfaces for the tests. The manager and converter come from the base fixture,
// and the helpers give points whose coordinates equal their grid position, so an expected sample
// can be worked out by hand.
class KFbxSurfaceTessellationTest : public test::GeometryConverterTest {
 protected:
  // A patch of pU x pV points (u, v, (u + v) % 3) of one type in both
  // directions, steps pStep.
  KFbxPatch* NewPatch(KFbxPatch::EPatchType pType, int pU, int pV, int pStep) {
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "patch");
    lPatch->InitControlPoints(pU, pType, pV, pType);
    for (int v = 0; v < pV; ++v) {
      // The grid is stored with U fastest, and the height comes from (u + v) % 3, so point (1, 1)
      // has z = 2. The shape test relies on that value.
      for (int u = 0; u < pU; ++u) lPatch->GetControlPoints()[v * pU + u] = KgeTVector(u, v, (u + v) % 3, 1);
    }
    lPatch->SetStep(pStep, pStep);
    return lPatch;
  }
  // An open bicubic NURB of 4 x 4 points with one span per direction.
  KFbxNurb* NewNurb() {
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "nurb");
    lNurb->SetOrder(4, 4);
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    for (int i = 0; i < 16; ++i) lNurb->GetControlPoints()[i] = KgeTVector(i % 4, i / 4, i % 3, 1);
    // 4 points of order 4 take 8 knots. Four zeros and four ones leave one span, and make the
    // surface start and end on its corner points.
    for (int i = 0; i < 8; ++i) lNurb->GetUKnotVector()[i] = lNurb->GetVKnotVector()[i] = i < 4 ? 0 : 1;
    // With one span per direction this gives 3 + 1 = 4 columns and 2 + 1 = 3 rows of samples.
    lNurb->SetStep(3, 2);
    return lNurb;
  }
  static int TriangleCount(const KFbxMesh* pMesh) {
    // Checks each polygon on the way, so a count taken from this helper also vouches that the mesh
    // holds triangles only.
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p) EXPECT_EQ(pMesh->GetPolygonSize(p), 3);
    return pMesh->GetPolygonCount();
  }
};

TEST_F(KFbxSurfaceTessellationTest, BezierPatchBecomesA13By13Grid) {
  KFbxPatch* lPatch = NewPatch(KFbxPatch::eBEZIER, 4, 4, 4);
  KFbxMesh* lMesh = mConverter->TriangulatePatch(lPatch);
  ASSERT_NE(lMesh, nullptr);
  // The source is called "patch"; its name is not passed on to the mesh.
  EXPECT_STREQ(lMesh->GetName(), "");
  ASSERT_EQ(lMesh->GetControlPointsCount(), 169);
  // A 13 x 13 grid has 12 * 12 = 144 cells, and each is split into two triangles.
  EXPECT_EQ(TriangleCount(lMesh), 288);
  const KgeTVector* lPoints = lMesh->GetControlPoints();
  const KgeTVector* lNormals = lMesh->GetNormals();
  ASSERT_NE(lNormals, nullptr);
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 169; ++i) {
    // The evaluator does not write w, so the converter has to put 1 there, for the points and for
    // the normals alike.
    EXPECT_EQ(lPoints[i][3], 1.0);
    EXPECT_EQ(lNormals[i][3], 1.0);
  }
  EXPECT_NEAR(lPoints[168][0], 3.0, 1e-12);
  EXPECT_NEAR(lPoints[168][1], 3.0, 1e-12);
  // The first cell: triangles (a, c, b) and (b, c, d) with their own UVs.
  EXPECT_EQ(lMesh->GetPolygonVertex(0, 0), 0);
  EXPECT_EQ(lMesh->GetPolygonVertex(0, 1), 13);
  EXPECT_EQ(lMesh->GetPolygonVertex(0, 2), 1);
  EXPECT_EQ(lMesh->GetPolygonVertex(1, 0), 1);
  EXPECT_EQ(lMesh->GetPolygonVertex(1, 1), 13);
  EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 14);
  // Each cell appends four UVs of its own, so neighbouring cells share control points but not UV
  // entries.
  ASSERT_EQ(lMesh->GetTextureUVCount(), 4 * 144);
  EXPECT_EQ(lMesh->GetTextureUVMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  const KgeVector2* lUVs = lMesh->GetTextureUV();
  // Corner 1 of the first triangle is c, the point one row down. A cell's UVs are stored in the
  // order a, d, c, b, which puts c at index 2, with u = 0 and v = 1 / 12.
  const int lC = lMesh->GetTextureUVIndex(0, 1);
  EXPECT_EQ(lC, 2);
  EXPECT_EQ(lUVs[lC][0], 0.0);
  EXPECT_DOUBLE_EQ(lUVs[lC][1], 1.0 / 12);
  // Triangle 287 is the second one of the last cell and its corner 2 is d, the far corner of the
  // grid. Its UV must be exactly 1, with no rounding left from the division.
  const int lLastD = lMesh->GetTextureUVIndex(287, 2);
  EXPECT_EQ(lUVs[lLastD][0], 1.0);
  EXPECT_EQ(lUVs[lLastD][1], 1.0);
  EXPECT_EQ(lPatch->GetControlPointsCount(), 16);  // the source stays
}

TEST_F(KFbxSurfaceTessellationTest, ClosedDirectionsAddWrapCells) {
  // B-spline, 6 x 4 points, steps 2: 12 columns closed, 3 rows open.
  KFbxPatch* lPatch = NewPatch(KFbxPatch::eBSPLINE, 6, 4, 2);
  // Closing U turns its 6 points into 6 spans of 2 steps, 12 columns without a repeated end. V
  // stays open: 4 points make one span, 2 + 1 = 3 rows.
  lPatch->SetClosed(true, false);
  KFbxMesh* lMesh = mConverter->TriangulatePatch(lPatch);
  ASSERT_NE(lMesh, nullptr);
  const int N = 12, M = 3;
  ASSERT_EQ(lMesh->GetControlPointsCount(), N * M);
  // The closed direction has as many cells as columns, the open one a cell less than rows: 2 * 12
  // * 2 = 48 triangles.
  EXPECT_EQ(TriangleCount(lMesh), 2 * N * (M - 1));
  // Row 0's wrap cell: points 11, 0 (a, b) and 23, 12 (c, d); UVs a, d, c, b.
  const int lWrap = 2 * (N - 1);
  // Cell 11 starts at triangle 22. Its right side takes column 0 again, so (a, c, b) becomes (11,
  // 23, 0) and (b, c, d) becomes (0, 23, 12).
  EXPECT_EQ(lMesh->GetPolygonVertex(lWrap, 0), 11);
  EXPECT_EQ(lMesh->GetPolygonVertex(lWrap, 1), 23);
  EXPECT_EQ(lMesh->GetPolygonVertex(lWrap, 2), 0);
  EXPECT_EQ(lMesh->GetPolygonVertex(lWrap + 1, 2), 12);
  const KgeVector2* lUVs = lMesh->GetTextureUV();
  EXPECT_DOUBLE_EQ(lUVs[lMesh->GetTextureUVIndex(lWrap, 0)][0], (N - 1.0) / N);
  // Corner b is control point 0, whose u is 0 in the first cell, yet here it must be 1. This works
  // only because UVs belong to cells; with 0 the whole texture would run backwards across the last
  // cell.
  EXPECT_EQ(lUVs[lMesh->GetTextureUVIndex(lWrap, 2)][0], 1.0);
  EXPECT_EQ(lMesh->GetTextureUVIndex(lWrap, 0), 4 * (N - 1));
  EXPECT_EQ(lMesh->GetTextureUVIndex(lWrap, 2), 4 * (N - 1) + 3);  // b is appended last
  // No seam points: every control point is used.
  std::set<int> lUsed(lMesh->GetPolygonVertices(),
                      lMesh->GetPolygonVertices() + lMesh->GetPolygonVertexCount());
  EXPECT_EQ(static_cast<int>(lUsed.size()), N * M);

  lPatch->SetClosed(true, true);
  // The same patch is converted again, now with 4 closed spans of 2 steps in V. That gives 8 rows,
  // and as both directions wrap there is a cell for every sample.
  KFbxMesh* lBoth = mConverter->TriangulatePatch(lPatch);
  ASSERT_NE(lBoth, nullptr);
  EXPECT_EQ(lBoth->GetControlPointsCount(), 12 * 8);
  EXPECT_EQ(TriangleCount(lBoth), 2 * 12 * 8);
}

TEST_F(KFbxSurfaceTessellationTest, ShapesAndSkinsAreCarried) {
  KFbxPatch* lPatch = NewPatch(KFbxPatch::eLINEAR, 3, 2, 2);
  for (const char* lName : {"up", "down"}) {
    KFbxShape* lShape = KFbxShape::Create(mManager, lName);
    lShape->InitControlPoints(6);
    // A shape holds full positions, not offsets, so it starts as a copy of the surface and then
    // only point 4 is moved.
    for (int i = 0; i < 6; ++i) lShape->GetControlPoints()[i] = lPatch->GetControlPoints()[i];
    lShape->GetControlPoints()[4][2] = lName[0] == 'u' ? 10 : -10;
    lPatch->AddShape(lShape, lName);
  }
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  lCluster->SetLinkMode(KFbxCluster::eNORMALIZE);
  // Control point 4 is the only one bound, with full weight, so the new cluster shows exactly
  // which samples that point reaches.
  lCluster->AddControlPointIndex(4, 1.0);
  lPatch->AddCluster(lCluster);

  KFbxMesh* lMesh = mConverter->TriangulatePatch(lPatch);
  ASSERT_NE(lMesh, nullptr);
  // 3 linear points make 2 spans of 2 steps, 5 columns, and 2 points make 1 span, 3 rows.
  const int N = 5, M = 3;
  ASSERT_EQ(lMesh->GetControlPointsCount(), N * M);
  ASSERT_EQ(lMesh->GetShapeCount(), 2);
  EXPECT_STREQ(lMesh->GetShapeName(0), "up");
  EXPECT_STREQ(lMesh->GetShapeName(1), "down");
  for (int s = 0; s < 2; ++s) {
    KFbxShape* lShape = lMesh->GetShape(s);
    ASSERT_EQ(lShape->GetControlPointsCount(), N * M);
    // The mesh must own a resampled shape of 15 points; sharing the patch's 6-point shape would
    // not match its grid.
    EXPECT_NE(lShape, lPatch->GetShape(s));
    // Control point 4 is (1, 1): sample (2, 2) of the 5 x 3 grid.
    EXPECT_NEAR(lShape->GetControlPoints()[2 * N + 2][2], s == 0 ? 10 : -10, 1e-12);
    // The w of shape points and shape normals is set to 1, as it is for the mesh itself.
    EXPECT_EQ(lShape->GetControlPoints()[0][3], 1.0);
    EXPECT_EQ(lShape->GetNormals()[0][3], 1.0);
  }
  // A shape that is no full grid is sampled from the surface's own points,
  // keeping the shapes in order.
  KFbxShape* lOdd = KFbxShape::Create(mManager, "odd");
  // 2 points cannot cover the 3 x 2 grid. The shape is kept all the same, so that later shapes do
  // not move to another index.
  lOdd->InitControlPoints(2);
  lPatch->AddShape(lOdd, "odd");
  KFbxMesh* lWithOdd = mConverter->TriangulatePatch(lPatch);
  ASSERT_NE(lWithOdd, nullptr);
  ASSERT_EQ(lWithOdd->GetShapeCount(), 3);
  EXPECT_STREQ(lWithOdd->GetShapeName(2), "odd");
  ASSERT_EQ(lWithOdd->GetShape(2)->GetControlPointsCount(), N * M);
  // 2.0 is the patch's own height at (1, 1), from (1 + 1) % 3, and not a value of the odd shape.
  EXPECT_NEAR(lWithOdd->GetShape(2)->GetControlPoints()[2 * N + 2][2], 2.0, 1e-12);
  // The mesh itself is the undeformed surface.
  EXPECT_NEAR(lMesh->GetControlPoints()[2 * N + 2][2], 2.0, 1e-12);

  ASSERT_EQ(lMesh->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN), 1);
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  KFbxCluster* lNew = lSkin->GetCluster(0);
  EXPECT_NE(lNew, lCluster);
  // The link mode is not copied: the source cluster was eNORMALIZE and the resampled one is
  // eTOTAL1.
  EXPECT_EQ(lNew->GetLinkMode(), KFbxCluster::eTOTAL1);
  // Every grid point the control point touches, once: the samples of
  // columns 1 to 3 and rows 1 and 2.
  std::set<int> lTouched;
  for (int k = 0; k < lNew->GetControlPointIndicesCount(); ++k) {
    // insert reports false for an index already in the set, so a sample listed twice fails here.
    EXPECT_TRUE(lTouched.insert(lNew->GetControlPointIndices()[k]).second);
    // Samples the control point does not influence must be left out, not listed with weight zero.
    EXPECT_GT(lNew->GetControlPointWeights()[k], 0.0);
  }
  // In U the point's basis weight is 0.5, 1, 0.5 over columns 1 to 3, and in V it is 0, 0.5, 1
  // over the rows. Row 1 therefore gives samples 6 to 8 and row 2 gives 11 to 13.
  EXPECT_EQ(lTouched, (std::set<int>{6, 7, 8, 11, 12, 13}));
  // Entry 4 is sample 12 because the indices are listed in rising order.
  EXPECT_DOUBLE_EQ(lNew->GetControlPointWeights()[4], 1.0);  // sample 12 is the point itself
}

TEST_F(KFbxSurfaceTessellationTest, NurbSamplesItsKnotSpans) {
  KFbxNurb* lNurb = NewNurb();
  lNurb->GetControlPoints()[5][3] = 3.0;  // rational: the weight pulls
  KFbxMesh* lMesh = mConverter->TriangulateNurb(lNurb);
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetControlPointsCount(), 4 * 3);
  EXPECT_EQ(TriangleCount(lMesh), 2 * 3 * 2);
  // Sample 11 is the last of the 4 x 3 grid and lies on corner point (3, 3). The heavier inner
  // point must not move it.
  EXPECT_NEAR(lMesh->GetControlPoints()[11][0], 3.0, 1e-6);
  EXPECT_NEAR(lMesh->GetControlPoints()[11][1], 3.0, 1e-6);
  // The source keeps its rational weight in w, and one of them is 3. The samples are already
  // divided through, so the mesh carries plain 1's.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(lMesh->GetControlPoints()[i][3], 1.0);

  // A closed NURB wraps: its spans x 3 steps in U, no repeated column.
  KFbxNurb* lClosed = KFbxNurb::Create(mManager, "closed");
  lClosed->SetOrder(3, 2);
  lClosed->InitControlPoints(3, KFbxNurb::eCLOSED, 2, KFbxNurb::eOPEN);
  // Evenly spaced knots suit the closed direction. Repeated end knots, as used for V below, would
  // pin the curve to its end points.
  for (int i = 0; i < lClosed->GetUKnotCount(); ++i) lClosed->GetUKnotVector()[i] = i;
  const double kV[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) lClosed->GetVKnotVector()[i] = kV[i];
  for (int i = 0; i < 6; ++i) lClosed->GetControlPoints()[i] = KgeTVector(i % 3, i / 3, 0, 1);
  lClosed->SetStep(3, 1);
  KFbxMesh* lRing = mConverter->TriangulateNurb(lClosed);
  ASSERT_NE(lRing, nullptr);
  // 7 knots, order 3: the intervals [2, 3] and [3, 4], 2 spans.
  EXPECT_EQ(lRing->GetControlPointsCount(), 2 * 3 * 2);
  // 6 closed columns make 6 cells around and 2 open rows make 1 cell across, so 12 triangles.
  EXPECT_EQ(TriangleCount(lRing), 2 * 6 * 1);
}

TEST_F(KFbxSurfaceTessellationTest, MalformedSurfacesGiveNoMesh) {
  // A cubic Bezier span takes 4 points and U has only 3.
  KFbxPatch* lShort = NewPatch(KFbxPatch::eBEZIER, 3, 4, 4);
  EXPECT_EQ(mConverter->TriangulatePatch(lShort), nullptr);
  KFbxPatch* lNoStep = NewPatch(KFbxPatch::eBSPLINE, 4, 4, 0);
  EXPECT_EQ(mConverter->TriangulatePatch(lNoStep), nullptr);
  // Over a million steps in each direction would ask for about 2^40 samples, so the grid size has
  // to be refused before anything is allocated for it.
  KFbxPatch* lHuge = NewPatch(KFbxPatch::eLINEAR, 2, 2, 1 << 20);
  EXPECT_EQ(mConverter->TriangulatePatch(lHuge), nullptr);
  KFbxPatch* lMismatch = NewPatch(KFbxPatch::eLINEAR, 2, 2, 1);
  // The array now has 3 points while the patch still describes 2 x 2. Sampling it as a grid would
  // read past the end.
  lMismatch->InitControlPoints(3);  // no longer a 2 x 2 grid
  EXPECT_EQ(mConverter->TriangulatePatch(lMismatch), nullptr);
  EXPECT_EQ(mConverter->TriangulatePatch(nullptr), nullptr);

  KFbxNurb* lFlat = NewNurb();
  lFlat->SetOrder(6, 4);  // more than the 4 points
  EXPECT_EQ(mConverter->TriangulateNurb(lFlat), nullptr);
  KFbxNurb* lDense = NewNurb();
  lDense->SetStep(1 << 20, 1 << 20);  // a grid past the sample limit
  EXPECT_EQ(mConverter->TriangulateNurb(lDense), nullptr);
  // Points and knots are consistent for order 40, so the refusal comes from the order alone. The
  // same object is accepted further down with order 20, which puts the limit somewhere from 20 up
  // to 39.
  KFbxNurb* lHighOrder = KFbxNurb::Create(mManager, "high");
  lHighOrder->SetOrder(40, 2);
  lHighOrder->InitControlPoints(40, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
  for (int i = 0; i < lHighOrder->GetUKnotCount(); ++i) lHighOrder->GetUKnotVector()[i] = i < 40 ? 0 : 1;
  for (int i = 0; i < 4; ++i) lHighOrder->GetVKnotVector()[i] = i < 2 ? 0 : 1;
  lHighOrder->SetStep(1, 1);
  EXPECT_EQ(mConverter->TriangulateNurb(lHighOrder), nullptr);
  // Order, points and knots depend on each other, so all of them are set again after the change;
  // the 20 repeated end knots match the new order.
  lHighOrder->SetOrder(20, 2);  // within the orders evaluated
  lHighOrder->InitControlPoints(20, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
  for (int i = 0; i < lHighOrder->GetUKnotCount(); ++i) lHighOrder->GetUKnotVector()[i] = i < 20 ? 0 : 1;
  for (int i = 0; i < 4; ++i) lHighOrder->GetVKnotVector()[i] = i < 2 ? 0 : 1;
  for (int i = 0; i < 40; ++i) lHighOrder->GetControlPoints()[i] = KgeTVector(i % 20, i / 20, 0, 1);
  KFbxMesh* lHigh = mConverter->TriangulateNurb(lHighOrder);
  ASSERT_NE(lHigh, nullptr);
  // One span with step 1 samples just the ends of each direction, 2 x 2 points. Sample 3 is the
  // far corner, control point 39, whose x is 19.
  EXPECT_EQ(lHigh->GetControlPointsCount(), 4);
  EXPECT_NEAR(lHigh->GetControlPoints()[3][0], 19.0, 1e-6);
  KFbxNurb* lZero = NewNurb();
  // Unlike the cases above, all-zero weights do not reject the surface: a mesh is returned, and
  // its coordinates have to be finite although the sum of weights is zero.
  for (int i = 0; i < 16; ++i) lZero->GetControlPoints()[i][3] = 0.0;
  KFbxMesh* lMesh = mConverter->TriangulateNurb(lZero);
  ASSERT_NE(lMesh, nullptr);
  for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
    EXPECT_TRUE(std::isfinite(lMesh->GetControlPoints()[i][0]));
  }
  EXPECT_EQ(mConverter->TriangulateNurb(nullptr), nullptr);

  // In place: the node keeps what it had.
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  lNode->SetNodeAttribute(lShort);
  // A failed conversion reports false and must leave the old attribute on the node instead of
  // removing it first.
  EXPECT_FALSE(mConverter->TriangulateInPlace(lNode));
  EXPECT_EQ(lNode->GetNodeAttribute(), lShort);
}

TEST_F(KFbxSurfaceTessellationTest, TriangulateInPlaceTessellatesEverySurfaceKind) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lSurface->SetOrder(4, 4);
  lSurface->InitControlPoints(4, KFbxNurbsSurface::eOPEN, 4, KFbxNurbsSurface::eOPEN);
  for (int i = 0; i < 16; ++i) lSurface->GetControlPoints()[i] = KgeTVector(i % 4, i / 4, 0, 1);
  for (int i = 0; i < 8; ++i) lSurface->GetUKnotVector()[i] = lSurface->GetVKnotVector()[i] = i < 4 ? 0 : 1;
  lSurface->SetStep(2, 2);
  // The name that counts for the mesh is the one passed to AddShape; the shape object itself is
  // left unnamed.
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(16);
  lSurface->AddShape(lShape, "flat");

  // One source of each surface class, so the in-place call has to tell them apart itself. Only the
  // last has a shape, so only that one goes through the curve steps below.
  KFbxGeometry* kSources[] = {NewPatch(KFbxPatch::eBSPLINE, 5, 4, 2), NewNurb(), lSurface};
  for (KFbxGeometry* lSource : kSources) {
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    lNode->AddTakeNode("Take 001");
    lNode->SetNodeAttribute(lSource);
    if (lSource->GetShapeCount() > 0) {
      // The channel is keyed before the conversion, while the surface is still attached to the
      // node, so that there is an animation to carry over.
      KFCurve* lCurve = lSource->GetShapeChannel(lNode->GetTakeNode(1), 0);
      ASSERT_NE(lCurve, nullptr);
      lCurve->KeySetValue(lCurve->KeyAddAtCurrentValue(KTime(5)), 0.75f);
    }
    ASSERT_TRUE(mConverter->TriangulateInPlace(lNode)) << lSource->GetTypeName().Buffer();
    KFbxMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    // The mesh takes the place of the surface; a count of 2 would mean it was merely added beside
    // it.
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
    EXPECT_GT(TriangleCount(lMesh), 0);
    if (lMesh->GetShapeCount() > 0) {
      // Read through the new mesh and the same take, the curve must still have its single key with
      // the same value, so the shape animation survives the change of attribute.
      KFCurve* lCarried = lMesh->GetShapeChannel(lNode->GetTakeNode(1), 0);
      ASSERT_NE(lCarried, nullptr);
      ASSERT_EQ(lCarried->KeyGetCount(), 1);
      EXPECT_EQ(lCarried->KeyGetValue(0), 0.75f);
    }
  }
}

}  // namespace
