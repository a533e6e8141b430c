/*
 * Checks how properties are named, typed, converted, limited, copied, cloned and found, and which
 * events their changes send. In most tests a KObject makes the properties through CreateProperty
 * and the test holds only the returned pointers. The remaining ones are KPropertyTemplate
 * variables tied to an object by Init, and the object is declared first so that it is destroyed
 * last. Holder supplies get and set callbacks whose counters and fields show whether a value went
 * through the object or stayed in the property. EventLog turns events into text lines, so a test
 * must name its property and start listening before the change it wants to see.
 */
#include "core/engine/kproperty.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/engine/kpropertytemplate.h"
#include "core/base/kstringlist.h"
#include "kobjects_test_util.h"

using namespace zevude_2006_11_1;
using zevude_2006_11_1::test::EventLog;

namespace {

class KPropertyTest : public test::ToolkitTest {};

// An object keeping the value of its "Size" property itself, reached through
// the property's get and set callbacks.
class Holder : public KObject {
 public:
  // The counter separates a read that came through here from one that only looked at the
  // property's stored value.
  double GetSize() {
    ++mGets;
    return mSize;
  }
  void SetSize(const double& pValue) {
    ++mSets;
    mSize = pValue;
  }
  // Returns w as 1 whatever mOffset.w holds, so a reader whose own w stays at 5 shows that only x,
  // y and z were moved.
  KgeTVector GetOffset() { return KgeTVector(mOffset.x, mOffset.y, mOffset.z, 1.0); }
  void SetOffset(const KgeTVector& pValue) { mOffset = pValue; }

  // No test writes 7, so a set that never reached SetSize would show up as 7 in the next read
  // through GetSize.
  double mSize = 7.0;
  int mGets = 0;
  int mSets = 0;
  KgeTVector mOffset;
};

// Collects the names in list order, so comparing the result checks each property's place as well
// as its name.
std::vector<std::string> Names(const KObject& pObject) {
  std::vector<std::string> lNames;
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    lNames.push_back(pObject.GetPropertyAt(i)->GetName());
  }
  return lNames;
}

// The range test comes before the index, so 7 or -1 gives null instead of reading outside the
// array. Null is how a callback says that a value has no name.
const char* NameOfValue(int pValue) {
  static const char* const kNames[] = {"Off", "On"};
  return pValue >= 0 && pValue < 2 ? kNames[pValue] : nullptr;
}

TEST_F(KPropertyTest, CreationRenamesOnClashesOrReturnsTheExistingProperty) {
  KObject lObject;
  KProperty* lColor = lObject.CreateProperty("Color", eKTypeColorRGB, nullptr, false, false);
  ASSERT_NE(lColor, nullptr);
  // Clashing names get a space and a number counted from 0: the second "Color" becomes "Color 0"
  // and the third "Color 1".
  KProperty* lSecond = lObject.CreateProperty("Color", eKTypeColorRGB, nullptr, false, false);
  KProperty* lThird = lObject.CreateProperty("Color", eKTypeColorRGB, nullptr, false, false);
  ASSERT_NE(lSecond, nullptr);
  ASSERT_NE(lThird, nullptr);
  EXPECT_EQ(Names(lObject), (std::vector<std::string>{"Color", "Color 0", "Color 1"}));
  // The final true asks for the property that already has the name. The colour property comes back
  // although a double was requested, so a caller using this form cannot rely on the type code it
  // passed.
  EXPECT_EQ(lObject.CreateProperty("Color", eKTypeDouble, nullptr, false, false, nullptr, true),
            lColor);
  // Lookup by name is case-sensitive.
  EXPECT_EQ(lObject.FindPropertyByName("color"), nullptr);

  // What a created property carries.
  EXPECT_TRUE(lColor->IsCreatedByObject());
  EXPECT_EQ(lColor->GetOwnerObject(), &lObject);
  EXPECT_EQ(lColor->GetMin(), 0.0);
  EXPECT_EQ(lColor->GetMax(), 100.0);
  EXPECT_FALSE(lColor->IsDynamic());
  // The fourth argument makes the property animatable and the fifth makes it a user property;
  // "Color" above passed false for both.
  KProperty* lDynamic = lObject.CreateProperty("User", eKTypeInt, nullptr, true, true);
  ASSERT_NE(lDynamic, nullptr);
  EXPECT_TRUE(lDynamic->IsAnimatable());
  EXPECT_TRUE(lDynamic->IsUserProperty());

  // Quotes are removed before the name is stored.
  KProperty* lQuoted = lObject.CreateProperty("a\"b", eKTypeInt, nullptr, false, false);
  ASSERT_NE(lQuoted, nullptr);
  EXPECT_STREQ(lQuoted->GetName(), "ab");
}

