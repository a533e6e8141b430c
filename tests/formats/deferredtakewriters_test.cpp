// Every writer writes the same file for a scene whose nodes' default takes
// still wait for their curve nodes as for the same scene with the takes made
// at once: the writers that store default-take channels (FBX 5), take
// blocks and spans (FBX 6), animations of the current take (Collada, 3DS)
// or only geometry (OBJ, DXF) see the trees they would have seen.
#include <string>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "formats_test_util.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

struct WriterFormat {
  const char* mName;
  const char* mExtension;
  int mFbxKind;  // added to the registry's FBX writer index; -1 for others
};

// The FBX writers write the same fields in binary files (which carry the
// time of writing in several encoded places) as in text files.
const WriterFormat kWriters[] = {
    {"fbx6-ascii", "fbx", 1}, {"fbx5-ascii", "fbx", 4}, {"collada", "dae", -1},
    {"3ds", "3ds", -1},       {"obj", "obj", -1},       {"dxf", "dxf", -1},
};

// A scene of meshes, a camera, a light and a null: values written through
// several paths, one node with a second take and keys.
void BuildScene(KZevUdeManager* pManager, KFbxScene* pScene, bool pTakesAtOnce) {
  auto lNew = [&](const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(pManager, pName);
    if (pTakesAtOnce) lNode->GetDefaultTakeNode()->GetKFCurveNode();
    return lNode;
  };
  KFbxNode* lRoot = pScene->GetRootNode();
  KFbxNode* lParent = nullptr;
  for (int i = 0; i < 3; ++i) {
    KFbxMesh* lMesh = KFbxMesh::Create(pManager, ("mesh" + std::to_string(i)).c_str());
    lMesh->InitControlPoints(4);
    for (int p = 0; p < 4; ++p) {
      lMesh->SetControlPointAt(KgeTVector(p & 1, p >> 1, 0.1 * i, 1), KgeTVector(0, 0, 1, 0), p);
    }
    lMesh->BeginPolygon(-1);
    for (int p : {0, 1, 3, 2}) lMesh->AddPolygon(p);
    KFbxNode* lNode = lNew(("part" + std::to_string(i)).c_str());
    lNode->SetNodeAttribute(lMesh);
    lNode->SetLclTranslation(fbxDouble3(0.1 * i, -1.3, 2.7));
    const fbxDouble3 lRotation(10.0 / (i + 1), 0.3, -7);
    lNode->FindProperty("Lcl Rotation").Set(&lRotation, eFbxDouble3);
    lNode->SetLclScaling(fbxDouble3(1, 1.5, 0.25 + i));
    if (i == 1) lNode->SetVisibility(false);
    (lParent ? lParent : lRoot)->AddChild(lNode);
    lParent = lNode;
  }
  KFbxNode* lCameraNode = lNew("camera");
  lCameraNode->SetNodeAttribute(KFbxCamera::Create(pManager, "camera"));
  lCameraNode->SetLclTranslation(fbxDouble3(0, 5, 20));
  lRoot->AddChild(lCameraNode);
  KFbxNode* lLightNode = lNew("light");
  lLightNode->SetNodeAttribute(KFbxLight::Create(pManager, "light"));
  lLightNode->SetLclRotation(fbxDouble3(-45, 0, 0));
  lRoot->AddChild(lLightNode);
  KFbxNode* lMoving = lNew("moving");
  lMoving->SetLclTranslation(fbxDouble3(3, 0, 0));
  lRoot->AddChild(lMoving);
  if (lMoving->AddTakeNode("Walk") && lMoving->SetCurrentTakeNode("Walk")) {
    KFCurve* lCurve = lMoving->GetCurrentTakeNode()->GetTransformTranslationY();
    for (int k = 0; k < 3; ++k) {
      KFCurveKey lKey;
      lKey.Set(KTime(k * KTIME_TICKS_PER_SECOND), static_cast<float>(k * k));
      lCurve->KeyAdd(KTime(k * KTIME_TICKS_PER_SECOND), lKey);
    }
    lMoving->SetCurrentTakeNode("Default");
  }
}

