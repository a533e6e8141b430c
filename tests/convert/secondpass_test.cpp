// Our own output converted again: each fixture is converted to FBX 6 ASCII,
// FBX 5 ASCII and Collada, then that output is converted again to the same
// format. A file our reader reads back gives the same scene, so the second
// file equals the first, time stamps aside; written Collada documents are
// valid against the schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../collada/collada_schema_util.h"
#include "converthelpers.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace convert_test {
namespace {

// One output format of the converter.
struct Output {
  const char* mLabel;
  const char* mExtension;
  std::vector<std::string> mOptions;
};

const Output kOutputs[] = {
    {"Fbx6Ascii", "fbx", {"--ascii"}},
    {"Fbx5Ascii", "fbx", {"--fbx-version", "5", "--ascii"}},
    {"Collada", "dae", {}},
};

// The fixtures of tests/data, each holding some of the constructs a second
// pass once changed.
const char* const kFixtures[] = {
    "collada/skin_over_morph.dae",  // a skin over a morph: shared points, weights
    "collada/rig.dae",              // a morph and a skin without normals, animation, camera, light
    "collada/morph_shared.dae",     // a morphed pyramid, a textured material, a multi-line comment
    "formats/small.dxf",            // a mesh without normals
    "formats/small.obj",            // a textured surface, meshes without textures, a group node
    "fbx/fbx5_objects.fbx",         // a video no texture uses, a Phong material
    "fbx/fbx5_object_layers.fbx",   // texture assignments that name no texture
    "3ds/scene.3ds",                // cameras aimed at markers, two texture layers sharing their textures
    "fbx/fbx5_scene.fbx",           // a Lambert material, media, markers, lights, an image no effect uses
    "fbx/step_next_keys.fbx",       // keys held to the next key's value, before cubic and linear keys
};

// The other fixtures of tests/data our readers read as scenes, whose FBX
// outputs are compared.
const char* const kFbxSweepFixtures[] = {
    "fbx/fbx5_textures.fbx",  // textures of one name but their digits, by polygon and all same, a
                              // NURB's UVs and layer of no mapping, ids past the model's list
    "fbx/fbx58_take_defaults.fbx",
    "fbx/fbx58_take_only_transforms.fbx",
    "fbx/small_ascii.fbx",
    "3ds/triangle.3ds",
    "fuzz-regressions/roundtrip-3ds/late-keys-sampled-to-every-frame.3ds",
    "collada/minimal.dae",
    "collada/morph_idref.dae",
    "collada/polylist.dae",
    "collada/primitives.dae",
    "collada/scene.dae",
    "collada/skin_idref.dae",
    "collada/small.dae",
    "collada/textured.dae",
    "collada/zup_centimetre.dae",
    "collada/zup_metre.dae",
};

// Whether pLine holds a time stamp: the lines of a file that tell when it
// was written.
bool IsTimeStamp(const std::string& pLine) {
  for (const char* lMark : {"<created>", "<modified>", "CreationTime", "Creation Time", "TimeStamp",
                            "Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:", "Millisecond:"}) {
    if (pLine.find(lMark) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> LinesWithoutTimeStamps(const std::string& pText) {
  std::vector<std::string> lLines;
  std::istringstream lStream(pText);
  std::string lLine;
  while (std::getline(lStream, lLine)) {
    if (!IsTimeStamp(lLine)) lLines.push_back(lLine);
  }
  return lLines;
}

// Expects pSecond to hold pFirst's lines (time stamps aside); names the
// first line that differs and how many do.
void ExpectSameFile(const std::string& pFirst, const std::string& pSecond) {
  const std::vector<std::string> lFirst = LinesWithoutTimeStamps(pFirst);
  const std::vector<std::string> lSecond = LinesWithoutTimeStamps(pSecond);
  ASSERT_FALSE(lFirst.empty());
  size_t lDiffering = 0;
  size_t lFirstDifference = 0;
  const size_t lCommon = std::min(lFirst.size(), lSecond.size());
  for (size_t i = 0; i < lCommon; ++i) {
    if (lFirst[i] != lSecond[i] && lDiffering++ == 0) lFirstDifference = i;
  }
  if (lDiffering == 0 && lFirst.size() == lSecond.size()) return;
  if (lDiffering == 0) lFirstDifference = lCommon;
  std::string lContext;
  for (size_t i = lFirstDifference; i < lFirstDifference + 3; ++i) {
    lContext += "\n  first:  " + (i < lFirst.size() ? lFirst[i] : std::string("(end)"));
    lContext += "\n  second: " + (i < lSecond.size() ? lSecond[i] : std::string("(end)"));
  }
  ADD_FAILURE() << lFirst.size() << " lines against " << lSecond.size() << ", " << lDiffering
                << " of the common ones differ; first at line " << lFirstDifference + 1 << lContext;
}

class SecondPassTest : public ConvertTest {
 protected:
  // Converts pSource to pOutput twice (the source, then the first output)
  // and compares the two outputs.
  void ExpectSecondPassSame(const std::string& pSource, const Output& pOutput) {
    SCOPED_TRACE(pOutput.mLabel);
    const std::string lFirst = PathOf(std::string("first.") + pOutput.mExtension);
    const std::string lSecond = PathOf(std::string("second.") + pOutput.mExtension);
    for (const auto& lStep : {std::make_pair(pSource, lFirst), std::make_pair(lFirst, lSecond)}) {
      std::vector<std::string> lArguments = pOutput.mOptions;
      lArguments.push_back(lStep.first);
      lArguments.push_back(lStep.second);
      const RunResult lRun = RunConvert(lArguments);
      ASSERT_EQ(lRun.mExitCode, 0) << lStep.first << ": " << lRun.mErr;
    }
    ExpectSameFile(FileText(lFirst), FileText(lSecond));
    if (std::string(pOutput.mExtension) == "dae" && test::HaveColladaSchema()) {
      EXPECT_EQ(test::ValidateCollada(lFirst), 0) << lFirst;
      EXPECT_EQ(test::ValidateCollada(lSecond), 0) << lSecond;
    }
  }

  // The same for both FBX text outputs.
  void ExpectFbxSecondPassesSame(const std::string& pSource) {
    ExpectSecondPassSame(pSource, kOutputs[0]);  // FBX 6 ASCII
    ExpectSecondPassSame(pSource, kOutputs[1]);  // FBX 5 ASCII
  }
};

TEST_F(SecondPassTest, EachFixtureWrittenAgainGivesTheSameFile) {
  for (const char* lFixture : kFixtures) {
    SCOPED_TRACE(lFixture);
    const std::string lSource = std::string(ZEVUDE_TEST_DATA_DIR) + "/" + lFixture;
    for (const Output& lOutput : kOutputs) ExpectSecondPassSame(lSource, lOutput);
  }
}

TEST_F(SecondPassTest, EveryOtherFixtureWrittenAgainToFbxGivesTheSameFile) {
  for (const char* lFixture : kFbxSweepFixtures) {
    SCOPED_TRACE(lFixture);
    const std::string lSource = std::string(ZEVUDE_TEST_DATA_DIR) + "/" + lFixture;
    ExpectFbxSecondPassesSame(lSource);
  }
}

// A mesh whose material element assigns by polygon from a list that holds
// no material, written by our FBX 6 writer as the source: each output
// gives its assignment the mapping the scene holds, the same on the second
// pass ("ByPolygon" with zeros for no material once, "AllSame" the next).
TEST_F(SecondPassTest, AnAssignmentByPolygonOfNoMaterialWrittenAgainGivesTheSameFbxFile) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lRoof = lScene->GetRootNode()->FindChild("Roof");
  ASSERT_TRUE(lRoof && lRoof->GetMesh());
  KFbxMesh* lMesh = lRoof->GetMesh();
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
  lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  for (int p = 0; p < lMesh->GetPolygonCount(); ++p) lMaterials->GetIndexArray().Add(0);
  lMesh->GetLayer(0)->SetMaterials(lMaterials);
  const std::string lSource = PathOf("nomaterial.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  ExpectFbxSecondPassesSame(lSource);
}

// User properties of single precision on a node, written by our FBX 6
// writer as the source: each value is written as the same text on both
// passes, small ones and negative ones that round to no decimal too.
TEST_F(SecondPassTest, SinglePrecisionPropertiesWrittenAgainGiveTheSameFbxFile) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lRoof = lScene->GetRootNode()->FindChild("Roof");
  ASSERT_NE(lRoof, nullptr);
  const struct {
    const char* mName;
    float mValue;
  } kValues[] = {{"Tenth", 0.1f}, {"Small", 1.5e-7f}, {"SmallNegative", -1e-7f},
                 {"Large", 123456.789f}, {"Third", 1.0f / 3.0f}};
  for (const auto& lValue : kValues) {
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(lRoof, lValue.mName, DTFloat, "", false);
    ASSERT_TRUE(lProperty.IsValid());
    lProperty.ModifyFlag(eFbxPropertyUser, true);
    float lStored = lValue.mValue;
    lProperty.Set(&lStored, eFbxFloat);
  }
  const std::string lSource = PathOf("floats.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  ExpectSecondPassSame(lSource, kOutputs[0]);  // FBX 6 ASCII
  // Each value as the shortest text that reads back as the same float.
  const std::string lText = FileText(PathOf("first.fbx"));
  for (const char* lWritten : {"\"Tenth\", \"float\", \"U\",0.1\n", "\"Small\", \"float\", \"U\",1.5e-07\n",
                               "\"SmallNegative\", \"float\", \"U\",-1e-07\n",
                               "\"Large\", \"float\", \"U\",123456.79\n",
                               "\"Third\", \"float\", \"U\",0.33333334\n"}) {
    EXPECT_NE(lText.find(lWritten), std::string::npos) << lWritten;
  }
  ExpectSecondPassSame(lSource, kOutputs[1]);  // FBX 5 ASCII
}

// Cameras with targets (a model and a null) with the scene's own cameras
// and its camera switcher, and a multi-line comment, written by our FBX 6
// writer as the source.
TEST_F(SecondPassTest, CamerasWithTargetsWrittenAgainGiveTheSameFile) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lRoot = lScene->GetRootNode();
  KFbxNode* lMarkerNode = KFbxNode::Create(mManager, "Aim");
  lMarkerNode->SetNodeAttribute(KFbxNull::Create(mManager, "AimNull"));
  lMarkerNode->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 1.0));
  lRoot->AddChild(lMarkerNode);
  const char* const kCameras[] = {"Front", "Side"};
  for (const char* lName : kCameras) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lName);
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, lName);
    lNode->SetNodeAttribute(lCamera);
    lNode->SetLclTranslation(KgeTVector(lName[0] == 'F' ? 0.0 : 10.0, 1.0, 10.0, 1.0));
    lRoot->AddChild(lNode);
    lNode->SetLookAtTarget(lName[0] == 'F' ? lMarkerNode : lRoot->GetChild(0));
  }
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "Info");
  lInfo->mComment = "First line\nsecond line\n\nlast line";
  lScene->SetSceneInfo(lInfo);
  const std::string lSource = PathOf("cameras.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  for (const Output& lOutput : kOutputs) ExpectSecondPassSame(lSource, lOutput);
}

