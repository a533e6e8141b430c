// The FBX 5 writer's clusters, poses, gobos, constraints and characters: the
// fields written and what the FBX 5 reader makes of them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "character/tables/kfbxcharacterparameters.h"
#include "fbx5writertesthelpers.h"
#include "fbx6advancedhelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxsceneinfo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using Texts = std::vector<std::string>;

// Character node ids used below.
constexpr int kHips = 0;
constexpr int kReference = 67;
constexpr int kLeftFloor = 68;

// Fixture for the rig tests. Helpers that add things build into the scene to be written, and
// FindRead looks in the scene read back. Google Test makes a new fixture object for each test, so
// the three pointers at the end start null every time and nothing built in one test reaches the
// next.
class WriterFbx5Rigs : public WriterFbx5Test {
 protected:
  // pPoints must be at least 3, because the one polygon uses points 0, 1 and 2. Point i lies at
  // (i, 2i, 0), so four points are (0, 0, 0), (1, 2, 0), (2, 4, 0) and (3, 6, 0), all on one line.
  // That is enough here, since the tests look at the indices and weights on the mesh and not at
  // its shape.
  KFbxMesh* AddMesh(const char* pName, int pPoints) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(pPoints);
    for (int i = 0; i < pPoints; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, 2.0 * i, 0, 1);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    AddNode(pName, lMesh);
    return lMesh;
  }

  // A null pGobo makes a light without a gobo. The light is returned so that a test can set
  // further flags on it before the export.
  KFbxLight* AddLight(const char* pName, const char* pGobo, bool pGround = true) {
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetGoboFileName(pGobo);
    lLight->SetDrawGroundProjection(pGround);
    AddNode(pName, lLight);
    return lLight;
  }

  // The top-level field pName of the main section of pFile and its block.
  std::vector<TField> TopBlock(const std::string& pFile, const std::string& pName) {
    // The parsed section is local and One returns a pointer into it, so the block is handed back
    // as a copy. A missing field and a field with an empty block both give an empty vector; tests
    // that need to tell them apart call One on the section themselves.
    const std::vector<TField> lMain = ReadSection(pFile);
    const TField* lField = One(lMain, pName);
    return lField ? lField->mBlock : std::vector<TField>();
  }

  // Usable only after a successful Import. Comparing its result with a pointer found in the read
  // scene shows that a reference was resolved to the node of that scene, and not merely that a
  // name was kept.
  KFbxNode* FindRead(const char* pName) { return Find(mRead->GetRootNode(), pName); }

  // "body", a mesh of four points with a skin, "upper", a skeleton, and
  // its child "lower"; a cluster pName on the skin linked to pLink (none
  // when null) holding pIndices with weights 0.25, 0.5 ...
  KFbxCluster* AddCluster(const char* pName, KFbxNode* pLink, std::initializer_list<int> pIndices) {
    // The first call builds the mesh, the two nodes and the skin; later calls reuse them and only
    // add a cluster. Until that first call has returned, mUpper and mLower are null, and arguments
    // are evaluated before the body runs. A first call given mUpper would therefore pass null,
    // which is why the tests pass nullptr there and call SetLink afterwards.
    if (!mSkin) {
      KFbxMesh* lMesh = AddMesh("body", 4);
      mUpper = AddNode("upper", KFbxSkeleton::Create(mManager, ""));
      mLower = AddNode("lower", nullptr, mUpper);
      mSkin = KFbxSkin::Create(mManager, "skin");
      lMesh->AddDeformer(mSkin);
    }
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, pName);
    if (pLink) lCluster->SetLink(pLink);
    double lWeight = 0.0;
    // The weight is raised before it is passed and starts again at 0 for each cluster: {0, 3}
    // gives point 0 the weight 0.25 and point 3 the weight 0.5. Multiples of 0.25 are exact in
    // binary, so they can be compared as short texts and as doubles.
    for (int lIndex : pIndices) lCluster->AddControlPointIndex(lIndex, lWeight += 0.25);
    // The order of these calls is the order of the clusters in the skin, on which the round trip
    // relies when it asks for cluster 0 and cluster 1.
    mSkin->ConnectSrcObject(lCluster);
    return lCluster;
  }

  // Also the mark that AddCluster has built its scene: null means that body, upper and lower do
  // not exist yet.
  KFbxSkin* mSkin = nullptr;
  KFbxNode* mUpper = nullptr;
  KFbxNode* mLower = nullptr;
};

// The values of field pName of pBlock as texts.
Texts Values(const std::vector<TField>& pBlock, const std::string& pName) {
  Texts lValues;
  const TField* lField = One(pBlock, pName);
  // The null test sits in the loop condition, so a missing field gives an empty list and a
  // comparison with the expected texts or count fails as an ordinary expectation.
  for (size_t i = 0; lField && i < lField->mValues.size(); ++i) lValues.push_back(ValueOf(lField, i));
  return lValues;
}

// Clusters ---------------------------------------------------------------------

