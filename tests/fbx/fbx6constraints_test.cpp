// FBX 6 constraints, characters with their links, and control-set plugs:
// written and read back, and read from hand-made blocks.
#include <gtest/gtest.h>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/constraints/kfbxconstraintparent.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx6advancedhelpers.h"
#include "fbx6writertesthelpers.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Character node ids used below.
constexpr int kConstraintHips = 0;
constexpr int kReferenceLink = 67;

// Returns the first match in the scene's own order, or null when there is none; the tests use that
// null to show that a constraint was left out.
KFbxConstraint* ConstraintOfType(KFbxScene& pScene, int pType) {
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassConstraint);
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    auto* lConstraint = dynamic_cast<KFbxConstraint*>(pScene.GetSrcObject(lClass, i));
    if (lConstraint && lConstraint->GetConstraintType() == pType) return lConstraint;
  }
  return nullptr;
}

// The parameter is the writer's sub-format, 0 for binary and 1 for ASCII, and goes straight to
// RoundTrip. TEST_F cases share this fixture and have no parameter, so BuildScene and
// AddCharacterPose must not call GetParam.
class ConstraintRoundTrip : public Fbx6AdvancedTest, public ::testing::WithParamInterface<int> {
 protected:
  // A character pose "stance" whose own scene holds "posed hips" at y = 95,
  // linked as the hips of the pose's character.
  void AddCharacterPose() {
    const int lIndex = mSource->CreateCharacterPose("stance");
    ASSERT_GE(lIndex, 0);
    // This scene is separate from mSource, so its nodes must be added under its own root.
    KFbxScene* lPoseScene = mSource->GetCharacterPose(lIndex)->GetPoseScene();
    ASSERT_NE(lPoseScene, nullptr);
    KFbxNode* lHips = KFbxNode::Create(mManager, "posed hips");
    lHips->SetLclTranslation(KgeTVector(0, 95, 0, 0));
    lPoseScene->GetRootNode()->AddChild(lHips);
    KFbxSkeleton* lBone = KFbxSkeleton::Create(mManager, "");
    lBone->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    // The size, rotation and scaling differ from one another, so a value that is dropped or put in
    // the wrong place shows up after the read.
    lBone->SetSize(7.0);
    KFbxNode* lSpine = KFbxNode::Create(mManager, "posed spine");
    lSpine->SetNodeAttribute(lBone);
    lSpine->SetLclRotation(KgeTVector(10, 20, 30, 0));
    lSpine->SetLclScaling(KgeTVector(1, 2, 1, 0));
    lHips->AddChild(lSpine);
    // The pose's scene comes with its character.
    ASSERT_EQ(lPoseScene->GetCharacterCount(), 1);
    // The character is not created here: it came into being with the pose, and only its hips link
    // is filled in.
    KFbxCharacter* lPosed = lPoseScene->GetCharacter(0);
    KFbxCharacterLink lLink;
    lLink.mNode = lHips;
    ASSERT_TRUE(lPosed->SetCharacterLink(kConstraintHips, lLink, true));
  }

  // The scene of the one character pose of the scene BuildScene and
  // AddCharacterPose make, written in the file kind of the test and read
  // back; null (with a failure) when it is not there or has no node.
  KFbxScene* RoundTripPoseScene() {
    BuildScene();
    AddCharacterPose();
    // An ASSERT in the two builders returns only from the builder itself, so its failure has to be
    // noticed here before anything is written.
    if (HasFatalFailure()) return nullptr;
    // ASSERT macros need a function returning void, so this one uses EXPECT and reports trouble to
    // its caller through a null result.
    EXPECT_TRUE(RoundTrip(GetParam()));
    EXPECT_EQ(mScene->GetCharacterPoseCount(), 1);
    KFbxCharacterPose* lPose = mScene->GetCharacterPose(0);
    KFbxScene* lPoseScene = lPose ? lPose->GetPoseScene() : nullptr;
    EXPECT_NE(lPoseScene, nullptr);
    // Callers take GetChild(0) of the root without checking, so a root with no children also gives
    // null, which their ASSERT_NE then reports.
    if (!lPoseScene || lPoseScene->GetRootNode()->GetChildCount() == 0) return nullptr;
    return lPoseScene;
  }