TEST_F(KPropertyTest, CreationByTypeCode) {
  struct Case {
    // A plain integer rather than an enumerator, so that the table can also hold the bare code 19,
    // which yields no property.
    int32_t mCode;
    EKValueStorage mStorage;  // eStorageNone: no property
  };
  // Several codes share one storage: int and enum both use eStorageInt, bool and action both use
  // eStorageBool, and the two vector codes use eStorageVector. The storage alone therefore cannot
  // tell which code a property has.
  const Case kCases[] = {
      {eKTypeUnknown, eStorageNone},   {eKTypeInt, eStorageInt},
      {eKTypeBool, eStorageBool},      {eKTypeFloat, eStorageNone},
      {eKTypeDouble, eStorageDouble},  {eKTypeCharPtr, eStorageNone},
      {eKTypeEnum, eStorageInt},       {eKTypeTime, eStorageTime},
      {eKTypeString, eStorageString},  {eKTypeObject, eStorageObject},
      {eKTypeEvent, eStorageNone},     {eKTypeStringList, eStorageNone},
      {eKTypeVector4D, eStorageVector}, {eKTypeVector3D, eStorageVector},
      {eKTypeColorRGB, eStorageColorRGB}, {eKTypeColorRGBA, eStorageColorRGBA},
      {eKTypeAction, eStorageBool},    {eKTypeReference, eStorageProperty},
      {eKTypeMatrix4x4, eStorageMatrix}, {19, eStorageNone},
  };
  KObject lObject;
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mCode);
    // The name is the same on each pass; clashes are settled by renaming, so they do not affect
    // whether a property is made.
    KProperty* lProperty = lObject.CreateProperty("P", lCase.mCode, nullptr, false, false);
    if (lCase.mStorage == eStorageNone) {
      EXPECT_EQ(lProperty, nullptr);
      continue;
    }
    ASSERT_NE(lProperty, nullptr);
    EXPECT_EQ(lProperty->GetType(), lCase.mCode);
    EXPECT_EQ(lProperty->GetValueStorage(), lCase.mStorage);
  }
}

TEST_F(KPropertyTest, ObjectsMayForbidDynamicPropertiesButNotReferences) {
  KObject lObject, lOther;
  KProperty* lTarget = lOther.CreateProperty("Intensity", eKTypeDouble, nullptr, false, false);
  // From here on the fifth argument decides: true is refused for "User", false is accepted for
  // "Member", and the reference is made even with true.
  lObject.ModifyObjectFlags(kObjectNoDynamicProperties, true);
  EXPECT_EQ(lObject.CreateProperty("User", eKTypeInt, nullptr, false, true), nullptr);
  EXPECT_NE(lObject.CreateProperty("Member", eKTypeInt, nullptr, false, false), nullptr);
  KProperty* lReference =
      lObject.CreateProperty("Ref", eKTypeReference, nullptr, false, true, lTarget);
  ASSERT_NE(lReference, nullptr);
  EXPECT_EQ(lReference->GetReferencedProperty(), lTarget);
  // A property that is not a reference returns itself, so code can follow GetReferencedProperty
  // without first testing the type.
  EXPECT_EQ(lTarget->GetReferencedProperty(), lTarget);
  EXPECT_EQ(lTarget->GetReferenceCount(), 1);
  EXPECT_EQ(lTarget->GetReferenceAt(0), lReference);
  // An index past the last reference gives null, which can end a loop over the references.
  EXPECT_EQ(lTarget->GetReferenceAt(1), nullptr);
}

