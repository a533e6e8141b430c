#ifndef ZEVUDE_CORE_KTIME_H
#define ZEVUDE_CORE_KTIME_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/ktimemode.h"

namespace zevude_2006_11_1 {

class KString;

// The toolkit's 64-bit integer (tick counts, frame numbers).
using kLongLong = long long;
static_assert(sizeof(kLongLong) == 8, "tick counts are 64-bit");

constexpr kLongLong KTIME_TICKS_PER_SECOND = 46186158000LL;
constexpr kLongLong KTIME_TICKS_PER_MINUTE = 2771169480000LL;
constexpr kLongLong KTIME_TICKS_PER_HOUR = 166270168800000LL;

// A time value: a signed 64-bit count of ticks, 46,186,158,000 ticks a second.
// The largest count stands for plus infinity (KTIME_INFINITE); the two
// smallest both stand for minus infinity in text (KTIME_MINUS_INFINITE is the
// one spans use for an open start).
//
// Every mode argument takes 0 for the global mode (6, 30 frames a second) and
// 1 to 13 for the modes listed in core/base/ktimemode.h; any other mode is refused
// as each operation says. Every protocol argument takes 0 for the time code,
// 2 for the global protocol (1) and anything else for the frame count.
//
// Arithmetic wraps around like two's-complement 64-bit integers.
class KTime {
 public:
  constexpr KTime() : mTime(0) {}
  constexpr explicit KTime(kLongLong pTicks) : mTime(pTicks) {}

  // The raw tick count.
  void Set(kLongLong pTicks) { mTime = pTicks; }
  constexpr kLongLong Get() const { return mTime; }

  // Ticks = pSeconds * 46,186,158,000, truncated toward zero. Seconds beyond
  // the tick range give the infinity of their sign; NaN gives 0.
  void SetSecondDouble(double pSeconds);
  // Ticks / 46,186,158,000.
  double GetSecondDouble() const;

  // Builds the time from a time code of the mode. Fields count only in modes
  // with fields (6 to 10 and 13). A mode outside 0 to 13 leaves the time
  // unchanged.
  void SetTime(int pHours, int pMinutes, int pSeconds, int pFrames = 0, int pFields = 0,
               int pMode = 0);
  // As SetTime, then adds pResidual hundredths of a frame (rounded up to the
  // next tick for a positive residual).
  void SetTimeWithResidual(int pHours, int pMinutes, int pSeconds, int pFrames, int pFields,
                           int pResidual, int pMode = 0);

  // Splits the time into the time code of the mode. Hours are floored, so a
  // negative time gives negative hours and a non-negative rest. pFields is 0
  // in modes without fields; pResidual is the rest in hundredths of a frame
  // (a field counting 50). Returns false and writes nothing for a mode
  // outside 0 to 13.
  bool GetTime(kLongLong& pHours, kLongLong& pMinutes, kLongLong& pSeconds, kLongLong& pFrames,
               kLongLong& pFields, kLongLong& pResidual, int pMode = 0) const;

  // pCumulative: ticks / ticks per frame, truncated toward zero; otherwise the
  // frame of the time code (GetTime). 0 for a mode outside 0 to 13.
  kLongLong GetFrame(bool pCumulative = false, int pMode = 0) const;
  // The residual output of GetTime; 0 for a mode outside 0 to 13.
  kLongLong GetResidual(int pMode = 0) const;

  // The text form of the time. pFieldsToShow picks how much is shown (1 hours
  // ... 4 with frames, 5 with a "*" mark for a residual, 6 with the residual in
  // parentheses); other values give "" ("-" for a negative time code).
  std::string GetTimeString(int pFieldsToShow = 5, int pMode = 0, int pProtocol = 2) const;
  // The same text written into pBuffer of pBufferSize bytes (terminator
  // included). Returns pBuffer, or null when pBuffer is null or the text does
  // not fit (then pBuffer holds "" if it has room for the terminator).
  char* GetTimeString(char* pBuffer, size_t pBufferSize, int pFieldsToShow = 5, int pMode = 0,
                      int pProtocol = 2) const;
  // The same text written into pBuffer, which grows to any length. Returns
  // pBuffer's text.
  const char* GetTimeString(KString& pBuffer, int pFieldsToShow = 5, int pMode = 0,
                            int pProtocol = 2) const;

  // Parses a text form of the time.
  // Time code: "[[hours:]minutes:]seconds[.frames[.hundredths]][(residual)]",
  // ";" standing for ":", ".frames" alone a frame number; numbers are read as
  // atoi does, so a missing or unreadable number counts as 0.
  // Frame count: "frames[(residual)]" or "frames.hundredths" (".5" is half a
  // frame); a text that does not start with a number (after blanks) or a mark
  // is refused. The residual is in hundredths of a frame.
  // Null texts, texts of 0 or more than 18 characters, refused texts and modes
  // outside 0 to 13 leave the time unchanged.
  void SetTimeString(const char* pText, int pMode = 0, int pProtocol = 2);

  KTime& operator+=(const KTime& pTime);
  KTime& operator-=(const KTime& pTime);
  KTime operator+(const KTime& pTime) const;
  KTime operator-(const KTime& pTime) const;
  // The tick count times an integer.
  KTime operator*(int pFactor) const;
  // The integer quotient of the tick counts (truncated toward zero); 0 when
  // pTime is 0.
  KTime operator/(const KTime& pTime) const;
  // The product of the two tick counts.
  KTime Multiply(const KTime& pTime) const;

  constexpr bool operator==(const KTime& pTime) const { return mTime == pTime.mTime; }
  constexpr bool operator!=(const KTime& pTime) const { return mTime != pTime.mTime; }
  constexpr bool operator<(const KTime& pTime) const { return mTime < pTime.mTime; }
  constexpr bool operator>(const KTime& pTime) const { return mTime > pTime.mTime; }
  constexpr bool operator<=(const KTime& pTime) const { return mTime <= pTime.mTime; }
  constexpr bool operator>=(const KTime& pTime) const { return mTime >= pTime.mTime; }

 private:
  kLongLong mTime;
};

constexpr KTime KTIME_INFINITE(INT64_MAX);
constexpr KTime KTIME_MINUS_INFINITE(INT64_MIN + 1);

}  // namespace zevude_2006_11_1

#endif
