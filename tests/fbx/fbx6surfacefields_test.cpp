// FBX 6 NURB, patch, curve and shape blocks read from hand-made fields: forms,
// data errors, checks before sizing, and the shape block the writer makes.
#include <gtest/gtest.h>

#include <utility>

#include "core/model/kfbxlayerelement.h"
#include "fbx6advancedhelpers.h"
#include "fbx6writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Feeds hand-made field trees to the FBX 6 reader and checks the objects and messages that come
// out. The scene helpers wrap a field list in a model or geometry block beside the triangle,
// ReadTree imports the result, and Nurb, Curve, Child or MeshOf then fetch the object by node
// name. Two kinds of bad data are kept apart: a wrong count or unknown name lets the read succeed
// with a text in mMessage, while impossible sizes and shape indexes make it fail with mErrorId 0
// and mErrorText. The last test goes the other way, from a scene built in code to the written
// blocks.
class SurfaceFields : public Fbx6AdvancedTest {
 protected:
  // The NURB of model "N" and the curve of model "C" (null when none).
  KFbxNurb* Nurb() const {
    KFbxNode* lNode = Child("N");
    // The cast gives null for a missing attribute and for one of another class, so a single null
    // check in a test covers both.
    return lNode ? dynamic_cast<KFbxNurb*>(lNode->GetNodeAttribute()) : nullptr;
  }
  KFbxNurbsCurve* Curve() const {
    // The model block names no default attribute: the connected one.
    KFbxNode* lNode = Child("C");
    // The node test sits in the loop condition, so a scene without "C" skips the loop and falls
    // through to the null return.
    for (int i = 0; lNode && i < lNode->GetNodeAttributeCount(); ++i) {
      if (auto* lCurve = dynamic_cast<KFbxNurbsCurve*>(lNode->GetNodeAttributeByIndex(i))) {
        return lCurve;
      }
    }
    return nullptr;
  }
};

// A model "N" of type pType with pFields, beside the triangle.
std::vector<TField> ModelScene(const char* pType, const std::vector<TField>& pFields) {
  // The connection puts "N" under the scene root, which is where Child looks for it.
  return TriangleScene({}, {Block("Model", {S("Model::N"), S(pType)}, pFields)},
                       {Field("Connect", {S("OO"), S("Model::N"), S("Model::Scene")})});
}

// The NURB fields of a 2 x 2 grid of orders 2 and 2 with pForm in both
// directions and pPoints.
std::vector<TField> NurbFields(int pVersion, const std::string& pForm,
                               const std::vector<TValue>& pPoints) {
  // A 2 x 2 grid takes 4 points of 4 values, 16 in all. pPoints goes in as given, so a test can
  // pass a list of the wrong length.
  return {Field("NurbVersion", {I(pVersion)}),
          Field("NurbOrder", {I(2), I(2)}),
          Field("Dimensions", {I(2), I(2)}),
          Field("Form", {S(pForm), S(pForm)}),
          Field("Points", pPoints)};
}

// Point i is (i, 0, 1, pWeight), so its x tells which point was read: UnitPoints(4) gives 16
// values and the third point starts with 2.
std::vector<TValue> UnitPoints(int pCount, double pWeight = 1.0) {
  std::vector<TValue> lValues;
  for (int i = 0; i < pCount; ++i) {
    for (double lValue : {double(i), 0.0, 1.0, pWeight}) lValues.push_back(D(lValue));
  }
  return lValues;
}

