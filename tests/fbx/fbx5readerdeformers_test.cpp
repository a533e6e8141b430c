// The FBX 5 reader's skin links, skins and clusters, poses, gobos and
// constraints, in both layouts.

#include <gtest/gtest.h>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/constraints/kfbxconstraint.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx5readertesthelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Gives null both for a missing mesh and for a mesh without a skin, so a test can check this one
// pointer. The static cast relies on the eSKIN filter having picked the deformer.
KFbxSkin* FirstSkin(KFbxMesh* pMesh) {
  if (!pMesh || pMesh->GetDeformerCountOfType(KFbxDeformer::eSKIN) < 1) return nullptr;
  return static_cast<KFbxSkin*>(pMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
}

// Returns the first pose of the name, or null. Building a std::string makes the comparison one of
// characters and not of pointers.
KFbxPose* PoseNamed(KFbxScene& pScene, const char* pName) {
  for (int i = 0; i < pScene.GetPoseCount(); ++i) {
    if (std::string(pScene.GetPose(i)->GetName()) == pName) return pScene.GetPose(i);
  }
  return nullptr;
}

class Fbx5Deformers : public Fbx5ReaderTest {
 protected:
  // Searches the scene of the latest import, so it is to be called after ImportFixture or Import.
  // Tests also use a null result to show that a node is absent.
  KFbxNode* Node(const char* pName) { return mScene->GetRootNode()->FindChild(pName); }
};

// The fixture's three links differ in name form, mode and weights, so that one import covers the
// variants; the cluster order must follow the order of the links.
TEST_F(Fbx5Deformers, LinkFieldsGiveOneSkinWithItsClusters) {
  ImportFixture("fbx5_scene.fbx");
  KFbxSkin* lSkin = FirstSkin(MeshOf("Box"));
  ASSERT_NE(lSkin, nullptr);
  // The count has to stop the test when it is wrong, because the three clusters are fetched by
  // index and dereferenced below.
  ASSERT_EQ(lSkin->GetClusterCount(), 3);
  KFbxCluster* lFirst = lSkin->GetCluster(0);
  KFbxCluster* lSecond = lSkin->GetCluster(1);
  KFbxCluster* lThird = lSkin->GetCluster(2);

  // Link names find their nodes with or without a type prefix.
  EXPECT_EQ(lFirst->GetLink(), Node("Hips"));
  EXPECT_EQ(lSecond->GetLink(), Node("Spine"));
  EXPECT_EQ(lThird->GetLink(), Node("Hand"));
  EXPECT_EQ(lFirst->GetAssociateModel(), Node("Spine"));

  // "Mode" in any letter case; without it, 0.
  EXPECT_EQ(lFirst->GetLinkMode(), KFbxCluster::eADDITIVE);
  EXPECT_EQ(lSecond->GetLinkMode(), KFbxCluster::eTOTAL1);
  EXPECT_EQ(lThird->GetLinkMode(), KFbxCluster::eNORMALIZE);
  EXPECT_STREQ(lFirst->GetUserDataID(), "id");
  EXPECT_STREQ(lFirst->GetUserData(), "data");

  // Three indices, two weights: the third weight reads 0.
  ASSERT_EQ(lFirst->GetControlPointIndicesCount(), 3);
  // The index without a weight is kept: index 2 stays in the list and its weight at the same
  // position is filled with 0, so the two arrays stay equally long.
  EXPECT_EQ(lFirst->GetControlPointIndices()[2], 2);
  EXPECT_DOUBLE_EQ(lFirst->GetControlPointWeights()[0], 0.5);
  EXPECT_DOUBLE_EQ(lFirst->GetControlPointWeights()[2], 0.0);

  // The transform comes back as transform x transform link: the translation
  // (1, 0, 0) turned a quarter round z.
  KgeMatrix lTransform, lLink, lAssociate;
  // Elements 12 to 14 hold the translation and each group of four before them one axis. A quarter
  // turn round z takes (1, 0, 0) to (0, 1, 0), hence 0 in m[12] and 1 in m[13]. The same turn
  // takes x to y (m[1] is 1) and y to minus x (m[4] is -1).
  lFirst->GetTransformMatrix(lTransform);
  lFirst->GetTransformLinkMatrix(lLink);
  lFirst->GetTransformAssociateModelMatrix(lAssociate);
  EXPECT_NEAR(lTransform.m[12], 0.0, 1e-9);
  EXPECT_NEAR(lTransform.m[13], 1.0, 1e-9);
  EXPECT_NEAR(lTransform.m[1], 1.0, 1e-9);
  EXPECT_NEAR(lLink.m[12], 0.0, 1e-9);
  EXPECT_NEAR(lLink.m[4], -1.0, 1e-9);
  // The associate model's matrix is recognised by its z translation of 3, which sets it apart from
  // the other two.
  EXPECT_NEAR(lAssociate.m[14], 3.0, 1e-9);
}

TEST_F(Fbx5Deformers, LinkOffKeepsNoClustersButResolvesTargets) {
  // The options belong to the test, which destroys them once the import is done; the scene is
  // examined without them.
  KFbxStreamOptionsFbxReader* lOptions = OptionsWithout({"LINK"});
  ImportFixture("fbx5_scene.fbx", lOptions);
  lOptions->Destroy();
  ASSERT_NE(MeshOf("Box"), nullptr);
  EXPECT_EQ(FirstSkin(MeshOf("Box")), nullptr);
  // Looking for a skin on the mesh is not enough: a cluster could still hang on the scene without
  // one, so the scene's own objects are counted too.
  EXPECT_EQ(mScene->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassCluster)), 0);
  ASSERT_NE(Node("Cam"), nullptr);
  // The camera's targets are names resolved to nodes as well, and turning links off must not skip
  // that step.
  EXPECT_EQ(Node("Cam")->GetLookAtTarget(), Node("Box"));
  EXPECT_EQ(Node("Cam")->GetUpVectorTarget(), Node("Hips"));
}

