// NURBS surfaces, NURBs, patches, NURBS curves, boundaries and trimmed
// surfaces.
#include <gtest/gtest.h>

#include "geometry/layers/kfbxshape.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

using KFbxNurbsTest = test::GeometryManagerTest;

TEST_F(KFbxNurbsTest, SurfaceKnotCountsByForm) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  ASSERT_NE(lSurface, nullptr);
  EXPECT_EQ(lSurface->GetNurbsUType(), KFbxNurbsSurface::eOPEN);
  EXPECT_EQ(lSurface->GetUKnotCount(), 0);
  EXPECT_EQ(lSurface->GetSurfaceMode(), 4);
  EXPECT_EQ(lSurface->GetAttributeType(), 16);
  EXPECT_STREQ(lSurface->GetTypeName().Buffer(), "NurbsSurface");
  struct Case {
    KFbxNurbsSurface::EForm mForm;
    int mKnots;
  };
  // With 7 points and order 4, an open direction has 7 + 4 = 11 knots, a closed one 12 and a
  // periodic one 14. V stays open with 3 points and order 2, giving 5 knots for each form of U.
  const Case kCases[] = {
      {KFbxNurbsSurface::ePERIODIC, 14}, {KFbxNurbsSurface::eCLOSED, 12},
      {KFbxNurbsSurface::eOPEN, 11}};
  for (const Case& lCase : kCases) {
    lSurface->SetOrder(4, 2);
    lSurface->InitControlPoints(7, lCase.mForm, 3, KFbxNurbsSurface::eOPEN);
    EXPECT_EQ(lSurface->GetUKnotCount(), lCase.mKnots) << lCase.mForm;
    EXPECT_EQ(lSurface->GetVKnotCount(), 5);
    EXPECT_EQ(lSurface->GetControlPointsCount(), 21);
    // Writes the last knot, so a vector allocated shorter than the reported count can be caught by
    // a memory checker.
    lSurface->GetUKnotVector()[lCase.mKnots - 1] = 1.0;  // every knot is there
  }
}

TEST_F(KFbxNurbsTest, KnotVectorsFollowTheOrder) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lSurface->InitControlPoints(4, KFbxNurbsSurface::eOPEN, 4, KFbxNurbsSurface::eOPEN);
  // No order has been set yet, so the count is just the 4 points. Order 3 then raises it to 4 + 3
  // = 7.
  EXPECT_EQ(lSurface->GetUKnotCount(), 4);
  lSurface->SetOrder(3, 3);  // the vectors grow with the counts
  ASSERT_EQ(lSurface->GetUKnotCount(), 7);
  // Knots gained by the resize must read as zero, not as leftover memory.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lSurface->GetUKnotVector()[i], 0.0);

  // A copy reads every knot of a source whose order came last.
  lSurface->GetUKnotVector()[6] = 6.0;
  // The last knot gets a value of its own because a copy that took only the first 4 knots would
  // miss it.
  KFbxNurbsSurface* lCopy = KFbxNurbsSurface::Create(mManager, "copy");
  lCopy->Copy(*lSurface);
  ASSERT_EQ(lCopy->GetUKnotCount(), 7);
  EXPECT_EQ(lCopy->GetUKnotVector()[6], 6.0);
  // Copying onto itself changes nothing.
  lCopy->Copy(*lCopy);
  // Copying onto itself would lose this knot if the target's vectors were released before the
  // source's were read. The 4 by 4 grid must also keep its 16 points.
  EXPECT_EQ(lCopy->GetUKnotVector()[6], 6.0);
  EXPECT_EQ(lCopy->GetControlPointsCount(), 16);
}

