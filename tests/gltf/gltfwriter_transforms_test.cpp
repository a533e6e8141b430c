// The glTF writer's placements: every node's global matrix, at the static
// pose and at every frame of every take, as glTF's rules evaluate the
// written file (node TRS and animation samplers, evaluated here) equals the
// toolkit's own evaluation (GetGlobalMatrixAtTime with the take current)
// turned into glTF's axes and metres, within a relative error of 1e-5.
#include <cmath>
#include <functional>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "gltf_test_util.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// pNode's take pName, made when missing.
KFbxTakeNode* Take(KFbxNode* pNode, const char* pName) {
  if (!pNode->SetCurrentTakeNode(pName)) {
    pNode->AddTakeNode(pName);
    pNode->SetCurrentTakeNode(pName);
  }
  return pNode->GetCurrentTakeNode();
}

// Keys pValues at pSeconds with interpolation pKind.
void Key(KFCurve* pCurve, std::initializer_list<double> pSeconds, std::initializer_list<float> pValues,
         uint32_t pKind = KFCURVE_INTERPOLATION_CUBIC) {
  ASSERT_NE(pCurve, nullptr);
  auto lTime = pSeconds.begin();
  for (float lValue : pValues) {
    const int lIndex = pCurve->KeyAppendFast(Seconds(*lTime++), lValue);
    pCurve->KeySetInterpolation(lIndex, pKind);
    // A stepped key holds its own value up to the next key.
    if (pKind == KFCURVE_INTERPOLATION_CONSTANT) pCurve->KeySetConstantMode(lIndex, KFCURVE_CONSTANT_STANDARD);
  }
}

