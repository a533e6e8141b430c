/*
 * Checks how objects are copied: property values, dynamic properties, references to another
 * object's property, connections handed from one object to another, and a copy that takes another
 * object's place. The tests build small graphs of objects on the stack, run a copy or transfer and
 * then look at both ends, since a handover has to change the giver as well as the taker. The
 * helper classes override one virtual each, to veto a connection, report another plug type or
 * record a callback.
 */
#include "core/engine/kobjectcopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "kobjects_test_util.h"

using namespace zevude_2006_11_1;

namespace {

class KObjectCopyTest : public test::ToolkitTest {};

// Refuses to let its properties gain sources.
class RefusingObject : public KObject {
 public:
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pFlags, KPlug* pExtra) override {
    // A plug other than the object itself is one of its properties, so only those are vetoed;
    // sources of the object, and the other event codes, still go through the base class.
    if (pPlug != this && pCode == eSourceAdding) return false;
    return KObject::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pFlags, pExtra);
  }
};

// An object of the "KEntity" plug type.
class Entity : public KObject {
 public:
  const KPlugTypeInfo* GetPlugTypeInfo() const override {
    return zevude_2006_11_1::GetPlugTypeInfo(GetKEntityTypeId());
  }
};

// Records what it hears of a replacement.
class Receiver : public IKObjectCopyReceiver {
 public:
  // Reads the first entry without checking the count, so the list handed in must not be empty.
  void ReceiveReplaced(KObjectList& pReplaced, int pA, int pB) override {
    mCount = pReplaced.GetCount();
    mReplaced = pReplaced.GetAt(0).Get();
    mArguments = pA + pB;
  }
  // Starts at -1, which no list can have as its count, so a receiver that was never called differs
  // from one that got an empty list.
  int mCount = -1;
  KPlug* mReplaced = nullptr;
  int mArguments = -1;
};

// Keeps the receiver it is told of, so that a test can see that the replaced object was notified
// and with which receiver.
class ReplacedObject : public KObject {
 public:
  void OnReplacing(IKObjectCopyReceiver* pReceiver) override { mReceiver = pReceiver; }
  IKObjectCopyReceiver* mReceiver = nullptr;
};

// Returns the new property, so callers can set its value in the same statement. No data type is
// passed, only the type code.
KProperty* Add(KObject& pObject, const char* pName, int32_t pCode, bool pAnimatable = false,
               bool pDynamic = false) {
  return pObject.CreateProperty(pName, pCode, nullptr, pAnimatable, pDynamic);
}

// Lists the sources in index order, so comparing the result checks order and duplicates as well as
// membership.
std::vector<KPlug*> Sources(KPlug& pPlug) {
  std::vector<KPlug*> lSources;
  for (int i = 0; i < pPlug.GetSrcCount(); ++i) lSources.push_back(pPlug.GetSrcAt(i));
  return lSources;
}

TEST_F(KObjectCopyTest, ValuesAreCopiedByIndexThenByName) {
  KObject lSource, lTarget;
  Add(lSource, "A", eKTypeInt)->SetInt(1);
  Add(lSource, "B", eKTypeDouble)->SetDouble(2.5);
  Add(lSource, "C", eKTypeInt, true)->SetInt(3);
  Add(lSource, "D", eKTypeString)->SetFromString("d");
  // The target's order is A, D, C, B against the source's A, B, C, D: A and C match by index,
  // while B and D sit at each other's index and have to be found by name. C matches in both ways,
  // so only its being animatable can keep it at 0.
  KProperty* lA = Add(lTarget, "A", eKTypeInt);
  KProperty* lD = Add(lTarget, "D", eKTypeString);
  KProperty* lC = Add(lTarget, "C", eKTypeInt, true);
  KProperty* lB = Add(lTarget, "B", eKTypeDouble);

  lTarget.CopyFrom(&lSource, kCopyFromPropertyValues);
  EXPECT_EQ(lA->GetInt(), 1);
  EXPECT_EQ(lB->GetDouble(), 2.5);
  EXPECT_EQ(lC->GetInt(), 0);  // animatable: left out
  EXPECT_STREQ(lD->GetValueAsString().Buffer(), "d");

  // Only into an object of the source's plug type (or a subtype).
  KObjectList lList;
  KProperty* lListA = Add(lList, "A", eKTypeInt);
  // The 9 tells the two directions apart: a refused copy leaves the target's A at 1, an accepted
  // one overwrites this 9 with 1.
  lListA->SetInt(9);
  lTarget.CopyPropertyValues(&lList);
  EXPECT_EQ(lA->GetInt(), 1);
  lList.CopyPropertyValues(&lTarget);
  EXPECT_EQ(lListA->GetInt(), 1);
}

