/*
 * Exercises the constraint classes through a manager: type identity, property lists, take
 * channels, defaults, enumeration names, object lists, offsets, cloning and copying. A table of
 * expected rows drives the tests that walk through the six typed classes, making each constraint
 * from its type number. Helpers turn a constraint's properties and channels into lines of text, so
 * a changed order, data type or default shows up as a differing line. Values are often written by
 * one route, the typed member or the lookup by name, and read back by another, the body's core
 * property or the default take, because these routes must agree.
 */
#include "character/constraints/kfbxconstraint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/constraints/kfbxconstraintaim.h"
#include "character/constraints/kfbxconstraintaxis.h"
#include "character/constraints/kfbxconstraintparent.h"
#include "character/constraints/kfbxconstraintsinglechainik.h"
#include "constrainttesthelpers.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylist.h"
#include "core/model/kfbxclassregistry.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// One string for each property or channel, so that a whole list compares in a single EXPECT_EQ,
// order included.
typedef std::vector<std::string> Lines;

// The untyped property Set takes a pointer to the value, so the two booleans need named objects
// with an address.
const bool kFalse = false;
const bool kTrue = true;

// The cast checks nothing: the caller must already know that the object is a constraint. A null
// pointer stays null.
KFbxConstraint* AsConstraint(KFbxObject* pObject) {
  return static_cast<KFbxConstraint*>(pObject);
}

// The base class made on its own has a name, a body and an error holder but no properties and no
// take, unlike the typed classes, which start with a "Default" take.
TEST_F(ConstraintTest, BareConstraint) {
  KFbxConstraint* lBare = KFbxConstraint::Create(mManager, "plain");
  ASSERT_NE(lBare, nullptr);
  EXPECT_EQ(lBare->GetConstraintType(), KFbxConstraint::eUnidentified);
  EXPECT_STREQ(lBare->GetTypeName().Buffer(), "Constraint");
  EXPECT_EQ(lBare->GetObjectTypeCode(), 13);
  EXPECT_STREQ(lBare->GetNameSpacePrefix().Buffer(), "Constraint::");
  EXPECT_STREQ(lBare->GetName(), "plain");
  EXPECT_EQ(lBare->GetPropertyCount(), 0);
  EXPECT_EQ(lBare->GetTakeNodeCount(), 0);
  ASSERT_NE(lBare->GetKObject(), nullptr);
  // The base constraint has no body type of its own; its body is that of a take node container.
  // The typed classes each name their own body type in the table below.
  EXPECT_STREQ(lBare->GetKObject()->GetPlugTypeName(), "KFbxTakeNodeContainer_internal");
  const KStringList lFlags = lBare->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "");
  EXPECT_TRUE(lBare->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
  EXPECT_EQ(lBare->GetError().GetErrorCount(), 1);
  // An id of -1 means that nothing has been reported yet. The failed take lookup that follows
  // moves it to 0.
  EXPECT_EQ(lBare->GetError().GetLastErrorID(), -1);
  // The take messages land in the constraint's error holder.
  EXPECT_EQ(lBare->GetTakeNode(3), nullptr);
  EXPECT_EQ(lBare->GetError().GetLastErrorID(), 0);
  EXPECT_STREQ(lBare->GetError().GetLastErrorString(), "Take node does not exist");
  // Mode 2 makes a copy for the typed classes, but the bare base class gives null.
  EXPECT_EQ(lBare->Clone(2), nullptr);
  // The base class accepts the call and ignores it: no property is made to hold the offset.
  lBare->SetOffset(KgeTVector(1.0, 2.0, 3.0, 4.0));
  EXPECT_EQ(lBare->GetPropertyCount(), 0);
  EXPECT_EQ(KFbxConstraint::Create(nullptr, "x"), nullptr);
}

// One row of expectations for a class. mType is both the number handed to CreateConstraintOfType
// and the one GetConstraintType must report.
struct ClassCase {
  int mType;
  const char* mTypeName;
  EFbxBuiltInClass mClass;
  const char* mBodyType;
  // Property order is part of the expectation. Each entry is the name and the data type, and the
  // entries ending in ":A+" are the ones that also have a line in mChannels.
  Lines mProperties;
  // A vector property gives one line with its three components, such as "PoleVector(X,Y,Z)=0,1,0",
  // and a number gives a line such as "Twist=0".
  Lines mChannels;
};

