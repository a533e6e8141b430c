// Shapes of a geometry: the list and its errors, the properties and take
// channels they bring, and the FBX 5 channel names.
#include <gtest/gtest.h>

#include <string>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxproperty.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

using namespace zevude_2006_11_1;

namespace {

// Formats one int through a printf format that has to take exactly one, and returns the text as a
// string of its own. The buffer holds 63 characters and the end mark; longer text would be cut.
// "Shape %02d (Shape)" with 2 gives "Shape 02 (Shape)".
std::string ShapeText(const char* pFormat, int pNumber) {
  char lText[64];
  std::snprintf(lText, sizeof(lText), pFormat, pNumber);
  return lText;
}

class KFbxShapeTest : public test::GeometryManagerTest {
 protected:
  // A node with the takes "Default" and "Take 001" carrying pGeometry.
  KFbxNode* Attach(KFbxGeometry* pGeometry) {
    // One AddTakeNode call is enough for two takes, since the node already brings one; the
    // channel-per-take test asserts the count of 2.
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    lNode->AddTakeNode("Take 001");
    // The geometry is attached last, when both takes exist, so that shapes it already holds get
    // their channels in each of them.
    lNode->SetNodeAttribute(pGeometry);
    return lNode;
  }
  KFbxShape* NewShape() { return KFbxShape::Create(mManager, ""); }
  // Looks for a channel by exact name among the children of the take's root curve node. A missing
  // name comes back as a negative index and is turned into null, which the tests use to assert
  // that a channel is gone.
  static KFCurveNode* Child(KFbxTakeNode* pTake, const char* pName) {
    KFCurveNode* lRoot = pTake->GetKFCurveNode();
    const int lIndex = lRoot->FindChildIndexByName(pName);
    return lIndex < 0 ? nullptr : lRoot->Get(lIndex);
  }
};

// A refused shape returns -1, sets an error ID with its text, and leaves the list as it was.
TEST_F(KFbxShapeTest, AddShapeRefusesWithItsErrors) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxShape* lShape = NewShape();
  struct Case {
    KFbxShape* mShape;
    const char* mName;
    int mError;
    const char* mText;
  };
  // Blanks and tabs around the name are trimmed before it is stored, and the return value is the
  // index of the new shape.
  EXPECT_EQ(lMesh->AddShape(lShape, "  smile\t"), 0);
  EXPECT_STREQ(lMesh->GetShapeName(0), "smile");
  // The second row has a free name and still fails with 6, because the shape itself is in the
  // list. " smile " is trimmed before the comparison and so meets the stored "smile", while a name
  // of nothing but blanks is trimmed to an empty one and fails with 7.
  const Case kCases[] = {
      {nullptr, "a", 1, "Parameter is NULL."},
      {lShape, "other", 6, "Shape already added."},
      {NewShape(), "   ", 7, "Shape name is invalid."},
      {NewShape(), "", 7, "Shape name is invalid."},
      {NewShape(), " smile ", 8, "Shape name is already used."},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(lMesh->AddShape(lCase.mShape, lCase.mName), -1) << lCase.mName;
    EXPECT_EQ(lMesh->GetLastErrorID(), lCase.mError) << lCase.mName;
    EXPECT_STREQ(lMesh->GetLastErrorString(), lCase.mText);
  }
  EXPECT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_EQ(lMesh->AddShape(NewShape(), "Smile"), 1);  // names compare byte for byte
  // Two shapes are held by now, so index 2 is one past the end. ID 0 is the error for an index out
  // of range here, not a sign of success.
  EXPECT_EQ(lMesh->GetShape(2), nullptr);
  EXPECT_EQ(lMesh->GetLastErrorID(), 0);
  EXPECT_EQ(lMesh->GetShapeName(-1), nullptr);
  EXPECT_EQ(lMesh->GetShape(0), lShape);
}

