#ifndef ZEVUDE_FBX_INTERNAL_KFBXTEXTESCAPE_H
#define ZEVUDE_FBX_INTERNAL_KFBXTEXTESCAPE_H

#include <cstddef>
#include <string>

namespace zevude_2006_11_1 {

// The characters an ASCII field file's quoted text cannot hold as they are:
// a line feed or carriage return (a text runs to its line's end) and a
// double quote (it ends the text). A quote is written "&quot;", as other
// programs write it and read it back; a line end as the character reference
// "&#10;" or "&#13;". An "&" that would begin one of the references read
// back ("&#" or "&quot;") is written "&#38;", so that a text spelling a
// reference reads back as written. Every other "&" stays as it is. Reading
// takes "&#34;" (the form earlier files of ours hold) as a quote too.

// Whether the pLength bytes at pText hold a character that must be written
// as a reference.
bool FbxTextNeedsEscape(const char* pText, size_t pLength);
// pOut := the pLength bytes at pText with those characters as references.
void FbxEscapeText(const char* pText, size_t pLength, std::string& pOut);
// Replaces the references FbxEscapeText writes in the pLength bytes at
// pText (a zero follows them) by their characters, in place; the new
// length (the text is zero-ended again). Any other "&" stays.
size_t FbxUnescapeText(char* pText, size_t pLength);
// The same for the texts of version 7 files, whose writers write '"', a
// line feed and a carriage return as "&quot;", "&lf;" and "&cr;" (and "&"
// itself as it is).
size_t FbxUnescapeVersion7Text(char* pText, size_t pLength);

}  // namespace zevude_2006_11_1

#endif