// The table is built on the first call and shared by reference afterwards, so the tests must treat
// it as read-only.
const std::vector<ClassCase>& Classes() {
  // Each row keeps its class's own order. Five classes start with Active and Lock, while Aim
  // starts with its three object lists and has Weight ahead of its vectors. That is why Weight is
  // the first channel for Aim and the last one for the others.
  static const std::vector<ClassCase> kClasses = {
      {1, "Position From Positions", eFbxClassConstraintPosition,
       "KFbxConstraintPosition_internal",
       {"Active:Bool", "Lock:Bool", "Constrained Object:object", "Source:object", "AffectX:Bool",
        "AffectY:Bool", "AffectZ:Bool", "Translation:Vector:A+", "Weight:Weight:A+"},
       {"Translation(X,Y,Z)=0,0,0", "Weight=100"}},
      {2, "Rotation From Rotations", eFbxClassConstraintRotation,
       "KFbxConstraintRotation_internal",
       {"Active:Bool", "Lock:Bool", "Constrained Object:object", "Source:object", "AffectX:Bool",
        "AffectY:Bool", "AffectZ:Bool", "Rotation:Vector:A+", "Weight:Weight:A+"},
       {"Rotation(X,Y,Z)=0,0,0", "Weight=100"}},
      {3, "Scale From Scales", eFbxClassConstraintScale, "KFbxConstraintScale_internal",
       {"Active:Bool", "Lock:Bool", "Constrained Object:object", "Source:object", "AffectX:Bool",
        "AffectY:Bool", "AffectZ:Bool", "Scaling:Vector:A+", "Weight:Weight:A+"},
       {"Scaling(X,Y,Z)=0,0,0", "Weight=100"}},
      {4, "Parent-Child", eFbxClassConstraintParent, "KFbxConstraintParent_internal",
       {"Active:Bool", "Lock:Bool", "Constrained object (Child):object", "Source (Parent):object",
        "AffectTranslationX:Bool", "AffectTranslationY:Bool", "AffectTranslationZ:Bool",
        "AffectRotationX:Bool", "AffectRotationY:Bool", "AffectRotationZ:Bool",
        "AffectScalingX:Bool", "AffectScalingY:Bool", "AffectScalingZ:Bool",
        "Weight:Weight:A+"},
       {"Weight=100"}},
      {5, "Single Chain IK", eFbxClassConstraintSingleChainIK,
       "KFbxConstraintSingleChainIK_internal",
       {"Active:Bool", "Lock:Bool", "First Joint:object", "End Joint:object", "Effector:object",
        "Pole Vector Object:object", "SolverType:Enum", "PoleVectorType:Enum",
        "EvaluateTSAnim:Enum", "PoleVector:Vector:A+", "Twist:Number:A+", "Weight:Weight:A+"},
       {"PoleVector(X,Y,Z)=0,1,0", "Twist=0", "Weight=100"}},
      {6, "Aim", eFbxClassConstraintAim, "KFbxConstraintAim_internal",
       {"Constrained Object:object", "Aim At Object:object", "World Up Object:object",
        "WorldUpType:Enum", "Active:Bool", "Lock:Bool", "Weight:Weight:A+",
        "RotationOffset:Vector:A+", "WorldUpVector:Vector:A+", "UpVector:Vector:A+",
        "AimVector:Vector:A+", "AffectX:Bool", "AffectY:Bool", "AffectZ:Bool"},
       {"Weight=100", "RotationOffset(X,Y,Z)=0,0,0", "WorldUpVector(X,Y,Z)=0,1,0",
        "UpVector(X,Y,Z)=0,1,0", "AimVector(X,Y,Z)=1,0,0"}},
  };
  return kClasses;
}