TEST_F(Fbx5Deformers, AClusterIndexPastThePointsFailsTheRead) {
  const std::string lPath = PathOf("links.fbx");
  // Nine numbers in "Vertices" make three control points, so the valid cluster indices are 0 to 2
  // and 3 is the first one past the end. In "PolygonVertexIndex" the last corner of a polygon is
  // stored as its bitwise complement: -3 stands for 2, which closes the triangle 0, 1, 2.
  WriteFbx5File(lPath, true, 5000,
                {Block("Model", {S("Model::Box")},
                       {Block("Link", {S("Model::Box")},
                              {Field("Indexes", {I(0), I(3)}), Field("Weights", {D(1), D(1)})}),
                        Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}),
                        Field("PolygonVertexIndex", {I(0), I(1), I(-3)})})});
  EXPECT_FALSE(Import(lPath));
  // The text has to lead a user to the place in the file, so both the model and the field must
  // appear in it.
  EXPECT_NE(mErrorText.find("Model::Box"), std::string::npos) << mErrorText;
  EXPECT_NE(mErrorText.find("Indexes"), std::string::npos) << mErrorText;
}

// The same expectations hold in both rounds: bind and rest poses do not depend on the "CHARACTER"
// option.
TEST_F(Fbx5Deformers, PosesOfTheSceneSection) {
  for (const bool lCharacters : {true, false}) {
    SCOPED_TRACE(lCharacters ? "CHARACTER on" : "CHARACTER off");
    // A bare braced list cannot be an operand of the conditional operator, so both branches spell
    // out the list type.
    KFbxStreamOptionsFbxReader* lOptions =
        OptionsWithout(lCharacters ? std::initializer_list<const char*>{}
                                   : std::initializer_list<const char*>{"CHARACTER"});
    ImportFixture("fbx5_scene.fbx", lOptions);
    lOptions->Destroy();
    // The second round expects 2 again, so an import must not add its poses to those of the round
    // before.
    ASSERT_EQ(mScene->GetPoseCount(), 2);
    KFbxPose* lBind = PoseNamed(*mScene, "Bind");
    ASSERT_NE(lBind, nullptr);
    EXPECT_TRUE(lBind->IsBindPose());
    // The entry naming no model is left out; "Local" is not read for it.
    ASSERT_EQ(lBind->GetCount(), 1);
    EXPECT_EQ(lBind->GetNode(0), Node("Hips"));
    EXPECT_FALSE(lBind->IsLocalMatrix(0));
    // Element 13 is the y translation, which shows that the matrix belongs to the entry that was
    // kept.
    EXPECT_DOUBLE_EQ(lBind->GetMatrix(0).m[13], 5.0);
    KFbxPose* lRest = PoseNamed(*mScene, "Rest");
    ASSERT_NE(lRest, nullptr);
    EXPECT_FALSE(lRest->IsBindPose());
    ASSERT_EQ(lRest->GetCount(), 1);
    // The local flag is expected here and denied for the bind pose above, so a reader that gave
    // both kinds the same value would fail one of the two.
    EXPECT_TRUE(lRest->IsLocalMatrix(0));
  }
}