TEST_F(WriterFbx5Rigs, ClustersNameTheirLinkNodes) {
  // A cluster without link node has no block.
  AddCluster("loose", nullptr, {1});
  KFbxCluster* lLinked = AddCluster("linked", nullptr, {0, 3});
  lLinked->SetLink(mUpper);
  lLinked->SetLinkMode(KFbxCluster::eADDITIVE);
  lLinked->SetUserData("id", "data");
  lLinked->SetAssociateModel(mLower);
  // Only the Z translation differs from zero. The translation is held in elements 12, 13 and 14 of
  // the matrix, so the 7 is looked for at index 14 of the sixteen values written.
  lLinked->SetTransformParentMatrix(Trs(KgeTVector(0, 0, 7, 0), KgeTVector(0, 0, 0, 0)));
  ASSERT_TRUE(Export("clusters.fbx", kFbx5Ascii));

  const std::vector<TField> lMain = ReadSection("clusters.fbx");
  const TField* lBody = ModelOf(lMain, "body");
  ASSERT_NE(lBody, nullptr);
  const std::vector<const TField*> lLinks = All(lBody->mBlock, "Link");
  ASSERT_EQ(lLinks.size(), 1u);
  // The block is labelled with the link node and not with the cluster's own name, "linked".
  EXPECT_EQ(ValueOf(lLinks[0]), "Model::upper");
  const std::string lText = BytesText(ReadFileBytes(PathOf("clusters.fbx")));
  // The order is taken from the ASCII text. The list has the optional AssociateModel and
  // TransformParent because this cluster sets both.
  EXPECT_EQ(AsciiBlockOrder(lText, "Link: \"Model::upper\""),
            (Texts{"Mode", "UserData", "Indexes", "Weights", "Transform", "TransformLink",
                   "AssociateModel", "TransformParent"}));
  const std::vector<TField>& lBlock = lLinks[0]->mBlock;
  EXPECT_EQ(ValueOf(One(lBlock, "Mode")), "Additive");
  EXPECT_EQ(Values(lBlock, "UserData"), (Texts{"id", "data"}));
  EXPECT_EQ(Values(lBlock, "Indexes"), (Texts{"0", "3"}));
  EXPECT_EQ(Values(lBlock, "Weights"), (Texts{"0.25", "0.5"}));
  EXPECT_EQ(Values(lBlock, "Transform").size(), 16u);
  const TField* lAssociate = One(lBlock, "AssociateModel");
  ASSERT_NE(lAssociate, nullptr);
  EXPECT_EQ(ValueOf(lAssociate), "Model::lower");
  EXPECT_EQ(Values(lAssociate->mBlock, "Transform").size(), 16u);
  EXPECT_EQ(Values(lBlock, "TransformParent")[14], "7");
}

// Fixture of the TEST_P tests, which run once for each file format given at the end; GetParam() is
// that format. The TEST_F tests stay on the base class and run once, and several of them examine
// the ASCII text directly.
class WriterFbx5RigRoundTrip : public WriterFbx5Rigs, public ::testing::WithParamInterface<int> {};