// Creates every typed class by number and compares it with its table row: identity first, then the
// body, the properties and the default take.
TEST_F(ConstraintTest, EachClassThroughTheManager) {
  // The valid types run from 1 to 6, so 0 and 7 are the nearest numbers outside; each must give
  // null and not some fallback class.
  for (int lType : {0, 7, 8, -1}) {
    EXPECT_EQ(mManager->CreateConstraintOfType("none", lType), nullptr) << lType;
  }
  for (const ClassCase& lCase : Classes()) {
    // Adds the class name to any failure message of this round, since all rows share the same
    // check lines.
    SCOPED_TRACE(lCase.mTypeName);
    KFbxObject* lObject = mManager->CreateConstraintOfType("c", lCase.mType);
    ASSERT_NE(lObject, nullptr);
    // Has to come before AsConstraint, whose cast would accept an object of any class.
    ASSERT_TRUE(lObject->Is(GetFbxBuiltInClassId(eFbxClassConstraint)));
    KFbxConstraint* lConstraint = AsConstraint(lObject);
    EXPECT_EQ(lConstraint->GetConstraintType(), lCase.mType);
    EXPECT_STREQ(lConstraint->GetTypeName().Buffer(), lCase.mTypeName);
    EXPECT_EQ(lConstraint->GetClassId(), GetFbxBuiltInClassId(lCase.mClass));
    EXPECT_TRUE(lConstraint->IsRuntime(GetFbxBuiltInClassId(lCase.mClass)));
    EXPECT_EQ(lConstraint->GetObjectTypeCode(), 13);
    EXPECT_STREQ(lConstraint->GetName(), "c");
    ASSERT_NE(lConstraint->GetKObject(), nullptr);
    EXPECT_STREQ(lConstraint->GetKObject()->GetPlugTypeName(), lCase.mBodyType);
    EXPECT_STREQ(lConstraint->GetKObject()->GetName(), "c");
    // Whatever its own type, the body must descend from the common constraint body type.
    EXPECT_TRUE(lConstraint->GetKObject()->IsPlugTypeOf(
        KFbxConstraint_internal::ClassTypeInfo().GetTypeId()));
    EXPECT_EQ(lConstraint->GetTypeFlags().GetCount(), 1);

    // Compares names, data types and order at once; the values are checked through the channels
    // and in the Defaults test.
    EXPECT_EQ(DescribeProperties(lConstraint), lCase.mProperties);
    // Every property has one core property in the body, in the same order.
    KFbxObject_internal* lBody = lConstraint->GetKObject();
    // The loop below uses one index for both lists, so differing counts must stop the test first.
    ASSERT_EQ(lBody->GetPropertyCount(), lConstraint->GetPropertyCount());
    for (int i = 0; i < lBody->GetPropertyCount(); ++i) {
      EXPECT_TRUE(lConstraint->GetProperty(i).IsBoundTo(lBody->GetPropertyAt(i))) << i;
    }

    // One take, "Default", current, holding the channels of the animatable
    // properties in property order with their values.
    ASSERT_EQ(lConstraint->GetTakeNodeCount(), 1);
    EXPECT_STREQ(lConstraint->GetTakeNodeName(0), "Default");
    EXPECT_EQ(lConstraint->GetCurrentTakeNode(), lConstraint->GetDefaultTakeNode());
    // Only animatable properties get a channel. A position constraint has nine properties but two
    // channels, Translation and Weight.
    EXPECT_EQ(DescribeChannels(lConstraint->GetDefaultTakeNode()), lCase.mChannels);
  }
}

// Uses the static Create of each class instead of the type number, and expects the same numbering.
TEST_F(ConstraintTest, CreateFunctionsOfEachClass) {
  // The order is that of the type numbers, so entry i must report type i + 1: the aim constraint
  // at index 5 reports 6.
  const KFbxObject* lMade[] = {
      KFbxConstraintPosition::Create(mManager, "p"), KFbxConstraintRotation::Create(mManager, "r"),
      KFbxConstraintScale::Create(mManager, "s"),    KFbxConstraintParent::Create(mManager, "pc"),
      KFbxConstraintSingleChainIK::Create(mManager, "ik"),
      KFbxConstraintAim::Create(mManager, "aim")};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(lMade[i], nullptr);
    EXPECT_EQ(static_cast<const KFbxConstraint*>(lMade[i])->GetConstraintType(), i + 1);
  }
  // Creation alone connects each constraint to the manager as a source. The filter is the base
  // class, so the six different classes are all counted, and the fixture must not have made any
  // constraint before.
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassConstraint)), 6);
  EXPECT_EQ(KFbxConstraintPosition::Create(nullptr, "p"), nullptr);
  EXPECT_EQ(KFbxConstraintAim::Create(nullptr, "aim"), nullptr);
}

