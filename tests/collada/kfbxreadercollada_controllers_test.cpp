// Skin and morph controllers: clusters, links and bind poses, shapes and
// their weights, and what their errors give.
#include "collada_test_util.h"

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Three meshes that carry no normals. Geometry t is g lifted one unit along Z with the same points
// in the same order, so it can serve as a morph target of g. Geometry q has four points, one more
// than t, which makes t a target with too few points for it.
const char kGeometries[] =
    "<library_geometries>"
    "<geometry id='g'><mesh><source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles></mesh></geometry>"
    "<geometry id='t'><mesh><source id='tp'><float_array>0 0 1 1 0 1 0 1 1</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='tv'><input semantic='POSITION' source='#tp'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#tv'/><p>0 1 2</p></triangles></mesh></geometry>"
    "<geometry id='q'><mesh><source id='qp'><float_array>0 0 0 1 0 0 0 1 0 1 1 0</float_array>"
    "<technique_common><accessor count='4' stride='3'/></technique_common></source>"
    "<vertices id='qv'><input semantic='POSITION' source='#qp'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#qv'/><p>0 1 2 2 1 3</p></triangles></mesh></geometry>"
    "</library_geometries>";

// Matrices are written row by row, so the translation along X is the fourth number. kMinusTwo is
// used as an inverse bind matrix: its inverse moves by +2, the value the link and pose checks
// expect for j2.
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
const char kMinusTwo[] = "1 0 0 -2 0 1 0 0 0 0 1 0 0 0 0 1";

// A skin of g over joints j1 and j2 (j2 bound two units along X); the
// pieces can be replaced to make faulty skins.
struct SkinParts {
  // An empty string leaves the element out of the skin altogether.
  std::string bindShape = std::string("<bind_shape_matrix>") + kIdentity + "</bind_shape_matrix>";
  std::string jointNames = "j1 j2";
  // Written to the accessor as it stands and not derived from jointNames. Change both together for
  // a valid skin, or only one to make the accessor disagree with its array.
  int jointCount = 2;
  // Sixteen numbers per joint, in the order of jointNames: j1 gets the identity, j2 the move by
  // -2.
  std::string matrices = std::string(kIdentity) + " " + kMinusTwo;
  int matrixCount = 2;
  // A second joint list, written as a source of its own. The joint indices in v count into this
  // list, while the matrices are paired with jointNames.
  std::string weightJointNames = "j1 j2";
  int weightJointCount = 2;
  // How many pairs of v belong to each vertex: the first three to vertex 0, the next two to vertex
  // 1.
  std::string vcount = "3 2";
  // Pairs of a joint index and an index into the weights 1, 0.5 and 0.25. The pair "1 2" is
  // therefore joint j2 with weight 0.25.
  std::string v = "0 0 1 1 -1 2 0 1 1 2";
  bool withVertexWeights = true;

  // Gives the controller's XML. The ids of its sources all start with pId, so two skins in one
  // document need different ids. pSource may name a geometry or another controller, as the test of
  // a skin over a morph does.
  std::string Controller(const char* pId = "sk", const char* pSource = "#g") const {
    // The count attribute stays 2 whatever vcount holds. The test of dropped weights passes three
    // counts and still expects the weight of vertex 2, so the reader has to go by the list and not
    // by this attribute.
    std::string lWeights =
        "<vertex_weights count='2'><input semantic='JOINT' source='#" + std::string(pId) +
        "-wj' offset='0'/><input semantic='WEIGHT' source='#" + pId + "-w' offset='1'/><vcount>" + vcount +
        "</vcount><v>" + v + "</v></vertex_weights>";
    return "<controller id='" + std::string(pId) + "'><skin source='" + pSource + "'>" + bindShape +
           "<source id='" + pId + "-j'><Name_array>" + jointNames + "</Name_array><technique_common>" +
           "<accessor count='" + std::to_string(jointCount) + "'/></technique_common></source>" +
           "<source id='" + pId + "-wj'><Name_array>" + weightJointNames + "</Name_array><technique_common>" +
           "<accessor count='" + std::to_string(weightJointCount) + "'/></technique_common></source>" +
           "<source id='" + pId + "-m'><float_array>" + matrices + "</float_array><technique_common>" +
           "<accessor count='" + std::to_string(matrixCount) + "' stride='16'/></technique_common></source>" +
           "<source id='" + pId + "-w'><float_array>1 0.5 0.25</float_array><technique_common>" +
           "<accessor count='3'/></technique_common></source>" +
           "<joints><input semantic='JOINT' source='#" + pId + "-j'/><input semantic='INV_BIND_MATRIX' source='#" +
           pId + "-m'/></joints>" + (withVertexWeights ? lWeights : "") + "</skin></controller>";
  }
};

