// The public side of static properties, on nodes, cameras, the other
// attributes, materials and textures: handles that cost nothing and name one
// property, a body made only for state of the property's own, connections
// through its public plug, removal, the fast path of the readers, and what a
// new object makes (no plug nobody needs).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/engine/kobjecteventtarget.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxproperty.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using StaticPropertyTest = testing_scene::SceneTest;

TEST_F(StaticPropertyTest, HandlesCostNothingAndNameOneProperty) {
  KFbxNode* lNode = Node("node");
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  const KFbxProperty lByIndex = lNode->GetProperty(KFbxNode_internal::kAxisLen);
  EXPECT_TRUE(lByIndex.IsStatic());
  EXPECT_EQ(lByIndex.GetStaticIndex(), KFbxNode_internal::kAxisLen);
  EXPECT_TRUE(lByIndex == lNode->FindProperty("AxisLen"));
  EXPECT_TRUE(lByIndex == lNode->FindProperty("axislen", false));
  EXPECT_TRUE(lByIndex == lNode->GetStaticPropertyHandle(KFbxNode_internal::kAxisLen));
  EXPECT_FALSE(lByIndex == lNode->FindProperty("AxisLen").GetFbxObject()->GetProperty(0));
  EXPECT_EQ(lByIndex.GetFbxObject(), lNode);
  EXPECT_EQ(lByIndex.GetZevUdeManager(), mManager);
  // Reading and writing through the handle makes neither a plug nor a body.
  KFbxProperty lHandle = lByIndex;
  const double lLength = 2.5;
  EXPECT_TRUE(lHandle.Set(&lLength, eFbxDouble));
  EXPECT_EQ(lByIndex.GetDouble(), 2.5);
  EXPECT_EQ(lBody->GetAxisLen(), 2.5);
  EXPECT_STREQ(lByIndex.GetName(), "AxisLen");
  EXPECT_STREQ(lByIndex.GetLabel().Buffer(), "AxisLen");
  EXPECT_EQ(lByIndex.GetMinLimit(), 0.0);
  EXPECT_EQ(lByIndex.GetMaxLimit(), 100.0);
  EXPECT_FALSE(lByIndex.GetFlag(eFbxPropertyAnimatable));
  EXPECT_EQ(lByIndex.GetKPlug(0), nullptr);
  EXPECT_EQ(lByIndex.FindKProperty(), nullptr);
  EXPECT_EQ(lBody->PeekStaticProperty(KFbxNode_internal::kAxisLen), nullptr);
  double lNumber = 0.0;
  EXPECT_TRUE(lByIndex.GetCoreNumber(lNumber));
  EXPECT_EQ(lNumber, 2.5);
  // Typed access refuses other types, int and enum being one.
  EXPECT_FALSE(lHandle.Set(&lLength, eFbxFloat));
  const int lOrder = 3;
  KFbxProperty lRotationOrder = lNode->FindProperty("RotationOrder");
  EXPECT_TRUE(lRotationOrder.Set(&lOrder, eFbxInt));
  EXPECT_TRUE(lRotationOrder.Set(&lOrder, eFbxEnum));
  EXPECT_EQ(lBody->GetRotationOrder(), eEULER_YXZ);
  // The core property is made on request, and it is the one the handle shows.
  KProperty* lCore = lByIndex.GetKProperty();
  ASSERT_NE(lCore, nullptr);
  EXPECT_EQ(lByIndex.FindKProperty(), lCore);
  EXPECT_TRUE(lByIndex.IsBoundTo(lCore));
  EXPECT_EQ(lCore->GetDouble(), 2.5);
  EXPECT_EQ(*lNode->FindPropertyHandleOf(lCore), lByIndex);
  EXPECT_EQ(lNode->FindPropertyHandleOf(lCore), lNode->FindPropertyHandleOf(lCore));
  lCore->SetDouble(4.0);
  EXPECT_EQ(lByIndex.GetDouble(), 4.0);
}

// A rename through the core property is the property's name on both sides
// (a handle has no name of its own to keep).
TEST_F(StaticPropertyTest, RenameThroughTheCorePropertyShowsOnThePublicSide) {
  KFbxNode* lNode = Node("node");
  KFbxProperty lShow = lNode->FindProperty("Show");
  ASSERT_TRUE(lShow.GetKProperty()->SetName("Shown", false));
  EXPECT_STREQ(lShow.GetName(), "Shown");
  EXPECT_TRUE(lNode->FindProperty("Shown") == lShow);
  EXPECT_FALSE(lNode->FindProperty("Show").IsValid());
  int lIndex = -1;
  EXPECT_TRUE(lNode->FindPropertyFrom("Shown", 0, &lIndex) == lShow);
  EXPECT_EQ(lIndex, KFbxNode_internal::kShow);
  EXPECT_EQ(lNode->GetNodeInternal()->FindPropertyByName("Shown"), lShow.GetKProperty());
  // Others are still found.
  EXPECT_EQ(lNode->FindPropertyIndex("AxisLen"), KFbxNode_internal::kAxisLen);
}

