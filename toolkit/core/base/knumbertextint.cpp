/*
 * Turns integers into decimal text, two digits at a time where the number is short. The signed
 * forms all go through WriteLongLong, which puts down the minus and hands the magnitude to
 * WriteUnsigned. Each writer returns the end of its text, so the length is that pointer less the
 * start.
 */
#include "core/base/knumbertextint.h"

#include <charconv>
#include <cstdint>

#include "core/base/internal/kdigitpairs.h"

namespace zevude_2006_11_1 {

namespace {

using internal::WriteDigitPair;

// Writes pValue (below 10^4) in decimal at pOut; the end of the text.
char* WriteBelow10000(char* pOut, uint32_t pValue) {
  if (pValue < 10) {
    *pOut = static_cast<char>('0' + pValue);
    return pOut + 1;
  }
  if (pValue < 100) {
    WriteDigitPair(pOut, pValue);
    return pOut + 2;
  }
  const uint32_t lHigh = pValue / 100;
  char* lAt = pOut;
  if (lHigh < 10) {
    *lAt++ = static_cast<char>('0' + lHigh);
  } else {
    WriteDigitPair(lAt, lHigh);
    lAt += 2;
  }
  // A pair keeps its inner zero: 907 gives "9", then "07".
  WriteDigitPair(lAt, pValue - lHigh * 100);
  return lAt + 2;
}

}  // namespace

// Numbers below 10^8, the common ones, take a short way.
char* WriteUnsigned(char* pOut, unsigned long long pValue) {
  if (pValue < 10000) return WriteBelow10000(pOut, static_cast<uint32_t>(pValue));
  if (pValue < 100000000) {
    const uint32_t lValue = static_cast<uint32_t>(pValue);
    // 1230045 splits into 123 and 45; the low part is written as "00" and "45", so its zeros stay.
    const uint32_t lHigh = lValue / 10000;
    const uint32_t lLow = lValue - lHigh * 10000;
    const uint32_t lLowHigh = lLow / 100;
    char* lAt = WriteBelow10000(pOut, lHigh);
    WriteDigitPair(lAt, lLowHigh);
    WriteDigitPair(lAt + 2, lLow - lLowHigh * 100);
    return lAt + 4;
  }
  // Twenty characters hold the largest value, 18446744073709551615.
  return std::to_chars(pOut, pOut + 20, pValue).ptr;
}

char* WriteLongLong(char* pOut, long long pValue) {
  char* lAt = pOut;
  // The magnitude as unsigned: the least long long has none as long long.
  uint64_t lMagnitude = static_cast<uint64_t>(pValue);
  if (pValue < 0) {
    *lAt++ = '-';
    // Unsigned wrapping negates: 2^64 - 5 becomes 5, and 2^63 stays 2^63.
    lMagnitude = 0u - lMagnitude;
  }
  return WriteUnsigned(lAt, lMagnitude);
}

char* WriteInt(char* pOut, int pValue) { return WriteLongLong(pOut, pValue); }

void AppendInt(std::string& pText, int pValue) {
  char lBuffer[kIntTextSize];
  pText.append(lBuffer, static_cast<size_t>(WriteInt(lBuffer, pValue) - lBuffer));
}

size_t FormatLongLongText(long long pValue, char* pBuffer) {
  return static_cast<size_t>(WriteLongLong(pBuffer, pValue) - pBuffer);
}

}  // namespace zevude_2006_11_1
