// FBX 6 NURBs, NURBS surfaces, patches, curves, trimmed surfaces, shapes and
// weighted maps: written and read back, and read from hand-made blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "fbx6advancedhelpers.h"
#include "fbx6writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// A grid of U x V points (x = u, y = v, z = u * v, weight w), orders 2 and
// 3, knots counting up.
template <typename T>
void FillGrid(T& pGrid, int pU, int pV, KFbxNurbsGrid::EForm pUForm, KFbxNurbsGrid::EForm pVForm,
              double pWeight = 1.0) {
  // Order, counts and forms come first, because the loops below run over the knot counts that the
  // grid reports from them.
  pGrid.SetOrder(2, 3);
  pGrid.InitControlPoints(pU, pUForm, pV, pVForm);
  pGrid.SetStep(4, 5);
  pGrid.SetSurfaceMode(2);
  for (int v = 0; v < pV; ++v) {
    // U runs fastest. In a grid of 3 x 4, the point u = 2, v = 1 is at index 1 * 3 + 2 = 5 and
    // holds (2, 1, 2).
    for (int u = 0; u < pU; ++u) pGrid.GetControlPoints()[v * pU + u] = KgeTVector(u, v, u * v, pWeight);
  }
  // U knots go up by 1 and V knots by 0.5, so the two vectors differ.
  for (int i = 0; i < pGrid.GetUKnotCount(); ++i) pGrid.GetUKnotVector()[i] = i;
  for (int i = 0; i < pGrid.GetVKnotCount(); ++i) pGrid.GetVKnotVector()[i] = 0.5 * i;
}

KFbxNurbsCurve* MakeCurve(KZevUdeManager* pManager, const char* pName) {
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(pManager, pName);
  lCurve->SetOrder(3);
  lCurve->InitControlPoints(4, KFbxNurbsCurve::eCLOSED);
  lCurve->SetDimension(KFbxNurbsCurve::e2D);
  // Point 2 gets the weight 2 and the others 1. The unequal weight makes the curve rational, which
  // the round trip checks through GetRational.
  for (int i = 0; i < 4; ++i) lCurve->GetControlPoints()[i] = KgeTVector(i, -i, 0, i == 2 ? 2.0 : 1.0);
  for (int i = 0; i < lCurve->GetKnotCount(); ++i) lCurve->GetKnotVector()[i] = i;
  return lCurve;
}

// Takes the common grid base, so NURBs and NURBS surfaces share it. Multiplicities are not
// compared; a test that sets one checks it itself. A failing ASSERT in here leaves only this
// helper, and the calling test goes on.
void ExpectSameGrid(const KFbxNurbsGrid& pRead, const KFbxNurbsGrid& pWritten) {
  EXPECT_EQ(pRead.GetUOrder(), pWritten.GetUOrder());
  EXPECT_EQ(pRead.GetVOrder(), pWritten.GetVOrder());
  EXPECT_EQ(pRead.GetUCount(), pWritten.GetUCount());
  EXPECT_EQ(pRead.GetVCount(), pWritten.GetVCount());
  EXPECT_EQ(pRead.GetUStep(), pWritten.GetUStep());
  EXPECT_EQ(pRead.GetSurfaceMode(), pWritten.GetSurfaceMode());
  EXPECT_EQ(pRead.GetNurbsUType(), pWritten.GetNurbsUType());
  EXPECT_EQ(pRead.GetNurbsVType(), pWritten.GetNurbsVType());
  // The counts must agree before the loop, which indexes both grids with the same i.
  ASSERT_EQ(pRead.GetControlPointsCount(), pWritten.GetControlPointsCount());
  for (int i = 0; i < pRead.GetControlPointsCount(); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(pRead.GetControlPoints()[i][k], pWritten.GetControlPoints()[i][k]) << i;
    }
  }
  ASSERT_EQ(pRead.GetUKnotCount(), pWritten.GetUKnotCount());
  for (int i = 0; i < pRead.GetUKnotCount(); ++i) {
    EXPECT_DOUBLE_EQ(pRead.GetUKnotVector()[i], pWritten.GetUKnotVector()[i]);
  }
  ASSERT_EQ(pRead.GetVKnotCount(), pWritten.GetVKnotCount());
}

