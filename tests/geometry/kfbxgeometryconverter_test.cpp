// The geometry converter's node-level operations: triangulating in place and
// swapping a node's geometry while keeping its shape animation.
#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometrytest.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

// Builds meshes with shapes and nodes with takes. Shape animation is stored per take and per
// shape, so the tests reach each curve by asking the geometry for its channel with a take node and
// a shape index.
class KFbxGeometryConverterTest : public test::GeometryConverterTest {
 protected:

  // A quad and a triangle over 5 points, with pShapes shapes of 5 points.
  KFbxMesh* NewMesh(int pShapes) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    lMesh->InitControlPoints(5);
    // The points lie on the parabola y = x * x, so no three are in line and neither polygon is
    // degenerate.
    for (int i = 0; i < 5; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, i * i, 0.0, 1.0);
    lMesh->BeginPolygon();
    for (int i = 0; i < 4; ++i) lMesh->AddPolygon(i);
    lMesh->BeginPolygon();
    // The triangle shares the edge 0-3 with the quad.
    for (int i : {0, 3, 4}) lMesh->AddPolygon(i);
    for (int s = 0; s < pShapes; ++s) {
      KFbxShape* lShape = KFbxShape::Create(mManager, "");
      // Each shape has as many points as the mesh, since a shape gives a position for every
      // control point.
      lShape->InitControlPoints(5);
      lMesh->AddShape(lShape, s == 0 ? "smile" : "frown");
    }
    return lMesh;
  }
  // A node with the takes "Default", "Take 001" and "Take 002".
  KFbxNode* NewNode(KFbxNodeAttribute* pAttribute) {
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    // The default take is already there at index 0, so the added takes become 1 and 2, the indices
    // used by the tests.
    lNode->AddTakeNode("Take 001");
    lNode->AddTakeNode("Take 002");
    if (pAttribute) lNode->SetNodeAttribute(pAttribute);
    return lNode;
  }
  static void AddKey(KFCurve* pCurve, long long pTime, float pValue) {
    // A fatal assertion returns only from this helper, not from the calling test, and it requires
    // the function to return void.
    ASSERT_NE(pCurve, nullptr);
    // The key goes in with the curve's current value first; the returned index then serves to give
    // it the wanted value.
    const int lKey = pCurve->KeyAddAtCurrentValue(KTime(pTime));
    pCurve->KeySetValue(lKey, pValue);
  }
};

// Null arguments are refused with false or null, and creation without a manager gives null.
TEST_F(KFbxGeometryConverterTest, CreatedThroughTheManager) {
  EXPECT_EQ(mConverter->GetClassId(), GetFbxBuiltInClassId(eFbxClassGeometryConverter));
  EXPECT_EQ(KFbxGeometryConverter::Create(nullptr, ""), nullptr);
  EXPECT_FALSE(mConverter->TriangulateInPlace(nullptr));
  EXPECT_FALSE(mConverter->NurbsSurfaceToNurbInPlace(nullptr));
  EXPECT_FALSE(mConverter->ReplaceNodeAttribute(nullptr, nullptr));
  EXPECT_EQ(mConverter->TriangulateMesh(nullptr), nullptr);
  EXPECT_EQ(mConverter->FlipNurb(nullptr, true, true), nullptr);
  EXPECT_EQ(mConverter->FlipNurbsSurface(nullptr, true, true), nullptr);
  EXPECT_EQ(mConverter->NurbsSurfaceToNurb(nullptr), nullptr);
}