TEST_F(KPropertyTest, SetNameMakesNamesUniqueAsAsked) {
  KObject lObject;
  for (const char* lName : {"Offset", "Offset7", "Spaced"}) {
    lObject.CreateProperty(lName, eKTypeInt, nullptr, false, false);
  }
  KProperty* lProperty = lObject.CreateProperty("Free", eKTypeInt, nullptr, false, false);
  ASSERT_NE(lProperty, nullptr);
  struct Case {
    const char* mAsked;
    const char* mStored;
  };
  // The cases run in order on one property, each starting from the name the last one left. A clash
  // adds " 1", but a name ending in a number has that number raised, so "Offset7" gives "Offset8".
  // Outer spaces are trimmed before the comparison, and a blank name becomes "1". When "Free" is
  // asked for, the property is called "1", so the name is unused and kept.
  const Case kCases[] = {
      {"Offset", "Offset 1"}, {"Offset7", "Offset8"}, {"  Spaced  ", "Spaced 1"},
      {"   ", "1"},           {"Free", "Free"},       {"New\"Name\"", "NewName"},
  };
  for (const Case& lCase : kCases) {
    EXPECT_TRUE(lProperty->SetName(lCase.mAsked, true));
    EXPECT_STREQ(lProperty->GetName(), lCase.mStored) << lCase.mAsked;
  }
  // A second clash counts on.
  lObject.CreateProperty("Offset 1", eKTypeInt, nullptr, false, false);
  // Both "Offset" and "Offset 1" now belong to other properties, so the count moves on to 2.
  EXPECT_TRUE(lProperty->SetName("Offset", true));
  EXPECT_STREQ(lProperty->GetName(), "Offset 2");
  // Without the request the name is taken as given.
  EXPECT_TRUE(lProperty->SetName("Offset", false));
  // Two properties of the object now share this name; uniqueness holds only when the second
  // argument asks for it.
  EXPECT_STREQ(lProperty->GetName(), "Offset");
}

TEST_F(KPropertyTest, RenamingAnnouncesTheChange) {
  EventLog lLog;
  KObject lObject;
  KProperty* lProperty = lObject.CreateProperty("Old", eKTypeInt, nullptr, false, false);
  lLog.Name(lProperty, "prop");
  // Listening begins after the property is created, so the log holds nothing but the two events of
  // the rename.
  lLog.Listen(lObject);
  EXPECT_TRUE(lProperty->SetName("New", false));
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"obj 27 prop", "obj 28 prop"}));
}

TEST_F(KPropertyTest, TypedAccessConvertsAsTheTypeCodeSays) {
  KObject lObject;
  KProperty* lInt = lObject.CreateProperty("Int", eKTypeInt, nullptr, false, false);
  KProperty* lBool = lObject.CreateProperty("Bool", eKTypeBool, nullptr, false, false);
  KProperty* lDouble = lObject.CreateProperty("Double", eKTypeDouble, nullptr, false, false);
  KProperty* lTime = lObject.CreateProperty("Time", eKTypeTime, nullptr, false, false);

  // The fraction is cut off, not rounded: 2.9 is stored as 2.
  EXPECT_TRUE(lInt->SetDouble(2.9));
  EXPECT_EQ(lInt->GetInt(), 2);
  // Values beyond the int range are clamped to its end. The limit has to be applied before the
  // conversion, because casting an out-of-range double to int is undefined in C++.
  EXPECT_TRUE(lInt->SetDouble(-1e20));
  EXPECT_EQ(lInt->GetInt(), -2147483647 - 1);
  // A bool is normalised to 0 or 1 on writing, so 5 reads back as 1 and as "True".
  EXPECT_TRUE(lBool->SetInt(5));
  EXPECT_EQ(lBool->GetInt(), 1);
  EXPECT_EQ(lBool->GetValueAsString(), "True");
  EXPECT_EQ(lBool->GetDouble(), 1.0);
  EXPECT_TRUE(lDouble->SetDouble(2.5));
  EXPECT_EQ(lDouble->GetDouble(), 2.5);
  EXPECT_EQ(lDouble->GetInt(), 0);  // no int form
  // A write without a conversion reports false, while the matching read returns 0, which looks the
  // same as a real 0. Only the write tells the caller that the type does not fit.
  EXPECT_FALSE(lDouble->SetInt(3));
  EXPECT_FALSE(lTime->SetDouble(1.0));
  EXPECT_EQ(lTime->GetDouble(), 0.0);

  // A type code that does not match the storage is refused, not misread.
  lDouble->SetType(eKTypeInt);
  EXPECT_FALSE(lDouble->SetInt(4));
  EXPECT_EQ(lDouble->GetInt(), 0);
  lDouble->SetType(eKTypeDouble);
  // SetType changed the code and left the storage alone, and the refused write touched nothing, so
  // the old 2.5 is still there.
  EXPECT_EQ(lDouble->GetDouble(), 2.5);

  // A plain property has no value at all.
  KProperty lBare;
  lBare.SetType(eKTypeInt);
  EXPECT_FALSE(lBare.SetInt(1));
  EXPECT_EQ(lBare.GetValueAsString(), "?");
}

