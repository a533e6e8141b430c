// The FBX 5 reader's default-take channels in the form a node's own tree
// holds them: read as values, the tree waits and is made when asked for; the
// scene is the one the full read of the channels gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// What the default take's channels of one model hold.
struct Channels {
  double mValues[10];              // T, R, S (X, Y, Z each), visibility
  double mVisibilityColor[3];      // the plain one is 0.75, 0, 0
  bool mLayerIdOnTranslationX;     // "LayerID" 0 on T/X: the full read only
};

TField Axis(const char* pName, double pValue, const double pColor[3], bool pLayerId) {
  std::vector<TField> lBlock = {Field("Default", {D(pValue)}),
                                Field("Color", {D(pColor[0]), D(pColor[1]), D(pColor[2])})};
  if (pLayerId) lBlock.push_back(Field("LayerID", {I(0)}));
  return Block("Channel", {S(pName)}, std::move(lBlock));
}

std::vector<TField> ChannelFields(const Channels& pChannels) {
  static const double kColors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  static const char* const kVectors[3] = {"T", "R", "S"};
  std::vector<TField> lVectors;
  for (int v = 0; v < 3; ++v) {
    std::vector<TField> lAxes;
    for (int a = 0; a < 3; ++a) {
      lAxes.push_back(Axis(kAxes[a], pChannels.mValues[3 * v + a], kColors[a],
                           v == 0 && a == 0 && pChannels.mLayerIdOnTranslationX));
    }
    lAxes.push_back(Field("LayerType", {I(v + 1)}));
    lVectors.push_back(Block("Channel", {S(kVectors[v])}, std::move(lAxes)));
  }
  return {Block("Channel", {S("Transform")}, std::move(lVectors)),
          Axis("Visibility", pChannels.mValues[9], pChannels.mVisibilityColor, false)};
}

TField ChannelModel(const std::string& pName, std::vector<TField> pBlock) {
  std::vector<TField> lBlock = {Field("Version", {I(194)}), Field("MultiTake", {I(1)})};
  for (TField& lField : pBlock) lBlock.push_back(std::move(lField));
  return Block("Model", {S("Model::" + pName)}, std::move(lBlock));
}

// A user property named pName (a vector, which keeps its name as given).
TField UserProperty(const char* pName) {
  return Block("UserProperty", {},
               {Field("Name", {S(pName)}), Field("Type", {S("Vector")}),
                Field("Value", {D(4.0), D(5.0), D(6.0)})});
}

void ExpectSameTree(const KFCurveNode& pA, const KFCurveNode& pB, const std::string& pPath) {
  SCOPED_TRACE(pPath);
  EXPECT_STREQ(pA.GetName(), pB.GetName());
  EXPECT_EQ(pA.GetLayerType(), pB.GetLayerType());
  EXPECT_EQ(pA.GetLayerID(), pB.GetLayerID());
  ASSERT_EQ(pA.GetKFCurve() != nullptr, pB.GetKFCurve() != nullptr);
  if (const KFCurve* lA = pA.GetKFCurve()) {
    const KFCurve* lB = pB.GetKFCurve();
    EXPECT_EQ(lA->GetValue(), lB->GetValue());
    EXPECT_EQ(lA->KeyGetCount(), lB->KeyGetCount());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lA->GetColor()[i], lB->GetColor()[i]);
  }
  ASSERT_EQ(pA.GetCount(), pB.GetCount());
  for (int i = 0; i < pA.GetCount(); ++i) {
    ExpectSameTree(*pA.Get(i), *pB.Get(i), pPath + "/" + pA.Get(i)->GetName());
  }
}

class Fbx5WaitingTreeChannels : public Fbx5ReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Fbx5WaitingTreeChannels, ReadAsTheFullReadOfTheChannels) {
  // Values a float does not hold exactly come out as the curves keep them.
  const Channels lWaitingTree = {{1.5, -2.25, 0.1, 10.0, 20.0, 30.0, 2.0, 0.5, 1.0, 0.3},
                           {0.75, 0.0, 0.0},
                           false};
  Channels lFull = lWaitingTree;
  lFull.mLayerIdOnTranslationX = true;
  // The plain form up to the visibility's colour: what was looked at before
  // is read again by the full read.
  Channels lOddColour = lWaitingTree;
  lOddColour.mVisibilityColor[1] = 0.5;
  Channels lOddColourFull = lOddColour;
  lOddColourFull.mLayerIdOnTranslationX = true;