TEST_F(KObjectCopyTest, DynamicPropertiesAreCreatedAndCopiedByName) {
  KObject lSource, lTarget;
  // Not dynamic, so it must not be created in the target, which ends up with two properties out of
  // three.
  Add(lSource, "Member", eKTypeInt)->SetInt(5);
  KProperty* lUser = Add(lSource, "User", eKTypeDouble, false, true);
  lUser->SetDouble(4.5);
  // The limits leave out the 4.5 already set. The copy is expected to have both, so neither
  // setting limits nor copying may clamp the value.
  lUser->SetMinMax(-2.0, 2.0);
  KProperty* lChannel = lSource.CreateProperty("Channel", eKTypeVector3D,
                                               FindDataTypeByName("Lcl Translation"), true, true);
  ASSERT_NE(lChannel, nullptr);

  lTarget.CopyFrom(&lSource, kCopyFromDynamicProperties | kCopyFromDynamicPropertyValues);
  ASSERT_EQ(lTarget.GetPropertyCount(), 2);
  KProperty* lCopy = lTarget.FindPropertyByName("User");
  ASSERT_NE(lCopy, nullptr);
  EXPECT_TRUE(lCopy->IsDynamic());
  EXPECT_EQ(lCopy->GetDouble(), 4.5);
  EXPECT_EQ(lCopy->GetMin(), -2.0);
  EXPECT_EQ(lCopy->GetDataType(), FindDataTypeByName("Number"));
  KProperty* lChannelCopy = lTarget.FindPropertyByName("Channel");
  ASSERT_NE(lChannelCopy, nullptr);
  EXPECT_TRUE(lChannelCopy->IsAnimatable());
  EXPECT_EQ(lChannelCopy->GetType(), eKTypeVector3D);
  EXPECT_EQ(lChannelCopy->GetDataType(), FindDataTypeByName("Lcl Translation"));

  // Copying an object's own dynamic properties adds one copy of each.
  lTarget.CreateDynamicPropertiesLike(&lTarget);
  // Two properties become four: the walk must not go on into the copies it appends, or it would
  // not end. The name "User" is taken, so its copy becomes "User 0".
  EXPECT_EQ(lTarget.GetPropertyCount(), 4);
  EXPECT_NE(lTarget.FindPropertyByName("User 0"), nullptr);
}

TEST_F(KObjectCopyTest, ClonePropertyMakesAReference) {
  KObject lLight, lHolder;
  lLight.SetName("Light1");
  KProperty* lIntensity = Add(lLight, "Intensity", eKTypeDouble);
  lIntensity->SetMinMax(0.0, 200.0);
  KProperty* lReference = lHolder.CloneProperty(lIntensity);
  ASSERT_NE(lReference, nullptr);
  EXPECT_STREQ(lReference->GetName(), "Light1.Intensity");
  EXPECT_TRUE(lReference->IsReference());
  EXPECT_TRUE(lReference->IsDynamic());
  EXPECT_EQ(lReference->GetReferencedProperty(), lIntensity);
  EXPECT_EQ(lReference->GetMax(), 200.0);
  // The flag marks only a name given by the caller, not one put together from the object's and the
  // property's names.
  EXPECT_FALSE(lReference->GetData().mFlags & kPropertyClonedWithName);

  KProperty* lNamed = lHolder.CloneProperty(lIntensity, "Brightness");
  ASSERT_NE(lNamed, nullptr);
  EXPECT_STREQ(lNamed->GetName(), "Brightness");
  EXPECT_TRUE(lNamed->GetData().mFlags & kPropertyClonedWithName);

  // A property of object type cannot be cloned, nor can null; both give null.
  EXPECT_EQ(lHolder.CloneProperty(Add(lLight, "Target", eKTypeObject)), nullptr);
  EXPECT_EQ(lHolder.CloneProperty(nullptr), nullptr);

  // A refused connection leaves no property behind.
  RefusingObject lRefusing;
  // The veto comes while the original is being connected as the source of the new property, which
  // exists by then and has to be removed again.
  EXPECT_EQ(lRefusing.CloneProperty(lIntensity), nullptr);
  EXPECT_EQ(lRefusing.GetPropertyCount(), 0);
}