  // A parent-child constraint of "box" under "frame" with offsets, a
  // position constraint, a character with three links and a control-set
  // plug.
  void BuildScene() {
    KFbxNode* lFrame = AddNode("frame");
    KFbxNode* lBox = AddNode("box");
    KFbxNode* lHips = AddNode("hips");
    // A child of the hips rather than of the root, so the linked nodes do not all sit on one
    // level.
    mHandNode = AddNode("hand", nullptr, lHips);

    auto* lParent = dynamic_cast<KFbxConstraintParent*>(
        mManager->CreateConstraintOfType("follow", KFbxConstraint::eParent));
    ASSERT_NE(lParent, nullptr);
    // Source and target are attached by connecting the nodes to the constraint's two properties,
    // not by passing them to a setter.
    lParent->ConstraintSources.ConnectSrcObject(lFrame);
    lParent->ConstrainedObject.ConnectSrcObject(lBox);
    // The offset properties carry the name of their source node, here "frame", and must exist
    // before FindProperty can set them below.
    for (const char* lName : {"frame.Offset R", "frame.Offset T"}) {
      KFbxProperty::CreateOrReuse(lParent, lName, DTVector, "", false);
    }
    const fbxDouble3 lRotation(10, 20, 30), lTranslation(1, 2, 3);
    lParent->FindProperty("frame.Offset R").Set(&lRotation, eFbxDouble3);
    lParent->FindProperty("frame.Offset T").Set(&lTranslation, eFbxDouble3);
    // Creating the constraint through the manager does not place it in mSource; this connection
    // does.
    mSource->ConnectSrcObject(lParent);
    // Left without sources or offsets, since the tests only ask whether a constraint of this type
    // is present.
    KFbxObject* lPosition = mManager->CreateConstraintOfType("stay", KFbxConstraint::ePosition);
    ASSERT_NE(lPosition, nullptr);
    mSource->ConnectSrcObject(lPosition);

    // CreateCharacter gives an index, which GetCharacter turns into the object; the assertion
    // below stops the build if that yields null.
    mCharacter = mSource->GetCharacter(mSource->CreateCharacter("hero"));
    ASSERT_NE(mCharacter, nullptr);
    KFbxCharacterLink lLink;
    // The link mixes a node, a name, offsets and limits, mostly with values that differ per axis,
    // so that swapped components are noticed on reading.
    lLink.mNode = lHips;
    lLink.mTemplateName = "pelvis";
    lLink.mOffsetT = KgeTVector(1, 2, 3, 0);
    lLink.mOffsetS = KgeTVector(1, 0.5, 2, 0);
    lLink.mParentROffset = KgeTVector(0, 0, 9, 0);
    lLink.mHasRotSpace = true;
    lLink.mPreRotation = KgeTVector(5, 6, 7, 0);
    lLink.mAxisLen = 3.5;
    lLink.mRotOrder = 2;
    // Only x and z are active, so reading the three flags back as one shared value would fail.
    lLink.mRLimits.SetLimitMinActive(true, false, true);
    lLink.mRLimits.SetLimitMin(KgeTVector(-10, -20, -30, 0));
    ASSERT_TRUE(mCharacter->SetCharacterLink(kConstraintHips, lLink, true));
    // Has no node on purpose: the template name alone has to make this link count as set.
    KFbxCharacterLink lTemplateOnly;
    lTemplateOnly.mTemplateName = "ground";
    lTemplateOnly.mOffsetR = KgeTVector(0, 45, 0, 0);
    ASSERT_TRUE(mCharacter->SetCharacterLink(kReferenceLink, lTemplateOnly, true));
    // The id comes from the group table, first element of group 5, and is kept in a member because
    // the test asks for the same link after the read.
    mHandId = GetCharacterGroupElementByIndex(5, 0);
    KFbxCharacterLink lHand;
    lHand.mNode = mHandNode;
    ASSERT_TRUE(mCharacter->SetCharacterLink(mHandId, lHand, true));
    ASSERT_GE(mSource->CreateControlSetPlug("plug"), 0);
  }

  // Belongs to the source scene and is null until BuildScene runs; characters read back have to be
  // fetched from mScene instead.
  KFbxCharacter* mCharacter = nullptr;
  KFbxNode* mHandNode = nullptr;
  int mHandId = -1;
};

