// Static properties of core objects: the layout a class builds once (names,
// hash, value block, destruction order), the values an object keeps in one
// block, the plugs made on request, and the listeners that make an object
// behave as if every plug had always been there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/kgevector.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/engine/kobjecteventtarget.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kpropertylist.h"
#include "core/engine/kpropertytemplate.h"
#include "core/engine/kstaticslot.h"
#include "core/engine/kstaticvalueaccess.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::ToolkitTest;

enum {
  kFlag,        // member bool
  kVisibility,  // made by the object, "Visibility" data type
  kOffset,      // member vector
  kMode,        // member enumeration
  kLabel,       // member string
  kTargets,     // object list
  kAmount,      // member double
  kAgain,       // a second "Flag"
  kCount
};

const char* ModeName(int pValue) { return pValue == 0 ? "Off" : (pValue == 1 ? "On" : nullptr); }

int gAdjusted = 0;
int gWritten = 0;

// Doubles the amount before it is stored, counts what was written.
const KStaticPropertyHooks kAmountHooks = {
    [](KObject*, int, void* pValue) {
      *static_cast<double*>(pValue) *= 2.0;
      ++gAdjusted;
    },
    [](KObject*, int, const void*) { ++gWritten; }};

const KPropertyLayout& TestLayout() {
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder;
    lBuilder.AddMember<bool>("Flag");
    lBuilder.AddNamed("Visibility", "Visibility");
    lBuilder.AddMember<KgeTVector>("Offset");
    lBuilder.AddEnumMember("Mode", &ModeName);
    lBuilder.AddMember<KString>("Label");
    lBuilder.AddObjectList("Targets", nullptr, kPropertyCreatedByObject, 0);
    const int lAmount = lBuilder.AddMember<double>("Amount");
    lBuilder.GetDescriptor(lAmount).mHooks = &kAmountHooks;
    lBuilder.AddMember<bool>("Flag");
    lBuilder.SetDefaultValue(kVisibility, 1.0);
    lBuilder.SetDefaultValue(kOffset, KgeTVector(1.0, 2.0, 3.0, 4.0));
    return lBuilder.Build();
  }();
  return *sLayout;
}

// A core object with the test layout that counts the writes made without
// a plug.
class LayoutObject : public KObject {
 public:
  LayoutObject() { SetPropertyLayout(&TestLayout()); }
  ~LayoutObject() override {
    if (!(GetFlags() & kPlugDisposed)) Dispose();
    DestroyStaticPropertiesOf(&TestLayout());
  }
  std::vector<int> mWrittenWithoutPlug;

 protected:
  void OnStaticValueWritten(int pIndex) override { mWrittenWithoutPlug.push_back(pIndex); }
};

// Hears an object's events as its event target.
class Target : public KPlug, public IKObjectEventTarget {
 public:
  void OnObjectEvent(KObject*, int pCode, KPlug* pPlug, const void*, const void*,
                     const void*) override {
    mLines.push_back("obj " + std::to_string(pCode) + " " + NameOf(pPlug));
  }
  void OnValueEvent(KObject*, int pCode, KPlug* pPlug, const void*, const void*) override {
    mLines.push_back("val " + std::to_string(pCode) + " " + NameOf(pPlug));
  }
  bool OnConnectionEvent(KObject*, const KPlugChain*, int, KPlug*, int, KPlug*, int,
                         KPlug*) override {
    return true;
  }
  void OnBroadcast(KObject*, int, const void*, intptr_t, intptr_t) override {}
  static std::string NameOf(KPlug* pPlug) {
    if (pPlug && pPlug->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) {
      return static_cast<KProperty*>(pPlug)->GetName();
    }
    return "object";
  }
  std::vector<std::string> mLines;
};

class StaticPropertiesTest : public ToolkitTest {};

