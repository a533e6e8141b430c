/*
 * Checks the table of time modes and the lookups built on it: by mode, by name, by file code and
 * by frame rate. The first test fixes the content and order of the rows, and the later ones depend
 * on both, because several rows share a rate or a file code and the lookup has to settle on one of
 * them. The free functions are also checked for what they give on a miss: mode 6 for a name or a
 * file code, but mode 0 for a rate.
 */
#include "core/base/ktimemode.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevude_2006_11_1;

// Row index and mode are different numbers: mode 7 sits at index 10, after mode 11, and mode 12
// has no row at all, so FindByMode(12) is null while GetRow(11) is mode 13.
TEST(KTimeMode, TableHoldsTwelveRowsInOrder) {
  struct Row {
    int mode;
    const char* shortName;
    const char* longName;
    double rate;
    int fileCode;
    // Tells whether the row may be the result of a lookup by file code. Codes 3 and 10 each stand
    // in two rows, and one row of each pair has this set. Without it a first match on code 3 would
    // stop at 48 fps, which comes before 30 fps.
    bool answers;
  };
  const Row expected[] = {
      {1, "120", "120 fps", 120.0, 8, true},
      {2, "100", "100 fps", 100.0, 7, true},
      {3, "60", "60 fps", 60.0, 6, true},
      {4, "50", "50 fps", 50.0, 5, true},
      {5, "48", "48 fps", 48.0, 3, false},
      {6, "30", "30 fps", 30.0, 3, true},
      {8, "29.97 drop", "NTSC Drop", 29.97002617, 4, true},
      {9, "29.97 full", "NTSC Full", 29.97002617, 9, true},
      {10, "25", "PAL", 25.0, 2, true},
      {11, "24", "24 fps", 24.0, 1, true},
      {7, "30 Drop", "30 Drop", 30.0, 10, true},
      {13, "23.976", "23.976 fps", 23.976, 10, false},
  };
  const KTimeModeTable& table = GetGlobalTimeModeTable();
  ASSERT_EQ(table.GetCount(), 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const KTimeModeRow* row = table.GetRow(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mMode, expected[i].mode);
    EXPECT_STREQ(row->mShortName, expected[i].shortName);
    EXPECT_STREQ(row->mLongName, expected[i].longName);
    // Compared without a tolerance because TimeModeFromFrameRate is asked further down for
    // 29.97002617 with tolerance 0.0.
    EXPECT_EQ(row->mFrameRate, expected[i].rate);
    EXPECT_EQ(row->mFileCode, expected[i].fileCode);
    EXPECT_EQ(row->mAnswersFileCode, expected[i].answers);
  }
  EXPECT_EQ(table.GetRow(12), nullptr);
  EXPECT_EQ(table.GetRow(-1), nullptr);
  EXPECT_EQ(table.FindByMode(12), nullptr);
  EXPECT_EQ(table.FindByMode(0), nullptr);
}

// On an empty table "25" gives 6, the same answer as an unknown name, so a result of 6 alone does
// not prove that a row was found.
TEST(KTimeMode, EmptyTableUntilInit) {
  KTimeModeTable table;
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.GetRow(0), nullptr);
  EXPECT_EQ(table.FindByName("25"), 6);
  table.Init();
  EXPECT_EQ(table.GetCount(), 12);
  EXPECT_EQ(table.FindByName("25"), 10);
  EXPECT_EQ(table.FindByFileCode(2), 10);
}

// The string tests pass mode 0 and protocol 2 to mean these globals, so a change of either default
// changes the texts they expect.
TEST(KTimeMode, GlobalsAreThirtyFramesAndFrameCount) {
  EXPECT_EQ(GetGlobalTimeMode(), 6);
  EXPECT_EQ(GetGlobalTimeProtocol(), 1);
}