// Writes with our FBX 6 writer, to pPath, the source scene with its roof
// mesh skinned to two turned, scaled bones with joint orientations (the
// second bone's link sheared by its parent's scaling).
bool WriteSkinnedRig(KZevUdeManager& pManager, const std::string& pPath) {
  KFbxScene* lScene = KFbxScene::Create(&pManager, "");
  BuildSourceScene(pManager, *lScene);
  KFbxNode* lRoot = lScene->GetRootNode();
  KFbxNode* lHip = KFbxNode::Create(&pManager, "Hip");
  lHip->SetNodeAttribute(KFbxSkeleton::Create(&pManager, "HipBone"));
  lHip->SetLclTranslation(KgeTVector(0.3, 1.7, -0.2, 1.0));
  lHip->SetLclRotation(KgeTVector(12.5, -33.3, 71.1, 0.0));
  lHip->SetLclScaling(KgeTVector(1.0, 2.0, 0.5, 1.0));
  lHip->SetPreRotation(0, KgeTVector(10.1, 20.2, 30.3, 0.0));
  lHip->SetRotationActive(true);
  lRoot->AddChild(lHip);
  KFbxNode* lKnee = KFbxNode::Create(&pManager, "Knee");
  lKnee->SetNodeAttribute(KFbxSkeleton::Create(&pManager, "KneeBone"));
  lKnee->SetLclTranslation(KgeTVector(0.0, -0.7, 0.1, 1.0));
  lKnee->SetLclRotation(KgeTVector(-45.0, 5.0, 0.3, 0.0));
  lKnee->SetPreRotation(0, KgeTVector(0.0, 0.0, -90.0, 0.0));
  lKnee->SetRotationActive(true);
  lHip->AddChild(lKnee);
  KFbxNode* lRoof = lRoot->FindChild("Roof");
  if (!lRoof) return false;
  lRoof->SetLclRotation(KgeTVector(3.0, 4.0, 5.0, 0.0));
  KFbxMesh* lMesh = lRoof->GetMesh();
  if (!lMesh) return false;
  int lPoint = 0;
  for (KFbxNode* lJoint : {lHip, lKnee}) {
    KFbxCluster* lCluster = KFbxCluster::Create(&pManager, "");
    lCluster->SetLink(lJoint);
    lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
    for (int k = 0; k < 3; ++k) lCluster->AddControlPointIndex((lPoint + k) % 5, 0.3 + 0.2 * k);
    lPoint += 2;
    lCluster->SetTransformMatrix(lRoof->GetGlobalMatrix());
    lCluster->SetTransformLinkMatrix(lJoint->GetGlobalMatrix());
    if (lMesh->AddCluster(lCluster) < 0) return false;
  }
  const bool lWritten = WriteFbx(pManager, *lScene, pPath);
  lScene->Destroy();
  return lWritten;
}