TEST_P(WriterFbx5RigRoundTrip, SkinsClustersAndPosesReadBack) {
  KFbxCluster* lFirst = AddCluster("first", nullptr, {0, 3});
  // Read only now, because the AddCluster call above is what created the nodes.
  KFbxNode* lUpper = mUpper;
  KFbxNode* lLower = mLower;
  lFirst->SetLink(lUpper);
  lFirst->SetLinkMode(KFbxCluster::eTOTAL1);
  const KgeMatrix lTransform = Trs(KgeTVector(1, 2, 3, 0), KgeTVector(10, 20, 30, 0));
  const KgeMatrix lLink =
      Trs(KgeTVector(0, 1, 0, 0), KgeTVector(0, 0, 45, 0), KgeTVector(2, 2, 2, 0));
  // The three matrices differ from one another, so a reader or writer that swapped Transform,
  // TransformLink and the associate model's Transform would fail the comparisons below.
  const KgeMatrix lAssociate = Trs(KgeTVector(5, 0, 0, 0), KgeTVector(0, 90, 0, 0));
  lFirst->SetTransformMatrix(lTransform);
  lFirst->SetTransformLinkMatrix(lLink);
  lFirst->SetAssociateModel(lLower);
  lFirst->SetTransformAssociateModelMatrix(lAssociate);
  // The nodes exist by now, so the link can be passed directly.
  AddCluster("second", lLower, {1});
  KFbxPose* lBind = KFbxPose::Create(mManager, "bind");
  lBind->SetIsBindPose(true);
  lBind->Add(lUpper, lLink);
  mScene->ConnectSrcObject(lBind);
  KFbxPose* lRest = KFbxPose::Create(mManager, "rest");
  lRest->SetIsBindPose(false);
  // The third argument says whether the matrix is local. The two entries differ in it, and the
  // reader must return them in this order with their own flags.
  lRest->Add(lLower, lAssociate, true);
  lRest->Add(lUpper, lTransform, false);
  mScene->ConnectSrcObject(lRest);

  // Each format writes to its own file name, so the two runs do not overwrite each other's file.
  const std::string lName = GetParam() == kFbx5Binary ? "rig.fbx" : "rig_ascii.fbx";
  ASSERT_TRUE(Export(lName, GetParam()));
  ASSERT_TRUE(Import(lName)) << mImportError;

  KFbxNode* lBody = FindRead("body");
  ASSERT_TRUE(lBody && lBody->GetMesh());
  ASSERT_EQ(lBody->GetMesh()->GetDeformerCount(), 1);
  auto* lReadSkin = dynamic_cast<KFbxSkin*>(lBody->GetMesh()->GetDeformer(0));
  ASSERT_NE(lReadSkin, nullptr);
  ASSERT_EQ(lReadSkin->GetClusterCount(), 2);
  KFbxCluster* lReadFirst = lReadSkin->GetCluster(0);
  // The pointer must be the node of the read scene; the node that was written has the same name
  // but is another object.
  EXPECT_EQ(lReadFirst->GetLink(), FindRead("upper"));
  EXPECT_EQ(lReadFirst->GetAssociateModel(), FindRead("lower"));
  EXPECT_EQ(lReadFirst->GetLinkMode(), KFbxCluster::eTOTAL1);
  ASSERT_EQ(lReadFirst->GetControlPointIndicesCount(), 2);
  EXPECT_EQ(lReadFirst->GetControlPointIndices()[1], 3);
  EXPECT_DOUBLE_EQ(lReadFirst->GetControlPointWeights()[1], 0.5);
  // Scratch matrix that the getters below fill. It is overwritten by each call, so every result is
  // compared at once.
  KgeMatrix lMatrix;
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformMatrix(lMatrix), lTransform, 1e-6));
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformLinkMatrix(lMatrix), lLink, 1e-6));
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformAssociateModelMatrix(lMatrix), lAssociate, 1e-6));
  // No parent transform was set on this cluster, and the reader must not make one up.
  EXPECT_FALSE(lReadFirst->IsTransformParentSet());
  EXPECT_EQ(lReadSkin->GetCluster(1)->GetLink(), FindRead("lower"));

  ASSERT_EQ(mRead->GetPoseCount(), 2);
  KFbxPose* lReadBind = mRead->GetPose(0);
  EXPECT_STREQ(lReadBind->GetName(), "bind");
  EXPECT_TRUE(lReadBind->IsBindPose());
  ASSERT_EQ(lReadBind->GetCount(), 1);
  EXPECT_EQ(lReadBind->GetNode(0), FindRead("upper"));
  EXPECT_TRUE(MatrixNear(lReadBind->GetMatrix(0), lLink));
  KFbxPose* lReadRest = mRead->GetPose(1);
  EXPECT_FALSE(lReadRest->IsBindPose());
  ASSERT_EQ(lReadRest->GetCount(), 2);
  EXPECT_TRUE(lReadRest->IsLocalMatrix(0));
  EXPECT_FALSE(lReadRest->IsLocalMatrix(1));

  // The written scene is the one it was.
  EXPECT_STREQ(lFirst->GetName(), "first");
  EXPECT_EQ(lFirst->GetLink(), lUpper);
  // The tolerance is 0.0: the export must leave the matrix exactly as it was set, whereas the
  // values read back are allowed 1e-6.
  EXPECT_TRUE(MatrixNear(lFirst->GetTransformMatrix(lMatrix), lTransform, 0.0));
}

// Poses ----------------------------------------------------------------------------

TEST_F(WriterFbx5Rigs, PosesAndSceneInformationShareOneSection) {
  // Nothing to put in it: no section.
  ASSERT_TRUE(Export("empty.fbx", kFbx5Ascii));
  EXPECT_EQ(One(ReadSection("empty.fbx"), "SceneGenericPersistence"), nullptr);

  KFbxNode* lNode = AddNode("joint");
  KFbxPose* lBind = KFbxPose::Create(mManager, "bind");
  lBind->SetIsBindPose(true);
  lBind->Add(lNode, Trs(KgeTVector(1, 0, 0, 0), KgeTVector(0, 0, 0, 0)));
  mScene->ConnectSrcObject(lBind);
  KFbxPose* lRest = KFbxPose::Create(mManager, "rest");
  lRest->SetIsBindPose(false);
  lRest->Add(lNode, KgeMatrix(), true);
  mScene->ConnectSrcObject(lRest);
  // The scene information goes into the same section as the poses; the last check of this test
  // looks for it there.
  mScene->SetSceneInfo(KFbxSceneInfo::Create(mManager, "info"));
  ASSERT_TRUE(Export("poses.fbx", kFbx5Ascii));

  const std::vector<TField> lBlock = TopBlock("poses.fbx", "SceneGenericPersistence");
  const std::vector<const TField*> lPoses = All(lBlock, "Pose");
  ASSERT_EQ(lPoses.size(), 2u);
  EXPECT_EQ(ValueOf(lPoses[0]), "Pose::bind");
  // The pose carries its name as its only value. Its kind is told by the Type field inside the
  // block.
  EXPECT_EQ(lPoses[0]->mValues.size(), 1u);
  EXPECT_EQ(Names(lPoses[0]->mBlock), (Texts{"NbPoseNodes", "PoseNode", "Type"}));
  EXPECT_EQ(ValueOf(One(lPoses[0]->mBlock, "Type")), "BindPose");
  const TField* lEntry = One(lPoses[0]->mBlock, "PoseNode");
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(ValueOf(One(lEntry->mBlock, "Node")), "Model::joint");
  // Index 12 is the X translation of the matrix given above, (1, 0, 0).
  EXPECT_EQ(Values(lEntry->mBlock, "Matrix")[12], "1");
  // Local is written only for a local entry. Its absence stands for a global matrix, as in the
  // bind pose here, while the rest pose's entry has the value 1.
  EXPECT_EQ(One(lEntry->mBlock, "Local"), nullptr);
  EXPECT_EQ(ValueOf(One(lPoses[1]->mBlock, "Type")), "RestPose");
  const TField* lRestEntry = One(lPoses[1]->mBlock, "PoseNode");
  ASSERT_NE(lRestEntry, nullptr);
  EXPECT_EQ(ValueOf(One(lRestEntry->mBlock, "Local")), "1");
  EXPECT_NE(One(lBlock, "SceneInfo"), nullptr);
}