TEST_F(KObjectCopyTest, HandedOverSourcesKeepTheirOrder) {
  KObject lFrom, lTo, lS0, lS1, lS2, lS3, lShared;
  ASSERT_TRUE(lTo.ConnectSrc(&lS0));
  ASSERT_TRUE(lTo.ConnectSrc(&lShared));
  // lTo holds S0 and Shared, lFrom holds S1, Shared, S2 and S3. The handover appends to what lTo
  // has and skips the repeated Shared, giving S0, Shared, S1, S2, S3.
  for (KObject* lSource : {&lS1, &lShared, &lS2, &lS3}) ASSERT_TRUE(lFrom.ConnectSrc(lSource));
  KProperty* lFromColor = Add(lFrom, "Color", eKTypeColorRGB);
  KProperty* lToColor = Add(lTo, "Color", eKTypeColorRGB);
  KProperty* lFromOnly = Add(lFrom, "Only", eKTypeInt);
  KObject lCurve, lOther;
  ASSERT_TRUE(lFromColor->ConnectSrc(&lCurve));
  ASSERT_TRUE(lFromOnly->ConnectSrc(&lOther));

  EXPECT_TRUE(lFrom.TransferConnections(eTransferSources, &lFrom, &lTo, nullptr));
  EXPECT_EQ(Sources(lTo), (std::vector<KPlug*>{&lS0, &lShared, &lS1, &lS2, &lS3}));
  EXPECT_EQ(lFrom.GetSrcCount(), 0);  // the one lTo had is dropped
  // The link is moved, not added: lTo is now the first destination of lS1, where lFrom was before.
  EXPECT_EQ(lS1.GetDstAt(0), &lTo);
  EXPECT_EQ(Sources(*lToColor), std::vector<KPlug*>{&lCurve});
  EXPECT_EQ(lFromColor->GetSrcCount(), 0);
  EXPECT_EQ(lFromOnly->GetSrcAt(0), &lOther);  // no property of that name
}

TEST_F(KObjectCopyTest, AReferenceHandingOverItsSourceGoesAndTheWalkGoesOn) {
  KObject lFrom, lTo, lHolder;
  KProperty* lReferred = Add(lHolder, "Intensity", eKTypeDouble);
  KProperty* lReference = lFrom.CreateProperty("Ref", eKTypeReference, nullptr, false, true,
                                               lReferred);
  ASSERT_NE(lReference, nullptr);
  // Created after the reference on purpose: once the reference at index 0 is destroyed, this
  // property slides into its place, and a walk that simply stepped to index 1 would miss it.
  KProperty* lFromNext = Add(lFrom, "Next", eKTypeInt);
  KProperty* lToRef = Add(lTo, "Ref", eKTypeDouble);
  KProperty* lToNext = Add(lTo, "Next", eKTypeInt);
  KObject lCurve;
  ASSERT_TRUE(lFromNext->ConnectSrc(&lCurve));

  EXPECT_TRUE(lFrom.TransferConnections(eTransferSources, &lFrom, &lTo, nullptr));
  // The reference lost its source to lTo's "Ref" and was destroyed; the
  // property after it was still handed over.
  EXPECT_EQ(Sources(*lToRef), std::vector<KPlug*>{lReferred});
  EXPECT_EQ(lFrom.GetPropertyCount(), 1);
  EXPECT_EQ(lFrom.GetPropertyAt(0), lFromNext);
  EXPECT_EQ(Sources(*lToNext), std::vector<KPlug*>{&lCurve});
}