TEST_P(ConstraintRoundTrip, ConstraintsCharactersAndPlugsReadBack) {
  BuildScene();
  ASSERT_TRUE(RoundTrip(GetParam()));

  // Looks in mScene, the scene that was read, so nothing left over in mSource can satisfy the
  // check.
  auto* lParent = dynamic_cast<KFbxConstraintParent*>(ConstraintOfType(*mScene, KFbxConstraint::eParent));
  ASSERT_NE(lParent, nullptr);
  EXPECT_STREQ(lParent->GetName(), "follow");
  // Find searches mScene, so equal pointers show that the source was resolved to the node read
  // from the file.
  ASSERT_EQ(lParent->GetConstraintSource(0), Find("frame"));
  const KgeTVector lRotation = lParent->GetRotationOffset(Find("frame"));
  const KgeTVector lTranslation = lParent->GetTranslationOffset(Find("frame"));
  EXPECT_DOUBLE_EQ(lRotation[2], 30.0);
  EXPECT_DOUBLE_EQ(lTranslation[0], 1.0);
  EXPECT_NE(ConstraintOfType(*mScene, KFbxConstraint::ePosition), nullptr);

  ASSERT_EQ(mScene->GetCharacterCount(), 1);
  KFbxCharacter* lCharacter = mScene->GetCharacter(0);
  EXPECT_STREQ(lCharacter->GetName(), "hero");
  KFbxCharacterLink lLink;
  ASSERT_TRUE(lCharacter->GetCharacterLink(kConstraintHips, &lLink));
  EXPECT_EQ(lLink.mNode, Find("hips"));
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "pelvis");
  EXPECT_DOUBLE_EQ(lLink.mOffsetT[2], 3.0);
  EXPECT_DOUBLE_EQ(lLink.mOffsetS[1], 0.5);
  EXPECT_DOUBLE_EQ(lLink.mParentROffset[2], 9.0);
  EXPECT_TRUE(lLink.mHasRotSpace);
  EXPECT_DOUBLE_EQ(lLink.mPreRotation[1], 6.0);
  EXPECT_DOUBLE_EQ(lLink.mAxisLen, 3.5);
  EXPECT_EQ(lLink.mRotOrder, 2);
  // Each flag starts as the opposite of what is expected, so a call that writes nothing fails all
  // three checks.
  bool lX = false, lY = true, lZ = false;
  lLink.mRLimits.GetLimitMinActive(lX, lY, lZ);
  EXPECT_TRUE(lX);
  EXPECT_FALSE(lY);
  EXPECT_TRUE(lZ);
  EXPECT_DOUBLE_EQ(lLink.mRLimits.GetLimitMin()[2], -30.0);
  // lLink still holds the hips data here. The null node and the false mHasRotSpace below therefore
  // also show that those fields are overwritten, not just left alone.
  ASSERT_TRUE(lCharacter->GetCharacterLink(kReferenceLink, &lLink));
  EXPECT_EQ(lLink.mNode, nullptr);
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "ground");
  EXPECT_DOUBLE_EQ(lLink.mOffsetR[1], 45.0);
  EXPECT_FALSE(lLink.mHasRotSpace);
  ASSERT_TRUE(lCharacter->GetCharacterLink(mHandId, &lLink));
  EXPECT_EQ(lLink.mNode, Find("hand"));
  // BuildScene never set a scale offset on this link, so 1 is the value expected for an untouched
  // one.
  EXPECT_DOUBLE_EQ(lLink.mOffsetS[0], 1.0);
  // BuildScene gave no link to id 1, so asking for it must report false.
  EXPECT_FALSE(lCharacter->GetCharacterLink(1));

  ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
  EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "plug");
}

// Applies to the TEST_P cases only; the TEST_F cases on the same fixture run once and name their
// format themselves.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, ConstraintRoundTrip, ::testing::Values(0, 1));