TEST_F(KPropertyTest, ValuesAsDoubles) {
  KObject lObject;
  KProperty* lVector = lObject.CreateProperty("V", eKTypeVector3D, nullptr, false, false);
  KProperty* lVector4 = lObject.CreateProperty("V4", eKTypeVector4D, nullptr, false, false);
  KProperty* lColor = lObject.CreateProperty("C", eKTypeColorRGB, nullptr, false, false);
  KProperty* lMatrix = lObject.CreateProperty("M", eKTypeMatrix4x4, nullptr, true, false);
  KProperty* lString = lObject.CreateProperty("S", eKTypeString, nullptr, false, false);

  const double lIn[4] = {1.0, 2.0, 3.0, 4.0};
  // Sixteen doubles hold the largest value read here, a 4x4 matrix; the smaller types use the
  // front of the same buffer.
  double lOut[16] = {};
  // The count is the room in the buffer, not the number of values to move. A three-component
  // vector accepts 4 but takes only 1, 2 and 3, and the 4.0 is dropped.
  EXPECT_TRUE(lVector->SetAsDouble(lIn, 4));
  EXPECT_TRUE(lVector->GetAsDouble(lOut, 4));
  EXPECT_EQ(std::vector<double>(lOut, lOut + 4), (std::vector<double>{1, 2, 3, 0}));
  KgeTVector lRead;
  ASSERT_TRUE(lVector->GetValue(&lRead));
  EXPECT_EQ(lRead.w, 0.0);  // reads move x, y, z only
  EXPECT_TRUE(lVector4->SetAsDouble(lIn, 4));
  ASSERT_TRUE(lVector4->GetAsDouble(lOut, 4));
  EXPECT_EQ(lOut[3], 4.0);
  EXPECT_FALSE(lVector4->GetAsDouble(lOut, 3));  // buffer too small
  ASSERT_TRUE(lColor->GetAsDouble(lOut, 3));
  EXPECT_TRUE(lMatrix->GetAsDouble(lOut, 16));  // animatable: the stored doubles
  EXPECT_EQ(lOut[0], 1.0);
  EXPECT_EQ(lOut[1], 0.0);
  EXPECT_FALSE(lMatrix->GetAsDouble(lOut, 4));
  // The buffer has room enough, so the refusal comes from the type: a string has no form as
  // doubles.
  EXPECT_FALSE(lString->GetAsDouble(lOut, 16));
}