// The parameter is the file format handed to RoundTrip. TEST_P tests run once per format. TEST_F
// tests on the same fixture have no parameter, so they pass a format themselves and must not call
// GetParam.
class SurfaceRoundTrip : public Fbx6AdvancedTest, public ::testing::WithParamInterface<int> {};

TEST_P(SurfaceRoundTrip, ParametricGeometriesReadBack) {
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  // The two directions differ in count, order and form, so a mix-up of U and V on the way through
  // the file shows in the comparison.
  FillGrid(*lNurb, 3, 4, KFbxNurbsGrid::eOPEN, KFbxNurbsGrid::ePERIODIC);
  // Checked separately after the read, as ExpectSameGrid does not look at multiplicities.
  lNurb->GetUMultiplicityVector()[1] = 2;
  AddNode("nurb", lNurb);
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  // A weight other than 1 shows that surface points keep theirs through the file.
  FillGrid(*lSurface, 2, 3, KFbxNurbsGrid::eCLOSED, KFbxNurbsGrid::eOPEN, 0.5);
  lSurface->SetFlipNormals(true);
  AddNode("surfaced", lSurface);
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
  lPatch->InitControlPoints(2, KFbxPatch::eBSPLINE, 3, KFbxPatch::eCARDINAL);
  for (int i = 0; i < 6; ++i) lPatch->GetControlPoints()[i] = KgeTVector(i, 1, 2, 1);
  // Each pair of flags differs between U and V, so a pair read in the wrong order would be
  // noticed.
  lPatch->SetClosed(true, false);
  lPatch->SetTopCap(false, true);
  lPatch->SetBottomCap(true, false);
  lPatch->SetStep(7, 8);
  AddNode("patch", lPatch);
  KFbxNurbsCurve* lCurve = MakeCurve(mManager, "curve");
  AddNode("curved", lCurve);

  // The source objects stay usable after this call; the checks below compare what was read with
  // lNurb, lSurface and lCurve directly.
  ASSERT_TRUE(RoundTrip(GetParam()));

  // lNode is used again for each of the four nodes, with a null check after each lookup, so a
  // failure points to the geometry that got lost.
  KFbxNode* lNode = Find("nurb");
  ASSERT_NE(lNode, nullptr);
  auto* lReadNurb = dynamic_cast<KFbxNurb*>(lNode->GetNodeAttribute());
  ASSERT_NE(lReadNurb, nullptr);
  // The writer's NURB points carry weight 1.
  ExpectSameGrid(*lReadNurb, *lNurb);
  EXPECT_EQ(lReadNurb->GetUMultiplicityVector()[1], 2);

  lNode = Find("surfaced");
  ASSERT_NE(lNode, nullptr);
  auto* lReadSurface = dynamic_cast<KFbxNurbsSurface*>(lNode->GetNodeAttribute());
  ASSERT_NE(lReadSurface, nullptr);
  // The writer names node attributes apart for the file.
  EXPECT_EQ(std::string(lReadSurface->GetName()).rfind("surface", 0), 0u) << lReadSurface->GetName();
  ExpectSameGrid(*lReadSurface, *lSurface);
  EXPECT_TRUE(lReadSurface->GetFlipNormals());

  lNode = Find("patch");
  ASSERT_NE(lNode, nullptr);
  auto* lReadPatch = dynamic_cast<KFbxPatch*>(lNode->GetNodeAttribute());
  ASSERT_NE(lReadPatch, nullptr);
  EXPECT_EQ(lReadPatch->GetPatchUType(), KFbxPatch::eBSPLINE);
  EXPECT_EQ(lReadPatch->GetPatchVType(), KFbxPatch::eCARDINAL);
  EXPECT_EQ(lReadPatch->GetVCount(), 3);
  EXPECT_EQ(lReadPatch->GetVStep(), 8);
  EXPECT_TRUE(lReadPatch->GetUClosed());
  EXPECT_FALSE(lReadPatch->GetVClosed());
  EXPECT_TRUE(lReadPatch->GetVTopCap());
  EXPECT_TRUE(lReadPatch->GetUBottomCap());
  ASSERT_EQ(lReadPatch->GetControlPointsCount(), 6);
  EXPECT_DOUBLE_EQ(lReadPatch->GetControlPoints()[5][0], 5.0);

  lNode = Find("curved");
  ASSERT_NE(lNode, nullptr);
  auto* lReadCurve = dynamic_cast<KFbxNurbsCurve*>(lNode->GetNodeAttribute());
  ASSERT_NE(lReadCurve, nullptr);
  EXPECT_EQ(lReadCurve->GetOrder(), 3);
  EXPECT_EQ(lReadCurve->GetType(), KFbxNurbsCurve::eCLOSED);
  EXPECT_EQ(lReadCurve->GetDimension(), KFbxNurbsCurve::e2D);
  // Follows from the weight 2 that MakeCurve gives point 2, which is also read back below.
  EXPECT_TRUE(lReadCurve->GetRational());
  ASSERT_EQ(lReadCurve->GetControlPointsCount(), 4);
  EXPECT_DOUBLE_EQ(lReadCurve->GetControlPoints()[2][3], 2.0);
  // The count is compared first, so that knot 3 exists when it is read.
  ASSERT_EQ(lReadCurve->GetKnotCount(), lCurve->GetKnotCount());
  EXPECT_DOUBLE_EQ(lReadCurve->GetKnotVector()[3], 3.0);
}