// A mesh skinned to two turned, scaled bones with joint orientations,
// written by our FBX 6 writer as the source: the clusters' transforms (the
// second bone's link sheared by its parent's scaling) and the joints'
// orientations come back as they were written, in both FBX versions.
TEST_F(SecondPassTest, SkinClustersAndJointOrientationsWrittenAgainGiveTheSameFbxFile) {
  const std::string lSource = PathOf("skinned.fbx");
  ASSERT_TRUE(WriteSkinnedRig(*mManager, lSource));
  ExpectFbxSecondPassesSame(lSource);
}

// An image named only by the absolute URI of a file that is not here: each
// output names it by that absolute name and makes no relative one from the
// folder it was read in or written to ("../../textures/stone.png" would
// name a file that is nowhere), and converting again keeps it so.
TEST_F(SecondPassTest, AnAbsoluteImageOfAnotherMachineStaysAbsolute) {
  const std::string lSource = std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/morph_shared.dae";
  ASSERT_NE(FileText(lSource).find("<init_from>file:///textures/stone.png</init_from>"), std::string::npos);
  const struct {
    const Output& mOutput;
    std::vector<std::string> mNames;  // the texts the output names the image by
  } kCases[] = {
      {kOutputs[0], {"FileName: \"/textures/stone.png\"", "Filename: \"/textures/stone.png\""}},
      {kOutputs[1], {"Filename: \"/textures/stone.png\""}},
      {kOutputs[2], {"<init_from>file:///textures/stone.png</init_from>"}},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mOutput.mLabel);
    ExpectSecondPassSame(lSource, lCase.mOutput);
    for (const char* lPass : {"first.", "second."}) {
      const std::string lText = FileText(PathOf(lPass + std::string(lCase.mOutput.mExtension)));
      for (const std::string& lName : lCase.mNames) EXPECT_NE(lText.find(lName), std::string::npos) << lName;
      EXPECT_EQ(lText.find("../textures"), std::string::npos) << lPass;
      if (lCase.mOutput.mExtension == std::string("fbx")) {
        EXPECT_NE(lText.find("RelativeFilename: \"\""), std::string::npos) << lPass;
      }
    }
  }
}