TEST_F(KFbxNurbsTest, NurbMultiplicitiesAndClones) {
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "nurb");
  ASSERT_NE(lNurb, nullptr);
  EXPECT_EQ(lNurb->GetAttributeType(), 5);
  EXPECT_EQ(lNurb->GetUMultiplicityVector(), nullptr);
  lNurb->SetOrder(2, 2);
  lNurb->InitControlPoints(3, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
  EXPECT_EQ(lNurb->GetControlPointsCount(), 12);
  // Multiplicities are kept per control point in each direction, 3 in U and 4 in V, and start at
  // 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lNurb->GetUMultiplicityVector()[i], 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lNurb->GetVMultiplicityVector()[i], 1);
  // A value other than the initial 1 shows that the clone took over the vector's contents and did
  // not just set up a fresh one.
  lNurb->GetUMultiplicityVector()[2] = 3;
  lNurb->SetApplyFlipUV(true);
  // Clone gives null for the argument 0 and a new object for 2, so callers have to check the
  // result.
  EXPECT_EQ(lNurb->Clone(0), nullptr);
  KFbxNurb* lClone = static_cast<KFbxNurb*>(lNurb->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "nurb");
  EXPECT_EQ(lClone->GetUMultiplicityVector()[2], 3);
  EXPECT_TRUE(lClone->GetApplyFlipUV());
  lClone->Copy(*lClone);
  EXPECT_EQ(lClone->GetUMultiplicityVector()[2], 3);
  // Reset drops the vectors altogether, back to the null seen before InitControlPoints.
  lClone->Reset();
  EXPECT_EQ(lClone->GetUMultiplicityVector(), nullptr);
}

TEST_F(KFbxNurbsTest, SurfaceCopiesCloneTheCurveNodes) {
  KFbxNurbsSurface* lSource = KFbxNurbsSurface::Create(mManager, "source");
  KFbxNurbsSurface* lTarget = KFbxNurbsSurface::Create(mManager, "target");
  // The target starts with three curve nodes of its own, so the copy has something to replace.
  KFbxNode* lOwn[3];
  for (int i = 0; i < 3; ++i) {
    lSource->ConnectSrcObject(KFbxNode::Create(mManager, "curve"));
    lOwn[i] = KFbxNode::Create(mManager, "own");
    lTarget->ConnectSrcObject(lOwn[i]);
  }
  lSource->SetFlipNormals(true);
  lTarget->Copy(*lSource);
  const KFbxClassId lNode = GetFbxBuiltInClassId(eFbxClassNode);
  // Three and not six: the target's own nodes are no longer connected after the copy.
  ASSERT_EQ(lTarget->GetSrcObjectCount(lNode), 3);
  for (int i = 0; i < 3; ++i) {
    KFbxPlug* lCurve = lTarget->GetSrcObject(lNode, i);
    EXPECT_STREQ(static_cast<KFbxNode*>(lCurve)->GetName(), "curve");
    // The names match the source's nodes, but these are not connected to the source, so they are
    // clones and not shared nodes.
    EXPECT_FALSE(lSource->IsConnectedSrcObject(lCurve));
  }
  EXPECT_TRUE(lTarget->GetFlipNormals());
}

TEST_F(KFbxNurbsTest, Patches) {
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "patch");
  ASSERT_NE(lPatch, nullptr);
  EXPECT_EQ(lPatch->GetPatchUType(), KFbxPatch::eLINEAR);
  EXPECT_EQ(lPatch->GetPatchVType(), KFbxPatch::eLINEAR);
  EXPECT_EQ(lPatch->GetControlPointsCount(), 0);
  EXPECT_EQ(lPatch->GetSurfaceMode(), 4);
  EXPECT_EQ(lPatch->GetAttributeType(), 6);
  lPatch->InitControlPoints(4, KFbxPatch::eBEZIER, 3, KFbxPatch::eBSPLINE);
  // The count is the product of both directions, 4 * 3 = 12, which makes 11 the last valid index
  // used below.
  EXPECT_EQ(lPatch->GetControlPointsCount(), 12);
  EXPECT_EQ(lPatch->GetPatchUType(), KFbxPatch::eBEZIER);
  EXPECT_EQ(lPatch->GetPatchVType(), KFbxPatch::eBSPLINE);
  lPatch->SetStep(5, 6);
  // U and V get different values in the step, closed and top cap settings, so a copy that swapped
  // the two directions would fail the checks on the clone.
  lPatch->SetClosed(true, false);
  lPatch->SetTopCap(false, true);
  lPatch->SetBottomCap(true, true);
  lPatch->GetControlPoints()[11] = KgeTVector(1.0, 2.0, 3.0, 1.0);
  EXPECT_EQ(lPatch->Clone(1), nullptr);
  KFbxPatch* lClone = static_cast<KFbxPatch*>(lPatch->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "patch");
  EXPECT_EQ(lClone->GetVStep(), 6);
  EXPECT_TRUE(lClone->GetUClosed());
  EXPECT_TRUE(lClone->GetVTopCap());
  EXPECT_TRUE(lClone->GetUBottomCap());
  EXPECT_EQ(lClone->GetPatchVType(), KFbxPatch::eBSPLINE);
  EXPECT_EQ(lClone->GetControlPoints()[11][2], 3.0);
  // Copying a patch onto itself has to keep its points and its steps.
  lClone->Copy(*lClone);
  EXPECT_EQ(lClone->GetControlPointsCount(), 12);
  EXPECT_EQ(lClone->GetUStep(), 5);
}