TEST_P(SurfaceRoundTrip, TrimmedSurfacesKeepTheirSurfaceAndBoundaries) {
  KFbxTrimNurbsSurface* lTrimmed = KFbxTrimNurbsSurface::Create(mManager, "trimmed");
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "base");
  FillGrid(*lSurface, 2, 2, KFbxNurbsGrid::eOPEN, KFbxNurbsGrid::eOPEN);
  lTrimmed->SetNurbsSurface(lSurface);
  KFbxBoundary* lBoundary = KFbxBoundary::Create(mManager, "loop");
  KFbxNurbsCurve* lCurve = MakeCurve(mManager, "edge");
  // The parts form a chain: the curve belongs to the boundary, and the boundary and the base
  // surface belong to the trimmed surface. Only the trimmed surface is put on a node.
  lBoundary->AddCurve(lCurve);
  ASSERT_TRUE(lTrimmed->AddBoundary(lBoundary));
  lTrimmed->SetFlipNormals(true);
  AddNode("trim", lTrimmed);
  // Surface, boundary and curve hang on no node of their own, so they are connected to the scene
  // as objects, unless they already are, to avoid a second connection. The casts give the list
  // elements one common type, which a braced list in a range for needs.
  for (KFbxObject* lObject : {static_cast<KFbxObject*>(lSurface), static_cast<KFbxObject*>(lBoundary),
                              static_cast<KFbxObject*>(lCurve)}) {
    if (!mSource->IsConnectedSrcObject(lObject)) mSource->ConnectSrcObject(lObject);
  }

  ASSERT_TRUE(RoundTrip(GetParam()));

  KFbxNode* lNode = Find("trim");
  ASSERT_NE(lNode, nullptr);
  auto* lRead = dynamic_cast<KFbxTrimNurbsSurface*>(lNode->GetNodeAttribute());
  ASSERT_NE(lRead, nullptr);
  EXPECT_TRUE(lRead->GetFlipNormals());
  ASSERT_NE(lRead->GetNurbsSurface(), nullptr);
  // The base surface was filled as 2 x 2, so four points come back.
  EXPECT_EQ(lRead->GetNurbsSurface()->GetControlPointsCount(), 4);
  ASSERT_EQ(lRead->GetBoundaryCount(0), 1);
  KFbxBoundary* lReadBoundary = lRead->GetBoundary(0, 0);
  ASSERT_NE(lReadBoundary, nullptr);
  ASSERT_EQ(lReadBoundary->GetCurveCount(), 1);
  // Reaching the curve's four points from the node shows that the whole chain was joined again:
  // node, trimmed surface, boundary, curve.
  EXPECT_EQ(lReadBoundary->GetCurve(0)->GetControlPointsCount(), 4);
}

