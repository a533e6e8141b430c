#include "io/files/ktextscan.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>

namespace zevude_2006_11_1 {

namespace {

void SkipSpace(std::string_view& pText) {
  size_t i = 0;
  while (i < pText.size() && IsSpace(pText[i])) ++i;
  pText.remove_prefix(i);
}

char LowerAscii(char pChar) {
  return pChar >= 'A' && pChar <= 'Z' ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

bool IsDigit(char pChar) { return static_cast<unsigned char>(pChar - '0') < 10; }

// The powers of ten a double holds exactly.
const double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The up to eight bytes from pText to pEnd (at least one) as a little-endian
// word, zeros after the last. pBase is the lowest address known to be
// readable: when eight bytes ending at pEnd lie after it they are loaded at
// once (a short text near the end of memory is gathered byte by byte), so
// that no narrow store is ever read back wide.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline uint64_t LoadUpToEight(const char* pText, const char* pEnd, const char* pBase) {
  const size_t lCount = static_cast<size_t>(pEnd - pText);
  uint64_t lWord = 0;
  if (lCount >= 8) {
    std::memcpy(&lWord, pText, 8);
  } else if (pEnd - pBase >= 8) {
    std::memcpy(&lWord, pEnd - 8, 8);
    lWord >>= 8 * (8 - lCount);
  } else {
    for (size_t i = 0; i < lCount; ++i) {
      lWord |= static_cast<uint64_t>(static_cast<unsigned char>(pText[i])) << (8 * i);
    }
  }
  return lWord;
}

// Appends to pValue the run of decimal digits at pText (pText moves past
// it) while pCount, the digits taken so far, stays at most 19, so that
// pValue cannot wrap. Eight bytes at a time where the text has them; pBase
// as for LoadUpToEight.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void TakeDigits(const char*& pText, const char* pEnd, const char* pBase, uint64_t& pValue,
                       int& pCount) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  static const uint64_t kPowers[] = {1,      10,      100,      1000,     10000,
                                     100000, 1000000, 10000000, 100000000};
  while (pCount <= 11 && pText < pEnd) {
    // The next eight bytes, or those left with zeros (no digits) after them.
    const uint64_t lWord = LoadUpToEight(pText, pEnd, pBase);
    // A high bit for each byte that is no digit (exact up to the first).
    const uint64_t lOther =
        ((lWord - 0x3030303030303030ull) | (lWord + 0x4646464646464646ull)) &
        0x8080808080808080ull;
    const int lDigits = lOther ? __builtin_ctzll(lOther) >> 3 : 8;
    if (lDigits == 0) return;
    // The digits moved to the top of the word (the first char is its low
    // byte) leave zeros in front of them.
    uint64_t lValue = (lWord - 0x3030303030303030ull) << (8 * (8 - lDigits));
    lValue = (lValue * 10 + (lValue >> 8)) & 0x00FF00FF00FF00FFull;
    lValue = (lValue * 100 + (lValue >> 16)) & 0x0000FFFF0000FFFFull;
    lValue = (lValue * 10000 + (lValue >> 32)) & 0xFFFFFFFFull;
    pValue = pValue * kPowers[lDigits] + lValue;
    pText += lDigits;
    pCount += lDigits;
    if (lDigits < 8) return;
  }
#else
  (void)pBase;
#endif
  for (; pText < pEnd && IsDigit(*pText) && pCount < 19; ++pText, ++pCount)
    pValue = pValue * 10 + static_cast<unsigned>(*pText - '0');
}