// Attributes that cannot be triangulated, a NURBS curve among them, must be refused without
// disturbing the node.
TEST_F(KFbxGeometryConverterTest, TriangulateInPlaceRefusesOtherAttributes) {
  KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "curve");
  KFbxNodeAttribute* kAttributes[] = {KFbxCamera::Create(mManager, "camera"),
                                      KFbxLight::Create(mManager, "light"), lCurve,
                                      KFbxNull::Create(mManager, "null")};
  for (KFbxNodeAttribute* lAttribute : kAttributes) {
    ASSERT_NE(lAttribute, nullptr);
    KFbxNode* lNode = NewNode(lAttribute);
    EXPECT_FALSE(mConverter->TriangulateInPlace(lNode)) << lAttribute->GetTypeName().Buffer();
    EXPECT_EQ(lNode->GetNodeAttribute(), lAttribute);
    EXPECT_FALSE(mConverter->NurbsSurfaceToNurbInPlace(lNode));
    EXPECT_EQ(lNode->GetNodeAttribute(), lAttribute);
  }
  KFbxNode* lEmpty = NewNode(nullptr);
  EXPECT_FALSE(mConverter->TriangulateInPlace(lEmpty));
  // Replacing needs an attribute to replace: a node that has none is refused, and the offered mesh
  // is not attached.
  EXPECT_FALSE(mConverter->ReplaceNodeAttribute(lEmpty, KFbxMesh::Create(mManager, "")));
  EXPECT_EQ(lEmpty->GetNodeAttribute(), nullptr);
}

TEST_F(KFbxGeometryConverterTest, TriangulateInPlaceKeepsShapeKeysOfEveryTake) {
  KFbxMesh* lMesh = NewMesh(2);
  KFbxNode* lNode = NewNode(lMesh);
  for (int t = 1; t <= 2; ++t) {
    for (int s = 0; s < 2; ++s) {
      // Times and values differ by take, and the values by shape as well. Shape 1 of take 2 gets
      // 21 at time 200 and 2 at time 250, so a curve copied to the wrong take or shape would be
      // noticed.
      AddKey(lMesh->GetShapeChannel(lNode->GetTakeNode(t), s), 100 * t, 10.0f * t + s);
      AddKey(lMesh->GetShapeChannel(lNode->GetTakeNode(t), s), 100 * t + 50, 1.0f + s);
    }
  }
  // Gives the default take a value other than zero, so that the last check can tell a carried
  // channel from a fresh one.
  lMesh->GetShapeChannel(lNode->GetTakeNode(0), 0)->SetValue(0.5f);

  ASSERT_TRUE(mConverter->TriangulateInPlace(lNode));
  KFbxMesh* lNew = lNode->GetMesh();
  ASSERT_NE(lNew, nullptr);
  // In place refers to the node: it ends up with a new mesh object, not with the old one edited.
  ASSERT_NE(lNew, lMesh);
  // The quad splits into two triangles and the triangle stays, 2 + 1 = 3.
  EXPECT_EQ(lNew->GetPolygonCount(), 3);
  ASSERT_EQ(lNew->GetShapeCount(), 2);
  EXPECT_STREQ(lNew->GetShapeName(1), "frown");
  // The new mesh takes the old one's place instead of being added beside it.
  EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
  for (int t = 1; t <= 2; ++t) {
    for (int s = 0; s < 2; ++s) {
      KFCurve* lCurve = lNew->GetShapeChannel(lNode->GetTakeNode(t), s);
      ASSERT_NE(lCurve, nullptr);
      ASSERT_EQ(lCurve->KeyGetCount(), 2) << t << " " << s;
      EXPECT_EQ(lCurve->KeyGetValue(0), 10.0f * t + s);
      EXPECT_EQ(lCurve->KeyGetValue(1), 1.0f + s);
    }
  }
  // The default take's channels are not carried.
  KFCurve* lDefault = lNew->GetShapeChannel(lNode->GetTakeNode(0), 0);
  ASSERT_NE(lDefault, nullptr);
  EXPECT_EQ(lDefault->GetValue(), 0.0f);
}