// The translation of j2 matches its bind matrix: the inverse of -2 along X is +2, so the nodes
// stand where the skin was bound. The nodes have ids but no names, and the tests find them by
// those ids.
const char kJointNodes[] =
    "<node id='j1' type='JOINT'><node id='j2' type='JOINT'><translate>2 0 0</translate></node></node>";

// Puts the controllers after the geometries they refer to, and the nodes into the single visual
// scene s that the document instances. Tests that need several visual scenes build their document
// themselves.
std::string RigDocument(const std::string& pControllers, const std::string& pNodes) {
  return ColladaTest::Document(std::string(kGeometries) + "<library_controllers>" + pControllers +
                               "</library_controllers><library_visual_scenes><visual_scene id='s'>" + pNodes +
                               "</visual_scene></library_visual_scenes>"
                               "<scene><instance_visual_scene url='#s'/></scene>");
}

// Null for a null node, a node without a mesh and a mesh without a skin, so a test can pass the
// result of FindNodeByName directly. The cast holds because the deformer is asked for by its skin
// type.
KFbxSkin* SkinOf(KFbxNode* pNode) {
  KFbxMesh* lMesh = pNode ? pNode->GetMesh() : nullptr;
  return lMesh ? static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN)) : nullptr;
}

// Keeps the order and any repeats of the cluster's own arrays, so comparing with a list also
// checks that no point was added twice. The cluster must not be null.
std::vector<std::pair<int, double>> Weights(KFbxCluster* pCluster) {
  std::vector<std::pair<int, double>> lPairs;
  for (int i = 0; i < pCluster->GetControlPointIndicesCount(); ++i) {
    lPairs.emplace_back(pCluster->GetControlPointIndices()[i], pCluster->GetControlPointWeights()[i]);
  }
  return lPairs;
}

// Two nodes instance the same controller after the joints have appeared in the document. Each must
// get a skin of its own, while both skins link to the same two joint nodes.
TEST_F(ColladaTest, SkinsBindTheirClustersToTheJointNodes) {
  SkinParts lSkin;
  ASSERT_TRUE(ReadText(RigDocument(lSkin.Controller(), std::string(kJointNodes) +
                                                        "<node id='body'><instance_controller url='#sk'/></node>"
                                                        "<node id='body2'><instance_controller url='#sk'/></node>")));
  KFbxNode* lJ1 = mScene->FindNodeByName("j1");
  KFbxNode* lJ2 = mScene->FindNodeByName("j2");
  KFbxNode* lBody = mScene->FindNodeByName("body");
  KFbxNode* lBody2 = mScene->FindNodeByName("body2");
  // The checks below follow these pointers, so the test has to stop here if one is null.
  ASSERT_TRUE(lJ1 && lJ2 && lBody && lBody2);
  ASSERT_NE(lJ1->GetSkeleton(), nullptr);
  EXPECT_EQ(lJ2->GetSkeleton()->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);

  KFbxSkin* lSkinOfBody = SkinOf(lBody);
  KFbxSkin* lSkinOfBody2 = SkinOf(lBody2);
  ASSERT_TRUE(lSkinOfBody && lSkinOfBody2);
  ASSERT_EQ(lSkinOfBody->GetClusterCount(), 2);
  ASSERT_EQ(lSkinOfBody2->GetClusterCount(), 2);
  // Vertex 0 has three pairs (the one of joint -1 adds nothing), vertex 1 two.
  using Pairs = std::vector<std::pair<int, double>>;
  // The pairs of vertex 0 are (0,0), (1,1) and (-1,2), those of vertex 1 are (0,1) and (1,2).
  // Joint 0 thus gets weight 1 on vertex 0 and 0.5 on vertex 1. These weights are exact in binary,
  // so they can be compared without a tolerance.
  EXPECT_EQ(Weights(lSkinOfBody->GetCluster(0)), (Pairs{{0, 1.0}, {1, 0.5}}));
  EXPECT_EQ(Weights(lSkinOfBody->GetCluster(1)), (Pairs{{0, 0.5}, {1, 0.25}}));
  // Each instance has its own clusters, linked to the scene's joints.
  EXPECT_NE(lSkinOfBody->GetCluster(0), lSkinOfBody2->GetCluster(0));
  for (KFbxSkin* lSkin2 : {lSkinOfBody, lSkinOfBody2}) {
    EXPECT_EQ(lSkin2->GetCluster(0)->GetLink(), lJ1);
    EXPECT_EQ(lSkin2->GetCluster(1)->GetLink(), lJ2);
    EXPECT_EQ(lSkin2->GetCluster(1)->GetLinkMode(), KFbxCluster::eNORMALIZE);
    KgeMatrix lMatrix;
    // The link matrix is the inverse of the inverse bind matrix: -2 along X becomes +2.
    EXPECT_NEAR(lSkin2->GetCluster(1)->GetTransformLinkMatrix(lMatrix).GetT()[0], 2.0, 1e-9);
  }
  // One bind pose per instance, holding the scene's joints and the instance.
  ASSERT_EQ(mScene->GetPoseCount(), 2);
  for (int i = 0; i < 2; ++i) {
    KFbxPose* lPose = mScene->GetPose(i);
    EXPECT_TRUE(lPose->IsBindPose());
    // Two joints and one instancing node. With the checks of body and body2 below, the count also
    // shows that neither pose holds the other instance.
    EXPECT_EQ(lPose->GetCount(), 3);
    EXPECT_GE(lPose->Find(lJ1), 0);
    EXPECT_GE(lPose->Find(lJ2), 0);
    int lJ2Entry = lPose->Find(lJ2);
    // Find gives a negative number for a node the pose lacks. EXPECT_GE does not stop the test, so
    // the guard keeps such a number from being used as an index.
    if (lJ2Entry >= 0) {
      EXPECT_NEAR(lPose->GetMatrix(lJ2Entry).GetT()[0], 2.0, 1e-9);
    }
  }
  // The poses come in the order in which the document instances the controller.
  EXPECT_GE(mScene->GetPose(0)->Find(lBody), 0);
  EXPECT_GE(mScene->GetPose(1)->Find(lBody2), 0);
}