// Reads an optionally signed decimal int at pText the way from_chars does,
// all the digits taken, saturated at the int range (false when there is no
// digit). pEnd bounds the text; on success pStop is the end of the digits.
bool ScanDecimalInt(const char* pText, const char* pEnd, int& pValue, const char*& pStop) {
  const char* lAt = pText;
  const bool lNegative = lAt < pEnd && *lAt == '-';
  if (lNegative) ++lAt;
  const char* const lDigits = lAt;
  uint64_t lMagnitude = 0;
  const uint64_t lLimit = lNegative ? uint64_t(2147483648u) : uint64_t(2147483647u);
  for (; lAt < pEnd && IsDigit(*lAt); ++lAt) {
    lMagnitude = lMagnitude * 10 + static_cast<unsigned>(*lAt - '0');
    if (lMagnitude > lLimit) lMagnitude = lLimit;  // saturated, never wraps
  }
  if (lAt == lDigits) return false;
  pValue = lNegative ? static_cast<int>(-static_cast<int64_t>(lMagnitude))
                     : static_cast<int>(lMagnitude);
  pStop = lAt;
  return true;
}

// Whether a decimal text that from_chars found out of range is too large
// rather than too small: the place of its first significant digit relative
// to the decimal point, plus its exponent, is above 0.
bool IsTooLarge(const char* pBegin, const char* pEnd) {
  const char* p = pBegin;
  while (p < pEnd && *p == '0') ++p;
  long long lPlace = 0;
  while (p < pEnd && IsDigit(*p)) {
    ++lPlace;
    ++p;
  }
  if (lPlace == 0 && p < pEnd && *p == '.') {
    for (++p; p < pEnd && *p == '0'; ++p) --lPlace;
  }
  while (p < pEnd && *p != 'e' && *p != 'E') ++p;
  if (p == pEnd) return lPlace > 0;
  ++p;
  const bool lNegative = p < pEnd && *p == '-';
  if (p < pEnd && (*p == '-' || *p == '+')) ++p;
  // A place beyond any double's is as good as the exact one.
  long long lExponent = 0;
  for (; p < pEnd && IsDigit(*p); ++p) {
    if (lExponent < 100000) lExponent = lExponent * 10 + (*p - '0');
  }
  return lPlace + (lNegative ? -lExponent : lExponent) > 0;
}

// Whether pText .. pEnd starts with the letters of pWord (lower case), in
// any letter case.
bool StartsWithNoCase(const char* pText, const char* pEnd, const char* pWord) {
  for (; *pWord; ++pText, ++pWord) {
    if (pText >= pEnd || LowerAscii(*pText) != *pWord) return false;
  }
  return true;
}

}  // namespace

// At most 19 digits whose integer is at most 2^53: one division by an
// exact power of ten rounds once, to the double from_chars gives.
const char* ScanPlainDecimal(const char* pText, const char* pEnd, double& pValue) {
#if FLT_EVAL_METHOD == 0
  const char* lAt = pText;
  // The sign is taken without a branch: the signs of coordinates follow no
  // pattern a branch could predict.
  const bool lNegative = lAt < pEnd && *lAt == '-';
  lAt += lNegative;
  uint64_t lMantissa = 0;
  int lCount = 0;
  TakeDigits(lAt, pEnd, pText, lMantissa, lCount);
  if (lCount == 0) return nullptr;
  int lFraction = 0;
  if (lAt < pEnd && *lAt == '.') {
    ++lAt;
    int lTotal = lCount;
    TakeDigits(lAt, pEnd, pText, lMantissa, lTotal);
    lFraction = lTotal - lCount;
    if (lFraction == 0) return nullptr;
  }
  // More digits than were taken, an exponent, or a value past 2^53.
  if (lAt < pEnd && (IsDigit(*lAt) || *lAt == 'e' || *lAt == 'E' || *lAt == '.')) return nullptr;
  if (lMantissa > (uint64_t(1) << 53)) return nullptr;
  double lValue = static_cast<double>(lMantissa);
  if (lFraction) lValue /= kExactPowersOfTen[lFraction];
  uint64_t lBits;
  std::memcpy(&lBits, &lValue, sizeof(lBits));
  lBits |= static_cast<uint64_t>(lNegative) << 63;
  std::memcpy(&pValue, &lBits, sizeof(lBits));
  return lAt;
#else
  // Extended intermediate precision would round twice.
  (void)pText, (void)pEnd, (void)pValue;
  return nullptr;
#endif
}