TEST_F(StaticPropertyTest, StateOfItsOwnGivesAPropertyABody) {
  KFbxNode* lNode = Node("node");
  KFbxProperty lAxis = lNode->FindProperty("AxisLen");
  // Unchanged flags, limits the layout has: nothing is made.
  lAxis.ModifyFlag(eFbxPropertyAnimatable, false);
  lAxis.SetMinLimit(0.0);
  EXPECT_EQ(lAxis.GetKPlug(0), nullptr);
  EXPECT_EQ(lAxis.FindKProperty(), nullptr);
  // Each change on the public side lives in the body; the core flags and
  // limits that mirror them in the core property.
  const struct {
    const char* mWhat;
    void (*mChange)(KFbxProperty&);
    bool (*mCheck)(const KFbxProperty&);
  } kCases[] = {
      {"flag", [](KFbxProperty& p) { p.ModifyFlag(eFbxPropertyUser, true); },
       [](const KFbxProperty& p) {
         return p.GetFlag(eFbxPropertyUser) && p.GetKProperty()->IsDynamic();
       }},
      {"limit", [](KFbxProperty& p) { p.SetMaxLimit(7.0); },
       [](const KFbxProperty& p) {
         return p.GetMaxLimit() == 7.0 && p.GetKProperty()->GetMax() == 7.0;
       }},
      {"user data", [](KFbxProperty& p) { p.SetUserData(&p); },
       [](const KFbxProperty& p) { return p.GetUserData() != nullptr; }},
      {"user tag", [](KFbxProperty& p) { p.SetUserTag(5); },
       [](const KFbxProperty& p) { return p.GetUserTag() == 5; }},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mWhat);
    KFbxNode* lOther = Node(lCase.mWhat);
    KFbxProperty lProperty = lOther->FindProperty("AxisLen");
    lCase.mChange(lProperty);
    EXPECT_NE(lProperty.GetKPlug(0), nullptr);
    EXPECT_TRUE(lCase.mCheck(lOther->FindProperty("AxisLen")));
    EXPECT_TRUE(lCase.mCheck(lOther->GetProperty(KFbxNode_internal::kAxisLen)));
  }
  // Enumeration names of a static enumeration: added to both sides.
  KFbxProperty lOrder = lNode->FindProperty("RotationOrder");
  EXPECT_EQ(lOrder.GetEnumCount(), 0);
  EXPECT_EQ(lOrder.AddEnumValue("First"), 0);
  EXPECT_EQ(lNode->FindProperty("RotationOrder").GetEnumCount(), 1);
  EXPECT_STREQ(lOrder.GetEnumValue(0), "First");
  EXPECT_STREQ(lOrder.GetKProperty()->GetEnumList(false)->GetStringAt(0), "First");
}

TEST_F(StaticPropertyTest, ConnectionsGoThroughItsPublicPlug) {
  KFbxNode* lNode = Node("node");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "texture");
  KFbxProperty lAxis = lNode->FindProperty("AxisLen");
  EXPECT_EQ(lAxis.GetSrcObjectCount(), 0);
  EXPECT_TRUE(lAxis.ConnectSrcObject(lTexture));
  ASSERT_NE(lAxis.GetKPlug(0), nullptr);
  EXPECT_EQ(lNode->FindProperty("AxisLen").GetSrcObjectCount(), 1);
  EXPECT_EQ(lNode->FindProperty("AxisLen").GetSrcObject(), lTexture);
  // The texture sees the property as its destination: a handle equal to it.
  KFbxPlug* lDestination = lTexture->GetDstObject(KFbxProperty::ClassId, 0);
  ASSERT_NE(lDestination, nullptr);
  EXPECT_TRUE(*static_cast<KFbxProperty*>(lDestination) == lAxis);
  EXPECT_TRUE(lAxis.DisconnectSrcObject(lTexture));
  EXPECT_EQ(lAxis.GetSrcObjectCount(), 0);
  // A connection left at the node's destruction goes with it.
  EXPECT_TRUE(lAxis.ConnectSrcObject(lTexture));
  lNode->Destroy();
  EXPECT_EQ(lTexture->GetDstObject(KFbxProperty::ClassId, 0), nullptr);
}

TEST_F(StaticPropertyTest, DestroyedPropertyLeavesBothLists) {
  KFbxNode* lNode = Node("node");
  KFbxProperty lShow = lNode->FindProperty("Show");
  KFbxProperty lCopy = lShow;
  lShow.Destroy();
  EXPECT_FALSE(lShow.IsValid());
  EXPECT_FALSE(lCopy.IsValid());
  EXPECT_EQ(lNode->GetPropertyCount(), 67);
  EXPECT_EQ(lNode->GetNodeInternal()->GetPropertyCount(), 67);
  EXPECT_FALSE(lNode->FindProperty("Show").IsValid());
  EXPECT_STREQ(lNode->GetProperty(KFbxNode_internal::kShow).GetName(),
               "NegativePercentShapeSupport");
  EXPECT_EQ(lNode->FindPropertyIndex("DefaultAttributeIndex"), 66);
  // The accessors still reach the value (the node's own use of it).
  lNode->SetVisibility(false);
  EXPECT_FALSE(lNode->GetNodeInternal()->GetShow());
}

TEST_F(StaticPropertyTest, ReadersFindByIndexAndWriteInOneStep) {
  KFbxNode* lNode = Node("node");
  // FindPropertyIndex answers as FindPropertyFrom does.
  const struct {
    const char* mName;
    int mStart;
    int mCount;
  } kCases[] = {{"Lcl Translation", 0, 68},  {"Lcl Translation", 3, 68}, {"Show", 60, 68},
                {"Show", 66, 68},            {"Show", 0, 60},           {"none", 0, 68},
                {"QuaternionInterpolate", 5, 68}, {"AxisLen", -1, 68},  {"AxisLen", 68, 68}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lCase.mStart));
    int lIndex = -2;
    const KFbxProperty lFound =
        lNode->FindPropertyFrom(lCase.mName, lCase.mStart, lCase.mCount, &lIndex);
    EXPECT_EQ(lNode->FindPropertyIndex(lCase.mName, lCase.mStart, lCase.mCount), lIndex);
    EXPECT_EQ(lFound.IsValid(), lIndex >= 0);
  }
  // One write: the value, and the default take's curves that follow it.
  const int lIndex = lNode->FindPropertyIndex("Lcl Translation");
  const fbxDouble3 lValue(1, 2, 3);
  EXPECT_TRUE(lNode->SetPropertyValueAt(lIndex, &lValue, eFbxDouble3));
  EXPECT_EQ(lNode->GetLclTranslation(), lValue);
  KFCurve* lCurve = lNode->GetDefaultTakeNode()->GetKFCurve("Transform", "T", "Y");
  ASSERT_NE(lCurve, nullptr);
  EXPECT_EQ(lCurve->GetValue(), 2.0f);
  EXPECT_FALSE(lNode->SetPropertyValueAt(lIndex, &lValue, eFbxDouble4));
  EXPECT_FALSE(lNode->SetPropertyValueAt(68, &lValue, eFbxDouble3));
}

