/*
 * Exercises how a parent-child constraint lists its sources and keeps an offset for each of them.
 * An offset is a property of the constraint, named by the source's initial name without its
 * prefix, plus ".Offset T" for translation or ".Offset R" for rotation. The getters build that
 * name and read the property, giving zeros if it is absent, and the rotation setter writes only to
 * a property that exists. The tests therefore add the offset properties themselves before they
 * expect a value.
 */
#include "character/constraints/kfbxconstraintparent.h"

#include <gtest/gtest.h>

#include "character/constraints/kfbxconstraintaxis.h"
#include "constrainttesthelpers.h"
#include "core/model/kfbxclassregistry.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class ParentConstraintTest : public ConstraintTest {
 protected:
  // The base SetUp has to run first, as the manager used here comes from the base fixture. A
  // failed assertion in SetUp makes the framework skip the test body, so tests can use mParent
  // unchecked.
  void SetUp() override {
    ConstraintTest::SetUp();
    mParent = KFbxConstraintParent::Create(mManager, "pc");
    ASSERT_NE(mParent, nullptr);
  }
  // A three-double property of the constraint named pName holding pValue.
  void AddOffset(const char* pName, const fbxDouble3& pValue) {
    // Constructing the property with mParent as its owner adds it to the constraint. It stays
    // there after this local handle goes out of scope, where the offset functions find it by name.
    KFbxProperty lOffset(mParent, pName, DTVector);
    ASSERT_TRUE(lOffset.Set(&pValue, eFbxDouble3));
  }

  KFbxConstraintParent* mParent = nullptr;
};

// Exact comparison works since the tests use small whole numbers that are stored unchanged. The
// offset properties hold three values, so the fourth component checked here is supplied by the
// getter.
void ExpectVector(const KgeTVector& pVector, double pX, double pY, double pZ, double pW) {
  EXPECT_EQ(pVector[0], pX);
  EXPECT_EQ(pVector[1], pY);
  EXPECT_EQ(pVector[2], pZ);
  EXPECT_EQ(pVector[3], pW);
}

TEST_F(ParentConstraintTest, TypeAndSwitches) {
  EXPECT_EQ(mParent->GetConstraintType(), KFbxConstraint::eParent);
  EXPECT_STREQ(mParent->GetTypeName().Buffer(), "Parent-Child");
  EXPECT_TRUE(mParent->AffectTranslationX.Get());
  bool lScaling = true;
  ASSERT_TRUE(mParent->FindProperty("AffectScalingX").Get(&lScaling, eFbxBool));
  EXPECT_FALSE(lScaling);
}

TEST_F(ParentConstraintTest, SourcesInConnectionOrder) {
  EXPECT_EQ(mParent->GetConstraintSource(0), nullptr);
  KFbxObject* lA = KFbxObject::Create(mManager, "a");
  KFbxObject* lB = KFbxConstraintPosition::Create(mManager, "b");
  ASSERT_TRUE(mParent->ConstraintSources.ConnectSrcObject(lA));
  ASSERT_TRUE(mParent->ConstraintSources.ConnectSrcObject(lB));
  // Objects connected elsewhere are not sources of the list.
  ASSERT_TRUE(mParent->ConnectSrcObject(KFbxObject::Create(mManager, "other")));
  EXPECT_EQ(mParent->GetConstraintSource(0), lA);
  EXPECT_EQ(mParent->GetConstraintSource(1), lB);  // of any class
  EXPECT_EQ(mParent->GetConstraintSource(2), nullptr);
  // A negative index gives null, just like one past the end.
  EXPECT_EQ(mParent->GetConstraintSource(-1), nullptr);
  ASSERT_TRUE(mParent->ConstraintSources.DisconnectSrcObject(lA));
  // Disconnecting moves the later sources up: b was at index 1 and is now at 0, so an index is not
  // a lasting key for a source.
  EXPECT_EQ(mParent->GetConstraintSource(0), lB);
}

TEST_F(ParentConstraintTest, OffsetsByTheSourceNameWithoutItsPrefix) {
  // A constraint's prefix is "Constraint::", the one of its kind.
  KFbxObject* lSource = KFbxConstraintPosition::Create(mManager, "Constraint::Hips");
  ASSERT_STREQ(lSource->GetNameSpacePrefix().Buffer(), "Constraint::");
  // The key is the name "Constraint::Hips" less its prefix, with the suffix added: "Hips.Offset
  // T".
  AddOffset("Hips.Offset T", fbxDouble3(1.0, 2.0, 3.0));
  AddOffset("Hips.Offset R", fbxDouble3(4.0, 5.0, 6.0));
  ExpectVector(mParent->GetTranslationOffset(lSource), 1.0, 2.0, 3.0, 1.0);
  ExpectVector(mParent->GetRotationOffset(lSource), 4.0, 5.0, 6.0, 1.0);

  // A plain object has no prefix: its name is the key.
  KFbxObject* lBare = KFbxObject::Create(mManager, "Plain");
  AddOffset("Plain.Offset T", fbxDouble3(7.0, 8.0, 9.0));
  ExpectVector(mParent->GetTranslationOffset(lBare), 7.0, 8.0, 9.0, 1.0);
  // Only the translation property was added for this source, so the rotation reads as zeros with a
  // fourth component of 1, the same result a null source gives.
  ExpectVector(mParent->GetRotationOffset(lBare), 0.0, 0.0, 0.0, 1.0);

  // Names compare with case.
  KFbxObject* lOther = KFbxObject::Create(mManager, "hips");
  ExpectVector(mParent->GetTranslationOffset(lOther), 0.0, 0.0, 0.0, 1.0);
  ExpectVector(mParent->GetTranslationOffset(nullptr), 0.0, 0.0, 0.0, 1.0);
  ExpectVector(mParent->GetRotationOffset(nullptr), 0.0, 0.0, 0.0, 1.0);
}

