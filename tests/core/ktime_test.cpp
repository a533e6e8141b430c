/*
 * Checks KTime, a signed 64-bit tick count, and its conversion to and from time codes, frames and
 * seconds in modes 1 to 13. The kModes table supplies each mode's facts, and Counter steps through
 * time codes without using KTime, so the conversions are compared with an independent result.
 * SetTime and GetTime are tested as inverses on whole frames, including negative times, where the
 * hour is floored and the other parts stay non-negative. Further tests cover refused modes,
 * rounding of residuals and seconds, and wrapping at the ends of the 64-bit range.
 */
#include "core/base/ktime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace zevude_2006_11_1;

namespace {

// Ticks per frame and per field (0: no fields), and frames in a time-code
// second, by mode.
struct ModeFacts {
  int mode;
  kLongLong frame;
  kLongLong field;
  // This is the number of frames counted per time-code second, not the real rate: in mode 9, 30
  // frames of 1541078334 ticks last longer than one real second.
  int perSecond;
  bool dropFrame;
};

// Where there are fields, a field is exactly half a frame. Modes 6 and 7 have the same frame
// length and differ just in how frames are numbered, as do modes 8 and 9.
const ModeFacts kModes[] = {
    {1, 384884650, 0, 120, false},
    {2, 461861580, 0, 100, false},
    {3, 769769300, 0, 60, false},
    {4, 923723160, 0, 50, false},
    {5, 962211625, 0, 48, false},
    {6, 1539538600, 769769300, 30, false},
    {7, 1539538600, 769769300, 30, true},
    {8, 1541078334, 770539167, 30, true},
    {9, 1541078334, 770539167, 30, false},
    {10, 1847446320, 923723160, 25, false},
    {11, 1924423250, 0, 24, false},
    {12, 46186158, 0, 1000, false},
    {13, 1926349600, 963174800, 24, true},
};

struct TimeCode {
  kLongLong hours, minutes, seconds, frames;
};

// Steps a time code forward one frame at a time, the way a time-code counter
// runs: drop-frame modes skip frames 0 and 1 at the start of every minute whose
// number is not a multiple of ten.
struct Counter {
  TimeCode code;
  int perSecond;
  bool dropFrame;

  // Each early return means nothing further carries over, so the drop check runs just when a new
  // minute begins. At 30 frames a second, 00:00:59 frame 29 is followed by 00:01:00 frame 2, but
  // 00:09:59 frame 29 by 00:10:00 frame 0.
  void Step() {
    if (++code.frames < perSecond) return;
    code.frames = 0;
    if (++code.seconds < 60) return;
    code.seconds = 0;
    if (++code.minutes == 60) {
      code.minutes = 0;
      ++code.hours;
    }
    if (dropFrame && code.minutes % 10 != 0) code.frames = 2;
  }
};

kLongLong FramesPerHour(const ModeFacts& pMode) {
  if (!pMode.dropFrame) return 3600LL * pMode.perSecond;
  // An hour has six blocks of ten minutes, and nine minutes of each block skip 2 frames, hence 18.
  // With 30 frames a second this gives 6 * (18000 - 18) = 107892.
  return 6 * (600LL * pMode.perSecond - 18);
}

KTime Ticks(kLongLong pTicks) { return KTime(pTicks); }

// The time starts at 0 and SetTime leaves it alone for an unknown mode, so such a mode would yield
// 0 here.
KTime Make(int h, int m, int s, int f, int fields, int mode) {
  KTime t;
  t.SetTime(h, m, s, f, fields, mode);
  return t;
}

}  // namespace