class GltfPlacementTest : public GltfTest {
 protected:
  KFbxNode* Joint(const char* pName, KFbxNode* pParent, const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pS) {
    KFbxNode* lNode = AddNode(pName, pParent);
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "");
    lSkeleton->SetSkeletonType(pParent ? KFbxSkeleton::eLIMB_NODE : KFbxSkeleton::eROOT);
    lNode->SetNodeAttribute(lSkeleton);
    lNode->SetLclTranslation(pT);
    lNode->SetLclRotation(pR);
    lNode->SetLclScaling(pS);
    return lNode;
  }

  // A rig as files of animation packages hold them: joints off the origin,
  // turned, unevenly scaled (single-precision values), with pre- and
  // post-rotations, rotation and scaling pivots and offsets, rotation
  // orders other than XYZ, the three inherit types, names with blanks and
  // UTF-8, and two takes whose curves are linear, stepped and cubic
  // (a spin of more than a half turn between two keys among them).
  void BuildRig() {
    KFbxNode* lHips = Joint("Hips joint", nullptr, KgeTVector(10.5f, 92.25f, -4.75f, 0), KgeTVector(5, 10, 15, 0),
                            KgeTVector(1, 1.5f, 0.8f, 0));
    lHips->SetRotationActive(true);
    lHips->SetRotationOrder(0, 4);  // Euler ZXY
    lHips->SetPreRotation(0, KgeTVector(0, 0, 90, 0));
    lHips->SetRotationPivot(0, KgeTVector(1, 2, 3, 0));
    lHips->SetScalingPivot(0, KgeTVector(0.5, 0, 0, 0));
    lHips->SetRotationOffset(0, KgeTVector(0.1f, 0, 0, 0));
    lHips->SetScalingOffset(0, KgeTVector(0, 0.2f, 0, 0));
    KFbxNode* lSpine = Joint("Rücken Wirbel", lHips, KgeTVector(0, 12.3f, 0.4f, 0), KgeTVector(0, 0, 20, 0),
                             KgeTVector(2, 1, 1, 0));
    KFbxNode* lArm = Joint("Left arm", lSpine, KgeTVector(7.5f, 1, 0, 0), KgeTVector(30, 40, 50, 0),
                           KgeTVector(1, 0.5f, 1.25f, 0));
    lArm->SetRotationActive(true);
    lArm->SetRotationOrder(0, 2);  // Euler YZX
    lArm->SetPreRotation(0, KgeTVector(10, -20, 30, 0));
    lArm->SetPostRotation(0, KgeTVector(0, 15, 0, 0));
    lArm->SetTransformInheritType(1);
    KFbxNode* lHand = Joint("Hand 手", lArm, KgeTVector(4, 0, 0.25f, 0), KgeTVector(0, 0, -10, 0),
                            KgeTVector(0.9f, 1.1f, 1, 0));
    lHand->SetTransformInheritType(2);
    KFbxNode* lFinger = Joint("Finger", lHand, KgeTVector(1.5f, 0.2f, 0, 0), KgeTVector(0, 25, 0, 0),
                              KgeTVector(1, 1, 1, 0));
    lFinger->SetRotationActive(true);
    lFinger->SetRotationOrder(0, 5);  // Euler ZYX
    KFbxNode* lProp = AddNode("Prop on finger", lFinger);
    lProp->SetNodeAttribute(KFbxNull::Create(mManager, ""));
    lProp->SetLclTranslation(KgeTVector(0, 3, 0, 0));

    // "Walk", 0 to 2 s: the hips move on cubic curves, the spine spins
    // linearly about Z (270 degrees between two keys), the arm turns about
    // two axes, the hand steps its scale, the finger turns about one axis
    // (linear).
    KFbxTakeNode* lTake = Take(lHips, "Walk");
    Key(lTake->GetTransformTranslationX(), {0, 1, 2}, {10.5f, 14, 12});
    Key(lTake->GetTransformTranslationY(), {0, 1, 2}, {92.25f, 95, 92.25f});
    Key(lTake->GetTransformTranslationZ(), {0, 2}, {-4.75f, 10});
    Key(Take(lSpine, "Walk")->GetTransformRotationZ(), {0, 2}, {20, 290}, KFCURVE_INTERPOLATION_LINEAR);
    lTake = Take(lArm, "Walk");
    Key(lTake->GetTransformRotationX(), {0, 0.5, 2}, {30, 60, 10});
    Key(lTake->GetTransformRotationY(), {0, 1.5}, {40, -20});
    lTake = Take(lHand, "Walk");
    Key(lTake->GetTransformScalingX(), {0, 1}, {0.9f, 1.5f}, KFCURVE_INTERPOLATION_CONSTANT);
    Key(lTake->GetTransformScalingY(), {0, 1}, {1.1f, 0.7f}, KFCURVE_INTERPOLATION_CONSTANT);
    Key(Take(lFinger, "Walk")->GetTransformRotationY(), {0, 1, 2}, {25, 60, 0}, KFCURVE_INTERPOLATION_LINEAR);
    KFbxTakeInfo lInfo;
    lInfo.mName = "Walk";
    lInfo.mLocalTimeSpan.Set(Seconds(0.0), Seconds(2.0));
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    // "Wave", without a description: its span is its keys'.
    Key(Take(lArm, "Wave")->GetTransformRotationZ(), {0.5, 1.5}, {50, -40}, KFCURVE_INTERPOLATION_LINEAR);
    for (KFbxNode* lNode : {lHips, lSpine, lArm, lHand, lFinger}) lNode->SetCurrentTakeNode(0);
  }

  // The change of the scene's axes and unit into glTF's, as a matrix.
  Mat4 Conversion() {
    Mat4 lConversion;
    KFbxGlobalSettings* lSettings = mScene->GetGlobalSettings();
    const double lUnit = lSettings ? lSettings->GetSystemUnit().GetScaleFactor() / 100.0 : 0.01;
    // The scenes here are Y up (the default) or Z up.
    int lSign = 0;
    const bool lZUp = lSettings && lSettings->GetAxisSystem().GetUpAxis(lSign) == 3;
    for (int i = 0; i < 16; ++i) lConversion.m[i] = 0.0;
    lConversion.m[15] = 1.0;
    if (lZUp) {
      // (x, y, z) -> (x, z, -y).
      lConversion.m[0] = lUnit;
      lConversion.m[4 * 1 + 2] = -lUnit;
      lConversion.m[4 * 2 + 1] = lUnit;
    } else {
      lConversion.m[0] = lConversion.m[5] = lConversion.m[10] = lUnit;
    }
    return lConversion;
  }

  // Every node of the scene, at the static pose and every frame of every
  // take, placed in pFile as the toolkit places it.
  void ExpectSamePlacements(const std::string& pPath,
                            std::initializer_list<const char*> pTakes = {"Walk", "Wave"}) {
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(pPath)) << lFile.mLoadError;
    const Mat4 lConversion = Conversion();
    std::vector<KFbxNode*> lNodes;
    std::function<void(KFbxNode*)> Collect = [&](KFbxNode* pNode) {
      for (int i = 0; i < pNode->GetChildCount(); ++i) {
        lNodes.push_back(pNode->GetChild(i));
        Collect(pNode->GetChild(i));
      }
    };
    Collect(mScene->GetRootNode());
    int lCompared = 0;
    for (KFbxNode* lNode : lNodes) {
      const int lIndex = lFile.Node(lNode->GetName());
      ASSERT_GE(lIndex, 0) << lNode->GetName();
      const Mat4 lStatic = lConversion * Mat4::FromKge(lNode->GetGlobalMatrixAtTime(KTime()));
      EXPECT_LT(RelativeError(lFile.World(lIndex, -1, 0.0), lStatic), 1e-5) << lNode->GetName();
    }
    for (const char* lTakeName : pTakes) {
      mScene->SetCurrentTake(lTakeName);
      const int lAnimation = lFile.Animation(lTakeName);
      ASSERT_GE(lAnimation, 0) << lTakeName;
      const tinygltf::Value& lOwn = lFile.mModel.animations[static_cast<size_t>(lAnimation)].extras.Get("zevude");
      const double lStart = lOwn.Get("start").GetNumberAsDouble();
      const double lStop = lOwn.Get("stop").GetNumberAsDouble();
      const double lRate = lOwn.Get("frameRate").GetNumberAsDouble();
      EXPECT_GT(lStop, lStart) << lTakeName;
      for (int f = 0; lStart + f / lRate <= lStop + 1e-9; ++f) {
        for (KFbxNode* lNode : lNodes) {
          // The take is current: its nodes are evaluated there.
          const Mat4 lExpected = lConversion * Mat4::FromKge(lNode->GetGlobalMatrixAtTime(Seconds(lStart + f / lRate)));
          const Mat4 lWritten = lFile.World(lFile.Node(lNode->GetName()), lAnimation, f / lRate);
          EXPECT_LT(RelativeError(lWritten, lExpected), 1e-5) << lTakeName << " frame " << f << " " << lNode->GetName();
          ++lCompared;
        }
      }
    }
    mScene->SetCurrentTake("Default");
    EXPECT_GT(lCompared, 30);
  }
};