TEST_F(StaticPropertiesTest, LayoutFindsNamesThroughItsHash) {
  const KPropertyLayout& lLayout = TestLayout();
  ASSERT_EQ(lLayout.GetCount(), kCount);
  const struct {
    const char* mName;
    int mFirst;
  } kCases[] = {{"Flag", kFlag},     {"Visibility", kVisibility}, {"Offset", kOffset},
                {"Mode", kMode},     {"Label", kLabel},           {"Targets", kTargets},
                {"Amount", kAmount}, {"flag", -1},                {"", -1},
                {"Fla", -1},         {nullptr, -1}};
  for (const auto& lCase : kCases) {
    EXPECT_EQ(lLayout.Find(lCase.mName), lCase.mFirst) << (lCase.mName ? lCase.mName : "null");
  }
  // Names given twice chain in list order.
  EXPECT_EQ(lLayout.Get(kFlag).mNextSameName, kAgain);
  EXPECT_EQ(lLayout.Get(kAgain).mNextSameName, -1);
  // Descriptors as the classes' own making would have shown them.
  EXPECT_EQ(lLayout.Get(kVisibility).mKind, eStaticCreated);
  EXPECT_EQ(lLayout.Get(kVisibility).mTypeCode, eKTypeDouble);
  EXPECT_EQ(lLayout.Get(kVisibility).mDataFlags, 0x23u);
  EXPECT_EQ(lLayout.Get(kMode).mDataFlags, uint32_t{kPropertyEnumCallback});
  EXPECT_EQ(lLayout.Get(kTargets).mDataFlags, 0xdu);
  EXPECT_EQ(lLayout.Get(kLabel).mStorage, eStorageString);
  EXPECT_TRUE(lLayout.Extends(nullptr));
  EXPECT_TRUE(lLayout.Extends(&lLayout));
  // A derived layout keeps its base's places.
  KPropertyLayoutBuilder lBuilder(&lLayout);
  lBuilder.AddMember<int32_t>("More");
  const KPropertyLayout* lDerived = lBuilder.Build();
  EXPECT_TRUE(lDerived->Extends(&lLayout));
  EXPECT_FALSE(lLayout.Extends(lDerived));
  EXPECT_EQ(lDerived->GetBaseCount(), kCount);
  EXPECT_EQ(lDerived->Find("More"), kCount);
  EXPECT_EQ(lDerived->Get(kOffset).mOffset, lLayout.Get(kOffset).mOffset);
  // Members and lists go with the body, the derived class's first.
  EXPECT_EQ(lDerived->GetDisposeOrder().front(), kCount);
  delete lDerived;
}

TEST_F(StaticPropertiesTest, ListShowsTheLayoutAndMakesEachPlugOnce) {
  LayoutObject lObject;
  ASSERT_EQ(lObject.GetPropertyCount(), kCount);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_STREQ(lObject.GetPropertyNameAt(i), TestLayout().Get(i).mName) << i;
    EXPECT_EQ(lObject.PeekPropertyAt(i), nullptr) << i;
  }
  EXPECT_EQ(lObject.FindPropertyIndex("Mode"), kMode);
  EXPECT_EQ(lObject.GetPropertyTypeAt(kMode), eKTypeEnum);
  EXPECT_EQ(lObject.GetPropertyDataFlagsAt(kVisibility), 0x23u);
  // Made on request, once; the same plug from then on.
  KProperty* lMode = lObject.GetPropertyAt(kMode);
  ASSERT_NE(lMode, nullptr);
  EXPECT_EQ(lObject.GetPropertyAt(kMode), lMode);
  EXPECT_EQ(lObject.FindPropertyByName("Mode"), lMode);
  EXPECT_EQ(lObject.GetStaticProperty(kMode), lMode);
  EXPECT_EQ(lObject.IndexOfProperty(lMode), kMode);
  EXPECT_EQ(lMode->GetOwner(), &lObject);
  EXPECT_EQ(lMode->GetType(), eKTypeEnum);
  EXPECT_STREQ(lMode->GetEnumValue(1), "On");
  EXPECT_EQ(lObject.PeekPropertyAt(kFlag), nullptr);
  KPropertyObjectList* lTargets = static_cast<KPropertyObjectList*>(lObject.GetPropertyAt(kTargets));
  ASSERT_NE(lTargets, nullptr);
  EXPECT_TRUE(lTargets->IsObjectList());
  EXPECT_EQ(lTargets->GetData().mFlags, 0xdu);

  // Properties made at run time follow the static ones.
  KProperty* lExtra = lObject.CreateProperty("Flag", eKTypeInt, nullptr, false, true);
  ASSERT_NE(lExtra, nullptr);
  EXPECT_STREQ(lExtra->GetName(), "Flag 0");
  KProperty* lSecond = lObject.CreateProperty("Amount 9", eKTypeInt, nullptr, false, true);
  ASSERT_EQ(lObject.GetPropertyCount(), kCount + 2);
  EXPECT_EQ(lObject.GetPropertyAt(kCount + 1), lSecond);
  // FindPropertyFrom: the first match from the start on, wrapping around.
  int lIndex = -1;
  EXPECT_EQ(lObject.FindPropertyFrom("Flag", 0, &lIndex), lObject.GetPropertyAt(kFlag));
  EXPECT_EQ(lIndex, kFlag);
  EXPECT_EQ(lObject.FindPropertyFrom("Flag", kFlag + 1, &lIndex), lObject.GetPropertyAt(kAgain));
  EXPECT_EQ(lIndex, kAgain);
  EXPECT_EQ(lObject.FindPropertyFrom("Flag", kCount + 1, &lIndex), lObject.GetPropertyAt(kFlag));
  EXPECT_EQ(lIndex, kFlag);
  EXPECT_EQ(lObject.FindPropertyFrom("Amount 9", 0, &lIndex), lSecond);
  EXPECT_EQ(lIndex, kCount + 1);
  EXPECT_EQ(lObject.FindPropertyFrom("none", 3, &lIndex), nullptr);
  EXPECT_EQ(lIndex, -1);
  EXPECT_EQ(lObject.GetDynamicPropertyCount(), 2);
}

