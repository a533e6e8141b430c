/*
 * Tests an object that owns a list of takes, with the default take at index 0, and that binds the
 * curves of its animatable properties to their values. Adding a property creates curve nodes in
 * the takes, but just the default take's curves are bound: a change there writes the property, and
 * a new property value is written back to the curves silently. Bindings end when their property is
 * removed or their curve is destroyed. The fixture makes a manager and one Animated object for
 * each test, and a random run at the end mixes these operations.
 */
#include "animation/curvenodes/kfbxtakenodecontainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "curvenodetesthelpers.h"
#include "curvetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

// The length must agree with the count 1 given to mErrors. The messages that the tests compare are
// not taken from this table.
const char* const kErrors[] = {"error"};

// An animatable class of its own: its first take gets "Transform" with "T",
// "R", "S" and a "Fog" channel bound to nothing.
class Animated : public KFbxTakeNodeContainer {
 public:
  // The default take is added here and not in the constructor, since the call to
  // AddDefaultTakeChannels() reaches this class's override only once the object is fully
  // constructed.
  static Animated* Make(KZevUdeManager* pManager, const char* pName) {
    Animated* lObject = new Animated(pManager, pName);
    lObject->CreateKObject();
    lObject->AddDefaultTakeNode();
    return lObject;
  }
  // The counter lets a test show that later takes are copied from the default take and do not have
  // their channels built anew.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override {
    ++mChannelCalls;
    pTakeNode->GetKFCurveNode()->Add(Transform());
  }
  KErrorState mErrors{kErrors, 1};
  int mChannelCalls = 0;

 private:
  // Base classes are constructed before members, so the base receives the address of mErrors
  // before that object exists and may do no more than keep it at this point.
  Animated(KZevUdeManager* pManager, const char* pName)
      : KFbxTakeNodeContainer(pManager, pName, &mErrors) {}
};

class TakeNodeContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mObject = Animated::Make(mManager, "object");
  }
  // The object was created with the manager, so it is destroyed first, while the manager still
  // exists.
  void TearDown() override {
    mObject->Destroy();
    mManager->Destroy();
  }
  // An animatable property added to the object.
  KFbxProperty AddAnimatable(const char* pName, const KFbxTypeHandle& pType) {
    // Creates the property and marks it animatable. The caller still passes it to
    // mObject->AddProperty(), after setting a value if the curves are to start from that value.
    KFbxProperty lProperty(mManager, pName, pType, "");
    lProperty.ModifyFlag(eFbxPropertyAnimatable, true);
    return lProperty;
  }
  const char* LastError() { return mObject->mErrors.GetLastErrorString(); }

  KZevUdeManager* mManager = nullptr;
  Animated* mObject = nullptr;
};

TEST(TakeNodeContainerRegistration, TheManagerCreatesContainersThroughTheRoad) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  EXPECT_EQ(GetFbxClassCreateFunction(eFbxClassTakeNodeContainer),
            &KFbxTakeNodeContainer::CreateInstance);
  KFbxTakeNodeContainer* lContainer = KFbxTakeNodeContainer::Create(lManager, "c");
  ASSERT_NE(lContainer, nullptr);
  // A container made through Create() has no takes and no current index, unlike one from
  // Animated::Make(), which adds the default take.
  EXPECT_EQ(lContainer->GetTakeNodeCount(), 0);
  EXPECT_EQ(lContainer->GetCurrentTakeNodeIndex(), -1);
  EXPECT_TRUE(lContainer->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
  EXPECT_EQ(lContainer->GetTakeNodeContainer(), lContainer);
  ASSERT_NE(lContainer->GetKObject(), nullptr);
  EXPECT_TRUE(lContainer->GetKObject()->IsPlugTypeOf(
      KFbxTakeNodeContainer_internal::ClassTypeInfo().GetTypeId()));
  EXPECT_EQ(lManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)), 1);
  // Without an error holder the messages are not recorded, the results stay.
  EXPECT_EQ(lContainer->GetCurrentTakeNode(), nullptr);
  // Selection fails here even for an index that would be reset to 0, because the list is empty.
  EXPECT_FALSE(lContainer->SetCurrentTakeNode("x"));
  KTime lStart;
  KTime lStop;
  EXPECT_FALSE(lContainer->GetAnimationInterval(lStart, lStop));
  lContainer->Destroy();
  lManager->Destroy();
  // A function handed over earlier stays: the road offers only to classes
  // without one.
  EXPECT_FALSE(OfferFbxClassCreateFunction(eFbxClassTakeNodeContainer, &KFbxObject::CreateInstance));
}

