/*
 * Checks property handles against real objects: lookup on the owner, typed reads and writes,
 * flags, limits, enum names, creation, connections and destruction. A property made on an object
 * is bound to a core KProperty, so several tests write through one side and read through the
 * other; stream properties are the exception and stay unbound. A property made on the manager
 * alone has neither owner nor core property until AddProperty gives it both. Comparing handles
 * with == asks whether they mean the same property, not whether names or values match. The last
 * tests cover value conversion and legacy type numbers.
 */
#include "core/model/kfbxproperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/model/kfbxobject.h"
#include "core/model/kfbxstreamvalue.h"
#include "core/engine/kproperty.h"
#include "core/base/kstringlist.h"
#include "core/model/kzevudemanager.h"
#include "kfbx_test_util.h"

using namespace zevude_2006_11_1;
using zevude_2006_11_1::test::ManagerTest;

namespace {

class KFbxPropertyTest : public ManagerTest {};

// A failed lookup, by null name, wrong case, wrong type or index past the end, answers with an
// invalid handle, so callers test IsValid() and not a null pointer.
TEST_F(KFbxPropertyTest, FoundByNameExactlyOrIgnoringCase) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lA(lObject, "Intensity", DTNumber, "");
  KFbxProperty lB(lObject, "Color", DTColor, "The colour");
  EXPECT_EQ(lObject->GetPropertyCount(), 2);
  EXPECT_EQ(lObject->FindProperty("Intensity"), lA);
  EXPECT_FALSE(lObject->FindProperty("intensity").IsValid());
  EXPECT_EQ(lObject->FindProperty("intensity", false), lA);
  EXPECT_FALSE(lObject->FindProperty(nullptr).IsValid());
  EXPECT_EQ(lObject->FindPropertyOfType("Color", DTColor), lB);
  EXPECT_FALSE(lObject->FindPropertyOfType("Color", DTVector).IsValid());
  EXPECT_EQ(lObject->GetProperty(1), lB);
  EXPECT_FALSE(lObject->GetProperty(2).IsValid());
  EXPECT_EQ(lA.GetFbxObject(), lObject);
  EXPECT_EQ(lA.GetZevUdeManager(), mManager);
  EXPECT_STREQ(lB.GetLabel().Buffer(), "The colour");
  // An empty label reads as the name.
  EXPECT_STREQ(lA.GetLabel().Buffer(), "Intensity");
}

TEST_F(KFbxPropertyTest, FindPropertyFromWrapsAroundFromTheStart) {
  KFbxObject* lObject = MakeObject("object");
  const char* const kNames[] = {"p0", "dup", "p2", "p3", "dup"};
  // Each handle is a temporary that is gone after its statement; the property itself stays with
  // the object, which is why GetProperty can reach it later. The repeated name "dup" is accepted,
  // at indexes 1 and 4.
  for (const char* lName : kNames) KFbxProperty(lObject, lName, DTInteger, "");
  int lIndex = 99;
  // From 3 the visit order is 3, 4, 0, 1, 2: the second "dup" comes first.
  EXPECT_EQ(lObject->FindPropertyFrom("dup", 3, 5, &lIndex), lObject->GetProperty(4));
  EXPECT_EQ(lIndex, 4);
  EXPECT_EQ(lObject->FindPropertyFrom("dup", 0, 5, &lIndex), lObject->GetProperty(1));
  EXPECT_EQ(lIndex, 1);
  EXPECT_EQ(lObject->FindPropertyFrom("p0", 3, 5, &lIndex), lObject->GetProperty(0));
  // A start equal to the count is not wrapped to 0, where "p0" lies: the search fails and reports
  // -1.
  EXPECT_FALSE(lObject->FindPropertyFrom("p0", 5, 5, &lIndex).IsValid());
  EXPECT_EQ(lIndex, -1);
  EXPECT_FALSE(lObject->FindPropertyFrom(nullptr, 0, 5).IsValid());
  EXPECT_FALSE(lObject->FindPropertyFrom("none", 2, 5).IsValid());
  // Without a count: over all the properties.
  EXPECT_EQ(lObject->FindPropertyFrom("dup", 2, &lIndex), lObject->GetProperty(4));
  EXPECT_EQ(lIndex, 4);
  EXPECT_EQ(lObject->FindPropertyFrom("p2", 4, &lIndex), lObject->GetProperty(2));
  EXPECT_EQ(lIndex, 2);
  EXPECT_FALSE(lObject->FindPropertyFrom("none", 0, &lIndex).IsValid());
  EXPECT_EQ(lIndex, -1);
  EXPECT_EQ(lObject->FindPropertyFrom("p0", 1, nullptr), lObject->GetProperty(0));
}

