#include "core/base/kstring.h"
#include "core/base/ktime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zevude_2006_11_1;

namespace {

constexpr kLongLong kFrame6 = 1539538600;  // one frame at 30 frames a second
constexpr kLongLong kField6 = 769769300;
constexpr kLongLong kFrame8 = 1541078334;

KTime MakeShown(int h, int m, int s, int f, int fields, int mode) {
  KTime t;
  t.SetTime(h, m, s, f, fields, mode);
  return t;
}

struct TextCase {
  kLongLong ticks;
  int fieldsToShow;
  int mode;
  const char* text;
};

void ExpectTexts(const TextCase* pCases, size_t pCount, int pProtocol) {
  for (size_t i = 0; i < pCount; ++i) {
    const TextCase& c = pCases[i];
    SCOPED_TRACE(testing::Message() << "ticks " << c.ticks << " fields " << c.fieldsToShow
                                    << " mode " << c.mode);
    EXPECT_EQ(KTime(c.ticks).GetTimeString(c.fieldsToShow, c.mode, pProtocol), c.text);
  }
}

struct ParseCase {
  const char* text;
  int mode;
  kLongLong ticks;
};

constexpr kLongLong kUntouched = 424242;

void ExpectParses(const ParseCase* pCases, size_t pCount, int pProtocol) {
  for (size_t i = 0; i < pCount; ++i) {
    const ParseCase& c = pCases[i];
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" mode " << c.mode);
    KTime t(kUntouched);
    t.SetTimeString(c.text, c.mode, pProtocol);
    EXPECT_EQ(t.Get(), c.ticks);
  }
}

}  // namespace

TEST(KTimeString, TimeCodeText) {
  const kLongLong t1234 = MakeShown(1, 2, 3, 4, 0, 6).Get();
  const TextCase cases[] = {
      {t1234, 1, 6, "001"},
      {t1234, 2, 6, "001:02"},
      {t1234, 3, 6, "001:02:03"},
      {t1234, 4, 6, "001:02:03.04"},
      {t1234, 5, 6, "001:02:03.04"},
      {t1234, 6, 6, "001:02:03.04 (00)"},
      {t1234 + kField6, 5, 6, "001:02:03.04*"},
      {t1234 + kField6, 6, 6, "001:02:03.04 (50)"},
      {t1234 + 1, 5, 6, "001:02:03.04"},  // under a hundredth shows nothing
      {t1234, 0, 6, ""},
      {t1234, 7, 6, ""},
      {t1234, 5, 0, "001:02:03.04"},  // mode 0: the global mode
      // One tick before zero: floored hours.
      {-1, 1, 6, "-01"},
      {-1, 4, 6, "-01:59:59.29"},
      {-1, 5, 6, "-01:59:59.29*"},
      {-1, 6, 6, "-01:59:59.29 (99)"},
      {-1, 7, 6, "-"},   // nothing shown but the sign
      {-kFrame6 * 3, 5, 6, "-01:59:59.27"},
      // Drop frame: the minute after 00:00:59.29 starts at frame 2.
      {1799 * kFrame6, 4, 7, "000:00:59.29"},
      {1800 * kFrame6, 4, 7, "000:01:00.02"},
      {17982 * kFrame6, 4, 7, "000:10:00.00"},
      {1800 * kFrame8, 4, 8, "000:01:00.02"},
      {MakeShown(0, 0, 1, 999, 0, 12).Get(), 4, 12, "000:00:01.999"},
      {MakeShown(1000, 0, 0, 0, 0, 6).Get(), 4, 6, "1000:00:00.00"},
      // Infinities.
      {INT64_MAX, 5, 6, "---:--:--.--"},
      {INT64_MAX, 6, 6, "---:--:--.-- (--)"},
      {INT64_MIN + 1, 5, 6, "- ---:--:--.--"},
      {INT64_MIN + 1, 6, 6, "- ---:--:--.-- (--)"},
      {INT64_MIN, 5, 6, "- ---:--:--.--"},
      {INT64_MIN, 6, 6, "- ---:--:--.-- (--)"},
      {INT64_MAX, 4, 6, "55472:11:59.16"},  // infinity only shows as dashes with 5 or 6
      // Unknown modes give no text, just the sign of a negative time.
      {t1234, 5, 14, ""},
      {-t1234, 5, 14, "-"},
  };
  ExpectTexts(cases, sizeof(cases) / sizeof(cases[0]), 0);
}