// Stands in for the node class while no subsystem gives it a create
// function: an object reporting the nodes' object type code.
class StandInNode : public KFbxObject {
 public:
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName) {
    StandInNode* lNode = new StandInNode(pManager, pName);
    lNode->CreateKObject();
    return lNode;
  }
  KFbxClassId GetClassId() const override { return GetFbxBuiltInClassId(eFbxClassNode); }
  // This code is what gives the object the "Model::" prefix that the test below relies on.
  int GetObjectTypeCode() const override { return eFbxObjectTypeModel; }

 protected:
  StandInNode(KZevUdeManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}
};

TEST_F(ParentConstraintTest, OffsetsOfANodeNamedWithItsModelPrefix) {
  // The registry is changed only when the node class has no create function yet, and the same flag
  // decides at the end whether to undo it.
  const bool lStandIn = GetFbxClassCreateFunction(eFbxClassNode) == nullptr;
  if (lStandIn) SetFbxClassCreateFunction(eFbxClassNode, &StandInNode::CreateInstance);
  KFbxObject* lNode = mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassNode), "");
  ASSERT_NE(lNode, nullptr);
  lNode->SetInitialAndCurrentName("Model::LeftHand");
  ASSERT_STREQ(lNode->GetNameSpacePrefix().Buffer(), "Model::");
  AddOffset("LeftHand.Offset T", fbxDouble3(1.0, 2.0, 3.0));
  ExpectVector(mParent->GetTranslationOffset(lNode), 1.0, 2.0, 3.0, 1.0);
  ExpectVector(mParent->GetRotationOffset(lNode), 0.0, 0.0, 0.0, 1.0);
  // Only the first occurrence of the prefix goes.
  lNode->SetInitialAndCurrentName("Model::Model::Foot");
  // "Model::Model::Foot" loses one prefix and becomes "Model::Foot", so the property name still
  // contains "Model::".
  AddOffset("Model::Foot.Offset R", fbxDouble3(4.0, 5.0, 6.0));
  ExpectVector(mParent->GetRotationOffset(lNode), 4.0, 5.0, 6.0, 1.0);
  lNode->Destroy();
  if (lStandIn) SetFbxClassCreateFunction(eFbxClassNode, nullptr);
}

TEST_F(ParentConstraintTest, SetRotationOffsetWritesWhereTheGettersRead) {
  KFbxObject* lSource = KFbxConstraintPosition::Create(mManager, "Constraint::Arm");
  // The count before any offset exists. The test ends with two more, exactly the two that
  // AddOffset makes.
  const int lCount = mParent->GetPropertyCount();
  // Without an offset property nothing is made or changed.
  mParent->SetRotationOffset(lSource, KgeTVector(1.0, 1.0, 1.0, 1.0));
  mParent->SetRotationOffset(nullptr, KgeTVector(1.0, 1.0, 1.0, 1.0));
  EXPECT_EQ(mParent->GetPropertyCount(), lCount);
  ExpectVector(mParent->GetRotationOffset(lSource), 0.0, 0.0, 0.0, 1.0);

  AddOffset("Arm.Offset R", fbxDouble3(0.0, 0.0, 0.0));
  AddOffset("Arm.Offset T", fbxDouble3(0.0, 0.0, 0.0));
  // The 99 is not stored: the getter returns 1 as the fourth component whatever was passed in.
  mParent->SetRotationOffset(lSource, KgeTVector(10.0, 20.0, 30.0, 99.0));
  ExpectVector(mParent->GetRotationOffset(lSource), 10.0, 20.0, 30.0, 1.0);
  ExpectVector(mParent->GetTranslationOffset(lSource), 0.0, 0.0, 0.0, 1.0);

  // A source renamed after it was read keeps its key: the initial name.
  lSource->SetName("Renamed");
  mParent->SetRotationOffset(lSource, KgeTVector(-1.0, -2.0, -3.0, 1.0));
  ExpectVector(mParent->GetRotationOffset(lSource), -1.0, -2.0, -3.0, 1.0);
  EXPECT_FALSE(mParent->FindProperty("Renamed.Offset R").IsValid());
  EXPECT_EQ(mParent->GetPropertyCount(), lCount + 2);
}

}  // namespace