// Pins the values a new constraint starts with. Changing one here means that a constraint which
// never had the value set would read differently.
TEST_F(ConstraintTest, Defaults) {
  KFbxConstraintScale* lScale = KFbxConstraintScale::Create(mManager, "s");
  EXPECT_TRUE(lScale->Active.Get());
  EXPECT_FALSE(lScale->Lock.Get());
  EXPECT_TRUE(lScale->AffectX.Get() && lScale->AffectY.Get() && lScale->AffectZ.Get());
  EXPECT_EQ(lScale->Scaling.Get(), fbxDouble3(0.0, 0.0, 0.0));  // not (1, 1, 1)
  EXPECT_EQ(lScale->Weight.Get(), 100.0);

  KFbxConstraintParent* lParent = KFbxConstraintParent::Create(mManager, "pc");
  EXPECT_TRUE(lParent->AffectTranslationX.Get());
  EXPECT_TRUE(lParent->AffectRotationZ.Get());
  // Starts from the opposite of the expected value, so a Get that succeeds without writing would
  // still fail the check below.
  bool lScaling = true;
  // The scaling switches differ from the others: AffectTranslationX and AffectRotationZ start on,
  // AffectScalingX starts off.
  ASSERT_TRUE(lParent->FindProperty("AffectScalingX").Get(&lScaling, eFbxBool));
  EXPECT_FALSE(lScaling);
  EXPECT_EQ(lParent->Weight.Get(), 100.0);

  KFbxConstraintSingleChainIK* lChain = KFbxConstraintSingleChainIK::Create(mManager, "ik");
  EXPECT_EQ(lChain->SolverType.Get(), KFbxConstraintSingleChainIK::eSCSolver);
  EXPECT_EQ(lChain->PoleVectorType.Get(), 0);
  EXPECT_EQ(lChain->EvaluateTSAnim.Get(), 0);
  EXPECT_EQ(lChain->PoleVector.Get(), fbxDouble3(0.0, 1.0, 0.0));
  EXPECT_EQ(lChain->Twist.Get(), 0.0);
  EXPECT_EQ(lChain->Weight.Get(), 100.0);
  EXPECT_TRUE(lChain->Active.Get());
  EXPECT_FALSE(lChain->Lock.Get());

  KFbxConstraintAim* lAim = KFbxConstraintAim::Create(mManager, "aim");
  EXPECT_EQ(lAim->WorldUpType.Get(), KFbxConstraintAim::eAimAtSceneUp);
  EXPECT_EQ(lAim->RotationOffset.Get(), fbxDouble3(0.0, 0.0, 0.0));
  EXPECT_EQ(lAim->WorldUpVector.Get(), fbxDouble3(0.0, 1.0, 0.0));
  EXPECT_EQ(lAim->UpVector.Get(), fbxDouble3(0.0, 1.0, 0.0));
  EXPECT_EQ(lAim->AimVector.Get(), fbxDouble3(1.0, 0.0, 0.0));
  EXPECT_TRUE(lAim->Active.Get());
  EXPECT_FALSE(lAim->Lock.Get());
  EXPECT_TRUE(lAim->AffectZ.Get());
  EXPECT_EQ(lAim->Weight.Get(), 100.0);

  // The values are stored in the body's core properties.
  KProperty* lCore = lAim->GetKObject()->FindPropertyByName("AimVector");
  ASSERT_NE(lCore, nullptr);
  double lVector[4] = {};
  // Asks for three components, the size of the vector; the fourth array element is not part of the
  // value.
  ASSERT_TRUE(lCore->GetAsDouble(lVector, 3));
  EXPECT_EQ(lVector[0], 1.0);
  EXPECT_EQ(lVector[1], 0.0);
  EXPECT_TRUE(lCore->IsAnimatable());
  EXPECT_TRUE(lCore->GetKFlag(8));
}

// Values are stored as given. A weight of 250 or -5 stays as it is, and WorldUpType takes 17
// although only 0 to 4 have names, so code reading these properties has to cope with values out of
// range.
TEST_F(ConstraintTest, ValuesAreNotClamped) {
  KFbxConstraintPosition* lPosition = KFbxConstraintPosition::Create(mManager, "p");
  EXPECT_TRUE(lPosition->Weight.Set(250.0));
  EXPECT_EQ(lPosition->Weight.Get(), 250.0);
  EXPECT_TRUE(lPosition->Weight.Set(-5.0));
  EXPECT_EQ(lPosition->Weight.Get(), -5.0);
  KFbxConstraintAim* lAim = KFbxConstraintAim::Create(mManager, "aim");
  EXPECT_TRUE(lAim->WorldUpType.Set(17));
  EXPECT_EQ(lAim->WorldUpType.Get(), 17);
  // The weight's curve default follows the property.
  EXPECT_EQ(DescribeChannels(lPosition->GetDefaultTakeNode())[1], "Weight=-5");
}