// Characters are stored in "Constraint" blocks as well, so the two options must be told apart by
// kind and not by block name. Control-set plugs go with the character option.
TEST_F(ConstraintRoundTrip, CharactersWithoutConstraintsWhenOnlyCharactersAreAsked) {
  BuildScene();
  ASSERT_TRUE(Write("characters.fbx", 0, [](KFbxStreamOptions& pOptions) {
    SetOption(pOptions, "CONSTRAINT", false);
    SetOption(pOptions, "CHARACTER", true);
  }));
  // Read with untouched options, so whatever is absent was left out by the writer.
  ASSERT_TRUE(Read(PathOf("characters.fbx"))) << mErrorText;
  EXPECT_EQ(ConstraintOfType(*mScene, KFbxConstraint::eParent), nullptr);
  EXPECT_EQ(mScene->GetCharacterCount(), 1);
  EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);

  // The other way round: constraints, no characters, no plugs.
  ASSERT_TRUE(Write("constraints.fbx", 0, [](KFbxStreamOptions& pOptions) {
    SetOption(pOptions, "CONSTRAINT", true);
    SetOption(pOptions, "CHARACTER", false);
  }));
  // Goes into the same mScene that held a character and a plug a moment ago. The zero counts below
  // therefore also require the import to replace the earlier content.
  ASSERT_TRUE(Read(PathOf("constraints.fbx"))) << mErrorText;
  EXPECT_NE(ConstraintOfType(*mScene, KFbxConstraint::eParent), nullptr);
  EXPECT_EQ(mScene->GetCharacterCount(), 0);
  EXPECT_EQ(mScene->GetControlSetPlugCount(), 0);
}

// Id 1 gets a node from another scene and no name; id 2 gets the same node and a name. After the
// round trip only id 2 may read as set.
TEST_F(ConstraintRoundTrip, LinksOfOtherScenesAreWrittenOnlyWithATemplateName) {
  BuildScene();
  KFbxScene* lOther = KFbxScene::Create(mManager, "other");
  KFbxNode* lStranger = KFbxNode::Create(mManager, "stranger");
  lOther->GetRootNode()->AddChild(lStranger);
  KFbxCharacterLink lLink;
  lLink.mNode = lStranger;
  ASSERT_TRUE(mCharacter->SetCharacterLink(1, lLink, false));
  // lLink keeps the foreign node from before, so the name is the only difference between the two
  // links.
  lLink.mTemplateName = "named";
  ASSERT_TRUE(mCharacter->SetCharacterLink(2, lLink, false));
  ASSERT_TRUE(Write("links.fbx", 0));
  ASSERT_TRUE(Read(PathOf("links.fbx"))) << mErrorText;
  KFbxCharacter* lCharacter = mScene->GetCharacter(0);
  ASSERT_NE(lCharacter, nullptr);
  EXPECT_FALSE(lCharacter->GetCharacterLink(1));
  ASSERT_TRUE(lCharacter->GetCharacterLink(2, &lLink));
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "named");
  // Both links are cleared before lOther is destroyed, because the character would otherwise keep
  // pointing at a node of that scene.
  mCharacter->SetCharacterLink(1, KFbxCharacterLink(), false);
  mCharacter->SetCharacterLink(2, KFbxCharacterLink(), false);
  lOther->Destroy();
}

TEST_P(ConstraintRoundTrip, CharacterPosesCarryTheirSceneAndTheReadGoesOn) {
  BuildScene();
  AddCharacterPose();
  // Stops before the round trip when either builder gave up early, since their ASSERTs do not end
  // this test.
  ASSERT_FALSE(HasFatalFailure());
  KFbxCharacterLink lLink;
  ASSERT_TRUE(RoundTrip(GetParam()));
  ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
  KFbxCharacterPose* lPose = mScene->GetCharacterPose(0);
  EXPECT_STREQ(lPose->GetName(), "stance");
  KFbxScene* lReadPoseScene = lPose->GetPoseScene();
  ASSERT_NE(lReadPoseScene, nullptr);
  // A root without children gives null here, so the assertion below fails cleanly instead of the
  // name check using a missing child.
  KFbxNode* lReadHips = lReadPoseScene->GetRootNode()->GetChildCount() > 0
                            ? lReadPoseScene->GetRootNode()->GetChild(0)
                            : nullptr;
  ASSERT_NE(lReadHips, nullptr);
  EXPECT_STREQ(lReadHips->GetName(), "posed hips");
  // The outer read went on where it was: its objects and connections.
  EXPECT_EQ(mScene->GetCharacterCount(), 1);
  EXPECT_NE(ConstraintOfType(*mScene, KFbxConstraint::eParent), nullptr);
  EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
  // Asserted first because two null pointers would satisfy the comparison of the link's node
  // below.
  ASSERT_NE(Find("hips"), nullptr);
  ASSERT_TRUE(mScene->GetCharacter(0)->GetCharacterLink(kConstraintHips, &lLink));
  EXPECT_EQ(lLink.mNode, Find("hips"));
  // Find starts at the root of mScene, so null means that the pose's nodes did not end up in the
  // outer node tree.
  EXPECT_EQ(Find("posed hips"), nullptr);
}

