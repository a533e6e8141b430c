// U/V flips of NURBs and NURBS surfaces, and NURBS surfaces made NURBs.
#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

// The source data is numbered so that each point, knot and weight shows where it came from after a
// flip. The helpers read back one cluster index and one shape point, the two places where control
// point numbers have to follow the grid.
class KFbxGeometryFlipTest : public test::GeometryConverterTest {
 protected:
  // A 3 x 2 grid (U x V) of orders 3 and 2, point (u, v) at (u, v, 0, w)
  // with w = 1 + index, open, U knots 0 .. 5 and V knots 10 .. 13, steps 5
  // and 7, a shape whose point k is (k, 0, 0),
  // and a skin cluster holding index 4.
  template <typename T>
  T* Fill(T* pGrid) {
    pGrid->SetOrder(3, 2);
    pGrid->InitControlPoints(3, KFbxNurbsGrid::eOPEN, 2, KFbxNurbsGrid::eOPEN);
    for (int v = 0; v < 2; ++v) {
      // U runs fastest, so (u, v) is stored at v x 3 + u. Point (2, 1) is index 5 and has weight
      // 6.
      for (int u = 0; u < 3; ++u) pGrid->GetControlPoints()[v * 3 + u] = KgeTVector(u, v, 0, 1 + v * 3 + u);
    }
    // An open direction has as many knots as points plus order: 3 + 3 = 6 in U and 2 + 2 = 4 in V.
    // The orders and counts must therefore be set before the knots are filled.
    for (int i = 0; i < pGrid->GetUKnotCount(); ++i) pGrid->GetUKnotVector()[i] = i;
    for (int i = 0; i < pGrid->GetVKnotCount(); ++i) pGrid->GetVKnotVector()[i] = 10 + i;
    pGrid->SetStep(5, 7);
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(6);
    for (int k = 0; k < 6; ++k) lShape->GetControlPoints()[k] = KgeTVector(k, 0, 0, 1);
    pGrid->AddShape(lShape, "bulge");
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
    lCluster->AddControlPointIndex(4, 0.5);
    pGrid->AddCluster(lCluster);
    return pGrid;
  }
  // Returns -1 when there is no skin or no cluster, but expects an existing cluster to hold at
  // least one index.
  static int ClusterIndex(KFbxGeometry* pGeometry) {
    KFbxSkin* lSkin = static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
    return lSkin && lSkin->GetCluster(0) ? lSkin->GetCluster(0)->GetControlPointIndices()[0] : -1;
  }
  static double ShapeX(KFbxGeometry* pGeometry, int pPoint) {
    // Point k of the shape was given x = k, so this value is the point's number in the source.
    return pGeometry->GetShape(0)->GetControlPoints()[pPoint][0];
  }
};

// The first flag exchanges the grid's directions, and the second renumbers cluster indices and
// shape points to match. Both are needed for a flipped NURB whose links still refer to the right
// points.
TEST_F(KFbxGeometryFlipTest, FlipNurbSwapsTheGridAndRenumbersLinksAndShapes) {
  KFbxNurb* lNurb = Fill(KFbxNurb::Create(mManager, "nurb"));
  // One multiplicity is made different so that its move from U to V can be seen.
  lNurb->GetUMultiplicityVector()[0] = 3;

  KFbxNurb* lCopy = mConverter->FlipNurb(lNurb, false, false);
  ASSERT_NE(lCopy, nullptr);
  // With no flag set the result is still a new NURB, and it does not take over the source's name.
  EXPECT_STREQ(lCopy->GetName(), "");
  EXPECT_EQ(lCopy->GetUCount(), 3);
  EXPECT_EQ(ClusterIndex(lCopy), 4);
  EXPECT_EQ(ShapeX(lCopy, 1), 1.0);

  KFbxNurb* lFlipped = mConverter->FlipNurb(lNurb, true, true);
  ASSERT_NE(lFlipped, nullptr);
  EXPECT_EQ(lFlipped->GetUCount(), 2);
  EXPECT_EQ(lFlipped->GetVCount(), 3);
  EXPECT_EQ(lFlipped->GetUOrder(), 2);
  EXPECT_EQ(lFlipped->GetVOrder(), 3);
  EXPECT_EQ(lFlipped->GetUStep(), 7);
  EXPECT_EQ(lFlipped->GetVStep(), 5);
  // The U knots are now the old V knots, 2 + 2 = 4 of them starting at 10.
  ASSERT_EQ(lFlipped->GetUKnotCount(), 4);
  EXPECT_EQ(lFlipped->GetUKnotVector()[0], 10.0);
  EXPECT_EQ(lFlipped->GetVKnotVector()[5], 5.0);
  EXPECT_EQ(lFlipped->GetVMultiplicityVector()[0], 3);
  EXPECT_EQ(lFlipped->GetUMultiplicityVector()[0], 1);
  // Point (u, v) of the source is point (v, u) of the copy.
  for (int v = 0; v < 2; ++v) {
    for (int u = 0; u < 3; ++u) {
      // U now has 2 points, so the stride is 2: source point (1, 0) moves from index 1 to index 2.
      const KgeTVector& lPoint = lFlipped->GetControlPoints()[u * 2 + v];
      EXPECT_EQ(lPoint[0], u);
      EXPECT_EQ(lPoint[1], v);
      EXPECT_EQ(lPoint[3], 1 + v * 3 + u);
    }
  }
  // Index 4 (u = 1, v = 1) becomes 4 / 3 + 2 x (4 mod 3) = 3.
  EXPECT_EQ(ClusterIndex(lFlipped), 3);
  // The shape follows: new point u' + 2 v' comes from old v' + 3 u'.
  EXPECT_EQ(ShapeX(lFlipped, 3), 4.0);
  // New point 1 is u' = 1, v' = 0 and comes from old point 0 + 3 x 1 = 3.
  EXPECT_EQ(ShapeX(lFlipped, 1), 3.0);
  EXPECT_EQ(lFlipped->GetShape(0)->GetControlPointsCount(), 6);
  // The source is unchanged.
  EXPECT_EQ(lNurb->GetUCount(), 3);
  EXPECT_EQ(ClusterIndex(lNurb), 4);
}

