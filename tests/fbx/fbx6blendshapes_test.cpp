// Blend shape channels through FBX 6 files: a mesh with two targets, each
// with a weight and one animated, is written as real FBX 6.1 files hold it
// (the channel's property with its weight, animated, beside its curve in
// the takes) and read back with the same weights and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx6BlendShapes : public WriterFbx5Test {
 protected:
  // "face": a quad with targets "TopH" (weight 25, keyed 0 -> 100 in take
  // "morph") and "TopL" (weight 75).
  KFbxMesh* BuildScene() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i % 2, i / 2, 0.0, 1.0);
    lMesh->BeginPolygon();
    for (int i : {0, 1, 3, 2}) lMesh->AddPolygon(i);
    KFbxNode* lFace = AddNode("face", lMesh);
    for (const char* lName : {"TopH", "TopL"}) {
      KFbxShape* lShape = KFbxShape::Create(mManager, "");
      lShape->InitControlPoints(4);
      for (int i = 0; i < 4; ++i) {
        lShape->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
        if (i >= 2) lShape->GetControlPoints()[i][2] = lName[3] == 'H' ? 1.0 : -1.0;
      }
      EXPECT_GE(lMesh->AddShape(lShape, lName), 0);
    }
    KFbxTakeNode* lDefault = lFace->GetDefaultTakeNode();
    lMesh->GetShapeChannel(lDefault, 0)->SetValue(25.0f);
    lMesh->GetShapeChannel(lDefault, 1)->SetValue(75.0f);
    EXPECT_NE(lFace->AddTakeNode("morph"), nullptr);
    KFCurve* lMorph = lMesh->GetShapeChannel(lFace->GetTakeNode(1), 0);
    EXPECT_NE(lMorph, nullptr);
    if (lMorph) {
      lMorph->KeyAppendFast(Seconds(0.0), 0.0f);
      lMorph->KeyAppendFast(Seconds(1.0), 100.0f);
    }
    KFbxTakeInfo lInfo;
    lInfo.mName = "morph";
    mScene->SetTakeInfo(lInfo);
    return lMesh;
  }
};

TEST_F(Fbx6BlendShapes, ChannelsHoldTheirWeightsAndCurves) {
  BuildScene();
  for (int lFormat : {0, 1}) {
    SCOPED_TRACE(lFormat == 0 ? "binary" : "ascii");
    const std::string lName = "shapes" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));

    // Walked by hand: the model's property of each channel, its weight and
    // its flags, and the take's channel of the same name.
    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lObjects = One(lMain, "Objects");
    ASSERT_NE(lObjects, nullptr);
    const TField* lModel = nullptr;
    for (const TField* lField : All(lObjects->mBlock, "Model")) {
      if (ValueOf(lField) == "Model::face") lModel = lField;
    }
    ASSERT_NE(lModel, nullptr);
    const TField* lProperties = One(lModel->mBlock, "Properties60");
    ASSERT_NE(lProperties, nullptr);
    const struct {
      const char* mName;
      const char* mWeight;
    } kChannels[] = {{"TopH", "25"}, {"TopL", "75"}};
    for (const auto& lChannel : kChannels) {
      SCOPED_TRACE(lChannel.mName);
      const TField* lProperty = nullptr;
      for (const TField* lField : All(lProperties->mBlock, "Property")) {
        if (!lField->mValues.empty() && TextOf(lField->mValues[0]) == lChannel.mName) {
          lProperty = lField;
        }
      }
      ASSERT_NE(lProperty, nullptr);
      ASSERT_EQ(lProperty->mValues.size(), 4u);
      EXPECT_EQ(TextOf(lProperty->mValues[2]), "A+");
      EXPECT_EQ(TextOf(lProperty->mValues[3]), lChannel.mWeight);
    }
    const TField* lTakes = One(lMain, "Takes");
    ASSERT_NE(lTakes, nullptr);
    const TField* lTake = One(lTakes->mBlock, "Take");
    ASSERT_NE(lTake, nullptr);
    const TField* lTakeModel = nullptr;
    for (const TField* lField : All(lTake->mBlock, "Model")) {
      if (ValueOf(lField) == "Model::face") lTakeModel = lField;
    }
    ASSERT_NE(lTakeModel, nullptr);
    const TField* lCurve = nullptr;
    for (const TField* lField : All(lTakeModel->mBlock, "Channel")) {
      if (ValueOf(lField) == "TopH") lCurve = lField;
    }
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(ValueOf(One(lCurve->mBlock, "KeyCount")), "2");

    // Read back: the weights and the keys.
    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxNode* lFace = Find(mRead->GetRootNode(), "face");
    ASSERT_NE(lFace, nullptr);
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lFace->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 2);
    EXPECT_DOUBLE_EQ(lMesh->GetShapeChannelDefaultValue(0), 25.0);
    EXPECT_DOUBLE_EQ(lMesh->GetShapeChannelDefaultValue(1), 75.0);
    EXPECT_DOUBLE_EQ(lMesh->FindProperty("TopH").GetDouble(), 25.0);
    ASSERT_TRUE(lFace->SetCurrentTakeNode("morph"));
    KFCurve* lRead = lMesh->GetShapeChannel(lFace->GetCurrentTakeNode(), 0);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(lRead->KeyGetValue(1), 100.0f);
    lFace->SetCurrentTakeNode(0);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
