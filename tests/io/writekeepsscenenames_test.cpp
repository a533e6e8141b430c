// A write reads the caller's scene and never changes it, not even for a
// moment: the names a format gives the objects (unique names, the root node
// as "Scene", 3DS's short names, Collada's ids) and the takes it walks are
// the write's own. Checked at each progress report of the FBX writers, and
// by another thread reading the scene while every writer writes it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

// What a write must leave as it is: each object's name and name space, the
// scene's current take and each take-node container's current take.
struct SceneState {
  std::vector<KFbxObject*> mObjects;
  std::vector<std::string> mNames;
  std::vector<std::string> mNameSpaces;
  std::string mCurrentTake;
  std::vector<KFbxTakeNodeContainer*> mContainers;
  std::vector<int> mCurrentTakes;

  static SceneState Of(KFbxScene& pScene) {
    SceneState lState;
    lState.mObjects.push_back(pScene.GetRootNode());
    for (int i = 0; i < pScene.GetSrcObjectCount(); ++i) {
      if (auto* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i))) {
        lState.mObjects.push_back(lObject);
      }
    }
    for (KFbxObject* lObject : lState.mObjects) {
      lState.mNames.push_back(lObject->GetName());
      lState.mNameSpaces.push_back(lObject->GetNameSpace());
    }
    lState.mCurrentTake = pScene.GetCurrentTakeName();
    for (int i = 0; i < pScene.GetTakeNodeContainerCount(); ++i) {
      KFbxTakeNodeContainer* lContainer = pScene.GetTakeNodeContainer(i);
      lState.mContainers.push_back(lContainer);
      lState.mCurrentTakes.push_back(lContainer ? lContainer->GetCurrentTakeNodeIndex() : -1);
    }
    return lState;
  }

  // The first difference between the scene now and this state, read only
  // from the objects recorded; empty when none.
  std::string Difference(KFbxScene& pScene) const {
    for (size_t i = 0; i < mObjects.size(); ++i) {
      if (mNames[i] != mObjects[i]->GetName()) {
        return "\"" + mNames[i] + "\" named \"" + mObjects[i]->GetName() + "\"";
      }
      if (mNameSpaces[i] != mObjects[i]->GetNameSpace()) {
        return "\"" + mNames[i] + "\" in name space \"" + mObjects[i]->GetNameSpace() + "\"";
      }
    }
    if (mCurrentTake != pScene.GetCurrentTakeName()) {
      return std::string("current take \"") + pScene.GetCurrentTakeName() + "\"";
    }
    for (size_t i = 0; i < mContainers.size(); ++i) {
      if (mContainers[i] && mContainers[i]->GetCurrentTakeNodeIndex() != mCurrentTakes[i]) {
        return "a container's current take " +
               std::to_string(mContainers[i]->GetCurrentTakeNodeIndex());
      }
    }
    return std::string();
  }
};

// An exporter that compares the scene with its state at each progress
// report of the writer (made with new, gone with Destroy).
class CheckingExporter : public KFbxExporter {
 public:
  CheckingExporter(KZevUdeManager* pManager, KFbxScene& pScene)
      : KFbxExporter(pManager, ""), mScene(pScene), mState(SceneState::Of(pScene)) {
    CreateKObject();
  }
  void ReportProgress(int, const char*, const char*, float) override {
    ++mReports;
    if (mFirstDifference.empty()) mFirstDifference = mState.Difference(mScene);
  }
  KFbxScene& mScene;
  const SceneState mState;
  int mReports = 0;
  std::string mFirstDifference;
};

class WriteKeepsSceneNames : public test::FolderTest {
 protected:
  WriteKeepsSceneNames() : FolderTest("write_keeps_names_") {}

  // A node under the root with a one-triangle mesh named pMeshName.
  KFbxNode* AddMeshNode(const char* pName, const char* pMeshName) {
    static const double kCorners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, pMeshName);
    lMesh->InitControlPoints(3);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) {
      lMesh->GetControlPoints()[i] = KgeTVector(kCorners[i][0], kCorners[i][1], kCorners[i][2], 1);
      lMesh->AddPolygon(i);
    }
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(lMesh);
    mScene->GetRootNode()->AddChild(lNode);
    return lNode;
  }

  // Names every writer changes for its file: two nodes named alike, a node
  // named as the FBX root is written, names too long for 3DS, a name with a
  // name-space separator, a digit first and a blank, unnamed meshes, two
  // materials named alike; and two takes without spans (computed for the
  // file), none of them current on the nodes.
  void SetUp() override {
    FolderTest::SetUp();
    mScene = KFbxScene::Create(mManager, "");
    KFbxNode* lWalker = AddMeshNode("Box", "");
    AddMeshNode("Box", "");
    AddMeshNode("Scene", "");
    AddMeshNode("AVeryLongNodeNameForThreeDs", "mesh");
    KFbxNode* lSpaced = AddMeshNode("ns:9 spaced", "mesh");
    for (KFbxNode* lNode : {lWalker, lSpaced}) {
      KFbxSurfaceMaterial* lMaterial =
          KFbxSurfaceLambert::Create(mManager, "AVeryLongMaterialName");
      static_cast<KFbxMesh*>(lNode->GetNodeAttribute())->AddMaterial(lMaterial);
      mScene->ConnectSrcObject(lMaterial);
    }
    for (const char* lTake : {"Walk", "Run"}) {
      ASSERT_NE(lWalker->AddTakeNode(lTake), nullptr);
      ASSERT_TRUE(lWalker->SetCurrentTakeNode(lTake));
      KFCurve* lCurve = lWalker->GetCurrentTakeNode()->GetTransformTranslationX();
      ASSERT_NE(lCurve, nullptr);
      for (int k = 0; k < 3; ++k) {
        KFCurveKey lKey;
        lKey.Set(KTime(k * KTIME_TICKS_PER_SECOND), static_cast<float>(k));
        lCurve->KeyAdd(KTime(k * KTIME_TICKS_PER_SECOND), lKey);
      }
    }
    // The scene's current take is the default one; the walker's own is
    // "Walk", which no write may select away.
    ASSERT_TRUE(mScene->SetCurrentTake("Default"));
    ASSERT_TRUE(lWalker->SetCurrentTakeNode("Walk"));
  }

  KFbxScene* mScene = nullptr;
};