// Here body precedes the joints, so the nodes its clusters must link to do not exist yet when the
// instance is met in document order. The result has to be the same as with the joints first.
TEST_F(ColladaTest, SkinsInstancedBeforeTheirJointsAreLinkedToo) {
  SkinParts lSkin;
  ASSERT_TRUE(ReadText(RigDocument(lSkin.Controller(),
                                "<node id='body'><instance_controller url='#sk'/></node>" + std::string(kJointNodes))));
  KFbxSkin* lSkinOfBody = SkinOf(mScene->FindNodeByName("body"));
  ASSERT_NE(lSkinOfBody, nullptr);
  EXPECT_EQ(lSkinOfBody->GetCluster(0)->GetLink(), mScene->FindNodeByName("j1"));
  EXPECT_EQ(lSkinOfBody->GetCluster(1)->GetLink(), mScene->FindNodeByName("j2"));
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  EXPECT_GE(mScene->GetPose(0)->Find(mScene->FindNodeByName("j2")), 0);
}

// Both visual scenes are instanced into one scene and neither holds joint nodes. The pose of each
// instance must still be made, and must not pick up the instancing node of the other visual scene.
TEST_F(ColladaTest, EachVisualSceneGetsOnlyItsOwnInstancePoses) {
  SkinParts lSkin;
  ASSERT_TRUE(ReadText(ColladaTest::Document(
      std::string(kGeometries) + "<library_controllers>" + lSkin.Controller() +
      "</library_controllers><library_visual_scenes>"
      "<visual_scene id='s1'><node id='body'><instance_controller url='#sk'/></node></visual_scene>"
      "<visual_scene id='s2'><node id='body2'><instance_controller url='#sk'/></node></visual_scene>"
      "</library_visual_scenes><scene><instance_visual_scene url='#s1'/><instance_visual_scene url='#s2'/>"
      "</scene>")));
  ASSERT_EQ(mScene->GetPoseCount(), 2);
  EXPECT_GE(mScene->GetPose(0)->Find(mScene->FindNodeByName("body")), 0);
  // A negative result means that the pose does not hold the node.
  EXPECT_LT(mScene->GetPose(0)->Find(mScene->FindNodeByName("body2")), 0);
  EXPECT_GE(mScene->GetPose(1)->Find(mScene->FindNodeByName("body2")), 0);
}