// Typed access: exactly the property's value type (int32 and enum
// interchangeable); a refused read leaves the buffer alone.
TEST_F(KFbxPropertyTest, TypedAccessNeverConverts) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lNumber(lObject, "Number", DTNumber, "");
  KFbxProperty lEnum(lObject, "Enum", DTEnum, "");
  KFbxProperty lBool(lObject, "Bool", DTBool, "");

  double lDouble = 2.5;
  EXPECT_TRUE(lNumber.Set(&lDouble, eFbxDouble));
  float lFloat = 7.0f;
  // A double property refuses a float buffer even though the number would fit, and 7.0 stays in it
  // to prove that nothing was written.
  EXPECT_FALSE(lNumber.Get(&lFloat, eFbxFloat));
  EXPECT_EQ(lFloat, 7.0f);
  EXPECT_FALSE(lNumber.Set(&lFloat, eFbxFloat));
  int lInt = 4;
  EXPECT_FALSE(lNumber.Set(&lInt, eFbxInt));
  EXPECT_EQ(lNumber.GetDouble(), 2.5);

  // No names were added to this enum, yet 4 is accepted, so Set does not check a value against the
  // list of names.
  EXPECT_TRUE(lEnum.Set(&lInt, eFbxInt));
  int lRead = 0;
  EXPECT_TRUE(lEnum.Get(&lRead, eFbxInt));
  EXPECT_EQ(lRead, 4);
  EXPECT_TRUE(lEnum.Get(&lRead, eFbxEnum));

  bool lTrue = true;
  EXPECT_TRUE(lBool.Set(&lTrue, eFbxBool));
  EXPECT_FALSE(lBool.Get(&lDouble, eFbxDouble));
  EXPECT_EQ(lDouble, 2.5);
  // The typed getters start from zero and stay there on failure.
  EXPECT_EQ(lBool.GetDouble(), 0.0);
  // The property holds true, so a converting getter would have returned 1.0 above and not 0.0. The
  // string, vector and time getters fall back to their empty or zero value in the same way.
  EXPECT_TRUE(lBool.GetString().IsEmpty());
  EXPECT_EQ(lBool.GetDouble3(), fbxDouble3());
  EXPECT_EQ(lNumber.GetTime().Get(), 0);
}

