/*
 * Checks the properties that a character exposes and how they relate to its
 * KFbxCharacterParameters. The property list has a fixed order: 191 values, 5 object lists, then
 * one link for each named node id. At construction the values are filled from the parameters;
 * afterwards the traffic goes the other way, as a write is clamped by the property and then passed
 * on to the parameter row tied to it, if there is one. The tests also check which properties have
 * a core plug from the start, and the texts of the enumeration values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterenums.h"
#include "charactertesthelpers.h"
#include "core/engine/kproperty.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class CharacterPropertiesTest : public ConstraintTest {
 protected:
  // The base set-up runs first, since Create needs the manager that comes from the base class. A
  // fatal failure in here makes gtest skip the test body, so the tests can use mCharacter without
  // checking it.
  void SetUp() override {
    ConstraintTest::SetUp();
    mCharacter = KFbxCharacter::Create(mManager, "c");
    ASSERT_NE(mCharacter, nullptr);
  }
  // The core property pName of the character's body (fails the test when
  // missing).
  KProperty* Core(const char* pName) {
    KProperty* lProperty = mCharacter->GetKObject()->FindPropertyByName(pName);
    // Non-fatal, as this function returns a value: the test is marked as failed and the null goes
    // back to the caller.
    EXPECT_NE(lProperty, nullptr) << pName;
    return lProperty;
  }
  double Double(const char* pName) {
    // Starts at -1, so that a read that writes nothing is not taken for a value of 0.
    double lValue = -1.0;
    Core(pName)->GetValue(&lValue);
    return lValue;
  }
  // The core calls take the address of a value whose type fits the property: double here, bool in
  // Bool() and KgeTVector for the offsets.
  void WriteDouble(const char* pName, double pValue) { Core(pName)->SetValue(&pValue); }
  int Int(const char* pName) { return Core(pName)->GetInt(); }
  bool Bool(const char* pName) {
    bool lValue = false;
    Core(pName)->GetValue(&lValue);
    return lValue;
  }
  KFbxCharacterParameters& Parameters() { return mCharacter->GetParameters(); }

  KFbxCharacter* mCharacter = nullptr;
};

TEST_F(CharacterPropertiesTest, OrderValueListsThenLinks) {
  // The 187 links are the 191 ids less the four without a name. Id 67, "Reference", belongs to no
  // node group but has a link all the same. Values thus take the indices 0 to 190, lists 191 to
  // 195 and links 196 to 382.
  ASSERT_EQ(mCharacter->GetPropertyCount(), 191 + 5 + 187);
  const char* const kFirst[] = {"Active", "Lock", "Weight", "PullIterationCount", "Posture"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(mCharacter->GetProperty(i).GetName(), kFirst[i]);
  EXPECT_STREQ(mCharacter->GetProperty(46).GetName(), "ChestTOffset");
  EXPECT_STREQ(mCharacter->GetProperty(63).GetName(), "RollExtractionMode");
  EXPECT_STREQ(mCharacter->GetProperty(190).GetName(), "ContactBehaviour");
  const char* const kLists[] = {"SourceObject", "DestinationObject", "Actor", "Character",
                                "ControlSet"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(mCharacter->GetProperty(191 + i).GetName(), kLists[i]);
    EXPECT_TRUE(Core(kLists[i])->IsObjectList()) << kLists[i];
  }
  // The links follow in id order, skipping the ids without a name.
  int lIndex = 196;
  for (int lId = 0; lId < 191; ++lId) {
    if (lId == 68 || lId == 69 || lId == 88 || lId == 89) continue;
    // lIndex moves on only for ids that have a name, so the gaps close up: id 67 is at index 263
    // and id 70 follows at 264.
    const KFbxProperty lProperty = mCharacter->GetProperty(lIndex++);
    ASSERT_EQ(std::string(lProperty.GetName()), LinkPropertyName(lId)) << lId;
    // A link carries its node id plus 1000 as user data, so even id 0 gives something other than a
    // null pointer: HipsLink holds 1000.
    EXPECT_EQ(reinterpret_cast<intptr_t>(lProperty.GetUserData()), lId + 1000);
  }
  EXPECT_STREQ(mCharacter->GetProperty(196).GetName(), "HipsLink");
  EXPECT_TRUE(mCharacter->FindProperty("ReferenceLink").IsValid());
  // Data types by kind, and only the rows marked animatable are animatable.
  EXPECT_STREQ(mCharacter->FindProperty("Active").GetPropertyDataType().GetName(), "Bool");
  EXPECT_STREQ(mCharacter->FindProperty("Weight").GetPropertyDataType().GetName(), "Number");
  EXPECT_STREQ(mCharacter->FindProperty("Posture").GetPropertyDataType().GetName(), "Enum");
  EXPECT_STREQ(mCharacter->FindProperty("HipsTOffset").GetPropertyDataType().GetName(), "Vector");
  EXPECT_STREQ(mCharacter->FindProperty("SourceObject").GetPropertyDataType().GetName(),
               "object");
  EXPECT_STREQ(mCharacter->FindProperty("HipsLink").GetPropertyDataType().GetName(), "object");
  EXPECT_TRUE(Core("Weight")->IsAnimatable());
  EXPECT_TRUE(Core("ScaleCompensation")->IsAnimatable());
  EXPECT_TRUE(Core("HipsTOffset")->IsAnimatable());
  EXPECT_FALSE(Core("PullIterationCount")->IsAnimatable());
  EXPECT_FALSE(Core("ScaleCompensationMode")->IsAnimatable());
  EXPECT_FALSE(Core("Active")->IsAnimatable());
  EXPECT_TRUE(Core("MassCenterCompensation")->GetKFlag(32));
  EXPECT_FALSE(Core("ScaleCompensation")->GetKFlag(32));
  EXPECT_TRUE(Core("SyncMode")->GetKFlag(1));
  // The rows marked animatable: "Weight", 97 double settings and the two
  // offsets.
  int lAnimatable = 0;
  for (int i = 0; i < 191; ++i) {
    lAnimatable += Core(mCharacter->GetProperty(i).GetName())->IsAnimatable() ? 1 : 0;
  }
  // 1 weight, 97 double settings and 2 offsets make 100; a vector offset counts once. The channel
  // list below has to have the same length, so a change to one property's animatable mark affects
  // both checks.
  EXPECT_EQ(lAnimatable, 100);
  // They are the default take's channels, in property order.
  const std::vector<std::string> lChannels = DescribeChannels(mCharacter->GetDefaultTakeNode());
  ASSERT_EQ(lChannels.size(), 100u);
  // A channel is described by its name and value, so these lines check the order and the starting
  // values together.
  EXPECT_EQ(lChannels[0], "Weight=100");
  EXPECT_EQ(lChannels[1], "ScaleCompensation=100");
  EXPECT_EQ(lChannels[99], "AnkleStabilizationRecoveryTime=0");
}

// A new character makes a core plug only for what must exist from the
// start: the input and output lists, which mirror its connections, and the
// animatable values bound to the default take's curves. The link
// properties are the handles found by name.
TEST_F(CharacterPropertiesTest, ANewCharacterMakesOnlyThePlugsItUses) {
  KObject* lBody = mCharacter->GetKObject();
  // There is a static slot for each property whether or not its plug has been made, which lets a
  // property's index serve as the slot index below.
  ASSERT_EQ(lBody->GetStaticPropertyCount(), mCharacter->GetPropertyCount());
  for (int i = 0; i < 191; ++i) {
    if (mCharacter->GetProperty(i).GetFlag(eFbxPropertyAnimatable)) continue;
    // PeekStaticProperty looks at a slot without filling it. A lookup that made the plug on demand
    // would destroy the very state that is tested here.
    EXPECT_EQ(lBody->PeekStaticProperty(i), nullptr) << mCharacter->GetProperty(i).GetName();
  }
  EXPECT_NE(lBody->PeekStaticProperty(191), nullptr);  // SourceObject
  EXPECT_NE(lBody->PeekStaticProperty(192), nullptr);  // DestinationObject
  // From 193 on come the Actor, Character and ControlSet lists and then the links, none of which
  // has a plug yet.
  for (int i = 193; i < mCharacter->GetPropertyCount(); ++i) {
    EXPECT_EQ(lBody->PeekStaticProperty(i), nullptr) << mCharacter->GetProperty(i).GetName();
  }
  // The ids cover the first one, 67 from outside the node groups, 70 just after a gap and 190 at
  // the end.
  for (int lId : {0, 1, 67, 70, 190}) {
    SCOPED_TRACE(lId);
    const std::string lName = LinkPropertyName(lId);
    const KFbxProperty lFound = mCharacter->FindProperty(lName.c_str());
    ASSERT_TRUE(lFound.IsValid());
    EXPECT_TRUE(lFound == mCharacter->GetProperty(mCharacter->FindPropertyIndex(lName.c_str())));
    EXPECT_EQ(reinterpret_cast<intptr_t>(lFound.GetUserData()), lId + 1000);
  }
  // Reading every value makes none either.
  for (int i = 0; i < mCharacter->GetPropertyCount(); ++i) mCharacter->GetProperty(i).GetDouble();
  // Slot 0 is Active and slot 196 is HipsLink: a plain value and a link, both without a plug
  // before the loop.
  EXPECT_EQ(lBody->PeekStaticProperty(0), nullptr);
  EXPECT_EQ(lBody->PeekStaticProperty(196), nullptr);
}

TEST_F(CharacterPropertiesTest, DefaultsComeFromTheParameters) {
  EXPECT_TRUE(Bool("Active"));
  EXPECT_FALSE(Bool("Lock"));
  EXPECT_DOUBLE_EQ(Double("Weight"), 100.0);
  EXPECT_DOUBLE_EQ(Double("PullIterationCount"), 10.0);
  EXPECT_DOUBLE_EQ(Double("ScaleCompensation"), 100.0);
  // Row 3 of the parameters feeds two properties: its value of 100 goes to ScaleCompensation and
  // its mode of 1 to this one.
  EXPECT_EQ(Int("ScaleCompensationMode"), 1);
  EXPECT_DOUBLE_EQ(Double("MassCenterCompensation"), 80.0);
  EXPECT_DOUBLE_EQ(Double("ReachActorLeftAnkle"), 100.0);
  EXPECT_DOUBLE_EQ(Double("FootBottomToAnkle"), 7.5);
  EXPECT_DOUBLE_EQ(Double("FootContactSize"), 100.0);
  EXPECT_DOUBLE_EQ(Double("LeftHandThumbTip"), 0.5);
  EXPECT_DOUBLE_EQ(Double("CtrlResistLeftKnee"), 50.0);
  EXPECT_TRUE(Bool("SyncMode"));
  EXPECT_TRUE(Bool("FingerSolving"));
  EXPECT_EQ(Int("FootFingerContactMode"), 1);
  EXPECT_EQ(Int("OrientationDampingMode"), 1);
  EXPECT_EQ(Int("AnkleStabilizationDampingMode"), 0);
  // Starts at 9 in x, y and z, so the zeros below must have been written by GetValue.
  KgeTVector lOffset(9.0, 9.0, 9.0, 1.0);
  Core("HipsTOffset")->GetValue(&lOffset);
  EXPECT_EQ(lOffset.x, 0.0);
  EXPECT_EQ(lOffset.y, 0.0);
  EXPECT_EQ(lOffset.z, 0.0);
  // The rolls and "CtrlEnforceGravity" hold the single-precision 0.6 * 100.
  const double kRoll = 60.000003814697265625;
  for (const char* lName : {"LeftUpLegRoll", "LeftLegRoll", "RightUpLegRoll", "RightLegRoll",
                            "LeftArmRoll", "LeftForeArmRoll", "RightArmRoll", "RightForeArmRoll",
                            "CtrlEnforceGravity"}) {
    EXPECT_EQ(Double(lName), kRoll) << lName;
  }
  // Parameters written before the properties were made reach them at
  // construction only.
  Parameters().SetValue(7, 12.0);
  EXPECT_DOUBLE_EQ(Double("MassCenterCompensation"), 80.0);
}

TEST_F(CharacterPropertiesTest, WritesClampAndReachTheirParameters) {
  // 45 is cut to the maximum of 30, and the -3 below is raised to the minimum of 0. The parameter
  // row gets the clamped number; its own SetValue would have stored 45 unchanged.
  WriteDouble("PullIterationCount", 45.0);
  EXPECT_DOUBLE_EQ(Double("PullIterationCount"), 30.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(0), 30.0);
  WriteDouble("PullIterationCount", -3.0);
  EXPECT_DOUBLE_EQ(Double("PullIterationCount"), 0.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(0), 0.0);

  // The property's limits are not those of the table. Row 51 has a minimum of 10 there, but the
  // property goes down to 0.01, and 0.001 is raised to that.
  WriteDouble("FootContactSize", 0.001);
  EXPECT_DOUBLE_EQ(Double("FootContactSize"), 0.01);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(51), 0.01);
  WriteDouble("FootContactSize", 5000.0);
  EXPECT_DOUBLE_EQ(Double("FootContactSize"), 1000.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(51), 1000.0);
  WriteDouble("RightFootExtraFingerTip", 0.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(164), 0.01);
  // 2 is below the table's minimum of 10 for row 62 and still arrives unchanged.
  WriteDouble("HandContactSize", 2.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(62), 2.0);

  // Property-only values: the parameters keep theirs.
  WriteDouble("ScaleCompensation", 50.0);
  EXPECT_DOUBLE_EQ(Double("ScaleCompensation"), 50.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(3), 100.0);
  WriteDouble("MassCenterCompensation", 10.0);
  EXPECT_DOUBLE_EQ(Double("MassCenterCompensation"), 10.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(7), 80.0);

  // Modes pass through their parameter's mode kind.
  EXPECT_TRUE(Core("ScaleCompensationMode")->SetInt(2));
  EXPECT_EQ(Parameters().GetMode(3), 2);
  // Row 78 is of mode kind 3, which takes 0 and 1 but not 2. The property accepts the 2 and the
  // parameter refuses it, so afterwards the two differ: 2 in the property, 0 in the parameter.
  EXPECT_TRUE(Core("DisplacementMemoryMode")->SetInt(2));
  EXPECT_EQ(Int("DisplacementMemoryMode"), 2);
  EXPECT_EQ(Parameters().GetMode(78), 0);
  const bool kTrue = true;
  // A mode with two states is a bool property; true reaches row 67 as mode 1.
  Core("LeftUpLegRollMode")->SetValue(&kTrue);
  EXPECT_EQ(Parameters().GetMode(67), 1);
  // An enumeration tied to a value writes it as a number.
  EXPECT_TRUE(Core("FootContactType")->SetInt(2));
  EXPECT_DOUBLE_EQ(Parameters().GetValue(170), 2.0);

  // Through a public handle too.
  const double lCount = 99.0;
  // Set reports success although the 99 is cut to 30, so a caller has to read the property back to
  // learn what was stored.
  ASSERT_TRUE(mCharacter->FindProperty("PullIterationCount").Set(&lCount, eFbxDouble));
  EXPECT_DOUBLE_EQ(mCharacter->FindProperty("PullIterationCount").GetDouble(), 30.0);
  EXPECT_DOUBLE_EQ(Parameters().GetValue(0), 30.0);
}

TEST_F(CharacterPropertiesTest, EnumerationValueNames) {
  EXPECT_STREQ(Core("FootContactType")->GetEnumValue(2), "ToeBase");
  EXPECT_STREQ(Core("HandContactType")->GetEnumValue(2), "FingerBase");
  // 4 is past the end of both contact type lists. The answer is null, which a caller has to test
  // for before using the text.
  EXPECT_EQ(Core("FootContactType")->GetEnumValue(4), nullptr);
  EXPECT_EQ(Core("HandContactType")->GetEnumValue(4), nullptr);
  EXPECT_STREQ(Core("FootFloorPivot")->GetEnumValue(2), "Toes");
  EXPECT_STREQ(Core("HandFloorPivot")->GetEnumValue(2), "Fingers");
  EXPECT_STREQ(Core("ContactBehaviour")->GetEnumValue(1), "Sync On Key");
  EXPECT_STREQ(Core("HipsTranslationMode")->GetEnumValue(1), "Body Rigid");
  struct NameCase {
    // The naming functions share one signature, which lets a single loop run them from this table.
    // A null mName stands for a value without a text.
    const char* (*mFunction)(int);
    int mValue;
    const char* mName;
  };
  const NameCase kCases[] = {
      {GetCharacterPostureName, 1, "Quadruped"},
      {GetCharacterPostureName, 2, nullptr},
      {GetCharacterRollExtractionModeName, 0, "Relative"},
      {GetCharacterFeetFloorPivotName, 1, "Ankle"},
      {GetCharacterHandsFloorPivotName, 1, "Wrist"},
      {GetCharacterHandsFloorContactTypeName, 3, "Hoof"},
      {GetCharacterFeetFloorContactTypeName, 1, "Ankle"},
      {GetCharacterFingerContactModeName, 2, "Sticky & Spread"},
      {GetCharacterHipsTranslationModeName, 0, "World Rigid"},
      {GetCharacterAutoUserName, 1, "User"},
      {GetCharacterAutoUserName, 2, nullptr},
      {GetCharacterOffAutoUserName, 2, "User"},
      {GetCharacterOffAutoUserName, -1, nullptr},
      {GetCharacterContactBehaviourName, 2, "Always Sync"},
      {GetCharacterContactBehaviourName, 3, nullptr},
  };
  // The two user lists are numbered differently: "User" is 1 in GetCharacterAutoUserName and 2 in
  // GetCharacterOffAutoUserName, so a value of one must not be looked up in the other.
  for (const NameCase& lCase : kCases) {
    const char* lName = lCase.mFunction(lCase.mValue);
    if (lCase.mName) {
      EXPECT_STREQ(lName, lCase.mName);
    } else {
      EXPECT_EQ(lName, nullptr) << lCase.mValue;
    }
  }
}

}  // namespace