// The joints in one visual scene, the skinned mesh in another: the scene
// the two are instanced into links the skin, and poses it, to the joints.
TEST_F(ColladaTest, SkinsTakeTheJointsOfAnotherVisualSceneOfTheScene) {
  SkinParts lSkin;
  // Either visual scene may come first, so the joints are met before the skin in one round and
  // after it in the other.
  for (const char* lOrder : {"<instance_visual_scene url='#bones'/><instance_visual_scene url='#s'/>",
                             "<instance_visual_scene url='#s'/><instance_visual_scene url='#bones'/>"}) {
    // A new scene for each order, as the nodes of the first round would otherwise be found by the
    // same names in the second.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(ColladaTest::Document(
                             std::string(kGeometries) + "<library_controllers>" + lSkin.Controller() +
                             "</library_controllers><library_visual_scenes>"
                             "<visual_scene id='bones'>" + kJointNodes + "</visual_scene>"
                             "<visual_scene id='s'><node id='body'><instance_controller url='#sk'/></node>"
                             "</visual_scene></library_visual_scenes><scene>" + lOrder + "</scene>")),
                         lScene))
        << lOrder;
    KFbxNode* lJ2 = lScene->FindNodeByName("j2");
    ASSERT_NE(lJ2, nullptr);
    // In kJointNodes j2 sits under j1, so a j2 without a parent would not be the joint read from
    // the document.
    ASSERT_NE(lJ2->GetParent(), nullptr);
    KFbxSkin* lSkinOfBody = SkinOf(lScene->FindNodeByName("body"));
    ASSERT_NE(lSkinOfBody, nullptr);
    EXPECT_EQ(lSkinOfBody->GetCluster(0)->GetLink(), lScene->FindNodeByName("j1")) << lOrder;
    EXPECT_EQ(lSkinOfBody->GetCluster(1)->GetLink(), lJ2) << lOrder;
    // One pose although two visual scenes are instanced: poses go by skin instances, and there is
    // one.
    ASSERT_EQ(lScene->GetPoseCount(), 1);
    EXPECT_GE(lScene->GetPose(0)->Find(lJ2), 0) << lOrder;
    EXPECT_GE(lScene->GetPose(0)->Find(lScene->FindNodeByName("body")), 0) << lOrder;
  }
}

// The document has no node for either joint, yet each cluster still needs a link. It gets a node
// named after the joint, which carries the bind position.
TEST_F(ColladaTest, SkinWithoutJointNodesKeepsItsPlaceholderLinks) {
  SkinParts lSkin;
  lSkin.bindShape = "";  // an absent bind shape matrix is the identity
  ASSERT_TRUE(ReadText(RigDocument(lSkin.Controller(), "<node id='body'><instance_controller url='#sk'/></node>")));
  KFbxSkin* lSkinOfBody = SkinOf(mScene->FindNodeByName("body"));
  ASSERT_NE(lSkinOfBody, nullptr);
  KFbxNode* lLink = lSkinOfBody->GetCluster(1)->GetLink();
  ASSERT_NE(lLink, nullptr);
  EXPECT_STREQ(lLink->GetName(), "j2");
  // Posed from the inverse of its inverse bind matrix.
  EXPECT_NEAR(lLink->GetLclTranslation()[0], 2.0, 1e-9);
  KgeMatrix lMatrix;
  lSkinOfBody->GetCluster(0)->GetTransformMatrix(lMatrix);
  // Entries 0, 5 and 10 are the first three of the diagonal. They are 1 in the identity and would
  // be 0 in a matrix left at zero.
  EXPECT_EQ(lMatrix.m[0], 1.0);
  EXPECT_EQ(lMatrix.m[5], 1.0);
  EXPECT_EQ(lMatrix.m[10], 1.0);
}