TEST_F(KFbxNurbsTest, CurvesKnotsAndRationality) {
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "curve");
  ASSERT_NE(lCurve, nullptr);
  EXPECT_EQ(lCurve->GetOrder(), -1);
  EXPECT_EQ(lCurve->GetType(), KFbxNurbsCurve::eOPEN);
  EXPECT_EQ(lCurve->GetDimension(), KFbxNurbsCurve::e3D);
  // GetRational and IsRational answer different questions. The first is true on a new curve, while
  // the second looks at the weights of the control points and is false while there are none.
  EXPECT_TRUE(lCurve->GetRational());
  EXPECT_FALSE(lCurve->IsRational());
  struct Case {
    KFbxNurbsCurve::EForm mForm;
    int mKnots;
  };
  // The same rule as for surfaces, with 6 points and order 4: open gives 6 + 4 = 10 knots, closed
  // 11 and periodic 13.
  const Case kCases[] = {
      {KFbxNurbsCurve::ePERIODIC, 13}, {KFbxNurbsCurve::eCLOSED, 11}, {KFbxNurbsCurve::eOPEN, 10}};
  for (const Case& lCase : kCases) {
    lCurve->SetOrder(4);
    lCurve->InitControlPoints(6, lCase.mForm);
    EXPECT_EQ(lCurve->GetKnotCount(), lCase.mKnots);
    lCurve->GetKnotVector()[lCase.mKnots - 1] = 2.0;
  }
  // The fourth component is the weight. Being off from 1 by 0.0000005 still counts as 1, so the
  // curve is not rational.
  for (int i = 0; i < 6; ++i) lCurve->GetControlPoints()[i][3] = 1.0000005;
  EXPECT_FALSE(lCurve->IsRational());
  // A single weight off by 0.00001 is enough to make the whole curve rational, so the tolerance
  // lies between these two differences.
  lCurve->GetControlPoints()[3][3] = 1.00001;
  EXPECT_TRUE(lCurve->IsRational());

  // Short knot vectors cannot happen: the order set after the points
  // resizes them, and copies read every knot.
  KFbxNurbsCurve* lLate = KFbxNurbsCurve::Create(mManager, "late");
  lLate->InitControlPoints(6, KFbxNurbsCurve::eOPEN);
  lLate->SetOrder(4);
  // The order arrives after the points here, and the count must still come to 6 + 4 = 10.
  ASSERT_EQ(lLate->GetKnotCount(), 10);
  lLate->GetKnotVector()[9] = 9.0;
  KFbxNurbsCurve* lCopy = static_cast<KFbxNurbsCurve*>(lLate->Clone(2));
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->GetKnotVector()[9], 9.0);
  lCopy->Copy(*lCopy);
  EXPECT_EQ(lCopy->GetKnotVector()[9], 9.0);
}

