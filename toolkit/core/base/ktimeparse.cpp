// Reading the two text forms of a time back (KTime::SetTimeString).
#include <climits>
#include <cstring>
#include <string>

#include "core/base/internal/kint64.h"
#include "core/base/internal/ktimemodes.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kTimeCodeProtocol = 0;
constexpr int kDefaultProtocol = 2;
constexpr size_t kLongestText = 18;

bool IsTimeBlank(char pChar) {
  return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\v' || pChar == '\f' ||
         pChar == '\r';
}

// Reads an optionally signed decimal number after leading blanks, as atoi and
// "%lld" do, without regard to the C locale. Values beyond the 64-bit range
// saturate. Returns false when no digit follows.
bool ReadInteger(const std::string& pText, kLongLong& pValue) {
  size_t i = 0;
  while (i < pText.size() && IsTimeBlank(pText[i])) ++i;
  bool negative = false;
  if (i < pText.size() && (pText[i] == '+' || pText[i] == '-')) negative = pText[i++] == '-';
  if (i >= pText.size() || pText[i] < '0' || pText[i] > '9') return false;
  kLongLong value = 0;
  for (; i < pText.size() && pText[i] >= '0' && pText[i] <= '9'; ++i) {
    const int digit = pText[i] - '0';
    if (value > (INT64_MAX - digit) / 10) {
      value = INT64_MAX;
    } else {
      value = value * 10 + digit;
    }
  }
  pValue = negative ? -value : value;
  return true;
}

// atoi: 0 without a number; saturates to the int range.
int ToInt(const std::string& pText) {
  kLongLong value = 0;
  if (!ReadInteger(pText, value)) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ClampToInt(kLongLong pValue) {
  if (pValue > INT_MAX) return INT_MAX;
  if (pValue < INT_MIN) return INT_MIN;
  return static_cast<int>(pValue);
}

// Splits a text into tokens the way strtok does: runs of separators are
// skipped, so no token is ever empty; Next gives "" once the text is used up.
class Tokens {
 public:
  Tokens(const std::string& pText, size_t pStart, const char* pSeparators)
      : mText(pText), mPos(pStart), mSeparators(pSeparators) {}

  std::string Next() {
    while (mPos < mText.size() && IsSeparator(mText[mPos])) ++mPos;
    const size_t start = mPos;
    while (mPos < mText.size() && !IsSeparator(mText[mPos])) ++mPos;
    return mText.substr(start, mPos - start);
  }

 private:
  bool IsSeparator(char pChar) const { return std::strchr(mSeparators, pChar) != nullptr; }

  const std::string& mText;
  size_t mPos;
  const char* mSeparators;
};

// A number written after a dot as hundredths of a frame: kept within two
// digits, and a single digit counts as tenths (".5" is 50).
int DecimalHundredths(const std::string& pToken) {
  int value = ToInt(pToken);
  while (value < -99 || value > 99) value /= 10;
  if (pToken.size() == 1) value *= 10;
  return value;
}

// "[[hours:]minutes:]seconds[.frames[.hundredths]][(residual)]" with ";" as
// another colon; ".frames" alone is a frame number.
void ParseTimeCode(KTime& pTime, const char* pText, int pMode) {
  std::string text(pText);
  kLongLong residual = 0;
  const size_t paren = text.find('(');
  if (paren != std::string::npos) {
    residual = ToInt(Tokens(text, paren + 1, "()").Next());
    text.resize(paren);
  }
  text += '.';

  int dots = 0;
  int colons = 0;
  for (char c : text) {
    if (c == '.') ++dots;
    if (c == ':' || c == ';') ++colons;
  }

  Tokens tokens(text, 0, ":;.");
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  if (colons >= 2) hours = ToInt(tokens.Next());
  if (colons >= 1) minutes = ToInt(tokens.Next());
  if (!(text[0] == '.' && colons == 0)) seconds = ToInt(tokens.Next());
  if (dots >= 2) frames = ToInt(tokens.Next());
  if (dots >= 3) residual += DecimalHundredths(tokens.Next());

  pTime.SetTimeWithResidual(hours, minutes, seconds, frames, 0, ClampToInt(residual), pMode);
}

// "frames[(residual)]" or "frames.hundredths"; a mark first means 0 frames.
void ParseFrameCount(KTime& pTime, const char* pText, int pMode) {
  KTime oneFrame;
  oneFrame.SetTime(0, 0, 0, 1, 0, pMode);

  std::string text(pText);
  size_t mark = text.find('(');
  bool dotForm = false;
  if (mark == std::string::npos) {
    mark = text.find('.');
    dotForm = mark != std::string::npos;
  }
  int residual = 0;
  if (mark != std::string::npos) {
    const std::string token = Tokens(text, mark + 1, "().").Next();
    residual = dotForm ? DecimalHundredths(token) : ToInt(token);
    text.resize(mark);
  }

  kLongLong frames = 0;
  if (mark != 0 && !ReadInteger(text, frames)) return;

  // "-0.5" has no negative frame count to carry its sign: the residual takes
  // it, counted back from the frame before zero (-0.5 is 50 - 100 = -50). A
  // residual of 0 stays 0, so "-0" is zero.
  if (pText[0] == '-' && frames == 0) {
    if (residual > 0) {
      residual -= 100;
    } else if (residual < 0) {
      residual += 100;
    }
  }

  KTime fraction;
  fraction.SetTimeWithResidual(0, 0, 0, 0, 0, residual, pMode);
  pTime.Set(internal::WrapAdd(internal::WrapMul(frames, oneFrame.Get()), fraction.Get()));
}

}  // namespace

void KTime::SetTimeString(const char* pText, int pMode, int pProtocol) {
  if (pText == nullptr) return;
  const size_t length = std::strlen(pText);
  if (length < 1 || length > kLongestText) return;
  if (pMode == 0) pMode = GetGlobalTimeMode();
  // A mode without units would silently turn every text into 0.
  if (pMode < 1 || pMode > internal::kLastTimeMode) return;
  if (pProtocol == kDefaultProtocol) pProtocol = GetGlobalTimeProtocol();
  if (pProtocol == kTimeCodeProtocol) {
    ParseTimeCode(*this, pText, pMode);
  } else {
    ParseFrameCount(*this, pText, pMode);
  }
}

}  // namespace zevude_2006_11_1
