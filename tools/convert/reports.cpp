#include "reports.h"

#include <cstring>

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// The entry the readers and writers report to (the Collada reader and writer
// add their "ERROR: " and "Warning: " texts there, the FBX 5 writer its
// "Warning: " texts).
const int kReportEntry = 6;

}  // namespace

ReportPrinter::ReportPrinter() : KFbxUserNotification("zevude-convert", "") {
  AddEntry(kReportEntry, 0, "Reports", "Errors and warnings of the readers and writers");
}

void ReportPrinter::PrintNewDetails(std::FILE* pStream, const std::string& pPrefix) {
  for (; mPrinted < GetDetailCount(); ++mPrinted) {
    const AccumulatedDetail* lDetail = GetDetail(mPrinted);
    if (!lDetail || !lDetail->mEntry || lDetail->mDetailIndex < 0) continue;
    const KString* lText = lDetail->mEntry->mDetails.GetAt(lDetail->mDetailIndex);
    if (lText) PrintMessageLines(pStream, pPrefix, lText->Buffer());
  }
}

void PrintMessageLines(std::FILE* pStream, const std::string& pPrefix, const char* pMessage) {
  if (!pMessage) return;
  const char* lLine = pMessage;
  while (*lLine) {
    const char* lEnd = std::strchr(lLine, '\n');
    const size_t lLength = lEnd ? static_cast<size_t>(lEnd - lLine) : std::strlen(lLine);
    if (std::strspn(lLine, " \t\r") < lLength) {
      std::string lText(lLine, lLength);
      if (!lText.empty() && lText.back() == '\r') lText.pop_back();
      std::fprintf(pStream, "%s: %s\n", pPrefix.c_str(), lText.c_str());
    }
    lLine += lLength;
    if (*lLine == '\n') ++lLine;
  }
}

}  // namespace convert
}  // namespace zevude_2006_11_1