// A skin that cannot be read is told in one warning and its instance gets
// the plain geometry; a fault of the nodes still fails the read.
TEST_F(ColladaTest, SkinErrors) {
  // One faulty document and what it must give. The default nodes instance sk once; read is the
  // expected result of the read. report has no default and must be set in each case, as it is
  // added to a string and compared below.
  struct Case {
    SkinParts parts;
    std::string nodes = "<node id='body'><instance_controller url='#sk'/></node>";
    bool read = true;
    const char* report;
  };
  // With read true, the expected line is kNotRead, the report and kFallBack joined, such as
  // "Warning: controller sk not read (<vertex_weights> node not found in controller): its
  // instances get the geometry it deforms".
  const std::string kNotRead = "Warning: controller sk not read (";
  const std::string kFallBack = "): its instances get the geometry it deforms";
  std::vector<Case> lCases(6);
  // Both joint lists hold four names against three matrices, so either comparison could fail. The
  // expected text is that of the joints, which is therefore compared ahead of the links.
  lCases[0].parts.jointNames = "j1 j2 j3 j4";
  lCases[0].parts.jointCount = 4;
  lCases[0].parts.weightJointNames = "j1 j2 j3 j4";
  lCases[0].parts.weightJointCount = 4;
  lCases[0].parts.matrices = std::string(kIdentity) + " " + kIdentity + " " + kIdentity;
  lCases[0].parts.matrixCount = 3;
  lCases[0].report = "in controller, number of joints 4 is different than number of bind pose matrices 3";
  // The joints agree with the matrices, two and two. Just the list used by the weights is longer,
  // which gives the message about links.
  lCases[1].parts.weightJointNames = "j1 j2 j3";
  lCases[1].parts.weightJointCount = 3;
  lCases[1].report = "in controller, number of links 3 is different than number of bind pose matrices 2";
  lCases[2].parts.withVertexWeights = false;
  lCases[2].report = "<vertex_weights> node not found in controller";
  lCases[3].parts.jointCount = 5;  // the accessor asks for more than the array holds
  lCases[3].report = "reading array in <source>: #sk-j";
  // These nodes replace the default ones, so the skin has no instance here. Two joint nodes share
  // the id that its first cluster names, and that fails the whole read.
  lCases[4].nodes = "<node id='j1' type='JOINT'/><node id='j1' type='JOINT'/>";
  lCases[4].read = false;
  lCases[4].report = "ERROR: link has two joints";
  // The controller sk itself can be read; it is the node's reference that leads nowhere, so there
  // is no geometry to fall back on and the read fails.
  lCases[5].nodes = "<node id='body'><instance_controller url='#nothing'/></node>";
  lCases[5].read = false;
  lCases[5].report = "ERROR: Library not found: #nothing";
  for (const Case& lCase : lCases) {
    KFbxReaderCollada lReader(*mManager);
    // The reports of all cases gather in one list, so this count marks where those of the current
    // case begin.
    size_t lBefore = mReports->Texts().size();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_EQ(ReadWith(lReader, WriteTemporary(RigDocument(lCase.parts.Controller(), lCase.nodes)), lScene),
              lCase.read)
        << lCase.report;
    std::vector<std::string> lTexts = mReports->Texts();
    ASSERT_GT(lTexts.size(), lBefore);
    // Compares the first line the case added, which must be the cause itself. A failing read gives
    // its report without the warning's frame around it.
    EXPECT_EQ(lTexts[lBefore], lCase.read ? kNotRead + lCase.report + kFallBack : lCase.report);
    if (lCase.read) {
      KFbxNode* lBody = lScene->FindNodeByName("body");
      ASSERT_NE(lBody, nullptr);
      ASSERT_NE(lBody->GetMesh(), nullptr);
      // The single triangle of g, without skin or bind pose: nothing of the faulty controller may
      // be left on the instance.
      EXPECT_EQ(lBody->GetMesh()->GetPolygonCount(), 1);
      EXPECT_EQ(SkinOf(lBody), nullptr);
      EXPECT_EQ(lScene->GetPoseCount(), 0);
    }
  }
}

// The counts ask for seven pairs but v holds four: (0,0) and (7,1) for vertex 0, (1,9) for vertex
// 1 and (1,2) for vertex 2. The first and the last are valid and must survive, each on its own
// vertex.
TEST_F(ColladaTest, VertexWeightsOutsideTheirArraysAreDropped) {
  SkinParts lSkin;
  lSkin.vcount = "2 1 4";
  lSkin.v = "0 0 7 1 1 9 1 2";  // joint 7 and weight 9 do not exist; vertex 2 runs past v
  ASSERT_TRUE(ReadText(RigDocument(lSkin.Controller(), "<node id='body'><instance_controller url='#sk'/></node>")));
  KFbxSkin* lSkinOfBody = SkinOf(mScene->FindNodeByName("body"));
  ASSERT_NE(lSkinOfBody, nullptr);
  using Pairs = std::vector<std::pair<int, double>>;
  EXPECT_EQ(Weights(lSkinOfBody->GetCluster(0)), (Pairs{{0, 1.0}}));
  EXPECT_EQ(Weights(lSkinOfBody->GetCluster(1)), (Pairs{{2, 0.25}}));
  EXPECT_TRUE(HasReport(
      "Warning: skin of #g: vertex weights outside the joints, the weights or the <v> list were dropped"));
}

