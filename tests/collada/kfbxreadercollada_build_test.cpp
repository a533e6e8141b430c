// The visual scene built straight into the caller's scene: each instance of a
// library mesh gets the mesh as the document made it (whichever instance
// takes the library's own), no stray nodes stay behind, and a read that fails
// after the visual scene stood leaves the scene as it was.
#include "collada_test_util.h"

#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The triangle "g" (material symbol SYM), the raised triangle "t", the
// material "rock", the morph "mo" of "g" towards "t" and the morph "om" of
// "t" towards "g", around the visual scene pNodes.
std::string MeshUseDocument(const std::string& pNodes) {
  auto Triangle = [](const std::string& pId, const char* pPoints) {
    return "<geometry id='" + pId + "'><mesh><source id='" + pId + "p'><float_array>" + pPoints +
           "</float_array><technique_common><accessor count='3' stride='3'/></technique_common></source>"
           "<vertices id='" + pId + "v'><input semantic='POSITION' source='#" + pId + "p'/></vertices>"
           "<triangles material='SYM'><input semantic='VERTEX' source='#" + pId + "v'/><p>0 1 2</p></triangles>"
           "</mesh></geometry>";
  };
  auto Morph = [](const char* pId, const char* pBase, const char* pTarget) {
    return std::string("<controller id='") + pId + "'><morph source='#" + pBase + "' method='RELATIVE'><source id='" +
           pId + "t'><IDREF_array>" + pTarget + "</IDREF_array><technique_common><accessor count='1'/>"
           "</technique_common></source><source id='" + pId + "w'><float_array>0.5</float_array><technique_common>"
           "<accessor count='1'/></technique_common></source><targets><input semantic='MORPH_TARGET' source='#" +
           pId + "t'/><input semantic='MORPH_WEIGHT' source='#" + pId + "w'/></targets></morph></controller>";
  };
  return ColladaTest::Document(
      "<library_effects><effect id='fx'><profile_COMMON><technique><lambert/></technique></profile_COMMON></effect>"
      "</library_effects><library_materials><material id='rock'><instance_effect url='#fx'/></material>"
      "</library_materials><library_geometries>" +
      Triangle("g", "0 0 0 1 0 0 0 1 0") + Triangle("t", "0 0 1 1 0 1 0 1 1") +
      "</library_geometries><library_controllers>" + Morph("mo", "g", "t") + Morph("om", "t", "g") +
      "</library_controllers><library_visual_scenes><visual_scene id='s'>" + pNodes +
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
}

std::string Instance(const char* pNode, const char* pUrl, bool pBound = false) {
  const std::string lKind = pUrl[0] == 'g' || pUrl[0] == 't' ? "instance_geometry" : "instance_controller";
  return std::string("<node id='") + pNode + "'><" + lKind + " url='#" + pUrl + "'>" +
         (pBound ? "<bind_material><technique_common><instance_material symbol='SYM' target='#rock'/>"
                   "</technique_common></bind_material>"
                 : "") +
         "</" + lKind + "></node>";
}

// What one node's mesh should be: its points, the height of its first
// point, its shapes, the height of its first shape's first point and its
// material (the start of its name).
struct ExpectedMesh {
  const char* node;
  int points;
  double height;
  int shapes;
  double shapeHeight;
  const char* material;
};

TEST_F(ColladaTest, EachInstanceOfALibraryMeshGetsTheMeshTheDocumentMade) {
  const struct {
    std::string nodes;
    std::vector<ExpectedMesh> meshes;
  } kCases[] = {
      // The instance binding a material, before and after one that does not.
      {Instance("bound", "g", true) + Instance("plain", "g"),
       {{"bound", 3, 0.0, 0, 0.0, "rock"}, {"plain", 3, 0.0, 0, 0.0, "SYM"}}},
      {Instance("plain", "g") + Instance("bound", "g", true),
       {{"plain", 3, 0.0, 0, 0.0, "SYM"}, {"bound", 3, 0.0, 0, 0.0, "rock"}}},
      // A morph makes its mesh a point per corner and gives it a shape; the
      // mesh read as a morph target after being instanced is still the
      // document's, and so is the base instanced after the morph.
      {Instance("morphed", "mo") + Instance("target", "t", true) + Instance("plain", "g"),
       {{"morphed", 3, 0.0, 1, 1.0, "SYM"}, {"target", 3, 1.0, 0, 0.0, "rock"}, {"plain", 3, 0.0, 0, 0.0, "SYM"}}},
      {Instance("target", "t", true) + Instance("plain", "g", true) + Instance("morphed", "mo") +
           Instance("crossed", "om"),
       {{"target", 3, 1.0, 0, 0.0, "rock"},
        {"plain", 3, 0.0, 0, 0.0, "rock"},
        {"morphed", 3, 0.0, 1, 1.0, "SYM"},
        {"crossed", 3, 1.0, 1, 0.0, "SYM"}}},
  };
  for (const auto& lCase : kCases) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(MeshUseDocument(lCase.nodes)), lScene)) << lCase.nodes;
    std::vector<KFbxMesh*> lMeshes;
    for (const ExpectedMesh& lExpected : lCase.meshes) {
      SCOPED_TRACE(std::string(lCase.nodes) + " " + lExpected.node);
      KFbxNode* lNode = lScene->GetRootNode()->FindChild(lExpected.node, true);
      ASSERT_NE(lNode, nullptr);
      KFbxMesh* lMesh = lNode->GetMesh();
      ASSERT_NE(lMesh, nullptr);
      for (KFbxMesh* lOther : lMeshes) EXPECT_NE(lMesh, lOther);
      lMeshes.push_back(lMesh);
      ASSERT_EQ(lMesh->GetControlPointsCount(), lExpected.points);
      EXPECT_EQ(lMesh->GetControlPoints()[0][2], lExpected.height);
      EXPECT_EQ(lMesh->GetPolygonCount(), 1);
      ASSERT_EQ(lMesh->GetShapeCount(), lExpected.shapes);
      if (lExpected.shapes > 0) {
        EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[0][2], lExpected.shapeHeight);
      }
      const KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
      ASSERT_NE(lMaterials, nullptr);
      ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 1);
      // Placeholders of one symbol are renamed apart after the read.
      EXPECT_EQ(std::string(lMaterials->GetDirectArray().GetAt(0)->GetName()).rfind(lExpected.material, 0), 0u);
    }
    lScene->Destroy();
  }
}

