/*
 * Checks axis systems, unit scales and the global settings object that stores both as properties.
 * An axis system is compared as six integers, in the order up, front and coord axis index, each
 * followed by its sign. The first tests build systems by constructor, from the predefined list and
 * from raw fields, and check validity and handedness. The settings tests then write through the
 * setters and read through properties found by name, and also the other way round, so both paths
 * must agree on one state.
 */
#include "scene/document/kfbxaxissystem.h"

#include <gtest/gtest.h>

#include <climits>

#include "scene/document/kfbxglobalsettings.h"
#include "scene_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// Constructor arguments with the fields they should give. mUp is 1 to 3 for X, Y and Z, mFront is
// 1 or 2 and picks the first or second of the two remaining axes, and a minus sign reverses the
// direction.
struct AxisCase {
  int mUp;
  int mFront;
  bool mLeftHanded;
  // up, up sign, front, front sign, coord, coord sign
  int mFields[6];
};

// Non-fatal checks, so one run reports every field that differs. Callers may pass a braced list
// directly.
void ExpectFields(const KFbxAxisSystem& pSystem, const int (&pFields)[6]) {
  EXPECT_EQ(pSystem.GetUpAxisIndex(), pFields[0]);
  EXPECT_EQ(pSystem.GetUpSign(), pFields[1]);
  EXPECT_EQ(pSystem.GetFrontAxisIndex(), pFields[2]);
  EXPECT_EQ(pSystem.GetFrontSign(), pFields[3]);
  EXPECT_EQ(pSystem.GetCoordAxisIndex(), pFields[4]);
  EXPECT_EQ(pSystem.GetCoordSign(), pFields[5]);
}

TEST(AxisSystem, ConstructorFieldsAndHandedness) {
  // In a right-handed system the coord axis is up cross front; left-handed flips its sign. For 3,
  // -2, false the up axis is index 2, the remaining ones are 0 and 1, and front takes the second,
  // reversed: 1 and -1. Z cross -Y is +X, hence 0 and 1. For 2, 2, true Y cross Z is +X, flipped
  // to 0 and -1.
  const AxisCase lCases[] = {
      {2, 2, false, {1, 1, 2, 1, 0, 1}},
      {3, -2, false, {2, 1, 1, -1, 0, 1}},
      {2, 2, true, {1, 1, 2, 1, 0, -1}},
      {-2, 1, false, {1, -1, 0, 1, 2, 1}},
      {1, 1, false, {0, 1, 1, 1, 2, 1}},
      {1, -2, true, {0, 1, 2, -1, 1, -1}},
      {-3, 1, true, {2, -1, 0, 1, 1, 1}},
  };
  for (const AxisCase& lCase : lCases) {
    SCOPED_TRACE(testing::Message() << lCase.mUp << " " << lCase.mFront << " "
                                    << lCase.mLeftHanded);
    const KFbxAxisSystem lSystem(lCase.mUp, lCase.mFront, lCase.mLeftHanded);
    ExpectFields(lSystem, lCase.mFields);
    // A system built with the constructor reports the handedness it was
    // built with.
    EXPECT_EQ(lSystem.IsLeftHanded(), lCase.mLeftHanded);
    // Starts at 0, which is neither expected sign, so a call that leaves it unwritten fails the
    // check below. The axis comes back without its sign, counted from 1.
    int lSign = 0;
    EXPECT_EQ(lSystem.GetUpAxis(lSign), lCase.mUp < 0 ? -lCase.mUp : lCase.mUp);
    EXPECT_EQ(lSign, lCase.mUp < 0 ? -1 : 1);
  }
}

// Runs through all 48 combinations of six up axes, four front choices and two handednesses, beyond
// the seven spelled out above.
TEST(AxisSystem, EveryConstructionReportsItsHandedness) {
  for (int lUp = -3; lUp <= 3; ++lUp) {
    if (lUp == 0) continue;
    for (int lFront : {-2, -1, 1, 2}) {
      for (bool lLeft : {false, true}) {
        EXPECT_EQ(KFbxAxisSystem(lUp, lFront, lLeft).IsLeftHanded(), lLeft)
            << lUp << " " << lFront;
      }
    }
  }
}