size_t MatchNonFiniteText(const char* pText, const char* pEnd, bool& pInfinity) {
  if (!pText || pText >= pEnd) return 0;
  if (StartsWithNoCase(pText, pEnd, "inf")) {
    pInfinity = true;
    return StartsWithNoCase(pText, pEnd, "infinity") ? 8 : 3;
  }
  if (StartsWithNoCase(pText, pEnd, "nan")) {
    pInfinity = false;
    return 3;
  }
  if (!StartsWithNoCase(pText, pEnd, "1.#")) return 0;
  size_t lLength = 0;
  if (StartsWithNoCase(pText + 3, pEnd, "inf")) {
    pInfinity = true;
    lLength = 6;
  } else if (StartsWithNoCase(pText + 3, pEnd, "ind")) {
    pInfinity = false;
    lLength = 6;
  } else if (StartsWithNoCase(pText + 3, pEnd, "qnan") || StartsWithNoCase(pText + 3, pEnd, "snan")) {
    pInfinity = false;
    lLength = 7;
  } else {
    return 0;
  }
  while (pText + lLength < pEnd && IsDigit(pText[lLength])) ++lLength;
  return lLength;
}

const char* ScanRealText(const char* pText, const char* pEnd, double& pValue) {
  if (!pText || pText >= pEnd) return nullptr;
  const bool lNegative = *pText == '-';
  const char* const lStart = lNegative ? pText + 1 : pText;
  if (lStart >= pEnd || *lStart == '-' || *lStart == '+') return nullptr;
  bool lInfinity = false;
  if (const size_t lSpelled = MatchNonFiniteText(lStart, pEnd, lInfinity)) {
    if (!lInfinity) return nullptr;
    pValue = lNegative ? -DBL_MAX : DBL_MAX;
    return lStart + lSpelled;
  }
  double lValue = 0.0;
  const std::from_chars_result lResult =
      std::from_chars(lStart, pEnd, lValue, std::chars_format::general);
  if (lResult.ec == std::errc::result_out_of_range) {
    lValue = IsTooLarge(lStart, lResult.ptr) ? DBL_MAX : 0.0;
  } else if (lResult.ec != std::errc()) {
    return nullptr;
  }
  pValue = lNegative ? -lValue : lValue;
  return lResult.ptr;
}

bool ReadWholeFile(FILE* pFile, std::string& pText) {
  pText.clear();
  if (!pFile) return false;
  std::rewind(pFile);
  // The size first, so that the text is read into storage of its size (no
  // regrowth, no copy); a stream that cannot tell is read block by block.
  size_t lRead = 0;
  if (std::fseek(pFile, 0, SEEK_END) == 0) {
    const long lSize = std::ftell(pFile);
    std::rewind(pFile);
    // A folder opened as a stream tells a size no file has (LONG_MAX here).
    if (lSize > 0 && static_cast<unsigned long>(lSize) >= pText.max_size()) return false;
    if (lSize > 0) {
      try {
        pText.resize(static_cast<size_t>(lSize));
      } catch (const std::exception&) {
        pText.clear();
        return false;
      }
      lRead = std::fread(&pText[0], 1, pText.size(), pFile);
      pText.resize(lRead);
      if (lRead < static_cast<size_t>(lSize)) return !std::ferror(pFile);
    }
  } else {
    std::rewind(pFile);
  }
  // What is left (a stream without a size, or a file that grew).
  char lBlock[65536];
  for (;;) {
    const size_t lBlockRead = std::fread(lBlock, 1, sizeof(lBlock), pFile);
    pText.append(lBlock, lBlockRead);
    if (lBlockRead < sizeof(lBlock)) break;
  }
  return !std::ferror(pFile);
}

std::string_view TrimSpace(std::string_view pText) {
  SkipSpace(pText);
  while (!pText.empty() && IsSpace(pText.back())) pText.remove_suffix(1);
  return pText;
}