TEST(KTimeString, FrameCountText) {
  const TextCase cases[] = {
      {45 * kFrame6, 5, 6, "45"},
      {45 * kFrame6 + kField6, 5, 6, "45*"},
      {45 * kFrame6 + kField6, 6, 6, "45 (50)"},
      {45 * kFrame6, 6, 6, "45 (00)"},
      {45 * kFrame6 + kField6, 1, 6, "45"},
      {45 * kFrame6, 4, 6, "45"},
      {45 * kFrame6, 0, 6, ""},
      {45 * kFrame6, 7, 6, ""},
      {-3 * kFrame6, 1, 6, "- 3"},
      {-3 * kFrame6, 4, 6, "- 3"},
      {-3 * kFrame6, 5, 6, "-3"},
      {-3 * kFrame6, 6, 6, "- 3 (00)"},
      {-3 * kFrame6, 7, 6, ""},
      // Cumulative frames truncate toward zero; the residual counts back from
      // the floored frame (1.3 frames before zero: frame -1, residual 70).
      {-kFrame6 - 30 * kFrame6 / 100, 5, 6, "- 1*"},
      {-kFrame6 - 30 * kFrame6 / 100, 6, 6, "- 1 (70)"},
      {-kField6, 6, 6, "- 0 (50)"},
      {0, 5, 6, "0"},
      {0, 6, 6, "0 (00)"},
      {1000 * 46186158LL, 5, 12, "1000"},
      {17982 * kFrame6, 5, 7, "17982"},
      {17982 * kFrame6, 5, 0, "17982"},
      {INT64_MAX, 1, 6, "---"},
      {INT64_MAX, 4, 6, "---"},
      {INT64_MAX, 5, 6, "  ---"},
      {INT64_MAX, 6, 6, "  --- (--)"},
      {INT64_MIN + 1, 4, 6, "---"},
      {INT64_MIN + 1, 5, 6, "- ---"},
      {INT64_MIN + 1, 6, 6, "- --- (--)"},
      {INT64_MIN, 5, 6, "- ---"},
      {INT64_MAX - 1, 4, 12, "199699919548"},
      {45 * kFrame6, 5, 14, "0"},  // unknown mode: no frames
  };
  ExpectTexts(cases, sizeof(cases) / sizeof(cases[0]), 1);
}

TEST(KTimeString, ProtocolTwoIsTheGlobalProtocol) {
  const KTime t(45 * kFrame6 + kField6);
  EXPECT_EQ(t.GetTimeString(6, 6, 2), "45 (50)");
  EXPECT_EQ(t.GetTimeString(), "45*");  // 5 fields, global mode, global protocol
  // Every protocol but 0 is a frame count.
  EXPECT_EQ(t.GetTimeString(6, 6, 7), "45 (50)");
  EXPECT_EQ(t.GetTimeString(6, 6, -1), "45 (50)");
}

