/*
 * Exercises the data a geometry holds itself: its control points, the normals kept in layer 0, its
 * deformers, and its pivot. Each test starts from an empty geometry that SetUp creates through the
 * manager of the base fixture. Points and normals are separate arrays that some calls grow
 * together, so the tests check their lengths side by side. Deformers are connected objects rather
 * than members, which is why adding, removing and copying them is checked through connection
 * counts as well as through the geometry's own calls.
 */
#include "geometry/mesh/kfbxgeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/krotation.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

class KFbxGeometryTest : public test::GeometryManagerTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before its manager is used to create the geometry.
    test::GeometryManagerTest::SetUp();
    mGeometry = KFbxGeometry::Create(mManager, "geometry");
    ASSERT_NE(mGeometry, nullptr);
  }
  // The cast is unchecked, so pClass must name a deformer class; a null result passes through and
  // has to be caught by the test.
  KFbxDeformer* MakeOfClass(EFbxBuiltInClass pClass, const char* pName) {
    return static_cast<KFbxDeformer*>(mManager->CreateClass(GetFbxBuiltInClassId(pClass), pName));
  }

  KFbxGeometry* mGeometry = nullptr;
};

TEST_F(KFbxGeometryTest, ControlPointsAndNormals) {
  EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);
  // With no points the array pointer is null, so callers must look at the count before indexing.
  EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
  EXPECT_EQ(mGeometry->GetNormals(), nullptr);
  mGeometry->InitControlPoints(3);
  ASSERT_EQ(mGeometry->GetControlPointsCount(), 3);
  EXPECT_EQ(mGeometry->GetControlPoints()[2][0], 0.0);
  mGeometry->GetControlPoints()[1] = KgeTVector(1.0, 2.0, 3.0, 1.0);
  mGeometry->InitControlPoints(2);  // emptied first
  // Index 1 is in range both before and after the shrink from 3 to 2, so reading 0.0 where 2.0 was
  // stored proves the points are cleared and not merely cut short.
  EXPECT_EQ(mGeometry->GetControlPoints()[1][1], 0.0);
  // A negative count behaves like zero and empties the array.
  mGeometry->InitControlPoints(-1);
  EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);

  // Without normals the point is still stored, the normal is not.
  mGeometry->SetControlPointAt(KgeTVector(1.0, 1.0, 1.0, 1.0), KgeTVector(0.0, 0.0, 1.0, 1.0), 4);
  // Writing index 4 into an empty array grows it to 4 + 1 = 5 points, and the gap before it reads
  // as zero.
  ASSERT_EQ(mGeometry->GetControlPointsCount(), 5);
  EXPECT_EQ(mGeometry->GetControlPoints()[4][2], 1.0);
  EXPECT_EQ(mGeometry->GetControlPoints()[3][2], 0.0);
  EXPECT_EQ(mGeometry->GetNormals(), nullptr);
  // Passing a normal must not create a layer as a side effect.
  EXPECT_EQ(mGeometry->GetLayerCount(), 0);

  // With a normals element both arrays grow.
  mGeometry->InitNormals(0);
  ASSERT_NE(mGeometry->GetNormals(), nullptr);
  // Five points exist, so index 6 extends the points to 7; the normals have to reach the same
  // length for index 6 to be valid in both.
  mGeometry->SetControlPointAt(KgeTVector(7.0, 8.0, 9.0, 1.0), KgeTVector(0.0, 1.0, 0.0, 1.0), 6);
  EXPECT_EQ(mGeometry->GetControlPointsCount(), 7);
  KFbxLayerElementNormal* lNormals = mGeometry->GetLayer(0)->GetNormals();
  ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 7);
  EXPECT_EQ(mGeometry->GetNormals()[6][1], 1.0);
  EXPECT_EQ(mGeometry->GetControlPoints()[6][0], 7.0);
  // A negative index is ignored and leaves the count at 7.
  mGeometry->SetControlPointAt(KgeTVector(), KgeTVector(), -1);
  EXPECT_EQ(mGeometry->GetControlPointsCount(), 7);
}

