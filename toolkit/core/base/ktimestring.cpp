// The two text forms of a time: the time code ("001:02:03.04") and the frame
// count ("1234").
#include <charconv>
#include <cstring>

#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kTimeCodeProtocol = 0;
constexpr int kDefaultProtocol = 2;

// Appends pValue in decimal, zero-padded to pWidth characters with the sign
// counted in the width, as printf's "%0*d" does.
void AppendPadded(std::string& pText, long long pValue, int pWidth = 0) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), pValue);
  const char* start = digits;
  const int length = static_cast<int>(result.ptr - digits);
  // The sign must come before the padding zeros, and length already counts it: -1 at width 3
  // becomes "-01".
  if (pValue < 0) {
    pText += '-';
    ++start;
  }
  for (int i = length; i < pWidth; ++i) pText += '0';
  pText.append(start, static_cast<const char*>(result.ptr));
}

// Time-code numbers are shown as 32-bit values.
int AsShown(kLongLong pValue) { return static_cast<int>(pValue); }

bool IsPlusInfinity(kLongLong pTicks) { return pTicks == KTIME_INFINITE.Get(); }
bool IsMinusInfinity(kLongLong pTicks) {
  return pTicks == INT64_MIN || pTicks == KTIME_MINUS_INFINITE.Get();
}

std::string TimeCodeText(const KTime& pTime, int pFieldsToShow, int pMode) {
  std::string text;
  kLongLong hours = 0, minutes = 0, seconds = 0, frames = 0, fields = 0, residual = 0;
  // For an unknown mode GetTime writes nothing and the text stays empty, so the result is "", or
  // "-" for a negative time.
  if (pTime.GetTime(hours, minutes, seconds, frames, fields, residual, pMode)) {
    const kLongLong ticks = pTime.Get();
    const bool infinite = IsPlusInfinity(ticks) || IsMinusInfinity(ticks);
    // Only levels 5 and 6 have infinity marks; levels 1 to 4 print the infinite counts as ordinary
    // numbers.
    if (pFieldsToShow >= 5 && pFieldsToShow <= 6 && infinite) {
      text = IsMinusInfinity(ticks) ? "- ---:--:--.--" : "---:--:--.--";
      if (pFieldsToShow == 6) text += " (--)";
    } else if (pFieldsToShow >= 1 && pFieldsToShow <= 6) {
      AppendPadded(text, AsShown(hours), 3);
      if (pFieldsToShow >= 2) {
        text += ':';
        AppendPadded(text, AsShown(minutes), 2);
      }
      if (pFieldsToShow >= 3) {
        text += ':';
        AppendPadded(text, AsShown(seconds), 2);
      }
      if (pFieldsToShow >= 4) {
        text += '.';
        AppendPadded(text, AsShown(frames), 2);
      }
      // One and a half frames in mode 6 has a residual of 50: level 5 shows "000:00:00.01*" and
      // level 6 "000:00:00.01 (50)".
      if (pFieldsToShow == 5 && residual != 0) text += '*';
      if (pFieldsToShow == 6) {
        text += " (";
        AppendPadded(text, AsShown(residual), 2);
        text += ')';
      }
    }
  }
  // Floored hours already start a negative time with "-"; this covers texts
  // that show no number.
  if (pTime.Get() < 0) {
    if (text.empty()) {
      text = "-";
    } else {
      // Changes nothing where the text already starts with "-": one frame before zero in mode 6
      // has hours -1 and stays "-01:59:59.29".
      text[0] = '-';
    }
  }
  return text;
}

std::string FrameCountText(const KTime& pTime, int pFieldsToShow, int pMode) {
  std::string text;
  if (pFieldsToShow < 1 || pFieldsToShow > 6) return text;
  const kLongLong ticks = pTime.Get();
  const kLongLong frames = pTime.GetFrame(true, pMode);
  // The frame count is truncated toward zero, but the residual comes from the floored split and so
  // counts up from the frame below. A quarter frame before zero gives frames 0 and residual 75,
  // shown as "- 0 (75)" at level 6.
  const kLongLong residual = pTime.GetResidual(pMode);
  const bool negative = ticks < 0;
  // Negating INT64_MIN would overflow, hence the separate case. The sign is written from the ticks
  // instead, because a time less than a frame below zero has a frame count of 0, which carries
  // none.
  const kLongLong magnitude = frames == INT64_MIN ? INT64_MAX : (frames < 0 ? -frames : frames);

  if (IsPlusInfinity(ticks) || IsMinusInfinity(ticks)) {
    // Up to level 4 both infinities give the same text, so their sign is lost.
    if (pFieldsToShow <= 4) return "---";
    text = IsMinusInfinity(ticks) ? "- ---" : "  ---";
    if (pFieldsToShow == 6) text += " (--)";
    return text;
  }

  if (!negative) {
    AppendPadded(text, frames);
  } else if (pFieldsToShow == 5 && residual == 0) {
    text = "-";
    AppendPadded(text, magnitude);
  } else {
    text = "- ";
    AppendPadded(text, magnitude);
  }
  if (pFieldsToShow == 5 && residual != 0) text += '*';
  if (pFieldsToShow == 6) {
    text += " (";
    AppendPadded(text, AsShown(residual), 2);
    text += ')';
  }
  return text;
}

}  // namespace

std::string KTime::GetTimeString(int pFieldsToShow, int pMode, int pProtocol) const {
  // Has to be resolved before the test below, since 2 itself would count as a frame count whatever
  // the global protocol is.
  if (pProtocol == kDefaultProtocol) pProtocol = GetGlobalTimeProtocol();
  if (pProtocol == kTimeCodeProtocol) return TimeCodeText(*this, pFieldsToShow, pMode);
  return FrameCountText(*this, pFieldsToShow, pMode);
}

char* KTime::GetTimeString(char* pBuffer, size_t pBufferSize, int pFieldsToShow, int pMode,
                           int pProtocol) const {
  if (pBuffer == nullptr) return nullptr;
  const std::string text = GetTimeString(pFieldsToShow, pMode, pProtocol);
  // An equal size is refused too, as the terminator needs a byte: a text of 12 characters needs a
  // buffer of 13.
  if (text.size() >= pBufferSize) {
    if (pBufferSize > 0) pBuffer[0] = '\0';
    return nullptr;
  }
  std::memcpy(pBuffer, text.c_str(), text.size() + 1);
  return pBuffer;
}

const char* KTime::GetTimeString(KString& pBuffer, int pFieldsToShow, int pMode,
                                 int pProtocol) const {
  const std::string text = GetTimeString(pFieldsToShow, pMode, pProtocol);
  // The local text is gone after the return, so the pointer handed back has to come from pBuffer.
  pBuffer = KString(text.data(), static_cast<int>(text.size()));
  return pBuffer.Buffer();
}

}  // namespace zevude_2006_11_1