// The static name functions return null on both sides of their range, which makes null the end
// mark for anyone listing the values. The enumeration properties must give the same names.
TEST_F(ConstraintTest, EnumerationsAndTheirValueNames) {
  EXPECT_STREQ(KFbxConstraintAim::GetWorldUpTypeName(0), "Scene Up");
  EXPECT_STREQ(KFbxConstraintAim::GetWorldUpTypeName(1), "Object Up");
  EXPECT_STREQ(KFbxConstraintAim::GetWorldUpTypeName(2), "Object Rotation Up");
  EXPECT_STREQ(KFbxConstraintAim::GetWorldUpTypeName(3), "Vector");
  EXPECT_STREQ(KFbxConstraintAim::GetWorldUpTypeName(4), "None");
  EXPECT_EQ(KFbxConstraintAim::GetWorldUpTypeName(5), nullptr);
  EXPECT_EQ(KFbxConstraintAim::GetWorldUpTypeName(-1), nullptr);
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetSolverTypeName(0), "ikRPSolver");
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetSolverTypeName(1), "ikSCSolver");
  EXPECT_EQ(KFbxConstraintSingleChainIK::GetSolverTypeName(2), nullptr);
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetPoleVectorTypeName(0), "Vector");
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetPoleVectorTypeName(1), "Object");
  EXPECT_EQ(KFbxConstraintSingleChainIK::GetPoleVectorTypeName(2), nullptr);
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetEvalTSName(0), "Never");
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetEvalTSName(1), "Auto");
  EXPECT_STREQ(KFbxConstraintSingleChainIK::GetEvalTSName(2), "Always");
  EXPECT_EQ(KFbxConstraintSingleChainIK::GetEvalTSName(3), nullptr);
  EXPECT_EQ(KFbxConstraintSingleChainIK::GetEvalTSName(-1), nullptr);

  // The enumeration properties (type code 6) name their values through them.
  KFbxConstraintSingleChainIK* lChain = KFbxConstraintSingleChainIK::Create(mManager, "ik");
  KProperty* lSolver = lChain->GetKObject()->FindPropertyByName("SolverType");
  ASSERT_NE(lSolver, nullptr);
  EXPECT_EQ(lSolver->GetType(), eKTypeEnum);
  EXPECT_STREQ(lSolver->GetEnumValue(1), "ikSCSolver");
  EXPECT_EQ(lSolver->GetEnumValue(2), nullptr);
  // The text of an enumeration property is the name of its value, not the number. The chain is new
  // and holds the default solver, whose name is the one at index 1.
  EXPECT_EQ(lSolver->GetValueAsString(), "ikSCSolver");
  // Written through the typed member and read through the core property, which shows that both use
  // the same storage.
  ASSERT_TRUE(lChain->EvaluateTSAnim.Set(KFbxConstraintSingleChainIK::eEvalTSAlways));
  EXPECT_EQ(lChain->GetKObject()->FindPropertyByName("EvaluateTSAnim")->GetValueAsString(),
            "Always");
  KFbxConstraintAim* lAim = KFbxConstraintAim::Create(mManager, "aim");
  KProperty* lUp = lAim->GetKObject()->FindPropertyByName("WorldUpType");
  ASSERT_NE(lUp, nullptr);
  EXPECT_EQ(lUp->GetType(), eKTypeEnum);
  EXPECT_STREQ(lUp->GetEnumValue(2), "Object Rotation Up");
}