// Points sized for a known count (stored in exactly that room) still grow
// past it, one at a time or in a run, keeping every point already there.
TEST_F(KFbxGeometryTest, PointsOfAKnownCountGrowPastItKeepingTheirValues) {
  // Each pass reuses the same geometry, so a count also starts from whatever the previous pass
  // left behind. For 16 the run of appends ends at 3 x 16 + 20 = 68 points.
  for (int lCount : {1, 15, 16, 240, 257}) {
    SCOPED_TRACE(lCount);
    KgeTVector* lPoints = mGeometry->InitControlPointsToOverwrite(lCount);
    ASSERT_NE(lPoints, nullptr);
    // Every slot is written before any is read, so the test does not depend on what the array
    // holds initially. The values derive from the index, so a lost or shifted point shows up.
    for (int i = 0; i < lCount; ++i) lPoints[i] = KgeTVector(i, -i, 0.5 * i, 1.0);
    for (int i = lCount; i < 3 * lCount + 20; ++i) {
      mGeometry->SetControlPointAt(KgeTVector(i, -i, 0.5 * i, 1.0), KgeTVector(), i);
    }
    ASSERT_EQ(mGeometry->GetControlPointsCount(), 3 * lCount + 20);
    for (int i = 0; i < 3 * lCount + 20; ++i) {
      ASSERT_EQ(mGeometry->GetControlPoints()[i][1], -i) << i;
      ASSERT_EQ(mGeometry->GetControlPoints()[i][2], 0.5 * i) << i;
    }
    // Sizing down again must clear the values of the run above. The next write then skips ahead:
    // for 16, writing index 32 grows 16 points to 33 in one step.
    mGeometry->InitControlPoints(lCount);
    ASSERT_EQ(mGeometry->GetControlPointsCount(), lCount);
    mGeometry->SetControlPointAt(KgeTVector(1.0, 2.0, 3.0, 1.0), KgeTVector(), 2 * lCount);
    EXPECT_EQ(mGeometry->GetControlPoints()[lCount - 1][0], 0.0);
    EXPECT_EQ(mGeometry->GetControlPoints()[2 * lCount][2], 3.0);
  }
}

// The requested count is weighed against the 4 control points to pick the mapping mode and the
// array length.
TEST_F(KFbxGeometryTest, InitNormalsMappings) {
  mGeometry->InitControlPoints(4);
  struct Case {
    int mCount;
    int mMapping;
    int mNormals;
  };
  // Zero and negative counts mean one normal per control point, and so does a count equal to the
  // number of points. Any other count is kept as given and mapped by polygon vertex, so 6 yields 6
  // normals and 1 yields a single one.
  const Case kCases[] = {{0, KFbxLayerElement::eBY_CONTROL_POINT, 4},
                         {-2, KFbxLayerElement::eBY_CONTROL_POINT, 4},
                         {4, KFbxLayerElement::eBY_CONTROL_POINT, 4},
                         {6, KFbxLayerElement::eBY_POLYGON_VERTEX, 6},
                         {1, KFbxLayerElement::eBY_POLYGON_VERTEX, 1}};
  for (const Case& lCase : kCases) {
    mGeometry->InitNormals(lCase.mCount);
    // Repeated calls must go on using layer 0 instead of adding a layer each time.
    ASSERT_EQ(mGeometry->GetLayerCount(), 1);
    KFbxLayerElementNormal* lNormals = mGeometry->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), lCase.mMapping) << lCase.mCount;
    EXPECT_EQ(lNormals->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), lCase.mNormals) << lCase.mCount;
    EXPECT_EQ(mGeometry->GetNormals()[0][0], 0.0);
  }
  // The element is kept and refilled, not replaced.
  KFbxLayerElementNormal* lNormals = mGeometry->GetLayer(0)->GetNormals();
  // The mode is changed on purpose, so that finding eDIRECT afterwards proves InitNormals sets it
  // again on the element it keeps.
  lNormals->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  mGeometry->InitNormals(0);
  EXPECT_EQ(mGeometry->GetLayer(0)->GetNormals(), lNormals);
  EXPECT_EQ(lNormals->GetReferenceMode(), KFbxLayerElement::eDIRECT);
}