// Each value type round trips through the bound core property, which holds
// the value.
TEST_F(KFbxPropertyTest, ValuesLiveInTheBoundCoreProperty) {
  KFbxObject* lObject = MakeObject("object");
  // The typed wrapper is built from an untyped handle to the same property. It takes and returns
  // plain values, where KFbxProperty itself needs a pointer and a type code.
  KFbxTypedProperty<double> lNumber = KFbxProperty(lObject, "Number", DTNumber, "");
  KFbxTypedProperty<int> lInteger = KFbxProperty(lObject, "Integer", DTInteger, "");
  KFbxTypedProperty<bool> lBool = KFbxProperty(lObject, "Bool", DTBool, "");
  KFbxTypedProperty<fbxDouble3> lVector = KFbxProperty(lObject, "Vector", DTLclTranslation, "");
  KFbxTypedProperty<KString> lString = KFbxProperty(lObject, "String", DTString, "");
  KFbxProperty lColorAlpha(lObject, "ColorAndAlpha", DTColorAndAlpha, "");
  KFbxProperty lMatrix(lObject, "Matrix", DTMatrix, "");
  KFbxProperty lTime(lObject, "Time", DTTime, "");
  KFbxProperty lFloat(lObject, "Float", DTFloat, "");

  EXPECT_TRUE(lNumber.Set(1.25));
  EXPECT_TRUE(lInteger.Set(-7));
  EXPECT_TRUE(lBool.Set(true));
  EXPECT_TRUE(lVector.Set(fbxDouble3(1.0, 2.0, 3.0)));
  EXPECT_TRUE(lString.Set(KString("text")));
  const fbxDouble4 lColour(0.1, 0.2, 0.3, 0.4);
  EXPECT_TRUE(lColorAlpha.Set(&lColour, eFbxDouble4));
  fbxDouble44 lMatrixValue;
  // Row is i / 4 and column i % 4, so i = 6 puts 6.5 at [1][2]. All 16 cells differ, which would
  // expose swapped or missing cells in the round trip.
  for (int i = 0; i < 16; ++i) lMatrixValue[i / 4][i % 4] = i + 0.5;
  EXPECT_TRUE(lMatrix.Set(&lMatrixValue, eFbxDouble44));
  const KTime lTicks(123456789);
  EXPECT_TRUE(lTime.Set(&lTicks, eFbxTime));
  const float lFloatValue = 0.75f;
  EXPECT_TRUE(lFloat.Set(&lFloatValue, eFbxFloat));

  // Every one is bound, and the core property carries the value.
  for (int i = 0; i < lObject->GetPropertyCount(); ++i) {
    EXPECT_NE(lObject->GetProperty(i).GetKProperty(), nullptr) << i;
  }
  EXPECT_EQ(lNumber.GetKProperty()->GetDouble(), 1.25);
  EXPECT_EQ(lInteger.GetKProperty()->GetInt(), -7);
  EXPECT_EQ(lBool.GetKProperty()->GetInt(), 1);
  EXPECT_STREQ(lString.GetKProperty()->GetValueAsString().Buffer(), "text");

  // Changing the core property shows through the public one.
  lNumber.GetKProperty()->SetDouble(9.5);
  EXPECT_EQ(lNumber.Get(), 9.5);
  EXPECT_EQ(lInteger.Get(), -7);
  EXPECT_TRUE(lBool.Get());
  EXPECT_EQ(lVector.Get(), fbxDouble3(1.0, 2.0, 3.0));
  EXPECT_STREQ(lString.Get().Buffer(), "text");
  EXPECT_EQ(lColorAlpha.GetDouble4(), lColour);
  EXPECT_EQ(lMatrix.GetDouble44(), lMatrixValue);
  EXPECT_EQ(lTime.GetTime().Get(), 123456789);
  float lFloatRead = 0.0f;
  EXPECT_TRUE(lFloat.Get(&lFloatRead, eFbxFloat));
  EXPECT_EQ(lFloatRead, 0.75f);
}

// An unowned property has no core property to hold its value, so the value is kept on the public
// side and must be handed over when AddProperty binds it.
TEST_F(KFbxPropertyTest, ValueSetBeforeJoiningAnObjectIsKept) {
  KFbxProperty lFree(mManager, "Free", DTNumber, "");
  EXPECT_EQ(lFree.GetFbxObject(), nullptr);
  EXPECT_EQ(lFree.GetKProperty(), nullptr);
  const double lValue = 3.5;
  EXPECT_TRUE(lFree.Set(&lValue, eFbxDouble));
  EXPECT_EQ(lFree.GetDouble(), 3.5);

  KFbxObject* lObject = MakeObject("object");
  lObject->AddProperty(lFree);
  ASSERT_NE(lFree.GetKProperty(), nullptr);
  EXPECT_EQ(lFree.GetKProperty()->GetDouble(), 3.5);
  EXPECT_EQ(lFree.GetDouble(), 3.5);
  // Never set: the core property's default.
  KFbxProperty lUnset(mManager, "Unset", DTNumber, "");
  lObject->AddProperty(lUnset);
  EXPECT_EQ(lUnset.GetDouble(), 0.0);
}