TEST_F(KFbxGeometryConverterTest, ATakeWithoutShapeChannelGivesAnEmptyCurve) {
  KFbxMesh* lMesh = NewMesh(1);
  KFbxNode* lNode = NewNode(lMesh);
  AddKey(lMesh->GetShapeChannel(lNode->GetTakeNode(1), 0), 10, 3.0f);
  // Removing the channel leaves take 2 with no curve for the shape, and asking for it returns null
  // instead of making one again.
  ASSERT_TRUE(lMesh->RemoveShapeChannel(lNode->GetTakeNode(2), 0));
  ASSERT_EQ(lMesh->GetShapeChannel(lNode->GetTakeNode(2), 0), nullptr);

  // The replacement has one shape as well, so shape index 0 is valid on both geometries.
  KFbxMesh* lReplacement = NewMesh(1);
  ASSERT_TRUE(mConverter->ReplaceNodeAttribute(lNode, lReplacement));
  EXPECT_EQ(lNode->GetNodeAttribute(), lReplacement);
  EXPECT_EQ(lReplacement->GetShapeChannel(lNode->GetTakeNode(1), 0)->KeyGetCount(), 1);
  KFCurve* lEmpty = lReplacement->GetShapeChannel(lNode->GetTakeNode(2), 0);
  // The missing source channel must not stop the swap; the replacement simply has a curve without
  // keys for that take.
  ASSERT_NE(lEmpty, nullptr);
  EXPECT_EQ(lEmpty->KeyGetCount(), 0);
}

TEST_F(KFbxGeometryConverterTest, OnlyTheGeometryAttributeIsSwapped) {
  KFbxMesh* lMesh = NewMesh(0);
  KFbxNull* lNull = KFbxNull::Create(mManager, "null");
  KFbxNode* lNode = NewNode(lNull);
  ASSERT_TRUE(lNode->AddNodeAttribute(lMesh));
  // The conversion works on the default attribute. Without this line that would be the null at
  // index 0, and the call would be refused.
  ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(1));
  ASSERT_TRUE(mConverter->TriangulateInPlace(lNode));
  ASSERT_EQ(lNode->GetNodeAttributeCount(), 2);
  EXPECT_EQ(lNode->GetNodeAttributeByIndex(0), lNull);
  KFbxMesh* lNew = lNode->GetMesh();
  ASSERT_NE(lNew, nullptr);
  // The new mesh must also become the default attribute again, not just fill a slot in the list.
  EXPECT_EQ(lNode->GetNodeAttribute(), lNew);
  EXPECT_EQ(lNew->GetPolygonCount(), 3);
}

// A geometry two nodes carry stays alive for the other node.
TEST_F(KFbxGeometryConverterTest, ASharedGeometryStaysWithTheOtherNode) {
  KFbxMesh* lMesh = NewMesh(0);
  KFbxNode* lFirst = NewNode(lMesh);
  KFbxNode* lSecond = NewNode(lMesh);
  ASSERT_EQ(lSecond->GetNodeAttribute(), lMesh);
  ASSERT_TRUE(mConverter->TriangulateInPlace(lFirst));
  EXPECT_NE(lFirst->GetNodeAttribute(), lMesh);
  // The first node's swap must not destroy a mesh that is still in use, and its two polygons show
  // that it was not triangulated itself either.
  ASSERT_EQ(lSecond->GetNodeAttribute(), lMesh);
  EXPECT_EQ(lMesh->GetPolygonCount(), 2);
}

// A NURBS surface that cannot be tessellated leaves the node as it was.
TEST_F(KFbxGeometryConverterTest, AnUntessellableSurfaceIsLeftInPlace) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  lSurface->SetOrder(4, 4);
  // Order 4 needs at least 4 control points in a direction and there are only 3, so the surface
  // has no valid span to evaluate.
  lSurface->InitControlPoints(3, KFbxNurbsSurface::eOPEN, 3, KFbxNurbsSurface::eOPEN);
  lSurface->SetStep(2, 2);
  KFbxNode* lNode = NewNode(lSurface);
  EXPECT_FALSE(mConverter->TriangulateInPlace(lNode));
  EXPECT_EQ(lNode->GetNodeAttribute(), lSurface);
  // Converting it to a NURB needs no tessellation.
  EXPECT_TRUE(mConverter->NurbsSurfaceToNurbInPlace(lNode));
  EXPECT_NE(lNode->GetNurb(), nullptr);
}

}  // namespace