TEST(KTimeString, IntoCallerBuffer) {
  const KTime t(-1);
  char buffer[32];
  EXPECT_EQ(t.GetTimeString(buffer, sizeof(buffer), 6, 6, 0), buffer);
  EXPECT_STREQ(buffer, "-01:59:59.29 (99)");
  // Exactly room for the text and its terminator.
  char exact[18];
  EXPECT_EQ(t.GetTimeString(exact, sizeof(exact), 6, 6, 0), exact);
  EXPECT_STREQ(exact, "-01:59:59.29 (99)");
  // One byte short: refused, buffer left empty.
  char shortBuffer[17];
  std::memset(shortBuffer, 'x', sizeof(shortBuffer));
  EXPECT_EQ(t.GetTimeString(shortBuffer, sizeof(shortBuffer), 6, 6, 0), nullptr);
  EXPECT_STREQ(shortBuffer, "");
  EXPECT_EQ(t.GetTimeString(nullptr, 64, 6, 6, 0), nullptr);
  EXPECT_EQ(t.GetTimeString(buffer, 0, 6, 6, 0), nullptr);

  // A string buffer takes the text whatever its length, replacing what it held.
  KString lText("old text");
  EXPECT_STREQ(t.GetTimeString(lText, 6, 6, 0), "-01:59:59.29 (99)");
  EXPECT_EQ(lText, "-01:59:59.29 (99)");
  KTime lFar;
  lFar.Set(KTIME_INFINITE.Get() - 1);
  EXPECT_EQ(std::string(lFar.GetTimeString(lText, 6, 6, 0)), lFar.GetTimeString(6, 6, 0));
}

TEST(KTimeString, ParseTimeCode) {
  const kLongLong second = KTIME_TICKS_PER_SECOND;
  const ParseCase cases[] = {
      {"10", 6, 10 * second},                              // a bare number is seconds
      {"1:2:3.4", 6, MakeShown(1, 2, 3, 4, 0, 6).Get()},
      {"1;2;3.4", 6, MakeShown(1, 2, 3, 4, 0, 6).Get()},        // ";" is a colon
      {"2:3", 6, MakeShown(0, 2, 3, 0, 0, 6).Get()},            // minutes and seconds
      {"2:3.4", 6, MakeShown(0, 2, 3, 4, 0, 6).Get()},
      {".5", 6, 5 * kFrame6},                              // a frame number alone
      {"3.4.5", 6, 3 * second + 4 * kFrame6 + kField6},    // one digit: tenths
      {"3.4.25", 6, 3 * second + 4 * kFrame6 + kFrame6 / 4},
      {"3.4.05", 6, 3 * second + 4 * kFrame6 + kFrame6 / 20},
      {"3.4.257", 6, 3 * second + 4 * kFrame6 + kFrame6 / 4},   // kept to two digits
      {"3.4(50)", 6, 3 * second + 4 * kFrame6 + kField6},
      {"3.4.2(30)", 6, 3 * second + 4 * kFrame6 + kField6},     // 30 + 20
      {"001:02:03.04 (50)", 6, MakeShown(1, 2, 3, 4, 1, 6).Get()},   // the six-field text
      {"-01:59:59.29 (50)", 6, -kField6},                       // floored hours read back
      {"-5", 6, -5 * second},
      {" 7", 6, 7 * second},
      {"0:0:0:5:0", 6, 0},                // extra colons: frames never reached
      {"1:2:", 6, MakeShown(1, 2, 0, 0, 0, 6).Get()},   // a missing token reads as 0
      {"abc", 6, 0},                       // atoi reads 0
      {"(50)", 6, kField6},
      {"0:1:0.0", 7, 1800 * kFrame6},      // dropped frame 0 is frame 2
      {"0:10:0.0", 7, 17982 * kFrame6},
      {"0:1:0.2", 8, 1800 * kFrame8},
      {"1.500", 12, second + 500 * 46186158LL},
      {"1:2:3.4", 0, MakeShown(1, 2, 3, 4, 0, 6).Get()},   // mode 0: the global mode
      // Ignored: empty, longer than 18 characters, unknown mode.
      {"", 6, kUntouched},
      {"1234567890123456789", 6, kUntouched},
      {"1:2:3.4", 14, kUntouched},
      {"1:2:3.4", -1, kUntouched},
  };
  ExpectParses(cases, sizeof(cases) / sizeof(cases[0]), 0);

  // The 18-character text: INT_MAX seconds, wrapped like 64-bit arithmetic.
  KTime t;
  t.SetTimeString("123456789012345678", 6, 0);
  EXPECT_EQ(t, MakeShown(0, 0, INT32_MAX, 0, 0, 6));
  t.Set(kUntouched);
  t.SetTimeString(nullptr, 6, 0);
  EXPECT_EQ(t.Get(), kUntouched);
}