namespace {

// The start of the number ScanInt and ScanDouble read in pText: past white
// space and a "+" sign (which from_chars does not take); null for "+-",
// which is no number.
const char* NumberStart(std::string_view pText) {
  const char* lAt = pText.data();
  const char* const lEnd = lAt + pText.size();
  while (lAt < lEnd && IsSpace(*lAt)) ++lAt;
  if (lAt < lEnd && *lAt == '+') {
    if (lEnd - lAt > 1 && lAt[1] == '-') return nullptr;
    ++lAt;
  }
  return lAt;
}

}  // namespace

bool ScanInt(std::string_view& pText, int& pValue) {
  const char* const lStart = NumberStart(pText);
  const char* const lEnd = pText.data() + pText.size();
  const char* lStop = nullptr;
  if (!lStart || !ScanDecimalInt(lStart, lEnd, pValue, lStop)) return false;
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return true;
}

bool ScanDouble(std::string_view& pText, double& pValue) {
  const char* const lStart = NumberStart(pText);
  const char* const lEnd = pText.data() + pText.size();
  if (!lStart || lStart == lEnd) return false;
  const char* lStop = ScanPlainDecimal(lStart, lEnd, pValue);
  if (!lStop) lStop = ScanRealText(lStart, lEnd, pValue);
  if (!lStop) return false;
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return true;
}

namespace {

// The first byte of pText .. pEnd below kLimit (at most 128) for which
// pIsStop holds; pEnd when none. Eight bytes at a time: such bytes are rare
// in text.
template <unsigned kLimit, typename IsStop>
const char* FindStopBelow(const char* pText, const char* pEnd, IsStop pIsStop) {
  const char* lAt = pText;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  const uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t kHighs = 0x8080808080808080ull;
  while (pEnd - lAt >= 8) {
    uint64_t lWord;
    std::memcpy(&lWord, lAt, 8);
    // A high bit for each byte below the limit (exact for the first such
    // byte, which is all that is used).
    const uint64_t lLow = (lWord - kOnes * kLimit) & ~lWord & kHighs;
    if (!lLow) {
      lAt += 8;
      continue;
    }
    const char* lCandidate = lAt + (__builtin_ctzll(lLow) >> 3);
    if (pIsStop(*lCandidate)) return lCandidate;
    lAt = lCandidate + 1;
  }
#endif
  while (lAt < pEnd && !(static_cast<unsigned char>(*lAt) < kLimit && pIsStop(*lAt))) ++lAt;
  return lAt;
}

}  // namespace

const char* FindLineEnd(const char* pText, const char* pEnd) {
  return FindStopBelow<'\r' + 1>(pText, pEnd,
                                  [](char pChar) { return pChar == '\n' || pChar == '\r'; });
}

const char* FindSpace(const char* pText, const char* pEnd) {
  return FindStopBelow<' ' + 1>(pText, pEnd, IsSpace);
}

std::string_view NextLine(std::string_view pText, size_t& pPosition) {
  if (pPosition >= pText.size()) return std::string_view();
  const char* const lStart = pText.data() + pPosition;
  const char* const lEnd = pText.data() + pText.size();
  const char* const lStop = FindLineEnd(lStart, lEnd);
  const std::string_view lLine(lStart, static_cast<size_t>(lStop - lStart));
  pPosition = static_cast<size_t>(PassLineEnd(lStop, lEnd) - pText.data());
  return lLine;
}

int ScanDoubles(std::string_view pText, double* pValues, int pMax) {
  int lCount = 0;
  while (lCount < pMax && ScanDouble(pText, pValues[lCount])) ++lCount;
  return lCount;
}

std::string_view ScanWord(std::string_view& pText) {
  SkipSpace(pText);
  const char* const lEnd = pText.data() + pText.size();
  const char* const lStop = FindSpace(pText.data(), lEnd);
  const std::string_view lWord(pText.data(), static_cast<size_t>(lStop - pText.data()));
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return lWord;
}