TEST_F(KFbxShapeTest, AttachedGeometryGetsOnePropertyAndAChannelPerTake) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxNode* lNode = Attach(lMesh);
  ASSERT_EQ(lNode->GetTakeNodeCount(), 2);
  // Twenty-one shapes are one more than the palette has colours, the least that makes it wrap. The
  // returned indices follow the order of adding.
  for (int i = 0; i < 21; ++i) {
    ASSERT_EQ(lMesh->AddShape(NewShape(), ShapeText("s%d", i).c_str()), i);
  }
  KFbxProperty lProperty = lMesh->FindProperty("s0");
  ASSERT_TRUE(lProperty.IsValid());
  EXPECT_STREQ(lProperty.GetPropertyDataType().GetName(), "Shape");
  EXPECT_TRUE(lProperty.GetFlag(eFbxPropertyAnimatable));
  for (int t = 0; t < 2; ++t) {
    KFbxTakeNode* lTake = lNode->GetTakeNode(t);
    KFCurveNode* lRoot = lTake->GetKFCurveNode();
    int lChannels = 0;
    for (int c = 0; c < lRoot->GetCount(); ++c) {
      // Counting all children of that name, instead of looking one up, also catches a second
      // channel made for the same shape.
      if (std::string(lRoot->Get(c)->GetName()) == "s0") ++lChannels;
    }
    EXPECT_EQ(lChannels, 1) << t;
    // The palette wraps at 20: shapes 0 and 20 share colour 0 (red).
    KFCurve* lFirst = lMesh->GetShapeChannel(lTake, 0);
    // 20 modulo 20 is 0, so this channel must have the colour of the first.
    KFCurve* lTwentyFirst = lMesh->GetShapeChannel(lTake, 20);
    ASSERT_NE(lTwentyFirst, nullptr);
    EXPECT_EQ(lFirst->GetColor()[0], 1.0f);
    EXPECT_EQ(lTwentyFirst->GetColor()[0], 1.0f);
    EXPECT_EQ(lTwentyFirst->GetColor()[1], 0.0f);
    // A different red value halfway through the palette shows that the channels are not simply all
    // given the first colour.
    EXPECT_EQ(lMesh->GetShapeChannel(lTake, 10)->GetColor()[0], 0.57f);
    // The take node finds the channel through the geometry.
    EXPECT_EQ(lTake->GetShapeChannel(lMesh, 20), lTwentyFirst);
  }
}

// The take node stands alone, outside the node of any geometry, so adding the shape made no
// channel in it. Mesh and take node keep separate last errors: for the same missing channel the
// mesh reports 9 and the take node 0.
TEST_F(KFbxShapeTest, MissingChannelsGiveError9) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lMesh->AddShape(NewShape(), "blink");
  KFbxTakeNode lTake("lonely");
  EXPECT_EQ(lMesh->GetShapeChannel(&lTake, 0), nullptr);
  EXPECT_EQ(lMesh->GetLastErrorID(), 9);
  EXPECT_STREQ(lMesh->GetLastErrorString(), "No shape curve found.");
  EXPECT_EQ(lTake.GetShapeChannel(lMesh, 0), nullptr);
  EXPECT_EQ(lTake.GetLastErrorID(), 0);
  // A null take node gives 1. The next call passes a valid take node with a negative index and
  // gives 0, so the two bad arguments can be told apart.
  EXPECT_EQ(lMesh->GetShapeChannelCurveNode(nullptr, 0), nullptr);
  EXPECT_EQ(lMesh->GetLastErrorID(), 1);
  EXPECT_EQ(lMesh->GetShapeChannelCurveNode(&lTake, -1), nullptr);
  EXPECT_EQ(lMesh->GetLastErrorID(), 0);
}

// The default value is read from the shape's curve in the first take. With no node, no such shape
// or no curve, the result is 0.0.
TEST_F(KFbxShapeTest, DefaultValueOfAChannel) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lMesh->AddShape(NewShape(), "blink");
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 0.0);  // no node
  KFbxNode* lNode = Attach(lMesh);
  // The shape was added before the mesh had a node, so this channel was made on attaching, not by
  // AddShape.
  KFCurve* lCurve = lMesh->GetShapeChannel(lNode->GetTakeNode(0), 0);
  ASSERT_NE(lCurve, nullptr);
  // 0.75 has an exact float form, so the double read back can be compared for equality.
  lCurve->SetValue(0.75f);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 0.75);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(3), 0.0);  // no such shape
  lMesh->RemoveShapeChannel(lNode->GetTakeNode(0), 0);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 0.0);  // no curve
}

TEST_F(KFbxShapeTest, ClearShapeDropsChannelsAndKeepsProperties) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxNode* lNode = Attach(lMesh);
  KFbxShape* lShape = NewShape();
  lMesh->AddShape(lShape, "blink");
  // Makes sure the channel was there beforehand; otherwise the checks for null after ClearShape
  // would prove nothing.
  ASSERT_NE(Child(lNode->GetTakeNode(1), "blink"), nullptr);
  lMesh->ClearShape();
  EXPECT_EQ(lMesh->GetShapeCount(), 0);
  EXPECT_EQ(Child(lNode->GetTakeNode(0), "blink"), nullptr);
  EXPECT_EQ(Child(lNode->GetTakeNode(1), "blink"), nullptr);
  // Only the curves in the takes go. The property made for the shape stays on the mesh, and the
  // mesh stays on its node.
  EXPECT_TRUE(lMesh->FindProperty("blink").IsValid());
  EXPECT_EQ(lMesh->GetNode(), lNode);
  EXPECT_STREQ(lShape->GetName(), "");  // not destroyed
}