// The word "Closed" means periodic in version 100 and closed in version 200. Form names match in
// either case, as the "periodic" and "OPEN" rows show.
TEST_F(SurfaceFields, ClosedFormsDependOnTheNurbVersion) {
  struct Case {
    int mVersion;
    const char* mForm;
    KFbxNurbsGrid::EForm mExpected;
  };
  const Case kCases[] = {{100, "Closed", KFbxNurbsGrid::ePERIODIC},
                         {200, "Closed", KFbxNurbsGrid::eCLOSED},
                         {200, "periodic", KFbxNurbsGrid::ePERIODIC},
                         {100, "OPEN", KFbxNurbsGrid::eOPEN}};
  for (const Case& lCase : kCases) {
    ASSERT_TRUE(ReadTree(ModelScene("Nurb", NurbFields(lCase.mVersion, lCase.mForm, UnitPoints(4)))))
        << mErrorText;
    KFbxNurb* lNurb = Nurb();
    ASSERT_NE(lNurb, nullptr);
    EXPECT_EQ(lNurb->GetNurbsUType(), lCase.mExpected) << lCase.mVersion << " " << lCase.mForm;
    EXPECT_EQ(lNurb->GetNurbsVType(), lCase.mExpected) << lCase.mVersion << " " << lCase.mForm;
    // An unknown form also ends up as ePERIODIC, so the type alone would not prove that the name
    // was recognised. The missing message does.
    EXPECT_EQ(mMessage.find("unknown"), std::string::npos) << mMessage;
  }
  // An unknown name is not fatal: the read succeeds, the form falls back to periodic and a message
  // is left.
  ASSERT_TRUE(ReadTree(ModelScene("Nurb", NurbFields(200, "Wavy", UnitPoints(4))))) << mErrorText;
  EXPECT_EQ(Nurb()->GetNurbsUType(), KFbxNurbsGrid::ePERIODIC);
  EXPECT_NE(mMessage.find("Type of nurb unknown (invalid data)."), std::string::npos) << mMessage;
}

TEST_F(SurfaceFields, PointsOfTheWrongCountAreNotRead) {
  std::vector<TValue> lPoints = UnitPoints(4);
  // This leaves 15 values where the grid needs 16.
  lPoints.pop_back();
  ASSERT_TRUE(ReadTree(ModelScene("Nurb", NurbFields(200, "Open", lPoints)))) << mErrorText;
  KFbxNurb* lNurb = Nurb();
  ASSERT_NE(lNurb, nullptr);
  ASSERT_EQ(lNurb->GetControlPointsCount(), 4);
  // The x of point 3 is value 12, which is still in the shortened list. Reading as far as the data
  // goes would give 3 here; 0 shows that the point was left alone.
  EXPECT_DOUBLE_EQ(lNurb->GetControlPoints()[3][0], 0.0);
  EXPECT_NE(mMessage.find("Control point definition error (wrong number of data)."),
            std::string::npos)
      << mMessage;
}

TEST_F(SurfaceFields, WeightsMustBeAboveTheSmallestWeight) {
  const char* const kText = "Weight of control point must be greater than 0 (invalid data).";
  // The weight 0.00001 still counts as too small, although it is above 0. The slightly larger
  // 0.0000101 further down passes, so the limit lies between the two.
  ASSERT_TRUE(ReadTree(ModelScene("Nurb", NurbFields(200, "Open", UnitPoints(4, 0.00001)))));
  EXPECT_NE(mMessage.find(kText), std::string::npos) << mMessage;
  // The point keeps what was read.
  EXPECT_DOUBLE_EQ(Nurb()->GetControlPoints()[2][0], 2.0);
  ASSERT_TRUE(ReadTree(ModelScene("Nurb", NurbFields(200, "Open", UnitPoints(4, 0.0000101)))));
  EXPECT_EQ(mMessage.find(kText), std::string::npos) << mMessage;
}