TEST(KTimeString, ParseFrameCount) {
  const ParseCase cases[] = {
      {"15", 6, 15 * kFrame6},
      {"15.5", 6, 15 * kFrame6 + kField6},
      {"15.50", 6, 15 * kFrame6 + kField6},
      {"15.05", 6, 15 * kFrame6 + kFrame6 / 20},       // two digits: hundredths
      {"15.9", 6, 15 * kFrame6 + 90 * kFrame6 / 100},
      {"15.123", 6, 15 * kFrame6 + 12 * kFrame6 / 100},  // kept to two digits
      {"15(25)", 6, 15 * kFrame6 + kFrame6 / 4},
      {"15 (50)", 6, 15 * kFrame6 + kField6},           // the six-field text
      {"(50)", 6, kField6},                             // a mark first: 0 frames
      {".5", 6, kField6},
      {"-3", 6, -3 * kFrame6},
      {"- 3", 6, kUntouched},                           // no number after the sign
      {"-0.5", 6, -769769299},        // minus half a frame, truncated toward zero
      {"-0(70)", 6, -461861579},      // 70 counted back from zero: -0.3 frames
      {"-0", 6, 0},
      {"-1.5", 6, -kField6},          // -1 frame plus half a frame
      {"  7", 6, 7 * kFrame6},
      {"7xyz", 6, 7 * kFrame6},
      {"x12", 6, kUntouched},
      {"", 6, kUntouched},
      {"1", 8, kFrame8},
      {"0.5", 8, kFrame8 / 2},
      {"1000", 12, KTIME_TICKS_PER_SECOND},
      {"17982", 7, 17982 * kFrame6},
      {"15", 0, 15 * kFrame6},        // mode 0: the global mode
      {"999999999999999999", 6, -4846612669108813480LL},  // 18 digits, product wraps
      {"1234567890123456789", 6, kUntouched},
      {"15", 14, kUntouched},
  };
  ExpectParses(cases, sizeof(cases) / sizeof(cases[0]), 1);
  // Protocol 2 is the global protocol, the frame count; other values too.
  ExpectParses(cases, sizeof(cases) / sizeof(cases[0]), 2);
  ExpectParses(cases, sizeof(cases) / sizeof(cases[0]), 9);
}

// What GetTimeString writes with six fields, SetTimeString reads back, in
// every mode and both protocols.
TEST(KTimeString, SixFieldTextsReadBack) {
  const int modes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const int frameCounts[] = {0, 1, 29, 1799, 1800, 1801, 17982, 53946, 107891, 107892, 1234567};
  for (int mode : modes) {
    const KTime frame = MakeShown(0, 0, 0, 1, 0, mode);
    const KTime halfFrame = MakeShown(0, 0, 0, 0, 1, mode);  // 0 in modes without fields
    for (int frames : frameCounts) {
      for (int sign : {1, -1}) {
        for (bool withField : {false, true}) {
          const KTime t = (frame * frames + (withField ? halfFrame : KTime())) * sign;
          for (int protocol : {0, 1}) {
            // Negative frame counts do not read back (see ParseFrameCount).
            if (protocol == 1 && sign < 0 && t.Get() != 0) continue;
            const std::string text = t.GetTimeString(6, mode, protocol);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " protocol " << protocol
                                            << " text " << text);
            KTime back(kUntouched);
            back.SetTimeString(text.c_str(), mode, protocol);
            EXPECT_EQ(back, t);
          }
        }
      }
    }
  }
}