TEST_F(KPropertyTest, CallbacksStandInForTheStoredValue) {
  EventLog lLog;
  Holder lHolder;
  KPropertyTemplate<double> lSize;
  // The template knows only KObject, so the casts turn pointers to Holder's members into its
  // callback types. Such a callback may be called only on an object that really is a Holder, which
  // is why lHolder is passed as the owner.
  lSize.Init(&lHolder, "Size",
             static_cast<KPropertyTemplate<double>::GetCallback>(&Holder::GetSize),
             static_cast<KPropertyTemplate<double>::SetCallback>(&Holder::SetSize));
  lHolder.AddProperty(&lSize);
  lLog.Name(&lSize, "size");
  lLog.Listen(lHolder);

  const double lNew = 3.0;
  EXPECT_TRUE(lSize.SetValue(&lNew));
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"val 20 size", "val 21 size"}));
  EXPECT_EQ(lHolder.mSets, 1);
  EXPECT_EQ(lSize.GetStoredValue(), 0.0);  // the set callback took the value
  EXPECT_EQ(lSize.GetDouble(), 3.0);       // read through the get callback...
  EXPECT_EQ(lSize.GetStoredValue(), 3.0);  // ... which stores it
  // The write and the two GetStoredValue calls made no get callback; only GetDouble did.
  EXPECT_EQ(lHolder.mGets, 1);

  // With a set callback alone, a read gives the old stored value.
  lSize.SetCallbacks(nullptr,
                     static_cast<KPropertyTemplate<double>::SetCallback>(&Holder::SetSize));
  lLog.mLines.clear();
  EXPECT_TRUE(lSize.SetDouble(4.0));
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"val 20 size", "val 21 size"}));
  EXPECT_EQ(lHolder.mSize, 4.0);
  // The 4 went to mSize alone. The stored value is still the 3 left by the earlier read through
  // the get callback, and with that callback gone nothing refreshes it.
  EXPECT_EQ(lSize.GetDouble(), 3.0);
  // Puts mSize back to 3, so that the check after writing 5 shows the write no longer reaches the
  // holder.
  lHolder.mSize = 3.0;

  // Without callbacks the write stores and a read returns the stored value.
  lSize.SetCallbacks(nullptr, nullptr);
  EXPECT_TRUE(lSize.SetDouble(5.0));
  EXPECT_EQ(lHolder.mSize, 3.0);
  EXPECT_EQ(lSize.GetDouble(), 5.0);
  // lSize is a local variable, so it is taken out of the holder's list before it goes out of
  // scope.
  lHolder.RemoveProperty(&lSize);

  // A vector's set callback receives w = 1; reads keep the stored w.
  KPropertyTemplate<KgeTVector> lOffset;
  // Init alone is enough for the callbacks to work; this property is never added to the holder's
  // list.
  lOffset.Init(&lHolder, "Offset",
               static_cast<KPropertyTemplate<KgeTVector>::GetCallback>(&Holder::GetOffset),
               static_cast<KPropertyTemplate<KgeTVector>::SetCallback>(&Holder::SetOffset));
  const KgeTVector lVector(1.0, 2.0, 3.0, 9.0);
  EXPECT_TRUE(lOffset.SetValue(&lVector));
  EXPECT_EQ(lHolder.mOffset.w, 1.0);
  KgeTVector lRead(0.0, 0.0, 0.0, 5.0);
  EXPECT_TRUE(lOffset.GetValue(&lRead));
  EXPECT_EQ(lRead.x, 1.0);
  EXPECT_EQ(lRead.w, 5.0);
  // Neither the 9 of the written vector nor the 5 of the read buffer ended up in the stored w.
  EXPECT_EQ(lOffset.GetStoredValue().w, 1.0);
}

TEST_F(KPropertyTest, LimitsAndTheSecondFlagWordAnnounceChanges) {
  EventLog lLog;
  KObject lObject;
  KProperty* lProperty = lObject.CreateProperty("P", eKTypeDouble, nullptr, false, false);
  lLog.Listen(lObject);
  // A new property already has the limits 0 and 100, so this call changes nothing yet still
  // returns true.
  EXPECT_TRUE(lProperty->SetMinMax(0.0, 100.0));  // unchanged: no event
  lProperty->SetMin(0.0);
  EXPECT_TRUE(lLog.mLines.empty());
  EXPECT_TRUE(lProperty->SetMinMax(0.0, 10.0));
  lProperty->SetMax(20.0);
  lProperty->ModifyKFlag(8, true);
  // One event each for SetMinMax, SetMax and ModifyKFlag.
  EXPECT_EQ(lLog.mLines.size(), 3u);
  // True although only 8 is set: the mask matches if any of its bits is present.
  EXPECT_TRUE(lProperty->GetKFlag(8 | 16));
  EXPECT_FALSE(lProperty->GetKFlag(16));
  EXPECT_EQ(lProperty->GetMax(), 20.0);

  lProperty->SetLabel("Shown");
  EXPECT_STREQ(lProperty->GetLabel(), "Shown");
  lProperty->SetLabel("");
  // An empty label reads back as null, not as "", so callers must be ready for a null pointer.
  EXPECT_EQ(lProperty->GetLabel(), nullptr);
}

