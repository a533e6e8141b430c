// A light of a type the toolkit does not know (read from an FBX 6 file under
// a null): every writer keeps it, as it is where the format holds any type,
// else as the nearest light the format holds, with a line that names it; a
// format without lights says it holds none.
#include <climits>
#include <string>

#include "formats_test_util.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The node named pName in the tree below pNode; null when none.
KFbxNode* FindNode(KFbxNode* pNode, const char* pName) {
  if (!pNode) return nullptr;
  if (std::string(pNode->GetName()) == pName) return pNode;
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    if (KFbxNode* lFound = FindNode(pNode->GetChild(i), pName)) return lFound;
  }
  return nullptr;
}

class UnknownLightTypeTest : public FormatsTest {};

TEST_F(UnknownLightTypeTest, EveryWriterKeepsTheLightAndNamesItsType) {
  const struct {
    const char* mName;
    int mWriter;
    const char* mExtension;
    // The line the writer's message holds (TYPE standing for the type; ""
    // when it says nothing of lights); whether the light reads back, with
    // its own type or as a point light.
    const char* mSaid;
    bool mKeepsType;
    bool mKeepsLight;
  } kWriters[] = {
      {"FBX 6 binary", eFbxWriterFbx6Binary, "fbx", "", true, true},
      {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "fbx", "", true, true},
      {"FBX 5 binary", eFbxWriterFbx5Binary, "fbx", "", true, true},
      {"FBX 5 ASCII", eFbxWriterFbx5Ascii, "fbx", "", true, true},
      {"Collada", eFbxWriterCollada, "dae",
       "Warning: light \"lamp\" has a type the toolkit does not know (TYPE): written as a point light\n",
       false, true},
      {"3DS", eFbxWriter3ds, "3ds",
       "Warning: light \"lamp\" has a type the toolkit does not know (TYPE): written as a point light\n",
       false, true},
      {"OBJ", eFbxWriterObj, "obj", "Warning: 1 light not written: OBJ holds no lights\n", false,
       false},
      {"DXF", eFbxWriterDxf, "dxf", "Warning: 1 light not written: DXF holds no lights\n", false,
       false},
  };
  for (const int lType : {-1, 3, INT_MIN}) {
    SCOPED_TRACE(lType);
    // The light under a null, through an FBX 6 file: the type is read as
    // the file holds it.
    KFbxScene* lSource = KFbxScene::Create(mManager, "");
    KFbxNode* lHolder = KFbxNode::Create(mManager, "holder");
    lHolder->SetNodeAttribute(KFbxNull::Create(mManager, ""));
    lSource->GetRootNode()->AddChild(lHolder);
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetLightType(static_cast<KFbxLight::ELightType>(lType));
    KFbxNode* lLamp = KFbxNode::Create(mManager, "lamp");
    lLamp->SetNodeAttribute(lLight);
    lLamp->SetLclTranslation(KgeTVector(1, 2, 3, 0));
    lHolder->AddChild(lLamp);
    AddMesh("box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}, {}, lSource->GetRootNode());
    KFbxScene* lFixture = mScene;
    mScene = lSource;
    std::string lMessage;
    const std::string lFbx6 = PathOf("light" + std::to_string(lType) + ".fbx");
    ASSERT_TRUE(ExportAs(eFbxWriterFbx6Ascii, lFbx6, lMessage)) << lMessage;
    mScene = ImportFile(lFbx6);
    ASSERT_NE(mScene, nullptr);
    KFbxNode* lRead = FindNode(mScene->GetRootNode(), "lamp");
    ASSERT_NE(lRead, nullptr);
    ASSERT_NE(lRead->GetLight(), nullptr);
    EXPECT_EQ(static_cast<int>(lRead->GetLight()->GetLightType()), lType);

    for (const auto& lWriter : kWriters) {
      SCOPED_TRACE(lWriter.mName);
      const std::string lPath = PathOf("out" + std::to_string(lWriter.mWriter) + "." +
                                       lWriter.mExtension);
      ASSERT_TRUE(ExportAs(lWriter.mWriter, lPath, lMessage)) << lMessage;
      std::string lSaid = lWriter.mSaid;
      const size_t lAt = lSaid.find("TYPE");
      if (lAt != std::string::npos) lSaid.replace(lAt, 4, std::to_string(lType));
      if (lSaid.empty()) {
        EXPECT_EQ(lMessage.find("light"), std::string::npos) << lMessage;
      } else {
        EXPECT_NE(lMessage.find(lSaid), std::string::npos) << lMessage;
      }
      KFbxScene* lBack = ImportFile(lPath);
      ASSERT_NE(lBack, nullptr);
      KFbxNode* lBackLamp = FindNode(lBack->GetRootNode(), "lamp");
      KFbxLight* lBackLight = lBackLamp ? lBackLamp->GetLight() : nullptr;
      if (lWriter.mKeepsLight) {
        ASSERT_NE(lBackLight, nullptr);
        EXPECT_EQ(static_cast<int>(lBackLight->GetLightType()),
                  lWriter.mKeepsType ? lType : static_cast<int>(KFbxLight::ePOINT));
      } else {
        EXPECT_EQ(lBackLight, nullptr);
      }
      lBack->Destroy();
    }
    mScene->Destroy();
    mScene = lFixture;
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