TEST_F(TakeNodeContainerTest, TakesAreCopiedFromTheDefaultTake) {
  EXPECT_EQ(mObject->GetTakeNodeCount(), 1);
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_STREQ(mObject->GetTakeNodeName(0), "Default");
  KFbxTakeNode* lDefault = mObject->GetDefaultTakeNode();
  // Two keys in the default take, so that the copy below can be recognised by its key count.
  Keys(lDefault->GetTransformTranslationX(), {{0.0, 1.0f}, {1.0, 2.0f}});

  KFbxTakeNode* lTake = mObject->AddTakeNode("Take 001");
  ASSERT_NE(lTake, nullptr);
  // Still 1 after the second take: the channels were built once, for the default take, and then
  // copied.
  EXPECT_EQ(mObject->mChannelCalls, 1);
  EXPECT_EQ(lTake->GetTransformTranslationX()->KeyGetCount(), 2);
  // Equal keys but a different curve object, so a change in one take does not reach the other.
  EXPECT_NE(lTake->GetTransformTranslationX(), lDefault->GetTransformTranslationX());
  EXPECT_EQ(lTake->HasKeys("Transform", "T", "X"), lDefault->HasKeys("Transform", "T", "X"));
  // Adding a take does not select it.
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  EXPECT_EQ(mObject->AddTakeNode("Take 001"), nullptr);
  EXPECT_STREQ(LastError(), "Take node already exists");
  EXPECT_EQ(mObject->AddDefaultTakeNode(), nullptr);

  // Only non-default takes count as animation.
  KFbxTakeNode* lEmpty = mObject->GetTakeNode(1);
  // This is the same take as lTake. Its keys are cleared while the default take keeps its two, so
  // the false result below shows that the default take is not counted.
  lEmpty->GetTransformTranslationX()->KeyClear();
  EXPECT_FALSE(mObject->IsAnimated("Transform", "T", "X"));
  Keys(lEmpty->GetTransformRotationY(), {{0.0, 1.0f}});
  EXPECT_TRUE(mObject->IsAnimated("Transform", "R", "Y"));
  EXPECT_FALSE(mObject->IsAnimatedByDataType("Transform", nullptr, Type("Visibility")));
}

TEST_F(TakeNodeContainerTest, SelectionIsCaseSensitiveAndFailuresSelectTakeZero) {
  mObject->AddTakeNode("Take 001");
  mObject->AddTakeNode("Take 002");
  EXPECT_TRUE(mObject->SetCurrentTakeNode("Take 002"));
  // The default take has index 0, so the second added take has index 2.
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 2);
  // The name differs from "Default" in case alone and is refused. The failure also moves the
  // selection from 2 back to 0.
  EXPECT_FALSE(mObject->SetCurrentTakeNode("default"));
  EXPECT_STREQ(LastError(), "Unknown take node name");
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  // Index 1 is selected first so that the reset to 0 by the failing call can be seen.
  EXPECT_TRUE(mObject->SetCurrentTakeNode(1));
  EXPECT_FALSE(mObject->SetCurrentTakeNode(static_cast<const char*>(nullptr)));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 0);
  // With three takes the valid indices are 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(mObject->SetCurrentTakeNode(3));
  EXPECT_STREQ(LastError(), "Index out of range");
  EXPECT_EQ(mObject->GetTakeNode(3), nullptr);
  EXPECT_STREQ(LastError(), "Take node does not exist");
  EXPECT_EQ(mObject->GetTakeNodeName(-1), nullptr);
}