// Public flags reach the core property in two places: the mFlags word of its data and a second set
// read with GetKFlag. Which of the two is touched depends on the flag and on whether the property
// was already bound.
TEST_F(KFbxPropertyTest, FlagsAreMirroredIntoTheCoreProperty) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lBound(lObject, "Bound", DTNumber, "");
  KProperty* lCore = lBound.GetKProperty();
  ASSERT_NE(lCore, nullptr);

  // Set on a bound property: bit 1 gives data flag 2 only.
  lBound.ModifyFlag(eFbxPropertyAnimatable, true);
  EXPECT_TRUE(lBound.GetFlag(eFbxPropertyAnimatable));
  EXPECT_TRUE(lCore->GetData().mFlags & kPropertyAnimatable);
  EXPECT_FALSE(lCore->GetKFlag(8));
  lBound.ModifyFlag(eFbxPropertyUser | eFbxPropertyFlag4, true);
  EXPECT_TRUE(lCore->GetData().mFlags & kPropertyDynamic);
  EXPECT_TRUE(lCore->GetData().mFlags & kPropertyPublicFlag4);
  lBound.ModifyFlag(eFbxPropertyAnimated, true);
  EXPECT_TRUE(lCore->GetKFlag(8));
  lBound.ModifyFlag(eFbxPropertyAnimatable | eFbxPropertyAnimated, false);
  EXPECT_FALSE(lCore->GetData().mFlags & kPropertyAnimatable);
  EXPECT_FALSE(lCore->GetKFlag(8));
  // GetFlag is true when at least one bit of the mask is set: eFbxPropertyAnimatable was just
  // cleared, but eFbxPropertyUser is still on.
  EXPECT_TRUE(lBound.GetFlag(eFbxPropertyUser | eFbxPropertyAnimatable));

  // Set before binding: binding mirrors bit 1 as data flag 2 and the
  // second-word flag 8.
  KFbxProperty lLater(mManager, "Later", DTNumber, "");
  lLater.ModifyFlag(eFbxPropertyAnimatable, true);
  lObject->AddProperty(lLater);
  ASSERT_NE(lLater.GetKProperty(), nullptr);
  EXPECT_TRUE(lLater.GetKProperty()->GetData().mFlags & kPropertyAnimatable);
  // Unlike ModifyFlag on a bound property, binding sets flag 8 from eFbxPropertyAnimatable alone;
  // eFbxPropertyAnimated was not given.
  EXPECT_TRUE(lLater.GetKProperty()->GetKFlag(8));
}

TEST_F(KFbxPropertyTest, LimitsAreStoredAndPushed) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lProperty(lObject, "Limited", DTNumber, "");
  EXPECT_EQ(lProperty.GetMinLimit(), -HUGE_VAL);
  EXPECT_EQ(lProperty.GetMaxLimit(), HUGE_VAL);
  lProperty.SetMinLimit(-2.0);
  lProperty.SetMaxLimit(5.0);
  EXPECT_EQ(lProperty.GetMinLimit(), -2.0);
  EXPECT_EQ(lProperty.GetKProperty()->GetMin(), -2.0);
  EXPECT_EQ(lProperty.GetKProperty()->GetMax(), 5.0);
}