TEST_F(SurfaceFields, KnotAndMultiplicityCountsAreChecked) {
  std::vector<TField> lFields = NurbFields(200, "Open", UnitPoints(4));
  // Multiplicities come one per point of a direction, so U with 2 values fits its 2 points and V
  // with 1 does not.
  lFields.push_back(Field("MultiplicityU", {I(1), I(3)}));
  lFields.push_back(Field("MultiplicityV", {I(1)}));
  // With 2 points and order 2 an open direction has 2 + 2 = 4 knots. U gets four and is read; V
  // gets two and is reported.
  lFields.push_back(Field("KnotVectorU", {D(0), D(0), D(1), D(1)}));
  lFields.push_back(Field("KnotVectorV", {D(0), D(1)}));
  ASSERT_TRUE(ReadTree(ModelScene("Nurb", lFields))) << mErrorText;
  KFbxNurb* lNurb = Nurb();
  ASSERT_NE(lNurb, nullptr);
  EXPECT_EQ(lNurb->GetUMultiplicityVector()[1], 3);
  EXPECT_EQ(lNurb->GetVMultiplicityVector()[0], 1);
  EXPECT_DOUBLE_EQ(lNurb->GetUKnotVector()[2], 1.0);
  // Each direction is judged by itself: the faults in V are reported while the U values above are
  // still taken.
  EXPECT_NE(mMessage.find("Multiplicity V definition error (wrong number of data)."),
            std::string::npos)
      << mMessage;
  EXPECT_NE(mMessage.find("V knot vector definition error (wrong number of data)."),
            std::string::npos)
      << mMessage;
}

TEST_F(SurfaceFields, HugeDimensionsAndOrdersSizeNothing) {
  // Each row defeats a simple size check in 32-bit arithmetic. 2147483647 squared wraps to 1,
  // 65536 x 65536 is 2^32 and wraps to 0, and -2 x -2 gives a harmless looking 4. In the last row
  // the order plus the 2 points overflows when the knots are counted.
  const std::vector<std::vector<TField>> kBad = {
      {Field("Dimensions", {I(2147483647), I(2147483647)}), Field("Points", UnitPoints(4))},
      {Field("Dimensions", {I(65536), I(65536)})},
      {Field("Dimensions", {I(-2), I(-2)})},
      {Field("NurbOrder", {I(2147483647), I(2)}), Field("Dimensions", {I(2), I(2)}),
       Field("Points", UnitPoints(4))}};
  for (size_t i = 0; i < kBad.size(); ++i) {
    // Such sizes must end the read before memory is asked for, so this is a failure and not a
    // message, and the error text names the model.
    EXPECT_FALSE(ReadTree(ModelScene("Nurb", kBad[i]))) << i;
    EXPECT_EQ(mErrorId, 0);
    EXPECT_NE(mErrorText.find("Model::N"), std::string::npos) << mErrorText;
    // Patches have no order.
    if (i + 1 < kBad.size()) {
      // The three rows with bad dimensions must fail for a patch too; the order row is left out.
      EXPECT_FALSE(ReadTree(ModelScene("Patch", kBad[i]))) << i;
    }
  }
}

TEST_F(SurfaceFields, PatchTypesAndPoints) {
  // The grid has 2 x 1 points but the field holds only four values. A NURB would skip its points
  // for a wrong count; a patch takes what is there.
  ASSERT_TRUE(ReadTree(ModelScene(
      "Patch", {Field("PatchType", {S("bspline"), S("Hermite")}), Field("Dimensions", {I(2), I(1)}),
                Field("Points", {D(1), D(2), D(3), D(4)})})))
      << mErrorText;
  KFbxPatch* lPatch = dynamic_cast<KFbxPatch*>(Child("N")->GetNodeAttribute());
  ASSERT_NE(lPatch, nullptr);
  EXPECT_EQ(lPatch->GetPatchUType(), KFbxPatch::eBSPLINE);
  // "Hermite" in the V direction is read as eLINEAR, and the read still succeeds.
  EXPECT_EQ(lPatch->GetPatchVType(), KFbxPatch::eLINEAR);
  ASSERT_EQ(lPatch->GetControlPointsCount(), 2);
  // Patch points take three values each, without a weight. So 1, 2, 3 fill point 0, and the 4
  // becomes the x of point 1, not the weight of point 0.
  EXPECT_DOUBLE_EQ(lPatch->GetControlPoints()[0][2], 3.0);
  // Values past the field read as 0; every weight is 1.
  EXPECT_DOUBLE_EQ(lPatch->GetControlPoints()[1][0], 4.0);
  EXPECT_DOUBLE_EQ(lPatch->GetControlPoints()[1][1], 0.0);
  EXPECT_DOUBLE_EQ(lPatch->GetControlPoints()[1][3], 1.0);
}

