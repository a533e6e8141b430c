#include "io/plugins/kfbxreportlines.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zevude_2006_11_1 {

const char* const kReportWarningMark = "Warning: ";

namespace {

constexpr std::string_view kErrorMark = "ERROR: ";

bool StartsWith(std::string_view pText, std::string_view pStart) {
  return pText.compare(0, pStart.size(), pStart) == 0;
}

// The kind of pLine: its text with each quoted text reduced to "" and each
// run of digits to one '#'.
std::string KindOf(std::string_view pLine) {
  std::string lKind;
  lKind.reserve(pLine.size());
  bool lQuoted = false;
  for (size_t i = 0; i < pLine.size(); ++i) {
    const char lChar = pLine[i];
    if (lChar == '"') {
      lQuoted = !lQuoted;
      lKind += lChar;
    } else if (lQuoted) {
      continue;
    } else if (lChar >= '0' && lChar <= '9') {
      if (i == 0 || pLine[i - 1] < '0' || pLine[i - 1] > '9') lKind += '#';
    } else {
      lKind += lChar;
    }
  }
  return lKind;
}

// One kind of line: its first line, with the lines that continue it, and
// how many lines of the kind there were.
struct Kind {
  std::string mFirst;
  long long mCount;
};

}  // namespace

void AppendReportLine(KString& pMessage, const char* pLine, long long pCount) {
  const std::string_view lLine(pLine ? pLine : "");
  if (!StartsWith(lLine, kReportWarningMark) && !StartsWith(lLine, kErrorMark)) {
    pMessage += kReportWarningMark;
  }
  pMessage += pLine ? pLine : "";
  if (pCount > 1) {
    pMessage += " (and ";
    pMessage += std::to_string(pCount - 1).c_str();
    pMessage += " more like it)";
  }
  pMessage += "\n";
}

KString FormatReportLines(const char* pMessage) {
  std::vector<Kind> lKinds;
  std::unordered_map<std::string, size_t> lIndex;
  // The kind the last line went to, which the lines that continue it join;
  // none (-1) after a line of a kind met before.
  long long lOpen = -1;
  const std::string_view lText(pMessage ? pMessage : "");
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
        lKinds.push_back(Kind{std::string(lLine), 1});
      }
      continue;
    }
    std::string lMarked;
    if (!StartsWith(lLine, kReportWarningMark) && !StartsWith(lLine, kErrorMark)) {
      lMarked = kReportWarningMark;
    }
    lMarked += lLine;
    const auto lFound = lIndex.emplace(KindOf(lMarked), lKinds.size());
    if (lFound.second) {
      lKinds.push_back(Kind{std::move(lMarked), 1});
      lOpen = static_cast<long long>(lKinds.size() - 1);
    } else {
      ++lKinds[lFound.first->second].mCount;
      lOpen = -1;
    }
  }
  std::string lResult;
  for (const Kind& lKind : lKinds) {
    // The continuation lines stay after the first line, the count on it.
    const size_t lBreak = lKind.mFirst.find('\n');
    lResult.append(lKind.mFirst, 0, lBreak);
    if (lKind.mCount > 1) lResult += " (and " + std::to_string(lKind.mCount - 1) + " more like it)";
    if (lBreak != std::string::npos) lResult.append(lKind.mFirst, lBreak, std::string::npos);
    lResult += '\n';
  }
  return KString(lResult.c_str());
}

}  // namespace zevude_2006_11_1