// A symbol the instances leave unbound keeps one placeholder material,
// shared by every mesh of the library geometry that keeps it; none is left
// for a symbol every instance binds.
TEST_F(ColladaTest, UnboundInstancesShareTheirSymbolsPlaceholder) {
  for (const bool lAllBound : {false, true}) {
    SCOPED_TRACE(lAllBound ? "all bound" : "two unbound");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    const std::string lNodes = lAllBound ? Instance("a", "g", true) + Instance("b", "g", true)
                                         : Instance("a", "g") + Instance("b", "g", true) + Instance("c", "g");
    ASSERT_TRUE(ReadFile(WriteTemporary(MeshUseDocument(lNodes)), lScene));
    int lPlaceholders = 0;
    for (int m = 0; m < mManager->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId); ++m) {
      const KFbxObject* lMaterial = mManager->GetSrcObject(KFbxSurfaceMaterial::ClassId, m);
      lPlaceholders += std::string(lMaterial->GetName()) == "SYM";
    }
    EXPECT_EQ(lPlaceholders, lAllBound ? 0 : 1);
    auto MaterialOf = [lScene](const char* pNode) {
      return lScene->GetRootNode()->FindChild(pNode, true)->GetMesh()->GetLayer(0)->GetMaterials()->GetDirectArray().GetAt(0);
    };
    if (!lAllBound) {
      EXPECT_EQ(MaterialOf("a"), MaterialOf("c"));
      EXPECT_STREQ(MaterialOf("a")->GetName(), "SYM");
      EXPECT_STREQ(MaterialOf("b")->GetName(), "rock");
    }
    lScene->Destroy();
  }
}

// The scene's nodes: the root and the camera switcher, and every node of
// the root's tree; nothing else.
void ExpectOnlyTreeNodes(KFbxScene& pScene) {
  int lInTree = 0;
  std::vector<KFbxNode*> lPending{pScene.GetRootNode()};
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    ++lInTree;
    for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
  }
  EXPECT_EQ(pScene.GetSrcObjectCount(KFbxNode::ClassId), lInTree + 1);
}