// A "Geometry" curve object with pFields, connected to the triangle's model.
std::vector<TField> CurveScene(const std::vector<TField>& pFields) {
  // The curve is an object of its own, so it takes two connections: "C" to the scene and the curve
  // to "C". Without the second one, Curve finds no curve among the attributes of "C".
  return TriangleScene({}, {Block("Model", {S("Model::C"), S("NurbsCurve")}, {}),
                            Block("Geometry", {S("Geometry::curve"), S("NurbsCurve")}, pFields)},
                       {Field("Connect", {S("OO"), S("Model::C"), S("Model::Scene")}),
                        Field("Connect", {S("OO"), S("Geometry::curve"), S("Model::C")})},
                       {"Geometry"});
}

TEST_F(SurfaceFields, CurvesWithoutFormStillReadTheirPointsAndKnots) {
  // Three points of order 2 go with 3 + 2 = 5 knots, so the counts fit and only the form is
  // absent.
  ASSERT_TRUE(ReadTree(CurveScene({Field("Order", {I(2)}), Field("Points", UnitPoints(3)),
                                   Field("KnotVector", {D(0), D(1), D(2), D(3), D(4)})})))
      << mErrorText;
  KFbxNurbsCurve* lCurve = Curve();
  ASSERT_NE(lCurve, nullptr);
  ASSERT_EQ(lCurve->GetControlPointsCount(), 3);
  EXPECT_DOUBLE_EQ(lCurve->GetControlPoints()[2][0], 2.0);
  ASSERT_EQ(lCurve->GetKnotCount(), 5);
  EXPECT_DOUBLE_EQ(lCurve->GetKnotVector()[4], 4.0);
  // No form is -1, not open, and the curve is written without one.
  EXPECT_EQ(static_cast<int>(lCurve->GetType()), -1);
  // An absent form is not an unknown one: no message is left, unlike for "Spiral" in the next
  // test.
  EXPECT_EQ(mMessage.find("unknown"), std::string::npos) << mMessage;
  // Write exports mSource, so the scene just read takes its place for one call. The swap is undone
  // before the result is asserted, because a failing ASSERT returns at once and would leave the
  // two pointers exchanged.
  std::swap(mSource, mScene);
  const bool lWritten = Write("written.fbx", 1);
  std::swap(mSource, mScene);
  ASSERT_TRUE(lWritten);
  ASSERT_TRUE(Read(PathOf("written.fbx"))) << mErrorText;
  // The curve is looked up again, since the second read fills mScene anew and lCurve belongs to
  // the earlier content.
  KFbxNurbsCurve* lRead = Curve();
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(static_cast<int>(lRead->GetType()), -1);
  EXPECT_EQ(lRead->GetControlPointsCount(), 3);
  ASSERT_EQ(lRead->GetKnotCount(), 5);
  EXPECT_DOUBLE_EQ(lRead->GetKnotVector()[4], 4.0);
}

TEST_F(SurfaceFields, CurvesOfAnUnknownFormReadNeitherPointsNorKnots) {
  // The same points and knots are read when the form is absent. An unknown form name stops the
  // curve reader before them, whereas a NURB grid falls back to periodic and goes on.
  ASSERT_TRUE(ReadTree(CurveScene({Field("Order", {I(2)}), Field("Form", {S("Spiral")}),
                                   Field("Points", UnitPoints(3)),
                                   Field("KnotVector", {D(0), D(1), D(2), D(3), D(4)})})))
      << mErrorText;
  KFbxNurbsCurve* lCurve = Curve();
  ASSERT_NE(lCurve, nullptr);
  EXPECT_EQ(lCurve->GetControlPointsCount(), 0);
  EXPECT_NE(mMessage.find("Type of nurbs curve unknown (invalid data)."), std::string::npos)
      << mMessage;
  // A knot count that does not match is code 10 for curves.
  ASSERT_TRUE(ReadTree(CurveScene({Field("Order", {I(2)}), Field("Form", {S("periodic")}),
                                   Field("Points", UnitPoints(3)), Field("KnotVector", {D(0)})})))
      << mErrorText;
  // The form is accepted here; the single knot does not fit and leaves only a message, with the
  // read still true.
  EXPECT_EQ(Curve()->GetType(), KFbxNurbsCurve::ePERIODIC);
  EXPECT_NE(mMessage.find("Knot vector definition error (wrong number of data)."),
            std::string::npos)
      << mMessage;
}