TEST_F(StaticPropertiesTest, ValuesLiveInOneBlockReadAsThePlugReadsThem) {
  LayoutObject lObject;
  LayoutObject lOther;
  // The layout's construction values, shared until a write.
  EXPECT_EQ(lObject.GetStaticValueAs<double>(kVisibility), 1.0);
  EXPECT_EQ(lObject.GetStaticValueAs<KgeTVector>(kOffset).w, 4.0);
  EXPECT_EQ(lObject.GetStaticValue(kFlag), lOther.GetStaticValue(kFlag));
  // Accessor-pair stores: no events, no hooks; a vector keeps its w.
  const KgeTVector lStored(5, 6, 7, 8);
  EXPECT_TRUE(lObject.StoreStaticValue(kOffset, &lStored));
  EXPECT_NE(lObject.GetStaticValue(kFlag), lOther.GetStaticValue(kFlag));
  const KgeTVector& lOffset = lObject.GetStaticValueAs<KgeTVector>(kOffset);
  EXPECT_EQ(lOffset.x, 5.0);
  EXPECT_EQ(lOffset.w, 4.0);
  EXPECT_TRUE(lObject.mWrittenWithoutPlug.empty());
  // Writes: hooks, and without a plug the object hears of them directly.
  gAdjusted = gWritten = 0;
  const double lAmount = 3.0;
  EXPECT_TRUE(lObject.WriteStaticValue(kAmount, &lAmount));
  EXPECT_EQ(lObject.GetStaticValueAs<double>(kAmount), 6.0);
  EXPECT_EQ(gAdjusted, 1);
  EXPECT_EQ(gWritten, 1);
  EXPECT_EQ(lObject.mWrittenWithoutPlug, std::vector<int>{kAmount});
  EXPECT_EQ(lObject.PeekStaticProperty(kAmount), nullptr);
  // The same write through the plug once it exists: the hooks again, and
  // the object no longer hears of it apart from the plug's events.
  KProperty* lPlug = lObject.GetStaticProperty(kAmount);
  EXPECT_TRUE(lPlug->SetDouble(1.5));
  EXPECT_EQ(lObject.GetStaticValueAs<double>(kAmount), 3.0);
  EXPECT_EQ(gAdjusted, 2);
  EXPECT_EQ(lObject.mWrittenWithoutPlug.size(), 1u);

  // The typed conversions without a plug agree with a plug's, case by case.
  KPropertyTemplate<KgeTVector> lTwin;
  const KStaticSlot<KgeTVector> lSlot(&lObject, kOffset);
  KStaticValueAccess lAccess(&lObject, kOffset);
  const double kThree[3] = {9, 8, 7};
  EXPECT_EQ(lAccess.SetAsDouble(kThree, 3), lTwin.SetAsDouble(kThree, 3));
  double lMine[4] = {}, lTheirs[4] = {};
  EXPECT_EQ(lAccess.GetAsDouble(lMine, 4), lTwin.GetAsDouble(lTheirs, 4));
  EXPECT_EQ(lSlot.GetStoredValue().x, 9.0);
  KStaticValueAccess lMode(&lObject, kMode);
  EXPECT_TRUE(lMode.SetDouble(1.9));
  EXPECT_EQ(lMode.GetInt(), 1);
  EXPECT_FALSE(lMode.SetFromString("1"));
  KStaticValueAccess lLabel(&lObject, kLabel);
  EXPECT_TRUE(lLabel.SetFromString("text"));
  KString lText;
  EXPECT_TRUE(lLabel.GetValue(&lText));
  EXPECT_STREQ(lText.Buffer(), "text");
  KStaticValueAccess lFlag(&lObject, kFlag);
  EXPECT_TRUE(lFlag.SetFromString("TRUE"));
  EXPECT_EQ(lFlag.GetDouble(), 1.0);
  EXPECT_FALSE(lFlag.SetFromString("yes"));
  // A plug made later reads the same values.
  EXPECT_STREQ(lObject.GetPropertyAt(kLabel)->GetValueAsString().Buffer(), "text");
  EXPECT_EQ(lObject.GetPropertyAt(kFlag)->GetInt(), 1);
  KgeTVector lRead(0, 0, 0, 0);
  EXPECT_TRUE(lObject.GetPropertyAt(kOffset)->GetValue(&lRead));
  EXPECT_EQ(lRead.y, 8.0);
  EXPECT_EQ(lRead.w, 0.0);  // the plug moves x, y and z only

  // Copies between two objects of one class, plugs or not; animatable
  // properties take no part.
  lOther.CopyPropertyValues(&lObject);
  EXPECT_EQ(lOther.GetStaticValueAs<KgeTVector>(kOffset).x, 9.0);
  EXPECT_STREQ(lOther.GetStaticValueAs<KString>(kLabel).Buffer(), "text");
  EXPECT_EQ(lOther.GetStaticValueAs<double>(kAmount), 6.0);  // 3, doubled by the hook
  EXPECT_EQ(lOther.PeekStaticProperty(kOffset), nullptr);
  const double lHidden = 0.0;
  lObject.StoreStaticValue(kVisibility, &lHidden);
  lOther.CopyPropertyValues(&lObject);
  EXPECT_EQ(lOther.GetStaticValueAs<double>(kVisibility), 1.0);
}