// Gives a morph controller with the fixed id mo, so a document can hold one of them. pCount goes
// to the accessors of both targets and weights; a test that wants them to differ has to edit the
// text. A null pMethod leaves the attribute out.
std::string Morph(const char* pMethod, const std::string& pTargets = "t", const std::string& pWeights = "0.25",
                  int pCount = 1, const char* pBase = "#g") {
  std::string lMethod = pMethod ? std::string(" method='") + pMethod + "'" : "";
  return "<controller id='mo'><morph source='" + std::string(pBase) + "'" + lMethod + "><source id='mt'><Name_array>" + pTargets +
         "</Name_array><technique_common><accessor count='" + std::to_string(pCount) +
         "'/></technique_common></source><source id='mw'><float_array>" + pWeights +
         "</float_array><technique_common><accessor count='" + std::to_string(pCount) +
         "'/></technique_common></source><targets><input semantic='MORPH_TARGET' source='#mt'/>"
         "<input semantic='MORPH_WEIGHT' source='#mw'/></targets></morph></controller>";
}

// Both entries name the target t. The first wins with its weight of 0.25, which the mesh holds as
// 25 in a property named after the shape and as the channel's default value.
TEST_F(ColladaTest, MorphsGiveShapesWithWeightsInPercent) {
  ASSERT_TRUE(ReadText(RigDocument(Morph("RELATIVE", "t t", "0.25 1", 2),
                                "<node id='face'><instance_controller url='#mo'/></node>")));
  KFbxMesh* lMesh = mScene->FindNodeByName("face")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  // The second target of the same name cannot be added.
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "t");
  // Point 1 of t is (1, 0, 1), and index 2 is its Z. The same point of g has Z 0, so the value
  // must come from the target.
  EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[1][2], 1.0);
  double lWeight = 0.0;
  ASSERT_TRUE(lMesh->FindProperty("t").Get(&lWeight, eFbxDouble));
  EXPECT_EQ(lWeight, 25.0);
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 25.0);
  for (const std::string& lText : mReports->Texts()) {
    // rfind from position 0 gives 0 just when the text starts with the given words. A RELATIVE
    // morph must not be told that its method is unsupported.
    EXPECT_NE(lText.rfind("Warning: Morph mo has method", 0), 0u) << lText;
  }
}

// A mesh of two triangles whose shared points 1 and 2 hold another normal
// in each triangle, named pId; its point 3 lies at height pHeight.
std::string CreasedGeometry(const std::string& pId, const char* pHeight) {
  // The corners are pairs of point and normal: (0,0), (1,0), (2,0), then (2,1), (1,1), (3,1). The
  // ids of the sources are pId with p, n or v added, so a pId of t or q would clash with those in
  // kGeometries.
  return "<geometry id='" + pId + "'><mesh><source id='" + pId + "p'><float_array>0 0 0 1 0 0 0 1 0 1 1 " +
         pHeight + "</float_array><technique_common><accessor count='4' stride='3'/></technique_common></source>" +
         "<source id='" + pId + "n'><float_array>0 0 1 0 1 0</float_array><technique_common>" +
         "<accessor count='2' stride='3'/></technique_common></source><vertices id='" + pId +
         "v'><input semantic='POSITION' source='#" + pId + "p'/></vertices><triangles>" +
         "<input semantic='VERTEX' source='#" + pId + "v' offset='0'/><input semantic='NORMAL' source='#" + pId +
         "n' offset='1'/><p>0 0 1 0 2 0 2 1 1 1 3 1</p></triangles></mesh></geometry>";
}