TEST_F(KFbxShapeTest, FbxNames) {
  // The index counts from 0 and the number in the name from 1, so index 0 gives "Shape 01
  // (Shape)". A negative index gives an empty name, and a suffix that is already there is not
  // added twice.
  EXPECT_EQ(std::string(KFbxGeometry::GetDefaultShapeName(0).Buffer()),
            ShapeText("Shape %02d (Shape)", 1));
  EXPECT_STREQ(KFbxGeometry::GetDefaultShapeName(-1).Buffer(), "");
  EXPECT_STREQ(KFbxGeometry::AppendShapeSuffix("N").Buffer(), "N (Shape)");
  EXPECT_STREQ(KFbxGeometry::AppendShapeSuffix("N (Shape)").Buffer(), "N (Shape)");
}

TEST_F(KFbxShapeTest, ReadingConvertsOldChannelsExceptOnMeshes) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
  KFbxNode* lNode = Attach(lSurface);
  lSurface->AddShape(NewShape(), "N");
  KFbxTakeNode* lTake = lNode->GetTakeNode(1);
  // Attaching and adding the shape have already made a channel "N", so the old channel now stands
  // beside it in the same take.
  KFCurveNode* lOld = lTake->GetKFCurveNode()->FindOrCreate("N (Shape)", true);
  lOld->GetKFCurve()->SetValue(0.5f);
  // The old channel's value has to end up under the plain name: "N" reads 0.5 afterwards and "N
  // (Shape)" is gone.
  lSurface->ConvertShapeChannelNames(lTake);
  EXPECT_EQ(Child(lTake, "N (Shape)"), nullptr);
  ASSERT_NE(Child(lTake, "N"), nullptr);
  EXPECT_EQ(Child(lTake, "N")->GetKFCurve()->GetValue(), 0.5f);

  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxNode* lMeshNode = Attach(lMesh);
  lMesh->AddShape(NewShape(), "N");
  KFbxTakeNode* lMeshTake = lMeshNode->GetTakeNode(1);
  lMeshTake->GetKFCurveNode()->FindOrCreate("N (Shape)", true);
  // The same setup on a mesh is left alone, and both channels remain.
  lMesh->ConvertShapeChannelNames(lMeshTake);
  EXPECT_NE(Child(lMeshTake, "N (Shape)"), nullptr);
  EXPECT_NE(Child(lMeshTake, "N"), nullptr);
}

// The writer's steps over every take node of the node.
void RenameAll(KFbxGeometry* pGeometry, KFbxNode* pNode) {
  // The name arrays are cleared once before the first take and not between takes. RestoreAll
  // clears them only after its last take, so the two helpers belong together as a pair on the same
  // geometry and node.
  pGeometry->ClearShapeNameArrays();
  for (int t = 0; t < pNode->GetTakeNodeCount(); ++t) {
    pGeometry->ConvertShapeChannelsToFbx5(pNode->GetTakeNode(t));
  }
}

// Undoes RenameAll take by take. The arrays must not be cleared earlier, while takes are still
// waiting to be restored.
void RestoreAll(KFbxGeometry* pGeometry, KFbxNode* pNode) {
  for (int t = 0; t < pNode->GetTakeNodeCount(); ++t) {
    pGeometry->RestoreShapeChannels(pNode->GetTakeNode(t));
  }
  pGeometry->ClearShapeNameArrays();
}

TEST_F(KFbxShapeTest, WritingRenamesAndRestoresOnAMesh) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxNode* lNode = Attach(lMesh);
  lMesh->AddShape(NewShape(), "N");
  // The value is set before renaming and read again after restoring, to show that the curve
  // survives both steps.
  lMesh->GetShapeChannel(lNode->GetTakeNode(1), 0)->SetValue(0.25f);
  RenameAll(lMesh, lNode);
  for (int t = 0; t < 2; ++t) {
    EXPECT_NE(Child(lNode->GetTakeNode(t), "N (Shape)"), nullptr) << t;
    EXPECT_EQ(Child(lNode->GetTakeNode(t), "N"), nullptr) << t;
  }
  // On a mesh only the channels are renamed; the shape keeps its own name. On a patch the shape's
  // name changes as well.
  EXPECT_STREQ(lMesh->GetShapeName(0), "N");
  RestoreAll(lMesh, lNode);
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(Child(lNode->GetTakeNode(t), "N (Shape)"), nullptr) << t;
    EXPECT_NE(Child(lNode->GetTakeNode(t), "N"), nullptr) << t;
  }
  EXPECT_EQ(lMesh->GetShapeChannel(lNode->GetTakeNode(1), 0)->GetValue(), 0.25f);
}