TEST_F(Fbx5Deformers, GobosGoToTheLightsTheyName) {
  ImportFixture("fbx5_scene.fbx");
  // Node may return null, so the light is fetched only from a node that exists; the assertions
  // below then report the missing light instead of crashing.
  KFbxLight* lLamp = Node("Lamp") ? Node("Lamp")->GetLight() : nullptr;
  KFbxLight* lOther = Node("Lamp2") ? Node("Lamp2")->GetLight() : nullptr;
  ASSERT_NE(lLamp, nullptr);
  ASSERT_NE(lOther, nullptr);
  // The first record of the name counts.
  EXPECT_STREQ(lLamp->GetGoboFileName(), "star.tif");
  EXPECT_TRUE(lLamp->GetDrawGroundProjection());
  // This flag is false while the two around it are true, so taking it from a neighbouring field
  // would show.
  EXPECT_FALSE(lLamp->GetDrawVolumetricLight());
  EXPECT_TRUE(lLamp->GetDrawFrontFacingVolumetricLight());
  // A gobo no record names leaves its light as it was made.
  KFbxLight* lFresh = KFbxLight::Create(mManager, "");
  EXPECT_EQ(lOther->GetGoboFileName(), nullptr);
  // Comparing with a newly created light keeps the test free of a fixed default: it holds whatever
  // value a new light starts with.
  EXPECT_EQ(lOther->GetDrawVolumetricLight(), lFresh->GetDrawVolumetricLight());
  lFresh->Destroy();

  KFbxStreamOptionsFbxReader* lOptions = OptionsWithout({"GOBO"});
  ImportFixture("fbx5_scene.fbx", lOptions);
  lOptions->Destroy();
  ASSERT_NE(Node("Lamp"), nullptr);
  // Without gobos the light itself must still be read; only its file name stays null.
  EXPECT_EQ(Node("Lamp")->GetLight()->GetGoboFileName(), nullptr);
}

TEST_F(Fbx5Deformers, ConstraintTypesByExactName) {
  struct Case {
    const char* mName;
    int mType;
  };
  // The first seven rows pair each known name with its number. The last three give 0, the answer
  // for an unknown name: one differs in case, one has a trailing space, one is empty.
  const Case kCases[] = {{"Position From Positions", 1},
                         {"Rotation From Rotations", 2},
                         {"Scale From Scales", 3},
                         {"Parent-Child", 4},
                         {"Single Chain IK", 5},
                         {"Aim", 6},
                         {"Character", 7},
                         {"aim", 0},
                         {"Aim ", 0},
                         {"", 0}};
  for (const Case& lCase : kCases)
    EXPECT_EQ(GetConstraintTypeFromName(lCase.mName), lCase.mType) << lCase.mName;
  // A null name must be answered like an unknown one, with 0, and not be read.
  EXPECT_EQ(GetConstraintTypeFromName(nullptr), 0);
}

