/*
 * Checks the 177-row table of character parameters and the KFbxCharacterParameters object that
 * holds a mode and a value for each row. The table supplies names, parent rows, limits, mode kinds
 * and defaults; an object starts from those defaults, and its setters take a row index that a
 * caller can get from a name. Modes are checked against the row's mode kind, whereas values are
 * stored without regard to the row's limits. Row numbers are written out throughout, so inserting
 * or moving a row shifts the expectations in these tests.
 */
#include "character/tables/kfbxcharacterparameters.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevude_2006_11_1;

namespace {

TEST(CharacterParameterTable, RowsInOrder) {
  ASSERT_EQ(GetCharacterParameterCount(), 177);
  const KFbxCharacterParameterInfo* lTable = GetCharacterParameterTable();
  // Has to be fatal, since the loops below read rows through this pointer.
  ASSERT_NE(lTable, nullptr);
  EXPECT_EQ(GetCharacterParameterTable(), lTable);  // built once, kept

  // A parent is given as a row number, with -1 for none: rows 45, 46 and 51 hang under row 44, row
  // 62 under row 55. The mode kind decides which modes SetMode accepts, as a later test spells
  // out.
  struct Probe {
    int mRow;
    const char* mName;
    int mParent, mModeKind, mValueKind;
    float mMin, mMax;
    int mDefaultMode;
    float mDefaultValue;
  };
  // First and last rows of runs, every parent row, the percentages scaled.
  const Probe kProbes[] = {
      {0, "PullIterationCount", -1, 0, 6, 0, 30, 0, 10},
      {1, "Posture", -1, 0, 5, 0, 2, 0, 0},
      {3, "ScaleCompensation", -1, 2, 6, 1, 1000, 1, 100},
      {6, "AnkleProximityCompensation", -1, 2, 3, -1000, 1000, 1, 0},
      {7, "MassCenterCompensation", -1, 1, 6, 0, 120, 1, 80},
      {8, "ApplyLimits", -1, 1, 0, 0, 100, 0, 0},
      {12, "HeadReduction", -1, 0, 1, 0, 100, 0, 0},
      {14, "ReachActorRightAnkle", -1, 0, 1, 0, 100, 0, 100},
      {30, "ReachActorRightToesBaseRotation", -1, 0, 1, 0, 100, 0, 0},
      {31, "ReachActorLeftAnkleRotationRotation", -1, 0, 1, 0, 100, 0, 100},
      {37, "ReachActorLowerChestRotation", -1, 0, 1, 0, 100, 0, 0},
      {43, "ChestTOffsetZ", -1, 0, 3, -1000, 1000, 1, 0},
      {45, "FootBottomToAnkle", 44, 0, 3, 0, 10000, 1, 7.5f},
      {46, "FootBackToAnkle", 44, 0, 3, 0, 10000, 1, 4.5f},
      {51, "ContactSize", 44, 0, 6, 10, 1000, 1, 100},
      {62, "HandContactSize", 55, 0, 6, 10, 1000, 1, 100},
      {74, "RightForeArmRoll", -1, 1, 1, 0, 100, 0, 60.000003814697265625f},
      {76, "Orientation", 75, 2, 2, 0, 0.25f, 1, 0},
      {78, "DisplacementMemory", 77, 3, 2, 0, 0.25f, 0, 0},
      {81, "WristDisplacementDamping", 77, 3, 6, 0, 100, 0, 0},
      {83, "AnkleStabilizationTime", 82, 3, 2, 0, 1, 0, 0},
      {88, "AnkleStabilizationRecoveryTime", 82, 2, 2, 0, 1, 1, 0},
      {105, "CtrlEnforceGravity", -1, 0, 1, 0, 100, 0, 60.000003814697265625f},
      {122, "CtrlResistCompressionFactorRightElbow", -1, 0, 1, 0, 100, 0, 50},
      {126, "GameMode", -1, 1, 0, 0, 100, 0, 0},
      {140, "RightShoulderDownAngle", -1, 0, 4, 0, 180, 0, 150},
      {164, "RightFootExtraFingerTip", -1, 0, 3, 0, 1000, 0, 0.5f},
      {168, "HandFingerContactMode", -1, 0, 5, 0, 3, 0, 1},
      {176, "SyncMode", -1, 1, 0, 0, 0, 1, 0},
  };
  for (const Probe& lProbe : kProbes) {
    SCOPED_TRACE(lProbe.mRow);
    const KFbxCharacterParameterInfo& lRow = lTable[lProbe.mRow];
    EXPECT_STREQ(lRow.mName, lProbe.mName);
    EXPECT_EQ(lRow.mParent, lProbe.mParent);
    EXPECT_EQ(lRow.mModeKind, lProbe.mModeKind);
    EXPECT_EQ(lRow.mValueKind, lProbe.mValueKind);
    EXPECT_EQ(lRow.mReserved, 0);
    EXPECT_EQ(lRow.mMin, lProbe.mMin);
    EXPECT_EQ(lRow.mMax, lProbe.mMax);
    EXPECT_EQ(lRow.mDefaultMode, lProbe.mDefaultMode);
    EXPECT_EQ(lRow.mDefaultValue, lProbe.mDefaultValue);
  }

  // Every name is unique, so each row is found again by its name; the flag
  // bytes sit where the table has them.
  int lFirstFlags = 0;
  int lSecondFlags = 0;
  for (int i = 0; i < 177; ++i) {
    // With a name used twice, the lookup would give the same index for both rows and one of them
    // would fail here.
    EXPECT_EQ(GetCharacterParameterIndex(lTable[i].mName), i) << lTable[i].mName;
    lFirstFlags += lTable[i].mFirstFlag;
    lSecondFlags += lTable[i].mSecondFlag;
  }
  // With flags of 0 or 1, a sum of 1 and a set flag on row 83 leave no other row with the first
  // flag.
  EXPECT_EQ(lFirstFlags, 1);
  EXPECT_EQ(lTable[83].mFirstFlag, 1);
  // The terms follow the runs of flagged rows: row 1, rows 45 to 51, rows 56 to 62, rows 132 to
  // 164, and rows 166, 170 and 174. The two loops below test the ends of these runs and rows next
  // to them, so a run that slides by one row is caught even though the sum stays the same.
  EXPECT_EQ(lSecondFlags, 1 + 7 + 7 + 33 + 3);
  for (int lRow : {1, 45, 51, 56, 62, 132, 164, 166, 170, 174}) {
    EXPECT_EQ(lTable[lRow].mSecondFlag, 1) << lRow;
  }
  for (int lRow : {0, 44, 52, 55, 131, 165, 175}) EXPECT_EQ(lTable[lRow].mSecondFlag, 0) << lRow;
}

TEST(CharacterParameterTable, Accessors) {
  EXPECT_STREQ(GetCharacterParameterName(0), "PullIterationCount");
  EXPECT_STREQ(GetCharacterParameterName(176), "SyncMode");
  EXPECT_EQ(GetCharacterParameterMax(9), 100.0f);
  EXPECT_EQ(GetCharacterParameterMax(38), 1000.0f);
  EXPECT_EQ(GetCharacterParameterMin(4), -1000.0f);
  EXPECT_EQ(GetCharacterParameterMin(51), 10.0f);
  EXPECT_EQ(GetCharacterParameterModeKind(78), 3);
  EXPECT_EQ(GetCharacterParameterReserved(100), 0);

  // Rows outside the table get the failure values.
  for (int lRow : {-1, 177, 1 << 30}) {
    EXPECT_EQ(GetCharacterParameterName(lRow), nullptr);
    EXPECT_EQ(GetCharacterParameterModeKind(lRow), -1);
    EXPECT_EQ(GetCharacterParameterReserved(lRow), -1);
    EXPECT_EQ(GetCharacterParameterMin(lRow), 0.0f);
    EXPECT_EQ(GetCharacterParameterMax(lRow), 0.0f);
  }
}

TEST(CharacterParameterTable, NameLookupIsExact) {
  EXPECT_EQ(GetCharacterParameterIndex("SyncMode"), 176);
  EXPECT_EQ(GetCharacterParameterIndex("syncmode"), -1);
  EXPECT_EQ(GetCharacterParameterIndex("SYNCMODE"), -1);
  // The offsets are stored one row per axis, from HipsTOffsetX in row 38 to ChestTOffsetZ in row
  // 43, so the name without its axis finds nothing.
  EXPECT_EQ(GetCharacterParameterIndex("HipsTOffset"), -1);
  EXPECT_EQ(GetCharacterParameterIndex("HipsTOffsetX"), 38);
  EXPECT_EQ(GetCharacterParameterIndex("ChestTOffsetZ"), 43);
  // The stored misspelling is the only name of row 31.
  EXPECT_EQ(GetCharacterParameterIndex("ReachActorLeftAnkleRotation"), -1);
  EXPECT_EQ(GetCharacterParameterIndex("ReachActorLeftAnkleRotationRotation"), 31);
  EXPECT_EQ(GetCharacterParameterIndex("ReachActorRightAnkleRotation"), 32);
  EXPECT_EQ(GetCharacterParameterIndex(""), -1);
  EXPECT_EQ(GetCharacterParameterIndex(nullptr), -1);
  // The search takes the table as an argument, and without one even a valid name gives -1.
  EXPECT_EQ(FindCharacterParameter(nullptr, "SyncMode"), -1);
  EXPECT_EQ(FindCharacterParameter(GetCharacterParameterTable(), "Posture"), 1);
}

TEST(CharacterParameters, Defaults) {
  KFbxCharacterParameters lParameters;
  EXPECT_EQ(lParameters.GetMode(0), 0);
  EXPECT_EQ(lParameters.GetValue(0), 10.0);
  EXPECT_EQ(lParameters.GetMode(3), 1);
  EXPECT_EQ(lParameters.GetValue(3), 100.0);
  EXPECT_EQ(lParameters.GetValue(13), 100.0);
  EXPECT_EQ(lParameters.GetValue(45), 7.5);
  // The percentage is scaled in single precision, then widened.
  EXPECT_EQ(lParameters.GetValue(67), 60.000003814697265625);
  EXPECT_EQ(lParameters.GetValue(109), 50.0);
  EXPECT_EQ(lParameters.GetValue(141), 0.5);
  EXPECT_EQ(lParameters.GetMode(165), 1);
  EXPECT_EQ(lParameters.GetMode(176), 1);
  for (int i = 0; i < 177; ++i) {
    EXPECT_EQ(lParameters.GetMode(i), GetCharacterParameterTable()[i].mDefaultMode) << i;
  }

  // One value and one mode are moved off their defaults of 10 and 1, which shows that FillDefaults
  // restores both and overwrites earlier edits.
  lParameters.SetValue(0, 3.0, 0);
  lParameters.SetMode(3, 0);
  lParameters.FillDefaults();
  EXPECT_EQ(lParameters.GetValue(0), 10.0);
  EXPECT_EQ(lParameters.GetMode(3), 1);
}

TEST(CharacterParameters, SetModeFollowsTheModeKind) {
  struct Case {
    int mRow;
    int mMode;
    int mExpected;
  };
  const Case kCases[] = {
      {3, 2, 2},    // kind 2 takes 0, 1 and 2
      {3, 0, 0},
      {3, 3, 1},    // ... not 3
      {2, 1, 1},    // kind 1 takes 0 and 1
      {2, 2, 0},    // ... not 2
      {2, -1, 0},   // negative modes are refused
      {78, 1, 1},   // kind 3 takes 0 and 1
      {78, 2, 0},
      {0, 1, 0},    // kind 0 takes nothing
      {45, 0, 1},
      {85, -2, 1},
  };
  for (const Case& lCase : kCases) {
    // A new object for each case keeps an accepted mode out of the next one. A refused mode leaves
    // the row's default, so after a refusal rows 3, 45 and 85 read 1 and rows 0, 2 and 78 read 0.
    KFbxCharacterParameters lParameters;
    lParameters.SetMode(lCase.mRow, lCase.mMode);
    EXPECT_EQ(lParameters.GetMode(lCase.mRow), lCase.mExpected)
        << "row " << lCase.mRow << " mode " << lCase.mMode;
  }
}

TEST(CharacterParameters, SetValueStoresAnyValue) {
  KFbxCharacterParameters lParameters;
  // The table's limits are not applied here. Clamping belongs to the character's properties, which
  // pass on a number that is already limited.
  lParameters.SetValue(51, 1.0, 0);  // below the minimum 10
  EXPECT_EQ(lParameters.GetValue(51, 0), 1.0);
  // Row 9 gives back one value whatever component is named: 250 written to component 2 is read
  // from component 1 and from the default one.
  lParameters.SetValue(9, 250.0, 2);  // above the percentage's 100; any component
  EXPECT_EQ(lParameters.GetValue(9, 1), 250.0);
  EXPECT_EQ(lParameters.GetValue(9), 250.0);
}

TEST(CharacterParameters, RowsOutsideTheTableAreRefused) {
  KFbxCharacterParameters lParameters;
  // An untouched object to compare with: the loop at the end shows that the refused writes did not
  // land in one of the 177 valid rows either.
  const KFbxCharacterParameters lBefore;
  for (int lRow : {-1, 177, 100000}) {
    lParameters.SetMode(lRow, 1);
    lParameters.SetValue(lRow, 5.0);
    EXPECT_EQ(lParameters.GetMode(lRow), -1);
    EXPECT_EQ(lParameters.GetValue(lRow), 0.0);
  }
  for (int i = 0; i < 177; ++i) {
    EXPECT_EQ(lParameters.GetMode(i), lBefore.GetMode(i));
    EXPECT_EQ(lParameters.GetValue(i), lBefore.GetValue(i));
  }
}

}  // namespace