// A patch gets names made from the shape's position, whatever it was called: "N" at index 0
// becomes "Shape 01" with the channel "Shape 01 (Shape)", and "M" at index 1 gets the channel
// "Shape 02 (Shape)". Shape names exist once per geometry but channels once per take, so the
// second take must come out right too.
TEST_F(KFbxShapeTest, WritingRenamesAndRestoresAPatchOverTwoTakes) {
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "patch");
  KFbxNode* lNode = Attach(lPatch);
  lPatch->AddShape(NewShape(), "N");
  lPatch->AddShape(NewShape(), "M");
  const std::string lOldShape = ShapeText("Shape %02d", 1);
  const std::string lOldChannel = ShapeText("Shape %02d (Shape)", 2);
  RenameAll(lPatch, lNode);
  EXPECT_EQ(std::string(lPatch->GetShapeName(0)), lOldShape);
  for (int t = 0; t < 2; ++t) {
    EXPECT_NE(Child(lNode->GetTakeNode(t), ShapeText("Shape %02d (Shape)", 1).c_str()), nullptr)
        << t;
    EXPECT_NE(Child(lNode->GetTakeNode(t), lOldChannel.c_str()), nullptr) << t;
    EXPECT_EQ(Child(lNode->GetTakeNode(t), "N"), nullptr) << t;
    EXPECT_EQ(Child(lNode->GetTakeNode(t), "M"), nullptr) << t;
  }
  RestoreAll(lPatch, lNode);
  // Nothing in the numbered names tells what the shapes were called, so the original names have to
  // be kept between the two steps.
  EXPECT_STREQ(lPatch->GetShapeName(0), "N");
  EXPECT_STREQ(lPatch->GetShapeName(1), "M");
  for (int t = 0; t < 2; ++t) {
    EXPECT_NE(Child(lNode->GetTakeNode(t), "N"), nullptr) << t;
    EXPECT_NE(Child(lNode->GetTakeNode(t), "M"), nullptr) << t;
    EXPECT_EQ(Child(lNode->GetTakeNode(t), lOldChannel.c_str()), nullptr) << t;
  }
}

TEST_F(KFbxShapeTest, CopyAndPivotCarryShapes) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lMesh->InitControlPoints(3);
  KFbxShape* lShape = NewShape();
  lShape->InitControlPoints(2);  // fewer points than the mesh
  lShape->GetControlPoints()[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);
  lMesh->AddShape(lShape, "short");
  KgeMatrix lPivot;
  // Element 12 is the x translation. Applying the pivot moves the shape's points with the mesh, so
  // x goes from 1 to 1 + 4 = 5, and a shape shorter than the mesh is handled over its own two
  // points.
  lPivot.m[12] = 4.0;
  lMesh->SetPivot(lPivot);
  lMesh->ApplyPivot();
  EXPECT_EQ(lShape->GetControlPoints()[1][0], 5.0);

  KFbxMesh* lCopy = KFbxMesh::Create(mManager, "copy");
  KFbxShape* lOwn = NewShape();
  // A shape already in the target shows that Copy replaces the list and does not append to it: one
  // shape remains, named "short".
  lCopy->AddShape(lOwn, "own");
  lCopy->Copy(*lMesh);
  ASSERT_EQ(lCopy->GetShapeCount(), 1);
  EXPECT_STREQ(lCopy->GetShapeName(0), "short");
  // The copy holds a shape of its own with the same points, so later changes to one mesh's shape
  // do not reach the other.
  EXPECT_NE(lCopy->GetShape(0), lShape);
  EXPECT_EQ(lCopy->GetShape(0)->GetControlPoints()[1][0], 5.0);
  // The argument decides whether a clone is made: 0 gives null, 2 gives a new shape with the same
  // number of points.
  EXPECT_EQ(lShape->Clone(0), nullptr);
  KFbxObject* lClone = lShape->Clone(2);
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(static_cast<KFbxShape*>(lClone)->GetControlPointsCount(), 2);
}

TEST_F(KFbxShapeTest, ShapesJoinTheGeometrysScene) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxShape* lEarly = NewShape();
  lMesh->AddShape(lEarly, "early");
  EXPECT_EQ(lEarly->GetScene(), nullptr);
  // Putting the node under the root brings the node, its mesh and the shape added earlier into the
  // scene.
  lScene->GetRootNode()->AddChild(Attach(lMesh));
  ASSERT_EQ(lMesh->GetScene(), lScene);
  EXPECT_EQ(lEarly->GetScene(), lScene);
  KFbxShape* lLate = NewShape();
  // The mesh is in a scene by now, so AddShape itself has to pass the scene on.
  lMesh->AddShape(lLate, "late");
  EXPECT_EQ(lLate->GetScene(), lScene);
}

}  // namespace