// A search from a start finds by list position once a static property is
// removed (later ones move up) or renamed (its old name finds nothing).
TEST_F(StaticPropertyTest, SearchesFromAStartFollowRemovalsAndRenames) {
  KFbxNode* lRemoved = Node("removed");
  const int lGone = 3;
  const int lAfter = lGone + 2;
  const std::string lGoneName = lRemoved->GetProperty(lGone).GetName();
  const std::string lAfterName = lRemoved->GetProperty(lAfter).GetName();
  lRemoved->GetProperty(lGone).Destroy();
  const int lCount = lRemoved->GetPropertyCount();
  EXPECT_EQ(lRemoved->FindPropertyIndex(lAfterName.c_str(), lAfter - 1, lCount), lAfter - 1);
  EXPECT_EQ(lRemoved->FindPropertyIndex(lAfterName.c_str(), lAfter, lCount), lAfter - 1);
  EXPECT_EQ(lRemoved->FindPropertyIndex(lGoneName.c_str(), lGone, lCount), -1);
  KFbxNode* lRenamed = Node("renamed");
  ASSERT_TRUE(lRenamed->GetNodeInternal()->GetStaticProperty(KFbxNode_internal::kAxisLen)->SetName(
      "Length", false));
  EXPECT_EQ(lRenamed->FindPropertyIndex("AxisLen", KFbxNode_internal::kAxisLen,
                                        lRenamed->GetPropertyCount()),
            -1);
  EXPECT_EQ(lRenamed->FindPropertyIndex("Length", KFbxNode_internal::kAxisLen,
                                        lRenamed->GetPropertyCount()),
            KFbxNode_internal::kAxisLen);
}

// A name given as bytes of known length (followed by other bytes, as in a
// file) finds what the same name as a C string finds: static properties at
// and away from the start, a property made at run time, and no property
// for a name that is only the start of one or has more after it.
TEST_F(StaticPropertyTest, NamesOfKnownLengthFindAsTextsDo) {
  KFbxNode* lNode = Node("node");
  KFbxProperty lExtra;
  lExtra.Create(lNode, "Extra", DTNumber);
  ASSERT_TRUE(lExtra.IsValid());
  const int lCount = lNode->GetPropertyCount();
  const struct {
    const char* mName;
    int mStart;
  } kCases[] = {{"Lcl Translation", 0}, {"Lcl Translation", 3}, {"Show", 60}, {"Show", 0},
                {"Extra", 0},           {"Extra", 5},           {"Lcl", 0},    {"Sho", 0},
                {"Showing", 0},         {"", 0},                {"AxisLen", -1}, {"AxisLen", lCount}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lCase.mStart));
    const std::string lBytes = std::string(lCase.mName) + "Extra more";
    int lTextIndex = -2;
    int lBytesIndex = -2;
    const KFbxProperty lByText =
        lNode->FindPropertyFrom(lCase.mName, lCase.mStart, lCount, &lTextIndex);
    const KFbxProperty lByBytes = lNode->FindPropertyFrom(
        lBytes.data(), std::strlen(lCase.mName), lCase.mStart, lCount, &lBytesIndex);
    EXPECT_EQ(lBytesIndex, lTextIndex);
    EXPECT_TRUE(lByBytes == lByText);
  }
  EXPECT_EQ(lNode->FindPropertyIndex("Extra", 5, 0, lCount), lCount - 1);
  EXPECT_EQ(lNode->FindPropertyIndex("Lcl", 0, lCount), -1);
}

// Set writes a value only in the property's own value type (an int and an
// enumeration standing for each other): any other type fails and leaves
// the value as it was.
TEST_F(StaticPropertyTest, SetWritesOnlyThePropertysOwnType) {
  KFbxNode* lNode = Node("node");
  KFbxProperty lShow = lNode->FindProperty("Show");
  const double lDouble = 0.0;
  const int lInt = 0;
  EXPECT_FALSE(lShow.Set(&lDouble, eFbxDouble));
  EXPECT_FALSE(lShow.Set(&lInt, eFbxInt));
  EXPECT_TRUE(lNode->GetNodeInternal()->GetShow());
  const bool lFalse = false;
  EXPECT_TRUE(lShow.Set(&lFalse, eFbxBool));
  EXPECT_FALSE(lNode->GetNodeInternal()->GetShow());

  KFbxProperty lOrder = lNode->FindProperty("RotationOrder");
  ASSERT_EQ(lOrder.GetPropertyDataType().GetType(), eFbxEnum);
  const int lTwo = 2;
  EXPECT_TRUE(lOrder.Set(&lTwo, eFbxInt));
  int lRead = -1;
  EXPECT_TRUE(lOrder.Get(&lRead, eFbxEnum));
  EXPECT_EQ(lRead, 2);
  const fbxDouble3 lVector(1, 2, 3);
  EXPECT_FALSE(lOrder.Set(&lVector, eFbxDouble3));
  EXPECT_FALSE(lOrder.Set(nullptr, eFbxInt));
  EXPECT_TRUE(lOrder.Get(&lRead, eFbxInt));
  EXPECT_EQ(lRead, 2);

  KFbxProperty lTranslation = lNode->FindProperty("Lcl Translation");
  EXPECT_FALSE(lTranslation.Set(&lDouble, eFbxDouble));
  EXPECT_TRUE(lTranslation.Set(&lVector, eFbxDouble3));
  EXPECT_EQ(lNode->GetLclTranslation(), lVector);
}