TEST_F(KPropertyTest, EnumerationNames) {
  KObject lObject;
  KProperty* lDynamic = lObject.CreateProperty("Mode", eKTypeEnum, nullptr, false, true);
  // With false the call only looks; the list is made the first time true is passed.
  ASSERT_EQ(lDynamic->GetEnumList(false), nullptr);
  KStringList* lList = lDynamic->GetEnumList(true);
  ASSERT_NE(lList, nullptr);
  lList->Add("First");
  lList->Add("Second");
  lDynamic->SetEnumNameCallback(&NameOfValue);  // the own list wins
  // NameOfValue would have answered "On" for 1, so "Second" proves that the property's own list
  // was asked.
  EXPECT_STREQ(lDynamic->GetEnumValue(1), "Second");
  EXPECT_EQ(lDynamic->GetEnumValue(2), nullptr);
  EXPECT_TRUE(lDynamic->SetInt(1));
  EXPECT_EQ(lDynamic->GetValueAsString(), "Second");

  KProperty* lMember = lObject.CreateProperty("Switch", eKTypeEnum, nullptr, false, false);
  lMember->GetData().SetEnumList(&NameOfValue);
  // The flag follows the callback: setting a function turns it on, and setting null turns it off
  // and leaves the values without names.
  EXPECT_TRUE(lMember->GetData().mFlags & kPropertyEnumCallback);
  EXPECT_STREQ(lMember->GetEnumValue(1), "On");
  EXPECT_EQ(lMember->GetEnumValue(7), nullptr);
  // Nothing has been written to this property, so its value is 0 and its text is the name of 0.
  EXPECT_EQ(lMember->GetValueAsString(), "Off");
  lMember->GetData().SetEnumList(nullptr);
  EXPECT_FALSE(lMember->GetData().mFlags & kPropertyEnumCallback);
  EXPECT_EQ(lMember->GetEnumValue(1), nullptr);
}

TEST_F(KPropertyTest, CopyValueNeedsTheSameTypeCode) {
  KObject lObject;
  KProperty* lInt = lObject.CreateProperty("Int", eKTypeInt, nullptr, false, false);
  KProperty* lOtherInt = lObject.CreateProperty("Int2", eKTypeInt, nullptr, false, false);
  KProperty* lDouble = lObject.CreateProperty("Double", eKTypeDouble, nullptr, false, false);
  KProperty* lString = lObject.CreateProperty("S", eKTypeString, nullptr, false, false);
  KProperty* lOtherString = lObject.CreateProperty("S2", eKTypeString, nullptr, false, false);
  lInt->SetInt(4);
  lDouble->SetDouble(1.5);
  // An int could be converted to a double, but copying compares type codes and does not convert,
  // so lDouble keeps 1.5.
  lDouble->CopyValue(lInt);
  EXPECT_EQ(lDouble->GetDouble(), 1.5);
  lOtherInt->CopyValueFrom(lInt);
  EXPECT_EQ(lOtherInt->GetInt(), 4);
  lString->SetFromString("text");
  lOtherString->CopyValue(lString);
  EXPECT_EQ(lOtherString->GetValueAsString(), "text");
  // Copying from null or from the property itself must leave the text as it was.
  lOtherString->CopyValue(nullptr);
  lOtherString->CopyValue(lOtherString);
  EXPECT_EQ(lOtherString->GetValueAsString(), "text");
}