// Case and blanks count: "30 Drop" is mode 7, while "30 drop" matches no row and falls back to 6.
TEST(KTimeMode, FromNameMatchesShortOrLongNameExactly) {
  const struct {
    const char* name;
    int mode;
  } cases[] = {
      {"30", 6},         {"30 fps", 6},      {"NTSC Drop", 8},  {"29.97 drop", 8},
      {"29.97 full", 9}, {"PAL", 10},        {"25", 10},        {"30 Drop", 7},
      {"23.976", 13},    {"23.976 fps", 13}, {"120", 1},        {"48 fps", 5},
      {"30 drop", 6},    {"pal", 6},         {" 25", 6},        {"", 6},
      {"1000", 6},       {nullptr, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(TimeModeFromName(c.name), c.mode);
  }
}

// The two directions are not inverses: mode 5 gives code 3, which reads back as mode 6, and mode
// 13 gives code 10, which reads back as mode 7.
TEST(KTimeMode, FileCodesBothWays) {
  // Mode -> file code; modes without a row give 3.
  const int toCode[][2] = {{1, 8}, {2, 7},  {3, 6},  {4, 5},  {5, 3},  {6, 3},  {7, 10},
                           {8, 4}, {9, 9},  {10, 2}, {11, 1}, {12, 3}, {13, 10}, {0, 3},
                           {14, 3}, {-1, 3}};
  for (const auto& c : toCode) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(TimeModeToFileCode(c[0]), c[1]);
  }
  // File code -> mode: 3 answers mode 6, not 48 fps; 10 answers 30 Drop, not 23.976.
  const int fromCode[][2] = {{1, 11}, {2, 10}, {3, 6},  {4, 8},  {5, 4},  {6, 3},
                             {7, 2},  {8, 1},  {9, 9},  {10, 7}, {0, 6},  {11, 6},
                             {-3, 6}};
  for (const auto& c : fromCode) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(TimeModeFromFileCode(c[0]), c[1]);
  }
}

TEST(KTimeMode, FrameRateNamesAndRates) {
  EXPECT_STREQ(TimeModeToFrameRateName(8), "29.97 drop");
  EXPECT_STREQ(TimeModeToFrameRateName(7), "30 Drop");
  EXPECT_STREQ(TimeModeToFrameRateName(12), "");
  EXPECT_STREQ(TimeModeToFrameRateName(0), "");
  EXPECT_STREQ(TimeModeToFrameRateName(99), "");

  const struct {
    int mode;
    double rate;
  } rates[] = {{0, 30.0},   {1, 120.0},  {5, 48.0},  {7, 30.0},         {8, 29.97002617},
               {9, 29.97002617}, {10, 25.0}, {11, 24.0}, {12, 30.0}, {13, 23.976},
               {14, 30.0},  {-2, 30.0}};
  for (const auto& c : rates) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(GetFrameRate(c.mode), c.rate);
  }
}

// The bound is inclusive: 31.0 is exactly 1.0 away from 30.0 and is found with tolerance 1.0, but
// not with 0.5. 29.97 is 0.00002617 away from the NTSC rate, so 0.01 finds it and 0.00001 does
// not.
TEST(KTimeMode, FromFrameRateTakesFirstModeWithinTolerance) {
  const struct {
    double rate;
    double tolerance;
    int mode;
  } cases[] = {
      {29.97, 0.01, 8},   // NTSC drop comes before NTSC full
      {29.97002617, 0.0, 8},
      {30.0, 0.0, 6},     // 6 before 7 and before mode 12 (which reads as 30)
      {30.0, 0.001, 6},
      {120.0, 0.0, 1},   {100.0, 0.0, 2}, {60.0, 0.0, 3}, {50.0, 0.0, 4},
      {48.0, 0.0, 5},    {25.0, 0.0, 10}, {24.0, 0.0, 11}, {23.976, 0.001, 13},
      {24.0, 0.03, 11},  // 24 fps is found before 23.976
      {1000.0, 0.5, 0},   // mode 12 is never found by its own rate
      {29.97, 0.00001, 0},  // no mode that close
      {31.0, 0.5, 0},    {31.0, 1.0, 6},  // bounds included
      {0.0, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " +- " << c.tolerance);
    EXPECT_EQ(TimeModeFromFrameRate(c.rate, c.tolerance), c.mode);
  }
}