// A hard-edged cube (a normal per face at each corner) with a blend shape
// and a skin: a read gives a morphed mesh a point per corner when the
// corners of a point hold different normals, so the first document holds
// the cube so already (24 points) and the second equals it. The shape's
// weight and the skin's weights travel with it.
TEST_F(SecondPassTest, AMorphedMeshOfHardEdgesIsWrittenWithAPointPerCornerFromTheFirstPass) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lCube = lScene->GetRootNode()->FindChild("Cube");
  ASSERT_TRUE(lCube && lCube->GetMesh());
  KFbxMesh* lMesh = lCube->GetMesh();
  ASSERT_EQ(lMesh->GetControlPointsCount(), 8);
  // Each quad's normal at its four corners.
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  const KgeTVector kFaces[] = {{0, 0, -1, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}};
  for (const KgeTVector& lFace : kFaces) {
    for (int k = 0; k < 4; ++k) lNormals->GetDirectArray().Add(lFace);
  }
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  lMesh->GetLayer(0)->SetNormals(lNormals);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) {
    KgeTVector lPoint = lMesh->GetControlPoints()[i];
    lPoint[1] *= 1.5;
    lShape->GetControlPoints()[i] = lPoint;
  }
  ASSERT_GE(lMesh->AddShape(lShape, "Taller"), 0);
  lMesh->GetShapeChannel(lCube->GetDefaultTakeNode(), 0)->SetValue(40.0f);
  KFbxNode* lBone = KFbxNode::Create(mManager, "Bone");
  lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, "BoneJoint"));
  lScene->GetRootNode()->AddChild(lBone);
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->SetLink(lBone);
  lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
  for (int i = 0; i < 8; ++i) lCluster->AddControlPointIndex(i, i < 4 ? 1.0 : 0.25);
  lCluster->SetTransformMatrix(lCube->GetGlobalMatrix());
  lCluster->SetTransformLinkMatrix(lBone->GetGlobalMatrix());
  ASSERT_GE(lMesh->AddCluster(lCluster), 0);
  const std::string lSource = PathOf("hardcube.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  ExpectSecondPassSame(lSource, kOutputs[2]);
  // The first document: 24 points, the shape at 40 percent, a weight per
  // point.
  const std::string lText = FileText(PathOf("first.dae"));
  EXPECT_NE(lText.find("<float_array id=\"Cube-lib-Position-array\" count=\"72\">"), std::string::npos);
  EXPECT_NE(lText.find("<vertex_weights count=\"24\">"), std::string::npos);
  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  std::string lError;
  ASSERT_TRUE(ReadFile(*mManager, PathOf("first.dae"), *lRead, lError)) << lError;
  KFbxNode* lReadCube = lRead->GetRootNode()->FindChild("Cube");
  ASSERT_TRUE(lReadCube && lReadCube->GetMesh());
  KFbxMesh* lReadMesh = lReadCube->GetMesh();
  EXPECT_EQ(lReadMesh->GetControlPointsCount(), 24);
  ASSERT_EQ(lReadMesh->GetShapeCount(), 1);
  EXPECT_DOUBLE_EQ(lReadMesh->GetShapeChannelDefaultValue(0), 40.0);
  // Every corner stands where it stood, in the mesh and in its shape.
  for (int p = 0; p < lReadMesh->GetPolygonCount(); ++p) {
    for (int k = 0; k < 4; ++k) {
      const int lPoint = lReadMesh->GetPolygonVertex(p, k);
      const KgeTVector lAt = lReadMesh->GetControlPoints()[lPoint];
      const KgeTVector lShaped = lReadMesh->GetShape(0)->GetControlPoints()[lPoint];
      EXPECT_NEAR(lShaped[1], lAt[1] * 1.5, 1e-9) << p << " " << k;
    }
  }
  lRead->Destroy();
}