TEST(AxisSystem, PredefinedSystemsAndCopies) {
  // Row i - 1 belongs to predefined system i. Several rows are equal, and the last two differ from
  // rows 2, 4 and 5 just in the sign of the coord axis, which makes them left-handed.
  const int lExpected[7][6] = {{2, 1, 1, -1, 0, 1}, {1, 1, 2, 1, 0, 1}, {2, 1, 1, -1, 0, 1},
                               {1, 1, 2, 1, 0, 1},  {1, 1, 2, 1, 0, 1}, {1, 1, 2, 1, 0, -1},
                               {1, 1, 2, 1, 0, -1}};
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(i);
    ExpectFields(KFbxAxisSystem::GetPredefined(i), lExpected[i - 1]);
  }
  // Number 0 lies before the first system and answers like system 4.
  ExpectFields(KFbxAxisSystem::GetPredefined(0), lExpected[3]);

  KFbxAxisSystem lCopy(KFbxAxisSystem::GetPredefined(6));
  ExpectFields(lCopy, lExpected[5]);
  lCopy.Copy(KFbxAxisSystem::GetPredefined(1));
  ExpectFields(lCopy, lExpected[0]);
  KFbxAxisSystem lAssigned(2, 2, false);
  lAssigned = KFbxAxisSystem::GetPredefined(7);
  EXPECT_TRUE(lAssigned.IsLeftHanded());
}

// Stored fields of any value (a file's, a caller's) give answers without an
// overflow: no up axis outside X, Y, Z, and a system that is not valid.
TEST(AxisSystem, FieldsOfAnyValueAreAnsweredAndNotValid) {
  // The value -1 is missing on purpose of the check below: a sign of -1 can belong to a valid
  // system, such as the left-handed {1, 1, 2, 1, 0, -1}.
  const int kExtremes[] = {INT_MIN, INT_MIN + 1, -2, 0, 1, 2, 3, INT_MAX};
  for (const int lValue : kExtremes) {
    for (int lField = 0; lField < 6; ++lField) {
      SCOPED_TRACE(testing::Message() << "field " << lField << " = " << lValue);
      // A valid system in which one field at a time is replaced.
      int lFields[6] = {1, 1, 2, 1, 0, 1};
      lFields[lField] = lValue;
      KFbxAxisSystem lSystem(2, 2, false);
      lSystem.SetFields(lFields[0], lFields[1], lFields[2], lFields[3], lFields[4], lFields[5]);
      const bool lValid = lSystem.IsValid();
      // With these values the system stays valid only if the replacement equals the original
      // field. Putting 0 into the up axis, for instance, makes it collide with the coord axis,
      // which is also 0.
      EXPECT_EQ(lValid, lFields[0] == 1 && lFields[1] == 1 && lFields[2] == 2 && lFields[3] == 1 &&
                            lFields[4] == 0 && lFields[5] == 1);
      int lSign = 0;
      const int lUp = lSystem.GetUpAxis(lSign);
      // Indexes 0 to 2 become 1 to 3 and all others give 0, so 2 gives 3 while 3 and INT_MAX give
      // 0. The range must be checked before adding 1, or INT_MAX would overflow.
      EXPECT_EQ(lUp, lFields[0] >= 0 && lFields[0] <= 2 ? lFields[0] + 1 : 0);
      if (lValid) EXPECT_FALSE(lSystem.IsLeftHanded());
      // A negative coord sign counts as left-handed here even though -2 is not a valid sign.
      if (lField == 5 && lValue == -2) EXPECT_TRUE(lSystem.IsLeftHanded());
    }
  }
  // The constructor's own domain ends at -3 .. 3: beyond, no overflow.
  for (const int lValue : {INT_MIN, INT_MAX}) {
    const KFbxAxisSystem lSystem(lValue, lValue, false);
    EXPECT_FALSE(lSystem.IsValid());
    int lSign = 0;
    EXPECT_EQ(lSystem.GetUpAxis(lSign), 0);
  }
  for (int lUp = -3; lUp <= 3; ++lUp) {
    for (int lFront : {-2, -1, 1, 2}) {
      if (lUp != 0) EXPECT_TRUE(KFbxAxisSystem(lUp, lFront, true).IsValid()) << lUp << " " << lFront;
    }
  }
}

// Factors are centimetres per unit, so a meter is 100. The doubles are compared exactly, which
// ties the constants to these literals.
TEST(UnitScale, PredefinedUnitsAndTheTableOrder) {
  EXPECT_EQ(KFbxUnitScale().GetScaleFactor(), 1.0);
  EXPECT_EQ(KFbxUnitScale(2.5).GetScaleFactor(), 2.5);
  EXPECT_EQ(KFbxUnitScale::Meter.GetScaleFactor(), 100.0);
  EXPECT_EQ(KFbxUnitScale::Mile.GetScaleFactor(), 160934.721869444);
  const double lTable[] = {0.1, 1.0, 100.0, 100000.0, 2.54, 30.48, 91.44, 160934.721869444};
  ASSERT_EQ(GetFbxUnitScaleTableCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetFbxUnitScaleTableEntry(i).GetScaleFactor(), lTable[i]);
  // Indexes just past either end of the table fall back to the factor 1.0.
  EXPECT_EQ(GetFbxUnitScaleTableEntry(8).GetScaleFactor(), 1.0);
  EXPECT_EQ(GetFbxUnitScaleTableEntry(-1).GetScaleFactor(), 1.0);
}