namespace {

// The two digits of every number below 100, "00" to "99", one after the
// other: numbers are written two digits at a time.
struct DigitPairs {
  char mText[200];
  constexpr DigitPairs() : mText() {
    for (int i = 0; i < 100; ++i) {
      mText[2 * i] = static_cast<char>('0' + i / 10);
      mText[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// Writes pValue (below 100) as two digits at pOut.
void WritePair(char* pOut, uint32_t pValue) { std::memcpy(pOut, kDigitPairs.mText + 2 * pValue, 2); }

// Writes pValue (below 10^4) in decimal at pOut; the end of the text.
char* WriteBelow10000(char* pOut, uint32_t pValue) {
  if (pValue < 10) {
    *pOut = static_cast<char>('0' + pValue);
    return pOut + 1;
  }
  if (pValue < 100) {
    WritePair(pOut, pValue);
    return pOut + 2;
  }
  const uint32_t lHigh = pValue / 100;
  char* lAt = pOut;
  if (lHigh < 10) {
    *lAt++ = static_cast<char>('0' + lHigh);
  } else {
    WritePair(lAt, lHigh);
    lAt += 2;
  }
  WritePair(lAt, pValue - lHigh * 100);
  return lAt + 2;
}

// Writes pValue in decimal at pOut (room for 20 characters); the end of the
// text. Numbers below 10^8, the common ones, take a short way.
char* WriteUnsigned(char* pOut, uint64_t pValue) {
  if (pValue < 10000) return WriteBelow10000(pOut, static_cast<uint32_t>(pValue));
  if (pValue < 100000000) {
    const uint32_t lValue = static_cast<uint32_t>(pValue);
    const uint32_t lHigh = lValue / 10000;
    const uint32_t lLow = lValue - lHigh * 10000;
    const uint32_t lLowHigh = lLow / 100;
    char* lAt = WriteBelow10000(pOut, lHigh);
    WritePair(lAt, lLowHigh);
    WritePair(lAt + 2, lLow - lLowHigh * 100);
    return lAt + 4;
  }
  return std::to_chars(pOut, pOut + 20, pValue).ptr;
}

// Writes "-" when pNegative, pWhole, "." and the six digits of pFraction
// (below 10^6) at pOut; the end of the text.
char* WriteFixedParts(char* pOut, bool pNegative, uint64_t pWhole, uint32_t pFraction) {
  char* lAt = pOut;
  if (pNegative) *lAt++ = '-';
  lAt = WriteUnsigned(lAt, pWhole);
  *lAt++ = '.';
  const uint32_t lHigh = pFraction / 10000;
  const uint32_t lLow = pFraction - lHigh * 10000;
  const uint32_t lMiddle = lLow / 100;
  WritePair(lAt, lHigh);
  WritePair(lAt + 2, lMiddle);
  WritePair(lAt + 4, lLow - lMiddle * 100);
  return lAt + 6;
}

// Writes pValue as "%.6f" does into pOut (room for 48 characters) when its
// integer part fits 64 bits; the end of the text, or null for other values
// (infinities, NaN, huge values), which to_chars then writes. The exact
// binary value times 10^6 is rounded to an integer, halves to even, as the
// C library and to_chars round.
char* FormatFixed6(double pValue, char* pOut) {
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 Wide;
  uint64_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  const int lBiased = static_cast<int>((lBits >> 52) & 0x7ff);
  if (lBiased == 0x7ff) return nullptr;
  uint64_t lMantissa = lBits & ((uint64_t(1) << 52) - 1);
  int lExponent = -1074;
  if (lBiased) {
    lMantissa |= uint64_t(1) << 52;
    lExponent = lBiased - 1075;
  }
  // |value| = lMantissa x 2^lExponent.
  const Wide lScaled = static_cast<Wide>(lMantissa) * 1000000u;
  uint64_t lWhole;
  uint32_t lFraction;
  Wide lRounded;
  if (lExponent < 0 && lExponent > -64 && !(static_cast<uint64_t>(lScaled >> 64) >> -lExponent)) {
    // The common case (0.0005 <= |value| < 2^64 / 10^6 or so): the shift and
    // its rest in 64 bits.
    const int lShift = -lExponent;
    const uint64_t lHigh = static_cast<uint64_t>(lScaled >> 64);
    const uint64_t lLow = static_cast<uint64_t>(lScaled);
    uint64_t lNarrow = (lHigh << (64 - lShift)) | (lLow >> lShift);
    const uint64_t lRest = lLow & ((uint64_t(1) << lShift) - 1);
    const uint64_t lHalf = uint64_t(1) << (lShift - 1);
    // Rounded without a branch on the rest (which half it falls in is as
    // good as random): the rest, half less one, and one more when the whole
    // part is odd, carry into the whole part exactly when it rounds up. The
    // sum is below 2^64 for every shift up to 63.
    lNarrow += (lRest + (lHalf - 1) + (lNarrow & 1)) >> lShift;
    lWhole = lNarrow / 1000000u;
    lFraction = static_cast<uint32_t>(lNarrow - lWhole * 1000000u);
    return WriteFixedParts(pOut, lBits >> 63, lWhole, lFraction);
  }
  if (lExponent >= 0) {
    if (lExponent > 11) return nullptr;  // integer part past 2^64
    lRounded = lScaled << lExponent;
  } else if (lExponent <= -127) {
    lRounded = 0;  // below 2^-74: rounds to 0
  } else {
    const int lShift = -lExponent;
    lRounded = lScaled >> lShift;
    const Wide lRest = lScaled - (lRounded << lShift);
    const Wide lHalf = static_cast<Wide>(1) << (lShift - 1);
    if (lRest > lHalf || (lRest == lHalf && (lRounded & 1))) ++lRounded;
  }
  if (!(lRounded >> 64)) {
    // The common case, in 64 bits.
    const uint64_t lNarrow = static_cast<uint64_t>(lRounded);
    lWhole = lNarrow / 1000000u;
    lFraction = static_cast<uint32_t>(lNarrow - lWhole * 1000000u);
  } else {
    const Wide lWide = lRounded / 1000000u;
    if (lWide >> 64) return nullptr;
    lWhole = static_cast<uint64_t>(lWide);
    lFraction = static_cast<uint32_t>(lRounded - lWide * 1000000u);
  }
  return WriteFixedParts(pOut, lBits >> 63, lWhole, lFraction);
#else
  (void)pValue, (void)pOut;
  return nullptr;
#endif
}

}  // namespace

char* WriteFixed(char* pOut, double pValue) {
  if (char* lEnd = FormatFixed6(pValue, pOut)) return lEnd;
  const std::to_chars_result lResult =
      std::to_chars(pOut, pOut + kFixedTextSize, pValue, std::chars_format::fixed, 6);
  return lResult.ec == std::errc() ? lResult.ptr : pOut;
}

void AppendFixed(std::string& pText, double pValue) {
  char lBuffer[kFixedTextSize];
  pText.append(lBuffer, static_cast<size_t>(WriteFixed(lBuffer, pValue) - lBuffer));
}

char* WriteInt(char* pOut, int pValue) {
  char* lAt = pOut;
  // The magnitude as unsigned: INT_MIN has none as int.
  uint32_t lMagnitude = static_cast<uint32_t>(pValue);
  if (pValue < 0) {
    *lAt++ = '-';
    lMagnitude = 0u - lMagnitude;
  }
  return WriteUnsigned(lAt, lMagnitude);
}

void AppendInt(std::string& pText, int pValue) {
  char lBuffer[kIntTextSize];
  pText.append(lBuffer, static_cast<size_t>(WriteInt(lBuffer, pValue) - lBuffer));
}

int CompareNoCase(std::string_view pA, std::string_view pB) {
  const size_t lCount = pA.size() < pB.size() ? pA.size() : pB.size();
  for (size_t i = 0; i < lCount; ++i) {
    const unsigned char lA = static_cast<unsigned char>(LowerAscii(pA[i]));
    const unsigned char lB = static_cast<unsigned char>(LowerAscii(pB[i]));
    if (lA != lB) return lA < lB ? -1 : 1;
  }
  if (pA.size() == pB.size()) return 0;
  return pA.size() < pB.size() ? -1 : 1;
}

}  // namespace zevude_2006_11_1
