/*
 * Converts between numbers and text without consulting the process locale, using its own character
 * tests and std::from_chars and std::to_chars. TextToDouble does the parsing for
 * TextToDoubleOrZero, and borrows TextToInt to read an exponent when a value is out of range.
 */
#include "core/base/internal/knumbertext.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace zevude_2006_11_1 {

namespace {

bool IsBlank(char pChar) {
  return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\v' || pChar == '\f' ||
         pChar == '\r';
}

bool IsDigit(char pChar) { return pChar >= '0' && pChar <= '9'; }

}  // namespace

int TextToInt(const char* pText) {
  if (!pText) return 0;
  while (IsBlank(*pText)) ++pText;
  bool lNegative = false;
  if (*pText == '+' || *pText == '-') lNegative = *pText++ == '-';
  long long lValue = 0;
  for (; IsDigit(*pText); ++pText) {
    lValue = lValue * 10 + (*pText - '0');
    // Holding the value at 2147483648 keeps long digit runs from overflowing, yet leaves INT_MIN
    // reachable: "-2147483648" comes out exact, while "2147483648" is cut to 2147483647 below.
    if (lValue > static_cast<long long>(INT_MAX) + 1) lValue = static_cast<long long>(INT_MAX) + 1;
  }
  if (lNegative) lValue = -lValue;
  if (lValue > INT_MAX) return INT_MAX;
  if (lValue < INT_MIN) return INT_MIN;
  return static_cast<int>(lValue);
}

const char* TextToDouble(const char* pText, double& pValue) {
  // Set before any return, so a failed read leaves 0, which TextToDoubleOrZero relies on.
  pValue = 0.0;
  if (!pText) return nullptr;
  while (IsBlank(*pText)) ++pText;
  bool lNegative = false;
  const char* lStart = pText;
  // The sign is consumed here and applied at the end, so "-2.5" is parsed as 2.5 and then negated,
  // and "-0" gives negative zero.
  if (*lStart == '+' || *lStart == '-') lNegative = *lStart++ == '-';
  // from_chars takes no sign of its own beyond a minus, so it reads the
  // unsigned part.
  if (*lStart == '-' || *lStart == '+') return nullptr;
  double lValue = 0.0;
  const char* lEnd = lStart + std::strlen(lStart);
  const std::from_chars_result lResult = std::from_chars(lStart, lEnd, lValue);
  if (lResult.ptr == lStart) return nullptr;
  if (lResult.ec == std::errc::result_out_of_range) {
    // Out of range: tell overflow (infinity) from underflow (zero) by the
    // decimal exponent the text spells.
    const char* lE = lStart;
    while (lE < lResult.ptr && *lE != 'e' && *lE != 'E') ++lE;
    const int lExponent = lE < lResult.ptr ? TextToInt(lE + 1) : 0;
    lValue = lExponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  pValue = lNegative ? -lValue : lValue;
  return lResult.ptr;
}

double TextToDoubleOrZero(const char* pText) {
  double lValue = 0.0;
  TextToDouble(pText, lValue);
  return lValue;
}

void AppendFixed(KString& pText, double pValue, int pDecimals) {
  if (pDecimals < 0) pDecimals = 0;
  if (pDecimals > 20) pDecimals = 20;
  // 309 integer digits, a sign, a point and 20 decimals fit.
  char lBuffer[400];
  // One byte is held back for the terminator, which to_chars doesn't write. For example, 1.5 with
  // 2 decimals appends "1.50".
  const std::to_chars_result lResult = std::to_chars(
      lBuffer, lBuffer + sizeof(lBuffer) - 1, pValue, std::chars_format::fixed, pDecimals);
  *lResult.ptr = '\0';
  pText += lBuffer;
}

}  // namespace zevude_2006_11_1
