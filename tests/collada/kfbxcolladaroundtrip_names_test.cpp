// Names through a written document: the "name" attributes keep every
// letter and digit of any script and replace only what an NCName forbids,
// ids stay unique and valid, and the exact names come back from the
// toolkit's own technique.
#include <libxml/tree.h>
#include <libxml/valid.h>

#include "collada/internal/kcolladaelement.h"
#include "collada_writer_test_util.h"
#include "geometry/layers/kfbxlayer.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

TEST(ColladaNameForm, KeepsLettersAndDigitsOfAnyScript) {
  struct Case {
    const char* name;
    const char* form;
  };
  const Case kCases[] = {
      {"Rot & Grün", "Rot___Grün"},
      {"Öl Kanne", "Öl_Kanne"},
      {"Material #27", "Material__27"},
      {"Лампа-2.b", "Лампа-2.b"},
      {"木の箱", "木の箱"},
      {"ns:Box", "ns_Box"},
      {"27 Dinge", "_27_Dinge"},
      {"-x", "_-x"},
      {" lead", "_lead"},
      {"a\xC3(b", "a__b"},
      {"€uro × 3", "_uro___3"},
      {"", "_"},
  };
  for (const Case& lCase : kCases) {
    const std::string lForm = ColladaNameForm(lCase.name);
    EXPECT_EQ(lForm, lCase.form) << lCase.name;
    EXPECT_EQ(xmlValidateNCName(reinterpret_cast<const xmlChar*>(lForm.c_str()), 0), 0) << lForm;
  }
}

class ColladaNamesTest : public ColladaWriterTest {
 protected:
  // A material of pName on pMesh's polygons.
  KFbxSurfaceMaterial* AddMaterial(KFbxNode* pNode, KFbxMesh* pMesh, const char* pName) {
    return SetMaterial(pNode, pMesh, KFbxSurfaceLambert::Create(mManager, pName));
  }
};

TEST_F(ColladaNamesTest, ExactNamesOfNodesAndMaterialsComeBack) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Öl Kanne", &lNode);
  AddMaterial(lNode, lMesh, "Material #27");
  AddNode("Rot & Grün", lNode);
  AddNode("Rot & Grün");
  AddNode("Plain");
  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  EXPECT_TRUE(Contains(lText, "name=\"Öl_Kanne\""));
  EXPECT_TRUE(Contains(lText, "name=\"Material__27\""));
  EXPECT_TRUE(Contains(lText, "name=\"Rot___Grün\""));
  EXPECT_TRUE(Contains(lText, "<technique profile=\"FBX\">\n            <name>Rot &amp; Grün</name>") ||
              Contains(lText, "<name>Rot &amp; Grün</name>"));
  EXPECT_TRUE(Contains(lText, "<name>Material #27</name>"));
  // A name its id spells needs no extra.
  EXPECT_FALSE(Contains(lText, "<name>Plain</name>"));
  // Every id is an NCName and unique.
  xmlDoc* lDocument = xmlReadFile(mPath.c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(lDocument, nullptr);
  std::set<std::string> lIds;
  std::vector<xmlNode*> lPending{xmlDocGetRootElement(lDocument)};
  while (!lPending.empty()) {
    xmlNode* lElement = lPending.back();
    lPending.pop_back();
    if (xmlChar* lId = xmlGetProp(lElement, reinterpret_cast<const xmlChar*>("id"))) {
      EXPECT_EQ(xmlValidateNCName(lId, 0), 0) << lId;
      EXPECT_TRUE(lIds.insert(reinterpret_cast<const char*>(lId)).second) << lId;
      xmlFree(lId);
    }
    for (xmlNode* lChild = lElement->children; lChild; lChild = lChild->next) {
      if (lChild->type == XML_ELEMENT_NODE) lPending.push_back(lChild);
    }
  }
  xmlFreeDoc(lDocument);

  KFbxScene* lBack = ReadBack();
  KFbxNode* lBackMesh = lBack->FindNodeByName("Öl Kanne");
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetChildCount(), 1);
  EXPECT_STREQ(lBackMesh->GetChild(0)->GetName(), "Rot & Grün");
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 3);
  EXPECT_STREQ(lBack->GetRootNode()->GetChild(1)->GetName(), "Rot & Grün");
  EXPECT_STREQ(lBack->GetRootNode()->GetChild(2)->GetName(), "Plain");
  KFbxMesh* lBackMeshAttribute = lBackMesh->GetMesh();
  ASSERT_NE(lBackMeshAttribute, nullptr);
  KFbxLayerElementMaterial* lMaterials = lBackMeshAttribute->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(0)->GetName(), "Material #27");
  // Our own technique is read, not reported as an unknown extra.
  for (const std::string& lText : mReports->Texts()) {
    EXPECT_NE(lText.rfind("Warning: Extra node is not supported", 0), 0u) << lText;
  }
}

// Nodes named like the views other programs add to every scene ("front",
// "persp" ...), which a reader skips by their ids, are written under other
// ids and come back, with their names, meshes and children.
TEST_F(ColladaNamesTest, NodesNamedLikeDefaultViewsComeBack) {
  KFbxNode* lFront = nullptr;
  AddMesh("front", &lFront);
  AddNode("persp", lFront);
  AddNode("top");
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  for (const char* lView : {"front", "persp", "top"}) {
    EXPECT_FALSE(Contains(lText, std::string("<node id=\"") + lView + "\"")) << lView;
    EXPECT_TRUE(Contains(lText, std::string("<name>") + lView + "</name>")) << lView;
  }
  KFbxScene* lBack = ReadBack();
  EXPECT_FALSE(HasReport("Warning: Camera front will not be imported."));
  KFbxNode* lBackFront = lBack->FindNodeByName("front");
  ASSERT_NE(lBackFront, nullptr);
  EXPECT_NE(lBackFront->GetMesh(), nullptr);
  ASSERT_EQ(lBackFront->GetChildCount(), 1);
  EXPECT_STREQ(lBackFront->GetChild(0)->GetName(), "persp");
  EXPECT_NE(lBack->FindNodeByName("top"), nullptr);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