namespace {

// pActual shows the flags pExpected shows: the public bits, whether a core
// plug was made, and that plug's flags.
void ExpectSameFlags(const KFbxProperty& pActual, const KFbxProperty& pExpected) {
  for (uint32_t lBit : {1u, 2u, 4u, 8u, 16u}) {
    EXPECT_EQ(pActual.GetFlag(lBit), pExpected.GetFlag(lBit)) << lBit;
  }
  const KProperty* lCoreExpected = pExpected.FindKProperty();
  const KProperty* lCoreActual = pActual.FindKProperty();
  ASSERT_EQ(lCoreActual != nullptr, lCoreExpected != nullptr);
  if (lCoreExpected) {
    EXPECT_EQ(lCoreActual->GetKFlags(), lCoreExpected->GetKFlags());
    EXPECT_EQ(lCoreActual->GetData().mFlags, lCoreExpected->GetData().mFlags);
  }
}

}  // namespace

// ModifyFlags leaves a property as ModifyFlag bit by bit does: the public
// flags, whether a core plug was made and its mirrored flags, for
// properties whose layout flags agree with the request and those that
// differ.
TEST_F(StaticPropertyTest, FlagsSetTogetherAsOneBitAtATime) {
  // The readers' mask, every bit alone, and masks with the bit no core flag
  // mirrors.
  const uint32_t kMasks[] = {eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated,
                             1, 2, 4, 8, 15, 6, 12};
  const char* const kNames[] = {"Lcl Translation", "AxisLen", "Show", "Visibility",
                                "QuaternionInterpolate"};
  for (const uint32_t kMask : kMasks) {
    for (const char* lName : kNames) {
      for (uint32_t lValues = 0; lValues < 16; ++lValues) {
        SCOPED_TRACE(std::string(lName) + " " + std::to_string(lValues) + " mask " +
                     std::to_string(kMask));
        KFbxNode* lOne = Node("one");
        KFbxNode* lAll = Node("all");
        KFbxProperty lByBit = lOne->FindProperty(lName);
        KFbxProperty lTogether = lAll->FindProperty(lName);
        ASSERT_TRUE(lByBit.IsValid());
        for (uint32_t lBit : {1u, 2u, 4u, 8u}) {
          if (kMask & lBit) lByBit.ModifyFlag(lBit, (lValues & lBit) != 0);
        }
        lTogether.ModifyFlags(kMask, lValues);
        ExpectSameFlags(lTogether, lByBit);
        lOne->Destroy();
        lAll->Destroy();
      }
    }
  }
}

namespace {

// Counts the value events of the objects whose event target it is.
class ValueEventCounter : public KPlug, public IKObjectEventTarget {
 public:
  void OnObjectEvent(KObject*, int, KPlug*, const void*, const void*, const void*) override {}
  void OnValueEvent(KObject*, int, KPlug*, const void*, const void*) override { ++mValueEvents; }
  bool OnConnectionEvent(KObject*, const KPlugChain*, int, KPlug*, int, KPlug*, int,
                         KPlug*) override {
    return true;
  }
  void OnBroadcast(KObject*, int, const void*, intptr_t, intptr_t) override {}

  int mValueEvents = 0;
};

}  // namespace

// A reader's store of flags and value in one step leaves a property as
// ModifyFlags then Set does: the flags on both layers, the plug made or
// not, the value, the default take's curve that follows an animatable
// property, and the value events a listener hears; for values of every
// plain type, of the property's type and not, and with every flag state.
TEST_F(StaticPropertyTest, FlagsAndValueInOneStepAsModifyFlagsThenSet) {
  const uint32_t kMask = eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated;
  const bool kBool = false;
  const int kInt = 2;
  const double kDouble = 0.25;
  const fbxDouble3 kDouble3(1, 2, 3);
  const struct {
    const char* mName;
    const void* mValue;
    EFbxType mType;
    const char* mCurve;  // the default take's curve of an animatable property
  } kCases[] = {{"Lcl Translation", &kDouble3, eFbxDouble3, "T"},
                {"Lcl Translation", &kDouble, eFbxDouble, nullptr},
                {"Visibility", &kDouble, eFbxDouble, "Visibility"},
                {"AxisLen", &kDouble, eFbxDouble, nullptr},
                {"Show", &kBool, eFbxBool, nullptr},
                {"Show", &kInt, eFbxInt, nullptr},
                {"QuaternionInterpolate", &kBool, eFbxBool, nullptr},
                {"RotationOrder", &kInt, eFbxInt, nullptr}};
  for (const bool lListened : {false, true}) {
    for (const auto& lCase : kCases) {
      for (uint32_t lValues = 0; lValues < 16; ++lValues) {
        SCOPED_TRACE(std::string(lCase.mName) + " type " + std::to_string(lCase.mType) +
                     " flags " + std::to_string(lValues) + (lListened ? " listened" : ""));
        KFbxNode* lTwo = Node("two");
        KFbxNode* lOne = Node("one");
        ValueEventCounter lTwoEvents;
        ValueEventCounter lOneEvents;
        if (lListened) {
          lTwo->GetKObject()->SetTrackerRecord(&lTwoEvents);
          lOne->GetKObject()->SetTrackerRecord(&lOneEvents);
        }
        KFbxProperty lBySteps = lTwo->FindProperty(lCase.mName);
        KFbxProperty lInOne = lOne->FindProperty(lCase.mName);
        ASSERT_TRUE(lBySteps.IsValid());
        lBySteps.ModifyFlags(kMask, lValues);
        const bool lSet = lBySteps.Set(lCase.mValue, lCase.mType);
        EXPECT_EQ(lInOne.SetFlagsAndValue(kMask, lValues, lCase.mValue, lCase.mType), lSet);
        ExpectSameFlags(lInOne, lBySteps);
        double lBack[3] = {};
        double lExpected[3] = {};
        lInOne.GetCoreNumber(lBack[0]);
        lBySteps.GetCoreNumber(lExpected[0]);
        EXPECT_EQ(lBack[0], lExpected[0]);
        EXPECT_EQ(lInOne.GetDouble3(), lBySteps.GetDouble3());
        if (lCase.mCurve) {
          const char* lChannel = lCase.mType == eFbxDouble3 ? "Y" : nullptr;
          KFCurve* lCurveInOne = lOne->GetDefaultTakeNode()->GetKFCurve(
              lCase.mType == eFbxDouble3 ? "Transform" : lCase.mCurve,
              lCase.mType == eFbxDouble3 ? lCase.mCurve : nullptr, lChannel);
          KFCurve* lCurveBySteps = lTwo->GetDefaultTakeNode()->GetKFCurve(
              lCase.mType == eFbxDouble3 ? "Transform" : lCase.mCurve,
              lCase.mType == eFbxDouble3 ? lCase.mCurve : nullptr, lChannel);
          ASSERT_EQ(lCurveInOne != nullptr, lCurveBySteps != nullptr);
          // The translation's curves are there to show a forgotten value.
          if (lCase.mType == eFbxDouble3) {
            ASSERT_NE(lCurveInOne, nullptr);
          }
          if (lCurveInOne) {
            EXPECT_EQ(lCurveInOne->GetValue(), lCurveBySteps->GetValue());
          }
        }
        EXPECT_EQ(lOneEvents.mValueEvents, lTwoEvents.mValueEvents);
        // A number written is heard (vectors go into their slots as raw
        // doubles, without events, either way).
        if (lListened && lSet && lCase.mType != eFbxDouble3) {
          EXPECT_GT(lOneEvents.mValueEvents, 0);
        }
        lOne->GetKObject()->SetTrackerRecord(nullptr);
        lTwo->GetKObject()->SetTrackerRecord(nullptr);
        lOne->Destroy();
        lTwo->Destroy();
      }
    }
  }
}