TEST_F(Fbx5Deformers, ObjectLayoutDeformersPosesAndConstraints) {
  ImportFixture("fbx5_objects.fbx");
  const KFbxClassId& lSkinClass = GetFbxBuiltInClassId(eFbxClassSkin);
  const KFbxClassId& lClusterClass = GetFbxBuiltInClassId(eFbxClassCluster);
  // Skin and cluster are looked up among the scene's objects here, which also proves that the
  // object layout registers them there once and not twice.
  ASSERT_EQ(mScene->GetSrcObjectCount(lSkinClass), 1);
  auto* lSkin = dynamic_cast<KFbxSkin*>(mScene->GetSrcObject(lSkinClass, 0));
  ASSERT_NE(lSkin, nullptr);
  EXPECT_DOUBLE_EQ(lSkin->GetDeformAccuracy(), 25.0);
  EXPECT_TRUE(lSkin->GetMultiLayer());
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  KFbxCluster* lCluster = lSkin->GetCluster(0);
  EXPECT_EQ(mScene->GetSrcObjectCount(lClusterClass), 1);
  EXPECT_EQ(lCluster->GetLinkMode(), KFbxCluster::eTOTAL1);
  EXPECT_EQ(lCluster->GetLink(), Node("Hips"));
  ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
  KgeMatrix lTransform;
  lCluster->GetTransformMatrix(lTransform);
  EXPECT_NEAR(lTransform.m[12], 1.0, 1e-9);
  EXPECT_NEAR(lTransform.m[13], 2.0, 1e-9);

  ASSERT_EQ(mScene->GetPoseCount(), 1);
  EXPECT_TRUE(mScene->GetPose(0)->IsBindPose());
  ASSERT_EQ(mScene->GetPose(0)->GetCount(), 1);
  EXPECT_EQ(mScene->GetPose(0)->GetNode(0), Node("Hips"));

  const KFbxClassId& lConstraintClass = GetFbxBuiltInClassId(eFbxClassConstraint);
  // Characters are found under the constraint class too, so the position of the parent constraint
  // is not assumed; one match anywhere in the list sets the flag, and a failed cast is passed
  // over.
  bool lParent = false;
  for (int i = 0; i < mScene->GetSrcObjectCount(lConstraintClass); ++i) {
    auto* lConstraint = dynamic_cast<KFbxConstraint*>(mScene->GetSrcObject(lConstraintClass, i));
    lParent =
        lParent || (lConstraint && lConstraint->GetConstraintType() == KFbxConstraint::eParent);
  }
  EXPECT_TRUE(lParent);

  // With "CONSTRAINT" off the constraint is dropped; characters stay.
  KFbxStreamOptionsFbxReader* lOptions = OptionsWithout({"CONSTRAINT"});
  ImportFixture("fbx5_objects.fbx", lOptions);
  lOptions->Destroy();
  for (int i = 0; i < mScene->GetSrcObjectCount(lConstraintClass); ++i) {
    auto* lConstraint = dynamic_cast<KFbxConstraint*>(mScene->GetSrcObject(lConstraintClass, i));
    ASSERT_NE(lConstraint, nullptr);
    // Whatever is left under the constraint class must be a character, as other kinds were
    // dropped.
    EXPECT_EQ(lConstraint->GetConstraintType(), KFbxConstraint::eCharacter);
  }
  // The loop above also passes over an empty list, so this count is what shows that the character
  // stayed.
  EXPECT_EQ(mScene->GetCharacterCount(), 1);
}

// A character pose of the FBX 5 layout: its "PoseScene" block is a scene of
// its own, read with its models and characters.
TField CharacterPose(const std::string& pName, std::vector<TField> pScene) {
  // The inner fields are moved into the "PoseScene" block. An empty list still gives a pose with
  // such a block, which differs from a pose that has none at all.
  return Block("Pose", {S("Pose::" + pName)},
               {Field("Type", {S("CharacterPose")}), Block("PoseScene", {}, std::move(pScene))});
}