TEST_F(KFbxGeometryTest, DeformersAreSourceConnections) {
  EXPECT_EQ(mGeometry->AddDeformer(nullptr), -1);
  KFbxDeformer* lSkin = MakeOfClass(eFbxClassSkin, "skin");
  KFbxDeformer* lCache = MakeOfClass(eFbxClassVertexCacheDeformer, "cache");
  KFbxDeformer* lOther = MakeOfClass(eFbxClassDeformer, "other");
  KFbxDeformer* lSecondSkin = MakeOfClass(eFbxClassSkin, "skin 2");
  ASSERT_NE(lSkin, nullptr);
  // AddDeformer returns the position of the new deformer, which is also its index for GetDeformer.
  EXPECT_EQ(mGeometry->AddDeformer(lSkin), 0);
  EXPECT_EQ(mGeometry->AddDeformer(lCache), 1);
  EXPECT_EQ(mGeometry->AddDeformer(lOther), 2);
  EXPECT_EQ(mGeometry->AddDeformer(lSecondSkin), 3);
  EXPECT_EQ(mGeometry->GetDeformerCount(), 4);
  EXPECT_EQ(mGeometry->GetDeformer(2), lOther);
  EXPECT_EQ(mGeometry->GetDeformer(4), nullptr);
  EXPECT_EQ(mGeometry->GetDeformer(-1), nullptr);
  // Skins report 1 and vertex caches 2, while a plain deformer reports 0.
  EXPECT_EQ(KFbxGeometry::GetDeformerType(lSkin), 1);
  EXPECT_EQ(KFbxGeometry::GetDeformerType(lCache), 2);
  EXPECT_EQ(KFbxGeometry::GetDeformerType(lOther), 0);

  // As a filter, 0 means every deformer and not just the plain ones, hence 4 here and not 1.
  EXPECT_EQ(mGeometry->GetDeformerCountOfType(0), mGeometry->GetDeformerCount());
  EXPECT_EQ(mGeometry->GetDeformerCountOfType(1), 2);
  EXPECT_EQ(mGeometry->GetDeformerCountOfType(2), 1);
  // The index comes first and counts only deformers of the given type. The skins sit at positions
  // 0 and 3, so index 1 of type 1 is the deformer at position 3.
  EXPECT_EQ(mGeometry->GetDeformerOfType(1, 1), lSecondSkin);
  EXPECT_EQ(mGeometry->GetDeformerOfType(0, 2), lCache);
  EXPECT_EQ(mGeometry->GetDeformerOfType(3, 0), lSecondSkin);
  // No error is recorded up to here, although GetDeformer was called with bad indices above; the
  // failing typed lookup below does record one.
  EXPECT_EQ(mGeometry->GetLastErrorID(), -1);
  EXPECT_EQ(mGeometry->GetDeformerOfType(5, 1), nullptr);
  EXPECT_EQ(mGeometry->GetLastErrorID(), 0);
  EXPECT_STREQ(mGeometry->GetLastErrorString(), "Parameter out of range.");

  EXPECT_EQ(mGeometry->RemoveDeformer(9), nullptr);
  // Removal returns the deformer and closes the gap, so the one at position 2 moves to 1. Code
  // that removes while looping upwards would skip an entry.
  EXPECT_EQ(mGeometry->RemoveDeformer(1), lCache);
  EXPECT_EQ(mGeometry->GetDeformerCount(), 3);
  EXPECT_EQ(mGeometry->GetDeformer(1), lOther);
  EXPECT_STREQ(lCache->GetName(), "cache");  // not destroyed
}

// Clusters are not connected to the geometry directly: AddCluster puts them under a skin, which it
// creates when there is none.
TEST_F(KFbxGeometryTest, AddClusterMakesOneSkin) {
  const KFbxClassId lSkinClass = GetFbxBuiltInClassId(eFbxClassSkin);
  KFbxCluster* lFirst = KFbxCluster::Create(mManager, "c1");
  KFbxCluster* lSecond = KFbxCluster::Create(mManager, "c2");
  EXPECT_EQ(mGeometry->AddCluster(nullptr), -1);
  // A null cluster has to be refused before the skin is created, or an empty skin would stay
  // behind.
  EXPECT_EQ(mGeometry->GetSrcObjectCount(lSkinClass), 0);
  EXPECT_EQ(mGeometry->AddCluster(lFirst), 0);
  ASSERT_EQ(mGeometry->GetSrcObjectCount(lSkinClass), 1);
  KFbxObject* lSkin = mGeometry->GetDeformer(0);
  ASSERT_NE(lSkin, nullptr);
  EXPECT_TRUE(lSkin->Is(lSkinClass));
  EXPECT_STREQ(lSkin->GetName(), "");
  // The second cluster joins the existing skin, and the returned value is its position within that
  // skin.
  EXPECT_EQ(mGeometry->AddCluster(lSecond), 1);
  EXPECT_EQ(mGeometry->GetSrcObjectCount(lSkinClass), 1);
  EXPECT_EQ(lSkin->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassCluster)), 2);
  EXPECT_EQ(lSkin->GetSrcObject(GetFbxBuiltInClassId(eFbxClassCluster), 1), lSecond);
}

