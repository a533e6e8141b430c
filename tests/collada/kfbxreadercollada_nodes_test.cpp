// Node attributes of the scene copy, joints, renaming, and the copies of
// meshes with their shapes and skins.
#include "collada_test_util.h"

#include "animation/curves/kfcurve.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kfbxproperty.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Geometry 'g' is a single triangle. An accessor with count 3 and stride 3 splits the nine floats
// into the points (0,0,0), (1,0,0) and (0,1,0), and the index list 0 1 2 joins them. Test nodes
// pull it in with an instance_geometry of '#g'.
const char kTriangle[] =
    "<library_geometries><geometry id='g'><mesh>"
    "<source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>"
    "</mesh></geometry></library_geometries>";

// Puts the given nodes into visual scene 's' and instances that scene, with kTriangle in front so
// that any node may refer to '#g'. The text built here holds "</scene>" just once, which a test
// below uses as its insertion point.
std::string Scene(const std::string& pNodes) {
  return ColladaTest::Document(std::string(kTriangle) + "<library_visual_scenes><visual_scene id='s'>" + pNodes +
                               "</visual_scene></library_visual_scenes>"
                               "<scene><instance_visual_scene url='#s'/></scene>");
}

// Gives -1 for a null node or a node without an attribute, so a missing attribute stays distinct
// from eNULL, which is a real attribute object.
int AttributeType(KFbxNode* pNode) {
  return pNode && pNode->GetNodeAttribute() ? pNode->GetNodeAttribute()->GetAttributeType() : -1;
}

TEST_F(ColladaTest, EveryNodeGetsAnAttributeAndJointsAreLimbNodes) {
  ASSERT_TRUE(ReadText(Scene(
      "<node id='hip' type='JOINT'><node id='knee' type='JOINT'/></node>"
      "<node id='boneMesh' type='JOINT'><instance_geometry url='#g'/></node>"
      "<node id='empty'><instance_node url='#hip'/></node>")));
  KFbxNode* lRoot = mScene->GetRootNode();
  // The instance made by "instance_node" hangs below 'empty', so the root keeps exactly the three
  // nodes written at the top level.
  ASSERT_EQ(lRoot->GetChildCount(), 3);
  KFbxNode* lHip = lRoot->GetChild(0);
  // This must stop the test on a mismatch, because the next line dereferences the skeleton.
  ASSERT_EQ(AttributeType(lHip), KFbxNodeAttribute::eSKELETON);
  EXPECT_EQ(lHip->GetSkeleton()->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
  ASSERT_EQ(lHip->GetChildCount(), 1);
  EXPECT_EQ(AttributeType(lHip->GetChild(0)), KFbxNodeAttribute::eSKELETON);
  // A joint holding a geometry keeps it and gets no skeleton.
  EXPECT_EQ(AttributeType(lRoot->GetChild(1)), KFbxNodeAttribute::eMESH);
  // A plain node and an "instance_node" child: nulls, each its own.
  KFbxNode* lEmpty = lRoot->GetChild(2);
  EXPECT_EQ(AttributeType(lEmpty), KFbxNodeAttribute::eNULL);
  ASSERT_EQ(lEmpty->GetChildCount(), 1);
  EXPECT_EQ(AttributeType(lEmpty->GetChild(0)), KFbxNodeAttribute::eNULL);
  EXPECT_NE(lEmpty->GetNodeAttribute(), lEmpty->GetChild(0)->GetNodeAttribute());
}

TEST_F(ColladaTest, RepeatedNodeIdsAreMadeUniqueAfterTheRead) {
  // Two nodes share an id and two have none, which covers both the duplicate and the empty name.
  ASSERT_TRUE(ReadText(Scene("<node id='a'/><node id='a'/><node/><node/>")));
  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 4);
  // The first holder of an id keeps it. The later one only has to differ, so the form of the new
  // name is left open.
  EXPECT_STREQ(lRoot->GetChild(0)->GetName(), "a");
  EXPECT_STRNE(lRoot->GetChild(1)->GetName(), "a");
  EXPECT_STRNE(lRoot->GetChild(2)->GetName(), lRoot->GetChild(3)->GetName());
}

TEST_F(ColladaTest, TwoInstancesOfAVisualSceneOwnTheirAttributes) {
  std::string lText = Scene("<node id='a'><instance_geometry url='#g'/></node><node id='b'/>");
  // Replacing zero characters inserts a second instance of the same visual scene just before the
  // closing tag. "</visual_scene>" does not match the search, since its "</" is followed by other
  // letters.
  lText.replace(lText.find("</scene>"), 0, "<instance_visual_scene url='#s'/>");
  ASSERT_TRUE(ReadText(lText));
  KFbxNode* lRoot = mScene->GetRootNode();
  // Two nodes times two instances give four children: 0 and 1 come from the first instance, 2 and
  // 3 from the second. Children 0 and 2 therefore share a source node, as do 1 and 3, and must
  // still not share an attribute object.
  ASSERT_EQ(lRoot->GetChildCount(), 4);
  EXPECT_NE(lRoot->GetChild(0)->GetNodeAttribute(), lRoot->GetChild(2)->GetNodeAttribute());
  EXPECT_NE(lRoot->GetChild(1)->GetNodeAttribute(), lRoot->GetChild(3)->GetNodeAttribute());
  EXPECT_EQ(AttributeType(lRoot->GetChild(3)), KFbxNodeAttribute::eNULL);
}