// A curve of another program whose handles rise a few units in the last
// place of the keys' values: a read refits the first key's left slope and
// the last key's right one from the other side's handle, so those outer
// handles are written as the mirrors of the handles read, and the second
// document equals the first.
TEST_F(SecondPassTest, TheOuterHandlesOfACurveAreWrittenAsTheyReadBack) {
  const std::string lSource = PathOf("handles.dae");
  WriteText(lSource,
            "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
            "version=\"1.4.1\"><asset><created>2006-11-01T00:00:00Z</created><modified>2006-11-01T00:00:00Z"
            "</modified><up_axis>Y_UP</up_axis></asset><library_animations><animation id=\"a\">"
            "<source id=\"t\"><float_array id=\"t-array\" count=\"2\">0.083333333333333329 2.993220792340296"
            "</float_array><technique_common><accessor source=\"#t-array\" count=\"2\"><param name=\"TIME\" "
            "type=\"float\"/></accessor></technique_common></source>"
            "<source id=\"o\"><float_array id=\"o-array\" count=\"2\">2006.3331298828125 1848.875244140625"
            "</float_array><technique_common><accessor source=\"#o-array\" count=\"2\"><param name=\"X\" "
            "type=\"float\"/></accessor></technique_common></source>"
            "<source id=\"it\"><float_array id=\"it-array\" count=\"4\">-1.6621900059947026 2006.3331298781857 "
            "1.4349280909218169 1848.8752441025013</float_array><technique_common><accessor source=\"#it-array\" "
            "count=\"2\" stride=\"2\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
            "</accessor></technique_common></source>"
            "<source id=\"ot\"><float_array id=\"ot-array\" count=\"4\">1.5436158961429467 2006.3331298828307 "
            "3.9606039477841328 1848.8752443680314</float_array><technique_common><accessor source=\"#ot-array\" "
            "count=\"2\" stride=\"2\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
            "</accessor></technique_common></source>"
            "<source id=\"i\"><Name_array id=\"i-array\" count=\"2\">BEZIER BEZIER</Name_array><technique_common>"
            "<accessor source=\"#i-array\" count=\"2\"><param name=\"INTERPOLATION\" type=\"Name\"/></accessor>"
            "</technique_common></source>"
            "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#o\"/>"
            "<input semantic=\"IN_TANGENT\" source=\"#it\"/><input semantic=\"OUT_TANGENT\" source=\"#ot\"/>"
            "<input semantic=\"INTERPOLATION\" source=\"#i\"/></sampler><channel source=\"#s\" target=\"n/tr.X\"/>"
            "</animation></library_animations><library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\" "
            "name=\"n\"><translate sid=\"tr\">0 0 0</translate></node></visual_scene></library_visual_scenes>"
            "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n");
  ExpectSecondPassSame(lSource, kOutputs[2]);
}