TEST(KTime, ConstantsAndReservedValues) {
  EXPECT_EQ(KTIME_TICKS_PER_SECOND, 46186158000LL);
  EXPECT_EQ(KTIME_TICKS_PER_MINUTE, 60 * KTIME_TICKS_PER_SECOND);
  EXPECT_EQ(KTIME_TICKS_PER_HOUR, 166270168800000LL);
  EXPECT_EQ(KTIME_INFINITE.Get(), 0x7FFFFFFFFFFFFFFFLL);
  // Minus infinity is the negated infinity, one above the smallest 64-bit value. The comparison is
  // unsigned because the hexadecimal constant does not fit in a signed 64-bit integer.
  EXPECT_EQ(static_cast<uint64_t>(KTIME_MINUS_INFINITE.Get()), 0x8000000000000001ULL);
  EXPECT_EQ(KTime().Get(), 0);
  KTime t;
  t.Set(-17);
  EXPECT_EQ(t.Get(), -17);
}

TEST(KTime, SetTimeInEveryMode) {
  // In mode 6, 01:02:03 frame 4 is 3723 * 30 + 4 = 111694 frames, plus half a frame for field 1.
  // In mode 7, 56 of the 62 minutes begun since 0 skip two frames, so the count is 112 lower.
  const struct {
    int mode;
    kLongLong oneTwoThreeFourField;  // 01:02:03, frame 4, field 1
    kLongLong oneFrame;
    kLongLong thirteenMinutes;  // 00:13:05, frame 7, field 1
    kLongLong minusTwoHours;
  } cases[] = {
      {1, 171952605772600, 384884650, 36258828222550, -332540337600000},
      {2, 171952913680320, 461861580, 36259367061060, -332540337600000},
      {3, 171954145311200, 769769300, 36261522415100, -332540337600000},
      {4, 171954761126640, 923723160, 36262600092120, -332540337600000},
      {5, 171954915080500, 962211625, 36262869511375, -332540337600000},
      {6, 171957994157700, 1539538600, 36267680569500, -332540337600000},
      {7, 171785565834500, 1539538600, 36230731643100, -332207797262400},
      {8, 171957373203555, 1541078334, 36266966973189, -332540047223856},
      {9, 172129973976963, 1541078334, 36303952853205, -332872920144000},
      {10, 171959379742440, 1847446320, 36269989877400, -332540337600000},
      {11, 171958763927000, 1924423250, 36269604992750, -332540337600000},
      {12, 171951250978632, 46186158, 36256457333106, -332540337600000},
      {13, 171916106877200, 1926349600, 36260641695600, -332457119366400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(Make(1, 2, 3, 4, 1, c.mode).Get(), c.oneTwoThreeFourField);
    EXPECT_EQ(Make(0, 0, 0, 1, 0, c.mode).Get(), c.oneFrame);
    EXPECT_EQ(Make(0, 13, 5, 7, 1, c.mode).Get(), c.thirteenMinutes);
    // Negative hours count back by whole time-code hours, so the drop-frame modes give -2 times
    // their own shorter frame count.
    EXPECT_EQ(Make(-2, 0, 0, 0, 0, c.mode).Get(), c.minusTwoHours);
  }
  // Mode 0 is the global mode, 30 frames a second.
  EXPECT_EQ(Make(1, 2, 3, 4, 1, 0), Make(1, 2, 3, 4, 1, 6));
  KTime t;
  t.SetTime(0, 0, 1);
  EXPECT_EQ(t.Get(), KTIME_TICKS_PER_SECOND);
}

TEST(KTime, WorkedExamples) {
  EXPECT_EQ(Make(1, 0, 0, 0, 0, 6).Get(), 166270168800000LL);
  EXPECT_EQ(Make(0, 0, 1, 0, 0, 6).GetFrame(true, 6), 30);

  // Drop frame: frames 0 and 1 of minute 1 do not exist.
  const kLongLong frame7 = 1539538600;
  // One minute holds 60 * 30 = 1800 frames, so the first frame of minute 1 is number 1800 and is
  // called frame 2. Asking for the skipped frames 0 or 1 gives the same time.
  EXPECT_EQ(Make(0, 1, 0, 0, 0, 7).Get(), 1800 * frame7);
  EXPECT_EQ(Make(0, 1, 0, 2, 0, 7).Get(), 1800 * frame7);
  EXPECT_EQ(Make(0, 1, 0, 1, 0, 7).Get(), 1800 * frame7);
  // Ten minutes are 18000 frames less 9 * 2 skipped ones; minute 10 itself skips none.
  EXPECT_EQ(Make(0, 10, 0, 0, 0, 7).Get(), 17982 * frame7);

  kLongLong h, m, s, f, fl, r;
  ASSERT_TRUE(Ticks(1800 * frame7).GetTime(h, m, s, f, fl, r, 7));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(f, 2);

  // One tick before zero lies in hour -1, in its last frame and second field. The hour alone
  // carries the sign.
  ASSERT_TRUE(Ticks(-1).GetTime(h, m, s, f, fl, r, 6));
  EXPECT_EQ(h, -1);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(f, 29);
  EXPECT_EQ(fl, 1);
  EXPECT_EQ(r, 99);

  // Mode 12 has no table row (rate 30.0) but converts at 1,000 frames a second.
  EXPECT_EQ(GetFrameRate(12), 30.0);
  EXPECT_EQ(Make(0, 0, 0, 1000, 0, 12).Get(), KTIME_TICKS_PER_SECOND);
  EXPECT_EQ(Make(0, 0, 1, 0, 0, 12).GetFrame(true, 12), 1000);

  // Time-code seconds of the NTSC modes are longer than real seconds.
  EXPECT_EQ(Make(0, 0, 1, 0, 0, 8).Get(), 46232350020LL);
  EXPECT_EQ(Make(0, 0, 1, 0, 0, 9).Get(), 46232350020LL);
  EXPECT_EQ(Make(0, 0, 1, 0, 0, 13).Get(), 46232390400LL);
  EXPECT_EQ(Make(1, 0, 0, 0, 0, 9).Get(), 166436460072000LL);
  // Mode 7 frames last exactly 1/30 second, so skipping 108 numbers makes its hour shorter than a
  // real one. In mode 8 the longer frames nearly make up for the skip: its hour is 145188072
  // ticks, about 3 milliseconds, short.
  EXPECT_EQ(Make(1, 0, 0, 0, 0, 7).Get(), 166103898631200LL);
  EXPECT_EQ(Make(1, 0, 0, 0, 0, 8).Get(), 166270023611928LL);
  EXPECT_EQ(Make(1, 0, 0, 0, 0, 13).Get(), 166228559683200LL);
}

// Every frame of the first hour (and of the hour before zero), in every mode,
// against an independent time-code counter; then a window at hour 1000.
TEST(KTime, TimeCodeMatchesCounterInEveryMode) {
  for (const ModeFacts& mode : kModes) {
    SCOPED_TRACE(mode.mode);
    const kLongLong perHour = FramesPerHour(mode);
    // Eleven minutes take in both minutes that skip frames and minute 10, which does not.
    const kLongLong windowFrames = 11LL * 60 * mode.perSecond;
    const struct {
      kLongLong firstFrame;
      kLongLong count;
      // The counter must start at the code that belongs to firstFrame; a whole number of hours
      // makes that simply hours:00:00 frame 0.
      int hours;
    } runs[] = {{0, perHour, 0}, {1000 * perHour, windowFrames, 1000}};
    for (const auto& run : runs) {
      Counter counter{{run.hours, 0, 0, 0}, mode.perSecond, mode.dropFrame};
      // Stopping after five failures keeps a broken mode from reporting up to 3.6 million frames,
      // the length of an hour in mode 12.
      int failures = 0;
      // The frame number and the counter advance together; if one moved alone, each later
      // comparison would be off.
      for (kLongLong k = run.firstFrame; k < run.firstFrame + run.count && failures < 5;
           ++k, counter.Step()) {
        const TimeCode& c = counter.code;
        const kLongLong ticks = k * mode.frame;
        KTime built;
        built.SetTime(int(c.hours), int(c.minutes), int(c.seconds), int(c.frames), 0, mode.mode);
        kLongLong h, m, s, f, fl, r;
        ASSERT_TRUE(Ticks(ticks).GetTime(h, m, s, f, fl, r, mode.mode));
        bool ok = built.Get() == ticks && h == c.hours && m == c.minutes && s == c.seconds &&
                  f == c.frames && fl == 0 && r == 0;
        // The same frame one hour before: floored hours, same rest.
        const kLongLong before = ticks - perHour * mode.frame;
        ASSERT_TRUE(Ticks(before).GetTime(h, m, s, f, fl, r, mode.mode));
        ok = ok && h == c.hours - 1 && m == c.minutes && s == c.seconds && f == c.frames;
        if (!ok) {
          ++failures;
          ADD_FAILURE() << "frame " << k << " code " << c.hours << ":" << c.minutes << ":"
                        << c.seconds << "." << c.frames << " built " << built.Get();
        }
      }
    }
  }
}

TEST(KTime, FieldsAndResidualInEveryMode) {
  for (const ModeFacts& mode : kModes) {
    SCOPED_TRACE(mode.mode);
    const kLongLong base = 12345 * mode.frame;  // well inside the first hour
    const KTime start(base);
    kLongLong h, m, s, f, fl, r;
    ASSERT_TRUE(start.GetTime(h, m, s, f, fl, r, mode.mode));
    const int hh = int(h), mm = int(m), ss = int(s), ff = int(f);

    // One tick in: no visible residual; one tick short of the next frame: 99.
    EXPECT_EQ(Ticks(base + 1).GetResidual(mode.mode), 0);
    EXPECT_EQ(Ticks(base + mode.frame - 1).GetResidual(mode.mode), 99);
    // The quarter frame is rounded up because the residual is cut down to whole hundredths. In
    // mode 1 a quarter is 96221162.5 ticks: 96221163 reads as 25, while 96221162 would read as 24.
    EXPECT_EQ(Ticks(base + (mode.frame + 3) / 4).GetResidual(mode.mode), 25);

    if (mode.field != 0) {
      // The second field of a frame reads as field 1, residual 50.
      ASSERT_TRUE(Ticks(base + mode.field).GetTime(h, m, s, f, fl, r, mode.mode));
      EXPECT_EQ(f, ff);
      EXPECT_EQ(fl, 1);
      EXPECT_EQ(r, 50);
      EXPECT_EQ(Make(hh, mm, ss, ff, 1, mode.mode).Get(), base + mode.field);
    } else {
      // Fields are ignored on input and 0 on output.
      EXPECT_EQ(Make(hh, mm, ss, ff, 1, mode.mode).Get(), base);
      // Half a frame is rounded up for the same reason: mode 5 has an odd tick count, and rounding
      // down would read as 49.
      ASSERT_TRUE(Ticks(base + (mode.frame + 1) / 2).GetTime(h, m, s, f, fl, r, mode.mode));
      EXPECT_EQ(fl, 0);
      EXPECT_EQ(r, 50);
    }
    // Cumulative frames truncate toward zero; the time-code frame floors.
    EXPECT_EQ(Ticks(base + 1).GetFrame(true, mode.mode), 12345);
    // Flooring would give -12346 here. In the time-code form below, tick -1 instead belongs to the
    // last frame of the second before zero.
    EXPECT_EQ(Ticks(-base - 1).GetFrame(true, mode.mode), -12345);
    EXPECT_EQ(Ticks(base).GetFrame(false, mode.mode), ff);
    EXPECT_EQ(Ticks(-1).GetFrame(false, mode.mode), mode.perSecond - 1);
  }
}

TEST(KTime, UnknownModesAreRefused) {
  // -1 and 14 lie directly outside the accepted range 0 to 13.
  for (int mode : {-1, 14, 15, 100}) {
    SCOPED_TRACE(mode);
    KTime t(777);
    t.SetTime(1, 2, 3, 4, 0, mode);
    EXPECT_EQ(t.Get(), 777);
    t.SetTimeWithResidual(1, 2, 3, 4, 0, 50, mode);
    EXPECT_EQ(t.Get(), 777);
    // The outputs start at -5 so that a write to one of them before the refusal would show.
    kLongLong h = -5, m = -5, s = -5, f = -5, fl = -5, r = -5;
    EXPECT_FALSE(Ticks(123456789012LL).GetTime(h, m, s, f, fl, r, mode));
    EXPECT_EQ(h, -5);
    EXPECT_EQ(m, -5);
    EXPECT_EQ(s, -5);
    EXPECT_EQ(f, -5);
    EXPECT_EQ(fl, -5);
    EXPECT_EQ(r, -5);
    // These calls have no way to report failure; the 0 for an unknown mode looks the same as a
    // real 0.
    EXPECT_EQ(Ticks(123456789012LL).GetFrame(true, mode), 0);
    EXPECT_EQ(Ticks(123456789012LL).GetFrame(false, mode), 0);
    EXPECT_EQ(Ticks(123456789012LL).GetResidual(mode), 0);
  }
}

TEST(KTime, SetTimeWithResidualAddsHundredthsRoundedUp) {
  // The residual adds frame ticks * residual / 100, rounded up for positive values. Rounding up
  // makes it read back unchanged: in mode 8, 15410784 ticks read as 1 hundredth, but 15410783
  // would read as 0.
  const struct {
    int frames;
    int residual;
    int mode;
    kLongLong ticks;
  } cases[] = {
      {45, 50, 6, 45 * 1539538600LL + 769769300},
      {45, 0, 6, 45 * 1539538600LL},
      {0, 1, 6, 15395386},            // divides exactly
      {0, 1, 8, 15410784},            // 15,410,783.34 rounds up
      {0, -1, 8, -15410782},          // (x + 99) / 100 truncates toward zero
      {2, 100, 6, 3 * 1539538600LL},  // 100 hundredths make a frame
      {0, 25, 12, 11546540},          // 46,186,158 / 4 rounded up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " + " << c.residual << " mode " << c.mode);
    // The starting value 99 must vanish: the call sets the time and does not add to it.
    KTime t(99);
    t.SetTimeWithResidual(0, 0, 0, c.frames, 0, c.residual, c.mode);
    EXPECT_EQ(t.Get(), c.ticks);
  }
  KTime t;
  t.SetTimeWithResidual(0, 0, 0, 45, 0, 50, 6);
  EXPECT_EQ(t.GetResidual(6), 50);
  EXPECT_EQ(t.GetFrame(true, 6), 45);
}

TEST(KTime, ExtremeTicksSplitWithoutOverflow) {
  kLongLong h, m, s, f, fl, r;
  // Infinity gets no special treatment and is split like an ordinary tick count.
  ASSERT_TRUE(KTIME_INFINITE.GetTime(h, m, s, f, fl, r, 6));
  EXPECT_EQ(h, 55472);
  EXPECT_EQ(m, 11);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(f, 16);
  EXPECT_EQ(fl, 0);
  EXPECT_EQ(r, 45);
  // floor(-2^63 / hour) * hour lies below -2^63; the rest must still be right.
  ASSERT_TRUE(Ticks(INT64_MIN).GetTime(h, m, s, f, fl, r, 6));
  EXPECT_EQ(h, -55473);
  EXPECT_EQ(m, 48);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(f, 13);
  EXPECT_EQ(fl, 1);
  EXPECT_EQ(r, 54);
  for (const ModeFacts& mode : kModes) {
    SCOPED_TRACE(mode.mode);
    for (kLongLong ticks : {INT64_MIN, INT64_MIN + 1, INT64_MAX}) {
      ASSERT_TRUE(Ticks(ticks).GetTime(h, m, s, f, fl, r, mode.mode));
      EXPECT_TRUE(m >= 0 && m < 60 && s >= 0 && s < 60 && f >= 0 && f < mode.perSecond);
      EXPECT_TRUE(fl >= 0 && fl <= 1 && r >= 0 && r < 100);
      // The sign shows in the hours alone, since the other parts are kept in their normal ranges
      // by the two checks above.
      EXPECT_EQ(h < 0, ticks < 0);
    }
  }
  // Huge inputs wrap instead of overflowing.
  KTime big;
  // No result is compared for these inputs; the calls just have to complete.
  big.SetTime(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 7);
  big.SetTimeWithResidual(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 6);
}

TEST(KTime, SecondsAsDouble) {
  // Fractions of a tick are cut off toward zero. Values beyond the range end at plus or minus
  // infinity, so the negative limit is INT64_MIN + 1 and not INT64_MIN; NaN gives 0.
  const struct {
    double seconds;
    kLongLong ticks;
  } cases[] = {
      {1.0, 46186158000LL},
      {1.5, 69279237000LL},
      {-0.5, -23093079000LL},
      {1e-11, 0},   // 0.46 ticks truncates to 0
      {-1e-11, 0},  // toward zero, not down
      {2.5e-11, 1},
      {-2.5e-11, -1},
      {1e300, INT64_MAX},
      {-1e300, INT64_MIN + 1},
      {std::numeric_limits<double>::infinity(), INT64_MAX},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // A nonzero start shows that the cases expecting 0 really store it.
    KTime t(5);
    t.SetSecondDouble(c.seconds);
    EXPECT_EQ(t.Get(), c.ticks);
  }
  // Exact comparison of doubles works here because 2.0, -0.5 and 0.0 have exact binary forms.
  EXPECT_EQ(Ticks(2 * KTIME_TICKS_PER_SECOND).GetSecondDouble(), 2.0);
  EXPECT_EQ(Ticks(-23093079000LL).GetSecondDouble(), -0.5);
  EXPECT_EQ(Ticks(0).GetSecondDouble(), 0.0);
}

TEST(KTime, ArithmeticAndComparison) {
  const KTime a(1000), b(-300);
  EXPECT_EQ((a + b).Get(), 700);
  EXPECT_EQ((a - b).Get(), 1300);
  EXPECT_EQ((a * 3).Get(), 3000);
  EXPECT_EQ((b * -2).Get(), 600);
  // 1000 / -300 is -3.33, which becomes -3; flooring would give -4.
  EXPECT_EQ((a / b).Get(), -3);  // truncates toward zero
  EXPECT_EQ((KTime(7) / KTime(2)).Get(), 3);
  // Multiply takes the product of the two raw tick counts, whereas the * operator above scales by
  // a plain number.
  EXPECT_EQ(a.Multiply(b).Get(), -300000);
  KTime c = a;
  c += b;
  EXPECT_EQ(c.Get(), 700);
  c -= a;
  EXPECT_EQ(c, b);

  // Division by a zero time gives 0 instead of trapping; -2^63 / -1 wraps.
  EXPECT_EQ((a / KTime(0)).Get(), 0);
  EXPECT_EQ((KTime(INT64_MIN) / KTime(-1)).Get(), INT64_MIN);
  EXPECT_EQ((KTime(-9) / KTime(-1)).Get(), 9);
  // Sums wrap like 64-bit integers.
  EXPECT_EQ((KTIME_INFINITE + KTime(1)).Get(), INT64_MIN);
  // The exact result is -2^63 - 1, one below the smallest value, so it wraps round to the largest.
  EXPECT_EQ((KTIME_MINUS_INFINITE - KTime(2)).Get(), INT64_MAX);

  // Signed, strict ordering: minus infinity < negative < 0 < infinity.
  const KTime ordered[] = {KTime(INT64_MIN), KTIME_MINUS_INFINITE, KTime(-1), KTime(0),
                           KTime(1), KTIME_INFINITE};
  // The array rises strictly, so comparing the indexes predicts each operator's answer for all 36
  // pairs, including a value with itself.
  for (size_t i = 0; i < 6; ++i) {
    for (size_t j = 0; j < 6; ++j) {
      SCOPED_TRACE(testing::Message() << i << " vs " << j);
      EXPECT_EQ(ordered[i] < ordered[j], i < j);
      EXPECT_EQ(ordered[i] > ordered[j], i > j);
      EXPECT_EQ(ordered[i] == ordered[j], i == j);
      EXPECT_EQ(ordered[i] != ordered[j], i != j);
      EXPECT_EQ(ordered[i] <= ordered[j], i <= j);
      EXPECT_EQ(ordered[i] >= ordered[j], i >= j);
    }
  }
}