// The one-step store of a reader and a Set nobody listens to, for every
// static property of every layout class and a value of every plain type:
// they store what a Set through the property's core plug stores (numbers
// truncated or clamped into int properties, vectors into their stored
// doubles, nothing into a property that takes no such value), and the
// one-step store answers and leaves the flags as ModifyFlags then Set do,
// the flags kept as they are.
TEST_F(StaticPropertyTest, EveryPropertyStoresFixedSizeValuesAsThroughItsPlug) {
  const uint32_t kMask = eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated;
  const bool kBool = true;
  const int32_t kInt = 7;
  const float kFloat = 2.75f;
  const double kNegative = -3.75;
  const double kHuge = 3e10;
  const fbxDouble3 kDouble3(1.5, -2.5, 3.5);
  const fbxDouble4 kDouble4(4.5, 5.5, 6.5, 0.5);
  fbxDouble44 lMatrix;
  for (int i = 0; i < 16; ++i) lMatrix[i / 4][i % 4] = 0.25 + 0.5 * i;
  const struct {
    const void* mValue;
    EFbxType mType;
  } kValues[] = {{&kBool, eFbxBool},        {&kInt, eFbxInt},         {&kInt, eFbxEnum},
                 {&kFloat, eFbxFloat},      {&kNegative, eFbxDouble}, {&kHuge, eFbxDouble},
                 {&kDouble3, eFbxDouble3},  {&kDouble4, eFbxDouble4}, {&lMatrix, eFbxDouble44}};
  const struct {
    const char* mWhat;
    KFbxObject* (*mMake)(KZevUdeManager*);
  } kClasses[] = {
      {"node", [](KZevUdeManager* m) -> KFbxObject* { return KFbxNode::Create(m, "n"); }},
      {"camera", [](KZevUdeManager* m) -> KFbxObject* { return KFbxCamera::Create(m, "c"); }},
      {"light", [](KZevUdeManager* m) -> KFbxObject* { return KFbxLight::Create(m, "l"); }},
      {"skeleton",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxSkeleton::Create(m, "s"); }},
      {"phong",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxSurfacePhong::Create(m, "p"); }},
      {"texture", [](KZevUdeManager* m) -> KFbxObject* { return KFbxTexture::Create(m, "t"); }},
  };
  for (const auto& lClass : kClasses) {
    SCOPED_TRACE(lClass.mWhat);
    KFbxObject* lInSteps = lClass.mMake(mManager);
    KFbxObject* lInOne = lClass.mMake(mManager);
    KFbxObject* lThroughPlugs = lClass.mMake(mManager);
    ASSERT_NE(lInSteps, nullptr);
    ASSERT_NE(lInOne, nullptr);
    ASSERT_NE(lThroughPlugs, nullptr);
    const int lCount = lInOne->GetKObject()->GetStaticPropertyCount();
    for (int i = 0; i < lCount; ++i) {
      KFbxProperty lBySteps = lInSteps->GetProperty(i);
      KFbxProperty lTogether = lInOne->GetProperty(i);
      KFbxProperty lThroughPlug = lThroughPlugs->GetProperty(i);
      SCOPED_TRACE(lTogether.GetName());
      ASSERT_NE(lThroughPlug.GetKProperty(), nullptr);
      const EFbxType lOwnType = static_cast<EFbxType>(lTogether.GetPropertyDataType().GetType());
      uint32_t lFlags = 0;
      for (uint32_t lBit : {1u, 2u, 8u}) {
        if (lTogether.GetFlag(lBit)) lFlags |= lBit;
      }
      for (const auto& lValue : kValues) {
        SCOPED_TRACE(lValue.mType);
        lBySteps.ModifyFlags(kMask, lFlags);
        const bool lSet = lBySteps.Set(lValue.mValue, lValue.mType);
        EXPECT_EQ(lTogether.SetFlagsAndValue(kMask, lFlags, lValue.mValue, lValue.mType), lSet);
        EXPECT_EQ(lThroughPlug.Set(lValue.mValue, lValue.mType), lSet);
        ExpectSameFlags(lTogether, lBySteps);
        for (const KFbxProperty* lStored : {&lTogether, &lBySteps}) {
          double lBack = 0.0;
          double lExpected = 0.0;
          EXPECT_EQ(lStored->GetCoreNumber(lBack), lThroughPlug.GetCoreNumber(lExpected));
          EXPECT_EQ(lBack, lExpected);
          EXPECT_EQ(lStored->GetDouble4(), lThroughPlug.GetDouble4());
          if (lOwnType == eFbxDouble44) {
            EXPECT_EQ(lStored->GetDouble44(), lThroughPlug.GetDouble44());
          }
        }
      }
    }
    lThroughPlugs->Destroy();
    lInOne->Destroy();
    lInSteps->Destroy();
  }
}

