#ifndef ZEVUDE_IO_KTEXTSCAN_H
#define ZEVUDE_IO_KTEXTSCAN_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zevude_2006_11_1 {

// Scanning helpers shared by the readers and writers of text formats (OBJ,
// MTL, DXF): lines, words and names of text held in memory. They do not
// depend on the C locale and never read past the end they are given. Their
// number text is in core/base (knumbertextparse.h and the writers beside it).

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

// Skips white space and takes the next word (up to white space or the end) as
// "%s" does; empty when only white space is left. pText moves past the word.
std::string_view ScanWord(std::string_view& pText);

}  // namespace zevude_2006_11_1

#endif