// The file's text without the lines that carry the time of writing.
std::string WithoutDates(const std::string& pText) {
  std::string lOut;
  size_t lAt = 0;
  while (lAt < pText.size()) {
    size_t lEnd = pText.find('\n', lAt);
    if (lEnd == std::string::npos) lEnd = pText.size();
    const std::string lLine = pText.substr(lAt, lEnd - lAt);
    bool lDated = false;
    for (const char* lField : {"<created>", "<modified>", "Year:", "Month:", "Day:", "Hour:",
                               "Minute:", "Second:", "Millisecond:", "CreationTime:"}) {
      if (lLine.find(lField) != std::string::npos) lDated = true;
    }
    if (!lDated) lOut += lLine + "\n";
    lAt = lEnd + 1;
  }
  return lOut;
}

using DeferredTakeWriters = FormatsTest;

TEST_F(DeferredTakeWriters, EveryWriterWritesWhatTheMadeTakesGive) {
  for (const WriterFormat& lFormat : kWriters) {
    SCOPED_TRACE(lFormat.mName);
    std::string lTexts[2];
    for (int lAtOnce = 0; lAtOnce < 2; ++lAtOnce) {
      KZevUdeManager* lManager = CreateKZevUdeManager();
      KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
      BuildScene(lManager, lScene, lAtOnce == 1);
      int lWriter = GetIOPluginRegistry()->FindWriterByExtension(lFormat.mExtension);
      ASSERT_GE(lWriter, 0);
      if (lFormat.mFbxKind > 0) lWriter += lFormat.mFbxKind;
      const std::string lPath = PathOf(std::string(lFormat.mName) + std::to_string(lAtOnce) + "." +
                                       lFormat.mExtension);
      KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
      lExporter->SetFileFormat(lWriter);
      ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
      EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
      lExporter->Destroy();
      lTexts[lAtOnce] = WithoutDates(FileText(lPath));
      lManager->Destroy();
    }
    EXPECT_FALSE(lTexts[0].empty());
    size_t lAt = 0;
    while (lAt < lTexts[0].size() && lAt < lTexts[1].size() && lTexts[0][lAt] == lTexts[1][lAt]) ++lAt;
    EXPECT_TRUE(lTexts[0] == lTexts[1]) << "first difference at byte " << lAt << ": "
                                        << lTexts[0].substr(lAt, 60) << " | "
                                        << lTexts[1].substr(lAt, 60);
  }
}

// Every writer reads the transform a waiting take would hold without making
// its tree: the takes that waited before the write still wait.
TEST_F(DeferredTakeWriters, EveryWriterLeavesWaitingTakesWaiting) {
  for (const WriterFormat& lFormat : kWriters) {
    SCOPED_TRACE(lFormat.mName);
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
    BuildScene(lManager, lScene, false);
    std::vector<KFbxNode*> lWaiting;
    std::vector<KFbxNode*> lToVisit = {lScene->GetRootNode()};
    while (!lToVisit.empty()) {
      KFbxNode* lNode = lToVisit.back();
      lToVisit.pop_back();
      for (int i = 0; i < lNode->GetChildCount(); ++i) lToVisit.push_back(lNode->GetChild(i));
      if (lNode->GetCurrentTakeNode() && lNode->GetCurrentTakeNode()->IsTreePending()) {
        lWaiting.push_back(lNode);
      }
    }
    ASSERT_GE(lWaiting.size(), 3u);
    int lWriter = GetIOPluginRegistry()->FindWriterByExtension(lFormat.mExtension);
    ASSERT_GE(lWriter, 0);
    if (lFormat.mFbxKind > 0) lWriter += lFormat.mFbxKind;
    KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
    lExporter->SetFileFormat(lWriter);
    const std::string lPath = PathOf(std::string("waiting-") + lFormat.mName + "." + lFormat.mExtension);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
    lExporter->Destroy();
    for (KFbxNode* lNode : lWaiting) {
      EXPECT_TRUE(lNode->GetCurrentTakeNode()->IsTreePending()) << lNode->GetName();
    }
    lManager->Destroy();
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
