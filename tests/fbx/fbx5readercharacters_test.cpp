// The FBX 5 reader's characters: names, links by name and by position,
// parameters, control sets with their effectors, control-set plugs and
// inputs; and characters of the object layout.

#include <gtest/gtest.h>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "character/tables/kfbxcharacterparameters.h"
#include "fbx5readertesthelpers.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

constexpr int kHips = 0;
constexpr int kReference = 67;

class Fbx5Characters : public Fbx5ReaderTest {
 protected:
  // Reads an FBX 5 layout file of a model "Hips" and pCharacters.
  void ReadCharacters(const std::vector<TField>& pCharacters) {
    std::vector<TField> lTree = {Block("Model", {S("Model::Hips")}, {Field("Type", {S("Null")})})};
    lTree.insert(lTree.end(), pCharacters.begin(), pCharacters.end());
    const std::string lPath = PathOf("characters.fbx");
    WriteFbx5File(lPath, true, 5000, lTree);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
  }
  KFbxNode* Node(const char* pName) { return mScene->GetRootNode()->FindChild(pName); }
  double Parameter(KFbxCharacter& pCharacter, const char* pName) {
    return pCharacter.GetParameters().GetValue(GetCharacterParameterIndex(pName));
  }
};

TEST_F(Fbx5Characters, UnnamedCharactersAreNumbered) {
  ReadCharacters({Block("CHARACTER", {}, {}), Block("CHARACTER", {}, {}),
                  Block("CHARACTER", {}, {Field("CONSTRAINT", {S("Constraint::Named")})}),
                  Block("CHARACTER", {}, {})});
  ASSERT_EQ(mScene->GetCharacterCount(), 4);
  EXPECT_STREQ(mScene->GetCharacter(0)->GetName(), "Character");
  EXPECT_STREQ(mScene->GetCharacter(1)->GetName(), "Character1");
  EXPECT_STREQ(mScene->GetCharacter(2)->GetName(), "Named");
  EXPECT_STREQ(mScene->GetCharacter(3)->GetName(), "Character2");

  KFbxStreamOptionsFbxReader* lOptions = OptionsWithout({"CHARACTER"});
  ImportFixture("fbx5_scene.fbx", lOptions);
  lOptions->Destroy();
  EXPECT_EQ(mScene->GetCharacterCount(), 0);
  EXPECT_EQ(mScene->GetControlSetPlugCount(), 0);
}

TEST_F(Fbx5Characters, LinksByNameAndByPosition) {
  ImportFixture("fbx5_scene.fbx");
  ASSERT_EQ(mScene->GetCharacterCount(), 3);
  KFbxCharacter* lHero = mScene->GetCharacter(0);
  EXPECT_STREQ(lHero->GetName(), "Hero");
  KFbxCharacterLink lLink;
  ASSERT_TRUE(lHero->GetCharacterLink(kReference, &lLink));
  EXPECT_EQ(lLink.mNode, Node("Box"));
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "ground");

  // By name: "Hips" in the "SPINE" block names a base element, after which
  // the block's names are looked up in the base group only.
  ASSERT_TRUE(lHero->GetCharacterLink(kHips, &lLink));
  EXPECT_EQ(lLink.mNode, nullptr);
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "pelvis");
  EXPECT_DOUBLE_EQ(lLink.mOffsetT[0], 0.0);
  EXPECT_DOUBLE_EQ(lLink.mOffsetS[1], 1.0);
  ASSERT_TRUE(lHero->GetCharacterLink(GetCharacterGroupElementByIndex(2, 0), &lLink));
  EXPECT_EQ(lLink.mNode, Node("Spine"));
  EXPECT_FALSE(lHero->GetCharacterLink(GetCharacterGroupElementByIndex(2, 1)));

  // By position: the group's one element, the second "LINK" skipped.
  ASSERT_TRUE(lHero->GetCharacterLink(GetCharacterGroupElementByIndex(4, 0), &lLink));
  EXPECT_EQ(lLink.mNode, Node("Hand"));
}

TEST_F(Fbx5Characters, ParametersByName) {
  ImportFixture("fbx5_scene.fbx");
  KFbxCharacter* lHero = mScene->GetCharacter(0);
  ASSERT_NE(lHero, nullptr);
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "HipsTOffsetX"), 1.0);
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "HipsTOffsetY"), 2.0);
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "HipsTOffsetZ"), 3.0);
  // VALUE0 alone sets all three.
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "ChestTOffsetX"), 4.0);
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "ChestTOffsetZ"), 4.0);
  // "VALUE" stands in for a missing "VALUE0".
  EXPECT_DOUBLE_EQ(Parameter(*lHero, "PullIterationCount"), 5.0);
  EXPECT_EQ(lHero->GetParameters().GetMode(GetCharacterParameterIndex("ForceActorSpace")), 1);
}