// Images named from the source's folder with a leading "./" or ".\\" (files
// not here): a read gives their names back without it, so the document
// names them so from the first pass on.
TEST_F(SecondPassTest, ImagesNamedFromTheCurrentFolderAreWrittenAsAReadGivesThemBack) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lRoot = lScene->GetRootNode();
  const struct {
    const char* mNode;
    const char* mName;     // the image's name in the source
    const char* mWritten;  // its "init_from"
  } kCases[] = {{"Cube", ".\\x.jpg", "x.jpg"}, {"Roof", "./y.jpg", "y.jpg"}, {"Plate", "././maps\\z.jpg", "maps/z.jpg"}};
  for (const auto& lCase : kCases) {
    KFbxNode* lNode = lRoot->FindChild(lCase.mNode);
    ASSERT_TRUE(lNode && lNode->GetMesh());
    KFbxMesh* lMesh = lNode->GetMesh();
    lMesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
    lMesh->AddMaterial(KFbxSurfaceLambert::Create(mManager, (std::string(lCase.mNode) + "Surface").c_str()));
    lMesh->GetMaterialIndices()->Add(0);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, lCase.mNode);
    lTexture->SetFileName(lCase.mName);
    lTexture->SetRelativeFileName(lCase.mName);
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetDirectArray().Add(lTexture);
    lElement->GetIndexArray().Add(0);
    if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
    lMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lElement);
  }
  const std::string lSource = PathOf("dotted.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  ExpectSecondPassSame(lSource, kOutputs[2]);
  const std::string lText = FileText(PathOf("first.dae"));
  for (const auto& lCase : kCases) {
    const std::string lInit = std::string("<init_from>") + lCase.mWritten + "</init_from>";
    EXPECT_NE(lText.find(lInit), std::string::npos) << lInit;
  }
}

// The skinned rig with a turned child joint and joint orientations through
// Collada: the joints' orientations and rotations and the skin's bind
// matrices read back from the first document are written again as they
// were, so the second document equals the first.
TEST_F(SecondPassTest, SkinnedRigWithJointOrientationsWrittenAgainGivesTheSameCollada) {
  const std::string lSource = PathOf("skinned.fbx");
  ASSERT_TRUE(WriteSkinnedRig(*mManager, lSource));
  for (const Output& lOutput : kOutputs) {
    if (std::string(lOutput.mExtension) == "dae") ExpectSecondPassSame(lSource, lOutput);
  }
  // The first document read back: the unevenly scaled hip's bind matrix
  // (whose inverse scales after it turns) is the hip's place, where it
  // stands bound.
  KFbxScene* lRead = KFbxScene::Create(mManager, "");
  std::string lError;
  ASSERT_TRUE(ReadFile(*mManager, PathOf("first.dae"), *lRead, lError)) << lError;
  KFbxNode* lRoof = lRead->GetRootNode()->FindChild("Roof");
  ASSERT_TRUE(lRoof && lRoof->GetMesh());
  auto* lSkin = dynamic_cast<KFbxSkin*>(lRoof->GetMesh()->GetDeformer(0));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  KFbxCluster* lCluster = lSkin->GetCluster(0);
  ASSERT_TRUE(lCluster && lCluster->GetLink());
  ASSERT_STREQ(lCluster->GetLink()->GetName(), "Hip");
  KgeMatrix lLink;
  lCluster->GetTransformLinkMatrix(lLink);
  const KgeMatrix lGlobal = lCluster->GetLink()->GetGlobalMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(lLink.m[i], lGlobal.m[i], 1e-6) << i;
  lRead->Destroy();
}