TEST_F(Fbx5Deformers, CharacterPoseScenesOfTheFbx5Layout) {
  // The character's "Hips" link names a model of the same inner scene, so it can be resolved only
  // if the names are looked up in there.
  const std::vector<TField> lPoseScene = {
      Block("Model", {S("Model::Posed")}, {Field("Type", {S("Null")})}),
      Block("CHARACTER", {},
            {Field("CONSTRAINT", {S("Constraint::Stance")}),
             Block("BASE", {},
                   {Block("LINK", {S("Hips")}, {Field("MODEL", {S("Model::Posed")})})})})};
  // Three poses stand side by side: a character pose with a scene, one without, and a bind pose.
  // Just the first may become a character pose and just the last an ordinary pose.
  const std::vector<TField> lTree = {
      Block("Model", {S("Model::Outer")}, {Field("Type", {S("Null")})}),
      Block("SceneGenericPersistence", {},
            {CharacterPose("Stance", lPoseScene),
             Block("Pose", {S("Pose::NoScene")}, {Field("Type", {S("CharacterPose")})}),
             Block("Pose", {S("Pose::Bind")}, {Field("Type", {S("BindPose")})})})};
  const std::string lPath = PathOf("poses.fbx");
  WriteFbx5File(lPath, true, 5000, lTree);
  for (const bool lCharacters : {true, false}) {
    SCOPED_TRACE(lCharacters ? "CHARACTER on" : "CHARACTER off");
    KFbxStreamOptionsFbxReader* lOptions =
        lCharacters ? OptionsWithout({}) : OptionsWithout({"CHARACTER"});
    ASSERT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
    lOptions->Destroy();
    EXPECT_EQ(mScene->GetPoseCount(), 1);
    // The inner scene's model must not leak into the outer scene, with the option on or off.
    EXPECT_EQ(Node("Posed"), nullptr);
    if (!lCharacters) {
      EXPECT_EQ(mScene->GetCharacterPoseCount(), 0);
      continue;
    }
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    KFbxCharacterPose* lPose = mScene->GetCharacterPose(0);
    EXPECT_STREQ(lPose->GetName(), "Stance");
    KFbxScene* lScene = lPose->GetPoseScene();
    ASSERT_NE(lScene, nullptr);
    KFbxNode* lPosed = lScene->GetRootNode()->FindChild("Posed");
    ASSERT_NE(lPosed, nullptr);
    ASSERT_EQ(lScene->GetCharacterCount(), 1);
    KFbxCharacterLink lLink;
    ASSERT_TRUE(lScene->GetCharacter(0)->GetCharacterLink(0, &lLink));
    // The link must hold the very node found by name in the inner scene, not a copy or a node of
    // the outer scene.
    EXPECT_EQ(lLink.mNode, lPosed);
  }
}

// Pose scenes nested far deeper than any scene needs stop at a bounded
// depth instead of running the stack out.
TEST_F(Fbx5Deformers, DeeplyNestedPoseScenesStopAtABoundedDepth) {
  // Built from the inside out: each round wraps the list so far in a new pose. P0 ends up
  // innermost with an empty scene, and P39 outermost.
  std::vector<TField> lScene;
  for (int i = 0; i < 40; ++i) {
    lScene = {
        Block("SceneGenericPersistence", {}, {CharacterPose("P" + std::to_string(i), lScene)})};
  }
  const std::string lPath = PathOf("nested.fbx");
  WriteFbx5File(lPath, true, 5000, lScene);
  // Reaching the limit is not an error: the import succeeds and the deeper scenes are left out.
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  int lDepth = 0;
  // Counts the poses met on the way down, ending at a scene without exactly one character pose or
  // at a null scene. Of the 40 levels, P39 down to P24 are found, which makes 16.
  for (KFbxScene* lAt = mScene; lAt && lAt->GetCharacterPoseCount() == 1; ++lDepth) {
    lAt = lAt->GetCharacterPose(0)->GetPoseScene();
  }
  EXPECT_EQ(lDepth, 16);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