TEST_F(KPropertyTest, CloneIntoCopiesShapeAndLimitsNotTheValue) {
  KObject lSource, lTarget;
  KProperty* lIntensity = lSource.CreateProperty("Intensity", eKTypeDouble, nullptr, false, true);
  lIntensity->SetDouble(42.0);
  lIntensity->SetMinMax(-1.0, 1.0);
  // Takes the name in the target beforehand, so the clone has to be renamed to "Intensity 0".
  lTarget.CreateProperty("Intensity", eKTypeInt, nullptr, false, false);

  KProperty* lClone = lIntensity->CloneInto(&lTarget);
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "Intensity 0");
  EXPECT_EQ(lClone->GetType(), eKTypeDouble);
  EXPECT_TRUE(lClone->IsDynamic());
  // The source holds 42, but the clone starts at 0; only the type, flags and limits checked around
  // this line come across.
  EXPECT_EQ(lClone->GetDouble(), 0.0);
  EXPECT_EQ(lClone->GetMin(), -1.0);
  EXPECT_EQ(lClone->GetMax(), 1.0);
  EXPECT_EQ(lClone->GetOwnerObject(), &lTarget);

  EXPECT_EQ(lIntensity->CloneInto(nullptr), nullptr);
  // The same property was cloned a moment ago, so the null result below is due to the animatable
  // flag alone.
  lIntensity->GetData().ModifyFlag(kPropertyAnimatable, true);
  EXPECT_EQ(lIntensity->CloneInto(&lTarget), nullptr);

  // Four-component vectors and matrices have no clone form.
  for (int32_t lType : {eKTypeVector4D, eKTypeMatrix4x4}) {
    KProperty* lUncloned = lSource.CreateProperty("NoClone", lType, nullptr, false, false);
    ASSERT_NE(lUncloned, nullptr);
    EXPECT_EQ(lUncloned->CloneInto(&lTarget), nullptr) << lType;
    // Frees the name "NoClone" for the next type in the loop.
    lSource.RemoveProperty(lUncloned);
  }

  // A text property clones into a string property.
  KPropertyTemplate<const char*> lText;
  lText.Init(&lSource, "Text");
  lSource.AddProperty(&lText);
  KProperty* lTextClone = lText.CloneInto(&lTarget);
  ASSERT_NE(lTextClone, nullptr);
  EXPECT_EQ(lTextClone->GetType(), eKTypeString);
  lSource.RemoveProperty(&lText);
}

// An enumeration the template has no type code for, so its property reports eKTypeUnknown.
enum class TestMode : int32_t { eOff, eOn };

TEST_F(KPropertyTest, MemberPropertiesCarryTheTypeCodeOfTheirValue) {
  Holder lHolder;  // outlives the properties it owns
  KPropertyTemplate<bool> lBool;
  KPropertyTemplate<int32_t> lInt;
  KPropertyTemplate<double> lDouble;
  KPropertyTemplate<KTime> lTime;
  KPropertyTemplate<KString> lString;
  KPropertyTemplate<KObject*> lObject;
  KPropertyTemplate<KProperty*> lReference;
  KPropertyTemplate<KgeTVector> lVector;
  KPropertyTemplate<KgeRGBVector> lColor;
  KPropertyTemplate<KgeRGBAVector> lColorAlpha;
  KPropertyTemplate<KgeMatrix> lMatrix;
  KPropertyTemplate<const char*> lText;
  KPropertyTemplate<TestMode> lMode;
  const std::pair<KProperty*, int32_t> kCases[] = {
      {&lBool, eKTypeBool},         {&lInt, eKTypeInt},           {&lDouble, eKTypeDouble},
      {&lTime, eKTypeTime},         {&lString, eKTypeString},     {&lObject, eKTypeObject},
      {&lReference, eKTypeReference}, {&lVector, eKTypeVector3D}, {&lColor, eKTypeColorRGB},
      {&lColorAlpha, eKTypeColorRGBA}, {&lMatrix, eKTypeMatrix4x4}, {&lText, eKTypeCharPtr},
      {&lMode, eKTypeUnknown},  // its object sets 6 and a name callback
  };
  // The codes are read before any Init, so they come from the template's value type alone.
  for (const auto& lCase : kCases) EXPECT_EQ(lCase.first->GetType(), lCase.second);

  // So member properties answer the typed operations without further set-up.
  lDouble.Init(&lHolder, "Size");
  EXPECT_TRUE(lDouble.SetDouble(2.5));
  EXPECT_EQ(lDouble.GetDouble(), 2.5);
  EXPECT_EQ(lDouble.GetDataType(), FindDataTypeByName("Number"));
  double lXyz[3] = {1.0, 2.0, 3.0};
  // lVector has no owner at this point; the typed operations work on the stored value without one.
  EXPECT_TRUE(lVector.SetAsDouble(lXyz, 3));
  EXPECT_EQ(lVector.GetValueAsString(), "{1.000000,2.000000,3.000000}");
  EXPECT_TRUE(lBool.SetInt(5));
  EXPECT_EQ(lBool.GetValueAsString(), "True");
}