struct WrittenFormat {
  const char* mName;
  int mFormat;
  const char* mFile;
};

const WrittenFormat kFormats[] = {
    {"FBX 6 binary", eFbxWriterFbx6Binary, "scene6.fbx"},
    {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "scene6a.fbx"},
    {"FBX 5 binary", eFbxWriterFbx5Binary, "scene5.fbx"},
    {"FBX 5 ASCII", eFbxWriterFbx5Ascii, "scene5a.fbx"},
    {"Collada", eFbxWriterCollada, "scene.dae"},
    {"3DS", eFbxWriter3ds, "scene.3ds"},
    {"OBJ", eFbxWriterObj, "scene.obj"},
    {"DXF", eFbxWriterDxf, "scene.dxf"},
};

std::string FileText(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lText;
  lText << lFile.rdbuf();
  return lText.str();
}

// The FBX writers report their progress between the sections and after
// each take block: at every report each name, name space and current take
// is the caller's, and the file still holds the names given for it.
TEST_F(WriteKeepsSceneNames, AtEveryProgressReportOfTheFbxWriters) {
  for (const WrittenFormat& lFormat : kFormats) {
    if (lFormat.mFormat > eFbxWriterFbx5Ascii) continue;
    SCOPED_TRACE(lFormat.mName);
    CheckingExporter* lExporter = new CheckingExporter(mManager, *mScene);
    lExporter->SetFileFormat(lFormat.mFormat);
    const std::string lPath = PathOf(lFormat.mFile);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(lExporter->Export(*mScene)) << lExporter->GetLastErrorString();
    EXPECT_GT(lExporter->mReports, 0);
    EXPECT_EQ(lExporter->mFirstDifference, "");
    EXPECT_EQ(lExporter->mState.Difference(*mScene), "");
    lExporter->Destroy();
  }
  // The second "Box" and the node named "Scene" are renamed in the file
  // only; the root node is "Scene" in its connections.
  const std::string lText = FileText(PathOf("scene6a.fbx"));
  EXPECT_NE(lText.find("\"Model::Box_"), std::string::npos);
  EXPECT_NE(lText.find("\"Model::Scene_"), std::string::npos);
  EXPECT_NE(lText.find("\"Model::Scene\""), std::string::npos);
}

// Another thread reads every object's name and name space and the current
// takes over and over while each writer writes the scene: it never sees
// anything but the caller's (a write that renamed the scene for its file and
// put the names back would show it the file's names, or race with it).
TEST_F(WriteKeepsSceneNames, AnotherThreadReadingTheSceneSeesItsOwnNamesThroughoutEveryWrite) {
  const SceneState lState = SceneState::Of(*mScene);
  for (const WrittenFormat& lFormat : kFormats) {
    SCOPED_TRACE(lFormat.mName);
    std::atomic<bool> lDone{false};
    std::atomic<int> lReads{0};
    std::string lSeen;
    std::thread lReader([&]() {
      // At least one whole pass, then as many as the write lasts.
      do {
        const std::string lDifference = lState.Difference(*mScene);
        if (!lDifference.empty() && lSeen.empty()) lSeen = lDifference;
        ++lReads;
      } while (!lDone.load());
    });
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFormat.mFormat);
    const std::string lPath = PathOf(lFormat.mFile);
    const bool lWritten = lExporter->Initialize(lPath.c_str()) && lExporter->Export(*mScene);
    lDone = true;
    lReader.join();
    EXPECT_TRUE(lWritten) << lExporter->GetLastErrorString();
    lExporter->Destroy();
    EXPECT_GT(lReads.load(), 0);
    EXPECT_EQ(lSeen, "");
    EXPECT_EQ(lState.Difference(*mScene), "");
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