// AddEnumValue returns the index of the new name, counted from 0, or -1 when the property is not
// an enum.
TEST_F(KFbxPropertyTest, EnumNamesOnlyForEnumProperties) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lEnum(lObject, "Mode", DTEnum, "");
  KFbxProperty lInt(lObject, "Count", DTInteger, "");
  EXPECT_EQ(lEnum.GetEnumCount(), 0);
  EXPECT_EQ(lEnum.AddEnumValue("Off"), 0);
  EXPECT_EQ(lEnum.AddEnumValue("On"), 1);
  EXPECT_EQ(lEnum.GetEnumCount(), 2);
  EXPECT_STREQ(lEnum.GetEnumValue(1), "On");
  EXPECT_EQ(lEnum.GetEnumValue(2), nullptr);
  EXPECT_EQ(lEnum.GetEnumValue(-1), nullptr);
  // The bound core property has the names too.
  ASSERT_NE(lEnum.GetKProperty(), nullptr);
  EXPECT_STREQ(lEnum.GetKProperty()->GetEnumValue(1), "On");

  EXPECT_EQ(lInt.GetEnumValue(0), nullptr);
  EXPECT_EQ(lInt.AddEnumValue("x"), -1);
  EXPECT_EQ(lInt.GetEnumCount(), 0);
}

TEST_F(KFbxPropertyTest, CopyAndCompareNeedTheSameDataType) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lNumber(lObject, "A", DTNumber, "");
  KFbxProperty lOther(lObject, "B", DTNumber, "");
  KFbxProperty lReal(lObject, "C", DTReal, "");
  const double lValue = 4.0;
  lNumber.Set(&lValue, eFbxDouble);
  EXPECT_FALSE(lNumber.IsEqual(lOther));
  EXPECT_TRUE(lOther.CopyValue(lNumber));
  EXPECT_TRUE(lNumber.IsEqual(lOther));
  EXPECT_EQ(lOther.GetDouble(), 4.0);
  // Both hold doubles, but the data types differ.
  EXPECT_FALSE(lReal.CopyValue(lNumber));
  EXPECT_EQ(lReal.GetDouble(), 0.0);

  KFbxProperty lText(lObject, "T1", DTString, "");
  KFbxProperty lText2(lObject, "T2", DTString, "");
  const KString lWords("words");
  lText.Set(&lWords, eFbxString);
  EXPECT_TRUE(lText2.CopyValue(lText));
  EXPECT_TRUE(lText.IsEqual(lText2));
  // Different value types: the other's read fails.
  EXPECT_FALSE(lText.IsEqual(lNumber));
}

TEST_F(KFbxPropertyTest, CreateShareesAndReusesByName) {
  KFbxObject* lObject = MakeObject("object");
  KFbxTypedProperty<double> lMember;
  lMember.Create(lObject, "Weight", DTNumber, "");
  ASSERT_TRUE(lMember.IsValid());
  // This mark separates properties made by Create from those made by CreateOrReuse, which lack it
  // below.
  EXPECT_TRUE(lMember.GetFlag(eFbxPropertyCreatedByCreate));
  EXPECT_EQ(lObject->GetPropertyCount(), 1);
  // A second Create finds it, whatever the data type asked.
  KFbxProperty lAgain;
  // DTBool is ignored because "Weight" exists as a number, so a caller that depends on the type
  // must check it after Create.
  lAgain.Create(lObject, "Weight", DTBool, "");
  EXPECT_EQ(lAgain, lMember);
  KFbxProperty lNull;
  lNull.Create(nullptr, "x", DTNumber, "");
  EXPECT_FALSE(lNull.IsValid());

  EXPECT_EQ(KFbxProperty::CreateOrReuse(lObject, "Weight", DTNumber, "", false), lMember);
  // The last argument forces a new property even when the name is taken: the object then holds two
  // called "Weight", and the count goes from 1 to 2.
  KFbxProperty lNew = KFbxProperty::CreateOrReuse(lObject, "Weight", DTNumber, "", true);
  EXPECT_TRUE(lNew.IsValid());
  EXPECT_NE(lNew, lMember);
  EXPECT_FALSE(lNew.GetFlag(eFbxPropertyCreatedByCreate));
  EXPECT_EQ(lObject->GetPropertyCount(), 2);
  EXPECT_FALSE(KFbxProperty::CreateOrReuse(nullptr, "x", DTNumber, "", false).IsValid());
}

