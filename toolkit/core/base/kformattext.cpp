/*
 * Formats printf-style arguments into a string in two passes, one to measure and one to write.
 */
#include "core/base/internal/kformattext.h"

#include <cstdio>

namespace zevude_2006_11_1 {

bool FormatText(KString& pText, const char* pFormat, va_list pArguments) {
  if (!pFormat) return false;
  va_list lCopy;
  // Measuring uses up the list it is given, so it gets a copy and pArguments stays fresh for the
  // writing pass.
  va_copy(lCopy, pArguments);
  const int lLength = std::vsnprintf(nullptr, 0, pFormat, lCopy);
  va_end(lCopy);
  if (lLength < 0 || !pText.SetLength(lLength)) return false;
  if (lLength > 0) {
    std::vsnprintf(pText.Buffer(), static_cast<size_t>(lLength) + 1, pFormat, pArguments);
  }
  return true;
}

}  // namespace zevude_2006_11_1