// Copy replaces what the target had and clones what it takes over, so the two geometries share
// neither normals nor deformers afterwards.
TEST_F(KFbxGeometryTest, CopyCarriesLayersPointsDeformersAndPivot) {
  mGeometry->InitControlPoints(2);
  mGeometry->GetControlPoints()[1] = KgeTVector(1.0, 2.0, 3.0, 1.0);
  mGeometry->InitNormals(0);
  mGeometry->AddDeformer(MakeOfClass(eFbxClassSkin, "skin"));
  KgeMatrix lPivot;
  lPivot.m[12] = 5.0;
  mGeometry->SetPivot(lPivot);

  KFbxGeometry* lCopy = KFbxGeometry::Create(mManager, "copy");
  KFbxDeformer* lOwn = MakeOfClass(eFbxClassDeformer, "own");
  lCopy->AddDeformer(lOwn);
  // Counted once both geometries and their deformers exist, so that any difference later comes
  // from Copy alone.
  const int lObjects = mManager->GetSrcObjectCount();
  lCopy->Copy(*mGeometry);
  EXPECT_EQ(lCopy->GetControlPointsCount(), 2);
  EXPECT_EQ(lCopy->GetControlPoints()[1][2], 3.0);
  ASSERT_EQ(lCopy->GetLayerCount(), 1);
  EXPECT_NE(lCopy->GetLayer(0)->GetNormals(), mGeometry->GetLayer(0)->GetNormals());
  ASSERT_EQ(lCopy->GetDeformerCount(), 1);  // its own deformer went, a clone came
  EXPECT_NE(lCopy->GetDeformer(0), mGeometry->GetDeformer(0));
  EXPECT_STREQ(lCopy->GetDeformer(0)->GetName(), "skin");
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);  // one destroyed, one cloned
  KgeMatrix lCopied;
  lCopy->GetPivot(lCopied);
  EXPECT_EQ(lCopied.m[12], 5.0);
  lCopy->ResetPivot();
  lCopy->GetPivot(lCopied);
  // A default KgeMatrix is the identity, which is what a reset pivot must equal.
  EXPECT_TRUE(lCopied == KgeMatrix());
}

// ApplyPivot bakes the pivot into the points and normals. The three pivots used in turn separate
// the effects of translation, rotation with scaling, and a degenerate matrix.
TEST_F(KFbxGeometryTest, ApplyPivot) {
  mGeometry->InitControlPoints(2);
  mGeometry->GetControlPoints()[0] = KgeTVector(1.0, 0.0, 0.0, 0.5);
  mGeometry->GetControlPoints()[1] = KgeTVector(0.0, 2.0, 0.0, 1.0);
  mGeometry->InitNormals(0);
  mGeometry->GetNormals()[0] = KgeTVector(0.0, 0.0, 2.0, 1.0);
  mGeometry->GetNormals()[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);

  // A pivot that only translates moves the points and leaves the normals.
  KgeMatrix lTranslate;
  // Elements 12 to 14 hold the translation; the rest stays the identity.
  lTranslate.m[12] = 10.0;
  lTranslate.m[13] = -1.0;
  mGeometry->SetPivot(lTranslate);
  mGeometry->ApplyPivot();
  // The translation is added whole, 1 + 10 = 11, whatever the point's w is. Weighting it by w =
  // 0.5 would give 6.
  EXPECT_EQ(mGeometry->GetControlPoints()[0][0], 11.0);
  EXPECT_EQ(mGeometry->GetControlPoints()[0][1], -1.0);
  EXPECT_EQ(mGeometry->GetControlPoints()[0][3], 0.5);  // w unchanged
  EXPECT_EQ(mGeometry->GetNormals()[0][2], 2.0);
  EXPECT_EQ(mGeometry->GetNormals()[1][0], 1.0);
  EXPECT_EQ(mGeometry->GetNormals()[1][1], 0.0);

  // 90 degrees about Z with a scaling of 3: points take both, normals only
  // the rotation (not renormalised).
  mGeometry->GetControlPoints()[0] = KgeTVector(1.0, 0.0, 0.0, 1.0);
  KgeMatrix lTurn;
  EulerXYZToMatrix(lTurn, 0.0, 0.0, 90.0);
  // Scales the three axis rows and stops short of the translation that starts at element 12.
  for (int i = 0; i < 12; ++i) lTurn.m[i] *= 3.0;
  lTurn.m[15] = 1.0;
  mGeometry->SetPivot(lTurn);
  mGeometry->ApplyPivot();
  EXPECT_NEAR(mGeometry->GetControlPoints()[0][0], 0.0, 1e-12);
  // The point (1, 0, 0) turns to (0, 1, 0) and is scaled to (0, 3, 0). The normal (1, 0, 0)
  // becomes (0, 1, 0) at its old length, and the one of length 2 along Z keeps that length.
  EXPECT_NEAR(mGeometry->GetControlPoints()[0][1], 3.0, 1e-12);
  EXPECT_NEAR(mGeometry->GetNormals()[1][0], 0.0, 1e-12);
  EXPECT_NEAR(mGeometry->GetNormals()[1][1], 1.0, 1e-12);
  EXPECT_NEAR(mGeometry->GetNormals()[0][2], 2.0, 1e-12);

  // A pivot without a rotation to extract leaves the normals alone.
  KgeMatrix lFlat;
  // This collapses the X axis to zero length, so dividing by that length to isolate a rotation
  // would give values that are not finite.
  lFlat.m[0] = 0.0;
  mGeometry->SetPivot(lFlat);
  mGeometry->ApplyPivot();
  EXPECT_TRUE(std::isfinite(mGeometry->GetNormals()[1][0]));
  EXPECT_NEAR(mGeometry->GetNormals()[1][1], 1.0, 1e-12);
}

}  // namespace