// A model "M" whose mesh has six points and a polygon, with pExtra.
std::vector<TField> SixPointScene(const std::vector<TField>& pExtra) {
  // Point i lies at (i, 0, 0). The last index of a polygon is stored as -index - 1, so -3 closes
  // the triangle 0, 1, 2. Points 3 to 5 belong to no polygon but can still be moved by a shape.
  std::vector<TField> lMesh = {
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(2), D(0), D(0), D(3), D(0), D(0),
                         D(4), D(0), D(0), D(5), D(0), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3)})};
  // The extra fields go last, so a shape block follows the points that its indexes refer to.
  lMesh.insert(lMesh.end(), pExtra.begin(), pExtra.end());
  return TriangleScene({}, {Block("Model", {S("Model::M"), S("Mesh")}, lMesh)},
                       {Field("Connect", {S("OO"), S("Model::M"), S("Model::Scene")})});
}

TEST_F(SurfaceFields, AShapeMovesOnlyItsIndexedPoints) {
  // The first shape has one index but two triples, so 7, 7, 7 has no index to go with.
  // "Shape::lift" and "lift" count as the same name, since the prefix is dropped.
  ASSERT_TRUE(ReadTree(SixPointScene(
      {Block("Shape", {S("Shape::lift")},
             {Field("Indexes", {I(5)}), Field("Vertices", {D(0), D(1), D(0), D(7), D(7), D(7)})}),
       Block("Shape", {S("lift")}, {Field("Indexes", {I(0)}), Field("Vertices", {D(9), D(9), D(9)})})})))
      << mErrorText;
  KFbxMesh* lMesh = MeshOf("M");
  ASSERT_NE(lMesh, nullptr);
  // The repeated name keeps the first shape.
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "lift");
  const KFbxShape* lShape = lMesh->GetShape(0);
  ASSERT_EQ(lShape->GetControlPointsCount(), 6);
  // Shape vertices in the file are offsets, while the shape in memory holds full positions for all
  // six points: (5, 0, 0) plus (0, 1, 0) gives (5, 1, 0).
  EXPECT_DOUBLE_EQ(lShape->GetControlPoints()[5][1], 1.0);
  EXPECT_DOUBLE_EQ(lShape->GetControlPoints()[5][0], 5.0);
  EXPECT_DOUBLE_EQ(lShape->GetControlPoints()[0][0], 0.0);
  // The offset goes to the shape's copy; the mesh's own point stays where it was.
  EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[5][1], 0.0);
  // A mesh without normals gives its shapes none.
  EXPECT_TRUE(lShape->GetLayer(0) == nullptr || lShape->GetLayer(0)->GetNormals() == nullptr);
}

TEST_F(SurfaceFields, ShapeIndicesOutsideThePointsFailTheRead) {
  // Six points allow the indexes 0 to 5, so 6 is the first one past the end and -1 lies just below
  // the start.
  for (int lIndex : {6, -1}) {
    EXPECT_FALSE(ReadTree(SixPointScene(
        {Block("Shape", {S("bad")}, {Field("Indexes", {I(lIndex)}), Field("Vertices", {D(0), D(1), D(0)})})})));
    EXPECT_EQ(mErrorId, 0);
    EXPECT_NE(mErrorText.find("Shape"), std::string::npos) << mErrorText;
  }
  // With "SHAPE" off the block is not read at all.
  EXPECT_TRUE(ReadTree(SixPointScene({Block("Shape", {S("bad")}, {Field("Indexes", {I(6)})})}),
                       [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "SHAPE", false); }))
      << mErrorText;
  // The index 6 that failed the read above does no harm here.
  EXPECT_EQ(MeshOf("M")->GetShapeCount(), 0);
}

