#ifndef ZEVUDE_CORE_INTERNAL_KNUMBERTEXT_H
#define ZEVUDE_CORE_INTERNAL_KNUMBERTEXT_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Number texts read and written the way the C library's atoi, strtod and
// "%.Nf" do in the "C" locale, whatever locale the process runs in.

// atoi: optional blanks, an optional sign and decimal digits; 0 when no digit
// follows (or for null). Values beyond the int range saturate.
int TextToInt(const char* pText);

// strtod: optional blanks, an optional sign, then a decimal number with an
// optional exponent, "inf", "infinity" or "nan" (any case). Stores the value
// and returns the position after the number; null (pValue 0) when no number
// starts there or pText is null. Values beyond the double range give the
// infinity of their sign.
const char* TextToDouble(const char* pText, double& pValue);

// atof: TextToDouble's value, 0 when no number is read.
double TextToDoubleOrZero(const char* pText);

// Appends pValue as "%.Nf" with N = pDecimals (clamped to 0 .. 20).
void AppendFixed(KString& pText, double pValue, int pDecimals);

}  // namespace zevude_2006_11_1

#endif