// Checks each object list's direction, its limit and its missing class filter on the core
// property, where they are declared.
TEST_F(ConstraintTest, ObjectListsDeclareTheirDirectionAndLimit) {
  struct ListCase {
    int mType;
    const char* mName;
    // True for a list that accepts sources, false for one that the test expects not to carry that
    // flag, such as the constrained object.
    bool mSources;
    // The limit stored as the filter's argument: 1 for a single object, -1 for lists such as
    // "Source", which takes two objects in the next test.
    int mMaximum;
  };
  // Direction and limit vary independently: "Effector" and "World Up Object" accept sources like
  // "Source" does, but only one.
  const ListCase kLists[] = {
      {1, "Constrained Object", false, 1},   {1, "Source", true, -1},
      {4, "Constrained object (Child)", false, 1}, {4, "Source (Parent)", true, -1},
      {5, "First Joint", false, 1},          {5, "End Joint", false, 1},
      {5, "Effector", true, 1},              {5, "Pole Vector Object", true, -1},
      {6, "Constrained Object", false, 1},   {6, "Aim At Object", true, -1},
      {6, "World Up Object", true, 1},
  };
  for (const ListCase& lCase : kLists) {
    SCOPED_TRACE(lCase.mName);
    KFbxObject* lConstraint = mManager->CreateConstraintOfType("c", lCase.mType);
    KProperty* lCore = lConstraint->GetKObject()->FindPropertyByName(lCase.mName);
    ASSERT_NE(lCore, nullptr);
    EXPECT_EQ(lCore->GetType(), eKTypeObject);
    // Must hold before the static_cast below, which turns the core property into a
    // KPropertyObjectList unchecked.
    ASSERT_TRUE(lCore->IsObjectList());
    EXPECT_EQ((lCore->GetFlags() & kPlugAcceptsSources) != 0, lCase.mSources);
    // Neither expected result is ever 0, so a GetFilter that left its arguments alone would be
    // noticed.
    int32_t lArgument = 0;
    int32_t lTypeId = 0;
    static_cast<KPropertyObjectList*>(lCore)->GetFilter(lArgument, lTypeId);
    EXPECT_EQ(lArgument, lCase.mMaximum);
    EXPECT_EQ(lTypeId, -1);  // any class
    // Without the animatable flag an object list gets no channel in the default take.
    EXPECT_FALSE(lConstraint->FindProperty(lCase.mName).GetFlag(eFbxPropertyAnimatable));
  }
}

// Connects real objects to both kinds of list and then destroys the two ends in turn, to show that
// a connection is not ownership.
TEST_F(ConstraintTest, ObjectsConnectToTheLists) {
  KFbxConstraintPosition* lPosition = KFbxConstraintPosition::Create(mManager, "p");
  KFbxObject* lA = KFbxObject::Create(mManager, "a");
  KFbxObject* lB = KFbxObject::Create(mManager, "b");
  KFbxObject* lTarget = KFbxObject::Create(mManager, "target");
  // b goes in before a, so finding b at index 0 below proves connection order rather than creation
  // or name order.
  ASSERT_TRUE(lPosition->ConstraintSources.ConnectSrcObject(lB));
  ASSERT_TRUE(lPosition->ConstraintSources.ConnectSrcObject(lA));
  ASSERT_TRUE(lPosition->ConstrainedObject.ConnectDstObject(lTarget));
  EXPECT_EQ(lPosition->ConstraintSources.GetSrcObjectCount(), 2);
  EXPECT_EQ(lPosition->ConstraintSources.GetSrcObject(KFbxClassId(), 0), lB);
  EXPECT_EQ(lPosition->ConstraintSources.GetSrcObject(KFbxClassId(), 1), lA);
  EXPECT_EQ(lPosition->ConstrainedObject.GetDstObject(KFbxClassId(), 0), lTarget);
  // Destroying a source leaves the list; destroying the constraint leaves
  // the objects.
  lB->Destroy();
  EXPECT_EQ(lPosition->ConstraintSources.GetSrcObjectCount(), 1);
  lPosition->Destroy();
  // The names are read after the constraint is gone, which works only because destroying it left
  // its source and target alive.
  EXPECT_STREQ(lA->GetName(), "a");
  EXPECT_STREQ(lTarget->GetName(), "target");
}