TEST_P(WriterFbx5RigRoundTrip, CharacterPosesCarryTheirScene) {
  // The call returns an index, negative on failure, which GetCharacterPose turns into the pose.
  const int lIndex = mScene->CreateCharacterPose("stance");
  ASSERT_GE(lIndex, 0);
  KFbxScene* lPoseScene = mScene->GetCharacterPose(lIndex)->GetPoseScene();
  ASSERT_NE(lPoseScene, nullptr);
  KFbxNode* lHips = KFbxNode::Create(mManager, "posed hips");
  lHips->SetLclTranslation(KgeTVector(0, 95, 0, 0));
  // The hips go under the root of the pose's own scene and not of the scene being exported. The
  // node "actor" below belongs to the exported scene, and both must be found again, each in its
  // own scene.
  lPoseScene->GetRootNode()->AddChild(lHips);
  AddNode("actor");

  const std::string lName = GetParam() == kFbx5Binary ? "stance.fbx" : "stance_ascii.fbx";
  ASSERT_TRUE(Export(lName, GetParam()));
  const std::vector<TField> lBlock = TopBlock(lName, "SceneGenericPersistence");
  const TField* lPose = One(lBlock, "Pose");
  ASSERT_NE(lPose, nullptr);
  EXPECT_EQ(ValueOf(lPose), "Pose::stance");
  EXPECT_EQ(ValueOf(One(lPose->mBlock, "Type")), "CharacterPose");
  const TField* lPoseSceneField = One(lPose->mBlock, "PoseScene");
  ASSERT_NE(lPoseSceneField, nullptr);
  // The model is looked for inside the PoseScene block: the pose's scene is nested in the pose and
  // not mixed with the models of the file.
  EXPECT_NE(ModelOf(lPoseSceneField->mBlock, "posed hips"), nullptr);
  // Without "CHARACTER" the character pose is left out, and so is the
  // section.
  ASSERT_TRUE(ExportWith("nocharacter.fbx", GetParam(), [](KFbxStreamOptionsFbxWriter& pOptions) {
    pOptions.SetBoolOption("CHARACTER", false);
  }));
  // The character pose was the only content for this section, so leaving it out leaves no section
  // at all.
  EXPECT_EQ(One(ReadSection("nocharacter.fbx"), "SceneGenericPersistence"), nullptr);

  ASSERT_TRUE(Import(lName)) << mImportError;
  ASSERT_EQ(mRead->GetCharacterPoseCount(), 1);
  KFbxCharacterPose* lRead = mRead->GetCharacterPose(0);
  EXPECT_STREQ(lRead->GetName(), "stance");
  ASSERT_NE(lRead->GetPoseScene(), nullptr);
  KFbxNode* lReadHips = Find(lRead->GetPoseScene()->GetRootNode(), "posed hips");
  ASSERT_NE(lReadHips, nullptr);
  EXPECT_DOUBLE_EQ(lReadHips->GetLclTranslation()[1], 95.0);
  EXPECT_NE(FindRead("actor"), nullptr);
}

// Gobos ----------------------------------------------------------------------------

TEST_F(WriterFbx5Rigs, LightsProjectingOneImageShareAGobo) {
  const std::string lShared = PathOf("leaves.tif");
  // Scene order: the different one first; lights are visited last first.
  AddLight("spot", PathOf("bars.tif").c_str());
  for (const char* lName : {"key", "fill", "back"}) AddLight(lName, lShared.c_str());
  AddLight("plain", nullptr);
  ASSERT_TRUE(Export("gobos.fbx", kFbx5Ascii));

  const std::string lText = BytesText(ReadFileBytes(PathOf("gobos.fbx")));
  EXPECT_EQ(AsciiBlockOrder(lText, "GoboManager:"),
            (Texts{"Gobo", "Gobo", "LightGobo", "LightGobo", "LightGobo", "LightGobo"}));
  const std::vector<TField> lBlock = TopBlock("gobos.fbx", "GoboManager");
  const std::vector<const TField*> lGobos = All(lBlock, "Gobo");
  ASSERT_EQ(lGobos.size(), 2u);
  EXPECT_EQ(ValueOf(One(lGobos[0]->mBlock, "Version")), "250");
  // Visited last first, the lights are plain, back, fill, key and spot. The plain light has no
  // gobo and takes no number, so back is 0, fill 1, key 2 and spot 3. A gobo is named after the
  // first light met that uses its image: gobo-0 for the shared image and gobo-3 for the other. The
  // numbers 1 and 2 are therefore missing.
  EXPECT_EQ(ValueOf(One(lGobos[0]->mBlock, "GoboName")), "gobo-3");
  EXPECT_EQ(ValueOf(One(lGobos[0]->mBlock, "GoboPath")), PathOf("bars.tif"));
  EXPECT_EQ(ValueOf(One(lGobos[1]->mBlock, "GoboName")), "gobo-0");
  EXPECT_EQ(ValueOf(One(lGobos[1]->mBlock, "GoboPath")), lShared);
  EXPECT_EQ(Values(lGobos[1]->mBlock, "DrawComponent"), (Texts{"1", "1", "0"}));
  Texts lLightGobos;
  // Each entry pairs a light's model with the name of its gobo. Three of the four share one gobo,
  // and the plain light has no entry.
  for (const TField* lField : All(lBlock, "LightGobo")) {
    lLightGobos.push_back(ValueOf(lField) + " " + ValueOf(lField, 1));
  }
  EXPECT_EQ(lLightGobos, (Texts{"Model::back gobo-0", "Model::fill gobo-0", "Model::key gobo-0",
                                "Model::spot gobo-3"}));
}

