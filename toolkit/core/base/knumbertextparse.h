#ifndef ZEVUDE_CORE_KNUMBERTEXTPARSE_H
#define ZEVUDE_CORE_KNUMBERTEXTPARSE_H

#include <cstddef>
#include <string_view>

namespace zevude_2006_11_1 {

// Number text read the way the C library's atoi, strtod and scanf read it in
// the "C" locale, whatever locale the process runs in: the general
// conversion, for every form of number text (the readers of the formats
// read the common forms with knumbertextdecimal.h first). The readers never
// read past the end they are given.
//
// Number text beyond what a number type holds reads alike in every reader of
// the toolkit (FBX ASCII, OBJ, MTL, DXF, Collada):
//  - an integer beyond its type's range saturates at the end of the range
//    on its side;
//  - a real number beyond the range of the reader's type, written with
//    digits or with an exponent, and an infinity spelled out, read as the
//    largest finite value of the type with their sign (saturated);
//  - a real number too small for the type reads as 0 (with its sign);
//  - a NaN spelled out is no number: it reads as any other word does.
// (TextToDouble, strtod's own form for property text, keeps infinities.)

// ---- NUL-terminated text ----------------------------------------------------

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

// ---- Text with an end, by the rules above -----------------------------------

// A spelled-out value that is not a finite number at pText .. pEnd (after any
// sign): "inf", "infinity" and "nan" in any letter case, and the "1.#INF",
// "1.#IND" and "1.#QNAN" that Windows C libraries write, with the digits they
// may append ("1.#INF00"). The number of bytes it takes, 0 when pText starts
// with none of them; pInfinity tells whether it is an infinity (else a NaN).
// Reads no byte past a mismatch, so a NUL-terminated text may pass its end.
size_t MatchNonFiniteText(const char* pText, const char* pEnd, bool& pInfinity);

// Reads the real number at pText .. pEnd: an optional "-", then digits with an
// optional fraction and exponent, or a spelling MatchNonFiniteText knows, by
// the rules above (for a double: out of range or infinite gives +-DBL_MAX).
// The end of the number; null, pValue unchanged, when there is none (a NaN
// included).
const char* ScanRealText(const char* pText, const char* pEnd, double& pValue);

// Skips white space, then reads a decimal integer with an optional sign, as
// C's "%d" does, saturated at the int range. On success pText moves past the
// digits. False (pText and pValue unchanged) when no digit follows.
bool ScanInt(std::string_view& pText, int& pValue);

// Skips white space, then reads a real number (an optional sign, then what
// ScanRealText reads), as C's "%lf" does, with the rules above. False (pText
// and pValue unchanged) when none follows.
bool ScanDouble(std::string_view& pText, double& pValue);

// Reads up to pMax numbers one after the other as "%lf%lf..." does; the count
// read (the reading stops at the first failure).
int ScanDoubles(std::string_view pText, double* pValues, int pMax);

// ---- A whole value of pLength bytes (an ASCII field's) ----------------------

// atoi of the pLength bytes at pText: blanks, an optional sign, digits;
// saturated at the int range, 0 when no digit comes.
int ParseIntText(const char* pText, size_t pLength);
// The same for 64 bits.
long long ParseLongLongText(const char* pText, size_t pLength);
// atof: blanks, an optional sign, then a real number as ScanRealText reads
// it; 0 when no number comes. Beyond the double range and spelled-out
// infinities ("inf", "1.#INF"): the largest finite double of the sign; too
// small: 0; a NaN ("nan", "1.#IND") is no number: 0.
double ParseDoubleText(const char* pText, size_t pLength);

}  // namespace zevude_2006_11_1

#endif