// Cameras aimed at markers, as the 3DS reader gives their targets: the
// marker's colour is restated as a channel of its model, which a read gives
// back among the node's channels; the second file holds it once, as the
// first did.
TEST_F(SecondPassTest, CamerasAimedAtMarkersWrittenAgainGiveTheSameFile) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  KFbxNode* lRoot = lScene->GetRootNode();
  const char* const kCameras[] = {"Near", "Far"};
  for (const char* lName : kCameras) {
    const std::string lTargetName = std::string(lName) + ".Target";
    KFbxNode* lTarget = KFbxNode::Create(mManager, lTargetName.c_str());
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, lTargetName.c_str());
    lMarker->SetDefaultColor(KgeRGBAVector(0.25, lName[0] == 'N' ? 0.5 : 1.0, 0.75, 1.0));
    lTarget->SetNodeAttribute(lMarker);
    lTarget->SetLclTranslation(KgeTVector(1.0, 2.0, lName[0] == 'N' ? 3.0 : -3.0, 1.0));
    lRoot->AddChild(lTarget);
    KFbxNode* lNode = KFbxNode::Create(mManager, lName);
    lNode->SetNodeAttribute(KFbxCamera::Create(mManager, lName));
    lNode->SetLclTranslation(KgeTVector(0.0, 1.0, lName[0] == 'N' ? 10.0 : 40.0, 1.0));
    lRoot->AddChild(lNode);
    lNode->SetLookAtTarget(lTarget);
  }
  const std::string lSource = PathOf("markers.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  lScene->Destroy();
  for (const Output& lOutput : kOutputs) ExpectSecondPassSame(lSource, lOutput);
}