TEST_F(KPropertyTest, TypeNamesAndDefaultDataTypes) {
  EXPECT_EQ(GetKTypeFromName("Matrix4x4"), eKTypeMatrix4x4);
  EXPECT_EQ(GetKTypeFromName("KString"), eKTypeString);
  // Type names are case-sensitive, and both an unknown name and null give 0 instead of failing.
  EXPECT_EQ(GetKTypeFromName("kstring"), 0);
  EXPECT_EQ(GetKTypeFromName(nullptr), 0);
  EXPECT_STREQ(GetKTypeName(eKTypeColorRGBA), "ColorRGBA");
  EXPECT_STREQ(GetKTypeName(42), "unknown");

  KObject lObject;
  KProperty* lColor = lObject.CreateProperty("C", eKTypeColorRGB, nullptr, false, false);
  EXPECT_EQ(lColor->GetDataType(), FindDataTypeByName("Color"));
  KProperty* lMatrix = lObject.CreateProperty("M", eKTypeMatrix4x4, nullptr, false, false);
  EXPECT_EQ(lMatrix->GetDataType(), FindDataTypeByName("Matrix"));
  KProperty* lInt = lObject.CreateProperty("I", eKTypeInt, nullptr, false, false);
  // Not every type has a default data type: an int property made without one returns null here.
  EXPECT_EQ(lInt->GetDataType(), nullptr);
  KDataType* lRoll = FindDataTypeByName("Roll");
  KProperty* lTyped = lObject.CreateProperty("R", eKTypeDouble, lRoll, false, false);
  // A data type passed to CreateProperty is kept as given.
  EXPECT_EQ(lTyped->GetDataType(), lRoll);
}

TEST_F(KPropertyTest, FindPropertyFromWrapsAround) {
  KObject lObject;
  // Renaming makes these "A", "A 0" and "A 1" at places 0 to 2, which leaves "B" at place 3.
  for (int i = 0; i < 3; ++i) lObject.CreateProperty("A", eKTypeInt, nullptr, false, false);
  lObject.CreateProperty("B", eKTypeInt, nullptr, false, false);
  // Starts at a place that does not exist, so an index the search failed to write would be
  // noticed.
  int lIndex = 99;
  EXPECT_EQ(lObject.FindPropertyFrom("B", 0, &lIndex), lObject.GetPropertyAt(3));
  EXPECT_EQ(lIndex, 3);
  // Starting at 2, the search passes "A 1" and "B", then wraps round to find "A" at 0.
  EXPECT_EQ(lObject.FindPropertyFrom("A", 2, &lIndex), lObject.GetPropertyAt(0));
  EXPECT_EQ(lIndex, 0);
  // The starting place itself is searched first, so "A 1" is found at 2 without wrapping.
  EXPECT_EQ(lObject.FindPropertyFrom("A 1", 2, &lIndex), lObject.GetPropertyAt(2));
  EXPECT_EQ(lObject.FindPropertyFrom("Z", 1, &lIndex), nullptr);
  // A miss overwrites the index with -1, so the 2 from the previous search is not left behind.
  EXPECT_EQ(lIndex, -1);
}

}  // namespace