TEST_P(WriterFbx5RigRoundTrip, GobosReadBack) {
  const std::string lShared = PathOf("leaves.tif");
  // This light and "fill" share an image but not their draw flags. The checks below thus show that
  // sharing an image does not make one light take over the flags of the other.
  AddLight("key", lShared.c_str(), false)->SetDrawVolumetricLight(false);
  AddLight("fill", lShared.c_str(), true);
  AddLight("plain", nullptr);
  const std::string lName = GetParam() == kFbx5Binary ? "gobos.fbx" : "gobos_ascii.fbx";
  ASSERT_TRUE(Export(lName, GetParam()));
  ASSERT_TRUE(Import(lName)) << mImportError;
  KFbxNode* lKey = FindRead("key");
  KFbxNode* lFill = FindRead("fill");
  KFbxNode* lBare = FindRead("plain");
  ASSERT_TRUE(lKey && lKey->GetLight() && lFill && lFill->GetLight() && lBare && lBare->GetLight());
  EXPECT_STREQ(lKey->GetLight()->GetGoboFileName(), lShared.c_str());
  EXPECT_FALSE(lKey->GetLight()->GetDrawGroundProjection());
  EXPECT_FALSE(lKey->GetLight()->GetDrawVolumetricLight());
  EXPECT_STREQ(lFill->GetLight()->GetGoboFileName(), lShared.c_str());
  EXPECT_TRUE(lFill->GetLight()->GetDrawGroundProjection());
  // A light without a gobo must come back with a null name, not with an empty string.
  EXPECT_EQ(lBare->GetLight()->GetGoboFileName(), nullptr);
}

// Constraints and characters ---------------------------------------------------