// A new node makes no plug and no body for a property nobody needs, and
// reads and copies make none either.
TEST_F(StaticPropertyTest, NodesMakeNoPlugNobodyNeeds) {
  KFbxNode* lNode = Node("node");
  KFbxNode* lOther = Node("other");
  lOther->SetLclRotation(fbxDouble3(1, 2, 3));
  *lNode = *lOther;
  for (int i = 0; i < lNode->GetPropertyCount(); ++i) lNode->GetProperty(i).GetDouble3();
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  for (int i = 0; i < lBody->GetStaticPropertyCount(); ++i) {
    // The animatable ones may be bound to the curves of the default take.
    if (lNode->GetProperty(i).GetFlag(eFbxPropertyAnimatable)) continue;
    EXPECT_EQ(lBody->PeekStaticProperty(i), nullptr) << lBody->GetStaticName(i);
    EXPECT_EQ(lNode->GetProperty(i).GetKPlug(0), nullptr) << lBody->GetStaticName(i);
  }
  EXPECT_EQ(lNode->GetLclRotation(), fbxDouble3(1, 2, 3));
}

// A camera's static properties: the attribute's "Color" first, then its
// own, found, read and written as the node's are.
TEST_F(StaticPropertyTest, CameraPropertiesExtendTheAttributes) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "camera");
  ASSERT_EQ(lCamera->GetPropertyCount(), 67);
  EXPECT_STREQ(lCamera->GetProperty(0).GetName(), "Color");
  EXPECT_EQ(lCamera->FindPropertyIndex("FieldOfView"), KFbxCamera_internal::kFieldOfView);
  EXPECT_EQ(lCamera->FindPropertyIndex("FrameSamplingCount"),
            KFbxCamera_internal::kFrameSamplingCount);
  EXPECT_EQ(KFbxCamera_internal::kFrameSamplingCount, 66);
  lCamera->SetNearPlane(2.0);
  EXPECT_EQ(lCamera->FindProperty("NearPlane").GetDouble(), 2.0);
  lCamera->SetDefaultFieldOfView(30.0);
  EXPECT_EQ(lCamera->FindProperty("FieldOfView").GetDouble(), 30.0);
  const double lFar = 900.0;
  EXPECT_TRUE(lCamera->FindProperty("FarPlane").Set(&lFar, eFbxDouble));
  EXPECT_EQ(lCamera->GetFarPlane(), 900.0);
  KFbxCamera* lClone = static_cast<KFbxCamera*>(lCamera->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->GetNearPlane(), 2.0);
  EXPECT_EQ(lClone->GetFarPlane(), 900.0);
  EXPECT_EQ(lClone->GetDefaultFieldOfView(), 30.0);
}

// Every class whose properties a layout describes: each property's handle
// by index is the one found by name, a new object and reading every value
// make no core plug nobody needs, and a
// write through a handle is read back through the handle found again and
// through the core property made afterwards.
TEST_F(StaticPropertyTest, EveryLayoutClassShowsItsPropertiesAsViews) {
  const struct {
    const char* mWhat;
    KFbxObject* (*mMake)(KZevUdeManager*);
    const char* mNumber;  // a double property written and read back
  } kCases[] = {
      {"light", [](KZevUdeManager* m) -> KFbxObject* { return KFbxLight::Create(m, "l"); },
       "DecayStart"},
      {"marker", [](KZevUdeManager* m) -> KFbxObject* { return KFbxMarker::Create(m, "m"); },
       "Size"},
      {"null", [](KZevUdeManager* m) -> KFbxObject* { return KFbxNull::Create(m, "n"); }, "Size"},
      {"skeleton",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxSkeleton::Create(m, "s"); }, "Size"},
      {"lambert",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxSurfaceLambert::Create(m, "lm"); },
       "DiffuseFactor"},
      {"phong",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxSurfacePhong::Create(m, "ph"); },
       "ShininessExponent"},
      {"texture",
       [](KZevUdeManager* m) -> KFbxObject* { return KFbxTexture::Create(m, "tx"); },
       "Texture alpha"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mWhat);
    KFbxObject* lObject = lCase.mMake(mManager);
    ASSERT_NE(lObject, nullptr);
    KFbxObject_internal* lBody = lObject->GetKObject();
    ASSERT_NE(lBody, nullptr);
    const int lCount = lBody->GetStaticPropertyCount();
    ASSERT_GT(lCount, 0);
    ASSERT_LE(lCount, lObject->GetPropertyCount());
    for (int i = 0; i < lCount; ++i) {
      const KFbxProperty lProperty = lObject->GetProperty(i);
      SCOPED_TRACE(lProperty.GetName());
      EXPECT_TRUE(lProperty.IsStatic());
      EXPECT_TRUE(lProperty == lObject->FindProperty(lProperty.GetName()));
      EXPECT_TRUE(lProperty == lObject->GetStaticPropertyHandle(i));
      lProperty.GetDouble4();
      // Object lists may mirror the object's connections from the start and
      // animatable properties may be bound to the default take's curves;
      // every other plug is made only when someone needs it.
      if (lBody->GetStaticDescriptor(i).mStorage != eStorageNone &&
          !lProperty.GetFlag(eFbxPropertyAnimatable)) {
        EXPECT_EQ(lBody->PeekStaticProperty(i), nullptr);
      }
    }
    KFbxProperty lNumber = lObject->FindProperty(lCase.mNumber);
    ASSERT_TRUE(lNumber.IsValid());
    const double lValue = 0.375;
    EXPECT_TRUE(lNumber.Set(&lValue, eFbxDouble));
    EXPECT_EQ(lObject->FindProperty(lCase.mNumber).GetDouble(), 0.375);
    KProperty* lCore = lNumber.GetKProperty();
    ASSERT_NE(lCore, nullptr);
    EXPECT_EQ(lCore->GetDouble(), 0.375);
    lCore->SetDouble(0.625);
    EXPECT_EQ(lNumber.GetDouble(), 0.625);
    EXPECT_EQ(lObject->FindPropertyHandleOf(lCore)->GetKProperty(), lCore);
  }
}