TEST_F(GltfPlacementTest, EveryNodeAtEveryFrameOfEveryTakeAsTheToolkitPlacesIt) {
  BuildRig();
  for (const char* lName : {"rig.glb", "rig.gltf"}) {
    const std::string lPath = PathFor(lName);
    ASSERT_TRUE(Export(lPath)) << mError;
    ExpectSamePlacements(lPath);
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
    ExpectSceneAsRecorded(lFile, "rig");
  }
}

TEST_F(GltfPlacementTest, ZUpSceneInInchesTurnedAndScaledByOneRoot) {
  BuildRig();
  // Z up, -Y front, right-handed.
  mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem::GetPredefined(1));
  mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale::Inch);
  const std::string lPath = PathFor("zup.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  // One root, the conversion, above every node of the scene.
  ASSERT_EQ(lFile.mModel.scenes.size(), 1u);
  ASSERT_EQ(lFile.mModel.scenes[0].nodes.size(), 1u);
  const tinygltf::Node& lRoot = lFile.mModel.nodes[static_cast<size_t>(lFile.mModel.scenes[0].nodes[0])];
  EXPECT_EQ(lRoot.extras.Get("zevude").Get("role").Get<std::string>(), "axisAndUnitConversion");
  ASSERT_EQ(lRoot.scale.size(), 3u);
  EXPECT_NEAR(lRoot.scale[0], 0.0254, 1e-12);
  ExpectSamePlacements(lPath);
}

// A turned child of an unevenly scaled parent: the toolkit keeps it free
// of shear (inherit type 0), which one T * R * S relative to the parent
// cannot hold; the node becomes two, the first undoing the parent's scale.
TEST_F(GltfPlacementTest, ShearFreeChildOfUnevenParentBecomesTwoNodes) {
  BuildRig();
  const std::string lPath = PathFor("forms.gltf");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  // The spine (type 0) under the hips (scaled 1, 1.5, 0.8, turned).
  EXPECT_GE(lFile.Helper("Rücken Wirbel", "scaleCompensation"), 0);
  // The arm inherits as glTF does (type 1): one node.
  EXPECT_LT(lFile.Helper("Left arm", "scaleCompensation"), 0);
  // No node is written as a matrix: glTF's validator takes none with shear.
  for (const tinygltf::Node& lNode : lFile.mModel.nodes) EXPECT_TRUE(lNode.matrix.empty()) << lNode.name;
}