TEST_F(WriterFbx5Rigs, AnEmptyCharacterWritesItsDefaults) {
  ASSERT_TRUE(Export("nocharacters.fbx", kFbx5Ascii));
  EXPECT_EQ(One(ReadSection("nocharacters.fbx"), "Constraints"), nullptr);
  EXPECT_EQ(One(ReadSection("nocharacters.fbx"), "CHARACTER"), nullptr);

  KFbxCharacter* lFirst = mScene->GetCharacter(mScene->CreateCharacter("first"));
  KFbxCharacter* lSecond = mScene->GetCharacter(mScene->CreateCharacter("second"));
  ASSERT_TRUE(lFirst && lSecond);
  // This input is what separates the two blocks below: the second character gets input type 1 and
  // character index 0, the position of the first, while the first, which has no input, gets type 4
  // and index -1.
  lSecond->SetInput(KFbxCharacter::eInputCharacter, lFirst);
  ASSERT_TRUE(Export("characters.fbx", kFbx5Ascii));
  const std::vector<TField> lMain = ReadSection("characters.fbx");
  const std::string lText = BytesText(ReadFileBytes(PathOf("characters.fbx")));

  const TField* lConstraints = One(lMain, "Constraints");
  ASSERT_NE(lConstraints, nullptr);
  EXPECT_EQ(ValueOf(One(lConstraints->mBlock, "Version")), "4");
  const TField* lGroup = One(lConstraints->mBlock, "Group");
  ASSERT_NE(lGroup, nullptr);
  EXPECT_EQ(ValueOf(lGroup), "Constraint Group");
  const std::vector<const TField*> lListed = All(lGroup->mBlock, "Constraint");
  ASSERT_EQ(lListed.size(), 2u);
  EXPECT_EQ(ValueOf(lListed[1]), "Constraint::second");
  EXPECT_EQ(AsciiBlockOrder(lText, "Constraint: \"Constraint::first\""),
            (Texts{"Type", "MultiLayer", "Flags", "Description"}));
  EXPECT_EQ(ValueOf(One(lListed[0]->mBlock, "Type")), "Character");
  EXPECT_EQ(ValueOf(One(lListed[0]->mBlock, "MultiLayer")), "1");
  EXPECT_EQ(ValueOf(One(lListed[0]->mBlock, "Flags")), "Active");

  const std::vector<const TField*> lCharacters = All(lMain, "CHARACTER");
  ASSERT_EQ(lCharacters.size(), 2u);
  EXPECT_EQ(AsciiBlockOrder(lText, "CHARACTER: "),
            (Texts{"CHARACTERIZE", "LOCK_XFORM", "LOCK_PICK", "CONSTRAINT", "INPUTOUTPUTTYPE",
                   "ACTORINDEX", "CHARACTERINDEX", "REFERENCE", "LEFT_FLOOR", "RIGHT_FLOOR",
                   "LEFT_HANDFLOOR", "RIGHT_HANDFLOOR", "BASE", "AUXILIARY", "SPINE", "NECK",
                   "ROLL", "SPECIAL", "LEFTHAND", "RIGHTHAND", "LEFTFOOT", "RIGHTFOOT", "PROPS",
                   "FILTERSET", "GAMEMODEPARENT", "MB_CONTROLSET"}));
  const std::vector<TField>& lEmpty = lCharacters[0]->mBlock;
  EXPECT_EQ(ValueOf(One(lEmpty, "CONSTRAINT")), "Constraint::first");
  EXPECT_EQ(ValueOf(One(lEmpty, "INPUTOUTPUTTYPE")), "4");
  EXPECT_EQ(ValueOf(One(lEmpty, "ACTORINDEX")), "-1");
  EXPECT_EQ(ValueOf(One(lEmpty, "CHARACTERINDEX")), "-1");
  EXPECT_EQ(ValueOf(One(lCharacters[1]->mBlock, "INPUTOUTPUTTYPE")), "1");
  EXPECT_EQ(ValueOf(One(lCharacters[1]->mBlock, "CHARACTERINDEX")), "0");

  // An unset single link still writes the default offsets.
  const TField* lReference = One(lEmpty, "REFERENCE");
  ASSERT_NE(lReference, nullptr);
  EXPECT_EQ(Names(lReference->mBlock),
            (Texts{"ROFFSETX", "ROFFSETY", "ROFFSETZ", "SOFFSETX", "SOFFSETY", "SOFFSETZ",
                   "TOFFSETX", "TOFFSETY", "TOFFSETZ"}));
  // The scale offset defaults to 1, the neutral value for a scale.
  EXPECT_EQ(ValueOf(One(lReference->mBlock, "SOFFSETY")), "1");
  // Every element of version 4000 of a group, none of 4500.
  const auto lVersionCount = [](int pGroup, bool pOld) {
    size_t lCount = 0;
    for (int i = 0; i < GetCharacterGroupCount(pGroup); ++i) {
      // The comparison with pOld lets one loop count either kind: true counts the elements of
      // version 4000 or older, false the newer ones.
      if ((GetCharacterGroupVersionByIndex(pGroup, i) <= 4000) == pOld) ++lCount;
    }
    return lCount;
  };
  const TField* lBase = One(lEmpty, "BASE");
  ASSERT_NE(lBase, nullptr);
  EXPECT_EQ(All(lBase->mBlock, "LINK").size(), lVersionCount(0, true));
  EXPECT_EQ(ValueOf(All(lBase->mBlock, "LINK")[0]), GetCharacterGroupNameByIndex(0, 0));
  const TField* lHand = One(lEmpty, "LEFTHAND");
  ASSERT_NE(lHand, nullptr);
  // The hand group must hold some newer elements, or the count below would match even if the
  // writer did not leave them out.
  ASSERT_GT(lVersionCount(5, false), 0u);
  EXPECT_EQ(All(lHand->mBlock, "LINK").size(), lVersionCount(5, true));

  const TField* lFilterSet = One(lEmpty, "FILTERSET");
  ASSERT_NE(lFilterSet, nullptr);
  const std::vector<const TField*> lParameters = All(lFilterSet->mBlock, "PARAM");
  // The whole parameter table is written, even for a character on which no parameter was set. Row
  // 38 is checked as a sample of name and range.
  ASSERT_EQ(lParameters.size(), 177u);
  EXPECT_EQ(AsciiBlockOrder(lText, "PARAM: "), (Texts{"NAME", "MODE", "MIN", "MAX", "VALUE0"}));
  EXPECT_EQ(ValueOf(One(lParameters[38]->mBlock, "NAME")), "HipsTOffsetX");
  EXPECT_EQ(ValueOf(One(lParameters[38]->mBlock, "MIN")), "-1000");

  const TField* lControlSet = One(lEmpty, "MB_CONTROLSET");
  ASSERT_NE(lControlSet, nullptr);
  EXPECT_EQ(AsciiBlockOrder(lText, "MB_CONTROLSET: "),
            (Texts{"TYPE", "LOCK_XFORM", "LOCK_PICK", "REFERENCE", "BASE", "AUXILIARY", "SPINE",
                   "NECK", "ROLL", "SPECIAL", "LEFTHAND", "RIGHTHAND", "LEFTFOOT", "RIGHTFOOT",
                   "EFFECTOR", "EFFECTOR_AUX1"}));
  const TField* lEffectors = One(lControlSet->mBlock, "EFFECTOR");
  ASSERT_NE(lEffectors, nullptr);
  // An effector slot that was not set leaves no entry, unlike the character's links, which are
  // written with defaults when unset.
  EXPECT_TRUE(lEffectors->mBlock.empty());

  // Without "CHARACTER": neither characters nor constraints.
  ASSERT_TRUE(ExportWith("off.fbx", kFbx5Ascii, [](KFbxStreamOptionsFbxWriter& pOptions) {
    pOptions.SetBoolOption("CHARACTER", false);
  }));
  EXPECT_EQ(One(ReadSection("off.fbx"), "Constraints"), nullptr);
  EXPECT_EQ(One(ReadSection("off.fbx"), "CHARACTER"), nullptr);
}