TEST_F(Fbx5Characters, ControlSetEffectorsPlugsAndInputs) {
  ImportFixture("fbx5_scene.fbx");
  ASSERT_EQ(mScene->GetCharacterCount(), 3);
  KFbxCharacter* lHero = mScene->GetCharacter(0);
  KFbxControlSet& lControlSet = lHero->GetControlSet();
  EXPECT_EQ(lControlSet.GetType(), 2);
  EXPECT_TRUE(lControlSet.GetLockTransform());
  KFbxControlSetLink lLink;
  ASSERT_TRUE(lControlSet.GetControlSetLink(kReference, &lLink));
  EXPECT_EQ(lLink.mNode, Node("Box"));
  ASSERT_TRUE(lControlSet.GetControlSetLink(kHips, &lLink));
  EXPECT_EQ(lLink.mNode, Node("Hips"));

  const int lHipsEffector = KFbxControlSet::GetEffectorNodeIndex("HipsEffector");
  const int lAnkleEffector = KFbxControlSet::GetEffectorNodeIndex("LeftAnkleEffector");
  KFbxEffector lEffector;
  ASSERT_TRUE(lControlSet.GetEffector(lHipsEffector, &lEffector));
  EXPECT_EQ(lEffector.mNode, Node("Hips"));
  EXPECT_FALSE(lEffector.mShow);
  EXPECT_TRUE(lEffector.mTActive);
  // An effector naming no model changes nothing, its flags included.
  const KFbxEffector* lAnkle = lControlSet.GetEffectorSlot(lAnkleEffector);
  ASSERT_NE(lAnkle, nullptr);
  EXPECT_EQ(lAnkle->mNode, nullptr);
  EXPECT_EQ(lAnkle->mTActive, KFbxControlSet().GetEffectorSlot(lAnkleEffector)->mTActive);
  KFbxNode* lAux = nullptr;
  ASSERT_TRUE(lControlSet.GetEffectorAux(lHipsEffector, &lAux, 1));
  EXPECT_EQ(lAux, Node("Spine"));

  // A control set of type 2 gives "Hero_Ctrl", the input of type 2.
  ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
  KFbxControlSetPlug* lPlug = mScene->GetControlSetPlug(0);
  EXPECT_STREQ(lPlug->GetName(), "Hero_Ctrl");
  EXPECT_EQ(lHero->GetInputType(), KFbxCharacter::eInputControlSet);
  EXPECT_EQ(lHero->GetInputObject(), lPlug);

  // The second character's input is the first; the third names itself and
  // gets none.
  EXPECT_EQ(mScene->GetCharacter(1)->GetInputType(), KFbxCharacter::eInputCharacter);
  EXPECT_EQ(mScene->GetCharacter(1)->GetInputObject(), lHero);
  EXPECT_EQ(mScene->GetCharacter(2)->GetInputType(), KFbxCharacter::eInputNone);
}

// A character with a control set and an input character keeps that input:
// the plug made for its control set is not taken for a character.
TEST_F(Fbx5Characters, APlugNeverStandsForAnInputCharacter) {
  const TField lControlSet = Block("MB_CONTROLSET", {}, {Field("TYPE", {I(1)})});
  ReadCharacters(
      {Block("CHARACTER", {}, {Field("CONSTRAINT", {S("Constraint::A")})}),
       Block("CHARACTER", {},
             {Field("CONSTRAINT", {S("Constraint::B")}), Field("INPUTOUTPUTTYPE", {I(1)}),
              Field("CHARACTERINDEX", {I(0)}), lControlSet})});
  ASSERT_EQ(mScene->GetCharacterCount(), 2);
  ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
  EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "B_Ctrl");
  EXPECT_EQ(mScene->GetCharacter(1)->GetInputObject(), mScene->GetCharacter(0));
}

TEST_F(Fbx5Characters, ObjectLayoutCharactersAndPlugs) {
  ImportFixture("fbx5_objects.fbx");
  ASSERT_EQ(mScene->GetCharacterCount(), 1);
  KFbxCharacter* lHero = mScene->GetCharacter(0);
  EXPECT_STREQ(lHero->GetName(), "Hero");
  // The node comes from the connections, never from "MODEL"; inputs and
  // parameters are the FBX 5 layout's only.
  KFbxCharacterLink lLink;
  ASSERT_TRUE(lHero->GetCharacterLink(kHips, &lLink));
  EXPECT_EQ(lLink.mNode, Node("Hips"));
  EXPECT_STREQ(lLink.mTemplateName.Buffer(), "pelvis");
  EXPECT_EQ(lHero->GetInputType(), KFbxCharacter::eInputNone);
  EXPECT_DOUBLE_EQ(
      Parameter(*lHero, "PullIterationCount"),
      KFbxCharacterParameters().GetValue(GetCharacterParameterIndex("PullIterationCount")));
  ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
  EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "Rig");
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