// Writer blocks -------------------------------------------------------------

using ShapeBlocks = WriterFbx6Test;

TEST_F(ShapeBlocks, AnUnchangedShapeWritesIndexZeroAndAPivotMovesNothingElse) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, 0, 0, 1);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  KFbxShape* lSame = KFbxShape::Create(mManager, "");
  lSame->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lSame->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
  lMesh->AddShape(lSame, "same");
  KFbxShape* lMoved = KFbxShape::Create(mManager, "");
  lMoved->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lMoved->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
  // Only point 1 differs from the mesh, by (0, 0, 2).
  lMoved->GetControlPoints()[1][2] = 2.0;
  lMesh->AddShape(lMoved, "moved");
  // A pivot scaling by 2 doubles the offsets.
  KgeMatrix lPivot;
  lPivot.m[0] = lPivot.m[5] = lPivot.m[10] = 2.0;
  // The translation cancels out when a mesh point is subtracted from a shape point, so it must not
  // show up in the written offsets.
  lPivot.m[12] = 1.0;
  lMesh->SetPivot(lPivot);
  KFbxNode* lNode = KFbxNode::Create(mManager, "body");
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  ASSERT_TRUE(Export("shapes.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("shapes.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const TField* lModel = nullptr;
  for (const TField* lField : All(lObjects->mBlock, "Model")) {
    if (ValueOf(lField) == "Model::body") lModel = lField;
  }
  ASSERT_NE(lModel, nullptr);
  const std::vector<const TField*> lShapes = All(lModel->mBlock, "Shape");
  ASSERT_EQ(lShapes.size(), 2u);
  // The blocks are told apart by name, so the checks do not depend on the order in which the
  // writer puts them.
  const TField* lSameBlock = ValueOf(lShapes[0]) == "same" ? lShapes[0] : lShapes[1];
  const TField* lMovedBlock = lSameBlock == lShapes[0] ? lShapes[1] : lShapes[0];
  // With no moved point the block still gets one entry, index 0 with the offset 0, 0, 0, so its
  // lists are never empty.
  EXPECT_EQ(ValueOf(One(lSameBlock->mBlock, "Indexes")), "0");
  const TField* lOffsets = One(lSameBlock->mBlock, "Vertices");
  ASSERT_NE(lOffsets, nullptr);
  ASSERT_EQ(lOffsets->mValues.size(), 3u);
  for (const TValue& lValue : lOffsets->mValues) EXPECT_DOUBLE_EQ(lValue.mDouble, 0.0);
  const TField* lNormals = One(lSameBlock->mBlock, "Normals");
  ASSERT_NE(lNormals, nullptr);
  // One index goes with one normal of three values, although the mesh was given no normals.
  EXPECT_EQ(lNormals->mValues.size(), 3u);
  EXPECT_EQ(ValueOf(One(lMovedBlock->mBlock, "Indexes")), "1");
  const TField* lMovedOffsets = One(lMovedBlock->mBlock, "Vertices");
  ASSERT_NE(lMovedOffsets, nullptr);
  ASSERT_EQ(lMovedOffsets->mValues.size(), 3u);
  // The z offset of 2 is doubled by the pivot to 4. Further down, the shape in the scene still
  // holds 2: the pivot is applied to the written values only.
  EXPECT_DOUBLE_EQ(lMovedOffsets->mValues[2].mDouble, 4.0);
  EXPECT_DOUBLE_EQ(lMesh->GetShape(1)->GetControlPoints()[1][2], 2.0);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