TEST_P(SurfaceRoundTrip, ShapesReadBackAsTheyWereWritten) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(4);
  lMesh->CreateLayer();
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  // One normal per control point, stored directly, so four points give the four normals that the
  // shape is checked for after the read.
  lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  lMesh->GetLayer(0)->SetNormals(lNormals);
  for (int i = 0; i < 4; ++i) lMesh->SetControlPointAt(KgeTVector(i, 0, 0, 1), KgeTVector(0, 0, 1, 0), i);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  KFbxShape* lRaised = KFbxShape::Create(mManager, "");
  lRaised->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) lRaised->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
  // Only point 2 moves, from y = 0 to 1.5. The other three match the mesh.
  lRaised->GetControlPoints()[2][1] = 1.5;
  ASSERT_GE(lMesh->AddShape(lRaised, "raised"), 0);
  // A shape equal to its mesh is the edge case: it has no moved point, yet it must not vanish from
  // the file.
  KFbxShape* lSame = KFbxShape::Create(mManager, "");
  lSame->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) lSame->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
  ASSERT_GE(lMesh->AddShape(lSame, "same"), 0);
  AddNode("shaped", lMesh);
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  FillGrid(*lNurb, 2, 2, KFbxNurbsGrid::eOPEN, KFbxNurbsGrid::eOPEN);
  KFbxShape* lBent = KFbxShape::Create(mManager, "");
  lBent->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) lBent->GetControlPoints()[i] = lNurb->GetControlPoints()[i];
  // The last point of the 2 x 2 grid is (1, 1, 1), and the shape pulls its z down to -2. This
  // shows that shapes on a NURB travel as well as those on a mesh.
  lBent->GetControlPoints()[3][2] = -2.0;
  ASSERT_GE(lNurb->AddShape(lBent, "bent"), 0);
  AddNode("nurb", lNurb);

  ASSERT_TRUE(RoundTrip(GetParam()));

  // A missing node gives null here and fails the next check, instead of being dereferenced.
  KFbxMesh* lRead = Find("shaped") ? Find("shaped")->GetMesh() : nullptr;
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->GetShapeCount(), 2);
  EXPECT_STREQ(lRead->GetShapeName(0), "raised");
  const KFbxShape* lReadRaised = lRead->GetShape(0);
  ASSERT_EQ(lReadRaised->GetControlPointsCount(), 4);
  EXPECT_DOUBLE_EQ(lReadRaised->GetControlPoints()[2][1], 1.5);
  // Point 3 was not moved, so its position has to come from the mesh. A reader that kept only the
  // moved points would give 0.
  EXPECT_DOUBLE_EQ(lReadRaised->GetControlPoints()[3][0], 3.0);
  // The shape's normals copy the mesh's.
  const KFbxLayer* lLayer = lReadRaised->GetLayer(0);
  ASSERT_NE(lLayer, nullptr);
  ASSERT_NE(lLayer->GetNormals(), nullptr);
  EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 4);
  const KFbxShape* lReadSame = lRead->GetShape(1);
  // The unchanged shape comes back with the mesh's own positions, x = 0 and x = 1 for the first
  // two points.
  EXPECT_DOUBLE_EQ(lReadSame->GetControlPoints()[0][0], 0.0);
  EXPECT_DOUBLE_EQ(lReadSame->GetControlPoints()[1][0], 1.0);

  auto* lReadNurb = dynamic_cast<KFbxNurb*>(Find("nurb")->GetNodeAttribute());
  ASSERT_NE(lReadNurb, nullptr);
  ASSERT_EQ(lReadNurb->GetShapeCount(), 1);
  // The grid's own z is 1 at this point, so -2 is the shape's full position and not a bare offset.
  EXPECT_DOUBLE_EQ(lReadNurb->GetShape(0)->GetControlPoints()[3][2], -2.0);
}