const char kRig[] =
    "<library_geometries><geometry id='g'><mesh><source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles></mesh></geometry>"
    "</library_geometries><library_controllers><controller id='sk'><skin source='#g'>"
    "<source id='sk-j'><Name_array>j1 j2</Name_array><technique_common><accessor count='2'/></technique_common>"
    "</source><source id='sk-m'><float_array>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 -2 0 1 0 0 0 0 1 0 0 0 0 1"
    "</float_array><technique_common><accessor count='2' stride='16'/></technique_common></source>"
    "<source id='sk-w'><float_array>1 0.5</float_array><technique_common><accessor count='2'/></technique_common>"
    "</source><joints><input semantic='JOINT' source='#sk-j'/><input semantic='INV_BIND_MATRIX' source='#sk-m'/>"
    "</joints><vertex_weights count='3'><input semantic='JOINT' source='#sk-j' offset='0'/>"
    "<input semantic='WEIGHT' source='#sk-w' offset='1'/><vcount>1 1 1</vcount><v>0 0 1 1 1 0</v>"
    "</vertex_weights></skin></controller></library_controllers>";

// A skinned node read before its joints: the joints take over the links the
// skin made for them, and those stand-ins do not stay in the scene beside
// the joints (a written file showed them as extra models, and the renaming
// of repeated names could fall on the joints).
TEST_F(ColladaTest, JointsTakeOverTheirLinksWithoutStrayNodes) {
  for (const bool lJointsFirst : {false, true}) {
    SCOPED_TRACE(lJointsFirst ? "joints first" : "skinned node first");
    const std::string lBody = "<node id='body'><instance_controller url='#sk'/></node>";
    const std::string lJoints = "<node id='j1' type='JOINT'><node id='j2' type='JOINT'/></node>";
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadFile(WriteTemporary(Document(std::string(kRig) + "<library_visual_scenes><visual_scene id='s'>" +
                                                 (lJointsFirst ? lJoints + lBody : lBody + lJoints) +
                                                 "</visual_scene></library_visual_scenes>"
                                                 "<scene><instance_visual_scene url='#s'/></scene>")),
                         lScene));
    ExpectOnlyTreeNodes(*lScene);
    KFbxNode* lJoint1 = lScene->GetRootNode()->FindChild("j1", true);
    KFbxNode* lJoint2 = lScene->GetRootNode()->FindChild("j2", true);
    ASSERT_NE(lJoint1, nullptr);
    ASSERT_NE(lJoint2, nullptr);
    KFbxMesh* lMesh = lScene->GetRootNode()->FindChild("body", true)->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN), 1);
    auto* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), lJoint1);
    EXPECT_EQ(lSkin->GetCluster(1)->GetLink(), lJoint2);
    lScene->Destroy();
  }
}

// A library that fails after the visual scene was read: the scene keeps its
// nodes and objects as they were, and the manager what it held.
TEST_F(ColladaTest, AReadFailingAfterTheVisualSceneLeavesTheSceneAsItWas) {
  KFbxNode* lOwn = KFbxNode::Create(mManager, "own");
  ASSERT_TRUE(mScene->GetRootNode()->AddChild(lOwn));
  const int lSources = mScene->GetSrcObjectCount();
  const int lObjects = mManager->GetSrcObjectCount();
  EXPECT_FALSE(ReadText(Document(std::string(kRig) +
                                 "<library_visual_scenes><visual_scene id='s'>"
                                 "<node id='body'><instance_controller url='#sk'/></node>"
                                 "<node id='j1' type='JOINT'><node id='j2' type='JOINT'/></node>"
                                 "</visual_scene></library_visual_scenes>"
                                 "<library_cameras><camera id='c'/></library_cameras>"
                                 "<scene><instance_visual_scene url='#s'/></scene>")));
  EXPECT_TRUE(HasReport("ERROR: Camera node c has no <optics> node."));
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  EXPECT_EQ(mScene->GetRootNode()->GetChild(0), lOwn);
  EXPECT_EQ(mScene->GetSrcObjectCount(), lSources);
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
