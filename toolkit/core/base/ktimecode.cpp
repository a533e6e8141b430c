// Conversions between a tick count and the time code (hours, minutes,
// seconds, frames, fields) of each time mode.
#include <algorithm>

#include "core/base/internal/kint64.h"
#include "core/base/internal/ktimemodes.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

using internal::FloorDiv;
using internal::WrapAdd;
using internal::WrapMul;
using internal::WrapSub;

namespace {

// How a mode numbers its frames.
//  kFrames: a time-code second is N frames; no fields.
//  kFields: a time-code second is N frames of two fields each.
//  kDropFrame: as kFields, but frames 0 and 1 of every minute whose number is
//  not a multiple of ten are skipped.
enum class Numbering { kFrames, kFields, kDropFrame };

struct ModeUnits {
  kLongLong mFrame;  // ticks per frame
  kLongLong mField;  // ticks per field; 0 when the mode has no fields
  int mFramesPerSecond;  // frames in one second of the time code
  Numbering mNumbering;
};

// Indexed by mode; row 0 is unused (mode 0 is resolved first). In every mode
// but 8, 9 and 13, N frames make exactly one second of ticks; in those three
// a time-code second is slightly longer than a real one.
constexpr ModeUnits kUnits[] = {
    {0, 0, 0, Numbering::kFrames},
    {384884650, 0, 120, Numbering::kFrames},
    {461861580, 0, 100, Numbering::kFrames},
    {769769300, 0, 60, Numbering::kFrames},
    {923723160, 0, 50, Numbering::kFrames},
    {962211625, 0, 48, Numbering::kFrames},
    {1539538600, 769769300, 30, Numbering::kFields},
    {1539538600, 769769300, 30, Numbering::kDropFrame},
    {1541078334, 770539167, 30, Numbering::kDropFrame},
    {1541078334, 770539167, 30, Numbering::kFields},
    {1847446320, 923723160, 25, Numbering::kFields},
    {1924423250, 0, 24, Numbering::kFrames},
    {46186158, 0, 1000, Numbering::kFrames},
    {1926349600, 963174800, 24, Numbering::kDropFrame},
};
static_assert(sizeof(kUnits) / sizeof(kUnits[0]) == internal::kLastTimeMode + 1,
              "one row of units per time mode");

// The units of a mode (0: the global mode); null for an unknown mode.
const ModeUnits* UnitsOf(int pMode) {
  if (pMode == 0) pMode = GetGlobalTimeMode();
  if (pMode < 1 || pMode > internal::kLastTimeMode) return nullptr;
  return &kUnits[pMode];
}

// Frames counted from the start of a ten-minute block of a drop-frame mode.
kLongLong DropFrameIndex(kLongLong pMinuteInBlock, int pSeconds, int pFrames, int pN) {
  const kLongLong droppedMinute = 60LL * pN - 2;
  if (pMinuteInBlock == 0) return static_cast<kLongLong>(pN) * pSeconds + pFrames;
  const kLongLong inMinute =
      pSeconds == 0 ? std::max<kLongLong>(static_cast<kLongLong>(pFrames) - 2, 0)
                    : static_cast<kLongLong>(pN) * pSeconds - 2 + std::max(pFrames, 0);
  return 60LL * pN + (pMinuteInBlock - 1) * droppedMinute + inMinute;
}

kLongLong TicksOf(const ModeUnits& pUnits, int pHours, int pMinutes, int pSeconds, int pFrames,
                  int pFields) {
  const kLongLong n = pUnits.mFramesPerSecond;
  if (pUnits.mNumbering == Numbering::kDropFrame) {
    const kLongLong fieldsPerTenMinutes = 2 * (600 * n - 18);
    const kLongLong frames =
        DropFrameIndex(pMinutes % 10, pSeconds, pFrames, pUnits.mFramesPerSecond);
    const kLongLong blocks = WrapAdd(WrapMul(6, pHours), pMinutes / 10);
    const kLongLong fields = WrapAdd(WrapMul(blocks, fieldsPerTenMinutes), pFields);
    return WrapAdd(WrapMul(frames, pUnits.mFrame), WrapMul(fields, pUnits.mField));
  }
  const kLongLong seconds =
      WrapAdd(WrapMul(WrapAdd(WrapMul(pHours, 60), pMinutes), 60), pSeconds);
  const kLongLong frames = WrapAdd(WrapMul(seconds, n), pFrames);
  if (pUnits.mNumbering == Numbering::kFields) {
    return WrapMul(WrapAdd(WrapMul(frames, 2), pFields), pUnits.mField);
  }
  return WrapMul(frames, pUnits.mFrame);
}

}  // namespace