// Calls on a handle without a property must return a fixed failure value and not crash: false, -1,
// 0, an empty text or a null pointer, depending on the return type.
TEST_F(KFbxPropertyTest, InvalidHandlesAnswerFailureValues) {
  KFbxProperty lInvalid;
  double lValue = 1.0;
  EXPECT_FALSE(lInvalid.IsValid());
  EXPECT_FALSE(lInvalid.Set(&lValue, eFbxDouble));
  EXPECT_FALSE(lInvalid.Get(&lValue, eFbxDouble));
  EXPECT_EQ(lValue, 1.0);
  EXPECT_STREQ(lInvalid.GetName(), "");
  EXPECT_TRUE(lInvalid.GetLabel().IsEmpty());
  EXPECT_TRUE(lInvalid.GetPropertyDataType().IsNull());
  EXPECT_EQ(lInvalid.GetZevUdeManager(), nullptr);
  EXPECT_EQ(lInvalid.GetFbxObject(), nullptr);
  EXPECT_EQ(lInvalid.GetKPlug(0), nullptr);
  EXPECT_EQ(lInvalid.AddEnumValue("a"), -1);
  EXPECT_EQ(lInvalid.GetEnumValue(0), nullptr);
  EXPECT_FALSE(lInvalid.GetFlag(0xFFFFFFFF));
  lInvalid.ModifyFlag(1, true);
  lInvalid.SetMinLimit(1.0);
  lInvalid.SetUserTag(3);
  EXPECT_EQ(lInvalid.GetUserTag(), 0);
  // An invalid handle is not even equal to itself by value, so IsEqual cannot be used to detect
  // two invalid handles.
  EXPECT_FALSE(lInvalid.IsEqual(lInvalid));
  EXPECT_FALSE(lInvalid.CopyValue(lInvalid));
  EXPECT_FALSE(lInvalid.ConnectToKObject());
  EXPECT_FALSE(lInvalid.DisconnectFromKObject());
  EXPECT_FALSE(lInvalid.ConnectNotify({eFbxConnectRequestDst, nullptr, nullptr}));
  lInvalid.Destroy();
  KFbxObject* lObject = MakeObject("object");
  lObject->AddProperty(lInvalid);
  EXPECT_EQ(lObject->GetPropertyCount(), 0);
}

// A connection request on a property is answered by its owner. With no owner there is no one to
// accept it, so it is refused and leaves no connection behind.
TEST_F(KFbxPropertyTest, PropertyWithoutOwnerVetoesConnections) {
  KFbxProperty lFree(mManager, "Free", DTNumber, "");
  KFbxObject* lObject = MakeObject("object");
  EXPECT_FALSE(lFree.ConnectSrcObject(lObject));
  EXPECT_FALSE(lFree.IsConnectedSrcObject(lObject));
  // Once owned, the owner answers (and accepts).
  lObject->AddProperty(lFree);
  KFbxObject* lSource = MakeObject("source");
  EXPECT_TRUE(lFree.ConnectSrcObject(lSource));
  EXPECT_TRUE(lFree.IsConnectedSrcObject(lSource));
  EXPECT_EQ(lFree.GetSrcObject(KFbxClassId(), 0), lSource);
}