// A mesh of three points and one triangle on a node, with per-point normals.
KFbxMesh* MakeMesh(KZevUdeManager* pManager, const char* pNodeName) {
  KFbxNode* lNode = KFbxNode::Create(pManager, pNodeName);
  KFbxMesh* lMesh = KFbxMesh::Create(pManager, "");
  lNode->SetNodeAttribute(lMesh);
  lMesh->InitControlPoints(3);
  lMesh->InitNormals(3);
  for (int i = 0; i < 3; ++i) {
    // The points are (0,0,0), (1,0,0) and (2,0,0), each with the normal (0,0,1). They lie on one
    // line, which is enough here because only counts and copied values are compared.
    lMesh->SetControlPointAt(KgeTVector(i, 0, 0, 0), KgeTVector(0, 0, 1, 0), i);
  }
  lMesh->BeginPolygon(-1, -1, -1, true);
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i, -1);
  return lMesh;
}

TEST_F(ColladaTest, MeshCopiesCarryShapesWithTheirWeightsAndSkins) {
  KFbxMesh* lSource = MakeMesh(mManager, "source");
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(3);
  lShape->InitNormals(3);
  // Each shape point is the base point raised by 1 in Y, so point 2 is (2,1,0). Both coordinates
  // are looked up in the copy below.
  for (int i = 0; i < 3; ++i) lShape->SetControlPointAt(KgeTVector(i, 1, 0, 0), KgeTVector(0, 1, 0, 0), i);
  // Index 0 is what the next call passes to set the default, and the name "smile" is also the name
  // of the property that carries the weight.
  ASSERT_EQ(lSource->AddShape(lShape, "smile"), 0);
  KFbxReaderColladaImpl::SetShapeDefault(lSource, 0, 25.0);
  KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->SetLink(lJoint);
  lCluster->SetLinkMode(KFbxCluster::eADDITIVE);
  // Point 0 gets no influence. The second entry pairs point 2 with weight 0.25, and the checks at
  // the end read that entry back.
  lCluster->AddControlPointIndex(1, 0.5);
  lCluster->AddControlPointIndex(2, 0.25);
  KgeMatrix lLinkMatrix;
  lLinkMatrix.SetT(KgeTVector(1, 2, 3, 0));
  lCluster->SetTransformLinkMatrix(lLinkMatrix);
  // The cluster is added to the mesh directly, and the copy is later expected to hold it inside a
  // skin deformer.
  ASSERT_GE(lSource->AddCluster(lCluster), 0);

  KFbxReaderColladaImpl lReader(*mManager);
  KFbxNode* lNode = KFbxNode::Create(mManager, "copy");
  KFbxMesh* lCopy = KFbxMesh::Create(mManager, "");
  lNode->SetNodeAttribute(lCopy);
  // The copy is called directly, without a file or a document, so the source can hold exactly the
  // shape and cluster built above.
  lReader.CopyMesh(lCopy, lSource);

  EXPECT_EQ(lCopy->GetControlPointsCount(), 3);
  EXPECT_EQ(lCopy->GetPolygonCount(), 1);
  ASSERT_EQ(lCopy->GetShapeCount(), 1);
  EXPECT_STREQ(lCopy->GetShapeName(0), "smile");
  // The shape must be a new object with equal contents, otherwise a change to one mesh would show
  // in the other.
  EXPECT_NE(lCopy->GetShape(0), lShape);
  EXPECT_EQ(lCopy->GetShape(0)->GetControlPoints()[2][0], 2.0);
  EXPECT_EQ(lCopy->GetShape(0)->GetControlPoints()[2][1], 1.0);
  double lWeight = 0.0;
  // The weight set on the source has to arrive as the value of the copy's own "smile" property,
  // not only as the channel default compared below.
  ASSERT_TRUE(lCopy->FindProperty("smile").Get(&lWeight, eFbxDouble));
  EXPECT_EQ(lWeight, 25.0);
  EXPECT_EQ(lCopy->GetShapeChannelDefaultValue(0), lSource->GetShapeChannelDefaultValue(0));

  ASSERT_EQ(lCopy->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN), 1);
  // The cast is valid because the deformer was requested by the skin type, and the count check
  // above guarantees that index 0 exists.
  auto* lSkin = static_cast<KFbxSkin*>(lCopy->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  EXPECT_NE(lSkin, lSource->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  KFbxCluster* lCopied = lSkin->GetCluster(0);
  EXPECT_NE(lCopied, lCluster);
  // Skin and cluster are duplicated, but the link still points to the same joint node: copying a
  // mesh does not copy the skeleton that moves it.
  EXPECT_EQ(lCopied->GetLink(), lJoint);
  EXPECT_EQ(lCopied->GetLinkMode(), KFbxCluster::eADDITIVE);
  ASSERT_EQ(lCopied->GetControlPointIndicesCount(), 2);
  EXPECT_EQ(lCopied->GetControlPointIndices()[1], 2);
  EXPECT_EQ(lCopied->GetControlPointWeights()[1], 0.25);
  KgeMatrix lMatrix;
  EXPECT_EQ(lCopied->GetTransformLinkMatrix(lMatrix).GetT()[1], 2.0);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