// The two values run each TEST_P above twice, once per format. The TEST_F tests below run once.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, SurfaceRoundTrip, ::testing::Values(0, 1));

TEST_F(SurfaceRoundTrip, AFlippedNurbIsWrittenFlippedAndTheSceneKeepsItsOwn) {
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  FillGrid(*lNurb, 2, 3, KFbxNurbsGrid::eOPEN, KFbxNurbsGrid::eCLOSED);
  lNurb->SetApplyFlipUV(true);
  AddNode("flipped", lNurb);
  ASSERT_TRUE(RoundTrip(0));
  auto* lRead = dynamic_cast<KFbxNurb*>(Find("flipped")->GetNodeAttribute());
  ASSERT_NE(lRead, nullptr);
  // The source grid has 2 x 3 points, orders 2 and 3, open in U and closed in V. With the flip the
  // file holds it with the directions exchanged: 3 x 2, order 3 and closed in U.
  EXPECT_EQ(lRead->GetUCount(), 3);
  EXPECT_EQ(lRead->GetVCount(), 2);
  EXPECT_EQ(lRead->GetUOrder(), 3);
  EXPECT_EQ(lRead->GetNurbsUType(), KFbxNurbsGrid::eCLOSED);
  // The exchange takes place for the file only, so the source still has 2 points in U and its flip
  // flag.
  EXPECT_EQ(lNurb->GetUCount(), 2);
  EXPECT_TRUE(lNurb->GetApplyFlipUV());
}

TEST_F(SurfaceRoundTrip, WeightedMapsAreWrittenAndReadAsObjects) {
  // A map holds no mapping until one is copied in: its counts are 0.
  KFbxGeometryWeightedMap* lMap = KFbxGeometryWeightedMap::Create(mManager, "map");
  // The map is tied to no geometry, so connecting it to the scene is what gets it exported.
  mSource->ConnectSrcObject(lMap);
  ASSERT_TRUE(Write("map.fbx", 0));
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("map.fbx").c_str(), false, false, nullptr));
  ASSERT_TRUE(lFile.ProjectOpenMainSection());
  // The qualified name is needed because the fixture has a ReadTree member of its own, which would
  // hide this function that turns an open file into fields.
  const std::vector<TField> lMain = testing_fbx::ReadTree(lFile);
  // Closed here because the same file is opened again by Read at the end.
  lFile.ProjectClose();
  const TField* lDefinitions = One(lMain, "Definitions");
  ASSERT_NE(lDefinitions, nullptr);
  const auto lRows = DefinitionRows(*lDefinitions);
  // A definition row pairs an object type with its count as text, so one map gives
  // "GeometryWeightedMap" and "1".
  EXPECT_NE(std::find(lRows.begin(), lRows.end(),
                      std::make_pair(std::string("GeometryWeightedMap"), std::string("1"))),
            lRows.end());
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const TField* lBlock = One(lObjects->mBlock, "GeometryWeightedMap");
  ASSERT_NE(lBlock, nullptr);
  EXPECT_EQ(ValueOf(lBlock, 0), "GeometryWeightedMap::map");
  EXPECT_EQ(ValueOf(One(lBlock->mBlock, "Version")), "100");
  EXPECT_EQ(ValueOf(One(lBlock->mBlock, "SourceCount")), "0");
  EXPECT_EQ(ValueOf(One(lBlock->mBlock, "DestinationCount")), "0");
  // With both counts at 0 no mapping rows are written at all.
  EXPECT_EQ(One(lBlock->mBlock, "IndexMapping"), nullptr);
  // Read back through the generic path: the object and its properties.
  ASSERT_TRUE(Read(PathOf("map.fbx"))) << mErrorText;
  EXPECT_NE(mScene->FindSrcObject(KFbxClassId(), "map", 0), nullptr);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
