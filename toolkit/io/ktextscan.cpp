/*
 * Loads a file into memory, splits text into lines, words and numbers, and writes numbers back as
 * text. The scanners take a view by reference and cut off its front what they consumed, so
 * repeated calls walk through a line; NextLine keeps a position instead. Returned views point into
 * the caller's text, which must outlive them. Numbers go through from_chars and to_chars, so the
 * decimal point does not depend on the locale.
 */
#include "io/ktextscan.h"

#include <charconv>
#include <system_error>

namespace zevude_2006_11_1 {

namespace {

void SkipSpace(std::string_view& pText) {
  size_t i = 0;
  while (i < pText.size() && IsSpace(pText[i])) ++i;
  pText.remove_prefix(i);
}

// Unlike tolower, this ignores the locale and accepts negative char values; bytes outside A to Z
// pass unchanged.
char LowerAscii(char pChar) {
  return pChar >= 'A' && pChar <= 'Z' ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

}  // namespace

bool ReadWholeFile(FILE* pFile, std::string& pText) {
  pText.clear();
  if (!pFile) return false;
  std::rewind(pFile);
  char lBlock[65536];
  for (;;) {
    // A short block means end of file or an error, which ferror tells apart below. A file of
    // exactly 65536 bytes takes a second read, which returns 0.
    size_t lRead = std::fread(lBlock, 1, sizeof(lBlock), pFile);
    pText.append(lBlock, lRead);
    if (lRead < sizeof(lBlock)) break;
  }
  return !std::ferror(pFile);
}

std::string_view TrimSpace(std::string_view pText) {
  SkipSpace(pText);
  while (!pText.empty() && IsSpace(pText.back())) pText.remove_suffix(1);
  return pText;
}

namespace {

// Skips white space, then reads one number with std::from_chars, also after
// a "+" sign, which from_chars does not take.
template <typename T>
bool ScanNumber(std::string_view& pText, T& pValue) {
  // Work on a copy, so that a failed scan leaves the caller's view where it was, leading space
  // included.
  std::string_view lText = pText;
  SkipSpace(lText);
  size_t lStart = 0;
  if (!lText.empty() && lText[0] == '+') lStart = 1;
  // "+-5" is no number.
  if (lStart && lText.size() > 1 && lText[1] == '-') return false;
  T lValue{};
  auto lResult = std::from_chars(lText.data() + lStart, lText.data() + lText.size(), lValue);
  if (lResult.ec != std::errc()) return false;
  pValue = lValue;
  // The distance is measured from the original start, so it covers the skipped space and the plus
  // sign too. Scanning an int from " +12.5" gives 12 and leaves ".5".
  pText.remove_prefix(static_cast<size_t>(lResult.ptr - pText.data()));
  return true;
}

}  // namespace

bool ScanInt(std::string_view& pText, int& pValue) { return ScanNumber(pText, pValue); }

bool ScanDouble(std::string_view& pText, double& pValue) { return ScanNumber(pText, pValue); }

// Ends a line at CR, LF or CR LF: "a\r\nb" gives "a" and moves the position to 3. A blank line and
// the end of the text both return an empty view, so callers must compare the position with the
// size.
std::string_view NextLine(std::string_view pText, size_t& pPosition) {
  if (pPosition >= pText.size()) return std::string_view();
  size_t lEnd = pPosition;
  while (lEnd < pText.size() && pText[lEnd] != '\r' && pText[lEnd] != '\n') ++lEnd;
  const std::string_view lLine = pText.substr(pPosition, lEnd - pPosition);
  if (lEnd < pText.size() && pText[lEnd] == '\r') {
    ++lEnd;
    if (lEnd < pText.size() && pText[lEnd] == '\n') ++lEnd;
  } else if (lEnd < pText.size()) {
    ++lEnd;
  }
  pPosition = lEnd;
  return lLine;
}

// The view is taken by value, so the caller's text does not advance. "1 2 x" with a pMax of 3
// returns 2 and leaves the third value untouched.
int ScanDoubles(std::string_view pText, double* pValues, int pMax) {
  int lCount = 0;
  while (lCount < pMax && ScanDouble(pText, pValues[lCount])) ++lCount;
  return lCount;
}

std::string_view ScanWord(std::string_view& pText) {
  SkipSpace(pText);
  size_t i = 0;
  while (i < pText.size() && !IsSpace(pText[i])) ++i;
  std::string_view lWord = pText.substr(0, i);
  pText.remove_prefix(i);
  return lWord;
}

void AppendFixed(std::string& pText, double pValue) {
  // The largest double needs 309 digits, a sign, a point and 6 decimals, 317 characters, so 512 is
  // enough.
  char lBuffer[512];
  auto lResult =
      std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue, std::chars_format::fixed, 6);
  if (lResult.ec == std::errc()) pText.append(lBuffer, static_cast<size_t>(lResult.ptr - lBuffer));
}

void AppendInt(std::string& pText, int pValue) {
  char lBuffer[16];
  auto lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue);
  pText.append(lBuffer, static_cast<size_t>(lResult.ptr - lBuffer));
}

int CompareNoCase(std::string_view pA, std::string_view pB) {
  const size_t lCount = pA.size() < pB.size() ? pA.size() : pB.size();
  for (size_t i = 0; i < lCount; ++i) {
    // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
    const unsigned char lA = static_cast<unsigned char>(LowerAscii(pA[i]));
    const unsigned char lB = static_cast<unsigned char>(LowerAscii(pB[i]));
    if (lA != lB) return lA < lB ? -1 : 1;
  }
  if (pA.size() == pB.size()) return 0;
  return pA.size() < pB.size() ? -1 : 1;
}

}  // namespace zevude_2006_11_1