  struct Case {
    const char* mName;
    Channels mChannels;
    Channels mReference;
    std::vector<TField> mMore;  // model fields before the channels
    bool mWaits;                // the default take's tree waits after the read
  } const kCases[] = {
      {"plain", lWaitingTree, lFull, {}, true},
      {"mesh", lWaitingTree, lFull, {Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(1), D(0)}),
                               Field("PolygonVertexIndex", {I(0), I(1), I(-3)})}, true},
      {"odd colour", lOddColour, lOddColourFull, {}, false},
      // A property named like a channel takes its value from it.
      {"property X", lWaitingTree, lFull, {UserProperty("X")}, false},
      {"property visibility", lWaitingTree, lFull, {UserProperty("visibility")}, false},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    std::vector<TField> lA = lCase.mMore, lB = lCase.mMore;
    for (TField& lField : ChannelFields(lCase.mChannels)) lA.push_back(std::move(lField));
    for (TField& lField : ChannelFields(lCase.mReference)) lB.push_back(std::move(lField));
    // Each case in a scene of its own.
    mScene->Clear();
    const std::string lPath = PathOf("channels.fbx");
    WriteFbx5File(lPath, GetParam(), 5000, {ChannelModel("A", std::move(lA)), ChannelModel("B", std::move(lB))});
    ASSERT_TRUE(Import(lPath, nullptr, nullptr)) << mErrorText;
    KFbxNode* lNodeA = Child("A");
    KFbxNode* lNodeB = Child("B");
    ASSERT_NE(lNodeA, nullptr);
    ASSERT_NE(lNodeB, nullptr);
    EXPECT_EQ(lNodeA->GetDefaultTakeNode()->IsTreePending(), lCase.mWaits);
    EXPECT_FALSE(lNodeB->GetDefaultTakeNode()->IsTreePending());

    const fbxDouble3 lTranslation = lNodeA->GetLclTranslation();
    EXPECT_EQ(lTranslation[0], 1.5);
    EXPECT_EQ(lTranslation[2], static_cast<double>(0.1f));
    EXPECT_EQ(lNodeA->GetLclRotation()[1], 20.0);
    EXPECT_EQ(lNodeA->GetLclScaling()[1], 0.5);
    for (const char* lName : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
      SCOPED_TRACE(lName);
      fbxDouble3 lValueA, lValueB;
      ASSERT_TRUE(lNodeA->FindProperty(lName).Get(&lValueA, eFbxDouble3));
      ASSERT_TRUE(lNodeB->FindProperty(lName).Get(&lValueB, eFbxDouble3));
      for (int i = 0; i < 3; ++i) EXPECT_EQ(lValueA[i], lValueB[i]);
    }
    double lVisibilityA = 0.0, lVisibilityB = 1.0;
    ASSERT_TRUE(lNodeA->FindProperty("Visibility").Get(&lVisibilityA, eFbxDouble));
    ASSERT_TRUE(lNodeB->FindProperty("Visibility").Get(&lVisibilityB, eFbxDouble));
    EXPECT_EQ(lVisibilityA, lVisibilityB);
    const bool lUserProperty = !lCase.mMore.empty() && lCase.mMore[0].mName == "UserProperty";
    // (A user property "visibility" is the node's own, made a vector.)
    if (!lUserProperty) {
      EXPECT_EQ(lVisibilityA, static_cast<double>(0.3f));
    }
    if (lUserProperty) {
      const KFbxProperty lUser = lNodeA->FindProperty(lCase.mMore[0].mBlock[0].mValues[0].mText.c_str());
      const KFbxProperty lUserB = lNodeB->FindProperty(lCase.mMore[0].mBlock[0].mValues[0].mText.c_str());
      ASSERT_TRUE(lUser.IsValid());
      fbxDouble3 lUserA, lUserBValue;
      ASSERT_TRUE(lUser.Get(&lUserA, eFbxDouble3));
      ASSERT_TRUE(lUserB.Get(&lUserBValue, eFbxDouble3));
      for (int i = 0; i < 3; ++i) EXPECT_EQ(lUserA[i], lUserBValue[i]);
    }

    // The tree, made now, is the one the full read filled.
    const KFCurveNode* lTreeA = lNodeA->GetDefaultTakeNode()->GetKFCurveNode();
    const KFCurveNode* lTreeB = lNodeB->GetDefaultTakeNode()->GetKFCurveNode();
    ASSERT_NE(lTreeA, nullptr);
    ASSERT_NE(lTreeB, nullptr);
    ExpectSameTree(*lTreeA, *lTreeB, "");
    EXPECT_EQ(lNodeA->GetCurveBindingCount(), lNodeB->GetCurveBindingCount());
    // The made tree still drives the properties.
    lNodeA->GetDefaultTakeNode()->GetKFCurve("Transform", "T", "X")->SetValue(7.0f);
    EXPECT_EQ(lNodeA->GetLclTranslation()[0], 7.0);
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx5WaitingTreeChannels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return std::string(pInfo.param ? "Binary" : "Ascii");
                         });

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
