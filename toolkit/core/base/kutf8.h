#ifndef ZEVUDE_CORE_KUTF8_H
#define ZEVUDE_CORE_KUTF8_H

#include <cstddef>
#include <string>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Whether the pLength bytes at pText are well-formed UTF-8: no stray or
// missing continuation byte, no overlong form, no surrogate (U+D800 to
// U+DFFF) and nothing above U+10FFFF. NUL bytes are accepted. A null pText
// is valid only with pLength 0.
bool IsValidUtf8(const char* pText, size_t pLength);

// The pLength bytes at pText read as Latin-1 (ISO 8859-1: each byte the code
// point of its value) and written as UTF-8: bytes below 0x80 stay, the others
// become two bytes. An invalid KString when the text does not fit a KString
// (more than INT_MAX bytes once converted) or memory runs out; a null pText
// or pLength 0 gives an empty string.
KString Latin1ToUtf8(const char* pText, size_t pLength);

// The same appended to pOut, for texts of any length (a whole file); throws
// std::bad_alloc as std::string does when memory runs out. A null pText
// appends nothing.
void AppendLatin1AsUtf8(std::string& pOut, const char* pText, size_t pLength);

// pText as it is when it is valid UTF-8, else read as Latin-1 and converted
// (a name read from a file of unknown encoding made fit for a text that must
// be UTF-8). pText null reads as "".
std::string Utf8OrLatin1(const char* pText);

}  // namespace zevude_2006_11_1

#endif