class GlobalSettingsTest : public test::SceneTest {
 protected:
  static int IntProperty(KFbxObject* pObject, const char* pName) {
    // A value no test expects, so a failed read also shows up in the caller's comparison.
    int lValue = -99;
    EXPECT_TRUE(pObject->FindProperty(pName).Get(&lValue, eFbxInt)) << pName;
    return lValue;
  }
  // Reads the six fields by property name and not through GetAxisSystem, so it checks what is
  // really stored in the properties.
  static void ExpectAxisProperties(KFbxObject* pObject, const int (&pFields)[6]) {
    const char* const lNames[] = {"UpAxis",    "UpAxisSign", "FrontAxis",
                                  "FrontAxisSign", "CoordAxis", "CoordAxisSign"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IntProperty(pObject, lNames[i]), pFields[i]) << lNames[i];
  }
};

TEST_F(GlobalSettingsTest, NewObjectHoldsSystemFourAndUnitOne) {
  KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "GlobalSettings");
  ASSERT_NE(lSettings, nullptr);
  EXPECT_EQ(lSettings->GetObjectTypeCode(), 20);
  EXPECT_EQ(lSettings->GetNameSpacePrefix(), KString(""));
  // Fatal, because the loop below indexes all seven properties. Their order is pinned too, not
  // just their names.
  ASSERT_EQ(lSettings->GetPropertyCount(), 7);
  const char* const lOrder[] = {"UpAxis",    "UpAxisSign",    "FrontAxis",      "FrontAxisSign",
                                "CoordAxis", "CoordAxisSign", "UnitScaleFactor"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(lSettings->GetProperty(i).GetName(), lOrder[i]);
  EXPECT_STREQ(lSettings->GetProperty(0).GetPropertyDataType().GetName(), "Integer");
  EXPECT_STREQ(lSettings->GetProperty(6).GetPropertyDataType().GetName(), "Number");
  ExpectAxisProperties(lSettings, {1, 1, 2, 1, 0, 1});
  const KFbxAxisSystem lSystem = lSettings->GetAxisSystem();
  ExpectFields(lSystem, {1, 1, 2, 1, 0, 1});
  EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), 1.0);
}

TEST_F(GlobalSettingsTest, AxisSystemAndUnitGoThroughTheProperties) {
  KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "GlobalSettings");
  ASSERT_NE(lSettings, nullptr);
  lSettings->SetAxisSystem(KFbxAxisSystem::GetPredefined(1));
  ExpectAxisProperties(lSettings, {2, 1, 1, -1, 0, 1});

  lSettings->SetSystemUnit(KFbxUnitScale::Meter);
  double lFactor = 0.0;
  EXPECT_TRUE(lSettings->FindProperty("UnitScaleFactor").Get(&lFactor, eFbxDouble));
  EXPECT_EQ(lFactor, 100.0);
  EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), 100.0);

  // Properties written directly are what GetAxisSystem reads back.
  const char* const lNames[] = {"UpAxis",        "UpAxisSign", "FrontAxis",
                                "FrontAxisSign", "CoordAxis",  "CoordAxisSign"};
  // Written one property at a time, so the six values form a consistent system only after the
  // loop. None of the fields is taken from SetAxisSystem.
  const int lValues[] = {0, -1, 2, 1, 1, -1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(lSettings->FindProperty(lNames[i]).Set(&lValues[i], eFbxInt));
  }
  ExpectFields(lSettings->GetAxisSystem(), {0, -1, 2, 1, 1, -1});

  // Restoring the defaults writes the held system back and the unit 1.0.
  lSettings->FindProperty("UpAxis").Set(&lValues[2], eFbxInt);
  // UpAxis was just set to 2, yet 0 is expected back. The restored fields are the ones
  // GetAxisSystem last returned, not those of predefined system 1 set at the start, while the unit
  // drops from 100 to 1.0.
  lSettings->RestoreDefaultSettings();
  ExpectAxisProperties(lSettings, {0, -1, 2, 1, 1, -1});
  EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), 1.0);
}

TEST_F(GlobalSettingsTest, UnitFallsBackToOneWhenTheFactorCannotBeRead) {
  KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "GlobalSettings");
  ASSERT_NE(lSettings, nullptr);
  // A unit other than 1.0 is stored first, so the 1.0 read at the end comes from the fallback and
  // not from the property destroyed below.
  lSettings->SetSystemUnit(KFbxUnitScale::Inch);
  KFbxProperty lFactor = lSettings->FindProperty("UnitScaleFactor");
  lFactor.Destroy();
  EXPECT_EQ(lSettings->GetSystemUnit().GetScaleFactor(), 1.0);
}

}  // namespace