// A material's typed member handles are the handles found by name: a value
// written through one is read through the other, a texture connected
// through one is seen through the other, and a clone carries the values
// but not the connection.
TEST_F(StaticPropertyTest, MaterialMembersAreTheHandlesFoundByName) {
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "phong");
  ASSERT_NE(lPhong, nullptr);
  EXPECT_TRUE(lPhong->GetDiffuseColor() == lPhong->FindProperty("DiffuseColor"));
  EXPECT_TRUE(lPhong->GetSpecularColor() == lPhong->FindProperty("SpecularColor"));
  EXPECT_FALSE(lPhong->GetDiffuseColor() == lPhong->FindProperty("AmbientColor"));
  lPhong->GetDiffuseColor().Set(fbxDouble3(0.1, 0.2, 0.3));
  EXPECT_EQ(lPhong->FindProperty("DiffuseColor").GetDouble3(), fbxDouble3(0.1, 0.2, 0.3));
  const double lShininess = 12.0;
  EXPECT_TRUE(lPhong->FindProperty("ShininessExponent").Set(&lShininess, eFbxDouble));
  EXPECT_EQ(lPhong->GetShininessExponent().Get(), 12.0);

  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "texture");
  ASSERT_NE(lTexture, nullptr);
  KFbxTypedProperty<fbxDouble3> lDiffuse = lPhong->GetDiffuseColor();
  EXPECT_TRUE(lDiffuse.ConnectSrcObject(lTexture));
  EXPECT_EQ(lPhong->FindProperty("DiffuseColor").GetSrcObjectCount(), 1);
  EXPECT_EQ(lPhong->FindProperty("DiffuseColor").GetSrcObject(), lTexture);
  EXPECT_EQ(lPhong->FindProperty("AmbientColor").GetSrcObjectCount(), 0);

  KFbxSurfacePhong* lClone = static_cast<KFbxSurfacePhong*>(lPhong->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->GetDiffuseColor().Get(), fbxDouble3(0.1, 0.2, 0.3));
  EXPECT_EQ(lClone->FindProperty("ShininessExponent").GetDouble(), 12.0);
  EXPECT_EQ(lClone->GetShadingModel().Get(), KString("Phong"));
  EXPECT_EQ(lClone->GetDiffuseColor().GetSrcObjectCount(), 0);
  // The original's value is its own.
  lClone->GetDiffuseColor().Set(fbxDouble3(1, 1, 1));
  EXPECT_EQ(lPhong->GetDiffuseColor().Get(), fbxDouble3(0.1, 0.2, 0.3));
  // Destroying the material leaves the texture without destination.
  lPhong->Destroy();
  EXPECT_EQ(lTexture->GetDstObject(KFbxProperty::ClassId, 0), nullptr);
}

// A reader's type read and one-step store by list index answer as the
// handle at that index does, for static properties before and after a
// removed one (the later ones move up the list), a property made at run
// time, and indexes outside the list.
TEST_F(StaticPropertyTest, TypeAndStoreByIndexAsTheHandleAtThatIndex) {
  const uint32_t kMask = eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated;
  const double kDouble = 0.5;
  const fbxDouble3 kDouble3(1, 2, 3);
  KFbxNode* lByIndex = Node("index");
  KFbxNode* lByHandle = Node("handle");
  for (KFbxNode* lNode : {lByIndex, lByHandle}) {
    lNode->GetProperty(3).Destroy();
    KFbxProperty lExtra;
    lExtra.Create(lNode, "Extra", DTNumber);
    ASSERT_TRUE(lExtra.IsValid());
  }
  const int lCount = lByIndex->GetPropertyCount();
  ASSERT_EQ(lByHandle->GetPropertyCount(), lCount);
  for (int i = -1; i <= lCount; ++i) {
    KFbxProperty lHandle = lByHandle->GetProperty(i);
    SCOPED_TRACE(std::to_string(i) + " " + lHandle.GetName());
    EXPECT_TRUE(lByIndex->GetPropertyDataTypeAt(i) == lHandle.GetPropertyDataType());
    for (const uint32_t lFlags : {0u, 1u, 9u}) {
      for (const auto& lValue : {std::make_pair(static_cast<const void*>(&kDouble), eFbxDouble),
                                 std::make_pair(static_cast<const void*>(&kDouble3), eFbxDouble3)}) {
        EXPECT_EQ(lByIndex->SetFlagsAndValueAt(i, kMask, lFlags, lValue.first, lValue.second),
                  lHandle.SetFlagsAndValue(kMask, lFlags, lValue.first, lValue.second));
        if (!lHandle.IsValid()) continue;
        const KFbxProperty lStored = lByIndex->GetProperty(i);
        ExpectSameFlags(lStored, lHandle);
        EXPECT_EQ(lStored.GetDouble3(), lHandle.GetDouble3());
        EXPECT_EQ(lStored.GetDouble(), lHandle.GetDouble());
      }
    }
  }
  lByIndex->Destroy();
  lByHandle->Destroy();
}