TEST_F(KFbxPropertyTest, DestroyRemovesAndUnbinds) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lProperty(lObject, "Gone", DTNumber, "");
  KFbxProperty lKept(lObject, "Kept", DTNumber, "");
  KFbxObject_internal* lBody = lObject->GetKObject();
  ASSERT_EQ(lBody->GetPropertyCount(), 2);
  // Destroy takes the property off both lists and clears this handle. Later properties move up, so
  // lKept goes from index 1 to 0 and stored indexes become stale.
  lProperty.Destroy();
  EXPECT_FALSE(lProperty.IsValid());
  EXPECT_EQ(lObject->GetPropertyCount(), 1);
  EXPECT_EQ(lObject->GetProperty(0), lKept);
  EXPECT_EQ(lBody->GetPropertyCount(), 1);
  EXPECT_EQ(lBody->FindPropertyByName("Gone"), nullptr);
  // A property that was never owned is freed as well (nothing leaks).
  KFbxProperty lFree(mManager, "Free", DTString, "");
  lFree.Destroy();
  EXPECT_FALSE(lFree.IsValid());
}

TEST_F(KFbxPropertyTest, HandlesMadeFromCoreProperties) {
  KFbxObject* lObject = MakeObject("object");
  KFbxObject_internal* lBody = lObject->GetKObject();
  // Core properties made directly on the internal object get no public handle at once. The two
  // closing bools show up later as flags: true, false on "Plain" gives eFbxPropertyAnimatable, and
  // false, true on "Flag" gives eFbxPropertyUser.
  KProperty* lDouble = lBody->CreateProperty("Plain", eKTypeDouble, nullptr, true, false);
  lBody->CreateProperty("Flag", eKTypeBool, nullptr, false, true);
  KProperty* lEnum = lBody->CreateProperty("Mode", eKTypeEnum, nullptr, false, false);
  lEnum->GetEnumList(true)->Add("A");
  lEnum->GetEnumList(true)->Add("B");
  lDouble->SetDouble(6.5);
  KFbxProperty lBound(lObject, "Public", DTNumber, "");

  // Three core properties lack a handle and one has it, so the rebuild ends with four. lBound
  // keeps index 0 because its handle existed already, although its core property was created last.
  lObject->RebuildPropertyHandles();
  ASSERT_EQ(lObject->GetPropertyCount(), 4);
  EXPECT_EQ(lObject->GetProperty(0), lBound);
  KFbxProperty lBare = lObject->FindProperty("Plain");
  ASSERT_TRUE(lBare.IsValid());
  EXPECT_TRUE(lBare.IsBoundTo(lDouble));
  // The data type is derived from the core type: eKTypeDouble becomes DTNumber, eKTypeBool DTBool
  // and eKTypeEnum DTEnum.
  EXPECT_EQ(lBare.GetPropertyDataType(), DTNumber);
  EXPECT_EQ(lBare.GetDouble(), 6.5);
  EXPECT_TRUE(lBare.GetFlag(eFbxPropertyAnimatable));
  EXPECT_EQ(lObject->FindProperty("Flag").GetPropertyDataType(), DTBool);
  EXPECT_TRUE(lObject->FindProperty("Flag").GetFlag(eFbxPropertyUser));
  KFbxProperty lMode = lObject->FindProperty("Mode");
  EXPECT_EQ(lMode.GetPropertyDataType(), DTEnum);
  EXPECT_EQ(lMode.GetEnumCount(), 2);
  EXPECT_STREQ(lMode.GetEnumValue(1), "B");
  EXPECT_EQ(lObject->FindPropertyHandleOf(lEnum)->GetBody(), lMode.GetBody());
  EXPECT_EQ(lObject->FindPropertyHandleOf(nullptr), nullptr);
  // A second rebuild adds nothing.
  lObject->RebuildPropertyHandles();
  EXPECT_EQ(lObject->GetPropertyCount(), 4);
  EXPECT_EQ(KFbxProperty::CreateFromKProperty(mManager, nullptr), nullptr);
}