void KTime::SetTime(int pHours, int pMinutes, int pSeconds, int pFrames, int pFields, int pMode) {
  const ModeUnits* units = UnitsOf(pMode);
  if (units == nullptr) return;
  mTime = TicksOf(*units, pHours, pMinutes, pSeconds, pFrames, pFields);
}

void KTime::SetTimeWithResidual(int pHours, int pMinutes, int pSeconds, int pFrames, int pFields,
                                int pResidual, int pMode) {
  const ModeUnits* units = UnitsOf(pMode);
  if (units == nullptr) return;
  mTime = TicksOf(*units, pHours, pMinutes, pSeconds, pFrames, pFields);
  if (pResidual != 0) {
    // pResidual hundredths of a frame, rounded up for a positive residual.
    const kLongLong residualTicks = TicksOf(*units, 0, 0, 0, pResidual, 0);
    mTime = WrapAdd(mTime, WrapAdd(residualTicks, 99) / 100);
  }
}

bool KTime::GetTime(kLongLong& pHours, kLongLong& pMinutes, kLongLong& pSeconds,
                    kLongLong& pFrames, kLongLong& pFields, kLongLong& pResidual,
                    int pMode) const {
  const ModeUnits* units = UnitsOf(pMode);
  if (units == nullptr) return false;
  const kLongLong frame = units->mFrame;
  const kLongLong n = units->mFramesPerSecond;
  const kLongLong second = n * frame;
  kLongLong hours = 0;
  kLongLong minutes = 0;
  kLongLong r = 0;

  if (units->mNumbering == Numbering::kDropFrame) {
    const kLongLong tenMinutes = (600 * n - 18) * frame;
    const kLongLong droppedMinute = (60 * n - 2) * frame;
    const kLongLong fullMinute = 60 * n * frame;
    const kLongLong hour = 6 * tenMinutes;
    hours = FloorDiv(mTime, hour);
    // The true remainder lies in [0, hour); wrapping yields it even when
    // hours * hour itself falls outside the 64-bit range.
    r = WrapSub(mTime, WrapMul(hours, hour));
    const kLongLong tens = r / tenMinutes;
    r -= tens * tenMinutes;
    // Put back the two frames skipped at the start of each minute but the first.
    const kLongLong skipped = r < 2 * frame ? 0 : (r - 2 * frame) / droppedMinute;
    r += skipped * 2 * frame;
    const kLongLong minuteInBlock = r / fullMinute;
    minutes = minuteInBlock + 10 * tens;
    r -= minuteInBlock * fullMinute;
  } else {
    const kLongLong minute = 60 * second;
    const kLongLong hour = 60 * minute;
    hours = FloorDiv(mTime, hour);
    r = WrapSub(mTime, WrapMul(hours, hour));
    minutes = r / minute;
    r -= minutes * minute;
  }

  const kLongLong seconds = r / second;
  r -= seconds * second;
  const kLongLong frames = r / frame;
  r -= frames * frame;
  kLongLong fields = 0;
  if (units->mField != 0) {
    fields = r / units->mField;
    r -= fields * units->mField;
  }

  pHours = hours;
  pMinutes = minutes;
  pSeconds = seconds;
  pFrames = frames;
  pFields = fields;
  pResidual = r * 100 / frame + 50 * fields;
  return true;
}

kLongLong KTime::GetFrame(bool pCumulative, int pMode) const {
  const ModeUnits* units = UnitsOf(pMode);
  if (units == nullptr) return 0;
  if (pCumulative) return mTime / units->mFrame;
  kLongLong hours = 0, minutes = 0, seconds = 0, frames = 0, fields = 0, residual = 0;
  GetTime(hours, minutes, seconds, frames, fields, residual, pMode);
  return frames;
}

kLongLong KTime::GetResidual(int pMode) const {
  kLongLong hours = 0, minutes = 0, seconds = 0, frames = 0, fields = 0, residual = 0;
  if (!GetTime(hours, minutes, seconds, frames, fields, residual, pMode)) return 0;
  return residual;
}

}  // namespace zevude_2006_11_1