TEST_P(WriterFbx5RigRoundTrip, CharactersReadBack) {
  KFbxNode* lHips = AddNode("hips");
  KFbxNode* lHand = AddNode("hand", nullptr, lHips);
  KFbxNode* lFloor = AddNode("floor");
  KFbxCharacter* lHero = mScene->GetCharacter(mScene->CreateCharacter("hero"));
  KFbxCharacter* lDouble = mScene->GetCharacter(mScene->CreateCharacter("double"));
  ASSERT_TRUE(lHero && lDouble);
  KFbxCharacterLink lLink;
  lLink.mNode = lHips;
  lLink.mTemplateName = "pelvis";
  // The components differ within each offset, so exchanged axes or exchanged T, R and S blocks
  // would show in the values read back.
  lLink.mOffsetT = KgeTVector(1, 2, 3, 0);
  lLink.mOffsetR = KgeTVector(0, 45, 0, 0);
  lLink.mOffsetS = KgeTVector(1, 0.5, 2, 0);
  ASSERT_TRUE(lHero->SetCharacterLink(kHips, lLink, true));
  KFbxCharacterLink lTemplateOnly;
  // A link may have a template name and no node. It must survive the round trip as such, with a
  // null node.
  lTemplateOnly.mTemplateName = "ground";
  ASSERT_TRUE(lHero->SetCharacterLink(kReference, lTemplateOnly, true));
  KFbxCharacterLink lFloorLink;
  lFloorLink.mNode = lFloor;
  ASSERT_TRUE(lHero->SetCharacterLink(kLeftFloor, lFloorLink, true));
  // An element of version 4500 is written only when set.
  int lFinger = -1;
  // Stops at the first element of group 5 newer than version 4000. The id stays -1 when there is
  // none, which the assertion after the loop catches.
  for (int i = 0; i < GetCharacterGroupCount(5) && lFinger < 0; ++i) {
    if (GetCharacterGroupVersionByIndex(5, i) > 4000) lFinger = GetCharacterGroupElementByIndex(5, i);
  }
  ASSERT_GE(lFinger, 0);
  KFbxCharacterLink lHandLink;
  lHandLink.mNode = lHand;
  ASSERT_TRUE(lHero->SetCharacterLink(lFinger, lHandLink, true));
  // A node of another scene: left out, unless the link has a name.
  const int lPoseIndex = mScene->CreateCharacterPose("elsewhere");
  KFbxNode* lOther = KFbxNode::Create(mManager, "other");
  // The node hangs in the scene of a character pose, so the exported scene has no model that a
  // link to it could name. It is used twice below, for a spine link and for an effector.
  mScene->GetCharacterPose(lPoseIndex)->GetPoseScene()->GetRootNode()->AddChild(lOther);
  KFbxCharacterLink lOtherLink;
  lOtherLink.mNode = lOther;
  const int lSpine = GetCharacterGroupElementByIndex(2, 0);
  ASSERT_TRUE(lHero->SetCharacterLink(lSpine, lOtherLink, true));

  KFbxCharacterParameters& lParameters = lHero->GetParameters();
  const int lRow = GetCharacterParameterIndex("HipsTOffsetY");
  ASSERT_GE(lRow, 0);
  lParameters.SetValue(lRow, 12.5);
  lParameters.SetMode(lRow, 1);
  // Row 176 is the last of the 177 parameters, so a loop that ended one row early would lose this
  // value.
  lParameters.SetValue(176, 0.125);

  KFbxControlSet& lControlSet = lHero->GetControlSet();
  lControlSet.SetType(1);
  lControlSet.SetLockTransform(true);
  KFbxControlSetLink lControlLink;
  lControlLink.mNode = lHips;
  lControlLink.mTemplateName = "driver";
  ASSERT_TRUE(lControlSet.SetControlSetLink(kHips, lControlLink));
  KFbxEffector lEffector;
  lEffector.mNode = lHand;
  lEffector.mTActive = true;
  lEffector.mShow = false;
  ASSERT_TRUE(lControlSet.SetEffector(3, lEffector));
  // The last argument selects the auxiliary set; the same 1 is used to read the node back.
  ASSERT_TRUE(lControlSet.SetEffectorAux(3, lHips, 1));
  KFbxEffector lElsewhere;
  lElsewhere.mNode = lOther;
  ASSERT_TRUE(lControlSet.SetEffector(4, lElsewhere));
  lDouble->SetInput(KFbxCharacter::eInputCharacter, lHero);

  const std::string lName = GetParam() == kFbx5Binary ? "hero.fbx" : "hero_ascii.fbx";
  ASSERT_TRUE(Export(lName, GetParam()));
  {
    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lCharacter = One(lMain, "CHARACTER");
    ASSERT_NE(lCharacter, nullptr);
    const TField* lSpineBlock = One(lCharacter->mBlock, "SPINE");
    ASSERT_NE(lSpineBlock, nullptr);
    for (const TField* lEntry : All(lSpineBlock->mBlock, "LINK")) {
      // The spine's entries may be there with their default offsets, but none may name a model,
      // since the only spine link set points into the other scene.
      EXPECT_EQ(One(lEntry->mBlock, "MODEL"), nullptr) << ValueOf(lEntry);
    }
    const TField* lControl = One(lCharacter->mBlock, "MB_CONTROLSET");
    ASSERT_NE(lControl, nullptr);
    const TField* lEffectors = One(lControl->mBlock, "EFFECTOR");
    ASSERT_NE(lEffectors, nullptr);
    // Slots 3 and 4 were both set. Only slot 3, whose node is in the exported scene, may be
    // written.
    EXPECT_EQ(All(lEffectors->mBlock, "LINK").size(), 1u) << "the effector of another scene";
  }
  ASSERT_TRUE(Import(lName)) << mImportError;

  ASSERT_EQ(mRead->GetCharacterCount(), 2);
  KFbxCharacter* lReadHero = mRead->GetCharacter(0);
  EXPECT_STREQ(lReadHero->GetName(), "hero");
  KFbxCharacterLink lRead;
  ASSERT_TRUE(lReadHero->GetCharacterLink(kHips, &lRead));
  EXPECT_EQ(lRead.mNode, FindRead("hips"));
  EXPECT_STREQ(lRead.mTemplateName.Buffer(), "pelvis");
  EXPECT_DOUBLE_EQ(lRead.mOffsetT[2], 3.0);
  EXPECT_DOUBLE_EQ(lRead.mOffsetR[1], 45.0);
  EXPECT_DOUBLE_EQ(lRead.mOffsetS[1], 0.5);
  ASSERT_TRUE(lReadHero->GetCharacterLink(kReference, &lRead));
  EXPECT_EQ(lRead.mNode, nullptr);
  EXPECT_STREQ(lRead.mTemplateName.Buffer(), "ground");
  ASSERT_TRUE(lReadHero->GetCharacterLink(kLeftFloor, &lRead));
  EXPECT_EQ(lRead.mNode, FindRead("floor"));
  ASSERT_TRUE(lReadHero->GetCharacterLink(lFinger, &lRead));
  EXPECT_EQ(lRead.mNode, FindRead("hand"));
  // The link had neither a usable node nor a template name, so after reading it counts as not set.
  EXPECT_FALSE(lReadHero->GetCharacterLink(lSpine));
  EXPECT_FALSE(lReadHero->GetCharacterLink(1));

  const KFbxCharacterParameters& lReadParameters = lReadHero->GetParameters();
  // lParameters still refers to the character that was written, so that scene has to stay alive
  // while the read one is compared. All rows are checked, which also covers the ones left at their
  // defaults.
  for (int i = 0; i < GetCharacterParameterCount(); ++i) {
    EXPECT_EQ(lReadParameters.GetMode(i), lParameters.GetMode(i)) << GetCharacterParameterName(i);
    // ASCII files keep 15 significant digits.
    EXPECT_NEAR(lReadParameters.GetValue(i), lParameters.GetValue(i), 1e-12)
        << GetCharacterParameterName(i);
  }

  KFbxControlSet& lReadControlSet = lReadHero->GetControlSet();
  EXPECT_EQ(lReadControlSet.GetType(), 1);
  EXPECT_TRUE(lReadControlSet.GetLockTransform());
  EXPECT_FALSE(lReadControlSet.GetLock3DPick());
  KFbxControlSetLink lReadControlLink;
  ASSERT_TRUE(lReadControlSet.GetControlSetLink(kHips, &lReadControlLink));
  EXPECT_EQ(lReadControlLink.mNode, FindRead("hips"));
  EXPECT_STREQ(lReadControlLink.mTemplateName.Buffer(), "driver");
  KFbxEffector lReadEffector;
  ASSERT_TRUE(lReadControlSet.GetEffector(3, &lReadEffector));
  EXPECT_EQ(lReadEffector.mNode, FindRead("hand"));
  EXPECT_TRUE(lReadEffector.mTActive);
  EXPECT_FALSE(lReadEffector.mShow);
  KFbxNode* lAux = nullptr;
  ASSERT_TRUE(lReadControlSet.GetEffectorAux(3, &lAux, 1));
  EXPECT_EQ(lAux, FindRead("hips"));
  // Only the result matters here, so no effector is asked for. Slot 4 was set on the written
  // character but left out of the file.
  EXPECT_FALSE(lReadControlSet.GetEffector(4, nullptr));

  KFbxCharacter* lReadDouble = mRead->GetCharacter(1);
  EXPECT_STREQ(lReadDouble->GetName(), "double");
  EXPECT_EQ(lReadDouble->GetInputType(), KFbxCharacter::eInputCharacter);
  // The input is kept in the file as an index, and the reader must turn it back into the character
  // object of its own scene.
  EXPECT_EQ(lReadDouble->GetInputObject(), lReadHero);

  // The written scene is the one it was.
  ASSERT_TRUE(lHero->GetCharacterLink(lSpine, &lRead));
  // The writer skipped this link in the file without clearing it in the scene.
  EXPECT_EQ(lRead.mNode, lOther);
  EXPECT_STREQ(lHero->GetName(), "hero");
}

// The values are cast to int, the parameter type of the fixture. The tests choose between two file
// names by comparing with kFbx5Binary, so a further format added here would share the names of the
// ASCII run.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, WriterFbx5RigRoundTrip,
                         ::testing::Values(static_cast<int>(kFbx5Binary),
                                           static_cast<int>(kFbx5Ascii)));

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