TEST_F(ColladaTest, MorphKeepsSharedPointsUnlessTheirNormalsDiffer) {
  // Normals the same at every corner of a point go per point and the
  // points stay shared (the document's pyramid-like meshes); a crease
  // whose corners hold different normals gives the mesh a point per corner,
  // as shapes hold one normal per point.
  std::string lDocument = RigDocument(Morph("RELATIVE", "ct", "0.5", 1, "#c"),
                                      "<node id='face'><instance_controller url='#mo'/></node>");
  // Replacing zero characters inserts the two meshes before the closing tag, since RigDocument
  // writes nothing but kGeometries there.
  lDocument.replace(lDocument.find("</library_geometries>"), 0,
                    CreasedGeometry("c", "0") + CreasedGeometry("ct", "2"));
  ASSERT_TRUE(ReadText(lDocument));
  EXPECT_FALSE(HasReport("Warning: Badly formed mesh or shape; Could not convert shape normals to polygon vertex."));
  KFbxMesh* lMesh = mScene->FindNodeByName("face")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  // Two triangles of three corners. The points now follow the corners, old points 0, 1, 2, 2, 1,
  // 3, so index 5 is old point 3. The shape has to be split in the same way, or its points would
  // no longer match the mesh's.
  ASSERT_EQ(lMesh->GetControlPointsCount(), 6);
  ASSERT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), 6);
  // The last corner, point 3's, moved up in the shape.
  EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[5][2], 2.0);
  // The height of 2 belongs to the target ct. The base mesh c must keep its own 0.
  EXPECT_EQ(lMesh->GetControlPoints()[5][2], 0.0);
}

// Covers what is reported but still read: an absent method, an unknown target, a target of another
// size, and controllers that are given up as a whole.
TEST_F(ColladaTest, MorphWarningsAndErrors) {
  ASSERT_TRUE(ReadText(RigDocument(Morph(nullptr, "missing t", "0.5 1", 2),
                                "<node id='face'><instance_controller url='#mo'/></node>")));
  // No method is the default one, NORMALIZED, which the line names.
  EXPECT_TRUE(HasReport("Warning: Morph mo has method NORMALIZED (the default: it gives none), which "
                        "is not supported. Morph will be read as RELATIVE: its targets become "
                        "shapes of the mesh with their weights, and the toolkit's shapes keep no "
                        "blending method"));
  EXPECT_TRUE(HasReport("Warning: morph target missing not found for mesh face; target dropped"));
  KFbxMesh* lMesh = mScene->FindNodeByName("face")->GetMesh();
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  // The weight of t is the second one, 1, which gives 100. Dropping the first target must not
  // shift the weights: t would then get 50.
  EXPECT_EQ(lMesh->GetShapeChannelDefaultValue(0), 100.0);
  EXPECT_FALSE(HasReport("Warning: Badly formed mesh or shape; Could not convert shape normals to polygon vertex."));
  // The morphed mesh keeps its points; the document gives it no normals,
  // and neither the mesh nor its shape gets any.
  EXPECT_EQ(lMesh->GetControlPointsCount(), 3);
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals(), nullptr);
  EXPECT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), lMesh->GetControlPointsCount());
  // A shape may have no layer at all, which counts as having no normals.
  EXPECT_EQ(lMesh->GetShape(0)->GetLayer(0) ? lMesh->GetShape(0)->GetLayer(0)->GetNormals() : nullptr, nullptr);

  // A target with fewer points than its mesh is told of; its shape stays.
  KFbxScene* lQuadScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ReadFile(WriteTemporary(RigDocument(Morph("RELATIVE", "t", "0.5", 1, "#q"),
                                                  "<node id='face'><instance_controller url='#mo'/></node>")),
                       lQuadScene));
  // This line was absent at the check above, so it comes from reading t, with three points, as a
  // target of q, with four.
  EXPECT_TRUE(HasReport("Warning: Badly formed mesh or shape; Could not convert shape normals to polygon vertex."));
  EXPECT_EQ(lQuadScene->FindNodeByName("face")->GetMesh()->GetShapeCount(), 1);

  // Controllers that cannot be read: one warning each, and the instance
  // gets the geometry the morph would have deformed, or none.
  std::string lTwoCounts = Morph("RELATIVE", "t", "0.5 1", 1);
  // The last count in the text is the accessor of the weights. It becomes 2, which its two values
  // satisfy, while the targets keep 1. Both sources can then be read and it is their counts that
  // disagree.
  lTwoCounts.replace(lTwoCounts.rfind("count='1'"), 9, "count='2'");
  // report is the warning up to its closing bracket; the common ending is added when it is
  // checked. A polygons value of -1 means that the node gets no mesh, as those two controllers
  // name no source geometry.
  const struct {
    std::string controller;
    const char* report;
    int polygons;
  } kUnread[] = {
      {Morph("RELATIVE", "t", "0.5 1", 2), "Warning: controller mo not read (reading array in <source>: #mt)", 1},
      {lTwoCounts, "Warning: controller mo not read (in controller, number of targets 1 is different than "
                   "number of weights 2)", 1},
      {"<controller id='mo'><skin/></controller>",
       "Warning: controller mo not read (<vertex_weights> node not found in controller)", -1},
      {"<controller id='mo'><spline/></controller>", "Warning: controller mo not read (Controller is missing a source)",
       -1},
  };
  for (const auto& lCase : kUnread) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(RigDocument(lCase.controller,
                                                    "<node id='face'><instance_controller url='#mo'/></node>")),
                         lScene))
        << lCase.report;
    EXPECT_TRUE(HasReport(std::string(lCase.report) + ": its instances get the geometry it deforms")) << lCase.report;
    KFbxMesh* lFace = lScene->FindNodeByName("face")->GetMesh();
    if (lCase.polygons < 0) {
      EXPECT_EQ(lFace, nullptr);
      EXPECT_TRUE(HasReport("Warning: Library not found for controller target: "));
    } else {
      ASSERT_NE(lFace, nullptr);
      EXPECT_EQ(lFace->GetPolygonCount(), lCase.polygons);
      // The fallback is the plain base geometry, so no shape may have been added before the
      // controller was given up.
      EXPECT_EQ(lFace->GetShapeCount(), 0);
    }
  }
  EXPECT_TRUE(HasReport("Warning: unknown structure in controller: <spline>"));
}

