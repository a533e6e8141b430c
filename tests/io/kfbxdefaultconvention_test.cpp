// The change from a scene's axes and unit to Y up in centimetres: its
// matrix, and the node transform the FBX 5 writer writes it as.
#include <gtest/gtest.h>

#include "core/model/kzevudemanager.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace {

// Checks how a scene's axis system and unit become a KFbxDefaultConvention. Each test sets both on
// the global settings of the fixture's scene, builds the convention from that scene and then
// queries it. Usable settings must turn a sample point into its Y up, centimetre position, both
// through the matrix and through a node given the same rotation and scaling. Unusable settings
// must leave the scene unconverted and yield a message.
class DefaultConventionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mScene = KFbxScene::Create(mManager, "");
  }
  // The scene is made through the manager, and only the manager is destroyed here.
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
};

TEST_F(DefaultConventionTest, AxesAndUnitsMapToYUpCentimetres) {
  struct Case {
    const char* mName;
    KFbxAxisSystem mAxes;
    double mUnit;
    bool mAxisChange;
    // The unit is in centimetres, so 100.0 stands for metres. In "Z up, metres" the point (1, 2,
    // 3) turns to (1, 3, -2), the old z becoming y and the old y becoming -z, and is then scaled
    // to (100, 300, -200).
    bool mUnitChange;
    // Where the scene's (1, 2, 3) goes.
    double mExpected[3];
  };
  const Case kCases[] = {
      {"default", KFbxAxisSystem(2, 2, false), 1.0, false, false, {1, 2, 3}},
      {"metres", KFbxAxisSystem(2, 2, false), 100.0, false, true, {100, 200, 300}},
      {"Z up", KFbxAxisSystem(3, -2, false), 1.0, true, false, {1, 3, -2}},
      {"Z up, metres", KFbxAxisSystem(3, -2, false), 100.0, true, true, {100, 300, -200}},
      {"X up", KFbxAxisSystem(1, 2, false), 1.0, true, false, {-2, 1, 3}},
      {"Y down", KFbxAxisSystem(-2, 2, false), 1.0, true, false, {-1, -2, 3}},
      {"left-handed, millimetres", KFbxAxisSystem(2, 2, true), 0.1, true, true, {-0.1, 0.2, 0.3}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    // All cases share one scene, so both settings are written on each pass, before the convention
    // is built; otherwise a case would inherit the previous one's values.
    mScene->GetGlobalSettings()->SetAxisSystem(lCase.mAxes);
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale(lCase.mUnit));
    const KFbxDefaultConvention lConvention(*mScene);
    EXPECT_EQ(lConvention.IsAxisChange(), lCase.mAxisChange);
    EXPECT_EQ(lConvention.IsUnitChange(), lCase.mUnitChange);
    EXPECT_TRUE(lConvention.IsAxisSystemValid());
    // The three coordinates differ in size, so a swapped axis or a wrong sign shows in the result.
    const KgeTVector lPoint = lConvention.GetMatrix().MultT(KgeTVector(1, 2, 3, 1));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lPoint[c], lCase.mExpected[c], 1e-9) << c;

    // A node given the rotation and scaling has the same matrix (its
    // transform keeps single precision).
    KFbxNode* lNode = KFbxNode::Create(mManager, "axes");
    const KgeTVector& lRotation = lConvention.GetRotation();
    const KgeTVector& lScaling = lConvention.GetScaling();
    // The node has no parent, so its global matrix comes from its own transform alone. The
    // left-handed case mirrors x, which no rotation can do, so the scaling has to carry the sign.
    lNode->SetLclRotation(fbxDouble3(lRotation.x, lRotation.y, lRotation.z));
    lNode->SetLclScaling(fbxDouble3(lScaling.x, lScaling.y, lScaling.z));
    const KgeTVector lByNode = lNode->GetGlobalMatrix().MultT(KgeTVector(1, 2, 3, 1));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lByNode[c], lCase.mExpected[c], 1e-6) << c;
    lNode->Destroy();
  }
}

TEST_F(DefaultConventionTest, BrokenSettingsAreNotConverted) {
  // Two fields on one axis, and a unit that is no length.
  KFbxAxisSystem lBroken(2, 2, false);
  lBroken.SetFields(1, 1, 1, 1, 0, 1);
  mScene->GetGlobalSettings()->SetAxisSystem(lBroken);
  mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale(-5.0));
  const KFbxDefaultConvention lConvention(*mScene);
  EXPECT_FALSE(lConvention.IsAxisSystemValid());
  EXPECT_FALSE(lConvention.IsNeeded());
  // The unit of -5 is not used as a factor: it falls back to 1, which leaves lengths as they are.
  EXPECT_EQ(lConvention.GetUnitFactor(), 1.0);
  KString lMessage;
  lConvention.ReportInvalidAxes(lMessage, "OBJ");
  EXPECT_STREQ(lMessage.Buffer(),
               "The scene's axis system is not valid: OBJ file written without turning the scene "
               "to Y up\n");
}

}  // namespace
}  // namespace zevude_2006_11_1