// Writes with our FBX 6 writer, to pPath, the source scene with materials
// that share their textures: the cube's three materials (a constant, a
// Lambert and a Phong one) by polygon under a diffuse texture of another
// machine and four other maps on every polygon, the roof's three Phong materials
// under a texture beside the file, the plate under the cube's Lambert
// material and a map the cube uses too; normals by control point, some
// alike. The images are files in pFolder.
bool WriteSharedTextures(KZevUdeManager& pManager, const std::string& pFolder, const std::string& pPath) {
  std::filesystem::create_directories(pFolder + "/maps");
  KFbxScene* lScene = KFbxScene::Create(&pManager, "");
  BuildSourceScene(pManager, *lScene);
  KFbxNode* lRoot = lScene->GetRootNode();
  KFbxSurfacePhong* lFlat = KFbxSurfacePhong::Create(&pManager, "Flat");
  lFlat->GetShadingModel().Set(KString("constant"));
  lFlat->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
  KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(&pManager, "Matte-01");
  lMatte->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
  KFbxSurfacePhong* lDefault = KFbxSurfacePhong::Create(&pManager, "01 - Default");
  lDefault->GetShininessExponent().Set(2.0);
  std::vector<KFbxSurfaceMaterial*> lShiny;
  for (int lExponent : {0, 20, 200}) {
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(&pManager, ("Shine" + std::to_string(lExponent)).c_str());
    lPhong->GetShininessExponent().Set(lExponent);
    lShiny.push_back(lPhong);
  }
  auto Texture = [&](const char* pName, const std::string& pFile, const char* pRelative) {
    if (pFile.compare(0, pFolder.size(), pFolder) == 0) std::ofstream(pFile, std::ios::binary) << "image " << pName;
    KFbxTexture* lTexture = KFbxTexture::Create(&pManager, pName);
    lTexture->SetFileName(pFile.c_str());
    if (pRelative) lTexture->SetRelativeFileName(pRelative);
    return lTexture;
  };
  // Gives pNode's mesh pMaterials, the one of each polygon from pMaterialOf
  // in turn, and pTextures on every polygon, each in its channel.
  auto Dress = [&](const char* pNode, const std::vector<KFbxSurfaceMaterial*>& pMaterials,
                   const std::vector<int>& pMaterialOf, const std::vector<std::pair<int, KFbxTexture*>>& pTextures) {
    KFbxNode* lNode = lRoot->FindChild(pNode);
    KFbxMesh* lMesh = lNode ? lNode->GetMesh() : nullptr;
    if (!lMesh) return false;
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    for (KFbxSurfaceMaterial* lMaterial : pMaterials) lMesh->AddMaterial(lMaterial);
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      lMesh->GetMaterialIndices()->Add(pMaterialOf[static_cast<size_t>(p) % pMaterialOf.size()]);
    }
    KFbxLayerElementUV* lUVs = pManager.CreateLayerElementUV("");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int c = 0; c < lMesh->GetPolygonVertexCount(); ++c) {
      lUVs->GetDirectArray().Add(KgeVector2(0.25 * c, 0.5 - 0.125 * c));
    }
    lMesh->GetLayer(0)->SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
    // Normals by control point, some alike.
    KFbxLayerElementNormal* lNormals = pManager.CreateLayerElementNormal("");
    lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
      lNormals->GetDirectArray().Add(KgeTVector(0.0, 0.6 * (i % 3), 0.8, 0.0));
    }
    lMesh->GetLayer(0)->SetNormals(lNormals);
    for (const auto& lTexture : pTextures) {
      KFbxLayerElementTexture* lElement = pManager.CreateLayerElementTexture("");
      lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
      lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
      lElement->GetDirectArray().Add(lTexture.second);
      lElement->GetIndexArray().Add(0);
      lMesh->GetLayer(0)->SetTextures(lTexture.first, lElement);
    }
    return true;
  };
  const std::string lMaps = pFolder + "/maps/";
  KFbxTexture* lGlow = Texture("glow.png", lMaps + "glow.png", nullptr);
  const std::vector<std::pair<int, KFbxTexture*>> lCubeTextures = {
      {KFbxLayerElement::eDIFFUSE_TEXTURES, Texture("Check", "D:/Dev/scenes/textures/checker.png", "textures\\checker.png")},
      {KFbxLayerElement::eSPECULAR_TEXTURES, Texture("spec.png", lMaps + "spec.png", nullptr)},
      {KFbxLayerElement::eTRANSPARENT_TEXTURES, Texture("opacity.png", lMaps + "opacity.png", nullptr)},
      {KFbxLayerElement::eEMISSIVE_TEXTURES, lGlow},
      {KFbxLayerElement::eREFLECTION_TEXTURES, Texture("mirror.png", lMaps + "mirror.png", nullptr)},
  };
  const bool lDressed =
      Dress("Cube", {lFlat, lMatte, lDefault}, {0, 1, 2}, lCubeTextures) &&
      Dress("Roof", lShiny, {0, 1, 2},
            {{KFbxLayerElement::eDIFFUSE_TEXTURES, Texture("Here", lMaps + "here.png", "maps/here.png")}}) &&
      Dress("Plate", {lMatte}, {0}, {{KFbxLayerElement::eEMISSIVE_TEXTURES, lGlow}});
  const bool lWritten = lDressed && WriteFbx(pManager, *lScene, pPath);
  lScene->Destroy();
  return lWritten;
}

// Materials sharing their textures, the same map in the channels of several
// materials and meshes: each output holds one image (texture, clip) per
// texture on every pass, and the normals come back alike.
TEST_F(SecondPassTest, MaterialsSharingTexturesWrittenAgainGiveTheSameFile) {
  const std::string lSource = PathOf("shared.fbx");
  ASSERT_TRUE(WriteSharedTextures(*mManager, PathOf("images"), lSource));
  for (const Output& lOutput : kOutputs) ExpectSecondPassSame(lSource, lOutput);
  // One image per texture in each Collada document: the map of two
  // materials and two meshes once.
  for (const char* lPass : {"first.dae", "second.dae"}) {
    const std::string lText = FileText(PathOf(lPass));
    size_t lImages = 0;
    for (size_t lAt = lText.find("<image "); lAt != std::string::npos; lAt = lText.find("<image ", lAt + 1)) ++lImages;
    EXPECT_EQ(lImages, 6u) << lPass;
  }
}

// A document with pivots, joint orientations, absolute and relative images,
// a mesh named like a default view ("front") and a material symbol one
// instance does not bind, through every output.
TEST_F(SecondPassTest, AColladaDocumentWithDefaultViewNamesAndUnboundSymbolsWrittenAgainGivesTheSameFile) {
  const std::string lSource = std::string(ZEVUDE_TEST_DATA_DIR) +
                              "/fuzz-regressions/collada/crash-c47f383c3690ae508bb665144666eaa21c196e61";
  for (const Output& lOutput : kOutputs) {
    ExpectSecondPassSame(lSource, lOutput);
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