// Reaches the outer flag of a boundary through its property, looked up by name, so the tests can
// set it up and see when the trimmed surface changes it.
class KFbxTrimTest : public test::GeometryManagerTest {
 protected:
  KFbxBoundary* NewBoundary(bool pOuter) {
    KFbxBoundary* lBoundary = KFbxBoundary::Create(mManager, "boundary");
    KFbxProperty lOuter = lBoundary->FindProperty("OuterBoundary");
    // Set takes an address and a type, so the variable behind the pointer has to be a bool to
    // match eFbxBool.
    lOuter.Set(&pOuter, eFbxBool);
    return lBoundary;
  }
  static bool Outer(KFbxBoundary* pBoundary) {
    // Starts as false, so a Get that wrote nothing would read as not outer.
    bool lValue = false;
    pBoundary->FindProperty("OuterBoundary").Get(&lValue, eFbxBool);
    return lValue;
  }
};

TEST_F(KFbxTrimTest, BoundariesAddedOneByOneFormOneRegion) {
  KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "trim");
  ASSERT_NE(lTrim, nullptr);
  EXPECT_EQ(lTrim->GetAttributeType(), 14);
  KFbxBoundary* lBoundaries[3];
  // Taken by reference so that the loop fills the array with the new boundaries.
  for (KFbxBoundary*& lBoundary : lBoundaries) {
    lBoundary = NewBoundary(false);
    EXPECT_FALSE(Outer(lBoundary));
    EXPECT_TRUE(lTrim->AddBoundary(lBoundary));
  }
  // A null boundary is refused and leaves the count at 3.
  EXPECT_FALSE(lTrim->AddBoundary(nullptr));
  // The flag was false before the call, so AddBoundary itself turned it on for the first boundary.
  // The later ones stay inner and join the same region.
  EXPECT_TRUE(Outer(lBoundaries[0]));
  EXPECT_FALSE(Outer(lBoundaries[1]));
  EXPECT_EQ(lTrim->GetBoundaryCount(0), 3);
  // A region that does not exist gives -1, which keeps it apart from an empty one.
  EXPECT_EQ(lTrim->GetBoundaryCount(1), -1);
  // The boundary's index within the region comes first and the region second. Either one out of
  // range gives null.
  EXPECT_EQ(lTrim->GetBoundary(2, 0), lBoundaries[2]);
  EXPECT_EQ(lTrim->GetBoundary(3, 0), nullptr);
  EXPECT_EQ(lTrim->GetBoundary(0, 1), nullptr);
}

TEST_F(KFbxTrimTest, RegionsRebuiltFromTheOuterFlags) {
  KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "trim");
  // A true flag opens a region, and the boundaries after it belong to that region until the next
  // true flag. Here boundaries 0 and 1 form region 0, and 2, 3 and 4 form region 1.
  const bool kOuter[5] = {false, false, true, false, false};
  KFbxBoundary* lBoundaries[5];
  for (int i = 0; i < 5; ++i) {
    lBoundaries[i] = NewBoundary(kOuter[i]);
    lTrim->ConnectSrcObject(lBoundaries[i]);
  }
  // The boundaries were connected directly and not through AddBoundary, so the regions have to be
  // worked out from the connection order and the flags.
  lTrim->RebuildRegions();
  EXPECT_TRUE(Outer(lBoundaries[0]));  // the first always opens a region
  ASSERT_EQ(lTrim->GetTrimRegionCount(), 2);
  EXPECT_EQ(lTrim->GetBoundaryCount(0), 2);
  EXPECT_EQ(lTrim->GetBoundaryCount(1), 3);
  // Indices restart in each region, so the first boundary of region 1 is the third one connected.
  EXPECT_EQ(lTrim->GetBoundary(0, 1), lBoundaries[2]);
  EXPECT_EQ(lTrim->GetBoundary(2, 1), lBoundaries[4]);
  EXPECT_EQ(lTrim->GetBoundary(2, 0), nullptr);  // beyond region 0
  EXPECT_EQ(lTrim->GetBoundary(3, 1), nullptr);

  // A copy clones every region's boundaries and shares the surface.
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lTrim->SetNurbsSurface(lSurface);
  // Boundary 3 is the second of region 1, so its clone is found below as GetBoundary(1, 1).
  lBoundaries[3]->AddCurve(KFbxNurbsCurve::Create(mManager, "edge"));
  KFbxTrimNurbsSurface* lCopy = static_cast<KFbxTrimNurbsSurface*>(lTrim->Clone(2));
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->GetNurbsSurface(), lSurface);
  ASSERT_EQ(lCopy->GetTrimRegionCount(), 2);
  EXPECT_EQ(lCopy->GetBoundaryCount(1), 3);
  KFbxBoundary* lCloned = lCopy->GetBoundary(1, 1);
  ASSERT_NE(lCloned, nullptr);
  // The copy goes down to the curves: both the boundary and its curve are new objects, while the
  // surface above is the same one.
  EXPECT_NE(lCloned, lBoundaries[3]);
  EXPECT_EQ(lCloned->GetCurveCount(), 1);
  EXPECT_NE(lCloned->GetCurve(0), lBoundaries[3]->GetCurve(0));
  // The flags must survive the copy, since a rebuild of the regions depends on them.
  EXPECT_TRUE(Outer(lCopy->GetBoundary(0, 1)));
  EXPECT_FALSE(Outer(lCopy->GetBoundary(1, 1)));
  // Copying onto itself must neither drop the boundaries nor clone them a second time.
  lCopy->Copy(*lCopy);
  EXPECT_EQ(lCopy->GetBoundaryCount(1), 3);
}

