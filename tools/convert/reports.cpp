/*
 * Cuts a message into lines in one forward pass, dropping the blank ones.
 */
#include "reports.h"

#include <cstring>

namespace zevude_2006_11_1 {
namespace convert {

void MessageLines(const char* pMessage, std::vector<std::string>& pLines) {
  if (!pMessage) return;
  const char* lLine = pMessage;
  while (*lLine) {
    const char* lEnd = std::strchr(lLine, '\n');
    const size_t lLength = lEnd ? static_cast<size_t>(lEnd - lLine) : std::strlen(lLine);
    // The span cannot pass '\n', so " \r\n" gives 2, equal to lLength, and is skipped.
    if (std::strspn(lLine, " \t\r") < lLength) {
      std::string lText(lLine, lLength);
      if (!lText.empty() && lText.back() == '\r') lText.pop_back();
      pLines.push_back(lText);
    }
    lLine += lLength;
    // A last line without '\n' leaves lLine on the terminator, which ends the loop.
    if (*lLine == '\n') ++lLine;
  }
}

}  // namespace convert
}  // namespace zevude_2006_11_1
