#ifndef ZEVUDE_CORE_KNUMBERTEXTFIXED_H
#define ZEVUDE_CORE_KNUMBERTEXTFIXED_H

#include <cstddef>
#include <string>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Fixed text: the digits "%.Nf" writes in the "C" locale, whatever locale
// the process runs in.

// Room enough for any double written as "%f".
constexpr size_t kFixedTextSize = 336;

// Writes pValue as C's "%f" ("%lf") does (fixed notation, six decimals) at
// pOut, which has room for kFixedTextSize characters; the end of the text
// (no NUL).
char* WriteFixed(char* pOut, double pValue);
// Appends pValue as "%f" writes it.
void AppendFixed(std::string& pText, double pValue);
// Appends pValue as "%.Nf" with N = pDecimals (clamped to 0 .. 20).
void AppendFixed(KString& pText, double pValue, int pDecimals);

// "%f" of pValue with trailing '0' characters and then a trailing '.'
// removed, into pBuffer (room for kNumberTextSize characters, see
// knumbertextint.h): the length written (no NUL).
size_t FormatFloatTrimmedText(float pValue, char* pBuffer);

}  // namespace zevude_2006_11_1

#endif
