#ifndef ZEVUDE_CORE_KNUMBERTEXTINT_H
#define ZEVUDE_CORE_KNUMBERTEXTINT_H

#include <cstddef>
#include <string>

namespace zevude_2006_11_1 {

// Integer text: the decimal digits "%d" and "%lld" write, whatever locale
// the process runs in.

// Room enough for the text of any Format...Text function of the number text
// writers (integer, fixed, general and shortest text): a float as "%f" has
// at most 39 integer digits.
constexpr size_t kNumberTextSize = 64;

// Room enough for any int written in decimal.
constexpr size_t kIntTextSize = 12;
// Room enough for any long long written in decimal.
constexpr size_t kLongLongTextSize = 21;

// Writes pValue in decimal as "%d" does at pOut, which has room for
// kIntTextSize characters; the end of the text (no NUL).
char* WriteInt(char* pOut, int pValue);
// The same as "%lld" does, with room for kLongLongTextSize characters.
char* WriteLongLong(char* pOut, long long pValue);
// The same as "%llu" does, with room for 20 characters.
char* WriteUnsigned(char* pOut, unsigned long long pValue);
// Appends pValue in decimal, as "%d" writes it.
void AppendInt(std::string& pText, int pValue);

// "%lld" of pValue into pBuffer (room for kLongLongTextSize characters):
// the length written (no NUL). The form of the ASCII field writers, which
// take a formatter of a value and a buffer that returns a length.
size_t FormatLongLongText(long long pValue, char* pBuffer);

}  // namespace zevude_2006_11_1

#endif