// The skin's source is the morph, whose source is g, so the reader must follow two steps to reach
// a mesh. The one mesh at the end has to carry both the shape and the clusters.
TEST_F(ColladaTest, ASkinOverAMorphGivesTheMorphedMeshItsClusters) {
  SkinParts lSkin;
  ASSERT_TRUE(ReadText(RigDocument(Morph("RELATIVE") + lSkin.Controller("sk", "#mo"),
                                std::string(kJointNodes) + "<node id='body'><instance_controller url='#sk'/></node>")));
  KFbxNode* lBody = mScene->FindNodeByName("body");
  ASSERT_NE(lBody->GetMesh(), nullptr);
  EXPECT_EQ(lBody->GetMesh()->GetShapeCount(), 1);
  KFbxSkin* lSkinOfBody = SkinOf(lBody);
  ASSERT_NE(lSkinOfBody, nullptr);
  EXPECT_EQ(lSkinOfBody->GetClusterCount(), 2);
  EXPECT_EQ(lSkinOfBody->GetCluster(0)->GetLink(), mScene->FindNodeByName("j1"));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Checks a whole document through the text that SceneDump gives for the scene, then what is tested
// on the objects themselves: the bind pose and an animated camera.
TEST_F(ColladaTest, RigFixtureReadsCamerasLightsControllersAndAnimations) {
  ASSERT_TRUE(ReadFile(DataPath("rig.dae")));
  const std::string lDump = SceneDump(*mScene);
  // Each entry is searched for anywhere in the dump, so their order does not matter. A closing
  // line break pins the end of a line; "node j1 " leaves the rest of its line open.
  for (const char* lLine : {
           "node j1 ",
           "  skeleton 2\n",
           "   shape g weight 50\n",
           "   skin [j1 2] [j2 2]\n",
           "  keys RZ 2\n",
           "  camera projection 0 aperture 1 fov 45\n",
           "  light type 2 intensity 100 cone 40\n",
           "take Take 001 0 46186158000\n",
       }) {
    EXPECT_NE(lDump.find(lLine), std::string::npos) << lLine << "\n" << lDump;
  }
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  EXPECT_GE(mScene->GetPose(0)->Find(mScene->FindNodeByName("body")), 0);
  // The camera's field of view is animated on the node instancing it.
  KFbxNode* lCamera = mScene->FindNodeByName("cam");
  // The take has to be made current first, since the next line asks the node for its current take
  // node.
  ASSERT_TRUE(lCamera->SetCurrentTakeNode("Take 001"));
  KFCurve* lFieldOfView = lCamera->GetCurrentTakeNode()->GetFieldOfView();
  ASSERT_NE(lFieldOfView, nullptr);
  EXPECT_EQ(lFieldOfView->KeyGetCount(), 2);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