TEST_F(KFbxPropertyTest, StreamValuesAreCopiedNotMirrored) {
  KFbxObject* lObject = MakeObject("object");
  KFbxProperty lStream(lObject, "Stream", DTStream, "");
  // Even on an object a stream property has no core property, so its value is held by the public
  // property itself.
  EXPECT_EQ(lStream.GetKProperty(), nullptr);
  KFbxStreamValue lValue;
  ASSERT_TRUE(lValue.SetBytes("abc", 3));
  EXPECT_TRUE(lStream.Set(&lValue, eFbxStream));
  KFbxStreamValue lRead;
  EXPECT_TRUE(lStream.Get(&lRead, eFbxStream));
  ASSERT_EQ(lRead.GetLength(), 3);
  EXPECT_EQ(std::memcmp(lRead.GetBuffer(), "abc", 3), 0);
  // Equal bytes at different addresses: the value read back is a copy and does not share a buffer
  // with the one that was set.
  EXPECT_NE(lRead.GetBuffer(), lValue.GetBuffer());
  // An empty source empties the destination.
  KFbxStreamValue lEmpty;
  lRead = lEmpty;
  EXPECT_EQ(lRead.GetRecord(), nullptr);
}

// Arguments come as destination, its type code, source, its type code. int32 and enum agree with
// each other; float and double do not, although both are numbers.
TEST(KFbxPropertyValues, ConvertOnlyBetweenAgreeingTypes) {
  int lInt = 5;
  int lOut = 0;
  EXPECT_TRUE(ConvertPropertyValue(&lOut, eFbxEnum, &lInt, eFbxInt));
  EXPECT_EQ(lOut, 5);
  double lDouble = 1.0;
  float lFloat = 2.0f;
  EXPECT_FALSE(ConvertPropertyValue(&lDouble, eFbxDouble, &lFloat, eFbxFloat));
  EXPECT_FALSE(ConvertPropertyValue(&lOut, eFbxInt, &lDouble, eFbxDouble));
  char lByte = 1;
  char lOther = 0;
  // Equal codes are not enough: references and undefined values are refused too, and lOther
  // staying 0 proves that no byte was copied.
  EXPECT_FALSE(ConvertPropertyValue(&lOther, eFbxReference, &lByte, eFbxReference));
  EXPECT_FALSE(ConvertPropertyValue(&lOther, eFbxUndefined, &lByte, eFbxUndefined));
  EXPECT_FALSE(ConvertPropertyValue(nullptr, eFbxInt, &lInt, eFbxInt));
  EXPECT_EQ(lDouble, 1.0);
  EXPECT_EQ(lOther, 0);
}

TEST(KFbxPropertyValues, LegacyPropertyTypeNames) {
  const char* const kNames[] = {"Unidentified", "Bool", "Real", "Color", "Integer", "Vector", "Enum"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(GetPropertyTypeName(i), kNames[i]);
  EXPECT_EQ(GetPropertyTypeName(7), nullptr);
  EXPECT_EQ(GetPropertyTypeName(-1), nullptr);
}

TEST_F(KFbxPropertyTest, LegacyPropertyTypeOfDataTypes) {
  struct Case {
    const KFbxTypeHandle* mType;
    int mExpected;
  };
  // Alpha makes no difference to the legacy number, so both colour types give 3. DTMatrix gives 7,
  // for which GetPropertyTypeName has no name, while strings, times and DTNone fall back to 0,
  // "Unidentified".
  const Case kCases[] = {{&DTColor, 3},   {&DTColorAndAlpha, 3}, {&DTBool, 1},
                         {&DTInteger, 4}, {&DTFloat, 2},         {&DTNumber, 2},
                         {&DTVector, 5},  {&DTVector4, 5},       {&DTMatrix, 7},
                         {&DTEnum, 6},    {&DTString, 0},        {&DTTime, 0},
                         {&DTNone, 0}};
  for (const Case& lCase : kCases) {
    EXPECT_EQ(DataTypeToPropertyType(*lCase.mType), lCase.mExpected) << lCase.mType->GetName();
  }
}

}  // namespace