TEST_F(TakeNodeContainerTest, RemovalRules) {
  // The names equal the indices at the start, which makes the shifts below easy to follow.
  mObject->AddTakeNode("1");
  mObject->AddTakeNode("2");
  mObject->AddTakeNode("3");
  EXPECT_FALSE(mObject->RemoveTakeNode(0));
  EXPECT_STREQ(LastError(), "Cannot remove default take node");
  EXPECT_FALSE(mObject->RemoveTakeNode(4));
  EXPECT_FALSE(mObject->RemoveTakeNode(-1));
  EXPECT_STREQ(LastError(), "Index out of range");
  // Removing the current take 2 makes take 1 current.
  mObject->SetCurrentTakeNode(2);
  // The list goes from Default, 1, 2, 3 to Default, 1, 3, and the current index steps down from 2
  // to 1.
  EXPECT_TRUE(mObject->RemoveTakeNode(2));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 1);
  // Removing take 1 while take 2 is current keeps the index.
  mObject->SetCurrentTakeNode(2);
  // The list is now Default, 3, but the current index stays 2 and lies past the end. The current
  // take is therefore null until another one is selected.
  EXPECT_TRUE(mObject->RemoveTakeNode(1));
  EXPECT_EQ(mObject->GetCurrentTakeNodeIndex(), 2);
  EXPECT_EQ(mObject->GetCurrentTakeNode(), nullptr);
  EXPECT_STREQ(mObject->GetTakeNodeName(1), "3");
}

TEST_F(TakeNodeContainerTest, ExistingTakesAreAppendedAndOwned) {
  // Allocated with new because the container takes ownership once the take is accepted, so the
  // test does not delete it.
  KFbxTakeNode* lTake = new KFbxTakeNode("Read");
  EXPECT_TRUE(mObject->AddTakeNode(lTake));
  EXPECT_EQ(mObject->GetTakeNode(1), lTake);
  EXPECT_FALSE(mObject->AddTakeNode(lTake));
  // A refused take still belongs to the caller, which is why this one can live on the stack.
  KFbxTakeNode lClash("Read");
  EXPECT_FALSE(mObject->AddTakeNode(&lClash));
  EXPECT_STREQ(LastError(), "Take node already exists");
  // AddTakeNode() takes either a name or a take, so a bare nullptr would be ambiguous.
  EXPECT_FALSE(mObject->AddTakeNode(static_cast<KFbxTakeNode*>(nullptr)));
}

TEST_F(TakeNodeContainerTest, AssignmentCopiesTakesNotBindings) {
  mObject->AddTakeNode("Take 001");
  mObject->SetCurrentTakeNode(1);
  Animated* lOther = Animated::Make(mManager, "other");
  // The cast picks the base class's assignment, so mErrors and mChannelCalls of the derived class
  // are left alone.
  static_cast<KFbxTakeNodeContainer&>(*lOther) = *mObject;
  EXPECT_EQ(lOther->GetTakeNodeCount(), 2);
  EXPECT_EQ(lOther->GetCurrentTakeNodeIndex(), 1);
  EXPECT_NE(lOther->GetTakeNode(1), mObject->GetTakeNode(1));
  // The takes and the selection are copied, but no binding is, so the copied curves drive no
  // property yet.
  EXPECT_EQ(lOther->GetCurveBindingCount(), 0);
  lOther->Destroy();
}

}  // namespace

