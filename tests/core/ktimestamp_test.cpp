/*
 * Checks a calendar stamp that starts as all zeros, which is no real date, until SetToLocalTime
 * fills it from the local clock. The stamp is turned back into seconds and must fall between two
 * clock readings taken around the call.
 */
#include "core/base/ktimestamp.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace zevude_2006_11_1;

TEST(KTimeStamp, StartsAtZero) {
  const KTimeStamp stamp;
  EXPECT_EQ(stamp.mYear, 0);
  EXPECT_EQ(stamp.mMonth, 0);
  EXPECT_EQ(stamp.mDay, 0);
  EXPECT_EQ(stamp.mHour, 0);
  EXPECT_EQ(stamp.mMinute, 0);
  EXPECT_EQ(stamp.mSecond, 0);
  EXPECT_EQ(stamp.mMillisecond, 0);
}

TEST(KTimeStamp, LocalTimeAgreesWithTheClock) {
  const time_t before = time(nullptr);
  KTimeStamp stamp;
  stamp.SetToLocalTime();
  const time_t after = time(nullptr);

  // Rebuild the seconds from the stamp in the same zone and compare.
  tm parts{};
  parts.tm_year = stamp.mYear - 1900;
  parts.tm_mon = stamp.mMonth - 1;
  parts.tm_mday = stamp.mDay;
  parts.tm_hour = stamp.mHour;
  parts.tm_min = stamp.mMinute;
  parts.tm_sec = stamp.mSecond;
  // Lets mktime work out daylight saving; the 0 left by the initializer would put the result an
  // hour off in summer.
  parts.tm_isdst = -1;
  const time_t stamped = mktime(&parts);
  EXPECT_GE(stamped, before - 1);
  EXPECT_LE(stamped, after + 1);

  EXPECT_GE(stamp.mMonth, 1);
  EXPECT_LE(stamp.mMonth, 12);
  EXPECT_GE(stamp.mDay, 1);
  EXPECT_LE(stamp.mDay, 31);
  EXPECT_GE(stamp.mHour, 0);
  EXPECT_LE(stamp.mHour, 23);
  EXPECT_GE(stamp.mMillisecond, 0);
  EXPECT_LE(stamp.mMillisecond, 999);
}
