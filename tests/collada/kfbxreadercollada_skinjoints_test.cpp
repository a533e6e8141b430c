// Skins whose joints name nodes by sid, as exporters write them: each
// instance's joints resolved under its own skeleton roots, then by id, then
// by name; a joint nothing resolves is reported by name.
#include "collada_test_util.h"

#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

const char kIdentityMatrix[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// A skin of the triangle over the joints "Hip Knee Extra Named Ghost", one
// point each for the first three.
std::string Controller() {
  std::string lMatrices;
  for (int i = 0; i < 5; ++i) lMatrices += std::string(kIdentityMatrix) + " ";
  return "<library_controllers><controller id='sk'><skin source='#g'>"
         "<bind_shape_matrix>" + std::string(kIdentityMatrix) + "</bind_shape_matrix>"
         "<source id='sk-j'><Name_array count='5'>Hip Knee Extra Named Ghost</Name_array>"
         "<technique_common><accessor source='#sk-j' count='5'><param name='JOINT' type='name'/></accessor>"
         "</technique_common></source>"
         "<source id='sk-m'><float_array count='80'>" + lMatrices + "</float_array>"
         "<technique_common><accessor count='5' stride='16'><param type='float4x4'/></accessor>"
         "</technique_common></source>"
         "<source id='sk-w'><float_array count='1'>1</float_array><technique_common><accessor count='1'/>"
         "</technique_common></source>"
         "<joints><input semantic='JOINT' source='#sk-j'/><input semantic='INV_BIND_MATRIX' source='#sk-m'/>"
         "</joints><vertex_weights count='3'><input semantic='JOINT' source='#sk-j' offset='0'/>"
         "<input semantic='WEIGHT' source='#sk-w' offset='1'/><vcount>1 1 1</vcount><v>0 0 1 0 2 0</v>"
         "</vertex_weights></skin></controller></library_controllers>";
}

// A rig as exporters write it: node ids prefixed with the armature's name,
// the joints' names in their sids.
std::string Rig(const std::string& pName) {
  return "<node id='" + pName + "' name='" + pName + "'>"
         "<node id='" + pName + "_Hip' sid='Hip' name='Hip' type='JOINT'>"
         "<node id='" + pName + "_Knee' sid='Knee' name='Knee' type='JOINT'><translate>0 1 0</translate>"
         "</node></node></node>";
}

std::string Body(const std::string& pName, const std::string& pSkeleton) {
  return "<node id='" + pName + "'><instance_controller url='#sk'><skeleton>#" + pSkeleton +
         "</skeleton></instance_controller></node>";
}

std::vector<KFbxNode*> LinksOf(KFbxNode* pNode) {
  std::vector<KFbxNode*> lLinks;
  KFbxMesh* lMesh = pNode ? pNode->GetMesh() : nullptr;
  auto* lSkin = lMesh ? static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN)) : nullptr;
  for (int i = 0; lSkin && i < lSkin->GetClusterCount(); ++i) lLinks.push_back(lSkin->GetCluster(i)->GetLink());
  return lLinks;
}

// Whether pNode hangs from pRoot.
bool InTree(KFbxNode* pNode, KFbxNode* pRoot) {
  while (pNode && pNode != pRoot) pNode = pNode->GetParent();
  return pNode != nullptr;
}

TEST_F(ColladaTest, SkinJointsNamedBySidBindToTheNodesOfTheirOwnRig) {
  // Two rigs with the same sids, one controller instanced on each (the
  // second body before its rig); "Extra" is a node's id, "Named" a node's
  // name, "Ghost" nothing.
  const std::string lScene = "<library_visual_scenes><visual_scene id='vs'>" + Rig("RigA") +
                             Body("BodyA", "RigA") + Body("BodyB", "RigB") + Rig("RigB") +
                             "<node id='Extra'/><node id='n5' name='Named'/>"
                             "</visual_scene></library_visual_scenes>";
  ASSERT_TRUE(ReadText(Document(TriangleGeometry("<triangles count='1'><input semantic='VERTEX' source='#v' "
                                                 "offset='0'/><p>0 1 2</p></triangles>") +
                                Controller() + lScene + "<scene><instance_visual_scene url='#vs'/></scene>")));
  KFbxNode* lRoot = mScene->GetRootNode();
  KFbxNode* lExtra = mScene->FindNodeByName("Extra");
  KFbxNode* lNamed = mScene->FindNodeByName("Named");
  ASSERT_TRUE(lExtra && lNamed);
  struct Case {
    const char* body;
    const char* rig;
  };
  for (const Case& lCase : {Case{"BodyA", "RigA"}, Case{"BodyB", "RigB"}}) {
    SCOPED_TRACE(lCase.body);
    std::vector<KFbxNode*> lLinks = LinksOf(mScene->FindNodeByName(lCase.body));
    ASSERT_EQ(lLinks.size(), 5u);
    // The joints of each rig, both named "Hip" and "Knee" in the document.
    KFbxNode* lRig = mScene->FindNodeByName(lCase.rig);
    ASSERT_TRUE(lRig && lRig->GetChildCount() == 1 && lRig->GetChild(0)->GetChildCount() == 1);
    EXPECT_EQ(lLinks[0], lRig->GetChild(0));
    EXPECT_EQ(lLinks[1], lRig->GetChild(0)->GetChild(0));
    EXPECT_EQ(lLinks[2], lExtra);
    EXPECT_EQ(lLinks[3], lNamed);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(InTree(lLinks[i], lRoot)) << i;
    // The bind pose holds the joints it binds, not stand-ins.
    KFbxPose* lPose = nullptr;
    for (int p = 0; p < mScene->GetPoseCount(); ++p) {
      KFbxPose* lCandidate = mScene->GetPose(p);
      if (lCandidate->Find(mScene->FindNodeByName(lCase.body)) >= 0) lPose = lCandidate;
    }
    ASSERT_NE(lPose, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_GE(lPose->Find(lLinks[i]), 0) << i;
  }
  EXPECT_EQ(CountReports("Warning: joint Ghost of controller sk names no node of the scene: its cluster is "
                         "linked to a node outside the scene"),
            2);
}

TEST_F(ColladaTest, SkinJointsWithoutSkeletonRootsAreFoundInTheVisualScene) {
  const std::string lScene = "<library_visual_scenes><visual_scene id='vs'>" + Rig("Armature") +
                             "<node id='Body'><instance_controller url='#sk'/></node>"
                             "<node id='Extra'/><node id='n5' name='Named'/><node id='Ghost' sid='x'/>"
                             "</visual_scene></library_visual_scenes>";
  ASSERT_TRUE(ReadText(Document(TriangleGeometry("<triangles count='1'><input semantic='VERTEX' source='#v' "
                                                 "offset='0'/><p>0 1 2</p></triangles>") +
                                Controller() + lScene + "<scene><instance_visual_scene url='#vs'/></scene>")));
  std::vector<KFbxNode*> lLinks = LinksOf(mScene->FindNodeByName("Body"));
  ASSERT_EQ(lLinks.size(), 5u);
  EXPECT_EQ(lLinks[0], mScene->FindNodeByName("Hip"));
  EXPECT_EQ(lLinks[1], mScene->FindNodeByName("Knee"));
  EXPECT_EQ(lLinks[4], mScene->FindNodeByName("Ghost"));
  for (const std::string& lText : mReports->Texts()) EXPECT_EQ(lText.find("joint "), std::string::npos) << lText;
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
