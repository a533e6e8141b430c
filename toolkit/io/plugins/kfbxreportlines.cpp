#include "io/plugins/kfbxreportlines.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zevude_2006_11_1 {

const char* const kReportWarningMark = "Warning: ";

namespace {

constexpr std::string_view kErrorMark = "ERROR: ";
// The end of a line that stands for more lines of its kind.
constexpr std::string_view kMoreStart = " (and ";
constexpr std::string_view kMoreEnd = " more like it)";
// The words after which a quoted text names what is lost, not an object.
constexpr std::string_view kWhatWords[] = {"property", "channel", "field"};
// Counts stop growing here: no sum overflows.
constexpr long long kCountLimit = 1000000000000000000LL;

bool StartsWith(std::string_view pText, std::string_view pStart) {
  return pText.compare(0, pStart.size(), pStart) == 0;
}

bool EndsWith(std::string_view pText, std::string_view pEnd) {
  return pText.size() >= pEnd.size() &&
         pText.compare(pText.size() - pEnd.size(), pEnd.size(), pEnd) == 0;
}

bool IsDigit(char pChar) { return pChar >= '0' && pChar <= '9'; }

// A character of a word: a letter, a digit, '_' or any byte of a character
// beyond ASCII.
bool IsWordChar(char pChar) {
  return IsDigit(pChar) || (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z') ||
         pChar == '_' || static_cast<unsigned char>(pChar) >= 0x80;
}

long long AddCounts(long long pFirst, long long pSecond) {
  return pFirst >= kCountLimit - pSecond ? kCountLimit : pFirst + pSecond;
}

// The number pDigits (digits only, not empty), kCountLimit when larger.
long long NumberOf(std::string_view pDigits) {
  long long lValue = 0;
  for (const char lDigit : pDigits) {
    if (lValue >= kCountLimit / 10) return kCountLimit;
    lValue = lValue * 10 + (lDigit - '0');
  }
  return lValue;
}

// Whether pText ends with pWord (lower case), letters compared without
// regard to case.
bool EndsWithWord(std::string_view pText, std::string_view pWord) {
  if (pText.size() < pWord.size()) return false;
  const size_t lStart = pText.size() - pWord.size();
  for (size_t i = 0; i < pWord.size(); ++i) {
    char lChar = pText[lStart + i];
    if (lChar >= 'A' && lChar <= 'Z') lChar = static_cast<char>(lChar - 'A' + 'a');
    if (lChar != pWord[i]) return false;
  }
  return true;
}

// Whether the quoted text opening at pQuote names what is lost: it follows
// one of kWhatWords (in any case: "Property" at the start of a line too)
// and a blank.
bool NamesWhatIsLost(std::string_view pLine, size_t pQuote) {
  if (pQuote == 0 || pLine[pQuote - 1] != ' ') return false;
  const std::string_view lBefore = pLine.substr(0, pQuote - 1);
  for (const std::string_view lWord : kWhatWords) {
    if (EndsWithWord(lBefore, lWord) &&
        (lBefore.size() == lWord.size() || !IsWordChar(lBefore[lBefore.size() - lWord.size() - 1]))) {
      return true;
    }
  }
  return false;
}

// Whether pText ends a sentence with a period of its own (one, not the
// last of "..."): the count of a line goes before it.
bool EndsWithPeriod(std::string_view pText) {
  return EndsWith(pText, ".") && !EndsWith(pText, "..");
}

// A marked line taken apart: its text without the counts at its end and
// without the period that ends it, whether it has that period, the sum of
// those counts, and the number it starts with after its mark (a length of
// 0 when it starts with none).
struct CountedLine {
  std::string_view mText;
  bool mPeriod;
  long long mMore;
  size_t mMarkLength;
  size_t mNumberLength;
  long long mNumber;
};

CountedLine TakeApart(std::string_view pLine) {
  CountedLine lLine{pLine, false, 0, 0, 0, 0};
  if (EndsWithPeriod(lLine.mText)) {
    lLine.mPeriod = true;
    lLine.mText.remove_suffix(1);
  }
  // The " (and N more like it)" ends, the last first.
  while (EndsWith(lLine.mText, kMoreEnd)) {
    const size_t lOpen = lLine.mText.rfind(kMoreStart);
    if (lOpen == std::string_view::npos) break;
    const size_t lFirst = lOpen + kMoreStart.size();
    const std::string_view lDigits =
        lLine.mText.substr(lFirst, lLine.mText.size() - kMoreEnd.size() - lFirst);
    if (lDigits.empty() || lDigits.find_first_not_of("0123456789") != std::string_view::npos) break;
    lLine.mMore = AddCounts(lLine.mMore, NumberOf(lDigits));
    lLine.mText = lLine.mText.substr(0, lOpen);
  }
  lLine.mMarkLength = StartsWith(lLine.mText, kErrorMark) ? kErrorMark.size()
                      : StartsWith(lLine.mText, kReportWarningMark)
                          ? std::string_view(kReportWarningMark).size()
                          : 0;
  size_t lEnd = lLine.mMarkLength;
  while (lEnd < lLine.mText.size() && IsDigit(lLine.mText[lEnd])) ++lEnd;
  const bool lCounted = lEnd > lLine.mMarkLength && lEnd < lLine.mText.size() && lLine.mText[lEnd] == ' ';
  lLine.mNumberLength = lCounted ? lEnd - lLine.mMarkLength : 0;
  if (lCounted) lLine.mNumber = NumberOf(lLine.mText.substr(lLine.mMarkLength, lLine.mNumberLength));
  return lLine;
}

// The kind of pText (a line without its counts): each quoted text that
// names an object reduced to "", each number standing alone to one '#'.
// pNamesObject tells whether any quoted text was reduced.
std::string KindOf(std::string_view pText, bool& pNamesObject) {
  pNamesObject = false;
  std::string lKind;
  lKind.reserve(pText.size());
  // Inside a quoted text: whether it is left out of the kind.
  bool lQuoted = false;
  bool lBlanked = false;
  for (size_t i = 0; i < pText.size(); ++i) {
    const char lChar = pText[i];
    if (lChar == '"') {
      if (!lQuoted) {
        lBlanked = !NamesWhatIsLost(pText, i);
        pNamesObject = pNamesObject || lBlanked;
      }
      lQuoted = !lQuoted;
      lKind += lChar;
    } else if (lQuoted && lBlanked) {
      continue;
    } else if (IsDigit(lChar) && (i == 0 || !IsWordChar(pText[i - 1]))) {
      // A number standing alone: its digits, unless a word goes on after
      // them ("3DS").
      size_t lEnd = i;
      while (lEnd < pText.size() && IsDigit(pText[lEnd])) ++lEnd;
      if (lEnd < pText.size() && IsWordChar(pText[lEnd])) {
        lKind.append(pText, i, lEnd - i);
      } else {
        lKind += '#';
      }
      i = lEnd - 1;
    } else {
      lKind += lChar;
    }
  }
  return lKind;
}

// One kind of line: its first line (counts apart), with the lines that
// continue it, and how many occurrences the lines of the kind stand for.
struct Kind {
  std::string mFirst;
  bool mPeriod;  // the first line ends with a period, after its count
  size_t mMarkLength;
  size_t mNumberLength;
  long long mCount;
};

}  // namespace

void AppendReportLine(KString& pMessage, const char* pLine, long long pCount) {
  const std::string_view lLine(pLine ? pLine : "");
  if (!StartsWith(lLine, kReportWarningMark) && !StartsWith(lLine, kErrorMark)) {
    pMessage += kReportWarningMark;
  }
  // The count goes before the period that ends a sentence.
  std::string_view lText = lLine;
  const bool lPeriod = pCount > 1 && EndsWithPeriod(lText);
  if (lPeriod) lText.remove_suffix(1);
  pMessage += std::string(lText).c_str();
  if (pCount > 1) {
    pMessage += " (and ";
    pMessage += std::to_string(pCount - 1).c_str();
    pMessage += " more like it)";
  }
  if (lPeriod) pMessage += ".";
  pMessage += "\n";
}

KString FormatReportLines(const char* pMessage) {
  std::vector<Kind> lKinds;
  std::unordered_map<std::string, size_t> lIndex;
  // The kind the last line went to, which the lines that continue it join;
  // none (-1) after a line of a kind met before.
  long long lOpen = -1;
  const std::string_view lText(pMessage ? pMessage : "");
  std::string lMarked;
  size_t lAt = 0;
  while (lAt < lText.size()) {
    size_t lEnd = lText.find('\n', lAt);
    if (lEnd == std::string_view::npos) lEnd = lText.size();
    std::string_view lLine = lText.substr(lAt, lEnd - lAt);
    lAt = lEnd + 1;
    if (!lLine.empty() && lLine.back() == '\r') lLine.remove_suffix(1);
    if (lLine.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (lLine[0] == ' ' || lLine[0] == '\t') {
      if (lOpen >= 0) {
        lKinds[static_cast<size_t>(lOpen)].mFirst += '\n';
        lKinds[static_cast<size_t>(lOpen)].mFirst += lLine;
      } else if (lKinds.empty()) {
        // A continuation without a line before it stands alone.
        lKinds.push_back(Kind{std::string(lLine), false, 0, 0, 1});
      }
      continue;
    }
    lMarked.clear();
    if (!StartsWith(lLine, kReportWarningMark) && !StartsWith(lLine, kErrorMark)) {
      lMarked = kReportWarningMark;
    }
    lMarked += lLine;
    const CountedLine lCounted = TakeApart(lMarked);
    bool lNamesObject = false;
    std::string lKindText = KindOf(lCounted.mText, lNamesObject);
    if (lCounted.mPeriod) lKindText += '.';
    // The number a line starts with counts its kind's occurrences when the
    // line names no object: else it is that object's, and the line counts
    // once.
    const bool lLeadingCount = lCounted.mNumberLength > 0 && !lNamesObject;
    const long long lCount = AddCounts(lLeadingCount ? lCounted.mNumber : 1, lCounted.mMore);
    const auto lFound = lIndex.emplace(std::move(lKindText), lKinds.size());
    if (lFound.second) {
      lKinds.push_back(Kind{std::string(lCounted.mText), lCounted.mPeriod, lCounted.mMarkLength,
                            lLeadingCount ? lCounted.mNumberLength : 0, lCount});
      lOpen = static_cast<long long>(lKinds.size() - 1);
    } else {
      Kind& lKind = lKinds[lFound.first->second];
      lKind.mCount = AddCounts(lKind.mCount, lCount);
      lOpen = -1;
    }
  }
  std::string lResult;
  for (const Kind& lKind : lKinds) {
    // The continuation lines stay after the first line, the count on it.
    const size_t lBreak = lKind.mFirst.find('\n');
    const std::string_view lFirst = std::string_view(lKind.mFirst).substr(0, lBreak);
    if (lKind.mNumberLength > 0) {
      // A line that starts with its count gives the sum there.
      lResult.append(lFirst.substr(0, lKind.mMarkLength));
      lResult += std::to_string(lKind.mCount);
      lResult.append(lFirst.substr(lKind.mMarkLength + lKind.mNumberLength));
    } else {
      lResult.append(lFirst);
      if (lKind.mCount > 1) {
        lResult += kMoreStart;
        lResult += std::to_string(lKind.mCount - 1);
        lResult += kMoreEnd;
      }
    }
    if (lKind.mPeriod) lResult += '.';
    if (lBreak != std::string::npos) lResult.append(lKind.mFirst, lBreak, std::string::npos);
    lResult += '\n';
  }
  return KString(lResult.c_str());
}

}  // namespace zevude_2006_11_1