TEST_F(KObjectCopyTest, ConnectionsToClonedObjectsAreDropped) {
  KObject lFrom, lTo, lKept, lCloned, lDestination, lClonedDestination;
  lCloned.SetName("Cloned");
  lClonedDestination.SetName("ClonedDst");
  Entity lEntity;
  ASSERT_TRUE(lFrom.ConnectSrc(&lKept));
  ASSERT_TRUE(lFrom.ConnectSrc(&lCloned));
  for (KObject* lDst : {static_cast<KObject*>(&lDestination), &lClonedDestination,
                        static_cast<KObject*>(&lEntity)}) {
    ASSERT_TRUE(lFrom.ConnectDst(lDst));
  }
  // One object goes in each list: the source transfer below has to leave out the one in mFirst,
  // the destination transfer the one in mSecond.
  KObjectCloneMap lMap;
  lMap.mFirst.Add(HdlKObject(&lCloned));
  lMap.mSecond.Add(HdlKObject(&lClonedDestination));
  EXPECT_TRUE(lMap.IsListed(&lCloned));
  EXPECT_FALSE(lMap.IsListed(&lKept));

  lFrom.TransferConnections(eTransferSources, &lFrom, &lTo, &lMap);
  EXPECT_EQ(Sources(lTo), std::vector<KPlug*>{&lKept});
  // Dropped means cut from lFrom as well, not left behind there.
  EXPECT_EQ(lCloned.GetDstCount(), 0);
  lFrom.TransferConnections(eTransferDestinations, &lFrom, &lTo, &lMap);
  ASSERT_EQ(lTo.GetDstCount(), 1);
  EXPECT_EQ(lTo.GetDstAt(0), &lDestination);
  EXPECT_EQ(lClonedDestination.GetSrcCount(), 0);
  ASSERT_EQ(lFrom.GetDstCount(), 1);  // the entity stays
  EXPECT_EQ(lFrom.GetDstAt(0), &lEntity);
  // The entity is refused as a destination, which is why it stayed with lFrom above, but it would
  // be accepted as a source.
  EXPECT_FALSE(lTo.AcceptsDestinationTransfer(&lEntity));
  EXPECT_TRUE(lTo.AcceptsSourceTransfer(&lEntity));
}

TEST_F(KObjectCopyTest, CopyTakingThePlaceOfAnotherObject) {
  KObject lNew, lSource;
  ReplacedObject lOld;
  lOld.SetNameSpace("ns");
  lOld.SetName("Old");
  Add(lOld, "Size", eKTypeDouble);
  Add(lNew, "Size", eKTypeDouble)->SetDouble(3.0);
  ASSERT_TRUE(lNew.ConnectSrc(&lSource));
  ASSERT_TRUE(lNew.SetSelectionFlags(kSelectionSelected));
  Receiver lReceiver;

  // False does not mean that nothing was done: the source has moved to lOld and the selection of
  // lNew is cleared. The receiver hears nothing, as taking the place was not asked for.
  EXPECT_FALSE(lNew.Copy(&lOld, kCopySources, &lReceiver, nullptr));  // no values asked
  EXPECT_EQ(lNew.GetSelectionFlags(), 0u);
  EXPECT_EQ(lOld.GetSrcAt(0), &lSource);
  EXPECT_EQ(lReceiver.mCount, -1);

  // Values go from lNew into lOld, so the old object's Size becomes 3.0, while name and namespace
  // go the other way, from lOld to lNew.
  EXPECT_TRUE(lNew.Copy(&lOld, kCopyPropertyValues | kCopyTakePlace, &lReceiver, nullptr));
  EXPECT_EQ(lOld.FindPropertyByName("Size")->GetDouble(), 3.0);
  EXPECT_EQ(lOld.mReceiver, &lReceiver);
  EXPECT_TRUE(lOld.GetObjectFlags() & kObjectReplaced);
  EXPECT_EQ(lReceiver.mCount, 1);
  EXPECT_EQ(lReceiver.mReplaced, &lOld);
  EXPECT_EQ(lReceiver.mArguments, 0);
  EXPECT_STREQ(lNew.GetName(), "Old");
  EXPECT_STREQ(lNew.GetNameSpace(), "ns");

  // There must be another object whose place can be taken: null and the object itself are both
  // refused.
  EXPECT_FALSE(lNew.Copy(nullptr, kCopyTakePlace, &lReceiver, nullptr));
  EXPECT_FALSE(lNew.Copy(&lNew, kCopyTakePlace, &lReceiver, nullptr));
}

}  // namespace
