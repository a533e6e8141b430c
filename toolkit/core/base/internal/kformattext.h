#ifndef ZEVUDE_CORE_INTERNAL_KFORMATTEXT_H
#define ZEVUDE_CORE_INTERNAL_KFORMATTEXT_H

#include <cstdarg>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Formats with printf rules into pText, whatever the length of the result.
// pArguments is consumed. False (pText unspecified) for a null format, a
// format error or a failed allocation.
bool FormatText(KString& pText, const char* pFormat, va_list pArguments);

}  // namespace zevude_2006_11_1

#endif