// The pose's own scene is read by the FBX 5 reader, as every nested scene
// is, in the object layout: its character comes back with its links.
TEST_P(ConstraintRoundTrip, CharacterPoseScenesKeepTheirCharacters) {
  KFbxScene* lReadPoseScene = RoundTripPoseScene();
  ASSERT_NE(lReadPoseScene, nullptr);
  KFbxNode* lReadHips = lReadPoseScene->GetRootNode()->GetChild(0);
  ASSERT_EQ(lReadPoseScene->GetCharacterCount(), 1);
  KFbxCharacterLink lLink;
  ASSERT_TRUE(lReadPoseScene->GetCharacter(0)->GetCharacterLink(kConstraintHips, &lLink));
  // Both pointers come from the pose's scene, so the link must have been resolved inside it and
  // not against the outer nodes.
  EXPECT_EQ(lLink.mNode, lReadHips);
  EXPECT_NE(mScene->GetCharacterPose(0)->GetCharacter(), nullptr);
}

// The pose's scene stands in the FBX 6 file with the property lists
// ("Properties60") its writer gives every model: the nested read takes the
// transforms from them, and the attribute's properties go to the attribute.
TEST_P(ConstraintRoundTrip, CharacterPoseScenesKeepTransforms) {
  KFbxScene* lReadPoseScene = RoundTripPoseScene();
  ASSERT_NE(lReadPoseScene, nullptr);
  // GetChild(0) needs no check, as RoundTripPoseScene gives null for a root without children.
  KFbxNode* lHips = lReadPoseScene->GetRootNode()->GetChild(0);
  EXPECT_DOUBLE_EQ(lHips->GetLclTranslation()[1], 95.0);
  ASSERT_EQ(lHips->GetChildCount(), 1);
  KFbxNode* lSpine = lHips->GetChild(0);
  EXPECT_DOUBLE_EQ(lSpine->GetLclRotation()[2], 30.0);
  EXPECT_DOUBLE_EQ(lSpine->GetLclScaling()[1], 2.0);
  // The model's kind is its header's type.
  KFbxSkeleton* lBone = dynamic_cast<KFbxSkeleton*>(lSpine->GetNodeAttribute());
  ASSERT_NE(lBone, nullptr);
  EXPECT_EQ(lBone->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
  EXPECT_DOUBLE_EQ(lBone->GetSize(), 7.0);
  // Nothing of the attribute's list lands on the node.
  KFbxNode* lBare = KFbxNode::Create(mManager, "");
  // A freshly made node gives the baseline count, so a single bone property stored on the spine
  // node would make the two differ.
  EXPECT_EQ(lSpine->GetPropertyCount(), lBare->GetPropertyCount());
  lBare->Destroy();
}

// Field blocks ---------------------------------------------------------------

using Constraints = Fbx6AdvancedTest;

// pType becomes the second value of the block's header, while pFields may hold a "Type" field of
// its own; the two can disagree.
std::vector<TField> ConstraintScene(const std::string& pType,
                                    const std::vector<TField>& pFields) {
  return TriangleScene({}, {Block("Constraint", {S("Constraint::c"), S(pType)}, pFields)}, {},
                       {"Constraint"});
}

// Offsets are given twice with different numbers so that a test can tell which were used. The
// properties hold 1 for translation and 2 for rotation; "Offset" holds rotation 10, 20, 30 first,
// then translation 4, 5, 6.
std::vector<TField> ParentFields(int pVersion) {
  return {Field("Type", {S("Parent-Child")}),
          Block("Properties60", {},
                {Field("Property", {S("Tri.Offset T"), S("Vector"), S("A"), D(1), D(1), D(1)}),
                 Field("Property", {S("Tri.Offset R"), S("Vector"), S("A"), D(2), D(2), D(2)})}),
          Field("Version", {I(pVersion)}),
          Field("Offset", {D(10), D(20), D(30), D(4), D(5), D(6), D(0), D(0), D(0)})};
}

TEST_F(Constraints, ParentChildOffsetsOnlyFromVersion101) {
  for (int lVersion : {100, 101}) {
    ASSERT_TRUE(ReadTree(ConstraintScene("Parent-Child", ParentFields(lVersion)))) << mErrorText;
    KFbxConstraint* lConstraint = ConstraintOfType(*mScene, KFbxConstraint::eParent);
    ASSERT_NE(lConstraint, nullptr) << lVersion;
    fbxDouble3 lRotation, lTranslation;
    ASSERT_TRUE(lConstraint->FindProperty("Tri.Offset R").IsValid());
    lConstraint->FindProperty("Tri.Offset R").Get(&lRotation, eFbxDouble3);
    lConstraint->FindProperty("Tri.Offset T").Get(&lTranslation, eFbxDouble3);
    // With version 100 the property value 2 stays. With 101 the second number of "Offset", 20,
    // replaces it.
    EXPECT_DOUBLE_EQ(lRotation[1], lVersion == 101 ? 20.0 : 2.0);
    // The sixth number of "Offset" is translation z, so 101 gives 6, while 100 keeps the
    // property's 1.
    EXPECT_DOUBLE_EQ(lTranslation[2], lVersion == 101 ? 6.0 : 1.0);
  }
}

// Only the header is in lower case; the "Type" field from ParentFields still says "Parent-Child".
// The header therefore decides the type.
TEST_F(Constraints, TypeNamesAreComparedExactly) {
  ASSERT_TRUE(ReadTree(ConstraintScene("parent-child", ParentFields(101)))) << mErrorText;
  EXPECT_EQ(ConstraintOfType(*mScene, KFbxConstraint::eParent), nullptr);
  // The unknown type does not drop the block: an object named "c" must still be in the scene.
  EXPECT_NE(mScene->FindSrcObject(KFbxClassId(), "c", 0), nullptr);
}

TEST_F(Constraints, ConstraintOptionOffKeepsCharacters) {
  std::vector<TField> lTree = TriangleScene(
      {},
      {Block("Constraint", {S("Constraint::stay"), S("Position From Positions")}, {}),
       Block("Constraint", {S("Constraint::hero"), S("Character")}, {})},
      {}, {"Constraint"});
  // The option is switched off on the reading side here, so the file holds both blocks and the
  // reader has to choose.
  ASSERT_TRUE(ReadTree(lTree, [](KFbxStreamOptions& pOptions) {
    SetOption(pOptions, "CONSTRAINT", false);
  })) << mErrorText;
  EXPECT_EQ(ConstraintOfType(*mScene, KFbxConstraint::ePosition), nullptr);
  EXPECT_EQ(mScene->GetCharacterCount(), 1);
}

// Puts the two fields shared by the character tests in front of pFields, so each test only lists
// its link blocks.
std::vector<TField> CharacterScene(const std::vector<TField>& pFields) {
  std::vector<TField> lFields = {Field("Type", {S("Character")}), Field("CHARACTERIZE", {I(1)})};
  lFields.insert(lFields.end(), pFields.begin(), pFields.end());
  return ConstraintScene("Character", lFields);
}

TEST_F(Constraints, LinksByNameAndByPosition) {
  const int lSpine0 = GetCharacterGroupElementByIndex(2, 0);
  const int lSpine1 = GetCharacterGroupElementByIndex(2, 1);
  // Taken from the table rather than spelled out, so the name and the id of the second spine
  // element match.
  const std::string lSpine1Name = GetCharacterGroupNameByIndex(2, 1);
  // By name: a name of an earlier group is found, an unknown one skipped.
  // (Links without node or template name read as unset, so each has one.)
  KFbxCharacterLink lLink;
  ASSERT_TRUE(ReadTree(CharacterScene(
      {Block("SPINE", {},
             {Block("LINK", {S("Character::" + lSpine1Name)}, {Field("NAME", {S("a")}), Field("TOFFSETX", {D(7)})}),
              Block("LINK", {S("Hips")}, {Field("NAME", {S("b")}), Field("TOFFSETY", {D(8)})}),
              Block("LINK", {S("NoSuchBone")}, {Field("NAME", {S("c")})})})})))
      << mErrorText;
  KFbxCharacter* lCharacter = mScene->GetCharacter(0);
  // This link stood first in the block but named the second element, so the name has to win over
  // the position.
  ASSERT_TRUE(lCharacter->GetCharacterLink(lSpine1, &lLink));
  EXPECT_DOUBLE_EQ(lLink.mOffsetT[0], 7.0);
  EXPECT_DOUBLE_EQ(lLink.mOffsetS[1], 1.0);
  // Hips stood inside "SPINE", yet its link must be stored under the hips id, outside that group.
  ASSERT_TRUE(lCharacter->GetCharacterLink(kConstraintHips, &lLink));
  EXPECT_DOUBLE_EQ(lLink.mOffsetT[1], 8.0);
  // The first spine element stays unset. Filling links by position would have put the first or the
  // unknown one here.
  EXPECT_FALSE(lCharacter->GetCharacterLink(lSpine0));

  // By position: the first "LINK" has an empty name.
  ASSERT_TRUE(ReadTree(CharacterScene(
      {Block("SPINE", {},
             {Block("LINK", {S("")}, {Field("NAME", {S("first")})}),
              Block("LINK", {S("")}, {Field("NAME", {S("")}), Field("SOFFSETX", {D(2)})})})})))
      << mErrorText;
  // Fetched again because the second read refilled mScene, and the earlier pointer belonged to the
  // previous content.
  lCharacter = mScene->GetCharacter(0);
  ASSERT_TRUE(lCharacter->GetCharacterLink(lSpine0, &lLink));
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "first");
  // An empty "NAME" leaves the template name empty: that link reads unset.
  EXPECT_FALSE(lCharacter->GetCharacterLink(lSpine1));
}