// Each class with an offset keeps it in a different property: Translation, Rotation, Scaling or
// RotationOffset. The fourth component is dropped, so (1, 2, 3, 4) is stored as (1, 2, 3).
TEST_F(ConstraintTest, SetOffsetStoresThreeComponentsWhereThereIsAnOffset) {
  const KgeTVector lOffset(1.0, 2.0, 3.0, 4.0);
  KFbxConstraintPosition* lPosition = KFbxConstraintPosition::Create(mManager, "p");
  lPosition->SetOffset(lOffset);
  EXPECT_EQ(lPosition->Translation.Get(), fbxDouble3(1.0, 2.0, 3.0));
  KFbxConstraintRotation* lRotation = KFbxConstraintRotation::Create(mManager, "r");
  lRotation->SetOffset(lOffset);
  EXPECT_EQ(lRotation->Rotation.Get(), fbxDouble3(1.0, 2.0, 3.0));
  // Setting the offset must leave the other properties alone, here the weight.
  EXPECT_EQ(lRotation->Weight.Get(), 100.0);
  KFbxConstraintScale* lScale = KFbxConstraintScale::Create(mManager, "s");
  lScale->SetOffset(lOffset);
  EXPECT_EQ(lScale->Scaling.Get(), fbxDouble3(1.0, 2.0, 3.0));
  KFbxConstraintAim* lAim = KFbxConstraintAim::Create(mManager, "aim");
  lAim->SetOffset(KgeTVector(10.0, 20.0, 30.0, 1.0));
  EXPECT_EQ(lAim->RotationOffset.Get(), fbxDouble3(10.0, 20.0, 30.0));
  // The aim constraint has several vectors; the offset belongs in RotationOffset and must not
  // reach the aim direction.
  EXPECT_EQ(lAim->AimVector.Get(), fbxDouble3(1.0, 0.0, 0.0));
  // The offset's curve defaults follow.
  EXPECT_EQ(DescribeChannels(lRotation->GetDefaultTakeNode())[0], "Rotation(X,Y,Z)=1,2,3");

  // The parent-child and single-chain IK constraints have no offset to set.
  for (int lType : {4, 5}) {
    KFbxConstraint* lConstraint = AsConstraint(mManager->CreateConstraintOfType("c", lType));
    // Taken before the call for comparison. The property lines hold names and types but no values,
    // so an altered value can only show in the channel lines saved next to them.
    const Lines lBefore = DescribeProperties(lConstraint);
    const Lines lChannels = DescribeChannels(lConstraint->GetDefaultTakeNode());
    lConstraint->SetOffset(lOffset);
    EXPECT_EQ(DescribeProperties(lConstraint), lBefore);
    EXPECT_EQ(DescribeChannels(lConstraint->GetDefaultTakeNode()), lChannels);
  }
  KFbxConstraintSingleChainIK* lChain = KFbxConstraintSingleChainIK::Create(mManager, "ik");
  lChain->SetOffset(lOffset);
  // PoleVector is the chain's only vector property and so the likeliest place for a stray offset;
  // it must keep its default and not become (1, 2, 3).
  EXPECT_EQ(lChain->PoleVector.Get(), fbxDouble3(0.0, 1.0, 0.0));
  EXPECT_EQ(lChain->Twist.Get(), 0.0);
}

