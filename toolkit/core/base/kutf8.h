// UTF-8 checks and conversion for text that comes from files or callers in
// another encoding.
#ifndef ZEVUDE_CORE_KUTF8_H
#define ZEVUDE_CORE_KUTF8_H

#include <cstddef>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Whether the pLength bytes at pText are well-formed UTF-8: every sequence
// complete, no over-long form, no surrogate, nothing past U+10FFFF. A NUL
// byte counts as the character U+0000. Zero bytes are valid (pText may then
// be null); a null pText with a non-zero length is not.
bool IsValidUtf8(const char* pText, size_t pLength);

// The pLength bytes at pText read as Latin-1 (ISO 8859-1, each byte the
// character of that code point) and written as UTF-8: ASCII stays, every
// other byte becomes two. Null pText gives the empty string; an allocation
// failure gives an invalid string (KString::IsOK false).
KString Latin1ToUtf8(const char* pText, size_t pLength);

}  // namespace zevude_2006_11_1

#endif