// With only the second flag the grid stays 3 x 2 while the links are renumbered as if it had been
// flipped, so the two no longer agree.
TEST_F(KFbxGeometryFlipTest, LinksAloneRenumberClustersAndShapesButNotPoints) {
  KFbxNurb* lNurb = Fill(KFbxNurb::Create(mManager, "nurb"));
  KFbxNurb* lCopy = mConverter->FlipNurb(lNurb, false, true);
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->GetUCount(), 3);
  EXPECT_EQ(lCopy->GetControlPoints()[1][0], 1.0);
  EXPECT_EQ(ClusterIndex(lCopy), 3);
  // Shapes are rewritten from V fastest to U fastest with the counts 3 x 2:
  // new i x 3 + j from old i + j x 2.
  EXPECT_EQ(ShapeX(lCopy, 1), 2.0);
  // New point 3 is i = 1, j = 0 and comes from old point 1; new point 1 is i = 0, j = 1 and comes
  // from old point 2.
  EXPECT_EQ(ShapeX(lCopy, 3), 1.0);
}

// A 2D curve is given in the surface's U and V, so its coordinates must be exchanged along with
// the grid. A 3D curve lies in space and has to stay as it is.
TEST_F(KFbxGeometryFlipTest, FlipNurbsSurfaceSwapsItsTwoDimensionalCurves) {
  KFbxNurbsSurface* lSurface = Fill(KFbxNurbsSurface::Create(mManager, "surface"));
  KFbxNurbsCurve* lFlat = KFbxNurbsCurve::Create(mManager, "flat");
  lFlat->SetDimension(KFbxNurbsCurve::e2D);
  lFlat->InitControlPoints(2, KFbxNurbsCurve::eOPEN);
  lFlat->GetControlPoints()[1] = KgeTVector(0.25, 0.75, 0, 1);
  KFbxNurbsCurve* lSpace = KFbxNurbsCurve::Create(mManager, "space");
  lSpace->SetDimension(KFbxNurbsCurve::e3D);
  lSpace->InitControlPoints(2, KFbxNurbsCurve::eOPEN);
  lSpace->GetControlPoints()[1] = KgeTVector(0.25, 0.75, 0, 1);
  for (KFbxNurbsCurve* lCurve : {lFlat, lSpace}) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lCurve->GetName());
    lNode->SetNodeAttribute(lCurve);
    // The surface is connected to the node that carries the curve, not to the curve, so the copy
    // is searched for nodes below.
    ASSERT_TRUE(lSurface->ConnectSrcObject(lNode));
  }

  KFbxNurbsSurface* lCopy = mConverter->FlipNurbsSurface(lSurface, true, false);
  ASSERT_NE(lCopy, nullptr);
  // Unlike FlipNurb, this call passes the source's name on to the copy.
  EXPECT_STREQ(lCopy->GetName(), "surface");
  EXPECT_EQ(lCopy->GetUCount(), 2);
  const KFbxClassId& lNodeClass = GetFbxBuiltInClassId(eFbxClassNode);
  ASSERT_EQ(lCopy->GetSrcObjectCount(lNodeClass), 2);
  for (int i = 0; i < 2; ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(lCopy->GetSrcObject(lNodeClass, i));
    KFbxNurbsCurve* lCurve = lNode->GetNurbsCurve();
    ASSERT_NE(lCurve, nullptr);
    ASSERT_NE(lCurve, lFlat);
    const bool lIsFlat = lCurve->GetDimension() == KFbxNurbsCurve::e2D;
    // The 2D point (0.25, 0.75) becomes (0.75, 0.25), and the same numbers in the 3D curve are
    // left alone.
    EXPECT_EQ(lCurve->GetControlPoints()[1][0], lIsFlat ? 0.75 : 0.25);
    EXPECT_EQ(lCurve->GetControlPoints()[1][1], lIsFlat ? 0.25 : 0.75);
  }
  EXPECT_EQ(lFlat->GetControlPoints()[1][0], 0.25);  // the source's curve stays
  // No flag: a plain copy, curves as they were.
  KFbxNurbsSurface* lBare = mConverter->FlipNurbsSurface(lSurface, false, false);
  // Index 0 is the flat curve's node because it was connected first.
  KFbxNode* lFirst = static_cast<KFbxNode*>(lBare->GetSrcObject(lNodeClass, 0));
  EXPECT_EQ(lFirst->GetNurbsCurve()->GetControlPoints()[1][0], 0.25);
}