// Keys written as they are where glTF's interpolation gives what the curves
// give: cubic translation keys as CUBICSPLINE (their slopes per second as
// tangents), a turn about one axis on linear keys as LINEAR quaternions at
// the keys, stepped scaling as STEP; a turn of more than half a turn
// between two keys, which a quaternion's shortest way cannot give, sampled.
TEST_F(GltfPlacementTest, KeysAsTheyAreWhereGltfInterpolatesThemExactly) {
  KFbxNode* lDoor = AddNode("Door left");
  KFbxTakeNode* lTake = Take(lDoor, "Open");
  Key(lTake->GetTransformTranslationX(), {0, 1, 2}, {0, 10.5f, 5});
  Key(lTake->GetTransformTranslationY(), {0, 1, 2}, {0, 2, 0});
  Key(lTake->GetTransformRotationY(), {0, 2}, {0, 90}, KFCURVE_INTERPOLATION_LINEAR);
  Key(lTake->GetTransformScalingX(), {0, 1}, {1, 2}, KFCURVE_INTERPOLATION_CONSTANT);
  KFbxNode* lFan = AddNode("Fan");
  Key(Take(lFan, "Open")->GetTransformRotationZ(), {0, 1}, {0, 300}, KFCURVE_INTERPOLATION_LINEAR);
  lDoor->SetCurrentTakeNode(0);
  lFan->SetCurrentTakeNode(0);
  KFbxTakeInfo lInfo;
  lInfo.mName = "Open";
  lInfo.mLocalTimeSpan.Set(Seconds(0.0), Seconds(2.0));
  ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
  const std::string lPath = PathFor("door.glb");
  ASSERT_TRUE(Export(lPath)) << mError;
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath));
  const int lAnimation = lFile.Animation("Open");
  ASSERT_GE(lAnimation, 0);
  std::map<std::string, std::pair<std::string, size_t>> lSamplers;  // "node path" -> interpolation, keys
  const tinygltf::Animation& a = lFile.mModel.animations[static_cast<size_t>(lAnimation)];
  for (const tinygltf::AnimationChannel& c : a.channels) {
    const tinygltf::AnimationSampler& lSampler = a.samplers[static_cast<size_t>(c.sampler)];
    lSamplers[lFile.mModel.nodes[static_cast<size_t>(c.target_node)].name + " " + c.target_path] = {
        lSampler.interpolation, lFile.mModel.accessors[static_cast<size_t>(lSampler.input)].count};
  }
  EXPECT_EQ(lSamplers["Door left translation"], std::make_pair(std::string("CUBICSPLINE"), size_t(3)));
  EXPECT_EQ(lSamplers["Door left rotation"], std::make_pair(std::string("LINEAR"), size_t(2)));
  EXPECT_EQ(lSamplers["Door left scale"], std::make_pair(std::string("STEP"), size_t(3)));
  EXPECT_EQ(lSamplers["Fan rotation"].first, "LINEAR");
  EXPECT_GT(lSamplers["Fan rotation"].second, 2u) << "a 300 degree turn between two keys is sampled";
  ExpectSamePlacements(lPath, {"Open"});
  // Between the frames too, the door's keys say what its curves say.
  mScene->SetCurrentTake("Open");
  const Mat4 lConversion = Conversion();
  for (double lSecond : {0.01, 0.37, 1.23, 1.99}) {
    const Mat4 lExpected = lConversion * Mat4::FromKge(lDoor->GetGlobalMatrixAtTime(Seconds(lSecond)));
    EXPECT_LT(RelativeError(lFile.World(lFile.Node("Door left"), lAnimation, lSecond), lExpected), 1e-5) << lSecond;
  }
  mScene->SetCurrentTake("Default");
}

// The writer never changes the caller's scene, not even its current takes.
TEST_F(GltfPlacementTest, SceneAndCurrentTakesUnchanged) {
  BuildRig();
  mScene->SetCurrentTake("Walk");
  KFbxNode* lArm = mScene->FindNodeByName("Left arm");
  ASSERT_NE(lArm, nullptr);
  const int lTakeBefore = lArm->GetCurrentTakeNodeIndex();
  const KgeMatrix lBefore = lArm->GetGlobalMatrixAtTime(Seconds(0.7));
  ASSERT_TRUE(Export(PathFor("unchanged.glb"))) << mError;
  EXPECT_EQ(lArm->GetCurrentTakeNodeIndex(), lTakeBefore);
  EXPECT_EQ(std::string(mScene->GetCurrentTakeName()), "Walk");
  const KgeMatrix lAfter = lArm->GetGlobalMatrixAtTime(Seconds(0.7));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lBefore.m[i], lAfter.m[i]);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