TEST_F(StaticPropertiesTest, ListenersAreEveryOneThatCanHearAProperty) {
  Target lTarget;
  test::EventLog lLog;
  KPlug lOwner;
  const struct {
    const char* mName;
    int mKind;
  } kCases[] = {{"nobody", 0}, {"event target", 1}, {"local callback", 2}, {"owner", 3}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    LayoutObject lObject;
    EXPECT_FALSE(lObject.HasValueListeners());
    if (lCase.mKind == 1) lObject.SetTrackerRecord(&lTarget);
    if (lCase.mKind == 2) lLog.Listen(lObject);
    if (lCase.mKind == 3) lObject.SetOwner(&lOwner);
    EXPECT_EQ(lObject.HasValueListeners(), lCase.mKind != 0);
    // A listened object makes every plug at its first change, so that what
    // its listeners hear is what plugs always send.
    const bool lTrue = true;
    lObject.WriteStaticValue(kFlag, &lTrue);
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(lObject.PeekStaticProperty(i) != nullptr, lCase.mKind != 0) << i;
    }
    EXPECT_EQ(lObject.mWrittenWithoutPlug.size(), lCase.mKind == 0 ? 1u : 0u);
    if (lCase.mKind == 1) {
      EXPECT_EQ(lTarget.mLines, (std::vector<std::string>{"val 20 Flag", "val 21 Flag"}));
      lObject.SetTrackerRecord(nullptr);
    }
    if (lCase.mKind == 3) lObject.SetOwner(nullptr);
  }
}

TEST_F(StaticPropertiesTest, ListenedPropertiesGoAsMembersAndMadeOnesGo) {
  Target lTarget;
  LayoutObject* lObject = new LayoutObject();
  lObject->SetTrackerRecord(&lTarget);
  // Taken out of the list last first, as a public object's tear-down does:
  // the properties the object made (the list among them) go then, the
  // members with the body, last declared first.
  for (int i = kCount - 1; i >= 0; --i) lObject->DestroyPropertyAt(i);
  lObject->Destroy();
  const std::vector<std::string> kExpected = {
      "obj 23 Targets", "obj 23 Visibility", "obj 23 object", "obj 23 object", "obj 23 Flag",
      "obj 23 Amount",  "obj 23 Label",      "obj 23 Mode",   "obj 23 Offset", "obj 23 Flag"};
  EXPECT_EQ(lTarget.mLines, kExpected);
}