// A clone must match its source in class, name, values and takes, yet share neither body,
// properties nor take nodes with it.
TEST_F(ConstraintTest, CloneMakesAnEqualConstraintWithItsOwnBody) {
  for (const ClassCase& lCase : Classes()) {
    SCOPED_TRACE(lCase.mTypeName);
    KFbxConstraint* lSource = AsConstraint(mManager->CreateConstraintOfType("src", lCase.mType));
    // Modes 0 and 1 give null here; the copy below is made with mode 2.
    EXPECT_EQ(lSource->Clone(1), nullptr);
    EXPECT_EQ(lSource->Clone(0), nullptr);
    // Change every value the classes share, and add a take.
    lSource->FindProperty("Active").Set(&kFalse, eFbxBool);
    lSource->FindProperty("Lock").Set(&kTrue, eFbxBool);
    // Set reads through an untyped pointer, so the variable's type has to match the type code
    // passed with it: double with eFbxDouble.
    const double lWeight = 42.0;
    lSource->FindProperty("Weight").Set(&lWeight, eFbxDouble);
    // Changes a value in four of the classes; for Parent-Child and Single Chain IK the call does
    // nothing.
    lSource->SetOffset(KgeTVector(5.0, 6.0, 7.0, 1.0));
    ASSERT_NE(lSource->AddTakeNode("Walk"), nullptr);
    // "Default" has index 0, so "Walk" becomes index 1. Making it current lets the clone show that
    // it copies the selection and not only the takes.
    ASSERT_TRUE(lSource->SetCurrentTakeNode("Walk"));

    KFbxObject* lObject = lSource->Clone(2);
    ASSERT_NE(lObject, nullptr);
    ASSERT_NE(lObject, lSource);
    KFbxConstraint* lClone = AsConstraint(lObject);
    EXPECT_TRUE(lClone->IsRuntime(GetFbxBuiltInClassId(lCase.mClass)));
    EXPECT_EQ(lClone->GetConstraintType(), lCase.mType);
    EXPECT_STREQ(lClone->GetName(), "src");
    EXPECT_NE(lClone->GetKObject(), lSource->GetKObject());
    // Guards the loop, which reads both property lists with the same index.
    ASSERT_EQ(lClone->GetPropertyCount(), lSource->GetPropertyCount());
    for (int i = 0; i < lSource->GetPropertyCount(); ++i) {
      // The handles must differ because each refers to its own object's property; the equality of
      // the values is tested separately with IsEqual.
      EXPECT_NE(lClone->GetProperty(i), lSource->GetProperty(i));
      EXPECT_STREQ(lClone->GetProperty(i).GetName(), lSource->GetProperty(i).GetName());
      // Object properties are lists of connections rather than stored values, so they are left out
      // of the value comparison.
      if (lSource->GetProperty(i).GetPropertyDataType() != DTObject) {
        EXPECT_TRUE(lClone->GetProperty(i).IsEqual(lSource->GetProperty(i)))
            << lSource->GetProperty(i).GetName();
      }
    }
    ASSERT_EQ(lClone->GetTakeNodeCount(), 2);
    EXPECT_STREQ(lClone->GetTakeNodeName(1), "Walk");
    EXPECT_EQ(lClone->GetCurrentTakeNodeIndex(), 1);
    // Same name and channels, but a take node of its own: editing a take of the clone must not
    // reach the source.
    EXPECT_NE(lClone->GetTakeNode(1), lSource->GetTakeNode(1));
    EXPECT_EQ(DescribeChannels(lClone->GetDefaultTakeNode()),
              DescribeChannels(lSource->GetDefaultTakeNode()));

    // The two live apart.
    const double lOther = 7.0;
    // After this the weights are 7 in the clone and 42 in the source, so a shared property would
    // fail one of the checks.
    lClone->FindProperty("Weight").Set(&lOther, eFbxDouble);
    EXPECT_EQ(lSource->FindProperty("Weight").GetDouble(), 42.0);
    // The clone must go on working once its source is destroyed, so it may not keep pointers into
    // it.
    lSource->Destroy();
    EXPECT_EQ(lClone->FindProperty("Weight").GetDouble(), 7.0);
    EXPECT_EQ(lClone->GetTakeNodeCount(), 2);
  }
}

// Copy fills an existing constraint, matching properties by name, where Clone makes a new one.
TEST_F(ConstraintTest, CopyTakesValuesByNameAndTheLastError) {
  KFbxConstraintAim* lSource = KFbxConstraintAim::Create(mManager, "src");
  lSource->WorldUpType.Set(KFbxConstraintAim::eAimAtVector);
  lSource->UpVector.Set(fbxDouble3(0.0, 0.0, 1.0));
  // Sets the id alone, without a message. The target then reads "Error" for id 0, not the take
  // message that a failed take lookup stores under the same id.
  lSource->GetError().SetLastErrorID(0);
  KFbxConstraintAim* lTarget = KFbxConstraintAim::Create(mManager, "target");
  lTarget->Copy(*lSource);
  EXPECT_EQ(lTarget->WorldUpType.Get(), KFbxConstraintAim::eAimAtVector);
  EXPECT_EQ(lTarget->UpVector.Get(), fbxDouble3(0.0, 0.0, 1.0));
  EXPECT_EQ(lTarget->GetError().GetLastErrorID(), 0);
  EXPECT_STREQ(lTarget->GetError().GetLastErrorString(), "Error");
  EXPECT_STREQ(lTarget->GetName(), "src");  // same object type code: the name too
  // Between classes only the properties of the same name and data type.
  KFbxConstraintPosition* lPosition = KFbxConstraintPosition::Create(mManager, "p");
  lPosition->Copy(*lSource);
  // Weight is in both classes and is 100 in both, so the value stays the same.
  EXPECT_EQ(lPosition->Weight.Get(), 100.0);
  // Still the nine properties of a position constraint: those found only in the aim constraint,
  // such as UpVector, are skipped and not added.
  EXPECT_EQ(lPosition->GetPropertyCount(), 9);
  EXPECT_EQ(lPosition->GetError().GetLastErrorID(), 0);
  // Copying an object onto itself must not add or lose properties.
  lPosition->Copy(*lPosition);
  EXPECT_EQ(lPosition->GetPropertyCount(), 9);
}

}  // namespace
