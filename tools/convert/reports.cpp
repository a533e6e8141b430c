#include "reports.h"

#include <cstring>

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// The entry the readers and writers report to (the Collada reader and writer
// add their "ERROR: " and "Warning: " texts there, the FBX 5 and FBX 6
// writers their "Warning: " texts).
const int kReportEntry = 6;

}  // namespace

ReportPrinter::ReportPrinter() : KFbxUserNotification("zevude-convert", "") {
  AddEntry(kReportEntry, 0, "Reports", "Errors and warnings of the readers and writers");
}

void ReportPrinter::TakeNewDetails(std::vector<std::string>& pLines) {
  for (; mPrinted < GetDetailCount(); ++mPrinted) {
    const AccumulatedDetail* lDetail = GetDetail(mPrinted);
    if (!lDetail || !lDetail->mEntry || lDetail->mDetailIndex < 0) continue;
    const KString* lText = lDetail->mEntry->mDetails.GetAt(lDetail->mDetailIndex);
    if (lText) MessageLines(lText->Buffer(), pLines);
  }
}

void MessageLines(const char* pMessage, std::vector<std::string>& pLines) {
  if (!pMessage) return;
  const char* lLine = pMessage;
  while (*lLine) {
    const char* lEnd = std::strchr(lLine, '\n');
    const size_t lLength = lEnd ? static_cast<size_t>(lEnd - lLine) : std::strlen(lLine);
    if (std::strspn(lLine, " \t\r") < lLength) {
      std::string lText(lLine, lLength);
      if (!lText.empty() && lText.back() == '\r') lText.pop_back();
      pLines.push_back(lText);
    }
    lLine += lLength;
    if (*lLine == '\n') ++lLine;
  }
}

}  // namespace convert
}  // namespace zevude_2006_11_1