namespace {

TEST_F(TakeNodeContainerTest, AnimatablePropertiesGetCurveNodesBoundOnlyInTheDefaultTake) {
  // The second take is added before the property, so AddProperty() has two takes to give curve
  // nodes to.
  mObject->AddTakeNode("Take 001");
  KFbxProperty lPower = AddAnimatable("Power", DTNumber);
  const double lValue = 2.5;
  // Set before AddProperty(), because the new curves take their default from the property's value
  // at that time.
  ASSERT_TRUE(lPower.Set(&lValue, eFbxDouble));
  const int lBindings = mObject->GetCurveBindingCount();
  mObject->AddProperty(lPower);
  EXPECT_TRUE(lPower.GetFlag(eFbxPropertyAnimated));
  for (int i = 0; i < 2; ++i) {
    KFCurveNode* lNode = mObject->GetTakeNode(i)->GetKFCurveNode()->FindByName("Power");
    ASSERT_NE(lNode, nullptr) << i;
    EXPECT_EQ(lNode->GetParent(), mObject->GetTakeNode(i)->GetKFCurveNode());
    ASSERT_NE(lNode->GetKFCurve(), nullptr);
    EXPECT_FLOAT_EQ(lNode->GetKFCurve()->GetValue(), 2.5f);
  }
  // Two takes received a curve, yet there is one new binding, the one for the default take.
  ASSERT_EQ(mObject->GetCurveBindingCount(), lBindings + 1);
  EXPECT_EQ(mObject->GetCurveBinding(lBindings)->mCurve,
            mObject->GetTakeNode(0)->GetKFCurveNode()->FindByName("Power")->GetKFCurve());

  // The default take's curve writes the property; another take's does not.
  mObject->GetTakeNode(1)->GetKFCurveNode()->FindByName("Power")->GetKFCurve()->SetValue(9.0f);
  EXPECT_DOUBLE_EQ(lPower.GetDouble(), 2.5);
  mObject->GetTakeNode(0)->GetKFCurveNode()->FindByName("Power")->GetKFCurve()->SetValue(4.0f);
  // The 9 written to the other take had no effect, while the 4 written to the default take arrives
  // in the property.
  EXPECT_DOUBLE_EQ(lPower.GetDouble(), 4.0);

  // A property that is not animatable gets nothing.
  KFbxProperty lStill(mManager, "Still", DTNumber, "");
  mObject->AddProperty(lStill);
  EXPECT_EQ(mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Still"), nullptr);
}

TEST_F(TakeNodeContainerTest, VectorComponentsAndSilentDefaultWrites) {
  KFbxProperty lColor = AddAnimatable("Tint", DTVector);
  const fbxDouble3 lValue(0.25, 0.5, 0.75);
  lColor.Set(&lValue, eFbxDouble3);
  mObject->AddProperty(lColor);
  KFCurveNode* lNode = mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Tint");
  ASSERT_NE(lNode, nullptr);
  // A vector gets one child node per component, in the order X, Y, Z, each with its own curve.
  ASSERT_EQ(lNode->GetCount(), 3);
  EXPECT_STREQ(lNode->Get(2)->GetName(), "Z");
  EXPECT_FLOAT_EQ(lNode->Get(1)->GetKFCurve()->GetValue(), 0.5f);

  lNode->Get(0)->GetKFCurve()->SetValue(3.0f);
  // Changing the X curve replaces the first component. The other two keep 0.5 and 0.75.
  EXPECT_EQ(lColor.GetDouble3(), fbxDouble3(3.0, 0.5, 0.75));

  // A new property value reaches the curves without their listeners hearing.
  EventLog lLog;
  lNode->Get(2)->GetKFCurve()->CallbackRegister(&EventLog::Callback, &lLog);
  const fbxDouble3 lOther(1.0, 2.0, 8.0);
  // This goes the other way, from the property to its curves. The Z curve must become 8 while the
  // registered callback stays uncalled.
  lColor.Set(&lOther, eFbxDouble3);
  EXPECT_FLOAT_EQ(lNode->Get(2)->GetKFCurve()->GetValue(), 8.0f);
  EXPECT_EQ(lLog.mCalls, 0);
  EXPECT_EQ(lColor.GetDouble3(), lOther);
  // lLog is a local variable, so it has to be unregistered before it goes out of scope and the
  // curve is used again.
  lNode->Get(2)->GetKFCurve()->CallbackUnregister(&EventLog::Callback, &lLog);
}

TEST_F(TakeNodeContainerTest, AnIntPropertyDrivenByACurveTruncatesTowardZero) {
  KFbxProperty lCount = AddAnimatable("Count", DTInteger);
  const int32_t lStart = 7;
  lCount.Set(&lStart, eFbxInt);
  mObject->AddProperty(lCount);
  KFCurve* lCurve =
      mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Count")->GetKFCurve();
  EXPECT_FLOAT_EQ(lCurve->GetValue(), 7.0f);
  int32_t lRead = 0;
  lCurve->SetValue(3.75f);
  ASSERT_TRUE(lCount.Get(&lRead, eFbxInt));
  // 3.75 becomes 3, where rounding would give 4.
  EXPECT_EQ(lRead, 3);
  lCurve->SetValue(-2.9f);
  lCount.Get(&lRead, eFbxInt);
  // -2.9 becomes -2, where rounding or flooring would give -3. The negative value is what tells
  // truncation from flooring.
  EXPECT_EQ(lRead, -2);

  KFbxProperty lFlag = AddAnimatable("Flag", DTBool);
  mObject->AddProperty(lFlag);
  mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Flag")->GetKFCurve()->SetValue(1.0f);
  bool lOn = false;
  lFlag.Get(&lOn, eFbxBool);
  EXPECT_TRUE(lOn);
}

TEST_F(TakeNodeContainerTest, CreateCurveNodeForPropertyBindsInAnyDefaultSpelling) {
  // Not marked animatable, so AddProperty() makes no curve nodes and the explicit call below does
  // the work.
  KFbxProperty lProperty(mManager, "Offset", DTVector, "");
  const fbxDouble3 lValue(1, 2, 3);
  lProperty.Set(&lValue, eFbxDouble3);
  mObject->AddProperty(lProperty);
  KProperty* lCore = lProperty.GetKProperty();
  ASSERT_NE(lCore, nullptr);
  // For binding, the default take is recognised by name in any case, unlike in
  // SetCurrentTakeNode(). This take does not even belong to the container.
  KFbxTakeNode lUpper("DEFAULT");
  const int lBefore = mObject->GetCurveBindingCount();
  mObject->CreateCurveNodeForProperty(lCore, &lUpper);
  KFCurveNode* lNode = lUpper.GetKFCurveNode()->FindByName("Offset");
  ASSERT_NE(lNode, nullptr);
  ASSERT_EQ(lNode->GetCount(), 3);
  // The parent node has no curve. The three components hold them, which gives the three bindings
  // counted below.
  EXPECT_EQ(lNode->GetKFCurve(), nullptr);
  EXPECT_FLOAT_EQ(lNode->Get(2)->GetKFCurve()->GetValue(), 3.0f);
  EXPECT_EQ(mObject->GetCurveBindingCount(), lBefore + 3);
  // A second call finds the node and does nothing.
  mObject->CreateCurveNodeForProperty(lCore, &lUpper);
  EXPECT_EQ(mObject->GetCurveBindingCount(), lBefore + 3);
  lNode->Get(1)->GetKFCurve()->SetValue(6.0f);
  // Component 1 is Y, so (1, 2, 3) turns into (1, 6, 3).
  EXPECT_EQ(lProperty.GetDouble3(), fbxDouble3(1, 6, 3));

  KFbxTakeNode lOther("Other");
  mObject->CreateCurveNodeForProperty(lCore, &lOther);
  // A take with another name adds no bindings.
  EXPECT_EQ(mObject->GetCurveBindingCount(), lBefore + 3);
  // The take goes first: its curves' end removes their bindings.
}

TEST_F(TakeNodeContainerTest, RemovedPropertiesLoseTheirNodesAndBindings) {
  mObject->AddTakeNode("Take 001");
  KFbxProperty lPower = AddAnimatable("Power", DTNumber);
  mObject->AddProperty(lPower);
  const int lBindings = mObject->GetCurveBindingCount();
  EXPECT_GE(lBindings, 1);
  mObject->RemoveProperty(lPower);
  // Just one binding goes although both takes lose their node, as the second take's curve was
  // never bound.
  EXPECT_EQ(mObject->GetCurveBindingCount(), lBindings - 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(mObject->GetTakeNode(i)->GetKFCurveNode()->FindByName("Power"), nullptr);
  }
  // The property is first taken off the object and then destroyed, so no binding is left pointing
  // to it.
  lPower.Destroy();

  // A transform property's bindings go too, though its node stays the
  // class's.
  KFbxProperty lTranslation = AddAnimatable("Lcl Translation", DTLclTranslation);
  mObject->AddProperty(lTranslation);
  KProperty* lCore = lTranslation.GetKProperty();
  KFCurveNode* lT = mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("T");
  // Binds the X curve of the class's own "T" node by hand, as component 0 of the property.
  mObject->AddCurveBinding(lCore, 0, lT->Get(0)->GetKFCurve());
  const int lWithT = mObject->GetCurveBindingCount();
  mObject->RemoveProperty(lTranslation);
  // The count falls by exactly the binding added by hand, so AddProperty() had made none for this
  // property.
  EXPECT_EQ(mObject->GetCurveBindingCount(), lWithT - 1);
  // With the binding gone, this write has no property to reach. It must simply run through.
  lT->Get(0)->GetKFCurve()->SetValue(5.0f);
  lTranslation.Destroy();
}

TEST_F(TakeNodeContainerTest, BindingsEndWithTheirCurves) {
  KFbxProperty lPower = AddAnimatable("Power", DTNumber);
  mObject->AddProperty(lPower);
  KFCurveNode* lNode = mObject->GetDefaultTakeNode()->GetKFCurveNode()->FindByName("Power");
  // Two bindings on one curve both end with it.
  mObject->AddCurveBinding(lPower.GetKProperty(), 0, lNode->GetKFCurve());
  const int lBefore = mObject->GetCurveBindingCount();
  lNode->ReplaceKFCurve(KFCurveCreate());
  // Replacing the curve destroys the old one and both its bindings, and the new curve starts
  // unbound.
  EXPECT_EQ(mObject->GetCurveBindingCount(), lBefore - 2);
  KFbxCurveBinding* lBinding = mObject->AddCurveBinding(lPower.GetKProperty(), 0,
                                                        lNode->GetKFCurve());
  ASSERT_NE(lBinding, nullptr);
  // The pointer is passed by reference and set to null, so it cannot be used after the binding is
  // gone.
  mObject->RemoveCurveBinding(lBinding);
  EXPECT_EQ(lBinding, nullptr);
  EXPECT_EQ(mObject->AddCurveBinding(nullptr, 0, lNode->GetKFCurve()), nullptr);
}

}  // namespace

namespace {

TEST_F(TakeNodeContainerTest, PropertyNamesWithASlashAreOneName) {
  // A node "a" with a child "b" must not be taken for the property "a/b".
  KFCurveNode* lRoot = mObject->GetDefaultTakeNode()->GetKFCurveNode();
  // FindByName() reads a slash as a path, as in "Transform/R/Y", so a search for "a/b" from the
  // root would lead to this child.
  KFCurveNode* lA = KFCurveNodeCreate("a", static_cast<KDataType*>(nullptr));
  lA->Add(Leaf("b", 3.0f));
  lRoot->Add(lA);
  KFbxProperty lSlashed = AddAnimatable("a/b", DTNumber);
  const double lValue = 9.0;
  lSlashed.Set(&lValue, eFbxDouble);
  mObject->AddProperty(lSlashed);
  // Had the child been taken for the property's node, its curve would now hold 9.
  EXPECT_FLOAT_EQ(lA->Get(0)->GetKFCurve()->GetValue(), 3.0f);
  // Compares whole names of direct children, which is how a name containing a slash is told from a
  // path.
  const int lIndex = lRoot->FindChildIndexByName("a/b");
  ASSERT_GE(lIndex, 0);
  EXPECT_FLOAT_EQ(lRoot->Get(lIndex)->GetKFCurve()->GetValue(), 9.0f);
  mObject->RemoveProperty(lSlashed);
  EXPECT_EQ(lRoot->FindChildIndexByName("a/b"), -1);
  // Removing the property deletes its own node and leaves "a" with its child.
  EXPECT_EQ(lA->GetCount(), 1);
  lSlashed.Destroy();
}

}  // namespace

namespace {

// Properties of every data type added, changed through their curves and
// through themselves, removed, takes added and removed in between.
TEST_F(TakeNodeContainerTest, RandomPropertiesTakesAndCurves) {
  // The fixed seed makes each run repeat the same steps. The loop expects no particular values:
  // its purpose is to drive adding, removing and rebinding in mixed orders without breaking the
  // object.
  std::mt19937 lRandom(2006);
  // Gives 0 to pCount - 1. pCount must not be 0, so the callers test for empty lists first.
  auto lPick = [&](int pCount) { return static_cast<int>(lRandom() % static_cast<uint32_t>(pCount)); };
  // The number of entries must agree with the 12 passed to lPick() when a type is chosen.
  const KFbxTypeHandle* const kTypes[] = {&DTNumber, &DTInteger, &DTBool,   &DTVector,
                                          &DTColor,  &DTColorAndAlpha, &DTMatrix, &DTEnum,
                                          &DTFloat,  &DTString, &DTTime, &DTLclRotation};
  // Holds each property that has not been destroyed yet, so that the loop at the end can clean up.
  std::vector<KFbxProperty> lProperties;
  for (int lStep = 0; lStep < 1000; ++lStep) {
    // Adds the step number to a failure message, which together with the seed finds the failing
    // operation.
    SCOPED_TRACE(lStep);
    switch (lPick(7)) {
      case 0: {
        // The step number in the name keeps property names unique.
        KFbxProperty lProperty(mManager, ("p" + std::to_string(lStep)).c_str(), *kTypes[lPick(12)], "");
        // About one property in four stays unanimatable and should get no curve nodes.
        lProperty.ModifyFlag(eFbxPropertyAnimatable, lPick(4) != 0);
        mObject->AddProperty(lProperty);
        lProperties.push_back(lProperty);
        break;
      }
      case 1:
        if (!lProperties.empty()) {
          const size_t lIndex = static_cast<size_t>(lPick(static_cast<int>(lProperties.size())));
          mObject->RemoveProperty(lProperties[lIndex]);
          // Off the object first, then destroyed, then dropped from the list.
          lProperties[lIndex].Destroy();
          lProperties.erase(lProperties.begin() + static_cast<long>(lIndex));
        }
        break;
      case 2:
        // There are just five names, so repeats occur and are refused, and the list never exceeds
        // six takes.
        mObject->AddTakeNode(("t" + std::to_string(lPick(5))).c_str());
        break;
      case 3:
        // The index runs from 0 to 5, so the default take and indices past the end are tried as
        // well, and both calls may fail.
        mObject->RemoveTakeNode(lPick(6));
        mObject->SetCurrentTakeNode(lPick(6));
        break;
      case 4: {
        // A new default value on a random curve of a random take.
        KFbxTakeNode* lTake = mObject->GetTakeNode(lPick(mObject->GetTakeNodeCount()));
        KFCurveNode* lNode = lTake ? lTake->GetKFCurveNode() : nullptr;
        while (lNode && lNode->GetCount() > 0 && lPick(4) != 0) lNode = lNode->Get(lPick(lNode->GetCount()));
        // Values run from -50.5 to 48.5, so integer, boolean and enum properties also receive
        // negative and fractional input.
        if (lNode && lNode->GetKFCurve()) lNode->GetKFCurve()->SetValue(static_cast<float>(lPick(100)) - 50.5f);
        break;
      }
      case 5:
        if (!lProperties.empty()) {
          KFbxProperty& lProperty = lProperties[static_cast<size_t>(lPick(static_cast<int>(lProperties.size())))];
          const double lValue = lPick(10);
          // The three writes ignore the property's own type, so conversions and mismatched types
          // are exercised too.
          lProperty.Set(&lValue, eFbxDouble);
          const int32_t lInt = lPick(10);
          lProperty.Set(&lInt, eFbxInt);
          const fbxDouble3 lVector(lPick(5), lPick(5), lPick(5));
          lProperty.Set(&lVector, eFbxDouble3);
        }
        break;
      default: {
        // A bound curve replaced in its node: its binding ends with it.
        KFCurveNode* lRoot = mObject->GetDefaultTakeNode()->GetKFCurveNode();
        // The pick may lie one past the last child, so the node is checked for null before use.
        // The added 1 also keeps lPick() from dividing by zero.
        KFCurveNode* lNode = lRoot->Get(lPick(lRoot->GetCount() + 1));
        if (lNode && lNode->GetKFCurve()) lNode->ReplaceKFCurve(KFCurveCreate());
        break;
      }
    }
  }
  // The remaining properties are removed and destroyed here, before TearDown() destroys the object
  // and the manager.
  for (KFbxProperty& lProperty : lProperties) {
    mObject->RemoveProperty(lProperty);
    lProperty.Destroy();
  }
}

}  // namespace
