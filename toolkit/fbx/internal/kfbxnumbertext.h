#ifndef ZEVUDE_FBX_INTERNAL_KFBXNUMBERTEXT_H
#define ZEVUDE_FBX_INTERNAL_KFBXNUMBERTEXT_H

#include <cstddef>
#include <cstdint>

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// Number texts of ASCII field files, the bytes printf and atoi/atof give in
// the "C" locale, whatever locale the process runs in.

// Room for any text the formatting functions write (a float as "%f" has at
// most 39 integer digits).
constexpr size_t kFbxNumberTextSize = 64;

// "%d", "%lld": the length written into pBuffer (at least kFbxNumberTextSize
// bytes; no NUL).
size_t FbxFormatInt(kLongLong pValue, char* pBuffer);
// "%.15g".
size_t FbxFormatDouble(double pValue, char* pBuffer);
// "%f" with trailing '0' characters and then a trailing '.' removed.
size_t FbxFormatFloat(float pValue, char* pBuffer);

// atoi of the pLength bytes at pText: blanks, an optional sign, digits;
// saturated at the int range, 0 when no digit comes.
int FbxParseInt(const char* pText, size_t pLength);
// The same for 64 bits.
kLongLong FbxParseLongLong(const char* pText, size_t pLength);
// atof: blanks, an optional sign, then a real number as ScanRealText
// (io/ktextscan.h) reads it; 0 when no number comes. Beyond the double range
// and spelled-out infinities ("inf", "1.#INF"): the largest finite double of
// the sign; too small: 0; a NaN ("nan", "1.#IND") is no number: 0.
double FbxParseDouble(const char* pText, size_t pLength);

// pValue, or 0 when it is not 0 and its binary exponent (frexp) is below
// pMinExponent: subnormal numbers of the type read as 0.
double FbxFlushTiny(double pValue, int pMinExponent);

// Conversions without undefined behaviour: truncated toward zero, saturated
// at the type's range, NaN 0; a double beyond the float range gives the
// float infinity of its sign.
int FbxDoubleToInt(double pValue);
kLongLong FbxDoubleToLongLong(double pValue);
float FbxDoubleToFloat(double pValue);

}  // namespace zevude_2006_11_1

#endif