// Writer blocks -------------------------------------------------------------

using ConstraintBlocks = WriterFbx6Test;

// In this fixture mScene is the scene being written, and the result is checked as a field tree and
// as text instead of being read back into a scene.
TEST_F(ConstraintBlocks, AnEmptyCharacterWritesEveryFieldEmpty) {
  mScene->CreateCharacter("empty");
  KFbxObject* lParent = mManager->CreateConstraintOfType("lonely", KFbxConstraint::eParent);
  mScene->ConnectSrcObject(lParent);
  ASSERT_TRUE(Export("empty.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("empty.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const std::vector<const TField*> lConstraints = All(lObjects->mBlock, "Constraint");
  ASSERT_EQ(lConstraints.size(), 2u);
  // The two blocks may come in either order, so the character is picked by the second header value
  // and the other one is the parent-child constraint.
  const TField* lCharacter = ValueOf(lConstraints[0], 1) == "Character" ? lConstraints[0] : lConstraints[1];
  const TField* lLonely = lCharacter == lConstraints[0] ? lConstraints[1] : lConstraints[0];
  const std::vector<std::string> lExpected = {
      "Type", "MultiLayer", "Properties60", "CHARACTERIZE", "LOCK_XFORM", "LOCK_PICK",
      "REFERENCE", "LEFT_FLOOR", "RIGHT_FLOOR", "LEFT_HANDFLOOR", "RIGHT_HANDFLOOR",
      "BASE", "AUXILIARY", "SPINE", "NECK", "ROLL", "SPECIAL", "LEFTHAND", "RIGHTHAND",
      "LEFTFOOT", "RIGHTFOOT", "PROPS"};
  // The first six names, up to "LOCK_PICK", are not link groups. The sixteen from "REFERENCE" on
  // must be present and, with no links set, have empty blocks.
  for (size_t i = 6; i < lExpected.size(); ++i) {
    const TField* lField = One(lCharacter->mBlock, lExpected[i]);
    ASSERT_NE(lField, nullptr) << lExpected[i];
    EXPECT_TRUE(lField->mBlock.empty()) << lExpected[i];
  }
  // Overwrites the binary file under the same name. The tree parsed into lMain stays in use, so
  // the checks at the end still concern the binary export.
  ASSERT_TRUE(Export("empty.fbx", kAscii));
  // Comparing the whole list catches a missing, added or moved field, which the search by name
  // above cannot do.
  EXPECT_EQ(AsciiBlockOrder(BytesText(ReadFileBytes(PathOf("empty.fbx"))),
                            "Constraint: \"Constraint::empty\""),
            lExpected);
  // A parent-child constraint without sources has no "Version" nor "Offset".
  EXPECT_EQ(One(lLonely->mBlock, "Version"), nullptr);
  EXPECT_EQ(One(lLonely->mBlock, "Offset"), nullptr);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
