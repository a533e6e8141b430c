#ifndef ZEVUDE_IO_KTEXTSCAN_H
#define ZEVUDE_IO_KTEXTSCAN_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zevude_2006_11_1 {

// Scanning and formatting helpers shared by the readers and writers of text
// formats (OBJ, MTL, DXF). They work on text held in memory, do not depend
// on the C locale and never read past the end they are given.

// Reads the whole of pFile, from its start, into pText (replacing it). False
// when the stream cannot be read (a folder, or no storage for its size);
// pText then holds what was read. Never throws.
bool ReadWholeFile(FILE* pFile, std::string& pText);

// White space as C's isspace in the "C" locale: blank, tab, line feed,
// vertical tab, form feed, carriage return.
inline bool IsSpace(char pChar) { return pChar == ' ' || (pChar >= '\t' && pChar <= '\r'); }

// The line of pText that starts at pPosition, without its line end (CR, LF
// or CR LF); pPosition moves past the line end. Empty at the end of the text.
std::string_view NextLine(std::string_view pText, size_t& pPosition);

// The first line feed or carriage return in pText .. pEnd; pEnd when there
// is none.
const char* FindLineEnd(const char* pText, const char* pEnd);

// The first white space (as IsSpace) in pText .. pEnd; pEnd when there is
// none.
const char* FindSpace(const char* pText, const char* pEnd);

// Past the line end at pAt (CR LF, CR or LF; nothing at pEnd).
inline const char* PassLineEnd(const char* pAt, const char* pEnd) {
  if (pAt >= pEnd) return pAt;
  if (*pAt == '\r' && pEnd - pAt > 1 && pAt[1] == '\n') return pAt + 2;
  return pAt + 1;
}

// pText without white space at both ends.
std::string_view TrimSpace(std::string_view pText);

// Number text beyond what a number type holds reads alike in every reader of
// the toolkit (FBX ASCII, OBJ, MTL, DXF, Collada):
//  - an integer beyond its type's range saturates at the end of the range
//    on its side;
//  - a real number beyond the range of the reader's type, written with
//    digits or with an exponent, and an infinity spelled out, read as the
//    largest finite value of the type with their sign (saturated);
//  - a real number too small for the type reads as 0 (with its sign);
//  - a NaN spelled out is no number: it reads as any other word does.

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

// Reads the plain decimal at pText .. pEnd that makes up nearly all number
// text ("-12.5", "3", "0.000125": an optional minus, digits, an optional
// point followed by digits, no exponent, at most 19 digits) when its value
// is exact, as ScanRealText would read it. The end of the number; null,
// pValue unchanged, for every other form (ScanRealText reads those).
const char* ScanPlainDecimal(const char* pText, const char* pEnd, double& pValue);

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

// Skips white space and takes the next word (up to white space or the end) as
// "%s" does; empty when only white space is left. pText moves past the word.
std::string_view ScanWord(std::string_view& pText);

// Room enough for any double written as "%f".
constexpr size_t kFixedTextSize = 336;
// Writes pValue as C's "%f" ("%lf") does (fixed notation, six decimals) at
// pOut, which has room for kFixedTextSize characters; the end of the text.
char* WriteFixed(char* pOut, double pValue);
// Appends pValue as "%f" writes it.
void AppendFixed(std::string& pText, double pValue);
// Room enough for any int written in decimal.
constexpr size_t kIntTextSize = 12;
// Writes pValue in decimal as "%d" does at pOut, which has room for
// kIntTextSize characters; the end of the text.
char* WriteInt(char* pOut, int pValue);
// Appends pValue in decimal, as "%d" writes it.
void AppendInt(std::string& pText, int pValue);

// Byte-wise comparison with ASCII letters folded to lower case.
int CompareNoCase(std::string_view pA, std::string_view pB);

// Orders strings as CompareNoCase does, for sorted maps keyed by names that
// ignore letter case.
// Transparent: maps keyed by std::string can be searched with a
// std::string_view without making a string.
struct KNoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view pA, std::string_view pB) const {
    return CompareNoCase(pA, pB) < 0;
  }
};

}  // namespace zevude_2006_11_1

#endif