TEST_F(KFbxTrimTest, WithoutASurfaceError10) {
  KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "trim");
  // Asking for the point count or setting a point without a surface does nothing and records no
  // error, so the ID stays at -1. The shape calls below do record error 10.
  EXPECT_EQ(lTrim->GetControlPointsCount(), 0);
  EXPECT_EQ(lTrim->GetLastErrorID(), -1);
  lTrim->SetControlPointAt(KgeTVector(), KgeTVector(), 0);
  EXPECT_EQ(lTrim->GetLastErrorID(), -1);
  EXPECT_EQ(lTrim->GetShapeCount(), 0);
  EXPECT_EQ(lTrim->GetLastErrorID(), 10);
  EXPECT_STREQ(lTrim->GetLastErrorString(), "");
  // AddShape returns the new shape's index, so -1 marks the failure.
  EXPECT_EQ(lTrim->AddShape(KFbxShape::Create(mManager, ""), "N"), -1);
  EXPECT_EQ(lTrim->GetLastErrorID(), 10);

  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lSurface->InitControlPoints(2, KFbxNurbsSurface::eOPEN, 2, KFbxNurbsSurface::eOPEN);
  lTrim->SetNurbsSurface(lSurface);
  // Once a surface is set, the calls are passed on to it: 2 * 2 = 4 points, and the very same
  // point array rather than a copy.
  EXPECT_EQ(lTrim->GetControlPointsCount(), 4);
  EXPECT_EQ(lTrim->GetControlPoints(), lSurface->GetControlPoints());
  EXPECT_EQ(lTrim->AddShape(KFbxShape::Create(mManager, ""), "N"), 0);
  EXPECT_EQ(lTrim->AddShape(KFbxShape::Create(mManager, ""), "M"), 1);
  // The shapes were added through the trimmed surface but are held by the surface beneath it, so
  // both see the same list.
  EXPECT_EQ(lSurface->GetShapeCount(), 2);
  EXPECT_STREQ(lTrim->GetShapeName(1), "M");
}

TEST_F(KFbxNurbsTest, NodeGetters) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "nurb");
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "patch");
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "curve");
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  // With no attribute on the node, the getter gives null.
  EXPECT_EQ(lNode->GetNurb(), nullptr);
  lNode->AddNodeAttribute(lNurb);
  lNode->AddNodeAttribute(lPatch);
  lNode->AddNodeAttribute(lCurve);
  lNode->AddNodeAttribute(lSurface);
  // Each getter has to pick its own type out of four attributes on one node, not just return the
  // first one added.
  EXPECT_EQ(lNode->GetNurb(), lNurb);
  EXPECT_EQ(lNode->GetPatch(), lPatch);
  EXPECT_EQ(lNode->GetNurbsCurve(), lCurve);
  EXPECT_EQ(lNode->GetNurbsSurface(), lSurface);
  // Attributes of other types must not be taken for a mesh.
  EXPECT_EQ(lNode->GetMesh(), nullptr);
}

}  // namespace