// A run of stores (the reader's stores of a property block) into an object
// one of whose static properties was removed stores each value in the
// property at its list index, as the handle there does, and reads each
// type there: every later static property has moved up the list, so its
// list index no longer names its own slot. The stores are the reader's,
// with each property's own flags and value type, onto properties no
// handle has been made of (the ones a run writes straight into their
// slots).
TEST_F(StaticPropertyTest, AStaticValueRunAfterARemovedPropertyStoresWhereTheHandleDoes) {
  const uint32_t kMask = eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated;
  KFbxNode* lByRun = Node("run");
  KFbxNode* lByHandle = Node("handle");
  const int lRemoved = lByRun->FindPropertyIndex("Lcl Translation");
  ASSERT_GE(lRemoved, 0);
  for (KFbxNode* lNode : {lByRun, lByHandle}) lNode->GetProperty(lRemoved).Destroy();
  const int lCount = lByHandle->GetPropertyCount();
  ASSERT_EQ(lByRun->GetPropertyCount(), lCount);
  KFbxObject::StaticValueRun lRun(*lByRun);
  int lStored = 0;
  for (int i = 0; i < lCount; ++i) {
    KFbxProperty lHandle = lByHandle->GetProperty(i);
    SCOPED_TRACE(std::to_string(i) + " " + lHandle.GetName());
    EXPECT_TRUE(lRun.GetDataTypeAt(i) == lHandle.GetPropertyDataType());
    EXPECT_EQ(lRun.GetValueTypeAt(i), lHandle.GetPropertyDataType().GetType());
    const uint32_t lFlags = lHandle.GetFlags() & kMask;
    const int32_t lType = lHandle.GetPropertyDataType().GetType();
    const fbxDouble3 lVector(i, -0.5 * i, 2.0 + i);
    const double lNumber = 0.25 + i;
    const void* const lValue = lType == eFbxDouble3 ? static_cast<const void*>(&lVector) : &lNumber;
    const EFbxType lGiven = lType == eFbxDouble3 ? eFbxDouble3 : eFbxDouble;
    if (lType != eFbxDouble3 && lType != eFbxDouble) continue;
    EXPECT_EQ(lRun.SetFlagsAndValueAt(i, kMask, lFlags, lValue, lGiven),
              lHandle.SetFlagsAndValue(kMask, lFlags, lValue, lGiven));
    ++lStored;
  }
  EXPECT_GT(lStored, 10);
  // Each property holds what its own handle was given.
  for (int i = 0; i < lCount; ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + lByHandle->GetProperty(i).GetName());
    EXPECT_STREQ(lByRun->GetProperty(i).GetName(), lByHandle->GetProperty(i).GetName());
    EXPECT_EQ(lByRun->GetProperty(i).GetDouble3(), lByHandle->GetProperty(i).GetDouble3());
    EXPECT_EQ(lByRun->GetProperty(i).GetDouble(), lByHandle->GetProperty(i).GetDouble());
  }
  lByRun->Destroy();
  lByHandle->Destroy();
}

// Every store that writes a static value straight into its slot hands the
// property to the take nodes as a Set does: the curves of a node's current
// take (a copy of the default take, made unbound while the default take
// waits for its tree, so that no plug of the property is made) follow the
// translation stored, one store after another (the property's own flags
// given, so that the direct store is taken).
TEST_F(StaticPropertyTest, EveryDirectStoreHandsTheValueToTheTakeNodes) {
  const uint32_t kMask = eFbxPropertyAnimatable | eFbxPropertyUser | eFbxPropertyAnimated;
  using Store = bool (*)(KFbxNode&, int, uint32_t, const fbxDouble3&);
  const struct {
    const char* mName;
    Store mStore;
  } kStores[] = {
      {"object by index",
       [](KFbxNode& pNode, int pIndex, uint32_t pFlags, const fbxDouble3& pValue) {
         return pNode.SetFlagsAndValueAt(pIndex, kMask, pFlags, &pValue, eFbxDouble3);
       }},
      {"run of stores",
       [](KFbxNode& pNode, int pIndex, uint32_t pFlags, const fbxDouble3& pValue) {
         KFbxObject::StaticValueRun lRun(pNode);
         return lRun.SetFlagsAndValueAt(pIndex, kMask, pFlags, &pValue, eFbxDouble3);
       }},
      {"handle",
       [](KFbxNode& pNode, int pIndex, uint32_t pFlags, const fbxDouble3& pValue) {
         return pNode.GetProperty(pIndex).SetFlagsAndValue(kMask, pFlags, &pValue, eFbxDouble3);
       }}};
  for (const auto& lStore : kStores) {
    SCOPED_TRACE(lStore.mName);
    KFbxNode* lNode = Node(lStore.mName);
    const int lIndex = lNode->FindPropertyIndex("Lcl Translation");
    ASSERT_GE(lIndex, 0);
    const uint32_t lFlags = lNode->GetProperty(lIndex).GetFlags() & kMask;
    ASSERT_NE(lFlags & eFbxPropertyAnimatable, 0u);
    ASSERT_NE(lNode->AddTakeNode("walk"), nullptr);
    ASSERT_TRUE(lNode->SetCurrentTakeNode("walk"));
    KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationY();
    ASSERT_NE(lCurve, nullptr);
    for (const double lY : {2.0, -7.5, 0.25}) {
      EXPECT_TRUE(lStore.mStore(*lNode, lIndex, lFlags, fbxDouble3(1, lY, 3)));
      EXPECT_EQ(lNode->GetLclTranslation(), fbxDouble3(1, lY, 3));
      EXPECT_EQ(lCurve->GetValue(), static_cast<float>(lY));
    }
    // Still the slot's own value, nothing made on the way.
    EXPECT_EQ(lNode->GetKObject()->PeekStaticProperty(lIndex), nullptr);
    lNode->Destroy();
  }
}