// The conversion exchanges U and V by itself, clusters included, unless the surface has its
// normals flipped, in which case the grid keeps its layout.
TEST_F(KFbxGeometryFlipTest, NurbsSurfaceToNurbExchangesUVUnlessNormalsAreFlipped) {
  KFbxNurbsSurface* lSurface = Fill(KFbxNurbsSurface::Create(mManager, "surface"));
  lSurface->SetApplyFlipUV(true);
  KFbxNurb* lNurb = mConverter->NurbsSurfaceToNurb(lSurface);
  ASSERT_NE(lNurb, nullptr);
  EXPECT_STREQ(lNurb->GetName(), "surface");
  EXPECT_EQ(lNurb->GetUCount(), 2);
  EXPECT_EQ(lNurb->GetVCount(), 3);
  EXPECT_EQ(lNurb->GetUOrder(), 2);
  EXPECT_EQ(lNurb->GetVKnotVector()[5], 5.0);
  EXPECT_TRUE(lNurb->GetApplyFlipUV());
  // New point 1 is u' = 1, v' = 0, which is source point (0, 1).
  EXPECT_EQ(lNurb->GetControlPoints()[1][0], 0.0);
  EXPECT_EQ(lNurb->GetControlPoints()[1][1], 1.0);
  // The source weights run from 1 to 6, yet every point of the NURB gets weight 1.
  for (int i = 0; i < lNurb->GetControlPointsCount(); ++i) EXPECT_EQ(lNurb->GetControlPoints()[i][3], 1.0);
  EXPECT_EQ(ClusterIndex(lNurb), 3);
  EXPECT_EQ(lNurb->GetShapeCount(), 1);
  EXPECT_EQ(lNurb->GetUMultiplicityVector()[1], 1);

  // The same surface is converted again with only this setting changed, so the differences below
  // come from it alone.
  lSurface->SetFlipNormals(true);
  KFbxNurb* lKept = mConverter->NurbsSurfaceToNurb(lSurface);
  ASSERT_NE(lKept, nullptr);
  EXPECT_EQ(lKept->GetUCount(), 3);
  EXPECT_EQ(lKept->GetUOrder(), 3);
  EXPECT_EQ(lKept->GetControlPoints()[1][0], 1.0);
  // The weights are reset here too, so that does not depend on the exchange.
  EXPECT_EQ(lKept->GetControlPoints()[5][3], 1.0);
  EXPECT_EQ(ClusterIndex(lKept), 4);
  // The source keeps its weights.
  EXPECT_EQ(lSurface->GetControlPoints()[5][3], 6.0);
}

TEST_F(KFbxGeometryFlipTest, NurbsSurfaceToNurbInPlaceCarriesShapeAnimation) {
  KFbxNurbsSurface* lSurface = Fill(KFbxNurbsSurface::Create(mManager, "surface"));
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  lNode->AddTakeNode("Take 001");
  lNode->SetNodeAttribute(lSurface);
  // Index 1 is the take added above; its channel is the one expected to survive the swap.
  KFCurve* lCurve = lSurface->GetShapeChannel(lNode->GetTakeNode(1), 0);
  ASSERT_NE(lCurve, nullptr);
  // The key has to be added first, because the index it returns is what KeySetValue works on.
  lCurve->KeySetValue(lCurve->KeyAddAtCurrentValue(KTime(40)), 0.5f);

  ASSERT_TRUE(mConverter->NurbsSurfaceToNurbInPlace(lNode));
  KFbxNurb* lNurb = lNode->GetNurb();
  ASSERT_NE(lNurb, nullptr);
  EXPECT_EQ(lNode->GetNurbsSurface(), nullptr);
  KFCurve* lCarried = lNurb->GetShapeChannel(lNode->GetTakeNode(1), 0);
  ASSERT_NE(lCarried, nullptr);
  ASSERT_EQ(lCarried->KeyGetCount(), 1);
  EXPECT_EQ(lCarried->KeyGetValue(0), 0.5f);
  EXPECT_FALSE(mConverter->NurbsSurfaceToNurbInPlace(lNode));  // a NURB now
}

}  // namespace