TEST_F(StaticPropertiesTest, RemovedAndRenamedPropertiesLeaveTheirPlaces) {
  LayoutObject lObject;
  KProperty* lMode = lObject.GetPropertyAt(kMode);
  // Removed without ever having a plug: nothing to take down.
  EXPECT_TRUE(lObject.DestroyPropertyAt(kOffset));
  EXPECT_EQ(lObject.PeekStaticProperty(kOffset), nullptr);
  EXPECT_FALSE(lObject.IsStaticPropertyListed(kOffset));
  ASSERT_EQ(lObject.GetPropertyCount(), kCount - 1);
  EXPECT_EQ(lObject.GetPropertyAt(kOffset), lMode);
  EXPECT_EQ(lObject.GetStaticIndexAt(kOffset), kMode);
  EXPECT_EQ(lObject.GetListIndexOfStatic(kMode), kOffset);
  EXPECT_EQ(lObject.FindPropertyIndex("Offset"), -1);
  EXPECT_EQ(lObject.FindPropertyIndex("Mode"), kOffset);
  // A member removed through its plug stays a plug of the object.
  EXPECT_TRUE(lObject.RemoveProperty(lMode));
  EXPECT_EQ(lObject.GetStaticProperty(kMode), lMode);
  EXPECT_EQ(lObject.IndexOfProperty(lMode), -1);
  // A made property removed is gone.
  EXPECT_TRUE(lObject.RemoveProperty(lObject.GetStaticProperty(kVisibility)));
  EXPECT_EQ(lObject.GetStaticProperty(kVisibility), nullptr);
  // A rename is found by its new name only.
  KProperty* lLabel = lObject.GetStaticProperty(kLabel);
  EXPECT_TRUE(lLabel->SetName("Caption", false));
  EXPECT_EQ(lObject.FindPropertyByName("Caption"), lLabel);
  EXPECT_EQ(lObject.FindPropertyByName("Label"), nullptr);
  EXPECT_EQ(lObject.FindPropertyByName("Amount"), lObject.GetStaticProperty(kAmount));
  EXPECT_STREQ(lObject.GetStaticName(kLabel), "Caption");
}

TEST_F(StaticPropertiesTest, ListPlacesFollowEveryRemovalOrder) {
  // Removed last first (as an object going does), first first, from the
  // middle out and in a mixed order: after each removal every list place
  // names the listed slot it holds, and back.
  const std::vector<std::vector<int>> kOrders = {
      {kCount - 1, kCount - 2, kCount - 3, 0},
      {0, 1, 2, kCount - 1},
      {kCount / 2, kCount / 2 + 1, kCount / 2 - 1, 1},
      {2, kCount - 1, 0, kCount / 2}};
  for (const std::vector<int>& lOrder : kOrders) {
    LayoutObject lObject;
    std::vector<int> lListed;
    for (int i = 0; i < kCount; ++i) lListed.push_back(i);
    for (int lSlot : lOrder) {
      SCOPED_TRACE(testing::Message() << "slot " << lSlot);
      const int lPlace = lObject.GetListIndexOfStatic(lSlot);
      ASSERT_GE(lPlace, 0);
      ASSERT_TRUE(lObject.DestroyPropertyAt(lPlace));
      lListed.erase(std::find(lListed.begin(), lListed.end(), lSlot));
      ASSERT_EQ(lObject.GetStaticListCount(), static_cast<int>(lListed.size()));
      for (int i = 0; i < static_cast<int>(lListed.size()); ++i) {
        EXPECT_EQ(lObject.GetStaticIndexAt(i), lListed[i]) << i;
        EXPECT_EQ(lObject.GetListIndexOfStatic(lListed[i]), i) << i;
      }
      EXPECT_EQ(lObject.GetListIndexOfStatic(lSlot), -1);
      EXPECT_EQ(lObject.GetStaticIndexAt(static_cast<int>(lListed.size())), -1);
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
