// The names FBX 5 binary files hold in the forms real FBX 5.8 files do: the
// objects of "Takes" in the object-name form ("Name", 0x00, 0x01, "Class"),
// the producer cameras of "Settings" by their plain names, and the poses
// and pose nodes of "SceneGenericPersistence", a texture's "Texture" and
// "TextureName" as plain text (as the ASCII writer writes them). Files of
// both versions (FBX 5.0 names take models without prefix) read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgematrix.h"
#include "fbx5binaryrecords.h"
#include "fbx5writertesthelpers.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

bool StartsWith(const std::string& pText, const std::string& pStart) {
  return pText.compare(0, pStart.size(), pStart) == 0;
}

bool EndsWith(const std::string& pText, const std::string& pEnd) {
  return pText.size() >= pEnd.size() &&
         pText.compare(pText.size() - pEnd.size(), pEnd.size(), pEnd) == 0;
}

class Fbx5BinaryNames : public WriterFbx5Test {
 protected:
  // "box", a textured mesh animated in take "walk", in a bind pose; the
  // scene's producer cameras come with it.
  void BuildScene() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, i * 2.0, 0, 1);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    KFbxNode* lBox = AddNode("box", lMesh);
    KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "paint");
    mScene->ConnectSrcObject(lMaterial);
    lMesh->AddMaterial(lMaterial);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
    lTexture->SetFileName("/art/wood.png");
    mScene->ConnectSrcObject(lTexture);
    lMesh->AddTexture(lTexture);
    AddWalk(*lBox);
    KFbxPose* lPose = KFbxPose::Create(mManager, "bind");
    lPose->SetIsBindPose(true);
    KgeMatrix lMatrix;
    lMatrix.SetIdentity();
    lPose->Add(lBox, lMatrix);
    mScene->ConnectSrcObject(lPose);
  }
};

TEST_F(Fbx5BinaryNames, TakeModelsInTheObjectNameFormTheRestVerbatim) {
  BuildScene();
  ASSERT_TRUE(Export("names.fbx", kFbx5Binary));
  const Bytes lBytes = ReadFileBytes(PathOf("names.fbx"));
  const BinaryLayout lLayout = ReadBinaryLayout(lBytes);
  ASSERT_TRUE(lLayout.mParsed);
  // Walked by hand: every text of the file by the path of its record.
  std::vector<std::pair<std::string, std::string>> lTexts;
  for (const BinaryRecord& lRecord : lLayout.mRecords) {
    for (const std::string& lText : RecordTexts(lBytes, lRecord)) {
      lTexts.emplace_back(lRecord.mPath, lText);
    }
  }
  const std::string kObjectForm = std::string("\0\1", 2);
  std::vector<std::string> lTakeModels;
  for (const auto& lText : lTexts) {
    if (lText.first == "Takes/Take/Model") lTakeModels.push_back(lText.second);
    if (lText.second.find(kObjectForm) == std::string::npos) continue;
    EXPECT_FALSE(StartsWith(lText.first, "Settings/") ||
                 StartsWith(lText.first, "SceneGenericPersistence/") ||
                 EndsWith(lText.first, "/Texture") || EndsWith(lText.first, "/TextureName"))
        << lText.first;
  }
  // The take's models: the object-name form, never "Model::" as text.
  EXPECT_NE(std::find(lTakeModels.begin(), lTakeModels.end(), "box" + kObjectForm + "Model"),
            lTakeModels.end());
  for (const std::string& lModel : lTakeModels) {
    EXPECT_EQ(lModel.find("::"), std::string::npos) << lModel;
    EXPECT_NE(lModel.find(kObjectForm), std::string::npos) << lModel;
  }
  // The producer cameras of "Settings" by their plain names.
  std::vector<std::string> lCameraNames;
  for (const auto& lText : lTexts) {
    if (lText.first == "Settings/Camera/Name") lCameraNames.push_back(lText.second);
  }
  ASSERT_EQ(lCameraNames.size(), 7u);
  EXPECT_EQ(lCameraNames[0], "Producer Perspective");
  for (const std::string& lName : lCameraNames) {
    EXPECT_EQ(lName.find("::"), std::string::npos) << lName;
  }
  // The other names are in the file as plain text.
  const std::string lText = BytesText(lBytes);
  for (const char* lName : {"Model::box", "Pose::bind", "Texture::wood"}) {
    EXPECT_NE(lText.find(lName), std::string::npos) << lName;
  }

  // The fields hold the names the ASCII file holds.
  ASSERT_TRUE(Export("names.txt.fbx", kFbx5Ascii));
  for (const std::string& lFile : {std::string("names.fbx"), std::string("names.txt.fbx")}) {
    SCOPED_TRACE(lFile);
    const std::vector<TField> lMain = ReadSection(lFile);
    const std::pair<std::vector<std::string>, const char*> kNames[] = {
        {{"Settings", "Camera", "Name"}, "Producer Perspective"},
        {{"Takes", "Take", "Model"}, "Model::box"},
        {{"SceneGenericPersistence", "Pose"}, "Pose::bind"},
        {{"SceneGenericPersistence", "Pose", "PoseNode", "Node"}, "Model::box"}};
    for (const auto& lName : kNames) {
      const std::vector<TField>* lLevel = &lMain;
      const TField* lField = nullptr;
      for (const std::string& lStep : lName.first) {
        lField = lLevel ? One(*lLevel, lStep) : nullptr;
        lLevel = lField ? &lField->mBlock : nullptr;
      }
      EXPECT_EQ(ValueOf(lField), lName.second) << lName.first.back();
    }
    const TField* lBox = ModelOf(lMain, "box");
    const TField* lTexture = lBox ? One(lBox->mBlock, "Texture") : nullptr;
    ASSERT_NE(lTexture, nullptr);
    EXPECT_EQ(ValueOf(lTexture), "Texture::wood");
    EXPECT_EQ(ValueOf(One(lTexture->mBlock, "TextureName")), "Texture::wood");
  }
}

TEST_F(Fbx5BinaryNames, VerbatimNamesReadBack) {
  BuildScene();
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "names" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxNode* lBox = Find(mRead->GetRootNode(), "box");
    ASSERT_NE(lBox, nullptr);
    // The take's curve found its model.
    ASSERT_TRUE(lBox->SetCurrentTakeNode("walk"));
    KFCurve* lCurve = lBox->GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->KeyGetCount(), 2);
    // The pose found its node.
    ASSERT_EQ(mRead->GetPoseCount(), 1);
    KFbxPose* lPose = mRead->GetPose(0);
    EXPECT_STREQ(lPose->GetName(), "bind");
    ASSERT_EQ(lPose->GetCount(), 1);
    EXPECT_EQ(lPose->GetNode(0), lBox);
    // The texture has its name.
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lBox->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetTextureCount(0), 1);
    EXPECT_STREQ(lMesh->GetTexture(0, 0)->GetName(), "wood");
    // The producer camera's settings came back to it.
    EXPECT_NE(mRead->GetGlobalCameraSettings().GetNodeProducerPerspective(), nullptr);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
